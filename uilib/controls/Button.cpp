/*
 * Replaces the painting of the standard Windows button and leaves its basic click, focus and check
 * handling to CButton. WindowProc is the centre: it records the pushed, checked and hot state in
 * members and invalidates, and WM_PAINT then runs OnDraw, DrawButton and the theme, which gets the
 * button passed in. Messages on which the default procedure would paint by itself go through
 * DefaultHidden. The drop-down styles reach the parent through DropDownClick, started by mouse,
 * keyboard or BM_SETSTATE. The button owns its theme and its icon.
 */
#include "uilib/controls/Button.h"

#include "uilib/controls/ButtonTheme.h"
#include "uilib/foundation/BitmapHandle.h"
#include "uilib/foundation/BufferDC.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"

#include <memory>

namespace
{
// The rightmost part of a split button that drops its menu down: the border gap plus this.
const int kSplitPartExtra = 16;
// BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER is BS_TOP and BS_BOTTOM together, so
// a result of zero under a mask means that the style names no alignment in that direction.
const DWORD kHorzAlignMask = BS_LEFT | BS_RIGHT | BS_CENTER;
const DWORD kVertAlignMask = BS_TOP | BS_BOTTOM | BS_VCENTER;

// Restores WS_VISIBLE when the scope ends.
class HiddenScope
{
  public:
    // Clears the style bit directly instead of calling ShowWindow, so the window is not really
    // hidden and nothing behind it is repainted; drawing by the default procedure simply has no
    // effect meanwhile.
    explicit HiddenScope(HWND hWnd) : m_hWnd(hWnd), m_bVisible(::GetWindowLongW(hWnd, GWL_STYLE) & WS_VISIBLE)
    {
        if (m_bVisible)
            ::SetWindowLongW(m_hWnd, GWL_STYLE, ::GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_VISIBLE);
    }
    ~HiddenScope()
    {
        // The style is read again rather than restored from a saved copy, so other bits changed
        // during the scope survive. A window that was not visible at the start is left alone.
        if (m_bVisible)
            ::SetWindowLongW(m_hWnd, GWL_STYLE, ::GetWindowLongW(m_hWnd, GWL_STYLE) | WS_VISIBLE);
    }
    // A copy would restore the bit a second time, at the end of its own life.
    HiddenScope(const HiddenScope&) = delete;
    HiddenScope& operator=(const HiddenScope&) = delete;

  private:
    HWND m_hWnd;
    bool m_bVisible;
};
} // namespace

IMPLEMENT_DYNAMIC(CWVPButton, CButton)

CWVPButton::CWVPButton()
    : m_nChecked(0), m_bFlat(FALSE), m_bUseVisualStyle(TRUE), m_dwImageAlignment(BS_CENTER | BS_VCENTER),
      m_nBorderGap(4), m_nPushButtonStyle(pushNormal), m_nImageGap(3), m_nImageTextRelation(relationImageBeforeText),
      m_nGroupBoxStyle(groupFrame), m_bShowFocus(TRUE), m_nPushed(0), m_bHot(FALSE), m_pTheme(new CWVPButtonTheme),
      m_pIcon(nullptr)
{
    // The button has no window at this point, so RefreshMetrics has to cope with a null m_hWnd.
    m_pTheme->RefreshMetrics(this);
}

CWVPButton::~CWVPButton()
{
    delete m_pIcon;
    delete m_pTheme;
}

// A check box or radio button with BS_PUSHLIKE counts as well, which sends it through the push
// button drawing and makes its check state come from m_nChecked.
BOOL CWVPButton::IsPushLike() const
{
    const UINT nType = GetButtonType();
    return nType == BS_PUSHBUTTON || nType == BS_DEFPUSHBUTTON || nType == BS_OWNERDRAW || (GetStyle() & BS_PUSHLIKE);
}

// 0 is released, 1 is pressed as told by BM_SETSTATE, and 2 is held down while the parent handles
// a drop-down.
int CWVPButton::IsPushed() const
{
    return m_nPushed;
}

BOOL CWVPButton::IsHighlighted() const
{
    // Without the m_hWnd test a button with no window would count as highlighted whenever nothing
    // has the capture, since both handles would be null.
    return m_bHot || (m_hWnd && ::GetCapture() == m_hWnd);
}

int CWVPButton::GetChecked() const
{
    // The standard push button does not keep a check state, so for push-like buttons the value
    // recorded at BM_SETCHECK is used; the other kinds are asked through their window.
    return IsPushLike() ? m_nChecked : static_cast<int>(SendMessage(BM_GETCHECK));
}

DWORD CWVPButton::GetTextAlignment() const
{
    // Fills in each direction that the style leaves open: a plain check box with neither set gives
    // BS_LEFT | BS_VCENTER, a push button BS_CENTER | BS_VCENTER.
    const DWORD dwStyle = GetStyle();
    DWORD dwHorz = dwStyle & kHorzAlignMask;
    DWORD dwVert = dwStyle & kVertAlignMask;
    if (!dwHorz)
        dwHorz = IsPushLike() ? BS_CENTER : BS_LEFT;
    if (!dwVert)
        dwVert = BS_VCENTER;
    return dwHorz | dwVert;
}

DWORD CWVPButton::GetImageAlignment() const
{
    return m_dwImageAlignment;
}

CSize CWVPButton::GetImageSize() const
{
    return m_pIcon ? CSize(m_pIcon->GetWidth(), m_pIcon->GetHeight()) : CSize(0, 0);
}

void CWVPButton::DrawImage(CDC* pDC, const CRect& rc)
{
    if (!m_pIcon)
        return;
    // Disabled wins over everything, then checked, then pressed, then hot: a checked button under
    // the mouse shows its checked image.
    int nState = wvpImageNormal;
    if (!IsWindowEnabled())
        nState = wvpImageDisabled;
    else if (m_bHot || GetChecked() || IsPushed())
        nState = GetChecked() ? wvpImageChecked : IsPushed() ? wvpImagePressed : wvpImageHot;
    m_pIcon->DrawImage(pDC->m_hDC, rc.TopLeft(), m_pIcon->GetIcon(nState), GetImageSize());
}

// Takes ownership of pIcon, which must come from new and must not be the icon already held, as
// that one is deleted first. Null removes the image.
void CWVPButton::SetButtonIcon(CWVPImageManagerIcon* pIcon, BOOL bRedraw)
{
    delete m_pIcon;
    m_pIcon = pIcon;
    if (bRedraw && m_hWnd)
        Invalidate(FALSE);
}

BOOL CWVPButton::SetIcon(CSize size, HICON hIcon, HICON hIconHot, BOOL bRedraw)
{
    // The failing paths return before SetButtonIcon, so the button keeps its current icon.
    if (!hIcon)
        return FALSE;
    // Wrapped here, copied once by the button's icon.
    CWVPImageManagerIconImage normal;
    normal.InitFromIcon(hIcon);
    if (normal.IsEmpty())
        return FALSE;
    // One zero dimension is enough to take the icon's own extent for both: a size of 16 by 0 does
    // not keep the 16.
    if (size.cx == 0 || size.cy == 0)
        size = normal.GetExtent();
    auto pIcon = std::make_unique<CWVPImageManagerIcon>(nullptr, 0, size.cx);
    pIcon->SetNormalIcon(normal);
    if (hIconHot)
    {
        CWVPImageManagerIconImage hot;
        hot.InitFromIcon(hIconHot);
        pIcon->SetHotIcon(hot);
    }
    SetButtonIcon(pIcon.release(), bRedraw);
    return TRUE;
}

BOOL CWVPButton::SetIcon(CSize size, LPCWSTR lpszNormal, LPCWSTR lpszHot, BOOL bRedraw)
{
    HINSTANCE hInstance = AfxGetResourceHandle();
    auto load = [&](LPCWSTR name) {
        // A zero size makes LoadImageW use the dimensions of the resource, and the HICON overload
        // then takes over that extent.
        return name ? static_cast<HICON>(::LoadImageW(hInstance, name, IMAGE_ICON, size.cx, size.cy, 0)) : nullptr;
    };
    HICON hNormal = load(lpszNormal);
    HICON hHot = load(lpszHot);
    const BOOL bResult = SetIcon(size, hNormal, hHot, bRedraw);
    // Both handles were loaded by this method and are destroyed here whether or not SetIcon
    // succeeded.
    if (hNormal)
        ::DestroyIcon(hNormal);
    if (hHot)
        ::DestroyIcon(hHot);
    return bResult;
}

BOOL CWVPButton::SetIcon(CSize size, UINT nNormalId, UINT nHotId, BOOL bRedraw)
{
    // A zero nHotId means no hot image. A zero nNormalId turns into a null name, loads nothing and
    // makes the call return FALSE.
    return SetIcon(size, MAKEINTRESOURCEW(nNormalId), nHotId ? MAKEINTRESOURCEW(nHotId) : nullptr, bRedraw);
}

BOOL CWVPButton::SetBitmap(CSize size, UINT nId)
{
    BOOL bAlpha = FALSE;
    HBITMAP hBitmap = CWVPImageManager::LoadBitmapResourceDefault(MAKEINTRESOURCEW(nId), &bAlpha);
    if (!hBitmap)
        return FALSE;
    CWVPImageManagerIconImage image;
    // A bitmap with alpha is handed to the image as it is and not deleted here. One without alpha
    // serves to create an icon and is deleted afterwards.
    if (bAlpha)
        image.SetBitmap(hBitmap);
    else
    {
        image.SetIcon(CWVPBitmapHandle(hBitmap).CreateIcon());
        ::DeleteObject(hBitmap);
    }
    if (image.IsEmpty())
        return FALSE;
    if (size.cx == 0 || size.cy == 0)
        size = image.GetExtent();
    auto pIcon = std::make_unique<CWVPImageManagerIcon>(nullptr, 0, size.cx);
    pIcon->SetNormalIcon(image);
    SetButtonIcon(pIcon.release(), TRUE);
    return TRUE;
}

CString CWVPButton::GetButtonText()
{
    CString text;
    GetWindowText(text);
    return text;
}

COLORREF CWVPButton::GetTextColor()
{
    return ::GetSysColor(COLOR_BTNTEXT);
}

COLORREF CWVPButton::GetBackColor()
{
    return ::GetSysColor(COLOR_BTNFACE);
}

// SendMessage returns after the parent has handled the notification, so a menu that the parent
// tracks in its handler is closed again by then.
void CWVPButton::NotifyClick()
{
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent)
        ::SendMessageW(hParent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), kDropDownCode),
                       reinterpret_cast<LPARAM>(m_hWnd));
}

void CWVPButton::OnDraw(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // A group box is drawn straight to the target, without the buffer and without filling its
    // rectangle, which would paint over what lies inside the frame.
    if (GetButtonType() == BS_GROUPBOX)
    {
        CWVPFontDC font(pDC, CFont::FromHandle(hFont));
        pDC->SetBkColor(::GetSysColor(COLOR_BTNFACE));
        pDC->SetBkMode(TRANSPARENT);
        DrawButton(pDC);
        return;
    }
    CWVPBufferDC dc(pDC->m_hDC, rcClient);
    // The parent picks the background as it does for a standard button; with no parent or no brush
    // the system face colour is used.
    HWND hParent = ::GetParent(m_hWnd);
    HBRUSH hBrush =
        hParent ? reinterpret_cast<HBRUSH>(::SendMessageW(hParent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc.m_hDC),
                                                          reinterpret_cast<LPARAM>(m_hWnd)))
                : nullptr;
    if (hBrush)
        ::FillRect(dc.m_hDC, &rcClient, hBrush);
    else
        dc.FillSolidRect(&rcClient, ::GetSysColor(COLOR_BTNFACE));
    CWVPFontDC font(&dc, CFont::FromHandle(hFont));
    // Set after WM_CTLCOLORBTN, because the parent's handler may have changed the background mode
    // of this DC.
    dc.SetBkMode(TRANSPARENT);
    DrawButton(&dc);
}

void CWVPButton::UpdateMarkupText()
{
}

void CWVPButton::DrawButton(CDC* pDC)
{
    // The layers go from back to front: background, content, arrow, focus. BS_PUSHLIKE check boxes
    // and radio buttons end here and never reach the switch.
    if (IsPushLike())
    {
        m_pTheme->DrawButtonBackground(pDC, this);
        m_pTheme->DrawPushContent(pDC, this);
        if (m_nPushButtonStyle != pushNormal)
            m_pTheme->DrawDropDownArrow(pDC, this);
        if (::GetFocus() == m_hWnd && m_bShowFocus)
            m_pTheme->DrawPushFocus(pDC, this);
        return;
    }
    switch (GetButtonType())
    {
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        m_pTheme->DrawRadioMark(pDC, this);
        break;
    case BS_GROUPBOX:
        // Returning here skips the caption as well, which DrawCheckText would draw after the
        // switch.
        if (m_nGroupBoxStyle == groupNone)
            return;
        m_pTheme->DrawGroupBox(pDC, this);
        break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        m_pTheme->DrawCheckMark(pDC, this);
        break;
    default:
        return; // BS_USERBUTTON and the types the button does not draw
    }
    m_pTheme->DrawCheckText(pDC, this);
}

// The value 2 keeps the button down while the parent works, since BM_SETSTATE is ignored as long
// as it stands. Members are written after NotifyClick returns, so the button object has to outlive
// the parent's handler.
void CWVPButton::DropDownClick()
{
    m_nPushed = 2;
    Invalidate(FALSE);
    NotifyClick();
    m_nPushed = 0;
    Invalidate(FALSE);
}

void CWVPButton::OnMouseMove(CPoint point)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    const BOOL bHot = rcClient.PtInRect(point);
    if (bHot == m_bHot)
        return;
    m_bHot = bHot;
    Invalidate(FALSE);
    if (m_bHot)
    {
        // TrackMouseEvent reports one leave per request, so tracking is requested again each time
        // the button becomes hot.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
    }
}

BOOL CWVPButton::IsDropDownKey(UINT nKey, bool) const
{
    // Space drops the menu for the whole range of styles, which relies on the order of the
    // enumerators. Enter does so for two of them; on a split button it keeps its default meaning.
    const bool bDropDown = m_nPushButtonStyle >= pushDropDown && m_nPushButtonStyle <= pushSplitDropDown;
    const bool bArrowDown = m_nPushButtonStyle == pushDropDown || m_nPushButtonStyle == pushDropDownRight;
    return (nKey == VK_SPACE && bDropDown) || (nKey == VK_RETURN && bArrowDown);
}

// For messages on which the standard button draws its new state at once instead of invalidating.
// Its look would flash up before the button's own painting, so callers invalidate afterwards.
LRESULT CWVPButton::DefaultHidden(UINT message, WPARAM wParam, LPARAM lParam)
{
    HiddenScope hidden(m_hWnd);
    return CButton::WindowProc(message, wParam, lParam);
}

LRESULT CWVPButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT: {
        // A DC in wParam is drawn into directly; without one, CPaintDC validates the update
        // region, and leaving that out would make WM_PAINT come again and again.
        if (wParam)
        {
            OnDraw(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
            return 0;
        }
        CPaintDC dc(this);
        OnDraw(&dc);
        return 0;
    }
    case WM_PRINTCLIENT:
        if (!(lParam & PRF_CLIENT))
            break;
        OnDraw(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        return 1;
    case WM_ERASEBKGND:
        // Reported as done without erasing, because OnDraw fills the client area in its buffer;
        // erasing first would flicker.
        return TRUE;
    case WM_MOUSEMOVE:
        if (GetButtonType() == BS_GROUPBOX)
            return 0;
        {
            const LRESULT result = CButton::WindowProc(message, wParam, lParam);
            // The casts keep the sign: during capture the mouse can be left of the button, and
            // 0xFFFF has to mean -1, not 65535.
            OnMouseMove(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
            return result;
        }
    case WM_MOUSELEAVE:
        // The point (-1, -1) lies outside any client rectangle, so this clears the hot state.
        OnMouseMove(CPoint(-1, -1));
        return 0;
    case WM_LBUTTONDOWN:
        if (m_nPushButtonStyle == pushSplitDropDown)
        {
            CRect rcClient;
            GetClientRect(&rcClient);
            // With a client width of 100 and the initial border gap of 4, the drop-down part
            // starts at 100 - 4 - 16 = 80. A press there is not passed on, so the default
            // procedure does not treat it as the start of a click.
            if (static_cast<short>(LOWORD(lParam)) >= rcClient.right - m_nBorderGap - kSplitPartExtra)
            {
                DropDownClick();
                return 0;
            }
        }
        break;
    case WM_KEYDOWN:
        // Swallowed so that the default procedure does not begin a press of its own; the menu
        // drops at the WM_CHAR that follows.
        if (IsDropDownKey(static_cast<UINT>(wParam), true))
            return 0;
        break;
    case WM_CHAR:
        if (IsDropDownKey(static_cast<UINT>(wParam), false))
        {
            DropDownClick();
            return 0;
        }
        break;
    case WM_GETDLGCODE: {
        LRESULT codes = CButton::WindowProc(message, wParam, lParam);
        const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
        if (pMsg && pMsg->message == WM_CHAR && pMsg->wParam == VK_SPACE && IsDropDownKey(VK_SPACE, false))
            codes |= DLGC_WANTCHARS;
        // Without DLGC_WANTMESSAGE the dialog would use Enter for its default button, and the key
        // would not reach this window. The lParam is null when the query concerns no particular
        // message.
        if (pMsg && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && pMsg->wParam == VK_RETURN &&
            IsDropDownKey(VK_RETURN, false))
            codes |= DLGC_WANTMESSAGE;
        return codes;
    }
    case BM_SETSTATE: {
        if (m_nPushed == 2)
            return 0;
        const LRESULT result = DefaultHidden(message, wParam, lParam);
        const int nWasPushed = m_nPushed;
        m_nPushed = wParam ? 1 : 0;
        Invalidate(FALSE);
        // These two styles open on the press itself, at the change from released to pressed. A
        // split button is left out, as its main part clicks normally.
        if (m_nPushed && !nWasPushed && IsPushLike() &&
            (m_nPushButtonStyle == pushDropDown || m_nPushButtonStyle == pushDropDownRight))
            DropDownClick();
        return result;
    }
    case BM_SETCHECK:
        // Recorded before the message goes on, so that GetChecked already gives the new value when
        // the button is repainted.
        if (IsPushLike())
            m_nChecked = static_cast<int>(wParam);
        {
            const LRESULT result = DefaultHidden(message, wParam, lParam);
            Invalidate(FALSE);
            return result;
        }
    case BM_SETSTYLE:
    case WM_CAPTURECHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_UPDATEUISTATE: {
        // The default procedure runs first and may draw the standard look; the invalidation after
        // it brings the button's own drawing back.
        const LRESULT result = CButton::WindowProc(message, wParam, lParam);
        Invalidate(FALSE);
        return result;
    }
    case WM_SETTEXT: {
        const LRESULT result = DefaultHidden(message, wParam, lParam);
        UpdateMarkupText();
        Invalidate(FALSE);
        return result;
    }
    case WM_SYSCOLORCHANGE: {
        const LRESULT result = CButton::WindowProc(message, wParam, lParam);
        // The metrics are refreshed before the repaint, which would otherwise use values from the
        // old system settings.
        m_pTheme->RefreshMetrics(this);
        Invalidate(FALSE);
        SendMessageToDescendants(WM_SYSCOLORCHANGE, wParam, lParam);
        return result;
    }
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
