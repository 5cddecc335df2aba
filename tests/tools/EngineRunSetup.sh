# Sourced by the console driver's script tests (arguments: the program folder, the media folder
# and the test's scratch folder): the driver as $run, a fresh scratch folder as the working folder,
# and `fail MESSAGE`, which ends the test with the message and the driver's last standard error.
program="$1" media="$2" scratch="$3"
run="$program/engine-run.exe"
rm -rf "$scratch" && mkdir -p "$scratch"
cd "$scratch"
fail() { echo "$1"; cat stderr.txt 2>/dev/null || true; exit 1; }
