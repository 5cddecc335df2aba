/*
 * Fits a picture of changing shape into a fixed frame by moving its pad bands. PictureShape
 * reduces stored size and pixel shape to one ratio; Follow compares that ratio with the one the
 * bands fit and, beyond 1%, shares out the frame's spare rows or columns anew. Shapes carry over
 * between calls, so an object belongs to one output.
 */
#include "engine/media/ShownShapeFit.h"

#include "common/LetterboxBands.h"

#include <math.h>
#include <stdio.h>

namespace
{
// Shown shapes (width to height) that differ by less than this share are one shape: a source's
// pixel shape rounded otherwise, not a picture of another shape.
const double kSameShownShape = 0.01;

double PixelShapeOf(AVRational pixel)
{
    return pixel.num > 0 && pixel.den > 0 ? av_q2d(pixel) : 1.0;
}
} // namespace

namespace media
{
double ShownShapeFit::PictureShape(int width, int height, AVRational pixel)
{
    if (width <= 0 || height <= 0)
        return 0;
    return width * PixelShapeOf(pixel) / height;
}

bool ShownShapeFit::Follow(double shape, bool inBands, int frameWidth, int frameHeight, AVRational framePixel,
                           Bands* bands, std::string* line)
{
    line->clear();
    if (shape <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return false;
    const double before = m_sourceShape;
    m_sourceShape = shape;
    char text[256];
    if (!inBands)
    {
        // Measured against the previous picture, so the first one logs nothing.
        if (before > 0 && fabs(shape / before - 1) > kSameShownShape)
        {
            snprintf(text, sizeof(text),
                     "shown shape changed to %.3f, stretched over the %dx%d frame as its size or shape was asked "
                     "without bands",
                     shape, frameWidth, frameHeight);
            *line = text;
        }
        return false;
    }
    // Entered until a fitted shape is known: a 720x576 frame of square pixels with 72-row bands at
    // top and bottom starts at 720 / 432 = 1.667.
    if (m_fittedShape <= 0)
    {
        // What the frame's inner rectangle shows, its bands as the options gave them.
        const int width = frameWidth - bands->left - bands->right;
        const int height = frameHeight - bands->top - bands->bottom;
        m_pixelShape = PixelShapeOf(framePixel);
        m_fittedShape = width > 0 && height > 0 ? width * m_pixelShape / height : shape;
    }
    if (fabs(shape / m_fittedShape - 1) <= kSameShownShape)
        return false;
    m_fittedShape = shape;
    Bands fitted;
    int width = frameWidth, height = frameHeight;
    // With 16:15 pixels a 720x576 frame shows 768 / 576 = 1.333; a 1.778 picture is wider, so it
    // gets 768 / 1.778 = 432 rows.
    if (shape >= frameWidth * m_pixelShape / frameHeight)
        height = SplitBands(frameHeight, frameWidth * m_pixelShape / shape, &fitted.top, &fitted.bottom);
    else
        width = SplitBands(frameWidth, frameHeight * shape / m_pixelShape, &fitted.left, &fitted.right);
    if (fitted == *bands)
        return false;
    snprintf(text, sizeof(text), "shown shape changed to %.3f, shown at %dx%d within the %dx%d frame", shape, width,
             height, frameWidth, frameHeight);
    *line = text;
    *bands = fitted;
    return true;
}
} // namespace media
