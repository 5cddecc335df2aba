#pragma once
// CWVPRibbonControls: the ribbon bar's control collection. It keeps the ribbon's own controls
// (the tab strip, the group scroll buttons, and each group's option button and popup control)
// when controls are removed, saves only the application's tab-row controls, and takes a removed
// control out of its group.
#include "uilib/commandbars/Controls.h"

class CWVPRibbonControls : public CWVPControls
{
    DECLARE_DYNCREATE(CWVPRibbonControls)

  public:
    void Copy(CWVPControls* pSource, BOOL recursive = FALSE) override;
    BOOL ShouldSaveControl(CWVPControl* pControl) override;
    void OnControlRemoved(CWVPControl* pControl) override;
    BOOL IsControlKept(CWVPControl* pControl) override;
};
