/*
 * Finds the part under a point by comparing its place along the bar's axis with the spans, in an
 * order that settles overlaps.
 */
#include "uilib/foundation/ScrollBarHitTest.h"

int WVPHitScrollBarPart(POINT pt, const RECT& bar, BOOL vertical, const WVPScrollBarSpans& spans)
{
    if (!::PtInRect(&bar, pt))
        return wvpScrollPartNone;
    const int c = vertical ? pt.y : pt.x;
    if (c < spans.firstArrowEnd)
        return wvpScrollPartFirstArrow;
    // Tested before the second arrow, so a point past both starts goes to the extra part.
    if (spans.extraStart > 0 && c > spans.extraStart)
        return wvpScrollPartExtra;
    if (c >= spans.secondArrowStart)
        return wvpScrollPartSecondArrow;
    if (c < spans.thumbStart)
        return wvpScrollPartPageBefore;
    if (c < spans.thumbEnd)
        return wvpScrollPartThumb;
    return wvpScrollPartPageAfter;
}
