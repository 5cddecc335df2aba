#pragma once
// CWVPRibbonControlSystemButton: the large application button at the left end of the ribbon. It
// opens the system menu (normally a CWVPRibbonSystemPopupBar), which overlaps the button's lower
// part, is drawn by the ribbon theme, and closes the frame on a double click.
#include "uilib/commandbars/ControlPopup.h"

class CWVPRibbonBar;

class CWVPRibbonControlSystemButton : public CWVPControlPopup
{
    DECLARE_SERIAL(CWVPRibbonControlSystemButton)

  public:
    // The system menu covers this much of the button's bottom when the caption and tabs show.
    static const int kMenuOverlap = 18;

    CWVPRibbonControlSystemButton();

    void Draw(CDC* pDC) override;
    BOOL AdjustExcludeRect(CRect& rc, BOOL vertical) override;
    BOOL OnLButtonDblClk(CPoint pt) override;

    // The ribbon the button lies on (null on any other bar).
    CWVPRibbonBar* GetRibbonBar() const;
};
