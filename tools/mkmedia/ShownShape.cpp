/*
 * Makes pictures whose stored form differs from the shown one in turn, pixel shape or field order,
 * and labels encoder, stream and frames so that a player can restore the shown form. Corner marks
 * go into the upright picture first; StoreTurned then copies it, plane by plane, into the turned
 * frame. Mark the stream after its codec parameters are copied from the encoder, as a later copy
 * would overwrite the values set here.
 */
#include "ShownShape.h"

#include <algorithm>
#include <cstring>

extern "C"
{
#include <libavutil/display.h>
}

namespace mkmedia
{
namespace
{
const int kMatrixBytes = 9 * sizeof(int32_t);
const uint8_t kMarkLuma = 235; // the marked corner
const uint8_t kOtherLuma = 60; // the three other corners
const uint8_t kNeutralChroma = 128;
const int kMarkShare = 5; // a corner block is this share of the shorter side

// Needs even x, y and side: a chroma sample covers 2x2 luma samples, so each is halved for the
// chroma planes.
void FillBlock(AVFrame* f, int x, int y, int side, uint8_t luma)
{
    for (int row = y; row < y + side; ++row)
        std::memset(f->data[0] + row * f->linesize[0] + x, luma, side);
    for (int row = y / 2; row < (y + side) / 2; ++row)
    {
        std::memset(f->data[1] + row * f->linesize[1] + x / 2, kNeutralChroma, side / 2);
        std::memset(f->data[2] + row * f->linesize[2] + x / 2, kNeutralChroma, side / 2);
    }
}

// One plane turned counter-clockwise by `turn` degrees (undoing a clockwise turn of the player).
void StorePlane(const uint8_t* from, int fromPitch, int width, int height, uint8_t* to, int toPitch, int turn)
{
    // (x, y) of the stored plane shows at (sx, sy) of the shown one after the player's clockwise turn.
    const int storedWidth = turn == 180 ? width : height;
    // Expects a turn of 90, 180 or 270; a quarter turn stores a shown 320x240 plane as 240x320.
    const int storedHeight = turn == 180 ? height : width;
    for (int y = 0; y < storedHeight; ++y)
        for (int x = 0; x < storedWidth; ++x)
        {
            int sx = x, sy = y;
            // With 320x240 shown, stored (0, 0) takes shown (319, 0), and shown (0, 0) lands at
            // stored (0, 319), the bottom left.
            if (turn == 90)
                sx = storedHeight - 1 - y, sy = x;
            else if (turn == 180)
                sx = width - 1 - x, sy = height - 1 - y;
            else if (turn == 270)
                sx = y, sy = storedWidth - 1 - x;
            to[y * toPitch + x] = from[sy * fromPitch + sx];
        }
}
} // namespace

void PrepareShownEncoder(const ShownShape& shape, AVCodecContext* enc)
{
    enc->sample_aspect_ratio = AVRational{shape.pixelWidth, shape.pixelHeight};
    if (shape.interlaced)
    {
        enc->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
        enc->field_order = AV_FIELD_TT;
    }
}

bool MarkShownStream(const ShownShape& shape, AVStream* stream)
{
    stream->sample_aspect_ratio = AVRational{shape.pixelWidth, shape.pixelHeight};
    // The muxer can refuse the header when these two ratios disagree, so both are set.
    stream->codecpar->sample_aspect_ratio = stream->sample_aspect_ratio;
    if (shape.interlaced)
        stream->codecpar->field_order = AV_FIELD_TT;
    if (shape.turn == 0)
        return true;
    // The stream owns this buffer; nothing here frees it.
    uint8_t* matrix = av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, kMatrixBytes);
    if (!matrix)
        return false;
    // As phones write it: a clip shown turned clockwise by 90 degrees has the matrix (0 1, -1 0).
    int32_t entries[9];
    av_display_rotation_set(entries, shape.turn);
    std::memcpy(matrix, entries, kMatrixBytes);
    return true;
}

void DrawCornerMarks(AVFrame* shown)
{
    // Clearing the low bit keeps blocks on whole chroma samples: a shorter side of 240 gives 48,
    // and 75 gives 15, cut to 14. Below 10 the result is 0 and nothing is drawn.
    const int side = (std::min(shown->width, shown->height) / kMarkShare) & ~1;
    const int right = (shown->width - side) & ~1, bottom = (shown->height - side) & ~1;
    FillBlock(shown, 0, 0, side, kMarkLuma);
    FillBlock(shown, right, 0, side, kOtherLuma);
    FillBlock(shown, 0, bottom, side, kOtherLuma);
    FillBlock(shown, right, bottom, side, kOtherLuma);
}

void StoreTurned(const AVFrame* shown, AVFrame* stored, int turn)
{
    for (int plane = 0; plane < 3; ++plane)
    {
        const int width = plane ? shown->width / 2 : shown->width;
        const int height = plane ? shown->height / 2 : shown->height;
        StorePlane(shown->data[plane], shown->linesize[plane], width, height, stored->data[plane],
                   stored->linesize[plane], turn);
    }
}

void MarkShownFrame(const ShownShape& shape, AVFrame* frame)
{
    // Written in both cases, so a reused frame keeps no earlier flag.
    frame->interlaced_frame = shape.interlaced ? 1 : 0;
    frame->top_field_first = shape.interlaced ? 1 : 0;
}
} // namespace mkmedia
