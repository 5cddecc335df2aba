#include "app/core/VideoManager.h"

#include "common/HandleHolder.h"
#include "app/core/Helpers.h"
#include "engine/Encoder.h"
#include "engine/Engine.h"
#include "engine/media/MediaInfo.h"
#include "engine/preview/PlayThread.h"
#include "common/SegmentParts.h"
#include "platform/mfc/WinePath.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

std::vector<ConvertTask*> g_tasks;
INT32 g_lastTaskId = 1000;
INT32 g_maxTasks = 3;
bool g_deleteUncompleted = true;
const WCHAR kMediaProbeRefusal[] = L"err_media_probe";

namespace
{
const WCHAR kKeyPathAnsi[] = L"err_path_ansi";
const WCHAR kKeyFileMissing[] = L"err_file_missing";
const WCHAR kKeyFolder[] = L"err_add_folder";
const WCHAR kKeyEmptyFile[] = L"err_add_empty";
const WCHAR kKeyTextFile[] = L"err_add_text";
const WCHAR kKeyPictureFile[] = L"err_add_picture";
// How much of a file is read to tell text from data.
const DWORD kTextSniffBytes = 4096;
const char kSourceMissing[] = "Reelwright: the source file no longer exists\n";
const char kJobNotCreated[] = "Reelwright: the conversion job could not be started\n";
const char kJobDied[] = "Reelwright: the conversion ended without a result (its worker thread ended)\n";
const double kProgressDoneAbove = 100.0;

CString g_lastAddError;

// The task after whose end waiting tasks are due to start (PollEnds), 0 when none is due, and its
// place in the list then.
int g_startDueAfter = 0;
int g_startDueAt = 0;
// The StartHolds alive.
int g_startHolds = 0;

// The temporary files this run made (thumbnails), removed at its end. Never destroyed: static
// destructors run too late on this platform.
std::vector<CString>& OwnTempFiles()
{
    static std::vector<CString>* names = new std::vector<CString>();
    return *names;
}

// The snapshots asked of the preview and not reported yet: each file's name and the name the
// player writes it under (its short name where the code page cannot spell the long one, which
// cannot be looked up again once the file is gone). Never destroyed, as OwnTempFiles.
struct AskedSnapshot
{
    CString name;
    std::string engineName;
};
std::vector<AskedSnapshot>& AskedSnapshots()
{
    static std::vector<AskedSnapshot>* asked = new std::vector<AskedSnapshot>();
    return *asked;
}

// Text in any 8-bit encoding or with a UTF-16 byte-order mark: no control characters but the ones
// of line layout.
bool LooksLikeText(const BYTE* bytes, DWORD count)
{
    if (count >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        return true;
    for (DWORD i = 0; i < count; ++i)
        if (bytes[i] < 0x20 && bytes[i] != '\t' && bytes[i] != '\n' && bytes[i] != '\r' && bytes[i] != '\f')
            return false;
    return true;
}

// The first bytes of the picture files the engine reads as pictures, not as media.
struct PictureSignature
{
    DWORD offset;
    const char* bytes;
    DWORD count;
};
const PictureSignature kPictureSignatures[] = {
    {0, "\xFF\xD8\xFF", 3},      // JPEG
    {0, "\x89PNG\r\n\x1A\n", 8}, // PNG
    {0, "GIF8", 4},              // GIF
    {0, "BM", 2},                // BMP
    {8, "WEBP", 4},              // WebP (a RIFF file)
    {0, "II*\0", 4},             // TIFF, little-endian
    {0, "MM\0*", 4},             // TIFF, big-endian
};

bool LooksLikePicture(const BYTE* bytes, DWORD count)
{
    for (const PictureSignature& signature : kPictureSignatures)
        if (count >= signature.offset + signature.count &&
            std::memcmp(bytes + signature.offset, signature.bytes, signature.count) == 0)
            return true;
    return false;
}

// Why a path the engine could not read is no media file, as a language key.
const WCHAR* UnreadableReason(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return kKeyFileMissing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return kKeyFolder;
    CFileHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    BYTE head[kTextSniffBytes];
    DWORD read = 0;
    if (!file.Valid() || !::ReadFile(file.Get(), head, sizeof head, &read, nullptr))
        return kMediaProbeRefusal;
    if (read == 0)
        return kKeyEmptyFile;
    if (LooksLikePicture(head, read))
        return kKeyPictureFile;
    return LooksLikeText(head, read) ? kKeyTextFile : kMediaProbeRefusal;
}

void Widen(const char* text, WCHAR* out, int capacity)
{
    out[0] = 0;
    if (::MultiByteToWideChar(CP_ACP, 0, text, -1, out, capacity) <= 0)
        out[0] = 0;
    out[capacity - 1] = 0;
}

void CopyMediaInfo(const MediaInfo& from, TaskMediaInfo& to)
{
    to.duration = from.duration;
    to.fileSize = from.fileSize;
    Widen(from.container, to.container, kTaskMediaTextSize);
    to.hasVideo = from.hasVideo;
    Widen(from.videoCodec, to.videoCodec, kTaskMediaTextSize);
    to.frameRate = from.frameRate;
    to.width = from.width;
    to.height = from.height;
    Widen(from.pixelFormat, to.pixelFormat, kTaskMediaTextSize);
    to.videoBitRate = from.videoBitRate;
    to.hasAudio = from.hasAudio;
    Widen(from.audioCodec, to.audioCodec, kTaskMediaTextSize);
    to.sampleRate = from.sampleRate;
    to.bitsPerSample = from.bitsPerSample;
    to.channels = from.channels;
    Widen(from.sampleFormat, to.sampleFormat, kTaskMediaTextSize);
    to.audioBitRate = from.audioBitRate;
    to.hasSubtitles = from.hasSubtitles;
    to.reserved = from.reserved;
    Widen(from.subtitleCodec, to.subtitleCodec, kTaskMediaTextSize);
    Widen(from.dynamicRange, to.dynamicRange, kTaskMediaTextSize);
}

// Reads the media information of the file the engine reads by the path; the engine's result.
int ProbeEnginePath(const char* path, TaskMediaInfo& info)
{
    MediaInfo media = {};
    const int result = EngineGetMediaInfo(path, &media);
    if (result >= 0)
        CopyMediaInfo(media, info);
    return result;
}

CString WidenPath(const char* path)
{
    WCHAR wide[MAX_PATH] = {};
    if (!path[0] || ::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) <= 0)
        return CString();
    return wide;
}

// The path of the output's segment with that number.
CString SegmentPath(const CString& output, int number)
{
    const int dot = output.ReverseFind(L'.');
    if (dot <= output.ReverseFind(L'\\'))
        return CString();
    CStringA middle; // " - 01."
    middle.Format(kSegmentNameFormat, "", number, "");
    return output.Left(dot) + WidenPath(middle) + output.Mid(dot + 1);
}

// A path's Unix path as a log line of the engine spells it: its bytes read in the code page.
CString UnixSpelling(const CString& path)
{
    const CStringA unixPath = AfxToUnixPath(path);
    return unixPath.IsEmpty() ? CString() : WidenPath(unixPath);
}

// The most parts of a split output that a log line is searched for.
const int kMostNamedParts = 999;

// Notes how the engine's log will spell the job's source and output (by the 8-bit paths it was
// given and by their Unix paths, which a removed folder no longer yields later), each with the
// user's path.
void NoteLogSpellings(ConvertTask& task)
{
    task.m_logSpellings.clear();
    const std::pair<const char*, const CString*> files[] = {{task.m_job.outputPath, &task.m_outputPath},
                                                            {task.m_job.sourcePath, &task.m_sourcePath}};
    for (const auto& file : files)
    {
        const CString& user = *file.second;
        if (user.IsEmpty())
            continue;
        for (const CString& spelling : {WidenPath(file.first), UnixSpelling(user)})
            if (!spelling.IsEmpty() && spelling != user)
                task.m_logSpellings.emplace_back(spelling, user);
    }
}

// The text with every spelling of the job's files the engine uses replaced by the user's path,
// the parts of a split output too (named after the output's 8-bit or Unix path).
CString InUserPaths(const ConvertTask& task, const WCHAR* text)
{
    CString result = text;
    if (task.m_logSpellings.empty())
        return result;
    if (IsSegmentedJob(task.m_job.argumentText))
    {
        for (const auto& spelling : task.m_logSpellings)
        {
            if (spelling.second != task.m_outputPath)
                continue;
            const int dot = spelling.first.ReverseFind(L'.');
            if (dot < 0 || result.Find(spelling.first.Left(dot)) < 0)
                continue;
            for (int number = 1; number <= kMostNamedParts; ++number)
            {
                const CString user = SegmentPath(task.m_outputPath, number);
                const CString engine = SegmentPath(spelling.first, number);
                if (!engine.IsEmpty() && !user.IsEmpty())
                    result.Replace(engine, user);
            }
        }
    }
    for (const auto& spelling : task.m_logSpellings)
        result.Replace(spelling.first, spelling.second);
    return result;
}

bool IsEmptyFile(const CString& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return ::GetFileAttributesExW(path, GetFileExInfoStandard, &data) &&
           !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && data.nFileSizeHigh == 0 && data.nFileSizeLow == 0;
}

// Cleans up after the task's job ended. The name the task manager reserved goes when it stayed
// empty (a segmented job never writes it). An unfinished job's output, with every segment it
// wrote, goes when the "del_uncompleted" setting says so.
void ClearJobOutput(ConvertTask& task, bool unfinished)
{
    // By its long name: an output the system code page cannot spell reaches the engine by its
    // short name, and the engine names the segments after the long one.
    const CString& output = task.m_outputPath;
    if (output.IsEmpty())
        return;
    const bool deletePartial = unfinished && g_deleteUncompleted;
    if (deletePartial || IsEmptyFile(output))
        ::DeleteFileW(output);
    if (deletePartial && IsSegmentedJob(task.m_job.argumentText))
    {
        // The name was reserved only while no segment of it existed: the numbered files from 1 up
        // are this job's.
        for (int number = 1;; ++number)
        {
            const CString segment = SegmentPath(output, number);
            if (segment.IsEmpty() || !::DeleteFileW(segment))
                break;
        }
    }
}

// Asks the running or paused task's job to end without waiting for it. An unfinished output that
// is removed afterwards (ClearJobOutput) is abandoned: the job drops the work queued in its stages
// rather than encode it for a file that goes anyway, and ends sooner.
void AskJobToEnd(const ConvertTask& task)
{
    if (g_deleteUncompleted)
        EngineAskJobToAbandon(task.m_jobId);
    else
        EngineAskJobToStop(task.m_jobId);
}

// Ends the task's engine job; the state it ended in, or -1 when the engine knows no job. The state
// is read once the worker has ended: before that it tells nothing of the end (a worker asked to
// end shows itself idle while it releases its run, between the last packet and its end). A job
// that a stop asked beforehand (with the others, so that they wind down together) has ended short:
// it counts as stopped, and its output as unfinished.
int DestroyJob(const ConvertTask& task)
{
    CEncoder* job = task.m_jobId > 0 ? EngineFindJob(task.m_jobId) : nullptr;
    if (!job)
        return -1;
    if (CVideoManager::s_beforeJobWait)
        CVideoManager::s_beforeJobWait(task.m_jobId);
    job->Stop();
    const int state = job->m_state;
    EngineDestroyJob(task.m_jobId);
    return state;
}

// Starts or resumes one queued task; true when it runs afterwards.
bool StartQueued(ConvertTask& task)
{
    CEncoder* job = task.m_jobId > 0 ? EngineFindJob(task.m_jobId) : nullptr;
    if (job && job->m_state == kEncoderPaused)
    {
        task.m_state = job->Resume() < 0 ? kTaskFailed : kTaskRunning;
        // The pause does not count as time the job took.
        if (task.m_state == kTaskRunning)
            task.m_startClock += ::GetTickCount() - task.m_pausedClock;
        return task.m_state == kTaskRunning;
    }
    // A done or failed task queued again still has its finished job: end it before the new one.
    if (job)
        EngineDestroyJob(task.m_jobId);
    task.m_jobId = -1;
    if (!FileExists(task.m_sourcePath))
    {
        task.m_log += kSourceMissing;
        task.m_state = kTaskFailed;
        return false;
    }
    if (task.BuildJob(task.m_outputFolder) < 0)
    {
        task.m_state = kTaskFailed;
        return false;
    }
    task.PrepareSubtitle();
    NoteLogSpellings(task);
    const int jobId = EngineCreateJob(&task.m_job);
    if (jobId <= 0)
    {
        ClearJobOutput(task, true);
        task.m_log += kJobNotCreated;
        task.m_state = kTaskFailed;
        return false;
    }
    task.m_jobId = jobId;
    task.m_progress = 0.0f;
    task.m_startClock = ::GetTickCount();
    task.m_state = kTaskRunning;
    return true;
}

// Starts waiting tasks from the position on, going round the list once, until the running ones
// fill every place or `most` have started; the number running afterwards. The last task started
// goes to `lastStarted` when given.
int StartWaiting(int startPosition, int most, int* lastStarted = nullptr)
{
    const int count = (int)g_tasks.size();
    int running = CVideoManager::CountRunning();
    for (int step = 0; step < count && running < g_maxTasks && most > 0; ++step)
    {
        ConvertTask& task = *g_tasks[(size_t)((startPosition + step) % count)];
        if (task.m_state != kTaskQueued || !StartQueued(task))
            continue;
        ++running;
        --most;
        if (lastStarted)
            *lastStarted = task.m_id;
    }
    return running;
}

// Takes the final state of a running or paused task's job when the job has ended since the last
// poll: the task is then done or failed as the poll would have made it, and its output cleaned
// up. True when the task ended so. Every command on a task takes this first, so that none acts on
// a task whose job has ended (a paused or stopped row whose file is whole, converted again).
bool TakeJobEnd(ConvertTask& task)
{
    if (task.m_state != kTaskRunning && task.m_state != kTaskPaused)
        return false;
    CEncoder* job = task.m_jobId > 0 ? EngineFindJob(task.m_jobId) : nullptr;
    // Read before the state: a worker that ended normally gave its final state first.
    const bool workerEnded = job && job->WorkerEnded();
    const bool died = workerEnded && !IsFinalEncoderState(job->m_state);
    const float progress = job && !died ? job->GetProgress() : kProgressFailed;
    if (progress < 0)
        task.m_state = kTaskFailed;
    else if ((double)progress > kProgressDoneAbove)
        task.m_state = kTaskDone;
    else
        return false;
    task.m_progress = progress;
    if (died)
        task.m_log += kJobDied;
    ClearJobOutput(task, died);
    return true;
}

// Pauses the task's job; true when the task is paused afterwards. A job that ended before the
// pause reached it keeps its end, and one that cannot pause keeps its task running.
bool PauseJob(ConvertTask& task)
{
    if (TakeJobEnd(task))
        return false;
    CEncoder* job = EngineFindJob(task.m_jobId);
    if (job && CVideoManager::s_beforeJobCommand)
        CVideoManager::s_beforeJobCommand(task.m_jobId);
    if (!job || job->Pause() < 0 || TakeJobEnd(task))
        return false;
    const EncoderState state = job->m_state;
    // Between two runs of a segmented job the request holds for its next run.
    if (state != kEncoderPaused && state != kEncoderIdle)
        return false;
    task.m_state = kTaskPaused;
    task.m_pausedClock = ::GetTickCount();
    return true;
}

// Applies a command to every listed task; -1 for an empty list. The command answers whether the
// task's run ended, which frees its place among the running tasks: the waiting tasks are then
// scheduled from the first listed task, as when a run finishes. A task that was not running frees
// no place, so commands on paused and waiting tasks start nothing. `freed` says whether a place was
// freed before the command (a run found ended).
template <typename Command> int ForEachListed(const std::vector<int>& ids, Command command, bool freed = false)
{
    if (ids.empty())
        return -1;
    for (int id : ids)
    {
        ConvertTask* task = nullptr;
        if (CVideoManager::FindTask(id, &task) && command(*task))
            freed = true;
    }
    const int first = CVideoManager::IndexOfTask(ids.front());
    if (freed && first >= 0)
        CVideoManager::Schedule(first);
    return 0;
}

// Starts every waiting task due in places a poll freed.
void StartEveryDue()
{
    while (CVideoManager::StartDue() >= 0)
    {
    }
}

// Takes the final state of the listed tasks' jobs that ended since the last poll; true when one of
// them was running, which frees its place.
bool TakeJobEndsOf(const std::vector<int>& ids)
{
    bool freed = false;
    for (int id : ids)
    {
        ConvertTask* task = nullptr;
        if (CVideoManager::FindTask(id, &task))
        {
            const bool wasRunning = task->m_state == kTaskRunning;
            if (TakeJobEnd(*task) && wasRunning)
                freed = true;
        }
    }
    return freed;
}

// A task's thumbnail goes with the task, unless another task still shows the same file.
void DeleteTaskThumbnail(const ConvertTask& gone)
{
    if (gone.m_thumbnailPath.IsEmpty())
        return;
    for (const ConvertTask* task : g_tasks)
        if (task != &gone && task->m_thumbnailPath.CompareNoCase(gone.m_thumbnailPath) == 0)
            return;
    ::DeleteFileW(gone.m_thumbnailPath);
    std::vector<CString>& own = OwnTempFiles();
    own.erase(std::remove(own.begin(), own.end(), gone.m_thumbnailPath), own.end());
}

// Ends a removed task's job, if it has one. A run still under way at the removal leaves its output
// unless it ended done; the output of a task whose end was taken before was cleaned up then, and
// its name may be another task's since.
void EndRemovedJob(ConvertTask& task)
{
    const bool underWay = task.m_state == kTaskRunning || task.m_state == kTaskPaused;
    const int state = DestroyJob(task);
    if (state >= 0)
        ClearJobOutput(task, underWay && state != kEncoderDone);
}

void FreeTaskAt(size_t index)
{
    ConvertTask* task = g_tasks[index];
    EndRemovedJob(*task);
    DeleteTaskThumbnail(*task);
    delete task;
    g_tasks.erase(g_tasks.begin() + (std::ptrdiff_t)index);
}

// The threads that end the jobs of removed tasks, until they are waited for. Never destroyed:
// static destructors run too late on this platform.
std::vector<HANDLE>& RemovalThreads()
{
    static std::vector<HANDLE>* threads = new std::vector<HANDLE>();
    return *threads;
}

// Ends the jobs of removed tasks, which it owns, on a thread of its own: every job was asked to end
// before, so they wind down side by side while the UI thread goes on.
DWORD WINAPI EndRemovedJobs(LPVOID param)
{
    std::unique_ptr<std::vector<ConvertTask*>> tasks(static_cast<std::vector<ConvertTask*>*>(param));
    for (ConvertTask* task : *tasks)
    {
        try
        {
            EndRemovedJob(*task);
        }
        catch (...)
        {
        }
        ReleaseOutputName(task->m_outputPath);
        delete task;
    }
    return 0;
}

// Closes the handles of removal threads that have ended.
void ForgetEndedRemovals()
{
    std::vector<HANDLE>& threads = RemovalThreads();
    threads.erase(std::remove_if(threads.begin(), threads.end(),
                                 [](HANDLE thread) {
                                     if (::WaitForSingleObject(thread, 0) != WAIT_OBJECT_0)
                                         return false;
                                     ::CloseHandle(thread);
                                     return true;
                                 }),
                  threads.end());
}
} // namespace

int CVideoManager::ProbeMediaInfo(const CString& sourcePath, TaskMediaInfo& info)
{
    char path[kJobPathCapacity];
    if (!ToEnginePath(sourcePath, path, kJobPathCapacity))
        return -2;
    return ProbeEnginePath(path, info);
}

void CVideoManager::ProbeFile(const CString& sourcePath, ProbedFile& probed)
{
    probed.path = sourcePath;
    probed.enginePath.Empty();
    probed.info = TaskMediaInfo();
    probed.refusal.Empty();
    char path[kJobPathCapacity];
    const bool spelled = ToEnginePath(sourcePath, path, kJobPathCapacity);
    if (spelled)
        probed.enginePath = path;
    const int probe = spelled ? ProbeEnginePath(path, probed.info) : -2;
    // A path the system code page cannot spell would name another file: refuse it.
    if (probe < 0)
        probed.refusal = probe == -2 ? kKeyPathAnsi : UnreadableReason(sourcePath);
}

int CVideoManager::AddTask(const CString& displayName, const CString& sourcePath, const ConvertSetting& setting)
{
    ProbedFile probed;
    ProbeFile(sourcePath, probed);
    return AddProbedTask(displayName, probed, setting);
}

int CVideoManager::AddProbedTask(const CString& displayName, const ProbedFile& probed, const ConvertSetting& setting)
{
    g_lastAddError = probed.refusal;
    if (!probed.refusal.IsEmpty())
        return 0;
    ConvertTask* task = new ConvertTask();
    task->m_mediaInfo = probed.info;
    task->m_id = ++g_lastTaskId;
    task->m_snapshotCount = 0;
    task->m_displayName = displayName;
    task->m_sourcePath = probed.path;
    task->m_setting.CopyFrom(setting);
    task->m_durationText = FormatDuration((int)(task->m_mediaInfo.duration / 1000000.0));
    if (!probed.enginePath.IsEmpty())
        ::lstrcpynA(task->m_job.sourcePath, probed.enginePath, kJobPathCapacity);
    else
        ToEnginePath(probed.path, task->m_job.sourcePath, kJobPathCapacity);
    task->m_state = kTaskIdle;
    g_tasks.push_back(task);
    return task->m_id;
}

CString CVideoManager::LastAddError()
{
    return g_lastAddError;
}

int CVideoManager::FindTask(int taskId, ConvertTask** task)
{
    const int index = IndexOfTask(taskId);
    if (index < 0)
        return 0;
    *task = g_tasks[(size_t)index];
    return 1;
}

int CVideoManager::IndexOfTask(int taskId)
{
    // The newest first: adding a thousand files looks up each new task as its row is made.
    if (!g_tasks.empty() && g_tasks.back()->m_id == taskId)
        return (int)g_tasks.size() - 1;
    for (size_t i = 0; i < g_tasks.size(); ++i)
        if (g_tasks[i]->m_id == taskId)
            return (int)i;
    return -1;
}

int CVideoManager::ReorderTasks(const std::vector<int>& ids)
{
    if (ids.size() != g_tasks.size())
        return 0;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const int at = IndexOfTask(ids[i]);
        if (at >= 0 && (size_t)at != i)
            std::swap(g_tasks[i], g_tasks[(size_t)at]);
    }
    return 1;
}

int CVideoManager::RemoveTask(int taskId)
{
    const int index = IndexOfTask(taskId);
    if (index < 0)
        return 0;
    const bool wasRunning = g_tasks[(size_t)index]->m_state == kTaskRunning;
    FreeTaskAt((size_t)index);
    // The rows below move up: the due start's place moves with them.
    if (index < g_startDueAt)
        --g_startDueAt;
    if (g_tasks.empty())
        g_startDueAfter = 0;
    else if (wasRunning)
        Schedule(0);
    return 1;
}

CVideoManager::JobWaitHook CVideoManager::s_beforeJobWait = nullptr;
CVideoManager::JobWaitHook CVideoManager::s_beforeJobCommand = nullptr;

void CVideoManager::TakeJobEnds(const std::vector<int>& ids)
{
    const int first = ids.empty() ? -1 : IndexOfTask(ids.front());
    if (TakeJobEndsOf(ids) && first >= 0)
        Schedule(first);
}

void CVideoManager::AskJobsToStop(const std::vector<int>& ids)
{
    for (int id : ids)
    {
        ConvertTask* task = nullptr;
        if (FindTask(id, &task) && task->m_jobId > 0 && (task->m_state == kTaskRunning || task->m_state == kTaskPaused))
            AskJobToEnd(*task);
    }
}

void CVideoManager::RemoveTasks(const std::vector<int>& ids)
{
    // Every listed task leaves the list, and with it the queue, before any job is touched: a task
    // being removed is never started, whichever of them gives up a place.
    const std::unordered_set<int> listed(ids.begin(), ids.end());
    std::vector<ConvertTask*> kept, removed;
    kept.reserve(g_tasks.size());
    int removedAbove = 0; // above the due start's place, which moves up as many rows
    for (size_t i = 0; i < g_tasks.size(); ++i)
    {
        const bool leaves = listed.count(g_tasks[i]->m_id) > 0;
        (leaves ? removed : kept).push_back(g_tasks[i]);
        if (leaves && (int)i < g_startDueAt)
            ++removedAbove;
    }
    if (removed.empty())
        return;
    g_tasks.swap(kept);
    g_startDueAt -= removedAbove;
    // With every task gone nothing is due: a list filled again starts only when told.
    if (g_tasks.empty())
        g_startDueAfter = 0;
    bool freed = false;
    for (ConvertTask* task : removed)
    {
        freed = freed || task->m_state == kTaskRunning;
        if (task->m_jobId > 0 && (task->m_state == kTaskRunning || task->m_state == kTaskPaused))
            AskJobToEnd(*task);
    }
    std::unique_ptr<std::vector<ConvertTask*>> withJobs(new std::vector<ConvertTask*>());
    for (ConvertTask* task : removed)
    {
        DeleteTaskThumbnail(*task);
        if (task->m_jobId > 0 && EngineFindJob(task->m_jobId))
        {
            // Its job removes its files by name once it has ended: until then no new task takes
            // the name, also when the job took its file with it first.
            HoldOutputName(task->m_outputPath);
            withJobs->push_back(task);
        }
        else
            delete task;
    }
    if (!withJobs->empty())
    {
        ForgetEndedRemovals();
        HANDLE thread = ::CreateThread(nullptr, 0, EndRemovedJobs, withJobs.get(), 0, nullptr);
        if (thread)
        {
            withJobs.release();
            RemovalThreads().push_back(thread);
        }
        else
            EndRemovedJobs(withJobs.release());
    }
    if (freed && !g_tasks.empty())
        Schedule(0);
}

void CVideoManager::WaitForRemovals()
{
    for (HANDLE thread : RemovalThreads())
    {
        ::WaitForSingleObject(thread, INFINITE);
        ::CloseHandle(thread);
    }
    RemovalThreads().clear();
}

void CVideoManager::BeginRemoveAll()
{
    std::vector<int> ids;
    for (const ConvertTask* task : g_tasks)
        ids.push_back(task->m_id);
    RemoveTasks(ids);
}

void CVideoManager::RemoveAll()
{
    BeginRemoveAll();
    WaitForRemovals();
}

int CVideoManager::StartTasks(const CString& outputFolder, const std::vector<int>& ids)
{
    if (ids.empty())
        return -1;
    for (int id : ids)
    {
        ConvertTask* task = nullptr;
        if (!FindTask(id, &task))
            continue;
        // A run that ended since the last poll ended by itself: Start resumes, it does not convert
        // the finished file again under a new name.
        if (TakeJobEnd(*task))
            continue;
        if (task->m_state != kTaskPaused && task->m_state != kTaskQueued)
            task->m_outputFolder = outputFolder;
        if (task->m_state != kTaskRunning)
            task->m_state = kTaskQueued;
    }
    ScheduleFrom(ids.front());
    return 0;
}

int CVideoManager::PauseTasks(const std::vector<int>& ids)
{
    // A paused task keeps its place for the user's next Start: pausing starts no waiting task.
    // A run found ended frees its place, which waits for Start too. Places a poll freed before the
    // pause are given first, as that poll would have given them.
    StartEveryDue();
    return ForEachListed(ids, [](ConvertTask& task) {
        if (!TakeJobEnd(task) && task.m_state == kTaskRunning)
            PauseJob(task);
        return false;
    });
}

int CVideoManager::StopTasks(const std::vector<int>& ids)
{
    // Before the ask: a job that the stop ends short no longer tells its own end.
    const bool freed = TakeJobEndsOf(ids);
    AskJobsToStop(ids);
    return ForEachListed(
        ids,
        [](ConvertTask& task) {
            if (task.m_state == kTaskQueued)
            {
                task.m_state = kTaskStopped;
                return false;
            }
            if (task.m_state != kTaskRunning && task.m_state != kTaskPaused)
                return false;
            const bool wasRunning = task.m_state == kTaskRunning;
            // The task's state is as old as the last poll: the job may have ended since. Once the stop
            // has ended its worker, the job's own state tells; a job that ended done keeps its file.
            CEncoder* job = EngineFindJob(task.m_jobId);
            if (job && s_beforeJobWait)
                s_beforeJobWait(task.m_jobId);
            if (job)
                job->Stop();
            if (job && job->m_state == kEncoderDone)
            {
                task.m_progress = job->GetProgress();
                task.m_state = kTaskDone;
                ClearJobOutput(task, false);
                return wasRunning;
            }
            const bool stopped = EngineDestroyJob(task.m_jobId) >= 0;
            if (stopped)
                task.m_state = kTaskStopped;
            ClearJobOutput(task, true);
            return stopped && wasRunning;
        },
        freed);
}

int CVideoManager::Schedule(int startPosition)
{
    const int count = (int)g_tasks.size();
    if (StartsHeld())
    {
        // The free places are filled from here once the hold ends, unless a poll's start from an
        // earlier end is due already.
        if (!g_startDueAfter && startPosition >= 0 && startPosition < count && CountRunning() < g_maxTasks)
        {
            g_startDueAfter = g_tasks[(size_t)startPosition]->m_id;
            g_startDueAt = startPosition;
        }
        return -1;
    }
    // Every free place is filled here: none is left due to a poll.
    g_startDueAfter = 0;
    if (count == 0 || startPosition < 0 || startPosition >= count || CountRunning() >= g_maxTasks)
        return -1;
    return StartWaiting(startPosition, count);
}

int CVideoManager::ScheduleFrom(int taskId)
{
    const int index = IndexOfTask(taskId);
    if (index >= 0)
        Schedule(index);
    return 0;
}

void CVideoManager::SetMaxTasks(int limit)
{
    const bool grew = limit > g_maxTasks;
    g_maxTasks = limit;
    if (EnforceMaxTasks() && grew)
        Schedule(0);
}

bool CVideoManager::EnforceMaxTasks()
{
    int running = 0;
    for (ConvertTask* task : g_tasks)
    {
        if (task->m_state != kTaskRunning)
            continue;
        if (running >= g_maxTasks)
            PauseJob(*task);
        ++running;
    }
    return running < g_maxTasks;
}

int CVideoManager::CountRunning()
{
    return (int)std::count_if(g_tasks.begin(), g_tasks.end(),
                              [](const ConvertTask* task) { return task->m_state == kTaskRunning; });
}

bool CVideoManager::AllFinished()
{
    return std::all_of(g_tasks.begin(), g_tasks.end(), [](const ConvertTask* task) {
        return task->m_state == kTaskIdle || task->m_state == kTaskDone;
    });
}

int CVideoManager::PollProgress()
{
    PollEnds();
    StartEveryDue();
    return 0;
}

void CVideoManager::PollEnds()
{
    for (size_t i = 0; i < g_tasks.size(); ++i)
    {
        ConvertTask* task = g_tasks[i];
        const bool wasRunning = task->m_state == kTaskRunning;
        if (TakeJobEnd(*task))
        {
            // A paused task held no place among the running ones: its end starts nothing.
            if (wasRunning && !g_startDueAfter)
            {
                g_startDueAfter = task->m_id;
                g_startDueAt = (int)i;
            }
            continue;
        }
        if (!wasRunning)
            continue;
        CEncoder* job = EngineFindJob(task->m_jobId);
        if (job)
            task->m_progress = job->GetProgress();
    }
    // Nothing is due when no task waits: the window then sees at once that all has ended.
    if (g_startDueAfter && std::none_of(g_tasks.begin(), g_tasks.end(),
                                        [](const ConvertTask* task) { return task->m_state == kTaskQueued; }))
        g_startDueAfter = 0;
}

bool CVideoManager::StartIsDue()
{
    return g_startDueAfter != 0;
}

int CVideoManager::StartDue()
{
    if (!g_startDueAfter || StartsHeld())
        return -1;
    // The ended task may have been removed since: the task now at its place comes first, the top
    // row when its place was the bottom one, as the turn goes round the list.
    int after = IndexOfTask(g_startDueAfter);
    if (after < 0)
        after = g_tasks.empty() ? 0 : g_startDueAt % (int)g_tasks.size();
    g_startDueAfter = 0;
    // One task at a time, each in a turn of the window's own: the next is due after it.
    int started = 0;
    const int running = StartWaiting(after, 1, &started);
    if (started && running < g_maxTasks)
    {
        g_startDueAfter = started;
        g_startDueAt = IndexOfTask(started);
    }
    return running;
}

CVideoManager::StartHold::StartHold()
{
    ++g_startHolds;
}

CVideoManager::StartHold::~StartHold()
{
    --g_startHolds;
}

bool CVideoManager::StartsHeld()
{
    return g_startHolds > 0;
}

int CVideoManager::AppendLog(int jobId, const WCHAR* text)
{
    for (ConvertTask* task : g_tasks)
        if (task->m_jobId == jobId)
        {
            task->m_log += InUserPaths(*task, text);
            return 1;
        }
    return 0;
}

CString CVideoManager::GetThumbnail(int taskId)
{
    ConvertTask* task = nullptr;
    if (!FindTask(taskId, &task))
        return CString();
    if (!task->m_thumbnailPath.IsEmpty())
        return task->m_thumbnailPath;
    const CString name = MakeTempFileName();
    if (!name.IsEmpty())
        OwnTempFiles().push_back(name);
    char ansiName[kJobPathCapacity];
    if (name.IsEmpty() || !ToEnginePath(name, ansiName, kJobPathCapacity) ||
        EngineMakeThumbnail(task->m_job.sourcePath, ansiName) < 0)
        return CString();
    task->m_thumbnailPath = name;
    return name;
}

bool CVideoManager::TakeSnapshot(const CString& folder, int taskId, CString* written)
{
    ConvertTask* task = nullptr;
    if (!FindTask(taskId, &task))
        return false;
    CString path = folder;
    if (path.IsEmpty() || path[path.GetLength() - 1] != L'\\')
        path += L"\\";
    path += task->m_displayName;
    // The next number not taken yet, so that the snapshots of an earlier session are kept. A name
    // the system code page cannot spell is made here with the wide API, and the player writes the
    // file through its short name.
    CString name;
    do
        name.Format(L"%s (%d).bmp", (const WCHAR*)path, ++task->m_snapshotCount);
    while (OutputNameTaken(name, CString()));
    char ansiName[kJobPathCapacity];
    if (!g_playThread)
        return false;
    const bool spelled = ToAnsiText(name, ansiName, kJobPathCapacity);
    if (!spelled && !CreateForEngine(name, ansiName, kJobPathCapacity))
        return false;
    if (g_playThread->RequestSnapshot(ansiName) >= 0)
    {
        AskedSnapshots().push_back(AskedSnapshot{name, ansiName});
        if (written)
            *written = name;
        return true;
    }
    if (!spelled)
        ::DeleteFileW(name);
    return false;
}

int CVideoManager::SnapshotOutcome(const CString& name)
{
    auto& asked = AskedSnapshots();
    auto found = std::find_if(asked.begin(), asked.end(), [&](const AskedSnapshot& one) { return one.name == name; });
    if (found == asked.end())
        return kSnapshotNotSaved;
    const int outcome = EngineSnapshotOutcome(found->engineName.c_str());
    if (outcome == kSnapshotWaiting)
        return outcome;
    // Its name was free when it was asked: a file there now that the player did not write is the
    // empty one made for a name the code page cannot spell, or what a failed write left.
    if (outcome != kSnapshotSaved)
        ::DeleteFileW(name);
    asked.erase(found);
    return outcome;
}

int CVideoManager::DeleteTempFiles()
{
    // The temporary folder is shared: only the files this run made go.
    for (const CString& name : OwnTempFiles())
        ::DeleteFileW(name);
    OwnTempFiles().clear();
    return 1;
}
