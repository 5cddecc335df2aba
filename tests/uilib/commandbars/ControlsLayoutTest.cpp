// The layouts of a bar's controls, without a window: controls of fixed sizes on a bar drawn by
// the classic theme (separators 6 pixels on tool bars), laid out and read back.
#include "DibCanvas.h"
#include "RwTest.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/themes/DefaultTheme.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace
{
// Fills bars with controls of preset sizes, runs the layout of their collection and compares the
// resulting size and rectangles with numbers worked out by hand. A fixture owns the bar, a small
// canvas and the device context the layout measures with. CalcDynamicSize moves the controls when
// the mode holds kCommit and otherwise just measures, while CalcPopupSize places them without such
// a bit. The results are read back from the controls as one string, so a failure shows a whole
// layout at once. The last test uses buttons whose size follows their style, which lets the layout
// shrink them in steps.
const DWORD kHorzDock = 0x08;
const DWORD kStretch = 0x01;
const DWORD kCommit = 0x40;
const DWORD kHideWrap = 0x80;
const DWORD kFloating = 0x100;
const DWORD kLengthY = 0x20;

// A button that measures as a fixed size.
class CFixedControl : public CWVPControlButton
{
  public:
    explicit CFixedControl(CSize size) : m_size(size)
    {
    }
    // The device context is ignored, so no font or text metric enters the expected numbers.
    CSize GetSize(CDC*) override
    {
        return m_size;
    }
    CSize m_size;
};

// One control of a table row: its size, whether it opens a new group, which the theme sets off by
// a gap, and its WVP_CONTROLFLAG bits.
struct Item
{
    int cx, cy;
    BOOL beginGroup;
    DWORD flags;
};

// A bar without a window whose controls have the given sizes.
template <class Bar> struct ControlsLayout
{
    Bar* bar;
    DibCanvas canvas{8, 8};
    CDC dc;

    explicit ControlsLayout(const std::vector<Item>& items)
    {
        bar = static_cast<Bar*>(Bar::CreateObject());
        // The new theme is handed to the bar and not deleted here. It supplies the 6-pixel gap
        // before a group that the expected positions contain.
        bar->SetPaintManager(new CWVPDefaultTheme);
        bar->SetPosition(wvpBarTop);
        for (const Item& item : items)
        {
            CFixedControl* control = new CFixedControl(CSize(item.cx, item.cy));
            control->SetBeginGroup(item.beginGroup);
            control->SetFlags(item.flags);
            bar->GetControls()->Add(control);
        }
        // The context belongs to the canvas and is only lent to the CDC, so the two must be parted
        // again in the destructor.
        dc.Attach(canvas.dc());
    }
    ~ControlsLayout()
    {
        // The destructor of a CDC deletes a context that is still attached, which would take it
        // from the canvas that owns it.
        dc.Detach();
        bar->InternalRelease();
    }
    CWVPControl* At(int i) const
    {
        return bar->GetControls()->GetAt(i);
    }
    // "l,t,r,b" of every control, with "*" for a control that starts a row and "h" for one that
    // did not fit.
    std::string Rects() const
    {
        std::string text;
        for (int i = 0; i < bar->GetControls()->GetCount(); ++i)
        {
            const CWVPControl* control = At(i);
            const CRect rc = control->GetRect();
            if (!text.empty())
                text += " ";
            // A control that was left out has no position worth comparing, so "h" stands in place
            // of its rectangle and the row-start mark.
            if (control->GetHideFlags() & WVP_HIDE_WRAP)
            {
                text += "h";
                continue;
            }
            text += (control->GetWrap() ? "*" : "") + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
                    std::to_string(rc.right) + "," + std::to_string(rc.bottom);
        }
        return text;
    }
};

std::vector<Item> Same(int count, int cx, int cy)
{
    return std::vector<Item>(size_t(count), Item{cx, cy, FALSE, 0});
}
} // namespace

// In the first row 20+20+6+20+20+20 is 106, more than 100, so the whole second group moves down;
// its top is 26, the 20 of the first row plus the gap of 6. Three controls of 40 need 120 and form
// a single group, so there the third one wraps alone, at 20 and without a gap. In the stretch row
// 91 less 80 leaves 11 pixels: one control grows to 25, the other to 26.
TEST(ControlsLayoutTest, ToolBarLayoutsAsATable)
{
    struct Case
    {
        const char* name;
        std::vector<Item> items;
        // The space offered: a width, or a height when the mode holds kLengthY. For the height of
        // 40, two rows of 20 fit, so six controls of 30 form rows of three, 90 wide.
        int length;
        DWORD mode;
        // The width is that of the contents when nothing ran out of room, as the 40 in the new-row
        // case shows. It is the whole length once a row had to break or controls were hidden for
        // lack of space, or when kStretch is set. A bar that places nothing still measures 23 x
        // 22.
        CSize size;
        // The expected text in the form Rects gives. In the centring case the control of height 10
        // sits in a row of 20, so it starts at (20 - 10) / 2 = 5 and ends at 15.
        std::string rects;
    } cases[] = {
        {"a row that does not fit breaks at the start of its group",
         {{20, 20, FALSE, 0}, {20, 20, FALSE, 0}, {20, 20, TRUE, 0}, {20, 20, FALSE, 0}, {20, 20, FALSE, 0}},
         100,
         kHorzDock | kCommit,
         {100, 46},
         "0,0,20,20 20,0,40,20 *0,26,20,46 20,26,40,46 40,26,60,46"},
        {"a group that fills its row alone breaks between its controls",
         {{40, 20, FALSE, 0}, {40, 20, FALSE, 0}, {40, 20, FALSE, 0}},
         100,
         kHorzDock | kCommit,
         {100, 40},
         "0,0,40,20 40,0,80,20 *0,20,40,40"},
        {"hide what does not fit up to the next row start",
         {{20, 20, FALSE, 0}, {20, 20, FALSE, 0}, {20, 20, FALSE, 0}, {20, 20, FALSE, 0}},
         50,
         kHorzDock | kCommit | kHideWrap,
         {50, 20},
         "0,0,20,20 20,0,40,20 h h"},
        {"a control with the new-row flag always starts a row",
         {{20, 20, FALSE, 0}, {20, 20, FALSE, WVP_CONTROLFLAG_WRAPROW}, {20, 20, FALSE, 0}},
         200,
         kHorzDock | kCommit,
         {40, 40},
         "0,0,20,20 *0,20,20,40 20,20,40,40"},
        {"a floating bar is made roughly square",
         Same(9, 20, 20),
         0,
         kFloating | kCommit,
         {60, 60},
         "0,0,20,20 20,0,40,20 40,0,60,20 *0,20,20,40 20,20,40,40 40,20,60,40 *0,40,20,60 20,40,40,60 40,40,60,60"},
        {"a bar fitted to a length takes the narrowest rows of the same count",
         Same(6, 30, 20),
         100,
         kCommit,
         {100, 40},
         "0,0,30,20 30,0,60,20 60,0,90,20 *0,20,30,40 30,20,60,40 60,20,90,40"},
        {"a bar fitted to a height takes the row length that gives it",
         Same(6, 30, 20),
         40,
         kLengthY | kCommit,
         {90, 40},
         "0,0,30,20 30,0,60,20 60,0,90,20 *0,20,30,40 30,20,60,40 60,20,90,40"},
        {"two stretched controls share 11 free pixels as 5 and 6",
         {{20, 20, FALSE, 0},
          {20, 20, FALSE, WVP_CONTROLFLAG_STRETCHED},
          {20, 20, FALSE, 0},
          {20, 20, FALSE, WVP_CONTROLFLAG_STRETCHED}},
         91,
         kHorzDock | kStretch | kCommit,
         {91, 20},
         "0,0,20,20 20,0,45,20 45,0,65,20 65,0,91,20"},
        {"right-aligned controls go to the far end of the last row",
         {{20, 20, FALSE, 0}, {20, 20, FALSE, 0}, {20, 20, FALSE, WVP_CONTROLFLAG_RIGHTALIGN}},
         100,
         kHorzDock | kStretch | kCommit,
         {100, 20},
         "0,0,20,20 20,0,40,20 80,0,100,20"},
        {"a single row centres its controls across the bar",
         {{20, 20, FALSE, 0}, {20, 10, FALSE, 0}},
         100,
         kHorzDock | kCommit,
         {40, 20},
         "0,0,20,20 20,5,40,15"},
        {"no room places nothing", Same(3, 20, 20), 0, kHorzDock | kCommit, {23, 22}, "h h h"},
        {"a negative length places nothing", Same(2, 20, 20), -40, kHorzDock | kCommit, {23, 22}, "h h"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new bar for each row: committing writes rectangles, row starts and hide flags into the
        // controls, and these would carry over.
        ControlsLayout<CWVPCommandBar> layout(c.items);
        const CSize size = layout.bar->GetControls()->CalcDynamicSize(&layout.dc, c.length, c.mode, CRect(0, 0, 0, 0));
        EXPECT_EQ(c.size.cx, size.cx);
        EXPECT_EQ(c.size.cy, size.cy);
        EXPECT_EQ(c.rects, layout.Rects());
    }
}

// Controls as wide or as tall as the int type allows are laid out as the largest extent a control
// may take: no rectangle turns negative, and the controls after them still follow.
TEST(ControlsLayoutTest, ControlsOfTheLargestSizesKeepTheirRectanglesPositive)
{
    // The limit is what keeps the sums in range. Adding the next control's 20 to an extent of
    // INT_MAX would overflow a signed int, which has no defined result in C++.
    const int largest = CWVPControl::kMaxControlExtent;
    struct Case
    {
        const char* name;
        std::vector<Item> items;
        DWORD mode;
    } cases[] = {
        {"wide, docked", {{INT_MAX, 20, FALSE, 0}, {20, 20, FALSE, 0}}, kHorzDock | kCommit},
        {"tall, docked", {{20, INT_MAX, FALSE, 0}, {20, 20, FALSE, 0}}, kHorzDock | kCommit},
        {"wide and tall, floating", {{INT_MAX, INT_MAX, FALSE, 0}, {20, 20, FALSE, 0}}, kFloating | kCommit},
        {"negative", {{-500, -500, FALSE, 0}, {20, 20, FALSE, 0}}, kHorzDock | kCommit},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControlsLayout<CWVPCommandBar> layout(c.items);
        // The length is INT_MAX as well, so the layout's arithmetic meets the largest value in the
        // space offered and in the controls.
        const CSize size = layout.bar->GetControls()->CalcDynamicSize(&layout.dc, INT_MAX, c.mode, CRect(0, 0, 0, 0));
        EXPECT_GT(size.cx, 0);
        EXPECT_GT(size.cy, 0);
        for (int i = 0; i < 2; ++i)
        {
            const CRect rc = layout.At(i)->GetRect();
            // Width is right minus left, so an edge that overflowed would show up here as a
            // negative number.
            EXPECT_GE(rc.Width(), 0) << layout.Rects();
            EXPECT_GE(rc.Height(), 0) << layout.Rects();
            EXPECT_LE(rc.Width(), largest) << layout.Rects();
            EXPECT_LE(rc.Height(), largest) << layout.Rects();
        }
        // The second control keeps its full 20 pixels; it is not squeezed by the extreme one
        // before it.
        EXPECT_EQ(20, layout.At(1)->GetRect().Width()) << layout.Rects();
    }
    // A program's own widths and heights are kept within the same bounds.
    CWVPControlButton button;
    for (const int asked : {INT_MAX, -500, 0, 140})
    {
        button.SetWidth(asked);
        button.SetHeight(asked);
        // The expected value follows the rule from both ends: -500 is kept as 0, INT_MAX as the
        // limit, and 0 stays as it is.
        const int kept = asked < 0 ? 0 : std::min(asked, largest);
        EXPECT_EQ(kept, button.GetWidth()) << asked;
        EXPECT_EQ(kept, button.GetHeight()) << asked;
    }
}

TEST(ControlsLayoutTest, BordersAndEmptyBars)
{
    ControlsLayout<CWVPCommandBar> layout(Same(2, 20, 20));
    const CRect borders(2, 3, 4, 5);
    CSize size = layout.bar->GetControls()->CalcDynamicSize(&layout.dc, 200, kHorzDock | kCommit, borders);
    // The borders are added on each side: 2 + 40 + 4 is 46 across and 3 + 20 + 5 is 28 down. The
    // controls themselves start at 2,3.
    EXPECT_EQ(CSize(46, 28), size);
    EXPECT_EQ("2,3,22,23 22,3,42,23", layout.Rects());
    // The row rectangle spans both controls, from 2 to 42, and leaves the borders out.
    EXPECT_EQ(CRect(2, 3, 42, 23), layout.At(0)->GetRowRect());

    // Measuring alone leaves the controls where they were.
    layout.bar->GetControls()->CalcDynamicSize(&layout.dc, 30, kHorzDock, borders);
    EXPECT_EQ("2,3,22,23 22,3,42,23", layout.Rects());

    layout.At(0)->SetVisible(FALSE);
    layout.At(1)->SetVisible(FALSE);
    // With both controls hidden, the bar falls back to 23 x 22 plus borders, which is 29 x 30. The
    // last argument raises the width to 50, while the height stays 30.
    size = layout.bar->GetControls()->CalcDynamicSize(&layout.dc, 200, kCommit, borders, 50);
    EXPECT_EQ(CSize(50, 30), size);
}

TEST(ControlsLayoutTest, PopupColumnsBreakAtTheHeightAndAtTheColumnFlag)
{
    ControlsLayout<CWVPPopupBar> layout(Same(5, 50, 20));
    // Three controls of 20 make 60 and a fourth would make 80, over the limit of 70, so the fourth
    // opens a second column at x 50.
    CSize size = layout.bar->GetControls()->CalcPopupSize(&layout.dc, 70, 0, CRect(0, 0, 0, 0));
    EXPECT_EQ(CSize(100, 60), size);
    EXPECT_EQ("0,0,50,20 0,20,50,40 0,40,50,60 *50,0,100,20 50,20,100,40", layout.Rects());
    EXPECT_TRUE(layout.bar->IsMultiColumn());
    // A row rectangle here is a whole column: it reaches down to 60 like the first column,
    // although the items of the second end at 40.
    EXPECT_EQ(CRect(50, 0, 100, 60), layout.At(4)->GetRowRect());

    // The flag makes the second item open a column. The height passed next is 0, which forces no
    // break: four items stand below each other, 80 high, or 86 with the borders. The break before
    // the fourth item from the first layout is gone.
    layout.At(1)->SetFlags(WVP_CONTROLFLAG_WRAPROW);
    size = layout.bar->GetControls()->CalcPopupSize(&layout.dc, 0, 0, CRect(3, 3, 3, 3));
    EXPECT_EQ(CSize(106, 86), size);
    EXPECT_EQ("3,3,53,23 *53,3,103,23 53,23,103,43 53,43,103,63 53,63,103,83", layout.Rects());
}

TEST(ControlsLayoutTest, EmptyPopupAndTooWideItems)
{
    ControlsLayout<CWVPPopupBar> empty({});
    // Without items the popup keeps 24 x 22 inside its borders of 3.
    EXPECT_EQ(CSize(30, 28), empty.bar->GetControls()->CalcPopupSize(&empty.dc, 0, 0, CRect(3, 3, 3, 3)));

    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The item is as wide as the real screen's work area reaches, so the check holds on any
    // display. With a right edge at 1920 the item is cut to 640, a third in whole pixels.
    ControlsLayout<CWVPPopupBar> wide({{int(work.right), 20, FALSE, 0}});
    wide.bar->GetControls()->CalcPopupSize(&wide.dc, 0, 0, CRect(0, 0, 0, 0));
    EXPECT_EQ(work.right / 3, wide.At(0)->GetRect().Width());
}

namespace
{
// A button whose size follows its style: large 42 x 66 (the column height), medium 60 x 22,
// small 23 x 22.
class CStyledControl : public CWVPControlButton
{
  public:
    CSize GetSize(CDC*) override
    {
        // The style is read on each call, so a button measures differently as soon as the layout
        // changes it. Three buttons of height 22 are as tall as a large one of 66, which lets a
        // column of them replace it.
        switch (GetStyle())
        {
        case wvpButtonIconAndCaptionBelow:
            return CSize(42, 66);
        case wvpButtonIconAndCaption:
            return CSize(60, 22);
        default:
            return CSize(23, 22);
        }
    }
};

// A large-button bar whose controls all have large icons (ids 1 to count).
struct LargeBar
{
    CWVPCommandBar* bar = static_cast<CWVPCommandBar*>(CWVPCommandBar::CreateObject());
    DibCanvas canvas{8, 8};
    CDC dc;

    explicit LargeBar(int count)
    {
        bar->SetPaintManager(new CWVPDefaultTheme);
        bar->SetPosition(wvpBarTop);
        bar->SetFlags(WVP_BARFLAG_LARGEBUTTONS);
        CWVPImageManager* images = new CWVPImageManager;
        // One bitmap serves for all ids. It is registered once per id and deleted after the loop.
        HBITMAP bitmap = CWVPImageManager::CreateDIBSection32(nullptr, 32, 32, nullptr);
        for (int id = 1; id <= count; ++id)
        {
            const UINT uid = UINT(id);
            images->SetIconsFromBitmap(bitmap, &uid, 1, 32, 32, 0, FALSE);
        }
        ::DeleteObject(bitmap);
        bar->SetImageManager(images);
        for (int id = 1; id <= count; ++id)
        {
            CWVPControl* control = new CStyledControl;
            // The icon id must be one of those registered above, so that the button finds a
            // 32-pixel image in the bar's image manager.
            control->SetIconId(id);
            bar->GetControls()->Add(control);
        }
        dc.Attach(canvas.dc());
    }
    ~LargeBar()
    {
        dc.Detach();
        bar->InternalRelease();
    }
    // One digit per control in bar order: 4 is the large style, 3 the medium and 2 the small one.
    // "444333" means that the last three of six have shrunk.
    std::string Styles() const
    {
        std::string text;
        for (int i = 0; i < bar->GetControls()->GetCount(); ++i)
            text += std::to_string(bar->GetControls()->GetAt(i)->GetOwnStyle());
        return text;
    }
};
} // namespace

// Large buttons that do not fit become medium ones, three at a time from the end, before medium
// ones stacked in a column become small.
TEST(ControlsLayoutTest, LargeButtonsShrinkStepByStep)
{
    // Six large buttons need 252. At 200 the last three become a medium column of 60, and 126 + 60
    // = 186 fits. At 150 that is still too wide, so the first three follow, and two columns take
    // 120. Three buttons at 50 go one step further, because even a single medium column needs 60.
    struct Case
    {
        int count, length;
        const char* styles;
        CSize size;
    } cases[] = {
        // A bar that had to shrink stretches to the whole length.
        {3, 500, "444", {126, 66}},    {3, 100, "333", {100, 66}},    {3, 50, "222", {50, 66}},
        {6, 200, "444333", {200, 66}}, {6, 150, "333333", {150, 66}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " at " + std::to_string(c.length));
        LargeBar large(c.count);
        const CSize size =
            large.bar->GetControls()->CalcDynamicSize(&large.dc, c.length, kHorzDock | kCommit, CRect(0, 0, 0, 0));
        EXPECT_EQ(c.styles, large.Styles());
        EXPECT_EQ(c.size.cx, size.cx);
        EXPECT_EQ(c.size.cy, size.cy);
    }

    // Medium buttons stack three to a column; a group starts a new column after a 6-pixel gap.
    LargeBar large(4);
    // Four large buttons and the gap need 174, more than 120. Once the first three form a medium
    // column, 60 + 6 + 42 = 108 fits and the shrinking stops.
    large.bar->GetControls()->GetAt(3)->SetBeginGroup(TRUE);
    large.bar->GetControls()->CalcDynamicSize(&large.dc, 120, kHorzDock | kCommit, CRect(0, 0, 0, 0));
    EXPECT_EQ("3334", large.Styles()); // the group of one keeps its large button
    // The left and top of each button: three rows 22 apart in the first column, then the group at
    // 60 + 6 = 66.
    const int expected[4][2] = {{0, 0}, {0, 22}, {0, 44}, {66, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CPoint(expected[i][0], expected[i][1]), large.bar->GetControls()->GetAt(i)->GetRect().TopLeft()) << i;
}
