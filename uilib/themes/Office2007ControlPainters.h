#pragma once
// The gallery, slider and progress painters of the Office 2007 theme: they draw from the theme's
// image set instead of the system colours. The theme owns one of each.
#include "uilib/commandbars/ControlGalleryPaintManager.h"
#include "uilib/commandbars/ProgressPaintManager.h"
#include "uilib/commandbars/SliderPaintManager.h"

class CWVPOffice2007Theme;

// Galleries: the set's colours for the background, image buttons for the popup column and the
// light (style 5) or dark (style 6) image scroll bars.
class CWVPControlGalleryOffice2007Theme : public CWVPControlGalleryPaintManager
{
  public:
    explicit CWVPControlGalleryOffice2007Theme(CWVPOffice2007Theme* pTheme);
    void DrawScrollBar(CDC* pDC, CWVPScrollBase* pScroll) override;
    void RefreshMetrics() override;
    void DrawLabel(CDC* pDC, CWVPGalleryItem* pLabel, CRect rc) override;
    void FillControl(CDC* pDC, CRect rc, BOOL showBorders, BOOL bottomSeparator) override;
    // On a popup the popup's background; elsewhere the selected colour while the gallery is
    // selected and enabled, else the normal one.
    void FillControl(CDC* pDC, CWVPControlGallery* pGallery, CRect rc) override;
    void DrawPopupScrollBar(CDC* pDC, CWVPControlGallery* pGallery) override;

    COLORREF m_clrControlGallerySelected;
    COLORREF m_clrControlGalleryNormal;
    COLORREF m_clrControlGalleryBorder;

  private:
    void FillWith(CDC* pDC, CRect rc, COLORREF clrFill, BOOL showBorders, BOOL bottomSeparator);

    CWVPOffice2007Theme* m_pTheme;
};

// Horizontal sliders drawn from the set's track, tick, button and thumb images.
class CWVPSliderOffice2007Theme : public CWVPSliderPaintManager
{
  public:
    explicit CWVPSliderOffice2007Theme(CWVPOffice2007Theme* pTheme);
    void DrawScrollBar(CDC* pDC, CWVPScrollBase* pScroll) override;
    void RefreshMetrics() override;

  private:
    CWVPOffice2007Theme* m_pTheme;
};

// Progress bars: the set's track, the chunk stretched to the position and its leading edge.
class CWVPProgressOffice2007Theme : public CWVPProgressPaintManager
{
  public:
    explicit CWVPProgressOffice2007Theme(CWVPOffice2007Theme* pTheme);
    void DrawProgress(CDC* pDC, CWVPProgressBase* pProgress) override;

  private:
    CWVPOffice2007Theme* m_pTheme;
};
