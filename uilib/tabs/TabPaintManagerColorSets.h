// The palettes of the tab strips: the colour sets that SetColor installs. They refresh their
// records from the system colours, the Windows colour scheme, the visual style or the Office
// 2007 image set, and fill items, state buttons and navigate buttons in their own look.
#pragma once

#include "uilib/tabs/TabPaintManager.h"
#include "uilib/foundation/WinThemeWrapper.h"

// The classic palette: a dithered pushed-in state button and sunken navigate buttons.
class CWVPTabPaintManager::CColorSetDefault : public CWVPTabPaintManager::CColorSet
{
  public:
    void RefreshMetrics() override;
    void FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect* rc) override;

  protected:
    // The frame of a navigate button that is pressed (pushed in) or under the mouse (raised), in
    // the given colours; returns FALSE when the button shows neither.
    BOOL FrameNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect* rc, COLORREF dark, COLORREF light);
};

// The palette of the Visual Studio tool windows.
class CWVPTabPaintManager::CColorSetVisualStudio : public CWVPTabPaintManager::CColorSetDefault
{
  public:
    void RefreshMetrics() override;
    void FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect* rc) override;
};

// Gradient items in the colours of the Windows colour scheme.
class CWVPTabPaintManager::CColorSetOffice2003 : public CWVPTabPaintManager::CColorSetDefault
{
  public:
    CColorSetOffice2003();
    void RefreshMetrics() override;
    COLORREF FillPropertyButton(CDC* dc, CRect rc, CWVPTabManagerItem* item) override;
    void FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect* rc) override;

    CWVPPaintManagerColor m_clrNavigateButtonBorder;
    BOOL m_bLunaColors;

  protected:
    // The Office 2003 refresh without the base refresh before it.
    void RefreshOffice2003();
    // The Office 2003 colours of a Windows colour scheme; FALSE for a scheme without them.
    BOOL SetSchemeColors(int scheme);
    // The base refresh with the white selected tab of the Visual Studio palettes.
    void RefreshStudioDefaults();
    // Both looks of a navigate button without the scheme colours.
    void FillNavigateButtonClassic(CDC* dc, CWVPTabManagerNavigateButton* button, CRect* rc, BOOL pressed);
};

// Tabs, panes and buttons drawn by the visual style when one is in use; the classic palette otherwise.
class CWVPTabPaintManager::CColorSetWinXP : public CWVPTabPaintManager::CColorSetDefault
{
  public:
    CColorSetWinXP();
    void RefreshMetrics() override;
    COLORREF FillClient(CDC* dc, CRect rc, CWVPTabManager* manager) override;
    void FillStateButton(CDC* dc, CRect rc, CWVPTabManagerItem* item) override;
    COLORREF FillPropertyButton(CDC* dc, CRect rc, CWVPTabManagerItem* item) override;
    void ExcludeClientCorner(CDC* dc, CRect rcControl, CWVPTabManager* manager) override;
    void FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect* rc) override;
    BOOL IsAppThemed() override;

  protected:
    // The style's tab part of a left, bottom or right strip, drawn upright and turned.
    void DrawRotatedThemeTab(CDC* dc, CRect rc, int part, int state, int position);

    CWVPWinThemeWrapper m_themeTabButton;
    CWVPWinThemeWrapper m_themeToolbar;
};

// The Visual Studio 2005 palette: Office 2003 colours while the scheme colours are allowed.
class CWVPTabPaintManager::CColorSetWhidbey : public CWVPTabPaintManager::CColorSetOffice2003
{
  public:
    CColorSetWhidbey();
    void RefreshMetrics() override;
    COLORREF FillPropertyButton(CDC* dc, CRect rc, CWVPTabManagerItem* item) override;

    BOOL m_bSchemeColors;
};

// The Office 2007 palette, read from the Office 2007 image set when it is loaded.
class CWVPTabPaintManager::CColorSetOffice2007 : public CWVPTabPaintManager::CColorSetOffice2003
{
  public:
    void RefreshMetrics() override;
    void FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect* rc) override;

    CWVPPaintManagerColor m_clrNavigateButtonText;
};

// The Visual Studio 2008 palette.
class CWVPTabPaintManager::CColorSetVisualStudio2008 : public CWVPTabPaintManager::CColorSetOffice2003
{
  public:
    CColorSetVisualStudio2008();
    void RefreshMetrics() override;
    COLORREF FillPropertyButton(CDC* dc, CRect rc, CWVPTabManagerItem* item) override;

    BOOL m_bSchemeColors;
};

// The Access 2007 palette: black captions on the Office 2007 colours.
class CWVPTabPaintManager::CColorSetAccess2007 : public CWVPTabPaintManager::CColorSetOffice2007
{
  public:
    void RefreshMetrics() override;
};
