#!/usr/bin/env bash
# Configures and builds into build/ (the program folder is build/program): everything, or the
# targets given (for example `--target rw_program`, what the program folder needs), or the programs
# that run the suites given.
#   build.sh [--quiet] [--target TARGET... | --suite NAME...]
# --quiet prints nothing when the build succeeds and the build's whole output when it fails (the
# benchmark scripts build so).
set -euo pipefail
if [ "${1:-}" = --quiet ]; then
    shift
    log="$(mktemp "${TMPDIR:-/tmp}/rw-build.XXXXXX")"
    if ! bash "$0" "$@" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "build: failed (the build's output is above)" >&2
        exit 1
    fi
    rm -f "$log"
    exit 0
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RW_BUILD_DIR:-$root/build}"
# A build folder made by another generator is configured afresh (its objects are kept).
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
# Configured every time (it is quick), so that folders added since the last build are picked up.
echo "build: configuring $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/winelib-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# --suite NAME...: the programs that run those suites (ctest's command for each names its program),
# each with what its suites read at run time.
if [ "${1:-}" = --suite ]; then
    shift
    targets=()
    for suite in "$@"; do
        program=$(cd "$build" && ctest -N -V -R "^$suite\$" | sed -n 's/.*Test command: //p' |
            grep -oE '"[^"]*\.exe"' | tail -n 1 | tr -d '"')
        if [ -z "$program" ]; then
            echo "build: no test program runs a suite named $suite (a script test: build its tools with --target)" >&2
            exit 1
        fi
        name="${program##*/}"
        targets+=("${name%.exe}")
    done
    set -- --target "${targets[@]}"
fi
echo "build: building ${*:-everything} with ${RW_JOBS:-$(nproc)} jobs"
# Each step's line shows how far the build is and how long it has run ("[412/1630 | 254.1 s]"): a
# first build takes many minutes on a loaded machine, and a newcomer sees that it moves on.
export NINJA_STATUS="${NINJA_STATUS:-[%f/%t | %e s] }"
cmake --build "$build" -j"${RW_JOBS:-$(nproc)}" "$@"
