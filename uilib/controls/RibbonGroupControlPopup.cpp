/*
 * The button that stands for a ribbon group and opens a popup with copies of the group's controls.
 * m_pPopupGroup ties it to that group, which can hide it and which leads to the ribbon when the
 * button sits on another bar. The popup bar is filled anew at each opening, so it shows the
 * controls the group has at that moment.
 */
#include "uilib/controls/RibbonGroupControlPopup.h"

#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/controls/RibbonBar.h"
#include "uilib/controls/RibbonGroup.h"

IMPLEMENT_SERIAL(CWVPRibbonGroupControlPopup, CWVPControlPopup, VERSIONABLE_SCHEMA | 0x21)

namespace
{
// The update-UI pass of the bar leaves the control alone.
const DWORD kManualUpdate = WVP_CONTROLFLAG_MANUALUPDATE;
} // namespace

CWVPRibbonGroupControlPopup::CWVPRibbonGroupControlPopup(CWVPRibbonGroup* pGroup) : m_pPopupGroup(pGroup)
{
    SetRibbonGroup(pGroup);
    m_dwFlags = kManualUpdate;
    m_nType = wvpControlButtonPopup;
    CWVPPopupBar* bar = CWVPPopupBar::CreatePopupBar(nullptr);
    SetCommandBar(bar);
    // Drops the creation reference only after SetCommandBar has given the bar to the control; the
    // other way round, the bar could be gone before it is handed over.
    bar->InternalRelease();
}

BOOL CWVPRibbonGroupControlPopup::IsVisible(DWORD mask) const
{
    if (!CWVPControlPopup::IsVisible(mask))
        return FALSE;
    return !m_pPopupGroup || m_pPopupGroup->GetVisibleFlag();
}

CWVPRibbonBar* CWVPRibbonGroupControlPopup::GetRibbonBar() const
{
    if (!m_pParent)
        return nullptr;
    if (m_pParent->IsRibbonBar())
        return static_cast<CWVPRibbonBar*>(m_pParent);
    return m_pPopupGroup ? m_pPopupGroup->GetRibbonBar() : nullptr;
}

CSize CWVPRibbonGroupControlPopup::GetSize(CDC* pDC)
{
    CWVPRibbonBar* ribbon = GetRibbonBar();
    // The same routine measures with FALSE and draws with TRUE, which keeps the size and the
    // picture in step.
    return ribbon ? ribbon->DrawGroupPopupButton(pDC, this, FALSE) : CWVPControlPopup::GetSize(pDC);
}

void CWVPRibbonGroupControlPopup::Draw(CDC* pDC)
{
    if (CWVPRibbonBar* ribbon = GetRibbonBar())
        ribbon->DrawGroupPopupButton(pDC, this, TRUE);
    else
        CWVPControlPopup::Draw(pDC);
}

void CWVPRibbonGroupControlPopup::Copy(CWVPControl* pSource, BOOL recursive)
{
    // Calls the button's Copy directly, passing over that of CWVPControlPopup; the popup's
    // contents come from the group on opening.
    CWVPControlButton::Copy(pSource, recursive);
    CWVPRibbonGroupControlPopup* source = DYNAMIC_DOWNCAST(CWVPRibbonGroupControlPopup, pSource);
    if (!source)
        return;
    CWVPRibbonBar* mine = GetRibbonBar();
    CWVPRibbonBar* theirs = source->GetRibbonBar();
    // Two different ribbons have different group objects, so the counterpart is looked up by this
    // control's id, which must equal the group's id: a control with id 120 gets FindGroup(120). A
    // copy that has no parent takes the source's group.
    if (m_pParent && source->GetParent() && mine != theirs)
        m_pPopupGroup = mine ? mine->FindGroup(GetID()) : nullptr;
    else
        m_pPopupGroup = source->m_pPopupGroup;
}

BOOL CWVPRibbonGroupControlPopup::OnSetPopup(BOOL open)
{
    // Until the group popup bar exists, the popup shows copies of the group's controls.
    if (open && m_pPopupGroup && !m_bPopuped)
    {
        CWVPPopupBar* bar = CWVPPopupBar::CreatePopupBar(m_pParent ? m_pParent->GetCommandBars() : nullptr);
        // The copies show what the fold hides in the ribbon.
        for (int i = 0; i < m_pPopupGroup->GetCount(); ++i)
            if (CWVPControl* copy = bar->GetControls()->AddClone(m_pPopupGroup->GetAt(i), -1, FALSE))
                WVPSetHideFlag(copy, WVP_HIDE_WRAP | WVP_HIDE_RIBBONGROUP, FALSE);
        SetCommandBar(bar);
        bar->InternalRelease();
    }
    // The new bar must be set by now, since the base class works with the bar the control holds.
    return CWVPControlPopup::OnSetPopup(open);
}

CWVPControl* CWVPRibbonGroupControlPopup::Clone(BOOL recursive)
{
    // Starts with no group; Copy then fills in m_pPopupGroup from this control.
    CWVPRibbonGroupControlPopup* clone = new CWVPRibbonGroupControlPopup(nullptr);
    clone->Copy(this, recursive);
    return clone;
}
