/*
 * Gives the overflow popup the look of the ribbon it was made for, taking icon and button sizes
 * from that ribbon, or from the base class when it has none.
 */
#include "uilib/ribbon/RibbonBarMorePopupToolBar.h"

#include "uilib/ribbon/RibbonBar.h"
#include "uilib/themes/RibbonTheme.h"

IMPLEMENT_DYNCREATE(CWVPRibbonBarMorePopupToolBar, CWVPPopupToolBar)

namespace
{
const int kMorePopupBorder = 3;
} // namespace

CWVPRibbonBarMorePopupToolBar::CWVPRibbonBarMorePopupToolBar(CWVPRibbonBar* pRibbon) : m_pRibbon(pRibbon)
{
    m_bHover = FALSE;
}

CSize CWVPRibbonBarMorePopupToolBar::GetIconSize() const
{
    return m_pRibbon ? m_pRibbon->GetIconSize() : CWVPPopupToolBar::GetIconSize();
}

CSize CWVPRibbonBarMorePopupToolBar::GetButtonSize() const
{
    return m_pRibbon ? m_pRibbon->GetButtonSize() : CWVPPopupToolBar::GetButtonSize();
}

CRect CWVPRibbonBarMorePopupToolBar::GetBorders()
{
    // The rectangle holds four border widths, not a position: 3 pixels on each side.
    return CRect(kMorePopupBorder, kMorePopupBorder, kMorePopupBorder, kMorePopupBorder);
}

void CWVPRibbonBarMorePopupToolBar::FillCommandBar(CDC* pDC)
{
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
        theme->FillMorePopupToolBar(pDC, this);
    else
        CWVPPopupToolBar::FillCommandBar(pDC);
}
