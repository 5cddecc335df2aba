/*
 * Decides which controls of a ribbon's list are saved and copied and which are kept, and cleans up
 * when one is removed. The fixed controls are recognised by comparing pointers with those that
 * their ribbon or group holds, so the answers depend on the bar this list belongs to.
 */
#include "uilib/controls/RibbonControls.h"

#include "uilib/commandbars/Control.h"
#include "uilib/controls/RibbonBar.h"
#include "uilib/controls/RibbonControlTab.h"
#include "uilib/controls/RibbonGroup.h"
#include "uilib/controls/RibbonGroupControlPopup.h"
#include "uilib/controls/RibbonGroupOption.h"
#include "uilib/controls/RibbonQuickAccessControls.h"

IMPLEMENT_DYNCREATE(CWVPRibbonControls, CWVPControls)

namespace
{
CWVPRibbonBar* RibbonOf(const CWVPControls* controls)
{
    CWVPCommandBar* bar = controls->GetParent();
    return bar && bar->IsRibbonBar() ? static_cast<CWVPRibbonBar*>(bar) : nullptr;
}

// A group's option button or popup control while it belongs to its group.
BOOL IsGroupCompanion(CWVPControl* pControl)
{
    // Having a group is not enough: an ordinary button in a group has one too, so the pointer must
    // match the group's option button or popup.
    CWVPRibbonGroup* group = pControl->GetRibbonGroup();
    return group && (pControl == group->GetControlGroupOption() || pControl == group->GetControlGroupPopup());
}

BOOL IsRibbonOwn(CWVPRibbonBar* ribbon, CWVPControl* pControl)
{
    return ribbon &&
           (pControl == ribbon->GetControlTab() || pControl == ribbon->GetScrollButton(TRUE) ||
            pControl == ribbon->GetScrollButton(FALSE) || pControl == ribbon->GetQuickAccessCustomizeButton() ||
            pControl == ribbon->GetQuickAccessMoreButton());
}
} // namespace

BOOL CWVPRibbonControls::IsControlKept(CWVPControl* pControl)
{
    return IsGroupCompanion(pControl) || IsRibbonOwn(RibbonOf(this), pControl);
}

BOOL CWVPRibbonControls::ShouldSaveControl(CWVPControl* pControl)
{
    CWVPRibbonBar* ribbon = RibbonOf(this);
    // A control with a ribbon group fails here, whether companion or ordinary button. In a bar
    // that is no ribbon, only the temporary and group tests count.
    return !pControl->IsTemporary() && !pControl->GetRibbonGroup() && !IsRibbonOwn(ribbon, pControl) &&
           !(ribbon && ribbon->IsQuickAccessControl(pControl));
}

void CWVPRibbonControls::OnControlRemoved(CWVPControl* pControl)
{
    // The group and the quick access list refer to the control as well, so both drop it before the
    // base class handles the removal.
    if (CWVPRibbonGroup* group = pControl->GetRibbonGroup())
        group->Forget(pControl);
    // A quick access command leaves the quick access bar too.
    CWVPRibbonBar* ribbon = RibbonOf(this);
    if (ribbon && ribbon->GetQuickAccessControls())
        ribbon->GetQuickAccessControls()->Remove(pControl);
    CWVPControls::OnControlRemoved(pControl);
}

void CWVPRibbonControls::Copy(CWVPControls* pSource, BOOL recursive)
{
    RemoveAll();
    // The source list judges its own controls, because the fixed ones to leave out are those of
    // its ribbon, not of this one.
    for (int i = 0; i < pSource->GetCount(); ++i)
        if (pSource->ShouldSaveControl(pSource->GetAt(i)))
            AddClone(pSource->GetAt(i), -1, recursive);
}
