// What the Office 2007 theme draws, read back from DIB sections: the frame's border columns and
// bottom rows for active, inactive and status-bar frames, the status bar's face, pane borders and
// size gripper, the menu bar's text colour, and, from the probe image set (whose flat colours name
// the part and state), the caption, caption buttons and glyph sizes, the progress bar, the slider,
// the gallery's scroll bar, background, popup buttons and labels, the message bar and the workspace.
#include "DibCanvas.h"
#include "RwTest.h"

#include "Office2007Probe.h"
#include "ThemedFrame.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/ControlGallery.h"
#include "uilib/commandbars/ControlGalleryPaintManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/GalleryItemCollection.h"
#include "uilib/commandbars/MessageBar.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ProgressBase.h"
#include "uilib/commandbars/ProgressPaintManager.h"
#include "uilib/commandbars/ScrollBase.h"
#include "uilib/commandbars/SliderPaintManager.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/themes/Office2007ControlPainters.h"

#include <cstdlib>

using rwtest::CommandBarHost;
using rwtest::Probe;
using rwtest::ProbeSet;
using rwtest::ThemedFrame;

namespace
{
const COLORREF kActive[4] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0)};
const COLORREF kInactive[4] = {RGB(0, 10, 0), RGB(0, 20, 0), RGB(0, 30, 0), RGB(0, 40, 0)};
const COLORREF kCanvas = RGB(1, 2, 3);

// A scroll bar or slider laid out by hand.
class FakeScroll : public CWVPScrollBase
{
  public:
    explicit FakeScroll(CWVPScrollBarPaintManager* painter) : m_pPainter(painter)
    {
    }
    // A bar of the size at (0, 0), its arrows ending and starting, its thumb, over the range 0..100.
    void Lay(BOOL vertical, int cx, int cy, int startArrowEnd, int endArrowStart, int thumbStart, int thumbEnd,
             int page)
    {
        m_info.vertical = vertical;
        m_info.barRect = CRect(0, 0, cx, cy);
        m_info.crossStart = 0;
        m_info.crossEnd = vertical ? cx : cy;
        m_info.trackStart = 0;
        m_info.trackEnd = vertical ? cy : cx;
        m_info.startArrowEnd = startArrowEnd;
        m_info.endArrowStart = endArrowStart;
        m_info.thumbStart = thumbStart;
        m_info.thumbEnd = thumbEnd;
        m_info.scrollMin = 0;
        m_info.scrollMax = 100;
        m_info.scrollPage = page;
    }
    BOOL IsScrollBarEnabled() const override
    {
        return TRUE;
    }
    CWnd* GetParentWindow() const override
    {
        return nullptr;
    }
    CRect GetScrollBarRect() override
    {
        return m_info.barRect;
    }
    void GetScrollInfo(SCROLLINFO*) override
    {
    }
    void DoScroll(int, int) override
    {
    }
    void RedrawScrollBar() override
    {
    }
    CWVPScrollBarPaintManager* GetScrollBarPaintManager() override
    {
        return m_pPainter;
    }

  private:
    CWVPScrollBarPaintManager* m_pPainter;
};

class FakeProgress : public CWVPProgressBase
{
  public:
    FakeProgress(CWVPProgressPaintManager* painter, CRect rc) : m_pPainter(painter), m_rc(rc)
    {
    }
    CRect GetProgressRect() override
    {
        return m_rc;
    }
    void RedrawProgress() override
    {
    }
    CWVPProgressPaintManager* GetProgressPaintManager() override
    {
        return m_pPainter;
    }

  private:
    CWVPProgressPaintManager* m_pPainter;
    CRect m_rc;
};

// Runs the drawing on a CDC over the canvas.
template <class Draw> void Paint(DibCanvas& canvas, Draw draw)
{
    CDC dc;
    dc.Attach(canvas.dc());
    draw(&dc);
    dc.Detach();
}

// The probe set's colour of an INI key.
COLORREF ProbeKey(const char* section, const char* key)
{
    const std::vector<o7parts::ColourKey> keys = o7parts::ColourKeys();
    for (size_t k = 0; k < keys.size(); ++k)
        if (std::string(keys[k].section) == section && std::string(keys[k].key) == key)
        {
            unsigned r, g, b;
            o7parts::ProbeKeyColour(int(k), r, g, b);
            return RGB(r, g, b);
        }
    ADD_FAILURE() << "no key " << key;
    return 0;
}

bool Near(COLORREF a, COLORREF b, int tolerance = 3)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// A gallery whose scrolling, hot scroll part and rectangle a test sets by hand.
class StateGallery : public CWVPControlGallery
{
  public:
    void Set(CRect rc, int itemsHeight, int scrollPos, int hotPart, BOOL pressed)
    {
        m_rcControl = rc;
        m_nItemsHeight = itemsHeight;
        m_nScrollPos = scrollPos;
        m_nHotScrollPart = hotPart;
        m_bScrollPartPressed = pressed;
    }
};

// A window-less bar drawn by its own Office 2007 theme, holding one StateGallery.
template <class Bar> struct GalleryBar
{
    Bar* bar = static_cast<Bar*>(Bar::CreateObject());
    CWVPOffice2007Theme* theme = new CWVPOffice2007Theme;
    StateGallery* gallery = new StateGallery;

    GalleryBar()
    {
        bar->SetPaintManager(theme);
        bar->GetControls()->Add(gallery);
    }
    ~GalleryBar()
    {
        bar->InternalRelease();
    }
    CWVPControlGalleryOffice2007Theme* Painter() const
    {
        return static_cast<CWVPControlGalleryOffice2007Theme*>(theme->m_pGalleryPaintManager);
    }
};

void SetBorderColours(CWVPOffice2007Theme& theme)
{
    for (int i = 0; i < 4; ++i)
    {
        theme.m_clrFrameBorderActive[i] = kActive[i];
        theme.m_clrFrameBorderInactive[i] = kInactive[i];
    }
}
} // namespace

TEST(Office2007ThemeDraw, FrameBorders)
{
    CWVPOffice2007Theme theme;
    theme.m_bFrameStatusBar = TRUE;
    SetBorderColours(theme);
    struct Case
    {
        const char* name;
        bool active;
        bool statusBar;
    } cases[] = {{"active", true, false}, {"inactive", false, false}, {"active with a status bar", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThemedFrame frame(&theme, WS_OVERLAPPEDWINDOW, 0, CRect(40, 40, 360, 260), c.statusBar);
        ::SendMessageW(frame.hwnd, WM_NCACTIVATE, c.active, 0);
        const CSize sz = frame.Size();
        const int w = sz.cx, h = sz.cy;
        DibCanvas canvas(w, h, kCanvas);
        CDC dc;
        dc.Attach(canvas.dc());
        theme.DrawFrame(&dc, &frame.hook);
        dc.Detach();

        const COLORREF* side = c.active ? kActive : kInactive;
        const int L = frame.hook.GetFrameBorder();
        ASSERT_GE(L, 4);
        int S = 0;
        EXPECT_EQ(c.statusBar, frame.hook.GetStatusBarHeight(&S) != FALSE);
        // A row beside the client area, and one beside the status bar.
        const int mid = frame.hook.GetCaptionHeight() + 10;
        const int beside = h - L - S / 2;
        for (int x = 0; x < L; ++x)
        {
            COLORREF expected = side[x < 3 ? x : 3];
            EXPECT_EQ(expected, canvas.At(x, mid)) << x;
            EXPECT_EQ(expected, canvas.At(w - 1 - x, mid)) << x;
            // Only the outer column goes down beside a status bar the frame owns.
            if (c.statusBar && x > 0)
                EXPECT_NE(expected, canvas.At(x, beside)) << x;
            else if (c.statusBar)
                EXPECT_EQ(expected, canvas.At(x, beside));
        }
        EXPECT_EQ(side[0], canvas.At(w / 2, h - 1));
        EXPECT_EQ(side[3], canvas.At(w / 2, h - 2));
    }
}

TEST(Office2007ThemeDraw, StatusBarFaceBordersAndGripper)
{
    CWVPOffice2007Theme theme;
    const COLORREF shadow = RGB(90, 0, 0), separator = RGB(0, 0, 90);
    theme.m_clrStatusBarShadow = shadow;
    theme.m_grcStatusBarTop.SetDefaultSolid(RGB(0, 100, 0));
    theme.m_grcStatusBarBottom.SetDefaultSolid(RGB(0, 0, 100));
    theme.m_colors[39].SetDefault(separator);

    // The face: a shadow line, the upper band down to 9 pixels, then the lower band.
    CWnd parent;
    parent.CreateEx(0, L"STATIC", L"", WS_POPUP, CRect(0, 0, 200, 40), nullptr, 0);
    CWVPStatusBar bar;
    ASSERT_TRUE(bar.Create(&parent));
    bar.MoveWindow(0, 0, 200, 22);
    {
        DibCanvas canvas(200, 22, kCanvas);
        CDC dc;
        dc.Attach(canvas.dc());
        theme.FillStatusBar(&dc, &bar);
        dc.Detach();
        const struct
        {
            int y;
            COLORREF colour;
        } rows[] = {{0, shadow}, {1, RGB(0, 100, 0)}, {8, RGB(0, 100, 0)}, {9, RGB(0, 0, 100)}, {21, RGB(0, 0, 100)}};
        for (const auto& row : rows)
            EXPECT_EQ(row.colour, canvas.At(100, row.y)) << row.y;
    }
    bar.DestroyWindow();
    parent.DestroyWindow();

    // Pane borders: a separator column and a white one beside it, two pixels short at the bottom;
    // none for the gripper's pane.
    for (BOOL gripperPane : {FALSE, TRUE})
    {
        DibCanvas canvas(60, 20, kCanvas);
        CDC dc;
        dc.Attach(canvas.dc());
        theme.DrawStatusBarPaneBorder(&dc, CRect(10, 0, 40, 20), nullptr, gripperPane);
        dc.Detach();
        EXPECT_EQ(gripperPane ? kCanvas : separator, canvas.At(39, 0));
        EXPECT_EQ(gripperPane ? kCanvas : RGB(255, 255, 255), canvas.At(40, 17));
        EXPECT_EQ(kCanvas, canvas.At(39, 18));
    }

    // The gripper: dots at 3, 7 and 11 pixels from the corner, three, two and one per row.
    DibCanvas canvas(40, 30, kCanvas);
    CDC dc;
    dc.Attach(canvas.dc());
    theme.DrawStatusBarGripper(&dc, CRect(0, 0, 40, 30));
    dc.Detach();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const int x = 40 - 3 - 4 * column, y = 30 - 3 - 4 * row;
            const bool dot = column < 3 - row;
            EXPECT_EQ(dot ? separator : kCanvas, canvas.At(x, y)) << row << "," << column;
            EXPECT_EQ(dot ? RGB(255, 255, 255) : kCanvas, canvas.At(x + 2, y + 2)) << row << "," << column;
        }
}

TEST(Office2007ThemeDraw, MenuBarTextColour)
{
    CWVPOffice2007Theme theme;
    theme.m_clrMenuBarText = RGB(12, 34, 56);
    EXPECT_EQ(RGB(12, 34, 56), theme.GetRectangleTextColor(FALSE, FALSE, TRUE, FALSE, FALSE, wvpBarTypeMenuBar, 0));
    // Hot, disabled or on another bar: the gradient theme's colour.
    EXPECT_NE(RGB(12, 34, 56), theme.GetRectangleTextColor(TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypeMenuBar, 0));
    EXPECT_NE(RGB(12, 34, 56), theme.GetRectangleTextColor(FALSE, FALSE, FALSE, FALSE, FALSE, wvpBarTypeMenuBar, 0));
    EXPECT_NE(RGB(12, 34, 56), theme.GetRectangleTextColor(FALSE, FALSE, TRUE, FALSE, FALSE, wvpBarTypeNormal, 0));
}

// Caption buttons: the glyph of the button's command in the size class of its height, in the state
// of the mouse and the frame's activity, over the button face while hot or pressed.
TEST(Office2007ThemeDraw, CaptionButtonsFromTheProbeSet)
{
    ProbeSet probe;
    CWVPOffice2007Theme theme;
    struct Case
    {
        int height;
        int id;
        BOOL selected, pressed, active;
        const char* glyph;
        int glyphState;
        int faceState; // -1: no face
    } cases[] = {
        {14, SC_CLOSE, FALSE, FALSE, TRUE, "FRAMECAPTIONCLOSE13", 0, -1},
        {15, SC_MINIMIZE, TRUE, FALSE, TRUE, "FRAMECAPTIONMINIMIZE17", 1, 0},
        {26, SC_MAXIMIZE, FALSE, TRUE, TRUE, "FRAMECAPTIONMAXIMIZE17", 1, 0},
        {27, SC_RESTORE, TRUE, TRUE, TRUE, "FRAMECAPTIONRESTORE23", 2, 1},
        {20, SC_CLOSE, TRUE, TRUE, FALSE, "FRAMECAPTIONCLOSE17", 3, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.glyph);
        DibCanvas canvas(60, 40, kCanvas);
        const CRect rc(10, 5, 50, 5 + c.height);
        Paint(canvas, [&](CDC* dc) { theme.DrawFrameCaptionButton(dc, rc, c.id, c.selected, c.pressed, c.active); });
        EXPECT_EQ(Probe(c.glyph, c.glyphState), canvas.At(rc.CenterPoint().x, rc.CenterPoint().y));
        const COLORREF face = c.faceState < 0 ? kCanvas : Probe("FRAMECAPTIONBUTTON", c.faceState, true);
        EXPECT_EQ(face, canvas.At(rc.left + 1, rc.CenterPoint().y));
    }
}

// The caption: corner and centre images in the frame's activity state; beside a status bar the
// frame owns, the status bar's edge images and the bottom corners.
TEST(Office2007ThemeDraw, FrameFromTheProbeSet)
{
    ProbeSet probe;
    CWVPOffice2007Theme theme;
    theme.m_bFrameStatusBar = TRUE;
    for (bool active : {true, false})
    {
        SCOPED_TRACE(active ? "active" : "inactive");
        ThemedFrame frame(&theme, WS_OVERLAPPEDWINDOW, 0, CRect(40, 40, 360, 260), true);
        ::SendMessageW(frame.hwnd, WM_NCACTIVATE, active, 0);
        const int w = frame.Size().cx, h = frame.Size().cy;
        DibCanvas canvas(w, h, kCanvas);
        Paint(canvas, [&](CDC* dc) { theme.DrawFrame(dc, &frame.hook); });
        const int state = active ? 0 : 1;
        const int C = frame.hook.GetCaptionHeight();
        EXPECT_EQ(Probe("FRAMETOPCENTER", state, true), canvas.At(w / 2 + 30, 1));
        EXPECT_EQ(Probe("FRAMETOPCENTER", state), canvas.At(w / 2 + 30, C / 2));
        EXPECT_EQ(Probe("FRAMETOPCENTER", state, true), canvas.At(w / 2 + 30, C - 1));
        EXPECT_EQ(Probe("FRAMETOPLEFT", state, true), canvas.At(2, 1));
        EXPECT_EQ(Probe("FRAMETOPRIGHT", state, true), canvas.At(w - 3, 1));
        // The caption buttons' glyphs: state 3 on an inactive frame.
        CWVPControls* buttons = frame.hook.GetCaptionButtons();
        ASSERT_EQ(3, buttons->GetCount());
        for (int i = 0; i < buttons->GetCount(); ++i)
        {
            const CRect rc = buttons->GetAt(i)->GetRect();
            const CString glyph = CWVPOffice2007Theme::GetCaptionGlyphName(buttons->GetAt(i)->GetID(), rc.Height());
            EXPECT_EQ(Probe(CStringA(glyph), active ? 0 : 3), canvas.At(rc.CenterPoint().x, rc.CenterPoint().y)) << i;
        }
        int S = 0;
        ASSERT_TRUE(frame.hook.GetStatusBarHeight(&S));
        const int L = frame.hook.GetFrameBorder();
        EXPECT_EQ(Probe("STATUSBARLIGHT", 0), canvas.At(1, h - L - S / 2));
        EXPECT_EQ(Probe("STATUSBARDARK", 0), canvas.At(w - 2, h - L - S / 2));
        EXPECT_EQ(Probe("FRAMEBOTTOMLEFT", state), canvas.At(1, h - 2));
        EXPECT_EQ(Probe("FRAMEBOTTOMRIGHT", state), canvas.At(w - 2, h - 2));
    }
}

// The progress bar: the track, the chunk up to the position and the leading edge after it, none at
// 100 %, nor for a position left above a range narrowed after it (the chunk stays inside the bar).
TEST(Office2007ThemeDraw, ProgressFromTheProbeSet)
{
    ProbeSet probe;
    CWVPOffice2007Theme theme;
    const CRect rc(4, 4, 104, 16);
    const CRect inner(6, 6, 102, 14);
    struct Case
    {
        int pos;
        int edgeAt; // the first column of the leading edge, -1 for none
        int narrowedUpper;
    } cases[] = {{0, inner.left, 100}, {50, inner.left + 48, 100}, {100, -1, 100}, {100, -1, 50}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pos);
        FakeProgress progress(theme.m_pProgressPaintManager, rc);
        progress.SetRange(0, 100);
        progress.SetPos(c.pos);
        progress.SetRange(0, c.narrowedUpper);
        DibCanvas canvas(220, 20, kCanvas);
        Paint(canvas, [&](CDC* dc) { theme.m_pProgressPaintManager->DrawProgress(dc, &progress); });
        const int y = rc.CenterPoint().y;
        EXPECT_EQ(Probe("PROGRESSTRACK", 0, true), canvas.At(rc.left, y));
        if (c.edgeAt >= 0)
        {
            // The edge: two centre columns, then the picture's two margin columns.
            EXPECT_EQ(Probe("PROGRESSCHUNK", 0), canvas.At(c.edgeAt, y));
            EXPECT_EQ(Probe("PROGRESSCHUNK", 0, true), canvas.At(c.edgeAt + 3, y));
            EXPECT_EQ(Probe("PROGRESSTRACK", 0), canvas.At(c.edgeAt + 6, y));
        }
        else
        {
            // The bar's own right columns come from the picture's centre: no edge's margin columns.
            EXPECT_EQ(Probe("PROGRESSCHUNK", 0), canvas.At(inner.right - 1, y));
            EXPECT_EQ(Probe("PROGRESSCHUNK", 0), canvas.At(inner.right - 3, y));
        }
        if (c.pos >= 50)
            EXPECT_EQ(Probe("PROGRESSCHUNK", 0, true), canvas.At(inner.left, y));
        for (int x = rc.right; x < 220; ++x)
            ASSERT_EQ(kCanvas, canvas.At(x, y)) << "painted beyond the bar at " << x;
    }
}

// The slider: buttons and thumb in the state of the mouse; a vertical slider is not drawn.
TEST(Office2007ThemeDraw, SliderFromTheProbeSet)
{
    ProbeSet probe;
    CWVPOffice2007Theme theme;
    theme.RefreshMetrics();
    struct Case
    {
        int hit;
        BOOL tracking;
        int upState, downState, thumbState;
    } cases[] = {
        {WVP_HT_NONE, FALSE, 0, 0, 0},  {WVP_HT_LINEUP, FALSE, 1, 0, 0}, {WVP_HT_LINEDOWN, TRUE, 0, 2, 0},
        {WVP_HT_THUMB, FALSE, 0, 0, 1}, {WVP_HT_THUMB, TRUE, 0, 0, 2},   {WVP_HT_PAGEUP, TRUE, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hit * 10 + c.tracking);
        FakeScroll slider(theme.m_pSliderPaintManager);
        slider.Lay(FALSE, 120, 20, 14, 106, 50, 61, 1);
        WVP_SCROLLBAR_POSINFO& i = slider.m_info;
        i.hitPart = c.hit;
        slider.m_bTracking = c.tracking;
        slider.m_bTrackingInside = c.tracking;
        DibCanvas canvas(120, 20, kCanvas);
        Paint(canvas, [&](CDC* dc) { theme.m_pSliderPaintManager->DrawScrollBar(dc, &slider); });
        EXPECT_EQ(Probe("SLIDERUP", c.upState), canvas.At(7, 10));
        EXPECT_EQ(Probe("SLIDERDOWN", c.downState), canvas.At(113, 10));
        EXPECT_EQ(Probe("SLIDERTHUMB", c.thumbState), canvas.At(55, 10));
        EXPECT_EQ(Probe("SLIDERTRACK", 0), canvas.At(30, 10));

        i.vertical = TRUE;
        DibCanvas untouched(120, 20, kCanvas);
        Paint(untouched, [&](CDC* dc) { theme.m_pSliderPaintManager->DrawScrollBar(dc, &slider); });
        EXPECT_EQ(kCanvas, untouched.At(7, 10));
        EXPECT_EQ(kCanvas, untouched.At(55, 10));
    }
}

// The gallery's light scroll bar: no arrow faces and glyph cell 1 with the mouse away; with the
// mouse on the thumb both arrows show face state 1 and glyph cell 2, and the thumb state 1.
TEST(Office2007ThemeDraw, GalleryScrollBarFromTheProbeSet)
{
    ProbeSet probe;
    CWVPOffice2007Theme theme;
    struct Case
    {
        int hit;
        int faceState; // -1: no face
        int upCell, downCell, thumbState;
    } cases[] = {{WVP_HT_NONE, -1, 1, 5, 0}, {WVP_HT_THUMB, 1, 2, 6, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hit);
        FakeScroll bar(theme.m_pGalleryPaintManager);
        bar.m_nExplicitStyle = 5;
        bar.Lay(TRUE, 17, 120, 17, 103, 40, 70, 20);
        WVP_SCROLLBAR_POSINFO& i = bar.m_info;
        i.hitPart = c.hit;
        DibCanvas canvas(17, 120, kCanvas);
        Paint(canvas, [&](CDC* dc) { theme.m_pGalleryPaintManager->DrawScrollBar(dc, &bar); });
        // The glyph cell (from 1) is the state of the 16-state glyph sheet.
        EXPECT_EQ(Probe("CONTROLGALLERYSCROLLARROWGLYPHS", c.upCell - 1), canvas.At(8, 8));
        EXPECT_EQ(Probe("CONTROLGALLERYSCROLLARROWGLYPHS", c.downCell - 1), canvas.At(8, 111));
        const COLORREF face = c.faceState < 0 ? Probe("CONTROLGALLERYSCROLLVERTICALLIGHT", 0)
                                              : Probe("CONTROLGALLERYSCROLLARROWSVERTICALLIGHT", c.faceState, true);
        EXPECT_EQ(face, canvas.At(3, 1));
        EXPECT_EQ(Probe("CONTROLGALLERYSCROLLTHUMBVERTICAL", c.thumbState, true), canvas.At(3, 41));
        EXPECT_EQ(Probe("CONTROLGALLERYSCROLLTHUMBGRIPPERVERTICAL", c.thumbState), canvas.At(8, 55));
    }
}

// The gallery's background: the popup's own background on a popup whatever the selection; elsewhere
// the selected colour while the gallery is selected and enabled, else the normal colour; the
// border colour around it when it shows borders.
TEST(Office2007ThemeDraw, GalleryBackgroundFollowsItsBarAndSelection)
{
    const COLORREF selected = RGB(10, 200, 30), normal = RGB(40, 50, 210), border = RGB(70, 80, 90);
    struct Case
    {
        const char* name;
        bool popup;
        int selectedState;
        BOOL enabled;
        char fill; // 's' selected, 'n' normal, 'p' the popup's background
    } cases[] = {{"resting", false, 0, TRUE, 'n'},
                 {"selected", false, 1, TRUE, 's'},
                 {"selected from the keyboard", false, 2, TRUE, 's'},
                 {"selected but disabled", false, 1, FALSE, 'n'},
                 {"on a popup, selected", true, 1, TRUE, 'p'},
                 {"on a popup, resting", true, 0, TRUE, 'p'}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GalleryBar<CWVPCommandBar> onBar;
        GalleryBar<CWVPPopupBar> onPopup;
        StateGallery* gallery = c.popup ? onPopup.gallery : onBar.gallery;
        CWVPControlGalleryOffice2007Theme* painter = c.popup ? onPopup.Painter() : onBar.Painter();
        CWVPOffice2007Theme* theme = c.popup ? onPopup.theme : onBar.theme;
        painter->m_clrControlGallerySelected = selected;
        painter->m_clrControlGalleryNormal = normal;
        painter->m_clrControlGalleryBorder = border;
        gallery->ShowBorders(TRUE);
        gallery->SetSelectedState(c.selectedState);
        gallery->SetEnabled(c.enabled);
        const COLORREF popupBack = theme->GetColor(41);
        ASSERT_NE(popupBack, selected);
        ASSERT_NE(popupBack, normal);
        DibCanvas canvas(60, 40, kCanvas);
        Paint(canvas, [&](CDC* dc) { gallery->FillBackground(dc, CRect(5, 5, 55, 35)); });
        const COLORREF fill = c.fill == 's' ? selected : c.fill == 'n' ? normal : popupBack;
        EXPECT_EQ(fill, canvas.At(30, 20));
        EXPECT_EQ(border, canvas.At(5, 20));
        EXPECT_EQ(border, canvas.At(54, 34));
        EXPECT_EQ(kCanvas, canvas.At(4, 20));
    }
}

// The column of a gallery that opens a popup: up, down and "more" buttons, each in the state of
// the mouse, the scrolling and the gallery's own state.
TEST(Office2007ThemeDraw, GalleryPopupButtonsFromTheProbeSet)
{
    ProbeSet probe;
    struct Case
    {
        const char* name;
        int scrollPos;
        int hot;
        BOOL pressed;
        int selectedState;
        BOOL enabled;
        int up, down, more;
    } cases[] = {
        {"at the top, mouse away", 0, WVP_HT_NONE, FALSE, 0, TRUE, 4, 0, 0},
        {"scrolled, down hot", 20, WVP_HT_LINEDOWN, FALSE, 0, TRUE, 1, 2, 1},
        {"scrolled, up pressed", 20, WVP_HT_LINEUP, TRUE, 0, TRUE, 3, 1, 1},
        {"at the end, more pressed", 940, WVP_HT_EXTRA, TRUE, 0, TRUE, 1, 4, 3},
        {"selected from the keyboard", 20, WVP_HT_NONE, FALSE, 2, TRUE, 1, 1, 2},
        {"disabled", 20, WVP_HT_LINEDOWN, FALSE, 0, FALSE, 4, 4, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GalleryBar<CWVPCommandBar> g;
        CWVPCommandBar* more = static_cast<CWVPCommandBar*>(CWVPCommandBar::CreateObject());
        g.gallery->SetCommandBar(more);
        more->InternalRelease();
        g.theme->RefreshMetrics();
        g.gallery->Set(CRect(0, 0, 100, 60), 1000, c.scrollPos, c.hot, c.pressed);
        g.gallery->SetSelectedState(c.selectedState);
        g.gallery->SetEnabled(c.enabled);
        DibCanvas canvas(100, 60, kCanvas);
        Paint(canvas, [&](CDC* dc) { g.Painter()->DrawPopupScrollBar(dc, g.gallery); });
        // The column is 15 pixels wide at the right: up 21 pixels high, down 19, "more" the rest.
        EXPECT_EQ(Probe("CONTROLGALLERYUP", c.up), canvas.At(92, 10));
        EXPECT_EQ(Probe("CONTROLGALLERYDOWN", c.down), canvas.At(92, 30));
        EXPECT_EQ(Probe("CONTROLGALLERYPOPUP", c.more), canvas.At(92, 50));
        EXPECT_EQ(Probe("CONTROLGALLERYUP", c.up), canvas.At(85, 20));
        EXPECT_EQ(Probe("CONTROLGALLERYDOWN", c.down), canvas.At(99, 21));
        EXPECT_EQ(kCanvas, canvas.At(84, 30));
    }
}

// A label across a gallery: the label colour, a grey line along its bottom and its caption in the
// text colour, kept 10 pixels from each side.
TEST(Office2007ThemeDraw, GalleryLabelFromTheProbeSet)
{
    ProbeSet probe;
    GalleryBar<CWVPCommandBar> g;
    g.theme->RefreshMetrics();
    CWVPGalleryItem label(0, L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", TRUE);
    const CRect rc(0, 0, 120, 20);
    DibCanvas canvas(120, 20, kCanvas);
    Paint(canvas, [&](CDC* dc) { g.Painter()->DrawLabel(dc, &label, rc); });
    const COLORREF fill = ProbeKey("Toolbar", "ControlLabel"), ink = g.theme->GetColor(44);
    ASSERT_EQ(fill, g.theme->GetColor(56));
    EXPECT_EQ(fill, canvas.At(1, 1));
    EXPECT_EQ(fill, canvas.At(118, 17));
    EXPECT_EQ(RGB(197, 197, 197), canvas.At(0, 19));
    EXPECT_EQ(RGB(197, 197, 197), canvas.At(119, 19));
    int inked = 0, outside = 0;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 120; ++x)
            if (canvas.At(x, y) == ink)
                ++(x >= 10 && x < 110 ? inked : outside);
    EXPECT_GT(inked, 20);
    EXPECT_EQ(0, outside);
}

// The message bar: its colour around a framed gradient message, the close cross in its room on the
// right, and each button's face by its command, hot and pressed state.
TEST(Office2007ThemeDraw, MessageBarFromTheProbeSet)
{
    ProbeSet probe;
    CWVPOffice2007Theme theme;
    CommandBarHost host;
    CWVPMessageBar bar;
    ASSERT_TRUE(bar.Create(CWnd::FromHandle(host.host)));
    bar.SetPadding(CRect(4, 4, 4, 4));
    CWVPMessageBarButton* open = bar.AddButton(1, L"Open");
    CWVPMessageBarButton* close = bar.AddButton(WVP_MESSAGEBAR_CLOSE, L"");
    bar.SetWindowPos(nullptr, 0, 0, 300, 32, SWP_NOZORDER | SWP_NOACTIVATE);
    bar.RecalcLayout();
    const CRect message = bar.GetMessageRect();
    ASSERT_FALSE(message.IsRectEmpty());

    const COLORREF back = ProbeKey("MessageBar", "MessageBar"), frame = ProbeKey("MessageBar", "MessageBarFrame");
    const COLORREF dark = ProbeKey("MessageBar", "MessageBarDark"), light = ProbeKey("MessageBar", "MessageBarLight");
    {
        DibCanvas canvas(300, 32, kCanvas);
        Paint(canvas, [&](CDC* dc) { theme.DrawMessageBar(dc, &bar); });
        EXPECT_EQ(back, canvas.At(1, 1));
        EXPECT_EQ(back, canvas.At(message.right + 2, message.top + 2));
        EXPECT_EQ(frame, canvas.At(message.left, message.top + 5));
        EXPECT_EQ(frame, canvas.At(message.right - 1, message.bottom - 1));
        // Inside, a gradient between the two message colours (the probe keys share their blue).
        const COLORREF inside = canvas.At(message.left + 10, message.CenterPoint().y);
        EXPECT_EQ(GetBValue(dark), GetBValue(inside));
        EXPECT_GE(GetRValue(inside), std::min(GetRValue(dark), GetRValue(light)));
        EXPECT_LE(GetRValue(inside), std::max(GetRValue(dark), GetRValue(light)));
        EXPECT_NE(frame, inside);
    }

    struct Case
    {
        const char* name;
        bool closeButton;
        bool hot, pressed;
        int fill, border; // paint-manager indexes, -1: white with the frame colour, -2: no face
    } cases[] = {{"close", true, false, false, -2, -2},        {"close, hot", true, true, false, 31, 32},
                 {"close, pressed", true, true, true, 33, 50}, {"button", false, false, false, -1, -1},
                 {"button, hot", false, true, false, 31, 32},  {"button, pressed only", false, false, true, -1, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWVPMessageBarButton* button = c.closeButton ? close : open;
        bar.SetHotButton(c.hot ? button : nullptr);
        bar.SetPressedButton(c.pressed ? button : nullptr);
        const CRect rc = button->GetRect();
        ASSERT_FALSE(rc.IsRectEmpty());
        DibCanvas canvas(300, 32, kCanvas);
        Paint(canvas, [&](CDC* dc) { theme.DrawMessageBarButton(dc, button); });
        const COLORREF face = c.fill == -2 ? kCanvas : c.fill == -1 ? RGB(255, 255, 255) : theme.GetColor(c.fill);
        const COLORREF edge = c.border == -2 ? kCanvas : c.border == -1 ? frame : theme.GetColor(c.border);
        EXPECT_EQ(edge, canvas.At(rc.left, rc.top + 1));
        EXPECT_EQ(face, canvas.At(rc.left + 1, rc.top + 1));
        if (c.closeButton)
            EXPECT_EQ(Probe("FRAMECAPTIONCLOSE17", 0), canvas.At(rc.CenterPoint().x, rc.CenterPoint().y));
    }
}

// The workspace: the backdrop picture at the top-left, widened by its last column, then a gradient
// from the top colour to the middle one over two thirds of the rest and on to the bottom colour;
// nothing outside the rectangle.
TEST(Office2007ThemeDraw, WorkspaceFromTheProbeSet)
{
    ProbeSet probe;
    CWVPOffice2007Theme theme;
    const COLORREF top = ProbeKey("Workspace", "WorkspaceClientTop");
    const COLORREF middle = ProbeKey("Workspace", "WorkspaceClientMiddle");
    const COLORREF bottom = ProbeKey("Workspace", "WorkspaceClientBottom");
    struct Case
    {
        CRect rc;
    } cases[] = {{CRect(10, 20, 330, 320)}, {CRect(0, 0, 200, 150)}};
    const int pictureHeight = 96;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rc.Width());
        DibCanvas canvas(340, 330, kCanvas);
        Paint(canvas, [&](CDC* dc) { theme.FillWorkspace(dc, c.rc); });
        const CRect& rc = c.rc;
        const COLORREF picture = Probe("WORKSPACETOPLEFT", 0);
        EXPECT_EQ(picture, canvas.At(rc.left, rc.top));
        EXPECT_EQ(picture, canvas.At(rc.right - 1, rc.top + pictureHeight - 1));
        const int split = rc.top + pictureHeight + (rc.Height() - pictureHeight) * 2 / 3;
        EXPECT_TRUE(Near(top, canvas.At(rc.left + 5, rc.top + pictureHeight), 6));
        EXPECT_TRUE(Near(middle, canvas.At(rc.right - 5, split), 6));
        EXPECT_TRUE(Near(bottom, canvas.At(rc.left + 5, rc.bottom - 1), 6));
        if (rc.left > 0)
        {
            EXPECT_EQ(kCanvas, canvas.At(rc.left - 1, rc.top + 5));
            EXPECT_EQ(kCanvas, canvas.At(rc.right + 1, rc.bottom - 5));
            EXPECT_EQ(kCanvas, canvas.At(rc.left + 5, rc.top - 1));
        }
    }
}
