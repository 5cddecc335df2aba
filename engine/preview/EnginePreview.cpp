// The preview entry points of the engine interface: start, stop, volume and position of the one
// preview player.
#include "engine/Engine.h"
#include "engine/preview/PlayThread.h"
#include "engine/preview/PlayerState.h"
#include "platform/mfc/ExitSequence.h"

#include <new>

PlayThread* g_playThread = nullptr;
std::atomic<int> g_previewVolume(128);
std::atomic<int> g_previewMute(1);

namespace
{
// A stopped preview's player while it closes on its own thread: the window's thread never waits
// for it, except for the next start (SDL and the sound device are the process's one each) and
// the program's end.
PlayThread* g_endingPlayer = nullptr;

// Collects the ending player once its thread has ended (or, with wait, however long it takes):
// whether none is left.
bool CollectEndingPlayer(bool wait)
{
    PlayThread* player = g_endingPlayer;
    if (!player)
        return true;
    if (!wait && !player->Ended())
        return false;
    // Every wait of the player gives way to the stop (the opening's reads, the queues, the picture
    // queue, the pause); a thread ended from outside would leave its stack, and the locks and the
    // sound device it held, behind.
    player->Stop(-1);
    delete player;
    g_endingPlayer = nullptr;
    return true;
}

// A preview still running when the program ends is stopped, and its player waited for, before the
// libraries go away.
void StopPreviewAtExit(void*)
{
    EngineStopPreview();
}
} // namespace

int EngineStartPreview(const char* path, HWND hwndVideo)
{
    try
    {
        static bool exitHandlerRegistered = false;
        if (!exitHandlerRegistered)
        {
            AfxRegisterExitHandler(StopPreviewAtExit, nullptr);
            exitHandlerRegistered = true;
        }
        if (g_playThread)
            EngineStopPreview();
        EngineWaitForPreviewEnd();
        PlayThread* player = new (std::nothrow) PlayThread(path, hwndVideo);
        if (!player)
            return -1;
        g_playThread = player;
        if (player->StartPlayback() < 0)
            return -1;
        return kPreviewJobId;
    }
    catch (...)
    {
        return -1;
    }
}

int EngineStopPreview()
{
    EngineBeginStopPreview();
    EngineWaitForPreviewEnd();
    return 0;
}

int EngineBeginStopPreview()
{
    PlayThread* player = g_playThread;
    if (!player)
        return 0;
    PlayerBeginStop();
    // The player's thread closes the player itself and ends; the window goes on meanwhile. The host
    // window is handed back now: no picture reaches it any more.
    g_playThread = nullptr;
    PlayerReleaseHostWindow();
    player->AskToEnd();
    // One stopped before and still ending is older: the new one waits behind it.
    if (g_endingPlayer)
        CollectEndingPlayer(true);
    g_endingPlayer = player;
    CollectEndingPlayer(false);
    return 0;
}

bool EnginePreviewEnding()
{
    return !CollectEndingPlayer(false);
}

void EngineWaitForPreviewEnd()
{
    CollectEndingPlayer(true);
}

int EngineSetPreviewVolume(int percent)
{
    if (!g_playThread)
        return -1;
    const int kFullPercent = 100;
    const int kFullVolume = 128;
    int clamped = percent < 0 ? 0 : (percent > kFullPercent ? kFullPercent : percent);
    g_previewVolume = clamped * kFullVolume / kFullPercent;
    return 0;
}

int EngineGetPreviewPosition(int64_t* position)
{
    PlayerState* is = g_playerState.load();
    if (!g_playThread || !is || !position || is->openFailed)
        return -1;
    *position = static_cast<int64_t>(PlayerPosition(is) * 1000000.0);
    return 0;
}

int EngineGetPreviewStatus()
{
    PlayerState* is = g_playerState.load();
    if (!g_playThread || !is)
        return kPreviewNone;
    if (is->openFailed)
        return is->noSoundDevice ? kPreviewNoSoundDevice : kPreviewOpenFailed;
    return is->ended ? kPreviewAtEnd : kPreviewRunning;
}

int EngineCopyPreviewPicture(void* pixels, int capacity, int* width, int* height)
{
    if (!g_playThread)
        return 0;
    return PlayerCopyShownPicture(pixels, capacity, width, height);
}

int EngineSnapshotOutcome(const char* path)
{
    return PlayerSnapshotOutcome(path);
}
