#pragma once
// CWVPRibbonScrollableBar: what every bar that shows ribbon groups shares (the ribbon, the groups
// popup of a minimised ribbon and the popup of a folded group): two buttons that scroll groups
// wider than the bar, the group under the mouse highlighted, and moving among the groups'
// controls with the arrow keys by where they sit on screen.
#include "uilib/commandbars/ControlButton.h"

class CWVPCommandBar;
class CWVPRibbonBar;
class CWVPRibbonGroup;
class CWVPRibbonGroups;

// Pixels the groups move per scroll step, and the width of a scroll button inside the groups.
const int WVP_RIBBON_SCROLL_STEP = 40;
const int WVP_RIBBON_SCROLL_BUTTON = 12;
// The bar window's timer that repeats a held scroll button.
const UINT_PTR WVP_TIMER_RIBBONSCROLL = 17821;

class CWVPRibbonScrollableBar
{
  public:
    // One of the two scroll buttons at the ends of the groups; held down, it keeps scrolling.
    class CControlGroupsScroll : public CWVPControlButton
    {
      public:
        explicit CControlGroupsScroll(BOOL toStart);
        BOOL IsToStart() const
        {
            return m_bToStart;
        }
        void Draw(CDC* pDC) override;
        void OnClick(BOOL keyboard = FALSE, CPoint pt = CPoint(0, 0)) override;

      private:
        BOOL m_bToStart;
    };

    CWVPRibbonScrollableBar();
    virtual ~CWVPRibbonScrollableBar() = default;
    CWVPRibbonScrollableBar(const CWVPRibbonScrollableBar&) = delete;
    CWVPRibbonScrollableBar& operator=(const CWVPRibbonScrollableBar&) = delete;

    // Moves the groups one step toward their start (or end).
    virtual void ScrollGroups(BOOL toStart) = 0;
    // The rectangle the groups are laid out in (client coordinates of the owning bar).
    virtual CRect GetGroupsRect() const = 0;
    virtual CWVPRibbonGroup* HitTestGroup(CPoint pt) const = 0;

    // Appends the right and then the left scroll button to the bar's controls.
    void CreateScrollButtons(CWVPCommandBar* pBar);
    // Shows or hides the buttons at the two ends of the groups rectangle (the group layout calls it).
    void ShowScrollButtons(BOOL showLeft, BOOL showRight);
    // Scrolls the groups so that a control's rectangle is no longer under a scroll button or
    // past the right edge.
    void EnsureControlVisible(CWVPRibbonGroups* pGroups, CRect rcControl);
    CWVPControl* GetScrollButton(BOOL left) const
    {
        return left ? m_pScrollLeft : m_pScrollRight;
    }
    // The requested scroll position (the group layout keeps it within what is hidden); setting it
    // lays the bar out again.
    int GetGroupsScrollPos() const
    {
        return m_nGroupsScrollPos;
    }
    void SetGroupsScrollPos(int pos);
    CWVPCommandBar* GetOwnerBar() const
    {
        return m_pOwnerBar;
    }

    CWVPRibbonGroup* GetHighlightedGroup() const
    {
        return m_pHighlightedGroup;
    }
    // Redraws the old group without its highlight, then the new one with it.
    void SetHighlightedGroup(CWVPRibbonGroup* pGroup);
    // Highlights the group under a mouse move when the bar takes input and the theme wants it.
    void HighlightGroupAt(CPoint pt);

    // The arrow keys (and Enter and Space) among the groups' controls; FALSE for other codes.
    BOOL OnNavigateKey(int code);
    // The special keys of the bars with groups: keyboard tips hide for every key but Escape, then
    // the navigation; FALSE leaves the key to the bar's own processing.
    BOOL ProcessGroupsKey(int code);
    // The rectangle a control is measured by when moving from it (current) or to it.
    CRect GetNavigationRect(CWVPControl* pControl, BOOL current, int code) const;

  protected:
    // The groups of a tab laid out again after the requested position changed.
    void RequestScroll(int pos);

    int m_nGroupsScrollPos;
    CWVPCommandBar* m_pOwnerBar;
    CWVPControl* m_pScrollLeft;
    CWVPControl* m_pScrollRight;
    CWVPRibbonGroup* m_pHighlightedGroup;
};

// The scrollable part of a bar that shows ribbon groups; null for other bars.
CWVPRibbonScrollableBar* GetRibbonScrollableBar(CWVPCommandBar* pBar);
// The ribbon a bar with groups works for (the bar itself, or the ribbon of one of its popups).
CWVPRibbonBar* GetRibbonOfScrollableBar(CWVPCommandBar* pBar);
