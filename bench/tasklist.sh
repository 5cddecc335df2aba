#!/usr/bin/env bash
# The task list with many tasks (default 100 copies of a generated 3-second clip): the time of
# adding them by a drop against their media probes alone and the longest the window was blocked
# meanwhile, the UI time of selecting all and starting, the UI time of a progress tick and the share
# of the list it repaints, and the time of changing the selection from all rows to one.
# Usage: bench/tasklist.sh [COUNT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RW_BUILD_DIR:-$root/build}"
count="${1:-100}"
# What the bench needs only: the program folder, the test media and the bench program.
"$root/tools/build.sh" --target rw_program rw_media tasklist-bench >/dev/null
work="$build/bench/tasklist"
rm -rf "$work"
mkdir -p "$work/program" "$work/sources"
cp -r "$build/program/lang" "$build/program/profiles" "$work/program/"
for i in $(seq -w 1 "$count"); do
    cp "$build/media/clip_h264_aac.mp4" "$work/sources/clip $i.mp4"
done
. "$root/tools/wineprefix.sh"
trap 'wineserver -k >/dev/null 2>&1 || true; rw_stop_x' EXIT
rw_start_x
rw_reuse_prefix "$build/benchprefix"
WINEDLLPATH="$build/program" "$build/bench/tasklist-bench.exe" "$work/program" "$work/sources"
