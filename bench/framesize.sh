#!/usr/bin/env bash
# Peak memory of conversion jobs at the largest frames:
# 1. one job at the largest frame the converter accepts (4096x2304): a 720p source scaled up and
#    encoded with each video encoder whose memory grows most with the picture (x264 "medium" and
#    MPEG-4), the job's codec threads left to the converter. The limit on the frame area exists so
#    that this stays bounded (x264 needed more than 12 GB at 8192x8192).
# 2. a phone's 4K clip (3840x2160, 60 pictures a second) encoded at its own size with the
#    converter's defaults: H.264 (`-vcodec libx264 -acodec aac`, one codec thread), H.264 with the
#    threads left to the converter (`-threads 0`, as the profiles give it) and MPEG-4; one job, and
#    three side by side in one process (`--parallel 3`), as the program runs several tasks.
# Each figure is the driver process's peak resident size (which holds the jobs' codecs and queues)
# and its wall time.
# Environment: RW_BENCH_FRAME_SECONDS (source length of 1, default 4), RW_BENCH_FRAME_SIZE (default
# 4096x2304: give a larger one to see it refused), RW_BENCH_4K_SECONDS (source length of 2, default
# 2), RW_BENCH_ONLY (`largest` or `4k`: one of the two).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
. "$root/bench/converter-bench.sh"
seconds="${RW_BENCH_FRAME_SECONDS:-4}"
size="${RW_BENCH_FRAME_SIZE:-4096x2304}"
seconds4k="${RW_BENCH_4K_SECONDS:-2}"
only="${RW_BENCH_ONLY:-}"

converter_bench_setup framesize

# measure LABEL ARGS SOURCE [--parallel N]: one run of the driver, its peak memory and wall time.
measure()
{
    local label="$1" args="$2" source="$3"
    shift 3
    if /usr/bin/time -f '%M %e' -o "$work/time" "$engine_run" --args "$args" "$@" "$source" "$work/out.mp4" \
        >/dev/null 2>"$work/err"; then
        read -r peak wall <"$work/time"
        printf '%-40s peak memory %5d MB, %.1f s\n' "$label" $((peak / 1024)) "$wall"
    else
        printf '%-40s refused or failed: %s\n' "$label" "$(grep -m1 -i 'invalid\|larger\|error' "$work/err" || tail -1 "$work/err")"
    fi
    rm -f "$work"/out*.mp4
}

if [ "$only" != 4k ]; then
    source="$(bench_source "source-${seconds}s-1280x720.mp4" "$seconds" 1280 720)"
    echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); one job, ${seconds} s of 1280x720 to $size"
    for encoder in "libx264 -preset medium" "mpeg4"; do
        measure "${encoder%% *}" "-vcodec $encoder -s $size -b 8000 -acodec aac -ab 128" "$source"
    done
fi
if [ "$only" != largest ]; then
    source="$(bench_source "source-${seconds4k}s-3840x2160-60.mp4" "$seconds4k" 3840 2160 60)"
    echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); ${seconds4k} s of 3840x2160 at 60 a second at its size"
    for encoder in "libx264" "libx264 -threads 0" "mpeg4"; do
        args="-vcodec $encoder -acodec aac"
        measure "$encoder, one job" "$args" "$source"
        measure "$encoder, three side by side" "$args" "$source" --parallel 3
    done
fi
