#pragma once
// The flat look of the command bars: light bar faces, popups with a coloured icon column, hot
// items as a tinted rectangle with a one-pixel border and pressed or checked items in stronger
// tints. Theme number 1; the gradient themes derive from it and mostly change its colours.
#include "uilib/commandbars/PaintManager.h"

class CWVPOfficeTheme : public CWVPPaintManager
{
  public:
    CWVPOfficeTheme();

    CSize DrawPopupBarControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw) override;
    void DrawSplitButtonFrame(CDC* pDC, CWVPControl* pControl, CRect rc) override;
    CSize DrawComboBoxControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw) override;
    CSize DrawEditControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw) override;
    CSize DrawListBoxControl(CDC* pDC, CWVPControl* pControl, CRect rc, BOOL bSelected, BOOL bDraw) override;
    void FillCommandBarEntry(CDC* pDC, CWVPCommandBar* pBar) override;
    COLORREF GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                                   int barType, int barPosition) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                       int barType, int barPosition) override;
    CSize DrawCommandBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CWVPCommandBar* pBar, CWVPControl* pControl, BOOL bDraw) override;
    void AdjustExcludeRect(CRect& rc, CWVPControl* pControl, BOOL bVertical) override;
    CSize DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bSelected, BOOL bDraw) override;
    void DrawPopupResizeGripper(CDC* pDC, CRect rc, int kind) override;
    void DrawImage(CDC* pDC, CPoint pt, CSize sz, CWVPImageManagerIcon* pIcon, BOOL bSelected, BOOL bPressed,
                   BOOL bEnabled, BOOL bChecked, BOOL bPopuped) override;
    CSize DrawDialogBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw) override;
    CSize DrawControlCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int checked,
                                  BOOL bEnabled) override;
    CSize DrawControlRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int checked,
                                     BOOL bEnabled) override;
    void DrawPopupBarGripper(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded) override;
    int GetThemeType() override;

    // Popup items: the divider or pressed strip of a split item, the arrow of a submenu item, and
    // the band behind a label.
    virtual void DrawMenuSplitItem(CDC* pDC, CWVPControl* pControl);
    virtual void DrawMenuPopupGlyph(CDC* pDC, CWVPControl* pControl);
    virtual void FillMenuLabel(CDC* pDC, CRect rc);

    // Erases a popup's border where it touches the control that opened it, so that button and
    // popup read as one shape.
    void FillPopupControlJoin(CDC* pDC, CWVPCommandBar* pBar, COLORREF clr);
};
