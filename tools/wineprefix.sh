#!/usr/bin/env bash
# Sourced by the run and test scripts: a pinned Wine prefix inside the build folder and an X server.
#   rw_make_prefix DIR   creates DIR as a fresh prefix and pins it (Windows version, 96 dpi, fonts,
#                        no window-manager decorations, classic look unless a suite turns a style on)
#   rw_test_settings DESKTOPS
#                        makes $WINEPREFIX a test prefix: windows that no window manager handles, and
#                        a virtual desktop for each suite DESKTOPS lists ("SUITE WIDTHxHEIGHT" lines,
#                        tests/support/own-display.sh)
#   rw_reuse_prefix DIR  makes DIR the prefix, reusing it (its fonts brought up to date) when it exists
#                        and creating it otherwise
#   rw_clone_prefix SRC DST
#                        makes DST a prefix of its own with SRC's contents, in a second or two
#   rw_start_x [WxH]     starts Xvfb on a free display when DISPLAY is unset (a screen of 1280x1024, as
#                        wide and high as WxH where that is larger); rw_stop_x stops it
#   rw_start_window_manager LOG
#   rw_busy_loops N      starts N busy loops beside a bench; rw_stop_busy_loops ends them
#                        starts openbox on $DISPLAY and waits until it manages the screen
#   rw_start_desktop_process
#                        starts the prefix's desktop process (explorer) on a server that stays up,
#                        and waits until it has registered the display
#   rw_hold_desktop PROGRAM [NAME]
#                        makes a Wine desktop ready and holds it until rw_release_desktop (see there)
#   rw_fixed_layout "$0" "$@"
#                        runs the calling script again, once, with the kernel's address randomizing
#                        off for it and every process it starts (see there); call it first thing
#   rw_start_program PROGRAM [ARGS...]
#                        runs a Wine program with randomizing on, and once more when Wine could not
#                        lay out its process (see there)

# rw_fixed_layout SCRIPT ARGS...: Debian's Wine has no preloader, the program that keeps the
# addresses a Windows process needs free before anything else is mapped. The loader sits at
# 0x7d000000 and the kernel starts its heap anywhere in the gigabyte above it; where the heap has
# reached 0x7ff00000 by the time Wine maps the shared user data there, the process ends as it
# starts, with status 1 and the one line "failed to map the shared user data: c0000018". That is
# about one start in a thousand, and a test run starts several hundred. Without randomizing, the
# heap starts right after the loader, far below. Scripts that only run our own programs under test
# call this; the program itself keeps randomizing (tools/run.sh).
rw_fixed_layout()
{
    local personality
    personality="$(cat /proc/self/personality 2>/dev/null)" || return 0
    # ADDR_NO_RANDOMIZE, inherited through every fork and exec.
    if (((16#$personality & 0x0040000) == 0)) && command -v setarch >/dev/null; then
        exec setarch "$(uname -m)" -R bash "$@"
    fi
}

# rw_start_program PROGRAM [ARGS...]: the program for a user keeps the kernel's address randomizing
# (a defence for a program that reads untrusted media), so about one start in a few thousand meets
# the clash rw_fixed_layout describes and ends at once with status 1. Wine's error line of that case
# is let through to a file; when exactly that happened, the program is started once more, with a
# line that says so. Its status is the program's.
rw_start_program()
{
    local errors rc statuses attempt
    errors="$(mktemp "${TMPDIR:-/tmp}/rw-start.XXXXXX")"
    for attempt in 1 2; do
        # The program's output goes on as it is; its error output through a copy, less Wine's lines.
        {
            WINEDEBUG="${WINEDEBUG:+$WINEDEBUG,}err+virtual" "$@" 2>&1 1>&3 3>&- |
                tee "$errors" | grep --line-buffered -v '^[0-9a-f]*:err:virtual:' >&2
            statuses=("${PIPESTATUS[@]}")
        } 3>&1 || true
        rc=${statuses[0]}
        if [ "$attempt" -eq 2 ] || [ "$rc" -ne 1 ] || ! grep -q 'failed to map the shared user data' "$errors"; then
            break
        fi
        echo "run: Wine could not lay out the new process at its start (an address clash, about one start in a few thousand): starting it again" >&2
    done
    rm -f "$errors"
    return "$rc"
}

# rw_window_manager_mode: Wine's X11 driver hands its windows to a window manager and, at every
# window it shows or hides, waits up to 2 s for one. On a display where none runs (a bare Xvfb),
# every dialog's OK and the program's close would freeze that long: there the program's prefix
# turns that mode off, and back on where a window manager runs. It changes the prefix only when the
# display's case changed since the last start.
rw_window_manager_mode()
{
    local managed=Y mark="$WINEPREFIX/.rw-managed"
    if command -v xprop >/dev/null && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        managed=N
    fi
    [ "$(cat "$mark" 2>/dev/null)" = "$managed" ] && return 0
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="%s"\n' "$managed" | rw_import_reg managed
    echo "$managed" >"$mark"
}

# rw_import_reg NAME: imports the registry text on standard input into the prefix in one go (a
# "wine reg add" per value would start a process each).
rw_import_reg()
{
    local reg="$WINEPREFIX/drive_c/$1.reg"
    { printf 'REGEDIT4\n\n'; cat; } >"$reg"
    wine regedit /S "C:\\$1.reg" >/dev/null 2>&1
}

# rw_bench_session [--window-manager] TARGET...: for a bench script (which has set root and build):
# builds the bench programs TARGET (3 jobs unless RW_JOBS says), starts the X display (and openbox on
# it with --window-manager) and enters the benches' prefix, build/benchprefix, with the
# window-manager setting the program's prefix gets for that display (rw_window_manager_mode: on a
# bare Xvfb every shown window would otherwise wait up to 2 s); its server, the window manager and
# the display end with the script.
rw_bench_session()
{
    local managed=""
    if [ "${1:-}" = --window-manager ]; then
        managed=1
        shift
    fi
    RW_JOBS="${RW_JOBS:-3}" "$root/tools/build.sh" --quiet --target "$@"
    trap 'wineserver -k >/dev/null 2>&1 || true; rw_stop_window_manager; rw_stop_x' EXIT
    rw_start_x
    [ -z "$managed" ] || rw_start_window_manager "$build/bench/openbox.log" || exit 1
    rw_reuse_prefix "$build/benchprefix"
    rw_window_manager_mode
}

# rw_busy_loops N: N busy loops beside a bench (`yes` into /dev/null, each bounded in time as well,
# should the script be killed before it ends them); rw_stop_busy_loops ends them.
RW_BUSY_LOOPS=()
rw_busy_loops()
{
    for _ in $(seq "$1"); do
        timeout 3600 yes >/dev/null &
        RW_BUSY_LOOPS+=("$!")
    done
}

rw_stop_busy_loops()
{
    local pid
    for pid in "${RW_BUSY_LOOPS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${RW_BUSY_LOOPS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    RW_BUSY_LOOPS=()
}

# rw_start_window_manager LOG: starts openbox on $DISPLAY (RW_WM_PID) and waits until it announces
# itself on the root window, which it does once it manages the screen. One that ends before it does
# says why in LOG, and is started again; after three such ends this fails. rw_stop_window_manager
# ends it.
RW_WM_PID=""
rw_start_window_manager()
{
    local log="$1" try
    if ! command -v openbox >/dev/null; then
        echo "openbox is not installed (tools/setup.sh installs it)" >&2
        return 1
    fi
    mkdir -p "$(dirname "$log")"
    for try in 1 2 3; do
        openbox --sm-disable >"$log" 2>&1 &
        RW_WM_PID=$!
        for _ in $(seq 600); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            kill -0 "$RW_WM_PID" 2>/dev/null || break
            sleep 0.1
        done
        # Still starting after a minute: the program's own waits go on from here.
        kill -0 "$RW_WM_PID" 2>/dev/null && return 0
        wait "$RW_WM_PID" 2>/dev/null
        echo "openbox ended at its start (try $try, status $?):" >&2
        sed 's/^/    /' "$log" >&2
        RW_WM_PID=""
    done
    return 1
}

rw_stop_window_manager()
{
    if [ -n "$RW_WM_PID" ]; then
        kill "$RW_WM_PID" 2>/dev/null && wait "$RW_WM_PID" 2>/dev/null
        RW_WM_PID=""
    fi
    return 0
}

# rw_start_desktop_process: the desktop's process, ready before a program. The first Wine process
# that asks for the desktop starts explorer and gives it 10 s to settle; one that took longer (a
# loaded machine: explorer loads the X11 driver and shows its windows to the window manager) left
# that process without a display driver ("The explorer process failed to start"). So explorer is
# started here, on a Wine server that stays up (without it, explorer, a system process, would be
# told to end with no program beside it), and waited for, as long as that takes, until it has
# registered the display (the video devices a program's driver reads), which follows its desktop
# window's making. Fails when it never does.
rw_start_desktop_process()
{
    wineserver -p
    wine explorer.exe /desktop >/dev/null 2>&1 &
    for _ in $(seq 600); do
        wine reg query 'HKLM\HARDWARE\DEVICEMAP\VIDEO' 2>/dev/null | grep -q 'Device' && return 0
        sleep 0.2
    done
    echo "the desktop's process did not register the display" >&2
    return 1
}

rw_reuse_prefix()
{
    if [ -d "$1/drive_c" ]; then
        export WINEPREFIX="$1" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG="${WINEDEBUG:--all}"
        rw_subtitle_font "$1"
    else
        rw_make_prefix "$1"
    fi
}

# rw_clone_prefix SRC DST: DST (removed first) becomes a prefix with SRC's contents, whose programs
# get a Wine server of their own. SRC must have no Wine server running (one could be writing its
# registry). The files Wine only reads, its DLLs, programs, code-page tables and fonts (nearly all
# of a prefix's 700 MB), are hard links to SRC's; every other file (the registry, INI files, the
# user's folders), which a program may write in place, is a copy of its own. Where no hard link can
# be made (another file system), everything is copied.
RW_PREFIX_READ_ONLY='.*\.\(dll\|exe\|nls\|sys\|drv\|ocx\|cpl\|acm\|tlb\|ttf\|ttc\|fon\|msstyles\|ax\|com\|ds\|icm\)'
rw_clone_prefix()
{
    local src dst
    src="$(cd "$1" && pwd)"
    mkdir -p "$(dirname "$2")"
    dst="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
    rm -rf "$dst"
    if ! cp -al "$src" "$dst" 2>/dev/null; then
        rm -rf "$dst"
        cp -a "$src" "$dst"
        return
    fi
    (cd "$src" && find . -type f ! -iregex "$RW_PREFIX_READ_ONLY" -print0) | (cd "$dst" && xargs -0r rm -f)
    (cd "$src" && find . -type f ! -iregex "$RW_PREFIX_READ_ONLY" -print0 | xargs -0r cp -p --parents -t "$dst")
}

# rw_prefix_cpu PREFIX: one line, "prefix USER SYSTEM", the CPU-seconds that the running processes
# of the Wine prefix PREFIX (those started with it as WINEPREFIX: its server, desktop and services)
# have taken so far.
rw_prefix_cpu()
{
    local environ stat fields ticks user=0 sys=0
    ticks=$(getconf CLK_TCK)
    # One grep for all processes: one per process took seconds on a loaded machine.
    for environ in $(grep -lzx "WINEPREFIX=$1" /proc/[0-9]*/environ 2>/dev/null); do
        { read -r stat <"${environ%/environ}/stat"; } 2>/dev/null || continue
        read -r -a fields <<<"${stat##*) }"
        user=$((user + fields[11]))
        sys=$((sys + fields[12]))
    done
    awk -v u="$user" -v s="$sys" -v t="$ticks" 'BEGIN { printf "prefix %.2f %.2f\n", u / t, s / t }'
}

rw_make_prefix()
{
    local dir="$1"
    rm -rf "$dir"
    mkdir -p "$dir"
    export WINEPREFIX="$dir"
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEDEBUG="${WINEDEBUG:--all}"
    export WINEARCH=win64
    wineboot -i >/dev/null 2>&1
    # Windows 7, 96 dpi, no window-manager decorations, the classic look. The program's scenarios
    # maximise and restore its main window: without a window manager the X11 driver takes a
    # maximised window whose region changes for one restored by a window manager, so they run in a
    # virtual desktop of the screen's size, where Wine alone places them.
    rw_import_reg prefix <<'EOF'
[HKEY_CURRENT_USER\Software\Wine]
"Version"="win7"

[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:00000060

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts]
"LogPixels"=dword:00000060

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Decorated"="N"

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\ThemeManager]
"ThemeActive"="0"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"RwTests"="1280x1024"

[HKEY_CURRENT_USER\Software\Wine\AppDefaults\AppScenarioTest.exe\Explorer]
"Desktop"="RwTests"

[HKEY_CURRENT_USER\Software\Wine\AppDefaults\MainFrameTest.exe\Explorer]
"Desktop"="RwTests"
EOF
    local fonts="$dir/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    local f
    for f in tahoma.ttf tahomabd.ttf marlett.ttf; do
        [ -f "/usr/share/wine/fonts/$f" ] && cp "/usr/share/wine/fonts/$f" "$fonts/"
    done
    rw_subtitle_font "$dir"
    wineserver -w
}

# rw_test_settings FILE: a fault nothing handles ends a test process at once (no debugger). The
# test display has no window manager. The X11 driver would wait up to
# 2 s for one at every top-level window it shows or hides: the test prefix gives it no windows
# to manage. Real input (SendInput) reaches the window under the pointer reliably only in a
# virtual desktop, and a suite that needs the foreground loses it to any other suite's window on
# a shared desktop: the suites FILE lists get a virtual desktop each, named after them.
rw_test_settings()
{
    local suite size
    {
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="N"\n\n'
        # No automatic debugger: a fault that nothing handles ends the process at once with its
        # status. Wine's debugger would show a crash dialog that waits for a person. (The
        # program's own prefix keeps it: there a person is there to read it.)
        printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug]\n"Debugger"=""\n\n'
        # No game controllers through SDL: the bus driver's thread that watches them (in
        # winedevice.exe) wakes every 10 ms for as long as the prefix runs: 0.7 CPU-seconds every 20
        # seconds in every prefix of the run, idle or not. The suites use no controller.
        printf '[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\winebus]\n"Enable SDL"=dword:00000000\n\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\n'
        while read -r suite size; do
            [ -n "$suite" ] && printf '"Rw%s"="%s"\n' "$suite" "$size"
        done <"$1"
        while read -r suite size; do
            [ -n "$suite" ] &&
                printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s.exe\\Explorer]\n"Desktop"="Rw%s"\n' \
                    "$suite" "$suite"
        done <"$1"
    } | rw_import_reg test-settings
    wineserver -w
}

# rw_subtitle_font DIR: the subtitle renderer reads SIMHEI.TTF from the Windows fonts folder; a
# CJK-capable TrueType font from Debian takes its place. The windows' own font borrows from it too
# (rw_font_links).
rw_subtitle_font()
{
    local fonts="$1/drive_c/windows/Fonts"
    local src=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
    if [ -f "$src" ] && [ -d "$fonts" ] && [ ! -f "$fonts/SIMHEI.TTF" ]; then
        cp "$src" "$fonts/SIMHEI.TTF"
    fi
    rw_font_links "$1"
}

# rw_font_links DIR: Tahoma, behind DEFAULT_GUI_FONT and "MS Shell Dlg", has no Greek, Hebrew or
# CJK letters and draws them as boxes. Linked fonts fill in what it lacks: DejaVu Sans (Greek,
# Hebrew) and the CJK font (Chinese, Japanese, Korean). Wine looks the links up by the face drawn,
# so the bold face has its own. Right-to-left text never reaches the links: windows that show
# Hebrew or Arabic names draw in DejaVu Sans itself, which links to the CJK font in turn. Each
# value is a REG_MULTI_SZ of "file,face" entries, which a REGEDIT4 file spells in 8-bit characters.
# Wine reads the links when a process starts; a prefix gets them again whenever this list changes.
RW_FONT_LINKS=(
    "Tahoma=DejaVuSans.ttf,DejaVu Sans|SIMHEI.TTF,WenQuanYi Zen Hei"
    "Tahoma Bold=DejaVuSans-Bold.ttf,DejaVu Sans Bold|SIMHEI.TTF,WenQuanYi Zen Hei"
    "DejaVu Sans=SIMHEI.TTF,WenQuanYi Zen Hei"
    "DejaVu Sans Bold=SIMHEI.TTF,WenQuanYi Zen Hei"
)
rw_font_links()
{
    local mark="$1/.rw-font-links" link hex
    [ "$(cat "$mark" 2>/dev/null)" = "${RW_FONT_LINKS[*]}" ] && return 0
    {
        printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\n'
        for link in "${RW_FONT_LINKS[@]}"; do
            hex="$(printf '%s\0\0' "${link#*=}" | tr '|' '\0' | od -An -v -tx1 | tr -s ' \n' ',' | sed 's/^,//; s/,$//')"
            printf '"%s"=hex(7):%s\n' "${link%%=*}" "$hex"
        done
    } | WINEPREFIX="$1" rw_import_reg font-links
    WINEPREFIX="$1" wineserver -w
    echo "${RW_FONT_LINKS[*]}" >"$mark"
}

RW_XVFB_PID=""
rw_start_x()
{
    if [ -n "${DISPLAY:-}" ]; then
        return 0
    fi
    local fifo width=1280 height=1024
    # A Wine desktop larger than the X screen shows only the part within it.
    if [[ "${1:-}" =~ ^([0-9]+)x([0-9]+)$ ]]; then
        width=$((BASH_REMATCH[1] > width ? BASH_REMATCH[1] : width))
        height=$((BASH_REMATCH[2] > height ? BASH_REMATCH[2] : height))
    fi
    fifo="$(mktemp -u)"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    RW_XVFB_PID=$!
    local num
    read -r num <"$fifo"
    rm -f "$fifo"
    export DISPLAY=":$num"
}

# rw_hold_desktop PROGRAM [NAME]: makes the Wine desktop NAME (the prefix's default one without it)
# ready and keeps it so: PROGRAM is the test build's DesktopHold.exe (see there), started again
# while the desktop has no display driver yet. It lives until rw_release_desktop; a command started
# meanwhile goes through rw_beside_hold, so that only this shell keeps the holder's input open.
RW_HOLD_PID=""
RW_HOLD_FD=""
rw_hold_desktop()
{
    local program="$1" name="${2:-}" out fifo try
    out="$(mktemp)"
    for try in 1 2 3 4 5 6; do
        fifo="$(mktemp -u)"
        mkfifo "$fifo"
        "$program" ${name:+"$name"} <"$fifo" >"$out" &
        RW_HOLD_PID=$!
        exec {RW_HOLD_FD}>"$fifo"
        rm -f "$fifo"
        while kill -0 "$RW_HOLD_PID" 2>/dev/null && ! grep -qx ready "$out"; do
            sleep 0.2
        done
        if grep -qx ready "$out"; then
            rm -f "$out"
            return 0
        fi
        rw_release_desktop
        echo "rw_hold_desktop: the desktop ${name:-Default} has no display driver yet (try $try)" >&2
    done
    rm -f "$out"
    return 1
}

rw_beside_hold()
{
    if [ -n "$RW_HOLD_FD" ]; then
        "$@" {RW_HOLD_FD}>&-
    else
        "$@"
    fi
}

rw_release_desktop()
{
    if [ -n "$RW_HOLD_PID" ]; then
        exec {RW_HOLD_FD}>&-
        wait "$RW_HOLD_PID" 2>/dev/null || true
        RW_HOLD_PID=""
        RW_HOLD_FD=""
    fi
}

rw_stop_x()
{
    if [ -n "$RW_XVFB_PID" ]; then
        kill "$RW_XVFB_PID" 2>/dev/null || true
        wait "$RW_XVFB_PID" 2>/dev/null || true
        RW_XVFB_PID=""
    fi
}
