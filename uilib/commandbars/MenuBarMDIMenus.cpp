/*
 * Keeps one record of menu controls, names and icon for each document template id. A new record
 * carries its creator's reference, and the map adds its own in SetAt, so a creator still releases
 * its reference after storing one. A record holds one reference on its controls and gives it up
 * when destroyed.
 */
#include "uilib/commandbars/MenuBarMDIMenus.h"
#include "uilib/commandbars/Controls.h"

CWVPMenuBarMDIMenuInfo::CWVPMenuBarMDIMenuInfo(CWVPCommandBarManager* manager, UINT id)
    : m_pControls(static_cast<CWVPControls*>(RUNTIME_CLASS(CWVPControls)->CreateObject())), m_hIcon(nullptr), m_nId(id),
      m_bChanged(FALSE)
{
    m_pControls->SetCommandBars(manager);
    if (CWinApp* app = AfxGetApp())
    {
        POSITION pos = app->GetFirstDocTemplatePosition();
        while (pos)
        {
            CDocTemplate* pTemplate = app->GetNextDocTemplate(pos);
            if (pTemplate && pTemplate->m_nIDResource == id)
            {
                pTemplate->GetDocString(m_strDocName, CDocTemplate::docName);
                pTemplate->GetDocString(m_strFileTypeName, CDocTemplate::regFileTypeName);
                break;
            }
        }
    }
    // Icons from LoadIcon are shared, so the destructor has none to destroy.
    m_hIcon = ::LoadIconW(AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_GROUP_ICON), MAKEINTRESOURCEW(id));
}

CWVPMenuBarMDIMenuInfo::~CWVPMenuBarMDIMenuInfo()
{
    SetControls(nullptr);
}

void CWVPMenuBarMDIMenuInfo::SetControls(CWVPControls* pControls)
{
    // The new reference comes first: if the same controls are set again, releasing first could
    // destroy them.
    if (pControls)
        pControls->InternalAddRef();
    if (m_pControls)
        m_pControls->InternalRelease();
    m_pControls = pControls;
}

CWVPMenuBarMDIMenuInfo* CWVPMenuBarMDIMenus::Lookup(UINT id) const
{
    const auto it = m_map.find(id);
    return it == m_map.end() ? nullptr : it->second;
}

void CWVPMenuBarMDIMenus::SetAt(UINT id, CWVPMenuBarMDIMenuInfo* pInfo)
{
    // Referenced before Remove, which may drop the last other reference when the same record is
    // stored again. A null record just empties the slot.
    if (pInfo)
        pInfo->InternalAddRef();
    Remove(id);
    if (pInfo)
        m_map[id] = pInfo;
}

void CWVPMenuBarMDIMenus::Remove(UINT id)
{
    const auto it = m_map.find(id);
    if (it == m_map.end())
        return;
    CWVPMenuBarMDIMenuInfo* pInfo = it->second;
    m_map.erase(it);
    pInfo->InternalRelease();
}

void CWVPMenuBarMDIMenus::RemoveAll()
{
    while (!m_map.empty())
        Remove(m_map.begin()->first);
}
