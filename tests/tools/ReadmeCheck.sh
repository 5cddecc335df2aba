#!/usr/bin/env bash
# Every code folder's README names each of its sources (tools/readme-check.sh), and the check names
# what a README leaves out: in a small tree of its own, a source named only by a family prefix,
# only inside another name (Look.cpp in DefaultLook.cpp) or only by its stem as a word of prose or
# inside other code (Menu.cpp in "Menu lists that...", `Menu*`, `CMenu`), and a folder without a
# README are named, and so are sources whose stem only another file's name in code holds (`Shots.exe`
# for Shots.cpp) or whose name stands behind another folder's path (`other/Far.h` for Far.h), and a
# source below the README's folder named by a bare stem or a bare file name that names the README
# folder's own source (`Thread.*` for sub/Thread.cpp beside Thread.cpp, `Twin.h` for sub/Twin.h
# beside Twin.h), and a source whose folder path only ends in the path a README gives for another
# folder (`media/Info.cpp/.h` names lib/media/Info.cpp, not lib/conv/media/Info.cpp; `prev/Show.cpp`
# not lib/dpg/prev/Show.cpp); a tree whose READMEs name everything (`Menu` for Menu.cpp, `lib/Far`
# for Far.h, `sub/Thread.*` for sub/Thread.cpp, `sub/Twin.h` for sub/Twin.h, `conv/media/Info.cpp`,
# `lib/dpg/prev/Show.*`) passes.
#   ReadmeCheck.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
src="$1"
scratch="$2"
check="$src/tools/readme-check.sh"
fails=0

echo "== the tree"
if ! bash "$check" "$src"; then
    echo "FAIL sources of the tree are not named in their folders' READMEs (above)"
    fails=$((fails + 1))
fi

rm -rf "$scratch"
mkdir -p "$scratch/lib/sub" "$scratch/lib/media" "$scratch/lib/conv/media" "$scratch/lib/prev" "$scratch/lib/dpg/prev" \
    "$scratch/bare" "$scratch/tests/x" "$scratch/build/x"
printf '# lib\n\n- `Named.cpp/.h`: one pair.\n- `Theme*`: a family.\n- `sub/Deep.h`: below.\n' >"$scratch/lib/README.md"
printf -- '- `DefaultLook.cpp`: one look.\n' >>"$scratch/lib/README.md"
printf -- '- Menu lists that open from a bar (`Menu*`, `CMenu`).\n' >>"$scratch/lib/README.md"
printf -- '- Pictures by `Shots.exe` from `other/Far.h` and `../elsewhere/Wide.cpp`.\n' >>"$scratch/lib/README.md"
printf -- '- `Thread.*`: the threads.\n- `Twin.h`: one of two.\n' >>"$scratch/lib/README.md"
printf -- '- `media/Info.cpp/.h`: the information.\n- `prev/Show.cpp` shows.\n' >>"$scratch/lib/README.md"
touch "$scratch/lib/Named.cpp" "$scratch/lib/Named.h" "$scratch/lib/ThemeOffice.cpp" "$scratch/lib/DefaultLook.cpp" \
    "$scratch/lib/Look.cpp" "$scratch/lib/Menu.cpp" "$scratch/lib/Shots.cpp" "$scratch/lib/Far.h" "$scratch/lib/Wide.cpp" \
    "$scratch/lib/sub/Deep.h" "$scratch/lib/Thread.cpp" "$scratch/lib/sub/Thread.cpp" "$scratch/lib/Twin.h" "$scratch/lib/sub/Twin.h" \
    "$scratch/lib/media/Info.cpp" "$scratch/lib/conv/media/Info.cpp" "$scratch/lib/prev/Show.cpp" \
    "$scratch/lib/dpg/prev/Show.cpp" "$scratch/bare/Lone.cpp" "$scratch/tests/x/T.cpp" "$scratch/build/x/G.cpp"
touch "$scratch/build/CMakeCache.txt"

echo "== a tree that leaves a source and a folder out"
out="$(bash "$check" "$scratch" 2>&1)"
status=$?
echo "$out"
expect=("lib/README.md does not name lib/ThemeOffice.cpp" "lib/README.md does not name lib/Look.cpp"
    "lib/README.md does not name lib/Menu.cpp" "lib/README.md does not name lib/Shots.cpp"
    "lib/README.md does not name lib/Far.h" "lib/README.md does not name lib/Wide.cpp"
    "lib/README.md does not name lib/sub/Thread.cpp" "lib/README.md does not name lib/sub/Twin.h"
    "lib/README.md does not name lib/conv/media/Info.cpp" "lib/README.md does not name lib/dpg/prev/Show.cpp"
    "bare/ holds sources and no README.md names them")
for e in "${expect[@]}"; do
    grep -qF "$e" <<<"$out" || { echo "FAIL missing: $e"; fails=$((fails + 1)); }
done
if [ $status -ne 1 ] || grep -q 'Named\|Deep\|DefaultLook\|lib/Thread\|lib/Twin\|lib/media\|lib/prev\|T.cpp\|G.cpp' <<<"$out"; then
    echo "FAIL status $status, or a named, test or build source was reported"
    fails=$((fails + 1))
fi

echo "== the same tree with everything named"
printf -- '- `ThemeOffice.cpp`: one look.\n- `Look.cpp`: any look.\n- `Menu`: a menu.\n' >>"$scratch/lib/README.md"
printf -- '- `Shots.cpp`, `lib/Far` and `Wide.cpp`: the pictures.\n- `sub/Thread.*`: the threads below.\n- `sub/Twin.h`: the other.\n' >>"$scratch/lib/README.md"
printf -- '- `conv/media/Info.cpp` and `lib/dpg/prev/Show.*`: the others.\n' >>"$scratch/lib/README.md"
printf '# bare\n\n- `Lone.cpp`: alone.\n' >"$scratch/bare/README.md"
if ! bash "$check" "$scratch"; then
    echo "FAIL a tree whose READMEs name every source was refused"
    fails=$((fails + 1))
fi
[ $fails -eq 0 ] && echo "ReadmeCheck: every case passed"
exit $((fails > 0))
