// One part of the Office 2007 image set: a bitmap resource held as 32-bit pixels (bottom-up rows,
// as GetDIBits returns them for a bottom-up DIB) and drawn through the set's shared work bitmap
// with sizing margins: four corners copied, four edges and the centre stretched. Pictures stack
// their states vertically (GetSource). Owned and cached by CWVPOffice2007Images.
#pragma once

#include "platform/mfc/Mfc.h"

class CWVPOffice2007Images;

class CWVPOffice2007Image : public CCmdTarget
{
  public:
    explicit CWVPOffice2007Image(CWVPOffice2007Images* pImages);
    ~CWVPOffice2007Image() override;

    int GetWidth() const
    {
        return m_nWidth;
    }
    int GetHeight() const
    {
        return m_nHeight;
    }
    CSize GetExtent() const
    {
        return CSize(m_nWidth, m_nHeight);
    }
    BOOL IsAlphaImage() const
    {
        return m_bAlpha;
    }
    BOOL IsMirrored() const
    {
        return m_bMirrored;
    }
    // The pixels (bottom-up rows of blue, green, red, alpha), null before loading.
    const DWORD* GetPixels() const
    {
        return m_pBits;
    }

    // The rectangle of state nState when the picture stacks nStateCount equal states vertically;
    // empty for a missing image.
    CRect GetSource(int nState = 0, int nStateCount = 1) const;

    // Draws the source rectangle into the destination with sizing margins (left, top, right,
    // bottom widths).
    void DrawImage(CDC* pDC, const CRect& rcDest, const CRect& rcSrc, const CRect& rcSizingMargins);
    void DrawImage(CDC* pDC, const CRect& rcDest, const CRect& rcSrc);
    // As DrawImage, leaving out the pixels of the key colour (-1: none).
    void DrawImageTransparent(CDC* pDC, const CRect& rcDest, const CRect& rcSrc, const CRect& rcSizingMargins,
                              COLORREF clrKey);
    // With flag bit 0 clear as DrawImageTransparent; with it set the key colour becomes fully
    // transparent and everything else opaque, blended onto the destination.
    void DrawImageKeyToAlpha(CDC* pDC, const CRect& rcDest, const CRect& rcSrc, const CRect& rcSizingMargins,
                             COLORREF clrKey, UINT nFlags);

    BOOL LoadFile(HMODULE hModule, LPCWSTR lpszResourceName);
    // Takes over the bitmap and deletes it.
    void SetBitmap(HBITMAP hBitmap, BOOL bAlpha);
    // Mirrors the rows of an alpha image left to right and toggles the mirrored flag.
    void MirrorPixels();

    // Set by a theme on alpha images that must appear mirrored on right-to-left windows.
    BOOL m_bFlipForRightToLeft = FALSE;

  protected:
    void Clear();
    void DrawPart(CDC* pDC, HDC hSrcDC, const CRect& rcDest, const CRect& rcSrc);

    DWORD* m_pBits = nullptr;
    BOOL m_bAlpha = FALSE;
    BOOL m_bMirrored = FALSE;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CWVPOffice2007Images* m_pImages;

    friend class CWVPOffice2007Images;
};
