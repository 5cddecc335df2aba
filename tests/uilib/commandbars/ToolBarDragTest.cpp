// A docked tool bar dragged by real input (SendInput in a virtual desktop of the test's own, see
// tools/wineprefix.sh): pulled away from the dock bars it floats, pulled back onto the top dock
// bar it docks again; a floating bar resized by its edges; a popup torn off into a floating bar.
// A floating dialog bar resized by its edges and corners. The steps run from a thread timer, inside
// the drag's own loop.
#include "ManagedFrame.h"
#include "RwTest.h"
#include "RealInput.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/DockBar.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/ControlGallery.h"
#include "uilib/commandbars/DialogBar.h"
#include "uilib/commandbars/GalleryItemCollection.h"
#include "uilib/commandbars/ToolBar.h"

#include <functional>
#include <vector>

namespace
{
const UINT IDR_GOOD = 3001;

using rwtest::SendKey;
using rwtest::SendMouse;

std::vector<std::function<void()>>* g_steps = nullptr;
size_t g_next = 0;

void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_steps && g_next < g_steps->size())
        (*g_steps)[g_next++]();
}

// Runs the steps one per timer tick, pumping until they are done and the input is handled; a
// modal loop given runs first, the steps ticking inside it.
bool RunSteps(std::vector<std::function<void()>> steps, std::function<void()> modal = {})
{
    g_steps = &steps;
    g_next = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, StepTimer);
    if (modal)
        modal();
    const DWORD deadline = ::GetTickCount() + 15000;
    while (g_next < steps.size() && LONG(deadline - ::GetTickCount()) > 0)
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    ::KillTimer(nullptr, timer);
    g_steps = nullptr;
    // The last release is handled before the check, and what it posted: nothing holds the mouse
    // and no input or posted message waits.
    bool settled = false;
    const DWORD settleBy = ::GetTickCount() + 15000;
    while (!settled && LONG(settleBy - ::GetTickCount()) > 0)
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        settled = !::GetCapture() && !(HIWORD(::GetQueueStatus(QS_INPUT | QS_POSTMESSAGE)));
        if (!settled)
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return g_next == steps.size() && settled;
}

// A press at `from`, moves in small steps to `to`, a release there.
std::vector<std::function<void()>> Drag(CPoint from, CPoint to)
{
    std::vector<std::function<void()>> steps;
    steps.push_back([=] { SendMouse(0, from); });
    steps.push_back([=] { SendMouse(MOUSEEVENTF_LEFTDOWN, from); });
    const int count = 8;
    for (int i = 1; i <= count; ++i)
    {
        const CPoint at(from.x + (to.x - from.x) * i / count, from.y + (to.y - from.y) * i / count);
        steps.push_back([=] { SendMouse(0, at); });
    }
    steps.push_back([=] { SendMouse(MOUSEEVENTF_LEFTUP, to); });
    return steps;
}

// A shown, foreground frame with a pane and its command-bar manager.
struct DragFrame : rwtest::ManagedFrame
{
    DragFrame() : ManagedFrame(CRect(100, 100, 700, 500))
    {
        frame->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(frame->m_hWnd);
    }
};
} // namespace

TEST(ToolBarDragTest, DraggedBarFloatsAndDocksAgain)
{
    DragFrame host;
    CFrameWnd* frame = host.frame;
    CWnd& pane = host.pane;
    CWVPCommandBarManager& manager = host.manager;
    CWVPToolBar* bar = manager.AddToolBar(L"Tools", IDR_GOOD);
    ASSERT_TRUE(bar != nullptr);
    bar->LoadToolBar(IDR_GOOD);
    bar->SetShowGripper(TRUE);
    frame->RecalcLayout();
    frame->UpdateWindow();

    // Pulled from its gripper to the middle of the client area: the bar floats there.
    CRect rcBar;
    bar->GetWindowRect(&rcBar);
    const CPoint gripper(rcBar.left + 3, rcBar.CenterPoint().y);
    CRect rcClient;
    frame->GetClientRect(&rcClient);
    frame->ClientToScreen(&rcClient);
    const CPoint middle = rcClient.CenterPoint();
    ASSERT_TRUE(RunSteps(Drag(gripper, middle)));
    EXPECT_EQ(wvpBarFloating, bar->GetPosition());
    EXPECT_TRUE(bar->GetDockBar() == nullptr);
    EXPECT_TRUE(::GetWindowLongW(bar->m_hWnd, GWL_STYLE) & WS_POPUP);
    CRect rcFloating;
    bar->GetWindowRect(&rcFloating);
    EXPECT_TRUE(rcFloating.PtInRect(middle)) << rcFloating.left << "," << rcFloating.top;
    // The bar never floated before: its window is laid out to hold every button, not left an empty
    // caption.
    const CRect rcWindow(CPoint(0, 0), rcFloating.Size());
    CWVPControls* controls = bar->GetControls();
    int shown = 0;
    for (int i = 0; i < controls->GetCount(); ++i)
    {
        CWVPControl* control = controls->GetAt(i);
        if (control->IsTemporary())
            continue;
        ++shown;
        EXPECT_FALSE(control->GetHideFlags() & WVP_HIDE_WRAP) << "button " << i << " does not fit";
        const CRect rc = control->GetRect();
        CRect inside;
        inside.IntersectRect(&rc, &rcWindow);
        EXPECT_FALSE(rc.IsRectEmpty()) << i;
        EXPECT_EQ(rc, inside) << "button " << i << " lies outside the floating window";
    }
    EXPECT_GE(shown, 2);
    CRect rcPane;
    pane.GetWindowRect(&rcPane);
    EXPECT_EQ(rcClient.top, rcPane.top);

    // Pulled by its caption back onto the top of the frame: docked at the top again.
    const CPoint caption(rcFloating.left + 6, rcFloating.top + 5);
    ASSERT_TRUE(RunSteps(Drag(caption, CPoint(rcClient.left + 40, rcClient.top + 4))));
    EXPECT_EQ(wvpBarTop, bar->GetPosition());
    EXPECT_TRUE(bar->GetDockBar() == manager.GetDockBar(wvpBarTop));
    EXPECT_TRUE(::GetWindowLongW(bar->m_hWnd, GWL_STYLE) & WS_CHILD);
    frame->RecalcLayout();
    pane.GetWindowRect(&rcPane);
    bar->GetWindowRect(&rcBar);
    EXPECT_EQ(rcBar.bottom, rcPane.top);
}

// A floating bar pulled by its edges: the right edge pulled in wraps the buttons into more rows
// with the left edge kept; the left edge pulled back out widens it again, with the right edge kept.
// The bar's window follows and remembers its width.
TEST(ToolBarDragTest, FloatingBarFollowsItsDraggedEdge)
{
    DragFrame host;
    CWVPCommandBarManager& manager = host.manager;
    CWVPToolBar* bar = manager.AddToolBar(L"Tools", IDR_GOOD);
    ASSERT_TRUE(bar != nullptr);
    bar->LoadToolBar(IDR_GOOD);
    ASSERT_TRUE(manager.FloatCommandBar(bar));
    const CSize oneRow = bar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    bar->MoveWindow(CRect(CPoint(300, 250), oneRow), TRUE);
    bar->ShowWindow(SW_SHOWNA);
    bar->UpdateWindow();

    CRect rcStart;
    bar->GetWindowRect(&rcStart);
    const int mid = rcStart.CenterPoint().y;
    const CPoint rightEdge(rcStart.right - 1, mid);
    ASSERT_TRUE(RunSteps(Drag(rightEdge, CPoint(rcStart.left + rcStart.Width() / 3, mid))));
    CRect rcNarrow;
    bar->GetWindowRect(&rcNarrow);
    EXPECT_EQ(rcStart.left, rcNarrow.left);
    EXPECT_LT(rcNarrow.Width(), rcStart.Width());
    EXPECT_GT(rcNarrow.Height(), rcStart.Height());
    EXPECT_EQ(rcNarrow.Width(), bar->m_nMRUFloatWidth);

    const int midNarrow = rcNarrow.top + 6;
    const CPoint leftEdge(rcNarrow.left, midNarrow);
    ASSERT_TRUE(RunSteps(Drag(leftEdge, CPoint(rcNarrow.right - rcStart.Width() - 4, midNarrow))));
    CRect rcWide;
    bar->GetWindowRect(&rcWide);
    EXPECT_EQ(rcNarrow.right, rcWide.right);
    EXPECT_GT(rcWide.Width(), rcNarrow.Width());
    EXPECT_EQ(rcWide.Width(), bar->m_nMRUFloatWidth);
}

// A popup with a tear-off strip dragged off by it: beyond the strip's reach it becomes a floating
// tool bar of its buttons, centred under the pointer; the popup closes. Torn off again, the same bar
// comes back. Dragged out and back within reach, no bar is left.
TEST(ToolBarDragTest, TornOffPopupBecomesOneFloatingBarPerId)
{
    const UINT kTearOffId = 4242;
    DragFrame host;
    CFrameWnd* frame = host.frame;
    CWVPCommandBarManager& manager = host.manager;
    CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(&manager);
    const UINT ids[] = {101, 102, 103};
    popup->SetButtons(ids, 3);
    popup->SetTearOffPopup(L"Torn", kTearOffId);

    struct Case
    {
        CSize offset; // where the pointer goes from the strip
        BOOL backIn;  // and comes back to the strip before the release
    };
    const Case cases[] = {{CSize(180, 160), FALSE}, {CSize(60, 220), FALSE}, {CSize(120, 120), TRUE}};
    CWVPCommandBar* first = nullptr;
    for (const Case& c : cases)
    {
        CPoint from, to;
        std::vector<std::function<void()>> steps;
        steps.push_back([&] {
            CRect strip = popup->GetTearOffRect();
            popup->ClientToScreen(&strip);
            from = strip.CenterPoint();
            to = from + c.offset;
            SendMouse(0, from);
        });
        steps.push_back([&] { SendMouse(MOUSEEVENTF_LEFTDOWN, from); });
        for (int i = 1; i <= 8; ++i)
            steps.push_back(
                [&, i] { SendMouse(0, CPoint(from.x + c.offset.cx * i / 8, from.y + c.offset.cy * i / 8)); });
        if (c.backIn)
            steps.push_back([&] { SendMouse(0, from); });
        steps.push_back([&] { SendMouse(MOUSEEVENTF_LEFTUP, c.backIn ? from : to); });
        if (c.backIn)
            steps.push_back([&] { rwtest::SendKey(VK_ESCAPE); });
        ASSERT_TRUE(RunSteps(steps, [&] { CWVPPopupBar::TrackPopupBar(popup, 0, 300, 200, frame->m_hWnd); }));
        EXPECT_FALSE(popup->GetSafeHwnd() && ::IsWindowVisible(popup->GetSafeHwnd()));

        auto* bar = DYNAMIC_DOWNCAST(CWVPToolBar, manager.FindCommandBar(kTearOffId));
        if (c.backIn)
        {
            EXPECT_TRUE(bar == nullptr);
            continue;
        }
        ASSERT_TRUE(bar != nullptr);
        if (!first)
            first = bar;
        EXPECT_EQ(first, bar);
        EXPECT_EQ(1, manager.GetBarCount());
        EXPECT_EQ(wvpBarFloating, bar->GetPosition());
        EXPECT_TRUE(::IsWindowVisible(bar->m_hWnd));
        EXPECT_EQ(CString(L"Torn"), bar->GetTitle());
        std::vector<int> barIds;
        for (int i = 0; i < bar->GetControlCount(); ++i)
            if (!bar->GetControl(i)->IsTemporary())
                barIds.push_back(bar->GetControl(i)->GetID());
        EXPECT_EQ((std::vector<int>{101, 102, 103}), barIds);
        CRect rc;
        bar->GetWindowRect(&rc);
        EXPECT_LE(std::abs(rc.CenterPoint().x - to.x), 1) << rc.left << "," << to.x;
        EXPECT_EQ(to.y - WVP_TEAROFF_REACH, rc.top);
    }
    popup->InternalRelease();
}

// A popup holding a resizable gallery, resized by the gripper at its bottom-right corner: the
// gallery and the popup grow by the pointer's movement, the popup keeping its top-left corner.
TEST(ToolBarDragTest, PopupGripperResizesItsGallery)
{
    DragFrame host;
    host.manager.EnableActions();
    CWVPGalleryItemCollection* items = new CWVPGalleryItemCollection;
    for (int i = 0; i < 12; ++i)
        items->AddItem(100 + i, L"Item");
    CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(&host.manager);
    auto* gallery = static_cast<CWVPControlGallery*>(popup->GetControls()->AddByType(wvpControlGallery, 700));
    gallery->GetAction()->SetAttachedObject(items);
    gallery->SetResizable(TRUE);
    const CSize start(120, 80);
    gallery->SetWidth(start.cx);
    gallery->SetHeight(start.cy);

    const CSize move(40, 30);
    {
        gallery->SetWidth(start.cx);
        gallery->SetHeight(start.cy);
        CPoint from;
        CRect before, after;
        std::vector<std::function<void()>> steps;
        steps.push_back([&] {
            EXPECT_EQ(3, popup->GetResizeMode());
            CRect grip = popup->GetResizeGripperRect();
            popup->ClientToScreen(&grip);
            from = CPoint(grip.right - 3, grip.CenterPoint().y);
            popup->GetWindowRect(&before);
            SendMouse(0, from);
        });
        // The first move is queued with the press, as on a busy machine: the drag measures from
        // where the button went down, not from where the pointer is by the time the drag starts.
        steps.push_back([&] {
            SendMouse(MOUSEEVENTF_LEFTDOWN, from);
            SendMouse(0, CPoint(from.x + move.cx / 4, from.y + move.cy / 4));
        });
        for (int i = 2; i <= 4; ++i)
            steps.push_back([&, i] { SendMouse(0, CPoint(from.x + move.cx * i / 4, from.y + move.cy * i / 4)); });
        steps.push_back([&] { SendMouse(MOUSEEVENTF_LEFTUP, from + move); });
        steps.push_back([&] { popup->GetWindowRect(&after); });
        steps.push_back([&] { host.manager.ClosePopups(); });
        ASSERT_TRUE(RunSteps(steps, [&] { CWVPPopupBar::TrackPopupBar(popup, 0, 300, 200, host.frame->m_hWnd); }));
        EXPECT_EQ(start + move, CSize(gallery->GetWidth(), gallery->GetHeight()));
        EXPECT_EQ(before.TopLeft(), after.TopLeft());
        EXPECT_EQ(before.Size() + move, after.Size());
    }
    {
        // Escape in the middle of a drag gives the gallery back the size it had.
        const CSize had(gallery->GetWidth(), gallery->GetHeight());
        CPoint from;
        CSize during, afterEscape;
        std::vector<std::function<void()>> steps;
        steps.push_back([&] {
            CRect grip = popup->GetResizeGripperRect();
            popup->ClientToScreen(&grip);
            from = CPoint(grip.right - 3, grip.CenterPoint().y);
            SendMouse(0, from);
        });
        steps.push_back([&] { SendMouse(MOUSEEVENTF_LEFTDOWN, from); });
        for (int i = 1; i <= 4; ++i)
            steps.push_back([&, i] { SendMouse(0, CPoint(from.x + move.cx * i / 4, from.y + move.cy * i / 4)); });
        steps.push_back([&] { during = CSize(gallery->GetWidth(), gallery->GetHeight()); });
        steps.push_back([&] { SendKey(VK_ESCAPE); });
        steps.push_back([&] { afterEscape = CSize(gallery->GetWidth(), gallery->GetHeight()); });
        steps.push_back([&] { SendMouse(MOUSEEVENTF_LEFTUP, from + move); });
        steps.push_back([&] { host.manager.ClosePopups(); });
        ASSERT_TRUE(RunSteps(steps, [&] { CWVPPopupBar::TrackPopupBar(popup, 0, 300, 200, host.frame->m_hWnd); }));
        EXPECT_GT(during.cx, had.cx) << "the drag was under way";
        EXPECT_GT(during.cy, had.cy);
        EXPECT_EQ(had, afterEscape);
        EXPECT_EQ(had, CSize(gallery->GetWidth(), gallery->GetHeight())) << "the release after Escape changes nothing";
    }
    popup->InternalRelease();
}

// A floating dialog bar dragged by its edges: its floating size follows the pointer, never below
// 50 x 50 however far the edge goes, and its hosted window stays fitted inside its borders.
TEST(ToolBarDragTest, DialogBarEdgeDragKeepsTheMinimumSize)
{
    DragFrame host;
    auto* bar = static_cast<CWVPDialogBar*>(RUNTIME_CLASS(CWVPDialogBar)->CreateObject());
    bar->SetTitle(L"Properties");
    host.manager.AddCommandBar(bar);
    bar->SetVisible(TRUE);
    ASSERT_TRUE(host.manager.FloatCommandBar(bar));
    bar->MoveWindow(CRect(CPoint(300, 200), bar->CalcDynamicLayout(0, LM_HORZ | LM_COMMIT)), TRUE);
    CWnd child;
    child.CreateEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 10, 10), bar, 0);
    bar->SetChild(&child);
    bar->ShowWindow(SW_SHOWNA);
    bar->UpdateWindow();

    CRect start;
    bar->GetWindowRect(&start);
    const int mid = start.CenterPoint().y;
    // The right edge pulled 60 pixels out: the bar and its floating client grow by 60.
    ASSERT_TRUE(RunSteps(Drag(CPoint(start.right - 1, mid), CPoint(start.right + 59, mid))));
    CRect wider;
    bar->GetWindowRect(&wider);
    EXPECT_EQ(start.left, wider.left);
    EXPECT_EQ(start.Width() + 60, wider.Width());
    EXPECT_EQ(CSize(260, 200), bar->GetFloatingSize());
    EXPECT_EQ(CSize(200, 200), bar->GetDockedSize());

    // The bottom-right corner pulled far past the top-left: the bar stops at the smallest size the
    // steps reached that was still 50 x 50 or more.
    ASSERT_TRUE(RunSteps(Drag(CPoint(wider.right - 1, wider.bottom - 1), CPoint(wider.left - 40, wider.top - 40))));
    CRect least;
    bar->GetWindowRect(&least);
    EXPECT_EQ(wider.TopLeft(), least.TopLeft());
    EXPECT_GE(least.Width(), 50);
    EXPECT_GE(least.Height(), 50);
    EXPECT_LT(least.Width(), wider.Width());
    EXPECT_LT(least.Height(), wider.Height());
    CRect inner;
    child.GetWindowRect(&inner);
    bar->ScreenToClient(&inner);
    const CRect borders = bar->GetClientBorders();
    EXPECT_EQ(CRect(borders.left, borders.top, least.Width() - borders.right, least.Height() - borders.bottom), inner);
}
