/*
 * Registers the ribbon's runtime classes with MFC by passing each one through AfxClassInit, which
 * enters it in the module's class list. MFC searches that list when it has only a class name, as
 * when it loads objects from an archive.
 */
#include "uilib/controls/RibbonClasses.h"

#include "uilib/controls/RibbonBar.h"
#include "uilib/controls/RibbonBarControlQuickAccessPopup.h"
#include "uilib/controls/RibbonBarMorePopupToolBar.h"
#include "uilib/controls/RibbonControlTab.h"
#include "uilib/controls/RibbonControls.h"
#include "uilib/controls/RibbonGroup.h"
#include "uilib/controls/RibbonGroupControlPopup.h"
#include "uilib/controls/RibbonGroupOption.h"
#include "uilib/controls/RibbonGroups.h"
#include "uilib/controls/RibbonTab.h"

void WVPRegisterRibbonClasses()
{
    // RUNTIME_CLASS gives the address of a class's static record, so the pointers stay valid for
    // the whole run.
    static CRuntimeClass* const classes[] = {
        RUNTIME_CLASS(CWVPRibbonBar),         RUNTIME_CLASS(CWVPRibbonTab),
        RUNTIME_CLASS(CWVPRibbonGroup),       RUNTIME_CLASS(CWVPRibbonGroups),
        RUNTIME_CLASS(CWVPRibbonGroupOption), RUNTIME_CLASS(CWVPRibbonGroupControlPopup),
        RUNTIME_CLASS(CWVPRibbonControlTab),  RUNTIME_CLASS(CWVPRibbonControls),
        // Group popups.

        // Quick access.
        RUNTIME_CLASS(CWVPRibbonBarControlQuickAccessPopup), RUNTIME_CLASS(CWVPRibbonBarMorePopupToolBar),

        // System button and menu.

        // Key tips.
    };
    for (CRuntimeClass* runtimeClass : classes)
        AfxClassInit(runtimeClass);
}
