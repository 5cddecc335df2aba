// The flat and gradient office looks: theme numbers, button faces, colour sets, the expand-button
// image and the dock-bar band, read back pixel by pixel with every colour overridden.
#include "DibCanvas.h"
#include "RwTest.h"
#include "SchemeThemeFixtures.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/themes/Office2003Theme.h"
#include "uilib/themes/OfficeTheme.h"

namespace
{
// A colour no theme computes: one per index.
COLORREF Tag(int index)
{
    return RGB(index, 200 - index, 77);
}

template <class T> struct TaggedTheme
{
    T* theme = new T;
    explicit TaggedTheme(int scheme = wvpSystemColorNone, BOOL tagged = TRUE)
    {
        theme->m_nColorScheme = scheme;
        if (tagged)
            for (int i = 30; i <= 61; ++i)
                theme->m_colors[i].SetOverride(Tag(i));
        theme->RefreshMetrics();
    }
    ~TaggedTheme()
    {
        theme->InternalRelease();
    }
};

struct OfficeCanvas : DibCanvas
{
    CDC cdc;
    OfficeCanvas(int width, int height) : DibCanvas(width, height, kMarker)
    {
        cdc.Attach(dc());
    }
    ~OfficeCanvas()
    {
        cdc.Detach();
    }
    COLORREF Px(int x, int y)
    {
        ::GdiFlush();
        return At(x, y);
    }
};

} // namespace

TEST(OfficeThemeTest, FactoryMakesThemesThatReportTheirNumbers)
{
    for (int number : {wvpThemeOffice, wvpThemeOffice2003})
    {
        CWVPPaintManager* pm = CWVPPaintManager::CreateTheme(number);
        EXPECT_EQ(number, pm->GetThemeType());
        pm->InternalRelease();
    }
}

// Flat faces: fill in the centre, border on the edge; -1 leaves the canvas as it was.
TEST(OfficeThemeTest, FlatFacesInEveryState)
{
    TaggedTheme<CWVPOfficeTheme> t;
    struct Case
    {
        const char* name;
        int selected, pressed, enabled, checked, popuped, position;
        int fill, border; // -1: nothing drawn there
    } cases[] = {
        {"idle", 0, 0, 1, 0, 0, wvpBarTop, -1, -1},
        {"hot", 1, 0, 1, 0, 0, wvpBarTop, 31, 32},
        {"pressed without hover", 0, 1, 1, 0, 0, wvpBarTop, 31, 32},
        {"hot and pressed", 1, 1, 1, 0, 0, wvpBarTop, 33, 50},
        {"kept down", 0, 2, 1, 0, 0, wvpBarTop, 33, 50},
        {"checked", 0, 0, 1, 1, 0, wvpBarTop, 36, 37},
        {"indeterminate", 0, 0, 1, 2, 0, wvpBarTop, 51, 37},
        {"checked and hot", 1, 0, 1, 1, 0, wvpBarTop, 33, 50},
        {"popped up wins", 1, 1, 1, 1, 1, wvpBarTop, 30, 43},
        {"disabled, keyboard, popup", 2, 0, 0, 0, 0, wvpBarPopup, 41, 32},
        {"disabled, keyboard, checked", 3, 0, 0, 1, 0, wvpBarTop, 33, 32},
        {"disabled, keyboard", 2, 0, 0, 0, 0, wvpBarTop, 31, 32},
        {"disabled, mouse", 1, 0, 0, 0, 0, wvpBarTop, -1, -1},
        {"disabled, checked, popup: border only", 0, 0, 0, 1, 0, wvpBarPopup, -1, 58},
        {"disabled, checked", 0, 0, 0, 1, 0, wvpBarTop, 36, 58},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OfficeCanvas canvas(20, 20);
        t.theme->DrawRectangle(&canvas.cdc, CRect(2, 2, 18, 18), c.selected, c.pressed, c.enabled, c.checked, c.popuped,
                               wvpBarTypeNormal, c.position);
        EXPECT_EQ(c.fill < 0 ? kMarker : Tag(c.fill), canvas.Px(10, 10));
        EXPECT_EQ(c.border < 0 ? kMarker : Tag(c.border), canvas.Px(2, 2));
        EXPECT_EQ(c.border < 0 ? kMarker : Tag(c.border), canvas.Px(17, 17));
        EXPECT_EQ(kMarker, canvas.Px(1, 1));
    }
}

TEST(OfficeThemeTest, TextColoursFollowTheState)
{
    TaggedTheme<CWVPOfficeTheme> t;
    struct Case
    {
        int selected, pressed, enabled, checked, popuped, barType, position, color;
    } cases[] = {
        {0, 0, 0, 0, 0, wvpBarTypePopup, wvpBarPopup, 35}, {1, 0, 1, 0, 0, wvpBarTypePopup, wvpBarPopup, 45},
        {0, 0, 1, 0, 0, wvpBarTypePopup, wvpBarPopup, 44}, {0, 0, 0, 0, 0, wvpBarTypeNormal, wvpBarTop, 60},
        {1, 0, 1, 0, 1, wvpBarTypeNormal, wvpBarTop, 46},  {0, 2, 1, 0, 0, wvpBarTypeNormal, wvpBarTop, 47},
        {1, 1, 1, 0, 0, wvpBarTypeNormal, wvpBarTop, 47},  {1, 0, 1, 0, 0, wvpBarTypeNormal, wvpBarTop, 45},
        {0, 0, 1, 1, 0, wvpBarTypeNormal, wvpBarTop, 45},  {0, 0, 1, 0, 0, wvpBarTypeNormal, wvpBarTop, 46},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tag(c.color), t.theme->GetRectangleTextColor(c.selected, c.pressed, c.enabled, c.checked, c.popuped,
                                                               c.barType, c.position))
            << c.selected << c.pressed << c.enabled << c.checked << c.popuped << c.barType;
}

// The blue, olive and silver sets replace the derived colours when the paint manager selects them;
// hot faces are the orange gradient from its first to its last row, bordered in the set's colour.
TEST(OfficeThemeTest, SchemeSelectionsSwitchTheColourSets)
{
    struct Case
    {
        int scheme;
        COLORREF barFace, border, bandFrom, bandTo;
    } cases[] = {
        {wvpSystemColorBlue, RGB(196, 219, 249), RGB(0, 0, 128), RGB(158, 190, 245), RGB(196, 218, 250)},
        {wvpSystemColorOlive, RGB(209, 222, 173), RGB(63, 93, 56), RGB(217, 217, 167), RGB(242, 241, 228)},
        {wvpSystemColorSilver, RGB(219, 218, 228), RGB(75, 75, 111), RGB(215, 215, 229), RGB(243, 243, 247)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scheme);
        TaggedTheme<CWVPOffice2003Theme> t(c.scheme, FALSE);
        EXPECT_TRUE(t.theme->m_bSchemeColors);
        EXPECT_EQ(c.barFace, t.theme->GetColor(30));
        EXPECT_EQ(c.bandFrom, t.theme->m_grcBand.clrLight.GetColor());
        EXPECT_EQ(c.bandTo, t.theme->m_grcBand.clrDark.GetColor());
        OfficeCanvas canvas(20, 40);
        t.theme->DrawRectangle(&canvas.cdc, CRect(0, 0, 20, 40), TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypeNormal,
                               wvpBarTop);
        EXPECT_EQ(c.border, canvas.Px(0, 0));
        EXPECT_EQ(c.border, canvas.Px(19, 39));
        EXPECT_TRUE(Near(RGB(255, 242, 200), canvas.Px(10, 1))) << std::hex << canvas.Px(10, 1);
        EXPECT_TRUE(Near(RGB(255, 212, 151), canvas.Px(10, 38))) << std::hex << canvas.Px(10, 38);
        // On a vertical bar the same face runs left to right.
        OfficeCanvas wide(40, 20);
        t.theme->DrawRectangle(&wide.cdc, CRect(0, 0, 40, 20), TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypeNormal,
                               wvpBarLeft);
        EXPECT_TRUE(Near(RGB(255, 242, 200), wide.Px(1, 10)));
        EXPECT_TRUE(Near(RGB(255, 212, 151), wide.Px(38, 10)));
    }
}

// Without a scheme every gradient derives from the system colours read at run time: overriding face
// and window moves them; a low-colour display makes the row gradient solid face; and button faces
// are the flat ones.
TEST(OfficeThemeTest, ClassicColoursDeriveFromTheSystemColours)
{
    const COLORREF face = RGB(100, 110, 120), window = RGB(240, 230, 220);
    for (int bits : {0, 8})
    {
        SCOPED_TRACE(bits);
        CWVPColorManager::OverrideDisplayBitsPerPixel(bits);
        CWVPOffice2003Theme* theme = new CWVPOffice2003Theme;
        theme->m_nColorScheme = wvpSystemColorNone;
        theme->m_colors[15].SetOverride(face);
        theme->m_colors[5].SetOverride(window);
        theme->m_colors[31].SetOverride(Tag(31));
        theme->m_colors[32].SetOverride(Tag(32));
        theme->RefreshMetrics();
        EXPECT_FALSE(theme->m_bSchemeColors);
        OfficeCanvas canvas(10, 40);
        theme->FillGradientAndBorder(&canvas.cdc, CRect(0, 0, 10, 40), -1, FALSE, theme->m_grcRow);
        const COLORREF first = bits ? face : CWVPColorManager::MixColors(face, window, 205);
        EXPECT_TRUE(Near(first, canvas.Px(5, 0))) << std::hex << canvas.Px(5, 0);
        EXPECT_TRUE(Near(face, canvas.Px(5, 39))) << std::hex << canvas.Px(5, 39);
        theme->DrawRectangle(&canvas.cdc, CRect(0, 0, 10, 40), TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypeNormal,
                             wvpBarTop);
        EXPECT_EQ(Tag(31), canvas.Px(5, 20));
        EXPECT_EQ(Tag(32), canvas.Px(0, 0));
        theme->InternalRelease();
    }
    CWVPColorManager::OverrideDisplayBitsPerPixel(0);
}

// The round expand-button image: shade 0 is the gradient's end colour, 255 lets the face through.
TEST(OfficeThemeTest, ExpandImageShadesFromTheGradient)
{
    TaggedTheme<CWVPOffice2003Theme> t(wvpSystemColorBlue, FALSE);
    const COLORREF from = RGB(227, 239, 254), to = RGB(129, 169, 226);
    OfficeCanvas canvas(16, 16);
    ASSERT_TRUE(t.theme->m_ilExpandButton.Draw(&canvas.cdc, 0, CPoint(0, 0), ILD_NORMAL));
    struct Case
    {
        int x, y, shade;
    } cases[] = {{0, 0, 255}, {15, 15, 255}, {13, 12, 0}, {4, 0, 234}, {7, 7, 180}, {14, 9, 36}, {0, 4, 252}};
    for (const Case& c : cases)
    {
        auto ch = [&](int end, int start) { return end - (end - start) * c.shade / 255; };
        const COLORREF want = c.shade == 255
                                  ? kMarker
                                  : RGB(ch(GetRValue(to), GetRValue(from)), ch(GetGValue(to), GetGValue(from)),
                                        ch(GetBValue(to), GetBValue(from)));
        EXPECT_TRUE(Near(want, canvas.Px(c.x, c.y))) << c.x << "," << c.y << " " << std::hex << canvas.Px(c.x, c.y);
    }
}

// Dock bars carry the band gradient left to right over at least half the screen; the right dock
// bar is one plain colour, the band's end.
TEST(OfficeThemeTest, DockBarsCarryTheBand)
{
    TaggedTheme<CWVPOffice2003Theme> t(wvpSystemColorOlive, FALSE);
    for (DWORD style : {DWORD(0), DWORD(0x4100)})
    {
        SCOPED_TRACE(style);
        HWND hwnd =
            ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | style, 0, 0, 40, 20, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, hwnd);
        OfficeCanvas canvas(40, 20);
        t.theme->FillDockBar(&canvas.cdc, CWnd::FromHandle(hwnd));
        const COLORREF to = RGB(242, 241, 228);
        EXPECT_TRUE(Near(style ? to : RGB(217, 217, 167), canvas.Px(0, 10))) << std::hex << canvas.Px(0, 10);
        // Forty pixels of a band at least half a screen wide barely leave its start colour.
        EXPECT_FALSE(style == 0 && Near(to, canvas.Px(39, 10)));
        EXPECT_TRUE(style == 0 || Near(to, canvas.Px(39, 10)));
        ::DestroyWindow(hwnd);
    }
}

// Edit fields on bars: window-coloured inside, a frame only while selected; a disabled field is
// face-coloured inside a frame of the disabled colour.
TEST(OfficeThemeTest, EditFieldsOnBars)
{
    TaggedTheme<CWVPOfficeTheme> t;
    t.theme->m_colors[5].SetOverride(Tag(5));
    t.theme->m_colors[15].SetOverride(Tag(15));
    struct Case
    {
        const char* name;
        int enabled, selected;
        int inside, edge; // edge read at (1, 0); -1: the canvas shows through
    } cases[] = {
        {"idle", 1, 0, 5, -1},
        {"selected", 1, 1, 5, 32},
        {"disabled", 0, 0, 15, 40},
        {"disabled, keyboard", 0, 2, 15, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWVPControlEdit* edit = new CWVPControlEdit;
        edit->SetRect(CRect(0, 0, 80, 22));
        edit->SetEnabled(c.enabled);
        edit->SetSelectedState(c.selected);
        OfficeCanvas canvas(80, 22);
        t.theme->DrawEditControl(&canvas.cdc, edit, TRUE);
        EXPECT_EQ(Tag(c.inside), canvas.Px(40, 11));
        EXPECT_EQ(c.edge < 0 ? kMarker : Tag(c.edge), canvas.Px(1, 0));
        edit->InternalRelease();
    }
}
