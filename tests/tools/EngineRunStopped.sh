#!/usr/bin/env bash
# The console driver stopped from outside in the middle of a job, by each signal that stops a
# program (Ctrl+C's INT, TERM, HUP, QUIT), on the raw route and the profile route: it ends failed,
# with 128 and the signal's number, and leaves nothing of the job beside the output (no temporary
# file, no unfinished output); the user's file at the output's name stays whole.
set -euo pipefail
. "$(dirname "$0")/EngineRunSetup.sh"
users="the user's own file, whole"
source="$media/long62s_hd_ac3.mkv"
# The prefix's server runs on its own (the test run starts it; by hand, it is started here).
wineserver -p </dev/null >/dev/null 2>&1 || true

# Waits until the job has written a second of its output beside it (under its temporary name) and
# told some progress, or the driver has ended.
WaitForWriting() {
    local pid="$1" folder="$2" keep="$3"
    while kill -0 "$pid" 2>/dev/null; do
        if grep -q '^progress [1-9]' stdout.txt 2>/dev/null &&
            [ -n "$(find "$folder" -type f ! -name "$keep" -size +0 2>/dev/null)" ]; then
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# route | signal | the user's file at the output's name (empty: none)
cases=(
    "raw|INT|out.mp4"
    "raw|TERM|out.mp4"
    "raw|HUP|out.mp4"
    "raw|QUIT|out.mp4"
    "raw|TERM|"
    "profile|INT|"
    "profile|TERM|"
)
for row in "${cases[@]}"; do
    IFS='|' read -r route signal file <<<"$row"
    name="$route $signal"
    [ -z "$file" ] || name="$name over the user's file"
    rm -rf out && mkdir out
    [ -z "$file" ] || printf '%s' "$users" >"out/$file"
    if [ "$route" = raw ]; then
        "$run" --args "-vcodec libx264 -acodec aac" "$source" "$scratch/out/out.mp4" >stdout.txt 2>stderr.txt &
    else
        "$run" --profile "DivX Movie" "$source" "$scratch/out" >stdout.txt 2>stderr.txt &
    fi
    pid=$!
    WaitForWriting "$pid" out "${file:-none}" || fail "$name: the job ended before it was stopped: $(cat stdout.txt)"
    kill -s "$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" -eq "$expected" ] || fail "$name: the driver ended with status $status, not $expected"
    grep -q "^state 6 " stdout.txt || fail "$name: the job did not end stopped: $(cat stdout.txt)"
    left="$(ls -A out)"
    [ "$left" = "$file" ] || fail "$name: the folder holds '$left' after the stop"
    [ -z "$file" ] || [ "$(cat "out/$file")" = "$users" ] || fail "$name: the user's file was changed"
done
echo "a stopped driver ends failed and leaves nothing of its job"
