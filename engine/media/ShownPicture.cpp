#include "engine/media/ShownPicture.h"

#include "common/MediaHandles.h"

extern "C"
{
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace media
{
namespace
{
const int kMatrixEntries = 9;

// True when every plane of the format is a grid of whole pixels of a fixed byte size, with its
// chroma subsampled alike across and down (so that turning keeps the layout).
bool TurnsPlaneByPlane(const AVPixFmtDescriptor* desc)
{
    if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)))
        return false;
    if (desc->log2_chroma_w != desc->log2_chroma_h)
        return false;
    for (int c = 0; c < desc->nb_components; ++c)
        if (desc->comp[c].step <= 0 || desc->comp[c].step > 8)
            return false;
    return true;
}

// Bytes per pixel of a plane and whether its size is the chroma's (subsampled).
void PlaneLayout(const AVPixFmtDescriptor* desc, int plane, int* step, bool* chroma)
{
    *step = 0;
    *chroma = false;
    for (int c = 0; c < desc->nb_components; ++c)
        if (desc->comp[c].plane == plane)
        {
            *step = std::max(*step, desc->comp[c].step);
            *chroma = *chroma || c == 1 || c == 2;
        }
}

// Turns one plane of `width` x `height` pixels of `step` bytes clockwise into `to`.
void TurnPlane(const uint8_t* from, int fromPitch, int width, int height, int step, uint8_t* to, int toPitch,
               int degrees)
{
    const int toWidth = TurnSwapsSides(degrees) ? height : width;
    const int toHeight = TurnSwapsSides(degrees) ? width : height;
    for (int y = 0; y < toHeight; ++y)
    {
        uint8_t* row = to + static_cast<ptrdiff_t>(y) * toPitch;
        for (int x = 0; x < toWidth; ++x)
        {
            int fx = x, fy = y;
            if (degrees == 90)
                fx = y, fy = height - 1 - x;
            else if (degrees == 180)
                fx = width - 1 - x, fy = height - 1 - y;
            else if (degrees == 270)
                fx = width - 1 - y, fy = x;
            std::memcpy(row + static_cast<ptrdiff_t>(x) * step,
                        from + static_cast<ptrdiff_t>(fy) * fromPitch + static_cast<ptrdiff_t>(fx) * step, step);
        }
    }
}

// The picture in YUV 4:2:0 (8 bits), for formats that do not turn plane by plane.
FramePtr ToTurnableFormat(const AVFrame* picture)
{
    FramePtr converted(av_frame_alloc());
    if (!converted)
        return nullptr;
    converted->format = AV_PIX_FMT_YUV420P;
    converted->width = picture->width;
    converted->height = picture->height;
    ScalerPtr scaler(sws_getContext(picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                                    picture->width, picture->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                    nullptr));
    if (!scaler || av_frame_get_buffer(converted.get(), 0) < 0 ||
        sws_scale(scaler.get(), picture->data, picture->linesize, 0, picture->height, converted->data,
                  converted->linesize) <= 0)
        return nullptr;
    return converted;
}
} // namespace

int StreamTurn(const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < kMatrixEntries * sizeof(int32_t))
        return 0;
    int32_t entries[kMatrixEntries];
    std::memcpy(entries, matrix, sizeof(entries));
    // The matrix turns counter-clockwise by this angle; a player turns the picture back by it.
    const double angle = av_display_rotation_get(entries);
    if (std::isnan(angle))
        return 0;
    long degrees = std::lround(-angle) % 360;
    if (degrees < 0)
        degrees += 360;
    return static_cast<int>((degrees + 45) / 90 % 4 * 90);
}

AVRational StreamPixelShape(const AVStream* stream)
{
    AVRational shape = stream->sample_aspect_ratio;
    if (shape.num <= 0 || shape.den <= 0)
        shape = stream->codecpar->sample_aspect_ratio;
    if (shape.num <= 0 || shape.den <= 0)
        shape = AVRational{1, 1};
    return shape;
}

void ShownSize(const AVStream* stream, int* width, int* height)
{
    const AVCodecParameters* par = stream->codecpar;
    *width = *height = 0;
    if (par->width <= 0 || par->height <= 0)
        return;
    const double stretched = par->width * av_q2d(StreamPixelShape(stream));
    const int shownWidth = static_cast<int>(std::max(1.0, std::min(std::round(stretched), 65536.0)));
    const bool swapped = TurnSwapsSides(StreamTurn(stream));
    *width = swapped ? par->height : shownWidth;
    *height = swapped ? shownWidth : par->height;
}

double ShownAspect(const AVStream* stream)
{
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0)
        return 0;
    const double aspect = par->width * av_q2d(StreamPixelShape(stream)) / par->height;
    return TurnSwapsSides(StreamTurn(stream)) ? 1.0 / aspect : aspect;
}

bool TurnPicture(AVFrame* picture, int degrees)
{
    degrees = ((degrees % 360) + 360) % 360;
    if (degrees == 0 || picture->width <= 0 || picture->height <= 0)
        return true;
    FramePtr converted;
    const AVFrame* from = picture;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    if (!TurnsPlaneByPlane(desc))
    {
        converted = ToTurnableFormat(picture);
        if (!converted)
            return false;
        from = converted.get();
        desc = av_pix_fmt_desc_get(AV_PIX_FMT_YUV420P);
    }
    FramePtr turned(av_frame_alloc());
    if (!turned || av_frame_copy_props(turned.get(), picture) < 0)
        return false;
    turned->format = from->format;
    turned->width = TurnSwapsSides(degrees) ? from->height : from->width;
    turned->height = TurnSwapsSides(degrees) ? from->width : from->height;
    if (av_frame_get_buffer(turned.get(), 0) < 0)
        return false;
    for (int plane = 0; plane < av_pix_fmt_count_planes(static_cast<AVPixelFormat>(from->format)); ++plane)
    {
        int step = 0;
        bool chroma = false;
        PlaneLayout(desc, plane, &step, &chroma);
        const int width = chroma ? AV_CEIL_RSHIFT(from->width, desc->log2_chroma_w) : from->width;
        const int height = chroma ? AV_CEIL_RSHIFT(from->height, desc->log2_chroma_h) : from->height;
        if (step > 0)
            TurnPlane(from->data[plane], from->linesize[plane], width, height, step, turned->data[plane],
                      turned->linesize[plane], degrees);
    }
    // The picture now stands as it is shown: a matrix left on it would turn it again.
    av_frame_remove_side_data(turned.get(), AV_FRAME_DATA_DISPLAYMATRIX);
    // Fields are rows: a quarter turn makes them columns (no longer fields), a half turn puts the
    // bottom field on top.
    if (TurnSwapsSides(degrees))
        turned->interlaced_frame = 0;
    else if (turned->interlaced_frame)
        turned->top_field_first = !turned->top_field_first;
    if (TurnSwapsSides(degrees) && picture->sample_aspect_ratio.num > 0)
        turned->sample_aspect_ratio = AVRational{picture->sample_aspect_ratio.den, picture->sample_aspect_ratio.num};
    av_frame_unref(picture);
    av_frame_move_ref(picture, turned.get());
    return true;
}
} // namespace media
