#define NOMINMAX
#include "RwTest.h"

#include "JobFixture.h"
#include "engine/CodecLock.h"
#include "common/FaultGuard.h"
#include "engine/converter/FFMpegEncoder.h"
#include "engine/converter/TranscodePipeline.h"

#include <sys/stat.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

using rwtest::MakeJobSettings;

namespace
{
void WriteThroughNull()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

// Leaves the seam and the pipelined mode as it found them.
class FaultSeamScope
{
  public:
    FaultSeamScope(TranscodeFaultSeam seam, bool pipelined) : m_pipelined(g_pipelinedConversion)
    {
        g_pipelinedConversion = pipelined ? 1 : 0;
        g_transcodeFaultSeam = seam;
    }
    ~FaultSeamScope()
    {
        g_transcodeFaultSeam = kFaultNowhere;
        g_pipelinedConversion = m_pipelined;
    }

  private:
    int m_pipelined;
};

// After a job that faulted, the next one converts as usual.
void ExpectTheNextJobEndsDone(const std::string& output, const std::string& arguments)
{
    JobSettings settings = MakeJobSettings(rwtest::Media("clip_h264_aac.mp4"), output, arguments);
    int id = EngineCreateJob(&settings);
    ASSERT_GE(id, kFirstJobId);
    EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id));
    EXPECT_EQ(0, EngineDestroyJob(id));
    EXPECT_TRUE(rwtest::PathExists(output));
    ::remove(output.c_str());
}
} // namespace

TEST(FaultGuard, CatchesAFaultAndPassesExceptionsThrough)
{
    CThread::MarkWin32Thread();
    DWORD code = 0;
    int ran = 0;
    auto fine = [&] { ++ran; };
    EXPECT_TRUE(FaultGuarded(fine, &code));
    EXPECT_EQ(1, ran);
    auto faulty = [] { WriteThroughNull(); };
    EXPECT_FALSE(FaultGuarded(faulty, &code));
    EXPECT_EQ((DWORD)EXCEPTION_ACCESS_VIOLATION, code);
    EXPECT_STREQ("access violation", FaultName(code));
    auto throwing = [] { throw std::runtime_error("thrown"); };
    EXPECT_THROW(FaultGuarded(throwing, &code), std::runtime_error);
    // The guard's frame went with the exception: a later fault is caught by the next guard.
    EXPECT_FALSE(FaultGuarded(faulty, &code));
    auto nested = [&] { EXPECT_FALSE(FaultGuarded(faulty, &code)); };
    EXPECT_TRUE(FaultGuarded(nested, &code));
}

// A fault on the job's thread or on any stage thread ends the job as failed, with the fault named
// in its log; every stage thread ends, the partial output goes, and the next job runs as usual.
// The job sets up its decorations from the user's files on its own thread too: a fault there
// fails the job, never the caller that started it.
TEST(FaultGuard, AFaultingThreadEndsItsJobAsFailed)
{
    const struct
    {
        TranscodeFaultSeam seam;
        bool pipelined;
        const char* where;
    } cases[] = {
        {kFaultJobThread, true, "in the transcode loop"},  {kFaultPictureStage, true, "in the picture stage"},
        {kFaultEncodeStage, true, "in the encoder stage"}, {kFaultMuxStage, true, "in the muxer stage"},
        {kFaultJobThread, false, "in the transcode loop"}, {kFaultDecorations, true, "in the conversion job"},
    };
    rwtest::LogRecorder log;
    const std::string dir = rwtest::ScratchDir("FaultGuardTest");
    const std::string arguments = "-vcodec mpeg4 -s 160x120 -b 300 -acodec aac -ab 96";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.where) + (c.pipelined ? ", pipelined" : ", one thread"));
        const std::string output = dir + "/faulted.mp4";
        const std::string line = std::string("access violation (exception c0000005) ") + c.where;
        const int linesBefore = log.CountContaining(line);
        {
            FaultSeamScope seam(c.seam, c.pipelined);
            JobSettings settings = MakeJobSettings(rwtest::Media("clip_h264_aac.mp4"), output, arguments);
            // The fault is the job's: the caller that starts it never meets it.
            int id = -1;
            DWORD code = 0;
            auto start = [&] { id = EngineCreateJob(&settings); };
            ASSERT_TRUE(FaultGuarded(start, &code));
            ASSERT_GE(id, kFirstJobId);
            EXPECT_EQ(kEncoderFailed, rwtest::WaitForJobEnd(id)); // a hang guard of a minute
            EXPECT_EQ(kProgressFailed, EngineFindJob(id)->GetProgress());
            // Each stage of the kind may fault before the first fault ends the others (the video
            // and the audio encoder both): a line for each.
            EXPECT_GE(log.CountContaining(line), linesBefore + 1);
            EXPECT_EQ(0, TranscodePipeline::LiveStageThreads());
            EXPECT_FALSE(rwtest::PathExists(output));
            EXPECT_EQ(0, EngineDestroyJob(id));
        }
        ExpectTheNextJobEndsDone(output, arguments);
    }
}

// A run ended while an encoder is still busy with the piece the muxer waits for: the encoder
// finishes that piece after the muxer has left, into a place that must still exist. The job fails
// with no fault of its own, every stage ends, and the next job runs as usual. Repeated, since a
// write into freed memory shows only now and then.
TEST(FaultGuard, AnEncoderBusyWhenTheRunEndsFinishesIntoLiveMemory)
{
    const int kRuns = 8;
    rwtest::LogRecorder log;
    const std::string dir = rwtest::ScratchDir("FaultGuardTest");
    const std::string arguments = "-vcodec mpeg4 -s 160x120 -b 300 -an";
    const std::string output = dir + "/ended.mp4";
    for (int run = 0; run < kRuns; ++run)
    {
        SCOPED_TRACE(run);
        const int faultsBefore = log.CountContaining("(exception ");
        {
            FaultSeamScope seam(kEndUnderEncoder, true);
            JobSettings settings = MakeJobSettings(rwtest::Media("clip_h264_aac.mp4"), output, arguments);
            int id = EngineCreateJob(&settings);
            ASSERT_GE(id, kFirstJobId);
            const int state = rwtest::WaitForJobEnd(id); // a hang guard of a minute
            EXPECT_TRUE(state == kEncoderFailed || state == kEncoderException) << state;
            EXPECT_EQ(faultsBefore, log.CountContaining("(exception "));
            EXPECT_EQ(0, TranscodePipeline::LiveStageThreads());
            EXPECT_FALSE(rwtest::PathExists(output));
            EXPECT_EQ(0, EngineDestroyJob(id));
        }
    }
    ExpectTheNextJobEndsDone(output, arguments);
}

namespace
{
// Whether another thread can take the lock now (a recursive lock always gives in to its holder).
template <typename Mutex> bool FreeForOthers(Mutex& mutex)
{
    bool taken = false;
    std::thread other([&] {
        taken = mutex.try_lock();
        if (taken)
            mutex.unlock();
    });
    other.join();
    return taken;
}

void CountDown(void* count)
{
    --*static_cast<int*>(count);
}
} // namespace

// What a faulting body held through the guard's undo entries is given back by the guard that
// recovers, and only by it: a guard further out keeps what its own body holds.
TEST(FaultGuard, GivesBackWhatTheFaultingBodyHeld)
{
    std::mutex outerLock, plain;
    std::recursive_mutex recursive;
    int count = 0;
    DWORD code = 0;
    auto faulty = [&] {
        FaultSafeLock<std::mutex> a(plain);
        FaultSafeLock<std::recursive_mutex> b(recursive);
        FaultSafeLock<std::recursive_mutex> c(recursive, std::try_to_lock);
        ++count;
        FaultUndo undo(CountDown, &count);
        WriteThroughNull();
    };
    auto outer = [&] {
        FaultSafeLock<std::mutex> held(outerLock);
        EXPECT_FALSE(FaultGuarded(faulty, &code));
        EXPECT_FALSE(FreeForOthers(outerLock));
    };
    EXPECT_TRUE(FaultGuarded(outer, &code));
    EXPECT_TRUE(FreeForOthers(plain));
    EXPECT_TRUE(FreeForOthers(recursive));
    EXPECT_TRUE(FreeForOthers(outerLock));
    EXPECT_EQ(0, count);
}

// A fault inside the engine's locked regions (the codec lock of a one-thread codec open; the job
// lock and the codec lock of a run's release) fails its job and leaves no lock held: the next job
// opens its codecs and ends.
TEST(FaultGuard, AFaultInsideALockedRegionLeavesTheNextJobFree)
{
    rwtest::LogRecorder log;
    const std::string dir = rwtest::ScratchDir("FaultGuardLocks");
    const std::string arguments = "-threads 1 -vcodec mpeg4 -s 160x120 -b 300 -acodec aac -ab 96";
    const std::string output = dir + "/locked.mp4";
    const std::string line = "access violation (exception c0000005) in the conversion job";
    for (TranscodeFaultSeam seam : {kFaultCodecOpen, kFaultContextRelease})
    {
        SCOPED_TRACE(seam);
        const int linesBefore = log.CountContaining(line);
        bool codecLockFree = false;
        {
            FaultSeamScope scope(seam, true);
            JobSettings settings = MakeJobSettings(rwtest::Media("clip_h264_aac.mp4"), output, arguments);
            int id = EngineCreateJob(&settings);
            ASSERT_GE(id, kFirstJobId);
            EXPECT_EQ(kEncoderFailed, rwtest::WaitForJobEnd(id));
            EXPECT_EQ(linesBefore + 1, log.CountContaining(line));
            CFFMpegEncoder* job = dynamic_cast<CFFMpegEncoder*>(EngineFindJob(id));
            ASSERT_NE(nullptr, job);
            EXPECT_TRUE(FreeForOthers(job->m_jobLock));
            codecLockFree = FreeForOthers(g_codecLock);
            EXPECT_TRUE(codecLockFree);
            EXPECT_EQ(0, g_codecGuardCount);
            EXPECT_FALSE(rwtest::PathExists(output));
            EXPECT_EQ(0, EngineDestroyJob(id));
        }
        if (!codecLockFree)
            return; // every later job would wait for the lock for ever
        ExpectTheNextJobEndsDone(output, arguments);
    }
}
