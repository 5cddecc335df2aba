// The preview panel on its own template: plays the shown task's source into its picture area,
// pauses, follows another selection without losing its own task, keeps the volume, mutes, and
// writes snapshots of the playing task.
#include "RwTest.h"
#include "WideText.h"

#include "ButtonStrip.h"
#include "DibCanvas.h"
#include "TestMedia.h"
#include "tests/app/core/CoreTestUtil.h"
#include "tests/platform/mfc/MfcTestApp.h"
#include "app/core/LangMgr.h"
#include "app/core/VideoManager.h"
#include "app/shell/PlayerWnd.h"
#include "engine/Engine.h"
#include "engine/preview/PlayThread.h"
#include "engine/preview/PlayerState.h"

#include <set>
#include <sys/stat.h>

#include <atomic>
#include <functional>

using coretest::WinPath;

namespace
{
const int kPollMs = 20;
const int kPollLimit = 3000;
const DWORD kStuckPreviewMs = 5 * 60 * 1000;

bool UnixFileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

class PlayerWndTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        TestApp();
        LangMgr::LoadLanguageFile(WinPath(rwtest::ProgramDir() + "/lang/English.xml"));
        m_dir = rwtest::ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        CategoryArray categories;
        LoadProfiles(categories, WinPath(rwtest::ProgramDir() + "/profiles"));
        ASSERT_TRUE(FindProfileByName(categories, L"DivX Movie", m_profile));
        ASSERT_TRUE(m_frame.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                     400, nullptr, nullptr));
        ASSERT_TRUE(m_panel.Create(&m_frame));
        ::MoveWindow(m_panel.GetSafeHwnd(), 0, 0, 320, 300, TRUE);
    }
    void TearDown() override
    {
        m_panel.DestroyWindow();
        m_frame.DestroyWindow();
        g_playerSoundOpenedSeam = nullptr;
        g_playerShownSeam = nullptr;
        g_playerClosingSeam = nullptr;
        EngineWaitForPreviewEnd();
        CVideoManager::RemoveAll();
        TestApp().m_messageBoxes.clear();
    }
    int Add(const char* media, const char* name)
    {
        return CVideoManager::AddTask(coretest::Utf8(name), WinPath(rwtest::Media(media)), m_profile);
    }
    HWND Item(int id)
    {
        return ::GetDlgItem(m_panel.GetSafeHwnd(), id);
    }
    // Play is clicked once a stopped player has closed, as a click a moment after Stop finds it: a
    // Play clicked while it closes starts later (TheWindowAnswersWhileTheStoppedPlayerCloses).
    void Click(int id)
    {
        if (id == CPlayerWnd::kPlayId)
            EngineWaitForPreviewEnd();
        ClickNow(id);
    }
    void ClickNow(int id)
    {
        ::SendMessageW(m_panel.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(Item(id)));
    }
    // Pumps until the session plays; whether it does.
    bool PumpUntilPlaying()
    {
        for (int i = 0; i < kPollLimit && m_panel.Session().GetState() != CPreviewSession::kPlaying; ++i)
        {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
            Pump();
        }
        return m_panel.Session().GetState() == CPreviewSession::kPlaying;
    }
    void Pump()
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }
    // Pumps until the line under the picture shows what the test waits for; the line then.
    std::string WaitForTimeLine(const std::function<bool(const std::string&)>& awaited)
    {
        for (int i = 0; i < kPollLimit && !awaited(rwtest::Utf8(m_panel.TimeLine())); ++i)
        {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
            Pump();
        }
        return rwtest::Utf8(m_panel.TimeLine());
    }
    // The width of the line under the picture, and that of its text in its font.
    int TimeLineRoom()
    {
        CRect client;
        ::GetClientRect(Item(CPlayerWnd::kTimeId), &client);
        return client.Width();
    }
    int TimeLineExtent()
    {
        const HWND line = Item(CPlayerWnd::kTimeId);
        HDC dc = ::GetDC(line);
        HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(::SendMessageW(line, WM_GETFONT, 0, 0)));
        SIZE extent = {};
        const CString shown = m_panel.TimeLine();
        ::GetTextExtentPoint32W(dc, shown, shown.GetLength(), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(line, dc);
        return extent.cx;
    }
    // The picture area's pixels as they are on the screen now.
    void Capture(DibCanvas& canvas)
    {
        HWND area = m_panel.PictureArea().GetSafeHwnd();
        HDC dc = ::GetDC(area);
        ::BitBlt(canvas.dc(), 0, 0, canvas.width(), canvas.height(), dc, 0, 0, SRCCOPY);
        ::ReleaseDC(area, dc);
    }

    // Clicks play and pumps until the preview's first picture is in the picture area (its pixels
    // change from the thumbnail); whether it came.
    bool PlayUntilThePictureShows()
    {
        const HWND area = m_panel.PictureArea().GetSafeHwnd();
        CRect client;
        ::GetClientRect(area, &client);
        if (client.IsRectEmpty())
            return false;
        DibCanvas before(client.Width(), client.Height()), now(client.Width(), client.Height());
        ::RedrawWindow(area, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Capture(before);
        Click(CPlayerWnd::kPlayId);
        for (int i = 0; i < kPollLimit; ++i)
        {
            Pump();
            ::Sleep(kPollMs);
            Capture(now);
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x)
                    if (now.Rgb(x, y) != before.Rgb(x, y))
                        return true;
        }
        return false;
    }

    // Pumps until the running preview has played the seconds; whether it did. The limit is far
    // beyond what a loaded machine takes: a preview that has not got there by then is stuck.
    bool PlayUntil(int seconds)
    {
        const DWORD start = ::GetTickCount();
        while (m_panel.Session().PollPosition() < seconds && ::GetTickCount() - start < kStuckPreviewMs)
        {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
            Pump();
        }
        return m_panel.Session().PollPosition() >= seconds;
    }
    // The position slider as it is on the screen, against a slider made afresh with its range and
    // position and drawn once: the pixels that differ (a thumb left standing, or one drawn where
    // the position is not).
    int SliderDifferences()
    {
        HWND slider = Item(CPlayerWnd::kPositionId);
        Pump();
        ::UpdateWindow(slider);
        RECT client = {}, placed = {};
        ::GetClientRect(slider, &client);
        ::GetWindowRect(slider, &placed);
        ::MapWindowPoints(nullptr, m_panel.GetSafeHwnd(), reinterpret_cast<POINT*>(&placed), 2);
        DibCanvas shown(client.right, client.bottom), fresh(client.right, client.bottom);
        HDC dc = ::GetDC(slider);
        ::BitBlt(shown.dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(slider, dc);
        const DWORD style = DWORD(::GetWindowLongW(slider, GWL_STYLE)) & ~(WS_VISIBLE | WS_TABSTOP);
        HWND twin =
            ::CreateWindowExW(0, TRACKBAR_CLASSW, L"", style, placed.left, placed.top, placed.right - placed.left,
                              placed.bottom - placed.top, m_panel.GetSafeHwnd(), nullptr, nullptr, nullptr);
        EXPECT_TRUE(twin);
        if (!twin)
            return -1;
        ::EnableWindow(twin, ::IsWindowEnabled(slider));
        ::SendMessageW(
            twin, TBM_SETRANGE, TRUE,
            MAKELPARAM(::SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), ::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0)));
        ::SendMessageW(twin, TBM_SETPOS, TRUE, ::SendMessageW(slider, TBM_GETPOS, 0, 0));
        ::SendMessageW(twin, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(fresh.dc()), PRF_CLIENT | PRF_ERASEBKGND);
        ::DestroyWindow(twin);
        return shown.Differences([&](int x, int y) { return fresh.Rgb(x, y); });
    }

    std::string m_dir;
    ConvertSetting m_profile;
    CWnd m_frame;
    PreviewSettings m_settings;
    CPlayerWnd m_panel{&m_settings};
};
} // namespace

namespace
{
const int kStateSize = 24;

// The button as it paints itself now, against a state of its strip: the number of pixels that differ.
int StateDifferences(HWND button, int bitmap, int state)
{
    RECT client = {};
    ::GetClientRect(button, &client);
    EXPECT_EQ(kStateSize, client.right);
    EXPECT_EQ(kStateSize, client.bottom);
    DibCanvas shown(kStateSize, kStateSize, RGB(1, 2, 3));
    ::SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shown.dc()), PRF_CLIENT);
    return rwtest::StripStateDifferences(shown, bitmap, state);
}
} // namespace

// Each picture button shows one 24 x 24 state of its four-state strip with the magenta background
// left out: the normal, hot, pressed and disabled pictures in turn.
TEST_F(PlayerWndTest, ButtonsShowOneStateOfTheirStrip)
{
    const struct
    {
        int id;
        int bitmap;
    } buttons[] = {{CPlayerWnd::kPlayId, CPlayerWnd::kPlayBitmap},
                   {CPlayerWnd::kStopId, CPlayerWnd::kStopBitmap},
                   {CPlayerWnd::kSoundId, CPlayerWnd::kSoundOffBitmap},
                   {CPlayerWnd::kSnapshotId, CPlayerWnd::kSnapshotBitmap}};
    for (const auto& b : buttons)
    {
        SCOPED_TRACE(b.id);
        HWND button = Item(b.id);
        ::EnableWindow(button, TRUE);
        EXPECT_EQ(0, StateDifferences(button, b.bitmap, 0));
        ::SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(0, StateDifferences(button, b.bitmap, 1));
        ::SendMessageW(button, BM_SETSTATE, TRUE, 0);
        EXPECT_EQ(0, StateDifferences(button, b.bitmap, 2));
        ::SendMessageW(button, BM_SETSTATE, FALSE, 0);
        ::SendMessageW(button, WM_MOUSELEAVE, 0, 0);
        ::EnableWindow(button, FALSE);
        EXPECT_EQ(0, StateDifferences(button, b.bitmap, 3));
        ::EnableWindow(button, TRUE);
    }
    // Play turns into pause and back.
    const int id = Add(rwtest::kClipMp4, "a.mp4");
    m_panel.ShowTask(id);
    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    EXPECT_EQ(0, StateDifferences(Item(CPlayerWnd::kPlayId), CPlayerWnd::kPauseBitmap, 0));
    Click(CPlayerWnd::kStopId);
    EXPECT_EQ(0, StateDifferences(Item(CPlayerWnd::kPlayId), CPlayerWnd::kPlayBitmap, 0));
    Click(CPlayerWnd::kSoundId);
    EXPECT_EQ(0, StateDifferences(Item(CPlayerWnd::kSoundId), CPlayerWnd::kSoundOnBitmap, 0));
}

// Nothing shown: play, stop and snapshot disabled; the sound button and the volume stay usable,
// and a volume chosen without a preview is kept.
TEST_F(PlayerWndTest, IdlePanelKeepsTheVolume)
{
    EXPECT_FALSE(::IsWindowEnabled(Item(CPlayerWnd::kPlayId)));
    EXPECT_FALSE(::IsWindowEnabled(Item(CPlayerWnd::kStopId)));
    EXPECT_FALSE(::IsWindowEnabled(Item(CPlayerWnd::kSnapshotId)));
    EXPECT_FALSE(::IsWindowEnabled(Item(CPlayerWnd::kPositionId)));
    EXPECT_TRUE(::IsWindowEnabled(Item(CPlayerWnd::kSoundId)));
    WCHAR text[64] = {};
    ::GetDlgItemTextW(m_panel.GetSafeHwnd(), CPlayerWnd::kTimeId, text, 64);
    EXPECT_EQ("00:00:00 / 00:00:00", rwtest::Utf8(text));

    const int id = Add(rwtest::kClipMp4, "a.mp4");
    m_panel.ShowTask(id);
    HWND volume = Item(CPlayerWnd::kVolumeId);
    ::SendMessageW(volume, TBM_SETPOS, TRUE, 30);
    ::SendMessageW(m_panel.GetSafeHwnd(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(volume));
    EXPECT_EQ(30, m_settings.volume);

    EXPECT_TRUE(m_settings.silent);
    Click(CPlayerWnd::kSoundId);
    EXPECT_FALSE(m_settings.silent);
}

// Play shows the source in the picture area (its pixels change), pause and resume, the same task
// told again leaves the preview playing, a snapshot into a missing folder creates it and writes
// "<name> (1).bmp" of the playing task; showing nothing stops.
TEST_F(PlayerWndTest, PlaysPausesAndSnapshotsThePlayingTask)
{
    const int played = Add(rwtest::kClipMp4, "played.mp4");
    m_settings.snapshotPath = WinPath(m_dir + "/shots/new");
    m_panel.ShowTask(played);
    ASSERT_TRUE(::IsWindowEnabled(Item(CPlayerWnd::kPlayId)));
    WCHAR text[64] = {};
    ::GetDlgItemTextW(m_panel.GetSafeHwnd(), CPlayerWnd::kTimeId, text, 64);
    EXPECT_EQ("00:00:00 / 00:00:03", rwtest::Utf8(text));

    EXPECT_TRUE(PlayUntilThePictureShows()) << "the picture area never changed";
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    EXPECT_TRUE(::IsWindowEnabled(Item(CPlayerWnd::kStopId)));

    Click(CPlayerWnd::kPlayId);
    EXPECT_EQ(CPreviewSession::kPaused, m_panel.Session().GetState());
    Click(CPlayerWnd::kPlayId);
    EXPECT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());

    m_panel.ShowTask(played);
    EXPECT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    EXPECT_EQ(played, m_panel.Session().PlayingTaskId());
    Click(CPlayerWnd::kSnapshotId);
    const std::string expected = m_dir + "/shots/new/played.mp4 (1).bmp";
    for (int i = 0; i < kPollLimit && !UnixFileExists(expected); ++i)
    {
        Pump();
        ::Sleep(kPollMs);
    }
    EXPECT_TRUE(UnixFileExists(expected));
    EXPECT_TRUE(TestApp().m_messageBoxes.empty());

    m_panel.ShowTask(-1);
    EXPECT_EQ(CPreviewSession::kStopped, m_panel.Session().GetState());
    EXPECT_FALSE(::IsWindowEnabled(Item(CPlayerWnd::kPlayId)));
    EXPECT_FALSE(CPreviewSession::PlayerExists());
}

// Another row selected while a preview plays: the preview follows the selection. The playing
// preview stops, and the panel shows the selected clip ready to play: its time and duration, its
// range with one thumb at its start, its thumbnail; Play then plays that clip.
TEST_F(PlayerWndTest, AnotherSelectionLoadsItsClip)
{
    const int played = Add(rwtest::kLong25s, "long.mp4");
    const int other = Add(rwtest::kClipMp4, "short.mp4");
    m_panel.ShowTask(played);
    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    // Past the end of the other clip (3 seconds).
    ASSERT_TRUE(PlayUntil(4));
    ::SendMessageW(m_panel.GetSafeHwnd(), WM_TIMER, CPlayerWnd::kPositionTimer, 0);

    m_panel.ShowTask(other);
    EXPECT_EQ(CPreviewSession::kStopped, m_panel.Session().GetState());
    EXPECT_FALSE(CPreviewSession::PlayerExists());
    HWND slider = Item(CPlayerWnd::kPositionId);
    EXPECT_EQ("00:00:00 / 00:00:03", rwtest::Utf8(m_panel.TimeLine()));
    EXPECT_EQ(3, ::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
    EXPECT_EQ(0, ::SendMessageW(slider, TBM_GETPOS, 0, 0));
    EXPECT_FALSE(::IsWindowEnabled(slider));
    EXPECT_TRUE(::IsWindowEnabled(Item(CPlayerWnd::kPlayId)));
    EXPECT_FALSE(::IsWindowEnabled(Item(CPlayerWnd::kStopId)));
    EXPECT_EQ(0, StateDifferences(Item(CPlayerWnd::kPlayId), CPlayerWnd::kPlayBitmap, 0));
    EXPECT_EQ(0, SliderDifferences()) << "another row selected while playing";
    // The picture area shows the selected clip's thumbnail, as a fresh selection of it would.
    const CRect area = [&] {
        CRect rc;
        ::GetClientRect(m_panel.PictureArea().GetSafeHwnd(), &rc);
        return rc;
    }();
    Pump();
    DibCanvas selected(area.Width(), area.Height()), thumbnail(area.Width(), area.Height());
    Capture(selected);
    m_panel.PictureArea().LoadBitmapFile(CVideoManager::GetThumbnail(other));
    ::RedrawWindow(m_panel.PictureArea().GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Capture(thumbnail);
    EXPECT_EQ(0, selected.Differences([&](int x, int y) { return thumbnail.Rgb(x, y); }));

    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    EXPECT_EQ(other, m_panel.Session().PlayingTaskId());
    Click(CPlayerWnd::kStopId);

    // Playing the short clip again, then selecting the long one while nothing plays.
    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    ASSERT_TRUE(PlayUntil(2));
    ::SendMessageW(m_panel.GetSafeHwnd(), WM_TIMER, CPlayerWnd::kPositionTimer, 0);
    EXPECT_GE(::SendMessageW(slider, TBM_GETPOS, 0, 0), 2);
    EXPECT_EQ(0, SliderDifferences()) << "playing again";
    Click(CPlayerWnd::kStopId);
    EXPECT_EQ(0, SliderDifferences()) << "stopped again";
    m_panel.ShowTask(played);
    EXPECT_EQ(static_cast<LRESULT>(rwtest::kLong25sSeconds), ::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
    EXPECT_EQ(0, SliderDifferences()) << "another row selected";
}

// A clip played to its end stops there by itself, a picture clip on its last picture and a sound
// file on its thumbnail: the time stands at the whole clip, the slider's thumb at its end, and Play
// is offered again and plays the clip from its start. Another row selected then shows its clip.
TEST_F(PlayerWndTest, PlayedToTheEndStopsThereAndPlaysAgain)
{
    const struct
    {
        const char* media;
        bool pictures;
    } cases[] = {{rwtest::kClipMp4, true}, {rwtest::kAudioWav, false}};
    const int other = Add(rwtest::kLong25s, "other.mp4");
    const CRect area = [&] {
        CRect rc;
        ::GetClientRect(m_panel.PictureArea().GetSafeHwnd(), &rc);
        return rc;
    }();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.media);
        const int played = Add(c.media, c.media);
        m_panel.ShowTask(played);
        Pump();
        DibCanvas thumbnail(area.Width(), area.Height());
        Capture(thumbnail);
        Click(CPlayerWnd::kPlayId);
        ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
        const DWORD start = ::GetTickCount();
        while (m_panel.Session().GetState() != CPreviewSession::kStopped && ::GetTickCount() - start < 60000)
        {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
            Pump();
        }
        ASSERT_EQ(CPreviewSession::kStopped, m_panel.Session().GetState()) << "the preview never stopped at its end";
        EXPECT_EQ("00:00:03 / 00:00:03", rwtest::Utf8(m_panel.TimeLine()));
        EXPECT_EQ(3, ::SendMessageW(Item(CPlayerWnd::kPositionId), TBM_GETPOS, 0, 0));
        EXPECT_TRUE(::IsWindowEnabled(Item(CPlayerWnd::kPlayId)));
        EXPECT_FALSE(::IsWindowEnabled(Item(CPlayerWnd::kStopId)));
        EXPECT_EQ(0, StateDifferences(Item(CPlayerWnd::kPlayId), CPlayerWnd::kPlayBitmap, 0));
        EXPECT_EQ(0, SliderDifferences()) << "at the end";
        // The picture stays as it is painted again (the panel's own, not the gone player's), and
        // for a clip it is a picture of its end, not its thumbnail.
        DibCanvas atEnd(area.Width(), area.Height()), repainted(area.Width(), area.Height());
        Pump();
        Capture(atEnd);
        ::RedrawWindow(m_panel.PictureArea().GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Capture(repainted);
        EXPECT_EQ(0, atEnd.Differences([&](int x, int y) { return repainted.Rgb(x, y); }));
        int fromThumbnail = 0;
        for (int y = 0; y < area.Height(); ++y)
            for (int x = 0; x < area.Width(); ++x)
                fromThumbnail += atEnd.Rgb(x, y) != thumbnail.Rgb(x, y);
        if (c.pictures)
            EXPECT_GT(fromThumbnail, 0);
        else
            EXPECT_EQ(0, fromThumbnail);
        // The same row told again keeps the end shown.
        m_panel.ShowTask(played);
        EXPECT_EQ("00:00:03 / 00:00:03", rwtest::Utf8(m_panel.TimeLine()));

        Click(CPlayerWnd::kPlayId);
        ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
        EXPECT_EQ(played, m_panel.Session().PlayingTaskId());
        ::SendMessageW(m_panel.GetSafeHwnd(), WM_TIMER, CPlayerWnd::kPositionTimer, 0);
        EXPECT_LT(m_panel.Session().PollPosition(), 3);
        Click(CPlayerWnd::kStopId);
    }
    // After an end, another row selected shows its own clip and plays it.
    m_panel.ShowTask(other);
    EXPECT_EQ("00:00:00 / 00:00:25", rwtest::Utf8(m_panel.TimeLine()));
    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    EXPECT_EQ(other, m_panel.Session().PlayingTaskId());
}

// Without a sound device a file that has only sound cannot play: the panel stops and says why in
// place of the time, within the line; a picture clip plays on without its sound.
TEST_F(PlayerWndTest, ASoundFileWithoutASoundDeviceSaysWhy)
{
    ::setenv("SDL_AUDIODRIVER", "no_such_device", 1);
    const int sound = Add(rwtest::kAudioWav, "sound.wav");
    m_panel.ShowTask(sound);
    Click(CPlayerWnd::kPlayId);
    const std::string expected = rwtest::Utf8(LangMgr::GetText(L"preview_no_sound_device"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, WaitForTimeLine([&](const std::string& line) { return line == expected; }));
    EXPECT_EQ(CPreviewSession::kStopped, m_panel.Session().GetState());
    EXPECT_TRUE(::IsWindowEnabled(Item(CPlayerWnd::kPlayId)));
    EXPECT_LE(TimeLineExtent(), TimeLineRoom());

    const int clip = Add(rwtest::kClipMp4, "clip.mp4");
    m_panel.ShowTask(clip);
    Click(CPlayerWnd::kPlayId);
    ASSERT_TRUE(PlayUntil(1));
    EXPECT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    Click(CPlayerWnd::kStopId);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// With nothing left to show (the list emptied) the picture area goes back to the device picture
// of an idle panel, not to an empty area.
TEST_F(PlayerWndTest, NothingToShowBringsBackTheIdlePicture)
{
    // The build puts the picture beside the test programs, as beside the program; a suite that wrote
    // it there itself would race the suites beside it that read it.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(CPlayerWnd::DevicePicture()));
    CRect area;
    ::GetClientRect(m_panel.PictureArea().GetSafeHwnd(), &area);
    auto shown = [&] {
        DibCanvas canvas(area.Width(), area.Height());
        ::RedrawWindow(m_panel.PictureArea().GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Capture(canvas);
        std::vector<DWORD> pixels;
        for (int y = 0; y < area.Height(); ++y)
            for (int x = 0; x < area.Width(); ++x)
                pixels.push_back(canvas.Rgb(x, y));
        return pixels;
    };
    // The panel as it starts, idle.
    const std::vector<DWORD> idle = shown();
    // The idle picture is a picture: more than one colour.
    ASSERT_GT(std::set<DWORD>(idle.begin(), idle.end()).size(), 2u);
    const int id = Add(rwtest::kClipMp4, "a.mp4");
    m_panel.ShowTask(id);
    ASSERT_FALSE(idle == shown()) << "the clip's thumbnail shows as the idle picture";
    CVideoManager::RemoveAll();
    m_panel.ShowTask(-1);
    EXPECT_TRUE(idle == shown()) << "the idle picture is not back";
}

// The playing task removed: the next tick stops the panel instead of touching the task.
TEST_F(PlayerWndTest, RemovedTaskStopsAtTheNextTick)
{
    const int played = Add(rwtest::kClipMp4, "played.mp4");
    m_panel.ShowTask(played);
    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    ASSERT_EQ(1, CVideoManager::RemoveTask(played));
    ::SendMessageW(m_panel.GetSafeHwnd(), WM_TIMER, CPlayerWnd::kPositionTimer, 0);
    EXPECT_EQ(CPreviewSession::kStopped, m_panel.Session().GetState());
    EXPECT_FALSE(::IsWindowEnabled(Item(CPlayerWnd::kPlayId)));
}

// A snapshot folder that cannot be made is reported.
TEST_F(PlayerWndTest, SnapshotIntoAFileIsReported)
{
    coretest::WriteFile(m_dir + "/file", "x");
    m_settings.snapshotPath = WinPath(m_dir + "/file");
    const int played = Add(rwtest::kClipMp4, "played.mp4");
    m_panel.ShowTask(played);
    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    Click(CPlayerWnd::kSnapshotId);
    ASSERT_EQ(1u, TestApp().m_messageBoxes.size());
    EXPECT_EQ(LangMgr::GetText(L"err_create_dir"), TestApp().m_messageBoxes[0]);
}

namespace
{
// Holds the preview's opening, after its sound's decoder and before its picture's, until the test
// lets it go: the first picture comes as late as the test wants. A stop asked meanwhile finds it
// opening as slowly as a decoder on a loaded machine does; whether the opening had ended when the
// stop came back is kept.
HANDLE g_openingHeld = nullptr;
std::atomic<bool> g_openingReached{false};
std::atomic<bool> g_openingEnded{false};
const DWORD kSlowOpeningAfterStopMs = 1000;
void HoldOpening(PlayerState* is)
{
    g_openingReached = true;
    while (::WaitForSingleObject(g_openingHeld, kPollMs) == WAIT_TIMEOUT)
        if (is->closing)
        {
            ::Sleep(kSlowOpeningAfterStopMs);
            break;
        }
    g_openingEnded = true;
}

// Holds the preview's event loop at the first picture it shows until a stop has begun: whatever
// was asked of the loop meanwhile (a snapshot) reaches it only after the stop, as on a loaded
// machine where the loop falls behind.
std::atomic<bool> g_shownHeld{false};
void HoldShownUntilTheStop(PlayerState* is, double, int)
{
    g_shownHeld = true;
    while (!is->closing)
        ::Sleep(kPollMs);
}
} // namespace

// A snapshot clicked while the preview still opens waits for its first picture, however late that
// comes, and is then named; one whose preview is stopped before its picture is reported not saved,
// and never written. A stop while the player opens (after a click into a folder that cannot be
// made) comes back only once the opening has ended: nothing of the player is left running to close
// the sound device under the next one.
TEST_F(PlayerWndTest, ASnapshotAskedWhileThePreviewOpensWaitsForItsPicture)
{
    // Longer than the panel ever gave a snapshot's file before.
    const DWORD heldMs = 6000;
    coretest::WriteFile(m_dir + "/file", "x");
    m_settings.snapshotPath = WinPath(m_dir);
    const int played = Add(rwtest::kClipMp4, "played.mp4");
    m_panel.ShowTask(played);
    g_openingHeld = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(g_openingHeld);
    g_playerSoundOpenedSeam = HoldOpening;
    g_openingReached = g_openingEnded = false;
    auto OpeningHeld = [&] {
        for (int i = 0; i < kPollLimit && !g_openingReached; ++i)
            ::Sleep(kPollMs);
        return g_openingReached.load();
    };

    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    ASSERT_TRUE(OpeningHeld());
    Click(CPlayerWnd::kSnapshotId);
    const std::string notSaved = rwtest::Utf8(LangMgr::GetText(L"snapshot_not_saved"));
    const DWORD clicked = ::GetTickCount();
    WaitForTimeLine([&](const std::string&) { return ::GetTickCount() - clicked > heldMs; });
    EXPECT_NE(notSaved, rwtest::Utf8(m_panel.TimeLine()));
    ::SetEvent(g_openingHeld);
    const std::string saved = WaitForTimeLine(
        [&](const std::string& line) { return line.compare(0, 14, "Snapshot saved") == 0 || line == notSaved; });
    EXPECT_EQ("Snapshot saved", saved.substr(0, 14));
    EXPECT_TRUE(UnixFileExists(m_dir + "/played.mp4 (1).bmp"));

    Click(CPlayerWnd::kStopId);
    ::ResetEvent(g_openingHeld);
    g_openingReached = g_openingEnded = false;
    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    ASSERT_TRUE(OpeningHeld());
    m_settings.snapshotPath = WinPath(m_dir + "/file");
    Click(CPlayerWnd::kSnapshotId);
    ASSERT_EQ(1u, TestApp().m_messageBoxes.size());
    EXPECT_EQ(LangMgr::GetText(L"err_create_dir"), TestApp().m_messageBoxes[0]);
    m_settings.snapshotPath = WinPath(m_dir);
    Click(CPlayerWnd::kSnapshotId);
    Click(CPlayerWnd::kStopId);
    EXPECT_EQ(notSaved, WaitForTimeLine([&](const std::string& line) { return line == notSaved; }));
    EXPECT_FALSE(UnixFileExists(m_dir + "/played.mp4 (2).bmp"));
    // The next preview starts only once the stopped one has ended its opening.
    g_playerSoundOpenedSeam = nullptr;
    ClickNow(CPlayerWnd::kPlayId);
    EXPECT_TRUE(PumpUntilPlaying());
    EXPECT_TRUE(g_openingEnded) << "the next preview started while the stopped player still opened";
    Click(CPlayerWnd::kStopId);
    ::SetEvent(g_openingHeld);
    ::CloseHandle(g_openingHeld);
    g_openingHeld = nullptr;
}

// A snapshot of a clip whose name the system code page cannot spell, asked while the preview opens
// and dropped by a stop before its picture came: what the player reports decides. The line says it
// was not saved, and no file stays under its name (the name's file is made before the player is
// asked, through its short name).
TEST_F(PlayerWndTest, ASnapshotDroppedUnderANameOutsideTheCodePageLeavesNoFile)
{
    const std::string name = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC "
                             "\xCE\xB4\xCE\xB9\xCE\xB1\xCE\xBA\xCE\xBF\xCF\x80\xCE\xAD\xCF\x82.mp4";
    m_settings.snapshotPath = WinPath(m_dir);
    const int played = Add(rwtest::kClipMp4, name.c_str());
    m_panel.ShowTask(played);
    g_openingHeld = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(g_openingHeld);
    g_playerSoundOpenedSeam = HoldOpening;
    g_openingReached = g_openingEnded = false;
    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    for (int i = 0; i < kPollLimit && !g_openingReached; ++i)
        ::Sleep(kPollMs);
    ASSERT_TRUE(g_openingReached);
    Click(CPlayerWnd::kSnapshotId);
    Click(CPlayerWnd::kStopId);
    const std::string notSaved = rwtest::Utf8(LangMgr::GetText(L"snapshot_not_saved"));
    EXPECT_EQ(notSaved, WaitForTimeLine([&](const std::string& line) {
                  return line == notSaved || line.compare(0, 14, "Snapshot saved") == 0;
              }));
    EXPECT_FALSE(UnixFileExists(m_dir + "/" + name + " (1).bmp"));
    EngineWaitForPreviewEnd();
    ::SetEvent(g_openingHeld);
    ::CloseHandle(g_openingHeld);
    g_openingHeld = nullptr;
}

namespace
{
// Holds the stopped player's close on its own thread until the test lets it go, as a player slow to
// close does; whether the close was reached is kept.
HANDLE g_closeHeld = nullptr;
std::atomic<bool> g_closeReached{false};
void HoldClose()
{
    g_closeReached = true;
    ::WaitForSingleObject(g_closeHeld, INFINITE);
}

// Once the held close is reached, sends the panel a message and keeps whether it was answered; then
// lets the close go, so that a window that waits for the player is freed all the same.
struct AnswerProbe
{
    HWND window;
    bool answered;
};
const UINT kAnswerLimitMs = 60000;
DWORD WINAPI ProbeWhileTheCloseIsHeld(LPVOID param)
{
    AnswerProbe* probe = static_cast<AnswerProbe*>(param);
    while (!g_closeReached)
        ::Sleep(kPollMs);
    DWORD_PTR result = 0;
    probe->answered = ::SendMessageTimeoutW(probe->window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerLimitMs, &result) != 0;
    ::SetEvent(g_closeHeld);
    return 0;
}
} // namespace

// Stop does not wait for a player slow to close: the window answers while it closes. Play clicked
// meanwhile starts the preview once the player has closed, still without holding the window.
TEST_F(PlayerWndTest, TheWindowAnswersWhileTheStoppedPlayerCloses)
{
    const int played = Add(rwtest::kClipMp4, "played.mp4");
    m_panel.ShowTask(played);
    g_closeHeld = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(g_closeHeld);
    g_closeReached = false;
    g_playerClosingSeam = HoldClose;
    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    AnswerProbe probe = {m_panel.GetSafeHwnd(), false};
    HANDLE thread = ::CreateThread(nullptr, 0, ProbeWhileTheCloseIsHeld, &probe, 0, nullptr);
    ASSERT_TRUE(thread);
    Click(CPlayerWnd::kStopId);
    EXPECT_EQ(CPreviewSession::kStopped, m_panel.Session().GetState());
    EXPECT_TRUE(::IsWindowEnabled(Item(CPlayerWnd::kPlayId)));
    // The close is held until the probe has been answered, which this thread has not done yet.
    ClickNow(CPlayerWnd::kPlayId);
    EXPECT_EQ(CPreviewSession::kStopped, m_panel.Session().GetState()) << "a start went on beside the closing player";
    while (::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        Pump();
    ::CloseHandle(thread);
    EXPECT_TRUE(probe.answered) << "the window did not answer while the player closed";
    g_playerClosingSeam = nullptr;
    EXPECT_TRUE(PumpUntilPlaying()) << "Play clicked while the player closed was lost";
    EXPECT_FALSE(CPreviewSession::PlayerEnding());
    Click(CPlayerWnd::kStopId);
    ::CloseHandle(g_closeHeld);
    g_closeHeld = nullptr;
}

// A snapshot asked while the picture it would save is shown, but not served yet when Stop is
// clicked: the stop is final. The snapshot is never written, and the line says it was not saved.
TEST_F(PlayerWndTest, AStopDropsASnapshotNotWrittenYet)
{
    m_settings.snapshotPath = WinPath(m_dir);
    const int played = Add(rwtest::kClipMp4, "played.mp4");
    m_panel.ShowTask(played);
    g_shownHeld = false;
    g_playerShownSeam = HoldShownUntilTheStop;
    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    for (int i = 0; i < kPollLimit && !g_shownHeld; ++i)
        ::Sleep(kPollMs);
    ASSERT_TRUE(g_shownHeld) << "no picture was shown";
    Click(CPlayerWnd::kSnapshotId);
    Click(CPlayerWnd::kStopId);
    const std::string notSaved = rwtest::Utf8(LangMgr::GetText(L"snapshot_not_saved"));
    EXPECT_EQ(notSaved, WaitForTimeLine([&](const std::string& line) {
                  return line == notSaved || line.compare(0, 14, "Snapshot saved") == 0;
              }));
    EXPECT_FALSE(UnixFileExists(m_dir + "/played.mp4 (1).bmp"));
}

// A snapshot of a file whose name the system code page cannot spell is written under that very
// name, next to an earlier snapshot of the same name, which is kept.
TEST_F(PlayerWndTest, SnapshotsOfAnyNameAreWrittenAndKeepEarlierOnes)
{
    const std::string name = "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE \xE5\x8B\x95.mp4";
    const std::string folder = m_dir + "/shots";
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    coretest::WriteFile(folder + "/" + name + " (1).bmp", "earlier");
    m_settings.snapshotPath = WinPath(folder);
    const int played = Add(rwtest::kClipMp4, name.c_str());
    m_panel.ShowTask(played);
    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    Click(CPlayerWnd::kSnapshotId);
    const std::string written = folder + "/" + name + " (2).bmp";
    std::string bmp;
    for (int i = 0; i < kPollLimit && bmp.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER); ++i)
    {
        Pump();
        ::Sleep(kPollMs);
        bmp = coretest::ReadFile(written);
    }
    ASSERT_GT(bmp.size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
    EXPECT_EQ("BM", bmp.substr(0, 2));
    EXPECT_EQ("earlier", coretest::ReadFile(folder + "/" + name + " (1).bmp"));
    EXPECT_TRUE(TestApp().m_messageBoxes.empty());
}

// Two quick clicks on the snapshot button, as the button gets them (the second one a double
// click), take two snapshots, and the line under the picture names the file written last, then
// shows the time again. Without a preview a click says why nothing was taken.
TEST_F(PlayerWndTest, EveryClickTakesASnapshotAndNamesIt)
{
    m_settings.snapshotPath = WinPath(m_dir);
    const int played = Add(rwtest::kClipMp4, "played.mp4");
    m_panel.ShowTask(played);
    HWND button = Item(CPlayerWnd::kSnapshotId);
    const LPARAM inside = MAKELPARAM(4, 4);
    auto doubleClick = [&] {
        ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, inside);
        ::SendMessageW(button, WM_LBUTTONUP, 0, inside);
        ::SendMessageW(button, WM_LBUTTONDBLCLK, MK_LBUTTON, inside);
        ::SendMessageW(button, WM_LBUTTONUP, 0, inside);
    };
    doubleClick();
    EXPECT_EQ(rwtest::Utf8(LangMgr::GetText(L"snapshot_needs_preview")), rwtest::Utf8(m_panel.TimeLine()));
    EXPECT_FALSE(UnixFileExists(m_dir + "/played.mp4 (1).bmp"));

    ASSERT_TRUE(PlayUntilThePictureShows());
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    doubleClick();
    // The notice says where the file went (the folder, shortened in its middle: the whole has no
    // room in this line).
    const std::string head = "Snapshot saved", middle = " in Z:", folderEnd = m_dir.substr(m_dir.size() - 3);
    auto named = [&](const std::string& line) {
        return line.compare(0, head.size(), head) == 0 && line.find(middle) != std::string::npos &&
               line.compare(line.size() - folderEnd.size(), folderEnd.size(), folderEnd) == 0;
    };
    // Each click's picture is written as its request reaches the player, the second perhaps a
    // turn of the panel's check after the first: once both are there, the panel's check names
    // whatever it has not named yet.
    auto bothWritten = [&] {
        return UnixFileExists(m_dir + "/played.mp4 (1).bmp") && UnixFileExists(m_dir + "/played.mp4 (2).bmp");
    };
    const std::string notice = WaitForTimeLine([&](const std::string&) {
        if (!bothWritten())
            return false;
        ::SendMessageW(m_panel.GetSafeHwnd(), WM_TIMER, CPlayerWnd::kSnapshotTimer, 0);
        return named(rwtest::Utf8(m_panel.TimeLine()));
    });
    EXPECT_TRUE(bothWritten());
    EXPECT_TRUE(named(notice)) << notice;
    EXPECT_LE(TimeLineExtent(), TimeLineRoom()) << notice;
    EXPECT_TRUE(TestApp().m_messageBoxes.empty());
    WaitForTimeLine([&](const std::string& line) { return line != notice; });
    EXPECT_EQ(" / 00:00:03", rwtest::Utf8(m_panel.TimeLine()).substr(8));
}

// A file name longer than the line alone is shortened in its middle only, its start and end kept,
// and the notice still says where the file went; the text fits the line, so that it never wraps
// onto a row that is not seen.
TEST_F(PlayerWndTest, ASnapshotNameLongerThanTheLineKeepsBothEnds)
{
    m_settings.snapshotPath = WinPath(m_dir);
    const int played = Add(rwtest::kClipMp4, "holiday trip 640x480 by the sea in summer.mp4");
    m_panel.ShowTask(played);
    ASSERT_TRUE(PlayUntilThePictureShows());
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    Click(CPlayerWnd::kSnapshotId);
    const std::string head = "Snapshot saved", middle = " in Z:", folderEnd = m_dir.substr(m_dir.size() - 3);
    auto named = [&](const std::string& line) {
        return line.compare(0, head.size(), head) == 0 && line.find(middle) != std::string::npos &&
               line.size() > folderEnd.size() &&
               line.compare(line.size() - folderEnd.size(), folderEnd.size(), folderEnd) == 0;
    };
    const std::string notice = WaitForTimeLine(named);
    EXPECT_TRUE(named(notice)) << notice;
    EXPECT_NE(std::string::npos, notice.find("...", head.size())) << notice;
    EXPECT_LE(TimeLineExtent(), TimeLineRoom()) << notice;
    EXPECT_TRUE(UnixFileExists(m_dir + "/holiday trip 640x480 by the sea in summer.mp4 (1).bmp"));
}

// The notice's text by the line's width always says where the picture went, in a folder a user can
// find: the whole name and the whole folder; the name shortened in its middle and the whole folder;
// the ends of the name and the folder shortened before its last folder name, which stays whole; the
// folder alone, its last folder name whole. The text always fits, so that the line never wraps it
// onto a row that is not seen.
TEST_F(PlayerWndTest, SnapshotNoticeAlwaysNamesTheFolder)
{
    const HWND line = Item(CPlayerWnd::kTimeId);
    const CString folder = L"Z:\\home\\user\\Pictures\\holiday snapshots", name = L"holiday trip 640x480.mp4 (2).bmp";
    const std::string whole = "Snapshot saved: holiday trip 640x480.mp4 (2).bmp", lastName = "\\holiday snapshots";
    auto widthOf = [&](const CString& text) {
        ::MoveWindow(line, 0, 0, 4000, 20, FALSE);
        ::SetWindowTextW(line, text);
        return TimeLineExtent();
    };
    const int full = widthOf(L"Snapshot saved: " + name + L" in " + folder);
    const int endsAndFolder = widthOf(L"Snapshot saved: holiday...(2).bmp in " + folder);
    const int endsAndLastName = widthOf(L"Snapshot saved: holiday...(2).bmp in ...\\holiday snapshots");
    const int aloneLastName = widthOf(L"Snapshot saved in ...\\holiday snapshots");
    const struct
    {
        int width;
        std::string begins, contains, ends;
    } cases[] = {
        {full, whole + " in Z:\\home", "", lastName},
        {endsAndFolder + 40, "Snapshot saved: holiday", "...", " in Z:\\home\\user\\Pictures\\holiday snapshots"},
        {endsAndFolder - 2, "Snapshot saved: holiday...(2).bmp in Z:", "...", lastName},
        {endsAndLastName + 2, "Snapshot saved: holiday...(2).bmp in ", "...", lastName},
        {endsAndLastName - 2, "Snapshot saved in ", "", lastName},
        {aloneLastName + 2, "Snapshot saved in ", "...", lastName},
        // Narrower than any last folder name: as much of the folder as fits.
        {aloneLastName - 30, "Snapshot saved in Z:", "...", "s"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        ::MoveWindow(line, 0, 0, c.width, 20, FALSE);
        const CString notice = CPlayerWnd::SnapshotNotice(line, folder + L"\\" + name);
        ::SetWindowTextW(line, notice);
        const std::string text = rwtest::Utf8(notice);
        EXPECT_EQ(0, text.compare(0, c.begins.size(), c.begins)) << text;
        EXPECT_NE(std::string::npos, text.find(c.contains)) << text;
        ASSERT_GE(text.size(), c.ends.size());
        EXPECT_EQ(c.ends, text.substr(text.size() - c.ends.size())) << text;
        EXPECT_LE(TimeLineExtent(), TimeLineRoom()) << text;
    }
}

// A snapshot the player cannot take (it has gone by itself) is reported, and leaves no file.
TEST_F(PlayerWndTest, ASnapshotThatFailsIsReported)
{
    m_settings.snapshotPath = WinPath(m_dir);
    const int played = Add(rwtest::kClipMp4, "played.mp4");
    m_panel.ShowTask(played);
    Click(CPlayerWnd::kPlayId);
    ASSERT_EQ(CPreviewSession::kPlaying, m_panel.Session().GetState());
    EngineStopPreview();
    Click(CPlayerWnd::kSnapshotId);
    ASSERT_EQ(1u, TestApp().m_messageBoxes.size());
    EXPECT_EQ(LangMgr::GetText(L"err_snapshot"), TestApp().m_messageBoxes[0]);
    EXPECT_FALSE(UnixFileExists(m_dir + "/played.mp4 (1).bmp"));
}

namespace
{
std::string TipText(CButtonST& button)
{
    return button.GetToolTip() ? rwtest::ButtonTipText(button.GetToolTip()->m_hWnd, button.m_hWnd) : std::string();
}
} // namespace

// A language switch changes the buttons' tooltips.
TEST_F(PlayerWndTest, LanguageSwitchChangesTheTooltips)
{
    EXPECT_EQ("Play", TipText(m_panel.Button(CPlayerWnd::kPlayId)));
    const std::string file = m_dir + "/Other.xml";
    coretest::WriteFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<langfile><language>"
                              "<tip_player_play>Abspielen</tip_player_play><tip_player_snap>Foto</tip_player_snap>"
                              "</language></langfile>\r\n");
    ASSERT_TRUE(LangMgr::LoadLanguageFile(WinPath(file)));
    m_panel.ReloadTexts();
    EXPECT_EQ("Abspielen", TipText(m_panel.Button(CPlayerWnd::kPlayId)));
    EXPECT_EQ("Foto", TipText(m_panel.Button(CPlayerWnd::kSnapshotId)));
}
