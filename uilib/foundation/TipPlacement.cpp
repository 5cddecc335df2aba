#include "uilib/foundation/TipPlacement.h"

#include <algorithm>

namespace
{
bool FitsDown(const CRect& rc, const CRect& work)
{
    return rc.top >= work.top && rc.bottom <= work.bottom - CWVPTipPlacement::kWorkAreaGap;
}
} // namespace

CRect CWVPTipPlacement::Place(const CRect& wanted, POINT cursor, const CRect& work)
{
    CRect rc = wanted;
    if (rc.right > work.right - kWorkAreaGap)
        rc.OffsetRect(work.right - kWorkAreaGap - rc.right, 0);
    if (rc.left < work.left)
        rc.OffsetRect(work.left - rc.left, 0);
    if (FitsDown(rc, work))
        return rc;
    CRect above = rc;
    above.OffsetRect(0, cursor.y - kAboveCursorGap - rc.bottom);
    if (FitsDown(above, work))
        return above;
    // Taller than the room on either side of the pointer: as low as it shows whole, or from the
    // work area's top and cut to it when it is taller than that.
    rc.OffsetRect(0, std::max<int>(work.top, work.bottom - kWorkAreaGap - rc.Height()) - rc.top);
    rc.bottom = std::min<int>(rc.bottom, work.bottom);
    if (rc.top > cursor.y || rc.bottom <= cursor.y)
        return rc;
    // It lies across the pointer's row: beside the pointer, on the side the tip was wanted, else
    // on the other, so that it covers neither the pointer nor what the pointer shows.
    const int rightStart = cursor.x + kBesideCursorGap;
    const int leftEnd = cursor.x - kBesideCursorGap;
    const bool rightFits = rightStart + rc.Width() <= work.right - kWorkAreaGap;
    const bool leftFits = leftEnd - rc.Width() >= work.left;
    const bool leftFirst = wanted.right <= cursor.x;
    if (rightFits && !(leftFirst && leftFits))
        rc.OffsetRect(rightStart - rc.left, 0);
    else if (leftFits)
        rc.OffsetRect(leftEnd - rc.right, 0);
    return rc;
}
