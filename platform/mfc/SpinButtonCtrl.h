// CSpinButtonCtrl: up-down controls.
#pragma once

#include "platform/mfc/Wnd.h"

// Sends UDM_ messages to an up-down control that holds all the state itself. Position and range
// use the 32-bit messages, so values beyond 16 bits pass through whole.
class CSpinButtonCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSpinButtonCtrl)
  public:
    CSpinButtonCtrl()
    {
    }
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetPos() const
    {
        return (int)SendMessage(UDM_GETPOS32);
    }
    int SetPos(int pos)
    {
        return (int)SendMessage(UDM_SETPOS32, 0, pos);
    }
    void GetRange(int& lower, int& upper) const
    {
        SendMessage(UDM_GETRANGE32, (WPARAM)&lower, (LPARAM)&upper);
    }
    // Lower may be greater than upper; the up arrow then decreases the position.
    void SetRange(int lower, int upper)
    {
        SendMessage(UDM_SETRANGE32, (WPARAM)lower, upper);
    }
    CWnd* GetBuddy() const
    {
        return CWnd::FromHandle((HWND)SendMessage(UDM_GETBUDDY));
    }
    // Returns the buddy that was replaced.
    CWnd* SetBuddy(CWnd* buddy)
    {
        return CWnd::FromHandle((HWND)SendMessage(UDM_SETBUDDY, (WPARAM)buddy->GetSafeHwnd()));
    }
    UINT GetBase() const
    {
        return (UINT)SendMessage(UDM_GETBASE);
    }
    // The base is 10 or 16; the result is the previous base, or zero if the new one is refused.
    int SetBase(int base)
    {
        return (int)SendMessage(UDM_SETBASE, (WPARAM)base);
    }
    BOOL SetAccel(int count, UDACCEL* accel)
    {
        return (BOOL)SendMessage(UDM_SETACCEL, (WPARAM)count, (LPARAM)accel);
    }
};
