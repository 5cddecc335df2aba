// Pictures of an output read back at given times: the shape the picture inside its bands shows at,
// and the pictures side by side in a PNG file for a person to look at. The conversion suites and
// the RealMedia jobs' suite measure a changing shown shape with them.
#pragma once

#include "MarkedCorner.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace rwtest
{
// A picture of an output read back at a time: the shape its picture inside the bands shows at (its
// width to height, the output's pixel shape applied) and the picture as RGB rows.
struct ShapeAt
{
    double seconds = -1; // when the picture read shows
    double shape = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // the whole frame as stored, 3 bytes a pixel
};

// Reads back the first picture shown at or after each of `times` (seconds) of an output's first
// picture stream.
inline std::vector<ShapeAt> ReadShapesAt(const std::string& path, const std::vector<double>& times)
{
    std::vector<ShapeAt> shapes(times.size());
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return shapes;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> owner(
        file, [](AVFormatContext* f) { avformat_close_input(&f); });
    const int index = avformat_find_stream_info(file, nullptr) >= 0
                          ? av_find_best_stream(file, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                          : -1;
    if (index < 0)
        return shapes;
    AVStream* stream = file->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> decoder(
        avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    if (!codec || !decoder || !packet || !frame || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return shapes;
    auto take = [&]() {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0)
        {
            const int64_t pts = frame->best_effort_timestamp;
            const double seconds = pts == AV_NOPTS_VALUE ? -1 : pts * av_q2d(stream->time_base);
            for (size_t i = 0; i < times.size(); ++i)
            {
                if (shapes[i].seconds >= 0 || seconds < times[i] - 0.001)
                    continue;
                const rwtest::MarkedPicture inside =
                    rwtest::ReadMarkedPicture(frame->data[0], frame->linesize[0], frame->width, frame->height);
                AVRational pixel = av_guess_sample_aspect_ratio(file, stream, frame.get());
                const double pixelShape = pixel.num > 0 && pixel.den > 0 ? av_q2d(pixel) : 1.0;
                ShapeAt& at = shapes[i];
                at.seconds = seconds;
                at.shape = inside.height > 0 ? inside.width * pixelShape / inside.height : 0;
                at.width = frame->width;
                at.height = frame->height;
                at.rgb.resize(static_cast<size_t>(frame->width) * frame->height * 3);
                SwsContext* scaler =
                    sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                                   frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
                uint8_t* rows[4] = {at.rgb.data()};
                int pitches[4] = {frame->width * 3};
                if (scaler)
                    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, rows, pitches);
                sws_freeContext(scaler);
            }
        }
    };
    while (av_read_frame(file, packet.get()) >= 0)
    {
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            take();
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(decoder.get(), nullptr);
    take();
    return shapes;
}

// Writes pictures of one size side by side, a band of grey between them, as an RGB PNG for a
// person to look at; false where it cannot.
inline bool WritePicturesPng(const std::string& path, const std::vector<ShapeAt>& pictures)
{
    const int kGap = 8;
    if (pictures.empty() || pictures[0].width <= 0)
        return false;
    const int width = pictures[0].width, height = pictures[0].height;
    const int count = static_cast<int>(pictures.size());
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> strip(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    if (!strip)
        return false;
    strip->format = AV_PIX_FMT_RGB24;
    strip->width = count * width + (count - 1) * kGap;
    strip->height = height;
    if (av_frame_get_buffer(strip.get(), 0) < 0)
        return false;
    for (int y = 0; y < height; ++y)
    {
        memset(strip->data[0] + y * strip->linesize[0], 128, strip->width * 3);
        for (int p = 0; p < count; ++p)
            if (pictures[p].width == width && pictures[p].height == height)
                memcpy(strip->data[0] + y * strip->linesize[0] + p * (width + kGap) * 3,
                       pictures[p].rgb.data() + static_cast<size_t>(y) * width * 3, width * 3);
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> encoder(
        codec ? avcodec_alloc_context3(codec) : nullptr, [](AVCodecContext* c) { avcodec_free_context(&c); });
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    if (!encoder || !packet)
        return false;
    encoder->width = strip->width;
    encoder->height = strip->height;
    encoder->pix_fmt = AV_PIX_FMT_RGB24;
    encoder->time_base = AVRational{1, 25};
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0 || avcodec_send_frame(encoder.get(), strip.get()) < 0 ||
        avcodec_receive_packet(encoder.get(), packet.get()) < 0)
        return false;
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = fwrite(packet->data, 1, packet->size, out) == static_cast<size_t>(packet->size);
    return fclose(out) == 0 && written;
}
} // namespace rwtest
