// What the benches that drive the real program through the X server share: finding its window
// "Reelwright" and the dialogs it owns, waiting for a condition, and whether a window has the
// keyboard, and the opening they all begin with. Header only; each bench includes it once.
#pragma once

#include "tests/support/XTestInput.h"

#include <stdio.h>

#include <windows.h>

namespace benchwindow
{
// How long a wait lasts before the bench gives up: far beyond what a loaded machine takes.
const DWORD kLimitMs = 1200000;

// Polls until the condition holds; false after the limit.
template <typename Condition> bool WaitFor(Condition condition)
{
    const DWORD start = ::GetTickCount();
    while (!condition())
    {
        if (::GetTickCount() - start > kLimitMs)
            return false;
        ::Sleep(1);
    }
    return true;
}

struct TopSearch
{
    HWND owner; // null: the frame itself
    HWND found;
};

inline BOOL CALLBACK FindTop(HWND window, LPARAM lParam)
{
    TopSearch* search = reinterpret_cast<TopSearch*>(lParam);
    if (!::IsWindowVisible(window))
        return TRUE;
    WCHAR text[64] = {};
    if (!search->owner)
    {
        ::GetWindowTextW(window, text, 64);
        if (::lstrcmpW(text, L"Reelwright") != 0)
            return TRUE;
    }
    else
    {
        ::GetClassNameW(window, text, 64);
        if (::lstrcmpW(text, L"#32770") != 0 || ::GetWindow(window, GW_OWNER) != search->owner)
            return TRUE;
    }
    search->found = window;
    return FALSE;
}

// The visible program window (owner null) or the visible dialog that the owner owns.
inline HWND FindTopWindow(HWND owner)
{
    TopSearch search = {owner, nullptr};
    ::EnumWindows(FindTop, LPARAM(&search));
    return search.found;
}

inline unsigned long XWindowOf(HWND window)
{
    return reinterpret_cast<unsigned long>(::GetPropW(window, L"__wine_x11_whole_window"));
}

// The window in the foreground as Wine has it, and its X window the X server's keyboard focus (the
// window manager gives it a moment later): keys go where the X focus is.
inline bool HasKeyboard(rwtest::XTestInput& input, HWND window)
{
    return ::GetForegroundWindow() == window && XWindowOf(window) && input.FocusedWindow() == XWindowOf(window);
}
// The program's window once it is up with the keyboard and its thread takes messages; null after
// the limit.
inline HWND WaitForProgramWindow(rwtest::XTestInput& input)
{
    HWND frame = nullptr;
    DWORD_PTR result = 0;
    if (!WaitFor([&] {
            return (frame = FindTopWindow(nullptr)) != nullptr && HasKeyboard(input, frame) &&
                   ::SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_BLOCK, kLimitMs, &result) != 0;
        }))
        return nullptr;
    return frame;
}

// What every bench that drives the program begins with: its times file opened for writing (into
// *times) and the program's window, once it is up with the keyboard. A step that cannot be done
// ends the bench through `fail` (which does not return) with the reason.
inline HWND OpenBench(const char* timesPath, FILE** times, rwtest::XTestInput& input, void (*fail)(const char* what))
{
    *times = fopen(timesPath, "w");
    if (!*times)
        fail("the times file cannot be written");
    if (!input.IsOpen())
        fail("the X display cannot be reached");
    HWND frame = WaitForProgramWindow(input);
    if (!frame)
        fail("the program's window never came up with the keyboard");
    return frame;
}
} // namespace benchwindow
