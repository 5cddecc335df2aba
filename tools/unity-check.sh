#!/usr/bin/env bash
# Compiles every unity-built target's sources as one unit, syntax only, with the flags and
# precompiled headers its batches are built with. Two sources of one library (or of one test folder's
# shared program) that define the same file-local name then fail here whichever batches the build
# happens to put them in; the report names the name and both files. The whole build runs it for
# each target of more than one batch (rw_unity_check in cmake/Reelwright.cmake), and the suite's
# UnityClashCheck checks that it did; usage: unity-check.sh BUILD_DIR [TARGET ...] (targets by
# name, e.g. rw_shell; none: every target of more than one batch).
set -euo pipefail
build="$(cd "${1:?usage: unity-check.sh BUILD_DIR [TARGET ...]}" && pwd)"
shift
out="$build/unity-check"
mkdir -p "$out"
# The batches the build has now: a folder may still hold the files of batches it no longer has. A
# file of this run's own: the build runs the checks of several targets at once.
batches="$(mktemp "$out/batches.XXXXXX")"
trap 'rm -f "$batches"' EXIT
ninja -C "$build" -t targets all | sed -n 's|^\(.*/Unity/unity_[0-9]*_[a-z]*\.[a-z]*\)\.o: .*|\1|p' >"$batches"

# One line per target and language: the first batch of each, the biggest targets first so that
# the parallel runs end together. A target built in one batch is left out unless named: the build
# compiled that very unit already, so a clash in it would have failed the build.
units=()
whole=0
while IFS= read -r first; do
    dir="${first%/Unity/*}"
    name="$(basename "$dir" .dir)"
    if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then
        continue
    fi
    rel="${first#"$build"/}"
    if [ $# -eq 0 ] && ! grep -qxF "${rel/\/unity_0_//unity_1_}" "$batches"; then
        whole=$((whole + 1))
        continue
    fi
    units+=("$(ls "$(dirname "$first")" | wc -l) $first")
done < <(grep '/unity_0_' "$batches" | sed "s|^|$build/|" | sort)
if [ ${#units[@]} -eq 0 ] && [ "$whole" -eq 0 ]; then
    echo "unity-check: no unity batches under $build (configure with RW_UNITY_BUILD=ON)" >&2
    exit 1
fi

# check_unit FIRST_BATCH: 0 when the target's sources compile as one unit; otherwise prints the clashes.
check_unit() {
    local first="$1" unity name lang ext all obj cmd log i
    unity="$(dirname "$first")"
    name="$(basename "$(dirname "$unity")" .dir)"
    lang="${first##*unity_0_}"
    ext="${lang#*.}"
    lang="${lang%%.*}"
    all="$out/$name-$lang.$ext"
    : >"$all"
    i=0
    while grep -qx "${unity#"$build"/}/unity_${i}_$lang.$ext" "$batches"; do
        cat "$unity/unity_${i}_$lang.$ext" >>"$all"
        i=$((i + 1))
    done
    obj="${first#"$build"/}.o"
    cmd="$(ninja -C "$build" -t commands -s "$obj" | tail -n 1)"
    # The batch's own command, with the unit in place of the batch and no object or dependency file.
    cmd="$(sed -E -e 's/ -MD -MT [^ ]+ -MF [^ ]+//' -e "s| -o [^ ]+ -c [^ ]+\$| -fsyntax-only -c $all|" <<<"$cmd")"
    log="$out/$name-$lang.log"
    if (cd "$build" && eval "$cmd") >"$log" 2>&1; then
        return 0
    fi
    echo "unity-check: $name: its sources do not compile as one unit ($i batches; full output in $log)"
    # A redefinition names the second definition, and the note after it the first.
    awk -v target="$name" '
        function where(s) { sub(/:[0-9]+: (error|note): .*/, "", s); return s }
        /: error: (redefinition of|conflicting declaration|ambiguating new declaration)/ {
            pending = 1; second = where($0)
            what = $0; sub(/.*: error: /, "", what)
            next
        }
        pending && /: note: / {
            printf "unity-check: %s: %s\n    first in  %s\n    again in  %s\n", target, what, where($0), second
            pending = 0; clashes++
            next
        }
        /: error: / { others[++n] = $0 }
        END {
            for (i = 1; i <= n && i <= 20; ++i) print "    " others[i]
            if (!clashes && !n) print "    (no error line: see the log)"
        }' "$log"
    return 1
}
export -f check_unit
export out build batches

start=$(date +%s)
status=0
if [ ${#units[@]} -gt 0 ]; then
    printf '%s\n' "${units[@]}" | sort -rn | cut -d' ' -f2- |
        xargs -P "${RW_CHECK_JOBS:-${RW_JOBS:-$(nproc)}}" -I{} bash -c 'check_unit "$1"' _ {} || status=1
fi
echo "unity-check: ${#units[@]} units in $(($(date +%s) - start)) s ($whole built in one batch, left out):" \
    "$([ $status = 0 ] && echo no clashes || echo FAILED)"
exit $status
