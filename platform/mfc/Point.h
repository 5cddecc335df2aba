// CPoint: a POINT with arithmetic against points and sizes.
#pragma once

#include "platform/mfc/Size.h"

// Adds no data to tagPOINT, so it can stand wherever a POINT is wanted. Adding or subtracting a
// size gives a point, while subtracting a point gives a size.
class CPoint : public tagPOINT
{
  public:
    CPoint() noexcept
    {
        x = y = 0;
    }
    CPoint(int ix, int iy) noexcept
    {
        x = ix;
        y = iy;
    }
    // Implicit, so a POINT filled by a Win32 call can be passed where a CPoint is expected.
    CPoint(POINT p) noexcept
    {
        x = p.x;
        y = p.y;
    }
    CPoint(SIZE s) noexcept
    {
        x = s.cx;
        y = s.cy;
    }
    // From a packed mouse position (signed 16-bit halves).
    CPoint(LPARAM packed) noexcept
    {
        // The casts keep the sign: a low word of 0xFFF6 gives -10, not 65526, as happens on a
        // monitor left of the primary one.
        x = (short)LOWORD(packed);
        y = (short)HIWORD(packed);
    }

    void Offset(int dx, int dy) noexcept
    {
        x += dx;
        y += dy;
    }
    void Offset(POINT p) noexcept
    {
        x += p.x;
        y += p.y;
    }
    void Offset(SIZE s) noexcept
    {
        x += s.cx;
        y += s.cy;
    }
    void SetPoint(int ix, int iy) noexcept
    {
        x = ix;
        y = iy;
    }

    BOOL operator==(POINT p) const noexcept
    {
        return x == p.x && y == p.y;
    }
    BOOL operator!=(POINT p) const noexcept
    {
        // Built on operator==, so the two cannot disagree.
        return !(*this == p);
    }
    void operator+=(SIZE s) noexcept
    {
        x += s.cx;
        y += s.cy;
    }
    void operator-=(SIZE s) noexcept
    {
        x -= s.cx;
        y -= s.cy;
    }
    void operator+=(POINT p) noexcept
    {
        x += p.x;
        y += p.y;
    }
    void operator-=(POINT p) noexcept
    {
        x -= p.x;
        y -= p.y;
    }

    CPoint operator+(SIZE s) const noexcept
    {
        return CPoint(x + s.cx, y + s.cy);
    }
    CPoint operator-(SIZE s) const noexcept
    {
        return CPoint(x - s.cx, y - s.cy);
    }
    CPoint operator-() const noexcept
    {
        return CPoint(-x, -y);
    }
    CPoint operator+(POINT p) const noexcept
    {
        return CPoint(x + p.x, y + p.y);
    }
    // The distance between two points: (10, 7) minus (4, 2) gives a CSize of (6, 5).
    CSize operator-(POINT p) const noexcept
    {
        return CSize(x - p.x, y - p.y);
    }
    CRect operator+(const RECT* r) const noexcept;
    CRect operator-(const RECT* r) const noexcept;
};

// Defined here because CPoint must be complete before it can be returned by value.
inline CPoint CSize::operator+(POINT p) const noexcept
{
    return CPoint(cx + p.x, cy + p.y);
}

inline CPoint CSize::operator-(POINT p) const noexcept
{
    return CPoint(cx - p.x, cy - p.y);
}
