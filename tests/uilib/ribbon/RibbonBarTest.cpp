// The ribbon in a frame: its heights (hidden below the minimum size, minimised, with or without
// groups), the metrics its layout is built on, tab selection and removal, context headers, the
// groups' layout and reduction across widths, and its tabs' state in a stream.
#include "RibbonFrame.h"
#include "RwTest.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonBarControlQuickAccessPopup.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonGroupOption.h"
#include "uilib/ribbon/RibbonMetrics.h"
#include "uilib/foundation/PropExchangeArchive.h"
#include "ArchiveBytes.h"

#include <algorithm>
#include <string>
#include <vector>

using ribbontest::Frame;

namespace
{
const DWORD kCommit = LM_COMMIT | LM_HORZDOCK | LM_STRETCH;

std::string RibbonNarrow(const CString& text)
{
    return std::string(CStringA(text).GetString());
}

// Lays the ribbon out at a bar length as its dock bar would, and returns the height.
int LayoutAt(Frame& f, int length)
{
    return f.ribbon->CalcDockingLayout(length, kCommit).cy;
}

// The widths of a tab's groups as laid out (0 for groups not shown).
std::vector<int> GroupWidths(CWVPRibbonTab* tab)
{
    std::vector<int> widths;
    for (int i = 0; i < tab->GetGroups()->GetCount(); ++i)
    {
        CWVPRibbonGroup* group = tab->GetGroups()->GetAt(i);
        widths.push_back(group->IsVisible() ? group->GetRect().Width() : 0);
    }
    return widths;
}
// A ribbon that counts the layouts it commits.
class CountingRibbon : public CWVPRibbonBar
{
  public:
    CSize CalcDockingLayout(int length, DWORD mode) override
    {
        if (mode & LM_COMMIT)
            ++layouts;
        return CWVPRibbonBar::CalcDockingLayout(length, mode);
    }
    int layouts = 0;
};
} // namespace

// Tabs, groups and the controls of a group added one by one lay the ribbon out once, at the frame's
// next layout, not once each (which made adding them take time growing with their square); laid
// out, every tab, group and control has its place.
TEST(RibbonBarTest, AddingOneByOneLaysOutOnceAfterwards)
{
    CountingRibbon* ribbon = new CountingRibbon;
    Frame f(800, 400, nullptr, ribbon);
    const int count = 300;
    const int before = ribbon->layouts;
    for (int i = 0; i < count; ++i)
        f.ribbon->AddTab(L"Tab");
    CWVPRibbonTab* first = f.ribbon->GetTab(0);
    for (int i = 0; i < count; ++i)
        first->GetGroups()->Add(L"Group", 9000 + i);
    CWVPRibbonGroup* group = first->GetGroups()->GetAt(0);
    for (int i = 0; i < count; ++i)
        group->Insert(new ribbontest::SizedButton)->SetID(12000 + i);
    EXPECT_LE(ribbon->layouts - before, 3) << "layouts while adding";

    f.Relayout();
    ASSERT_EQ(count, f.ribbon->GetTabCount());
    ASSERT_EQ(count, first->GetGroups()->GetCount());
    ASSERT_EQ(count, group->GetCount());
    EXPECT_EQ(first, f.ribbon->GetSelectedTab());
    EXPECT_FALSE(first->GetRect().IsRectEmpty());
    EXPECT_LE(first->GetRect().right, f.ribbon->GetTab(1)->GetRect().left + 1) << "tabs in order";
    // The group cannot show three hundred buttons: laid out, it folds into its popup button.
    EXPECT_FALSE(group->GetRect().IsRectEmpty());
    EXPECT_FALSE(group->GetAt(0)->IsVisible());
    EXPECT_EQ(group, group->GetAt(count - 1)->GetRibbonGroup());
}

// The metrics follow the menu font: small fonts give the least sizes, larger settings scale them;
// the ribbon in the test prefix uses the least ones (groups 93 high).
TEST(RibbonMetricsTest, MetricsFollowTheFontHeight)
{
    struct Case
    {
        int menuFont, setting;
        int control, row, tab, caption;
    } cases[] = {
        {-11, 0, 22, 22, 23, 17},  {-12, 0, 22, 22, 23, 17},  {12, 0, 22, 22, 23, 17},  {-8, 0, 22, 22, 23, 17},
        {-11, 15, 28, 30, 32, 22}, {-11, 12, 22, 22, 23, 17}, {-16, 0, 30, 32, 34, 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "font " << c.menuFont << " setting " << c.setting);
        CWVPRibbonMetrics m;
        m.Compute(c.menuFont, c.setting);
        EXPECT_EQ(c.control, m.m_nControlHeight);
        EXPECT_EQ(c.row, m.m_nRowHeight);
        EXPECT_EQ(c.tab, m.m_nTabHeight);
        EXPECT_EQ(c.caption, m.m_nGroupCaptionHeight);
    }

    Frame f;
    EXPECT_EQ(22, f.ribbon->GetMetrics().m_nControlHeight);
    EXPECT_EQ(22, f.ribbon->GetMetrics().m_nRowHeight);
    EXPECT_EQ(23, f.ribbon->GetTabsHeight());
    EXPECT_EQ(17, f.ribbon->GetMetrics().m_nGroupCaptionHeight);
    EXPECT_EQ(93, f.ribbon->CalcGroupsHeight());
    EXPECT_EQ(CSize(22, 22), f.ribbon->GetButtonSize());
    f.ribbon->SetGroupsHeight(100);
    EXPECT_EQ(100, f.ribbon->CalcGroupsHeight());
}

// The docked height: caption band, tabs and groups; nothing below the minimum size of the bar
// or the frame; the tab row and its edge while minimised or without tabs.
TEST(RibbonBarTest, HeightsInAFrame)
{
    Frame f(800, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    f.AddGroup(home, L"Clipboard", 3, 1);
    f.Relayout();
    const int caption = f.ribbon->GetCaptionHeight();
    ASSERT_GT(caption, 0);
    const int full = caption + 23 + 93;
    const int minimised = caption + 23 + 2;

    struct Case
    {
        const char* name;
        int width, height;
        int expected;
    } cases[] = {
        {"wide", 800, 400, full},        {"frame 250 high", 800, 250, full}, {"frame 249 high", 800, 249, 0},
        {"frame 120 high", 800, 120, 0}, {"frame 200 wide", 200, 400, 0},    {"grows back", 640, 300, full},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        f.Place(c.width, c.height);
        EXPECT_EQ(c.expected, f.Height());
        EXPECT_EQ(c.expected != 0, f.ribbon->IsRibbonVisible());
    }

    // The bar's own length decides too, whatever the frame.
    f.Place(800, 400);
    EXPECT_EQ(0, LayoutAt(f, 249));
    EXPECT_FALSE(f.ribbon->IsRibbonVisible());
    EXPECT_EQ(full, LayoutAt(f, 250));
    EXPECT_TRUE(f.ribbon->IsRibbonVisible());

    f.ribbon->SetRibbonMinimized(TRUE);
    f.Relayout();
    EXPECT_EQ(minimised, f.Height());
    EXPECT_FALSE(f.ribbon->IsGroupsVisible());
    CWVPRibbonGroup* group = home->GetGroups()->GetAt(0);
    for (int i = 0; i < group->GetCount(); ++i)
        EXPECT_TRUE(group->GetAt(i)->GetHideFlags() & WVP_HIDE_RIBBONGROUP);
    f.ribbon->SetRibbonMinimized(FALSE);
    f.Relayout();
    EXPECT_EQ(full, f.Height());
    EXPECT_FALSE(group->GetAt(0)->GetHideFlags() & WVP_HIDE_RIBBONGROUP);

    f.ribbon->ShowTabs(FALSE);
    f.Relayout();
    EXPECT_EQ(caption + 2 + 93, f.Height());
    EXPECT_TRUE(f.ribbon->GetControlTab()->GetHideFlags() & WVP_HIDE_HIDDEN);
    // The row collapses; the strip keeps the one pixel it overlaps the groups with.
    EXPECT_EQ(1, f.ribbon->GetTabControlRect().Height());
}

// Six large buttons in the last group shrink at level 0, the last three first, into columns of
// three small buttons; the rectangles show the columns.
TEST(RibbonBarTest, LargeButtonsBecomeColumnsOfSmallOnes)
{
    Frame f(900, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonGroup* clipboard = f.AddGroup(home, L"Clipboard", 6, 6);
    f.AddGroup(home, L"Font", 3, 0);

    struct Case
    {
        int length;
        int styles[6];
    } cases[] = {
        {600, {4, 4, 4, 4, 4, 4}},
        {300, {4, 4, 4, 3, 3, 3}},
        {264, {3, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.length);
        ASSERT_GT(LayoutAt(f, c.length), 0);
        std::vector<CRect> rects;
        for (int i = 0; i < 6; ++i)
        {
            CWVPControl* button = clipboard->GetAt(i);
            EXPECT_EQ(c.styles[i], button->GetStyle()) << "button " << i;
            rects.push_back(button->GetRect());
        }
        for (int i = 0; i < 6; ++i)
        {
            const CSize expected = c.styles[i] == 4 ? ribbontest::kLargeSize : ribbontest::kMediumSize;
            EXPECT_EQ(expected, rects[i].Size()) << "button " << i;
        }
        // Small buttons stack three to a column; large ones stand alone.
        for (int i = 1; i < 6; ++i)
        {
            if (c.styles[i] == 3 && c.styles[i - 1] == 3 && i % 3 != 0)
            {
                EXPECT_EQ(rects[i - 1].left, rects[i].left) << "button " << i;
                EXPECT_EQ(rects[i - 1].bottom, rects[i].top) << "button " << i;
            }
            else
                EXPECT_EQ(rects[i - 1].right, rects[i].left) << "button " << i;
        }
        // Every button lies inside its group, above the caption band.
        const CRect rcGroup = clipboard->GetRect();
        for (const CRect& rc : rects)
        {
            EXPECT_TRUE(rc.left >= rcGroup.left && rc.right <= rcGroup.right) << rc.left << ".." << rc.right;
            EXPECT_LE(rc.bottom, rcGroup.bottom - f.ribbon->GetMetrics().m_nGroupCaptionHeight);
        }
    }
}

// A column group laid out step by step as the layout's own description says: the width of given
// styles (and the place of each control), and the styles after the next reduction step (FALSE when
// no step of levels 0 to 2 is left).
struct ReferenceGroup
{
    std::vector<int> styles;
    std::vector<BOOL> begins;
    int rows = 3;
    int contentHeight = 0;
    std::vector<CPoint> places;

    static CSize SizeOf(int style)
    {
        return style == 4 ? ribbontest::kLargeSize : style == 2 ? ribbontest::kSmallSize : ribbontest::kMediumSize;
    }
    int Width()
    {
        places.assign(styles.size(), CPoint());
        int x = 2, columnWidth = 0, y = 0;
        for (size_t i = 0; i < styles.size(); ++i)
        {
            const CSize size = SizeOf(styles[i]);
            if (begins[i] && i > 0)
                x += 6;
            if (i > 0 && !begins[i] && styles[i] != 4 && y + size.cy <= contentHeight)
            {
                places[i] = CPoint(x, y);
                columnWidth = std::max(columnWidth, int(size.cx));
            }
            else
            {
                x += columnWidth;
                places[i] = CPoint(x, 0);
                columnWidth = size.cx;
            }
            y = places[i].y + size.cy;
        }
        return x + columnWidth + 2;
    }
    // The last run of `rows` controls (ending at index 2 or later, no group beginning inside) that
    // passes the test, restyled.
    template <typename Test> BOOL Restyle(Test test, int style)
    {
        for (int i = int(styles.size()) - 1; i >= rows - 1 && i >= 2; --i)
        {
            const int first = i - rows + 1;
            BOOL inside = TRUE;
            for (int k = first + 1; k <= i; ++k)
                inside = inside && !begins[k];
            if (inside && test(first, i))
            {
                for (int k = first; k <= i; ++k)
                    styles[k] = style;
                return TRUE;
            }
        }
        return FALSE;
    }
    BOOL Reduce()
    {
        auto all = [&](int first, int last, int style) {
            for (int k = first; k <= last; ++k)
                if (styles[k] != style)
                    return FALSE;
            return TRUE;
        };
        if (Restyle([&](int first, int last) { return all(first, last, 4); }, 3))
            return TRUE;
        if (Restyle(
                [&](int first, int last) {
                    for (int k = first; k <= last; ++k)
                        if (styles[k] == 4)
                            return TRUE;
                    return FALSE;
                },
                3))
            return TRUE;
        Width();
        return int(styles.size()) > rows && Restyle(
                                                [&](int first, int last) {
                                                    for (int k = first; k <= last; ++k)
                                                        if (places[k].x != places[first].x)
                                                            return FALSE;
                                                    return all(first, last, 3);
                                                },
                                                2);
    }
};

// A group of many buttons shrinks step by step at any width: each step measures only the columns it
// changes and each search goes on where the last one stopped, so a layout visits every button a few
// times and not once per step (which made a group of 16,000 buttons take half a minute at four
// widths). The steps taken and the places are those of measuring the whole group at every step.
TEST(RibbonBarTest, ALargeGroupShrinksStepByStepVisitingEachButtonAFewTimes)
{
    Frame f(1200, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    const int count = 600;
    CWVPRibbonGroup* group = f.AddGroup(home, L"Many", count, 200);
    ReferenceGroup start;
    for (int i = 0; i < count; ++i)
    {
        const BOOL begin = i % 50 == 49 || i == 301;
        group->GetAt(i)->SetBeginGroup(begin);
        start.begins.push_back(begin);
        start.styles.push_back(i < 200 ? 4 : 3);
    }
    const int caption = f.ribbon->GetMetrics().m_nGroupCaptionHeight;
    start.contentHeight = f.ribbon->CalcGroupsHeight() - caption - 9;
    start.rows = (f.ribbon->CalcGroupsHeight() - caption - 2) / f.ribbon->GetButtonSize().cy;
    ASSERT_EQ(3, start.rows);

    for (int length : {20000, 14000, 12500, 9000, 6000, 5200, 1000})
    {
        SCOPED_TRACE(testing::Message() << "length " << length);
        ASSERT_GT(LayoutAt(f, length), 0);
        EXPECT_LE(group->GetLastLayoutVisits(), 20 * count);
        if (length == 1000)
        {
            // Nothing fits: the group folds into its popup button.
            EXPECT_FALSE(group->GetAt(0)->IsVisible());
            continue;
        }
        std::vector<int> styles;
        for (int i = 0; i < count; ++i)
            styles.push_back(group->GetAt(i)->GetStyle());
        // The layout stopped at one of the states the whole-group steps go through.
        ReferenceGroup reference = start;
        while (reference.styles != styles && reference.Reduce())
        {
        }
        ASSERT_EQ(reference.styles, styles);
        EXPECT_EQ(reference.Width() + 5, group->GetRect().Width());
        const CPoint origin = group->GetAt(0)->GetRect().TopLeft() - reference.places[0];
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(reference.places[i] + origin, group->GetAt(i)->GetRect().TopLeft()) << "button " << i;
    }
}

// The group widths across bar lengths: each step takes the last group that can still shrink at
// the lowest level, then small buttons lose their captions, then whole groups fold into their
// popup buttons; what still does not fit scrolls.
TEST(RibbonBarTest, GroupWidthsAcrossLengths)
{
    Frame f(1200, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    f.AddGroup(home, L"Clipboard", 6, 6);
    f.AddGroup(home, L"Font", 3, 0);
    f.AddGroup(home, L"Styles", 2, 2);
    f.AddGroup(home, L"Editing", 6, 6);

    // Group rectangles are the measured width + 5; a group is never narrower than its caption until
    // the caption gives way at the icon level (Clipboard at 290 and 270).
    struct Case
    {
        int length;
        std::vector<int> widths;
        BOOL scrolls;
    } cases[] = {
        {1000, {249, 69, 89, 249}, FALSE}, {640, {249, 69, 89, 189}, FALSE}, {580, {249, 69, 89, 129}, FALSE},
        {520, {189, 69, 89, 129}, FALSE},  {460, {129, 69, 89, 129}, FALSE}, {400, {129, 69, 89, 91}, FALSE},
        {370, {129, 69, 89, 53}, FALSE},   {330, {91, 69, 89, 53}, FALSE},   {290, {63, 69, 89, 53}, FALSE},
        {270, {53, 69, 89, 42}, FALSE},    {255, {53, 69, 42, 42}, FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.length);
        ASSERT_GT(LayoutAt(f, c.length), 0);
        EXPECT_EQ(c.widths, GroupWidths(home));
        // Groups follow each other 7 pixels apart from the left margin.
        int x = 4;
        for (int i = 0; i < home->GetGroups()->GetCount(); ++i)
        {
            const CRect rc = home->GetGroups()->GetAt(i)->GetRect();
            EXPECT_EQ(x, rc.left) << "group " << i;
            EXPECT_GE(rc.left, 0);
            EXPECT_GE(rc.Width(), 0);
            x = rc.right - 5 + 7;
        }
        EXPECT_EQ(c.scrolls, f.ribbon->GetScrollButton(FALSE)->IsVisible());
    }
}

// What does not fit after every reduction scrolls: the requested position is kept between 0 and
// the hidden width, the groups move left by it, and the scroll buttons show on the sides that hide
// groups.
TEST(RibbonBarTest, GroupsThatDoNotFitScroll)
{
    Frame f(900, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    for (int i = 0; i < 10; ++i)
        f.AddGroup(home, L"G", 1, 1);
    // Ten groups of one large button (44 wide) and nine gaps of 7: 503 in 290.
    const int hidden = 503 - 290;
    struct Case
    {
        int requested, offset;
        BOOL left, right;
    } cases[] = {
        {0, 0, FALSE, TRUE},    {40, 40, TRUE, TRUE},        {80, 80, TRUE, TRUE},
        {100, 100, TRUE, TRUE}, {1000, hidden, TRUE, FALSE}, {-20, 0, FALSE, TRUE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "requested " << c.requested);
        f.ribbon->SetGroupsScrollPos(c.requested);
        ASSERT_GT(LayoutAt(f, 300), 0);
        EXPECT_EQ(c.offset, home->GetGroups()->GetScrollPos());
        EXPECT_EQ(4 - c.offset, home->GetGroups()->GetAt(0)->GetRect().left);
        EXPECT_EQ(c.left, f.ribbon->GetScrollButton(TRUE)->IsVisible());
        EXPECT_EQ(c.right, f.ribbon->GetScrollButton(FALSE)->IsVisible());
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(49, home->GetGroups()->GetAt(i)->GetRect().Width()) << "group " << i;
    }
    // A wide ribbon needs no scrolling, whatever was asked.
    f.ribbon->SetGroupsScrollPos(100);
    ASSERT_GT(LayoutAt(f, 900), 0);
    EXPECT_EQ(0, home->GetGroups()->GetScrollPos());
    EXPECT_FALSE(f.ribbon->GetScrollButton(TRUE)->IsVisible());
    EXPECT_FALSE(f.ribbon->GetScrollButton(FALSE)->IsVisible());
}

// A reduced group shows its popup button over the whole group; its controls carry hide flag 2
// and keep their places; the option button hides with it.
TEST(RibbonBarTest, AReducedGroupShowsItsPopupButton)
{
    Frame f(900, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonGroup* big = f.AddGroup(home, L"Clipboard", 6, 6);
    big->ShowOptionButton(TRUE);
    // Groups of one control never fold: the first group has to.
    for (int i = 0; i < 4; ++i)
        f.AddGroup(home, L"One", 1, 1);

    ASSERT_GT(LayoutAt(f, 800), 0);
    EXPECT_FALSE(big->IsReduced());
    const CRect option = big->GetControlGroupOption()->GetRect();
    const CRect rcGroup = big->GetRect();
    EXPECT_EQ(rcGroup.right - 3, option.right);
    EXPECT_EQ(rcGroup.bottom - 3, option.bottom);
    EXPECT_EQ(CSize(15, 14), option.Size());
    EXPECT_TRUE(big->GetControlGroupOption()->IsVisible());
    EXPECT_FALSE(big->GetControlGroupPopup()->IsVisible());

    ASSERT_GT(LayoutAt(f, 255), 0);
    EXPECT_TRUE(big->IsReduced());
    CWVPRibbonGroupControlPopup* popup = big->GetControlGroupPopup();
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(big->GetRect(), popup->GetRect());
    // As wide as the popup button measures, as high as a group.
    EXPECT_EQ(CSize(42, 93 - 7), popup->GetRect().Size());
    EXPECT_FALSE(big->GetControlGroupOption()->IsVisible());
    for (int i = 0; i < big->GetCount(); ++i)
        EXPECT_EQ(WVP_HIDE_WRAP, big->GetAt(i)->GetHideFlags() & WVP_HIDE_WRAP);

    ASSERT_GT(LayoutAt(f, 1000), 0);
    EXPECT_FALSE(big->IsReduced());
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_TRUE(big->GetAt(0)->IsVisible());
}

// Groups with no controls take their caption's width; a group with one control never folds.
TEST(RibbonBarTest, EmptyAndSingleControlGroups)
{
    Frame f(900, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonGroup* empty = home->GetGroups()->Add(L"An empty group caption");
    CWVPRibbonGroup* single = f.AddGroup(home, L"One", 1, 1);
    ASSERT_GT(LayoutAt(f, 800), 0);
    CClientDC dc(f.ribbon);
    const int caption = empty->GetCaptionWidth(&dc);
    EXPECT_GT(caption, 40);
    EXPECT_EQ(caption + 5, empty->GetRect().Width());
    EXPECT_EQ(CSize(40, 66), single->GetAt(0)->GetRect().Size());

    ASSERT_GT(LayoutAt(f, 250), 0);
    EXPECT_FALSE(single->IsReduced());
    EXPECT_GE(single->GetRect().Width(), 0);
    EXPECT_GE(empty->GetRect().Width(), 0);
}

// Changing the selection asks the site first: a non-zero answer to the changing notice keeps
// the tab, the groups shown and every hide flag; removing the selected tab selects a neighbour;
// removing the last one leaves an empty strip.
namespace
{
int g_refuse = 0;
std::vector<int> g_codes;
LRESULT CALLBACK SiteProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WVP_WM_CONTROLNOTIFY)
    {
        const int code = int(reinterpret_cast<NMHDR*>(lParam)->code);
        g_codes.push_back(code);
        return code == WVP_RIBBON_TABCHANGING ? g_refuse : 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(RibbonBarTest, TabSelectionAndRemoval)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = SiteProc;
    wc.lpszClassName = L"RibbonTestSite";
    ::RegisterClassW(&wc);
    HWND site = ::CreateWindowW(L"RibbonTestSite", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Frame f(800, 400);
    f.ribbon->SetOwnerSite(site);
    CWVPRibbonTab* tabs[3] = {f.ribbon->AddTab(L"Home"), f.ribbon->AddTab(L"Insert"), f.ribbon->AddTab(L"View")};
    CWVPRibbonGroup* groups[3];
    for (int i = 0; i < 3; ++i)
        groups[i] = f.AddGroup(tabs[i], L"Group", 2, 0);
    f.Relayout();
    EXPECT_EQ(tabs[0], f.ribbon->GetSelectedTab());

    auto flags = [&]() {
        std::vector<DWORD> all;
        for (int i = 0; i < f.ribbon->GetControls()->GetCount(); ++i)
            all.push_back(f.ribbon->GetControls()->GetAt(i)->GetHideFlags());
        return all;
    };
    g_codes.clear();
    g_refuse = 1;
    const std::vector<DWORD> before = flags();
    f.ribbon->SelectTab(2);
    EXPECT_EQ(tabs[0], f.ribbon->GetSelectedTab());
    EXPECT_EQ(before, flags());
    EXPECT_TRUE(groups[0]->IsVisible());
    EXPECT_EQ(std::vector<int>{WVP_RIBBON_TABCHANGING}, g_codes);

    g_codes.clear();
    g_refuse = 0;
    f.ribbon->SelectTab(1);
    EXPECT_EQ(tabs[1], f.ribbon->GetSelectedTab());
    EXPECT_EQ((std::vector<int>{WVP_RIBBON_TABCHANGING, WVP_RIBBON_TABCHANGED, WVP_NOTIFY_EXECUTE}), g_codes);
    EXPECT_FALSE(groups[0]->IsVisible());
    EXPECT_TRUE(groups[1]->IsVisible());
    EXPECT_TRUE(groups[0]->GetAt(0)->GetHideFlags() & WVP_HIDE_RIBBONGROUP);
    EXPECT_FALSE(groups[1]->GetAt(0)->GetHideFlags() & WVP_HIDE_RIBBONGROUP);
    f.ribbon->SelectTab(99);
    EXPECT_EQ(tabs[2], f.ribbon->GetSelectedTab());
    f.ribbon->SelectTab(1);

    // The removed tab's controls leave the bar with it.
    const int controlsBefore = f.ribbon->GetControls()->GetCount();
    f.ribbon->RemoveTab(1);
    EXPECT_EQ(2, f.ribbon->GetTabCount());
    EXPECT_EQ(tabs[2], f.ribbon->GetSelectedTab());
    EXPECT_EQ(controlsBefore - 4, f.ribbon->GetControls()->GetCount());
    EXPECT_TRUE(groups[2]->IsVisible());
    f.ribbon->RemoveTab(1);
    EXPECT_EQ(tabs[0], f.ribbon->GetSelectedTab());
    f.ribbon->RemoveTab(0);
    EXPECT_EQ(0, f.ribbon->GetTabCount());
    EXPECT_EQ(nullptr, f.ribbon->GetSelectedTab());
    EXPECT_FALSE(f.ribbon->IsGroupsVisible());
    // The strip, the scroll buttons and the quick access buttons stay.
    EXPECT_EQ(5, f.ribbon->GetControls()->GetCount());
    f.Relayout();
    EXPECT_EQ(f.ribbon->GetCaptionHeight() + 23 + 2, f.Height());
    EXPECT_FALSE(f.ribbon->GetTabControlRect().IsRectEmpty());
    ::DestroyWindow(site);
}

// Hiding the selected tab selects the first visible one.
TEST(RibbonBarTest, HidingTheSelectedTabSelectsTheFirstVisible)
{
    Frame f;
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonTab* insert = f.ribbon->AddTab(L"Insert");
    CWVPRibbonTab* view = f.ribbon->AddTab(L"View");
    f.ribbon->SelectTab(2);
    insert->SetVisible(FALSE);
    EXPECT_EQ(view, f.ribbon->GetSelectedTab());
    home->SetVisible(FALSE);
    view->SetVisible(FALSE);
    EXPECT_EQ(view, f.ribbon->GetSelectedTab()) << "no visible tab: the selection stays";
    insert->SetVisible(TRUE);
    view->SetVisible(TRUE);
    view->SetVisible(FALSE);
    EXPECT_EQ(insert, f.ribbon->GetSelectedTab());
}

// Adjacent visible context tabs of one colour and caption share a header; a plain tab or another
// colour or caption starts a new one; hidden tabs neither join nor end a run.
TEST(RibbonBarTest, ContextHeadersMergeRuns)
{
    Frame f(900, 400);
    // Without the quick access bar in the caption band every header starts over its first tab.
    f.ribbon->ShowQuickAccess(FALSE);
    struct TabSpec
    {
        const wchar_t* caption;
        int color;
        const wchar_t* context;
        BOOL visible;
    } specs[] = {
        {L"Home", 0, L"", TRUE},
        {L"Design", wvpRibbonTabContextColorBlue, L"Table Tools", TRUE},
        {L"Hidden", wvpRibbonTabContextColorBlue, L"Table Tools", FALSE},
        {L"Layout", wvpRibbonTabContextColorBlue, L"Table Tools", TRUE},
        {L"Format", wvpRibbonTabContextColorGreen, L"Picture Tools", TRUE},
        {L"Arrange", wvpRibbonTabContextColorGreen, L"Other Tools", TRUE},
        {L"View", 0, L"", TRUE},
        {L"Review", wvpRibbonTabContextColorBlue, L"Table Tools", TRUE},
    };
    std::vector<CWVPRibbonTab*> tabs;
    for (const TabSpec& s : specs)
    {
        CWVPRibbonTab* tab = f.ribbon->AddTab(s.caption);
        tab->SetContextColor(s.color);
        tab->SetContextCaption(s.context);
        tab->SetVisible(s.visible);
        tabs.push_back(tab);
    }
    f.Relayout();
    ASSERT_GT(f.Height(), 0);
    CWVPRibbonTabContextHeaders* headers = f.ribbon->GetContextHeaders();
    struct Expected
    {
        int first, last;
        const char* caption;
        int color;
    } expected[] = {
        {1, 3, "Table Tools", wvpRibbonTabContextColorBlue},
        {4, 4, "Picture Tools", wvpRibbonTabContextColorGreen},
        {5, 5, "Other Tools", wvpRibbonTabContextColorGreen},
        {7, 7, "Table Tools", wvpRibbonTabContextColorBlue},
    };
    ASSERT_EQ(4, headers->GetCount());
    const CRect caption = f.ribbon->GetCaptionRect();
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        CWVPRibbonTabContextHeader* header = headers->GetAt(i);
        EXPECT_EQ(tabs[expected[i].first], header->m_pFirstTab);
        EXPECT_EQ(tabs[expected[i].last], header->m_pLastTab);
        EXPECT_EQ(expected[i].caption, RibbonNarrow(header->m_strCaption));
        EXPECT_EQ(expected[i].color, header->m_nColor);
        EXPECT_EQ(tabs[expected[i].first]->GetRect().left, header->m_rcRect.left);
        EXPECT_EQ(tabs[expected[i].last]->GetRect().right, header->m_rcRect.right);
        EXPECT_EQ(caption.top + 4, header->m_rcRect.top);
        EXPECT_EQ(caption.bottom, header->m_rcRect.bottom);
        EXPECT_EQ(header, headers->HitTest(header->m_rcRect.CenterPoint()));
    }
    EXPECT_EQ(nullptr, tabs[2]->GetContextHeader()) << "a hidden tab has no header";
    EXPECT_EQ(headers->GetAt(0), tabs[3]->GetContextHeader());
    EXPECT_EQ(nullptr, tabs[0]->GetContextHeader());
    EXPECT_EQ(nullptr, headers->HitTest(CPoint(-5, -5)));

    // The quick access bar in the band pushes the first header past its customize button.
    f.ribbon->ShowQuickAccess(TRUE);
    f.Relayout();
    CWVPControl* customize = f.ribbon->GetControls()->FindControlById(WVP_ID_RIBBONCUSTOMIZEQUICKACCESS);
    ASSERT_TRUE(customize && customize->IsVisible());
    ASSERT_GT(customize->GetRect().right + 2, tabs[1]->GetRect().left);
    ASSERT_EQ(4, headers->GetCount());
    EXPECT_EQ(customize->GetRect().right + 2, headers->GetAt(0)->m_rcRect.left);
    EXPECT_EQ(tabs[3]->GetRect().right, headers->GetAt(0)->m_rcRect.right);
}

// A tab with its groups and controls goes into a stream and comes back in another ribbon.
TEST(RibbonBarTest, ATabRoundTripsThroughAStream)
{
    Frame source;
    CWVPRibbonTab* tab = source.ribbon->AddTab(L"&Home");
    tab->SetContextColor(wvpRibbonTabContextColorRed);
    tab->SetContextCaption(L"Tools");
    tab->SetID(42);
    tab->SetTooltip(L"The home tab");
    CWVPRibbonGroup* group = source.AddGroup(tab, L"Clipboard", 3, 1);
    group->ShowOptionButton(TRUE);
    group->SetControlsCentering(TRUE);
    group->GetAt(1)->SetTemporary(TRUE);

    const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        CObject* object = tab;
        px.ExchangeObjectInstance(object, RUNTIME_CLASS(CWVPTabManagerItem));
        tab->DoPropExchange(&px);
    });

    Frame target;
    CObject* loaded = nullptr;
    const int cause = LoadArchiveBytes(bytes, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        px.m_pOwner = target.ribbon->GetControlTab();
        ASSERT_TRUE(px.ExchangeObjectInstance(loaded, RUNTIME_CLASS(CWVPTabManagerItem)));
        static_cast<CWVPRibbonTab*>(loaded)->DoPropExchange(&px);
    });
    EXPECT_EQ(-1, cause);
    ASSERT_NE(nullptr, loaded);
    ASSERT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(CWVPRibbonTab)));
    CWVPRibbonTab* copy = static_cast<CWVPRibbonTab*>(loaded);
    EXPECT_EQ("&Home", RibbonNarrow(copy->GetRawCaption()));
    EXPECT_EQ("The home tab", RibbonNarrow(copy->GetTooltip()));
    EXPECT_EQ(int(wvpRibbonTabContextColorRed), copy->GetContextColor());
    EXPECT_EQ("Tools", RibbonNarrow(copy->GetContextCaption()));
    EXPECT_EQ(42, copy->GetID());
    EXPECT_EQ(target.ribbon, copy->GetRibbonBar());
    EXPECT_EQ(copy, target.ribbon->GetSelectedTab()) << "a selected tab loads selected";
    ASSERT_EQ(1, copy->GetGroups()->GetCount());
    CWVPRibbonGroup* loadedGroup = copy->GetGroups()->GetAt(0);
    EXPECT_EQ("Clipboard", RibbonNarrow(loadedGroup->GetCaption()));
    EXPECT_TRUE(loadedGroup->IsShowOptionButton());
    EXPECT_TRUE(loadedGroup->IsControlsCentering());
    EXPECT_EQ(group->GetID(), loadedGroup->GetID());
    // The temporary control stayed behind; the others sit right before the option button.
    ASSERT_EQ(2, loadedGroup->GetCount());
    EXPECT_EQ("Cmd 1", RibbonNarrow(loadedGroup->GetAt(0)->GetCaption()));
    EXPECT_EQ("Cmd 3", RibbonNarrow(loadedGroup->GetAt(1)->GetCaption()));
    const int option = loadedGroup->GetControlGroupOption()->GetIndex();
    EXPECT_EQ(option - 1, loadedGroup->GetAt(1)->GetIndex());
    EXPECT_EQ(option - 2, loadedGroup->GetAt(0)->GetIndex());
    EXPECT_EQ(option + 1, loadedGroup->GetControlGroupPopup()->GetIndex());
    EXPECT_EQ(loadedGroup, loadedGroup->GetAt(0)->GetRibbonGroup());
    target.Relayout();
    EXPECT_GT(loadedGroup->GetRect().Width(), 0);
}

// Removing a group from the ribbon takes its controls and companions out of the bar; a control
// not in the group is left alone; AddClone lands inside the group's run.
TEST(RibbonBarTest, GroupControlsLiveInTheBarsCollection)
{
    Frame f;
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonGroup* first = f.AddGroup(home, L"First", 2, 0);
    CWVPRibbonGroup* second = f.AddGroup(home, L"Second", 2, 0);
    CWVPControls* controls = f.ribbon->GetControls();
    const int count = controls->GetCount();
    // Runs: controls, option, popup.
    EXPECT_EQ(first->GetControlGroupOption()->GetIndex() - 1, first->GetAt(1)->GetIndex());
    EXPECT_EQ(first->GetControlGroupOption()->GetIndex() + 1, first->GetControlGroupPopup()->GetIndex());

    CWVPControl* clone = first->AddClone(second->GetAt(0), 0);
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(3, first->GetCount());
    EXPECT_EQ(0, first->IndexOf(clone));
    EXPECT_EQ(first->GetAt(1)->GetIndex() - 1, clone->GetIndex());
    EXPECT_EQ(-1, first->IndexOf(second->GetAt(0)));
    first->Remove(second->GetAt(0));
    EXPECT_EQ(2, second->GetCount());
    first->RemoveAt(7);
    EXPECT_EQ(3, first->GetCount());

    home->GetGroups()->Remove(0);
    EXPECT_EQ(count + 1 - 5, controls->GetCount());
    for (int i = 0; i < controls->GetCount(); ++i)
        EXPECT_NE(first, controls->GetAt(i)->GetRibbonGroup());
}

// A grouping group lays its control groups out in rows: two rows spread over the height at full
// width, three rows when the ribbon narrows; the rows keep each control group together.
TEST(RibbonBarTest, GroupingGroupsArrangeRows)
{
    Frame f(900, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonGroup* group = f.AddGroup(home, L"Font", 6, 0);
    group->SetControlsGrouping(TRUE);
    group->GetAt(2)->SetBeginGroup(TRUE);
    group->GetAt(4)->SetBeginGroup(TRUE);

    // Offsets of each control from the group's top-left corner.
    struct Case
    {
        int length;
        int width;
        POINT offsets[6];
    } cases[] = {
        {600, 255, {{4, 10}, {64, 10}, {7, 39}, {67, 39}, {130, 39}, {190, 39}}},
        {250, 132, {{4, 2}, {64, 2}, {7, 24}, {67, 24}, {7, 46}, {67, 46}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.length);
        ASSERT_GT(LayoutAt(f, c.length), 0);
        const CRect rcGroup = group->GetRect();
        EXPECT_EQ(c.width, rcGroup.Width());
        for (int i = 0; i < 6; ++i)
        {
            const CRect rc = group->GetAt(i)->GetRect();
            EXPECT_EQ(c.offsets[i].x, rc.left - rcGroup.left) << "control " << i;
            EXPECT_EQ(c.offsets[i].y, rc.top - rcGroup.top) << "control " << i;
            EXPECT_EQ(ribbontest::kMediumSize, rc.Size()) << "control " << i;
        }
        EXPECT_FALSE(group->IsReduced());
    }
}

// A centred group centres each column in the height (the free height split into equal gaps) and
// its content under a wider caption.
TEST(RibbonBarTest, CentredGroupsCentreTheirColumns)
{
    Frame f(900, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonGroup* group = f.AddGroup(home, L"A caption much wider than the controls", 2, 0);
    group->SetControlsCentering(TRUE);
    ASSERT_GT(LayoutAt(f, 800), 0);
    CClientDC dc(f.ribbon);
    const int caption = group->GetCaptionWidth(&dc);
    const CRect rcGroup = group->GetRect();
    ASSERT_EQ(caption + 5, rcGroup.Width());
    const CRect first = group->GetAt(0)->GetRect(), second = group->GetAt(1)->GetRect();
    // The column is 66 high, the controls 44: three gaps of 7.
    EXPECT_EQ(2 + 7, first.top - rcGroup.top);
    EXPECT_EQ(first.bottom + 7, second.top);
    // Content 64 wide (two pixels each side of the column) centred under the caption.
    EXPECT_EQ((caption - 64) / 2 + 2 + 2, first.left - rcGroup.left);
    EXPECT_EQ(first.left, second.left);
}

// A click on a tab selects it; a double click on the selected tab minimises the ribbon and
// another restores it (the messages are posted to the ribbon's window).
TEST(RibbonBarTest, ClicksOnTheTabs)
{
    Frame f(800, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonTab* view = f.ribbon->AddTab(L"View");
    f.AddGroup(home, L"Clipboard", 2, 1);
    f.Relayout();
    const int full = f.Height();
    auto post = [&](UINT message, CWVPRibbonTab* tab) {
        const CPoint pt = tab->GetRect().CenterPoint();
        ::PostMessageW(f.ribbon->m_hWnd, message, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ::PostMessageW(f.ribbon->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        f.Relayout();
    };
    ASSERT_FALSE(view->GetRect().IsRectEmpty());
    post(WM_LBUTTONDOWN, view);
    EXPECT_EQ(view, f.ribbon->GetSelectedTab());
    post(WM_LBUTTONDOWN, home);
    EXPECT_EQ(home, f.ribbon->GetSelectedTab());

    // A double click whose first click lands on the tab already selected.
    post(WM_LBUTTONDOWN, home);
    post(WM_LBUTTONDBLCLK, home);
    EXPECT_TRUE(f.ribbon->IsMinimized());
    EXPECT_EQ(full - 93 + 2, f.Height());
    post(WM_LBUTTONDBLCLK, home);
    EXPECT_FALSE(f.ribbon->IsMinimized());
    EXPECT_EQ(full, f.Height());

    f.ribbon->AllowMinimize(FALSE);
    post(WM_LBUTTONDBLCLK, home);
    EXPECT_FALSE(f.ribbon->IsMinimized());
}

// Removing every control of the ribbon keeps its own controls (the tab strip, the scroll buttons
// and each group's option and popup controls); the group controls leave their groups; only the
// application's tab-row controls would be saved with the bar.
TEST(RibbonBarTest, RemoveAllKeepsTheRibbonsOwnControls)
{
    Frame f(800, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonGroup* group = f.AddGroup(home, L"Clipboard", 3, 1);
    CWVPControls* controls = f.ribbon->GetControls();
    CWVPControl* help = controls->Add(new CWVPControlButton);
    help->SetID(4221);
    help->SetFlags(WVP_CONTROLFLAG_RIGHTALIGN);
    EXPECT_TRUE(controls->ShouldSaveControl(help));
    EXPECT_FALSE(controls->ShouldSaveControl(group->GetAt(0)));
    EXPECT_FALSE(controls->ShouldSaveControl(f.ribbon->GetControlTab()));

    controls->RemoveAll();
    EXPECT_EQ(0, group->GetCount());
    std::vector<CWVPControl*> left;
    for (int i = 0; i < controls->GetCount(); ++i)
        left.push_back(controls->GetAt(i));
    const std::vector<CWVPControl*> expected = {f.ribbon->GetScrollButton(FALSE),
                                                f.ribbon->GetScrollButton(TRUE),
                                                f.ribbon->GetQuickAccessCustomizeButton(),
                                                f.ribbon->GetQuickAccessMoreButton(),
                                                f.ribbon->GetControlTab(),
                                                group->GetControlGroupOption(),
                                                group->GetControlGroupPopup()};
    EXPECT_EQ(expected, left);
    f.Relayout();
    EXPECT_GT(f.Height(), 0);
    // The emptied group takes its caption's width.
    CClientDC dc(f.ribbon);
    EXPECT_EQ(group->GetCaptionWidth(&dc) + 5, group->GetRect().Width());
}
