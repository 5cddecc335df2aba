#!/usr/bin/env bash
# Runs one test program under a real window manager (openbox) on an X display of its own, in a
# private copy of the test prefix (of RW_SEED_PREFIX, which tools/test.sh makes, or of $WINEPREFIX)
# whose X11 driver hands every window to the window manager. The copy has its own Wine server: no
# other suite's window or input reaches the program's desktop.
#   window-manager-display.sh PROGRAM [ARGS...]
set -uo pipefail
. "$(dirname "$0")/../../tools/wineprefix.sh"
if ! command -v openbox >/dev/null; then
    echo "window-manager-display: openbox is not installed (tools/setup.sh installs it)" >&2
    exit 1
fi
seed="${RW_SEED_PREFIX:-$WINEPREFIX}"
prefix="$(mktemp -d "$seed.XXXXXX")"
rw_clone_prefix "$seed" "$prefix"
export WINEPREFIX="$prefix"
wm=""
finish()
{
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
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
# The window manager announces itself on the root window once it manages the screen. One that ends
# before it does says why in its log, and is started again.
wm_log="$prefix/openbox.log"
for try in 1 2 3; do
    openbox --sm-disable >"$wm_log" 2>&1 &
    wm=$!
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break 2
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.1
    done
    # Still starting after a minute: the program's own waits go on from here.
    kill -0 "$wm" 2>/dev/null && break
    wait "$wm" 2>/dev/null
    echo "window-manager-display: openbox ended at its start (try $try, status $?):" >&2
    sed 's/^/    /' "$wm_log" >&2
    wm=""
    [ "$try" = 3 ] && exit 1
done
# The desktop's process, ready before the program. The first Wine process that asks for the
# desktop starts explorer and gives it 10 s to settle; one that took longer (a loaded machine:
# explorer loads the X11 driver and shows its windows to the window manager) left that process
# without a display driver ("The explorer process failed to start") and the test program died
# before its first test. So the script starts explorer itself, on a Wine server that stays up
# (without it, explorer, a system process, would be told to end with no program beside it), and
# waits, as long as that takes, for explorer to have registered the display (the video devices a
# program's driver reads), which follows its desktop window's making.
wineserver -p
wine explorer.exe /desktop >/dev/null 2>&1 &
for _ in $(seq 600); do
    wine reg query 'HKLM\HARDWARE\DEVICEMAP\VIDEO' 2>/dev/null | grep -q 'Device' && break
    sleep 0.2
done
if ! wine reg query 'HKLM\HARDWARE\DEVICEMAP\VIDEO' 2>/dev/null | grep -q 'Device'; then
    echo "window-manager-display: the desktop's process did not register the display" >&2
    exit 1
fi
"$@"
