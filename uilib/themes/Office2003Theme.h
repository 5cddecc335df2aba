#pragma once
// The gradient look of the command bars: soft gradients across the whole dock area, rounded bar
// corners, dotted grippers and orange faces on hot, pressed and checked buttons. Theme number 2.
// Its colours follow the blue, olive and silver colour schemes, or derive from the system colours.
#include "platform/mfc/ImageList.h"
#include "uilib/themes/OfficeTheme.h"

class CWVPOffice2003Theme : public CWVPOfficeTheme
{
  public:
    CWVPOffice2003Theme();
    ~CWVPOffice2003Theme() override;

    void FillCommandBarEntry(CDC* pDC, CWVPCommandBar* pBar) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                       int barType, int barPosition) override;
    CSize DrawCommandBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CWVPCommandBar* pBar, CWVPControl* pControl, BOOL bDraw) override;
    void FillDockBar(CDC* pDC, CWnd* pDockBar) override;
    void FillMessageBar(CDC* pDC, CRect rcClient) override;
    void RefreshMetrics() override;
    CSize DrawSpecialControl(CDC* pDC, int kind, CWVPControl* pControl, CWVPCommandBar* pBar, BOOL bDraw,
                             CSize extra) override;
    CRect GetCommandBarBorders(CWVPCommandBar* pBar) override;
    CSize DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bSelected, BOOL bDraw) override;
    CSize DrawDialogBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw) override;
    void DrawPopupBarGripper(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded) override;
    int GetThemeType() override;

    // Floating bars that are not flat and carry any docking flag get row gradients of their own.
    virtual BOOL IsDockableGradientBar(CWVPCommandBar* pBar);

    // Removes the four corner pixels of the rectangle from the clipping region.
    static void AFX_CDECL ExcludeCorners(CDC* pDC, CRect rc);
    // A two-colour gradient (left to right when bHorizontal is set) framed in a colour index.
    void FillGradientAndBorder(CDC* pDC, CRect rc, int borderIndex, BOOL bHorizontal,
                               const CWVPPaintManagerColorGradient& gradient);
    void DrawExpandGlyph(CDC* pDC, BOOL bVertical, CRect rc, BOOL bHiddenItems, COLORREF clr);
    // The round image of the popup expand button, shaded from the expand-image gradient.
    void CreateExpandButtonImage();

    CWVPPaintManagerColorGradient m_grcBand;
    CWVPPaintManagerColorGradient m_grcRow;
    CWVPPaintManagerColorGradient m_grcExpandButton;
    CWVPPaintManagerColorGradient m_grcExpandImage;
    CWVPPaintManagerColorGradient m_grcRarelyUsedColumn;
    CWVPPaintManagerColorGradient m_grcColumn;
    CWVPPaintManagerColorGradient m_grcPopuped;
    CWVPPaintManagerColor m_clrEdgeLine;
    CWVPPaintManagerColor m_clrPaneBorder;
    CWVPPaintManagerColor m_clrTearOff;
    BOOL m_bSchemeColors;
    BOOL m_bSingleLineSeparators;
    CImageList m_ilExpandButton;
    CWVPPaintManagerColorGradient m_grcChecked;
    CWVPPaintManagerColorGradient m_grcPressed;
    CWVPPaintManagerColorGradient m_grcHot;
};
