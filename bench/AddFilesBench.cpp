// add-files-bench TIMES-FILE
// Add Files' dialog on the road a user walks: drives the real program, started by
// bench/addfiles.sh in the same prefix under a window manager, through the X server's keyboard.
// Once the program's window is up with the keyboard, Ctrl+F asks for Add Files' dialog; the bench
// notes when the dialog is visible, and meanwhile asks the window every 100 ms whether its thread
// takes messages (the caption and the close box answer only then). Then it cancels the dialog and
// closes the window. Writes "NAME SECONDS" lines to TIMES-FILE: "up" (the window has the keyboard),
// "press" (Ctrl+F), "dialog" (the Open dialog visible), "deaf" (the longest span, in seconds, in
// which the window did not answer between the press and the dialog). Needs $DISPLAY.
#include "bench/ProgramWindow.h"
#include "tests/support/XTestInput.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

namespace
{
using benchwindow::FindTopWindow;
using benchwindow::kLimitMs;
using benchwindow::WaitFor;

const DWORD kAskMs = 100;
const unsigned long kKeyF = 0x66;

FILE* g_times = nullptr;

double RealNow()
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void Note(const char* name, double value)
{
    fprintf(g_times, "%s %.6f\n", name, value);
    fflush(g_times);
}

[[noreturn]] void Fail(const char* what)
{
    fprintf(stderr, "add-files-bench: %s\n", what);
    exit(1);
}

bool AnswersWithin(HWND window, DWORD ms)
{
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, ms, &result) != 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: add-files-bench TIMES-FILE\n");
        return 2;
    }
    rwtest::XTestInput input;
    HWND frame = benchwindow::OpenBench(argv[1], &g_times, input, Fail);
    Note("up", RealNow());
    Note("press", RealNow());
    Note("press-tick", ::GetTickCount() / 1000.0);
    input.ControlChord(kKeyF);
    HWND dialog = nullptr;
    double answered = RealNow(), deaf = 0;
    const DWORD start = ::GetTickCount();
    while ((dialog = FindTopWindow(frame)) == nullptr)
    {
        if (::GetTickCount() - start > kLimitMs)
            Fail("Ctrl+F opened no dialog");
        if (AnswersWithin(frame, kAskMs))
            answered = RealNow();
        else if (RealNow() - answered > deaf)
            deaf = RealNow() - answered;
        ::Sleep(kAskMs / 4);
    }
    Note("dialog", RealNow());
    Note("deaf", deaf);
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    if (!WaitFor([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }))
        Fail("the Open dialog did not close");
    ::PostMessageW(frame, WM_CLOSE, 0, 0);
    fclose(g_times);
    return 0;
}
