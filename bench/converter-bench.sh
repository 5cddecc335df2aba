# Sourced by the benches that run the console driver on generated sources (info.sh, framesize.sh),
# after tools/wineprefix.sh and rw_fixed_layout.
#
# converter_bench_setup NAME: builds the driver and the source generator, starts the bench
# prefix's wine server (ended when the bench exits) and makes the empty work folder
# build/bench/work-NAME. Sets build, work and engine_run.
# bench_source FILE SECONDS WIDTH HEIGHT [live | RATE]: makes build/bench/sources/FILE once and prints its path.
converter_bench_setup()
{
    build="${RW_BUILD_DIR:-$root/build}"
    RW_JOBS="${RW_JOBS:-3}" "$root/tools/build.sh" --quiet --target rw_bench_converter
    rw_reuse_prefix "$build/benchprefix"
    wineserver -p >/dev/null 2>&1 </dev/null
    trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
    work="$build/bench/work-$1"
    rm -rf "$work"
    mkdir -p "$work" "$build/bench/sources"
    engine_run="$build/program/engine-run.exe"
}

bench_source()
{
    local file="$build/bench/sources/$1"
    shift
    [ -f "$file" ] || "$build/bench/benchsource" "$file" "$@" >&2
    echo "$file"
}
