#!/usr/bin/env bash
# A job of the console driver that fails after its output's header leaves the file the user had at
# the output's name whole, byte for byte: the system refuses every write past a file-size limit
# (ulimit -f), in the middle of the file or in its end, encoded, copied or a part of a split. The
# log says the refusal as what it is, and a job without the limit replaces the file, as asked.
set -euo pipefail
. "$(dirname "$0")/EngineRunSetup.sh"
users="the user's own file, whole"
source="$media/clip_h264_aac.mp4"
# The prefix's server runs without the limit (the test run starts it; by hand, it is started here).
wineserver -p </dev/null >/dev/null 2>&1 || true

# The size of the whole copied file, for a limit that its end alone passes.
"$run" --args "-vcodec copy -acodec copy" "$source" "$scratch/whole.mp4" >stdout.txt 2>stderr.txt ||
    fail "the copy without a limit failed"
endLimit=$((($(stat -c %s whole.mp4) - 1) / 1024))

# name | arguments | the user's file (the output's, or its first part's) | the limit in KB
cases=(
    "encoded|-vcodec libx264 -acodec aac|out.mp4|16"
    "copied|-vcodec copy -acodec copy|out.mp4|16"
    "part|-vcodec mpeg4 -acodec aac -t 1|out - 01.mp4|8"
    "end|-vcodec copy -acodec copy|out.mp4|$endLimit"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name arguments file limit <<<"$row"
    rm -rf out && mkdir out
    printf '%s' "$users" >"out/$file"
    status=0
    (ulimit -f "$limit" && exec "$run" --args "$arguments" "$source" "$scratch/out/out.mp4") >stdout.txt 2>stderr.txt ||
        status=$?
    [ "$status" -eq 1 ] || fail "$name: the job ended with status $status"
    grep -qx "state 5 progress -1.00" stdout.txt || fail "$name: not failed: $(cat stdout.txt)"
    [ "$(cat "out/$file")" = "$users" ] || fail "$name: the user's file was changed"
    [ "$(ls out)" = "$file" ] || fail "$name: other files are left beside the user's: $(ls out)"
    grep -q "Could not write '.*$file': the file would grow past the largest size the system lets this program write" \
        stderr.txt || fail "$name: the refused write is not said as what it is"
    grep -q "^\[[0-9]*\] Removed the unfinished .*$file; the file already there is kept as it was" stderr.txt ||
        fail "$name: the log does not say that the user's file was kept"
done

# Without the limit the job replaces the user's file.
printf '%s' "$users" >out/out.mp4
"$run" --args "-vcodec libx264 -acodec aac" "$source" "$scratch/out/out.mp4" >stdout.txt 2>stderr.txt ||
    fail "the job without a limit failed"
"$run" --info out/out.mp4 2>stderr.txt | grep -qx "video.codec=h264" || fail "the replaced file cannot be read back"
echo "a failed job leaves the user's file whole"
