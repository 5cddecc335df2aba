/*
 * Holds a counted reference to the context menu's popup bar and tracks that bar at a screen point
 * for the manager's site window.
 */
#include "uilib/commandbars/CustomizeWindow.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/PopupBar.h"

CWVPCustomizeWindow::~CWVPCustomizeWindow()
{
    SetContextMenu(nullptr);
}

void CWVPCustomizeWindow::SetContextMenu(CWVPCommandBar* pPopup)
{
    // Adding before releasing keeps the bar alive when the same one is set again.
    if (pPopup)
        pPopup->InternalAddRef();
    if (m_pContextMenu)
        m_pContextMenu->InternalRelease();
    m_pContextMenu = pPopup;
}

void CWVPCustomizeWindow::ShowCustomizeContextMenu(CPoint ptScreen)
{
    if (!m_pContextMenu)
        return;
    UINT flags = WVP_TRACK_RECURSE;
    HWND site = nullptr;
    // Without a manager the menu is tracked with a null site.
    if (m_pCommandBars)
    {
        site = m_pCommandBars->GetSite();
        if (m_pCommandBars->IsLayoutRTL())
            flags |= WVP_TRACK_RIGHTALIGN;
    }
    CWVPPopupBar::TrackPopupBar(m_pContextMenu, flags, ptScreen.x, ptScreen.y, site);
}
