// The status bar and message bar as the paint manager draws them: pane layout, where a pane's icon
// and text go for each alignment, disabled panes, button faces, the gripper, switch panes, and the
// message bar's message rectangle and close cross. Pixels are read back from DIB sections.
#include "DibCanvas.h"
#include "RwTest.h"
#include "uilib/commandbars/MessageBar.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/commandbars/StatusBarSwitchPane.h"
#include "uilib/foundation/ImageManager.h"

#include <vector>

namespace
{
const UINT kIconId = 7301;
const COLORREF kIconColour = RGB(220, 30, 30);
const COLORREF kStatusBack = RGB(1, 2, 3);

// A solid 16 x 16 icon in the process-wide image manager (its top-left pixel in the mask colour,
// so that the rest is opaque).
void AddSolidIcon()
{
    DWORD* bits = nullptr;
    HBITMAP bitmap = CWVPImageManager::CreateDIBSection32(nullptr, 16, 16, reinterpret_cast<void**>(&bits));
    const auto raw = [](COLORREF c) { return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c); };
    for (int i = 0; i < 16 * 16; ++i)
        bits[i] = raw(kIconColour);
    bits[15 * 16] = raw(WVPImageManager()->GetMaskColor()); // the top-left pixel of the bottom-up rows
    WVPImageManager()->SetIconsFromBitmap(bitmap, &kIconId, 1, 16, 16, 0, FALSE);
    ::DeleteObject(bitmap);
}

// A status bar window in a hidden parent, with the panes given by id (the first stretches).
struct StatusHost
{
    explicit StatusHost(int width = 400, int height = 24)
    {
        parent.CreateEx(0, L"STATIC", L"", WS_POPUP, CRect(0, 0, width, height + 10), nullptr, 0);
        EXPECT_TRUE(bar.Create(&parent));
        bar.MoveWindow(0, 0, width, height);
    }
    ~StatusHost()
    {
        bar.DestroyWindow();
        parent.DestroyWindow();
    }
    CWVPPaintManager* Paint()
    {
        return bar.GetPaintManager();
    }
    CWnd parent;
    CWVPStatusBar bar;
};

// The leftmost and rightmost columns of row y that hold the colour (-1, -1 when none).
std::pair<int, int> ColumnsOf(const DibCanvas& canvas, int width, int y, COLORREF colour)
{
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x)
        if (canvas.At(x, y) == colour)
        {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

int CountColour(const DibCanvas& canvas, int width, int height, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            n += canvas.At(x, y) == colour;
    return n;
}
} // namespace

TEST(StatusBarTest, PanesAreLaidOutLeftToRightWithRoomForTheGripper)
{
    StatusHost host(400, 24);
    const UINT ids[] = {0, 101, 102};
    ASSERT_TRUE(host.bar.SetIndicators(ids, 3));
    host.bar.GetPane(1)->SetWidth(60);
    host.bar.GetPane(2)->SetWidth(30);
    CWVPStatusBarSwitchPane* switches = host.bar.AddPane(103, 0, TRUE)->AsSwitchPane();
    ASSERT_NE(nullptr, switches);
    const UINT switchIds[] = {201, 202, 203};
    switches->SetSwitches(switchIds, 3);
    EXPECT_EQ(nullptr, host.bar.GetPane(4));
    EXPECT_EQ(nullptr, host.bar.GetPane(-1));
    EXPECT_EQ(host.bar.GetPane(2), host.bar.FindPane(102));

    // Pane 1 is its width plus the default padding of 2 on each side; the switch pane is three
    // switches of 18; panes are 2 apart; the stretching first pane takes the rest; the gripper
    // keeps 18 on the right; panes start below the top border of 2.
    const struct
    {
        BOOL hideSecond, gripper;
        std::vector<CRect> rects;
    } cases[] = {
        {TRUE, TRUE, {CRect(0, 2, 260, 24), CRect(262, 2, 326, 24), CRect(0, 0, 0, 0), CRect(328, 2, 382, 24)}},
        {FALSE, TRUE, {CRect(0, 2, 224, 24), CRect(226, 2, 290, 24), CRect(292, 2, 326, 24), CRect(328, 2, 382, 24)}},
        {TRUE, FALSE, {CRect(0, 2, 278, 24), CRect(280, 2, 344, 24), CRect(0, 0, 0, 0), CRect(346, 2, 400, 24)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hideSecond * 2 + c.gripper);
        host.bar.GetPane(2)->SetVisible(!c.hideSecond);
        host.bar.SetShowGripper(c.gripper);
        host.bar.RecalcPaneRects(CRect(0, 0, 400, 24));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.rects[i], host.bar.GetPane(i)->GetRect()) << "pane " << i;
    }
    // The switches measure 18 each, and are drawn side by side from the pane's left.
    EXPECT_EQ(54, host.Paint()->DrawStatusBarSwitchPane(nullptr, CRect(), switches));
    DibCanvas canvas(400, 24, kStatusBack);
    EXPECT_EQ(0, host.Paint()->DrawStatusBarSwitchPane(CDC::FromHandle(canvas.dc()), CRect(100, 2, 154, 24), switches));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CRect(100 + 18 * i, 2, 118 + 18 * i, 24), switches->GetSwitch(i)->rcSwitch);
    // An index out of range is refused with the invalid-argument error.
    bool refused = false;
    try
    {
        switches->GetSwitch(3);
    }
    catch (CException* e)
    {
        refused = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

TEST(StatusBarTest, AlignmentPlacesIconAndTextInThePane)
{
    AddSolidIcon();
    StatusHost host;
    const UINT ids[] = {0, 101};
    ASSERT_TRUE(host.bar.SetIndicators(ids, 2));
    CWVPStatusBarPane* pane = host.bar.GetPane(1);
    pane->SetPadding(CRect(0, 0, 0, 0));
    pane->SetIconId(kIconId);
    pane->SetText(L"Ready now");
    pane->SetTextColor(RGB(0, 0, 200));
    int textWidth = 0;
    {
        DibCanvas probe(10, 10);
        CDC* dc = CDC::FromHandle(probe.dc());
        CFont* old = dc->SelectObject(pane->GetTextFont());
        textWidth = dc->GetTextExtent(L"Ready now").cx;
        dc->SelectObject(old);
    }
    ASSERT_GT(textWidth, 10);
    const int content = 16 + 2 + textWidth;
    const int left = 20, width = 200;
    const struct
    {
        int alignment;
        int iconLeft;
    } cases[] = {
        {wvpPaneAlignLeft, left},
        {wvpPaneAlignCenter, left + (width - content) / 2},
        {wvpPaneAlignRight, left + width - content},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        pane->SetTextAlignment(c.alignment);
        DibCanvas canvas(260, 24, kStatusBack);
        host.Paint()->DrawStatusBarPaneEntry(CDC::FromHandle(canvas.dc()), CRect(left, 0, left + width, 24), pane);
        // The icon is vertically centred at the content's left.
        EXPECT_EQ(std::make_pair(c.iconLeft, c.iconLeft + 15), ColumnsOf(canvas, 260, 12, kIconColour));
        EXPECT_EQ(kIconColour, canvas.At(c.iconLeft + 1, 4));
        EXPECT_EQ(kIconColour, canvas.At(c.iconLeft + 1, 19));
        EXPECT_EQ(kStatusBack, canvas.At(c.iconLeft + 1, 3));
        EXPECT_EQ(kStatusBack, canvas.At(c.iconLeft + 1, 20));
        // The text follows 2 pixels after the icon, in the pane's own colour.
        int textLeft = 260, textRight = -1;
        for (int y = 0; y < 24; ++y)
        {
            const auto cols = ColumnsOf(canvas, 260, y, RGB(0, 0, 200));
            if (cols.first >= 0)
            {
                textLeft = std::min(textLeft, cols.first);
                textRight = std::max(textRight, cols.second);
            }
        }
        EXPECT_GE(textLeft, c.iconLeft + 18);
        EXPECT_LE(textLeft, c.iconLeft + 18 + 2);
        EXPECT_LT(textRight, c.iconLeft + content);
    }
}

TEST(StatusBarTest, DisabledPanesAndBackgrounds)
{
    AddSolidIcon();
    StatusHost host;
    const UINT ids[] = {0, 101};
    ASSERT_TRUE(host.bar.SetIndicators(ids, 2));
    CWVPStatusBarPane* pane = host.bar.GetPane(1);
    pane->SetIconId(kIconId);
    pane->SetText(L"WWWW");
    const COLORREF normal = host.Paint()->m_statusBarTextColor;
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    ASSERT_NE(normal, grey);
    const struct
    {
        BOOL enabled, drawDisabledText;
        bool normalText, greyText, normalIcon;
    } cases[] = {
        {TRUE, FALSE, true, false, true},
        {FALSE, FALSE, false, false, false},
        {FALSE, TRUE, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.enabled * 2 + c.drawDisabledText);
        pane->SetEnabled(c.enabled);
        EXPECT_EQ(c.enabled, pane->IsEnabled());
        EXPECT_EQ(c.enabled ? 0u : 0x4000000u, pane->GetStyle() & 0x4000000u);
        host.bar.SetDrawDisabledText(c.drawDisabledText);
        DibCanvas canvas(120, 24, kStatusBack);
        host.Paint()->DrawStatusBarPaneEntry(CDC::FromHandle(canvas.dc()), CRect(0, 0, 120, 24), pane);
        EXPECT_EQ(c.normalText, CountColour(canvas, 120, 24, normal) > 0);
        EXPECT_EQ(c.greyText, CountColour(canvas, 120, 24, grey) > 0);
        // A disabled pane shows its icon in the disabled image.
        EXPECT_EQ(c.normalIcon, canvas.At(2 + 8, 12) == kIconColour);
        EXPECT_NE(kStatusBack, canvas.At(2 + 8, 12));
    }

    // A background colour fills the pane one pixel inside its edge, or all of it without borders.
    pane->SetEnabled(TRUE);
    pane->SetIconId(0);
    pane->SetText(L"");
    pane->SetBackgroundColor(RGB(0, 160, 0));
    const struct
    {
        UINT style;
        COLORREF corner;
    } fills[] = {{SBPS_NORMAL, kStatusBack}, {SBPS_NOBORDERS, RGB(0, 160, 0)}};
    for (const auto& f : fills)
    {
        pane->SetStyle(f.style);
        DibCanvas canvas(60, 20, kStatusBack);
        host.Paint()->DrawStatusBarPaneEntry(CDC::FromHandle(canvas.dc()), CRect(0, 0, 60, 20), pane);
        EXPECT_EQ(f.corner, canvas.At(0, 0)) << f.style;
        EXPECT_EQ(RGB(0, 160, 0), canvas.At(1, 1));
        EXPECT_EQ(f.corner, canvas.At(59, 19));
    }
}

TEST(StatusBarTest, ButtonPanesGetAFaceOnlyWhenHotPressedOrChecked)
{
    StatusHost host;
    const UINT ids[] = {0, 101};
    ASSERT_TRUE(host.bar.SetIndicators(ids, 2));
    CWVPStatusBarPane* pane = host.bar.GetPane(1);
    pane->SetButton(TRUE);
    const struct
    {
        BOOL hot, pressed, checked;
        BOOL face;
    } cases[] = {
        {FALSE, FALSE, FALSE, FALSE},
        {TRUE, FALSE, FALSE, TRUE},
        {FALSE, TRUE, FALSE, TRUE},
        {FALSE, FALSE, TRUE, TRUE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hot * 4 + c.pressed * 2 + c.checked);
        host.bar.SetHotPane(c.hot ? pane : nullptr);
        pane->SetPressed(c.pressed);
        pane->SetChecked(c.checked);
        EXPECT_EQ(c.checked, pane->IsChecked());
        DibCanvas canvas(60, 20, kStatusBack);
        CDC* dc = CDC::FromHandle(canvas.dc());
        EXPECT_EQ(c.face, host.Paint()->DrawStatusBarButtonFace(dc, CRect(0, 0, 60, 20), pane));
        EXPECT_EQ(c.face, canvas.Painted() > 0);
        // A button pane has no pane border of its own.
        DibCanvas border(60, 20, kStatusBack);
        host.Paint()->DrawStatusBarPaneBorder(CDC::FromHandle(border.dc()), CRect(0, 0, 60, 20), pane, FALSE);
        EXPECT_EQ(0, border.Painted());
    }
    // A pane that is not a button gets the sunken border: shadow at the top left, highlight at the
    // bottom right.
    pane->SetButton(FALSE);
    DibCanvas border(60, 20, kStatusBack);
    host.Paint()->DrawStatusBarPaneBorder(CDC::FromHandle(border.dc()), CRect(0, 0, 60, 20), pane, FALSE);
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), border.At(0, 0));
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), border.At(59, 19));
    EXPECT_EQ(kStatusBack, border.At(30, 10));
    // The separator is the same pair of colours, two pixels left of the rectangle.
    DibCanvas separator(60, 20, kStatusBack);
    host.Paint()->DrawStatusBarPaneSeparator(CDC::FromHandle(separator.dc()), CRect(20, 0, 60, 20), pane);
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), separator.At(18, 0));
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), separator.At(19, 19));
    EXPECT_EQ(kStatusBack, separator.At(20, 10));
}

TEST(StatusBarTest, ClassicGripperDiagonals)
{
    StatusHost host;
    DibCanvas canvas(40, 30, kStatusBack);
    host.Paint()->DrawStatusBarGripper(CDC::FromHandle(canvas.dc()), CRect(0, 0, 40, 30));
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // Along the second row from the bottom, from the right: each of the three steps is two shadow
    // diagonals and a light one, with a gap before the next.
    const struct
    {
        int fromRight;
        COLORREF colour;
    } row[] = {{1, kStatusBack}, {2, kStatusBack}, {3, shadow}, {4, shadow},      {5, light},
               {6, kStatusBack}, {7, shadow},      {8, shadow}, {9, light},       {10, kStatusBack},
               {11, shadow},     {12, shadow},     {13, light}, {14, kStatusBack}};
    for (const auto& p : row)
        EXPECT_EQ(p.colour, canvas.At(40 - p.fromRight, 28)) << p.fromRight;
    // The diagonals rise towards the right edge and stop one pixel before it.
    const struct
    {
        int y;
        COLORREF colour;
    } column[] = {{27, shadow}, {26, shadow}, {25, light}, {24, kStatusBack}, {23, shadow}, {21, light}, {17, light}};
    for (const auto& p : column)
        EXPECT_EQ(p.colour, canvas.At(38, p.y)) << p.y;
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ(kStatusBack, canvas.At(39, y)) << y;
}

TEST(StatusBarTest, MessageBarRectangleButtonsAndCloseCross)
{
    CWnd parent;
    parent.CreateEx(0, L"STATIC", L"", WS_POPUP, CRect(0, 0, 300, 60), nullptr, 0);
    CWVPMessageBar bar;
    ASSERT_TRUE(bar.Create(&parent));
    bar.MoveWindow(0, 0, 300, 36);
    bar.SetMessage(L"A newer version is ready.");
    bar.SetPadding(CRect(4, 5, 6, 7));
    // Without a close button the message rectangle is the client less the padding; a close button
    // takes 18 more on the right.
    EXPECT_EQ(CRect(4, 5, 294, 29), bar.GetMessageRect());
    CWVPMessageBarButton* action = bar.AddButton(300, L"Update");
    EXPECT_EQ(CRect(4, 5, 294, 29), bar.GetMessageRect());
    CWVPMessageBarButton* close = bar.AddButton(WVP_MESSAGEBAR_CLOSE, L"");
    EXPECT_EQ(CRect(4, 5, 276, 29), bar.GetMessageRect());
    EXPECT_EQ(close, bar.FindButton(WVP_MESSAGEBAR_CLOSE));
    EXPECT_EQ(action, bar.FindButton(300));
    EXPECT_EQ(nullptr, bar.FindButton(301));

    CWVPPaintManager* paint = CWVPPaintManager::GetInstance();
    DibCanvas canvas(300, 36, kStatusBack);
    CDC* dc = CDC::FromHandle(canvas.dc());
    paint->DrawMessageBar(dc, &bar);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF info = ::GetSysColor(COLOR_INFOBK);
    EXPECT_EQ(face, canvas.At(1, 1));
    EXPECT_EQ(shadow, canvas.At(4, 5));
    EXPECT_EQ(shadow, canvas.At(275, 28));
    EXPECT_EQ(info, canvas.At(5, 6));
    EXPECT_EQ(info, canvas.At(274, 27));
    EXPECT_EQ(face, canvas.At(280, 10));

    // A plain button gets a face and a shadow frame; the close button no face, only its cross in
    // the current pen.
    const struct
    {
        CWVPMessageBarButton* button;
        COLORREF corner;
    } buttons[] = {{action, shadow}, {close, kStatusBack}};
    for (const auto& b : buttons)
    {
        DibCanvas face(300, 36, kStatusBack);
        paint->DrawMessageBarButton(CDC::FromHandle(face.dc()), b.button);
        const CRect rc = b.button->GetRect();
        ASSERT_FALSE(rc.IsRectEmpty());
        EXPECT_EQ(b.corner, face.At(rc.left, rc.top)) << b.button->GetID();
    }
    const CRect rc = close->GetRect();
    EXPECT_LE(276, rc.left);
    DibCanvas cross(300, 36, kStatusBack);
    ::SelectObject(cross.dc(), ::GetStockObject(BLACK_PEN));
    paint->DrawMessageBarButton(CDC::FromHandle(cross.dc()), close);
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    const POINT ink[] = {{cx - 4, cy - 3}, {cx - 3, cy - 3}, {cx, cy},        {cx + 3, cy + 3},
                         {cx - 4, cy + 3}, {cx + 2, cy - 3}, {cx + 3, cy - 3}};
    for (const POINT& p : ink)
        EXPECT_EQ(RGB(0, 0, 0), cross.At(p.x, p.y)) << p.x - cx << "," << p.y - cy;
    const POINT clear[] = {{cx, cy - 3}, {cx - 4, cy}, {cx + 4, cy - 1}};
    for (const POINT& p : clear)
        EXPECT_EQ(kStatusBack, cross.At(p.x, p.y)) << p.x - cx << "," << p.y - cy;
    bar.DestroyWindow();
    parent.DestroyWindow();
}
