// Simple pictures for the buttons of screenshot programs: eight coloured tiles with a dark border
// and a light corner, drawn into 32-bit bitmaps whose key colour is the image manager's mask colour.
#pragma once

#include <windows.h>

#include "uilib/foundation/ImageManager.h"

namespace rwtest
{
const int kTileIconCount = 8;

// Gives the ids first .. first + 7 a tile each of side x side pixels.
inline void AddTileIcons(CWVPImageManager* images, UINT first, int side)
{
    static const COLORREF kColors[kTileIconCount] = {RGB(30, 110, 200), RGB(40, 160, 60),  RGB(210, 60, 50),
                                                     RGB(230, 170, 20), RGB(130, 70, 170), RGB(20, 150, 150),
                                                     RGB(200, 100, 20), RGB(90, 90, 90)};
    const COLORREF mask = images->GetMaskColor();
    for (int i = 0; i < kTileIconCount; ++i)
    {
        DWORD* bits = nullptr;
        HBITMAP bitmap = CWVPImageManager::CreateDIBSection32(nullptr, side, side, reinterpret_cast<void**>(&bits));
        const int inset = side / 8;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                COLORREF c = mask;
                if (x >= inset && x < side - inset && y >= inset && y < side - inset)
                {
                    const bool edge = x == inset || y == inset || x == side - inset - 1 || y == side - inset - 1;
                    const bool corner = x < side / 2 && y < side / 2 && (x + y) % 3 == 0;
                    c = edge ? RGB(20, 20, 40) : corner ? RGB(250, 250, 250) : kColors[i];
                }
                bits[y * side + x] = DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
            }
        const UINT id = first + UINT(i);
        images->SetIconsFromBitmap(bitmap, &id, 1, side, side, 0, FALSE);
        ::DeleteObject(bitmap);
    }
}
} // namespace rwtest
