// The preview player in a child window under Xvfb: pictures on screen, clocks, pause, seek,
// volume and mute on the delivered samples, snapshots, bad files and stopping.
#include "MarkedCorner.h"
#include "MediaJobs.h"
#include "PictureReadBack.h"
#include "RwTest.h"
#include "ShapeReadBack.h"
#include "TestMedia.h"
#include "TextFiles.h"

#include "engine/Engine.h"
#include "engine/preview/PlayThread.h"
#include "engine/preview/PlayerState.h"

#include <SDL.h>
#undef main

#include <tlhelp32.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

namespace
{
const int kWidth = rwtest::kClipWidth;
const int kHeight = rwtest::kClipHeight;
// Every wait on the player: generous, so that only a player that never gets there fails.
const DWORD kWaitLimitMs = 60000;

// Set: the host paints its whole client area grey, as an application's window does.
bool g_paintsItself = false;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT)
    {
        // Leave the player's picture alone, unless asked to paint.
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        if (g_paintsItself)
            ::FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Pumps messages until pred holds or the limit passes; whether it held.
bool WaitUntil(const std::function<bool()>& pred, DWORD limitMs = kWaitLimitMs)
{
    DWORD start = ::GetTickCount();
    while (!pred())
    {
        if (::GetTickCount() - start > limitMs)
            return false;
        Pump();
        ::Sleep(20);
    }
    return true;
}

// A picture as the player showed it: its time, the seek generation it was decoded in, the sound's
// clock at that moment (-1 without sound), and when the player has the next picture due, by its
// frame timer. The generation is the picture's own: read from the player as the picture shows, a
// seek served on the reading thread in between gave a picture of the old place the new generation,
// and beside busy loops a forward seek's check failed on it.
struct ShownPicture
{
    double pts;
    int serial;
    double sound;
    double nextDue;
};

// Every picture shown since the test began, recorded by the player's seam as it is shown.
std::mutex g_shownLock;
std::vector<ShownPicture> g_shown;

void RecordShown(PlayerState* is, double pts, int serial)
{
    const ShownPicture picture = {pts, serial, is->audioSt ? PlayerAudioClock(is) : -1.0, is->frameTimer};
    std::lock_guard<std::mutex> lock(g_shownLock);
    g_shown.push_back(picture);
}

std::vector<ShownPicture> Shown()
{
    std::lock_guard<std::mutex> lock(g_shownLock);
    return g_shown;
}

// The pictures shown from the index on, as text for a failure's message.
std::string DescribeShown(size_t from, size_t most = 40)
{
    const std::vector<ShownPicture> shown = Shown();
    std::string text;
    char line[96];
    for (size_t i = from; i < shown.size() && i < from + most; ++i)
    {
        snprintf(line, sizeof(line), "\n  picture %.2f s, seek %d, sound %.2f s", shown[i].pts, shown[i].serial,
                 shown[i].sound);
        text += line;
    }
    return text;
}

// Turns of a waiting player thread that a held picture must outlast.
const unsigned kHoldTurns = 20;

// The picture queue holds nothing: every picture decoded so far has been shown or dropped.
bool QueueEmpty(PlayerState* is)
{
    std::lock_guard<std::mutex> lock(is->pictqMutex);
    return is->pictqSize == 0;
}

// Waits until one of the player's turn counters has moved on by `turns` with the picture queue
// empty.
bool WaitForTurns(PlayerState* is, const std::atomic<unsigned>& counter, unsigned turns)
{
    const unsigned from = counter;
    return WaitUntil([&] { return counter - from >= turns && QueueEmpty(is); });
}

// Waits until a pause has settled: the video thread has come round its pause `turns` times and
// the picture it decoded before is on screen. Nothing new shows until a resume or a seek.
bool WaitUntilParked(unsigned turns = 2)
{
    PlayerState* is = g_playerState.load();
    return is && WaitUntil([&] { return is->paused != 0; }) && WaitForTurns(is, is->pausedTurns, turns);
}

// Waits until the read thread has come round the end of the file `turns` times with every picture
// shown.
bool WaitUntilEndSettled(unsigned turns = 2)
{
    PlayerState* is = g_playerState.load();
    return is && WaitForTurns(is, is->endTurns, turns);
}

int ThreadCount()
{
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 te = {};
    te.dwSize = sizeof(te);
    int count = 0;
    DWORD self = ::GetCurrentProcessId();
    for (BOOL ok = ::Thread32First(snap, &te); ok; ok = ::Thread32Next(snap, &te))
        count += te.th32OwnerProcessID == self;
    ::CloseHandle(snap);
    return count;
}

struct Pixels
{
    std::vector<uint32_t> bgra;
    uint32_t At(int x, int y) const
    {
        return bgra[y * kWidth + x];
    }
    int Luma(int x, int y) const
    {
        uint32_t p = At(x, y);
        return static_cast<int>(0.299 * ((p >> 16) & 0xff) + 0.587 * ((p >> 8) & 0xff) + 0.114 * (p & 0xff));
    }
    int Counter() const
    {
        std::vector<uint8_t> luma(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                luma[y * kWidth + x] = static_cast<uint8_t>(Luma(x, y));
        return rwtest::ReadFrameCounter(luma.data(), kWidth, kWidth, kHeight);
    }
};

// The 75 % bars as they look on screen, sampled at the middle of each bar near the top.
const uint32_t kBarColours[] = {0xbfbfbf, 0xbfbf00, 0x00bfbf, 0x00bf00, 0xbf00bf, 0xbf0000, 0x0000bf, 0x000000};

bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance)
            return false;
    }
    return true;
}

bool ShowsBars(const Pixels& px)
{
    for (int b = 0; b < 8; ++b)
    {
        int x = kWidth * (2 * b + 1) / 16;
        if (!Near(px.At(x, 10) & 0xffffff, kBarColours[b], 40))
            return false;
    }
    return true;
}

std::string PlayReadFile(const std::string& path)
{
    std::string data;
    if (FILE* f = fopen(path.c_str(), "rb"))
    {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
            data.append(buf, n);
        fclose(f);
    }
    return data;
}

// One host window for the whole suite: a top-level window takes seconds to go away under Xvfb.
class PlayThreadTest : public testing::Test
{
  protected:
    static HWND s_top;
    static HWND m_child;
    std::string m_scratch;

    static void SetUpTestSuite()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RwPreviewHost";
        ::RegisterClassW(&wc);
        s_top = ::CreateWindowExW(0, L"RwPreviewHost", L"host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth + 40, kHeight + 40,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        m_child = ::CreateWindowExW(0, L"RwPreviewHost", L"video", WS_CHILD | WS_VISIBLE, 20, 20, kWidth, kHeight,
                                    s_top, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        Pump();
    }

    static void TearDownTestSuite()
    {
        ::DestroyWindow(s_top);
        Pump();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_child);
        m_scratch = rwtest::ScratchDir("PlayThreadTest");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        g_previewMute = 1;
        g_previewVolume = 128;
        {
            std::lock_guard<std::mutex> lock(g_shownLock);
            g_shown.clear();
        }
        g_playerShownSeam = RecordShown;
    }

    void TearDown() override
    {
        if (g_playThread)
            EngineStopPreview();
        g_playerShownSeam = nullptr;
        g_playerSoundOpenedSeam = nullptr;
        g_paintsItself = false;
    }

    // Has the host window paint itself over, as when it is uncovered.
    void Repaint()
    {
        ::InvalidateRect(m_child, nullptr, TRUE);
        ::UpdateWindow(m_child);
        Pump();
    }

    // Paints the child grey, so that what a player shows next is its own picture.
    void Blank()
    {
        HDC dc = ::GetDC(m_child);
        RECT rc = {0, 0, kWidth, kHeight};
        HBRUSH grey = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
        ::FillRect(dc, &rc, grey);
        ::ReleaseDC(m_child, dc);
    }

    int Start(const char* media)
    {
        Blank();
        const std::string path = media[0] == '/' ? std::string(media) : rwtest::Media(media);
        return EngineStartPreview(rwtest::ToWin32Path(path).c_str(), m_child);
    }

    Pixels Capture()
    {
        Pixels px;
        px.bgra.resize(kWidth * kHeight);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = kWidth;
        bi.bmiHeader.biHeight = -kHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP dib = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC mem = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(mem, dib);
        HDC dc = ::GetDC(m_child);
        ::BitBlt(mem, 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(m_child, dc);
        ::GdiFlush();
        memcpy(px.bgra.data(), bits, px.bgra.size() * 4);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        ::DeleteObject(dib);
        return px;
    }

    // Seconds of the picture on screen, from its frame counter.
    double ScreenSeconds()
    {
        return Capture().Counter() / static_cast<double>(rwtest::kClipFps);
    }

    double Position()
    {
        int64_t pos = -1;
        if (EngineGetPreviewPosition(&pos) < 0)
            return -1;
        return pos / 1e6;
    }

    // Waits until the picture on screen shows the bars and a frame at or after the given second.
    bool WaitForPicture(double atLeast)
    {
        return WaitUntil([&] {
            Pixels px = Capture();
            return ShowsBars(px) && px.Counter() >= atLeast * rwtest::kClipFps;
        });
    }

    // Stops the preview; whether the player's own thread closed the player and SDL before the stop
    // came back, as only the thread's own end does.
    static bool StopEndsOfItself()
    {
        EngineStopPreview();
        return !g_playThread && !g_playerState.load() && SDL_WasInit(SDL_INIT_EVERYTHING) == 0;
    }

    // Checks the pictures shown from the index on: once the seek after the generation `before`
    // was served, every picture shown is from at or after `landsFrom` seconds (the key frame before
    // the target) and none from the old place; the first of them is the one the seek landed on.
    static void ExpectSeekShowsOnlyItsPlace(size_t from, int before, double landsFrom, double target)
    {
        const std::vector<ShownPicture> shown = Shown();
        bool landed = false;
        for (size_t i = from; i < shown.size(); ++i)
        {
            if (shown[i].serial == before)
                continue; // the seek was not served yet: the old place may still play
            if (!landed)
                EXPECT_LE(shown[i].pts, target + 0.05) << DescribeShown(from);
            landed = true;
            EXPECT_GE(shown[i].pts, landsFrom) << i - from << DescribeShown(from);
        }
        EXPECT_TRUE(landed) << DescribeShown(from);
    }
};

HWND PlayThreadTest::s_top = nullptr;
HWND PlayThreadTest::m_child = nullptr;

// The picture follows the sound's clock, not the wall clock. The sound device plays at three
// quarters of real time (SDL's disk driver waits kSlowSoundDelayMs for each buffer of 1024
// samples), so a picture timed by the wall clock would run ahead of it by a third of a second per
// second. How far apart the two are at a moment depends on how a loaded machine holds either
// thread back (and it may play the sound slower than the picture's slowest pace); what does not is
// what the player does about it: each picture shown ahead of the sound has the next one wait
// longer than a frame, each one behind has it come at once. A picture timed by the wall clock
// waits a frame whatever the sound does.
TEST_F(PlayThreadTest, PlaysTheClipIntoTheChildWindowInStepWithTheSound)
{
    const char* const kSlowSoundDelayMs = "31";
    const double kFrame = 1.0 / rwtest::kClipFps;
    const double kOff = 0.1; // seconds between the picture's time and the sound's that call for a step
    const double kLastPicture = (rwtest::kClipFrames - 1) / static_cast<double>(rwtest::kClipFps);
    std::string out = m_scratch + "/sound.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", kSlowSoundDelayMs, 1);
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kClipMp4));
    ASSERT_TRUE(WaitForPicture(0.2));
    PlayerState* is = g_playerState.load();
    ASSERT_TRUE(is);
    ASSERT_TRUE(is->audioSt);
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<ShownPicture> shown = Shown();
        return !shown.empty() && shown.back().pts >= kLastPicture;
    })) << DescribeShown(0, 100);

    const std::vector<ShownPicture> shown = Shown();
    int ahead = 0, behind = 0;
    for (size_t i = 1; i < shown.size(); ++i)
    {
        // The player chose the wait by the sound's clock read between the two shows: ahead by the
        // later reading, or behind by the earlier one, it was so then too (a loaded machine may
        // move the clock on by several frames between the choice and the show).
        const double lead = shown[i].pts - shown[i].sound;
        const double leadBefore = shown[i].pts - shown[i - 1].sound;
        const double wait = shown[i].nextDue - shown[i - 1].nextDue;
        if (lead > kOff)
        {
            ++ahead;
            EXPECT_GT(wait, 1.5 * kFrame)
                << "picture " << shown[i].pts << " s, " << lead << " s ahead of the sound" << DescribeShown(i - 1, 3);
        }
        else if (leadBefore < -kOff)
        {
            ++behind;
            EXPECT_LT(wait, 0.5 * kFrame) << "picture " << shown[i].pts << " s, " << -leadBefore
                                          << " s behind the sound" << DescribeShown(i - 1, 3);
        }
    }
    printf("%zu pictures shown: %d ahead of the sound, %d behind it\n", shown.size(), ahead, behind);

    // The position is the time of the picture on screen: at the end, the last picture.
    ASSERT_TRUE(WaitUntil([&] { return Capture().Counter() >= rwtest::kClipFrames - 1; }));
    ASSERT_TRUE(WaitUntilEndSettled());
    EXPECT_NEAR(kLastPicture, Shown().back().pts, 1e-3);
    EXPECT_NEAR(kLastPicture, Position(), 1e-3);
    EXPECT_EQ(rwtest::kClipFrames - 1, Capture().Counter());
}

TEST_F(PlayThreadTest, PauseHoldsThePositionAndResumeGoesOn)
{
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kClipMp4));
    ASSERT_TRUE(WaitForPicture(0.4));
    ASSERT_EQ(0, PlayerPushPause());
    ASSERT_EQ(0, PlayerPushPause()); // a second pause keeps it paused
    ASSERT_TRUE(WaitUntilParked());  // a picture decoded before the pause may still be shown
    double held = Position();
    int shown = Capture().Counter();
    ASSERT_TRUE(WaitUntilParked(kHoldTurns));
    EXPECT_EQ(held, Position());
    EXPECT_EQ(shown, Capture().Counter());

    // Resuming neither jumps ahead by the time spent paused nor stands still: the sound goes on
    // from where it stood and the picture does not run ahead of it (a picture that lagged behind
    // the sound on a loaded machine may catch up at once).
    // The clock is read before the time since the resume, so that a wait between the two readings
    // on a loaded machine only makes the bound looser; every picture is compared with the sound's
    // clock of the moment it was shown.
    PlayerState* is = g_playerState.load();
    const DWORD resumed = ::GetTickCount();
    const double sound = PlayerAudioClock(is);
    const size_t asked = Shown().size();
    ASSERT_EQ(0, PlayerPushResume());
    ASSERT_TRUE(WaitUntil([&] { return Capture().Counter() >= shown + 2; }));
    const double played = PlayerAudioClock(is);
    const double elapsed = (::GetTickCount() - resumed) / 1000.0;
    EXPECT_LT(played, sound + elapsed + 0.1);
    // The first picture after the resume follows the held one or the sound, whichever is later; one
    // that jumped by the time spent paused would stand far past both. Later pictures may run ahead
    // of a sound that a loaded machine plays slowly: how the player waits for it then is checked
    // where it plays a whole clip.
    const std::vector<ShownPicture> after = Shown();
    ASSERT_GT(after.size(), asked);
    EXPECT_LT(after[asked].pts, std::max(after[asked].sound, held) + 0.3) << DescribeShown(asked);
    EXPECT_TRUE(WaitUntil([&] { return Position() > held + 0.3; }));
}

TEST_F(PlayThreadTest, SeeksLandNearTheTargetAlsoAfterTheEndOfTheFile)
{
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kClipMp4));
    ASSERT_TRUE(WaitForPicture(0.2));

    struct Case
    {
        double target;
        double waitFrom; // the picture shows a frame at or after this second
    };
    const Case cases[] = {{0.0, 0.0}, {1.2, 1.0}, {2.0, 2.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        ASSERT_EQ(0, PlayerPushSeek(static_cast<int64_t>(c.target * 1e6)));
        ASSERT_TRUE(WaitUntil([&] {
            double s = ScreenSeconds();
            return s >= c.waitFrom && s < c.target + 1.0 && std::fabs(Position() - s) < 0.2;
        }));
        EXPECT_NEAR(c.target, Position(), 1.0);
    }

    // Play to the end: the last picture stays, the player stays open and a seek plays again.
    ASSERT_TRUE(WaitUntil([&] { return Capture().Counter() >= rwtest::kClipFrames - 1; }));
    ASSERT_TRUE(WaitUntilEndSettled(kHoldTurns));
    EXPECT_EQ(rwtest::kClipFrames - 1, Capture().Counter());
    ASSERT_EQ(0, PlayerPushSeek(1000000));
    ASSERT_TRUE(WaitUntil([&] {
        int n = Capture().Counter();
        return n >= 25 && n < 50;
    }));
    EXPECT_TRUE(WaitUntil([&] { return Capture().Counter() >= 50; }));
}

TEST_F(PlayThreadTest, AForwardSeekMovesThePictureAtOnce)
{
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kLong25s));
    ASSERT_TRUE(WaitUntil([&] { return Capture().Counter() >= rwtest::kClipFps; }));
    PlayerState* is = g_playerState.load();
    const int before = is->seekSerial;
    const size_t asked = Shown().size();
    ASSERT_EQ(0, PlayerPushSeek(8000000));
    // Once the seek is served the picture shows the new place, with no picture between (seeks land
    // on the key frame before the target, one each second), and plays on from there in step with
    // the sound. Played on instead, the picture would pass through the seconds before.
    auto inStepThere = [&] {
        const std::vector<ShownPicture> shown = Shown();
        return std::any_of(shown.begin() + asked, shown.end(), [&](const ShownPicture& p) {
            return p.serial != before && std::fabs(p.pts - p.sound) < 0.15;
        });
    };
    ASSERT_TRUE(WaitUntil(inStepThere)) << DescribeShown(asked);
    ExpectSeekShowsOnlyItsPlace(asked, before, 7.0, 8.0);
    const int landed = Capture().Counter();
    EXPECT_GE(landed, 7 * rwtest::kClipFps);
    EXPECT_TRUE(WaitUntil([&] { return Capture().Counter() >= landed + 6; }));
}

// A seek while paused shows the picture at the new place, and stays paused there: the picture
// stands until the resume, from which it plays on.
TEST_F(PlayThreadTest, ASeekWhilePausedShowsThePictureThere)
{
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kLong25s));
    ASSERT_TRUE(WaitUntil([&] { return Capture().Counter() >= rwtest::kClipFps; }));
    ASSERT_EQ(0, PlayerPushPause());
    ASSERT_TRUE(WaitUntilParked());
    ASSERT_LT(Capture().Counter(), 3 * rwtest::kClipFps);
    const int before = g_playerState.load()->seekSerial;
    const size_t asked = Shown().size();
    ASSERT_EQ(0, PlayerPushSeek(8000000));
    // Paused, the picture cannot play on to the new place: only the seek moves it there.
    ASSERT_TRUE(WaitUntil([&] { return Capture().Counter() >= 7 * rwtest::kClipFps; })) << Capture().Counter();
    ASSERT_TRUE(WaitUntilParked());
    ExpectSeekShowsOnlyItsPlace(asked, before, 7.0, 8.0);
    const int landed = Capture().Counter();
    EXPECT_LE(landed, 8 * rwtest::kClipFps);
    ASSERT_TRUE(WaitUntilParked(kHoldTurns));
    EXPECT_EQ(landed, Capture().Counter());
    ASSERT_EQ(0, PlayerPushResume());
    EXPECT_TRUE(WaitUntil([&] { return Capture().Counter() >= landed + 6; }));
}

// Seeks asked for at once, while the player still opens the file, are kept: the newest one is
// served as soon as the file is open. Played from the start instead, the picture could not reach
// the fourteenth second before the wait's limit.
TEST_F(PlayThreadTest, SeeksMadeWhileTheFileOpensAreKeptAndTheNewestWins)
{
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kLong25s));
    ASSERT_EQ(0, PlayerPushSeek(3000000));
    ASSERT_EQ(0, PlayerPushSeek(15000000));
    ASSERT_TRUE(WaitUntil([&] { return Capture().Counter() >= 14 * rwtest::kClipFps; }));
    EXPECT_LT(Capture().Counter(), 20 * rwtest::kClipFps);
}

TEST_F(PlayThreadTest, RepaintsKeepThePictureWhilePausedAndAtTheEnd)
{
    g_paintsItself = true;
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kClipMp4));
    ASSERT_TRUE(WaitForPicture(0.4));
    ASSERT_EQ(0, PlayerPushPause());
    ASSERT_TRUE(WaitUntilParked());
    int shown = Capture().Counter();
    Repaint();
    Pixels paused = Capture();
    EXPECT_TRUE(ShowsBars(paused));
    EXPECT_EQ(shown, paused.Counter());

    ASSERT_EQ(0, PlayerPushResume());
    ASSERT_TRUE(WaitUntil([&] { return Capture().Counter() >= rwtest::kClipFrames - 1; }));
    ASSERT_TRUE(WaitUntilEndSettled());
    Repaint();
    Pixels end = Capture();
    EXPECT_TRUE(ShowsBars(end));
    EXPECT_EQ(rwtest::kClipFrames - 1, end.Counter());

    // Once the preview is stopped the window paints itself alone again.
    EngineStopPreview();
    Repaint();
    EXPECT_FALSE(ShowsBars(Capture()));
}

// A file played to its end says so: a picture clip once its last picture is on screen, which a copy
// of the shown picture gives as the window shows it, and no longer once a seek plays on; a sound
// file once its sound has played, its position then at its end. A sound file without a sound
// device says why it cannot play.
TEST_F(PlayThreadTest, TheEndOfTheFileIsReported)
{
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kClipMp4));
    EXPECT_EQ(kPreviewRunning, EngineGetPreviewStatus());
    ASSERT_TRUE(WaitUntil([] { return EngineGetPreviewStatus() == kPreviewAtEnd; }));
    const Pixels end = Capture();
    EXPECT_EQ(rwtest::kClipFrames - 1, end.Counter());
    int width = 0, height = 0;
    std::vector<uint32_t> copy(kWidth * kHeight);
    ASSERT_EQ(kWidth * kHeight * 4, EngineCopyPreviewPicture(copy.data(), int(copy.size() * 4), &width, &height));
    ASSERT_EQ(kWidth, width);
    ASSERT_EQ(kHeight, height);
    int differing = 0;
    for (int i = 0; i < kWidth * kHeight; ++i)
        differing += (copy[size_t(i)] & 0xffffff) != (end.bgra[size_t(i)] & 0xffffff);
    EXPECT_EQ(0, differing);
    ASSERT_EQ(0, PlayerPushSeek(1000000));
    EXPECT_TRUE(WaitUntil([] { return EngineGetPreviewStatus() == kPreviewRunning; }));
    EngineStopPreview();
    EXPECT_EQ(kPreviewNone, EngineGetPreviewStatus());
    EXPECT_EQ(0, EngineCopyPreviewPicture(nullptr, 0, &width, &height));

    ASSERT_EQ(kPreviewJobId, Start(rwtest::kAudioWav));
    ASSERT_TRUE(WaitUntil([] { return EngineGetPreviewStatus() == kPreviewAtEnd; }));
    EXPECT_NEAR(3.0, Position(), 0.1);
    EngineStopPreview();

    setenv("SDL_AUDIODRIVER", "none-such", 1);
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kAudioWav));
    EXPECT_TRUE(WaitUntil([] { return EngineGetPreviewStatus() == kPreviewNoSoundDevice; }));
}

TEST_F(PlayThreadTest, VolumeStaysInItsRange)
{
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kAudioWav));
    const struct
    {
        int percent;
        int volume;
    } cases[] = {{150, 128}, {100, 128}, {50, 64}, {0, 0}, {-20, 0}};
    for (const auto& c : cases)
    {
        ASSERT_EQ(0, EngineSetPreviewVolume(c.percent));
        EXPECT_EQ(c.volume, g_previewVolume) << c.percent;
    }
}

// A host window folded to no height shows nothing, plays on and says nothing about it.
TEST_F(PlayThreadTest, AFlatHostWindowPlaysQuietly)
{
    HWND flat = ::CreateWindowExW(0, L"RwPreviewHost", L"flat", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, 0, s_top, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(flat);
    std::string log = m_scratch + "/stderr.txt";
    fflush(stderr);
    int saved = dup(2);
    int file = open(log.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    close(file);
    int started = EngineStartPreview(rwtest::ToWin32Path(rwtest::Media(rwtest::kClipMp4)).c_str(), flat);
    bool played = started == kPreviewJobId && WaitUntil([&] { return Position() > 1.0; });
    EngineStopPreview();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    ::DestroyWindow(flat);
    EXPECT_TRUE(played);
    EXPECT_EQ(std::string::npos, PlayReadFile(log).find("SDL")) << PlayReadFile(log);
}

// The samples SDL is handed, through its disk driver: silent while muted, scaled by the volume.
TEST_F(PlayThreadTest, VolumeAndMuteActOnTheDeliveredSamples)
{
    struct Case
    {
        int mute;
        int percent;
        double peak; // of full scale
    };
    const Case cases[] = {{1, 100, 0.0}, {0, 100, rwtest::kBeepLevel}, {0, 50, rwtest::kBeepLevel / 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.percent + 1000 * c.mute);
        std::string out = m_scratch + "/sound.raw";
        remove(out.c_str());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "20", 1);
        // Set before the first samples, as the entry point sets it afterwards.
        g_previewVolume = c.percent * 128 / 100;
        g_previewMute = c.mute;
        ASSERT_EQ(kPreviewJobId, Start(rwtest::kAudioWav));
        ASSERT_EQ(0, EngineSetPreviewVolume(c.percent));
        EXPECT_EQ(c.percent * 128 / 100, g_previewVolume);
        // Past the first beep and into the second.
        ASSERT_TRUE(WaitUntil([&] { return PlayerAudioClock(g_playerState.load()) > 1.2; }));
        EngineStopPreview();
        std::string raw = PlayReadFile(out);
        ASSERT_GT(raw.size(), 44100u * 4);
        const int16_t* s = reinterpret_cast<const int16_t*>(raw.data());
        int peak = 0;
        for (size_t i = 0; i < raw.size() / 2; ++i)
            peak = (std::max)(peak, std::abs(static_cast<int>(s[i])));
        EXPECT_NEAR(c.peak, peak / 32768.0, 0.03);
    }
}

// True once a BMP file is written whole: as long as its header says.
bool BmpComplete(const std::string& path)
{
    const std::string bmp = PlayReadFile(path);
    return bmp.size() >= sizeof(BITMAPFILEHEADER) &&
           bmp.size() >= reinterpret_cast<const BITMAPFILEHEADER*>(bmp.data())->bfSize;
}

// Checks a snapshot file: a 24-bit BMP of the coded size whose top rows show the bars.
void ExpectBarsBmp(const std::string& path, int width, int height)
{
    std::string bmp = PlayReadFile(path);
    ASSERT_GE(bmp.size(), 54u + width * height * 3);
    const BITMAPFILEHEADER* bfh = reinterpret_cast<const BITMAPFILEHEADER*>(bmp.data());
    const BITMAPINFOHEADER* bih = reinterpret_cast<const BITMAPINFOHEADER*>(bmp.data() + sizeof(BITMAPFILEHEADER));
    EXPECT_EQ('B', bmp[0]);
    EXPECT_EQ('M', bmp[1]);
    EXPECT_EQ(width, bih->biWidth);
    EXPECT_EQ(height, std::abs(bih->biHeight));
    EXPECT_EQ(24, bih->biBitCount);
    // The file's rows run bottom-up when the height is positive.
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(bmp.data()) + bfh->bfOffBits;
    int stride = (width * 3 + 3) & ~3;
    int row = bih->biHeight > 0 ? height - 1 - 10 : 10;
    for (int b = 0; b < 8; ++b)
    {
        const uint8_t* p = pixels + row * stride + width * (2 * b + 1) / 16 * 3;
        uint32_t colour = p[0] | p[1] << 8 | p[2] << 16;
        EXPECT_TRUE(Near(colour, kBarColours[b], 40)) << b;
    }
}

// The frame counter of a snapshot of the clip's coded size.
int BmpCounter(const std::string& path)
{
    std::string bmp = PlayReadFile(path);
    if (bmp.size() < 54u + kWidth * kHeight * 3)
        return -1;
    const BITMAPFILEHEADER* bfh = reinterpret_cast<const BITMAPFILEHEADER*>(bmp.data());
    const BITMAPINFOHEADER* bih = reinterpret_cast<const BITMAPINFOHEADER*>(bmp.data() + sizeof(BITMAPFILEHEADER));
    if (bih->biWidth != kWidth || std::abs(bih->biHeight) != kHeight || bih->biBitCount != 24)
        return -1;
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(bmp.data()) + bfh->bfOffBits;
    const int stride = (kWidth * 3 + 3) & ~3;
    std::vector<uint8_t> luma(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
    {
        const uint8_t* row = pixels + (bih->biHeight > 0 ? kHeight - 1 - y : y) * stride;
        for (int x = 0; x < kWidth; ++x)
            luma[y * kWidth + x] =
                static_cast<uint8_t>(0.114 * row[3 * x] + 0.587 * row[3 * x + 1] + 0.299 * row[3 * x + 2]);
    }
    return rwtest::ReadFrameCounter(luma.data(), kWidth, kWidth, kHeight);
}

TEST_F(PlayThreadTest, SnapshotWritesTheShownPictureAtItsCodedSize)
{
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kClipAvi));
    ASSERT_TRUE(WaitForPicture(0.2));
    std::string first = m_scratch + "/first.bmp";
    std::string second = m_scratch + "/second.bmp";
    ASSERT_EQ(0, g_playThread->RequestSnapshot(rwtest::ToWin32Path(first).c_str()));
    // A second click before the first is written is a snapshot of its own.
    ASSERT_EQ(0, g_playThread->RequestSnapshot(rwtest::ToWin32Path(second).c_str()));
    ASSERT_TRUE(WaitUntil([&] { return BmpComplete(first) && BmpComplete(second); }));
    ExpectBarsBmp(first, kWidth, kHeight);
    ExpectBarsBmp(second, kWidth, kHeight);

    // Without a player there is nothing to snapshot.
    PlayThread* player = g_playThread;
    PlayerPushQuit();
    ASSERT_TRUE(WaitUntil([] { return g_playerState.load() == nullptr; }));
    EXPECT_EQ(-1, player->RequestSnapshot(rwtest::ToWin32Path(second).c_str()));

    // A width whose rows need padding.
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kWide302));
    ASSERT_TRUE(WaitUntil([&] { return Position() > 0.1; }));
    std::string wide = m_scratch + "/wide.bmp";
    ASSERT_EQ(0, g_playThread->RequestSnapshot(rwtest::ToWin32Path(wide).c_str()));
    ASSERT_TRUE(WaitUntil([&] { return BmpComplete(wide); }));
    ExpectBarsBmp(wide, rwtest::kWide302Width, kHeight);
}

// Paused, no new picture comes: the snapshot is the picture on screen, taken at once.
TEST_F(PlayThreadTest, SnapshotWhilePausedSavesThePictureOnScreen)
{
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kClipMp4));
    ASSERT_TRUE(WaitForPicture(0.4));
    ASSERT_EQ(0, PlayerPushPause());
    ASSERT_TRUE(WaitUntilParked()); // a picture decoded before the pause may still be shown
    const int shown = Capture().Counter();
    ASSERT_GT(shown, 0);
    for (int i = 0; i < 3; ++i)
    {
        std::string path = m_scratch + "/paused-" + std::to_string(i) + ".bmp";
        remove(path.c_str());
        ASSERT_EQ(0, g_playThread->RequestSnapshot(rwtest::ToWin32Path(path).c_str()));
        ASSERT_TRUE(WaitUntil([&] { return BmpComplete(path); })) << path;
        EXPECT_EQ(shown, BmpCounter(path)) << path;
    }
    EXPECT_EQ(shown, Capture().Counter());
}

// A stop ends the player's threads by themselves, whatever the player is doing: none is left to
// be terminated, nor running afterwards.
TEST_F(PlayThreadTest, StopsOfItselfAndLeavesNoThreadBehind)
{
    enum Moment
    {
        Playing,
        Seeking,
        AtTheEnd,
        Paused
    };
    for (Moment moment : {Playing, Seeking, AtTheEnd, Paused})
    {
        SCOPED_TRACE(moment);
        int threads = ThreadCount();
        ASSERT_EQ(kPreviewJobId, Start(rwtest::kClipMkv));
        ASSERT_TRUE(WaitForPicture(0.1));
        if (moment == Seeking)
            PlayerPushSeek(2500000);
        if (moment == AtTheEnd)
            PlayerPushSeek(2500000);
        if (moment == AtTheEnd)
            ASSERT_TRUE(WaitUntil([&] { return Capture().Counter() >= rwtest::kClipFrames - 1; }));
        if (moment == Paused)
        {
            PlayerPushPause();
            ASSERT_TRUE(WaitUntilParked());
        }
        EXPECT_TRUE(StopEndsOfItself());
        EXPECT_EQ(nullptr, g_playThread);
        EXPECT_EQ(nullptr, g_playerState.load());
        EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_EVERYTHING));
        EXPECT_LE(ThreadCount(), threads);
    }
}

TEST_F(PlayThreadTest, SurroundSoundIsMixedDownForTheDevice)
{
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kSurround51));
    ASSERT_TRUE(WaitUntil([] {
        PlayerState* is = g_playerState.load();
        return is && is->audioSt && PlayerAudioClock(is) > 0.2;
    }));
    PlayerState* is = g_playerState.load();
    EXPECT_EQ(2, is->audioChannels);
    // The sound plays on at no more than its own speed: a device opened for the wrong channel count
    // would play it three times as fast. (A loaded machine can only make it slower.)
    // The time is read before the first clock reading and after the second, so that a wait between
    // the readings on a loaded machine only makes the rate smaller.
    const double kPlayed = 0.6;
    const DWORD t0 = ::GetTickCount();
    const double a0 = PlayerAudioClock(is);
    ASSERT_TRUE(WaitUntil([&] { return PlayerAudioClock(is) >= a0 + kPlayed; }));
    const double a1 = PlayerAudioClock(is);
    const double rate = (a1 - a0) / ((::GetTickCount() - t0) / 1000.0);
    EXPECT_LT(rate, 1.5);
    EXPECT_TRUE(WaitForPicture(0.5));
}

TEST_F(PlayThreadTest, StartingAgainReplacesTheRunningPreview)
{
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kClipMp4));
    ASSERT_TRUE(WaitForPicture(0.2));
    int threads = ThreadCount();
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kClipMov));
    EXPECT_TRUE(strstr(g_playerState.load()->filename, rwtest::kClipMov));
    EXPECT_TRUE(WaitForPicture(0.2));
    EXPECT_LE(ThreadCount(), threads);
}

// A 16:9 picture in the 4:3 window: full width, centred, nothing painted above or below it, also
// where the picture's decoder opens slowly (as on a loaded machine) while the sound already plays:
// a sound-only file's waveform, drawn over the whole window meanwhile, left the bands black.
TEST_F(PlayThreadTest, WidePictureIsLetterboxed)
{
    const int pictureHeight = kWidth * 9 / 16;
    const int top = (kHeight - pictureHeight) / 2;
    g_playerSoundOpenedSeam = [](PlayerState*) { ::Sleep(300); };
    ASSERT_EQ(kPreviewJobId, Start("hd720.mp4"));
    ASSERT_TRUE(WaitUntil([&] { return Near(Capture().At(kWidth / 16, top + 10), kBarColours[0], 40); }));
    Pixels px = Capture();
    const uint32_t grey = 0x808080;
    for (int x : {0, kWidth / 2, kWidth - 1})
    {
        EXPECT_EQ(grey, px.At(x, top - 2) & 0xffffff) << x;
        EXPECT_EQ(grey, px.At(x, top + pictureHeight + 1) & 0xffffff) << x;
        EXPECT_NE(grey, px.At(x, top + 2) & 0xffffff) << x;
        EXPECT_NE(grey, px.At(x, top + pictureHeight - 3) & 0xffffff) << x;
    }
    // A repaint puts back the picture, not the bands the player never drew.
    g_paintsItself = true;
    Repaint();
    Pixels repainted = Capture();
    for (int x : {0, kWidth / 2, kWidth - 1})
    {
        EXPECT_EQ(grey, repainted.At(x, top - 2) & 0xffffff) << x;
        EXPECT_EQ(grey, repainted.At(x, top + pictureHeight + 1) & 0xffffff) << x;
        EXPECT_NE(grey, repainted.At(x, top + 2) & 0xffffff) << x;
    }
}

// Clips as phones and cameras write them show as a player shows them, on screen and in snapshots:
// turned as their display matrix says, as wide as their pixels make them.
TEST_F(PlayThreadTest, PicturesShowTurnedAndShapedAsStored)
{
    const uint32_t grey = 0x808080; // the host window where the player draws no picture
    for (const rwtest::ShownClip& clip : {rwtest::kShownTurn90, rwtest::kShownTurn180, rwtest::kShownTallPixels})
    {
        SCOPED_TRACE(clip.name);
        ASSERT_EQ(kPreviewJobId, Start(clip.name));
        ASSERT_TRUE(WaitUntil([&] { return Position() > 0.3; }));
        const std::string path = m_scratch + "/" + clip.name + ".bmp";
        ASSERT_EQ(0, g_playThread->RequestSnapshot(rwtest::ToWin32Path(path).c_str()));
        ASSERT_TRUE(WaitUntil([&] { return BmpComplete(path); }));
        const std::string bmp = PlayReadFile(path);
        const BITMAPFILEHEADER* bfh = reinterpret_cast<const BITMAPFILEHEADER*>(bmp.data());
        const BITMAPINFOHEADER* bih = reinterpret_cast<const BITMAPINFOHEADER*>(bmp.data() + sizeof(BITMAPFILEHEADER));
        const int width = bih->biWidth, height = std::abs(bih->biHeight);
        EXPECT_EQ(clip.shownWidth, width);
        EXPECT_EQ(clip.shownHeight, height);
        const int stride = (width * 3 + 3) & ~3;
        ASSERT_GE(bmp.size(), bfh->bfOffBits + static_cast<size_t>(stride) * height);
        std::vector<uint8_t> snapshot(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* row = reinterpret_cast<const uint8_t*>(bmp.data()) + bfh->bfOffBits +
                                 (bih->biHeight > 0 ? height - 1 - y : y) * stride;
            for (int x = 0; x < width; ++x)
                snapshot[y * width + x] = static_cast<uint8_t>((row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3);
        }
        EXPECT_STREQ("top left",
                     rwtest::CornerName(rwtest::ReadMarkedPicture(snapshot.data(), width, width, height).corner));

        // On screen: the picture (what is not the window's grey) has the shown shape and stands up.
        // The window may still show the clip before for a moment.
        const double aspect = static_cast<double>(clip.shownWidth) / clip.shownHeight;
        rwtest::MarkedPicture shown;
        auto standsAsShown = [&] {
            Pixels px = Capture();
            std::vector<uint8_t> screen(kWidth * kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    screen[y * kWidth + x] = (px.At(x, y) & 0xffffff) == grey ? 0 : static_cast<uint8_t>(px.Luma(x, y));
            shown = rwtest::ReadMarkedPicture(screen.data(), kWidth, kWidth, kHeight);
            return shown.corner == rwtest::kCornerTopLeft && shown.height > 0 &&
                   std::fabs(static_cast<double>(shown.width) / shown.height - aspect) < 0.03;
        };
        EXPECT_TRUE(WaitUntil(standsAsShown))
            << rwtest::CornerName(shown.corner) << ", " << shown.width << "x" << shown.height;
        // Stopped before the next clip's window is blanked: a picture this player showed after the
        // blanking would stay where the next one draws nothing.
        EXPECT_TRUE(StopEndsOfItself());
    }
}

TEST_F(PlayThreadTest, PlaysPicturesWithoutASoundDevice)
{
    setenv("SDL_AUDIODRIVER", "none-such", 1);
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kClipMp4));
    ASSERT_TRUE(WaitForPicture(0.5));
    EXPECT_EQ(nullptr, g_playerState.load()->audioSt);
    EXPECT_GT(Position(), 0.4);
}

TEST_F(PlayThreadTest, SoundOnlyFileDrawsItsWaveform)
{
    ASSERT_EQ(kPreviewJobId, Start(rwtest::kAudioMp3));
    ASSERT_TRUE(WaitUntil([&] {
        Pixels px = Capture();
        int white = 0;
        int black = 0;
        for (uint32_t p : px.bgra)
        {
            white += (p & 0xffffff) == 0xffffff;
            black += (p & 0xffffff) == 0;
        }
        return white > 500 && black > kWidth * kHeight / 2;
    }));
    // Its position is its sound's.
    EXPECT_TRUE(WaitUntil([&] { return Position() > 0.2; }));
}

// Files that cannot be played never hang the caller: the position reports the failure, or what
// can be played plays.
TEST_F(PlayThreadTest, BadFilesFailCleanly)
{
    struct Case
    {
        const char* name;
        bool plays;
    };
    std::vector<Case> cases = {{"garbage.avi", false}, {"empty.mp4", false},      {"truncated.mp4", false},
                               {"missing.mp4", false}, {"truncated.avi", true},   {"no_duration.h264", true},
                               {"with_data.ts", true}, {"many_streams.mkv", true}};
    // Text that libavformat reads as ANSI art or as lyrics is no media file either.
    const std::string textDir = rwtest::ScratchDir("PlayThreadText");
    std::vector<std::string> textPaths;
    for (const rwtest::TextFile& text : rwtest::TextFiles())
        if (*text.takenBy)
            textPaths.push_back(rwtest::WriteTextFile(text, textDir));
    for (const std::string& path : textPaths)
        cases.push_back({path.c_str(), false});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DWORD start = ::GetTickCount();
        ASSERT_EQ(kPreviewJobId, Start(c.name));
        EXPECT_LT(::GetTickCount() - start, kWaitLimitMs); // the file is opened by the player's thread
        if (c.plays)
            EXPECT_TRUE(WaitForPicture(0.2));
        else
            EXPECT_TRUE(WaitUntil([&] { return Position() < 0; }));
        EXPECT_TRUE(StopEndsOfItself());
    }
}

TEST_F(PlayThreadTest, StartRefusesWhatCannotPlay)
{
    // A window that is gone, an empty path, a path longer than 259 characters.
    HWND gone =
        ::CreateWindowExW(0, L"RwPreviewHost", L"gone", WS_CHILD, 0, 0, 10, 10, s_top, nullptr, nullptr, nullptr);
    ::DestroyWindow(gone);
    EXPECT_EQ(-1, EngineStartPreview(rwtest::ToWin32Path(rwtest::Media(rwtest::kClipMp4)).c_str(), gone));
    EXPECT_EQ(-1, EngineStartPreview("", m_child));
    std::string folder = rwtest::ToWin32Path(rwtest::MediaDir()) + "\\";
    std::string longPath = folder + std::string(259 - folder.size(), 'a');
    ASSERT_EQ(259u, longPath.size());
    EXPECT_EQ(kPreviewJobId, EngineStartPreview(longPath.c_str(), m_child));
    EXPECT_EQ(-1, EngineStartPreview((longPath + "a").c_str(), m_child));
    EXPECT_EQ(0, EngineStopPreview());
    EXPECT_EQ(-1, EngineSetPreviewVolume(50));
    int64_t pos;
    EXPECT_EQ(-1, EngineGetPreviewPosition(&pos));
}

TEST(PlayerEventsTest, SeekOffsetSurvivesTheTwoDataWords)
{
    for (int64_t offset : {INT64_C(0), INT64_C(60000000), INT64_C(0x80000000), INT64_C(0x1234567890), INT64_C(-1)})
    {
        SDL_Event event = {};
        PlayerSetSeekOffset(&event, offset);
        EXPECT_EQ(offset, PlayerGetSeekOffset(&event));
        EXPECT_EQ(static_cast<uint64_t>(offset) & 0xFFFFFFFFu, reinterpret_cast<uintptr_t>(event.user.data1));
    }
}
} // namespace

namespace
{
// RGB rows (3 bytes a pixel) of a picture and its size.
struct RgbPicture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // The mean of each colour over the square of `radius` around the fractions (fx, fy) of the
    // picture within the rows [top, bottom).
    void MeanAt(double fx, double fy, int top, int bottom, double out[3]) const
    {
        const int radius = 2;
        const int x = static_cast<int>(fx * width), y = top + static_cast<int>(fy * (bottom - top));
        int count = 0;
        out[0] = out[1] = out[2] = 0;
        for (int row = std::max(0, y - radius); row <= std::min(height - 1, y + radius); ++row)
            for (int col = std::max(0, x - radius); col <= std::min(width - 1, x + radius); ++col, ++count)
                for (int c = 0; c < 3; ++c)
                    out[c] += rgb[(static_cast<size_t>(row) * width + col) * 3 + c];
        for (int c = 0; c < 3; ++c)
            out[c] /= std::max(1, count);
    }
    // The rows that hold the picture: every row of the HDR clips has a bright part (the ramp's
    // right end above, the white block below); a letterbox's bands are black.
    void PictureRows(int* top, int* bottom) const
    {
        const int kBright = 100;
        *top = -1;
        *bottom = 0;
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                if (rgb[(static_cast<size_t>(row) * width + col) * 3 + 1] > kBright)
                {
                    *top = *top < 0 ? row : *top;
                    *bottom = row + 1;
                    break;
                }
    }
};

RgbPicture ReadBmp(const std::string& path);

// The clip's thumbnail as the engine makes it, written in the scratch folder; empty where none was made.
RgbPicture Thumbnail(const std::string& scratch, const char* clip)
{
    const std::string bmp = scratch + "/" + clip + ".bmp";
    if (EngineMakeThumbnail(rwtest::Media(clip).c_str(), rwtest::ToWin32Path(bmp).c_str()) != 0)
        return RgbPicture();
    return ReadBmp(bmp);
}

// The last picture the preview showed, as the window shows it (within its letterbox's bands); empty
// where there is none.
RgbPicture PreviewPicture()
{
    std::vector<uint32_t> copy(kWidth * kHeight);
    int width = 0, height = 0;
    const int copied = EngineCopyPreviewPicture(copy.data(), int(copy.size() * 4), &width, &height);
    RgbPicture preview;
    if (width <= 0 || copied != width * height * 4)
        return preview;
    copy.resize(size_t(width) * height);
    preview.width = width;
    preview.height = height;
    for (uint32_t pixel : copy)
        for (int shift : {16, 8, 0})
            preview.rgb.push_back(uint8_t(pixel >> shift));
    return preview;
}

// A 24-bit BMP file's picture (bottom-up rows as the encoder writes them); empty where it is not one.
RgbPicture ReadBmp(const std::string& path)
{
    RgbPicture picture;
    const std::string data = PlayReadFile(path);
    auto le32 = [&](size_t at) {
        return static_cast<int32_t>(uint8_t(data[at]) | uint8_t(data[at + 1]) << 8 | uint8_t(data[at + 2]) << 16 |
                                    uint32_t(uint8_t(data[at + 3])) << 24);
    };
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M' || (uint8_t(data[28]) | uint8_t(data[29]) << 8) != 24)
        return picture;
    const int width = le32(18), height = std::abs(le32(22));
    const size_t offset = size_t(le32(10)), pitch = (size_t(width) * 3 + 3) & ~size_t(3);
    if (width <= 0 || offset + pitch * height > data.size())
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(size_t(width) * height * 3);
    for (int row = 0; row < height; ++row)
    {
        const size_t from = offset + pitch * (le32(22) > 0 ? height - 1 - row : row);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                picture.rgb[(size_t(row) * width + x) * 3 + c] = uint8_t(data[from + size_t(x) * 3 + 2 - c]);
    }
    return picture;
}

void WriteShot(const std::string& folder, const std::string& name, const RgbPicture& picture)
{
    rwtest::ShapeAt shot;
    shot.width = picture.width;
    shot.height = picture.height;
    shot.rgb = picture.rgb;
    rwtest::WritePicturesPng(folder + "/" + name + ".png", {shot});
}
} // namespace

// An HDR clip (PQ, BT.2020) shows in the preview and in its thumbnail as the conversion makes it:
// through the conversion's own tone map, each picture's codes read in their matrix and range. The
// clip's blocks (black, mid-grey, white, a BT.2020 green) and a point of its ramp are held to the
// converted output's colours as a display shows them (BT.709, limited range); shown as stored, the
// clip looks grey and flat (the ramp's point at R'G'B' 191 for 254, the green at 72, 153, 66 for 0,
// 208, 0).
TEST_F(PlayThreadTest, HdrPicturesShowAsTheConversionMakesThem)
{
    const char* const clip = "hdr_pq.mp4";
    const std::string output = m_scratch + "/hdr_pq_converted.mkv";
    ASSERT_EQ(kEncoderDone,
              mediajobs::RunJob(rwtest::MakeJobSettings(rwtest::Media(clip), output, "-vcodec mpeg4 -qscale 1")).state);
    const rwtest::LastPicture converted = rwtest::ReadLastPicture(output);
    ASSERT_TRUE(converted.frame);
    RgbPicture conversion;
    conversion.width = converted.frame->width;
    conversion.height = converted.frame->height;
    // An SD output carries BT.601 codes, an HD one BT.709, each tagged; an untagged one is read by
    // its size, as players read it.
    const AVColorSpace space = converted.frame->colorspace;
    const bool sd = space == AVCOL_SPC_SMPTE170M || space == AVCOL_SPC_BT470BG ||
                    (space == AVCOL_SPC_UNSPECIFIED && converted.frame->height < 720);
    conversion.rgb = rwtest::ShownRgb(converted.frame.get(), sd ? SWS_CS_ITU601 : SWS_CS_ITU709);
    ASSERT_FALSE(conversion.rgb.empty());

    const RgbPicture thumbnail = Thumbnail(m_scratch, clip);
    ASSERT_GT(thumbnail.width, 0);

    ASSERT_EQ(kPreviewJobId, Start(clip));
    ASSERT_TRUE(WaitUntil([] { return EngineGetPreviewStatus() == kPreviewAtEnd; }));
    const RgbPicture preview = PreviewPicture();
    ASSERT_GT(preview.width, 0);

    const std::string shots = rwtest::ScratchDir("PreviewHdrShots");
    WriteShot(shots, "conversion", conversion);
    WriteShot(shots, "thumbnail", thumbnail);
    WriteShot(shots, "preview", preview);
    // The blocks' centres and three quarters along the ramp, as fractions of the picture.
    const struct
    {
        const char* name;
        double x, y;
    } places[] = {{"black", 1.0 / 8, 3.0 / 4},
                  {"mid-grey", 3.0 / 8, 3.0 / 4},
                  {"white", 5.0 / 8, 3.0 / 4},
                  {"green", 7.0 / 8, 3.0 / 4},
                  {"ramp at 3/4", 3.0 / 4, 1.0 / 4}};
    // Codes a shown colour may stray from the conversion's: the codec's loss, the scaling to the
    // window, the screen's own conversion of its codes.
    const double kTolerance = 10;
    int top = 0, bottom = 0;
    conversion.PictureRows(&top, &bottom);
    const RgbPicture* const shownPictures[] = {&thumbnail, &preview};
    for (const RgbPicture* shown : shownPictures)
    {
        int shownTop = 0, shownBottom = 0;
        shown->PictureRows(&shownTop, &shownBottom);
        ASSERT_GE(shownTop, 0);
        for (const auto& place : places)
        {
            double want[3], got[3];
            conversion.MeanAt(place.x, place.y, top, bottom, want);
            shown->MeanAt(place.x, place.y, shownTop, shownBottom, got);
            EXPECT_TRUE(std::fabs(got[0] - want[0]) <= kTolerance && std::fabs(got[1] - want[1]) <= kTolerance &&
                        std::fabs(got[2] - want[2]) <= kTolerance)
                << (shown == &preview ? "preview" : "thumbnail") << ", " << place.name << ": R " << got[0] << " G "
                << got[1] << " B " << got[2] << ", the conversion's R " << want[0] << " G " << want[1] << " B "
                << want[2];
        }
    }
}

// Every picture of a clip shows in its own matrix and range, not the first alone: the scaler is made
// anew for each picture of a full-range (JPEG) format, and one made at the same address as the one
// before had lost the colour set on it. The clips' bars are alike in every picture, so the preview's
// last picture shows them as the thumbnail shows the first.
TEST_F(PlayThreadTest, EveryPictureShowsInItsOwnMatrixAndRange)
{
    for (const char* clip : {"colour_mjpeg_640x480.avi", "colour_full_640x360.mp4", "colour_709_640x360.mp4"})
    {
        SCOPED_TRACE(clip);
        const RgbPicture thumbnail = Thumbnail(m_scratch, clip);
        ASSERT_GT(thumbnail.width, 0);
        ASSERT_EQ(kPreviewJobId, Start(clip));
        ASSERT_TRUE(WaitUntil([] { return EngineGetPreviewStatus() == kPreviewAtEnd; }));
        const RgbPicture preview = PreviewPicture();
        ASSERT_GT(preview.width, 0);
        EngineStopPreview();
        int top = 0, bottom = 0, shownTop = 0, shownBottom = 0;
        thumbnail.PictureRows(&top, &bottom);
        preview.PictureRows(&shownTop, &shownBottom);
        ASSERT_GE(top, 0);
        ASSERT_GE(shownTop, 0);
        const int kBars = 8;
        const double kTolerance = 10;
        for (int b = 0; b < kBars; ++b)
        {
            double want[3], got[3];
            thumbnail.MeanAt((b + 0.5) / kBars, 0.5, top, bottom, want);
            preview.MeanAt((b + 0.5) / kBars, 0.5, shownTop, shownBottom, got);
            EXPECT_TRUE(std::fabs(got[0] - want[0]) <= kTolerance && std::fabs(got[1] - want[1]) <= kTolerance &&
                        std::fabs(got[2] - want[2]) <= kTolerance)
                << "bar " << b << ": the preview's R " << got[0] << " G " << got[1] << " B " << got[2]
                << ", the thumbnail's R " << want[0] << " G " << want[1] << " B " << want[2];
        }
    }
}
