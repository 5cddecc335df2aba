#include "uilib/controls/RibbonClasses.h"

#include "uilib/controls/RibbonBar.h"
#include "uilib/controls/RibbonBarControlQuickAccessPopup.h"
#include "uilib/controls/RibbonBarMorePopupToolBar.h"
#include "uilib/controls/RibbonControlTab.h"
#include "uilib/controls/RibbonControls.h"
#include "uilib/controls/RibbonGroup.h"
#include "uilib/controls/RibbonGroupControlPopup.h"
#include "uilib/controls/RibbonGroupOption.h"
#include "uilib/controls/RibbonGroupPopupToolBar.h"
#include "uilib/controls/RibbonGroups.h"
#include "uilib/controls/RibbonTab.h"
#include "uilib/controls/RibbonControlSystemButton.h"
#include "uilib/controls/RibbonControlSystemPopupBarButton.h"
#include "uilib/controls/RibbonControlSystemRecentFileList.h"
#include "uilib/controls/RibbonSystemPopupBar.h"
#include "uilib/controls/RibbonSystemPopupBarPage.h"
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
        RUNTIME_CLASS(CWVPRibbonBarControlQuickAccessPopup), RUNTIME_CLASS(CWVPRibbonBarMorePopupToolBar),

        // System button and menu.
        RUNTIME_CLASS(CWVPRibbonControlSystemButton), RUNTIME_CLASS(CWVPRibbonSystemPopupBar),
        RUNTIME_CLASS(CWVPRibbonSystemPopupBarPage), RUNTIME_CLASS(CWVPRibbonControlSystemPopupBarButton),
        RUNTIME_CLASS(CWVPRibbonControlSystemPopupBarListItem),
        RUNTIME_CLASS(CWVPRibbonControlSystemPopupBarListCaption),
        RUNTIME_CLASS(CWVPRibbonControlSystemRecentFileList),

        // Key tips.
    };
    for (CRuntimeClass* runtimeClass : classes)
        AfxClassInit(runtimeClass);
}
