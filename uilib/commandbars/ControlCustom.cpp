/*
 * Ties the life, place and visibility of a foreign window to a bar control. SetControl stores and
 * hooks the handle; layout then goes through OnCalcDynamicSize, GetSize and SetRect, and SetRect
 * moves the window into the bar. UpdateWindowVisibility decides about showing from m_bWindowShown,
 * IsVisible and the window's current parent, so code that changes one of the first two calls it or
 * hides the window directly. When the window is destroyed, OnHookMessage drops the handle and the
 * control stops being visible.
 */
#include "uilib/commandbars/ControlCustom.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/foundation/PropExchange.h"

IMPLEMENT_SERIAL(CWVPControlCustom, CWVPControlButton, VERSIONABLE_SCHEMA | 0x21)

namespace
{
// The control's window is placed and shown without taking activation or changing its z-order.
const UINT kVisibilityFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
// The layout flag of vertically docked bars.
const DWORD kVerticalLayout = 0x10;
// The oldest saved state that holds the window's dialog id.
const UINT kSchemaControlId = 6;

// Looks at direct children only, in z-order, and the first one with the id wins. A null parent
// gives null.
HWND FindChildById(HWND parent, int id)
{
    if (!parent)
        return nullptr;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        if (::GetDlgCtrlID(child) == id)
            return child;
    }
    return nullptr;
}
} // namespace

CWVPControlCustom::CWVPControlCustom()
    : m_hwndControl(nullptr), m_rcBorders(0, 0, 0, 0), m_bWindowShown(TRUE), m_szControl(0, 0),
      m_nVerticalOptions(wvpVerticalHide), m_nControlId(0), m_bControlDestroyed(FALSE)
{
    m_nType = wvpControlButton;
    m_dwFlags = WVP_CONTROLFLAG_NOMOVABLE;
}

CWVPControlCustom::~CWVPControlCustom()
{
    // SetControl gave the hook manager a pointer to this object, so it must be withdrawn before
    // the object goes. The hosted window itself is not destroyed here.
    WVPHookManager()->RemoveHookable(this);
}

void CWVPControlCustom::SetControl(HWND hwnd)
{
    // The old window has to be unhooked while its handle is still known, before the member is
    // overwritten.
    if (m_hwndControl)
        WVPHookManager()->RemoveHook(m_hwndControl, this);
    m_hwndControl = ::IsWindow(hwnd) ? hwnd : nullptr;
    m_bControlDestroyed = FALSE;
    if (m_hwndControl)
    {
        WVPHookManager()->SetHook(m_hwndControl, this);
        if (!m_nControlId)
            m_nControlId = ::GetDlgCtrlID(m_hwndControl);
        // The window's own size counts only when none was set. A 120 by 22 window gives 120 by 22
        // here, but after SetSize(80, 22) the control stays 80 wide.
        if (m_szControl == CSize(0, 0))
        {
            CRect rc;
            ::GetWindowRect(m_hwndControl, &rc);
            m_szControl = rc.Size();
        }
        ::EnableWindow(m_hwndControl, GetEnabled());
    }
    // Forgetting the old rectangle makes SetRect place the new window even if the layout comes up
    // with the same rectangle as before.
    m_rcControl.SetRectEmpty();
    DelayLayoutParent();
}

BOOL CWVPControlCustom::HasLiveWindow() const
{
    return m_hwndControl && ::IsWindow(m_hwndControl);
}

BOOL CWVPControlCustom::IsWindowShownOnBar() const
{
    // Tests the window's own style bit rather than IsWindowVisible, which would also be false
    // whenever the bar around it is hidden.
    return HasLiveWindow() && (::GetWindowLongW(m_hwndControl, GWL_STYLE) & WS_VISIBLE);
}

HWND CWVPControlCustom::FindControlWindow(int id) const
{
    CWVPCommandBarManager* manager = m_pParent ? m_pParent->GetCommandBars() : nullptr;
    if (!manager)
        return nullptr;
    if (HWND hwnd = FindChildById(manager->GetSite(), id))
        return hwnd;
    for (int i = 0; i < manager->GetBarCount(); ++i)
    {
        if (HWND hwnd = FindChildById(manager->GetBar(i)->GetSafeHwnd(), id))
            return hwnd;
    }
    return nullptr;
}

void CWVPControlCustom::UpdateWindowVisibility()
{
    // Copy hands the same window handle to the copy, so several controls can hold one window. A
    // control kept in a CWVPOriginalControls collection must not show or hide it.
    if (m_pControls && m_pControls->IsKindOf(RUNTIME_CLASS(CWVPOriginalControls)))
        return;
    // For the same reason only a control whose bar is the window's present parent may change its
    // visibility.
    if (!m_pParent || !HasLiveWindow() || ::GetParent(m_hwndControl) != m_pParent->GetSafeHwnd())
        return;
    const BOOL show = m_bWindowShown && IsVisible() && ::IsWindow(m_pParent->GetSafeHwnd());
    ::SetWindowPos(m_hwndControl, nullptr, 0, 0, 0, 0, kVisibilityFlags | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void CWVPControlCustom::SetEnabled(int enabled)
{
    if (m_nEnabled == enabled)
        return;
    m_nEnabled = enabled;
    if (HasLiveWindow())
        ::EnableWindow(m_hwndControl, enabled != 0);
    RedrawParent(TRUE);
}

void CWVPControlCustom::SetRect(CRect rc)
{
    HWND bar = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    // An unchanged rectangle is not enough to stop here: the window may still be a child of
    // another bar and has to be moved over.
    if (m_rcControl == rc && (!m_hwndControl || ::GetParent(m_hwndControl) == bar))
        return;
    m_rcControl = rc;
    if (!HasLiveWindow() || !bar)
        return;
    if (::GetParent(m_hwndControl) != bar)
    {
        const LONG style = ::GetWindowLongW(m_hwndControl, GWL_STYLE);
        // SetParent does not change the style bits, so a popup window is turned into a child
        // before it gets the bar as parent.
        if (style & WS_POPUP)
            ::SetWindowLongW(m_hwndControl, GWL_STYLE, (style & ~WS_POPUP) | WS_CHILD);
        ::SetParent(m_hwndControl, bar);
    }
    // With rc (10, 2, 130, 26) and borders of 2, 1, 2 and 1 the window gets (12, 3, 128, 25),
    // which is 116 by 22.
    const CRect inner(rc.left + m_rcBorders.left, rc.top + m_rcBorders.top, rc.right - m_rcBorders.right,
                      rc.bottom - m_rcBorders.bottom);
    ::MoveWindow(m_hwndControl, inner.left, inner.top, inner.Width(), inner.Height(), TRUE);
    ::InvalidateRect(m_hwndControl, nullptr, TRUE);
    UpdateWindowVisibility();
}

void CWVPControlCustom::SetHideFlags(DWORD flags)
{
    if (m_dwHideFlags == flags)
        return;
    m_dwHideFlags = flags;
    UpdateWindowVisibility();
    DelayLayoutParent();
}

BOOL CWVPControlCustom::IsVisible(DWORD mask) const
{
    return !m_bControlDestroyed && CWVPControlButton::IsVisible(mask);
}

CSize CWVPControlCustom::GetSize(CDC* pDC)
{
    if (HasLiveWindow() && m_bWindowShown)
        return CSize(m_szControl.cx + m_rcBorders.right + m_rcBorders.left,
                     m_szControl.cy + m_rcBorders.bottom + m_rcBorders.top);
    return CWVPControlButton::GetSize(pDC);
}

void CWVPControlCustom::Draw(CDC* pDC)
{
    // A visible window paints itself.
    if (!IsWindowShownOnBar())
        CWVPControlButton::Draw(pDC);
}

void CWVPControlCustom::OnCalcDynamicSize(DWORD mode)
{
    const BOOL vertical = (mode & kVerticalLayout) != 0;
    // The flag is set or cleared on every call, so the control comes back when the bar turns
    // horizontal again. SetHideFlags returns early on equal flags, so repeated calls in one
    // orientation request no new layout.
    if (m_nVerticalOptions == wvpVerticalHide)
        SetHideFlags(vertical ? (m_dwHideFlags | WVP_HIDE_VERTICAL) : (m_dwHideFlags & ~WVP_HIDE_VERTICAL));
    else if (m_nVerticalOptions == wvpVerticalButtonOnly)
    {
        // Clearing m_bWindowShown also makes GetSize fall back to the button's size, so the layout
        // reserves no room for the hidden window.
        m_bWindowShown = !vertical;
        UpdateWindowVisibility();
    }
}

void CWVPControlCustom::DoPropExchange(CWVPPropExchange* pPX)
{
    CWVPControlButton::DoPropExchange(pPX);
    if (!pPX->IsLoading() && HasLiveWindow())
    {
        // The window's own id wins: the program may have given it another one since.
        if (const int id = ::GetDlgCtrlID(m_hwndControl))
            m_nControlId = id;
    }
    long verticalOptions = m_nVerticalOptions, controlId = m_nControlId;
    WVPExchangeRect(pPX, L"Borders", m_rcBorders, CRect(0, 0, 0, 0));
    WVPExchangeSize(pPX, L"ControlSize", m_szControl, CSize(0, 0));
    WVPExchangeLong(pPX, L"VerticalOptions", verticalOptions, 0);
    if (pPX->GetSchema() >= kSchemaControlId)
        WVPExchangeLong(pPX, L"ControlId", controlId, 0);
    if (!pPX->IsLoading())
        return;
    m_nVerticalOptions = int(verticalOptions);
    m_nControlId = int(controlId);
    // FindControlWindow needs the parent bar and its manager. Without them, or when no window has
    // this id, the control just keeps the id and acts as a button.
    if (m_nControlId)
    {
        if (HWND hwnd = FindControlWindow(m_nControlId))
            SetControl(hwnd);
    }
}

void CWVPControlCustom::Copy(CWVPControl* pSource, BOOL recursive)
{
    if (CWVPControlCustom* source = DYNAMIC_DOWNCAST(CWVPControlCustom, pSource))
    {
        m_rcBorders = source->m_rcBorders;
        m_nVerticalOptions = source->m_nVerticalOptions;
        // Size and id are copied before SetControl, which would otherwise fill them in from the
        // window when they are still zero.
        m_szControl = source->m_szControl;
        m_nControlId = source->m_nControlId;
        // A destroyed window is not handed on: its handle could name another window by now.
        SetControl(source->HasLiveWindow() && !source->m_bControlDestroyed ? source->m_hwndControl : nullptr);
        // This has to follow SetControl, which resets the flag.
        m_bControlDestroyed = source->m_bControlDestroyed;
    }
    CWVPControlButton::Copy(pSource, recursive);
}

void CWVPControlCustom::OnClick(BOOL keyboard, CPoint pt)
{
    // While the window shows, it deals with clicks itself; the button behaviour applies only
    // without it or during customization.
    if (!IsWindowShownOnBar() || IsCustomizeMode())
        CWVPControlButton::OnClick(keyboard, pt);
}

void CWVPControlCustom::OnRemoved()
{
    // With the flag cleared, a later UpdateWindowVisibility cannot bring the window back. The
    // window is hidden, not destroyed.
    m_bWindowShown = FALSE;
    if (HasLiveWindow())
        ::ShowWindow(m_hwndControl, SW_HIDE);
    CWVPControlButton::OnRemoved();
}

void CWVPControlCustom::OnActionChanged(int property)
{
    if (property == CWVPControlAction::PropertyVisible)
        UpdateWindowVisibility();
    CWVPControlButton::OnActionChanged(property);
}

CWVPControl* CWVPControlCustom::Clone(BOOL recursive)
{
    CWVPControlCustom* clone = new CWVPControlCustom();
    clone->Copy(this, recursive);
    return clone;
}

int CWVPControlCustom::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM&, LPARAM& lParam, LRESULT&)
{
    if (hWnd != m_hwndControl)
        return HookNotHandled;
    if (nMessage == WM_MOUSEMOVE && m_pParent && ::IsWindow(m_pParent->GetSafeHwnd()))
    {
        // The position is relative to the hosted window and the bar expects its own client
        // coordinates: (5, 4) in a window placed at (12, 3) becomes (17, 7), if the window has no
        // border of its own.
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::MapWindowPoints(hWnd, m_pParent->GetSafeHwnd(), &pt, 1);
        m_pParent->OnMouseMove(0, CPoint(pt));
    }
    else if (nMessage == WM_DESTROY)
    {
        // The program destroyed the window: forget the handle and stop showing the control.
        m_hwndControl = nullptr;
        m_bControlDestroyed = TRUE;
        DelayLayoutParent();
    }
    // Mouse moves and the destruction are only observed; the window still receives both messages.
    return HookNotHandled;
}
