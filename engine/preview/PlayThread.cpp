#include "engine/preview/PlayThread.h"

#include "engine/Engine.h"
#include "engine/MediaOpen.h"
#include "engine/media/PictureColour.h"
#include "engine/media/ShownPicture.h"
#include "engine/preview/PlayerState.h"
#include "engine/UnixPath.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>
#undef main

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

std::atomic<PlayerState*> g_playerState{nullptr};
int g_previewScreenWidth = 0;
int g_previewScreenHeight = 0;
SDL_Surface* g_previewScreen = nullptr;
std::atomic<void (*)()> g_playerClosingSeam{nullptr};

namespace
{
// The host window every picture is copied into; none once the preview's stop has handed it back
// (the player may still close on its own thread then).
std::atomic<HWND> g_previewWindow{nullptr};
// Snapshot paths waiting to be written, in the order asked; the user interface adds, the event
// loop writes them.
std::mutex g_snapshotLock;
std::vector<std::string> g_snapshotPaths;
// The paths being written now.
std::vector<std::string> g_snapshotsWriting;
// Set by a stop, which is final: no snapshot is asked or written any more until the next player
// opens. Under g_snapshotLock, which also covers the open player's end.
bool g_snapshotsRefused = false;
// What became of the snapshots no longer waiting, until the application asks (under
// g_snapshotLock). The oldest go first once it holds the most kept: a panel that went away never
// asks for its last ones.
std::vector<std::pair<std::string, int>> g_snapshotOutcomes;
const size_t kMostKeptOutcomes = 256;
const char kPlayThreadName[] = "preview player";

const Uint32 kSdlSubsystems = SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE;
const int kSurfaceBitsPerPixel = 32;
const Uint32 kSurfaceFlags = SDL_SWSURFACE;
const int kFallbackWidth = 640;
const int kFallbackHeight = 480;

struct WindowDc
{
    HWND hwnd;
    HDC hdc;
    explicit WindowDc(HWND window) : hwnd(window), hdc(::GetDC(window))
    {
    }
    ~WindowDc()
    {
        if (hdc)
            ::ReleaseDC(hwnd, hdc);
    }
};

// The last picture copied into the host window, kept for its repaints; written by the player's
// thread, read by the host window's.
struct KeptPicture
{
    std::mutex lock;
    std::vector<Uint8> pixels; // rows of `width` 32-bit pixels
    int width = 0;
    int height = 0;
    RECT drawn = {}; // what the player has drawn of it: the rest (a letterbox's bands) stays the window's
};
KeptPicture g_kept;
// The host window's own procedure while the preview paints through it.
WNDPROC g_hostProc = nullptr;
HWND g_hostWindow = nullptr;

// Copies the columns x..x+w of `h` top-down rows of 32-bit pixels, `rowPixels` wide, into the
// window at (x, y).
void CopyRows(HWND window, const Uint8* rows, int rowPixels, int x, int y, int w, int h)
{
    WindowDc dc(window);
    if (!dc.hdc)
        return;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = rowPixels;
    bi.bmiHeader.biHeight = -h; // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = kSurfaceBitsPerPixel;
    bi.bmiHeader.biCompression = BI_RGB;
    ::StretchDIBits(dc.hdc, x, y, w, h, x, 0, w, h, rows, &bi, DIB_RGB_COLORS, SRCCOPY);
}

void DrawKeptPicture(HWND window)
{
    std::lock_guard<std::mutex> guard(g_kept.lock);
    const RECT& r = g_kept.drawn;
    if (!g_kept.pixels.empty() && r.right > r.left && r.bottom > r.top)
        CopyRows(window, g_kept.pixels.data() + static_cast<size_t>(r.top) * g_kept.width * 4, g_kept.width, r.left,
                 r.top, r.right - r.left, r.bottom - r.top);
}

// Copies rows of the drawing surface into the kept picture.
void KeepRows(const SDL_Surface* screen, const SDL_Rect& rect)
{
    const int top = rect.y;
    const int rows = rect.h;
    std::lock_guard<std::mutex> guard(g_kept.lock);
    const int width = screen->pitch / 4;
    if (g_kept.width != width || g_kept.height != screen->h)
    {
        g_kept.width = width;
        g_kept.height = screen->h;
        g_kept.pixels.assign(static_cast<size_t>(screen->pitch) * screen->h, 0);
        g_kept.drawn = RECT{};
    }
    RECT part = {rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
    RECT& all = g_kept.drawn;
    if (all.right <= all.left || all.bottom <= all.top)
        all = part;
    else
        ::UnionRect(&all, &all, &part);
    const Uint8* source = static_cast<const Uint8*>(screen->pixels) + static_cast<size_t>(top) * screen->pitch;
    memcpy(g_kept.pixels.data() + static_cast<size_t>(top) * screen->pitch, source,
           static_cast<size_t>(rows) * screen->pitch);
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try
    {
        WNDPROC original = g_hostProc;
        LRESULT result = original ? ::CallWindowProcW(original, window, message, wParam, lParam)
                                  : ::DefWindowProcW(window, message, wParam, lParam);
        // The window has painted itself: the picture goes back on top.
        if (message == WM_PAINT)
            DrawKeptPicture(window);
        return result;
    }
    catch (...)
    {
        return 0;
    }
}

// Keeps what became of a snapshot for the application; under g_snapshotLock.
void KeepOutcome(const std::string& path, int outcome)
{
    if (g_snapshotOutcomes.size() >= kMostKeptOutcomes)
        g_snapshotOutcomes.erase(g_snapshotOutcomes.begin());
    g_snapshotOutcomes.emplace_back(path, outcome);
}

// Drops every snapshot that waits for a picture, with what else must change under the same lock.
template <typename Change> void DropPendingSnapshots(Change change)
{
    std::vector<std::string> dropped;
    {
        std::lock_guard<std::mutex> guard(g_snapshotLock);
        change();
        dropped.swap(g_snapshotPaths);
        for (const std::string& path : dropped)
            KeepOutcome(path, kSnapshotNotSaved);
    }
    for (const std::string& path : dropped)
        fprintf(stderr, "Snapshot %s not taken: the preview closed before a picture was shown\n", path.c_str());
}

// Queues a snapshot for the next picture; false once a stop has begun.
bool AddPendingSnapshot(const char* path)
{
    std::lock_guard<std::mutex> guard(g_snapshotLock);
    if (g_snapshotsRefused)
        return false;
    const std::string asked(path, strnlen(path, kPlayThreadPathCapacity - 1));
    // A name asked again (its earlier file was never written) waits anew.
    g_snapshotOutcomes.erase(
        std::remove_if(g_snapshotOutcomes.begin(), g_snapshotOutcomes.end(),
                       [&](const std::pair<std::string, int>& kept) { return kept.first == asked; }),
        g_snapshotOutcomes.end());
    g_snapshotPaths.push_back(asked);
    return true;
}

// On the event loop's thread: closes the open player (its threads end, its queues are aborted, its
// sound device is closed) and drops what it still owed.
void ClosePlayer()
{
    if (auto seam = g_playerClosingSeam.load())
        seam();
    PlayerState* is = nullptr;
    DropPendingSnapshots([&is] { is = g_playerState.exchange(nullptr); });
    if (is)
        PlayerCloseStream(is);
    g_previewScreen = nullptr;
}

// Copies a rectangle of the drawing surface into the host window.
void PresentRect(const SDL_Rect& rect)
{
    SDL_Surface* screen = g_previewScreen;
    const HWND window = g_previewWindow.load();
    if (!screen || !window || rect.w == 0 || rect.h == 0)
        return;
    const Uint8* rows = static_cast<const Uint8*>(screen->pixels) + rect.y * screen->pitch;
    CopyRows(window, rows, screen->pitch / 4, rect.x, rect.y, rect.w, rect.h);
    if (rect.y + rect.h <= screen->h)
        KeepRows(screen, rect);
}

SDL_Surface* SetVideoMode(int width, int height)
{
    return SDL_SetVideoMode(width, height, kSurfaceBitsPerPixel, kSurfaceFlags);
}
} // namespace

// ---------------------------------------------------------------------------------------------

PlayThread::PlayThread(const char* sourcePath, HWND hostWindow) : m_pathTooLong(false), m_hostWindow(hostWindow)
{
    lstrcpynA(m_name, kPlayThreadName, sizeof(m_name));
    memset(m_sourcePath, 0, sizeof(m_sourcePath));
    if (sourcePath)
    {
        size_t length = strlen(sourcePath);
        m_pathTooLong = length >= sizeof(m_sourcePath);
        if (!m_pathTooLong)
            memcpy(m_sourcePath, sourcePath, length);
    }
}

int PlayThread::StartPlayback()
{
    if (!::IsWindow(m_hostWindow) || m_pathTooLong)
        return -1;
    // SDL draws into memory only; the pictures reach the host window through GDI.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_WasInit(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO);
    SDL_Quit();
    if (SDL_Init(kSdlSubsystems) != 0)
        return -1;
    // Without a sound device the picture still plays.
    SDL_InitSubSystem(SDL_INIT_AUDIO);

    RECT client = {};
    ::GetClientRect(m_hostWindow, &client);
    g_previewScreenWidth = client.right - client.left;
    g_previewScreenHeight = client.bottom - client.top;
    g_previewScreen = nullptr;
    // After the attach, which hands back whatever window was attached before.
    PlayerAttachHostWindow(m_hostWindow);
    g_previewWindow = m_hostWindow;

    SDL_EventState(SDL_ACTIVEEVENT, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    SDL_EventState(SDL_USEREVENT, SDL_IGNORE);

    if (PlayerOpenStream(m_sourcePath) < 0)
    {
        PlayerReleaseHostWindow();
        SDL_Quit();
        return -1;
    }
    if (!Start())
    {
        // No event loop will ever close the player: close it here.
        PlayerCloseStream(g_playerState.exchange(nullptr));
        PlayerReleaseHostWindow();
        SDL_Quit();
        return -1;
    }
    return 0;
}

int PlayThread::Run()
{
    try
    {
        EventLoop();
    }
    catch (...)
    {
    }
    {
        // Not while a stop pushes its wake-up into the event queue that SDL_Quit takes down.
        std::lock_guard<std::mutex> guard(m_wakeLock);
        SDL_Quit();
    }
    ::OutputDebugStringA("SQL_Quit and thread over!!!\n");
    return 0;
}

void PlayThread::OnStopRequested()
{
    // The loop sees StopRequested at its next turn; the event only wakes its wait, and a queue too
    // full to take it holds events that wake it all the same.
    std::lock_guard<std::mutex> guard(m_wakeLock);
    PlayerPushQuit();
}

int PlayThread::RequestSnapshot(const char* path)
{
    if (!g_playerState.load() || !path || !*path || !AddPendingSnapshot(path))
        return -1;
    // Wakes the event loop, which writes the picture on screen at once; a request whose event
    // finds the queue full is served with the next picture shown.
    SDL_Event event = {};
    event.type = kPlayerEventSnapshot;
    SDL_PushEvent(&event);
    return 0;
}

void PlayThread::AskToEnd()
{
    m_stopRequested = true;
    OnStopRequested();
}

bool PlayThread::SnapshotPending(const char* path) const
{
    if (!path)
        return false;
    const std::string wanted(path, strnlen(path, kPlayThreadPathCapacity - 1));
    std::lock_guard<std::mutex> guard(g_snapshotLock);
    return std::find(g_snapshotPaths.begin(), g_snapshotPaths.end(), wanted) != g_snapshotPaths.end() ||
           std::find(g_snapshotsWriting.begin(), g_snapshotsWriting.end(), wanted) != g_snapshotsWriting.end();
}

void PlayThread::EventLoop()
{
    SDL_Event event;
    for (;;)
    {
        PlayerState* is = g_playerState.load();
        if (!is)
            break;
        // A stop is asked of the loop itself, not only through the event queue, which may be full.
        if (StopRequested() || is->abortRequest)
        {
            ClosePlayer();
            break;
        }
        if (!SDL_WaitEvent(&event))
        {
            // The event queue is gone: nothing can reach the player any more.
            ClosePlayer();
            break;
        }
        switch (event.type)
        {
        case SDL_QUIT:
        case kPlayerEventQuit:
            ::OutputDebugStringA("get FF_QUIT_EVENT!\n");
            ClosePlayer();
            ::OutputDebugStringA("do_exit!\n");
            break;
        case SDL_VIDEORESIZE:
            if (!is)
                return;
            g_previewScreen = SetVideoMode(event.resize.w, event.resize.h);
            is->width = g_previewScreenWidth = event.resize.w;
            is->height = g_previewScreenHeight = event.resize.h;
            break;
        case kPlayerEventAlloc:
            // Events of a player closed before are stale: only the open one is served.
            if (event.user.data1 == is)
            {
                if (!g_previewScreen)
                    PlayerVideoOpen(is);
                PlayerAllocPicture(is);
            }
            break;
        case kPlayerEventRefresh:
            if (event.user.data1 == is)
                PlayerRefresh(is);
            break;
        default:
            PlayerHandleEvent(&event);
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------

int PlayerOpenStream(const char* path)
{
    if (!path || !*path)
        return -1;
    std::string unixPath;
    if (!EngineToUnixPath(path, &unixPath))
        return -1;
    PlayerState* is = PlayerCreateState(unixPath.c_str());
    if (!is)
        return -1;
    DropPendingSnapshots([is] {
        g_playerState = is;
        g_snapshotsRefused = false;
    });
    return 0;
}

void PlayerBeginStop()
{
    DropPendingSnapshots([] {
        g_snapshotsRefused = true;
        if (PlayerState* is = g_playerState.load())
            is->closing = 1;
    });
}

int PlayerHandleEvent(const SDL_Event* event)
{
    PlayerState* is = g_playerState.load();
    if (!is)
        return -1;
    switch (event->type)
    {
    case kPlayerEventPause:
        is->paused = 1;
        break;
    case kPlayerEventResume:
        PlayerResume(is);
        break;
    case kPlayerEventSeek:
        // Kept also while the file is still opening: the read thread serves it once it is open.
        PlayerRequestSeek(is, PlayerGetSeekOffset(event));
        break;
    case kPlayerEventSnapshot:
        if (const char* path = static_cast<const char*>(event->user.data2))
            AddPendingSnapshot(path);
        PlayerSaveSnapshots(is);
        break;
    default:
        break;
    }
    return 0;
}

int PlayerSaveSnapshots(PlayerState* is)
{
    const AVFrame* shown = is ? is->shownFrame : nullptr;
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> guard(g_snapshotLock);
        // Before the first picture the requests wait for it; after a stop began none is served.
        if (g_snapshotsRefused || g_snapshotPaths.empty() || !shown || !shown->buf[0])
            return -1;
        paths.swap(g_snapshotPaths);
        g_snapshotsWriting = paths;
    }
    // As wide as the pixels' shape makes the (already turned) picture.
    const int height = is->shownHeight;
    const double aspect = is->videoSt ? media::ShownAspect(is->videoSt) : 0;
    const int width = aspect > 0 ? std::max(1, static_cast<int>(std::lround(height * aspect))) : is->shownWidth;
    media::ScalerPtr sws(sws_getContext(shown->width, shown->height, static_cast<AVPixelFormat>(shown->format), width,
                                        height, AV_PIX_FMT_BGR24, kPlayerScalerFlags, nullptr, nullptr, nullptr));
    media::FramePtr bgr(av_frame_alloc());
    bool ready = sws && bgr;
    if (ready)
    {
        bgr->width = width;
        bgr->height = height;
        bgr->format = AV_PIX_FMT_BGR24;
        ready = av_frame_get_buffer(bgr.get(), 0) >= 0;
    }
    // Read in the picture's own matrix and range, as the screen shows it.
    const AVCodecParameters* par = is->videoSt ? is->videoSt->codecpar : nullptr;
    const AVColorSpace matrix = media::PictureMatrix(shown, par);
    if (ready)
        ready = media::SetScalerColour(sws.get(), matrix, media::IsFullRange(shown, par), matrix, true);
    if (ready)
        sws_scale(sws.get(), shown->data, shown->linesize, 0, shown->height, bgr->data, bgr->linesize);
    std::vector<int> outcomes;
    for (const std::string& path : paths)
    {
        const bool written = ready && media::WriteBmpFile(bgr.get(), path.c_str()) >= 0;
        if (!written)
            fprintf(stderr, "Snapshot %s could not be written\n", path.c_str());
        outcomes.push_back(written ? kSnapshotSaved : kSnapshotNotSaved);
    }
    {
        std::lock_guard<std::mutex> guard(g_snapshotLock);
        g_snapshotsWriting.clear();
        for (size_t i = 0; i < paths.size(); ++i)
            KeepOutcome(paths[i], outcomes[i]);
    }
    return static_cast<int>(paths.size());
}

int PlayerSnapshotOutcome(const char* path)
{
    if (!path)
        return kSnapshotNotSaved;
    const std::string wanted(path, strnlen(path, kPlayThreadPathCapacity - 1));
    std::lock_guard<std::mutex> guard(g_snapshotLock);
    if (std::find(g_snapshotPaths.begin(), g_snapshotPaths.end(), wanted) != g_snapshotPaths.end() ||
        std::find(g_snapshotsWriting.begin(), g_snapshotsWriting.end(), wanted) != g_snapshotsWriting.end())
        return kSnapshotWaiting;
    for (auto kept = g_snapshotOutcomes.begin(); kept != g_snapshotOutcomes.end(); ++kept)
        if (kept->first == wanted)
        {
            const int outcome = kept->second;
            g_snapshotOutcomes.erase(kept);
            return outcome;
        }
    return kSnapshotNotSaved;
}

void PlayerAttachHostWindow(HWND hostWindow)
{
    PlayerReleaseHostWindow();
    {
        std::lock_guard<std::mutex> guard(g_kept.lock);
        g_kept.pixels.clear();
        g_kept.width = g_kept.height = 0;
        g_kept.drawn = RECT{};
    }
    g_hostProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hostWindow, GWLP_WNDPROC));
    if (!g_hostProc)
        return;
    g_hostWindow = hostWindow;
    ::SetWindowLongPtrW(hostWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HostWindowProc));
}

int PlayerCopyShownPicture(void* pixels, int capacity, int* width, int* height)
{
    std::lock_guard<std::mutex> guard(g_kept.lock);
    const RECT& r = g_kept.drawn;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (g_kept.pixels.empty() || w <= 0 || h <= 0)
        return 0;
    const int rowBytes = w * 4;
    const int64_t needed = static_cast<int64_t>(rowBytes) * h;
    if (needed > INT_MAX)
        return 0;
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (pixels && capacity >= needed)
        for (int y = 0; y < h; ++y)
            memcpy(static_cast<Uint8*>(pixels) + static_cast<size_t>(y) * rowBytes,
                   g_kept.pixels.data() + (static_cast<size_t>(r.top + y) * g_kept.width + r.left) * 4, rowBytes);
    return static_cast<int>(needed);
}

void PlayerReleaseHostWindow()
{
    g_previewWindow = nullptr;
    // Handed back only while no one has put a procedure of their own on top of ours.
    if (g_hostWindow && ::IsWindow(g_hostWindow) &&
        ::GetWindowLongPtrW(g_hostWindow, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(HostWindowProc))
    {
        ::SetWindowLongPtrW(g_hostWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_hostProc));
        g_hostProc = nullptr;
    }
    g_hostWindow = nullptr;
    std::lock_guard<std::mutex> guard(g_kept.lock);
    g_kept.pixels.clear();
    g_kept.width = g_kept.height = 0;
    g_kept.drawn = RECT{};
}

int PlayerVideoOpen(PlayerState* is)
{
    if (is->surfaceFailed)
        return -1;
    int width = kFallbackWidth;
    int height = kFallbackHeight;
    // A host window without an area (folded away) gets nothing to see; the pictures are drawn
    // at their own size all the same, so that the preview keeps its clock.
    if (g_previewScreenWidth > 0 && g_previewScreenHeight > 0)
    {
        width = g_previewScreenWidth;
        height = g_previewScreenHeight;
    }
    else if (is->videoCtx && is->videoCtx->width)
    {
        width = is->videoCtx->width;
        height = is->videoCtx->height;
    }
    g_previewScreen = SetVideoMode(width, height);
    if (!g_previewScreen)
    {
        is->surfaceFailed = true;
        fprintf(stderr, "SDL: could not set video mode - exiting\n");
        return -1;
    }
    is->width = g_previewScreen->w;
    is->height = g_previewScreen->h;
    return 0;
}

void PlayerDisplay(PlayerState* is)
{
    if (!g_previewScreen && PlayerVideoOpen(is) < 0)
        return;
    SDL_Rect drawn = {};
    if (is->audioSt && !is->videoSt && is->showWaveform)
    {
        PlayerShowWaveform(is, &drawn);
        PresentRect(drawn);
    }
    else if (is->videoSt && PlayerShowPicture(is, &drawn))
    {
        PresentRect(drawn);
    }
}
