/*
 * Paints a horizontal slider into the caller's device context from the layout already stored in
 * the scroll object's position info. RefreshMetrics fixes the button and thumb sizes, and
 * DrawScrollBar turns the resulting positions into pixels. Drawing goes from back to front:
 * channel, ticks, the two buttons, then the thumb, so that each part covers what lies beneath it.
 * Pressed and hot states are worked out once at the start and shared by the buttons and the thumb.
 */
#include "uilib/commandbars/SliderPaintManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ScrollBase.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DCGuards.h"

#include <algorithm>

namespace
{
const int kSliderButton = 16;
const int kSliderThumb = 11;
} // namespace

void CWVPSliderPaintManager::RefreshMetrics()
{
    // The base call comes first, so the fixed sizes below are what remains, whatever it stored in
    // the same fields.
    CWVPScrollBarPaintManager::RefreshMetrics();
    m_cxHScroll = kSliderButton;
    m_cyHScroll = kSliderButton;
    m_nThumbSize = kSliderThumb;
}

void CWVPSliderPaintManager::DrawScrollBar(CDC* pDC, CWVPScrollBase* pScroll)
{
    const WVP_SCROLLBAR_POSINFO& i = pScroll->m_info;
    // A vertical bar or one without height across its direction leaves the device context
    // untouched.
    if (i.vertical || i.crossEnd - i.crossStart <= 0)
        return;
    CWVPColorManager* colors = WVPColorManager();
    const COLORREF face = colors->GetColor(COLOR_BTNFACE), shadow = colors->GetColor(COLOR_BTNSHADOW);
    const COLORREF light = colors->GetColor(COLOR_BTNHIGHLIGHT);
    // A pressed button counts as pressed only while the mouse is inside it, but the thumb stays
    // pressed wherever the mouse goes during the drag. Nothing is hot while tracking.
    const int pressed =
        pScroll->m_bTracking && (pScroll->m_bTrackingInside || i.hitPart == WVP_HT_THUMB) ? i.hitPart : WVP_HT_NONE;
    const int hot = pScroll->m_bTracking ? WVP_HT_NONE : i.hitPart;
    // A page larger than the range disables the slider: with 0 to 100 and a page of 101 the result
    // is -1. The buttons are still drawn then, the thumb is not.
    const BOOL enabled = i.scrollMax - i.scrollPage - i.scrollMin >= 0 && pScroll->IsScrollBarEnabled();
    const CRect bar = i.barRect;

    // The channel between the buttons, and its ticks.
    CRect channel(i.startArrowEnd, bar.top, i.endArrowStart, bar.bottom);
    const int m = (bar.top + bar.bottom - 2) / 2;
    pDC->FillSolidRect(channel.left, m, channel.Width(), 1, shadow);
    pDC->FillSolidRect(channel.left, m + 1, channel.Width(), 1, light);
    const auto tick = [&](int x) {
        // For a bar from 0 to 16, y0 is 4: the dark column fills rows 4 to 7 and 9 to 10, leaving
        // row 8 to the channel's light line.
        const int y0 = (channel.top + channel.bottom - 8) / 2;
        pDC->FillSolidRect(x - 1, y0, 1, 4, shadow);
        pDC->FillSolidRect(x - 1, y0 + 5, 1, 2, shadow);
        pDC->FillSolidRect(x, y0 + 1, 1, 7, light);
    };
    // Requiring a minimum below the maximum also keeps the division in the loop from dividing by
    // zero.
    if (!pScroll->m_ticks.empty() && i.scrollMin < i.scrollMax)
    {
        // Ticks are spread over the channel less 6 pixels at each end. With a channel from 16 to
        // 116 and a range of 0 to 200, the value 100 lands at 22 + 88 * 100 / 200 = 66.
        CRect inner = channel;
        inner.DeflateRect(6, 0);
        for (double v : pScroll->m_ticks)
            if (v >= i.scrollMin && v <= i.scrollMax)
                tick(inner.left + int(inner.Width() * (v - i.scrollMin) / (i.scrollMax - i.scrollMin)));
    }
    else
        tick(channel.CenterPoint().x);

    // The minus and plus buttons.
    const CRect buttons[2] = {CRect(i.trackStart, bar.top, i.startArrowEnd, bar.bottom),
                              CRect(i.endArrowStart, bar.top, i.trackEnd, bar.bottom)};
    const int hits[2] = {WVP_HT_LINEUP, WVP_HT_LINEDOWN};
    for (int k = 0; k < 2; ++k)
    {
        const CRect rc = buttons[k];
        const int side = std::min(rc.Width(), rc.Height());
        // Adding the full side to the left edge, instead of half to the centre, keeps odd sizes
        // exact: a side of 15 reaches 7 left and 8 right of the centre.
        const CRect disc(rc.CenterPoint().x - side / 2, rc.CenterPoint().y - side / 2,
                         rc.CenterPoint().x - side / 2 + side, rc.CenterPoint().y - side / 2 + side);
        CWVPPaintManager::DrawAntialiasedDisc(pDC, disc.left, disc.top, disc.right, disc.bottom,
                                              hot == hits[k] ? light : face, shadow);
        // The inner light ring gives the raised look, so a pressed button goes without it.
        if (pressed != hits[k])
            CWVPPaintManager::DrawAntialiasedDisc(pDC, disc.left + 1, disc.top + 1, disc.right - 1, disc.bottom - 1,
                                                  hot == hits[k] ? light : face, light);
        const CPoint c = disc.CenterPoint();
        pDC->FillSolidRect(c.x - 4, c.y - 1, 8, 2, RGB(0, 0, 0));
        if (k == 1)
            pDC->FillSolidRect(c.x - 1, c.y - 4, 2, 8, RGB(0, 0, 0));
    }

    // The thumb, a pentagon pointing down.
    if (!enabled)
        return;
    // For a thumb from 40 to 51 on a bar from 0 to 16, x is 45 - 4 = 41 and y is 1.
    const int x = (i.thumbStart + i.thumbEnd) / 2 - 4, y = (bar.top + bar.bottom - 13) / 2;
    const POINT outline[5] = {{x, y}, {x + 8, y}, {x + 8, y + 9}, {x + 4, y + 13}, {x, y + 9}};
    const COLORREF fill = hot == WVP_HT_THUMB ? light : face;
    {
        // Polygon draws its edge with the selected pen, so the pen takes the fill colour here and
        // the shadow outline follows separately.
        CWVPPenDC pen(pDC->GetSafeHdc(), fill);
        CWVPBrushDC brush(pDC->GetSafeHdc(), fill);
        ::Polygon(pDC->GetSafeHdc(), outline, 5);
    }
    CWVPPenDC pen(pDC->GetSafeHdc(), shadow);
    // Polyline does not close a figure, hence the first point again at the end.
    const POINT closed[6] = {outline[0], outline[1], outline[2], outline[3], outline[4], outline[0]};
    ::Polyline(pDC->GetSafeHdc(), closed, 6);
    if (pressed != WVP_HT_THUMB)
    {
        // The highlight is an open path one pixel inside the outline; the lower left slope gets
        // none.
        CWVPPenDC inner(pDC->GetSafeHdc(), light);
        const POINT highlight[5] = {{x + 1, y + 9}, {x + 1, y + 1}, {x + 7, y + 1}, {x + 7, y + 9}, {x + 4, y + 12}};
        ::Polyline(pDC->GetSafeHdc(), highlight, 5);
    }
}
