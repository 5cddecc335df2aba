#!/usr/bin/env bash
# The memory of a process that ends engine threads over and over: the thread tests' cases that end
# a thread in another way than by itself (a stop whose wait runs out, an object that goes while its
# thread runs, a job thread stopped on a parked spare), repeated, with the process's virtual size
# and resident memory after the first repeat and after every STEP repeats. A thread ended from
# outside leaves its stack behind; threads that end from inside leave nothing, and the figures stay
# flat. Usage: bench/thread-ends.sh [REPEATS [STEP]] (default 1000 100)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
build="${RW_BUILD_DIR:-$root/build}"
repeats="${1:-1000}"
step="${2:-100}"
rw_bench_session engine_tests
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
filter='Thread.AStopWakes*:Thread.AStopThatRunsOut*:Thread.Destroying*:Thread.JobsRunOnTheThread*'
output="$(mktemp "${TMPDIR:-/tmp}/rw-thread-ends.XXXXXX")"
trap 'rm -f "$output"; wineserver -k >/dev/null 2>&1 || true; rw_stop_x' EXIT
# One repeat more than asked: the figures after the last asked repeat are read as the next starts.
"$build/tests/engine_tests.exe" --rw_suite=ThreadTest --gtest_filter="$filter" \
    --gtest_repeat="$((repeats + 1))" >"$output" 2>&1 &
program=$!
memory()
{
    awk '/^VmSize|^VmRSS/ { printf "%s %d MB  ", $1, $2 / 1024 }' "/proc/$program/status" 2>/dev/null
}
next=1
while kill -0 "$program" 2>/dev/null; do
    started=$(grep -c '^Repeating all tests' "$output" || true)
    finished=$((started - 1))
    if [ "$finished" -ge "$next" ]; then
        echo "after $finished repeats: $(memory)"
        [ "$finished" -ge "$repeats" ] && break
        next=$(((finished / step + 1) * step))
    fi
    sleep 0.05
done
wait "$program" || true
echo "repeats: $(grep -c '^\[  PASSED  \]' "$output"), failed tests: $(grep -c '^\[  FAILED  \] Thread.*ms)$' "$output")"
grep '^\[  FAILED  \] Thread.*ms)$' "$output" | sed 's/ (.*//' | sort | uniq -c || true
