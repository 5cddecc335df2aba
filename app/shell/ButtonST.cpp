/*
 * Draws a push button whose looks come from a strip of pictures or, without one, from plain 3-D
 * edges. Both paint routes, OnPaint and OnPrintClient, go through PaintSelf, which gathers the
 * state into a draw item and hands it to DrawItem. Handlers for focus, hover, press, capture and
 * enabling mostly let the default handling run first, then invalidate, so the next paint picks up
 * the new state. The tooltip is separate: its text is kept at once, its control is made at the
 * first mouse message, and a second tool on the parent serves the disabled state.
 */
#include "app/shell/ButtonST.h"

#include "uilib/foundation/BufferDC.h"
#include "uilib/foundation/ScriptTip.h"

namespace
{
// These fills stand behind the hover and pressed pictures when no copy of the parent's pixels was
// saved.
const COLORREF kHoverFill = RGB(182, 189, 210);
const COLORREF kPressedFill = RGB(133, 146, 181);
const COLORREF kHotFrame = RGB(10, 36, 106);
// One picture for each State value; DrawItem and SizeToBitmap both divide the strip's width by
// this.
const int kImageCount = 4;
const int kFlatFocusInset = 4;
const int kFocusInset = 2;
// The tooltip's tool on the parent that stands for the button while it is disabled.
const UINT_PTR kParentToolId = 1;

// Fills a rectangle with a colour and frames it with another.
void FillFramed(HDC dc, const RECT& rect, COLORREF fill, COLORREF frame)
{
    HBRUSH fillBrush = ::CreateSolidBrush(fill);
    ::FillRect(dc, &rect, fillBrush);
    ::DeleteObject(fillBrush);
    HBRUSH frameBrush = ::CreateSolidBrush(frame);
    ::FrameRect(dc, &rect, frameBrush);
    ::DeleteObject(frameBrush);
}

// The two colours are system colour indexes such as COLOR_BTNSHADOW, not RGB values.
void Frame3D(HDC dc, const RECT& rect, int topLeft, int bottomRight)
{
    CDC::FromHandle(dc)->Draw3dRect(&rect, ::GetSysColor(topLeft), ::GetSysColor(bottomRight));
}
} // namespace

BEGIN_MESSAGE_MAP(CButtonST, CButton)
ON_WM_CREATE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_WM_ACTIVATE()
ON_WM_ENABLE()
ON_WM_CANCELMODE()
ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
ON_MESSAGE(BM_SETSTATE, OnSetState)
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveMessage)
ON_WM_ERASEBKGND()
ON_WM_CAPTURECHANGED()
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
END_MESSAGE_MAP()

CButtonST::CButtonST() = default;

void CButtonST::OnLButtonDblClk(UINT flags, CPoint point)
{
    // An owner-drawn button reports the second press of a double click as BN_DOUBLECLICKED and
    // never as a click. Every press of these buttons is a click of its own: it is pressed again.
    SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
}

CButtonST::~CButtonST()
{
    delete m_pToolTip;
}

void CButtonST::MakeOwnerDrawn()
{
    const DWORD style = GetStyle();
    // The type bits are a number, not flags, so only they are merged: a default push button, type
    // 1, becomes 1 | 0xB = 0xB, which is BS_OWNERDRAW. The other style bits stay as they were.
    const DWORD ownerDrawn = (style & ~BS_TYPEMASK) | ((style | BS_OWNERDRAW) & BS_TYPEMASK);
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)ownerDrawn);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CButtonST::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // This holds for a button attached to an existing control, for example by DDX_Control. When
    // the button is created through this class, PreCreateWindow has cleared the flag and OnCreate
    // changes the style instead.
    if (m_bOwnerDrawOnSubclass)
        MakeOwnerDrawn();
}

BOOL CButtonST::PreCreateWindow(CREATESTRUCTW& cs)
{
    const BOOL result = CButton::PreCreateWindow(cs);
    m_bOwnerDrawOnSubclass = FALSE;
    return result;
}

int CButtonST::OnCreate(LPCREATESTRUCT)
{
    const int result = (int)Default();
    // The default handling must have set up the control before its style is changed; -1 means that
    // creation failed.
    if (result != -1)
        MakeOwnerDrawn();
    return result;
}

bool CButtonST::SetBitmap(UINT resourceId)
{
    HBITMAP loaded =
        (HBITMAP)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE);
    return loaded && SetBitmap(loaded);
}

bool CButtonST::SetBitmap(HBITMAP bitmap)
{
    if (!bitmap)
        return false;
    // The old picture goes first, because a CBitmap holds one handle at a time. From here on the
    // button owns the new handle and deletes it with itself.
    m_bitmap.DeleteObject();
    m_bitmap.Attach(bitmap);
    SizeToBitmap();
    return true;
}

// Gives the button the size of one picture: a strip of 96 x 24 makes it 24 x 24. Without a window
// or a picture nothing happens, so a bitmap set before the window exists does not size it.
void CButtonST::SizeToBitmap()
{
    BITMAP info = {};
    if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&info) || !info.bmWidth || !::IsWindow(m_hWnd))
        return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, info.bmWidth / kImageCount, info.bmHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

bool CButtonST::SetTooltipText(LPCWSTR text)
{
    if (!text || !*text)
        return false;
    m_tooltipText = text;
    // The control itself is made when the pointer first comes: each costs a top-level window, and
    // a panel full of buttons would pay for all of them before its window could show.
    if (!m_pToolTip)
        return true;
    // Both tools carry their own text, so the one on the parent has to be updated too once it
    // exists.
    m_pToolTip->UpdateTipText(text, this);
    if (m_hasParentTool)
        m_pToolTip->UpdateTipText(text, GetParent(), kParentToolId);
    return true;
}

CToolTipCtrl* CButtonST::GetToolTip()
{
    if (m_pToolTip || m_tooltipText.IsEmpty() || !::IsWindow(m_hWnd))
        return m_pToolTip;
    auto tooltip = new CToolTipCtrl;
    // On failure m_pToolTip stays null, so a later mouse message tries again.
    if (!tooltip->Create(this))
    {
        delete tooltip;
        return nullptr;
    }
    CWVPScriptTip::Attach(tooltip->m_hWnd);
    m_pToolTip = tooltip;
    m_pToolTip->AddTool(this, m_tooltipText);
    m_pToolTip->Activate(TRUE);
    // Without this style the tip would show only while its owner's window is active.
    m_pToolTip->ModifyStyle(0, TTS_ALWAYSTIP);
    return m_pToolTip;
}

// Takes a snapshot at the button's present place and size; parentDC has to use the parent's client
// coordinates. A moved or resized button needs a new call.
void CButtonST::SaveParentBackground(CDC* parentDC)
{
    // The context goes before the bitmap, since a bitmap still selected into a context cannot be
    // deleted.
    m_dcBackground.DeleteDC();
    m_bmpBackground.DeleteObject();
    CWnd* parent = GetParent();
    if (!parentDC || !parent)
        return;
    CRect rect;
    GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    if (!m_dcBackground.CreateCompatibleDC(parentDC))
        return;
    // Made compatible with the parent's context: a fresh memory context holds a monochrome bitmap
    // and would yield another one.
    if (!m_bmpBackground.CreateCompatibleBitmap(parentDC, rect.Width(), rect.Height()))
    {
        // DrawBackground takes an existing context as the sign of a saved copy, so none may remain
        // without its bitmap.
        m_dcBackground.DeleteDC();
        return;
    }
    m_dcBackground.SelectObject(&m_bmpBackground);
    m_dcBackground.BitBlt(0, 0, rect.Width(), rect.Height(), parentDC, rect.left, rect.top, SRCCOPY);
}

// False means there is no tooltip to show; true does not promise that the message was relayed, as
// an enabled button or a message for another window also gives true.
bool CButtonST::RelayToolTipForDisabled(const MSG* msg)
{
    if (m_tooltipText.IsEmpty() && !m_pToolTip)
        return false;
    if (IsWindowEnabled())
        return true;
    HWND parent = ::GetParent(m_hWnd);
    if (!parent || msg->hwnd != parent || msg->message < WM_MOUSEFIRST || msg->message > WM_MOUSELAST)
        return true;
    if (!GetToolTip() || !m_pToolTip->m_hWnd)
        return false;
    CRect rect;
    ::GetWindowRect(m_hWnd, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    CWnd* parentWnd = CWnd::FromHandle(parent);
    // The tool is added once and afterwards only gets the button's current rectangle, as the
    // layout may have moved it. A failed AddTool leaves the flag false and is tried again.
    if (m_hasParentTool)
        m_pToolTip->SetToolRect(parentWnd, kParentToolId, &rect);
    else
        m_hasParentTool = m_pToolTip->AddTool(parentWnd, m_tooltipText, &rect, kParentToolId) != FALSE;
    m_pToolTip->RelayEvent(const_cast<MSG*>(msg));
    return true;
}

BOOL CButtonST::PreTranslateMessage(MSG* msg)
{
    // Made before the relay below, so that the very message that creates the tooltip also reaches
    // it.
    if (msg->hwnd == m_hWnd && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
        GetToolTip();
    if (m_pToolTip && m_pToolTip->m_hWnd)
        m_pToolTip->RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

void CButtonST::OnSetFocus(CWnd*)
{
    Default();
    Invalidate(FALSE);
}

void CButtonST::OnKillFocus(CWnd* next)
{
    // Disabling a focused window drops its focus before WM_ENABLE arrives.
    m_bFocusLostToDisable = !next && (GetStyle() & WS_DISABLED);
    Default();
    Invalidate(FALSE);
}

void CButtonST::UpdateHover(CPoint point)
{
    CRect client;
    GetClientRect(&client);
    const BOOL inside = client.PtInRect(point);
    // Only a change of state repaints, so moving within the button costs nothing.
    if (inside == m_bHover)
        return;
    m_bHover = inside;
    Invalidate(FALSE);
    if (inside)
    {
        // Windows drops a leave request once it has fired, so each entry asks anew; without it the
        // hover picture would stay after the pointer has gone.
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = HOVER_DEFAULT;
        ::TrackMouseEvent(&track);
    }
}

void CButtonST::OnMouseMove(UINT, CPoint point)
{
    Default();
    UpdateHover(point);
}

LRESULT CButtonST::OnMouseLeaveMessage(WPARAM, LPARAM)
{
    // A point at -1, -1 lies outside every client area, so this always ends the hover.
    UpdateHover(CPoint(-1, -1));
    return 0;
}

void CButtonST::OnPaint()
{
    CPaintDC paint(this);
    // Declared after the paint context and therefore destroyed before it, while that context is
    // still valid. Without a buffer the drawing goes straight to the window.
    CWVPBufferDC buffer(paint);
    PaintSelf(buffer.m_hDC ? buffer.m_hDC : paint.m_hDC);
}

LRESULT CButtonST::OnPrintClient(WPARAM dc, LPARAM flags)
{
    if (!(flags & PRF_CLIENT))
        return Default();
    PaintSelf((HDC)dc);
    return 1;
}

// Builds the item that an owner-drawn button would otherwise get from its parent with WM_DRAWITEM.
// The pressed state comes from m_bPushed, which OnSetState keeps.
void CButtonST::PaintSelf(HDC dc)
{
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = (UINT)GetDlgCtrlID();
    item.hwndItem = m_hWnd;
    item.hDC = dc;
    GetClientRect(&item.rcItem);
    if (::GetFocus() == m_hWnd)
        item.itemState |= ODS_FOCUS;
    if (m_bPushed)
        item.itemState |= ODS_SELECTED;
    const LRESULT ui = SendMessage(WM_QUERYUISTATE);
    if (ui & UISF_HIDEACCEL)
        item.itemState |= ODS_NOACCEL;
    if (ui & UISF_HIDEFOCUS)
        item.itemState |= ODS_NOFOCUSRECT;
    if (!IsWindowEnabled())
        item.itemState |= ODS_DISABLED;
    DrawItem(&item);
}

void CButtonST::OnActivate(UINT state, CWnd*, BOOL)
{
    Default();
    if (state == WA_INACTIVE)
        Invalidate();
}

void CButtonST::OnEnable(BOOL enable)
{
    Default();
    if (!enable)
    {
        // Only a button that holds the focus gives it away; taking it from elsewhere would pull the
        // keyboard away from the list whenever an idle update disables a button.
        CWnd* parent = GetParent();
        const bool hadFocus = ::GetFocus() == m_hWnd || (m_bFocusLostToDisable && !::GetFocus());
        // Cleared here so that one loss of focus cannot count for a later disabling.
        m_bFocusLostToDisable = FALSE;
        if (parent && hadFocus)
        {
            // With no other tab stop the search can come back to this button; the parent takes the
            // focus then.
            HWND next = ::GetNextDlgTabItem(parent->m_hWnd, m_hWnd, FALSE);
            ::SetFocus(next && next != m_hWnd ? next : parent->m_hWnd);
        }
    }
    Invalidate();
}

void CButtonST::OnCancelMode()
{
    Default();
    Invalidate();
}

// Style bits are only added, so the dialog manager cannot turn the button back into a system one.
// Its request for a default button, type 1, merges into 0xB, changes nothing and causes no
// repaint.
LRESULT CButtonST::OnSetStyle(WPARAM style, LPARAM redraw)
{
    const DWORD before = GetStyle();
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)(before | (DWORD)((style | BS_OWNERDRAW) & 0xFFFF)));
    if (GetStyle() != before && LOWORD(redraw))
        Invalidate(TRUE);
    return 0;
}

LRESULT CButtonST::OnSetState(WPARAM pushed, LPARAM)
{
    // The default handling would paint a system button over the picture.
    if (GetStyle() & WS_VISIBLE)
    {
        ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)(GetStyle() & ~WS_VISIBLE));
        // With WS_VISIBLE off the default handling changes its state but draws nothing; the bit is
        // put back right after.
        Default();
        ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)(GetStyle() | WS_VISIBLE));
    }
    else
        Default();
    m_bPushed = pushed != 0;
    Invalidate(FALSE);
    return 0;
}

BOOL CButtonST::OnEraseBkgnd(CDC*)
{
    // Painting covers the whole client area, so erasing first would only flicker.
    return TRUE;
}

void CButtonST::OnCaptureChanged(CWnd*)
{
    Default();
    Invalidate();
}

LRESULT CButtonST::OnSetCheck(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    Invalidate();
    return result;
}

// The order decides: disabled wins over pressed, and pressed over hover. A button holding the
// capture keeps its hover picture even when the pointer is dragged off it.
int CButtonST::PictureState(UINT itemState) const
{
    if (itemState & ODS_DISABLED)
        return kDisabled;
    if ((itemState & ODS_SELECTED) || SendMessage(BM_GETCHECK) == BST_CHECKED)
        return kPressed;
    return (m_bHover || ::GetCapture() == m_hWnd) ? kHover : kNormal;
}

// A saved copy of the parent's pixels comes first. Without one, hover and pressed get framed
// fills, and the other states use the brush the parent answers with, or the face colour if it
// gives none.
void CButtonST::DrawBackground(LPDRAWITEMSTRUCT item, int state)
{
    const RECT& rect = item->rcItem;
    if (m_dcBackground.m_hDC &&
        ::BitBlt(item->hDC, 0, 0, rect.right - rect.left, rect.bottom - rect.top, m_dcBackground.m_hDC, 0, 0, SRCCOPY))
        return;
    if (!m_dcBackground.m_hDC && state == kHover)
    {
        FillFramed(item->hDC, rect, kHoverFill, kHotFrame);
        return;
    }
    if (!m_dcBackground.m_hDC && state == kPressed)
    {
        FillFramed(item->hDC, rect, kPressedFill, kHotFrame);
        return;
    }
    HBRUSH brush = nullptr;
    if (HWND parent = ::GetParent(m_hWnd))
        brush = (HBRUSH)::SendMessageW(parent, WM_CTLCOLORBTN, (WPARAM)item->hDC, (LPARAM)m_hWnd);
    ::FillRect(item->hDC, &rect, brush ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
}

void CButtonST::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!m_bitmap.m_hObject)
    {
        DrawPlain(item);
        return;
    }
    const int state = PictureState(item->itemState);
    DrawBackground(item, state);

    BITMAP info = {};
    m_bitmap.GetBitmap(&info);
    const int imageWidth = info.bmWidth / kImageCount;
    const RECT& rect = item->rcItem;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC memory = ::CreateCompatibleDC(item->hDC);
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory, m_bitmap.m_hObject);
    // States count from 1: in a strip 96 wide, kPressed (3) starts at 24 * (3 - 1) = 48.
    const int sourceX = imageWidth * (state - 1);
    // TransparentBlt stretches one picture over the button, while BitBlt copies unscaled and
    // relies on the button having the picture's size.
    if (m_bTransparent)
        ::TransparentBlt(item->hDC, 0, 0, width, height, memory, sourceX, 0, imageWidth, info.bmHeight,
                         m_crTransparent);
    else
        ::BitBlt(item->hDC, 0, 0, width, height, memory, sourceX, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

void CButtonST::DrawPlain(LPDRAWITEMSTRUCT item)
{
    HDC dc = item->hDC;
    CRect rect(item->rcItem);
    // m_bPushedLook draws the button sunken without it being pressed.
    const bool pushed = m_bPushedLook || (item->itemState & ODS_SELECTED);
    ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    if (m_bFlat)
        Frame3D(dc, rect, pushed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT, pushed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    else
    {
        Frame3D(dc, rect, pushed ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT,
                pushed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
        // The classic look has a second edge inside the first. The caption is then centred in this
        // smaller rectangle, while the focus frame starts again from the full one.
        rect.DeflateRect(1, 1);
        Frame3D(dc, rect, pushed ? COLOR_BTNSHADOW : COLOR_BTNFACE, pushed ? COLOR_BTNFACE : COLOR_BTNSHADOW);
    }

    CString caption;
    GetWindowText(caption);
    if (!caption.IsEmpty())
    {
        HGDIOBJ oldFont = ::SelectObject(dc, (HGDIOBJ)SendMessage(WM_GETFONT));
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        ::DrawTextW(dc, caption, caption.GetLength(), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        ::SetBkMode(dc, oldMode);
        ::SelectObject(dc, oldFont);
    }
    if ((item->itemState & ODS_FOCUS) && !(item->itemState & ODS_NOFOCUSRECT) && m_bDrawFocus)
    {
        CRect focus(item->rcItem);
        const int inset = m_bFlat ? kFlatFocusInset : kFocusInset;
        focus.DeflateRect(inset, inset);
        ::DrawFocusRect(dc, &focus);
    }
}
