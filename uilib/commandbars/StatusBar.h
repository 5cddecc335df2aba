#pragma once
// The skinned status bar: the framework status bar whose panes are drawn by the command bars'
// paint manager, so that each theme gives it its look. Only what drawing needs is built here: panes
// (text, icon, button, switch), their layout from left to right with one stretching pane, a hot pane
// set by the program (no mouse tracking), optional markup and the size gripper. Pane text still
// comes through the framework's idle update.
#include "platform/mfc/StatusBar.h"

#include <vector>

class CWVPStatusBarPane;
class CWVPStatusBarSwitchPane;
class CWVPCommandBarManager;
class CWVPImageManager;
class CWVPMarkupContext;
class CWVPPaintManager;

class CWVPStatusBar : public CStatusBar
{
    DECLARE_DYNAMIC(CWVPStatusBar)
  public:
    CWVPStatusBar();
    ~CWVPStatusBar() override;

    // Replaces the panes by one per id (the first stretches, as in the framework bar).
    BOOL SetIndicators(const UINT* ids, int count);
    // Appends a pane of that id and width; a switch pane when asked.
    CWVPStatusBarPane* AddPane(UINT id, int width, BOOL switchPane = FALSE);
    int GetPaneCount() const
    {
        return (int)m_panes.size();
    }
    // Null out of range.
    CWVPStatusBarPane* GetPane(int index) const;
    CWVPStatusBarPane* FindPane(UINT id) const;

    // The owning command-bar manager's image manager, else the process-wide one.
    CWVPImageManager* GetImageManager() const;
    void SetCommandBars(CWVPCommandBarManager* pManager)
    {
        m_pCommandBars = pManager;
    }
    CWVPCommandBarManager* GetCommandBars() const
    {
        return m_pCommandBars;
    }
    CWVPStatusBarPane* GetHotPane() const
    {
        return m_pHotPane;
    }
    void SetHotPane(CWVPStatusBarPane* pPane);
    // Whether disabled panes still show their text (greyed).
    BOOL GetDrawDisabledText() const
    {
        return m_bDrawDisabledText;
    }
    void SetDrawDisabledText(BOOL draw)
    {
        m_bDrawDisabledText = draw;
    }
    // Markup in pane texts that start with '<'.
    void EnableMarkup(BOOL enable);
    CWVPMarkupContext* GetMarkupContext() const
    {
        return m_pMarkupContext;
    }
    // The bar's pane font (the paint manager's status font).
    CFont* GetStatusFont() const;
    BOOL GetShowGripper() const
    {
        return m_bShowGripper;
    }
    void SetShowGripper(BOOL show)
    {
        m_bShowGripper = show;
    }
    // The last pane of the bar's light part under the ribbon theme; the panes after it lie on the
    // dark part.
    int GetRibbonDividerIndex() const
    {
        return m_nRibbonDividerIndex;
    }
    void SetRibbonDividerIndex(int index)
    {
        m_nRibbonDividerIndex = index;
    }
    // The command bars' paint manager of the owning manager, else the process-wide one.
    CWVPPaintManager* GetPaintManager() const;

    // Lays the panes out in the client rectangle: left to right, the gripper's room kept on the right.
    void RecalcPaneRects(const CRect& rcClient);
    // Draws the whole bar on the device context, as painting does.
    void DrawBar(CDC* pDC, const CRect& rcClient);

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;

    // The room kept for the size gripper on the right.
    static const int kGripperWidth = 18;
    // Space between two panes.
    static const int kPaneSpacing = 2;

  protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    std::vector<CWVPStatusBarPane*> m_panes;
    CWVPCommandBarManager* m_pCommandBars;
    CWVPStatusBarPane* m_pHotPane;
    BOOL m_bDrawDisabledText;
    CWVPMarkupContext* m_pMarkupContext;
    BOOL m_bShowGripper;
    int m_nRibbonDividerIndex;
};
