#!/usr/bin/env bash
# Names every C and C++ source of the tree that the root's .clang-format would change (build
# folders, any folder with a CMakeCache.txt, and hidden folders left out), with the first place it
# would change. Run by the suite as FormatCheck; usage: format-check.sh [SOURCE_DIR]
# `clang-format -i FILE` formats a named file.
set -euo pipefail
src="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
command -v clang-format >/dev/null || { echo "format-check: clang-format is not installed (tools/setup.sh installs it)" >&2; exit 2; }
[ -f "$src/.clang-format" ] || { echo "format-check: no .clang-format in $src" >&2; exit 2; }

prune=()
while IFS= read -r cache; do
    prune+=(-path "./$(dirname "${cache#./}")" -o)
done < <(cd "$src" && find . -maxdepth 3 -name CMakeCache.txt 2>/dev/null)
list="$(mktemp "${TMPDIR:-/tmp}/rw-format.XXXXXX")"
trap 'rm -f "$list"' EXIT
(cd "$src" && find . \( "${prune[@]}" -name '.*' -a ! -name . \) -prune -o -type f \
    \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | LC_ALL=C sort) >"$list"

# clang-format --dry-run prints "FILE:LINE:COL: warning: code should be clang-formatted" for each
# place and ends with 0; one line per file is enough to find it. It ends otherwise when it cannot
# format at all (a .clang-format it cannot read, a file it cannot open): that fails the check, with
# what clang-format said, instead of reading as a tree without drift. RW_JOBS formatters run at once
# (the cores without it), as the suite's jobs do.
said="$(mktemp "${TMPDIR:-/tmp}/rw-format-said.XXXXXX")"
trap 'rm -f "$list" "$said"' EXIT
if ! (cd "$src" && tr '\n' '\0' <"$list" |
    xargs -0 -P "${RW_JOBS:-$(nproc)}" -n 40 clang-format --dry-run) >"$said" 2>&1; then
    # Its words again from one process at a time, so that they do not run into each other.
    echo "format-check: clang-format failed:" >&2
    (cd "$src" && tr '\n' '\0' <"$list" | xargs -0 -n 40 clang-format --dry-run 2>&1 |
        grep -v 'code should be clang-formatted' | grep -i 'error' | awk '!seen[$0]++ && n++ < 20' >&2) || true
    exit 2
fi
drift="$(sed -nE 's/^([^:]+):([0-9]+):[0-9]+: (warning|error): code should be clang-formatted.*/\1:\2/p' "$said" |
    LC_ALL=C sort -t: -k1,1 -u)"
total=$(wc -l <"$list")
if [ -n "$drift" ]; then
    n=$(printf '%s\n' "$drift" | wc -l)
    printf 'format-check: %s differs from .clang-format at line %s\n' $(printf '%s\n' "$drift" | tr ':' ' ')
    echo "format-check: $n of $total sources drift; format them with clang-format -i"
    exit 1
fi
echo "format-check: $total sources, all formatted"
