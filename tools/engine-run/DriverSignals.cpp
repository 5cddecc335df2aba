#include "tools/engine-run/DriverSignals.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace
{
const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];
const int kSignalledExitBase = 128;

volatile sig_atomic_t g_caught = 0;
volatile sig_atomic_t g_held = 0;
// Wine's own handlers, for the signals its server sends one of the process's threads (it ends a
// thread with QUIT, the process's other threads too when the process ends itself).
struct sigaction g_wineActions[kStopSignalCount];

void OnStopSignal(int signal, siginfo_t* info, void* context)
{
    if (info && info->si_code == SI_TKILL)
    {
        for (int i = 0; i < kStopSignalCount; ++i)
            if (kStopSignals[i] == signal && (g_wineActions[i].sa_flags & SA_SIGINFO) && g_wineActions[i].sa_sigaction)
                g_wineActions[i].sa_sigaction(signal, info, context);
        return;
    }
    // Runs on whichever thread the signal reaches (perhaps a codec's own): it only notes the
    // signal, or ends the process while nothing is being written.
    if (!g_held)
        _exit(StopSignalExitCode(signal));
    if (!g_caught)
        g_caught = signal;
}
} // namespace

void CatchStopSignals()
{
    for (int i = 0; i < kStopSignalCount; ++i)
    {
        struct sigaction before;
        if (sigaction(kStopSignals[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        g_wineActions[i] = before;
        // On the stack and with the mask Wine's handler runs with, which it may call.
        struct sigaction action = before;
        action.sa_sigaction = OnStopSignal;
        action.sa_flags |= SA_SIGINFO | SA_RESTART;
        sigaction(kStopSignals[i], &action, nullptr);
    }
}

void HoldStopSignals()
{
    g_held = 1;
}

int StopSignalCaught()
{
    return g_caught;
}

int StopSignalExitCode(int signal)
{
    return kSignalledExitBase + signal;
}
