#pragma once
// CWVPRibbonSystemPopupBarPage: a submenu opened from the system menu. It opens as a page over the
// menu's right column, level with the top of the menu's content, and is at least as tall as that
// content; anywhere else it is an ordinary popup bar.
#include "uilib/commandbars/PopupBar.h"

class CWVPRibbonSystemPopupBar;

class CWVPRibbonSystemPopupBarPage : public CWVPPopupBar
{
    DECLARE_SERIAL(CWVPRibbonSystemPopupBarPage)

  public:
    CWVPRibbonSystemPopupBarPage();

    void AdjustExcludeRect(CRect& rc, BOOL vertical) override;
    CSize CalcPopupLayout(int length) override;

    // The system menu the page was opened from (null when it was opened elsewhere).
    CWVPRibbonSystemPopupBar* GetSystemPopupBar() const;
};
