# Sourced by the script tests that start the program itself (arguments: the program folder and the
# test's scratch folder): a fresh scratch folder as $scratch, a copy of the program folder in it
# (its settings and log are written there), and a copy of the test prefix (RW_SEED_PREFIX, which
# tools/test.sh makes; $WINEPREFIX without it) as WINEPREFIX, whose Wine server is ended and whose
# copy is removed when the script ends.
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/wineprefix.sh"
program_dir="$1"
mkdir -p "$2"
scratch="$(cd "$2" && pwd)"
rm -rf "$scratch"
mkdir -p "$scratch"
cp -r "$program_dir" "$scratch/program"
rw_clone_prefix "${RW_SEED_PREFIX:-$WINEPREFIX}" "$scratch/prefix"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=err+all,fixme-all
cleanup() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    rm -rf "$scratch/prefix"
}
trap cleanup EXIT
