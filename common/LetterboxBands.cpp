/*
 * Sizes the picture first, then shares what is left between the bands.
 */
#include "common/LetterboxBands.h"

#include <algorithm>
#include <cmath>

int SplitBands(int side, double fit, int* first, int* second)
{
    // Side 480, fit 405: picture 406, bands 36 and 38.
    const int picture = (std::min)(side, (std::max)(2, 2 * static_cast<int>(std::lround(fit / 2))));
    *first = 2 * ((side - picture) / 4);
    *second = side - picture - *first;
    return picture;
}
