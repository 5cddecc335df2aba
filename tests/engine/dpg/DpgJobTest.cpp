#include "RwTest.h"

#include "JobFixture.h"
#include "MediaJobs.h"
#include "TestMedia.h"

#include "engine/dpg/FFMpegDpgEncoder.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace
{
const char kDpgArguments[] = "-vcodec mpeg1video -s 256x192 -r 20 -b 256 -acodec mp2 -ab 128 -ar 32000 -ac 2";

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

uint32_t DpgLe32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A part of the DPG file read back as the stream it should be.
mediajobs::Decoded DecodePart(const std::vector<uint8_t>& dpg, size_t offset, size_t length, const std::string& path,
                              const char* format)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(dpg.data() + offset, 1, length, f);
    std::fclose(f);
    return mediajobs::Decode(path, format);
}
} // namespace

TEST(DpgJob, HeaderMatchesTheTwoStreams)
{
    const std::string dir = rwtest::ScratchDir("DpgJob");
    {
        const std::string output = dir + "/plain.dpg";
        rwtest::LogRecorder log;
        mediajobs::JobEnd end =
            mediajobs::RunJob(rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), output, kDpgArguments));
        EXPECT_EQ(kEncoderDone, end.state);
        EXPECT_FLOAT_EQ(kProgressDone, end.progress);
        // The log ends with the file as its two streams describe it: FFmpeg reads a DPG file back
        // as a bare MPEG audio stream, with a length guessed from its size and no video.
        EXPECT_EQ(1, rwtest::LogRecorder::CountContaining("\\plain.dpg, "));
        EXPECT_EQ(1, rwtest::LogRecorder::CountContaining(", 00:00:03.0"));
        EXPECT_EQ(1, rwtest::LogRecorder::CountContaining("  video: MPEG-1 video, 256 x 192, 20.00 fps"));
        EXPECT_EQ(1, rwtest::LogRecorder::CountContaining("  sound: MPEG audio layer 2 sound, 2 channels, 32000 Hz"));
        EXPECT_EQ(0, rwtest::LogRecorder::CountContaining("the video left out"));

        std::vector<uint8_t> dpg = ReadAll(output);
        ASSERT_GT(dpg.size(), 36u);
        EXPECT_EQ(0, std::memcmp(dpg.data(), "DPG0", 4));
        const uint32_t frames = DpgLe32(dpg, 4);
        // 3 s at the header's 20 fps, whatever rate code the MPEG-1 stream carries.
        EXPECT_GE(frames, 60u);
        EXPECT_LE(frames, 61u);
        EXPECT_EQ(std::vector<uint8_t>({0x00, 0x14, 0x00, 0x00}),
                  std::vector<uint8_t>(dpg.begin() + 8, dpg.begin() + 12));
        EXPECT_EQ(32000u, DpgLe32(dpg, 12));
        EXPECT_EQ(0u, DpgLe32(dpg, 16));
        EXPECT_EQ(36u, DpgLe32(dpg, 20));
        const uint32_t audioLength = DpgLe32(dpg, 24);
        EXPECT_EQ(36u + audioLength, DpgLe32(dpg, 28));
        const uint32_t videoLength = DpgLe32(dpg, 32);
        EXPECT_EQ(dpg.size(), 36u + audioLength + videoLength);

        mediajobs::Decoded audio = DecodePart(dpg, 36, audioLength, dir + "/audio.mp2", "mp3");
        EXPECT_EQ(AV_CODEC_ID_MP2, audio.audioCodec);
        EXPECT_EQ(32000, audio.sampleRate);
        EXPECT_GT(audio.audioFrames, 50); // 3 s of 1152-sample frames at 32000 Hz: 83
        EXPECT_EQ(0, audio.undecodable);
        mediajobs::Decoded video = DecodePart(dpg, 36 + audioLength, videoLength, dir + "/video.m1v", "mpegvideo");
        EXPECT_EQ(AV_CODEC_ID_MPEG1VIDEO, video.videoCodec);
        EXPECT_EQ(256, video.width);
        EXPECT_EQ(static_cast<int>(frames), static_cast<int>(video.luma.size()));

        EXPECT_FALSE(rwtest::PathExists(output + ".mp2"));
        EXPECT_FALSE(rwtest::PathExists(output + ".m1v"));
    }
}

TEST(DpgJob, HeaderTakesTheRatesTheStreamsWereWrittenWith)
{
    const std::string dir = rwtest::ScratchDir("DpgJobRates");
    struct Case
    {
        const char* name;
        const char* arguments;
        uint32_t rate; // frames per second x 256
        uint32_t sampleRate;
    } cases[] = {
        // Without -r, -ar and -s: the source's rates and the consoles' screen.
        {"source", "-vcodec mpeg1video -b 256 -acodec mp2 -ab 128", 25 * 256, 44100},
        {"ntsc", "-vcodec mpeg1video -s 256x192 -r 30000/1001 -b 256 -acodec mp2 -ab 128 -ar 32000", 7672, 32000},
        // The least and the most frames per second of MPEG-1 video.
        {"least", "-vcodec mpeg1video -s 256x192 -r 5 -b 256 -acodec mp2 -ab 128 -ar 32000", 5 * 256, 32000},
        {"most", "-vcodec mpeg1video -s 256x192 -r 60 -b 256 -acodec mp2 -ab 128 -ar 32000", 60 * 256, 32000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string output = dir + "/" + c.name + ".dpg";
        mediajobs::JobEnd end =
            mediajobs::RunJob(rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), output, c.arguments));
        ASSERT_EQ(kEncoderDone, end.state);
        std::vector<uint8_t> dpg = ReadAll(output);
        ASSERT_GT(dpg.size(), 36u);
        EXPECT_EQ(c.rate, DpgLe32(dpg, 8));
        EXPECT_EQ(c.sampleRate, DpgLe32(dpg, 12));
        const uint32_t audioLength = DpgLe32(dpg, 24);
        mediajobs::Decoded video =
            DecodePart(dpg, 36 + audioLength, DpgLe32(dpg, 32), dir + "/" + c.name + ".m1v", "mpegvideo");
        EXPECT_EQ(256, video.width);
        EXPECT_EQ(192, video.height);
        EXPECT_EQ(DpgLe32(dpg, 4), video.luma.size());
        // The header's rate times the pictures: the source's three seconds.
        EXPECT_NEAR(3.0, video.luma.size() * 256.0 / c.rate, 0.25);
    }
}

TEST(DpgJob, ImpossibleJobsFailWithTheirReasonAndLeaveNothing)
{
    const std::string dir = rwtest::ScratchDir("DpgJobReasons");
    const std::string folder = dir + "/folder.dpg";
    ::mkdir(folder.c_str(), 0755);
    struct Case
    {
        const char* source;
        std::string output;
        const char* reason;
        std::string arguments;
    } cases[] = {
        {rwtest::kClipMp4, folder, "': a folder of that name is in the way", kDpgArguments},
        {rwtest::kAudioMp3, dir + "/audio_only.dpg", "the source has no video stream", kDpgArguments},
        {rwtest::kNoDuration, dir + "/video_only.dpg", "the source has no audio stream", kDpgArguments},
        // Codecs no DPG player decodes.
        {rwtest::kClipMp4, dir + "/mpeg4.dpg",
         "Invalid value 'mpeg4' for option 'vcodec': a DPG file holds MPEG-1 video",
         "-vcodec mpeg4 -s 256x192 -r 20 -b 256 -acodec mp2 -ab 128 -ar 32000 -ac 2"},
        {rwtest::kClipMp4, dir + "/mp3.dpg",
         "Invalid value 'libmp3lame' for option 'acodec': a DPG file holds MPEG-1 layer II",
         "-vcodec mpeg1video -s 256x192 -r 20 -b 256 -acodec libmp3lame -ab 128 -ar 32000 -ac 2"},
        // Rates MPEG-1 video has no code near: the header would claim a rate its stream does not have.
        // Given after the profile's rate: the last one counts.
        {rwtest::kClipMp4, dir + "/thousand.dpg",
         "Invalid value '1000' for option 'r': the MPEG-1 video of a DPG file has 5 to 60 frames per second",
         std::string(kDpgArguments) + " -r 1000"},
        {rwtest::kClipMp4, dir + "/half.dpg", "Invalid value '0.5' for option 'r'",
         std::string(kDpgArguments) + " -r 0.5"},
        {rwtest::kClipMp4, dir + "/over.dpg", "Invalid value '61' for option 'r'",
         std::string(kDpgArguments) + " -r 61"},
        {rwtest::kClipMp4, dir + "/under.dpg", "Invalid value '4.9' for option 'r'",
         std::string(kDpgArguments) + " -r 4.9"},
        // A DPG file is played whole: parts by time or size are refused, not ignored.
        {rwtest::kClipMp4, dir + "/timed.dpg",
         "Invalid value '1' for option 't': a DPG file is played whole and is not split into parts",
         std::string(kDpgArguments) + " -t 1"},
        {rwtest::kClipMp4, dir + "/sized.dpg",
         "Invalid value '400000' for option 'fs': a DPG file is played whole and is not split into parts",
         std::string(kDpgArguments) + " -fs 400000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.output);
        rwtest::LogRecorder log;
        mediajobs::JobEnd end =
            mediajobs::RunJob(rwtest::MakeJobSettings(rwtest::Media(c.source), c.output, c.arguments.c_str()));
        EXPECT_EQ(kEncoderFailed, end.state);
        EXPECT_EQ(1, rwtest::LogRecorder::CountContaining(c.reason));
        // Refused before anything is converted: no pass maps a stream.
        if (std::string(c.source) == rwtest::kAudioMp3)
            EXPECT_EQ(0, rwtest::LogRecorder::CountContaining("Stream mapping"));
        if (c.output != folder)
            EXPECT_FALSE(rwtest::PathExists(c.output));
        EXPECT_FALSE(rwtest::PathExists(c.output + ".mp2"));
        EXPECT_FALSE(rwtest::PathExists(c.output + ".m1v"));
    }
    struct stat info;
    ASSERT_EQ(0, ::stat(folder.c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST(DpgJob, FailureLeavesNoTemporaryFiles)
{
    const std::string dir = rwtest::ScratchDir("DpgJobFails");
    const std::string output = dir + "/broken.dpg";
    mediajobs::JobEnd end =
        mediajobs::RunJob(rwtest::MakeJobSettings(rwtest::Media(rwtest::kGarbageAvi), output, kDpgArguments));
    EXPECT_EQ(kEncoderFailed, end.state);
    EXPECT_FLOAT_EQ(kProgressFailed, end.progress);
    EXPECT_TRUE(rwtest::FolderEntries(dir).empty()); // neither the file nor a temporary one
}

// Jobs started at once on one output path each work in temporary files of their own: every one
// ends done, and the file they leave is one whole DPG file whose streams match its header, with
// no temporary file beside it.
TEST(DpgJob, JobsStartedAtOnceOnOnePathLeaveOneWholeFile)
{
    const std::string dir = rwtest::ScratchDir("DpgJobsAtOnce");
    const std::string output = dir + "/same.dpg";
    const JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), output, kDpgArguments);
    const int kJobs = 3;
    std::vector<int> ids;
    for (int i = 0; i < kJobs; ++i)
    {
        ids.push_back(EngineCreateJob(&settings));
        ASSERT_GE(ids.back(), kFirstJobId);
    }
    for (int id : ids)
    {
        EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id)) << id;
        EngineDestroyJob(id);
    }
    EXPECT_EQ(std::vector<std::string>{"same.dpg"}, rwtest::FolderEntries(dir));
    std::vector<uint8_t> dpg = ReadAll(output);
    ASSERT_GT(dpg.size(), 36u);
    const uint32_t frames = DpgLe32(dpg, 4);
    const uint32_t audioLength = DpgLe32(dpg, 24);
    const uint32_t videoLength = DpgLe32(dpg, 32);
    EXPECT_GT(audioLength, 0u);
    EXPECT_GT(videoLength, 0u);
    ASSERT_EQ(dpg.size(), 36u + audioLength + videoLength);
    const std::string parts = rwtest::ScratchDir("DpgJobsAtOnceParts");
    mediajobs::Decoded video = DecodePart(dpg, 36 + audioLength, videoLength, parts + "/same.m1v", "mpegvideo");
    EXPECT_EQ(static_cast<int>(frames), static_cast<int>(video.luma.size()));
    EXPECT_GT(DecodePart(dpg, 36, audioLength, parts + "/same.mp2", "mp3").audioFrames, 50);
}

// A DPG output whose name is a link is written through it, as every output is: its streams are
// written beside the file the link leads to, which the finished file replaces; the link stays a
// link, and nothing of the job's stays in either folder.
TEST(DpgJob, AnOutputThatIsALinkIsWrittenThroughIt)
{
    const std::string dir = rwtest::ScratchDir("DpgJobLink");
    ASSERT_EQ(0, ::mkdir((dir + "/real").c_str(), 0755));
    const std::string target = dir + "/real/user.dpg", link = dir + "/out.dpg";
    FILE* f = std::fopen(target.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("the user's\n", f);
    std::fclose(f);
    ASSERT_EQ(0, ::symlink(target.c_str(), link.c_str()));
    mediajobs::JobEnd end =
        mediajobs::RunJob(rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), link, kDpgArguments));
    ASSERT_EQ(kEncoderDone, end.state);
    struct stat info;
    EXPECT_TRUE(::lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode));
    EXPECT_EQ(std::vector<std::string>{"user.dpg"}, rwtest::FolderEntries(dir + "/real"));
    EXPECT_EQ((std::vector<std::string>{"out.dpg", "real"}), rwtest::FolderEntries(dir));
    std::vector<uint8_t> dpg = ReadAll(target);
    ASSERT_GT(dpg.size(), 36u);
    EXPECT_EQ(dpg.size(), 36u + DpgLe32(dpg, 24) + DpgLe32(dpg, 32));
    mediajobs::Decoded video = DecodePart(dpg, 36 + DpgLe32(dpg, 24), DpgLe32(dpg, 32),
                                          rwtest::ScratchDir("DpgJobLinkParts") + "/out.m1v", "mpegvideo");
    EXPECT_EQ(static_cast<int>(DpgLe32(dpg, 4)), static_cast<int>(video.luma.size()));
}

// A DPG job that fails after a header (the disk full for its streams, in either pass) or is stopped
// leaves the file the user had at the output's name whole, byte for byte, and no file of its own
// beside it; with room on the disk the job replaces the file, as asked.
TEST(DpgJob, AJobThatFailsOrIsStoppedLeavesTheUsersFileWhole)
{
    const std::string dir = rwtest::ScratchDir("DpgJobUsersFile");
    const std::string output = dir + "/out.dpg";
    const std::vector<uint8_t> users = {'t', 'h', 'e', ' ', 'u', 's', 'e', 'r', '\'', 's', '\n'};
    FILE* f = std::fopen(output.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(users.data(), 1, users.size(), f);
    std::fclose(f);
    const JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(rwtest::kLong25s), output, kDpgArguments);
    for (const char* stream : {".mp2", ".m1v"})
    {
        SCOPED_TRACE(stream);
        const std::string ending = stream;
        rwtest::DiskFullWhere full([&ending](const std::string& path) {
            return path.size() > ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0;
        });
        const int state = mediajobs::RunJob(settings).state;
        EXPECT_TRUE(state == kEncoderFailed || state == kEncoderException) << state;
        EXPECT_TRUE(users == ReadAll(output)) << "the user's file was changed";
        EXPECT_EQ(std::vector<std::string>{"out.dpg"}, rwtest::FolderEntries(dir));
    }
    {
        // Stopped in its second pass, as the video is written.
        rwtest::TurnHold hold(0);
        const int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        CEncoder* job = EngineFindJob(id);
        for (long turns = 0; rwtest::WaitUntilHeld(job) && job->GetProgress() < 45.0f; turns += 50)
            hold.Allow(turns + 50);
        ASSERT_GE(job->GetProgress(), 45.0f);
        EXPECT_EQ(0, EngineAskJobToStop(id));
        hold.Release();
        EXPECT_EQ(kEncoderStopped, rwtest::WaitForJobEnd(id));
        EngineDestroyJob(id);
        EXPECT_TRUE(users == ReadAll(output)) << "the user's file was changed";
        EXPECT_EQ(std::vector<std::string>{"out.dpg"}, rwtest::FolderEntries(dir));
    }
    const JobSettings shortJob = rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), output, kDpgArguments);
    EXPECT_EQ(kEncoderDone, mediajobs::RunJob(shortJob).state);
    const std::vector<uint8_t> dpg = ReadAll(output);
    ASSERT_GT(dpg.size(), 36u);
    EXPECT_EQ(dpg.size(), 36u + DpgLe32(dpg, 24) + DpgLe32(dpg, 32));
    EXPECT_EQ(std::vector<std::string>{"out.dpg"}, rwtest::FolderEntries(dir));
}

TEST(DpgJob, ProgressCoversBothPasses)
{
    struct Case
    {
        int pass;
        float progress;
        EncoderState state;
        float expected;
    } cases[] = {
        {0, 0.0f, kEncoderRunning, 0.0f},     {0, 99.0f, kEncoderRunning, 44.55f}, {1, 0.0f, kEncoderRunning, 45.0f},
        {1, 99.0f, kEncoderRunning, 98.955f}, {1, 100.01f, kEncoderDone, 100.01f}, {0, -1.0f, kEncoderFailed, -1.0f},
        {1, -1.0f, kEncoderFailed, -1.0f},
    };
    for (const Case& c : cases)
    {
        CFFMpegDpgEncoder job;
        job.m_pass = c.pass;
        job.m_progress = c.progress;
        job.m_state = c.state;
        EXPECT_FLOAT_EQ(c.expected, job.GetProgress()) << c.pass << " " << c.progress;
    }
}

// The summary describes the file from the two streams it was put together from: the pictures are
// named whatever the source, a short one or one of small pictures alike, and never "left out".
TEST(DpgJob, SummaryNamesThePicturesOfEverySource)
{
    const std::string dir = rwtest::ScratchDir("DpgJobSummary");
    const char* const sources[] = {rwtest::kClipMp4,     rwtest::kClipAvi,    rwtest::kClipMpg, "seed_h264_aac.mp4",
                                   "seed_mpeg4_mp3.avi", "seed_mpeg2_mp2.ts", "camera22k.avi",  "conf_4x3_25.mp4"};
    for (const char* source : sources)
    {
        SCOPED_TRACE(source);
        const std::string output = dir + "/summary.dpg";
        rwtest::LogRecorder log;
        mediajobs::JobEnd end =
            mediajobs::RunJob(rwtest::MakeJobSettings(rwtest::Media(source), output, kDpgArguments));
        EXPECT_EQ(kEncoderDone, end.state);
        std::string lines;
        for (const auto& line : log.Snapshot())
            lines += line.second;
        EXPECT_EQ(1, rwtest::LogRecorder::CountContaining("  video: MPEG-1 video, 256 x 192, ")) << lines;
        EXPECT_EQ(0, rwtest::LogRecorder::CountContaining("the video left out")) << lines;
        // The file holds the pictures the summary names.
        std::vector<uint8_t> dpg = ReadAll(output);
        ASSERT_GT(dpg.size(), 36u);
        const uint32_t audioLength = DpgLe32(dpg, 24);
        mediajobs::Decoded video =
            DecodePart(dpg, 36 + audioLength, DpgLe32(dpg, 32), dir + "/summary.m1v", "mpegvideo");
        EXPECT_EQ(AV_CODEC_ID_MPEG1VIDEO, video.videoCodec);
        EXPECT_EQ(static_cast<int>(DpgLe32(dpg, 4)), static_cast<int>(video.luma.size()));
    }
}
