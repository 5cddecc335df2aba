#!/usr/bin/env bash
# Runs one test program under a real window manager (openbox) on an X display of its own, in a
# private copy of the test prefix (of RW_SEED_PREFIX, which tools/test.sh makes, or of $WINEPREFIX)
# whose X11 driver hands every window to the window manager. The copy has its own Wine server: no
# other suite's window or input reaches the program's desktop.
#   window-manager-display.sh PROGRAM [ARGS...]
set -uo pipefail
. "$(dirname "$0")/../../tools/wineprefix.sh"
seed="${RW_SEED_PREFIX:-$WINEPREFIX}"
prefix="$(mktemp -d "$seed.XXXXXX")"
rw_clone_prefix "$seed" "$prefix"
export WINEPREFIX="$prefix"
finish()
{
    # For run-suite.sh: the program has ended; what follows closes what the suite ran in.
    echo "suite-display: the program ended"
    wineserver -k >/dev/null 2>&1 || true
    rw_stop_window_manager
    rw_stop_x
    rm -rf "$prefix"
}
trap finish EXIT
# The display first, and the import's processes gone before the program starts: the desktop's own
# process (explorer, which holds the notification area's window) lives on with the display and the
# X11 settings it started with, and one that the import had started on the suite's display kept
# the tray icons where no click of the test could reach them.
unset DISPLAY
rw_start_x
printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="Y"\n' | rw_import_reg managed
wineserver -w
rw_start_window_manager "$prefix/openbox.log" || exit 1
rw_start_desktop_process || exit 1
"$@"
