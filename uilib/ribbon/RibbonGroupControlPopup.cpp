/*
 * Turns a ribbon group into one button and, on opening, builds a popup bar that shows the group.
 * Visibility, the way to the ribbon bar and the popup's content depend on m_pPopupGroup, which may
 * be null. Measuring and drawing go through the ribbon bar that GetRibbonBar finds and fall back
 * to the base class when there is none.
 */
#include "uilib/ribbon/RibbonGroupControlPopup.h"

#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroupPopupToolBar.h"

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
    // An empty bar holds the place until OnSetPopup swaps in a filled one. The creator's reference
    // is given up only after SetCommandBar has the bar.
    CWVPPopupBar* bar = CWVPPopupBar::CreatePopupBar(nullptr);
    SetCommandBar(bar);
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
    // On a bar other than the ribbon itself, the ribbon is reached through the group.
    return m_pPopupGroup ? m_pPopupGroup->GetRibbonBar() : nullptr;
}

CSize CWVPRibbonGroupControlPopup::GetSize(CDC* pDC)
{
    CWVPRibbonBar* ribbon = GetRibbonBar();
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
    CWVPControlButton::Copy(pSource, recursive);
    CWVPRibbonGroupControlPopup* source = DYNAMIC_DOWNCAST(CWVPRibbonGroupControlPopup, pSource);
    if (!source)
        return;
    CWVPRibbonBar* mine = GetRibbonBar();
    CWVPRibbonBar* theirs = source->GetRibbonBar();
    // Between two ribbons the group is looked up by ID in the new one, so the copy does not point
    // into the other ribbon. A control without a parent, as in Clone, shares the source's group.
    if (m_pParent && source->GetParent() && mine != theirs)
        m_pPopupGroup = mine ? mine->FindGroup(GetID()) : nullptr;
    else
        m_pPopupGroup = source->m_pPopupGroup;
}

BOOL CWVPRibbonGroupControlPopup::OnSetPopup(BOOL open)
{
    // Every opening shows a fresh copy of the group, laid out at full size.
    if (open && m_pPopupGroup && !m_bPopuped)
    {
        CWVPRibbonGroupPopupToolBar* bar = new CWVPRibbonGroupPopupToolBar(m_pPopupGroup);
        bar->SetCommandBars(m_pParent ? m_pParent->GetCommandBars() : nullptr);
        SetCommandBar(bar);
        bar->InternalRelease();
    }
    return CWVPControlPopup::OnSetPopup(open);
}

CWVPControl* CWVPRibbonGroupControlPopup::Clone(BOOL recursive)
{
    CWVPRibbonGroupControlPopup* clone = new CWVPRibbonGroupControlPopup(nullptr);
    clone->Copy(this, recursive);
    return clone;
}
