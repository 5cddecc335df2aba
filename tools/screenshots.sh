#!/usr/bin/env bash
# Photographs the program's windows: runs every screenshot program of the list below in a prefix of
# its own under Xvfb, each writing PNG files into build/screenshots/. Not part of the test suite; run
# it after the tests to look at the result. Usage: tools/screenshots.sh [NAME-FILTER]
# RW_NO_BUILD=1 photographs with what is built already.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
build="${RW_BUILD_DIR:-$root/build}"

# Screenshot programs, relative to the build folder; each takes the output folder (a Unix path), as
# its argument and in RW_SHOT_DIR.
programs=(
    tests/SkinGalleryShots.exe
    tests/MainWindowShots.exe
    tests/TaskListShots.exe
    tests/PanelShots.exe
    tests/CommandBarShots.exe
    tests/MarkupShots.exe
    tests/ThemeGalleryShots.exe
    tests/TabShots.exe
    tests/RibbonShots.exe
    tests/Office2007SheetShots.exe
    tests/TooltipShots.exe
    tests/DecorationShots.exe
)
# Programs photographed a second time in a copy of the prefix with the visual style switched on; they
# name their pictures after the look they ran with.
themed_programs=(
    tests/MarkupShots.exe
    tests/ThemeGalleryShots.exe
    tests/TabShots.exe
)
# Programs photographed again on screens of other scales (125, 150 and 200 %): the prefix's screen
# is given that many pixels per inch in turn; they name their pictures after the scale.
scaled_programs=(
    tests/SkinGalleryShots.exe
)
scaled_dpis=(120 144 192)

[ "${RW_NO_BUILD:-0}" = 1 ] || "$root/tools/build.sh"
trap 'wineserver -k >/dev/null 2>&1 || true; rw_stop_x' EXIT
rw_start_x
rw_reuse_prefix "$build/shotprefix"
# rw_shot_dpi DPI: the screen's pixels per inch for the programs started next. A process reads them
# as it starts, and the desktop's process too: the prefix's processes end first. Every run starts
# at 96, so a run stopped at another scale leaves no trace in the next. The runs at other scales
# also leave the windows to Wine alone ("Managed"="N"): on this display no window manager answers,
# and the X11 driver would wait 2 s for one at every window shown or hidden.
rw_shot_dpi()
{
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
    local hex managed='"Managed"=-'
    hex=$(printf '%08x' "$1")
    [ "$1" = 96 ] || managed='"Managed"="N"'
    rw_import_reg scale <<EOF
[HKEY_CURRENT_USER\\Control Panel\\Desktop]
"LogPixels"=dword:$hex

[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts]
"LogPixels"=dword:$hex

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
$managed
EOF
}
rw_shot_dpi 96
out="$build/screenshots"
mkdir -p "$out"
status=0
for p in "${programs[@]}"; do
    case "$p" in *"${1:-}"*) ;; *) continue ;; esac
    echo "== $p"
    if ! RW_SHOT_DIR="$out" WINEDLLPATH="$build/program" "$build/$p" "$out"; then
        echo "!! $p failed" >&2
        status=1
    fi
done
themed=()
for p in "${themed_programs[@]}"; do
    case "$p" in *"${1:-}"*) themed+=("$p") ;; esac
done
if [ ${#themed[@]} -gt 0 ]; then
    bash "$root/tests/uilib/foundation/themed-prefix.sh" setup "$build/shotprefix-themed"
    for p in "${themed[@]}"; do
        echo "== $p (visual style)"
        if ! RW_SHOT_DIR="$out" WINEDLLPATH="$build/program" \
            bash "$root/tests/uilib/foundation/themed-prefix.sh" run "$build/shotprefix-themed" "$build/$p" "$out"; then
            echo "!! $p failed with the visual style" >&2
            status=1
        fi
    done
    bash "$root/tests/uilib/foundation/themed-prefix.sh" cleanup "$build/shotprefix-themed"
fi
scaled=()
for p in "${scaled_programs[@]}"; do
    case "$p" in *"${1:-}"*) scaled+=("$p") ;; esac
done
for dpi in "${scaled_dpis[@]}"; do
    [ ${#scaled[@]} -gt 0 ] || break
    rw_shot_dpi "$dpi"
    for p in "${scaled[@]}"; do
        echo "== $p ($dpi dpi)"
        if ! RW_SHOT_DIR="$out" WINEDLLPATH="$build/program" "$build/$p" "$out"; then
            echo "!! $p failed at $dpi dpi" >&2
            status=1
        fi
    done
done
[ ${#scaled[@]} -eq 0 ] || rw_shot_dpi 96
ls "$out"
exit $status
