#!/usr/bin/env bash
# The program's prefix (tools/run.sh) hands its windows to a window manager only where one runs: on
# a bare display Wine would otherwise wait 2 s at every window it hides, leaving each closed dialog
# on the screen that long. The prefix is changed only when the display's case changed.
#   WindowManagerMode.sh SOURCE-DIR SCRATCH-DIR
set -u
. "$1/tools/wineprefix.sh"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/prefix"
export WINEPREFIX="$scratch/prefix" PATH="$scratch/bin:$PATH"
# A stand-in xprop answers as the display of the case; the registry import is recorded, not run.
cat >"$scratch/bin/xprop" <<EOF2
#!/usr/bin/env bash
[ "\$(cat "$scratch/wm")" = yes ] && echo '_NET_SUPPORTING_WM_CHECK(WINDOW): window id # 0x200001'
exit 0
EOF2
chmod +x "$scratch/bin/xprop"
rw_import_reg() { { echo "$1"; cat; } >>"$scratch/imports"; }
fails=0
# case NAME WM(yes/no) WANT-IMPORTS-SO-FAR WANT-LAST-VALUE
case_()
{
    echo "$2" >"$scratch/wm"
    rw_window_manager_mode
    local got last
    got=$(grep -c '^"Managed"=' "$scratch/imports" 2>/dev/null)
    last=$(grep '^"Managed"=' "$scratch/imports" 2>/dev/null | tail -1)
    if [ "$got" -ne "$3" ] || [ "$last" != "\"Managed\"=\"$4\"" ] ||
        ! grep -q 'X11 Driver' "$scratch/imports"; then
        echo "FAIL $1: $got imports (expected $3), last $last (expected Managed=$4)"
        fails=$((fails + 1))
    fi
}
case_ "a bare display" no 1 N
case_ "the same display again" no 1 N
case_ "a window manager started" yes 2 Y
case_ "it runs still" yes 2 Y
case_ "it stopped" no 3 N
echo "$((fails == 0 ? 5 : 0)) passed, $fails failed"
[ "$fails" -eq 0 ]
