// Sizes of decorations (subtitle glyphs and margin, the text watermark's font) drawn into a picture
// that is scaled afterwards: asked on the picture the viewer sees, drawn that many times larger.
#pragma once

#include <algorithm>
#include <cmath>

// Pixels of the picture drawn into per pixel of the picture the viewer sees, when nothing is scaled.
const double kUnscaledDraw = 1.0;

// A size asked on the shown picture as drawn on a picture drawScale times its size: at least 1,
// at most most.
inline int DrawnSize(int asked, double drawScale, int most)
{
    return std::max(1, std::min(most, static_cast<int>(std::lround(asked * drawScale))));
}
