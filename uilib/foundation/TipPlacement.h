// Where a tip window goes on the screen, for the library's own tips and the common-control ones
// alike: where it is wanted (below the pointer or an anchor) when it fits there whole, moved across
// into the work area; above the pointer when it fits there whole; else whole beside the pointer,
// moved up as far as it must. Only a tip taller than the work area is cut, to the work area.
#pragma once

#include "platform/mfc/Mfc.h"

class CWVPTipPlacement
{
  public:
    // Room kept between a tip and the work area's right and bottom edges, between a tip above the
    // pointer and the pointer, and between the pointer's hot spot and a tip beside it (past the arrow).
    static const int kWorkAreaGap = 4;
    static const int kAboveCursorGap = 3;
    static const int kBesideCursorGap = 16;

    // The tip's rectangle for the one it would take (`wanted`), the pointer's hot spot and the work
    // area of the monitor it shows on.
    static CRect Place(const CRect& wanted, POINT cursor, const CRect& work);
};
