/*
 * Lays out, draws and tracks a scroll bar, and turns mouse presses into scroll commands for the
 * viewer that is its logical parent. SetScrollInfo stores the range and marks the arrange dirty;
 * ComputeLayout then derives the coordinates in m_layout that hit testing, tracking and drawing
 * read, so an arrange has to come before them. A press runs a modal loop inside Track, whose state
 * lives on that call's stack and is reached through m_pTracking. The loop hands its messages to
 * OnTrackMessage, which passes mouse input to OnDrag for the thumb and to OnRepeat for arrows and
 * page areas. EndTracking closes the press once, however it ends.
 */
#include "uilib/markup/MarkupScrollBar.h"

#include "uilib/markup/MarkupElements.h"
#include <algorithm>
#include <windowsx.h>
// Its SubclassWindow macro would hide CWnd::SubclassWindow from the sources built after this one.
#undef SubclassWindow
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"
extern "C"
{
#include <vsstyle.h>
}

#include "uilib/foundation/CaptureLoop.h"
#include "uilib/foundation/ScrollBarHitTest.h"
#include "uilib/markup/MarkupDrawingContext.h"
#include "uilib/markup/MarkupLayoutMath.h"
#include "uilib/markup/MarkupScrollViewer.h"

namespace
{
const WCHAR kThemeClass[] = L"SCROLLBAR";
// Visual-style states of the track, thumb and gripper parts; an arrow's state adds its direction's
// base (up 0, down 4, left 8, right 12).
const int kScrollStateNormal = 1;
const int kScrollStateHot = 2;
const int kScrollStatePressed = 3;
const int kScrollStateDisabled = 4;
const int kArrowStatesPerDirection = 4;
// The thumb shows its gripper only when it is longer than this.
const int kGripperThumbLength = 13;
// How far off a dragged thumb may go before it snaps back: bar thicknesses across the bar, and
// system thumb sizes beyond each end of the track.
const int kDragSlackThicknesses = 8;
const int kDragSlackThumbs = 2;
// The repeat waits 4/5 of the double-click time after the press, then repeats every tenth of it.
const int kFirstRepeatNumerator = 4;
const int kFirstRepeatDenominator = 5;
const int kRepeatDivisor = 10;

// a * b / c rounded half away from zero (as MulDiv rounds), without overflowing the product.
int RoundedMulDiv(long long a, long long b, long long c)
{
    // Mirrors MulDiv's failure value; ComputeLayout rules out a zero divisor before it calls.
    if (c == 0)
        return -1;
    long long product = a * b;
    const bool negative = (product < 0) != (c < 0);
    product = product < 0 ? -product : product;
    c = c < 0 ? -c : c;
    // Half the divisor is added to the magnitudes, and the sign comes back afterwards: 7 * 1 / 2
    // gives (7 + 1) / 2 = 4, and -7 gives -4.
    const long long quotient = (product + c / 2) / c;
    return MarkupSaturate(negative ? -quotient : quotient);
}
} // namespace

// One press of the mouse on a bar, for the length of its modal loop.
struct CWVPMarkupScrollBar::Tracking
{
    HWND host;
    int command; // the repeated command; -1 for the thumb
    // Follows the cursor for arrows and page areas: it drops to FALSE when the mouse slides off
    // the held part, though tracking goes on.
    BOOL pressed;
    BOOL dragging;
    // Set once by EndTracking; it stops the loop and makes later EndTracking calls do nothing.
    BOOL ended;
    int part;
    RECT rect; // the part (arrows, page areas) or how far the thumb may go (drag)
    // Thumb start and position at the press, which the drag returns to while the mouse is outside
    // rect.
    int startThumb;
    int startPosition;
    int grabOffset; // thumb start minus the cursor's coordinate
    // Last position the drag arrived at, sent as the final SB_THUMBPOSITION.
    int dragPosition;
    UINT repeatDelay; // how long after the last scroll the next repeat comes
    DWORD lastScroll; // when the last scroll came, by the capture loop's clock
};

// Feeds the capture loop's messages to the bar and stops the loop as soon as one of them has ended
// the press. The bar's answer goes back to the loop unchanged.
class CWVPMarkupScrollBar::TrackLoop : public CWVPCaptureLoop
{
  public:
    TrackLoop(HWND host, CWVPMarkupScrollBar* bar) : CWVPCaptureLoop(host), m_pBar(bar)
    {
    }

  protected:
    BOOL OnMessage(MSG& msg) override
    {
        const BOOL handled = m_pBar->OnTrackMessage(msg);
        if (m_pBar->m_pTracking->ended)
            Stop();
        return handled;
    }

  private:
    CWVPMarkupScrollBar* m_pBar;
};

CWVPMarkupScrollBar::CWVPMarkupScrollBar()
    : m_nOrientation(CWVPMarkupScrollViewer::orientationVertical), m_layout(), m_range(), m_pTracking(nullptr),
      m_theme(TRUE)
{
    // Keeps the zeroed layout in step with the default orientation until the first arrange.
    m_layout.vertical = TRUE;
}

CWVPMarkupScrollBar::~CWVPMarkupScrollBar()
{
    m_theme.CloseThemeData();
}

// Any value other than horizontal counts as vertical. The layout's own direction follows at the
// next arrange.
void CWVPMarkupScrollBar::SetOrientation(int orientation)
{
    m_nOrientation = orientation == CWVPMarkupScrollViewer::orientationHorizontal
                         ? CWVPMarkupScrollViewer::orientationHorizontal
                         : CWVPMarkupScrollViewer::orientationVertical;
}

void CWVPMarkupScrollBar::SetScrollInfo(const SCROLLINFO& range)
{
    if (range.nMax == m_range.nMax && range.nPage == m_range.nPage && range.nPos == m_range.nPos)
        return;
    // The range changes at once but the coordinates only at the next arrange, so until then
    // IsBarEnabled answers for the new range while m_layout still holds the old places.
    m_range = range;
    m_bArrangeDirty = TRUE;
}

SIZE CWVPMarkupScrollBar::MeasureOverride(CWVPMarkupDrawingContext*, int, int)
{
    m_theme.OpenThemeData(nullptr, kThemeClass);
    // Only the thickness is asked for; the length is 0 because the arrange decides it.
    if (m_nOrientation == CWVPMarkupScrollViewer::orientationVertical)
        return {::GetSystemMetrics(SM_CXVSCROLL), 0};
    return {0, ::GetSystemMetrics(SM_CYHSCROLL)};
}

SIZE CWVPMarkupScrollBar::ArrangeOverride(int width, int height)
{
    ComputeLayout(width, height);
    return {width, height};
}

// Places the parts along the bar's axis. Example: a vertical bar 200 high, arrows and system thumb
// 17, range 0 to 99, page 20, position 40. The track runs from 17 to 183, the thumb is 166 * 20 /
// 100 = 33 long, 133 pixels stay free, and the thumb starts at 17 + 40 * 133 / 80, rounded to 84,
// and ends at 117.
void CWVPMarkupScrollBar::ComputeLayout(int width, int height)
{
    Layout& l = m_layout;
    const BOOL vertical = m_nOrientation == CWVPMarkupScrollViewer::orientationVertical;
    l.vertical = vertical;
    l.minimum = m_range.nMin;
    l.maximum = m_range.nMax;
    l.page = MarkupSaturate(m_range.nPage);
    l.position = m_range.nPos;
    ::SetRect(&l.bar, 0, 0, width, height);
    l.start = 0;
    l.end = vertical ? height : width;
    l.crossStart = 0;
    l.crossEnd = vertical ? width : height;
    // On a short bar the arrows shrink to half the length each, so they meet but do not overlap: a
    // length of 20 gives two arrows of 10.
    const int arrow = (std::min)(::GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), (l.end - l.start) / 2);
    l.firstArrowEnd = l.start + arrow;
    l.secondArrowStart = l.end - arrow;
    const int systemThumb = ::GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    // Counted in 64 bits, since maximum + 1 would overflow an int at the largest maximum.
    const long long rangeSize = (long long)l.maximum + 1 - l.minimum;
    // Without a page there is no proportion to show, so the thumb keeps the system's size. With
    // one, it is no shorter than half that size.
    l.thumbLength = systemThumb;
    if (l.page != 0 && rangeSize != 0)
        l.thumbLength = (std::max)(
            MarkupSaturate((long long)(l.secondArrowStart - l.firstArrowEnd) * l.page / rangeSize), systemThumb / 2);
    l.trackStart = l.start + arrow;
    // Goes negative when the thumb is longer than the space between the arrows; ShowsThumb relies
    // on that to hide it.
    l.freeTrack = l.end - (l.trackStart + l.thumbLength + arrow);
    const long long scrollable = rangeSize - l.page;
    // With nothing to scroll the thumb rests at the start, which also keeps a zero divisor away
    // from RoundedMulDiv. Without a page, a range of a single value counts as nothing to scroll.
    if (rangeSize == (l.page ? l.page : 1) || scrollable == 0)
        l.thumbStart = l.trackStart;
    else
        l.thumbStart = l.trackStart + RoundedMulDiv((long long)l.position - l.minimum, l.freeTrack, scrollable);
    l.thumbEnd = l.thumbStart + l.thumbLength;
    l.popup = 0;
}

BOOL CWVPMarkupScrollBar::IsBarEnabled() const
{
    // Enabled while the page leaves something to scroll: with range 0 to 99, a page of 99 gives 0
    // and is enabled, a page of 100 gives -1 and is not. A zero page leaves a valid range enabled.
    return (long long)m_range.nMax - m_range.nPage - m_range.nMin >= 0;
}

int CWVPMarkupScrollBar::HitTest(int x, int y) const
{
    const Layout& l = m_layout;
    // Answering none here keeps a disabled bar from turning hot.
    if (!IsBarEnabled())
        return partNone;
    const WVPScrollBarSpans spans = {l.firstArrowEnd, l.popup, l.secondArrowStart, l.thumbStart, l.thumbEnd};
    return WVPHitScrollBarPart({x, y}, l.bar, l.vertical, spans);
}

// The way back from ComputeLayout, used while dragging. With its example numbers, a thumb start of
// 84 is 67 into the track, and 80 * 67 / 133 gives 40. The division truncates, where ComputeLayout
// rounds.
int CWVPMarkupScrollBar::ThumbToPosition(int thumbStart) const
{
    const Layout& l = m_layout;
    if (thumbStart < l.trackStart)
        return l.minimum;
    const long long into = (long long)thumbStart - l.trackStart;
    if (into <= l.freeTrack)
    {
        // No free track means nothing to divide by; Track starts no drag with such a thumb.
        if (l.freeTrack == 0)
            return MarkupSaturate((long long)l.minimum - 1);
        // The last position puts the page's end on the maximum, so page - 1 values drop out: 99 -
        // 0 - 19 = 80.
        const long long span = (long long)l.maximum - l.minimum - (l.page ? l.page - 1 : 0);
        return MarkupSaturate(l.minimum + span * into / l.freeTrack);
    }
    return l.page ? MarkupSaturate((long long)l.maximum - l.page + 1) : l.maximum;
}

RECT CWVPMarkupScrollBar::PartRect(int from, int to) const
{
    // Turns a stretch along the axis into a rectangle over the bar's full thickness, so callers
    // need not care about the orientation.
    const Layout& l = m_layout;
    RECT rect;
    if (l.vertical)
        ::SetRect(&rect, l.crossStart, from, l.crossEnd, to);
    else
        ::SetRect(&rect, from, l.crossStart, to, l.crossEnd);
    return rect;
}

int CWVPMarkupScrollBar::GetPressedPart() const
{
    // A held arrow or page area shows as released while the mouse is off it; a dragged thumb stays
    // pressed even when it has snapped back.
    return m_pTracking && (m_pTracking->pressed || m_pTracking->dragging) ? m_pTracking->part : partNone;
}

UINT CWVPMarkupScrollBar::GetRepeatDelay() const
{
    return m_pTracking ? m_pTracking->repeatDelay : 0;
}

CWVPMarkupScrollViewer* CWVPMarkupScrollBar::GetViewer() const
{
    return MarkupCast<CWVPMarkupScrollViewer>(GetLogicalParent());
}

POINT CWVPMarkupScrollBar::HostOrigin() const
{
    // Adds up the offsets of the bar and its visual ancestors; subtracting the sum turns host
    // client coordinates into the bar's own. It is worked out afresh for each use, as a scroll may
    // rearrange the tree.
    POINT origin = {0, 0};
    for (const CWVPMarkupVisual* v = this; v; v = v->GetVisualParent())
    {
        origin.x += v->GetVisualOffset().x;
        origin.y += v->GetVisualOffset().y;
    }
    return origin;
}

void CWVPMarkupScrollBar::SendCommand(int command, int position)
{
    // Without a viewer as logical parent the command is dropped.
    if (CWVPMarkupScrollViewer* viewer = GetViewer())
        viewer->Scroll(m_nOrientation, command, position);
}

// ---- Mouse ----------------------------------------------------------------------------------
void CWVPMarkupScrollBar::OnMouseMove(CWVPMarkupMouseEventArgs* args)
{
    const POINT point = args->GetPosition(this);
    const int part = HitTest(point.x, point.y);
    // Redraws only when the mouse crosses into another part, not on each move.
    if (part != m_layout.hotPart)
    {
        m_layout.hotPart = part;
        InvalidateVisual();
    }
    args->m_bHandled = TRUE;
}

void CWVPMarkupScrollBar::OnMouseLeave(CWVPMarkupMouseEventArgs* args)
{
    if (m_layout.hotPart != partNone)
    {
        m_layout.hotPart = partNone;
        InvalidateVisual();
    }
    CWVPMarkupControl::OnMouseLeave(args);
}

void CWVPMarkupScrollBar::OnMouseLeftButtonDown(CWVPMarkupMouseEventArgs* args)
{
    args->m_bHandled = TRUE;
    // A press that arrives while the modal loop is running must not start a second one, as
    // m_pTracking holds a single state.
    if (!IsBarEnabled() || m_pTracking || !::IsWindow(args->m_hWnd))
        return;
    Track(args->m_hWnd, args->GetPosition(this));
}

// Works out what the press holds, runs the modal loop until it ends, then restores the capture and
// hot part. It returns only after the press is over. A point on no part, or a thumb with no room
// to move, returns before anything is changed.
void CWVPMarkupScrollBar::Track(HWND host, POINT point)
{
    const Layout& l = m_layout;
    Tracking t = {};
    t.host = host;
    t.command = -1;
    t.part = HitTest(point.x, point.y);
    const BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
    // Shift with a press on a page area picks up the thumb and brings its middle to the cursor.
    if (shift && (t.part == partPageBefore || t.part == partPageAfter))
        t.part = partThumb;
    switch (t.part)
    {
    case partFirstArrow:
        t.command = SB_LINEUP;
        t.rect = PartRect(l.start, l.firstArrowEnd);
        break;
    case partSecondArrow:
        t.command = SB_LINEDOWN;
        t.rect = PartRect(l.secondArrowStart, l.end);
        break;
    case partPageBefore:
        t.command = SB_PAGEUP;
        t.rect = PartRect(l.firstArrowEnd, l.thumbStart);
        break;
    case partPageAfter:
        t.command = SB_PAGEDOWN;
        t.rect = PartRect(l.thumbEnd, l.secondArrowStart);
        break;
    case partThumb: {
        if (l.thumbLength >= l.secondArrowStart - l.firstArrowEnd)
            return;
        // With a bar 17 thick and a system thumb of 17, the drag holds up to 136 pixels to either
        // side and 34 beyond each end of the track.
        const int across = kDragSlackThicknesses * (l.crossEnd - l.crossStart);
        const int along = kDragSlackThumbs * ::GetSystemMetrics(l.vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
        t.rect = PartRect(l.trackStart - along, l.secondArrowStart + along);
        if (l.vertical)
            ::InflateRect(&t.rect, across, 0);
        else
            ::InflateRect(&t.rect, 0, across);
        t.dragging = TRUE;
        t.startThumb = l.thumbStart;
        t.startPosition = m_range.nPos;
        t.dragPosition = m_range.nPos;
        // Keeps the grabbed point under the cursor: a thumb at 84 pressed at 90 gives -6, so the
        // cursor at 100 puts it at 94. With Shift, a thumb 33 long gives -16, so a press at 100
        // starts it at 84.
        t.grabOffset = shift ? -l.thumbLength / 2 : l.thumbStart - (l.vertical ? point.y : point.x);
        break;
    }
    default:
        return;
    }

    // The bar (and through it the viewer's commands) must outlive whatever the loop dispatches.
    AddRef();
    // Must be set before the first command and before OnDrag or OnRepeat, which read the state
    // through it.
    m_pTracking = &t;
    // Announces the drag at the present position, since OnDrag sends a command only when the
    // position changes.
    if (t.part == partThumb)
        SendCommand(SB_THUMBTRACK, m_range.nPos);
    ::SetCapture(host);
    if (t.part == partThumb)
        OnDrag(WM_LBUTTONDOWN, MK_LBUTTON, point);
    else
        OnRepeat(WM_LBUTTONDOWN, point);
    if (!t.ended)
    {
        TrackLoop loop(host, this);
        loop.Run();
    }
    // Covers a loop that stopped for a reason of its own; after a normal end it does nothing.
    EndTracking();
    // The state is a local of this call, so the pointer must not outlive it.
    m_pTracking = nullptr;
    // A command or a dispatched message may have destroyed the host window in the meantime.
    if (::IsWindow(host))
    {
        ::KillTimer(host, kRepeatTimer);
        if (::GetCapture() == host)
            ::ReleaseCapture();
        POINT cursor;
        ::GetCursorPos(&cursor);
        ::ScreenToClient(host, &cursor);
        // The loop took the mouse moves that OnMouseMove would have seen, so the hot part is found
        // again from the cursor's present place.
        const POINT origin = HostOrigin();
        m_layout.hotPart = HitTest(cursor.x - origin.x, cursor.y - origin.y);
    }
    InvalidateVisual();
    // Pairs with the AddRef before the loop and may drop the last reference, so no member may be
    // touched after it.
    Release();
}

// Returns TRUE for a message the press has used up and FALSE for one it leaves to the loop.
BOOL CWVPMarkupScrollBar::OnTrackMessage(MSG& msg)
{
    Tracking& t = *m_pTracking;
    switch (msg.message)
    {
    case WM_TIMER: {
        if (msg.wParam != kRepeatTimer || msg.hwnd != t.host)
            return FALSE;
        // A timer message carries no mouse point, so the cursor is asked for. The thumb does not
        // repeat and ignores the timer.
        if (t.part != partThumb)
        {
            POINT cursor;
            ::GetCursorPos(&cursor);
            ::ScreenToClient(t.host, &cursor);
            const POINT origin = HostOrigin();
            OnRepeat(WM_TIMER, {cursor.x - origin.x, cursor.y - origin.y});
        }
        break;
    }
    case WM_CANCELMODE:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
        if (!CWVPCaptureLoop::IsCancelMessage(msg))
            return FALSE;
        EndTracking();
        break;
    default: {
        if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSEWHEEL)
            return FALSE;
        POINT point = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        // Wheel messages already carry screen coordinates; the others are relative to the window
        // they were sent to, which need not be the host.
        if (msg.message != WM_MOUSEWHEEL)
            ::ClientToScreen(msg.hwnd, &point);
        ::ScreenToClient(t.host, &point);
        const POINT origin = HostOrigin();
        point.x -= origin.x;
        point.y -= origin.y;
        if (t.part == partThumb)
            OnDrag(msg.message, msg.wParam, point);
        else
            OnRepeat(msg.message, point);
        break;
    }
    }
    // What the bar invalidated shows before the next message is taken.
    if (::IsWindow(t.host))
        ::UpdateWindow(t.host);
    return TRUE;
}

void CWVPMarkupScrollBar::OnRepeat(UINT message, POINT point)
{
    Tracking& t = *m_pTracking;
    const Layout& l = m_layout;
    // A page area ends at the thumb, wherever the repeat has moved it.
    if (t.part == partPageBefore)
        t.rect = PartRect(l.firstArrowEnd, l.thumbStart);
    else if (t.part == partPageAfter)
        t.rect = PartRect(l.thumbEnd, l.secondArrowStart);
    // An empty rectangle holds no point, so paging stops once the thumb reaches the cursor or the
    // page area has shrunk to nothing.
    const BOOL inside = ::PtInRect(&t.rect, point);
    const BOOL wasInside = t.pressed;
    if (inside != wasInside)
    {
        t.pressed = inside;
        InvalidateVisual();
    }
    const UINT doubleClick = ::GetDoubleClickTime();
    switch (message)
    {
    case WM_LBUTTONUP:
        EndTracking();
        break;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
        // Scrolls when the mouse enters the part, not on moves within it. With a double-click time
        // of 500 ms the press is followed by a wait of 400, and coming back onto the part by one
        // of 50.
        if (inside && !wasInside)
            RepeatScroll(message == WM_LBUTTONDOWN ? doubleClick * kFirstRepeatNumerator / kFirstRepeatDenominator
                                                   : doubleClick / kRepeatDivisor);
        break;
    case WM_TIMER:
        // Off the part the timer keeps running without effect, so the repeat can go on when the
        // mouse returns.
        if (inside)
        {
            // The timer only asks: the repeat comes once the clock says its time has come (a timer
            // may come due early), else the timer asks again when the rest of the time has passed.
            const DWORD waited = CWVPCaptureLoop::Now() - t.lastScroll;
            // The difference is unsigned and stays right when the clock wraps around. With a delay
            // of 50 and 30 waited, the timer is set again for the remaining 20.
            if (waited >= t.repeatDelay)
                RepeatScroll(doubleClick / kRepeatDivisor);
            else
                ::SetTimer(t.host, kRepeatTimer, t.repeatDelay - waited, nullptr);
        }
        break;
    default:
        break;
    }
}

void CWVPMarkupScrollBar::RepeatScroll(UINT nextDelay)
{
    Tracking& t = *m_pTracking;
    // The delay, the time and the timer are set before the command goes out, so the interval
    // counts from the scroll's start and a slow viewer does not stretch it.
    t.repeatDelay = nextDelay;
    t.lastScroll = CWVPCaptureLoop::Now();
    ::SetTimer(t.host, kRepeatTimer, t.repeatDelay, nullptr);
    SendCommand(t.command, 0);
}

void CWVPMarkupScrollBar::OnDrag(UINT message, WPARAM keys, POINT point)
{
    Tracking& t = *m_pTracking;
    const Layout& l = m_layout;
    // A move without the left button means the release went elsewhere, so it ends the drag as
    // well.
    if (message == WM_LBUTTONUP || (message == WM_MOUSEMOVE && !(keys & MK_LBUTTON)))
    {
        EndTracking();
        return;
    }
    if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN)
        return;
    int thumbStart = t.startThumb;
    int position = t.startPosition;
    // Outside the allowed rectangle the values from the press stand, which snaps thumb and content
    // back; returning inside resumes the drag.
    if (::PtInRect(&t.rect, point))
    {
        const long long wanted = (long long)(l.vertical ? point.y : point.x) + t.grabOffset;
        // A negative free track counts as 0, which keeps the upper limit from falling below the
        // lower one. With a track start of 17 and 133 free, a wanted start of 194 is held at 150,
        // which is position 80.
        const long long last = (long long)l.trackStart + (std::max)(l.freeTrack, 0);
        thumbStart = MarkupSaturate((std::max)((long long)l.trackStart, (std::min)(wanted, last)));
        position = ThumbToPosition(thumbStart);
    }
    t.dragPosition = position;
    // Several pixels may map to one position; then the thumb moves but the viewer gets no command.
    if (position != m_range.nPos)
        SendCommand(SB_THUMBTRACK, position);
    // The viewer's arrangement put the thumb where the position says; while dragging it follows
    // the mouse instead.
    m_layout.thumbStart = thumbStart;
    m_layout.thumbEnd = thumbStart + m_layout.thumbLength;
    InvalidateVisual();
}

void CWVPMarkupScrollBar::EndTracking()
{
    Tracking& t = *m_pTracking;
    if (t.ended)
        return;
    // Set before any command goes out, so a nested call from the viewer returns at once.
    t.ended = TRUE;
    // Remembered because the flags are cleared first: a redraw caused by the commands below then
    // shows no pressed part. SB_ENDSCROLL comes last, after the drag's final position.
    const BOOL dragging = t.dragging;
    t.pressed = FALSE;
    t.dragging = FALSE;
    if (dragging)
        SendCommand(SB_THUMBPOSITION, t.dragPosition);
    else if (::IsWindow(t.host))
        ::KillTimer(t.host, kRepeatTimer);
    InvalidateVisual();
    SendCommand(SB_ENDSCROLL, 0);
}

// ---- Drawing --------------------------------------------------------------------------------
void CWVPMarkupScrollBar::OnRender(CWVPMarkupDrawingContext* dc)
{
    const Layout& l = m_layout;
    if (l.crossEnd <= l.crossStart || !dc->GetDC())
        return;
    const int pressed = GetPressedPart();
    // While a part is held pressed, no other part lights up under the mouse.
    const int hot = pressed != partNone ? partNone : l.hotPart;
    if (m_theme.IsThemeUsable())
        DrawThemed(dc->GetDC(), pressed, hot);
    else
        DrawClassic(dc->GetDC(), pressed);
}

BOOL CWVPMarkupScrollBar::ShowsThumb() const
{
    // A thumb that does not fit between the arrows is left out, and the track is drawn without it.
    return IsBarEnabled() && m_layout.freeTrack >= 0 && m_layout.thumbLength > 0;
}

void CWVPMarkupScrollBar::DrawThemed(HDC dc, int pressed, int hot)
{
    const Layout& l = m_layout;
    const BOOL enabled = IsBarEnabled();
    // Disabled wins over pressed, and pressed over hot.
    auto state = [&](int part) {
        return !enabled          ? kScrollStateDisabled
               : part == pressed ? kScrollStatePressed
               : part == hot     ? kScrollStateHot
                                 : kScrollStateNormal;
    };
    // The base is the direction's normal state less 1, so adding a state number lands in its
    // group: a pressed right arrow is 8 + 4 + 3 = 15.
    const int firstBase = (l.vertical ? ABS_UPNORMAL : ABS_LEFTNORMAL) - kScrollStateNormal;
    const int secondBase = firstBase + kArrowStatesPerDirection;
    RECT first = PartRect(l.start, l.firstArrowEnd), second = PartRect(l.secondArrowStart, l.end);
    m_theme.DrawThemeBackground(dc, SBP_ARROWBTN, firstBase + state(partFirstArrow), &first, nullptr);
    m_theme.DrawThemeBackground(dc, SBP_ARROWBTN, secondBase + state(partSecondArrow), &second, nullptr);

    const BOOL thumb = ShowsThumb();
    // Without a thumb this one piece covers the whole track, and the drawing ends after it.
    RECT before = PartRect(l.firstArrowEnd, thumb ? l.thumbStart : l.secondArrowStart);
    RECT after = PartRect(l.thumbEnd, l.secondArrowStart);
    if (!::IsRectEmpty(&before))
        m_theme.DrawThemeBackground(dc, l.vertical ? SBP_UPPERTRACKVERT : SBP_UPPERTRACKHORZ, state(partPageBefore),
                                    &before, nullptr);
    if (!thumb)
        return;
    if (!::IsRectEmpty(&after))
        m_theme.DrawThemeBackground(dc, l.vertical ? SBP_LOWERTRACKVERT : SBP_LOWERTRACKHORZ, state(partPageAfter),
                                    &after, nullptr);
    RECT box = PartRect(l.thumbStart, l.thumbEnd);
    m_theme.DrawThemeBackground(dc, l.vertical ? SBP_THUMBBTNVERT : SBP_THUMBBTNHORZ, state(partThumb), &box, nullptr);
    // Drawn over the thumb in the same box, so it has to come after it.
    if (l.thumbLength > kGripperThumbLength)
        m_theme.DrawThemeBackground(dc, l.vertical ? SBP_GRIPPERVERT : SBP_GRIPPERHORZ, state(partThumb), &box,
                                    nullptr);
}

// Paints in layers: arrows, track, the held page area inverted, then the thumb on top. The classic
// look has no hot state, so only the pressed part is passed in.
void CWVPMarkupScrollBar::DrawClassic(HDC dc, int pressed)
{
    const Layout& l = m_layout;
    const UINT inactive = IsBarEnabled() ? 0 : DFCS_INACTIVE;
    RECT first = PartRect(l.start, l.firstArrowEnd), second = PartRect(l.secondArrowStart, l.end);
    ::DrawFrameControl(dc, &first, DFC_SCROLL,
                       (l.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive |
                           (pressed == partFirstArrow ? DFCS_PUSHED : 0));
    ::DrawFrameControl(dc, &second, DFC_SCROLL,
                       (l.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive |
                           (pressed == partSecondArrow ? DFCS_PUSHED : 0));
    // Empty when a short bar's arrows meet; then neither track nor thumb is drawn.
    RECT track = PartRect(l.firstArrowEnd, l.secondArrowStart);
    if (::IsRectEmpty(&track))
        return;
    // The desktop's WM_CTLCOLORSCROLLBAR brush is not there to ask on every system: the system
    // colour's brush paints the track, with the colours a pattern brush would take.
    const COLORREF oldBack = ::SetBkColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    const COLORREF oldText = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNFACE));
    ::FillRect(dc, &track, ::GetSysColorBrush(COLOR_SCROLLBAR));
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
    // Inverts the track just painted, so it must follow the fill.
    if (pressed == partPageBefore || pressed == partPageAfter)
    {
        RECT page = pressed == partPageBefore ? PartRect(l.firstArrowEnd, l.thumbStart)
                                              : PartRect(l.thumbEnd, l.secondArrowStart);
        ::InvertRect(dc, &page);
    }
    if (!ShowsThumb())
        return;
    RECT thumb = PartRect(l.thumbStart, l.thumbEnd);
    if (::IsRectEmpty(&thumb))
        return;
    ::FillRect(dc, &thumb, ::GetSysColorBrush(COLOR_BTNFACE));
    ::DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_ADJUST);
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupScrollBar, kTypeScrollBar)
