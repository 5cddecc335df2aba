#include "uilib/themes/CutCornerRegion.h"

#include <vector>

BOOL WVPSetCutCornerRegion(HWND hwnd)
{
    RECT window;
    if (!hwnd || !::GetWindowRect(hwnd, &window))
        return FALSE;
    const LONG w = window.right - window.left, h = window.bottom - window.top;
    // Three bands: the top row and the bottom row one pixel in from each side, the body between.
    const RECT bands[] = {{1, 0, w - 1, 1}, {0, 1, w, h - 1}, {1, h - 1, w - 1, h}};
    const DWORD count = sizeof bands / sizeof bands[0];
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + sizeof bands);
    RGNDATA* region = reinterpret_cast<RGNDATA*>(data.data());
    region->rdh.dwSize = sizeof(RGNDATAHEADER);
    region->rdh.iType = RDH_RECTANGLES;
    region->rdh.nCount = count;
    region->rdh.nRgnSize = sizeof bands;
    ::SetRect(&region->rdh.rcBound, 0, 0, w, h);
    ::CopyMemory(region->Buffer, bands, sizeof bands);
    HRGN rgn = ::ExtCreateRegion(nullptr, DWORD(data.size()), region);
    if (!rgn)
        return FALSE;
    // The window owns the region from here on.
    if (!::SetWindowRgn(hwnd, rgn, FALSE))
    {
        ::DeleteObject(rgn);
        return FALSE;
    }
    return TRUE;
}
