#!/usr/bin/env bash
# The close with three conversions running, on the road a user walks: an ordinary account (made with
# `useradd -m`, RW_CLOSE_ACCOUNT, default rwclose, when the script runs as root; the caller itself
# otherwise) with its own copy of the program, its own Wine prefix and its own X display, with no
# right to lower a nice value. close-bench (bench/CloseBench.cpp) drives the real program through the
# X server: Add Files (Ctrl+F) takes three clips made by mkmedia, a minute of 720p film with 5.1 AC-3
# sound, a minute of 640x360 film with 5.1 AAC sound and half a minute of a turned phone clip with a
# subtitle file beside it, which is burnt in; Ctrl+S starts them; 1, 2 or 4 s later (in turn, round
# by round; RW_CLOSE_SECONDS sets the list) the pointer clicks the window's X and Return answers Yes
# to the question. Times Yes -> the window out of sight and Yes -> the program's process's end (as
# close-bench sees it: gone or a zombie), ROUNDS times beside each count of busy loops (started
# before the rounds, `yes` into /dev/null, each bounded in time and ended by the script), on a bare display and under openbox (RW_CLOSE_DISPLAYS, default
# "bare openbox"), and reports the load during the rounds. After each close it checks that nothing
# was lost: no output of the stopped jobs left, the settings saved. The program's log of each round
# (its close steps with their times) is kept beside the times.
# Usage: bench/close.sh [ROUNDS [LOOPS...]] (default 3 rounds beside 12 and 36 loops)
# RW_CLOSE_PROGRAM names another program folder to copy than build/program (one built from another
# tree, to set against this one); RW_NO_BUILD=1 takes the build as it is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/wineprefix.sh"
rw_fixed_layout "$0" "$@"

# The account's part runs from its own copy of what it needs (RW_CLOSE_KIT): the program folder, the
# bench programs, the sources, this script and tools/wineprefix.sh.
if [ -z "${RW_CLOSE_KIT:-}" ]; then
    build="${RW_BUILD_DIR:-$root/build}"
    # RW_NO_BUILD=1 takes the build as it is.
    [ -n "${RW_NO_BUILD:-}" ] || RW_JOBS="${RW_JOBS:-3}" "$root/tools/build.sh" --quiet --target rw_program \
        close-bench DesktopHold tools/mkmedia/mkmedia
    media="$build/bench/close-media"
    clips=(long62s_hd_ac3.mkv long62s_360p_aac51.mp4 shown_turn90_640x360_30s.mp4)
    mkdir -p "$media"
    for clip in "${clips[@]}"; do
        [ -s "$media/$clip" ] || "$build/tools/mkmedia/mkmedia" "$media" "$clip" >/dev/null
    done
    account="$(id -un)"
    if [ "$(id -u)" -eq 0 ]; then
        account="${RW_CLOSE_ACCOUNT:-rwclose}"
        id "$account" >/dev/null 2>&1 || useradd -m "$account"
        kit="$(getent passwd "$account" | cut -d: -f6)/close-bench"
    else
        kit="$build/bench/close-kit"
    fi
    rm -rf "$kit"
    mkdir -p "$kit/bin" "$kit/sources"
    cp -r "${RW_CLOSE_PROGRAM:-$build/program}" "$kit/program"
    # Only what the build puts there: no settings, history or log of an earlier run.
    rm -f "$kit/program/Reelwright.xml" "$kit/program/Reelwright.ini" "$kit/program/log.txt"
    cp "$build/bench/close-bench.exe" "$build/bench/close-bench.exe.so" "$build/tests/DesktopHold.exe" \
        "$build/tests/DesktopHold.exe.so" "$kit/bin/"
    mkdir -p "$kit/bench" "$kit/tools"
    cp "$root/bench/close.sh" "$kit/bench/"
    cp "$root/tools/wineprefix.sh" "$kit/tools/"
    cp "$media/long62s_hd_ac3.mkv" "$kit/sources/first.mkv"
    cp "$media/long62s_360p_aac51.mp4" "$kit/sources/second.mp4"
    cp "$media/shown_turn90_640x360_30s.mp4" "$kit/sources/third.mp4"
    # A line every second over the whole clip.
    for i in $(seq 0 29); do
        printf '%d\n00:00:%02d,000 --> 00:00:%02d,800\nLine %d of the subtitle\n\n' "$((i + 1))" "$i" "$i" "$((i + 1))"
    done >"$kit/sources/third.srt"
    if [ "$(id -u)" -ne 0 ]; then
        RW_CLOSE_KIT="$kit" exec bash "$kit/bench/close.sh" "$@"
    fi
    chown -R "$account:" "$kit"
    # A login's environment: none of root's, no display, no prefix.
    exec runuser -u "$account" -- env -i HOME="$(dirname "$kit")" USER="$account" LOGNAME="$account" \
        PATH=/usr/local/bin:/usr/bin:/bin LANG="${LANG:-C.UTF-8}" RW_CLOSE_KIT="$kit" \
        ${RW_CLOSE_SECONDS:+RW_CLOSE_SECONDS="$RW_CLOSE_SECONDS"} \
        ${RW_CLOSE_DISPLAYS:+RW_CLOSE_DISPLAYS="$RW_CLOSE_DISPLAYS"} \
        ${RW_BENCH_TRACE:+RW_BENCH_TRACE="$RW_BENCH_TRACE"} bash "$kit/bench/close.sh" "$@"
fi

kit="$RW_CLOSE_KIT"
rounds="${1:-3}"
shift || true
loads=("$@")
[ "${#loads[@]}" -gt 0 ] || loads=(12 36)
read -r -a delays <<<"${RW_CLOSE_SECONDS:-1 2 4}"
read -r -a displays <<<"${RW_CLOSE_DISPLAYS:-bare openbox}"
work="$kit/work"
mkdir -p "$work"
cleanup()
{
    rw_stop_busy_loops
    rw_release_desktop
    wineserver -k >/dev/null 2>&1 || true
    rw_stop_window_manager
    rw_stop_x
}
trap cleanup EXIT
unset DISPLAY
rw_start_x
rw_make_prefix "$kit/prefix"
dos_path() { printf 'Z:%s' "$1" | tr / '\\'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
load_now() { cut -d' ' -f1 /proc/loadavg; }
nice_right="may not lower a nice value"
[ "$(nice -n -1 nice 2>/dev/null)" = -1 ] && nice_right="MAY lower a nice value"
echo "close: account $(id -un) ($nice_right, RLIMIT_NICE $(ulimit -e)), $(nproc) cores, $rounds rounds beside" \
    "each of ${loads[*]} busy loops, closed ${delays[*]} s after Start in turn, on ${displays[*]}"
failed=0
for display in "${displays[@]}"; do
    if [ "$display" = openbox ]; then
        rw_start_window_manager "$work/openbox.log" || exit 1
    fi
    rw_window_manager_mode
    # A server of its own that stays up: the one the prefix's making left goes first.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    rw_start_desktop_process
    # The desktop held between rounds: with no program on it for a second, Wine closed the
    # desktop's process, and the next round's program, started beside the load, found no display
    # driver. What starts meanwhile goes through rw_beside_hold, so that the holder ends with the
    # script.
    rw_hold_desktop "$kit/bin/DesktopHold.exe" </dev/null
    for load in "${loads[@]}"; do
        # The loops run before the round starts, as other programs' work does.
        rw_beside_hold rw_busy_loops "$load"
        sleep 5
        : >"$work/figures"
        : >"$work/loads"
        for round in $(seq "$rounds"); do
            seconds="${delays[$(((round - 1) % ${#delays[@]}))]}"
            rm -rf "$work/outputs" && mkdir -p "$work/outputs"
            rm -f "$kit/program/Reelwright.xml" "$kit/program/Reelwright.xml."*bad "$kit/program/log.txt" \
                "$work/times"
            # The output folder as the user chose it last.
            printf '[OutputDir]\r\n0=%s\r\n' "$(dos_path "$work/outputs")" >"$kit/program/Reelwright.ini"
            # Started straight from here (the launcher and Wine's loader exec one another), so that its
            # id is the program's process: close-bench notes that process's end, which this script's
            # wait, returning only after close-bench's own end too, would put late.
            "$kit/program/Reelwright.exe" {RW_HOLD_FD}>&- >/dev/null 2>&1 &
            program=$!
            status=0
            rw_beside_hold "$kit/bin/close-bench.exe" "$kit/sources" '"first.mkv" "second.mp4" "third.mp4"' \
                "$work/outputs" "$work/times" "$seconds" "$program" || status=$?
            wait "$program" || true
            during="$(load_now)"
            echo "$during" >>"$work/loads"
            tag="$display-$load-$round"
            cp "$work/times" "$work/times-$tag" 2>/dev/null || true
            iconv -f UTF-16 -t UTF-8 "$kit/program/log.txt" >"$work/log-$tag.txt" 2>/dev/null || true
            left=$(find "$work/outputs" -type f | wc -l)
            saved=no
            [ -s "$kit/program/Reelwright.xml" ] && saved=yes
            if [ "$status" -ne 0 ] || [ "$left" -ne 0 ] || [ "$saved" != yes ]; then
                echo "  round $round ($display, closed $seconds s after Start): status $status, $left outputs left," \
                    "settings saved: $saved"
                # Kept to be read: a job that finished before Yes keeps its whole file, as it must.
                if [ "$left" -ne 0 ]; then
                    rm -rf "$work/left-$tag" && cp -r "$work/outputs" "$work/left-$tag"
                    find "$work/left-$tag" -type f -printf '    left: %f, %s bytes\n'
                fi
                failed=1
                continue
            fi
            awk -v load="$during" -v round="$round" -v seconds="$seconds" -v figures="$work/figures" '
                { t[$1] = $2 }
                END {
                    printf "  round %d (%s s after Start, load %s): asked %.2f s after the click; after Yes: gone %.2f s, process end %.2f s\n",
                        round, seconds, load, t["yes"] - t["close"], t["gone"] - t["yes"], t["ended"] - t["yes"]
                    printf "%.3f %.3f\n", t["gone"] - t["yes"], t["ended"] - t["yes"] >> figures
                }' "$work/times"
        done
        if [ -s "$work/figures" ]; then
            printf "%s, beside %d loops (load %s-%s during the rounds): median after Yes: window gone %.2f s (most %.2f), process end %.2f s (most %.2f) (goal: gone within 0.5 s, end within 2 s)\n" \
                "$display" "$load" "$(sort -n "$work/loads" | head -1)" "$(sort -n "$work/loads" | tail -1)" \
                "$(cut -d' ' -f1 "$work/figures" | median)" "$(cut -d' ' -f1 "$work/figures" | sort -n | tail -1)" \
                "$(cut -d' ' -f2 "$work/figures" | median)" "$(cut -d' ' -f2 "$work/figures" | sort -n | tail -1)"
        fi
        rw_stop_busy_loops
    done
    rw_release_desktop
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    rw_stop_window_manager
done
exit "$failed"
