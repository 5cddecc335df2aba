#!/usr/bin/env bash
# Runs one test program on an X display of its own, in a Wine virtual desktop of its own (named
# after the program, registered by tools/wineprefix.sh from build/own-desktops.txt). Suites that
# need the foreground window, the keyboard focus or the real pointer then run beside the others: no
# other suite's window can take the activation in that desktop, and no other pointer moves on that
# display.
#   own-display.sh [--own-prefix] [--default-desktop] PROGRAM [ARGS...]
# --own-prefix runs it in a Wine prefix of its own as well, a copy of the run's test prefix
# (RW_SEED_PREFIX, which tools/test.sh makes; $WINEPREFIX without it) with a Wine server of its
# own: Wine keeps one pointer, one keyboard state and one set of monitors for every desktop of a
# prefix, so a suite that moves the real pointer, types real keys or sizes its desktop otherwise
# disturbs no other suite there. The copy goes with the program.
# --default-desktop runs it in the prefix's default desktop (on its own display) instead of one
# named after it.
set -uo pipefail
. "$(dirname "$0")/../../tools/wineprefix.sh"
own_prefix=0
named=1
while :; do
    case "${1:-}" in
    --own-prefix) own_prefix=1; shift ;;
    --default-desktop) named=0; shift ;;
    *) break ;;
    esac
done
program="$(basename "$1")"
prefix=""
if [ "$own_prefix" = 1 ]; then
    seed="${RW_SEED_PREFIX:-$WINEPREFIX}"
    prefix="$(mktemp -d "$seed.XXXXXX")"
    rw_clone_prefix "$seed" "$prefix"
    export WINEPREFIX="$prefix"
fi
unset DISPLAY
# The display's screen as large as the suite's desktop (build/own-desktops.txt), whose every pixel
# the suite may read from the screen.
rw_start_x "$(awk -v suite="${program%.exe}" '$1 == suite { print $2 }' "$(dirname "$1")/../own-desktops.txt" 2>/dev/null)"
# The suite's desktop, ready before its program (tests/support/DesktopHold.cpp).
if [ "$named" = 1 ]; then
    rw_hold_desktop "$(dirname "$1")/DesktopHold.exe" "Rw${program%.exe}" </dev/null
else
    rw_hold_desktop "$(dirname "$1")/DesktopHold.exe" </dev/null
fi
rw_beside_hold "$@"
rc=$?
# For run-suite.sh: the program has ended; what follows closes what the suite ran in.
echo "suite-display: the program ended with status $rc"
rw_release_desktop
# What the copy's own processes (its server, desktop, services) took, for run-suite.sh's record:
# they are no children of ours, and their times are lost once they end.
if [ -n "$prefix" ] && [ -n "${RW_CPU_RECORD:-}" ]; then
    rw_prefix_cpu "$prefix" >>"$RW_CPU_RECORD"
fi
if [ -n "$prefix" ]; then
    # Every process of the copy ends, and its server with them, before the copy goes.
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
fi
# The desktop's own process ends with its display.
rw_stop_x
[ -z "$prefix" ] || rm -rf "$prefix" || { sleep 1; rm -rf "$prefix"; }
exit $rc
