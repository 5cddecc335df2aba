#!/usr/bin/env bash
# The visual-style state of a Wine process is fixed when it starts. The test prefix is pinned to
# the classic look; the themed suites run in a copy of it with the visual style switched on.
#   themed-prefix.sh setup DIR        copies the test prefix (RW_SEED_PREFIX, which tools/test.sh
#                                     makes, or $WINEPREFIX) to DIR and turns the style on there
#   themed-prefix.sh run DIR PROGRAM  runs PROGRAM in DIR
#   themed-prefix.sh cleanup DIR      ends DIR's Wine processes and removes it
set -euo pipefail
. "$(dirname "$0")/../../../tools/wineprefix.sh"
action="$1"
dir="$2"
case "$action" in
setup)
    rw_clone_prefix "${RW_SEED_PREFIX:-$WINEPREFIX}" "$dir"
    export WINEPREFIX="$dir"
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive /t REG_SZ /d 1 /f >/dev/null 2>&1
    wineserver -w
    ;;
run)
    shift 2
    export WINEPREFIX="$dir" RW_THEME_STATE=themed
    # The themed suites share this prefix's default desktop: it is made ready before the program
    # (tests/support/DesktopHold.cpp), or the first of them to start it on a loaded machine could
    # be left without a display driver ("The explorer process failed to start").
    rw_hold_desktop "$(dirname "$1")/DesktopHold.exe" </dev/null ||
        echo "themed-prefix: the default desktop is not ready" >&2
    set +e
    rw_beside_hold "$@"
    rc=$?
    rw_release_desktop
    exit $rc
    ;;
cleanup)
    WINEPREFIX="$dir" wineserver -k >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
esac
