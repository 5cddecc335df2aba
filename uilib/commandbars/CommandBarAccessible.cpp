// The command bar as an accessible object: its children are its controls (child n is the control
// at index n - 1), and WM_GETOBJECT hands the bar, or a control named by its command id, to
// accessibility clients.
#include "uilib/commandbars/AccessibleValues.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PopupBar.h"

namespace
{
// A control's state as a child of the bar, and what the selected control adds to it.
const LONG kChildState = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
// Added on top of kChildState, so the selected control reports both sets of bits.
const LONG kSelectedChildState = STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_HOTTRACKED;
// WM_GETOBJECT object ids in this range may be the command id of one of the bar's controls.
const LONG kFirstControlObjectId = 1;
// Standard ids such as OBJID_CLIENT (-4) and OBJID_MENU (-3) are negative as a LONG, so they
// cannot fall into this positive range.
const LONG kLastControlObjectId = 0xFFFFFE;

} // namespace

// GetInterface in OnGetObject finds the bar's IAccessible through this table, which is searched
// before that of CWnd.
BEGIN_INTERFACE_MAP(CWVPCommandBar, CWnd)
INTERFACE_PART(CWVPCommandBar, IID_IAccessible, Accessible)
END_INTERFACE_MAP()

CCmdTarget* CWVPCommandBar::GetAccessibleCmdTarget()
{
    return this;
}

HRESULT CWVPCommandBar::GetAccessibleParent(IDispatch** ppdispParent)
{
    if (!ppdispParent)
        return E_INVALIDARG;
    *ppdispParent = nullptr;
    // A popup's parent is the control that opened it, so a client can climb from a submenu to its
    // item. GetIDispatch(TRUE) adds a reference that the caller must release.
    if (IsKindOf(RUNTIME_CLASS(CWVPPopupBar)))
    {
        CWVPControlPopup* pControl = static_cast<CWVPPopupBar*>(this)->GetControlPopup();
        if (!pControl)
            return E_FAIL;
        *ppdispParent = pControl->GetIDispatch(TRUE);
        return *ppdispParent ? S_OK : E_FAIL;
    }
    if (!m_hWnd)
        return E_FAIL;
    // For other bars the parent is the system's standard object for the bar's own window, which
    // encloses the client object answered here.
    return AccessibleObjectFromWindow(m_hWnd, DWORD(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(ppdispParent));
}

HRESULT CWVPCommandBar::GetAccessibleChildCount(LONG* pcountChildren)
{
    if (!pcountChildren)
        return E_INVALIDARG;
    *pcountChildren = GetControlCount();
    return S_OK;
}

HRESULT CWVPCommandBar::GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild)
{
    if (!ppdispChild)
        return E_INVALIDARG;
    *ppdispChild = nullptr;
    const LONG child = WVPGetChildIndex(varChild);
    // Child numbers start at 1 and indexes at 0, so child 3 is the control at index 2. The caller
    // receives its own reference to the control's dispatch interface.
    if (child >= 1 && child <= GetControlCount())
        *ppdispChild = GetControl(child - 1)->GetIDispatch(TRUE);
    return S_OK;
}

HRESULT CWVPCommandBar::GetAccessibleName(VARIANT varChild, BSTR* pszName)
{
    if (!pszName)
        return E_INVALIDARG;
    *pszName = nullptr;
    const LONG child = WVPGetChildIndex(varChild);
    // An index of -1 is answered with the bar's title like CHILDID_SELF, whereas GetAccessibleRole
    // refuses it.
    if (child == CHILDID_SELF || child == -1)
    {
        *pszName = WVPAllocAccessibleText(m_strTitle);
        return S_OK;
    }
    if (child < 1 || child > GetControlCount())
        return E_INVALIDARG;
    *pszName = WVPAllocAccessibleText(GetControl(child - 1)->GetAccessibleCaption());
    return S_OK;
}

HRESULT CWVPCommandBar::GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole)
{
    if (!pvarRole)
        return E_INVALIDARG;
    const LONG child = WVPGetChildIndex(varChild);
    if (child < 0 || child > GetControlCount())
        return E_INVALIDARG;
    // Children are reported as menu items whatever the type of the bar; the type only decides the
    // role of the bar itself.
    LONG role = ROLE_SYSTEM_MENUITEM;
    if (child == CHILDID_SELF)
        role = m_barType == wvpBarTypeMenuBar ? ROLE_SYSTEM_MENUBAR
               : m_barType == wvpBarTypePopup ? ROLE_SYSTEM_MENUPOPUP
                                              : ROLE_SYSTEM_TOOLBAR;
    WVPSetAccessibleI4(pvarRole, role);
    return S_OK;
}

HRESULT CWVPCommandBar::GetAccessibleState(VARIANT varChild, VARIANT* pvarState)
{
    if (!pvarState)
        return E_INVALIDARG;
    // Taken before the child is looked at, so the controls of a hidden bar are reported invisible
    // as well.
    LONG state = IsVisible() ? 0 : STATE_SYSTEM_INVISIBLE;
    const LONG child = WVPGetChildIndex(varChild);
    if (child >= 1 && child <= GetControlCount())
    {
        state |= kChildState;
        // With nothing selected, m_nSelected is -1 and the sum is 0, which no child number matches
        // here. With index 2 selected, child 3 gets the extra bits.
        if (child == m_nSelected + 1)
            state |= kSelectedChildState;
    }
    WVPSetAccessibleI4(pvarState, state);
    return S_OK;
}

HRESULT CWVPCommandBar::AccessibleLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight, VARIANT varChild)
{
    if (!pxLeft || !pyTop || !pcxWidth || !pcyHeight)
        return E_INVALIDARG;
    *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
    // A bar without a window has no place on the screen and reports an empty rectangle as a
    // success.
    if (!m_hWnd)
        return S_OK;
    CRect rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    CRect rc = rcWindow;
    const LONG child = WVPGetChildIndex(varChild);
    if (child >= 1 && child <= GetControlCount())
    {
        rc = GetControl(child - 1)->GetRect();
        // Control rectangles are relative to the bar, while clients expect screen coordinates. A
        // control at 10,4 in a bar whose window starts at 200,100 is reported at 210,104.
        rc.OffsetRect(rcWindow.TopLeft());
    }
    *pxLeft = rc.left;
    *pyTop = rc.top;
    *pcxWidth = rc.Width();
    *pcyHeight = rc.Height();
    return S_OK;
}

HRESULT CWVPCommandBar::AccessibleHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild)
{
    if (!pvarChild)
        return E_INVALIDARG;
    ::VariantInit(pvarChild);
    CPoint pt(xLeft, yTop);
    CRect rcWindow;
    // The comparison is made in screen coordinates, before the point is converted. A point off the
    // bar leaves the variant empty, and S_FALSE tells the client that nothing was hit.
    if (!m_hWnd || !::GetWindowRect(m_hWnd, &rcWindow) || !rcWindow.PtInRect(pt))
        return S_FALSE;
    ::ScreenToClient(m_hWnd, &pt);
    CWVPControl* pControl = m_pControls ? m_pControls->HitTest(pt) : nullptr;
    // A point on the bar but on no control, such as a gap between two, belongs to the bar itself.
    if (!pControl)
    {
        WVPSetAccessibleI4(pvarChild, CHILDID_SELF);
        return S_OK;
    }
    V_VT(pvarChild) = VT_DISPATCH;
    // The variant carries a reference to the control, which the client releases when it clears the
    // variant.
    V_DISPATCH(pvarChild) = pControl->GetIDispatch(TRUE);
    return S_OK;
}

LRESULT CWVPCommandBar::OnGetObject(WPARAM wParam, LPARAM lParam)
{
    // The object id is a 32-bit value; on 64 bits it arrives zero-extended.
    const LONG objectId = LONG(DWORD(lParam));
    CCmdTarget* pTarget = nullptr;
    // An id in the range that matches no control leaves the target null and so ends in the default
    // handling below.
    if (objectId >= kFirstControlObjectId && objectId <= kLastControlObjectId && m_pControls)
        pTarget = m_pControls->FindControlById(objectId);
    if (!pTarget && (objectId == OBJID_CLIENT || objectId == OBJID_MENU))
        pTarget = this;
    // Ids the bar does not serve, OBJID_WINDOW among them, go to the default window procedure,
    // which supplies the standard objects.
    if (!pTarget)
        return Default();
    // GetInterface adds no reference, and LresultFromObject takes the ones it needs, so there is
    // nothing to release here.
    LPUNKNOWN pAccessible = pTarget->GetInterface(&IID_IAccessible);
    if (!pAccessible)
        return E_FAIL;
    return LresultFromObject(IID_IAccessible, wParam, pAccessible);
}
