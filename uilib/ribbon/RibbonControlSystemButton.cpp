/*
 * Draws the application button, shapes the area its menu is placed around and turns a double click
 * into a close command for the frame. The button keeps no link to the ribbon: it asks its parent
 * bar at each call, so it may be moved to another bar. Without a ribbon theme, or without a ribbon
 * that shows both caption and tabs, the ordinary popup control takes over.
 */
#include "uilib/ribbon/RibbonControlSystemButton.h"

#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonSystemPopupBar.h"
#include "uilib/themes/RibbonTheme.h"

IMPLEMENT_SERIAL(CWVPRibbonControlSystemButton, CWVPControlPopup, VERSIONABLE_SCHEMA | 0x21)

namespace
{
// Not movable in customize mode and updated by the application.
const DWORD kSystemButtonFlags = WVP_CONTROLFLAG_MANUALUPDATE | WVP_CONTROLFLAG_NOMOVABLE;
// The close command a double click sends: SC_CLOSE with the low bits a double click carries.
const WPARAM kCloseByDoubleClick = 0xF063;
} // namespace

CWVPRibbonControlSystemButton::CWVPRibbonControlSystemButton()
{
    m_nType = wvpControlPopup;
    m_dwFlags |= kSystemButtonFlags;
}

CWVPRibbonBar* CWVPRibbonControlSystemButton::GetRibbonBar() const
{
    CWVPCommandBar* pBar = GetParent();
    return pBar && pBar->IsKindOf(RUNTIME_CLASS(CWVPRibbonBar)) ? static_cast<CWVPRibbonBar*>(pBar) : nullptr;
}

void CWVPRibbonControlSystemButton::Draw(CDC* pDC)
{
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
    {
        theme->DrawSystemButton(pDC, this, GetRect());
        return;
    }
    CWVPControlPopup::Draw(pDC);
}

BOOL CWVPRibbonControlSystemButton::AdjustExcludeRect(CRect& rc, BOOL vertical)
{
    CWVPRibbonBar* ribbon = GetRibbonBar();
    if (ribbon && ribbon->IsCaptionVisible() && ribbon->IsTabsVisible() && m_pCommandBar &&
        m_pCommandBar->IsKindOf(RUNTIME_CLASS(CWVPRibbonSystemPopupBar)))
    {
        // A button ending at y = 50 is reported as ending at 32, so a menu placed under it starts
        // 18 pixels higher and covers that part.
        rc.bottom -= kMenuOverlap;
        return TRUE;
    }
    return CWVPControlPopup::AdjustExcludeRect(rc, vertical);
}

BOOL CWVPRibbonControlSystemButton::OnLButtonDblClk(CPoint)
{
    if (CWVPCommandBarManager* manager = GetParent() ? GetParent()->GetCommandBars() : nullptr)
        manager->ClosePopups();
    // SendMessageW returns after the frame has handled the command, by which time the frame and
    // this button may be gone. Nothing after this call may touch a member.
    if (CFrameWnd* frame = GetParent() ? GetParent()->GetSiteFrame() : nullptr)
        ::SendMessageW(frame->GetSafeHwnd(), WM_SYSCOMMAND, kCloseByDoubleClick, 0);
    return TRUE;
}
