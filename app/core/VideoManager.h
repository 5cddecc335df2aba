// The task manager: owns every conversion task of the run in the task list's order, turns the
// user's commands into state changes and runs the scheduler that keeps at most g_maxTasks engine
// jobs converting at once. The window shell calls it on the UI thread only.
#pragma once

#include "app/core/ConvertTask.h"

#include <vector>

// What probing one file found: its media information, or why it is no media file. Made on any
// thread (the task list probes on worker threads); the task is made from it on the UI thread.
struct ProbedFile
{
    CString path;
    // The 8-bit path the engine reads the file by (its short name where the code page cannot spell
    // it), made with the probe: Wine looks through the file's folder for a short name.
    CStringA enginePath;
    TaskMediaInfo info = {};
    // The language key of why the file cannot become a task; empty when it was probed.
    CString refusal;
};

// The language key of a file the engine cannot read as media.
extern const WCHAR kMediaProbeRefusal[];

extern std::vector<ConvertTask*> g_tasks;
extern INT32 g_lastTaskId;
extern INT32 g_maxTasks;
// The "del_uncompleted" setting: delete the partial output of a stopped or removed job.
extern bool g_deleteUncompleted;

class CVideoManager
{
  public:
    // The new task's id, or 0 when the file cannot be added (LastAddError says why).
    static int AddTask(const CString& displayName, const CString& sourcePath, const ConvertSetting& setting);
    // Probes one file, touching none of the task manager's state: safe on any Win32 thread.
    static void ProbeFile(const CString& sourcePath, ProbedFile& probed);
    // AddTask for a file probed already: the new task's id, or 0 when the probe refused the file.
    static int AddProbedTask(const CString& displayName, const ProbedFile& probed, const ConvertSetting& setting);
    // The language key of the reason the last AddTask refused a file.
    static CString LastAddError();
    static int FindTask(int taskId, ConvertTask** task);
    static int IndexOfTask(int taskId);
    static int ReorderTasks(const std::vector<int>& ids);
    static int RemoveTask(int taskId);
    // Removes the listed tasks at once: they all leave the queue first, so that none of them starts
    // when another gives up its place, and their jobs are asked to end and then ended, with their
    // unfinished outputs removed, on a thread of their own (WaitForRemovals waits for it). A place
    // a running one held goes to a waiting task that stays.
    static void RemoveTasks(const std::vector<int>& ids);
    // Returns once the jobs of every removal so far have ended and their outputs are cleaned up.
    static void WaitForRemovals();
    // Every task removed, and every job of this and earlier removals ended.
    static void RemoveAll();
    // Every task removed; their jobs end on a removal thread (WaitForRemovals waits for them).
    static void BeginRemoveAll();
    // Asks the jobs of the listed running or paused tasks to end without waiting for them: the
    // removal or stop that follows then waits for jobs that wind down side by side. Jobs whose
    // unfinished output is removed afterwards drop their queued work rather than finish it.
    static void AskJobsToStop(const std::vector<int>& ids);
    // Called with the job's id just before the task manager waits for a job to end (tests).
    typedef void (*JobWaitHook)(int jobId);
    static JobWaitHook s_beforeJobWait;
    // Called with the job's id just before a pause reaches the job (tests end the job there, as
    // one that ends between the last poll and the user's command).
    static JobWaitHook s_beforeJobCommand;
    // Takes the final state of the listed tasks' jobs that ended since the last poll, as the poll
    // would: every command on a task (pause, stop, start, a profile change) takes it first, so that
    // none acts on a run that has ended. The places of runs found ended go to waiting tasks.
    static void TakeJobEnds(const std::vector<int>& ids);
    static int StartTasks(const CString& outputFolder, const std::vector<int>& ids);
    static int PauseTasks(const std::vector<int>& ids);
    static int StopTasks(const std::vector<int>& ids);
    static int Schedule(int startPosition);
    static int ScheduleFrom(int taskId);
    // A new number of tasks converting at once: running tasks beyond a lower limit are paused (they
    // wait for the user's Start); a higher limit starts waiting tasks in its new places. The same
    // limit starts nothing, so tasks left waiting by a pause keep waiting.
    static void SetMaxTasks(int limit);
    static bool EnforceMaxTasks();
    static int CountRunning();
    static bool AllFinished();
    // One progress poll: PollEnds, then StartDue.
    static int PollProgress();
    // Takes the final state of the jobs that ended since the last poll and reads the progress of
    // the running ones. The places of runs that ended are not given yet: waiting tasks are due to
    // start in them (from the first ended task on), which StartDue does, so that the window can
    // answer between the two. Scheduling fills them as well; a pause gives them first, as the
    // poll would have before it.
    static void PollEnds();
    static bool StartIsDue();
    // Starts the waiting tasks due in places a poll freed; the number running afterwards, or -1
    // when none was due.
    static int StartDue();
    // While one lives no task starts: the starts that fall due meanwhile (a run's end, Start, a
    // higher limit) wait until no hold is left. The window holds one while it asks about the
    // tasks (closing, deleting), so that the answer applies to the tasks the user saw.
    class StartHold
    {
      public:
        StartHold();
        ~StartHold();
        StartHold(const StartHold&) = delete;
        StartHold& operator=(const StartHold&) = delete;
    };
    static bool StartsHeld();
    static int AppendLog(int jobId, const WCHAR* text);
    static CString GetThumbnail(int taskId);
    // Asks the running preview to save its picture as "folder\name (n).bmp"; true when accepted,
    // with the file's path in `written` when one is given.
    static bool TakeSnapshot(const CString& folder, int taskId, CString* written = nullptr);
    // What became of the snapshot asked as `name` (SnapshotOutcome of the engine): it still waits
    // for the preview's picture or is being written, the player wrote it, or it was not saved (the
    // preview closed without it, or it could not be written), and then no file is left under the
    // name. A saved or not saved outcome is told once.
    static int SnapshotOutcome(const CString& name);
    static int ProbeMediaInfo(const CString& sourcePath, TaskMediaInfo& info);
    static int DeleteTempFiles();
};
