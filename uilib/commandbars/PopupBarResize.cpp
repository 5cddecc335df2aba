// Resizing a popup that holds a resizable gallery by the gripper at its bottom: the gallery's
// width and height follow the pointer, the popup follows the gallery.
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/foundation/CaptureLoop.h"

#include <algorithm>

namespace
{
// Bits of the popup's resize mode: 3 lets both sides change. A test with & asks about one side,
// while comparing the whole mode with the height bit means that only the height may change.
const int kPopupResizeWidth = 1;
const int kPopupResizeHeight = 2;
const UINT kMoveFlags = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_SHOWWINDOW;

// Takes the first visible gallery in control order, so a second one in the same popup keeps its
// size; null when none is visible.
CWVPControl* FindGallery(CWVPControls* controls)
{
    for (int i = 0; i < controls->GetCount(); ++i)
        if (controls->GetAt(i)->GetType() == wvpControlGallery && controls->GetAt(i)->IsVisible())
            return controls->GetAt(i);
    return nullptr;
}
} // namespace

// The gripper drag: every new pointer position resizes the gallery; the button going up resizes it
// to where it went up and ends the drag, Escape restores the size it had; other keys are dropped.
// Positions are those the messages carry (the press's for the start), never the live cursor, which
// a loaded machine may already have moved further.
class CWVPPopupResizeLoop : public CWVPCaptureLoop
{
  public:
    CWVPPopupResizeLoop(CWVPPopupBar* pPopup, CWVPControl* pGallery)
        : CWVPCaptureLoop(pPopup->m_hWnd), m_pPopup(pPopup), m_pGallery(pGallery),
          m_szStart(pGallery->GetWidth(), pGallery->GetHeight())
    {
        const DWORD pressed = ::GetMessagePos();
        // The position packs two signed 16-bit values. On a monitor left of the primary one x can
        // be -100, which LOWORD gives as 65436; the cast to short makes it -100 again.
        m_ptStart = CPoint(static_cast<short>(LOWORD(pressed)), static_cast<short>(HIWORD(pressed)));
        const CRect rc = pGallery->GetRect();
        if (m_szStart.cx <= 0)
            m_szStart.cx = rc.Width();
        if (m_szStart.cy <= 0)
            m_szStart.cy = rc.Height();
        // Keeps the raw width and height, even zero or less, where m_szStart falls back to the
        // laid-out size, so Escape puts back exactly what was set before.
        m_szRestore = CSize(pGallery->GetWidth(), pGallery->GetHeight());
    }

  protected:
    BOOL OnMessage(MSG& msg) override
    {
        switch (msg.message)
        {
        case WM_LBUTTONUP:
            ResizeTo(msg.pt);
            Stop();
            return TRUE;
        case WM_MOUSEMOVE:
            ResizeTo(msg.pt);
            return TRUE;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
            {
                m_pGallery->SetWidth(m_szRestore.cx);
                m_pGallery->SetHeight(m_szRestore.cy);
                m_pPopup->ResizePopup();
                Stop();
            }
            return TRUE;
        case WM_KEYUP:
        case WM_CHAR:
            return TRUE;
        default:
            return FALSE;
        }
    }

  private:
    void ResizeTo(CPoint pt)
    {
        // A button released where the last move ended would otherwise lay the popup out a second
        // time for nothing.
        if (pt == m_ptLast)
            return;
        m_ptLast = pt;
        const int mode = m_pPopup->GetResizeMode();
        // Right-to-left popups keep their right edge and grow leftward: a drag from x 500 to 470
        // gives dx 30.
        const int dx = m_pPopup->IsLayoutRTL() ? m_ptStart.x - pt.x : pt.x - m_ptStart.x;
        // Sizes are counted from the start of the drag, not from the current size, so hitting the
        // minimum loses nothing: from 200 with a minimum of 120, dx -150 gives 120, and moving
        // back to dx -50 gives 150.
        if (mode & kPopupResizeWidth)
            m_pGallery->SetWidth(std::max(m_szStart.cx + dx, m_pGallery->GetCustomizeMinWidth()));
        if (mode & kPopupResizeHeight)
            m_pGallery->SetHeight(std::max(m_szStart.cy + pt.y - m_ptStart.y, m_pGallery->GetCustomizeMinHeight()));
        m_pPopup->ResizePopup();
    }

    CWVPPopupBar* m_pPopup;
    CWVPControl* m_pGallery;
    CSize m_szStart, m_szRestore;
    CPoint m_ptStart, m_ptLast = CPoint(-1, -1);
};

CRect CWVPPopupBar::GetResizeHitRect() const
{
    if (!m_nResizeMode || m_rcResizeGripper.IsRectEmpty() || m_nResizeMode == kPopupResizeHeight)
        return m_rcResizeGripper;
    // The square's side is the strip's height: a strip from 0 to 200 that is 10 high gives 190 to
    // 200, or 0 to 10 when right-to-left.
    CRect rc = m_rcResizeGripper;
    if (IsLayoutRTL())
        rc.right = rc.left + rc.Height();
    else
        rc.left = rc.right - rc.Height();
    return rc;
}

BOOL CWVPPopupBar::OnSetCursor(CWnd* pWnd, UINT hitTest, UINT message)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (m_nResizeMode && GetResizeHitRect().PtInRect(pt))
    {
        const LPCWSTR cursor = m_nResizeMode == kPopupResizeHeight ? IDC_SIZENS
                               : IsLayoutRTL()                     ? IDC_SIZENESW
                                                                   : IDC_SIZENWSE;
        ::SetCursor(::LoadCursorW(nullptr, cursor));
        // TRUE ends the handling here, so the base class cannot replace the cursor just set.
        return TRUE;
    }
    return CWVPCommandBar::OnSetCursor(pWnd, hitTest, message);
}

void CWVPPopupBar::TrackResize()
{
    CWVPControl* pGallery = FindGallery(m_pControls);
    // A window of this thread that already holds the capture is in the middle of its own drag, so
    // no second loop starts.
    if (::GetCapture() || !::IsWindow(m_hWnd) || !pGallery)
        return;
    SetPopuped(-1);
    SetSelected(-1);
    CWVPPopupResizeLoop loop(this, pGallery);
    // Returns only when the drag has ended; the loop keeps plain pointers to the popup and the
    // gallery meanwhile.
    loop.Run();
}

void CWVPPopupBar::ResizePopup()
{
    if (m_bInLayout || !::IsWindow(m_hWnd) || !m_nTrackingMode)
        return;
    const CSize size = CalcPopupLayout(0);
    CRect now;
    ::GetWindowRect(m_hWnd, &now);
    CRect rc(now.TopLeft(), size);
    // Moves the new rectangle back to the old right edge: from 100 to 300, a new width of 260
    // first gives 100 to 360, and the shift of -60 makes it 40 to 300.
    if (IsLayoutRTL())
        rc.OffsetRect(now.right - rc.right, 0);
    if (rc == now)
    {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    HideKeyboardTips();
    ::SetWindowRgn(m_hWnd, nullptr, FALSE);
    ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(), kMoveFlags);
    CWVPPaintManager* paintManager = GetPaintManager();
    // The old region was dropped before the move because it would clip a larger window; the look's
    // shape is set again for the new size.
    paintManager->SetCommandBarRegion(this);
    // Shadows get the change in size, not the size itself: 200 by 300 growing to 230 by 310 passes
    // 30 and 10.
    paintManager->m_pShadowManager->OffsetShadows(this, rc.Width() - now.Width(), rc.Height() - now.Height());
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}
