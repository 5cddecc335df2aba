/*
 * Draws a scroll-bar control or a size box from the skin and turns mouse input into scrolling.
 * Painting, hit testing and tracking share m_spiCtl, which carries the bar's geometry and its hot
 * part; CalcScrollBarInfo is called on it before a press is tracked and before a paint, except
 * during a thumb drag. The set messages go to the control first, and PaintNow then shows the
 * result if a redraw was asked for.
 */
#include "uilib/skin/SkinObjectScrollBar.h"

#include "uilib/foundation/BufferDC.h"
#include "uilib/skin/SkinDrawHelpers.h"
#include "uilib/skin/SkinManager.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CWVPSkinObjectScrollBar, CWVPSkinObjectFrame)

BEGIN_MESSAGE_MAP(CWVPSkinObjectScrollBar, CWVPSkinObjectFrame)
ON_MESSAGE(WM_CREATE, OnCreateMessage)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientMessage)
ON_MESSAGE(WM_ENABLE, OnEnableMessage)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveMessage)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMessage)
ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDownMessage)
ON_MESSAGE(SBM_SETSCROLLINFO, OnSetScrollInfoMessage)
ON_MESSAGE(SBM_SETPOS, OnSetPosMessage)
ON_MESSAGE(SBM_GETSCROLLINFO, OnGetScrollInfoMessage)
ON_MESSAGE(WM_SETFOCUS, OnFocusMessage)
ON_MESSAGE(WM_KILLFOCUS, OnFocusMessage)
END_MESSAGE_MAP()

namespace
{

const int kSizeBoxPart = 10;
const int kScrollSizeBoxRightAlign = 1;
// How far the focus rectangle stands inside the thumb.
const int kFocusInset = 2;

} // namespace

CWVPSkinObjectScrollBar::CWVPSkinObjectScrollBar()
{
    m_strClassName = L"SCROLLBAR";
    m_spiCtl.nBar = SB_CTL;
    m_nCtlColorMessage = WM_CTLCOLORSCROLLBAR;
}

BOOL CWVPSkinObjectScrollBar::IsSizeBox() const
{
    return (::GetWindowLongW(m_hWnd, GWL_STYLE) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0;
}

void CWVPSkinObjectScrollBar::DrawScrollBarControl(HDC hTargetDC)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    CWVPBufferDC buffer(hTargetDC, CRect(client));
    // Without a buffer DC the bar is drawn straight into the target.
    HDC hDC = buffer.GetSafeHdc() ? buffer.GetSafeHdc() : hTargetDC;
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    if (IsSizeBox())
    {
        ::FillRect(hDC, &client, GetParentBrush(hDC, WM_CTLCOLORSTATIC));
        CWVPSkinManagerClass* scrollBar = GetSkinClass();
        if ((style & SBS_SIZEGRIP) && scrollBar)
            scrollBar->DrawThemeBackground(hDC, kSizeBoxPart, kScrollSizeBoxRightAlign, &client);
        return;
    }
    m_spiCtl.fVert = (style & SBS_VERT) != 0;
    m_spiCtl.fVisible = TRUE;
    // During a thumb drag the geometry is left as it stands, so a paint in the middle of the drag
    // does not reset it.
    if (!m_pSBTrack || !m_pSBTrack->bTrackThumb)
        CalcScrollBarInfo(&m_spiCtl);
    DrawScrollBar(hDC, &m_spiCtl);
    if (::GetFocus() == m_hWnd)
    {
        RECT focus = GetFocusRect();
        ::DrawFocusRect(hDC, &focus);
    }
}

RECT CWVPSkinObjectScrollBar::GetFocusRect() const
{
    // On the thumb where it shows, else on the track between the arrows.
    const SCROLLBARPOSINFO& sb = m_spiCtl;
    // A disabled bar, an empty thumb and a thumb that runs past the lower arrow all count as
    // having no thumb to show the focus on.
    const BOOL thumb = ::IsWindowEnabled(m_hWnd) && sb.pxThumbEnd <= sb.pxDownArrow && sb.pxThumbEnd > sb.pxThumbStart;
    const int start = thumb ? sb.pxThumbStart : sb.pxUpArrow;
    const int end = thumb ? sb.pxThumbEnd : sb.pxDownArrow;
    RECT rc = sb.fVert ? RECT{sb.pxLeft, start, sb.pxRight, end} : RECT{start, sb.pxLeft, end, sb.pxRight};
    // Thin rectangles get a smaller inset, so that InflateRect cannot turn them inside out: a
    // shorter side of 17 gives the full 2, a side of 4 gives (4 - 2) / 2 = 1, and a side of 2
    // gives 0.
    const int inset =
        std::min<int>(kFocusInset, std::max<int>(0, (std::min(rc.right - rc.left, rc.bottom - rc.top) - 2) / 2));
    ::InflateRect(&rc, -inset, -inset);
    return rc;
}

// Draws at once instead of waiting for WM_PAINT, which comes only when the message queue has
// nothing more urgent, so the bar keeps up with fast scrolling.
void CWVPSkinObjectScrollBar::PaintNow()
{
    if (!::IsWindowVisible(m_hWnd))
        return;
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return;
    DrawScrollBarControl(dc);
    ::ReleaseDC(m_hWnd, dc);
}

LRESULT CWVPSkinObjectScrollBar::OnCreateMessage(WPARAM wParam, LPARAM lParam)
{
    if (CWVPSkinObjectFrame::OnCreateMessage(wParam, lParam) == -1)
        return -1;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return 0;
}

LRESULT CWVPSkinObjectScrollBar::OnPaintMessage(WPARAM wParam, LPARAM)
{
    // A DC in wParam belongs to the sender, so BeginPaint and EndPaint are left out for it.
    if (wParam)
    {
        DrawScrollBarControl(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc)
        DrawScrollBarControl(dc);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CWVPSkinObjectScrollBar::OnPrintClientMessage(WPARAM wParam, LPARAM)
{
    DrawScrollBarControl(reinterpret_cast<HDC>(wParam));
    return 1;
}

LRESULT CWVPSkinObjectScrollBar::OnEnableMessage(WPARAM, LPARAM)
{
    LRESULT result = Default();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return result;
}

LRESULT CWVPSkinObjectScrollBar::OnMouseMoveMessage(WPARAM, LPARAM lParam)
{
    // While a drag runs, the part it holds stays pressed: a leave the bar asked for before the
    // press arrives once the pointer goes off the bar, and must not take the part away.
    if (IsSizeBox() || m_pSBTrack)
        return 0;
    POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    // The point (-1, -1) is what OnMouseLeaveMessage passes: it clears the hot part without a hit
    // test.
    int hit = pt.x == -1 && pt.y == -1 ? kScrollNone : HitTestScrollBar(&m_spiCtl, pt);
    if (hit != m_spiCtl.ht)
    {
        m_spiCtl.ht = hit;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        // One WM_MOUSELEAVE uses up the request, so it is made again whenever another part becomes
        // hot.
        if (hit)
        {
            TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
        }
    }
    return 0;
}

LRESULT CWVPSkinObjectScrollBar::OnMouseLeaveMessage(WPARAM, LPARAM)
{
    return OnMouseMoveMessage(0, MAKELPARAM(-1, -1));
}

// Double clicks come here too, so the second of two quick presses acts like the first. The
// geometry is worked out afresh before tracking, since the range or size may have changed after
// the last paint.
LRESULT CWVPSkinObjectScrollBar::OnLButtonDownMessage(WPARAM, LPARAM lParam)
{
    if (IsSizeBox())
        return Default();
    POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    m_spiCtl.fVert = (::GetWindowLongW(m_hWnd, GWL_STYLE) & SBS_VERT) != 0;
    m_spiCtl.fVisible = TRUE;
    CalcScrollBarInfo(&m_spiCtl);
    TrackScrollBar(pt, &m_spiCtl, ::GetKeyState(VK_SHIFT) < 0);
    return 0;
}

LRESULT CWVPSkinObjectScrollBar::OnSetScrollInfoMessage(WPARAM wParam, LPARAM lParam)
{
    // FALSE keeps the control from redrawing itself in its own look; a redraw asked for in wParam
    // is done by PaintNow instead.
    LRESULT result = DefWindowProc(SBM_SETSCROLLINFO, FALSE, lParam);
    if (wParam)
        PaintNow();
    return result;
}

LRESULT CWVPSkinObjectScrollBar::OnSetPosMessage(WPARAM wParam, LPARAM lParam)
{
    // Here the redraw flag is in lParam, and it is held back from the control for the same reason.
    LRESULT result = DefWindowProc(SBM_SETPOS, wParam, FALSE);
    if (lParam)
        PaintNow();
    return result;
}

LRESULT CWVPSkinObjectScrollBar::OnGetScrollInfoMessage(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = DefWindowProc(SBM_GETSCROLLINFO, wParam, lParam);
    SCROLLINFO* si = reinterpret_cast<SCROLLINFO*>(lParam);
    int trackPos = 0;
    // The object runs the thumb drag, not the control, so its own track position replaces the
    // control's. When GetTrackPos returns false, the control's answer stands.
    if (si && (si->fMask & SIF_TRACKPOS) && GetTrackPos(SB_CTL, trackPos))
        si->nTrackPos = trackPos;
    return result;
}

LRESULT CWVPSkinObjectScrollBar::OnFocusMessage(WPARAM, LPARAM)
{
    // The skin shows the focus itself, as a rectangle on the thumb: the control's own blinking
    // caret would invert the skin's thumb, so neither message goes on to it.
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return 0;
}
