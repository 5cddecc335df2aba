#!/usr/bin/env bash
# Peak memory of one conversion job at the largest frame the converter accepts (4096x2304): a
# 720p source scaled up and encoded with each video encoder whose memory grows most with the
# picture (x264 "medium" and MPEG-4), the job's codec threads left to the converter. The figure
# is the driver process's peak resident size, which holds the job's codecs; the limit on the frame
# area exists so that this stays bounded (x264 needed more than 12 GB at 8192x8192).
# Environment: RW_BENCH_FRAME_SECONDS (source length, default 4), RW_BENCH_FRAME_SIZE (default
# 4096x2304: give a larger one to see it refused).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
. "$root/bench/converter-bench.sh"
seconds="${RW_BENCH_FRAME_SECONDS:-4}"
size="${RW_BENCH_FRAME_SIZE:-4096x2304}"

converter_bench_setup framesize
source="$(bench_source "source-${seconds}s-1280x720.mp4" "$seconds" 1280 720)"

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); one job, ${seconds} s of 1280x720 to $size"
for encoder in "libx264 -preset medium" "mpeg4"; do
    output="$work/out.mp4"
    args="-vcodec $encoder -s $size -b 8000 -acodec aac -ab 128"
    if /usr/bin/time -f '%M %e' -o "$work/time" "$engine_run" --args "$args" "$source" "$output" >/dev/null \
        2>"$work/err"; then
        read -r peak wall <"$work/time"
        printf '%-22s peak memory %5d MB, %.1f s\n' "${encoder%% *}" $((peak / 1024)) "$wall"
    else
        printf '%-22s refused or failed: %s\n' "${encoder%% *}" "$(grep -m1 -i 'invalid\|larger\|error' "$work/err" || tail -1 "$work/err")"
    fi
done
