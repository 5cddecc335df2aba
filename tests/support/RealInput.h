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
