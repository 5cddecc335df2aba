/*
 * Turns the mouse messages of a held button into recorded state and two overridable hooks, with
 * TRUE for a message it used up and FALSE for the rest.
 */
#include "uilib/tabs/TabTrackLoop.h"

CWVPTabTrackLoop::CWVPTabTrackLoop(HWND hwnd, CPoint point)
    : CWVPCaptureLoop(hwnd), m_ptLast(point), m_bMoved(FALSE), m_bButtonUp(FALSE)
{
}

BOOL CWVPTabTrackLoop::OnMessage(MSG& msg)
{
    if (IsCancelMessage(msg))
    {
        Stop();
        return TRUE;
    }
    switch (msg.message)
    {
    case WM_KEYDOWN: // other keys are dropped while the tab is held
        return TRUE;
    case WM_MOUSEMOVE:
        // The casts to short keep the sign: a captured pointer left of or above the client area
        // has negative coordinates.
        m_ptLast = CPoint(short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam)));
        m_bMoved = TRUE;
        OnMouseMove();
        return TRUE;
    case WM_LBUTTONUP:
        m_ptLast = CPoint(short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam)));
        m_bButtonUp = TRUE;
        OnButtonUp();
        Stop();
        return TRUE;
    }
    return FALSE;
}
