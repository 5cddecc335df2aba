#include "uilib/ribbon/RibbonSystemPopupBarPage.h"

#include "uilib/commandbars/ControlPopup.h"
#include "uilib/ribbon/RibbonSystemPopupBar.h"

#include <algorithm>

IMPLEMENT_SERIAL(CWVPRibbonSystemPopupBarPage, CWVPPopupBar, VERSIONABLE_SCHEMA | 0x21)

namespace
{
// The page's top edge lies one pixel below the menu's top border, its left edge one pixel right
// of the item that opened it, and it is two pixels shorter than the menu's content.
const int kPageOffset = 1;
const int kPageHeightInset = 2;
} // namespace

CWVPRibbonSystemPopupBarPage::CWVPRibbonSystemPopupBarPage()
{
}

CWVPRibbonSystemPopupBar* CWVPRibbonSystemPopupBarPage::GetSystemPopupBar() const
{
    CWVPCommandBar* pParent = m_pControlPopup ? m_pControlPopup->GetParent() : nullptr;
    return pParent && pParent->IsKindOf(RUNTIME_CLASS(CWVPRibbonSystemPopupBar))
               ? static_cast<CWVPRibbonSystemPopupBar*>(pParent)
               : nullptr;
}

void CWVPRibbonSystemPopupBarPage::AdjustExcludeRect(CRect& rc, BOOL vertical)
{
    CWVPRibbonSystemPopupBar* menu = GetSystemPopupBar();
    if (!menu)
    {
        CWVPPopupBar::AdjustExcludeRect(rc, vertical);
        return;
    }
    rc.right += kPageOffset;
    rc.top = menu->GetBorders().top + kPageOffset;
}

CSize CWVPRibbonSystemPopupBarPage::CalcPopupLayout(int length)
{
    CSize size = CWVPPopupBar::CalcPopupLayout(length);
    CWVPRibbonSystemPopupBar* menu = GetSystemPopupBar();
    if (menu && ::IsWindow(menu->GetSafeHwnd()))
    {
        CRect rcMenu;
        ::GetClientRect(menu->GetSafeHwnd(), &rcMenu);
        const CRect borders = menu->GetBorders();
        size.cy = std::max(size.cy, int(rcMenu.Height() - borders.top - borders.bottom - kPageHeightInset));
    }
    return size;
}
