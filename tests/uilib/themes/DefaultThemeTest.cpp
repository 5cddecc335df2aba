// The classic theme's faces, marks and icons read back pixel by pixel.
#include "DibCanvas.h"
#include "RwTest.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/themes/DefaultTheme.h"

#include <string>

namespace
{
// The canvases start filled with this colour, so a pixel that still has it was not painted.
const COLORREF kDefaultMarker = RGB(1, 2, 3);

struct DefaultThemeHolder
{
    CWVPDefaultTheme* theme = new CWVPDefaultTheme;
    DefaultThemeHolder()
    {
        // Comes before any colour is read, since Color and the drawing depend on the theme's
        // metrics.
        theme->RefreshMetrics();
    }
    ~DefaultThemeHolder()
    {
        theme->InternalRelease();
    }
    COLORREF Color(int index) const
    {
        // Drops the top byte, so that just red, green and blue are compared.
        return theme->GetColor(index) & 0xFFFFFF;
    }
};

// A canvas with a CDC over it.
struct DefaultCanvas : DibCanvas
{
    CDC cdc;
    DefaultCanvas(int width, int height) : DibCanvas(width, height, kDefaultMarker)
    {
        cdc.Attach(dc());
    }
    ~DefaultCanvas()
    {
        // The DC came from DibCanvas. Left attached, it would be deleted by the CDC's destructor
        // as well.
        cdc.Detach();
    }
};

// A COLORREF keeps red in its low byte, a 32-bit DIB pixel keeps blue there. RGB(1, 2, 3) is
// 0x030201 and becomes 0x010203.
DWORD Raw(COLORREF c)
{
    return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
}
} // namespace

// Faces of tool-bar buttons in their states: what the frame's corners and the inside show.
TEST(DefaultThemeTest, ButtonFacesInEveryState)
{
    DefaultThemeHolder t;
    const DWORD face = Raw(t.Color(15)), shadow = Raw(t.Color(16)), light = Raw(t.Color(20));
    const DWORD highlight = Raw(t.Color(13)), marker = Raw(kDefaultMarker);
    struct Case
    {
        const char* name;
        int selected, pressed, enabled, checked, popuped, barType;
        // The two inside pixels are neighbours in one row, so a checkerboard shows as light then
        // face, and a plain fill as twice the same colour.
        DWORD topLeft, bottomRight, inside, insideNext;
    } cases[] = {
        {"normal: nothing", 0, 0, 1, 0, 0, 1, marker, marker, marker, marker},
        {"hot: raised", 1, 0, 1, 0, 0, 1, light, shadow, marker, marker},
        {"pressed: sunken", 1, 1, 1, 0, 0, 1, shadow, light, marker, marker},
        {"kept down while running: sunken", 0, 2, 1, 0, 0, 1, shadow, light, marker, marker},
        {"popped up: sunken", 0, 0, 1, 0, 1, 1, shadow, light, marker, marker},
        {"checked: checkerboard and sunken", 0, 0, 1, 1, 0, 1, shadow, light, light, face},
        {"checked and hot: sunken only", 1, 0, 1, 1, 0, 1, shadow, light, marker, marker},
        {"disabled and hot by mouse: nothing", 1, 0, 0, 0, 0, 1, marker, marker, marker, marker},
        {"disabled and selected by keyboard: sunken", 2, 0, 0, 0, 0, 1, shadow, light, marker, marker},
        {"disabled and checked: sunken", 0, 0, 0, 1, 0, 1, shadow, light, marker, marker},
        {"popup item selected: highlight", 1, 0, 1, 0, 0, 2, highlight, highlight, highlight, highlight},
        {"popup item not selected: nothing", 0, 0, 1, 0, 0, 2, marker, marker, marker, marker},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DefaultCanvas canvas(24, 24);
        // The right and bottom edges are exclusive, so the face's last pixel is (21, 21). The
        // two-pixel margin shows whether anything is drawn outside. GDI may batch its calls, hence
        // the flush before the pixels are read.
        t.theme->DrawRectangle(&canvas.cdc, CRect(2, 2, 22, 22), c.selected, c.pressed, c.enabled, c.checked, c.popuped,
                               c.barType, wvpBarTop);
        ::GdiFlush();
        EXPECT_EQ(c.topLeft, canvas.Rgb(2, 2));
        EXPECT_EQ(c.bottomRight, canvas.Rgb(21, 21));
        EXPECT_EQ(c.inside, canvas.Rgb(4, 4));
        EXPECT_EQ(c.insideNext, canvas.Rgb(5, 4));
        EXPECT_EQ(marker, canvas.Rgb(0, 0));
    }
}

TEST(DefaultThemeTest, HalftoneIsAOnePixelCheckerboard)
{
    DefaultThemeHolder t;
    DefaultCanvas canvas(8, 8);
    t.theme->FillHalftoneRect(&canvas.cdc, CRect(0, 0, 8, 8));
    ::GdiFlush();
    const DWORD face = Raw(t.Color(15)), light = Raw(t.Color(20));
    // Even sums are light: (0, 0) is light and (1, 0) is face. The checked button above relies on
    // the same phase at (4, 4) and (5, 4).
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ((x + y) % 2 == 0 ? light : face, canvas.Rgb(x, y)) << x << "," << y;
}

// A disabled icon without alpha is embossed: its silhouette in the light colour one pixel down
// and right, then in the shadow colour where it stands.
TEST(DefaultThemeTest, DisabledIconsAreEmbossed)
{
    DefaultThemeHolder t;
    CWVPImageManager* images = new CWVPImageManager;
    DWORD* bits = nullptr;
    HBITMAP bitmap = CWVPImageManager::CreateDIBSection32(nullptr, 16, 16, reinterpret_cast<void**>(&bits));
    const COLORREF mask = images->GetMaskColor();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            bits[y * 16 + x] = (x >= 6 && x < 10 && y >= 6 && y < 10) ? 0 : Raw(mask);
    const UINT id = 7;
    ASSERT_TRUE(images->SetIconsFromBitmap(bitmap, &id, 1, 16, 16, 0, FALSE));
    CWVPImageManagerIcon* icon = images->GetImage(id, 16);
    ASSERT_NE(nullptr, icon);

    DefaultCanvas canvas(20, 20);
    t.theme->DrawImage(&canvas.cdc, CPoint(0, 0), CSize(16, 16), icon, FALSE, FALSE, FALSE, FALSE, FALSE);
    ::GdiFlush();
    const DWORD shadow = Raw(t.Color(16)), light = Raw(t.Color(20)), marker = Raw(kDefaultMarker);
    // The shadow copy covers 6 to 9 and the light copy 7 to 10. They overlap at (9, 9), where
    // shadow wins because it is drawn last; (10, 10) and (10, 7) belong to the light copy alone,
    // and (5, 5) and (11, 11) to neither.
    EXPECT_EQ(shadow, canvas.Rgb(6, 6));
    EXPECT_EQ(shadow, canvas.Rgb(9, 9));
    EXPECT_EQ(light, canvas.Rgb(10, 10));
    EXPECT_EQ(light, canvas.Rgb(10, 7));
    EXPECT_EQ(marker, canvas.Rgb(5, 5));
    EXPECT_EQ(marker, canvas.Rgb(11, 11));

    // Enabled, the icon's own pixels.
    DefaultCanvas normal(20, 20);
    t.theme->DrawImage(&normal.cdc, CPoint(0, 0), CSize(16, 16), icon, FALSE, FALSE, TRUE, FALSE, FALSE);
    ::GdiFlush();
    EXPECT_EQ(0u, normal.Rgb(6, 6));
    // This pixel was light in the embossed icon; enabled, there is no shifted copy to reach it.
    EXPECT_EQ(marker, normal.Rgb(10, 10));
    ::DeleteObject(bitmap);
    // The manager is reference counted, so it is released, not deleted.
    images->InternalRelease();
}

TEST(DefaultThemeTest, TextColoursFollowTheState)
{
    DefaultThemeHolder t;
    EXPECT_EQ(t.Color(17), t.theme->GetRectangleTextColor(0, 0, FALSE, 0, 0, wvpBarTypeNormal, wvpBarTop) & 0xFFFFFF);
    EXPECT_EQ(t.Color(18), t.theme->GetRectangleTextColor(1, 0, TRUE, 0, 0, wvpBarTypeNormal, wvpBarTop) & 0xFFFFFF);
    // A selected popup item has the highlight face and needs the text colour that goes with it,
    // unlike a selected tool-bar button. Once it is checked too, the next line expects the
    // button's colour again.
    EXPECT_EQ(t.Color(14), t.theme->GetRectangleTextColor(1, 0, TRUE, 0, 0, wvpBarTypePopup, wvpBarPopup) & 0xFFFFFF);
    EXPECT_EQ(t.Color(18), t.theme->GetRectangleTextColor(1, 0, TRUE, 1, 0, wvpBarTypePopup, wvpBarPopup) & 0xFFFFFF);
}

TEST(DefaultThemeTest, SeparatorsAndBorders)
{
    DefaultThemeHolder t;
    CWVPCommandBar* bar = static_cast<CWVPCommandBar*>(CWVPCommandBar::CreateObject());
    // With a null DC nothing can be drawn; the call serves to measure the separator.
    EXPECT_EQ(CSize(6, 6), t.theme->DrawCommandBarSeparator(nullptr, bar, nullptr, FALSE));
    EXPECT_EQ(CRect(2, 2, 2, 2), t.theme->GetCommandBarBorders(bar));
    // Changing the type on the same bar is enough: separator and borders are worked out from it at
    // each call, going from 6 to 8 and from 2 to 3.
    bar->m_barType = wvpBarTypePopup;
    EXPECT_EQ(CSize(8, 8), t.theme->DrawCommandBarSeparator(nullptr, bar, nullptr, FALSE));
    EXPECT_EQ(CRect(3, 3, 3, 3), t.theme->GetCommandBarBorders(bar));
    bar->InternalRelease();
}
