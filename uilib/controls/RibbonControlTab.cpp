/*
 * Holds the ribbon's tabs and turns a change of selection into a change of the groups shown. The
 * strip looks up its ribbon through its parent on each call and reaches the tab paint manager
 * through the ribbon. Outside a ribbon it can still hold and select tabs, but it lays out and
 * draws nothing.
 */
#include "uilib/controls/RibbonControlTab.h"

#include "uilib/controls/RibbonBar.h"
#include "uilib/controls/RibbonTab.h"
#include "uilib/controls/TabPaintManager.h"

IMPLEMENT_SERIAL(CWVPRibbonControlTab, CWVPControl, VERSIONABLE_SCHEMA | 0x21)

CWVPRibbonControlTab::CWVPRibbonControlTab()
{
    m_nId = WVP_ID_RIBBONCONTROLTAB;
    m_nType = wvpControlCustom;
}

CWVPRibbonControlTab::~CWVPRibbonControlTab()
{
    DeleteAllItems();
}

CWVPRibbonBar* CWVPRibbonControlTab::GetRibbonBar() const
{
    return m_pParent && m_pParent->IsRibbonBar() ? static_cast<CWVPRibbonBar*>(m_pParent) : nullptr;
}

CWVPRibbonTab* CWVPRibbonControlTab::GetSelectedTab() const
{
    // The cast is unchecked, so only CWVPRibbonTab items may be put into this strip.
    return static_cast<CWVPRibbonTab*>(GetSelectedItem());
}

CWVPRibbonTab* CWVPRibbonControlTab::GetTab(int index) const
{
    return static_cast<CWVPRibbonTab*>(GetItem(index));
}

void CWVPRibbonControlTab::AttachItem(CWVPRibbonTab* pTab)
{
    if (pTab && !pTab->GetTabManager())
        InsertItem(-1, pTab);
}

void CWVPRibbonControlTab::SetSelectedItem(CWVPTabManagerItem* item)
{
    if (item == GetSelectedItem())
        return;
    CWVPRibbonBar* ribbon = GetRibbonBar();
    CWVPRibbonTab* tab = static_cast<CWVPRibbonTab*>(item);
    // The ribbon is asked before the base class stores the new item, so a nonzero answer leaves
    // the old tab selected and its groups in place.
    if (ribbon && ribbon->OnTabChanging(tab) != 0)
        return;
    CWVPTabManager::SetSelectedItem(item);
    if (!ribbon)
        return;
    ribbon->RefreshGroupsVisibility(tab);
    ribbon->OnControlsChanged();
    // The notification goes last, so its handler finds the selection and the groups' visibility
    // already updated.
    ribbon->OnTabChanged(tab);
}

void CWVPRibbonControlTab::Reposition()
{
    CWVPRibbonBar* ribbon = GetRibbonBar();
    CWVPTabPaintManager* paintManager = GetPaintManager();
    // The layout needs a device context of the ribbon's window, so nothing can be placed before
    // that window exists.
    if (!ribbon || !paintManager || !ribbon->GetSafeHwnd())
        return;
    CClientDC dc(ribbon);
    paintManager->RepositionTabControl(this, &dc, GetRect());
}

CWVPTabPaintManager* CWVPRibbonControlTab::GetPaintManager() const
{
    CWVPRibbonBar* ribbon = GetRibbonBar();
    return ribbon ? ribbon->GetTabPaintManager() : nullptr;
}

void CWVPRibbonControlTab::RedrawControl(LPCRECT rect, BOOL animate)
{
    if (CWVPRibbonBar* ribbon = GetRibbonBar())
    {
        const CRect rc = GetRect();
        ribbon->Redraw(rect ? rect : &rc, animate);
    }
}

BOOL CWVPRibbonControlTab::DrawIcon(CDC*, CPoint, CWVPTabManagerItem*, BOOL, CSize* size) const
{
    if (size)
        *size = CSize(0, 0);
    return FALSE;
}

void CWVPRibbonControlTab::Draw(CDC* pDC)
{
    if (CWVPTabPaintManager* paintManager = GetPaintManager())
        paintManager->DrawTabControl(this, pDC, GetRect());
}

void CWVPRibbonControlTab::OnClick(BOOL keyboard, CPoint pt)
{
    // A keyboard call brings no mouse position, only the default point (0, 0), so it must not be
    // hit tested.
    if (keyboard)
        return;
    if (CWVPTabManagerItem* item = HitTest(pt))
        OnItemClick(item);
}
