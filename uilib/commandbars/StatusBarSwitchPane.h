#pragma once
// A status-bar pane of icon switches side by side (view modes, zoom presets): each switch is a
// small button with an icon from the bar's image manager, one of them usually checked.
#include "uilib/commandbars/StatusBarPane.h"

#include <vector>

// One switch of a switch pane.
struct WVPStatusBarSwitch
{
    UINT nID;   // command id and icon id
    int nWidth; // set by measuring
    BOOL bChecked;
    BOOL bHighlighted;
    BOOL bPressed;
    CRect rcSwitch; // set by drawing
};

class CWVPStatusBarSwitchPane : public CWVPStatusBarPane
{
  public:
    CWVPStatusBarSwitchPane(CWVPStatusBar* pBar, int index);

    CWVPStatusBarSwitchPane* AsSwitchPane() override
    {
        return this;
    }
    // Replaces the switches by the ids; none checked.
    void SetSwitches(const UINT* ids, int count);
    int GetSwitchCount() const
    {
        return (int)m_switches.size();
    }
    // Raises the invalid-argument error for an index out of range.
    WVPStatusBarSwitch* GetSwitch(int index);
    void SetChecked(UINT id);
    // Gives the switches their rectangles side by side from the rectangle's left, each of its
    // measured width and of the rectangle's height.
    void PlaceSwitches(CRect rc);
    // The switch's icon from the bar's image manager, centred in its rectangle: disabled while the
    // pane is, checked while the switch is, else normal.
    void DrawSwitchIcon(CDC* pDC, const WVPStatusBarSwitch& item) const;

  private:
    std::vector<WVPStatusBarSwitch> m_switches;
};
