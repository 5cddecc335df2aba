/*
 * Runs a modal mouse drag of one control over the bars registered as targets and tells the caller
 * how it ended. DoDragDrop sets up the drag's state and calls TrackLoop, whose CTrackLoop turns
 * mouse and key messages into changes of m_bMove and calls of DragOver. DragOver keeps m_pTarget
 * at the bar that accepted the control, sending enter, over and leave calls as the pointer goes
 * from bar to bar. On a drop TrackLoop hands the control to that bar; after a cancel DoDragDrop
 * sends it a leave instead.
 */
#include "uilib/commandbars/CustomizeDropSource.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/CustomizeWindow.h"
#include "uilib/foundation/CaptureLoop.h"

#include <windowsx.h>
// Its SubclassWindow macro would hide CWnd::SubclassWindow from the sources built after this one.
#undef SubclassWindow

// The drag's modal loop on the capture window (see DoDragDrop for what each message does).
class CWVPCustomizeDropSource::CTrackLoop : public CWVPCaptureLoop
{
  public:
    CTrackLoop(CWVPCustomizeDropSource* owner, HWND hwnd) : CWVPCaptureLoop(hwnd), m_pOwner(owner)
    {
    }
    // Stays at cancel until the first mouse move, so a press and release in place leaves the
    // control where it was.
    int m_nEffect = wvpDropCancel;
    // Tells a drop from a cancel, since both end the loop through Stop().
    BOOL m_bDrop = FALSE;
    CPoint m_ptDrop; // where the button went up, on the screen

  protected:
    BOOL OnMessage(MSG& msg) override
    {
        // What the drag uncovers is painted before anything else is handled.
        MSG paint;
        while (::PeekMessageW(&paint, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            ::DispatchMessageW(&paint);
        switch (msg.message)
        {
        case WM_KEYDOWN:
            // Testing m_bMove first makes the auto-repeated key-downs of a held Ctrl do nothing
            // after the first one.
            if (msg.wParam == VK_ESCAPE)
                Cancel();
            else if (msg.wParam == VK_CONTROL && m_pOwner->m_bMove)
            {
                m_pOwner->m_bMove = FALSE;
                m_pOwner->UpdateCursor();
            }
            return TRUE;
        case WM_KEYUP:
            if (msg.wParam == VK_CONTROL && !m_pOwner->m_bMove)
            {
                m_pOwner->m_bMove = TRUE;
                m_pOwner->UpdateCursor();
            }
            return TRUE;
        case WM_MOUSEMOVE:
            OnMouseMove(msg);
            return TRUE;
        // After a move, MoveTo looks for the target again at the release point, so a late or
        // skipped move can't leave an old target. Without one, no bar is asked and the effect
        // stays cancel.
        case WM_LBUTTONUP:
            // Dropped where the button went up, whether or not the move there came first.
            if (m_bMoved)
                MoveTo(msg);
            else
                m_ptDrop = ScreenPoint(msg);
            m_bDrop = TRUE;
            Stop();
            return TRUE;
        case WM_RBUTTONDOWN:
            Cancel();
            return TRUE;
        default:
            return FALSE;
        }
    }

  private:
    void Cancel()
    {
        m_nEffect = wvpDropCancel;
        Stop();
    }
    // The drag's place and effect follow the pointer message's point and keys.
    static CPoint ScreenPoint(const MSG& msg)
    {
        // Under capture the pointer can be left of or above the client area, so the words must be
        // read as signed: 0xFFF6 is -10, not 65526.
        CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        ::ClientToScreen(msg.hwnd, &pt);
        return pt;
    }
    void MoveTo(const MSG& msg)
    {
        m_ptDrop = ScreenPoint(msg);
        // Every pointer message brings its own Ctrl state, which corrects m_bMove if a key message
        // went elsewhere. It is set before DragOver, which ends by choosing the cursor from it.
        m_pOwner->m_bMove = !(msg.wParam & MK_CONTROL);
        m_pOwner->DragOver(m_ptDrop);
    }
    void OnMouseMove(const MSG& msg)
    {
        const CPoint pt = ScreenPoint(msg);
        CWVPControl* pControl = m_pOwner->m_pControl;
        // Done on the first move alone, while m_bMoved is still FALSE; the effect passed in is not
        // read afterwards.
        if (!m_bMoved && pControl->GetParent() && pControl->GetParent()->GetSafeHwnd())
        {
            // The dragged control's own bar lets go of it (its open popup and selection).
            CPoint client = pt;
            ::ScreenToClient(pControl->GetParent()->GetSafeHwnd(), &client);
            int effect = -1;
            pControl->OnCustomizeDragOver(pControl, client, effect);
        }
        m_bMoved = TRUE;
        MoveTo(msg);
        // From here on a release over no accepting bar means removal, not cancel. Cancel() sets
        // the value back.
        m_nEffect = wvpDropNone;
        // A move without the left button means its release was not seen here, so the drag ends as
        // a drop at this point, which MoveTo has just tested.
        if (!(msg.wParam & MK_LBUTTON))
        {
            m_bDrop = TRUE;
            Stop();
        }
    }

    CWVPCustomizeDropSource* m_pOwner;
    BOOL m_bMoved = FALSE;
};

CWVPCustomizeDropSource::CWVPCustomizeDropSource(CWVPCommandBarManager* manager)
    : m_pManager(manager), m_hcurNoDrop(::LoadCursorW(nullptr, IDC_NO)), m_hcurMove(::LoadCursorW(nullptr, IDC_ARROW)),
      m_hcurCopy(::LoadCursorW(nullptr, IDC_CROSS))
{
}

// The cursors are shared system cursors and need no destroying; bars, manager and customize window
// are plain pointers that are not deleted here.
CWVPCustomizeDropSource::~CWVPCustomizeDropSource() = default;

void CWVPCustomizeDropSource::Register(CWVPCommandBar* pBar)
{
    if (pBar)
        m_targets.Add(pBar);
}

void CWVPCustomizeDropSource::Unregister(CWVPCommandBar* pBar)
{
    // Walks backwards so that RemoveAt doesn't shift an unchecked entry past the index; a bar
    // registered twice loses both entries.
    for (INT_PTR i = m_targets.GetSize() - 1; i >= 0; --i)
        if (m_targets[i] == pBar)
            m_targets.RemoveAt(i);
    // A bar that goes away in mid-drag must not stay the target, or the next move or drop would
    // call through its old pointer. It gets no leave call.
    if (m_pTarget == pBar)
        m_pTarget = nullptr;
}

BOOL CWVPCustomizeDropSource::IsRegistered(CWVPCommandBar* pBar) const
{
    for (INT_PTR i = 0; i < m_targets.GetSize(); ++i)
        if (m_targets[i] == pBar)
            return TRUE;
    return FALSE;
}

int CWVPCustomizeDropSource::DoDragDrop(CWVPControl* pControl, BOOL copyOnly)
{
    if (!m_pManager || !pControl)
        return wvpDropNone;
    // An open customize window takes the capture; otherwise the manager's site window does.
    m_hwndCapture = m_pCustomizeWindow ? m_pCustomizeWindow->GetSafeHwnd() : m_pManager->GetSite();
    if (!m_hwndCapture || !::IsWindow(m_hwndCapture))
        return wvpDropNone;
    m_pControl = pControl;
    m_bMove = FALSE;
    m_bCopyOnly = copyOnly;
    m_pTarget = nullptr;
    // The press that starts the drag, not wherever the pointer has gone since.
    const DWORD pressed = ::GetMessagePos();
    // Read before the loop runs, because each message the loop retrieves replaces this position.
    m_ptStart = CPoint(GET_X_LPARAM(pressed), GET_Y_LPARAM(pressed));

    const int effect = TrackLoop();

    // Reaches a bar after a cancel; after a drop TrackLoop has already cleared the target and this
    // does nothing.
    LeaveTarget();
    m_pControl = nullptr;
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return effect;
}

int CWVPCustomizeDropSource::TrackLoop()
{
    CTrackLoop loop(this, m_hwndCapture);
    if (loop.Run() != CWVPCaptureLoop::Stopped || !loop.m_bDrop)
        return wvpDropCancel;
    int effect = loop.m_nEffect;
    // With no accepting bar the answer is cancel if the pointer never moved, else none.
    if (!m_pTarget)
        return effect;
    effect = m_bMove ? wvpDropMove : wvpDropCopy;
    CWVPCommandBar* pTarget = m_pTarget;
    // Cleared before the drop call, so the bar gets a drop without a leave after it.
    m_pTarget = nullptr;
    CPoint ptDrop = loop.m_ptDrop;
    CPoint ptStart = m_ptStart;
    // Both points go to the target's client coordinates; the start may lie outside them when the
    // drag began on another bar.
    pTarget->ScreenToClient(&ptDrop);
    pTarget->ScreenToClient(&ptStart);
    pTarget->OnCustomizeDrop(m_pControl, effect, ptDrop, ptStart);
    return effect;
}

void CWVPCustomizeDropSource::DragOver(CPoint ptScreen)
{
    const HWND under = ::WindowFromPoint(ptScreen);
    CWVPCommandBar* pBar = nullptr;
    // Searches from the last registered bar and stops at the first match.
    for (INT_PTR i = m_targets.GetSize() - 1; i >= 0 && !pBar; --i)
    {
        CWVPCommandBar* pCandidate = m_targets[i];
        const HWND hwnd = pCandidate->GetSafeHwnd();
        if (!hwnd || !pCandidate->IsVisible())
            continue;
        CRect rc;
        ::GetWindowRect(hwnd, &rc);
        // The rectangle alone would also match a bar covered by another window, so the window
        // under the pointer must be the bar or its child.
        if (rc.PtInRect(ptScreen) && (hwnd == under || ::IsChild(hwnd, under)))
            pBar = pCandidate;
    }
    if (pBar)
    {
        CPoint client = ptScreen;
        pBar->ScreenToClient(&client);
        if (pBar == m_pTarget)
            pBar->OnCustomizeDragOver(m_pControl, client);
        else
        {
            // The old bar is left before the new one is entered. A bar that refuses isn't stored,
            // so it is asked again on the next move.
            LeaveTarget();
            if (pBar->OnCustomizeDragEnter(m_pControl, client))
                m_pTarget = pBar;
        }
    }
    else
        LeaveTarget();
    UpdateCursor();
}

void CWVPCustomizeDropSource::LeaveTarget()
{
    if (!m_pTarget)
        return;
    CWVPCommandBar* pOld = m_pTarget;
    // Cleared first, so a nested call during the leave finds no target and doesn't send it twice.
    m_pTarget = nullptr;
    pOld->OnCustomizeDragLeave();
}

void CWVPCustomizeDropSource::UpdateCursor()
{
    if (!m_pTarget)
        ::SetCursor(m_hcurNoDrop);
    else if (m_bMove && !m_bCopyOnly)
        ::SetCursor(m_hcurMove);
    else
        ::SetCursor(m_hcurCopy);
}
