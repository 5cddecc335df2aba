// Reads a converted file back through libavformat for the job tests: what its streams are, how
// long it is, whether every packet decodes, and a checksum per decoded video frame.
#pragma once

#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

// ProbeOutput opens the file, notes the parameters of the first video and first audio stream, and
// opens a decoder for each stream where it can. It then sends each packet to the decoder of its
// stream, and Drain moves the finished frames into the OutputFacts. Only after the read loop and a
// final flush of each decoder are the frame counts complete. The small deleters let unique_ptr
// release the libav objects on every return path.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/crc.h>
}

namespace rwtest
{
struct OutputFacts
{
    // Set once the stream information was read; while it is false the other fields keep their
    // defaults.
    bool opened = false;
    AVCodecID videoCodec = AV_CODEC_ID_NONE;
    uint32_t videoTag = 0;
    int width = 0;
    int height = 0;
    double frameRate = 0.0;
    AVCodecID audioCodec = AV_CODEC_ID_NONE;
    int sampleRate = 0;
    int channels = 0;
    double duration = 0.0;       // seconds, to the end of the last packet
    double headerDuration = 0.0; // seconds, as the file's header (or its reader's estimate) gives it
    int packets = 0;
    // Packets of a stream that has no open decoder count here too.
    int undecodablePackets = 0;
    // Counts the frames of every video stream, while the size and codec above come from the first
    // one.
    int videoFrames = 0;
    std::vector<uint32_t> frameChecksums; // luma plane of each decoded video frame
    // The luma plane of each decoded video frame, rows packed, when the probe was asked to keep them.
    std::vector<std::vector<uint8_t>> lumaPlanes;
};

namespace detail
{
struct InputCloser
{
    void operator()(AVFormatContext* context) const
    {
        // The libav call wants the pointer's address so that it can null it; here it nulls only
        // the local copy.
        avformat_close_input(&context);
    }
};
struct CodecFreer
{
    void operator()(AVCodecContext* context) const
    {
        avcodec_free_context(&context);
    }
};
struct PacketFreer
{
    void operator()(AVPacket* packet) const
    {
        av_packet_free(&packet);
    }
};
struct FrameFreer
{
    void operator()(AVFrame* frame) const
    {
        av_frame_free(&frame);
    }
};

// Carries one CRC across the rows and takes only the width of each, so the padding that linesize
// adds cannot change the result.
inline uint32_t LumaChecksum(const AVFrame* frame)
{
    const AVCRC* table = av_crc_get_table(AV_CRC_32_IEEE);
    uint32_t crc = 0;
    for (int y = 0; y < frame->height; ++y)
        crc = av_crc(table, crc, frame->data[0] + (ptrdiff_t)y * frame->linesize[0], frame->width);
    return crc;
}

inline std::vector<uint8_t> LumaPlane(const AVFrame* frame)
{
    std::vector<uint8_t> plane(static_cast<size_t>(frame->width) * frame->height);
    // With width 5 and linesize 32, row 2 is copied from offset 64 of the frame to offset 10 of
    // the packed plane.
    for (int y = 0; y < frame->height; ++y)
        memcpy(&plane[static_cast<size_t>(y) * frame->width], frame->data[0] + (ptrdiff_t)y * frame->linesize[0],
               frame->width);
    return plane;
}

// Receives every frame the decoder has ready; false on a decoding error.
inline bool Drain(AVCodecContext* decoder, AVFrame* frame, bool isVideo, OutputFacts* facts, bool keepPictures)
{
    for (;;)
    {
        int result = avcodec_receive_frame(decoder, frame);
        // EAGAIN means the decoder wants another packet, EOF that a flushed decoder is empty;
        // neither is an error.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        if (isVideo)
        {
            ++facts->videoFrames;
            facts->frameChecksums.push_back(LumaChecksum(frame));
            if (keepPictures)
                facts->lumaPlanes.push_back(LumaPlane(frame));
        }
        av_frame_unref(frame);
    }
}
} // namespace detail

inline OutputFacts ProbeOutput(const std::string& path, bool keepPictures = false)
{
    OutputFacts facts;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return facts;
    // Ownership is taken only after a successful open, as a failed one frees the context itself.
    std::unique_ptr<AVFormatContext, detail::InputCloser> input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return facts;
    facts.opened = true;
    // The container's duration is in microseconds: 12500000 becomes 12.5. An unknown duration
    // leaves 0.
    if (input->duration != AV_NOPTS_VALUE)
        facts.headerDuration = input->duration / 1000000.0;
    std::vector<std::unique_ptr<AVCodecContext, detail::CodecFreer>> decoders(input->nb_streams);
    std::vector<int64_t> streamEnd(input->nb_streams, 0);
    for (unsigned i = 0; i < input->nb_streams; ++i)
    {
        AVStream* stream = input->streams[i];
        AVCodecParameters* parameters = stream->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && facts.videoCodec == AV_CODEC_ID_NONE)
        {
            facts.videoCodec = parameters->codec_id;
            facts.videoTag = parameters->codec_tag;
            facts.width = parameters->width;
            facts.height = parameters->height;
            // An unknown average rate has numerator 0, and r_frame_rate stands in for it;
            // 30000/1001 gives about 29.97.
            AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
            facts.frameRate = rate.den ? av_q2d(rate) : 0.0;
        }
        else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && facts.audioCodec == AV_CODEC_ID_NONE)
        {
            facts.audioCodec = parameters->codec_id;
            facts.sampleRate = parameters->sample_rate;
            facts.channels = parameters->ch_layout.nb_channels;
        }
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec)
            continue;
        decoders[i].reset(avcodec_alloc_context3(codec));
        // The parameters bring the codec's extradata and must be in the context before it is
        // opened.
        avcodec_parameters_to_context(decoders[i].get(), parameters);
        if (avcodec_open2(decoders[i].get(), codec, nullptr) < 0)
            decoders[i].reset();
    }
    std::unique_ptr<AVPacket, detail::PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, detail::FrameFreer> frame(av_frame_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0)
    {
        int index = packet->stream_index;
        AVStream* stream = input->streams[index];
        ++facts.packets;
        int64_t end = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (end != AV_NOPTS_VALUE)
        {
            // The packet's end relative to the stream's start, in microseconds: with time base
            // 1/90000, pts 99000, duration 3600 and start 9000, 93600 ticks become 1040000.
            end = av_rescale_q(end + packet->duration - (stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0),
                               stream->time_base, AVRational{1, 1000000});
            // Packets come in decoding order, so with reordered frames the last one read need not
            // end last.
            if (end > streamEnd[index])
                streamEnd[index] = end;
        }
        AVCodecContext* decoder = decoders[index].get();
        bool isVideo = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        // Draining after each send makes room for the next packet, which a full decoder would
        // refuse with EAGAIN.
        if (!decoder || avcodec_send_packet(decoder, packet.get()) < 0 ||
            !detail::Drain(decoder, frame.get(), isVideo, &facts, keepPictures))
            ++facts.undecodablePackets;
        av_packet_unref(packet.get());
    }
    for (unsigned i = 0; i < decoders.size(); ++i)
    {
        if (!decoders[i])
            continue;
        // A null packet starts the flush, which brings out frames the decoder held back for
        // reordering.
        avcodec_send_packet(decoders[i].get(), nullptr);
        detail::Drain(decoders[i].get(), frame.get(), input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO,
                      &facts, keepPictures);
    }
    // The longest stream decides the duration.
    for (int64_t end : streamEnd)
    {
        if (end / 1000000.0 > facts.duration)
            facts.duration = end / 1000000.0;
    }
    return facts;
}
} // namespace rwtest
