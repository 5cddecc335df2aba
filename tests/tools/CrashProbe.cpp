// Tests that fault on purpose, one kind of thread each, for CrashEndsAtOnce.sh: they are disabled
// and run only when that script names them. A fault that nothing handles must end the program at
// once, with the fault's status and a line that names it, whatever thread it happens on.
#include "RwTest.h"

#include "common/FaultGuard.h"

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
