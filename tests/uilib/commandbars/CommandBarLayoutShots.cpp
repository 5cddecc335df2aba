// The restored-layout pictures of the command bars' screenshot program: a frame whose bars take the
// places of a layout saved before its third bar existed; that bar stays in view beside the others;
// a frame of 50 bars, a quarter of them docked at the right, as laid out and as restored; and a
// frame of 50 bars round four docks and floating beside a ribbon at three sizes, as each way of
// building the bars leaves it.
#include "ArchiveBytes.h"
#include "CommandBarFieldShots.h"
#include "RibbonFrame.h"
#include "SkinGallery.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/PropExchangeArchive.h"

#include <stdio.h>

#include <string>
#include <vector>

namespace
{
// The scene's tool bar resources (CommandBarScene.rc).
const UINT kLayoutShotStandard = 5101;
const UINT kLayoutShotFormat = 5102;
const UINT kLayoutShotTools = 5103;

// A frame with a manager and the named tool bars, each docked in a row of its own at the top.
struct LayoutShotFrame
{
    LayoutShotFrame(std::initializer_list<std::pair<LPCWSTR, UINT>> bars)
    {
        frame = new CFrameWnd();
        frame->Create(nullptr, L"Restored layout", WS_OVERLAPPEDWINDOW, CRect(20, 20, 620, 260));
        pane.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_WHITERECT, CRect(0, 0, 10, 10), frame,
                    AFX_IDW_PANE_FIRST);
        manager.Create(frame);
        for (const auto& [title, id] : bars)
            if (CWVPToolBar* bar = manager.AddToolBar(title, id))
                bar->LoadToolBar(id);
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->RecalcLayout();
    }
    ~LayoutShotFrame()
    {
        manager.SetSite(nullptr);
        frame->DestroyWindow();
    }
    CFrameWnd* frame;
    CWnd pane;
    CWVPCommandBarManager manager;
};
} // namespace

int ShootRestoredLayout(const std::string& folder)
{
    ArchiveBytes bytes;
    {
        LayoutShotFrame older({{L"Alpha", kLayoutShotStandard}, {L"Beta", kLayoutShotFormat}});
        bytes = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            older.manager.SaveBarState(&px);
        });
    }
    LayoutShotFrame frame(
        {{L"Alpha", kLayoutShotStandard}, {L"Beta", kLayoutShotFormat}, {L"Gamma", kLayoutShotTools}});
    BOOL loaded = FALSE;
    LoadArchiveBytes(bytes, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        loaded = frame.manager.LoadBarState(&px);
    });
    frame.frame->RecalcLayout();
    ::RedrawWindow(frame.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    rwtest::SkinGallery::Pump();
    if (!loaded)
    {
        printf("FAILED to load the saved layout\n");
        return 1;
    }
    return ShootScreen(frame.frame->m_hWnd, folder, "commandbar-restored-layout.png");
}

namespace
{
const int kManyBars = 50;

// A frame whose client area is the size given, with kManyBars bars: every fourth docked at the
// right, the others at the side given (the top, as they come, or the left).
struct ManyBarsFrame
{
    ManyBarsFrame(int others, CSize client)
    {
        CRect rc(CPoint(0, 0), client);
        ::AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
        rc.OffsetRect(20 - rc.left, 20 - rc.top);
        frame = new CFrameWnd();
        frame->Create(nullptr, L"Many bars", WS_OVERLAPPEDWINDOW, rc);
        pane.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_WHITERECT, CRect(0, 0, 10, 10), frame,
                    AFX_IDW_PANE_FIRST);
        manager.Create(frame);
        const UINT resources[] = {kLayoutShotStandard, kLayoutShotFormat, kLayoutShotTools};
        for (int i = 0; i < kManyBars; ++i)
        {
            wchar_t title[16];
            ::wsprintfW(title, L"Bar %d", i + 1);
            CWVPToolBar* bar = manager.AddToolBar(title, UINT(6000 + i));
            if (!bar)
                continue;
            // The resource gives the bar its id: each takes its own back, for the saved layout
            // to tell the bars apart.
            bar->LoadToolBar(resources[i % 3]);
            bar->SetBarID(UINT(6000 + i));
            if (i % 4 == 3)
                bar->SetPosition(wvpBarRight);
            else if (others != wvpBarTop)
                bar->SetPosition(others);
        }
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->RecalcLayout();
    }
    ~ManyBarsFrame()
    {
        manager.SetSite(nullptr);
        frame->DestroyWindow();
    }
    int Shoot(const std::string& folder, const char* name)
    {
        frame->RecalcLayout();
        ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        rwtest::SkinGallery::Pump();
        return ShootScreen(frame->m_hWnd, folder, name);
    }
    CFrameWnd* frame;
    CWnd pane;
    CWVPCommandBarManager manager;
};
} // namespace

static int ShootManyBars(const std::string& folder, int others, CSize client, const std::string& name)
{
    ArchiveBytes bytes;
    int failures = 0;
    {
        ManyBarsFrame laid(others, client);
        failures += laid.Shoot(folder, (name + ".png").c_str());
        bytes = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            laid.manager.SaveBarState(&px);
        });
    }
    ManyBarsFrame restored(others, client);
    BOOL loaded = FALSE;
    LoadArchiveBytes(bytes, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        loaded = restored.manager.LoadBarState(&px);
    });
    if (!loaded)
    {
        printf("FAILED to load the saved layout of many bars\n");
        return failures + 1;
    }
    return failures + restored.Shoot(folder, (name + "-restored.png").c_str());
}

namespace
{
// How a program builds its bars: each made and placed in turn, all made (at the top) and then
// placed, or made and then given the places a saved state holds.
enum class BarsBuilt
{
    OneByOne,
    MadeThenPlaced,
    Restored,
};

// A frame with a ribbon whose client area is the size given, with kManyBars bars: bar i docked at
// the top, the bottom, the left or the right, or floated, by i % 5.
struct RoundFourDocksFrame
{
    explicit RoundFourDocksFrame(CSize client) : ribbon(400, 300)
    {
        CRect rc(CPoint(0, 0), client);
        ::AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
        ::SetWindowPos(ribbon.frame->m_hWnd, nullptr, 20, 20, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        pane.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_WHITERECT, CRect(0, 0, 10, 10), ribbon.frame,
                    AFX_IDW_PANE_FIRST);
        ribbon.AddGroup(ribbon.ribbon->AddTab(L"Home"), L"Clipboard", 6, 2);
        ribbon.Relayout();
    }
    CWVPToolBar* Make(int i)
    {
        const UINT resources[] = {kLayoutShotStandard, kLayoutShotFormat, kLayoutShotTools};
        wchar_t title[16];
        ::wsprintfW(title, L"Bar %d", i + 1);
        CWVPToolBar* bar = ribbon.manager->AddToolBar(title, UINT(6000 + i));
        if (bar)
        {
            bar->LoadToolBar(resources[i % 3]);
            bar->SetBarID(UINT(6000 + i));
        }
        return bar;
    }
    static void Place(CWVPToolBar* bar, int i)
    {
        const int sides[] = {wvpBarTop, wvpBarBottom, wvpBarLeft, wvpBarRight, wvpBarFloating};
        if (bar)
            bar->SetPosition(sides[i % 5]);
    }
    void Build(BarsBuilt how)
    {
        std::vector<CWVPToolBar*> bars;
        for (int i = 0; i < kManyBars; ++i)
        {
            bars.push_back(Make(i));
            if (how == BarsBuilt::OneByOne)
                Place(bars.back(), i);
        }
        if (how == BarsBuilt::MadeThenPlaced)
            for (int i = 0; i < kManyBars; ++i)
                Place(bars[size_t(i)], i);
        ribbon.Relayout();
    }
    int Shoot(const std::string& folder, const std::string& name)
    {
        ribbon.frame->RecalcLayout();
        ::RedrawWindow(ribbon.frame->m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        rwtest::SkinGallery::Pump();
        return ShootScreen(ribbon.frame->m_hWnd, folder, name.c_str());
    }
    ribbontest::Frame ribbon;
    CWnd pane;
};
} // namespace

// The frame of 50 bars round four docks and floating beside a ribbon, at three sizes, its bars made
// and placed one by one, made first and placed after, and restored from the state saved of the
// latter.
static int ShootBarsRoundFourDocks(const std::string& folder)
{
    int failures = 0;
    for (const CSize client : {CSize(860, 560), CSize(1100, 880), CSize(1600, 1000)})
    {
        const std::string size = std::to_string(client.cx) + "x" + std::to_string(client.cy);
        ArchiveBytes bytes;
        {
            RoundFourDocksFrame made(client);
            made.Build(BarsBuilt::MadeThenPlaced);
            failures += made.Shoot(folder, "commandbar-four-docks-made-" + size + ".png");
            bytes = StoreArchiveBytes([&](CArchive& ar) {
                CWVPPropExchangeArchive px(ar);
                made.ribbon.manager->SaveBarState(&px);
            });
        }
        {
            RoundFourDocksFrame oneByOne(client);
            oneByOne.Build(BarsBuilt::OneByOne);
            failures += oneByOne.Shoot(folder, "commandbar-four-docks-one-by-one-" + size + ".png");
        }
        RoundFourDocksFrame restored(client);
        restored.Build(BarsBuilt::Restored);
        BOOL loaded = FALSE;
        LoadArchiveBytes(bytes, [&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            loaded = restored.ribbon.manager->LoadBarState(&px);
        });
        if (!loaded)
        {
            printf("FAILED to load the saved layout of the bars round four docks\n");
            ++failures;
            continue;
        }
        failures += restored.Shoot(folder, "commandbar-four-docks-restored-" + size + ".png");
    }
    return failures;
}

int ShootManyBars(const std::string& folder)
{

    // At 1,100 x 880 the left dock's columns, one bar to each, fit with a sliver to spare.
    return ShootManyBars(folder, wvpBarTop, CSize(860, 560), "commandbar-many-bars") +
           ShootManyBars(folder, wvpBarLeft, CSize(860, 560), "commandbar-many-bars-left") +
           ShootManyBars(folder, wvpBarLeft, CSize(1100, 880), "commandbar-many-bars-left-1100x880") +
           ShootBarsRoundFourDocks(folder);
}
