#pragma once
// Draws the horizontal sliders of command-bar controls: fixed 16-pixel buttons and an 11-pixel
// thumb over the scroll-bar painter's metrics.
#include "uilib/commandbars/ScrollBarPaintManager.h"

class CWVPSliderPaintManager : public CWVPScrollBarPaintManager
{
  public:
    explicit CWVPSliderPaintManager(CWVPPaintManager* paintManager) : CWVPScrollBarPaintManager(paintManager)
    {
    }
    void RefreshMetrics() override;
    // A horizontal slider: channel, ticks, the minus and plus buttons and the thumb.
    // The scroll base's ticks are drawn along the channel; without any one tick marks its centre.
    void DrawScrollBar(CDC* pDC, CWVPScrollBase* pScroll) override;
};
