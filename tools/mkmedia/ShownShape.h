// Clips whose pictures are shown otherwise than they are stored, as phones and cameras write them:
// turned by a display matrix, with non-square pixels, interlaced. Their shown picture carries a
// marked corner (a white block at the top left, grey blocks in the other corners), so that a
// read-back can tell which way up an output stands. Used by the clip writer.
#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace mkmedia
{
struct ShownShape
{
    int turn = 0;            // degrees (90, 180, 270) a player turns the stored pictures clockwise (a display matrix)
    int pixelWidth = 1;      // the stored pixels' shape, width to height
    int pixelHeight = 1;     //
    bool interlaced = false; // top field first, coded as fields where the encoder can
};

// Sets what the encoder must know before it opens: the pixel shape and interlaced coding.
void PrepareShownEncoder(const ShownShape& shape, AVCodecContext* enc);

// Marks the stream as the shape says once it exists (pixel shape, display matrix, field order);
// false when memory runs out.
bool MarkShownStream(const ShownShape& shape, AVStream* stream);

// Draws the corner marks into a YUV 4:2:0 picture as it is shown.
void DrawCornerMarks(AVFrame* shown);

// Stores a shown YUV 4:2:0 picture the way the turn asks: turned back counter-clockwise into
// `stored`, which has the sides swapped for a quarter turn.
void StoreTurned(const AVFrame* shown, AVFrame* stored, int turn);

// Flags a picture as interlaced, top field first, where the shape says so.
void MarkShownFrame(const ShownShape& shape, AVFrame* frame);
} // namespace mkmedia
