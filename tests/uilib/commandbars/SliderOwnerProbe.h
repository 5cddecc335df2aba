// What the slider suites read back: the scroll notifications the bar's owner window hears of, each
// with the slider's position when it arrived and the presses then running on the UI thread and on
// another thread.
#pragma once

#include <windows.h>

#include "uilib/commandbars/ControlSlider.h"

#include <vector>

namespace rwtest
{
struct SliderNotification
{
    UINT code;     // the scroll command
    int pos;       // the slider's position as the owner reads it
    int presses;   // presses running on the UI thread
    int elsewhere; // presses another thread sees at the same time
};

// Subclasses the owner window while it lives and records each slider notification.
class SliderOwnerProbe
{
  public:
    explicit SliderOwnerProbe(HWND owner) : m_owner(owner)
    {
        Current() = this;
        m_previous =
            reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OwnerProc)));
    }
    ~SliderOwnerProbe()
    {
        ::SetWindowLongPtrW(m_owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        Current() = nullptr;
    }
    SliderOwnerProbe(const SliderOwnerProbe&) = delete;
    SliderOwnerProbe& operator=(const SliderOwnerProbe&) = delete;

    bool Ended() const
    {
        return !heard.empty() && heard.back().code == SB_ENDSCROLL;
    }

    std::vector<SliderNotification> heard;

  private:
    static SliderOwnerProbe*& Current()
    {
        static SliderOwnerProbe* current = nullptr;
        return current;
    }
    static DWORD WINAPI CountElsewhere(void* result)
    {
        *static_cast<int*>(result) = CWVPScrollBase::GetTrackingCount();
        return 0;
    }
    static LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        SliderOwnerProbe* self = Current();
        if (self && message == WVP_WM_CONTROLNOTIFY)
        {
            const NMWVPCONTROL* notify = reinterpret_cast<const NMWVPCONTROL*>(lParam);
            if (CWVPControlSlider* slider = dynamic_cast<CWVPControlSlider*>(notify->pControl))
            {
                int elsewhere = -1;
                if (HANDLE thread = ::CreateThread(nullptr, 0, CountElsewhere, &elsewhere, 0, nullptr))
                {
                    ::WaitForSingleObject(thread, INFINITE);
                    ::CloseHandle(thread);
                }
                self->heard.push_back(
                    {notify->hdr.code, slider->GetPos(), CWVPScrollBase::GetTrackingCount(), elsewhere});
                return 0;
            }
        }
        return ::CallWindowProcW(self ? self->m_previous : ::DefWindowProcW, hwnd, message, wParam, lParam);
    }

    HWND m_owner;
    WNDPROC m_previous = nullptr;
};
} // namespace rwtest
