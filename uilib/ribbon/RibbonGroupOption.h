#pragma once
// CWVPRibbonGroupOption: the small button in the right corner of a ribbon group's caption; it
// executes the group's command like any button.
#include "uilib/commandbars/ControlButton.h"

class CWVPRibbonGroupOption : public CWVPControlButton
{
    DECLARE_SERIAL(CWVPRibbonGroupOption)

  public:
    CWVPRibbonGroupOption();
    void Draw(CDC* pDC) override;
    CWVPControl* Clone(BOOL recursive = FALSE) override;
};
