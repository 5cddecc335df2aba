// CSliderCtrl: track-bar controls.
#pragma once

#include "platform/mfc/Wnd.h"

// Turns calls into TBM_ messages to the track bar. Nothing is cached in the object: position,
// range and step sizes are held by the control, so the window must exist before these methods are
// used.
class CSliderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSliderCtrl)
  public:
    CSliderCtrl()
    {
    }
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetPos() const
    {
        return (int)SendMessage(TBM_GETPOS);
    }
    void SetPos(int pos)
    {
        // TRUE makes the control redraw the thumb at once. A position outside the range is brought
        // to the nearest limit.
        SendMessage(TBM_SETPOS, TRUE, pos);
    }
    int GetRangeMin() const
    {
        return (int)SendMessage(TBM_GETRANGEMIN);
    }
    int GetRangeMax() const
    {
        return (int)SendMessage(TBM_GETRANGEMAX);
    }
    void GetRange(int& minPos, int& maxPos) const
    {
        minPos = GetRangeMin();
        maxPos = GetRangeMax();
    }
    void SetRange(int minPos, int maxPos, BOOL redraw = FALSE)
    {
        // Each limit goes in a message of its own, which leaves it a full value instead of half of
        // a packed LPARAM. Redrawing waits for the second message, so the slider is not painted
        // with one limit changed.
        SendMessage(TBM_SETRANGEMIN, FALSE, minPos);
        SendMessage(TBM_SETRANGEMAX, redraw, maxPos);
    }
    void SetRangeMin(int minPos, BOOL redraw = FALSE)
    {
        SendMessage(TBM_SETRANGEMIN, redraw, minPos);
    }
    void SetRangeMax(int maxPos, BOOL redraw = FALSE)
    {
        SendMessage(TBM_SETRANGEMAX, redraw, maxPos);
    }
    int GetLineSize() const
    {
        return (int)SendMessage(TBM_GETLINESIZE);
    }
    // Returns the earlier line size, as SetPageSize does for the page.
    int SetLineSize(int size)
    {
        return (int)SendMessage(TBM_SETLINESIZE, 0, size);
    }
    int GetPageSize() const
    {
        return (int)SendMessage(TBM_GETPAGESIZE);
    }
    int SetPageSize(int size)
    {
        return (int)SendMessage(TBM_SETPAGESIZE, 0, size);
    }
    // Works with the TBS_AUTOTICKS style: a frequency of 5 on a range of 0 to 20 puts a tick at
    // every fifth position.
    void SetTicFreq(int frequency)
    {
        SendMessage(TBM_SETTICFREQ, (WPARAM)frequency);
    }
    void ClearTics(BOOL redraw = FALSE)
    {
        SendMessage(TBM_CLEARTICS, redraw);
    }
    void GetChannelRect(LPRECT rect) const
    {
        SendMessage(TBM_GETCHANNELRECT, 0, (LPARAM)rect);
    }
    void GetThumbRect(LPRECT rect) const
    {
        SendMessage(TBM_GETTHUMBRECT, 0, (LPARAM)rect);
    }
    void SetSelection(int minPos, int maxPos)
    {
        // Both ends share one LPARAM and so must fit in 16 bits each. FALSE leaves the redraw out
        // of this call.
        SendMessage(TBM_SETSEL, FALSE, MAKELPARAM(minPos, maxPos));
    }
    void ClearSel(BOOL redraw = FALSE)
    {
        SendMessage(TBM_CLEARSEL, redraw);
    }
};
