#include "RwTest.h"

#include "JobFixture.h"
#include "SdkFolderLink.h"
#include "common/SegmentParts.h"
#include "engine/CodecLock.h"
#include "engine/converter/FFMpegEncoder.h"

#include <sys/stat.h>

#include <atomic>

using rwtest::MakeJobSettings;

namespace
{
const char kJobArguments[] = "-vcodec mpeg4 -b 200 -acodec aac -ab 64";

// The tests catch a job while it runs by holding it after some turns of its transcode loop
// (rwtest::TurnHold), never by betting that a source takes long enough to convert.
class JobControlTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        CThread::MarkWin32Thread();
        m_dir = rwtest::ScratchDir("JobControlTest");
    }
    void TearDown() override
    {
        m_hold.Release();
        EngineDestroyAllJobs();
        CFFMpegEncoder::s_beforeRunState = nullptr;
        g_backgroundConversion = 0;
    }

    int StartJob(const std::string& outputName, const char* arguments = kJobArguments)
    {
        m_output = m_dir + "/" + outputName;
        JobSettings settings = MakeJobSettings(rwtest::Media("long25s.mp4"), m_output, arguments);
        return EngineCreateJob(&settings);
    }

    // Polls until the job's progress passes the value or the job ends (or hangs).
    static float WaitForProgress(CEncoder* job, float above)
    {
        DWORD start = ::GetTickCount();
        while (job->GetProgress() <= above && !rwtest::IsJobFinished(job->m_state) &&
               ::GetTickCount() - start < rwtest::kJobHangLimitMs)
            ::Sleep(5);
        return job->GetProgress();
    }

    long OutputSize() const
    {
        struct stat info;
        return ::stat(m_output.c_str(), &info) == 0 ? (long)info.st_size : -1;
    }
    // The size of the file the job writes, under a name of its own until it is finished, or of the
    // output when there is none (-1: neither).
    long WrittenSize() const
    {
        struct stat info;
        return ::stat(rwtest::FileBeingWritten(m_output).c_str(), &info) == 0 ? (long)info.st_size : -1;
    }

    std::string m_dir;
    std::string m_output;
    rwtest::TurnHold m_hold{-1};
};
} // namespace

TEST_F(JobControlTest, PauseHoldsProgressAndResumeGoesOn)
{
    m_hold.Allow(200);
    int id = StartJob("paused.mp4");
    ASSERT_GE(id, kFirstJobId);
    CFFMpegEncoder* job = dynamic_cast<CFFMpegEncoder*>(EngineFindJob(id));
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(rwtest::WaitUntilHeld(job));
    EXPECT_GT(job->GetProgress(), 0.0f);
    EXPECT_EQ(0, job->Pause());
    EXPECT_EQ(kEncoderPaused, (EncoderState)job->m_state);
    // Nothing holds the paused job but the pause.
    m_hold.Release();
    ASSERT_TRUE(rwtest::PausedJobHolds(job, m_output));
    const float held = job->GetProgress();

    EXPECT_EQ(0, job->Resume());
    EXPECT_EQ(kEncoderRunning, (EncoderState)job->m_state);
    EXPECT_GT(WaitForProgress(job, held), held);
    EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id));
    EXPECT_EQ(kProgressDone, job->GetProgress());
}

TEST_F(JobControlTest, PauseAndResumeLeaveAnEndedJobAlone)
{
    int id = StartJob("bad.mp4", "-no_such_option 1");
    ASSERT_GE(id, kFirstJobId);
    CEncoder* job = EngineFindJob(id);
    EXPECT_EQ(kEncoderFailed, rwtest::WaitForJobEnd(id));
    EXPECT_EQ(0, job->Pause());
    EXPECT_EQ(kEncoderFailed, (EncoderState)job->m_state);
    EXPECT_EQ(0, job->Resume());
    EXPECT_EQ(kEncoderFailed, (EncoderState)job->m_state);
}

TEST_F(JobControlTest, StopEndsARunningJobAndTheOutputCanBeDeleted)
{
    for (bool pausedFirst : {false, true})
    {
        SCOPED_TRACE(pausedFirst ? "paused" : "running");
        m_hold.Allow(100);
        int id = StartJob(pausedFirst ? "stopped-paused.mp4" : "stopped.mp4");
        ASSERT_GE(id, kFirstJobId);
        CEncoder* job = EngineFindJob(id);
        ASSERT_TRUE(rwtest::WaitUntilHeld(job));
        EXPECT_GT(job->GetProgress(), 0.0f);
        if (pausedFirst)
            job->Pause();
        DWORD start = ::GetTickCount();
        EXPECT_EQ(0, job->Stop());
        printf("stopped after %lu ms\n", (unsigned long)(::GetTickCount() - start));
        EXPECT_EQ(kEncoderStopped, (EncoderState)job->m_state);
        EXPECT_EQ(kProgressFailed, job->GetProgress());
        EXPECT_GT(OutputSize(), 0);
        std::string win32 = rwtest::ToWin32Path(m_output);
        EXPECT_TRUE(::DeleteFileA(win32.c_str()));
        EXPECT_EQ(-1, OutputSize());
        EXPECT_EQ(0, EngineDestroyJob(id));
    }
}

TEST_F(JobControlTest, StopRightAfterCreation)
{
    m_hold.Allow(0);
    int id = StartJob("early.mp4");
    ASSERT_GE(id, kFirstJobId);
    CEncoder* job = EngineFindJob(id);
    EXPECT_EQ(0, job->Stop());
    EXPECT_EQ(kEncoderStopped, (EncoderState)job->m_state);
    EXPECT_EQ(kProgressFailed, job->GetProgress());
}

namespace
{
DWORD WINAPI StopJob(void* job)
{
    static_cast<CEncoder*>(job)->Stop();
    return 0;
}
} // namespace

// A job stopped after it made its output file but before it wrote a single packet would leave a
// container without streams: it removes that file as it removes any unfinished one.
TEST_F(JobControlTest, StopBeforeAnythingWasWrittenLeavesNoFile)
{
    // One-thread codecs open under the codec lock: holding it keeps the job just before its first
    // packet, with its output file made.
    std::unique_lock<std::mutex> codecs(g_codecLock);
    int id = StartJob("nothing.mp4", "-threads 1 -vcodec mpeg4 -acodec aac");
    ASSERT_GE(id, kFirstJobId);
    CFFMpegEncoder* job = static_cast<CFFMpegEncoder*>(EngineFindJob(id));
    // The file comes unless the job ended first (or hangs).
    DWORD start = ::GetTickCount();
    while (WrittenSize() < 0 && !rwtest::IsJobFinished(job->m_state) &&
           ::GetTickCount() - start < rwtest::kJobHangLimitMs)
        ::Sleep(5);
    ASSERT_GE(WrittenSize(), 0) << "the job ended in state " << job->m_state << " before it made its output";
    HANDLE stopper = ::CreateThread(nullptr, 0, StopJob, job, 0, nullptr);
    ASSERT_NE(nullptr, stopper);
    while (!job->m_stopFlag)
        ::Sleep(1);
    codecs.unlock();
    // The stop returns once the job's thread has wound down: only a hang outlasts the limit.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(stopper, rwtest::kJobHangLimitMs));
    ::CloseHandle(stopper);
    EXPECT_EQ(kEncoderStopped, (EncoderState)job->m_state);
    EXPECT_EQ(-1, WrittenSize());
}

TEST_F(JobControlTest, SegmentedJobRunsBetweenItsSegments)
{
    // Each run leaves the job idle when it releases its context; the next run must report it
    // running again, or a pause given then would be lost and the task would look idle. The job is
    // held every few turns of its loop, in every segment, and must read running each time.
    const long kStep = 5;
    m_hold.Allow(kStep);
    int id = StartJob("seg.mp4", "-vcodec mpeg4 -b 200 -an -t 5");
    ASSERT_GE(id, kFirstJobId);
    CFFMpegEncoder* job = dynamic_cast<CFFMpegEncoder*>(EngineFindJob(id));
    ASSERT_NE(job, nullptr);
    std::vector<int> segments; // the segment of each hold
    for (long turns = kStep; rwtest::WaitUntilHeld(job); turns += kStep)
    {
        ASSERT_EQ(kEncoderRunning, (EncoderState)job->m_state) << "held in segment " << job->m_record.segmentNumber;
        segments.push_back(job->m_record.segmentNumber);
        m_hold.Allow(turns + kStep);
    }
    m_hold.Release();
    EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id));
    ASSERT_FALSE(segments.empty());
    EXPECT_GE(segments.back(), 2) << "the job was held in one segment only";
    EXPECT_GE(segments.size(), 10u);
}

namespace
{
// The run (1 for the first) at whose start PauseAsTheRunStarts pauses the job, once.
std::atomic<int> g_pauseAtRun{0};
std::atomic<bool> g_pauseSent{false};

// A pause that comes just after the worker read the pause request and before it set the run's
// state.
void PauseAsTheRunStarts(CFFMpegEncoder* job)
{
    if (job->m_record.segmentNumber == g_pauseAtRun && !g_pauseSent.exchange(true))
        job->Pause();
}
} // namespace

// A pause that comes as a run starts, the first or a later one of a segmented job (which the
// release of the run before left idle), holds: the job does not convert on while it shows paused,
// and Resume lets it go on to its end.
TEST_F(JobControlTest, PauseAsARunStartsHolds)
{
    CFFMpegEncoder::s_beforeRunState = PauseAsTheRunStarts;
    for (int run : {1, 2})
    {
        SCOPED_TRACE("paused as run " + std::to_string(run) + " starts");
        g_pauseAtRun = run;
        g_pauseSent = false;
        const int id = StartJob("starting" + std::to_string(run) + ".mp4", "-vcodec mpeg4 -b 200 -an -t 5");
        ASSERT_GE(id, kFirstJobId);
        CFFMpegEncoder* job = dynamic_cast<CFFMpegEncoder*>(EngineFindJob(id));
        ASSERT_NE(job, nullptr);
        const std::string part = SegmentFileName(m_output, run);
        ASSERT_TRUE(rwtest::PausedJobHolds(job, part)) << "segment " << job->m_record.segmentNumber;
        EXPECT_TRUE(g_pauseSent);
        EXPECT_EQ(run, job->m_record.segmentNumber) << "the job converted on after the pause";
        EXPECT_EQ(0, job->Resume());
        EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id));
        EXPECT_EQ(0, EngineDestroyJob(id));
    }
}

// A stop that comes after the job ended (the task manager's picture of it is up to a poll old)
// leaves the job's final state alone: "done" stays done, "failed" stays failed, for every kind of
// job.
TEST_F(JobControlTest, StopAfterTheEndKeepsTheFinalState)
{
    g_backgroundConversion = 0;
    rwtest::SdkFolderLink sdk;
    const struct
    {
        const char* output;
        const char* arguments;
        EncoderState end;
    } cases[] = {
        {"finished.mp4", "-vcodec mpeg4 -b 200 -acodec aac -ab 64", kEncoderDone},
        {"refused.mp4", "-no_such_option 1", kEncoderFailed},
        {"finished.dpg", "-vcodec mpeg1video -s 96x72 -r 20 -b 256 -acodec mp2 -ab 128 -ar 32000", kEncoderDone},
        {"finished.rmvb", "-s 96x72 -vb 128", kEncoderDone},
        {"refused.rmvb", "-vb 451", kEncoderFailed}, // no audience of that rate
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        int id = StartJob(c.output, c.arguments);
        ASSERT_GE(id, kFirstJobId);
        CEncoder* job = EngineFindJob(id);
        ASSERT_EQ(c.end, rwtest::WaitForJobEnd(id));
        const float progress = job->GetProgress();
        EXPECT_EQ(0, job->Stop());
        EXPECT_EQ(c.end, (EncoderState)job->m_state);
        EXPECT_EQ(progress, job->GetProgress());
        EXPECT_EQ(0, EngineDestroyJob(id));
    }
}

// A frame size the converter refuses ends the job failed with the reason in its log and no file,
// instead of padding the pictures into a file of another size that ends "done". A frame too large
// to encode within bounded memory is refused before any encoder takes its memory, with the limit.
TEST_F(JobControlTest, ARefusedFrameSizeFailsTheJobWithItsReason)
{
    g_backgroundConversion = 0;
    const struct
    {
        const char* options;
        const char* reason;
    } cases[] = {
        {"-s 481x320", "Incorrect frame size\n"},
        {"-s 480x321", "Incorrect frame size\n"},
        {"-s 8192x8192", "a frame larger than 4096x2304 (9437184 pixels) cannot be encoded within bounded memory"},
        {"-s 4096x2304 -padtop 16", "Frame size 4096x2320 is larger than 4096x2304"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options);
        rwtest::LogRecorder log;
        int id = StartJob("odd.mp4", (std::string("-vcodec mpeg4 -b 200 -acodec aac -ab 64 ") + c.options).c_str());
        ASSERT_GE(id, kFirstJobId);
        EXPECT_EQ(kEncoderFailed, rwtest::WaitForJobEnd(id));
        int lines = 0;
        for (const auto& line : rwtest::LogRecorder::Snapshot())
            lines += line.first == id && line.second.find(c.reason) != std::string::npos;
        EXPECT_EQ(1, lines);
        EXPECT_EQ(-1, OutputSize());
        EXPECT_EQ(0, EngineDestroyJob(id));
    }
}
