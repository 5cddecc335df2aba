/*
 * Lays out, draws and resizes a bar that shows a hosted window under a caption strip. Both layout
 * calls go through CalcSize, which turns a stored client size into a bar size, sets
 * m_nCaptionHeight and has LayoutCaption create or place the caption's controls. GetClientBorders
 * and HitTestBar read that height, so they are right only after a layout. In a resize, OnNcHitTest
 * names the grabbed edge, OnResize turns the new rectangle back into a client size, and OnSize
 * refits the hosted window.
 */
#include "uilib/commandbars/DialogBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/DCGuards.h"

#include "platform/mfc/ClientDC.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CWVPDialogBar, CWVPToolBar)

BEGIN_MESSAGE_MAP(CWVPDialogBar, CWVPToolBar)
ON_WM_NCHITTEST()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace
{
const DWORD kCaptionPopupFlags = 0x1E;
const DWORD kHideButtonFlags = 0x1A;
// The caption popup bar opens below its control, growing to the right.
const DWORD kCaptionPopupAlignment = 3;
const int kCaptionControlSize = 16;
// The floating layout asks for an unbounded length.
const int kUnboundedLength = 32000;
// Where the caption text ends before the control's right edge: room for the triangle, or not.
const int kCaptionTextInset = 2;
// The triangle starts 13 pixels from the right edge, so the text stops 2 pixels before it.
const int kCaptionTriangleRoom = 15;
// The hit-test answers of HitTestBar.
const BOOL kHitCaption = 1;
const BOOL kHitBar = -2;
} // namespace

// ---- The caption control ----

CWVPDialogBar::CControlCaptionPopup::CControlCaptionPopup() : m_bHasPopup(FALSE)
{
    SetFlags(kCaptionPopupFlags);
    SetID(WVP_ID_DIALOGBAR_CAPTION);
    // FindTemporaryControl matches the flag as well as the id, so without it each layout would add
    // another caption.
    SetTemporary(TRUE);
}

void CWVPDialogBar::CControlCaptionPopup::Draw(CDC* pDC)
{
    CWVPPaintManager* paintManager = GetPaintManager();
    CWVPFontDC font(pDC, &paintManager->m_fontSmallCaption);
    COLORREF clrText;
    // Without a popup the caption is plain text: no control entry is drawn behind it and the color
    // is the system's button text.
    if (m_bHasPopup)
    {
        paintManager->DrawControlEntry(pDC, this);
        clrText = paintManager->GetControlTextColor(this);
    }
    else
        clrText = ::GetSysColor(COLOR_BTNTEXT);
    const CRect rc = GetRect();
    CRect rcText(rc.left + kCaptionTextInset, rc.top,
                 rc.right - (m_bHasPopup ? kCaptionTriangleRoom : kCaptionTextInset), rc.bottom);
    pDC->SetTextColor(clrText);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(GetCaption(), rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    pDC->SetBkMode(oldMode);
    if (m_bHasPopup)
    {
        // For a rectangle from 0 to 16 high with its right edge at 100, the middle is 8 and the
        // corners are (87,6), (95,6) and (91,10), pointing down.
        const int middle = (rc.top + rc.bottom) / 2;
        CWVPPaintManager::DrawTriangle(pDC, CPoint(rc.right - 13, middle - 2), CPoint(rc.right - 5, middle - 2),
                                       CPoint(rc.right - 9, middle + 2), clrText);
    }
}

BOOL CWVPDialogBar::CControlCaptionPopup::OnSetPopup(BOOL open)
{
    // Answers TRUE without calling the base class, so a caption without commands opens nothing
    // here.
    if (!m_bHasPopup)
        return TRUE;
    return CWVPControlPopup::OnSetPopup(open);
}

BOOL CWVPDialogBar::CControlCaptionPopup::AdjustExcludeRect(CRect& rc, BOOL vertical)
{
    GetPaintManager()->AdjustExcludeRect(rc, this, vertical);
    return TRUE;
}

// ---- The hide button ----

CWVPDialogBar::CControlButtonHide::CControlButtonHide()
{
    SetFlags(kHideButtonFlags);
    SetID(WVP_ID_DIALOGBAR_HIDE);
    SetTemporary(TRUE);
}

// The empty override drops the request, so the button takes no group start from it.
void CWVPDialogBar::CControlButtonHide::SetBeginGroup(BOOL)
{
}

void CWVPDialogBar::CControlButtonHide::OnExecute()
{
    // Hides the bar without destroying it; the hosted window and the sizes are kept.
    if (CWVPCommandBar* pBar = GetParent())
        pBar->SetVisible(FALSE);
}

void CWVPDialogBar::CControlButtonHide::Draw(CDC* pDC)
{
    // The cross is the "r" of the Marlett symbol font, 8 points at 96 dots per inch.
    CFont marlett;
    // CreatePointFont takes tenths of a point and scales by the resolution; the MulDiv undoes that
    // scaling. 96 dpi gives 80 and 192 dpi gives 40, both about 11 pixels, which fits the fixed
    // 16-pixel button.
    marlett.CreatePointFont(::MulDiv(80, 96, pDC->GetDeviceCaps(LOGPIXELSX)), L"Marlett");
    CWVPPaintManager* paintManager = GetPaintManager();
    paintManager->DrawControlEntry(pDC, this);
    // The font object is declared after marlett and so is destroyed before it, while the symbol
    // font still exists.
    CWVPFontDC font(pDC, &marlett, paintManager->GetControlTextColor(this));
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CRect rc = GetRect();
    pDC->DrawText(L"r", rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetBkMode(oldMode);
}

// ---- The caption popup bar ----

void CWVPDialogBar::CCaptionPopupBar::UpdateExcludeRect()
{
    CWVPControlPopup* pControl = GetControlPopup();
    CWVPCommandBar* pParentBar = pControl ? pControl->GetParent() : nullptr;
    if (!pParentBar)
        return;
    // The rectangle goes to screen coordinates before the paint manager adjusts it, and the popup
    // point is taken from the adjusted one, so the popup starts at its lower left corner.
    CRect rc = pControl->GetRect();
    pParentBar->ClientToScreen(&rc);
    pControl->AdjustExcludeRect(rc, FALSE);
    SetExcludeRect(rc);
    SetPopupPoint(CPoint(rc.left, rc.bottom));
    SetOpenDirection(kCaptionPopupAlignment);
}

// ---- The dialog bar ----

CWVPDialogBar::CWVPDialogBar()
    : m_rcBorders(3, 3, 3, 3), m_bResizable(TRUE), m_nMinWidth(50), m_nMinHeight(50), m_bCaption(TRUE),
      m_bCaptionPopup(TRUE), m_nCaptionHeight(0), m_szDockedClient{200, 200}, m_szFloatingClient{200, 200},
      m_hwndChild(nullptr), m_pCaptionPopupBar(nullptr), m_bActive(FALSE)
{
    m_bCustomizable = FALSE;
    // The bar keeps this popup for its whole life and gives up its reference in the destructor;
    // LayoutCaption hands it to the caption control.
    m_pCaptionPopupBar = new CCaptionPopupBar();
    m_pCaptionPopupBar->SetOpenDirection(2);
}

CWVPDialogBar::~CWVPDialogBar()
{
    if (m_pCaptionPopupBar)
        m_pCaptionPopupBar->InternalRelease();
}

CWVPControl* CWVPDialogBar::FindTemporaryControl(UINT id) const
{
    // Hidden controls are found too, which lets a layout show an existing one again instead of
    // adding a second.
    for (int i = 0; i < GetControlCount(); ++i)
    {
        CWVPControl* pControl = GetControl(i);
        if (pControl->IsTemporary() && UINT(pControl->GetID()) == id)
            return pControl;
    }
    return nullptr;
}

CWVPDialogBar::CControlCaptionPopup* CWVPDialogBar::GetCaptionControl() const
{
    // The cast relies on this id belonging, among temporary controls, to the one LayoutCaption
    // creates.
    return static_cast<CControlCaptionPopup*>(FindTemporaryControl(WVP_ID_DIALOGBAR_CAPTION));
}

CWVPDialogBar::CControlButtonHide* CWVPDialogBar::GetCaptionHideButton() const
{
    return static_cast<CControlButtonHide*>(FindTemporaryControl(WVP_ID_DIALOGBAR_HIDE));
}

CSize CWVPDialogBar::CalcDynamicLayout(int, DWORD mode)
{
    // The caller's length is ignored; against 32000 the cap in CalcSize leaves ordinary sizes as
    // they are.
    return CalcSize(kUnboundedLength, mode, m_szFloatingClient.cx, m_szFloatingClient.cy);
}

CSize CWVPDialogBar::CalcDockingLayout(int length, DWORD mode)
{
    return CalcSize(length, mode, m_szDockedClient.cx, m_szDockedClient.cy);
}

CSize CWVPDialogBar::CalcSize(int length, DWORD mode, int clientWidth, int clientHeight)
{
    // With a 200 x 200 client and borders of 3 this is 206 x 206. A gripper 18 high then makes the
    // bar 206 x 224 and the caption height 21, and 21 + 200 + 3 is 224 again.
    CSize size(clientWidth + m_rcBorders.left + m_rcBorders.right, clientHeight + m_rcBorders.top + m_rcBorders.bottom);
    if (!m_bCaption)
    {
        m_nCaptionHeight = 0;
        if (mode & LM_STRETCH)
        {
            if ((mode & LM_VERTDOCK) && size.cy < length)
                size.cy = length;
            else
                size.cx = std::max<LONG>(size.cx, length);
        }
        return size;
    }
    CWVPPaintManager* paintManager = GetPaintManager();
    // A layout can be asked for before the window exists; the null window then gives a screen DC
    // to measure with.
    CClientDC dc(::IsWindow(m_hWnd) ? this : nullptr);
    CWVPFontDC font(&dc, paintManager->GetControlFont(this, FALSE));
    const CSize gripper = paintManager->DrawDialogBarGripper(&dc, this, FALSE);
    m_nCaptionHeight = m_rcBorders.top + gripper.cy;
    size.cy += gripper.cy;
    // Stretching grows the bar along the dock first; the cap below then limits the width in a
    // horizontal layout, else the height. In a horizontal layout of length 500 a width of 206
    // becomes 500 when stretched; with length 150 and no stretching it becomes 150.
    if (mode & LM_STRETCH)
    {
        if (mode & LM_VERTDOCK)
            size.cy = std::max<LONG>(size.cy, length);
        else
            size.cx = std::max<LONG>(size.cx, length);
    }
    if (mode & LM_HORZ)
        size.cx = std::min<LONG>(size.cx, length);
    else
        size.cy = std::min<LONG>(size.cy, length);
    // Needs the final width, because the controls are placed from the right edge.
    LayoutCaption(&dc, size.cx, gripper);
    return size;
}

void CWVPDialogBar::LayoutCaption(CDC*, int width, CSize gripper)
{
    // Placement runs from right to left, with x as the right edge still free. At width 206 the
    // hide button takes 187 to 203 and the caption ends at 187; without the button it ends at 203.
    int x = width - m_rcBorders.right;
    // Centers the 16-pixel controls on the gripper: with a top border of 3 and a gripper 18 high,
    // y is 4.
    const int y = m_rcBorders.top + gripper.cy / 2 - kCaptionControlSize / 2;
    CControlButtonHide* pHide = GetCaptionHideButton();
    // Created on the first layout that needs it and found by id afterwards. When the bar stops
    // being closeable the button is hidden, not removed.
    if (!pHide && m_bCloseable)
    {
        pHide = new CControlButtonHide();
        m_pControls->Add(pHide);
    }
    if (pHide && !m_bCloseable)
        pHide->SetHideFlags(pHide->GetHideFlags() | WVP_HIDE_HIDDEN);
    else if (pHide)
    {
        pHide->SetHideFlags(pHide->GetHideFlags() & ~WVP_HIDE_HIDDEN);
        pHide->SetRect(CRect(x - kCaptionControlSize, y, x, y + kCaptionControlSize));
        x -= kCaptionControlSize;
    }
    CControlCaptionPopup* pCaption = GetCaptionControl();
    if (!pCaption)
    {
        pCaption = new CControlCaptionPopup();
        pCaption->SetCommandBar(m_pCaptionPopupBar);
        m_pControls->Add(pCaption);
    }
    // Undoes the hiding done by ShowCaption(FALSE).
    pCaption->SetHideFlags(pCaption->GetHideFlags() & ~WVP_HIDE_HIDDEN);
    // Checked at each layout, so commands added to the popup bar bring the triangle only after the
    // next one.
    pCaption->SetHasPopup(m_bCaptionPopup && m_pCaptionPopupBar->GetControlCount() > 0);
    pCaption->SetRect(CRect(m_rcBorders.left + gripper.cx, y, x, y + kCaptionControlSize));
    pCaption->SetCaption(m_strCaption.IsEmpty() ? GetTitle() : m_strCaption);
}

CRect CWVPDialogBar::GetClientBorders() const
{
    CRect borders = m_rcBorders;
    // The caption height already includes the top border, so it replaces that border instead of
    // being added to it.
    if (m_bCaption)
        borders.top = m_nCaptionHeight;
    return borders;
}

void CWVPDialogBar::OnResize(const CRect& rc, int hitTest)
{
    // The minimum applies to the whole window, borders and caption included; a smaller rectangle
    // leaves the last accepted size in place.
    if (rc.Width() < m_nMinWidth || rc.Height() < m_nMinHeight)
        return;
    const CRect borders = GetClientBorders();
    const CSize client(rc.Width() - borders.left - borders.right, rc.Height() - borders.top - borders.bottom);
    if (m_barPosition == wvpBarFloating)
    {
        // The layout runs for its side effects, placing the caption controls for the new width
        // before the window moves; its size is not used, as the window takes the dragged
        // rectangle. With borders 3, 21, 3 and 3, a 306 x 324 rectangle stores a 300 x 300 client.
        m_szFloatingClient = client;
        CalcDynamicLayout(0, LM_HORZ | LM_COMMIT);
        MoveWindow(&rc, TRUE);
        Redraw();
        return;
    }
    // A docked bar takes over just the dimension of the dragged edge. The other may be stretched
    // by the dock, and storing it would lose the size the bar had before.
    if (hitTest == HTLEFT || hitTest == HTRIGHT)
        m_szDockedClient.cx = client.cx;
    else
        m_szDockedClient.cy = client.cy;
    OnControlsChanged();
}

void CWVPDialogBar::RepositionChild(const CRect& rcClient)
{
    if (!m_hwndChild || !::IsWindow(m_hwndChild))
        return;
    // The sizes below are held at zero or more, for a client area smaller than the borders and
    // caption.
    const CRect borders = GetClientBorders();
    ::SetWindowPos(m_hwndChild, nullptr, rcClient.left + borders.left, rcClient.top + borders.top,
                   std::max(0, rcClient.Width() - borders.left - borders.right),
                   std::max(0, rcClient.Height() - borders.top - borders.bottom), SWP_NOACTIVATE | SWP_NOZORDER);
    ::InvalidateRect(m_hwndChild, nullptr, FALSE);
}

void CWVPDialogBar::OnSize(UINT type, int cx, int cy)
{
    // Default() passes the message to the window's default procedure; the tool bar's own size
    // handler isn't called.
    Default();
    (void)type;
    RepositionChild(CRect(0, 0, cx, cy));
}

BOOL CWVPDialogBar::HitTestBar(POINT ptScreen) const
{
    CRect rc;
    ::GetWindowRect(m_hWnd, &rc);
    // The strip is the full window width and m_nCaptionHeight high; a height of zero, as after a
    // layout without caption, has no caption hit.
    rc.bottom = rc.top + m_nCaptionHeight;
    return m_nCaptionHeight > 0 && rc.PtInRect(ptScreen) ? kHitCaption : kHitBar;
}

LRESULT CWVPDialogBar::OnNcHitTest(CPoint pt)
{
    if (!m_bResizable)
        return CWVPToolBar::OnNcHitTest(pt);
    CRect rc;
    GetWindowRect(&rc);
    // What lies outside the shrunken rectangle is the resize band. For a window from x 100 to 306
    // the inner part is 103 to 303, so 100 to 102 is the left band and 303 to 305 the right.
    rc.DeflateRect(kResizeBand, kResizeBand);
    const BOOL stretched = (m_dwFlags & WVP_BARFLAG_STRETCHED) != 0;
    switch (m_barPosition)
    {
    case wvpBarFloating: {
        // Corners are tested before edges, since a corner point is also in two edge bands.
        const BOOL left = pt.x < rc.left, right = pt.x >= rc.right, top = pt.y < rc.top, bottom = pt.y >= rc.bottom;
        if (top && left)
            return HTTOPLEFT;
        if (top && right)
            return HTTOPRIGHT;
        if (bottom && left)
            return HTBOTTOMLEFT;
        if (bottom && right)
            return HTBOTTOMRIGHT;
        if (top)
            return HTTOP;
        if (bottom)
            return HTBOTTOM;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
        break;
    }
    // A docked bar resizes at the edges away from its dock: a bottom bar at its top here, a right
    // bar at its left further down.
    case wvpBarBottom:
        if (pt.y < rc.top)
            return HTTOP;
        break;
    default:
        // A stretched vertical bar has its height set by the dock, so its bottom edge isn't
        // offered; the right edge of a stretched horizontal bar is left out below for the same
        // reason.
        if (pt.y >= rc.bottom && !(stretched && IsVerticalPosition()))
            return HTBOTTOM;
        break;
    }
    if (m_barPosition == wvpBarRight)
    {
        if (pt.x < rc.left)
            return HTLEFT;
    }
    else if (m_barPosition != wvpBarFloating && pt.x >= rc.right && !(stretched && !IsVerticalPosition()))
        return HTRIGHT;
    return CWVPToolBar::OnNcHitTest(pt);
}

void CWVPDialogBar::OnIdleUpdate()
{
    const HWND focus = ::GetFocus();
    BOOL active = FALSE;
    if (focus && m_hWnd)
    {
        // Focus in a window owned by the bar or by one of its children, such as a dialog opened
        // from the hosted window, also counts as active. One step of ownership or parentage is
        // followed.
        HWND owner = ::GetWindow(focus, GW_OWNER);
        if (!owner)
            owner = ::GetParent(focus);
        active =
            focus == m_hWnd || ::IsChild(m_hWnd, focus) || (owner && (owner == m_hWnd || ::IsChild(m_hWnd, owner)));
    }
    // Idle updates come often, so the bar is redrawn just when the state changes.
    if (active != m_bActive)
    {
        m_bActive = active;
        Redraw(nullptr, TRUE);
    }
    CWVPToolBar::OnIdleUpdate();
}

CWVPToolBar* CWVPDialogBar::Clone(BOOL recursive)
{
    // The clone gets its own, new caption popup bar from the constructor. The hosted window is not
    // passed on, as a window can have only one parent; the caller receives the new object.
    CWVPDialogBar* pClone = new CWVPDialogBar();
    pClone->Copy(this, recursive);
    pClone->m_rcBorders = m_rcBorders;
    pClone->m_bResizable = m_bResizable;
    pClone->m_bCaption = m_bCaption;
    pClone->m_bCaptionPopup = m_bCaptionPopup;
    pClone->m_szDockedClient = m_szDockedClient;
    pClone->m_szFloatingClient = m_szFloatingClient;
    pClone->m_strCaption = m_strCaption;
    return pClone;
}

void CWVPDialogBar::DrawCommandBar(CDC* pDC, CRect rcClip)
{
    if (!pDC || !pDC->GetSafeHdc())
        return;
    CWVPPaintManager* paintManager = GetPaintManager();
    // The background goes first, then the gripper, then the controls, each over the one before.
    FillCommandBar(pDC);
    if (m_bCaption)
        paintManager->DrawDialogBarGripper(pDC, this, TRUE);
    pDC->SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetControlCount(); ++i)
    {
        CWVPControl* pControl = GetControl(i);
        CRect rcMeet;
        // Skips controls that are hidden, belong to another bar or don't touch the clip rectangle.
        if (!pControl->IsVisible(0) || pControl->GetParent() != this ||
            !rcMeet.IntersectRect(pControl->GetRect(), rcClip))
            continue;
        CWVPFontDC font(pDC, paintManager->GetControlFont(this, FALSE));
        pControl->Draw(pDC);
    }
}

void CWVPDialogBar::SetChild(CWnd* pChild)
{
    // Just the handle is kept, so the caller still owns the window object. Null ends the hosting
    // but neither hides nor destroys the former window.
    m_hwndChild = pChild ? pChild->GetSafeHwnd() : nullptr;
    if (m_hwndChild && m_hWnd && ::GetParent(m_hwndChild) != m_hWnd)
        ::SetParent(m_hwndChild, m_hWnd);
    if (m_hWnd)
    {
        CRect rc;
        GetClientRect(&rc);
        RepositionChild(rc);
    }
}

void CWVPDialogBar::SetCaption(LPCWSTR caption)
{
    // Null becomes an empty text, for which LayoutCaption shows the bar's title. The control takes
    // the new text at the next layout.
    m_strCaption = caption ? caption : L"";
    DelayLayout();
}

void CWVPDialogBar::ShowCaption(BOOL show)
{
    m_bCaption = show;
    if (!show)
    {
        // Without a caption the strip's controls are not laid out.
        if (CWVPControl* pCaption = GetCaptionControl())
            pCaption->SetHideFlags(pCaption->GetHideFlags() | WVP_HIDE_HIDDEN);
        // Showing needs no counterpart here, because LayoutCaption clears the hidden flag again.
        if (CWVPControl* pHide = GetCaptionHideButton())
            pHide->SetHideFlags(pHide->GetHideFlags() | WVP_HIDE_HIDDEN);
    }
    DelayLayout();
}

void CWVPDialogBar::SetSize(CSize size)
{
    // Both states get the same client size, without borders or caption, which CalcSize adds; later
    // resizes change them apart.
    m_szDockedClient = size;
    m_szFloatingClient = size;
    DelayLayout();
}
