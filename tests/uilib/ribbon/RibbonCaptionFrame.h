// A ribbon frame under the ribbon theme whose frame hook the ribbon has taken over, for the caption
// suites: the frame records the system commands and the cursor requests of the ribbon instead of
// carrying them out.
#pragma once

#include "DibCanvas.h"
#include "RibbonFrame.h"
#include "uilib/commandbars/FrameHook.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonBarCaptionButton.h"

#include <vector>

namespace ribbontest
{
struct CaptionFrame
{
    explicit CaptionFrame(int width = 800, LPCWSTR title = L"Ribbon")
    {
        CWVPPaintManager::SetTheme(wvpThemeRibbon);
        frame = new Frame(width, 420);
        frame->frame->SetWindowText(title);
        home = Ribbon()->AddTab(L"&Home");
        frame->AddGroup(home, L"Clipboard", 3, 1);
        hook = new CWVPFrameHook;
        hook->Install(Hwnd(), frame->manager);
        Ribbon()->SetFrameHook(hook);
        // The recorder sits above every other subclass of the frame and is never taken away.
        Recorder() = this;
        ::SetPropW(Hwnd(), kSavedProc,
                   reinterpret_cast<HANDLE>(
                       ::SetWindowLongPtrW(Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc))));
        frame->Relayout();
    }
    ~CaptionFrame()
    {
        Recorder() = nullptr;
        delete frame;
        CWVPPaintManager::SetTheme(wvpThemeDefault);
    }
    CaptionFrame(const CaptionFrame&) = delete;
    CaptionFrame& operator=(const CaptionFrame&) = delete;

    HWND Hwnd() const
    {
        return frame->frame->m_hWnd;
    }
    CWVPRibbonBar* Ribbon() const
    {
        return frame->ribbon;
    }
    // The caption button of the command, or null.
    CWVPControl* Button(int id) const
    {
        CWVPControls* controls = Ribbon()->GetControls();
        for (int i = 0; i < controls->GetCount(); ++i)
            if (controls->GetAt(i)->GetID() == id &&
                dynamic_cast<CWVPRibbonBar::CControlCaptionButton*>(controls->GetAt(i)))
                return controls->GetAt(i);
        return nullptr;
    }
    int ButtonCount() const
    {
        int count = 0;
        for (int id : {SC_CLOSE, SC_RESTORE, SC_MAXIMIZE, SC_MINIMIZE})
            count += Button(id) ? 1 : 0;
        return count;
    }
    // The frame's client area in window coordinates.
    CRect ClientInWindow() const
    {
        CRect rcWindow, rcClient;
        ::GetWindowRect(Hwnd(), &rcWindow);
        ::GetClientRect(Hwnd(), &rcClient);
        ::MapWindowPoints(Hwnd(), nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
        rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
        return rcClient;
    }
    // The ribbon's client area printed into a canvas.
    void Print(DibCanvas& canvas) const
    {
        ::SendMessageW(Ribbon()->m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
        ::GdiFlush();
    }
    // Pumps until the frame received a system command or the deadline passed.
    bool WaitForCommand()
    {
        const DWORD deadline = ::GetTickCount() + 5000;
        while (commands.empty() && int(deadline - ::GetTickCount()) > 0)
        {
            PumpMessages();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        return !commands.empty();
    }

    static CaptionFrame*& Recorder()
    {
        static CaptionFrame* recorder = nullptr;
        return recorder;
    }
    static LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        CaptionFrame* self = Recorder();
        if (self && message == WM_SYSCOMMAND && hWnd == self->Hwnd())
        {
            self->commands.push_back(wParam & 0xFFF0);
            return 0;
        }
        // What the ribbon hands on names the frame itself as the cursor's window.
        if (self && message == WM_SETCURSOR && hWnd == self->Hwnd() && HWND(wParam) == hWnd)
            self->cursorHits.push_back(LOWORD(lParam));
        WNDPROC saved = reinterpret_cast<WNDPROC>(::GetPropW(hWnd, kSavedProc));
        if (message == WM_NCDESTROY)
            ::RemovePropW(hWnd, kSavedProc);
        return saved ? ::CallWindowProcW(saved, hWnd, message, wParam, lParam)
                     : ::DefWindowProcW(hWnd, message, wParam, lParam);
    }
    static constexpr LPCWSTR kSavedProc = L"RwCaptionTestProc";

    Frame* frame = nullptr;
    CWVPFrameHook* hook = nullptr;
    CWVPRibbonTab* home = nullptr;
    std::vector<WPARAM> commands;
    std::vector<UINT> cursorHits;
};
} // namespace ribbontest
