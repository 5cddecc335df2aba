// CDC: a device context with the drawing operations of the window classes and the library:
// object selection, colours and modes, text, fills and frames, blits, lines and shapes,
// clipping and mapping. m_hDC receives output, m_hAttribDC answers queries (the same handle
// unless a subclass splits them).
#pragma once

#include <windows.h>

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/mfc/Rect.h"
#include "platform/mfc/GdiObject.h"
#include "platform/mfc/Pen.h"
#include "platform/mfc/Brush.h"
#include "platform/mfc/Font.h"
#include "platform/mfc/Bitmap.h"
#include "platform/mfc/Rgn.h"
#include "platform/mfc/Palette.h"

// Declared ahead only: CDC uses CWnd just as a pointer type here, so the window header need not be
// pulled in.
class CWnd;

// When a subclass splits the handles, calls must go to the right one. Colour, mode, mapping and
// font queries read m_hAttribDC; output, clipping tests, pixel reads and the currently selected
// objects use m_hDC. New members should keep to that division, or they will work only while both
// handles are equal.
class CDC : public CObject
{
    DECLARE_DYNCREATE(CDC)
  public:
    // Starts with no device context. Until a handle is stored, the inline wrappers pass null to
    // GDI, which reports failure through its return values rather than throwing.
    CDC() noexcept : m_hDC(nullptr), m_hAttribDC(nullptr), m_bPrinting(FALSE)
    {
    }
    virtual ~CDC();

    // Target of the inline drawing wrappers, and also the handle given out by operator HDC and
    // GetSafeHdc.
    HDC m_hDC;
    HDC m_hAttribDC;
    BOOL m_bPrinting;

    // Lets a CDC be passed straight to Win32 functions that take an HDC. The handle is only lent:
    // the object goes on holding it.
    operator HDC() const noexcept
    {
        return m_hDC;
    }
    HDC GetSafeHdc() const noexcept
    {
        return this ? m_hDC : nullptr;
    }
    CWnd* GetWindow() const;

    static CDC* PASCAL FromHandle(HDC handle);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HDC handle);
    virtual HDC Detach();
    // The base version only stores the handle. The previous one is neither deleted nor released,
    // so whoever set it must still dispose of it.
    virtual void SetAttribDC(HDC handle)
    {
        m_hAttribDC = handle;
    }
    // Changes the output handle alone. m_hAttribDC keeps its value, so after this call drawing and
    // queries may refer to different device contexts.
    virtual void SetOutputDC(HDC handle)
    {
        m_hDC = handle;
    }
    // Forgets the handle without calling ::ReleaseDC or ::DeleteDC. Later queries pass null to GDI
    // until another attribute handle is set.
    virtual void ReleaseAttribDC()
    {
        m_hAttribDC = nullptr;
    }
    // Like ReleaseAttribDC, this only clears the field. The device context itself lives on and
    // must be freed through a handle kept elsewhere.
    virtual void ReleaseOutputDC()
    {
        m_hDC = nullptr;
    }

    BOOL CreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* initData);
    BOOL CreateIC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* initData);
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    virtual int SaveDC();
    virtual BOOL RestoreDC(int savedDC);
    // Capabilities such as LOGPIXELSX come from the attribute DC, so in a split pair layout is
    // computed for the device being described, not for the one that receives the output.
    int GetDeviceCaps(int index) const
    {
        return ::GetDeviceCaps(m_hAttribDC, index);
    }
    BOOL IsPrinting() const
    {
        return m_bPrinting;
    }

    // Objects
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    virtual CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Returns an int, not an object, because GDI treats regions differently: it selects a copy of
    // the region and reports its complexity, so there is no previous region to put back.
    int SelectObject(CRgn* region);
    CGdiObject* SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    virtual CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    // Needs a palette selected into the DC first. GDI returns the number of entries it had to
    // remap, or GDI_ERROR; a non-zero count usually means the contents should be redrawn.
    UINT RealizePalette()
    {
        return ::RealizePalette(m_hDC);
    }
    // Asks GDI for the pen now selected instead of keeping a copy, so a pen selected through the
    // raw handle is found too. The other GetCurrent members work in the same way.
    CPen* GetCurrentPen() const
    {
        return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN));
    }
    CBrush* GetCurrentBrush() const
    {
        return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH));
    }
    CFont* GetCurrentFont() const
    {
        return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT));
    }
    CBitmap* GetCurrentBitmap() const
    {
        return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP));
    }
    CPalette* GetCurrentPalette() const
    {
        return CPalette::FromHandle((HPALETTE)::GetCurrentObject(m_hDC, OBJ_PAL));
    }

    // Colours and modes
    COLORREF GetBkColor() const
    {
        // Read from the attribute DC: a colour set on m_hDC alone would not show up here when the
        // handles differ. GDI returns CLR_INVALID on failure.
        return ::GetBkColor(m_hAttribDC);
    }
    virtual COLORREF SetBkColor(COLORREF color);
    int GetBkMode() const
    {
        return ::GetBkMode(m_hAttribDC);
    }
    int SetBkMode(int mode);
    COLORREF GetTextColor() const
    {
        return ::GetTextColor(m_hAttribDC);
    }
    virtual COLORREF SetTextColor(COLORREF color);
    int GetROP2() const
    {
        return ::GetROP2(m_hAttribDC);
    }
    int SetROP2(int mode);
    int GetPolyFillMode() const
    {
        return ::GetPolyFillMode(m_hAttribDC);
    }
    int SetPolyFillMode(int mode);
    int GetStretchBltMode() const
    {
        return ::GetStretchBltMode(m_hAttribDC);
    }
    int SetStretchBltMode(int mode);
    UINT GetTextAlign() const
    {
        return ::GetTextAlign(m_hAttribDC);
    }
    UINT SetTextAlign(UINT flags);
    int GetTextCharacterExtra() const
    {
        return ::GetTextCharacterExtra(m_hAttribDC);
    }
    // Adds the given space after each character and returns the previous spacing. It is set on
    // m_hDC, while the getter above reads m_hAttribDC.
    int SetTextCharacterExtra(int extra)
    {
        return ::SetTextCharacterExtra(m_hDC, extra);
    }
    COLORREF GetNearestColor(COLORREF color) const
    {
        return ::GetNearestColor(m_hAttribDC, color);
    }
    CPoint GetBrushOrg() const;
    CPoint SetBrushOrg(int x, int y);
    // Forwards to the two-integer overload, so the work stays in one place.
    CPoint SetBrushOrg(POINT p)
    {
        return SetBrushOrg(p.x, p.y);
    }
    // Layout belongs to the output DC, since it decides where drawn pixels land. GDI_ERROR means
    // failure, so test for it before testing the LAYOUT_RTL bit.
    DWORD GetLayout() const
    {
        return ::GetLayout(m_hDC);
    }
    // Returns the previous layout. Code that switches to left to right for a moment must keep that
    // value and set it back, or later drawing comes out unmirrored.
    DWORD SetLayout(DWORD layout)
    {
        return ::SetLayout(m_hDC, layout);
    }

    // Mapping
    int GetMapMode() const
    {
        return ::GetMapMode(m_hAttribDC);
    }
    virtual int SetMapMode(int mode);
    CPoint GetViewportOrg() const;
    virtual CPoint SetViewportOrg(int x, int y);
    // Calls the virtual two-integer version, so a subclass that overrides that one also handles
    // this form.
    CPoint SetViewportOrg(POINT p)
    {
        return SetViewportOrg(p.x, p.y);
    }
    virtual CPoint OffsetViewportOrg(int dx, int dy);
    CSize GetViewportExt() const;
    // GDI honours extents only in MM_ISOTROPIC and MM_ANISOTROPIC. In isotropic mode the window
    // extent must be set before the viewport extent, because GDI shrinks the viewport to keep both
    // axes at one scale.
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s)
    {
        return SetViewportExt(s.cx, s.cy);
    }
    CPoint GetWindowOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p)
    {
        return SetWindowOrg(p.x, p.y);
    }
    CPoint OffsetWindowOrg(int dx, int dy);
    CSize GetWindowExt() const;
    // Together with the viewport extent this gives the scale: a window extent of 100 over a
    // viewport extent of 200 makes 10 logical units 20 pixels wide.
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s)
    {
        return SetWindowExt(s.cx, s.cy);
    }
    // Converts the points in place. In MM_TEXT with the viewport origin at (10, 20), the device
    // point (15, 25) becomes the logical point (5, 5).
    void DPtoLP(LPPOINT points, int count = 1) const
    {
        ::DPtoLP(m_hAttribDC, points, count);
    }
    // A RECT is laid out as two POINTs, left-top then right-bottom, hence the cast and the count
    // of 2. The corners are converted separately, so in a mapping mode whose y axis points up the
    // result has top greater than bottom.
    void DPtoLP(LPRECT rect) const
    {
        ::DPtoLP(m_hAttribDC, (LPPOINT)rect, 2);
    }
    void DPtoLP(LPSIZE size) const;
    void LPtoDP(LPPOINT points, int count = 1) const
    {
        ::LPtoDP(m_hAttribDC, points, count);
    }
    void LPtoDP(LPRECT rect) const
    {
        ::LPtoDP(m_hAttribDC, (LPPOINT)rect, 2);
    }
    void LPtoDP(LPSIZE size) const;

    // Clipping
    virtual int GetClipBox(LPRECT rect) const
    {
        // Clipping acts on output, so m_hDC is asked. The result is the kind of region, and
        // NULLREGION means nothing can be drawn; the box is in logical units.
        return ::GetClipBox(m_hDC, rect);
    }
    BOOL PtVisible(int x, int y) const
    {
        return ::PtVisible(m_hDC, x, y);
    }
    BOOL PtVisible(POINT p) const
    {
        return ::PtVisible(m_hDC, p.x, p.y);
    }
    // True when even a part of the rectangle lies inside the clipping region, which lets painting
    // code skip items that are wholly hidden.
    virtual BOOL RectVisible(LPCRECT rect) const
    {
        return ::RectVisible(m_hDC, rect);
    }
    int SelectClipRgn(CRgn* region);
    int SelectClipRgn(CRgn* region, int mode);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    // Reads the rectangle's members directly, so a null pointer is not allowed here.
    int ExcludeClipRect(LPCRECT r)
    {
        return ExcludeClipRect(r->left, r->top, r->right, r->bottom);
    }
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT r)
    {
        return IntersectClipRect(r->left, r->top, r->right, r->bottom);
    }
    int OffsetClipRgn(int x, int y);
    int ExcludeUpdateRgn(CWnd* wnd);

    // Lines and shapes
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p)
    {
        return MoveTo(p.x, p.y);
    }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p)
    {
        return LineTo(p.x, p.y);
    }
    // The first four values bound the ellipse; the last two points only give the directions from
    // its centre where the arc starts and ends, and need not lie on the curve. Equal directions
    // draw the whole ellipse.
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    BOOL Arc(LPCRECT r, POINT start, POINT end)
    {
        return ::Arc(m_hDC, r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y);
    }
    // Draws with the current pen and leaves the figure open and unfilled. The current position is
    // neither used nor moved, unlike with LineTo.
    BOOL Polyline(const POINT* points, int count)
    {
        return ::Polyline(m_hDC, points, count);
    }
    // The count must be one more than a multiple of three: a start point, then two control points
    // and an end point for each curve. Two joined curves take 7 points.
    BOOL PolyBezier(const POINT* points, int count)
    {
        return ::PolyBezier(m_hDC, points, count);
    }
    // GDI closes the figure itself, so the first point need not be repeated. Where edges cross,
    // the polygon fill mode decides what counts as inside.
    BOOL Polygon(const POINT* points, int count)
    {
        return ::Polygon(m_hDC, points, count);
    }
    // The points of all polygons lie one after another, and counts says how many belong to each.
    // With counts {3, 4} and polygons 2, seven points are read.
    BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons)
    {
        return ::PolyPolygon(m_hDC, points, counts, polygons);
    }
    // Outlined with the current pen and filled with the current brush. Right and bottom are
    // normally excluded: (0, 0, 10, 10) covers pixels 0 to 9 each way.
    BOOL Rectangle(int x1, int y1, int x2, int y2)
    {
        return ::Rectangle(m_hDC, x1, y1, x2, y2);
    }
    BOOL Rectangle(LPCRECT r)
    {
        return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom);
    }
    // w and h are the full width and height of the corner ellipse, so a corner radius of 4 needs 8
    // for both.
    BOOL RoundRect(int x1, int y1, int x2, int y2, int w, int h)
    {
        return ::RoundRect(m_hDC, x1, y1, x2, y2, w, h);
    }
    // The point carries no position: its x and y are used as the width and height of the corner
    // ellipse.
    BOOL RoundRect(LPCRECT r, POINT corner)
    {
        return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, corner.x, corner.y);
    }
    BOOL Ellipse(int x1, int y1, int x2, int y2)
    {
        return ::Ellipse(m_hDC, x1, y1, x2, y2);
    }
    BOOL Ellipse(LPCRECT r)
    {
        return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom);
    }
    // As with Arc, the last two points are directions from the centre. Pie joins the arc's ends to
    // the centre, while Chord joins them to each other.
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }

    // Fills and frames
    void FillRect(LPCRECT rect, CBrush* brush)
    {
        ::FillRect(m_hDC, rect, (HBRUSH)brush->GetSafeHandle());
    }
    // The border is painted with the brush, not the pen, and is one logical unit wide.
    void FrameRect(LPCRECT rect, CBrush* brush)
    {
        ::FrameRect(m_hDC, rect, (HBRUSH)brush->GetSafeHandle());
    }
    // Inverting the same rectangle twice restores the original pixels, so a mark can be removed
    // without repainting.
    void InvertRect(LPCRECT rect)
    {
        ::InvertRect(m_hDC, rect);
    }
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // The rectangle is not const because the BF_ADJUST flag makes the call shrink it to the area
    // inside the edges.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags)
    {
        return ::DrawEdge(m_hDC, rect, edge, flags);
    }
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state)
    {
        return ::DrawFrameControl(m_hDC, rect, type, state);
    }
    // Drawn by XOR: a second call with the same rectangle erases it. Show and hide calls must
    // therefore be paired, with unchanged coordinates.
    void DrawFocusRect(LPCRECT rect)
    {
        ::DrawFocusRect(m_hDC, rect);
    }
    // Draws the frame of a dragged rectangle inverted, erasing the last one drawn where they differ.
    void DrawDragRect(LPCRECT rect, SIZE size, LPCRECT rectLast, SIZE sizeLast, CBrush* brush = nullptr,
                      CBrush* brushLast = nullptr);
    // The region is only read and stays the caller's. Its coordinates are taken as logical units
    // of this DC.
    BOOL FillRgn(CRgn* region, CBrush* brush)
    {
        return ::FillRgn(m_hDC, (HRGN)region->GetSafeHandle(), (HBRUSH)brush->GetSafeHandle());
    }
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height)
    {
        return ::FrameRgn(m_hDC, (HRGN)region->GetSafeHandle(), (HBRUSH)brush->GetSafeHandle(), width, height);
    }
    BOOL InvertRgn(CRgn* region)
    {
        return ::InvertRgn(m_hDC, (HRGN)region->GetSafeHandle());
    }
    // Fills with the brush now selected in the DC, where FillRgn takes one as an argument.
    BOOL PaintRgn(CRgn* region)
    {
        return ::PaintRgn(m_hDC, (HRGN)region->GetSafeHandle());
    }
    BOOL DrawIcon(int x, int y, HICON icon)
    {
        return ::DrawIcon(m_hDC, x, y, icon);
    }
    BOOL DrawIcon(POINT p, HICON icon)
    {
        return ::DrawIcon(m_hDC, p.x, p.y, icon);
    }
    BOOL DrawState(CPoint pt, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr);
    BOOL DrawState(CPoint pt, CSize size, CBitmap* bitmap, UINT flags, CBrush* brush = nullptr);
    BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr);
    // The brush has no default here, unlike in the overload above. If both had one, a call with an
    // HICON and no brush would be ambiguous.
    BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, CBrush* brush);
    // In the Win32 call a text length of zero stands for a null-terminated string, so the default
    // suits ordinary strings.
    BOOL DrawState(CPoint pt, CSize size, LPCWSTR text, UINT flags, BOOL prefixText = TRUE, int length = 0,
                   HBRUSH brush = nullptr);
    BOOL DrawState(CPoint pt, CSize size, DRAWSTATEPROC proc, LPARAM data, UINT flags, HBRUSH brush = nullptr);
    // The mode tells GDI how to read mesh: GRADIENT_RECT structures for the two rectangle modes,
    // GRADIENT_TRIANGLE ones for the triangle mode. meshCount counts those structures, not bytes;
    // one rectangle takes 2 vertices and 1 mesh entry. Vertex colours are 16 bits a channel, so
    // full red is 0xFF00.
    BOOL GradientFill(TRIVERTEX* vertices, ULONG count, void* mesh, ULONG meshCount, DWORD mode)
    {
        return ::GdiGradientFill(m_hDC, vertices, count, mesh, meshCount, mode);
    }

    // Pixels and blits
    COLORREF GetPixel(int x, int y) const
    {
        // Gives CLR_INVALID for a point outside the clipping region, so that value must not be
        // taken for a colour.
        return ::GetPixel(m_hDC, x, y);
    }
    COLORREF GetPixel(POINT p) const
    {
        return ::GetPixel(m_hDC, p.x, p.y);
    }
    // Returns the colour really set, which may differ from the one asked for on a device with few
    // colours.
    COLORREF SetPixel(int x, int y, COLORREF color)
    {
        return ::SetPixel(m_hDC, x, y, color);
    }
    COLORREF SetPixel(POINT p, COLORREF color)
    {
        return ::SetPixel(m_hDC, p.x, p.y, color);
    }
    // Reports only success, not the resulting colour, which spares GDI the work of returning it.
    BOOL SetPixelV(int x, int y, COLORREF color)
    {
        return ::SetPixelV(m_hDC, x, y, color);
    }
    BOOL SetPixelV(POINT p, COLORREF color)
    {
        return ::SetPixelV(m_hDC, p.x, p.y, color);
    }
    // Combines the current brush with the destination. There is no source, so only raster
    // operations that do without one make sense, such as PATCOPY or DSTINVERT.
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop)
    {
        return ::PatBlt(m_hDC, x, y, width, height, rop);
    }
    // Pixels are read from the source's output handle, not its attribute handle.
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, width, height, src->GetSafeHdc(), xSrc, ySrc, rop);
    }
    // How pixels are dropped or merged depends on the destination's stretch mode. Source and
    // destination widths of opposite sign mirror the picture; the same goes for heights.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, width, height, src->GetSafeHdc(), xSrc, ySrc, srcWidth, srcHeight, rop);
    }
    // The mask must be a monochrome bitmap. The raster operation packs two codes, normally with
    // MAKEROP4: the foreground one applies where the mask is 1, the background one where it is 0.
    BOOL MaskBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, CBitmap& mask, int xMask, int yMask,
                 DWORD rop)
    {
        return ::MaskBlt(m_hDC, x, y, width, height, src->GetSafeHdc(), xSrc, ySrc, (HBITMAP)mask.m_hObject, xMask,
                         yMask, rop);
    }
    // Source pixels of the given colour are left out, so the destination shows through. The
    // parameter is a COLORREF despite its UINT type.
    BOOL TransparentBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                        UINT transparent)
    {
        return ::GdiTransparentBlt(m_hDC, x, y, width, height, src->GetSafeHdc(), xSrc, ySrc, srcWidth, srcHeight,
                                   transparent);
    }
    // With AC_SRC_ALPHA set, the source's colours must already be multiplied by their alpha: pure
    // red at alpha 128 is stored as red 128, not 255. Otherwise edges come out too bright.
    BOOL AlphaBlend(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    BLENDFUNCTION blend)
    {
        return ::GdiAlphaBlend(m_hDC, x, y, width, height, src->GetSafeHdc(), xSrc, ySrc, srcWidth, srcHeight, blend);
    }
    // The type decides what the colour means: with FLOODFILLBORDER filling stops at it, with
    // FLOODFILLSURFACE filling spreads only over it.
    BOOL ExtFloodFill(int x, int y, COLORREF color, UINT type)
    {
        return ::ExtFloodFill(m_hDC, x, y, color, type);
    }
    BOOL FloodFill(int x, int y, COLORREF color)
    {
        return ::FloodFill(m_hDC, x, y, color);
    }

    // Text
    virtual BOOL TextOut(int x, int y, LPCWSTR text, int count);
    // Measures the text, then calls the virtual overload, so an override sees both forms. A
    // subclass declaring only one TextOut hides the other unless it adds a using declaration.
    BOOL TextOut(int x, int y, LPCWSTR text)
    {
        return TextOut(x, y, text, ::lstrlenW(text));
    }
    virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count, LPINT widths);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCWSTR text, LPINT widths = nullptr)
    {
        return ExtTextOut(x, y, options, rect, text, ::lstrlenW(text), widths);
    }
    virtual CSize TabbedTextOut(int x, int y, LPCWSTR text, int count, int tabs, LPINT tabStops, int tabOrigin);
    // DrawText, readable and with the access-key underline under its letter in a right-to-left DC
    // too (see DrawTextAnyLayout).
    virtual int DrawText(LPCWSTR text, int count, LPRECT rect, UINT format);
    // DrawTextW for a DC of either layout. In a right-to-left DC Wine draws the glyphs readable but
    // puts the access-key underline at the mirror image of its place in the line, and reads Latin
    // text right to left (brackets, digits and dots change places) without DT_RTLREADING. Such
    // text is drawn with the DC left to right for the moment, into the rectangle of the same
    // pixels, aligned to the side the right-to-left layout shows as its start; DT_RTLREADING and
    // DT_CALCRECT calls are passed on as they are.
    static int PASCAL DrawTextAnyLayout(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
    // Fills the rectangle with one colour, without a brush, in a DC of either layout. In a
    // right-to-left DC Wine puts an opaque text rectangle (and a gradient) one column short of its
    // pixels: the column at the rectangle's start was left as it was (a black or stale line at the
    // right edge of every mirrored window filled this way). Such a fill is made with the DC left to
    // right for the moment, over the rectangle of the same pixels.
    static void PASCAL FillSolidRectAnyLayout(HDC dc, LPCRECT rect, COLORREF color);
    // The rectangle whose pixels a right-to-left DC shows for `rect` (a point at x shows at mirror
    // width - 1 - x, a rectangle between the mirror images of its edges, one column on), in the
    // DC's coordinates once it is laid out left to right: draw into it with the layout taken off.
    static RECT PASCAL SamePixelsLeftToRight(HDC dc, const RECT& rect);
    // A count of -1 tells DrawText that the string is null-terminated. The call goes through the
    // virtual overload.
    int DrawText(LPCWSTR text, LPRECT rect, UINT format)
    {
        return DrawText(text, -1, rect, format);
    }
    // Goes straight to Win32 and so bypasses DrawTextAnyLayout. The text is not const because
    // DT_MODIFYSTRING may write a shortened string with an ellipsis back, which needs room for up
    // to four extra characters.
    int DrawTextEx(LPWSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params)
    {
        return ::DrawTextExW(m_hDC, text, count, rect, format, params);
    }
    CSize GetTextExtent(LPCWSTR text, int count) const;
    CSize GetTextExtent(LPCWSTR text) const
    {
        return GetTextExtent(text, ::lstrlenW(text));
    }
    CSize GetOutputTextExtent(LPCWSTR text, int count) const;
    CSize GetOutputTextExtent(LPCWSTR text) const
    {
        return GetOutputTextExtent(text, ::lstrlenW(text));
    }
    CSize GetTabbedTextExtent(LPCWSTR text, int count, int tabs, LPINT tabStops) const;
    BOOL GetTextMetrics(LPTEXTMETRICW metrics) const
    {
        return ::GetTextMetricsW(m_hAttribDC, metrics);
    }
    // Measures with the font selected in the output DC, where GetTextMetrics uses the attribute
    // DC's font. They can differ only when the handles do.
    BOOL GetOutputTextMetrics(LPTEXTMETRICW metrics) const
    {
        return ::GetTextMetricsW(m_hDC, metrics);
    }
    // The count is the buffer size in characters, including the terminator; a longer name is cut
    // to fit.
    int GetTextFace(int count, LPWSTR face) const
    {
        return ::GetTextFaceW(m_hAttribDC, count, face);
    }
    // Both ends are included, so widths must hold last - first + 1 integers: 'A' to 'Z' needs 26.
    BOOL GetCharWidth(UINT first, UINT last, LPINT widths) const
    {
        return ::GetCharWidth32W(m_hAttribDC, first, last, widths);
    }
    // With characters 10 units wide and maxExtent 35, fit receives 3 and dx the running widths 10,
    // 20, 30. With a null fit the limit is ignored, and dx needs room for count entries.
    BOOL GetTextExtentExPoint(LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) const
    {
        return ::GetTextExtentExPointW(m_hAttribDC, text, count, maxExtent, fit, dx, size);
    }
    // With a null proc, data is taken as a pointer to the string itself; otherwise it is handed to
    // the callback that draws the text.
    BOOL GrayString(CBrush* brush, GRAYSTRINGPROC proc, LPARAM data, int count, int x, int y, int width, int height)
    {
        return ::GrayStringW(m_hDC, (HBRUSH)brush->GetSafeHandle(), proc, data, count, x, y, width, height);
    }

  protected:
    static CGdiObject* PASCAL SelectGdiObject(HDC dc, HGDIOBJ object);

  private:
    // Copying is ruled out because two objects would then hold the same handles, with nothing to
    // say which of them must dispose of the device context.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
};
