// close-bench PROGRAM-FOLDER SOURCES-FOLDER OUTPUT-FOLDER TIMES-FILE [SECONDS]
// The close with conversions running: runs the program in-process as its entry function does (its
// start, its message loop, its shutdown and the exit handlers), drops every file of the sources
// folder on the task list, starts them all into the output folder, lets them convert the seconds
// (default 2), then closes the window and answers Yes to stopping the conversions, as a user does.
// Writes the moments that matter to TIMES-FILE, one "NAME SECONDS" line each on the system's
// real-time clock, so that the script that started it adds the process's end by the same clock:
// "yes" (Yes pressed), "gone" (the window out of sight), "loop" (the message loop and the program's
// shutdown returned), "handlers" (the exit handlers returned). Folders are Unix paths. Needs an X
// server (bench/close.sh starts one).
#include "InProcessProgram.h"
#include "tests/support/DropFiles.h"
#include "app/core/VideoManager.h"
#include "app/shell/ListWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/MainWnd.h"
#include "app/shell/ReelwrightApp.h"
#include "engine/Engine.h"
#include "platform/mfc/ExitSequence.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <vector>

namespace
{
// How long the bench gives the adding and the close's question before it gives up: far beyond
// what a loaded machine takes.
const DWORD kLimitMs = 300000;
const DWORD kPollMs = 1;
const WCHAR kDialogClass[] = L"#32770";

FILE* g_times = nullptr;

double RealNow()
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void Note(const char* name)
{
    fprintf(g_times, "%s %.6f\n", name, RealNow());
    fflush(g_times);
}

// Pumps the program's messages for the seconds.
void PumpFor(CReelwrightApp& app, double seconds)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < DWORD(seconds * 1000))
    {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs * 10, QS_ALLINPUT);
        Pump(app);
    }
}

struct BoxSearch
{
    HWND found;
};

BOOL CALLBACK FindQuestion(HWND window, LPARAM lParam)
{
    WCHAR name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (::lstrcmpW(name, kDialogClass) != 0 || !::IsWindowVisible(window) || !::GetDlgItem(window, IDYES))
        return TRUE;
    reinterpret_cast<BoxSearch*>(lParam)->found = window;
    return FALSE;
}

struct Closer
{
    DWORD uiThread;
    HWND frame;
    bool answered;
};

// On a thread of its own: waits for the close's question on the program's thread, presses Yes,
// and watches the window go.
DWORD WINAPI AnswerAndWatch(LPVOID param)
{
    Closer* closer = static_cast<Closer*>(param);
    BoxSearch search = {nullptr};
    const DWORD start = ::GetTickCount();
    while (!search.found && ::GetTickCount() - start < kLimitMs)
    {
        ::EnumThreadWindows(closer->uiThread, FindQuestion, LPARAM(&search));
        if (!search.found)
            ::Sleep(kPollMs);
    }
    if (!search.found)
        return 1;
    Note("yes");
    ::PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), LPARAM(::GetDlgItem(search.found, IDYES)));
    closer->answered = true;
    while (::IsWindow(closer->frame) && ::IsWindowVisible(closer->frame))
        ::Sleep(kPollMs);
    Note("gone");
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        fprintf(stderr, "usage: close-bench PROGRAM-FOLDER SOURCES-FOLDER OUTPUT-FOLDER TIMES-FILE [SECONDS]\n");
        return 2;
    }
    const double seconds = argc > 5 ? atof(argv[5]) : 2;
    g_times = fopen(argv[4], "w");
    if (!g_times)
    {
        fprintf(stderr, "close-bench: %s cannot be written\n", argv[4]);
        return 2;
    }
    int status = 0;
    {
        CReelwrightApp app;
        if (!StartInProcess(app, argv[1]))
        {
            fprintf(stderr, "close-bench: the program did not start\n");
            return 1;
        }
        CMainFrame* frame = static_cast<CMainFrame*>(app.m_pMainWnd);
        CListWnd* list = frame ? frame->ListPanel() : nullptr;
        const std::vector<CString> sources = FilesIn(DosPath(argv[2]));
        if (!list || sources.empty())
        {
            fprintf(stderr, "close-bench: no task list or no sources\n");
            return 1;
        }
        list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(sources)), 0);
        const DWORD added = ::GetTickCount();
        while ((list->IsAdding() || list->m_list.GetItemCount() < int(sources.size())) &&
               ::GetTickCount() - added < kLimitMs)
            PumpFor(app, 0.01);
        list->SelectAll();
        if (CMainWnd* target = static_cast<CMainWnd*>(frame->GetPanel(kTargetPanel)))
            target->m_outputCombo.SetWindowText(DosPath(argv[3]));
        frame->SendMessage(WM_COMMAND, ID_ACTION_START);
        PumpFor(app, seconds);
        const int running = CVideoManager::CountRunning();
        printf("close-bench: %d rows, %d running after %.1f s\n", list->m_list.GetItemCount(), running, seconds);
        fflush(stdout);
        if (running < int(sources.size()))
            status = 3;
        Closer closer = {::GetCurrentThreadId(), frame->m_hWnd, false};
        HANDLE watcher = ::CreateThread(nullptr, 0, AnswerAndWatch, &closer, 0, nullptr);
        frame->PostMessage(WM_CLOSE);
        // The program's own loop, as its entry function runs it: it ends with the program's shutdown.
        app.Run();
        Note("loop");
        if (watcher)
        {
            ::WaitForSingleObject(watcher, kLimitMs);
            ::CloseHandle(watcher);
        }
        if (!closer.answered)
        {
            fprintf(stderr, "close-bench: the close asked nothing\n");
            status = 1;
        }
    }
    AfxWinTerm();
    AfxRunExitHandlers();
    Note("handlers");
    fclose(g_times);
    return status;
}
