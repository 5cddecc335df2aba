/*
 * Holds the test switches as atomics; with no hook set and no matching seam, both functions simply
 * return.
 */
#include "engine/FaultSeam.h"

#include <windows.h>

std::atomic<int> g_transcodeFaultSeam{kFaultNowhere};
std::atomic<long> g_transcodeTurnLimit{-1};
std::atomic<JobStepHook> g_jobStepHook{nullptr};

void PassJobStep(JobStep step)
{
    if (JobStepHook hook = g_jobStepHook.load(std::memory_order_relaxed))
        hook(step);
}

void FaultIfAsked(TranscodeFaultSeam where)
{
    if (g_transcodeFaultSeam.load(std::memory_order_relaxed) != where)
        return;
    if (where == kFaultJobThreadExit || where == kFaultRealMediaReadExit)
        ::ExitThread(1);
    // The volatile qualifiers keep the compiler from removing the null write, so it really faults.
    volatile int* volatile target = nullptr;
    *target = 0;
}
