// Reads the last picture of a file's first video stream back, with the colour its codec or
// container tags it with, and the mean code of a patch of it: what the colour tests hold the
// converter's, the preview's and the thumbnails' pictures to.
#pragma once

#include "StreamDecode.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace rwtest
{
struct PictureFree
{
    void operator()(AVFrame* f) const
    {
        av_frame_free(&f);
    }
};
using PictureHold = std::unique_ptr<AVFrame, PictureFree>;

// A picture stream's codec, its container and its colour as the stream's parameters give them (the
// codec's tags, else the container's).
struct PictureTags
{
    AVCodecID codec = AV_CODEC_ID_NONE;
    std::string container;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
};

// Where the codec's stream or the container always holds the colour of the pictures (the MP4
// family holds it in MP4 and MOV, not in 3GP or iPod files).
inline bool CarriesColour(const PictureTags& p)
{
    return p.codec == AV_CODEC_ID_H264 || p.codec == AV_CODEC_ID_HEVC || p.codec == AV_CODEC_ID_MPEG2VIDEO ||
           p.container == "matroska,webm";
}

struct LastPicture : PictureTags
{
    PictureHold frame; // null where none was decoded
};

// The last picture of the file's first video stream (`format`: the demuxer to use, or null).
inline LastPicture ReadLastPicture(const std::string& path, const char* format = nullptr)
{
    LastPicture picture;
    DecodeWholeStream(
        path, AVMEDIA_TYPE_VIDEO, format,
        [&](const AVFormatContext* file, const AVCodecParameters* par) {
            picture.codec = par->codec_id;
            picture.container = file->iformat->name;
            picture.primaries = par->color_primaries;
            picture.transfer = par->color_trc;
            picture.matrix = par->color_space;
            picture.range = par->color_range;
        },
        [&](const AVFrame* frame) { picture.frame.reset(av_frame_clone(frame)); });
    return picture;
}

// The mean of a plane's code values (8 bits or more) over the square of `radius` around (x, y) in
// the plane's own samples, within the plane; -1 where the square holds none.
inline double PatchMean(const AVFrame* f, int plane, int x, int y, int radius)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    const bool wide = desc->comp[0].depth > 8;
    const int shiftX = plane == 1 || plane == 2 ? desc->log2_chroma_w : 0;
    const int shiftY = plane == 1 || plane == 2 ? desc->log2_chroma_h : 0;
    const int width = -((-f->width) >> shiftX), height = -((-f->height) >> shiftY);
    double sum = 0;
    int count = 0;
    for (int row = std::max(0, y - radius); row <= std::min(height - 1, y + radius); ++row)
        for (int col = std::max(0, x - radius); col <= std::min(width - 1, x + radius); ++col)
        {
            const uint8_t* line = f->data[plane] + row * f->linesize[plane];
            sum += wide ? reinterpret_cast<const uint16_t*>(line)[col] : line[col];
            ++count;
        }
    return count ? sum / count : -1;
}
// The picture as R'G'B' rows (3 bytes a pixel) as a display shows it: its codes read in `matrix`
// (SWS_CS_ITU709 or SWS_CS_ITU601), limited range unless `full`. Empty where the scaler fails.
inline std::vector<uint8_t> ShownRgb(const AVFrame* f, int matrix, bool full = false)
{
    std::vector<uint8_t> rgb;
    SwsContext* scaler = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                        AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler)
        return rgb;
    const int* table = sws_getCoefficients(matrix);
    if (sws_setColorspaceDetails(scaler, table, full ? 1 : 0, table, 1, 0, 1 << 16, 1 << 16) >= 0)
    {
        rgb.resize(static_cast<size_t>(f->width) * f->height * 3);
        uint8_t* rows[4] = {rgb.data(), nullptr, nullptr, nullptr};
        int pitches[4] = {f->width * 3, 0, 0, 0};
        sws_scale(scaler, f->data, f->linesize, 0, f->height, rows, pitches);
    }
    sws_freeContext(scaler);
    return rgb;
}
} // namespace rwtest
