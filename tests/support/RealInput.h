// Real keyboard and mouse input (SendInput) for tests that run in a virtual desktop of their own:
// only there does the input reliably reach the foreground window and the thread's hooks.
#pragma once

#include <windows.h>

namespace rwtest
{
// A key pressed and released.
inline void SendKey(UINT vk)
{
    INPUT input[2] = {};
    for (INPUT& in : input)
    {
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = WORD(vk);
        in.ki.wScan = WORD(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    }
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

// A key pressed and released while a modifier (Shift, Ctrl, Alt) is held.
inline void SendChord(UINT modifier, UINT vk)
{
    INPUT input[4] = {};
    const UINT keys[4] = {modifier, vk, vk, modifier};
    for (int i = 0; i < 4; ++i)
    {
        input[i].type = INPUT_KEYBOARD;
        input[i].ki.wVk = WORD(keys[i]);
        input[i].ki.wScan = WORD(::MapVirtualKeyW(keys[i], MAPVK_VK_TO_VSC));
        input[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    ::SendInput(4, input, sizeof(INPUT));
}

// The pointer moved to the screen point, with the button flags given (0 for a plain move).
inline void SendMouse(DWORD flags, POINT at)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // Wine maps x to (dx * width) >> 16: the smallest dx that lands exactly on the pixel.
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    input.mi.dx = (at.x * 65536 + width - 1) / width;
    input.mi.dy = (at.y * 65536 + height - 1) / height;
    ::SendInput(1, &input, sizeof input);
}

// The screen point of the last mouse message this thread took from its queue, and whether one
// was taken since the watch began: what the pointer was last seen at by the thread's windows.
struct PointerSeen
{
    static PointerSeen*& Current()
    {
        static PointerSeen* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM removal, LPARAM lParam)
    {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        const bool mouse = (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) ||
                           (msg->message >= WM_NCMOUSEMOVE && msg->message <= WM_NCXBUTTONDBLCLK);
        if (code >= 0 && removal == PM_REMOVE && mouse && Current())
        {
            Current()->at = msg->pt;
            Current()->any = true;
        }
        return ::CallNextHookEx(nullptr, code, removal, lParam);
    }
    PointerSeen() : hook(::SetWindowsHookExW(WH_GETMESSAGE, &Hook, nullptr, ::GetCurrentThreadId()))
    {
        Current() = this;
    }
    ~PointerSeen()
    {
        Current() = nullptr;
        ::UnhookWindowsHookEx(hook);
    }
    PointerSeen(const PointerSeen&) = delete;
    PointerSeen& operator=(const PointerSeen&) = delete;

    HHOOK hook;
    POINT at = {};
    bool any = false;
};

// Moves the pointer to the screen point and pumps the thread's messages until the condition holds
// there; false after the limit. Wine moves the X pointer for each move sent, and on a busy machine
// the X server's report of an earlier move can come after a later one, putting the pointer back
// where it was: the thread's windows then see it at the earlier point, though it stands here. A
// user's pointer reports only where it is, so the move is sent again then, as the user's next
// motion would, and the condition counts only while the pointer was last seen here.
template <class Condition> bool MoveUntil(POINT at, Condition condition, DWORD limit = 10000)
{
    PointerSeen seen;
    SendMouse(0, at);
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        const bool here = !seen.any || (seen.at.x == at.x && seen.at.y == at.y);
        if (here && condition())
            return true;
        if (::GetTickCount() - start > limit)
            return false;
        if (!here)
        {
            seen.any = false;
            SendMouse(0, at);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Moves the pointer to the screen point, again until it is there (a busy machine can lose a move);
// false when it never gets there.
inline bool PointerTo(POINT at)
{
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        SendMouse(0, at);
        POINT now = {};
        if (::GetCursorPos(&now) && now.x == at.x && now.y == at.y)
            return true;
        ::Sleep(25);
    }
    return false;
}
} // namespace rwtest
