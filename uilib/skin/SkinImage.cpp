/*
 * Turns one 32-bit DIB section into drawing: SetBitmap takes the bitmap over and settles its
 * alpha, CreateSolidRectArray may then record flat areas, and DrawImage splits the picture by its
 * margins and paints it cell by cell. A draw tries a recorded flat area first, because a fill
 * replaces a blit, and otherwise uses the pixels. Filtering and mirroring rewrite the shared
 * pixels in place, and m_bFiltered and m_bMirrored tell which state they are in. Flat areas have
 * to be recorded before the pixels are filtered, since a filtered picture is no longer scanned.
 */
#include "uilib/skin/SkinImage.h"

#include "uilib/foundation/DibReader.h"
#include "uilib/foundation/NineSlice.h"
#include "uilib/foundation/ScratchDC.h"
#include "uilib/skin/SkinDCGuards.h"
#include "uilib/skin/SkinDrawHelpers.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinSchemaNames.h"

#include <algorithm>

namespace
{

// Bit flags, so that DrawImagePart can drop one direction while the other still tiles.
const int kTileVertical = 1;
const int kTileHorizontal = 2;
const int kTileBoth = kTileVertical | kTileHorizontal;
const BYTE kOpaque = 255;

int Width(const RECT& rc)
{
    return rc.right - rc.left;
}

int Height(const RECT& rc)
{
    return rc.bottom - rc.top;
}

// Swaps the byte order and drops the alpha: the pixel 0x80102030 (red 0x10, green 0x20, blue 0x30)
// becomes the COLORREF 0x00302010.
COLORREF PixelColour(DWORD pixel)
{
    return RGB(BYTE(pixel >> 16), BYTE(pixel >> 8), BYTE(pixel));
}

} // namespace

CWVPSkinImage::CWVPSkinImage(CWVPSkinManager* pManager) : m_pManager(pManager)
{
}

CWVPSkinImage::~CWVPSkinImage()
{
    Reset();
}

// Made on first use and kept until Reset; null when there is no bitmap or the DC cannot be
// created, so callers must check it.
HDC CWVPSkinImage::GetSourceDC()
{
    if (!m_hSourceDC && m_hBitmap)
    {
        m_hSourceDC = ::CreateCompatibleDC(nullptr);
        if (m_hSourceDC)
            m_hSourceDCBitmap = ::SelectObject(m_hSourceDC, m_hBitmap);
    }
    return m_hSourceDC;
}

// The earlier bitmap goes back in before the DC is deleted. Reset relies on this, because GDI does
// not delete a bitmap that is still selected into a DC.
void CWVPSkinImage::ReleaseSourceDC()
{
    if (!m_hSourceDC)
        return;
    ::SelectObject(m_hSourceDC, m_hSourceDCBitmap);
    ::DeleteDC(m_hSourceDC);
    m_hSourceDC = nullptr;
    m_hSourceDCBitmap = nullptr;
}

void CWVPSkinImage::Reset()
{
    ReleaseSourceDC();
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    m_pBits = nullptr;
    m_bAlpha = FALSE;
    m_bFiltered = m_bMirrored = m_bSolidRectsDone = false;
    m_nWidth = m_nHeight = 0;
    m_arrSolidRects.clear();
}

BOOL CWVPSkinImage::LoadFile(LPCWSTR lpszPath)
{
    CWVPDibImage dib;
    if (!CWVPDibReader::ReadFile(lpszPath, dib))
        return FALSE;
    return SetBitmap(CWVPDibReader::CreateDibSection(dib), dib.hasAlphaChannel);
}

BOOL CWVPSkinImage::LoadResource(HMODULE hModule, LPCWSTR lpszName)
{
    if (!hModule)
        return FALSE;
    BOOL bAlpha = FALSE;
    HBITMAP hBitmap = WVPSkinLoadBitmapResource(hModule, lpszName, bAlpha);
    return SetBitmap(hBitmap, bAlpha);
}

// Owns the handle from the call on: a bitmap that is refused is deleted here, and null is accepted
// as a failed load. The previous picture is gone in either case, since Reset runs first.
BOOL CWVPSkinImage::SetBitmap(HBITMAP hBitmap, BOOL bHasAlpha)
{
    Reset();
    DIBSECTION section = {};
    // GetObject fills a whole DIBSECTION only for a DIB section; a device-dependent bitmap returns
    // a smaller size and has no pixel memory to work on.
    if (!hBitmap || ::GetObjectW(hBitmap, sizeof section, &section) != sizeof section ||
        section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits)
    {
        if (hBitmap)
            ::DeleteObject(hBitmap);
        return FALSE;
    }
    m_hBitmap = hBitmap;
    m_pBits = static_cast<DWORD*>(section.dsBm.bmBits);
    m_nWidth = section.dsBm.bmWidth;
    m_nHeight = section.dsBm.bmHeight;
    size_t count = size_t(m_nWidth) * size_t(m_nHeight);
    // Alpha counts only when some pixel is neither clear nor opaque throughout: a 32-bit bitmap
    // whose alpha bytes are all 0 or all 255 is an opaque picture.
    bool anyClear = false, anyOpaque = false, anyPartial = false;
    for (size_t i = 0; bHasAlpha && i < count; ++i)
    {
        BYTE a = BYTE(m_pBits[i] >> 24);
        anyClear |= a == 0, anyOpaque |= a == kOpaque, anyPartial |= a != 0 && a != kOpaque;
    }
    m_bAlpha = bHasAlpha && (anyPartial || (anyClear && anyOpaque));
    const CWVPSkinManagerSchema* schema = m_pManager ? m_pManager->GetSchema() : nullptr;
    // GdiAlphaBlend expects colours already multiplied by their alpha. When a schema turns the
    // conversion off, the pixels are used as they came.
    bool premultiply = m_bAlpha && (!schema || schema->IsAlphaConversion());
    for (size_t i = 0; i < count; ++i)
    {
        DWORD p = m_pBits[i];
        // The unused top byte is cleared so that IsSolid can compare whole DWORDs without stray
        // alpha bytes making equal colours differ.
        if (!m_bAlpha)
            m_pBits[i] = p & 0x00FFFFFF;
        else if (premultiply)
        {
            DWORD a = p >> 24;
            // Adding 127 rounds to the nearest value: a channel of 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100.
            auto mul = [a](DWORD c) { return (c * a + 127) / 255; };
            m_pBits[i] = a << 24 | mul(p >> 16 & 0xFF) << 16 | mul(p >> 8 & 0xFF) << 8 | mul(p & 0xFF);
        }
    }
    ::GdiFlush();
    return TRUE;
}

// An empty rectangle or one reaching outside the picture is not solid, which also keeps the reads
// within the pixel memory. The value is the raw pixel with its alpha byte, and means something
// only when TRUE is returned.
BOOL CWVPSkinImage::IsSolid(const RECT& rc, DWORD& value) const
{
    if (rc.left >= rc.right || rc.top >= rc.bottom || rc.left < 0 || rc.top < 0 || rc.right > m_nWidth ||
        rc.bottom > m_nHeight)
        return FALSE;
    value = m_pBits[size_t(rc.top) * m_nWidth + rc.left];
    for (int y = rc.top; y < rc.bottom; ++y)
    {
        const DWORD* row = m_pBits + size_t(y) * m_nWidth;
        for (int x = rc.left; x < rc.right; ++x)
            if (row[x] != value)
                return FALSE;
    }
    return TRUE;
}

// Runs before filtering because the recorded colours are the unfiltered ones: FillSolid passes
// them through the filters itself, and scanning filtered pixels would filter them twice.
void CWVPSkinImage::CreateSolidRectArray(int nStateCount, BOOL bHorizontalImage, const RECT& rcSizingMargins)
{
    if (!m_hBitmap || nStateCount < 1 || m_bSolidRectsDone || m_bFiltered)
        return;
    // Set before the layout is looked at, so a call for a horizontal image also uses up the single
    // scan.
    m_bSolidRectsDone = true;
    m_arrSolidRects.clear();
    // With one state the two layouts are the same, so it is scanned as a vertical one.
    if (nStateCount == 1)
        bHorizontalImage = FALSE;
    if (bHorizontalImage)
        return;
    ::GdiFlush();
    auto record = [this](const RECT& rc) {
        DWORD value;
        if (!IsSolid(rc, value))
            return false;
        COLORREF clr = PixelColour(value) | (m_bAlpha ? value & 0xFF000000 : 0);
        m_arrSolidRects.push_back({rc, clr});
        return true;
    };
    const RECT& m = rcSizingMargins;
    bool hasMargins = m.left || m.top || m.right || m.bottom;
    int stateHeight = m_nHeight / nStateCount;
    for (int s = 0; s < nStateCount; ++s)
    {
        int top = s * stateHeight, bottom = top + stateHeight;
        // A state that is flat throughout needs no parts. Otherwise the edges and centre are tried
        // one by one; with two states in a 10 x 40 picture and margins of 2, the second state
        // spans rows 20 to 40 and its left edge is {0, 22, 2, 38}. Parts of zero width or height
        // are turned down by IsSolid.
        if (record({0, top, m_nWidth, bottom}) || !hasMargins)
            continue;
        record({0, top + m.top, m.left, bottom - m.bottom});                    // left edge
        record({m.left, top, m_nWidth - m.right, top + m.top});                 // top edge
        record({m_nWidth - m.right, top + m.top, m_nWidth, bottom - m.bottom}); // right edge
        record({m.left, bottom - m.bottom, m_nWidth - m.right, bottom});        // bottom edge
        record({m.left, top + m.top, m_nWidth - m.right, bottom - m.bottom});   // centre
    }
}

void CWVPSkinImage::FilterImage(COLORREF clrKey)
{
    if (!m_hBitmap || m_bFiltered)
        return;
    // Set even when there are no filters, so filters added later do not reach these pixels until
    // the image is loaded anew.
    m_bFiltered = true;
    if (!m_pManager || !m_pManager->HasColorFilters())
        return;
    ::GdiFlush();
    size_t count = size_t(m_nWidth) * size_t(m_nHeight);
    for (size_t i = 0; i < count; ++i)
    {
        DWORD p = m_pBits[i];
        COLORREF clr = PixelColour(p);
        if (clr == clrKey)
            continue;
        m_pManager->ApplyColorFilters(clr);
        // The alpha byte is carried over unchanged; only the colour goes through the filters.
        m_pBits[i] = (p & 0xFF000000) | DWORD(GetRValue(clr)) << 16 | DWORD(GetGValue(clr)) << 8 | GetBValue(clr);
    }
}

// Reverses each row in place, so a second call restores the picture. The source DC sees the change
// at once because it holds the same bitmap.
void CWVPSkinImage::MirrorImage()
{
    if (!m_hBitmap)
        return;
    ::GdiFlush();
    for (int y = 0; y < m_nHeight; ++y)
        std::reverse(m_pBits + size_t(y) * m_nWidth, m_pBits + size_t(y + 1) * m_nWidth);
    m_bMirrored = !m_bMirrored;
}

const CWVPSkinImage::SOLIDRECT* CWVPSkinImage::FindSolidRect(const RECT& rcSrc) const
{
    // The source must lie wholly inside one recorded area; a source spanning two areas is not
    // found, even if their colours match.
    for (const SOLIDRECT& solid : m_arrSolidRects)
        if (rcSrc.left >= solid.rc.left && rcSrc.top >= solid.rc.top && rcSrc.right <= solid.rc.right &&
            rcSrc.bottom <= solid.rc.bottom && rcSrc.left < rcSrc.right && rcSrc.top < rcSrc.bottom)
            return &solid;
    return nullptr;
}

// TRUE means the part is finished, which includes a fully clear or key-coloured area where nothing
// is painted. A partly transparent colour returns FALSE, since a plain fill cannot blend.
BOOL CWVPSkinImage::FillSolid(HDC hDC, const RECT& rcDest, const SOLIDRECT& solid, COLORREF clrTransparent)
{
    COLORREF clr = solid.clr & 0x00FFFFFF;
    if (m_pManager)
        m_pManager->ApplyColorFilters(clr);
    if (m_bAlpha)
    {
        BYTE alpha = BYTE(solid.clr >> 24);
        if (alpha == 0)
            return TRUE;
        if (alpha != kOpaque)
            return FALSE;
    }
    else if (clr == clrTransparent)
        return TRUE;
    WVPSkinFillSolidRect(hDC, rcDest, clr);
    return TRUE;
}

void CWVPSkinImage::DrawImage(HDC hDC, const RECT& rcDest, const RECT& rcSrc, const RECT& rcSizingMargins,
                              COLORREF clrTransparent, int nSizingType, BOOL bBorderOnly)
{
    if (Height(rcSrc) < rcSizingMargins.top + rcSizingMargins.bottom)
        return;
    if (const SOLIDRECT* solid = FindSolidRect(rcSrc))
        if (FillSolid(hDC, rcDest, *solid, clrTransparent))
            return;
    // Alpha pictures carry their own transparency and ignore the key colour; without a key there
    // is nothing to leave out. Both are drawn straight to the target.
    if (clrTransparent == CLR_INVALID || m_bAlpha)
    {
        DrawImagePart(hDC, rcDest, rcSrc, rcSizingMargins, nSizingType, bBorderOnly);
        return;
    }
    // Drawn into a buffer filled with the transparent colour, then copied without that colour.
    FilterImage(clrTransparent);
    int width = Width(rcDest), height = Height(rcDest);
    if (width <= 0 || height <= 0)
        return;
    CWVPScratchDC bufferDC(hDC, width, height);
    if (!bufferDC.GetDC())
        return;
    // The buffer has its own origin, so the picture is laid out from (0, 0) and moved to rcDest
    // only by the final copy.
    RECT whole = {0, 0, width, height};
    WVPSkinFillSolidRect(bufferDC, whole, clrTransparent);
    DrawImagePart(bufferDC, whole, rcSrc, rcSizingMargins, nSizingType, bBorderOnly);
    if (!bufferDC.CopyTransparentTo(hDC, rcDest.left, rcDest.top, width, height, clrTransparent))
        ::GdiTransparentBlt(hDC, rcDest.left, rcDest.top, width, height, bufferDC, 0, 0, width, height, clrTransparent);
}

void CWVPSkinImage::DrawImagePart(HDC hDC, const RECT& rcDest, const RECT& rcSrc, const RECT& rcSizingMargins,
                                  int nSizingType, BOOL bBorderOnly)
{
    const RECT& sm = rcSizingMargins;
    int destW = Width(rcDest), destH = Height(rcDest), srcW = Width(rcSrc), srcH = Height(rcSrc);
    if (!m_hBitmap || srcH < sm.top + sm.bottom || destW <= 0 || destH <= 0)
        return;
    // Does nothing when DrawImage has already filtered with its key. Otherwise every pixel is
    // filtered, because CLR_INVALID has a non-zero top byte and equals no pixel colour.
    FilterImage(CLR_INVALID);
    int oldStretch = ::SetStretchBltMode(hDC, COLORONCOLOR);
    int tile = nSizingType == kSkinSizingTile ? kTileBoth : 0;

    // The pixels are flipped only when their present direction differs from the target's, so
    // repeated draws to one layout cost nothing and the same image can serve both.
    bool rtl = (::GetLayout(hDC) & LAYOUT_RTL) != 0;
    if (m_bMirrorAllowed && m_bAlpha && m_bMirrored != rtl)
        MirrorImage();
    // The picture's own DC keeps the left-to-right layout: a mirrored target mirrors the drawing.
    HDC srcDC = GetSourceDC();
    if (!srcDC)
        return;

    if (!sm.left && !sm.top && !sm.right && !sm.bottom)
    {
        DrawImageTile(hDC, rcDest, srcDC, rcSrc, tile);
        ::SetStretchBltMode(hDC, oldStretch);
        return;
    }
    RECT dm = CWVPNineSlice::DestinationMargins(rcDest, rcSrc, sm, TRUE);
    int vertical = sm.top + sm.bottom, horizontal = sm.left + sm.right;
    // When the top and bottom margins use up the target or the source, no middle height is left to
    // tile, and only the horizontal direction remains. The next test does the same across: with
    // margins of 6 + 6 and a source 12 wide, the horizontal flag goes too. With both gone, the
    // cells are stretched.
    if (tile && vertical > 0 && (vertical >= destH || srcH == vertical))
        tile = kTileHorizontal;
    if (tile && horizontal > 0 && (horizontal >= destW || srcW == horizontal))
        tile &= ~kTileHorizontal;
    RECT dst[CWVPNineSlice::kCellCount], src[CWVPNineSlice::kCellCount];
    CWVPNineSlice::Split(rcDest, rcSrc, sm, dm, FALSE, dst, src);
    for (int cell = 0; cell < CWVPNineSlice::kCellCount; ++cell)
    {
        // Corners are never tiled, and the centre is left out when only the border is wanted.
        if (CWVPNineSlice::IsCorner(cell))
            BltImagePart(hDC, dst[cell], srcDC, src[cell]);
        else if (!(CWVPNineSlice::IsCentre(cell) && bBorderOnly))
            DrawImageTile(hDC, dst[cell], srcDC, src[cell], tile);
    }
    ::SetStretchBltMode(hDC, oldStretch);
}

void CWVPSkinImage::DrawImageTile(HDC hDC, const RECT& rcDest, HDC hSrcDC, const RECT& rcSrc, int nTileFlags)
{
    int destW = Width(rcDest), destH = Height(rcDest), srcW = Width(rcSrc), srcH = Height(rcSrc);
    if (destW <= 0 || destH <= 0 || srcW <= 0 || srcH <= 0)
        return;
    if (const SOLIDRECT* solid = FindSolidRect(rcSrc))
        if (FillSolid(hDC, rcDest, *solid, CLR_INVALID))
            return;
    // Stretching a single pixel or a one-pixel line gives the same result as repeating it: a 1 x
    // 20 source fills a 300 x 20 target with one blit instead of 300.
    if (!nTileFlags || (srcW == 1 && (srcH == 1 || srcH == destH)) || (srcH == 1 && (srcW == 1 || srcW == destW)))
    {
        BltImagePart(hDC, rcDest, hSrcDC, rcSrc);
        return;
    }
    bool tileDown = (nTileFlags & kTileVertical) && srcH < destH;
    bool tileAcross = (nTileFlags & kTileHorizontal) && srcW < destW;
    // A direction that is not tiled takes the whole target as its step, so its loop runs once and
    // the source is stretched or shrunk to fit.
    int stepY = tileDown ? srcH : destH, stepX = tileAcross ? srcW : destW;
    for (int x = rcDest.left; x < rcDest.right; x += stepX)
        for (int y = rcDest.top; y < rcDest.bottom; y += stepY)
        {
            RECT dst = {x, y, std::min<int>(x + stepX, rcDest.right), std::min<int>(y + stepY, rcDest.bottom)};
            RECT src = rcSrc;
            // The last tile is cut, not squeezed: a source 10 wide in a target from 0 to 25 has
            // its third tile at 20, loses 30 - 25 = 5 columns and is copied 5 wide at its own
            // scale.
            if (tileAcross)
                src.right -= x + stepX - dst.right;
            if (tileDown)
                src.bottom -= y + stepY - dst.bottom;
            BltImagePart(hDC, dst, hSrcDC, src);
        }
}

void CWVPSkinImage::BltImagePart(HDC hDC, const RECT& rcDest, HDC hSrcDC, const RECT& rcSrc)
{
    int destW = Width(rcDest), destH = Height(rcDest), srcW = Width(rcSrc), srcH = Height(rcSrc);
    if (destW <= 0 || destH <= 0 || srcW <= 0 || srcH <= 0)
        return;
    if (m_bAlpha)
    {
        // AC_SRC_ALPHA uses the picture's own alpha bytes; the constant alpha of 255 adds no
        // further fading.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, kOpaque, AC_SRC_ALPHA};
        ::GdiAlphaBlend(hDC, rcDest.left, rcDest.top, destW, destH, hSrcDC, rcSrc.left, rcSrc.top, srcW, srcH, blend);
    }
    else if (destW == srcW && destH == srcH)
        ::BitBlt(hDC, rcDest.left, rcDest.top, destW, destH, hSrcDC, rcSrc.left, rcSrc.top, SRCCOPY);
    else
        ::StretchBlt(hDC, rcDest.left, rcDest.top, destW, destH, hSrcDC, rcSrc.left, rcSrc.top, srcW, srcH, SRCCOPY);
}
