#!/usr/bin/env bash
# Runs one test program on an X display and in a Wine virtual desktop of its own (named after the
# program, registered by tools/wineprefix.sh from build/own-desktops.txt). Suites that need the
# foreground window, the keyboard focus or the real pointer then run beside the others: no other
# suite's window can take the activation in that desktop, and no other pointer moves on that
# display.
#   own-display.sh PROGRAM [ARGS...]
set -uo pipefail
. "$(dirname "$0")/../../tools/wineprefix.sh"
unset DISPLAY
rw_start_x
# The suite's desktop, ready before its program (tests/support/DesktopHold.cpp).
program="$(basename "$1")"
rw_hold_desktop "$(dirname "$1")/DesktopHold.exe" "Rw${program%.exe}" </dev/null
rw_beside_hold "$@"
rc=$?
rw_release_desktop
# The desktop's own process ends with its display.
rw_stop_x
exit $rc
