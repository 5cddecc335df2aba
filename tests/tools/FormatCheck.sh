#!/usr/bin/env bash
# The tree follows its .clang-format (tools/format-check.sh), and the check names a source that
# drifts: in a small tree of its own, a badly indented file is named with its line, a formatted
# one passes, and a .clang-format that the formatter cannot read fails the check.
#   FormatCheck.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
src="$1"
scratch="$2"
check="$src/tools/format-check.sh"
fails=0

echo "== the tree"
if ! bash "$check" "$src"; then
    echo "FAIL sources of the tree drift from .clang-format (above)"
    fails=$((fails + 1))
fi

rm -rf "$scratch"
mkdir -p "$scratch/lib" "$scratch/build/x"
cp "$src/.clang-format" "$scratch/"
printf 'int Good()\n{\n    return 1;\n}\n' >"$scratch/lib/Good.cpp"
printf 'int Bad()\n{\n    return 1;\n}\nint Worse() {\n  return 2; }\n' >"$scratch/lib/Bad.cpp"
# A build folder is no part of the tree.
touch "$scratch/build/CMakeCache.txt"
printf 'int  Gen( ) {return 0;}\n' >"$scratch/build/x/Gen.cpp"

echo "== a tree with one drifting source"
out="$(bash "$check" "$scratch" 2>&1)"
status=$?
echo "$out"
if [ $status -ne 1 ] || ! grep -q 'lib/Bad.cpp differs from .clang-format at line 5' <<<"$out" ||
    grep -q 'Good.cpp\|Gen.cpp' <<<"$out"; then
    echo "FAIL the check did not name lib/Bad.cpp alone at line 5 (status $status)"
    fails=$((fails + 1))
fi
rm "$scratch/lib/Bad.cpp"
echo "== the same tree formatted"
if ! bash "$check" "$scratch"; then
    echo "FAIL a formatted tree was refused"
    fails=$((fails + 1))
fi
# A formatter that cannot read the format is no tree without drift.
echo "NoSuchOption: true" >>"$scratch/.clang-format"
echo "== the same tree with a .clang-format the formatter cannot read"
out="$(bash "$check" "$scratch" 2>&1)"
status=$?
echo "$out"
if [ $status -ne 2 ] || ! grep -q "unknown key 'NoSuchOption'" <<<"$out"; then
    echo "FAIL the check did not fail with the formatter's words (status $status)"
    fails=$((fails + 1))
fi
[ $fails -eq 0 ] && echo "FormatCheck: every case passed"
exit $((fails > 0))
