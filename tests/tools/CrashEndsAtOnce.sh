#!/usr/bin/env bash
# A test program that faults where nothing handles it ends at once with the fault's status, in the
# suite's prefix and on its display, and the suite runner says that it crashed and with which
# fault: on a worker thread and on the main thread. Wine's automatic debugger would keep the
# program waiting behind its crash dialog until the run's time-out.
#   CrashEndsAtOnce.sh RUN-SUITE PROBE
set -uo pipefail
runner="$1"
probe="$2"
# Only a hang outlasts this: a start alone took 33 to 40 s at load 100. Below the run's time-out, so
# that a program that never ends fails here by name.
hang=600
fails=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# run TEST: runs the probe's test through the runner and waits for its end, which no clock bounds
# but the hang limit; sets rc (124 after the hang limit, 125 once a debugger holds it) and out.
# A fault that ends the program at once can no longer do so once Wine's automatic debugger has
# started in the prefix (winedbg, whose dialog waits for a person): that fails at once.
run()
{
    local pid began=$SECONDS debugger=""
    setsid bash "$runner" "$probe" --gtest_also_run_disabled_tests --gtest_filter="CrashProbe.DISABLED_$1" \
        >"$work/out" 2>&1 &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        # One grep for all processes of the machine, once a second.
        debugger="$(grep -lzx "WINEPREFIX=${WINEPREFIX:-$HOME/.wine}" /proc/[0-9]*/environ 2>/dev/null |
            while read -r environ; do
                tr '\0' ' ' <"${environ%/environ}/cmdline" 2>/dev/null | grep -qi winedbg && echo "${environ%/environ}"
            done)"
        if [ -n "$debugger" ] || [ $((SECONDS - began)) -ge "$hang" ]; then
            kill -- "-$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            rc=124
            [ -n "$debugger" ] && rc=125
            out="$(cat "$work/out")"
            return
        fi
        sleep 1
    done
    wait "$pid"
    rc=$?
    out="$(cat "$work/out")"
}
# A fault on the main thread ends through Wine's stack overflow, with status 1 (run-suite.sh). A
# fault inside the C library's allocator, or its abort, ends the process as an abort does (134) even
# under the engine's fault guard, which takes other faults as its work's own.
for t in WorkerThreadFaults:5:'access violation \(exception c0000005\) at .* on thread ' \
    MainThreadFaults:1:'stack overflow while Wine dispatched a fault' \
    GuardedWorkFaultsInsideTheAllocator:134:"fault inside the C library's memory allocator \(exception c0000005\)" \
    GuardedWorkAborts:134:'abort in the C library .* \(exception 80000101\)'; do
    IFS=: read -r t want crash <<<"$t"
    # A Wine start that dies before the program's own code runs ends with status 1 too, with Wine's
    # line for the runner's (a process start must hold at any load): only a run in which the probe's
    # test began, or one that hangs, says how the fault ends, and a start that died is made again.
    answered=0
    for attempt in 1 2 3; do
        start=$(date +%s)
        run "$t"
        took=$(($(date +%s) - start))
        if [ "$rc" -eq 124 ] || [ "$rc" -eq 125 ] || grep -qF "[ RUN      ] CrashProbe.DISABLED_$t" <<<"$out"; then
            answered=1
            break
        fi
        echo "note $t: start $attempt of 3 ended with status $rc before the test began:"
        echo "$out"
    done
    if [ "$answered" = 0 ]; then
        echo "FAIL $t: the program's test did not begin in three starts"
        fails=$((fails + 1))
        continue
    fi
    if [ "$rc" -eq 125 ]; then
        echo "FAIL $t: Wine's debugger started for the fault, and the program waits behind its dialog:"
        echo "$out"
        fails=$((fails + 1))
        continue
    fi
    if [ "$rc" -eq 124 ]; then
        echo "FAIL $t: the program had not ended after $hang s:"
        echo "$out"
        fails=$((fails + 1))
        continue
    fi
    if [ "$rc" -ne "$want" ] || ! grep -qE "^run-suite: the program crashed: $crash" <<<"$out"; then
        echo "FAIL $t: status $rc, expected $want and the runner's word of the crash, in:"
        echo "$out"
        fails=$((fails + 1))
        continue
    fi
    echo "ok $t: ended in $took s with status $rc"
done
echo "$((4 - fails)) passed, $fails failed"
[ "$fails" -eq 0 ]
