// The 2008 development-tool look: its theme number, the menu highlight of each scheme, the rounded
// popup highlight with its blended corners, the menu-bar highlight and the icon column edge, read
// back pixel by pixel.
#include "SchemeThemeFixtures.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/themes/VisualStudio2008Theme.h"

// A highlighted popup item: gradient inside, a border that leaves three pixels at each end, and
// corners blended over what lay below: the pixel one in at full strength, its edge neighbours at
// 60 of 255, the next ones at 120. White over black shows the strengths as grey levels.
TEST(VisualStudio2008ThemeTest, PopupHighlightCornersBlendOverTheBackground)
{
    Theme<CWVPVisualStudio2008Theme> t(wvpThemeVisualStudio2008, kNoStyle);
    ASSERT_NE(nullptr, t.theme);
    EXPECT_EQ(int(wvpThemeVisualStudio2008), t.theme->GetThemeType());
    const COLORREF fill = RGB(30, 160, 90);
    t.theme->m_clrMenuHighlightBorder.SetOverride(RGB(255, 255, 255));
    t.theme->m_grcMenuHighlight.clrLight.SetOverride(fill);
    t.theme->m_grcMenuHighlight.clrDark.SetOverride(fill);
    const CRect item(2, 2, 26, 18);
    Canvas canvas(28, 20, RGB(0, 0, 0));
    t.theme->DrawRectangle(&canvas.cdc, item, TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup);
    // Offsets from a corner, inwards, and the grey level expected there.
    struct Case
    {
        int dx, dy, level;
    } cases[] = {{0, 0, 0}, {1, 1, 255}, {1, 0, 60}, {0, 1, 60}, {2, 0, 120}, {0, 2, 120}, {3, 0, 255}, {0, 3, 255}};
    const struct
    {
        int x, y, sx, sy;
    } corners[] = {{item.left, item.top, 1, 1},
                   {item.right - 1, item.top, -1, 1},
                   {item.left, item.bottom - 1, 1, -1},
                   {item.right - 1, item.bottom - 1, -1, -1}};
    for (const auto& corner : corners)
        for (const Case& c : cases)
        {
            const int x = corner.x + c.dx * corner.sx, y = corner.y + c.dy * corner.sy;
            const COLORREF want = RGB(c.level, c.level, c.level);
            EXPECT_TRUE(Near(want, canvas.At(x, y))) << x << "," << y << " " << std::hex << canvas.At(x, y);
        }
    EXPECT_EQ(fill, canvas.At(item.CenterPoint().x, item.CenterPoint().y));
    EXPECT_EQ(fill, canvas.At(item.left + 1, item.top + 2)); // the fill reaches one in from the edge
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(item.left - 1, item.top + 5));

    // The highlighted item's text takes the highlight's text colour; a checked item keeps the
    // office face, which has no blended corners.
    t.theme->m_clrMenuHighlightText.SetOverride(RGB(9, 8, 7));
    EXPECT_EQ(RGB(9, 8, 7),
              t.theme->GetRectangleTextColor(TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup));
    Canvas checked(28, 20, RGB(0, 0, 0));
    t.theme->DrawRectangle(&checked.cdc, item, TRUE, FALSE, TRUE, TRUE, FALSE, wvpBarTypePopup, wvpBarPopup);
    EXPECT_FALSE(Near(RGB(60, 60, 60), checked.At(item.left + 1, item.top)));
}

// The menu highlight by scheme: system highlight colours without one, a set per scheme otherwise;
// only Aero turns the gradient button faces on.
TEST(VisualStudio2008ThemeTest, SchemesSwitchTheMenuHighlight)
{
    const COLORREF system = kMarker; // the system highlight colour, read at run time
    struct Case
    {
        const Style& style;
        COLORREF border, from, to;
        BOOL gradientFaces;
    } cases[] = {
        {kNoStyle, system, system, system, FALSE},
        {kBlue, RGB(152, 181, 226), RGB(239, 243, 250), RGB(193, 210, 238), FALSE},
        {kRoyale, RGB(152, 181, 226), RGB(239, 243, 250), RGB(193, 210, 238), FALSE},
        {kOlive, RGB(147, 160, 112), RGB(239, 242, 227), RGB(194, 207, 158), FALSE},
        {kSilver, RGB(255, 192, 111), RGB(255, 246, 204), RGB(255, 194, 115), FALSE},
        {kAero, RGB(150, 217, 249), RGB(241, 248, 251), RGB(186, 228, 246), TRUE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style.name);
        Theme<CWVPVisualStudio2008Theme> t(wvpThemeVisualStudio2008, c.style);
        ASSERT_NE(nullptr, t.theme);
        const COLORREF highlight = WVPColorManager()->GetColor(13);
        auto pick = [&](COLORREF want) { return want == system ? highlight : want; };
        EXPECT_EQ(c.gradientFaces, t.theme->m_bSchemeColors);
        Canvas canvas(30, 40);
        t.theme->DrawRectangle(&canvas.cdc, CRect(0, 0, 30, 40), TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup,
                               wvpBarPopup);
        EXPECT_EQ(pick(c.border), canvas.At(15, 0));
        EXPECT_EQ(pick(c.border), canvas.At(0, 20));
        EXPECT_TRUE(Near(pick(c.from), canvas.At(15, 1))) << std::hex << canvas.At(15, 1);
        EXPECT_TRUE(Near(pick(c.to), canvas.At(15, 38))) << std::hex << canvas.At(15, 38);
        const COLORREF text = c.style.file ? RGB(0, 0, 0) : WVPColorManager()->GetColor(14);
        EXPECT_EQ(text, t.theme->GetRectangleTextColor(TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup));
    }
}

// A hot menu-bar item: a window-coloured outline free at its ends, a frame in the hot border colour
// with softened corners, and the hot fill; popped up, the popped-up gradient fills it. A popped-up
// control of another bar is that gradient framed in the hot border colour.
TEST(VisualStudio2008ThemeTest, MenuBarAndPoppedUpFaces)
{
    Theme<CWVPVisualStudio2008Theme> t(wvpThemeVisualStudio2008, kNoStyle);
    ASSERT_NE(nullptr, t.theme);
    const COLORREF window = RGB(250, 240, 230), hotFill = RGB(40, 50, 60), hotBorder = RGB(100, 0, 200),
                   popped = RGB(70, 170, 20);
    t.theme->m_colors[5].SetOverride(window);
    t.theme->m_colors[31].SetOverride(hotFill);
    t.theme->m_colors[32].SetOverride(hotBorder);
    t.theme->m_grcPopuped.clrLight.SetOverride(popped);
    t.theme->m_grcPopuped.clrDark.SetOverride(popped);
    struct Case
    {
        const char* name;
        int barType;
        BOOL popuped;
        COLORREF corner, outline, frameCorner, frame, centre;
    } cases[] = {
        {"hot menu item", wvpBarTypeMenuBar, FALSE, kMarker, window, CWVPColorManager::MixColors(hotBorder, window, 50),
         hotBorder, hotFill},
        {"popped-up menu item", wvpBarTypeMenuBar, TRUE, kMarker, window,
         CWVPColorManager::MixColors(hotBorder, window, 50), hotBorder, popped},
        {"popped-up tool-bar button", wvpBarTypeNormal, TRUE, hotBorder, hotBorder, popped, popped, popped},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Canvas canvas(24, 22);
        t.theme->DrawRectangle(&canvas.cdc, CRect(0, 0, 24, 22), TRUE, FALSE, TRUE, FALSE, c.popuped, c.barType,
                               wvpBarTop);
        EXPECT_EQ(c.corner, canvas.At(0, 0));
        EXPECT_EQ(c.corner, canvas.At(23, 21));
        EXPECT_EQ(c.outline, canvas.At(1, 0));
        EXPECT_EQ(c.outline, canvas.At(23, 20));
        EXPECT_EQ(c.frameCorner, canvas.At(1, 1));
        EXPECT_EQ(c.frameCorner, canvas.At(22, 20));
        EXPECT_EQ(c.frame, canvas.At(2, 1));
        EXPECT_EQ(c.centre, canvas.At(12, 11));
    }
}

// The icon column: its gradient (the rarely-used one for expanded items), then a separator-coloured
// line and a highlight line just right of it.
TEST(VisualStudio2008ThemeTest, IconColumnHasATwoLineEdge)
{
    Theme<CWVPVisualStudio2008Theme> t(wvpThemeVisualStudio2008, kNoStyle);
    ASSERT_NE(nullptr, t.theme);
    const COLORREF column = RGB(200, 10, 10), rarely = RGB(10, 200, 10), separator = RGB(1, 100, 200),
                   light = RGB(250, 250, 0);
    for (CWVPPaintManagerColor* c : {&t.theme->m_grcColumn.clrLight, &t.theme->m_grcColumn.clrDark})
        c->SetOverride(column);
    for (CWVPPaintManagerColor* c : {&t.theme->m_grcRarelyUsedColumn.clrLight, &t.theme->m_grcRarelyUsedColumn.clrDark})
        c->SetOverride(rarely);
    t.theme->m_colors[39].SetOverride(separator);
    t.theme->m_colors[20].SetOverride(light);
    for (BOOL expanded : {FALSE, TRUE})
    {
        SCOPED_TRACE(expanded);
        Canvas canvas(20, 20);
        t.theme->DrawPopupBarGripper(&canvas.cdc, 2, 1, 10, 16, expanded);
        EXPECT_EQ(expanded ? rarely : column, canvas.At(6, 8));
        EXPECT_EQ(separator, canvas.At(12, 1));
        EXPECT_EQ(separator, canvas.At(12, 16));
        EXPECT_EQ(light, canvas.At(13, 8));
        EXPECT_EQ(kMarker, canvas.At(14, 8));
        EXPECT_EQ(kMarker, canvas.At(12, 17));
    }
}

// Popup bars: wider borders, a two-line separator (a dark line above a light one, or side by side
// before a new column) and exclusion rectangles one pixel wider each side; other bars keep the
// office 2003 borders and their exclusion rectangles.
TEST(VisualStudio2008ThemeTest, PopupSeparatorsBordersAndExclusion)
{
    Theme<CWVPVisualStudio2008Theme> t(wvpThemeVisualStudio2008, kNoStyle);
    ASSERT_NE(nullptr, t.theme);
    const COLORREF dark = RGB(1, 100, 200), light = RGB(250, 250, 0);
    t.theme->m_colors[39].SetOverride(dark);
    t.theme->m_colors[20].SetOverride(light);
    CWVPCommandBar* bar = static_cast<CWVPCommandBar*>(CWVPCommandBar::CreateObject());
    CWVPControl* control = new CWVPControl;
    control->SetParent(bar);
    control->SetRect(CRect(40, 20, 100, 30));
    control->SetRowRect(CRect(40, 20, 100, 60));

    bar->SetPosition(wvpBarTop);
    EXPECT_EQ(CRect(4, 2, 2, 2), t.theme->GetCommandBarBorders(bar));
    CRect exclude(10, 10, 20, 20);
    t.theme->AdjustExcludeRect(exclude, control, FALSE);
    EXPECT_EQ(CRect(10, 10, 20, 20), exclude);

    bar->m_barType = wvpBarTypePopup;
    bar->SetPosition(wvpBarPopup);
    EXPECT_EQ(CRect(4, 3, 4, 3), t.theme->GetCommandBarBorders(bar));
    t.theme->AdjustExcludeRect(exclude, control, FALSE);
    EXPECT_EQ(CRect(9, 10, 21, 20), exclude);

    const int left = t.theme->GetPopupBarGripperWidth(bar) + t.theme->m_nPopupTextGap + 40 - 1;
    EXPECT_EQ(10, t.theme->m_nPopupTextGap);
    Canvas canvas(140, 70);
    EXPECT_EQ(CSize(0, 0), t.theme->DrawCommandBarSeparator(&canvas.cdc, bar, control, TRUE));
    EXPECT_EQ(dark, canvas.At(left, 18));
    EXPECT_EQ(light, canvas.At(left, 19));
    EXPECT_EQ(dark, canvas.At(100, 18));
    EXPECT_EQ(kMarker, canvas.At(left - 1, 18));
    EXPECT_EQ(kMarker, canvas.At(101, 18));

    control->SetWrap(TRUE);
    Canvas column(140, 70);
    t.theme->DrawCommandBarSeparator(&column.cdc, bar, control, TRUE);
    EXPECT_EQ(dark, column.At(38, 19));
    EXPECT_EQ(light, column.At(39, 19));
    EXPECT_EQ(dark, column.At(38, 60));
    EXPECT_EQ(kMarker, column.At(38, 61));
    EXPECT_EQ(kMarker, column.At(38, 18));
    control->InternalRelease();
    bar->InternalRelease();
}
