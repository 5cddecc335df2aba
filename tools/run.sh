#!/usr/bin/env bash
# Builds what the program folder needs (not the tests) and starts Reelwright from it, in a Wine
# prefix of its own inside build/. Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RW_BUILD_DIR:-$root/build}"
# The program is a window program: without an X display it could only end at once, silently.
if [ -z "${DISPLAY:-}" ] || { command -v xdpyinfo >/dev/null && ! xdpyinfo >/dev/null 2>&1; }; then
    echo "tools/run.sh: Reelwright needs an X display to show its window, and none is reachable" \
        "(DISPLAY=${DISPLAY:-unset}). Run it on a desktop, or inside a virtual one: xvfb-run -a bash tools/run.sh" >&2
    exit 1
fi
. "$root/tools/wineprefix.sh"
# The first time, the program's prefix is made while the program builds: neither needs the other.
maker=""
if [ ! -d "$build/runprefix/drive_c" ]; then
    echo "run: making the program's Wine prefix $build/runprefix (once), while building"
    mkdir -p "$build"
    (rw_make_prefix "$build/runprefix.new" && WINEPREFIX="$build/runprefix.new" wineserver -w &&
        rm -rf "$build/runprefix" && mv "$build/runprefix.new" "$build/runprefix") \
        >"$build/runprefix.log" 2>&1 &
    maker=$!
    trap '[ -n "$maker" ] && kill "$maker" 2>/dev/null; true' EXIT
fi
"$root/tools/build.sh" --target rw_program
if [ -n "$maker" ]; then
    if ! wait "$maker"; then
        echo "run: making the prefix failed (see $build/runprefix.log)" >&2
        exit 1
    fi
    maker=""
fi
export WINEPREFIX="$build/runprefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG="${WINEDEBUG:--all}"
rw_subtitle_font "$WINEPREFIX"
rw_window_manager_mode
echo "run: starting $build/program/Reelwright.exe"
rw_start_program "$build/program/Reelwright.exe" "$@"
