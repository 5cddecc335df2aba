// The dock bars of a frame as the screen shows them: a frame with a ribbon and tool bars round its
// four docks, left to right and right to left, under the program's skin.
#include "DibCanvas.h"
#include "PngWriter.h"
#include "RibbonFrame.h"
#include "RwTest.h"
#include "TestPaths.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/DockBar.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/MonitorHelper.h"
#include "uilib/skin/SkinManager.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
const UINT IDR_SHORT = 3002; // four buttons, the last two without icons
const int kBars = 20;
const int kWidth = 900;
const int kHeight = 640;

// A frame window of the extended style given.
class StyledFrame : public CFrameWnd
{
  public:
    explicit StyledFrame(DWORD exStyle) : m_exStyle(exStyle)
    {
    }
    BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, LPCWSTR menuName,
                DWORD exStyle, CCreateContext* context) override
    {
        return CFrameWnd::Create(className, windowName, style, rect, parent, menuName, exStyle | m_exStyle, context);
    }

  private:
    DWORD m_exStyle;
};

// The frame with its ribbon and bars, bar i docked at side i % 4.
struct BarsFrame
{
    explicit BarsFrame(DWORD exStyle) : host(kWidth, kHeight, new StyledFrame(exStyle))
    {
        host.AddGroup(host.ribbon->AddTab(L"&Home"), L"Clipboard", 3, 1);
        const int sides[] = {wvpBarTop, wvpBarBottom, wvpBarLeft, wvpBarRight};
        for (int i = 0; i < kBars; ++i)
        {
            wchar_t title[16];
            ::wsprintfW(title, L"Bar %d", i + 1);
            CWVPToolBar* bar = host.manager->AddToolBar(title, UINT(6100 + i));
            EXPECT_TRUE(bar != nullptr);
            bar->LoadToolBar(IDR_SHORT);
            bar->SetBarID(UINT(6100 + i));
            EXPECT_TRUE(bar->SetPosition(sides[i % 4]));
            bars.push_back(bar);
        }
        host.Relayout();
    }
    // Floats every bar and docks it again at its side.
    void FloatAndDock()
    {
        for (CWVPToolBar* bar : bars)
        {
            const int side = bar->GetPosition();
            EXPECT_TRUE(host.manager->FloatCommandBar(bar));
            ribbontest::PumpMessages();
            EXPECT_TRUE(host.manager->DockCommandBarAt(bar, side));
        }
        host.Relayout();
    }
    // Paints everything waiting and photographs the frame's window as the screen shows it.
    void Shoot(DibCanvas& canvas) const
    {
        ::RedrawWindow(host.frame->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        ribbontest::PumpMessages();
        const CRect client = WindowOnScreen();
        HDC screen = ::GetDC(nullptr);
        ::BitBlt(canvas.dc(), 0, 0, client.Width(), client.Height(), screen, client.left, client.top, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
        ::GdiFlush();
    }
    // A window's rectangle in the photograph's pixels.
    CRect InShot(HWND window) const
    {
        CRect rc;
        ::GetWindowRect(window, &rc);
        const CRect client = WindowOnScreen();
        rc.OffsetRect(-client.left, -client.top);
        return rc;
    }
    // The frame's window on the screen (window rectangles need no mapping, whatever the layout).
    CRect WindowOnScreen() const
    {
        CRect rc;
        ::GetWindowRect(host.frame->m_hWnd, &rc);
        return rc;
    }

    ribbontest::Frame host;
    std::vector<CWVPToolBar*> bars;
};

// The pixels of a dock bar that neither a bar of it nor the ribbon covers, each held against the
// dock bar's own ground as it paints it into a bitmap of its own: the count that differ, and the
// first of them.
int StrayPixels(const BarsFrame& frame, const DibCanvas& shot, int side, CPoint* first)
{
    CWVPDockBar* dock = frame.host.manager->GetDockBar(side);
    const CRect rcDock = frame.InShot(dock->m_hWnd);
    DibCanvas ground(rcDock.Width(), rcDock.Height());
    ::SendMessageW(dock->m_hWnd, WM_PRINTCLIENT, WPARAM(ground.dc()), PRF_CLIENT);
    ::GdiFlush();
    std::vector<CRect> covered = {frame.InShot(frame.host.ribbon->m_hWnd)};
    for (CWVPToolBar* bar : frame.bars)
        if (bar->GetPosition() == side && ::IsWindowVisible(bar->m_hWnd))
            covered.push_back(frame.InShot(bar->m_hWnd));
    // The ground bitmap is the dock bar's client as it draws it, its own start first.
    const bool mirrored = (dock->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    int stray = 0;
    for (int y = rcDock.top; y < rcDock.bottom; ++y)
        for (int x = rcDock.left; x < rcDock.right; ++x)
        {
            bool underBar = false;
            for (const CRect& rc : covered)
                underBar = underBar || rc.PtInRect(CPoint(x, y));
            const int gx = mirrored ? rcDock.right - 1 - x : x - rcDock.left;
            if (!underBar && shot.Rgb(x, y) != ground.Rgb(gx, y - rcDock.top) && !stray++ && first)
                *first = CPoint(x, y);
        }
    return stray;
}

// The pixels of the rectangle that differ from the mirror image of the left-to-right frame's shot:
// the count, and the first of them.
int UnmirroredPixels(const DibCanvas& shot, const DibCanvas& leftToRight, const CRect& rc, CPoint* first)
{
    int differ = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (shot.Rgb(x, y) != leftToRight.Rgb(leftToRight.width() - 1 - x, y) && !differ++ && first)
                *first = CPoint(x, y);
    return differ;
}

const char* SideName(int side)
{
    switch (side)
    {
    case wvpBarTop:
        return "top dock";
    case wvpBarBottom:
        return "bottom dock";
    case wvpBarLeft:
        return "left dock";
    default:
        return "right dock";
    }
}
} // namespace

// The docks' bars stand in rows with the dock's ground between and below them, and a right-to-left
// frame shows the mirror image of the left-to-right one: no black line at the edge of each bar, no
// column of a dock left unpainted, no patch left from an earlier layout. At the first layout and
// after the bars were floated and docked again, under the program's blue skin (photographed into
// the scratch folder). (Wine fills an opaque text rectangle and a gradient one column short in a
// right-to-left window: every bar and dock bar kept a line of what was there before.)
TEST(DockBarTest, RightToLeftDocksAreTheMirrorImageWithTheirOwnGroundBetweenTheBars)
{
    const std::string shots = rwtest::ScratchDir("DockBarTest");
    CWVPSkinManager* skin = WVPSkinManager();
    skin->GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    ASSERT_TRUE(skin->LoadSkin(nullptr, L"NORMALBLUE_INI"));
    const int kRounds = 3;
    std::vector<std::unique_ptr<DibCanvas>> leftToRight;
    for (const DWORD exStyle : {DWORD(0), DWORD(WS_EX_LAYOUTRTL)})
    {
        const std::string name = exStyle ? "rtl" : "ltr";
        SCOPED_TRACE(name);
        BarsFrame frame(exStyle);
        for (int round = 0; round < kRounds; ++round)
        {
            SCOPED_TRACE(round);
            if (round > 0)
                frame.FloatAndDock();
            const CRect window = frame.WindowOnScreen();
            auto shot = std::make_unique<DibCanvas>(window.Width(), window.Height());
            frame.Shoot(*shot);
            const std::string path = shots + "/" + name + "-" + std::to_string(round) + ".png";
            rwtest::WritePng(path, *shot, CRect(0, 0, window.Width(), window.Height()));
            for (int side : {wvpBarTop, wvpBarBottom, wvpBarLeft, wvpBarRight})
            {
                SCOPED_TRACE(SideName(side));
                CPoint first(-1, -1);
                EXPECT_EQ(0, StrayPixels(frame, *shot, side, &first))
                    << "first at " << first.x << "," << first.y << " of " << path;
                // The bars' places after they were docked again differ by a pixel or two between
                // the layouts: their edges are held against the mirror image at the first layout.
                if (!exStyle || round > 0)
                    continue;
                // Where two bars meet: the first and last column of each bar, whose ground the
                // right-to-left frame must show as the mirror image of the left-to-right one.
                for (CWVPToolBar* bar : frame.bars)
                {
                    if (bar->GetPosition() != side)
                        continue;
                    const CRect rc = frame.InShot(bar->m_hWnd);
                    for (const CRect& edge : {CRect(rc.left, rc.top, rc.left + 1, rc.bottom),
                                              CRect(rc.right - 1, rc.top, rc.right, rc.bottom)})
                        EXPECT_EQ(0, UnmirroredPixels(*shot, *leftToRight[size_t(round)], edge, &first))
                            << "first at " << first.x << "," << first.y << " of " << path;
                }
            }
            if (!exStyle)
                leftToRight.push_back(std::move(shot));
        }
    }
    skin->LoadSkin(nullptr, nullptr);
    CWVPPaintManager::SetTheme(wvpThemeDefault);
}

// Bars the program floats start at the top of the room between the docks on the frame's reading
// side (the right in a right-to-left frame, as the mirror image of the left-to-right one) and cover
// no docked bar: a docked bar of each side floated, and bars made and floated at once, as a program
// restores floating bars, at three frame sizes. (A right-to-left frame's floating bars started over
// the dock at its left edge.)
TEST(DockBarTest, FloatedBarsStartOnTheReadingSideClearOfTheDocks)
{
    const std::string shots = rwtest::ScratchDir("DockBarTest");
    CWVPSkinManager* skin = WVPSkinManager();
    skin->GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    ASSERT_TRUE(skin->LoadSkin(nullptr, L"NORMALBLUE_INI"));
    const CSize sizes[] = {CSize(860, 560), CSize(1100, 880), CSize(1600, 1000)};
    const int kMadeFloating = 3;
    for (const CSize size : sizes)
    {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        // The floating bars' rectangles in the frame's window, left to right.
        std::vector<CRect> leftToRight;
        for (const DWORD exStyle : {DWORD(0), DWORD(WS_EX_LAYOUTRTL)})
        {
            const std::string name = std::string(exStyle ? "rtl" : "ltr") + "-floated-" + std::to_string(size.cx);
            SCOPED_TRACE(name);
            BarsFrame frame(exStyle);
            frame.host.Place(size.cx, size.cy);
            std::vector<CWVPToolBar*> floating(frame.bars.begin(), frame.bars.begin() + 4);
            for (CWVPToolBar* bar : floating)
                EXPECT_TRUE(frame.host.manager->FloatCommandBar(bar));
            for (int i = 0; i < kMadeFloating; ++i)
            {
                CWVPToolBar* bar = frame.host.manager->AddToolBar(L"Floating", UINT(6200 + i));
                ASSERT_TRUE(bar != nullptr);
                bar->LoadToolBar(IDR_SHORT);
                bar->SetBarID(UINT(6200 + i));
                EXPECT_TRUE(bar->SetPosition(wvpBarFloating));
                floating.push_back(bar);
            }
            frame.host.Relayout();
            const CRect window = frame.WindowOnScreen();
            DibCanvas shot(window.Width(), window.Height());
            frame.Shoot(shot);
            const std::string path = shots + "/" + name + ".png";
            rwtest::WritePng(path, shot, CRect(0, 0, window.Width(), window.Height()));
            // What the docks show: the ribbon and every docked bar.
            std::vector<CRect> docked = {frame.InShot(frame.host.ribbon->m_hWnd)};
            for (CWVPToolBar* bar : frame.bars)
                if (!bar->IsFloating() && ::IsWindowVisible(bar->m_hWnd))
                    docked.push_back(frame.InShot(bar->m_hWnd));
            for (size_t i = 0; i < floating.size(); ++i)
            {
                SCOPED_TRACE(i);
                ASSERT_TRUE(floating[i]->IsFloating());
                const CRect rc = frame.InShot(floating[i]->m_hWnd);
                EXPECT_FALSE(rc.IsRectEmpty());
                EXPECT_TRUE(rc.left >= 0 && rc.top >= 0 && rc.right <= window.Width() && rc.bottom <= window.Height())
                    << "off the frame: " << rc.left << "," << rc.top << "-" << rc.right << "," << rc.bottom << " in "
                    << path;
                for (const CRect& bar : docked)
                {
                    CRect overlap;
                    EXPECT_FALSE(overlap.IntersectRect(&rc, &bar))
                        << "covers the docked bar at " << bar.left << "," << bar.top << "-" << bar.right << ","
                        << bar.bottom << " at " << rc.left << "," << rc.top << "-" << rc.right << "," << rc.bottom
                        << " in " << path;
                }
                if (!exStyle)
                {
                    leftToRight.push_back(rc);
                    continue;
                }
                // Right to left: the mirror image of the left-to-right frame's bar.
                const CRect& mirror = leftToRight[i];
                EXPECT_EQ(window.Width() - mirror.right, rc.left) << "in " << path;
                EXPECT_EQ(mirror.top, rc.top) << "in " << path;
                EXPECT_EQ(mirror.Size(), rc.Size()) << "in " << path;
            }
        }
    }
    skin->LoadSkin(nullptr, nullptr);
    CWVPPaintManager::SetTheme(wvpThemeDefault);
}

// Bars the program floats beside a frame whose docks leave no room for them stack down a column to
// the work area's bottom and lie wholly in the work area: the column's last bar, placed a gap
// below the one above it, ran up to half a gap past the screen's bottom. The frame is moved so
// that the column's last bar would end just past the bottom. Left to right and right to left.
TEST(DockBarTest, FloatedBarsInAColumnToTheWorkAreasBottomStayOnIt)
{
    const int kFloated = 60;
    const int kFrameHeight = 300;
    DWORD exStyle = 0;
    // The floating bars' rectangles of a frame at the height given.
    auto floatAt = [&](int top) {
        BarsFrame frame(exStyle);
        ::SetWindowPos(frame.host.frame->m_hWnd, nullptr, 0, top, kWidth, kFrameHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        frame.host.Relayout();
        std::vector<CRect> out;
        for (int i = 0; i < kFloated; ++i)
        {
            CWVPToolBar* bar = frame.host.manager->AddToolBar(L"Floating", UINT(6300 + i));
            EXPECT_TRUE(bar != nullptr);
            bar->LoadToolBar(IDR_SHORT);
            bar->SetBarID(UINT(6300 + i));
            EXPECT_TRUE(bar->SetPosition(wvpBarFloating));
            CRect rc;
            bar->GetWindowRect(&rc);
            out.push_back(rc);
        }
        return out;
    };
    for (const DWORD direction : {DWORD(0), DWORD(WS_EX_LAYOUTRTL)})
    {
        SCOPED_TRACE(direction ? "right to left" : "left to right");
        exStyle = direction;
        const std::vector<CRect> probe = floatAt(0);
        ASSERT_GE(probe.size(), 2u);
        const CRect work = WVPMonitorHelper().GetWorkAreaNearestPoint(probe[0].TopLeft());
        const int height = probe[0].Height();
        const int pitch = probe[1].top - probe[0].top;
        ASSERT_EQ(probe[0].left, probe[1].left) << "the second bar is not below the first";
        ASSERT_GT(pitch, height);
        // Down by so much that a bar of the column would end 2 px past the work area's bottom.
        const int shift = ((work.bottom + 2 - height - probe[0].top) % pitch + pitch) % pitch;
        const std::vector<CRect> floated = floatAt(shift);
        for (size_t i = 0; i < floated.size(); ++i)
        {
            const CRect& rc = floated[i];
            EXPECT_TRUE(rc.left >= work.left && rc.top >= work.top && rc.right <= work.right &&
                        rc.bottom <= work.bottom)
                << "bar " << i << " at " << rc.left << "," << rc.top << "-" << rc.right << "," << rc.bottom
                << " off the work area " << work.left << "," << work.top << "-" << work.right << "," << work.bottom;
        }
    }
}
