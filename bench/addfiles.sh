#!/usr/bin/env bash
# Add Files' dialog in a new prefix, on the road a user walks, beside busy loops: each round makes
# a new Wine prefix as tools/run.sh makes the program's one, starts the real program
# (build/program/Reelwright.exe, from a copy of the program folder) in it under openbox as
# tools/run.sh starts it, and add-files-bench (bench/AddFilesBench.cpp) presses Ctrl+F as soon as
# the window has the keyboard. Times Ctrl+F -> the dialog visible, and the longest span the window
# did not answer meanwhile; then once more in the same prefix, whose shell has shown a dialog once.
# Usage: bench/addfiles.sh [ROUNDS [LOOPS...]] (default 3 rounds beside 0 and 24 loops)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
build="${RW_BUILD_DIR:-$root/build}"
rounds="${1:-3}"
shift || true
loads=("$@")
[ "${#loads[@]}" -gt 0 ] || loads=(0 24)
RW_JOBS="${RW_JOBS:-3}" "$root/tools/build.sh" --quiet --target rw_program add-files-bench
work="$build/bench/addfiles"
trap 'rw_stop_busy_loops; [ -z "${WINEPREFIX:-}" ] || wineserver -k >/dev/null 2>&1 || true; rw_stop_window_manager; rw_stop_x' EXIT
rw_start_x
rw_start_window_manager "$build/bench/openbox.log" || exit 1
rm -rf "$work"
mkdir -p "$work"
cp -r "$build/program" "$work/program"
# One start of the program in $WINEPREFIX, as tools/run.sh starts it; prints its figures.
start_once() {
    local label="$1" times="$work/times" status=0 program
    rm -f "$work/program/Reelwright.xml" "$work/program/log.txt" "$times"
    rw_subtitle_font "$WINEPREFIX"
    rw_window_manager_mode
    [ "${RW_ADDFILES_ROAD:-}" != clone ] || rw_start_desktop_process
    WINEDEBUG="${RW_ADDFILES_TRACE:-$WINEDEBUG}" rw_start_program "$work/program/Reelwright.exe" >/dev/null \
        2>"$work/$label.err" &
    program=$!
    "$build/bench/add-files-bench.exe" "$times" || status=$?
    wait "$program" || true
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
    if [ "$status" -ne 0 ]; then
        echo "  $label: status $status"
        return 1
    fi
    awk -v load="$(cut -d' ' -f1 /proc/loadavg)" -v label="$label" '
        { t[$1] = $2 }
        END { printf "  %s (load %s): dialog %.2f s after Ctrl+F, window deaf for %.2f s\n",
                  label, load, t["dialog"] - t["press"], t["deaf"] }' "$times"
}
echo "addfiles: $(nproc) cores, $rounds rounds beside each of ${loads[*]} busy loops"
failed=0
for load in "${loads[@]}"; do
    rw_busy_loops "$load"
    sleep 2
    for round in $(seq "$rounds"); do
        prefix="$work/prefix-$load-$round"
        made=$(date +%s.%N)
        if [ "${RW_ADDFILES_ROAD:-}" = clone ]; then
            if [ ! -d "$work/seed/drive_c" ]; then
                (rw_make_prefix "$work/seed" >/dev/null 2>&1 && rw_test_settings "$build/own-desktops.txt" &&
                    WINEPREFIX="$work/seed" wineserver -w)
            fi
            rw_clone_prefix "$work/seed" "$prefix"
        else
            (rw_make_prefix "$prefix" >/dev/null 2>&1 && WINEPREFIX="$prefix" wineserver -w)
        fi
        export WINEPREFIX="$prefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG="${WINEDEBUG:--all}"
        echo "  round $round: prefix made in $(awk -v s="$made" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }') s"
        start_once "new-$load-$round" || failed=1
        start_once "again-$load-$round" || failed=1
    done
    rw_stop_busy_loops
done
exit "$failed"
