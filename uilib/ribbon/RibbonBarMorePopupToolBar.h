#pragma once
// CWVPRibbonBarMorePopupToolBar: the popup tool bar the quick access bar's more button opens. It
// shows copies of the commands that did not fit, then a copy of the customize button, in rows
// of the ribbon's button size, on the ribbon theme's more-popup frame.
#include "uilib/commandbars/PopupToolBar.h"

class CWVPRibbonBar;

class CWVPRibbonBarMorePopupToolBar : public CWVPPopupToolBar
{
    DECLARE_DYNCREATE(CWVPRibbonBarMorePopupToolBar)

  public:
    explicit CWVPRibbonBarMorePopupToolBar(CWVPRibbonBar* pRibbon = nullptr);

    CSize GetIconSize() const override;
    CSize GetButtonSize() const override;
    CRect GetBorders() override;
    void FillCommandBar(CDC* pDC) override;

    CWVPRibbonBar* GetRibbonBar() const
    {
        return m_pRibbon;
    }

  private:
    CWVPRibbonBar* m_pRibbon;
};
