#pragma once
// CWVPRibbonTabPopupToolBar: the groups of a tab of a minimised ribbon, dropping down under the
// tab row across the ribbon's width when the tab is clicked. It shows a copy of the tab (its
// own groups and controls), scrolled like the ribbon's when they do not fit.
#include "uilib/ribbon/RibbonPopupToolBar.h"

class CWVPRibbonTab;

class CWVPRibbonTabPopupToolBar : public CWVPRibbonPopupToolBar
{
    DECLARE_DYNAMIC(CWVPRibbonTabPopupToolBar)

  public:
    explicit CWVPRibbonTabPopupToolBar(CWVPRibbonTab* pTab);
    ~CWVPRibbonTabPopupToolBar() override;

    // The copy of the tab the popup shows.
    CWVPRibbonTab* GetTab() const
    {
        return m_pTab;
    }

    void ScrollGroups(BOOL toStart) override;
    CRect GetGroupsRect() const override
    {
        return m_rcGroups;
    }
    CWVPRibbonGroup* HitTestGroup(CPoint pt) const override;

    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void DrawCommandBar(CDC* pDC, CRect rcClip) override;
    void EnsureVisible(CWVPControl* pControl) override;
    // Escape, unless the ribbon was entered from the keyboard, closes every popup of the manager.
    BOOL ProcessSpecialKey(int code) override;
    // The tips of the copied tab's groups, chosen as on the ribbon's groups.
    void CreateKeyboardTips() override;
    void OnKeyboardTip(CWVPCommandBarKeyboardTip* pTip) override;

  protected:
    // The popup lies under the ribbon's tab row, whatever control opened it.
    void UpdateExcludeRect() override;
    // Exactly where the layout put it: no flipping or shifting.
    CRect CalcPopupPosition(CPoint pt, CSize size) override;

    CWVPRibbonTab* m_pTab;
    CRect m_rcGroups;
};
