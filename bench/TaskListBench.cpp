// tasklist-bench PROGRAM-FOLDER SOURCES-FOLDER OUTPUT-FOLDER
// The task list with many tasks: runs the program in-process from a program folder of its own
// (languages and profiles), drops every file of the sources folder on the task list, selects all
// rows and starts them, and prints the time the UI thread spent on each step. Adding is timed
// against the media probes alone, and a thread of its own keeps sending the window a message
// while the files are added: the longest wait for an answer is how long the window was blocked.
// Then it times progress ticks of the running rows (the engine's poll, the list's handling and its
// repaint), steady ones and ones where tasks end and the next start, and sums the area each leaves
// to repaint, against the list's whole area; and it times changing the selection from all rows to
// one by a click (the panels' designed delay left out, the repaint included). Where the clips'
// conversions leave too few ticks without a state change, more ticks are given right after the last,
// so that the steady tick is always measured. Each figure with a goal is printed with its verdict
// ("ok" or "MISS"), and the program ends with 3 when a figure misses its goal. The conversions
// write into the output folder, an empty one of the bench's own, so that no earlier run's files
// change what taking an output name costs. Folders are Unix paths. Needs an X server
// (bench/tasklist.sh starts one).
#include "BenchClock.h"
#include "InProcessProgram.h"
#include "tests/support/DropFiles.h"
#include "app/core/VideoManager.h"
#include "app/shell/ListWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/MainWnd.h"
#include "app/shell/ReelwrightApp.h"
#include "engine/Engine.h"
#include "platform/mfc/ExitSequence.h"

#include <shlobj.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The ticks with every row selected, how many of each kind (steady, or with tasks ending and
// starting) the bench waits for, and the most it gives.
const int kSelectedTicks = 3;
const int kTicksOfEachKind = 6;
const int kMaxTicks = 40;
// Ticks given right after the last, at most, where the clips left too few steady ones.
const int kMaxQuickTicks = 40;
const DWORD kQuickTickGapMs = 1;
// The goals.
const double kAddingGoal = 1.5;      // adding, against the probes alone
const double kTickGoalMs = 5;        // the longest turn of a tick's UI work
const double kTickShareGoal = 2;     // of the list a steady tick repaints, in percent
const double kSelectOneGoalMs = 100; // from every row selected to one
// The add may take this long before the benchmark gives up on it.
const double kAddLimitSeconds = 300;
// Between two test messages of the responsiveness thread.
const DWORD kPingGapMs = 2;

// Sends a window WM_NULL again and again from a thread of its own, for as long as it lives, and
// keeps the longest time the window's thread took to answer.
class ResponsivenessProbe
{
  public:
    explicit ResponsivenessProbe(HWND window) : m_window(window)
    {
        m_stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~ResponsivenessProbe()
    {
        Finish();
        ::CloseHandle(m_stop);
    }
    // Stops sending; the longest wait for an answer, in seconds.
    double Finish()
    {
        if (m_thread)
        {
            ::SetEvent(m_stop);
            // The thread's last message is answered while this thread pumps.
            while (::MsgWaitForMultipleObjects(1, &m_thread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0)
            {
                MSG msg;
                ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
            }
            ::CloseHandle(m_thread);
            m_thread = nullptr;
        }
        return m_longest;
    }
    int Answers() const
    {
        return m_answers;
    }

  private:
    static DWORD WINAPI Run(LPVOID self)
    {
        ResponsivenessProbe& probe = *static_cast<ResponsivenessProbe*>(self);
        while (::WaitForSingleObject(probe.m_stop, kPingGapMs) == WAIT_TIMEOUT)
        {
            const double start = BenchNow();
            DWORD_PTR result = 0;
            if (!::SendMessageTimeoutW(probe.m_window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result))
                break;
            probe.m_longest = std::max(probe.m_longest, BenchNow() - start);
            ++probe.m_answers;
        }
        return 0;
    }

    HWND m_window;
    HANDLE m_stop = nullptr;
    HANDLE m_thread = nullptr;
    double m_longest = 0;
    int m_answers = 0;
};

// What waits to be repainted in a window: the number of rectangles and their share of the client
// area in percent (the rectangles of a region do not overlap).
struct UpdateArea
{
    int rects = 0;
    double percent = 0;
};

UpdateArea PendingUpdate(HWND window)
{
    UpdateArea pending;
    RECT client;
    ::GetClientRect(window, &client);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const int kind = ::GetUpdateRgn(window, region, FALSE);
    double area = 0;
    if (kind != NULLREGION && kind != ERROR)
    {
        const DWORD size = ::GetRegionData(region, 0, nullptr);
        std::vector<BYTE> bytes(size);
        RGNDATA* data = reinterpret_cast<RGNDATA*>(bytes.data());
        ::GetRegionData(region, size, data);
        const RECT* rect = reinterpret_cast<const RECT*>(data->Buffer);
        pending.rects = int(data->rdh.nCount);
        for (int i = 0; i < pending.rects; ++i)
            area += double(rect[i].right - rect[i].left) * (rect[i].bottom - rect[i].top);
    }
    ::DeleteObject(region);
    const double whole = double(client.right - client.left) * (client.bottom - client.top);
    pending.percent = whole > 0 ? 100.0 * area / whole : 0.0;
    return pending;
}

void ScrollToFirstRunning(CListWnd* list)
{
    const int count = list->m_list.GetItemCount();
    for (int row = 0; row < count; ++row)
    {
        ConvertTask* task = nullptr;
        if (CVideoManager::FindTask(list->TaskIdOfRow(row), &task) && task->m_state == kTaskRunning)
        {
            // Down to the end first: scrolling back up leaves the row at the top.
            list->m_list.EnsureVisible(count - 1, FALSE);
            list->m_list.EnsureVisible(row, FALSE);
            return;
        }
    }
}

// The tasks' states, in task order.
std::vector<int> TaskStates()
{
    std::vector<int> states;
    for (const ConvertTask* task : g_tasks)
        states.push_back(task->m_state);
    return states;
}

int Changes(const std::vector<int>& before, const std::vector<int>& after)
{
    int changes = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        changes += before[i] != after[i] ? 1 : 0;
    return changes;
}

int SelectedRows(CListWnd* list)
{
    return int(list->m_list.GetSelectedCount());
}

// The CPU seconds of the calling thread alone: a tick's figures are milliseconds, finer than the
// Wine server's CPU clock counts.
double ThreadCpuNow()
{
    struct timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// What the ticks of a kind took (wall and the UI thread's CPU) and left to repaint.
struct TickFigures
{
    // The longest turn of each tick, its CPU time, and all its turns together.
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    std::vector<double> allTurns;
    double largestPercent = 0;
};

// Every goal missed so far.
int g_misses = 0;

const char* Verdict(bool met)
{
    g_misses += met ? 0 : 1;
    return met ? "ok" : "MISS";
}

// The median and the longest of a kind of tick, in milliseconds, and the largest share of the list
// one repainted, against the goals (the median's time, and the largest share where `shareGoal`).
void PrintTicks(const char* kind, TickFigures ticks, bool shareGoal)
{
    if (ticks.seconds.empty())
    {
        printf("%-34s none measured: %s\n", kind, Verdict(false));
        return;
    }
    auto median = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        return 1000 * values[values.size() / 2];
    };
    const double cpuMedian = median(ticks.cpuSeconds), allMedian = median(ticks.allTurns);
    const double longestMedian = median(ticks.seconds);
    printf("%-34s median %.1f ms (UI thread's CPU %.1f ms; all its turns %.1f ms), longest %.1f ms of %d (goal: at "
           "most %.0f ms): %s; at most %.2f %% of the list",
           kind, longestMedian, cpuMedian, allMedian, 1000 * ticks.seconds.back(), int(ticks.seconds.size()),
           kTickGoalMs, Verdict(longestMedian <= kTickGoalMs), ticks.largestPercent);
    if (shareGoal)
        printf(" (goal: at most %.0f %%): %s", kTickShareGoal, Verdict(ticks.largestPercent <= kTickShareGoal));
    printf("\n");
}

// The media probes alone, then the files dropped on the list until the last row is there, the
// window asked to answer all along.
void TimeAdding(CReelwrightApp& app, CListWnd* list, const std::vector<CString>& sources)
{
    // The media probes alone, one after the other: the engine's part of adding a file.
    double start = BenchNow();
    for (const CString& source : sources)
    {
        TaskMediaInfo info = {};
        CVideoManager::ProbeMediaInfo(source, info);
    }
    const double probing = BenchNow() - start;
    printf("%-34s %.3f s\n", "media probes alone", probing);

    // Dropped until the last row is there; the window keeps being asked to answer. The marks
    // bound the adding in a trace of the Wine server's requests (+server,+debugstr).
    ::OutputDebugStringA("tasklist-bench: adding starts\n");
    start = BenchNow();
    double blocked = 0;
    int answers = 0;
    {
        ResponsivenessProbe probe(list->m_hWnd);
        list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(sources)), 0);
        while (list->IsAdding() && BenchNow() - start < kAddLimitSeconds)
        {
            Pump(app);
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        }
        Pump(app);
        blocked = probe.Finish();
        answers = probe.Answers();
    }
    const double adding = BenchNow() - start;
    ::OutputDebugStringA("tasklist-bench: adding ends\n");
    printf("%-34s %.3f s (%d rows)\n", "adding (drop, media probes)", adding, list->m_list.GetItemCount());
    printf("%-34s %.2f (goal: at most %.1f): %s\n", "adding / media probes alone", adding / probing, kAddingGoal,
           Verdict(adding / probing <= kAddingGoal));
    printf("%-34s %.3f s (longest wait of %d answers)\n", "window blocked while adding", blocked, answers);
}

// One repaint of the whole list, selecting every row, and starting them all, writing into the
// output folder.
void TimeSelectingAndStarting(CReelwrightApp& app, CMainFrame* frame, CListWnd* list, const CString& outputFolder)
{
    // What a batch's repaint costs at least: the whole list once.
    double start = BenchNow();
    list->m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    printf("%-34s %.3f s\n", "one repaint of the list", BenchNow() - start);

    // What Ctrl+A does: the list tells the other panels itself, at once.
    double stepCpu = ThreadCpuNow();
    start = BenchNow();
    list->SelectAll();
    Pump(app);
    printf("%-34s %.3f s (the UI thread's CPU %.3f s)\n", "selecting all", BenchNow() - start,
           ThreadCpuNow() - stepCpu);

    if (CMainWnd* target = static_cast<CMainWnd*>(frame->GetPanel(kTargetPanel)))
        target->m_outputCombo.SetWindowText(outputFolder);
    // Conversions in the background (a pause after each packet), as the settings offer: a
    // long clip's conversion then spans several ticks, so that steady ticks come.
    app.m_settings.background = true;
    g_backgroundConversion = 1;
    stepCpu = ThreadCpuNow();
    start = BenchNow();
    frame->SendMessage(WM_COMMAND, ID_ACTION_START);
    Pump(app);
    printf("%-34s %.3f s (%d running; the UI thread's CPU %.3f s)\n", "starting", BenchNow() - start,
           CVideoManager::CountRunning(), ThreadCpuNow() - stepCpu);
}

// One progress tick given by the bench, timed on the UI thread: the engine's poll, the list's
// handling, the repaint of what it invalidated, and each turn that starts a next task where jobs
// ended. Its figures go to the steady or the changing kind.
void TimeOneTick(CReelwrightApp& app, CListWnd* list, int tick, bool quick, TickFigures* steadyTicks,
                 TickFigures* changingTicks)
{
    ::Sleep(quick ? kQuickTickGapMs : CListWnd::kProgressPeriodMs);
    Pump(app);
    ScrollToFirstRunning(list);
    list->m_list.UpdateWindow();
    const std::vector<int> states = TaskStates();
    const int selected = SelectedRows(list);
    // The engine's part first, so that it is seen on its own: the timer's own poll then
    // finds nothing new.
    const double cpuStart = ThreadCpuNow();
    double start = BenchNow();
    CVideoManager::PollEnds();
    const double polled = BenchNow() - start, polledCpu = ThreadCpuNow() - cpuStart;
    list->SendMessage(WM_TIMER, CListWnd::kProgressTimer, 0);
    const double handled = BenchNow() - start - polled;
    const double handledCpu = ThreadCpuNow() - cpuStart - polledCpu;
    const UpdateArea pending = PendingUpdate(list->m_list.m_hWnd);
    list->m_list.UpdateWindow();
    const double took = BenchNow() - start, tookCpu = ThreadCpuNow() - cpuStart;
    printf("progress tick %d, %d running:        %.1f ms (engine poll %.1f, list %.1f, repaint %.1f ms; CPU "
           "%.1f: %.1f, %.1f, %.1f ms), %d rectangles, %.2f %% of the list",
           tick + 1, CVideoManager::CountRunning(), 1000 * took, 1000 * polled, 1000 * handled,
           1000 * (took - polled - handled), 1000 * tookCpu, 1000 * polledCpu, 1000 * handledCpu,
           1000 * (tookCpu - polledCpu - handledCpu), pending.rects, pending.percent);
    // Where places were freed, the next tasks start one by one in the list's next turns,
    // each timed the same way. The window waits the longest turn.
    double longest = took, longestCpu = tookCpu, allTurns = took, largestPercent = pending.percent;
    while (CVideoManager::StartIsDue())
    {
        const double turnCpu = ThreadCpuNow();
        start = BenchNow();
        list->SendMessage(WM_TIMER, CListWnd::kStartTimer, 0);
        const double shown = BenchNow() - start, shownCpu = ThreadCpuNow() - turnCpu;
        const UpdateArea starting = PendingUpdate(list->m_list.m_hWnd);
        list->m_list.UpdateWindow();
        const double turn = BenchNow() - start, turnCpuTook = ThreadCpuNow() - turnCpu;
        printf("; a start: %.1f ms (engine and list %.1f, repaint %.1f ms; CPU %.1f: %.1f, %.1f ms), %d "
               "rectangles, %.2f %% of the list",
               1000 * turn, 1000 * shown, 1000 * (turn - shown), 1000 * turnCpuTook, 1000 * shownCpu,
               1000 * (turnCpuTook - shownCpu), starting.rects, starting.percent);
        allTurns += turn;
        if (turn > longest)
            longest = turn, longestCpu = turnCpuTook;
        largestPercent = std::max(largestPercent, starting.percent);
    }
    const int changes = Changes(states, TaskStates());
    TickFigures& figures = changes ? *changingTicks : *steadyTicks;
    figures.seconds.push_back(longest);
    figures.cpuSeconds.push_back(longestCpu);
    figures.allTurns.push_back(allTurns);
    figures.largestPercent = std::max(figures.largestPercent, largestPercent);
    // A tick where tasks end and start also repaints their cells (state, image, check); a
    // selected row that ends loses its check and with it its selection, and repaints whole.
    printf("; %d tasks changed state, %d rows deselected%s\n", changes, selected - SelectedRows(list),
           quick ? " (right after the last)" : "");
    Pump(app);
}

// The list's own timer is stopped: the bench gives each tick itself, a period after the
// last, and times all of it on the UI thread: the engine's poll, the list's handling and
// the repaint of what it invalidated; where jobs ended, each turn that starts a next one.
// The first running row is scrolled to the top, so that the running rows are in view.
// The first ticks run with every row selected, the others with none (the checks kept),
// until both kinds of tick were seen often enough: steady ones, where no task changes
// state, and ones where tasks end and the next ones start.
void TimeProgressTicks(CReelwrightApp& app, CListWnd* list)
{
    list->KillTimer(CListWnd::kProgressTimer);
    // Where the clips' conversions end and start within every period, ticks right after the
    // last are given too (they see the same running rows), until steady ones were seen.
    TickFigures steadyTicks, changingTicks;
    auto enough = [](const TickFigures& figures) { return figures.seconds.size() >= size_t(kTicksOfEachKind); };
    for (int tick = 0; tick < kMaxTicks + kMaxQuickTicks && (!enough(steadyTicks) || !enough(changingTicks)); ++tick)
    {
        const bool quick = tick >= kMaxTicks || (enough(changingTicks) && !enough(steadyTicks) &&
                                                 tick >= kSelectedTicks + 2 * kTicksOfEachKind);
        if (tick >= kMaxTicks && enough(steadyTicks))
            break;
        if (tick == kSelectedTicks)
        {
            list->m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
            printf("(every row deselected, the checks kept)\n");
        }
        TimeOneTick(app, list, tick, quick, &steadyTicks, &changingTicks);
    }
    PrintTicks("steady tick (no state change)", steadyTicks, true);
    PrintTicks("tick where tasks end and start", changingTicks, false);
}

// From all rows selected to one: a click on a row in view, what the click leaves to do
// (notifications, idle updates), the panels' update that the designed delay defers, and
// the repaint of the main window.
void TimeSelectingOne(CReelwrightApp& app, CMainFrame* frame, CListWnd* list)
{
    list->SelectAll();
    list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    Pump(app);
    frame->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const int before = SelectedRows(list);
    const int row = list->m_list.GetTopIndex() + 2;
    CRect cell;
    list->m_list.GetSubItemRect(row, CListWnd::kColumnLength, LVIR_BOUNDS, cell);
    const LPARAM at = MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y);
    const double cpuStart = ThreadCpuNow();
    const double start = BenchNow();
    list->m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list->m_list.SendMessage(WM_LBUTTONUP, 0, at);
    const double clicked = BenchNow() - start;
    Pump(app);
    const double pumped = BenchNow() - start;
    list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    const double panels = BenchNow() - start;
    frame->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const double took = BenchNow() - start, tookCpu = ThreadCpuNow() - cpuStart;
    printf("selecting one row of %d selected: %.1f ms (click %.1f, messages %.1f, panels %.1f, repaint %.1f "
           "ms; the UI thread's CPU %.1f ms), %d selected (goal: at most %.0f ms): %s\n",
           before, 1000 * took, 1000 * clicked, 1000 * (pumped - clicked), 1000 * (panels - pumped),
           1000 * (took - panels), 1000 * tookCpu, SelectedRows(list), kSelectOneGoalMs,
           Verdict(1000 * took <= kSelectOneGoalMs));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf(stderr, "usage: tasklist-bench PROGRAM-FOLDER SOURCES-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    int status = 0;
    {
        CReelwrightApp app;
        if (!StartInProcess(app, argv[1]))
        {
            fprintf(stderr, "the program did not start\n");
            return 1;
        }
        CMainFrame* frame = static_cast<CMainFrame*>(app.m_pMainWnd);
        CListWnd* list = frame ? frame->ListPanel() : nullptr;
        const std::vector<CString> sources = FilesIn(DosPath(argv[2]));
        if (!list || sources.empty())
        {
            fprintf(stderr, "no task list or no sources\n");
            status = 1;
        }
        else
        {
            TimeAdding(app, list, sources);
            // Only the adding where RW_BENCH_ADD_ONLY is set (a trace of the adding alone).
            if (!::GetEnvironmentVariableW(L"RW_BENCH_ADD_ONLY", nullptr, 0))
            {
                TimeSelectingAndStarting(app, frame, list, DosPath(argv[3]));
                TimeProgressTicks(app, list);
                TimeSelectingOne(app, frame, list);
            }
        }
        if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
            app.m_pMainWnd->DestroyWindow();
        Pump(app);
        app.ExitInstance();
    }
    AfxRunExitHandlers();
    if (status == 0 && g_misses > 0)
    {
        printf("%d figures missed their goals\n", g_misses);
        status = 3;
    }
    return status;
}
