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
const int ID_OPEN_ITEM = 4201;
const int ID_COPY_ITEM = 4211;
const int ID_HELP_ITEM = 4221;

// A frame that handles the menu's commands (the bars disable commands without a handler) and
// records them.
class CCommandFrame : public CFrameWnd
{
  public:
    std::vector<int> m_commands;
    void OnMenuCommand(UINT id)
    {
        m_commands.push_back(int(id));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCommandFrame, CFrameWnd)
ON_COMMAND_RANGE(ID_OPEN_ITEM, ID_HELP_ITEM, OnMenuCommand)
END_MESSAGE_MAP()

// The frame with its docked menu bar, in the foreground, the pointer away from the bar so that no
// mouse message hot-tracks an item.
class MenuBarKeysTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        frame = new CCommandFrame;
        ASSERT_TRUE(frame->Create(nullptr, L"keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 700, 500),
                                  nullptr, MAKEINTRESOURCEW(IDR_MAINMENU)));
        manager = new CWVPCommandBarManager;
        ASSERT_TRUE(manager->Create(frame));
        bar = static_cast<CWVPMenuBar*>(RUNTIME_CLASS(CWVPMenuBar)->CreateObject());
        manager->AddCommandBar(bar);
        ASSERT_TRUE(manager->DockCommandBarAt(bar, 0));
        bar->SetVisible(TRUE);
        ASSERT_TRUE(bar->LoadMenuBar(IDR_MAINMENU));
        frame->RecalcLayout();
        ASSERT_TRUE(CWVPToolBar::IsBarShown(bar)) << "the docked bar does not show";

        RECT rc;
        ::GetWindowRect(frame->m_hWnd, &rc);
        const POINT away = {rc.right + 40, rc.bottom + 40};
        rwtest::SendMouse(0, away);
        ::SetForegroundWindow(frame->m_hWnd);
        ::SetFocus(frame->m_hWnd);
        CCommandFrame* shown = frame;
        ASSERT_TRUE(rwtest::PumpUntil([shown, away] {
            POINT at;
            return ::GetForegroundWindow() == shown->m_hWnd && ::GetCursorPos(&at) && at.x == away.x &&
                   at.y == away.y && HIWORD(::GetQueueStatus(QS_MOUSE)) == 0;
        }));
    }
    void TearDown() override
    {
        // Whatever a failed step left open is closed before the frame goes.
        for (int i = 0; i < 3 && bar && bar->GetTrackingMode(); ++i)
        {
            rwtest::SendKey(VK_ESCAPE);
            rwtest::PumpUntil([this] { return !bar->GetTrackingMode(); });
        }
        if (manager)
            manager->InternalRelease();
        if (frame)
            frame->DestroyWindow();
    }
    // Waits until the bar tracks with the item selected, or until it no longer tracks.
    bool Tracking(int selected)
    {
        return rwtest::PumpUntil([this, selected] { return bar->GetTrackingMode() && bar->GetSelected() == selected; });
    }
    bool Idle()
    {
        return rwtest::PumpUntil([this] { return !bar->GetTrackingMode(); });
    }

    CCommandFrame* frame = nullptr;
    CWVPCommandBarManager* manager = nullptr;
    CWVPMenuBar* bar = nullptr;
};
} // namespace

TEST_F(MenuBarKeysTest, AltAndF10ActivateArrowsMoveALetterRunsTheCommand)
{
    auto tracking = [this](int selected) { return Tracking(selected); };
    auto idle = [this] { return Idle(); };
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

    // An item's letter runs its command in the frame, on the bar itself or in an open popup, and
    // the menus close with it.
    struct LetterCase
    {
        const char* name;
        int popup; // the item whose popup is open when the letter comes, or -1
        UINT letter;
        int command;
    };
    const LetterCase letters[] = {
        {"top-level item", -1, 'H', ID_HELP_ITEM},
        {"first popup", 0, 'O', ID_OPEN_ITEM},
        {"second popup", 1, 'C', ID_COPY_ITEM},
    };
    for (const LetterCase& c : letters)
    {
        SCOPED_TRACE(c.name);
        frame->m_commands.clear();
        rwtest::SendKey(VK_MENU);
        ASSERT_TRUE(tracking(0));
        for (int i = 0; i < c.popup; ++i)
        {
            rwtest::SendKey(VK_RIGHT);
            ASSERT_TRUE(tracking(i + 1));
        }
        if (c.popup >= 0)
        {
            rwtest::SendKey(VK_DOWN);
            ASSERT_TRUE(rwtest::PumpUntil([this, &c] { return bar->GetPopuped() == c.popup; }));
        }
        rwtest::SendKey(c.letter);
        EXPECT_TRUE(rwtest::PumpUntil([this] { return !frame->m_commands.empty(); }));
        EXPECT_EQ(std::vector<int>{c.command}, frame->m_commands);
        EXPECT_TRUE(idle()) << "the bar still tracks after its command ran";
        EXPECT_EQ(-1, bar->GetPopuped());
        for (int i = 0; i < 2 && bar->GetTrackingMode(); ++i)
        {
            rwtest::SendKey(VK_ESCAPE);
            rwtest::PumpUntil([this] { return bar->GetPopuped() == -1; });
        }
        ASSERT_TRUE(idle());
    }
    frame->m_commands.clear();

    // Down opens the first item's popup; Escape closes it, and a second Escape ends the tracking.
    rwtest::SendKey(VK_MENU);
    ASSERT_TRUE(tracking(0));
    rwtest::SendKey(VK_DOWN);
    EXPECT_TRUE(rwtest::PumpUntil([this] { return bar->GetPopuped() == 0; })) << "Down opened no popup";
    rwtest::SendKey(VK_ESCAPE);
    EXPECT_TRUE(rwtest::PumpUntil([this] { return bar->GetPopuped() == -1; }));
    rwtest::SendKey(VK_ESCAPE);
    EXPECT_TRUE(idle());
    EXPECT_TRUE(frame->m_commands.empty());
}

// Shift+F10 asks the focused window for its context menu. F10's release also hands the frame its
// menu key, which the bar leaves alone while Shift is down: it must leave no menu loop of the
// window behind either, in which Down, Escape and Ctrl+Tab went and the next F10 only ended it.
// F10 afterwards activates the bar as it did before, and so does Alt.
TEST_F(MenuBarKeysTest, F10ActivatesTheBarAfterShiftF10)
{
    for (UINT activate : {UINT(VK_F10), UINT(VK_MENU)})
    {
        SCOPED_TRACE(activate == VK_F10 ? "F10" : "Alt");
        // The keys go in one after another; a menu loop of the window would take them all, and
        // the activating key would end it.
        rwtest::SendChord(VK_SHIFT, VK_F10);
        rwtest::SendKey(VK_DOWN);
        rwtest::SendKey(VK_ESCAPE);
        for (int i = 0; i < 3; ++i)
            rwtest::SendChord(VK_CONTROL, VK_TAB);
        rwtest::SendKey(activate);
        ASSERT_TRUE(Tracking(0)) << "the key did not activate the bar on its first item";
        rwtest::SendKey(VK_ESCAPE);
        EXPECT_TRUE(Idle());
    }
    EXPECT_TRUE(frame->m_commands.empty());
}
