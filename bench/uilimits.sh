#!/usr/bin/env bash
# The user-interface library on large input: for wrapped text layout, rich-text tip measuring,
# multi-row tab layout, keyed markup resources, adding tabs, trigger cycles, ribbon groups and
# buttons, the tab workspace on existing MDI children and 1 MB tips, the time at a small and a large
# input and the ratios of inputs and times; then the tab workspace attached and its frame resized
# with and without a skin. Usage: bench/uilimits.sh [ITEM [WORD [SMALL LARGE]]]
# or bench/uilimits.sh workspace [--heavy] [WORD [SMALL LARGE]] for the workspace's figures alone
# (--heavy: the rows of both directions at 2,000 and 5,000 children instead of 1,000 and 2,000).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
build="${RW_BUILD_DIR:-$root/build}"
rw_bench_session uilimits-bench

# The tab workspace on many MDI children (or SMALL and LARGE), attached, created in it, with its
# frame and client resized and children closed, with and without the blue skin, in both directions,
# beside the same frame without it (uilimits-workspace-bench); run after the paths of uilimits-bench
# when no ITEM is given.
workspace_figures()
{
    RW_JOBS="${RW_JOBS:-3}" "$root/tools/build.sh" --quiet --target uilimits-workspace-bench
    "$build/bench/uilimits-workspace-bench.exe" "$@"
}
if [ "${1:-}" = workspace ]; then
    shift
    workspace_figures "$@"
    exit
fi

"$build/bench/uilimits-bench.exe" "$@"
[ $# -gt 0 ] || workspace_figures
