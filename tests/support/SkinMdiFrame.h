// An MDI frame window of our own with its MDI client and captioned children, shown at the
// screen's top-left corner, left to right or right to left (WS_EX_LAYOUTRTL, the client alike):
// skin and tab tests maximise, resize and arrange it, the screenshot program photographs it and the
// workspace bench times it. With bars, it stands for a program's frame: its class redraws it whole
// on a resize (CS_HREDRAW, CS_VREDRAW, as a framework frame's does) and the client sits below a
// band of tool bars that wraps into two rows below kBarsWrapWidth, so that resizes move it.
#pragma once

#include <windows.h>

#include "SkinGallery.h"

namespace rwtest
{
// "Doc N", the caption of the frame's N-th child in the tab tests.
struct DocTitle
{
    explicit DocTitle(int n)
    {
        ::wsprintfW(text, L"Doc %d", n);
    }
    operator LPCWSTR() const
    {
        return text;
    }
    WCHAR text[16];
};

class SkinMdiFrame
{
  public:
    static const int kWidth = 560;
    static const int kHeight = 380;

    static const int kBarsWrapWidth = 640;
    static const int kBarRowHeight = 24;

    explicit SkinMdiFrame(DWORD exStyle = 0, bool bars = false)
    {
        Register();
        m_hWnd = ::CreateWindowExW(exStyle & WS_EX_LAYOUTRTL, bars ? kBarsFrameClass : kFrameClass, L"MDI frame",
                                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
        if (!m_hWnd)
            return;
        m_hClient = ::GetWindow(m_hWnd, GW_CHILD);
        ::ShowWindow(m_hWnd, SW_SHOW);
        ::SetForegroundWindow(m_hWnd);
        ::UpdateWindow(m_hWnd);
        Pump();
    }
    ~SkinMdiFrame()
    {
        if (m_hWnd)
            ::DestroyWindow(m_hWnd);
        Pump();
    }
    SkinMdiFrame(const SkinMdiFrame&) = delete;
    SkinMdiFrame& operator=(const SkinMdiFrame&) = delete;

    HWND hwnd() const
    {
        return m_hWnd;
    }
    HWND client() const
    {
        return m_hClient;
    }
    // A new captioned child of the client, at the place given in client coordinates, and the
    // message loop turned.
    HWND AddChild(LPCWSTR title, int x, int y, int cx, int cy)
    {
        HWND child = CreateChild(title, x, y, cx, cy);
        Pump();
        return child;
    }
    // The same without turning the loop (children created one after another).
    HWND CreateChild(LPCWSTR title, int x, int y, int cx, int cy)
    {
        MDICREATESTRUCTW create = {};
        create.szClass = kChildClass;
        create.szTitle = title;
        create.hOwner = ::GetModuleHandleW(nullptr);
        create.x = x;
        create.y = y;
        create.cx = cx;
        create.cy = cy;
        create.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        return reinterpret_cast<HWND>(::SendMessageW(m_hClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    }
    static void Pump()
    {
        SkinGallery::Pump();
    }

  private:
    static constexpr const wchar_t* kFrameClass = L"RwSkinMdiFrame";
    static constexpr const wchar_t* kBarsFrameClass = L"RwSkinMdiBarsFrame";
    static constexpr const wchar_t* kChildClass = L"RwSkinMdiChild";

    static void Register()
    {
        WNDCLASSW wc = {};
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpfnWndProc = &FrameProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = kFrameClass;
        ::RegisterClassW(&wc);
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpszClassName = kBarsFrameClass;
        ::RegisterClassW(&wc);
        wc.style = 0;
        wc.lpfnWndProc = &ChildProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kChildClass;
        ::RegisterClassW(&wc);
    }

    static LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        HWND client = ::GetWindow(hwnd, GW_CHILD);
        if (message == WM_CREATE)
        {
            const CREATESTRUCTW* frame = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            CLIENTCREATESTRUCT ccs = {};
            ccs.idFirstChild = 50000;
            client = ::CreateWindowExW(WS_EX_CLIENTEDGE | (frame->dwExStyle & WS_EX_LAYOUTRTL), L"MDIClient", nullptr,
                                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                                       hwnd, nullptr, ::GetModuleHandleW(nullptr), &ccs);
            return client ? 0 : -1;
        }
        if (message == WM_SIZE && client && wParam != SIZE_MINIMIZED)
        {
            WCHAR name[32] = {};
            ::GetClassNameW(hwnd, name, 32);
            if (!::lstrcmpW(name, kBarsFrameClass))
            {
                const int width = LOWORD(lParam), height = HIWORD(lParam);
                const int bars = kBarRowHeight * (width < kBarsWrapWidth ? 2 : 1);
                ::MoveWindow(client, 0, bars, width, height > bars ? height - bars : 0, TRUE);
                return 0;
            }
        }
        return ::DefFrameProcW(hwnd, client, message, wParam, lParam);
    }

    static LRESULT CALLBACK ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::DefMDIChildProcW(hwnd, message, wParam, lParam);
    }

    HWND m_hWnd = nullptr;
    HWND m_hClient = nullptr;
};

} // namespace rwtest
