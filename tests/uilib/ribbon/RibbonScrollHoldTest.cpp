// The ribbon's group scroll buttons held down with the real mouse (SendInput, in a virtual desktop
// of its own, tools/wineprefix.sh): a press scrolls once and then repeats until the button goes up,
// and a button that disappears because the groups reached their end stops repeating by itself.
#include "RealInput.h"
#include "RibbonFrame.h"
#include "RwTest.h"

#include <functional>

using ribbontest::Frame;
using rwtest::SendMouse;

namespace
{
const DWORD kWaitLimit = 10000;

// Watches the groups from a thread timer, which the button's own message loop dispatches while it
// runs: it lets the button go once the groups have scrolled far enough (never when 0), and in any
// case at the deadline, so that a loop that does not end cannot hang the suite.
struct Hold
{
    CWVPRibbonGroups* groups = nullptr;
    POINT at = {};
    int releaseAt = 0;
    DWORD deadline = 0;
    BOOL released = FALSE;
    BOOL rescued = FALSE;
} g_hold;

void CALLBACK WatchHold(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_hold.released)
        return;
    const BOOL due = g_hold.releaseAt > 0 && g_hold.groups->GetScrollPos() >= g_hold.releaseAt;
    const BOOL late = ::GetTickCount() > g_hold.deadline;
    if (!due && !late)
        return;
    g_hold.released = TRUE;
    g_hold.rescued = late && !due;
    SendMouse(MOUSEEVENTF_LEFTUP, g_hold.at);
}

bool PumpUntil(const std::function<bool()>& done)
{
    const DWORD start = ::GetTickCount();
    while (!done())
    {
        if (::GetTickCount() - start > kWaitLimit)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        ribbontest::PumpMessages();
    }
    return true;
}

class RibbonScrollHoldTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        f = new Frame(316, 400);
        home = f->ribbon->AddTab(L"Home");
        for (int i = 0; i < 10; ++i)
            f->AddGroup(home, L"G", 1, 1);
        f->Relayout();
        ::SetForegroundWindow(f->frame->m_hWnd);
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == f->frame->m_hWnd; }));
        right = f->ribbon->GetScrollButton(FALSE);
        ASSERT_TRUE(right->IsVisible());
        CRect rc = right->GetRect();
        f->ribbon->ClientToScreen(&rc);
        g_hold = Hold();
        g_hold.groups = home->GetGroups();
        g_hold.at = rc.CenterPoint();
        watch = ::SetTimer(nullptr, 0, 10, &WatchHold);
    }
    void TearDown() override
    {
        ::KillTimer(nullptr, watch);
        if (!g_hold.released)
            SendMouse(MOUSEEVENTF_LEFTUP, g_hold.at);
        ribbontest::PumpMessages();
        delete f;
    }
    // Presses the right scroll button and pumps until the press is over.
    void PressRight()
    {
        g_hold.deadline = ::GetTickCount() + kWaitLimit;
        SendMouse(0, g_hold.at);
        SendMouse(MOUSEEVENTF_LEFTDOWN, g_hold.at);
        ASSERT_TRUE(PumpUntil([&] { return home->GetGroups()->GetScrollPos() > 0 && right->GetPressed() == 0; }));
    }

    Frame* f = nullptr;
    CWVPRibbonTab* home = nullptr;
    CWVPControl* right = nullptr;
    UINT_PTR watch = 0;
};
} // namespace

TEST_F(RibbonScrollHoldTest, HeldButtonRepeatsUntilReleased)
{
    const int hidden = 503 - (f->ribbon->GetGroupsRect().Width() - 10);
    ASSERT_GT(hidden, 200);
    g_hold.releaseAt = 120;
    PressRight();
    ASSERT_TRUE(g_hold.released);
    EXPECT_FALSE(g_hold.rescued);
    // Three steps of 40 at least (the press and two repeats), and the repeating stopped with the
    // button: its timer is gone and further pumping moves nothing.
    const int reached = home->GetGroups()->GetScrollPos();
    EXPECT_GE(reached, 120);
    EXPECT_LT(reached, hidden);
    EXPECT_FALSE(::KillTimer(f->ribbon->m_hWnd, WVP_TIMER_RIBBONSCROLL));
    EXPECT_EQ(nullptr, ::GetCapture());
    ribbontest::PumpMessages();
    f->Relayout();
    EXPECT_EQ(reached, home->GetGroups()->GetScrollPos());
    EXPECT_TRUE(right->IsVisible());
}

TEST_F(RibbonScrollHoldTest, ButtonThatDisappearsStopsRepeating)
{
    const int hidden = 503 - (f->ribbon->GetGroupsRect().Width() - 10);
    PressRight();
    // The groups reached their end with the mouse button still down: the scroll button hid and its
    // loop ended without the deadline's rescue.
    EXPECT_FALSE(g_hold.released);
    EXPECT_EQ(hidden, home->GetGroups()->GetScrollPos());
    EXPECT_FALSE(right->IsVisible());
    EXPECT_FALSE(::KillTimer(f->ribbon->m_hWnd, WVP_TIMER_RIBBONSCROLL));
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_TRUE(f->ribbon->GetScrollButton(TRUE)->IsVisible());
}
