// uilimits-workspace-bench
// The MDI tab workspace on many children, stacked at the client's corner or cascaded, with and
// without a skin, left to right and right to left: the time to attach it to an MDI client that has
// n children, to create n children in it, the time the frame or the client alone takes to be resized
// with it and the time to close a tenth of the children one by one (and, for reference, the same
// without it), at a small and a large n with the ratios of inputs and times, as uilimits-bench
// prints its paths. Needs an X server (bench/uilimits.sh starts one).
#include "BenchClock.h"
#include "BenchGrowth.h"
#include "tests/support/SkinMdiFrame.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/tabs/TabClientWnd.h"
#include "uilib/tabs/TabPaintManager.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

namespace
{
// The frame's sizes of the resize: each step is one resize of the frame.
const SIZE kResizeSteps[] = {{760, 560}, {600, 420}, {820, 600}, {560, 380}};
// The client's own sizes, with the frame left as it is (a frame whose docked bars come and go).
const SIZE kClientSteps[] = {{700, 500}, {420, 300}, {780, 560}, {500, 340}};
// Cascaded children stand each a caption lower and to the right of the one before, as the MDI
// client's cascade places them, starting again at the corner after this many.
const int kCascadeStep = 22;
const int kCascadeRun = 16;

enum Measure
{
    kAttach,       // the workspace attached
    kCreate,       // the children created in the client (with the workspace attached first)
    kResize,       // the frame resized through kResizeSteps
    kClientResize, // the client resized through kClientSteps (its frame as it is)
    kClose,        // a tenth of the children closed one by one, each the one shown
};

enum Placement
{
    kStacked,  // every child at the client's corner
    kCascaded, // cascaded (kCascadeStep)
};

enum Direction
{
    kLeftToRight,
    kRightToLeft, // the frame, its client and the children laid out right to left
};

struct Row
{
    const char* name;
    Measure measure;
    bool workspace;
    LPCWSTR skin;
    Placement placement;
    int lower;
    int upper;
    Direction direction;
};

LRESULT CALLBACK BenchFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND client = ::GetWindow(hwnd, GW_CHILD);
    if (message == WM_CREATE)
    {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        CLIENTCREATESTRUCT ccs = {};
        ccs.idFirstChild = 50000;
        client = ::CreateWindowExW(WS_EX_CLIENTEDGE | (create->dwExStyle & WS_EX_LAYOUTRTL), L"MDIClient", nullptr,
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0, hwnd,
                                   nullptr, ::GetModuleHandleW(nullptr), &ccs);
        return client ? 0 : -1;
    }
    return ::DefFrameProcW(hwnd, client, message, wParam, lParam);
}

LRESULT CALLBACK BenchChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcW(hwnd, message, wParam, lParam);
}

// A shown MDI frame of SkinMdiFrame's size with its client, in the direction asked for; its children
// captioned as SkinMdiFrame's are.
class BenchFrame
{
  public:
    explicit BenchFrame(Direction direction)
    {
        static bool registered = false;
        if (!registered)
        {
            WNDCLASSW wc = {};
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            wc.lpfnWndProc = &BenchFrameProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
            wc.lpszClassName = L"RwWorkspaceBenchFrame";
            ::RegisterClassW(&wc);
            wc.lpfnWndProc = &BenchChildProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            wc.lpszClassName = L"RwWorkspaceBenchChild";
            ::RegisterClassW(&wc);
            registered = true;
        }
        m_hWnd =
            ::CreateWindowExW(direction == kRightToLeft ? WS_EX_LAYOUTRTL : 0, L"RwWorkspaceBenchFrame", L"MDI frame",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, rwtest::SkinMdiFrame::kWidth,
                              rwtest::SkinMdiFrame::kHeight, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        m_hClient = ::GetWindow(m_hWnd, GW_CHILD);
        ::ShowWindow(m_hWnd, SW_SHOW);
        ::UpdateWindow(m_hWnd);
        rwtest::SkinMdiFrame::Pump();
    }
    ~BenchFrame()
    {
        ::DestroyWindow(m_hWnd);
        rwtest::SkinMdiFrame::Pump();
    }
    BenchFrame(const BenchFrame&) = delete;
    BenchFrame& operator=(const BenchFrame&) = delete;

    HWND hwnd() const
    {
        return m_hWnd;
    }
    HWND client() const
    {
        return m_hClient;
    }
    // A new captioned child at the place given in client coordinates (the message loop not turned).
    void AddChild(LPCWSTR title, int x, int y, int cx, int cy)
    {
        MDICREATESTRUCTW create = {};
        create.szClass = L"RwWorkspaceBenchChild";
        create.szTitle = title;
        create.hOwner = ::GetModuleHandleW(nullptr);
        create.x = x;
        create.y = y;
        create.cx = cx;
        create.cy = cy;
        create.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ::SendMessageW(m_hClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create));
    }

  private:
    HWND m_hWnd = nullptr;
    HWND m_hClient = nullptr;
};

// The time one step takes with n children placed as the row says: the workspace attached to their
// client, the children created, the frame or the client resized through their sizes, or children
// closed (with the workspace on or, for reference, off), under the skin named (a resource name) or
// none, in the row's direction.
BenchTime Run(int count, const Row& row)
{
    std::unique_ptr<CWVPSkinManager> skin;
    if (row.skin)
    {
        skin.reset(new CWVPSkinManager());
        skin->GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
        if (!skin->LoadSkin(nullptr, row.skin))
        {
            fprintf(stderr, "the skin %ls did not load\n", reinterpret_cast<const wchar_t*>(row.skin));
            exit(1);
        }
    }
    BenchTime took = {};
    {
        BenchFrame frame(row.direction);
        CWVPTabClientWnd tabs;
        tabs.SetPaintManager(new CWVPTabPaintManager());
        auto addChildren = [&]() {
            for (int i = 0; i < count; ++i)
            {
                const int at = row.placement == kCascaded ? (i % kCascadeRun) * kCascadeStep : 0;
                frame.AddChild(rwtest::DocTitle(i + 1), at, at, 200, 150);
            }
            rwtest::SkinMdiFrame::Pump();
        };
        if (row.measure != kCreate)
            addChildren();
        else if (row.workspace)
        {
            tabs.AttachToClient(frame.hwnd(), frame.client(), TRUE);
            rwtest::SkinMdiFrame::Pump();
        }
        BenchTime start = BenchTimeNow();
        if (row.measure == kCreate)
            addChildren();
        else if (row.workspace)
        {
            tabs.AttachToClient(frame.hwnd(), frame.client(), TRUE);
            rwtest::SkinMdiFrame::Pump();
        }
        start = row.measure == kAttach || row.measure == kCreate ? start : BenchTimeNow();
        if (row.measure == kResize)
            for (const SIZE& size : kResizeSteps)
            {
                ::SetWindowPos(frame.hwnd(), nullptr, 0, 0, size.cx, size.cy,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                rwtest::SkinMdiFrame::Pump();
            }
        if (row.measure == kClientResize)
            for (const SIZE& size : kClientSteps)
            {
                ::SetWindowPos(frame.client(), nullptr, 0, 0, size.cx, size.cy,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                rwtest::SkinMdiFrame::Pump();
            }
        if (row.measure == kClose)
            for (int i = 0; i < count / 10; ++i)
            {
                HWND shown = ::GetWindow(frame.client(), GW_CHILD);
                if (!shown)
                    break;
                ::SendMessageW(frame.client(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(shown), 0);
                rwtest::SkinMdiFrame::Pump();
            }
        took = BenchTimeNow() - start;
        if (tabs.GetSafeHwnd())
            tabs.DetachFromClient();
    }
    rwtest::SkinMdiFrame::Pump();
    return took;
}
} // namespace

// uilimits-workspace-bench [WORD [SMALL LARGE]]: every row, or those whose name holds WORD, at the
// row's own numbers of children or at SMALL and LARGE. A row whose time grew faster than its
// children is flagged.
int main(int argc, char** argv)
{
    const char* word = argc > 1 ? argv[1] : nullptr;
    const int givenLower = argc > 3 ? atoi(argv[2]) : 0, givenUpper = argc > 3 ? atoi(argv[3]) : 0;
    const LPCWSTR blue = L"NORMALBLUE_INI";
    const Direction rtl = kRightToLeft;
    const Row rows[] = {
        {"workspace attached, no skin", kAttach, true, nullptr, kStacked, 250, 2000},
        {"workspace attached, blue skin", kAttach, true, blue, kStacked, 250, 2000},
        {"frame resized x4, no skin", kResize, true, nullptr, kStacked, 250, 2000},
        {"frame resized x4, blue skin", kResize, true, blue, kStacked, 250, 2000},
        {"the same, no workspace (ref.)", kResize, false, nullptr, kStacked, 250, 2000},
        {"the same, skin, no workspace (ref.)", kResize, false, blue, kStacked, 250, 2000},
        {"cascaded, attached, no skin", kAttach, true, nullptr, kCascaded, 1000, 5000},
        {"cascaded, attached, blue skin", kAttach, true, blue, kCascaded, 1000, 5000},
        {"cascaded, created, blue", kCreate, true, blue, kCascaded, 1000, 5000},
        {"cascaded, created, no workspace", kCreate, false, blue, kCascaded, 1000, 5000},
        {"cascaded, frame resized x4, blue", kResize, true, blue, kCascaded, 1000, 5000},
        {"cascaded, frame, no workspace", kResize, false, blue, kCascaded, 1000, 5000},
        {"cascaded, client resized x4, blue", kClientResize, true, blue, kCascaded, 1000, 5000},
        {"cascaded, the same, no workspace", kClientResize, false, blue, kCascaded, 1000, 5000},
        {"cascaded, a tenth closed, blue", kClose, true, blue, kCascaded, 1000, 5000},
        {"cascaded, closed, no workspace", kClose, false, blue, kCascaded, 1000, 5000},
        {"rtl cascaded, attached, blue", kAttach, true, blue, kCascaded, 250, 1000, rtl},
        {"rtl cascaded, created, blue", kCreate, true, blue, kCascaded, 250, 1000, rtl},
        {"rtl cascaded, created, no workspace", kCreate, false, blue, kCascaded, 250, 1000, rtl},
        {"rtl cascaded, frame resized x4, blue", kResize, true, blue, kCascaded, 250, 1000, rtl},
        {"rtl cascaded, frame, no workspace", kResize, false, blue, kCascaded, 250, 1000, rtl},
        {"rtl cascaded, client resized x4", kClientResize, true, blue, kCascaded, 250, 1000, rtl},
        {"rtl cascaded, client, no workspace", kClientResize, false, blue, kCascaded, 250, 1000, rtl},
    };
    BenchGrowthHeading(37);
    for (const Row& row : rows)
    {
        if (word && !strstr(row.name, word))
            continue;
        const int lower = givenLower > 0 ? givenLower : row.lower, upper = givenUpper > 0 ? givenUpper : row.upper;
        Run(lower / 10 > 0 ? lower / 10 : 1, row); // warm-up
        BenchGrowthPrint(37, row.name, "windows", lower, upper,
                         BenchMeasureGrowth(lower, upper, [&row](int count) { return Run(count, row); }));
    }
    return 0;
}
