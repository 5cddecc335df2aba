#include "engine/SpareThreads.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

struct CSpareThreads::Spare
{
    HANDLE thread = nullptr;
    HANDLE watch = nullptr;
    DWORD id = 0;
    HANDLE go = nullptr;
    LPTHREAD_START_ROUTINE procedure = nullptr;
    LPVOID param = nullptr;
};

namespace
{
const DWORD kEndWaitMs = 2000;

std::mutex g_spareLock;

// Never destroyed: a thread may still park while the process's static objects go.
std::vector<CSpareThreads::Spare*>& ParkedSpares()
{
    static auto* parked = new std::vector<CSpareThreads::Spare*>;
    return *parked;
}

DWORD WINAPI RunParked(LPVOID param)
{
    // The spare is the thread's own from here: its taker does not touch it after Go.
    std::unique_ptr<CSpareThreads::Spare> spare(static_cast<CSpareThreads::Spare*>(param));
    ::WaitForSingleObject(spare->go, INFINITE);
    ::CloseHandle(spare->go);
    const LPTHREAD_START_ROUTINE procedure = spare->procedure;
    const LPVOID procedureParam = spare->param;
    spare.reset();
    return procedure ? procedure(procedureParam) : 0;
}

// Lets a parked thread end without running anything; its handles are the caller's to close.
void Dismiss(CSpareThreads::Spare* spare)
{
    spare->procedure = nullptr;
    ::SetEvent(spare->go);
}
} // namespace

CSpareThreads::Spare* CSpareThreads::Take(LPTHREAD_START_ROUTINE procedure, LPVOID param, HANDLE* thread, HANDLE* watch,
                                          DWORD* id)
{
    Spare* spare = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_spareLock);
        if (ParkedSpares().empty())
            return nullptr;
        spare = ParkedSpares().back();
        ParkedSpares().pop_back();
    }
    spare->procedure = procedure;
    spare->param = param;
    *thread = spare->thread;
    *watch = spare->watch;
    *id = spare->id;
    return spare;
}

void CSpareThreads::Go(Spare* spare)
{
    ::SetEvent(spare->go);
}

void CSpareThreads::Park(int most)
{
    // Called as a thread ends: nothing may throw out of it.
    if (Parked() >= most)
        return;
    auto* spare = new (std::nothrow) Spare;
    if (!spare)
        return;
    spare->go = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    spare->thread = spare->go ? ::CreateThread(nullptr, 0, RunParked, spare, 0, &spare->id) : nullptr;
    if (!spare->thread)
    {
        if (spare->go)
            ::CloseHandle(spare->go);
        delete spare;
        return;
    }
    // The thread owns the spare from here; its handles are ours until it is taken.
    const HANDLE thread = spare->thread;
    HANDLE watch = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), thread, ::GetCurrentProcess(), &watch,
                      SYNCHRONIZE | THREAD_QUERY_LIMITED_INFORMATION, FALSE, 0);
    spare->watch = watch;
    try
    {
        std::lock_guard<std::mutex> guard(g_spareLock);
        if (watch && (int)ParkedSpares().size() < most)
        {
            ParkedSpares().push_back(spare);
            return;
        }
    }
    catch (...)
    {
    }
    // Another thread parked one meanwhile, or the thread cannot be watched or kept.
    Dismiss(spare);
    ::CloseHandle(thread);
    if (watch)
        ::CloseHandle(watch);
}

void CSpareThreads::EndAll()
{
    std::vector<Spare*> spares;
    {
        std::lock_guard<std::mutex> guard(g_spareLock);
        spares.swap(ParkedSpares());
    }
    // Each is let go first, then all are waited for at once: the exit waits the longest of them,
    // bounded.
    std::vector<HANDLE> threads;
    for (Spare* spare : spares)
    {
        threads.push_back(spare->thread);
        ::CloseHandle(spare->watch);
        Dismiss(spare);
    }
    if (!threads.empty())
        ::WaitForMultipleObjects(DWORD(threads.size()), threads.data(), TRUE, kEndWaitMs);
    for (HANDLE thread : threads)
        ::CloseHandle(thread);
}

int CSpareThreads::Parked()
{
    std::lock_guard<std::mutex> guard(g_spareLock);
    return (int)ParkedSpares().size();
}
