// The preview player: plays one source file inside a host window of the application, with sound,
// and saves the picture on screen as a bitmap on request. The engine keeps the one running player
// in g_playThread; its state and settings are process-wide, as only one preview exists at a time.
#pragma once

#include "engine/preview/PlayerEvents.h"
#include "engine/Thread.h"

#include <windows.h>

#include <atomic>
#include <mutex>

struct PlayerState;
struct SDL_Surface;

const int kPlayThreadPathCapacity = 260; // 259 characters and the terminator

// The open player; null when none.
extern std::atomic<PlayerState*> g_playerState;
// Size of the drawing area: the host window's client size.
extern int g_previewScreenWidth;
extern int g_previewScreenHeight;
// The software surface every picture is drawn into before it is copied into the host window.
extern SDL_Surface* g_previewScreen;

class PlayThread : public CThread
{
  public:
    PlayThread(const char* sourcePath, HWND hostWindow);

    // On the caller's thread: restarts SDL, opens the player and starts the event loop. 0 or -1.
    int StartPlayback();
    int Run() override;
    // Wakes the event loop, which then closes the player itself: its threads are told to end, its
    // queues aborted and its sound device closed, each wait of the player giving way to that.
    void OnStopRequested() override;
    // -1 without an open player or once its stop has begun, else 0: the picture on screen is
    // written to the path (paused or not; before the first picture, that picture). Every request
    // is served, however many wait, until the stop.
    int RequestSnapshot(const char* path);
    // Whether a snapshot asked for the path waits for its picture or is being written; a stop drops
    // what waits.
    bool SnapshotPending(const char* path) const;
    // Asks the thread to end, without waiting for it: the event loop closes the player and the
    // thread ends (HasEnded); Stop then only collects it.
    void AskToEnd();
    // Whether the thread has ended, or never started.
    bool Ended() const
    {
        return !m_watch.load() || HasEnded();
    }
    void EventLoop();

  private:
    char m_sourcePath[kPlayThreadPathCapacity];
    bool m_pathTooLong;
    HWND m_hostWindow;
    // Held by a stop while it pushes its wake-up, and by the thread while it quits SDL.
    std::mutex m_wakeLock;
};

// Prepares and opens the player for the source file (a Win32 or Unix path). 0 or -1.
int PlayerOpenStream(const char* path);
// The first step of a stop, which is final: the open player gives its opening up, and every
// snapshot still waiting for a picture is dropped and none is served any more (one being written
// now is finished by the thread the stop waits for).
void PlayerBeginStop();
// What became of the snapshot asked for the path (SnapshotOutcome of the engine); a saved or not
// saved outcome is handed over once.
int PlayerSnapshotOutcome(const char* path);
// Called on the event loop's thread as it begins to close the player: tests hold the close there,
// as a player slow to close does. Nothing else sets it.
extern std::atomic<void (*)()> g_playerClosingSeam;
// Pause, resume, seek and snapshot events; -1 without an open player.
int PlayerHandleEvent(const SDL_Event* event);
// On the event loop's thread: writes every pending snapshot from the picture on screen; the number
// of requests served, or -1 when none was pending or no picture has been shown yet.
int PlayerSaveSnapshots(PlayerState* is);
// Opens the drawing surface; 0 or -1.
int PlayerVideoOpen(PlayerState* is);
// Draws the current picture (or the waveform of a sound-only file) and copies it into the host
// window.
void PlayerDisplay(PlayerState* is);
// The host window redraws the last picture shown whenever it paints (paused, at the end, after
// being covered) until it is released. On the host window's thread.
void PlayerAttachHostWindow(HWND hostWindow);
// The part of the host window the last picture covers, as top-down rows of 32-bit pixels, copied
// to pixels when capacity (bytes) holds them; the bytes needed, 0 when nothing was shown.
int PlayerCopyShownPicture(void* pixels, int capacity, int* width, int* height);
void PlayerReleaseHostWindow();
