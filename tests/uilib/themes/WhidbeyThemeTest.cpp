// The Whidbey and 2008 development-tool looks: theme numbers, the colours each detected scheme
// gives, the rounded popup highlight with its blended corners, the menu-bar highlight and the icon
// column edge, read back pixel by pixel.
#include "DibCanvas.h"
#include "RwTest.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/WinThemeWrapper.h"
#include "uilib/themes/VisualStudio2008Theme.h"
#include "uilib/themes/WhidbeyTheme.h"

namespace
{
const COLORREF kMarker = RGB(1, 2, 3);

// The visual style the colour manager is made to see, by its file and colour names.
LPCWSTR g_styleFile = L"";
LPCWSTR g_styleColor = L"";

BOOL WINAPI ActiveStyle()
{
    return TRUE;
}

HRESULT WINAPI StyleName(LPWSTR file, int fileChars, LPWSTR color, int colorChars, LPWSTR size, int sizeChars)
{
    ::lstrcpynW(file, g_styleFile, fileChars);
    ::lstrcpynW(color, g_styleColor, colorChars);
    if (size && sizeChars > 0)
        size[0] = 0;
    return S_OK;
}

// While it lives the colour manager detects the scheme of the named visual style (none without a
// file); afterwards the real system state comes back.
struct DetectedStyle
{
    DetectedStyle(LPCWSTR file, LPCWSTR color)
    {
        if (!file)
            return;
        g_styleFile = file;
        g_styleColor = color;
        CWVPWinThemeWrapper::OverrideEntryPoint(TRUE, "IsThemeActive", (FARPROC)&ActiveStyle);
        CWVPWinThemeWrapper::OverrideEntryPoint(TRUE, "GetCurrentThemeName", (FARPROC)&StyleName);
    }
    ~DetectedStyle()
    {
        CWVPWinThemeWrapper::ResetSharedTables();
        WVPColorManager()->RefreshColors();
    }
};

struct Style
{
    const char* name;
    LPCWSTR file, color;
    int scheme;
};
const Style kNoStyle = {"classic", nullptr, nullptr, wvpSystemColorNone};
const Style kBlue = {"blue", L"C:\\windows\\resources\\themes\\luna\\luna.msstyles", L"NormalColor",
                     wvpSystemColorBlue};
const Style kOlive = {"olive", L"C:\\windows\\resources\\themes\\luna\\luna.msstyles", L"HomeStead",
                      wvpSystemColorOlive};
const Style kSilver = {"silver", L"C:\\windows\\resources\\themes\\luna\\luna.msstyles", L"Metallic",
                       wvpSystemColorSilver};
const Style kRoyale = {"royale", L"C:\\windows\\resources\\themes\\royale\\royale.msstyles", L"NormalColor",
                       wvpSystemColorRoyale};
const Style kAero = {"aero", L"C:\\windows\\resources\\themes\\aero\\aero.msstyles", L"NormalColor",
                     wvpSystemColorAero};

// A theme made by the factory under its number, refreshed while the style is detected.
template <class T> struct Theme
{
    DetectedStyle style;
    T* theme;
    Theme(int number, const Style& s) : style(s.file, s.color)
    {
        theme = dynamic_cast<T*>(CWVPPaintManager::CreateTheme(number));
        EXPECT_NE(nullptr, theme);
        if (theme)
            theme->RefreshMetrics();
        EXPECT_EQ(s.scheme, WVPColorManager()->GetEffectiveColorScheme());
    }
    ~Theme()
    {
        if (theme)
            theme->InternalRelease();
    }
};

struct Canvas : DibCanvas
{
    CDC cdc;
    Canvas(int width, int height, COLORREF fill = kMarker) : DibCanvas(width, height, fill)
    {
        cdc.Attach(dc());
    }
    ~Canvas()
    {
        cdc.Detach();
    }
};

bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 3 && abs(GetGValue(a) - GetGValue(b)) <= 3 &&
           abs(GetBValue(a) - GetBValue(b)) <= 3;
}

// The first and last rows of a gradient drawn top to bottom.
void ExpectGradientRows(CWVPOffice2003Theme* theme, const CWVPPaintManagerColorGradient& g, COLORREF from, COLORREF to)
{
    Canvas canvas(8, 40);
    theme->FillGradientAndBorder(&canvas.cdc, CRect(0, 0, 8, 40), -1, FALSE, g);
    EXPECT_TRUE(Near(from, canvas.At(4, 0))) << std::hex << canvas.At(4, 0);
    EXPECT_TRUE(Near(to, canvas.At(4, 39))) << std::hex << canvas.At(4, 39);
}
} // namespace

// Each scheme gives its own bar colours, never the office 2003 sets, and buttons keep the flat
// faces: a hot button is one fill colour framed in one border colour. Without a scheme every colour
// derives from the system colours.
TEST(WhidbeyThemeTest, SchemesGiveTheirOwnColoursWithFlatFaces)
{
    const COLORREF derived = kMarker; // this cell keeps the colour the system colours give
    struct Case
    {
        const Style& style;
        COLORREF rowFrom, rowTo, bandFrom, expandTo, hotFill, hotBorder;
    } cases[] = {
        {kNoStyle, derived, derived, derived, derived, derived, derived},
        {kBlue, RGB(250, 249, 245), RGB(192, 192, 168), RGB(229, 229, 215), RGB(152, 152, 126), derived, derived},
        {kOlive, RGB(250, 249, 245), RGB(192, 192, 168), RGB(229, 229, 215), RGB(176, 172, 158), RGB(182, 198, 141),
         derived},
        {kSilver, RGB(243, 244, 250), RGB(153, 151, 181), RGB(215, 215, 229), RGB(118, 116, 146), RGB(255, 238, 194),
         RGB(75, 75, 111)},
        // The royale scheme has no colours of its own here.
        {kRoyale, derived, derived, derived, derived, derived, derived},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style.name);
        Theme<CWVPWhidbeyTheme> t(wvpThemeWhidbey, c.style);
        ASSERT_NE(nullptr, t.theme);
        EXPECT_EQ(int(wvpThemeWhidbey), t.theme->GetThemeType());
        EXPECT_FALSE(t.theme->m_bSchemeColors);
        CWVPColorManager* colors = WVPColorManager();
        const COLORREF face = colors->GetColor(15), window = colors->GetColor(5), shadow = colors->GetColor(16);
        auto pick = [](COLORREF want, COLORREF otherwise) { return want == derived ? otherwise : want; };

        ExpectGradientRows(t.theme, t.theme->m_grcRow, pick(c.rowFrom, CWVPColorManager::MixColors(face, window, 205)),
                           pick(c.rowTo, face));
        ExpectGradientRows(t.theme, t.theme->m_grcColumn,
                           pick(c.rowFrom, CWVPColorManager::MixColors(face, window, 205)), pick(c.rowTo, face));
        EXPECT_EQ(pick(c.bandFrom, face), t.theme->m_grcBand.clrLight.GetColor());
        EXPECT_EQ(pick(c.expandTo, shadow), t.theme->m_grcExpandButton.clrDark.GetColor());

        Canvas canvas(20, 20);
        t.theme->DrawRectangle(&canvas.cdc, CRect(0, 0, 20, 20), TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypeNormal,
                               wvpBarTop);
        EXPECT_EQ(pick(c.hotFill, colors->GetColor(31)), canvas.At(10, 10));
        EXPECT_EQ(pick(c.hotBorder, colors->GetColor(32)), canvas.At(0, 0));
        EXPECT_EQ(pick(c.hotBorder, colors->GetColor(32)), canvas.At(19, 19));
    }
}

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
