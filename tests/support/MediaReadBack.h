// Reads an output file back through libavformat: its streams' codecs, frame widths and audio
// formats, the length its header gives, and where each stream's packets start and end in time; and
// its subtitle cues, decoded.
// Lengths come from the header and packet times only, never from adding up packet durations:
// a file whose header or packet times are missing must show it.
#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace rwtest
{
struct StreamReadBack
{
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0;
    int channels = 0;
    int sampleRate = 0;
    int packets = 0;
    int packetsAtZero = 0; // packets stamped at time 0
    double first = -1;     // seconds: the earliest packet time
    double end = 0;        // seconds: the latest packet time and that packet's length
    double claimed = 0;    // seconds: the stream's length in the file's header (0: none given)
    double frameRate = 0;  // pictures a second in the file's header (0: none given)
};

struct ReadBack
{
    bool opened = false;
    std::vector<AVCodecID> codecs;
    std::vector<int> widths;
    std::vector<StreamReadBack> streams;
    double seconds = 0; // the length in the file's header

    const StreamReadBack* Find(AVMediaType type) const
    {
        for (const StreamReadBack& s : streams)
        {
            if (s.type == type)
                return &s;
        }
        return nullptr;
    }
};

// A packet's length in seconds: its own duration, or one frame of its stream.
inline double PacketSeconds(const AVStream* stream, const AVPacket* packet)
{
    if (packet->duration > 0)
        return packet->duration * av_q2d(stream->time_base);
    const AVCodecParameters* par = stream->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->sample_rate > 0)
    {
        int samples = av_get_audio_frame_duration2(const_cast<AVCodecParameters*>(par), packet->size);
        if (samples <= 0)
            samples = par->frame_size;
        return samples > 0 ? samples / (double)par->sample_rate : 0;
    }
    AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
    return rate.num && rate.den ? 1.0 / av_q2d(rate) : 0;
}

inline ReadBack ReadMediaFile(const std::string& path)
{
    ReadBack back;
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return back;
    if (avformat_find_stream_info(file, nullptr) >= 0)
    {
        back.opened = true;
        for (unsigned i = 0; i < file->nb_streams; ++i)
        {
            const AVCodecParameters* par = file->streams[i]->codecpar;
            back.codecs.push_back(par->codec_id);
            back.widths.push_back(par->width);
            StreamReadBack stream;
            stream.type = par->codec_type;
            stream.codec = par->codec_id;
            stream.width = par->width;
            stream.channels = par->ch_layout.nb_channels;
            stream.sampleRate = par->sample_rate;
            const AVStream* source = file->streams[i];
            if (source->duration != AV_NOPTS_VALUE && source->duration > 0)
                stream.claimed = source->duration * av_q2d(source->time_base);
            if (source->avg_frame_rate.num > 0 && source->avg_frame_rate.den > 0)
                stream.frameRate = av_q2d(source->avg_frame_rate);
            back.streams.push_back(stream);
        }
        if (file->duration != AV_NOPTS_VALUE && file->duration > 0)
            back.seconds = file->duration / (double)AV_TIME_BASE;
        AVPacket* packet = av_packet_alloc();
        while (packet && av_read_frame(file, packet) >= 0)
        {
            const AVStream* stream = file->streams[packet->stream_index];
            StreamReadBack& s = back.streams[packet->stream_index];
            int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (stamp != AV_NOPTS_VALUE)
            {
                double at = stamp * av_q2d(stream->time_base);
                s.first = s.first < 0 || at < s.first ? at : s.first;
                double end = at + PacketSeconds(stream, packet);
                s.end = end > s.end ? end : s.end;
                s.packetsAtZero += stamp == 0;
            }
            ++s.packets;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&file);
    return back;
}

// One cue of a file's first subtitle stream, decoded: its text (without the ASS event fields before
// it) and when it shows, in seconds.
struct SubtitleCue
{
    std::string text;
    std::string style; // an ASS event's style name (empty for a cue of another kind)
    double start = 0;
    double end = 0;
};

struct SubtitleReadBack
{
    bool opened = false; // the file opened and holds a subtitle stream its decoder opens for
    AVCodecID codec = AV_CODEC_ID_NONE;
    std::string header;            // the stream's codec header (an ASS stream's script info and styles)
    std::vector<SubtitleCue> cues; // the cues with text, in file order (empty ones, gaps, are left out)
};

// The text of one decoded cue: a text rectangle's own, or an ASS event's after its eight fields.
inline std::string SubtitleRectText(const AVSubtitleRect* rect)
{
    std::string text;
    if (rect->type == SUBTITLE_TEXT && rect->text)
        text = rect->text;
    else if (rect->type == SUBTITLE_ASS && rect->ass)
    {
        const char* at = rect->ass;
        for (int field = 0; field < 8 && at; ++field)
        {
            at = strchr(at, ',');
            at = at ? at + 1 : nullptr;
        }
        text = at ? at : "";
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The style name of an ASS event (ReadOrder, Layer, Style, ...): its third field.
inline std::string SubtitleRectStyle(const AVSubtitleRect* rect)
{
    if (rect->type != SUBTITLE_ASS || !rect->ass)
        return std::string();
    const char* at = rect->ass;
    for (int field = 0; field < 2 && at; ++field)
    {
        at = strchr(at, ',');
        at = at ? at + 1 : nullptr;
    }
    const char* end = at ? strchr(at, ',') : nullptr;
    return end ? std::string(at, end) : std::string();
}

inline SubtitleReadBack ReadSubtitleCues(const std::string& path)
{
    SubtitleReadBack back;
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return back;
    const int index = avformat_find_stream_info(file, nullptr) >= 0
                          ? av_find_best_stream(file, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0)
                          : -1;
    const AVStream* stream = index >= 0 ? file->streams[index] : nullptr;
    const AVCodec* codec = stream ? avcodec_find_decoder(stream->codecpar->codec_id) : nullptr;
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder)
        decoder->pkt_timebase = stream->time_base;
    if (!decoder || avcodec_parameters_to_context(decoder, stream->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0)
    {
        avcodec_free_context(&decoder);
        avformat_close_input(&file);
        return back;
    }
    back.opened = true;
    back.codec = stream->codecpar->codec_id;
    if (stream->codecpar->extradata && stream->codecpar->extradata_size > 0)
        back.header.assign(reinterpret_cast<const char*>(stream->codecpar->extradata),
                           stream->codecpar->extradata_size);
    AVPacket* packet = av_packet_alloc();
    while (packet && av_read_frame(file, packet) >= 0)
    {
        AVSubtitle subtitle = {};
        int got = 0;
        if (packet->stream_index == index && packet->pts != AV_NOPTS_VALUE &&
            avcodec_decode_subtitle2(decoder, &subtitle, &got, packet) >= 0 && got)
        {
            const double at = packet->pts * av_q2d(stream->time_base);
            for (unsigned r = 0; r < subtitle.num_rects; ++r)
            {
                SubtitleCue cue;
                cue.text = SubtitleRectText(subtitle.rects[r]);
                cue.style = SubtitleRectStyle(subtitle.rects[r]);
                if (cue.text.empty())
                    continue;
                cue.start = at + subtitle.start_display_time / 1000.0;
                cue.end = packet->duration > 0 ? at + packet->duration * av_q2d(stream->time_base)
                                               : at + subtitle.end_display_time / 1000.0;
                back.cues.push_back(cue);
            }
        }
        if (got)
            avsubtitle_free(&subtitle);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&file);
    return back;
}

inline bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}
} // namespace rwtest
