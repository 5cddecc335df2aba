/*
 * Holds the pictures of one command's icon at several widths, draws them and derives the missing
 * looks. An image is an icon handle, a bitmap or a cell in a shared pool, and Copy decides which
 * of these a stored image becomes. An icon keeps one image per state plus faded, shadow and
 * disabled variants, which are built on first request from the normal or hot image and kept until
 * ClearVariants. A set maps widths to icons and picks the nearest one. Setting a normal image
 * clears that icon's other states and the variants of the whole set, so state images have to be
 * set after it.
 */
#include "uilib/foundation/ImageManagerIcon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/IconGroupDirectory.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerResource.h"

namespace
{
// The format version that CreateIconFromResourceEx documents for icon resources.
const DWORD kIconFormatVersion = 0x30000;
// Fills the background when an icon is composed off screen; pixels that still hold it afterwards
// count as not covered by the icon.
const COLORREF kComposeKey = RGB(255, 0, 255);
// The share of white in a faded picture; the remaining 0.7 is the original colour.
const double kFadeWeight = 0.3;
const int kIconLowColorBits = 8;

// Changes the colour of every opaque pixel (black in the mask) of an icon; a new icon, or null.
HICON MapIconPixels(HICON icon, const std::function<COLORREF(COLORREF)>& map)
{
    // GetIconInfo hands out copies of the mask and colour bitmaps, which the caller must delete;
    // both are freed at the end whether or not an icon was made.
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info))
        return nullptr;
    HICON made = nullptr;
    BITMAP colorInfo = {};
    // A monochrome icon has no colour bitmap, so it yields null here and the caller gets no
    // variant.
    if (info.hbmColor && ::GetObjectW(info.hbmColor, sizeof(colorInfo), &colorInfo))
    {
        int w = colorInfo.bmWidth, h = colorInfo.bmHeight;
        BITMAPINFO dib = {};
        dib.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        dib.bmiHeader.biWidth = w;
        dib.bmiHeader.biHeight = h;
        dib.bmiHeader.biPlanes = 1;
        dib.bmiHeader.biBitCount = 32;
        // At 32 bits a row needs no padding, so w * h words hold the whole picture, and index i
        // means the same pixel in both arrays.
        std::vector<DWORD> color((size_t)w * h), mask((size_t)w * h);
        HDC screen = ::GetDC(nullptr);
        ::GetDIBits(screen, info.hbmColor, 0, h, color.data(), &dib, DIB_RGB_COLORS);
        BITMAPINFO maskInfo = dib;
        ::GetDIBits(screen, info.hbmMask, 0, h, mask.data(), &maskInfo, DIB_RGB_COLORS);
        for (size_t i = 0; i < color.size(); ++i)
        {
            // A set mask bit reads back as white and marks a transparent pixel; its colour word
            // must stay untouched because it is combined with the screen when drawn.
            if ((mask[i] & 0x00FFFFFF) != 0)
                continue;
            DWORD v = color[i];
            COLORREF mapped = map(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
            // DIB words hold red in bits 16 to 23, while a COLORREF holds it in the lowest byte,
            // so the channels are swapped on the way in and out. The top byte is carried over
            // unchanged.
            color[i] = (v & 0xFF000000) | ((DWORD)GetRValue(mapped) << 16) | ((DWORD)GetGValue(mapped) << 8) |
                       GetBValue(mapped);
        }
        HBITMAP newColor = ::CreateCompatibleBitmap(screen, w, h);
        ::SetDIBits(screen, newColor, 0, h, color.data(), &dib, DIB_RGB_COLORS);
        ::ReleaseDC(nullptr, screen);
        // CreateIconIndirect copies both bitmaps, so they can be deleted right after it.
        ICONINFO rebuilt = {TRUE, 0, 0, info.hbmMask, newColor};
        made = ::CreateIconIndirect(&rebuilt);
        ::DeleteObject(newColor);
    }
    ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    return made;
}

// Changes every premultiplied pixel of an alpha image in place.
void MapAlphaPixels(BYTE* bits, int count, const std::function<void(BYTE*)>& map)
{
    ::GdiFlush();
    // GDI may still have batched drawing for these pixels, hence the flush before they are touched
    // directly. Rows are contiguous at 4 bytes a pixel, so one running index covers the picture.
    for (int i = 0; i < count; ++i)
        map(bits + (size_t)i * 4);
}

// Weighted brightness from 0 to 1. Green counts most: pure green gives 0.587, pure blue 0.114.
double Luminance(int r, int g, int b)
{
    return (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
}

// The disabled look of one colour: between the dark and the light colour by luminance, or a
// grey of the luminance's square root.
COLORREF DisabledColor(COLORREF c, COLORREF light, COLORREF dark)
{
    double l = Luminance(GetRValue(c), GetGValue(c), GetBValue(c));
    // The value -1 has its top byte set, which no RGB() colour has, so it can stand for "no colour
    // given". Either one missing selects the grey.
    if (light == (COLORREF)-1 || dark == (COLORREF)-1)
    {
        // The square root brightens dark and middle tones: pure red has luminance 0.299, whose
        // root is about 0.547, giving grey 139 rather than 76.
        int grey = (int)(std::sqrt(l) * 255);
        return RGB(grey, grey, grey);
    }
    // Luminance 0 gives the dark colour and rising luminance moves towards the light one. With
    // dark 0, light 200 and luminance 0.299 a channel becomes 59.
    auto mix = [l](int d, int li) { return (int)(d * (1 - l) + li * l); };
    return RGB(mix(GetRValue(dark), GetRValue(light)), mix(GetGValue(dark), GetGValue(light)),
               mix(GetBValue(dark), GetBValue(light)));
}
} // namespace

// ---- CWVPImageManagerIconImage ----------------------------------------------------------------

CWVPImageManagerIconImage::CWVPImageManagerIconImage(CWVPImageManager* owner)
    : m_hIcon(nullptr), m_hBitmap(nullptr), m_pBits(nullptr), m_bOwns(FALSE), m_pOwner(owner), m_pCell(nullptr),
      m_width(0), m_height(0)
{
}

CWVPImageManagerIconImage::~CWVPImageManagerIconImage()
{
    Clear();
}

// Borrows the icon: Clear has reset m_bOwns, so the handle is not destroyed here and must outlive
// its use in this image.
void CWVPImageManagerIconImage::InitFromIcon(HICON icon)
{
    Clear();
    m_hIcon = icon;
    CSize size = CWVPImageManager::GetIconSize(icon);
    m_width = size.cx;
    m_height = size.cy;
}

// Borrows the bitmap in the same way. m_pBits stays null, which marks the pixels as not yet known
// to be premultiplied.
void CWVPImageManagerIconImage::InitFromBitmap(HBITMAP bitmap)
{
    Clear();
    m_hBitmap = bitmap;
    BITMAP info = {};
    if (bitmap && ::GetObjectW(bitmap, sizeof(info), &info))
    {
        m_width = info.bmWidth;
        m_height = std::abs(info.bmHeight);
    }
}

// Takes ownership. The previous contents are destroyed first, so the handle must not be the one
// this image already owns.
void CWVPImageManagerIconImage::SetIcon(HICON icon)
{
    InitFromIcon(icon);
    m_bOwns = TRUE;
}

void CWVPImageManagerIconImage::SetBitmap(HBITMAP bitmap)
{
    InitFromBitmap(bitmap);
    m_bOwns = TRUE;
}

// The bits must be the bitmap's own pixel memory, already premultiplied; a non-null m_pBits keeps
// GetPremultipliedBits from multiplying a second time. They go away with the bitmap and are not
// freed separately.
void CWVPImageManagerIconImage::SetPremultipliedBitmap(HBITMAP bitmap, BYTE* bits)
{
    SetBitmap(bitmap);
    m_pBits = bitmap ? bits : nullptr;
}

void CWVPImageManagerIconImage::Clear()
{
    // Borrowed handles are only forgotten. A pool cell is returned to the pool it came from, so
    // that pool must outlive the images holding its cells.
    if (m_bOwns)
    {
        if (m_hIcon)
            ::DestroyIcon(m_hIcon);
        if (m_hBitmap)
            ::DeleteObject(m_hBitmap);
        if (m_pCell)
            m_pCell->pResource->FreeBitmap(m_pCell);
    }
    m_hIcon = nullptr;
    m_hBitmap = nullptr;
    m_pBits = nullptr;
    m_pCell = nullptr;
    m_bOwns = FALSE;
}

CSize CWVPImageManagerIconImage::GetExtent() const
{
    // A cell has no size of its own; all images of a pool share the pool's extent.
    if (m_pCell)
        return m_pCell->pResource->GetExtent();
    if (m_hIcon)
        return CWVPImageManager::GetIconSize(m_hIcon);
    if (m_hBitmap)
    {
        BITMAP info = {};
        ::GetObjectW(m_hBitmap, sizeof(info), &info);
        return CSize(info.bmWidth, std::abs(info.bmHeight));
    }
    return CSize(0, 0);
}

BOOL CWVPImageManagerIconImage::IsEmpty() const
{
    if (!m_hIcon && !m_hBitmap && !m_pCell)
        return TRUE;
    // A handle whose size cannot be read, or is zero in one direction, also counts as empty, which
    // keeps it from being drawn or copied.
    CSize size = GetExtent();
    return size.cx == 0 || size.cy == 0;
}

BOOL CWVPImageManagerIconImage::IsAlpha() const
{
    // Every free-standing bitmap is treated as an alpha image; an icon handle is not, whatever its
    // pixels hold.
    return m_hBitmap != nullptr || (m_pCell && m_pCell->bAlpha);
}

BYTE* CWVPImageManagerIconImage::GetPremultipliedBits()
{
    // Existing bits mean the work is done. Without a bitmap there is nothing to convert, and icons
    // and pool cells get null.
    if (m_pBits || !m_hBitmap)
        return m_pBits;
    void* bits = nullptr;
    HBITMAP premultiplied = CWVPImageManager::PremultiplyAlphaBitmap(m_hBitmap, nullptr, &bits);
    if (!premultiplied)
        return nullptr;
    // The premultiplied copy replaces the original. A borrowed original is left to its owner, but
    // the replacement belongs to this image, so ownership is set from here on. On failure above,
    // the original stays in place.
    if (m_bOwns)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = premultiplied;
    m_bOwns = TRUE;
    m_pBits = static_cast<BYTE*>(bits);
    return m_pBits;
}

void CWVPImageManagerIconImage::Copy(const CWVPImageManagerIconImage& source)
{
    // Clearing comes before the source is read, so the source must be a different object. An empty
    // source leaves this image empty.
    Clear();
    if (source.IsEmpty())
        return;
    CSize size = source.GetExtent();
    if (m_pOwner && m_pOwner->IsUseResources())
    {
        CWVPImageManagerResource* pool = m_pOwner->GetResource(size);
        if (source.m_pCell)
        {
            // The pixels are first taken out of the source's pool into a temporary image without
            // an owner, and that one is added to the pool chosen by this image's owner.
            CWVPImageManagerIconImage standalone;
            source.m_pCell->pResource->CopyImage(standalone, source.m_pCell);
            m_pCell = pool->Add(standalone);
        }
        else
        {
            m_pCell = pool->Add(source);
        }
        // If the pool gives no cell, control falls through to the free-standing copy below.
        if (m_pCell)
        {
            m_bOwns = TRUE;
            m_width = size.cx;
            m_height = size.cy;
            return;
        }
    }
    if (source.m_hIcon)
        m_hIcon = ::CopyIcon(source.m_hIcon);
    else if (source.m_hBitmap)
    {
        void* bits = nullptr;
        m_hBitmap = CWVPImageManager::CopyAlphaBitmap(source.m_hBitmap, &bits);
        // The copy's bits are remembered only if the source was already premultiplied; otherwise
        // m_pBits stays null and the conversion happens on first use.
        if (source.m_pBits)
            m_pBits = static_cast<BYTE*>(bits);
    }
    else if (source.m_pCell)
    {
        source.m_pCell->pResource->CopyImage(*this, source.m_pCell);
    }
    m_bOwns = TRUE;
    m_width = size.cx;
    m_height = size.cy;
}

BOOL CWVPImageManagerIconImage::LoadFromResource(HMODULE module, LPCWSTR name, int width, int height, BOOL directory)
{
    Clear();
    // With directory set, the name is looked up as an icon group first. If there is no such group,
    // it is tried as a single RT_ICON resource below.
    HRSRC group = directory ? ::FindResourceW(module, name, (LPCWSTR)RT_GROUP_ICON) : nullptr;
    if (group)
    {
        std::vector<WVPIconGroupEntry> entries;
        if (!WVPReadIconGroupDirectory(module, group, entries))
            return FALSE;
        // Entries are tried from last to first, so of several with the same size the last one that
        // loads wins. Only an exact match of width and height counts. The inner call passes FALSE
        // so that the icon id is not looked up as a group again.
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        {
            if (entry->width == width && entry->height == height &&
                LoadFromResource(module, MAKEINTRESOURCEW(entry->iconId), width, height, FALSE))
                return TRUE;
        }
        return FALSE;
    }
    HRSRC found = ::FindResourceW(module, name, (LPCWSTR)RT_ICON);
    const BYTE* bits = found ? static_cast<const BYTE*>(::LockResource(::LoadResource(module, found))) : nullptr;
    DWORD size = found ? ::SizeofResource(module, found) : 0;
    // Data too short for a bitmap header is refused before it reaches the system's parser.
    if (!bits || size < sizeof(BITMAPINFOHEADER))
        return FALSE;
    HICON icon = ::CreateIconFromResourceEx(const_cast<BYTE*>(bits), size, TRUE, kIconFormatVersion, width, height,
                                            LR_DEFAULTCOLOR);
    if (icon)
        SetIcon(icon);
    return !IsEmpty();
}

void CWVPImageManagerIconImage::Draw(HDC dc, int x, int y, int width, int height, BOOL composited) const
{
    if (IsEmpty())
        return;
    if (m_pCell)
    {
        m_pCell->pResource->DrawImage(dc, m_pCell, x, y, width, height, composited);
        return;
    }
    if (m_hBitmap)
    {
        // Drawing is const to callers, yet the first draw of a bitmap may swap it for its
        // premultiplied copy, because alpha blending needs premultiplied pixels.
        CWVPImageManagerIconImage* self = const_cast<CWVPImageManagerIconImage*>(this);
        if (!self->GetPremultipliedBits())
            return;
        HDC source = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(source, m_hBitmap);
        // Clipping is done only when the height is unscaled, so that source and target rows match
        // one to one. With y = -4 and height 16, target rows 0 to 12 take source rows 4 to 16; at
        // y = -16 or above the edge by more, nothing is drawn.
        if (y < 0 && height == m_height)
        {
            // Only the rows below the top edge.
            if (-y < height)
                CWVPImageManager::AlphaBlend(dc, CRect(x, 0, x + width, y + height), source,
                                             CRect(0, -y, m_width, m_height));
        }
        else
        {
            CWVPImageManager::AlphaBlend(dc, CRect(x, y, x + width, y + height), source,
                                         CRect(0, 0, m_width, m_height));
        }
        ::SelectObject(source, old);
        ::DeleteDC(source);
        return;
    }
    CWVPImageManager* manager = m_pOwner ? m_pOwner : WVPImageManager();
    if (manager->IsDrawReverted(dc))
    {
        // A negative width drawn from the right edge covers the same area: x 10 and width 16
        // become x 26 and width -16.
        x += width;
        width = -width;
    }
    if (!composited)
    {
        ::DrawIconEx(dc, x, y, m_hIcon, width, height, 0, nullptr, DI_NORMAL);
        return;
    }
    // The off-screen picture needs a positive width. The blend below takes the smaller of x and x
    // + width as its left edge, which for 26 and -16 is 10 again.
    int w = std::abs(width);
    void* bits = nullptr;
    HBITMAP picture = CWVPImageManager::CreateDIBSection32(nullptr, w, height, &bits);
    if (!picture)
        return;
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, picture);
    HBRUSH key = ::CreateSolidBrush(kComposeKey);
    RECT all = {0, 0, w, height};
    ::FillRect(memory, &all, key);
    ::DeleteObject(key);
    ::DrawIconEx(memory, 0, 0, m_hIcon, w, height, 0, nullptr, DI_NORMAL);
    ::GdiFlush();
    // The pixels are read straight from memory, so the flush above must come after the last GDI
    // call on the picture.
    DWORD* words = static_cast<DWORD*>(bits);
    // The comparison ignores the top byte, which GDI does not maintain reliably. Uncovered pixels
    // become fully transparent zeros and the rest get alpha 255, at which a plain colour is
    // already premultiplied.
    for (int i = 0; i < w * height; ++i)
        words[i] = (words[i] & 0x00FFFFFF) == 0x00FF00FF ? 0 : (words[i] | 0xFF000000);
    CWVPImageManager::AlphaBlend(dc, CRect(std::min(x, x + width), y, std::min(x, x + width) + w, y + height), memory,
                                 CRect(0, 0, w, height));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(picture);
}

// ---- CWVPImageManagerIcon ---------------------------------------------------------------------

CWVPImageManagerIcon::CWVPImageManagerIcon(CWVPImageManagerIconSet* set, UINT id, int width)
    : m_bDrawComposited(FALSE), m_id(id), m_width(width), m_height(15), m_pSet(set)
{
    CWVPImageManager* manager = set ? set->GetManager() : nullptr;
    // Each slot gets the manager as its owner, which is what lets Copy place stored images in the
    // shared pools.
    for (auto& image : m_images)
        image = new CWVPImageManagerIconImage(manager);
}

CWVPImageManagerIcon::~CWVPImageManagerIcon()
{
    for (auto& image : m_images)
        delete image;
}

CWVPImageManagerIconImage& CWVPImageManagerIcon::GetNormalIcon()
{
    return *m_images[ImageNormal];
}

CWVPImageManagerIconImage& CWVPImageManagerIcon::GetHotIcon()
{
    // The result may be the normal image itself, so changing it through this reference would
    // change the normal look too.
    return m_images[ImageHot]->IsEmpty() ? GetNormalIcon() : *m_images[ImageHot];
}

CWVPImageManagerIconImage& CWVPImageManagerIcon::GetCheckedIcon()
{
    // The fallback runs from checked to hot to normal; pressed images follow the same chain.
    return m_images[ImageChecked]->IsEmpty() ? GetHotIcon() : *m_images[ImageChecked];
}

CWVPImageManagerIconImage& CWVPImageManagerIcon::GetPressedIcon()
{
    return m_images[ImagePressed]->IsEmpty() ? GetHotIcon() : *m_images[ImagePressed];
}

CWVPImageManagerIconImage& CWVPImageManagerIcon::GetDisabledIcon(BOOL make)
{
    // An image set explicitly wins over the made one. Without make, the result can be empty if no
    // disabled variant has been built yet.
    if (!m_images[ImageDisabled]->IsEmpty())
        return *m_images[ImageDisabled];
    if (make)
        CreateDisabledIcon();
    return *m_images[ImageDisabledMade];
}

BOOL CWVPImageManagerIcon::HasDisabledIcon() const
{
    return !m_images[ImageDisabled]->IsEmpty();
}

CWVPImageManagerIconImage& CWVPImageManagerIcon::GetFadedIcon()
{
    if (m_images[ImageFaded]->IsEmpty())
        CreateFadedIcon();
    // No faded variant can be made for some images, such as plain icons on a low-colour display;
    // the normal image then stands in.
    return m_images[ImageFaded]->IsEmpty() ? GetNormalIcon() : *m_images[ImageFaded];
}

CWVPImageManagerIconImage& CWVPImageManagerIcon::GetShadowIcon()
{
    if (m_images[ImageShadow]->IsEmpty())
        CreateShadowIcon();
    // There is no fallback here: if the variant cannot be made, the caller gets an empty image,
    // which draws nothing.
    return *m_images[ImageShadow];
}

CWVPImageManagerIconImage& CWVPImageManagerIcon::GetIcon(int state)
{
    switch (state)
    {
    case wvpImageDisabled:
        return GetDisabledIcon(TRUE);
    case wvpImageHot:
        return GetHotIcon();
    case wvpImageChecked:
        return GetCheckedIcon();
    case wvpImagePressed:
        return GetPressedIcon();
    default:
        return GetNormalIcon();
    }
}

BOOL CWVPImageManagerIcon::IsAlpha() const
{
    return m_images[ImageNormal]->IsAlpha();
}

CSize CWVPImageManagerIcon::GetExtent() const
{
    return m_images[ImageNormal]->GetExtent();
}

void CWVPImageManagerIcon::SetNormalIcon(const CWVPImageManagerIconImage& image)
{
    // Every state goes, not just the normal one, since the others belonged to the old picture. The
    // image passed in must therefore not be one of this icon's own slots, or it would be emptied
    // before it is copied.
    for (auto& slot : m_images)
        slot->Clear();
    m_images[ImageNormal]->Copy(image);
    CSize size = m_images[ImageNormal]->GetExtent();
    m_width = size.cx;
    m_height = size.cy;
    // Drops the made variants of all widths in the set, not only those of this icon.
    if (m_pSet)
        m_pSet->RefreshAll();
}

void CWVPImageManagerIcon::SetStateImage(int slot, const CWVPImageManagerIconImage& image)
{
    // The shadow is built from the hot image, so a new state image can make it stale; all variants
    // are dropped and rebuilt when next asked for.
    ClearVariants();
    m_images[slot]->Copy(image);
}

void CWVPImageManagerIcon::SetHotIcon(const CWVPImageManagerIconImage& image)
{
    SetStateImage(ImageHot, image);
}

void CWVPImageManagerIcon::SetCheckedIcon(const CWVPImageManagerIconImage& image)
{
    SetStateImage(ImageChecked, image);
}

void CWVPImageManagerIcon::SetPressedIcon(const CWVPImageManagerIconImage& image)
{
    SetStateImage(ImagePressed, image);
}

void CWVPImageManagerIcon::SetDisabledIcon(const CWVPImageManagerIconImage& image)
{
    SetStateImage(ImageDisabled, image);
}

void CWVPImageManagerIcon::ClearVariants()
{
    m_images[ImageFaded]->Clear();
    m_images[ImageShadow]->Clear();
    m_images[ImageDisabledMade]->Clear();
}

void CWVPImageManagerIcon::DrawImage(HDC dc, CPoint point, const CWVPImageManagerIconImage& image, CSize size)
{
    // A zero width means the stored one, and a zero height keeps the proportions: a 16 by 15 image
    // drawn 32 wide becomes 32 * 15 / 16 = 30 high. The check on m_width avoids dividing by zero.
    int width = size.cx ? size.cx : m_width;
    int height = size.cy ? size.cy : (m_width ? width * m_height / m_width : m_height);
    image.Draw(dc, point.x, point.y, width, height, m_bDrawComposited);
}

void CWVPImageManagerIcon::DrawScaled(HDC dc, CPoint point, CSize size)
{
    DrawImage(dc, point, GetNormalIcon(), size);
}

void CWVPImageManagerIcon::Draw(HDC dc, CPoint point)
{
    DrawImage(dc, point, GetNormalIcon(), CSize(0, 0));
}

void CWVPImageManagerIcon::DrawMono(HDC dc, CPoint point, const CWVPImageManagerIconImage& image, CSize size,
                                    COLORREF color)
{
    // Only plain icon images can be drawn this way; alpha images are skipped without any output.
    if (image.IsAlpha() || image.IsEmpty())
        return;
    const int width = size.cx ? size.cx : m_width;
    const int height = size.cy ? size.cy : (m_width ? width * m_height / m_width : m_height);
    if (width <= 0 || height <= 0)
        return;
    // The image on white; DrawState then paints every pixel that is not white in the brush.
    CBitmap white;
    if (!white.Attach(::CreateCompatibleBitmap(dc, width, height)))
        return;
    {
        // The inner block ends the memory context before DrawStateW uses the bitmap, because GDI
        // allows a bitmap in only one device context at a time.
        CWVPCompatibleDC memDC(dc, (HBITMAP)white.GetSafeHandle());
        RECT all = {0, 0, width, height};
        ::FillRect(memDC.GetSafeHdc(), &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        image.Draw(memDC.GetSafeHdc(), 0, 0, width, height, FALSE);
    }
    CBrush brush;
    if (!brush.CreateSolidBrush(color))
        return;
    ::DrawStateW(dc, (HBRUSH)brush.GetSafeHandle(), nullptr, (LPARAM)white.GetSafeHandle(), 0, point.x, point.y, width,
                 height, DST_BITMAP | DSS_MONO);
}

namespace
{
// Makes a variant from a free-standing copy of an image: alpha images change their premultiplied
// pixels, icons their opaque pixels; the result goes into the slot.
void MakeVariant(const CWVPImageManagerIconImage& from, CWVPImageManagerIconImage& slot,
                 const std::function<void(BYTE*)>& alphaPixel, const std::function<COLORREF(COLORREF)>& iconPixel)
{
    // Working on a copy keeps the source intact. When any step fails, the function returns before
    // the slot is touched.
    CWVPImageManagerIconImage copy;
    copy.Copy(from);
    if (copy.IsEmpty())
        return;
    if (copy.GetBitmap())
    {
        BYTE* bits = copy.GetPremultipliedBits();
        if (!bits)
            return;
        CSize size = copy.GetExtent();
        MapAlphaPixels(bits, size.cx * size.cy, alphaPixel);
    }
    else if (iconPixel)
    {
        // Only this branch needs iconPixel, so a caller can pass an empty function to leave plain
        // icons without a variant.
        HICON made = MapIconPixels(copy.GetIcon(), iconPixel);
        if (!made)
            return;
        // Destroys the copied icon and takes over the new one, so both are freed without further
        // code.
        copy.SetIcon(made);
    }
    else
    {
        return;
    }
    slot.Copy(copy);
}
} // namespace

void CWVPImageManagerIcon::CreateFadedIcon()
{
    bool deepScreen = !CWVPColorManager::IsLowColorDisplay(nullptr);
    (void)kIconLowColorBits;
    // Channels move towards the pixel's alpha, not 255, because premultiplied white equals the
    // alpha: alpha 128 and channel 64 give 83. The result never exceeds the alpha. Plain icons use
    // 255 instead, so 100 becomes 146.
    MakeVariant(
        GetNormalIcon(), *m_images[ImageFaded],
        [](BYTE* p) {
            if (p[3] == 0)
                return;
            for (int c = 0; c < 3; ++c)
                p[c] = (BYTE)(kFadeWeight * p[3] + (1 - kFadeWeight) * p[c]);
        },
        deepScreen ? std::function<COLORREF(COLORREF)>([](COLORREF c) {
            auto lighten = [](int v) { return (int)(kFadeWeight * 255 + (1 - kFadeWeight) * v); };
            return RGB(lighten(GetRValue(c)), lighten(GetGValue(c)), lighten(GetBValue(c)));
        })
                   : std::function<COLORREF(COLORREF)>());
}

void CWVPImageManagerIcon::CreateShadowIcon()
{
    // The colour is read when the shadow is made. After a change of the colours the old shadow
    // stays until ClearVariants runs.
    COLORREF base = WVPColorManager()->GetColor(wvpColorHotFill);
    COLORREF shadow = RGB((int)(GetRValue(base) * 0.75), (int)(GetGValue(base) * 0.75), (int)(GetBValue(base) * 0.75));
    MakeVariant(
        GetHotIcon(), *m_images[ImageShadow],
        [shadow](BYTE* p) {
            // Only the alpha of the original survives, so the shadow keeps its outline and soft
            // edges. Bytes run blue, green, red, and each is premultiplied: a channel of 150 at
            // alpha 128 is stored as 75.
            p[0] = (BYTE)(GetBValue(shadow) * p[3] / 255);
            p[1] = (BYTE)(GetGValue(shadow) * p[3] / 255);
            p[2] = (BYTE)(GetRValue(shadow) * p[3] / 255);
        },
        [shadow](COLORREF) { return shadow; });
}

void CWVPImageManagerIcon::CreateDisabledIcon(COLORREF light, COLORREF dark)
{
    // An existing variant is kept even when other colours are passed; ClearVariants has to come
    // first for them to take effect.
    if (!m_images[ImageDisabledMade]->IsEmpty())
        return;
    MakeVariant(
        GetNormalIcon(), *m_images[ImageDisabledMade],
        [light, dark](BYTE* p) {
            int a = p[3];
            if (a == 0)
                return;
            // The luminance must come from the true colour, so the alpha is divided out first and
            // multiplied back afterwards: 64 at alpha 128 stands for 127. The return for zero
            // alpha above also guards this division.
            COLORREF plain = RGB(p[2] * 255 / a, p[1] * 255 / a, p[0] * 255 / a);
            COLORREF mapped = DisabledColor(plain, light, dark);
            p[0] = (BYTE)(GetBValue(mapped) * a / 255);
            p[1] = (BYTE)(GetGValue(mapped) * a / 255);
            p[2] = (BYTE)(GetRValue(mapped) * a / 255);
        },
        [light, dark](COLORREF c) { return DisabledColor(c, light, dark); });
}

// ---- CWVPImageManagerIconSet ------------------------------------------------------------------

CWVPImageManagerIconSet::CWVPImageManagerIconSet(CWVPImageManager* manager, UINT id) : m_id(id), m_pManager(manager)
{
}

CWVPImageManagerIconSet::~CWVPImageManagerIconSet()
{
    RemoveAll();
}

CWVPImageManagerIcon* CWVPImageManagerIconSet::GetIcon(int width, BOOL allowNearest)
{
    if (m_icons.empty())
        return nullptr;
    // Widths 0 and 1 are special requests, for the smallest and the largest icon. This relies on
    // the map being ordered by width.
    if (width == 0)
        return m_icons.begin()->second;
    if (width == 1)
        return m_icons.rbegin()->second;
    auto exact = m_icons.find(width);
    if (exact != m_icons.end())
        return exact->second;
    if (!allowNearest)
        return nullptr;
    CWVPImageManagerIcon* best = nullptr;
    int bestDistance = 0;
    for (auto& entry : m_icons)
    {
        int distance = std::abs(entry.first - width);
        // The strict comparison keeps the first of two equally near widths, which is the smaller:
        // a request for 24 with 16 and 32 present gives 16.
        if (!best || distance < bestDistance)
        {
            best = entry.second;
            bestDistance = distance;
        }
    }
    return best;
}

CWVPImageManagerIcon* CWVPImageManagerIconSet::GetOrCreateIcon(int width)
{
    auto found = m_icons.find(width);
    if (found != m_icons.end())
        return found->second;
    // The new icon has only empty images until one is set. The set holds its reference and
    // releases it in RemoveAll or when SetIconAt replaces it.
    CWVPImageManagerIcon* icon = new CWVPImageManagerIcon(this, m_id, width);
    m_icons[width] = icon;
    return icon;
}

void CWVPImageManagerIconSet::SetIconAt(int width, CWVPImageManagerIcon* icon)
{
    auto found = m_icons.find(width);
    // The set takes over the caller's reference without adding one. Storing the same icon again
    // must not release it, hence the comparison.
    if (found != m_icons.end() && found->second != icon)
        found->second->InternalRelease();
    m_icons[width] = icon;
}

void CWVPImageManagerIconSet::RemoveAll()
{
    // Icons are released rather than deleted, so one that is still referenced elsewhere lives on.
    for (auto& entry : m_icons)
        entry.second->InternalRelease();
    m_icons.clear();
}

void CWVPImageManagerIconSet::RefreshAll()
{
    // Only made variants are dropped; the images that were set stay, and the variants come back on
    // the next request.
    for (auto& entry : m_icons)
        entry.second->ClearVariants();
}
