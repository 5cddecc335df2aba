#pragma once
// CWVPRibbonControlTab: the ribbon's tab strip, a control of the ribbon bar that is also the tab
// manager of the ribbon's tabs. Every change of the selected tab asks the ribbon first (the site
// may refuse it) and makes the ribbon show the new tab's groups. It draws and lays out through the
// ribbon's tab paint manager; scrolling the strip and its keyboard handling are still the tab
// manager's plain ones.
#include "uilib/commandbars/Control.h"
#include "uilib/controls/TabManager.h"

class CWVPRibbonBar;
class CWVPRibbonTab;

// The tab strip's control id.
const int WVP_ID_RIBBONCONTROLTAB = 9604;

class CWVPRibbonControlTab : public CWVPControl, public CWVPTabManager
{
    DECLARE_SERIAL(CWVPRibbonControlTab)

  public:
    CWVPRibbonControlTab();
    ~CWVPRibbonControlTab() override;

    CWVPRibbonBar* GetRibbonBar() const;
    CWVPRibbonTab* GetSelectedTab() const;
    CWVPRibbonTab* GetTab(int index) const;
    // Inserts an item that does not belong to a strip yet (a tab being loaded).
    void AttachItem(CWVPRibbonTab* pTab);

    // Tab manager.
    void SetSelectedItem(CWVPTabManagerItem* item) override;
    void Reposition() override;
    CWVPTabPaintManager* GetPaintManager() const override;
    void RedrawControl(LPCRECT rect, BOOL animate) override;
    BOOL DrawIcon(CDC* dc, CPoint point, CWVPTabManagerItem* item, BOOL draw, CSize* size) const override;

    // Control.
    void Draw(CDC* pDC) override;
    void OnClick(BOOL keyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    BOOL IsFocusable() const override
    {
        return FALSE;
    }
};
