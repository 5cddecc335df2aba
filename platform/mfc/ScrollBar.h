// CScrollBar: scroll-bar controls.
#pragma once

#include "platform/mfc/Wnd.h"

// Works a scroll bar that is a window of its own. The scrolling calls pass SB_CTL, which makes
// m_hWnd mean the control itself and not a window with bars along its edges. Position and range
// are held by the control, so it must have been created before they are read or set.
class CScrollBar : public CWnd
{
    DECLARE_DYNAMIC(CScrollBar)
  public:
    CScrollBar()
    {
    }
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetScrollPos() const
    {
        return ::GetScrollPos(m_hWnd, SB_CTL);
    }
    // Returns the position held before the call.
    int SetScrollPos(int pos, BOOL redraw = TRUE)
    {
        return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw);
    }
    void GetScrollRange(LPINT minPos, LPINT maxPos) const
    {
        ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos);
    }
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
    }
    void ShowScrollBar(BOOL show = TRUE)
    {
        ::ShowScrollBar(m_hWnd, SB_CTL, show);
    }
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH)
    {
        return ::EnableScrollBar(m_hWnd, SB_CTL, arrows);
    }
    // The fMask member of info chooses which values change; the rest keep their settings.
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE)
    {
        return CWnd::SetScrollInfo(SB_CTL, info, redraw);
    }
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL)
    {
        return CWnd::GetScrollInfo(SB_CTL, info, mask);
    }
    int GetScrollLimit()
    {
        return CWnd::GetScrollLimit(SB_CTL);
    }
};
