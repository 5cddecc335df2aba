/*
 * Wraps a GDI device context as a pair of handles: m_hDC receives output, m_hAttribDC answers
 * queries. Usually both are the same handle, but they can be split, so state setters apply to both
 * while measuring and coordinate queries read the attribute context. Attach and Detach keep a
 * per-thread map from handles to objects in step with ownership, and the create functions go
 * through Attach. Solid fills and text have a separate path for right-to-left contexts, which
 * switches mirroring off for the drawing and restores it afterwards.
 */
#include "platform/mfc/DC.h"

#include "platform/mfc/ThreadState.h"
#include "platform/mfc/Wnd.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CDC, CObject)

namespace
{
void BindDC(CDC* dc, HDC handle)
{
    // Wrappers made by the handle map start unsplit, with one handle in both roles.
    dc->m_hDC = dc->m_hAttribDC = handle;
}

CHandleMap<CDC, HDC>* DCMap(bool create)
{
    // With create false, a lookup or cleanup doesn't bring a map into being just to find it empty.
    return AfxThreadHandleMap<CDC, HDC, BindDC>(AfxGetThreadState()->m_pmapHDC, create);
}
} // namespace

CDC::~CDC()
{
    // Once the window layer has ended, the handles are only forgotten, so neither the thread's
    // handle map nor GDI is used.
    if (AfxWindowLayerTerminated())
        m_hDC = m_hAttribDC = nullptr;
    if (m_hDC)
        ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const
{
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

CDC* PASCAL CDC::FromHandle(HDC handle)
{
    // For a handle with no attached object this yields a temporary wrapper, which DeleteTempMap
    // discards, so callers shouldn't keep the pointer.
    return DCMap(true)->FromHandle(handle);
}

void PASCAL CDC::DeleteTempMap()
{
    if (auto* map = DCMap(false))
        map->DeleteTemp();
}

// Takes over the handle; a null one returns FALSE, which lets the create functions return this
// result directly. The object should be empty beforehand, since an earlier handle is overwritten
// without being deleted.
BOOL CDC::Attach(HDC handle)
{
    if (!handle)
        return FALSE;
    m_hDC = handle;
    SetAttribDC(handle);
    DCMap(true)->SetPermanent(handle, this);
    return TRUE;
}

HDC CDC::Detach()
{
    HDC handle = m_hDC;
    if (handle)
    {
        // The entry goes before the caller can delete the handle. GDI reuses handle values, and a
        // stale entry would lead a new context to this object.
        if (auto* map = DCMap(false))
            map->RemoveHandle(handle, this);
    }
    ReleaseAttribDC();
    ReleaseOutputDC();
    return handle;
}

BOOL CDC::CreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* initData)
{
    return Attach(::CreateDCW(driver, device, output, (const DEVMODEW*)initData));
}

BOOL CDC::CreateIC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* initData)
{
    return Attach(::CreateICW(driver, device, output, (const DEVMODEW*)initData));
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    // A null source handle gives a memory context compatible with the screen.
    return Attach(::CreateCompatibleDC(dc->GetSafeHdc()));
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Detach runs first, so the destructor finds no handle and doesn't delete it again.
    return ::DeleteDC(Detach());
}

// Returns the saved level for RestoreDC, or 0 on failure. In a split context the two levels may
// differ, so -1, meaning the latest state, is the one value that suits both.
int CDC::SaveDC()
{
    int saved = 0;
    if (m_hAttribDC)
        saved = ::SaveDC(m_hAttribDC);
    if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0)
        saved = -1; // a split context can only be restored to its latest state
    return saved;
}

BOOL CDC::RestoreDC(int savedDC)
{
    BOOL ok = TRUE;
    if (m_hDC != m_hAttribDC)
        ok = ::RestoreDC(m_hDC, savedDC);
    if (m_hAttribDC)
        ok = ::RestoreDC(m_hAttribDC, savedDC) && ok;
    return ok;
}

CGdiObject* PASCAL CDC::SelectGdiObject(HDC dc, HGDIOBJ object)
{
    if (!dc || !object)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(dc, object));
}

// The output context comes first, so the attribute context's previous object is the one returned
// when both exist. If the handles are equal there must be only one call: a second would report the
// object just selected as the previous one.
HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    HGDIOBJ previous = nullptr;
    if (m_hDC != m_hAttribDC && m_hDC)
        previous = ::SelectObject(m_hDC, object);
    if (m_hAttribDC)
        previous = ::SelectObject(m_hAttribDC, object);
    return previous;
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    // A null object leaves the selection as it is, so it can't be used to deselect.
    if (!object)
        return nullptr;
    return CGdiObject::FromHandle(SelectObject(object->m_hObject));
}

CPen* CDC::SelectObject(CPen* pen)
{
    // The inner cast picks the CGdiObject overload; without it this method would call itself. The
    // outer cast is unchecked and relies on GDI returning the previous object of the same kind.
    return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen)));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(brush)));
}

CFont* CDC::SelectObject(CFont* font)
{
    return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(font)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(bitmap)));
}

int CDC::SelectObject(CRgn* region)
{
    // Selecting a region sets the clipping region and answers its complexity.
    return (int)(INT_PTR)SelectObject((HGDIOBJ)region->GetSafeHandle());
}

CGdiObject* CDC::SelectStockObject(int index)
{
    HGDIOBJ stock = ::GetStockObject(index);
    return stock ? CGdiObject::FromHandle(SelectObject(stock)) : nullptr;
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground)
{
    // Only the output context gets the palette.
    return CPalette::FromHandle(::SelectPalette(m_hDC, (HPALETTE)palette->GetSafeHandle(), forceBackground));
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    // Returned when there is no context at all.
    COLORREF previous = CLR_INVALID;
    if (m_hDC != m_hAttribDC && m_hDC)
        previous = ::SetBkColor(m_hDC, color);
    if (m_hAttribDC)
        previous = ::SetBkColor(m_hAttribDC, color);
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    COLORREF previous = CLR_INVALID;
    if (m_hDC != m_hAttribDC && m_hDC)
        previous = ::SetTextColor(m_hDC, color);
    if (m_hAttribDC)
        previous = ::SetTextColor(m_hAttribDC, color);
    return previous;
}

// Applies a setter to the output and the attribute context, answering the attribute's old value.
#define RW_DC_BOTH(call)                                                                                               \
    int previous = 0;                                                                                                  \
    if (m_hDC != m_hAttribDC && m_hDC)                                                                                 \
        previous = call(m_hDC, value);                                                                                 \
    if (m_hAttribDC)                                                                                                   \
        previous = call(m_hAttribDC, value);                                                                           \
    return previous

// The macro forms the whole body and needs a parameter named value. Without any context the result
// is 0.
int CDC::SetBkMode(int value)
{
    RW_DC_BOTH(::SetBkMode);
}

int CDC::SetROP2(int value)
{
    RW_DC_BOTH(::SetROP2);
}

int CDC::SetPolyFillMode(int value)
{
    RW_DC_BOTH(::SetPolyFillMode);
}

int CDC::SetStretchBltMode(int value)
{
    RW_DC_BOTH(::SetStretchBltMode);
}

int CDC::SetMapMode(int value)
{
    // Both contexts need the same mapping mode, or sizes measured on one wouldn't fit what is
    // drawn on the other.
    RW_DC_BOTH(::SetMapMode);
}

UINT CDC::SetTextAlign(UINT value)
{
    // The macro holds the old value in an int; GDI_ERROR passes through as -1 and comes back
    // unchanged as a UINT.
    RW_DC_BOTH(::SetTextAlign);
}

#undef RW_DC_BOTH

CPoint CDC::GetBrushOrg() const
{
    POINT p = {0, 0};
    ::GetBrushOrgEx(m_hDC, &p);
    return p;
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    // Brush origins are read and set on the output context alone, because they affect only how
    // patterns are drawn.
    POINT p = {0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &p);
    return p;
}

CPoint CDC::GetViewportOrg() const
{
    POINT p = {0, 0};
    ::GetViewportOrgEx(m_hAttribDC, &p);
    return p;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    // Both calls write their old origin into p, so the attribute context's value wins. With no
    // context the result stays (0, 0).
    POINT p = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC)
        ::SetViewportOrgEx(m_hDC, x, y, &p);
    if (m_hAttribDC)
        ::SetViewportOrgEx(m_hAttribDC, x, y, &p);
    return p;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT p = {0, 0};
    // In an unsplit context the offset must be applied once; a second call on the same handle
    // would move the origin twice.
    if (m_hDC != m_hAttribDC && m_hDC)
        ::OffsetViewportOrgEx(m_hDC, dx, dy, &p);
    if (m_hAttribDC)
        ::OffsetViewportOrgEx(m_hAttribDC, dx, dy, &p);
    return p;
}

CSize CDC::GetViewportExt() const
{
    SIZE s = {0, 0};
    ::GetViewportExtEx(m_hAttribDC, &s);
    return s;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE s = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC)
        ::SetViewportExtEx(m_hDC, cx, cy, &s);
    if (m_hAttribDC)
        ::SetViewportExtEx(m_hAttribDC, cx, cy, &s);
    return s;
}

CPoint CDC::GetWindowOrg() const
{
    POINT p = {0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &p);
    return p;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT p = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC)
        ::SetWindowOrgEx(m_hDC, x, y, &p);
    if (m_hAttribDC)
        ::SetWindowOrgEx(m_hAttribDC, x, y, &p);
    return p;
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    POINT p = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC)
        ::OffsetWindowOrgEx(m_hDC, dx, dy, &p);
    if (m_hAttribDC)
        ::OffsetWindowOrgEx(m_hAttribDC, dx, dy, &p);
    return p;
}

CSize CDC::GetWindowExt() const
{
    SIZE s = {0, 0};
    ::GetWindowExtEx(m_hAttribDC, &s);
    return s;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE s = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC)
        ::SetWindowExtEx(m_hDC, cx, cy, &s);
    if (m_hAttribDC)
        ::SetWindowExtEx(m_hAttribDC, cx, cy, &s);
    return s;
}

// Converts a size by mapping two points and subtracting, which cancels the origins. With a window
// origin of (100, 50) in MM_TEXT, 10x20 gives (100, 50) and (110, 70), so 10x20 again. In mapping
// modes where y points up, cy changes sign.
void CDC::DPtoLP(LPSIZE size) const
{
    POINT points[2] = {{0, 0}, {size->cx, size->cy}};
    ::DPtoLP(m_hAttribDC, points, 2);
    size->cx = points[1].x - points[0].x;
    size->cy = points[1].y - points[0].y;
}

void CDC::LPtoDP(LPSIZE size) const
{
    // At two pixels per unit with a viewport origin of (5, 5), 10x20 maps to (5, 5) and (25, 45),
    // which gives 20x40.
    POINT points[2] = {{0, 0}, {size->cx, size->cy}};
    ::LPtoDP(m_hAttribDC, points, 2);
    size->cx = points[1].x - points[0].x;
    size->cy = points[1].y - points[0].y;
}

// Replaces the clip region in both contexts; a null region handle removes clipping. GDI works on a
// copy, so the caller still owns the region. ERROR is the answer when there is no context.
int CDC::SelectClipRgn(CRgn* region)
{
    int result = ERROR;
    if (m_hDC != m_hAttribDC && m_hDC)
        result = ::SelectClipRgn(m_hDC, (HRGN)region->GetSafeHandle());
    if (m_hAttribDC)
        result = ::SelectClipRgn(m_hAttribDC, (HRGN)region->GetSafeHandle());
    return result;
}

int CDC::SelectClipRgn(CRgn* region, int mode)
{
    int result = ERROR;
    // Unlike the overload without a mode, this can combine the region with the current clipping
    // instead of replacing it.
    if (m_hDC != m_hAttribDC && m_hDC)
        result = ::ExtSelectClipRgn(m_hDC, (HRGN)region->GetSafeHandle(), mode);
    if (m_hAttribDC)
        result = ::ExtSelectClipRgn(m_hAttribDC, (HRGN)region->GetSafeHandle(), mode);
    return result;
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    int result = ERROR;
    if (m_hDC != m_hAttribDC && m_hDC)
        result = ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC)
        result = ::ExcludeClipRect(m_hAttribDC, x1, y1, x2, y2);
    return result;
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    int result = ERROR;
    // One call per distinct context, as in the other clipping methods; the attribute context's
    // region type is returned.
    if (m_hDC != m_hAttribDC && m_hDC)
        result = ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC)
        result = ::IntersectClipRect(m_hAttribDC, x1, y1, x2, y2);
    return result;
}

int CDC::OffsetClipRgn(int x, int y)
{
    int result = ERROR;
    if (m_hDC != m_hAttribDC && m_hDC)
        result = ::OffsetClipRgn(m_hDC, x, y);
    if (m_hAttribDC)
        result = ::OffsetClipRgn(m_hAttribDC, x, y);
    return result;
}

int CDC::ExcludeUpdateRgn(CWnd* wnd)
{
    return ::ExcludeUpdateRgn(m_hDC, wnd->GetSafeHwnd());
}

CPoint CDC::GetCurrentPosition() const
{
    POINT p = {0, 0};
    ::GetCurrentPositionEx(m_hAttribDC, &p);
    return p;
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT p = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC)
        ::MoveToEx(m_hDC, x, y, &p);
    if (m_hAttribDC)
        ::MoveToEx(m_hAttribDC, x, y, &p);
    return p;
}

BOOL CDC::LineTo(int x, int y)
{
    // Only the output context draws. The attribute context is merely moved to the end point, so
    // that GetCurrentPosition stays right in a split context.
    if (m_hAttribDC && m_hDC != m_hAttribDC)
        ::MoveToEx(m_hAttribDC, x, y, nullptr);
    return ::LineTo(m_hDC, x, y);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    FillSolidRectAnyLayout(m_hDC, rect, color);
}

// Fills by drawing an empty string with ETO_OPAQUE, which paints the rectangle in the background
// colour and needs no brush. The previous background colour is put back at the end.
void PASCAL CDC::FillSolidRectAnyLayout(HDC dc, LPCRECT rect, COLORREF color)
{
    const COLORREF previous = ::SetBkColor(dc, color);
    const DWORD layout = dc ? ::GetLayout(dc) : 0;
    // GDI_ERROR has all bits set and would pass the LAYOUT_RTL test, so it is ruled out first.
    if (rect && layout != GDI_ERROR && (layout & LAYOUT_RTL))
    {
        // Computed while the context is still mirrored, because the conversion needs the old
        // layout.
        const RECT shown = SamePixelsLeftToRight(dc, *rect);
        ::SetLayout(dc, layout & ~LAYOUT_RTL);
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &shown, nullptr, 0, nullptr);
        ::SetLayout(dc, layout);
    }
    else
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(dc, previous);
}

// Returns the logical rectangle that covers the same pixels once mirroring is off. It expects a
// mirrored context and leaves the layout as it found it.
RECT PASCAL CDC::SamePixelsLeftToRight(HDC dc, const RECT& rect)
{
    POINT edges[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ::LPtoDP(dc, edges, 2);
    // Mirroring swaps the edges, and since the right edge is exclusive, both shift by one. If x
    // maps to 99 - x, the range 10 to 20 gives device 89 and 79; min + 1 and max + 1 make it 80 to
    // 90, again ten pixels.
    POINT pixels[2] = {{std::min(edges[0].x, edges[1].x) + 1, edges[0].y},
                       {std::max(edges[0].x, edges[1].x) + 1, edges[1].y}};
    // The points are device pixels now; they must be turned back into logical units under the
    // unmirrored layout.
    const DWORD layout = ::GetLayout(dc);
    ::SetLayout(dc, layout & ~LAYOUT_RTL);
    ::DPtoLP(dc, pixels, 2);
    ::SetLayout(dc, layout);
    return RECT{pixels[0].x, pixels[0].y, pixels[1].x, pixels[1].y};
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    RECT rect = {x, y, x + cx, y + cy};
    FillSolidRect(&rect, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // The top and left lines stop one pixel short, leaving the top-right and bottom-left corners
    // to the other colour. For 10x5 at (0, 0) the top line covers x 0 to 8 and the left line y 0
    // to 3.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // The negative width reaches back from the exclusive edge: with cx 10 it covers column 9.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

// Moves a drag frame by inverting pixels. Passing no rectLast draws the first frame; each later
// call must pass the rectangle, size and brush of the call before, or traces of the old frame
// remain.
void CDC::DrawDragRect(LPCRECT rect, SIZE size, LPCRECT rectLast, SIZE sizeLast, CBrush* brush, CBrush* brushLast)
{
    // The frame is the rectangle minus its inside; the area to invert is where the new and the last
    // frame differ, so drawing the same frame twice erases it.
    static const WORD halftone[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    CBitmap pattern;
    CBrush halftoneBrush;
    // The checkerboard is built if either brush is missing, but a missing brushLast takes whatever
    // brush is in use, so both count as equal below.
    if (!brush || !brushLast)
    {
        pattern.CreateBitmap(8, 8, 1, 1, halftone);
        halftoneBrush.CreatePatternBrush(&pattern);
        if (!brush)
            brush = &halftoneBrush;
        if (!brushLast)
            brushLast = brush;
    }

    CRgn newFrame, inside, update, lastFrame;
    CRect outer(rect);
    outer.NormalizeRect();
    CRect inner = outer;
    inner.DeflateRect(size);
    // If the border is thicker than the rectangle allows, the deflated rectangle turns inside out;
    // the intersection makes it empty and the frame becomes the full rectangle.
    inner &= outer;
    newFrame.CreateRectRgnIndirect(&outer);
    inside.CreateRectRgnIndirect(&inner);
    // The inner rectangle lies within the outer one, so XOR leaves just the ring. For (0, 0, 100,
    // 50) and a size of 3x3, the inside is (3, 3, 97, 47).
    newFrame.CombineRgn(&newFrame, &inside, RGN_XOR);
    // CombineRgn and CopyRgn need an existing region as their target, hence the empty one.
    update.CreateRectRgn(0, 0, 0, 0);

    if (rectLast)
    {
        CRect lastOuter(rectLast);
        lastOuter.NormalizeRect();
        CRect lastInner = lastOuter;
        lastInner.DeflateRect(sizeLast);
        lastInner &= lastOuter;
        lastFrame.CreateRectRgnIndirect(&lastOuter);
        inside.SetRectRgn(&lastInner);
        lastFrame.CombineRgn(&lastFrame, &inside, RGN_XOR);
        // With equal brushes, pixels in both frames need no change, so XOR drops them and one pass
        // erases and draws without flicker.
        if (brush->m_hObject == brushLast->m_hObject)
            update.CombineRgn(&lastFrame, &newFrame, RGN_XOR);
    }

    CRect box;
    if (rectLast && brush->m_hObject != brushLast->m_hObject)
    {
        // Different brushes: erase the last frame with its brush, then draw the new one.
        SelectClipRgn(&lastFrame);
        GetClipBox(&box);
        CBrush* previous = SelectObject(brushLast);
        // PATINVERT combines brush and screen by XOR, so a second pass with the same brush brings
        // back the original pixels.
        PatBlt(box.left, box.top, box.Width(), box.Height(), PATINVERT);
        SelectObject(previous);
        update.CopyRgn(&newFrame);
    }
    else if (!rectLast)
        update.CopyRgn(&newFrame);

    SelectClipRgn(&update);
    // The clip box bounds the area to invert, while the clip region keeps the PatBlt to the
    // frame's own pixels.
    GetClipBox(&box);
    CBrush* previous = SelectObject(brush);
    PatBlt(box.left, box.top, box.Width(), box.Height(), PATINVERT);
    if (previous)
        SelectObject(previous);
    // Clipping is removed on return; a caller that had its own clip region must select it again.
    SelectClipRgn(nullptr);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush)
{
    // The method adds the image type itself, so flags should carry only the state, such as
    // DSS_DISABLED.
    return ::DrawStateW(m_hDC, brush, nullptr, (LPARAM)bitmap, 0, pt.x, pt.y, size.cx, size.cy, flags | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* bitmap, UINT flags, CBrush* brush)
{
    return DrawState(pt, size, (HBITMAP)bitmap->GetSafeHandle(), flags, (HBRUSH)brush->GetSafeHandle());
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush)
{
    return ::DrawStateW(m_hDC, brush, nullptr, (LPARAM)icon, 0, pt.x, pt.y, size.cx, size.cy, flags | DST_ICON);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON icon, UINT flags, CBrush* brush)
{
    return DrawState(pt, size, icon, flags, (HBRUSH)brush->GetSafeHandle());
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCWSTR text, UINT flags, BOOL prefixText, int length, HBRUSH brush)
{
    // A length of 0 makes the API treat the text as null-terminated.
    return ::DrawStateW(m_hDC, brush, nullptr, (LPARAM)text, (WPARAM)length, pt.x, pt.y, size.cx, size.cy,
                        flags | (prefixText ? DST_PREFIXTEXT : DST_TEXT));
}

BOOL CDC::DrawState(CPoint pt, CSize size, DRAWSTATEPROC proc, LPARAM data, UINT flags, HBRUSH brush)
{
    // With DST_COMPLEX the callback does the drawing and receives data unchanged.
    return ::DrawStateW(m_hDC, brush, proc, data, 0, pt.x, pt.y, size.cx, size.cy, flags | DST_COMPLEX);
}

BOOL CDC::TextOut(int x, int y, LPCWSTR text, int count)
{
    return ::TextOutW(m_hDC, x, y, text, count);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count, LPINT widths)
{
    return ::ExtTextOutW(m_hDC, x, y, options, rect, text, count, widths);
}

CSize CDC::TabbedTextOut(int x, int y, LPCWSTR text, int count, int tabs, LPINT tabStops, int tabOrigin)
{
    // The API packs the extent into one DWORD, width in the low word and height in the high word.
    return CSize((DWORD)::TabbedTextOutW(m_hDC, x, y, text, count, tabs, tabStops, tabOrigin));
}

int CDC::DrawText(LPCWSTR text, int count, LPRECT rect, UINT format)
{
    return DrawTextAnyLayout(m_hDC, text, count, rect, format);
}

// Draws text in a mirrored context by turning mirroring off and drawing into the same pixels with
// the alignment reversed. The caller's rect isn't changed on that path, and the return value is
// still the text height.
int PASCAL CDC::DrawTextAnyLayout(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format)
{
    const DWORD layout = dc ? ::GetLayout(dc) : 0;
    // DT_CALCRECT must write its result into the caller's rect, so it can't work on a converted
    // copy. It and DT_RTLREADING go directly to the API, as do unmirrored contexts.
    if (layout == GDI_ERROR || !(layout & LAYOUT_RTL) || !rect || (format & (DT_CALCRECT | DT_RTLREADING)))
        return ::DrawTextW(dc, text, count, rect, format);
    RECT shown = SamePixelsLeftToRight(dc, *rect);
    ::SetLayout(dc, layout & ~LAYOUT_RTL);
    // The start of a right-to-left line is its right side: left and right alignment swap.
    UINT shownFormat = format;
    // DT_LEFT is 0, so a missing DT_RIGHT means left and gains the flag, while a present one is
    // removed. Centred text needs no swap.
    if (!(format & DT_CENTER))
        shownFormat = (format & DT_RIGHT) ? (format & ~DT_RIGHT) : (format | DT_RIGHT);
    const int height = ::DrawTextW(dc, text, count, &shown, shownFormat);
    ::SetLayout(dc, layout);
    return height;
}

CSize CDC::GetTextExtent(LPCWSTR text, int count) const
{
    // Measured on the attribute context; GetOutputTextExtent does the same on the output context,
    // and the two can differ when the context is split. A failed call leaves 0x0.
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(m_hAttribDC, text, count, &size);
    return size;
}

CSize CDC::GetOutputTextExtent(LPCWSTR text, int count) const
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(m_hDC, text, count, &size);
    return size;
}

CSize CDC::GetTabbedTextExtent(LPCWSTR text, int count, int tabs, LPINT tabStops) const
{
    // Packed in the same way as the result of TabbedTextOut, so width and height are limited to 16
    // bits each.
    return CSize((DWORD)::GetTabbedTextExtentW(m_hAttribDC, text, count, tabs, tabStops));
}
