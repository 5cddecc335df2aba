/*
 * Turns colours and gradient stops into pixels on the device context of a drawing context. A solid
 * brush fills the rectangle directly; a gradient brush sorts its stops, projects each pixel, row
 * or column onto the line from start to end point, and blits the resulting bitmap. The points are
 * fractions of the rectangle being filled, so the same brush adapts to any size. Colours live in
 * dependency properties, which the RegisterProperties methods must create before a brush or stop
 * is used. Painting gives up silently when there is nothing to draw or no bitmap can be made.
 */
#include "uilib/markup/MarkupBrush.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "uilib/foundation/ImageManager.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupDependencyProperty.h"
#include "uilib/markup/MarkupDrawingContext.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"

CWVPMarkupDependencyProperty* CWVPMarkupSolidColorBrush::s_pColorProperty;
CWVPMarkupDependencyProperty* CWVPMarkupGradientStop::s_pColorProperty;
CWVPMarkupDependencyProperty* CWVPMarkupGradientStop::s_pOffsetProperty;
CWVPMarkupDependencyProperty* CWVPMarkupLinearGradientBrush::s_pStartPointProperty;
CWVPMarkupDependencyProperty* CWVPMarkupLinearGradientBrush::s_pEndPointProperty;

void MarkupFillOpaque(HDC dc, const RECT& rect, COLORREF color)
{
    CDC::FillSolidRectAnyLayout(dc, &rect, color);
}

// ---- Brush ----------------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupBrush, kTypeBrush)

CWVPMarkupObject* CWVPMarkupBrush::ConvertFrom(CWVPMarkupObject* source)
{
    // Only a string object that parses as a colour converts; anything else gives null. The result
    // is a new brush, and the source is left for the caller to release.
    COLORREF color = 0;
    if (!source || source->GetType() != CWVPMarkupString::Type() ||
        !CWVPMarkupColor::ParseColor(static_cast<CWVPMarkupString*>(source)->GetText(), &color))
        return nullptr;
    return new CWVPMarkupSolidColorBrush(color);
}

// The base brush paints nothing; derived brushes override this.
void CWVPMarkupBrush::FillRect(CWVPMarkupDrawingContext*, RECT)
{
}

COLORREF CWVPMarkupBrush::GetColor() const
{
    return 0;
}

// ---- Solid colour ---------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupSolidColorBrush, kTypeSolidColorBrush)

CWVPMarkupSolidColorBrush::CWVPMarkupSolidColorBrush(COLORREF color)
{
    SetValue(s_pColorProperty, new CWVPMarkupColor(color));
}

void CWVPMarkupSolidColorBrush::RegisterProperties()
{
    s_pColorProperty = CWVPMarkupDependencyProperty::Register(L"Color", CWVPMarkupColor::Type(), Type());
}

BOOL CWVPMarkupSolidColorBrush::HasColor() const
{
    // Tells an unset colour from black, since GetColor returns 0 for both.
    return GetValue(s_pColorProperty) != nullptr;
}

COLORREF CWVPMarkupSolidColorBrush::GetColor() const
{
    CWVPMarkupObject* v = GetValue(s_pColorProperty);
    return v ? static_cast<CWVPMarkupColor*>(v)->GetValue() : 0;
}

BOOL CWVPMarkupSolidColorBrush::IsEqual(const CWVPMarkupObject* other) const
{
    return other && other->GetType() == Type() &&
           static_cast<const CWVPMarkupSolidColorBrush*>(other)->GetColor() == GetColor();
}

void CWVPMarkupSolidColorBrush::FillRect(CWVPMarkupDrawingContext* dc, RECT rect)
{
    // Without this test a brush with no colour would paint black.
    if (!HasColor() || !dc || !dc->GetDC())
        return;
    MarkupFillOpaque(dc->GetDC(), rect, GetColor());
}

// ---- Gradient stops -------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupGradientStop, kTypeGradientStop)

void CWVPMarkupGradientStop::RegisterProperties()
{
    s_pColorProperty = CWVPMarkupDependencyProperty::Register(L"Color", CWVPMarkupColor::Type(), Type());
    s_pOffsetProperty = CWVPMarkupDependencyProperty::Register(L"Offset", CWVPMarkupDouble::Type(), Type());
}

COLORREF CWVPMarkupGradientStop::GetColor() const
{
    CWVPMarkupObject* v = GetValue(s_pColorProperty);
    return v ? static_cast<CWVPMarkupColor*>(v)->GetValue() : 0;
}

double CWVPMarkupGradientStop::GetOffset() const
{
    CWVPMarkupObject* v = GetValue(s_pOffsetProperty);
    return v ? static_cast<CWVPMarkupDouble*>(v)->GetValue() : 0.0;
}

CWVPMarkupGradientStops::CWVPMarkupGradientStops() : CWVPMarkupCollection(CWVPMarkupGradientStop::Type())
{
}

// ---- Linear gradient ------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupLinearGradientBrush, kTypeLinearGradientBrush)

void CWVPMarkupLinearGradientBrush::RegisterProperties()
{
    s_pStartPointProperty = CWVPMarkupDependencyProperty::Register(L"StartPoint", CWVPMarkupPoint::Type(), Type());
    s_pEndPointProperty = CWVPMarkupDependencyProperty::Register(L"EndPoint", CWVPMarkupPoint::Type(), Type());
}

// The stop collection exists from construction on and belongs to the brush until the destructor
// releases it, so the other methods use it without a null check.
CWVPMarkupLinearGradientBrush::CWVPMarkupLinearGradientBrush() : m_pStops(new CWVPMarkupGradientStops())
{
}

CWVPMarkupLinearGradientBrush::~CWVPMarkupLinearGradientBrush()
{
    m_pStops->Release();
}

void CWVPMarkupLinearGradientBrush::SetContentObject(CWVPMarkupBuilder* builder, CWVPMarkupObject* content)
{
    // Child elements of the brush are its stops, so content goes straight to the collection.
    m_pStops->SetContentObject(builder, content);
}

BOOL CWVPMarkupLinearGradientBrush::HasContentObject() const
{
    return m_pStops->HasContentObject();
}

namespace
{
// One gradient stop prepared for interpolation. The gap is the distance to the preceding stop in
// sorted order and stays 0 for the first one.
struct Stop
{
    BYTE b, g, r;
    double offset;
    int position;
    double gap;
};

// Colour at parameter t, for stops sorted by offset and not empty. Outside the outer stops the
// nearest end colour continues. The result has blue in the low byte, as a 32-bit DIB expects,
// whereas a COLORREF has red there.
DWORD ColorAt(const std::vector<Stop>& stops, double t)
{
    auto pack = [](const Stop& s) { return (DWORD)s.b | ((DWORD)s.g << 8) | ((DWORD)s.r << 16); };
    if (t <= stops.front().offset)
        return pack(stops.front());
    if (t >= stops.back().offset)
        return pack(stops.back());
    for (size_t i = 1; i < stops.size(); ++i)
    {
        if (t < stops[i].offset && stops[i].gap != 0)
        {
            // The weight f belongs to the earlier stop. For offsets 0 and 1 and t = 0.25 it is
            // 0.75, so red values of 200 and 100 mix to 175.
            double f = (stops[i].offset - t) / stops[i].gap;
            const Stop& a = stops[i - 1];
            const Stop& b = stops[i];
            int r = (int)(f * a.r + (1 - f) * b.r);
            int g = (int)(f * a.g + (1 - f) * b.g);
            int bl = (int)(f * a.b + (1 - f) * b.b);
            return (DWORD)bl | ((DWORD)g << 8) | ((DWORD)r << 16);
        }
    }
    return pack(stops.back());
}
} // namespace

void CWVPMarkupLinearGradientBrush::FillRect(CWVPMarkupDrawingContext* dc, RECT rect)
{
    int count = m_pStops->GetCount();
    // 64-bit extents: a rectangle may span more than an int's range.
    long long wide = (long long)rect.right - rect.left, high = (long long)rect.bottom - rect.top;
    int w = (int)(std::min)(wide, (long long)INT_MAX), h = (int)(std::min)(high, (long long)INT_MAX);
    if (!dc || !dc->GetDC() || count == 0 || w < 1 || h < 1)
        return;
    // A single stop has no neighbour to blend with, so it fills the rectangle evenly.
    if (count == 1)
    {
        MarkupFillOpaque(dc->GetDC(), rect, static_cast<CWVPMarkupGradientStop*>(m_pStops->GetItem(0))->GetColor());
        return;
    }
    const CWVPMarkupPoint* start = static_cast<const CWVPMarkupPoint*>(GetValue(s_pStartPointProperty));
    const CWVPMarkupPoint* end = static_cast<const CWVPMarkupPoint*>(GetValue(s_pEndPointProperty));
    // Unset points default to (0,0) and (1,1), which gives a diagonal from the top left to the
    // bottom right corner.
    double sx = (start ? start->m_dX : 0.0) * w, sy = (start ? start->m_dY : 0.0) * h;
    double ex = (end ? end->m_dX : 1.0) * w, ey = (end ? end->m_dY : 1.0) * h;
    // A line of no length has no direction, and its squared length is the divisor in param below.
    if (sx == ex && sy == ey)
        return;
    // The clip box is moved into element coordinates, with the rectangle's corner at 0,0, and then
    // cut to the rectangle. An empty result means there is nothing to paint.
    RECT visible = dc->GetClipBox();
    if (dc->IsUncachedContext())
        ::InflateRect(&visible, 1, 1);
    ::OffsetRect(&visible, -rect.left, -rect.top);
    RECT whole = {0, 0, w, h};
    if (!::IntersectRect(&visible, &visible, &whole))
        return;
    // Only the visible part gets a bitmap: an element may be far larger than any bitmap can be.
    const int vw = visible.right - visible.left, vh = visible.bottom - visible.top;
    void* bits = nullptr;
    HBITMAP bitmap = CWVPImageManager::CreateDIBSection32(nullptr, vw, vh, &bits);
    if (!bitmap || !bits)
    {
        if (bitmap)
            ::DeleteObject(bitmap);
        return;
    }
    std::vector<Stop> stops;
    for (int i = 0; i < count; ++i)
    {
        const CWVPMarkupGradientStop* s = static_cast<const CWVPMarkupGradientStop*>(m_pStops->GetItem(i));
        COLORREF c = s->GetColor();
        stops.push_back({GetBValue(c), GetGValue(c), GetRValue(c), s->GetOffset(), i, 0.0});
    }
    // The sort must be stable: stops with equal offsets keep their order in the collection, which
    // makes a hard edge. With red and then blue at 0.5, values just below 0.5 approach red, and
    // 0.5 itself starts at blue.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.offset < b.offset; });
    for (size_t i = 1; i < stops.size(); ++i)
        stops[i].gap = stops[i].offset - stops[i - 1].offset;

    double dx = ex - sx, dy = ey - sy, length2 = dx * dx + dy * dy;
    // Projects a point onto the gradient line: 0 at the start point, 1 at the end point. Rows are
    // sampled at y + 1, so on a vertical line over 4 rows the values are 0.25, 0.5, 0.75 and 1.
    auto param = [&](int x, int y) { return ((x - sx) * dx + (y + 1 - sy) * dy) / length2; };
    DWORD* pixels = static_cast<DWORD*>(bits);
    // The bitmap covers the visible part only; row 0 of its memory is the bottom row of the picture.
    // x and y are element coordinates.
    auto row = [&](int y) { return pixels + (size_t)(visible.bottom - 1 - y) * vw; };
    // On a vertical line dx is 0 and x drops out of param, so one colour serves a whole row.
    if (sx == ex)
    {
        for (int y = visible.top; y < visible.bottom; ++y)
            std::fill(row(y), row(y) + vw, ColorAt(stops, param(0, y)));
    }
    else if (sy == ey)
    {
        // On a horizontal line dy is 0 and the rows are all alike: the first is computed and the
        // others are copied from it.
        DWORD* first = row(visible.top);
        for (int x = visible.left; x < visible.right; ++x)
            first[x - visible.left] = ColorAt(stops, param(x, 0));
        for (int y = visible.top + 1; y < visible.bottom; ++y)
            ::CopyMemory(row(y), first, (size_t)vw * sizeof(DWORD));
    }
    else
    {
        for (int y = visible.top; y < visible.bottom; ++y)
            for (int x = visible.left; x < visible.right; ++x)
                row(y)[x - visible.left] = ColorAt(stops, param(x, y));
    }
    // The bitmap has to be deselected before it is deleted, because GDI does not delete a bitmap
    // that is still selected into a device context.
    HDC memory = ::CreateCompatibleDC(dc->GetDC());
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(dc->GetDC(), rect.left + visible.left, rect.top + visible.top, vw, vh, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
}
