// The parameter panel on its own template, with a stand-in main frame that applies what the
// panel sends to the selected tasks as the real frame does.
#include "RwTest.h"
#include "WideText.h"

#include "TestMedia.h"
#include "tests/app/core/CoreTestUtil.h"
#include "tests/platform/mfc/MfcTestApp.h"
#include "app/core/LangMgr.h"
#include "app/core/VideoManager.h"
#include "app/shell/ParamWnd.h"
#include "resources/resource.h"

#include <vector>

using coretest::WinPath;

namespace
{
struct Sent
{
    UINT message;
    std::string name;
    std::string value; // the text, or the index as text
};

// Records the panel's messages and applies them to the selected tasks.
class FrameStandIn : public CWnd
{
  public:
    std::vector<Sent> sent;
    std::vector<int> selection;

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CParamWnd::kParamValueMessage || message == CParamWnd::kParamChoiceMessage)
        {
            const LPCWSTR name = reinterpret_cast<LPCWSTR>(wParam);
            Sent s{message, rwtest::Utf8(name), ""};
            if (message == CParamWnd::kParamValueMessage)
                s.value = rwtest::Utf8(reinterpret_cast<LPCWSTR>(lParam));
            else
                s.value = std::to_string(static_cast<int>(lParam));
            sent.push_back(s);
            for (int id : selection)
            {
                ConvertTask* task = nullptr;
                if (!CVideoManager::FindTask(id, &task))
                    continue;
                if (message == CParamWnd::kParamValueMessage)
                    task->m_setting.SetParamValue(name, reinterpret_cast<LPCWSTR>(lParam));
                else
                    task->m_setting.SetParamChoice(name, static_cast<int>(lParam));
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// What the custom dialogs answer in a test.
CString g_splitAnswer;
INT_PTR g_splitResult = IDCANCEL;
int g_splitMode = -1;
INT_PTR FakeSplit(int mode, CString* value)
{
    g_splitMode = mode;
    *value = g_splitAnswer;
    return g_splitResult;
}
int g_presetWidth = -1, g_presetHeight = -1;
int g_answerWidth = 0, g_answerHeight = 0;
INT_PTR g_resolutionResult = IDCANCEL;
INT_PTR FakeResolution(int* width, int* height)
{
    g_presetWidth = *width;
    g_presetHeight = *height;
    *width = g_answerWidth;
    *height = g_answerHeight;
    return g_resolutionResult;
}

class ParamWndTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TestApp();
        LangMgr::LoadLanguageFile(WinPath(rwtest::ProgramDir() + "/lang/English.xml"));
        CategoryArray categories;
        LoadProfiles(categories, WinPath(rwtest::ProgramDir() + "/profiles"));
        ASSERT_TRUE(FindProfileByName(categories, L"DivX Movie", m_profile));
        ASSERT_TRUE(m_frame.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                     600, nullptr, nullptr));
        AfxGetApp()->m_pMainWnd = &m_frame;
        ASSERT_TRUE(m_panel.Create(&m_frame));
        CParamWnd::s_splitDialog = FakeSplit;
        CParamWnd::s_resolutionDialog = FakeResolution;
        g_splitResult = IDCANCEL;
        g_resolutionResult = IDCANCEL;
    }
    void TearDown() override
    {
        m_panel.DestroyWindow();
        AfxGetApp()->m_pMainWnd = nullptr;
        m_frame.DestroyWindow();
        CVideoManager::RemoveAll();
    }
    int Add(const char* name)
    {
        return CVideoManager::AddTask(coretest::Utf8(name), WinPath(rwtest::Media(rwtest::kClipMp4)), m_profile);
    }
    ConvertTask* Task(int id)
    {
        ConvertTask* task = nullptr;
        CVideoManager::FindTask(id, &task);
        return task;
    }
    void Select(const std::vector<int>& ids)
    {
        m_frame.selection = ids;
        m_panel.SetTasks(ids);
    }
    HWND Item(int id)
    {
        return ::GetDlgItem(m_panel.GetSafeHwnd(), id);
    }
    int Selected(int id)
    {
        return static_cast<int>(::SendMessageW(Item(id), CB_GETCURSEL, 0, 0));
    }
    std::string SelectedText(int id)
    {
        const int index = Selected(id);
        if (index < 0)
            return std::string();
        WCHAR text[128] = {};
        ::SendMessageW(Item(id), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
        return rwtest::Utf8(text);
    }
    // The width of a text in a window's font.
    static int TextWidth(HWND window, const CString& text)
    {
        HDC dc = ::GetDC(window);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
        SIZE extent = {};
        ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(window, dc);
        return extent.cx;
    }
    // The closed box shows its selected entry without cutting it off.
    void ExpectSelectionFits(int id)
    {
        HWND combo = Item(id);
        const int index = Selected(id);
        ASSERT_GE(index, 0);
        CString text;
        const int length = static_cast<int>(::SendMessageW(combo, CB_GETLBTEXTLEN, index, 0));
        ::SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.GetBufferSetLength(length)));
        text.ReleaseBuffer();
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        ASSERT_TRUE(::GetComboBoxInfo(combo, &info));
        EXPECT_LE(TextWidth(combo, text), info.rcItem.right - info.rcItem.left) << rwtest::Utf8(text);
    }
    // Chooses an entry as the user does: the combo box tells its parent.
    void Choose(int id, int index)
    {
        ::SendMessageW(Item(id), CB_SETCURSEL, index, 0);
        ::SendMessageW(m_panel.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(Item(id)));
    }
    std::string Value(int taskId, LPCWSTR key)
    {
        SubParameters param;
        for (INT_PTR i = 0; i < Task(taskId)->m_setting.m_params.GetSize(); ++i)
            if (Task(taskId)->m_setting.m_params[i].m_key == key)
                return rwtest::Utf8(Task(taskId)->m_setting.m_params[i].m_value);
        return "<none>";
    }

    ConvertSetting m_profile;
    FrameStandIn m_frame;
    CParamWnd m_panel;
};
} // namespace

// Two tasks whose bit rates differ: no selection; choosing "normal" reaches both; differing
// keep-aspect flags show the mixed state.
TEST_F(ParamWndTest, MultiSelectionShowsMergedValuesAndEditsReachEveryTask)
{
    const int a = Add("a.mp4");
    const int b = Add("b.mp4");
    Task(a)->m_setting.SetParamChoice(L"vb", 0);
    Task(a)->m_keepAspect = 1;
    Task(b)->m_keepAspect = 0;
    Select({a, b});
    EXPECT_TRUE(::IsWindowEnabled(Item(CParamWnd::kVideoQualityId)));
    EXPECT_EQ(-1, Selected(CParamWnd::kVideoQualityId));
    EXPECT_EQ(BST_INDETERMINATE, ::SendMessageW(Item(CParamWnd::kRatioId), BM_GETCHECK, 0, 0));
    Choose(CParamWnd::kVideoQualityId, 2);
    ASSERT_EQ(1u, m_frame.sent.size());
    EXPECT_EQ(CParamWnd::kParamChoiceMessage, m_frame.sent[0].message);
    EXPECT_EQ("vb", m_frame.sent[0].name);
    EXPECT_EQ("2", m_frame.sent[0].value);
    EXPECT_EQ("1200", Value(a, L"vb"));
    EXPECT_EQ("1200", Value(b, L"vb"));
    EXPECT_EQ(2, Selected(CParamWnd::kVideoQualityId));

    // A click on the mixed check box makes the tasks agree.
    ::SendMessageW(Item(CParamWnd::kRatioId), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageW(m_panel.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CParamWnd::kRatioId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(CParamWnd::kRatioId)));
    EXPECT_EQ(1, Task(a)->m_keepAspect);
    EXPECT_EQ(1, Task(b)->m_keepAspect);
}

// A value outside the lists shows as a custom entry, whole inside the closed box.
TEST_F(ParamWndTest, CustomEntries)
{
    const int a = Add("a.mp4");
    Task(a)->m_setting.SetParamValue(L"vb", L"1536000");
    Task(a)->m_setting.SetParamValue(L"s", L"1000x562");
    Task(a)->m_setting.SetParamValue(L"t", L"1800");
    Select({a});
    EXPECT_EQ("Custom: 1536", SelectedText(CParamWnd::kVideoQualityId));
    EXPECT_EQ("Custom size: 1000x562", SelectedText(CParamWnd::kResolutionId));
    EXPECT_EQ("By time: 30 minutes", SelectedText(CParamWnd::kSplitId));
    ExpectSelectionFits(CParamWnd::kVideoQualityId);

    struct Case
    {
        const wchar_t* key;
        const wchar_t* value;
        int combo;
        const char* shown;
    } cases[] = {
        {L"s", L"481x320", CParamWnd::kResolutionId, "Custom size: 481x320"},
        {L"s", L"1920x1080", CParamWnd::kResolutionId, "Custom size: 1920x1080"},
        {L"t", L"6", CParamWnd::kSplitId, "By time: 0.1 minutes"},
        {L"t", L"60", CParamWnd::kSplitId, "By time: 1 minute"},
        {L"t", L"120", CParamWnd::kSplitId, "By time: 2 minutes"},
        {L"t", L"", CParamWnd::kSplitId, "Do not split"},
        {L"fs", L"104857600", CParamWnd::kSplitId, "By size: 100 MB"},
        {L"fs", L"2147483647", CParamWnd::kSplitId, "By size: 2.0 GB"},
        {L"fs", L"220200960", CParamWnd::kSplitId, "210 MB"},
        {L"fs", L"", CParamWnd::kSplitId, "Do not split"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        Task(a)->m_setting.SetParamValue(c.key, c.value);
        Select({a});
        EXPECT_EQ(c.shown, SelectedText(c.combo));
        ExpectSelectionFits(c.combo);
    }
    EXPECT_EQ(0, Selected(CParamWnd::kSplitId));
    // The labels beside the narrower column keep their texts whole.
    for (int label :
         {IDC_PARAM_LABEL_FILENAME, IDC_PARAM_LABEL_RESOLUTION, IDC_PARAM_LABEL_VQUALITY, IDC_PARAM_LABEL_AQUALITY,
          IDC_PARAM_LABEL_SUBTITLE, IDC_PARAM_LABEL_SPLIT, IDC_PARAM_LABEL_VOLUME})
    {
        WCHAR text[64] = {};
        ::GetWindowTextW(Item(label), text, 64);
        RECT client = {};
        ::GetClientRect(Item(label), &client);
        EXPECT_LE(TextWidth(Item(label), text), client.right) << rwtest::Utf8(text);
    }
}

// Split presets and custom sizes are byte limits; custom times are seconds; a cancelled or
// refused custom entry sends nothing.
TEST_F(ParamWndTest, SplitSendsBytesAndSeconds)
{
    const int a = Add("a.mp4");
    Select({a});
    Choose(CParamWnd::kSplitId, 1);
    EXPECT_EQ("220200960", Value(a, L"fs"));
    Choose(CParamWnd::kSplitId, 7);
    EXPECT_EQ("4928307200", Value(a, L"fs"));
    EXPECT_EQ(7, Selected(CParamWnd::kSplitId));

    g_splitResult = IDOK;
    g_splitAnswer = L"2048";
    Choose(CParamWnd::kSplitId, CParamWnd::kSplitCustomSize);
    EXPECT_EQ(0, g_splitMode);
    EXPECT_EQ("2147483648", Value(a, L"fs"));
    EXPECT_EQ("", Value(a, L"t"));

    g_splitAnswer = L"3";
    Choose(CParamWnd::kSplitId, CParamWnd::kSplitCustomTime);
    EXPECT_EQ(1, g_splitMode);
    EXPECT_EQ("180", Value(a, L"t"));
    EXPECT_EQ("", Value(a, L"fs"));

    // A fraction of a unit is a length of its own: a tenth of a minute is six seconds.
    g_splitAnswer = L"0.1";
    Choose(CParamWnd::kSplitId, CParamWnd::kSplitCustomTime);
    EXPECT_EQ("6", Value(a, L"t"));
    EXPECT_NE(std::string::npos, SelectedText(CParamWnd::kSplitId).find(" 0.1 "));
    // The box shows the length as typed: minutes with at most one decimal, else the seconds.
    const struct
    {
        const wchar_t* typed;
        const char* seconds;
        const char* shown;
    } times[] = {
        {L"0.25", "15", "By time: 15 seconds"}, {L"1.5", "90", "By time: 1.5 minutes"},
        {L"0,75", "45", "By time: 45 seconds"}, {L"2.25", "135", "By time: 135 seconds"},
        {L"0.0167", "1", "By time: 1 second"},  {L"0.2", "12", "By time: 0.2 minutes"},
        {L"10", "600", "By time: 10 minutes"},
    };
    for (const auto& t : times)
    {
        SCOPED_TRACE(t.shown);
        g_splitAnswer = t.typed;
        Choose(CParamWnd::kSplitId, CParamWnd::kSplitCustomTime);
        EXPECT_EQ(t.seconds, Value(a, L"t"));
        EXPECT_EQ(t.shown, SelectedText(CParamWnd::kSplitId));
        ExpectSelectionFits(CParamWnd::kSplitId);
    }
    g_splitAnswer = L"0.5";
    Choose(CParamWnd::kSplitId, CParamWnd::kSplitCustomSize);
    EXPECT_EQ("524288", Value(a, L"fs"));
    EXPECT_NE(std::string::npos, SelectedText(CParamWnd::kSplitId).find(" 0.5 MB"));
    g_splitAnswer = L"3";
    Choose(CParamWnd::kSplitId, CParamWnd::kSplitCustomTime);

    const size_t before = m_frame.sent.size();
    g_splitAnswer = L"0";
    Choose(CParamWnd::kSplitId, CParamWnd::kSplitCustomSize);
    g_splitResult = IDCANCEL;
    Choose(CParamWnd::kSplitId, CParamWnd::kSplitCustomTime);
    EXPECT_EQ(before, m_frame.sent.size());
    EXPECT_EQ("180", Value(a, L"t"));
    EXPECT_NE(std::string::npos, SelectedText(CParamWnd::kSplitId).find(" 3 "));

    Choose(CParamWnd::kSplitId, 0);
    EXPECT_EQ("", Value(a, L"t"));
    EXPECT_EQ("", Value(a, L"fs"));
}

// The custom resolution entry opens the dialog with the current size and sends its answer.
TEST_F(ParamWndTest, CustomResolution)
{
    const int a = Add("a.mp4");
    Task(a)->m_setting.SetParamValue(L"s", L"320x240");
    Select({a});
    EXPECT_EQ(1, Selected(CParamWnd::kResolutionId));
    const int custom = static_cast<int>(::SendMessageW(Item(CParamWnd::kResolutionId), CB_GETCOUNT, 0, 0)) - 1;
    g_resolutionResult = IDOK;
    g_answerWidth = 400;
    g_answerHeight = 224;
    Choose(CParamWnd::kResolutionId, custom);
    EXPECT_EQ(320, g_presetWidth);
    EXPECT_EQ(240, g_presetHeight);
    EXPECT_EQ("400x224", Value(a, L"s"));

    Task(a)->m_setting.SetParamValue(L"s", L"x240");
    Select({a});
    g_resolutionResult = IDCANCEL;
    Choose(CParamWnd::kResolutionId, custom);
    EXPECT_EQ(0, g_presetWidth);
    EXPECT_EQ(0, g_presetHeight);
    EXPECT_EQ("x240", Value(a, L"s"));
}

// An empty selection disables the editing controls and empties the file name; the controls go
// back to their places after any shift.
TEST_F(ParamWndTest, EmptySelectionAndShift)
{
    const int a = Add("a.mp4");
    Select({a});
    EXPECT_TRUE(::IsWindowEnabled(Item(CParamWnd::kSplitId)));
    ::SetDlgItemTextW(m_panel.GetSafeHwnd(), CParamWnd::kFileNameId, L"a.mp4");
    Select({});
    for (int id : {CParamWnd::kResolutionId, CParamWnd::kVideoQualityId, CParamWnd::kAudioQualityId,
                   CParamWnd::kSubtitleId, CParamWnd::kSplitId, CParamWnd::kVolumeId, CParamWnd::kRatioId})
        EXPECT_FALSE(::IsWindowEnabled(Item(id))) << id;
    WCHAR name[16] = {};
    ::GetDlgItemTextW(m_panel.GetSafeHwnd(), CParamWnd::kFileNameId, name, 16);
    EXPECT_EQ(0, name[0]);

    RECT before = {};
    ::GetWindowRect(Item(CParamWnd::kSplitId), &before);
    m_panel.ShiftControls(-20);
    RECT shifted = {};
    ::GetWindowRect(Item(CParamWnd::kSplitId), &shifted);
    EXPECT_EQ(before.top - 20, shifted.top);
    m_panel.ShiftControls(-20);
    m_panel.ShiftControls(0);
    RECT back = {};
    ::GetWindowRect(Item(CParamWnd::kSplitId), &back);
    EXPECT_EQ(before.top, back.top);
    EXPECT_EQ(before.left, back.left);
}

// The volume edit sends its number when it loses the focus, and nothing when it is empty; a text
// that is no whole number in the profile's range is refused as typed, with the range, and the
// edit shows the value it had.
TEST_F(ParamWndTest, VolumeSendsNumbersInItsRangeAndRefusesOthers)
{
    const int a = Add("a.mp4");
    Select({a});
    HWND edit = Item(CParamWnd::kVolumeId);
    auto typeAndLeave = [&](LPCWSTR typed) {
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        ::SendMessageW(edit, WM_CHAR, VK_BACK, 0);
        for (const WCHAR* c = typed; *c; ++c)
            ::SendMessageW(edit, WM_CHAR, *c, 0);
        ::SendMessageW(m_panel.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CParamWnd::kVolumeId, EN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(edit));
    };
    TestApp().m_messageBoxes.clear();
    typeAndLeave(L"");
    EXPECT_TRUE(m_frame.sent.empty());
    const struct
    {
        LPCWSTR typed;
        const char* value; // the task's value afterwards
        bool refused;
    } cases[] = {
        {L"150", "150", false}, {L"-50", "-50", false},  {L"99999", "-50", true},
        {L"-101", "-50", true}, {L"12abc", "-50", true}, {L"200", "200", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(rwtest::Utf8(c.typed));
        TestApp().m_messageBoxes.clear();
        typeAndLeave(c.typed);
        EXPECT_EQ(c.value, Value(a, L"vol"));
        WCHAR shown[32] = {};
        ::GetWindowTextW(edit, shown, 32);
        EXPECT_EQ(c.value, rwtest::Utf8(shown));
        if (!c.refused)
        {
            EXPECT_TRUE(TestApp().m_messageBoxes.empty());
            continue;
        }
        ASSERT_EQ(1u, TestApp().m_messageBoxes.size());
        EXPECT_EQ("The volume must be a whole number from -100 to 200 (0 keeps the sound as loud as the source).",
                  rwtest::Utf8(TestApp().m_messageBoxes[0]));
        EXPECT_EQ(edit, ::GetFocus());
    }
}

// A profile that writes sound alone leaves the picture's settings (the aspect ratio, subtitles)
// disabled, also for a selection of such tasks; a video task beside it enables them again.
TEST_F(ParamWndTest, SoundAloneDisablesThePictureSettings)
{
    CategoryArray categories;
    LoadProfiles(categories, WinPath(rwtest::ProgramDir() + "/profiles"));
    ConvertSetting mp3, wav;
    ASSERT_TRUE(FindProfileByName(categories, L"MP3 Audio", mp3));
    ASSERT_TRUE(FindProfileByName(categories, L"WAV Audio", wav));
    const int song = CVideoManager::AddTask(L"song.mp4", WinPath(rwtest::Media(rwtest::kClipMp4)), mp3);
    const int wave = CVideoManager::AddTask(L"wave.mp4", WinPath(rwtest::Media(rwtest::kClipMp4)), wav);
    const int film = Add("film.mp4");
    const struct
    {
        std::vector<int> selection;
        bool pictureSettings;
    } cases[] = {{{song}, false}, {{song, wave}, false}, {{film}, true}, {{song, film}, true}};
    for (const auto& c : cases)
    {
        Select(c.selection);
        EXPECT_EQ(c.pictureSettings, ::IsWindowEnabled(Item(CParamWnd::kRatioId)) != FALSE);
        EXPECT_EQ(c.pictureSettings, ::IsWindowEnabled(Item(CParamWnd::kSubtitleId)) != FALSE);
        EXPECT_TRUE(::IsWindowEnabled(Item(CParamWnd::kVolumeId)));
    }
}

// Refilling the lists after a language switch keeps their selections.
TEST_F(ParamWndTest, LanguageSwitchKeepsTheSelections)
{
    const int a = Add("a.mp4");
    Task(a)->m_setting.SetParamChoice(L"ab", 1);
    Select({a});
    Choose(CParamWnd::kSubtitleId, 1);
    ASSERT_EQ(1, Selected(CParamWnd::kAudioQualityId));
    m_panel.FillVideoQualityList();
    m_panel.FillAudioQualityList();
    m_panel.FillSubtitleList(false);
    m_panel.FillSplitList();
    EXPECT_EQ(2, Selected(CParamWnd::kVideoQualityId));
    EXPECT_EQ(1, Selected(CParamWnd::kAudioQualityId));
    EXPECT_EQ(1, Selected(CParamWnd::kSubtitleId));
    EXPECT_EQ(0, Selected(CParamWnd::kSplitId));
    EXPECT_EQ(kTaskSubtitleKeep, Task(a)->m_subtitleMode);
}

// A selection that shows as the last did keeps the lists as they are: what it shows is still every
// selected task's own, after the controls were held off for a running task, after an edit that
// changed one task, and after the user typed into a field without applying it.
TEST_F(ParamWndTest, ASelectionShownAlikeShowsItsTasksOwnValues)
{
    const int a = Add("a.mp4");
    const int b = Add("b.mp4");
    const int c = Add("c.mp4");
    Task(c)->m_setting.SetParamValue(L"vol", L"50");
    auto enabling = [&] {
        std::string flags;
        for (int id : {CParamWnd::kResolutionId, CParamWnd::kVideoQualityId, CParamWnd::kAudioQualityId,
                       CParamWnd::kSubtitleId, CParamWnd::kSplitId, CParamWnd::kVolumeId, CParamWnd::kRatioId})
            flags += ::IsWindowEnabled(Item(id)) ? '1' : '0';
        return flags;
    };
    auto volume = [&] {
        WCHAR shown[32] = {};
        ::GetWindowTextW(Item(CParamWnd::kVolumeId), shown, 32);
        return rwtest::Utf8(shown);
    };
    Select({a});
    const std::string enabled = enabling();
    const std::string volumeOfA = volume();

    // Held off as the list holds them for a running task, then a task like it selected.
    m_panel.EnableControls(false);
    Select({b});
    EXPECT_EQ(enabled, enabling());

    // An edit changes the task shown; the other task keeps its own value.
    const int quality = Selected(CParamWnd::kVideoQualityId);
    const int other = quality == 0 ? 1 : 0;
    Choose(CParamWnd::kVideoQualityId, other);
    EXPECT_EQ(other, Selected(CParamWnd::kVideoQualityId));
    Select({a});
    EXPECT_EQ(quality, Selected(CParamWnd::kVideoQualityId));

    // Typed and not applied: the next task like it shows its own volume, not the typed text.
    HWND edit = Item(CParamWnd::kVolumeId);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    for (const WCHAR* typed = L"77"; *typed; ++typed)
        ::SendMessageW(edit, WM_CHAR, *typed, 0);
    ASSERT_EQ("77", volume());
    Select({a});
    EXPECT_EQ(volumeOfA, volume());

    // Another value of the same list shows.
    Select({c});
    EXPECT_EQ("50", volume());
}
