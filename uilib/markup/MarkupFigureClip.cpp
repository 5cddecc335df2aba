/*
 * Cuts polygons, polylines and ellipses to a rectangle, working in double and rounding to whole
 * pixels only at the end. MarkupFigureBox supplies that rectangle with room for the stroke, and
 * MarkupFigureExceeds tells whether a figure reaches outside it at all. Polygons are cut edge by
 * edge and stay closed, polylines are cut segment by segment and may fall into several runs, and
 * an ellipse is first turned into a polygon that then goes through the polygon cut.
 */
#include "uilib/markup/MarkupFigureClip.h"

#include "uilib/foundation/PixelMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// What a cut figure's box keeps beyond half the stroke, so that rounding never shows an added edge.
const int kFigureClipMargin = 4;
// The points of the finest ellipse polygon: an ellipse as wide as the coordinates reach needs fewer.
const int kMaxEllipsePoints = 1 << 18;
const int kMinEllipsePoints = 64;

struct FigurePoint
{
    double x, y;
};

// Coordinates of a box edge in the order the polygon cut visits them.
enum FigureEdge
{
    kFigureLeft,
    kFigureRight,
    kFigureTop,
    kFigureBottom
};

BOOL FigureInside(const FigurePoint& p, FigureEdge edge, const RECT& box)
{
    switch (edge)
    {
    case kFigureLeft:
        return p.x >= box.left;
    case kFigureRight:
        return p.x <= box.right;
    case kFigureTop:
        return p.y >= box.top;
    default:
        return p.y <= box.bottom;
    }
}

// The points a and b must lie on different sides of the edge, as MarkupClipPolygon sees to; their
// coordinates across the edge then differ, so the divisor cannot be zero.
FigurePoint FigureCrossing(const FigurePoint& a, const FigurePoint& b, FigureEdge edge, const RECT& box)
{
    const BOOL vertical = edge == kFigureLeft || edge == kFigureRight;
    const double at = edge == kFigureLeft    ? box.left
                      : edge == kFigureRight ? box.right
                      : edge == kFigureTop   ? box.top
                                             : box.bottom;
    if (vertical)
    {
        const double t = (at - a.x) / (b.x - a.x);
        return {at, a.y + t * (b.y - a.y)};
    }
    const double t = (at - a.y) / (b.y - a.y);
    return {a.x + t * (b.x - a.x), at};
}

POINT FigureRound(const FigurePoint& p)
{
    return {WVPSaturate(std::llround(p.x)), WVPSaturate(std::llround(p.y))};
}
} // namespace

RECT MarkupFigureBox(const RECT& clip, int strokeWidth)
{
    // A stroke of 10 gives 10 / 2 + 4 = 9, so a clip box from 0 to 100 grows to -9 to 109.
    const int grow = WVPAddPixels(std::max(strokeWidth, 0) / 2, kFigureClipMargin);
    return {WVPAddPixels(clip.left, -grow), WVPAddPixels(clip.top, -grow), WVPAddPixels(clip.right, grow),
            WVPAddPixels(clip.bottom, grow)};
}

int MarkupFigureStroke(const RECT& clip, int strokeWidth)
{
    // A clip box of 100 by 50 gives 2 * 150 + 2 = 302: a stroke of 1000 comes back as 302, one of
    // 5 unchanged. The sum is taken in 64 bits because the extent of a RECT can exceed an int.
    const long long span = 2 * ((long long)clip.right - clip.left + (long long)clip.bottom - clip.top) + 2;
    return (int)std::min<long long>(strokeWidth, std::max<long long>(span, 1));
}

BOOL MarkupFigureExceeds(const RECT& bounds, const RECT& box)
{
    return bounds.left < box.left || bounds.top < box.top || bounds.right > box.right || bounds.bottom > box.bottom;
}

void MarkupClipPolygon(const POINT* points, int count, const RECT& box, std::vector<POINT>& out)
{
    out.clear();
    std::vector<FigurePoint> current, next;
    current.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        current.push_back({double(points[i].x), double(points[i].y)});
    // Sutherland and Hodgman: each pass cuts the result of the previous one at a single edge and
    // keeps the order of the points.
    for (FigureEdge edge : {kFigureLeft, kFigureRight, kFigureTop, kFigureBottom})
    {
        next.clear();
        for (size_t i = 0; i < current.size(); ++i)
        {
            // For i = 0 the predecessor is the last point, so the closing side is cut like the
            // others.
            const FigurePoint& a = current[(i + current.size() - 1) % current.size()];
            const FigurePoint& b = current[i];
            const BOOL aIn = FigureInside(a, edge, box), bIn = FigureInside(b, edge, box);
            if (bIn)
            {
                if (!aIn)
                    next.push_back(FigureCrossing(a, b, edge, box));
                next.push_back(b);
            }
            else if (aIn)
                next.push_back(FigureCrossing(a, b, edge, box));
        }
        current.swap(next);
    }
    for (const FigurePoint& p : current)
        out.push_back(FigureRound(p));
}

void MarkupClipPolyline(const POINT* points, int count, const RECT& box, std::vector<POINT>& out,
                        std::vector<DWORD>& counts)
{
    // With a box from x = 5 to 15, the points x = 0, 10, 20 on one line inside it give 5, 10, 15
    // and a single count of 3: the second segment starts uncut where the first ended, so it
    // extends the run.
    out.clear();
    counts.clear();
    BOOL open = FALSE; // the last run ends at the start of the next segment, uncut
    for (int i = 1; i < count; ++i)
    {
        const double x0 = points[i - 1].x, y0 = points[i - 1].y;
        const double dx = double(points[i].x) - x0, dy = double(points[i].y) - y0;
        // Liang and Barsky: the segment's parameter range inside each of the four edges.
        double t0 = 0, t1 = 1;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x0 - box.left, box.right - x0, y0 - box.top, box.bottom - y0};
        BOOL inside = TRUE;
        for (int k = 0; k < 4 && inside; ++k)
        {
            // The segment runs parallel to this edge, so it lies wholly on one side of it; q, the
            // distance of its start from the edge, decides.
            if (p[k] == 0)
                inside = q[k] >= 0;
            else
            {
                const double t = q[k] / p[k];
                // A negative p means the segment enters through this edge and raises the start t0;
                // a positive one means it leaves and lowers the end t1.
                if (p[k] < 0)
                    t0 = std::max(t0, t);
                else
                    t1 = std::min(t1, t);
                inside = t0 <= t1;
            }
        }
        if (!inside)
        {
            open = FALSE;
            continue;
        }
        const POINT end = FigureRound({x0 + t1 * dx, y0 + t1 * dy});
        if (!(open && t0 == 0))
        {
            out.push_back(FigureRound({x0 + t0 * dx, y0 + t0 * dy}));
            counts.push_back(1);
        }
        out.push_back(end);
        ++counts.back();
        // A segment cut at its end has left the box, so the next visible one must begin a new run.
        open = t1 == 1;
    }
}

void MarkupEllipsePolygon(const RECT& bounds, const RECT& box, std::vector<POINT>& out)
{
    const double a = ((double)bounds.right - bounds.left) / 2, b = ((double)bounds.bottom - bounds.top) / 2;
    const double cx = bounds.left + a, cy = bounds.top + b;
    // A chord of a circle of radius r spanning the angle 2*pi/n strays r*(1 - cos(pi/n)), about
    // r*pi*pi/(2*n*n), from the arc: under half a pixel for n of pi*sqrt(r).
    const double radius = std::max(std::fabs(a), std::fabs(b));
    // Between the two bounds 4 * sqrt(r) points keep a chord within about pi * pi / 32, or 0.31
    // pixel, of the arc before rounding: a radius of 10000 takes 400 points.
    const int n = (int)std::min<double>(kMaxEllipsePoints, std::max<double>(kMinEllipsePoints, 4 * std::sqrt(radius)));
    std::vector<POINT> outline;
    outline.reserve(size_t(n));
    const double kTurn = 6.283185307179586;
    for (int i = 0; i < n; ++i)
    {
        const double angle = kTurn * i / n;
        outline.push_back(FigureRound({cx + a * std::cos(angle), cy + b * std::sin(angle)}));
    }
    MarkupClipPolygon(outline.data(), n, box, out);
}
