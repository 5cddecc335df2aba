// The frame object's core: its messages, the non-client size, painting and hit testing, and the
// system menu. Caption buttons, regions, control colours, hover timers and MDI handling have files
// of their own (SkinObjectFrame*.cpp).
#include "uilib/skin/SkinObjectFrame.h"

#include "uilib/foundation/BufferDC.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/skin/SkinDCGuards.h"
#include "uilib/skin/SkinDrawHelpers.h"
#include "uilib/skin/SkinImage.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerApiHook.h"
#include "uilib/skin/SkinSchemaNames.h"

#include <algorithm>

// A double click shares the handler of a press, so the second of two quick clicks on a caption
// button or scroll arrow acts as another press.
IMPLEMENT_DYNCREATE(CWVPSkinObjectFrame, CWVPSkinObject)

BEGIN_MESSAGE_MAP(CWVPSkinObjectFrame, CWVPSkinObject)
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSizeMessage)
ON_MESSAGE(WM_NCPAINT, OnNcPaintMessage)
ON_MESSAGE(WM_NCACTIVATE, OnNcActivateMessage)
ON_MESSAGE(WM_NCHITTEST, OnNcHitTestMessage)
ON_MESSAGE(WM_NCMOUSEMOVE, OnNcMouseMoveMessage)
ON_MESSAGE(WM_NCMOUSELEAVE, OnNcMouseLeaveMessage)
ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDownMessage)
ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDownMessage)
ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
ON_MESSAGE(WM_STYLECHANGED, OnStyleChangedMessage)
ON_MESSAGE(WM_CREATE, OnCreateMessage)
ON_MESSAGE(WM_TIMER, OnTimerMessage)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndMessage)
ON_MESSAGE(WM_PRINT, OnPrintMessage)
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMessage)
ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChangedMessage)
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfoMessage)
ON_MESSAGE(WM_NCRBUTTONUP, OnNcRButtonUpMessage)
END_MESSAGE_MAP()

namespace
{

// The system uses the low four bits of a WM_SYSCOMMAND code itself, so they are masked off before
// comparing: 0xF012 becomes 0xF010, which is SC_MOVE.
const UINT kSysCommandMask = 0xFFF0;
// The size grip in the corner between two scroll bars.
const int kPartSizeBox = 10;
const int kFrameSizeBoxRightAlign = 1;
// WS_DLGFRAME is one of the two bits of WS_CAPTION, so taking it away is enough to leave the
// window without a caption.
const DWORD kRecalcStrippedStyles = WS_DLGFRAME | WS_VSCROLL | WS_HSCROLL;

// Where the skin's frame moves the system menu while it opens (one UI at a time opens it).
POINT g_systemMenuOffset = {0, 0};

// Raises a frame's suppress counter for a scope.
class CSuppressFrame
{
  public:
    explicit CSuppressFrame(int& nCounter) : m_nCounter(nCounter)
    {
        // A counter rather than a flag lets scopes nest: the frame stays suppressed until the
        // outermost one ends.
        ++m_nCounter;
    }
    ~CSuppressFrame()
    {
        --m_nCounter;
    }
    // A copy would lower the counter a second time for a single raise.
    CSuppressFrame(const CSuppressFrame&) = delete;
    CSuppressFrame& operator=(const CSuppressFrame&) = delete;

  private:
    int& m_nCounter;
};

bool IsCaptionButtonCode(LRESULT code)
{
    return code == HTMINBUTTON || code == HTMAXBUTTON || code == HTCLOSE || code == HTHELP;
}

} // namespace

// Index 0 is the horizontal bar and index 1 the vertical one; the layout, drawing and hit testing
// below rely on this order.
CWVPSkinObjectFrame::CWVPSkinObjectFrame()
{
    m_strClassName = L"WINDOW";
    m_spi[0].nBar = SB_HORZ;
    m_spi[1].nBar = SB_VERT;
    m_spi[1].fVert = TRUE;
}

CWVPSkinObjectFrame::~CWVPSkinObjectFrame()
{
}

BOOL CWVPSkinObjectFrame::HasCaption() const
{
    // WS_CAPTION is made of two bits, so the whole mask is compared. A window with just WS_BORDER
    // has one of them and no caption.
    return (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

BOOL CWVPSkinObjectFrame::IsFrameOption() const
{
    return m_pManager && (m_pManager->GetApplyOptions() & CWVPSkinManager::kApplyScrollBars);
}

BOOL CWVPSkinObjectFrame::IsFrameLeftToSystem(BOOL bReread)
{
    // The common controls' flat scroll bars keep their own painting and sizing. They show only on a
    // window with a scroll bar: without one the property (a round trip to the server on Wine, at
    // every frame calculation) is not read.
    if (!(::GetWindowLongW(m_hWnd, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)))
    {
        // The cached answer is -1 for unknown, otherwise 0 or 1. Going back to -1 makes the
        // property be read again when a scroll bar returns.
        m_nFrameLeftToSystem = -1;
        return FALSE;
    }
    if (bReread || m_nFrameLeftToSystem < 0)
        m_nFrameLeftToSystem = ::GetPropW(m_hWnd, L"flatsb_info") != nullptr;
    return m_nFrameLeftToSystem;
}

BOOL CWVPSkinObjectFrame::OnHookMessage(UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult)
{
    bool ctlColor = nMessage >= WM_CTLCOLORMSGBOX && nMessage <= WM_CTLCOLORSTATIC;
    // When IsDefWindowProcAvail accepts the message, it is left alone here, and
    // OnHookDefWindowProc gives the skin's answer if the message gets as far as the default
    // handling.
    if (ctlColor)
        return !IsDefWindowProcAvail(int(nMessage)) && AnswerCtlColor(nMessage, wParam, lParam, lResult);
    // The page is filled with the dialog brush, with the brush origin set to the client's corner
    // so that a patterned brush starts there. The result 1 tells the system that the background is
    // done.
    if (nMessage == WM_ERASEBKGND && m_nWindowKind == kWindowPropertyPage && wParam && GetMetrics())
    {
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        ::SetBrushOrgEx(dc, 0, 0, nullptr);
        ::FillRect(dc, &client, GetCtlColorBrush(dc, m_hWnd, CTLCOLOR_DLG));
        lResult = 1;
        return TRUE;
    }
    return CWVPSkinObject::OnHookMessage(nMessage, wParam, lParam, lResult);
}

BOOL CWVPSkinObjectFrame::OnHookDefWindowProc(UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult)
{
    if (nMessage >= WM_CTLCOLORMSGBOX && nMessage <= WM_CTLCOLORSTATIC)
        return AnswerCtlColor(nMessage, wParam, lParam, lResult);
    return CWVPSkinObject::OnHookDefWindowProc(nMessage, wParam, lParam, lResult);
}

// TRUE keeps the object's handlers out of the message. While m_nSuppress is raised the frame
// messages pass through, which is what lets the object ask for the system's own handling.
BOOL CWVPSkinObjectFrame::IsPassThroughMessage(UINT nMessage)
{
    switch (nMessage)
    {
    case WM_ENTERIDLE:
        if (::IsIconic(m_hWnd) && ::IsWindowVisible(m_hWnd) && HasCaption())
            RedrawFrame();
        break;
    case WM_STYLECHANGING:
    // RecalcNonClient strips and restores styles for a moment; the object must not take those
    // changes for real ones.
    case WM_STYLECHANGED:
        if (m_nSuppress > 0)
            return TRUE;
        break;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
        if (!IsFrameOption())
            return TRUE;
        break;
    case WM_NCCALCSIZE:
        // The size calculation rereads the flat scroll bar property, while the more frequent
        // messages below make do with the cached answer.
        if (m_nSuppress > 0 || !IsFrameOption() || IsFrameLeftToSystem(TRUE))
            return TRUE;
        break;
    case WM_NCHITTEST:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCMOUSELEAVE:
    case WM_PRINT:
        if (m_nSuppress > 0 || !IsFrameOption() || IsFrameLeftToSystem())
            return TRUE;
        break;
    default:
        break;
    }
    return CWVPSkinObject::IsPassThroughMessage(nMessage);
}

void CWVPSkinObjectFrame::OnSkinChanged(BOOL bPrevState, BOOL bNewState)
{
    // The system's frame is recalculated before SWP_FRAMECHANGED makes the window compute the
    // skin's frame. RefreshMetrics then clears the remembered region size before UpdateRegion
    // runs.
    if (bNewState)
        RecalcNonClient();
    // The active state is asked for only when the skin is switched on; from then on WM_NCACTIVATE
    // keeps it up to date.
    if (bNewState && !bPrevState)
        m_bActive = ::SendMessageW(m_hWnd, WM_ISACTIVEICON, 0, 0) != 0 || ::GetActiveWindow() == m_hWnd;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RefreshMetrics();
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    UpdateRegion(rc.right - rc.left, rc.bottom - rc.top);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CWVPSkinObjectFrame::RefreshMetrics()
{
    // The remembered styles and region size are overwritten so that they no longer describe the
    // window as it was under the earlier skin.
    m_dwStyle = m_dwExStyle = DWORD(-1);
    m_szRegion = SIZE{};
    // The common controls keep the system colours they read until they are told of a change.
    ::PostMessageW(m_hWnd, WM_SYSCOLORCHANGE, 0, 0);
}

// Has the system calculate the frame as if the window had no caption or scroll bars. The suppress
// counter sends WM_NCCALCSIZE past the object, and the resulting rectangle is thrown away, since
// the message is sent for its effect on the system's side.
void CWVPSkinObjectFrame::RecalcNonClient()
{
    if (!IsFrameOption() || !m_hWnd)
        return;
    CSuppressFrame suppress(m_nSuppress);
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    DWORD stripped = style & kRecalcStrippedStyles;
    if (stripped)
        ::SetWindowLongW(m_hWnd, GWL_STYLE, LONG(style & ~stripped));
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::SendMessageW(m_hWnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
    // The styles come back while the counter is still raised, so this change too passes the object
    // by.
    if (stripped)
        ::SetWindowLongW(m_hWnd, GWL_STYLE, LONG(style));
}

POINT CWVPSkinObjectFrame::ToWindowPoint(POINT ptScreen) const
{
    CWVPDrawHelpers::ScreenToWindowPoint(m_hWnd, ptScreen);
    return ptScreen;
}

POINT CWVPSkinObjectFrame::GetSystemMenuOffset()
{
    return g_systemMenuOffset;
}

// Climbs from the window itself to the first one with a sizing border, giving up at a captioned or
// non-child window without it. The grip shows only where this window reaches that one's bottom
// right client corner.
BOOL CWVPSkinObjectFrame::HasSizeGrip() const
{
    HWND window = m_hWnd;
    for (;;)
    {
        DWORD style = DWORD(::GetWindowLongW(window, GWL_STYLE));
        if (style & WS_THICKFRAME)
            break;
        if (!(style & WS_CHILD) || (style & WS_CAPTION) == WS_CAPTION)
            return FALSE;
        window = ::GetParent(window);
        if (!window)
            return FALSE;
    }
    // A maximized window cannot be sized by its corner.
    if (::IsZoomed(window))
        return FALSE;
    RECT client;
    ::GetClientRect(window, &client);
    POINT corner = {client.right, client.bottom};
    ::ClientToScreen(window, &corner);
    RECT own;
    ::GetWindowRect(m_hWnd, &own);
    const CWVPSkinManagerMetrics* metrics = GetMetrics();
    // The corner may be missed by one edge width: with the corner at x 800 and an edge of 2, a
    // right side at 798 passes and 797 fails.
    return own.right + metrics->m_cxEdge >= corner.x && own.bottom + metrics->m_cyEdge >= corner.y;
}

void CWVPSkinObjectFrame::OnHookAttached(LPCREATESTRUCTW lpcs, BOOL bAuto)
{
    CWVPSkinObject::OnHookAttached(lpcs, bAuto);
    // With a null lpcs the window was not attached through its creation, so its frame is adjusted
    // here.
    if (!lpcs)
        AdjustFrame();
}

void CWVPSkinObjectFrame::OnHookDetached(BOOL bDestroyed)
{
    // Only a region that this object set is removed, and only from a window that lives on. The
    // frame change below then makes the window calculate its borders without the skin.
    if (!bDestroyed && m_hWnd && ::IsWindow(m_hWnd) && m_bRegionSet)
    {
        m_bRegionSet = FALSE;
        ::SetWindowRgn(m_hWnd, nullptr, TRUE);
    }
    if (!bDestroyed && m_hWnd && ::IsWindow(m_hWnd))
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CWVPSkinObjectFrame::DrawFrame(HDC hDC)
{
    if (m_nSuppress > 0 || !m_pManager || !m_pManager->GetSchema())
        return;
    CWVPSkinManagerSchema* schema = m_pManager->GetSchema();
    m_rcBorders = schema->CalcFrameBorders(m_hWnd);
    schema->DrawThemeFrame(hDC, this);
    for (int index : {1, 0})
    {
        SCROLLBARPOSINFO* sb = &m_spi[index];
        if (!sb->fVisible)
            continue;
        // While the user drags this bar's thumb its layout is left as it is, because recalculating
        // would put the thumb back at the stored scroll position.
        if (!m_pSBTrack || !m_pSBTrack->bTrackThumb || m_pSBTrack->pSBInfo != sb)
            CalcScrollBarInfo(sb);
        if (::IsRectEmpty(&sb->rc))
            continue;
        CWVPBufferDCEx buffer(hDC, CRect(sb->rc));
        DrawScrollBar(buffer.GetSafeHdc(), sb);
    }
    // The corner is filled whenever both bars show, but the grip is drawn only where dragging it
    // could size a window.
    if (m_spi[0].fVisible && m_spi[1].fVisible)
    {
        RECT corner = GetSizeGripRect();
        WVPSkinFillSolidRect(hDC, corner, schema->GetScrollBarSizeBoxColor());
        CWVPSkinManagerClass* scrollBar = m_pManager->GetSkinClass(L"SCROLLBAR");
        if (scrollBar && HasSizeGrip())
            scrollBar->DrawThemeBackground(hDC, kPartSizeBox, kFrameSizeBoxRightAlign, &corner);
    }
}

RECT CWVPSkinObjectFrame::GetSizeGripRect() const
{
    // Takes its width from the vertical bar and its height from the horizontal one. With bars at
    // 183,0,200,83 and 0,83,183,100 the corner is 183,83 to 200,100. Both rectangles must have
    // been calculated before.
    return RECT{m_spi[1].rc.left, m_spi[1].rc.bottom, m_spi[1].rc.right, m_spi[0].rc.bottom};
}

BOOL CWVPSkinObjectFrame::IsVertScrollBarFirst(BOOL bMoving, DWORD dwStyle, DWORD dwExStyle) const
{
    // The screen's left side for a left scroll bar or a right-to-left window (one of them, not
    // both), as a top-level window's rectangle runs on the screen.
    const bool screenLeft = ((dwExStyle & WS_EX_LEFTSCROLLBAR) != 0) != ((dwExStyle & WS_EX_LAYOUTRTL) != 0);
    // A moving child's rectangle is in its parent's coordinates, which run from the right edge in a
    // right-to-left parent; the rectangle of one being made or recalculated is the screen's.
    HWND parent = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : nullptr;
    const bool mirrored = bMoving && parent && (::GetWindowLongW(parent, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
    // A left scroll bar in a left-to-right child of a right-to-left parent gives true and true
    // while moving, so the answer is false and the width comes off the rectangle's right.
    return screenLeft != mirrored;
}

void CWVPSkinObjectFrame::RedrawFrame()
{
    CWVPSkinWindowDC dc(m_hWnd);
    if (dc.Get())
        DrawFrame(dc.Get());
}

// Returns 0 where the skin has nothing of its own, so that the caller can fall back on the
// system's answer. The stored rectangles are in window coordinates, hence the conversion first.
UINT CWVPSkinObjectFrame::HitTest(POINT ptScreen)
{
    POINT pt = ToWindowPoint(ptScreen);
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    if ((style & WS_VSCROLL) && m_spi[1].fVisible && ::PtInRect(&m_spi[1].rc, pt))
        return HTVSCROLL;
    if ((style & WS_HSCROLL) && m_spi[0].fVisible && ::PtInRect(&m_spi[0].rc, pt))
        return HTHSCROLL;
    if (m_spi[0].fVisible && m_spi[1].fVisible && HasSizeGrip())
    {
        RECT corner = GetSizeGripRect();
        // In a mirrored window the corner appears at the bottom left of the screen, so the sizing
        // code has to change sides too.
        if (::PtInRect(&corner, pt))
            return (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
    }
    CCaptionButton* button = HitTestButton(pt);
    return button ? button->m_nHitTest : 0;
}

LRESULT CWVPSkinObjectFrame::OnNcCalcSizeMessage(WPARAM wParam, LPARAM lParam)
{
    RECT* rc = reinterpret_cast<RECT*>(lParam); // the first rectangle of either form
    if (!rc || !m_pManager->GetSchema() || IsFrameLeftToSystem())
    {
        // With both flags off, hit testing and drawing skip the skin's scroll bars while the
        // default handling lays out the frame.
        m_spi[0].fVisible = m_spi[1].fVisible = FALSE;
        return Default();
    }
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    DWORD exStyle = DWORD(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    m_rcBorders = m_pManager->GetSchema()->CalcFrameBorders(style, exStyle);
    // With borders of 4, 30, 4 and 4 and bars 17 wide, a window at 100,100 to 500,400 gets a
    // client of 104,130 to 479,379 when the vertical bar is on the right.
    rc->left += m_rcBorders.left;
    rc->top += m_rcBorders.top;
    rc->right -= m_rcBorders.right;
    rc->bottom -= m_rcBorders.bottom;
    m_spi[1].fVisible = (style & WS_VSCROLL) != 0;
    m_spi[0].fVisible = (style & WS_HSCROLL) != 0;
    const CWVPSkinManagerMetrics* metrics = GetMetrics();
    if (m_spi[1].fVisible)
    {
        if (IsVertScrollBarFirst(wParam != 0, style, exStyle))
            rc->left += metrics->m_cxVScroll;
        else
            rc->right -= metrics->m_cxVScroll;
    }
    if (m_spi[0].fVisible)
        rc->bottom -= metrics->m_cyHScroll;
    // A window smaller than its borders and bars would otherwise get a client rectangle with its
    // sides crossed.
    if (rc->bottom < rc->top)
        rc->bottom = rc->top;
    if (rc->right < rc->left)
        rc->right = rc->left;
    return 0;
}

LRESULT CWVPSkinObjectFrame::OnNcPaintMessage(WPARAM, LPARAM)
{
    // The buttons are brought up to date before drawing. The update region is ignored and the
    // whole frame drawn; returning 0 without Default keeps the system's frame from appearing.
    UpdateButtons();
    RedrawFrame();
    return 0;
}

void CWVPSkinObjectFrame::OnNcActivateDialog(WPARAM wParam, LPARAM lParam)
{
    // The dialog's own procedure sees the activation although the default handling does not run.
    BOOL unicode = ::SendMessageW(m_hWnd, WM_NOTIFYFORMAT, WPARAM(m_hWnd), NF_QUERY) == NFR_UNICODE;
    LONG_PTR procedure =
        unicode ? ::GetWindowLongPtrW(m_hWnd, DWLP_DLGPROC) : ::GetWindowLongPtrA(m_hWnd, DWLP_DLGPROC);
    ULONG_PTR address = ULONG_PTR(procedure);
    // Such a handle cannot be called as a function, so the dialog is then left without the notice.
    if (!procedure || WVPIsWinProcHandle(address))
        return;
    reinterpret_cast<DLGPROC>(procedure)(m_hWnd, WM_NCACTIVATE, wParam, lParam);
}

LRESULT CWVPSkinObjectFrame::OnNcActivateMessage(WPARAM wParam, LPARAM lParam)
{
    if (!HasCaption())
        return Default();
    if (m_nWindowKind == kWindowDialog)
        OnNcActivateDialog(wParam, lParam);
    BOOL active = wParam != 0;
    if (!active)
    {
        // A frame whose floating window is active keeps its caption; a disabled one does not.
        CWnd* own = CWnd::FromHandlePermanent(m_hWnd);
        active = own && (own->m_nFlags & CWnd::WF_STAYACTIVE) && ::IsWindowEnabled(m_hWnd);
    }
    ActivateMdiChild(wParam, lParam);
    m_bActive = active;
    // A hidden frame (or one under a parent drawn later, such as an MDI client taking many new
    // children) shows nothing to redraw: its first paint draws the state kept here, as the
    // system's own frames do.
    if (::IsWindowVisible(m_hWnd))
        RedrawFrame();
    // TRUE lets the activation change go ahead; Default is skipped because it would draw the
    // system's caption.
    return TRUE;
}

LRESULT CWVPSkinObjectFrame::OnNcHitTestMessage(WPARAM, LPARAM lParam)
{
    // The system's answer is taken first and used only where the skin has no part. Its scroll bar
    // codes then become client area and its button codes caption, as its idea of those places need
    // not match the skin's.
    LRESULT own = Default();
    UpdateButtons();
    POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (UINT hit = HitTest(pt))
        return hit;
    if (own == HTHSCROLL || own == HTVSCROLL)
        return HTCLIENT;
    return IsCaptionButtonCode(own) ? HTCAPTION : own;
}

LRESULT CWVPSkinObjectFrame::OnNcRButtonUpMessage(WPARAM, LPARAM lParam)
{
    POINT screen = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    POINT at = ToWindowPoint(screen);
    if (!HitTestScrollBar(&m_spi[0], at) && !HitTestScrollBar(&m_spi[1], at))
        return Default();
    {
        // The window's own scroll-bar menu works on the system's idea of its frame.
        CSuppressFrame suppress(m_nSuppress);
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        CallDefWindowProc(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
    }
    ::SendMessageW(m_hWnd, WM_CONTEXTMENU, WPARAM(m_hWnd), lParam);
    // The menu has closed when SendMessage returns, so the system's frame can be put back to the
    // state without caption and bars.
    RecalcNonClient();
    return 0;
}

LRESULT CWVPSkinObjectFrame::OnNcLButtonDownMessage(WPARAM wParam, LPARAM lParam)
{
    POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    UpdateButtons();
    // A button already marked hot is kept; otherwise the press is tested itself, which covers a
    // click with no mouse move before it.
    if (!m_pButtonHot)
        m_pButtonHot = HitTestButton(ToWindowPoint(pt));
    if (m_pButtonHot)
    {
        TrackCaptionButton();
        return 0;
    }
    POINT at = ToWindowPoint(pt);
    for (int index : {0, 1})
    {
        if (HitTestScrollBar(&m_spi[index], at))
        {
            TrackScrollBar(at, &m_spi[index], ::GetKeyState(VK_SHIFT) < 0);
            return 0;
        }
    }
    // The system would track and paint its own caption button on such a code, so the press ends
    // here.
    return IsCaptionButtonCode(LRESULT(wParam)) ? 0 : Default();
}

LRESULT CWVPSkinObjectFrame::OnSetTextMessage(WPARAM, LPARAM)
{
    if (!HasCaption())
        return Default();
    // The default handling stores the text and may paint the system's caption, so the skin's frame
    // is drawn after it.
    LRESULT result = Default();
    RedrawFrame();
    return result;
}

LRESULT CWVPSkinObjectFrame::OnPrintMessage(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 1;
    // A request for the frame alone skips the default handling. In a combined request the default
    // part runs suppressed, and the skin's frame is then drawn over it.
    if (lParam != PRF_NONCLIENT)
    {
        CSuppressFrame suppress(m_nSuppress);
        result = Default();
    }
    if (lParam & PRF_NONCLIENT)
    {
        HDC dc = reinterpret_cast<HDC>(wParam);
        DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
        // A bar is only switched off here, when its style has gone since the last size
        // calculation; switching one on would draw it without room set aside.
        m_spi[0].fVisible = m_spi[0].fVisible && (style & WS_HSCROLL);
        m_spi[1].fVisible = m_spi[1].fVisible && (style & WS_VSCROLL);
        if ((::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) && !(::GetLayout(dc) & LAYOUT_RTL))
            ::SetLayout(dc, LAYOUT_RTL);
        UpdateButtons();
        DrawFrame(dc);
    }
    return result;
}

LRESULT CWVPSkinObjectFrame::OnSysCommandMessage(WPARAM wParam, LPARAM)
{
    UINT command = UINT(wParam) & kSysCommandMask;
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    DWORD exStyle = DWORD(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    bool metrics = (m_pManager->GetApplyOptions() & CWVPSkinManager::kApplyMetrics) != 0;
    CWVPSkinManagerSchema* schema = m_pManager->GetSchema();
    // The default handling maximizes the child first, and PlaceMaximizedMdiChild then corrects the
    // place it was given. This returns before the menu offset is set, so there is nothing to
    // reset.
    if (command == SC_MAXIMIZE && IsSkinnedMdiChild() && !(style & WS_MAXIMIZE))
    {
        LRESULT result = Default();
        PlaceMaximizedMdiChild();
        return result;
    }
    if ((command == SC_MOUSEMENU || command == SC_KEYMENU) && metrics && schema && HasCaption())
    {
        // Growing a sample rectangle by the system's borders shows how thick they are. If it grows
        // to -8 and -31 and the skin's borders are 4 and 30, the offset is -4 and -1: the skin's
        // thickness less the system's.
        RECT system = {0, 0, 100, 100};
        WVPSkinOriginal(kApiAdjustWindowRectEx, &::AdjustWindowRectEx)(&system, style, FALSE, exStyle);
        RECT skin = schema->CalcFrameBorders(m_hWnd);
        g_systemMenuOffset = POINT{system.left + skin.left, system.top + skin.top};
    }
    if (command == SC_MOVE && ::IsIconic(m_hWnd))
    {
        // The system paints the minimized window's frame first and the skin draws over it before
        // the move begins.
        CallDefWindowProc(WM_NCPAINT, 1, 0);
        RedrawFrame();
    }
    LRESULT result = Default();
    if (command == SC_MINIMIZE)
        RedrawFrame();
    // The menu runs inside Default, so the offset holds for as long as it is open and must be
    // cleared afterwards, or it would shift later menus.
    g_systemMenuOffset = POINT{0, 0};
    return result;
}
