/*
 * Keeps one table of the run-time classes of the ribbon and hands each entry to AfxClassInit,
 * which links it into the class list that MFC searches when it looks a class up by name. The
 * classes themselves are declared and implemented elsewhere; here they are just named.
 */
#include "uilib/ribbon/RibbonClasses.h"

#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonBarControlQuickAccessPopup.h"
#include "uilib/ribbon/RibbonBarMorePopupToolBar.h"
#include "uilib/ribbon/RibbonControlTab.h"
#include "uilib/ribbon/RibbonControls.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonGroupOption.h"
#include "uilib/ribbon/RibbonGroupPopupToolBar.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/ribbon/RibbonControlSystemButton.h"
#include "uilib/ribbon/RibbonControlSystemPopupBarButton.h"
#include "uilib/ribbon/RibbonControlSystemRecentFileList.h"
#include "uilib/ribbon/RibbonSystemPopupBar.h"
#include "uilib/ribbon/RibbonSystemPopupBarPage.h"
#include "uilib/ribbon/RibbonTabPopupToolBar.h"

// Works on addresses of static class data and creates no ribbon object, so it needs no window and
// no bar.
void WVPRegisterRibbonClasses()
{
    // Naming a class here also refers to its symbol, so a program linked with the ribbon as a
    // static library pulls in the object file that defines it. A new serializable ribbon class
    // needs an entry of its own.
    static CRuntimeClass* const classes[] = {
        RUNTIME_CLASS(CWVPRibbonBar), RUNTIME_CLASS(CWVPRibbonTab), RUNTIME_CLASS(CWVPRibbonGroup),
        RUNTIME_CLASS(CWVPRibbonGroups), RUNTIME_CLASS(CWVPRibbonGroupOption),
        RUNTIME_CLASS(CWVPRibbonGroupControlPopup), RUNTIME_CLASS(CWVPRibbonControlTab),
        RUNTIME_CLASS(CWVPRibbonControls),
        // Group popups.
        RUNTIME_CLASS(CWVPRibbonPopupToolBar), RUNTIME_CLASS(CWVPRibbonTabPopupToolBar),
        RUNTIME_CLASS(CWVPRibbonGroupPopupToolBar),

        // Quick access.
        RUNTIME_CLASS(CWVPRibbonBarControlQuickAccessPopup), RUNTIME_CLASS(CWVPRibbonBarMorePopupToolBar),

        // System button and menu.
        RUNTIME_CLASS(CWVPRibbonControlSystemButton), RUNTIME_CLASS(CWVPRibbonSystemPopupBar),
        RUNTIME_CLASS(CWVPRibbonSystemPopupBarPage), RUNTIME_CLASS(CWVPRibbonControlSystemPopupBarButton),
        RUNTIME_CLASS(CWVPRibbonControlSystemPopupBarListItem),
        RUNTIME_CLASS(CWVPRibbonControlSystemPopupBarListCaption), RUNTIME_CLASS(CWVPRibbonControlSystemRecentFileList),

        // Key tips.
    };
    for (CRuntimeClass* runtimeClass : classes)
        AfxClassInit(runtimeClass);
}
