// The parts of a scroll bar that the library draws itself and which part a point falls on: one
// rule for the command bars' bars (galleries, sliders) and the markup scroll viewer's bars.
#pragma once

#include <windows.h>

// The parts, as hit-tested, hot and pressed.
enum WVPScrollBarPart
{
    wvpScrollPartNone = 0,
    wvpScrollPartFirstArrow = 60,
    wvpScrollPartSecondArrow = 61,
    wvpScrollPartPageBefore = 62,
    wvpScrollPartPageAfter = 63,
    wvpScrollPartThumb = 64,
    wvpScrollPartExtra = 65, // a button after the page areas (a gallery's popup button)
};

// Where the parts meet along the bar's axis; extraStart 0 or less when the bar has no extra part.
struct WVPScrollBarSpans
{
    int firstArrowEnd;
    int extraStart;
    int secondArrowStart;
    int thumbStart;
    int thumbEnd;
};

// The part under a point of the bar's coordinates; none outside the bar's rectangle.
int WVPHitScrollBarPart(POINT pt, const RECT& bar, BOOL vertical, const WVPScrollBarSpans& spans);
