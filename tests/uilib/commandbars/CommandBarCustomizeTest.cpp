// A command bar as the drop target of customize drags, without real input: where a dropped control
// lands and which mark shows it, the mark's pixels, what a drop inserts (or, dropped on itself,
// which group separator it changes), which bars refuse drops, and the right click on a control.
#include "CommandBarHost.h"
#include "DibCanvas.h"
#include "RwTest.h"
#include "WideText.h"
#include "uilib/commandbars/CustomizeDropSource.h"
#include "uilib/foundation/ColorManager.h"

#include <string>
#include <vector>

using rwtest::CommandBarHost;

namespace
{
// A bar that answers as a ribbon does.
class CRibbonLikeBar : public CWVPCommandBar
{
  public:
    BOOL IsRibbonBar() const override
    {
        // Answering TRUE is all this class adds, so a bar without controls can be tried as a
        // ribbon without building one.
        return TRUE;
    }
};

// Each layout is a set of rectangles that Build sets by hand, so the expected marks in the tests
// can be worked out from these numbers alone.
enum Layout
{
    Row,       // A (10..40), B (40..70, begins a group), C (70..100) across y 2..24
    Column,    // the same controls down x 2..26 of a bar docked at the left
    PopupMenu, // the column on a popup-type bar
    TwoRows,   // A, B on y 2..24; C (begins the row), D on y 26..48
    // No controls at all: Build's loop runs zero times and the bar is left with only its reset
    // state.
    Empty,
};

// The host's bar given the layout's controls (captions "A", "B"... in order) in place of what it
// held, shown, customizable and docked at the top unless the layout says otherwise.
void Build(CommandBarHost& host, Layout layout, BOOL wrapped = FALSE)
{
    CWVPCommandBar* bar = host.bar;
    // Cleared before the controls go: an earlier case may have left the manager's drag control
    // pointing at a control of this bar, and RemoveAll would take that control away under it.
    if (host.manager)
        host.manager->SetDragControl(nullptr);
    bar->GetControls()->RemoveAll();
    // From here to the wrapped layout, everything a case may have changed is put back, because the
    // tests run all their cases on one host. Without this a bar hidden or made uncustomizable by
    // one case would stay so in the next.
    bar->SetPosition(wvpBarTop);
    bar->m_barType = wvpBarTypeNormal;
    bar->SetCustomizable(TRUE);
    bar->ShowWindow(SW_SHOW);
    bar->SetDropMark(CRect(), FALSE);
    bar->SetWrappedLayout(wrapped);
    if (layout == Column)
        bar->SetPosition(wvpBarLeft);
    if (layout == PopupMenu)
        bar->m_barType = wvpBarTypePopup;
    std::vector<CRect> rects;
    if (layout == Row)
        rects = {{10, 2, 40, 24}, {40, 2, 70, 24}, {70, 2, 100, 24}};
    else if (layout == Column || layout == PopupMenu)
        rects = {{2, 10, 26, 40}, {2, 40, 26, 70}, {2, 70, 26, 100}};
    else if (layout == TwoRows)
        rects = {{10, 2, 40, 24}, {40, 2, 70, 24}, {10, 26, 40, 48}, {40, 26, 70, 48}};
    // Control i gets the id 100 + i and the letter i places after A, so the third control of any
    // layout is C with id 102.
    for (size_t i = 0; i < rects.size(); ++i)
    {
        const WCHAR caption[2] = {WCHAR(L'A' + i), 0};
        CWVPControl* control = host.Add(wvpControlButton, int(100 + i), caption);
        control->SetRect(rects[i]);
        // B starts a group in the three single-line layouts, which makes the edge between A and B
        // differ from the one between B and C; the mark tests depend on that difference.
        if (layout != TwoRows && i == 1)
            control->SetBeginGroup(TRUE);
        if (layout == TwoRows && i == 2)
            control->SetWrap(TRUE);
    }
}

// Writes the bar as one string, with a bar sign before each control that begins a group. A freshly
// built Row reads "A|BC", so order and separators are checked in one comparison.
std::string Captions(CWVPCommandBar* bar)
{
    std::string text;
    for (int i = 0; i < bar->GetControlCount(); ++i)
    {
        CWVPControl* control = bar->GetControl(i);
        text += control->GetBeginGroup() ? "|" : "";
        text += rwtest::Utf8(control->GetCaption());
    }
    return text;
}
} // namespace

TEST(CommandBarCustomizeTest, DropPositionFindsTheNearestControlAndItsMark)
{
    // The expected marks are strips 6 pixels thick. After a control, the strip lies over the near
    // edge of the next one (after B: 70..76, on C), but stays inside the control itself when the
    // next one begins a group (after A: 34..40) or when none follows (after C: 94..100). In the
    // tie case x 40 is 15 pixels from both A's centre, 25, and B's, 55.
    struct Case
    {
        const char* name;
        Layout layout;
        BOOL wrapped;
        int dragged; // index of the dragged control on this bar, -1 for one from elsewhere
        CPoint pt;
        int index;
        BOOL after;
        CRect mark;
        BOOL horizontalMark;
    } cases[] = {
        {"before the first control", Row, FALSE, -1, {20, 12}, 0, FALSE, {10, 2, 16, 24}, FALSE},
        {"after A, B begins a group: mark inside A", Row, FALSE, -1, {30, 12}, 0, TRUE, {34, 2, 40, 24}, FALSE},
        {"after B: mark over C's left edge", Row, FALSE, -1, {60, 12}, 1, TRUE, {70, 2, 76, 24}, FALSE},
        {"after the last control: mark inside it", Row, FALSE, -1, {95, 12}, 2, TRUE, {94, 2, 100, 24}, FALSE},
        {"far right of the bar", Row, FALSE, -1, {400, 12}, 2, TRUE, {94, 2, 100, 24}, FALSE},
        {"a tie keeps the earlier control", Row, FALSE, -1, {40, 12}, 0, TRUE, {34, 2, 40, 24}, FALSE},
        {"over the dragged control itself: no mark", Row, FALSE, 1, {50, 12}, 1, FALSE, {}, FALSE},
        {"column, above A's centre", Column, FALSE, -1, {12, 20}, 0, FALSE, {2, 10, 26, 16}, TRUE},
        {"column, after A, B begins a group", Column, FALSE, -1, {12, 30}, 0, TRUE, {2, 34, 26, 40}, TRUE},
        {"column, after B", Column, FALSE, -1, {12, 60}, 1, TRUE, {2, 70, 26, 76}, TRUE},
        {"column, after the last", Column, FALSE, -1, {12, 90}, 2, TRUE, {2, 94, 26, 100}, TRUE},
        {"popup menu lays out as a column", PopupMenu, FALSE, -1, {300, 60}, 1, TRUE, {2, 70, 26, 76}, TRUE},
        {"rows: a point in the first row stops before the second",
         TwoRows,
         FALSE,
         -1,
         {65, 12},
         1,
         TRUE,
         {64, 2, 70, 24},
         FALSE},
        {"rows: the second row's start becomes the best",
         TwoRows,
         FALSE,
         -1,
         {15, 30},
         2,
         FALSE,
         {10, 26, 16, 48},
         FALSE},
        {"wrapped: only the row under the point", TwoRows, TRUE, -1, {65, 30}, 3, TRUE, {64, 26, 70, 48}, FALSE},
        {"wrapped: first row", TwoRows, TRUE, -1, {15, 12}, 0, FALSE, {10, 2, 16, 24}, FALSE},
        {"wrapped: between the rows nothing", TwoRows, TRUE, -1, {15, 25}, -1, TRUE, {2, 2, 8, 28}, FALSE},
        {"an empty bar: a strip at its left", Empty, FALSE, -1, {200, 12}, -1, TRUE, {2, 2, 8, 28}, FALSE},
    };
    CommandBarHost host;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(host, c.layout, c.wrapped);
        // Fetched only after Build, which replaces the controls; a pointer taken before it would
        // belong to the previous case.
        CWVPControl* dragged = c.dragged >= 0 ? host.bar->GetControl(c.dragged) : nullptr;
        // The three outputs start at values no case expects, so one that CalcDropPosition leaves
        // unwritten fails the comparison instead of passing by chance.
        CRect mark(-1, -1, -1, -1);
        int index = -9;
        BOOL after = -1;
        host.bar->CalcDropPosition(dragged, c.pt, mark, index, after);
        EXPECT_EQ(c.index, index);
        EXPECT_EQ(c.after, after);
        EXPECT_EQ(c.mark, mark) << mark.left << "," << mark.top << "," << mark.right << "," << mark.bottom;
        // The direction is not among the output parameters and is read from the bar: lying marks
        // for the column and the popup menu, upright ones for the rest.
        EXPECT_EQ(c.horizontalMark, host.bar->IsDropMarkHorizontal());
    }
}

TEST(CommandBarCustomizeTest, DropPositionSkipsHiddenAndFixedControlsAndEmptyRibbons)
{
    CommandBarHost host;
    Build(host, Row);
    // B hidden by the user, A not movable: everything lands beside C.
    host.bar->GetControl(1)->SetHideFlags(WVP_HIDE_HIDDEN);
    // The point used below, x 20, lies over A itself, yet C must be chosen. It is left of C's
    // centre, 85, so the drop goes before C and the mark covers C's left edge.
    host.bar->GetControl(0)->SetFlags(WVP_CONTROLFLAG_NOMOVABLE);
    CRect mark;
    int index = -9;
    BOOL after = -1;
    host.bar->CalcDropPosition(nullptr, CPoint(20, 12), mark, index, after);
    EXPECT_EQ(2, index);
    EXPECT_FALSE(after);
    EXPECT_EQ(CRect(70, 2, 76, 24), mark);

    CRibbonLikeBar* ribbon = new CRibbonLikeBar;
    ribbon->CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, 0, 40, 200, 60, host.host, nullptr);
    // The index and mark still hold 2 and C's edge from the call above, so the checks prove that
    // the ribbon's answer overwrites them. Unlike the plain empty bar, which shows a strip at its
    // left, an empty ribbon gets no mark.
    ribbon->CalcDropPosition(nullptr, CPoint(20, 12), mark, index, after);
    EXPECT_EQ(-1, index);
    EXPECT_TRUE(mark.IsRectEmpty());
    ribbon->InternalRelease();
}

TEST(CommandBarCustomizeTest, DropMarkIsAnInvertedIBeam)
{
    // '#' inverted with the button-face colour, '.' left as it was; drawn twice, nothing is left.
    struct Case
    {
        const char* name;
        CRect mark;
        BOOL horizontal;
        std::vector<std::string> picture;
    } cases[] = {
        {"upright between the controls of a row",
         {2, 1, 8, 9},
         FALSE,
         {"######", ".####.", "..##..", "..##..", "..##..", "..##..", ".####.", "######"}},
        {"lying between the controls of a column",
         {2, 1, 10, 7},
         TRUE,
         {"#......#", "##....##", "########", "########", "##....##", "#......#"}},
    };
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF face = WVPColorManager()->GetColor(COLOR_BTNFACE);
    // The mark is drawn by exclusive or with the face colour, which is why a second drawing
    // restores the white: white ^ face ^ face is white again.
    const COLORREF inverted = white ^ face;
    // With a black face colour the exclusive or would change nothing, and a drawn mark could not
    // be told from a missing one.
    ASSERT_NE(white, inverted);
    CommandBarHost host;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(16, 12, white);
        host.bar->SetDropMark(c.mark, c.horizontal);
        CDC dc;
        dc.Attach(canvas.dc());
        host.bar->DrawDropMark(&dc);
        // Gives the colour each canvas pixel should have, with the picture placed at the mark's
        // top left corner. For the upright mark, pixel (3, 2) is row 1, column 1, a '#', while (2,
        // 2) is a '.' and stays white. Pixels outside the mark must be white too, so drawing past
        // its edges is counted.
        const int differences = canvas.Differences([&](int x, int y) -> DWORD {
            const int row = y - c.mark.top, column = x - c.mark.left;
            // The range checks come first and guard the indexing into the picture on the next
            // line.
            const bool inside = row >= 0 && row < int(c.picture.size()) && column >= 0 && column < c.mark.Width();
            const COLORREF expected = inside && c.picture[row][column] == '#' ? inverted : white;
            return DibCanvas::Raw(expected, 0);
        });
        EXPECT_EQ(0, differences);
        host.bar->DrawDropMark(&dc);
        EXPECT_EQ(0, canvas.Painted()) << "a second drawing erases the mark";
        // The device context belongs to the canvas; left attached, it would be deleted by the
        // CDC's destructor as well.
        dc.Detach();
    }
}

TEST(CommandBarCustomizeTest, DragOverShowsTheMarkOnlyOnBarsThatTakeDrops)
{
    struct Case
    {
        const char* name;
        BOOL customizable;
        BOOL visible;
        bool accepts;
    } cases[] = {
        {"a shown customizable bar", TRUE, TRUE, true},
        {"a bar that is not customizable", FALSE, TRUE, false},
        {"a hidden bar", TRUE, FALSE, false},
    };
    CommandBarHost host;
    host.manager->SetCustomizeMode(TRUE);
    CommandBarHost other({100, 400});
    // The dragged control sits on another host's bar, so no case turns into a drop of a control on
    // itself.
    CWVPControl* dragged = other.Add(wvpControlButton, 7, L"X");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(host, Row);
        // The property is taken away after Build, which has just set it again.
        if (!c.customizable)
            host.bar->SetCustomizable(FALSE);
        if (!c.visible)
            host.bar->ShowWindow(SW_HIDE);
        // x 60 is just right of B's centre, 55, so a bar that accepts the drag marks the place
        // after B, over C's left edge. A refusing bar returns 0 and keeps an empty mark.
        const int effect = host.bar->OnCustomizeDragEnter(dragged, CPoint(60, 12));
        EXPECT_EQ(c.accepts, effect != 0);
        EXPECT_EQ(c.accepts ? CRect(70, 2, 76, 24) : CRect(), host.bar->GetDropMark());
        host.bar->OnCustomizeDragLeave();
        EXPECT_TRUE(host.bar->GetDropMark().IsRectEmpty());
    }
}

TEST(CommandBarCustomizeTest, DropInsertsACopyOrMovesTheSeparatorOfTheControlItself)
{
    // For a control dropped on itself, the distance from start to drop decides whether anything
    // happens: 84 to 88 is 4 pixels and does nothing, 83 to 88 is 5 and counts, and so does 5
    // pixels downwards. The half it lands on then decides between gaining a separator (right) and
    // losing it (left).
    struct Case
    {
        const char* name;
        int dragged; // index on the bar, -1 for X from another bar
        CPoint start;
        CPoint drop;
        std::string controls;
        int effect;
    } cases[] = {
        {"X before B takes B's separator", -1, {0, 0}, {45, 12}, "A|XBC", wvpDropMove},
        {"X after the last control", -1, {0, 0}, {95, 12}, "A|BCX", wvpDropMove},
        {"X before the first control", -1, {0, 0}, {12, 12}, "XA|BC", wvpDropMove},
        {"C 4 pixels to its right half: nothing", 2, {84, 12}, {88, 12}, "A|BC", wvpDropCancel},
        {"C 5 pixels to its right half: a separator", 2, {83, 12}, {88, 12}, "A|B|C", wvpDropCancel},
        {"C 5 pixels down on its right half: a separator", 2, {88, 4}, {88, 9}, "A|B|C", wvpDropCancel},
        {"B moved to its left half loses its separator", 1, {62, 12}, {45, 12}, "ABC", wvpDropCancel},
        {"the first control never gets one", 0, {20, 12}, {35, 12}, "A|BC", wvpDropCancel},
    };
    CommandBarHost host;
    host.manager->SetCustomizeMode(TRUE);
    CommandBarHost other({100, 400});
    // One X serves all the cases, which works because a drop inserts a copy and leaves this
    // control on its own bar.
    CWVPControl* x = other.Add(wvpControlButton, 7, L"X");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(host, Row);
        CWVPControl* dragged = c.dragged >= 0 ? host.bar->GetControl(c.dragged) : x;
        // A mark is set by hand, since no drag comes before the drop here; only then does the
        // empty mark below show that the drop removed it.
        host.bar->SetDropMark(CRect(1, 1, 7, 20), FALSE);
        // Starts as a move, so the cases that expect wvpDropCancel show that the drop itself
        // changed the effect.
        int effect = wvpDropMove;
        host.bar->OnCustomizeDrop(dragged, effect, c.drop, c.start);
        EXPECT_EQ(c.controls, Captions(host.bar));
        EXPECT_EQ(c.effect, effect);
        EXPECT_TRUE(host.bar->GetDropMark().IsRectEmpty());
        // After an insertion the manager's drag control is the new copy on this bar, with X's id,
        // and not X.
        if (c.dragged < 0)
        {
            CWVPControl* copy = host.manager->GetDragControl();
            ASSERT_TRUE(copy != nullptr);
            EXPECT_NE(dragged, copy);
            EXPECT_EQ(host.bar, copy->GetParent());
            EXPECT_EQ(7, copy->GetID());
        }
    }
}

TEST(CommandBarCustomizeTest, RightClickInCustomizeModeSelectsAMovableControl)
{
    struct Case
    {
        const char* name;
        BOOL customize;
        DWORD flags;
        bool selected;
    } cases[] = {
        {"customize mode", TRUE, 0, true},
        {"outside customize mode", FALSE, 0, false},
        {"a control that cannot move", TRUE, WVP_CONTROLFLAG_NOMOVABLE, false},
    };
    CommandBarHost host;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Build also clears the manager's drag control, so the selection made in the first case
        // cannot carry over into those that expect none.
        Build(host, Row);
        host.manager->SetCustomizeMode(c.customize);
        host.bar->GetControl(2)->SetFlags(c.flags);
        ::SendMessageW(host.bar->GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(85, 12));
        // The click at (85, 12) falls in the middle of C, control 2, which spans x 70..100.
        // SendMessage returns only after the bar has handled it, so the result can be read at
        // once.
        EXPECT_EQ(c.selected ? host.bar->GetControl(2) : nullptr, host.manager->GetDragControl());
    }
}

TEST(CommandBarCustomizeTest, BarsRegisterAsDropTargetsWhileTheirWindowLives)
{
    CommandBarHost host;
    // Customize mode is never switched on here: having a window is enough for the bar to be
    // registered, and destroying that window must end it.
    CWVPCustomizeDropSource* source = host.manager->GetDropSource();
    EXPECT_TRUE(source->IsRegistered(host.bar));
    host.bar->DestroyWindow();
    EXPECT_FALSE(source->IsRegistered(host.bar));
}
