#!/usr/bin/env bash
# Builds everything and runs the whole test suite with ctest under Xvfb in a fresh Wine prefix.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"
build="${RW_BUILD_DIR:-$root/build}"
# Wine's error lines only: a suite that Wine itself ends (a process that fails to start, a lost
# display) then says why in its output. A passing suite prints none.
export WINEDEBUG="${WINEDEBUG:--all,err+all}"
maker=""
trap '[ -z "$maker" ] || kill "$maker" 2>/dev/null; rw_release_desktop; wineserver -k >/dev/null 2>&1 || true; rw_stop_x' EXIT
rw_start_x
# Set before the build, so that the exit's wineserver -k ends this prefix's server. No menu builder:
# every prefix of a suite's own started it, to write menu entries for a desktop that no person
# sees (0.4 CPU-seconds each time). No HID and USB bus drivers and no plug-and-play service: each
# prefix's start loaded them into a device host process of their own, to enumerate game controllers
# and USB devices that no suite uses, and the service only passes on those devices' arrivals (about
# a CPU-second at each prefix's start). Wine says once at the start that it could not load the two.
export WINEPREFIX="$build/wineprefix" \
    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winebus.sys,wineusb.sys=d;plugplay.exe=d"
if [ "${RW_KEEP_PREFIX:-0}" = 1 ] && [ -d "$build/wineprefix/drive_c" ]; then
    keep=1
else
    # A new prefix is made while the build runs: Wine's first start mostly waits, for half a
    # minute, and the build needs no prefix.
    keep=0
    mkdir -p "$build"
    rw_make_prefix "$build/wineprefix" &
    maker=$!
fi
# RW_NO_BUILD=1 runs what is built already (after `tools/build.sh --target SUITE ...`).
[ "${RW_NO_BUILD:-0}" = 1 ] || "$root/tools/build.sh"
if [ -n "$maker" ]; then
    wait "$maker" || { echo "test.sh: the test prefix could not be made" >&2; exit 1; }
    maker=""
fi
[ "$keep" = 0 ] || rw_subtitle_font "$WINEPREFIX"
rw_test_settings "$build/own-desktops.txt"
# The prefix as the settings left it, with no server running: the suites of a prefix of their own
# (tests/support/own-display.sh) each copy it. Copies that a suite ended from outside left go now.
export RW_SEED_PREFIX="$build/wineprefix-seed"
rm -rf "$RW_SEED_PREFIX".*
rw_clone_prefix "$WINEPREFIX" "$RW_SEED_PREFIX"
# The prefix's wine server and system processes (services, devices, RPC) start here, with no test's
# output attached: a test that started them would lend them its output pipes, and ctest would wait
# for that test until the last process of the prefix had ended.
wineserver -p </dev/null >/dev/null 2>&1 || true # already running: kept as it is
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
# The default desktop's process, ready before the first suite and kept for the whole run.
rw_hold_desktop "$build/tests/DesktopHold.exe" </dev/null || echo "test.sh: the default desktop is not ready" >&2
cd "$build"
# ctest starts the longest tests first by the times it kept of earlier runs. A build folder's first
# run (a fresh clone's, CI's) has none: it takes those of tests/ctest-costs.txt. They count as no
# earlier run: the first run's own times replace them.
costs="$build/Testing/Temporary/CTestCostData.txt"
if [ ! -s "$costs" ] && [ -f "$root/tests/ctest-costs.txt" ]; then
    mkdir -p "${costs%/*}"
    awk '/^#/ || NF != 3 { next } { print $1, 0, $3 }' "$root/tests/ctest-costs.txt" >"$costs"
fi
# A selection (-R, -L) that names no test is a mistake, not a pass.
rw_beside_hold ctest --output-on-failure --no-tests=error -j"${RW_JOBS:-$(nproc)}" --timeout 900 "$@"
