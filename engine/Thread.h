// Base of every thread the engine starts of its own (conversion jobs, the preview player): one
// Win32 thread running the subclass's Run, which ends it from inside when a stop asks it to. No
// thread is ever terminated: a thread ended from outside leaks its stack and may hold locks that
// every later thread needs.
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
    // On the stopping thread, once the stop is asked and before it waits: wakes Run from whatever
    // it waits on, so that it sees StopRequested and ends.
    virtual void OnStopRequested()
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
    // Asks the thread to end (StopRequested, OnStopRequested) and waits up to milliseconds (-1: no
    // limit) for it. 1 when it ended, -1 when no thread was attached, 0 when it still runs after the
    // wait: it is left running, attached, and said so on standard error; a later Stop waits for it
    // again, and the object must live until it has ended. A wait without limit says on standard
    // error when it lasts long, and goes on waiting. A thread that has given its handle back as it
    // ends by itself still runs its last steps (and Wine's end of a thread): Stop waits for those
    // too, so that its caller may delete the object or end the process after it.
    int Stop(int milliseconds);
    // Whether a stop was asked: Run ends when it sees it.
    bool StopRequested() const
    {
        return m_stopRequested;
    }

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

    static constexpr int kNameCapacity = 128;
    // A stop without limit that has waited this long says so, once, and goes on waiting.
    static constexpr DWORD kLongStopMs = 10000;
    static constexpr int kMostSpareThreads = 4;

  protected:
    // One line on standard error about this thread: its id, its name and what.
    void Say(const char* what) const;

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
    // Set by the subclass to name the thread in what is said of it.
    char m_name[kNameCapacity];

  private:
    // Whether the thread ended within the wait (-1: none; a long one is said).
    bool WaitForEnd(HANDLE thread, int milliseconds) const;
};
