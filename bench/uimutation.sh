#!/usr/bin/env bash
# The mutation harness of the user-interface library's doors for outside data: bar contents, the
# docking layout, the ribbon's state, rich text and markup. Each door's cases run in a worker
# process; a case that crashes or hangs (longer than 10 s) ends its worker, is reported, and the
# next worker goes on after it. Prints per door the cases, crashes, hangs, slow cases (over 1 s)
# and faults (a door that accepted an input and then held something it must not), and writes the
# input of every failing case to build/bench/uimutation/DOOR-CASE.in.
# Usage: bench/uimutation.sh [DOOR...]   (bars docking ribbon richtext markup; all by default)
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
slow_ms=1000
doors=("$@")
[ ${#doors[@]} -gt 0 ] || doors=(bars docking ribbon richtext markup)

printf '%-9s %7s %8s %6s %6s %7s %8s\n' door cases crashes hangs slow faults seconds
for door in "${doors[@]}"; do
    total="$("$bench" --count "$door" | tr -d '\r')"
    log="$out/$door.log"
    : >"$log"
    started=$SECONDS
    next=0
    while [ "$next" -lt "$total" ]; do
        part="$out/$door.part"
        timeout 600 "$bench" --run "$door" "$next" >"$part" 2>/dev/null || true
        tr -d '\r' <"$part" >>"$log"
        grep -q '^done' "$part" && break
        # The worker ended inside a case: the case it began last without ending it.
        last="$(tr -d '\r' <"$part" | awk '$1 == "begin" { open = $2 } $1 == "end" { open = "" } END { print open }')"
        if [ -z "$last" ]; then
            echo "uimutation: the $door worker ended outside any case, from case $next" >&2
            break
        fi
        if ! grep -q "^\(crash\|hang\) $last\b" "$part"; then
            echo "crash $last ended-without-a-word" >>"$log"
        fi
        "$bench" --case "$door" "$last" "$out/$door-$last.in" >/dev/null 2>&1 || true
        next=$((last + 1))
    done
    for faulty in $(awk '$1 == "end" && $4 == "fault:" { print $2 }' "$log"); do
        "$bench" --case "$door" "$faulty" "$out/$door-$faulty.in" >/dev/null 2>&1 || true
    done
    awk -v door="$door" -v total="$total" -v slow="$slow_ms" -v secs="$((SECONDS - started))" '
        $1 == "end" { ran++; if ($3 + 0 > slow) slowed++; if ($4 == "fault:") faults++ }
        $1 == "crash" { crashes++ } $1 == "hang" { hangs++ }
        END { printf "%-9s %7d %8d %6d %6d %7d %8d\n", door, ran + crashes + hangs, crashes, hangs, slowed, faults, secs }
    ' "$log"
    grep -E '^(crash|hang)|fault:' "$log" | head -20 | sed "s/^/  $door: /" || true
    awk -v slow="$slow_ms" -v door="$door" '$1 == "end" && $3 + 0 > slow { print "  " door ": slow " $2 " " $3 " ms" }' "$log" | head -10
done
