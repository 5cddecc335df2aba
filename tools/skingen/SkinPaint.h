// The drawing primitives of the build-time picture generators (the program's skins and the
// Office 2007 image set): colours, a supersampled canvas, shape tests, fills and arrow glyphs.
// Plain C++ for the build machine; no Win32.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace skinpaint
{

struct Rgb
{
    double r, g, b;
};

inline const Rgb kMagenta = {255, 0, 255};

inline Rgb Mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Rgb Grey(Rgb c, double amount)
{
    double y = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return Mix(c, {y, y, y}, amount);
}

// A picture of 24-bit colours, top-down; magenta is the transparent colour of the skins.
struct Canvas
{
    int w, h;
    std::vector<Rgb> px;
    Canvas(int width, int height) : w(width), h(height), px(size_t(width) * height, kMagenta)
    {
    }
    Rgb& At(int x, int y)
    {
        return px[size_t(y) * w + x];
    }
};

inline bool IsMagenta(const Rgb& c)
{
    return c.r == 255 && c.g == 0 && c.b == 255;
}

// Paints a shape given by a coverage test, 4x4 supersampled, clipped to a box. Over magenta the
// shape is either there or not (no pink seams around transparent corners); elsewhere it blends.
inline void Paint(Canvas& c, int x0, int y0, int x1, int y1, const std::function<bool(double, double)>& inside,
                  const std::function<Rgb(double, double)>& colour)
{
    for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(c.w, x1); ++x)
        {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
            if (hits == 0)
                continue;
            Rgb want = colour(x + 0.5, y + 0.5);
            Rgb& p = c.At(x, y);
            if (IsMagenta(p))
            {
                if (hits >= 8)
                    p = want;
            }
            else
                p = Mix(p, want, hits / 16.0);
        }
}

inline std::function<bool(double, double)> RoundRect(double x0, double y0, double x1, double y1, double r)
{
    return [=](double x, double y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return false;
        double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}

inline std::function<bool(double, double)> Disc(double cx, double cy, double r)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

inline std::function<bool(double, double)> Stroke(double ax, double ay, double bx, double by, double width)
{
    return [=](double x, double y) {
        double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
        double t = len > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len, 0.0, 1.0) : 0;
        double px = ax + t * dx - x, py = ay + t * dy - y;
        return px * px + py * py <= width * width / 4;
    };
}

inline std::function<bool(double, double)> Triangle(double ax, double ay, double bx, double by, double cx, double cy)
{
    return [=](double x, double y) {
        double d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
        double d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
        double d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    };
}

inline std::function<Rgb(double, double)> Solid(Rgb c)
{
    return [=](double, double) { return c; };
}

inline std::function<Rgb(double, double)> VGradient(double y0, double y1, Rgb top, Rgb bottom)
{
    return [=](double, double y) { return Mix(top, bottom, std::clamp((y - y0) / std::max(1.0, y1 - y0), 0.0, 1.0)); };
}

inline std::function<Rgb(double, double)> HGradient(double x0, double x1, Rgb left, Rgb right)
{
    return [=](double x, double) { return Mix(left, right, std::clamp((x - x0) / std::max(1.0, x1 - x0), 0.0, 1.0)); };
}

struct Frame
{
    Canvas& c;
    int x, y, w, h; // the frame's box inside the picture
};

// An arrow glyph pointing in one of four directions (0 up, 1 down, 2 left, 3 right).
inline void Arrow(const Frame& f, int direction, Rgb colour, double size)
{
    double cx = f.x + f.w / 2.0, cy = f.y + f.h / 2.0, s = size / 2;
    std::function<bool(double, double)> shape;
    switch (direction)
    {
    case 0:
        shape = Triangle(cx - s, cy + s / 2, cx + s, cy + s / 2, cx, cy - s / 2);
        break;
    case 1:
        shape = Triangle(cx - s, cy - s / 2, cx + s, cy - s / 2, cx, cy + s / 2);
        break;
    case 2:
        shape = Triangle(cx + s / 2, cy - s, cx + s / 2, cy + s, cx - s / 2, cy);
        break;
    default:
        shape = Triangle(cx - s / 2, cy - s, cx - s / 2, cy + s, cx + s / 2, cy);
        break;
    }
    Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, shape, Solid(colour));
}

} // namespace skinpaint
