/*
 * Decides which controls of a ribbon's collection may be removed, saved or copied. Copying asks
 * the source collection which controls it would save, so a copy takes the same set as a saved
 * layout. A removed control is first taken out of its group and reported to the ribbon, then
 * handed to the base class. Without a ribbon as parent, the tests on the ribbon's own controls
 * come out false.
 */
#include "uilib/ribbon/RibbonControls.h"

#include "uilib/commandbars/Control.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonControlTab.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonGroupOption.h"
#include "uilib/ribbon/RibbonQuickAccessControls.h"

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
    CWVPRibbonGroup* group = pControl->GetRibbonGroup();
    return group && (pControl == group->GetControlGroupOption() || pControl == group->GetControlGroupPopup());
}

// The controls the ribbon makes for itself: the tab strip, the group scroll buttons and the quick
// access bar's customize and more buttons.
BOOL IsRibbonOwn(CWVPRibbonBar* ribbon, CWVPControl* pControl)
{
    return ribbon && (pControl == ribbon->GetControlTab() || pControl == ribbon->GetScrollButton(TRUE) ||
                      pControl == ribbon->GetScrollButton(FALSE) || ribbon->IsQuickAccessButton(pControl));
}
} // namespace

BOOL CWVPRibbonControls::IsControlKept(CWVPControl* pControl)
{
    return IsGroupCompanion(pControl) || IsRibbonOwn(RibbonOf(this), pControl);
}

BOOL CWVPRibbonControls::ShouldSaveControl(CWVPControl* pControl)
{
    // Controls that belong to a group are left out here because the group writes them itself, in
    // its own DoPropExchange.
    if (pControl->IsTemporary() || pControl->GetRibbonGroup())
        return FALSE;
    CWVPRibbonBar* ribbon = RibbonOf(this);
    return !IsRibbonOwn(ribbon, pControl) &&
           !(ribbon && (ribbon->IsSystemButton(pControl) || ribbon->IsQuickAccessControl(pControl)));
}

void CWVPRibbonControls::OnControlRemoved(CWVPControl* pControl)
{
    // When the group itself removes the control, RemoveAt has already cleared this link, so Forget
    // is not called and the group's reference is released once.
    if (CWVPRibbonGroup* group = pControl->GetRibbonGroup())
        group->Forget(pControl);
    if (CWVPRibbonBar* ribbon = RibbonOf(this))
        ribbon->OnOwnControlRemoved(pControl);
    CWVPControls::OnControlRemoved(pControl);
}

void CWVPRibbonControls::Copy(CWVPControls* pSource, BOOL recursive)
{
    RemoveAll();
    for (int i = 0; i < pSource->GetCount(); ++i)
        if (pSource->ShouldSaveControl(pSource->GetAt(i)))
            AddClone(pSource->GetAt(i), -1, recursive);
}
