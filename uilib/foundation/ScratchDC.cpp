#include "uilib/foundation/ScratchDC.h"

#include <algorithm>

namespace
{
// Kept DCs per thread: painting that buffers a whole window and, inside it, each part.
const int kKeptCount = 4;
// Only 32-bit targets borrow: the bitmaps they would make are alike whether they draw to the
// display or to a 32-bit bitmap.
const int kKeptBits = 32;

// A thread's kept DC. Never freed: the process's end takes it with the thread's other GDI
// objects, and a thread-exit destructor could run after the GDI library has gone.
struct KeptScratch
{
    HDC dc;
    HBITMAP bitmap;
    DWORD* bits; // top-down rows of width pixels
    int width;
    int height;
    bool lent;
};
thread_local KeptScratch t_kept[kKeptCount] = {};
thread_local int t_displayBits = 0;

// The thread's monochrome mask for transparent copies: 1 where the picture lets the target show.
struct KeptMask
{
    HDC dc;
    HBITMAP bitmap;
    BYTE* bits; // top-down rows of (width + 31) / 32 double words
    int width;
    int height;
};
thread_local KeptMask t_mask = {};

// A top-down DIB section of the given depth; a monochrome one has black for 0 and white for 1.
HBITMAP CreateTopDownBitmap(int width, int height, int bits, void** pixels)
{
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bits);
    info.header.biCompression = BI_RGB;
    info.colours[1] = {0xFF, 0xFF, 0xFF, 0};
    return ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, pixels, nullptr, 0);
}

// Selects a bitmap of at least the size into the DC, made (or remade larger) when needed.
template <class Kept> bool Grow(Kept& kept, int width, int height, int bits)
{
    if (!kept.dc)
    {
        kept.dc = ::CreateCompatibleDC(nullptr);
        if (!kept.dc)
            return false;
    }
    if (width <= kept.width && height <= kept.height)
        return true;
    // Grown to hold both the old and the new size, so that sizes taking turns settle at once.
    const int grownWidth = std::max(width, kept.width), grownHeight = std::max(height, kept.height);
    if (double(grownWidth) * grownHeight > CWVPScratchDC::kMostKeptPixels)
        return false;
    void* pixels = nullptr;
    HBITMAP grown = CreateTopDownBitmap(grownWidth, grownHeight, bits, &pixels);
    if (!grown)
        return false;
    ::SelectObject(kept.dc, grown);
    if (kept.bitmap)
        ::DeleteObject(kept.bitmap);
    kept.bitmap = grown;
    kept.bits = static_cast<decltype(kept.bits)>(pixels);
    kept.width = grownWidth;
    kept.height = grownHeight;
    return true;
}

// The bits per pixel of the bitmaps the target's CreateCompatibleBitmap makes; 0 when unknown.
int CompatibleBits(HDC target)
{
    if (!target)
        return 0;
    const DWORD type = ::GetObjectType(target);
    if (type == OBJ_DC && ::GetDeviceCaps(target, TECHNOLOGY) == DT_RASDISPLAY)
    {
        // Asking the display costs a round trip to the window server: once per thread.
        if (!t_displayBits)
            t_displayBits = ::GetDeviceCaps(target, BITSPIXEL) * ::GetDeviceCaps(target, PLANES);
        return t_displayBits;
    }
    BITMAP selected = {};
    if (type == OBJ_MEMDC && ::GetObjectW(::GetCurrentObject(target, OBJ_BITMAP), sizeof selected, &selected))
        return selected.bmBitsPixel * selected.bmPlanes;
    return 0;
}
} // namespace

CWVPScratchDC::CWVPScratchDC(HDC target, int width, int height, bool sameLayout)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A mirrored DC mirrors about its bitmap's width: a kept bitmap, larger than asked for, would put
    // the drawing outside the part that is cleared and copied.
    const DWORD layout = sameLayout && target ? ::GetLayout(target) : 0;
    if (!(layout & LAYOUT_RTL) && LendKept(target, width, height))
        return;
    m_hDC = ::CreateCompatibleDC(target);
    if (!m_hDC)
        return;
    m_hBitmap = ::CreateCompatibleBitmap(target, width, height);
    if (m_hBitmap)
        m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
    if (layout != GDI_ERROR && layout != ::GetLayout(m_hDC))
        ::SetLayout(m_hDC, layout);
}

bool CWVPScratchDC::LendKept(HDC target, int width, int height)
{
    if (double(width) * height > kMostKeptPixels || CompatibleBits(target) != kKeptBits)
        return false;
    KeptScratch* free = nullptr;
    for (KeptScratch& kept : t_kept)
        if (!kept.lent)
        {
            free = &kept;
            break;
        }
    if (!free)
        return false;
    KeptScratch& kept = *free;
    if (!Grow(kept, width, height, kKeptBits))
        return false;
    m_nSavedState = ::SaveDC(kept.dc);
    if (!m_nSavedState)
        return false;
    ::PatBlt(kept.dc, 0, 0, width, height, BLACKNESS);
    ::IntersectClipRect(kept.dc, 0, 0, width, height);
    kept.lent = true;
    m_hDC = kept.dc;
    m_hBitmap = kept.bitmap;
    m_pKept = &kept;
    return true;
}

bool CWVPScratchDC::CopyTransparentTo(HDC target, int x, int y, int width, int height, COLORREF transparent)
{
    KeptScratch* kept = static_cast<KeptScratch*>(m_pKept);
    if (!kept || width <= 0 || height <= 0 || width > kept->width || height > kept->height ||
        CompatibleBits(target) != kKeptBits)
        return false;
    KeptMask& mask = t_mask;
    if (!Grow(mask, width, height, 1))
        return false;
    ::GdiFlush();
    // The mask takes the transparent pixels; the picture keeps the others and black in their place.
    const DWORD key = DWORD(GetRValue(transparent)) << 16 | DWORD(GetGValue(transparent)) << 8 | GetBValue(transparent);
    const size_t maskStride = size_t((mask.width + 31) / 32) * 4;
    for (int row = 0; row < height; ++row)
    {
        DWORD* pixels = kept->bits + size_t(row) * kept->width;
        BYTE* bits = mask.bits + size_t(row) * maskStride;
        std::fill(bits, bits + (width + 7) / 8, BYTE(0));
        for (int column = 0; column < width; ++column)
            if ((pixels[column] & 0x00FFFFFF) == key)
            {
                bits[column >> 3] |= BYTE(0x80 >> (column & 7));
                pixels[column] = 0;
            }
    }
    // The target keeps what the mask's white covers, loses the rest, and takes the picture there.
    const COLORREF text = ::SetTextColor(target, RGB(0, 0, 0)), back = ::SetBkColor(target, RGB(255, 255, 255));
    ::BitBlt(target, x, y, width, height, mask.dc, 0, 0, SRCAND);
    ::SetTextColor(target, text);
    ::SetBkColor(target, back);
    ::BitBlt(target, x, y, width, height, m_hDC, 0, 0, SRCPAINT);
    return true;
}

CWVPScratchDC::~CWVPScratchDC()
{
    if (m_pKept)
    {
        ::RestoreDC(m_hDC, m_nSavedState);
        static_cast<KeptScratch*>(m_pKept)->lent = false;
        return;
    }
    if (!m_hDC)
        return;
    if (m_hOldBitmap)
        ::SelectObject(m_hDC, m_hOldBitmap);
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    ::DeleteDC(m_hDC);
}
