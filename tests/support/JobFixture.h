// Shared helpers of the engine's job tests: job settings from test paths, waiting for a job's end
// and a log sink that records what reaches it.
#pragma once

#include "RwTest.h"

#include "engine/Encoder.h"
#include "engine/Engine.h"
#include "engine/FaultSeam.h"
#include "engine/JobSettings.h"
#include "engine/Thread.h"
#include "engine/converter/DiskRoom.h"
#include "engine/converter/FFMpegEncoder.h"

#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace rwtest
{
// Job settings as the task manager fills them: Win32 paths in the ANSI code page. An empty
// output keeps the field empty.
inline JobSettings MakeJobSettings(const std::string& sourceUnix, const std::string& outputUnix,
                                   const std::string& arguments = std::string())
{
    JobSettings settings;
    memset(&settings, 0, sizeof(settings));
    std::string source = ToWin32Path(sourceUnix);
    std::string output = outputUnix.empty() ? std::string() : ToWin32Path(outputUnix);
    if (source.empty())
        source = "Z:" + sourceUnix; // a missing file's folder may be missing too
    strncpy(settings.sourcePath, source.c_str(), sizeof(settings.sourcePath) - 1);
    strncpy(settings.outputPath, output.c_str(), sizeof(settings.outputPath) - 1);
    strncpy(settings.argumentText, arguments.c_str(), sizeof(settings.argumentText) - 1);
    return settings;
}

inline bool IsJobFinished(EncoderState state)
{
    return state != kEncoderRunning && state != kEncoderPaused && state != kEncoderIdle;
}

// How long a wait for a job's end or hold may take before it counts as a hang: far above any job's
// time on a loaded machine (where jobs take 4 to 15 times their quiet time), below the suite's
// time-out, so that a job that never ends fails its test with its name rather than the suite.
const DWORD kJobHangLimitMs = 600000;

// Polls the job every 10 ms until it has ended; gives its state (kEncoderRunning on time-out).
inline EncoderState WaitForJobEnd(int jobId, DWORD timeoutMilliseconds = kJobHangLimitMs)
{
    DWORD start = ::GetTickCount();
    for (;;)
    {
        CEncoder* job = EngineFindJob(jobId);
        if (!job)
            return kEncoderFailed;
        EncoderState state = job->m_state;
        if (IsJobFinished(state))
            return state;
        if (::GetTickCount() - start > timeoutMilliseconds)
            return kEncoderRunning;
        ::Sleep(10);
    }
}

// Holds every converting job after the turns it allows (the engine's turn limit) while it lives,
// and lets them go at its end: a test catches a job under way so however fast the machine is.
class TurnHold
{
  public:
    explicit TurnHold(long turns = 0)
    {
        Allow(turns);
    }
    ~TurnHold()
    {
        Release();
    }
    TurnHold(const TurnHold&) = delete;
    TurnHold& operator=(const TurnHold&) = delete;

    // Each job takes turns until it has taken `turns` in all, then waits.
    void Allow(long turns)
    {
        g_transcodeTurnLimit = turns;
    }
    void Release()
    {
        g_transcodeTurnLimit = -1;
    }
};

// Holds every engine thread that ends by itself in its last steps, after it has given its handle
// back (CThread::s_afterHandleReturned), until Release or for at most kMostHeldMs: a test catches a
// job's worker there, as a loaded machine may leave it, and sees what waits for its end.
class ThreadEndHold
{
  public:
    static const int kMostHeldMs = 3000;

    ThreadEndHold()
    {
        State().released = false;
        State().thread = nullptr;
        CThread::s_afterHandleReturned = Hold;
    }
    ~ThreadEndHold()
    {
        Release();
        CThread::s_afterHandleReturned = nullptr;
        HANDLE thread = State().thread.exchange(nullptr);
        if (thread)
        {
            ::WaitForSingleObject(thread, INFINITE);
            ::CloseHandle(thread);
        }
    }
    ThreadEndHold(const ThreadEndHold&) = delete;
    ThreadEndHold& operator=(const ThreadEndHold&) = delete;

    // Waits (up to kJobHangLimitMs) until a thread is held; false when none came.
    bool WaitUntilHeld() const
    {
        const DWORD start = ::GetTickCount();
        while (!State().thread.load())
        {
            if (::GetTickCount() - start > kJobHangLimitMs)
                return false;
            ::Sleep(1);
        }
        return true;
    }
    // Whether the held thread has ended, also the last steps after the hold.
    bool HeldThreadEnded() const
    {
        HANDLE thread = State().thread.load();
        return thread && ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    }
    void Release()
    {
        State().released = true;
    }

  private:
    struct Shared
    {
        std::atomic<bool> released{false};
        std::atomic<HANDLE> thread{nullptr};
    };
    static Shared& State()
    {
        static Shared shared;
        return shared;
    }
    static void Hold()
    {
        HANDLE self = ::OpenThread(SYNCHRONIZE, FALSE, ::GetCurrentThreadId());
        HANDLE none = nullptr;
        if (!State().thread.compare_exchange_strong(none, self))
        {
            ::CloseHandle(self);
            return;
        }
        for (int waited = 0; waited < kMostHeldMs && !State().released; ++waited)
            ::Sleep(1);
    }
};

// A file's bytes (empty when it cannot be read), and a file made of the bytes given.
inline std::string FileBytes(const std::string& path)
{
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    for (int c; file && (c = fgetc(file)) != EOF;)
        bytes += static_cast<char>(c);
    if (file)
        fclose(file);
    return bytes;
}

inline bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    const bool written = file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return file && fclose(file) == 0 && written;
}

// The file a job writes an output into until it is finished, under a name of its own beside it
// ("out.mp4.4242-7.mp4": the output's name, the writer's process and count, its extension), or the
// output's own path where no such file is there: what a test that watches a running job's file reads.
inline std::string FileBeingWritten(const std::string& outputUnix)
{
    const size_t slash = outputUnix.rfind('/');
    const std::string folder = outputUnix.substr(0, slash + 1), name = outputUnix.substr(slash + 1);
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    std::string found = outputUnix;
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    while (const dirent* entry = listing ? ::readdir(listing) : nullptr)
    {
        const std::string other = entry->d_name;
        if (other.size() <= name.size() + extension.size() + 1 || other.compare(0, name.size() + 1, name + ".") ||
            other.compare(other.size() - extension.size(), extension.size(), extension))
            continue;
        const std::string tag = other.substr(name.size() + 1, other.size() - name.size() - 1 - extension.size());
        if (tag.find_first_not_of("0123456789-") == std::string::npos && tag.find('-') != std::string::npos)
            found = folder + other;
    }
    if (listing)
        ::closedir(listing);
    return found;
}

// The disk seen nearly full (1 MB left) wherever the test's rule says so of the path a job asks
// about (the file being written, or a RealMedia job's folder), with room elsewhere, while this
// lives: a job fails so after its output's header, at the moment the rule picks.
class DiskFullWhere
{
  public:
    explicit DiskFullWhere(std::function<bool(const std::string& path)> full)
    {
        Rule() = std::move(full);
        m_real = g_diskRoomQuery.exchange(Query);
    }
    ~DiskFullWhere()
    {
        g_diskRoomQuery = m_real;
        Rule() = nullptr;
    }
    DiskFullWhere(const DiskFullWhere&) = delete;
    DiskFullWhere& operator=(const DiskFullWhere&) = delete;

    // The rule of a file whose name (under the name it is written under until it is finished)
    // begins with the output's or a part's name.
    static std::function<bool(const std::string&)> ForFile(const std::string& name)
    {
        return [name](const std::string& path) {
            return path.compare(path.rfind('/') + 1, name.size() + 1, name + ".") == 0;
        };
    }

  private:
    static std::function<bool(const std::string&)>& Rule()
    {
        static std::function<bool(const std::string&)> rule;
        return rule;
    }
    static int64_t Query(const char* unixPath)
    {
        return Rule() && Rule()(unixPath ? unixPath : "") ? 1024 * 1024 : -1;
    }
    DiskRoomQuery m_real;
};

// Waits until the converting job waits at the turn limit now set: two turns held after the call,
// so that the later one saw the limit. False when the job ended first or after kJobHangLimitMs.
inline bool WaitUntilHeld(CEncoder* encoder)
{
    CFFMpegEncoder* job = dynamic_cast<CFFMpegEncoder*>(encoder);
    if (!job)
        return false;
    const unsigned before = job->m_heldTurns;
    const DWORD start = ::GetTickCount();
    while (job->m_heldTurns - before < 2)
    {
        if (IsJobFinished(job->m_state) || ::GetTickCount() - start > kJobHangLimitMs)
            return false;
        ::Sleep(1);
    }
    return true;
}

// Waits until the paused job's loop has come round `turns` times more than `after` (counting
// its paused turns, or only those at rest), within kJobHangLimitMs; true when it has.
inline bool WaitForPausedTurns(CFFMpegEncoder* job, unsigned after, unsigned turns, bool resting = false)
{
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        if ((resting ? job->m_restingTurns : job->m_pausedTurns) - after >= turns)
            return true;
        if (IsJobFinished(job->m_state) || ::GetTickCount() - start >= kJobHangLimitMs)
            return false;
        ::Sleep(5);
    }
}

// Whether the paused job holds where it is: once the loop has come to rest (what was decoded
// before the pause is encoded and written), the progress and the output's size stay as they are
// over five more turns of the paused loop, the job paused all along.
inline testing::AssertionResult PausedJobHolds(CFFMpegEncoder* job, const std::string& outputUnix)
{
    auto size = [&] {
        struct stat info;
        return ::stat(FileBeingWritten(outputUnix).c_str(), &info) == 0 ? (long long)info.st_size : -1;
    };
    if (!WaitForPausedTurns(job, job->m_restingTurns, 1, true))
        return testing::AssertionFailure() << "the paused job never came to rest; state " << (int)job->m_state;
    const float held = job->GetProgress();
    const long long bytes = size();
    if (!WaitForPausedTurns(job, job->m_pausedTurns, 5))
        return testing::AssertionFailure() << "the paused loop did not turn; state " << (int)job->m_state;
    if (held != job->GetProgress() || bytes != size() || job->m_state != kEncoderPaused)
        return testing::AssertionFailure()
               << "the paused job went on: progress " << held << " -> " << job->GetProgress() << ", " << bytes << " -> "
               << size() << " bytes, state " << (int)job->m_state;
    return testing::AssertionSuccess();
}

// Records every line handed to the engine's log sink.
class LogRecorder
{
  public:
    LogRecorder()
    {
        CThread::MarkWin32Thread();
        Lines().clear();
        OffWin32Calls() = 0;
        g_engineLogSink = Record;
    }
    ~LogRecorder()
    {
        g_engineLogSink = nullptr;
        EXPECT_EQ(0, OffWin32Calls());
    }

    static std::vector<std::pair<int, std::string>> Snapshot()
    {
        std::lock_guard<std::mutex> guard(Lock());
        return Lines();
    }
    // Every line a job logged, in order, as one text.
    static std::string LogOf(int jobId)
    {
        std::string log;
        for (const auto& line : Snapshot())
            if (line.first == jobId)
                log += line.second;
        return log;
    }
    static int CountFor(int jobId, const std::string& text)
    {
        int count = 0;
        for (const auto& line : Snapshot())
            count += line.first == jobId && line.second == text;
        return count;
    }
    static int CountContaining(const std::string& part)
    {
        int count = 0;
        for (const auto& line : Snapshot())
            count += line.second.find(part) != std::string::npos;
        return count;
    }

    // Calls of the sink on threads that may not call Win32: must stay 0.
    static int& OffWin32Calls()
    {
        static int calls = 0;
        return calls;
    }

  private:
    static int Record(int jobId, const char* text)
    {
        if (!CThread::IsWin32Thread())
            ++OffWin32Calls();
        std::lock_guard<std::mutex> guard(Lock());
        Lines().emplace_back(jobId, text);
        return 0;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::pair<int, std::string>>& Lines()
    {
        static std::vector<std::pair<int, std::string>> lines;
        return lines;
    }
};
} // namespace rwtest
