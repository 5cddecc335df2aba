// The tab strip's modal loop fed with queued messages: it ends on the left button's release (with
// the release point), a right press, Escape and WM_CANCELMODE; other keys held meanwhile never reach
// the window, and what comes after the message that ended it stays queued.
#include "RwTest.h"
#include "uilib/tabs/TabTrackLoop.h"

namespace
{
const LPCWSTR kClassName = L"RwTabTrackLoop";
const UINT kAfter = WM_APP + 7; // queued behind the message that ends the loop

const UINT kGiveUpMs = 10000; // a loop that never ends is ended by WM_QUIT after this

int g_keysSeen = 0;

void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD)
{
    ::PostQuitMessage(0);
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN)
        ++g_keysSeen;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(TabTrackLoopTest, EndsOnReleaseOrCancelAndDropsOtherKeys)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    ::RegisterClassW(&wc);
    HWND hwnd = ::CreateWindowExW(0, kClassName, L"Tabs", WS_POPUP | WS_VISIBLE, 0, 0, 200, 40, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hwnd);

    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        BOOL buttonUp;
    } cases[] = {
        {"release", WM_LBUTTONUP, 0, TRUE},
        {"right press", WM_RBUTTONDOWN, MK_RBUTTON, FALSE},
        {"escape", WM_KEYDOWN, VK_ESCAPE, FALSE},
        {"cancel mode", WM_CANCELMODE, 0, FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_keysSeen = 0;
        ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 7));
        ::PostMessageW(hwnd, WM_KEYDOWN, 'A', 0);
        ::PostMessageW(hwnd, c.message, c.wParam, MAKELPARAM(40, 9));
        ::PostMessageW(hwnd, kAfter, 0, 0);
        CWVPTabTrackLoop loop(hwnd, CPoint(10, 5));
        const UINT_PTR guard = ::SetTimer(nullptr, 0, kGiveUpMs, GiveUp);
        EXPECT_EQ(CWVPCaptureLoop::Stopped, loop.Run());
        ::KillTimer(nullptr, guard);
        EXPECT_EQ(0, g_keysSeen);
        EXPECT_TRUE(loop.m_bMoved);
        EXPECT_EQ(c.buttonUp, loop.m_bButtonUp);
        EXPECT_EQ(c.buttonUp ? CPoint(40, 9) : CPoint(30, 7), loop.m_ptLast);
        MSG msg;
        EXPECT_TRUE(::PeekMessageW(&msg, hwnd, kAfter, kAfter, PM_REMOVE));
        ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        EXPECT_EQ(nullptr, ::GetCapture());
    }
    ::DestroyWindow(hwnd);
}
