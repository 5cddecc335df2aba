// The task properties dialog: the media fields of a row's task (an absent stream empties its
// group), and Previous and Next step through the rows, enabled only where there is a row to go
// to, selecting the shown row in the list.
#include "RwTest.h"
#include "LetterInk.h"

#include "tests/app/core/CoreTestUtil.h"
#include "tests/platform/mfc/MfcTestApp.h"
#include "app/core/LangMgr.h"

#include "app/core/VideoManager.h"
#include "app/shell/PropertyDlg.h"

namespace
{
const UINT kSizeField = 1031;
const UINT kPixelsField = 1039;
const UINT kRateField = 1041;
const UINT kVideoBitsField = 1037;
const UINT kVideoCodecField = 1035;
const UINT kAudioCodecField = 1043;
const UINT kAudioRateField = 1107;
const UINT kAudioBitsField = 1101;
const UINT kChannelsField = 1109;
const UINT kAudioBitsLabel = IDC_PROP_LABEL_10;
const UINT kSampleBitsField = IDC_PROP_VALUE_11;
const UINT kSampleBitsLabel = IDC_PROP_LABEL_11;
const UINT kAudioRateLabel = IDC_PROP_LABEL_12;

void Copy(WCHAR* to, LPCWSTR text)
{
    ::lstrcpynW(to, text, kTaskMediaTextSize);
}

class CRows : public TaskRows
{
  public:
    std::vector<int> m_ids;
    std::vector<int> m_selected;
    int TaskIdOfRow(int row) const override
    {
        return row >= 0 && row < (int)m_ids.size() ? m_ids[(size_t)row] : 0;
    }
    void SelectRow(int row) override
    {
        m_selected.push_back(row);
    }
};

class PropertyDlgTest : public ::testing::Test
{
  protected:
    std::vector<std::unique_ptr<ConvertTask>> m_tasks;
    CRows m_rows;
    CPropertyDlg m_dialog{m_rows};

    void SetUp() override
    {
        TestApp();
        LangMgr::LoadLanguageFile(coretest::WinPath(rwtest::ProgramDir() + "/lang/English.xml"));
        ConvertTask* video = AddTask(8101, L"clip.mp4");
        video->m_mediaInfo.hasVideo = 1;
        Copy(video->m_mediaInfo.videoCodec, L"h264");
        Copy(video->m_mediaInfo.pixelFormat, L"yuv420p");
        video->m_mediaInfo.width = 640;
        video->m_mediaInfo.height = 480;
        video->m_mediaInfo.frameRate = 29.97f;
        video->m_mediaInfo.videoBitRate = 1500000;
        video->m_mediaInfo.hasAudio = 1;
        Copy(video->m_mediaInfo.audioCodec, L"ac3");
        Copy(video->m_mediaInfo.sampleFormat, L"fltp");
        video->m_mediaInfo.channels = 6;
        video->m_mediaInfo.sampleRate = 44100;
        video->m_mediaInfo.audioBitRate = 192000;
        ConvertTask* audio = AddTask(8102, L"song.mp3");
        audio->m_mediaInfo.hasAudio = 1;
        audio->m_mediaInfo.sampleRate = 22050;
        AddTask(8103, L"third.avi");
    }
    void TearDown() override
    {
        if (m_dialog.m_hWnd)
            m_dialog.DestroyWindow();
        g_tasks.clear();
    }
    ConvertTask* AddTask(int id, LPCWSTR name)
    {
        m_tasks.push_back(std::make_unique<ConvertTask>());
        ConvertTask* task = m_tasks.back().get();
        task->m_id = id;
        task->m_displayName = name;
        task->m_sourcePath = CString(L"C:\\media\\") + name;
        task->m_mediaInfo = TaskMediaInfo();
        g_tasks.push_back(task);
        m_rows.m_ids.push_back(id);
        return task;
    }
    void Open(int row)
    {
        m_dialog.m_nCurrentRow = row;
        m_dialog.m_nRowCount = (int)m_rows.m_ids.size();
        ASSERT_TRUE(m_dialog.Create(CPropertyDlg::kTemplateId));
    }
    std::string Field(UINT id)
    {
        CString text;
        m_dialog.m_page.GetDlgItemText(id, text);
        return Narrow(text);
    }
    bool Visible(UINT id)
    {
        return (m_dialog.m_page.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0;
    }
    // Where the page's control stands (its top in the page).
    int Top(UINT id)
    {
        CRect rect;
        m_dialog.m_page.GetDlgItem(id)->GetWindowRect(&rect);
        m_dialog.m_page.ScreenToClient(&rect);
        return rect.top;
    }
    bool Enabled(UINT id)
    {
        return m_dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE;
    }
};

// An HDR picture is named by its transfer beside its codec, as the media information names it.
TEST_F(PropertyDlgTest, NamesAnHdrPictureBesideItsCodec)
{
    Copy(m_tasks[0]->m_mediaInfo.dynamicRange, L"HDR (PQ)");
    Open(0);
    EXPECT_EQ("H.264 video, HDR (PQ)", Field(kVideoCodecField));
}

TEST_F(PropertyDlgTest, ShowsTheMediaFieldsOfTheRowsTask)
{
    Open(0);
    // Codecs as a user names them, not in the decoders' words ("h264 + yuv420p", "ac3 + fltp").
    EXPECT_EQ("H.264 video", Field(kVideoCodecField));
    EXPECT_EQ("AC-3 sound, 6 channels", Field(kAudioCodecField));
    EXPECT_EQ("640 x 480 pixels", Field(kPixelsField));
    EXPECT_EQ("29.97 fps", Field(kRateField));
    EXPECT_EQ("1,500,000 bps", Field(kVideoBitsField));
    EXPECT_EQ("44100 Hz", Field(kAudioRateField));
    EXPECT_EQ("6", Field(kChannelsField));
    EXPECT_EQ("192,000 bps", Field(kAudioBitsField));
    // What the source does not state (its bits per sample) has no row: the rows below move up.
    EXPECT_FALSE(Visible(kSampleBitsField));
    EXPECT_FALSE(Visible(kSampleBitsLabel));
    EXPECT_TRUE(Visible(kAudioRateField));
    EXPECT_TRUE(Visible(kAudioRateLabel));
    EXPECT_EQ(Top(kSampleBitsField), Top(kAudioRateField));
    EXPECT_EQ(Top(kSampleBitsLabel), Top(kAudioRateLabel));
    EXPECT_TRUE(Visible(kAudioBitsField));
    EXPECT_TRUE(Visible(kVideoBitsField));
    EXPECT_EQ("C:\\media\\clip.mp4", Field(CPropGeneralPage::kLocationId));
    CString title;
    m_dialog.GetWindowText(title);
    EXPECT_EQ(" - clip.mp4", Narrow(title).substr(Narrow(title).size() - 11));
}

TEST_F(PropertyDlgTest, NextAndPreviousStepThroughTheRows)
{
    Open(0);
    EXPECT_FALSE(Enabled(CPropertyDlg::kPreviousId));
    EXPECT_TRUE(Enabled(CPropertyDlg::kNextId));

    m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CPropertyDlg::kNextId, BN_CLICKED));
    // An audio-only file leaves the video fields empty.
    EXPECT_EQ("", Field(kPixelsField));
    EXPECT_EQ("", Field(kRateField));
    EXPECT_EQ("22050 Hz", Field(kAudioRateField));
    // Its sound states its sample rate alone: the rate moves up under the codec, where the bit
    // rate's row stood; the bit rate, bits per sample and channels have no rows.
    EXPECT_TRUE(Visible(kAudioRateField));
    EXPECT_FALSE(Visible(kAudioBitsField));
    EXPECT_FALSE(Visible(kAudioBitsLabel));
    EXPECT_FALSE(Visible(kSampleBitsField));
    EXPECT_FALSE(Visible(kChannelsField));
    EXPECT_EQ(Top(kAudioBitsField), Top(kAudioRateField));
    EXPECT_EQ(Top(kAudioBitsLabel), Top(kAudioRateLabel));
    EXPECT_TRUE(Enabled(CPropertyDlg::kPreviousId));
    EXPECT_TRUE(Enabled(CPropertyDlg::kNextId));

    m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CPropertyDlg::kNextId, BN_CLICKED));
    EXPECT_EQ("C:\\media\\third.avi", Field(CPropGeneralPage::kLocationId));
    EXPECT_FALSE(Enabled(CPropertyDlg::kNextId));
    EXPECT_EQ((std::vector<int>{1, 2}), m_rows.m_selected);

    m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CPropertyDlg::kPreviousId, BN_CLICKED));
    EXPECT_EQ("C:\\media\\song.mp3", Field(CPropGeneralPage::kLocationId));
}

TEST_F(PropertyDlgTest, ARowWithoutATaskChangesNothing)
{
    Open(0);
    m_rows.m_ids[1] = 4711;
    EXPECT_FALSE(m_dialog.LoadRow(m_dialog.m_page, 1));
    EXPECT_EQ("640 x 480 pixels", Field(kPixelsField));
}

namespace
{
BOOL CALLBACK FindTooltips(HWND window, LPARAM found)
{
    WCHAR name[32] = {};
    ::GetClassNameW(window, name, 32);
    if (::lstrcmpiW(name, TOOLTIPS_CLASSW) == 0)
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

// The text a tooltip of the thread gives for a control, or "" when none has it.
std::string TipOf(HWND control)
{
    std::vector<HWND> tips;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindTooltips, reinterpret_cast<LPARAM>(&tips));
    for (HWND tip : tips)
    {
        WCHAR text[512] = {};
        TOOLINFOW info = {};
        info.cbSize = sizeof info;
        info.hwnd = ::GetParent(control);
        info.uId = reinterpret_cast<UINT_PTR>(control);
        info.lpszText = text;
        ::SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&info));
        if (text[0])
            return Narrow(CString(text));
    }
    return std::string();
}
} // namespace

// The source's path has a row as wide as the other values, clear of the Open Folder button, and
// a tooltip with the whole path, however long.
TEST_F(PropertyDlgTest, TheWholePathShows)
{
    const CString path =
        L"C:\\users\\someone\\Videos\\holiday 2026 at the seaside with the whole family\\on the beach.mp4";
    m_tasks[0]->m_sourcePath = path;
    Open(0);
    CRect location, codec, button, overlap;
    m_dialog.m_page.GetDlgItem(CPropGeneralPage::kLocationId)->GetWindowRect(&location);
    m_dialog.m_page.GetDlgItem(kVideoCodecField)->GetWindowRect(&codec);
    m_dialog.m_page.GetDlgItem(CPropGeneralPage::kOpenFolderId)->GetWindowRect(&button);
    EXPECT_EQ(codec.left, location.left);
    EXPECT_EQ(codec.right, location.right);
    EXPECT_FALSE(overlap.IntersectRect(&location, &button));
    // The field gives up folders from the middle, never the drive or the file name.
    const std::string shown = Field(CPropGeneralPage::kLocationId);
    EXPECT_EQ("C:\\", shown.substr(0, 3));
    EXPECT_NE(std::string::npos, shown.find("..."));
    const std::string name = "\\on the beach.mp4";
    EXPECT_EQ(name, shown.substr(shown.size() - std::min(shown.size(), name.size())));
    EXPECT_EQ(Narrow(path), TipOf(m_dialog.m_page.GetDlgItem(CPropGeneralPage::kLocationId)->m_hWnd));
    // The next row's path replaces it.
    m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CPropertyDlg::kNextId, BN_CLICKED));
    EXPECT_EQ("C:\\media\\song.mp3", TipOf(m_dialog.m_page.GetDlgItem(CPropGeneralPage::kLocationId)->m_hWnd));
}

// A path naming a Hebrew folder and a Chinese file: its Latin part keeps the pixels it has in a
// path of Latin alone (the whole path was drawn in the CJK face), and the other letters are drawn,
// not boxes. Rows: the Latin path, the mixed one, and the mixed one with its CJK letters alike.
TEST_F(PropertyDlgTest, ThePathsLatinPartKeepsItsShapes)
{
    const std::u16string latin = u"C:\\media\\portrait rot90";
    const std::u16string mixed = latin + u" \u05E1\u05E8\u05D8 \u624B\u673A.mp4";
    const std::u16string paths[] = {latin, mixed, rwtest::WithLettersAlike(mixed, rwtest::kCjkLetters)};
    for (size_t i = 0; i < 3; ++i)
        m_tasks[i]->m_sourcePath = reinterpret_cast<const WCHAR*>(paths[i].c_str());
    Open(0);
    CWnd* field = m_dialog.m_page.GetDlgItem(CPropGeneralPage::kLocationId);
    ASSERT_NE(nullptr, field);
    CRect client;
    field->GetClientRect(&client);
    std::vector<std::unique_ptr<DibCanvas>> shown;
    for (size_t i = 0; i < 3; ++i)
    {
        if (i > 0)
            m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CPropertyDlg::kNextId, BN_CLICKED));
        CString text;
        field->GetWindowText(text);
        ASSERT_TRUE(text == reinterpret_cast<const WCHAR*>(paths[i].c_str())) << "shown whole: " << i;
        shown.push_back(std::make_unique<DibCanvas>(client.Width(), client.Height()));
        field->SendMessage(WM_PRINTCLIENT, WPARAM(shown.back()->dc()), PRF_CLIENT | PRF_ERASEBKGND);
    }
    HDC dc = ::GetDC(field->m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(field->SendMessage(WM_GETFONT)));
    SIZE part = {};
    ::GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(latin.c_str()), int(latin.size()), &part);
    ::SelectObject(dc, old);
    ::ReleaseDC(field->m_hWnd, dc);
    const int left = short(LOWORD(field->SendMessage(EM_POSFROMCHAR, 0, 0)));
    // As far as the Latin path's ink reaches (the letter after it follows a pixel later).
    const RECT latinPart = {0, 0, rwtest::InkRight(*shown[0], RECT{left, 0, left + part.cx, client.Height()}),
                            client.Height()};
    EXPECT_EQ(0, rwtest::DifferingPixels(*shown[0], *shown[1], latinPart));
    const RECT rest = {latinPart.right + 2, 0, client.Width(), client.Height()};
    EXPECT_GT(rwtest::DifferingPixels(*shown[1], *shown[2], rest), 10);
}

TEST_F(PropertyDlgTest, WithOneRowBothButtonsAreDisabled)
{
    m_rows.m_ids.resize(1);
    Open(0);
    EXPECT_FALSE(Enabled(CPropertyDlg::kPreviousId));
    EXPECT_FALSE(Enabled(CPropertyDlg::kNextId));
}
} // namespace
