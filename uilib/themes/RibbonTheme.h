#pragma once
// CWVPRibbonTheme: the paint manager of the ribbon (theme number 6). It takes the Office 2007 look
// (every face a part of the Office 2007 image set) and adds the ribbon's own elements: the bar's
// background, the groups area, the groups with their captions, the folded groups' popup buttons,
// the option buttons, the tabs and their context colours, the context headers and the group scroll
// buttons. It also owns the ribbon's metrics (control, row, tab and group caption heights derived
// from the menu font) and the tab paint manager the ribbon's tab row is drawn with.
//
// The ribbon bar hands its drawing over to this theme: whenever its paint manager is a ribbon
// theme (CWVPRibbonTheme::FromPaintManager), every ribbon drawing operation of the bar calls the
// theme's operation of the same name; under other themes the bar draws itself plainly.
#include "uilib/ribbon/RibbonMetrics.h"
#include "uilib/tabs/TabPaintManager.h"
#include "uilib/tabs/TabPaintManagerAppearanceSets.h"
#include "uilib/tabs/TabPaintManagerColorSets.h"
#include "uilib/themes/Office2007Theme.h"

class CWVPRibbonBar;
class CWVPRibbonGroup;
class CWVPRibbonTab;
class CWVPRibbonTabContextHeader;
class CWVPPopupBar;

class CWVPRibbonTheme : public CWVPOffice2007Theme
{
  public:
    // The ribbon's tabs: a property-page strip whose items the theme draws.
    class CRibbonAppearanceSet : public CWVPTabPaintManager::CAppearanceSetPropertyPageFlat
    {
      public:
        explicit CRibbonAppearanceSet(CWVPRibbonTheme* pTheme);
        int GetHeaderHeight(CWVPTabManager* manager) override;
        void DrawSingleButton(CDC* pDC, CWVPTabManagerItem* pItem) override;

      private:
        CWVPRibbonTheme* m_pTheme;
    };
    // The tab palette: Office 2003's, with the text colours of the image set.
    class CRibbonColorSet : public CWVPTabPaintManager::CColorSetOffice2003
    {
    };

    CWVPRibbonTheme();
    ~CWVPRibbonTheme() override;

    // The ribbon theme behind a paint manager, or null when it is another theme.
    static CWVPRibbonTheme* FromPaintManager(CWVPPaintManager* pPaintManager);
    // The colour word of a context colour (1 "BLUE" .. 7 "ORANGE"); empty for any other value.
    static CString GetContextColorName(int color);
    // Gives the window a region of its rectangle without its four corner pixels.
    static void SetCutCornerRegion(CWnd* pWnd);

    int GetThemeType() override;
    void RefreshStandardFonts() override;
    void RefreshMetrics() override;
    void SetCommandBarRegion(CWVPCommandBar* pBar) override;

    // Ordinary controls in the ribbon look.
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                       int barType, int barPosition) override;
    void DrawControlEntry(CDC* pDC, CWVPControl* pControl) override;
    void DrawSplitButtonFrame(CDC* pDC, CWVPControl* pControl, CRect rc) override;
    CSize DrawComboBoxControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw) override;
    CSize DrawEditControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw) override;
    COLORREF GetEditBackColor(CWVPControl* pControl) override;
    COLORREF GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                                   int barType, int barPosition) override;
    COLORREF GetControlTextColor(CWVPControl* pControl) override;
    void FillCommandBarEntry(CDC* pDC, CWVPCommandBar* pBar) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CWVPCommandBar* pBar, CWVPControl* pControl, BOOL bDraw) override;
    void AdjustExcludeRect(CRect& rc, CWVPControl* pControl, BOOL bVertical) override;
    CSize DrawControlCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int checked,
                                  BOOL bEnabled) override;
    CSize DrawControlRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int checked,
                                     BOOL bEnabled) override;
    void DrawPopupBarGripper(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded) override;
    void DrawCheckMark(CDC* pDC, CRect rc, COLORREF clr) override;
    void DrawRadioMark(CDC* pDC, CRect rc, COLORREF clr) override;
    void DrawDropDownGlyph(CDC* pDC, CWVPControl* pControl, CPoint pt, BOOL bSelected, BOOL bPopuped, BOOL bEnabled,
                           BOOL bSideways) override;
    void DrawMenuPopupGlyph(CDC* pDC, CWVPControl* pControl) override;
    void FillMenuLabel(CDC* pDC, CRect rc) override;
    int DrawStatusBarSwitchPane(CDC* pDC, CRect rc, CWVPStatusBarSwitchPane* pPane) override;
    void DrawKeyboardTip(CDC* pDC, CWVPCommandBarKeyboardTip* pTip, BOOL bRegionOnly) override;

    // The ribbon's own elements.
    virtual void FillGroupsArea(CDC* pDC, CWVPRibbonTab* pTab, CRect rc);
    virtual void FillRibbonBar(CDC* pDC, CWVPRibbonBar* pBar);
    virtual void DrawGroup(CDC* pDC, CWVPRibbonGroup* pGroup);
    virtual CSize DrawGroupPopupButton(CDC* pDC, CWVPControl* pControl, BOOL bDraw);
    virtual CSize DrawGroupOptionButton(CDC* pDC, CWVPControl* pControl, BOOL bDraw);
    virtual void DrawRibbonTab(CDC* pDC, CWVPRibbonTab* pTab);
    virtual void FillGroupPopupToolBar(CDC* pDC, CWVPRibbonGroup* pGroup, CWVPCommandBar* pBar);
    virtual void DrawQuickAccessArea(CDC* pDC, CWVPRibbonBar* pBar);
    virtual void DrawContextTabHeader(CDC* pDC, CWVPRibbonBar* pBar);
    virtual void DrawGroupsScrollButton(CDC* pDC, CWVPControl* pControl, BOOL bLeft);
    virtual void FillMorePopupToolBar(CDC* pDC, CWVPCommandBar* pBar);
    virtual CWVPTabPaintManager* CreateTabPaintManager();

    // Ribbon controls (RibbonThemeControls.cpp).
    // The expand button of tool bars (kind 0); other kinds are the gradient theme's.
    CSize DrawSpecialControl(CDC* pDC, int kind, CWVPControl* pControl, CWVPCommandBar* pBar, BOOL bDraw,
                             CSize extra) override;
    void DrawPopupResizeGripper(CDC* pDC, CRect rc, int kind) override;
    void DrawMenuSplitItem(CDC* pDC, CWVPControl* pControl) override;
    // The status bar: a light part up to the bar's divider pane and a dark part after it.
    void FillStatusBar(CDC* pDC, CWVPStatusBar* pBar) override;
    void DrawStatusBarPaneBorder(CDC* pDC, CRect rc, CWVPStatusBarPane* pPane, BOOL bGripperPane) override;
    void DrawStatusBarPaneSeparator(CDC* pDC, CRect rc, CWVPStatusBarPane* pPane) override;
    void DrawStatusBarGripper(CDC* pDC, CRect rcClient) override;
    // The background of the groups popup of a minimised ribbon's tab: the ribbon's face colour.
    virtual void FillTabPopupToolBar(CDC* pDC, CWVPCommandBar* pBar);

    // Quick access bar (RibbonThemeQuickAccess.cpp).
    virtual void DrawQuickAccessCustomizeButton(CDC* pDC, CWVPControl* pControl);
    virtual void DrawQuickAccessMoreButton(CDC* pDC, CWVPControl* pControl);
    // The quick access bar's own row below the groups.
    void FillQuickAccessBelow(CDC* pDC, CWVPRibbonBar* pBar);
    // The band behind the quick access commands in the caption (its top at `top`).
    void DrawQuickAccessBand(CDC* pDC, CWVPRibbonBar* pBar, int top, BOOL composited);

    // Caption and frame (RibbonThemeCaption.cpp).
    // The caption band of a ribbon that draws its frame's caption: the frame's top pictures (black
    // for the glass of desktop composition), the quick access area, the frame icon, the context
    // headers and the title.
    virtual void DrawRibbonCaption(CDC* pDC, CWVPRibbonBar* pBar, BOOL bActive);
    // Text on the glass of desktop composition: glowing through the visual style, white on a
    // maximised frame, plain black without a usable visual style.
    void DrawCaptionTextOnGlass(CDC* pDC, CRect rc, LPCWSTR lpszText, CWnd* pFrame, BOOL bActive);

    // System button and menu (RibbonThemeSystem.cpp).
    // The application button: the round frame button part with the control's icon (or the
    // frame's large icon) on it; a plain tool-bar button where the ribbon shows no caption or tabs.
    virtual void DrawSystemButton(CDC* pDC, CWVPControl* pControl, CRect rc);

    // Key tips.

    CWVPTabPaintManager* GetTabPaintManager() const
    {
        return m_pTabPaintManager;
    }
    // The layout's numbers: control, row, tab and group caption heights.
    const CWVPRibbonMetrics& GetMetrics() const
    {
        return m_metrics;
    }
    CFont* GetRibbonFont()
    {
        return &m_fontRibbon;
    }

    BOOL m_bHotTrackingGroups;
    int m_nTabHeight;
    CWVPPaintManagerFont m_fontRibbon;
    int m_nGroupCaptionHeight;
    int m_nFontHeight; // above 11 it replaces the menu font's height in the metrics
    CWVPTabPaintManager* m_pTabPaintManager;
    COLORREF m_clrRibbonFace;
    COLORREF m_clrRibbonText;
    COLORREF m_clrGroupCaptionText;
    COLORREF m_clrControlEditNormal;
    COLORREF m_clrMinimizedFrameEdgeHighLight;
    COLORREF m_clrMinimizedFrameEdgeShadow;
    CWVPPaintManagerColorGradient m_grcMenuPopupGripper;

  private:
    // Draws state nState of nStates of the part keyed on magenta (bKeyed) or opaque; FALSE when
    // the part is missing.
    BOOL DrawRibbonPart(CDC* pDC, LPCWSTR lpszPart, CRect rc, int nState, int nStates, CRect rcMargins,
                        BOOL bKeyed) const;
    // Draws the part's state cell in its own size centred in rc.
    BOOL DrawCentredPart(CDC* pDC, LPCWSTR lpszPart, CRect rc, int nState, int nStates) const;
    // The part name of a context-coloured element ("CONTEXTTAB%s..."), or the plain name.
    static CString ContextPartName(int color, LPCWSTR lpszPattern, LPCWSTR lpszPlain);

    CWVPRibbonMetrics m_metrics;
};
