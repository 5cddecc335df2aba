// Runs a call that a returning fault could crash or hang on a Win32 thread of its own, under the
// fault guard and with a wait limit, so that the case fails instead of the whole suite ending or
// waiting for ever.
#pragma once

#include "common/FaultGuard.h"

#include <windows.h>

#include <functional>
#include <utility>

namespace rwtest
{
// How a call run by RunBounded ended.
enum class Ending
{
    kReturned,
    kFaulted,
    kHung,
};

inline const char* EndingName(Ending ending)
{
    return ending == Ending::kReturned ? "returned" : ending == Ending::kFaulted ? "faulted" : "hung";
}

// A call on a thread of its own; the caller gives it up when it hangs, so it lives on the heap.
struct BoundedCall
{
    std::function<void()> work;
    bool returned = false;
};

inline DWORD WINAPI RunBoundedCall(LPVOID parameter)
{
    BoundedCall* call = static_cast<BoundedCall*>(parameter);
    DWORD code = 0;
    call->returned = FaultGuarded(call->work, &code);
    return 0;
}

// Runs work on a Win32 thread of its own, under the fault guard, and waits for it at most the
// given time: a call that faults or hangs fails its case instead of ending or holding the suite.
// A hung thread is left running (the process ends it).
inline Ending RunBounded(std::function<void()> work, DWORD limitMs)
{
    BoundedCall* call = new BoundedCall{std::move(work)};
    HANDLE thread = ::CreateThread(nullptr, 0, &RunBoundedCall, call, 0, nullptr);
    if (!thread)
    {
        delete call;
        return Ending::kFaulted;
    }
    if (::WaitForSingleObject(thread, limitMs) != WAIT_OBJECT_0)
    {
        ::CloseHandle(thread);
        return Ending::kHung;
    }
    ::CloseHandle(thread);
    const bool returned = call->returned;
    delete call;
    return returned ? Ending::kReturned : Ending::kFaulted;
}

// Far more than any of the calls takes on a loaded machine, far less than the suite's limit.
const DWORD kBoundedCallLimitMs = 30000;
} // namespace rwtest
