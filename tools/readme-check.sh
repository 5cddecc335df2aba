#!/usr/bin/env bash
# Names every source of a code folder that the folder's README.md does not name. A code folder is a
# folder of the tree (build folders, hidden folders and tests/ left out) that holds sources
# (.c, .cpp, .h, .inl, .rc, .sh, .py); its README is the README.md of the nearest folder at or above
# it, below the root. A source is named when the README mentions its file name, its name without the
# extension (`Foo` for Foo.cpp and Foo.h, also as `Foo.*` or `Foo.h/.cpp`); a family named by a
# prefix (`Ribbon*`) names none of its files. Run by the suite as ReadmeCheck; usage: readme-check.sh [SOURCE_DIR]
set -euo pipefail
src="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
prune=()
while IFS= read -r cache; do
    prune+=(-path "./$(dirname "${cache#./}")" -o)
done < <(cd "$src" && find . -maxdepth 3 -name CMakeCache.txt 2>/dev/null)
list="$(mktemp "${TMPDIR:-/tmp}/rw-readme.XXXXXX")"
trap 'rm -f "$list"' EXIT
(cd "$src" && find . \( "${prune[@]}" -path ./tests -o -name '.*' -a ! -name . \) -prune -o -type f \
    \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.inl' -o -name '*.rc' -o -name '*.sh' \
    -o -name '*.py' \) -print | sed 's|^\./||' | grep / | LC_ALL=C sort) >"$list"

missing=0
folders=0
declare -A seen
while IFS= read -r file; do
    dir="$(dirname "$file")"
    readme=""
    d="$dir"
    while [ "$d" != . ]; do
        if [ -f "$src/$d/README.md" ]; then
            readme="$d/README.md"
            break
        fi
        d="$(dirname "$d")"
    done
    if [ -z "$readme" ]; then
        if [ -z "${seen[$dir]:-}" ]; then
            echo "readme-check: $dir/ holds sources and no README.md names them"
            seen[$dir]=1
            missing=$((missing + 1))
        fi
        continue
    fi
    [ -n "${seen[$readme]:-}" ] || { seen[$readme]=1; folders=$((folders + 1)); }
    base="$(basename "$file")"
    stem="${base%.*}"
    if grep -qF -- "$base" "$src/$readme" ||
        grep -qE -- "(^|[^A-Za-z0-9_])${stem//./\\.}([^A-Za-z0-9_]|$)" "$src/$readme"; then
        continue
    fi
    echo "readme-check: $readme does not name $file"
    missing=$((missing + 1))
done <"$list"
if [ $missing -gt 0 ]; then
    echo "readme-check: $missing sources or folders are not named; name each in its folder's README.md"
    exit 1
fi
echo "readme-check: $(wc -l <"$list") sources in $folders READMEs, each named"
