#include "RwTest.h"

#include "DamagedMedia.h"
#include "JobFixture.h"
#include "LayoutReadBack.h"
#include "MarkedCorner.h"
#include "MediaReadBack.h"
#include "PictureReadBack.h"
#include "ShapeReadBack.h"
#include "TestMedia.h"

#include "common/SegmentParts.h"
#include "engine/Engine.h"
#include "engine/media/MediaInfo.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using rwtest::MakeJobSettings;

// Sources laid out as phones, cameras and taggers write them, converted and read back: a cover
// picture or a second picture stream never decides the picture that is made, a variable-rate
// source is written at its average rate, and sound keeps its time against the picture in every
// container, also where the container cannot hold a stream's first time.
namespace
{
std::string LayoutScratch()
{
    static std::string dir = rwtest::ScratchDir("StreamLayoutTest");
    return dir;
}

using rwtest::ExpectHeardWithPicture;
using rwtest::LaidOut;
using rwtest::ReadLayout;
using rwtest::ReadLayoutParts;

struct LayoutJob
{
    const char* source;
    const char* output;
    const char* arguments;
};

// A file's pictures, each the number drawn on it, in the order they show, and the bytes of its
// first sound stream's packets, hashed, in file order.
struct PictureAndSoundTrail
{
    bool opened = false;
    std::vector<int> pictures;
    std::vector<size_t> soundPackets;
    std::vector<double> soundTimes; // seconds: where each sound packet starts, in file order
};
PictureAndSoundTrail ReadPictureAndSoundTrail(const std::string& path)
{
    PictureAndSoundTrail trail;
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return trail;
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> fileOwner(&file, avformat_close_input);
    if (avformat_find_stream_info(file, nullptr) < 0)
        return trail;
    const int video = av_find_best_stream(file, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int sound = av_find_best_stream(file, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video < 0 && sound < 0)
        return trail;
    // Sound alone has no pictures to decode.
    const AVCodec* codec = video >= 0 ? avcodec_find_decoder(file->streams[video]->codecpar->codec_id) : nullptr;
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> decoderOwner(&decoder, avcodec_free_context);
    if (video >= 0 && (avcodec_parameters_to_context(decoder, file->streams[video]->codecpar) < 0 ||
                       avcodec_open2(decoder, codec, nullptr) < 0))
        return trail;
    trail.opened = true;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    for (bool more = true; more;)
    {
        more = av_read_frame(file, packet) >= 0;
        if (more && packet->stream_index == sound)
        {
            trail.soundPackets.push_back(
                std::hash<std::string>()(std::string(reinterpret_cast<const char*>(packet->data), packet->size)));
            const int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            trail.soundTimes.push_back(at * av_q2d(file->streams[sound]->time_base));
        }
        if (video >= 0 && (!more || packet->stream_index == video))
        {
            avcodec_send_packet(decoder, more ? packet : nullptr);
            while (avcodec_receive_frame(decoder, frame) >= 0)
                trail.pictures.push_back(
                    rwtest::ReadFrameCounter(frame->data[0], frame->linesize[0], frame->width, frame->height));
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return trail;
}

// The sound packets of a split's parts one after the other, each part expected to hold some.
std::vector<size_t> JoinedPartsSoundPackets(const std::string& output)
{
    std::vector<size_t> joined;
    for (int part = 1;; ++part)
    {
        const PictureAndSoundTrail trail = ReadPictureAndSoundTrail(rwtest::LayoutPartPath(output, part));
        if (!trail.opened)
            break;
        EXPECT_FALSE(trail.soundPackets.empty()) << "part " << part;
        joined.insert(joined.end(), trail.soundPackets.begin(), trail.soundPackets.end());
    }
    return joined;
}

// Runs the conversions side by side; the state each ended in.
// With `logs`, each job's log lines, joined (a LogRecorder must be recording).
template <size_t N>
std::vector<EncoderState> RunLayoutJobs(const LayoutJob (&table)[N], std::vector<std::string>* logs = nullptr)
{
    std::vector<int> ids;
    for (const LayoutJob& c : table)
    {
        JobSettings settings = MakeJobSettings(rwtest::Media(c.source), LayoutScratch() + "/" + c.output, c.arguments);
        ids.push_back(EngineCreateJob(&settings));
    }
    std::vector<EncoderState> states;
    for (int id : ids)
    {
        states.push_back(id >= kFirstJobId ? rwtest::WaitForJobEnd(id) : kEncoderFailed);
        if (id >= kFirstJobId)
            EngineDestroyJob(id);
    }
    if (logs)
        for (int id : ids)
        {
            std::string log;
            for (const auto& line : rwtest::LogRecorder::Snapshot())
                if (line.first == id)
                    log += line.second;
            logs->push_back(log);
        }
    return states;
}

// Runs the jobs side by side and reads each output back: a job that does not end done fails the
// test (with its log, where logs are asked) and gives a layout that did not open.
template <size_t N>
std::vector<LaidOut> RunAndReadLayouts(const LayoutJob (&table)[N], std::vector<std::string>* logs = nullptr)
{
    const std::vector<EncoderState> states = RunLayoutJobs(table, logs);
    std::vector<LaidOut> layouts;
    for (size_t i = 0; i < N; ++i)
    {
        EXPECT_EQ(states[i], kEncoderDone) << table[i].output << (logs ? "\n" + (*logs)[i] : std::string());
        layouts.push_back(states[i] == kEncoderDone ? ReadLayout(LayoutScratch() + "/" + table[i].output) : LaidOut());
    }
    return layouts;
}

// Runs the jobs side by side (RunLayoutJobs, with `logs` as there) and hands each job that ended
// done to `check`, with its row and its output's path, under the output's name as a trace: a job
// that does not end done fails the test (with its log, where logs are asked) and is not checked.
template <size_t N, class Check>
void CheckLayoutJobs(const LayoutJob (&table)[N], std::vector<std::string>* logs, Check check)
{
    const std::vector<EncoderState> states = RunLayoutJobs(table, logs);
    for (size_t i = 0; i < N; ++i)
    {
        SCOPED_TRACE(table[i].output);
        EXPECT_EQ(states[i], kEncoderDone) << (logs ? (*logs)[i] : std::string());
        if (states[i] == kEncoderDone)
            check(i, LayoutScratch() + "/" + table[i].output);
    }
}

const char* const kLayoutDivx = "-vcodec mpeg4 -vtag DIVX -b 600 -acodec libmp3lame -ab 128 -ar 44100 -ac 2";
// "DivX Movie" as the task manager gives it.
const char* const kLayoutDivxMovie = "-vcodec mpeg4 -vtag DIVX -s 640x480 -b 1200 -threads 0 -pix_fmt yuv420p "
                                     "-acodec libmp3lame -ab 128 -ar 44100 -ac 2";
const char* const kLayoutMp4 = "-vcodec libx264 -b 300 -acodec aac -ab 96 -ar 44100 -ac 2";
const char* const kLayoutMpeg4Mp4 = "-vcodec mpeg4 -b 300 -acodec aac -ab 96 -ar 44100 -ac 2";
const char* const kLayoutMov = "-vcodec mpeg4 -b 300 -acodec aac -ab 96 -ar 44100 -ac 2";
const char* const kLayoutWmv = "-vcodec wmv2 -b 500 -acodec wmav2 -ab 64 -ar 44100 -ac 2";
const char* const kLayoutFlv = "-vcodec flv -b 400 -acodec libmp3lame -ab 64 -ar 22050 -ac 2";
const char* const kLayoutMpg = "-vcodec mpeg1video -b 800 -acodec mp2 -ab 128 -ar 44100 -ac 2";
// The sound profiles "MP3 Audio", "AAC Audio" and "WAV Audio".
const char* const kLayoutMp3Profile = "-vn 1 -acodec libmp3lame -ab 192 -ar 44100 -ac 2";
const char* const kLayoutAacProfile = "-vn 1 -acodec aac -ab 128 -ar 44100 -ac 2";
const char* const kLayoutWavProfile = "-vn 1 -acodec pcm_s16le -ar 44100 -ac 2";
} // namespace

// The picture made is the source's first picture stream that is not a cover: its size, and all its
// pictures. A song with a cover makes sound alone, even where a picture codec is asked.
TEST(StreamLayout, CoversAndSecondPicturesDoNotDecideThePicture)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"cover_jpeg.mp4", "cover.avi", kLayoutDivx},
        {"cover_jpeg.mp4", "cover.mp4", "-vcodec mpeg4 -acodec aac"},
        {"cover_jpeg.mp3", "song.mp4", "-vcodec mpeg4 -acodec aac"},
        {"cover_png.m4a", "song.mp3", "-acodec libmp3lame -ab 128"},
        {"cover_jpeg.mp3", "song.m4a", "-acodec aac -ab 96"},
        {"two_pictures.mkv", "two.avi", kLayoutDivx},
        {"two_pictures.mkv", "two.mp4", kLayoutMp4},
        {"cover_jpeg.mp3", "song.mpg", "-target pal-vcd"},
    };
    const struct
    {
        int width, height; // 0: no picture
    } expected[] = {{320, 240}, {320, 240}, {0, 0}, {0, 0}, {0, 0}, {320, 240}, {320, 240}, {0, 0}};
    std::vector<std::string> logs;
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table, &logs);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.opened);
        EXPECT_TRUE(back.hasSound);
        EXPECT_EQ(back.pictureStreams, expected[i].width ? 1 : 0);
        EXPECT_EQ(back.width, expected[i].width);
        EXPECT_EQ(back.height, expected[i].height);
        if (expected[i].width)
        {
            EXPECT_NEAR(back.pictures, 50, 2); // two seconds at 25
            EXPECT_NEAR(back.rate, 25, 0.1);
        }
        // A target that writes video says why a song gave it none, not that nothing changed.
        const std::string arguments = table[i].arguments;
        const bool videoAsked =
            arguments.find("-vcodec") != std::string::npos || arguments.find("-target") != std::string::npos;
        const bool told =
            logs[i].find("Changed on the way: the video left out, as the source has none\n") != std::string::npos;
        EXPECT_EQ(told, videoAsked && !expected[i].width) << logs[i];
        if (told)
            EXPECT_EQ(std::string::npos, logs[i].find("Changed on the way: nothing")) << logs[i];
    }
}

// The media information and the thumbnail describe the same main picture.
TEST(StreamLayout, InfoAndThumbnailDescribeTheMainPicture)
{
    const struct
    {
        const char* source;
        int width, height; // 0: no picture
        double rate;
    } cases[] = {{"cover_jpeg.mp4", 320, 240, 25}, {"two_pictures.mkv", 320, 240, 25}, {"cover_jpeg.mp3", 0, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        MediaInfo info;
        ASSERT_EQ(EngineGetMediaInfo(rwtest::Media(c.source).c_str(), &info), 0);
        EXPECT_EQ(info.hasVideo, c.width ? 1 : 0);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        if (c.width)
        {
            EXPECT_NEAR(info.frameRate, c.rate, 0.01);
            EXPECT_STRNE(info.videoCodec, "mjpeg");
        }
        const std::string bmp = LayoutScratch() + "/thumb.bmp";
        remove(bmp.c_str());
        const int made = EngineMakeThumbnail(rwtest::Media(c.source).c_str(), bmp.c_str());
        EXPECT_EQ(made, c.width ? 0 : -1);
        if (!c.width)
            continue;
        FILE* f = fopen(bmp.c_str(), "rb");
        ASSERT_TRUE(f);
        unsigned char header[26] = {};
        EXPECT_EQ(fread(header, 1, sizeof(header), f), sizeof(header));
        fclose(f);
        const int width = header[18] | header[19] << 8, height = header[22] | header[23] << 8;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// 40 pictures in 2.3 s with gaps and a burst at 5 ms are written at their average rate, about 17.4
// pictures a second, repeated or dropped to it: not at the 200 a second of the burst.
TEST(StreamLayout, VariableRateSourcesKeepTheirAverageRate)
{
    const LayoutJob table[] = {
        {"phone_rate.mp4", "phone.mp4", kLayoutMp4}, {"phone_rate.mp4", "phone_mpeg4.mp4", kLayoutMpeg4Mp4},
        {"phone_rate.mp4", "phone.mov", kLayoutMov}, {"phone_rate.mp4", "phone.wmv", kLayoutWmv},
        {"phone_rate.mp4", "phone.flv", kLayoutFlv}, {"phone_rate.mp4", "phone.avi", kLayoutDivx},
        {"phone_rate.mp4", "phone.mkv", kLayoutMp4},
    };
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.opened);
        EXPECT_NEAR(back.pictures, 40, 3);
        EXPECT_GT(back.rate, 15);
        EXPECT_LT(back.rate, 20);
    }
}

// Screen recordings with no length or no average rate in their header (40 pictures over 3 s, the
// closest two 5 ms apart) are written at their average rate over their whole length as the
// "MP4 H.264 Video" profile writes them: about 40 pictures at 13.3 a second, not 468 at 200. Each
// picture shows from its own time within an output frame: the one after the still stretch from
// 2.0 s to 2.4 s at 2.4 s, and the one before it fills the stretch (it showed 0.37 s early).
TEST(StreamLayout, RecordingsKeepTheirAverageRateAndEachPictureItsTime)
{
    const char* const kMp4H264Profile = "-vcodec libx264 -s 320x240 -vb 1500 -threads 0 -pix_fmt yuv420p -acodec aac "
                                        "-ab 128 -ar 44100 -ac 2";
    std::vector<std::string> outputs;
    for (const rwtest::RecorderClip& c : rwtest::kRecorderClips)
        outputs.push_back(std::string(c.name) + ".mp4");
    const LayoutJob table[] = {
        {rwtest::kRecorderClips[0].name, outputs[0].c_str(), kMp4H264Profile},
        {rwtest::kRecorderClips[1].name, outputs[1].c_str(), kMp4H264Profile},
        {rwtest::kRecorderClips[2].name, outputs[2].c_str(), kMp4H264Profile},
        {rwtest::kRecorderClips[3].name, outputs[3].c_str(), kMp4H264Profile},
        {rwtest::kRecorderClips[0].name, "recorder_live.webm.avi", kLayoutDivx},
        {rwtest::kRecorderClips[2].name, "recorder_live.mkv.avi", kLayoutDivx},
    };
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.opened);
        EXPECT_NEAR(back.pictures, rwtest::kRecorderPictures, 3);
        EXPECT_NEAR(back.rate, rwtest::kRecorderAverageRate, rwtest::kRecorderAverageRate * 0.05);
        const double frame = 1 / rwtest::kRecorderAverageRate;
        EXPECT_NEAR(back.numberShown[rwtest::kRecorderBeforeStill], 2.0, frame);
        EXPECT_NEAR(back.numberShown[rwtest::kRecorderAfterStill], 2.4, frame);
    }
}

// A recording idle for longer than the 10 s a transport stream's clock may jump by keeps its still:
// the picture after it comes at its own time, in step with the sound, in outputs of constant rate.
TEST(StreamLayout, ALongStillKeepsThePictureAfterItInStep)
{
    const LayoutJob table[] = {
        {rwtest::kRecorderLongStill, "long_still.avi", kLayoutDivx},
        {rwtest::kRecorderLongStill, "long_still.mpg", "-vcodec mpeg2video -r 25 -acodec mp2 -ab 128"},
    };
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.opened);
        ASSERT_GT(back.rate, 0);
        ASSERT_GE(back.numberShown[0], 0);
        EXPECT_NEAR(back.numberShown[rwtest::kLongStillAfter] - back.numberShown[0], rwtest::kLongStillAfterSeconds,
                    1.5 / back.rate);
    }
}

// A job on a recording whose header gives no length shows how far it has got while it runs.
TEST(StreamLayout, RecordingsWithoutALengthShowProgress)
{
    for (const rwtest::RecorderClip& c : rwtest::kRecorderClips)
    {
        if (!c.live)
            continue;
        SCOPED_TRACE(c.name);
        rwtest::TurnHold hold(100); // of about 190 packets
        JobSettings settings = MakeJobSettings(rwtest::Media(c.name), LayoutScratch() + "/progress.mp4", kLayoutMp4);
        const int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        ASSERT_TRUE(rwtest::WaitUntilHeld(EngineFindJob(id)));
        const float progress = EngineFindJob(id)->GetProgress();
        EXPECT_GT(progress, 20.0f);
        EXPECT_LT(progress, 80.0f);
        hold.Release();
        EXPECT_EQ(rwtest::WaitForJobEnd(id), kEncoderDone);
        EXPECT_EQ(EngineFindJob(id)->GetProgress(), kProgressDone);
        EngineDestroyJob(id);
    }
}

// Sound that starts 2 s after the picture, and a picture that starts 2 s after the sound, keep
// that distance in every container: the source's picture numbered 10 (0.4 s into the picture) is
// shown 1.6 s before the sound is first heard, or 2.4 s after it. Sound-only outputs keep the
// sound's time from the source's start, and their closing note says that silence goes before it.
TEST(StreamLayout, SoundAndPictureStayInStep)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"late_sound.mp4", "late_sound.avi", kLayoutDivx},
        {"late_sound.mp4", "late_sound.mp4", kLayoutMp4},
        {"late_sound.mp4", "late_sound.wmv", kLayoutWmv},
        {"late_sound.mp4", "late_sound.flv", kLayoutFlv},
        {"late_sound.mp4", "late_sound.mpg", kLayoutMpg},
        {"late_sound.mp4", "late_sound.mp3", "-vn 1 -acodec libmp3lame -ab 128"},
        {"late_sound.mp4", "late_sound.m4a", "-vn 1 -acodec aac -ab 96"},
        {"late_picture.mp4", "late_picture.avi", kLayoutDivx},
        {"late_picture.mp4", "late_picture.mp4", kLayoutMp4},
        {"late_picture.mp4", "late_picture.wmv", kLayoutWmv},
        {"late_picture.mp4", "late_picture.flv", kLayoutFlv},
        {"late_picture.mp4", "late_picture.mpg", kLayoutMpg},
        {"late_picture.mp4", "late_picture.mp3", "-vn 1 -acodec libmp3lame -ab 128"},
    };
    std::vector<std::string> logs;
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table, &logs);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.opened);
        const bool lateSound = std::string(table[i].source) == "late_sound.mp4";
        const bool noted = logs[i].find(" s are silence, before the source's sound starts") != std::string::npos;
        EXPECT_EQ(noted, lateSound && back.pictureStreams == 0) << logs[i];
        if (noted)
            EXPECT_NE(
                logs[i].find("Changed on the way: the first 1.98 s are silence, before the source's sound starts\n"),
                std::string::npos)
                << logs[i];
        ASSERT_GE(back.soundHeard, 0);
        if (back.pictureStreams == 0)
        {
            EXPECT_NEAR(back.soundHeard, lateSound ? 2.0 : 0.0, 0.1);
            continue;
        }
        ASSERT_GE(back.markShown, 0);
        EXPECT_NEAR(back.markShown - back.soundHeard, lateSound ? -1.6 : 2.4, 0.1);
    }
}

// The sound after a pause, read back from `back`: it resumes (the pause was not closed up) at
// `resume` seconds, with its picture where there are pictures, and lasts up to the source's `end`.
static void ExpectResumedInPlace(const LaidOut& back, double resume, double end)
{
    if (back.soundResumed < 0)
    {
        ADD_FAILURE() << "the pause was closed up";
        return;
    }
    EXPECT_NEAR(back.soundLast - back.soundResumed, end - resume, 0.1);
    if (back.pictureStreams == 0)
        EXPECT_NEAR(back.soundResumed, resume, 0.1);
    else
        ExpectHeardWithPicture(back, back.soundResumed, resume);
}

// Sound that pauses for 1, 5 or 15 s and resumes (in MP4, FLV, MPEG TS and Matroska, also a fifth
// of a second before the source's end) resumes at its own time against the pictures in every
// container and in sound-only outputs: the pause is filled with silence, once, and the log says
// where and its closing note how much. It is not closed up, and no other silence goes in. So too
// a radio channel's capture, sound alone, whose sound stops from 5 to 20 s of 30 (an MPEG TS
// joined across the gap, Matroska, M4A): with no pictures to show where the clock is, its pause
// is no jump of the clock, through the sound profiles.
TEST(StreamLayout, SoundAfterAPauseKeepsItsTime)
{
    rwtest::LogRecorder recorder;
    const char* const kLayoutTs = "-vcodec mpeg2video -b 800 -acodec mp2 -ab 128 -ar 44100 -ac 2";
    const LayoutJob table[] = {
        {"sound_pause1.mp4", "pause1.avi", kLayoutDivx},
        {"sound_pause1.mp4", "pause1.mkv", kLayoutMp4},
        {"sound_pause1.mp4", "pause1.mp3", "-vn 1 -acodec libmp3lame -ab 128"},
        {"sound_pause5.flv", "pause5.flv", kLayoutFlv},
        {"sound_pause5.flv", "pause5.mp4", kLayoutMp4},
        {"sound_pause5.flv", "pause5.m4a", "-vn 1 -acodec aac -ab 96"},
        {"sound_pause15.ts", "pause15ts.ts", kLayoutTs},
        {"sound_pause15.ts", "pause15ts.mpg", kLayoutMpg},
        {"sound_pause15.ts", "pause15ts.avi", kLayoutDivx},
        {"sound_pause15.ts", "pause15ts.mp3", "-vn 1 -acodec libmp3lame -ab 128"},
        {"sound_pause15.mkv", "pause15.mkv", kLayoutMp4},
        {"sound_pause15.mkv", "pause15.flv", kLayoutFlv},
        {"sound_pause15.mkv", "pause15.wmv", kLayoutWmv},
        {"sound_pause15.mkv", "pause15.mp3", "-vn 1 -acodec libmp3lame -ab 128"},
        {"sound_pause_end.mkv", "pause_end.mp4", kLayoutMpeg4Mp4},
        {"sound_pause_end.mkv", "pause_end.mpg", kLayoutMpg},
        {"sound_pause_end.mkv", "pause_end.wav", "-vn 1 -acodec pcm_s16le"},
        {"radio_pause.ts", "radio_ts.mp3", kLayoutMp3Profile},
        {"radio_pause.ts", "radio_ts.m4a", kLayoutAacProfile},
        {"radio_pause.ts", "radio_ts.wav", kLayoutWavProfile},
        {"radio_pause.mka", "radio_mka.mp3", kLayoutMp3Profile},
        {"radio_pause.m4a", "radio_m4a.m4a", kLayoutAacProfile},
    };
    const struct
    {
        double resume, end; // seconds: where the sound resumes, and the source's end
    } expected[] = {{3, 6},     {3, 6},     {3, 6},     {7.5, 9},   {7.5, 9},   {7.5, 9},   {17.5, 20}, {17.5, 20},
                    {17.5, 20}, {17.5, 20}, {17.5, 20}, {17.5, 20}, {17.5, 20}, {17.5, 20}, {5.8, 6},   {5.8, 6},
                    {5.8, 6},   {20, 30},   {20, 30},   {20, 30},   {20, 30},   {20, 30}};
    static_assert(sizeof(table) / sizeof(table[0]) == sizeof(expected) / sizeof(expected[0]), "a row each");
    std::vector<std::string> logs;
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table, &logs);
    const std::string told = " s of the output, where the source's sound pauses\n";
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.opened);
        const size_t at = logs[i].find(told);
        EXPECT_NE(at, std::string::npos) << logs[i];
        EXPECT_EQ(logs[i].find(told, at + 1), std::string::npos) << logs[i];
        EXPECT_NE(logs[i].find(" s of silence put where the source's sound pauses, so that the sound after each pause "
                               "keeps its time\n"),
                  std::string::npos)
            << logs[i];
        ExpectResumedInPlace(back, expected[i].resume, expected[i].end);
    }
}

// Copied sound that pauses keeps its time in every target: one that keeps no times for its sound
// (AVI, a raw MP2, MP3 or AAC file) has the pause filled with silent frames of the copied codec and
// says so once, one that keeps them (MKV, MP4, TS) keeps the gap as times and puts nothing in. The
// sound after the pause is heard with its picture (in sound alone, at its time) and lasts up to the
// end. So too AAC-LC from an M4A, whose last packet before the pause is stored as long as the
// pause: its pause was closed up without a word.
TEST(StreamLayout, SoundAfterAPauseKeepsItsTimeWhenCopied)
{
    rwtest::LogRecorder recorder;
    const char* const kCopyMpeg4 = "-vcodec mpeg4 -acodec copy";
    const char* const kCopyAlone = "-vn 1 -acodec copy";
    const LayoutJob table[] = {
        {"sound_pause15.ts", "copy15.avi", kCopyMpeg4},
        {"sound_pause15.ts", "copy15.mp2", kCopyAlone},
        {"sound_pause15.ts", "copy15.mkv", kCopyMpeg4},
        {"sound_pause15.ts", "copy15.ts", "-vcodec mpeg2video -acodec copy"},
        {"sound_pause5.flv", "copy5.avi", kCopyMpeg4},
        {"sound_pause5.flv", "copy5.mp3", kCopyAlone},
        {"sound_pause5.flv", "copy5.mp4", kCopyMpeg4},
        {"radio_pause.ts", "radio_copy.mp2", kCopyAlone},
        {"radio_pause.m4a", "radio_copy_aac.avi", kCopyAlone},
        {"radio_pause.m4a", "radio_copy.aac", kCopyAlone},
    };
    const struct
    {
        double resume, end; // seconds: where the sound resumes, and the source's end
        bool filled;        // the target keeps no times for its sound
    } expected[] = {{17.5, 20, true}, {17.5, 20, true}, {17.5, 20, false}, {17.5, 20, false}, {7.5, 9, true},
                    {7.5, 9, true},   {7.5, 9, false},  {20, 30, true},    {20, 30, true},    {20, 30, true}};
    static_assert(sizeof(table) / sizeof(table[0]) == sizeof(expected) / sizeof(expected[0]), "a row each");
    std::vector<std::string> logs;
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table, &logs);
    const std::string told = " s of the output, where the source's sound pauses\n";
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.opened);
        const size_t at = logs[i].find("Silence put in from ");
        if (expected[i].filled && at == std::string::npos)
            ADD_FAILURE() << "no silence said\n" << logs[i];
        else if (expected[i].filled)
        {
            EXPECT_EQ(logs[i].find("Silence put in from ", at + 1), std::string::npos) << logs[i];
            double from = 0, to = 0;
            EXPECT_EQ(sscanf(logs[i].c_str() + at, "Silence put in from %lf s to %lf s", &from, &to), 2) << logs[i];
            EXPECT_EQ(logs[i].compare(logs[i].find(" s", logs[i].find(" s to ", at) + 6), told.size(), told), 0)
                << logs[i];
            EXPECT_NEAR(to, expected[i].resume, 0.1);
            EXPECT_LT(from, to - 1);
        }
        else
            EXPECT_EQ(at, std::string::npos) << logs[i];
        ExpectResumedInPlace(back, expected[i].resume, expected[i].end);
        EXPECT_NEAR(back.soundNext - back.soundStart, expected[i].end, 0.15);
        // Sound alone: the summary gives the length the output holds. A raw AAC file's was
        // estimated from its first frames' bit rate, which its silent frames pull down (16.24 s).
        if (back.pictureStreams != 0)
            continue;
        const size_t written = logs[i].find("Written: ");
        ASSERT_NE(written, std::string::npos) << logs[i];
        const size_t length = logs[i].rfind(", ", logs[i].find('\n', written)) + 2;
        int hours = -1, minutes = -1;
        double seconds = -1;
        ASSERT_EQ(sscanf(logs[i].c_str() + length, "%d:%d:%lf", &hours, &minutes, &seconds), 3) << logs[i];
        EXPECT_NEAR(hours * 3600 + minutes * 60 + seconds, back.soundNext, 0.05) << logs[i];
    }
}

// The part of a split of `output` that the log line holding `at` names before it, as the user gave
// the output (a Win32 path), as the summary names it: its number, or 0 where the line names none.
static int NamedPart(const std::string& log, size_t at, const std::string& output)
{
    const size_t line = log.rfind('\n', at);
    const size_t start = line == std::string::npos ? 0 : line + 1;
    const std::string named = log.substr(start, at - start);
    for (int number = 1; number <= 99; ++number)
    {
        const std::string name = SegmentFileName(rwtest::ToWin32Path(output), number) + ": ";
        if (named.size() >= name.size() && named.compare(named.size() - name.size(), name.size(), name) == 0)
            return number;
    }
    return 0;
}

// Copied sound alone split by time through the source's pause (of 5 s to 20 s, or 5 s to 15 s),
// also where a cut falls where the pause begins, in MP2 and in AAC from an M4A (whose last packet
// before the pause is stored as long as the pause): the parts together hold the whole output's
// sound, every packet once and in order. Where the target keeps no times for its sound (a raw MP2 file,
// AVI) the pause is filled across every part it spans, as the whole output's is, each part but the
// last its limit's length, and each part's silence line names its part, the first in the part the
// pause begins in, from where the sound pauses. Where the target keeps times for its sound
// (Matroska, MPEG TS) a part that would lie wholly in the pause holds nothing and is not written:
// the log names the stretch no part holds, once, and the part after it starts where the sound
// resumes. A part that lay wholly in the pause failed the job ("too short ... to write any of
// it"), and the parts after the one the pause began in started where the sound resumed.
TEST(StreamLayout, SoundAfterAPauseCopiedAloneSplitHoldsTheWholeOutput)
{
    rwtest::LogRecorder recorder;
    const char* const kCopyAlone = "-vn 1 -acodec copy";
    const LayoutJob table[] = {
        {"radio_pause.ts", "radio_copy_whole.mp2", kCopyAlone},
        {"radio_pause.ts", "radio_copy_time.mp2", "-vn 1 -acodec copy -t 2"},
        {"radio_pause.ts", "radio_copy_whole1.mp2", kCopyAlone},
        {"radio_pause.ts", "radio_copy_time1.mp2", "-vn 1 -acodec copy -t 1"},
        {"radio_pause10.ts", "radio10_copy_whole.mp2", kCopyAlone},
        {"radio_pause10.ts", "radio10_copy_time.mp2", "-vn 1 -acodec copy -t 2"},
        {"radio_pause10.ts", "radio10_copy_whole.avi", kCopyAlone},
        {"radio_pause10.ts", "radio10_copy_time.avi", "-vn 1 -acodec copy -t 3"},
        {"radio_pause.ts", "radio_copy_whole.mka", kCopyAlone},
        {"radio_pause.ts", "radio_copy_time1.mka", "-vn 1 -acodec copy -t 1"},
        {"radio_pause.ts", "radio_copy_whole2.mka", kCopyAlone},
        {"radio_pause.ts", "radio_copy_time2.mka", "-vn 1 -acodec copy -t 2"},
        {"radio_pause.ts", "radio_copy_whole.ts", kCopyAlone},
        {"radio_pause.ts", "radio_copy_time.ts", "-vn 1 -acodec copy -t 2.5"},
        {"radio_pause.m4a", "radio_aac_copy_whole.avi", kCopyAlone},
        {"radio_pause.m4a", "radio_aac_copy_time.avi", "-vn 1 -acodec copy -t 3"},
        {"radio_pause.m4a", "radio_aac_copy_whole.aac", kCopyAlone},
        {"radio_pause.m4a", "radio_aac_copy_time.aac", "-vn 1 -acodec copy -t 2"},
        {"radio_pause.m4a", "radio_aac_copy_whole.mka", kCopyAlone},
        {"radio_pause.m4a", "radio_aac_copy_time.mka", "-vn 1 -acodec copy -t 2"},
        {"radio_pause.m4a", "radio_aac_copy_whole.m4a", kCopyAlone},
        {"radio_pause.m4a", "radio_aac_copy_time.m4a", "-vn 1 -acodec copy -t 2"},
        // The pause begins less than a frame before the cut: the part waits for no packet past it.
        {"radio_pause.ts", "radio_copy_whole3.mp2", kCopyAlone},
        {"radio_pause.ts", "radio_copy_time51.mp2", "-vn 1 -acodec copy -t 5.1"},
        {"radio_pause.ts", "radio_copy_whole.avi", kCopyAlone},
        {"radio_pause.ts", "radio_copy_time51.avi", "-vn 1 -acodec copy -t 5.1"},
    };
    const struct
    {
        double pause, resume; // seconds of the source
        double limit;         // seconds: each part's
        bool filled;          // the target keeps no times for its sound
        size_t parts;
    } expected[] = {{5, 20, 2, true, 15},  {5, 20, 1, true, 30}, {5, 15, 2, true, 15},   {5, 15, 3, true, 10},
                    {5, 20, 1, false, 15}, {5, 20, 2, false, 8}, {5, 20, 2.5, false, 6}, {5, 20, 3, true, 10},
                    {5, 20, 2, true, 15},  {5, 20, 2, false, 8}, {5, 20, 2, false, 8},   {5, 20, 5.1, true, 6},
                    {5, 20, 5.1, true, 6}};
    static_assert(sizeof(table) / sizeof(table[0]) == 2 * sizeof(expected) / sizeof(expected[0]), "a row each");
    const double kSoundFrame = 1152 / 44100.0; // seconds: the sources' MP2 frames
    const std::string kNoPart = "The output has no part from ";
    const std::string kSilence = "Silence put in from ";
    std::vector<std::string> logs;
    const std::vector<EncoderState> states = RunLayoutJobs(table, &logs);
    for (size_t i = 0; i < states.size(); i += 2)
    {
        const auto& want = expected[i / 2];
        const std::string& log = logs[i + 1];
        SCOPED_TRACE(table[i + 1].output);
        ASSERT_EQ(states[i], kEncoderDone) << logs[i];
        ASSERT_EQ(states[i + 1], kEncoderDone) << log;
        const std::string output = LayoutScratch() + "/" + table[i + 1].output;
        const PictureAndSoundTrail whole = ReadPictureAndSoundTrail(LayoutScratch() + "/" + table[i].output);
        ASSERT_TRUE(whole.opened);
        const std::vector<size_t> joined = JoinedPartsSoundPackets(output);
        EXPECT_EQ(joined.size(), whole.soundPackets.size());
        EXPECT_TRUE(joined == whole.soundPackets) << "a sound packet lost, written twice or moved";
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        EXPECT_EQ(parts.size(), want.parts);
        // A transport stream of sound alone is as long as the sound it holds, in its media
        // information and so in the summary: the span of its times leaves out all but the first
        // frame of its last packet (a 2 s part's 77 MP2 frames were given 1.85 s, the whole 29.87 s).
        if (strstr(output.c_str(), ".ts"))
        {
            MediaInfo info;
            ASSERT_EQ(EngineGetMediaInfo((LayoutScratch() + "/" + table[i].output).c_str(), &info), 0);
            EXPECT_NEAR(info.duration / 1e6, whole.soundTimes.back() + kSoundFrame - whole.soundTimes.front(), 0.01);
            for (size_t p = 0; p < parts.size(); ++p)
            {
                ASSERT_EQ(EngineGetMediaInfo(rwtest::LayoutPartPath(output, static_cast<int>(p) + 1).c_str(), &info),
                          0);
                EXPECT_NEAR(info.duration / 1e6, parts[p].soundNext - parts[p].soundStart, 0.01) << "part " << p + 1;
            }
        }
        // Matroska and M4A take their length from where the last packet ends: the part that ends
        // on the last packet before the pause (stored by the M4A source as long as the pause) is
        // as long as the sound it holds, not 15 s longer, and so is the whole output.
        if (strstr(output.c_str(), ".mka") || strstr(output.c_str(), ".m4a"))
        {
            const LaidOut all = ReadLayout(LayoutScratch() + "/" + table[i].output);
            MediaInfo info;
            ASSERT_EQ(EngineGetMediaInfo((LayoutScratch() + "/" + table[i].output).c_str(), &info), 0);
            EXPECT_NEAR(info.duration / 1e6, all.soundNext, 0.05);
            for (size_t p = 0; p < parts.size(); ++p)
            {
                ASSERT_EQ(EngineGetMediaInfo(rwtest::LayoutPartPath(output, static_cast<int>(p) + 1).c_str(), &info),
                          0);
                EXPECT_NEAR(info.duration / 1e6, parts[p].soundNext, 0.05) << "part " << p + 1;
            }
        }
        const size_t noPart = log.find(kNoPart);
        EXPECT_EQ(noPart == std::string::npos, want.filled) << log;
        if (!want.filled)
        {
            EXPECT_EQ(log.find(kNoPart, noPart + 1), std::string::npos) << "told more than once\n" << log;
            EXPECT_EQ(log.find(kSilence), std::string::npos) << log;
            double from = -1, to = -1;
            ASSERT_EQ(sscanf(log.c_str() + noPart, "The output has no part from %lf s to %lf s:", &from, &to), 2);
            // From the end of the part the pause begins in (which may run a packet past its cut)
            // to where the sound resumes.
            EXPECT_NEAR(from, ceil(want.pause / want.limit - 0.01) * want.limit, kSoundFrame);
            EXPECT_NEAR(to, want.resume, kSoundFrame);
            continue;
        }
        // Every part but the last lasts its limit, to within a sound frame at each end (a cut takes
        // the packet it falls in whole; the first part of AAC holds its encoder's lead in too).
        for (size_t p = 0; p + 1 < parts.size(); ++p)
            EXPECT_NEAR(parts[p].soundNext - parts[p].soundStart, want.limit, 2 * kSoundFrame) << "part " << p + 1;
        // A silence line in each part that a stretch of the pause lies in, naming its part: the
        // first in the part the pause begins in, from where the sound pauses.
        const int pausePart = static_cast<int>(floor(want.pause / want.limit + 0.01)) + 1;
        const int resumePart = static_cast<int>(floor(want.resume / want.limit + 0.01)) + 1;
        std::vector<int> named;
        for (size_t at = log.find(kSilence); at != std::string::npos; at = log.find(kSilence, at + 1))
            named.push_back(NamedPart(log, at, output));
        ASSERT_FALSE(named.empty()) << log;
        EXPECT_EQ(named.front(), pausePart) << log;
        for (size_t n = 0; n < named.size(); ++n)
            EXPECT_EQ(named[n], pausePart + static_cast<int>(n)) << log;
        EXPECT_GE(named.back(), resumePart - 1) << log;
        double from = 0, to = 0;
        const size_t at = log.find(kSilence);
        ASSERT_EQ(sscanf(log.c_str() + at, "Silence put in from %lf s to %lf s of this part", &from, &to), 2);
        EXPECT_NEAR(from, want.pause - (pausePart - 1) * want.limit, kSoundFrame);
        EXPECT_NEAR(to, want.limit, 2 * kSoundFrame);
    }
}

// The MPEG audio frames that `data` holds one after the other, by layer (1 to 3), walked by their
// headers' lengths (MPEG-1 at the source's rate and channels); false where a frame's header does
// not hold, is of another rate or mode, or the data ends inside a frame.
bool CountMpegFrames(const uint8_t* data, size_t size, int rate, bool mono, int byLayer[4])
{
    static const int kKbps[3][15] = {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    static const int kRates[] = {44100, 48000, 32000, 0};
    for (size_t at = 0; at < size;)
    {
        if (size - at < 4 || data[at] != 0xFF || (data[at + 1] & 0xF8) != 0xF8)
            return false; // no MPEG-1 sync
        const int layer = 4 - ((data[at + 1] >> 1) & 3), kbpsIndex = data[at + 2] >> 4;
        if (layer > 3 || kbpsIndex == 0 || kbpsIndex == 15 || kRates[(data[at + 2] >> 2) & 3] != rate ||
            ((data[at + 3] >> 6) == 3) != mono)
            return false;
        const int kbps = kKbps[layer - 1][kbpsIndex], padding = (data[at + 2] >> 1) & 1;
        ++byLayer[layer];
        at += layer == 1 ? (12 * kbps * 1000 / rate + padding) * 4 : 144 * kbps * 1000 / rate + padding;
        if (at > size)
            return false;
    }
    return true;
}

// The MPEG audio frames of a file's first sound stream, by layer: a raw MPEG audio file walked from
// its first byte to its last, another container's packets each walked; all zero where a frame does
// not hold.
std::vector<int> MpegFramesByLayer(const std::string& path, int rate, bool mono)
{
    std::vector<int> byLayer(4, 0);
    const std::vector<uint8_t> bytes = rwtest::ReadBytes(path);
    const bool raw = path.size() > 4 && path.compare(path.size() - 4, 4, ".mp2") == 0;
    if (raw)
    {
        if (bytes.empty() || !CountMpegFrames(bytes.data(), bytes.size(), rate, mono, byLayer.data()))
            byLayer.assign(4, 0);
        return byLayer;
    }
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return byLayer;
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> fileOwner(&file, avformat_close_input);
    const int sound = av_find_best_stream(file, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    bool held = sound >= 0 && packet;
    while (held && av_read_frame(file, packet) >= 0)
    {
        if (packet->stream_index == sound)
            held = CountMpegFrames(packet->data, static_cast<size_t>(packet->size), rate, mono, byLayer.data());
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (!held)
        byLayer.assign(4, 0);
    return byLayer;
}

// A transport stream tags MPEG audio of any layer as MP3: the silence that fills a pause of copied
// MP2 (radio of 5 s to 15 s) is made of layer 2 frames at the copied frames' rate and channels,
// which a layer 2 decoder plays, in a raw MP2 file and in AVI, whole or split into parts. Every
// frame of every output is layer 2, and a whole output's frames add up to the source's 30 s.
TEST(StreamLayout, SoundAfterAPauseCopiedIsFilledInItsOwnLayer)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"radio_pause10.ts", "radio_layer.mp2", "-vn 1 -acodec copy"},
        {"radio_pause10.ts", "radio_layer.avi", "-vn 1 -acodec copy"},
        {"radio_pause10.ts", "radio_layer_time.mp2", "-vn 1 -acodec copy -t 2"},
    };
    const bool split[] = {false, false, true};
    std::vector<std::string> logs;
    const int kRate = 44100, kFrameSamples = 1152;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        EXPECT_NE(logs[i].find("Silence put in from "), std::string::npos) << logs[i];
        std::vector<std::string> files;
        for (int number = 1; split[i] && number < 99; ++number)
        {
            const std::string part = rwtest::LayoutPartPath(output, number);
            if (rwtest::ReadBytes(part).empty())
                break;
            files.push_back(part);
        }
        if (!split[i])
            files.push_back(output);
        EXPECT_GE(files.size(), split[i] ? 3u : 1u);
        int layer2 = 0;
        for (const std::string& file : files)
        {
            SCOPED_TRACE(file);
            const std::vector<int> byLayer = MpegFramesByLayer(file, kRate, false);
            EXPECT_GT(byLayer[2], 0);
            EXPECT_EQ(byLayer[1], 0);
            EXPECT_EQ(byLayer[3], 0);
            layer2 += byLayer[2];
        }
        if (!split[i])
            EXPECT_NEAR(layer2 * kFrameSamples / static_cast<double>(kRate), 30.0, 0.2);
    });
}

// What a size split's limit keeps for each part's container besides its streams (bytes): the
// converter ends a part when it reaches the rest.
const long kSizeReserve = 307200;

// The parts of a size split (the arguments' "-fs"; nothing without it) end within the reserve of
// their limit: none is larger than the limit, and each but the last reached the limit less the
// reserve before it ended.
void ExpectPartsEndAtTheirSize(const std::vector<LaidOut>& parts, const char* arguments)
{
    const char* size = strstr(arguments, "-fs ");
    if (!size)
        return;
    const long limit = atol(size + 4);
    for (size_t p = 0; p < parts.size(); ++p)
    {
        SCOPED_TRACE(p + 1);
        EXPECT_LE(parts[p].bytes, limit);
        if (p + 1 < parts.size())
            EXPECT_GE(parts[p].bytes, limit - kSizeReserve);
    }
}

// Split by time or size, the part that holds a pause of the sound holds it filled: the sound after
// it resumes at its own time against the part's pictures (in sound alone, at its time from the
// source's start, the parts before it added up), in each kind of target, and every part's sound
// lasts as long as its pictures, the parts adding up to the source. A size split's part that a
// pause of 5 or 15 s runs through ends at its size as the others do (a little over it, as an
// encoder's delay carries each part), not where the sound resumes: silence fills the pause up to
// the cut and the next part goes on with the rest of it. Sound alone, split by size, has every
// part there up to the source's end.
TEST(StreamLayout, SoundAfterAPauseKeepsItsTimeInSplitParts)
{
    const LayoutJob table[] = {
        {"sound_pause1.mp4", "split_time.avi", "-vcodec mpeg4 -b 600 -acodec libmp3lame -ab 128 -ar 44100 -t 4"},
        {"sound_pause1.mp4", "split_time.mkv", "-vcodec libx264 -b 300 -acodec aac -ab 96 -t 4"},
        {"sound_pause1.mp4", "split_size.mp4", "-vcodec mpeg4 -b 600 -acodec aac -ab 96 -fs 380000"},
        {"sound_pause1.mp4", "split_size.ts", "-vcodec mpeg2video -b 800 -acodec mp2 -ab 128 -fs 380000"},
        {"sound_pause1.mp4", "split_time.mp3", "-vn 1 -acodec libmp3lame -ab 128 -t 4"},
        {"sound_pause1.mp4", "split_time.flv", "-vcodec flv -b 400 -acodec libmp3lame -ab 64 -ar 22050 -t 4"},
        {"sound_pause15.ts", "pause15_size.mp4", "-vcodec libx264 -s 320x240 -b 800 -acodec aac -ab 128 -fs 400000"},
        {"sound_pause15.ts", "pause15_size.ts", "-vcodec mpeg2video -b 800 -acodec mp2 -ab 128 -fs 400000"},
        {"sound_pause15.mkv", "pause15_size.mkv", "-vcodec libx264 -s 320x240 -b 800 -acodec aac -ab 128 -fs 400000"},
        {"sound_pause5.flv", "pause5_size.avi",
         "-vcodec mpeg4 -s 640x480 -b 2000 -acodec libmp3lame -ab 128 -ar 44100 -ac 2 -fs 450000"},
        {"sound_pause15.mkv", "pause15_mkv_size.ts", "-vcodec mpeg2video -b 800 -acodec mp2 -ab 128 -fs 400000"},
        {"sound_pause15.ts", "pause15_size.flv", "-vcodec flv -b 400 -acodec libmp3lame -ab 64 -ar 22050 -fs 380000"},
        {"sound_pause15.ts", "pause15_size.mp3", "-vn 1 -acodec libmp3lame -ab 128 -fs 380000"},
        {"sound_pause15.mkv", "pause15_mkv_size.mp3", "-vn 1 -acodec libmp3lame -ab 128 -fs 380000"},
        {"radio_pause.ts", "radio_time.mp3", "-vn 1 -acodec libmp3lame -ab 192 -ar 44100 -ac 2 -t 8"},
        {"radio_pause.mka", "radio_mka_time.mp3", "-vn 1 -acodec libmp3lame -ab 192 -ar 44100 -ac 2 -t 8"},
        {"sound_pause15.ts", "pause15_copy_time.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 4"},
        {"sound_pause5.flv", "pause5_copy_time.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 3"},
    };
    const struct
    {
        double resume, end; // seconds: where the sound resumes after its pause of 1, 5 or 15 s; the source's end
        // The most a size split's part holds, in what the limit leaves a part: a part ends a little
        // past it, as far as the encoder and the muxer hold its end back (Matroska writes a cluster
        // of up to 5 s at once), not where the sound resumes after a pause.
        double mostOver;
    } expected[] = {{3, 6, 0},       {3, 6, 0},       {3, 6, 2.5},     {3, 6, 2.5},   {3, 6, 0},       {3, 6, 0},
                    {17.5, 20, 2.5}, {17.5, 20, 2.5}, {17.5, 20, 3.5}, {7.5, 9, 2.5}, {17.5, 20, 2.5}, {17.5, 20, 2.5},
                    {17.5, 20, 1.5}, {17.5, 20, 1.5}, {20, 30, 0},     {20, 30, 0},   {17.5, 20, 0},   {7.5, 9, 0}};
    static_assert(sizeof(table) / sizeof(table[0]) == sizeof(expected) / sizeof(expected[0]), "a row each");
    rwtest::LogRecorder recorder;
    std::vector<std::string> logs;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        // Where the silence lies is told in the part's own times.
        EXPECT_NE(logs[i].find(" s of this part, where the source's sound pauses"), std::string::npos) << logs[i];
        EXPECT_EQ(logs[i].find(" s of the output, where"), std::string::npos) << logs[i];
        // Each silence line leads with the name of its part.
        for (size_t at = logs[i].find("Silence put in from "); at != std::string::npos;
             at = logs[i].find("Silence put in from ", at + 1))
            EXPECT_GE(NamedPart(logs[i], at, output), 1) << logs[i].substr(at, 80);
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        const bool soundAlone = strstr(table[i].arguments, "-vn 1") != nullptr;
        // A size split's parts: its limit less what it keeps for the container's end.
        const char* size = strstr(table[i].arguments, "-fs ");
        const long segmentBytes = size ? atol(size + 4) - kSizeReserve : 0;
        int resumed = 0;
        double before = 0, pictures = 0; // seconds of sound and of pictures in the parts before
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            const LaidOut& back = parts[p];
            if (segmentBytes > 0)
                EXPECT_LE(rwtest::LayoutPartBytes(output, static_cast<int>(p + 1)),
                          segmentBytes * expected[i].mostOver);
            ASSERT_TRUE(back.hasSound);
            EXPECT_EQ(back.pictureStreams, soundAlone ? 0 : 1);
            // A time split's part before the last runs its limit, also where it ends in a pause of
            // copied sound, which gives no packet at the cut.
            const char* time = strstr(table[i].arguments, "-t ");
            if (time && !soundAlone && p + 1 < parts.size())
                EXPECT_NEAR(back.PictureSeconds(), atof(time + 3), 0.5 / 25);
            const double sound = back.soundNext - back.soundStart;
            if (!soundAlone)
                EXPECT_NEAR(sound, back.PictureSeconds(), 0.15);
            // The part that holds the picture drawn where the sound resumes (of sound alone, the
            // time it resumes at, counted from the parts before) hears it there: after a silence
            // in the part, or first of all where the part starts inside the pause.
            const bool holdsResume = !soundAlone ? back.numberShown[lrint(expected[i].resume * 25)] >= 0
                                                 : before <= expected[i].resume && expected[i].resume < before + sound;
            if (holdsResume)
            {
                ++resumed;
                const double heard = back.soundResumed >= 0 ? back.soundResumed : back.soundHeard;
                // Each part before adds the end of its last sound frame, filled out by the encoder.
                if (soundAlone)
                    EXPECT_NEAR(before + heard - back.soundStart, expected[i].resume, 0.1 + 0.05 * p);
                else
                    ExpectHeardWithPicture(back, heard, expected[i].resume);
            }
            before += sound;
            pictures += back.PictureSeconds();
        }
        EXPECT_GE(parts.size(), 2u);
        EXPECT_EQ(resumed, 1) << "the sound after the pause is in no part, or in several";
        // The parts together hold the whole source: its pictures, and its sound with the pause
        // filled (each part's ends on a whole sound frame, filled out by the encoder).
        if (!soundAlone)
            EXPECT_NEAR(pictures, expected[i].end, 0.1);
        EXPECT_NEAR(before, expected[i].end, 0.1 * parts.size());
    });
}

// A pause of 15 s that a cut at 10 s divides: the closing note counts the silence of both parts,
// the rest of the pause carried into the second part's start as well as the first part's end.
TEST(StreamLayout, ThePauseSilenceOfEveryPartIsCounted)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"sound_pause15.ts", "pause_cut.avi", "-vcodec mpeg4 -b 600 -acodec libmp3lame -ab 128 -ar 44100 -t 10"},
        {"sound_pause15.mkv", "pause_cut.flv", "-vcodec flv -b 400 -acodec libmp3lame -ab 64 -ar 22050 -t 10"},
    };
    const double kPause = 15.0; // seconds, from 2.5 s to 17.5 s
    std::vector<std::string> logs;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string&) {
        const std::string note = "Changed on the way: ";
        const size_t told = logs[i].find(" s of silence put where the source's sound pauses");
        ASSERT_NE(told, std::string::npos) << logs[i];
        const size_t at = logs[i].rfind(note, told);
        double seconds = -1;
        ASSERT_NE(at, std::string::npos) << logs[i];
        EXPECT_EQ(1, sscanf(logs[i].c_str() + at + note.size(), "%lf", &seconds));
        EXPECT_NEAR(kPause, seconds, 0.1) << logs[i];
    });
}

// Sound packets whose times are damaged, several in a row (a tenth of a second of sound whose times
// jump 5 s ahead, the packets after them back in step), are no pause: nothing is filled, the sound
// runs on without a gap, and it ends with the pictures, in every kind of target.
TEST(StreamLayout, SeveralDamagedSoundTimesInARowAreNoPause)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"sound_damaged.flv", "damaged.mp4", kLayoutMpeg4Mp4},
        {"sound_damaged.flv", "damaged.avi", kLayoutDivx},
        {"sound_damaged.flv", "damaged.m4a", "-vn 1 -acodec aac -ab 96"},
    };
    const double kSource = 6.0; // seconds
    std::vector<std::string> logs;
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table, &logs);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.opened);
        EXPECT_EQ(logs[i].find("Silence put in"), std::string::npos) << logs[i];
        EXPECT_LT(back.soundResumed, 0) << "a pause was put in";
        EXPECT_NEAR(back.soundLast - back.soundHeard, kSource, 0.15);
        if (back.pictureStreams > 0)
            EXPECT_NEAR(back.soundLast, back.lastShown + 1 / back.rate, 0.15);
    }
}

// A live recording (variable rate, written at its average) converted whole holds as many pictures
// as its parts together, and as many as its length at that rate: its last picture, which would come
// more than half a frame late in a frame past the source's end, is not written one frame after the
// source, as the parts' cut at the source's end does not write it either. A recording idle at first
// (its rate guessed from the idle start, a fifth of a second) holds its last picture no longer than
// the step before it, not for a fifth of a second: 1,950 pictures at its average rate, not 1,951.
// At a rate asked above the recording's (25 a second), where the whole output lays a picture up to
// a frame early and repeats the one before it over a gap, the parts hold the whole output's
// pictures in its order: a part that starts inside such a gap repeats the picture before it as the
// whole output does (counted from the part's start, the picture after the gap came a frame early,
// and the parts held 74 pictures of the whole output's 75), and a part takes the picture that the
// whole output lays a frame early on its last frame, though its own time lies past the cut (the
// next part showed it a frame late, and the picture before it ended the part in its place).
TEST(StreamLayout, ALiveRecordingWholeHoldsAsManyPicturesAsItsParts)
{
    const std::string split = std::string(kLayoutDivx) + " -t 1";
    const std::string idleSplit = std::string(kLayoutDivx) + " -t 30";
    const char* const kAbove = "-vcodec mpeg4 -r 25 -acodec aac -ab 96";
    const std::string aboveSplit = std::string(kAbove) + " -t 0.8";
    const std::string earlySplit = std::string(kAbove) + " -t 0.7";
    const LayoutJob table[] = {
        {rwtest::kRecorderClips[0].name, "live_whole.webm.avi", kLayoutDivx},
        {rwtest::kRecorderClips[0].name, "live_parts.webm.avi", split.c_str()},
        {rwtest::kRecorderClips[2].name, "live_whole.mkv.avi", kLayoutDivx},
        {rwtest::kRecorderClips[2].name, "live_parts.mkv.avi", split.c_str()},
        {rwtest::kRecorderIdleFirst, "idle_whole.webm.avi", kLayoutDivx},
        {rwtest::kRecorderIdleFirst, "idle_parts.webm.avi", idleSplit.c_str()},
        {rwtest::kRecorderClips[3].name, "timed_whole.mkv.mp4", kAbove},
        {rwtest::kRecorderClips[3].name, "timed_parts.mkv.mp4", aboveSplit.c_str()},
        {rwtest::kRecorderClips[3].name, "timed_whole07.mkv.mp4", kAbove},
        {rwtest::kRecorderClips[3].name, "timed_parts07.mkv.mp4", earlySplit.c_str()},
    };
    const int expected[] = {rwtest::kRecorderPictures, rwtest::kRecorderPictures, rwtest::kIdleFirstPictures,
                            static_cast<int>(lrint(rwtest::kRecorderSeconds * 25)),
                            static_cast<int>(lrint(rwtest::kRecorderSeconds * 25))};
    const bool inOrder[] = {false, true, false, true, true}; // the parts' pictures checked in the whole's order
    const std::vector<EncoderState> states = RunLayoutJobs(table);
    for (size_t i = 0; i < states.size(); i += 2)
    {
        SCOPED_TRACE(table[i].source);
        ASSERT_EQ(kEncoderDone, states[i]);
        ASSERT_EQ(kEncoderDone, states[i + 1]);
        const LaidOut whole = ReadLayout(LayoutScratch() + "/" + table[i].output);
        int inParts = 0;
        const std::vector<LaidOut> parts = ReadLayoutParts(LayoutScratch() + "/" + table[i + 1].output);
        for (const LaidOut& part : parts)
            inParts += part.pictures;
        EXPECT_GE(parts.size(), 3u);
        EXPECT_EQ(inParts, whole.pictures);
        EXPECT_EQ(expected[i / 2], whole.pictures);
        if (!inOrder[i / 2])
            continue;
        const std::string output = LayoutScratch() + "/" + table[i + 1].output;
        std::vector<int> joined;
        for (size_t p = 1; p <= parts.size(); ++p)
        {
            const PictureAndSoundTrail part =
                ReadPictureAndSoundTrail(rwtest::LayoutPartPath(output, static_cast<int>(p)));
            joined.insert(joined.end(), part.pictures.begin(), part.pictures.end());
        }
        EXPECT_EQ(joined, ReadPictureAndSoundTrail(LayoutScratch() + "/" + table[i].output).pictures);
    }
}

// A pause of the sound longer than what a part's end can hold while it waits for the sound (15 s,
// split every 4 s) keeps every part within its limit: a part that lies wholly inside the pause is
// silence to its limit, each part's sound lasts as long as its pictures, and the sound resumes at
// its own time against the pictures of the part it resumes in.
TEST(StreamLayout, APauseLongerThanAPartKeepsEachPartWithinItsLimit)
{
    const LayoutJob table[] = {
        {"sound_pause15.mkv", "long_pause.mp4", "-vcodec mpeg4 -b 300 -acodec aac -ab 96 -t 4"},
        {"sound_pause15.ts", "long_pause.ts", "-vcodec mpeg2video -b 800 -acodec mp2 -ab 128 -t 4"},
        {"sound_pause15.mkv", "long_pause.avi", "-vcodec mpeg4 -b 600 -acodec libmp3lame -ab 128 -ar 44100 -t 4"},
    };
    const double kResume = 17.5, kLimit = 4.0, kSource = 20.0; // seconds
    CheckLayoutJobs(table, nullptr, [&](size_t, const std::string& output) {
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        ASSERT_EQ(parts.size(), 5u);
        double sound = 0;
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            const LaidOut& back = parts[p];
            ASSERT_TRUE(back.hasSound);
            EXPECT_LE(back.PictureSeconds(), kLimit + 0.05);
            EXPECT_NEAR(back.soundNext - back.soundStart, back.PictureSeconds(), 0.15);
            sound += back.soundNext - back.soundStart;
            // Sound is heard in the first part (before the pause) and in the last (after it) alone.
            EXPECT_EQ(back.soundHeard >= 0, p == 0 || p == parts.size() - 1);
        }
        EXPECT_NEAR(sound, kSource, 0.3);
        const LaidOut& last = parts.back();
        ExpectHeardWithPicture(last, last.soundHeard, kResume);
    });
}

// The parts of a split of sound_pause15.ts (pictures 0 to 499, a beep at each second's picture
// but in the pause of its sound, 2.5 to 17.5 s) with the sound copied, read back: every picture
// once and in order, each source sound packet in one part and in order, each beep with its
// picture in the part that shows it. A target that keeps no times for its sound (AVI) holds sound,
// filled, as long as its pictures in every part, each silence line naming its part. The parts'
// pictures, each part's own.
static std::vector<std::vector<int>> ExpectCopiedPauseSplit(const std::string& output, const std::string& log)
{
    const int kSourcePictures = 500;
    const int kBeepPictures[] = {0, 25, 50, 450, 475};
    const bool filled = output.size() > 4 && output.compare(output.size() - 4, 4, ".avi") == 0;
    const PictureAndSoundTrail source = ReadPictureAndSoundTrail(rwtest::Media("sound_pause15.ts"));
    EXPECT_TRUE(source.opened);
    const std::vector<LaidOut> parts = ReadLayoutParts(output);
    std::vector<std::vector<int>> partPictures;
    std::vector<int> pictures;
    std::vector<size_t> sound;
    for (size_t p = 0; p < parts.size(); ++p)
    {
        SCOPED_TRACE(p + 1);
        const LaidOut& back = parts[p];
        const PictureAndSoundTrail trail = ReadPictureAndSoundTrail(rwtest::LayoutPartPath(output, p + 1));
        EXPECT_TRUE(trail.opened);
        partPictures.push_back(trail.pictures);
        pictures.insert(pictures.end(), trail.pictures.begin(), trail.pictures.end());
        sound.insert(sound.end(), trail.soundPackets.begin(), trail.soundPackets.end());
        if (filled)
        {
            EXPECT_GT(back.soundFrames, 0);
            EXPECT_NEAR(back.soundNext - back.soundStart, back.PictureSeconds(), 0.05);
        }
        for (int number : kBeepPictures)
            if (std::count(trail.pictures.begin(), trail.pictures.end(), number))
                EXPECT_NEAR(back.BeepFrom(number), 0.0, 0.05) << "the beep at picture " << number;
    }
    std::vector<int> whole(kSourcePictures);
    for (size_t n = 0; n < whole.size(); ++n)
        whole[n] = static_cast<int>(n);
    EXPECT_EQ(pictures, whole);
    // Every source packet once, in order; AVI puts silent frames between them.
    if (!filled)
        EXPECT_EQ(sound, source.soundPackets);
    else
    {
        size_t found = 0;
        for (size_t hash : sound)
            if (found < source.soundPackets.size() && hash == source.soundPackets[found])
                ++found;
        EXPECT_EQ(found, source.soundPackets.size());
    }
    for (size_t at = log.find("Silence put in from "); at != std::string::npos;
         at = log.find("Silence put in from ", at + 1))
        EXPECT_GE(NamedPart(log, at, output), 1) << log.substr(at, 80);
    return partPictures;
}

// Copied sound beside encoded pictures, split by time through a pause longer than a part: no
// sound packet comes at the cuts inside the pause, and each part is cut on the pictures' frames
// all the same (the first ran on to where the sound resumes, 438 pictures for a limit of 100).
// AVI fills the pause in every part it spans; the others hold sound in the parts where the source
// has it.
TEST(StreamLayout, CopiedSoundThroughAPauseLongerThanAPartKeepsEachPartWithinItsLimit)
{
    const LayoutJob table[] = {
        {"sound_pause15.ts", "pause15_copy_parts.mkv", "-vcodec mpeg4 -b 600 -acodec copy -t 4"},
        {"sound_pause15.ts", "pause15_copy_parts.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 4"},
        {"sound_pause15.ts", "pause15_copy_parts.mp4", "-vcodec mpeg4 -b 600 -acodec copy -t 4"},
        {"sound_pause15.ts", "pause15_copy_parts.ts", "-vcodec mpeg4 -b 600 -acodec copy -t 4"},
    };
    const size_t kPartPictures = 100, kParts = 5; // 4 s of the 20 s source each
    rwtest::LogRecorder recorder;
    std::vector<std::string> logs;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        const bool filled = strstr(table[i].output, ".avi") != nullptr;
        const std::vector<std::vector<int>> pictures = ExpectCopiedPauseSplit(output, logs[i]);
        ASSERT_EQ(pictures.size(), kParts) << logs[i];
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        int silenced = 0;
        for (size_t p = 0; p < kParts; ++p)
        {
            SCOPED_TRACE(p + 1);
            EXPECT_EQ(pictures[p].size(), kPartPictures);
            // The source has sound in the first part and in the last; AVI has it, filled, in each.
            const bool sounds = p == 0 || p == kParts - 1;
            EXPECT_EQ(parts[p].soundFrames > 0, sounds || filled);
            EXPECT_EQ(parts[p].soundHeard >= 0, sounds);
        }
        for (size_t at = logs[i].find("Silence put in from "); at != std::string::npos;
             at = logs[i].find("Silence put in from ", at + 1))
            ++silenced;
        EXPECT_EQ(silenced, filled ? static_cast<int>(kParts) : 0) << logs[i];
    });
}

// Copied sound beside encoded pictures, split by time where the sound pauses or resumes less than
// the wait for it (a quarter second) from a cut: the part is cut on the whole output's frame at its
// limit, as the parts after it are, not where the wait ended (70 pictures where 65 were due, the
// next 60) nor where the sound resumed (438 where 437 were due).
TEST(StreamLayout, CopiedSoundThatPausesJustBeforeACutKeepsThePartWithinItsLimit)
{
    const LayoutJob table[] = {
        {"sound_pause15.ts", "pause15_copy_late.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 2.6"},
        {"sound_pause15.ts", "pause15_copy_late.mkv", "-vcodec mpeg4 -b 600 -acodec copy -t 2.6"},
        {"sound_pause15.ts", "pause15_copy_resume.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 17.48"},
        {"sound_pause15.ts", "pause15_copy_resume.mkv", "-vcodec mpeg4 -b 600 -acodec copy -t 17.48"},
    };
    const struct
    {
        size_t partPictures, parts; // each part's but the last; parts of the 20 s source
    } expected[] = {{65, 8}, {65, 8}, {437, 2}, {437, 2}};
    static_assert(sizeof(table) / sizeof(table[0]) == sizeof(expected) / sizeof(expected[0]), "a row each");
    rwtest::LogRecorder recorder;
    std::vector<std::string> logs;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        const std::vector<std::vector<int>> pictures = ExpectCopiedPauseSplit(output, logs[i]);
        ASSERT_EQ(pictures.size(), expected[i].parts) << logs[i];
        for (size_t p = 0; p + 1 < pictures.size(); ++p)
            EXPECT_EQ(pictures[p].size(), expected[i].partPictures) << "part " << p + 1;
    });
}

// Copied sound beside encoded pictures, split by size through a pause: the muxer held the
// pictures back while the sound had no packet, the size was seen only where the sound resumed,
// and the part ran on to there (598 KB where 232 KB were allowed); AVI's silence for the pause was
// not counted before it was written. Each part ends within about a second of this source's
// output (48 KB) past what its limit leaves it, and is cut on the pictures' frames.
TEST(StreamLayout, CopiedSoundThroughAPauseKeepsEachSizePartWithinItsSize)
{
    const LayoutJob table[] = {
        {"sound_pause15.ts", "pause15_copy_size.avi", "-vcodec mpeg4 -b 1000 -acodec copy -fs 540000"},
        {"sound_pause15.ts", "pause15_copy_size.mkv", "-vcodec mpeg4 -b 1000 -acodec copy -fs 540000"},
        {"sound_pause15.ts", "pause15_copy_size.mp4", "-vcodec mpeg4 -b 1000 -acodec copy -fs 540000"},
        {"sound_pause15.ts", "pause15_copy_small.avi", "-vcodec mpeg4 -b 1000 -acodec copy -fs 372736"},
    };
    const long kMostOver = 48 * 1024;
    rwtest::LogRecorder recorder;
    std::vector<std::string> logs;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        const std::vector<std::vector<int>> pictures = ExpectCopiedPauseSplit(output, logs[i]);
        EXPECT_GE(pictures.size(), 2u) << logs[i];
        const long allowed = atol(strstr(table[i].arguments, "-fs ") + 4) - kSizeReserve;
        for (size_t p = 0; p < pictures.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            EXPECT_LE(rwtest::LayoutPartBytes(output, static_cast<int>(p + 1)), allowed + kMostOver);
        }
    });
}

// Split into parts of sound alone, a pause that a part's cut falls in does not make that part
// longer than its limit: silence fills the pause up to the cut, the next part goes on with the
// rest of it, and the sound after the pause resumes at its own time in the part it falls in. A
// part that starts just after the sound resumed in a transport stream holds its sound from its
// start: the last sound before the pause, which the muxer stored where the sound resumes, is read
// first there and is no step of the file's clock.
TEST(StreamLayout, ASoundOnlySplitThroughAPauseKeepsEachPartWithinItsLimit)
{
    const LayoutJob table[] = {
        {"sound_pause15.mkv", "pause_parts.mp3", "-vn 1 -acodec libmp3lame -ab 128 -t 10"},
        {"sound_pause15.mkv", "pause_parts.m4a", "-vn 1 -acodec aac -ab 96 -t 4"},
        {"sound_pause15.ts", "pause_parts_ts.m4a", "-vn 1 -acodec aac -ab 96 -t 4"},
        {"sound_pause15.ts", "pause_parts_ts.mp3", "-vn 1 -acodec libmp3lame -ab 128 -t 6"},
    };
    const struct
    {
        double limit;    // seconds: each part's
        size_t parts;    // parts written
        double resumeIn; // seconds from the last part's start to where the sound resumes
    } expected[] = {{10, 2, 7.5}, {4, 5, 1.5}, {4, 5, 1.5}, {6, 4, 0}};
    const double kSource = 20.0; // seconds
    CheckLayoutJobs(table, nullptr, [&](size_t i, const std::string& output) {
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        ASSERT_EQ(parts.size(), expected[i].parts);
        double sound = 0;
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            const LaidOut& back = parts[p];
            ASSERT_TRUE(back.hasSound);
            EXPECT_LE(back.soundNext - back.soundStart, expected[i].limit + 0.1);
            sound += back.soundNext - back.soundStart;
        }
        EXPECT_NEAR(sound, kSource, 0.1 * parts.size());
        const LaidOut& last = parts.back();
        ASSERT_GE(last.soundHeard, 0);
        EXPECT_NEAR(last.soundHeard - last.soundStart, expected[i].resumeIn, 0.1);
    });
}

// A time split cuts the sound where the part ends: each part but the last ends at its cut (sound
// alone: a whole number of limits from the start, to the encoder's next frame, to the sample in
// PCM; with pictures: with its pictures), no sound runs on past the cut into the part, and the
// next part starts with the sound right after it, so each beep of the source is heard in its part
// at its time less the part's start, the parts do not drift from their cuts, and they add up to
// the source. Also where a cut falls in a radio capture's pause. With pictures, cut k falls on the
// whole output's frame nearest to k limits (halfway between two: the later), so parts of a limit
// that falls between frames alternate (17.5 frames: 18, 17, 18, ...), where each part counted to
// the first frame at or past its own limit ran 0.02 s long and the cuts drifted.
TEST(StreamLayout, EachPartOfATimeSplitEndsAtItsCut)
{
    const LayoutJob table[] = {
        {rwtest::kAudioWav, "cut_audio.wav", "-acodec pcm_s16le -t 0.7"},
        {rwtest::kAudioMp3, "cut_audio.mp3", "-acodec libmp3lame -ab 128 -t 0.7"},
        {"radio_pause10.ts", "cut_radio.wav", "-acodec pcm_s16le -t 3.3"},
        {"radio_pause10.ts", "cut_radio.mp3", "-acodec libmp3lame -ab 128 -t 3.3"},
        {rwtest::kLong25s, "cut_long.m4a", "-vn 1 -acodec aac -ab 96 -ar 44100 -t 3.3"},
        {rwtest::kLong25s, "cut_long.mp4", "-vcodec mpeg4 -b 300 -r 25 -acodec aac -ab 96 -ar 44100 -t 3.3"},
        {rwtest::kLong25s, "cut_long.mkv", "-vcodec mpeg4 -b 300 -r 25 -acodec pcm_s16le -ar 44100 -t 3.3"},
        {rwtest::kLong25s, "cut_long07.avi", "-vcodec mpeg4 -b 300 -acodec mp2 -ab 128 -ar 44100 -t 0.7"},
    };
    const struct
    {
        double limit;  // seconds
        double unit;   // seconds: the shortest the target's encoder cuts on
        double source; // seconds
        size_t parts;  // the rest after the last whole limit is a part of its own, however short
    } expected[] = {
        {0.7, 0.001, 3, 5},           {0.7, 1152 / 44100.0, 3, 5},  {3.3, 0.001, 30, 10}, {3.3, 1152 / 44100.0, 30, 10},
        {3.3, 1024 / 44100.0, 25, 8}, {3.3, 1024 / 44100.0, 25, 8}, {3.3, 0.001, 25, 8},  {0.7, 1152 / 44100.0, 25, 36},
    };
    static_assert(sizeof(table) / sizeof(table[0]) == sizeof(expected) / sizeof(expected[0]), "a row each");
    const double kLongestSourceFrame = 1152 / 44100.0; // seconds: the sources' MP2 and MP3 frames
    CheckLayoutJobs(table, nullptr, [&](size_t i, const std::string& output) {
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        ASSERT_EQ(parts.size(), expected[i].parts);
        // The parts add up to the source's sound, which may end up to a frame of its own past its
        // length, the last part's last frame filled out by the encoder; beside pictures, whose cuts
        // fall inside a sound frame, each part's last frame (parts of 3.3 s at 44.1 kHz end 20
        // samples short of a whole AAC frame, those of 3.28 s 758).
        const double filled = (parts[0].pictureStreams > 0 ? parts.size() : 1) * expected[i].unit;
        const double sound = rwtest::ExpectPartsFollowTheirCuts(parts, expected[i].limit, expected[i].unit);
        EXPECT_GE(sound, expected[i].source - 0.001);
        EXPECT_LE(sound, expected[i].source + kLongestSourceFrame + filled);
        int pictures = 0;
        for (size_t p = 0; p + 1 < parts.size() && parts[p].pictureStreams > 0; ++p)
        {
            ASSERT_GT(parts[p].rate, 0);
            pictures += parts[p].pictures;
            EXPECT_EQ(pictures, floor((p + 1) * expected[i].limit * parts[p].rate + 0.5 + 1e-6))
                << "part " << p + 1 << " ends off the frame nearest its cut";
        }
    });
}

// A time split of sound whose clock steps back where two recordings were spliced, or whose codec
// changes (the new decoder's sound running longer than its times), holds every sample of the whole
// output once: the next part takes the sound on from where the part before ended, not from where
// the source's times reach the cut, which lies that much later in the sound.
TEST(StreamLayout, TheSoundOfATimeSplitsPartsAddsUpToTheWhole)
{
    const LayoutJob table[] = {
        {"radio_pause.ts", "spliced_whole.wav", "-vn 1 -acodec pcm_s16le -ar 44100 -ac 2"},
        {"radio_pause.ts", "spliced_parts.wav", "-vn 1 -acodec pcm_s16le -ar 44100 -ac 2 -t 7"},
        {"codec_change.ts", "changed_whole.wav", "-vn 1 -acodec pcm_s16le"},
        {"codec_change.ts", "changed_parts.wav", "-vn 1 -acodec pcm_s16le -t 2"},
    };
    const std::vector<EncoderState> states = RunLayoutJobs(table);
    for (size_t i = 0; i < states.size(); i += 2)
    {
        SCOPED_TRACE(table[i + 1].output);
        ASSERT_EQ(states[i], kEncoderDone);
        ASSERT_EQ(states[i + 1], kEncoderDone);
        const LaidOut whole = ReadLayout(LayoutScratch() + "/" + table[i].output);
        const std::vector<LaidOut> parts = ReadLayoutParts(LayoutScratch() + "/" + table[i + 1].output);
        ASSERT_GT(parts.size(), 2u);
        double sound = 0;
        for (const LaidOut& part : parts)
            sound += part.soundNext - part.soundStart;
        EXPECT_NEAR(sound, whole.soundNext - whole.soundStart, 0.0005);
    }
}

// A size split of a capture whose sound is stored a second ahead of its pictures writes each part's
// sound once, in step with its pictures, also beside copied pictures and in parts shorter than the
// sound's lead: the parts' sound adds up to the whole, each part's sound lasts as long as its
// pictures, and each beep of the source is heard once, in one part.
TEST(StreamLayout, SizeSplitsOfSoundStoredAheadWriteItOnce)
{
    const LayoutJob table[] = {
        {"sound_ahead20.ts", "ahead_size.mp4", "-vcodec mpeg4 -qscale 1 -acodec aac -ab 96 -fs 400000"},
        {"sound_ahead20.ts", "ahead_size.mpg", "-vcodec mpeg1video -qscale 1 -acodec mp2 -ab 128 -fs 400000"},
        {"sound_ahead.ts", "ahead_copied_size.ts", "-vcodec copy -acodec mp2 -ab 128 -fs 380000"},
        {"sound_ahead20.ts", "ahead_copied_size.mkv", "-vcodec copy -acodec aac -ab 96 -fs 400000"},
        {"sound_ahead.ts", "ahead_short_size.mp4", "-vcodec mpeg4 -qscale 1 -s 1280x720 -acodec aac -ab 96 -fs 380000"},
        {"sound_ahead.ts", "ahead_short_size.mkv",
         "-vcodec mpeg2video -qscale 1 -s 1280x720 -acodec mp2 -ab 128 -fs 380000"},
    };
    CheckLayoutJobs(table, nullptr, [&](size_t i, const std::string& output) {
        const LaidOut source = ReadLayout(rwtest::Media(table[i].source));
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        ASSERT_GE(parts.size(), 2u);
        double sound = 0, pictures = 0;
        std::vector<double> beeps; // seconds of the parts played one after the other
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            const LaidOut& back = parts[p];
            ASSERT_TRUE(back.hasSound);
            EXPECT_NEAR(back.soundNext - back.soundStart, back.PictureSeconds(), 0.15);
            // A beep that a cut divides is heard on both sides of it, as one.
            for (double beep : back.beeps)
                if (beeps.empty() || sound + beep - back.soundStart - beeps.back() >= rwtest::kLayoutBeepGap)
                    beeps.push_back(sound + beep - back.soundStart);
            sound += back.soundNext - back.soundStart;
            pictures += back.PictureSeconds();
        }
        EXPECT_NEAR(pictures, source.PictureSeconds(), 0.1);
        EXPECT_NEAR(sound, source.PictureSeconds(), 0.05 * parts.size() + 0.05);
        EXPECT_EQ(beeps.size(), source.beeps.size()) << parts.size() << " parts";
    });
}

// A size split's parts each carry their own pictures' sound and no more: a part's end does not take
// the sound frame it divides whole, nor does the next part fill its start with silence where that
// frame already played, so played one after the other the sound keeps with the pictures. Each part's
// sound lasts as long as its pictures within a sound frame (its last frame filled out by the
// encoder), and the parts' sound adds up to the source's within a sound frame a part. AVI keeps no
// note of the MP3 encoder's delay, which its decoder gives out as silence ahead of each part's
// sound; an MP3 file notes both, and its parts add up to the source's sound exactly.
TEST(StreamLayout, SizeSplitPartsCarryNoMoreSoundThanTheirPictures)
{
    const LayoutJob table[] = {
        {rwtest::kLong25s, "even_size.avi",
         "-vcodec mpeg4 -vtag DIVX -b 300 -acodec libmp3lame -ab 128 -ar 44100 -fs 400000"},
        {rwtest::kLong25s, "even_size.mp4", "-vcodec mpeg4 -b 300 -acodec aac -ab 128 -ar 44100 -fs 400000"},
        {rwtest::kLong25s, "even_size.mp3", "-vn 1 -acodec libmp3lame -ab 128 -ar 44100 -fs 380000"},
    };
    // Seconds a part's sound may run past its pictures: in AVI the MP3 encoder's delay and its last
    // frame filled out, in MP4 the AAC encoder's last frame filled out (the delay is noted), in an
    // MP3 file nothing (its header notes the delay and the fill, and the decoder leaves them out).
    const double mostPast[] = {(1105.0 + 1152) / 44100, 1024.0 / 44100, 0.002};
    // The source's sound runs this far past its last picture, and so does the last part's.
    const LaidOut source = ReadLayout(rwtest::Media(rwtest::kLong25s));
    ASSERT_TRUE(source.hasSound);
    const double overhang = std::max(0.0, source.soundNext - source.soundStart - source.PictureSeconds());
    CheckLayoutJobs(table, nullptr, [&](size_t i, const std::string& output) {
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        ASSERT_GE(parts.size(), 3u);
        const double most = mostPast[i];
        double sound = 0, pictures = 0;
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            const LaidOut& back = parts[p];
            ASSERT_TRUE(back.hasSound);
            const double seconds = back.soundNext - back.soundStart;
            if (back.pictureStreams > 0)
            {
                EXPECT_GE(seconds, back.PictureSeconds());
                EXPECT_LE(seconds, back.PictureSeconds() + most + (p + 1 == parts.size() ? overhang : 0));
            }
            sound += seconds;
            pictures += back.PictureSeconds();
        }
        if (pictures > 0)
            EXPECT_NEAR(pictures, rwtest::kLong25sSeconds, 0.1);
        EXPECT_GE(sound, rwtest::kLong25sSeconds);
        EXPECT_LE(sound, rwtest::kLong25sSeconds + overhang + most * parts.size()) << parts.size() << " parts";
    });
}

// Copied pictures can only be cut at key pictures: a split finer than their spacing (a key picture
// each second, parts of 0.3 s), or one of a source with a single key picture (by time and by size),
// has parts that run over the limit, which the log says once. A split whose limit falls on key
// pictures (2 s) keeps its parts at the limit and says nothing.
TEST(StreamLayout, CopiedPicturesSplitPastTheirLimitSaySo)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {rwtest::kLong25s, "keys_fine.mkv", "-vcodec copy -acodec copy -t 0.3"},
        {rwtest::kLong25s, "keys_even.mkv", "-vcodec copy -acodec copy -t 2"},
        {rwtest::kOneKeyTs, "one_key_time.ts", "-vcodec copy -acodec copy -t 5"},
        {rwtest::kOneKeyTs, "one_key_size.ts", "-vcodec copy -acodec copy -fs 400000"},
    };
    const struct
    {
        const char* said; // the line (without "none"), or null where none is said
        double longest;   // seconds of pictures no part runs past
        double first;     // seconds of pictures of the first part
    } expected[] = {
        {"Copied pictures can only be cut at key pictures, 1.00 s apart here: parts run over 0.30 s\n", 1.0, 1.0},
        {nullptr, 2.0, 2.0},
        {"Copied pictures can only be cut at key pictures, none in the last 36.00 s here: parts run over 5.00 s\n",
         36.0, 36.0},
        {"Copied pictures can only be cut at key pictures, none in the last 36.00 s here: parts run over 400000 "
         "bytes\n",
         36.0, 36.0},
    };
    static_assert(sizeof(table) / sizeof(table[0]) == sizeof(expected) / sizeof(expected[0]), "a row each");
    std::vector<std::string> logs;
    const std::string start = "Copied pictures can only be cut at key pictures";
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        ASSERT_FALSE(parts.empty());
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            ASSERT_GT(parts[p].rate, 0);
            const double seconds = parts[p].pictures / parts[p].rate;
            EXPECT_LE(seconds, expected[i].longest + 0.01);
            if (p == 0)
                EXPECT_NEAR(seconds, expected[i].first, 0.05);
        }
        const size_t at = logs[i].find(start);
        if (!expected[i].said)
        {
            EXPECT_EQ(at, std::string::npos) << logs[i];
            return;
        }
        EXPECT_NE(logs[i].find(expected[i].said), std::string::npos) << logs[i];
        EXPECT_EQ(logs[i].find(start, at + 1), std::string::npos) << "said once\n" << logs[i];
    });
    // The single key picture's parts are the whole source, over the size asked.
    const std::vector<LaidOut> sized = ReadLayoutParts(LayoutScratch() + "/" + table[3].output);
    ASSERT_EQ(sized.size(), 1u);
    EXPECT_GT(sized[0].bytes, 400000);
}

// A size split's parts end at their size in every container: Matroska, which holds a cluster in
// memory until it closes it, from a high-rate capture of rare key pictures and from a phone's
// slow-motion clip (120 pictures a second, whose last half second is larger than a part, so the
// last part cannot take the rest as a short rest), a phone's full-HD HLG film through
// libx264, which holds pictures before it gives one out, sound alone across a pause of 10 s (a
// radio channel's capture), whose silence would go in whole when the sound resumes, with no
// picture read meanwhile to end the part, and a screen recording whose rate goes from 60 pictures
// a second to 1 and whose screen then stands still for 30 s, its sound going on (held for the
// picture after the still, it went into one part of 600 KB), and sound that starts late in FLV, whose
// muxer refuses a packet timed before its first: the late sound's first frame goes before the
// pictures (the job failed as the sound came, "Error while parsing header"). The parts add up to
// the source (their pictures to those of the same conversion whole), every part plays, and the
// sound after the pause keeps its time (15 s). HD pictures through libx264 at its crf fill each
// part but the last up to its limit, less the reserve and a tenth, the first too: libx264 gives out
// nothing for some 40 pictures, and counted at a guess of 0.1 bit a pixel until then, they ended
// the first part after 8 full-HD pictures (60 KB where 193 KB were allowed, the next part 322 KB)
// or 9 of a camera's 720p (12 KB where 93 KB were allowed, the later parts 114 KB).
TEST(StreamLayout, SizeSplitPartsEndAtTheirSize)
{
    const LayoutJob table[] = {
        {"sound_ahead20.ts", "size_clusters.mkv",
         "-vcodec mpeg2video -qscale 1 -g 250 -s 1280x720 -acodec mp2 -ab 128 -fs 380000"},
        {"sound_ahead20.ts", "size_clusters.mp4",
         "-vcodec mpeg2video -qscale 1 -g 250 -s 1280x720 -acodec aac -ab 128 -fs 600000"},
        {"radio_pause10.ts", "radio_size.mp3", "-acodec libmp3lame -ab 320 -fs 400000"},
        {"radio_pause10.ts", "radio_size.wav", "-acodec pcm_s16le -fs 1000000"},
        {"sound_pause15.ts", "pause_size.mp3", "-vn 1 -acodec libmp3lame -ab 128 -fs 400000"},
        {"slowmo120.mp4", "slowmo_size.mkv", "-vcodec mpeg4 -acodec libvorbis -fs 500000"},
        {"hdr_hlg_1080.mp4", "hlg1080_size.mp4", "-vcodec libx264 -b 2000 -acodec aac -ab 128 -fs 450000"},
        {"hdr_hlg_1080.mp4", "hlg1080_size.mkv", "-vcodec libx264 -b 2000 -acodec aac -ab 128 -fs 450000"},
        {"recorder_still_gap.mkv", "still_gap_size.mkv", "-vcodec libx264 -r 25 -acodec aac -ab 128 -fs 400000"},
        {"recorder_still_gap.mkv", "still_gap_size.mp4", "-vcodec mpeg4 -b 600 -acodec aac -ab 128 -fs 400000"},
        {"late_sound.mp4", "late_sound_size.flv", "-vcodec flv -acodec libmp3lame -fs 400000"},
        {"late_pcm_flash.mov", "late_pcm_size.flv", "-vcodec flv -acodec libmp3lame -fs 400000"},
        // The same, whole: the pictures the parts add up to.
        {"slowmo120.mp4", "slowmo_whole.mkv", "-vcodec mpeg4 -acodec libvorbis"},
        {"hdr_hlg_1080.mp4", "hlg1080_whole.mp4", "-vcodec libx264 -b 2000 -acodec aac -ab 128"},
        {"hdr_hlg_1080.mp4", "hlg1080_whole.mkv", "-vcodec libx264 -b 2000 -acodec aac -ab 128"},
        {"recorder_still_gap.mkv", "still_gap_whole.mkv", "-vcodec libx264 -r 25 -acodec aac -ab 128"},
        {"recorder_still_gap.mkv", "still_gap_whole.mp4", "-vcodec mpeg4 -b 600 -acodec aac -ab 128"},
        {"hdr_hlg_1080.mp4", "hlg1080_crf_size.mp4", "-vcodec libx264 -crf 18 -acodec aac -ab 128 -fs 500000"},
        {"hdr_hlg_1080.mp4", "hlg1080_crf_size.mkv", "-vcodec libx264 -crf 18 -acodec aac -ab 128 -fs 500000"},
        {rwtest::kLong62sHdMkv, "hd720_crf_size.mp4", "-vcodec libx264 -acodec aac -ab 128 -fs 400000"},
    };
    const struct
    {
        int64_t limit;  // bytes (0: a whole conversion, which another row's parts add up to)
        double seconds; // the source's
        double resume;  // seconds: where the sound resumes after its pause (0: no pause)
        int whole;      // the row of the same conversion whole, whose pictures the parts hold (-1: none)
        bool filled;    // each part but the last holds its limit, less the reserve and a tenth
    } expected[] = {{380000, 20, 0, -1, false},   {600000, 20, 0, -1, false},    {400000, 30, 15, -1, false},
                    {1000000, 30, 15, -1, false}, {400000, 20, 17.5, -1, false}, {500000, 8, 0, 12, false},
                    {450000, 2, 0, 13, false},    {450000, 2, 0, 14, false},     {400000, 40, 0, 15, false},
                    {400000, 40, 0, 16, false},   {400000, 4, 0, -1, false},     {400000, 6, 0, -1, false},
                    {0, 8, 0, -1, false},         {0, 2, 0, -1, false},          {0, 2, 0, -1, false},
                    {0, 40, 0, -1, false},        {0, 40, 0, -1, false},         {500000, 2, 0, -1, true},
                    {500000, 2, 0, -1, true},     {400000, 62, 0, -1, true}};
    static_assert(sizeof(table) / sizeof(table[0]) == sizeof(expected) / sizeof(expected[0]), "a row each");
    CheckLayoutJobs(table, nullptr, [&](size_t i, const std::string& output) {
        if (!expected[i].limit)
            return;
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        ASSERT_GE(parts.size(), 2u);
        double sound = 0, resumed = -1;
        bool silentPart = false;
        int pictures = 0;
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            const LaidOut& back = parts[p];
            ASSERT_TRUE(back.opened);
            ASSERT_TRUE(back.hasSound);
            EXPECT_LE(back.bytes, expected[i].limit);
            if (expected[i].filled && p + 1 < parts.size())
                EXPECT_GE(back.bytes, expected[i].limit - kFileSizeReserve - expected[i].limit / 10);
            if (expected[i].whole >= 0)
                EXPECT_GT(back.pictures, 0);
            pictures += back.pictures;
            if (back.pictureStreams > 0)
                EXPECT_NEAR(back.soundNext - back.soundStart, back.PictureSeconds(), 0.15);
            // The sound resumes inside a part, or at the first sound heard after a silent part.
            if (resumed < 0 && back.soundResumed >= 0)
                resumed = sound + back.soundResumed - back.soundStart;
            else if (resumed < 0 && silentPart && back.soundHeard >= 0)
                resumed = sound + back.soundHeard - back.soundStart;
            silentPart = silentPart || back.soundHeard < 0;
            sound += back.soundNext - back.soundStart;
        }
        EXPECT_NEAR(sound, expected[i].seconds, 0.05 * parts.size() + 0.05);
        if (expected[i].resume > 0)
            EXPECT_NEAR(resumed, expected[i].resume, 0.15);
        if (expected[i].whole >= 0)
        {
            const LaidOut whole = ReadLayout(LayoutScratch() + "/" + table[expected[i].whole].output);
            EXPECT_GT(whole.pictures, 0);
            EXPECT_EQ(pictures, whole.pictures);
        }
    });
}

// A size split counts in each part's size the index its container writes at the part's end: a
// surveillance camera's 20 minutes of small pictures and sound at low rates (46,700 packets) split
// into parts of 2.5 MB keeps every part within its limit in AVI (16 bytes of index a packet, a
// fifth of what the packets hold), MP4 (its sample tables) and Matroska (its cues). The AVI's first
// part held 2.19 MB of packets and 0.53 MB of index, 2.72 MB where 2.5 MB were allowed. Each part
// but the last is filled up to its limit, less the reserve, and the parts hold every picture and
// the whole sound.
TEST(StreamLayout, SizeSplitPartsCountTheIndexTheirContainerWritesAtTheEnd)
{
    const LayoutJob table[] = {
        {"long_camera.avi", "camera_index.avi", "-vcodec copy -acodec copy -fs 2500000"},
        {"long_camera.avi", "camera_index.mp4", "-vcodec copy -acodec aac -ab 8 -ar 8000 -fs 2500000"},
        {"long_camera.avi", "camera_index.mkv", "-vcodec copy -acodec copy -fs 2500000"},
    };
    const int64_t kLimit = 2500000, kPictures = 30000;
    const double kSeconds = 1200;
    // The copied sound's frames, every one in one part; the sound made AAC, its length.
    const bool soundCopied[] = {true, false, true};
    const int sourceFrames = ReadLayout(rwtest::Media("long_camera.avi")).soundFrames;
    CheckLayoutJobs(table, nullptr, [&](size_t i, const std::string& output) {
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        ASSERT_GE(parts.size(), 2u);
        int pictures = 0, frames = 0;
        double sound = 0;
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            EXPECT_LE(parts[p].bytes, kLimit);
            if (p + 1 < parts.size())
                EXPECT_GE(parts[p].bytes, kLimit - kFileSizeReserve - kLimit / 10);
            pictures += parts[p].pictures;
            frames += parts[p].soundFrames;
            sound += parts[p].soundNext - parts[p].soundStart;
        }
        EXPECT_EQ(pictures, kPictures);
        if (soundCopied[i])
            EXPECT_EQ(frames, sourceFrames);
        else
            EXPECT_NEAR(sound, kSeconds, 0.15 * parts.size()); // AAC's priming in each part
    });
}

// A source of odd size whose size the output keeps is brought to what the encoder takes, as a
// device's encoder needs it, and the log says so: libx264 and Xvid take only whole blocks of their
// colour planes (an even width and height: the last column and row are cropped, a single row is
// padded to two), WMV only an even width; MPEG-4 takes any size and keeps it. The encoders failed
// to open ("Error while opening codec for output stream #0.0 - maybe incorrect parameters").
TEST(StreamLayout, OddSizesAreBroughtToWhatTheEncoderTakes)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"odd_323x239.mp4", "odd_h264.mp4", "-vcodec libx264 -acodec aac"},
        {"odd_321x241.mkv", "odd_h264.mkv", "-vcodec libx264 -acodec aac"},
        {"odd_320x1.mkv", "line_h264.mkv", "-vcodec libx264 -acodec aac"},
        {"odd_323x239.mp4", "odd_xvid.avi", "-vcodec libxvid -acodec libmp3lame"},
        {"odd_323x239.mp4", "odd_wmv2.wmv", "-vcodec wmv2 -acodec wmav2"},
        {"odd_323x239.mp4", "odd_mpeg4.mp4", "-vcodec mpeg4 -acodec aac"},
        // Shown in 8-bit 4:2:0, whose blocks count: sources of 4:4:4 and 4:2:2 at 10 bits.
        {"odd_444p10_321x241.mp4", "odd_444p10_h264.mp4", "-vcodec libx264 -acodec aac"},
        {"odd_422p10_322x241.mp4", "odd_422p10_h264.mov", "-vcodec libx264 -acodec aac"},
        {"odd_444p10_321x241.mp4", "odd_444p10_xvid.avi", "-vcodec libxvid -acodec libmp3lame"},
    };
    const struct
    {
        int width, height;
        const char* line; // what the log says (nullptr: nothing)
    } expected[] = {
        {322, 238, "Input Stream #0.0: its 323x239 pictures are cropped to 322x238, which libx264 takes\n"},
        {320, 240, "Input Stream #0.0: its 321x241 pictures are cropped to 320x240, which libx264 takes\n"},
        {320, 2, "Input Stream #0.0: its 320x1 pictures are padded to 320x2, which libx264 takes\n"},
        {322, 238, "Input Stream #0.0: its 323x239 pictures are cropped to 322x238, which libxvid takes\n"},
        {322, 239, "Input Stream #0.0: its 323x239 pictures are cropped to 322x239, which wmv2 takes\n"},
        {323, 239, nullptr},
        {320, 240, "Input Stream #0.0: its 321x241 pictures are cropped to 320x240, which libx264 takes\n"},
        {322, 240, "Input Stream #0.0: its 322x241 pictures are cropped to 322x240, which libx264 takes\n"},
        {320, 240, "Input Stream #0.0: its 321x241 pictures are cropped to 320x240, which libxvid takes\n"},
    };
    std::vector<std::string> logs;
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table, &logs);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const LaidOut source = ReadLayout(rwtest::Media(table[i].source));
        EXPECT_EQ(layouts[i].width, expected[i].width);
        EXPECT_EQ(layouts[i].height, expected[i].height);
        EXPECT_EQ(layouts[i].pictures, source.pictures);
        EXPECT_TRUE(layouts[i].hasSound);
        if (expected[i].line)
            EXPECT_NE(logs[i].find(expected[i].line), std::string::npos) << logs[i];
        else
            EXPECT_EQ(logs[i].find(" pictures are "), std::string::npos) << logs[i];
    }
}

// The matrix a picture is read in: its own, else its stream's tag, else the one of its size.
static int ShownMatrix(const rwtest::LastPicture& picture)
{
    AVColorSpace matrix =
        picture.frame->colorspace != AVCOL_SPC_UNSPECIFIED ? picture.frame->colorspace : picture.matrix;
    if (matrix == AVCOL_SPC_UNSPECIFIED)
        matrix = picture.frame->height >= 720 ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
    return matrix == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
}

// Pictures with an alpha plane, as browsers, editors and screen recorders write them, and pictures
// whose own matrix is not their stream's (VP8's pictures are BT.601 at every size, its HD stream
// is read as BT.709), kept at their size: every picture converted, the size kept and a YUV
// source's colours as it shows them. An HD VP8 picture, which starts the stream's conversion with its first
// picture, faulted in the picture stage into every target ("access violation").
TEST(StreamLayout, PicturesWithAlphaOrTheirOwnMatrixKeepTheirSizeAndColours)
{
    const LayoutJob table[] = {
        {"alpha_vp8_hd.webm", "vp8hd_h264.mp4", "-vcodec libx264 -acodec aac"},
        {"alpha_vp8_hd.webm", "vp8hd_h264.3gp", "-vcodec libx264 -acodec aac"},
        {"alpha_vp8_hd.webm", "vp8hd_h264.mov", "-vcodec libx264 -acodec aac"},
        {"alpha_vp8_hd.webm", "vp8hd_mpeg4.avi", "-vcodec mpeg4 -acodec libmp3lame"},
        {"alpha_vp8.webm", "vp8_h264.mp4", "-vcodec libx264 -acodec aac"},
        {"alpha_vp8_641x361.webm", "vp8odd_h264.mov", "-vcodec libx264 -acodec aac"},
        {"alpha_ffv1.mkv", "ffv1_h264.mp4", "-vcodec libx264 -acodec aac"},
        {"alpha_ffv1.mkv", "ffv1_xvid.avi", "-vcodec libxvid -acodec libmp3lame"},
        {"alpha_prores.mov", "prores_h264.mov", "-vcodec libx264 -acodec aac"},
        {"alpha_png.mov", "png_h264.mp4", "-vcodec libx264 -acodec aac"},
        {"alpha_png.mov", "png_mpeg4.3gp", "-vcodec mpeg4 -acodec aac"},
        {"alpha_qtrle.mov", "qtrle_h264.3gp", "-vcodec libx264 -acodec aac"},
        {"alpha_qtrle.mov", "qtrle_wmv2.wmv", "-vcodec wmv2 -acodec wmav2"},
    };
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const std::string source = rwtest::Media(table[i].source);
        const LaidOut from = ReadLayout(source);
        ASSERT_TRUE(layouts[i].opened);
        EXPECT_EQ(layouts[i].width, from.width & ~1);
        EXPECT_EQ(layouts[i].height, from.height & ~1);
        EXPECT_NEAR(layouts[i].pictures, from.pictures, 1);
        const rwtest::LastPicture was = rwtest::ReadLastPicture(source);
        const rwtest::LastPicture now = rwtest::ReadLastPicture(LayoutScratch() + "/" + table[i].output);
        ASSERT_TRUE(was.frame && now.frame);
        // The colours of RGB sources, full-range codes, are the colour tests' to hold.
        if (av_pix_fmt_desc_get(static_cast<AVPixelFormat>(was.frame->format))->flags & AV_PIX_FMT_FLAG_RGB)
            continue;
        const std::vector<uint8_t> wasRgb = rwtest::ShownRgb(was.frame.get(), ShownMatrix(was));
        const std::vector<uint8_t> nowRgb = rwtest::ShownRgb(now.frame.get(), ShownMatrix(now));
        ASSERT_FALSE(wasRgb.empty() || nowRgb.empty());
        // The mean difference of each colour over the picture both show (an odd source's last
        // column and row are cropped).
        double difference[3] = {};
        const int width = now.frame->width, height = now.frame->height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    difference[c] += wasRgb[(static_cast<size_t>(y) * was.frame->width + x) * 3 + c] -
                                     nowRgb[(static_cast<size_t>(y) * width + x) * 3 + c];
        for (int c = 0; c < 3; ++c)
            EXPECT_LT(fabs(difference[c] / (static_cast<double>(width) * height)), 3.0) << "colour " << c;
    }
}

// A size split of copied PCM in AVI counts the sound its part will hold before it is written: the
// silence that sound starting late is preceded by (PCM from 3 s on put 540 KB of it into a part of
// 400 KB), and the sound held half a second behind the pictures until the cut is known (a 2 s clip
// whose last key picture is at 1 s went whole into a part of 407 KB). The parts hold every picture
// of the source and its sound.
TEST(StreamLayout, SizeSplitCopiesCountTheSoundTheirPartsWillHold)
{
    const LayoutJob table[] = {
        {"late_pcm_flash.mov", "late_pcm_size.avi", "-vcodec copy -acodec copy -fs 400000"},
        {"h264_pcm.mkv", "pcm_copy_size.avi", "-vcodec copy -acodec copy -fs 400000"},
    };
    const int pictures[] = {150, 50};
    const double seconds[] = {6, 2};
    CheckLayoutJobs(table, nullptr, [&](size_t i, const std::string& output) {
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        ASSERT_GE(parts.size(), 2u);
        ExpectPartsEndAtTheirSize(parts, table[i].arguments);
        int held = 0;
        double sound = 0;
        for (const LaidOut& part : parts)
        {
            held += part.pictures;
            sound += part.soundNext - part.soundStart;
        }
        EXPECT_EQ(held, pictures[i]);
        EXPECT_NEAR(sound, seconds[i], 0.05);
    });
}

// A size limit too small for the pictures and their rate is refused in words before anything is
// written: where the encoders keep bit rates, before the job starts (full-HD pictures at 4000
// kbit/s fill what a limit of 400000 bytes leaves a part in a fifth of a second); where the
// pictures keep a quality, once the first part's pictures show it, that part not put in place (a
// later part failed, the parts before it kept), also where every picture is a key picture (MPEG-4
// made 10 parts of 5 key pictures each, 1.46 MB of the 247 KB clip). Going on, each part held a
// picture or two, every one a key picture: the parts of the 250 KB clip grew to 1.4 MB, the first
// of them 1.1 MB where 400000 bytes were allowed.
TEST(StreamLayout, SizeLimitsTooSmallForTheirPicturesAreRefusedInWords)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"hdr_hlg_1080.mp4", "small_for_rate.mp4", "-vcodec libx264 -b 4000 -acodec aac -ab 128 -fs 400000"},
        {"hdr_hlg_1080.mp4", "small_for_quality.mp4", "-vcodec libx264 -crf 12 -acodec aac -ab 128 -fs 400000"},
        {"hdr_hlg_1080.mp4", "small_all_keys.mp4", "-vcodec mpeg4 -qscale 2 -g 1 -acodec aac -ab 128 -fs 400000"},
    };
    const struct
    {
        const char* refusal;
        bool beforeTheStart; // nothing written
    } expected[] = {
        {"Invalid value '400000' for option 'fs': parts of 1920x1080 pictures at 25 a second and 4000 kbit/s, with "
         "128 kbit/s of sound, must be at least 565200 bytes to hold half a second each\n",
         true},
        {"Invalid value '400000' for option 'fs': parts of 1920x1080 pictures at 25 a second, which take ", true},
        {"Invalid value '400000' for option 'fs': parts of 1920x1080 pictures at 25 a second, which take ", true},
    };
    const int64_t source = ReadLayout(rwtest::Media("hdr_hlg_1080.mp4")).bytes;
    std::vector<std::string> logs;
    const std::vector<EncoderState> states = RunLayoutJobs(table, &logs);
    for (size_t i = 0; i < states.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        EXPECT_EQ(states[i], kEncoderFailed) << logs[i];
        EXPECT_NE(logs[i].find(expected[i].refusal), std::string::npos) << logs[i];
        const std::vector<LaidOut> parts = ReadLayoutParts(LayoutScratch() + "/" + table[i].output);
        if (expected[i].beforeTheStart)
            EXPECT_TRUE(parts.empty());
        int64_t written = 0;
        for (const LaidOut& part : parts)
        {
            EXPECT_LE(part.bytes, 400000);
            written += part.bytes;
        }
        EXPECT_LT(written, source);
    }
}

// A split whose sound stops while the pictures go on past the limit is cut on the pictures' time
// (copied pictures too): every part lasts its limit, the parts after the sound stopped are silence
// to their end, and the log says where silence was put in.
TEST(StreamLayout, ASplitWhoseSoundStopsIsCutOnThePicturesTime)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"sound_stops.mkv", "stops.avi", "-vcodec mpeg4 -b 600 -acodec libmp3lame -ab 128 -ar 44100 -t 2"},
        {"sound_stops.mkv", "stops.mp4", "-vcodec mpeg4 -b 600 -acodec aac -ab 96 -t 2"},
        {"sound_stops.ts", "stops.ts", "-vcodec mpeg2video -b 800 -acodec mp2 -ab 128 -t 2"},
        {"sound_stops.ts", "stops.mkv", "-vcodec mpeg4 -b 600 -acodec aac -ab 96 -t 2"},
        {"sound_stops.ts", "stops_copied.ts", "-vcodec copy -acodec mp2 -ab 128 -t 2"},
    };
    const double kLimit = 2.0, kSource = 6.0; // seconds
    std::vector<std::string> logs;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        EXPECT_NE(logs[i].find(" s of this part, where the source's sound pauses or has stopped\n"), std::string::npos)
            << logs[i];
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        EXPECT_EQ(parts.size(), 3u);
        double pictures = 0;
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            const LaidOut& back = parts[p];
            ASSERT_TRUE(back.hasSound);
            EXPECT_NEAR(back.PictureSeconds(), kLimit, 0.05);
            if (p + 1 < parts.size())
                EXPECT_NEAR(back.soundNext - back.soundStart, back.PictureSeconds(), 0.15);
            EXPECT_EQ(back.soundHeard >= 0, p == 0);
            pictures += back.PictureSeconds();
        }
        EXPECT_NEAR(pictures, kSource, 0.1);
    });
}

// Copied sound beside encoded pictures, split by time where the sound stops before the first cut:
// the copy's cut is left to the pictures, and the part ends on their frames at its limit. The
// source's end came with the end not reached, and the end's check read the copied sound's encoder,
// which it has none of (an access violation, no part written). Each part lasts its limit, every
// picture and every source sound frame is in one part once, in step, and the parts after the sound
// stopped hold none of it (AVI's silence fills up to where the source was left).
TEST(StreamLayout, CopiedSoundThatStopsIsCutOnThePicturesTime)
{
    const LayoutJob table[] = {
        {"sound_stops.ts", "stops_copy.mkv", "-vcodec mpeg4 -b 600 -acodec copy -t 2"},
        {"sound_stops.ts", "stops_copy.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 2"},
        {"sound_stops.ts", "stops_copy3.mkv", "-vcodec mpeg4 -b 600 -acodec copy -t 3"},
        {"sound_stops.ts", "stops_copy3.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 3"},
    };
    const double kSource = 6.0, kSoundStops = 1.0; // seconds
    rwtest::LogRecorder recorder;
    std::vector<std::string> logs;
    const LaidOut source = ReadLayout(rwtest::Media("sound_stops.ts"));
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        const double limit = atof(strstr(table[i].arguments, "-t ") + 3);
        const bool filled = strstr(table[i].output, ".avi") != nullptr;
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        ASSERT_EQ(parts.size(), static_cast<size_t>(lrint(kSource / limit))) << logs[i];
        int pictures = 0, soundFrames = 0;
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            const LaidOut& back = parts[p];
            ASSERT_TRUE(back.hasSound);
            EXPECT_NEAR(back.PictureSeconds(), limit, 0.05);
            EXPECT_EQ(back.dtsNotRising, 0);
            EXPECT_EQ(back.soundHeard >= 0, p == 0);
            pictures += back.pictures;
            soundFrames += back.soundFrames;
        }
        // The source's sound is heard from the first picture to where it stops, in the first part.
        EXPECT_NEAR(parts[0].soundHeard, parts[0].firstShown, 0.05);
        EXPECT_NEAR(parts[0].soundLast, kSoundStops, 0.05);
        EXPECT_EQ(pictures, source.pictures);
        if (filled)
            EXPECT_GE(soundFrames, source.soundFrames);
        else
            EXPECT_EQ(soundFrames, source.soundFrames);
    });
}

// Stream copies keep every picture and every sound frame of the source once, with rising decoding
// times, whole and in the parts of splits by time and size: sound stored a second ahead of its
// pictures goes into the part of its own time alone; two captures joined whose clock goes back (a
// little at a join, 2 s at the splice) keep the pictures after the splice at their place, and a
// time split of them ends each part at its cut's key picture, the one at the join too; a part
// that lies wholly inside a pause of the sound, or after it stopped, holds its pictures without
// sound and the log says so, and the sound resumes in step with its pictures. Every output keeps the
// source's frame rate, AVI too, which counts time in frames of its stream's rate.
TEST(StreamLayout, StreamCopiesKeepEveryPictureAndSoundFrameOnce)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"sound_ahead.ts", "copy_ahead_size.ts", "-vcodec copy -acodec copy -fs 380000"},
        {"sound_ahead20.ts", "copy_ahead_size.mp4", "-vcodec copy -acodec copy -fs 380000"},
        {rwtest::kClockBackTs, "copy_back.ts", "-vcodec copy -acodec copy"},
        {rwtest::kClockBackTs, "copy_back.mkv", "-vcodec copy -acodec copy"},
        {rwtest::kClockBackTs, "copy_back.mp4", "-vcodec copy -acodec copy"},
        {rwtest::kClockBackTs, "copy_back_time.ts", "-vcodec copy -acodec copy -t 2"},
        {rwtest::kClockBackTs, "copy_back_size.mkv", "-vcodec copy -acodec copy -fs 380000"},
        {"sound_pause15.ts", "copy_pause.ts", "-vcodec copy -acodec copy -t 5"},
        {"sound_pause15.mkv", "copy_pause.mkv", "-vcodec copy -acodec copy -t 5"},
        {"sound_pause15.mkv", "copy_pause.mp4", "-vcodec copy -acodec copy -t 5"},
        {"sound_stops.ts", "copy_stops.ts", "-vcodec copy -acodec copy -t 2"},
        {"sound_stops.mkv", "copy_stops.mkv", "-vcodec copy -acodec copy -t 2"},
        {"channel_switch.ts", "copy_switch.avi", "-vcodec copy -acodec copy"},
        {"sound_ahead20.ts", "copy_ahead_size.avi", "-vcodec copy -acodec copy -fs 380000"},
        {rwtest::kClockBackTs, "copy_back_time.mkv", "-vcodec copy -acodec copy -t 2"},
        {rwtest::kClockBackTs, "copy_back_time.mp4", "-vcodec copy -acodec copy -t 2"},
        {rwtest::kClockBackTs, "copy_back_time.avi", "-vcodec copy -acodec copy -t 2"},
        {rwtest::kClockBackTs, "copy_back_time3.mkv", "-vcodec copy -acodec copy -t 3"},
        {rwtest::kClockBackTs, "copy_back_time3.avi", "-vcodec copy -acodec copy -t 3"},
        {rwtest::kClockBackTs, "copy_back_size.ts", "-vcodec copy -acodec copy -fs 400000"},
        {rwtest::kClockBackTs, "copy_back_size.avi", "-vcodec copy -acodec copy -fs 400000"},
    };
    const struct
    {
        size_t leastParts, mostParts; // 0: a whole output
        int soundless;                // parts without sound
        bool soundAsLong;             // each part's sound lasts as long as its pictures
        double resume;                // seconds: where the sound resumes, in the last part (0: nowhere)
        double cut;                   // seconds: each part but the last holds this much of the pictures (0: any)
    } expected[] = {
        {2, 3, 0, true, 0, 0},     {2, 10, 0, true, 0, 0},    {0, 0, 0, true, 0, 0},  {0, 0, 0, true, 0, 0},
        {0, 0, 0, true, 0, 0},     {3, 3, 0, true, 0, 2},     {2, 3, 0, true, 0, 0},  {4, 4, 2, false, 17.5, 0},
        {4, 4, 2, false, 17.5, 0}, {4, 4, 2, false, 17.5, 0}, {3, 3, 2, false, 0, 0}, {3, 3, 2, false, 0, 0},
        {0, 0, 0, true, 0, 0},     {2, 10, 0, true, 0, 0},    {3, 3, 0, true, 0, 2},  {3, 3, 0, true, 0, 2},
        {3, 3, 0, true, 0, 2},     {2, 2, 0, true, 0, 3},     {2, 2, 0, true, 0, 3},  {2, 3, 0, true, 0, 0},
        {2, 3, 0, true, 0, 0},
    };
    static_assert(sizeof(table) / sizeof(table[0]) == sizeof(expected) / sizeof(expected[0]), "a row each");
    const std::string told = "this part holds no sound, where the source's sound pauses or has stopped";
    std::vector<std::string> logs;
    const std::vector<EncoderState> states = RunLayoutJobs(table, &logs);
    for (size_t i = 0; i < states.size(); ++i)
    {
        SCOPED_TRACE(std::string(table[i].source) + " -> " + table[i].output);
        ASSERT_EQ(states[i], kEncoderDone) << logs[i];
        const LaidOut source = ReadLayout(rwtest::Media(table[i].source));
        const std::string output = LayoutScratch() + "/" + table[i].output;
        const std::vector<LaidOut> parts =
            expected[i].leastParts ? ReadLayoutParts(output) : std::vector<LaidOut>{ReadLayout(output)};
        ASSERT_GE(parts.size(), std::max<size_t>(expected[i].leastParts, 1));
        ASSERT_LE(parts.size(), std::max<size_t>(expected[i].mostParts, 1));
        int pictures = 0, soundFrames = 0, soundless = 0;
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            const LaidOut& back = parts[p];
            ASSERT_TRUE(back.opened);
            EXPECT_GT(back.pictures, 0);
            EXPECT_EQ(back.dtsNotRising, 0);
            // MP4 gives the mean rate of its pictures' times, which a splice moves a little.
            EXPECT_NEAR(back.rate, source.rate, 0.2);
            pictures += back.pictures;
            soundFrames += back.soundFrames;
            soundless += back.soundFrames == 0;
            if (expected[i].soundAsLong)
                EXPECT_NEAR(back.soundNext - back.soundStart, back.PictureSeconds(), 0.15);
            // A part ends at the first key picture that shows at its cut or after it, as the
            // picture after the one before it: also the key picture that a join stamped with the
            // time of the picture before it (the pictures after a join come a frame late).
            if (expected[i].cut > 0 && p + 1 < parts.size())
            {
                EXPECT_EQ(back.pictures, lrint(expected[i].cut * source.rate));
                EXPECT_NEAR(back.PictureSeconds(), expected[i].cut, 1 / source.rate + 0.01);
            }
        }
        ExpectPartsEndAtTheirSize(parts, table[i].arguments);
        EXPECT_EQ(pictures, source.pictures);
        EXPECT_EQ(soundFrames, source.soundFrames);
        EXPECT_EQ(soundless, expected[i].soundless);
        size_t notes = 0;
        for (size_t at = logs[i].find(told); at != std::string::npos; at = logs[i].find(told, at + 1))
            ++notes;
        EXPECT_EQ(notes, static_cast<size_t>(expected[i].soundless)) << logs[i];
        if (std::string(table[i].source) == rwtest::kClockBackTs && parts.size() == 1)
        {
            ASSERT_GE(parts[0].numberShown[0], 0);
            ASSERT_GE(parts[0].numberShown[rwtest::kClockBackMark], 0);
            EXPECT_NEAR(parts[0].numberShown[rwtest::kClockBackMark] - parts[0].numberShown[0],
                        rwtest::kClockBackMarkSeconds, 0.06);
        }
        if (expected[i].resume > 0)
        {
            const LaidOut& last = parts.back();
            ExpectHeardWithPicture(last, last.soundHeard, expected[i].resume);
        }
    }
}

// Raw options that name no size or sample rate keep the source's: a picture of pixels that are not
// square shows at its shape in every container (square pixels where FLV, MPEG-1 or MPEG-2 cannot
// name its pixel shape), a sample rate the sound encoder or its container cannot take (MP3 in MP4
// and PSP at 8 kHz, PCM in FLV at 96 or 192 kHz, Vorbis at a bit rate above 48 kHz) is adapted to the nearest it takes
// and the summary says so, and the sound stays in step with the first picture (MP3's priming at 8 kHz is 0.14 s, which
// an AVI picture stream now waits for). A time-lapse's last picture lasts its own half second in a
// constant-rate output, not one output frame.
TEST(StreamLayout, RawOptionsKeepShapesAndRates)
{
    rwtest::LogRecorder recorder;
    const double tall = static_cast<double>(rwtest::kShownTallPixels.shownWidth) / rwtest::kShownTallPixels.shownHeight;
    const double wide = static_cast<double>(rwtest::kShownWidePixels.shownWidth) / rwtest::kShownWidePixels.shownHeight;
    const LayoutJob table[] = {
        {rwtest::kShownTallPixels.name, "tall.flv", ""},
        {rwtest::kShownTallPixels.name, "tall.ts", ""},
        {rwtest::kShownTallPixels.name, "tall.mpg", ""},
        {rwtest::kShownTallPixels.name, "tall.avi", ""},
        {rwtest::kShownWidePixels.name, "wide.flv", ""},
        {rwtest::kShownWidePixels.name, "wide.ts", ""},
        {rwtest::kShownWidePixels.name, "wide.mpg", ""},
        {"rate8k.mkv", "rate8k.mpg", ""},
        {"rate8k.mkv", "rate8k.flv", ""},
        {"rate8k.mkv", "rate8k.avi", ""},
        {"rate8k.mkv", "rate8k-mp3.mkv", "-acodec libmp3lame"},
        {"rate192k.mkv", "rate192k.mp4", ""},
        {"rate96k.mkv", "rate96k.flv", ""},
        {"rate192k.mkv", "rate192k.wmv", "-vcodec wmv2 -acodec wmav2"},
        {"rate8k.mkv", "rate8k-swf.flv", "-acodec adpcm_swf"},
        {"rate44k.mkv", "rate44k-g726.avi", "-acodec g726"},
        {"rate192k.mkv", "rate192k-nellymoser.flv", "-acodec nellymoser"},
        {"rate8k.mkv", "rate8k-mp3.mp4", "-acodec libmp3lame"},
        {"rate8k.mkv", "rate8k-mp3.psp", "-vcodec mpeg4 -s 320x240 -acodec libmp3lame"},
        {"rate96k.mkv", "rate96k-pcm.flv", "-acodec pcm_s16le"},
        {"rate192k.mkv", "rate192k-pcm.flv", "-acodec pcm_s16le"},
        {"rate96k.mkv", "rate96k-vorbis.mkv", "-acodec libvorbis -ab 128"},
        {"rate192k.mkv", "rate192k-vorbis.mkv", "-acodec libvorbis -ab 128"},
        {rwtest::kTimeLapse, "timelapse.avi", "-r 25"},
        {rwtest::kTimeLapse, "timelapse.mpg", "-r 25"},
        {rwtest::kTimeLapse, "timelapse.flv", "-r 25"},
    };
    const struct
    {
        double shape;   // the picture's shown width to height
        int sampleRate; // the output's
        int sourceRate; // the source's, where the output's differs
        double seconds; // the pictures' length, 0: not checked
    } expected[] = {
        {tall, 44100, 0, 0},        {tall, 44100, 0, 0},         {tall, 44100, 0, 0},
        {tall, 44100, 0, 0},        {wide, 44100, 0, 0},         {wide, 44100, 0, 0},
        {wide, 44100, 0, 0},        {4.0 / 3, 16000, 8000, 0},   {4.0 / 3, 11025, 8000, 0},
        {4.0 / 3, 8000, 0, 0},      {4.0 / 3, 8000, 0, 0},       {4.0 / 3, 96000, 192000, 0},
        {4.0 / 3, 48000, 96000, 0}, {4.0 / 3, 48000, 192000, 0}, {4.0 / 3, 11025, 8000, 0},
        {4.0 / 3, 8000, 44100, 0},  {4.0 / 3, 44100, 192000, 0}, {4.0 / 3, 16000, 8000, 0},
        {4.0 / 3, 16000, 8000, 0},  {4.0 / 3, 44100, 96000, 0},  {4.0 / 3, 44100, 192000, 0},
        {4.0 / 3, 48000, 96000, 0}, {4.0 / 3, 48000, 192000, 0}, {4.0 / 3, 48000, 0, 3.0},
        {4.0 / 3, 48000, 0, 3.0},   {4.0 / 3, 48000, 0, 3.0},
    };
    static_assert(sizeof(table) / sizeof(table[0]) == sizeof(expected) / sizeof(expected[0]), "a row each");
    std::vector<std::string> logs;
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table, &logs);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(std::string(table[i].source) + " -> " + table[i].output);
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.opened);
        ASSERT_EQ(1, back.pictureStreams);
        EXPECT_NEAR(expected[i].shape, back.shownAspect, expected[i].shape * 0.02) << back.width << "x" << back.height;
        EXPECT_EQ(expected[i].sampleRate, back.sampleRate);
        if (expected[i].sourceRate)
        {
            char line[128];
            snprintf(line, sizeof line, "Changed on the way: the sample rate adapted from %d Hz to %d Hz\n",
                     expected[i].sourceRate, expected[i].sampleRate);
            EXPECT_NE(std::string::npos, logs[i].find(line)) << logs[i];
        }
        ASSERT_GE(back.soundHeard, 0);
        EXPECT_NEAR(back.firstShown, back.soundHeard, 0.05);
        if (expected[i].seconds > 0)
            EXPECT_NEAR(expected[i].seconds, back.PictureSeconds(), 0.05) << back.pictures << " pictures";
    }

    // G.726 asked in the little-endian bit order, which WAV and Matroska do not store, is written in
    // the standard one, and the log says so.
    const LayoutJob g726[] = {
        {"rate8k.mkv", "g726le.wav", "-acodec g726le"},
        {"rate8k.mkv", "g726le.mkv", "-acodec g726le"},
    };
    std::vector<std::string> g726Logs;
    const std::vector<LaidOut> g726Layouts = RunAndReadLayouts(g726, &g726Logs);
    for (size_t i = 0; i < g726Layouts.size(); ++i)
    {
        SCOPED_TRACE(g726[i].output);
        EXPECT_EQ(8000, g726Layouts[i].sampleRate);
        EXPECT_GE(g726Layouts[i].soundHeard, 0);
        EXPECT_NE(std::string::npos, g726Logs[i].find("The sound is written as g726, G.726 in the bit order that this "
                                                      "target's container"))
            << g726Logs[i];
    }

    // A rate asked with "ar" that the encoder cannot take is refused in words that name the rates,
    // also where the encoder lists none and would refuse only when opened; a sound codec that the
    // container cannot hold is refused in words before anything is written.
    const LayoutJob refused[] = {
        {"rate8k.mkv", "refused.mpg", "-acodec mp2 -ar 8000"},
        {"rate8k.mkv", "refused-96k.wmv", "-acodec wmav2 -ar 96000"},
        {"rate8k.mkv", "refused-192k.wmv", "-acodec wmav2 -ar 192000"},
        {"rate8k.mkv", "refused-swf.flv", "-acodec adpcm_swf -ar 48000"},
        {"rate8k.mkv", "refused-adpcm.swf", "-acodec adpcm_swf"},
        {"rate8k.mkv", "refused-g726le.flv", "-acodec g726le"},
    };
    const char* const refusedWords[] = {
        "Invalid value '8000' for option 'ar': this target's sound (mp2) takes 16000, 22050, 24000, 32000, 44100 or "
        "48000 Hz",
        "Invalid value '96000' for option 'ar': this target's sound (wmav2) takes rates up to 48000 Hz",
        "Invalid value '192000' for option 'ar': this target's sound (wmav2) takes rates up to 48000 Hz",
        "Invalid value '48000' for option 'ar': this target's sound (adpcm_swf) takes 11025, 22050 or 44100 Hz",
        "Invalid value 'adpcm_swf' for option 'acodec': this target's container (swf) holds mp3 sound only",
        "Invalid value 'g726le' for option 'acodec': this target's container (flv) cannot hold that sound",
    };
    std::vector<std::string> refusal;
    const std::vector<EncoderState> refusedStates = RunLayoutJobs(refused, &refusal);
    for (size_t i = 0; i < refusedStates.size(); ++i)
    {
        SCOPED_TRACE(refused[i].output);
        EXPECT_EQ(kEncoderFailed, refusedStates[i]);
        EXPECT_NE(std::string::npos, refusal[i].find(refusedWords[i])) << refusal[i];
        EXPECT_FALSE(rwtest::PathExists(LayoutScratch() + "/" + refused[i].output));
    }
}

// An SD channel's capture that switches between 4:3 adverts and a widescreen programme (720x576,
// shown at 4:3, 16:9 from 3 to 6 s, 4:3 again) shows each part at its own shape: letterboxed in
// the frame of "DivX Movie" as the task manager keeps the shape (the frame fitted to the first
// part's 4:3, bands of no rows), in a frame of the source's size where no size is asked, and in
// a 4:3 frame that H.264 fills at its first shape; the log says where the shape changed. A size
// asked without bands (the shape not kept) is filled, the picture stretched over it, and the log
// says so. Started inside the widescreen part, each part is still shown at its shape. The pictures
// before, at and after each change of the DivX output are written side by side into
// shape_switch.png, for a person to look at.
TEST(StreamLayout, AShapeThatChangesMidStreamShowsEachPartAtItsShape)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"shape_switch.ts", "shape_divx.avi",
         "-vcodec mpeg4 -vtag DIVX -s 640x480 -padtop 0 -padbottom 0 -b 1200 -threads 0 -pix_fmt yuv420p -acodec "
         "libmp3lame -ab 128 -ar 44100 -ac 2"},
        {"shape_switch.ts", "shape_own.mkv", "-vcodec mpeg4 -b 1200 -acodec aac"},
        {"shape_switch.ts", "shape_h264.mp4",
         "-vcodec libx264 -s 320x240 -padtop 0 -padbottom 0 -b 600 -acodec aac -ab 96 -ar 44100 -ac 2"},
        {"shape_switch.ts", "shape_stretched.avi", "-vcodec mpeg4 -s 640x480 -b 1200 -acodec libmp3lame -ab 128"},
    };
    const double kNarrow = 4.0 / 3, kWide = 16.0 / 9;
    // Before the change, at it, inside the widescreen part, at the change back and after it.
    const std::vector<double> times = {1.5, 3.0, 4.3, 6.0, 7.5};
    const double bands[] = {kNarrow, kWide, kWide, kNarrow, kNarrow};
    const double stretched[] = {kNarrow, kNarrow, kNarrow, kNarrow, kNarrow};
    std::vector<std::string> logs;
    const std::vector<EncoderState> states = RunLayoutJobs(table, &logs);
    for (size_t i = 0; i < states.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        ASSERT_EQ(kEncoderDone, states[i]) << logs[i];
        const bool kept = strstr(table[i].arguments, "-s ") == nullptr || strstr(table[i].arguments, "-pad");
        const std::vector<rwtest::ShapeAt> shapes =
            rwtest::ReadShapesAt(LayoutScratch() + "/" + table[i].output, times);
        for (size_t t = 0; t < times.size(); ++t)
        {
            SCOPED_TRACE(times[t]);
            EXPECT_NEAR(times[t], shapes[t].seconds, 0.05);
            const double expected = kept ? bands[t] : stretched[t];
            EXPECT_NEAR(expected, shapes[t].shape, expected * 0.03);
        }
        EXPECT_NE(std::string::npos, logs[i].find("Input Stream #0.0 shown shape changed to 1.778, ")) << logs[i];
        EXPECT_NE(std::string::npos, logs[i].find("Input Stream #0.0 shown shape changed to 1.333, ")) << logs[i];
        EXPECT_EQ(!kept, logs[i].find(" stretched over the 640x480 frame as its size") != std::string::npos) << logs[i];
        if (i == 0)
            EXPECT_TRUE(rwtest::WritePicturesPng(LayoutScratch() + "/shape_switch.png", shapes));
    }

    // Started inside the widescreen part (the output set up for the file's first shape, 4:3): each
    // part is still shown at its own shape.
    const LayoutJob wideFirst[] = {{"shape_switch.ts", "shape_wide_first.avi",
                                    "-ss 4 -vcodec mpeg4 -s 640x360 -padtop 0 -padbottom 0 -b 1000 -acodec libmp3lame "
                                    "-ab 128"}};
    ASSERT_EQ(kEncoderDone, RunLayoutJobs(wideFirst)[0]);
    const std::vector<double> wideTimes = {0.5, 2.0, 3.5};
    const double wideShapes[] = {kWide, kNarrow, kNarrow};
    const std::vector<rwtest::ShapeAt> wide =
        rwtest::ReadShapesAt(LayoutScratch() + "/" + wideFirst[0].output, wideTimes);
    for (size_t t = 0; t < wideTimes.size(); ++t)
    {
        SCOPED_TRACE(wideTimes[t]);
        EXPECT_NEAR(wideShapes[t], wide[t].shape, wideShapes[t] * 0.03);
    }
}

// Transport streams whose clock goes back keep every picture in every target family, by profiles'
// and raw options alike, and their sound in step: two captures spliced with the second's clock 2 s
// back (the pictures after the splice at their place after the ones before it: the one numbered 60
// at 5.4 s); a capture whose sound is stored a second ahead, so that its sound crosses the step a
// second of the file before its pictures do; a single picture time 3 s back, the clock going on as
// before (the rest of the file keeps its time); and a step of 1.5 s back before the first picture,
// whose times then fall below zero and wrap to the 33-bit clock's top (the output ends with the
// source, no runaway to the top of the clock, and is not taken for a source cut short). Each beep
// sounds with the picture of its time.
TEST(StreamLayout, AClockThatGoesBackKeepsEveryPicture)
{
    const char* const kLayoutTs = "-vcodec mpeg2video -b 800 -acodec mp2 -ab 128 -ar 44100 -ac 2";
    const char* const families[][2] = {
        {"mp4", kLayoutMp4},  {"mpeg4.mp4", kLayoutMpeg4Mp4},
        {"avi", kLayoutDivx}, {"mkv", kLayoutMp4},
        {"flv", kLayoutFlv},  {"mpg", kLayoutMpg},
        {"wmv", kLayoutWmv},  {"ts", kLayoutTs},
    };
    const struct
    {
        const char* source;
        int pictures, morePictures; // pictures written: in variable-rate targets, and where a late
                                    // first picture is repeated from the start
        int from, number;           // pictures whose showings lie `seconds` apart
        double seconds;
        int before, after; // pictures that show with a beep, before the step and after it
    } sources[] = {
        {rwtest::kClockBackTs, rwtest::kClockBackPictures, rwtest::kClockBackPictures, 0, rwtest::kClockBackMark,
         rwtest::kClockBackMarkSeconds, 25, 50},
        {rwtest::kClockBackAheadTs, 150, 150, 0, 125, 5.0, 25, 125},
        {rwtest::kClockDamagedTs, 150, 150, 0, 125, 5.0, 25, 100},
        {rwtest::kClockWrapTs, 100, 125, 25, 75, 2.0, 25, 50},
    };
    const size_t kFamilies = sizeof(families) / sizeof(families[0]);
    std::string names[sizeof(sources) / sizeof(sources[0]) * kFamilies];
    LayoutJob table[sizeof(names) / sizeof(names[0])];
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
    {
        names[i] = std::string(sources[i / kFamilies].source) + "." + families[i % kFamilies][0];
        table[i] = {sources[i / kFamilies].source, names[i].c_str(), families[i % kFamilies][1]};
    }
    rwtest::LogRecorder recorder;
    std::vector<std::string> logs;
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table, &logs);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const auto& source = sources[i / kFamilies];
        // The length is the one its clock runs through: not the span of its times (a wrapped time
        // made that 26 hours, and the log said that the source ends at 0 % of it).
        EXPECT_EQ(logs[i].find("the source ends at"), std::string::npos) << logs[i];
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.opened);
        EXPECT_GE(back.pictures, source.pictures - 2);
        EXPECT_LE(back.pictures, source.morePictures + 2);
        ASSERT_GE(back.numberShown[source.from], 0);
        ASSERT_GE(back.numberShown[source.number], 0);
        EXPECT_NEAR(back.numberShown[source.number] - back.numberShown[source.from], source.seconds, 0.06);
        ASSERT_TRUE(back.hasSound);
        // The step moves the sound against the pictures by less than two frames.
        EXPECT_NEAR(back.BeepFrom(source.before), 0, 0.08);
        EXPECT_NEAR(back.BeepFrom(source.after) - back.BeepFrom(source.before), 0, 0.08);
        // The output ends where the source does.
        EXPECT_LT(back.lastShown - back.soundHeard, rwtest::kClockWrapSeconds + 1.1);
    }
}

// Split by time or size, a transport stream whose clock goes back keeps its pictures across its
// parts, none twice (a part of a file joined from captures may lack the one at its start, as any
// split of such a file does), and each part its sound in step: every beep that sounds among a
// part's pictures sounds with the picture of its second (each numbered a multiple of 25), within
// two frames and a half. Beside copied sound, whose frames the cut falls on, the parts hold every
// picture once too (the sound at the join, whose times go back, is cut where it plays; a limit that
// falls between two frames cuts between two pictures, and in AVI, of constant rate, the parts on
// both sides of it round it to the same frame, the picture that shows there going to the part
// after it), and the parts of a size split end within the reserve of their limit.
TEST(StreamLayout, AClockThatGoesBackKeepsEveryPictureInSplitParts)
{
    const LayoutJob table[] = {
        {rwtest::kClockBackTs, "back_time.avi", "-vcodec mpeg4 -b 600 -acodec libmp3lame -ab 128 -ar 44100 -t 2"},
        {rwtest::kClockBackTs, "back_time.mkv", "-vcodec libx264 -b 300 -acodec aac -ab 96 -t 2"},
        {rwtest::kClockBackTs, "back_cut.mkv", "-vcodec mpeg4 -acodec libvorbis -t 2"},
        {rwtest::kClockBackTs, "back_cut3.mkv", "-vcodec mpeg4 -acodec libvorbis -t 3"},
        {rwtest::kClockBackTs, "back_cut.ts", "-f mpegts -vcodec mpeg2video -acodec mp2 -t 2"},
        {rwtest::kClockBackTs, "back_size.mp4", "-vcodec mpeg4 -b 2000 -acodec aac -ab 96 -fs 380000"},
        {rwtest::kClockBackTs, "back_second.avi", "-vcodec mpeg4 -acodec libmp3lame -ab 128 -t 1"},
        {rwtest::kClockBackTs, "back_size.mpg", "-vcodec mpeg2video -b 4000 -acodec mp2 -fs 400000"},
        {rwtest::kClockBackTs, "back_size.mkv", "-vcodec mpeg4 -qscale 1 -acodec aac -ab 96 -fs 400000"},
        {rwtest::kClockBackTs, "back_size.ts", "-vcodec mpeg2video -qscale 1 -acodec mp2 -ab 128 -fs 400000"},
        {rwtest::kClockBackTs, "back_large.mkv", "-vcodec mpeg4 -qscale 1 -s 1280x720 -acodec aac -fs 1000000"},
        {rwtest::kClockBackTs, "back_large.ts", "-vcodec mpeg2video -qscale 1 -s 1280x720 -acodec mp2 -fs 1000000"},
        {rwtest::kClockBackTs, "back_copied_sound.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 1"},
        {rwtest::kClockBackTs, "back_copied_sound.mkv", "-vcodec mpeg4 -b 600 -acodec copy -t 1"},
        {rwtest::kClockBackTs, "back_copied_sound2.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 2"},
        {rwtest::kClockBackTs, "back_between_frames.avi", "-vcodec mpeg4 -acodec copy -t 0.7"},
        {rwtest::kClockBackTs, "back_between_frames.mkv", "-vcodec mpeg4 -acodec copy -t 0.7"},
        {rwtest::kClockBackTs, "back_between_frames9.avi", "-vcodec mpeg4 -acodec copy -t 0.9"},
        {rwtest::kClockBackTs, "back_between_frames9.mkv", "-vcodec mpeg4 -acodec copy -t 0.9"},
        {rwtest::kClockBackTs, "back_between_frames13.avi", "-vcodec mpeg4 -acodec copy -t 1.3"},
        {rwtest::kClockBackTs, "back_between_frames13.mkv", "-vcodec mpeg4 -acodec copy -t 1.3"},
        {rwtest::kClockBackAheadTs, "ahead_time.flv", "-vcodec flv -b 400 -acodec libmp3lame -ab 64 -ar 22050 -t 2"},
        {rwtest::kClockBackAheadTs, "ahead_time.mpg", "-vcodec mpeg1video -b 800 -acodec mp2 -ab 128 -t 2"},
        {rwtest::kClockBackAheadTs, "ahead_size.ts", "-vcodec mpeg2video -b 2400 -acodec mp2 -ab 128 -fs 380000"},
    };
    const LayoutJob wholeTable[] = {{rwtest::kClockBackTs, "back_copied_whole.avi", "-vcodec mpeg4 -acodec copy"}};
    ASSERT_EQ(RunLayoutJobs(wholeTable)[0], kEncoderDone);
    const LaidOut whole = ReadLayout(LayoutScratch() + "/" + wholeTable[0].output);
    ASSERT_LT(fabs(whole.BeepFrom(50)), 0.08);
    CheckLayoutJobs(table, nullptr, [&](size_t i, const std::string& output) {
        int parts = 0, pictures = 0;
        const bool copiedSound = strstr(table[i].arguments, "-acodec copy") != nullptr;
        const bool onFrames = strstr(table[i].output, ".avi") != nullptr;
        const std::vector<LaidOut> laidOut = ReadLayoutParts(output);
        ExpectPartsEndAtTheirSize(laidOut, table[i].arguments);
        for (const LaidOut& back : laidOut)
        {
            ++parts;
            SCOPED_TRACE(parts);
            pictures += back.pictures;
            // (A part of a file joined from captures may lack the picture at its start.) The
            // spliced captures count their pictures from 0 again each: there the picture numbered
            // 50 alone tells its second.
            if (std::string(table[i].source) == rwtest::kClockBackTs)
            {
                // Copied sound is the source's own: its beep meets the picture within less than a
                // frame, as in the whole output (a part before that ran a frame past its cut would
                // put the pictures of the parts after a frame early). After the join the whole AVI
                // hears it later against its picture than before (its sound goes on after the end
                // of the packet before, two packets late, its pictures one frame late): a part
                // there hears it as the whole output does (cut on the sound's own times, the
                // parts after the join heard it 50 ms early). Matroska keeps the pictures' own
                // times: its parts show them, and hear the sound, at those.
                const double heard = copiedSound && onFrames ? whole.BeepFrom(50) : 0;
                if (back.numberShown[50] > back.firstShown + 0.1)
                    EXPECT_NEAR(back.BeepFrom(50), heard, copiedSound ? 0.03 : 0.1);
                continue;
            }
            for (double beep : back.beeps)
            {
                if (beep > back.lastShown || beep < back.firstShown + 0.1)
                    continue;
                double nearest = 1e9;
                for (int number = 0; number < 160; number += 25)
                    if (back.numberShown[number] >= 0 && fabs(back.numberShown[number] - beep) < fabs(nearest))
                        nearest = back.numberShown[number] - beep;
                EXPECT_NEAR(nearest, 0, 0.1) << "the beep at " << beep << " s";
            }
        }
        EXPECT_GE(parts, 2);
        // The rest after the last whole limit of a time split is a part of its own, however short:
        // kept in the part before, it ran over the limit (27 pictures of 0.7 s).
        const char* timeLimit = strstr(table[i].arguments, "-t ");
        if (timeLimit && std::string(table[i].source) == rwtest::kClockBackTs)
            EXPECT_EQ(parts, static_cast<int>(ceil(rwtest::kClockBackPictures / 25.0 / atof(timeLimit + 3) - 1e-9)));
        // The parts hold the whole output's pictures, each once: the join gives two pictures one
        // time (the first capture's last and the second's first), and where the cut falls just
        // after that time the part that ends there leaves the second to the next part, also in
        // Matroska and MPEG TS, which keep the pictures' own times.
        if (std::string(table[i].source) == rwtest::kClockBackTs)
            EXPECT_EQ(pictures, rwtest::kClockBackPictures);
        EXPECT_GE(pictures, 150 - parts);
        EXPECT_LE(pictures, 152);
    });
}

// A copied-sound time split of two joined captures (AVI, MP4 and MPEG at 25 pictures a second, of
// constant rate) lays each picture on the frame it has in the whole output: each part but the last
// holds the whole output's frames of its limit, from its whole limits from the start on, also where
// the cut falls just after the picture that the join stamped with the time of the one before it (a
// frame late, that picture is the next part's first, as the frame it shows in is), where the cut
// falls on the clock's step back, and where a limit falls between two frames after the join, whose
// pictures come a frame late (the part that ended there took the one late past its end by its own
// time, and the parts held 33 and 31 or 34 and 32 pictures of 1.3 s). A limit that falls between two frames
// (1.3 s, 0.9 s) is cut on the later, in every part alike, at the sound packet nearest to that frame (cut at
// the packet nearest to the limit, the parts of 1.3 s held 33, 32, 32, 33, and a part's sound started up to
// half a frame off its pictures). Every packet of the copied sound lies in one
// part, once, in the whole output's order, and the parts are cut on the clock the sound is written at: after the join,
// whose sound the whole output writes after the end of the packet before it (two packets later than their own times),
// each part's sound starts in the whole output within half a packet of its first frame, and each beep sounds against
// the part's pictures where it does in the whole output (cut on the packets' own times, a part ended with two packets
// wholly past its limit and the next one's beeps came 64 ms early).
TEST(StreamLayout, AClockThatGoesBackInACopiedSoundSplitKeepsTheWholeOutputsFrames)
{
    const struct
    {
        const char* family;
        const char* arguments;
    } families[] = {
        {"avi", "-vcodec mpeg4 -b 600 -acodec copy"},
        {"mp4", "-vcodec mpeg4 -b 600 -r 25 -acodec copy"},
        {"mpg", "-vcodec mpeg4 -b 600 -r 25 -acodec copy"},
    };
    const double limits[] = {0, 1, 2, 3, 1.3, 0.9}; // seconds; 0: the whole output
    const double kRate = 25;
    const size_t kFamilies = sizeof(families) / sizeof(families[0]), kLimits = sizeof(limits) / sizeof(limits[0]);
    std::string outputs[kFamilies * kLimits], arguments[kFamilies * kLimits];
    LayoutJob table[kFamilies * kLimits];
    for (size_t i = 0; i < kFamilies * kLimits; ++i)
    {
        const double limit = limits[i % kLimits];
        char seconds[16];
        snprintf(seconds, sizeof(seconds), "%g", limit);
        outputs[i] = "joined_copy" + std::to_string(lrint(limit * 1000)) + "." + families[i / kLimits].family;
        arguments[i] = families[i / kLimits].arguments;
        if (limit > 0)
            arguments[i] += std::string(" -t ") + seconds;
        table[i] = {rwtest::kClockBackTs, outputs[i].c_str(), arguments[i].c_str()};
    }
    const std::vector<EncoderState> states = RunLayoutJobs(table);
    for (EncoderState state : states)
        ASSERT_EQ(state, kEncoderDone);
    for (size_t i = 0; i < states.size(); ++i)
    {
        if (limits[i % kLimits] == 0)
            continue;
        SCOPED_TRACE(table[i].output);
        const double limit = limits[i % kLimits];
        const std::string wholeOutput = LayoutScratch() + "/" + table[i - i % kLimits].output;
        const PictureAndSoundTrail whole = ReadPictureAndSoundTrail(wholeOutput);
        const LaidOut wholeLaidOut = ReadLayout(wholeOutput);
        ASSERT_TRUE(whole.opened);
        ASSERT_EQ(whole.pictures.size(), static_cast<size_t>(rwtest::kClockBackPictures));
        ASSERT_GE(whole.soundPackets.size(), 2u);
        ASSERT_EQ(whole.soundTimes.size(), whole.soundPackets.size());
        const double halfPacket = (whole.soundTimes[1] - whole.soundTimes[0]) / 2;
        const std::string output = LayoutScratch() + "/" + table[i].output;
        PictureAndSoundTrail joined;
        size_t parts = 0;
        for (;;)
        {
            const PictureAndSoundTrail part = ReadPictureAndSoundTrail(rwtest::LayoutPartPath(output, parts + 1));
            if (!part.opened)
                break;
            ++parts;
            const size_t from = joined.pictures.size(), soundFrom = joined.soundPackets.size();
            joined.pictures.insert(joined.pictures.end(), part.pictures.begin(), part.pictures.end());
            joined.soundPackets.insert(joined.soundPackets.end(), part.soundPackets.begin(), part.soundPackets.end());
            // A part starts on the frame nearest to its whole limits (halfway between two: the
            // later, in every part alike), so each part but the last holds its limit's frames, and
            // its sound starts within half a packet of that frame.
            EXPECT_EQ(static_cast<double>(from), floor((parts - 1) * limit * kRate + 0.5 + 1e-6))
                << "part " << parts << " starts off its whole limits";
            if (soundFrom < whole.soundTimes.size())
                EXPECT_NEAR(whole.soundTimes[soundFrom] - whole.soundTimes[0], from / kRate, halfPacket + 0.001)
                    << "part " << parts << " starts with the whole output's sound packet " << soundFrom + 1;
            // Each beep of the part, against the part's first picture, where the whole output has
            // it against the same picture (the part's sound starts up to half a packet from it).
            const LaidOut back = ReadLayout(rwtest::LayoutPartPath(output, static_cast<int>(parts)));
            for (double beep : back.beeps)
            {
                const double there = from / kRate + beep - back.firstShown;
                double nearest = 1e9;
                for (double wholeBeep : wholeLaidOut.beeps)
                    if (fabs(wholeBeep - wholeLaidOut.firstShown - there) < fabs(nearest))
                        nearest = wholeBeep - wholeLaidOut.firstShown - there;
                EXPECT_NEAR(nearest, 0, halfPacket + 0.001) << "part " << parts << ": the beep at " << beep << " s";
            }
        }
        EXPECT_EQ(parts, static_cast<size_t>(lrint(rwtest::kClockBackPictures / kRate / limit)));
        EXPECT_EQ(joined.pictures, whole.pictures);
        EXPECT_EQ(joined.soundPackets.size(), whole.soundPackets.size());
        EXPECT_TRUE(joined.soundPackets == whole.soundPackets) << "a sound packet lost, written twice or moved";
    }
}

// Sound alone of two captures joined (the pictures left out of a channel's recording, whose
// clock steps back at the join), split by time: the parts hold the whole output's sound, the
// capture after the step too, each packet once and in order. A part that read on from a seek by
// time landed on the first capture's copy of the times the clock holds twice, and the second
// capture was lost, the job done all the same.
TEST(StreamLayout, AClockThatGoesBackKeepsAllTheSoundOfSplitSoundAlone)
{
    const LayoutJob table[] = {
        {rwtest::kClockBackTs, "joined_alone.mka", "-vn 1 -acodec copy"},
        {rwtest::kClockBackTs, "joined_alone2.mka", "-vn 1 -acodec copy -t 2"},
        {rwtest::kClockBackTs, "joined_alone3.mp2", "-vn 1 -acodec copy -t 3"},
        {rwtest::kClockBackTs, "joined_alone13.ts", "-vn 1 -acodec copy -t 1.3"},
    };
    const std::vector<EncoderState> states = RunLayoutJobs(table);
    for (EncoderState state : states)
        ASSERT_EQ(state, kEncoderDone);
    const PictureAndSoundTrail whole = ReadPictureAndSoundTrail(LayoutScratch() + "/" + table[0].output);
    ASSERT_TRUE(whole.opened);
    // The joined capture's 6 s of MP2.
    ASSERT_NEAR(whole.soundPackets.size() * 1152.0 / 44100, rwtest::kClockBackPictures / 25.0, 0.1);
    for (size_t i = 1; i < states.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const std::string output = LayoutScratch() + "/" + table[i].output;
        const std::vector<size_t> joined = JoinedPartsSoundPackets(output);
        EXPECT_EQ(joined.size(), whole.soundPackets.size());
        EXPECT_TRUE(joined == whole.soundPackets) << "a sound packet lost, written twice or moved";
    }
}

// Copied AAC beside encoded pictures of constant rate (AVI, MP4 and 3GP at an asked rate, FLV and
// Matroska at the source's): a time split cuts at the first sound packet at or past each whole
// limit from the start, the pictures before the cut land in the part before, and the parts hold
// the whole output's pictures once each. In MP4 a picture that still shows at the cut is read
// before the cut's sound packet, so the part before takes it: the part after starts on the frame
// after it, not on the frame the cut falls in, where it would end on a repeat of its last picture.
// Each part's limit counts from the start of the output, not from the part's own start, so the
// cuts do not drift by the packets the parts before ran past theirs. Every container cuts a
// limit's parts alike, on the same frames, also those that keep the pictures' own times (FLV and
// Matroska), and a part after a cut shows its first picture from its start.
TEST(StreamLayout, CopiedSoundSplitPartsHoldEveryPictureOnce)
{
    struct Row
    {
        LayoutJob job;
        double limit;       // seconds; 0: a size split
        double rate = 25.0; // the output's pictures a second
    };
    const Row rows[] = {
        {{rwtest::kLong25s, "aac_copy13.avi", "-vcodec mpeg4 -acodec copy -t 1.3"}, 1.3},
        {{rwtest::kLong25s, "aac_copy07.avi", "-vcodec mpeg4 -acodec copy -t 0.7"}, 0.7},
        {{rwtest::kLong25s, "aac_copy2.mp4", "-vcodec mpeg4 -r 25 -acodec copy -t 2"}, 2},
        {{rwtest::kLong25s, "aac_copy13.3gp", "-vcodec mpeg4 -r 25 -acodec copy -t 1.3"}, 1.3},
        {{rwtest::kLong25s, "aac_copy13.flv", "-vcodec flv -acodec copy -t 1.3"}, 1.3},
        {{rwtest::kLong25s, "aac_copy13.mkv", "-vcodec mpeg4 -acodec copy -t 1.3"}, 1.3},
        {{rwtest::kLong25s, "aac_copy_size.avi", "-vcodec mpeg4 -acodec copy -fs 400000"}, 0},
        {{rwtest::kLong25s, "aac_copy07_2997.avi", "-vcodec mpeg4 -r 29.97 -acodec copy -t 0.7"}, 0.7, 29.97},
    };
    const LayoutJob table[] = {rows[0].job, rows[1].job, rows[2].job, rows[3].job,
                               rows[4].job, rows[5].job, rows[6].job, rows[7].job};
    std::map<double, std::vector<int>> cutsAt; // the pictures of each part, by the first split of each limit's frames
    CheckLayoutJobs(table, nullptr, [&](size_t i, const std::string& output) {
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        ASSERT_GE(parts.size(), 2u);
        const double rate = rows[i].rate;
        const int wholePictures = static_cast<int>(lrint(rwtest::kLong25sSeconds * rate));
        std::vector<int> counts;
        for (const LaidOut& part : parts)
            counts.push_back(part.pictures);
        if (rows[i].limit > 0)
            EXPECT_EQ(counts, cutsAt.emplace(rows[i].limit * rate, counts).first->second)
                << "cut off the first of its limit";
        int pictures = 0;
        for (size_t k = 0; k < parts.size(); ++k)
        {
            SCOPED_TRACE(k + 1);
            // Part k+1 starts k whole limits from the start: at the first picture after its cut,
            // which lies up to a sound packet (23 ms, under a frame) past them. No part holds more
            // than its limit's frames (at 29.97 a second, 21 of 0.7 s, where one held 22).
            if (rows[i].limit > 0)
            {
                EXPECT_GE(pictures, k * rows[i].limit * rate - 0.5);
                EXPECT_LE(pictures, k * rows[i].limit * rate + 2.0);
                EXPECT_LE(parts[k].pictures, ceil(rows[i].limit * rate - 1e-6));
            }
            if (k > 0)
                EXPECT_LT(parts[k].firstShown, 0.5 / 25) << "the part's pictures start off its sound";
            pictures += parts[k].pictures;
        }
        EXPECT_EQ(pictures, wholePictures);
        // The rest after the last whole limit makes a part of its own, however short: kept in the
        // part before, it ran over the limit (40 pictures of 1.3 s).
        if (rows[i].limit > 0)
            EXPECT_EQ(parts.size(), static_cast<size_t>(ceil(wholePictures / (rows[i].limit * rate))));
    });
}

// A recording whose sound track holds no packet (a muted camera, a fragmented MP4 with an empty
// track) writes its pictures in every target family, and the closing note says that the sound was
// left out because the source has none, as a song's cover is.
TEST(StreamLayout, AnEmptySoundTrackLeavesThePicturesAlone)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {rwtest::kEmptySoundMkv, "empty_sound.mp4", kLayoutMp4},
        {rwtest::kEmptySoundMp4, "empty_sound.avi", kLayoutDivx},
        {rwtest::kEmptySoundMkv, "empty_sound.wmv", kLayoutWmv},
        {rwtest::kEmptySoundMp4, "empty_sound.flv", kLayoutFlv},
        {rwtest::kEmptySoundMkv, "empty_sound.mpg", kLayoutMpg},
        {rwtest::kEmptySoundMp4, "empty_sound.mkv", kLayoutMp4},
        {rwtest::kEmptySoundMkv, "empty_sound.ts", ""},
        {rwtest::kEmptySoundMp4, "empty_sound.mov", kLayoutMov},
    };
    std::vector<std::string> logs;
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table, &logs);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(std::string(table[i].source) + " -> " + table[i].output);
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.opened);
        EXPECT_EQ(1, back.pictureStreams);
        EXPECT_NEAR(back.pictures, 2 * rwtest::kClipFps, 2);
        EXPECT_GE(back.markShown, 0);
        EXPECT_FALSE(back.hasSound);
        EXPECT_NE(std::string::npos, logs[i].find("Changed on the way: the sound left out, as the source has none\n"))
            << logs[i];
    }

    // A target of sound alone has nothing to write, and says that the source has no sound.
    const LayoutJob soundOnly[] = {{rwtest::kEmptySoundMkv, "empty_sound.mp3", "-vn 1 -acodec libmp3lame -ab 128"}};
    std::vector<std::string> refusal;
    EXPECT_EQ(kEncoderFailed, RunLayoutJobs(soundOnly, &refusal)[0]);
    EXPECT_NE(std::string::npos, refusal[0].find("the source has no sound that this target (mp3) can use"))
        << refusal[0];
}

// A live recording that starts on a still screen (5 pictures a second for 30 s, then 30 for 60 s)
// has the average rate of its whole length, not that of its idle start: media information gives
// about 21.7 pictures a second, and a conversion writes its 1,950 pictures, the first busy one at
// 30 s, not 452 at 5 a second.
TEST(StreamLayout, ALiveRecordingIdleAtFirstKeepsItsAverageRate)
{
    const double average = rwtest::kIdleFirstPictures / rwtest::kIdleFirstSeconds;
    MediaInfo info;
    ASSERT_EQ(EngineGetMediaInfo(rwtest::Media(rwtest::kRecorderIdleFirst).c_str(), &info), 0);
    EXPECT_NEAR(info.frameRate, average, 0.1);
    EXPECT_NEAR(info.duration / 1e6, rwtest::kIdleFirstSeconds, 0.1);
    const LayoutJob table[] = {
        {rwtest::kRecorderIdleFirst, "idle_first.mp4", kLayoutMp4},
        {rwtest::kRecorderIdleFirst, "idle_first.avi", kLayoutDivx},
        {rwtest::kRecorderIdleFirst, "idle_first.mpg", "-vcodec mpeg1video -r 25 -acodec mp2 -ab 128"},
    };
    const double rates[] = {average, average, 25};
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.opened);
        EXPECT_NEAR(back.rate, rates[i], rates[i] * 0.01);
        EXPECT_NEAR(back.pictures, rates[i] * rwtest::kIdleFirstSeconds, rates[i] * rwtest::kIdleFirstSeconds * 0.01);
        ASSERT_GE(back.numberShown[0], 0);
        EXPECT_NEAR(back.numberShown[rwtest::kIdleFirstBusy] - back.numberShown[0], 30.0, 1.5 / back.rate);
    }
}

// A source with several sound tracks converts its first (a silent one here) and the closing note
// says which was taken and that the others were left out, so that a silent output is explained.
TEST(StreamLayout, ASecondSoundTrackIsNamedAsLeftOut)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {rwtest::kSilentFirstSound, "silent_first.mp4", kLayoutMp4},
        {rwtest::kSilentFirstSound, "silent_first.m4a", "-vn 1 -acodec aac -ab 96"},
        {rwtest::kClipMkv, "one_track.mp4", kLayoutMp4},
    };
    std::vector<std::string> logs;
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table, &logs);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        ASSERT_TRUE(layouts[i].hasSound);
        const bool twoTracks = std::string(table[i].source) == rwtest::kSilentFirstSound;
        EXPECT_EQ(twoTracks, logs[i].find("Changed on the way: the sound taken from the source's sound track 1 of 2, "
                                          "the others left out\n") != std::string::npos)
            << logs[i];
        EXPECT_EQ(twoTracks, layouts[i].soundHeard < 0); // the first track's silence
    }
}

// A capture started during a silent ident, whose programme adds its sound stream at 3 s, converts
// with raw options as with a profile's: the sound's rate and channels come from its first sound,
// every picture is kept, and the sound is heard from 3 s on, to the last picture.
TEST(StreamLayout, SoundAddedMidCaptureIsConverted)
{
    const LayoutJob table[] = {
        {"sound_added.ts", "added.avi", "-vcodec mpeg4 -b 600 -acodec libmp3lame"},
        {"sound_added.ts", "added.mkv", "-vcodec mpeg4 -b 600 -acodec libvorbis"},
        {"sound_added.ts", "added.mp4", "-vcodec mpeg4 -b 600 -acodec aac"},
        {"sound_added.ts", "added_profile.avi", kLayoutDivx},
    };
    const double kAdded = 3.0; // seconds
    const LaidOut source = ReadLayout(rwtest::Media("sound_added.ts"));
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const LaidOut& back = layouts[i];
        ASSERT_TRUE(back.hasSound);
        EXPECT_EQ(back.pictures, source.pictures);
        EXPECT_EQ(back.dtsNotRising, 0);
        EXPECT_NEAR(back.soundHeard - back.firstShown, kAdded, 0.1);
        EXPECT_NEAR(back.soundLast, back.lastShown + 1 / back.rate, 0.15);
    }

    // Split by time with the sound copied, each part but the last holds its limit's pictures, also
    // the part the sound has not begun in: cut on its pictures' frames (it ran on to the sound's
    // first packet, 74 pictures of 2 s). The parts hold the source's pictures, each once.
    const LayoutJob split[] = {
        {"sound_added.ts", "added_copy.avi", "-vcodec mpeg4 -acodec copy -t 2"},
        {"sound_added.ts", "added_copy.mkv", "-vcodec mpeg4 -acodec copy -t 2"},
    };
    const std::vector<EncoderState> states = RunLayoutJobs(split);
    for (size_t i = 0; i < states.size(); ++i)
    {
        SCOPED_TRACE(split[i].output);
        ASSERT_EQ(states[i], kEncoderDone);
        const std::vector<LaidOut> parts = ReadLayoutParts(LayoutScratch() + "/" + split[i].output);
        ASSERT_EQ(parts.size(), 3u);
        int pictures = 0;
        for (size_t k = 0; k < parts.size(); ++k)
        {
            if (k + 1 < parts.size())
                EXPECT_EQ(parts[k].pictures, 50) << "part " << k + 1;
            pictures += parts[k].pictures;
        }
        EXPECT_EQ(pictures, source.pictures);
    }
}

// Subtitles the target's own subtitle format cannot be made from (DVB subtitles, pictures of text,
// into Matroska's text ones) are left out with raw options, as with the profiles and in the other
// containers, and the log says so; text subtitles still go into Matroska as text.
TEST(StreamLayout, SubtitlesTheTargetCannotMakeAreLeftOut)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"dvb_subtitles.ts", "dvb.mkv", "-vcodec mpeg4 -b 600 -acodec libvorbis"},
        {"dvb_subtitles.ts", "dvb.mp4", "-vcodec mpeg4 -b 600 -acodec aac"},
        {"dvb_subtitles.ts", "dvb.avi", "-vcodec mpeg4 -b 600 -acodec libmp3lame"},
        {"subtitle_first.mkv", "text_subtitles.mkv", "-vcodec mpeg4 -b 600 -acodec libvorbis"},
    };
    const int subtitleStreams[] = {0, 0, 0, 1};
    const std::string told = "The subtitles are left out: this target's subtitles (ass) cannot be made from the "
                             "source's (dvb_subtitle)\n";
    std::vector<std::string> logs;
    const std::vector<LaidOut> layouts = RunAndReadLayouts(table, &logs);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        SCOPED_TRACE(table[i].output);
        const LaidOut& back = layouts[i];
        const LaidOut source = ReadLayout(rwtest::Media(table[i].source));
        ASSERT_TRUE(back.hasSound);
        EXPECT_EQ(back.pictures, source.pictures);
        EXPECT_EQ(back.otherStreams, subtitleStreams[i]);
        EXPECT_EQ(i == 0, logs[i].find(told) != std::string::npos) << logs[i];
    }
}

// A time split of a clip whose only subtitle lines fall in its first 1.7 s (at 0 and 1 s, half a
// second each) makes ordinary parts where no line falls: every container that carries subtitles
// holds each line in the part of its time and the parts after them without one, converted or
// copied. The job failed at the third part ("the source's subtitle is too short for this target
// (ass) to write any of it"), after writing two; with the lines copied, each part ran on to the
// next line past its limit (two parts, of 1.07 and 3.04 s).
TEST(StreamLayout, APartWithoutASubtitleLineIsAnOrdinaryPart)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"subtitle_early.mp4", "early_ass.mkv", "-vcodec mpeg4 -b 300 -acodec aac -scodec ass -t 1"},
        {"subtitle_early.mp4", "early_srt.mkv", "-vcodec mpeg4 -b 300 -acodec aac -scodec srt -t 1"},
        {"subtitle_early.mp4", "early_text.mp4", "-vcodec mpeg4 -b 300 -acodec aac -scodec mov_text -t 1"},
        {"subtitle_early.mp4", "early_text.mov", "-vcodec mpeg4 -b 300 -acodec aac -scodec mov_text -t 1"},
        {"subtitle_early.mp4", "early_vtt.webm", "-vcodec libvpx -b 300 -acodec libvorbis -scodec webvtt -t 1"},
        {"subtitle_early.mkv", "early_copy.mkv", "-vcodec mpeg4 -b 300 -acodec aac -scodec copy -t 1"},
        {"subtitle_early.mkv", "early_copies.mkv", "-vcodec mpeg4 -b 300 -acodec copy -scodec copy -t 1"},
    };
    const char* const lines[] = {"Second 0", "Second 1", nullptr, nullptr}; // by part
    std::vector<std::string> logs;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        ASSERT_EQ(parts.size(), 4u) << logs[i];
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            EXPECT_EQ(parts[p].pictures, 25);
            EXPECT_TRUE(parts[p].hasSound);
            EXPECT_EQ(parts[p].otherStreams, 1);
            const rwtest::SubtitleReadBack back =
                rwtest::ReadSubtitleCues(rwtest::LayoutPartPath(output, static_cast<int>(p) + 1));
            ASSERT_TRUE(back.opened);
            if (!lines[p])
            {
                EXPECT_TRUE(back.cues.empty());
                continue;
            }
            ASSERT_EQ(back.cues.size(), 1u);
            EXPECT_NE(back.cues[0].text.find(lines[p]), std::string::npos) << back.cues[0].text;
            EXPECT_NEAR(back.cues[0].start, 0.0, 0.05);
            EXPECT_NEAR(back.cues[0].end, 0.5, 0.05);
        }
    });
}

// Songs of 6 s, sound alone, whose tone sounds once at 4.5 s, split by time and by size: the parts
// follow each other in the song, every part's sound its own, so that they add up to its 6 s and the
// tone is heard once, at its time. An Ogg page holds a second of Vorbis; a part read on from its
// page with the clocks of a later packet in it set that page's sound a second later (4 parts of
// 7.97 s in all from a split by 2 s, the tone heard twice; a split by size went on making parts of
// the same sound), and one read on from the last page, whose sound has no times for a reader that
// starts there, failed ("the source ends at 0.9 s of the 6.0 s its header claims").
TEST(StreamLayout, ASongSplitHoldsItsSoundOnceInItsParts)
{
    const LayoutJob table[] = {
        {"tone_at_4.5.ogg", "song_ogg.m4a", "-acodec aac -ab 128 -t 2"},
        {"tone_at_4.5.ogg", "song_ogg.mp3", "-acodec libmp3lame -ab 128 -t 2"},
        {"tone_at_4.5.ogg", "song_ogg.ogg", "-acodec libvorbis -t 2"},
        {"tone_at_4.5.ogg", "song_last_page.mp3", "-acodec libmp3lame -ab 128 -t 5.5"},
        {"tone_at_4.5.ogg", "song_size.mp3", "-acodec libmp3lame -ab 256 -fs 400000"},
        {"tone_at_4.5.mp3", "song_mp3.m4a", "-acodec aac -ab 128 -t 2"},
    };
    const size_t partCounts[] = {3, 3, 3, 2, 2, 3};
    const double kToneAt = 4.5, kSeconds = 6.0;
    std::vector<std::string> logs;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        const std::vector<LaidOut> parts = ReadLayoutParts(output);
        EXPECT_EQ(parts.size(), partCounts[i]);
        double from = 0;
        std::vector<double> tones;
        for (size_t p = 0; p < parts.size(); ++p)
        {
            const rwtest::HeardMoments moments =
                rwtest::ReadMoments(rwtest::LayoutPartPath(output, static_cast<int>(p) + 1));
            for (double tone : moments.tones)
                tones.push_back(from + tone - parts[p].soundStart);
            from += parts[p].soundNext - parts[p].soundStart;
        }
        EXPECT_NEAR(from, kSeconds, 0.05 * parts.size());
        ASSERT_EQ(tones.size(), 1u);
        EXPECT_NEAR(tones[0], kToneAt, 0.06);
    });
}

// A stream copied into a container that does not take its codec (a broadcast's MP2 sound into FLV)
// fails the job before anything is written, and the log names the stream and says what to do; with
// the sound converted the same target is written.
TEST(StreamLayout, ACopyTheContainerCannotHoldIsNamed)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {rwtest::kClockBackTs, "copied_mp2.flv", "-vcodec flv -b 400 -acodec copy"},
        {rwtest::kClockBackTs, "converted_mp2.flv", "-vcodec flv -b 400 -acodec libmp3lame -ab 64 -ar 22050"},
    };
    std::vector<std::string> logs;
    const std::vector<EncoderState> states = RunLayoutJobs(table, &logs);
    EXPECT_EQ(states[0], kEncoderFailed);
    EXPECT_NE(logs[0].find("This target's container (flv) cannot hold the sound of stream #0.1 (mp2) as it is "
                           "copied: convert it instead of copying it\n"),
              std::string::npos)
        << logs[0];
    EXPECT_EQ(logs[0].find("Could not write header"), std::string::npos) << logs[0];
    EXPECT_EQ(states[1], kEncoderDone) << logs[1];
    EXPECT_EQ(logs[1].find("cannot hold"), std::string::npos) << logs[1];
    const LaidOut back = ReadLayout(LayoutScratch() + "/converted_mp2.flv");
    EXPECT_TRUE(back.hasSound);
    EXPECT_EQ(back.pictures, 150);
}

// Where the first tone of a file's first sound stream is heard, and for how long
// (rwtest::ReadMoments).
struct HeardTone
{
    double from = -1; // seconds of the output
    double seconds = 0;
    double heard = -1; // seconds: the first hundredth of a second above the hiss, tone or not
    double start = 0;  // seconds: where the file's first stream starts (a TS's muxer starts late)
};
HeardTone FindTone(const std::string& path)
{
    const rwtest::HeardMoments moments = rwtest::ReadMoments(path);
    HeardTone tone;
    tone.heard = moments.heard;
    tone.start = moments.start;
    if (!moments.tones.empty())
    {
        tone.from = moments.tones.front();
        tone.seconds = moments.toneSeconds.front();
    }
    return tone;
}

// The word before `text` in the log (empty: the log does not hold it).
static std::string WordBefore(const std::string& log, const char* text)
{
    const size_t at = log.find(text);
    if (at == std::string::npos || at == 0)
        return std::string();
    const size_t word = log.find_last_of(" (\n", at - 1);
    const size_t from = word == std::string::npos ? 0 : word + 1;
    return log.substr(from, at - from);
}

// A channel received on a weak signal lost 3 % of its transport packets in short bursts: its AAC
// frames arrive damaged, and the parser hands on some that begin with bytes that look like an MPEG
// audio frame's header. No codec change is read from them: the sound is decoded as AAC throughout,
// the log tells of no change, nothing louder than the hiss is heard before the tone (AAC frames
// decoded as MPEG audio are), and the tone comes at 5 s with the white picture and lasts its
// second, in every target. A copy leaves none of its sound out as another codec's, and says so; it
// is written in every target (its damaged frames, which MP4, Matroska and FLV refuse, are left out,
// and the log says how many), and its tone comes at 5 s of the output within two frames of the white picture,
// with nothing louder than the hiss before it, and lasts its second (a target that keeps no times
// for its sound has the frames that the lost packets took filled with silence). The summary that
// ends the log says what the copy left out and filled.
TEST(StreamLayout, AWeakSignalsDamagedSoundKeepsItsCodecAndItsTime)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"weak_signal_aac.ts", "weak.mp4", "-vcodec mpeg4 -acodec aac"},
        {"weak_signal_aac.ts", "weak.avi", "-vcodec mpeg4 -acodec libmp3lame"},
        {"weak_signal_aac.ts", "weak.mkv", "-vcodec mpeg4 -acodec libvorbis"},
        {"weak_signal_aac.ts", "weak_copied.ts", "-vcodec mpeg4 -acodec copy"},
        {"weak_signal_aac.ts", "weak_copied.avi", "-vcodec mpeg4 -acodec copy"},
        {"weak_signal_aac.ts", "weak_copied_both.ts", "-vcodec copy -acodec copy"},
        {"weak_signal_aac.ts", "weak_copied_both.avi", "-vcodec copy -acodec copy"},
        {"weak_signal_aac.ts", "weak_copied_both.mkv", "-vcodec copy -acodec copy"},
        {"weak_signal_aac.ts", "weak_copied.mkv", "-vcodec mpeg4 -acodec copy"},
        {"weak_signal_aac.ts", "weak_copied.mp4", "-vcodec mpeg4 -acodec copy"},
        {"weak_signal_aac.ts", "weak_copied.flv", "-vcodec flv -acodec copy"},
        {"weak_signal_aac.ts", "weak_copied.aac", "-vn 1 -acodec copy"},
    };
    const double kToneAt = 5.0, kToneSeconds = 1.0, kTwoFrames = 2 / 25.0;
    std::vector<std::string> logs;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        EXPECT_EQ(logs[i].find(" changes from "), std::string::npos) << logs[i];
        const HeardTone tone = FindTone(output);
        if (!strstr(table[i].arguments, "-acodec copy"))
        {
            EXPECT_NEAR(tone.from, kToneAt, 0.06);
            EXPECT_NEAR(tone.seconds, kToneSeconds, 0.1);
            EXPECT_NEAR(tone.heard, kToneAt, 0.06) << "sound heard before the tone";
            return;
        }
        EXPECT_NE(logs[i].find(" damaged frames of the copied sound of stream #0.1 (their headers do not match "
                               "their data) are left out, the first at "),
                  std::string::npos)
            << logs[i];
        // AVI and a raw AAC file keep no times for their sound: silence stands in for what was lost.
        const bool timed = !strstr(table[i].output, ".avi") && !strstr(table[i].output, ".aac");
        EXPECT_EQ(logs[i].find("Silence put in for ") == std::string::npos, timed) << logs[i];
        // The summary at the end says both, as the lines above count them, for a user who reads no
        // more than that.
        const std::string damaged = WordBefore(logs[i], " damaged frames of the copied sound");
        EXPECT_NE(logs[i].find("Changed on the way: " + damaged + " damaged sound frames left out\n"),
                  std::string::npos)
            << logs[i];
        if (!timed)
        {
            const std::string filled = WordBefore(logs[i], " s in all)");
            EXPECT_NE(logs[i].find("Changed on the way: " + filled +
                                   " s of lost sound filled with silence, so that the sound after it keeps its time\n"),
                      std::string::npos)
                << logs[i];
        }
        EXPECT_EQ(logs[i].find(" of lost sound filled with silence") == std::string::npos, timed) << logs[i];
        EXPECT_EQ(logs[i].find("Changed on the way: nothing"), std::string::npos) << logs[i];
        // The copy's tone, at its time from the output's start and with its white picture, within
        // two frames.
        EXPECT_NEAR(tone.from - tone.start, kToneAt, kTwoFrames) << logs[i];
        EXPECT_NEAR(tone.seconds, kToneSeconds, 0.1);
        EXPECT_NEAR(tone.heard - tone.start, kToneAt, kTwoFrames) << "sound heard before the tone";
        const LaidOut back = ReadLayout(output);
        if (back.pictureStreams == 0)
            return;
        const double white = back.numberShown[lrint(kToneAt * 25)];
        ASSERT_GE(white, 0) << "the white picture is not shown";
        EXPECT_NEAR(tone.from - white, 0, kTwoFrames) << logs[i];
    });
}

// A copy of the damaged capture split by time leaves out and fills frames in most of its parts:
// its summary says what all of them left out and filled together, as the whole copy's does.
TEST(StreamLayout, ASplitCopysSummarySaysWhatItsPartsLeftOutAndFilledTogether)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"weak_signal_aac.ts", "weak_summed_whole.avi", "-vcodec copy -acodec copy"},
        {"weak_signal_aac.ts", "weak_summed_parts.avi", "-vcodec copy -acodec copy -t 2"},
    };
    std::vector<std::string> logs;
    const std::vector<EncoderState> states = RunLayoutJobs(table, &logs);
    ASSERT_EQ(states[0], kEncoderDone) << logs[0];
    ASSERT_EQ(states[1], kEncoderDone) << logs[1];
    const auto changes = [](const std::string& log) {
        std::vector<std::string> lines;
        for (size_t at = log.find("Changed on the way: "); at != std::string::npos;
             at = log.find("Changed on the way: ", at + 1))
            lines.push_back(log.substr(at, log.find('\n', at) - at));
        return lines;
    };
    const std::vector<std::string> whole = changes(logs[0]);
    ASSERT_EQ(whole.size(), 2u) << logs[0];
    EXPECT_NE(whole[0].find(" damaged sound frames left out"), std::string::npos) << logs[0];
    EXPECT_NE(whole[1].find(" s of lost sound filled with silence"), std::string::npos) << logs[0];
    EXPECT_NE(logs[1].find("Written in 4 parts"), std::string::npos) << logs[1];
    EXPECT_EQ(changes(logs[1]), whole) << logs[1];
}

// A sound stream whose codec changes on its stream at 3 s (MP2, then AC-3, as a channel's
// programme after an advert) is decoded with the new codec from there on in every target, whole
// or split by size: the sound lasts to the end with no gap (the tone is heard from each part's
// start to its end), and the log says where the codec changed. The whole output keeps every picture
// of both captures, the first after the join too, which has the time of the last before it, and
// the parts of a split by size or by time keep each of them once (a part split by time holds its
// cut's pictures, within a frame); a part's log says the change in its own time, "of this part",
// and names the part, as the log marks no part's start.
// Converts a source whose sound changes codec on its stream at 3 s of 6, from MP2 to `now`, by the
// jobs of the table, and expects what ASoundCodecChangeMidCaptureIsDecoded says of each output.
template <size_t N> void ExpectCodecChangeDecoded(const LayoutJob (&table)[N], const char* now)
{
    const double kSource = 6.0, kPart = 2.0; // seconds
    const std::string told = std::string("The sound of stream #0.1 changes from mp2 to ") + now + " at ";
    const std::string toldInPart = std::string(" s of this part: it is decoded as ") + now + " from there on\n";
    const LaidOut source = ReadLayout(rwtest::Media(table[0].source));
    std::vector<std::string> logs;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        const size_t toldAt = logs[i].find(told);
        EXPECT_NE(toldAt, std::string::npos) << logs[i];
        const bool byTime = strstr(table[i].arguments, "-t ") != nullptr;
        const bool split = byTime || strstr(table[i].arguments, "-fs ") != nullptr;
        // In a split, in the part's own time, as the parts' other lines say it, in the line of the
        // part it falls in (by time, the second), named.
        EXPECT_EQ(logs[i].find(toldInPart) != std::string::npos, split) << logs[i];
        const int named = NamedPart(logs[i], toldAt, output);
        if (byTime)
            EXPECT_EQ(named, 2) << logs[i];
        else
            EXPECT_EQ(named > 0, split) << logs[i];
        const std::vector<LaidOut> parts = split ? ReadLayoutParts(output) : std::vector<LaidOut>{ReadLayout(output)};
        ASSERT_GE(parts.size(), split ? 2u : 1u);
        if (byTime)
            ASSERT_EQ(parts.size(), 3u);
        double sound = 0;
        int pictures = 0;
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            const LaidOut& back = parts[p];
            pictures += back.pictures;
            // A part split by time holds its cut's pictures, within a frame.
            if (byTime && back.pictureStreams > 0)
                EXPECT_NEAR(back.pictures, kPart * back.rate, 1);
            ASSERT_TRUE(back.hasSound);
            EXPECT_NEAR(back.soundHeard - back.soundStart, 0, 0.1);
            EXPECT_NEAR(back.soundNext - back.soundLast, 0, 0.15);
            EXPECT_LT(back.soundResumed, 0); // no gap
            sound += back.soundNext - back.soundStart;
        }
        EXPECT_NEAR(sound, kSource, 0.1 * parts.size());
        // Every picture of both captures, the first after the join too, which has the time of the
        // last before it, in the whole output and once across the parts of a split.
        if (parts[0].pictureStreams > 0)
            EXPECT_EQ(pictures, source.pictures);
        if (!split)
        {
            EXPECT_NEAR(parts[0].soundLast - parts[0].soundStart, kSource, 0.15);
            EXPECT_EQ(parts[0].dtsNotRising, 0); // in rising times
        }
    });
}

TEST(StreamLayout, ASoundCodecChangeMidCaptureIsDecoded)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"codec_change.ts", "changed.avi", "-vcodec mpeg4 -b 600 -acodec libmp3lame"},
        {"codec_change.ts", "changed.mkv", "-vcodec mpeg4 -b 600 -acodec libvorbis"},
        {"codec_change.ts", "changed.mp4", kLayoutMp4},
        {"codec_change.ts", "changed.ts", "-vcodec mpeg2video -b 800 -acodec mp2"},
        {"codec_change.ts", "changed.mp3", "-vn 1 -acodec libmp3lame"},
        {"codec_change.ts", "changed_size.avi", "-vcodec mpeg4 -b 600 -acodec libmp3lame -fs 380000"},
        {"codec_change.ts", "changed_size.ts", "-vcodec mpeg2video -b 800 -acodec mp2 -fs 380000"},
        {"codec_change.ts", "changed_size.mkv", "-vcodec mpeg4 -b 600 -acodec libvorbis -fs 380000"},
        {"codec_change.ts", "changed_size.mp4", "-vcodec mpeg4 -b 600 -acodec aac -fs 380000"},
        {"codec_change.ts", "changed_time.avi", "-vcodec mpeg4 -b 600 -acodec libmp3lame -t 2"},
        {"codec_change.ts", "changed_time.mkv", "-vcodec mpeg4 -b 600 -acodec libvorbis -t 2"},
        {"codec_change.ts", "changed_time.mp4", "-vcodec mpeg4 -b 600 -acodec aac -t 2"},
    };
    ExpectCodecChangeDecoded(table, "ac3");
}

// The same of a DVB-T2 channel whose sound changes from MP2 to AAC in LATM on its stream: the
// sound after the change is decoded as LATM, whole and split, and the log says where.
TEST(StreamLayout, ASoundChangeToLatmMidCaptureIsDecoded)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"codec_change_latm.ts", "latm.avi", "-vcodec mpeg4 -b 600 -acodec libmp3lame"},
        {"codec_change_latm.ts", "latm.mkv", "-vcodec mpeg4 -b 600 -acodec libvorbis"},
        {"codec_change_latm.ts", "latm.mp4", kLayoutMp4},
        {"codec_change_latm.ts", "latm.ts", "-vcodec mpeg2video -b 800 -acodec mp2"},
        {"codec_change_latm.ts", "latm.mp3", "-vn 1 -acodec libmp3lame"},
        {"codec_change_latm.ts", "latm_size.mp4", "-vcodec mpeg4 -b 600 -acodec aac -fs 380000"},
        {"codec_change_latm.ts", "latm_size.ts", "-vcodec mpeg2video -b 800 -acodec mp2 -fs 380000"},
        {"codec_change_latm.ts", "latm_time.avi", "-vcodec mpeg4 -b 600 -acodec libmp3lame -t 2"},
        {"codec_change_latm.ts", "latm_time.mkv", "-vcodec mpeg4 -b 600 -acodec libvorbis -t 2"},
    };
    ExpectCodecChangeDecoded(table, "aac_latm");
}

// Channels whose sound changes codec on its stream at 3 s (MP2, then AC-3 at 256 kbit/s, at 48 or
// 44.1 kHz, or AAC in LATM), made to time their sound against their pictures (a white picture and
// the tone at 1.5 and 4.5 s), and the weak signal's capture, whose damaged AAC frames look like
// MPEG audio (its white picture and tone at 5 s), keep each tone with its white picture through
// "DivX Movie". The MP2 parser finds false frames in the AC-3 sound and hands them on before the
// change is proven, some of them beginning with an AC-3 frame's sync word: the new codec's frames
// are still decoded from its first frame, each at its own time, the change is told there, no pause
// is filled where the sound has none, and the sound lasts as long as the source's.
TEST(StreamLayout, ASoundCodecChangeKeepsEachToneWithItsPicture)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"flash_change_ac3.ts", "flash_ac3.avi", kLayoutDivxMovie},
        {"flash_change_ac3_44k.ts", "flash_ac3_44k.avi", kLayoutDivxMovie},
        {"flash_change_latm.ts", "flash_latm.avi", kLayoutDivxMovie},
        {"weak_signal_aac.ts", "weak_divx.avi", kLayoutDivxMovie},
    };
    const struct
    {
        const char* changedTo; // nullptr: no change
        std::vector<double> moments;
        double seconds;
    } expected[] = {
        {"ac3", {1.5, 4.5}, 6.0}, {"ac3", {1.5, 4.5}, 6.0}, {"aac_latm", {1.5, 4.5}, 6.0}, {nullptr, {5.0}, 8.0}};
    const double kChange = 3.0, kTwoFrames = 2 / 25.0;
    std::vector<std::string> logs;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        // The weak signal's lost sound is filled where it was lost; the changes hold no pause.
        if (expected[i].changedTo)
        {
            const std::string line = std::string(" changes from mp2 to ") + expected[i].changedTo + " at ";
            ASSERT_NE(logs[i].find(line), std::string::npos) << logs[i];
            EXPECT_NEAR(atof(logs[i].c_str() + logs[i].find(line) + line.size()), kChange, 0.1) << logs[i];
            EXPECT_EQ(logs[i].find("Silence put in"), std::string::npos) << logs[i];
        }
        else
            EXPECT_EQ(logs[i].find(" changes from "), std::string::npos) << logs[i];
        const rwtest::HeardMoments moments = rwtest::ReadMoments(output);
        ASSERT_EQ(moments.tones.size(), expected[i].moments.size());
        ASSERT_EQ(moments.whites.size(), expected[i].moments.size());
        for (size_t m = 0; m < moments.tones.size(); ++m)
        {
            EXPECT_NEAR(moments.whites[m] - moments.start, expected[i].moments[m], kTwoFrames);
            EXPECT_NEAR(moments.tones[m], moments.whites[m], kTwoFrames) << "the tone at " << expected[i].moments[m];
        }
        const LaidOut back = ReadLayout(output);
        EXPECT_NEAR(back.soundNext - back.soundStart, expected[i].seconds, 0.1);
    });
}

// Copied sound cannot change codec within its output stream, nor be decoded: where the source's
// sound changes from MP2 to AC-3 at 3 s, the copy keeps its MP2 sound to 3 s and leaves the AC-3
// sound out, the pictures go on to the end, and the log says once where the sound changed (in the
// time of the part it falls in, "of this part", where the output is split by time: where that
// part's MP2 sound ends, in a line led by the part's name), what was left out and what keeps it. A part of the split
// after the change holds no sound, and is not said to lie in a pause; nor does any part hold a sound track that cannot
// be read back: Matroska and AVI keep an empty track with its rate, a transport stream and MP4 leave the track out, and
// the log says so once. Sound alone ends with the part the change falls in, as the parts after it would hold nothing,
// and says so. Each MP2 frame lies in one part, a whole output keeps every picture, and so do the parts of a split
// together, each of its cut's length where the change falls on a cut. Where the sound comes back in MP2 (at 6 s of 9),
// the copy goes on with it: every MP2 frame is written once, at its time beside its pictures, the AC-3 span left as a
// gap (filled with silent MP2 frames where the target keeps no times for its sound), the return is told once in the
// part it falls in, and the parts from it on keep their sound; a part that lies wholly in the gap says that it holds no
// sound track, and sound alone has no such part.
TEST(StreamLayout, CopiedSoundWhoseCodecChangesEndsThereAndSaysSo)
{
    rwtest::LogRecorder recorder;
    const LayoutJob table[] = {
        {"codec_change.ts", "copied.avi", "-vcodec mpeg4 -b 600 -acodec copy"},
        {"codec_change.ts", "copied.mkv", "-vcodec mpeg4 -b 600 -acodec copy"},
        {"codec_change.ts", "copied_time.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 2"},
        {"codec_change.ts", "copied_time.mkv", "-vcodec mpeg4 -b 600 -acodec copy -t 2"},
        {"codec_change.ts", "copied_time.ts", "-vcodec copy -acodec copy -t 1"},
        {"codec_change.ts", "copied_time2.ts", "-vcodec mpeg4 -b 600 -acodec copy -t 2"},
        {"codec_change.ts", "copied_time.mp4", "-vcodec mpeg4 -b 600 -acodec copy -t 1"},
        {"codec_change.ts", "copied_at_change.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 3"},
        {"codec_change.ts", "copied_at_change.mp4", "-vcodec mpeg4 -b 600 -acodec copy -t 3"},
        {"codec_change.ts", "copied_alone.ts", "-vn 1 -acodec copy -t 2"},
        {"codec_change.ts", "copied_alone.mka", "-vn 1 -acodec copy -t 2"},
        // The sound comes back in MP2 at 6 s of 9: the copy goes on with it from there.
        {"codec_change_back.ts", "back.ts", "-vcodec mpeg4 -b 600 -acodec copy"},
        {"codec_change_back.ts", "back.mkv", "-vcodec mpeg4 -b 600 -acodec copy"},
        {"codec_change_back.ts", "back_at_change.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 3"},
        {"codec_change_back.ts", "back_at_change.ts", "-vcodec mpeg4 -b 600 -acodec copy -t 3"},
        {"codec_change_back.ts", "back_time.mp4", "-vcodec mpeg4 -b 600 -acodec copy -t 2"},
        {"codec_change_back.ts", "back_time.ts", "-vcodec mpeg4 -b 600 -acodec copy -t 2"},
        // AVI and a raw MP2 file hold no times for their sound: the gap is filled with silent frames.
        {"codec_change_back.ts", "back.avi", "-vcodec mpeg4 -b 600 -acodec copy"},
        {"codec_change_back.ts", "back_alone.mp2", "-vn 1 -acodec copy"},
        {"codec_change_back.ts", "back_time.avi", "-vcodec mpeg4 -b 600 -acodec copy -t 4"},
        {"codec_change_back.ts", "back_alone.mka", "-vn 1 -acodec copy -t 2"},
        {"codec_change_back.ts", "back_alone.ts", "-vn 1 -acodec copy -t 3"},
    };
    const double kChange = 3.0, kBack = 6.0; // seconds
    const int kFramesPerSpan = 125;          // the MP2 frames of 1152 samples at 48 kHz in 3 s
    const double kSoundFrame = 1152 / 48000.0;
    const char* const kTold = "The sound of stream #0.1 changes from mp2 to ac3 at ";
    const char* const kToldBack = "The sound of stream #0.1 changes back from ac3 to mp2 at ";
    const char* const kLeftOut = "this part and the parts after it hold no sound track: their copied sound is all in "
                                 "ac3, which is left out, and this target (";
    const char* const kLeftOutHere = "this part holds no sound track: its copied sound is all in ac3, which is left "
                                     "out, and this target (";
    const char* const kNoPart = "The output has no part from ";
    const char* const kFilled = "Silence put in from ";
    std::vector<std::string> logs;
    CheckLayoutJobs(table, &logs, [&](size_t i, const std::string& output) {
        const bool comesBack = strstr(table[i].source, "_back") != nullptr;
        const double kSource = comesBack ? 9.0 : 6.0;             // seconds
        const double kCopied = comesBack ? 2 * kChange : kChange; // seconds of MP2 sound
        const LaidOut source = ReadLayout(rwtest::Media(table[i].source));
        const char* limit = strstr(table[i].arguments, "-t ");
        const bool split = limit != nullptr;
        const double part = split ? atof(limit + 3) : kSource;
        const bool keepsEmptyTrack = strstr(table[i].output, ".mkv") || strstr(table[i].output, ".avi");
        const bool alone = strstr(table[i].arguments, "-vn") != nullptr;
        // Where each part starts in the source, at whole limits: sound alone has no part where it
        // would hold nothing, from the change up to the return.
        std::vector<double> starts;
        for (double from = 0; from < kSource - 0.01; from += part)
            if (!alone || from < kChange - 0.01 || (comesBack && from + part > kBack + 0.01))
                starts.push_back(from);
        // Where the sound comes back, a part that lies wholly between the change and the return.
        auto holdsNoSound = [&](size_t p) {
            return comesBack && starts[p] > kChange - 0.01 && starts[p] + part < kBack + 0.01;
        };
        // The part the return falls in.
        size_t backPart = 0;
        while (backPart + 1 < starts.size() && starts[backPart + 1] <= kBack + 0.01)
            ++backPart;
        const double backStart = starts[backPart]; // seconds of the source
        // An output whose sound has no times keeps the returned sound at its time with silence from
        // the copied sound's end, or from the start of the part the return falls in.
        const bool filled = comesBack && (strstr(table[i].output, ".avi") || strstr(table[i].output, ".mp2")) &&
                            kBack - backStart > 0.5;
        const double filledFrom = std::max(kChange, backStart); // seconds of the source
        const size_t told = logs[i].find(kTold);
        ASSERT_NE(told, std::string::npos) << logs[i];
        EXPECT_EQ(logs[i].find(kTold, told + 1), std::string::npos) << "told more than once\n" << logs[i];
        double at = -1;
        char of[32] = "";
        const int read = sscanf(logs[i].c_str() + told,
                                "The sound of stream #0.1 changes from mp2 to ac3 at %lf s of %31[a-z ]:", &at, of);
        EXPECT_EQ(read, split ? 2 : 1) << logs[i];
        if (split)
            EXPECT_STREQ(of, "this part");
        EXPECT_NE(logs[i].find("a copied stream keeps its one codec, so the sound in ac3 is left out; convert the "
                               "sound instead of copying it to keep it\n"),
                  std::string::npos)
            << logs[i];
        EXPECT_EQ(logs[i].find("where the source's sound pauses"), std::string::npos) << logs[i];
        const size_t leftOut = logs[i].find(kLeftOut);
        EXPECT_EQ(leftOut != std::string::npos, split && !keepsEmptyTrack && !alone && !comesBack) << logs[i];
        if (leftOut != std::string::npos)
        {
            EXPECT_EQ(logs[i].find(kLeftOut, leftOut + 1), std::string::npos) << "told more than once\n" << logs[i];
            // The line names the part as the user gave the output (a Win32 path), as the summary does.
            EXPECT_GT(NamedPart(logs[i], leftOut, output), 0) << logs[i];
        }
        const std::vector<LaidOut> parts = split ? ReadLayoutParts(output) : std::vector<LaidOut>{ReadLayout(output)};
        EXPECT_EQ(parts.size(), starts.size());
        if (parts.size() != starts.size())
            return; // the rows after it still run
        // Where the sound comes back, each part that holds no sound track says so, once.
        size_t soundless = 0, toldSoundless = 0;
        for (size_t p = 0; p < starts.size(); ++p)
            soundless += holdsNoSound(p) && split && !keepsEmptyTrack && !alone;
        for (size_t at = logs[i].find(kLeftOutHere); at != std::string::npos; at = logs[i].find(kLeftOutHere, at + 1))
        {
            ++toldSoundless;
            const int number = NamedPart(logs[i], at, output);
            EXPECT_TRUE(number > 0 && holdsNoSound(number - 1)) << logs[i];
        }
        EXPECT_EQ(toldSoundless, soundless) << logs[i];
        // Sound alone says which stretch no part holds.
        const size_t noPart = logs[i].find(kNoPart);
        EXPECT_EQ(noPart != std::string::npos, alone && split && comesBack) << logs[i];
        if (noPart != std::string::npos)
        {
            double from = -1, to = -1;
            EXPECT_EQ(sscanf(logs[i].c_str() + noPart, "The output has no part from %lf s to %lf s:", &from, &to), 2);
            EXPECT_NEAR(from, ceil(kChange / part - 0.01) * part, 0.01);
            EXPECT_NEAR(to, floor(kBack / part + 0.01) * part, 0.01);
        }
        // The silence put in where the sound has no times, from the copied sound's end to its return.
        const size_t fill = logs[i].find(kFilled);
        EXPECT_EQ(fill != std::string::npos, filled) << logs[i];
        if (fill != std::string::npos)
        {
            double from = -1, to = -1;
            EXPECT_EQ(sscanf(logs[i].c_str() + fill, "Silence put in from %lf s to %lf s", &from, &to), 2);
            EXPECT_NEAR(from, filledFrom - backStart, 0.05);
            EXPECT_NEAR(to, kBack - backStart, 0.05);
            EXPECT_EQ(logs[i].find(kFilled, fill + 1), std::string::npos) << "told more than once\n" << logs[i];
        }
        // The sound's return is told once, in the part it falls in, in that part's time.
        const size_t toldBack = logs[i].find(kToldBack);
        EXPECT_EQ(toldBack != std::string::npos, comesBack) << logs[i];
        if (toldBack != std::string::npos)
        {
            EXPECT_EQ(logs[i].find(kToldBack, toldBack + 1), std::string::npos) << "told more than once\n" << logs[i];
            double backAt = -1;
            char backOf[32] = "";
            const int backRead =
                sscanf(logs[i].c_str() + toldBack,
                       "The sound of stream #0.1 changes back from ac3 to mp2 at %lf s of %31[a-z ]:", &backAt, backOf);
            EXPECT_EQ(backRead, split ? 2 : 1) << logs[i];
            EXPECT_NEAR(backAt, kBack - backStart, 0.05) << logs[i];
            size_t toldIn = 0;
            for (size_t at = logs[i].find("Stream mapping:"); at < toldBack;
                 at = logs[i].find("Stream mapping:", at + 1))
                ++toldIn;
            if (split)
            {
                EXPECT_EQ(toldIn, backPart + 1) << logs[i];
                EXPECT_EQ(NamedPart(logs[i], toldBack, output), static_cast<int>(backPart) + 1) << logs[i];
            }
            ASSERT_LT(backPart, parts.size());
            EXPECT_TRUE(parts[backPart].hasSound);
            EXPECT_GE(parts[backPart].soundStart, 0);
        }
        if (alone && !comesBack)
            EXPECT_NE(logs[i].find("The output ends with part " + std::to_string(parts.size()) +
                                   ": the copied sound after it is all in ac3, which is left out"),
                      std::string::npos)
                << logs[i];
        if (comesBack)
            EXPECT_EQ(logs[i].find("The output ends with part "), std::string::npos) << logs[i];
        double sound = 0;
        int pictures = 0, soundFrames = 0;
        size_t lastSounding = 0; // the part the change falls in: the last that holds sound
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            const LaidOut& back = parts[p];
            if (back.soundStart >= 0)
            {
                sound += back.soundNext - back.soundStart;
                lastSounding = p;
            }
            pictures += back.pictures;
            soundFrames += back.soundFrames;
            // A sound track that holds no sound still reads back with its rate, or is not there.
            if (back.hasSound)
                EXPECT_EQ(back.sampleRate, 48000);
            if (back.soundStart < 0 && back.firstShown >= 0)
                EXPECT_EQ(back.hasSound, keepsEmptyTrack);
            if (!comesBack)
                continue;
            EXPECT_EQ(back.soundStart < 0, holdsNoSound(p));
            EXPECT_EQ(back.dtsNotRising, 0);
            // The MP2 sound at its time beside the pictures: a beep on each whole second of the
            // source's MP2 sound that the part holds (away from its start, where a cut divides
            // one), and none where its sound was AC-3.
            const double origin = alone ? back.soundStart : back.firstShown;
            for (int second = 1; second < kSource; ++second)
            {
                const double inPart = second - starts[p];
                if (inPart < 0.15 || inPart > part - 0.05 || back.soundStart < 0)
                    continue;
                const bool copied = second < kChange || second >= kBack;
                if (copied)
                    EXPECT_NEAR(back.BeepNear(origin + inPart), 0, 0.1) << "the beep at " << second << " s";
                else
                    EXPECT_GT(fabs(back.BeepNear(origin + inPart)), 0.3) << "a beep at " << second << " s";
            }
        }
        // The MP2 sound, and no AC-3 frame beside it; a whole output's sound spans the AC-3 gap.
        EXPECT_NEAR(sound, comesBack && !split ? kSource : kCopied + (filled ? kBack - filledFrom : 0), 0.1);
        if (filled)
            EXPECT_NEAR(soundFrames, 2 * kFramesPerSpan + (kBack - filledFrom) / kSoundFrame, 3);
        else
            EXPECT_EQ(soundFrames, comesBack ? 2 * kFramesPerSpan : kFramesPerSpan)
                << "an MP2 frame lost, or written in two parts";
        EXPECT_TRUE(parts[0].hasSound);
        EXPECT_NEAR(parts[0].soundLast - parts[0].soundStart, comesBack && !split ? kSource : std::min(part, kChange),
                    0.15);
        // The change is told in the part it falls in, once, in that part's time: where its MP2
        // sound ends as read back, within a sound frame (the sound that comes back after it is no
        // part of that).
        // (A copied picture stream cuts at its key pictures: there the last part with sound is the
        // one.)
        const size_t changedPart = comesBack ? static_cast<size_t>(ceil(kChange / part - 0.01)) - 1 : lastSounding;
        ASSERT_LT(changedPart, parts.size());
        const LaidOut& changed = parts[changedPart];
        const double origin = alone ? changed.soundStart : std::min(changed.firstShown, changed.soundStart);
        const double changedEnd = comesBack && !split ? changed.soundStart + kChange : changed.soundNext;
        EXPECT_NEAR(at, changedEnd - origin, 0.03) << "part " << changedPart + 1;
        if (split)
        {
            size_t toldIn = 0; // each part's run starts with its stream mapping
            for (size_t at = logs[i].find("Stream mapping:"); at < told; at = logs[i].find("Stream mapping:", at + 1))
                ++toldIn;
            EXPECT_EQ(toldIn, changedPart + 1) << logs[i];
            // The log marks no part's start: the line names the part it tells of.
            EXPECT_EQ(NamedPart(logs[i], told, output), static_cast<int>(changedPart) + 1) << logs[i];
        }
        else
            EXPECT_TRUE(told == 0 || logs[i][told - 1] == '\n') << logs[i];
        if (alone)
            return;
        // The parts, cut at sound packets off the pictures' grid, hold every picture once, the
        // second of the two that the join stamped the same time too; a part whose MP2 sound reaches
        // its cut holds the cut's pictures, within a frame, also where the change falls on the cut.
        EXPECT_EQ(pictures, source.pictures);
        for (size_t p = 0; split && p + 1 < parts.size(); ++p)
        {
            const LaidOut& back = parts[p];
            if (back.soundStart < 0 || back.soundNext - back.soundStart >= part - 0.005)
                EXPECT_NEAR(back.pictures, part * back.rate, 1) << "part " << p + 1;
        }
    });
}
