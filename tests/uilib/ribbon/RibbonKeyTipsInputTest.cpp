// The ribbon's keyboard tips with real keys (SendInput in a virtual desktop of its own, see
// tools/wineprefix.sh): Alt shows the first level, a tab's letter its groups' level, Escape goes
// back a level, Alt held with a letter goes straight to the tab's groups, Alt with a digit runs
// that quick access command, and Ctrl with Alt is left alone.
#include "RealInput.h"
#include "RibbonKeyTipFrame.h"
#include "RwTest.h"

#include <string>
#include <vector>

using ribbontest::CommandFrame;
using ribbontest::Frame;
using ribbontest::QuickAccessRibbon;

namespace
{
using Texts = std::vector<std::string>;

void SendKeyEvent(UINT vk, BOOL up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = WORD(vk);
    in.ki.wScan = WORD(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof(INPUT));
}

// The keys pressed in order and released in reverse order.
void SendChord(std::initializer_list<UINT> keys)
{
    for (UINT vk : keys)
        SendKeyEvent(vk, FALSE);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
        SendKeyEvent(*it, TRUE);
}

// Waits until every key sent before has been taken from the queue: a marker key goes down and up
// behind them, and the thread's key state shows both.
bool Drain()
{
    SendKeyEvent(VK_F24, FALSE);
    if (!rwtest::PumpUntil([] { return ::GetKeyState(VK_F24) < 0; }))
        return false;
    SendKeyEvent(VK_F24, TRUE);
    return rwtest::PumpUntil([] { return ::GetKeyState(VK_F24) >= 0; });
}
} // namespace

TEST(RibbonKeyTipsInputTest, AltLettersDigitsAndEscapeWithRealKeys)
{
    QuickAccessRibbon* ribbon = new QuickAccessRibbon;
    CommandFrame* commands = new CommandFrame;
    Frame f(900, 400, commands, ribbon);
    ribbon->AddQuickAccess(12);
    CWVPRibbonTab* home = ribbon->AddTab(L"&Home");
    f.AddGroup(home, L"Clipboard", 2, 2);
    f.AddGroup(home, L"Font", 3, 0);
    CWVPRibbonTab* insert = ribbon->AddTab(L"&Insert");
    f.AddGroup(insert, L"Tables", 2, 1);
    // As a menu bar the ribbon watches the frame's menu key.
    ASSERT_TRUE(ribbon->LoadMenuBar(0));
    f.Relayout();
    CWVPCommandBarManager* manager = f.manager;

    // The pointer stays away from the ribbon, so that no mouse message hot-tracks a control.
    RECT rc;
    ::GetWindowRect(commands->m_hWnd, &rc);
    const POINT away = {rc.right + 40, rc.bottom + 40};
    rwtest::SendMouse(0, away);
    ::SetForegroundWindow(commands->m_hWnd);
    ::SetFocus(commands->m_hWnd);
    ASSERT_TRUE(rwtest::PumpUntil([&] { return ::GetForegroundWindow() == commands->m_hWnd; }));

    auto level = [manager](int wanted) {
        return rwtest::PumpUntil([manager, wanted] { return manager->GetKeyboardTipsLevel() == wanted; });
    };
    auto shownTexts = [manager] {
        Texts texts;
        for (const ribbontest::ShownTip& tip : ribbontest::ShownTips(manager))
            if (!tip.window.IsRectEmpty())
                texts.push_back(tip.text);
        return texts;
    };
    const Texts firstLevel = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "01", "02", "03", "H", "I"};

    // Alt alone: the first level, shown.
    rwtest::SendKey(VK_MENU);
    ASSERT_TRUE(level(1)) << "Alt showed no tips";
    EXPECT_EQ(firstLevel, shownTexts());
    EXPECT_TRUE(ribbon->GetTrackingMode());

    // A tab's letter: that tab, and the tips of its groups.
    rwtest::SendKey('I');
    ASSERT_TRUE(level(2));
    EXPECT_EQ(insert, ribbon->GetSelectedTab());
    EXPECT_FALSE(shownTexts().empty());
    for (const ribbontest::ShownTip& tip : ribbontest::ShownTips(manager))
        EXPECT_EQ(insert->GetGroups()->GetAt(0), static_cast<CWVPControl*>(tip.owner)->GetRibbonGroup()) << tip.text;

    // Escape goes back a level, then leaves the keyboard mode.
    rwtest::SendKey(VK_ESCAPE);
    ASSERT_TRUE(level(1));
    EXPECT_EQ(firstLevel, shownTexts());
    rwtest::SendKey(VK_ESCAPE);
    ASSERT_TRUE(level(0));
    EXPECT_TRUE(rwtest::PumpUntil([ribbon] { return !ribbon->GetTrackingMode(); }));

    // Alt held with a letter: straight to the tab's groups.
    SendChord({VK_MENU, 'H'});
    ASSERT_TRUE(level(2)) << "Alt+H did not open the groups' tips";
    EXPECT_EQ(home, ribbon->GetSelectedTab());
    ASSERT_TRUE(Drain());
    EXPECT_EQ(2, manager->GetKeyboardTipsLevel()) << "releasing Alt changed the level";
    rwtest::SendKey(VK_ESCAPE);
    ASSERT_TRUE(level(1));
    rwtest::SendKey(VK_ESCAPE);
    ASSERT_TRUE(level(0));
    ASSERT_TRUE(rwtest::PumpUntil([ribbon] { return !ribbon->GetTrackingMode(); }));

    // Ctrl with Alt, alone or with a letter, is not the ribbon's.
    SendChord({VK_CONTROL, VK_MENU});
    SendChord({VK_CONTROL, VK_MENU, 'I'});
    ASSERT_TRUE(Drain());
    EXPECT_EQ(0, manager->GetKeyboardTipsLevel());
    EXPECT_FALSE(ribbon->GetTrackingMode());
    EXPECT_EQ(home, ribbon->GetSelectedTab());

    // Alt with a digit runs that quick access command.
    EXPECT_TRUE(commands->commands.empty());
    SendChord({VK_MENU, '2'});
    EXPECT_TRUE(rwtest::PumpUntil([commands] { return !commands->commands.empty(); }));
    EXPECT_EQ(std::vector<int>{ribbontest::kFirstQuickAccessId + 1}, commands->commands);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(0, manager->GetKeyboardTipsLevel());
    EXPECT_TRUE(rwtest::PumpUntil([ribbon] { return !ribbon->GetTrackingMode(); }));
}
