#!/usr/bin/env bash
# The program's start (tools/run.sh) starts it once more when, and only when, Wine could not lay out
# its process: status 1 with Wine's line of the address clash. The second start's status is the
# program's, and nothing is tried a third time.
#   RunStartsAgain.sh SOURCE-DIR SCRATCH-DIR
set -u
. "$1/tools/wineprefix.sh"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch"
fails=0
clash='0024:err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018'
# A stand-in program: each start appends a line to the count file, then does what the list of
# outcomes says for that start ("clash", "fail" or "ok").
cat >"$scratch/program" <<EOF2
#!/usr/bin/env bash
echo start >>"$scratch/starts"
outcome=\$(sed -n "\$(wc -l <"$scratch/starts")p" "$scratch/outcomes")
case "\$outcome" in
clash) echo '$clash' >&2; exit 1 ;;
fail) echo 'the program says why' >&2; exit 1 ;;
*) echo "ran with \$*"; exit 0 ;;
esac
EOF2
chmod +x "$scratch/program"
# case NAME OUTCOMES WANT-STATUS WANT-STARTS WANT-NOTICE(0/1)
case_()
{
    local name="$1" want="$3" starts="$4" notice="$5" out rc
    printf '%s\n' $2 >"$scratch/outcomes"
    rm -f "$scratch/starts"
    out="$(rw_start_program "$scratch/program" a b 2>&1)"
    rc=$?
    local got
    got=$(wc -l <"$scratch/starts")
    if [ "$rc" -ne "$want" ] || [ "$got" -ne "$starts" ] ||
        [ "$(grep -c '^run: Wine could not lay out the new process' <<<"$out")" -ne "$notice" ] ||
        grep -q 'err:virtual' <<<"$out"; then
        echo "FAIL $name: status $rc (expected $want), $got starts (expected $starts), output:"
        echo "$out"
        fails=$((fails + 1))
    fi
}
case_ "clash, then a start" "clash ok" 0 2 1
case_ "clash twice" "clash clash ok" 1 2 1
case_ "another failure" "fail ok" 1 1 0
case_ "a plain start" "ok" 0 1 0
out="$(printf 'ok\n' >"$scratch/outcomes"; rm -f "$scratch/starts"; rw_start_program "$scratch/program" a b 2>&1)"
if [ "$out" != "ran with a b" ]; then
    echo "FAIL arguments: printed '$out'"
    fails=$((fails + 1))
fi
echo "$((fails == 0 ? 5 : 0)) passed, $fails failed"
[ "$fails" -eq 0 ]
