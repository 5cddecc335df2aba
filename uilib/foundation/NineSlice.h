#pragma once
// The geometry of drawing a picture with sizing margins: the four corners keep their size, the
// four edges and the centre stretch. Both the skin images and the Office 2007 image set cut their
// source and destination into the same nine cells through this class.
#include <windows.h>

class CWVPNineSlice
{
  public:
    // Cells in drawing order: top-left, top, top-right, left, centre, right, bottom-left, bottom,
    // bottom-right.
    static const int kCellCount = 9;

    // The margins in the destination. They start as the source margins; where the destination is
    // no larger than the two margins together (or the source is exactly the two margins), the
    // destination is shared between them in their proportion. Vertically the bottom band then
    // keeps the parity of the source's bottom margin, overlapping the top band by one row. With
    // bRoundHorizontal the horizontal share is rounded, otherwise truncated.
    static RECT DestinationMargins(const RECT& rcDest, const RECT& rcSrc, const RECT& rcMargins, BOOL bRoundHorizontal);

    // Cuts source and destination into the nine cells. With bMirrorColumns the destination's
    // columns are exchanged (the source's left column lands at the right), for pictures drawn
    // unmirrored onto right-to-left devices.
    static void Split(const RECT& rcDest, const RECT& rcSrc, const RECT& rcMargins, const RECT& rcDestMargins,
                      BOOL bMirrorColumns, RECT (&rcDestCells)[kCellCount], RECT (&rcSrcCells)[kCellCount]);

    // A corner cell (kept at its size) rather than an edge or the centre.
    static bool IsCorner(int nCell)
    {
        return nCell != 4 && (nCell % 3) != 1 && nCell / 3 != 1;
    }
    static bool IsCentre(int nCell)
    {
        return nCell == 4;
    }
};
