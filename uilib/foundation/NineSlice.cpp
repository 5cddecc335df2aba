/*
 * Computes the two grids of a nine-part picture and draws nothing itself. DestinationMargins first
 * fits the margins to the destination; Split then cuts source and destination, each by its own
 * margins, into cells that correspond by index.
 */
#include "uilib/foundation/NineSlice.h"

RECT CWVPNineSlice::DestinationMargins(const RECT& rcDest, const RECT& rcSrc, const RECT& rcMargins,
                                       BOOL bRoundHorizontal)
{
    const RECT& sm = rcMargins;
    int destW = rcDest.right - rcDest.left, destH = rcDest.bottom - rcDest.top;
    int srcW = rcSrc.right - rcSrc.left, srcH = rcSrc.bottom - rcSrc.top;
    RECT dm = sm;
    int vertical = sm.top + sm.bottom, horizontal = sm.left + sm.right;
    // A sum of 0 is kept out because it is the divisor below.
    if (vertical > 0 && (vertical >= destH || srcH == vertical))
    {
        // Height 10 with margins 6 and 6: top = 10 * 6 / 12 = 5 and bottom = 5, raised to 6 to be
        // even like the source's. In Split the middle row then runs from 5 to 4, a height of -1.
        dm.top = ::MulDiv(destH, sm.top, vertical);
        dm.bottom = destH - dm.top;
        if (dm.bottom > 0 && (dm.bottom & 1) != (sm.bottom & 1))
            ++dm.bottom; // the two bands then share a row
    }
    if (horizontal > 0 && (horizontal >= destW || srcW == horizontal))
    {
        // Width 5 with margins 3 and 3 gives a left share of 3 when rounded, 2 when truncated; the
        // right margin takes the rest.
        dm.left = bRoundHorizontal ? ::MulDiv(destW, sm.left, horizontal) : destW * sm.left / horizontal;
        dm.right = destW - dm.left;
    }
    return dm;
}

void CWVPNineSlice::Split(const RECT& rcDest, const RECT& rcSrc, const RECT& rcMargins, const RECT& rcDestMargins,
                          BOOL bMirrorColumns, RECT (&rcDestCells)[kCellCount], RECT (&rcSrcCells)[kCellCount])
{
    const RECT& sm = rcMargins;
    const RECT& dm = rcDestMargins;
    const int sx[4] = {rcSrc.left, rcSrc.left + sm.left, rcSrc.right - sm.right, rcSrc.right};
    const int sy[4] = {rcSrc.top, rcSrc.top + sm.top, rcSrc.bottom - sm.bottom, rcSrc.bottom};
    const int dy[4] = {rcDest.top, rcDest.top + dm.top, rcDest.bottom - dm.bottom, rcDest.bottom};
    // Destination column c spans [dx0[c], dx1[c]).
    int dx0[3], dx1[3];
    if (bMirrorColumns)
    {
        // Destination 0 to 100 with margins 10 and 20: source column 0 lands at 90 to 100, column
        // 1 at 20 to 90, column 2 at 0 to 20. Left stays below right in each, so the cells change
        // places without being flipped themselves.
        dx0[0] = rcDest.right - dm.left, dx1[0] = rcDest.right;
        dx0[1] = rcDest.left + dm.right, dx1[1] = rcDest.right - dm.left;
        dx0[2] = rcDest.left, dx1[2] = rcDest.left + dm.right;
    }
    else
    {
        dx0[0] = rcDest.left, dx1[0] = rcDest.left + dm.left;
        dx0[1] = rcDest.left + dm.left, dx1[1] = rcDest.right - dm.right;
        dx0[2] = rcDest.right - dm.right, dx1[2] = rcDest.right;
    }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            rcDestCells[row * 3 + col] = {dx0[col], dy[row], dx1[col], dy[row + 1]};
            rcSrcCells[row * 3 + col] = {sx[col], sy[row], sx[col + 1], sy[row + 1]};
        }
}
