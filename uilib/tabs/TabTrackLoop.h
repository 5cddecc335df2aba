// CWVPTabTrackLoop: the modal mouse loop of a tab strip (click tracking, the reorder drag, a held
// navigate button) on the shared capture loop, so that WM_QUIT ends it and is posted again. It
// ends on WM_CANCELMODE, a right button press, Escape (other keys are swallowed) and the left
// button's release, and records the last pointer place.
#pragma once

#include "platform/mfc/Mfc.h"
#include "uilib/foundation/CaptureLoop.h"

class CWVPTabTrackLoop : public CWVPCaptureLoop
{
  public:
    CWVPTabTrackLoop(HWND hwnd, CPoint point);

    CPoint m_ptLast;  // client point of the last move or release
    BOOL m_bMoved;    // a move came before the loop ended
    BOOL m_bButtonUp; // the loop ended by the left button's release

  protected:
    BOOL OnMessage(MSG& msg) override;
    virtual void OnMouseMove()
    {
    }
    // Called with the release point recorded, before the loop stops.
    virtual void OnButtonUp()
    {
    }
};
