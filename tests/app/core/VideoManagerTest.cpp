#define NOMINMAX
#include "RwTest.h"

#include "CoreTestUtil.h"
#include "JobFixture.h"
#include "TestMedia.h"
#include "app/core/Helpers.h"
#include "app/core/Profiles.h"
#include "app/core/VideoManager.h"
#include "engine/Encoder.h"
#include "engine/Engine.h"
#include "engine/converter/TranscodePipeline.h"
#include "common/MediaHandles.h"
#include "engine/media/MediaInfo.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>

using coretest::WinPath;

namespace
{
const int kManagerPollMs = 20;
const int kManagerPollLimit = 3000;  // a minute; the clips convert in well under a second each
const long kHeldAfterTurns = 200;    // turns of a held job's transcode loop (rwtest::TurnHold)
const DWORD kRemovalHoldMs = 120000; // a bound for a hold that never comes, not a time it takes

bool UnixFileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

long long UnixFileSize(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

class VideoManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_dir = rwtest::ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        CategoryArray categories;
        LoadProfiles(categories, WinPath(rwtest::ProgramDir() + "/profiles"));
        ASSERT_TRUE(FindProfileByName(categories, L"DivX Movie", m_profile));
        m_profile.SetParamValue(L"s", L"160x120");
        g_maxTasks = 4;
        g_deleteUncompleted = true;
    }
    void TearDown() override
    {
        g_engineLogSink = nullptr;
        CVideoManager::RemoveAll();
    }

    int Add(const char* media, const char* name = nullptr)
    {
        const CString path = WinPath(rwtest::Media(media));
        return CVideoManager::AddTask(coretest::Utf8(name ? name : media), path, m_profile);
    }
    // Adds count tasks of the media, named prefix0.mp4, prefix1.mp4...; their ids in order.
    std::vector<int> AddNumbered(const char* media, const std::string& prefix, int count)
    {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(Add(media, (prefix + std::to_string(i) + ".mp4").c_str()));
        return ids;
    }
    ConvertTask* Task(int id)
    {
        ConvertTask* task = nullptr;
        CVideoManager::FindTask(id, &task);
        return task;
    }
    // Polls as the task list's timer does until no task runs; the most tasks seen running at once.
    int PollUntilIdle()
    {
        int most = CVideoManager::CountRunning();
        for (int i = 0; i < kManagerPollLimit && CVideoManager::CountRunning() > 0; ++i)
        {
            ::Sleep(kManagerPollMs);
            CVideoManager::PollProgress();
            most = (std::max)(most, CVideoManager::CountRunning());
        }
        return most;
    }
    // Waits until the task's job reports an end without letting the task manager see it.
    float WaitForJobEnd(int id)
    {
        CEncoder* job = EngineFindJob(Task(id)->m_jobId);
        for (int i = 0; job && i < kManagerPollLimit && job->GetProgress() >= 0 && job->GetProgress() <= 100; ++i)
            ::Sleep(kManagerPollMs);
        return job ? job->GetProgress() : -1.0f;
    }
    // The profile parameter that splits the output into parts of so many seconds.
    static SubParameters SplitEvery(const wchar_t* seconds)
    {
        SubParameters limit;
        limit.m_group = L"normal";
        limit.m_name = limit.m_key = L"t";
        limit.m_type = L"text";
        limit.m_value = seconds;
        return limit;
    }
    CString Folder() const
    {
        return WinPath(m_dir);
    }

    std::string m_dir;
    ConvertSetting m_profile;
};
} // namespace

TEST_F(VideoManagerTest, AddsProbedFilesWithTheirOwnProfile)
{
    const int first = Add("clip_h264_aac.mp4");
    const int second = Add("audio.mp3");
    ASSERT_GT(first, 1000);
    EXPECT_EQ(first + 1, second);
    ConvertTask* task = Task(first);
    ASSERT_TRUE(task);
    EXPECT_EQ(kTaskIdle, task->m_state);
    EXPECT_EQ(-1, task->m_jobId);
    EXPECT_EQ(rwtest::kClipWidth, task->m_mediaInfo.width);
    EXPECT_EQ(CString(L"00:00:03"), task->m_durationText);
    EXPECT_EQ(rwtest::ToWin32Path(rwtest::Media("clip_h264_aac.mp4")), std::string(task->m_job.sourcePath));
    EXPECT_EQ(0, task->m_job.outputPath[0]);
    task->m_setting.SetParamValue(L"vb", L"600");
    EXPECT_NE(CString(L"600"), m_profile.m_params[3].m_value);
    EXPECT_GT(task->EstimateOutputSize(), 204800);

    // Each kind of file that is no media file gets a reason of its own.
    coretest::WriteFile(m_dir + "/notes.txt", "A few lines\r\nof\ttext, \xC3\xA9t\xC3\xA9.\r\n");
    coretest::WriteFile(m_dir + "/wide.txt", std::string("\xFF\xFEh\0i\0", 6));
    const struct
    {
        std::string path;
        const WCHAR* reason;
    } bad[] = {{rwtest::Media("garbage.avi"), L"err_media_probe"},
               {rwtest::Media("empty.mp4"), L"err_add_empty"},
               {rwtest::Media("missing.avi"), L"err_file_missing"},
               {m_dir + "/notes.txt", L"err_add_text"},
               {m_dir + "/wide.txt", L"err_add_text"},
               {m_dir, L"err_add_folder"}};
    for (const auto& b : bad)
    {
        EXPECT_EQ(0, CVideoManager::AddTask(L"bad", WinPath(b.path), m_profile)) << b.path;
        EXPECT_EQ(CString(b.reason), CVideoManager::LastAddError()) << b.path;
    }
    // A name the system code page cannot spell reaches the engine by its short name; only a path
    // that has none is refused.
    const std::string unicodeCopy = m_dir + "/\xE4\xB8\xAD.mp4";
    coretest::WriteFile(unicodeCopy, coretest::ReadFile(rwtest::Media("clip_h264_aac.mp4")));
    const int unicode = CVideoManager::AddTask(L"x.mp4", WinPath(unicodeCopy), m_profile);
    ASSERT_GT(unicode, 0);
    EXPECT_EQ(rwtest::kClipWidth, Task(unicode)->m_mediaInfo.width);
    EXPECT_EQ(unicodeCopy, coretest::UnixOf(Task(unicode)->m_job.sourcePath));
    EXPECT_EQ(0, CVideoManager::AddTask(L"x.mp4", WinPath(m_dir + "/\xE4\xB8\xAD\xE4\xB8\xAD.mp4"), m_profile));
    EXPECT_EQ(CString(L"err_path_ansi"), CVideoManager::LastAddError());
    EXPECT_EQ(3u, g_tasks.size());

    EXPECT_EQ(1, CVideoManager::AppendLog(-1, L"line\n")); // jobless tasks have id -1
    EXPECT_EQ(0, CVideoManager::AppendLog(5000, L"nobody"));
    EXPECT_EQ(1, CVideoManager::RemoveTask(first));
    EXPECT_EQ(0, CVideoManager::RemoveTask(first));
    EXPECT_EQ(-1, CVideoManager::IndexOfTask(first));
}

TEST_F(VideoManagerTest, RunsAtMostTheLimitAndStartsTheNextWhenOneEnds)
{
    g_maxTasks = 2;
    const std::vector<int> ids = AddNumbered("clip_h264_aac.mp4", "clip", 5);
    EXPECT_EQ(0, CVideoManager::StartTasks(Folder(), ids));
    EXPECT_EQ(2, CVideoManager::CountRunning());
    EXPECT_EQ(kTaskRunning, Task(ids[0])->m_state);
    EXPECT_EQ(kTaskRunning, Task(ids[1])->m_state);
    EXPECT_EQ(kTaskQueued, Task(ids[2])->m_state);
    EXPECT_EQ(-1, CVideoManager::Schedule(0)); // already at the limit
    EXPECT_EQ(-1, CVideoManager::Schedule(5)); // past the end
    EXPECT_FALSE(CVideoManager::AllFinished());

    EXPECT_EQ(2, PollUntilIdle());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        ConvertTask* task = Task(ids[i]);
        EXPECT_EQ(kTaskDone, task->m_state) << i << ": " << task->m_log;
        EXPECT_GT(task->m_progress, 100.0f);
        EXPECT_TRUE(UnixFileExists(m_dir + "/clip" + std::to_string(i) + ".avi")) << i;
    }
    EXPECT_TRUE(CVideoManager::AllFinished());
    EXPECT_EQ(-1, CVideoManager::StartTasks(Folder(), {}));
}

TEST_F(VideoManagerTest, SchedulesFromThePositionAndWrapsOnce)
{
    rwtest::TurnHold hold(0); // no job ends before the lower limit pauses it
    g_maxTasks = 5;
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i)
    {
        ids.push_back(Add("clip_h264_aac.mp4", ("order" + std::to_string(i) + ".mp4").c_str()));
        Task(ids.back())->m_outputFolder = Folder();
        Task(ids.back())->m_state = kTaskQueued;
    }
    EXPECT_EQ(5, CVideoManager::Schedule(2));
    // Jobs are numbered in creation order: positions 2, 3, 4, then 0 and 1.
    const int order[] = {2, 3, 4, 0, 1};
    for (int k = 1; k < 5; ++k)
        EXPECT_LT(Task(ids[order[k - 1]])->m_jobId, Task(ids[order[k]])->m_jobId) << k;

    // Lowering the limit pauses the tasks beyond it.
    g_maxTasks = 2;
    EXPECT_FALSE(CVideoManager::EnforceMaxTasks());
    EXPECT_EQ(2, CVideoManager::CountRunning());
    EXPECT_EQ(kTaskPaused, Task(ids[4])->m_state);

    EXPECT_EQ(1, CVideoManager::ReorderTasks({ids[4], ids[3], ids[2], ids[1], ids[0]}));
    EXPECT_EQ(0, CVideoManager::IndexOfTask(ids[4]));
    EXPECT_EQ(0, CVideoManager::ReorderTasks({ids[0]}));
    EXPECT_EQ(0, CVideoManager::IndexOfTask(ids[4]));
}

TEST_F(VideoManagerTest, PauseResumesTheSameJobAndStopDeletesThePartialFile)
{
    // Every job is held running after its first turns, pictures large enough that those turns
    // reach the output file.
    rwtest::TurnHold hold(kHeldAfterTurns);
    m_profile.SetParamValue(L"s", L"1280x720");
    const int id = Add("long25s.mp4");
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {id}));
    ConvertTask* task = Task(id);
    ASSERT_EQ(kTaskRunning, task->m_state) << task->m_log;
    ASSERT_TRUE(rwtest::WaitUntilHeld(EngineFindJob(task->m_jobId))) << task->m_log;
    const int job = task->m_jobId;
    const std::string output = coretest::UnixOf(task->m_job.outputPath);
    EXPECT_EQ(m_dir + "/long25s.avi", output);

    EXPECT_EQ(0, CVideoManager::PauseTasks({id}));
    EXPECT_EQ(kTaskPaused, task->m_state);
    // Paused for a minute (as if): the time left is estimated from the time the job ran, so
    // resuming moves its start on by the pause.
    const DWORD startClock = task->m_startClock;
    const DWORD pause = 60000;
    task->m_pausedClock -= pause;
    EXPECT_EQ(0, CVideoManager::StartTasks(WinPath(m_dir + "/elsewhere"), {id}));
    EXPECT_EQ(kTaskRunning, task->m_state);
    EXPECT_EQ(job, task->m_jobId);
    EXPECT_GE(task->m_startClock - startClock, pause);
    EXPECT_LT(task->m_startClock - startClock, pause + 60000);
    EXPECT_EQ(Folder(), task->m_outputFolder);

    EXPECT_EQ(0, CVideoManager::StopTasks({id}));
    EXPECT_EQ(kTaskStopped, task->m_state);
    EXPECT_EQ(nullptr, EngineFindJob(job));
    EXPECT_FALSE(UnixFileExists(output));

    // Started again: a new job; the stopped job's name is free again. Its partial output stays
    // when the setting says so (a name still empty is only the reservation, which goes).
    g_deleteUncompleted = false;
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {id}));
    EXPECT_NE(job, task->m_jobId);
    EXPECT_EQ(output, coretest::UnixOf(task->m_job.outputPath));
    for (int i = 0; i < kManagerPollLimit && UnixFileSize(rwtest::FileBeingWritten(output)) <= 0; ++i)
        ::Sleep(kManagerPollMs);
    EXPECT_EQ(0, CVideoManager::StopTasks({id}));
    EXPECT_TRUE(UnixFileExists(output));

    // Removing a running task deletes its partial output when the setting says so.
    g_deleteUncompleted = true;
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {id}));
    const std::string second = coretest::UnixOf(task->m_job.outputPath);
    EXPECT_EQ(m_dir + "/long25s (1).avi", second);
    EXPECT_EQ(1, CVideoManager::RemoveTask(id));
    EXPECT_FALSE(UnixFileExists(second));
    EXPECT_TRUE(UnixFileExists(output));
}

// Pausing starts nothing: with two at once and three started, pausing the two running leaves the
// third waiting, and neither removing or stopping a task that was not running nor the same task
// limit starts it. Start does; a run that ends (here a stop) lets the next waiting task start.
TEST_F(VideoManagerTest, PausingStartsNoWaitingTask)
{
    rwtest::TurnHold hold(kHeldAfterTurns); // no job ends before it is stopped
    g_maxTasks = 2;
    const std::vector<int> ids = AddNumbered("long25s.mp4", "wait", 4);
    const int first = ids[0], second = ids[1], third = ids[2], idle = ids[3];
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {first, second, third}));
    ASSERT_EQ(kTaskRunning, Task(first)->m_state) << Task(first)->m_log;
    ASSERT_EQ(kTaskRunning, Task(second)->m_state) << Task(second)->m_log;
    ASSERT_EQ(kTaskQueued, Task(third)->m_state);

    // The checked tasks paused, as Pause does with them: the waiting one among them stays waiting.
    EXPECT_EQ(0, CVideoManager::PauseTasks({first, second, third}));
    const struct
    {
        const char* what;
        std::function<void()> command;
    } noStart[] = {
        {"pause",
         [&] {
             CVideoManager::PauseTasks({first, second});
         }},
        {"remove an idle task", [&] { EXPECT_EQ(1, CVideoManager::RemoveTask(idle)); }},
        {"the same task limit", [&] { CVideoManager::SetMaxTasks(2); }},
        {"stop a paused task", [&] { EXPECT_EQ(0, CVideoManager::StopTasks({second})); }},
    };
    for (const auto& step : noStart)
    {
        SCOPED_TRACE(step.what);
        step.command();
        EXPECT_EQ(0, CVideoManager::CountRunning());
        EXPECT_EQ(kTaskPaused, Task(first)->m_state);
        EXPECT_EQ(kTaskQueued, Task(third)->m_state);
        EXPECT_EQ(-1, Task(third)->m_jobId); // no job was made for it
    }
    EXPECT_EQ(kTaskStopped, Task(second)->m_state);

    // Start resumes the paused task and starts the waiting one.
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {first, third}));
    EXPECT_EQ(kTaskRunning, Task(first)->m_state) << Task(first)->m_log;
    EXPECT_EQ(kTaskRunning, Task(third)->m_state) << Task(third)->m_log;

    // A run that ends frees its place: stopping a running task starts the next waiting one.
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {second}));
    ASSERT_EQ(kTaskQueued, Task(second)->m_state);
    EXPECT_EQ(0, CVideoManager::StopTasks({first}));
    EXPECT_EQ(kTaskRunning, Task(second)->m_state) << Task(second)->m_log;
    EXPECT_EQ(2, CVideoManager::CountRunning());
    // A higher limit starts a waiting task in its new place.
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {first}));
    ASSERT_EQ(kTaskQueued, Task(first)->m_state);
    CVideoManager::SetMaxTasks(3);
    EXPECT_EQ(kTaskRunning, Task(first)->m_state) << Task(first)->m_log;
    EXPECT_EQ(3, CVideoManager::CountRunning());
    CVideoManager::StopTasks({first, second, third});
}

// The places of runs that ended go to waiting tasks one start at a time (the window answers in
// between), from the first ended task on; a pause given meanwhile finds them given first, as the
// poll would have before it; and nothing is due once no task waits.
TEST_F(VideoManagerTest, EndedRunsPlacesGoToWaitingTasksOneStartAtATime)
{
    g_maxTasks = 2;
    const std::vector<int> ids = AddNumbered("clip_h264_aac.mp4", "turn", 7);
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {ids[0], ids[1], ids[2], ids[3]}));
    EXPECT_GT(WaitForJobEnd(ids[0]), 100.0f);
    EXPECT_GT(WaitForJobEnd(ids[1]), 100.0f);
    CVideoManager::PollEnds();
    EXPECT_EQ(kTaskDone, Task(ids[0])->m_state);
    EXPECT_EQ(kTaskDone, Task(ids[1])->m_state);
    EXPECT_EQ(0, CVideoManager::CountRunning());
    EXPECT_EQ(-1, Task(ids[2])->m_jobId);
    ASSERT_TRUE(CVideoManager::StartIsDue());
    EXPECT_EQ(1, CVideoManager::StartDue());
    EXPECT_EQ(kTaskRunning, Task(ids[2])->m_state) << Task(ids[2])->m_log;
    EXPECT_EQ(kTaskQueued, Task(ids[3])->m_state);
    ASSERT_TRUE(CVideoManager::StartIsDue());
    EXPECT_EQ(2, CVideoManager::StartDue());
    EXPECT_EQ(kTaskRunning, Task(ids[3])->m_state) << Task(ids[3])->m_log;
    EXPECT_FALSE(CVideoManager::StartIsDue());
    EXPECT_EQ(-1, CVideoManager::StartDue());
    EXPECT_EQ(0, CVideoManager::StopTasks({ids[2], ids[3]}));

    // One at a time from here on. A pause of a waiting task finds the place given to it first, as
    // the poll would have done, and the task paused; the one after it keeps waiting.
    g_maxTasks = 1;
    const int paused = ids[5], waiting = ids[6];
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {ids[4], paused, waiting}));
    EXPECT_GT(WaitForJobEnd(ids[4]), 100.0f);
    CVideoManager::PollEnds();
    ASSERT_TRUE(CVideoManager::StartIsDue());
    EXPECT_EQ(0, CVideoManager::PauseTasks({paused}));
    EXPECT_FALSE(CVideoManager::StartIsDue());
    EXPECT_EQ(kTaskPaused, Task(paused)->m_state) << Task(paused)->m_log;
    EXPECT_EQ(kTaskQueued, Task(waiting)->m_state);

    // The ended task removed before its place was given: the task now at its place comes first,
    // not one waiting above it.
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {paused}));
    const int above = ids[2];
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {above}));
    ASSERT_EQ(kTaskQueued, Task(above)->m_state);
    EXPECT_GT(WaitForJobEnd(paused), 100.0f);
    CVideoManager::PollEnds();
    ASSERT_TRUE(CVideoManager::StartIsDue());
    EXPECT_EQ(1, CVideoManager::RemoveTask(paused));
    EXPECT_EQ(1, CVideoManager::StartDue());
    EXPECT_EQ(kTaskRunning, Task(waiting)->m_state) << Task(waiting)->m_log;
    EXPECT_EQ(kTaskQueued, Task(above)->m_state);

    // Round the list, the task above starts next; with no task waiting then, an end leaves nothing
    // due: the window sees at once that all has ended.
    EXPECT_GT(WaitForJobEnd(waiting), 100.0f);
    CVideoManager::PollEnds();
    ASSERT_TRUE(CVideoManager::StartIsDue());
    EXPECT_EQ(1, CVideoManager::StartDue());
    EXPECT_EQ(kTaskRunning, Task(above)->m_state) << Task(above)->m_log;
    EXPECT_GT(WaitForJobEnd(above), 100.0f);
    CVideoManager::PollEnds();
    EXPECT_FALSE(CVideoManager::StartIsDue());
    EXPECT_EQ(kTaskDone, Task(above)->m_state);
    EXPECT_EQ(0, CVideoManager::CountRunning());

    // A due start goes with the last task: a list filled again starts only when told.
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {ids[4], waiting}));
    EXPECT_GT(WaitForJobEnd(ids[4]), 100.0f);
    CVideoManager::PollEnds();
    ASSERT_TRUE(CVideoManager::StartIsDue());
    CVideoManager::RemoveAll();
    EXPECT_FALSE(CVideoManager::StartIsDue());
}

// Rows removed with the ended task before its place was given: the first waiting task after its
// place in the list's round starts, not one further on.
TEST_F(VideoManagerTest, ADueStartAfterRowsAboveTheEndedOneWentKeepsListOrder)
{
    g_maxTasks = 1;
    const std::vector<int> ids = AddNumbered("clip_h264_aac.mp4", "above", 4);
    const int idle = ids[0], ended = ids[1], next = ids[2], last = ids[3];
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {ended, next, last}));
    ASSERT_EQ(kTaskRunning, Task(ended)->m_state) << Task(ended)->m_log;
    EXPECT_GT(WaitForJobEnd(ended), 100.0f);
    CVideoManager::PollEnds();
    ASSERT_TRUE(CVideoManager::StartIsDue());
    CVideoManager::RemoveTasks({idle, ended});
    EXPECT_EQ(1, CVideoManager::StartDue());
    EXPECT_EQ(kTaskRunning, Task(next)->m_state) << Task(next)->m_log;
    EXPECT_EQ(kTaskQueued, Task(last)->m_state);
    EXPECT_EQ(0, CVideoManager::StopTasks({next, last}));

    // The ended task the bottom row, removed: the turn goes round to the top row, not the one
    // above the ended task.
    const int top = last, middle = Add("clip_h264_aac.mp4", "above4.mp4"), bottom = next;
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {bottom}));
    ASSERT_EQ(1, CVideoManager::ReorderTasks({top, middle, bottom}));
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {top, middle}));
    ASSERT_EQ(kTaskRunning, Task(bottom)->m_state) << Task(bottom)->m_log;
    EXPECT_GT(WaitForJobEnd(bottom), 100.0f);
    CVideoManager::PollEnds();
    ASSERT_TRUE(CVideoManager::StartIsDue());
    EXPECT_EQ(1, CVideoManager::RemoveTask(bottom));
    EXPECT_EQ(1, CVideoManager::StartDue());
    EXPECT_EQ(kTaskRunning, Task(top)->m_state) << Task(top)->m_log;
    EXPECT_EQ(kTaskQueued, Task(middle)->m_state);
    EXPECT_EQ(0, CVideoManager::StopTasks({top, middle}));
}

TEST_F(VideoManagerTest, OnlyProgressAboveOneHundredIsDone)
{
    const int id = Add("clip_h264_aac.mp4");
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {id}));
    ASSERT_GT(WaitForJobEnd(id), 100.0f) << Task(id)->m_log;
    CEncoder* job = EngineFindJob(Task(id)->m_jobId);
    job->m_progress = 100.0f;
    CVideoManager::PollProgress();
    EXPECT_EQ(kTaskRunning, Task(id)->m_state);
    job->m_progress = 100.01f;
    CVideoManager::PollProgress();
    EXPECT_EQ(kTaskDone, Task(id)->m_state);

    // Queued again, the finished job is ended first and the output gets a numbered name.
    const int oldJob = Task(id)->m_jobId;
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {id}));
    EXPECT_EQ(nullptr, EngineFindJob(oldJob));
    EXPECT_EQ(m_dir + "/clip_h264_aac (1).avi", coretest::UnixOf(Task(id)->m_job.outputPath));
    PollUntilIdle();
    EXPECT_EQ(kTaskDone, Task(id)->m_state);
}

TEST_F(VideoManagerTest, FailsTasksWhoseSourceVanishedOrJobFails)
{
    const std::string copy = m_dir + "/vanishing.mp4";
    coretest::WriteFile(copy, coretest::ReadFile(rwtest::Media("clip_h264_aac.mp4")));
    const int gone = CVideoManager::AddTask(L"vanishing.mp4", WinPath(copy), m_profile);
    const int broken = Add("clip_h264_aac.mp4", "broken.mp4");
    const int fine = Add("clip_h264_aac.mp4", "fine.mp4");
    ASSERT_GT(gone, 0);
    ::remove(copy.c_str());
    Task(broken)->m_setting.SetParamValue(L"vcodec", L"no_such_codec");
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {gone, broken, fine}));
    EXPECT_EQ(kTaskFailed, Task(gone)->m_state);
    EXPECT_GE(Task(gone)->m_log.Find(L"no longer exists"), 0);
    const std::string reserved = coretest::UnixOf(Task(broken)->m_job.outputPath);
    EXPECT_EQ(m_dir + "/broken.avi", reserved);
    PollUntilIdle();
    EXPECT_EQ(kTaskFailed, Task(broken)->m_state);
    EXPECT_FALSE(UnixFileExists(reserved)); // the empty reserved file does not stay behind
    EXPECT_EQ(kTaskDone, Task(fine)->m_state) << Task(fine)->m_log;
    EXPECT_FALSE(CVideoManager::AllFinished());
}

// A stop pressed after the job ended done, before the task list's poll saw it, finds the task done
// and keeps its file, whatever kind of job made it.
TEST_F(VideoManagerTest, StopAfterTheJobEndedDoneKeepsTheFile)
{
    coretest::SdkFolderLink sdk;
    CategoryArray categories;
    LoadProfiles(categories, WinPath(rwtest::ProgramDir() + "/profiles"));
    for (const WCHAR* profile : {L"DivX Movie", L"RMVB Computer Video"})
    {
        SCOPED_TRACE(coretest::Narrow(profile));
        ASSERT_TRUE(FindProfileByName(categories, profile, m_profile));
        m_profile.SetParamValue(L"s", L"160x120");
        const int id = Add("clip_h264_aac.mp4");
        ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {id}));
        ConvertTask* task = Task(id);
        const std::string output = coretest::UnixOf(task->m_job.outputPath);
        ASSERT_GT(WaitForJobEnd(id), 100.0f) << task->m_log;
        ASSERT_EQ(kTaskRunning, task->m_state); // not polled yet
        EXPECT_EQ(0, CVideoManager::StopTasks({id}));
        EXPECT_EQ(kTaskDone, task->m_state);
        EXPECT_GT(task->m_progress, 100.0f);
        EXPECT_GT(UnixFileSize(output), 0);
        EXPECT_EQ(kEncoderDone, (EncoderState)EngineFindJob(task->m_jobId)->m_state);
    }
}

// A job whose worker thread ended without a result (as one killed by a fault would) fails its
// task with a reason, and its slot goes to the next task.
TEST_F(VideoManagerTest, JobWhoseThreadDiedFailsItsTaskAndFreesTheSlot)
{
    g_maxTasks = 1;
    const int first = Add("clip_h264_aac.mp4", "died1.mp4");
    const int second = Add("clip_h264_aac.mp4", "died2.mp4");
    g_transcodeFaultSeam = kFaultJobThreadExit;
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {first, second}));
    EXPECT_EQ(kTaskQueued, Task(second)->m_state);
    PollUntilIdle();
    g_transcodeFaultSeam = kFaultNowhere;
    for (int id : {first, second})
    {
        EXPECT_EQ(kTaskFailed, Task(id)->m_state);
        EXPECT_GE(Task(id)->m_log.Find(L"ended without a result"), 0) << Task(id)->m_log;
        EXPECT_GT(Task(id)->m_jobId, 0); // the second one ran in the slot the first freed
    }
    EXPECT_EQ(0, CVideoManager::CountRunning());
}

TEST_F(VideoManagerTest, SplitOutputsNeverOverwriteAndLeaveNoPlaceholder)
{
    m_profile.m_params.Add(SplitEvery(L"1"));
    const int id = Add("clip_h264_aac.mp4");
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {id}));
    PollUntilIdle();
    ASSERT_EQ(kTaskDone, Task(id)->m_state) << Task(id)->m_log;
    const std::string first = m_dir + "/clip_h264_aac - 01.avi", second = m_dir + "/clip_h264_aac - 02.avi";
    ASSERT_TRUE(UnixFileExists(first));
    ASSERT_TRUE(UnixFileExists(second));
    EXPECT_FALSE(UnixFileExists(m_dir + "/clip_h264_aac.avi"));
    const std::string firstBytes = coretest::ReadFile(first);

    // A second run takes a fresh name for its segments and leaves the first run's alone.
    coretest::WriteFile(first, "the user's own file now");
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {id}));
    EXPECT_EQ(m_dir + "/clip_h264_aac (1).avi", coretest::UnixOf(Task(id)->m_job.outputPath));
    PollUntilIdle();
    ASSERT_EQ(kTaskDone, Task(id)->m_state) << Task(id)->m_log;
    EXPECT_EQ("the user's own file now", coretest::ReadFile(first));
    EXPECT_FALSE(firstBytes.empty());
    EXPECT_TRUE(UnixFileExists(m_dir + "/clip_h264_aac (1) - 02.avi"));
    EXPECT_FALSE(UnixFileExists(m_dir + "/clip_h264_aac (1).avi"));

    // Removing a running split task deletes every segment it wrote, the cut one too.
    // The job is let on a few turns at a time until it has begun its second segment, and is held
    // there, running, when it is removed.
    m_profile.SetParamValue(L"s", L"1280x720");
    rwtest::TurnHold hold(0);
    const int running = Add("long25s.mp4");
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {running}));
    ASSERT_EQ(kTaskRunning, Task(running)->m_state) << Task(running)->m_log;
    CEncoder* job = EngineFindJob(Task(running)->m_jobId);
    const std::string segment2 = m_dir + "/long25s - 02.avi";
    for (long turns = 0; rwtest::WaitUntilHeld(job) && !UnixFileExists(rwtest::FileBeingWritten(segment2)); turns += 20)
        hold.Allow(turns + 20);
    ASSERT_TRUE(UnixFileExists(rwtest::FileBeingWritten(segment2)));
    ASSERT_FALSE(rwtest::IsJobFinished(job->m_state));
    EXPECT_EQ(1, CVideoManager::RemoveTask(running));
    for (const char* name : {"/long25s.avi", "/long25s - 01.avi", "/long25s - 02.avi", "/long25s - 03.avi"})
        EXPECT_EQ(m_dir + name, rwtest::FileBeingWritten(m_dir + name)) << name; // nothing under its own name
    for (const char* name : {"/long25s.avi", "/long25s - 01.avi", "/long25s - 02.avi", "/long25s - 03.avi"})
        EXPECT_FALSE(UnixFileExists(m_dir + name)) << name;
}

TEST_F(VideoManagerTest, MakesThumbnailsAndCleansThemUp)
{
    const int id = Add("clip_h264_aac.mp4");
    const CString thumbnail = CVideoManager::GetThumbnail(id);
    ASSERT_FALSE(thumbnail.IsEmpty());
    EXPECT_EQ(thumbnail, CVideoManager::GetThumbnail(id));
    EXPECT_GE(thumbnail.Find(L"sqv"), 0);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(thumbnail));
    EXPECT_EQ(CString(), CVideoManager::GetThumbnail(id + 100));
    // The temporary folder is shared: a file of the same pattern that another program made stays.
    const CString foreign = MakeTempFileName();
    ASSERT_FALSE(foreign.IsEmpty());
    EXPECT_EQ(1, CVideoManager::DeleteTempFiles());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(thumbnail));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(foreign));
    ::DeleteFileW(foreign);

    // A removed task takes its thumbnail with it at once, not at the program's exit.
    const int other = Add("clip_h264_aac.mp4");
    const CString its = CVideoManager::GetThumbnail(other);
    ASSERT_FALSE(its.IsEmpty());
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(its));
    EXPECT_EQ(1, CVideoManager::RemoveTask(other));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(its));
}

TEST_F(VideoManagerTest, SnapshotsGoThroughTheRunningPreview)
{
    const int id = Add("clip_h264_aac.mp4", "snap.mp4");
    EXPECT_FALSE(CVideoManager::TakeSnapshot(Folder(), id)); // no preview runs
    EXPECT_EQ(1, Task(id)->m_snapshotCount);
    EXPECT_FALSE(CVideoManager::TakeSnapshot(Folder(), id + 1));

    HWND host = ::CreateWindowW(L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(host);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1); // no sound device under test
    ASSERT_EQ(kPreviewJobId, EngineStartPreview(Task(id)->m_job.sourcePath, host));
    EXPECT_TRUE(CVideoManager::TakeSnapshot(Folder() + L"\\", id));
    const std::string snapshot = m_dir + "/snap.mp4 (2).bmp";
    for (int i = 0; i < kManagerPollLimit && !UnixFileExists(snapshot); ++i)
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        ::Sleep(kManagerPollMs);
    }
    EngineStopPreview();
    ::DestroyWindow(host);
    EXPECT_TRUE(UnixFileExists(snapshot));
}

namespace
{
// The jobs of a test and, for every wait the task manager began, whether each of them had been
// asked to end by then (a job already gone counts as asked: it ended). At the first wait the other
// running jobs are given the time to end by the ask, as a loaded machine gives them while the first
// is waited for: one that has ended so is as unfinished as one still running.
std::vector<int> g_watchedJobs;
std::vector<bool> g_allAskedAtWait;
void RecordJobWait(int waitedFor)
{
    bool all = true;
    for (int id : g_watchedJobs)
    {
        CEncoder* job = EngineFindJob(id);
        all = all && (!job || job->StopAsked());
    }
    g_allAskedAtWait.push_back(all);
    if (g_allAskedAtWait.size() != 1)
        return;
    for (int id : g_watchedJobs)
        for (int i = 0; id != waitedFor && i < kManagerPollLimit; ++i)
        {
            CEncoder* job = EngineFindJob(id);
            if (!job || IsFinalEncoderState(job->m_state) || job->m_state == kEncoderPaused)
                break;
            ::Sleep(kManagerPollMs);
        }
}
} // namespace

// Removing every task (the program's end) and stopping several ask each running or paused job to
// end before waiting for any, so that they wind down side by side; every unfinished output goes.
TEST_F(VideoManagerTest, EveryJobIsAskedToStopBeforeAnyIsWaitedFor)
{
    // Every job is held running after its first turns, pictures large enough that those turns
    // reach the output file.
    rwtest::TurnHold hold(kHeldAfterTurns);
    m_profile.SetParamValue(L"s", L"1280x720");
    g_maxTasks = 3;
    const struct
    {
        const char* name;
        bool removeAll;
    } cases[] = {{"removing all", true}, {"stopping", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<int> ids = {Add("long25s.mp4"), Add("long25s.mp4"), Add("long25s.mp4")};
        ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), ids));
        ASSERT_EQ(3, CVideoManager::CountRunning());
        g_watchedJobs.clear();
        g_allAskedAtWait.clear();
        std::vector<std::string> outputs;
        for (int id : ids)
        {
            g_watchedJobs.push_back(Task(id)->m_jobId);
            outputs.push_back(coretest::UnixOf(Task(id)->m_job.outputPath));
        }
        // Each has written into its output (an empty output goes in any case), under the name it
        // writes it under until it is finished.
        for (const std::string& output : outputs)
            for (int i = 0; i < kManagerPollLimit && UnixFileSize(rwtest::FileBeingWritten(output)) <= 0; ++i)
                ::Sleep(kManagerPollMs);
        for (const std::string& output : outputs)
            ASSERT_GT(UnixFileSize(rwtest::FileBeingWritten(output)), 0) << output;
        // A paused one counts as under way.
        ASSERT_EQ(0, CVideoManager::PauseTasks({ids[1]}));
        CVideoManager::s_beforeJobWait = RecordJobWait;
        if (c.removeAll)
            CVideoManager::RemoveAll();
        else
            EXPECT_EQ(0, CVideoManager::StopTasks(ids));
        CVideoManager::s_beforeJobWait = nullptr;
        EXPECT_EQ(g_allAskedAtWait, std::vector<bool>(3, true));
        for (const std::string& output : outputs)
            EXPECT_FALSE(UnixFileExists(output)) << output;
        for (int id : ids)
            if (!c.removeAll)
                EXPECT_EQ(kTaskStopped, Task(id)->m_state);
        CVideoManager::RemoveAll();
    }
}

namespace
{
// Waits until the job reports an end, as a job that ends between the last poll and a command.
void EndJobBeforeCommand(int jobId)
{
    CEncoder* job = EngineFindJob(jobId);
    for (int i = 0; job && i < kManagerPollLimit && job->GetProgress() >= 0 && job->GetProgress() <= 100; ++i)
        ::Sleep(kManagerPollMs);
}

// The names of the folder's files.
std::vector<std::string> FilesIn(const std::string& unixDir)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(WinPath(unixDir) + L"\\*", &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(coretest::Narrow(found.cFileName));
    while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}
} // namespace

// Removing tasks takes every listed one out of the queue before any job ends: a listed waiting task
// never starts in the place a listed running one gives up, a waiting task that stays gets it, and
// the removed job ends apart from the caller, taking its partial output with it.
TEST_F(VideoManagerTest, RemovedTasksNeverStartAndTheirJobsEndApart)
{
    rwtest::TurnHold hold(0);
    g_maxTasks = 1;
    const std::vector<int> ids = {Add("long25s.mp4"), Add("long25s.mp4"), Add("long25s.mp4")};
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), ids));
    ASSERT_EQ(kTaskRunning, Task(ids[0])->m_state);
    ASSERT_EQ(kTaskQueued, Task(ids[1])->m_state);
    const int firstJob = Task(ids[0])->m_jobId;
    const std::string output = coretest::UnixOf(Task(ids[0])->m_job.outputPath);
    ASSERT_TRUE(UnixFileExists(output));

    CVideoManager::RemoveTasks({ids[0], ids[1]});
    EXPECT_EQ(nullptr, Task(ids[0]));
    EXPECT_EQ(nullptr, Task(ids[1]));
    ASSERT_NE(nullptr, Task(ids[2]));
    EXPECT_EQ(kTaskRunning, Task(ids[2])->m_state);
    // The engine numbers jobs as it makes them: the removed waiting task was given none.
    EXPECT_EQ(firstJob + 1, Task(ids[2])->m_jobId);
    CVideoManager::WaitForRemovals();
    EXPECT_EQ(nullptr, EngineFindJob(firstJob));
    EXPECT_FALSE(UnixFileExists(output));
    // The task still running keeps its name and the file it writes under a name of its own.
    std::vector<std::string> files = FilesIn(m_dir);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const std::string& name) { return name.rfind("long25s (1).avi.", 0) == 0; }),
                files.end());
    EXPECT_EQ(std::vector<std::string>{"long25s (1).avi"}, files);
}

namespace
{
// Holds the thread that ends removed jobs before it ends one, until the test lets it go on.
HANDLE g_removalHeld = nullptr;
HANDLE g_removalGoOn = nullptr;
void HoldRemoval(int)
{
    ::SetEvent(g_removalHeld);
    ::WaitForSingleObject(g_removalGoOn, INFINITE);
}

// Holds a split job as its second run starts (idle, as the release of its first run left it) until
// the removal has come to its job.
void HoldSecondRun(CFFMpegEncoder* job)
{
    if (job->m_record.segmentNumber != 2 || job->m_state != kEncoderIdle)
        return;
    ::SetEvent(g_removalHeld);
    ::WaitForSingleObject(g_removalGoOn, INFINITE);
}
void LetSecondRunGoOn(int)
{
    ::SetEvent(g_removalGoOn);
}

// The removal's hooks and events, let go and reset at the end of a test, however it ends.
struct RemovalHolds
{
    RemovalHolds()
    {
        g_removalHeld = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        g_removalGoOn = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~RemovalHolds()
    {
        ::SetEvent(g_removalGoOn);
        CVideoManager::WaitForRemovals();
        CVideoManager::s_beforeJobWait = nullptr;
        CFFMpegEncoder::s_beforeRunState = nullptr;
        ::CloseHandle(g_removalHeld);
        ::CloseHandle(g_removalGoOn);
    }
};
} // namespace

// A file added and started again under the same output name while the removed task's job still
// winds down keeps its new output: the removed job, whose file went before it ended, removes nothing
// of the new one.
TEST_F(VideoManagerTest, ARemovedJobWindingDownLeavesTheNextOutputOfItsNameAlone)
{
    rwtest::TurnHold hold(0);
    const int removed = Add("long25s.mp4");
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {removed}));
    ASSERT_EQ(kTaskRunning, Task(removed)->m_state);
    const std::string output = coretest::UnixOf(Task(removed)->m_job.outputPath);
    ASSERT_TRUE(UnixFileExists(output));

    RemovalHolds holds;
    CVideoManager::s_beforeJobWait = HoldRemoval;
    CVideoManager::RemoveTasks({removed});
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(g_removalHeld, kRemovalHoldMs));
    // Its file goes before the job has ended, as a job asked to end before its first packet takes it
    // with it, or as the user deletes it.
    ASSERT_TRUE(::DeleteFileW(WinPath(output)));
    const int again = Add("long25s.mp4");
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {again}));
    ASSERT_EQ(kTaskRunning, Task(again)->m_state);
    const std::string newOutput = coretest::UnixOf(Task(again)->m_job.outputPath);
    ::SetEvent(g_removalGoOn);
    CVideoManager::WaitForRemovals();

    EXPECT_TRUE(UnixFileExists(newOutput)) << newOutput;
    hold.Release();
    PollUntilIdle();
    EXPECT_EQ(kTaskDone, Task(again)->m_state) << Task(again)->m_log;
    EXPECT_GT(UnixFileSize(newOutput), 0);
    // Once the removal has ended, the name is free again.
    const int third = Add("long25s.mp4");
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {third}));
    EXPECT_EQ(output, coretest::UnixOf(Task(third)->m_job.outputPath));
}

// A job removed while it shows itself idle between two runs, as a job asked to end does while it
// releases its last run, has not ended done: every file it wrote goes with it.
TEST_F(VideoManagerTest, AJobRemovedWhileItShowsItselfIdleLeavesNoFile)
{
    m_profile.m_params.Add(SplitEvery(L"1"));
    RemovalHolds holds;
    CFFMpegEncoder::s_beforeRunState = HoldSecondRun;
    CVideoManager::s_beforeJobWait = LetSecondRunGoOn;
    const int id = Add("clip_h264_aac.mp4");
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {id}));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(g_removalHeld, kRemovalHoldMs));
    ASSERT_TRUE(UnixFileExists(m_dir + "/clip_h264_aac - 01.avi"));
    ASSERT_EQ(kEncoderIdle, EngineFindJob(Task(id)->m_jobId)->m_state);
    CVideoManager::RemoveTasks({id});
    CVideoManager::WaitForRemovals();
    EXPECT_EQ(std::vector<std::string>{}, FilesIn(m_dir));
}

// A job that ended since the last poll keeps its end whatever command comes first: a pause, a
// stop, a Start, a profile change or the next poll never mark a finished task paused or stopped,
// and Start never converts its whole file again under a numbered name.
TEST_F(VideoManagerTest, EveryCommandTakesTheEndOfAJobThatEndedSinceThePoll)
{
    const struct
    {
        const char* name;
        bool failing;       // the job fails by itself
        bool endsInCommand; // the job ends inside the command, through the seam
        bool leftPaused;    // the task was paused as its job ended (the pause came too late)
        std::function<void(int id)> command;
        int expected;
    } cases[] = {
        {"pause after the end", false, false, false, [](int id) { CVideoManager::PauseTasks({id}); }, kTaskDone},
        {"pause as the job ends", false, true, false, [](int id) { CVideoManager::PauseTasks({id}); }, kTaskDone},
        {"stop after a failure", true, false, false, [](int id) { CVideoManager::StopTasks({id}); }, kTaskFailed},
        {"profile change", false, false, false, [](int id) { CVideoManager::TakeJobEnds({id}); }, kTaskDone},
        {"start a paused task", false, false, true, [this](int id) { CVideoManager::StartTasks(Folder(), {id}); },
         kTaskDone},
        {"poll a paused task", false, false, true, [](int) { CVideoManager::PollProgress(); }, kTaskDone},
    };
    int number = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string stem = "ended" + std::to_string(number++);
        const int id = Add("clip_h264_aac.mp4", (stem + ".mp4").c_str());
        ConvertTask* task = Task(id);
        if (c.failing)
            task->m_setting.SetParamValue(L"vcodec", L"no_such_codec");
        ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {id}));
        ASSERT_EQ(kTaskRunning, task->m_state) << task->m_log;
        const int job = task->m_jobId;
        const std::string output = m_dir + "/" + stem + ".avi";
        if (c.endsInCommand)
            CVideoManager::s_beforeJobCommand = EndJobBeforeCommand;
        else
            EndJobBeforeCommand(job);
        ASSERT_EQ(kTaskRunning, task->m_state); // not polled yet
        if (c.leftPaused)
            task->m_state = kTaskPaused;
        c.command(id);
        CVideoManager::s_beforeJobCommand = nullptr;

        EXPECT_EQ(c.expected, task->m_state) << task->m_log;
        EXPECT_EQ(job, task->m_jobId); // no second run
        EXPECT_FALSE(UnixFileExists(m_dir + "/" + stem + " (1).avi"));
        if (c.failing)
        {
            EXPECT_FALSE(UnixFileExists(output));
            continue;
        }
        EXPECT_GT(task->m_progress, 100.0f);
        // The one output is whole: it plays for the clip's length.
        MediaInfo info = {};
        ASSERT_EQ(0, EngineGetMediaInfo(task->m_job.outputPath, &info)) << output;
        EXPECT_NEAR(3.0, info.duration / 1e6, 0.2) << output;
        // A later poll leaves it as it is.
        CVideoManager::PollProgress();
        EXPECT_EQ(c.expected, task->m_state);
    }
    std::vector<std::string> expected = {"ended0.avi", "ended1.avi", "ended3.avi", "ended4.avi", "ended5.avi"};
    std::vector<std::string> files = FilesIn(m_dir);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(expected, files);
}

namespace
{
// The engine's log lines, kept as the window keeps them for the task manager, which takes them on
// its own thread.
std::mutex g_logLock;
std::vector<std::pair<int, std::string>> g_logLines;
int KeepLogLine(int jobId, const char* text)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    g_logLines.emplace_back(jobId, text);
    return 1;
}

// Hands the kept lines to the task manager, widened from the code page as the window does.
void DeliverLogLines()
{
    EngineFlushLog();
    std::vector<std::pair<int, std::string>> lines;
    {
        std::lock_guard<std::mutex> lock(g_logLock);
        lines.swap(g_logLines);
    }
    for (const auto& line : lines)
    {
        std::vector<WCHAR> wide(line.second.size() + 1);
        ::MultiByteToWideChar(CP_ACP, 0, line.second.c_str(), -1, wide.data(), (int)wide.size());
        CVideoManager::AppendLog(line.first, wide.data());
    }
}
} // namespace

// Every path the log names is the Win32 path the user chose, in full: a name the code page cannot
// spell reaches the engine by its short name, and a folder removed under a running job is named by
// its Unix path there; neither shows in the log, for a single output or for the parts of a split
// one, in a folder of such a name too.
TEST_F(VideoManagerTest, TheLogNamesFilesByTheUsersPaths)
{
    const struct
    {
        const char* script;
        const char* folder;
        const char* name;
        bool split;
    } cases[] = {
        {"Chinese", "\xE8\xA7\x86\xE9\xA2\x91", "\xE5\x89\xAA\xE8\xBE\x91.mp4", false},
        {"Japanese", "\xE5\x8B\x95\xE7\x94\xBB", "\xE3\x82\xAF\xE3\x83\xAA\xE3\x83\x83\xE3\x83\x97.mp4", true},
        {"Hebrew", "\xD7\xA1\xD7\xA8\xD7\x98", "\xD7\xA1\xD7\xA8\xD7\x98\xD7\x95\xD7\x9F.mp4", false},
    };
    const SubParameters limit = SplitEvery(L"1");
    g_engineLogSink = KeepLogLine;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        const std::string folder = m_dir + "/" + c.folder;
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
        if (c.split)
            m_profile.m_params.Add(limit);
        const int id = Add("clip_h264_aac.mp4", c.name);
        if (c.split)
            m_profile.m_params.RemoveAt(m_profile.m_params.GetSize() - 1);
        ASSERT_EQ(0, CVideoManager::StartTasks(WinPath(folder), {id}));
        ConvertTask* task = Task(id);
        ASSERT_NE(std::string(task->m_job.outputPath).find('~'), std::string::npos); // by its short name
        PollUntilIdle();
        DeliverLogLines();
        ASSERT_EQ(kTaskDone, task->m_state) << coretest::Narrow(task->m_log);
        // The user's path: the folder and the name as given, with the profile's extension.
        const std::string given(c.name);
        const CString stem = WinPath(folder) + L"\\" + coretest::Utf8(given.substr(0, given.size() - 4));
        EXPECT_EQ(stem + L".avi", task->m_outputPath);
        const std::vector<CString> named =
            c.split ? std::vector<CString>{L"part 1: " + stem + L" - 01.avi,", L"part 2: " + stem + L" - 02.avi,"}
                    : std::vector<CString>{L"Written: " + stem + L".avi,"};
        for (const CString& line : named)
            EXPECT_GE(task->m_log.Find(line), 0) << coretest::Narrow(line) << "\n" << coretest::Narrow(task->m_log);
        EXPECT_LT(task->m_log.Find(L'~'), 0) << coretest::Narrow(task->m_log);
    }

    // A folder removed under a running job is named as the user chose it, not by its Unix path.
    // The job is held running after its first turns, its output open, until its folder is gone.
    rwtest::TurnHold hold(kHeldAfterTurns);
    const std::string folder = m_dir + "/" + cases[2].folder + "2";
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    const int id = Add("long25s.mp4", cases[2].name);
    ASSERT_EQ(0, CVideoManager::StartTasks(WinPath(folder), {id}));
    ConvertTask* task = Task(id);
    ASSERT_TRUE(rwtest::WaitUntilHeld(EngineFindJob(task->m_jobId))) << coretest::Narrow(task->m_log);
    const std::string output = coretest::UnixOf(task->m_job.outputPath);
    ASSERT_TRUE(UnixFileExists(output));
    const std::string written = rwtest::FileBeingWritten(output); // under a name of its own
    ASSERT_NE(output, written);
    ASSERT_EQ(0, ::unlink(written.c_str()));
    ASSERT_EQ(0, ::unlink(output.c_str()));
    ASSERT_EQ(0, ::rmdir(folder.c_str()));
    hold.Release();
    PollUntilIdle();
    DeliverLogLines();
    g_engineLogSink = nullptr;
    EXPECT_EQ(kTaskFailed, task->m_state);
    EXPECT_GE(task->m_log.Find(task->m_outputPath + L": the output file is no longer there"), 0)
        << coretest::Narrow(task->m_log);
    EXPECT_LT(task->m_log.Find(coretest::Utf8(m_dir)), 0) << coretest::Narrow(task->m_log);
}

namespace
{
// Writes one picture of plain colours, encoded by the codec (JPEG, PNG), as a picture file.
void WritePictureFile(const std::string& path, AVCodecID codecId, AVPixelFormat format)
{
    const AVCodec* codec = avcodec_find_encoder(codecId);
    ASSERT_TRUE(codec);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> encoder(
        avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
    encoder->width = 64;
    encoder->height = 48;
    encoder->pix_fmt = format;
    encoder->time_base = AVRational{1, 25};
    ASSERT_EQ(0, avcodec_open2(encoder.get(), codec, nullptr));
    media::FramePtr picture(av_frame_alloc());
    picture->width = encoder->width;
    picture->height = encoder->height;
    picture->format = format;
    ASSERT_EQ(0, av_frame_get_buffer(picture.get(), 0));
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && picture->data[plane]; ++plane)
        std::memset(picture->data[plane], 90 + 40 * plane,
                    (size_t)picture->linesize[plane] *
                        (size_t)(plane == 0 ? picture->height : (picture->height + 1) / 2));
    media::PacketPtr packet(av_packet_alloc());
    ASSERT_EQ(0, avcodec_send_frame(encoder.get(), picture.get()));
    ASSERT_EQ(0, avcodec_receive_packet(encoder.get(), packet.get()));
    coretest::WriteFile(path, std::string(reinterpret_cast<const char*>(packet->data), (size_t)packet->size));
}
} // namespace

// A still picture is refused when it is added, in plain words, as a text file is; clips whose
// pictures are JPEG (motion JPEG) and songs with a cover picture stay media.
TEST_F(VideoManagerTest, StillPicturesAreRefusedAndClipsWithPicturesAdded)
{
    WritePictureFile(m_dir + "/photo.jpg", AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P);
    WritePictureFile(m_dir + "/drawing.png", AV_CODEC_ID_PNG, AV_PIX_FMT_RGB24);
    // Named as a clip: the contents tell.
    WritePictureFile(m_dir + "/renamed.avi", AV_CODEC_ID_PNG, AV_PIX_FMT_RGB24);
    const int clip = Add("clip_h264_aac.mp4");
    ASSERT_GT(clip, 0);
    const CString thumbnail = CVideoManager::GetThumbnail(clip);
    ASSERT_FALSE(thumbnail.IsEmpty());
    for (const std::string& picture : {m_dir + "/photo.jpg", m_dir + "/drawing.png", m_dir + "/renamed.avi",
                                       coretest::UnixOf(coretest::Narrow(thumbnail).c_str())})
    {
        ASSERT_GT(UnixFileSize(picture), 0) << picture;
        EXPECT_EQ(0, CVideoManager::AddTask(L"picture", WinPath(picture), m_profile)) << picture;
        EXPECT_EQ(CString(L"err_add_picture"), CVideoManager::LastAddError()) << picture;
    }
    for (const char* media : {"camera22k.avi", "cover3000.mp3"})
    {
        const int id = Add(media);
        ASSERT_GT(id, 0) << media << " " << coretest::Narrow(CVideoManager::LastAddError());
        EXPECT_GT(Task(id)->m_mediaInfo.duration, 1.5e6) << media;
    }
}

// A task whose job fails after its output's header (the disk full) leaves the folder as it was:
// the user's file of the name the task would take stays whole (the task takes a free name), and
// neither the job's file nor the name the task reserved stays beside it. Stopped mid-run, with the
// partial output kept by the setting, the job puts what it wrote at the task's name.
TEST_F(VideoManagerTest, ATaskEndedAfterItsHeaderLeavesTheUsersFileWhole)
{
    const std::string users = m_dir + "/long25s.avi";
    coretest::WriteFile(users, "the user's own file");
    const std::string output = m_dir + "/long25s (1).avi";
    const int id = Add("long25s.mp4");
    g_engineLogSink = KeepLogLine;
    {
        rwtest::DiskFullWhere full(rwtest::DiskFullWhere::ForFile("long25s (1).avi"));
        ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {id}));
        EXPECT_EQ(output, coretest::UnixOf(Task(id)->m_job.outputPath));
        PollUntilIdle();
    }
    DeliverLogLines();
    g_engineLogSink = nullptr;
    EXPECT_EQ(kTaskFailed, Task(id)->m_state);
    EXPECT_GE(Task(id)->m_log.Find(L"the disk has only 1024 KB left"), 0) << Task(id)->m_log;
    EXPECT_EQ("the user's own file", coretest::ReadFile(users));
    EXPECT_EQ(std::vector<std::string>{"long25s.avi"}, FilesIn(m_dir));

    g_deleteUncompleted = false;
    rwtest::TurnHold hold(kHeldAfterTurns);
    ASSERT_EQ(0, CVideoManager::StartTasks(Folder(), {id}));
    ASSERT_TRUE(rwtest::WaitUntilHeld(EngineFindJob(Task(id)->m_jobId))) << Task(id)->m_log;
    EXPECT_EQ(0, CVideoManager::StopTasks({id}));
    EXPECT_EQ(kTaskStopped, Task(id)->m_state);
    EXPECT_EQ("the user's own file", coretest::ReadFile(users));
    std::vector<std::string> files = FilesIn(m_dir);
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{"long25s (1).avi", "long25s.avi"}), files);
    EXPECT_GT(UnixFileSize(output), 0);
}
