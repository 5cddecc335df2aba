/*
 * Loads bitmaps, PNG pictures, icon groups, image lists and tool bar resources, and keeps the
 * icons made from them by command id and width. The static helpers work on 32-bit bottom-up pixels
 * and return new handles that the caller must delete. In the store, each SetIcon... and
 * LoadToolbar route ends in SetIcon, which finds or creates the id's icon set and gives the image
 * to the icon of that width. The manager holds the sets and the per-size resource pools until
 * RemoveAll. WVPImageManager creates the shared instance on first use and registers its release at
 * exit.
 */
#include "uilib/foundation/ImageManager.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "platform/mfc/ExitSequence.h"
#include "platform/mfc/WinApp.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DibReader.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/GraphicBitmapPng.h"
#include "uilib/foundation/IconGroupDirectory.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/foundation/ImageManagerResource.h"
#include "uilib/foundation/ModuleHandle.h"
#include "uilib/foundation/OSVersionInfo.h"

namespace
{
const BYTE kPngSignature[4] = {0x89, 0x50, 0x4E, 0x47};
const WCHAR kPngType[] = L"PNG";
const int kAlphaBits = 32;
const DWORD kComCtlVersion6 = 0x60000;
const DWORD kNoMirrorBitmap = 0x80000000; // NOMIRRORBITMAP
const UINT kToolBarType = 241;            // RT_TOOLBAR

// An owned bitmap handle.
class OwnedBitmap
{
  public:
    explicit OwnedBitmap(HBITMAP bitmap = nullptr) : m_bitmap(bitmap)
    {
    }
    ~OwnedBitmap()
    {
        if (m_bitmap)
            ::DeleteObject(m_bitmap);
    }
    // A copy would delete the same handle a second time.
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    HBITMAP get() const
    {
        return m_bitmap;
    }
    HBITMAP release()
    {
        HBITMAP b = m_bitmap;
        m_bitmap = nullptr;
        return b;
    }

  private:
    HBITMAP m_bitmap;
};

// Four bytes are enough to choose the decoder; CWVPGraphicBitmapPng compares all eight before it
// decodes.
BOOL StartsWithPngSignature(const BYTE* bytes, SIZE_T size)
{
    return bytes && size >= sizeof(kPngSignature) && std::memcmp(bytes, kPngSignature, sizeof(kPngSignature)) == 0;
}

// Alpha is reported from the bit depth alone: a 32-bit image counts as alpha whatever its fourth
// bytes hold, and a failed section reports FALSE.
HBITMAP FromImage(const CWVPDibImage& image, BOOL* alpha)
{
    HBITMAP bitmap = CWVPDibReader::CreateDibSection(image);
    if (alpha)
        *alpha = bitmap && image.bitCount == kAlphaBits;
    return bitmap;
}

// Detach takes the bitmap away from the local PNG object, whose destructor would otherwise delete
// it; the caller owns the handle from then on.
HBITMAP FromPng(CWVPGraphicBitmapPng& png, BOOL loaded, BOOL* alpha)
{
    if (alpha)
        *alpha = loaded && png.IsAlpha();
    return loaded ? (HBITMAP)png.Detach() : nullptr;
}

// A positive height describes a bottom-up image. Rows of 32-bit pixels need no padding, so 16 by
// 16 pixels take exactly 16 * 16 * 4 = 1024 bytes.
BITMAPINFO Info32(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = kAlphaBits;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = (DWORD)width * (DWORD)std::abs(height) * 4;
    return info;
}
} // namespace

const WORD* WVPToolBarResourceItems(const WVP_TOOLBAR_RESOURCE* header)
{
    return reinterpret_cast<const WORD*>(header + 1);
}

// Both conditions must hold: a resource of type PNG under this name, and the signature in its
// first bytes. Anything else is left to the DIB reader.
BOOL CWVPImageManager::IsPngResource(HMODULE module, LPCWSTR name)
{
    HRSRC found = ::FindResourceW(module, name, kPngType);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    return StartsWithPngSignature(bytes, bytes ? ::SizeofResource(module, found) : 0);
}

BOOL CWVPImageManager::IsPngFile(LPCWSTR path)
{
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    BYTE head[sizeof(kPngSignature)] = {};
    DWORD read = 0;
    BOOL ok = ::ReadFile(file, head, sizeof(head), &read, nullptr);
    ::CloseHandle(file);
    // A file shorter than the signature reads successfully with a smaller count, which the size
    // test then rejects.
    return ok && StartsWithPngSignature(head, read);
}

// The whole bitmap is decoded just to learn its depth; LoadAlphaBitmapResource does the same test
// and returns the picture too.
BOOL CWVPImageManager::IsAlphaBitmapResource(HMODULE module, LPCWSTR name)
{
    CWVPDibImage image;
    return CWVPDibReader::ReadResource(module, name, image) && image.bitCount == kAlphaBits;
}

BOOL CWVPImageManager::IsAlphaBitmapFile(LPCWSTR path)
{
    CWVPDibImage image;
    return CWVPDibReader::ReadFile(path, image) && image.bitCount == kAlphaBits;
}

// A PNG resource is preferred to a bitmap resource of the same name. The flag is cleared first, so
// that the early returns report no alpha.
HBITMAP CWVPImageManager::LoadBitmapResource(HMODULE module, LPCWSTR name, BOOL* alpha)
{
    if (alpha)
        *alpha = FALSE;
    if (IsPngResource(module, name))
    {
        CWVPGraphicBitmapPng png;
        BOOL loaded = png.LoadFromResource(module, ::FindResourceW(module, name, kPngType));
        return FromPng(png, loaded, alpha);
    }
    CWVPDibImage image;
    if (!CWVPDibReader::ReadResource(module, name, image))
        return nullptr;
    return FromImage(image, alpha);
}

HBITMAP CWVPImageManager::LoadBitmapResourceDefault(LPCWSTR name, BOOL* alpha)
{
    return LoadBitmapResource(AfxGetResourceHandle(), name, alpha);
}

HBITMAP CWVPImageManager::LoadBitmapFile(LPCWSTR path, BOOL* alpha)
{
    if (alpha)
        *alpha = FALSE;
    if (IsPngFile(path))
    {
        CWVPGraphicBitmapPng png;
        BOOL loaded = png.LoadFromFile(path);
        return FromPng(png, loaded, alpha);
    }
    CWVPDibImage image;
    if (!CWVPDibReader::ReadFile(path, image))
        return nullptr;
    return FromImage(image, alpha);
}

HBITMAP CWVPImageManager::LoadAlphaBitmapResource(HMODULE module, LPCWSTR name)
{
    CWVPDibImage image;
    if (!CWVPDibReader::ReadResource(module, name, image) || image.bitCount != kAlphaBits)
        return nullptr;
    return CWVPDibReader::CreateDibSection(image);
}

// Negative heights are refused, so a section made here is always bottom-up. The pixel memory
// belongs to the bitmap: the pointer in bits is valid only until the handle is deleted.
HBITMAP CWVPImageManager::CreateDIBSection32(HDC dc, int width, int height, void** bits)
{
    if (bits)
        *bits = nullptr;
    if (width <= 0 || height <= 0)
        return nullptr;
    BITMAPINFO info = Info32(width, height);
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap && bits)
        *bits = pixels;
    return bitmap;
}

// Other depths are refused rather than converted, because a converted image would have no real
// alpha in its fourth byte. On success the rows lie bottom-up without gaps, so the pixel in column
// x of stored row y starts at byte (y * width + x) * 4.
BOOL CWVPImageManager::GetBitmapBits32(HBITMAP bitmap, BITMAPINFOHEADER& header, std::vector<BYTE>& pixels)
{
    BITMAP info = {};
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info) || info.bmBitsPixel != kAlphaBits || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return FALSE;
    BITMAPINFO dib = Info32(info.bmWidth, info.bmHeight);
    pixels.assign((size_t)info.bmWidth * info.bmHeight * 4, 0);
    HDC screen = ::GetDC(nullptr);
    int lines = ::GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &dib, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    header = dib.bmiHeader;
    // Fewer lines than asked for means that part of the buffer still holds the zeros from assign,
    // so it counts as a failure.
    return lines == info.bmHeight;
}

namespace
{
// A new bottom-up 32-bit DIB section of the header's size holding the pixels.
HBITMAP NewSection(const BITMAPINFOHEADER& header, const std::vector<BYTE>& pixels, void** bits)
{
    void* target = nullptr;
    HBITMAP copy = CWVPImageManager::CreateDIBSection32(nullptr, header.biWidth, header.biHeight, &target);
    if (!copy)
        return nullptr;
    // Source and target have the same size, depth and row order, so a single copy of the whole
    // block is enough.
    std::memcpy(target, pixels.data(), pixels.size());
    if (bits)
        *bits = target;
    return copy;
}
} // namespace

HBITMAP CWVPImageManager::CopyAlphaBitmap(HBITMAP bitmap, void** bits)
{
    BITMAPINFOHEADER header;
    std::vector<BYTE> pixels;
    try
    {
        if (!GetBitmapBits32(bitmap, header, pixels))
            return nullptr;
        return NewSection(header, pixels, bits);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

HBITMAP CWVPImageManager::MirrorBitmap(HBITMAP bitmap)
{
    BITMAPINFOHEADER header;
    std::vector<BYTE> pixels;
    try
    {
        if (!GetBitmapBits32(bitmap, header, pixels))
            return nullptr;
        DWORD* words = reinterpret_cast<DWORD*>(pixels.data());
        // Whole pixels are swapped, not bytes, so the channels keep their order: a row A B C
        // becomes C B A. The rows themselves stay where they are.
        for (int y = 0; y < header.biHeight; ++y)
            std::reverse(words + (size_t)y * header.biWidth, words + (size_t)(y + 1) * header.biWidth);
        return NewSection(header, pixels, nullptr);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Decides whether the fourth bytes are really used as alpha, starting from the state of an earlier
// call. A value between 1 and 254 settles it at once, and so does a mix of 0 and 255: for 0, 0,
// 255 the third pixel sets AlphaUsed. Pixels that are all 0 or all 255 leave the state as it came
// in, except that with AlphaAny a single opaque pixel is enough.
int CWVPImageManager::DetectAlpha(const BYTE* pixels, size_t count, int state)
{
    bool transparent = false, opaque = false;
    for (size_t i = 0; i < count && state != AlphaUsed; ++i)
    {
        BYTE alpha = pixels[i * 4 + 3];
        if (alpha == 0)
            transparent = true;
        else if (alpha < 255 || state == AlphaAny)
            state = AlphaUsed;
        else
            opaque = true;
        if (transparent && opaque)
            state = AlphaUsed;
    }
    return state;
}

// Makes the form that AlphaBlend needs: each colour already multiplied by its pixel's alpha. With
// alphaState the pixels are examined first and the outcome is handed back, so that a series of
// images can share one decision; without it, alpha is taken as used.
HBITMAP CWVPImageManager::PremultiplyAlphaBitmap(HBITMAP bitmap, int* alphaState, void** bits)
{
    BITMAPINFOHEADER header;
    std::vector<BYTE> pixels;
    try
    {
        if (!GetBitmapBits32(bitmap, header, pixels))
            return nullptr;
        size_t count = pixels.size() / 4;
        int state = alphaState ? DetectAlpha(pixels.data(), count, *alphaState) : AlphaUsed;
        // An image without alpha keeps its colours; all-transparent images turn black.
        if (state != AlphaUndecided)
        {
            for (size_t i = 0; i < count; ++i)
            {
                BYTE* p = &pixels[i * 4];
                // With alpha 128, a channel of 200 becomes 200 * 128 / 255 = 100; alpha 255 leaves
                // it unchanged and alpha 0 makes it black.
                for (int c = 0; c < 3; ++c)
                    p[c] = (BYTE)(p[c] * p[3] / 255);
            }
        }
        if (alphaState)
            *alphaState = state == AlphaUsed ? AlphaUsed : state;
        return NewSection(header, pixels, bits);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Cuts a horizontal strip into count cells of equal width. The division rounds down, so a strip 50
// wide in 3 parts gives cells of 16 and leaves out the last 2 columns. The caller owns the parts;
// on failure those already made are deleted and the list is empty.
BOOL CWVPImageManager::SplitBitmap(HBITMAP bitmap, int count, std::vector<HBITMAP>& parts)
{
    parts.clear();
    BITMAPINFOHEADER header;
    std::vector<BYTE> pixels;
    if (count <= 0 || !GetBitmapBits32(bitmap, header, pixels) || header.biWidth / count == 0)
        return FALSE;
    int width = header.biWidth / count;
    for (int i = 0; i < count; ++i)
    {
        void* target = nullptr;
        HBITMAP part = CreateDIBSection32(nullptr, width, header.biHeight, &target);
        if (!part)
        {
            for (HBITMAP made : parts)
                ::DeleteObject(made);
            parts.clear();
            return FALSE;
        }
        // The strip's rows are longer than the cell's, so each row is copied by itself. In a strip
        // 64 wide with cells of 16, row 1 of cell 2 starts at byte (64 + 32) * 4 = 384.
        for (int y = 0; y < header.biHeight; ++y)
            std::memcpy(static_cast<BYTE*>(target) + (size_t)y * width * 4,
                        pixels.data() + ((size_t)y * header.biWidth + (size_t)i * width) * 4, (size_t)width * 4);
        parts.push_back(part);
    }
    return TRUE;
}

// CLR_INVALID comes back when the bitmap cannot be selected, as when another DC already holds it,
// and also for a point outside it.
COLORREF CWVPImageManager::GetBitmapPixel(HBITMAP bitmap, int x, int y)
{
    CWVPCompatibleDC selected((HDC) nullptr, bitmap);
    return selected.HasBitmap() ? ::GetPixel(selected.m_hDC, x, y) : CLR_INVALID;
}

CSize CWVPImageManager::GetIconSize(HICON icon)
{
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info))
        return CSize(0, 0);
    BITMAP mask = {};
    ::GetObjectW(info.hbmMask, sizeof(mask), &mask);
    // An icon without a colour bitmap stacks its two masks in one bitmap of double height: a mask
    // of 32 by 64 means an icon of 32 by 32. GetIconInfo creates both bitmaps for the caller,
    // which is why they are deleted here.
    CSize size(mask.bmWidth, info.hbmColor ? mask.bmHeight : mask.bmHeight / 2);
    ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    return size;
}

// The image list does the scaling, since it fits an added icon to its cell size. The caller gets
// an icon of its own to destroy, also when the width is unchanged and the icon is merely copied.
HICON CWVPImageManager::ScaleIcon(HICON icon, int width, int height, int newWidth)
{
    if (!icon || newWidth == 0 || (width == 0 && height == 0))
        return nullptr;
    if (newWidth == width)
        return ::CopyIcon(icon);
    // The height follows the width in proportion: 48 by 32 scaled to width 24 gives 32 * 24 / 48 =
    // 16.
    int newHeight = ::MulDiv(height, newWidth, width);
    HIMAGELIST list = ::ImageList_Create(newWidth, newHeight, ILC_COLOR32 | ILC_MASK, 0, 1);
    if (!list)
        return nullptr;
    HICON scaled = nullptr;
    if (::ImageList_AddIcon(list, icon) >= 0)
        scaled = ::ImageList_GetIcon(list, 0, ILD_NORMAL);
    ::ImageList_Destroy(list);
    return scaled;
}

BOOL CWVPImageManager::LoadToolBarResource(UINT id, std::vector<UINT>& ids, CSize& size)
{
    ids.clear();
    HMODULE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(kToolBarType));
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const auto* header = loaded ? static_cast<const WVP_TOOLBAR_RESOURCE*>(::LockResource(loaded)) : nullptr;
    DWORD bytes = found ? ::SizeofResource(module, found) : 0;
    // The first test makes sure that the count itself can be read, the second that all the items
    // it announces lie within the resource.
    if (!header || bytes < sizeof(WVP_TOOLBAR_RESOURCE) ||
        bytes < sizeof(WVP_TOOLBAR_RESOURCE) + (DWORD)header->count * sizeof(WORD))
        return FALSE;
    const WORD* items = WVPToolBarResourceItems(header);
    // Separators are stored as 0 and have no picture in the tool bar's bitmap, so they are
    // dropped: 100, 0, 101 becomes 100, 101.
    for (WORD i = 0; i < header->count; ++i)
        if (items[i] != 0)
            ids.push_back(items[i]);
    size = CSize(header->width, header->height);
    return TRUE;
}

BOOL CWVPImageManager::IsAlphaBlendSupported()
{
    return WVPOSVersionInfo().IsWin2KOrGreater();
}

BOOL CWVPImageManager::IsComCtl6()
{
    return WVPGetComCtlVersion() >= kComCtlVersion6;
}

BOOL CWVPImageManager::TransparentBlt(HDC dest, const CRect& destRect, HDC source, const CRect& sourceRect,
                                      COLORREF transparent)
{
    WVPTransparentBltProc system = WVPDrawHelpers()->m_pfnTransparentBlt;
    if (system && WVPOSVersionInfo().IsWin2KOrGreater())
        return system(dest, destRect.left, destRect.top, destRect.Width(), destRect.Height(), source, sourceRect.left,
                      sourceRect.top, sourceRect.Width(), sourceRect.Height(), transparent);
    return MaskedTransparentBlt(dest, destRect, source, sourceRect, transparent);
}

BOOL CWVPImageManager::MaskedTransparentBlt(HDC dest, const CRect& destRect, HDC source, const CRect& sourceRect,
                                            COLORREF transparent)
{
    int width = sourceRect.Width(), height = sourceRect.Height();
    if (width <= 0 || height <= 0)
        return FALSE;
    // When a monochrome bitmap is drawn on a colour DC, its 1 bits take the background colour and
    // its 0 bits the text colour. White and black make the mask work as a plain AND operand; the
    // caller's colours are put back before returning.
    COLORREF oldBack = ::SetBkColor(dest, RGB(255, 255, 255));
    COLORREF oldText = ::SetTextColor(dest, RGB(0, 0, 0));
    BOOL ok = FALSE;
    {
        // The bitmaps are declared before the DCs and therefore destroyed after them, because GDI
        // does not delete a bitmap that is still selected.
        OwnedBitmap copyBitmap(::CreateCompatibleBitmap(dest, width, height));
        OwnedBitmap maskBitmap(::CreateBitmap(width, height, 1, 1, nullptr));
        CWVPCompatibleDC copy(dest, copyBitmap.get()), mask(dest, maskBitmap.get());
        ok = copy.HasBitmap() && mask.HasBitmap() &&
             ::BitBlt(copy.m_hDC, 0, 0, width, height, source, sourceRect.left, sourceRect.top, SRCCOPY);
        if (ok)
        {
            // Transparent pixels become 1 in the mask, the others 0.
            COLORREF oldCopyBack = ::SetBkColor(copy.m_hDC, transparent);
            // A copy from colour to monochrome sets a bit where the pixel equals the source DC's
            // background colour, hence the transparent colour set just before.
            ok = ::BitBlt(mask.m_hDC, 0, 0, width, height, copy.m_hDC, 0, 0, SRCCOPY);
            ::SetBkColor(copy.m_hDC, oldCopyBack);
        }
        // With black as the transparent colour those pixels are black already, and the step can be
        // skipped.
        if (ok && transparent != RGB(0, 0, 0))
        {
            // Clear the transparent pixels of the copy to black: copy AND (NOT mask).
            COLORREF oldCopyBack = ::SetBkColor(copy.m_hDC, RGB(255, 255, 255));
            COLORREF oldCopyText = ::SetTextColor(copy.m_hDC, RGB(0, 0, 0));
            ok = ::BitBlt(copy.m_hDC, 0, 0, width, height, mask.m_hDC, 0, 0, 0x00220326); // DSna
            ::SetBkColor(copy.m_hDC, oldCopyBack);
            ::SetTextColor(copy.m_hDC, oldCopyText);
        }
        if (ok)
        {
            // The AND must come first. Under a transparent pixel it keeps the destination and the
            // OR adds black, so nothing changes; under an opaque pixel it clears the destination
            // to black and the OR puts the source colour there.
            ok = ::StretchBlt(dest, destRect.left, destRect.top, destRect.Width(), destRect.Height(), mask.m_hDC, 0, 0,
                              width, height, SRCAND) &&
                 ::StretchBlt(dest, destRect.left, destRect.top, destRect.Width(), destRect.Height(), copy.m_hDC, 0, 0,
                              width, height, SRCPAINT);
        }
    }
    ::SetBkColor(dest, oldBack);
    ::SetTextColor(dest, oldText);
    return ok;
}

// The source must hold premultiplied colours, for the system function as well as for the
// emulation. The emulation is chosen when the system function is missing, for right-to-left
// drawing on Windows 9x, and before Windows 2000 when the source does not start at 0, 0 or the
// destination begins above 0.
BOOL CWVPImageManager::AlphaBlend(HDC dest, const CRect& destRect, HDC source, const CRect& sourceRect)
{
    WVPAlphaBlendProc system = WVPDrawHelpers()->m_pfnAlphaBlend;
    const CWVPOSVersionInfo& os = WVPOSVersionInfo();
    bool rightToLeft = WVPGetLayout(dest) != 0;
    bool emulate = (rightToLeft && os.IsWin9x()) || !system ||
                   (!os.IsWin2KOrGreater() && (sourceRect.left != 0 || sourceRect.top != 0 || destRect.top < 0));
    if (emulate)
        return EmulateAlphaBlend(dest, destRect, source, sourceRect);
    // A constant alpha of 255 adds no further fading, so only the alpha of each pixel counts.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return system(dest, destRect.left, destRect.top, destRect.Width(), destRect.Height(), source, sourceRect.left,
                  sourceRect.top, sourceRect.Width(), sourceRect.Height(), blend);
}

// Blends in memory: the source is stretched to the destination's size, the destination's present
// pixels are fetched, both are mixed into a third section, and that one is copied back. Nothing is
// drawn on the destination before the final BitBlt, so a failure up to there leaves it untouched.
BOOL CWVPImageManager::EmulateAlphaBlend(HDC dest, const CRect& destRect, HDC source, const CRect& sourceRect)
{
    int width = destRect.Width(), height = destRect.Height();
    if (width <= 0 || height <= 0)
        return FALSE;
    void *sourceBits = nullptr, *destBits = nullptr, *resultBits = nullptr;
    OwnedBitmap sourceCopy(CreateDIBSection32(dest, width, height, &sourceBits));
    OwnedBitmap destCopy(CreateDIBSection32(dest, width, height, &destBits));
    OwnedBitmap result(CreateDIBSection32(dest, width, height, &resultBits));
    if (!sourceBits || !destBits || !resultBits)
        return FALSE;
    CWVPCompatibleDC sourceDC(dest, sourceCopy.get()), destDC(dest, destCopy.get()), resultDC(dest, result.get());
    if (!sourceDC.HasBitmap() || !destDC.HasBitmap() || !resultDC.HasBitmap())
        return FALSE;
    // The memory DCs run left to right, so that column x of the bits is also coordinate x.
    for (HDC dc : {sourceDC.m_hDC, destDC.m_hDC, resultDC.m_hDC})
        WVPSetLayout(dc, 0);
    // This mode takes over whole pixels instead of mixing neighbours, so each colour stays with
    // the alpha it was multiplied by.
    int oldMode = ::SetStretchBltMode(sourceDC.m_hDC, COLORONCOLOR);
    BOOL ok = ::StretchBlt(sourceDC.m_hDC, 0, 0, width, height, source, sourceRect.left, sourceRect.top,
                           sourceRect.Width(), sourceRect.Height(), SRCCOPY) &&
              ::BitBlt(destDC.m_hDC, 0, 0, width, height, dest, destRect.left, destRect.top, SRCCOPY);
    ::SetStretchBltMode(sourceDC.m_hDC, oldMode);
    if (!ok)
        return FALSE;
    ::GdiFlush();
    bool sourceMirrored = WVPGetLayout(source) != 0, destMirrored = WVPGetLayout(dest) != 0;
    // The bits may be read directly only after the GdiFlush above, since GDI can still hold the
    // two copies in its batch.
    const BYTE* s = static_cast<const BYTE*>(sourceBits);
    const BYTE* d = static_cast<const BYTE*>(destBits);
    BYTE* r = static_cast<BYTE*>(resultBits);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Copying from a right-to-left DC into a left-to-right one reverses the columns.
            // Reading from the other end restores the order seen on the screen: at width 16, x = 0
            // takes column 15.
            const BYTE* sp = s + ((size_t)y * width + (sourceMirrored ? width - 1 - x : x)) * 4;
            const BYTE* dp = d + ((size_t)y * width + (destMirrored ? width - 1 - x : x)) * 4;
            BYTE* rp = r + ((size_t)y * width + x) * 4;
            // Since the source is premultiplied, only the destination is weighted. Source 100 with
            // alpha 128 over 200 gives 200 * 127 / 255 + 100 = 99 + 100 = 199. The limit of 255
            // matters when a colour is larger than its alpha allows; the cast to BYTE would
            // otherwise wrap.
            for (int c = 0; c < 3; ++c)
                rp[c] = (BYTE)std::min(dp[c] * (255 - sp[3]) / 255 + sp[c], 255);
        }
    }
    // The result is already in screen order, so a right-to-left destination must be told not to
    // mirror it again.
    return ::BitBlt(dest, destRect.left, destRect.top, width, height, resultDC.m_hDC, 0, 0,
                    SRCCOPY | (destMirrored ? kNoMirrorBitmap : 0));
}

// ---- The icon store ---------------------------------------------------------------------------

namespace
{
const UINT kFirstFreeCommand = 68266; // the highest command id exchanged before any was read

CWVPImageManager* g_imageManager = nullptr;

// Clearing the pointer keeps a later call of WVPImageManager from returning the released object.
void DestroyImageManager(void*)
{
    if (g_imageManager)
        g_imageManager->InternalRelease();
    g_imageManager = nullptr;
}

// The image list's images under the ids: every id takes an image when there are as many ids as
// images (or none); otherwise an id of 0 is a separator that takes none.
template <typename AddOne> BOOL DistributeImages(const UINT* ids, int count, int images, AddOne addOne)
{
    // With ids 100, 0, 101 and two images, 100 takes image 0, the 0 is passed over and 101 takes
    // image 1. With three images the 0 is an ordinary id and takes image 1. Without ids the images
    // go to 0, 1, 2 and so on.
    bool everyIdTakesOne = !ids || count == images;
    int image = 0;
    // The shorter of the two lists ends the loop; leftover ids or images are ignored without an
    // error. When addOne fails, the images added before it stay in the store.
    for (int i = 0; i < count && image < images; ++i)
    {
        UINT id = ids ? ids[i] : (UINT)i;
        if (ids && id == 0 && !everyIdTakesOne)
            continue;
        if (!addOne(image++, id))
            return FALSE;
    }
    return TRUE;
}
} // namespace

// A mask colour of -1 means that none is set; SetIconsFromBitmap then takes the bitmap's pixel at
// 0, 0 as the transparent colour.
CWVPImageManager::CWVPImageManager()
    : m_clrMask((COLORREF)-1), m_nMaxCommand(kFirstFreeCommand), m_nDrawReverted(DrawRevertedRightToLeft),
      m_bUseResources(TRUE)
{
}

CWVPImageManager::~CWVPImageManager()
{
    RemoveAll();
}

COLORREF CWVPImageManager::SetMaskColor(COLORREF color)
{
    COLORREF previous = m_clrMask;
    m_clrMask = color;
    return previous;
}

// In the right-to-left mode the answer depends on the DC's layout, and without a DC it is FALSE.
BOOL CWVPImageManager::IsDrawReverted(HDC dc) const
{
    if (m_nDrawReverted == DrawRevertedAlways)
        return TRUE;
    return m_nDrawReverted == DrawRevertedRightToLeft && dc && WVPGetLayout(dc) != 0;
}

// There is one pool per size, created on first request and owned by the manager. The key holds the
// height in the upper word and the width in the lower: 16 wide and 24 high gives 0x00180010. Both
// sides therefore have to fit in 16 bits.
CWVPImageManagerResource* CWVPImageManager::GetResource(CSize extent)
{
    DWORD key = ((DWORD)extent.cy << 16) | (DWORD)(extent.cx & 0xFFFF);
    auto found = m_resources.find(key);
    if (found != m_resources.end())
        return found->second;
    CWVPImageManagerResource* pool = new CWVPImageManagerResource(this, extent);
    m_resources[key] = pool;
    return pool;
}

BOOL CWVPImageManager::SetIcon(const CWVPImageManagerIconImage& image, UINT id, int width, int height, int state)
{
    if (image.IsEmpty() || width < 0 || height < 0)
        return FALSE;
    ++m_nChanges;
    // Only when both sides are 0 does the image's own size apply; a single 0 is taken as given.
    if (width == 0 && height == 0)
    {
        CSize size = image.GetExtent();
        width = size.cx;
        height = size.cy;
        if (width == 0)
            return FALSE;
    }
    CWVPImageManagerIconSet* set = GetIconSet(id);
    if (!set)
    {
        // A set can only begin with a normal image. Disabled, hot, checked and pressed images are
        // refused until the id has a set, so callers must load the normal state first.
        if (state != wvpImageNormal)
            return FALSE;
        set = new CWVPImageManagerIconSet(this, id);
        m_sets[id] = set;
    }
    // Within a set the width alone selects the icon: a second image of the same width and state
    // goes to the same icon, even if its height differs.
    CWVPImageManagerIcon* icon = set->GetOrCreateIcon(width);
    switch (state)
    {
    case wvpImageDisabled:
        icon->SetDisabledIcon(image);
        break;
    case wvpImageHot:
        icon->SetHotIcon(image);
        break;
    case wvpImageChecked:
        icon->SetCheckedIcon(image);
        break;
    case wvpImagePressed:
        icon->SetPressedIcon(image);
        break;
    // A state that is not one of the four above is stored as the normal image.
    default:
        icon->SetNormalIcon(image);
        break;
    }
    return TRUE;
}

BOOL CWVPImageManager::SetIconFromResource(LPCWSTR name, UINT id, int width, int height, int state)
{
    HMODULE module = AfxGetResourceHandle();
    HRSRC group = ::FindResourceW(module, name, (LPCWSTR)RT_GROUP_ICON);
    if (!group)
    {
        CWVPImageManagerIconImage image;
        // With no icon group of this name, the name is tried as a single image. Zeros are passed
        // on so that the size is taken from what was actually loaded.
        return image.LoadFromResource(module, name, width, height, FALSE) && SetIcon(image, id, 0, 0, state);
    }
    std::vector<WVPIconGroupEntry> entries;
    if (!WVPReadIconGroupDirectory(module, group, entries))
        return FALSE;
    for (const WVPIconGroupEntry& entry : entries)
    {
        // With both sides 0 each image of the group is taken. Otherwise both must match exactly:
        // 32 by 32 skips an entry of 32 by 16. A size the group does not hold adds nothing, and
        // the result is still TRUE.
        if ((width || height) && (entry.width != width || entry.height != height))
            continue;
        CWVPImageManagerIconImage image;
        if (!image.LoadFromResource(module, MAKEINTRESOURCEW(entry.iconId), entry.width, entry.height, FALSE) ||
            !SetIcon(image, id, entry.width, entry.height, state))
            return FALSE;
    }
    return TRUE;
}

BOOL CWVPImageManager::SetIconsFromGroupIconResource(LPCWSTR name, UINT id, int size, int state)
{
    return SetIconFromResource(name, id, size, size, state);
}

BOOL CWVPImageManager::SetIconsFromImageList(HIMAGELIST list, const UINT* ids, int count, int width, int height,
                                             int state)
{
    if (count < 0 || width < 0 || height < 0)
        return FALSE;
    int images = ::ImageList_GetImageCount(list);
    // A count of 0 stands for the whole list only when there are no ids; with ids it means that
    // nothing is added.
    if (count == 0 && !ids)
        count = images;
    if (width == 0 && height == 0)
        ::ImageList_GetIconSize(list, &width, &height);
    return DistributeImages(ids, count, images, [&](int index, UINT id) {
        HICON icon = ::ImageList_GetIcon(list, index, ILD_NORMAL);
        if (!icon)
            return false;
        CWVPImageManagerIconImage image;
        image.SetIcon(icon);
        return SetIcon(image, id, width, height, state) != FALSE;
    });
}

// Derives whatever is missing from the strip: the cell size from the count, or the count from the
// cell width. A strip with alpha is then cut into bitmaps that keep it, while one without goes
// through an image list that turns the mask colour transparent.
BOOL CWVPImageManager::SetIconsFromBitmap(HBITMAP bitmap, const UINT* ids, int count, int width, int height, int state,
                                          BOOL alpha)
{
    BITMAP info = {};
    if (!bitmap || count < 0 || width < 0 || height < 0 || !::GetObjectW(bitmap, sizeof(info), &info))
        return FALSE;
    if (width == 0 && height == 0 && count > 0)
    {
        // A bitmap of 64 by 16 with count 4 gives cells of 16 by 16.
        width = info.bmWidth / count;
        height = std::abs(info.bmHeight);
    }
    // This also catches a strip narrower than its count and a call giving neither size nor count,
    // and it guards the divisions by width below.
    if (width <= 0)
        return FALSE;
    if (count == 0)
        count = info.bmWidth / width;
    if (height == 0)
        height = std::abs(info.bmHeight);
    if (!alpha)
    {
        HIMAGELIST list = ::ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 0, 1);
        if (!list)
            return FALSE;
        // A colour set with SetMaskColor wins over the corner pixel.
        COLORREF mask = m_clrMask != (COLORREF)-1 ? m_clrMask : GetBitmapPixel(bitmap, 0, 0);
        BOOL ok = ::ImageList_AddMasked(list, bitmap, mask) >= 0 &&
                  SetIconsFromImageList(list, ids, count, width, height, state);
        ::ImageList_Destroy(list);
        return ok;
    }
    // Unlike the image list route, this one accepts only a strip made of whole cells, so
    // SplitBitmap leaves no columns out.
    if (info.bmWidth % width != 0)
        return FALSE;
    std::vector<HBITMAP> cells;
    if (!SplitBitmap(bitmap, info.bmWidth / width, cells))
        return FALSE;
    BOOL ok = DistributeImages(ids, count, (int)cells.size(), [&](int index, UINT id) {
        CWVPImageManagerIconImage image;
        image.InitFromBitmap(cells[index]);
        return SetIcon(image, id, width, height, state) != FALSE;
    });
    // The cells belong to this function and are deleted whether or not the images were accepted.
    for (HBITMAP cell : cells)
        ::DeleteObject(cell);
    return ok;
}

BOOL CWVPImageManager::SetIconsFromBitmap(HBITMAP bitmap, const UINT* ids, int count, CSize size, int state, BOOL alpha)
{
    return SetIconsFromBitmap(bitmap, ids, count, size.cx, size.cy, state, alpha);
}

BOOL CWVPImageManager::SetIconsFromBitmapResource(LPCWSTR name, const UINT* ids, int count, int width, int height,
                                                  int state)
{
    BOOL alpha = FALSE;
    HBITMAP bitmap = LoadBitmapResourceDefault(name, &alpha);
    if (!bitmap)
        return FALSE;
    BOOL ok = SetIconsFromBitmap(bitmap, ids, count, width, height, state, alpha);
    ::DeleteObject(bitmap);
    return ok;
}

BOOL CWVPImageManager::SetIcons(UINT bitmapId, const UINT* ids, int count, CSize size, int state)
{
    return SetIconsFromBitmapResource(MAKEINTRESOURCEW(bitmapId), ids, count, size.cx, size.cy, state);
}

BOOL CWVPImageManager::LoadToolbar(UINT toolBarId, UINT bitmapId, int state)
{
    std::vector<UINT> ids;
    CSize size;
    if (!LoadToolBarResource(toolBarId, ids, size) || ids.empty())
        return FALSE;
    // The button size stored in the resource is not used. The zeros make SetIconsFromBitmap divide
    // the bitmap by the number of ids, which is right because the separators are already gone: 64
    // pixels for 4 buttons gives 16.
    return SetIcons(bitmapId, ids.data(), (int)ids.size(), CSize(0, 0), state);
}

BOOL CWVPImageManager::LoadToolbar(UINT id, int state)
{
    return LoadToolbar(id, id, state);
}

CWVPImageManagerIconSet* CWVPImageManager::GetIconSet(UINT id)
{
    auto found = m_sets.find(id);
    return found == m_sets.end() ? nullptr : found->second;
}

CWVPImageManagerIcon* CWVPImageManager::GetImage(UINT id, int width)
{
    CWVPImageManagerIconSet* set = GetIconSet(id);
    return set ? set->GetIcon(width, TRUE) : nullptr;
}

BOOL CWVPImageManager::Lookup(UINT id, int width)
{
    CWVPImageManagerIconSet* set = GetIconSet(id);
    if (!set)
        return FALSE;
    // The second argument is TRUE only for the widths 0 and 1, whereas GetImage passes TRUE for
    // any width. A lookup can thus differ from what GetImage returns for the same width.
    return set->GetIcon(width, width == 0 || width == 1) != nullptr;
}

// Gives up the manager's hold on the sets and deletes the pools, so a pointer obtained from
// GetResource must not be used afterwards. The change count rises here as in SetIcon and
// RefreshAll.
void CWVPImageManager::RemoveAll()
{
    ++m_nChanges;
    for (auto& entry : m_sets)
    {
        entry.second->RemoveAll();
        entry.second->InternalRelease();
    }
    m_sets.clear();
    for (auto& entry : m_resources)
        delete entry.second;
    m_resources.clear();
}

void CWVPImageManager::RefreshAll()
{
    ++m_nChanges;
    for (auto& entry : m_sets)
        entry.second->RefreshAll();
}

CWVPImageManager* WVPImageManager()
{
    if (!g_imageManager)
    {
        // The exit handler is registered together with the creation, so each instance made here
        // gets its own release.
        g_imageManager = new CWVPImageManager;
        AfxRegisterExitHandler(&DestroyImageManager, nullptr);
    }
    return g_imageManager;
}
