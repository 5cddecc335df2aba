// The media engine's interface to the rest of the program: plain values in and out (an id or 0 on
// success, -1 or null on failure), no exception ever leaves it. Conversion jobs are addressed by
// job ids from 1025 on; 1024 is the preview's id.
#pragma once

#include "engine/JobSettings.h"

#include <stdarg.h>
#include <stdint.h>
#include <windows.h>

#include <atomic>
#include <mutex>

class CEncoder;
class PlayThread;
struct MediaInfo;

// The application's log receiver: job id and an 8-bit line in the system code page, valid only
// during the call. Called on the worker thread that logged the line; must not wait for the UI.
typedef int (*EngineLogSink)(int jobId, const char* text);

// How a failed job's last lines begin that say what became of the files it wrote: they follow
// the reason of the failure, which stays the line before them.
const char kKeptPartsNote[] = "Kept the parts written before the failure: ";
const char kRemovedOutputNote[] = "Removed the unfinished ";
const char kRemovedHeldPartNote[] = "Removed the finished part ";

const int kPreviewJobId = 1024;
const int kFirstJobId = 1025;

// Globals the application writes directly.
extern std::atomic<EngineLogSink> g_engineLogSink;
extern std::atomic<int> g_backgroundConversion; // non-zero: the transcode loop yields 1 ms per turn
extern std::atomic<int> g_pipelinedConversion;  // non-zero (default): transcode stages run side by side
extern std::atomic<int> g_previewVolume;        // 0..128
extern std::atomic<int> g_previewMute;          // non-zero: the preview is silent

// The running preview player, owned by the engine; null while no preview runs.
extern PlayThread* g_playThread;

// Held while one job's command line is parsed into the converter's global option state.
extern std::mutex g_optionParserLock;

// Jobs (UI thread).
int EngineCreateJob(const JobSettings* settings);
CEncoder* EngineFindJob(int jobId);
int EngineDestroyJob(int jobId);
// Asks the job to end without waiting for it (EngineDestroyJob then waits): 0, or -1 for no job.
int EngineAskJobToStop(int jobId);
// The same, for a stop whose output is removed anyway (a removal, the program's close): the job
// drops the work queued in its stages and removes its unfinished file rather than finish it.
int EngineAskJobToAbandon(int jobId);
// Every job asked to end first, then each waited for and deleted.
int EngineDestroyAllJobs();

// Process-wide start-up (runs by itself at static initialisation; safe to call again) and
// shut-down (registered with the exit sequence; stops and deletes every job left).
void EngineStartup();
void EngineShutdown();
// Makes the capture and playback devices known as formats ("alsa", "x11grab", ...), once; false
// when their library cannot be loaded. Their library and the dozens it pulls in load only for a
// format name that no file format has, so that no start-up pays for them.
bool EngineRegisterDevices();

// Log routing. FFmpegLogCallback is installed as FFmpeg's log callback. EngineDispatchLog hands a
// line to the sink once for every job that claims the context; -1 without a sink, else 0. On a
// thread that may not call Win32 (FFmpeg's and libx264's own threads) the line is queued and
// delivered by the next Win32 thread that logs, or dropped when the queue is full.
void FFmpegLogCallback(void* context, int level, const char* format, va_list args);
int EngineDispatchLog(void* context, const char* text);
// Delivers the queued lines; call from a Win32 thread.
void EngineFlushLog();
// 1 when a log sink is installed and a registered job claims the context, else 0.
int EngineLogReachesJob(void* context);
// Logs a line for the job whose worker runs on the calling thread (nothing elsewhere): the
// converter's messages to the user reach that job's log this way. 1 when the line reached the
// log of a registered job, 0 when it went nowhere (no job on this thread, no sink).
int EngineLogToCurrentJob(int level, const char* text);

// Media information and thumbnails (UI thread): 0, or -1 when the file cannot be opened or probed
// or, for the thumbnail, has no decodable picture or the BMP file cannot be written.
int EngineGetMediaInfo(const char* path, MediaInfo* info);
int EngineMakeThumbnail(const char* mediaPath, const char* bmpPath);

// Preview (UI thread).
// Starts a preview; a preview stopped before and still ending is waited for first.
int EngineStartPreview(const char* path, HWND hwndVideo);
// Stops the preview and waits for its player to close, however long that takes.
int EngineStopPreview();
// Stops the preview without waiting for its player (the window's stop): the host window is handed
// back at once, and the player closes on its own thread (EnginePreviewEnding tells when it has).
int EngineBeginStopPreview();
// Whether a stopped preview's player is still closing; one that has closed is put away here.
bool EnginePreviewEnding();
// Waits for a stopped preview's player however long it takes (the program's end).
void EngineWaitForPreviewEnd();
// What became of the snapshot asked of the preview for the path. A saved or not saved outcome is
// handed over once; a path the preview was never asked for is not saved.
enum SnapshotOutcome
{
    kSnapshotWaiting = 0,  // waits for its picture or is being written
    kSnapshotSaved = 1,    // the player wrote the file
    kSnapshotNotSaved = 2, // dropped by a stop, or the file could not be written
};
int EngineSnapshotOutcome(const char* path);
int EngineSetPreviewVolume(int percent);
int EngineGetPreviewPosition(int64_t* position);
// What the preview player is doing.
enum PreviewStatus
{
    kPreviewNone = -1,         // no player
    kPreviewRunning = 0,       // opening, playing or paused
    kPreviewAtEnd = 1,         // played to the end of the file: its last picture stays shown
    kPreviewOpenFailed = 2,    // the file or its codecs could not be opened
    kPreviewNoSoundDevice = 3, // nothing to play: the file's sound found no sound device
};
int EngineGetPreviewStatus();
// The picture the preview shows now, as it is drawn in the host window: top-down rows of 32-bit
// pixels, width x height, copied to pixels when capacity (bytes) holds them. The bytes needed; 0
// when no picture is shown.
int EngineCopyPreviewPicture(void* pixels, int capacity, int* width, int* height);
