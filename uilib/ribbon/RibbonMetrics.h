#pragma once
// The sizes the ribbon's layout is built on (control and row heights, tab height, group caption
// height), derived from the menu font height the way the ribbon theme derives them. The ribbon
// bar keeps one and refreshes it from the system's menu font; the theme will own these values.
#include "platform/mfc/Mfc.h"

class CWVPRibbonMetrics
{
  public:
    CWVPRibbonMetrics();

    // Recomputes every metric from a menu font height in pixels (its absolute value counts); a
    // font height setting above 11 replaces it.
    void Compute(int menuFontHeight, int fontHeightSetting = 0);
    // Compute with the system's non-client menu font.
    void Refresh(int fontHeightSetting = 0);

    int m_nControlHeight;      // height of a control (and of the bar's square buttons)
    int m_nRowHeight;          // height of one row of small ribbon controls (the edit height)
    int m_nTabHeight;          // height of the tab row
    int m_nGroupCaptionHeight; // height of a group's caption band
    int m_nFontHeight;         // the ribbon font's height (positive)
};
