#!/usr/bin/env bash
# The updater on packages of many small entries: the time to apply each package (read and applied
# as the updater does while the program is closed) and to check it (as the program does before it
# offers it), per entry count. Usage: bench/updater.sh [COUNT...] (default 1000 10000)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
build="${RW_BUILD_DIR:-$root/build}"
rw_bench_session updater-bench
work="$build/bench/updater"
mkdir -p "$work"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/updater-bench.exe" "$work" "$@"
