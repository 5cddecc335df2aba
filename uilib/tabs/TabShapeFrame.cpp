/*
 * Lets a tab shape written for a top strip appear on any of the four sides, in one of two ways.
 * The drawing helpers turn their upright coordinates through Map, MapRect or MapPoints and paint
 * straight into the target DC. DrawTurned instead lets a callback paint the whole upright tab into
 * a bitmap and then moves it pixel by pixel through the same Map. All of it rests on the upright
 * rectangle and the position fixed by the constructor, which no method here changes.
 */
#include "uilib/tabs/TabShapeFrame.h"

#include "uilib/tabs/TabPaintManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/ImageManager.h"

#include <vector>

// A left item at (0, 50, 24, 130) becomes the upright rectangle (50, 0, 130, 24): 80 pixels along
// the strip and 24 deep.
CWVPTabShapeFrame::CWVPTabShapeFrame(const CRect& rc, int position) : m_nPosition(position)
{
    // Vertical strips run along y: their upright tab is the rectangle turned by a quarter.
    if (WVPIsTabPositionVertical(position))
        m_rcUpright.SetRect(rc.top, rc.left, rc.bottom, rc.right);
    else
        m_rcUpright = rc;
}

POINT CWVPTabShapeFrame::Map(int u, int v) const
{
    const CRect& r = m_rcUpright;
    switch (m_nPosition)
    {
    case wvpTabPositionBottom:
        // Mirrors v inside the rectangle; the -1 is there because v names a pixel, not an edge.
        // With top 0 and bottom 24, v 0 lands on 23 and v 23 on 0.
        return POINT{u, r.top + r.bottom - 1 - v};
    case wvpTabPositionLeft:
        return POINT{v, u};
    case wvpTabPositionRight:
        return POINT{r.top + r.bottom - 1 - v, u};
    default:
        return POINT{u, v};
    }
}

CRect CWVPTabShapeFrame::MapRect(const CRect& rc) const
{
    // Maps the first and last pixel rather than the exclusive corner, then sorts them, since
    // mirroring swaps their order, and adds 1 to make the far sides exclusive again. An empty
    // rectangle would come out two pixels wide, so FillRun turns those away beforehand.
    const POINT a = Map(rc.left, rc.top), b = Map(rc.right - 1, rc.bottom - 1);
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
}

void CWVPTabShapeFrame::MapPoints(const POINT* upright, POINT* placed, int count) const
{
    for (int i = 0; i < count; ++i)
        placed[i] = Map(upright[i].x, upright[i].y);
}

void CWVPTabShapeFrame::MapVertices(const POINT* upright, POINT* placed, int count) const
{
    const CRect& r = m_rcUpright;
    for (int i = 0; i < count; ++i)
    {
        const int u = upright[i].x, v = upright[i].y;
        switch (m_nPosition)
        {
        case wvpTabPositionBottom:
            // Without the -1 of Map: with top 0 and bottom 24, the edge 0 goes to 24 and the edge
            // 24 to 0.
            placed[i] = POINT{u, r.top + r.bottom - v};
            break;
        case wvpTabPositionLeft:
            placed[i] = POINT{v, u};
            break;
        case wvpTabPositionRight:
            placed[i] = POINT{r.top + r.bottom - v, u};
            break;
        default:
            placed[i] = upright[i];
            break;
        }
    }
}

void CWVPTabShapeFrame::FillRun(CDC* dc, int u, int v, int du, int dv, COLORREF color) const
{
    if (color == WVP_COLOR_UNSET || du <= 0 || dv <= 0)
        return;
    dc->FillSolidRect(MapRect(CRect(u, v, u + du, v + dv)), color);
}

void CWVPTabShapeFrame::Line(CDC* dc, COLORREF color, int u1, int v1, int u2, int v2) const
{
    const POINT points[2] = {{u1, v1}, {u2, v2}};
    Polyline(dc, color, points, 2);
}

void CWVPTabShapeFrame::Polyline(CDC* dc, COLORREF color, const POINT* upright, int count) const
{
    // Below two points there is no line, and placed[0] needs at least one.
    if (color == WVP_COLOR_UNSET || count < 2)
        return;
    std::vector<POINT> placed(count);
    MapPoints(upright, placed.data(), count);
    CWVPPenDC pen(dc->GetSafeHdc(), color);
    dc->MoveTo(placed[0].x, placed[0].y);
    for (int i = 1; i < count; ++i)
        dc->LineTo(placed[i].x, placed[i].y);
}

namespace
{
// A 32-bit bottom-up bitmap with its pixels, selected into a memory DC while it lives.
class TurnBitmap
{
  public:
    TurnBitmap(int width, int height) : m_width(width), m_height(height)
    {
        m_bitmap = CWVPImageManager::CreateDIBSection32(nullptr, width, height, reinterpret_cast<void**>(&m_bits));
        m_dc = ::CreateCompatibleDC(nullptr);
        // m_old is set only when both bitmap and DC were made, so it also tells IsValid and the
        // destructor that the selection took place.
        if (m_bitmap && m_dc)
            m_old = ::SelectObject(m_dc, m_bitmap);
    }
    ~TurnBitmap()
    {
        // The bitmap is put out of the DC first, because GDI does not delete a bitmap that is
        // still selected.
        if (m_old)
            ::SelectObject(m_dc, m_old);
        if (m_dc)
            ::DeleteDC(m_dc);
        if (m_bitmap)
            ::DeleteObject(m_bitmap);
    }
    TurnBitmap(const TurnBitmap&) = delete;
    TurnBitmap& operator=(const TurnBitmap&) = delete;

    BOOL IsValid() const
    {
        return m_old != nullptr && m_bits != nullptr;
    }
    HDC GetDC() const
    {
        return m_dc;
    }
    DWORD& At(int x, int y)
    {
        // Bottom-up rows: the top row comes last in memory. In a 4 by 3 bitmap, At(1, 0) is index
        // 2 * 4 + 1 = 9.
        return m_bits[(m_height - 1 - y) * m_width + x];
    }

  private:
    int m_width, m_height;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
};
} // namespace

BOOL CWVPTabShapeFrame::DrawTurned(CDC* dc, const CRect& rc, int position, BOOL copyBackground, COLORREF background,
                                   const std::function<void(CDC*, const CRect&)>& drawUpright)
{
    const int w = rc.Width(), h = rc.Height();
    // An empty rc also gives FALSE, before any bitmap is made.
    if (w <= 0 || h <= 0)
        return FALSE;
    // The frame starts at 0, 0, so its coordinates index both bitmaps directly.
    const CWVPTabShapeFrame frame(CRect(0, 0, w, h), position);
    const CRect up = frame.Upright();
    TurnBitmap upright(up.Width(), up.Height()), placed(w, h);
    if (!upright.IsValid() || !placed.IsValid())
        return FALSE;
    CDC* uprightDC = CDC::FromHandle(upright.GetDC());
    if (copyBackground)
    {
        ::BitBlt(placed.GetDC(), 0, 0, w, h, dc->GetSafeHdc(), rc.left, rc.top, SRCCOPY);
        ::GdiFlush();
        // The pixels are touched directly from here on, so the flush above must first complete
        // GDI's batched copy.
        for (int v = 0; v < up.Height(); ++v)
            for (int u = 0; u < up.Width(); ++u)
            {
                const POINT p = frame.Map(u, v);
                // The background is turned the opposite way to the final pass, so pixels that
                // drawUpright leaves alone return to where they came from.
                upright.At(u, v) = placed.At(p.x, p.y);
            }
    }
    else
        uprightDC->FillSolidRect(up, background);
    drawUpright(uprightDC, up);
    ::GdiFlush();
    for (int v = 0; v < up.Height(); ++v)
        for (int u = 0; u < up.Width(); ++u)
        {
            const POINT p = frame.Map(u, v);
            placed.At(p.x, p.y) = upright.At(u, v);
        }
    ::BitBlt(dc->GetSafeHdc(), rc.left, rc.top, w, h, placed.GetDC(), 0, 0, SRCCOPY);
    return TRUE;
}
