// RealMedia jobs: the producer SDK in the program's "helixsdk" folder
// reads generated sources through Loomgate and the job's own reader.
#define NOMINMAX // before the first windows.h: the reader's headers use std::min and std::max
#include "RwTest.h"

#include "JobFixture.h"
#include "LayoutReadBack.h"
#include "MediaReadBack.h"
#include "ShapeReadBack.h"
#include "TestMedia.h"
#include "common/SegmentParts.h"
#include "engine/Encoder.h"
#include "engine/Engine.h"
#include "engine/FaultSeam.h"
#include "engine/converter/DiskRoom.h"
#include "engine/realmedia/HelixEncoder.h"
#include "engine/realmedia/SampleEventSink.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
const DWORD kHelixPollMs = 5;
const int kHelixGuardPolls = 24000; // a hang guard, not a time limit of the test

// A RealMedia job whose program folder is chosen by the test: the program folder of the build,
// with its "helixsdk" folder, or an empty one.
class TestHelixJob : public CHelixEncoder
{
  public:
    explicit TestHelixJob(bool withSdk)
        : m_folder(rwtest::ToWin32Path(withSdk ? rwtest::ProgramDir() : rwtest::ScratchDir("HelixEncoder_NoSdk")) +
                   "\\")
    {
    }
    std::string ProgramFolder() const override
    {
        return m_folder;
    }

  private:
    std::string m_folder;
};

struct HelixJobOutcome
{
    int state = 0;
    float progress = 0;
    bool runningInRange = true; // every value read while running lay in [0, 99.5] and never went back
    std::vector<std::string> lines;

    bool Logged(const char* part) const
    {
        for (const std::string& line : lines)
        {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
};

struct JobRequest
{
    std::string source;
    std::string output;
    const char* args;
};

// Runs the jobs side by side until each has ended.
std::vector<HelixJobOutcome> RunJobs(const std::vector<JobRequest>& requests, bool withSdk = true)
{
    std::vector<std::unique_ptr<TestHelixJob>> jobs;
    for (const JobRequest& r : requests)
    {
        JobSettings settings;
        memset(&settings, 0, sizeof(settings));
        snprintf(settings.sourcePath, sizeof(settings.sourcePath), "%s", rwtest::ToWin32Path(r.source).c_str());
        snprintf(settings.outputPath, sizeof(settings.outputPath), "%s", rwtest::ToWin32Path(r.output).c_str());
        snprintf(settings.argumentText, sizeof(settings.argumentText), "%s", r.args);
        jobs.emplace_back(new TestHelixJob(withSdk));
        EXPECT_EQ(jobs.back()->Start(&settings), 0);
    }
    std::vector<HelixJobOutcome> outcomes(jobs.size());
    std::vector<float> last(jobs.size(), 0.0f);
    for (int poll = 0; poll < kHelixGuardPolls; ++poll)
    {
        bool running = false;
        for (size_t i = 0; i < jobs.size(); ++i)
        {
            float progress = jobs[i]->m_progress;
            if (jobs[i]->m_state != kEncoderIdle || progress > 100.0f)
                continue;
            running = true;
            outcomes[i].runningInRange = outcomes[i].runningInRange && progress >= last[i] && progress <= 99.5f;
            last[i] = progress;
        }
        if (!running)
            break;
        ::Sleep(kHelixPollMs);
    }
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        outcomes[i].state = jobs[i]->m_state;
        outcomes[i].progress = jobs[i]->m_progress;
        outcomes[i].lines = jobs[i]->TakePendingLog();
    }
    return outcomes;
}

HelixJobOutcome RunJob(const std::string& source, const std::string& output, const char* args, bool withSdk = true)
{
    return RunJobs({{source, output, args}}, withSdk)[0];
}

// The job's log, one line after the other, for a failure message.
static std::string JoinedLines(const HelixJobOutcome& outcome)
{
    std::string text;
    for (const std::string& line : outcome.lines)
        text += line;
    return text;
}

// The jobs of a table whose rows name a source of the test media, an output in the folder and the
// arguments.
template <typename Row, size_t N>
static std::vector<JobRequest> TableRequests(const std::string& dir, const Row (&rows)[N])
{
    std::vector<JobRequest> requests;
    for (const Row& row : rows)
        requests.push_back({rwtest::Media(row.source), dir + "/" + row.output, row.args});
    return requests;
}

// The jobs of a table whose rows name an output in the folder and the arguments, each converting
// the three-second clip.
template <typename Row, size_t N>
static std::vector<JobRequest> ClipRequests(const std::string& dir, const Row (&rows)[N])
{
    std::vector<JobRequest> requests;
    for (const Row& row : rows)
        requests.push_back({rwtest::Media(rwtest::kClipMp4), dir + "/" + row.output, row.args});
    return requests;
}

// The file of a job that should have ended done, read back (nothing when it did not end so).
static rwtest::ReadBack DoneOutput(const HelixJobOutcome& outcome, const JobRequest& request)
{
    EXPECT_EQ(outcome.state, kEncoderDone) << JoinedLines(outcome);
    return outcome.state == kEncoderDone ? rwtest::ReadMediaFile(request.output) : rwtest::ReadBack();
}

class HelixEncoderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        av_log_set_level(AV_LOG_ERROR);
    }
};

TEST_F(HelixEncoderTest, TheEngineMakesRealMediaJobsByExtension)
{
    std::string dir = rwtest::ScratchDir("HelixEncoder_Registry");
    for (const char* name : {"a.rm", "b.RMVB", "c.Ra"})
    {
        JobSettings settings;
        memset(&settings, 0, sizeof(settings));
        snprintf(settings.sourcePath, sizeof(settings.sourcePath), "%s",
                 rwtest::ToWin32Path(rwtest::Media(rwtest::kClipMp4)).c_str());
        snprintf(settings.outputPath, sizeof(settings.outputPath), "%s", rwtest::ToWin32Path(dir + "/" + name).c_str());
        int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId) << name;
        EXPECT_NE(dynamic_cast<CHelixEncoder*>(EngineFindJob(id)), nullptr) << name;
        EXPECT_EQ(EngineDestroyJob(id), 0);
    }
}

std::mutex g_linesLock;
std::vector<std::pair<int, std::string>> g_lines;

int CollectLine(int jobId, const char* text)
{
    std::lock_guard<std::mutex> guard(g_linesLock);
    g_lines.push_back({jobId, text});
    return 0;
}

TEST_F(HelixEncoderTest, ItsLogLinesReachTheApplicationUnderItsId)
{
    g_engineLogSink = CollectLine;
    JobSettings settings;
    memset(&settings, 0, sizeof(settings));
    snprintf(settings.sourcePath, sizeof(settings.sourcePath), "%s",
             rwtest::ToWin32Path(rwtest::Media("no such source.mp4")).c_str());
    snprintf(settings.outputPath, sizeof(settings.outputPath), "%s",
             rwtest::ToWin32Path(rwtest::ScratchDir("HelixEncoder_Log") + "/x.rm").c_str());
    int id = EngineCreateJob(&settings);
    ASSERT_GE(id, kFirstJobId);
    CEncoder* job = EngineFindJob(id);
    for (int poll = 0; poll < kHelixGuardPolls && job->GetProgress() >= 0; ++poll)
        ::Sleep(kHelixPollMs);
    EXPECT_EQ(job->m_state, kEncoderFailed);
    EXPECT_EQ(job->GetProgress(), kProgressFailed); // also hands over the last lines
    EngineDestroyJob(id);
    g_engineLogSink = nullptr;
    std::lock_guard<std::mutex> guard(g_linesLock);
    ASSERT_FALSE(g_lines.empty());
    EXPECT_EQ(g_lines[0].first, id);
    EXPECT_EQ(g_lines[0].second.rfind("RealMedia: ", 0), 0u) << g_lines[0].second;
}

TEST_F(HelixEncoderTest, WritesRealMediaFromGeneratedSources)
{
    std::string dir = rwtest::ScratchDir("HelixEncoder_Outputs");
    const struct
    {
        const char* source;
        const char* output;
        const char* args;
        std::vector<AVCodecID> codecs;
    } cases[] = {
        {rwtest::kClipMp4,
         "computer.rmvb",
         "-s 176x144 -vb 768 -ar 44100 -ac 2 -ab 96",
         {AV_CODEC_ID_RV20, AV_CODEC_ID_AC3}},
        {rwtest::kClipAvi,
         "mobile.rm",
         "-s 176x144 -vb 192 -r 15 -rv40_platform 1",
         {AV_CODEC_ID_RV10, AV_CODEC_ID_AC3}},
        {rwtest::kWide302, "wide.rm", "-vb 384", {AV_CODEC_ID_RV20, AV_CODEC_ID_AC3}},
        {rwtest::kMono8k, "narrow.ra", "-vn 1 -ab 64", {AV_CODEC_ID_RA_144}},
        {rwtest::kAudioMp3, "music.RA", "-vn 1 -ab 64", {AV_CODEC_ID_AC3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        std::string output = dir + "/" + c.output;
        HelixJobOutcome outcome = RunJob(rwtest::Media(c.source), output, c.args);
        EXPECT_EQ(outcome.state, kEncoderDone);
        EXPECT_EQ(outcome.progress, kProgressDone);
        EXPECT_TRUE(outcome.runningInRange);
        rwtest::ReadBack back = rwtest::ReadMediaFile(output);
        EXPECT_EQ(back.codecs, c.codecs);
        EXPECT_NEAR(back.seconds, rwtest::kClipSeconds, 0.5);
    }
}

// The luma plane of the first decoded picture of a file's video stream; empty when none decodes.
static std::vector<uint8_t> FirstPictureLuma(const std::string& path, int* width, int* height)
{
    std::vector<uint8_t> luma;
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return luma;
    const AVCodec* codec = nullptr;
    int index = avformat_find_stream_info(file, nullptr) < 0
                    ? -1
                    : av_find_best_stream(file, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* decoder = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (decoder && avcodec_parameters_to_context(decoder, file->streams[index]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0)
    {
        while (luma.empty() && av_read_frame(file, packet) >= 0)
        {
            if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0 &&
                avcodec_receive_frame(decoder, frame) >= 0)
            {
                *width = frame->width;
                *height = frame->height;
                for (int y = 0; y < frame->height; ++y)
                    luma.insert(luma.end(), frame->data[0] + y * frame->linesize[0],
                                frame->data[0] + y * frame->linesize[0] + frame->width);
            }
            av_packet_unref(packet);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&file);
    return luma;
}

static double MeanOfRow(const std::vector<uint8_t>& luma, int width, int row)
{
    double sum = 0;
    for (int x = 0; x < width; ++x)
        sum += luma[row * width + x];
    return sum / width;
}

TEST_F(HelixEncoderTest, LetterboxesWithPadBands)
{
    // A 4:3 source into an 11:9 frame: the picture keeps its aspect between two black bands.
    std::string dir = rwtest::ScratchDir("HelixEncoder_Letterbox");
    std::string output = dir + "/letterbox.rm";
    HelixJobOutcome outcome =
        RunJob(rwtest::Media(rwtest::kClipMp4), output, "-s 176x128 -padtop 8 -padbottom 8 -vb 768");
    ASSERT_EQ(outcome.state, kEncoderDone);
    int width = 0, height = 0;
    std::vector<uint8_t> luma = FirstPictureLuma(output, &width, &height);
    ASSERT_FALSE(luma.empty());
    EXPECT_EQ(176, width);
    EXPECT_EQ(144, height);
    EXPECT_LT(MeanOfRow(luma, width, 2), 40.0);
    EXPECT_LT(MeanOfRow(luma, width, height - 3), 40.0);
    EXPECT_GT(MeanOfRow(luma, width, height / 3), 60.0);
}

// Splits by size or time write the converter's numbered parts ("split - 01.rm", ...; never the
// output's own name) down to its shortest part: a limit reached less than half a second before the
// end leaves the rest in the part being written. Every part holds a packet of each stream and
// claims no more than it holds, however small the limit; together they hold the whole clip.
TEST_F(HelixEncoderTest, SplitsIntoTheConvertersPartsThatClaimWhatTheyHold)
{
    const struct
    {
        const char* output;
        const char* args;
        int leastParts, mostParts;
    } cases[] = {
        // 380000 bytes less the 307200 kept free: a new file every 72800 bytes.
        {"size.rm", "-s 176x144 -vb 768 -fs 380000", 2, 20},
        // 1.48 s parts of a 3 s clip: the third would hold a frame or two.
        {"time.rmvb", "-s 176x144 -vb 384 -t 1.45", 2, 2},
        // A picture a part, some of which would hold no sound.
        {"tiny.rm", "-s 176x144 -vb 256 -rv40_platform 1 -t 0.04", 30, 70},
        {"tiny.ra", "-vn 1 -t 0.04", 30, 70},
    };
    const std::vector<JobRequest> requests = ClipRequests(rwtest::ScratchDir("HelixEncoder_Split"), cases);
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        ASSERT_EQ(outcomes[i].state, kEncoderDone) << JoinedLines(outcomes[i]);
        EXPECT_FALSE(rwtest::FileExists(requests[i].output));
        int parts = 0;
        double held[2] = {0, 0}, lastLength = 0; // seconds of pictures and of sound in all parts
        for (int number = 1; rwtest::FileExists(SegmentFileName(requests[i].output, number)); ++number)
        {
            SCOPED_TRACE(number);
            ++parts;
            const rwtest::ReadBack back = rwtest::ReadMediaFile(SegmentFileName(requests[i].output, number));
            ASSERT_TRUE(back.opened);
            ASSERT_EQ(back.streams.size(), strstr(cases[i].args, "-vn") ? 1u : 2u);
            double start = 1e9, end = 0;
            for (const rwtest::StreamReadBack& stream : back.streams)
            {
                EXPECT_GT(stream.packets, 0) << stream.type;
                EXPECT_LE(stream.claimed, stream.end + 0.002) << stream.type;
                start = std::min(start, stream.first);
                end = std::max(end, stream.end);
                held[stream.type == AVMEDIA_TYPE_AUDIO] += stream.end - stream.first;
            }
            EXPECT_LE(back.seconds, end + 0.002);
            lastLength = end - start;
        }
        EXPECT_GE(parts, cases[i].leastParts);
        EXPECT_LE(parts, cases[i].mostParts);
        EXPECT_NEAR(held[1], rwtest::kClipSeconds, 0.15);
        if (!strstr(cases[i].args, "-vn"))
            EXPECT_NEAR(held[0], rwtest::kClipSeconds, 0.15);
        if (strstr(cases[i].args, "-t "))
            EXPECT_GE(lastLength, kShortestSegmentSeconds - 0.05);
    }
}

// Copies the first share of a file's bytes: a source cut short before its job begins.
static void CopyCut(const std::string& from, const std::string& to, double share)
{
    FILE* in = fopen(from.c_str(), "rb");
    ASSERT_TRUE(in);
    std::vector<char> bytes;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), in)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(in);
    FILE* out = fopen(to.c_str(), "wb");
    ASSERT_TRUE(out);
    EXPECT_EQ(fwrite(bytes.data(), 1, (size_t)(bytes.size() * share), out), (size_t)(bytes.size() * share));
    fclose(out);
}

// Sources already cut to about a quarter before their job begins, this job's own RealMedia among
// them, end early wherever their demuxer fails on the last bytes (the RealMedia demuxer does at about
// every other cut: a packet cut in two is invalid data, not the end of the file): each converts what
// it holds, to RealMedia and through the converter, and the log says the share where the header
// claims more.
TEST_F(HelixEncoderTest, SourcesAlreadyCutShortConvertWhatTheyHold)
{
    const std::string dir = rwtest::ScratchDir("HelixEncoder_CutSources");
    const HelixJobOutcome made = RunJob(rwtest::Media(rwtest::kClipMp4), dir + "/whole.rmvb", "-vb 384");
    ASSERT_EQ(made.state, kEncoderDone) << JoinedLines(made);
    const struct
    {
        std::string whole;
        const char* cut;
        double share;
        bool claimsTheWhole; // the header gives the whole length, 3.0 s
    } sources[] = {
        {dir + "/whole.rmvb", "cut.rmvb", 0.25, true},
        {dir + "/whole.rmvb", "cut24.rmvb", 0.24, true},
        {dir + "/whole.rmvb", "cut26.rmvb", 0.26, true},
        {dir + "/whole.rmvb", "cut27.rmvb", 0.27, true},
        {rwtest::Media(rwtest::kClipMkv), "cut.mkv", 0.25, true},
        {rwtest::Media(rwtest::kClipFlv), "cut.flv", 0.25, false},
        {rwtest::Media(rwtest::kClipAvi), "cut.avi", 0.25, false},
        {rwtest::Media(rwtest::kClipWmv), "cut.wmv", 0.25, false},
        {rwtest::Media(rwtest::kClipMpg), "cut.mpg", 0.25, false},
    };
    std::vector<JobRequest> requests;
    for (const auto& source : sources)
    {
        CopyCut(source.whole, dir + "/" + source.cut, source.share);
        requests.push_back({dir + "/" + source.cut, dir + "/" + source.cut + ".rm", "-s 176x144 -vb 384"});
    }
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].source);
        const rwtest::ReadBack back = DoneOutput(outcomes[i], requests[i]);
        EXPECT_GT(back.seconds, 0.1);
        EXPECT_LT(back.seconds, rwtest::kClipSeconds * 0.6);
        if (sources[i].claimsTheWhole)
            EXPECT_TRUE(outcomes[i].Logged("of the 3.0 s its header claims")) << JoinedLines(outcomes[i]);
    }

    // The converter takes the cut RealMedia files likewise.
    g_engineLogSink = CollectLine;
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(requests[i].source);
        JobSettings settings;
        memset(&settings, 0, sizeof(settings));
        const std::string converted = requests[i].source + ".avi";
        snprintf(settings.sourcePath, sizeof(settings.sourcePath), "%s",
                 rwtest::ToWin32Path(requests[i].source).c_str());
        snprintf(settings.outputPath, sizeof(settings.outputPath), "%s", rwtest::ToWin32Path(converted).c_str());
        snprintf(settings.argumentText, sizeof(settings.argumentText), "-vcodec mpeg4 -acodec libmp3lame");
        const int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        CEncoder* job = EngineFindJob(id);
        for (int poll = 0; poll < kHelixGuardPolls && job->GetProgress() >= 0 && job->GetProgress() <= 100; ++poll)
            ::Sleep(kHelixPollMs);
        const int state = job->m_state;
        EngineDestroyJob(id);
        std::string lines;
        {
            std::lock_guard<std::mutex> guard(g_linesLock);
            for (const auto& line : g_lines)
                if (line.first == id)
                    lines += line.second;
        }
        EXPECT_EQ(state, kEncoderDone) << lines;
        EXPECT_NE(lines.find("of the 3.0 s its header claims"), std::string::npos) << lines;
        const rwtest::ReadBack back = rwtest::ReadMediaFile(converted);
        EXPECT_GT(back.seconds, 0.1);
        EXPECT_LT(back.seconds, rwtest::kClipSeconds * 0.6);
    }
    g_engineLogSink = nullptr;
}

// A RealMedia job that ended done is deleted only once its worker thread has ended, also when the
// worker gave its handle back and is still in its last steps, as converter and DPG jobs are
// (EngineJobsTest): the hold keeps the worker there as a loaded machine may.
TEST_F(HelixEncoderTest, IsDeletedOnlyOnceItsThreadHasEnded)
{
    const std::string output = rwtest::ScratchDir("HelixEncoder_ThreadEnd") + "/two.rmvb";
    JobSettings settings;
    memset(&settings, 0, sizeof(settings));
    snprintf(settings.sourcePath, sizeof(settings.sourcePath), "%s",
             rwtest::ToWin32Path(rwtest::Media("two_pictures.mkv")).c_str());
    snprintf(settings.outputPath, sizeof(settings.outputPath), "%s", rwtest::ToWin32Path(output).c_str());
    snprintf(settings.argumentText, sizeof(settings.argumentText), "%s", "-s 176x144 -vb 384");
    EncoderState state = kEncoderRunning;
    bool ended = false;
    {
        rwtest::ThreadEndHold hold;
        std::unique_ptr<TestHelixJob> job(new TestHelixJob(true));
        ASSERT_EQ(job->Start(&settings), 0);
        for (int poll = 0; poll < kHelixGuardPolls && !rwtest::IsJobFinished(job->m_state); ++poll)
            ::Sleep(kHelixPollMs);
        state = job->m_state;
        ASSERT_TRUE(hold.WaitUntilHeld());
        job.reset();
        ended = hold.HeldThreadEnded();
    }
    EXPECT_EQ(state, kEncoderDone);
    EXPECT_TRUE(ended) << "the job was deleted while its worker thread still ran";
    // The file is whole: the main picture and the sound, two seconds of them.
    rwtest::ReadBack back = rwtest::ReadMediaFile(output);
    EXPECT_EQ(back.codecs, (std::vector<AVCodecID>{AV_CODEC_ID_RV20, AV_CODEC_ID_AC3}));
    EXPECT_NEAR(back.seconds, 2.0, 0.5);
}

TEST_F(HelixEncoderTest, RunsSeveralJobsSideBySide)
{
    std::string dir = rwtest::ScratchDir("HelixEncoder_SideBySide");
    std::vector<JobRequest> requests = {{rwtest::Media(rwtest::kClipMkv), dir + "/a.rmvb", "-s 176x144 -vb 384"},
                                        {rwtest::Media(rwtest::kClipMov), dir + "/b.rm", "-vb 256 -rv40_platform 1"},
                                        {rwtest::Media(rwtest::kAudioWav), dir + "/c.ra", "-vn 1"}};
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        EXPECT_EQ(outcomes[i].state, kEncoderDone);
        EXPECT_NEAR(rwtest::ReadMediaFile(requests[i].output).seconds, rwtest::kClipSeconds, 0.5);
    }
}

TEST_F(HelixEncoderTest, FailsWithALogLineWhereNothingCanStart)
{
    std::string dir = rwtest::ScratchDir("HelixEncoder_Fail");
    const struct
    {
        bool sdk;
        const char* source;
        const char* output;
        const char* args;
        const char* line;
    } cases[] = {
        {false, rwtest::kClipMp4, "nosdk.rm", "-vb 768", "producer SDK cannot be loaded"},
        {true, rwtest::kClipMp4, "noaudience.rmvb", "-vb 451", "computer - 451"},
        {true, rwtest::kClipMp4, "badoptions.rm", "-vb 768 -nosuchoption", "options cannot be read"},
        {true, rwtest::kGarbageAvi, "garbage.rm", "-vb 768", "cannot be read through the input plug-in"},
        {true, rwtest::kEmptyMp4, "empty.rm", "-vb 768", "cannot be read through the input plug-in"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        std::string output = dir + "/" + c.output;
        HelixJobOutcome outcome = RunJob(rwtest::Media(c.source), output, c.args, c.sdk);
        EXPECT_EQ(outcome.state, kEncoderFailed);
        EXPECT_EQ(outcome.progress, kProgressFailed);
        EXPECT_TRUE(outcome.Logged(c.line));
        EXPECT_FALSE(rwtest::FileExists(output));
    }
}

TEST_F(HelixEncoderTest, StopsBeforeAndDuringEncoding)
{
    std::string dir = rwtest::ScratchDir("HelixEncoder_Stop");
    JobSettings settings;
    memset(&settings, 0, sizeof(settings));
    snprintf(settings.sourcePath, sizeof(settings.sourcePath), "%s",
             rwtest::ToWin32Path(rwtest::Media(rwtest::kLong25s)).c_str());
    snprintf(settings.outputPath, sizeof(settings.outputPath), "%s", rwtest::ToWin32Path(dir + "/long.rm").c_str());
    snprintf(settings.argumentText, sizeof(settings.argumentText), "-vb 768");
    // Stopped at once: the worker may not even have loaded the SDK yet.
    TestHelixJob early(true);
    ASSERT_EQ(early.Start(&settings), 0);
    EXPECT_EQ(early.Stop(), 0);
    EXPECT_EQ(early.m_state, kEncoderStopped);

    // Stopped while the SDK encodes: the SDK job is cancelled and the worker ends.
    TestHelixJob job(true);
    ASSERT_EQ(job.Start(&settings), 0);
    EXPECT_EQ(job.Pause(), 0);
    for (int poll = 0; poll < kHelixGuardPolls && job.GetProgress() <= 1.0f && job.m_state == kEncoderIdle; ++poll)
        ::Sleep(kHelixPollMs);
    EXPECT_EQ(job.Stop(), 0);
    EXPECT_EQ(job.m_state, kEncoderStopped);
    for (const std::string& name : rwtest::FolderEntries(dir))
        EXPECT_EQ(name, "long.rm"); // what it wrote may stay; its spool does not
}

// The producer's session thread faulting (in the reader, which decodes the source there) or ending
// without a result fails the job with the reason, and leaves neither an output nor the first pass's
// spool file; the next job runs as usual.
TEST_F(HelixEncoderTest, ASessionThatFaultsOrDiesFailsTheJobAndLeavesNoFile)
{
    std::string dir = rwtest::ScratchDir("HelixEncoder_Fault");
    const struct
    {
        TranscodeFaultSeam seam;
        const char* line;
    } cases[] = {
        {kFaultRealMediaRead, "access violation (exception c0000005) in the encoding session"},
        {kFaultRealMediaReadExit, "the encoding thread ended without a result"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::string output = dir + "/faulted.rmvb";
        g_transcodeFaultSeam = c.seam;
        HelixJobOutcome outcome = RunJob(rwtest::Media(rwtest::kClipMp4), output, "-s 176x144 -vb 768");
        g_transcodeFaultSeam = kFaultNowhere;
        EXPECT_EQ(outcome.state, kEncoderFailed);
        EXPECT_EQ(outcome.progress, kProgressFailed);
        EXPECT_TRUE(outcome.Logged(c.line));
        EXPECT_EQ(rwtest::FolderEntries(dir), std::vector<std::string>{}); // no file, no spool
        EXPECT_EQ(RunJob(rwtest::Media(rwtest::kClipMp4), output, "-s 176x144 -vb 768").state, kEncoderDone);
        EXPECT_TRUE(rwtest::FileExists(output));
        ::remove(output.c_str());
    }
}

// Jobs started at once on one output path, asking for different files, each work in a spool and a
// file of their own: both end done and leave one whole file there, one of the two, that reads back
// with every stream at the clip's length, and nothing beside it.
TEST_F(HelixEncoderTest, JobsStartedAtOnceOnOnePathLeaveOneWholeFile)
{
    const struct
    {
        const char* output;
        const char* args[2];
        size_t streams;
        int widths[2]; // of the pictures each job asks for
    } cases[] = {
        {"same.rmvb", {"-s 176x144 -vb 384", "-s 320x240 -vb 1000"}, 2, {176, 320}},
        {"same.ra", {"-vn 1 -vb 128", "-vn 1 -vb 1500"}, 1, {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        const std::string dir = rwtest::ScratchDir(std::string("HelixEncoder_AtOnce_") + c.output);
        const std::string output = dir + "/" + c.output;
        const std::string source = rwtest::Media(rwtest::kClipMp4);
        // The job whose file the other replaced after it was written may say so and fail: the file in
        // place is then not its own. At least one ends done, and the file is a done job's.
        const std::vector<HelixJobOutcome> outcomes =
            RunJobs({{source, output, c.args[0]}, {source, output, c.args[1]}});
        std::vector<int> doneWidths;
        for (size_t i = 0; i < outcomes.size(); ++i)
        {
            if (outcomes[i].state == kEncoderDone)
                doneWidths.push_back(c.widths[i]);
            else
                EXPECT_TRUE(outcomes[i].state == kEncoderFailed && outcomes[i].Logged("were written"))
                    << JoinedLines(outcomes[i]);
        }
        ASSERT_FALSE(doneWidths.empty());
        EXPECT_EQ(rwtest::FolderEntries(dir), std::vector<std::string>{c.output});
        const rwtest::ReadBack back = rwtest::ReadMediaFile(output);
        ASSERT_TRUE(back.opened);
        ASSERT_EQ(back.streams.size(), c.streams);
        for (const rwtest::StreamReadBack& stream : back.streams)
        {
            EXPECT_NEAR(stream.end - stream.first, rwtest::kClipSeconds, 0.15) << stream.type;
            if (stream.type == AVMEDIA_TYPE_VIDEO)
                EXPECT_NE(std::find(doneWidths.begin(), doneWidths.end(), stream.width), doneWidths.end())
                    << stream.width;
        }
    }
}

// The file (or part) the seam takes away once the producer has written a job's files.
std::mutex g_takenLock;
std::string g_taken;
bool g_takeFolder = false;
bool g_spoilFile = false; // the file overwritten with zeros in place: it no longer reads back

void TakeWrittenFile(const char*)
{
    std::lock_guard<std::mutex> guard(g_takenLock);
    if (g_spoilFile)
    {
        struct stat info;
        FILE* file = ::stat(g_taken.c_str(), &info) == 0 ? fopen(g_taken.c_str(), "r+b") : nullptr;
        if (file)
        {
            const std::vector<char> zeros(static_cast<size_t>(info.st_size), 0);
            fwrite(zeros.data(), 1, zeros.size(), file);
            fclose(file);
        }
        return;
    }
    if (!g_takeFolder)
    {
        ::remove(g_taken.c_str());
        return;
    }
    const std::string folder = g_taken.substr(0, g_taken.rfind('/'));
    for (const std::string& name : rwtest::FolderEntries(folder))
        ::remove((folder + "/" + name).c_str());
    ::rmdir(folder.c_str());
}

// A file taken from a job after the producer wrote it (the output's folder removed, or a part of a
// split removed or spoiled) fails the job with the file and the reason in its log. As a failed
// conversion does, the job keeps the whole parts before the last when each is in place and reads
// back, removes the others, and its last lines name the parts kept and the files removed.
TEST_F(HelixEncoderTest, AFileTakenAfterItWasWrittenFailsTheJob)
{
    const struct
    {
        const char* name;
        const char* args;
        const char* taken;  // the file taken: the output's name, or a part's
        bool folder;        // the folder with it
        bool spoiled;       // the file is left in place, spoiled, in place of taken away
        const char* reason; // what the log says of it
        std::vector<std::string> removed, kept;
    } cases[] = {
        {"folder", "-s 176x144 -vb 384", "out.rmvb", true, false, "the output file is no longer there", {}, {}},
        {"part",
         "-s 176x144 -vb 384 -t 1",
         "out - 01.rmvb",
         false,
         false,
         "the output file is no longer there",
         {"out - 02.rmvb", "out - 03.rmvb"},
         {}},
        {"lastpart",
         "-s 176x144 -vb 384 -t 1.45",
         "out - 02.rmvb",
         false,
         false,
         "the output file is no longer there",
         {},
         {"out - 01.rmvb"}},
        {"spoiledlast",
         "-s 176x144 -vb 384 -t 1",
         "out - 03.rmvb",
         false,
         true,
         "it cannot be read back",
         {"out - 03.rmvb"},
         {"out - 01.rmvb", "out - 02.rmvb"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string dir = rwtest::ScratchDir(std::string("HelixEncoder_Taken_") + c.name);
        {
            std::lock_guard<std::mutex> guard(g_takenLock);
            g_taken = dir + "/" + c.taken;
            g_takeFolder = c.folder;
            g_spoilFile = c.spoiled;
        }
        g_realMediaWrittenSeam = TakeWrittenFile;
        const std::string output = dir + "/out.rmvb";
        const HelixJobOutcome outcome = RunJob(rwtest::Media(rwtest::kClipMp4), output, c.args);
        g_realMediaWrittenSeam = nullptr;
        EXPECT_EQ(outcome.state, kEncoderFailed);
        EXPECT_EQ(outcome.progress, kProgressFailed);
        EXPECT_TRUE(outcome.Logged((std::string(c.taken) + ": " + c.reason).c_str())) << JoinedLines(outcome);
        EXPECT_TRUE(outcome.Logged("the conversion failed"));
        EXPECT_EQ(rwtest::FolderEntries(dir), c.kept);
        for (const std::string& part : c.kept)
            EXPECT_TRUE(rwtest::ReadMediaFile(dir + "/" + part).opened) << part;
        // The log's last lines: each file removed, then the parts kept, named as the user gave them.
        std::vector<std::string> closing;
        for (const std::string& part : c.removed)
            closing.push_back(std::string(kRemovedOutputNote) + "part " + rwtest::ToWin32Path(dir + "/" + part));
        std::string kept;
        for (const std::string& part : c.kept)
            kept += (kept.empty() ? "" : ", ") + rwtest::ToWin32Path(dir + "/" + part);
        if (!kept.empty())
            closing.push_back(kKeptPartsNote + kept);
        std::vector<std::string> last(outcome.lines.end() - std::min(closing.size(), outcome.lines.size()),
                                      outcome.lines.end());
        for (std::string& line : last)
            line = line.substr(0, line.find_last_not_of("\r\n") + 1);
        EXPECT_EQ(last, closing) << JoinedLines(outcome);
    }
}

// A split whose next part cannot be put in place (a folder of its name is in the way) fails mid-way
// and, as a failed conversion does, keeps the whole parts written before, removes the part it was
// writing, and its last lines say so.
TEST_F(HelixEncoderTest, AJobThatFailsMidWayKeepsItsWholePartsAndSaysWhy)
{
    const std::string dir = rwtest::ScratchDir("HelixEncoder_FailsMidWay");
    const std::string output = dir + "/out.rmvb";
    const std::string blocked = dir + "/out - 02.rmvb";
    ASSERT_EQ(0, ::mkdir(blocked.c_str(), 0755));
    const HelixJobOutcome outcome = RunJob(rwtest::Media(rwtest::kClipMp4), output, "-s 176x144 -vb 384 -t 1");
    EXPECT_EQ(outcome.state, kEncoderFailed);
    EXPECT_EQ(outcome.progress, kProgressFailed);
    EXPECT_EQ(rwtest::FolderEntries(dir), (std::vector<std::string>{"out - 01.rmvb", "out - 02.rmvb"}));
    struct stat info;
    EXPECT_TRUE(::stat(blocked.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
    const rwtest::ReadBack kept = rwtest::ReadMediaFile(dir + "/out - 01.rmvb");
    ASSERT_TRUE(kept.opened);
    ASSERT_EQ(kept.streams.size(), 2u);
    for (const rwtest::StreamReadBack& stream : kept.streams)
        EXPECT_NEAR(stream.end - stream.first, 1.0, 0.15) << stream.type;
    ASSERT_GE(outcome.lines.size(), 3u) << JoinedLines(outcome);
    std::vector<std::string> last(outcome.lines.end() - 3, outcome.lines.end());
    for (std::string& line : last)
        line = line.substr(0, line.find_last_not_of("\r\n") + 1);
    EXPECT_EQ(last[0].rfind("RealMedia: encoding failed: the next output file cannot be written", 0), 0u)
        << JoinedLines(outcome);
    EXPECT_EQ(last[1], std::string(kRemovedOutputNote) + "part " + rwtest::ToWin32Path(blocked));
    EXPECT_EQ(last[2], std::string(kKeptPartsNote) + rwtest::ToWin32Path(dir + "/out - 01.rmvb"));
    for (const std::string& line : outcome.lines)
        EXPECT_EQ(line.find(dir), std::string::npos) << "a line names the Unix path: " << line;
}

// A finished job's log ends with what it wrote (the file or its parts, read back) and what it
// changed on the way, as a converter job's does.
TEST_F(HelixEncoderTest, AFinishedJobLogsWhatItWroteAndChanged)
{
    const struct
    {
        const char* name;
        const char* source;
        const char* output;
        const char* args;
        const char* written; // the line that names what was written
        const char* changed;
    } cases[] = {
        {"whole", rwtest::kSurround51, "out.rmvb", "-s 176x144 -vb 384 -ac 2",
         "Written: ", "the sound's 6 channels mixed down to stereo"},
        {"parts", rwtest::kSurround51, "out.rmvb", "-s 176x144 -vb 384 -ac 2 -t 1", "Written in 3 parts",
         "the picture size adapted"},
        // A song without a picture, or with a cover alone, into a video target makes sound alone
        // and says why.
        {"song", rwtest::kAudioMp3, "song.rm", "-vb 768",
         "Written: ", "Changed on the way: the video left out, as the source has none"},
        {"cover", "cover_jpeg.mp3", "cover.rmvb", "-s 640x480 -vb 768",
         "Written: ", "Changed on the way: the video left out, as the source has none"},
        // A film whose sound track holds no sound (a muted camera's) makes its pictures alone and
        // says why, as a conversion does.
        {"muted", rwtest::kEmptySoundMkv, "muted.rmvb", "-vb 384",
         "Written: ", "Changed on the way: the sound left out, as the source has none"},
        {"mutedmp4", rwtest::kEmptySoundMp4, "muted.rm", "-s 176x144 -vb 256 -rv40_platform 1",
         "Written: ", "Changed on the way: the sound left out, as the source has none"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string dir = rwtest::ScratchDir(std::string("HelixEncoder_Summary_") + c.name);
        const HelixJobOutcome outcome = RunJob(rwtest::Media(c.source), dir + "/" + c.output, c.args);
        ASSERT_EQ(outcome.state, kEncoderDone) << JoinedLines(outcome);
        EXPECT_TRUE(outcome.Logged(c.written)) << JoinedLines(outcome);
        const bool muted = strstr(c.output, "muted") != nullptr;
        const bool song = c.output != std::string("out.rmvb") && !muted;
        EXPECT_EQ(!song, outcome.Logged("  video: ")) << JoinedLines(outcome);
        EXPECT_TRUE(outcome.Logged(c.changed)) << JoinedLines(outcome);
        if (muted)
        {
            const rwtest::ReadBack back = rwtest::ReadMediaFile(dir + "/" + c.output);
            ASSERT_TRUE(back.opened);
            EXPECT_EQ(nullptr, back.Find(AVMEDIA_TYPE_AUDIO));
            const rwtest::StreamReadBack* pictures = back.Find(AVMEDIA_TYPE_VIDEO);
            ASSERT_NE(nullptr, pictures);
            EXPECT_NEAR(2.0, pictures->end, 0.1);
        }
        if (song)
        {
            const rwtest::ReadBack back = rwtest::ReadMediaFile(dir + "/" + c.output);
            ASSERT_TRUE(back.opened);
            EXPECT_EQ(nullptr, back.Find(AVMEDIA_TYPE_VIDEO));
            const rwtest::StreamReadBack* sound = back.Find(AVMEDIA_TYPE_AUDIO);
            ASSERT_NE(nullptr, sound);
            const rwtest::StreamReadBack* source =
                rwtest::ReadMediaFile(rwtest::Media(c.source)).Find(AVMEDIA_TYPE_AUDIO);
            ASSERT_NE(nullptr, source);
            EXPECT_NEAR(source->end, sound->end, 0.2);
        }
        for (const std::string& name : rwtest::FolderEntries(dir))
            ::remove((dir + "/" + name).c_str());
    }
}

// What an output plays, decoded frame by frame: when each picture shows and which source frame
// it is, and when each beep of the sound starts.
struct PlayedOutput
{
    std::vector<std::pair<double, int>> pictures; // seconds, frame counter
    std::vector<double> beeps;                    // seconds
};

// Channel 0 of a decoded audio frame's sample i, of full scale.
static double SampleOf(const AVFrame* frame, int i)
{
    switch (frame->format)
    {
    case AV_SAMPLE_FMT_FLTP:
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float*>(
            frame->data[0])[frame->format == AV_SAMPLE_FMT_FLT ? i * frame->ch_layout.nb_channels : i];
    case AV_SAMPLE_FMT_S16P:
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t*>(
                   frame->data[0])[frame->format == AV_SAMPLE_FMT_S16 ? i * frame->ch_layout.nb_channels : i] /
               32768.0;
    default:
        return 0;
    }
}

static PlayedOutput PlayOutput(const std::string& path)
{
    PlayedOutput played;
    std::vector<std::pair<double, double>> sound; // seconds, level
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return played;
    std::vector<AVCodecContext*> decoders;
    if (avformat_find_stream_info(file, nullptr) >= 0)
    {
        for (unsigned i = 0; i < file->nb_streams; ++i)
        {
            const AVCodec* codec = avcodec_find_decoder(file->streams[i]->codecpar->codec_id);
            AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
            if (decoder && (avcodec_parameters_to_context(decoder, file->streams[i]->codecpar) < 0 ||
                            avcodec_open2(decoder, codec, nullptr) < 0))
                avcodec_free_context(&decoder);
            decoders.push_back(decoder);
        }
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto take = [&](unsigned index) {
            const AVStream* stream = file->streams[index];
            while (avcodec_receive_frame(decoders[index], frame) >= 0)
            {
                double at = frame->best_effort_timestamp * av_q2d(stream->time_base);
                if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                    played.pictures.push_back({at, rwtest::ReadFrameCounter(frame->data[0], frame->linesize[0],
                                                                            frame->width, frame->height)});
                else
                    for (int i = 0; i < frame->nb_samples; ++i)
                        sound.push_back({at + i / (double)frame->sample_rate, std::fabs(SampleOf(frame, i))});
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(file, packet) >= 0)
        {
            unsigned index = (unsigned)packet->stream_index;
            if (decoders[index] && avcodec_send_packet(decoders[index], packet) >= 0)
                take(index);
            av_packet_unref(packet);
        }
        for (unsigned i = 0; i < decoders.size(); ++i)
        {
            if (decoders[i] && avcodec_send_packet(decoders[i], nullptr) >= 0)
                take(i);
            avcodec_free_context(&decoders[i]);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avformat_close_input(&file);
    // A beep is three times as loud as the tone between beeps: it starts where the level first
    // passes two thirds of the loudest after a quiet spell.
    double loudest = 0;
    for (const auto& s : sound)
        loudest = std::max(loudest, s.second);
    const double kQuietSpell = 0.3;
    double lastLoud = -1;
    for (const auto& s : sound)
    {
        if (loudest <= 0 || s.second < loudest * 2 / 3)
            continue;
        if (lastLoud < 0 || s.first - lastLoud > kQuietSpell)
            played.beeps.push_back(s.first);
        lastLoud = s.first;
    }
    return played;
}

// Every source kind a user brings, to every RealMedia output: all streams kept, the lengths of
// the source, and pictures and beeps where the source has them.
TEST_F(HelixEncoderTest, KeepsEveryStreamInTimeForEveryChannelLayoutAndRate)
{
    struct Source
    {
        const char* name;
        double seconds;
        int channels; // 0: no sound
        bool video;
        double soundStart; // seconds of picture before the sound
    };
    const Source sources[] = {
        {"camera22k.avi", 2.0, 1, true, 0},      {"video8k.mkv", 2.0, 1, true, 0},
        {"three48k.mkv", 2.0, 3, true, 0},       {"six48k.mkv", 2.0, 6, true, 0},
        {"eight48k.mkv", 2.0, 8, true, 0},       {"delayed_audio.mkv", 2.0, 2, true, 1.0},
        {"subtitle_first.mkv", 2.0, 2, true, 0}, {rwtest::kNoDuration, 3.0, 0, true, 0},
        {rwtest::kMono8k, 3.0, 1, false, 0},
    };
    struct Output
    {
        const char* extension;
        const char* args;
        int channelCap; // what the audience's AC-3 bit rate carries
    };
    const Output outputs[] = {{".rmvb", "-vb 1500", 6}, {".rm", "-vb 256 -rv40_platform 1", 2}, {".ra", "-vn 1", 2}};
    const double kLengthTolerance = 0.1;
    const double kFrameSeconds = 1.0 / rwtest::kClipFps;
    std::string dir = rwtest::ScratchDir("HelixEncoder_Table");
    for (const Source& source : sources)
    {
        std::vector<JobRequest> requests;
        std::vector<const Output*> made;
        for (const Output& output : outputs)
        {
            bool audioOnly = strcmp(output.extension, ".ra") == 0;
            if ((audioOnly && source.channels == 0) || (!audioOnly && !source.video))
                continue;
            requests.push_back({rwtest::Media(source.name), dir + "/" + source.name + output.extension, output.args});
            made.push_back(&output);
        }
        std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
        for (size_t i = 0; i < requests.size(); ++i)
        {
            SCOPED_TRACE(requests[i].output);
            const Output& output = *made[i];
            bool audioOnly = strcmp(output.extension, ".ra") == 0;
            ASSERT_EQ(outcomes[i].state, kEncoderDone);
            rwtest::ReadBack back = rwtest::ReadMediaFile(requests[i].output);
            ASSERT_TRUE(back.opened);
            EXPECT_NEAR(back.seconds, source.seconds, kLengthTolerance);
            const rwtest::StreamReadBack* video = back.Find(AVMEDIA_TYPE_VIDEO);
            const rwtest::StreamReadBack* audio = back.Find(AVMEDIA_TYPE_AUDIO);
            EXPECT_EQ(back.streams.size(), (size_t)(!audioOnly) + (source.channels > 0));
            ASSERT_EQ(video != nullptr, !audioOnly);
            ASSERT_EQ(audio != nullptr, source.channels > 0);
            PlayedOutput played = PlayOutput(requests[i].output);
            if (video)
            {
                EXPECT_NEAR(video->first, 0.0, 0.001);
                EXPECT_NEAR(video->end, source.seconds, kLengthTolerance);
                ASSERT_FALSE(played.pictures.empty());
                // Each picture shows at its source frame's time, from the first to the last.
                int offTime = 0;
                for (const auto& picture : played.pictures)
                    offTime += std::fabs(picture.first - picture.second * kFrameSeconds) > kFrameSeconds + 0.005;
                EXPECT_EQ(offTime, 0) << played.pictures.size() << " pictures";
                EXPECT_EQ(played.pictures.back().second, (int)(source.seconds * rwtest::kClipFps + 0.5) - 1);
            }
            if (audio)
            {
                bool narrow = source.channels == 1 &&
                              (strcmp(source.name, "video8k.mkv") == 0 || strcmp(source.name, rwtest::kMono8k) == 0);
                EXPECT_EQ(audio->codec, narrow ? AV_CODEC_ID_RA_144 : AV_CODEC_ID_AC3);
                EXPECT_EQ(audio->channels, narrow ? 1 : std::min(source.channels, output.channelCap));
                EXPECT_NEAR(audio->first, 0.0, 0.001);
                EXPECT_LE(audio->packetsAtZero, 1);
                EXPECT_NEAR(audio->end, source.seconds, kLengthTolerance);
                // A beep starts each whole second of the source's sound, and nowhere else (encoders
                // of whole frames carry the tone a little past the end, with the beep of the next
                // second).
                ASSERT_FALSE(played.beeps.empty());
                EXPECT_NEAR(played.beeps.front(), source.soundStart, 0.05);
                for (double beep : played.beeps)
                    EXPECT_NEAR(beep, std::floor(beep + 0.5), 0.05);
                EXPECT_GE(played.beeps.size(), (size_t)(source.seconds - source.soundStart + 0.5));
                EXPECT_LE(played.beeps.back(), source.seconds + 0.05);
            }
        }
    }
}

// Three-second sources whose sound changes part-way, to every RealMedia target: stereo going to
// mono and back (a second each) is delivered as it began, and a clock that jumps an hour ahead after
// the first second is a restarted clock, not an hour of silence or of one repeated picture. Each
// file is as long as its source, its sound in stereo.
TEST_F(HelixEncoderTest, SoundThatChangesPartWayKeepsTheSourcesLength)
{
    const double kSourceSeconds = 3.0;
    const struct
    {
        const char* source;
        const char* output;
        const char* args;
    } jobs[] = {
        {"channel_switch.ts", "switch.rmvb", "-vb 1500"},
        {"channel_switch.ts", "switch.rm", "-vb 256 -rv40_platform 1"},
        {"channel_switch.ts", "switch.ra", "-vn 1"},
        {"time_jump.ts", "jump.ra", "-vn 1"},
        {"time_jump.ts", "jump.rmvb", "-vb 384"},
    };
    const std::vector<JobRequest> requests = TableRequests(rwtest::ScratchDir("HelixEncoder_SoundChanges"), jobs);
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        const rwtest::ReadBack back = DoneOutput(outcomes[i], requests[i]);
        const rwtest::StreamReadBack* audio = back.Find(AVMEDIA_TYPE_AUDIO);
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->channels, 2);
        EXPECT_NEAR(back.seconds, kSourceSeconds, 0.2);
        for (const rwtest::StreamReadBack& stream : back.streams)
            EXPECT_NEAR(stream.end, kSourceSeconds, 0.2) << stream.type;
    }
}

// Sound that starts 2 s after the picture keeps its place: a RealAudio file of it is as long as the
// source, with silence before the sound, and its closing note says so (nothing else would tell a
// listener why it starts silent). A file with the picture, or of sound that starts first, says
// nothing of it.
TEST_F(HelixEncoderTest, LateSoundIsNotedInSoundOnlyFiles)
{
    const struct
    {
        const char* source;
        const char* output;
        const char* args;
        double seconds;
        bool noted;
    } jobs[] = {
        {"late_sound.mp4", "late_sound.ra", "-vn 1", 4.0, true},
        {"late_sound.mp4", "late_sound.rmvb", "-vb 384", 4.0, false},
        {"late_picture.mp4", "late_picture.ra", "-vn 1", 2.0, false},
    };
    const std::vector<JobRequest> requests = TableRequests(rwtest::ScratchDir("HelixEncoder_LateSound"), jobs);
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        const rwtest::ReadBack back = DoneOutput(outcomes[i], requests[i]);
        const rwtest::StreamReadBack* audio = back.Find(AVMEDIA_TYPE_AUDIO);
        ASSERT_TRUE(audio);
        EXPECT_NEAR(audio->end, jobs[i].seconds, 0.1);
        EXPECT_EQ(outcomes[i].Logged(" s are silence, before the source's sound starts"), jobs[i].noted)
            << JoinedLines(outcomes[i]);
        if (jobs[i].noted)
            EXPECT_TRUE(outcomes[i].Logged(
                "Changed on the way: the first 1.98 s are silence, before the source's sound starts"))
                << JoinedLines(outcomes[i]);
    }
}

// Pictures larger than a RealVideo encoder or a RealMedia packet takes are scaled down to the
// encoder's largest (shape kept) or, for sound only, not decoded at all. A song's cover is no
// picture: its sound alone is converted.
TEST_F(HelixEncoderTest, LargePicturesAreScaledDownOrLeftOut)
{
    const struct
    {
        const char* source;
        const char* output;
        const char* args;
        int mostBlocks; // 16x16 blocks of the picture; 0: no picture
    } cases[] = {
        {"picture3000.avi", "picture3000.rmvb", "-vb 384", 1920 / 16 * 1088 / 16},
        {"picture3000.avi", "picture3000.rm", "-vb 256 -rv40_platform 1", 4095},
        {"picture3000.avi", "picture3000.ra", "-vn 1", 0},
        {"cover8192.mp3", "cover8192.ra", "-vn 1", 0},
        {"cover3000.mp3", "cover3000.ra", "", 0},
    };
    std::string dir = rwtest::ScratchDir("HelixEncoder_LargePictures");
    const std::vector<JobRequest> requests = TableRequests(dir, cases);
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        const rwtest::ReadBack back = DoneOutput(outcomes[i], requests[i]);
        const rwtest::StreamReadBack* audio = back.Find(AVMEDIA_TYPE_AUDIO);
        ASSERT_TRUE(audio);
        EXPECT_NEAR(audio->end, rwtest::kClipSeconds, 0.1);
        const rwtest::StreamReadBack* video = back.Find(AVMEDIA_TYPE_VIDEO);
        ASSERT_EQ(video != nullptr, cases[i].mostBlocks > 0);
        if (!video)
            continue;
        int width = 0, height = 0;
        ASSERT_FALSE(FirstPictureLuma(requests[i].output, &width, &height).empty());
        EXPECT_EQ(width, height); // a square picture stays square
        EXPECT_LE((width / 16) * (height / 16), cases[i].mostBlocks);
        EXPECT_GE((width / 16) * (height / 16), cases[i].mostBlocks * 9 / 10);
    }
    // The size asked for is kept: a picture too large for a packet fails the job with that reason.
    HelixJobOutcome asked = RunJob(rwtest::Media("picture3000.avi"), dir + "/asked.rmvb", "-s 3008x3008 -vb 384");
    EXPECT_EQ(asked.state, kEncoderFailed);
    EXPECT_TRUE(asked.Logged("more than the 65512 a RealMedia packet holds")) << JoinedLines(asked);
}

// Asked picture sizes and frame rates are what the file gets, or the job fails with the reason:
// never the nearest size the encoder takes, or the source's rate in place of the asked one.
TEST_F(HelixEncoderTest, AskedSizesAndRatesAreKeptOrRefused)
{
    const struct
    {
        const char* output;
        const char* args;
        int width, height; // 0: refused
        double rate;
        const char* refusal; // what the job's log says of a refused value
    } cases[] = {
        {"tiny.rmvb", "-s 4x4 -vb 384", 4, 4, 25, nullptr},
        {"odd.rmvb", "-s 100x60 -vb 384", 100, 60, 25, nullptr},
        {"slow.rmvb", "-s 176x144 -r 1 -vb 384", 176, 144, 1, nullptr},
        {"fast.rmvb", "-s 176x144 -r 1000 -vb 384", 176, 144, 1000, nullptr},
        // Rates with a fraction keep it, in the pictures and in the header.
        {"ntsc.rmvb", "-s 176x144 -r 29.97 -vb 384", 176, 144, 29.97, nullptr},
        {"film.rm", "-s 176x144 -r 23.976 -vb 256 -rv40_platform 1", 176, 144, 23.976, nullptr},
        {"two.rmvb", "-s 2x2 -vb 384", 0, 0, 0, "Invalid value '2x2' for option 's'"},
        {"mobile.rm", "-s 100x60 -vb 256 -rv40_platform 1", 0, 0, 0, "Invalid value '100x60' for option 's'"},
        {"crawl.rmvb", "-s 176x144 -r 0.001 -vb 384", 0, 0, 0, "Invalid value for option 'r': RealMedia keeps"},
        // Refused by the option parser: its reason reaches the job's log, not only the standard error.
        {"rush.rmvb", "-s 176x144 -r 120000 -vb 384", 0, 0, 0, "Invalid value '120000' for option 'r': at most 1000"},
        {"rush.ra", "-r 120000 -ab 64k", 0, 0, 0, "Invalid value '120000' for option 'r': at most 1000"},
    };
    const std::vector<JobRequest> requests = ClipRequests(rwtest::ScratchDir("HelixEncoder_Asked"), cases);
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        if (cases[i].refusal)
        {
            EXPECT_EQ(outcomes[i].state, kEncoderFailed);
            // The last line is what the task gives as the reason it failed.
            ASSERT_FALSE(outcomes[i].lines.empty());
            EXPECT_NE(outcomes[i].lines.back().find(cases[i].refusal), std::string::npos) << JoinedLines(outcomes[i]);
            EXPECT_FALSE(rwtest::ReadMediaFile(requests[i].output).opened);
            continue;
        }
        ASSERT_EQ(outcomes[i].state, kEncoderDone) << JoinedLines(outcomes[i]);
        int width = 0, height = 0;
        ASSERT_FALSE(FirstPictureLuma(requests[i].output, &width, &height).empty());
        EXPECT_EQ(width, cases[i].width);
        EXPECT_EQ(height, cases[i].height);
        PlayedOutput played = PlayOutput(requests[i].output);
        ASSERT_GT(played.pictures.size(), 1u);
        // The pictures come at the asked rate: as many as the rate gives in the clip's length.
        EXPECT_NEAR(played.pictures.size(), rwtest::kClipSeconds * cases[i].rate, cases[i].rate / rwtest::kClipFps + 1);
        const rwtest::StreamReadBack* video = rwtest::ReadMediaFile(requests[i].output).Find(AVMEDIA_TYPE_VIDEO);
        ASSERT_TRUE(video);
        EXPECT_NEAR(video->frameRate, cases[i].rate, 0.001);
    }
}

// A screen recording's picture after a still stretch shows from its own time in every RealMedia
// target, the picture before it filling the stretch: after 0.4 s (2.0 s to 2.4 s) it showed where
// the stretch began, 0.4 s before its sound; after a still of 11 s (1.0 s to 12.0 s, its sound going
// on) or 30 s (6 s to 36 s of 40), taken for a jump of the clock, every picture after it was moved
// back onto the still's start, and the pictures ended there, at 2.08 s of 14 and 9.04 s of 40.
TEST_F(HelixEncoderTest, APictureAfterAStillStretchShowsAtItsOwnTime)
{
    const std::string dir = rwtest::ScratchDir("HelixEncoder_Still");
    const char* const kMobile = "-s 176x144 -r 15 -vb 256 -rv40_platform 1";
    const struct
    {
        const char* source;
        const char* output;
        const char* args;
        double rate;        // the target's pictures a second
        int before, after;  // the pictures before and after the still (-1: not drawn)
        double from, until; // seconds: where they show
        double last;        // seconds: the source's last picture
    } cases[] = {
        {rwtest::kRecorderClips[0].name, "still.rmvb", "-vb 384", 25, rwtest::kRecorderBeforeStill,
         rwtest::kRecorderAfterStill, 2.0, 2.4, rwtest::kRecorderPictureSpan},
        {rwtest::kRecorderClips[0].name, "still.rm", kMobile, 15, rwtest::kRecorderBeforeStill,
         rwtest::kRecorderAfterStill, 2.0, 2.4, rwtest::kRecorderPictureSpan},
        {rwtest::kRecorderLongStill, "long_still.rmvb", "-vb 384", 25, rwtest::kLongStillAfter - 1,
         rwtest::kLongStillAfter, 1.0, rwtest::kLongStillAfterSeconds, 13.0},
        {rwtest::kRecorderLongStill, "long_still.rm", kMobile, 15, rwtest::kLongStillAfter - 1, rwtest::kLongStillAfter,
         1.0, rwtest::kLongStillAfterSeconds, 13.0},
        {"recorder_still_gap.mkv", "still_gap.rmvb", "-vb 384", 25, -1, -1, 0, 0, 40.0 - 1 / 60.0},
    };
    std::vector<JobRequest> requests;
    for (const auto& c : cases)
        requests.push_back({rwtest::Media(c.source), dir + "/" + c.output, c.args});
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        ASSERT_EQ(outcomes[i].state, kEncoderDone) << JoinedLines(outcomes[i]);
        const rwtest::LaidOut back = rwtest::ReadLayout(requests[i].output);
        ASSERT_TRUE(back.opened);
        const double frame = 1 / cases[i].rate + 0.005; // within an output frame
        if (cases[i].before >= 0)
        {
            EXPECT_NEAR(back.numberShown[cases[i].before], cases[i].from, frame);
            EXPECT_NEAR(back.numberShown[cases[i].after], cases[i].until, frame);
        }
        EXPECT_NEAR(back.lastShown, cases[i].last, frame);
    }
}

// Sound that pauses for 5 or 15 s and resumes while the pictures run on resumes at its own time
// against the pictures in every RealMedia target: the pause is filled with silence, not closed up
// as a jump of the clock (the pictures' clock ran on without one). So too in "RA RealAudio", with
// no pictures to judge by: the pictures left out, or a radio channel's capture of sound alone
// (Matroska, and an MPEG TS joined across the gap) whose sound stops from 5 to 20 s of 30. The log
// says where the silence was put in, in the converter's words, and nowhere else.
TEST_F(HelixEncoderTest, SoundAfterALongPauseKeepsItsTime)
{
    const char* const kRealAudioProfile = "-vn 1 -ar 44100 -ac 2 -ab 64";
    const struct
    {
        const char* source;
        const char* output;
        const char* args;
        double pause, resume, end; // seconds: where the sound pauses and resumes, and the source's end
    } jobs[] = {
        {"sound_pause15.mkv", "pause15.rmvb", "-vb 384", 2.5, 17.5, 20},
        {"sound_pause15.ts", "pause15.rm", "-s 176x144 -r 25 -vb 256 -rv40_platform 1", 2.5, 17.5, 20},
        {"sound_pause5.flv", "pause5.rmvb", "-vb 384", 2.5, 7.5, 9},
        {"sound_pause15.mkv", "pause15.ra", kRealAudioProfile, 2.5, 17.5, 20},
        {"radio_pause.mka", "radio_mka.ra", kRealAudioProfile, 5, 20, 30},
        {"radio_pause.ts", "radio_ts.ra", kRealAudioProfile, 5, 20, 30},
    };
    const std::vector<JobRequest> requests = TableRequests(rwtest::ScratchDir("HelixEncoder_SoundPause"), jobs);
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        ASSERT_EQ(outcomes[i].state, kEncoderDone) << JoinedLines(outcomes[i]);
        int told = 0;
        for (const std::string& line : outcomes[i].lines)
        {
            double from = -1, to = -1;
            if (line.find("Silence put in") == std::string::npos)
                continue;
            ++told;
            ASSERT_EQ(sscanf(line.c_str(),
                             "Silence put in from %lf s to %lf s of the output, where the source's "
                             "sound pauses\n",
                             &from, &to),
                      2)
                << line;
            EXPECT_NEAR(from, jobs[i].pause, 0.1) << line;
            EXPECT_NEAR(to, jobs[i].resume, 0.1) << line;
        }
        EXPECT_EQ(told, 1) << JoinedLines(outcomes[i]);
        const rwtest::LaidOut back = rwtest::ReadLayout(requests[i].output);
        ASSERT_TRUE(back.opened);
        ASSERT_GE(back.soundResumed, 0) << "the pause was closed up";
        EXPECT_NEAR(back.soundLast - back.soundResumed, jobs[i].end - jobs[i].resume, 0.1);
        if (back.pictureStreams == 0)
            EXPECT_NEAR(back.soundResumed, jobs[i].resume, 0.1);
        else
            rwtest::ExpectHeardWithPicture(back, back.soundResumed, jobs[i].resume);
    }
}

// A broadcast capture that lost transport packets, and with them one sound frame in 40 (about one
// a second), keeps its sound with its pictures in RealMedia as in every other target: each
// second's beep is heard within a picture of the picture drawn with it, all through the capture,
// the sound missing made good with silence instead of the sound after it moving earlier.
TEST_F(HelixEncoderTest, SoundThatLostFramesStaysWithItsPictures)
{
    const struct
    {
        const char* source;
        const char* output;
        const char* args;
    } jobs[] = {
        {"lost_sound.ts", "lost_sound.rmvb", "-vb 384"},
        {"lost_sound.ts", "lost_sound.rm", "-s 176x144 -r 25 -vb 256 -rv40_platform 1"},
    };
    const std::vector<JobRequest> requests = TableRequests(rwtest::ScratchDir("HelixEncoder_LostSound"), jobs);
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        ASSERT_EQ(outcomes[i].state, kEncoderDone) << JoinedLines(outcomes[i]);
        const rwtest::LaidOut back = rwtest::ReadLayout(requests[i].output);
        ASSERT_TRUE(back.opened);
        for (int second = 1; second < 20; ++second)
            EXPECT_NEAR(back.BeepFrom(second * rwtest::kClipFps), 0, 0.04) << "the beep of second " << second;
    }
}

// A capture whose sound changes from MP2 to AC-3 on its stream at 3 s (a channel's programme after
// an advert) is heard to its end in RealMedia as in every other target, each second's beep at its
// time, and the log says what the sound is decoded as from the change.
TEST_F(HelixEncoderTest, SoundWhoseCodecChangesIsHeardToItsEnd)
{
    const struct
    {
        const char* source;
        const char* output;
        const char* args;
    } jobs[] = {
        {"codec_change.ts", "changed.rmvb", "-vb 384"},
        {"codec_change.ts", "changed.ra", "-vn 1 -ar 44100 -ac 2 -ab 64"},
    };
    const double kSource = 6.0; // seconds
    const std::vector<JobRequest> requests = TableRequests(rwtest::ScratchDir("HelixEncoder_CodecChange"), jobs);
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        ASSERT_EQ(outcomes[i].state, kEncoderDone) << JoinedLines(outcomes[i]);
        EXPECT_NE(JoinedLines(outcomes[i]).find("The sound changes from mp2 to ac3 at "), std::string::npos)
            << JoinedLines(outcomes[i]);
        const rwtest::LaidOut back = rwtest::ReadLayout(requests[i].output);
        ASSERT_TRUE(back.opened);
        EXPECT_NEAR(back.soundLast - back.soundHeard, kSource, 0.15);
        EXPECT_LT(back.soundResumed, 0); // no gap at the change
        for (int second = 1; second < 6; ++second)
            EXPECT_NEAR(back.BeepNear(second), 0, 0.04) << "the beep of second " << second;
    }
}

// Split by time or size, a RealMedia output of sound that pauses for 15 s (2.5 to 17.5 s of 20)
// while the pictures run on gives each part the sound of its own pictures: the silence that fills
// the pause goes into the parts its time falls in, not all at once into the part where the sound
// resumes, so each part's sound lasts as long as its pictures, the parts add up to the source,
// the sound after the pause is heard with its picture in one part, and a size split's parts end at
// their size. RealAudio parts, without pictures, add up to the source and hear the sound after the
// pause at its time. The log says where silence was put in each part the pause reaches, in that
// part's own times ("of this part"), as a converter's parts say it: up to the part's end, and in
// the part where the sound resumes up to where it is heard there.
TEST_F(HelixEncoderTest, SplitsOfSoundThatPausesGiveEachPartItsOwnSound)
{
    const struct
    {
        const char* source;
        const char* output;
        const char* args;
    } jobs[] = {
        {"sound_pause15.mkv", "pause_time.rmvb", "-vb 384 -t 8"},
        {"sound_pause15.mkv", "pause_size.rmvb", "-vb 384 -fs 400000"},
        {"sound_pause15.mkv", "pause_time.ra", "-vn 1 -ar 44100 -ac 2 -ab 64 -t 8"},
        {"radio_pause10.ts", "radio_time.ra", "-vn 1 -ar 44100 -ac 2 -ab 64 -t 10"},
        {"sound_pause15.ts", "pause_ts.rmvb", "-vb 384 -t 5"},
        {"sound_pause15.ts", "pause_ts.rm", "-vb 384 -fs 500000"},
    };
    const struct
    {
        double resume, end; // seconds: where the sound resumes after its pause, and the source's end
    } expected[] = {{17.5, 20}, {17.5, 20}, {17.5, 20}, {15, 30}, {17.5, 20}, {17.5, 20}};
    static_assert(sizeof(jobs) / sizeof(jobs[0]) == sizeof(expected) / sizeof(expected[0]), "a row each");
    const double kAc3Frame = 1536 / 44100.0; // seconds: the sound's frame, the shortest a part is cut on
    // Seconds: how far a part's times may stray from what its sound reads back (lines rounded to a
    // hundredth, a decoder's spread of the sound's edge); a part timed from another sound packet
    // than its own first strays a whole frame.
    const double kWithinFrame = kAc3Frame / 2;
    const std::vector<JobRequest> requests = TableRequests(rwtest::ScratchDir("HelixEncoder_PauseSplit"), jobs);
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        ASSERT_EQ(outcomes[i].state, kEncoderDone) << JoinedLines(outcomes[i]);
        const std::vector<rwtest::LaidOut> parts = rwtest::ReadLayoutParts(requests[i].output);
        ASSERT_GE(parts.size(), 2u);
        const bool soundAlone = strstr(jobs[i].args, "-vn") != nullptr;
        // Each "Silence put in" line, from and to, in the order of the parts.
        std::vector<std::pair<double, double>> told;
        for (const std::string& line : outcomes[i].lines)
        {
            if (line.find("Silence put in") == std::string::npos)
                continue;
            // Led by the part's name, as the user gave the output.
            const size_t at = line.find("Silence put in");
            bool named = false;
            for (int number = 1; number <= 99 && !named; ++number)
                named =
                    line.compare(0, at, SegmentFileName(rwtest::ToWin32Path(requests[i].output), number) + ": ") == 0;
            EXPECT_TRUE(named) << line;
            double from = -1, to = -1;
            EXPECT_EQ(sscanf(line.c_str() + at,
                             "Silence put in from %lf s to %lf s of this part, where the source's sound pauses\n",
                             &from, &to),
                      2)
                << line;
            told.emplace_back(from, to);
        }
        double sound = 0, pictures = 0;
        int resumed = 0;
        size_t resumedPart = 0;
        double resumedAt = -1; // seconds of that part: where the sound after the pause is heard
        for (size_t p = 0; p < parts.size(); ++p)
        {
            SCOPED_TRACE(p + 1);
            const rwtest::LaidOut& back = parts[p];
            const double heard = back.soundNext - back.soundStart;
            const char* limit = strstr(jobs[i].args, "-fs ");
            if (limit)
                EXPECT_LE(rwtest::LayoutPartBytes(requests[i].output, static_cast<int>(p + 1)), atol(limit + 4));
            // Each part's streams start at its start, and its header claims the sound it holds.
            const rwtest::ReadBack file =
                rwtest::ReadMediaFile(rwtest::LayoutPartPath(requests[i].output, static_cast<int>(p + 1)));
            for (const rwtest::StreamReadBack& stream : file.streams)
                EXPECT_NEAR(stream.first, 0, 0.002) << stream.type;
            const rwtest::StreamReadBack* claimed = file.Find(AVMEDIA_TYPE_AUDIO);
            ASSERT_TRUE(claimed);
            EXPECT_NEAR(claimed->claimed, claimed->end, kWithinFrame);
            if (!soundAlone)
            {
                EXPECT_NEAR(heard, back.PictureSeconds(), 0.15);
                const int resumeNumber = static_cast<int>(lrint(expected[i].resume * 25));
                if (back.numberShown[resumeNumber] >= 0)
                {
                    ++resumed;
                    resumedPart = p;
                    resumedAt = back.soundResumed >= 0 ? back.soundResumed : back.soundHeard;
                    // Within a picture's frame of where the part shows the source's time of it.
                    EXPECT_NEAR(resumedAt, back.numberShown[resumeNumber] + expected[i].resume - resumeNumber / 25.0,
                                1 / 25.0);
                }
            }
            else if (sound <= expected[i].resume && expected[i].resume < sound + heard)
            {
                ++resumed;
                resumedPart = p;
                resumedAt = back.soundResumed >= 0 ? back.soundResumed : back.soundHeard;
                EXPECT_NEAR(sound + resumedAt - back.soundStart, expected[i].resume, 0.1 + 0.05 * p);
            }
            sound += heard;
            pictures += back.PictureSeconds();
        }
        EXPECT_EQ(resumed, 1) << "the sound after the pause is in no part, or in several";
        // The lines end with the part where the sound resumes, one for each part before it that the
        // pause reaches, whose silence runs to the part's end.
        ASSERT_FALSE(told.empty()) << JoinedLines(outcomes[i]);
        ASSERT_LE(told.size(), resumedPart + 1) << JoinedLines(outcomes[i]);
        for (size_t t = 0; t < told.size(); ++t)
        {
            const rwtest::LaidOut& back = parts[resumedPart + 1 - told.size() + t];
            SCOPED_TRACE(resumedPart + 2 - told.size() + t);
            // The silence starts where the part's sound before the pause ends, or at the part's start.
            const bool soundBefore = t == 0 && back.soundHeard >= 0 && back.soundHeard < told[t].first;
            EXPECT_NEAR(told[t].first, soundBefore ? back.soundLast : back.soundStart, kWithinFrame)
                << JoinedLines(outcomes[i]);
            EXPECT_LT(told[t].first, told[t].second);
            EXPECT_NEAR(told[t].second, t + 1 < told.size() ? back.soundNext : resumedAt, kWithinFrame)
                << JoinedLines(outcomes[i]);
        }
        EXPECT_NEAR(sound, expected[i].end, 0.1 * parts.size());
        if (!soundAlone)
            EXPECT_NEAR(pictures, expected[i].end, 0.1);
        // A time split of sound alone cuts each part at its limit, to the sound's next frame.
        if (soundAlone)
            rwtest::ExpectPartsFollowTheirCuts(parts, atof(strstr(jobs[i].args, "-t ") + 3), kAc3Frame);
    }
}

static int64_t HelixDiskNearlyFull(const char*)
{
    return 1024 * 1024;
}

// A nearly full disk stops every RealMedia job, as it stops a conversion: failed, the reason in the
// log naming the output as the user gave it, neither its file nor its spool left behind.
TEST_F(HelixEncoderTest, ANearlyFullDiskEndsTheJobAndRemovesItsFiles)
{
    std::string dir = rwtest::ScratchDir("HelixEncoder_DiskRoom");
    const char* const outputs[][2] = {{"full.rmvb", "-vb 384"}, {"full.ra", "-vn 1"}};
    std::vector<JobRequest> requests;
    for (const auto& output : outputs)
        requests.push_back({rwtest::Media(rwtest::kClipMp4), dir + "/" + output[0], output[1]});
    DiskRoomQuery real = g_diskRoomQuery.exchange(HelixDiskNearlyFull);
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    g_diskRoomQuery = real;
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        EXPECT_EQ(outcomes[i].state, kEncoderFailed);
        EXPECT_TRUE(
            outcomes[i].Logged((rwtest::ToWin32Path(requests[i].output) + ": the disk has only 1024 KB left").c_str()))
            << JoinedLines(outcomes[i]);
    }
    EXPECT_EQ(rwtest::FolderEntries(dir), std::vector<std::string>{}); // no file, no spool
}

// Whether the producer has begun the output file (its ".part" beside the output) in the folder the
// disk is asked about.
static bool OutputFileBegun(const std::string& folder)
{
    for (const std::string& name : rwtest::FolderEntries(folder))
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0)
            return true;
    return false;
}

static std::string LastLine(const std::vector<std::string>& lines)
{
    return lines.empty() ? std::string() : lines.back().substr(0, lines.back().find_last_not_of("\r\n") + 1);
}

// A RealMedia job that fails after its file's header (the disk found nearly full as the producer
// begins the file) or that is stopped there leaves the file the user had at the output's name
// whole, byte for byte, and its log says so; a stop with no such file keeps what it wrote, and a
// job with room replaces the user's file, as asked.
TEST_F(HelixEncoderTest, AJobEndedAfterItsHeaderLeavesTheUsersFileWhole)
{
    const std::string dir = rwtest::ScratchDir("HelixEncoder_UsersFile");
    const std::string output = dir + "/out.rmvb";
    const std::string users = "the user's own file, whole\n";
    const std::string removed =
        std::string(kRemovedOutputNote) + "output " + rwtest::ToWin32Path(output) + kPriorFileKeptNote;
    ASSERT_TRUE(rwtest::WriteFileBytes(output, users));
    {
        rwtest::DiskFullWhere full(OutputFileBegun);
        const HelixJobOutcome outcome = RunJob(rwtest::Media(rwtest::kClipMp4), output, "-vb 384");
        EXPECT_EQ(outcome.state, kEncoderFailed);
        EXPECT_TRUE(outcome.Logged(": the disk has only 1024 KB left")) << JoinedLines(outcome);
        EXPECT_EQ(removed, LastLine(outcome.lines)) << JoinedLines(outcome);
        EXPECT_TRUE(users == rwtest::FileBytes(output)) << "the user's file was changed";
        EXPECT_EQ(std::vector<std::string>{"out.rmvb"}, rwtest::FolderEntries(dir)); // no part, no spool
    }
    // Stopped as the file begins: the disk's room is asked there, and the answer waits for the stop.
    for (const bool usersFile : {true, false})
    {
        SCOPED_TRACE(usersFile ? "stopped over the user's file" : "stopped");
        if (!usersFile)
            ::remove(output.c_str());
        std::atomic<bool> held{false}, stopped{false};
        rwtest::DiskFullWhere hold([&](const std::string& folder) {
            if (OutputFileBegun(folder))
            {
                held = true;
                for (int i = 0; !stopped && i < kHelixGuardPolls; ++i)
                    ::Sleep(kHelixPollMs);
            }
            return false;
        });
        TestHelixJob job(true);
        JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), output, "-vb 384");
        ASSERT_EQ(0, job.Start(&settings));
        for (int i = 0; !held && i < kHelixGuardPolls; ++i)
            ::Sleep(kHelixPollMs);
        ASSERT_TRUE(held);
        job.AskToStop();
        stopped = true;
        job.Stop();
        EXPECT_EQ(kEncoderStopped, job.m_state);
        const std::vector<std::string> lines = job.TakePendingLog();
        EXPECT_EQ(std::vector<std::string>{"out.rmvb"}, rwtest::FolderEntries(dir));
        if (usersFile)
        {
            EXPECT_TRUE(users == rwtest::FileBytes(output)) << "the user's file was changed";
            EXPECT_EQ(removed, LastLine(lines));
        }
        else
            EXPECT_TRUE(rwtest::ReadMediaFile(output).Find(AVMEDIA_TYPE_VIDEO));
    }
    // With room on the disk the job replaces the file.
    ASSERT_TRUE(rwtest::WriteFileBytes(output, users));
    const HelixJobOutcome outcome = RunJob(rwtest::Media(rwtest::kClipMp4), output, "-vb 384");
    EXPECT_EQ(outcome.state, kEncoderDone) << JoinedLines(outcome);
    EXPECT_TRUE(rwtest::ReadMediaFile(output).Find(AVMEDIA_TYPE_VIDEO));
    EXPECT_EQ(std::vector<std::string>{"out.rmvb"}, rwtest::FolderEntries(dir));
}

TEST(SampleEventSink, TurnsTheTwoPhasesIntoProgress)
{
    CHelixEncoder job;
    CSampleEventSink* sink = new CSampleEventSink(&job);
    EXPECT_EQ(sink->AddRef(), 1u);
    const struct
    {
        UINT32 type;
        UINT32 value;
        float progress;
    } cases[] = {{7, 0, 0.0f}, {7, 50, 22.5f}, {7, 100, 45.0f}, {6, 0, 45.0f}, {6, 100, 99.5f}, {3, 10, 99.5f}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(sink->OnEvent(c.type, &c.value, nullptr, nullptr), 0);
        EXPECT_FLOAT_EQ(job.m_progress, c.progress) << c.type << " " << c.value;
    }
    EXPECT_EQ(sink->OnEvent(7, nullptr, nullptr, nullptr), 0);
    void* face = nullptr;
    EXPECT_EQ(sink->QueryInterface(IID_IHXTEventSink, &face), 0);
    EXPECT_EQ(face, sink);
    EXPECT_EQ(sink->QueryInterface(IID_IHXTEventSink, nullptr), E_POINTER);
    EXPECT_EQ(sink->QueryInterface(IID_IUnknownId, &face), E_FAIL);
    EXPECT_EQ(sink->Release(), 1u);
    EXPECT_EQ(sink->Release(), 0u);
}

TEST(HelixEncoder, AsksForTheAudienceOfItsPlatformAndBitRate)
{
    const struct
    {
        const char* args;
        const char* audience;
    } cases[] = {{"-vb 450", "computer - 450"}, {"-vb 450 -rv40_platform 1", "mobile - 450"}, {"", "computer - 128"}};
    for (const auto& c : cases)
    {
        CHelixEncoder job;
        snprintf(job.m_settings.argumentText, sizeof(job.m_settings.argumentText), "%s", c.args);
        EXPECT_EQ(job.ParseRealMediaOptions(), 0);
        EXPECT_EQ(job.AudienceName(), c.audience);
    }
}
} // namespace

// An SD channel's capture that switches between 4:3 adverts and a widescreen programme (720x576,
// shown at 4:3, 16:9 from 3 to 6 s, 4:3 again) shows each part at its own shape in RealMedia, as
// in every other target: letterboxed within the frame of the source's shown size (768x576) where no
// size is asked, and within an asked size given with bands, in RealVideo 1.0 and 2.0, whole and in
// each part of a split; the log says where the shape changed, in the converter's words. A size
// asked without bands is filled, the picture stretched over it, and the log says so.
TEST_F(HelixEncoderTest, AShapeThatChangesMidStreamShowsEachPartAtItsShape)
{
    const struct
    {
        const char* source;
        const char* output;
        const char* args;
        bool kept; // the output keeps the source's shape
    } jobs[] = {
        {"shape_switch.ts", "shape.rmvb", "-vb 1500", true},
        {"shape_switch.ts", "shape.rm", "-vb 384 -rv40_platform 1", true},
        {"shape_switch.ts", "shape_bands.rmvb", "-s 640x480 -padtop 0 -padbottom 0 -vb 1000", true},
        {"shape_switch.ts", "shape_stretched.rmvb", "-s 640x480 -vb 1000", false},
        {"shape_switch.ts", "shape_split.rmvb", "-vb 1500 -t 4", true},
    };
    const double kNarrow = 4.0 / 3, kWide = 16.0 / 9;
    // Before the change, at it, inside the widescreen part, at the change back and after it.
    const std::vector<double> times = {1.5, 3.0, 4.3, 6.0, 7.5};
    const double shapes[] = {kNarrow, kWide, kWide, kNarrow, kNarrow};
    const double kPartSeconds = 4.0;
    const std::vector<JobRequest> requests = TableRequests(rwtest::ScratchDir("HelixEncoder_ShapeSwitch"), jobs);
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        ASSERT_EQ(outcomes[i].state, kEncoderDone) << JoinedLines(outcomes[i]);
        const bool split = strstr(jobs[i].args, "-t ") != nullptr;
        for (size_t t = 0; t < times.size(); ++t)
        {
            SCOPED_TRACE(times[t]);
            // A part of a split starts its own times at 0.
            const int part = split ? static_cast<int>(times[t] / kPartSeconds) : 0;
            const std::string file = split ? SegmentFileName(requests[i].output, part + 1) : requests[i].output;
            const double at = times[t] - part * kPartSeconds;
            const rwtest::ShapeAt shown = rwtest::ReadShapesAt(file, {at})[0];
            EXPECT_NEAR(at, shown.seconds, 0.05);
            const double expected = jobs[i].kept ? shapes[t] : kNarrow;
            EXPECT_NEAR(expected, shown.shape, expected * 0.03);
            if (i == 0 && t == 2)
                EXPECT_TRUE(rwtest::WritePicturesPng(requests[i].output + ".png",
                                                     rwtest::ReadShapesAt(requests[i].output, times)));
        }
        const std::string log = JoinedLines(outcomes[i]);
        EXPECT_NE(std::string::npos, log.find("Input Stream #0.0 shown shape changed to 1.778, ")) << log;
        EXPECT_NE(std::string::npos, log.find("Input Stream #0.0 shown shape changed to 1.333, ")) << log;
        EXPECT_EQ(!jobs[i].kept, log.find(" stretched over the 640x480 frame as its size") != std::string::npos) << log;
    }
}

// A capture started in a silent ident, whose programme's sound stream the PMT adds at 3 s, keeps
// that sound in RealMedia as the converter does: the sound is heard from 3 s with its pictures to
// the end, in RealVideo 1.0 and 2.0, in RealAudio (after 3 s of silence, as the log says), and in
// each part of a split; the log names the sound written.
TEST_F(HelixEncoderTest, SoundAddedMidCaptureIsKept)
{
    const struct
    {
        const char* source;
        const char* output;
        const char* args;
    } jobs[] = {
        {"sound_added.ts", "added.rmvb", "-vb 384"},
        {"sound_added.ts", "added.rm", "-vb 256 -rv40_platform 1"},
        {"sound_added.ts", "added.ra", "-vn 1"},
        {"sound_added.ts", "added_split.rmvb", "-vb 384 -t 2"},
    };
    const double kAdded = 3.0, kSource = 6.0; // seconds
    const double kPartSeconds = 2.0;
    const std::vector<JobRequest> requests = TableRequests(rwtest::ScratchDir("HelixEncoder_SoundAdded"), jobs);
    std::vector<HelixJobOutcome> outcomes = RunJobs(requests);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(requests[i].output);
        ASSERT_EQ(outcomes[i].state, kEncoderDone) << JoinedLines(outcomes[i]);
        EXPECT_TRUE(outcomes[i].Logged("  sound: ")) << JoinedLines(outcomes[i]);
        const bool pictures = strstr(jobs[i].args, "-vn") == nullptr;
        if (strstr(jobs[i].args, "-t "))
        {
            // Silent in the first part, heard from 1 s of the second, all through the third.
            const double heard[] = {-1, kAdded - kPartSeconds, 0};
            for (int part = 0; part < 3; ++part)
            {
                SCOPED_TRACE(part + 1);
                const rwtest::LaidOut back = rwtest::ReadLayout(SegmentFileName(requests[i].output, part + 1));
                ASSERT_TRUE(back.hasSound);
                if (heard[part] < 0)
                    EXPECT_LT(back.soundHeard, 0);
                else
                    EXPECT_NEAR(back.soundHeard - back.firstShown, heard[part], 0.1);
                EXPECT_NEAR(back.soundNext, kPartSeconds, 0.1);
            }
            EXPECT_FALSE(rwtest::FileExists(SegmentFileName(requests[i].output, 4)));
            continue;
        }
        const rwtest::LaidOut back = rwtest::ReadLayout(requests[i].output);
        ASSERT_TRUE(back.hasSound);
        const double start = pictures ? back.firstShown : 0;
        EXPECT_NEAR(back.soundHeard - start, kAdded, 0.1);
        EXPECT_NEAR(back.soundLast - start, kSource, 0.15);
        if (pictures)
            EXPECT_NEAR(back.soundLast, back.lastShown + 1 / back.rate, 0.15);
        else
            EXPECT_TRUE(outcomes[i].Logged("s are silence, before the source's sound starts"))
                << JoinedLines(outcomes[i]);
    }
}
