/*
 * Holds one picture as a heap block of 32-bit pixels and paints parts of it onto a device context.
 * LoadFile fetches a resource bitmap and hands it to SetBitmap, which copies the pixels, so later
 * drawing needs only m_pBits. The transparent and key-to-alpha draws compose into a buffer through
 * DrawImage, which copies the source rows into the work bitmap shared by the set and lets DrawPart
 * blit them. Sharing that bitmap is why DrawImage holds the set's lock.
 */
#include "uilib/themes/Office2007Image.h"

#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/NineSlice.h"
#include "uilib/themes/Office2007Images.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// A DIB pixel (blue in the low byte) of a COLORREF (red in the low byte), alpha 0.
DWORD DibPixelOf(COLORREF clr)
{
    // Swaps the red and blue bytes: RGB(0x12, 0x34, 0x56) is the COLORREF 0x00563412 and comes out
    // as 0x00123456.
    return (DWORD)GetRValue(clr) << 16 | (DWORD)GetGValue(clr) << 8 | GetBValue(clr);
}
} // namespace

CWVPOffice2007Image::CWVPOffice2007Image(CWVPOffice2007Images* pImages) : m_pImages(pImages)
{
}

CWVPOffice2007Image::~CWVPOffice2007Image()
{
    Clear();
}

// Leaves the width and height alone, so a null m_pBits, not a zero size, is what marks an unloaded
// picture. The flags are reset because they describe the pixels just freed.
void CWVPOffice2007Image::Clear()
{
    std::free(m_pBits);
    m_pBits = nullptr;
    m_bAlpha = FALSE;
    m_bMirrored = FALSE;
}

CRect CWVPOffice2007Image::GetSource(int nState, int nStateCount) const
{
    // A state the picture does not hold gives nothing rather than rows past its end.
    if (!m_pBits || nStateCount <= 0 || nState < 0 || nState >= nStateCount)
        return CRect(0, 0, 0, 0);
    // Integer division: a picture 23 rows high with 5 states gives 4 rows each, state 2 has top 8
    // and bottom 12, and the last 3 rows belong to no state.
    int stateHeight = m_nHeight / nStateCount;
    return CRect(0, nState * stateHeight, m_nWidth, (nState + 1) * stateHeight);
}

BOOL CWVPOffice2007Image::LoadFile(HMODULE hModule, LPCWSTR lpszResourceName)
{
    Clear();
    if (!hModule || !lpszResourceName)
        return FALSE;
    BOOL alpha = FALSE;
    HBITMAP bitmap = CWVPImageManager::LoadBitmapResource(hModule, lpszResourceName, &alpha);
    if (!bitmap)
        return FALSE;
    // SetBitmap consumes the handle, so it must not be used or deleted here; a failed copy shows
    // only as a null m_pBits, hence the test on return.
    SetBitmap(bitmap, alpha);
    return m_pBits != nullptr;
}

// Opaque pictures are redrawn into a 32-bit section, which converts other colour depths; alpha
// pictures are read directly to keep their alpha bytes. hBitmap is deleted even when copying
// fails.
void CWVPOffice2007Image::SetBitmap(HBITMAP hBitmap, BOOL bAlpha)
{
    Clear();
    m_nWidth = m_nHeight = 0;
    if (!hBitmap)
        return;
    BITMAP info = {};
    if (::GetObjectW(hBitmap, sizeof(info), &info) && info.bmWidth > 0 && info.bmHeight > 0)
    {
        m_bAlpha = bAlpha;
        m_nWidth = info.bmWidth;
        m_nHeight = info.bmHeight;
        size_t count = size_t(m_nWidth) * m_nHeight;
        if (bAlpha)
        {
            // Alpha pictures keep their own pixels (bottom-up rows), which only a 32-bit bitmap has.
            BITMAPINFOHEADER header = {};
            std::vector<BYTE> pixels;
            if (CWVPImageManager::GetBitmapBits32(hBitmap, header, pixels) && pixels.size() == count * 4)
            {
                m_pBits = static_cast<DWORD*>(std::malloc(count * 4));
                if (m_pBits)
                    std::memcpy(m_pBits, pixels.data(), count * 4);
            }
        }
        else
        {
            void* bits = nullptr;
            HBITMAP section = CWVPImageManager::CreateDIBSection32(nullptr, m_nWidth, m_nHeight, &bits);
            if (section && bits)
            {
                HDC screen = ::GetDC(nullptr);
                HDC dc = ::CreateCompatibleDC(screen);
                HGDIOBJ old = ::SelectObject(dc, section);
                ::DrawStateW(dc, nullptr, nullptr, (LPARAM)hBitmap, 0, 0, 0, m_nWidth, m_nHeight, DST_BITMAP);
                ::GdiFlush();
                ::SelectObject(dc, old);
                ::DeleteDC(dc);
                ::ReleaseDC(nullptr, screen);
                m_pBits = static_cast<DWORD*>(std::malloc(count * 4));
                if (m_pBits)
                    std::memcpy(m_pBits, bits, count * 4);
            }
            if (section)
                ::DeleteObject(section);
        }
    }
    ::DeleteObject(hBitmap);
}

// Builds the mirrored copy in a new block and swaps it in only when complete, so a failed
// allocation leaves pixels and flag as they were. Calling it twice restores the original order.
void CWVPOffice2007Image::MirrorPixels()
{
    if (!m_bAlpha || !m_pBits)
        return;
    DWORD* mirrored = static_cast<DWORD*>(std::malloc(size_t(m_nWidth) * m_nHeight * 4));
    if (!mirrored)
        return;
    for (int y = 0; y < m_nHeight; ++y)
    {
        const DWORD* from = m_pBits + size_t(y) * m_nWidth;
        DWORD* to = mirrored + size_t(y) * m_nWidth;
        for (int x = 0; x < m_nWidth; ++x)
            to[x] = from[m_nWidth - 1 - x];
    }
    std::free(m_pBits);
    m_pBits = mirrored;
    m_bMirrored = !m_bMirrored;
}

void CWVPOffice2007Image::DrawImage(CDC* pDC, const CRect& rcDest, const CRect& rcSrc)
{
    DrawImage(pDC, rcDest, rcSrc, CRect(0, 0, 0, 0));
}

void CWVPOffice2007Image::DrawImage(CDC* pDC, const CRect& rcDest, const CRect& rcSrc, const CRect& rcSizingMargins)
{
    if (!m_pBits || !m_pImages || !pDC || !pDC->GetSafeHdc())
        return;
    // A source outside the picture (a state it does not have) is refused, never read past its end.
    if (rcSrc.left < 0 || rcSrc.top < 0 || rcSrc.right > m_nWidth || rcSrc.bottom > m_nHeight || rcSrc.Width() <= 0 ||
        rcSrc.Height() <= 0)
        return;
    // Margins wider or higher than the source are cut to it.
    CRect sm(std::max<LONG>(0, rcSizingMargins.left), std::max<LONG>(0, rcSizingMargins.top),
             std::max<LONG>(0, rcSizingMargins.right), std::max<LONG>(0, rcSizingMargins.bottom));
    // For a source 10 wide with margins 8 and 5, left stays 8 and right is cut to 2, so the two
    // never overlap.
    sm.left = std::min<LONG>(sm.left, rcSrc.Width());
    sm.right = std::min<LONG>(sm.right, rcSrc.Width() - sm.left);
    sm.top = std::min<LONG>(sm.top, rcSrc.Height());
    sm.bottom = std::min<LONG>(sm.bottom, rcSrc.Height() - sm.top);

    // Held until return: MirrorPixels swaps m_pBits, and the work bitmap and its DC are shared by
    // the set's other pictures.
    CWVPLockGuard guard(m_pImages->GetLock());
    // With equal widths nothing is stretched sideways, so the side margins are dropped; if both
    // sizes match, the picture goes out as one blit instead of nine cells.
    if (rcDest.Width() == rcSrc.Width())
        sm.left = sm.right = 0;
    if (rcDest.Height() == rcSrc.Height())
        sm.top = sm.bottom = 0;
    HDC hDC = pDC->GetSafeHdc();
    ::SetStretchBltMode(hDC, COLORONCOLOR);
    if (rcDest.Width() <= 0 || rcDest.Height() <= 0)
        return;

    BOOL rightToLeft = CWVPDrawHelpers::IsDCRightToLeft(pDC);
    // The mirrored pixels are kept, so a picture is turned only when the direction differs from
    // that of its last draw. Both sides are reduced to bool because a true BOOL may be any nonzero
    // number.
    if (m_bAlpha && m_bFlipForRightToLeft && (m_bMirrored != 0) != (rightToLeft != 0))
        MirrorPixels();

    const int work = CWVPOffice2007Images::kWorkSize;
    HDC workDC = m_pImages->m_dcWork.GetSafeHdc();
    DWORD* workBits = m_pImages->m_pWorkBits;
    // The whole picture must fit the work bitmap, since rows are copied at their full width; a
    // larger one is not drawn.
    if (m_nWidth > work || m_nHeight > work || !workDC || !m_pImages->m_hbmWork || !workBits)
        return;

    // The source rows go to the top of the work bitmap (a bottom-up DIB, as the pixels are).
    int srcHeight = rcSrc.Height();
    for (int row = 0; row < srcHeight; ++row)
    {
        // Both blocks are bottom-up, so row numbers count back from the end: in a picture 40 high
        // with rcSrc.top 20, row 0 is read from stored row 19 and written to stored row 511.
        const DWORD* from = m_pBits + size_t(m_nHeight - 1 - (rcSrc.top + row)) * m_nWidth;
        DWORD* to = workBits + size_t(work - 1 - row) * work;
        std::memcpy(to, from, size_t(m_nWidth) * 4);
    }
    ::GdiFlush();
    CRect src(rcSrc.left, 0, rcSrc.right, srcHeight);
    // No return lies between this and the final SetBitmap(nullptr), so the bitmap does not stay
    // selected between draws.
    m_pImages->m_dcWork.SetBitmap(m_pImages->m_hbmWork);

    if (sm.left == 0 && sm.top == 0 && sm.right == 0 && sm.bottom == 0)
        DrawPart(pDC, workDC, rcDest, src);
    else
    {
        RECT dm = CWVPNineSlice::DestinationMargins(rcDest, src, sm, FALSE);
        RECT dst[CWVPNineSlice::kCellCount], part[CWVPNineSlice::kCellCount];
        CWVPNineSlice::Split(rcDest, src, sm, dm, rightToLeft && m_bAlpha, dst, part);
        for (int cell = 0; cell < CWVPNineSlice::kCellCount; ++cell)
            DrawPart(pDC, workDC, dst[cell], part[cell]);
    }
    m_pImages->m_dcWork.SetBitmap(nullptr);
}

void CWVPOffice2007Image::DrawPart(CDC* pDC, HDC hSrcDC, const CRect& rcDest, const CRect& rcSrc)
{
    if (rcDest.Width() <= 0 || rcDest.Height() <= 0 || rcSrc.Width() <= 0 || rcSrc.Height() <= 0)
        return;
    HDC hDC = pDC->GetSafeHdc();
    if (m_bAlpha)
        CWVPImageManager::AlphaBlend(hDC, rcDest, hSrcDC, rcSrc);
    else if (rcDest.Size() == rcSrc.Size())
        ::BitBlt(hDC, rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(), hSrcDC, rcSrc.left, rcSrc.top, SRCCOPY);
    else
        ::StretchBlt(hDC, rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(), hSrcDC, rcSrc.left, rcSrc.top,
                     rcSrc.Width(), rcSrc.Height(), SRCCOPY);
}

void CWVPOffice2007Image::DrawImageTransparent(CDC* pDC, const CRect& rcDest, const CRect& rcSrc,
                                               const CRect& rcSizingMargins, COLORREF clrKey)
{
    if (!m_pBits || !pDC)
        return;
    if (clrKey == (COLORREF)-1 || m_bAlpha)
    {
        DrawImage(pDC, rcDest, rcSrc, rcSizingMargins);
        return;
    }
    if (rcDest.Width() <= 0 || rcDest.Height() <= 0)
        return;
    HBITMAP buffer = ::CreateCompatibleBitmap(pDC->GetSafeHdc(), rcDest.Width(), rcDest.Height());
    if (!buffer)
        return;
    {
        CWVPCompatibleDC bufferDC(pDC, buffer);
        CRect whole(0, 0, rcDest.Width(), rcDest.Height());
        // Filling with the key first means that whatever DrawImage leaves untouched stays
        // transparent, not just the key pixels of the picture.
        bufferDC.FillSolidRect(whole, clrKey);
        DrawImage(&bufferDC, whole, rcSrc, rcSizingMargins);
        CWVPImageManager::TransparentBlt(pDC->GetSafeHdc(), rcDest, bufferDC.GetSafeHdc(), whole, clrKey);
    }
    ::DeleteObject(buffer);
}

void CWVPOffice2007Image::DrawImageKeyToAlpha(CDC* pDC, const CRect& rcDest, const CRect& rcSrc,
                                              const CRect& rcSizingMargins, COLORREF clrKey, UINT nFlags)
{
    if (!(nFlags & 1))
    {
        DrawImageTransparent(pDC, rcDest, rcSrc, rcSizingMargins, clrKey);
        return;
    }
    if (!m_pBits || !pDC)
        return;
    if (m_bAlpha)
    {
        DrawImage(pDC, rcDest, rcSrc, rcSizingMargins);
        return;
    }
    if (rcDest.Width() <= 0 || rcDest.Height() <= 0)
        return;
    void* bits = nullptr;
    HBITMAP buffer = CWVPImageManager::CreateDIBSection32(pDC->GetSafeHdc(), rcDest.Width(), rcDest.Height(), &bits);
    if (!buffer || !bits)
    {
        if (buffer)
            ::DeleteObject(buffer);
        return;
    }
    {
        CWVPCompatibleDC bufferDC(pDC, buffer);
        CRect whole(0, 0, rcDest.Width(), rcDest.Height());
        if (clrKey != (COLORREF)-1)
            bufferDC.FillSolidRect(whole, clrKey);
        DrawImage(&bufferDC, whole, rcSrc, rcSizingMargins);
        ::GdiFlush();
        // For clrKey -1 this gives 0x00FFFFFF, plain white, so the loop tests clrKey as well, or
        // white pixels would vanish.
        DWORD key = DibPixelOf(clrKey);
        DWORD* pixel = static_cast<DWORD*>(bits);
        for (size_t i = 0, count = size_t(whole.Width()) * whole.Height(); i < count; ++i)
        {
            DWORD rgb = pixel[i] & 0x00FFFFFF;
            // GDI drawing leaves no usable alpha, so it is set here by hand; a key pixel becomes 0
            // in all four bytes, which adds nothing in a premultiplied blend.
            pixel[i] = (clrKey != (COLORREF)-1 && rgb == key) ? 0 : (rgb | 0xFF000000);
        }
        CWVPImageManager::AlphaBlend(pDC->GetSafeHdc(), rcDest, bufferDC.GetSafeHdc(), whole);
    }
    ::DeleteObject(buffer);
}
