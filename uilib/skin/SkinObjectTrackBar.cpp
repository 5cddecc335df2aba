/*
 * Paints a track bar with the skin's parts, while the control keeps the value, range, thumb and
 * dragging. A paint first refreshes the style and the channel's measures, then draws ticks,
 * channel and thumb in that order, with custom-draw notices to the parent around them if it asks.
 * The measures are worked out as if the bar lay across, and vertical bars swap their axes on the
 * way in and out. Two things are remembered from messages: the tick frequency and whether the
 * mouse is over the thumb.
 */
#include "uilib/skin/SkinObjectTrackBar.h"

#include "uilib/foundation/BufferDC.h"
#include "uilib/skin/SkinDrawHelpers.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinObjectPaintDC.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace
{

// Parts and states of the schema's TRACKBAR class.
const int kPartTrack = 1;
// Vertical bars have their own parts for the track, the thumb and the ticks. The thumb's part also
// depends on the side it points to, which GetThumbPart decides.
const int kPartTrackVert = 2;
const int kPartThumb = 3;
const int kPartThumbBottom = 4;
const int kPartThumbTop = 5;
const int kPartThumbVert = 6;
const int kPartThumbLeft = 7;
const int kPartThumbRight = 8;
const int kPartTics = 9;
const int kPartTicsVert = 10;
const int kTrackStateNormal = 1;
const int kTrackStateHot = 2;
const int kTrackStatePressed = 3;
const int kStateFocused = 4;
const int kTrackStateDisabled = 5;
const int kPropColor = 204;

// Ticks on the top or left side push the channel down by this much.
const int kTopTicsSpace = 8;
// Kept free between the client area's border and the measured channel, in addition to half the
// thumb.
const int kChannelGap = 2;
const int kTicLength = 3;

// Swaps the axes, so that one set of calculations serves both directions: a client area 30 wide
// and 200 high becomes 200 wide and 30 high. Applying it twice gives the first rectangle back.
RECT Transposed(const RECT& rc)
{
    return RECT{rc.top, rc.left, rc.bottom, rc.right};
}

} // namespace

IMPLEMENT_DYNCREATE(CWVPSkinObjectTrackBar, CWVPSkinObjectFrame)

BEGIN_MESSAGE_MAP(CWVPSkinObjectTrackBar, CWVPSkinObjectFrame)
ON_MESSAGE(WM_PAINT, OnPaint)
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_MESSAGE(TBM_SETTICFREQ, OnSetTicFreq)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CWVPSkinObjectTrackBar::CWVPSkinObjectTrackBar()
{
    m_strClassName = L"TRACKBAR";
    m_nCtlColorMessage = WM_CTLCOLORSTATIC;
}

CWVPSkinObjectTrackBar::~CWVPSkinObjectTrackBar()
{
}

// Answers from the style stored by CalcChannel, not from the window, so that one paint works with
// one direction throughout.
bool CWVPSkinObjectTrackBar::IsVertical() const
{
    return (m_dwBarStyle & TBS_VERT) != 0;
}

// Derives the half width from the length and makes it odd: a length of 20 gives 10, then 11. With
// a selection range and no fixed length, every call also adds to the length (22 becomes 24), so
// repeating the call changes the result.
void CWVPSkinObjectTrackBar::CalcThumbSize()
{
    int edge = ::GetSystemMetrics(SM_CXEDGE);
    m_nThumbLength = std::max(m_nThumbLength, 2 * edge);
    m_nThumbHalfWidth = (m_nThumbLength / 2) | 1;
    if (m_dwBarStyle & TBS_ENABLESELRANGE)
    {
        if (m_dwBarStyle & TBS_FIXEDLENGTH)
            m_nThumbHalfWidth = (m_nThumbLength * 9 / 20) | 1;
        else
            m_nThumbLength += (2 * m_nThumbHalfWidth) / 9;
    }
}

// Has to run before ticks are placed or the direction is asked, since it refreshes the stored
// style and the channel's fields that those read.
void CWVPSkinObjectTrackBar::CalcChannel()
{
    m_dwBarStyle = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (IsVertical())
        client = Transposed(client);
    int height = client.bottom - client.top;
    if (m_dwBarStyle & TBS_FIXEDLENGTH)
    {
        m_nThumbLength = int(::SendMessageW(m_hWnd, TBM_GETTHUMBLENGTH, 0, 0));
    }
    else
    {
        // Without a fixed length the thumb is sized from the scroll bar height: 17 gives 4 * 17 /
        // 3 = 22.
        m_nThumbLength = 4 * ::GetSystemMetrics(SM_CYHSCROLL) / 3;
        int edge = ::GetSystemMetrics(SM_CYEDGE);
        if (2 * ::GetSystemMetrics(SM_CXEDGE) < m_nThumbLength && height < m_nThumbLength)
        {
            // A bar too low for that thumb gets one fitted to its height. For a height of 20 and
            // an edge of 2 the length is 14, or 10 with a selection range.
            m_nThumbLength = (m_dwBarStyle & TBS_ENABLESELRANGE) ? (3 * height - 9 * edge) / 4 : height - 3 * edge;
            CalcThumbSize();
        }
    }
    CalcThumbSize();
    // Only ticks on the top or left push the channel down; those on the other side lie beyond it.
    bool topTics = (m_dwBarStyle & (TBS_TOP | TBS_BOTH)) && !(m_dwBarStyle & TBS_NOTICKS);
    int top = client.top + (topTics ? kTopTicsSpace : 0);
    // The thumb's centre cannot get closer to the ends than half its width. A client area 200 long
    // with a half width of 11 gives a channel from 13 to 187, which is 174 long.
    m_nChannelLeft = client.left + m_nThumbHalfWidth + kChannelGap;
    m_nChannelTop = top + kChannelGap;
    m_nChannelRight = client.right - m_nThumbHalfWidth - kChannelGap;
    m_nChannelBottom = top + m_nThumbLength + kChannelGap;
    m_nChannelLength = std::max(1, int(client.right - client.left) - 2 * m_nThumbHalfWidth - 2 * kChannelGap);
}

// Maps a value to its place along the bar, in the coordinates of a bar lying across.
int CWVPSkinObjectTrackBar::TicPos(int nValue) const
{
    int low = int(::SendMessageW(m_hWnd, TBM_GETRANGEMIN, 0, 0));
    int high = int(::SendMessageW(m_hWnd, TBM_GETRANGEMAX, 0, 0));
    // An empty range has no scale to divide by, so the value falls on the channel's start.
    if (low == high)
        return m_nChannelLeft;
    // One pixel less than the channel, so that the highest value lands on its last pixel, where
    // the end tick stands. From 13 to 187 the span is 173: in a range of 0 to 100, value 50 comes
    // to 100 and value 100 to 186.
    int span = std::max(0, m_nChannelRight - m_nChannelLeft - 1);
    return m_nChannelLeft + ::MulDiv(nValue - low, span, high - low);
}

// Draws a line one pixel thick. Positions come in as if the bar lay across and are turned here for
// a vertical one, so callers need not care about the direction.
void CWVPSkinObjectTrackBar::FillTic(HDC hDC, int x, int nTop, int nLength, COLORREF clr)
{
    RECT tic = {x, nTop, x + 1, nTop + nLength};
    WVPSkinFillSolidRect(hDC, IsVertical() ? Transposed(tic) : tic, clr);
}

// Draws one row of ticks, growing away from the channel: downwards from y for a direction of 1,
// upwards for -1. CalcChannel must have run for the current size.
void CWVPSkinObjectTrackBar::DrawTics(HDC hDC, int nDirection, int y)
{
    COLORREF text = GetColor(COLOR_BTNTEXT);
    CWVPSkinManagerClass* skinClass = GetSkinClass();
    COLORREF clr = skinClass ? skinClass->GetThemeColor(IsVertical() ? kPartTicsVert : kPartTics, kTrackStateNormal,
                                                        kPropColor, text)
                             : text;
    auto start = [nDirection](int from) { return nDirection > 0 ? from : from - kTicLength; };
    // The end ticks are drawn twice, one pixel apart, which makes them 4 pixels long instead of 3
    // and sets them off from the others.
    for (int x : {m_nChannelLeft, m_nChannelRight - 1})
    {
        FillTic(hDC, x, start(y), kTicLength, clr);
        FillTic(hDC, x, start(y + nDirection), kTicLength, clr);
    }

    int low = int(::SendMessageW(m_hWnd, TBM_GETRANGEMIN, 0, 0));
    // The count includes both end ticks, which the positions leave out.
    int count = int(::SendMessageW(m_hWnd, TBM_GETNUMTICS, 0, 0)) - 2;
    const DWORD* positions = reinterpret_cast<const DWORD*>(::SendMessageW(m_hWnd, TBM_GETPTICS, 0, 0));
    // A frequency of 0 means no ticks between the ends, and the test also keeps the remainder
    // below from dividing by zero.
    if (m_nTicFreq != 0 && positions)
    {
        // A position is a tick of the frequency when it lies a multiple of it from the start: the
        // control may already keep only those (automatic ticks) or keep every increment.
        for (int i = 0; i < count; ++i)
        {
            // The distance counts from the range's start, not from zero: with a minimum of 1 and a
            // frequency of 5, the values 6 and 11 get a tick and 5 does not.
            int value = int(positions[i]);
            if ((value - low) % m_nTicFreq == 0)
                FillTic(hDC, TicPos(value), start(y), kTicLength, clr);
        }
    }

    if (!(m_dwBarStyle & TBS_ENABLESELRANGE))
        return;
    int selStart = int(::SendMessageW(m_hWnd, TBM_GETSELSTART, 0, 0));
    int selEnd = int(::SendMessageW(m_hWnd, TBM_GETSELEND, 0, 0));
    // An empty selection, or one that ends before the range starts, gets no marks.
    if (selStart >= selEnd || selEnd < low)
        return;
    int xStart = TicPos(selStart), xEnd = TicPos(selEnd);
    // Three columns of 3, 2 and 1 pixels make a small triangle at each end of the selection. They
    // step outwards, to the left of the start and to the right of the end, and are flush on the
    // side away from the channel.
    for (int index = 0; index < kTicLength; ++index)
    {
        int length = kTicLength - index;
        int top = nDirection > 0 ? y + index : y - kTicLength;
        FillTic(hDC, xStart - index, top, length, text);
        FillTic(hDC, xEnd + index, top, length, text);
    }
}

void CWVPSkinObjectTrackBar::DrawAllTics(HDC hDC)
{
    if (m_dwBarStyle & TBS_NOTICKS)
        return;
    // TBS_BOTTOM and TBS_RIGHT are zero, so that side can only be recognized by TBS_TOP being
    // absent. TBS_LEFT is the same bit as TBS_TOP, which lets these tests serve vertical bars too.
    if ((m_dwBarStyle & TBS_BOTH) || !(m_dwBarStyle & TBS_TOP))
        DrawTics(hDC, 1, m_nChannelBottom + 1);
    if (m_dwBarStyle & (TBS_TOP | TBS_BOTH))
        DrawTics(hDC, -1, m_nChannelTop - 1);
}

int CWVPSkinObjectTrackBar::GetThumbPart() const
{
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    bool vertical = (style & TBS_VERT) != 0;
    if (style & TBS_BOTH)
        return vertical ? kPartThumbVert : kPartThumb;
    if (vertical)
        return (style & TBS_LEFT) ? kPartThumbLeft : kPartThumbRight;
    return (style & TBS_TOP) ? kPartThumbTop : kPartThumbBottom;
}

// The first match decides: a disabled bar shows nothing else, a held thumb looks pressed wherever
// the mouse is, and a visible focus hides the hot look.
int CWVPSkinObjectTrackBar::GetThumbState() const
{
    if (!::IsWindowEnabled(m_hWnd))
        return kTrackStateDisabled;
    if (::GetCapture() == m_hWnd)
        return kTrackStatePressed;
    bool focusShown = !(::SendMessageW(m_hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
    if (::GetFocus() == m_hWnd && focusShown)
        return kStateFocused;
    return m_bThumbHot ? kTrackStateHot : kTrackStateNormal;
}

// Sends one custom-draw notice and hands back the parent's answer. Without a parent the default
// answer asks for no further notices.
LRESULT CWVPSkinObjectTrackBar::NotifyCustomDraw(HDC hDC, DWORD dwStage, DWORD_PTR dwItemSpec)
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return CDRF_DODEFAULT;
    NMCUSTOMDRAW draw = {};
    draw.hdr.hwndFrom = m_hWnd;
    draw.hdr.idFrom = UINT_PTR(::GetDlgCtrlID(m_hWnd));
    draw.hdr.code = NM_CUSTOMDRAW;
    draw.dwDrawStage = dwStage;
    draw.hdc = hDC;
    draw.dwItemSpec = dwItemSpec;
    return ::SendMessageW(parent, WM_NOTIFY, draw.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
}

void CWVPSkinObjectTrackBar::OnDraw(HDC hDC)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    CWVPBufferDC buffer(hDC, CRect(client));
    HDC dc = buffer.GetSafeHdc();
    // The answer to this first notice decides whether the parent also hears about the single items
    // and about the end of painting.
    LRESULT answer = NotifyCustomDraw(dc, CDDS_PREPAINT, 0);
    FillBackground(dc, client, WM_CTLCOLORSTATIC);
    if (::GetFocus() == m_hWnd && !(::SendMessageW(m_hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS))
    {
        ::SetBkColor(dc, GetColor(COLOR_BTNHIGHLIGHT));
        ::DrawFocusRect(dc, &client);
    }
    // Must come before the stages below, which read the style and the channel's measures it
    // stores.
    CalcChannel();
    CWVPSkinManagerClass* skinClass = GetSkinClass();

    auto drawChannel = [&] {
        RECT channel = {};
        ::SendMessageW(m_hWnd, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
        // Windows answers a vertical bar's channel as if the bar lay across; here it may already
        // run along the bar.
        if (IsVertical() && channel.right - channel.left > channel.bottom - channel.top)
            channel = Transposed(channel);
        if (skinClass)
            skinClass->DrawThemeBackground(dc, IsVertical() ? kPartTrackVert : kPartTrack, kTrackStateNormal, &channel);
    };
    auto drawThumb = [&] {
        if (m_dwBarStyle & TBS_NOTHUMB)
            return;
        RECT thumb = {};
        ::SendMessageW(m_hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        if (skinClass)
            skinClass->DrawThemeBackground(dc, GetThumbPart(), GetThumbState(), &thumb);
    };
    auto drawTics = [&] { DrawAllTics(dc); };
    // The order is the layering: the thumb comes last so that it covers the channel. The functions
    // hold references to this call's locals, so they must not outlive it.
    const std::pair<DWORD_PTR, std::function<void()>> stages[] = {
        {TBCD_TICS, drawTics}, {TBCD_CHANNEL, drawChannel}, {TBCD_THUMB, drawThumb}};
    bool notifyItems = (answer & CDRF_NOTIFYITEMDRAW) != 0;
    for (const auto& stage : stages)
    {
        if (notifyItems)
            NotifyCustomDraw(dc, CDDS_ITEMPREPAINT, stage.first);
        stage.second();
        if (notifyItems)
            NotifyCustomDraw(dc, CDDS_ITEMPOSTPAINT, stage.first);
    }
    if (answer & CDRF_NOTIFYPOSTPAINT)
        NotifyCustomDraw(dc, CDDS_POSTPAINT, 0);
}

LRESULT CWVPSkinObjectTrackBar::OnPaint(WPARAM wParam, LPARAM)
{
    // The control invalidates only the rectangle it keeps for its thumb when the thumb moves; the
    // skin's thumb picture can be larger. The whole bar is painted, so that no thumb is cut or
    // left standing in part where it was.
    if (!wParam)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    // Must follow the invalidation: painting is clipped to the region that is invalid when it
    // begins.
    CWVPSkinObjectPaintDC dc(m_hWnd, wParam);
    OnDraw(dc.GetSafeHdc());
    return 0;
}

LRESULT CWVPSkinObjectTrackBar::OnPrintClient(WPARAM wParam, LPARAM lParam)
{
    // Without PRF_CLIENT the client area was not asked for, so the message is left to the default
    // handling.
    if (!(lParam & PRF_CLIENT))
        return DefWindowProc(WM_PRINTCLIENT, wParam, lParam);
    OnDraw(reinterpret_cast<HDC>(wParam));
    return 1;
}

LRESULT CWVPSkinObjectTrackBar::OnEraseBkgnd(WPARAM, LPARAM)
{
    // Reports the background as erased without touching it. OnDraw fills the whole client area in
    // its buffer, and erasing on the screen first would flicker.
    return TRUE;
}

LRESULT CWVPSkinObjectTrackBar::OnSetTicFreq(WPARAM wParam, LPARAM lParam)
{
    // The control has no message for reading the frequency back, so it is noted here for DrawTics
    // as it passes, and the control still receives it.
    m_nTicFreq = int(wParam);
    return DefWindowProc(TBM_SETTICFREQ, wParam, lParam);
}

void CWVPSkinObjectTrackBar::SetThumbHot(bool bHot)
{
    // Repaints only on a change; mouse moves come in far more often than the look alters.
    if (bHot != m_bThumbHot)
    {
        m_bThumbHot = bHot;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    // One request yields a single WM_MOUSELEAVE, so tracking is renewed with every move over the
    // thumb.
    if (m_bThumbHot)
    {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        ::_TrackMouseEvent(&tme);
    }
}

LRESULT CWVPSkinObjectTrackBar::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
    // The thumb is tested where it stands before the control handles the move. The message then
    // goes on to the control, which needs it for dragging.
    RECT thumb = {};
    ::SendMessageW(m_hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    SetThumbHot(::PtInRect(&thumb, pt) != FALSE);
    return DefWindowProc(WM_MOUSEMOVE, wParam, lParam);
}

LRESULT CWVPSkinObjectTrackBar::OnMouseLeave(WPARAM wParam, LPARAM lParam)
{
    // Only the hot look leaves: a move to nowhere would drag a held thumb.
    SetThumbHot(false);
    return DefWindowProc(WM_MOUSELEAVE, wParam, lParam);
}
