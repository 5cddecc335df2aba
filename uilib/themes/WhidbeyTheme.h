#pragma once
// The gradient look of the 2005 development tools: every drawing operation of the office 2003
// theme with colours of its own for the blue and olive schemes (the 2003 silver colours for silver),
// single-line separators and flat button faces. Theme number 4.
#include "uilib/themes/Office2003Theme.h"

class CWVPWhidbeyTheme : public CWVPOffice2003Theme
{
  public:
    CWVPWhidbeyTheme();

    void RefreshMetrics() override;
    int GetThemeType() override;
};
