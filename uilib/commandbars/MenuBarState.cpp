// The menu bar's saved state: its menu resource and the per-document menus the user changed.
#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBarList.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MenuBar.h"
#include "uilib/commandbars/MenuBarMDIMenus.h"
#include "uilib/foundation/PropExchange.h"

#include <vector>

namespace
{
// States after this schema hold per-document menus.
const UINT kAboveMDIMenus = 4;
} // namespace

// Saving first puts the default menu back on the bar, then writes the tool bar's state, the
// resource id and a section for each changed menu. Loading reads them in the same order. A state
// of schema 4 ends after the resource id; one of schema 5 goes on to the menu sections.
void CWVPMenuBar::DoPropExchange(CWVPPropExchange* pPX)
{
    std::vector<CWVPMenuBarMDIMenuInfo*> changed;
    if (pPX->IsStoring() && m_pMDIMenus->GetCount() > 0)
    {
        // The saved controls are the default menu's, whatever document is active.
        SwitchMDIMenu(m_nResourceId, nullptr);
        CheckMDIMenusChanged();
        // These pointers hold no reference of their own, so the records must stay in the map until
        // they are written below.
        for (const auto& entry : m_pMDIMenus->GetMap())
            if (entry.second->m_bChanged)
                changed.push_back(entry.second);
    }
    CWVPToolBar::DoPropExchange(pPX);
    long resourceId = long(m_nResourceId);
    WVPExchangeLong(pPX, L"ResourceId", resourceId, 0);
    if (pPX->GetSchema() <= kAboveMDIMenus)
    {
        if (pPX->IsLoading())
            m_nResourceId = UINT(resourceId);
        return;
    }
    CWVPBarStateEnumerator menus(pPX, L"MDIMenu");
    if (pPX->IsStoring())
    {
        POSITION pos = menus.GetPosition(DWORD(changed.size()), FALSE);
        for (CWVPMenuBarMDIMenuInfo* pInfo : changed)
        {
            CWVPPropExchangeSectionRef section(menus.GetNext(pos));
            long id = long(pInfo->m_nId);
            WVPExchangeLong(section, L"Id", id, 0);
            pInfo->m_pControls->DoPropExchange(section);
        }
        return;
    }
    m_nResourceId = UINT(resourceId);
    POSITION pos = menus.GetPosition(0, FALSE);
    while (pos)
    {
        CWVPPropExchangeSectionRef section(menus.GetNext(pos));
        long id = 0;
        WVPExchangeLong(section, L"Id", id, 0);
        // A record the bar already has stays; the saved one is still read past.
        auto* pInfo = new CWVPMenuBarMDIMenuInfo(m_pCommandBars, UINT(id));
        // The new record is not in the map yet, so a failed read has to release it here or it
        // would leak.
        try
        {
            pInfo->m_pControls->DoPropExchange(section);
        }
        catch (...)
        {
            pInfo->InternalRelease();
            throw;
        }
        // When two sections carry the same id, the first one read wins.
        if (!m_pMDIMenus->Lookup(UINT(id)))
            m_pMDIMenus->SetAt(UINT(id), pInfo);
        // Drops the creator's reference: a stored record lives on through the map's, a rejected
        // one is destroyed here.
        pInfo->InternalRelease();
    }
}

// A bar already in the list returns at once, so its kept menus are not walked a second time.
void CWVPMenuBar::CollectCommandBars(UINT& counter, CWVPCommandBarList* pList, BAR_EXCHANGE_OPTIONS* pOptions)
{
    if (pList->Contains(this))
        return;
    CWVPToolBar::CollectCommandBars(counter, pList, pOptions);
    for (const auto& entry : m_pMDIMenus->GetMap())
        entry.second->m_pControls->CollectCommandBars(counter, pList, pOptions);
}

// Covers the same kept controls as CollectCommandBars, so links inside menus not currently shown
// are restored too.
void CWVPMenuBar::RestoreCommandBarLinks(CWVPCommandBarList* pList)
{
    CWVPToolBar::RestoreCommandBarLinks(pList);
    for (const auto& entry : m_pMDIMenus->GetMap())
        entry.second->m_pControls->RestoreCommandBarLinks(pList);
}
