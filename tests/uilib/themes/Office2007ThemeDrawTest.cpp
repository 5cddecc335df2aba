// What the Office 2007 theme draws without its bitmaps, read back from DIB sections: the frame's
// border columns and bottom rows for active, inactive and status-bar frames, the status bar's
// face, pane borders and size gripper, and the menu bar's text colour.
#include "DibCanvas.h"
#include "RwTest.h"

#include "ThemedFrame.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/StatusBar.h"

using rwtest::ThemedFrame;

namespace
{
const COLORREF kActive[4] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0)};
const COLORREF kInactive[4] = {RGB(0, 10, 0), RGB(0, 20, 0), RGB(0, 30, 0), RGB(0, 40, 0)};
const COLORREF kCanvas = RGB(1, 2, 3);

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
            if (c.statusBar)
                EXPECT_EQ(x > 0 ? kCanvas : expected, canvas.At(x, beside)) << x;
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
