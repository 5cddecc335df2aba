#!/usr/bin/env bash
# The suite runner says why a suite failed: its exit status or signal, and whether the program
# ended before the test framework reported, also when the program wrote nothing at all or was
# terminated with status 0.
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
^run-suite: ended with exit status 1 \(the test framework reports failed tests
EOF2
if bash "$runner" bash -c 'echo "[==========] 3 tests from 1 test suite ran. (5 ms total)"; exit 1' 2>&1 |
    grep -q 'did not report'; then
    echo "FAIL failed tests: the runner claims the framework did not report"
    fails=$((fails + 1))
fi
# A program ended with status 0 in the middle of a test, as the end of the Wine session ends every
# process of the prefix, has not passed.
expect "terminated with status 0" 70 bash -c 'printf "[==========] Running 2 tests\n[ RUN      ] A.B\n"' <<'EOF2'
^run-suite: ended with exit status 0 after
^run-suite: the test framework did not report its results
EOF2
expect "no output, status 0" 70 bash -c 'exit 0' <<'EOF2'
^run-suite: the program wrote nothing
EOF2
# A suite that passes prints only what the program wrote; empty arguments are left out.
report='[ RUN      ] A.B\n[==========] 1 test from 1 test suite ran. (0 ms total)\n'
out="$(bash "$runner" bash -c "printf 'args:%s\\n' \$#; printf '$report'" "" 2>&1)"
if [ "$out" != "$(printf "args:0\n$report")" ]; then
    echo "FAIL passing suite: printed '$out'"
    fails=$((fails + 1))
fi
echo "$((fails == 0 ? 1 : 0)) passed, $fails failed"
[ "$fails" -eq 0 ]
