/*
 * Gives a bar its place in a frame window and links its items to the frame's command handling. On
 * creation the bar registers with a parent frame, and it leaves that frame when its window or
 * object goes. During layout each visible, docked bar cuts a strip off the rectangle still free
 * and passes the rest on, so the order in which bars get the message decides which lies further
 * out. Item messages that the bar doesn't handle go to its owner, and an idle message starts the
 * update of its items.
 */
#include "platform/mfc/ControlBar.h"

#include <algorithm>

#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/PaintDC.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CControlBar::CControlBar()
    : m_dwStyle(0), m_bAutoDelete(FALSE), m_pDockSite(nullptr), m_cxLeftBorder(6), m_cxRightBorder(6), m_cyTopBorder(2),
      m_cyBottomBorder(2), m_cxDefaultGap(2), m_nMRUWidth(32767), m_nCount(0), m_pData(nullptr)
{
}

CControlBar::~CControlBar()
{
    // Covers a bar whose OnDestroy didn't run; otherwise m_pDockSite is already null and the frame
    // isn't called twice.
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
}

void CControlBar::SetBarStyle(DWORD style)
{
    if (m_dwStyle == style)
        return;
    DWORD old = m_dwStyle;
    // Stored before the notification, so an override of OnBarStyleChange already sees the new
    // style in m_dwStyle. No layout is started here.
    m_dwStyle = style;
    OnBarStyleChange(old, style);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD)
{
}

void CControlBar::SetBorders(int left, int top, int right, int bottom)
{
    m_cxLeftBorder = left;
    m_cyTopBorder = top;
    m_cxRightBorder = right;
    m_cyBottomBorder = bottom;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    return m_pDockSite ? m_pDockSite : GetParentFrame();
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    // Without items of its own the bar keeps its thickness and spans the frame when stretched.
    CRect window;
    ::GetWindowRect(m_hWnd, &window);
    return StretchedSize(window.Size(), stretch, horizontal);
}

CSize CControlBar::StretchedSize(CSize size, BOOL stretch, BOOL horizontal)
{
    // A stretched bar asks for the whole length of its side; the layout cuts it to the frame.
    if (stretch)
    {
        // Only the length is replaced: a 400x28 bar becomes 32767x28 when horizontal, and
        // OnSizeParent then trims the 32767 to the width available.
        if (horizontal)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode)
{
    // The requested length is ignored; a bar that can wrap its items overrides this method.
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

// Shrinks rect to the area for items: two pixels for each edge that has a border style, then the
// margins. With the default margins and only CBRS_BORDER_BOTTOM, a horizontal (0, 0, 200, 30)
// becomes (6, 2, 194, 26).
void CControlBar::CalcInsideRect(CRect& rect, BOOL horizontal) const
{
    DWORD style = m_dwStyle;
    if (style & CBRS_BORDER_LEFT)
        rect.left += 2;
    if (style & CBRS_BORDER_TOP)
        rect.top += 2;
    if (style & CBRS_BORDER_RIGHT)
        rect.right -= 2;
    if (style & CBRS_BORDER_BOTTOM)
        rect.bottom -= 2;
    if (horizontal)
    {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    }
    else
    {
        // The margins turn with the bar: the left and right ones apply to its ends, now top and
        // bottom, and the top and bottom ones to its long sides.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
}

void CControlBar::UpdateItem(CCmdUI& state, CCmdTarget* target, BOOL disableIfNoHandler)
{
    // Cleared for each item, so that a result left from the previous item in the same CCmdUI
    // doesn't count for this one.
    state.m_bEnableChanged = FALSE;
    // The qualified call bypasses any OnCmdMsg override in a derived bar. Items with ID 0 have no
    // command to route and go straight to DoUpdate.
    if (state.m_nID != 0 && CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
        return;
    state.DoUpdate(target, disableIfNoHandler);
}

void CControlBar::RepositionInLayout(AFX_SIZEPARENTPARAMS* layout, HWND hWnd, LPCRECT rect)
{
    if (!layout->hDWP)
        return; // a query moves nothing
    HWND parent = ::GetParent(hWnd);
    // The window's position is converted from screen to parent coordinates, because rect is given
    // in those.
    CRect current;
    ::GetWindowRect(hWnd, &current);
    ::MapWindowPoints(nullptr, parent, (LPPOINT)&current, 2);
    // DeferWindowPos may return a different handle, which must replace the old one for the next
    // bar. Unchanged windows are left out.
    if (current != *rect)
        layout->hDWP = ::DeferWindowPos(layout->hDWP, hWnd, nullptr, rect->left, rect->top, rect->right - rect->left,
                                        rect->bottom - rect->top, SWP_NOACTIVATE | SWP_NOZORDER);
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    DWORD style = m_dwStyle;
    // Tests the bar's own style bit, so a bar still counts while its frame is hidden. Floating
    // bars and bars without an alignment take no space.
    if (!(GetStyle() & WS_VISIBLE) || !(style & CBRS_ALIGN_ANY) || (style & CBRS_FLOATING))
        return 0;

    CRect available = layout->rect;
    DWORD mode = layout->bStretch ? LM_STRETCH : 0;
    if (style & CBRS_ORIENT_HORZ)
        mode |= LM_HORZ | LM_HORZDOCK;
    else
        mode |= LM_VERTDOCK;
    CSize size = CalcDynamicLayout(-1, mode);
    // Clamped before any subtraction, so the free rectangle can't turn negative when the bars need
    // more room than there is.
    size.cx = std::min<LONG>(size.cx, available.Width());
    size.cy = std::min<LONG>(size.cy, available.Height());

    CRect place = available;
    if (style & CBRS_ALIGN_TOP)
    {
        // With 800x600 free and a bar of 32767x28, the clamped size is 800x28: the bar gets the
        // top 28 rows, the free rectangle starts at 28 and sizeTotal.cy grows by 28.
        place.bottom = place.top + size.cy;
        layout->rect.top += size.cy;
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, size.cx);
    }
    else if (style & CBRS_ALIGN_BOTTOM)
    {
        place.top = place.bottom - size.cy;
        layout->rect.bottom -= size.cy;
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, size.cx);
    }
    else if (style & CBRS_ALIGN_LEFT)
    {
        place.right = place.left + size.cx;
        layout->rect.left += size.cx;
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max<LONG>(layout->sizeTotal.cy, size.cy);
    }
    else if (style & CBRS_ALIGN_RIGHT)
    {
        place.left = place.right - size.cx;
        layout->rect.right -= size.cx;
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max<LONG>(layout->sizeTotal.cy, size.cy);
    }
    // An unstretched bar keeps its own length within the strip, but the whole strip has already
    // been taken from the free rectangle.
    if (!layout->bStretch)
    {
        if (style & CBRS_ORIENT_HORZ)
            place.right = place.left + size.cx;
        else
            place.bottom = place.top + size.cy;
    }
    RepositionInLayout(layout, m_hWnd, &place);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (GetStyle() & WS_VISIBLE)
    {
        // An owner that is a frame takes precedence over the parent frame.
        CFrameWnd* target = dynamic_cast<CFrameWnd*>(GetOwner());
        if (!target)
            target = GetParentFrame();
        if (target)
            OnUpdateCmdUI(target, (BOOL)wParam);
    }
    // Tells UpdateDialogControls that the bar updated itself.
    return 1;
}

int CControlBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // A bar created inside any other kind of window has no dock site and isn't registered.
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(GetParent());
    if (frame)
    {
        m_pDockSite = frame;
        frame->AddControlBar(this);
    }
    return 0;
}

void CControlBar::OnDestroy()
{
    if (m_pDockSite)
    {
        m_pDockSite->RemoveControlBar(this);
        // Keeps the destructor from removing the bar a second time.
        m_pDockSite = nullptr;
    }
    CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::DrawBorders(CDC* dc, CRect& rect)
{
    COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // The right and bottom of rect are exclusive, hence the - 1 for those lines. Each line is one
    // pixel wide, while CalcInsideRect reserves two.
    if (m_dwStyle & CBRS_BORDER_TOP)
        dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, shadow);
    if (m_dwStyle & CBRS_BORDER_LEFT)
        dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), light);
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), shadow);
}

void CControlBar::DoPaint(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    DrawBorders(dc, client);
}

void CControlBar::OnPaint()
{
    // The framework's own bars paint through DoPaint; bars on common controls paint themselves.
    CPaintDC dc(this);
    DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* dc)
{
    return CWnd::OnEraseBkgnd(dc);
}

HBRUSH CControlBar::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlType)
{
    return CWnd::OnCtlColor(dc, wnd, ctlType);
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Commands and notifications of the bar's items go to its owner (the frame).
    if (message == WM_COMMAND || message == WM_NOTIFY || message == WM_DRAWITEM || message == WM_MEASUREITEM)
    {
        LRESULT result = 0;
        // The bar's own message map comes first; only what it leaves unhandled is passed on.
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        CWnd* owner = GetOwner();
        // Without the last test, a bar that is its own owner would send itself the message
        // endlessly.
        if (owner && owner->m_hWnd && owner->m_hWnd != m_hWnd)
            return owner->SendMessage(message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
