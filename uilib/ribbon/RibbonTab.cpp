/*
 * Ties a tab to its groups and keeps visibility and selection in step while the tab is hidden,
 * copied, loaded or saved. The groups object is created with the tab and exists until the
 * destructor, so the methods use it without a null check. Copy and loading set visibility through
 * the base class and select afterwards, which avoids the selection change that SetVisible makes.
 */
#include "uilib/ribbon/RibbonTab.h"

#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonControlTab.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/foundation/PropExchange.h"

IMPLEMENT_SERIAL(CWVPRibbonTab, CWVPTabManagerItem, VERSIONABLE_SCHEMA | 0x21)

CWVPRibbonTab::CWVPRibbonTab()
    : m_pGroups(new CWVPRibbonGroups), m_pRibbonBar(nullptr), m_pParent(nullptr), m_nId(0), m_nContextColor(0),
      m_pContextHeader(nullptr)
{
    m_pGroups->SetParentTab(this);
}

CWVPRibbonTab::~CWVPRibbonTab()
{
    // The tab gives up its own reference instead of deleting the groups, which are reference
    // counted.
    m_pGroups->InternalRelease();
}

CWVPRibbonGroup* CWVPRibbonTab::FindGroup(int id) const
{
    // When several groups share an id, the first one is returned.
    for (int i = 0; i < m_pGroups->GetCount(); ++i)
        if (m_pGroups->GetAt(i)->GetID() == id)
            return m_pGroups->GetAt(i);
    return nullptr;
}

void CWVPRibbonTab::SetVisible(BOOL visible)
{
    // The negations compare truth values, so two different nonzero BOOLs count as equal.
    if (!visible == !IsVisible())
        return;
    CWVPTabManagerItem::SetVisible(visible);
    CWVPTabManager* manager = GetTabManager();
    if (!visible && manager && manager->GetSelectedItem() == this)
    {
        // If no other tab can take the focus, the selection is left as it was.
        if (CWVPTabManagerItem* next = manager->FindNextFocusable(-1, +1))
            next->Select();
    }
}

void CWVPRibbonTab::OnRemoved()
{
    // Only the contents go; the empty collection stays usable until the tab is destroyed.
    m_pGroups->RemoveAll();
}

void CWVPRibbonTab::Copy(CWVPRibbonTab* pSource)
{
    SetCaption(pSource->GetRawCaption());
    m_nContextColor = pSource->m_nContextColor;
    m_strContextCaption = pSource->m_strContextCaption;
    m_nId = pSource->m_nId;
    CWVPTabManagerItem::SetVisible(pSource->IsVisible());
    SetTooltip(pSource->GetTooltip());
    // The selection is carried over only when both tabs belong to a tab manager.
    if (GetTabManager() && pSource->GetTabManager() && pSource->GetTabManager()->GetSelectedItem() == pSource)
        Select();
    m_pGroups->Copy(pSource->m_pGroups);
}

void CWVPRibbonTab::DoPropExchange(CWVPPropExchange* pPX)
{
    if (pPX->IsLoading())
    {
        // On loading, the tab joins its strip before anything is read, so that the final Select
        // has a manager to work with. An owner that is not a tab strip leaves both bars null.
        CWVPRibbonControlTab* controlTab = DYNAMIC_DOWNCAST(CWVPRibbonControlTab, pPX->m_pOwner);
        CWVPCommandBar* parent = controlTab ? controlTab->GetParent() : nullptr;
        CWVPRibbonBar* ribbon = parent && parent->IsRibbonBar() ? static_cast<CWVPRibbonBar*>(parent) : nullptr;
        SetBars(ribbon, ribbon);
        if (controlTab)
            controlTab->AttachItem(this);
    }
    // The locals serve both directions: they carry the current values out when saving and receive
    // the stored ones when loading.
    CString caption = GetRawCaption(), tooltip = GetTooltip();
    long contextColor = m_nContextColor, id = m_nId;
    BOOL visible = IsVisible();
    WVPExchangeString(pPX, L"Caption", caption, L"");
    WVPExchangeString(pPX, L"ToolTip", tooltip, L"");
    WVPExchangeLong(pPX, L"ContextColor", contextColor, 0);
    WVPExchangeString(pPX, L"ContextCaption", m_strContextCaption, L"");
    WVPExchangeLong(pPX, L"Id", id, 0);
    WVPExchangeBool(pPX, L"Visible", visible, TRUE);
    BOOL selected = GetTabManager() && GetTabManager()->GetSelectedItem() == this;
    WVPExchangeBool(pPX, L"Selected", selected, FALSE);
    if (pPX->IsLoading())
    {
        SetCaption(caption);
        SetTooltip(tooltip);
        m_nContextColor = int(contextColor);
        m_nId = int(id);
        CWVPTabManagerItem::SetVisible(visible);
        // Selecting comes after the visibility is restored.
        if (selected)
            Select();
    }
    CWVPPropExchangeSectionRef groups(pPX->GetSection(L"Groups"));
    m_pGroups->DoPropExchange(groups);
}
