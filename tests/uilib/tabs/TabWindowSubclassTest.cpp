// The workspace's window subclassing: procedures chained above a window's own run newest first, each
// passing on to the next and the last to the window's own; taking them out gives the window its own
// procedure back, or, under a later subclasser, leaves a chain that passes messages on until the
// window goes. Nothing is kept in window properties.
#include "RwTest.h"
#include "uilib/tabs/TabWindowSubclass.h"

#include <string>

namespace
{
const UINT kProbe = WM_APP + 11;

// Each procedure appends its letter to the trace its data names, then passes the message on.
LRESULT CALLBACK SubclassProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message == kProbe)
        *reinterpret_cast<std::string*>(data) += "a";
    return CWVPTabWindowSubclass::CallNext(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK SubclassProcB(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message == kProbe)
        *reinterpret_cast<std::string*>(data) += "b";
    return CWVPTabWindowSubclass::CallNext(hwnd, message, wParam, lParam);
}

std::string* g_ownTrace = nullptr;

LRESULT CALLBACK OwnProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbe && g_ownTrace)
    {
        *g_ownTrace += "w";
        return 42;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

WNDPROC g_laterPrevious = nullptr;

LRESULT CALLBACK LaterSubclasser(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbe && g_ownTrace)
        *g_ownTrace += "l";
    return ::CallWindowProcW(g_laterPrevious, hwnd, message, wParam, lParam);
}

BOOL CALLBACK CountProp(HWND, LPWSTR, HANDLE, ULONG_PTR count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

HWND MakeWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RwTabWindowSubclass";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, L"RwTabWindowSubclass", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

int PropCount(HWND hwnd)
{
    int count = 0;
    ::EnumPropsExW(hwnd, CountProp, reinterpret_cast<LPARAM>(&count));
    return count;
}
} // namespace

TEST(TabWindowSubclassTest, ChainsRunNewestFirstAndGiveTheWindowItsOwnProcedureBack)
{
    std::string trace;
    g_ownTrace = &trace;
    HWND window = MakeWindow();
    ASSERT_TRUE(window != nullptr);
    const LONG_PTR own = ::GetWindowLongPtrW(window, GWLP_WNDPROC);
    const int windowsBefore = CWVPTabWindowSubclass::GetWindowCount();
    // The window system's own (the display driver keeps one on a top-level window).
    const int props = PropCount(window);
    EXPECT_TRUE(CWVPTabWindowSubclass::Set(window, SubclassProcA, 1, DWORD_PTR(&trace)));
    EXPECT_TRUE(CWVPTabWindowSubclass::Set(window, SubclassProcB, 2, DWORD_PTR(&trace)));
    EXPECT_EQ(props, PropCount(window));
    EXPECT_EQ(42, ::SendMessageW(window, kProbe, 0, 0));
    EXPECT_EQ("baw", trace);

    // The older one out: the newer still passes on to the window's own.
    trace.clear();
    EXPECT_TRUE(CWVPTabWindowSubclass::Remove(window, SubclassProcA, 1));
    EXPECT_FALSE(CWVPTabWindowSubclass::Remove(window, SubclassProcA, 1));
    EXPECT_EQ(42, ::SendMessageW(window, kProbe, 0, 0));
    EXPECT_EQ("bw", trace);
    EXPECT_TRUE(CWVPTabWindowSubclass::Remove(window, SubclassProcB, 2));
    EXPECT_EQ(own, ::GetWindowLongPtrW(window, GWLP_WNDPROC));
    EXPECT_EQ(windowsBefore, CWVPTabWindowSubclass::GetWindowCount());
    ::DestroyWindow(window);
    g_ownTrace = nullptr;
}

TEST(TabWindowSubclassTest, TakenOutUnderALaterSubclasserItPassesMessagesOnUntilTheWindowGoes)
{
    std::string trace;
    g_ownTrace = &trace;
    HWND window = MakeWindow();
    ASSERT_TRUE(window != nullptr);
    const int windowsBefore = CWVPTabWindowSubclass::GetWindowCount();
    const int props = PropCount(window);
    ASSERT_TRUE(CWVPTabWindowSubclass::Set(window, SubclassProcA, 1, DWORD_PTR(&trace)));
    g_laterPrevious = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LaterSubclasser)));
    EXPECT_TRUE(CWVPTabWindowSubclass::Remove(window, SubclassProcA, 1));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(LaterSubclasser), ::GetWindowLongPtrW(window, GWLP_WNDPROC));
    EXPECT_EQ(42, ::SendMessageW(window, kProbe, 0, 0));
    EXPECT_EQ("lw", trace);
    // Set again beneath the later subclasser: it runs again, under it.
    trace.clear();
    ASSERT_TRUE(CWVPTabWindowSubclass::Set(window, SubclassProcB, 2, DWORD_PTR(&trace)));
    EXPECT_EQ(42, ::SendMessageW(window, kProbe, 0, 0));
    EXPECT_EQ("lbw", trace);
    EXPECT_EQ(props, PropCount(window));
    ::DestroyWindow(window);
    EXPECT_EQ(windowsBefore, CWVPTabWindowSubclass::GetWindowCount());
    g_ownTrace = nullptr;
}
