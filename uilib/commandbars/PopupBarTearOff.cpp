// Presses on a popup's grippers, and tearing a popup off: its tear-off strip dragged beyond reach
// becomes a floating tool bar of the popup's controls, made once per tear-off id and shown again
// on the next tear-off.
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/CaptureLoop.h"

namespace
{
} // namespace

// The tear-off drag: follows the pointer until the button goes up or Escape is pressed; other keys
// are dropped.
class CWVPPopupTearOffLoop : public CWVPCaptureLoop
{
  public:
    explicit CWVPPopupTearOffLoop(CWVPPopupBar* pPopup) : CWVPCaptureLoop(pPopup->m_hWnd), m_pPopup(pPopup)
    {
        ::GetCursorPos(&m_ptLast);
    }

  protected:
    BOOL OnMessage(MSG& msg) override
    {
        switch (msg.message)
        {
        case WM_LBUTTONUP:
            // The bar ends where the button went up, even when the last move was not seen.
            MoveTo(CPoint(msg.pt));
            Stop();
            return TRUE;
        case WM_MOUSEMOVE: {
            CPoint pt;
            ::GetCursorPos(&pt);
            return MoveTo(pt);
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                Stop();
            return TRUE;
        case WM_KEYUP:
        case WM_CHAR:
            return TRUE;
        default:
            return FALSE;
        }
    }

  private:
    BOOL MoveTo(CPoint pt)
    {
        if (pt == m_ptLast)
            return FALSE;
        m_ptLast = pt;
        m_pPopup->MoveTearOff(pt);
        return TRUE;
    }

    CWVPPopupBar* m_pPopup;
    CPoint m_ptLast;
};

void CWVPPopupBar::OnLButtonDown(UINT flags, CPoint pt)
{
    if (m_nResizeMode && GetResizeHitRect().PtInRect(pt))
    {
        CWVPMouseManager* mouse = WVPMouseManager();
        mouse->LockTrackedBars(TRUE);
        InternalAddRef();
        TrackResize();
        mouse->LockTrackedBars(FALSE);
        CWVPMouseManager::RefreshCursorPosition();
        InternalRelease();
        return;
    }
    if (!m_bTearOffPopup || IsCustomizeMode() || !m_rcTearOffGripper.PtInRect(pt))
    {
        CWVPCommandBar::OnLButtonDown(flags, pt);
        return;
    }
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
    CWVPMouseManager* mouse = WVPMouseManager();
    mouse->LockTrackedBars(TRUE);
    InternalAddRef();
    const BOOL tornOff = TrackTearOff();
    mouse->LockTrackedBars(FALSE);
    // A popup that became a tool bar is done with.
    if (tornOff)
    {
        if (m_pCommandBars)
            m_pCommandBars->ClosePopups();
        else
            mouse->CloseTrackedBars();
    }
    CWVPMouseManager::RefreshCursorPosition();
    InternalRelease();
}

void CWVPPopupBar::OnTearOffTimer()
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    const BOOL over = m_rcTearOffGripper.PtInRect(pt);
    if (over != m_bTearOffSelected)
    {
        m_bTearOffSelected = over;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    if (!over && !m_bTearOffTracking && m_bTearOffTimer)
    {
        ::KillTimer(m_hWnd, WVP_TIMER_TEAROFF);
        m_bTearOffTimer = FALSE;
    }
}

BOOL CWVPPopupBar::TrackTearOff()
{
    if (::GetCapture() || !::IsWindow(m_hWnd))
        return FALSE;
    m_bTearOffTracking = TRUE;
    m_pTearOffBar = nullptr;
    CWVPPopupTearOffLoop loop(this);
    loop.Run();
    m_bTearOffTracking = FALSE;
    const BOOL tornOff = m_pTearOffBar != nullptr;
    m_pTearOffBar = nullptr;
    return tornOff;
}

void CWVPPopupBar::MoveTearOff(CPoint ptScreen)
{
    CWVPCommandBarManager* manager = m_pCommandBars;
    if (!manager)
        return;
    CRect zone = m_rcTearOffGripper;
    ClientToScreen(&zone);
    zone.InflateRect(WVP_TEAROFF_REACH, WVP_TEAROFF_REACH);
    if (zone.PtInRect(ptScreen))
    {
        // Back within reach: the popup again, without the tool bar.
        ::ShowWindow(m_hWnd, SW_SHOWNA);
        if (m_pTearOffBar)
        {
            m_pTearOffBar->SetVisible(FALSE);
            m_pTearOffBar = nullptr;
        }
        return;
    }
    if (!m_pTearOffBar)
    {
        CWVPToolBar* pBar = DYNAMIC_DOWNCAST(CWVPToolBar, manager->FindCommandBar(m_nTearOffId));
        if (pBar)
        {
            manager->FloatCommandBar(pBar);
            pBar->SetVisible(TRUE);
            manager->RelayoutFrame(FALSE);
        }
        else
        {
            pBar = manager->AddToolBar(m_strTearOffCaption, m_nTearOffId, TRUE);
            if (!pBar)
                return;
            pBar->m_nMRUWidth = m_nTearOffWidth;
            for (int i = 0; i < m_pControls->GetCount(); ++i)
            {
                CWVPControl* pControl = m_pControls->GetAt(i);
                if (pControl->GetParent() != this || pControl->IsTemporary())
                    continue;
                CWVPControl* pCopy = pBar->GetControls()->AddClone(pControl, -1, TRUE);
                if (pCopy)
                    pCopy->SetHideFlags(pCopy->GetHideFlags() & ~(WVP_HIDE_SCROLL | WVP_HIDE_EXPAND));
            }
            manager->FloatCommandBar(pBar);
        }
        m_pTearOffBar = pBar;
        if (::IsWindow(GetOwnerSite()))
            ::SendMessageW(GetOwnerSite(), WVP_WM_TEAROFFBAR, WPARAM(pBar), LPARAM(this));
        m_szTearOffBar = pBar->CalcFloatingLayout();
        // The popup hides but keeps the drag (and the capture) until the button goes up.
        ::ShowWindow(m_hWnd, SW_HIDE);
        if (::GetCapture() != m_hWnd)
            ::SetCapture(m_hWnd);
    }
    const CRect rc(CPoint(ptScreen.x - m_szTearOffBar.cx / 2, ptScreen.y - WVP_TEAROFF_REACH), m_szTearOffBar);
    m_pTearOffBar->MoveWindow(&rc, TRUE);
    ::ShowWindow(m_pTearOffBar->m_hWnd, SW_SHOWNA);
    m_pTearOffBar->OnIdleUpdate();
    m_pTearOffBar->Redraw();
}
