// The shapes of the tab strips: the appearance sets that SetAppearance installs, from raised
// property-page tabs to the image-drawn tabs of the 2007 styles. Each draws one item at a time
// through the paint manager's colour set; the paint manager lays out and orders the items.
#pragma once

#include "uilib/tabs/TabPaintManager.h"

// Raised three-dimensional tabs, lit from the top left.
class CWVPTabPaintManager::CAppearanceSetPropertyPage : public CWVPTabPaintManager::CAppearanceSet
{
  public:
    CAppearanceSetPropertyPage();
    CRect GetClientMargin() override;
    CRect FillTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override;
    int GetSupportedColorSets() override;
};

// Property-page tabs for the selected and the highlighted item only; the others are bare captions.
class CWVPTabPaintManager::CAppearanceSetPropertyPageSelected : public CWVPTabPaintManager::CAppearanceSetPropertyPage
{
  public:
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override;
};

// Items as buttons; the selected one pushed in.
class CWVPTabPaintManager::CAppearanceSetStateButtons : public CWVPTabPaintManager::CAppearanceSet
{
  public:
    CAppearanceSetStateButtons();
    CRect FillTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override;
    int GetDefaultColorSet() override;
};

// Flat framed tabs sharing their lines with their neighbours.
class CWVPTabPaintManager::CAppearanceSetFlat : public CWVPTabPaintManager::CAppearanceSet
{
  public:
    CAppearanceSetFlat();
    CRect FillTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override;
    int GetSupportedColorSets() override;
    int GetDefaultColorSet() override;
};

// Flat tabs with soft corners; with m_bMinimal only the selected tab is outlined.
class CWVPTabPaintManager::CAppearanceSetPropertyPageFlat : public CWVPTabPaintManager::CAppearanceSetFlat
{
  public:
    CAppearanceSetPropertyPageFlat();
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override;
    int GetDefaultColorSet() override;

    BOOL m_bSoftCorners;
    BOOL m_bMinimal;
};

// Slanted sheet tabs.
class CWVPTabPaintManager::CAppearanceSetExcel : public CWVPTabPaintManager::CAppearanceSetFlat
{
  public:
    CAppearanceSetExcel();
    CRect GetHeaderMargin() override;
    CRect GetButtonDrawRect(const CWVPTabManagerItem* item) override;
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override;
};

// Flat tabs of which only the selected one is raised; the others are parted by separators.
class CWVPTabPaintManager::CAppearanceSetVisualStudio : public CWVPTabPaintManager::CAppearanceSet
{
  public:
    CAppearanceSetVisualStudio();
    CRect FillTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override;
    int GetSupportedColorSets() override;
    int GetDefaultColorSet() override;
};

// Stacked bars with the client area under the selected bar, whatever the position.
class CWVPTabPaintManager::CAppearanceSetVisio : public CWVPTabPaintManager::CAppearanceSet
{
  public:
    CRect GetHeaderRect(CRect rcControl, CWVPTabManager* manager) override;
    CRect GetClientRect(CRect rcControl, CWVPTabManager* manager) override;
    void DrawTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl) override;
    void RepositionTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl) override;
    void AdjustClientRect(CWVPTabManager* manager, CRect* rc) override;
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override;
    int GetSupportedColorSets() override;
};

// Tabs with a long slanted start and a rounded end, filled with gradients.
class CWVPTabPaintManager::CAppearanceSetPropertyPage2003 : public CWVPTabPaintManager::CAppearanceSet
{
  public:
    CAppearanceSetPropertyPage2003();
    CRect GetHeaderMargin() override;
    CRect GetButtonDrawRect(const CWVPTabManagerItem* item) override;
    CRect FillTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override;
    int GetSupportedColorSets() override;
    int GetDefaultColorSet() override;

    BOOL m_bHotHighlight;

  protected:
    // The outline colours of an item: border and the two inner lines.
    void GetOutlineColors(CWVPTabManagerItem* item, BOOL hot, COLORREF* border, COLORREF* inner1, COLORREF* inner2);
};

// Symmetric tabs with steep sides that overlap toward the selected tab.
class CWVPTabPaintManager::CAppearanceSetVisualStudio2005 : public CWVPTabPaintManager::CAppearanceSetPropertyPage2003
{
  public:
    CAppearanceSetVisualStudio2005();
    CRect GetHeaderMargin() override;
    CRect GetButtonDrawRect(const CWVPTabManagerItem* item) override;
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override;
};

// Ribbon-style tabs drawn from the Office 2007 image set.
class CWVPTabPaintManager::CAppearanceSetPropertyPage2007 : public CWVPTabPaintManager::CAppearanceSet
{
  public:
    CAppearanceSetPropertyPage2007();
    CRect FillTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override;
    void DrawImageTab(CDC* dc, CWVPTabManagerItem* item, CRect rc) override;
    int GetSupportedColorSets() override;
    int GetDefaultColorSet() override;

  protected:
    // Draws the image tab of a left, bottom or right strip: drawn upright in a bitmap, then turned
    // so that its outer side faces away from the client area. With copyBackground the picture
    // already under rc shows through the tab's transparent parts.
    void DrawRotatedTab(CDC* dc, CRect rc, CWVPTabManagerItem* item, BOOL copyBackground);
};

// Image tabs that overlap the next item.
class CWVPTabPaintManager::CAppearanceSetPropertyPageAccess2007
    : public CWVPTabPaintManager::CAppearanceSetPropertyPage2007
{
  public:
    void RefreshMetrics() override;
    CRect GetButtonDrawRect(const CWVPTabManagerItem* item) override;
    CRect FillTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override;
    void DrawImageTab(CDC* dc, CWVPTabManagerItem* item, CRect rc) override;
    int GetSupportedColorSets() override;
    int GetDefaultColorSet() override;
};
