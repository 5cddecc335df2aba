#!/usr/bin/env bash
# The close with three conversions running, on the road a user walks, beside busy loops: starts the
# real program (build/program/Reelwright.exe, from a copy of the program folder) under openbox,
# and close-bench (bench/CloseBench.cpp) drives it through the X server's keyboard: Add Files
# (Ctrl+F) takes three 2-minute clips, one of them a turned phone clip with a subtitle file beside
# it, which is burnt in; Ctrl+S starts them; SECONDS later (default 2) Alt+F4 closes the window
# through the window manager and Return answers Yes. Times Yes -> the window out of sight and
# Yes -> the process's end, ROUNDS times beside each count of busy loops (`yes` into /dev/null, each
# bounded in time and ended by the script). After each close it checks that nothing was lost: no
# output of the stopped jobs left, the settings saved.
# Usage: bench/close.sh [ROUNDS [LOOPS...]] (default 5 rounds beside 12 and 36 loops)
# RW_CLOSE_SECONDS sets the seconds from Start to the close; RW_CLOSE_PROGRAM another program folder
# to copy than build/program (one built from another tree, to set against this one).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
build="${RW_BUILD_DIR:-$root/build}"
rounds="${1:-5}"
shift || true
loads=("$@")
[ "${#loads[@]}" -gt 0 ] || loads=(12 36)
seconds="${RW_CLOSE_SECONDS:-2}"
rw_bench_session --window-manager rw_program rw_bench_converter close-bench DesktopHold
trap 'rw_stop_busy_loops; rw_release_desktop; wineserver -k >/dev/null 2>&1 || true; rw_stop_window_manager; rw_stop_x' EXIT
work="$build/bench/close"
rm -rf "$work"
mkdir -p "$work/sources"
for name in first third; do
    clip="$build/bench/close-clip.mp4"
    [ -f "$clip" ] || "$build/bench/benchsource" "$clip" 120 640 360
    ln "$clip" "$work/sources/$name.mp4"
done
turned="$build/bench/close-turned.mp4"
[ -f "$turned" ] || "$build/bench/benchsource" "$turned" 120 640 360 turned
ln "$turned" "$work/sources/second.mp4"
# A line every two seconds over the whole clip.
for i in $(seq 0 59); do
    printf '%d\n00:%02d:%02d,000 --> 00:%02d:%02d,500\nLine %d of the subtitle\n\n' \
        "$((i + 1))" "$((i * 2 / 60))" "$((i * 2 % 60))" "$((i * 2 / 60))" "$((i * 2 % 60 + 1))" "$((i + 1))"
done >"$work/sources/second.srt"
# Only what the build puts there: no settings, history or log of an earlier run.
cp -r "${RW_CLOSE_PROGRAM:-$build/program}" "$work/program"
dos_path() { printf 'Z:%s' "$1" | tr / '\\'; }
rw_start_desktop_process
# The desktop held between rounds: with no program on it for a second, Wine closed the desktop's
# process, and the next round's program, started beside the load, found no display driver ("The
# explorer process failed to start") and the round waited out its limit. What starts meanwhile goes
# through rw_beside_hold, so that the holder ends with the script.
rw_hold_desktop "$build/tests/DesktopHold.exe" </dev/null
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "close: $(nproc) cores, $rounds rounds beside each of ${loads[*]} busy loops, closed $seconds s after Start"
failed=0
for load in "${loads[@]}"; do
    rw_beside_hold rw_busy_loops "$load"
    sleep 5
    : >"$work/figures"
    for round in $(seq "$rounds"); do
        rm -rf "$work/outputs" && mkdir -p "$work/outputs"
        rm -f "$work/program/Reelwright.xml" "$work/program/Reelwright.xml."*bad "$work/program/log.txt" "$work/times"
        # The output folder as the user chose it last.
        printf '[OutputDir]\r\n0=%s\r\n' "$(dos_path "$work/outputs")" >"$work/program/Reelwright.ini"
        rw_beside_hold "$work/program/Reelwright.exe" >/dev/null 2>&1 &
        program=$!
        status=0
        rw_beside_hold "$build/bench/close-bench.exe" "$work/sources" '"first.mp4" "second.mp4" "third.mp4"' \
            "$work/outputs" "$work/times" "$seconds" || status=$?
        wait "$program" || true
        ended=$(date +%s.%N)
        cp "$work/times" "$work/times-$load-$round" 2>/dev/null || true
        left=$(find "$work/outputs" -type f | wc -l)
        saved=no
        [ -s "$work/program/Reelwright.xml" ] && saved=yes
        if [ "$status" -ne 0 ] || [ "$left" -ne 0 ] || [ "$saved" != yes ]; then
            echo "  round $round: status $status, $left outputs left, settings saved: $saved"
            failed=1
            continue
        fi
        awk -v ended="$ended" -v load="$(cut -d' ' -f1 /proc/loadavg)" -v round="$round" '
            { t[$1] = $2 }
            END {
                printf "  round %d (load %s): asked %.2f s after Alt+F4; after Yes: gone %.2f s, process end %.2f s\n",
                    round, load, t["yes"] - t["close"], t["gone"] - t["yes"], ended - t["yes"]
                printf "%.3f %.3f\n", t["gone"] - t["yes"], ended - t["yes"] >> "'"$work/figures"'"
            }' "$work/times"
    done
    if [ -s "$work/figures" ]; then
        printf "beside %d loops (load %s): median after Yes: window gone %.2f s (most %.2f), process end %.2f s (most %.2f) (goal: gone at once, end within 2 s)\n" \
            "$load" "$(cut -d' ' -f1 /proc/loadavg)" \
            "$(cut -d' ' -f1 "$work/figures" | median)" "$(cut -d' ' -f1 "$work/figures" | sort -n | tail -1)" \
            "$(cut -d' ' -f2 "$work/figures" | median)" "$(cut -d' ' -f2 "$work/figures" | sort -n | tail -1)"
    fi
    rw_stop_busy_loops
done
exit "$failed"
