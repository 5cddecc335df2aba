// What the benches that drive the real program through the X server share: finding its window
// "Reelwright" and the dialogs it owns, waiting for a condition, and whether a window has the
// keyboard. Header only; each bench includes it once.
#pragma once

#include "tests/support/XTestInput.h"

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
} // namespace benchwindow
