// Decodes a file's first stream of one kind whole through libavformat and libavcodec, frame by
// frame: what the read-backs of pictures and of sound levels share.
#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string>

namespace rwtest
{
// Opens the file (`format`: the demuxer to use, or null), hands the parameters of its first stream
// of `type` to `stream`, then decodes that stream to its end and hands each frame to `each`, which
// may read the frame or take a reference of its own (the frame is unreferenced after). Nothing is
// handed on where the file, the stream or its decoder cannot be opened.
template <typename Stream, typename Each>
void DecodeWholeStream(const std::string& path, AVMediaType type, const char* format, Stream&& stream, Each&& each)
{
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), format ? av_find_input_format(format) : nullptr, nullptr) < 0)
        return;
    avformat_find_stream_info(file, nullptr);
    const int index = av_find_best_stream(file, type, -1, -1, nullptr, 0);
    AVCodecContext* decoder = nullptr;
    if (index >= 0)
    {
        const AVCodecParameters* par = file->streams[index]->codecpar;
        stream(file, par);
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, par);
        if (avcodec_open2(decoder, codec, nullptr) < 0)
            avcodec_free_context(&decoder);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&]() {
        while (avcodec_receive_frame(decoder, frame) >= 0)
        {
            each(frame);
            av_frame_unref(frame);
        }
    };
    while (decoder && av_read_frame(file, packet) >= 0)
    {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            drain();
        av_packet_unref(packet);
    }
    if (decoder)
    {
        avcodec_send_packet(decoder, nullptr);
        drain();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&file);
}
} // namespace rwtest
