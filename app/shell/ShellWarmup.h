// The system shell's first use in the process, made on a thread of its own at the start. The first
// file dialog of a process builds the shell's image lists of icons (four sizes, up to 256 pixels)
// and takes the icons and names of the places, drives and folders it shows: a third of a second of
// processor time and a few thousand calls to the Wine server, all on the window's thread before the
// dialog shows. On a loaded machine each call waits for the server's turn, and the window stood
// deaf and the dialog unseen for tens of seconds. Done ahead on another thread, the dialog finds
// them made; a dialog asked for sooner waits for the rest with its owner taking its messages.
#pragma once

#include "platform/mfc/Mfc.h"

#include <memory>

class CShellWarmup
{
  public:
    // The work, on the thread: the shell's icons and names of the places and drives, and of the
    // folder a dialog opens at and the folders above it. It ends early once `stop` is non-zero.
    typedef void (*Work)(const CString& folder, const volatile LONG& stop);
    static Work s_work;
    // The longest wait of a dialog for the work: past it the dialog opens and makes the rest.
    static const DWORD kWaitLimitMs = 10000;

    CShellWarmup() = default;
    // Forgets the work under way: its thread ends by itself.
    ~CShellWarmup();
    CShellWarmup(const CShellWarmup&) = delete;
    CShellWarmup& operator=(const CShellWarmup&) = delete;

    // Starts the work for a dialog that opens at the folder (empty: none). False when no thread
    // could be started; the dialogs then make it themselves.
    bool Start(const CString& folder);
    // True once the work is over, or when none was started.
    bool IsDone() const;
    // Returns once the work is over or kWaitLimitMs passed, the calling thread taking its messages
    // meanwhile, with the owner (may be null) disabled as a modal dialog's owner is: it repaints,
    // but takes no input. True when the work ended; else it is asked to end after the item it is
    // at, and the dialog makes the rest.
    bool WaitAnswering(HWND owner);

    // The work itself (the default of s_work).
    static void WarmShell(const CString& folder, const volatile LONG& stop);

  private:
    struct Shared
    {
        CString folder;
        Work work = nullptr;
        HANDLE done = nullptr;
        volatile LONG stop = 0;
        ~Shared();
    };
    static DWORD WINAPI WarmOnThread(void* param);

    std::shared_ptr<Shared> m_shared;
};
