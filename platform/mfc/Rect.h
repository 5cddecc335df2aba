// CRect: a RECT with the geometry the windows and drawing code use (size, centre, offsets,
// intersections, normalising, point tests).
#pragma once

#include "platform/mfc/Point.h"

// Adds geometry to a RECT without adding data members, so a CRect can go wherever Win32 takes a
// RECT pointer. The four edges are what is stored; width and height are differences, and the right
// and bottom edges count as just outside. Operators that take a point or size move the rectangle
// through OffsetRect, while those that take a RECT pointer grow or shrink it edge by edge.
// Reversed edges are kept as given until NormalizeRect is called, so call it before testing or
// combining a rectangle whose corners may be swapped.
class CRect : public tagRECT
{
  public:
    CRect() noexcept
    {
        left = top = right = bottom = 0;
    }
    CRect(int l, int t, int r, int b) noexcept
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& r) noexcept
    {
        ::CopyRect(this, &r);
    }
    CRect(const RECT* r) noexcept
    {
        ::CopyRect(this, r);
    }
    CRect(POINT p, SIZE s) noexcept
    {
        left = p.x;
        top = p.y;
        right = p.x + s.cx;
        bottom = p.y + s.cy;
    }
    // The second argument is a corner here but an extent in the overload above: from (10, 20), a
    // SIZE of (5, 5) gives right 15, while a POINT of (5, 5) gives right 5, left of the left edge.
    CRect(POINT tl, POINT br) noexcept
    {
        left = tl.x;
        top = tl.y;
        right = br.x;
        bottom = br.y;
    }

    int Width() const noexcept
    {
        return right - left;
    }
    int Height() const noexcept
    {
        return bottom - top;
    }
    CSize Size() const noexcept
    {
        return CSize(Width(), Height());
    }
    // Views the first two LONGs, left and top, as a CPoint. This depends on CPoint having exactly
    // the layout of a POINT. The reference aliases the rectangle, so writing to it moves that
    // corner alone and changes the size.
    CPoint& TopLeft() noexcept
    {
        return *reinterpret_cast<CPoint*>(this);
    }
    CPoint& BottomRight() noexcept
    {
        // One CPoint further on lie right and bottom, the third and fourth LONGs.
        return *(reinterpret_cast<CPoint*>(this) + 1);
    }
    const CPoint& TopLeft() const noexcept
    {
        return *reinterpret_cast<const CPoint*>(this);
    }
    const CPoint& BottomRight() const noexcept
    {
        return *(reinterpret_cast<const CPoint*>(this) + 1);
    }
    // Integer division drops the fraction towards zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    CPoint CenterPoint() const noexcept
    {
        return CPoint((left + right) / 2, (top + bottom) / 2);
    }
    void SwapLeftRight() noexcept
    {
        LONG t = left;
        left = right;
        right = t;
    }

    operator LPRECT() noexcept
    {
        return this;
    }
    operator LPCRECT() const noexcept
    {
        return this;
    }

    // True when the width or height is zero or negative, so a rectangle with reversed edges also
    // counts as empty.
    BOOL IsRectEmpty() const noexcept
    {
        return ::IsRectEmpty(this);
    }
    // Stricter than IsRectEmpty: (5, 5, 5, 5) is empty but not null.
    BOOL IsRectNull() const noexcept
    {
        return left == 0 && right == 0 && top == 0 && bottom == 0;
    }
    // The left and top edges are inside, the right and bottom ones are not: (0, 0, 10, 10) holds
    // (9, 9) but not (10, 10).
    BOOL PtInRect(POINT p) const noexcept
    {
        return ::PtInRect(this, p);
    }

    void SetRect(int l, int t, int r, int b) noexcept
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRect(POINT tl, POINT br) noexcept
    {
        SetRect(tl.x, tl.y, br.x, br.y);
    }
    void SetRectEmpty() noexcept
    {
        left = top = right = bottom = 0;
    }
    void CopyRect(const RECT* r) noexcept
    {
        ::CopyRect(this, r);
    }
    BOOL EqualRect(const RECT* r) const noexcept
    {
        return ::EqualRect(this, r);
    }

    // Moves both opposite edges outwards, so the width grows by twice x and the height by twice y.
    void InflateRect(int x, int y) noexcept
    {
        ::InflateRect(this, x, y);
    }
    void InflateRect(SIZE s) noexcept
    {
        ::InflateRect(this, s.cx, s.cy);
    }
    // The fields of r are four separate amounts, one for each edge, not a position: (10, 10, 20,
    // 20) inflated by (1, 2, 3, 4) becomes (9, 8, 23, 24).
    void InflateRect(const RECT* r) noexcept
    {
        left -= r->left;
        top -= r->top;
        right += r->right;
        bottom += r->bottom;
    }
    void InflateRect(int l, int t, int r, int b) noexcept
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // Nothing stops at zero: taking 6 from both sides of a width of 10 leaves a width of -2.
    void DeflateRect(int x, int y) noexcept
    {
        ::InflateRect(this, -x, -y);
    }
    void DeflateRect(SIZE s) noexcept
    {
        ::InflateRect(this, -s.cx, -s.cy);
    }
    void DeflateRect(const RECT* r) noexcept
    {
        left += r->left;
        top += r->top;
        right -= r->right;
        bottom -= r->bottom;
    }
    void DeflateRect(int l, int t, int r, int b) noexcept
    {
        left += l;
        top += t;
        right -= r;
        bottom -= b;
    }

    void OffsetRect(int x, int y) noexcept
    {
        ::OffsetRect(this, x, y);
    }
    void OffsetRect(POINT p) noexcept
    {
        ::OffsetRect(this, p.x, p.y);
    }
    void OffsetRect(SIZE s) noexcept
    {
        ::OffsetRect(this, s.cx, s.cy);
    }
    void MoveToY(int y) noexcept
    {
        // Bottom comes first because Height() still needs the old top. With top 10, bottom 30 and
        // y 5, bottom becomes 25 and then top 5; the other order would change the height.
        bottom = Height() + y;
        top = y;
    }
    void MoveToX(int x) noexcept
    {
        // Right is set before left for the same reason as in MoveToY.
        right = Width() + x;
        left = x;
    }
    void MoveToXY(int x, int y) noexcept
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT p) noexcept
    {
        MoveToXY(p.x, p.y);
    }
    void NormalizeRect() noexcept
    {
        if (left > right)
            SwapLeftRight();
        if (top > bottom)
        {
            LONG t = top;
            top = bottom;
            bottom = t;
        }
    }

    // Returns zero and leaves this rectangle all zero when a and b do not overlap.
    BOOL IntersectRect(const RECT* a, const RECT* b) noexcept
    {
        return ::IntersectRect(this, a, b);
    }
    // An empty input is ignored, so the union of an empty rectangle and another is just the other
    // one.
    BOOL UnionRect(const RECT* a, const RECT* b) noexcept
    {
        return ::UnionRect(this, a, b);
    }
    // The result must itself be a rectangle, so b is cut off only where it spans a fully in one
    // direction. (0, 0, 10, 10) less (6, 0, 10, 10) leaves (0, 0, 6, 10), but less (6, 6, 10, 10)
    // it stays whole.
    BOOL SubtractRect(const RECT* a, const RECT* b) noexcept
    {
        return ::SubtractRect(this, a, b);
    }

    void operator=(const RECT& r) noexcept
    {
        ::CopyRect(this, &r);
    }
    // Compares the four edges, so two empty rectangles at different places are not equal.
    BOOL operator==(const RECT& r) const noexcept
    {
        return ::EqualRect(this, &r);
    }
    BOOL operator!=(const RECT& r) const noexcept
    {
        return !::EqualRect(this, &r);
    }
    void operator+=(POINT p) noexcept
    {
        OffsetRect(p);
    }
    void operator+=(SIZE s) noexcept
    {
        OffsetRect(s);
    }
    // Grows the rectangle by the four amounts in r; the point and size overloads move it instead.
    void operator+=(const RECT* r) noexcept
    {
        InflateRect(r);
    }
    void operator-=(POINT p) noexcept
    {
        OffsetRect(-p.x, -p.y);
    }
    void operator-=(SIZE s) noexcept
    {
        OffsetRect(-s.cx, -s.cy);
    }
    void operator-=(const RECT* r) noexcept
    {
        DeflateRect(r);
    }
    void operator&=(const RECT& r) noexcept
    {
        ::IntersectRect(this, this, &r);
    }
    void operator|=(const RECT& r) noexcept
    {
        ::UnionRect(this, this, &r);
    }

    CRect operator+(POINT p) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(p);
        return r;
    }
    CRect operator-(POINT p) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(-p.x, -p.y);
        return r;
    }
    CRect operator+(SIZE s) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(s);
        return r;
    }
    CRect operator-(SIZE s) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(-s.cx, -s.cy);
        return r;
    }
    CRect operator+(const RECT* d) const noexcept
    {
        CRect r(*this);
        r.InflateRect(d);
        return r;
    }
    CRect operator-(const RECT* d) const noexcept
    {
        CRect r(*this);
        r.DeflateRect(d);
        return r;
    }
    CRect operator&(const RECT& o) const noexcept
    {
        CRect r;
        ::IntersectRect(&r, this, &o);
        return r;
    }
    CRect operator|(const RECT& o) const noexcept
    {
        CRect r;
        ::UnionRect(&r, this, &o);
        return r;
    }
    // Scales each edge by itself, rounding to the nearest integer, so rectangles that share an
    // edge still share it afterwards. The width may round differently from a scaled width: edges 1
    // and 2 times 1/2 both become 1. A div of zero makes every edge -1.
    CRect MulDiv(int mul, int div) const noexcept
    {
        return CRect(::MulDiv(left, mul, div), ::MulDiv(top, mul, div), ::MulDiv(right, mul, div),
                     ::MulDiv(bottom, mul, div));
    }
};

// Defined here because the body needs the complete CRect, which Size.h only declares. The result
// is a moved copy; r is not changed.
inline CRect CSize::operator+(const RECT* r) const noexcept
{
    return CRect(r) + *this;
}

// Despite the operand order this is the rectangle moved back by the size, not the size less the
// rectangle.
inline CRect CSize::operator-(const RECT* r) const noexcept
{
    return CRect(r) - *this;
}

inline CRect CPoint::operator+(const RECT* r) const noexcept
{
    return CRect(r) + *this;
}

inline CRect CPoint::operator-(const RECT* r) const noexcept
{
    return CRect(r) - *this;
}
