/*
 * Adds the ribbon's sizes and group highlighting to a popup toolbar. Mouse and key input goes to
 * the group handling first and then to the base popup; without a ribbon bar the sizes are the
 * base's own.
 */
#include "uilib/ribbon/RibbonPopupToolBar.h"

#include "uilib/ribbon/RibbonBar.h"

IMPLEMENT_DYNAMIC(CWVPRibbonPopupToolBar, CWVPPopupToolBar)

BEGIN_MESSAGE_MAP(CWVPRibbonPopupToolBar, CWVPPopupToolBar)
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CWVPRibbonPopupToolBar::CWVPRibbonPopupToolBar(CWVPRibbonBar* pRibbonBar) : m_pRibbonBar(pRibbonBar)
{
    m_dwFlags |= WVP_BARFLAG_LARGEBUTTONS;
    if (pRibbonBar)
        EnableAnimation(pRibbonBar->IsAnimationEnabled());
}

CSize CWVPRibbonPopupToolBar::GetIconSize() const
{
    return m_pRibbonBar ? m_pRibbonBar->GetIconSize() : CWVPPopupToolBar::GetIconSize();
}

CSize CWVPRibbonPopupToolBar::GetButtonSize() const
{
    return m_pRibbonBar ? m_pRibbonBar->GetButtonSize() : CWVPPopupToolBar::GetButtonSize();
}

BOOL CWVPRibbonPopupToolBar::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    SetHighlightedGroup(nullptr);
    return CWVPPopupToolBar::SetTrackingMode(mode, selectFirst, keyboard);
}

BOOL CWVPRibbonPopupToolBar::ProcessSpecialKey(int code)
{
    // A key that the groups handle stops here; the base sees only the others.
    return ProcessGroupsKey(code) || CWVPPopupToolBar::ProcessSpecialKey(code);
}

void CWVPRibbonPopupToolBar::OnMouseMove(UINT flags, CPoint pt)
{
    HighlightGroupAt(pt);
    CWVPPopupToolBar::OnMouseMove(flags, pt);
}

void CWVPRibbonPopupToolBar::OnMouseLeave()
{
    // Moves stop arriving once the mouse has left, so the last group would otherwise stay
    // highlighted.
    SetHighlightedGroup(nullptr);
    CWVPPopupToolBar::OnMouseLeave();
}
