// The shapes of the tab strips: what SetAppearance installs with which palettes, and each shape's
// drawing read back from DIB sections in a palette whose records are all overridden (so that the
// overrides are seen to survive the refresh, and the pixels do not depend on the system colours).
#include "RwTest.h"
#include "DibCanvas.h"
#include "TabStrip.h"
#include "uilib/tabs/TabPaintManagerAppearanceSets.h"
#include "uilib/tabs/TabPaintManagerColorSets.h"
#include "uilib/foundation/ColorManager.h"

#include <functional>
#include <type_traits>
#include <typeinfo>
#include <memory>
#include <vector>

namespace
{
using Paint = CWVPTabPaintManager;

// Each row starts from a fresh paint manager, so nothing carries over from one appearance to the
// next. The last row asks for number 42, which names no shape in the table: the property page
// shape of row 0 is installed, with the same margins and palettes.
TEST(TabAppearanceSets, SetAppearanceInstallsTheShapeWithItsPalettes)
{
    // One row holds what an appearance number must install: the exact class, its stored margin,
    // its palette choice and its drawing flags.
    struct Case
    {
        int appearance;
        // Tells whether the installed set is of the expected class; it is built by the helper
        // below.
        std::function<bool(Paint::CAppearanceSet*)> isShape;
        CRect headerMargin; // as stored
        // A bit mask of palettes. The default colour of a row is one of its bits: 0x55 is 64 + 16
        // + 4 + 1 and so contains the default 4, while 0x20 is the single bit 32.
        int supported;
        int defaultColor;
        // Zero for the state buttons and -2 for the other rows.
        int rowGap;
        // TRUE for row 9 alone; the overlap test further down shows what the flag changes in the
        // picture.
        BOOL towardSelected;
    };
    // Builds the class check for a row. The null pointer passed in only carries a type: decltype
    // reads it, the pointer itself is not followed, and no shape has to be constructed for the
    // table.
    auto is = [](auto* probe) {
        using T = std::remove_pointer_t<decltype(probe)>;
        // Comparing typeid asks for the exact class. A dynamic_cast would also accept a class
        // derived from the expected one, so a shape that inherits from another could pass for its
        // base.
        return [](Paint::CAppearanceSet* set) { return typeid(*set) == typeid(T); };
    };
    // The columns follow the order of the fields above; the margin rectangles read left, top,
    // right, bottom.
    const Case cases[] = {
        {0, is((Paint::CAppearanceSetPropertyPage*)nullptr), CRect(2, 3, 6, 0), 0x0D, 1, -2, FALSE},
        {1, is((Paint::CAppearanceSetPropertyPageSelected*)nullptr), CRect(2, 3, 6, 0), 0x0D, 1, -2, FALSE},
        {2, is((Paint::CAppearanceSetPropertyPageFlat*)nullptr), CRect(2, 2, 4, 0), 7, 1, -2, FALSE},
        {3, is((Paint::CAppearanceSetPropertyPage2003*)nullptr), CRect(2, 3, 6, 0), 0x55, 4, -2, FALSE},
        {4, is((Paint::CAppearanceSetStateButtons*)nullptr), CRect(2, 2, 4, 2), 0x5F, 2, 0, FALSE},
        {5, is((Paint::CAppearanceSetVisualStudio*)nullptr), CRect(4, 2, 4, 0), 7, 2, -2, FALSE},
        {6, is((Paint::CAppearanceSetFlat*)nullptr), CRect(2, 2, 4, 0), 7, 2, -2, FALSE},
        {7, is((Paint::CAppearanceSetExcel*)nullptr), CRect(2, 3, 2, 0), 7, 2, -2, FALSE},
        {8, is((Paint::CAppearanceSetVisio*)nullptr), CRect(0, 0, 0, 0), 5, 1, -2, FALSE},
        {9, is((Paint::CAppearanceSetVisualStudio2005*)nullptr), CRect(2, 3, 6, 0), 0x55, 4, -2, TRUE},
        {10, is((Paint::CAppearanceSetPropertyPage2007*)nullptr), CRect(4, 1, 0, 0), 0x20, 32, -2, FALSE},
        {11, is((Paint::CAppearanceSetPropertyPageAccess2007*)nullptr), CRect(4, 1, 0, 0), 0x80, 128, -2, FALSE},
        {42, is((Paint::CAppearanceSetPropertyPage*)nullptr), CRect(2, 3, 6, 0), 0x0D, 1, -2, FALSE},
    };
    for (const Case& c : cases)
    {
        Paint paint;
        paint.SetColor(wvpTabColorWhidbey);
        Paint::CAppearanceSet* set = paint.SetAppearance(c.appearance);
        // This check has to be fatal: the class check below applies typeid to the dereferenced
        // pointer, which throws when the pointer is null.
        ASSERT_NE(nullptr, set);
        // The pointer returned is the installed set itself, so a caller may go on to change it, as
        // the overlap test does through GetAppearanceSet.
        EXPECT_EQ(set, paint.GetAppearanceSet());
        EXPECT_TRUE(c.isShape(set)) << "appearance " << c.appearance << " is " << typeid(*set).name();
        // The number is reported as it was given, even where it fell back to another shape: 42
        // stays 42 and does not become 0.
        EXPECT_EQ(c.appearance, paint.GetAppearance());
        EXPECT_EQ(c.headerMargin, set->m_rcHeaderMargin) << "appearance " << c.appearance;
        EXPECT_EQ(c.supported, set->GetSupportedColorSets()) << "appearance " << c.appearance;
        EXPECT_EQ(c.defaultColor, set->GetDefaultColorSet()) << "appearance " << c.appearance;
        EXPECT_EQ(c.rowGap, set->m_nRowGap) << "appearance " << c.appearance;
        EXPECT_EQ(c.towardSelected, set->m_bDrawTowardSelected) << "appearance " << c.appearance;
        // The appearance brings its own palette: the colour chosen before it is replaced.
        EXPECT_EQ(c.defaultColor, paint.GetColor()) << "appearance " << c.appearance;
        // Only a lower bound is asked for here: at least 24 for appearance 11 and at least 18 for
        // the others.
        EXPECT_GE(set->m_nButtonHeight, c.appearance == 11 ? 24 : 18) << "appearance " << c.appearance;
    }
}

// Compares the margin a set reports with the one it stores. Shapes with slanted sides add room
// that depends on the button height, so the expected value is worked out from the height the set
// has at run time.
TEST(TabAppearanceSets, HeaderMarginsMakeRoomForSlantedTabs)
{
    struct Case
    {
        int appearance;
        // The value 2 stands for the whole button height and is handled apart below, because two
        // rounded halves can fall short of it: for a height of 19, twice 9 is 18.
        int extraLeft; // in halves of the button height
        int extraRight;
    };
    const Case cases[] = {{0, 0, 0}, {3, 2, 0}, {7, 1, 1}, {9, 1, 0}};
    for (const Case& c : cases)
    {
        Paint paint;
        Paint::CAppearanceSet* set = paint.SetAppearance(c.appearance);
        // Integer division, so an odd height loses its half pixel: 19 gives 9. For appearance 7,
        // with a stored left margin of 2, that makes 11.
        const int half = set->m_nButtonHeight / 2;
        const CRect margin = set->GetHeaderMargin();
        EXPECT_EQ(set->m_rcHeaderMargin.left + (c.extraLeft == 2 ? set->m_nButtonHeight : c.extraLeft * half),
                  margin.left)
            << "appearance " << c.appearance;
        // The right side needs no case for a whole height, since the table holds only 0 and 1 for
        // it.
        EXPECT_EQ(set->m_rcHeaderMargin.right + c.extraRight * half, margin.right) << "appearance " << c.appearance;
    }
}

// The overridden palette every shape is drawn in.
const COLORREF kNormal = RGB(0, 160, 0);
// No two of these colours are equal, so a pixel read back tells which part of the palette it was
// drawn with. A new constant must keep to that, or a probe could pass on the wrong part.
const COLORREF kSelected = RGB(200, 0, 0);
const COLORREF kFrame = RGB(0, 0, 200);
const COLORREF kHeader = RGB(230, 230, 200);
const COLORREF kControl = RGB(250, 240, 230);
const COLORREF kLight = RGB(255, 255, 0);
const COLORREF kShadow = RGB(128, 0, 128);
const COLORREF kDark = RGB(0, 128, 128);
const COLORREF kLightEdge = RGB(255, 128, 0);
const COLORREF kTextSelected = RGB(64, 64, 0);
const COLORREF kTabBorder = RGB(100, 50, 0);
const COLORREF kTabBorderSelected = RGB(0, 100, 50);
const COLORREF kInner1 = RGB(50, 0, 100);
const COLORREF kInner2 = RGB(150, 150, 0);
const COLORREF kStateLight = RGB(10, 20, 30);
const COLORREF kStateDark = RGB(30, 20, 10);
const COLORREF kWhite = RGB(255, 255, 255);

// The overrides belong to the colour set passed in. Call this after SetAppearance and SetColor,
// since choosing an appearance brings in its own palette.
void OverridePalette(Paint::CColorSet* c)
{
    c->m_clrButtonNormal.SetOverride(kNormal);
    c->m_clrButtonSelected.SetOverride(kSelected);
    c->m_clrFrameBorder.SetOverride(kFrame);
    // Both ends of the header face get one colour, so a fill running between them is flat and a
    // probe finds the same value wherever it lands.
    c->m_clrHeaderFace.clrLight.SetOverride(kHeader);
    c->m_clrHeaderFace.clrDark.SetOverride(kHeader);
    c->m_clrControlFace.SetOverride(kControl);
    c->m_clrEdgeHighlight.SetOverride(kLight);
    c->m_clrEdgeShadow.SetOverride(kShadow);
    c->m_clrEdgeDarkShadow.SetOverride(kDark);
    c->m_clrLightEdge.SetOverride(kLightEdge);
    c->m_clrTextSelected.SetOverride(kTextSelected);
    c->m_clrTabBorder.SetOverride(kTabBorder);
    c->m_clrTabBorderSelected.SetOverride(kTabBorderSelected);
    c->m_clrTabInnerEdge.SetOverride(kInner1);
    c->m_clrTabInnerEdge2.SetOverride(kInner2);
    // The two halves differ here because they are probed separately, as the light and dark sides
    // of the pushed-in state button. The dark one is also the hot outline expected in the last
    // test.
    c->m_clrStateButtonBorder.clrLight.SetOverride(kStateLight);
    c->m_clrStateButtonBorder.clrDark.SetOverride(kStateDark);
}

// Mixes two colours channel by channel, rounding down. For the frame (0, 0, 200) and the header
// (230, 230, 200) the result is (115, 115, 200), the softened corner expected of the flat property
// page.
COLORREF Average(COLORREF a, COLORREF b)
{
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

// Three fixed-length items "A", "B", "C" with the middle one selected, drawn by the shape in the
// overridden default palette, refreshed after the overrides were set.
struct ShapeScene
{
    // The order matters: the appearance comes first because it replaces the palette, then the
    // overrides, then the refresh they must outlive. The strip is created only when the manager is
    // fully set up, and the picture is finished when the constructor returns, so a test can read
    // pixels at once.
    ShapeScene(int appearance, int position, CRect rc = CRect(0, 0, 400, 120)) : canvas(rc.Width(), rc.Height())
    {
        paint.SetAppearance(appearance);
        paint.SetColor(wvpTabColorDefault);
        paint.SetPosition(position);
        paint.SetLayout(wvpTabLayoutFixed);
        // A fixed length keeps the item sizes independent of the captions and their font.
        paint.m_nFixedItemLength = 80;
        OverridePalette(paint.GetColorSet());
        paint.RefreshMetrics();
        strip.reset(new tabtest::Strip(&paint, nullptr, rc));
        for (LPCWSTR caption : {L"A", L"B", L"C"})
            strip->Add(caption);
        strip->SetCurSel(1);
        // Placing the items comes before painting, and after the selection is set, because a shape
        // may lay out its items by which one is selected, as Visio does.
        strip->Reposition();
        strip->Paint(canvas.dc());
    }
    // The rectangle from the layout. Drawing may go beyond it, so some probes look just outside.
    CRect Item(int i) const
    {
        return strip->GetItem(i)->GetRect();
    }
    // Declared before the strip, which is built on its address: members are destroyed in reverse
    // order, so the manager outlives the strip.
    Paint paint;
    std::unique_ptr<tabtest::Strip> strip;
    DibCanvas canvas;
};

// A place on an item of a top strip: along from its start (>= 0), from its end (< 0) or from its
// middle; across from its top (>= 0), its bottom (< 0), or from the top of the outline of the
// symmetric 2005 tabs.
enum Anchor
{
    kStart,
    kEnd,
    kMid,
    kOutline,
};
struct Coord
{
    Anchor anchor;
    // Right and bottom edges are exclusive, so with kEnd the value -1 is the last pixel line
    // inside the item, and 0 is the first one past it, where several shapes draw a shared line or
    // their outline.
    int d;
};
// One pixel to check: the item it is measured from, its place along and across, the colour
// expected there and a phrase for the failure message.
struct Probe
{
    int item;
    Coord x, y;
    COLORREF expected;
    const char* what;
};

// Turns an anchored offset into a canvas coordinate. It handles one axis at a time: callers pass
// left and right for x, top and bottom for y.
int Resolve(const Coord& c, int start, int end)
{
    switch (c.anchor)
    {
    case kStart:
        return start + c.d;
    case kEnd:
        return end + c.d;
    case kMid:
        return (start + end) / 2 + c.d;
    case kOutline:
        // Steps back from the end by an even number of pixels. From 4 to 24 this gives 4, the
        // start itself; from 4 to 25 it gives 25 - 20 = 5, one line lower, because an odd height
        // leaves a line over.
        return end - 2 * ((end - start) / 2) + c.d;
    }
    // Not reached with the four anchors; it gives the function a value on the path after the
    // switch.
    return 0;
}
} // namespace

// Draws each shape once and compares single pixels exactly. For an item from (2, 3) to (82, 21),
// the probe {kEnd, -1}, {kStart, 5} reads the pixel at 81, 8.
TEST(TabAppearanceSets, EachShapeDrawsItsTabsInThePalette)
{
    // The state button separators and the Excel border and inner light are expected in system
    // colours, so these are read at run time instead of being written as constants.
    const COLORREF sysText = ::GetSysColor(COLOR_BTNTEXT), sysWindow = ::GetSysColor(COLOR_WINDOW);
    const COLORREF sysShadow = ::GetSysColor(COLOR_BTNSHADOW), sysLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    struct Case
    {
        int appearance;
        std::vector<Probe> probes;
    };
    // Item 1 is the selected one. The property page edges are probed on the outer sides of items 0
    // and 2, because the selected tab is drawn two pixels beyond its own start, which is what
    // {kStart, -2} looks for.
    const Case cases[] = {
        {wvpTabAppearancePropertyPage,
         {{0, {kStart, 0}, {kStart, 5}, kLight, "light start edge"},
          {2, {kEnd, -1}, {kStart, 5}, kDark, "dark end edge"},
          {2, {kEnd, -2}, {kStart, 5}, kShadow, "shadow inside it"},
          {0, {kMid, 0}, {kStart, 3}, kNormal, "face"},
          {0, {kStart, 0}, {kStart, 0}, kHeader, "rounded corner"},
          {0, {kMid, 0}, {kEnd, -1}, kLight, "client frame under an unselected tab"},
          {1, {kStart, -2}, {kStart, 3}, kLight, "the selected tab is larger"},
          {1, {kMid, 0}, {kStart, 3}, kSelected, "selected face"},
          {1, {kMid, 0}, {kEnd, -1}, kSelected, "the selected tab opens into the client area"}}},
        {wvpTabAppearancePropertyPageSelected,
         {{0, {kStart, 0}, {kStart, 5}, kHeader, "no tab round an unselected caption"},
          {0, {kMid, 0}, {kStart, 3}, kHeader, "no face"},
          {1, {kStart, -2}, {kStart, 3}, kLight, "the selected tab is raised"},
          {1, {kMid, 0}, {kEnd, -1}, kSelected, "and opens into the client area"}}},
        {wvpTabAppearanceStateButtons,
         {{1, {kStart, 0}, {kStart, 5}, kStateLight, "pushed-in frame, light side"},
          {1, {kEnd, -1}, {kStart, 5}, kStateDark, "pushed-in frame, dark side"},
          {2, {kEnd, 0}, {kStart, 5}, sysShadow, "separator"},
          {2, {kEnd, 1}, {kStart, 5}, sysLight, "separator, light half"},
          {0, {kMid, 0}, {kStart, 3}, kControl, "no header fill"}}},
        {wvpTabAppearanceFlat,
         {{0, {kStart, 0}, {kStart, 5}, kFrame, "frame"},
          {0, {kMid, 0}, {kStart, 0}, kFrame, "frame top"},
          {0, {kEnd, 0}, {kStart, 5}, kFrame, "one pixel longer: neighbours share a line"},
          {0, {kMid, 0}, {kStart, 3}, kNormal, "face"},
          {1, {kMid, 0}, {kStart, 3}, kSelected, "selected face"}}},
        {wvpTabAppearancePropertyPageFlat,
         {{0, {kStart, 0}, {kStart, 0}, kHeader, "corner left out"},
          {0, {kStart, 0}, {kStart, 5}, kFrame, "frame"},
          {0, {kStart, 0}, {kStart, 1}, Average(kFrame, kHeader), "softened corner"},
          {0, {kStart, 1}, {kStart, 0}, Average(kFrame, kHeader), "softened corner, along"},
          {0, {kMid, 0}, {kStart, 3}, kNormal, "face"},
          {1, {kMid, 0}, {kStart, 3}, kSelected, "selected face"}}},
        {wvpTabAppearanceExcel,
         {{0, {kMid, 0}, {kStart, 0}, sysText, "border"},
          {0, {kMid, 0}, {kStart, 1}, kNormal, "no inner light on other tabs"},
          {1, {kMid, 0}, {kStart, 1}, sysWindow, "inner light of the selected tab"},
          {1, {kMid, 0}, {kEnd, -1}, kSelected, "the selected tab opens into the client area"},
          {0, {kMid, 0}, {kEnd, -1}, kFrame, "client frame under another tab"}}},
        {wvpTabAppearanceVisualStudio,
         {{2, {kEnd, 0}, {kStart, 5}, kFrame, "separator"},
          {0, {kMid, 0}, {kStart, 3}, kHeader, "flat tab"},
          {1, {kMid, 0}, {kStart, 3}, kSelected, "selected face"},
          {1, {kStart, 0}, {kStart, 5}, kLightEdge, "raised, light side"},
          {1, {kEnd, -1}, {kStart, 5}, kTextSelected, "raised, dark side"}}},
        {wvpTabAppearanceVisio,
         {{0, {kStart, 0}, {kStart, 3}, kLightEdge, "bar light edge"},
          {0, {kEnd, -1}, {kStart, 3}, kFrame, "bar dark edge"},
          {0, {kMid, 0}, {kStart, 3}, kNormal, "bar face"},
          {1, {kMid, 0}, {kStart, 3}, kSelected, "selected bar"},
          {0, {kEnd, -7}, {kStart, 4}, WVPColorManager()->GetColor(38), "grip"}}},
        {wvpTabAppearancePropertyPage2003,
         {{2, {kEnd, 0}, {kStart, 5}, kTabBorder, "outline"},
          {2, {kEnd, -1}, {kStart, 5}, kInner1, "inner edge"},
          {2, {kEnd, -5}, {kStart, 5}, kNormal, "face"},
          {2, {kMid, 0}, {kStart, 0}, kTabBorder, "outline top"},
          {2, {kMid, 0}, {kStart, 1}, kInner2, "second inner edge"},
          {1, {kEnd, 0}, {kStart, 5}, kTabBorderSelected, "selected outline"},
          {1, {kEnd, -1}, {kStart, 5}, kWhite, "selected inner edge"},
          {1, {kEnd, -5}, {kEnd, -1}, kSelected, "the selected tab opens into the client area"}}},
        {wvpTabAppearanceVisualStudio2005,
         {{0, {kMid, 0}, {kOutline, 0}, kTabBorder, "outline top"},
          {0, {kMid, 0}, {kOutline, 1}, kInner2, "second inner edge"},
          {0, {kMid, 0}, {kOutline, 3}, kNormal, "face"},
          {1, {kMid, 0}, {kOutline, 0}, kTabBorderSelected, "selected outline"},
          {1, {kMid, 0}, {kOutline, 1}, kWhite, "selected inner edge"},
          {1, {kMid, 0}, {kOutline, 3}, kSelected, "selected face"}}},
    };
    for (const Case& c : cases)
    {
        ShapeScene scene(c.appearance, wvpTabPositionTop);
        for (const Probe& p : c.probes)
        {
            const CRect r = scene.Item(p.item);
            const int x = Resolve(p.x, r.left, r.right), y = Resolve(p.y, r.top, r.bottom);
            EXPECT_EQ(p.expected, scene.canvas.At(x, y))
                << "appearance " << c.appearance << ", item " << p.item << ": " << p.what << " at " << x << "," << y;
        }
    }
}

// Runs the same shapes on other sides of the client area. The helper hides the turning, so a row
// only names the outermost line and the one next to the client.
TEST(TabAppearanceSets, ShapesTurnTowardTheClientAreaOnEverySide)
{
    // Across the middle of an item: 0 is its outermost pixel line, -1 the one next to the client area.
    auto at = [](const CRect& r, int position, int across) {
        const CPoint mid = r.CenterPoint();
        switch (position)
        {
        case wvpTabPositionLeft:
            return CPoint(across >= 0 ? r.left + across : r.right + across, mid.y);
        case wvpTabPositionBottom:
            // At the bottom the outermost line is the last one, so the count runs upward. For an
            // item from 280 to 300, across 0 gives 299 and across -1 gives 280, the line touching
            // the client area.
            return CPoint(mid.x, across >= 0 ? r.bottom - 1 - across : r.top - 1 - across);
        case wvpTabPositionRight:
            return CPoint(across >= 0 ? r.right - 1 - across : r.left - 1 - across, mid.y);
        default:
            return CPoint(mid.x, across >= 0 ? r.top + across : r.bottom + across);
        }
    };
    const COLORREF sysText = ::GetSysColor(COLOR_BTNTEXT);
    struct Case
    {
        int appearance;
        int position;
        COLORREF outer;        // outermost line of an unselected tab
        COLORREF clientSide;   // next to the client area under an unselected tab (-1: not checked)
        COLORREF selectedOpen; // next to the client area under the selected tab
    };
    const Case cases[] = {
        // The light always comes from the top left.
        {wvpTabAppearancePropertyPage, wvpTabPositionTop, kLight, kLight, kSelected},
        {wvpTabAppearancePropertyPage, wvpTabPositionLeft, kLight, kLight, kSelected},
        {wvpTabAppearancePropertyPage, wvpTabPositionBottom, kDark, kDark, kSelected},
        {wvpTabAppearancePropertyPage, wvpTabPositionRight, kDark, kDark, kSelected},
        {wvpTabAppearancePropertyPage2003, wvpTabPositionTop, kTabBorder, WVP_COLOR_UNSET, kSelected},
        {wvpTabAppearancePropertyPage2003, wvpTabPositionLeft, kTabBorder, WVP_COLOR_UNSET, kSelected},
        {wvpTabAppearancePropertyPage2003, wvpTabPositionBottom, kTabBorder, WVP_COLOR_UNSET, kSelected},
        {wvpTabAppearancePropertyPage2003, wvpTabPositionRight, kTabBorder, WVP_COLOR_UNSET, kSelected},
        {wvpTabAppearanceExcel, wvpTabPositionTop, sysText, kFrame, kSelected},
        {wvpTabAppearanceExcel, wvpTabPositionLeft, sysText, kFrame, kSelected},
        {wvpTabAppearanceExcel, wvpTabPositionBottom, sysText, kFrame, kSelected},
        {wvpTabAppearanceExcel, wvpTabPositionRight, sysText, kFrame, kSelected},
        {wvpTabAppearanceFlat, wvpTabPositionBottom, kFrame, kFrame, kSelected},
        {wvpTabAppearanceFlat, wvpTabPositionRight, kFrame, kFrame, kSelected},
    };
    for (const Case& c : cases)
    {
        // Three items of 80 add up to 240 pixels, so this one rectangle has room for them along
        // either direction.
        ShapeScene scene(c.appearance, c.position, CRect(0, 0, 320, 300));
        // Item 2 stands for the unselected tabs; item 1, the selected one, is read separately
        // below.
        const CPoint outer = at(scene.Item(2), c.position, 0);
        EXPECT_EQ(c.outer, scene.canvas.At(outer.x, outer.y))
            << "appearance " << c.appearance << " position " << c.position << " outer side at " << outer.x << ","
            << outer.y;
        // The 2003 rows give no colour for this line, so only their outer line and the selected
        // tab are compared.
        if (c.clientSide != WVP_COLOR_UNSET)
        {
            const CPoint inner = at(scene.Item(2), c.position, -1);
            EXPECT_EQ(c.clientSide, scene.canvas.At(inner.x, inner.y))
                << "appearance " << c.appearance << " position " << c.position << " client side at " << inner.x << ","
                << inner.y;
        }
        const CPoint open = at(scene.Item(1), c.position, -1);
        EXPECT_EQ(c.selectedOpen, scene.canvas.At(open.x, open.y))
            << "appearance " << c.appearance << " position " << c.position << " selected at " << open.x << ","
            << open.y;
    }
}

// Here the items are bars across the full width instead of tabs in a header. With a bar height of
// 20, items 0 and 1 take 1 to 21 and 21 to 41, item 2 takes 130 to 150, and the client gets 41 to
// 130. Both positions must give this same stack.
TEST(TabAppearanceSets, VisioStacksBarsWithTheClientUnderTheSelectedOne)
{
    for (int position : {wvpTabPositionTop, wvpTabPositionRight})
    {
        ShapeScene scene(wvpTabAppearanceVisio, position, CRect(0, 0, 200, 150));
        // The height is asked of the set, so the expected rectangles follow whatever bar height it
        // works out.
        const int h = scene.paint.GetAppearanceSet()->GetHeaderHeight(scene.strip.get());
        EXPECT_EQ(CRect(1, 1, 200, 1 + h), scene.Item(0)) << "position " << position;
        EXPECT_EQ(CRect(1, 1 + h, 200, 1 + 2 * h), scene.Item(1)) << "position " << position;
        // The bars after the selected one end at the bottom; the client area lies between.
        EXPECT_EQ(CRect(1, 150 - h, 200, 150), scene.Item(2)) << "position " << position;
        EXPECT_EQ(CRect(1, 2 * h + 1, 199, 150 - h), scene.strip->m_rcClient) << "position " << position;
        // The bars are spread around the client area, so no separate header rectangle remains.
        EXPECT_TRUE(scene.strip->m_rcHeaderRect.IsRectEmpty());
    }
}

// Gives every item its own face colour, then reads one pixel in the overlap of two neighbours; the
// colour found there names the tab drawn later.
TEST(TabAppearanceSets, VisualStudio2005TabsOverlapTowardTheSelectedOne)
{
    // Neighbouring tabs overlap; the tab drawn later shows where they meet. Toward the selected tab:
    // the tabs before it from the first on, those after it from the last on, the selected one last.
    const COLORREF faces[3] = {RGB(10, 200, 10), RGB(10, 10, 200), RGB(200, 200, 10)};
    struct Case
    {
        BOOL towardSelected;
        int selected;
        int left; // the pair (left, left + 1) meets
        int onTop;
    };
    // Row by row, the drawing orders are 0, 1, 2; then the unselected tabs from last to first, so
    // 0 covers 1; then 2, 1, 0; and last 0 and 2 before 1. The pair's tab drawn later is the
    // expected one.
    const Case cases[] = {
        {TRUE, 2, 0, 1},
        {FALSE, 2, 0, 0}, // from the last tab to the first
        {TRUE, 0, 1, 1},
        {TRUE, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        ShapeScene scene(wvpTabAppearanceVisualStudio2005, wvpTabPositionTop);
        // The shape switches this flag on by itself, so the FALSE row has to clear it after the
        // appearance is installed.
        scene.paint.GetAppearanceSet()->m_bDrawTowardSelected = c.towardSelected;
        // Without this the faces would come from the palette, where unselected tabs share one
        // colour and could not be told apart.
        scene.paint.m_bUseItemColors = TRUE;
        for (int i = 0; i < 3; ++i)
            scene.strip->GetItem(i)->SetColor(faces[i]);
        scene.strip->SetCurSel(c.selected);
        // The scene was laid out and painted for item 1, so a new selection needs a new layout and
        // a second painting over the first.
        scene.strip->Reposition();
        scene.strip->Paint(scene.canvas.dc());
        // The start of the pair's second item, three lines above the bottom, is a spot that both
        // slanted tabs cover.
        const CRect r = scene.Item(c.left + 1);
        EXPECT_EQ(faces[c.onTop], scene.canvas.At(r.left, r.bottom - 3))
            << "toward " << c.towardSelected << " selected " << c.selected << " pair " << c.left;
    }
}

// Paints with the mouse over a tab twice: with the flag off, hovering must leave the normal
// outline; with it on, both the outline and the inner edge take the hot colour.
TEST(TabAppearanceSets, The2003TabUnderTheMouseTakesTheHotOutlineWhenAsked)
{
    for (BOOL hot : {FALSE, TRUE})
    {
        ShapeScene scene(wvpTabAppearancePropertyPage2003, wvpTabPositionTop);
        // The flag belongs to the 2003 shape, hence the cast from the general set; the fatal check
        // below guards the write through it.
        auto* set = dynamic_cast<Paint::CAppearanceSetPropertyPage2003*>(scene.paint.GetAppearanceSet());
        ASSERT_NE(nullptr, set);
        set->m_bHotHighlight = hot;
        // Item 2 is not selected, so the selected outline cannot be mistaken for the hot one.
        scene.strip->Hover(scene.strip->GetItem(2));
        scene.strip->Paint(scene.canvas.dc());
        const CRect r = scene.Item(2);
        // The outline runs one pixel past the item's rectangle, at r.right, and the inner edge
        // just within it, as in the 2003 probes above.
        EXPECT_EQ(hot ? kStateDark : kTabBorder, scene.canvas.At(r.right, r.top + 5)) << "hot " << hot;
        EXPECT_EQ(hot ? kStateDark : kInner1, scene.canvas.At(r.right - 1, r.top + 5)) << "hot " << hot;
    }
}
