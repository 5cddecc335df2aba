#!/usr/bin/env bash
# The user-interface library on large input: for wrapped text layout, rich-text tip measuring,
# multi-row tab layout, keyed markup resources, adding tabs, trigger cycles, ribbon groups and
# buttons, the tab workspace on existing MDI children and 1 MB tips, the time at a small and a large
# input and the ratios of inputs and times. Usage: bench/uilimits.sh [ITEM [WORD [SMALL LARGE]]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
build="${RW_BUILD_DIR:-$root/build}"
rw_bench_session uilimits-bench
"$build/bench/uilimits-bench.exe" "$@"
