/*
 * Turns the preview panel's commands into engine calls and player events, and keeps the id of the
 * running preview beside the id of its task. Start sets both ids once the engine has accepted the
 * file; Stop clears both, after which PlayingTask gives null and the position, status and picture
 * calls report nothing. Volume and mute live in the settings object, which is held by pointer and
 * so must outlive the session.
 */
#include "app/shell/PreviewSession.h"

#include "app/core/ConvertTask.h"
#include "app/core/Helpers.h"
#include "app/core/VideoManager.h"
#include "engine/Engine.h"
#include "engine/preview/PlayerEvents.h"

#include <shlobj.h>

namespace
{
// 64 bits wide, so that seconds * kMicroseconds in Seek does not overflow: 3000 seconds make
// 3,000,000,000, more than an int holds.
const LONGLONG kMicroseconds = 1000000;
const int kPercent = 100;
} // namespace

CPreviewSession::CPreviewSession(PreviewSettings* settings)
    : m_settings(settings), m_state(kStopped), m_previewId(0), m_playingTaskId(0)
{
}

bool CPreviewSession::PlayerExists()
{
    return g_playThread != nullptr;
}

bool CPreviewSession::PlayerEnding()
{
    return EnginePreviewEnding();
}

ConvertTask* CPreviewSession::PlayingTask() const
{
    ConvertTask* task = nullptr;
    if (m_previewId <= 0 || !CVideoManager::FindTask(m_playingTaskId, &task))
        return nullptr;
    return task;
}

int CPreviewSession::PlayingSeconds() const
{
    ConvertTask* task = PlayingTask();
    return task ? static_cast<int>(task->m_mediaInfo.duration / kMicroseconds) : 0;
}

// Scales the percentage to the engine's 0 ... 128: 50 gives 50 * 128 / 100 = 64. The division
// comes last because 50 / 100 is 0 in whole numbers.
void CPreviewSession::ApplyAudio() const
{
    if (!PlayerExists())
        return;
    // The setting comes from the settings file too, where any number can stand.
    g_previewVolume = ClampVolume(m_settings->volume) * kEngineVolumeMax / kPercent;
    g_previewMute = m_settings->silent ? 1 : 0;
}

bool CPreviewSession::Start(int taskId, HWND video)
{
    ConvertTask* task = nullptr;
    if (!CVideoManager::FindTask(taskId, &task))
        return false;
    char path[kJobPathCapacity];
    if (!ToEnginePath(task->m_sourcePath, path, kJobPathCapacity))
        return false;
    const int id = EngineStartPreview(path, video);
    if (id <= 0)
        return false;
    m_previewId = id;
    m_playingTaskId = taskId;
    m_state = kPlaying;
    // Has to follow EngineStartPreview: without a player thread ApplyAudio returns at once.
    ApplyAudio();
    return true;
}

void CPreviewSession::Stop()
{
    // The player closes on its own thread: a player slow to close never holds the window.
    if (m_previewId >= 1 && PlayerExists())
        EngineBeginStopPreview();
    m_previewId = 0;
    m_playingTaskId = 0;
    m_state = kStopped;
}

bool CPreviewSession::Pause()
{
    if (!PlayerExists())
    {
        // With no player thread, Stop asks nothing of the engine and just clears the ids and the
        // state.
        Stop();
        return false;
    }
    PlayerPushPause();
    m_state = kPaused;
    return true;
}

bool CPreviewSession::Resume()
{
    if (!PlayerExists())
    {
        Stop();
        return false;
    }
    PlayerPushResume();
    ApplyAudio();
    m_state = kPlaying;
    return true;
}

bool CPreviewSession::Seek(int seconds)
{
    // The range is 0 when the task was removed or its duration is under a second; then second 0 is
    // the one target accepted.
    if (m_previewId < 1 || !PlayerExists() || seconds < 0 || seconds > PlayingSeconds())
        return false;
    return PlayerPushSeek(seconds * kMicroseconds) == 0;
}

int CPreviewSession::PollPosition() const
{
    int64_t position = 0;
    if (m_previewId < 1 || EngineGetPreviewPosition(&position) < 0)
        return -1;
    if (!PlayingTask())
        return -1;
    // The last picture's time falls short of the file's duration, and its sound's may pass it.
    const LONGLONG seconds = position < 0 ? 0 : position / kMicroseconds;
    // For a duration of 10,400,000 the range is 10, so a position of 11,200,000 (second 11) is
    // reported as 10. A range of 0 limits nothing.
    const int range = PlayingSeconds();
    return range > 0 && seconds > range ? range : static_cast<int>(seconds);
}

int CPreviewSession::Status() const
{
    return m_previewId > 0 ? EngineGetPreviewStatus() : kPreviewNone;
}

bool CPreviewSession::CopyPicture(std::vector<unsigned char>* pixels, int* width, int* height) const
{
    if (m_previewId <= 0)
        return false;
    // Called without a buffer first, to learn how many bytes the picture needs.
    const int bytes = EngineCopyPreviewPicture(nullptr, 0, width, height);
    if (bytes <= 0)
        return false;
    pixels->resize(bytes);
    // The player may have moved on to a picture of another size since the first call; a byte count
    // that differs counts as failure, though the vector is already resized.
    return EngineCopyPreviewPicture(pixels->data(), bytes, width, height) == bytes;
}

int CPreviewSession::ClampVolume(int percent)
{
    return percent < 0 ? 0 : (percent > kPercent ? kPercent : percent);
}

void CPreviewSession::SetVolume(int percent)
{
    m_settings->volume = ClampVolume(percent);
    if (m_previewId > 0 && PlayerExists())
        EngineSetPreviewVolume(m_settings->volume);
}

void CPreviewSession::SetSilent(bool silent)
{
    m_settings->silent = silent;
    if (m_previewId > 0 && PlayerExists())
        g_previewMute = silent ? 1 : 0;
}

CString CPreviewSession::PicturesFolder()
{
    WCHAR folder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return CString();
    return folder;
}

CString CPreviewSession::SnapshotFolder()
{
    // The default is written into the settings on first use, so later calls return the same
    // folder.
    if (m_settings->snapshotPath.IsEmpty())
        m_settings->snapshotPath = PicturesFolder();
    return m_settings->snapshotPath;
}

bool CPreviewSession::EnsureFolder(const CString& path)
{
    if (path.IsEmpty() || !FolderNamesAllowed(path))
        return false;
    if (FolderExists(path))
        return true;
    // The path exists but is no folder, so nothing can be created under that name.
    if (::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
        return false;
    CreateDirectoryPath(path);
    // Success is judged by the folder being there, whatever CreateDirectoryPath met on its way.
    return FolderExists(path);
}

bool CPreviewSession::Snapshot(CString* written)
{
    const CString folder = SnapshotFolder();
    if (!PlayingTask() || !EnsureFolder(folder))
        return false;
    return CVideoManager::TakeSnapshot(folder, m_playingTaskId, written);
}
