// The lines that end a finished conversion's log: what was written and what was changed on the
// way, read back from real files; and a real job that ends with them.
#include "RwTest.h"

#include "DamagedMedia.h"
#include "JobFixture.h"
#include "TestMedia.h"
#include "engine/Engine.h"
#include "engine/converter/ConversionSummary.h"
#include "engine/media/MediaInfo.h"

extern "C"
{
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace
{
bool Holds(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool HoldsStart(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines)
        if (line.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

TEST(ConversionSummary, NamesWhatWasWrittenAndWhatChanged)
{
    const std::string surround = rwtest::Media(rwtest::kSurround51), clip = rwtest::Media(rwtest::kClipMp4),
                      song = rwtest::Media(rwtest::kAudioMp3),
                      tallPixels = rwtest::Media(rwtest::kShownTallPixels.name);
    const struct
    {
        const char* name;
        std::string source;
        std::vector<std::string> outputs;
        std::vector<std::string> lines;  // lines that must be there
        std::vector<std::string> starts; // and lines that must begin so
    } cases[] = {
        {"5.1 sound mixed to stereo",
         surround,
         {clip},
         {"  video: H.264 video, 320 x 240, 25.00 fps", "  sound: AAC sound, 2 channels, 44100 Hz",
          "Changed on the way: the sound's 6 channels mixed down to stereo",
          "Changed on the way: the sample rate adapted from 48000 Hz to 44100 Hz"},
         {"Written: " + clip + ", "}},
        {"nothing changed", clip, {clip}, {"Changed on the way: nothing"}, {"Written: " + clip + ", "}},
        {"two parts",
         clip,
         {clip, clip},
         {"Changed on the way: nothing"},
         {"Written in 2 parts, ", "  part 1: " + clip + ", ", "  part 2: " + clip + ", "}},
        {"sound only", clip, {song}, {"Changed on the way: the video left out"}, {"  sound: MP3 sound, "}},
        // An output whose pixels are not square (VCD and DVD frames) is named by the frame it
        // stores, the size the target asks for, and the size a player shows it at beside it.
        {"pixels not square",
         clip,
         {tallPixels},
         {"  video: H.264 video, 320 x 240 shown at 160 x 240, 25.00 fps",
          "Changed on the way: the picture size adapted from 320 x 240 to 320 x 240 (shown at 160 x 240)"},
         {}},
        {"square pixels",
         tallPixels,
         {clip},
         {"Changed on the way: the picture size adapted from 160 x 240 to 320 x 240"},
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = ConversionSummary(c.source, c.outputs);
        std::string all;
        for (const std::string& line : lines)
            all += "\n  | " + line;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(Holds(lines, line)) << line << all;
        for (const std::string& start : c.starts)
            EXPECT_TRUE(HoldsStart(lines, start)) << start;
        // Length and size as a person reads them: "00:00:03.00", "41 KB".
        EXPECT_NE(std::string::npos, lines.front().find(", 00:00:0")) << lines.front();
    }
}

// A real conversion of the 5.1 clip to a stereo MP4 ends its log with the summary.
TEST(ConversionSummary, AFinishedJobsLogEndsWithIt)
{
    rwtest::LogRecorder recorder;
    const std::string output = rwtest::ScratchDir("ConversionSummaryJob") + "/stereo.mp4";
    const JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(rwtest::kSurround51), output,
                                                         "-vcodec mpeg4 -acodec aac -ac 2 -ar 44100 -s 160x120");
    const int job = EngineCreateJob(&settings);
    ASSERT_GT(job, 0);
    ASSERT_EQ(kEncoderDone, rwtest::WaitForJobEnd(job));
    EngineDestroyJob(job);
    std::vector<std::string> lines;
    for (const auto& line : recorder.Snapshot())
        if (line.first == job)
            lines.push_back(line.second);
    ASSERT_FALSE(lines.empty());
    auto has = [&](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("Written: ")) << lines.back();
    EXPECT_TRUE(has("  sound: AAC sound, 2 channels, 44100 Hz"));
    EXPECT_TRUE(has("  video: MPEG-4 video, 160 x 120"));
    EXPECT_TRUE(has("Changed on the way: the sound's 6 channels mixed down to stereo"));
    EXPECT_TRUE(has("Changed on the way: the picture size adapted from "));
    EXPECT_NE(std::string::npos, lines.back().find("Changed on the way: ")) << lines.back();
}

// MP4 tags MP2 and MP3 sound alike (MPEG audio): the summary names the sound by the frames the
// output holds, MP2 where the source's MP2 was copied, and MP3 where it was encoded as MP3.
TEST(ConversionSummary, MpegSoundInMp4IsNamedByItsLayer)
{
    const std::string dir = rwtest::ScratchDir("ConversionSummaryMpegSound");
    const struct
    {
        const char* output;
        const char* arguments;
        const char* sound;
    } cases[] = {
        {"copied_mp2.mp4", "-vcodec mpeg4 -acodec copy", "  sound: MPEG audio layer 2 sound, "},
        {"encoded_mp3.mp4", "-vcodec mpeg4 -acodec libmp3lame -ab 64", "  sound: MP3 sound, "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        rwtest::LogRecorder recorder;
        const JobSettings settings =
            rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMpg), dir + "/" + c.output, c.arguments);
        const int job = EngineCreateJob(&settings);
        ASSERT_GT(job, 0);
        ASSERT_EQ(kEncoderDone, rwtest::WaitForJobEnd(job));
        EngineDestroyJob(job);
        std::vector<std::string> lines;
        std::string log;
        for (const auto& line : recorder.Snapshot())
            if (line.first == job)
            {
                lines.push_back(line.second);
                log += line.second;
            }
        EXPECT_TRUE(HoldsStart(lines, c.sound)) << log;
    }
}

// A job whose output does not open again has made nothing a player could use: the last 0.05 s of
// a clip's sound make three AC-3 frames, too few for the format to be recognised. The job fails
// with the reason and leaves no file; the same job over the whole clip is done and reads back.
TEST(ConversionSummary, AnOutputThatCannotBeReadBackFailsTheJob)
{
    const std::string dir = rwtest::ScratchDir("ConversionSummaryUnread");
    struct Case
    {
        const char* start;
        EncoderState end;
    } cases[] = {{"2.95", kEncoderFailed}, {"0", kEncoderDone}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        rwtest::LogRecorder recorder;
        const std::string output = dir + "/sound" + c.start + ".ac3";
        const JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipAvi), output,
                                                             std::string("-vn 1 -acodec ac3 -ss ") + c.start);
        const int job = EngineCreateJob(&settings);
        ASSERT_GT(job, 0);
        EXPECT_EQ(c.end, rwtest::WaitForJobEnd(job));
        EngineDestroyJob(job);
        std::string log;
        for (const auto& line : recorder.Snapshot())
            if (line.first == job)
                log += line.second;
        MediaInfo info = {};
        const bool read = EngineGetMediaInfo(output.c_str(), &info) == 0 && info.hasAudio;
        if (c.end == kEncoderDone)
        {
            EXPECT_TRUE(read) << log;
            EXPECT_EQ(std::string::npos, log.find("cannot be read back")) << log;
            continue;
        }
        EXPECT_FALSE(rwtest::PathExists(output)) << log;
        EXPECT_NE(std::string::npos,
                  log.find(": it cannot be read back (no player would open it); the conversion failed"))
            << log;
    }
}
} // namespace

// The layer is read from the first frames whose header holds, by the most of them: an MP4 of copied
// MP2 whose first sound frame was damaged (its layer bits turned to layer 3, or its sync word wiped)
// is still summed up as MP2.
TEST(ConversionSummary, MpegSoundWithADamagedFirstFrameIsNamedByItsLayer)
{
    const std::string dir = rwtest::ScratchDir("ConversionSummaryDamagedLayer");
    const std::string copied = dir + "/copied_mp2.mp4";
    {
        rwtest::LogRecorder recorder;
        const JobSettings settings =
            rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMpg), copied, "-vcodec mpeg4 -acodec copy");
        const int job = EngineCreateJob(&settings);
        ASSERT_GT(job, 0);
        ASSERT_EQ(kEncoderDone, rwtest::WaitForJobEnd(job));
        EngineDestroyJob(job);
    }
    // Where the first sound packet lies in the file, and its first bytes.
    int64_t at = -1;
    {
        AVFormatContext* file = nullptr;
        ASSERT_GE(avformat_open_input(&file, copied.c_str(), nullptr, nullptr), 0);
        AVPacket* packet = av_packet_alloc();
        while (at < 0 && av_read_frame(file, packet) >= 0)
        {
            if (file->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && packet->size > 4)
                at = packet->pos;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        avformat_close_input(&file);
    }
    std::vector<uint8_t> bytes = rwtest::ReadBytes(copied);
    ASSERT_GE(at, 0);
    ASSERT_LT(static_cast<size_t>(at) + 4, bytes.size());
    ASSERT_EQ(bytes[at], 0xFF);
    ASSERT_EQ(bytes[at + 1] & 0x06, 0x04) << "layer 2";
    const struct
    {
        const char* name;
        int offset;
        uint8_t value;
    } damages[] = {{"layer 3 bits", 1, static_cast<uint8_t>((bytes[at + 1] & ~0x06) | 0x02)}, {"sync wiped", 0, 0x00}};
    for (const auto& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        std::vector<uint8_t> damaged = bytes;
        damaged[at + damage.offset] = damage.value;
        const std::string source = dir + "/damaged.mp4";
        ASSERT_TRUE(rwtest::WriteBytes(source, damaged));
        MediaInfo info;
        ASSERT_EQ(0, EngineGetMediaInfo(source.c_str(), &info));
        EXPECT_STREQ("mp2", info.audioCodec);
        const std::vector<std::string> lines = ConversionSummary(source, {source});
        std::string all;
        for (const std::string& line : lines)
            all += "\n  | " + line;
        EXPECT_TRUE(HoldsStart(lines, "  sound: MPEG audio layer 2 sound, ")) << all;
    }
}
