// Helpers of the DPG and decoration job tests: a job run to its end through the engine interface
// and a file read back with the pixels of every frame.
#pragma once

#include "RwTest.h"

#include "JobFixture.h"

#include "engine/Encoder.h"
#include "engine/Engine.h"
#include "engine/JobSettings.h"

// Runs one encoding job to its end through the engine calls, and separately decodes a media file
// into plain data that a test can compare. The job side creates, waits, reads the result and
// destroys, in that order. The reading side opens one decoder per chosen stream, feeds it packets
// in file order and drains it after each one, copying pictures out and only counting audio frames.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>
#include <string>
#include <vector>

namespace mediajobs
{
// Runs a job to its end; its final state and progress.
struct JobEnd
{
    // Stays at running with zero progress when the job could not be created.
    EncoderState state = kEncoderRunning;
    float progress = 0.0f;
};
inline JobEnd RunJob(const JobSettings& settings)
{
    JobEnd end;
    int id = EngineCreateJob(&settings);
    EXPECT_GE(id, kFirstJobId);
    if (id < kFirstJobId)
        return end;
    end.state = rwtest::WaitForJobEnd(id);
    // Progress has to be read before the job is destroyed, since it is looked up by the job's id.
    end.progress = EngineFindJob(id)->GetProgress();
    EngineDestroyJob(id);
    return end;
}

// A file read back: its first video and audio stream, every frame decoded.
struct Decoded
{
    AVCodecID videoCodec = AV_CODEC_ID_NONE, audioCodec = AV_CODEC_ID_NONE;
    int width = 0, height = 0, sampleRate = 0;
    // Packets the decoder refused when they were sent; errors while receiving frames are not
    // counted.
    int undecodable = 0;
    int audioFrames = 0;
    std::vector<std::vector<uint8_t>> luma; // per video frame
    std::vector<std::vector<uint8_t>> blue; // Cb plane per video frame (4:2:0)
};

inline void Keep(Decoded& d, const AVFrame* frame)
{
    d.width = frame->width;
    d.height = frame->height;
    // Tightly packed 8-bit planes: a 320x240 frame gives 76800 luma and 19200 Cb bytes.
    std::vector<uint8_t> y(frame->width * frame->height), u(frame->width * frame->height / 4);
    // Copied row by row because a decoder's rows may be padded, making linesize larger than the
    // width.
    for (int r = 0; r < frame->height; ++r)
        std::memcpy(&y[r * frame->width], frame->data[0] + r * frame->linesize[0], frame->width);
    // Without a second plane the Cb copy stays all zero, so both vectors keep one entry per frame.
    for (int r = 0; r < frame->height / 2 && frame->data[1]; ++r)
        std::memcpy(&u[r * frame->width / 2], frame->data[1] + r * frame->linesize[1], frame->width / 2);
    d.luma.push_back(std::move(y));
    d.blue.push_back(std::move(u));
}

// A null format lets libavformat probe the file; a name forces that demuxer. If opening fails, the
// result keeps its defaults.
inline Decoded Decode(const std::string& path, const char* format = nullptr)
{
    Decoded d;
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), format ? av_find_input_format(format) : nullptr, nullptr) < 0)
        return d;
    avformat_find_stream_info(file, nullptr);
    std::vector<AVCodecContext*> decoders(file->nb_streams, nullptr);
    for (unsigned i = 0; i < file->nb_streams; ++i)
    {
        const AVCodecParameters* p = file->streams[i]->codecpar;
        AVCodecID& id = p->codec_type == AVMEDIA_TYPE_VIDEO ? d.videoCodec : d.audioCodec;
        // Other stream types and later streams of a kind already found keep a null decoder, so
        // their packets are skipped below.
        if ((p->codec_type != AVMEDIA_TYPE_VIDEO && p->codec_type != AVMEDIA_TYPE_AUDIO) || id != AV_CODEC_ID_NONE)
            continue;
        id = p->codec_id;
        if (p->codec_type == AVMEDIA_TYPE_AUDIO)
            d.sampleRate = p->sample_rate;
        const AVCodec* codec = avcodec_find_decoder(p->codec_id);
        decoders[i] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoders[i], p);
        // The codec id stays recorded even when no decoder opens.
        if (avcodec_open2(decoders[i], codec, nullptr) < 0)
            avcodec_free_context(&decoders[i]);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&](AVCodecContext* decoder) {
        while (avcodec_receive_frame(decoder, frame) >= 0)
        {
            if (decoder->codec_type == AVMEDIA_TYPE_VIDEO)
                Keep(d, frame);
            else
                ++d.audioFrames;
        }
    };
    while (av_read_frame(file, packet) >= 0)
    {
        AVCodecContext* decoder = decoders[packet->stream_index];
        if (decoder)
        {
            if (avcodec_send_packet(decoder, packet) < 0)
                ++d.undecodable;
            // Emptying the decoder after each packet leaves it ready to accept the next.
            drain(decoder);
        }
        av_packet_unref(packet);
    }
    for (AVCodecContext* decoder : decoders)
        if (decoder)
        {
            // A null packet starts flushing, which releases frames still held back for reordering
            // or delay.
            avcodec_send_packet(decoder, nullptr);
            drain(decoder);
            avcodec_free_context(&decoder);
        }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&file);
    return d;
}
} // namespace mediajobs
