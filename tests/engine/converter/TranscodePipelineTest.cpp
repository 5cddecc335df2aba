#define NOMINMAX
#include "RwTest.h"

#include "JobFixture.h"
#include "OutputProbe.h"
#include "TestMedia.h"
#include "engine/Engine.h"
#include "engine/converter/FFMpegEncoder.h"
#include "engine/converter/TranscodePipeline.h"

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
const DWORD kPipelinePollMs = 10;
const int kPipelineGuardPolls = 30000; // a hang guard, not a time limit of the test
// A stopped job's encoders are not drained: the last frames they hold stay out of the file.
const double kStopMarginSeconds = 0.5;

bool PipelineEnded(int state)
{
    return state == kEncoderDone || state == kEncoderFailed || state == kEncoderStopped || state == kEncoderException;
}

std::unique_ptr<CFFMpegEncoder> StartJob(const std::string& source, const std::string& output, const std::string& args)
{
    JobSettings settings;
    memset(&settings, 0, sizeof(settings));
    snprintf(settings.sourcePath, sizeof(settings.sourcePath), "%s", source.c_str());
    snprintf(settings.outputPath, sizeof(settings.outputPath), "%s", output.c_str());
    snprintf(settings.argumentText, sizeof(settings.argumentText), "%s", args.c_str());
    std::unique_ptr<CFFMpegEncoder> job(new CFFMpegEncoder);
    EXPECT_EQ(job->Start(&settings), 0);
    return job;
}

int WaitForEnd(CFFMpegEncoder* job)
{
    for (int poll = 0; poll < kPipelineGuardPolls && !PipelineEnded(job->m_state); ++poll)
        ::Sleep(kPipelinePollMs);
    return job->m_state;
}

int PipelineRunJob(const std::string& source, const std::string& output, const std::string& args)
{
    std::unique_ptr<CFFMpegEncoder> job = StartJob(source, output, args);
    return WaitForEnd(job.get());
}

// Runs started while it lives are pipelined or not.
class PipelineMode
{
  public:
    explicit PipelineMode(int pipelined)
    {
        g_pipelinedConversion = pipelined;
    }
    ~PipelineMode()
    {
        g_pipelinedConversion = 1;
    }
    PipelineMode(const PipelineMode&) = delete;
    PipelineMode& operator=(const PipelineMode&) = delete;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Segment(const std::string& stem, int number, const std::string& extension)
{
    char name[32];
    snprintf(name, sizeof(name), " - %02d.", number);
    return stem + name + extension;
}

// The files one job writes: its output, or its numbered segments.
std::vector<std::string> WrittenFiles(const std::string& stem, const std::string& extension)
{
    std::vector<std::string> files;
    for (int n = 1; !ReadFile(Segment(stem, n, extension)).empty(); ++n)
        files.push_back(Segment(stem, n, extension));
    if (files.empty())
        files.push_back(stem + "." + extension);
    return files;
}
} // namespace

// Deterministic encoders give the same bytes whether the stages run side by side or one after
// the other on the job's thread: same packets, same order, same timestamps, same statistics.
TEST(TranscodePipelineTest, PipelinedOutputEqualsTheOneThreadRun)
{
    std::string dir = rwtest::ScratchDir("pipeline-equal");
    struct Case
    {
        const char* source;
        const char* name;
        const char* extension;
        const char* args;
        bool stats;
    } cases[] = {
        {rwtest::kClipMp4, "aac", "mp4", "-vcodec mpeg4 -qscale 3 -acodec aac -ab 128", false},
        {rwtest::kClipMp4, "mpeg1", "mpg", "-vcodec mpeg1video -s 160x120 -acodec mp2 -ab 128", false},
        {rwtest::kClipMov, "banded", "avi",
         "-croptop 40 -padtop 16 -padbottom 24 -deinterlace -vcodec mpeg4 -b 400 -acodec libmp3lame -ab 96", true},
        {rwtest::kClipAvi, "time", "avi", "-t 1 -vcodec mpeg4 -acodec libmp3lame", false},
        {rwtest::kClipAvi, "size", "avi", "-fs 400000 -vcodec mpeg4 -qscale 1 -acodec libmp3lame", false},
        {rwtest::kClipWmv, "sound", "mp3", "-ab 128", false},
        // libx264 in every part of a split, also where a part's encoder opens on a thread that
        // encoded the part before.
        {rwtest::kLong25s, "x264time", "mp4", "-t 8 -vcodec libx264 -b 500 -acodec aac -ab 96", false},
        {rwtest::kLong25s, "x264pictures", "mp4", "-t 8 -vcodec libx264 -b 500 -an", false},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> written[2];
        std::string stats[2];
        for (int pipelined = 0; pipelined < 2; ++pipelined)
        {
            std::string stem = dir + "/" + c.name + std::to_string(pipelined);
            std::string args = c.args;
            PipelineMode mode(pipelined);
            if (c.stats)
                args += " -psnr -vstats_file " + stem + ".stats";
            ASSERT_EQ(PipelineRunJob(rwtest::Media(c.source), stem + "." + c.extension, args), kEncoderDone) << c.name;
            written[pipelined] = WrittenFiles(stem, c.extension);
            if (c.stats)
                stats[pipelined] = ReadFile(stem + ".stats");
        }
        ASSERT_EQ(written[0].size(), written[1].size()) << c.name;
        for (size_t i = 0; i < written[0].size(); ++i)
        {
            std::string oneThread = ReadFile(written[0][i]);
            std::string pipelined = ReadFile(written[1][i]);
            EXPECT_GT(oneThread.size(), 1000u) << written[0][i];
            EXPECT_TRUE(oneThread == pipelined)
                << written[1][i] << ": " << pipelined.size() << " bytes against " << oneThread.size();
        }
        EXPECT_EQ(stats[0], stats[1]) << c.name;
        if (c.stats)
            EXPECT_NE(stats[1].find("PSNR="), std::string::npos);
    }
}

// Both passes of a two-pass job: the statistics the first pass writes and the second pass's
// output are the same in both modes.
// Whether the calling thread started a stage before, and how many stages started on a thread that
// had started none.
thread_local bool t_startedAStage = false;
std::atomic<int> g_stagesStarted{0}, g_stagesOnNewThreads{0};

void CountStageThreads(JobStep step)
{
    if (step != kStepStageStarting)
        return;
    ++g_stagesStarted;
    g_stagesOnNewThreads += !t_startedAStage;
    t_startedAStage = true;
}

// The stages of a conversion run on the threads of an earlier conversion's stages, which wait for
// them once their work has ended: a new thread costs Wine a megabyte of cleared stack, more CPU than
// the coding of a short conversion.
TEST(TranscodePipelineTest, ALaterConversionsStagesRunOnTheThreadsOfAnEarlierOne)
{
    const std::string dir = rwtest::ScratchDir("pipeline-kept-threads");
    const std::string args = "-vcodec mpeg4 -s 96x72 -acodec libmp3lame -ar 22050";
    g_jobStepHook = CountStageThreads;
    EXPECT_EQ(kEncoderDone, PipelineRunJob(rwtest::Media(rwtest::kClipMp4), dir + "/first.avi", args));
    g_stagesStarted = 0;
    g_stagesOnNewThreads = 0;
    EXPECT_EQ(kEncoderDone, PipelineRunJob(rwtest::Media(rwtest::kClipMp4), dir + "/second.avi", args));
    g_jobStepHook = nullptr;
    EXPECT_EQ(4, g_stagesStarted.load()); // pictures, two encoders, the muxer
    EXPECT_EQ(0, g_stagesOnNewThreads.load());
    EXPECT_EQ(0, TranscodePipeline::LiveStageThreads());
    EXPECT_TRUE(rwtest::ProbeOutput(dir + "/second.avi").opened);
}

TEST(TranscodePipelineTest, TwoPassEncodingEqualsTheOneThreadRun)
{
    std::string dir = rwtest::ScratchDir("pipeline-twopass");
    std::string output[2], log[2];
    for (int pipelined = 0; pipelined < 2; ++pipelined)
    {
        std::string stem = dir + "/twopass" + std::to_string(pipelined);
        for (int pass = 1; pass <= 2; ++pass)
        {
            PipelineMode mode(pipelined);
            std::string args =
                "-vcodec mpeg4 -b 300 -acodec mp2 -pass " + std::to_string(pass) + " -passlogfile " + stem;
            ASSERT_EQ(PipelineRunJob(rwtest::Media(rwtest::kClipMp4), stem + ".avi", args), kEncoderDone) << pass;
            if (pass == 1)
                log[pipelined] = ReadFile(stem + "-0.log");
        }
        output[pipelined] = ReadFile(stem + ".avi");
    }
    EXPECT_GT(log[0].size(), 100u);
    EXPECT_EQ(log[0], log[1]);
    EXPECT_GT(output[0].size(), 1000u);
    EXPECT_TRUE(output[0] == output[1]) << output[1].size() << " bytes against " << output[0].size();
}

// Stopping a job, running or paused, ends every stage thread and leaves a file that plays; so
// does a failure of the muxer (a full disk). Each workload keeps a different stage the busiest.
TEST(TranscodePipelineTest, StopPauseAndFailureEndEveryStage)
{
    std::string dir = rwtest::ScratchDir("pipeline-stop");
    struct Workload
    {
        const char* name;
        const char* extension;
        const char* args;
    } workloads[] = {
        {"encoder", "avi", "-vcodec mpeg4 -s 640x480 -qscale 2 -acodec libmp3lame"},
        {"picture", "avi", "-deinterlace -vcodec mpeg4 -s 1280x720 -acodec mp2"},
        {"sound", "mp3", "-acodec libmp3lame -ab 320"},
    };
    enum How
    {
        kStopAtOnce,
        kStopRunning,
        kStopPaused
    };
    for (const Workload& w : workloads)
        for (How how : {kStopAtOnce, kStopRunning, kStopPaused})
        {
            std::string name = std::string(w.name) + std::to_string(how);
            std::string output = dir + "/" + name + "." + w.extension;
            // The job is held running after a tenth of its source's packets or so, however fast
            // it converts.
            rwtest::TurnHold hold(how == kStopAtOnce ? -1 : 300);
            std::unique_ptr<CFFMpegEncoder> job = StartJob(rwtest::Media(rwtest::kLong25s), output, w.args);
            if (how != kStopAtOnce)
            {
                ASSERT_TRUE(rwtest::WaitUntilHeld(job.get())) << name;
                EXPECT_GT(job->GetProgress(), 0) << name;
            }
            if (how == kStopPaused)
            {
                job->Pause();
                EXPECT_EQ(job->m_state, kEncoderPaused) << name;
                // Nothing but the pause holds the job now: it parks, and what it has converted
                // stays as it is, before the stop comes.
                hold.Release();
                EXPECT_TRUE(rwtest::PausedJobHolds(job.get(), output)) << name;
            }
            if (how != kStopAtOnce)
                EXPECT_GT(TranscodePipeline::LiveStageThreads(), 0) << name;
            // What the progress showed as converted is in the file, however far the muxer was behind.
            double shownSeconds = job->GetProgress() / kProgressRunningMax * rwtest::kLong25sSeconds;
            job->Stop();
            EXPECT_EQ(job->m_state, kEncoderStopped) << name;
            EXPECT_EQ(TranscodePipeline::LiveStageThreads(), 0) << name;
            if (how != kStopAtOnce)
            {
                rwtest::OutputFacts facts = rwtest::ProbeOutput(output);
                EXPECT_TRUE(facts.opened) << name;
                EXPECT_GT(facts.packets, 10) << name;
                EXPECT_GT(facts.duration, shownSeconds - kStopMarginSeconds) << name;
                EXPECT_EQ(facts.undecodablePackets, 0) << name;
            }
        }
    int state = PipelineRunJob(rwtest::Media(rwtest::kClipMp4), "/dev/full", "-f avi -vcodec mpeg4 -acodec libmp3lame");
    EXPECT_TRUE(state == kEncoderException || state == kEncoderFailed) << state;
    EXPECT_EQ(TranscodePipeline::LiveStageThreads(), 0);
}

namespace
{
// While g_holdStages is set, stage threads wait at their start until the job named in
// g_stagesHeldFor (set once it is started) is asked to stop: everything it decodes before the stop
// stays queued in the stages.
std::atomic<bool> g_holdStages{false};
std::atomic<CEncoder*> g_stagesHeldFor{nullptr};

void HoldStagesUntilStop(JobStep step)
{
    if (step != kStepStageStarting)
        return;
    for (DWORD start = ::GetTickCount(); g_holdStages && ::GetTickCount() - start < rwtest::kJobHangLimitMs;)
    {
        CEncoder* job = g_stagesHeldFor;
        if (job && job->StopAsked())
            return;
        ::Sleep(1);
    }
}
} // namespace

// A stop whose output is removed anyway drops the pictures and sound queued in the stages: nothing
// of them is encoded or written, and the unfinished file goes. A plain stop encodes the same queue
// and keeps the file.
TEST(TranscodePipelineTest, AnAbandoningStopDropsTheQueuedWorkAndRemovesTheFile)
{
    const std::string dir = rwtest::ScratchDir("pipeline-abandon");
    g_jobStepHook = HoldStagesUntilStop;
    for (bool abandon : {false, true})
    {
        const std::string output = dir + (abandon ? "/abandoned.avi" : "/stopped.avi");
        std::unique_ptr<CFFMpegEncoder> job;
        {
            // Some 30 packets of pictures and sound decoded and queued, none taken by a stage.
            rwtest::TurnHold hold(30);
            g_holdStages = true;
            job = StartJob(rwtest::Media(rwtest::kLong25s), output, "-vcodec mpeg4 -acodec libmp3lame");
            g_stagesHeldFor = job.get();
            EXPECT_TRUE(rwtest::WaitUntilHeld(job.get())) << output;
            if (abandon)
                job->AskToAbandon();
            else
                job->AskToStop();
            job->Stop();
        }
        g_holdStages = false;
        g_stagesHeldFor = nullptr;
        EXPECT_EQ(job->m_state, kEncoderStopped) << output;
        EXPECT_EQ(TranscodePipeline::LiveStageThreads(), 0) << output;
        EXPECT_EQ(job->m_runWroteNothing, abandon) << output;
        const rwtest::OutputFacts facts = rwtest::ProbeOutput(output);
        if (abandon)
            EXPECT_FALSE(std::ifstream(output).good()) << "left: " << output;
        else
        {
            EXPECT_TRUE(facts.opened) << output;
            EXPECT_GT(facts.videoFrames, 0) << output;
        }
    }
    g_jobStepHook = nullptr;
}
