/*
 * Measures, draws and hit-tests the simple vector shapes, and parses their point lists from text.
 * Apart from the rectangle, which fills plain boxes, a shape cuts its figure down to what the
 * device context can show and hands DrawFigure a function that traces it. DrawFigure sends plain
 * colours to GDI's pen and brush and turns the figure into a region for other brushes. It may run
 * the trace twice, so a trace must give the same figure every time. Coordinates are relative to
 * the element's own origin.
 */
#include "uilib/markup/MarkupShape.h"

#include "uilib/markup/MarkupElements.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupDrawingContext.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/foundation/PixelMath.h"
#include "uilib/markup/MarkupFigureClip.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"

namespace
{
// Used when StrokeThickness is unset, as that property is registered without a default.
const int kDefaultStrokeWidth = 1;
// The same value as the default that RegisterProperties gives Stretch; any other value makes the
// polyline scale.
const int kStretchNone = 0;

// A null brush is not a plain colour either, so callers test for null before choosing the region
// route.
BOOL IsPlainColour(const CWVPMarkupBrush* brush)
{
    return brush && brush->IsKindOf(CWVPMarkupSolidColorBrush::Type());
}

// A pen of the stroke colour (the null pen without a plain-colour stroke or width) and a solid
// brush of the fill colour (the null brush without a plain-colour fill) selected into a device
// context for one figure; the previous objects come back and the made ones are deleted when it goes.
class FigureTools
{
  public:
    // If GDI can't make the pen or brush, the handle is null and the stock null object is selected
    // instead: that part is simply not drawn.
    FigureTools(HDC dc, CWVPMarkupBrush* stroke, int width, CWVPMarkupBrush* fill)
        : m_dc(dc),
          m_pen(IsPlainColour(stroke) && width > 0 ? ::CreatePen(PS_SOLID, width, stroke->GetColor()) : nullptr),
          m_brush(IsPlainColour(fill) ? ::CreateSolidBrush(fill->GetColor()) : nullptr),
          m_oldPen(::SelectObject(dc, m_pen ? (HGDIOBJ)m_pen : ::GetStockObject(NULL_PEN))),
          m_oldBrush(::SelectObject(dc, m_brush ? (HGDIOBJ)m_brush : ::GetStockObject(NULL_BRUSH)))
    {
    }
    // The old objects go back first, because a pen or brush must not be deleted while it is
    // selected in a device context.
    ~FigureTools()
    {
        ::SelectObject(m_dc, m_oldBrush);
        ::SelectObject(m_dc, m_oldPen);
        // Only objects made here are held in m_brush and m_pen; the stock ones never are, so they
        // are not deleted.
        if (m_brush)
            ::DeleteObject(m_brush);
        if (m_pen)
            ::DeleteObject(m_pen);
    }
    // A copy would restore the old objects and delete the pen and brush a second time.
    FigureTools(const FigureTools&) = delete;
    FigureTools& operator=(const FigureTools&) = delete;

  private:
    // The order of these members matters: they are initialised in it, and the pen and brush must
    // exist before the last two select them.
    HDC m_dc;
    HPEN m_pen;
    HBRUSH m_brush;
    HGDIOBJ m_oldPen;
    HGDIOBJ m_oldBrush;
};

// Null stands for nowhere to draw, and callers leave on it.
HDC TargetOf(CWVPMarkupDrawingContext* dc)
{
    return dc ? dc->GetDC() : nullptr;
}

// Paints a figure with a brush that is no plain colour (a gradient): the figure's outline, widened
// by the stroke for a stroke, becomes a region within which the brush fills the figure's box.
template <class Trace>
void PaintFigureRegion(CWVPMarkupDrawingContext* dc, CWVPMarkupBrush* brush, int strokeWidth, RECT box, Trace trace)
{
    HDC target = dc->GetDC();
    if (!::BeginPath(target))
        return;
    // Between BeginPath and EndPath, GDI records what the trace draws instead of showing it.
    trace(target);
    if (!::EndPath(target))
    {
        ::AbortPath(target);
        return;
    }
    if (strokeWidth > 0)
    {
        // The colour has no effect: the pen only lends its shape to WidenPath, and the brush does
        // the painting.
        LOGBRUSH solid = {BS_SOLID, 0, 0};
        // WidenPath needs a geometric pen. Round caps and joins match what a wide pen from
        // CreatePen draws, so plain and gradient strokes have the same outline.
        HPEN pen =
            ::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, strokeWidth, &solid, 0, nullptr);
        // The stock pen only stands in so that there is always something to swap back; without a
        // pen of its own the path is not widened and the function leaves.
        HGDIOBJ old = ::SelectObject(target, pen ? (HGDIOBJ)pen : ::GetStockObject(BLACK_PEN));
        // Replaces the path by the outline of the area the pen would cover.
        BOOL widened = pen && ::WidenPath(target);
        ::SelectObject(target, old);
        if (pen)
            ::DeleteObject(pen);
        if (!widened)
        {
            ::AbortPath(target);
            return;
        }
        // Half the stroke lies outside the figure, rounded up: width 5 grows the box by 3 on each
        // side, width 4 by 2. Without this the brush's box would stop short of the stroke's outer
        // edge.
        const int grow = (strokeWidth + 1) / 2;
        box = {WVPAddPixels(box.left, -grow), WVPAddPixels(box.top, -grow), WVPAddPixels(box.right, grow),
               WVPAddPixels(box.bottom, grow)};
    }
    // A widened outline is made of pieces that overlap where segments meet: they must add up, not
    // cancel each other out as the alternate fill mode would have them.
    const int fillMode = ::SetPolyFillMode(target, strokeWidth > 0 ? WINDING : ::GetPolyFillMode(target));
    // The conversion goes by the fill mode in force at this moment, so the old mode may only come
    // back after it.
    HRGN region = ::PathToRegion(target);
    ::SetPolyFillMode(target, fillMode);
    if (!region)
        return;
    // The region is created here and stays this function's to delete once the brush has filled it.
    dc->FillRegion(brush, region, box);
    ::DeleteObject(region);
}

// Draws one figure traced by trace inside box: plain colours with GDI's pen and brush, other
// brushes through the figure's region (the fill before and the stroke after the plain parts).
template <class Trace>
void DrawFigure(CWVPMarkupDrawingContext* dc, CWVPMarkupBrush* stroke, int width, CWVPMarkupBrush* fill, RECT box,
                Trace trace)
{
    HDC target = TargetOf(dc);
    if (!target)
        return;
    // Stroke width 0 leaves the path as traced, so the region is the figure's inside.
    if (fill && !IsPlainColour(fill))
        PaintFigureRegion(dc, fill, 0, box, trace);
    // One pass draws whichever of fill and stroke are plain; FigureTools puts a null object in
    // place of the other.
    if (IsPlainColour(fill) || (IsPlainColour(stroke) && width > 0))
    {
        FigureTools tools(target, stroke, width, fill);
        trace(target);
    }
    // Comes last so that the stroke lies on top of a fill of either kind.
    if (stroke && !IsPlainColour(stroke) && width > 0)
        PaintFigureRegion(dc, stroke, width, box, trace);
}

// The part of the device context that can show, in the figure's coordinates.
RECT FigureClipOf(HDC target)
{
    RECT clip = {0, 0, 0, 0};
    // GetClipBox answers in logical coordinates, the ones the figures are traced in. On failure
    // the clip is treated as empty.
    if (::GetClipBox(target, &clip) == ERROR)
        ::SetRectEmpty(&clip);
    return clip;
}

// Only the upper end needs a limit: callers add an int to a size that is never below 0, which
// can't fall under the int range.
int Saturate(long long value)
{
    return (int)(std::min)(value, (long long)INT_MAX);
}

// The size runs from the origin and not from the leftmost point: points 10,10 and 30,20 measure 30
// by 20.
SIZE BoundsSize(const CWVPMarkupPointCollection* points)
{
    if (!points || points->GetCount() == 0)
        return {0, 0};
    const RECT& bounds = points->GetBounds();
    return {bounds.right, bounds.bottom};
}

// One integer of a point list at pos: spaces, an optional "-", digits, then a single separator
// (space or comma) that is consumed, or the end of the text.
BOOL ReadCoordinate(LPCWSTR text, int length, int& pos, LONG& value)
{
    while (pos < length && text[pos] == ' ')
        ++pos;
    BOOL negative = pos < length && text[pos] == '-';
    if (negative)
        ++pos;
    // Collected in 64 bits and checked after each digit, so that a long run of digits is refused
    // before it can overflow.
    long long magnitude = 0;
    int digits = 0;
    for (; pos < length && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits)
    {
        magnitude = magnitude * 10 + (text[pos] - '0');
        // One more than INT_MAX is let through for the sake of the smallest int: "-2147483648" is
        // read, while "2147483648" is refused by the test after the loop.
        if (magnitude > (long long)INT_MAX + 1)
            return FALSE;
    }
    if (digits == 0 || (!negative && magnitude > INT_MAX))
        return FALSE;
    if (pos < length)
    {
        // Anything else directly after the digits is an error, as in "12px".
        if (text[pos] != ' ' && text[pos] != ',')
            return FALSE;
        // Only one separator is taken, and the next call skips spaces but no comma: "10, 20" is
        // read as two numbers, "10 ,20" is refused.
        ++pos;
    }
    value = (LONG)(negative ? -magnitude : magnitude);
    return TRUE;
}
} // namespace

// ---- Shape ----------------------------------------------------------------------------------
CWVPMarkupBrush* CWVPMarkupShape::GetFill() const
{
    return static_cast<CWVPMarkupBrush*>(MarkupDynamicCast(CWVPMarkupBrush::Type(), GetValue(s_pFillProperty)));
}

CWVPMarkupBrush* CWVPMarkupShape::GetStroke() const
{
    return static_cast<CWVPMarkupBrush*>(MarkupDynamicCast(CWVPMarkupBrush::Type(), GetValue(s_pStrokeProperty)));
}

// A width is returned even when no stroke is set, so it doesn't tell whether there is one; that is
// tested separately.
int CWVPMarkupShape::GetStrokeWidth() const
{
    return CWVPMarkupInt::ValueOf(GetValue(s_pStrokeThicknessProperty), kDefaultStrokeWidth);
}

// ---- Point list -----------------------------------------------------------------------------
CWVPMarkupPointCollection::CWVPMarkupPointCollection() : m_pPoints(nullptr), m_nCount(0), m_rcBounds{0, 0, 0, 0}
{
}

// The collection owns its array, and Parse replaces it as a whole.
CWVPMarkupPointCollection::~CWVPMarkupPointCollection()
{
    delete[] m_pPoints;
}

// Accepts only an object whose type is exactly the string type. Null, another type or text that
// doesn't parse gives null, and a collection already made is released.
CWVPMarkupObject* CWVPMarkupPointCollection::ConvertFrom(CWVPMarkupObject* source)
{
    if (!source || source->GetType() != CWVPMarkupString::Type())
        return nullptr;
    const CWVPMarkupString* text = static_cast<const CWVPMarkupString*>(source);
    CWVPMarkupPointCollection* points = new CWVPMarkupPointCollection();
    if (!points->Parse(text->GetText(), text->GetLength()))
    {
        points->Release();
        return nullptr;
    }
    return points;
}

BOOL CWVPMarkupPointCollection::Parse(LPCWSTR text, int length)
{
    // The old points go before anything is read, so after a failure the collection is empty and
    // doesn't keep its former content.
    delete[] m_pPoints;
    m_pPoints = nullptr;
    m_nCount = 0;
    m_rcBounds = {0, 0, 0, 0};
    if (!text)
        return FALSE;
    // Points gather here until the whole text has been accepted; a half-read list never reaches
    // the members.
    std::vector<POINT> points;
    int pos = 0;
    while (pos < length)
    {
        POINT point;
        // Coordinates must come in pairs: "1,2 3" fails because no y is left for the second point.
        if (!ReadCoordinate(text, length, pos, point.x) || !ReadCoordinate(text, length, pos, point.y))
            return FALSE;
        // Spaces at the end would otherwise start another point and make the text invalid.
        while (pos < length && text[pos] == ' ')
            ++pos;
        points.push_back(point);
    }
    // Empty text is a valid, empty list; m_pPoints stays null with count 0.
    if (points.empty())
        return TRUE;
    m_pPoints = new POINT[points.size()];
    m_nCount = (int)points.size();
    for (int i = 0; i < m_nCount; ++i)
    {
        m_pPoints[i] = points[i];
        // Bounds start at 0 and only grow to the right and down: points -5,3 and 10,20 give 0, 0,
        // 10, 20. Left and top stay 0.
        m_rcBounds.right = (std::max)(m_rcBounds.right, points[i].x);
        m_rcBounds.bottom = (std::max)(m_rcBounds.bottom, points[i].y);
    }
    return TRUE;
}

// ---- Polygon --------------------------------------------------------------------------------
CWVPMarkupPointCollection* CWVPMarkupPolygon::GetPoints() const
{
    return static_cast<CWVPMarkupPointCollection*>(
        MarkupDynamicCast(CWVPMarkupPointCollection::Type(), GetValue(s_pPointsProperty)));
}

// Takes its size from the points alone: neither the space on offer nor the stroke width counts.
SIZE CWVPMarkupPolygon::MeasureOverride(CWVPMarkupDrawingContext*, int, int)
{
    return BoundsSize(GetPoints());
}

void CWVPMarkupPolygon::OnRender(CWVPMarkupDrawingContext* dc)
{
    CWVPMarkupPointCollection* points = GetPoints();
    CWVPMarkupBrush* stroke = GetStroke();
    CWVPMarkupBrush* fill = GetFill();
    HDC target = TargetOf(dc);
    if (!target || (!stroke && !fill) || !points || points->GetCount() == 0)
        return;
    const RECT clip = FigureClipOf(target);
    const int width = MarkupFigureStroke(clip, GetStrokeWidth());
    const RECT figureBox = MarkupFigureBox(clip, width);
    const POINT* drawn = points->GetPoints();
    int count = points->GetCount();
    std::vector<POINT> cut;
    // A figure that fits is drawn straight from the collection's array; only a larger one pays for
    // a cut copy.
    if (MarkupFigureExceeds(points->GetBounds(), figureBox))
    {
        MarkupClipPolygon(drawn, count, figureBox, cut);
        // Nothing of the polygon can show.
        if (cut.empty())
            return;
        // From here drawn points into cut, which must stay unchanged until DrawFigure is done.
        drawn = cut.data(), count = (int)cut.size();
    }
    // The box is that of the whole polygon, not of the cut one, so a gradient keeps its place
    // whichever part is showing.
    DrawFigure(dc, stroke, width, fill, points->GetBounds(), [&](HDC hdc) { ::Polygon(hdc, drawn, count); });
}

// ---- Polyline -------------------------------------------------------------------------------
CWVPMarkupPointCollection* CWVPMarkupPolyline::GetPoints() const
{
    return static_cast<CWVPMarkupPointCollection*>(
        MarkupDynamicCast(CWVPMarkupPointCollection::Type(), GetValue(s_pPointsProperty)));
}

// The stroke's width is added once to each direction: points reaching 30 by 20 with width 4
// measure 34 by 24. Without points or a stroke the bare bounds are returned.
SIZE CWVPMarkupPolyline::MeasureOverride(CWVPMarkupDrawingContext*, int, int)
{
    CWVPMarkupPointCollection* points = GetPoints();
    SIZE size = BoundsSize(points);
    if (!points || points->GetCount() == 0 || !GetStroke())
        return size;
    int width = GetStrokeWidth();
    return {Saturate((long long)size.cx + width), Saturate((long long)size.cy + width)};
}

void CWVPMarkupPolyline::OnRender(CWVPMarkupDrawingContext* dc)
{
    CWVPMarkupPointCollection* points = GetPoints();
    CWVPMarkupBrush* stroke = GetStroke();
    HDC target = TargetOf(dc);
    if (!target || !stroke || !points || points->GetCount() == 0)
        return;
    // A copy, because stretching changes the points in place and the collection must keep its own.
    std::vector<POINT> drawn(points->GetPoints(), points->GetPoints() + points->GetCount());
    if (CWVPMarkupEnum::ValueOf(GetValue(s_pStretchProperty), kStretchNone) != kStretchNone)
    {
        const RECT& bounds = points->GetBounds();
        // Left and top are 0 in the bounds, so a span is the distance from the origin to the
        // farthest point.
        long long spanX = (long long)bounds.right - bounds.left, spanY = (long long)bounds.bottom - bounds.top;
        for (POINT& point : drawn)
        {
            // Scales to the rendered size: with a span of 50 and a render width of 200, x = 10
            // becomes 40. A span of 0 can't be divided by, and that coordinate stays as it is. The
            // product is made in 64 bits.
            if (spanX != 0)
                point.x = (LONG)((long long)point.x * m_szRender.cx / spanX);
            if (spanY != 0)
                point.y = (LONG)((long long)point.y * m_szRender.cy / spanY);
        }
    }
    // Worked out afresh, since stretching may have moved the points away from the collection's
    // bounds.
    RECT box = {0, 0, 0, 0};
    for (const POINT& point : drawn)
    {
        box.right = (std::max)(box.right, point.x);
        box.bottom = (std::max)(box.bottom, point.y);
    }
    const RECT clip = FigureClipOf(target);
    const int width = MarkupFigureStroke(clip, GetStrokeWidth());
    std::vector<POINT> cut;
    std::vector<DWORD> runs;
    // Cutting can break the line into separate pieces: cut holds their points one after another
    // and runs the number of points in each, the form PolyPolyline takes.
    MarkupClipPolyline(drawn.data(), (int)drawn.size(), MarkupFigureBox(clip, width), cut, runs);
    if (runs.empty())
        return;
    DrawFigure(dc, stroke, width, nullptr, box,
               [&](HDC hdc) { ::PolyPolyline(hdc, cut.data(), runs.data(), (DWORD)runs.size()); });
}

// ---- Rectangle ------------------------------------------------------------------------------
void CWVPMarkupRectangle::OnRender(CWVPMarkupDrawingContext* dc)
{
    CWVPMarkupBrush* stroke = GetStroke();
    CWVPMarkupBrush* fill = GetFill();
    // Without a stroke the thickness counts as 0, which skips the bands below.
    int t = stroke ? GetStrokeWidth() : 0;
    int w = m_szRender.cx, h = m_szRender.cy;
    if (!dc || (!stroke && !fill) || w <= 0 || h <= 0)
        return;
    // The fill covers the whole box, and the stroke is painted over its edges afterwards.
    if (fill)
        dc->FillRect(fill, {0, 0, w, h});
    if (t <= 0)
        return;
    // Left, right, top and bottom, all inside the box: for 100 by 50 with t = 2 the right band is
    // 98, 0, 100, 50 and the bottom one 0, 48, 100, 50. The bands share the corners.
    const RECT bands[] = {{0, 0, t, h}, {w - t, 0, w, h}, {0, 0, w, t}, {0, h - t, w, h}};
    for (const RECT& band : bands)
        dc->FillRect(stroke, band);
}

// ---- Ellipse --------------------------------------------------------------------------------
void CWVPMarkupEllipse::OnRender(CWVPMarkupDrawingContext* dc)
{
    CWVPMarkupBrush* stroke = GetStroke();
    CWVPMarkupBrush* fill = GetFill();
    HDC target = TargetOf(dc);
    if (!target || (!stroke && !fill))
        return;
    const RECT clip = FigureClipOf(target);
    const int width = MarkupFigureStroke(clip, GetStrokeWidth());
    const RECT bounds = {0, 0, m_szRender.cx, m_szRender.cy};
    const RECT figureBox = MarkupFigureBox(clip, width);
    // The usual case: GDI draws the ellipse itself when it lies within the box that can be drawn.
    if (!MarkupFigureExceeds(bounds, figureBox))
    {
        DrawFigure(dc, stroke, width, fill, bounds,
                   [&](HDC hdc) { ::Ellipse(hdc, 0, 0, bounds.right, bounds.bottom); });
        return;
    }
    // An ellipse larger than what shows is drawn as the part of its outline that can show.
    std::vector<POINT> outline;
    MarkupEllipsePolygon(bounds, figureBox, outline);
    if (outline.empty())
        return;
    // Filled and stroked with the full ellipse's bounds, so a gradient runs as it would over the
    // uncut figure.
    DrawFigure(dc, stroke, width, fill, bounds, [&](HDC hdc) { ::Polygon(hdc, outline.data(), (int)outline.size()); });
}

CWVPMarkupInputElement* CWVPMarkupEllipse::InputHitTestCore(POINT point)
{
    // A figure one pixel thin has no inside to speak of: its whole box counts.
    int a = m_szRender.cx / 2, b = m_szRender.cy / 2;
    // Also keeps the division below from meeting a half-axis of 0.
    if (a < 1 || b < 1)
        return this;
    double dx = point.x - a, dy = point.y - b;
    // Inside when the squared distances, each measured in half-axes, add up to at most 1. For 100
    // by 50, point 90,25 gives 0.64 and hits; point 95,45 gives 0.81 + 0.64 and misses.
    return dx * dx / ((double)a * a) + dy * dy / ((double)b * b) <= 1.0 ? this : nullptr;
}

// ---- Line -----------------------------------------------------------------------------------
POINT CWVPMarkupLine::GetStart() const
{
    // An unset coordinate counts as 0, and the same holds for GetEnd.
    return {CWVPMarkupInt::ValueOf(GetValue(s_pX1Property), 0), CWVPMarkupInt::ValueOf(GetValue(s_pY1Property), 0)};
}

POINT CWVPMarkupLine::GetEnd() const
{
    return {CWVPMarkupInt::ValueOf(GetValue(s_pX2Property), 0), CWVPMarkupInt::ValueOf(GetValue(s_pY2Property), 0)};
}

// Reaches from the origin to the farther end in each direction, without the stroke: a line from
// 10,40 to 30,5 measures 30 by 40.
SIZE CWVPMarkupLine::MeasureOverride(CWVPMarkupDrawingContext*, int, int)
{
    POINT start = GetStart(), end = GetEnd();
    return {(std::max)(start.x, end.x), (std::max)(start.y, end.y)};
}

void CWVPMarkupLine::OnRender(CWVPMarkupDrawingContext* dc)
{
    CWVPMarkupBrush* stroke = GetStroke();
    POINT start = GetStart(), end = GetEnd();
    int width = GetStrokeWidth();
    HDC target = TargetOf(dc);
    // A line whose four coordinates are all 0, as when none is set, draws nothing, not even a dot.
    if (!target || !stroke || width <= 0 || (start.x == 0 && start.y == 0 && end.x == 0 && end.y == 0))
        return;
    // The ends may come in any order, so the box is sorted. A level line has a box of no height;
    // for a gradient stroke PaintFigureRegion grows it by half the stroke.
    RECT box = {(std::min)(start.x, end.x), (std::min)(start.y, end.y), (std::max)(start.x, end.x),
                (std::max)(start.y, end.y)};
    const RECT clip = FigureClipOf(target);
    width = MarkupFigureStroke(clip, width);
    const POINT ends[2] = {start, end};
    std::vector<POINT> cut;
    std::vector<DWORD> runs;
    MarkupClipPolyline(ends, 2, MarkupFigureBox(clip, width), cut, runs);
    if (runs.empty())
        return;
    // Two ends make one segment, so what is left of it is the single pair cut[0] and cut[1].
    DrawFigure(dc, stroke, width, nullptr, box, [&](HDC hdc) {
        ::MoveToEx(hdc, cut[0].x, cut[0].y, nullptr);
        ::LineTo(hdc, cut[1].x, cut[1].y);
    });
}

CWVPMarkupInputElement* CWVPMarkupLine::InputHitTestCore(POINT point)
{
    int width = GetStrokeWidth();
    // A line that draws no stroke can't be hit.
    if (!GetStroke() || width <= 0)
        return nullptr;
    POINT start = GetStart(), end = GetEnd();
    // Half the stroke lies on either side of the line. Everything below is measured from the start
    // point, which thus becomes 0,0.
    double h = width * 0.5;
    double dx = (double)end.x - start.x, dy = (double)end.y - start.y;
    double px = (double)point.x - start.x, py = (double)point.y - start.y;
    // Outside the line's box grown by half the stroke.
    if (px + h < (std::min)(dx, 0.0) || px - h > (std::max)(dx, 0.0) || py + h < (std::min)(dy, 0.0) ||
        py - h > (std::max)(dy, 0.0))
        return nullptr;
    // An upright line has no slope to compute; the horizontal distance alone decides.
    if (dx == 0)
        return std::fabs(px) <= h ? this : nullptr;
    // The vertical distance from the line against the stroke band measured vertically.
    double slope = dy / dx;
    // Dividing by the cosine turns half the stroke into its vertical extent. From 0,0 to 100,100
    // with width 4 that is 2 / cos 45° = 2.83: point 50,52 is 2 away and hits, point 50,53 is 3
    // away and misses.
    return std::fabs(h / std::cos(std::atan(slope))) >= std::fabs(px * slope - py) ? this : nullptr;
}

namespace
{
typedef CWVPMarkupDependencyProperty Property;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupShape, kTypeShape)
Property* CWVPMarkupShape::s_pFillProperty;
Property* CWVPMarkupShape::s_pStrokeProperty;
Property* CWVPMarkupShape::s_pStrokeThicknessProperty;
// Among the shapes drawn here only the polyline reads this one.
Property* CWVPMarkupShape::s_pStretchProperty;

// These properties only ask for a redraw when they change. Fill, Stroke and StrokeThickness have
// no default value: no brush means that part isn't drawn, and the thickness falls back in
// GetStrokeWidth.
void CWVPMarkupShape::RegisterProperties()
{
    CWVPMarkupType* t = Type();
    s_pFillProperty = Property::Register(L"Fill", CWVPMarkupBrush::Type(), t,
                                         new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsRender));
    s_pStrokeProperty = Property::Register(L"Stroke", CWVPMarkupBrush::Type(), t,
                                           new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsRender));
    s_pStrokeThicknessProperty = Property::Register(L"StrokeThickness", CWVPMarkupInt::Type(), t,
                                                    new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsRender));
    s_pStretchProperty = Property::Register(
        L"Stretch", CWVPMarkupEnum::Type(), t,
        new CWVPMarkupPropertyMetadata(CWVPMarkupEnum::CreateValue(0), MarkupConvertStretch, MetadataAffectsRender));
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupPointCollection, kTypePointCollection)

IMPLEMENT_MARKUP_TYPE(CWVPMarkupPolygon, kTypePolygon)
Property* CWVPMarkupPolygon::s_pPointsProperty;
// New points can change the size that MeasureOverride reports, so a redraw alone would not do.
void CWVPMarkupPolygon::RegisterProperties()
{
    s_pPointsProperty = Property::Register(L"Points", CWVPMarkupPointCollection::Type(), Type(),
                                           new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsMeasure));
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupPolyline, kTypePolyline)
Property* CWVPMarkupPolyline::s_pPointsProperty;
// Polygon and Polyline each register a Points property under their own type, and each GetPoints
// reads its own.
void CWVPMarkupPolyline::RegisterProperties()
{
    s_pPointsProperty = Property::Register(L"Points", CWVPMarkupPointCollection::Type(), Type(),
                                           new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsMeasure));
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupRectangle, kTypeRectangle)

IMPLEMENT_MARKUP_TYPE(CWVPMarkupEllipse, kTypeEllipse)

IMPLEMENT_MARKUP_TYPE(CWVPMarkupLine, kTypeLine)
Property* CWVPMarkupLine::s_pX1Property;
Property* CWVPMarkupLine::s_pY1Property;
Property* CWVPMarkupLine::s_pX2Property;
Property* CWVPMarkupLine::s_pY2Property;
// The measured size comes straight from these coordinates, hence a new measure on each change.
void CWVPMarkupLine::RegisterProperties()
{
    s_pX1Property = Property::Register(L"X1", CWVPMarkupInt::Type(), Type(),
                                       new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsMeasure));
    s_pY1Property = Property::Register(L"Y1", CWVPMarkupInt::Type(), Type(),
                                       new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsMeasure));
    s_pX2Property = Property::Register(L"X2", CWVPMarkupInt::Type(), Type(),
                                       new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsMeasure));
    s_pY2Property = Property::Register(L"Y2", CWVPMarkupInt::Type(), Type(),
                                       new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsMeasure));
}
