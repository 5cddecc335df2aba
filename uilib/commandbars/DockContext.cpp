/*
 * Carries one tool bar through a mouse drag and through the switch between docked and floating.
 * StartDrag and StartResize record the drag mode, the pointer position and the starting rectangle,
 * then Track runs a capture loop that calls back into OnMove or OnResize for each new position.
 * Both handlers work by the difference from m_ptLast and add it to m_rcDrag, so those two have to
 * advance together. When the loop ends the start methods keep the floating place, which
 * ToggleDocking uses later along with the last docked place.
 */
#include "uilib/commandbars/DockContext.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/CommandBarManagerOptions.h"
#include "uilib/commandbars/DialogBar.h"
#include "uilib/commandbars/DockBar.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/CaptureLoop.h"
#include "uilib/foundation/MonitorHelper.h"

namespace
{
const DWORD kResizeWidth = LM_HORZ | LM_COMMIT;
// LM_LENGTHY says that the length handed to the layout is a height; without it the length is a
// width.
const DWORD kResizeHeight = LM_HORZ | LM_LENGTHY | LM_COMMIT;
const CSize kInitialFloatingSize(100, 100);

// Offsets the rectangle by the least that brings the point onto it.
void BringPointInto(CRect& rc, CPoint pt)
{
    // The axes are handled apart and the size stays the same. A rectangle from 100 to 300 with
    // pt.x at 350 is shifted by 50, to 150..350.
    if (pt.x < rc.left)
        rc.OffsetRect(pt.x - rc.left, 0);
    else if (pt.x > rc.right)
        rc.OffsetRect(pt.x - rc.right, 0);
    if (pt.y < rc.top)
        rc.OffsetRect(0, pt.y - rc.top);
    else if (pt.y > rc.bottom)
        rc.OffsetRect(0, pt.y - rc.bottom);
}

DWORD DockFlagOf(int position)
{
    // Positions 0 to 3 give the bits 1, 2, 4 and 8, which OnMove tests against the bar's flags to
    // see whether it may dock on that side.
    return DWORD(1) << position;
}
} // namespace

// The drag's message loop: moves or resizes on every new pointer position, stops on button-up or
// Escape, drops other keys.
class CWVPDockContextLoop : public CWVPCaptureLoop
{
  public:
    CWVPDockContextLoop(CWVPDockContext* context, HWND hwnd) : CWVPCaptureLoop(hwnd), m_pContext(context)
    {
    }

  protected:
    BOOL OnMessage(MSG& msg) override
    {
        BOOL handled = TRUE;
        switch (msg.message)
        {
        case WM_LBUTTONUP:
            Stop();
            break;
        case WM_MOUSEMOVE: {
            // Read in screen coordinates, because the bar's own window moves during the drag and
            // client coordinates would shift with it.
            CPoint pt;
            ::GetCursorPos(&pt);
            // A mouse-move message can arrive without any movement; nothing is docked or moved for
            // it.
            if (pt == m_pContext->m_ptLast)
                handled = FALSE;
            else if (m_pContext->m_nDragMode == WVP_DRAG_MOVE)
                m_pContext->OnMove(pt);
            else
                m_pContext->OnResize(pt);
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                Stop();
            break;
        case WM_KEYUP:
        case WM_CHAR:
            break;
        default:
            handled = FALSE;
            break;
        }
        // Asked for after each message, handled or not, so that a move within the same dock bar,
        // for which OnMove makes no immediate layout, still reaches the frame.
        if (CWVPCommandBarManager* manager = m_pContext->m_pBar->GetCommandBars())
            manager->RecalcFrameLayout();
        return handled;
    }

  private:
    CWVPDockContext* m_pContext;
};

CWVPDockContext::CWVPDockContext(CWVPToolBar* pBar)
    : m_nLastDockIndex(wvpBarTop), m_rcLastDocked(0, 0, 0, 0), m_bKeepsRow(FALSE), m_ptFloating(0, 0),
      m_szFloating(kInitialFloatingSize), m_pBar(pBar), m_nDragMode(0), m_ptLast(0, 0), m_rcDockTest(0, 0, 0, 0),
      m_rcDrag(0, 0, 0, 0)
{
}

void CWVPDockContext::StartDrag(CPoint pt)
{
    // Layouts made during the drag overwrite the last docked place. A bar that started docked and
    // ends up floating gets these values back, so that toggling returns it to where it was before
    // the drag and not to a dock it merely passed.
    const int lastIndex = m_nLastDockIndex;
    const CRect lastDocked = m_rcLastDocked;
    m_nDragMode = WVP_DRAG_MOVE;
    const BOOL wasFloating = m_pBar->IsFloating();
    CRect rc;
    m_pBar->GetWindowRect(&rc);
    BringPointInto(rc, pt);
    // m_rcDrag is the floating window's rectangle and m_rcDockTest the one offered to dock bars.
    // They start equal and part once docking or floating gives the bar another size.
    m_rcDockTest = m_rcDrag = rc;
    m_ptLast = pt;
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
    CWVPMouseManager* mouse = WVPMouseManager();
    // The lock count is held just for the loop and must be balanced, so no return may come between
    // the two steps.
    ++mouse->m_nLock;
    Track();
    --mouse->m_nLock;
    if (!m_pBar->IsFloating())
        return;
    m_ptFloating = m_rcDrag.TopLeft();
    if (!wasFloating)
    {
        m_nLastDockIndex = lastIndex;
        m_rcLastDocked = lastDocked;
    }
}

void CWVPDockContext::StartResize(int hitTest, CPoint pt)
{
    // The edge codes start at HTLEFT (10), so they cannot be confused with WVP_DRAG_MOVE (1), by
    // which the loop picks its handler.
    m_nDragMode = hitTest;
    m_ptLast = pt;
    m_pBar->GetWindowRect(&m_rcDrag);
    Track();
    if (!m_pBar->IsFloating())
        return;
    // The window is measured again because OnResize gives it the size the bar's layout settled on,
    // which can differ from m_rcDrag.
    CRect rc;
    m_pBar->GetWindowRect(&rc);
    m_ptFloating = rc.TopLeft();
    m_pBar->m_nMRUFloatWidth = rc.Width();
}

void CWVPDockContext::KeepInWorkArea(CRect& rc, const CRect& workArea)
{
    // With a work area starting at 0 and a bar spanning -200 to -5, the right edge is below 10, so
    // the bar moves by 15 and ends at 10.
    if (rc.right < workArea.left + WVP_FLOAT_KEEP_VISIBLE)
        rc.OffsetRect(workArea.left + WVP_FLOAT_KEEP_VISIBLE - rc.right, 0);
    if (rc.left > workArea.right - WVP_FLOAT_KEEP_VISIBLE)
        rc.OffsetRect(workArea.right - WVP_FLOAT_KEEP_VISIBLE - rc.left, 0);
    if (rc.bottom < workArea.top + WVP_FLOAT_KEEP_VISIBLE)
        rc.OffsetRect(0, workArea.top + WVP_FLOAT_KEEP_VISIBLE - rc.bottom);
    if (rc.top > workArea.bottom - WVP_FLOAT_KEEP_VISIBLE)
        rc.OffsetRect(0, workArea.bottom - WVP_FLOAT_KEEP_VISIBLE - rc.top);
}

void CWVPDockContext::OnMove(CPoint pt)
{
    CWVPCommandBarManager* manager = m_pBar->GetCommandBars();
    if (!manager)
        return;
    const CSize delta = pt - m_ptLast;
    m_rcDrag.OffsetRect(delta);
    m_rcDockTest.OffsetRect(delta);
    CWVPDockBar* pDockBar = manager->CanDock(pt, m_pBar->GetDockBar());
    const DWORD flags = m_pBar->GetFlags();
    if (pDockBar && (flags & DockFlagOf(pDockBar->GetPosition())))
    {
        const BOOL changed = pDockBar != m_pBar->GetDockBar();
        manager->DockCommandBar(m_pBar, &m_rcDockTest, pDockBar);
        if (changed)
        {
            // The layout has to run before the window is measured. Later moves then test the
            // rectangle the bar really has in its new dock, not the one it was dragged in with.
            manager->RecalcFrameLayoutNow();
            m_pBar->GetWindowRect(&m_rcDockTest);
        }
    }
    else if (flags & WVP_BARFLAG_FLOATING)
    {
        if (!m_pBar->IsFloating())
        {
            // The floating size can be much smaller than the docked one and leave the pointer
            // outside. A bar held 500 from its left edge that becomes 200 wide is shifted by 300
            // to stay under the pointer.
            manager->FloatCommandBar(m_pBar);
            const CSize size = m_pBar->CalcFloatingLayout();
            m_rcDrag = CRect(m_rcDrag.TopLeft(), size);
            BringPointInto(m_rcDrag, pt);
        }
        KeepInWorkArea(m_rcDrag, WVPMonitorHelper().GetWorkAreaAtCursor());
        m_pBar->MoveWindow(&m_rcDrag, TRUE);
    }
    // Stored even when the bar could neither dock nor float, since both rectangles have already
    // taken this difference.
    m_ptLast = pt;
}

void CWVPDockContext::OnResize(CPoint pt)
{
    const CSize delta = pt - m_ptLast;
    if (m_pBar->IsDialogBar())
    {
        // A dialog bar takes the dragged rectangle as it is (corners too) and keeps its own sizes.
        const int mode = m_nDragMode;
        if (mode == HTLEFT || mode == HTTOPLEFT || mode == HTBOTTOMLEFT)
            m_rcDrag.left += delta.cx;
        if (mode == HTRIGHT || mode == HTTOPRIGHT || mode == HTBOTTOMRIGHT)
            m_rcDrag.right += delta.cx;
        if (mode == HTTOP || mode == HTTOPLEFT || mode == HTTOPRIGHT)
            m_rcDrag.top += delta.cy;
        if (mode == HTBOTTOM || mode == HTBOTTOMLEFT || mode == HTBOTTOMRIGHT)
            m_rcDrag.bottom += delta.cy;
        static_cast<CWVPDialogBar*>(m_pBar)->OnResize(m_rcDrag, mode);
        m_ptLast = pt;
        return;
    }
    int length;
    DWORD mode;
    switch (m_nDragMode)
    {
    case HTLEFT:
        m_rcDrag.left += delta.cx;
        length = m_rcDrag.Width(), mode = kResizeWidth;
        break;
    case HTRIGHT:
        m_rcDrag.right += delta.cx;
        length = m_rcDrag.Width(), mode = kResizeWidth;
        break;
    case HTTOP:
        m_rcDrag.top += delta.cy;
        length = m_rcDrag.Height(), mode = kResizeHeight;
        break;
    case HTBOTTOM:
        m_rcDrag.bottom += delta.cy;
        length = m_rcDrag.Height(), mode = kResizeHeight;
        break;
    // A corner drag has no single length to lay out by, so an ordinary bar does not react to it.
    default:
        m_ptLast = pt;
        return;
    }
    // Dragging an edge past the opposite one makes the length negative, hence the floor at 0.
    const CSize size = m_pBar->CalcDynamicLayout(length > 0 ? length : 0, mode);
    CRect rcWindow;
    m_pBar->GetWindowRect(&rcWindow);
    // The bar may settle on the same size for many lengths. m_rcDrag still keeps the whole
    // distance dragged, so small steps add up until the layout yields another size.
    if (size == rcWindow.Size())
    {
        m_ptLast = pt;
        return;
    }
    CRect rc(rcWindow.TopLeft(), size);
    // The new rectangle hangs from the old top left corner, so dragging the left or top edge needs
    // a shift to keep the opposite edge still. A window at 100..300 narrowed to 150 becomes
    // 100..250 and then 150..300.
    if (m_nDragMode == HTLEFT)
        rc.OffsetRect(rcWindow.right - rc.right, 0);
    else if (m_nDragMode == HTTOP)
        rc.OffsetRect(0, rcWindow.bottom - rc.bottom);
    const CRect work = WVPMonitorHelper().GetWorkAreaOfWnd(m_pBar);
    // Leaves at least one pixel inside the work area: a right edge at -20 against a left border of
    // 0 is moved by 21, to 1.
    if (rc.right <= work.left)
        rc.OffsetRect(work.left - rc.right + 1, 0);
    else if (rc.left >= work.right)
        rc.OffsetRect(work.right - rc.left - 1, 0);
    if (rc.bottom <= work.top)
        rc.OffsetRect(0, work.top - rc.bottom + 1);
    else if (rc.top >= work.bottom)
        rc.OffsetRect(0, work.bottom - rc.top - 1);
    m_pBar->MoveWindow(&rc, TRUE);
    m_pBar->Redraw();
    m_ptLast = pt;
}

void CWVPDockContext::Track()
{
    if (::GetCapture() || !::IsWindow(m_pBar->m_hWnd))
        return;
    CWVPCommandBarManager* manager = m_pBar->GetCommandBars();
    if (!manager)
        return;
    CWVPDockContextLoop loop(this, m_pBar->m_hWnd);
    loop.Run();
    manager->GetCommandBarsOptions()->bLayoutChanged = TRUE;
}

BOOL CWVPDockContext::ToggleDocking()
{
    CWVPCommandBarManager* manager = m_pBar->GetCommandBars();
    if (!manager)
        return FALSE;
    const DWORD flags = m_pBar->GetFlags();
    if (m_pBar->IsFloating())
    {
        if (!(flags & WVP_BARFLAG_DOCKANY))
            return FALSE;
        CWVPDockBar* pDockBar = manager->GetDockBar(m_nLastDockIndex);
        if (!pDockBar)
            return FALSE;
        // The docked place is kept in the dock bar's client coordinates, so it stays right when
        // the frame has moved and is converted only here.
        CRect rc = m_rcLastDocked;
        pDockBar->ClientToScreen(&rc);
        manager->DockCommandBar(m_pBar, &rc, pDockBar);
        manager->RecalcFrameLayoutNow();
    }
    else
    {
        if (!(flags & WVP_BARFLAG_FLOATING) || !manager->GetCommandBarsOptions()->bDblClickFloat)
            return FALSE;
        CPoint pt = m_ptFloating;
        if (pt.x <= 0 || pt.y <= 0)
        {
            // With no usable floating place the bar opens over its docked one. The parent must be
            // read before FloatCommandBar takes the bar out of the dock.
            pt = m_rcLastDocked.TopLeft();
            if (HWND parent = ::GetParent(m_pBar->m_hWnd))
                ::ClientToScreen(parent, &pt);
        }
        manager->FloatCommandBar(m_pBar);
        const CSize size = m_pBar->CalcFloatingLayout();
        m_pBar->MoveWindow(CRect(pt, size), TRUE);
    }
    manager->GetCommandBarsOptions()->bLayoutChanged = TRUE;
    return TRUE;
}
