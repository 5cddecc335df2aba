#!/usr/bin/env bash
# A test program that faults where nothing handles it ends at once with the fault's status, in the
# suite's prefix and on its display, and the suite runner says that it crashed and with which
# fault: on a worker thread and on the main thread. Wine's automatic debugger would keep the
# program waiting behind its crash dialog until the run's time-out.
#   CrashEndsAtOnce.sh RUN-SUITE PROBE
set -uo pipefail
runner="$1"
probe="$2"
# Far beyond what ending a program takes even on a busy machine, far below the run's time-out.
limit=90
fails=0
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
        out="$(timeout -k 5 "$limit" bash "$runner" "$probe" --gtest_also_run_disabled_tests \
            --gtest_filter="CrashProbe.DISABLED_$t" 2>&1)"
        rc=$?
        took=$(($(date +%s) - start))
        if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ] || grep -qF "[ RUN      ] CrashProbe.DISABLED_$t" <<<"$out"; then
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
    if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
        echo "FAIL $t: the program had not ended after $limit s:"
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
