#!/usr/bin/env bash
# Media information of an hour-long recording written live (Matroska with no length, no index and
# no picture rate, as screen recorders write it): its length and average rate are found from its
# packets, and this is what describing it costs. The figure is the best wall time of
# RW_BENCH_REPEAT runs (default 3) of `engine-run --info`, and of `engine-run --info` on a
# two-second clip whose header gives both (the driver's own start), with the rate found beside it.
# Environment: RW_BENCH_INFO_SECONDS (the recording's length, default 3600), RW_BENCH_REPEAT.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
. "$root/bench/converter-bench.sh"
seconds="${RW_BENCH_INFO_SECONDS:-3600}"
repeat="${RW_BENCH_REPEAT:-3}"

converter_bench_setup info
live="$(bench_source "live-${seconds}s-64x48.mkv" "$seconds" 64 48 live)"
plain="$(bench_source source-2s-320x240.mp4 2 320 240)"

# best_wall SOURCE: the least wall seconds of $repeat runs of --info on SOURCE
best_wall() {
    local best="" i wall
    for ((i = 0; i < repeat; i++)); do
        /usr/bin/time -f '%e' -o "$work/time" "$engine_run" --info "$1" >"$work/info" 2>"$work/err" ||
            { echo "bench: --info failed on $1" >&2; tail -5 "$work/err" >&2; exit 1; }
        wall=$(cat "$work/time")
        if [ -z "$best" ] || awk "BEGIN { exit !($wall < $best) }"; then best=$wall; fi
    done
    echo "$best"
}

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); $(du -h "$live" | cut -f1) live recording of ${seconds} s"
printf 'info of a 2 s clip:            %s s\n' "$(best_wall "$plain")"
printf 'info of the live recording:    %s s (%s)\n' "$(best_wall "$live")" \
    "$(grep -E '^(duration|video.frame_rate)=' "$work/info" | tr '\n' ' ')"
