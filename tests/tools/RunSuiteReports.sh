#!/usr/bin/env bash
# The suite runner says why a suite failed: its exit status or signal, the fault a crashed program
# named, and whether the program ended before the test framework reported, also when the program
# wrote nothing at all or was terminated with status 0, and that a filter left no test to run. It ends when the program ends, whatever the
# program left running, and ends a program that reported and does not end (under a display wrapper,
# the program itself, not the closing of its display).
#   RunSuiteReports.sh RUN-SUITE
set -uo pipefail
runner="$1"
fails=0
# expect NAME EXPECTED-STATUS COMMAND: the runner keeps the status and its last lines match each
# of the patterns that follow on standard input, one a line.
expect()
{
    local name="$1" want="$2"
    shift 2
    local out rc pattern
    out="$(bash "$runner" "$@" 2>&1)"
    rc=$?
    if [ "$rc" -ne "$want" ]; then
        echo "FAIL $name: status $rc, expected $want"
        fails=$((fails + 1))
    fi
    while IFS= read -r pattern; do
        if ! grep -qE -- "$pattern" <<<"$out"; then
            echo "FAIL $name: no line matching '$pattern' in:"
            echo "$out"
            fails=$((fails + 1))
        fi
    done
}

expect "silent fault at start" 5 bash -c 'exit 5' <<'EOF2'
^run-suite: .*ended with exit status 5 \(as an access violation
^run-suite: the program wrote nothing
EOF2
expect "killed part-way" 137 bash -c 'echo "[==========] Running 3 tests"; kill -KILL $$' <<'EOF2'
^\[==========\] Running 3 tests$
^run-suite: ended by signal 9 \(KILL\)
^run-suite: the test framework did not report its results
EOF2
expect "failed tests" 1 bash -c 'echo "[==========] 3 tests from 1 test suite ran. (5 ms total)"; exit 1' <<'EOF2'
^run-suite: ended with exit status 1 after .* s: the test framework reported failed tests$
EOF2
if bash "$runner" bash -c 'echo "[==========] 3 tests from 1 test suite ran. (5 ms total)"; exit 1' 2>&1 |
    grep -qE 'did not report|failed to start'; then
    echo "FAIL failed tests: the runner claims the program did not report or failed to start"
    fails=$((fails + 1))
fi
expect "crashed" 5 bash -c 'echo "[ RUN      ] A.B"; echo "crash: access violation (exception c0000005) at 0000000000401000 on thread 0104" >&2; exit 5' <<'EOF2'
^run-suite: the program crashed: access violation \(exception c0000005\) at 0000000000401000 on thread 0104$
^run-suite: the test framework did not report its results
EOF2
# A suite whose program was not built (its recipe built another program) says so, not that it ended
# part-way; the same program wrapped for a display of its own too.
for wrap in "" --own-display; do
    out="$(bash "$runner" $wrap /nonexistent-build/tests/NotBuiltTest.exe --rw_suite=NotBuiltTest 2>&1)"
    rc=$?
    if [ "$rc" -ne 127 ] || ! grep -qE '^run-suite: the program was not built: /nonexistent-build/tests/NotBuiltTest\.exe$' <<<"$out" ||
        grep -q 'part-way' <<<"$out"; then
        echo "FAIL not built${wrap:+ ($wrap)}: status $rc, printed '$out'"
        fails=$((fails + 1))
    fi
done
# A process that the program started and left running (Wine starts the desktop's own process from
# the first program that needs it) holds what the program's output went to: the runner still ends
# with the program.
report='[ RUN      ] A.B\n[==========] 1 test from 1 test suite ran. (0 ms total)\n'
start=$(date +%s)
out="$(bash "$runner" bash -c "sleep 60 & printf '$report'" 2>&1)"
rc=$?
if [ "$rc" -ne 0 ] || [ $(($(date +%s) - start)) -ge 30 ]; then
    echo "FAIL left running: status $rc after $(($(date +%s) - start)) s, printed '$out'"
    fails=$((fails + 1))
fi
# A program that has reported and does not end is ended, and fails.
RW_EXIT_GRACE=2 expect "reported, then hangs" 71 bash -c "printf '$report'; sleep 60" <<'EOF2'
^\[==========\] 1 test from 1 test suite ran\.
^run-suite: the test framework reported, but the program had not ended 2 s later: ended it after
EOF2
# Under a display wrapper, the grace ends with the program: the wrapper's word that the program
# ended leaves the closing of its display, desktop and prefix unbounded, as long as a loaded machine
# takes for it; a wrapper whose program does not end is still ended.
RW_EXIT_GRACE=1 expect "the wrapper closes its display" 0 bash -c "printf '${report}suite-display: the program ended with status 0\\n'; sleep 4" <<'EOF2'
^suite-display: the program ended with status 0$
EOF2
RW_EXIT_GRACE=1 expect "the wrapper's program hangs" 71 bash -c "printf '$report'; sleep 60; echo 'suite-display: the program ended with status 0'" <<'EOF2'
^run-suite: the test framework reported, but the program had not ended 1 s later: ended it after
EOF2
# A program ended with status 0 in the middle of a test, as the end of the Wine session ends every
# process of the prefix, has not passed.
expect "terminated with status 0" 70 bash -c 'printf "[==========] Running 2 tests\n[ RUN      ] A.B\n"' <<'EOF2'
^run-suite: ended with exit status 0 after
^run-suite: the test framework did not report its results
EOF2
expect "no output, status 0" 70 bash -c 'exit 0' <<'EOF2'
^run-suite: the program wrote nothing
EOF2
# A filter that names no test (a part of a split suite whose tests were renamed) ran nothing: that
# is no pass.
expect "no test ran" 72 bash -c 'printf "[==========] Running 0 tests from 0 test suites.\n[==========] 0 tests from 0 test suites ran. (0 ms total)\n[  PASSED  ] 0 tests.\n"' <<'EOF2'
^run-suite: the test framework ran no test: its filter names none of the program's tests$
EOF2
# A suite name that none of the program's tests carries (a suite renamed or moved to another
# program) runs nothing either: the runner says so, not that the program failed to start.
expect "no test of the suite" 72 bash -c 'echo "no tests of the suite NoSuchSuite in this program" >&2; exit 1' <<'EOF2'
^run-suite: the program holds no test of the suite it was given: no tests of the suite NoSuchSuite in this program$
EOF2
if bash "$runner" bash -c 'echo "no tests of the suite NoSuchSuite in this program" >&2; exit 1' 2>&1 |
    grep -qE 'failed to start|part-way'; then
    echo "FAIL no test of the suite: the runner claims the program failed to start or ended part-way"
    fails=$((fails + 1))
fi
# A suite that passes prints only what the program wrote; empty arguments are left out.
out="$(bash "$runner" bash -c "printf 'args:%s\\n' \$#; printf '$report'" "" 2>&1)"
if [ "$out" != "$(printf "args:0\n$report")" ]; then
    echo "FAIL passing suite: printed '$out'"
    fails=$((fails + 1))
fi
echo "$((fails == 0 ? 1 : 0)) passed, $fails failed"
[ "$fails" -eq 0 ]
