#pragma once
// CWVPRibbonSystemPopupBar: the system menu the ribbon's application button opens. Menu items
// fill its left column, an optional list (a caption and the recent files) its right column, and
// its bottom-edge buttons (CWVPRibbonControlSystemPopupBarButton) sit right-aligned in the wide
// bottom border. It is drawn from the image set's "RIBBONSYSTEMMENU" picture, with the button
// drawn again over its top where the menu overlaps it.
#include "uilib/commandbars/PopupBar.h"

class CWVPOffice2007Image;
class CWVPOffice2007Theme;
class CWVPPaintManager;
class CWVPRibbonControlSystemButton;

class CWVPRibbonSystemPopupBar : public CWVPPopupBar
{
    DECLARE_SERIAL(CWVPRibbonSystemPopupBar)

  public:
    // Hide flag that keeps the bottom buttons out of the menu's own layout.
    static const DWORD kHideBottomButton = 0x04;
    // Gap between two bottom buttons.
    static const int kButtonGap = 6;

    CWVPRibbonSystemPopupBar();

    CRect GetBorders() override;
    CSize CalcPopupLayout(int length) override;
    void FillCommandBar(CDC* pDC) override;

    // The image-set theme behind a paint manager (Office 2007 or ribbon), else null.
    static CWVPOffice2007Theme* AFX_CDECL GetImageTheme(CWVPPaintManager* pPaintManager);
    // A picture of that theme's image set, or null.
    static CWVPOffice2007Image* AFX_CDECL LoadThemeImage(CWVPPaintManager* pPaintManager, LPCWSTR lpszName);

    // The system button that opened the menu (null when another control opened it).
    CWVPRibbonControlSystemButton* GetSystemButton() const;
    // The system button's rectangle in screen coordinates while it lies on a ribbon that shows
    // its caption; empty otherwise.
    CRect GetSystemButtonScreenRect() const;

  protected:
    afx_msg LRESULT OnNcHitTest(CPoint pt);
    DECLARE_MESSAGE_MAP()
};
