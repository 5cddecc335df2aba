/*
 * Keeps a tab's groups in order and handles their insertion, removal, copying, loading and saving.
 * The list holds one reference on each group, given back after OnRemoved when the group leaves. A
 * group's m_nIndex must equal its place in the list, so the methods that change the list renumber
 * from the first place affected. Popups are closed before groups are removed.
 */
#include "uilib/ribbon/RibbonGroups.h"

#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/foundation/PropExchange.h"

#include <algorithm>

IMPLEMENT_SERIAL(CWVPRibbonGroups, CCmdTarget, VERSIONABLE_SCHEMA | 0x21)

CWVPRibbonGroups::CWVPRibbonGroups() : m_pParentTab(nullptr), m_nGroupsScrollPos(0)
{
}

CWVPRibbonGroups::~CWVPRibbonGroups()
{
    RemoveAll();
}

CWVPRibbonBar* CWVPRibbonGroups::GetRibbonBar() const
{
    return m_pParentTab ? m_pParentTab->GetRibbonBar() : nullptr;
}

CWVPRibbonGroup* CWVPRibbonGroups::InsertAt(int index, CWVPRibbonGroup* pGroup)
{
    if (!pGroup)
        return nullptr;
    // An index out of range, such as the -1 that Add passes, means append.
    if (index < 0 || index > GetCount())
        index = GetCount();
    // OnAdded puts companion controls on the bar, so the back pointer, the bars and the index must
    // be set before it runs.
    pGroup->m_pGroups = this;
    pGroup->SetBars(m_pParentTab ? m_pParentTab->GetParentBar() : nullptr, GetRibbonBar());
    m_arrGroups.insert(m_arrGroups.begin() + index, pGroup);
    RenumberFrom(index);
    pGroup->OnAdded();
    CWVPRibbonBar* ribbon = GetRibbonBar();
    CWVPCommandBar* bar = pGroup->GetParentBar();
    if (ribbon && bar == static_cast<CWVPCommandBar*>(ribbon))
        ribbon->OnContentAdded();
    else if (bar)
        bar->OnControlsChanged();
    return pGroup;
}

CWVPRibbonGroup* CWVPRibbonGroups::Add(LPCWSTR caption, int id)
{
    CWVPRibbonGroup* group = new CWVPRibbonGroup;
    group->SetID(id);
    group->SetCaption(caption);
    return InsertAt(-1, group);
}

void CWVPRibbonGroups::ClosePopups() const
{
    // Only the ribbon's own groups: a copy that a popup shows goes with its popup, which may be
    // replaced by a fresh one while the ribbon tracks.
    CWVPRibbonBar* ribbon = GetRibbonBar();
    // GetRibbonBar returns null without a parent tab, so a ribbon here proves that m_pParentTab
    // can be used.
    if (ribbon && ribbon->GetCommandBars() && m_pParentTab->GetParentBar() == static_cast<CWVPCommandBar*>(ribbon))
        ribbon->GetCommandBars()->ClosePopups();
}

void CWVPRibbonGroups::Remove(int index)
{
    CWVPRibbonGroup* group = GetAt(index);
    if (!group)
        return;
    ClosePopups();
    // Read the bar now: the release below may destroy the group, and the bar is told only once the
    // list is in order again.
    CWVPCommandBar* bar = group->GetParentBar();
    group->OnRemoved();
    m_arrGroups.erase(m_arrGroups.begin() + index);
    group->InternalRelease();
    RenumberFrom(index);
    if (bar)
        bar->OnControlsChanged();
}

void CWVPRibbonGroups::RemoveAll()
{
    // An empty collection leaves popups alone, so destroying an unused one does not close a popup
    // that is open.
    if (!m_arrGroups.empty())
        ClosePopups();
    for (CWVPRibbonGroup* group : m_arrGroups)
    {
        group->OnRemoved();
        group->InternalRelease();
    }
    m_arrGroups.clear();
    RefreshIndexes();
}

void CWVPRibbonGroups::Copy(CWVPRibbonGroups* pOther)
{
    RemoveAll();
    for (int i = 0; i < pOther->GetCount(); ++i)
    {
        CWVPRibbonGroup* source = pOther->GetAt(i);
        CWVPRibbonGroup* group = static_cast<CWVPRibbonGroup*>(source->GetRuntimeClass()->CreateObject());
        // A group that cannot be created is skipped. Later values of i then exceed the count,
        // which InsertAt turns into appends, so the order holds.
        if (!group)
            continue;
        InsertAt(i, group);
        group->Copy(source);
        // Set again so that the group points to this collection whatever Copy did to the field.
        group->m_pGroups = this;
    }
}

void CWVPRibbonGroups::RefreshIndexes()
{
    RenumberFrom(0);
}

void CWVPRibbonGroups::RenumberFrom(int first)
{
    // After Remove(2) on five groups, only places 2 and 3 get new numbers.
    for (int i = std::max(first, 0); i < GetCount(); ++i)
        m_arrGroups[i]->m_nIndex = i;
}

CWVPRibbonGroup* CWVPRibbonGroups::HitTest(CPoint pt) const
{
    // Layout passes over hidden groups, so their rectangles may be out of date and must not be
    // hit.
    for (CWVPRibbonGroup* group : m_arrGroups)
        if (group->IsVisible() && group->GetRect().PtInRect(pt))
            return group;
    return nullptr;
}

void CWVPRibbonGroups::DoPropExchange(CWVPPropExchange* pPX)
{
    CWVPPropExchangeEnumeratorRef groups(pPX->GetEnumerator(L"Group"));
    if (pPX->IsLoading())
    {
        RemoveAll();
        POSITION pos = groups->GetPosition();
        while (pos)
        {
            CWVPPropExchangeSectionRef section(groups->GetNext(pos));
            section->m_pOwner = this;
            auto* group = static_cast<CWVPRibbonGroup*>(WVPCreateSavedObject(section, RUNTIME_CLASS(CWVPRibbonGroup)));
            // The group joins the list only after it has been read in full. If reading throws, the
            // groups loaded before it stay in the list and this one is released here.
            try
            {
                group->DoPropExchange(section);
            }
            catch (...)
            {
                // A stream that ends inside the group: what it read so far goes with it.
                group->OnRemoved();
                group->InternalRelease();
                throw;
            }
            m_arrGroups.push_back(group);
            RenumberFrom(GetCount() - 1);
        }
        return;
    }
    POSITION pos = groups->GetPosition(DWORD(GetCount()));
    for (CWVPRibbonGroup* group : m_arrGroups)
    {
        if (!pos)
            break;
        CWVPPropExchangeSectionRef section(groups->GetNext(pos));
        CObject* object = group;
        // Runs before DoPropExchange, matching the load, which creates the object first and then
        // reads its data.
        section->ExchangeObjectInstance(object, RUNTIME_CLASS(CWVPRibbonGroup));
        group->DoPropExchange(section);
    }
}
