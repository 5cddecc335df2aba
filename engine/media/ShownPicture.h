// How a player shows a video stream's pictures: turned as the stream's display matrix says (phones
// store portrait clips as landscape pictures with a matrix) and at the shape of its pixels. Every
// path that decodes and sizes pictures (converter, DPG, reader, preview, thumbnails, information)
// asks here, so that all of them show a clip the same way up and at the same shape.
#pragma once

extern "C"
{
#include <libavutil/rational.h>
}

struct AVFrame;
struct AVStream;

namespace media
{
// Degrees (0, 90, 180 or 270) the stream's pictures are turned clockwise to be shown, from its
// display matrix rounded to the nearest quarter turn; 0 without a matrix. Mirroring is ignored.
int StreamTurn(const AVStream* stream);

// True when a quarter or three-quarter turn swaps the picture's width and height.
inline bool TurnSwapsSides(int degrees)
{
    return degrees == 90 || degrees == 270;
}

// The shape of the stream's stored pixels (width over height), 1:1 when the file names none.
AVRational StreamPixelShape(const AVStream* stream);

// The size a player shows the stream's pictures at: the stored height, the width stretched by the
// pixel shape, both turned. 0x0 when the stream gives no size.
void ShownSize(const AVStream* stream, int* width, int* height);

// Width over height of the shown picture; 0 when the stream gives no size.
double ShownAspect(const AVStream* stream);

// Turns the picture clockwise by `degrees` (a multiple of 90) in place, its pixel shape with it.
// Formats whose chroma is subsampled unevenly are converted to YUV 4:2:0 first. False, with the
// picture left as it was, when memory runs out.
bool TurnPicture(AVFrame* picture, int degrees);
} // namespace media
