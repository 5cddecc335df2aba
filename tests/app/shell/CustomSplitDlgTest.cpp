// The custom split dialog reached as a user reaches it, with real keys and the real pointer: Split
// by time chosen in the parameter panel's split list (with the mouse, or with the keys in the
// dropped list), a time typed, and Enter. The first Enter ends the dialog and the time is taken.
#include "ShellHarness.h"

#include "RealInput.h"
#include "TestMedia.h"
#include "tests/app/core/CoreTestUtil.h"
#include "app/core/VideoManager.h"
#include "app/shell/CustomSplitDlg.h"
#include "app/shell/FolderBrowser.h"
#include "app/shell/MainWnd.h"
#include "app/shell/ParamWnd.h"
#include "app/shell/ResolutionDlg.h"

#include <functional>

using shelltest::ShellHarness;

namespace
{
const DWORD kHangLimitMs = 120000;

BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM found)
{
    if (::IsWindowVisible(window) && rwtest::WindowClass(window) == "#32770")
    {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The dialog open on this thread, or null.
HWND OpenDialog()
{
    HWND dialog = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindVisibleDialog, LPARAM(&dialog));
    return dialog;
}

// Called on every tick of a thread timer, also inside the dialog's own loop, with the dialog open
// then (or null).
std::function<void(HWND)> g_onTick;
void CALLBACK TickDialog(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_onTick)
        g_onTick(OpenDialog());
}

// Ctrl+A pressed and released, then a key typed, as a keyboard sends them.
void SendSelectAllThenKey(UINT vk)
{
    INPUT input[6] = {};
    const UINT keys[] = {VK_CONTROL, 'A', 'A', VK_CONTROL, vk, vk};
    for (int i = 0; i < 6; ++i)
    {
        input[i].type = INPUT_KEYBOARD;
        input[i].ki.wVk = WORD(keys[i]);
        input[i].ki.wScan = WORD(::MapVirtualKeyW(keys[i], MAPVK_VK_TO_VSC));
        input[i].ki.dwFlags = (i == 2 || i == 3 || i == 5) ? KEYEVENTF_KEYUP : 0;
    }
    ::SendInput(6, input, sizeof(INPUT));
}

class CustomSplitDlgTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_shell.Start());
        CMainFrame* frame = m_shell.Frame();
        const int id = shelltest::AddListTask(frame, coretest::WinPath(rwtest::Media(rwtest::kClipMp4)));
        ASSERT_GT(id, 0);
        shelltest::SelectListTasks(frame, {id});
        ::SetForegroundWindow(frame->m_hWnd);
        m_shell.Pump();
        m_param = frame->GetPanel(kParamPanel);
        ASSERT_NE(m_param, nullptr);
        m_combo = ::GetDlgItem(m_param->m_hWnd, CParamWnd::kSplitId);
        ASSERT_TRUE(::IsWindowEnabled(m_combo));
    }
    void TearDown() override
    {
        g_onTick = nullptr;
        CVideoManager::RemoveAll();
    }

    // Pumps the program's messages until the condition holds; false at the hang limit.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const DWORD start = ::GetTickCount();
        while (!done())
        {
            if (::GetTickCount() - start > kHangLimitMs)
                return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            m_shell.Pump(1);
        }
        return true;
    }

    bool ListDropped()
    {
        return ::SendMessageW(m_combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
    }

    // The dropped list's entry in screen coordinates.
    POINT EntryPoint(int index)
    {
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        RECT entry = {};
        ::GetComboBoxInfo(m_combo, &info);
        ::SendMessageW(info.hwndList, LB_GETITEMRECT, index, LPARAM(&entry));
        POINT at = {(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2};
        ::ClientToScreen(info.hwndList, &at);
        return at;
    }

    void Click(POINT at)
    {
        EXPECT_TRUE(rwtest::PointerTo(at));
        rwtest::SendMouse(MOUSEEVENTF_LEFTDOWN, at);
        rwtest::SendMouse(MOUSEEVENTF_LEFTUP, at);
    }

    ShellHarness m_shell{"CustomSplitInput"};
    CWnd* m_param = nullptr;
    HWND m_combo = nullptr;
};
} // namespace

// Split by time chosen with the mouse or with the keys, a time typed and Enter, with the focus
// where the dialog put it or clicked into the box: the first Enter ends the dialog, no message
// comes up, and the list shows the time.
TEST_F(CustomSplitDlgTest, TheFirstEnterTakesTheTypedTime)
{
    enum Route
    {
        kMouse,
        kKeys,
    };
    const struct
    {
        const char* name;
        Route route;
        bool clickIntoTheBox;
    } cases[] = {
        {"chosen with the mouse", kMouse, false},
        {"chosen with the mouse, the box clicked", kMouse, true},
        {"chosen with the keys", kKeys, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::SendMessageW(m_combo, CB_SETCURSEL, 0, 0);
        m_param->SendMessage(WM_COMMAND, MAKEWPARAM(CParamWnd::kSplitId, CBN_SELCHANGE), LPARAM(m_combo));
        ::SetForegroundWindow(m_shell.Frame()->m_hWnd);
        m_shell.Pump();
        // What the dialogs that came up showed, in order: their titles and, for a message, its text.
        std::vector<std::string> shown;
        int phase = 0;
        HWND seen = nullptr;
        g_onTick = [&](HWND dialog) {
            if (dialog && dialog != seen)
            {
                seen = dialog;
                std::string text = rwtest::WindowText(dialog);
                if (!::GetDlgItem(dialog, CCustomSplitDlg::kValueId))
                {
                    // A message box: its text, then it is answered.
                    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                        if (rwtest::WindowClass(child) == "Static")
                            text += " | " + rwtest::WindowText(child);
                    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                }
                shown.push_back(text);
            }
            HWND value = dialog ? ::GetDlgItem(dialog, CCustomSplitDlg::kValueId) : nullptr;
            if (!value)
                return;
            switch (phase)
            {
            case 0:
                if (c.clickIntoTheBox)
                {
                    RECT box;
                    ::GetWindowRect(value, &box);
                    Click(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
                }
                phase = 1;
                break;
            case 1:
                if (::GetFocus() != value)
                    break;
                rwtest::SendKey('2');
                phase = 2;
                break;
            case 2:
                if (rwtest::WindowText(value) != "2")
                    break;
                rwtest::SendKey(VK_RETURN);
                phase = 3;
                break;
            case 3:
                // Every key has been handled and the dialog is still there: the Enter did not end it.
                if (::GetQueueStatus(QS_INPUT) != 0 || ::GetAsyncKeyState(VK_RETURN) < 0)
                    break;
                ADD_FAILURE() << "Enter left the dialog open";
                ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                phase = 4;
                break;
            default:
                break;
            }
        };
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, TickDialog);
        if (c.route == kMouse)
        {
            RECT box;
            ::GetWindowRect(m_combo, &box);
            Click(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
            ASSERT_TRUE(PumpUntil([&] { return ListDropped(); }));
            Click(EntryPoint(CParamWnd::kSplitCustomTime));
        }
        else
        {
            ::SetFocus(m_combo);
            m_shell.Pump();
            rwtest::SendKey(VK_F4);
            ASSERT_TRUE(PumpUntil([&] { return ListDropped(); }));
            for (int i = 0; i < CParamWnd::kSplitCustomTime; ++i)
                rwtest::SendKey(VK_DOWN);
            rwtest::SendKey(VK_RETURN);
        }
        EXPECT_TRUE(PumpUntil([&] { return phase >= 3 && !OpenDialog(); }));
        ::KillTimer(nullptr, timer);
        g_onTick = nullptr;
        EXPECT_EQ(phase, 3);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown, std::vector<std::string>({shown.front()})) << "only the split dialog came up";
        EXPECT_EQ(rwtest::WindowText(m_combo), "By time: 2 minutes");
    }
}

// Ctrl+A in the split and frame size dialogs' fields, in the folder browser's box and in the output
// folder box selects the whole text, the caret at its end before: a value typed then replaces it, not added to it.
TEST_F(CustomSplitDlgTest, CtrlASelectsAFieldsTextSoThatTypingReplacesIt)
{
    CMainFrame* frame = m_shell.Frame();
    // Puts the caret at the field's end, then sends Ctrl+A and 7; the text once it changed.
    auto typeOver = [&](HWND field) {
        const std::string before = rwtest::WindowText(field);
        EXPECT_FALSE(before.empty());
        ::SetFocus(field);
        rwtest::SendKey(VK_END);
        const DWORD end = DWORD(before.size());
        EXPECT_TRUE(PumpUntil([&] {
            DWORD from = 0, to = 0;
            ::SendMessageW(field, EM_GETSEL, WPARAM(&from), LPARAM(&to));
            return from == end && to == end;
        }));
        SendSelectAllThenKey('7');
        EXPECT_TRUE(PumpUntil([&] { return rwtest::WindowText(field) != before; }));
        return rwtest::WindowText(field);
    };
    struct DialogCase
    {
        const char* name;
        std::function<void()> run;
        std::function<HWND(HWND)> field;
    };
    auto item = [](int id) { return [id](HWND dialog) { return ::GetDlgItem(dialog, id); }; };
    CCustomSplitDlg split(frame);
    split.m_mode = CCustomSplitDlg::kTimeMode;
    split.m_value = L"15";
    CResolutionDlg size(frame);
    size.m_width = 320;
    size.m_height = 240;
    // The folder browser is the system's, with a box where a path is typed ("Folder").
    const CString start = coretest::WinPath(rwtest::ScratchDir("CtrlABrowse"));
    const DialogCase dialogs[] = {
        {"split", [&] { split.DoModal(); }, item(CCustomSplitDlg::kValueId)},
        {"frame size", [&] { size.DoModal(); }, item(CResolutionDlg::kWidthId)},
        {"folder browser", [&] { BrowseForFolderAt(start); },
         [](HWND dialog) { return ::FindWindowExW(dialog, nullptr, L"Edit", nullptr); }},
    };
    for (const DialogCase& c : dialogs)
    {
        SCOPED_TRACE(c.name);
        ::SetForegroundWindow(frame->m_hWnd);
        m_shell.Pump();
        std::string typed;
        bool done = false;
        g_onTick = [&](HWND dialog) {
            HWND field = dialog ? c.field(dialog) : nullptr;
            if (!field || done)
                return;
            done = true;
            typed = typeOver(field);
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        };
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, TickDialog);
        c.run();
        ::KillTimer(nullptr, timer);
        g_onTick = nullptr;
        EXPECT_TRUE(done);
        EXPECT_EQ(typed, "7");
    }
    // The output folder box of the target panel.
    CMainWnd* target = dynamic_cast<CMainWnd*>(frame->GetPanel(kTargetPanel));
    ASSERT_NE(target, nullptr);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(::GetComboBoxInfo(target->m_outputCombo.m_hWnd, &info));
    ASSERT_NE(info.hwndItem, nullptr);
    ::SetForegroundWindow(frame->m_hWnd);
    m_shell.Pump();
    const std::string folder = rwtest::WindowText(info.hwndItem);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(typeOver(info.hwndItem), "7");
    // The folder back before the box loses the focus, which would take what it shows.
    ::SetWindowTextW(info.hwndItem, shelltest::Wide(folder));
}
