// Base of every thread the engine starts of its own (conversion jobs, the preview player): one
// Win32 thread running the subclass's Run, stoppable with a time-out after which it is terminated.
#pragma once

#include <windows.h>

#include <atomic>

class CThread
{
  public:
    CThread();
    virtual ~CThread();

    virtual int Run() = 0;
    virtual void OnBeforeStart()
    {
    }
    virtual void OnStarted()
    {
    }
    virtual void OnStopped(int timedOut)
    {
        (void)timedOut;
    }
    virtual void OnExit()
    {
    }
    virtual void OnException()
    {
    }
    // A processor fault (an access violation...) ended Run: code is its exception code. The
    // thread goes on to its normal end afterwards.
    virtual void OnFault(DWORD code)
    {
        (void)code;
        OnException();
    }

    // True when the thread was created.
    bool Start();
    // Waits up to milliseconds (-1: no limit) for the thread to end. 1 when it ended by itself,
    // 0 when it had to be terminated, -1 when no thread was attached. A thread that has given its
    // handle back as it ends by itself still runs its last steps (and Wine's end of a thread): Stop
    // waits for those too, so that its caller may delete the object or end the process after it.
    int Stop(int milliseconds);

    // True once a thread was started and has ended, whichever way it ended (also when it never
    // reached the end of its procedure).
    bool HasEnded() const;

    static DWORD WINAPI ThreadProc(LPVOID param);

    // Whether the calling thread may call Win32: true on threads this class started and on
    // threads marked with MarkWin32Thread (the UI thread). FFmpeg's and libx264's own threads
    // are plain threads and stay unmarked.
    static bool IsWin32Thread();
    static void MarkWin32Thread();

    // Called on a thread that ends by itself once it has given its handle back, before it leaves its
    // procedure: tests hold the thread there, as a loaded machine may (nothing else sets it).
    typedef void (*EndingHook)();
    static std::atomic<EndingHook> s_afterHandleReturned;

    static constexpr DWORD kStopExitCode = (DWORD)-8888;
    static constexpr DWORD kDestroyExitCode = (DWORD)-8008;
    static constexpr int kNameCapacity = 128;
    static constexpr int kMostSpareThreads = 4;

  protected:
    std::atomic<HANDLE> m_hThread; // INVALID_HANDLE_VALUE when no thread is attached
    // A handle of the last started thread of its own, kept until the object goes: tells whether
    // that thread still runs.
    std::atomic<HANDLE> m_watch;
    DWORD m_threadId;
    std::atomic<bool> m_stopRequested;
    std::atomic<bool> m_selfDelete;
    // Whether the thread is taken from the parked spares and, ending by itself, parks one: set by
    // the conversion jobs, which follow one another.
    bool m_spareThreads;
    char m_name[kNameCapacity];
};
