// Pointer scripts for the real-input tab suites: steps that each wait for a condition (nudging the
// pointer again now and then) and then act, run from a timer of the thread so that they go on
// while a modal loop of the strip holds the thread. A step that never gets ready fails the test
// and lets go of the button and presses Escape, so that any loop ends.
#pragma once

#include <windows.h>

#include "RealInput.h"
#include "RwTest.h"

#include <functional>
#include <vector>

namespace pointerscript
{
// A step that waits longer than this fails the test instead of hanging the suite.
const DWORD kWaitLimit = 15000;
const UINT kStepInterval = 10;

// A pointer move can be lost or overtaken by an earlier motion of the desktop (which also reaches
// a loop that has just started): a step that waits for the effect of a move, or for a held button
// to show pressed, sends the move again now and then until the effect shows.
const DWORD kNudgeInterval = 300;

struct Step
{
    const char* name;
    std::function<bool()> ready; // the step waits for it
    std::function<void()> act;   // then does this
    std::function<void()> nudge; // sent first and again while the step waits
    DWORD lastNudge = 0;
    bool nudged = false;
};

struct Script
{
    std::vector<Step> steps;
    size_t next = 0;
    DWORD started = 0;
    bool failed = false;
};
inline Script* g_script = nullptr;
// Where the pointer lets go of the button when a step fails.
inline POINT g_away = {0, 0};

inline void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD)
{
    Script* script = g_script;
    if (!script || script->failed)
        return;
    while (script->next < script->steps.size())
    {
        Step& step = script->steps[script->next];
        if (step.nudge && (!step.nudged || ::GetTickCount() - step.lastNudge >= kNudgeInterval))
        {
            step.nudge();
            step.nudged = true;
            step.lastNudge = ::GetTickCount();
            if (step.ready && !step.ready())
                return;
        }
        if (step.ready && !step.ready())
        {
            if (::GetTickCount() - script->started > kWaitLimit)
            {
                ADD_FAILURE() << "step " << step.name << " never got ready";
                script->failed = true;
                // Let go of everything, so that any modal loop ends.
                rwtest::SendMouse(MOUSEEVENTF_LEFTUP, g_away);
                rwtest::SendKey(VK_ESCAPE);
            }
            return;
        }
        if (step.act)
            step.act();
        ++script->next;
        script->started = ::GetTickCount();
    }
}

// Runs the steps; true when every one ran. A WM_QUIT that reaches the script's own pump is kept in
// quitCode (its exit code) when one is given.
inline bool Run(std::vector<Step> steps, POINT away, int* quitCode = nullptr)
{
    Script script;
    script.steps = std::move(steps);
    script.started = ::GetTickCount();
    g_script = &script;
    g_away = away;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, kStepInterval, RunStep);
    const DWORD start = ::GetTickCount();
    bool done = true;
    while (!script.failed && script.next < script.steps.size())
    {
        if (::GetTickCount() - start > kWaitLimit * 4)
        {
            done = false;
            break;
        }
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT && quitCode)
                *quitCode = int(msg.wParam);
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    ::KillTimer(nullptr, timer);
    g_script = nullptr;
    return done && !script.failed;
}

inline bool CursorAt(POINT at)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    return cursor.x == at.x && cursor.y == at.y;
}

// Moves the pointer, again and again, until the condition holds (by default: the pointer is there).
inline Step Move(const char* name, std::function<POINT()> where, std::function<bool()> ready = nullptr)
{
    if (!ready)
        ready = [where] { return CursorAt(where()); };
    return Step{name, std::move(ready), nullptr, [where] { rwtest::SendMouse(0, where()); }};
}
inline Step Press(const char* name, std::function<POINT()> where, DWORD flags = MOUSEEVENTF_LEFTDOWN)
{
    return Step{name, nullptr, [where, flags] { rwtest::SendMouse(flags, where()); }};
}
inline Step Wait(const char* name, std::function<bool()> ready)
{
    return Step{name, std::move(ready), nullptr};
}
} // namespace pointerscript
