// uilimits-workspace-bench
// The MDI tab workspace on many children, stacked at the client's corner or cascaded, with and
// without a skin, left to right and right to left: the time to attach it to an MDI client that has
// n children, to create n children in it, the time of the frame's first resize and of four, of four
// resizes of the client alone and of closing a tenth of the children one by one, and the same in
// the same frame without the workspace (in the tests' frame, in one built as a program builds it,
// and in one around a plain MDI client repainted whole after each resize, where the next document is
// asked for too, also by real Ctrl+F6 presses), at a small and a large n with the ratios of inputs and times, as
// uilimits-bench prints its paths. The steps of one frame are timed in one run and shared by their rows. Needs an X
// server (bench/uilimits.sh starts one).
#include "BenchClock.h"
#include "BenchGrowth.h"
#include "platform/mfc/MDIChildWnd.h"
#include "platform/mfc/MDIFrameWnd.h"
#include "tests/support/SkinMdiFrame.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/tabs/TabClientWnd.h"
#include "uilib/tabs/TabPaintManager.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The frame's sizes of the resize: each step is one resize of the frame, the first one the first
// resize the frame gets after the children are there.
const SIZE kResizeSteps[] = {{760, 560}, {600, 420}, {820, 600}, {560, 380}};
// The frame's sizes in the plain-client frame, whose first size is 1,000 x 700.
const SIZE kPlainClientSteps[] = {{1200, 900}, {600, 450}, {1000, 700}, {800, 600}};
// The client's own sizes, with the frame left as it is (a frame whose docked bars come and go).
const SIZE kClientSteps[] = {{700, 500}, {420, 300}, {780, 560}, {500, 340}};
// Cascaded children stand each a caption lower and to the right of the one before, as the MDI
// client's cascade places them, starting again at the corner after this many.
const int kCascadeStep = 22;
const int kCascadeRun = 16;

// The steps of a scenario, timed each on its own.
enum Measure
{
    kAttach,       // the workspace attached to the client with its children
    kCreate,       // the children created in the client (with the workspace attached first, or none)
    kFirstResize,  // the frame's first resize (kResizeSteps[0])
    kResize,       // the frame resized through kResizeSteps (the first one included)
    kClientResize, // the client resized through kClientSteps (its frame as it is)
    kClose,        // a tenth of the children closed one by one, each the one shown
    kNext,         // the next document four times, as Ctrl+F6 asks for it, right after the children came
    kNextKeys,     // the same by the keys: Ctrl+F6 pressed four times (SendInput), each press waited
                   // for (3 s at most) through a loop that hands the keys to TranslateMDISysAccel, as
                   // an MDI frame's message loop does; each press's wall time on the error output
    kMeasureCount,
};

// How the children meet the workspace.
enum Build
{
    kNoWorkspace,           // none: the same frame without it, for reference
    kNoWorkspaceDrawingOff, // none, the client's drawing off while children are created (as the
                            // workspace creates many), for reference
    kAttached,              // created first, then the workspace attached
    kCreatedIn,             // created in a client the workspace is attached to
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

// The frame around the client.
enum Host
{
    kBareFrame,        // the tests' MDI frame: a window procedure of its own and the client filling it
    kProgramFrame,     // built as a program builds it: a framework MDI frame with a command-bar manager
                       // and a tool bar docked at the top, the MDI client as its pane, framework children
    kPlainClientFrame, // a 1,000 x 700 framework frame with a command-bar manager and a tool bar, a
                       // plain MDI client as its pane, documents created by WM_MDICREATE at the
                       // client's own cascaded places and sizes; each resize (kPlainClientSteps) is
                       // followed by the manager's layout and a whole repaint of the frame and all
                       // its children at once
};

struct Scenario
{
    Build build;
    LPCWSTR skin; // a resource name, or none
    Placement placement;
    Direction direction;
    Host host;
    int run = 0; // runs of one scenario apart (a run whose first step must come first)
};

// The frame a scenario runs in, shown at the screen's corner.
class BenchFrame
{
  public:
    virtual ~BenchFrame() = default;
    virtual HWND hwnd() const = 0;
    virtual HWND client() const = 0;
    // A new captioned child of the client, without turning the message loop.
    virtual void CreateChild(LPCWSTR title, int x, int y, int cx, int cy) = 0;
    // What follows each resize of the frame before the loop turns.
    virtual void AfterResize()
    {
    }
    // The frame's sizes of the resizes, the first one the first resize.
    virtual const SIZE* ResizeSteps() const
    {
        return kResizeSteps;
    }
};

class BareFrame : public BenchFrame
{
  public:
    explicit BareFrame(DWORD exStyle) : m_frame(exStyle)
    {
    }
    HWND hwnd() const override
    {
        return m_frame.hwnd();
    }
    HWND client() const override
    {
        return m_frame.client();
    }
    void CreateChild(LPCWSTR title, int x, int y, int cx, int cy) override
    {
        m_frame.CreateChild(title, x, y, cx, cy);
    }

  private:
    rwtest::SkinMdiFrame m_frame;
};

// A framework frame with a command-bar manager and a tool bar docked at the top, shown, as a program
// builds it; the frame is made by the derived class.
class BarsFrame : public BenchFrame
{
  public:
    ~BarsFrame() override
    {
        m_manager->SetSite(nullptr);
        m_manager->InternalRelease();
        m_frame->DestroyWindow();
        rwtest::SkinMdiFrame::Pump();
    }
    HWND hwnd() const override
    {
        return m_frame->m_hWnd;
    }

  protected:
    // The manager and its tool bar on the frame made, then the frame shown and painted.
    void AddBarsAndShow(CFrameWnd* frame)
    {
        m_frame = frame;
        m_manager = new CWVPCommandBarManager;
        m_manager->Create(m_frame);
        CWVPToolBar* bar = m_manager->AddToolBar(L"Standard", 1000);
        for (int b = 0; b < 8; ++b)
            bar->GetControls()->AddByType(wvpControlButton, 20000 + b)->SetCaption(L"Tool");
        m_frame->RecalcLayout();
        m_frame->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_frame->m_hWnd);
        m_frame->UpdateWindow();
        rwtest::SkinMdiFrame::Pump();
    }
    CFrameWnd* m_frame = nullptr;
    CWVPCommandBarManager* m_manager = nullptr;
};

class ProgramFrame : public BarsFrame
{
  public:
    explicit ProgramFrame(DWORD exStyle)
    {
        m_mdiFrame = new CMDIFrameWnd;
        m_mdiFrame->Create(nullptr, L"MDI frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                           CRect(0, 0, rwtest::SkinMdiFrame::kWidth, rwtest::SkinMdiFrame::kHeight), nullptr, nullptr,
                           exStyle & WS_EX_LAYOUTRTL);
        AddBarsAndShow(m_mdiFrame);
    }
    HWND client() const override
    {
        return m_mdiFrame->m_hWndMDIClient;
    }
    void CreateChild(LPCWSTR title, int x, int y, int cx, int cy) override
    {
        CMDIChildWnd* child = new CMDIChildWnd;
        child->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(x, y, x + cx, y + cy),
                      m_mdiFrame);
    }

  private:
    CMDIFrameWnd* m_mdiFrame;
};

class PlainClientFrame : public BarsFrame
{
  public:
    PlainClientFrame()
    {
        WNDCLASSW wc = {};
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpfnWndProc = &DocumentProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kDocumentClass;
        ::RegisterClassW(&wc);
        CFrameWnd* frame = new CFrameWnd;
        frame->Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700));
        CLIENTCREATESTRUCT ccs = {};
        ccs.idFirstChild = 50000;
        m_client = ::CreateWindowExW(
            WS_EX_CLIENTEDGE, L"MDIClient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
            0, 0, 0, 0, frame->m_hWnd, reinterpret_cast<HMENU>(AFX_IDW_PANE_FIRST), ::GetModuleHandleW(nullptr), &ccs);
        AddBarsAndShow(frame);
    }
    HWND client() const override
    {
        return m_client;
    }
    // At the client's own place and size for the next document, whatever the scenario asks.
    void CreateChild(LPCWSTR title, int, int, int, int) override
    {
        MDICREATESTRUCTW create = {};
        create.szClass = kDocumentClass;
        create.szTitle = title;
        create.hOwner = ::GetModuleHandleW(nullptr);
        create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
        create.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ::SendMessageW(m_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create));
    }
    void AfterResize() override
    {
        m_manager->RecalcFrameLayoutNow();
        ::RedrawWindow(m_frame->m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    const SIZE* ResizeSteps() const override
    {
        return kPlainClientSteps;
    }

  private:
    static constexpr LPCWSTR kDocumentClass = L"RwBenchDocument";
    static LRESULT CALLBACK DocumentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::DefMDIChildProcW(hwnd, message, wParam, lParam);
    }
    HWND m_client;
};

struct Row
{
    const char* name;
    Measure measure;
    Scenario scenario;
    // The row's numbers of children (0: the table's, 1,000 and 2,000, or 2,000 and 5,000 heavy).
    int lower;
    int upper;
};

// Every step of one scenario with n children, timed: the children created (or the workspace
// attached), then the frame resized, the client resized and a tenth of the children closed, under
// the skin named or none, in the scenario's direction.
struct Times
{
    BenchTime step[kMeasureCount];
};

// Steps no row asks for are left out (steps: a bit for each Measure).
Times Run(int count, const Scenario& scenario, unsigned steps)
{
    std::unique_ptr<CWVPSkinManager> skin;
    if (scenario.skin)
    {
        skin.reset(new CWVPSkinManager());
        skin->GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
        if (!skin->LoadSkin(nullptr, scenario.skin))
        {
            fprintf(stderr, "the skin %ls did not load\n", reinterpret_cast<const wchar_t*>(scenario.skin));
            exit(1);
        }
    }
    Times times = {};
    {
        const DWORD exStyle = scenario.direction == kRightToLeft ? WS_EX_LAYOUTRTL : 0;
        std::unique_ptr<BenchFrame> host;
        if (scenario.host == kProgramFrame)
            host.reset(new ProgramFrame(exStyle));
        else if (scenario.host == kPlainClientFrame)
            host.reset(new PlainClientFrame());
        else
            host.reset(new BareFrame(exStyle));
        BenchFrame& frame = *host;
        CWVPTabClientWnd tabs;
        tabs.SetPaintManager(new CWVPTabPaintManager());
        auto attach = [&]() {
            tabs.AttachToClient(frame.hwnd(), frame.client(), TRUE);
            rwtest::SkinMdiFrame::Pump();
        };
        auto addChildren = [&]() {
            const bool drawingOff = scenario.build == kNoWorkspaceDrawingOff;
            if (drawingOff)
                ::SendMessageW(frame.client(), WM_SETREDRAW, FALSE, 0);
            for (int i = 0; i < count; ++i)
            {
                const int at = scenario.placement == kCascaded ? (i % kCascadeRun) * kCascadeStep : 0;
                frame.CreateChild(rwtest::DocTitle(i + 1), at, at, 200, 150);
            }
            if (drawingOff)
            {
                ::SendMessageW(frame.client(), WM_SETREDRAW, TRUE, 0);
                ::RedrawWindow(frame.client(), nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            }
            rwtest::SkinMdiFrame::Pump();
        };
        // With RW_BENCH_MARKS set, each timed step is marked by debug strings with the number of
        // children, so that a trace of the server's requests (WINEDEBUG=+server,+debugstr) shows
        // the step's own requests between them (bench/workspace-requests.sh counts them).
        const bool marks = getenv("RW_BENCH_MARKS") != nullptr;
        auto timed = [&](BenchTime& into, const std::function<void()>& step) {
            char mark[96];
            snprintf(mark, sizeof mark, "uilimits-workspace-bench: step %d of %d children starts\n",
                     int(&into - times.step), count);
            if (marks)
                ::OutputDebugStringA(mark);
            const BenchTime start = BenchTimeNow();
            step();
            into = BenchTimeNow() - start;
            if (marks)
                ::OutputDebugStringA("uilimits-workspace-bench: step ends\n");
        };
        auto resizeFrame = [&](const SIZE& size) {
            ::SetWindowPos(frame.hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            frame.AfterResize();
            rwtest::SkinMdiFrame::Pump();
        };
        const SIZE* resizes = frame.ResizeSteps();
        if (scenario.build == kCreatedIn)
            attach();
        if (scenario.build == kAttached)
            addChildren();
        timed(times.step[scenario.build == kAttached ? kAttach : kCreate],
              scenario.build == kAttached ? std::function<void()>(attach) : std::function<void()>(addChildren));
        if (steps & 1u << kNext)
            timed(times.step[kNext], [&]() {
                for (int i = 0; i < 4; ++i)
                {
                    HWND active = reinterpret_cast<HWND>(::SendMessageW(frame.client(), WM_MDIGETACTIVE, 0, 0));
                    ::SendMessageW(active, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
                    rwtest::SkinMdiFrame::Pump();
                }
            });
        if (steps & 1u << kNextKeys)
            timed(times.step[kNextKeys], [&]() {
                auto active = [&]() {
                    return reinterpret_cast<HWND>(::SendMessageW(frame.client(), WM_MDIGETACTIVE, 0, 0));
                };
                ::SetForegroundWindow(frame.hwnd());
                ::SetFocus(active());
                for (int i = 0; i < 4; ++i)
                {
                    const HWND before = active();
                    INPUT keys[4] = {};
                    const WORD vks[4] = {VK_CONTROL, VK_F6, VK_F6, VK_CONTROL};
                    for (int k = 0; k < 4; ++k)
                    {
                        keys[k].type = INPUT_KEYBOARD;
                        keys[k].ki.wVk = vks[k];
                        keys[k].ki.wScan = WORD(::MapVirtualKeyW(vks[k], MAPVK_VK_TO_VSC));
                        keys[k].ki.dwFlags = k >= 2 ? KEYEVENTF_KEYUP : 0;
                    }
                    // RW_BENCH_KEYS_OUTSIDE: the presses come from outside (xdotool on the X
                    // display, as a user's keyboard): each is asked for on the error output.
                    const bool outside = getenv("RW_BENCH_KEYS_OUTSIDE") != nullptr;
                    const double start = BenchNow();
                    if (outside)
                    {
                        fprintf(stderr, "ready for press %d\n", i + 1);
                        fflush(stderr);
                    }
                    else
                        ::SendInput(4, keys, sizeof(INPUT));
                    while (active() == before && BenchNow() - start < (outside ? 10 : 3))
                    {
                        MSG msg;
                        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                        {
                            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                            continue;
                        }
                        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST &&
                            ::TranslateMDISysAccel(frame.client(), &msg))
                            continue;
                        ::TranslateMessage(&msg);
                        ::DispatchMessageW(&msg);
                    }
                    fprintf(stderr, "%d documents, Ctrl+F6 press %d: %.3f s%s (focus %p, foreground %s)\n", count,
                            i + 1, BenchNow() - start, active() == before ? ", the active document did not change" : "",
                            static_cast<void*>(::GetFocus()),
                            ::GetForegroundWindow() == frame.hwnd() ? "the frame" : "another window");
                    rwtest::SkinMdiFrame::Pump();
                }
            });
        if (steps & ~(1u << kAttach | 1u << kCreate | 1u << kNext | 1u << kNextKeys))
            timed(times.step[kFirstResize], [&]() { resizeFrame(resizes[0]); });
        if (steps & (1u << kResize | 1u << kClientResize | 1u << kClose))
            timed(times.step[kResize], [&]() {
                for (size_t i = 1; i < sizeof(kResizeSteps) / sizeof(kResizeSteps[0]); ++i)
                    resizeFrame(resizes[i]);
            });
        times.step[kResize] = BenchTime{times.step[kResize].cpu + times.step[kFirstResize].cpu,
                                        times.step[kResize].wall + times.step[kFirstResize].wall};
        if (steps & (1u << kClientResize | 1u << kClose))
            timed(times.step[kClientResize], [&]() {
                for (const SIZE& size : kClientSteps)
                {
                    ::SetWindowPos(frame.client(), nullptr, 0, 0, size.cx, size.cy,
                                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                    rwtest::SkinMdiFrame::Pump();
                }
            });
        if (steps & 1u << kClose)
            timed(times.step[kClose], [&]() {
                for (int i = 0; i < count / 10; ++i)
                {
                    HWND shown = ::GetWindow(frame.client(), GW_CHILD);
                    if (!shown)
                        break;
                    ::SendMessageW(frame.client(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(shown), 0);
                    rwtest::SkinMdiFrame::Pump();
                }
            });
        if (tabs.GetSafeHwnd())
            tabs.DetachFromClient();
    }
    rwtest::SkinMdiFrame::Pump();
    return times;
}

// The runs of each scenario, shared by its rows: a row's k-th run at n children is the scenario's
// k-th run at n, made when the first of its rows asks for it (a flagged row asks for more).
class ScenarioRuns
{
  public:
    // The rows that will ask: a scenario's runs take only the steps its rows time.
    explicit ScenarioRuns(const std::vector<const Row*>& rows)
    {
        for (const Row* row : rows)
            m_steps[Key(row->scenario)] |= 1u << row->measure;
    }
    BenchTime Time(const Row& row, int count)
    {
        const std::string scenario = Key(row.scenario);
        const int asked = m_asked[scenario + "/" + row.name + "/" + std::to_string(count)]++;
        std::vector<Times>& runs = m_runs[scenario + "/" + std::to_string(count)];
        if (runs.empty())
            Run(count / 10 > 0 ? count / 10 : 1, row.scenario, m_steps[scenario]); // warm-up
        while (int(runs.size()) <= asked)
            runs.push_back(Run(count, row.scenario, m_steps[scenario]));
        return runs[asked].step[row.measure];
    }

  private:
    static std::string Key(const Scenario& scenario)
    {
        char key[80];
        snprintf(key, sizeof(key), "%d %p %d %d %d %d", int(scenario.build), static_cast<const void*>(scenario.skin),
                 int(scenario.placement), int(scenario.direction), int(scenario.host), scenario.run);
        return key;
    }
    std::map<std::string, std::vector<Times>> m_runs;
    std::map<std::string, int> m_asked;
    std::map<std::string, unsigned> m_steps;
};
} // namespace

// uilimits-workspace-bench [--heavy] [WORD [SMALL LARGE]]: every row, or those whose name holds
// WORD (or any of the words it separates by '|'), at the row's own numbers of children or at SMALL
// and LARGE. The table of both directions runs at 1,000 and 2,000 children, with --heavy at 2,000
// and 5,000. A row whose time grew faster than its children is flagged.
int main(int argc, char** argv)
{
    const bool heavy = argc > 1 && !strcmp(argv[1], "--heavy");
    if (heavy)
        --argc, ++argv;
    const char* word = argc > 1 ? argv[1] : nullptr;
    const int givenLower = argc > 3 ? atoi(argv[2]) : 0, givenUpper = argc > 3 ? atoi(argv[3]) : 0;
    const LPCWSTR blue = L"NORMALBLUE_INI";
    const Scenario stacked = {kAttached, nullptr, kStacked, kLeftToRight, kBareFrame};
    const Scenario stackedBlue = {kAttached, blue, kStacked, kLeftToRight, kBareFrame};
    const Scenario stackedNone = {kNoWorkspace, nullptr, kStacked, kLeftToRight, kBareFrame};
    const Scenario stackedBlueNone = {kNoWorkspace, blue, kStacked, kLeftToRight, kBareFrame};
    std::vector<Row> rows = {
        {"workspace attached, no skin", kAttach, stacked, 250, 2000},
        {"workspace attached, blue skin", kAttach, stackedBlue, 250, 2000},
        {"frame resized x4, no skin", kResize, stacked, 250, 2000},
        {"frame resized x4, blue skin", kResize, stackedBlue, 250, 2000},
        {"the same, no workspace (ref.)", kResize, stackedNone, 250, 2000},
        {"the same, skin, no workspace (ref.)", kResize, stackedBlueNone, 250, 2000},
        {"cascaded, attached, no skin", kAttach, {kAttached, nullptr, kCascaded, kLeftToRight, kBareFrame}, 1000, 5000},
        // What creating children costs without the skin: the workspace's share, and the window
        // system's own beside it.
        {"cascaded, created, no skin", kCreate, {kCreatedIn, nullptr, kCascaded, kLeftToRight, kBareFrame}},
        {"cascaded, created, plain (ref.)", kCreate, {kNoWorkspace, nullptr, kCascaded, kLeftToRight, kBareFrame}},
        {"cascaded, created, plain, drawing off (ref.)",
         kCreate,
         {kNoWorkspaceDrawingOff, nullptr, kCascaded, kLeftToRight, kBareFrame}},
        {"rtl cascaded, created, plain, drawing off (ref.)",
         kCreate,
         {kNoWorkspaceDrawingOff, nullptr, kCascaded, kRightToLeft, kBareFrame}},
    };
    // Cascaded under the blue skin, in both directions, beside the same frame without the workspace.
    for (const Direction direction : {kLeftToRight, kRightToLeft})
    {
        const Scenario attached = {kAttached, blue, kCascaded, direction, kBareFrame};
        const Scenario createdIn = {kCreatedIn, blue, kCascaded, direction, kBareFrame};
        const Scenario none = {kNoWorkspace, blue, kCascaded, direction, kBareFrame};
        const bool rtl = direction == kRightToLeft;
        const std::vector<Row> table = {
            {rtl ? "rtl cascaded, attached, blue" : "cascaded, attached, blue", kAttach, attached},
            {rtl ? "rtl cascaded, created, blue" : "cascaded, created, blue", kCreate, createdIn},
            {rtl ? "rtl cascaded, created, no workspace" : "cascaded, created, no workspace", kCreate, none},
            {rtl ? "rtl cascaded, first resize, blue" : "cascaded, first resize, blue", kFirstResize, attached},
            {rtl ? "rtl cascaded, first, no workspace" : "cascaded, first, no workspace", kFirstResize, none},
            {rtl ? "rtl cascaded, frame resized x4, blue" : "cascaded, frame resized x4, blue", kResize, attached},
            {rtl ? "rtl cascaded, frame, no workspace" : "cascaded, frame, no workspace", kResize, none},
            {rtl ? "rtl cascaded, client resized x4, blue" : "cascaded, client resized x4, blue", kClientResize,
             attached},
            {rtl ? "rtl cascaded, client, no workspace" : "cascaded, the same, no workspace", kClientResize, none},
        };
        rows.insert(rows.end(), table.begin(), table.end());
        // The same children in a frame built as a program builds it (a command-bar manager with a
        // tool bar, the client its pane, framework children open before the workspace comes).
        const Scenario program = {kAttached, blue, kCascaded, direction, kProgramFrame};
        const Scenario programNone = {kNoWorkspace, blue, kCascaded, direction, kProgramFrame};
        const std::vector<Row> programTable = {
            {rtl ? "rtl program frame, attached, blue" : "program frame, attached, blue", kAttach, program},
            {rtl ? "rtl program frame, first resize, blue" : "program frame, first resize, blue", kFirstResize,
             program},
            {rtl ? "rtl program frame, first, no workspace" : "program frame, first, no workspace", kFirstResize,
             programNone},
            {rtl ? "rtl program frame, resized x4, blue" : "program frame, resized x4, blue", kResize, program},
        };
        rows.insert(rows.end(), programTable.begin(), programTable.end());
        // Closing right to left without the workspace grows faster than the children (a tenth of
        // 100 and of 200 took 1.4 and 7.9 CPU-s): left to right only.
        if (!rtl)
        {
            rows.push_back({"cascaded, a tenth closed, blue", kClose, attached});
            rows.push_back({"cascaded, closed, no workspace", kClose, none});
        }
    }
    // The frame of a plain MDI client under a command-bar manager, documents at the client's own
    // cascaded places, each resize followed by the manager's layout and a whole repaint.
    const Scenario plain = {kAttached, blue, kCascaded, kLeftToRight, kPlainClientFrame};
    const Scenario plainNone = {kNoWorkspace, blue, kCascaded, kLeftToRight, kPlainClientFrame};
    rows.push_back({"plain client frame, attached, blue", kAttach, plain});
    rows.push_back({"plain client frame, first resize, blue", kFirstResize, plain});
    rows.push_back({"plain client frame, first, no workspace", kFirstResize, plainNone});
    rows.push_back({"plain client frame, resized x4, blue", kResize, plain});
    // The next document asked for right after the documents came, in runs of their own.
    const Scenario plainNext = {kAttached, blue, kCascaded, kLeftToRight, kPlainClientFrame, 1};
    const Scenario plainNoneNext = {kNoWorkspace, blue, kCascaded, kLeftToRight, kPlainClientFrame, 1};
    rows.push_back({"plain client frame, next document x4, blue", kNext, plainNext});
    rows.push_back({"plain client frame, next x4, no workspace", kNext, plainNoneNext});
    const Scenario plainKeys = {kAttached, blue, kCascaded, kLeftToRight, kPlainClientFrame, 2};
    const Scenario plainNoneKeys = {kNoWorkspace, blue, kCascaded, kLeftToRight, kPlainClientFrame, 2};
    rows.push_back({"plain client frame, Ctrl+F6 x4 by keys, blue", kNextKeys, plainKeys});
    rows.push_back({"Ctrl+F6 x4 by keys, no workspace", kNextKeys, plainNoneKeys});
    // WORD may name several, each after a '|': the rows whose name holds any of them.
    std::vector<std::string> words;
    for (const char* from = word; from;)
    {
        const char* bar = strchr(from, '|');
        words.push_back(bar ? std::string(from, bar) : std::string(from));
        from = bar ? bar + 1 : nullptr;
    }
    std::vector<const Row*> chosen;
    for (const Row& row : rows)
        if (words.empty() ||
            std::any_of(words.begin(), words.end(), [&](const std::string& w) { return strstr(row.name, w.c_str()); }))
            chosen.push_back(&row);
    ScenarioRuns runs(chosen);
    BenchGrowthHeading(37);
    for (const Row* chosenRow : chosen)
    {
        const Row& row = *chosenRow;
        const int ownLower = row.lower > 0 ? row.lower : heavy ? 2000 : 1000;
        const int ownUpper = row.upper > 0 ? row.upper : heavy ? 5000 : 2000;
        const int lower = givenLower > 0 ? givenLower : ownLower, upper = givenUpper > 0 ? givenUpper : ownUpper;
        BenchGrowthPrint(37, row.name, "windows", lower, upper,
                         BenchMeasureGrowth(
                             lower, upper, [&](int count) { return runs.Time(row, count); },
                             row.scenario.build == kNoWorkspace || row.scenario.build == kNoWorkspaceDrawingOff
                                 ? kBenchReference
                                 : kBenchOurPath));
    }
    return 0;
}
