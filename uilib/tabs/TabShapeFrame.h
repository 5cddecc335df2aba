// CWVPTabShapeFrame: draws one tab shape in the coordinates of a top strip and places it on any
// side. A shape is written for a tab standing on a top strip (u along the strip, v from the outer
// side toward the client area); the frame turns points and runs so that the tab's outer side
// faces away from the client area on left, bottom and right strips. Used by the tab shapes.
#pragma once

#include "platform/mfc/Mfc.h"

#include <functional>

class CWVPTabShapeFrame
{
  public:
    // rc is the item rectangle as laid out for the position.
    CWVPTabShapeFrame(const CRect& rc, int position);

    // The item rectangle in top-strip coordinates.
    const CRect& Upright() const
    {
        return m_rcUpright;
    }

    // The pixel (u, v) of the upright tab on the strip.
    POINT Map(int u, int v) const;
    // A run of pixels of the upright tab (exclusive right and bottom) on the strip.
    CRect MapRect(const CRect& rc) const;
    // Absolute points of the upright tab on the strip.
    void MapPoints(const POINT* upright, POINT* placed, int count) const;
    // Polygon corners lie between pixels: mirrored, a corner at the far edge of pixel v lands at
    // the near edge of its image, so that a turned polygon covers the turned pixels.
    void MapVertices(const POINT* upright, POINT* placed, int count) const;

    // Drawing helpers in upright coordinates; the colour -1 draws nothing.
    void FillRun(CDC* dc, int u, int v, int du, int dv, COLORREF color) const;
    void HorizontalRun(CDC* dc, int u, int v, int length, COLORREF color) const
    {
        FillRun(dc, u, v, length, 1, color);
    }
    // A line from the first point to the second, the end point left out.
    void Line(CDC* dc, COLORREF color, int u1, int v1, int u2, int v2) const;
    // Lines through absolute upright points in turn.
    void Polyline(CDC* dc, COLORREF color, const POINT* upright, int count) const;

    // Draws a tab of a left, bottom or right strip into rc: drawUpright paints it as on a top strip
    // into a bitmap (its DC, its rectangle from 0, 0), which is then turned into place. The bitmap
    // starts as a copy of what lies under rc (copyBackground) or filled with background. FALSE
    // when the bitmaps cannot be made; nothing is drawn then.
    static BOOL DrawTurned(CDC* dc, const CRect& rc, int position, BOOL copyBackground, COLORREF background,
                           const std::function<void(CDC*, const CRect&)>& drawUpright);

  private:
    CRect m_rcUpright;
    int m_nPosition;
};
