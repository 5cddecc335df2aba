#!/usr/bin/env bash
# Runs one test suite for ctest: its program, with the arguments that pick the suite's tests out
# of a program shared by several suites.
#   run-suite.sh [--own-display] [--own-prefix] PROGRAM [ARGS...]
# --own-display runs it on an X display and in a Wine virtual desktop of its own (own-display.sh);
# --own-prefix on an X display and in a Wine prefix of its own (a copy of the test prefix, in its
# default desktop unless --own-display is given too).
# A suite that fails always says why: after whatever the program wrote, the last lines name its
# exit status (or the signal that ended it), the fault a crashed program reported, and say when the
# program ended before the test framework reported, as a program that faults while it starts does.
# A program that ended without that report fails even with status 0 (it fails with 70 then), and so
# does one whose filter left no test to run, or that holds no test of its suite (72). A program that
# is not there (status 127) was not built.
# The program writes into a file that the runner passes on, not into ctest's pipe: a process that
# it starts (Wine starts the desktop's process from whichever program first needs it) keeps its
# standard error, and a pipe would keep ctest waiting until that process ended. A program that has
# reported and has not ended RW_EXIT_GRACE seconds later (15) is ended and fails (with 71); under
# own-display.sh, the grace ends with the program itself, not with the closing of its display.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
display=0
prefix=0
# Empty arguments stand for settings the suite does not have.
while [ $# -gt 0 ]; do
    case "$1" in
    --own-display) display=1 ;;
    --own-prefix) prefix=1 ;;
    "") ;;
    *) break ;;
    esac
    shift
done
args=()
for a in "$@"; do
    [ -n "$a" ] && args+=("$a")
done
program="${args[0]:-}"
if [ "$prefix" = 1 ]; then
    own=(--own-prefix)
    [ "$display" = 1 ] || own+=(--default-desktop)
    args=(bash "$here/own-display.sh" "${own[@]}" "${args[@]}")
elif [ "$display" = 1 ]; then
    args=(bash "$here/own-display.sh" "${args[@]}")
fi

# What a Winelib program's exit status says: Wine ends a process that an exception ended with the
# low byte of the exception's code, and the shell reports a process that a signal ended as 128
# plus the signal's number.
rw_describe_status()
{
    local rc=$1
    if [ "$rc" -gt 128 ] && [ "$rc" -lt 160 ]; then
        printf 'ended by signal %s (%s)' "$((rc - 128))" "$(kill -l "$((rc - 128))" 2>/dev/null || echo '?')"
        return
    fi
    printf 'ended with exit status %s' "$rc"
    case "$rc" in
    1) printf ' (as a process that failed to start, 0xC0000001, ends a Wine process)' ;;
    3) printf ' (as a breakpoint or abort, 0x80000003, ends a Wine process)' ;;
    5) printf ' (as an access violation, 0xC0000005, ends a Wine process)' ;;
    29) printf ' (as an illegal instruction, 0xC000001D, ends a Wine process)' ;;
    53) printf ' (as a missing library, 0xC0000135, ends a Wine process)' ;;
    116) printf ' (as heap corruption, 0xC0000374, ends a Wine process)' ;;
    127) printf ' (the program or its loader was not found)' ;;
    253) printf ' (as a stack overflow, 0xC00000FD, ends a Wine process)' ;;
    esac
}

out="$(mktemp "${TMPDIR:-/tmp}/rw-suite.XXXXXX")"
trap 'rm -f "$out"' EXIT
grace="${RW_EXIT_GRACE:-15}"
start=$(date +%s.%N)
elapsed() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }'; }

# The framework's report ends with the line that says how many tests ran; a test started after it
# (a repeated run) or none at all means that the program ended part-way. seen_report is 1 when the
# last of those marks in the output read so far is the report, kept up to date from the lines the
# program added since the last look, read by the shell itself: a grep of the whole output once a
# second cost a suite's runner a sixth of a CPU-second for every second the suite ran (three
# processes and a subshell each time).
seen_report=0
seen_part=""
# rw_scan_marks TEXT: seen_report after the framework's marks in TEXT, in their order.
rw_scan_marks()
{
    local rest="$1" marks='\[ RUN      \]|\[==========\] .* ran\.'
    while [[ $rest =~ $marks ]]; do
        if [[ ${BASH_REMATCH[0]} == *ran. ]]; then seen_report=1; else seen_report=0; fi
        rest="${rest#*"${BASH_REMATCH[0]}"}"
    done
}
# The other lines the runner looks for once the program ended (below), noted as each whole line is
# read: the first crash line's text, a stack overflow of Wine's, an empty run's report and the
# program's word that it holds no test of the suite.
seen_crash=""
seen_overflow=0
seen_none=0
seen_nosuite=""
# The word of own-display.sh or window-manager-display.sh that the program itself has ended: what
# is left is the closing of the suite's display, desktop and prefix, which ends by itself (a loaded
# machine took more than the grace for it) and which the grace no longer bounds.
seen_ended=0
rw_scan_line()
{
    local line="$1"
    [[ $line != 'suite-display: the program ended'* ]] || seen_ended=1
    [ -n "$seen_crash" ] || [[ $line != 'crash: '* ]] || seen_crash="${line#crash: }"
    [[ $line != *'err:virtual:virtual_setup_exception stack overflow'* ]] || seen_overflow=1
    [[ $line != '[==========] 0 tests from '*' ran.'* ]] || seen_none=1
    [ -n "$seen_nosuite" ] || [[ $line != 'no tests of the suite '*' in this program' ]] || seen_nosuite=$line
}
rw_scan_output()
{
    local line
    while :; do
        line=""
        if ! IFS= read -r -u "$scan" line; then
            # A line still being written counts for the report as it stands, and is read again
            # whole with the rest that comes with the next look: its marks are the whole line's
            # first ones, and the last of the whole line's decides.
            seen_part+="$line"
            rw_scan_marks "$seen_part"
            return 0
        fi
        line="$seen_part$line"
        seen_part=""
        # Most lines hold none of them: a glob is far cheaper than the functions' tests.
        case $line in
        *'[ RUN      ]'* | *'[=========='*) rw_scan_marks "$line" ;;
        esac
        case $line in
        *crash:* | *err:virtual:* | *'no tests of the suite'* | *'[=========='* | 'suite-display: '*) rw_scan_line "$line" ;;
        esac
    done
}
# Whether the process is still running (not ended, nor a zombie waiting for us). Builtins only: the
# runner asks several times a second, beside every other suite's runner.
running()
{
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    stat="${stat##*) }"
    [ "${stat%% *}" != Z ]
}
# Ends a process and every process below it.
end_tree()
{
    local child
    for child in $(pgrep -P "$1" 2>/dev/null); do
        end_tree "$child"
    done
    kill -KILL "$1" 2>/dev/null || true
}
# A pause of a fifth of a second without starting a process: a read that no data ever reaches.
exec {pause}<> <(:)

# RW_CPU_DIR=DIR records in DIR, one file per suite run, the CPU-seconds of the suite: this runner's
# own, its program's and every process it waited for (bash's times), and those of the processes of
# the suite's own Wine prefix, which the copy's server adopts (own-display.sh reads them before it
# ends them).
if [ -n "${RW_CPU_DIR:-}" ]; then
    RW_CPU_RECORD="$(mktemp "$RW_CPU_DIR/suite.XXXXXX")"
    export RW_CPU_RECORD
fi
"${args[@]}" >"$out" 2>&1 </dev/null &
pid=$!
# The output goes on to ctest as it comes (a suite that times out still shows what it wrote).
tail -n +1 -s 0.2 -f --pid="$pid" "$out" &
tailer=$!
exec {scan}<"$out"
hung=""
reported_at=""
tick=0
while running "$pid"; do
    if [ -z "$reported_at" ]; then
        # Once a second is enough to start the grace's clock.
        if [ $((tick % 5)) -eq 0 ] && rw_scan_output && [ "$seen_report" = 1 ]; then
            reported_at=$EPOCHSECONDS
        fi
    elif [ "$seen_ended" = 0 ] && [ $((tick % 5)) -eq 0 ] && rw_scan_output && [ "$seen_ended" = 1 ]; then
        :
    elif [ "$seen_ended" = 0 ] && [ $((EPOCHSECONDS - reported_at)) -ge "$grace" ]; then
        hung=1
        end_tree "$pid"
        break
    fi
    tick=$((tick + 1))
    read -r -t 0.2 -u "$pause" || true
done
wait "$pid"
rc=$?
wait "$tailer" 2>/dev/null
if [ -n "${RW_CPU_DIR:-}" ]; then
    {
        printf 'command'; printf ' %q' "${args[@]}"; printf '\n'
        printf 'wall %s\n' "$(elapsed "$start")"
        # times in this shell: in a pipe it would count the subshell's.
        times >"$out.times"
        awk '{ for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s[NR, i] = t[1] * 60 + t[2] } }
            END { printf "runner %.2f %.2f\nwaited %.2f %.2f\n", s[1, 1], s[1, 2], s[2, 1], s[2, 2] }' "$out.times"
        rm -f "$out.times"
    } >>"$RW_CPU_RECORD"
fi

# The whole output, its last line too, whether or not it ends in a line break.
rw_scan_output
[ -z "$seen_part" ] || rw_scan_line "$seen_part"
finished=$seen_report
# The line a test program writes when a fault that nothing handled ends it (tests/support/TestMain.cpp).
crash=$seen_crash
# A fault on the main thread never reaches that line: Wine's dispatch through the frames of the test
# framework overflows the stack first, and Wine ends the process with status 1 after its own line.
if [ -z "$crash" ] && [ "$seen_overflow" = 1 ]; then
    crash="stack overflow while Wine dispatched a fault (its line above), as a fault on the main thread ends"
fi
if [ -n "$hung" ]; then
    echo "run-suite: ${args[*]}"
    echo "run-suite: the test framework reported, but the program had not ended $grace s later: ended it after $(elapsed "$start") s"
    exit 71
fi
# A filter that names none of the program's tests (a part of a split suite whose tests were renamed)
# runs nothing, which the framework counts as a pass.
if [ "$rc" -eq 0 ] && [ "$finished" -eq 1 ] && [ "$seen_none" = 1 ]; then
    echo "run-suite: ${args[*]}"
    echo "run-suite: the test framework ran no test: its filter names none of the program's tests"
    exit 72
fi
# A suite name that none of the program's tests carries (a suite renamed or moved to another program)
# runs nothing too: the program says so before its framework starts (tests/support/TestMain.cpp).
nosuite=$seen_nosuite
if [ "$finished" -eq 0 ] && [ -n "$nosuite" ]; then
    echo "run-suite: ${args[*]}"
    echo "run-suite: the program holds no test of the suite it was given: $nosuite"
    exit 72
fi
if [ "$rc" -ne 0 ] || [ "$finished" -eq 0 ]; then
    took=$(elapsed "$start")
    echo "run-suite: ${args[*]}"
    if [ -n "$crash" ]; then
        echo "run-suite: the program crashed: $crash"
        echo "run-suite: ended with exit status $rc after $took s"
    elif [ "$finished" -eq 1 ] && [ "$rc" -eq 1 ]; then
        echo "run-suite: ended with exit status 1 after $took s: the test framework reported failed tests"
    else
        echo "run-suite: $(rw_describe_status "$rc") after $took s"
    fi
    if [ "$finished" -eq 0 ]; then
        # The shell's status for a command it could not find: the suite's program is not there.
        if [ "$rc" -eq 127 ] && [[ "$program" == */* ]] && [ ! -e "$program" ]; then
            echo "run-suite: the program was not built: $program"
        elif [ -s "$out" ]; then
            echo "run-suite: the test framework did not report its results: the program ended part-way"
        else
            echo "run-suite: the program wrote nothing: it ended before the test framework started"
        fi
        [ "$rc" -eq 0 ] && rc=70
    fi
fi
exit "$rc"
