#!/usr/bin/env bash
# What a fresh clone costs: the time to the program's window, and CI's run (build CPU and wall,
# suite wall, the ten slowest tests, the build folder's size), so that a change can be held
# against the figures before it.
#
#   bench/ci-time.sh [--cores N] [--window-only | --ci-only]
#
# --cores N holds every process of the run to the first N cores (taskset), standing in for a
# machine of N cores. The clone is made from the committed HEAD into a temporary folder, which
# is removed at the end. Needs an X server for the window figure only: one is started if
# DISPLAY is unset.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
cores=""
what=both
while [ $# -gt 0 ]; do
    case "$1" in
        --cores) cores="$2"; shift 2 ;;
        --window-only) what=window; shift ;;
        --ci-only) what=ci; shift ;;
        *) echo "usage: bench/ci-time.sh [--cores N] [--window-only | --ci-only]" >&2; exit 2 ;;
    esac
done
pin=()
if [ -n "$cores" ]; then
    pin=(taskset -c "0-$((cores - 1))")
fi
jobs="${cores:-$(nproc)}"

work="$(mktemp -d)"
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
clone()
{
    rm -rf "$work/rw"
    git clone -q "$src" "$work/rw"
}

TIMEFORMAT='%R %U %S'
report=()

if [ "$what" != ci ]; then
    # The new user's road: setup, the program folder's build, a prefix, and the main window.
    clone
    . "$src/tools/wineprefix.sh"
    rw_start_x
    start=$(date +%s.%N)
    (cd "$work/rw" && RW_JOBS="$jobs" "${pin[@]}" bash tools/setup.sh >/dev/null &&
        RW_JOBS="$jobs" "${pin[@]}" bash tools/run.sh >"$work/run.log" 2>&1) &
    runner=$!
    shown=""
    while kill -0 "$runner" 2>/dev/null; do
        if xwininfo -name Reelwright 2>/dev/null | grep -q IsViewable; then
            shown=$(date +%s.%N)
            break
        fi
        sleep 0.2
    done
    if [ -n "$shown" ]; then
        report+=("$(printf 'window after a fresh clone: %.1f s (setup, build of rw_program, prefix, start)' \
            "$(awk -v a="$start" -v b="$shown" 'BEGIN { print b - a }')")")
    else
        report+=("window after a fresh clone: not shown (see the run's output below)")
        tail -20 "$work/run.log" >&2 || true
    fi
    WINEPREFIX="$work/rw/build/runprefix" wineserver -k >/dev/null 2>&1 || true
    kill "$runner" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    rw_stop_x
fi

if [ "$what" != window ]; then
    clone
    cd "$work/rw"
    "${pin[@]}" bash tools/setup.sh >/dev/null
    read -r bwall buser bsys < <({ time RW_JOBS="$jobs" "${pin[@]}" bash tools/build.sh >"$work/build.log" 2>&1 ||
        touch "$work/build.failed"; } 2>&1)
    if [ -e "$work/build.failed" ]; then
        cat "$work/build.log" >&2
        echo "ci-time: the build failed (its output is above)" >&2
        exit 1
    fi
    swall_start=$(date +%s.%N)
    set +e
    CI=true RW_JOBS="$jobs" "${pin[@]}" bash tools/test.sh >"$work/test.log" 2>&1
    rc=$?
    set -e
    swall=$(awk -v a="$swall_start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
    report+=("$(printf 'build: %.0f s wall, %.1f CPU-minutes (%.0f s user, %.0f s system)' "$bwall" \
        "$(awk -v u="$buser" -v s="$bsys" 'BEGIN { print (u + s) / 60 }')" "$buser" "$bsys")")
    report+=("$(printf 'suite: %.0f s wall (%s)' "$swall" "$(grep -E 'tests passed|tests failed' "$work/test.log" | tail -1)")")
    report+=("$(printf 'build + suite: %.1f minutes' "$(awk -v b="$bwall" -v s="$swall" 'BEGIN { print (b + s) / 60 }')")")
    report+=("build folder: $(du -sh build | cut -f1)")
    # ctest's log of a fresh clone's run, the run tests/ctest-costs.txt stands for: write that file
    # from it with tools/ctest-costs.sh LOG.
    costLog="$(mktemp "${TMPDIR:-/tmp}/ci-time-ctest.XXXXXX")"
    cp build/Testing/Temporary/LastTest.log "$costLog" 2>/dev/null || true
    report+=("ctest's log: $costLog")
    report+=("ten slowest tests:")
    while read -r line; do
        report+=("  $line")
    done < <(grep -E '^ *[0-9]+/[0-9]+ Test +#' "$work/test.log" |
        sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' | sort -rn | head -10)
    if [ "$rc" -ne 0 ]; then
        # The clone and its log go with the run: the suite's whole output (each failed test's own
        # output with it) is kept outside them, or a failure that only a fresh clone shows would
        # leave nothing to read.
        kept="$(mktemp "${TMPDIR:-/tmp}/ci-time-suite.XXXXXX")"
        cp "$work/test.log" "$kept"
        report+=("the suite FAILED (exit $rc; its whole output is kept in $kept):")
        while read -r line; do
            report+=("  $line")
        done < <(sed -n '/The following tests FAILED/,$p' "$work/test.log")
    fi
fi

printf '%s\n' "${report[@]}"
