/*
 * Settles which matrix and range a picture's codes are in and passes that to libswscale. The
 * choice falls through in order: the picture's own tag, then its stream's, then a guess from its
 * size, which AssumedColour makes for the other functions. The two scaler functions belong to
 * different moments: SetScalerRange sets options before the scaler is initialised, SetScalerColour
 * changes its conversion details afterwards. Nothing is kept between calls.
 */
#include "engine/media/PictureColour.h"

extern "C"
{
#include <libavcodec/codec_par.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace
{
const int kHdWidth = 1280;
const int kSdMostRows = 576;
const int kSd625Rows = 576; // PAL and SECAM

// The scaler's table of a matrix: its own where the scaler has one, BT.601's for the rest.
const int* ScalerTable(AVColorSpace matrix)
{
    // The AVColorSpace values listed here have the same numbers as swscale's SWS_CS constants, so
    // they can be passed straight in.
    switch (matrix)
    {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_FCC:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return sws_getCoefficients(matrix);
    default:
        return sws_getCoefficients(SWS_CS_ITU601);
    }
}

// Whether pictures of the format are YUV or grey: codes of a matrix and a range.
bool HasMatrix(int64_t format)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    // An unknown format has no descriptor and counts as having no matrix, so its side of a scaler
    // is left alone.
    return desc && !(desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL));
}
} // namespace

namespace media
{
bool IsHdSize(int width, int height)
{
    // Either test is enough: 1280x536 is HD by its width, 960x720 by its rows, while 720x576 stays
    // SD because the row test is strict.
    return width >= kHdWidth || height > kSdMostRows;
}

PictureColour AssumedColour(int width, int height)
{
    PictureColour colour;
    colour.range = AVCOL_RANGE_MPEG;
    if (IsHdSize(width, height))
    {
        colour.primaries = AVCOL_PRI_BT709;
        colour.transfer = AVCOL_TRC_BT709;
        colour.matrix = AVCOL_SPC_BT709;
    }
    else if (height == kSd625Rows)
    {
        colour.primaries = AVCOL_PRI_BT470BG;
        colour.transfer = AVCOL_TRC_BT709; // BT.601's curve is BT.709's
        colour.matrix = AVCOL_SPC_BT470BG;
    }
    else
    {
        colour.primaries = AVCOL_PRI_SMPTE170M;
        colour.transfer = AVCOL_TRC_SMPTE170M;
        colour.matrix = AVCOL_SPC_SMPTE170M;
    }
    return colour;
}

PictureColour StreamColour(const AVCodecParameters* stream)
{
    // Each tag replaces its guess separately: a 1920x1080 stream tagged only with BT.2020
    // primaries keeps the BT.709 matrix and transfer.
    PictureColour colour = AssumedColour(stream->width, stream->height);
    if (stream->color_primaries != AVCOL_PRI_UNSPECIFIED)
        colour.primaries = stream->color_primaries;
    if (stream->color_trc != AVCOL_TRC_UNSPECIFIED)
        colour.transfer = stream->color_trc;
    if (stream->color_space != AVCOL_SPC_UNSPECIFIED)
        colour.matrix = stream->color_space;
    if (stream->color_range != AVCOL_RANGE_UNSPECIFIED)
        colour.range = stream->color_range;
    return colour;
}

AVColorSpace PictureMatrix(const AVFrame* picture, const AVCodecParameters* stream)
{
    if (picture->colorspace != AVCOL_SPC_UNSPECIFIED)
        return picture->colorspace;
    if (stream && stream->color_space != AVCOL_SPC_UNSPECIFIED)
        return stream->color_space;
    return AssumedColour(picture->width, picture->height).matrix;
}

bool SameMatrix(AVColorSpace a, AVColorSpace b)
{
    // Compares table addresses, not coefficients: BT470BG and SMPTE170M both take ScalerTable's
    // default branch and get the same pointer.
    return ScalerTable(a) == ScalerTable(b);
}

bool IsFullRangeFormat(int format)
{
    switch (format)
    {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

bool IsFullRange(const AVFrame* picture, const AVCodecParameters* stream)
{
    // The format outweighs the tags: a yuvj420p picture is full range even when tagged limited.
    if (IsFullRangeFormat(picture->format))
        return true;
    if (picture->color_range != AVCOL_RANGE_UNSPECIFIED)
        return picture->color_range == AVCOL_RANGE_JPEG;
    // With no tag on either, the codes count as limited.
    return stream && stream->color_range == AVCOL_RANGE_JPEG;
}

bool SetScalerRange(SwsContext* scaler, bool fromFull, bool toFull)
{
    int64_t sourceFormat = AV_PIX_FMT_NONE, targetFormat = AV_PIX_FMT_NONE;
    if (!scaler || av_opt_get_int(scaler, "src_format", 0, &sourceFormat) < 0 ||
        av_opt_get_int(scaler, "dst_format", 0, &targetFormat) < 0)
        return false;
    // A side without a matrix is skipped and counts as success, so RGB to RGB returns true with
    // nothing set.
    return (!HasMatrix(sourceFormat) || av_opt_set_int(scaler, "src_range", fromFull, 0) >= 0) &&
           (!HasMatrix(targetFormat) || av_opt_set_int(scaler, "dst_range", toFull, 0) >= 0);
}

bool SetScalerColour(SwsContext* scaler, AVColorSpace from, bool fromFull, AVColorSpace to, bool toFull)
{
    int *sourceTable = nullptr, *targetTable = nullptr;
    int sourceFull = 0, targetFull = 0, brightness = 0, contrast = 0, saturation = 0;
    int64_t sourceFormat = AV_PIX_FMT_NONE, targetFormat = AV_PIX_FMT_NONE;
    // Reads the present settings first, so that brightness, contrast, saturation and an RGB side's
    // range go back unchanged in the call below, which sets them all at once.
    if (!scaler ||
        sws_getColorspaceDetails(scaler, &sourceTable, &sourceFull, &targetTable, &targetFull, &brightness, &contrast,
                                 &saturation) < 0 ||
        av_opt_get_int(scaler, "src_format", 0, &sourceFormat) < 0 ||
        av_opt_get_int(scaler, "dst_format", 0, &targetFormat) < 0)
        return false;
    if (HasMatrix(sourceFormat))
        sourceFull = fromFull;
    if (HasMatrix(targetFormat))
        targetFull = toFull;
    return sws_setColorspaceDetails(scaler, ScalerTable(from), sourceFull, ScalerTable(to), targetFull, brightness,
                                    contrast, saturation) >= 0;
}
} // namespace media
