// The dark pixels of each column of a box of a canvas, without the blank columns at either end: a
// text's print, which a mirrored drawing reverses. Reading tests compare prints.
#pragma once

#include "DibCanvas.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace rwtest
{
inline std::vector<int> InkColumns(const DibCanvas& canvas, const RECT& box)
{
    std::vector<int> columns;
    for (int x = box.left; x < box.right; ++x)
    {
        int ink = 0;
        for (int y = box.top; y < box.bottom; ++y)
        {
            const COLORREF c = canvas.At(x, y);
            ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
        columns.push_back(ink);
    }
    while (!columns.empty() && columns.back() == 0)
        columns.pop_back();
    columns.erase(columns.begin(), std::find_if(columns.begin(), columns.end(), [](int ink) { return ink != 0; }));
    return columns;
}
} // namespace rwtest
