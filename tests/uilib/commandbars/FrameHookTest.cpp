// The frame hook on real windows: the window region it gives each kind of frame (read back from
// the window), when it builds the region again, the non-client layout and hit testing, the
// activation flag, hot caption buttons, the delayed relayout and the composition branches.
#include "RwTest.h"

#include "ThemedFrame.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/foundation/WinThemeWrapper.h"

#include <vector>

using rwtest::HasRegion;
using rwtest::RegionHolds;
using rwtest::ThemedFrame;

namespace
{
// Counts the regions it is asked for.
class CountingTheme : public CWVPOffice2007Theme
{
  public:
    HRGN CalcFrameRegion(CWVPFrameHook* pHook, CSize sz) override
    {
        ++regions;
        return CWVPOffice2007Theme::CalcFrameRegion(pHook, sz);
    }
    int regions = 0;
};

// Records the caption buttons the last frame painting drew, with their hot state.
class RecordingTheme : public CWVPOffice2007Theme
{
  public:
    void DrawFrame(CDC* pDC, CWVPFrameHook* pHook) override
    {
        drawn.clear();
        CWVPOffice2007Theme::DrawFrame(pDC, pHook);
        ++frames;
    }
    void DrawFrameCaptionButton(CDC* pDC, CRect rc, int id, BOOL bSelected, BOOL bPressed, BOOL bActive) override
    {
        drawn.push_back({id, bSelected});
        CWVPOffice2007Theme::DrawFrameCaptionButton(pDC, rc, id, bSelected, bPressed, bActive);
    }
    struct Drawn
    {
        int id;
        BOOL selected;
    };
    std::vector<Drawn> drawn;
    int frames = 0;
};

CRect ClientInWindow(HWND hwnd)
{
    CRect rcWindow, rcClient;
    ::GetWindowRect(hwnd, &rcWindow);
    ::GetClientRect(hwnd, &rcClient);
    ::MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    return rcClient;
}

MARGINS g_extended;
int g_extendCalls = 0;
HRESULT WINAPI RecordExtend(HWND, const MARGINS* margins)
{
    g_extended = *margins;
    ++g_extendCalls;
    return S_OK;
}
HRESULT WINAPI CompositionOn(BOOL* enabled)
{
    *enabled = TRUE;
    return S_OK;
}
// Answers every hit test over the frame with the close button, as the system's caption would.
HRESULT WINAPI DwmAnswersClose(HWND, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    if (message != WM_NCHITTEST)
        return S_FALSE;
    *result = HTCLOSE;
    return S_OK;
}

struct RestoreComposition
{
    ~RestoreComposition()
    {
        CWVPWinThemeWrapper::OverrideRunsOnWine(-1);
        CWVPWinThemeWrapper::ResetSharedTables();
    }
};
} // namespace

// Corners of the region read back from the window, for each kind of frame.
TEST(FrameHook, RegionOfEachKindOfFrame)
{
    CWVPOffice2007Theme theme;
    theme.m_bFrameStatusBar = TRUE;
    struct Case
    {
        const char* name;
        DWORD style;
        DWORD exStyle;
        bool statusBar;
        bool bottomCut; // the bottom corners are cut as the top ones
    } cases[] = {
        {"restored", WS_OVERLAPPEDWINDOW, 0, false, false},
        {"restored with a status bar", WS_OVERLAPPEDWINDOW, 0, true, true},
        {"thin border with a status bar", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThemedFrame frame(&theme, c.style, c.exStyle, CRect(40, 40, 360, 260), c.statusBar);
        const CSize sz = frame.Size();
        ASSERT_TRUE(HasRegion(frame.hwnd));
        EXPECT_EQ(c.bottomCut, frame.hook.GetStatusBarHeight() && frame.hook.GetFrameBorder() > 3);
        // Rows 0..3 lose 4, 2, 1 and 1 pixels at each end; row 4 is whole; the bottom rows likewise
        // when the bottom corners are cut.
        const int cut[] = {4, 2, 1, 1, 0};
        for (int row = 0; row < 5; ++row)
        {
            for (int y : {row, int(sz.cy) - 1 - row})
            {
                // Rows h-1..h-4 count from the bottom as rows 0..3 do from the top.
                bool bottom = y >= sz.cy - 4;
                int expectedCut = (bottom && !c.bottomCut) ? 0 : cut[row];
                if (expectedCut > 0)
                {
                    EXPECT_FALSE(RegionHolds(frame.hwnd, expectedCut - 1, y)) << y;
                    EXPECT_FALSE(RegionHolds(frame.hwnd, sz.cx - expectedCut, y)) << y;
                }
                EXPECT_TRUE(RegionHolds(frame.hwnd, expectedCut, y)) << y;
                EXPECT_TRUE(RegionHolds(frame.hwnd, sz.cx - 1 - expectedCut, y)) << y;
            }
        }
    }
}

// A maximised frame gets the rectangle inside its borders (2 pixels less with a client edge);
// a maximised MDI child gets no region at all.
TEST(FrameHook, RegionOfMaximisedFrames)
{
    CWVPOffice2007Theme theme;
    for (DWORD exStyle : {DWORD(0), DWORD(WS_EX_CLIENTEDGE)})
    {
        ThemedFrame frame(&theme, WS_OVERLAPPEDWINDOW, exStyle);
        ::ShowWindow(frame.hwnd, SW_MAXIMIZE);
        const CSize sz = frame.Size();
        const int d = frame.hook.GetFrameBorder() - (exStyle ? 2 : 0);
        ASSERT_GT(frame.hook.GetFrameBorder(), 2);
        ASSERT_TRUE(HasRegion(frame.hwnd)) << exStyle;
        EXPECT_FALSE(RegionHolds(frame.hwnd, d - 1, sz.cy / 2));
        EXPECT_TRUE(RegionHolds(frame.hwnd, d, d));
        EXPECT_TRUE(RegionHolds(frame.hwnd, sz.cx - d - 1, sz.cy - d - 1));
        EXPECT_FALSE(RegionHolds(frame.hwnd, sz.cx - d, sz.cy / 2));
        EXPECT_FALSE(RegionHolds(frame.hwnd, sz.cx / 2, sz.cy - d));
    }

    // An MDI child inside the client window of a frame.
    HWND mdiFrame = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                                      nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT ccs = {nullptr, 0xFF00};
    HWND mdiParent = ::CreateWindowExW(0, L"MDICLIENT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 480, 360, mdiFrame, nullptr,
                                       nullptr, &ccs);
    ASSERT_TRUE(mdiParent != nullptr);
    {
        ThemedFrame child(&theme, WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_MDICHILD, CRect(10, 10, 200, 150),
                          false, mdiParent);
        ASSERT_TRUE(child.hwnd != nullptr);
        EXPECT_TRUE(HasRegion(child.hwnd));
        ::SetWindowLongW(child.hwnd, GWL_STYLE, ::GetWindowLongW(child.hwnd, GWL_STYLE) | WS_MAXIMIZE);
        EXPECT_TRUE(child.hook.IsMDIChildMaximized());
        child.hook.RefreshFrameRegion();
        EXPECT_FALSE(HasRegion(child.hwnd));
    }
    ::DestroyWindow(mdiFrame);
}

// The region is built once per size; a refresh or a relayout builds it again.
TEST(FrameHook, RegionIsBuiltOncePerSize)
{
    CountingTheme theme;
    ThemedFrame frame(&theme);
    const CSize sz = frame.Size();
    const int built = theme.regions;
    ASSERT_GE(built, 1);
    frame.hook.UpdateFrameRegion(sz.cx, sz.cy, FALSE);
    ::SetWindowPos(frame.hwnd, nullptr, 60, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(built, theme.regions);
    frame.hook.RefreshFrameRegion();
    EXPECT_EQ(built + 1, theme.regions);
    ::SetWindowPos(frame.hwnd, nullptr, 0, 0, sz.cx + 30, sz.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(built + 2, theme.regions);
    EXPECT_FALSE(RegionHolds(frame.hwnd, sz.cx + 30 - 4, 0));
    EXPECT_TRUE(RegionHolds(frame.hwnd, sz.cx + 30 - 5, 0));
}

// The client area sits inside the side and bottom borders and below the caption; the hit codes
// follow the caption buttons, the icon, the sizing edges and the caption.
TEST(FrameHook, NonClientLayoutAndHitTesting)
{
    CWVPOffice2007Theme theme;
    ThemedFrame frame(&theme);
    const CSize sz = frame.Size();
    CRect adjust(0, 0, 0, 0);
    ::AdjustWindowRectEx(&adjust, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int border = -adjust.left;
    ASSERT_EQ(border, frame.hook.GetFrameBorder());
    const int caption = theme.m_nFrameCaptionHeight + border;
    EXPECT_EQ(caption, frame.hook.GetCaptionHeight());
    EXPECT_EQ(CRect(border, caption, sz.cx - border, sz.cy - adjust.bottom), ClientInWindow(frame.hwnd));

    rwtest::ExpectCaptionButtonsInPlace(frame);

    struct Case
    {
        CPoint pt;
        LRESULT code;
    } cases[] = {
        {CPoint(sz.cx / 3, caption / 2), HTCAPTION},
        {CPoint(10, caption / 2), HTSYSMENU},
        {CPoint(0, 0), HTTOPLEFT},
        {CPoint(sz.cx - 1, sz.cy - 1), HTBOTTOMRIGHT},
        {CPoint(0, sz.cy / 2), HTLEFT},
        {CPoint(sz.cx - 1, sz.cy / 2), HTRIGHT},
        {CPoint(sz.cx / 2, sz.cy - 1), HTBOTTOM},
        {CPoint(sz.cx / 2, 0), HTTOP},
        {CPoint(sz.cx / 2, sz.cy / 2), HTCLIENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, frame.HitTest(c.pt)) << c.pt.x << "," << c.pt.y;

    // A frame without sizing border or minimise/maximise boxes: only a close button, no edges.
    ThemedFrame dialog(&theme, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(1, dialog.hook.GetCaptionButtons()->GetCount());
    ASSERT_TRUE(dialog.Button(SC_CLOSE));
    EXPECT_EQ(HTCAPTION, dialog.HitTest(CPoint(dialog.Size().cx / 2, 0)));
}

// Activation, hot buttons and the delayed relayout.
TEST(FrameHook, ActivationHotButtonsAndDelayedRelayout)
{
    CWVPOffice2007Theme theme;
    ThemedFrame frame(&theme);
    EXPECT_EQ(TRUE, ::SendMessageW(frame.hwnd, WM_NCACTIVATE, FALSE, 0));
    EXPECT_FALSE(frame.hook.IsActive());
    EXPECT_EQ(TRUE, ::SendMessageW(frame.hwnd, WM_NCACTIVATE, TRUE, 0));
    EXPECT_TRUE(frame.hook.IsActive());

    CWVPControl* maximise = frame.Button(SC_MAXIMIZE);
    ASSERT_TRUE(maximise);
    POINT over = frame.ToScreen(maximise->GetRect().CenterPoint());
    ::SendMessageW(frame.hwnd, WM_NCMOUSEMOVE, HTMAXBUTTON, MAKELPARAM(over.x, over.y));
    EXPECT_EQ(1, maximise->GetSelected());
    EXPECT_EQ(0, frame.Button(SC_CLOSE)->GetSelected());
    ::SendMessageW(frame.hwnd, WM_NCMOUSELEAVE, 0, 0);
    EXPECT_EQ(0, maximise->GetSelected());

    // A maximised frame shows the restore button in the maximise button's place.
    ::ShowWindow(frame.hwnd, SW_MAXIMIZE);
    EXPECT_FALSE(frame.Button(SC_MAXIMIZE));
    EXPECT_TRUE(frame.Button(SC_RESTORE));
    ::ShowWindow(frame.hwnd, SW_RESTORE);

    const int sizes = frame.sizes;
    frame.hook.DelayRecalcLayout();
    EXPECT_EQ(sizes, frame.sizes);
    EXPECT_TRUE(rwtest::PumpUntil([&] { return frame.sizes > sizes; }));
}

// The caption buttons are in place when the frame is painted: the painting that follows the
// hook's installation shows them, and a frame that moves, changes its style or is restyled keeps
// its hot button hot and painted.
TEST(FrameHook, CaptionButtonsArePaintedFromTheStartAndKeepTheirState)
{
    RecordingTheme theme;
    ThemedFrame frame(&theme);
    ASSERT_GT(theme.frames, 0);
    ASSERT_EQ(3u, theme.drawn.size());
    EXPECT_EQ(SC_CLOSE, theme.drawn[0].id);

    CWVPControl* maximise = frame.Button(SC_MAXIMIZE);
    ASSERT_TRUE(maximise);
    POINT over = frame.ToScreen(maximise->GetRect().CenterPoint());
    ::SendMessageW(frame.hwnd, WM_NCMOUSEMOVE, HTMAXBUTTON, MAKELPARAM(over.x, over.y));
    struct Change
    {
        const char* name;
        UINT flags;
        int dx, cx;
    } changes[] = {{"moved", SWP_NOSIZE, 10, 0},
                   {"frame changed", SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED, 0, 0},
                   {"wider", SWP_NOMOVE, 0, 40}};
    for (const Change& c : changes)
    {
        SCOPED_TRACE(c.name);
        CRect rc;
        ::GetWindowRect(frame.hwnd, &rc);
        const int frames = theme.frames;
        ::SetWindowPos(frame.hwnd, nullptr, rc.left + c.dx, rc.top, rc.Width() + c.cx, rc.Height(),
                       c.flags | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(frame.Button(SC_MAXIMIZE));
        EXPECT_EQ(1, frame.Button(SC_MAXIMIZE)->GetSelected());
        EXPECT_EQ(0, frame.Button(SC_CLOSE)->GetSelected());
        if (c.flags & SWP_FRAMECHANGED || c.cx)
        {
            // Painted again, with the buttons at their new places and the hot one hot.
            EXPECT_GT(theme.frames, frames);
            ASSERT_EQ(3u, theme.drawn.size());
            EXPECT_TRUE(theme.drawn[1].id == SC_MAXIMIZE && theme.drawn[1].selected);
        }
    }
    CRect rcWindow;
    ::GetWindowRect(frame.hwnd, &rcWindow);
    EXPECT_EQ(rcWindow.Width() - ClientInWindow(frame.hwnd).left, frame.Button(SC_CLOSE)->GetRect().right);
}

// With composition the frame is extended into the client area instead of getting a region; the
// border is 4 pixels and the system's hit testing comes first.
TEST(FrameHook, CompositionExtendsTheFrame)
{
    RestoreComposition restore;
    CWVPWinThemeWrapper::ResetSharedTables();
    CWVPWinThemeWrapper::OverrideRunsOnWine(0);
    CWVPWinThemeWrapper::OverrideCompositionModule(nullptr);
    CWVPWinThemeWrapper::OverrideCompositionEntryPoint("DwmIsCompositionEnabled", (FARPROC)&CompositionOn);
    CWVPWinThemeWrapper::OverrideCompositionEntryPoint("DwmExtendFrameIntoClientArea", (FARPROC)&RecordExtend);
    CWVPWinThemeWrapper::OverrideCompositionEntryPoint("DwmDefWindowProc", (FARPROC)&DwmAnswersClose);
    g_extendCalls = 0;
    g_extended = MARGINS{-1, -1, -1, -1};

    CWVPOffice2007Theme theme;
    ThemedFrame frame(&theme);
    EXPECT_TRUE(frame.hook.IsComposition());
    EXPECT_FALSE(HasRegion(frame.hwnd));
    EXPECT_GE(g_extendCalls, 1);
    EXPECT_EQ(0, g_extended.cxLeftWidth);
    EXPECT_EQ(0, g_extended.cxRightWidth);
    EXPECT_EQ(0, g_extended.cyTopHeight);
    EXPECT_EQ(0, g_extended.cyBottomHeight);
    EXPECT_EQ(4, frame.hook.GetFrameBorder());
    EXPECT_EQ(HTCLOSE, frame.HitTest(CPoint(frame.Size().cx / 2, frame.Size().cy / 2)));

    // Composition going off (as this system reports it) gives the frame its region back.
    CWVPWinThemeWrapper::OverrideRunsOnWine(1);
    ::SendMessageW(frame.hwnd, 0x031E /* WM_DWMCOMPOSITIONCHANGED */, 0, 0);
    EXPECT_FALSE(frame.hook.IsComposition());
    EXPECT_TRUE(HasRegion(frame.hwnd));
    EXPECT_EQ(HTCLIENT, frame.HitTest(CPoint(frame.Size().cx / 2, frame.Size().cy / 2)));
}

// Unhooking gives the frame the system's non-client area back.
TEST(FrameHook, UninstallRestoresTheSystemFrame)
{
    CWVPOffice2007Theme theme;
    ThemedFrame frame(&theme);
    ASSERT_TRUE(HasRegion(frame.hwnd));
    frame.hook.Uninstall();
    EXPECT_FALSE(HasRegion(frame.hwnd));
    EXPECT_FALSE(WVPHookManager()->Lookup(frame.hwnd));
    CRect client = ClientInWindow(frame.hwnd);
    CRect adjust(0, 0, 0, 0);
    ::AdjustWindowRectEx(&adjust, WS_OVERLAPPEDWINDOW, FALSE, 0);
    EXPECT_EQ(-adjust.top, client.top);
}
