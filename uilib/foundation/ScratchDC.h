// A memory DC with a bitmap selected, lent for a scope to draw off screen. Selecting a bitmap into
// a DC and making a screen-compatible bitmap each ask the window server about the displays, so
// painting that buffers every part would pay that several times per part: each thread keeps a few
// 32-bit DCs with their bitmaps (DIB sections) selected, grown as needed, and lends them while they
// are free.
// A lent DC looks as a new one would: its first width x height pixels are black, drawing is
// clipped to them, and whatever the borrower changes in it (objects, colours, clipping, origins)
// is undone when the scope ends.
#pragma once

#include <windows.h>

class CWVPScratchDC
{
  public:
    // Lends a kept DC of the thread when the target draws in 32 bits (to the display or a bitmap),
    // one is free and the size is not too large to keep; otherwise makes a DC and bitmap
    // compatible with the target for the scope, as CreateCompatibleDC and CreateCompatibleBitmap
    // would. With "sameLayout" a right-to-left target gets a DC of its own, of exactly the size and
    // right to left as well: a picture drawn there and copied to the target at the same place is
    // not mirrored by the copy (text stays readable).
    CWVPScratchDC(HDC target, int width, int height, bool sameLayout = false);
    ~CWVPScratchDC();
    CWVPScratchDC(const CWVPScratchDC&) = delete;
    CWVPScratchDC& operator=(const CWVPScratchDC&) = delete;

    // Null when no DC or bitmap could be made.
    HDC GetDC() const
    {
        return m_hBitmap ? m_hDC : nullptr;
    }
    operator HDC() const
    {
        return GetDC();
    }
    bool IsKept() const
    {
        return m_pKept != nullptr;
    }

    // Copies the first width x height pixels to the target at x, y, except those of the
    // transparent colour, as GdiTransparentBlt would without stretching (into a mirrored target
    // mirrored as it would); false when it cannot (the DC is not a kept one, or the target is not
    // 32-bit), and nothing was drawn. The copied pixels of the transparent colour turn black in
    // this DC.
    bool CopyTransparentTo(HDC target, int x, int y, int width, int height, COLORREF transparent);

    // Bitmaps larger than this many pixels are made for their scope and never kept.
    static const int kMostKeptPixels = 2048 * 1536;

  private:
    bool LendKept(HDC target, int width, int height);

    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    int m_nSavedState = 0;
    void* m_pKept = nullptr; // the kept DC lent, when one is
};
