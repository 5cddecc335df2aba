#pragma once
// The command bars drawn with the parts of the running visual style: rebars, tool-bar buttons,
// menus, spin buttons and combo boxes look like the system's own. Theme number 3. Each operation
// falls back to the classic theme's drawing when the style class it needs is not usable or its
// part fails to draw.
#include "uilib/themes/DefaultTheme.h"

class CWVPNativeXPTheme : public CWVPDefaultTheme
{
  public:
    CWVPNativeXPTheme();
    ~CWVPNativeXPTheme() override;

    void DrawSplitButtonFrame(CDC* pDC, CWVPControl* pControl, CRect rc) override;
    void FillCommandBarEntry(CDC* pDC, CWVPCommandBar* pBar) override;
    void DrawControlEntry(CDC* pDC, CWVPControl* pControl) override;
    COLORREF GetControlTextColor(CWVPControl* pControl) override;
    COLORREF GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                                   int barType, int barPosition) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                       int barType, int barPosition) override;
    CSize DrawCommandBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CWVPCommandBar* pBar, CWVPControl* pControl, BOOL bDraw) override;
    void AdjustExcludeRect(CRect& rc, CWVPControl* pControl, BOOL bVertical) override;
    void FillDockBar(CDC* pDC, CWnd* pDockBar) override;
    void RefreshMetrics() override;
    CSize DrawSpecialControl(CDC* pDC, int kind, CWVPControl* pControl, CWVPCommandBar* pBar, BOOL bDraw,
                             CSize extra) override;
    CSize DrawDialogBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw) override;
    int GetThemeType() override;
    void DrawCheckMark(CDC* pDC, CRect rc, COLORREF clr) override;
    void DrawRadioMark(CDC* pDC, CRect rc, COLORREF clr) override;
    int GetPopupBarGripperWidth(CWVPCommandBar* pBar) override;
    void DrawControlEditFrame(CDC* pDC, CRect rc, BOOL bEnabled, int selected) override;
    void DrawControlComboBoxButton(CDC* pDC, CRect rc, BOOL bEnabled, int selected, BOOL bDroppedDown) override;
    void DrawControlEditSpin(CDC* pDC, CWVPControlEdit* pControl) override;

    // Both the rebar and the tool-bar classes are usable.
    BOOL IsThemed();
    // The rebar background over the reference window's rectangle (or the window's client), clipped
    // to the window's client, so that every bar of a dock row shows one continuous rebar.
    void FillRebarBackground(CDC* pDC, CWnd* pWnd, CWnd* pReference);

    CWVPWinThemeWrapper m_themeRebar;
    CWVPWinThemeWrapper m_themeToolbar;
    CWVPWinThemeWrapper m_themeComboBox;
    CWVPWinThemeWrapper m_themeWindow;
    CWVPWinThemeWrapper m_themeSpin;
    CWVPWinThemeWrapper m_themeMenu;
    COLORREF m_clrEdgeShadow;
    COLORREF m_clrEdgeHighlight;
    BOOL m_bFlatMenus;

  private:
    // Draws one part; false when the class is not usable or the part fails.
    BOOL DrawPart(CWVPWinThemeWrapper& theme, CDC* pDC, int part, int state, CRect rc, const RECT* clip = nullptr);
    // The tool-bar button state of a control's face.
    static int ToolbarState(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped);
    BOOL IsFlatMenuBarPopup(CWVPControl* pControl);
};
