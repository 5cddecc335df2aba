/*
 * Sets up and tears down a command bar and answers which managers, sizes and windows apply to it.
 * A paint or image manager comes from the bar itself, then from its command bar manager, then from
 * a shared default, so a null member simply means the setting is inherited. The owner and site
 * lookups also climb the chain of parent bars, because a popup works for the window its root bar
 * belongs to. The control collection lives from constructor to destructor, and LoadMenu fills it
 * from a Windows menu.
 */
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/foundation/ImageManager.h"

// VERSIONABLE_SCHEMA lets a class read archives written under another schema number instead of
// having MFC reject them on loading.
IMPLEMENT_SERIAL(CWVPCommandBar, CWnd, VERSIONABLE_SCHEMA | 0x21)

BEGIN_MESSAGE_MAP(CWVPCommandBar, CWnd)
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_INITIALUPDATE, OnIdleUpdateCmdUI)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_WM_MOUSELEAVE()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_WM_TIMER()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_NCMOUSEMOVE()
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONDOWN()
ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

namespace
{
const CSize kAutoIconSize(16, 16);
const int kButtonPadding = 6;
} // namespace

// The null managers and zero sizes are meaningful defaults: the getters below read them as "not
// set here" and look further. Selection and popup start at -1 because 0 is a valid control index.
CWVPCommandBar::CWVPCommandBar()
    : m_barType(wvpBarTypeNormal), m_barPosition(wvpBarNone), m_dwFlags(0), m_nDefaultButtonStyle(0), m_nMRUWidth(0),
      m_nRowSpacing(0), m_pControls(nullptr), m_pCommandBars(nullptr), m_pPaintManager(nullptr),
      m_pImageManager(nullptr), m_szIcons(0, 0), m_szButtons(0, 0), m_bTextBelow(kTextBelowIconsDefault),
      m_bCustomizable(TRUE), m_hwndOwner(nullptr), m_nSelected(-1), m_nPopuped(-1), m_nTrackingMode(0),
      m_dwLayoutFlags(0), m_bWrapped(FALSE), m_bMultiColumn(FALSE)
{
    m_nLockCount = 0;
    m_bIgnoreMouseLock = FALSE;
    m_bHover = TRUE;
    m_bHideCaret = TRUE;
    m_bRightButtonTracking = m_bNoNotify = m_bRecursiveTracking = FALSE;
    m_bMouseStartedTracking = FALSE;
    m_bListedInManager = FALSE;
    m_dwStyle = WVP_BARSTYLE_GRIPPER;
    m_hwndSite = nullptr;
    m_hwndSavedFocus = nullptr;
    m_bKeyboardSelection = 0;
    m_nRedrawLock = 0;
    m_pToolTipContext = nullptr;
    EnableAutomation();
    // The new collection arrives with one reference, which belongs to the bar until the destructor
    // gives it back.
    m_pControls = static_cast<CWVPControls*>(RUNTIME_CLASS(CWVPControls)->CreateObject());
    m_pControls->SetParent(this);
}

CWVPCommandBar::~CWVPCommandBar()
{
    // Tracking is left first, while the controls and managers are still there.
    ReleaseTracking();
    if (m_pControls)
    {
        m_pControls->RemoveAll();
        // InternalRelease drops just the bar's reference, so a collection held elsewhere can
        // outlive the bar. It is emptied and detached beforehand so that it does not keep a parent
        // that is gone.
        m_pControls->SetParent(nullptr);
        m_pControls->InternalRelease();
    }
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
    if (m_pToolTipContext)
        m_pToolTipContext->InternalRelease();
}

CWVPPaintManager* CWVPCommandBar::GetPaintManager() const
{
    if (m_pPaintManager)
        return m_pPaintManager;
    if (m_pCommandBars)
        return m_pCommandBars->GetPaintManager();
    return CWVPPaintManager::GetInstance();
}

// The bar takes over the caller's reference without adding one, and the destructor releases it.
// Null returns the bar to its manager's paint manager. To pass the object already held, the caller
// needs a further reference, as the old one is released before the new pointer is stored.
void CWVPCommandBar::SetPaintManager(CWVPPaintManager* paintManager)
{
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
    m_pPaintManager = paintManager;
}

CWVPImageManager* CWVPCommandBar::GetImageManager() const
{
    if (m_pImageManager)
        return m_pImageManager;
    if (m_pCommandBars)
        return m_pCommandBars->GetImageManager();
    return WVPImageManager();
}

void CWVPCommandBar::SetImageManager(CWVPImageManager* imageManager)
{
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
    m_pImageManager = imageManager;
}

CSize CWVPCommandBar::GetIconSize() const
{
    // Both dimensions must be positive for a set size to count; a size of 24 by 0 still gives 16
    // by 16.
    return m_szIcons.cx > 0 && m_szIcons.cy > 0 ? m_szIcons : kAutoIconSize;
}

CSize CWVPCommandBar::GetButtonSize() const
{
    if (m_szButtons.cx > 0 && m_szButtons.cy > 0)
        return m_szButtons;
    // Goes through the virtual GetIconSize, so an override there also changes the automatic button
    // size. With the default icons, 16 + 6 gives buttons of 22 by 22.
    const CSize icon = GetIconSize();
    return CSize(icon.cx + kButtonPadding, icon.cy + kButtonPadding);
}

CSize CWVPCommandBar::GetLargeIconSize() const
{
    // Tests the stored size, not GetIconSize, so an override of that method has no effect here.
    // Icons set to 24 by 24 give 48 by 48.
    if (m_szIcons.cx > 0 && m_szIcons.cy > 0)
        return CSize(m_szIcons.cx * 2, m_szIcons.cy * 2);
    return CSize(32, 32);
}

BOOL CWVPCommandBar::IsKeyboardCuesVisible() const
{
    return m_pCommandBars ? m_pCommandBars->IsKeyboardCuesVisible() : TRUE;
}

BOOL CWVPCommandBar::IsCustomizeMode() const
{
    return m_pCommandBars && m_pCommandBars->IsCustomizeMode();
}

HWND CWVPCommandBar::GetOwnerSite() const
{
    // The nearest bar with an answer wins: at each level an owner set explicitly comes before the
    // Windows owner of the bar's window. GetSite is asked once the whole chain has neither.
    for (const CWVPCommandBar* pBar = this; pBar; pBar = pBar->GetParentCommandBar())
    {
        if (pBar->m_hwndOwner)
            return pBar->m_hwndOwner;
        if (pBar->m_hWnd && ::IsWindow(pBar->m_hWnd))
            if (HWND owner = ::GetWindow(pBar->m_hWnd, GW_OWNER))
                return owner;
    }
    return GetSite();
}

HWND CWVPCommandBar::GetSite() const
{
    if (m_pCommandBars)
        return m_pCommandBars->GetSite();
    const CWVPCommandBar* pRoot = GetRootParent();
    if (pRoot->m_hwndSite)
        return pRoot->m_hwndSite;
    if (pRoot->m_hWnd && ::IsWindow(pRoot->m_hWnd))
    {
        // A child window has no owner, so a bar placed inside a frame falls through to the parent
        // lookup below.
        if (HWND owner = ::GetWindow(pRoot->m_hWnd, GW_OWNER))
            return owner;
        if (HWND parent = ::GetParent(pRoot->m_hWnd))
            return parent;
    }
    // Last resort for a bar without manager, site or window; the result can still be null when the
    // application has no main window.
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetSafeHwnd() : nullptr;
}

CWVPCommandBar* CWVPCommandBar::GetRootParent() const
{
    // Starts at the bar itself, so a bar without a parent is its own root and the result is not
    // null.
    const CWVPCommandBar* pBar = this;
    while (CWVPCommandBar* pParent = pBar->GetParentCommandBar())
        pBar = pParent;
    return const_cast<CWVPCommandBar*>(pBar);
}

int CWVPCommandBar::GetControlCount() const
{
    return m_pControls ? m_pControls->GetCount() : 0;
}

CWVPControl* CWVPCommandBar::GetControl(int index) const
{
    return m_pControls ? m_pControls->GetAt(index) : nullptr;
}

BOOL CWVPCommandBar::IsLayoutRTL() const
{
    return m_hWnd && (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING)) != 0;
}

void CWVPCommandBar::OnControlsReset()
{
    DelayLayout();
    // The old indexes refer to controls that may no longer exist. They are cleared directly, so
    // SetSelected and SetPopuped do not run for them.
    m_nSelected = -1;
    m_nPopuped = -1;
}

BOOL CWVPCommandBar::LoadMenu(CMenu* pMenu, BOOL replace)
{
    const HMENU hMenu = pMenu ? pMenu->GetSafeHmenu() : nullptr;
    if (!hMenu || !::IsMenu(hMenu))
        return FALSE;
    const int count = ::GetMenuItemCount(hMenu);
    if (count < 0)
        return FALSE;
    // Happens after the menu has been checked, so a bad handle cannot empty the bar. Without
    // replace, the new controls join the existing ones.
    if (replace)
        m_pControls->RemoveAll();
    // Both marks wait for the next control that is really added. For Open, separator, Exit, the
    // separator sets beginGroup and Exit receives it; a separator at the end of the menu has no
    // effect.
    BOOL beginGroup = FALSE, breakColumn = FALSE;
    for (int i = 0; i < count; ++i)
    {
        // The size must be filled in for the call to work, and the remaining fields start at zero,
        // so a failed query reads as an unchecked, enabled item.
        MENUITEMINFOW info = {sizeof info};
        info.fMask = MIIM_FTYPE | MIIM_STATE;
        ::GetMenuItemInfoW(hMenu, UINT(i), TRUE, &info);
        // A separator, or a plain item without a command, only starts a group.
        if ((info.fType & MFT_SEPARATOR) || (!::GetSubMenu(hMenu, i) && ::GetMenuItemID(hMenu, i) == 0))
        {
            beginGroup = TRUE;
            continue;
        }
        // Both breaks start a column; only the one drawn with a bar starts a group.
        if (info.fType & (MFT_MENUBREAK | MFT_MENUBARBREAK))
            breakColumn = TRUE;
        if (info.fType & MFT_MENUBARBREAK)
            beginGroup = TRUE;
        CWVPControl* pControl = m_pControls->AddMenuItem(pMenu, i);
        // Skips the reset at the end of the loop, so a pending group or column start passes to the
        // next item.
        if (!pControl)
            continue;
        if (beginGroup)
            pControl->SetBeginGroup(TRUE);
        if (breakColumn)
            pControl->SetFlags(pControl->GetFlags() | WVP_CONTROLFLAG_WRAPROW);
        // The menu's own check marks and disabled items show as they are.
        if (info.fState & MFS_CHECKED)
            pControl->SetChecked(TRUE);
        // MFS_GRAYED has the same value as MFS_DISABLED, so grayed items are disabled here too.
        if (info.fState & MFS_DISABLED)
            pControl->SetEnabled(FALSE);
        beginGroup = breakColumn = FALSE;
    }
    return TRUE;
}
