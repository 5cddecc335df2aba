// The scroll-bar engine of the frame object: geometry from the scroll information, hit testing,
// drawing through the schema and the modal drag with auto-repeat and thumb tracking.
#include "uilib/skin/SkinObjectFrame.h"

#include "uilib/foundation/BufferDC.h"
#include "uilib/foundation/CaptureLoop.h"
#include "uilib/skin/SkinManager.h"

#include <memory>

namespace
{

// One timer id serves the frame's bars and the control's own bar, since m_pSBTrack allows a single
// drag at a time.
const UINT_PTR kScrollRepeatTimerId = 64069;
const int kThumbDragWidthFactor = 8;
// Stands in cmdSB for a thumb drag, so that EndScroll knows to send a final position instead of
// stopping the repeat timer.
const int kThumbCommand = 4;
// Negative because zero is taken: SB_LINEUP is 0.
const int kNoCommand = -1;

bool IsMouseMessage(UINT nMessage)
{
    // The range holds client-area mouse messages only; the WM_NC ones have numbers below it and do
    // not reach the tracking.
    return nMessage >= WM_MOUSEFIRST && nMessage <= WM_MOUSEWHEEL;
}

// Whether the point lies in the part the drag holds. A page part ends at the thumb, which the
// paging moves towards the pointer.
BOOL InTrackPart(CWVPSkinObjectFrame::SCROLLBARTRACKINFO* track, POINT pt)
{
    const CWVPSkinObjectFrame::SCROLLBARPOSINFO* sb = track->pSBInfo;
    if (track->cmdSB == SB_PAGEUP)
        (sb->fVert ? track->rcTrack.bottom : track->rcTrack.right) = sb->pxThumbStart;
    else if (track->cmdSB == SB_PAGEDOWN)
        (sb->fVert ? track->rcTrack.top : track->rcTrack.left) = sb->pxThumbEnd;
    // PtInRect leaves out the right and bottom edges, so a pointer exactly at pxThumbStart is no
    // longer in the part before the thumb and paging up stops there.
    return ::PtInRect(&track->rcTrack, pt);
}

// Axis coordinate of a point for a bar.
int Along(const CWVPSkinObjectFrame::SCROLLBARPOSINFO* pSBInfo, POINT pt)
{
    return pSBInfo->fVert ? pt.y : pt.x;
}

} // namespace

// The result is in client coordinates for SB_CTL and relative to the window's corner for the
// frame's bars. Drawing, hit testing and tracking must use the same origin; see RedrawScrollBar
// and TrackPoint.
RECT CWVPSkinObjectFrame::GetScrollBarRect(int nBar)
{
    RECT rc = {};
    if (nBar == SB_CTL)
    {
        ::GetClientRect(m_hWnd, &rc);
        return rc;
    }
    RECT window, client;
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    // The window's DC of a right-to-left window runs from its right edge, and so do the bars'
    // rectangles; its client origin lies at the client's right edge on the screen.
    const DWORD exStyle = DWORD(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    POINT origin = {0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    ::OffsetRect(&client, (exStyle & WS_EX_LAYOUTRTL) ? window.right - origin.x : origin.x - window.left,
                 origin.y - window.top);
    const CWVPSkinManagerMetrics* metrics = GetMetrics();
    if (nBar == SB_VERT)
    {
        // The bar stands on the side the frame left room for: the skin's frame puts a right-to-left
        // window's bar at its left on the screen, the system's frame at its right.
        const int leftRoom = client.left, rightRoom = (window.right - window.left) - client.right;
        // The wider margin holds the bar. With the client from 20 to 297 in a window 300 wide the
        // margins are 20 and 3, so a bar 17 wide goes to the left, from 3 to 20. The style decides
        // only when both margins are equal.
        bool left = leftRoom != rightRoom ? leftRoom > rightRoom : (exStyle & WS_EX_LEFTSCROLLBAR) != 0;
        rc = left ? RECT{client.left - metrics->m_cxVScroll, client.top, client.left, client.bottom}
                  : RECT{client.right, client.top, client.right + metrics->m_cxVScroll, client.bottom};
    }
    else
    {
        // Only the client's width is covered, so the corner beside a vertical bar belongs to
        // neither bar.
        rc = RECT{client.left, client.bottom, client.right, client.bottom + metrics->m_cyHScroll};
    }
    return rc;
}

// Turns a rectangle and scroll values into positions along the bar; fVert must be set before.
// Example: a vertical bar from 0 to 200, arrows of 17, range 0 to 99, page 10, position 30. The
// arrows end at 17 and 183, the thumb is 166 * 10 / 100 = 17 long, the free track is 149, and the
// thumb lies from 17 + 50 = 67 to 84.
void CWVPSkinObjectFrame::SetupScrollBarInfo(SCROLLBARPOSINFO* pSBInfo, const RECT& rc, const SCROLLINFO& si)
{
    const CWVPSkinManagerMetrics* metrics = GetMetrics();
    pSBInfo->rc = rc;
    // pxTop and pxBottom run along the bar and pxLeft and pxRight across it, whichever way it
    // lies, so the later code needs no case for the direction.
    pSBInfo->pxTop = pSBInfo->fVert ? rc.top : rc.left;
    pSBInfo->pxBottom = pSBInfo->fVert ? rc.bottom : rc.right;
    pSBInfo->pxLeft = pSBInfo->fVert ? rc.left : rc.top;
    pSBInfo->pxRight = pSBInfo->fVert ? rc.right : rc.bottom;
    int arrow = pSBInfo->fVert ? metrics->m_cyVScroll : metrics->m_cxHScroll;
    int fullArrow = arrow;
    // This field holds the thumb's length, not an edge. Without a page size the thumb is as long
    // as a full arrow.
    pSBInfo->pxThumbBottom = arrow;
    pSBInfo->posMin = si.nMin;
    pSBInfo->posMax = si.nMax;
    pSBInfo->page = int(si.nPage);
    pSBInfo->pos = si.nPos;
    int range = si.nMax - si.nMin + 1;
    int length = pSBInfo->pxBottom - pSBInfo->pxTop;
    // A bar too short for both arrows is split between them: at a length of 20, arrows of 17
    // become 10 each and no track is left.
    if (arrow > length / 2)
        arrow = length / 2;
    pSBInfo->pxUpArrow = pSBInfo->pxTop + arrow;
    pSBInfo->pxDownArrow = pSBInfo->pxBottom - arrow;
    if (pSBInfo->page && range)
    {
        pSBInfo->pxThumbBottom = ::MulDiv(pSBInfo->pxDownArrow - pSBInfo->pxUpArrow, pSBInfo->page, range);
        // The least length comes from the full arrow, not the shortened one, so on a short bar the
        // thumb can be longer than the space between the arrows. TrackScrollBar refuses to drag
        // such a thumb.
        if (pSBInfo->pxThumbBottom < fullArrow / 2)
            pSBInfo->pxThumbBottom = fullArrow / 2;
    }
    pSBInfo->pxTrackStart = pSBInfo->pxTop + arrow;
    // The number of pixels the thumb's start can travel, which the position is scaled to.
    pSBInfo->pxFreeTrack = pSBInfo->pxBottom - pSBInfo->pxTrackStart - arrow - pSBInfo->pxThumbBottom;
    int page = pSBInfo->page ? pSBInfo->page : 1;
    // When the page covers the whole range there is nowhere to scroll and the divisor below would
    // be zero. An empty range without a page ends here too, as 1 == 1.
    if (range == page)
        pSBInfo->pxThumbStart = pSBInfo->pxTrackStart - 1;
    else
        pSBInfo->pxThumbStart =
            pSBInfo->pxTrackStart + ::MulDiv(pSBInfo->pos - pSBInfo->posMin, pSBInfo->pxFreeTrack, range - page);
    pSBInfo->pxThumbEnd = pSBInfo->pxThumbStart + pSBInfo->pxThumbBottom;
}

void CWVPSkinObjectFrame::CalcScrollBarInfo(SCROLLBARPOSINFO* pSBInfo)
{
    // Zeroed first: if the window supplies no values, the range is 0 to 0 and SetupScrollBarInfo
    // takes its branch for nothing to scroll.
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    ::GetScrollInfo(m_hWnd, pSBInfo->nBar, &si);
    SetupScrollBarInfo(pSBInfo, GetScrollBarRect(pSBInfo->nBar), si);
}

// Each boundary pixel belongs to the part after it. With the arrows ending at 17 and 183 and the
// thumb from 67 to 84, 66 is still the page part before the thumb, 67 is the thumb and 84 the page
// part after it. The point must have the same origin as rc.
int CWVPSkinObjectFrame::HitTestScrollBar(const SCROLLBARPOSINFO* pSBInfo, POINT pt) const
{
    if (!pSBInfo->fVisible || !::PtInRect(&pSBInfo->rc, pt))
        return kScrollNone;
    int c = Along(pSBInfo, pt);
    if (c < pSBInfo->pxUpArrow)
        return kScrollFirstArrow;
    if (c >= pSBInfo->pxDownArrow)
        return kScrollSecondArrow;
    if (c < pSBInfo->pxThumbStart)
        return kScrollPageBefore;
    if (c < pSBInfo->pxThumbEnd)
        return kScrollThumb;
    return kScrollPageAfter;
}

// The reverse of the thumb placement in SetupScrollBarInfo. With range 0 to 99, page 10, track
// start 17 and free track 149, a thumb start of 67 gives 90 * 50 / 149, rounded to 30.
int CWVPSkinObjectFrame::PosFromThumb(const SCROLLBARPOSINFO* pSBInfo, int px) const
{
    if (px < pSBInfo->pxTrackStart)
        return pSBInfo->posMin;
    if (px < pSBInfo->pxTrackStart + pSBInfo->pxFreeTrack)
    {
        if (!pSBInfo->pxFreeTrack)
            return pSBInfo->posMin - 1;
        // The last reachable position still shows a full page, so the page less one comes off the
        // span: 99 - 9 = 90.
        int span = pSBInfo->posMax - pSBInfo->posMin - (pSBInfo->page ? pSBInfo->page - 1 : 0);
        return pSBInfo->posMin + ::MulDiv(span, px - pSBInfo->pxTrackStart, pSBInfo->pxFreeTrack);
    }
    // At the end of the track the result is the exact last position, 99 - 10 + 1 = 90 in that
    // example, free of rounding.
    return pSBInfo->page ? pSBInfo->posMax - pSBInfo->page + 1 : pSBInfo->posMax;
}

void CWVPSkinObjectFrame::DrawScrollBar(HDC hDC, SCROLLBARPOSINFO* pSBInfo)
{
    if (m_pManager && m_pManager->GetSchema())
        m_pManager->GetSchema()->DrawThemeScrollBar(hDC, this, pSBInfo);
}

void CWVPSkinObjectFrame::RedrawScrollBar(SCROLLBARPOSINFO* pSBInfo)
{
    if (!pSBInfo->fVisible || !::IsWindow(m_hWnd) || !IsSkinEnabled())
        return;
    bool client = pSBInfo->nBar == SB_CTL;
    // The DC has to match the origin of rc: the client's for a control, the window's for a bar in
    // the frame.
    HDC dc = client ? ::GetDC(m_hWnd) : ::GetWindowDC(m_hWnd);
    if (!dc)
        return;
    // While the thumb is dragged, MoveThumb sets its place. Recalculating from the window's scroll
    // position would pull it away from the pointer.
    if (!m_pSBTrack || !m_pSBTrack->bTrackThumb)
        CalcScrollBarInfo(pSBInfo);
    if (!::IsRectEmpty(&pSBInfo->rc))
    {
        // The inner scope ends the buffer before the DC it was built on is released.
        CWVPBufferDCEx buffer(dc, CRect(pSBInfo->rc));
        DrawScrollBar(buffer.GetSafeHdc(), pSBInfo);
    }
    ::ReleaseDC(m_hWnd, dc);
}

void CWVPSkinObjectFrame::RedrawScrollBarIndex(int nIndex)
{
    if (nIndex == 0 || nIndex == 1)
        RedrawScrollBar(&m_spi[nIndex]);
}

// Gives the full position during a thumb drag, whereas the scroll message carries only its low 16
// bits: 70000 arrives there as 4464. On FALSE nTrackPos is left as it was.
BOOL CWVPSkinObjectFrame::GetTrackPos(int nBar, int& nTrackPos) const
{
    if (!m_pSBTrack || !m_pSBTrack->bTrackThumb || m_pSBTrack->nBar != nBar)
        return FALSE;
    nTrackPos = m_pSBTrack->posNew;
    return TRUE;
}

// The area in which the thumb follows the pointer; outside it TrackThumb puts the thumb back. A
// vertical bar 17 thick gets 8 * 17 = 136 pixels more on each side and two system thumb heights
// beyond each end.
RECT CWVPSkinObjectFrame::CalcThumbDragRect(const SCROLLBARPOSINFO* pSBInfo) const
{
    int thickness = pSBInfo->pxRight - pSBInfo->pxLeft;
    int across = kThumbDragWidthFactor * thickness;
    int along = 2 * ::GetSystemMetrics(pSBInfo->fVert ? SM_CYVTHUMB : SM_CXHTHUMB);
    RECT rc = pSBInfo->rc;
    if (pSBInfo->fVert)
        ::InflateRect(&rc, across, along);
    else
        ::InflateRect(&rc, along, across);
    return rc;
}

POINT CWVPSkinObjectFrame::TrackPoint(POINT ptScreen) const
{
    if (m_pSBTrack && m_pSBTrack->bNonClient)
    {
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        return POINT{ptScreen.x - window.left, ptScreen.y - window.top};
    }
    ::ScreenToClient(m_hWnd, &ptScreen);
    return ptScreen;
}

// A control reports to its parent with its own handle in lParam; a frame's bar reports to the
// window itself with zero. The send is synchronous and runs foreign code, so MoveThumb and
// OnScrollRepeatTimer look at m_pSBTrack again after it.
void CWVPSkinObjectFrame::SendScrollMessage(int nCode, int nPos)
{
    if (!m_pSBTrack || !m_pSBTrack->hWndTrack)
        return;
    ::SendMessageW(m_pSBTrack->hWndTrack, m_pSBTrack->fVert ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(nCode, nPos),
                   m_pSBTrack->nBarLParam);
}

// Runs the whole drag and returns when it is over. The track record belongs to this call and
// m_pSBTrack only borrows it, so each way out must clear that pointer first. The point has the
// origin of pSBInfo->rc.
void CWVPSkinObjectFrame::TrackScrollBar(POINT pt, SCROLLBARPOSINFO* pSBInfo, BOOL bShift)
{
    std::unique_ptr<SCROLLBARTRACKINFO> track(new SCROLLBARTRACKINFO{});
    track->fVert = pSBInfo->fVert;
    track->nBar = pSBInfo->nBar;
    track->pSBInfo = pSBInfo;
    track->cmdSB = kNoCommand;
    bool control = pSBInfo->nBar == SB_CTL;
    track->hWndTrack = control ? ::GetParent(m_hWnd) : m_hWnd;
    track->nBarLParam = control ? reinterpret_cast<LPARAM>(m_hWnd) : 0;
    track->bNonClient = !control;
    track->rcTrack = pSBInfo->rc;
    RECT& rc = track->rcTrack;
    // References into rcTrack, so the branches below narrow the held part for either direction of
    // the bar.
    int& nearEdge = pSBInfo->fVert ? rc.top : rc.left;
    int& farEdge = pSBInfo->fVert ? rc.bottom : rc.right;
    int c = Along(pSBInfo, pt);
    bool thumb = false;
    if (c < pSBInfo->pxUpArrow)
    {
        pSBInfo->ht = kScrollFirstArrow;
        track->cmdSB = SB_LINEUP;
        farEdge = pSBInfo->pxUpArrow;
    }
    else if (c < pSBInfo->pxThumbStart)
    {
        pSBInfo->ht = kScrollPageBefore;
        track->cmdSB = SB_PAGEUP;
        nearEdge = pSBInfo->pxUpArrow;
        farEdge = pSBInfo->pxThumbStart;
        // With Shift, a press beside the thumb does not page but brings the thumb to the pointer
        // and drags it.
        thumb = bShift != FALSE;
    }
    else if (c < pSBInfo->pxThumbEnd)
    {
        pSBInfo->ht = kScrollThumb;
        thumb = true;
    }
    else if (c < pSBInfo->pxDownArrow)
    {
        pSBInfo->ht = kScrollPageAfter;
        track->cmdSB = SB_PAGEDOWN;
        nearEdge = pSBInfo->pxThumbEnd;
        farEdge = pSBInfo->pxDownArrow;
        thumb = bShift != FALSE;
    }
    else
    {
        pSBInfo->ht = kScrollSecondArrow;
        track->cmdSB = SB_LINEDOWN;
        nearEdge = pSBInfo->pxDownArrow;
    }
    m_pSBTrack = track.get();
    if (thumb)
    {
        // The thumb fills the track and cannot move, so the drag ends before any capture or
        // message.
        if (pSBInfo->pxThumbBottom >= pSBInfo->pxDownArrow - pSBInfo->pxUpArrow)
        {
            pSBInfo->ht = kScrollNone;
            m_pSBTrack = nullptr;
            return;
        }
        pSBInfo->ht = kScrollThumb;
        track->cmdSB = kThumbCommand;
        track->rcTrack = CalcThumbDragRect(pSBInfo);
        // Kept for TrackThumb, which returns the thumb here when the pointer strays too far.
        pSBInfo->pxStart = pSBInfo->pxThumbStart;
        track->pxOld = pSBInfo->pxThumbStart;
        // Both start at the current position, so MoveThumb sends nothing until the position really
        // changes.
        track->posOld = track->posNew = pSBInfo->pos;
        track->bTrackThumb = TRUE;
        // The distance from the pointer to the thumb's start. A thumb at 67 pressed at 75 gives
        // -8, so it does not jump. With Shift it is half the thumb's length, which centres the
        // thumb on the pointer.
        track->dpxThumb = bShift ? -pSBInfo->pxThumbBottom / 2 : pSBInfo->pxThumbStart - c;
        ::SetCapture(m_hWnd);
        SendScrollMessage(SB_THUMBTRACK, track->posNew);
    }
    ::SetCapture(m_hWnd);
    // The press itself is the first step: it sends the first line or page command and starts the
    // timer, or moves the thumb to a Shift press.
    if (track->bTrackThumb)
        TrackThumb(WM_LBUTTONDOWN, pt);
    else
        TrackBox(WM_LBUTTONDOWN, pt);
    // The drag: the repeat timer and every mouse message go to the tracking; it runs while a track
    // is under way and the frame holds the capture.
    class CTrackLoop : public CWVPCaptureLoop
    {
      public:
        explicit CTrackLoop(CWVPSkinObjectFrame* frame) : CWVPCaptureLoop(frame->m_hWnd), m_pFrame(frame)
        {
        }

      protected:
        BOOL KeepRunning() override
        {
            return m_pFrame->m_pSBTrack != nullptr;
        }
        BOOL OnMessage(MSG& msg) override
        {
            // Timers with another id or window are not taken here.
            if (msg.message == WM_TIMER && msg.wParam == kScrollRepeatTimerId && msg.hwnd == m_pFrame->m_hWnd)
            {
                m_pFrame->OnScrollRepeatTimer();
                return TRUE;
            }
            if (!IsMouseMessage(msg.message))
                return FALSE;
            // msg.pt is in screen coordinates whichever window the message is for, so one
            // conversion does for all of them.
            const POINT at = m_pFrame->TrackPoint(msg.pt);
            if (m_pFrame->m_pSBTrack->bTrackThumb)
                m_pFrame->TrackThumb(msg.message, at);
            else
                m_pFrame->TrackBox(msg.message, at);
            return TRUE;
        }

      private:
        CWVPSkinObjectFrame* m_pFrame;
    };
    // The first step may have ended the track already (or given the capture up).
    if (m_pSBTrack && ::GetCapture() == m_hWnd)
    {
        CTrackLoop loop(this);
        loop.Run();
    }
    // The loop also ends when the capture is lost, without EndScroll having run, so the timer is
    // stopped here as well.
    if (track->hTimerSB)
        ::KillTimer(m_hWnd, kScrollRepeatTimerId);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Both are reset before the redraw, so that it calculates the thumb anew from the window's
    // scroll position.
    pSBInfo->ht = kScrollNone;
    m_pSBTrack = nullptr;
    RedrawScrollBar(pSBInfo);
}

// The pointer is judged where the mouse messages place it, in the order they came. The repeat
// timer's message carries the place the pointer had when the timer came due, which can disagree
// with them: under load the window took the move back onto the arrow and the timer still found the
// pointer away, every time, so the held arrow never repeated again.
void CWVPSkinObjectFrame::TrackBox(UINT nMessage, POINT pt)
{
    SCROLLBARTRACKINFO* track = m_pSBTrack;
    if (!track || !IsMouseMessage(nMessage))
        return;
    // Remembered for OnScrollRepeatTimer, which has to judge by this place.
    track->ptLast = pt;
    const BOOL inside = InTrackPart(track, pt);
    const BOOL wasInside = track->fHitOld;
    if (inside != wasInside)
    {
        track->fHitOld = inside;
        RedrawScrollBar(track->pSBInfo);
    }
    UINT doubleClick = ::GetDoubleClickTime();
    switch (nMessage)
    {
    case WM_LBUTTONDOWN:
        if (inside)
        {
            // The first repeat waits longer than the later ones: with a double-click time of 500
            // ms it comes after 400 ms, the others every 50 ms.
            track->hTimerSB = ::SetTimer(m_hWnd, kScrollRepeatTimerId, doubleClick * 4 / 5, nullptr);
            SendScrollMessage(track->cmdSB, 0);
        }
        break;
    case WM_MOUSEMOVE:
        // Coming back sends one at once and repeats again, whatever the timer did meanwhile.
        if (inside && (!wasInside || !track->hTimerSB))
        {
            track->hTimerSB = ::SetTimer(m_hWnd, kScrollRepeatTimerId, doubleClick / 10, nullptr);
            SendScrollMessage(track->cmdSB, 0);
        }
        else if (!inside && track->hTimerSB)
        {
            ::KillTimer(m_hWnd, kScrollRepeatTimerId);
            track->hTimerSB = 0;
        }
        break;
    case WM_LBUTTONUP:
        EndScroll();
        break;
    default:
        break;
    }
}

// Repeats while the pointer, where the last mouse message placed it, is in the held part (a page
// part shrinks as the thumb comes); away, the timer stops until a move brings the pointer back.
void CWVPSkinObjectFrame::OnScrollRepeatTimer()
{
    SCROLLBARTRACKINFO* track = m_pSBTrack;
    if (!track || !track->hTimerSB)
        return;
    const BOOL inside = InTrackPart(track, track->ptLast);
    if (inside != track->fHitOld)
    {
        track->fHitOld = inside;
        RedrawScrollBar(track->pSBInfo);
    }
    if (!inside)
    {
        ::KillTimer(m_hWnd, kScrollRepeatTimerId);
        track->hTimerSB = 0;
        return;
    }
    // Setting the same timer id again replaces its interval, which turns the long first delay into
    // the short one.
    track->hTimerSB = ::SetTimer(m_hWnd, kScrollRepeatTimerId, ::GetDoubleClickTime() / 10, nullptr);
    SendScrollMessage(track->cmdSB, 0);
    // The command has probably moved the thumb; the new geometry gives InTrackPart the right edge
    // at the next tick. The receiver may have ended the track, hence the test.
    if (m_pSBTrack)
        CalcScrollBarInfo(track->pSBInfo);
}

void CWVPSkinObjectFrame::TrackThumb(UINT nMessage, POINT pt)
{
    SCROLLBARTRACKINFO* track = m_pSBTrack;
    if (!track || !IsMouseMessage(nMessage))
        return;
    SCROLLBARPOSINFO* sb = track->pSBInfo;
    int px;
    if (::PtInRect(&track->rcTrack, pt))
    {
        px = Along(sb, pt) + track->dpxThumb;
        // The thumb's start is held between the track's start and the end of its free travel, 17
        // to 166 in a track of 149 from 17.
        if (px < sb->pxTrackStart)
            px = sb->pxTrackStart;
        if (px > sb->pxTrackStart + sb->pxFreeTrack)
            px = sb->pxTrackStart + sb->pxFreeTrack;
    }
    else
    {
        // Too far from the bar, the thumb and with it the position go back to where the drag
        // began; coming back resumes the drag.
        px = sb->pxStart;
    }
    MoveThumb(px);
    track->fHitOld = TRUE;
    // A key state of zero or more means the button is up, so the drag ends even if the release
    // went elsewhere. MoveThumb comes first so that the last place counts.
    if (nMessage == WM_LBUTTONUP || ::GetKeyState(VK_LBUTTON) >= 0)
        EndScroll();
}

void CWVPSkinObjectFrame::MoveThumb(int px)
{
    SCROLLBARTRACKINFO* track = m_pSBTrack;
    SCROLLBARPOSINFO* sb = track->pSBInfo;
    if (px == track->pxOld)
        return;
    // If the receiver's answer to the message shortens the free track, px may lie beyond its end.
    // The second pass then reports the position for the corrected place, and the limit keeps this
    // from going on for ever.
    for (int pass = 0; pass < 2; ++pass)
    {
        track->posNew = PosFromThumb(sb, px);
        // Several pixels can share one position, 149 pixels for 91 positions for instance, and
        // only a change is sent.
        if (track->posNew != track->posOld)
        {
            SendScrollMessage(SB_THUMBTRACK, track->posNew);
            track->posOld = track->posNew;
        }
        if (px <= sb->pxTrackStart + sb->pxFreeTrack || !m_pSBTrack)
            break;
        px = sb->pxTrackStart + sb->pxFreeTrack;
    }
    if (!m_pSBTrack)
        return;
    // The thumb stays at the pointer's pixel rather than at the one its rounded position would
    // give, so it moves smoothly.
    sb->pxThumbStart = px;
    sb->pxThumbEnd = px + sb->pxThumbBottom;
    track->pxOld = px;
    RedrawScrollBar(sb);
}

LRESULT CWVPSkinObjectFrame::EndScroll()
{
    SCROLLBARTRACKINFO* track = m_pSBTrack;
    if (!track)
        return 0;
    int command = track->cmdSB;
    track->cmdSB = kNoCommand;
    // Giving up the capture is what stops the loop in TrackScrollBar; m_pSBTrack stays set until
    // that method clears it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (command == kThumbCommand)
    {
        // posOld is the position last reported, so the final message agrees with the last
        // SB_THUMBTRACK.
        SendScrollMessage(SB_THUMBPOSITION, track->posOld);
        // Cleared after the message, so that GetTrackPos still answers while it is handled, and
        // before the redraw, which then takes the position the window settled on.
        track->bTrackThumb = FALSE;
        RedrawScrollBar(track->pSBInfo);
    }
    else if (track->hTimerSB)
    {
        ::KillTimer(m_hWnd, kScrollRepeatTimerId);
        track->hTimerSB = 0;
    }
    HWND target = track->hWndTrack;
    LRESULT result =
        target ? ::SendMessageW(target, track->fVert ? WM_VSCROLL : WM_HSCROLL, SB_ENDSCROLL, track->nBarLParam) : 0;
    return result;
}
