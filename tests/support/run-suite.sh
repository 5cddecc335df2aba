#!/usr/bin/env bash
# Runs one test suite for ctest: its program, with the arguments that pick the suite's tests out
# of a program shared by several suites.
#   run-suite.sh [--own-display] PROGRAM [ARGS...]
# --own-display runs it on an X display and in a Wine virtual desktop of its own (own-display.sh).
# A suite that fails always says why: after whatever the program wrote, the last lines name its
# exit status (or the signal that ended it) and say when the program ended before the test
# framework reported, as a program that faults while it starts does. A program that ended without
# that report fails even with status 0 (it fails with 70 then).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
own=0
if [ "${1:-}" = --own-display ]; then
    own=1
    shift
fi
# Empty arguments stand for settings the suite does not have.
args=()
for a in "$@"; do
    [ -n "$a" ] && args+=("$a")
done
if [ "$own" = 1 ]; then
    args=(bash "$here/own-display.sh" "${args[@]}")
fi

# What a Winelib program's exit status says: Wine ends a process that an exception ended with the
# low byte of the exception's code, and the shell reports a process that a signal ended as 128
# plus the signal's number.
rw_describe_status()
{
    local rc=$1
    if [ "$rc" -gt 128 ] && [ "$rc" -lt 160 ]; then
        printf 'ended by signal %s (%s)' "$((rc - 128))" "$(kill -l "$((rc - 128))" 2>/dev/null || echo '?')"
        return
    fi
    printf 'ended with exit status %s' "$rc"
    case "$rc" in
    1) printf ' (the test framework reports failed tests this way; Wine ends a process that failed to start, 0xC0000001, so too)' ;;
    3) printf ' (as a breakpoint or abort, 0x80000003, ends a Wine process)' ;;
    5) printf ' (as an access violation, 0xC0000005, ends a Wine process)' ;;
    29) printf ' (as an illegal instruction, 0xC000001D, ends a Wine process)' ;;
    53) printf ' (as a missing library, 0xC0000135, ends a Wine process)' ;;
    116) printf ' (as heap corruption, 0xC0000374, ends a Wine process)' ;;
    127) printf ' (the program or its loader was not found)' ;;
    253) printf ' (as a stack overflow, 0xC00000FD, ends a Wine process)' ;;
    esac
}

out="$(mktemp "${TMPDIR:-/tmp}/rw-suite.XXXXXX")"
trap 'rm -f "$out"' EXIT
start=$(date +%s.%N)
# The output goes on to ctest as it comes (a suite that times out still shows what it wrote) and
# into a file that tells whether the test framework got to report.
"${args[@]}" 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
# The framework's report ends with the line that says how many tests ran; a test started after it
# (a repeated run) or none at all means that the program ended part-way. A program that the end of
# the Wine session or another process terminated ends with status 0 all the same: without its
# report that is a failure too.
finished=$(grep -oE '\[ RUN      \]|\[==========\] .* ran\.' "$out" | tail -n 1 | grep -c 'ran\.$')
if [ "$rc" -ne 0 ] || [ "$finished" -eq 0 ]; then
    took=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
    echo "run-suite: ${args[*]}"
    echo "run-suite: $(rw_describe_status "$rc") after $took s"
    if [ "$finished" -eq 0 ]; then
        if [ -s "$out" ]; then
            echo "run-suite: the test framework did not report its results: the program ended part-way"
        else
            echo "run-suite: the program wrote nothing: it ended before the test framework started"
        fi
        [ "$rc" -eq 0 ] && rc=70
    fi
fi
exit "$rc"
