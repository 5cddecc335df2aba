// CProgressCtrl: progress bars.
#pragma once

#include "platform/mfc/Wnd.h"

class CProgressCtrl : public CWnd
{
    DECLARE_DYNAMIC(CProgressCtrl)
  public:
    CProgressCtrl()
    {
    }
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetRange(short lower, short upper)
    {
        // Both limits share one LPARAM as 16-bit halves; wider limits need SetRange32.
        SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
    }
    void SetRange32(int lower, int upper)
    {
        SendMessage(PBM_SETRANGE32, (WPARAM)lower, upper);
    }
    void GetRange(int& lower, int& upper) const
    {
        PBRANGE range = {};
        // wParam only selects which limit the message returns; the structure receives both.
        SendMessage(PBM_GETRANGE, FALSE, (LPARAM)&range);
        lower = range.iLow;
        upper = range.iHigh;
    }
    int GetPos() const
    {
        return (int)SendMessage(PBM_GETPOS);
    }
    int SetPos(int pos)
    {
        // Returns the position before the change, as OffsetPos and StepIt also do.
        return (int)SendMessage(PBM_SETPOS, (WPARAM)pos);
    }
    int OffsetPos(int delta)
    {
        return (int)SendMessage(PBM_DELTAPOS, (WPARAM)delta);
    }
    int SetStep(int step)
    {
        // Returns the previous step; the control starts with a step of 10.
        return (int)SendMessage(PBM_SETSTEP, (WPARAM)step);
    }
    int StepIt()
    {
        // A step past the upper limit starts the bar over from the beginning.
        return (int)SendMessage(PBM_STEPIT);
    }
    COLORREF SetBarColor(COLORREF color)
    {
        // Returns the previous colour; the control ignores a new one while visual styles are on.
        return (COLORREF)SendMessage(PBM_SETBARCOLOR, 0, color);
    }
    COLORREF SetBkColor(COLORREF color)
    {
        return (COLORREF)SendMessage(PBM_SETBKCOLOR, 0, color);
    }
};
