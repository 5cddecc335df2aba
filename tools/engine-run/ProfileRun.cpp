// engine-run --list-profiles
// engine-run --profile NAME SOURCE OUTPUT-FOLDER
// The driver's profile commands: list the categories and profiles of the program folder's
// "profiles" folder, or convert SOURCE with one profile exactly as the task manager does (its
// argument text, letterboxing and a unique output name in the folder; sources and folders whose
// names the code page cannot spell included). Prints "progress P" as it changes, then "output PATH"
// (its long name) and "state S progress P"; the task's log goes to the standard error stream as the
// window's log shows it (every name by its long form). Exit code 0 when the task ended done.
#include "ProfileRun.h"

#include "app/core/Helpers.h"
#include "app/core/LangMgr.h"
#include "app/core/Profiles.h"
#include "app/core/VideoManager.h"
#include "engine/Encoder.h"
#include "engine/Engine.h"
#include "engine/Thread.h"
#include "tools/engine-run/DriverPaths.h"
#include "tools/engine-run/DriverSignals.h"

#include <stdio.h>
#include <string.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace
{
const DWORD kPollMilliseconds = 100;
const WCHAR kProfilesFolder[] = L"profiles";

// The job's log lines wait here for the driver's thread, which hands them to the task's log as the
// window does: there the names the engine was given (a short name, where the code page cannot spell
// the long one) read as the user's.
std::mutex g_linesLock;
std::vector<std::pair<int, std::string>> g_lines;

int QueueLogLine(int jobId, const char* text)
{
    std::lock_guard<std::mutex> lock(g_linesLock);
    g_lines.emplace_back(jobId, text ? text : "");
    return 1;
}

// Hands the lines logged so far to the task's log and prints what it gained since `printed`.
void PrintTaskLog(ConvertTask* task, int& printed)
{
    std::vector<std::pair<int, std::string>> lines;
    {
        std::lock_guard<std::mutex> lock(g_linesLock);
        lines.swap(g_lines);
    }
    for (const auto& line : lines)
    {
        const int length = static_cast<int>(line.second.size());
        std::vector<WCHAR> wide(length + 1, 0);
        if (length > 0)
            ::MultiByteToWideChar(CP_ACP, 0, line.second.c_str(), length, wide.data(), length);
        CVideoManager::AppendLog(line.first, wide.data());
    }
    if (task->m_log.GetLength() > printed)
    {
        fputs(Utf8(task->m_log.Mid(printed)).c_str(), stderr);
        fflush(stderr);
        printed = task->m_log.GetLength();
    }
}

CString FileNameOf(const CString& path)
{
    return path.Mid(path.ReverseFind(L'\\') + 1);
}

void LoadProgramProfiles(CategoryArray& categories)
{
    LoadProfiles(categories, GetAppDir() + kProfilesFolder);
}

int ListProfiles()
{
    CategoryArray categories;
    LoadProgramProfiles(categories);
    for (INT_PTR c = 0; c < categories.GetSize(); ++c)
        for (INT_PTR p = 0; p < categories[c].m_profiles.GetSize(); ++p)
            printf("%s / %s\n", Utf8(categories[c].m_name).c_str(), Utf8(categories[c].m_profiles[p].m_name).c_str());
    fflush(stdout);
    return categories.GetSize() > 0 ? 0 : 1;
}

int RunProfile(const char* name, const char* source, const char* folder)
{
    CategoryArray categories;
    LoadProgramProfiles(categories);
    ConvertSetting profile;
    if (!FindProfileByName(categories, FromUtf8(name), profile))
    {
        fprintf(stderr, "engine-run: no profile is named \"%s\"\n", name);
        return 1;
    }
    const CString sourcePath = DriverWin32Path(source), outputFolder = DriverWin32Path(folder);
    if (::GetFileAttributesW(outputFolder) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryPath(outputFolder))
    {
        fprintf(stderr, "engine-run: the folder %s cannot be created\n", folder);
        return 1;
    }
    CThread::MarkWin32Thread();
    g_engineLogSink = QueueLogLine;
    g_maxTasks = 1;
    const int id = CVideoManager::AddTask(FileNameOf(sourcePath), sourcePath, profile);
    ConvertTask* task = nullptr;
    if (!id || !CVideoManager::FindTask(id, &task))
    {
        // The reason in the words the program's error list shows (the built-in English texts).
        const CString reason = CVideoManager::LastAddError();
        const CString text = reason.IsEmpty() ? reason : LangMgr::GetText(reason);
        fprintf(stderr, "engine-run: %s cannot be added (%s)\n", source, Utf8(text.IsEmpty() ? reason : text).c_str());
        g_engineLogSink = nullptr;
        return 1;
    }
    HoldStopSignals();
    CVideoManager::StartTasks(outputFolder, {id});
    float lastProgress = -2.0f;
    int printed = 0;
    bool abandoned = false;
    while (task->m_state == kTaskRunning)
    {
        // Stopped from outside: the job drops its work and removes what it was writing.
        if (!abandoned && StopSignalCaught())
            abandoned = EngineAskJobToAbandon(task->m_jobId) == 0;
        ::Sleep(kPollMilliseconds);
        EngineFlushLog();
        PrintTaskLog(task, printed);
        CVideoManager::PollProgress();
        if (task->m_state == kTaskRunning && task->m_progress != lastProgress)
        {
            printf("progress %.2f\n", task->m_progress);
            fflush(stdout);
            lastProgress = task->m_progress;
        }
    }
    EngineFlushLog();
    CEncoder* job = EngineFindJob(task->m_jobId);
    const EncoderState state = job ? (EncoderState)job->m_state : kEncoderFailed;
    PrintTaskLog(task, printed);
    printf("output %s\n", DriverDisplayPath(task->m_job.outputPath).c_str());
    printf("state %d progress %.2f\n", state, job ? job->GetProgress() : kProgressFailed);
    fflush(stdout);
    const bool done = task->m_state == kTaskDone;
    CVideoManager::RemoveAll();
    g_engineLogSink = nullptr;
    if (StopSignalCaught())
        return StopSignalExitCode(StopSignalCaught());
    return done ? 0 : 1;
}
} // namespace

bool IsProfileCommand(int argc, char** argv)
{
    return argc >= 2 && (!strcmp(argv[1], "--list-profiles") || !strcmp(argv[1], "--profile"));
}

int RunProfileCommand(int argc, char** argv)
{
    if (argc == 2 && !strcmp(argv[1], "--list-profiles"))
        return ListProfiles();
    if (argc == 5 && !strcmp(argv[1], "--profile"))
        return RunProfile(argv[2], argv[3], argv[4]);
    fprintf(stderr, "usage: engine-run --list-profiles\n"
                    "       engine-run --profile NAME SOURCE OUTPUT-FOLDER\n");
    return 2;
}
