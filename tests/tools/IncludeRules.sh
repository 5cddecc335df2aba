#!/usr/bin/env bash
# The tree keeps its include rule (tools/include-rules.txt, checked by tools/include-check.sh), and
# the check refuses what the table does not allow: in a small tree of its own, each forbidden
# include is named with its file and line, and the allowed ones pass.
#   IncludeRules.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
src="$1"
scratch="$2"
check="$src/tools/include-check.sh"
fails=0

echo "== the tree"
if ! bash "$check" "$src"; then
    echo "FAIL the tree has includes that tools/include-rules.txt does not allow (above)"
    fails=$((fails + 1))
fi

# A tree of three layers: low, mid (which may include low, and one header of top), top.
rm -rf "$scratch"
mkdir -p "$scratch/low/sub" "$scratch/mid" "$scratch/top" "$scratch/shared" "$scratch/build/x"
cat >"$scratch/rules.txt" <<'EOF'
search shared
folder low
folder mid
folder top
folder shared
mid -> low shared
mid/Special.cpp -> top/Open.h
mid/Pre* -> top/Wide.h
top -> mid low
EOF
for f in low/L.h low/sub/Deep.h mid/M.h top/Open.h top/Wide.h top/Closed.h shared/Common.h; do
    echo "#pragma once" >"$scratch/$f"
done
# A build folder (it has a CMakeCache.txt) is no part of the tree, whatever it includes.
touch "$scratch/build/CMakeCache.txt"
printf '#include "top/Closed.h"\n' >"$scratch/build/x/Gen.cpp"

# case NAME STATUS FILE CONTENT [PATTERN...]: FILE holds CONTENT; the check ends with STATUS and
# prints a line matching each PATTERN.
case_()
{
    local name="$1" want="$2" file="$3" content="$4"
    shift 4
    mkdir -p "$(dirname "$scratch/$file")"
    printf '%b' "$content" >"$scratch/$file"
    local out rc pattern
    out="$(bash "$check" "$scratch" "$scratch/rules.txt" 2>&1)"
    rc=$?
    if [ "$rc" -ne "$want" ]; then
        echo "FAIL $name: status $rc, expected $want"
        echo "$out"
        fails=$((fails + 1))
    fi
    for pattern in "$@"; do
        if ! grep -qE -- "$pattern" <<<"$out"; then
            echo "FAIL $name: no line matching '$pattern' in:"
            echo "$out"
            fails=$((fails + 1))
        fi
    done
    rm -f "$scratch/$file"
}

echo "== the check"
case_ "down a layer" 0 mid/A.cpp '#include "mid/M.h"\n#include "low/sub/Deep.h"\n' 'every cross-folder include is allowed'
case_ "relative path down" 0 mid/B.cpp '#include "../low/L.h"\n'
case_ "from a search folder" 0 mid/C.cpp '#include "Common.h"\n'
case_ "the one file allowed up" 0 mid/Special.cpp '#include "top/Open.h"\n'
case_ "files that begin so" 0 mid/PreOne.cpp '#include "top/Wide.h"\n'
case_ "a generated or system header" 0 mid/D.cpp '#include "shellres/images.rc"\n#include <windows.h>\n'
case_ "up a layer" 1 mid/E.cpp '// two\n#include "low/L.h"\n  #  include "top/Closed.h"\n' \
    '^include-check: mid/E\.cpp:3: includes top/Closed\.h \(mid -> top\)' '1 includes not allowed'
case_ "another file of the folder up" 1 mid/Other.cpp '#include "top/Open.h"\n' \
    '^include-check: mid/Other\.cpp:1: includes top/Open\.h \(mid -> top\)'
case_ "relative path up" 1 low/sub/F.h '#include "../../mid/M.h"\n' \
    '^include-check: low/sub/F\.h:1: includes mid/M\.h \(low -> mid\)'
case_ "a folder with no line" 1 shared/G.cpp '#include "low/L.h"\n' \
    '^include-check: shared/G\.cpp:1: includes low/L\.h \(shared -> low\)'
case_ "a source in no folder" 1 stray/H.cpp '#include "low/L.h"\n' \
    '^include-check: stray/H\.cpp lies in no folder of the table' '0 includes not allowed, 1 sources in no folder'
rmdir "$scratch/stray" 2>/dev/null
echo "mid => low" >>"$scratch/rules.txt"
case_ "a line of the table it cannot read" 1 mid/I.cpp '' 'cannot read the line "mid => low"'

[ "$fails" -eq 0 ] && echo "all cases passed"
exit $((fails > 0))
