#pragma once
// CWVPRibbonControlSystemPopupBarButton: a button along the bottom edge of the system menu (for
// instance options and exit), drawn as a small tool-bar button on the menu's own face. On any
// other bar it is an ordinary menu button.
#include "uilib/commandbars/ControlButton.h"

class CWVPRibbonControlSystemPopupBarButton : public CWVPControlButton
{
    DECLARE_SERIAL(CWVPRibbonControlSystemPopupBarButton)

  public:
    CWVPRibbonControlSystemPopupBarButton();

    // The button lies on a system menu.
    BOOL IsInSystemPopupBar() const;

    BOOL HasCustomBackground() const override;
    CSize GetSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    CSize GetButtonSize() const override;
    CSize GetIconSize() const override;
};
