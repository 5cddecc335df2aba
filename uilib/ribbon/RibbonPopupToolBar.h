#pragma once
// CWVPRibbonPopupToolBar: what the two popups that show ribbon groups share (the groups popup of
// a minimised ribbon's tab and the popup of a folded group): the ribbon's icon and button sizes,
// the group under the mouse highlighted, and the groups' keyboard navigation.
#include "uilib/commandbars/PopupToolBar.h"
#include "uilib/ribbon/RibbonScrollableBar.h"

class CWVPRibbonBar;

class CWVPRibbonPopupToolBar : public CWVPPopupToolBar, public CWVPRibbonScrollableBar
{
    DECLARE_DYNAMIC(CWVPRibbonPopupToolBar)

  public:
    explicit CWVPRibbonPopupToolBar(CWVPRibbonBar* pRibbonBar = nullptr);

    CWVPRibbonBar* GetRibbonBar() const
    {
        return m_pRibbonBar;
    }
    CSize GetIconSize() const override;
    CSize GetButtonSize() const override;
    // Entering or leaving tracking clears the highlight first.
    BOOL SetTrackingMode(int mode, BOOL selectFirst = TRUE, BOOL keyboard = FALSE) override;
    // Keyboard tips hide for every key but Escape, then the arrow keys move among the groups.
    BOOL ProcessSpecialKey(int code) override;

  protected:
    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

    CWVPRibbonBar* m_pRibbonBar;
};
