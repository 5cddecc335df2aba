// A top-level test frame themed by CWVPFrameHook with an Office 2007 theme: it records the system
// commands and sizes it receives and carries out none of the system commands.
#pragma once

#include <windows.h>

#include "CommandBarHost.h"
#include "RwTest.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/FrameHook.h"
#include "uilib/themes/Office2007Theme.h"

#include <vector>

namespace rwtest
{
class ThemedFrame
{
  public:
    static const int kStatusBarHeight = 22;
    // Counted in marks when it arrives.
    static const UINT kMarker = WM_APP + 17;

    // style: the frame's style; statusBar: a visible child with the frame status bar's id.
    ThemedFrame(CWVPOffice2007Theme* theme, DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0,
                CRect rc = CRect(40, 40, 360, 260), bool statusBar = false, HWND parent = nullptr)
        : hook(theme)
    {
        Register();
        hwnd = ::CreateWindowExW(exStyle, L"RwThemedFrame", L"Themed frame", style, rc.left, rc.top, rc.Width(),
                                 rc.Height(), parent, nullptr, ::GetModuleHandleW(nullptr), this);
        if (statusBar)
            ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, kStatusBarHeight, hwnd,
                              reinterpret_cast<HMENU>(UINT_PTR(CWVPFrameHook::kStatusBarId)), nullptr, nullptr);
        ::ShowWindow(hwnd, SW_SHOWNA);
        hook.Install(hwnd, nullptr);
    }
    ~ThemedFrame()
    {
        hook.Uninstall();
        ::DestroyWindow(hwnd);
    }
    ThemedFrame(const ThemedFrame&) = delete;
    ThemedFrame& operator=(const ThemedFrame&) = delete;

    // The window's size.
    CSize Size() const
    {
        CRect rc;
        ::GetWindowRect(hwnd, &rc);
        return rc.Size();
    }
    // A point in window coordinates on the screen.
    POINT ToScreen(CPoint pt) const
    {
        CRect rc;
        ::GetWindowRect(hwnd, &rc);
        POINT p = {rc.left + pt.x, rc.top + pt.y};
        return p;
    }
    // The frame's answer to WM_NCHITTEST at a point in window coordinates.
    LRESULT HitTest(CPoint pt) const
    {
        POINT screen = ToScreen(pt);
        return ::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    }
    // The caption button with the command id, or null.
    CWVPControl* Button(int id) const
    {
        CWVPControls* buttons = hook.GetCaptionButtons();
        for (int i = 0; i < buttons->GetCount(); ++i)
            if (buttons->GetAt(i)->GetID() == id)
                return buttons->GetAt(i);
        return nullptr;
    }

    HWND hwnd = nullptr;
    CWVPFrameHook hook;
    std::vector<WPARAM> commands;
    int sizes = 0;
    int marks = 0;

  private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA,
                                LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        ThemedFrame* self = reinterpret_cast<ThemedFrame*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (self && message == WM_SYSCOMMAND)
        {
            self->commands.push_back(wParam & 0xFFF0);
            return 0;
        }
        if (self && message == WM_SIZE)
            ++self->sizes;
        if (self && message == kMarker)
            ++self->marks;
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    }
    static void Register()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = L"RwThemedFrame";
        ::RegisterClassW(&wc);
    }
};

// Close, maximise and minimise from the right inside the border, within the caption, each
// answering its hit code.
inline void ExpectCaptionButtonsInPlace(const ThemedFrame& frame)
{
    CWVPControl* close = frame.Button(SC_CLOSE);
    CWVPControl* maximise = frame.Button(SC_MAXIMIZE);
    CWVPControl* minimise = frame.Button(SC_MINIMIZE);
    ASSERT_TRUE(close && maximise && minimise);
    EXPECT_EQ(3, frame.hook.GetCaptionButtons()->GetCount());
    EXPECT_EQ(frame.Size().cx - frame.hook.GetFrameBorder(), close->GetRect().right);
    EXPECT_EQ(close->GetRect().left, maximise->GetRect().right);
    EXPECT_EQ(maximise->GetRect().left, minimise->GetRect().right);
    EXPECT_LE(close->GetRect().bottom, frame.hook.GetCaptionHeight());
    EXPECT_EQ(HTCLOSE, frame.HitTest(close->GetRect().CenterPoint()));
    EXPECT_EQ(HTMAXBUTTON, frame.HitTest(maximise->GetRect().CenterPoint()));
    EXPECT_EQ(HTMINBUTTON, frame.HitTest(minimise->GetRect().CenterPoint()));
}

// Whether the window's region holds the point (window coordinates); true when it has no region.
inline bool RegionHolds(HWND hwnd, int x, int y)
{
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    int kind = ::GetWindowRgn(hwnd, rgn);
    bool holds = kind == ERROR || ::PtInRegion(rgn, x, y);
    ::DeleteObject(rgn);
    return holds;
}
inline bool HasRegion(HWND hwnd)
{
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    int kind = ::GetWindowRgn(hwnd, rgn);
    ::DeleteObject(rgn);
    return kind != ERROR;
}
} // namespace rwtest
