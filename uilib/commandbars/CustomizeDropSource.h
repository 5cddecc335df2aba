#pragma once
// The drag of a control between command bars in customize mode. The manager holds one; a
// control's customize drag start runs it: it follows the cursor over the bars registered as drop
// targets, lets the bar under the cursor show where the control would land, switches between
// move and copy with the Ctrl key and asks the bar under the cursor to insert the control.
#include "platform/mfc/Mfc.h"

class CWVPCommandBar;
class CWVPCommandBarManager;
class CWVPControl;
class CWVPCustomizeWindow;

// How a customize drag ended.
enum WVPDropEffect
{
    wvpDropNone = 0,   // dropped where no bar takes it: the caller removes the control
    wvpDropCopy = 1,   // a copy was inserted
    wvpDropMove = 2,   // inserted; the caller removes the original
    wvpDropCancel = 5, // cancelled, or dropped where it was: the caller keeps it
};

class CWVPCustomizeDropSource
{
  public:
    explicit CWVPCustomizeDropSource(CWVPCommandBarManager* manager);
    ~CWVPCustomizeDropSource();
    CWVPCustomizeDropSource(const CWVPCustomizeDropSource&) = delete;
    CWVPCustomizeDropSource& operator=(const CWVPCustomizeDropSource&) = delete;

    // Bars register when their window is made and unregister when it goes.
    void Register(CWVPCommandBar* pBar);
    void Unregister(CWVPCommandBar* pBar);
    BOOL IsRegistered(CWVPCommandBar* pBar) const;

    // The customize window while one is open (it holds the capture during drags and shows the
    // controls' context menu), else null.
    CWVPCustomizeWindow* GetCustomizeWindow() const
    {
        return m_pCustomizeWindow;
    }
    void SetCustomizeWindow(CWVPCustomizeWindow* pWindow)
    {
        m_pCustomizeWindow = pWindow;
    }

    // Runs the drag of the control and answers a WVPDropEffect.
    int DoDragDrop(CWVPControl* pControl, BOOL copyOnly = FALSE);

    // The drag's state, for the bars and for tests: the bar under the cursor that accepted the
    // control, and whether a drop now moves (else copies).
    CWVPCommandBar* GetTarget() const
    {
        return m_pTarget;
    }
    BOOL IsMove() const
    {
        return m_bMove;
    }
    // The three cursors of the drag: no drop, move, copy (system cursors).
    HCURSOR GetNoDropCursor() const
    {
        return m_hcurNoDrop;
    }
    HCURSOR GetMoveCursor() const
    {
        return m_hcurMove;
    }
    HCURSOR GetCopyCursor() const
    {
        return m_hcurCopy;
    }

  private:
    class CTrackLoop;
    int TrackLoop();
    void DragOver(CPoint ptScreen);
    void UpdateCursor();
    void LeaveTarget();

    HWND m_hwndCapture = nullptr;
    CWVPControl* m_pControl = nullptr;
    BOOL m_bMove = FALSE;
    BOOL m_bCopyOnly = FALSE;
    CWVPCommandBar* m_pTarget = nullptr;
    CWVPCustomizeWindow* m_pCustomizeWindow = nullptr;
    CPoint m_ptStart;
    CArray<CWVPCommandBar*, CWVPCommandBar*> m_targets;
    CWVPCommandBarManager* m_pManager;
    HCURSOR m_hcurNoDrop;
    HCURSOR m_hcurMove;
    HCURSOR m_hcurCopy;
};
