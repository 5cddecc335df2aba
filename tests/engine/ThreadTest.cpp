#include "RwTest.h"

#include "engine/SpareThreads.h"
#include "engine/Thread.h"

#include <tlhelp32.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace
{
std::atomic<bool> g_keepBusy(false);
std::atomic<int> g_destroyed(0);

// Records what the base class calls, and keeps a handle of its own to read the exit code.
class ProbeThread : public CThread
{
  public:
    enum Mode
    {
        kReturn,
        kThrow,
        kBusy,         // runs while g_keepBusy, whatever a stop asks
        kUntilStopped, // runs until a Stop has taken its handle
        kUntilAsked,   // runs until a stop is asked, and reads nothing of the object but that
        kUntilWoken    // waits until the stop's wake-up
    };

    explicit ProbeThread(Mode mode, bool spareThreads = false)
        : m_mode(mode), m_wake(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        m_spareThreads = spareThreads;
    }
    ~ProbeThread() override
    {
        ++g_destroyed;
        if (m_watch)
            ::CloseHandle(m_watch);
        ::CloseHandle(m_wake);
    }

    int Run() override
    {
        m_ranOnWin32Thread = IsWin32Thread();
        m_running = true;
        if (m_mode == kThrow)
            throw std::runtime_error("run failed");
        while (m_mode == kBusy && g_keepBusy)
            ::Sleep(1);
        while (m_mode == kUntilStopped && m_hThread.load() != INVALID_HANDLE_VALUE)
            ::Sleep(1);
        if (m_mode == kUntilAsked)
            while (!StopRequested())
                ::Sleep(1);
        if (m_mode == kUntilWoken)
            ::WaitForSingleObject(m_wake, INFINITE);
        return 0;
    }
    void OnStopRequested() override
    {
        ::SetEvent(m_wake);
    }
    void OnStarted() override
    {
        ::DuplicateHandle(::GetCurrentProcess(), m_hThread.load(), ::GetCurrentProcess(), &m_watch, 0, FALSE,
                          DUPLICATE_SAME_ACCESS);
    }
    void OnStopped(int timedOut) override
    {
        m_stoppedWith = timedOut;
    }
    void OnExit() override
    {
        m_exited = true;
    }
    void OnException() override
    {
        m_exception = true;
    }

    void SetSelfDelete()
    {
        m_selfDelete = true;
    }

    const Mode m_mode;
    const HANDLE m_wake;
    HANDLE m_watch = nullptr;
    std::atomic<bool> m_ranOnWin32Thread{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_exited{false};
    std::atomic<bool> m_exception{false};
    int m_stoppedWith = -1;
};

// Waits until the thread is inside its Run. A thread ended before that dies in its start-up,
// where it may hold the loader's lock: no thread of the process could start after it.
bool WaitUntilRunning(const ProbeThread& thread)
{
    // A generous limit: a loaded machine may leave the thread unscheduled for seconds.
    for (int i = 0; i < 60000 && !thread.m_running; ++i)
        ::Sleep(1);
    return thread.m_running;
}

int ThreadsOfProcess()
{
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL ok = ::Thread32First(snap, &entry); ok; ok = ::Thread32Next(snap, &entry))
        count += entry.th32OwnerProcessID == ::GetCurrentProcessId();
    ::CloseHandle(snap);
    return count;
}

DWORD ExitCodeAfterEnd(HANDLE thread)
{
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread, 10000));
    DWORD code = 12345;
    ::GetExitCodeThread(thread, &code);
    return code;
}
} // namespace

TEST(Thread, EndsByItselfThenStopFindsNoThread)
{
    ProbeThread thread(ProbeThread::kReturn);
    ASSERT_TRUE(thread.Start());
    EXPECT_EQ(0u, ExitCodeAfterEnd(thread.m_watch));
    EXPECT_TRUE(thread.m_ranOnWin32Thread);
    EXPECT_TRUE(thread.m_exited);
    // The ending thread took its own handle before it ended.
    EXPECT_EQ(-1, thread.Stop(-1));
    EXPECT_EQ(-1, thread.m_stoppedWith);
}

TEST(Thread, ThrowingRunEndsNormally)
{
    ProbeThread thread(ProbeThread::kThrow);
    ASSERT_TRUE(thread.Start());
    EXPECT_EQ(0u, ExitCodeAfterEnd(thread.m_watch));
    EXPECT_TRUE(thread.m_exception);
    EXPECT_TRUE(thread.m_exited);
}

TEST(Thread, StopWaitsForTheThread)
{
    ProbeThread thread(ProbeThread::kUntilStopped);
    ASSERT_TRUE(thread.Start());
    EXPECT_EQ(1, thread.Stop(-1));
    EXPECT_EQ(0, thread.m_stoppedWith);
    EXPECT_EQ(0u, ExitCodeAfterEnd(thread.m_watch));
}

// A stop wakes the thread from its wait (OnStopRequested), and the thread ends from inside.
TEST(Thread, AStopWakesTheThreadWhichEndsItself)
{
    ProbeThread thread(ProbeThread::kUntilWoken);
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(WaitUntilRunning(thread));
    EXPECT_EQ(1, thread.Stop(-1));
    EXPECT_EQ(0, thread.m_stoppedWith);
    EXPECT_EQ(0u, ExitCodeAfterEnd(thread.m_watch));
    EXPECT_TRUE(thread.m_exited);
}

// A thread that has not ended when the stop's wait runs out is left running, never terminated: a
// later stop waits for it, and it ends from inside.
TEST(Thread, AStopThatRunsOutLeavesTheThreadRunning)
{
    g_keepBusy = true;
    ProbeThread thread(ProbeThread::kBusy);
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(WaitUntilRunning(thread));
    EXPECT_EQ(0, thread.Stop(0));
    EXPECT_EQ(1, thread.m_stoppedWith);
    EXPECT_EQ(DWORD(WAIT_TIMEOUT), ::WaitForSingleObject(thread.m_watch, 0));
    g_keepBusy = false;
    // Ended meanwhile by itself (-1) or waited for (1): never a thread cut off.
    EXPECT_NE(0, thread.Stop(-1));
    EXPECT_EQ(0u, ExitCodeAfterEnd(thread.m_watch));
    EXPECT_TRUE(thread.m_exited);
}

// An object that goes while its thread runs asks the thread to end and waits for it: the thread
// ends from inside before the object is gone.
TEST(Thread, DestroyingARunningThreadAsksItToEndAndWaits)
{
    HANDLE watch = nullptr;
    {
        ProbeThread thread(ProbeThread::kUntilAsked);
        ASSERT_TRUE(thread.Start());
        ::DuplicateHandle(::GetCurrentProcess(), thread.m_watch, ::GetCurrentProcess(), &watch, 0, FALSE,
                          DUPLICATE_SAME_ACCESS);
        // Destroyed only inside Run: before it, the derived part would be gone when the thread
        // calls Run through the object.
        ASSERT_TRUE(WaitUntilRunning(thread));
    }
    EXPECT_EQ(DWORD(WAIT_OBJECT_0), ::WaitForSingleObject(watch, 0)) << "the object went before its thread ended";
    EXPECT_EQ(0u, ExitCodeAfterEnd(watch));
    ::CloseHandle(watch);
}

TEST(Thread, SelfDeletingThreadDeletesItsObject)
{
    int before = g_destroyed;
    g_keepBusy = true;
    ProbeThread* thread = new ProbeThread(ProbeThread::kBusy);
    thread->SetSelfDelete();
    ASSERT_TRUE(thread->Start());
    g_keepBusy = false;
    // A generous limit: a loaded machine may leave the thread unscheduled for seconds.
    for (int i = 0; i < 60000 && g_destroyed == before; ++i)
        ::Sleep(1);
    EXPECT_EQ(before + 1, g_destroyed);
}

// A job thread that ends by itself parks a thread for the next job, which then starts without
// creating one and behaves as a thread of its own would: ends, throws, is stopped, or is left
// running by a stop whose wait ran out and then ends from inside.
TEST(Thread, JobsRunOnTheThreadTheJobBeforeThemParked)
{
    CSpareThreads::EndAll();
    {
        ProbeThread first(ProbeThread::kReturn, true);
        ASSERT_TRUE(first.Start());
        EXPECT_EQ(0u, ExitCodeAfterEnd(first.m_watch));
    }
    // The thread parks before it gives its handle back, so before its end can be seen.
    ASSERT_EQ(1, CSpareThreads::Parked());

    // A thread of another kind neither takes nor leaves one.
    {
        ProbeThread other(ProbeThread::kReturn);
        ASSERT_TRUE(other.Start());
        EXPECT_EQ(0u, ExitCodeAfterEnd(other.m_watch));
        EXPECT_EQ(1, CSpareThreads::Parked());
    }

    struct Case
    {
        ProbeThread::Mode mode;
        int stopWaitMs; // -2: none, the thread ends by itself
        DWORD exitCode;
        int parkedAfter;
    } const cases[] = {
        {ProbeThread::kReturn, -2, 0, 1},
        {ProbeThread::kThrow, -2, 0, 1},
        {ProbeThread::kUntilStopped, -1, 0, 0},
        {ProbeThread::kBusy, 0, 0, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(int(test.mode));
        CSpareThreads::EndAll();
        CSpareThreads::Park(1);
        ASSERT_EQ(1, CSpareThreads::Parked());
        g_keepBusy = true;
        ProbeThread job(test.mode, true);
        ASSERT_TRUE(job.Start());
        EXPECT_EQ(0, CSpareThreads::Parked());
        ASSERT_TRUE(WaitUntilRunning(job));
        EXPECT_TRUE(job.m_ranOnWin32Thread);
        if (test.stopWaitMs != -2)
            EXPECT_EQ(test.stopWaitMs < 0 ? 1 : 0, job.Stop(test.stopWaitMs));
        g_keepBusy = false;
        EXPECT_EQ(test.exitCode, ExitCodeAfterEnd(job.m_watch));
        EXPECT_EQ(test.mode == ProbeThread::kThrow, bool(job.m_exception));
        EXPECT_EQ(test.parkedAfter, CSpareThreads::Parked());
    }

    // Ending the parked threads ends them: none is left waiting.
    for (int i = 0; i < 3; ++i)
        CSpareThreads::Park(CThread::kMostSpareThreads);
    ASSERT_EQ(3, CSpareThreads::Parked());
    const int threadsParked = ThreadsOfProcess();
    CSpareThreads::EndAll();
    EXPECT_EQ(0, CSpareThreads::Parked());
    EXPECT_LE(ThreadsOfProcess(), threadsParked - 3);
}
