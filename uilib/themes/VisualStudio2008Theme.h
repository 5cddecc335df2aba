#pragma once
// The look of the 2008 development tools: the Whidbey bars with rounded, gradient-filled
// highlights on popup and menu-bar items, a two-line edge to the icon column and colour sets for
// the blue, olive, silver and Aero schemes. Theme number 7.
#include "uilib/themes/WhidbeyTheme.h"

class CWVPVisualStudio2008Theme : public CWVPWhidbeyTheme
{
  public:
    CWVPVisualStudio2008Theme();

    COLORREF GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                                   int barType, int barPosition) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                       int barType, int barPosition) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CWVPCommandBar* pBar, CWVPControl* pControl, BOOL bDraw) override;
    void AdjustExcludeRect(CRect& rc, CWVPControl* pControl, BOOL bVertical) override;
    void RefreshMetrics() override;
    CRect GetCommandBarBorders(CWVPCommandBar* pBar) override;
    void DrawPopupBarGripper(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded) override;
    int GetThemeType() override;

    // Sets one pixel to the colour at alpha 255, else to alpha / 255 of the colour over the pixel
    // already there.
    void BlendPixel(CDC* pDC, int x, int y, COLORREF clr, int alpha);

    CWVPPaintManagerColorGradient m_grcMenuHighlight;
    CWVPPaintManagerColor m_clrMenuHighlightBorder;
    CWVPPaintManagerColor m_clrMenuHighlightText;

  private:
    // The rounded highlight of a popup item: gradient fill, border and blended corners.
    void DrawMenuHighlight(CDC* pDC, CRect rc);
    // The highlight of a menu-bar item: window-coloured outline, a frame in the hot border colour
    // and the fill inside it.
    void DrawMenuBarHighlight(CDC* pDC, CRect rc, BOOL bPopuped);
};
