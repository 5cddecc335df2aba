/*
 * Sizes, draws and opens the customize drop-down with the help of its ribbon. Each of these steps
 * first finds the ribbon from the parent bar through RibbonOf, so the button works on the ribbon
 * and on a more popup alike. Where no ribbon is found, size and drawing are those of a plain popup
 * control.
 */
#include "uilib/ribbon/RibbonBarControlQuickAccessPopup.h"

#include "uilib/commandbars/PopupBar.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonBarMorePopupToolBar.h"

IMPLEMENT_SERIAL(CWVPRibbonBarControlQuickAccessPopup, CWVPControlPopup, VERSIONABLE_SCHEMA | 0x21)

namespace
{
// The button's width is this share of the control row height.
const int kWidthNumerator = 13;
const int kWidthDenominator = 22;
} // namespace

CWVPRibbonBarControlQuickAccessPopup::CWVPRibbonBarControlQuickAccessPopup()
{
    m_dwFlags = WVP_CONTROLFLAG_MANUALUPDATE | WVP_CONTROLFLAG_NOMOVABLE;
}

CWVPRibbonBar* AFX_CDECL CWVPRibbonBarControlQuickAccessPopup::RibbonOf(CWVPCommandBar* pBar)
{
    if (!pBar)
        return nullptr;
    if (pBar->IsRibbonBar())
        return static_cast<CWVPRibbonBar*>(pBar);
    if (auto* more = DYNAMIC_DOWNCAST(CWVPRibbonBarMorePopupToolBar, pBar))
        return more->GetRibbonBar();
    // Any other bar, such as a nested popup, counts only if its chain of parents ends at a ribbon.
    CWVPCommandBar* root = pBar->GetRootParent();
    return root && root->IsRibbonBar() ? static_cast<CWVPRibbonBar*>(root) : nullptr;
}

CSize AFX_CDECL CWVPRibbonBarControlQuickAccessPopup::GetButtonSizeFor(CWVPRibbonBar* pRibbon)
{
    const int row = pRibbon->GetMetrics().m_nRowHeight;
    // Multiplied before dividing, as 13 / 22 alone is 0 in whole numbers: a row of 24 gives 312 /
    // 22 = 14.
    return CSize(row * kWidthNumerator / kWidthDenominator, row);
}

BOOL CWVPRibbonBarControlQuickAccessPopup::OnSetPopup(BOOL open)
{
    if (open)
    {
        // The customize menu, built afresh for every opening by the ribbon at the root.
        CWVPRibbonBar* ribbon = RibbonOf(m_pParent);
        CWVPPopupBar* popup = ribbon ? ribbon->ShowContextMenu(this) : nullptr;
        // A null popup is handed over too, in place of the menu of an earlier opening. The release
        // comes after this call, since releasing first could destroy the popup before the button
        // has it.
        SetCommandBar(popup);
        if (popup)
            popup->InternalRelease();
    }
    return CWVPControlPopup::OnSetPopup(open);
}

CSize CWVPRibbonBarControlQuickAccessPopup::GetSize(CDC* pDC)
{
    if (CWVPRibbonBar* ribbon = RibbonOf(m_pParent))
        return GetButtonSizeFor(ribbon);
    return CWVPControlPopup::GetSize(pDC);
}

void CWVPRibbonBarControlQuickAccessPopup::Draw(CDC* pDC)
{
    if (CWVPRibbonBar* ribbon = RibbonOf(m_pParent))
        ribbon->DrawQuickAccessButton(pDC, this, FALSE, TRUE);
    else
        CWVPControlPopup::Draw(pDC);
}

CWVPControl* CWVPRibbonBarControlQuickAccessPopup::Clone(BOOL recursive)
{
    CWVPRibbonBarControlQuickAccessPopup* clone = new CWVPRibbonBarControlQuickAccessPopup;
    clone->Copy(this, recursive);
    return clone;
}
