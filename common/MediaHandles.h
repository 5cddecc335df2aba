// Owners of the FFmpeg objects that the engine's media code and the producer SDK stand-in open
// (files, frames, packets, scalers, resamplers). The engine's decoder owner, which closes under its
// codec lock, and its opening steps are in engine/MediaOpen.h.
#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace media
{
struct FormatCloser
{
    void operator()(AVFormatContext* f) const
    {
        avformat_close_input(&f);
    }
};
struct FrameFreer
{
    void operator()(AVFrame* f) const
    {
        av_frame_free(&f);
    }
};
struct PacketFreer
{
    void operator()(AVPacket* p) const
    {
        av_packet_free(&p);
    }
};
struct ScalerFreer
{
    void operator()(SwsContext* s) const
    {
        sws_freeContext(s);
    }
};
struct ResamplerFreer
{
    void operator()(SwrContext* s) const
    {
        swr_free(&s);
    }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;
} // namespace media
