/*
 * Computes where the parts of a drawn scroll bar lie and carries a mouse press on it from
 * button-down to release. The geometry is calculated into m_info, which hit testing and the
 * mapping from pixels to positions then read, so it has to be calculated before either is asked.
 * TrackScrollBar picks the pressed part and runs a CScrollTracking capture loop that turns mouse
 * and timer messages into DoScroll and RedrawScrollBar calls on the control. The loop and the
 * scroll base share m_info, so a scroll that moves the thumb is seen by the next mouse message.
 */
#include "uilib/commandbars/ScrollBase.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ScrollBarPaintManager.h"
#include "uilib/foundation/CaptureLoop.h"
#include "uilib/foundation/PixelMath.h"

#include <windowsx.h>
// Its SubclassWindow macro would hide CWnd::SubclassWindow from the sources built after this one.
#undef SubclassWindow

#include <algorithm>

namespace
{
// The first repeat waits four fifths of the double-click time, later ones a tenth of it.
UINT FirstRepeatDelay()
{
    return ::GetDoubleClickTime() * 4 / 5;
}

UINT RepeatDelay()
{
    // A double-click time of 500 ms gives a first wait of 400 ms and then 50 ms; the lower bound
    // keeps the delay from becoming zero.
    return std::max(1u, ::GetDoubleClickTime() / 10);
}

// The presses running on this thread.
thread_local int t_trackingCount = 0;

// Counts a press on its thread for as long as it runs.
class CTrackingCount
{
  public:
    CTrackingCount()
    {
        ++t_trackingCount;
    }
    ~CTrackingCount()
    {
        --t_trackingCount;
    }
    // A copy would lower the count a second time when destroyed.
    CTrackingCount(const CTrackingCount&) = delete;
    CTrackingCount& operator=(const CTrackingCount&) = delete;
};

BOOL IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

// One press on a scroll bar: an arrow or page area that scrolls and repeats while held, or the
// thumb following the pointer.
class CScrollTracking : public CWVPCaptureLoop
{
  public:
    CScrollTracking(CWVPScrollBase* scroll, HWND hwnd) : CWVPCaptureLoop(hwnd), m_scroll(scroll)
    {
    }

    CWVPScrollBase* m_scroll;
    BOOL m_bThumb = FALSE;
    // The button is up; the loop still serves a running scroll animation.
    BOOL m_bReleased = FALSE;
    BOOL m_bInside = TRUE;
    int m_nCommand = SB_LINEUP;
    // The pressed arrow or page area; for a thumb drag, the wider area in which the thumb follows
    // the pointer.
    CRect m_rcPart;
    // Added to the pointer's coordinate along the bar, this gives the start of the thumb.
    int m_nOffset = 0;
    // The last position sent with SB_THUMBTRACK, sent again as the final one when the drag ends.
    int m_nLastPos = 0;

    void Scroll()
    {
        m_scroll->DoScroll(m_nCommand, 0);
        // The scroll may have moved the thumb, and FollowThumb and the hit test need its new
        // place.
        m_scroll->CalculateScrollBarInfo();
    }

    void StartRepeat(UINT delay)
    {
        // Setting a timer under the same id replaces the running one, so the long first delay
        // gives way to the short one without a second timer.
        m_scroll->m_nRepeatInterval = int(delay);
        ::SetTimer(GetWindow(), WVP_TIMER_SCROLLREPEAT, delay, nullptr);
    }

    // The page areas end at the thumb as it moves.
    void FollowThumb()
    {
        const WVP_SCROLLBAR_POSINFO& i = m_scroll->m_info;
        if (m_nCommand == SB_PAGEUP)
            (i.vertical ? m_rcPart.bottom : m_rcPart.right) = i.thumbStart;
        else if (m_nCommand == SB_PAGEDOWN)
            (i.vertical ? m_rcPart.top : m_rcPart.left) = i.thumbEnd;
    }

    void OnPartMouse(UINT message, CPoint pt)
    {
        FollowThumb();
        if (message == WM_LBUTTONUP)
        {
            Release();
            return;
        }
        const BOOL inside = m_rcPart.PtInRect(pt);
        // Only crossing the edge of the part matters. Coming back in scrolls at once and restarts
        // the repeat, while moves within the part leave the timer's rhythm alone.
        if (inside == m_bInside)
            return;
        m_bInside = inside;
        m_scroll->m_bTrackingInside = inside;
        m_scroll->RedrawScrollBar();
        if (inside)
        {
            Scroll();
            StartRepeat(RepeatDelay());
        }
    }

    void OnThumbMouse(UINT message, CPoint pt)
    {
        WVP_SCROLLBAR_POSINFO& i = m_scroll->m_info;
        // The key state also ends the drag when the button went up without its message arriving
        // here.
        if (message == WM_LBUTTONUP || !(::GetKeyState(VK_LBUTTON) & 0x8000))
        {
            Release();
            return;
        }
        // Outside the drag area the thumb returns to where the drag began, unless the painter sets
        // a fixed thumb size, in which case it follows everywhere.
        const BOOL follows = m_rcPart.PtInRect(pt) || m_scroll->GetScrollBarPaintManager()->m_nThumbSize;
        int start = i.thumbDragOrigin;
        if (follows)
            start = std::max(i.thumbRangeStart,
                             std::min((i.vertical ? pt.y : pt.x) + m_nOffset, i.thumbRangeStart + i.thumbRange));
        if (start == i.thumbStart)
            return;
        // With a track range of 20 to 200 and positions 0 to 90, a thumb at 110 gripped at 115 has
        // offset -5. Moving the pointer to 135 puts the start at 130, which is position 55.
        const int position = m_scroll->PositionOfPixel(start);
        if (position != m_nLastPos)
        {
            m_nLastPos = position;
            m_scroll->DoScroll(SB_THUMBTRACK, position);
        }
        // The thumb keeps the pointer's exact pixel, even between two positions. It is written
        // after DoScroll so that geometry recalculated during that call does not override it.
        i.thumbStart = start;
        i.thumbEnd = start + i.thumbSize;
        m_scroll->RedrawScrollBar();
    }

    void Release()
    {
        m_bReleased = TRUE;
        m_bInside = FALSE;
        ::KillTimer(GetWindow(), WVP_TIMER_SCROLLREPEAT);
    }

  protected:
    BOOL OnMessage(MSG& msg) override
    {
        const BOOL handled = Handle(msg);
        // Checked after each message, so a release during a scroll animation ends the loop only
        // once m_bScrollAnimation has been cleared.
        if (m_bReleased && !m_scroll->m_bScrollAnimation)
            Stop();
        return handled;
    }

    BOOL Handle(MSG& msg)
    {
        if (msg.message == WM_TIMER && msg.hwnd == GetWindow())
        {
            if (msg.wParam == WVP_TIMER_SCROLLREPEAT)
            {
                // KillTimer leaves ticks that are already queued, so one can still arrive after
                // the release.
                if (m_bReleased)
                    return TRUE;
                // With the pointer outside the part the timer keeps running but nothing scrolls.
                if (!m_bThumb && m_bInside)
                    Scroll();
                StartRepeat(RepeatDelay());
                return TRUE;
            }
            if (msg.wParam == WVP_TIMER_SCROLLANIMATION)
            {
                m_scroll->AnimateScroll();
                return TRUE;
            }
        }
        if (!IsMouseMessage(msg.message))
            return FALSE;
        // After the release, mouse messages are swallowed while the animation finishes.
        if (m_bReleased)
            return TRUE;
        CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        // A message for another window carries that window's coordinates, while the part
        // rectangles are in the tracked window's.
        if (msg.hwnd != GetWindow())
            ::MapWindowPoints(msg.hwnd, GetWindow(), &pt, 1);
        if (m_bThumb)
            OnThumbMouse(msg.message, pt);
        else
            OnPartMouse(msg.message, pt);
        return TRUE;
    }
};
} // namespace

CWVPScrollBase::CWVPScrollBase()
    : m_nExplicitStyle(0), m_bTracking(FALSE), m_bTrackingInside(FALSE), m_bScrollAnimation(FALSE), m_nRepeatInterval(0)
{
    ::ZeroMemory(&m_info, sizeof m_info);
    // The calculation reads the direction and never sets it, so a horizontal bar must clear this
    // first.
    m_info.vertical = TRUE;
}

void CWVPScrollBase::AnimateScroll()
{
}

// Example: a vertical bar from 0 to 240 with arrows of 20, range 0 to 99, page 10 and position 45.
// The arrows leave 200 pixels, the thumb takes 10/100 of them, 20, and its start can move over
// 180. Position 45 of the 90 possible steps puts it at 20 + 90 = 110, and its end at 130.
void CWVPScrollBase::CalcScrollBarInfo(CRect rc, WVP_SCROLLBAR_POSINFO* info, const SCROLLINFO* scroll)
{
    CWVPScrollBarPaintManager* painter = GetScrollBarPaintManager();
    info->barRect = rc;
    const BOOL vertical = info->vertical;
    info->trackStart = vertical ? rc.top : rc.left;
    info->trackEnd = vertical ? rc.bottom : rc.right;
    info->crossStart = vertical ? rc.left : rc.top;
    info->crossEnd = vertical ? rc.right : rc.bottom;
    int a = vertical ? painter->m_cyVScroll : painter->m_cxHScroll;
    info->thumbSize = a;
    info->scrollMin = scroll->nMin;
    info->scrollMax = scroll->nMax;
    info->scrollPage = int(scroll->nPage);
    info->scrollPos = scroll->nPos;
    const int extent = info->trackEnd - info->trackStart;
    // A bar too short for both arrows splits its length between them, leaving no track.
    if (extent / 2 < a)
        a = extent / 2;
    info->startArrowEnd = info->trackStart + a;
    info->endArrowStart = info->trackEnd - a;
    // The range counts up to 2^32 positions (INT_MIN to INT_MAX): 64 bits.
    const long long r = static_cast<long long>(info->scrollMax) - info->scrollMin + 1;
    // A page larger than the range shows all of it: the thumb fills the track.
    if (r > 0 && info->scrollPage > r)
        info->scrollPage = int(r);
    // The thumb never shrinks below half the arrow length here; without a page it keeps the full
    // arrow length.
    if (info->scrollPage && r != 0)
        info->thumbSize = std::max(WVPMulDiv(extent - 2 * a, info->scrollPage, r), info->thumbSize / 2);
    if (painter->m_nThumbSize)
        info->thumbSize = painter->m_nThumbSize;
    info->thumbRangeStart = info->trackStart + a;
    info->thumbRange = extent - 2 * a - info->thumbSize;
    // Without a page the last reachable position is scrollMax itself, as with a page of one.
    const int p = info->scrollPage ? info->scrollPage : 1;
    // When everything fits in one page there is no step to divide by, and the thumb is put one
    // pixel before its range.
    if (r <= p)
        info->thumbStart = info->thumbRangeStart - 1;
    else
        info->thumbStart = info->thumbRangeStart + WVPMulDiv(static_cast<long long>(info->scrollPos) - info->scrollMin,
                                                             info->thumbRange, r - p);
    info->thumbEnd = info->thumbStart + info->thumbSize;
}

void CWVPScrollBase::CalculateScrollBarInfo()
{
    SCROLLINFO scroll = {sizeof scroll};
    GetScrollInfo(&scroll);
    // The drag origin, hit part and direction in m_info are not touched by the base calculation,
    // so they survive a recalculation during a press.
    CalcScrollBarInfo(GetScrollBarRect(), &m_info, &scroll);
}

int CWVPScrollBase::HitScrollBar(CPoint pt) const
{
    const WVP_SCROLLBAR_POSINFO& i = m_info;
    const WVPScrollBarSpans spans = {i.startArrowEnd, i.extraPartStart, i.endArrowStart, i.thumbStart, i.thumbEnd};
    return WVPHitScrollBarPart(pt, i.barRect, i.vertical, spans);
}

int CWVPScrollBase::PositionOfPixel(int pixel) const
{
    const WVP_SCROLLBAR_POSINFO& i = m_info;
    if (pixel < i.thumbRangeStart)
        return i.scrollMin;
    if (pixel < i.thumbRangeStart + i.thumbRange)
    {
        if (i.thumbRange == 0)
            return i.scrollMin - 1;
        // The reverse of the thumb placement: the range less the page's overlap, 99 - 9 = 90
        // steps, so pixel 110 in a thumb range of 20 to 200 gives position 45 again.
        const long long span =
            static_cast<long long>(i.scrollMax) - i.scrollMin - (i.scrollPage > 0 ? i.scrollPage - 1 : 0);
        return WVPAddPixels(i.scrollMin, WVPMulDiv(span, pixel - i.thumbRangeStart, i.thumbRange));
    }
    // At or past the end of the thumb range the last full page is shown: 99 - 10 + 1 = 90.
    return i.scrollPage ? WVPSaturate(static_cast<long long>(i.scrollMax) - i.scrollPage + 1) : i.scrollMax;
}

// For a vertical bar 17 pixels wide the pointer may stray 136 pixels to either side, and two
// system thumb lengths beyond each end.
CRect CWVPScrollBase::CalcTrackDragRect() const
{
    const int thickness = m_info.crossEnd - m_info.crossStart;
    const int thumb = ::GetSystemMetrics(m_info.vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    const int crossStart = m_info.crossStart - 8 * thickness, crossEnd = m_info.crossEnd + 8 * thickness;
    const int along0 = m_info.trackStart - 2 * thumb, along1 = m_info.trackEnd + 2 * thumb;
    return m_info.vertical ? CRect(crossStart, along0, crossEnd, along1) : CRect(along0, crossStart, along1, crossEnd);
}

int CWVPScrollBase::GetScrollBarStyle() const
{
    if (m_nExplicitStyle)
        return m_nExplicitStyle;
    // The painter getter is not const, though nothing is changed through it here.
    CWVPScrollBase* self = const_cast<CWVPScrollBase*>(this);
    const int theme = self->GetScrollBarPaintManager()->GetPaintManager()->GetThemeType();
    if (theme == wvpThemeDefault)
        return 2;
    return theme == wvpThemeOffice2007 || theme == wvpThemeRibbon ? 5 : 3;
}

int CWVPScrollBase::GetTrackingCount()
{
    return t_trackingCount;
}

void CWVPScrollBase::TrackScrollBar(CWnd* pWnd, CPoint pt, BOOL jump)
{
    const HWND hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (!hwnd)
        return;
    const CTrackingCount count;
    CalculateScrollBarInfo();
    // A reference, so the values below stay current when the geometry is recalculated.
    WVP_SCROLLBAR_POSINFO& i = m_info;
    CScrollTracking tracking(this, hwnd);
    const int part = HitScrollBar(pt);
    if (part == WVP_HT_NONE || part == WVP_HT_EXTRA)
        return;
    const int c = i.vertical ? pt.y : pt.x;
    auto along = [&i](int start, int end) {
        return i.vertical ? CRect(i.crossStart, start, i.crossEnd, end) : CRect(start, i.crossStart, end, i.crossEnd);
    };
    switch (part)
    {
    case WVP_HT_LINEUP:
        tracking.m_nCommand = SB_LINEUP;
        tracking.m_rcPart = along(i.trackStart, i.startArrowEnd);
        break;
    case WVP_HT_LINEDOWN:
        tracking.m_nCommand = SB_LINEDOWN;
        tracking.m_rcPart = along(i.endArrowStart, i.trackEnd);
        break;
    case WVP_HT_PAGEUP:
        tracking.m_nCommand = SB_PAGEUP;
        tracking.m_rcPart = along(i.startArrowEnd, i.thumbStart);
        break;
    case WVP_HT_PAGEDOWN:
        tracking.m_nCommand = SB_PAGEDOWN;
        tracking.m_rcPart = along(i.thumbEnd, i.endArrowStart);
        break;
    default:
        tracking.m_bThumb = TRUE;
        break;
    }
    if (jump && (part == WVP_HT_PAGEUP || part == WVP_HT_PAGEDOWN))
    {
        // The thumb jumps under the pointer and is dragged from its centre.
        tracking.m_bThumb = TRUE;
        // A thumb of 20 starts 10 pixels before the pointer. An ordinary thumb press instead keeps
        // the distance at which the thumb was gripped.
        tracking.m_nOffset = -i.thumbSize / 2;
    }
    else if (tracking.m_bThumb)
        tracking.m_nOffset = i.thumbStart - c;
    if (tracking.m_bThumb)
    {
        // A thumb that fills the space between the arrows cannot move, so the press ends before
        // any scroll command is sent.
        if (i.thumbSize >= i.endArrowStart - i.startArrowEnd)
            return;
        tracking.m_rcPart = CalcTrackDragRect();
        i.thumbDragOrigin = i.thumbStart;
        tracking.m_nLastPos = i.scrollPos;
        // Reports the start of the drag with the position still unchanged.
        DoScroll(SB_THUMBTRACK, i.scrollPos);
    }

    i.hitPart = tracking.m_bThumb ? WVP_HT_THUMB : part;
    m_bTracking = TRUE;
    m_bTrackingInside = TRUE;
    if (tracking.m_bThumb)
    {
        // A jump moves the thumb at once.
        if (jump)
            tracking.OnThumbMouse(WM_MOUSEMOVE, pt);
        RedrawScrollBar();
    }
    else
    {
        // The first step happens on the press itself; the timer only provides the later ones.
        tracking.Scroll();
        tracking.StartRepeat(FirstRepeatDelay());
        RedrawScrollBar();
    }
    tracking.Run();

    ::KillTimer(hwnd, WVP_TIMER_SCROLLREPEAT);
    // The scroll base must outlive the loop even if the window does not, as its fields are reset
    // before the window is tested.
    m_nRepeatInterval = 0;
    m_bTracking = FALSE;
    m_bTrackingInside = FALSE;
    if (tracking.m_bThumb && ::IsWindow(hwnd))
    {
        DoScroll(SB_THUMBPOSITION, tracking.m_nLastPos);
        RedrawScrollBar();
    }
    // Tested again because the scroll handler called just before may have destroyed the window.
    if (::IsWindow(hwnd))
        DoScroll(SB_ENDSCROLL, 0);
    if (!::IsWindow(hwnd))
        return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ::ScreenToClient(hwnd, &cursor);
    // After a drag this moves the thumb from the pointer's pixel to the one that belongs to the
    // final position, and the part under the cursor is then found afresh.
    CalculateScrollBarInfo();
    i.hitPart = HitScrollBar(cursor);
    RedrawScrollBar();
}
