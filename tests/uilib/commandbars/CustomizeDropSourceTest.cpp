// Customize drags of controls between two docked tool bars with real input (SendInput in a virtual
// desktop of the suite's own, see tools/wineprefix.sh): the drop mark and cursor shown while
// dragging, moves, copies with Ctrl, drops outside every bar, Escape, the separator a control gets
// or loses when dropped on itself, and the customize window's context menu on a right click. The
// steps run from a thread timer, inside the drag's own loop.
#include "RwTest.h"
#include "RealInput.h"
#include "WideText.h"
#include "XTestInput.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/CustomizeDropSource.h"
#include "uilib/commandbars/CustomizeWindow.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ToolBar.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using rwtest::SendKey;
using rwtest::SendMouse;

// A step answers whether it is done; a step that waits for something answers false until it
// happened (or its time is up), and the next steps wait for it.
using Step = std::function<bool()>;
std::vector<Step>* g_steps = nullptr;
size_t g_next = 0;
bool g_failsafeFired = false;
UINT_PTR g_failsafe = 0;

// How long a wait may take before it counts as a hang: far above what a drag takes to reach a bar
// on a loaded machine, below the suite's time-out, so that a wait that never ends fails its test by
// name.
const DWORD kHangLimitMs = 600000;

// Ends a menu loop that a fault left open, so that the test fails instead of hanging.
void CALLBACK FailsafeTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    g_failsafe = 0;
    g_failsafeFired = true;
    WVPMouseManager()->CloseTrackedBars();
}

// Every step ends (a wait at the latest at the hang limit), so only a loop still open after the
// last one can keep the test from going on: the failsafe is set then.
void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_steps || g_next >= g_steps->size() || !(*g_steps)[g_next]())
        return;
    if (++g_next == g_steps->size())
        g_failsafe = ::SetTimer(nullptr, 0, kHangLimitMs, FailsafeTimer);
}

void Pump(DWORD milliseconds)
{
    for (DWORD until = ::GetTickCount() + milliseconds; LONG(until - ::GetTickCount()) > 0;)
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Runs the steps one per timer tick (the drag's and the menu's loops tick them too), pumping until
// they are done and the input is handled.
bool RunSteps(std::vector<Step> steps)
{
    g_steps = &steps;
    g_next = 0;
    g_failsafeFired = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, StepTimer);
    while (g_next < steps.size())
        Pump(20);
    // The last input is handled before the checks.
    Pump(300);
    ::KillTimer(nullptr, timer);
    if (g_failsafe)
        ::KillTimer(nullptr, g_failsafe);
    g_failsafe = 0;
    g_steps = nullptr;
    return g_next == steps.size() && !g_failsafeFired;
}

// The Ctrl key pressed or released on the X server's keyboard, as a user's key is. Each pointer move
// the test sends makes Wine warp the X pointer under a pointer grab; the X server then reports its
// keyboard, and Wine takes that report as the keys' state. A Ctrl pressed only in Wine's own state
// (SendInput) would come up again there, silently, whenever such a report is handled after it.
rwtest::XTestInput* g_keyboard = nullptr;

void HoldCtrl(bool press)
{
    g_keyboard->Hold(rwtest::XTestInput::kControl, press);
}

// A step that does something once.
template <class Action> Step Do(Action action)
{
    return [action] {
        action();
        return true;
    };
}

// A step that waits until the condition holds, however long a loaded machine takes: only a wait
// that reaches the hang limit fails the test (the checks after it would read a drag that had not
// got there). A pointer move that the desktop has not passed on yet is sent again every few ticks,
// one pixel off and back, when given.
template <class Condition> Step Until(Condition condition, CPoint pointer = CPoint(-1, -1))
{
    auto start = std::make_shared<DWORD>(0);
    auto ticks = std::make_shared<int>(0);
    return [condition, start, ticks, pointer] {
        if (!*start)
            *start = ::GetTickCount();
        if (condition())
            return true;
        if (pointer.x >= 0 && ++*ticks % 5 == 0)
            SendMouse(0, pointer + CPoint((*ticks / 5) % 2, 0));
        if (::GetTickCount() - *start <= kHangLimitMs)
            return false;
        // The steps go on, so that the drag ends and lets the pointer go.
        ADD_FAILURE() << "the condition did not hold within " << kHangLimitMs << " ms";
        return true;
    };
}

// Two tool bars docked in a shown foreground frame in customize mode: "One" at the top with A, B
// (beginning a group) and C, "Two" at the bottom with X and Y. Each bar also holds its chevron
// button, first in its collection (no caption, not movable).
struct CustomizeFrame
{
    CustomizeFrame()
    {
        frame = new CFrameWnd();
        EXPECT_TRUE(frame->Create(nullptr, L"frame", WS_OVERLAPPEDWINDOW, CRect(100, 100, 700, 500)));
        pane.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST);
        EXPECT_TRUE(manager.Create(frame));
        one = AddBar(L"One", 1001, {L"A", L"B", L"C"});
        Find(one, "B")->SetBeginGroup(TRUE);
        two = AddBar(L"Two", 1002, {L"X", L"Y"});
        manager.DockCommandBarAt(two, wvpBarBottom);
        frame->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(frame->m_hWnd);
        frame->RecalcLayout();
        manager.SetCustomizeMode(TRUE);
        Pump(100);
    }
    ~CustomizeFrame()
    {
        manager.GetDropSource()->SetCustomizeWindow(nullptr);
        manager.SetSite(nullptr);
        frame->DestroyWindow();
        Pump(50);
    }
    CWVPToolBar* AddBar(LPCWSTR title, UINT id, std::vector<LPCWSTR> captions)
    {
        CWVPToolBar* bar = manager.AddToolBar(title, id);
        for (size_t i = 0; i < captions.size(); ++i)
        {
            CWVPControl* control = bar->GetControls()->AddByType(wvpControlButton, int(id * 10 + i));
            control->SetCaption(captions[i]);
            control->SetStyle(wvpButtonCaption);
        }
        return bar;
    }
    static CWVPControl* Find(CWVPCommandBar* bar, const char* caption)
    {
        for (int i = 0; i < bar->GetControlCount(); ++i)
            if (rwtest::Utf8(bar->GetControl(i)->GetCaption()) == caption)
                return bar->GetControl(i);
        ADD_FAILURE() << "no control " << caption;
        return bar->GetControl(0);
    }
    // The screen point at a control's centre, moved by the offset.
    CPoint At(CWVPCommandBar* bar, const char* caption, int dx = 0) const
    {
        CPoint pt = Find(bar, caption)->GetRect().CenterPoint() + CPoint(dx, 0);
        bar->ClientToScreen(&pt);
        return pt;
    }

    CFrameWnd* frame = nullptr;
    CWnd pane;
    CWVPCommandBarManager manager;
    CWVPToolBar* one = nullptr;
    CWVPToolBar* two = nullptr;
};

// The bar's captioned controls in order, "|" before each that begins a group.
std::string Captions(CWVPCommandBar* bar)
{
    std::string text;
    for (int i = 0; i < bar->GetControlCount(); ++i)
    {
        CWVPControl* control = bar->GetControl(i);
        if (control->GetCaption().IsEmpty())
            continue;
        text += control->GetBeginGroup() ? "|" : "";
        text += rwtest::Utf8(control->GetCaption());
    }
    return text;
}

// What a step saw while the drag ran.
struct Seen
{
    CRect mark;
    BOOL horizontal = -1;
    HCURSOR cursor = nullptr;
    CWVPCommandBar* target = nullptr;
};
} // namespace

TEST(CustomizeDropSourceTest, ControlsMoveAndCopyBetweenBars)
{
    enum Finish
    {
        Release,
        ReleaseWithCtrl,
        Escape,
    };
    struct Case
    {
        const char* name;
        const char* from; // on bar One
        const char* to;   // on bar Two, null for the frame's pane (no bar)
        int dx;           // offset from that control's centre
        Finish finish;
        const char* one;
        const char* two;
        bool marked; // a drop mark showed on bar Two before the finish
    } cases[] = {
        {"B moved after Y: C takes its separator", "B", "Y", 6, Release, "A|C", "XYB", true},
        {"A moved before X", "A", "X", -6, Release, "|BC", "AXY", true},
        {"C copied with Ctrl", "C", "Y", 6, ReleaseWithCtrl, "A|BC", "XYC", true},
        {"dropped on no bar: removed", "B", nullptr, 0, Release, "A|C", "XY", false},
        {"Escape keeps everything", "B", "Y", 6, Escape, "A|BC", "XY", true},
    };
    rwtest::XTestInput keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "the X server's XTEST extension";
    g_keyboard = &keyboard;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CustomizeFrame f;
        CWVPCustomizeDropSource* source = f.manager.GetDropSource();
        const CPoint from = f.At(f.one, c.from);
        CPoint to;
        if (c.to)
            to = f.At(f.two, c.to, c.dx);
        else
        {
            CRect pane;
            f.pane.GetWindowRect(&pane);
            to = pane.CenterPoint();
        }
        Seen seen, seenCtrl;
        std::vector<Step> steps;
        steps.push_back(Do([=] { SendMouse(0, from); }));
        steps.push_back(Do([=] { SendMouse(MOUSEEVENTF_LEFTDOWN, from); }));
        for (int i = 1; i <= 6; ++i)
        {
            const CPoint at(from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6);
            steps.push_back(Do([=] { SendMouse(0, at); }));
        }
        // Once the last move reached the drag: over bar Two it is the target, elsewhere no bar is.
        steps.push_back(Until(
            [&] { return c.to ? source->GetTarget() == f.two : ::GetCursor() == source->GetNoDropCursor(); }, to));
        steps.push_back(Do([&] {
            seen.mark = f.two->GetDropMark();
            seen.horizontal = f.two->IsDropMarkHorizontal();
            seen.cursor = ::GetCursor();
            seen.target = source->GetTarget();
        }));
        if (c.finish == ReleaseWithCtrl)
        {
            steps.push_back(Do([] { HoldCtrl(true); }));
            // A pointer move sent before the key (a repeat of the wait above) may reach the drag
            // after it, without Ctrl, and turn the copy back into a move: a user's next move shows
            // the copy again, and so does the wait's own move.
            steps.push_back(Until([&] { return ::GetCursor() == source->GetCopyCursor(); }, to));
            steps.push_back(Do([&] { seenCtrl.cursor = ::GetCursor(); }));
            // The pointer moves on with Ctrl held, and the drop is still a copy.
            steps.push_back(Do([=] { SendMouse(0, to + CPoint(1, 0)); }));
            steps.push_back(Do([=] { SendMouse(0, to); }));
            steps.push_back(Until([&] { return ::GetCursor() == source->GetCopyCursor(); }, to));
        }
        if (c.finish == Escape)
            steps.push_back(Do([] { SendKey(VK_ESCAPE); }));
        steps.push_back(Do([=] { SendMouse(MOUSEEVENTF_LEFTUP, to); }));
        if (c.finish == ReleaseWithCtrl)
            steps.push_back(Do([] { HoldCtrl(false); }));
        ASSERT_TRUE(RunSteps(steps));

        EXPECT_EQ(c.one, Captions(f.one));
        EXPECT_EQ(c.two, Captions(f.two));
        if (c.marked)
        {
            EXPECT_EQ(6, seen.mark.Width());
            EXPECT_FALSE(seen.horizontal);
            EXPECT_EQ(f.two, seen.target);
            EXPECT_EQ(source->GetMoveCursor(), seen.cursor);
        }
        else
        {
            EXPECT_TRUE(seen.target == nullptr);
            EXPECT_EQ(source->GetNoDropCursor(), seen.cursor);
        }
        if (c.finish == ReleaseWithCtrl)
            EXPECT_EQ(source->GetCopyCursor(), seenCtrl.cursor);
        EXPECT_TRUE(f.two->GetDropMark().IsRectEmpty()) << "the mark goes with the drag";
        EXPECT_TRUE(source->GetTarget() == nullptr);
        EXPECT_TRUE(::GetCapture() == nullptr);
    }
}

TEST(CustomizeDropSourceTest, DroppedOnItselfAControlGainsOrLosesItsSeparator)
{
    struct Case
    {
        const char* name;
        const char* control;
        int pressDx; // from the control's centre
        int dropDx;
        const char* one;
    } cases[] = {
        {"C moved 6 pixels onto its right half", "C", -2, 4, "A|B|C"},
        {"C moved 3 pixels: nothing", "C", 1, 4, "A|BC"},
        {"C moved 4 pixels: nothing", "C", 0, 4, "A|BC"},
        {"B moved 6 pixels onto its left half", "B", 2, -4, "ABC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CustomizeFrame f;
        const CPoint press = f.At(f.one, c.control, c.pressDx);
        const CPoint drop = f.At(f.one, c.control, c.dropDx);
        const CPoint half((press.x + drop.x) / 2, press.y);
        CWVPCustomizeDropSource* source = f.manager.GetDropSource();
        ASSERT_TRUE(RunSteps({Do([=] { SendMouse(0, press); }), Do([=] { SendMouse(MOUSEEVENTF_LEFTDOWN, press); }),
                              Do([=] { SendMouse(0, half); }), Do([=] { SendMouse(0, drop); }),
                              Until([&] { return source->GetTarget() == f.one; }, drop),
                              Do([=] { SendMouse(MOUSEEVENTF_LEFTUP, drop); })}));
        EXPECT_EQ(c.one, Captions(f.one));
        EXPECT_EQ("XY", Captions(f.two));
        EXPECT_EQ(CustomizeFrame::Find(f.one, c.control), f.manager.GetDragControl());
    }
}

TEST(CustomizeDropSourceTest, TheDropHappensWhereTheButtonWentUpEvenWithoutAMoveThere)
{
    // The button goes up 6 pixels on, onto C's right half, with no pointer move there first (a
    // move the drag had not taken yet when the button went up): C gains its separator.
    CustomizeFrame f;
    const CPoint press = f.At(f.one, "C", -2), half = f.At(f.one, "C", 1), drop = f.At(f.one, "C", 4);
    CWVPCustomizeDropSource* source = f.manager.GetDropSource();
    ASSERT_TRUE(
        RunSteps({Do([=] { SendMouse(0, press); }), Do([=] { SendMouse(MOUSEEVENTF_LEFTDOWN, press); }),
                  Do([=] { SendMouse(0, half); }),
                  Until([&] { return source->GetTarget() == f.one && ::GetCapture(); }, half), Do([=] {
                      HWND capture = ::GetCapture();
                      POINT at = drop;
                      ::ScreenToClient(capture, &at);
                      ::PostMessageW(capture, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
                  }),
                  Until([&] { return ::GetCapture() == nullptr; }), Do([=] { SendMouse(MOUSEEVENTF_LEFTUP, half); })}));
    EXPECT_EQ("A|B|C", Captions(f.one));
    EXPECT_EQ("XY", Captions(f.two));
}

TEST(CustomizeDropSourceTest, RightClickShowsTheCustomizeWindowsContextMenu)
{
    CustomizeFrame f;
    CWVPCustomizeWindow window;
    ASSERT_TRUE(window.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), L"Customize", WS_POPUP | WS_VISIBLE, 450, 520,
                                200, 100, nullptr, nullptr));
    window.SetCommandBars(&f.manager);
    CWVPPopupBar* menu = CWVPPopupBar::CreatePopupBar(&f.manager);
    menu->GetControls()->AddByType(wvpControlButton, 4711)->SetCaption(L"Delete");
    window.SetContextMenu(menu);
    menu->InternalRelease();
    f.manager.GetDropSource()->SetCustomizeWindow(&window);
    ::SetForegroundWindow(f.frame->m_hWnd);

    const CPoint at = f.At(f.two, "Y");
    CRect pane;
    f.pane.GetWindowRect(&pane);
    const CPoint away(pane.left + 20, pane.top + 20);
    BOOL shown = FALSE;
    CRect rcMenu;
    ASSERT_TRUE(RunSteps({Do([=] { SendMouse(0, at); }), Do([=] { SendMouse(MOUSEEVENTF_RIGHTDOWN, at); }),
                          Do([=] { SendMouse(MOUSEEVENTF_RIGHTUP, at); }),
                          Until([&] { return ::IsWindowVisible(menu->GetSafeHwnd()); }), Do([&] {
                              shown = ::IsWindowVisible(menu->GetSafeHwnd());
                              menu->GetWindowRect(&rcMenu);
                          }),
                          // A click elsewhere closes the menu.
                          Do([=] { SendMouse(0, away); }), Do([=] { SendMouse(MOUSEEVENTF_LEFTDOWN, away); }),
                          Do([=] { SendMouse(MOUSEEVENTF_LEFTUP, away); })}));
    EXPECT_TRUE(shown);
    EXPECT_EQ(at.x, rcMenu.left);
    EXPECT_EQ(at.y, rcMenu.top);
    EXPECT_FALSE(::IsWindowVisible(menu->GetSafeHwnd()));
    EXPECT_EQ(CustomizeFrame::Find(f.two, "Y"), f.manager.GetDragControl());
    f.manager.GetDropSource()->SetCustomizeWindow(nullptr);
    window.DestroyWindow();
}
