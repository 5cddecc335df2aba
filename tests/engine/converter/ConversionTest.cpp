#include "RwTest.h"

#include "JobFixture.h"
#include "MarkedCorner.h"
#include "MediaJobs.h"
#include "MediaReadBack.h"
#include "OutputProbe.h"
#include "TestMedia.h"

#include <math.h>
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

extern "C"
{
#include <libavutil/display.h>
}

using rwtest::MakeJobSettings;
using rwtest::ProbeOutput;

namespace
{
struct ConversionCase
{
    const char* source;
    const char* output;
    const char* arguments;
    AVCodecID videoCodec; // AV_CODEC_ID_NONE: no video expected
    const char* videoTag; // four-character code, or null when any
    int width;
    int height;
    double frameRate;
    AVCodecID audioCodec;
    int sampleRate;
    int channels;
};

const ConversionCase kMatrix[] = {
    {"clip_mpeg4_mp3.avi", "h264.mp4", "-vcodec libx264 -s 320x240 -r 25 -b 300 -acodec aac -ab 96 -ar 44100 -ac 2",
     AV_CODEC_ID_H264, nullptr, 320, 240, 25, AV_CODEC_ID_AAC, 44100, 2},
    {"clip_h264_aac.mp4", "h263.3gp", "-vcodec h263 -s 176x144 -r 15 -b 128 -acodec aac -ab 32 -ar 22050 -ac 1",
     AV_CODEC_ID_H263, nullptr, 176, 144, 15, AV_CODEC_ID_AAC, 22050, 1},
    {"clip_wmv2_wma.wmv", "divx.avi",
     "-vcodec mpeg4 -vtag DIVX -s 320x240 -r 25 -b 600 -acodec libmp3lame -ab 128 -ar 44100 -ac 2", AV_CODEC_ID_MPEG4,
     "DIVX", 320, 240, 25, AV_CODEC_ID_MP3, 44100, 2},
    {"clip_flv.flv", "wmv2.wmv", "-vcodec wmv2 -s 320x240 -r 25 -b 500 -acodec wmav2 -ab 64 -ar 44100 -ac 2",
     AV_CODEC_ID_WMV2, nullptr, 320, 240, 25, AV_CODEC_ID_WMAV2, 44100, 2},
    {"clip_mpeg2.mpg", "flv1.flv", "-vcodec flv -s 320x240 -r 25 -b 400 -acodec libmp3lame -ab 64 -ar 22050 -ac 2",
     AV_CODEC_ID_FLV1, nullptr, 320, 240, 25, AV_CODEC_ID_MP3, 22050, 2},
    {"clip_mov.mov", "mpeg1.mpg", "-vcodec mpeg1video -s 320x240 -r 25 -b 800 -acodec mp2 -ab 128 -ar 44100 -ac 2",
     AV_CODEC_ID_MPEG1VIDEO, nullptr, 320, 240, 25, AV_CODEC_ID_MP2, 44100, 2},
    {"clip_vorbis.mkv", "audio.mp3", "-vn 1 -acodec libmp3lame -ab 128 -ar 44100 -ac 2", AV_CODEC_ID_NONE, nullptr, 0,
     0, 0, AV_CODEC_ID_MP3, 44100, 2},
};

const double kDurationTolerance = 0.2;

std::string Scratch()
{
    static std::string dir = rwtest::ScratchDir("ConversionTest");
    return dir;
}

uint32_t FourCC(const char* text)
{
    return (uint32_t)text[0] | (uint32_t)text[1] << 8 | (uint32_t)text[2] << 16 | (uint32_t)text[3] << 24;
}

// Converts `source` into each scratch output with its argument text, the jobs side by side, and
// gives each job's log once it ended (each must end done).
std::vector<std::string> ConvertSideBySide(const std::string& source,
                                           const std::vector<std::pair<const char*, const char*>>& jobs)
{
    rwtest::LogRecorder log;
    std::vector<int> ids;
    for (const auto& job : jobs)
    {
        JobSettings settings = MakeJobSettings(source, Scratch() + "/" + job.first, job.second);
        ids.push_back(EngineCreateJob(&settings));
    }
    std::vector<std::string> logs(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        SCOPED_TRACE(jobs[i].first);
        EXPECT_GE(ids[i], kFirstJobId);
        if (ids[i] < kFirstJobId)
            continue;
        EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(ids[i]));
        logs[i] = rwtest::LogRecorder::LogOf(ids[i]);
        EXPECT_EQ(0, EngineDestroyJob(ids[i]));
    }
    return logs;
}
} // namespace

TEST(Conversion, MatrixEndsDoneAndReadsBackAsRequested)
{
    rwtest::LogRecorder log;
    for (const ConversionCase& c : kMatrix)
    {
        SCOPED_TRACE(c.output);
        std::string output = Scratch() + "/" + c.output;
        JobSettings settings = MakeJobSettings(rwtest::Media(c.source), output, c.arguments);
        int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id));
        EXPECT_EQ(kProgressDone, EngineFindJob(id)->GetProgress());
        EXPECT_EQ(0, EngineDestroyJob(id));

        rwtest::OutputFacts facts = ProbeOutput(output);
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(c.videoCodec, facts.videoCodec);
        if (c.videoCodec != AV_CODEC_ID_NONE)
        {
            EXPECT_EQ(c.width, facts.width);
            EXPECT_EQ(c.height, facts.height);
            EXPECT_NEAR(c.frameRate, facts.frameRate, 0.01);
            EXPECT_GT(facts.videoFrames, 0);
        }
        if (c.videoTag)
            EXPECT_EQ(FourCC(c.videoTag), facts.videoTag);
        EXPECT_EQ(c.audioCodec, facts.audioCodec);
        EXPECT_EQ(c.sampleRate, facts.sampleRate);
        EXPECT_EQ(c.channels, facts.channels);
        EXPECT_NEAR(rwtest::kClipSeconds, facts.duration, kDurationTolerance);
        EXPECT_GT(facts.packets, 0);
        EXPECT_EQ(0, facts.undecodablePackets);
    }
}

// True when the file's video stream carries a display matrix.
static bool HasDisplayMatrix(const std::string& path)
{
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return false;
    bool found = false;
    for (unsigned i = 0; i < file->nb_streams; ++i)
        found = found || av_stream_get_side_data(file->streams[i], AV_PKT_DATA_DISPLAYMATRIX, nullptr) != nullptr;
    avformat_close_input(&file);
    return found;
}

// Phones store portrait clips as landscape pictures with a display matrix that players follow and
// devices ignore: the pictures are turned (after deinterlacing, before decorations and sizing), so
// that the output stands as the clip is shown, at its own size or one asked for, and carries no
// matrix.
TEST(Conversion, TurnedPicturesStandAsShown)
{
    const struct
    {
        rwtest::ShownClip source;
        const char* output;
        const char* arguments;
        int width, height;
    } cases[] = {
        {rwtest::kShownTurn90, "turn90.mp4", "-vcodec libx264 -acodec aac", 176, 320},
        {rwtest::kShownTurn180, "turn180.avi", "-vcodec mpeg4 -acodec libmp3lame", 320, 176},
        {rwtest::kShownTurn270Deep, "turn270.flv", "-vcodec flv -s 240x320 -acodec libmp3lame -ar 44100", 240, 320},
        {rwtest::kShownTurn90, "turn90.mpg", "-deinterlace -vcodec mpeg1video -s 176x320 -acodec mp2", 176, 320},
        {rwtest::kShownSquare, "square.mp4", "-vcodec libx264 -acodec aac", 320, 176},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        const std::string output = Scratch() + "/" + c.output;
        JobSettings settings = MakeJobSettings(rwtest::Media(c.source.name), output, c.arguments);
        EXPECT_EQ(kEncoderDone, mediajobs::RunJob(settings).state);
        const mediajobs::Decoded decoded = mediajobs::Decode(output);
        ASSERT_FALSE(decoded.luma.empty());
        EXPECT_EQ(c.width, decoded.width);
        EXPECT_EQ(c.height, decoded.height);
        const std::vector<uint8_t>& middle = decoded.luma[decoded.luma.size() / 2];
        EXPECT_STREQ("top left",
                     rwtest::CornerName(rwtest::ReadMarkedPicture(middle.data(), c.width, c.width, c.height).corner));
        EXPECT_FALSE(HasDisplayMatrix(output));
    }
}

// The degrees the file's first picture stream is turned by its display matrix as a player reads
// it (av_display_rotation_get's counter-clockwise angle); NAN without a matrix.
static double DisplayRotation(const std::string& path)
{
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return NAN;
    avformat_find_stream_info(file, nullptr);
    double rotation = NAN;
    for (unsigned i = 0; i < file->nb_streams && std::isnan(rotation); ++i)
    {
        const uint8_t* matrix = av_stream_get_side_data(file->streams[i], AV_PKT_DATA_DISPLAYMATRIX, nullptr);
        if (file->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && matrix)
            rotation = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    }
    avformat_close_input(&file);
    return rotation;
}

// A copy keeps the pictures as stored, so it keeps the display matrix that turns them, in every
// container that can say it (the MP4 family's track header, Matroska's flat projection pose), or a
// portrait phone clip plays on its side; where the container cannot, the log says so. The summary
// names what the file holds and how it is shown.
TEST(Conversion, CopiedTurnedPicturesKeepTheirTurn)
{
    const struct
    {
        const char* output;
        bool carried;
    } cases[] = {{"copy_turn.mp4", true},  {"copy_turn.mov", true},  {"copy_turn.mkv", true},
                 {"copy_turn.avi", false}, {"copy_turn.flv", false}, {"copy_turn.ts", false}};
    const std::string source = rwtest::Media(rwtest::kShownTurn90.name);
    const double sourceRotation = DisplayRotation(source);
    ASSERT_NEAR(-90.0, sourceRotation, 0.01);
    rwtest::LogRecorder log;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        const std::string output = Scratch() + "/" + c.output;
        JobSettings settings = MakeJobSettings(source, output, "-vcodec copy -acodec copy");
        const int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id));
        EXPECT_EQ(0, EngineDestroyJob(id));
        const std::string lines = rwtest::LogRecorder::LogOf(id);
        const mediajobs::Decoded decoded = mediajobs::Decode(output);
        EXPECT_EQ(320, decoded.width);
        EXPECT_EQ(176, decoded.height);
        const double rotation = DisplayRotation(output);
        if (c.carried)
        {
            EXPECT_NEAR(sourceRotation, rotation, 0.01) << lines;
            EXPECT_NE(std::string::npos, lines.find(", 320 x 176 shown turned 90 degrees, at 176 x 320, 25.00 fps"))
                << lines;
            EXPECT_NE(std::string::npos, lines.find("Changed on the way: nothing")) << lines;
        }
        else
        {
            EXPECT_TRUE(std::isnan(rotation)) << rotation;
            EXPECT_NE(std::string::npos, lines.find("The copied pictures are shown turned 90 degrees, and this "
                                                    "target"))
                << lines;
            EXPECT_NE(std::string::npos, lines.find("players show them as stored, on their side")) << lines;
        }
    }
}

TEST(Conversion, TimeLimitWritesNumberedSegments)
{
    std::string output = Scratch() + "/part.mp4";
    JobSettings settings =
        MakeJobSettings(rwtest::Media("long25s.mp4"), output, "-vcodec mpeg4 -b 200 -acodec aac -ab 64 -t 10");
    int id = EngineCreateJob(&settings);
    ASSERT_GE(id, kFirstJobId);
    CEncoder* job = EngineFindJob(id);
    float last = 0.0f;
    bool decreased = false, aboveLimit = false;
    while (!rwtest::IsJobFinished(job->m_state))
    {
        float progress = job->GetProgress();
        decreased = decreased || progress < last;
        aboveLimit = aboveLimit || progress > kProgressRunningMax;
        last = progress;
        ::Sleep(5);
    }
    EXPECT_FALSE(decreased);
    EXPECT_FALSE(aboveLimit);
    EXPECT_EQ(kEncoderDone, (EncoderState)job->m_state);
    EXPECT_EQ(kProgressDone, job->GetProgress());
    EXPECT_EQ(0, EngineDestroyJob(id));

    EXPECT_FALSE(rwtest::PathExists(output));
    EXPECT_FALSE(rwtest::PathExists(Scratch() + "/part - 04.mp4"));
    double total = 0.0;
    const double expected[] = {10.0, 10.0, 5.0};
    for (int n = 1; n <= 3; ++n)
    {
        char name[64];
        snprintf(name, sizeof(name), "/part - %02d.mp4", n);
        rwtest::OutputFacts facts = ProbeOutput(Scratch() + name);
        ASSERT_TRUE(facts.opened) << name;
        EXPECT_NEAR(expected[n - 1], facts.duration, kDurationTolerance) << name;
        EXPECT_EQ(0, facts.undecodablePackets) << name;
        total += facts.duration;
    }
    EXPECT_NEAR(25.0, total, 3 * kDurationTolerance);
}

// The pictures a file's first picture stream decodes to, every one.
static int DecodedPictures(const std::string& path)
{
    return static_cast<int>(mediajobs::Decode(path).luma.size());
}

// x265 writes open groups of pictures: each CRA key picture after the first is led by pictures
// shown before it and stored after it that refer to the group before. A copy split by time must
// not begin a part at such a key picture, where its leading pictures could not be decoded and the
// part before would not hold them: the parts together show every picture the whole copy shows,
// and the log says where a cut moved.
TEST(Conversion, CopySplitKeepsPicturesThatLeadOpenKeyPictures)
{
    const std::string source = rwtest::Media("hevc_open_gop.mp4");
    rwtest::LogRecorder log;
    const std::string whole = Scratch() + "/open_gop_whole.mp4";
    EXPECT_EQ(kEncoderDone, mediajobs::RunJob(MakeJobSettings(source, whole, "-vcodec copy -acodec copy")).state);
    const int shown = DecodedPictures(whole);
    ASSERT_GT(shown, 90);

    const std::string output = Scratch() + "/open_gop.mp4";
    JobSettings settings = MakeJobSettings(source, output, "-vcodec copy -acodec copy -t 1");
    const int id = EngineCreateJob(&settings);
    ASSERT_GE(id, kFirstJobId);
    EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id));
    EXPECT_EQ(0, EngineDestroyJob(id));
    const std::string lines = rwtest::LogRecorder::LogOf(id);
    int parts = 0, partsShown = 0;
    for (int n = 1;; ++n)
    {
        char name[32];
        snprintf(name, sizeof(name), "/open_gop - %02d.mp4", n);
        if (!rwtest::PathExists(Scratch() + name))
            break;
        ++parts;
        partsShown += DecodedPictures(Scratch() + name);
    }
    EXPECT_GE(parts, 1);
    EXPECT_EQ(shown, partsShown) << parts << " parts\n" << lines;
    EXPECT_NE(std::string::npos, lines.find("The copied pictures are not cut at their key picture at 1.20 s: the 4 "
                                            "pictures shown before it are stored after it"))
        << lines;
}

TEST(Conversion, ContainerWithoutDurationKeepsProgressInRange)
{
    std::string output = Scratch() + "/raw.mp4";
    JobSettings settings = MakeJobSettings(rwtest::Media("no_duration.h264"), output, "-vcodec mpeg4 -b 300");
    int id = EngineCreateJob(&settings);
    ASSERT_GE(id, kFirstJobId);
    CEncoder* job = EngineFindJob(id);
    bool outOfRange = false;
    while (!rwtest::IsJobFinished(job->m_state))
    {
        float progress = job->GetProgress();
        outOfRange = outOfRange || !(progress >= 0.0f && progress <= kProgressRunningMax);
        ::Sleep(2);
    }
    EXPECT_FALSE(outOfRange);
    EXPECT_EQ(kEncoderDone, (EncoderState)job->m_state);
    EXPECT_EQ(0, EngineDestroyJob(id));
}

// A transport stream whose program gains a second sound stream six seconds in, after the streams
// were probed: the job converts the streams it mapped, leaves the new one out and ends done.
TEST(Conversion, StreamThatAppearsPartWayIsLeftOut)
{
    const double kLateStreamSeconds = 14.0; // the source's three parts: 6 + 2 + 6 seconds
    const struct
    {
        const char* output;
        const char* arguments;
        AVCodecID videoCodec;
        AVCodecID audioCodec;
    } cases[] = {
        {"late.wav", "-vn 1 -acodec pcm_s16le -ar 44100 -ac 2", AV_CODEC_ID_NONE, AV_CODEC_ID_PCM_S16LE},
        {"late.mp3", "-vn 1 -acodec libmp3lame -ab 128 -ar 44100 -ac 2", AV_CODEC_ID_NONE, AV_CODEC_ID_MP3},
        {"late.mp4", "-vcodec mpeg4 -s 160x120 -r 25 -b 300 -acodec aac -ab 96 -ar 44100 -ac 2", AV_CODEC_ID_MPEG4,
         AV_CODEC_ID_AAC},
    };
    rwtest::LogRecorder log;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        std::string output = Scratch() + "/" + c.output;
        JobSettings settings = MakeJobSettings(rwtest::Media("late_stream.ts"), output, c.arguments);
        int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id)); // a hang guard of a minute
        EXPECT_EQ(0, EngineDestroyJob(id));

        rwtest::OutputFacts facts = ProbeOutput(output);
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(c.videoCodec, facts.videoCodec);
        EXPECT_EQ(c.audioCodec, facts.audioCodec);
        EXPECT_NEAR(kLateStreamSeconds, facts.duration, kDurationTolerance);
        EXPECT_EQ(0, facts.undecodablePackets);
    }
}

// SubRip subtitles converted into every text subtitle format the containers take (asked for, or
// Matroska's own): each output holds the source's cues, with their text and times. The sound is left
// out where the container allows it: a sound encoder's priming moves every stream of some outputs
// on by its length (WebM takes no subtitles alone, and Vorbis primes 128 samples).
TEST(Conversion, TextSubtitlesBecomeEveryTextTarget)
{
    const struct
    {
        const char* output;
        const char* arguments;
        AVCodecID codec;
        double lead; // seconds: the sound's priming, which every stream of the output is moved on by
    } cases[] = {
        {"subrip.mkv", "-vcodec mpeg4 -b 300 -an -scodec subrip", AV_CODEC_ID_SUBRIP, 0},
        {"srt.mkv", "-vcodec mpeg4 -b 300 -an -scodec srt", AV_CODEC_ID_SUBRIP, 0},
        {"ass.mkv", "-vcodec mpeg4 -b 300 -an -scodec ass", AV_CODEC_ID_ASS, 0},
        {"own.mkv", "-vcodec mpeg4 -b 300 -an", AV_CODEC_ID_ASS, 0},
        {"mov_text.mp4", "-vcodec mpeg4 -b 300 -an -scodec mov_text", AV_CODEC_ID_MOV_TEXT, 0},
        {"mov_text.mov", "-vcodec mpeg4 -b 300 -an -scodec mov_text", AV_CODEC_ID_MOV_TEXT, 0},
        {"webvtt.webm", "-vn 1 -acodec libvorbis -ar 44100 -scodec webvtt", AV_CODEC_ID_WEBVTT, 128 / 44100.0},
    };
    const rwtest::SubtitleReadBack source = rwtest::ReadSubtitleCues(rwtest::Media("subtitle_first.mkv"));
    ASSERT_TRUE(source.opened);
    ASSERT_EQ(AV_CODEC_ID_SUBRIP, source.codec);
    ASSERT_EQ(2u, source.cues.size());
    std::vector<std::pair<const char*, const char*>> jobs;
    for (const auto& c : cases)
        jobs.emplace_back(c.output, c.arguments);
    const std::vector<std::string> logs = ConvertSideBySide(rwtest::Media("subtitle_first.mkv"), jobs);
    for (size_t i = 0; i < logs.size(); ++i)
    {
        SCOPED_TRACE(cases[i].output);
        const rwtest::SubtitleReadBack back = rwtest::ReadSubtitleCues(Scratch() + "/" + cases[i].output);
        EXPECT_TRUE(back.opened) << logs[i];
        EXPECT_EQ(cases[i].codec, back.codec);
        EXPECT_EQ(source.cues.size(), back.cues.size());
        for (size_t k = 0; k < back.cues.size() && k < source.cues.size(); ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_EQ(source.cues[k].text, back.cues[k].text);
            EXPECT_NEAR(source.cues[k].start + cases[i].lead, back.cues[k].start, 0.002);
            EXPECT_NEAR(source.cues[k].end + cases[i].lead, back.cues[k].end, 0.002);
        }
    }
}

// An ASS source's header (its styles) goes with its lines into an ASS output, each line keeping the
// style it names; the other text targets start from that header too and give each line the look of
// its style as they can: SubRip as font tags (read back as overrides), MP4 text as style records
// where a line's style is not its default one (the second line's "Sign": DejaVu Serif, 30 points,
// yellow, bold, at the top).
TEST(Conversion, AssSubtitlesKeepTheSourceStyles)
{
    const struct
    {
        const char* output;
        const char* arguments;
        AVCodecID codec;
        const char* texts[2]; // the lines' texts as read back (nullptr: the source's)
    } cases[] = {
        {"ass_styles.mkv", "-vcodec mpeg4 -b 300 -an -scodec ass", AV_CODEC_ID_ASS, {nullptr, nullptr}},
        {"ass_own.mkv", "-vcodec mpeg4 -b 300 -an", AV_CODEC_ID_ASS, {nullptr, nullptr}},
        {"ass_subrip.mkv",
         "-vcodec mpeg4 -b 300 -an -scodec subrip",
         AV_CODEC_ID_SUBRIP,
         {"{\\fnDejaVu Sans}{\\fs24}Second 0{\\fs}{\\fn}",
          "{\\fnDejaVu Serif}{\\fs30}{\\c&HFFFF&}{\\b1}{\\an8}Second 1{\\b0}{\\fs}{\\c}{\\fn}"}},
        {"ass_mov_text.mp4",
         "-vcodec mpeg4 -b 300 -an -scodec mov_text",
         AV_CODEC_ID_MOV_TEXT,
         {nullptr, "{\\b1}{\\fs30}{\\fnDejaVu Serif}{\\1c&HFFFF&}Second 1"}},
    };
    const rwtest::SubtitleReadBack source = rwtest::ReadSubtitleCues(rwtest::Media("subtitle_ass.mkv"));
    ASSERT_TRUE(source.opened);
    ASSERT_EQ(AV_CODEC_ID_ASS, source.codec);
    ASSERT_NE(std::string::npos, source.header.find("Style: Sign,"));
    ASSERT_EQ(2u, source.cues.size());
    ASSERT_EQ("Default", source.cues[0].style);
    ASSERT_EQ("Sign", source.cues[1].style);
    std::vector<std::pair<const char*, const char*>> jobs;
    for (const auto& c : cases)
        jobs.emplace_back(c.output, c.arguments);
    const std::vector<std::string> logs = ConvertSideBySide(rwtest::Media("subtitle_ass.mkv"), jobs);
    for (size_t i = 0; i < logs.size(); ++i)
    {
        SCOPED_TRACE(cases[i].output);
        const rwtest::SubtitleReadBack back = rwtest::ReadSubtitleCues(Scratch() + "/" + cases[i].output);
        EXPECT_TRUE(back.opened) << logs[i];
        EXPECT_EQ(cases[i].codec, back.codec);
        if (cases[i].codec == AV_CODEC_ID_ASS)
            EXPECT_EQ(source.header, back.header);
        ASSERT_EQ(source.cues.size(), back.cues.size());
        for (size_t k = 0; k < back.cues.size(); ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_EQ(cases[i].texts[k] ? cases[i].texts[k] : source.cues[k].text, back.cues[k].text);
            if (cases[i].codec == AV_CODEC_ID_ASS)
                EXPECT_EQ(source.cues[k].style, back.cues[k].style);
            EXPECT_NEAR(source.cues[k].start, back.cues[k].start, 0.002);
            EXPECT_NEAR(source.cues[k].end, back.cues[k].end, 0.002);
        }
    }
}
