// Tests that fault on purpose, one kind of thread each, for CrashEndsAtOnce.sh: they are disabled
// and run only when that script names them. A fault that nothing handles must end the program at
// once, with the fault's status and a line that names it, whatever thread it happens on.
#include "RwTest.h"

#include "common/FaultGuard.h"

#include <stdint.h>
#include <stdlib.h>

#include <thread>

namespace
{
void WriteThroughNull()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

DWORD WINAPI FaultingThread(void*)
{
    WriteThroughNull();
    return 0;
}

// Work run under the fault guard, as the engine's job and stage threads run theirs.
DWORD WINAPI GuardedThread(void* work)
{
    DWORD fault = 0;
    auto body = [work] { reinterpret_cast<void (*)()>(work)(); };
    FaultGuarded(body, &fault);
    return fault;
}

void AbortInTheCLibrary()
{
    abort();
}

// Called through pointers so that the compiler keeps every call as written.
void* (*volatile g_allocate)(size_t) = malloc;
void (*volatile g_release)(void*) = free;

// Corrupts the link of a freed block as a stray write would, so that the allocator follows it to
// memory the process cannot read: the fault strikes inside the allocator. The C library keeps the
// last freed small blocks of a thread in a list whose links are stored mangled with the address of
// the link itself (stored = (link's address >> 12) ^ next).
void FollowACorruptedFreedBlock()
{
    const size_t size = 48;
    void* unreachable = ::VirtualAlloc(nullptr, 65536, MEM_RESERVE, PAGE_NOACCESS);
    if (!unreachable)
        return;
    void* first = g_allocate(size);
    void* second = g_allocate(size);
    g_release(first);
    g_release(second); // the list now leads to second, then first
    uintptr_t* link = static_cast<uintptr_t*>(second);
    *link = (reinterpret_cast<uintptr_t>(link) >> 12) ^ (reinterpret_cast<uintptr_t>(unreachable) + 64);
    g_allocate(size); // takes second, and the corrupted link as the list's head
    g_allocate(size); // reads the next link at the unreachable address
}

// The test's thread waits far longer than the script allows: only the fault can end the program.
const DWORD kWaitForTheEnd = 10 * 60 * 1000;
} // namespace

TEST(CrashProbe, DISABLED_WorkerThreadFaults)
{
    HANDLE thread = ::CreateThread(nullptr, 0, FaultingThread, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    ::WaitForSingleObject(thread, kWaitForTheEnd);
    ::CloseHandle(thread);
    ADD_FAILURE() << "the fault on the worker thread did not end the program";
}

TEST(CrashProbe, DISABLED_MainThreadFaults)
{
    WriteThroughNull();
    ADD_FAILURE() << "the fault on the main thread did not end the program";
}

// A fault inside the C library's allocator (a corrupted heap it followed) leaves its locks and heap
// as they were: the guard must end the process rather than take it as the work's fault.
TEST(CrashProbe, DISABLED_GuardedWorkFaultsInsideTheAllocator)
{
    HANDLE thread =
        ::CreateThread(nullptr, 0, GuardedThread, reinterpret_cast<void*>(&FollowACorruptedFreedBlock), 0, nullptr);
    ASSERT_NE(nullptr, thread);
    ::WaitForSingleObject(thread, kWaitForTheEnd);
    DWORD fault = 0;
    ::GetExitCodeThread(thread, &fault);
    ::CloseHandle(thread);
    ADD_FAILURE() << "the guard took the allocator's fault " << std::hex << fault << " as the work's own";
}

// The C library's abort (a heap it found corrupted) leaves the heap and the allocator's locks as
// they were: the guard must end the process rather than take it as the work's fault, after which
// the next allocation anywhere would wait for ever.
TEST(CrashProbe, DISABLED_GuardedWorkAborts)
{
    HANDLE thread = ::CreateThread(nullptr, 0, GuardedThread, reinterpret_cast<void*>(&AbortInTheCLibrary), 0, nullptr);
    ASSERT_NE(nullptr, thread);
    ::WaitForSingleObject(thread, kWaitForTheEnd);
    ::CloseHandle(thread);
    ADD_FAILURE() << "the C library's abort did not end the program";
}
