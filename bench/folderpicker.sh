#!/usr/bin/env bash
# The system's folder pickers opened at a folder of the Unix drive and answered with OK: the time
# from OK until the call returns, and the folder each answered. Usage: bench/folderpicker.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
build="${RW_BUILD_DIR:-$root/build}"
rw_bench_session folder-picker-bench
start="$build/bench/picker-start"
mkdir -p "$start"
"$build/bench/folder-picker-bench.exe" "Z:$(echo "$start" | tr / '\\')"
