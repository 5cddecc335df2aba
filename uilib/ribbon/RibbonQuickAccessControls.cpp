#include "uilib/ribbon/RibbonQuickAccessControls.h"

#include "uilib/commandbars/Control.h"
#include "uilib/ribbon/RibbonBar.h"

#include <algorithm>

CWVPRibbonQuickAccessControls::CWVPRibbonQuickAccessControls(CWVPRibbonBar* pRibbon) : m_pRibbon(pRibbon)
{
    m_pParent = pRibbon;
}

int CWVPRibbonQuickAccessControls::Find(const CWVPControl* pControl) const
{
    const auto it = std::find(m_controls.begin(), m_controls.end(), pControl);
    return it == m_controls.end() ? -1 : int(it - m_controls.begin());
}

void CWVPRibbonQuickAccessControls::Remove(CWVPControl* pControl)
{
    // The controls are numbered in the ribbon's collection, not here: look the control up.
    const int index = Find(pControl);
    if (index < 0)
        return;
    m_controls.erase(m_controls.begin() + index);
    OnControlRemoved(pControl);
    pControl->InternalRelease();
}

void CWVPRibbonQuickAccessControls::OnControlAdded(CWVPControl* pControl)
{
    if (!m_pRibbon)
    {
        CWVPControls::OnControlAdded(pControl);
        return;
    }
    // The ribbon's collection holds its own reference, at the command's quick access position
    // (after the control the ribbon keeps at its left end).
    pControl->InternalAddRef();
    m_pRibbon->GetControls()->Insert(pControl, Find(pControl) + m_pRibbon->GetQuickAccessFirstIndex());
}

void CWVPRibbonQuickAccessControls::OnControlRemoved(CWVPControl* pControl)
{
    if (!m_pRibbon)
    {
        CWVPControls::OnControlRemoved(pControl);
        return;
    }
    // Removing it from the ribbon's collection comes back here through that collection, which
    // finds it gone already.
    m_pRibbon->GetControls()->Remove(pControl);
}

void CWVPRibbonQuickAccessControls::RefreshIndexes()
{
    if (!m_pRibbon)
    {
        CWVPControls::RefreshIndexes();
        return;
    }
    for (CWVPControl* pControl : m_controls)
        pControl->SetParent(m_pRibbon);
}

void CWVPRibbonQuickAccessControls::TakeOver(CWVPRibbonQuickAccessControls* pDetached)
{
    std::vector<CWVPControl*> moved;
    moved.swap(pDetached->m_controls);
    for (CWVPControl* pControl : moved)
    {
        pControl->AttachTo(nullptr, 0);
        Add(pControl);
    }
}
