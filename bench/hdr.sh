#!/usr/bin/env bash
# Peak memory and time of one conversion job of a phone's 4K HDR clip (10-bit HEVC, BT.2020 and PQ)
# beside the same clip in 10-bit BT.709 SDR, which is only cut to 8 bits: what showing HDR as SDR
# costs (the filter graph's float pictures, its threads). Each is converted with MPEG-4 at its own
# size (whose memory is small, so that the filters' shows) and with the "MP4 H.264 Video" profile,
# as a device task does. The figures are the driver process's peak resident size and its wall time,
# each the least of RW_BENCH_REPEAT runs (default 3): the stages' queues fill further the more the
# machine is loaded. Environment: RW_BENCH_HDR_SECONDS (source length, default 2),
# RW_BENCH_HDR_SIZE (default 3840x2160), RW_BENCH_REPEAT.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
. "$root/bench/converter-bench.sh"
seconds="${RW_BENCH_HDR_SECONDS:-2}"
size="${RW_BENCH_HDR_SIZE:-3840x2160}"
width="${size%x*}"
height="${size#*x}"
repeat="${RW_BENCH_REPEAT:-3}"

converter_bench_setup hdr
echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); one job, ${seconds} s of $size at 25 a second"
for kind in pq sdr10; do
    source="$(bench_source "source-${seconds}s-${size}-${kind}.mp4" "$seconds" "$width" "$height" "$kind")"
    for route in "--args|-vcodec mpeg4 -qscale 4 -acodec aac" "--profile|MP4 H.264 Video"; do
        how="${route%%|*}"
        what="${route#*|}"
        rm -rf "$work/out" && mkdir -p "$work/out"
        if [ "$how" = --args ]; then
            set -- --args "$what" "$source" "$work/out/out.mp4"
        else
            set -- --profile "$what" "$source" "$work/out"
        fi
        best_peak="" best_wall=""
        for _ in $(seq "$repeat"); do
            if ! /usr/bin/time -f '%M %e' -o "$work/time" "$engine_run" "$@" >/dev/null 2>"$work/err"; then
                best_peak=failed
                break
            fi
            read -r peak wall <"$work/time"
            if [ -z "$best_peak" ] || [ "$peak" -lt "$best_peak" ]; then best_peak=$peak; fi
            if [ -z "$best_wall" ] || awk "BEGIN { exit !($wall < $best_wall) }"; then best_wall=$wall; fi
        done
        if [ "$best_peak" = failed ]; then
            printf '%-6s %-38s failed: %s\n' "$kind" "$what" "$(tail -1 "$work/err")"
        else
            printf '%-6s %-38s peak memory %5d MB, %.1f s\n' "$kind" "$what" $((best_peak / 1024)) "$best_wall"
        fi
    done
done
