#pragma once
// CWVPRibbonControlTab: the ribbon's tab strip, a control of the ribbon bar that is also the tab
// manager of the ribbon's tabs. Every change of the selected tab asks the ribbon first (the site
// may refuse it) and makes the ribbon show the new tab's groups. It lays out and draws through the
// ribbon's tab paint manager, takes the keyboard focus (arrows switch tabs, Down enters the groups,
// Enter opens the groups of a minimised ribbon under the tab row), answers accessibility clients
// with its tabs as page tabs, and copies and saves the tabs.
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/tabs/TabManager.h"

class CWVPRibbonBar;
class CWVPRibbonTab;

// The tab strip's control id.
const int WVP_ID_RIBBONCONTROLTAB = 9604;

class CWVPRibbonControlTab : public CWVPControlPopup, public CWVPTabManager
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

    // The groups of the selected tab dropping under the tab row of a minimised ribbon.
    void ShowTabPopup(BOOL keyboard);
    BOOL IsTabPopupOpen() const;
    // Makes the popup bar that shows the tab's groups (the caller owns the reference it returns).
    virtual CWVPCommandBar* CreateTabPopupBar(CWVPRibbonTab* pTab);

    // Tab manager.
    void SetSelectedItem(CWVPTabManagerItem* item) override;
    void Reposition() override;
    CString GetItemTooltip(const CWVPTabManagerItem* item) const override;
    CWVPTabPaintManager* GetPaintManager() const override;
    void RedrawControl(LPCRECT rect, BOOL animate) override;
    BOOL DrawIcon(CDC* dc, CPoint point, CWVPTabManagerItem* item, BOOL draw, CSize* size) const override;
    BOOL IsMouseLocked() const override;
    BOOL HasFocus() const override;

    // Control.
    void SetEnabled(int) override
    {
    }
    void SetFocused(BOOL focused) override;
    BOOL IsFocused() const override
    {
        return m_bFocused;
    }
    void Draw(CDC*) override
    {
    }
    // The strip's saved state is its tabs ("Tab0", "Tab1"... with "Count").
    void DoPropExchange(CWVPPropExchange* pPX) override;
    BOOL ActivateByKeyboard() override;
    // Takes the source strip's tabs (copies of the same classes, in the same order).
    void Copy(CWVPControl* pSource, BOOL recursive = FALSE) override;
    void OnClick(BOOL keyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    void OnLButtonUp(CPoint) override
    {
    }
    BOOL IsFocusable() const override
    {
        return TRUE;
    }
    BOOL OnHookKeyDown(UINT key) override;
    BOOL OnSetPopup(BOOL open) override;
    BOOL OnSetSelected(int state) override;
    BOOL AdjustExcludeRect(CRect& rc, BOOL vertical) override;

    // Accessibility: child 0 is the strip, child n the tab at index n - 1.
    HRESULT GetAccessibleChildCount(LONG* pcountChildren) override;
    HRESULT GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT GetAccessibleName(VARIANT varChild, BSTR* pszName) override;
    HRESULT GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole) override;
    HRESULT GetAccessibleState(VARIANT varChild, VARIANT* pvarState) override;
    HRESULT GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override;
    HRESULT AccessibleSelect(LONG flagsSelect, VARIANT varChild) override;
    HRESULT AccessibleLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight, VARIANT varChild) override;
    HRESULT AccessibleHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild) override;
    HRESULT AccessibleDoDefaultAction(VARIANT varChild) override;

  protected:
    // The tab of an accessible child id (1 and up), null for the strip itself or an id out of range.
    CWVPRibbonTab* AccessibleTab(const VARIANT& varChild, HRESULT* hr) const;

    // Changed tabs are laid out with the rest of the ribbon, at its next idle time or layout: never
    // from inside the ribbon's drawing.
    void LayOutLater() override;

    BOOL m_bFocused;
};
