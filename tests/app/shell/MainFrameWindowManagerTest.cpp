// The main window under a real window manager (openbox, started on a display of the suite's own by
// tests/support/window-manager-display.sh), typed at with real keys through the X server.
#include "ShellHarness.h"

#include "MenuWindow.h"
#include "XTestInput.h"
#include "app/shell/ParamWnd.h"
#include "resources/resource.h"

using shelltest::ShellHarness;

namespace
{
// The window in which Wine's shell shows the notification-area icons where no desktop shell does.
const WCHAR kStandaloneTrayClass[] = L"__winex11_standalone_tray";
// The property in which Wine's X11 driver keeps a window's X window.
const WCHAR kWholeWindowProperty[] = L"__wine_x11_whole_window";

// Pumps the program until the condition holds, for at most about 20 s.
template <typename Condition> bool PumpUntil(ShellHarness& shell, Condition condition)
{
    const DWORD start = ::GetTickCount();
    while (!condition())
    {
        if (::GetTickCount() - start > 20000)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        shell.Pump(1);
    }
    return true;
}

// Ctrl+M typed on the input shows or hides the menu bar; true when it did.
bool TypeShowMenu(ShellHarness& shell, rwtest::XTestInput& input)
{
    CMenuBar& bar = shell.Frame()->m_wndMenuBar;
    const bool shown = bar.IsWindowVisible() != FALSE;
    input.ControlChord('m');
    return PumpUntil(shell, [&] { return (bar.IsWindowVisible() != FALSE) != shown; });
}
} // namespace

// Clicks the first item of the thread's popup menu once it is open (from a timer in its loop).
rwtest::XTestInput* g_menuInput = nullptr;
void CALLBACK ClickFirstMenuItem(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND menu = rwtest::ThreadMenuWindow();
    if (!menu || !g_menuInput)
        return;
    ::KillTimer(nullptr, timer);
    RECT item = {};
    ::GetMenuItemRect(menu, reinterpret_cast<HMENU>(::SendMessageW(menu, MN_GETHMENU, 0, 0)), 0, &item);
    g_menuInput->Click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

// Hidden in the notification area and brought back from its icon, by a click or by "Open" of its
// menu, the window takes the keys again at once: Ctrl+M shows and hides the menu bar without a
// click into the window first. That holds also when the keyboard focus was taken from the window
// while it was in the tray or after the restore (as a window manager's activation sequence can
// leave it), or the control that had it was hidden meanwhile: the focus is back on a control of
// the window that shows.
TEST(MainFrameWindowManager, KeysReachTheWindowRestoredFromTheTray)
{
    ShellHarness shell("WindowManager");
    ASSERT_TRUE(shell.Start());
    rwtest::XTestInput input;
    ASSERT_TRUE(input.IsOpen());
    g_menuInput = &input;
    CMainFrame* frame = shell.Frame();
    shell.App()->m_settings.istray = true;
    // The window manager has given the new window the keyboard.
    ASSERT_TRUE(TypeShowMenu(shell, input)) << "keys never reached the new window";
    const struct
    {
        const char* name;
        bool byMenu;
        bool focusCleared;
        bool focusedHidden;
        bool focusClearedAfter;
    } restores[] = {
        {"restored by a click on the icon", false, false, false, false},
        {"restored by the icon's menu", true, false, false, false},
        {"restored by a click, the focus cleared in the tray", false, true, false, false},
        {"restored by the menu, the focus cleared in the tray", true, true, false, false},
        {"restored by a click, the focused field hidden in the tray", false, false, true, false},
        {"restored by a click, the focus cleared once restored", false, false, false, true},
    };
    CWnd* param = frame->GetPanel(kParamPanel);
    ASSERT_NE(param, nullptr);
    HWND field = ::GetDlgItem(param->m_hWnd, CParamWnd::kFileNameId);
    ASSERT_NE(field, nullptr);
    for (const auto& restore : restores)
    {
        SCOPED_TRACE(restore.name);
        const bool byMenu = restore.byMenu;
        if (restore.focusedHidden)
            ::SetFocus(field);
        frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
        shell.Pump();
        ASSERT_TRUE(frame->m_trayIcon.IsShown());
        ASSERT_FALSE(frame->IsWindowVisible());
        if (restore.focusCleared)
            ::SetFocus(nullptr);
        if (restore.focusedHidden)
            ::ShowWindow(field, SW_HIDE);
        // The icon is the first in the notification area's window. Wine calls that window visible
        // and placed as soon as it asks the window manager to show it; the click is sent once the
        // X server has it mapped, where the X server has it (a click before would go to whatever
        // lay there, and no person can click an icon that does not show yet).
        POINT icon = {};
        auto iconShows = [&] {
            HWND tray = ::FindWindowW(kStandaloneTrayClass, nullptr);
            RECT area = {}, frameRect = {};
            if (!tray || !::IsWindowVisible(tray) || !::GetClientRect(tray, &area) || area.bottom <= 0 ||
                !::GetWindowRect(tray, &frameRect))
                return false;
            int x = 0, y = 0, width = 0, height = 0;
            const unsigned long window = reinterpret_cast<UINT_PTR>(::GetPropW(tray, kWholeWindowProperty));
            if (!input.ViewableRect(window, x, y, width, height))
                return false;
            // The icons stand in a row of square cells across the client area, whatever frame the
            // window manager gives the window.
            const int cell = area.bottom;
            POINT client = {0, 0};
            ::ClientToScreen(tray, &client);
            icon = POINT{x + client.x - frameRect.left + cell / 2, y + client.y - frameRect.top + cell / 2};
            return icon.x < x + width && icon.y < y + height;
        };
        const UINT_PTR timer = byMenu ? ::SetTimer(nullptr, 0, 50, &ClickFirstMenuItem) : 0;
        ASSERT_TRUE(PumpUntil(shell, iconShows)) << "the notification area's window never showed";
        input.Click(icon.x, icon.y, byMenu ? 3 : 1);
        ASSERT_TRUE(PumpUntil(shell, [&] { return frame->IsWindowVisible() && !frame->m_trayIcon.IsShown(); }));
        if (timer)
            ::KillTimer(nullptr, timer);
        EXPECT_EQ(frame->m_hWnd, ::GetForegroundWindow());
        // Keys go where the X server has the focus, which the window manager moves to the restored
        // window a moment after Wine made it the foreground one; a person types once it shows.
        const unsigned long whole = reinterpret_cast<UINT_PTR>(::GetPropW(frame->m_hWnd, kWholeWindowProperty));
        EXPECT_TRUE(PumpUntil(shell, [&] { return input.FocusedWindow() == whole; }))
            << "the window manager never gave the restored window the keyboard";
        if (restore.focusClearedAfter)
            ::SetFocus(nullptr);
        EXPECT_TRUE(TypeShowMenu(shell, input)) << "the first Ctrl+M after the restore";
        EXPECT_TRUE(TypeShowMenu(shell, input)) << "the second Ctrl+M after the restore";
        const HWND focus = ::GetFocus();
        EXPECT_TRUE(focus && ::IsChild(frame->m_hWnd, focus) && ::IsWindowVisible(focus))
            << "the keyboard focus is not on a control of the window that shows";
        ::ShowWindow(field, SW_SHOW);
    }
    g_menuInput = nullptr;
    shell.Stop();
}
