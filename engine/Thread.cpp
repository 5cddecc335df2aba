#include "engine/Thread.h"

#include "common/FaultGuard.h"
#include "engine/SpareThreads.h"

#include <stdio.h>
#include <string.h>

namespace
{
thread_local bool t_isWin32Thread = false;
}

void CThread::Say(const char* what) const
{
    fprintf(stderr, "Thread %lu%s%s %s\n", static_cast<unsigned long>(m_threadId), m_name[0] ? " " : "", m_name, what);
}

std::atomic<CThread::EndingHook> CThread::s_afterHandleReturned{nullptr};

CThread::CThread()
    : m_hThread(INVALID_HANDLE_VALUE), m_watch(nullptr), m_threadId(0), m_stopRequested(false), m_selfDelete(false),
      m_spareThreads(false)
{
    memset(m_name, 0, sizeof(m_name));
}

CThread::~CThread()
{
    // Every owner stops its thread before the object goes. One that did not has its thread asked
    // to end here and waited for, never terminated; what of the object the thread may still use
    // is its base part only, so it must end on StopRequested.
    HANDLE thread = m_hThread.load();
    if (thread != INVALID_HANDLE_VALUE)
    {
        if (::WaitForSingleObject(thread, 0) == WAIT_TIMEOUT)
            Say("still ran when its object went: asked to end, and waited for");
        Stop(-1);
    }
    HANDLE watch = m_watch.exchange(nullptr);
    if (watch)
        ::CloseHandle(watch);
    m_threadId = 0;
}

bool CThread::HasEnded() const
{
    HANDLE watch = m_watch;
    return watch && ::WaitForSingleObject(watch, 0) == WAIT_OBJECT_0;
}

bool CThread::IsWin32Thread()
{
    return t_isWin32Thread;
}

void CThread::MarkWin32Thread()
{
    t_isWin32Thread = true;
}

bool CThread::Start()
{
    OnBeforeStart();
    DWORD id = 0;
    HANDLE thread = nullptr, watch = nullptr;
    CSpareThreads::Spare* spare =
        m_spareThreads ? CSpareThreads::Take(ThreadProc, this, &thread, &watch, &id) : nullptr;
    if (!spare)
    {
        thread = ::CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &id);
        if (!thread)
            return false;
        ::DuplicateHandle(::GetCurrentProcess(), thread, ::GetCurrentProcess(), &watch,
                          SYNCHRONIZE | THREAD_QUERY_LIMITED_INFORMATION, FALSE, 0);
    }
    m_threadId = id;
    HANDLE previous = m_watch.exchange(watch);
    if (previous)
        ::CloseHandle(previous);
    m_hThread.store(thread);
    // Created suspended (or a spare kept waiting) so that the handle is stored, and OnStarted sees
    // it, before the thread can end and take it.
    auto run = [spare, thread] {
        if (spare)
            CSpareThreads::Go(spare);
        else
            ::ResumeThread(thread);
    };
    try
    {
        OnStarted();
    }
    catch (...)
    {
        run();
        throw;
    }
    run();
    return true;
}

DWORD WINAPI CThread::ThreadProc(LPVOID param)
{
    CThread* self = static_cast<CThread*>(param);
    MarkWin32Thread();
    try
    {
        DWORD fault = 0;
        auto run = [self] { self->Run(); };
        if (!FaultGuarded(run, &fault))
            self->OnFault(fault);
    }
    catch (...)
    {
        try
        {
            self->OnException();
        }
        catch (...)
        {
        }
    }
    try
    {
        self->OnExit();
    }
    catch (...)
    {
    }
    // A job that ends by itself leaves a thread ready for the one that follows it.
    if (self->m_spareThreads && !self->m_stopRequested)
        CSpareThreads::Park(kMostSpareThreads);
    // Everything the ending thread needs of its object is read before it gives the handle back:
    // from then on a Stop finds no thread and its caller may delete the object at once. A Stop
    // that takes the handle first clears m_selfDelete only after that, so a true value read here
    // means no one else can own the object's end.
    bool selfDelete = self->m_selfDelete;
    memset(self->m_name, 0, sizeof(self->m_name));
    HANDLE thread = self->m_hThread.exchange(INVALID_HANDLE_VALUE);
    if (thread != INVALID_HANDLE_VALUE)
    {
        // The thread ended by itself before anyone stopped it: it cleans up after itself.
        ::CloseHandle(thread);
        if (selfDelete)
            delete self;
        else if (EndingHook hook = s_afterHandleReturned.load())
            hook();
    }
    return 0;
}

bool CThread::WaitForEnd(HANDLE thread, int milliseconds) const
{
    if (milliseconds >= 0)
        return ::WaitForSingleObject(thread, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
    // No limit: how long a thread takes to end depends on the machine's load, and ending it from
    // outside would cost more than the wait. A long one is said, once.
    if (::WaitForSingleObject(thread, kLongStopMs) == WAIT_OBJECT_0)
        return true;
    Say("has not ended long after its stop was asked: still waiting for it");
    return ::WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0;
}

int CThread::Stop(int milliseconds)
{
    m_stopRequested = true;
    HANDLE thread = m_hThread.exchange(INVALID_HANDLE_VALUE);
    if (thread == INVALID_HANDLE_VALUE)
    {
        // A thread that ended by itself gave its handle back before its last steps: it may still be
        // running them (and Wine's end of a thread, the detaching of every library), and a caller
        // that deleted the object or ended the process now would end them part-way.
        HANDLE watch = m_watch;
        if (watch && ::GetThreadId(watch) != ::GetCurrentThreadId())
            ::WaitForSingleObject(watch, milliseconds < 0 ? INFINITE : (DWORD)milliseconds);
        return -1;
    }
    // A suspended thread must be able to run to its end.
    for (DWORD count = ::ResumeThread(thread); count != 0 && count != (DWORD)-1; count = ::ResumeThread(thread))
    {
    }
    m_selfDelete = false;
    try
    {
        OnStopRequested();
    }
    catch (...)
    {
    }
    if (!WaitForEnd(thread, milliseconds))
    {
        OnStopped(1);
        // Left running and attached again: a later Stop, or the object's end, waits for it. A
        // thread that ended meanwhile found no handle and left it to us.
        Say("did not end within the wait of its stop: left running");
        m_hThread.store(thread);
        return 0;
    }
    OnStopped(0);
    m_threadId = 0;
    memset(m_name, 0, sizeof(m_name));
    ::CloseHandle(thread);
    return 1;
}
