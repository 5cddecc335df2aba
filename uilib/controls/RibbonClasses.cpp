#include "uilib/controls/RibbonClasses.h"

#include "uilib/controls/RibbonBar.h"
#include "uilib/controls/RibbonControlTab.h"
#include "uilib/controls/RibbonControls.h"
#include "uilib/controls/RibbonGroup.h"
#include "uilib/controls/RibbonGroupControlPopup.h"
#include "uilib/controls/RibbonGroupOption.h"
#include "uilib/controls/RibbonGroupPopupToolBar.h"
#include "uilib/controls/RibbonGroups.h"
#include "uilib/controls/RibbonTab.h"
#include "uilib/controls/RibbonTabPopupToolBar.h"

void WVPRegisterRibbonClasses()
{
    static CRuntimeClass* const classes[] = {
        RUNTIME_CLASS(CWVPRibbonBar),         RUNTIME_CLASS(CWVPRibbonTab),
        RUNTIME_CLASS(CWVPRibbonGroup),       RUNTIME_CLASS(CWVPRibbonGroups),
        RUNTIME_CLASS(CWVPRibbonGroupOption), RUNTIME_CLASS(CWVPRibbonGroupControlPopup),
        RUNTIME_CLASS(CWVPRibbonControlTab),  RUNTIME_CLASS(CWVPRibbonControls),
        // Group popups.
        RUNTIME_CLASS(CWVPRibbonPopupToolBar), RUNTIME_CLASS(CWVPRibbonTabPopupToolBar),
        RUNTIME_CLASS(CWVPRibbonGroupPopupToolBar),

        // Quick access.

        // System button and menu.

        // Key tips.
    };
    for (CRuntimeClass* runtimeClass : classes)
        AfxClassInit(runtimeClass);
}
