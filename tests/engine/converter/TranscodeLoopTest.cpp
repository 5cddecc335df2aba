#define NOMINMAX
#include "RwTest.h"

#include "CaseSlice.h"
#include "DamagedMedia.h"
#include "JobFixture.h"
#include "LayoutReadBack.h"
#include "OutputProbe.h"
#include "TestMedia.h"
#include "engine/converter/DiskRoom.h"
#include "engine/converter/FFMpegEncoder.h"
#include "engine/decorations/TextWatermark.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace
{
const DWORD kPollMs = 20;
const int kGuardPolls = 6000;        // a hang guard, not a time limit of the test
const int kLongestSoundFrame = 1152; // samples in a frame of MPEG sound, longer than an AAC one

struct JobOutcome
{
    int state;
    float progress;
    std::vector<float> runningProgress; // progress read while the job ran
};

void FillSettings(JobSettings* settings, const std::string& source, const std::string& output, const std::string& args)
{
    memset(settings, 0, sizeof(*settings));
    snprintf(settings->sourcePath, sizeof(settings->sourcePath), "%s", source.c_str());
    snprintf(settings->outputPath, sizeof(settings->outputPath), "%s", output.c_str());
    snprintf(settings->argumentText, sizeof(settings->argumentText), "%s", args.c_str());
}

bool Ended(int state)
{
    return state == kEncoderDone || state == kEncoderFailed || state == kEncoderStopped || state == kEncoderException;
}

// Runs jobs side by side through the converter until each has ended.
std::vector<JobOutcome> RunJobs(const std::vector<JobSettings>& settings)
{
    std::vector<std::unique_ptr<CFFMpegEncoder>> jobs;
    for (const JobSettings& s : settings)
    {
        jobs.emplace_back(new CFFMpegEncoder);
        EXPECT_EQ(jobs.back()->Start(&s), 0);
    }
    std::vector<JobOutcome> outcomes(jobs.size());
    for (int poll = 0; poll < kGuardPolls; ++poll)
    {
        bool all = true;
        for (size_t i = 0; i < jobs.size(); ++i)
        {
            int state = jobs[i]->m_state;
            if (!Ended(state))
            {
                all = false;
                outcomes[i].runningProgress.push_back(jobs[i]->GetProgress());
            }
        }
        if (all)
            break;
        ::Sleep(kPollMs);
    }
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        outcomes[i].state = jobs[i]->m_state;
        outcomes[i].progress = jobs[i]->GetProgress();
    }
    return outcomes;
}

JobOutcome RunJob(const std::string& source, const std::string& output, const std::string& args)
{
    JobSettings settings;
    FillSettings(&settings, source, output, args);
    return RunJobs({settings})[0];
}

struct StreamSummary
{
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0, height = 0, sampleRate = 0, channels = 0;
    int frames = 0;
    int64_t samples = 0;
    int firstCounter = -1;
    AVRational sampleAspect = {0, 1};
    double peak = 0;  // of decoded audio, full scale 1.0
    double quiet = 0; // seconds of decoded audio in frames that never reach a quarter of the tone
};

struct FrameDeleter
{
    void operator()(AVFrame* frame) const
    {
        av_frame_free(&frame);
    }
};

struct MediaSummary
{
    bool opened = false;
    double duration = 0;
    int decodeErrors = 0;
    std::vector<StreamSummary> streams;
    std::unique_ptr<AVFrame, FrameDeleter> firstPicture;

    const StreamSummary* Find(AVMediaType type) const
    {
        for (const StreamSummary& s : streams)
            if (s.type == type)
                return &s;
        return nullptr;
    }
};

double PeakOf(const AVFrame* frame)
{
    double peak = 0;
    AVSampleFormat format = static_cast<AVSampleFormat>(frame->format);
    int planes = av_sample_fmt_is_planar(format) ? frame->ch_layout.nb_channels : 1;
    int count = frame->nb_samples * (av_sample_fmt_is_planar(format) ? 1 : frame->ch_layout.nb_channels);
    for (int p = 0; p < planes; ++p)
        for (int i = 0; i < count; ++i)
        {
            double v = 0;
            switch (av_get_packed_sample_fmt(format))
            {
            case AV_SAMPLE_FMT_S16:
                v = reinterpret_cast<const int16_t*>(frame->extended_data[p])[i] / 32768.0;
                break;
            case AV_SAMPLE_FMT_S32:
                v = reinterpret_cast<const int32_t*>(frame->extended_data[p])[i] / 2147483648.0;
                break;
            case AV_SAMPLE_FMT_FLT:
                v = reinterpret_cast<const float*>(frame->extended_data[p])[i];
                break;
            default:
                break;
            }
            peak = std::max(peak, std::fabs(v));
        }
    return peak;
}

// Reads a file back through libavformat and decodes every packet.
MediaSummary Summarize(const std::string& path)
{
    MediaSummary summary;
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return summary;
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> fileOwner(&file, avformat_close_input);
    if (avformat_find_stream_info(file, nullptr) < 0)
        return summary;
    summary.opened = true;
    summary.duration = file->duration > 0 ? file->duration / 1e6 : 0;
    std::vector<AVCodecContext*> decoders(file->nb_streams, nullptr);
    for (unsigned i = 0; i < file->nb_streams; ++i)
    {
        AVCodecParameters* par = file->streams[i]->codecpar;
        StreamSummary s;
        s.type = par->codec_type;
        s.codec = par->codec_id;
        s.width = par->width;
        s.height = par->height;
        s.sampleRate = par->sample_rate;
        s.channels = par->ch_layout.nb_channels;
        s.sampleAspect = av_guess_sample_aspect_ratio(file, file->streams[i], nullptr);
        summary.streams.push_back(s);
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec)
            continue;
        decoders[i] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoders[i], par);
        decoders[i]->pkt_timebase = file->streams[i]->time_base;
        if (avcodec_open2(decoders[i], codec, nullptr) < 0)
            avcodec_free_context(&decoders[i]);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto receive = [&](unsigned index) {
        StreamSummary& s = summary.streams[index];
        while (avcodec_receive_frame(decoders[index], frame) >= 0)
        {
            ++s.frames;
            if (s.type == AVMEDIA_TYPE_VIDEO)
            {
                if (s.firstCounter < 0)
                {
                    s.firstCounter =
                        rwtest::ReadFrameCounter(frame->data[0], frame->linesize[0], frame->width, frame->height);
                    summary.firstPicture.reset(av_frame_clone(frame));
                }
            }
            else if (s.type == AVMEDIA_TYPE_AUDIO)
            {
                s.samples += frame->nb_samples;
                const double peak = PeakOf(frame);
                s.peak = std::max(s.peak, peak);
                if (peak < rwtest::kToneLevel / 4 && frame->sample_rate > 0)
                    s.quiet += static_cast<double>(frame->nb_samples) / frame->sample_rate;
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(file, packet) >= 0)
    {
        unsigned index = static_cast<unsigned>(packet->stream_index);
        if (index < decoders.size() && decoders[index])
        {
            if (avcodec_send_packet(decoders[index], packet) < 0)
                ++summary.decodeErrors;
            receive(index);
        }
        av_packet_unref(packet);
    }
    for (unsigned i = 0; i < decoders.size(); ++i)
        if (decoders[i])
        {
            avcodec_send_packet(decoders[i], nullptr);
            receive(i);
            avcodec_free_context(&decoders[i]);
        }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return summary;
}

int64_t FileSize(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// The picture number shown at a time (seconds from the first picture): the one shown last by
// then; -1 for none.
int NumberShownAt(const rwtest::LaidOut& layout, double seconds)
{
    const double kSameTime = 1e-3;
    int number = -1;
    for (size_t n = 0; n < layout.numberShown.size(); ++n)
    {
        const double at = layout.numberShown[n] - layout.firstShown;
        if (layout.numberShown[n] >= 0 && at <= seconds + kSameTime &&
            (number < 0 || at > layout.numberShown[number] - layout.firstShown))
            number = static_cast<int>(n);
    }
    return number;
}

std::string Segment(const std::string& stem, int number, const char* extension)
{
    char name[32];
    snprintf(name, sizeof(name), " - %02d.", number);
    return stem + name + extension;
}

// Each stream's packets in file order, by stream kind: the hash of each packet's bytes and whether
// it is a key frame.
struct PacketTrail
{
    std::vector<size_t> hashes;
    std::vector<bool> keys;
};
std::map<AVMediaType, PacketTrail> ReadPacketTrails(const std::string& path)
{
    std::map<AVMediaType, PacketTrail> trails;
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return trails;
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> fileOwner(&file, avformat_close_input);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(file, packet) >= 0)
    {
        PacketTrail& trail = trails[file->streams[packet->stream_index]->codecpar->codec_type];
        trail.hashes.push_back(
            std::hash<std::string>()(std::string(reinterpret_cast<const char*>(packet->data), packet->size)));
        trail.keys.push_back((packet->flags & AV_PKT_FLAG_KEY) != 0);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return trails;
}

const double kLoopDurationTolerance = 0.2;
} // namespace

TEST(TranscodeLoopTest, ConvertsAndCopiesStreamsOfEachKind)
{
    std::string dir = rwtest::ScratchDir("transcode-kinds");
    struct Case
    {
        const char* source;
        const char* output;
        const char* args;
        AVCodecID video; // AV_CODEC_ID_NONE: no video stream
        AVCodecID audio;
        int sampleRate, channels;
        int width = rwtest::kClipWidth, height = rwtest::kClipHeight;
    } cases[] = {
        {rwtest::kClipMp4, "copy.mkv", "-vcodec copy -acodec copy", AV_CODEC_ID_H264, AV_CODEC_ID_AAC, 44100, 2},
        {rwtest::kClipAvi, "videocopy.mp4", "-vcodec copy -acodec aac -ab 96", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC,
         44100, 2},
        {rwtest::kClipMp4, "videoonly.avi", "-an -vcodec mpeg4", AV_CODEC_ID_MPEG4, AV_CODEC_ID_NONE, 0, 0},
        {rwtest::kClipWmv, "audioonly.mp3", "-ab 128", AV_CODEC_ID_NONE, AV_CODEC_ID_MP3, 44100, 2},
        {rwtest::kSurround51, "downmix.mp4", "-vcodec mpeg4 -acodec aac -ac 2 -ar 44100", AV_CODEC_ID_MPEG4,
         AV_CODEC_ID_AAC, 44100, 2},
        {rwtest::kMono8k, "upmix.mp3", "-ac 2 -ar 44100 -ab 128", AV_CODEC_ID_NONE, AV_CODEC_ID_MP3, 44100, 2},
        {rwtest::kMono8k, "mono.wav", "", AV_CODEC_ID_NONE, AV_CODEC_ID_PCM_S16LE, 8000, 1},
        {rwtest::kClipMpg, "mpeg.flv", "-ar 22050", AV_CODEC_ID_FLV1, AV_CODEC_ID_MP3, 22050, 2},
        {rwtest::kClipMp4, "vcd.mpg", "-target pal-vcd", AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MP2, 44100, 2, 352, 288},
        {rwtest::kManyStreams, "many.mp4", "-vcodec mpeg4", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC, 44100, 2},
        {rwtest::kWithData, "data.avi", "-vcodec mpeg4 -acodec libmp3lame", AV_CODEC_ID_MPEG4, AV_CODEC_ID_MP3, 44100,
         2},
        {rwtest::kClipMov, "cropped.avi", "-croptop 40 -deinterlace -vcodec mpeg4 -acodec libmp3lame",
         AV_CODEC_ID_MPEG4, AV_CODEC_ID_MP3, 44100, 2, rwtest::kClipWidth, rwtest::kClipHeight - 40},
        {rwtest::kWide302, "scaled.mp4", "-s 176x144 -vcodec mpeg4", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC, 44100, 2, 176,
         144},
    };
    for (const Case& c : cases)
    {
        std::string output = dir + "/" + c.output;
        JobOutcome outcome = RunJob(rwtest::Media(c.source), output, c.args);
        ASSERT_EQ(outcome.state, kEncoderDone) << c.output;
        EXPECT_EQ(outcome.progress, kProgressDone) << c.output;
        MediaSummary summary = Summarize(output);
        ASSERT_TRUE(summary.opened) << c.output;
        EXPECT_EQ(summary.decodeErrors, 0) << c.output;
        EXPECT_NEAR(summary.duration, rwtest::kClipSeconds, kLoopDurationTolerance) << c.output;
        const StreamSummary* video = summary.Find(AVMEDIA_TYPE_VIDEO);
        const StreamSummary* audio = summary.Find(AVMEDIA_TYPE_AUDIO);
        EXPECT_EQ(summary.streams.size(), size_t(c.video != AV_CODEC_ID_NONE) + size_t(c.audio != AV_CODEC_ID_NONE))
            << c.output;
        if (c.video != AV_CODEC_ID_NONE)
        {
            ASSERT_NE(video, nullptr) << c.output;
            EXPECT_EQ(video->codec, c.video) << c.output;
            EXPECT_EQ(video->width, c.width) << c.output;
            EXPECT_EQ(video->height, c.height) << c.output;
            EXPECT_NEAR(video->frames, rwtest::kClipFrames, 2) << c.output;
            EXPECT_EQ(video->firstCounter, 0) << c.output;
        }
        if (c.audio != AV_CODEC_ID_NONE)
        {
            ASSERT_NE(audio, nullptr) << c.output;
            EXPECT_EQ(audio->codec, c.audio) << c.output;
            EXPECT_EQ(audio->sampleRate, c.sampleRate) << c.output;
            EXPECT_EQ(audio->channels, c.channels) << c.output;
            EXPECT_NEAR(static_cast<double>(audio->samples) / c.sampleRate, rwtest::kClipSeconds,
                        kLoopDurationTolerance)
                << c.output;
            EXPECT_GT(audio->peak, rwtest::kToneLevel / 2) << c.output; // the tone survives resampling
        }
    }
}

TEST(TranscodeLoopTest, VolumeScalesTheDecodedSamples)
{
    std::string dir = rwtest::ScratchDir("transcode-volume");
    double peaks[2] = {};
    const char* args[2] = {"", "-vol 128"};
    for (int i = 0; i < 2; ++i)
    {
        std::string output = dir + "/" + std::to_string(i) + ".wav";
        ASSERT_EQ(RunJob(rwtest::Media(rwtest::kAudioWav), output, args[i]).state, kEncoderDone);
        peaks[i] = Summarize(output).Find(AVMEDIA_TYPE_AUDIO)->peak;
    }
    EXPECT_NEAR(peaks[1], std::min(1.0, 2 * peaks[0]), 0.01);
}

// The output starts with the picture that shows at the start time, also from an MPEG TS, whose
// seek lands on any picture (decoding from there would show nothing until the key picture at 2 s),
// an MPEG PS whose key picture before the start is known by its decoding time alone (it shows
// three pictures later: the two pictures decoded after it, shown before it, belong to the group
// before and do not decode from it), and one whose clock jumps by an hour before the start (1.0 s
// to 3601.0 s): a look for the key picture back across the jump would start decoding before it,
// where every picture falls before the start, and nothing would be written. A start inside a screen
// recording's still that lasts to its end shows the still's picture for as long as the sound goes on.
TEST(TranscodeLoopTest, StartTimeSkipsTheBeginning)
{
    const std::string dir = rwtest::ScratchDir("transcode-start");
    const struct
    {
        const char* source;
        double start;
        double seconds;   // of the output
        int firstCounter; // -1: not checked
        const char* rate = "";
    } cases[] = {
        {rwtest::kClipMp4, 1.0, rwtest::kClipSeconds - 1.0, rwtest::kClipFps},
        {rwtest::kWithData, 1.6, rwtest::kClipSeconds - 1.6, 40},
        {"time_jump.ts", 3601.5, 1.5, -1},
        {rwtest::kClipMpgBFrames, 1.97, rwtest::kClipSeconds - 1.97, 49},
        {rwtest::kRecorderStillToEnd, 1.3, 3.0 - 1.3, 10, "-r 25"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        const std::string output = dir + "/" + std::to_string(&c - cases) + ".avi";
        JobOutcome outcome =
            RunJob(rwtest::Media(c.source), output,
                   "-ss " + std::to_string(c.start) + " -vcodec mpeg4 -qscale 2 -acodec libmp3lame " + c.rate);
        ASSERT_EQ(outcome.state, kEncoderDone);
        MediaSummary summary = Summarize(output);
        EXPECT_NEAR(summary.duration, c.seconds, kLoopDurationTolerance);
        const StreamSummary* video = summary.Find(AVMEDIA_TYPE_VIDEO);
        ASSERT_NE(video, nullptr);
        EXPECT_NEAR(video->frames, c.seconds * rwtest::kClipFps, 1.0);
        if (c.firstCounter >= 0)
            EXPECT_EQ(video->firstCounter, c.firstCounter);
    }
}

TEST(TranscodeLoopTest, TimeAndSizeLimitsWriteNumberedSegments)
{
    std::string dir = rwtest::ScratchDir("transcode-limits");
    struct Case
    {
        const char* stem;
        const char* args;
        int segments;
    } cases[] = {
        {"time", "-t 1 -vcodec mpeg4 -acodec libmp3lame", 3},
        {"size", "-fs 400000 -vcodec mpeg4 -qscale 1 -acodec libmp3lame", 0}, // 0: at least two
    };
    for (const Case& c : cases)
    {
        std::string stem = dir + "/" + c.stem;
        JobOutcome outcome = RunJob(rwtest::Media(rwtest::kClipAvi), stem + ".avi", c.args);
        ASSERT_EQ(outcome.state, kEncoderDone) << c.stem;
        EXPECT_EQ(outcome.progress, kProgressDone) << c.stem;
        float last = 0;
        for (float p : outcome.runningProgress)
        {
            EXPECT_GE(p, last) << c.stem;
            EXPECT_LE(p, kProgressRunningMax) << c.stem;
            last = p;
        }
        int count = 0;
        double total = 0;
        int frames = 0;
        while (rwtest::PathExists(Segment(stem, count + 1, "avi")))
        {
            MediaSummary summary = Summarize(Segment(stem, ++count, "avi"));
            ASSERT_NE(summary.Find(AVMEDIA_TYPE_VIDEO), nullptr) << c.stem << count;
            EXPECT_EQ(summary.decodeErrors, 0) << c.stem << count;
            total += summary.duration;
            frames += summary.Find(AVMEDIA_TYPE_VIDEO)->frames;
        }
        if (c.segments)
            EXPECT_EQ(count, c.segments) << c.stem;
        else
            EXPECT_GE(count, 2) << c.stem;
        EXPECT_NEAR(total, rwtest::kClipSeconds, 2 * kLoopDurationTolerance) << c.stem;
        EXPECT_NEAR(frames, rwtest::kClipFrames, 3) << c.stem;
        // Every segment but the last one passed the size limit before the next began.
        for (int i = 1; !c.segments && i < count; ++i)
            EXPECT_GT(FileSize(Segment(stem, i, "avi")), 400000 - 307200) << i;
    }
}

// The parts of a split hold together what one whole output holds: pictures counted in each part add
// up to the pictures of the same conversion written whole, in every container, for size splits at a
// rate below the source's and for time splits at rates above it and between codes. Each part of a
// time split but the last lasts the limit, its pictures and its sound alike. Also from damaged
// sources: one whose header claims a second where its streams end after a third (the split's end is
// never reached: the pictures it kept out stay in the one part), and one that lacks a picture, so
// that pictures fall a frame early (none is written twice at a part's start). And from screen
// recordings cut inside their still stretch (2.0 s to 2.4 s): the sound runs on through the still,
// yet the part ends at the limit, and the next part shows the still's picture from its start until
// the picture after it comes at its own time. A recording that ends on a still (its pictures stop
// at 1.0 s, its sound goes on to 3 s; each picture decodes as it is read, so the last comes out
// with the still's frames before it all at once, and stays out of a part it would reach past the
// limit) keeps all its sound, and every part is written, each with the still's picture for as long
// as its sound lasts, also the parts that start after the last picture (one whose pictures stop on
// a cut, 3.0 s). A clip whose picture starts 2 s after its sound is written with its picture (which
// fills the time before it), and its parts after the sound has stopped are silence. Each part of a time split starts
// with the picture the whole output shows at its start, also from an MPEG TS cut between its key pictures (its seek
// lands on any picture, which decodes to nothing). No sound is lost or written twice, also from a recording whose muxer
// stored the sound two seconds ahead of its pictures, in Matroska or in an MPEG TS (the sound past the limit waits for
// the cut, and a part's seek reads the sound of its start stored before its key picture). A clip whose sound starts
// after the limit has its first part wait for the sound, not fail for having none. A limit that falls less than a few
// frames (0.15 s) before the source's end leaves the rest in the part being written, also where a picture read that
// shows at the limit begins the cut. A recording whose sound stops while its pictures go on loses none of them, and is
// cut on the pictures' time: the parts after the sound stopped are silence to their limit.
TEST(TranscodeLoopTest, SplitPartsAddUpToTheWholeOutput)
{
    std::string dir = rwtest::ScratchDir("transcode-split-sums");
    struct Case
    {
        const char* extension;
        const char* codecs;
        const char* limit;
        const char* damaged = nullptr; // a damaged source of the mutation test, else the long clip
        int leastParts = 2;
        const char* clip = nullptr; // a generated clip, else the long clip
        bool stillCut = false;      // a cut falls in the recording's still stretch from 2.0 s to 2.4 s
        bool stillToEnd = false;    // the pictures stop before the sound: the parts show the still
        bool soundLate = false;     // the sound or the picture starts after the limit: the first part waits for it
        int mostParts = 0;          // where the last limit falls less than 0.15 s before the end
        bool soundStops = false;    // the sound stops early: the parts after it are silence to their limit
    } cases[] = {
        {"ts", "-vcodec mpeg2video -acodec mp2 -r 15", "-fs 400000"},
        {"mpg", "-vcodec mpeg2video -acodec mp2 -r 15", "-fs 400000"},
        {"avi", "-vcodec mpeg4 -acodec libmp3lame -r 15", "-fs 400000"},
        {"wmv", "-vcodec wmv2 -acodec wmav2 -r 15", "-fs 400000"},
        {"flv", "-vcodec flv -acodec libmp3lame -ar 22050 -r 15", "-fs 400000"},
        {"3gp", "-vcodec mpeg4 -acodec aac -ar 22050 -r 15", "-fs 400000"},
        {"mov", "-vcodec mpeg4 -acodec aac -r 15", "-fs 400000"},
        {"mp4", "-vcodec mpeg4 -acodec aac -r 15", "-fs 400000"},
        {"mkv", "-vcodec mpeg4 -acodec aac -r 15", "-fs 400000"},
        {"ts", "-vcodec mpeg2video -acodec mp2 -r 50", "-t 3.3"},
        {"mp4", "-vcodec mpeg4 -acodec aac -r 29.97", "-t 3.3"},
        {"mkv", "-vcodec libx264 -preset ultrafast -acodec aac -r 29.97", "-t 3.3"},
        {"ts", "-vcodec mpeg2video -acodec mp2 -ar 22050 -ac 1 -r 15", "-t 0.3", "splice-3-1.mkv", 1},
        {"mp4", "-vcodec mpeg4 -acodec aac -ar 22050 -ac 1 -r 25", "-t 0.4", "flip-2-6.avi"},
        {"avi", "-vcodec mpeg4 -acodec libmp3lame -ab 128 -r 25", "-t 2.2", nullptr, 2, rwtest::kRecorderClips[3].name,
         true},
        {"mp4", "-vcodec mpeg4 -acodec aac -r 25", "-t 2.1", nullptr, 2, rwtest::kRecorderClips[0].name, true},
        {"avi", "-vcodec mpeg4 -acodec libmp3lame -ab 128 -r 25", "-t 1.5", nullptr, 2, rwtest::kRecorderStillToEnd,
         false, true},
        {"avi", "-vcodec mpeg4 -acodec libmp3lame -ab 128 -r 25", "-t 0.5", nullptr, 5, rwtest::kRecorderStillToEnd,
         false, true},
        {"mkv", "-vcodec libx264 -preset ultrafast -acodec aac -r 25", "-t 0.5", nullptr, 5,
         rwtest::kRecorderStillToEnd, false, true},
        {"avi", "-vcodec mpeg4 -acodec libmp3lame -ab 128 -r 25", "-t 1", nullptr, 5, rwtest::kRecorderStopAtCut, false,
         true},
        {"avi", "-vcodec mpeg4 -acodec libmp3lame -ab 128 -r 25", "-t 1", nullptr, 3, "late_picture.mp4", false, false,
         true, 0, true},
        {"mkv", "-vcodec libx264 -preset ultrafast -acodec aac -r 25", "-t 0.7", nullptr, 4, rwtest::kWithData},
        {"mkv", "-vcodec libx264 -preset ultrafast -acodec aac -r 10", "-t 1", nullptr, 13, rwtest::kRecorderLongStill},
        {"avi", "-vcodec mpeg4 -acodec libmp3lame -ab 128 -r 25", "-t 1", nullptr, 2, "late_sound.mp4", false, false,
         true},
        {"mp4", "-vcodec mpeg4 -acodec aac -r 25", "-t 0.5", nullptr, 2, "delayed_audio.mkv", false, false, true},
        {"mp4", "-vcodec mpeg4 -acodec aac -r 25", "-t 1.46", nullptr, 2, "recorder_timed.mkv", false, false, false, 2},
        {"mp4", "-vcodec mpeg4 -acodec aac -r 25", "-t 0.5", nullptr, 7, "sound_ahead.ts"},
        {"mp4", "-vcodec mpeg4 -acodec aac -r 25", "-t 0.5", nullptr, 11, "sound_stops.mkv", false, false, false, 0,
         true},
    };
    rwtest::CaseSlice slice;
    for (const Case& c : cases)
    {
        if (!slice.Takes(size_t(&c - cases)))
            continue;
        const std::string name = std::string(c.extension) + " " + c.codecs + " " + c.limit;
        SCOPED_TRACE(name);
        const std::string codecs = std::string(c.codecs) + " -qscale 2 -s 320x240";
        const std::string stem = dir + "/" + std::to_string(&c - cases) + "-" + c.extension;
        const std::string source = c.damaged ? rwtest::WriteMutationCase(c.damaged, dir)
                                   : c.clip  ? rwtest::Media(c.clip)
                                             : rwtest::Media(rwtest::kLong25s);
        ASSERT_FALSE(source.empty());
        ASSERT_EQ(RunJob(source, stem + "-whole." + c.extension, codecs).state, kEncoderDone);
        MediaSummary whole = Summarize(stem + "-whole." + c.extension);
        ASSERT_NE(whole.Find(AVMEDIA_TYPE_VIDEO), nullptr);
        ASSERT_EQ(RunJob(source, stem + "." + c.extension, codecs + " " + c.limit).state, kEncoderDone);
        // A time split's parts but the last: their pictures fill the limit to the whole output's
        // frame nearest to its whole limits from the start (halfway: the later; or one more, where
        // a source picture spans two frames), their sound lasts the limit within
        // an output frame and the sound frames at either end (the source's last one is kept whole,
        // the encoder's last one is padded).
        const bool timed = strncmp(c.limit, "-t ", 3) == 0;
        const double limit = timed ? atof(c.limit + 3) : 0;
        const double rate = atof(strstr(c.codecs, "-r ") + 3);
        // The whole output's frame where cut k falls.
        auto cutFrame = [&](int k) { return static_cast<int>(floor(k * limit * rate + 0.5 + 1e-6)); };
        const bool firstPictures = timed && !c.damaged;
        const rwtest::LaidOut wholeLayout =
            c.stillCut || firstPictures ? rwtest::ReadLayout(stem + "-whole." + c.extension) : rwtest::LaidOut();
        int parts = 0, pictures = 0;
        double sound = 0; // seconds in all the parts
        double quiet = 0; // seconds of them without the tone
        double start = 0; // of the part, in the whole output's time
        bool cutInStill = false;
        std::string counts;
        while (rwtest::PathExists(Segment(stem, parts + 1, c.extension)))
        {
            const std::string name = Segment(stem, ++parts, c.extension);
            MediaSummary part = Summarize(name);
            const StreamSummary* video = part.Find(AVMEDIA_TYPE_VIDEO);
            const StreamSummary* partSound = part.Find(AVMEDIA_TYPE_AUDIO);
            ASSERT_NE(video, nullptr) << parts;
            ASSERT_NE(partSound, nullptr) << parts;
            ASSERT_GT(partSound->sampleRate, 0) << parts;
            const double soundSeconds = static_cast<double>(partSound->samples) / partSound->sampleRate;
            pictures += video->frames;
            sound += soundSeconds;
            quiet += partSound->quiet;
            // A part in a still that lasts to the end shows the still for as long as its sound.
            if (c.stillToEnd)
                EXPECT_NEAR(video->frames / rate, soundSeconds,
                            1 / rate + 2.0 * kLongestSoundFrame / partSound->sampleRate)
                    << "part " << parts;
            counts += " " + std::to_string(video->frames);
            if (timed && !c.damaged && !(c.soundLate && parts == 1) &&
                rwtest::PathExists(Segment(stem, parts + 1, c.extension)))
            {
                const int limitFrames = cutFrame(parts) - cutFrame(parts - 1);
                EXPECT_GE(video->frames, limitFrames) << "part " << parts;
                EXPECT_LE(video->frames, limitFrames + 1) << "part " << parts;
                EXPECT_NEAR(soundSeconds, limit, 1 / rate + 2.0 * kLongestSoundFrame / partSound->sampleRate)
                    << "part " << parts;
            }
            // Each part starts with the picture the whole output shows at the part's start, or
            // the next where that one began before the start and went to the part before (a
            // source picture that spans two output frames): within two output frames of its time
            // (a picture that falls between two output frames after a cut can land a frame early).
            if (firstPictures)
            {
                const int first = NumberShownAt(rwtest::ReadLayout(name), 0);
                ASSERT_GE(first, 0) << "part " << parts;
                const double shown = wholeLayout.numberShown[first] - wholeLayout.firstShown;
                EXPECT_TRUE(first == NumberShownAt(wholeLayout, start) || fabs(shown - start) < 2.01 / rate)
                    << "part " << parts << " starts with picture " << first << ", shown at " << shown
                    << " s in the whole output, which shows picture " << NumberShownAt(wholeLayout, start);
            }
            // The part that starts inside the still shows the still's picture first, and the
            // picture after the still when the whole output shows it; the part before ends on
            // the still's picture.
            if (c.stillCut && start > 2.0 && start < 2.4)
            {
                cutInStill = true;
                const rwtest::LaidOut before = rwtest::ReadLayout(Segment(stem, parts - 1, c.extension));
                EXPECT_GE(before.numberShown[rwtest::kRecorderBeforeStill], 0) << "part " << parts - 1;
                EXPECT_LT(before.numberShown[rwtest::kRecorderAfterStill], 0) << "part " << parts - 1;
                const rwtest::LaidOut back = rwtest::ReadLayout(name);
                EXPECT_EQ(back.numberShown[rwtest::kRecorderBeforeStill], back.firstShown) << "part " << parts;
                EXPECT_NEAR(back.numberShown[rwtest::kRecorderAfterStill],
                            wholeLayout.numberShown[rwtest::kRecorderAfterStill] - start, 0.5 / rate)
                    << "part " << parts;
            }
            start += video->frames / rate;
        }
        EXPECT_GE(parts, c.leastParts);
        if (c.mostParts)
            EXPECT_LE(parts, c.mostParts) << "parts:" << counts;
        if (c.stillToEnd)
            EXPECT_GE(pictures, whole.Find(AVMEDIA_TYPE_VIDEO)->frames) << "parts:" << counts;
        else
            EXPECT_EQ(whole.Find(AVMEDIA_TYPE_VIDEO)->frames, pictures) << "parts:" << counts;
        // No sound is lost at a time split's cut, also where the still lasts to the end and the cut
        // never comes (the sound its end kept out stays in the one part).
        const StreamSummary* wholeSound = whole.Find(AVMEDIA_TYPE_AUDIO);
        ASSERT_NE(wholeSound, nullptr);
        ASSERT_GT(wholeSound->sampleRate, 0);
        // Nor is any written twice: beyond the whole output's sound, each part adds at most its
        // encoder's padding at either end.
        const double wholeSeconds = static_cast<double>(wholeSound->samples) / wholeSound->sampleRate;
        if (timed && c.soundStops)
        {
            // Every part's sound lasts as long as its pictures, silence after the sound stopped.
            EXPECT_NEAR(sound, pictures / rate, parts * 2.0 * kLongestSoundFrame / wholeSound->sampleRate);
            EXPECT_LE(sound - quiet, wholeSeconds - wholeSound->quiet + 0.1);
        }
        else if (timed)
        {
            EXPECT_GE(sound, wholeSeconds - static_cast<double>(kLongestSoundFrame) / wholeSound->sampleRate);
            EXPECT_LE(sound, wholeSeconds + parts * 2.0 * kLongestSoundFrame / wholeSound->sampleRate);
            // And the parts' sound is the source's: none is silence put in for sound a part's seek
            // did not read.
            EXPECT_LE(quiet, wholeSound->quiet + parts * 2.0 * kLongestSoundFrame / wholeSound->sampleRate);
        }
        EXPECT_EQ(cutInStill, c.stillCut);
    }
}

// A split of a screen recording into a container that keeps the pictures' own times (no rate
// asked): every part is written, each shows from its start the picture the whole output shows there
// (within a frame), also a part that starts inside a still stretch (the still's picture until the
// next comes) and one that starts after the last picture (that picture, once: it lasts until the
// part's end, while its sound goes on), and the parts hold all of the whole output's sound.
TEST(TranscodeLoopTest, VariableRateSplitPartsShowThePictureAtTheirStart)
{
    const std::string dir = rwtest::ScratchDir("transcode-split-still-vfr");
    const struct
    {
        const char* clip;
        double limit;
        double lastPicture; // seconds: where the pictures stop
    } cases[] = {
        {rwtest::kRecorderStillToEnd, 0.5, 1.0},
        {rwtest::kRecorderStopAtCut, 1, 3.0},
        {rwtest::kRecorderLongStill, 2.2, 13.0},
    };
    const std::string codecs = "-vcodec libx264 -preset ultrafast -acodec aac -s 320x240";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.clip) + " -t " + std::to_string(c.limit));
        const std::string stem = dir + "/" + std::to_string(&c - cases);
        ASSERT_EQ(RunJob(rwtest::Media(c.clip), stem + "-whole.mkv", codecs).state, kEncoderDone);
        const rwtest::LaidOut wholeLayout = rwtest::ReadLayout(stem + "-whole.mkv");
        ASSERT_GT(wholeLayout.rate, 0);
        const double frame = 1 / wholeLayout.rate;
        ASSERT_EQ(RunJob(rwtest::Media(c.clip), stem + ".mkv", codecs + " -t " + std::to_string(c.limit)).state,
                  kEncoderDone);
        int parts = 0, afterLast = 0;
        double sound = 0;
        while (rwtest::PathExists(Segment(stem, parts + 1, "mkv")))
        {
            const std::string name = Segment(stem, ++parts, "mkv");
            const double start = (parts - 1) * c.limit;
            const MediaSummary part = Summarize(name);
            const StreamSummary* partSound = part.Find(AVMEDIA_TYPE_AUDIO);
            ASSERT_NE(part.Find(AVMEDIA_TYPE_VIDEO), nullptr) << "part " << parts;
            ASSERT_NE(partSound, nullptr) << "part " << parts;
            ASSERT_GT(partSound->sampleRate, 0) << "part " << parts;
            const double soundSeconds = static_cast<double>(partSound->samples) / partSound->sampleRate;
            const rwtest::LaidOut layout = rwtest::ReadLayout(name);
            EXPECT_NEAR(layout.firstShown, 0, frame) << "part " << parts;
            const int first = NumberShownAt(layout, 0);
            EXPECT_TRUE(first == NumberShownAt(wholeLayout, start) ||
                        first == NumberShownAt(wholeLayout, start + frame))
                << "part " << parts << " starts with picture " << first << ", the whole output shows "
                << NumberShownAt(wholeLayout, start) << " at " << start << " s";
            if (start > c.lastPicture)
            {
                ++afterLast;
                EXPECT_GT(soundSeconds, 0.25) << "part " << parts;
            }
            sound += soundSeconds;
        }
        EXPECT_GE(afterLast, 1);
        const StreamSummary* wholeSound = Summarize(stem + "-whole.mkv").Find(AVMEDIA_TYPE_AUDIO);
        ASSERT_NE(wholeSound, nullptr);
        EXPECT_GE(sound, (wholeSound->samples - kLongestSoundFrame) / static_cast<double>(wholeSound->sampleRate));
    }
}

// Copied streams are cut at the first key frame of the video at or past the limit: every segment
// starts its video with a key frame, and the segments together hold every packet of the source
// exactly once, in order, also where the sound is stored a second ahead of its pictures (the sound
// read before the cut's key frame that lies past it goes to the next segment alone, in time and
// size splits) and where the clock goes back (two captures joined). The sources have a key frame
// each second.
TEST(TranscodeLoopTest, StreamCopySegmentsKeepEveryPacketOnce)
{
    std::string dir = rwtest::ScratchDir("transcode-copy-segments");
    struct Case
    {
        const char* stem;
        const char* source;
        const char* extension;
        const char* args;
        int segments; // 0: at least two
    } cases[] = {
        {"time", rwtest::kLong25s, "mp4", "-t 00:00:08 -vcodec copy -acodec copy", 4},
        {"odd", rwtest::kLong25s, "mp4", "-t 3.3 -vcodec copy -acodec copy", 7},
        {"size", rwtest::kLong25s, "mp4", "-fs 500000 -vcodec copy -acodec copy", 0},
        {"avi", rwtest::kClipAvi, "avi", "-t 1 -vcodec copy -acodec copy", 3},
        {"audio", rwtest::kAudioMp3, "mp3", "-t 1 -acodec copy", 3},
        {"ahead", "sound_ahead.ts", "ts", "-t 1 -vcodec copy -acodec copy", 0},
        {"ahead-mkv", "sound_ahead.ts", "mkv", "-t 1 -vcodec copy -acodec copy", 0},
        {"ahead-size", "sound_ahead.ts", "ts", "-fs 380000 -vcodec copy -acodec copy", 0},
        {"back", rwtest::kClockBackTs, "ts", "-t 2 -vcodec copy -acodec copy", 0},
    };
    for (const Case& c : cases)
    {
        std::string stem = dir + "/" + c.stem;
        ASSERT_EQ(RunJob(rwtest::Media(c.source), stem + "." + c.extension, c.args).state, kEncoderDone) << c.stem;
        std::map<AVMediaType, PacketTrail> source = ReadPacketTrails(rwtest::Media(c.source));
        std::map<AVMediaType, PacketTrail> joined;
        int count = 0;
        while (rwtest::PathExists(Segment(stem, count + 1, c.extension)))
        {
            std::map<AVMediaType, PacketTrail> segment = ReadPacketTrails(Segment(stem, ++count, c.extension));
            ASSERT_EQ(segment.size(), source.size()) << c.stem << count;
            for (auto& entry : segment)
            {
                ASSERT_FALSE(entry.second.hashes.empty()) << c.stem << count;
                EXPECT_TRUE(entry.second.keys[0]) << c.stem << count << " kind " << entry.first;
                PacketTrail& trail = joined[entry.first];
                trail.hashes.insert(trail.hashes.end(), entry.second.hashes.begin(), entry.second.hashes.end());
            }
        }
        if (c.segments)
            EXPECT_EQ(count, c.segments) << c.stem;
        else
            EXPECT_GE(count, 2) << c.stem;
        for (auto& entry : source)
        {
            EXPECT_EQ(joined[entry.first].hashes.size(), entry.second.hashes.size())
                << c.stem << " kind " << entry.first;
            EXPECT_TRUE(joined[entry.first].hashes == entry.second.hashes) << c.stem << " kind " << entry.first;
        }
    }
}

TEST(TranscodeLoopTest, PaddingLetterboxesThePicture)
{
    std::string dir = rwtest::ScratchDir("transcode-pad");
    // The bands' codes are the pad colour in the output's matrix and range: BT.601 at SD, BT.709 at
    // HD, limited range unless the output's stream is full range (a JPEG's).
    struct Case
    {
        const char* source;
        const char* args;
        int width, height, band; // the output's size and each band's rows
        int y, u, v;             // pad colour
    } cases[] = {
        {rwtest::kHd720, "-s 320x180 -padtop 30 -padbottom 30 -vcodec mpeg4 -qscale 1", 320, 240, 30, 16, 128, 128},
        {rwtest::kHd720, "-s 320x180 -padtop 30 -padbottom 30 -padcolor 0000FF -vcodec mpeg4 -qscale 1", 320, 240, 30,
         41, 240, 110},
        {rwtest::kHd720, "-s 1280x540 -padtop 90 -padbottom 90 -padcolor 0000FF -vcodec mpeg4 -qscale 1", 1280, 720, 90,
         32, 240, 118},
        // A PNG's full range is kept in x264's stream, which says so: its black is 0.
        {"colour_png_640x480.mov", "-s 320x180 -padtop 30 -padbottom 30 -vcodec libx264 -crf 1 -preset ultrafast", 320,
         240, 30, 0, 128, 128},
    };
    for (const Case& c : cases)
    {
        std::string output = dir + "/out.avi";
        std::string args = std::string(c.args) + " -an";
        ASSERT_EQ(RunJob(rwtest::Media(c.source), output, args).state, kEncoderDone) << c.args;
        MediaSummary summary = Summarize(output);
        const StreamSummary* video = summary.Find(AVMEDIA_TYPE_VIDEO);
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->width, c.width);
        EXPECT_EQ(video->height, c.height);
        AVFrame* picture = summary.firstPicture.get();
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->format == AV_PIX_FMT_YUV420P || picture->format == AV_PIX_FMT_YUVJ420P) << c.args;
        auto close = [](int value, int expected) { return std::abs(value - expected) <= 3; };
        const int padLumaRows[] = {0,           c.band / 3, c.band - 4, c.height - c.band + 4, c.height - c.band / 3,
                                   c.height - 1};
        for (int row : padLumaRows)
            for (int x = 0; x < c.width; x += c.width / 11)
                EXPECT_PRED2(close, picture->data[0][row * picture->linesize[0] + x], c.y) << c.args << " row " << row;
        const int padChromaRows[] = {0, c.band / 4, c.height / 2 - c.band / 4, c.height / 2 - 1};
        for (int row : padChromaRows)
            for (int x = 0; x < c.width / 2; x += c.width / 14)
            {
                EXPECT_PRED2(close, picture->data[1][row * picture->linesize[1] + x], c.u) << c.args << " row " << row;
                EXPECT_PRED2(close, picture->data[2][row * picture->linesize[2] + x], c.v) << c.args << " row " << row;
            }
        // The picture itself fills the rows between the bands: the colour bars are not all pad colour.
        int differing = 0;
        for (int x = 0; x < c.width; ++x)
            differing += !close(picture->data[0][c.height / 2 * picture->linesize[0] + x], c.y);
        EXPECT_GT(differing, c.width / 2) << c.args;
    }
}

TEST(TranscodeLoopTest, CodecPrivateOptionsReachTheEncoder)
{
    std::string dir = rwtest::ScratchDir("transcode-private");
    JobSettings settings[2];
    FillSettings(&settings[0], rwtest::Media(rwtest::kClipMp4), dir + "/fine.mp4",
                 "-an -vcodec libx264 -crf 15 -preset ultrafast");
    FillSettings(&settings[1], rwtest::Media(rwtest::kClipMp4), dir + "/coarse.mp4",
                 "-an -vcodec libx264 -crf 45 -preset ultrafast");
    std::vector<JobOutcome> outcomes = RunJobs({settings[0], settings[1]});
    ASSERT_EQ(outcomes[0].state, kEncoderDone);
    ASSERT_EQ(outcomes[1].state, kEncoderDone);
    EXPECT_GT(FileSize(dir + "/fine.mp4"), 2 * FileSize(dir + "/coarse.mp4"));
}

TEST(TranscodeLoopTest, TwoPassJobsSideBySideKeepTheirOwnLogs)
{
    std::string dir = rwtest::ScratchDir("transcode-twopass");
    // libx264 writes its statistics itself: into each job's own pass log too.
    struct Case
    {
        const char* codec;
        const char* extension;
    } cases[] = {{"mpeg4", "avi"}, {"libx264 -preset ultrafast", "mp4"}};
    for (const Case& c : cases)
    {
        std::string a = dir + "/a." + c.extension, b = dir + "/b." + c.extension;
        for (int pass = 1; pass <= 2; ++pass)
        {
            std::string args = std::string("-an -vcodec ") + c.codec + " -b 300 -pass " + std::to_string(pass);
            JobSettings settings[2];
            FillSettings(&settings[0], rwtest::Media(rwtest::kClipMp4), a, args);
            FillSettings(&settings[1], rwtest::Media(rwtest::kClipAvi), b, args);
            for (const JobOutcome& outcome : RunJobs({settings[0], settings[1]}))
                EXPECT_EQ(outcome.state, kEncoderDone) << c.codec << " pass " << pass;
        }
        EXPECT_GT(FileSize(a + "-0.log"), 0) << c.codec;
        EXPECT_GT(FileSize(b + "-0.log"), 0) << c.codec;
        MediaSummary summary = Summarize(a);
        EXPECT_EQ(summary.decodeErrors, 0) << c.codec;
        ASSERT_NE(summary.Find(AVMEDIA_TYPE_VIDEO), nullptr) << c.codec;
        EXPECT_EQ(summary.Find(AVMEDIA_TYPE_VIDEO)->frames, rwtest::kClipFrames) << c.codec;
    }
    // Pass 2 without the statistics of pass 1 fails and says why.
    testing::internal::CaptureStderr();
    JobOutcome outcome =
        RunJob(rwtest::Media(rwtest::kClipMp4), dir + "/nolog.mp4", "-an -vcodec libx264 -b 300 -pass 2");
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(outcome.state, kEncoderDone);
    EXPECT_NE(messages.find("for pass-2 encoding"), std::string::npos) << messages;
}

// Writes a stereo 16-bit WAV file of the given rate and silent samples.
void WriteSilentWav(const std::string& path, uint32_t rate, uint32_t samples)
{
    std::string bytes = "RIFF....WAVEfmt ";
    auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(value >> (8 * i));
    };
    put(16, 4);
    put(1, 2); // PCM
    put(2, 2);
    put(rate, 4);
    put(rate * 4, 4);
    put(4, 2);
    put(16, 2);
    bytes += "data";
    put(samples * 4, 4);
    bytes.append(samples * 4, '\0');
    const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>(riff >> (8 * i));
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// Writes a photograph: one grey 64x48 JPEG picture.
void WritePhoto(const std::string& path)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    ASSERT_NE(codec, nullptr);
    std::unique_ptr<AVCodecContext, rwtest::detail::CodecFreer> encoder(avcodec_alloc_context3(codec));
    encoder->width = 64;
    encoder->height = 48;
    encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    encoder->time_base = AVRational{1, 25};
    ASSERT_GE(avcodec_open2(encoder.get(), codec, nullptr), 0);
    std::unique_ptr<AVFrame, rwtest::detail::FrameFreer> frame(av_frame_alloc());
    frame->format = encoder->pix_fmt;
    frame->width = encoder->width;
    frame->height = encoder->height;
    ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    for (int plane = 0; plane < 3; ++plane)
        memset(frame->data[plane], 128, frame->linesize[plane] * (plane ? encoder->height / 2 : encoder->height));
    std::unique_ptr<AVPacket, rwtest::detail::PacketFreer> packet(av_packet_alloc());
    ASSERT_GE(avcodec_send_frame(encoder.get(), frame.get()), 0);
    ASSERT_GE(avcodec_receive_packet(encoder.get(), packet.get()), 0);
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(packet->data, 1, packet->size, file);
    fclose(file);
}

// An output with no stream, or a stream that received nothing, fails with the reason in the words
// of the other refusals (what the source lacks for the target, or what the options left out), and
// leaves no file.
TEST(TranscodeLoopTest, OutputWithoutDataFailsSaysWhyAndIsRemoved)
{
    std::string dir = rwtest::ScratchDir("transcode-nodata");
    // WAV files with their header and not one sample, and with one.
    const std::string headerOnly = dir + "/header_only.wav", oneSample = dir + "/one_sample.wav";
    WriteSilentWav(headerOnly, 44100, 0);
    WriteSilentWav(oneSample, 48000, 1);
    // A photograph: one JPEG picture.
    const std::string photo = dir + "/photo.jpg";
    WritePhoto(photo);
    struct Case
    {
        std::string source;
        const char* args;
        const char* output;
        std::string message;
    } cases[] = {
        {rwtest::Media(rwtest::kClipMp4), "-ss 100 -vcodec mpeg4 -acodec libmp3lame", "out.avi",
         rwtest::Media(rwtest::kClipMp4) + ": the start asked (100.00 s) is at or past the end of the source"},
        {rwtest::Media(rwtest::kClipMp4), "-vframes 0 -vcodec mpeg4 -acodec libmp3lame", "out.avi",
         "out.avi: the picture frame limit asked (0) lets no picture into this output\n"},
        {rwtest::Media(rwtest::kClipMp4), "-vframes -1 -vcodec mpeg4 -an", "out.avi",
         "out.avi: the picture frame limit asked (-1) lets no picture into this output\n"},
        {rwtest::Media(rwtest::kClipMp4), "-aframes 0 -vcodec mpeg4 -acodec libmp3lame", "out.avi",
         "out.avi: the sound frame limit asked (0) lets no sound into this output\n"},
        // A sound track without a sample is no sound.
        {headerOnly, "-acodec libmp3lame", "out.avi",
         headerOnly + ": the source has no picture or sound that this target (avi) can use\n"},
        {oneSample, "-acodec libmp3lame -ar 44100", "out.mp3",
         oneSample + ": the source's sound is too short for this target (libmp3lame) to write any of it\n"},
        {photo, "", "out.mp3", photo + ": the source has no sound that this target (mp3) can use\n"},
        {rwtest::Media(rwtest::kAudioMp3), "-an", "out.mp3",
         rwtest::Media(rwtest::kAudioMp3) +
             ": the options leave out all the picture and sound of the source that this target (mp3) can use\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source + " " + c.args);
        const std::string output = dir + "/" + c.output;
        testing::internal::CaptureStderr();
        JobOutcome outcome = RunJob(c.source, output, c.args);
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(outcome.state, kEncoderFailed);
        EXPECT_EQ(outcome.progress, kProgressFailed);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_EQ(messages.find("received no data"), std::string::npos) << messages;
        EXPECT_EQ(messages.find("does not contain any stream"), std::string::npos) << messages;
        EXPECT_FALSE(rwtest::PathExists(output));
    }
}

namespace
{
const int kTsPacketSize = 188;

int64_t ReadPesTime(const uint8_t* at)
{
    return (static_cast<int64_t>((at[0] >> 1) & 7) << 30) | (at[1] << 22) | ((at[2] >> 1) << 15) | (at[3] << 7) |
           (at[4] >> 1);
}

void WritePesTime(uint8_t* at, int64_t time)
{
    at[0] = static_cast<uint8_t>((at[0] & 0xF0) | (((time >> 30) & 7) << 1) | 1);
    at[1] = static_cast<uint8_t>(time >> 22);
    at[2] = static_cast<uint8_t>((((time >> 15) & 0x7F) << 1) | 1);
    at[3] = static_cast<uint8_t>(time >> 7);
    at[4] = static_cast<uint8_t>(((time & 0x7F) << 1) | 1);
}

// Moves the presentation time of the nth video PES packet that carries both times by seconds; true
// when there was such a packet.
bool CorruptOnePresentationTime(const std::string& path, int nth, int64_t seconds)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    for (int c = fgetc(file); c != EOF; c = fgetc(file))
        bytes.push_back(static_cast<uint8_t>(c));
    fclose(file);
    bool done = false;
    for (size_t at = 0; at + kTsPacketSize <= bytes.size() && !done; at += kTsPacketSize)
    {
        uint8_t* packet = &bytes[at];
        if (packet[0] != 0x47 || !(packet[1] & 0x40))
            continue;
        size_t payload = 4 + ((packet[3] & 0x20) ? 1 + packet[4] : 0);
        uint8_t* pes = packet + payload;
        bool video =
            payload + 19 <= kTsPacketSize && pes[0] == 0 && pes[1] == 0 && pes[2] == 1 && (pes[3] & 0xF0) == 0xE0;
        if (!video || (pes[7] & 0xC0) != 0xC0 || --nth > 0)
            continue;
        WritePesTime(pes + 9, ReadPesTime(pes + 9) + seconds * 90000);
        done = true;
    }
    file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return done;
}
} // namespace

TEST(TranscodeLoopTest, ACorruptedTimestampNeverStretchesTheOutput)
{
    std::string dir = rwtest::ScratchDir("transcode-corrupt-ts");
    const std::string source = dir + "/source.ts";
    ASSERT_EQ(RunJob(rwtest::Media(rwtest::kClipMp4), source, "-vcodec mpeg4 -bf 2 -qscale 4 -acodec mp2").state,
              kEncoderDone);
    // Three hours ahead: a converter that fills the gap writes hours of copies of one picture.
    ASSERT_TRUE(CorruptOnePresentationTime(source, 20, 3 * 3600));
    const std::string output = dir + "/out.avi";
    JobOutcome outcome = RunJob(source, output, "-vcodec mpeg4 -acodec libmp3lame");
    ASSERT_EQ(outcome.state, kEncoderDone);
    MediaSummary summary = Summarize(output);
    ASSERT_NE(summary.Find(AVMEDIA_TYPE_VIDEO), nullptr);
    EXPECT_LE(summary.duration, rwtest::kClipSeconds + 1.0);
    EXPECT_LE(summary.Find(AVMEDIA_TYPE_VIDEO)->frames, rwtest::kClipFrames + 25);
}

TEST(TranscodeLoopTest, OutputOverTheSourceIsRefusedBeforeAnythingIsWritten)
{
    std::string dir = rwtest::ScratchDir("transcode-oversource");
    const std::string source = dir + "/source.mp4";
    std::vector<char> original;
    {
        FILE* in = fopen(rwtest::Media(rwtest::kClipMp4).c_str(), "rb");
        ASSERT_NE(in, nullptr);
        for (int c = fgetc(in); c != EOF; c = fgetc(in))
            original.push_back(static_cast<char>(c));
        fclose(in);
        FILE* out = fopen(source.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        fwrite(original.data(), 1, original.size(), out);
        fclose(out);
    }
    // The same file under its own name and under another spelling of it.
    for (const std::string& output : {source, dir + "/./source.mp4"})
    {
        JobOutcome outcome = RunJob(source, output, "-vcodec mpeg4 -acodec aac");
        EXPECT_EQ(outcome.state, kEncoderFailed) << output;
        EXPECT_EQ(FileSize(source), static_cast<int64_t>(original.size())) << output;
        EXPECT_EQ(Summarize(source).duration > rwtest::kClipSeconds - kLoopDurationTolerance, true) << output;
    }
}

TEST(TranscodeLoopTest, UnknownDurationKeepsProgressInRange)
{
    std::string output = rwtest::ScratchDir("transcode-noduration") + "/out.avi";
    JobOutcome outcome = RunJob(rwtest::Media(rwtest::kNoDuration), output, "-vcodec mpeg4");
    EXPECT_EQ(outcome.state, kEncoderDone);
    EXPECT_EQ(outcome.progress, kProgressDone);
    for (float p : outcome.runningProgress)
    {
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, kProgressRunningMax);
    }
}

TEST(TranscodeLoopTest, BrokenSourcesFailCleanly)
{
    std::string dir = rwtest::ScratchDir("transcode-broken");
    struct Case
    {
        std::string source;
        bool mayFinish; // a damaged file whose readable part converts
    } cases[] = {
        {rwtest::Media(rwtest::kTruncatedMp4), false},
        {rwtest::Media(rwtest::kTruncatedAvi), true},
        {rwtest::Media(rwtest::kGarbageAvi), false},
        {rwtest::Media(rwtest::kEmptyMp4), false},
        {dir + "/missing.mp4", false},
    };
    for (const Case& c : cases)
    {
        JobOutcome outcome = RunJob(c.source, dir + "/out.mp4", "-vcodec mpeg4 -acodec aac");
        if (c.mayFinish && outcome.state == kEncoderDone)
        {
            EXPECT_EQ(outcome.progress, kProgressDone);
            EXPECT_EQ(Summarize(dir + "/out.mp4").decodeErrors, 0) << c.source;
            continue;
        }
        EXPECT_TRUE(outcome.state == kEncoderFailed || outcome.state == kEncoderException) << c.source;
        EXPECT_EQ(outcome.progress, kProgressFailed) << c.source;
    }
}

// A split of a transport stream whose only key picture is its first: the parts that start within
// half a minute of the start decode from the file's start, and a later part, whose pictures do
// not decode from anywhere the seek may land, fails the job rather than showing the picture the
// part before ended on for the rest of the source; the log says that the part cannot be decoded
// from its start.
TEST(TranscodeLoopTest, APartWhosePicturesCannotBeDecodedFailsTheJob)
{
    const std::string dir = rwtest::ScratchDir("transcode-one-key");
    testing::internal::CaptureStderr();
    const JobOutcome outcome =
        RunJob(rwtest::Media(rwtest::kOneKeyTs), dir + "/out.avi", "-vcodec mpeg4 -qscale 2 -acodec libmp3lame -t 3");
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome.state, kEncoderFailed);
    EXPECT_EQ(outcome.progress, kProgressFailed);
    EXPECT_NE(std::string::npos,
              messages.find(" s cannot be decoded from its start: the source has no key picture there to begin at\n"))
        << messages;
    EXPECT_EQ(std::string::npos, messages.find("the source's picture is too short")) << messages;
}

TEST(TranscodeLoopTest, SetupErrorsFailTheJobWithTheirMessage)
{
    std::string dir = rwtest::ScratchDir("transcode-setup");
    struct Case
    {
        const char* output;
        const char* args;
        int state;
        const char* message;
    } cases[] = {
        {"vol.mp4", "-acodec copy -vol 100", kEncoderException,
         "-acodec copy and -vol are incompatible (frames are not decoded)\n"},
        {"amr.3gp", "-vcodec h263 -s 176x144", kEncoderFailed, "Unsupported codec for output stream #0.1\n"},
        {"h263.3gp", "-vcodec h263 -s 320x240 -acodec aac", kEncoderFailed,
         "Error while opening codec for output stream #0.0 - maybe incorrect parameters such as bit_rate, rate, "
         "width or height\n"},
        {"maps.mp4", "-map 0:0", kEncoderException, "Number of stream maps must match number of output streams\n"},
        {"nostream.mp4", "-an -map 0:7", kEncoderException, "Could not find input stream #0.7\n"},
        {"mismatch.mp4", "-an -map 0:1", kEncoderException, "Codec type mismatch for mapping #0.1 -> #0.0\n"},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStderr();
        JobOutcome outcome = RunJob(rwtest::Media(rwtest::kClipMp4), dir + "/" + c.output, c.args);
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(outcome.state, c.state) << c.args;
        EXPECT_EQ(outcome.progress, kProgressFailed) << c.args;
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.args << ": " << messages;
    }
}

TEST(TranscodeLoopTest, TakesWin32Paths)
{
    std::string dir = rwtest::ScratchDir("transcode-win32");
    std::string output = dir + "/out.avi";
    JobOutcome outcome = RunJob(rwtest::ToWin32Path(rwtest::Media(rwtest::kClipMp4)),
                                rwtest::ToWin32Path(dir) + "\\out.avi", "-vcodec mpeg4 -acodec libmp3lame");
    EXPECT_EQ(outcome.state, kEncoderDone);
    EXPECT_TRUE(Summarize(output).opened);
}

TEST(TranscodeLoopTest, FullDiskEndsTheJob)
{
    testing::internal::CaptureStderr();
    JobOutcome outcome =
        RunJob(rwtest::Media(rwtest::kClipMp4), "/dev/full", "-f avi -vcodec mpeg4 -acodec libmp3lame");
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome.state, kEncoderFailed); // a failure said in words, not an exception
    EXPECT_EQ(outcome.progress, kProgressFailed);
    // Said as what it is.
    EXPECT_NE(messages.find("Could not write '/dev/full': the disk is full"), std::string::npos) << messages;
}

namespace
{
// A copy of the mono 8 kHz WAV file whose header claims another sample rate (and the byte rate
// that goes with it): the damage of a header, with the samples left as they were.
std::string WavClaimingRate(const std::string& dir, int rate)
{
    std::string bytes;
    if (FILE* in = fopen(rwtest::Media(rwtest::kMono8k).c_str(), "rb"))
    {
        for (int c = fgetc(in); c != EOF; c = fgetc(in))
            bytes += static_cast<char>(c);
        fclose(in);
    }
    const int kRateAt = 24, kByteRateAt = 28, kBlockAlignAt = 32;
    if (bytes.size() < 44)
        return std::string();
    const int byteRate = rate * static_cast<uint8_t>(bytes[kBlockAlignAt]);
    for (int i = 0; i < 4; ++i)
    {
        bytes[kRateAt + i] = static_cast<char>(rate >> (8 * i));
        bytes[kByteRateAt + i] = static_cast<char>(byteRate >> (8 * i));
    }
    const std::string path = dir + "/claims" + std::to_string(rate) + ".wav";
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return std::string();
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    return path;
}

int64_t NearlyFullDisk(const char*)
{
    return 1024 * 1024;
}
} // namespace

// A WAV header that claims 1 Hz makes half a megabyte of samples last for days, and the job would
// write gigabytes: a rate no real recording has is refused as a damaged source before anything is
// written. (The frame limit only keeps a conversion that is not refused short.)
TEST(TranscodeLoopTest, ImplausibleAudioRatesAreRefusedAsADamagedSource)
{
    std::string dir = rwtest::ScratchDir("transcode-rates");
    struct Case
    {
        int rate;
        bool refused;
    } cases[] = {{1, true}, {3999, true}, {768001, true}, {4000, false}, {768000, false}};
    for (const Case& c : cases)
    {
        const std::string source = WavClaimingRate(dir, c.rate);
        ASSERT_FALSE(source.empty());
        const std::string output = dir + "/out" + std::to_string(c.rate) + ".wav";
        testing::internal::CaptureStderr();
        JobOutcome outcome = RunJob(source, output, "-acodec pcm_s16le -ar 8000 -aframes 50");
        std::string messages = testing::internal::GetCapturedStderr();
        if (!c.refused)
        {
            EXPECT_EQ(outcome.state, kEncoderDone) << c.rate << ": " << messages;
            continue;
        }
        EXPECT_EQ(outcome.state, kEncoderFailed) << c.rate;
        EXPECT_EQ(outcome.progress, kProgressFailed) << c.rate;
        const std::string reason = "claims an audio rate of " + std::to_string(c.rate) + " Hz";
        EXPECT_NE(messages.find(reason), std::string::npos) << messages;
        EXPECT_FALSE(rwtest::PathExists(output)) << c.rate;
    }
}

// A job whose disk has nearly no room left stops with the reason, naming the output as the user
// gave it (the line named the library's Unix path), and removes what it wrote.
TEST(TranscodeLoopTest, ANearlyFullDiskEndsTheJobAndRemovesItsFile)
{
    std::string output = rwtest::ScratchDir("transcode-diskroom") + "/out.avi";
    DiskRoomQuery real = g_diskRoomQuery.exchange(NearlyFullDisk);
    testing::internal::CaptureStderr();
    JobOutcome outcome =
        RunJob(rwtest::Media(rwtest::kClipMp4), rwtest::ToWin32Path(output), "-vcodec mpeg4 -acodec libmp3lame");
    std::string messages = testing::internal::GetCapturedStderr();
    g_diskRoomQuery = real;
    EXPECT_TRUE(outcome.state == kEncoderFailed || outcome.state == kEncoderException) << outcome.state;
    EXPECT_EQ(outcome.progress, kProgressFailed);
    EXPECT_NE(messages.find(rwtest::ToWin32Path(output) + ": the disk has only 1024 KB left"), std::string::npos)
        << messages;
    EXPECT_FALSE(rwtest::PathExists(output));
    // With room on the disk the same job ends done.
    EXPECT_EQ(RunJob(rwtest::Media(rwtest::kClipMp4), output, "-vcodec mpeg4 -acodec libmp3lame").state, kEncoderDone);
}

// A source cut short while its job runs fails the job with the reason, and no output is left that
// could pass for the whole. A source that was already short converts what it holds and says so.
TEST(TranscodeLoopTest, ASourceCutShortUnderTheJobFailsIt)
{
    const std::string dir = rwtest::ScratchDir("transcode-source-cut");
    const std::string source = dir + "/source.mp4";
    const std::string output = dir + "/out.avi";
    ::remove(output.c_str());
    FILE* from = fopen(rwtest::Media(rwtest::kLong25s).c_str(), "rb");
    FILE* to = fopen(source.c_str(), "wb");
    ASSERT_TRUE(from && to);
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), from)) > 0;)
        fwrite(buffer, 1, n, to);
    fclose(from);
    fclose(to);

    testing::internal::CaptureStderr();
    JobSettings settings;
    FillSettings(&settings, source, output, "-vcodec mpeg4 -acodec libmp3lame");
    CFFMpegEncoder job;
    job.Pause(); // taken up when the run starts: the job opens its files and waits
    ASSERT_EQ(job.Start(&settings), 0);
    for (int poll = 0; poll < kGuardPolls && !rwtest::PathExists(rwtest::FileBeingWritten(output)); ++poll)
        ::Sleep(kPollMs);
    ASSERT_EQ(job.m_state, kEncoderPaused);
    ASSERT_EQ(0, ::truncate(source.c_str(), FileSize(source) * 2 / 5));
    job.Resume();
    for (int poll = 0; poll < kGuardPolls && !Ended(job.m_state); ++poll)
        ::Sleep(kPollMs);
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(job.m_state == kEncoderFailed || job.m_state == kEncoderException) << job.m_state;
    EXPECT_EQ(job.GetProgress(), kProgressFailed);
    EXPECT_NE(messages.find("the source file changed while it was converted"), std::string::npos) << messages;
    EXPECT_FALSE(rwtest::PathExists(output));

    // Cut before the job began (a Matroska file whose header gives the whole length): what is left
    // converts, and the log gives the share of the length its header claims.
    testing::internal::CaptureStderr();
    JobOutcome outcome = RunJob(rwtest::Media("truncated.mkv"), output, "-vcodec mpeg4 -acodec libmp3lame");
    messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome.state, kEncoderDone);
    EXPECT_NE(messages.find("of the 3.0 s its header claims"), std::string::npos) << messages;
    MediaSummary summary = Summarize(output);
    EXPECT_EQ(summary.decodeErrors, 0);
    EXPECT_LT(summary.duration, rwtest::kClipSeconds * 0.8);
}

// A converted file that holds `frames` pictures of the asked rate, each lasting one frame of it. A
// container that stores no frame lengths (FLV, ASF, the MPEG streams) ends its packets at the last
// picture's start; its header (or its reader's estimate) gives the whole length, except in an MPEG
// program stream, whose reader estimates it from the times it finds near the end.
void ExpectPicturesAtRate(const std::string& output, int frames, double rate, bool storesFrameLengths,
                          bool headerGivesLength = true)
{
    rwtest::OutputFacts facts = rwtest::ProbeOutput(output);
    ASSERT_TRUE(facts.opened);
    EXPECT_NEAR(facts.videoFrames, frames, rate / rwtest::kClipFps + 0.5); // within one source picture
    EXPECT_NEAR(facts.frameRate, rate, rate / 100);
    if (headerGivesLength)
        EXPECT_NEAR(facts.headerDuration, frames / rate, 0.05);
    EXPECT_NEAR(facts.duration, (storesFrameLengths ? frames : frames - 1) / rate, 0.05);
}

// An asked frame rate is what the file gets: a rate below the source's drops the pictures between
// its frames (it does not write them late and lengthen the file), 1000 frames per second repeats
// pictures into a constant-rate file, and a rate no file times is refused with the reason.
TEST(TranscodeLoopTest, AskedFrameRatesAreKeptOrRefused)
{
    const std::string dir = rwtest::ScratchDir("transcode-rates");
    const struct
    {
        const char* output;
        const char* args;
        int frames; // 0: refused
        double rate;
    } cases[] = {
        {"one.mp4", "-vcodec libx264 -s 160x120 -r 1 -an", 3, 1.0},
        {"one.avi", "-vcodec mpeg4 -s 160x120 -r 1 -an", 3, 1.0},
        {"thousand.mp4", "-vcodec libx264 -preset ultrafast -s 160x120 -r 1000 -an", 3000, 1000.0},
        {"fast.flv", "-vcodec flv -s 160x120 -r 120000 -an", 0, 0},
        // Rates below one frame a second are kept too: each of these containers stores them.
        {"half.mp4", "-vcodec libx264 -s 160x120 -r 0.5 -an", 2, 0.5},
        {"half.avi", "-vcodec mpeg4 -s 160x120 -r 0.5 -an", 2, 0.5},
        {"half.flv", "-vcodec flv -s 160x120 -r 0.5 -an", 2, 0.5},
        {"half.3gp", "-vcodec h263 -s 176x144 -r 0.5 -an", 2, 0.5},
        {"milli.mp4", "-vcodec libx264 -s 160x120 -r 0.001 -an", 1, 0.001},
        {"milli.avi", "-vcodec mpeg4 -s 160x120 -r 0.001 -an", 1, 0.001},
        {"milli.flv", "-vcodec flv -s 160x120 -r 0.001 -an", 1, 0.001},
        {"milli.3gp", "-vcodec h263 -s 176x144 -r 0.001 -an", 1, 0.001},
        {"milli4.3gp", "-vcodec mpeg4 -s 176x144 -r 0.001 -an", 1, 0.001},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        const std::string output = dir + "/" + c.output;
        testing::internal::CaptureStderr();
        JobOutcome outcome = RunJob(rwtest::Media(rwtest::kClipMp4), output, c.args);
        const std::string messages = testing::internal::GetCapturedStderr();
        if (c.frames == 0)
        {
            EXPECT_NE(outcome.state, kEncoderDone);
            EXPECT_NE(messages.find("Invalid value '120000' for option 'r'"), std::string::npos) << messages;
            EXPECT_FALSE(rwtest::PathExists(output));
            continue;
        }
        ASSERT_EQ(outcome.state, kEncoderDone) << messages;
        ExpectPicturesAtRate(output, c.frames, c.rate, strstr(c.output, ".flv") == nullptr);
    }
}

// Every container the converter writes gets the asked rate's pictures, above and below the source's
// 25 frames a second: pictures repeated or dropped, not left at the source's times under a rate
// the file only declares (containers of variable rate, FLV, Matroska and MPEG-TS, did that).
TEST(TranscodeLoopTest, AskedRatesAreKeptInEveryContainer)
{
    const std::string dir = rwtest::ScratchDir("transcode-container-rates");
    const struct
    {
        const char* extension;
        const char* codecs;
        bool storesFrameLengths;
        const char* rates[3]; // above and below the source's; MPEG video has codes for a few rates only
        bool headerGivesLength;
    } targets[] = {
        {"mp4", "-vcodec libx264 -preset ultrafast -s 160x120", true, {"50", "29.97", "12"}, true},
        {"mov", "-vcodec mpeg4 -s 160x120", true, {"50", "29.97", "12"}, true},
        {"3gp", "-vcodec h263 -s 176x144", true, {"50", "29.97", "12"}, true},
        {"3g2", "-vcodec mpeg4 -s 176x144", true, {"50", "29.97", "12"}, true},
        {"avi", "-vcodec mpeg4 -s 160x120", true, {"50", "29.97", "12"}, true},
        {"wmv", "-vcodec wmv2 -s 160x120", false, {"50", "29.97", "12"}, true},
        {"flv", "-vcodec flv -s 160x120", false, {"50", "29.97", "12"}, true},
        {"mkv", "-vcodec libx264 -preset ultrafast -s 160x120", true, {"50", "29.97", "12"}, true},
        {"ts", "-vcodec mpeg2video -s 160x120", false, {"50", "29.97", "24"}, true},
        {"mpg", "-vcodec mpeg1video -s 160x120", false, {"50", "29.97", "24"}, false},
    };
    for (const auto& target : targets)
    {
        std::vector<JobSettings> settings(3);
        std::vector<std::string> outputs;
        for (size_t r = 0; r < settings.size(); ++r)
        {
            outputs.push_back(dir + "/r" + target.rates[r] + "." + target.extension);
            FillSettings(&settings[r], rwtest::Media(rwtest::kClipMp4), outputs.back(),
                         std::string(target.codecs) + " -r " + target.rates[r] + " -an");
        }
        testing::internal::CaptureStderr();
        std::vector<JobOutcome> outcomes = RunJobs(settings);
        const std::string messages = testing::internal::GetCapturedStderr();
        for (size_t r = 0; r < settings.size(); ++r)
        {
            SCOPED_TRACE(outputs[r]);
            ASSERT_EQ(outcomes[r].state, kEncoderDone) << messages;
            const double rate = atof(target.rates[r]);
            ExpectPicturesAtRate(outputs[r], static_cast<int>(lrint(rwtest::kClipSeconds * rate)), rate,
                                 target.storesFrameLengths, target.headerGivesLength);
        }
    }
}

TEST(TranscodeLoopTest, WritesPerFrameStatistics)
{
    std::string dir = rwtest::ScratchDir("transcode-vstats");
    std::string stats = dir + "/stats.log";
    ASSERT_EQ(RunJob(rwtest::Media(rwtest::kClipMp4), dir + "/out.avi", "-an -vcodec mpeg4 -psnr -vstats_file " + stats)
                  .state,
              kEncoderDone);
    FILE* file = fopen(stats.c_str(), "r");
    ASSERT_NE(file, nullptr);
    char line[512];
    int lines = 0;
    while (fgets(line, sizeof(line), file))
    {
        ++lines;
        EXPECT_EQ(strncmp(line, "frame= ", 7), 0) << line;
        EXPECT_NE(strstr(line, " PSNR= "), nullptr) << line;
        EXPECT_NE(strstr(line, " f_size= "), nullptr) << line;
        EXPECT_NE(strstr(line, "kbits/s type= "), nullptr) << line;
    }
    fclose(file);
    EXPECT_NEAR(lines, rwtest::kClipFrames, 2);
}

TEST(TranscodeLoopTest, AspectRatioReachesCopiedAndEncodedVideo)
{
    std::string dir = rwtest::ScratchDir("transcode-aspect");
    const char* args[] = {"-an -vcodec copy -aspect 16:9", "-an -vcodec mpeg4 -aspect 16:9"};
    for (const char* a : args)
    {
        std::string output = dir + "/out.mkv";
        ASSERT_EQ(RunJob(rwtest::Media(rwtest::kClipMp4), output, a).state, kEncoderDone) << a;
        const StreamSummary* video = Summarize(output).Find(AVMEDIA_TYPE_VIDEO);
        ASSERT_NE(video, nullptr) << a;
        // 320x240 shown at 16:9: each pixel 4:3 as wide as high.
        EXPECT_NEAR(av_q2d(video->sampleAspect), 4.0 / 3.0, 0.01) << a;
    }
}

TEST(TranscodeLoopTest, DecorationsAreDrawnIntoEveryConvertedFrame)
{
    std::string dir = rwtest::ScratchDir("transcode-decorations");
    const char* args = "-an -vcodec mpeg4 -qscale 1";
    JobSettings settings[2];
    FillSettings(&settings[0], rwtest::Media(rwtest::kClipMp4), dir + "/plain.avi", args);
    FillSettings(&settings[1], rwtest::Media(rwtest::kClipMp4), dir + "/decorated.avi", args);
    JobSettings& decorated = settings[1];
    decorated.decorationFlags = kDecorationTextWatermark;
    decorated.placement[kPlacementOpacity] = 255;
    decorated.watermarkFontHeight = 40;
    ::lstrcpyW(decorated.watermarkFontName, L"Tahoma");
    ::lstrcpyW(decorated.watermarkText, L"MMMM");
    decorated.watermarkTextColor = 0x00FFFFFF;
    decorated.watermarkBackColor = 0x00000000;
    for (const JobOutcome& outcome : RunJobs({settings[0], settings[1]}))
        ASSERT_EQ(outcome.state, kEncoderDone);
    MediaSummary plain = Summarize(dir + "/plain.avi");
    MediaSummary withText = Summarize(dir + "/decorated.avi");
    ASSERT_NE(plain.firstPicture, nullptr);
    ASSERT_NE(withText.firstPicture, nullptr);
    EXPECT_EQ(withText.Find(AVMEDIA_TYPE_VIDEO)->frames, plain.Find(AVMEDIA_TYPE_VIDEO)->frames);
    // The watermark's box covers the top-left corner; the frame counter at the bottom is untouched.
    int changed = 0;
    const AVFrame* a = plain.firstPicture.get();
    const AVFrame* b = withText.firstPicture.get();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            changed += std::abs(a->data[0][y * a->linesize[0] + x] - b->data[0][y * b->linesize[0] + x]) > 30;
    EXPECT_GT(changed, 100);
    EXPECT_EQ(withText.Find(AVMEDIA_TYPE_VIDEO)->firstCounter, 0);
}
