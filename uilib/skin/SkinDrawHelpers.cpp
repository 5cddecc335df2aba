#include "uilib/skin/SkinDrawHelpers.h"

#include "uilib/foundation/DibReader.h"
#include "uilib/foundation/ImageManager.h"

#include <algorithm>
#include <cstdlib>

namespace
{

const int kDefaultIconSize = 32;

} // namespace

BOOL WVPSkinFillSolidRect(HDC hDC, const RECT& rc, COLORREF clr)
{
    CDC::FillSolidRectAnyLayout(hDC, &rc, clr);
    return TRUE;
}

BOOL WVPSkinFillSolidRectXY(HDC hDC, int x, int y, int cx, int cy, COLORREF clr)
{
    RECT rc = {x, y, x + cx, y + cy};
    return WVPSkinFillSolidRect(hDC, rc, clr);
}

BOOL WVPSkinFillRectXY(HDC hDC, int x, int y, int cx, int cy, HBRUSH hBrush)
{
    RECT rc = {x, y, x + cx, y + cy};
    return ::FillRect(hDC, &rc, hBrush) != 0;
}

namespace
{

// The four bands of a frame of width w inside the rectangle, each handed to the fill.
template <class Fill> void ForEachFrameBand(const RECT& rc, int w, Fill fill)
{
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    fill(rc.left, rc.top, cx - w, w);
    fill(rc.left, rc.top, w, cy - w);
    fill(rc.right - w, rc.top, w, cy);
    fill(rc.left, rc.bottom - w, cx, w);
}

} // namespace

void WVPSkinDrawFrameColor(HDC hDC, const RECT& rc, int nWidth, COLORREF clr)
{
    ForEachFrameBand(rc, nWidth, [&](int x, int y, int cx, int cy) { WVPSkinFillSolidRectXY(hDC, x, y, cx, cy, clr); });
}

void WVPSkinDrawFrameBrush(HDC hDC, const RECT& rc, int nWidth, HBRUSH hBrush)
{
    ForEachFrameBand(rc, nWidth, [&](int x, int y, int cx, int cy) { WVPSkinFillRectXY(hDC, x, y, cx, cy, hBrush); });
}

void WVPSkinGetIconSize(HICON hIcon, int* pWidth, int* pHeight)
{
    int width = kDefaultIconSize, height = kDefaultIconSize;
    ICONINFO info = {};
    if (hIcon && ::GetIconInfo(hIcon, &info))
    {
        BITMAP mask = {};
        if (info.hbmMask && ::GetObjectW(info.hbmMask, sizeof mask, &mask))
        {
            width = mask.bmWidth;
            height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
        }
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
    }
    if (pWidth)
        *pWidth = width;
    if (pHeight)
        *pHeight = height;
}

HBITMAP WVPSkinLoadBitmapResource(HMODULE hModule, LPCWSTR lpszName, BOOL& bAlpha)
{
    bAlpha = FALSE;
    if (CWVPImageManager::IsPngResource(hModule, lpszName))
        return CWVPImageManager::LoadBitmapResource(hModule, lpszName, &bAlpha);
    CWVPDibImage image;
    if (!CWVPDibReader::ReadResource(hModule, lpszName, image))
        return nullptr;
    bAlpha = image.hasAlphaChannel;
    return CWVPDibReader::CreateDibSection(image);
}

namespace
{
// How far a channel may stray from the blend of the system's highlight colours and still count
// as part of it (the edges of the highlighted item's text).
const int kBlendTolerance = 24;

int Channel(COLORREF colour, int shift)
{
    return int((colour >> shift) & 0xFF);
}

// A pixel (0x00RRGGBB) that lies on the blend from one colour to another (COLORREFs) goes to the
// same point of the blend between two others; any other pixel (a picture, a check mark) stays.
DWORD Reblend(DWORD pixel, COLORREF from, COLORREF fromEnd, COLORREF to, COLORREF toEnd)
{
    const COLORREF colour = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    // The blend's position from the channel that changes most along it.
    int widest = 0, span = 0;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int change = Channel(fromEnd, shift) - Channel(from, shift);
        if (std::abs(change) > std::abs(span))
            span = change, widest = shift;
    }
    const double t = span ? double(Channel(colour, widest) - Channel(from, widest)) / span : 0.0;
    if (t < 0.0 || t > 1.0)
        return pixel;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const double expected = Channel(from, shift) + t * (Channel(fromEnd, shift) - Channel(from, shift));
        if (std::abs(Channel(colour, shift) - expected) > kBlendTolerance)
            return pixel;
    }
    DWORD result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int value = int(Channel(to, shift) + t * (Channel(toEnd, shift) - Channel(to, shift)) + 0.5);
        // COLORREF keeps red lowest, the pixel highest.
        result |= DWORD(std::min(255, std::max(0, value))) << (16 - shift);
    }
    return result;
}
} // namespace

void WVPSkinRecolourBlend(HDC hDC, const RECT& rc, COLORREF from, COLORREF fromEnd, COLORREF to, COLORREF toEnd)
{
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0 || (from == to && fromEnd == toEnd))
        return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    CBitmap pixels;
    if (!pixels.Attach(::CreateDIBSection(hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) || !bits)
        return;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), pixels.GetSafeHandle());
    ::BitBlt(memory.GetSafeHdc(), 0, 0, width, height, hDC, rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    DWORD* pixel = static_cast<DWORD*>(bits);
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
        pixel[i] = Reblend(pixel[i] & 0xFFFFFF, from, fromEnd, to, toEnd);
    ::BitBlt(hDC, rc.left, rc.top, width, height, memory.GetSafeHdc(), 0, 0, SRCCOPY);
    ::SelectObject(memory.GetSafeHdc(), old);
}
