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
    int width;
    int height;
    bool lent;
};
thread_local KeptScratch t_kept[kKeptCount] = {};
thread_local int t_displayBits = 0;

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

CWVPScratchDC::CWVPScratchDC(HDC target, int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (LendKept(target, width, height))
        return;
    m_hDC = ::CreateCompatibleDC(target);
    if (!m_hDC)
        return;
    m_hBitmap = ::CreateCompatibleBitmap(target, width, height);
    if (m_hBitmap)
        m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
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
    if (!kept.dc)
    {
        kept.dc = ::CreateCompatibleDC(nullptr);
        if (!kept.dc)
            return false;
    }
    if (width > kept.width || height > kept.height)
    {
        // Grown to hold both the old and the new size, so that sizes taking turns settle at once.
        const int grownWidth = std::max(width, kept.width), grownHeight = std::max(height, kept.height);
        if (double(grownWidth) * grownHeight > kMostKeptPixels)
            return false;
        HBITMAP grown = ::CreateCompatibleBitmap(target, grownWidth, grownHeight);
        if (!grown)
            return false;
        ::SelectObject(kept.dc, grown);
        if (kept.bitmap)
            ::DeleteObject(kept.bitmap);
        kept.bitmap = grown;
        kept.width = grownWidth;
        kept.height = grownHeight;
    }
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
