// The ribbon's keyboard tips: the labels of the first level (quick access numbers, tab letters),
// those of a tab's groups (placement by kind of control, hidden tips of folded groups, the "Z" of
// a folded group's button), choosing tips, and Alt, Alt+digit and Alt+letter at the frame.
#include "RibbonKeyTipFrame.h"
#include "RwTest.h"
#include "uilib/commandbars/ControlCheckBox.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonGroupOption.h"
#include "uilib/ribbon/RibbonGroupPopupToolBar.h"
#include "uilib/ribbon/RibbonTabPopupToolBar.h"

#include <string>
#include <vector>

using ribbontest::CommandFrame;
using ribbontest::Frame;
using ribbontest::QuickAccessRibbon;
using ribbontest::ShownTip;

namespace
{
using Texts = std::vector<std::string>;

// Ctrl held or released for the thread, as the keyboard would leave it.
void SetCtrlDown(BOOL down)
{
    BYTE state[256];
    ::GetKeyboardState(state);
    state[VK_CONTROL] = down ? 0x80 : 0;
    ::SetKeyboardState(state);
}

// A frame with a Home tab (one large group, a group of small controls and a check box with an
// option button, three groups of one),
// an Insert tab, a View tab without a marked letter, a hidden and a disabled tab.
struct KeyTipRibbon
{
    explicit KeyTipRibbon(int quickAccess, int width = 900)
        : ribbon(new QuickAccessRibbon), commands(new CommandFrame), f(width, 400, commands, ribbon)
    {
        ribbon->AddQuickAccess(quickAccess);
        home = ribbon->AddTab(L"&Home");
        clipboard = f.AddGroup(home, L"Clipboard", 6, 6);
        font = f.AddGroup(home, L"Font", 3, 0);
        font->ShowOptionButton(TRUE);
        font->GetControlGroupOption()->SetCaption(L"Font Options");
        check = font->Insert(new CWVPControlCheckBox);
        check->SetID(6100);
        check->SetCaption(L"Bold");
        // Groups of one control never fold: on a narrow frame the clipboard has to.
        for (int i = 0; i < 3; ++i)
            f.AddGroup(home, L"One", 1, 1);
        f.AddGroup(ribbon->AddTab(L"&Insert"), L"Tables", 2, 1);
        ribbon->AddTab(L"View");
        ribbon->AddTab(L"&Secret")->SetVisible(FALSE);
        ribbon->AddTab(L"&Locked")->SetEnabled(FALSE);
        f.Relayout();
    }
    ~KeyTipRibbon()
    {
        f.manager->HideKeyboardTips();
        f.manager->ClosePopups();
    }
    QuickAccessRibbon* ribbon;
    CommandFrame* commands;
    Frame f;
    CWVPRibbonTab* home = nullptr;
    CWVPRibbonGroup* clipboard = nullptr;
    CWVPRibbonGroup* font = nullptr;
    CWVPControl* check = nullptr;
};

CPoint ToScreen(CWnd* wnd, CPoint pt)
{
    ::ClientToScreen(wnd->m_hWnd, &pt);
    return pt;
}

// Every control of the groups has a tip shown over it on the screen: its window's centre lies
// within the control's columns.
void ExpectShownOver(const std::vector<ShownTip>& tips, CWnd* bar, const std::vector<CWVPRibbonGroup*>& groups)
{
    for (CWVPRibbonGroup* group : groups)
        for (int i = 0; i < group->GetCount(); ++i)
        {
            CWVPControl* control = group->GetAt(i);
            SCOPED_TRACE(std::string(CStringA(control->GetCaption()).GetString()));
            const ShownTip* tip = ribbontest::FindTip(tips, control);
            ASSERT_NE(nullptr, tip);
            ASSERT_TRUE(tip->visible);
            const CRect rc = control->GetRect();
            const int centre = tip->window.CenterPoint().x;
            EXPECT_GE(centre, ToScreen(bar, rc.TopLeft()).x);
            EXPECT_LE(centre, ToScreen(bar, rc.BottomRight()).x);
        }
}

// Minimises the ribbon, opens the Home tab's groups with Alt+H and shows the popup's tips; null
// when the popup did not open.
CWVPRibbonTabPopupToolBar* OpenTabPopupWithTips(KeyTipRibbon& r)
{
    r.ribbon->SetRibbonMinimized(TRUE);
    r.f.Relayout();
    if (!r.ribbon->OnFrameAccel('H'))
        return nullptr;
    CWVPRibbonControlTab* strip = r.ribbon->GetControlTab();
    if (!rwtest::PumpUntil([&] { return strip->IsTabPopupOpen(); }))
        return nullptr;
    CWVPRibbonTabPopupToolBar* popup = DYNAMIC_DOWNCAST(CWVPRibbonTabPopupToolBar, strip->GetCommandBar());
    if (popup)
        r.f.manager->ShowKeyboardTips(popup, 1);
    return popup && r.f.manager->GetKeyboardTipsWindow() == popup ? popup : nullptr;
}
} // namespace

// Level 1 numbers the visible quick access commands 1..9, then 01..09 (no more than 18), then
// labels the enabled, visible tabs with their letters; each tip hangs below its anchor.
TEST(RibbonKeyTipsTest, FirstLevelNumbersQuickAccessThenLetters)
{
    struct Case
    {
        int quickAccess;
        int hidden; // a quick access command hidden (-1 none): it gets no number
        Texts expected;
    };
    const Case cases[] = {
        {12, -1, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "01", "02", "03", "H", "I", "V"}},
        {4, 1, {"1", "2", "3", "H", "I", "V"}},
        {20, -1, {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8", "9", "01", "02",
                  "03", "04", "05", "06", "07", "08", "09", "H", "I", "V"}},
        {0, -1, {"H", "I", "V"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quickAccess);
        KeyTipRibbon r(c.quickAccess);
        if (c.hidden >= 0)
            r.ribbon->quickAccess->GetAt(c.hidden)->SetHideFlags(WVP_HIDE_HIDDEN);
        r.f.manager->ShowKeyboardTips(r.ribbon, 1);
        EXPECT_EQ(1, r.f.manager->GetKeyboardTipsLevel());
        EXPECT_EQ(c.expected, ribbontest::TipTexts(r.f.manager));

        // Every tip shows centred below its anchor: quick access 11 above the button's bottom,
        // tabs 9 above the tab's bottom.
        const std::vector<ShownTip> tips = ribbontest::ShownTips(r.f.manager);
        for (const ShownTip& tip : tips)
        {
            SCOPED_TRACE(tip.text);
            ASSERT_TRUE(tip.visible);
            ASSERT_FALSE(tip.window.IsRectEmpty());
            CRect anchor;
            int rise;
            if (tip.owner->IsKindOf(RUNTIME_CLASS(CWVPControl)))
            {
                anchor = static_cast<CWVPControl*>(tip.owner)->GetRect();
                rise = 11;
            }
            else
            {
                anchor = static_cast<CWVPRibbonTab*>(tip.owner)->GetRect();
                rise = 9;
            }
            const CPoint at = ToScreen(r.ribbon, CPoint(anchor.CenterPoint().x, anchor.bottom - rise));
            EXPECT_EQ(at.y, tip.window.top);
            EXPECT_LE(std::abs(tip.window.CenterPoint().x - at.x), 1);
        }
    }
}

// Level 2 labels the selected tab's controls: a large button centred just above the group's
// caption, small controls on their row 11 pixels in, a check box 6 in, the option button below
// the groups. A folded group's controls keep tips that do not show, and its button shows "Z".
TEST(RibbonKeyTipsTest, SecondLevelPlacesTipsByKindOfControl)
{
    KeyTipRibbon r(0);
    CWVPControl* check = r.check;
    ASSERT_FALSE(r.clipboard->IsReduced());

    r.f.manager->ShowKeyboardTips(r.ribbon, 2);
    EXPECT_EQ(2, r.f.manager->GetKeyboardTipsLevel());
    const std::vector<ShownTip> tips = ribbontest::ShownTips(r.f.manager);
    const int captionHeight = r.ribbon->GetMetrics().m_nGroupCaptionHeight;
    const CRect groups = r.ribbon->GetGroupsRect();

    struct Expect
    {
        CWVPControl* control;
        const char* name;
        int x, y;     // the anchor in the ribbon's client coordinates
        BOOL centreY; // the tip is centred on y (else its top is at y)
        BOOL centreX; // the tip is centred on x (else its left edge is at x)
    };
    CWVPControl* large = r.clipboard->GetAt(0);
    const CRect rcClip = r.clipboard->GetRect();
    const CRect rcFont = r.font->GetRect();
    const int clipCaptionTop = rcClip.bottom - captionHeight + 2;
    const int fontCaptionTop = rcFont.bottom - captionHeight + 2;
    const int fontBody = fontCaptionTop - rcFont.top;
    CWVPControl* rowButton = r.font->GetAt(0);
    CWVPControl* option = r.font->GetControlGroupOption();
    // The small controls' row decides the height of their tip.
    auto rowY = [&](CWVPControl* c) {
        const int centre = c->GetRect().CenterPoint().y;
        if (centre < rcFont.top + fontBody / 3)
            return int(rcFont.top + 2);
        if (centre > rcFont.top + 2 * fontBody / 3)
            return fontCaptionTop - 2;
        return centre - 1;
    };
    const Expect expects[] = {
        {large, "large", large->GetRect().CenterPoint().x, clipCaptionTop - 2, TRUE, TRUE},
        {rowButton, "small", rowButton->GetRect().left + 11, rowY(rowButton), TRUE, FALSE},
        {check, "check box", check->GetRect().left + 6, rowY(check), TRUE, FALSE},
        {option, "option", option->GetRect().CenterPoint().x, groups.bottom - 6, FALSE, TRUE},
    };
    for (const Expect& e : expects)
    {
        SCOPED_TRACE(e.name);
        const ShownTip* tip = ribbontest::FindTip(tips, e.control);
        ASSERT_NE(nullptr, tip);
        ASSERT_TRUE(tip->visible);
        const CPoint at = ToScreen(r.ribbon, CPoint(e.x, e.y));
        if (e.centreX)
            EXPECT_LE(std::abs(tip->window.CenterPoint().x - at.x), 1);
        else
            EXPECT_EQ(at.x, tip->window.left);
        if (e.centreY)
            EXPECT_LE(std::abs(tip->window.CenterPoint().y - at.y), 1);
        else
            EXPECT_EQ(at.y, tip->window.top);
    }
    // Tabs and popup buttons of unfolded groups make no visible tips at this level.
    for (const ShownTip& tip : tips)
        EXPECT_TRUE(tip.owner->IsKindOf(RUNTIME_CLASS(CWVPControl))) << tip.text;
    EXPECT_FALSE(ribbontest::FindTip(tips, r.clipboard->GetControlGroupPopup())->visible);

    // Folded: the group's controls keep their letters without windows; its button says "Z...".
    r.f.Place(300, 400);
    CWVPRibbonGroup* folded = ribbontest::FirstFoldedGroup(r.home);
    ASSERT_NE(nullptr, folded);
    r.f.manager->ShowKeyboardTips(r.ribbon, 2);
    const std::vector<ShownTip> foldedTips = ribbontest::ShownTips(r.f.manager);
    const ShownTip* button = ribbontest::FindTip(foldedTips, folded->GetControlGroupPopup());
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->visible);
    EXPECT_FALSE(button->window.IsRectEmpty());
    EXPECT_EQ('Z', button->text[0]);
    EXPECT_EQ(std::string("Z") + char(CStringA(folded->GetCaption())[0]), button->text);
    for (int i = 0; i < folded->GetCount(); ++i)
    {
        const ShownTip* hidden = ribbontest::FindTip(foldedTips, folded->GetAt(i));
        ASSERT_NE(nullptr, hidden);
        EXPECT_FALSE(hidden->visible);
        EXPECT_TRUE(hidden->window.IsRectEmpty());
    }
}

// Typing a hidden control's letters opens its folded group's popup and runs the control there.
TEST(RibbonKeyTipsTest, AFoldedControlsKeysOpenItsGroupAndRunIt)
{
    KeyTipRibbon r(0, 300);
    CWVPRibbonGroup* folded = ribbontest::FirstFoldedGroup(r.home);
    ASSERT_NE(nullptr, folded);
    CWVPControl* target = folded->GetAt(1);
    target->SetCaption(L"&Quiet");

    ASSERT_TRUE(r.ribbon->OnFrameAccel('H'));
    ASSERT_EQ(2, r.f.manager->GetKeyboardTipsLevel());
    r.ribbon->OnKeyboardTipChar('Q');
    EXPECT_TRUE(rwtest::PumpUntil([&] { return !r.commands->commands.empty(); }));
    EXPECT_EQ(std::vector<int>{target->GetID()}, r.commands->commands);
    EXPECT_EQ(nullptr, r.f.manager->GetKeyboardTipsWindow());
}

// Alt at the frame: the first level when the ribbon shows, nothing when it is hidden; a digit runs
// that quick access command; a tab's letter opens its groups' tips; with Ctrl nothing is taken.
TEST(RibbonKeyTipsTest, FrameAcceleratorsEnterTheKeyboardMode)
{
    struct Case
    {
        const char* name;
        int width;
        BOOL minimized;
        BOOL ctrl;
        UINT key;
        BOOL handled;
        int level;       // the tips level afterwards
        BOOL tracking;   // the ribbon tracks afterwards
        int command;     // the command run, or 0
        const char* tab; // the tab selected afterwards
    };
    const Case cases[] = {
        {"Alt", 900, FALSE, FALSE, VK_MENU, TRUE, 1, TRUE, 0, "&Home"},
        {"Alt on a hidden ribbon", 200, FALSE, FALSE, VK_MENU, TRUE, 0, FALSE, 0, "&Home"},
        {"Alt on a minimised ribbon", 900, TRUE, FALSE, VK_MENU, TRUE, 1, TRUE, 0, "&Home"},
        {"Ctrl+Alt", 900, FALSE, TRUE, VK_MENU, FALSE, 0, FALSE, 0, "&Home"},
        {"Alt+2", 900, FALSE, FALSE, '2', TRUE, 0, FALSE, ribbontest::kFirstQuickAccessId + 1, "&Home"},
        {"Alt+3 past the commands", 900, FALSE, FALSE, '3', FALSE, 0, FALSE, 0, "&Home"},
        {"Alt+I", 900, FALSE, FALSE, 'I', TRUE, 2, TRUE, 0, "&Insert"},
        {"Ctrl+Alt+I", 900, FALSE, TRUE, 'I', FALSE, 0, FALSE, 0, "&Home"},
        {"Alt+V (no marked letter)", 900, FALSE, FALSE, 'V', FALSE, 0, FALSE, 0, "&Home"},
        {"Alt+S (hidden tab)", 900, FALSE, FALSE, 'S', FALSE, 0, FALSE, 0, "&Home"},
        {"Alt+I on a minimised ribbon", 900, TRUE, FALSE, 'I', TRUE, 0, TRUE, 0, "&Insert"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KeyTipRibbon r(2, c.width);
        r.ribbon->SetRibbonMinimized(c.minimized);
        r.f.Relayout();
        SetCtrlDown(c.ctrl);
        EXPECT_EQ(c.handled, r.ribbon->OnFrameAccel(c.key));
        SetCtrlDown(FALSE);
        rwtest::PumpUntil([&] { return c.command == 0 || !r.commands->commands.empty(); });
        EXPECT_EQ(c.level, r.f.manager->GetKeyboardTipsLevel());
        EXPECT_EQ(c.tracking, r.ribbon->GetTrackingMode() != 0);
        EXPECT_EQ(c.command ? std::vector<int>{c.command} : std::vector<int>{}, r.commands->commands);
        EXPECT_EQ(CString(c.tab), r.ribbon->GetSelectedTab()->GetCaption());
        if (c.level == 2)
            EXPECT_NE(nullptr,
                      ribbontest::FindTip(ribbontest::ShownTips(r.f.manager),
                                          r.ribbon->GetSelectedTab()->GetGroups()->GetAt(0)->GetControlGroupPopup()))
                << "the level shows the new tab's groups";
        if (c.tracking)
            r.ribbon->SetTrackingMode(0, TRUE, FALSE);
    }
}

// A digit with a tab marked by it: no quick access command of that number, so the tab is taken.
TEST(RibbonKeyTipsTest, ADigitWithoutItsCommandTakesATabMarkedWithIt)
{
    KeyTipRibbon r(2);
    r.f.AddGroup(r.ribbon->AddTab(L"&3D"), L"Shapes", 2, 2);
    r.f.Relayout();
    EXPECT_TRUE(r.ribbon->OnFrameAccel('3'));
    EXPECT_EQ(CString(L"&3D"), r.ribbon->GetSelectedTab()->GetCaption());
    EXPECT_EQ(2, r.f.manager->GetKeyboardTipsLevel());
    r.ribbon->SetTrackingMode(0, TRUE, FALSE);
}

// Second-level tips belong to the tab they were made for: another tab selected (by the mouse or a
// key) hides them. The first level labels the tabs themselves and stays.
TEST(RibbonKeyTipsTest, ATabChangeHidesTheTipsOfTheGroups)
{
    KeyTipRibbon r(2);
    struct Case
    {
        int level;
        BOOL stays;
    } cases[] = {{1, TRUE}, {2, FALSE}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        r.ribbon->SelectTab(0);
        r.f.manager->ShowKeyboardTips(r.ribbon, c.level);
        ASSERT_EQ(c.level, r.f.manager->GetKeyboardTipsLevel());
        const INT_PTR shown = r.f.manager->GetKeyboardTips().GetSize();
        ASSERT_GT(shown, 0);
        r.ribbon->SelectTab(1);
        EXPECT_EQ(c.stays ? c.level : 0, r.f.manager->GetKeyboardTipsLevel());
        EXPECT_EQ(c.stays ? shown : 0, r.f.manager->GetKeyboardTips().GetSize());
        r.f.manager->HideKeyboardTips();
    }
}

// A folded group's popup labels the controls of its copy over the popup; the other groups of the
// tab keep their keys with hidden tips; the copy's letters run its command.
TEST(RibbonKeyTipsTest, TheGroupPopupLabelsItsCopy)
{
    KeyTipRibbon r(0, 300);
    CWVPRibbonGroup* folded = ribbontest::FirstFoldedGroup(r.home);
    ASSERT_NE(nullptr, folded);
    folded->GetAt(1)->SetCaption(L"&Quiet");
    CWVPRibbonGroupControlPopup* button = folded->GetControlGroupPopup();
    r.ribbon->SetTrackingMode(1, FALSE, TRUE);
    r.ribbon->SetPopuped(button->GetIndex(), TRUE);
    CWVPRibbonGroupPopupToolBar* popup = DYNAMIC_DOWNCAST(CWVPRibbonGroupPopupToolBar, button->GetCommandBar());
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(::IsWindowVisible(popup->m_hWnd));
    r.f.manager->ShowKeyboardTips(popup, 1);
    ASSERT_EQ(popup, r.f.manager->GetKeyboardTipsWindow());

    const std::vector<ShownTip> tips = ribbontest::ShownTips(r.f.manager);
    ExpectShownOver(tips, popup, {popup->GetGroup()});
    for (int i = 0; i < folded->GetCount(); ++i)
        EXPECT_EQ(nullptr, ribbontest::FindTip(tips, folded->GetAt(i))) << "the copy stands for the group";
    CWVPRibbonGroups* groups = r.home->GetGroups();
    CWVPControl* other = groups->GetAt(groups->GetAt(0) == folded ? 1 : 0)->GetAt(0);
    const ShownTip* reserved = ribbontest::FindTip(tips, other);
    ASSERT_NE(nullptr, reserved);
    EXPECT_FALSE(reserved->visible);
    EXPECT_TRUE(reserved->window.IsRectEmpty());

    popup->OnKeyboardTipChar('Q');
    EXPECT_TRUE(rwtest::PumpUntil([&] { return !r.commands->commands.empty(); }));
    EXPECT_EQ(std::vector<int>{folded->GetAt(1)->GetID()}, r.commands->commands);
    EXPECT_EQ(nullptr, r.f.manager->GetKeyboardTipsWindow());
}

// The groups popup of a minimised ribbon labels the controls of its copied tab over the popup,
// and their letters run the commands.
TEST(RibbonKeyTipsTest, TheTabPopupLabelsItsCopiedGroups)
{
    KeyTipRibbon r(0);
    r.font->GetAt(1)->SetCaption(L"&Quiet");
    CWVPRibbonTabPopupToolBar* popup = OpenTabPopupWithTips(r);
    ASSERT_NE(nullptr, popup);

    const std::vector<ShownTip> tips = ribbontest::ShownTips(r.f.manager);
    std::vector<CWVPRibbonGroup*> copies;
    for (int i = 0; i < popup->GetTab()->GetGroups()->GetCount(); ++i)
        copies.push_back(popup->GetTab()->GetGroups()->GetAt(i));
    ASSERT_EQ(size_t(r.home->GetGroups()->GetCount()), copies.size());
    ExpectShownOver(tips, popup, copies);
    EXPECT_EQ(nullptr, ribbontest::FindTip(tips, r.font->GetAt(1))) << "the ribbon's own groups are hidden";

    popup->OnKeyboardTipChar('Q');
    EXPECT_TRUE(rwtest::PumpUntil([&] { return !r.commands->commands.empty(); }));
    EXPECT_EQ(std::vector<int>{r.font->GetAt(1)->GetID()}, r.commands->commands);
    r.ribbon->SetTrackingMode(0);
}

// Scrolling the groups, on the ribbon or in the groups popup of a minimised ribbon, hides the tips:
// they would stand where the controls were.
TEST(RibbonKeyTipsTest, ScrollingTheGroupsHidesTheTips)
{
    KeyTipRibbon r(0, 300);
    CWVPCommandBarManager* manager = r.f.manager;
    manager->ShowKeyboardTips(r.ribbon, 2);
    ASSERT_EQ(2, manager->GetKeyboardTipsLevel());
    r.ribbon->ScrollGroups(FALSE);
    EXPECT_EQ(0, manager->GetKeyboardTipsLevel());
    EXPECT_EQ(0, manager->GetKeyboardTips().GetSize());

    CWVPRibbonTabPopupToolBar* popup = OpenTabPopupWithTips(r);
    ASSERT_NE(nullptr, popup);
    popup->ScrollGroups(FALSE);
    EXPECT_EQ(0, manager->GetKeyboardTipsLevel());
    EXPECT_EQ(0, manager->GetKeyboardTips().GetSize());
    r.ribbon->SetTrackingMode(0);
}
