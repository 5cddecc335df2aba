// The run-time classes of the command bars, registered from one function so that a stream can
// name any of them even in a program that refers to none directly (the linker drops the object
// files of a static library that nothing refers to, and their registrations with them). The same
// function hands the popup-menu function its tracker, so that every program that links the
// command bars shows its popup menus as popup bars.
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/ControlComboBoxGalleryPopupBar.h"
#include "uilib/commandbars/ControlComboBoxList.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlCustom.h"
#include "uilib/commandbars/DialogBar.h"
#include "uilib/commandbars/ControlGallery.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/ControlProgress.h"
#include "uilib/commandbars/ControlSlider.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/PopupToolBar.h"
#include "uilib/commandbars/ControlBitmap.h"
#include "uilib/commandbars/ControlCheckBox.h"
#include "uilib/commandbars/ControlHyperlink.h"
#include "uilib/commandbars/ControlLabel.h"
#include "uilib/commandbars/ControlMarkupLabel.h"
#include "uilib/commandbars/ControlOleItems.h"
#include "uilib/commandbars/ControlRadioButton.h"
#include "uilib/commandbars/ControlRecentFileList.h"
#include "uilib/commandbars/ControlSelector.h"
#include "uilib/commandbars/ControlToolbars.h"
#include "uilib/commandbars/ControlWindowList.h"
#include "uilib/commandbars/ControlWorkspaceActions.h"
#include "uilib/commandbars/MenuBar.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/ribbon/RibbonClasses.h"
#include "uilib/foundation/PopupMenu.h"
#include "uilib/tabs/ControlTabWorkspace.h"

void AFX_CDECL WVPRegisterCommandBarClasses()
{
    static CRuntimeClass* const classes[] = {
        RUNTIME_CLASS(CWVPControl),
        RUNTIME_CLASS(CWVPControlButton),
        RUNTIME_CLASS(CWVPControlPopup),
        RUNTIME_CLASS(CWVPControls),
        RUNTIME_CLASS(CWVPOriginalControls),
        RUNTIME_CLASS(CWVPCommandBar),
        RUNTIME_CLASS(CWVPPopupBar),
        RUNTIME_CLASS(CWVPPopupToolBar),
        RUNTIME_CLASS(CWVPControlEdit),
        RUNTIME_CLASS(CWVPEdit),
        RUNTIME_CLASS(CWVPControlComboBox),
        RUNTIME_CLASS(CWVPControlComboBoxPopupBar),
        RUNTIME_CLASS(CWVPControlComboBoxList),
        RUNTIME_CLASS(CWVPControlComboBoxGalleryPopupBar),
        RUNTIME_CLASS(CWVPControlGallery),
        RUNTIME_CLASS(CWVPControlProgress),
        RUNTIME_CLASS(CWVPControlSlider),
        // Saved bar state names these too.
        RUNTIME_CLASS(CWVPToolBar),
        RUNTIME_CLASS(CWVPMenuBar),
        RUNTIME_CLASS(CWVPControlSelector),
        RUNTIME_CLASS(CWVPControlLabel),
        RUNTIME_CLASS(CWVPControlBitmap),
        RUNTIME_CLASS(CWVPControlMarkupLabel),
        RUNTIME_CLASS(CWVPControlCheckBox),
        RUNTIME_CLASS(CWVPControlRadioButton),
        RUNTIME_CLASS(CWVPControlHyperlink),
        RUNTIME_CLASS(CWVPControlWindowList),
        RUNTIME_CLASS(CWVPControlRecentFileList),
        RUNTIME_CLASS(CWVPControlToolbars),
        RUNTIME_CLASS(CWVPControlOleItems),
        RUNTIME_CLASS(CWVPControlWorkspaceActions),
        RUNTIME_CLASS(CWVPControlCustom),
        RUNTIME_CLASS(CWVPDialogBar),
        RUNTIME_CLASS(CWVPControlTabWorkspace),
    };
    for (CRuntimeClass* runtimeClass : classes)
        AfxClassInit(runtimeClass);
    WVPRegisterRibbonClasses();
    WVPSetPopupMenuTracker(&CWVPPopupBar::TrackMenu);
}

namespace
{
// Runs the registration when the program starts, before any bar or paint manager exists: the
// paint manager refers to this file, so any program that draws with the command bars has it.
struct StartUpRegistration
{
    StartUpRegistration()
    {
        WVPRegisterCommandBarClasses();
    }
};
const StartUpRegistration g_startUpRegistration;
} // namespace
