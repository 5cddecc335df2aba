// The bars that show ribbon groups: scrolling groups that do not fit, showing a control scrolled
// out of view, the popup of a folded group and the groups popup of a minimised ribbon (their
// layouts read back from the windows), closing them when their tab or group goes, and moving
// among the groups' controls with the arrow keys.
#include "RibbonFrame.h"
#include "RwTest.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonGroupOption.h"
#include "uilib/ribbon/RibbonGroupPopupToolBar.h"
#include "uilib/ribbon/RibbonTabPopupToolBar.h"

#include <string>
#include <vector>

using ribbontest::Frame;

namespace
{
const DWORD kCommit = LM_COMMIT | LM_HORZDOCK | LM_STRETCH;

// A fixture button that copies of a group (in the popups) make again with its own sizes.
class CopiedButton : public ribbontest::SizedButton
{
    DECLARE_DYNCREATE(CopiedButton)
};
IMPLEMENT_DYNCREATE(CopiedButton, CWVPControlButton)

// A group of `count` buttons, the first `large` of them with large icons.
CWVPRibbonGroup* AddGroup(CWVPRibbonTab* tab, LPCWSTR caption, int count, int large)
{
    CWVPRibbonGroup* group = tab->GetGroups()->Add(caption, 7000 + tab->GetGroups()->GetCount());
    for (int i = 0; i < count; ++i)
    {
        CWVPControl* button = group->Insert(new CopiedButton);
        button->SetID(i < large ? int(ribbontest::kFirstLargeIcon) + i : 6000 + i);
        CString text;
        text.Format(L"%s %d", caption, i + 1);
        button->SetCaption(text);
    }
    return group;
}

CRect ScreenRect(HWND hwnd)
{
    CRect rc;
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

CRect ToScreen(CWnd* wnd, CRect rc)
{
    ::MapWindowPoints(wnd->m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// Ten groups of one large button (44 wide, 49 with the group's pad) and nine gaps of 7: 503.
// Ten groups on a new tab, laid out as the frame's next layout lays them out (adding them leaves
// the layout to then).
CWVPRibbonTab* AddTenGroups(Frame& f)
{
    CWVPRibbonTab* tab = f.ribbon->AddTab(L"Home");
    for (int i = 0; i < 10; ++i)
        AddGroup(tab, L"G", 1, 1);
    f.Relayout();
    return tab;
}
} // namespace

// Each step scrolls 40 pixels from where the groups are; the group layout keeps the position
// within what is hidden, and the buttons sit over the two ends of the groups area.
TEST(RibbonScrollableBarTest, ScrollStepsAndButtons)
{
    Frame f(900, 400);
    CWVPRibbonTab* home = AddTenGroups(f);
    // 503 in 413 - 10 of margins: 100 hidden.
    const int length = 413;
    ASSERT_GT(f.ribbon->CalcDockingLayout(length, kCommit).cy, 0);
    CWVPControl* left = f.ribbon->GetScrollButton(TRUE);
    CWVPControl* right = f.ribbon->GetScrollButton(FALSE);
    struct Step
    {
        BOOL toStart;
        int offset;
        BOOL left, right;
    } steps[] = {
        {FALSE, 40, TRUE, TRUE}, {FALSE, 80, TRUE, TRUE}, {FALSE, 100, TRUE, FALSE}, {FALSE, 100, TRUE, FALSE},
        {TRUE, 60, TRUE, TRUE},  {TRUE, 20, TRUE, TRUE},  {TRUE, 0, FALSE, TRUE},
    };
    EXPECT_FALSE(left->IsVisible());
    EXPECT_TRUE(right->IsVisible());
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << (s.toStart ? "left to " : "right to ") << s.offset);
        f.ribbon->ScrollGroups(s.toStart);
        ASSERT_GT(f.ribbon->CalcDockingLayout(length, kCommit).cy, 0);
        EXPECT_EQ(s.offset, home->GetGroups()->GetScrollPos());
        EXPECT_EQ(4 - s.offset, home->GetGroups()->GetAt(0)->GetRect().left);
        EXPECT_EQ(s.left, left->IsVisible());
        EXPECT_EQ(s.right, right->IsVisible());
    }
    // Hidden buttons carry the scroll hide flag only; shown ones cover the ends of the groups.
    EXPECT_EQ(WVP_HIDE_SCROLL, left->GetHideFlags());
    const CRect groups = f.ribbon->GetGroupsRect();
    EXPECT_EQ(CRect(groups.right - 12, groups.top, groups.right + 1, groups.bottom), right->GetRect());
    f.ribbon->ScrollGroups(FALSE);
    ASSERT_GT(f.ribbon->CalcDockingLayout(length, kCommit).cy, 0);
    EXPECT_EQ(CRect(groups.left - 1, groups.top, groups.left + 12, groups.bottom), left->GetRect());
    // The buttons are no group's: hit testing over one finds no group.
    EXPECT_EQ(nullptr, f.ribbon->HitTestGroup(left->GetRect().CenterPoint()));
    EXPECT_EQ(home->GetGroups()->GetAt(3),
              f.ribbon->HitTestGroup(home->GetGroups()->GetAt(3)->GetRect().CenterPoint()));
}

// A control under a scroll button or past the right edge scrolls into view: it ends 12 pixels
// inside the edge it was beyond. A control on another tab selects that tab first.
TEST(RibbonScrollableBarTest, EnsureVisibleScrollsAControlIntoView)
{
    Frame f(316, 400);
    CWVPRibbonTab* home = AddTenGroups(f);
    CWVPRibbonTab* insert = f.ribbon->AddTab(L"Insert");
    AddGroup(insert, L"Pages", 1, 1);
    f.Relayout();
    const CRect groups = f.ribbon->GetGroupsRect();
    ASSERT_GT(groups.Width(), 0);
    CWVPControl* seventh = home->GetGroups()->GetAt(6)->GetAt(0);
    ASSERT_GT(seventh->GetRect().right, groups.right);

    f.ribbon->EnsureVisible(seventh);
    f.Relayout();
    EXPECT_GT(home->GetGroups()->GetScrollPos(), 0);
    EXPECT_EQ(groups.right - 12, seventh->GetRect().right);

    CWVPControl* second = home->GetGroups()->GetAt(1)->GetAt(0);
    ASSERT_LT(second->GetRect().left, 12);
    f.ribbon->EnsureVisible(second);
    f.Relayout();
    EXPECT_EQ(12, second->GetRect().left);

    // The other tab's control: its tab is selected.
    f.ribbon->EnsureVisible(insert->GetGroups()->GetAt(0)->GetAt(0));
    f.Relayout();
    EXPECT_EQ(insert, f.ribbon->GetSelectedTab());
}

// A folded group's button opens a popup with a copy of the group laid out at full size under the
// button; removing the group while it is open closes it first.
TEST(RibbonScrollableBarTest, FoldedGroupOpensItsPopupAtFullSize)
{
    Frame f(1000, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    AddGroup(home, L"Clipboard", 6, 6);
    AddGroup(home, L"Font", 3, 0);
    AddGroup(home, L"Styles", 2, 2);
    CWVPRibbonGroup* editing = AddGroup(home, L"Editing", 6, 6);
    f.Relayout();
    ASSERT_FALSE(editing->IsReduced());
    const CRect full = editing->GetRect();
    std::vector<CSize> fullSizes;
    for (int i = 0; i < editing->GetCount(); ++i)
        fullSizes.push_back(editing->GetAt(i)->GetRect().Size());

    f.Place(280, 400);
    ASSERT_TRUE(editing->IsReduced());
    CWVPRibbonGroupControlPopup* button = editing->GetControlGroupPopup();
    ASSERT_TRUE(button->IsVisible());
    f.ribbon->SetTrackingMode(1, FALSE, FALSE);
    ASSERT_TRUE(f.ribbon->SetPopuped(button->GetIndex(), FALSE));
    ribbontest::PumpMessages();

    CWVPRibbonGroupPopupToolBar* popup = DYNAMIC_DOWNCAST(CWVPRibbonGroupPopupToolBar, button->GetCommandBar());
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(::IsWindowVisible(popup->m_hWnd));
    EXPECT_EQ(editing, popup->GetSourceGroup());
    CWVPRibbonGroup* copy = popup->GetGroup();
    ASSERT_EQ(editing->GetCount(), copy->GetCount());
    EXPECT_FALSE(copy->IsReduced());
    // The copy is as wide as the group at full width; the popup adds its borders (2 + 3) to the
    // group's width without the group's own 5 pixel pad, and is 7 lower than the groups area.
    EXPECT_EQ(CRect(0, 0, full.Width(), full.Height()), copy->GetRect());
    const CRect window = ScreenRect(popup->m_hWnd);
    EXPECT_EQ(full.Width(), window.Width());
    EXPECT_EQ(f.ribbon->CalcGroupsHeight() - 7, window.Height());
    for (int i = 0; i < copy->GetCount(); ++i)
    {
        EXPECT_EQ(fullSizes[i], copy->GetAt(i)->GetRect().Size()) << "control " << i;
        EXPECT_EQ(popup, copy->GetAt(i)->GetParent());
        EXPECT_NE(editing->GetAt(i), copy->GetAt(i));
    }
    // It opens under the button.
    const CRect below = ToScreen(f.ribbon, button->GetRect());
    EXPECT_EQ(below.bottom, window.top);

    // The arrow keys move among the copy's controls; the mouse over it highlights the copy, not
    // the ribbon's group, until it leaves.
    popup->SetSelected(copy->GetAt(0)->GetIndex(), 2);
    EXPECT_TRUE(popup->ProcessSpecialKey(wvpKeyHorzNext));
    EXPECT_EQ(copy->GetAt(1)->GetIndex(), popup->GetSelected());
    const CPoint over = copy->GetAt(2)->GetRect().CenterPoint();
    ::SendMessageW(popup->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
    EXPECT_EQ(copy, popup->GetHighlightedGroup());
    EXPECT_TRUE(copy->IsHighlighted());
    EXPECT_FALSE(editing->IsHighlighted());
    ::SendMessageW(popup->m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(nullptr, popup->GetHighlightedGroup());

    // The group goes: the popup closes before it does.
    home->GetGroups()->Remove(editing->GetIndex());
    ribbontest::PumpMessages();
    EXPECT_FALSE(::IsWindow(popup->m_hWnd));
    EXPECT_EQ(-1, f.ribbon->GetPopuped());
    EXPECT_EQ(3, home->GetGroups()->GetCount());
}

// The groups popup of a minimised ribbon lies under the tab row across the ribbon's width, or
// above it when the work area ends below; removing its tab closes it.
TEST(RibbonScrollableBarTest, MinimisedRibbonTabPopup)
{
    CRect work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    struct Case
    {
        const char* name;
        int frameTop;
        BOOL above;
    } cases[] = {{"top of the screen", 0, FALSE}, {"near the bottom", work.bottom - 150, TRUE}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Frame f(700, 400);
        ::SetWindowPos(f.frame->m_hWnd, nullptr, 0, c.frameTop, 700, 400, SWP_NOZORDER | SWP_NOACTIVATE);
        f.Relayout();
        CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
        CWVPRibbonTab* insert = f.ribbon->AddTab(L"Insert");
        AddGroup(home, L"Clipboard", 6, 6);
        AddGroup(insert, L"Pages", 3, 3);
        AddGroup(insert, L"Links", 2, 2);
        f.ribbon->SetRibbonMinimized(TRUE);
        f.Relayout();
        f.ribbon->SelectTab(insert);

        CWVPRibbonTabPopupToolBar* popup = new CWVPRibbonTabPopupToolBar(insert);
        popup->SetCommandBars(f.manager);
        ASSERT_TRUE(popup->Popup(f.ribbon->GetControlTab(), FALSE));
        ribbontest::PumpMessages();
        const CRect window = ScreenRect(popup->m_hWnd);
        const CRect ribbon = ScreenRect(f.ribbon->m_hWnd);
        const CRect tabRow = ToScreen(f.ribbon, f.ribbon->GetTabControlRect());
        const int height = f.ribbon->CalcGroupsHeight();
        // Below, it overlaps the tab strip's last pixel row.
        EXPECT_EQ(CRect(ribbon.left, c.above ? tabRow.top - height : tabRow.bottom - 1, ribbon.right,
                        (c.above ? tabRow.top : tabRow.bottom - 1 + height)),
                  window);
        // A copy of the tab, its groups laid out from the popup's margins.
        CWVPRibbonTab* copy = popup->GetTab();
        ASSERT_NE(insert, copy);
        ASSERT_EQ(2, copy->GetGroups()->GetCount());
        const CRect first = copy->GetGroups()->GetAt(0)->GetRect();
        EXPECT_EQ(CPoint(4, 3), first.TopLeft());
        EXPECT_EQ(popup, copy->GetGroups()->GetAt(0)->GetAt(0)->GetParent());
        EXPECT_EQ(copy->GetGroups()->GetAt(1),
                  popup->HitTestGroup(copy->GetGroups()->GetAt(1)->GetRect().CenterPoint()));
        EXPECT_FALSE(popup->GetScrollButton(TRUE)->IsVisible());
        EXPECT_FALSE(popup->GetScrollButton(FALSE)->IsVisible());

        f.ribbon->RemoveTab(1);
        ribbontest::PumpMessages();
        EXPECT_FALSE(::IsWindow(popup->m_hWnd));
        popup->InternalRelease();
    }
}

// The tab popup scrolls its groups as the ribbon does when they do not fit the ribbon's width.
TEST(RibbonScrollableBarTest, TabPopupScrollsItsGroups)
{
    Frame f(316, 400);
    CWVPRibbonTab* home = AddTenGroups(f);
    f.ribbon->SetRibbonMinimized(TRUE);
    f.Relayout();
    CWVPRibbonTabPopupToolBar* popup = new CWVPRibbonTabPopupToolBar(home);
    popup->SetCommandBars(f.manager);
    ASSERT_TRUE(popup->Popup(nullptr, FALSE));
    ribbontest::PumpMessages();
    CWVPRibbonGroups* groups = popup->GetTab()->GetGroups();
    EXPECT_FALSE(popup->GetScrollButton(TRUE)->IsVisible());
    EXPECT_TRUE(popup->GetScrollButton(FALSE)->IsVisible());
    popup->ScrollGroups(FALSE);
    ribbontest::PumpMessages();
    EXPECT_EQ(40, groups->GetScrollPos());
    EXPECT_EQ(4 - 40, groups->GetAt(0)->GetRect().left);
    EXPECT_TRUE(popup->GetScrollButton(TRUE)->IsVisible());
    // The ribbon's own groups did not move.
    EXPECT_EQ(0, home->GetGroups()->GetScrollPos());
    // A control past the right edge is scrolled into view.
    CWVPControl* seventh = groups->GetAt(6)->GetAt(0);
    popup->EnsureVisible(seventh);
    ribbontest::PumpMessages();
    EXPECT_EQ(popup->GetGroupsRect().right - 12, seventh->GetRect().right);
    popup->SetTrackingMode(0);
    popup->InternalRelease();
}

// The arrow keys move to the nearest control in their direction whose rows (or columns) overlap
// the current one's; left and right wrap around, up and down stop. Equal distances go to the
// control whose centre is nearer the current one's.
TEST(RibbonScrollableBarTest, ArrowKeysMoveAmongTheGroups)
{
    Frame f(900, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonGroup* font = AddGroup(home, L"Font", 3, 0);
    CWVPRibbonGroup* styles = AddGroup(home, L"Styles", 2, 2);
    styles->ShowOptionButton(TRUE);
    f.Relayout();
    CWVPControl* f1 = font->GetAt(0);
    CWVPControl* f2 = font->GetAt(1);
    CWVPControl* f3 = font->GetAt(2);
    CWVPControl* s1 = styles->GetAt(0);
    CWVPControl* s2 = styles->GetAt(1);
    // The fixture's layout: the three small ones in one column, the two large ones side by side.
    ASSERT_EQ(f1->GetRect().left, f3->GetRect().left);
    ASSERT_LT(f1->GetRect().bottom, f3->GetRect().bottom);
    ASSERT_LT(s1->GetRect().right, s2->GetRect().right + 1);
    struct Case
    {
        const char* name;
        CWVPControl* from;
        int code;
        CWVPControl* to;
    } cases[] = {
        {"down the column", f1, wvpKeyExpand, f2},
        {"down again", f2, wvpKeyExpand, f3},
        {"down at the bottom stays", f3, wvpKeyExpand, f3},
        // The option button in the caption's corner is reached through the whole caption.
        {"down to the option button under the caption", s1, wvpKeyExpand, styles->GetControlGroupOption()},
        {"up the column", f2, wvpKeyCollapse, f1},
        {"up from the top row to the tab strip", s1, wvpKeyCollapse, f.ribbon->GetControlTab()},
        {"right into the next group", f1, wvpKeyHorzNext, s1},
        {"right within the group", s1, wvpKeyHorzNext, s2},
        {"right wraps to the nearer row", s2, wvpKeyHorzNext, f2},
        {"left to the nearer row", s1, wvpKeyHorzPrev, f2},
        {"left wraps", f3, wvpKeyHorzPrev, s2},
    };
    f.ribbon->SetTrackingMode(1, FALSE, TRUE);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        f.ribbon->SetSelected(c.from->GetIndex(), 2);
        ASSERT_EQ(c.from->GetIndex(), f.ribbon->GetSelected());
        EXPECT_TRUE(f.ribbon->ProcessSpecialKey(c.code));
        EXPECT_EQ(c.to->GetIndex(), f.ribbon->GetSelected());
        EXPECT_EQ(c.to, f.ribbon->GetControl(f.ribbon->GetSelected()));
    }
    f.ribbon->SetTrackingMode(0);
}

// Moving right onto a control scrolled out of view scrolls it in.
TEST(RibbonScrollableBarTest, ArrowKeyScrollsTheNextGroupIntoView)
{
    Frame f(316, 400);
    CWVPRibbonTab* home = AddTenGroups(f);
    const CRect groups = f.ribbon->GetGroupsRect();
    int last = 0;
    while (home->GetGroups()->GetAt(last + 1)->GetAt(0)->GetRect().right <= groups.right)
        ++last;
    CWVPControl* hidden = home->GetGroups()->GetAt(last + 1)->GetAt(0);
    f.ribbon->SetTrackingMode(1, FALSE, TRUE);
    f.ribbon->SetSelected(home->GetGroups()->GetAt(last)->GetAt(0)->GetIndex(), 2);
    EXPECT_TRUE(f.ribbon->ProcessSpecialKey(wvpKeyHorzNext));
    EXPECT_EQ(hidden->GetIndex(), f.ribbon->GetSelected());
    f.Relayout();
    EXPECT_GT(home->GetGroups()->GetScrollPos(), 0);
    EXPECT_EQ(groups.right - 12, hidden->GetRect().right);
    f.ribbon->SetTrackingMode(0);
}
