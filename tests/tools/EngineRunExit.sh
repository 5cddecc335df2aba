#!/usr/bin/env bash
# The driver ends with its own exit code however long the C library's exit would take: Wine kills a
# process with SIGKILL when its exit runs more than about half a second after it asked to end, as
# the teardown of FFmpeg's libraries sometimes does on a loaded machine. A library whose teardown
# takes two seconds stands for such a machine.
set -euo pipefail
. "$(dirname "$0")/EngineRunSetup.sh"
cat >slow-teardown.c <<'CODE'
#include <unistd.h>
__attribute__((destructor)) static void SlowTeardown(void) { usleep(2000 * 1000); }
CODE
cc -shared -fPIC -o slow-teardown.so slow-teardown.c || fail "the slow teardown library cannot be built"

# A done job: its line, its exit code 0, and its output read back.
status=0
out="$(LD_PRELOAD="$scratch/slow-teardown.so" "$run" --args "-vcodec mpeg4 -acodec libmp3lame" \
    "$media/clip_h264_aac.mp4" "$scratch/out.avi" 2>stderr.txt)" || status=$?
grep -qx "state 4 progress 100.01" <<<"$out" || fail "not done: $out"
[ "$status" -eq 0 ] || fail "a done job ended with status $status"
"$run" --info "$scratch/out.avi" 2>stderr.txt | grep -qx "video.codec=mpeg4" || fail "the output cannot be read back"
# A failed job keeps its code 1; the media commands theirs.
status=0
LD_PRELOAD="$scratch/slow-teardown.so" "$run" --args "-b -100" "$media/clip_h264_aac.mp4" "$scratch/bad.avi" \
    >/dev/null 2>stderr.txt || status=$?
[ "$status" -eq 1 ] || fail "a failed job ended with status $status"
status=0
LD_PRELOAD="$scratch/slow-teardown.so" "$run" --info "$media/clip_h264_aac.mp4" >/dev/null 2>stderr.txt || status=$?
[ "$status" -eq 0 ] || fail "--info ended with status $status"
echo "engine-run ends with its own code"
