// Runs a piece of work so that a processor fault inside it (an access violation, a division by
// zero) ends only that work instead of the thread: the bodies of the engine's threads run this
// way, so that a job that faults ends as failed with the fault in its log. The guard recovers
// without running the destructors between the fault and itself: what those would have given back
// (the engine's locks, counts) is registered with it through FaultUndo and given back by the guard.
// The C library's abort (a heap it found corrupted), or a fault inside its memory allocator (a
// corrupted heap it followed), is no fault of the work: the
// heap and the allocator's locks are past saving, and the process ends at once with one line on
// standard error, whichever thread it strikes.
#pragma once

#include <windows.h>

#include <exception>
#include <mutex>

// Runs body(context): true when it returned, false after a fault (its exception code in *code).
// The body must not let a C++ exception escape; FaultGuarded below takes care of that. A fault
// inside the body is taken by the guard before any handler of the body's own: the body must not
// rely on catching faults itself.
bool RunFaultGuarded(void (*body)(void*), void* context, DWORD* code);

// The fault's name for a log line ("access violation", ...).
const char* FaultName(DWORD code);

// Runs body() under the guard. A C++ exception it throws leaves the guarded frame first and is
// thrown again from here.
template <typename Body> bool FaultGuarded(Body& body, DWORD* code)
{
    struct Call
    {
        Body* body;
        std::exception_ptr thrown;
    } call{&body, nullptr};
    bool returned = RunFaultGuarded(
        [](void* context) {
            Call* call = static_cast<Call*>(context);
            try
            {
                (*call->body)();
            }
            catch (...)
            {
                call->thrown = std::current_exception();
            }
        },
        &call, code);
    if (call.thrown)
        std::rethrow_exception(call.thrown);
    return returned;
}

// Actions that give back what the calling thread holds (a lock, a count), registered while it holds
// it: when a fault skips the release, the innermost guard of the thread runs the actions registered
// since it started, the last first, and forgets them. Entries end in the reverse order of their
// making, on the thread that made them; FaultUndo and FaultSafeLock below keep that order.
void PushFaultUndo(void (*undo)(void*), void* context);
void PopFaultUndo();

// Registers an undo action for as long as it lives.
class FaultUndo
{
  public:
    FaultUndo(void (*undo)(void*), void* context)
    {
        PushFaultUndo(undo, context);
    }
    ~FaultUndo()
    {
        PopFaultUndo();
    }
    FaultUndo(const FaultUndo&) = delete;
    FaultUndo& operator=(const FaultUndo&) = delete;
};

// Holds a lock (std::mutex, std::recursive_mutex) as std::unique_lock does, and has the guard give
// it back when a fault skips its release. The engine's locks whose holders call code that can fault
// (FFmpeg, the option parser, the producer SDK, the jobs' log checks) are taken this way.
template <typename Mutex> class FaultSafeLock
{
  public:
    explicit FaultSafeLock(Mutex& mutex) : m_mutex(mutex), m_owns(true)
    {
        m_mutex.lock();
        PushFaultUndo(&Unlock, &m_mutex);
    }
    FaultSafeLock(Mutex& mutex, std::try_to_lock_t) : m_mutex(mutex), m_owns(mutex.try_lock())
    {
        if (m_owns)
            PushFaultUndo(&Unlock, &m_mutex);
    }
    ~FaultSafeLock()
    {
        if (!m_owns)
            return;
        PopFaultUndo();
        m_mutex.unlock();
    }
    FaultSafeLock(const FaultSafeLock&) = delete;
    FaultSafeLock& operator=(const FaultSafeLock&) = delete;

    bool owns_lock() const
    {
        return m_owns;
    }

  private:
    static void Unlock(void* mutex)
    {
        static_cast<Mutex*>(mutex)->unlock();
    }

    Mutex& m_mutex;
    bool m_owns;
};
