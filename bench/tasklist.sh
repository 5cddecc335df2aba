#!/usr/bin/env bash
# The task list with many tasks (default 100 generated clips: every fourth one of 2 minutes, the
# others of 3 seconds): the time of adding them by a drop against their media probes alone and the
# longest the window was blocked meanwhile, the UI time of selecting all and starting, the UI time of
# a progress tick and the share of the list it repaints (steady ticks, while the long clips fill the
# running places, and ticks where short ones end and the next start), and the time of changing the
# selection from all rows to one. It runs twice: with plain names, and with names mixing Latin with
# Chinese, Japanese, Hebrew and Greek letters (drawn by runs of faces). Each figure with a goal is
# printed with its verdict; the script ends non-zero when a figure misses its goal.
# Usage: bench/tasklist.sh [COUNT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
build="${RW_BUILD_DIR:-$root/build}"
count="${1:-100}"
# What the bench needs only: the program folder, the test media, the source generator and the bench
# program.
"$root/tools/build.sh" --quiet --target rw_program rw_media rw_bench_converter tasklist-bench
# The long clip, made once: long enough that its conversion spans several ticks.
long="$build/bench/tasklist-long.mp4"
[ -f "$long" ] || "$build/bench/benchsource" "$long" 120 320 240
work="$build/bench/tasklist"
rm -rf "$work"
mkdir -p "$work/program" "$work/sources" "$work/mixed" "$work/outputs"
cp -r "$build/program/lang" "$build/program/profiles" "$work/program/"
# The mixed names, one kind after the other; the number first keeps the order of the plain names.
mixed_names=("中文视频" "日本語の動画" "סרטון" "Βίντεο" "音楽 Ωδή שיר")
for i in $(seq -w 1 "$count"); do
    mixed="clip $i ${mixed_names[$((10#$i % ${#mixed_names[@]}))]} mix"
    if [ $((10#$i % 4)) -eq 1 ]; then
        ln "$long" "$work/sources/clip $i.mp4"
        ln "$long" "$work/mixed/$mixed.mp4"
    else
        cp "$build/media/clip_h264_aac.mp4" "$work/sources/clip $i.mp4"
        ln "$work/sources/clip $i.mp4" "$work/mixed/$mixed.mp4"
    fi
done
trap 'wineserver -k >/dev/null 2>&1 || true; rw_stop_x' EXIT
rw_start_x
rw_reuse_prefix "$build/benchprefix"
# Wine reads the Unix names by the locale's character set.
export LANG=C.UTF-8
missed=0
for names in sources mixed; do
    case "$names" in
    sources) echo "== $count plain names (load average: $(cut -d' ' -f1-3 /proc/loadavg))" ;;
    mixed) echo "== $count names mixing Latin with Chinese, Japanese, Hebrew and Greek letters (load average: $(cut -d' ' -f1-3 /proc/loadavg))" ;;
    esac
    rm -rf "$work/outputs" && mkdir -p "$work/outputs"
    status=0
    WINEDLLPATH="$build/program" "$build/bench/tasklist-bench.exe" "$work/program" "$work/$names" "$work/outputs" || status=$?
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    case "$status" in
    0) ;;
    3) missed=1 ;;
    *) echo "tasklist-bench failed ($status)"; exit "$status" ;;
    esac
done
if [ "$missed" -ne 0 ]; then
    echo "some figures missed their goals"
    exit 3
fi
echo "every figure within its goal"
