// Drives a modal dialog from inside its own loop: the steps run one per tick of a thread timer
// against the dialog the user can reach on the thread (a visible, enabled "#32770" top-level
// window that was not there when the script started: a message box over a dialog, never the
// dialog it disables), so a test can type, press and check as a user would while the modal call
// runs. The script watches until the modal call returns. Once the test has failed more often
// than when the script started, the remaining steps are dropped and every dialog that opens is
// cancelled; a dialog that opens after the last step, which no step will answer, is a failure
// that names it, and is cancelled too, and so is the dialog the last step acted on when it is
// still open long after that step (what a step posts, sends or types has landed by then). A
// failing script reports its failures instead of waiting in a dialog that nothing will close.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "RwTest.h"
#include "WideText.h"

namespace rwtest
{
typedef std::function<void(HWND)> ModalStep;

// How long the dialog the last step acted on may stay open after it: far longer than a press the
// step posted or typed takes to land on a loaded machine, far shorter than the suite's time-out.
const DWORD kModalLeftOpenLimitMs = 60000;

struct ModalScriptState
{
    std::vector<ModalStep> steps;
    size_t next = 0;
    DWORD thread = 0;
    int failuresBefore = 0;
    // The dialogs of the thread when the script started (a modeless one stays no step's), and
    // the dialog the last step acted on, which may still be closing.
    std::vector<HWND> before;
    HWND lastActedOn = nullptr;
    // Steps under way: a step that pumps messages meets the script's ticks inside it.
    int stepsRunning = 0;
    // When a tick first found the dialog of the last step still open after it (0: not yet).
    DWORD leftOpenSince = 0;
    DWORD leftOpenLimitMs = kModalLeftOpenLimitMs;
};

inline ModalScriptState*& CurrentModalScript()
{
    static ModalScriptState* script = nullptr;
    return script;
}

// The failures the running test (or, outside a test, the program) has reported so far.
inline int ModalScriptFailures()
{
    ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    const ::testing::TestInfo* test = unit->current_test_info();
    const ::testing::TestResult& result = test ? *test->result() : unit->ad_hoc_test_result();
    int failures = 0;
    for (int i = 0; i < result.total_part_count(); ++i)
        failures += result.GetTestPartResult(i).failed() ? 1 : 0;
    return failures;
}

inline bool IsDialogWindow(HWND hwnd)
{
    WCHAR name[16] = {};
    ::GetClassNameW(hwnd, name, 16);
    return ::lstrcmpW(name, L"#32770") == 0;
}

inline BOOL CALLBACK ListDialogs(HWND hwnd, LPARAM lParam)
{
    if (IsDialogWindow(hwnd))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

inline BOOL CALLBACK FindModalDialog(HWND hwnd, LPARAM lParam)
{
    const ModalScriptState* script = CurrentModalScript();
    if (::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd) && IsDialogWindow(hwnd) &&
        std::find(script->before.begin(), script->before.end(), hwnd) == script->before.end())
    {
        *reinterpret_cast<HWND*>(lParam) = hwnd;
        return FALSE;
    }
    return TRUE;
}

inline std::string DialogTitle(HWND dialog)
{
    WCHAR title[256] = {};
    ::GetWindowTextW(dialog, title, 256);
    return Utf8(title);
}

inline void CALLBACK RunModalStep(HWND, UINT, UINT_PTR timer, DWORD)
{
    ModalScriptState* script = CurrentModalScript();
    if (!script)
    {
        ::KillTimer(nullptr, timer);
        return;
    }
    HWND dialog = nullptr;
    ::EnumThreadWindows(script->thread, FindModalDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    if (ModalScriptFailures() > script->failuresBefore)
    {
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (script->next < script->steps.size())
    {
        script->lastActedOn = dialog;
        script->leftOpenSince = 0;
        struct Running
        {
            int& steps;
            ~Running()
            {
                --steps;
            }
        } running{++script->stepsRunning};
        script->steps[script->next++](dialog);
    }
    else if (dialog != script->lastActedOn)
    {
        ADD_FAILURE() << "a dialog that no step answers: \"" << DialogTitle(dialog) << "\" (cancelled)";
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    else if (script->stepsRunning == 0)
    {
        const DWORD now = ::GetTickCount();
        if (script->leftOpenSince == 0)
            script->leftOpenSince = now ? now : 1;
        else if (now - script->leftOpenSince >= script->leftOpenLimitMs)
        {
            ADD_FAILURE() << "the last step left its dialog open: \"" << DialogTitle(dialog) << "\" (cancelled)";
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }
}

// Runs `modal` (which enters a modal loop) while the steps run; its result.
template <class Modal>
INT_PTR RunModalScript(Modal modal, std::vector<ModalStep> steps, DWORD leftOpenLimitMs = kModalLeftOpenLimitMs)
{
    ModalScriptState script;
    script.steps = std::move(steps);
    script.leftOpenLimitMs = leftOpenLimitMs;
    script.thread = ::GetCurrentThreadId();
    script.failuresBefore = ModalScriptFailures();
    ::EnumThreadWindows(script.thread, ListDialogs, reinterpret_cast<LPARAM>(&script.before));
    CurrentModalScript() = &script;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, RunModalStep);
    const INT_PTR result = modal();
    ::KillTimer(nullptr, timer);
    CurrentModalScript() = nullptr;
    EXPECT_EQ(script.steps.size(), script.next) << "not every step ran";
    return result;
}
} // namespace rwtest
