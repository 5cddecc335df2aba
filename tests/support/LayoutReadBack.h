// Reads back how an output lays out the generated clips' pictures and sound: its first picture
// stream (size, the shape it is shown at, pictures counted, the rate it declares, when its first
// and last pictures are shown and when a marked source picture is), and its first sound stream's
// rate and when its first sound is heard above the tone's quiet level.
#pragma once

#include "TestMedia.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <math.h>
#include <stddef.h>
#include <stdio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace rwtest
{
// The source picture whose showing is timed: 0.4 s into a 25 fps clip.
const int kLayoutMarkPicture = 10;
// A silence this long (seconds) between sounds is a pause in the sound.
const double kLayoutPause = 0.5;
// Beeps (a tenth of a second each whole second of the source's sound) lie this far apart at least.
const double kLayoutBeepGap = 0.3;

struct LaidOut
{
    bool opened = false;
    int64_t bytes = 0; // the file's size
    int pictureStreams = 0;
    int otherStreams = 0; // streams of neither picture nor sound (subtitles, data)
    int width = 0, height = 0;
    int pictures = 0;
    double rate = 0;
    double shownAspect = 0; // the first picture's width to height as a player shows it (its pixel shape applied)
    double firstShown = -1; // seconds: the first picture decoded
    double lastShown = -1;  // seconds: the last picture decoded
    double markShown = -1;  // seconds: the first picture that carries kLayoutMarkPicture
    // Seconds from which each drawn picture number is first shown (-1: never), by number.
    std::vector<double> numberShown = std::vector<double>(1 << kCounterBits, -1);
    bool hasSound = false;
    int sampleRate = 0;
    int soundFrames = 0; // packets of the first sound stream, a frame of its codec each
    // Packets whose decoding time is not after the one before them in their stream.
    int dtsNotRising = 0;
    double soundHeard = -1; // seconds: the first sample above the tone's quiet level
    double soundLast = -1;  // seconds: the last sample above it
    // Seconds: the first sample above it after a silence of kLayoutPause or more that follows sound.
    double soundResumed = -1;
    double soundNext = 0;   // seconds: where the last sound frame read ends
    double soundStart = -1; // seconds: where the first sound frame read begins
    // Seconds: where each beep starts (a sample above halfway from the tone's level to the beep's,
    // after kLayoutBeepGap without one).
    std::vector<double> beeps;
    double loudLast = -1; // seconds: the last sample that loud
    // Seconds from the showing of the picture numbered `number` to the beep nearest to it (a large
    // value where either is missing).
    double BeepFrom(int number) const
    {
        const double shown = number >= 0 && number < static_cast<int>(numberShown.size()) ? numberShown[number] : -1;
        return shown >= 0 ? BeepNear(shown) : 1e9;
    }
    // Seconds from `seconds` to the beep nearest to it (a large value without beeps).
    double BeepNear(double seconds) const
    {
        double nearest = 1e9;
        for (double beep : beeps)
            if (fabs(beep - seconds) < fabs(nearest))
                nearest = beep - seconds;
        return nearest;
    }
    // Seconds from the first picture shown to the end of the last (as long as one frame of the
    // declared rate); 0 without pictures.
    double PictureSeconds() const
    {
        return firstShown >= 0 && rate > 0 ? lastShown - firstShown + 1 / rate : 0;
    }
};

// Expects the sound at `heard` (seconds of the output) with the picture drawn at `seconds` of the
// 25-a-second source, within a tenth of a second.
inline void ExpectHeardWithPicture(const LaidOut& back, double heard, double seconds)
{
    const double shown = back.numberShown[lrint(seconds * 25)];
    ASSERT_GE(heard, 0) << "no sound there";
    ASSERT_GE(shown, 0) << "the picture drawn at " << seconds << " s is not shown";
    EXPECT_NEAR(heard - shown, 0, 0.1);
}

// The sample `index` of a channel of a decoded sound frame, as a fraction of full scale.
inline double LayoutSampleAt(const AVFrame* frame, int index, int channel = 0)
{
    const int channels = frame->ch_layout.nb_channels;
    switch (frame->format)
    {
    case AV_SAMPLE_FMT_FLTP:
        return reinterpret_cast<const float*>(frame->extended_data[channel])[index];
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float*>(frame->extended_data[0])[index * channels + channel];
    case AV_SAMPLE_FMT_S16P:
        return reinterpret_cast<const int16_t*>(frame->extended_data[channel])[index] / 32768.0;
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t*>(frame->extended_data[0])[index * channels + channel] / 32768.0;
    case AV_SAMPLE_FMT_S32P:
        return reinterpret_cast<const int32_t*>(frame->extended_data[channel])[index] / 2147483648.0;
    default:
        return 0;
    }
}

inline void ReadLaidOutFrames(LaidOut& out, AVCodecContext* decoder, AVFrame* frame, AVFormatContext* file,
                              AVStream* stream)
{
    while (avcodec_receive_frame(decoder, frame) >= 0)
    {
        const int64_t pts = frame->best_effort_timestamp;
        const double seconds = pts == AV_NOPTS_VALUE ? 0 : pts * av_q2d(stream->time_base);
        if (decoder->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            // A picture without a time (the last of an MPEG program stream may share its
            // predecessor's packet, an MPEG stream's skipped pictures at its end may come so) tells
            // nothing of when it is shown.
            if (pts == AV_NOPTS_VALUE)
                continue;
            if (out.firstShown < 0 || seconds < out.firstShown)
                out.firstShown = seconds;
            if (seconds > out.lastShown)
                out.lastShown = seconds;
            if (out.shownAspect == 0 && frame->height > 0)
            {
                const AVRational pixel = av_guess_sample_aspect_ratio(file, stream, frame);
                out.shownAspect = (pixel.num > 0 && pixel.den > 0 ? av_q2d(pixel) : 1.0) * frame->width / frame->height;
            }
            const int counter = ReadFrameCounter(frame->data[0], frame->linesize[0], frame->width, frame->height);
            if (out.markShown < 0 && counter == kLayoutMarkPicture)
                out.markShown = seconds;
            if (out.numberShown[counter] < 0 || seconds < out.numberShown[counter])
                out.numberShown[counter] = seconds;
            continue;
        }
        // Sound frames without a time (several in one packet, as ASF holds them) follow the one before.
        const double soundAt = pts == AV_NOPTS_VALUE ? out.soundNext : seconds;
        if (out.soundStart < 0)
            out.soundStart = soundAt;
        if (frame->sample_rate > 0)
            out.soundNext = soundAt + static_cast<double>(frame->nb_samples) / frame->sample_rate;
        for (int i = 0; i < frame->nb_samples; ++i)
        {
            const double level = fabs(LayoutSampleAt(frame, i));
            if (level <= kToneLevel / 4)
                continue;
            const double heard = soundAt + static_cast<double>(i) / frame->sample_rate;
            if (level > (kToneLevel + kBeepLevel) / 2)
            {
                if (out.loudLast < 0 || heard - out.loudLast >= kLayoutBeepGap)
                    out.beeps.push_back(heard);
                out.loudLast = heard;
            }
            if (out.soundHeard < 0)
                out.soundHeard = heard;
            if (out.soundResumed < 0 && out.soundLast >= 0 && heard - out.soundLast >= kLayoutPause)
                out.soundResumed = heard;
            out.soundLast = heard;
        }
    }
}

// Decodes the first picture stream and the first sound stream of the file (a named format for
// elementary streams, or nullptr to probe).
inline LaidOut ReadLayout(const std::string& path, const char* format = nullptr)
{
    LaidOut out;
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), format ? av_find_input_format(format) : nullptr, nullptr) < 0)
        return out;
    out.opened = avformat_find_stream_info(file, nullptr) >= 0;
    out.bytes = file->pb ? avio_size(file->pb) : 0;
    std::vector<AVCodecContext*> decoders(file->nb_streams, nullptr);
    int video = -1, audio = -1;
    for (unsigned i = 0; i < file->nb_streams; ++i)
    {
        const AVStream* stream = file->streams[i];
        const AVCodecParameters* p = stream->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            ++out.pictureStreams;
            if (video >= 0)
                continue;
            video = static_cast<int>(i);
            out.width = p->width;
            out.height = p->height;
            const AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
            out.rate = rate.num && rate.den ? av_q2d(rate) : 0;
        }
        else if (p->codec_type == AVMEDIA_TYPE_AUDIO && audio < 0)
        {
            audio = static_cast<int>(i);
            out.hasSound = true;
            out.sampleRate = p->sample_rate;
        }
        else
        {
            out.otherStreams += p->codec_type != AVMEDIA_TYPE_AUDIO;
            continue;
        }
        const AVCodec* codec = avcodec_find_decoder(p->codec_id);
        decoders[i] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoders[i], p);
        decoders[i]->pkt_timebase = stream->time_base;
        if (avcodec_open2(decoders[i], codec, nullptr) < 0)
            avcodec_free_context(&decoders[i]);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<int64_t> lastDts(file->nb_streams, AV_NOPTS_VALUE);
    while (av_read_frame(file, packet) >= 0)
    {
        const int s = packet->stream_index;
        if (s == video && packet->size > 0)
            ++out.pictures;
        if (s == audio && packet->size > 0)
            ++out.soundFrames;
        if (packet->dts != AV_NOPTS_VALUE)
        {
            if (lastDts[s] != AV_NOPTS_VALUE && packet->dts <= lastDts[s])
                ++out.dtsNotRising;
            lastDts[s] = packet->dts;
        }
        if (decoders[s] && avcodec_send_packet(decoders[s], packet) >= 0)
            ReadLaidOutFrames(out, decoders[s], frame, file, file->streams[s]);
        av_packet_unref(packet);
    }
    for (unsigned i = 0; i < file->nb_streams; ++i)
        if (decoders[i])
        {
            avcodec_send_packet(decoders[i], nullptr);
            ReadLaidOutFrames(out, decoders[i], frame, file, file->streams[i]);
            avcodec_free_context(&decoders[i]);
        }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&file);
    return out;
}

// Where a clip made to time its sound against its pictures (white pictures and the tone at the same
// moments, black pictures and a quiet hiss around them) has its moments in a file, seconds of the
// file: each tone of its first sound stream, a stretch of at least a fifth of a second whose every
// hundredth of a second holds a sample above half the tone's quiet level (a damaged frame's click,
// far shorter, is none), and each run of white pictures of its first picture stream.
struct HeardMoments
{
    std::vector<double> tones;       // where each tone starts
    std::vector<double> toneSeconds; // how long each lasts
    std::vector<double> whites;      // where each run of white pictures starts
    double heard = -1;               // the first hundredth of a second above the hiss, tone or not
    double start = 0;                // where the file's first stream starts (a TS's muxer starts late)
};

// Whether a decoded picture is one of the white ones: its middle, above the frame counter, is bright.
inline bool IsWhitePicture(const AVFrame* frame)
{
    const int kBright = 180;
    int64_t sum = 0, count = 0;
    for (int y = frame->height / 4; y < frame->height / 2; ++y)
        for (int x = frame->width / 4; x < frame->width * 3 / 4; x += 4, ++count)
            sum += frame->data[0][static_cast<ptrdiff_t>(y) * frame->linesize[0] + x];
    return count > 0 && sum / count > kBright;
}

inline HeardMoments ReadMoments(const std::string& path)
{
    const double kWindow = 0.01, kLeastTone = 0.2;
    HeardMoments moments;
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return moments;
    avformat_find_stream_info(file, nullptr);
    if (file->start_time != AV_NOPTS_VALUE)
        moments.start = file->start_time / static_cast<double>(AV_TIME_BASE);
    const int streams[] = {av_find_best_stream(file, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0),
                           av_find_best_stream(file, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)};
    AVCodecContext* decoders[2] = {};
    for (int k = 0; k < 2; ++k)
    {
        const AVCodec* codec =
            streams[k] >= 0 ? avcodec_find_decoder(file->streams[streams[k]]->codecpar->codec_id) : nullptr;
        decoders[k] = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (decoders[k] && (avcodec_parameters_to_context(decoders[k], file->streams[streams[k]]->codecpar) < 0 ||
                            avcodec_open2(decoders[k], codec, nullptr) < 0))
            avcodec_free_context(&decoders[k]);
    }
    // Each sound window's loudest sample, by the window's start; each picture's time and whiteness.
    std::map<int64_t, double> loudest;
    std::map<double, bool> white;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto take = [&](int k) {
        const AVRational base = file->streams[streams[k]]->time_base;
        while (avcodec_receive_frame(decoders[k], frame) >= 0)
        {
            const int64_t pts = frame->best_effort_timestamp;
            const double at = pts * av_q2d(base);
            if (k == 1 && pts != AV_NOPTS_VALUE)
                white[at] = IsWhitePicture(frame);
            for (int i = 0; k == 0 && pts != AV_NOPTS_VALUE && i < frame->nb_samples; ++i)
            {
                double& level = loudest[llrint(floor((at + static_cast<double>(i) / frame->sample_rate) / kWindow))];
                level = std::max(level, fabs(LayoutSampleAt(frame, i)));
            }
            av_frame_unref(frame);
        }
    };
    for (bool more = true; more;)
    {
        more = av_read_frame(file, packet) >= 0;
        for (int k = 0; k < 2; ++k)
            if (decoders[k] && (!more || packet->stream_index == streams[k]))
            {
                avcodec_send_packet(decoders[k], more ? packet : nullptr);
                take(k);
            }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    for (AVCodecContext*& decoder : decoders)
        avcodec_free_context(&decoder);
    avformat_close_input(&file);
    int64_t runFrom = 0, runTo = -2;
    for (const auto& window : loudest)
    {
        if (moments.heard < 0 && window.second > kToneLevel / 4)
            moments.heard = window.first * kWindow;
        if (window.second <= kToneLevel / 2)
            continue;
        if (window.first != runTo + 1)
            runFrom = window.first;
        runTo = window.first;
        const double seconds = (runTo - runFrom + 1) * kWindow;
        if (seconds < kLeastTone)
            continue;
        if (moments.tones.empty() || llrint(moments.tones.back() / kWindow) != runFrom)
        {
            moments.tones.push_back(runFrom * kWindow);
            moments.toneSeconds.push_back(seconds);
        }
        moments.toneSeconds.back() = seconds;
    }
    bool wasWhite = false;
    for (const auto& picture : white)
    {
        if (picture.second && !wasWhite)
            moments.whites.push_back(picture.first);
        wasWhite = picture.second;
    }
    return moments;
}

// The path of a split output's part numbered `number` (from 1): "name - 01.ext", ...
inline std::string LayoutPartPath(const std::string& output, int number)
{
    char suffix[16];
    snprintf(suffix, sizeof(suffix), " - %02d", number);
    return output.substr(0, output.rfind('.')) + suffix + output.substr(output.rfind('.'));
}

// The size of a split's part numbered `number` (from 1) in bytes; -1 when it is not there.
inline long LayoutPartBytes(const std::string& output, int number)
{
    FILE* file = fopen(LayoutPartPath(output, number).c_str(), "rb");
    if (!file)
        return -1;
    fseek(file, 0, SEEK_END);
    const long bytes = ftell(file);
    fclose(file);
    return bytes;
}

// Reads back the numbered parts of a split output until one is missing.
inline std::vector<LaidOut> ReadLayoutParts(const std::string& output)
{
    std::vector<LaidOut> parts;
    for (;;)
    {
        LaidOut back = ReadLayout(LayoutPartPath(output, static_cast<int>(parts.size()) + 1));
        if (!back.opened)
            return parts;
        parts.push_back(back);
    }
}

// The parts of a time split of a source of beeps (one on each whole second of its sound) follow
// their cuts. Each part but the last ends at its cut, never before it and at most `unit` (seconds)
// past it, `unit` being the shortest stretch the target's encoder cuts on (a sound frame, or a
// millisecond of PCM); the next part starts where it ended, so each beep falls in its part at its
// source time less the part's start, within `unit` of where the first beep timed lies (a codec's
// delay moves them all alike). The cuts lie a whole number of limits (`limit`) from the start in
// sound alone, so that the parts do not drift from them; with pictures each part's sound ends
// with its pictures. A beep heard within its length of a part's start may be the rest of one the
// cut divided, and sound that resumes after a pause is timed by the pause's own tests, not as a
// beep (a decoder may start it afresh, without its delay). Returns the parts' sound in seconds,
// added up.
inline double ExpectPartsFollowTheirCuts(const std::vector<LaidOut>& parts, double limit, double unit)
{
    double start = 0, sound = 0; // seconds: the part's start in the source, and the parts' sound before it
    double beepLate = 0;         // seconds: where the first part has its beeps after their whole seconds
    bool beepTimed = false;
    for (size_t p = 0; p < parts.size(); ++p)
    {
        const LaidOut& back = parts[p];
        const bool pictures = back.pictureStreams > 0;
        const double length = back.soundNext - back.soundStart;
        const double cut = pictures ? start + back.PictureSeconds() : (p + 1) * limit;
        if (p + 1 < parts.size())
        {
            EXPECT_GE(start + length, cut - 0.001) << "part " << p + 1 << " ends before its cut at " << cut << " s";
            EXPECT_LE(start + length, cut + unit) << "part " << p + 1 << " runs past its cut at " << cut << " s";
        }
        const double origin = pictures ? back.firstShown : back.soundStart;
        for (double beep : back.beeps)
        {
            const double inPart = beep - origin;
            const bool resumes = (back.soundHeard >= 0 && beep - back.soundHeard < kBeepSeconds) ||
                                 (back.soundResumed >= 0 && fabs(beep - back.soundResumed) < kBeepSeconds);
            if (inPart < kBeepSeconds + unit || resumes)
                continue;
            const double late = start + inPart - floor(start + inPart + 0.5);
            if (!beepTimed)
                beepLate = late;
            beepTimed = true;
            EXPECT_NEAR(late, beepLate, unit)
                << "part " << p + 1 << " starts at " << start << " s: its beep at " << inPart << " s";
        }
        start += pictures ? back.PictureSeconds() : length;
        sound += length;
    }
    return sound;
}
} // namespace rwtest
