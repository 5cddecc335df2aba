/*
 * Gives the popup's buttons the ribbon's own icon and button sizes, so they match those in the
 * bar, and lets the ribbon theme paint the background. Without a ribbon or a ribbon theme, the
 * plain popup bar's sizes and fill apply.
 */
#include "uilib/controls/RibbonBarMorePopupToolBar.h"

#include "uilib/controls/RibbonBar.h"
#include "uilib/themes/RibbonTheme.h"

IMPLEMENT_DYNCREATE(CWVPRibbonBarMorePopupToolBar, CWVPPopupBar)

namespace
{
const int kBorder = 3;
} // namespace

CWVPRibbonBarMorePopupToolBar::CWVPRibbonBarMorePopupToolBar(CWVPRibbonBar* pRibbon) : m_pRibbon(pRibbon)
{
    // A popup laid out as a tool bar: rows of buttons.
    m_barType = wvpBarTypeNormal;
    m_bHover = FALSE;
}

CSize CWVPRibbonBarMorePopupToolBar::GetIconSize() const
{
    return m_pRibbon ? m_pRibbon->GetIconSize() : CWVPPopupBar::GetIconSize();
}

CSize CWVPRibbonBarMorePopupToolBar::GetButtonSize() const
{
    return m_pRibbon ? m_pRibbon->GetButtonSize() : CWVPPopupBar::GetButtonSize();
}

CRect CWVPRibbonBarMorePopupToolBar::GetBorders()
{
    // Used as four widths, not as a rectangle: 3 on each side, 6 in all across and down.
    return CRect(kBorder, kBorder, kBorder, kBorder);
}

void CWVPRibbonBarMorePopupToolBar::FillCommandBar(CDC* pDC)
{
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
        theme->FillMorePopupToolBar(pDC, this);
    else
        CWVPPopupBar::FillCommandBar(pDC);
}
