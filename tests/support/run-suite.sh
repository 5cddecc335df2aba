#!/usr/bin/env bash
# Runs one test suite for ctest: its program, with the arguments that pick the suite's tests out
# of a program shared by several suites.
#   run-suite.sh [--own-display] PROGRAM [ARGS...]
# --own-display runs it on an X display and in a Wine virtual desktop of its own (own-display.sh).
set -uo pipefail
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
    exec bash "$(dirname "$0")/own-display.sh" "${args[@]}"
fi
exec "${args[@]}"
