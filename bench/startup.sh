#!/usr/bin/env bash
# Start-up: the time from launch until the main window is up, for Reelwright on a warm prefix and
# for a bare Win32 program that only opens a window, side by side in one run (alternating rounds
# after a warm-up start of each), and the ratio of their medians. Reelwright runs from a copy of
# the program folder, so that its settings start as a first run's and the warm-up start writes
# them. Usage: bench/startup.sh [ROUNDS] (default 9)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
build="${RW_BUILD_DIR:-$root/build}"
rounds="${1:-9}"
"$root/tools/build.sh" --quiet --target rw_program startup-bench bare-window
work="$build/bench/startup"
rm -rf "$work"
mkdir -p "$work"
# Only what the build puts there: no settings, history or log of an earlier run.
cp -r "$build/program" "$work/program"
rm -f "$work/program/Reelwright.xml" "$work/program/Reelwright.xml."*bad "$work/program/Reelwright.ini" \
    "$work/program/log.txt"
trap 'wineserver -k >/dev/null 2>&1 || true; rw_stop_x' EXIT
rw_start_x
rw_reuse_prefix "$build/benchprefix"
echo "startup: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
WINEDLLPATH="$work/program" "$build/bench/startup-bench.exe" "$rounds" \
    "$work/program/Reelwright.exe.so" "$build/bench/bare-window.exe.so"
echo "startup: load average $(cut -d' ' -f1-3 /proc/loadavg); goal: Reelwright / bare at most 1.3"
