#!/usr/bin/env bash
# Writes tests/ctest-costs.txt from one run of the whole suite: each test's own time in that run,
# as ctest's log of the run records it (build/Testing/Temporary/LastTest.log), not the average over
# a build folder's runs that ctest keeps. Fails when a test of the suite has no time in the log
# (a run of a selection, or a test that ctest did not start). The costs are for a fresh clone's
# first run: write them from the log of one (bench/ci-time.sh keeps it and names it).
#   tools/ctest-costs.sh [LOG]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RW_BUILD_DIR:-$root/build}"
log="${1:-$build/Testing/Temporary/LastTest.log}"
out="$root/tests/ctest-costs.txt"
times="$(awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 } /^Test time = / && name != "" { print name, 1, $4; name = "" }' "$log" |
    sort -k3,3 -rn)"
missing="$(cd "$build" && ctest -N | sed -nE 's/^ *Test +#[0-9]+: ([^ ]+)$/\1/p' | sort |
    comm -23 - <(printf '%s\n' "$times" | cut -d' ' -f1 | sort))"
if [ -n "$missing" ]; then
    echo "ctest-costs: the log has no time for:" $missing >&2
    exit 1
fi
{
    echo "# Each test's seconds in one run of the whole suite (name, runs, seconds), written by"
    echo "# tools/ctest-costs.sh from that run's log. tools/test.sh hands them to ctest in a build folder's"
    echo "# first run, so that a fresh clone starts the longest tests first; a later run uses the times"
    echo "# ctest kept itself. Measured $(date -u +%Y-%m-%d) on $(git -C "$root" rev-parse --short HEAD), $(nproc) cores."
    printf '%s\n' "$times"
} >"$out"
echo "ctest-costs: $(printf '%s\n' "$times" | wc -l) tests written to $out"
