#!/usr/bin/env bash
# The close with three conversions running, beside busy loops: starts the program (close-bench,
# bench/CloseBench.cpp) with three 2-minute clips converting, closes it 2 s after Start and
# answers Yes, and times Yes -> the window out of sight, Yes -> the program's shutdown returned,
# Yes -> the exit handlers returned and Yes -> the process's end, ROUNDS times beside each count of
# busy loops (`yes` into /dev/null, each bounded in time and ended by the script). After each close
# it checks that nothing was lost: no output of the stopped jobs left, the settings saved.
# Usage: bench/close.sh [ROUNDS [LOOPS...]] (default 5 rounds beside 12 and 36 loops)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
build="${RW_BUILD_DIR:-$root/build}"
rounds="${1:-5}"
shift || true
loads=("$@")
[ "${#loads[@]}" -gt 0 ] || loads=(12 36)
loops=()
stop_loops() {
    for pid in "${loops[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${loops[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    loops=()
}
rw_bench_session rw_program rw_bench_converter close-bench
trap 'stop_loops; wineserver -k >/dev/null 2>&1 || true; rw_stop_x' EXIT
work="$build/bench/close"
clip="$build/bench/close-clip.mp4"
[ -f "$clip" ] || "$build/bench/benchsource" "$clip" 120 640 360
rm -rf "$work"
mkdir -p "$work/program" "$work/sources"
cp -r "$build/program/lang" "$build/program/profiles" "$work/program/"
for name in first second third; do
    ln "$clip" "$work/sources/$name.mp4"
done
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "close: $(nproc) cores, $rounds rounds beside each of ${loads[*]} busy loops"
failed=0
for load in "${loads[@]}"; do
    # Bounded in time as well, should the script itself be killed before it ends them.
    for _ in $(seq "$load"); do
        timeout 1800 yes >/dev/null &
        loops+=("$!")
    done
    sleep 5
    : >"$work/figures"
    for round in $(seq "$rounds"); do
        rm -rf "$work/outputs" && mkdir -p "$work/outputs"
        rm -f "$work/program/Reelwright.xml" "$work/times"
        status=0
        WINEDLLPATH="$build/program" "$build/bench/close-bench.exe" "$work/program" "$work/sources" \
            "$work/outputs" "$work/times" 2 &
        pid=$!
        wait "$pid" || status=$?
        ended=$(date +%s.%N)
        left=$(find "$work/outputs" -type f | wc -l)
        saved=no
        [ -s "$work/program/Reelwright.xml" ] && saved=yes
        if [ "$status" -ne 0 ] || [ "$left" -ne 0 ] || [ "$saved" != yes ]; then
            echo "  round $round: status $status, $left outputs left, settings saved: $saved"
            failed=1
        fi
        awk -v ended="$ended" -v load="$(cut -d' ' -f1 /proc/loadavg)" -v round="$round" '
            { t[$1] = $2 }
            END {
                printf "  round %d (load %s): gone %.2f s, shutdown %.2f s, handlers %.2f s, process end %.2f s\n",
                    round, load, t["gone"] - t["yes"], t["loop"] - t["yes"], t["handlers"] - t["yes"], ended - t["yes"]
                printf "%.3f %.3f %.3f %.3f\n", t["gone"] - t["yes"], t["loop"] - t["yes"], t["handlers"] - t["yes"],
                    ended - t["yes"] >> "'"$work/figures"'"
            }' "$work/times"
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
    done
    printf "beside %d loops (load %s): median after Yes: window gone %.2f s, shutdown %.2f s, handlers %.2f s, process end %.2f s (goal: gone at once, end within 2 s)\n" \
        "$load" "$(cut -d' ' -f1 /proc/loadavg)" \
        "$(cut -d' ' -f1 "$work/figures" | median)" "$(cut -d' ' -f2 "$work/figures" | median)" \
        "$(cut -d' ' -f3 "$work/figures" | median)" "$(cut -d' ' -f4 "$work/figures" | median)"
    stop_loops
done
exit "$failed"
