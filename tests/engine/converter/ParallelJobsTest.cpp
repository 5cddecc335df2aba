#include "RwTest.h"

#include "JobFixture.h"
#include "OutputProbe.h"
#include "engine/CodecLock.h"
#include "engine/converter/RunningConversions.h"

#include <math.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

extern "C"
{
#include <libavutil/cpu.h>
}

using rwtest::MakeJobSettings;

namespace
{
struct JobCase
{
    const char* source;
    const char* output;
    const char* arguments;
};

const JobCase kJobs[] = {
    {"clip_h264_aac.mp4", "a.avi", "-vcodec mpeg4 -b 400 -acodec libmp3lame -ab 64"},
    {"clip_mpeg4_mp3.avi", "b.mp4", "-vcodec libx264 -b 300 -acodec aac -ab 64"},
    {"clip_wmv2_wma.wmv", "c.flv", "-vcodec flv -b 300 -s 160x120 -acodec libmp3lame -ab 64 -ar 22050"},
};

std::vector<int> StartJobs(const std::string& dir, bool withBadJob)
{
    std::vector<int> ids;
    for (const JobCase& c : kJobs)
    {
        JobSettings settings = MakeJobSettings(rwtest::Media(c.source), dir + "/" + c.output, c.arguments);
        ids.push_back(EngineCreateJob(&settings));
    }
    if (withBadJob)
    {
        JobSettings settings =
            MakeJobSettings(rwtest::Media("clip_h264_aac.mp4"), dir + "/bad.mp4", "-vcodec mpeg4 -bogus_option 1");
        ids.push_back(EngineCreateJob(&settings));
    }
    return ids;
}

// The options text x264 wrote at the start of the stream ("cabac=1 ref=3 ... threads=2 ..."); empty
// when the file has none.
std::string X264OptionsWritten(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string key = "options: ";
    size_t options = bytes.find("x264 - core");
    size_t at = options == std::string::npos ? options : bytes.find(key, options);
    if (at == std::string::npos)
        return std::string();
    const size_t end = bytes.find('\0', at);
    return " " + bytes.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

// One numeric option of that text; -1 when it has none.
double X264Option(const std::string& options, const std::string& name)
{
    size_t at = options.find(" " + name + "=");
    return at == std::string::npos ? -1 : atof(options.c_str() + at + name.size() + 2);
}

// The frame thread count x264 wrote into its options text; 0 when the file has none.
int X264ThreadsWritten(const std::string& path)
{
    return std::max(0, static_cast<int>(X264Option(X264OptionsWritten(path), "threads")));
}

// The options text without the threads' and the look-ahead's.
std::string X264OptionsBesideThreads(const std::string& options)
{
    std::string kept;
    size_t at = 0;
    while (at < options.size())
    {
        size_t end = options.find(' ', at + 1);
        const std::string option = options.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (option.find("threads=") == std::string::npos && option.find(" rc_lookahead=") != 0)
            kept += option;
        at = end == std::string::npos ? options.size() : end;
    }
    return kept;
}

// Two encodes of the same pictures at the same settings differ by less than the encoder's own
// loss; a picture of another job or another moment, or a damaged one, lies far below this.
const double kSamePicturePsnr = 30.0;

// The peak signal-to-noise ratio of two luma planes in dB; 100 for equal planes.
double LumaPsnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 0.0;
    double squares = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        squares += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    if (squares == 0.0)
        return 100.0;
    return 10.0 * log10(255.0 * 255.0 * a.size() / squares);
}

// Another conversion runs beside the job while it lives, and the video codecs that open are noted
// with their thread counts.
class OtherConversionRunning
{
  public:
    OtherConversionRunning()
    {
        RunningConversions::Enter();
        SetCodecOpenObserver([](const AVCodecContext* context) {
            std::lock_guard<std::mutex> guard(s_lock);
            if (context->codec_type == AVMEDIA_TYPE_VIDEO)
                s_opened.emplace_back(av_codec_is_encoder(context->codec) != 0, context->thread_count);
        });
    }
    ~OtherConversionRunning()
    {
        SetCodecOpenObserver(nullptr);
        RunningConversions::Leave();
    }
    OtherConversionRunning(const OtherConversionRunning&) = delete;
    OtherConversionRunning& operator=(const OtherConversionRunning&) = delete;

    // encoder?, thread count of each video codec opened since the last call
    static std::vector<std::pair<bool, int>> TakeOpened()
    {
        std::lock_guard<std::mutex> guard(s_lock);
        std::vector<std::pair<bool, int>> opened;
        opened.swap(s_opened);
        return opened;
    }

  private:
    static std::mutex s_lock;
    static std::vector<std::pair<bool, int>> s_opened;
};
std::mutex OtherConversionRunning::s_lock;
std::vector<std::pair<bool, int>> OtherConversionRunning::s_opened;
} // namespace

TEST(ParallelJobs, SideBySideEqualsAloneAndABadJobFailsAlone)
{
    rwtest::LogRecorder log;
    std::string alone = rwtest::ScratchDir("ParallelJobsTest/alone");
    std::string together = rwtest::ScratchDir("ParallelJobsTest/together");
    for (const JobCase& c : kJobs)
    {
        JobSettings settings = MakeJobSettings(rwtest::Media(c.source), alone + "/" + c.output, c.arguments);
        int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id)) << c.output;
        EngineDestroyJob(id);
    }

    std::vector<int> ids = StartJobs(together, true);
    for (int id : ids)
        ASSERT_GE(id, kFirstJobId);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        bool bad = i == ids.size() - 1;
        EXPECT_EQ(bad ? kEncoderFailed : kEncoderDone, rwtest::WaitForJobEnd(ids[i])) << i;
        EXPECT_EQ(bad ? kProgressFailed : kProgressDone, EngineFindJob(ids[i])->GetProgress()) << i;
    }
    EngineDestroyAllJobs();
    EXPECT_GE(rwtest::LogRecorder::CountContaining("bogus_option"), 1);

    // The same conversion side by side gives the same file in what it guarantees: the same streams,
    // frames and length, and the same pictures. Not the same bytes: an encoder such as x264 does not
    // repeat its bitstream bit for bit from run to run, while a job that another one disturbed
    // (a picture of the wrong job, a damaged or shifted one) lies far below the floor.
    for (const JobCase& c : kJobs)
    {
        rwtest::OutputFacts first = rwtest::ProbeOutput(alone + "/" + c.output, true);
        rwtest::OutputFacts second = rwtest::ProbeOutput(together + "/" + c.output, true);
        ASSERT_TRUE(first.opened && second.opened) << c.output;
        EXPECT_GT(first.videoFrames, 0) << c.output;
        EXPECT_EQ(0, second.undecodablePackets) << c.output;
        EXPECT_EQ(std::make_tuple(first.videoCodec, first.width, first.height, first.frameRate, first.audioCodec,
                                  first.sampleRate, first.channels, first.videoFrames),
                  std::make_tuple(second.videoCodec, second.width, second.height, second.frameRate, second.audioCodec,
                                  second.sampleRate, second.channels, second.videoFrames))
            << c.output;
        EXPECT_NEAR(first.duration, second.duration, 0.001) << c.output;
        ASSERT_EQ(first.lumaPlanes.size(), second.lumaPlanes.size()) << c.output;
        for (size_t i = 0; i < first.lumaPlanes.size(); ++i)
            EXPECT_GE(LumaPsnr(first.lumaPlanes[i], second.lumaPlanes[i]), kSamePicturePsnr)
                << c.output << " frame " << i;
    }
}

namespace
{
// The job's log lines that hold the text.
std::vector<std::string> JobLinesWith(int id, const std::string& text)
{
    std::vector<std::string> lines;
    for (const auto& line : rwtest::LogRecorder::Snapshot())
        if (line.first == id && line.second.find(text) != std::string::npos)
            lines.push_back(line.second);
    return lines;
}
} // namespace

// Four jobs split by time side by side, of which the second finds a folder where its third part
// goes: the others end done with every part; it fails, and its log names that part as the user
// gave the output (the Win32 path) with why it cannot be written, and names the two whole parts
// written before it, which it keeps and which read back. The folder is left as it was.
TEST(ParallelJobs, AJobThatFailsMidWayKeepsItsWholePartsAndSaysWhy)
{
    rwtest::LogRecorder log;
    const std::string dir = rwtest::ScratchDir("ParallelJobsTest/midway");
    const auto part = [](const std::string& output, int number) {
        char suffix[16];
        snprintf(suffix, sizeof(suffix), " - %02d", number);
        return output.substr(0, output.rfind('.')) + suffix + output.substr(output.rfind('.'));
    };
    const int kJobCount = 4, kFailing = 1, kParts = 3; // the clip lasts 3 s
    const std::string blocked = part(dir + "/o-2.mkv", kParts);
    ASSERT_EQ(0, ::mkdir(blocked.c_str(), 0755));
    std::vector<int> ids;
    std::vector<std::string> shownOutputs;
    for (int n = 1; n <= kJobCount; ++n)
    {
        JobSettings settings =
            MakeJobSettings(rwtest::Media(rwtest::kClipMp4), dir + "/o-" + std::to_string(n) + ".mkv",
                            "-vcodec mpeg4 -acodec copy -t 1");
        shownOutputs.push_back(settings.outputPath);
        ids.push_back(EngineCreateJob(&settings));
        ASSERT_GE(ids.back(), kFirstJobId);
    }
    for (int i = 0; i < kJobCount; ++i)
        EXPECT_EQ(i == kFailing ? kEncoderFailed : kEncoderDone, rwtest::WaitForJobEnd(ids[i])) << i;
    EngineDestroyAllJobs();

    for (int i = 0; i < kJobCount; ++i)
    {
        const std::string output = dir + "/o-" + std::to_string(i + 1) + ".mkv";
        const int written = i == kFailing ? kParts - 1 : kParts;
        for (int number = 1; number <= written; ++number)
        {
            const rwtest::OutputFacts facts = rwtest::ProbeOutput(part(output, number));
            EXPECT_TRUE(facts.opened && facts.videoFrames > 0 && facts.audioCodec == AV_CODEC_ID_AAC)
                << part(output, number);
        }
        EXPECT_FALSE(rwtest::PathExists(part(output, kParts + 1))) << output;
    }
    struct stat info;
    EXPECT_TRUE(::stat(blocked.c_str(), &info) == 0 && S_ISDIR(info.st_mode));

    const std::string& shown = shownOutputs[kFailing];
    const std::vector<std::string> reasons = JobLinesWith(ids[kFailing], "Could not open '");
    ASSERT_EQ(1u, reasons.size());
    EXPECT_EQ("Could not open '" + part(shown, kParts) + "' for writing: a folder of that name is in the way",
              reasons[0].substr(0, reasons[0].find_last_not_of("\r\n") + 1));
    const std::vector<std::string> kept = JobLinesWith(ids[kFailing], kKeptPartsNote);
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ(std::string(kKeptPartsNote) + part(shown, 1) + ", " + part(shown, 2),
              kept[0].substr(0, kept[0].find_last_not_of("\r\n") + 1));
    EXPECT_TRUE(JobLinesWith(ids[kFailing], dir).empty()) << "a line names the Unix path";
}

TEST(ParallelJobs, TwoPassJobsSideBySideKeepTheirOwnPassLogs)
{
    std::string dir = rwtest::ScratchDir("ParallelJobsTest/twopass");
    const char* outputs[] = {"first.mp4", "second.mp4"};
    for (int pass = 1; pass <= 2; ++pass)
    {
        std::string arguments = "-vcodec mpeg4 -b 300 -an -pass " + std::to_string(pass);
        std::vector<int> ids;
        for (const char* output : outputs)
        {
            JobSettings settings = MakeJobSettings(rwtest::Media("clip_h264_aac.mp4"), dir + "/" + output, arguments);
            ids.push_back(EngineCreateJob(&settings));
        }
        for (int id : ids)
        {
            ASSERT_GE(id, kFirstJobId);
            EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id)) << "pass " << pass;
        }
        EngineDestroyAllJobs();
    }
    for (const char* output : outputs)
    {
        rwtest::OutputFacts facts = rwtest::ProbeOutput(dir + "/" + output);
        EXPECT_GT(facts.videoFrames, 0) << output;
        EXPECT_EQ(0, facts.undecodablePackets) << output;
        struct stat info;
        EXPECT_EQ(0, ::stat((dir + "/" + output + "-0.log").c_str(), &info)) << output;
    }
}

// Codecs that run many threads open without the codec lock: a job with such codecs converts while
// another caller (a media-information call or another job opening its decoder) holds the lock.
TEST(ParallelJobs, ManyCodecThreadsOpenWhileTheCodecLockIsTaken)
{
    const int kGuardPolls = 6000; // a hang guard of 10 ms polls, not a time limit of the test
    std::string output = rwtest::ScratchDir("ParallelJobsTest/threads") + "/threads.avi";
    JobSettings settings = MakeJobSettings(rwtest::Media("clip_h264_aac.mp4"), output,
                                           "-threads 16 -vcodec mpeg4 -b 400 -acodec libmp3lame -ab 64");
    int id;
    float progress = 0;
    {
        std::lock_guard<std::mutex> held(g_codecLock);
        id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        for (int poll = 0; poll < kGuardPolls && progress <= 0; ++poll)
        {
            ::Sleep(10);
            progress = EngineFindJob(id)->GetProgress();
        }
    }
    EXPECT_GT(progress, 0);
    EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id));
    EngineDestroyAllJobs();
    rwtest::OutputFacts facts = rwtest::ProbeOutput(output);
    EXPECT_GT(facts.videoFrames, 0);
    EXPECT_EQ(AV_CODEC_ID_MP3, facts.audioCodec);
    EXPECT_EQ(0, facts.undecodablePackets);
}

// The automatic codec thread counts divide the cores among the conversions running at once, and a
// video codec takes of its share what its pictures need; an explicit count stays as the user gave it.
TEST(ParallelJobs, AutomaticThreadCountsShareTheCoresAmongRunningJobs)
{
    const struct
    {
        int requested, running, cores, expected;
    } kShares[] = {
        {0, 1, 8, 4}, {0, 1, 2, 1},   {0, 0, 8, 4}, // alone: the decoder and encoder share the cores
        {0, 2, 8, 2}, {0, 3, 8, 1},   {0, 4, 8, 1}, {0, 4, 16, 2},
        {0, 9, 8, 1}, {0, 2, 2, 1},   {3, 4, 8, 3}, // explicit counts are kept, alone or not
        {1, 1, 8, 1}, {16, 4, 8, 16},
    };
    for (const auto& c : kShares)
        EXPECT_EQ(c.expected, RunningConversions::ThreadsFor(c.requested, c.running, c.cores))
            << c.requested << " requested, " << c.running << " running, " << c.cores << " cores";
    const int64_t kHalf720p = 1280 * 720 / 2;
    const struct
    {
        int64_t pixels, pixelsPerThread;
        int most, expected;
    } kPictures[] = {
        {640 * 480, kHalf720p, 4, 1},   {1280 * 720, kHalf720p, 4, 2},  {1920 * 1080, kHalf720p, 4, 4},
        {1920 * 1080, kHalf720p, 2, 2}, {3840 * 2160, kHalf720p, 4, 4}, {0, kHalf720p, 4, 1},
        {1920 * 1080, 0, 4, 1},         {1920 * 1080, kHalf720p, 0, 1}, {int64_t(1) << 40, 1, 3, 3},
    };
    for (const auto& c : kPictures)
        EXPECT_EQ(c.expected, RunningConversions::ThreadsForPictures(c.pixels, c.pixelsPerThread, c.most))
            << c.pixels << " pixels, " << c.pixelsPerThread << " per thread, at most " << c.most;

    // Another conversion runs beside the job: its codecs open with its share of the cores, the
    // decoder of a small picture with one thread.
    OtherConversionRunning other;
    const int share = RunningConversions::ThreadsFor(0, 2, av_cpu_count());
    const struct
    {
        const char* source;
        const char* threads;
        int decoder, encoder;
    } kJobs[] = {
        {"clip_h264_aac.mp4", "0", 1, share},
        {"hd720.mp4", "0", std::min(share, 2), share}, // a 720p picture decodes on two threads
        {"clip_h264_aac.mp4", "3", 3, 3},
    };
    std::string dir = rwtest::ScratchDir("ParallelJobsTest/share");
    for (const auto& job : kJobs)
    {
        OtherConversionRunning::TakeOpened();
        std::string output = dir + "/threads" + job.threads + "-" + job.source + ".avi";
        JobSettings settings = MakeJobSettings(rwtest::Media(job.source), output,
                                               std::string("-threads ") + job.threads + " -vcodec mpeg4 -b 400 -an");
        int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id));
        EngineDestroyAllJobs();
        std::vector<std::pair<bool, int>> opened = OtherConversionRunning::TakeOpened();
        ASSERT_EQ(2u, opened.size()) << job.source << " -threads " << job.threads;
        for (const auto& codec : opened)
            EXPECT_EQ(codec.first ? job.encoder : job.decoder, codec.second)
                << job.source << " -threads " << job.threads << (codec.first ? " encoder" : " decoder");
        rwtest::OutputFacts facts = rwtest::ProbeOutput(output);
        EXPECT_EQ(AV_CODEC_ID_MPEG4, facts.videoCodec);
        EXPECT_GT(facts.videoFrames, 0);
        EXPECT_EQ(0, facts.undecodablePackets);
    }
    EXPECT_EQ(1, RunningConversions::Count()); // the finished jobs count no more
}

// x264 left to choose its threads takes as many frame threads as its pictures need at its preset
// (each costs CPU time that a small picture never wins back), within the job's share; an explicit
// count is kept. The count is read back from the options x264 writes into the stream.
TEST(ParallelJobs, X264ThreadsFollowThePictureAndPreset)
{
    const int share = RunningConversions::ThreadsFor(0, 1, av_cpu_count()); // the job runs alone
    const struct
    {
        const char* source;
        const char* arguments;
        int expected;
    } kJobs[] = {
        {"clip_h264_aac.mp4", "-threads 0 -vcodec libx264 -preset veryfast -b 300", 1},
        {"clip_h264_aac.mp4", "-threads 0 -vcodec libx264 -b 300", std::min(share, 2)}, // "medium"
        {"hd720.mp4", "-threads 0 -vcodec libx264 -preset veryfast -s 640x480 -b 800", std::min(share, 4)},
        {"clip_h264_aac.mp4", "-threads 3 -vcodec libx264 -preset veryfast -b 300", 3},
    };
    std::string dir = rwtest::ScratchDir("ParallelJobsTest/x264");
    int number = 0;
    for (const auto& job : kJobs)
    {
        std::string output = dir + "/x264-" + std::to_string(++number) + ".mp4";
        JobSettings settings =
            MakeJobSettings(rwtest::Media(job.source), output, std::string(job.arguments) + " -acodec aac -ab 64");
        int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id)) << job.arguments;
        EngineDestroyAllJobs();
        EXPECT_EQ(job.expected, X264ThreadsWritten(output)) << job.arguments;
        rwtest::OutputFacts facts = rwtest::ProbeOutput(output);
        EXPECT_EQ(AV_CODEC_ID_H264, facts.videoCodec) << job.arguments;
        EXPECT_EQ(AV_CODEC_ID_AAC, facts.audioCodec) << job.arguments;
        EXPECT_GT(facts.videoFrames, 0) << job.arguments;
        EXPECT_EQ(0, facts.undecodablePackets) << job.arguments;
    }
}

// x264 holds a picture several times for every frame it looks ahead and for every frame thread: a
// 3840x2160 job on its defaults took 1.7 GB. At such sizes its automatic threads and its look-ahead
// are held so that one job stays under 1 GB (bench/framesize.sh measures it); at 1920x1080 they stay
// x264's own, and what the user asked (a look-ahead, a thread count) is kept. Everything else that
// makes the pictures (crf, preset, references, B-frames, profile) is the same at every size. The
// settings are read back from the options x264 writes into the stream.
TEST(ParallelJobs, X264HoldsItsMemoryToThePictureSize)
{
    const int share = RunningConversions::ThreadsFor(0, 1, av_cpu_count()); // the job runs alone
    const int kX264Lookahead = 40;                                          // "medium"
    const int kLeastLookahead = 8;
    const struct
    {
        const char* arguments;
        int threads;
        int lookahead; // 0: held below x264's own
    } kJobs[] = {
        {"-s 1920x1080", 1, kX264Lookahead},
        {"-threads 0 -s 1920x1080", std::min(share, 8), kX264Lookahead}, // up to 8 fit at this size
        {"-s 3840x2160", 1, 0},
        {"-threads 0 -s 3840x2160", 1, 0},
        {"-s 3840x2160 -rc-lookahead 30", 1, 30},
        {"-threads 2 -s 4096x2304", 2, 0},
    };
    std::string dir = rwtest::ScratchDir("ParallelJobsTest/x264-memory");
    std::string others;
    int number = 0;
    for (const auto& job : kJobs)
    {
        SCOPED_TRACE(job.arguments);
        std::string output = dir + "/x264-" + std::to_string(++number) + ".mp4";
        JobSettings settings = MakeJobSettings(rwtest::Media("clip_h264_aac.mp4"), output,
                                               std::string("-an -vcodec libx264 -vframes 6 ") + job.arguments);
        int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id));
        EngineDestroyAllJobs();
        const std::string options = X264OptionsWritten(output);
        ASSERT_FALSE(options.empty());
        EXPECT_EQ(job.threads, static_cast<int>(X264Option(options, "threads"))) << options;
        const int lookahead = static_cast<int>(X264Option(options, "rc_lookahead"));
        if (job.lookahead)
            EXPECT_EQ(job.lookahead, lookahead) << options;
        else
        {
            EXPECT_LT(lookahead, kX264Lookahead) << options;
            EXPECT_GE(lookahead, kLeastLookahead) << options;
        }
        EXPECT_EQ(23.0, X264Option(options, "crf")) << options;
        if (others.empty())
            others = X264OptionsBesideThreads(options);
        EXPECT_EQ(others, X264OptionsBesideThreads(options));
    }
}
