/*
 * Drives the update dialog and the update tip as real windows, without a network or an updater
 * program. The fixture points a fresh UpdateManager at a scratch folder and lets AskOk answer what
 * is asked through g_updateAsk. The tests then set the manager's fields or write an update.ini,
 * send the window the messages that a click or a timer would cause, and read back texts,
 * visibility and progress. Language keys supply nearly all the expected texts, so the English file
 * has to be loaded first.
 */
#include "RwTest.h"

#include "UpdateTestUtil.h"
#include "app/core/LangMgr.h"
#include "app/core/UpdateDlg.h"

#include <vector>

using coretest::WinPath;
using coretest::WriteFile;

namespace
{
// Keys of the questions asked since SetUp, in order. It is global because the g_updateAsk hook is
// a plain function with no fixture to write to.
std::vector<CString> g_asked;

// Consents to whatever is asked and notes the key, so no question waits for a user.
int AskOk(const CString& key)
{
    g_asked.push_back(key);
    return IDOK;
}

// Reads the control's own style bit. IsWindowVisible would also depend on the dialog, and report
// false for each control while the dialog itself is hidden.
bool Shown(HWND dialog, int id)
{
    return (::GetWindowLongW(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

CString ItemText(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
}

// Timer callback that closes the modal tip from inside its own message loop. If the tip is not up
// yet, FindWindowW gives null and the next tick tries again. Exceptions are stopped here because
// they must not pass through the system code that calls it.
void CALLBACK PressOk(HWND, UINT, UINT_PTR, DWORD)
{
    try
    {
        HWND tip = ::FindWindowW(nullptr, LangMgr::GetText(L"update_update_tip_title"));
        if (tip)
            ::PostMessageW(tip, WM_COMMAND, IDOK, 0);
    }
    catch (...)
    {
    }
}

// Each test gets a new fixture and so a new manager, while g_asked and g_updateAsk are global and
// have to be set up again each time.
class UpdateDlgTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            LangMgr::LoadLanguageFile(coretest::Utf8(rwtest::ToWin32Path(rwtest::ProgramDir() + "/lang/English.xml"))));
        g_asked.clear();
        g_updateAsk = AskOk;
        dir = rwtest::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The trailing backslash is needed, as folder names are appended directly: m_programDir +
        // L"update".
        manager.m_programDir = WinPath(dir) + L"\\";
    }
    UpdateManager manager;
    std::string dir;
};
} // namespace

// One dialog goes through the rows in order, so a row may rest on what the row before it left on
// the screen. The found state changes nothing and therefore has to follow the checking row, whose
// text and buttons it expects.
TEST_F(UpdateDlgTest, ShowsEachStateWithItsTextAndControls)
{
    UpdateDlg dialog;
    ASSERT_TRUE(dialog.Create(UpdateDlg::IDD));
    HWND window = dialog.m_hWnd;
    CString title;
    dialog.GetWindowText(title);
    EXPECT_EQ(LangMgr::GetText(L"update_title"), title);
    EXPECT_EQ(LangMgr::GetText(L"update_btn_check"), ItemText(dialog, IDC_UPDATE_CHECK));
    EXPECT_EQ(LangMgr::GetText(L"update_btn_ignore"), ItemText(dialog, IDC_UPDATE_ABORT));
    EXPECT_EQ(LangMgr::GetText(L"idclose"), ItemText(dialog, IDCANCEL));

    struct Case
    {
        int state;
        ULONG progress, maximum;
        CString text;
        bool progressShown, checkShown, abortShown;
        // Percentage of the bar: 50 of 200 gives 25. With a maximum of 0 the bar stays at 0 and
        // the text has no counter.
        int position;
        // Rows that leave this out get 0, for which the plain server error text is expected.
        DWORD serverStatus;
    } cases[] = {
        {kUpdateIdle, 0, 0, LangMgr::GetText(L"update_menual_wait"), false, true, false, 0},
        {kUpdateChecking, 0, 0, LangMgr::GetText(L"update_check"), false, false, true, 0},
        // Found: nothing changes on the screen.
        {kUpdateFound, 0, 0, LangMgr::GetText(L"update_check"), false, false, true, 0},
        {kUpdateDownloading, 0, 0, LangMgr::GetText(L"update_download"), true, false, true, 0},
        {kUpdateDownloading, 50, 200, LangMgr::GetText(L"update_download") + L"(50/200)", true, false, true, 25},
        {kUpdateDownloading, 200, 200, LangMgr::GetText(L"update_download") + L"(200/200)", true, false, true, 100},
        {kUpdateRestart, 0, 0, LangMgr::GetText(L"update_restart"), false, false, false, 100},
        {kUpdateNewest, 0, 0, LangMgr::GetText(L"update_newest"), false, false, false, 100},
        {kUpdateAborted, 0, 0, LangMgr::GetText(L"update_err_abort"), false, true, false, 100},
        {kUpdateError, 0, 0, LangMgr::GetText(L"update_err"), false, false, false, 100},
        {kUpdateNetError, 0, 0, LangMgr::GetText(L"update_net"), false, true, false, 100},
        {kUpdateServerError, 0, 0, LangMgr::GetText(L"update_server"), false, true, false, 100},
        {kUpdateBadInfo, 0, 0, LangMgr::GetText(L"update_bad_info"), false, true, false, 100},
        {kUpdateBadPackage, 0, 0, LangMgr::GetText(L"update_bad_package"), false, true, false, 100},
        {kUpdateStalled, 0, 0, LangMgr::GetText(L"update_stalled"), false, true, false, 100},
        {kUpdateCut, 0, 0, LangMgr::GetText(L"update_cut"), false, true, false, 100},
        {kUpdateRefused, 0, 0, LangMgr::GetText(L"update_refused"), false, true, false, 100},
        // The server's answer with its status, when one came.
        {kUpdateServerError, 0, 0,
         L"The update server answered with an error (HTTP status 302). Please try again later.", false, true, false,
         100, 302},
    };
    // The abort button shows while a check or a package download runs; the check button again
    // after a check failed or was aborted. Each failure has a text of its own.
    for (const Case& c : cases)
    {
        // An empty expected text would match an empty control and prove nothing.
        EXPECT_FALSE(c.text.IsEmpty()) << c.state;
        // Rows of the same state are exempt, such as the two server errors, and so are found,
        // which repeats the checking text, and downloading. The remaining pairs must differ.
        for (const Case& other : cases)
            EXPECT_TRUE(c.state == other.state || c.state == kUpdateFound || other.state == kUpdateFound ||
                        c.state == kUpdateDownloading || other.state == kUpdateDownloading || c.text != other.text)
                << c.state << " and " << other.state;
        manager.m_state = c.state;
        manager.m_progress = c.progress;
        manager.m_maximum = c.maximum;
        manager.m_serverStatus = c.serverStatus;
        // Sending the timer message directly refreshes the controls before the call returns, so no
        // message loop or waiting is needed.
        dialog.SendMessage(WM_TIMER, UpdateDlg::kStateTimer);
        EXPECT_EQ(c.text, ItemText(dialog, IDC_UPDATE_STATE)) << c.state;
        EXPECT_EQ(c.progressShown, Shown(window, IDC_UPDATE_PROGRESS)) << c.state;
        EXPECT_EQ(c.checkShown, Shown(window, IDC_UPDATE_CHECK)) << c.state;
        EXPECT_EQ(c.abortShown, Shown(window, IDC_UPDATE_ABORT)) << c.state;
        // The position is compared in each row, even where the bar is hidden.
        EXPECT_EQ(c.position, int(::SendDlgItemMessageW(window, IDC_UPDATE_PROGRESS, PBM_GETPOS, 0, 0))) << c.state;
    }
    dialog.DestroyWindow();
}

TEST_F(UpdateDlgTest, ChecksOnceAndAbortsOnRequest)
{
    UpdateDlg dialog;
    ASSERT_TRUE(dialog.Create(UpdateDlg::IDD));
    EXPECT_TRUE(Shown(dialog.m_hWnd, IDC_UPDATE_CHECK));
    // No updater beside the program: the check ends in the error state at once.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPDATE_CHECK, BN_CLICKED),
                       LPARAM(::GetDlgItem(dialog.m_hWnd, IDC_UPDATE_CHECK)));
    // SendMessage returns only after the click is handled, so the state can be read straight away.
    EXPECT_EQ(kUpdateError, manager.m_state);
    dialog.SendMessage(WM_TIMER, UpdateDlg::kStateTimer);
    const CString shown = ItemText(dialog, IDC_UPDATE_STATE);
    EXPECT_EQ(LangMgr::GetText(L"update_err"), shown);
    // Nothing was downloaded or installed: the text names the missing updater, not a failed update.
    EXPECT_NE(-1, shown.Find(L"updater")) << shown;
    // CString::Find returns -1 when the word is absent.
    EXPECT_EQ(-1, shown.Find(L"install")) << shown;
    EXPECT_FALSE(Shown(dialog.m_hWnd, IDC_UPDATE_CHECK));

    // The error state hides the abort button, but the command goes straight to the dialog and so
    // reaches its handler all the same.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPDATE_ABORT, BN_CLICKED),
                       LPARAM(::GetDlgItem(dialog.m_hWnd, IDC_UPDATE_ABORT)));
    // Comparing the whole list also shows that the check itself asked nothing. AskOk's consent is
    // what leads to the abort flag below.
    EXPECT_EQ(std::vector<CString>{L"update_abort"}, g_asked);
    EXPECT_EQ(1, manager.m_abort);
    dialog.DestroyWindow();
}

TEST_F(UpdateDlgTest, TipShowsTheReleaseNotesOfTheSystemLanguage)
{
    // Describe keys are the low byte of the language id in two hex digits: a system locale of
    // 0x0409 gives "0x09".
    CString systemKey;
    systemKey.Format(L"0x%02x", unsigned(::GetSystemDefaultLCID() & 0xFF));
    const std::string key = coretest::Narrow(systemKey);
    // The first row has notes for the system language beside the 0x00 entry, and its own must win;
    // the second has only 0x00, which is then used. In the notes a written \n becomes a line break
    // and \t four spaces. Importance 5 has no level of its own here and shows as level 0.
    struct Case
    {
        int importance;
        std::string describe;
        const WCHAR* level;
        CString notes;
    } cases[] = {
        {1, key + "=First\\nSecond\\tend\r\n0x00=Fallback\r\n", L"update_level1", L"First\r\nSecond    end"},
        {2, "0x00=Fallback\\nnotes\r\n", L"update_level2", L"Fallback\r\nnotes"},
        {5, "", L"update_level0", L""},
    };
    ::CreateDirectoryW(manager.m_programDir + L"update", nullptr);
    for (const Case& c : cases)
    {
        // Each row overwrites the file and the same manager parses it again, so the last row also
        // shows that the notes of the row before do not linger.
        WriteFile(dir + "/update/update.ini",
                  "[UpdateInfo]\r\nLatestVersion=5.0.0.9\r\nBuildDate=2026-12-01\r\nImportance=" +
                      std::to_string(c.importance) + "\r\n[Describe]\r\n" + c.describe);
        manager.ParseUpdateInfo(GetUpdateInfoPath());
        CUpdateTip tip;
        ASSERT_TRUE(tip.Create(CUpdateTip::IDD));
        const CString expected = LangMgr::GetText(L"update_new_ver") + L"5.0.0.9\r\n" +
                                 LangMgr::GetText(L"update_date") + L"2026-12-01\r\n" +
                                 LangMgr::GetText(L"update_importance") + LangMgr::GetText(c.level) + L"\r\n\r\n" +
                                 LangMgr::GetText(L"update_describe") + L"\r\n" + c.notes;
        EXPECT_EQ(expected, ItemText(tip, IDC_UPDATE_TIP_TEXT)) << c.importance;
        CString title;
        tip.GetWindowText(title);
        EXPECT_EQ(LangMgr::GetText(L"update_update_tip_title"), title);
        EXPECT_EQ(LangMgr::GetText(L"update_found"), ItemText(tip, IDC_UPDATE_STATE));
        EXPECT_EQ(LangMgr::GetText(L"update_now"), ItemText(tip, IDOK));
        EXPECT_EQ(LangMgr::GetText(L"update_later"), ItemText(tip, IDCANCEL));
        tip.DestroyWindow();
    }
    // Run modally as the manager does; the OK button asks for the download.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, PressOk);
    // The call blocks until the tip closes, so the timer has to be running beforehand. Its ticks
    // are dispatched by the tip's message loop, where PressOk posts the OK command.
    EXPECT_EQ(IDOK, ShowUpdateTip(manager));
    ::KillTimer(nullptr, timer);
}
