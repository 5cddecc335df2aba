#!/usr/bin/env bash
# Names every source of a code folder that the folder's README.md does not name. A code folder is a
# folder of the tree (build folders, hidden folders and tests/ left out) that holds sources
# (.c, .cpp, .h, .inl, .rc, .sh, .py, .cmake, .spec); its README is the README.md of the nearest
# folder at or above it, below the root. A source is named when the README mentions its file name
# as a whole word (Foo.cpp), or has its name without the extension as code of its own: a code span
# that is `Foo`, or `Foo` with source extensions (`Foo.*`, `Foo.h/.cpp`). Either may stand behind
# the path of the source's folder from the README's folder or from the root (`sub/Foo` or
# `lib/sub/Foo.h` in lib/README.md), and must for a source below the README's folder (`sub/Foo.cpp`,
# `sub/Foo.*`: a bare `Foo.cpp` or `Foo.*` names only the README folder's own Foo.cpp and Foo.h).
# No shorter tail of the path counts: `media/Foo.cpp` in lib/README.md names lib/media/Foo.cpp and
# not lib/conv/media/Foo.cpp. The same word in prose ("Foo
# lists that...") or inside other code (`CFoo`, `Foo*`) names nothing, nor does another file of
# the same stem (`Foo.exe`, `Foo.ini`) or a file of the same name in another folder
# (`other/Foo.cpp`); `DefaultTheme.cpp` names no `Theme.cpp`, and a family named by a prefix
# (`Ribbon*`) names none of its files. Run by the suite as ReadmeCheck; usage: readme-check.sh
# [SOURCE_DIR]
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
    -o -name '*.py' -o -name '*.cmake' -o -name '*.spec' \) -print | sed 's|^\./||' | grep / |
    LC_ALL=C sort) >"$list"

readmes="$(mktemp "${TMPDIR:-/tmp}/rw-readmes.XXXXXX")"
trap 'rm -f "$list" "$readmes"' EXIT
(cd "$src" && find . \( "${prune[@]}" -path ./tests -o -name '.*' -a ! -name . \) -prune -o -type f \
    -name README.md -print | sed 's|^\./||' | grep / | LC_ALL=C sort) >"$readmes"

LC_ALL=C awk -v root="$src" -v readmes="$readmes" '
    BEGIN {
        while ((getline r < readmes) > 0) {
            d = r; sub(/\/README\.md$/, "", d)
            text[d] = ""
            # The code spans of the README, each between newlines.
            code[d] = "\n"
            path = root "/" r
            while ((getline line < path) > 0) {
                text[d] = text[d] "\n" line
                n = split(line, part, "`")
                for (i = 2; i < n; i += 2)
                    if (part[i] != "") code[d] = code[d] part[i] "\n"
            }
            close(path)
        }
        close(readmes)
    }
    {
        file = $0
        dir = file; sub(/\/[^\/]*$/, "", dir)
        d = dir
        while (d != "" && !(d in text)) {
            if (index(d, "/") == 0) d = ""
            else sub(/\/[^\/]*$/, "", d)
        }
        if (d == "") {
            if (!(dir in bare)) {
                bare[dir] = 1
                printf "readme-check: %s/ holds sources and no README.md names them\n", dir
                ++missing
            }
            next
        }
        used[d] = 1
        base = file; sub(/.*\//, "", base)
        stem = base; sub(/\.[^.]*$/, "", stem)
        # The paths a name may stand behind: its folder from the README'"'"'s folder (`sub/` for
        # d/sub/Foo.cpp; none for a source of the README'"'"'s own folder), or its whole path from
        # the root (`d/sub/`). No other tail of the path counts.
        rel = (dir == d) ? "" : substr(dir, length(d) + 2) "/"
        gsub(/[.+]/, "\\\\&", rel)
        whole = dir "/"
        gsub(/[.+]/, "\\\\&", whole)
        prefixes = (rel == "") ? "(" whole ")?" : "(" rel "|" whole ")"
        re = base; gsub(/[.+]/, "\\\\&", re)
        if (text[d] ~ ("(^|[^A-Za-z0-9_./])" prefixes re "([^A-Za-z0-9_]|$)")) next
        re = stem; gsub(/[.+]/, "\\\\&", re)
        ext = "(c|cpp|h|inl|rc|sh|py|cmake|spec)"
        if (code[d] ~ ("\n" prefixes re "(\\.(\\*|" ext "(/\\.?" ext ")*|\\{" ext "(," ext ")*\\}))?\n")) next
        printf "readme-check: %s/README.md does not name %s\n", d, file
        ++missing
    }
    END {
        if (missing > 0) {
            printf "readme-check: %d sources or folders are not named; name each in its folder'"'"'s README.md\n", missing
            exit 1
        }
        n = 0; for (d in used) ++n
        printf "readme-check: %d sources in %d READMEs, each named\n", NR, n
    }' "$list"
