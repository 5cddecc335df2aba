#!/usr/bin/env bash
# The mutation harness of the user-interface library's doors for outside data: bar contents, the
# docking layout, the ribbon's state, rich text, markup and skins (bench/UiMutationBench.cpp).
# Each door's cases run in worker processes; each case has its own limit (RW_MUTATION_CASE_SECONDS,
# default 10): a case that crashes or runs past it ends its worker, is reported, and the next
# worker goes on after it. Prints per door the cases, crashes, hangs, slow growth pairs (time that
# grew more than twice as fast as the input from a small to a large input of one shape), leaks (GDI
# or USER objects that grew with rounds of skin switches), faults (a door that accepted an input
# and then held something it must not, leaks included), the share of cases the door
# took in and laid out, and the seconds, and writes the input of every failing case to
# build/bench/uimutation/DOOR-CASE.in.
# Usage: bench/uimutation.sh [DOOR...]          (bars docking ribbon richtext markup skin; all by default)
#        bench/uimutation.sh --replay [FILE...]  runs saved inputs again (all saved ones by default)
# RW_MUTATION_CASES sets the cases each door samples (default 150; the limit and growth cases always run).
# RW_MUTATION_SHARD=K/N runs the K-th of N equal parts of each door's cases (K from 1 to N), so that a
# whole door that takes hours runs in parts, one after another or on other machines: each part's
# summary (build/bench/uimutation/summary-K-of-N.txt) counts its own cases, and the parts' counts
# and seconds add up to the whole run's ("reached" is given as a count too, to be added).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
build="${RW_BUILD_DIR:-$root/build}"
rw_bench_session uimutation-bench
# A crash ends the worker at once: no debugger is started for it.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d"
bench="$build/bench/uimutation-bench.exe"
out="$build/bench/uimutation"
mkdir -p "$out"
# The skin door writes each case's class data beside a copy of the generated skins' pictures.
export RW_MUTATION_SKINS="$out/skins"
if [ "$build/skins/skins.stamp" -nt "$RW_MUTATION_SKINS/skins.stamp" ]; then
    rm -rf "$RW_MUTATION_SKINS"
    cp -r "$build/skins" "$RW_MUTATION_SKINS"
fi
case_seconds="${RW_MUTATION_CASE_SECONDS:-10}"
# Growth cases may take three case limits, and a skin case one more for each 2,000 documents of its
# workspace (three at 5,000, five right to left, ten at the 10,000 a case may ask for right to
# left): a worker silent for longer than the most and a margin is ended from here, in case its own
# watchdog could not. Both stretch the limits by the machine's load average over its processors,
# as the worker's watchdog does.
backstop=$((case_seconds * 30 + 60))
processors="$(nproc)"
load_stretch()
{
    local load
    load="$(cut -d' ' -f1 /proc/loadavg)"
    load=$((${load%.*} / processors))
    echo $((load > 1 ? load : 1))
}
growth_slow=2
growth_floor_ms=50

if [ "${1:-}" = --replay ]; then
    shift
    files=("$@")
    [ ${#files[@]} -gt 0 ] || files=("$out"/*.in)
    for file in "${files[@]}"; do
        [ -f "$file" ] || continue
        door="$(basename "$file")"
        door="${door%%-*}"
        result="$("$bench" --file "$door" "$file" 2>/dev/null | tr -d '\r')" || true
        echo "$door $(basename "$file"): ${result:-ended without a word}"
    done
    exit 0
fi

# The part of each door's cases this run takes: all, or the K-th of N (RW_MUTATION_SHARD=K/N).
shard="${RW_MUTATION_SHARD:-1/1}"
shard_k="${shard%/*}" shard_n="${shard#*/}"
if ! [[ "$shard_k" =~ ^[0-9]+$ && "$shard_n" =~ ^[0-9]+$ ]] || [ "$shard_n" -lt 1 ] || [ "$shard_k" -lt 1 ] ||
    [ "$shard_k" -gt "$shard_n" ]; then
    echo "uimutation: RW_MUTATION_SHARD must be K/N with 1 <= K <= N, not $shard" >&2
    exit 2
fi

# run_worker DOOR FIRST END PART: runs the door's cases from FIRST, before END, until the worker
# ends, its output in PART.
run_worker()
{
    setsid "$bench" --run "$1" "$2" "$(($3 - $2))" >"$4" 2>/dev/null &
    local pid=$! size=-1 silent=0 now stretch=1 load
    while kill -0 "$pid" 2>/dev/null; do
        sleep 1
        now="$(stat -c %s "$4")"
        if [ "$now" = "$size" ]; then
            silent=$((silent + 1))
        else
            silent=0 size="$now" stretch=1
        fi
        load="$(load_stretch)"
        stretch=$((load > stretch ? load : stretch))
        if [ "$silent" -ge $((backstop * stretch)) ]; then
            kill -KILL -- "-$pid" 2>/dev/null || true
            echo "backstop" >>"$4"
        fi
    done
    wait "$pid" 2>/dev/null || true
}

doors=("$@")
[ ${#doors[@]} -gt 0 ] || doors=(bars docking ribbon richtext markup skin)
summary="$out/summary.txt"
[ "$shard_n" = 1 ] || summary="$out/summary-$shard_k-of-$shard_n.txt"
[ "$shard_n" = 1 ] || echo "part $shard_k of $shard_n of each door's cases" | tee "$summary.head"
printf '%-9s %7s %8s %6s %6s %6s %7s %8s %8s %8s\n' door cases crashes hangs slow leaks faults reached "(n)" seconds |
    tee "$summary"
for door in "${doors[@]}"; do
    total="$("$bench" --count "$door" | tr -d '\r')"
    first=$(((shard_k - 1) * total / shard_n))
    end=$((shard_k * total / shard_n))
    log="$out/$door.log"
    [ "$shard_n" = 1 ] || log="$out/$door-$shard_k-of-$shard_n.log"
    : >"$log"
    [ "$shard_n" != 1 ] || rm -f "$out/$door"-*.in
    started=$SECONDS
    next=$first
    while [ "$next" -lt "$end" ]; do
        part="$out/$door.part"
        [ "$shard_n" = 1 ] || part="$out/$door-$shard_k-of-$shard_n.part"
        run_worker "$door" "$next" "$end" "$part"
        tr -d '\r' <"$part" | grep -v '^backstop' >>"$log" || true
        grep -q '^done' "$part" && break
        # The worker ended inside a case: the case it began last without ending it.
        last="$(tr -d '\r' <"$part" | awk '$1 == "begin" { open = $2 } $1 == "end" { open = "" } END { print open }')"
        if [ -z "$last" ]; then
            echo "uimutation: the $door worker ended outside any case, from case $next" >&2
            break
        fi
        if grep -q '^backstop' "$part"; then
            echo "hang $last silent for ${backstop}s" >>"$log"
        elif ! grep -q "^\(crash\|hang\) $last\b" "$part"; then
            echo "crash $last ended-without-a-word" >>"$log"
        fi
        "$bench" --case "$door" "$last" "$out/$door-$last.in" >/dev/null 2>&1 || true
        next=$((last + 1))
    done
    for failing in $(awk -v slow="$growth_slow" -v floor="$growth_floor_ms" '
        $1 == "end" && ($0 ~ / fault: / || ($5 == "growth" && $6 + 0 > slow && $3 + 0 > floor)) { print $2 }' "$log"); do
        "$bench" --case "$door" "$failing" "$out/$door-$failing.in" >/dev/null 2>&1 || true
    done
    awk -v door="$door" -v slow="$growth_slow" -v floor="$growth_floor_ms" -v secs="$((SECONDS - started))" '
        $1 == "end" { ran++; if ($4 == "reached") reached++; if ($0 ~ / fault: /) faults++
                      if ($0 ~ / fault: .*leak: /) leaks++
                      if ($5 == "growth" && $6 + 0 > slow && $3 + 0 > floor) slowed++ }
        $1 == "crash" { crashes++ } $1 == "hang" { hangs++ }
        END { all = ran + crashes + hangs
              printf "%-9s %7d %8d %6d %6d %6d %7d %7.0f%% %8d %8d\n", door, all, crashes, hangs, slowed, leaks, faults,
                     ran ? 100 * reached / ran : 0, reached, secs }
    ' "$log" | tee -a "$summary"
    grep -E '^(crash|hang)|fault:' "$log" | head -20 | sed "s/^/  $door: /" || true
    awk -v door="$door" '$1 == "end" && $5 == "growth" { print "  " door ": growth case " $2 ": " $8 " ms -> " $3 " ms at 8x the input, growth " $6 }' "$log"
done
echo "inputs of failing cases: $out/DOOR-CASE.in (bash bench/uimutation.sh --replay [FILE...])"
