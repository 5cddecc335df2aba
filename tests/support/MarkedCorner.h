// Reads back how a picture of the generator's marked clips stands: where the picture lies inside
// any black bands, and which of its corners carries the white mark (the generator puts it at the
// top left of the shown picture, and grey blocks in the other three corners).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rwtest
{
enum MarkedCornerId
{
    kCornerUnknown = -1,
    kCornerTopLeft,
    kCornerTopRight,
    kCornerBottomLeft,
    kCornerBottomRight,
};

inline const char* CornerName(int corner)
{
    static const char* const kNames[] = {"top left", "top right", "bottom left", "bottom right"};
    return corner >= 0 && corner < 4 ? kNames[corner] : "none";
}

struct MarkedPicture
{
    int left = 0, top = 0, width = 0, height = 0; // the picture inside the bands, in pixels
    int corner = kCornerUnknown;                  // the corner whose patch is clearly the brightest
};

// From an 8-bit luma plane (video range or full range alike).
inline MarkedPicture ReadMarkedPicture(const uint8_t* luma, ptrdiff_t pitch, int width, int height)
{
    const int kBandLuma = 48;  // brighter than black bands and their coding noise
    const int kMarkLuma = 170; // the mark, after scaling and coding
    const int kMarkLead = 40;  // over every other corner
    MarkedPicture result;
    std::vector<int> rows(height), columns(width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (luma[y * pitch + x] > kBandLuma)
                ++rows[y], ++columns[x];
    const int fullRow = height ? *std::max_element(rows.begin(), rows.end()) : 0;
    const int fullColumn = width ? *std::max_element(columns.begin(), columns.end()) : 0;
    if (!fullRow || !fullColumn)
        return result;
    int top = 0, bottom = height - 1, left = 0, right = width - 1;
    while (rows[top] < fullRow / 2)
        ++top;
    while (rows[bottom] < fullRow / 2)
        --bottom;
    while (columns[left] < fullColumn / 2)
        ++left;
    while (columns[right] < fullColumn / 2)
        --right;
    result.left = left;
    result.top = top;
    result.width = right - left + 1;
    result.height = bottom - top + 1;
    const int side = std::max(1, std::min(result.width, result.height) / 12);
    const int inset = std::max(1, std::min(result.width, result.height) / 40);
    double means[4];
    for (int corner = 0; corner < 4; ++corner)
    {
        const int x0 = corner & 1 ? right - inset - side + 1 : left + inset;
        const int y0 = corner & 2 ? bottom - inset - side + 1 : top + inset;
        long sum = 0;
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x)
                sum += luma[y * pitch + x];
        means[corner] = static_cast<double>(sum) / (side * side);
    }
    const int brightest = static_cast<int>(std::max_element(means, means + 4) - means);
    bool clear = means[brightest] >= kMarkLuma;
    for (int corner = 0; corner < 4; ++corner)
        clear = clear && (corner == brightest || means[corner] <= means[brightest] - kMarkLead);
    result.corner = clear ? brightest : kCornerUnknown;
    return result;
}
} // namespace rwtest
