// The Options dialog on the program's templates, and the task limit it applies.
#include "RwTest.h"
#include "JobFixture.h"
#include "ModalScript.h"
#include "WideText.h"

#include "TestMedia.h"
#include "tests/app/core/CoreTestUtil.h"
#include "tests/platform/mfc/MfcTestApp.h"
#include "app/core/LangMgr.h"
#include "app/core/VideoManager.h"
#include "app/shell/ConfigSheet.h"
#include "app/shell/PreviewSession.h"
#include "engine/Engine.h"

#include <sys/stat.h>

using coretest::WinPath;

namespace
{
// Takes the host's own path, not the form WinPath gives the dialog, so the check sees what really
// lies on disk. A missing path makes stat fail and a plain file fails S_ISDIR; both give false.
bool IsUnixFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Asks the sheet for its current page, so the handle is right only until the selection changes.
// Fetch it again after PSM_SETCURSEL, as the steps here do.
HWND Page(HWND sheet)
{
    return reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// The zeroed buffer makes an absent control read as an empty string. Text of MAX_PATH characters
// or more comes back cut.
std::string Text(HWND window, int id)
{
    WCHAR text[MAX_PATH] = {};
    ::GetDlgItemTextW(window, id, text, MAX_PATH);
    return rwtest::Utf8(text);
}

class ConfigSheetTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The application object outlives each test, so boxes recorded by an earlier one would
        // spoil the counts checked here.
        TestApp().m_messageBoxes.clear();
        // The tests compare or measure English texts, such as the sheet's title and the convert
        // page's labels.
        LangMgr::LoadLanguageFile(WinPath(rwtest::ProgramDir() + "/lang/English.xml"));
        // The folder is named after the running test, so files made by one test don't meet those
        // of another.
        m_dir = rwtest::ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        m_savedLimit = g_maxTasks;
    }
    // Runs even when an ASSERT has left the test body early. The task list, the limit and the
    // background flag are global, so whatever stays set here would reach the next test.
    void TearDown() override
    {
        CVideoManager::RemoveAll();
        g_maxTasks = m_savedLimit;
        g_backgroundConversion = 0;
    }
    // DoModal returns only once the sheet is closed, so all work on the open sheet has to be
    // passed in as steps. Each script ends by pressing OK or Cancel, and the button's result is
    // what comes back.
    INT_PTR Run(CConfigSheet& sheet, std::vector<rwtest::ModalStep> steps)
    {
        return rwtest::RunModalScript([&sheet] { return sheet.DoModal(); }, std::move(steps));
    }
    std::string m_dir;
    int m_savedLimit = 1;
};
} // namespace

// An empty snapshot folder becomes the pictures folder, kept even on Cancel; Cancel changes
// nothing else.
TEST_F(ConfigSheetTest, CancelChangesNothing)
{
    AppSettings values;
    values.istray = false;
    values.max_tasks = 2;
    // Set to the same value as max_tasks, so the check at the end shows that Cancel left the live
    // limit alone as well as the settings.
    g_maxTasks = 2;
    CConfigSheet sheet(&values);
    const INT_PTR result =
        Run(sheet, {[](HWND sheet) {
                HWND page = Page(sheet);
                // Read before the step types anything: the field already holds the pictures folder
                // although snap_path was not set.
                EXPECT_EQ(rwtest::Utf8(CPreviewSession::PicturesFolder()), Text(page, CConfigGeneralPage::kSnapPathId));
                ::CheckDlgButton(page, CConfigGeneralPage::kTrayId, BST_CHECKED);
                ::SetDlgItemTextW(page, CConfigGeneralPage::kSnapPathId, L"C:\\elsewhere");
                ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            }});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_FALSE(values.istray);
    // The folder filled in at opening is kept, while the path typed before Cancel is dropped.
    EXPECT_EQ(CPreviewSession::PicturesFolder(), values.snap_path);
    EXPECT_EQ(2, g_maxTasks);
}

// OK creates a missing snapshot folder with its parents; a path naming a file is refused with
// the message and the sheet stays open.
TEST_F(ConfigSheetTest, SnapshotFolderIsCreatedOrRefused)
{
    // A plain file occupies this name, so no folder can be made there and the first OK must fail.
    coretest::WriteFile(m_dir + "/file", "x");
    AppSettings values;
    values.snap_path = WinPath(m_dir);
    CConfigSheet sheet(&values);
    const CString fileText = WinPath(m_dir + "/file");
    const CString newText = WinPath(m_dir + "/a/b");
    // The second step can run only if the first OK left the sheet open. The menu box is cleared in
    // the first step and not touched again, so the final showmenu check also proves that a refused
    // OK loses no edits.
    const INT_PTR result = Run(sheet, {[&](HWND sheet) {
                                           HWND page = Page(sheet);
                                           ::CheckDlgButton(page, CConfigGeneralPage::kShowMenuId, BST_UNCHECKED);
                                           ::SetDlgItemTextW(page, CConfigGeneralPage::kSnapPathId, fileText);
                                           ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
                                       },
                                       [&](HWND sheet) {
                                           EXPECT_EQ(1u, TestApp().m_messageBoxes.size());
                                           HWND page = Page(sheet);
                                           ::SetDlgItemTextW(page, CConfigGeneralPage::kSnapPathId, newText);
                                           ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
                                       }});
    EXPECT_EQ(IDOK, result);
    // Still one message, the one from the refused path: the second OK raised none.
    ASSERT_EQ(1u, TestApp().m_messageBoxes.size());
    EXPECT_EQ(LangMgr::GetText(L"err_create_dir"), TestApp().m_messageBoxes[0]);
    // Neither a nor b was made by the test, so finding b shows that its parent was created too.
    EXPECT_TRUE(IsUnixFolder(m_dir + "/a/b"));
    EXPECT_EQ(newText, values.snap_path);
    EXPECT_FALSE(values.showmenu);
}

// The convert page shows the limit and the action, and OK applies them.
TEST_F(ConfigSheetTest, ConvertPageAppliesItsValues)
{
    AppSettings values;
    values.snap_path = WinPath(m_dir);
    values.action_completed = 7; // brought into range
    g_maxTasks = 3;
    CConfigSheet sheet(&values);
    // The page is switched in a step of its own, and the next step then asks for the handle of the
    // page now current.
    const INT_PTR result =
        Run(sheet, {[](HWND sheet) { ::SendMessageW(sheet, PSM_SETCURSEL, 1, 0); },
                    [](HWND sheet) {
                        HWND page = Page(sheet);
                        // The list starts at one task, so its index is the limit less one: limit 3
                        // shows as index 2, and index 4 chosen below is applied as 5.
                        EXPECT_EQ(2, ::SendDlgItemMessageW(page, CConfigConvertPage::kMaxTasksId, CB_GETCURSEL, 0, 0));
                        // The stored 7 lies past the three actions, 0 to 2, and is shown as the
                        // last of them.
                        EXPECT_EQ(2, ::SendDlgItemMessageW(page, CConfigConvertPage::kPostId, CB_GETCURSEL, 0, 0));
                        ::SendDlgItemMessageW(page, CConfigConvertPage::kMaxTasksId, CB_SETCURSEL, 4, 0);
                        ::SendDlgItemMessageW(page, CConfigConvertPage::kPostId, CB_SETCURSEL, 1, 0);
                        ::CheckDlgButton(page, CConfigConvertPage::kBackgroundId, BST_CHECKED);
                        ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
                    }});
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(5, values.max_tasks);
    // OK has to change both the stored setting and the limit the running program uses.
    EXPECT_EQ(5, g_maxTasks);
    EXPECT_EQ(1, values.action_completed);
    EXPECT_TRUE(values.background);
    EXPECT_EQ(1, g_backgroundConversion.load());
}

// Lowering the limit pauses the tasks beyond it at once; raising it starts the queued tasks at
// once (the paused ones wait for the user). The jobs are held before their first turn, so that none
// ends before the lower limit pauses it, however the machine shares its time.
TEST_F(ConfigSheetTest, TaskLimitAppliesAtOnce)
{
    rwtest::TurnHold hold(0);
    CategoryArray categories;
    LoadProfiles(categories, WinPath(rwtest::ProgramDir() + "/profiles"));
    ConvertSetting profile;
    ASSERT_TRUE(FindProfileByName(categories, L"DivX Movie", profile));
    profile.SetParamValue(L"s", L"1280x720");
    // Four tasks against a limit of three leave exactly one queued, the state needed to tell
    // queued tasks from paused ones below.
    g_maxTasks = 3;
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(CVideoManager::AddTask(coretest::Utf8("long" + std::to_string(i) + ".mp4"),
                                             WinPath(rwtest::Media("long25s.mp4")), profile));
    ASSERT_EQ(0, CVideoManager::StartTasks(WinPath(m_dir), ids));
    ASSERT_EQ(3, CVideoManager::CountRunning());
    // Three run and one may stay, so two are paused. The fourth never started and must remain
    // queued, not become paused.
    CConfigConvertPage::ApplyTaskLimit(1);
    EXPECT_EQ(1, CVideoManager::CountRunning());
    EXPECT_EQ(1, g_maxTasks);
    int paused = 0;
    for (int id : ids)
    {
        ConvertTask* task = nullptr;
        ASSERT_TRUE(CVideoManager::FindTask(id, &task));
        // The comparison adds 1 for a paused task and 0 for any other.
        paused += task->m_state == kTaskPaused;
    }
    EXPECT_EQ(2, paused);
    ConvertTask* queued = nullptr;
    ASSERT_TRUE(CVideoManager::FindTask(ids[3], &queued));
    EXPECT_EQ(kTaskQueued, queued->m_state);
    CConfigConvertPage::ApplyTaskLimit(3);
    EXPECT_EQ(kTaskRunning, queued->m_state);
    // One task was still running and the queued one joins it, which makes two. The limit of three
    // leaves a place free, yet neither paused task takes it.
    EXPECT_EQ(2, CVideoManager::CountRunning());
    CVideoManager::StopTasks(ids);
}

// On the convert page every English label shows whole beside its list, and every completion
// action ("Shut down the computer" the longest) fits the list's field with room before its arrow.
TEST_F(ConfigSheetTest, ConvertPageTextsFitTheirControls)
{
    AppSettings values;
    values.snap_path = WinPath(m_dir);
    CConfigSheet sheet(&values);
    Run(sheet, {[](HWND sheet) { ::SendMessageW(sheet, PSM_SETCURSEL, 1, 0); },
                [](HWND sheet) {
                    HWND page = Page(sheet);
                    // Maps the window's screen rectangle into page coordinates. The count of 2
                    // treats the RECT as its two corner points.
                    auto rectOf = [page](int id) {
                        RECT rect = {};
                        ::GetWindowRect(::GetDlgItem(page, id), &rect);
                        ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
                        return rect;
                    };
                    // Measures with the control's own font, because a DC fresh from GetDC has the
                    // default font selected and would give another width. The old font goes back
                    // in before the DC is released.
                    auto widthOf = [page](int id, const CString& text) {
                        HWND control = ::GetDlgItem(page, id);
                        HDC dc = ::GetDC(control);
                        HGDIOBJ old =
                            ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
                        SIZE size = {};
                        ::GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
                        ::SelectObject(dc, old);
                        ::ReleaseDC(control, dc);
                        return int(size.cx);
                    };
                    const struct
                    {
                        int label, list;
                    } rows[] = {{CConfigConvertPage::kMaxTasksLabelId, CConfigConvertPage::kMaxTasksId},
                                {CConfigConvertPage::kPostLabelId, CConfigConvertPage::kPostId}};
                    for (const auto& row : rows)
                    {
                        WCHAR label[128] = {};
                        ::GetDlgItemTextW(page, row.label, label, 128);
                        const RECT labelRect = rectOf(row.label), listRect = rectOf(row.list);
                        EXPECT_LE(widthOf(row.label, label), labelRect.right - labelRect.left) << rwtest::Utf8(label);
                        EXPECT_LT(labelRect.right, listRect.left) << rwtest::Utf8(label);
                    }
                    HWND actions = ::GetDlgItem(page, CConfigConvertPage::kPostId);
                    // As an example, a field 150 wide with edges of 2 and an arrow of 17 leaves
                    // 150 - 4 - 17 - 8 = 121 pixels for the text.
                    RECT field = rectOf(CConfigConvertPage::kPostId);
                    // The field's room: less its frame, the arrow and a few pixels either side of the text.
                    const int room = field.right - field.left - 2 * ::GetSystemMetrics(SM_CXEDGE) -
                                     ::GetSystemMetrics(SM_CXVSCROLL) - 8;
                    const int count = int(::SendMessageW(actions, CB_GETCOUNT, 0, 0));
                    // Without a fixed count, an empty list would pass the loop below with nothing
                    // measured.
                    ASSERT_EQ(3, count);
                    for (int i = 0; i < count; ++i)
                    {
                        WCHAR item[128] = {};
                        ::SendMessageW(actions, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
                        EXPECT_LE(widthOf(CConfigConvertPage::kPostId, item), room) << rwtest::Utf8(item);
                    }
                    ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
                }});
}

namespace
{
// The titles the dialog windows of the thread held: after their creation and after each change.
std::vector<std::pair<HWND, std::string>> g_titles;

// A WH_CALLWNDPROCRET hook is called after the window procedure has handled the message, so the
// title read here is the one the message left behind, not the one before it.
LRESULT CALLBACK RecordDialogTitles(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && (message->message == WM_NCCREATE || message->message == WM_SETTEXT))
    {
        WCHAR name[32] = {}, title[256] = {};
        ::GetClassNameW(message->hwnd, name, 32);
        // The sheet's pages are dialogs of the same class, #32770; the WS_CHILD test keeps them
        // out and leaves top-level dialogs.
        if (!(::GetWindowLongW(message->hwnd, GWL_STYLE) & WS_CHILD) && ::lstrcmpW(name, L"#32770") == 0)
        {
            ::GetWindowTextW(message->hwnd, title, 256);
            // The handle is stored with the title because the hook cannot yet tell which dialog is
            // the sheet under test.
            g_titles.push_back({message->hwnd, rwtest::Utf8(title)});
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
} // namespace

// The sheet bears its title from its first moment: never the system's "Properties for %s" of the
// sheet's template, not even before its pages are made.
TEST_F(ConfigSheetTest, TitledOptionsFromItsFirstMoment)
{
    AppSettings values;
    values.snap_path = WinPath(m_dir);
    g_titles.clear();
    // Installed before the sheet exists, since a later hook would miss its WM_NCCREATE. It covers
    // this thread only.
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, RecordDialogTitles, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    HWND shown = nullptr;
    {
        // The inner block destroys the sheet while the hook is still in place.
        CConfigSheet sheet(&values);
        Run(sheet, {[&shown](HWND sheet) {
                shown = sheet;
                ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            }});
    }
    ::UnhookWindowsHookEx(hook);
    ASSERT_NE(shown, nullptr);
    // Only now is the sheet's handle known, so the titles of other dialogs are sorted out here.
    std::vector<std::string> titles;
    for (const auto& title : g_titles)
        if (title.first == shown)
            titles.push_back(title.second);
    // With no title recorded the loop below would check nothing and still pass.
    ASSERT_FALSE(titles.empty());
    for (const std::string& title : titles)
        EXPECT_EQ("Options", title);
}
