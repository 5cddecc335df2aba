#!/usr/bin/env bash
# The program started where Wine has no display driver (no X display) cannot make its main window:
# it ends at once with a failure's status and says why, on standard error and in its log, without a
# fault. It once went on with a frame its failed window had already deleted, faulted, and ended
# with status 0.
#   StartWithoutDisplay.sh PROGRAM-DIR SCRATCH-DIR
# The program runs from a copy of its folder (its settings and log are written there) in a copy of
# the test prefix (RW_SEED_PREFIX, which tools/test.sh makes; $WINEPREFIX without it) with a Wine
# server of its own, which no other test's desktop gives a display.
set -uo pipefail
. "$(dirname "$0")/ProgramCopySetup.sh" "$1" "$2"
fail() {
    echo "FAIL: $1"
    echo "standard error:"
    cat "$scratch/stderr.txt"
    echo "log:"
    iconv -f UTF-16 -t UTF-8 "$scratch/program/log.txt" 2>/dev/null
    exit 1
}
# Waited for, however long the start takes on a busy machine; the test's time-out stops a hang.
env -u DISPLAY "$scratch/program/Reelwright.exe" >"$scratch/stdout.txt" 2>"$scratch/stderr.txt"
status=$?
[ "$status" -ne 0 ] || fail "the failed start ended with status 0"
if grep -E 'exception|stack overflow|crash|Unhandled|page fault' "$scratch/stderr.txt"; then
    fail "the start faulted"
fi
why='Reelwright cannot start: its main window could not be made (no display could be used; DISPLAY is not set)'
grep -qF "$why" "$scratch/stderr.txt" || fail "no word of why on standard error"
iconv -f UTF-16 -t UTF-8 "$scratch/program/log.txt" | grep -qF "$why" || fail "no word of why in the log"
echo "ok: status $status; $(grep -F "$why" "$scratch/stderr.txt")"
