#!/usr/bin/env bash
# The engine-run driver's profile commands: the list names every shipped category and profile,
# and a profile run converts a clip into a unique name in the folder and exits 0 when done.
set -euo pipefail
program="$1" media="$2" scratch="$3"
run="$program/engine-run.exe"
rm -rf "$scratch" && mkdir -p "$scratch"

list="$("$run" --list-profiles)"
for line in "General Video / DivX Movie" "Handheld Game Console / DPG Video" "Audio Only / MP3 Audio"; do
    grep -qxF "$line" <<<"$list" || { echo "missing from the list: $line"; exit 1; }
done

for expected in "clip_h264_aac.avi" "clip_h264_aac (1).avi"; do
    out="$("$run" --profile "DivX Movie" "$media/clip_h264_aac.mp4" "$scratch" 2>"$scratch/stderr.txt")" ||
        { echo "engine-run failed: $out"; cat "$scratch/stderr.txt"; exit 1; }
    grep -q "^output .*\\\\$expected\$" <<<"$out" || { echo "unexpected output line: $out"; exit 1; }
    grep -qx "state 4 progress 100.01" <<<"$out" || { echo "not done: $out"; exit 1; }
    [ -s "$scratch/$expected" ] || { echo "no file $expected"; exit 1; }
done

if "$run" --profile "divx movie" "$media/clip_h264_aac.mp4" "$scratch" >/dev/null 2>&1; then
    echo "a profile name differing in case was accepted"; exit 1
fi
if "$run" --profile "DivX Movie" "$media/garbage.avi" "$scratch" >/dev/null 2>&1; then
    echo "a broken source ended done"; exit 1
fi
# A photo is refused in the words the program's error list shows, not by its text's key.
for profile in "MP3 Audio" "DivX Movie"; do
    if "$run" --profile "$profile" "$media/photo.jpg" "$scratch" >/dev/null 2>"$scratch/stderr.txt"; then
        echo "a photo was converted by $profile"; exit 1
    fi
    grep -qF "(This is a picture, not a video or audio file.)" "$scratch/stderr.txt" ||
        { echo "$profile: the photo's refusal is not in words:"; cat "$scratch/stderr.txt"; exit 1; }
done
# A source the converter cannot read (an MP4 cut short before its index was written, data in no
# format) is refused in the same words through a profile and on the raw route.
words="The file is not a media file Reelwright can read, or it is damaged."
for source in truncated.mp4 garbage.avi; do
    if "$run" --profile "DivX Movie" "$media/$source" "$scratch" >/dev/null 2>"$scratch/stderr.txt"; then
        echo "$source was converted through a profile"; exit 1
    fi
    grep -qF "cannot be added ($words)" "$scratch/stderr.txt" ||
        { echo "$source: the profile's refusal is not in the program's words:"; cat "$scratch/stderr.txt"; exit 1; }
    if "$run" --args "-vcodec mpeg4 -acodec aac" "$media/$source" "$scratch/raw.mp4" >/dev/null 2>"$scratch/stderr.txt"; then
        echo "$source was converted on the raw route"; exit 1
    fi
    grep -qF "$source: $words" "$scratch/stderr.txt" ||
        { echo "$source: the raw route's refusal is not in the program's words:"; cat "$scratch/stderr.txt"; exit 1; }
done
echo "engine-run profile commands: ok"
