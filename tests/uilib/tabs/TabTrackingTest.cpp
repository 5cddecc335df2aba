// A tab strip in a window driven with the real pointer (SendInput inside a Wine virtual desktop of
// the test's own, tools/wineprefix.sh): hot tracking, click tracking with the pressed item, the
// reorder drag and the navigate buttons' repeat. Each script runs from a timer of the thread, so
// its steps also go on while the strip's modal loops hold the thread.
#include "RwTest.h"
#include "CommandBarHost.h"
#include "PointerScript.h"
#include "RealInput.h"
#include "TabStrip.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const LPCWSTR kClassName = L"RwTabTracking";
const int kHostX = 100;
const int kHostY = 100;
const int kHostWidth = 360;
const int kHostHeight = 60;

// HostProc gets no pointer to the test, so it finds the strip here. It is null while the window is
// being created and again while it is destroyed; messages then go straight to DefWindowProcW.
tabtest::Strip* g_strip = nullptr;

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign: with the mouse captured a position can lie left of or
    // above the client area, and 0xFFFF must read as -1, not 65535.
    const CPoint point(short(LOWORD(lParam)), short(HIWORD(lParam)));
    if (g_strip)
        switch (message)
        {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint validates the update region. Without it WM_PAINT would be generated again
            // and again and Pump would not come to an end.
            HDC dc = ::BeginPaint(hwnd, &ps);
            g_strip->Paint(dc);
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
            // This call can hold the thread in the strip's own message loop until the button comes
            // up, so HostProc may be entered again before it returns.
            g_strip->PerformClick(hwnd, point);
            return 0;
        case WM_MOUSEMOVE:
            g_strip->PerformMouseMove(hwnd, point);
            return 0;
        case WM_MOUSELEAVE:
            // WM_MOUSELEAVE carries no position, so a point outside the client area stands for
            // "over nothing".
            g_strip->PerformMouseMove(hwnd, CPoint(-1, -1));
            return 0;
        }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Empties the thread's queue without waiting; input that has yet to arrive needs PumpUntil
// instead.
void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

using pointerscript::Move;
using pointerscript::Press;
using pointerscript::Step;
using pointerscript::Wait;
using rwtest::PumpUntil;

// Each test gets its own window, paint manager and strip. A test sets its options, calls AddItems
// to lay the strip out, takes the screen points it needs, and then hands Run a script whose
// conditions read the strip's state. Points taken before the layout would miss their targets.
class TabTracking : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The class stays registered after the first test. Later registrations fail because it
        // exists, which does no harm: the window is then created from the first one.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        ::RegisterClassW(&wc);
        // A bare WS_POPUP has no frame or caption, so the client area fills the window and client
        // (0, 0) is screen (100, 100).
        hwnd = ::CreateWindowExW(0, kClassName, L"Tabs", WS_POPUP, kHostX, kHostY, kHostWidth, kHostHeight, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, hwnd);
        paint.reset(new CWVPTabPaintManager());
        paint->SetAppearanceSet(new tabtest::FaceSet());
        strip.reset(new tabtest::Strip(paint.get(), hwnd));
        // Set before the window is shown, so that its first WM_PAINT already reaches the strip.
        g_strip = strip.get();
        ::ShowWindow(hwnd, SW_SHOW);
        ::SetForegroundWindow(hwnd);
        // Starts the pointer off the window, so that no item is hot before the first step.
        rwtest::SendMouse(0, Away());
        // A failure here skips the test's body, but TearDown still runs.
        ASSERT_TRUE(PumpUntil([this] { return ::GetForegroundWindow() == hwnd; }));
    }
    void TearDown() override
    {
        // Cleared first, so that messages sent by DestroyWindow no longer reach the strip.
        g_strip = nullptr;
        // The handle is null when SetUp failed to create the window.
        if (hwnd)
            ::DestroyWindow(hwnd);
        // The strip was built on the paint manager's raw pointer, so it has to go before the
        // manager does.
        strip.reset();
        paint.reset();
        Pump();
    }
    void AddItems(std::initializer_list<LPCWSTR> captions)
    {
        for (LPCWSTR caption : captions)
            strip->Add(caption);
        // One layout after the last item is enough; the item and button rectangles that ItemPoint
        // and ButtonPoint read come from it.
        strip->Reposition();
        Pump();
    }
    POINT Screen(CPoint point) const
    {
        POINT p = point;
        ::ClientToScreen(hwnd, &p);
        return p;
    }
    // Gives the centre of the item's present rectangle. The result does not follow the item if a
    // drag or a scroll moves it later.
    POINT ItemPoint(int index) const
    {
        return Screen(strip->GetItem(index)->GetRect().CenterPoint());
    }
    POINT ButtonPoint(int id) const
    {
        return Screen(strip->GetNavigateButton(id)->GetRect().CenterPoint());
    }
    static POINT Away()
    {
        // The host covers x 100 to 460 and y 100 to 160, so this point, (660, 400), is clear of it
        // to the right and below.
        return POINT{kHostX + kHostWidth + 200, kHostY + 300};
    }
    // Runs the steps; true when every one ran.
    bool Run(std::vector<Step> steps)
    {
        const bool done = pointerscript::Run(std::move(steps), Away());
        // Whatever the script left, the strip's loops have ended before the next test.
        EXPECT_TRUE(PumpUntil([this] { return ::GetCapture() != hwnd; }));
        return done;
    }

    HWND hwnd = nullptr;
    // Declared before the strip so that, with members destroyed in reverse order, the strip would
    // still go first.
    std::unique_ptr<CWVPTabPaintManager> paint;
    std::unique_ptr<tabtest::Strip> strip;
};

} // namespace

TEST_F(TabTracking, HotItemFollowsThePointerAndPressedItemTheHeldButton)
{
    paint->m_bHotTracking = TRUE;
    // Selection waits for the release, which leaves a time when the second item is pressed but not
    // yet selected.
    paint->m_bSelectOnButtonDown = FALSE;
    // With reordering on, moving away with the button held could drag the item instead of just
    // clearing the hot one.
    strip->SetAllowReorder(FALSE);
    AddItems({L"First", L"Second", L"Third"});
    strip->SetCurSel(0);
    CWVPTabManagerItem* items[3] = {strip->GetItem(0), strip->GetItem(1), strip->GetItem(2)};
    const POINT p0 = ItemPoint(0), p1 = ItemPoint(1), p2 = ItemPoint(2);
    bool pressedSeen = false;
    // The lambdas copy the points but refer to the strip's state, so each condition sees it as it
    // is when checked. The locals outlive the script because Run returns after it.
    ASSERT_TRUE(Run({
        Move(
            "second hot", [=] { return p1; }, [&] { return strip->GetHighlightedItem() == items[1]; }),
        Move(
            "third hot", [=] { return p2; }, [&] { return strip->GetHighlightedItem() == items[2]; }),
        // Press the second item and hold: it is the pressed item until the button comes up.
        Move(
            "second hot again", [=] { return p1; }, [&] { return strip->GetHighlightedItem() == items[1]; }),
        Press("press second", [=] { return p1; }),
        Move(
            "second pressed", [=] { return p1; }, [&] { return pressedSeen = strip->GetPressedItem() == items[1]; }),
        // Leaving the pressed item clears the hot item; coming back restores it.
        Move(
            "hot cleared on first", [=] { return p0; }, [&] { return strip->GetHighlightedItem() == nullptr; }),
        Move(
            "hot restored on second", [=] { return p1; }, [&] { return strip->GetHighlightedItem() == items[1]; }),
        Press(
            "release on second", [=] { return p1; }, MOUSEEVENTF_LEFTUP),
        Wait("second selected", [&] { return strip->GetPressedItem() == nullptr && strip->GetCurSel() == 1; }),
        // A press released away from its item selects nothing.
        Press("press third", [=] { return p2; }),
        Move(
            "third pressed", [=] { return p2; }, [&] { return strip->GetPressedItem() == items[2]; }),
        Move(
            "drag away", [=] { return p0; }, [&] { return strip->GetHighlightedItem() == nullptr; }),
        Press(
            "release on first", [=] { return p0; }, MOUSEEVENTF_LEFTUP),
        Wait("released", [&] { return strip->GetPressedItem() == nullptr; }),
    }));
    EXPECT_TRUE(pressedSeen);
    EXPECT_EQ(1, strip->GetCurSel());
    // Exactly one entry: neither the SetCurSel(0) above nor the press on the third item that was
    // released elsewhere counts as an activation.
    EXPECT_EQ(std::vector<int>{1}, strip->activations);
}

TEST_F(TabTracking, DraggingAnItemMovesItToThePlaceItIsDroppedOn)
{
    AddItems({L"Alpha", L"Beta", L"Gamma", L"Delta"});
    // Selecting Delta first means that Alpha can be the selected item in the script only through
    // the press.
    strip->SetCurSel(3);
    // Items are held by pointer because their indexes change during the drag.
    CWVPTabManagerItem* alpha = strip->GetItem(0);
    CWVPTabManagerItem* gamma = strip->GetItem(2);
    // Both points are fixed before the drag; the target stays the centre of Gamma's old place even
    // after Gamma has left it.
    const POINT from = ItemPoint(0), to = ItemPoint(2);
    ASSERT_TRUE(Run({
        Move("over alpha", [=] { return from; }),
        Press("press alpha", [=] { return from; }),
        Move(
            "alpha dragged", [=] { return from; },
            [&] { return strip->GetSelectedItem() == alpha && ::GetCapture() == hwnd; }),
        Move(
            "moved onto gamma's place", [=] { return to; }, [&] { return alpha->GetIndex() == 2; }),
        Press(
            "drop", [=] { return to; }, MOUSEEVENTF_LEFTUP),
        Wait("dropped", [&] { return ::GetCapture() != hwnd; }),
    }));
    EXPECT_EQ(alpha, strip->GetItem(2));
    // The two items trade places: Gamma takes index 0, which Alpha left. Had the items between
    // merely shifted, Beta would be at 0 and Gamma at 1.
    EXPECT_EQ(gamma, strip->GetItem(0));
    EXPECT_EQ(alpha, strip->GetSelectedItem());
    // Must stop the test when empty, as back() on an empty vector is undefined.
    ASSERT_FALSE(strip->activations.empty());
    EXPECT_EQ(2, strip->activations.back());
    // The items stand where their indexes say.
    for (int i = 0; i + 1 < strip->GetItemCount(); ++i)
        EXPECT_EQ(strip->GetItem(i)->GetRect().right, strip->GetItem(i + 1)->GetRect().left);
}

TEST_F(TabTracking, HeldArrowRepeatsUntilTheEndAndCloseActsOnReleaseOverIt)
{
    // Set before AddItems, so that its layout gives the button a rectangle to aim at.
    strip->GetNavigateButton(WVP_TAB_NAVIGATE_CLOSE)->SetShowMode(WVP_TAB_BUTTON_ALWAYS);
    AddItems({L"clip01.avi", L"clip02.avi", L"clip03.avi", L"clip04.avi", L"clip05.avi", L"clip06.avi", L"clip07.avi",
              L"clip08.avi", L"clip09.avi", L"clip10.avi"});
    CWVPTabManagerNavigateButton* left = strip->GetNavigateButton(WVP_TAB_NAVIGATE_LEFT);
    CWVPTabManagerNavigateButton* right = strip->GetNavigateButton(WVP_TAB_NAVIGATE_RIGHT);
    CWVPTabManagerNavigateButton* close = strip->GetNavigateButton(WVP_TAB_NAVIGATE_CLOSE);
    // Confirms that the ten captions overflow the 360-pixel host; otherwise there would be nothing
    // to scroll and the script could not work.
    ASSERT_FALSE(right->GetRect().IsRectEmpty());
    ASSERT_TRUE(right->IsEnabled());
    ASSERT_FALSE(left->IsEnabled());
    const POINT arrow = ButtonPoint(WVP_TAB_NAVIGATE_RIGHT);
    const POINT cross = ButtonPoint(WVP_TAB_NAVIGATE_CLOSE);
    int offsetWhileHeld = 0;
    ASSERT_TRUE(Run({
        // Navigate buttons become hot with hot tracking off.
        Move(
            "arrow hot", [=] { return arrow; }, [&] { return strip->GetHighlightedNavigateButton() == right; }),
        Press("hold the arrow", [=] { return arrow; }),
        // Held, it scrolls step after step until there is nothing more to the right.
        Wait("scrolled to the end", [&] { return !right->IsEnabled(); }),
        Move(
            "still held", [=] { return arrow; },
            [&] {
                // Read before the release, so the offset is due to the held button alone. The
                // arrow is already disabled here yet still counts as pressed.
                offsetWhileHeld = strip->GetScrollOffset();
                return right->IsPressed();
            }),
        Press(
            "release the arrow", [=] { return arrow; }, MOUSEEVENTF_LEFTUP),
        Wait("arrow released", [&] { return !right->IsPressed() && ::GetCapture() != hwnd; }),
        // The close button acts on a release over it, not on one elsewhere.
        Move("over the cross", [=] { return cross; }),
        Press("press the cross", [=] { return cross; }),
        Move(
            "cross held", [=] { return cross; }, [&] { return close->IsPressed(); }),
        Move(
            "slid off the cross", [=] { return Away(); }, [&] { return !close->IsPressed(); }),
        Press(
            "release away", [=] { return Away(); }, MOUSEEVENTF_LEFTUP),
        Wait("loop ended", [&] { return ::GetCapture() != hwnd; }),
        Move("back over the cross", [=] { return cross; }),
        Press("press again", [=] { return cross; }),
        Move(
            "cross held again", [=] { return cross; }, [&] { return close->IsPressed(); }),
        Press(
            "release on it", [=] { return cross; }, MOUSEEVENTF_LEFTUP),
        Wait("closed", [&] { return !strip->commands.empty(); }),
    }));
    // Scrolling right makes the offset negative: with a step of 20 it has to be -40 or lower,
    // which takes at least two steps.
    EXPECT_LE(offsetWhileHeld, -2 * strip->GetScrollStep()) << "the arrow scrolled only once";
    EXPECT_TRUE(left->IsEnabled());
    CWVPTabManagerItem* last = strip->GetItem(strip->GetItemCount() - 1);
    // The last item's right edge may stand at most one step beyond the header, so the scrolling
    // did reach the end.
    EXPECT_LE(last->GetRect().right, strip->m_rcHeaderRect.right + strip->GetScrollStep());
    // A single command shows that the first press, released away from the cross, sent none.
    EXPECT_EQ(std::vector<int>{WVP_TAB_NAVIGATE_CLOSE}, strip->commands);
}
