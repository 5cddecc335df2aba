// The menu bar's keyboard with real keys (SendInput in a virtual desktop of its own, see
// tools/wineprefix.sh): Alt and F10 reach the bar through the frame's menu key, the arrows move
// between its items, Down opens an item's popup and an item's letter runs its command in the frame.
#include "CommandBarHost.h"
#include "RealInput.h"
#include "RwTest.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MenuBar.h"

#include <vector>

namespace
{
const UINT IDR_MAINMENU = 4101;
const int ID_HELP_ITEM = 4221;

// A frame that records the commands it receives.
class CCommandFrame : public CFrameWnd
{
  public:
    std::vector<int> m_commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == 0 && lParam == 0)
            m_commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};
} // namespace

TEST(MenuBarKeysTest, AltAndF10ActivateArrowsMoveALetterRunsTheCommand)
{
    CCommandFrame* frame = new CCommandFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 700, 500), nullptr,
                              MAKEINTRESOURCEW(IDR_MAINMENU)));
    CWVPCommandBarManager* manager = new CWVPCommandBarManager;
    ASSERT_TRUE(manager->Create(frame));
    CWVPMenuBar* bar = static_cast<CWVPMenuBar*>(RUNTIME_CLASS(CWVPMenuBar)->CreateObject());
    manager->AddCommandBar(bar);
    ASSERT_TRUE(manager->DockCommandBarAt(bar, 0));
    bar->SetVisible(TRUE);
    ASSERT_TRUE(bar->LoadMenuBar(IDR_MAINMENU));
    frame->RecalcLayout();
    ASSERT_TRUE(CWVPToolBar::IsBarShown(bar)) << "the docked bar does not show";

    // The pointer stays away from the bar, so that no mouse message hot-tracks an item.
    RECT rc;
    ::GetWindowRect(frame->m_hWnd, &rc);
    const POINT away = {rc.right + 40, rc.bottom + 40};
    rwtest::SendMouse(0, away);
    ::SetForegroundWindow(frame->m_hWnd);
    ::SetFocus(frame->m_hWnd);
    ASSERT_TRUE(rwtest::PumpUntil([&] {
        POINT at;
        return ::GetForegroundWindow() == frame->m_hWnd && ::GetCursorPos(&at) && at.x == away.x && at.y == away.y &&
               HIWORD(::GetQueueStatus(QS_MOUSE)) == 0;
    }));

    auto tracking = [bar](int selected) {
        return rwtest::PumpUntil([bar, selected] { return bar->GetTrackingMode() && bar->GetSelected() == selected; });
    };
    auto idle = [bar] { return rwtest::PumpUntil([bar] { return !bar->GetTrackingMode(); }); };
    struct Case
    {
        UINT activate;
        const char* name;
    };
    for (const Case& c : {Case{VK_MENU, "Alt"}, Case{VK_F10, "F10"}})
    {
        SCOPED_TRACE(c.name);
        rwtest::SendKey(c.activate);
        ASSERT_TRUE(tracking(0)) << "the key did not activate the bar on its first item";
        rwtest::SendKey(VK_RIGHT);
        EXPECT_TRUE(tracking(1));
        rwtest::SendKey(VK_RIGHT);
        EXPECT_TRUE(tracking(2));
        rwtest::SendKey(VK_LEFT);
        EXPECT_TRUE(tracking(1));
        rwtest::SendKey(VK_ESCAPE);
        EXPECT_TRUE(idle());
    }
    EXPECT_TRUE(frame->m_commands.empty());

    // The letter of the top-level item runs its command in the frame.
    rwtest::SendKey(VK_MENU);
    ASSERT_TRUE(tracking(0));
    rwtest::SendKey('H');
    EXPECT_TRUE(rwtest::PumpUntil([frame] { return !frame->m_commands.empty(); }));
    EXPECT_EQ(std::vector<int>{ID_HELP_ITEM}, frame->m_commands);
    if (bar->GetTrackingMode())
        rwtest::SendKey(VK_ESCAPE);
    EXPECT_TRUE(idle());

    // Down opens the first item's popup; Escape closes it, and a second Escape ends the tracking.
    rwtest::SendKey(VK_MENU);
    ASSERT_TRUE(tracking(0));
    rwtest::SendKey(VK_DOWN);
    EXPECT_TRUE(rwtest::PumpUntil([bar] { return bar->GetPopuped() == 0; })) << "Down opened no popup";
    rwtest::SendKey(VK_ESCAPE);
    EXPECT_TRUE(rwtest::PumpUntil([bar] { return bar->GetPopuped() == -1; }));
    rwtest::SendKey(VK_ESCAPE);
    EXPECT_TRUE(idle());
    EXPECT_EQ(std::vector<int>{ID_HELP_ITEM}, frame->m_commands);

    manager->InternalRelease();
    frame->DestroyWindow();
}
