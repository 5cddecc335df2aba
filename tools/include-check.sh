#!/usr/bin/env bash
# Compares every #include "..." of the tree's sources that crosses from one folder into another
# with the allowed edges of tools/include-rules.txt (the include rule of docs/architecture.md) and
# names file and line of each include the table does not allow. Run by the suite as
# IncludeRuleCheck; usage: include-check.sh [SOURCE_DIR [RULES]] [--edges]
#   --edges lists the cross-folder edges the tree has, with the number of includes of each.
# A source that belongs to no folder of the table fails too, so that a new folder is placed in it.
set -euo pipefail
edges=0
pos=()
for a in "$@"; do
    if [ "$a" = --edges ]; then
        edges=1
    else
        pos+=("$a")
    fi
done
src="$(cd "${pos[0]:-$(dirname "$0")/..}" && pwd)"
rules="${pos[1]:-$src/tools/include-rules.txt}"
[ -f "$rules" ] || { echo "include-check: no rules file $rules" >&2; exit 2; }

# The tree's sources, relative to its root, without build folders (any folder with a CMakeCache.txt)
# and hidden folders.
list="$(mktemp "${TMPDIR:-/tmp}/rw-include.XXXXXX")"
trap 'rm -f "$list"' EXIT
prune=()
while IFS= read -r cache; do
    prune+=(-path "./$(dirname "${cache#./}")" -o)
done < <(cd "$src" && find . -maxdepth 3 -name CMakeCache.txt 2>/dev/null)
(cd "$src" && find . \( "${prune[@]}" -name '.*' -a ! -name . \) -prune -o -type f \
    \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.inl' -o -name '*.rc' -o -name '*.rc2' \) -print |
    sed 's|^\./||' | LC_ALL=C sort) >"$list"

# Each source's includes, as "FILE<TAB>LINE<TAB>NAME".
includes() {
    cd "$src"
    tr '\n' '\0' <"$list" | xargs -0 grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
        sed -E 's/^([^:]+):([0-9]+):.*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1\t\2\t\3/'
}

includes | LC_ALL=C awk -v edges="$edges" -v rulesfile="$rules" -v listfile="$list" '
    BEGIN {
        FS = "\t"
        while ((getline line < listfile) > 0) exists[line] = 1
        close(listfile)
        nfolders = 0; nrules = 0; nsearch = 0
        while ((getline line < rulesfile) > 0) {
            sub(/#.*/, "", line)
            n = split(line, w, /[ \t]+/)
            k = 0
            for (i = 1; i <= n; ++i) if (w[i] != "") word[++k] = w[i]
            if (k == 0) continue
            if (word[1] == "folder" && k == 2) { folders[++nfolders] = word[2]; continue }
            if (word[1] == "search" && k == 2) { search[++nsearch] = word[2]; continue }
            if (k >= 3 && word[2] == "->") {
                for (i = 3; i <= k; ++i) { ++nrules; from[nrules] = word[1]; to[nrules] = word[i] }
                continue
            }
            printf "include-check: %s: cannot read the line \"%s\"\n", rulesfile, line
            bad = 1
        }
        close(rulesfile)
        if (nfolders == 0) { print "include-check: the rules name no folder"; exit 2 }
        status = 0
    }
    # The folder of the table a path belongs to: the longest folder it lies in ("" for none).
    function folder_of(path,    i, best) {
        best = ""
        for (i = 1; i <= nfolders; ++i)
            if (index(path, folders[i] "/") == 1 && length(folders[i]) > length(best)) best = folders[i]
        return best
    }
    # Whether the path is PREFIX itself or lies below it; a PREFIX that ends in "*" stands for every
    # path that begins so.
    function under(path, prefix) {
        if (prefix ~ /\*$/) return index(path, substr(prefix, 1, length(prefix) - 1)) == 1
        return path == prefix || index(path, prefix "/") == 1
    }
    # "a/b/../c" as "a/c".
    function normal(path,    n, i, parts, out, k) {
        n = split(path, parts, "/")
        k = 0
        for (i = 1; i <= n; ++i) {
            if (parts[i] == "." || parts[i] == "") continue
            if (parts[i] == ".." && k > 0) { --k; continue }
            out[++k] = parts[i]
        }
        path = ""
        for (i = 1; i <= k; ++i) path = path (i > 1 ? "/" : "") out[i]
        return path
    }
    # What the compiler finds: beside the including file, then from the root, then in the search
    # folders of the table. "" for a file the tree does not hold (a generated one).
    function resolve(file, name,    dir, p, i) {
        dir = file; sub(/\/?[^\/]*$/, "", dir)
        p = normal((dir == "" ? "" : dir "/") name)
        if (p in exists) return p
        p = normal(name)
        if (p in exists) return p
        for (i = 1; i <= nsearch; ++i) {
            p = normal(search[i] "/" name)
            if (p in exists) return p
        }
        return ""
    }
    function allowed(file, target,    i) {
        for (i = 1; i <= nrules; ++i)
            if (under(file, from[i]) && under(target, to[i])) return 1
        return 0
    }
    {
        file = $1; target = resolve(file, $3)
        if (target == "") next
        a = folder_of(file); b = folder_of(target)
        if (a == "" || b == "" || a == b) next
        if (edges) { count[a " -> " b]++; next }
        if (!allowed(file, target)) {
            printf "include-check: %s:%s: includes %s (%s -> %s), which tools/include-rules.txt does not allow\n", file, $2, target, a, b
            ++refused
        }
    }
    END {
        if (edges) { for (e in count) printf "%6d  %s\n", count[e], e | "sort -k2"; exit 0 }
        # Every source belongs to a folder of the table.
        while ((getline line < listfile) > 0)
            if (folder_of(line) == "") { printf "include-check: %s lies in no folder of the table\n", line; ++homeless }
        if (bad || refused || homeless) {
            printf "include-check: %d includes not allowed, %d sources in no folder\n", refused, homeless
            exit 1
        }
        print "include-check: every cross-folder include is allowed"
    }'
