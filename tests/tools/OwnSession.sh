#!/usr/bin/env bash
# The program started from a script leaves the script's session for one of its own: Linux shares the
# processors between sessions first, and a program that shared its session with busy work started
# there (36 busy loops) got one loop's share per thread, its close taking seconds to answer a key.
#   OwnSession.sh PROGRAM-DIR SCRATCH-DIR
# The program starts where it has no display (it makes no window and ends), from a copy of its
# folder in a copy of the test prefix (RW_SEED_PREFIX, which tools/test.sh makes; $WINEPREFIX without
# it) with a Wine server of its own; its session is read from /proc as long as it runs.
set -uo pipefail
. "$(dirname "$0")/ProgramCopySetup.sh" "$1" "$2"
ours="$(cut -d' ' -f6 /proc/$$/stat)"
# Started in the background of this script, which has no job control: the program is no process
# group's leader, so it may leave. The launcher and Wine's loader exec one another: the id stays the
# program's.
env -u DISPLAY "$scratch/program/Reelwright.exe" >"$scratch/stdout.txt" 2>"$scratch/stderr.txt" &
program=$!
seen="$ours"
# Read without a pause (the builtin read, no process started): the program's life after its start
# is short without a display.
while read -r line 2>/dev/null <"/proc/$program/stat"; do
    fields=(${line##*) })
    [ "${fields[3]}" = "$ours" ] || seen="${fields[3]}"
    [ "$seen" = "$ours" ] || break
done
wait "$program"
if [ "$seen" != "$program" ]; then
    echo "FAIL: the program stayed in the session $ours of the script that started it (last seen: $seen)"
    exit 1
fi
echo "ok: the program $program ran in its own session, the script's was $ours"
