// Photographs the details of the main window's panels into PNG files for a person to look at
// (tools/screenshots.sh runs it with RW_SHOT_DIR set; it is not part of the suite): the Frame size
// list dropped down, the preview buttons in each look with their hot, pressed and disabled
// pictures, the profile picker open in the plain look and in two tints, the parameters of a custom
// frame size and split, the task properties, the folder browser and the file dialog over the main
// window, the error list with a reason for each kind of file, a profile that writes sound alone,
// and the notice of a snapshot whose name is longer than its line. Each picture comes with a check
// of what it shows.
#include "ShellHarness.h"

#include "ButtonStrip.h"
#include "ModalScript.h"
#include "ScreenShot.h"
#include "TestMedia.h"
#include "tests/app/core/CoreTestUtil.h"
#include "app/core/Helpers.h"
#include "app/core/LangMgr.h"
#include "app/core/VideoManager.h"
#include "app/shell/ErrorListDlg.h"
#include "app/shell/FolderBrowser.h"
#include "app/shell/ListWnd.h"
#include "app/shell/MainPanels.h"
#include "app/shell/MainWnd.h"
#include "app/shell/ParamWnd.h"
#include "app/shell/ParametersWnd.h"
#include "app/shell/PlayerWnd.h"
#include "app/shell/SkinStyle.h"
#include "resources/resource.h"

#include <stdlib.h>

#include <functional>
#include <vector>

using shelltest::ShellHarness;

namespace
{
const int kMinDroppedRows = 8;
const int kStateSize = 24;

std::string ShotDir()
{
    const char* dir = ::getenv("RW_SHOT_DIR");
    return dir && *dir ? dir : rwtest::ScratchDir("PanelShots");
}

void Shoot(RECT rect, const std::string& name)
{
    // What the windows have drawn reaches the screen while the thread looks at its queue; nothing
    // is taken from the queue, so that a dialog's scripted steps keep their order.
    const int kSettleMs = 300, kStepMs = 20;
    for (int waited = 0; waited < kSettleMs; waited += kStepMs)
    {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        ::Sleep(kStepMs);
    }
    const std::string path = ShotDir() + "/" + name + ".png";
    EXPECT_TRUE(rwtest::ShootScreenRect(rect, path)) << path;
}

RECT WindowRect(HWND window)
{
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    return rect;
}

void Command(ShellHarness& shell, UINT id)
{
    shell.Frame()->SendMessage(WM_COMMAND, id);
    shell.Pump();
}

// The program folder's pictures (category and profile icons, the device frame) beside this
// program, where the program looks for them, while the photographs are taken: the test programs
// that share its folder run without them.
struct PicturesBesideProgram
{
    std::string folder;
    PicturesBesideProgram()
    {
        char self[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, self, MAX_PATH);
        folder = coretest::UnixOf(self);
        folder = folder.substr(0, folder.rfind('/'));
        Run("cp -r '" + rwtest::ProgramDir() + "/icons' '" + rwtest::ProgramDir() + "/devicepic' '" + folder + "/'");
    }
    ~PicturesBesideProgram()
    {
        Run("rm -rf '" + folder + "/icons' '" + folder + "/devicepic'");
    }
    static void Run(const std::string& command)
    {
        EXPECT_EQ(0, ::system(command.c_str())) << command;
    }
};

// The distance between the centres of two windows, in pixels along each axis.
POINT CentreOffset(HWND window, HWND owner)
{
    const RECT a = WindowRect(window), b = WindowRect(owner);
    return POINT{(a.left + a.right) / 2 - (b.left + b.right) / 2, (a.top + a.bottom) / 2 - (b.top + b.bottom) / 2};
}

// A system dialog opened by `open`, photographed over the main window and checked to sit centred
// on it, then cancelled.
void ShootCentredDialog(CMainFrame* frame, const std::function<void()>& open, const std::string& name)
{
    const HWND main = frame->m_hWnd;
    rwtest::RunModalScript(
        [&] {
            open();
            return INT_PTR(0);
        },
        {[](HWND) {}, [](HWND) {}, [](HWND) {},
         [&](HWND dialog) {
             const POINT offset = CentreOffset(dialog, main);
             EXPECT_LE(std::abs(offset.x), 1) << name;
             EXPECT_LE(std::abs(offset.y), 1) << name;
             RECT shot = WindowRect(main);
             const RECT box = WindowRect(dialog);
             ::UnionRect(&shot, &shot, &box);
             Shoot(shot, name);
             ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
         }});
}

// Pixels of a button on the screen that differ from a state of its strip.
int StateDifferences(HWND button, int bitmap, int state)
{
    DibCanvas shown(kStateSize, kStateSize);
    HDC dc = ::GetDC(button);
    ::BitBlt(shown.dc(), 0, 0, kStateSize, kStateSize, dc, 0, 0, SRCCOPY);
    ::ReleaseDC(button, dc);
    return rwtest::StripStateDifferences(shown, bitmap, state);
}
} // namespace

TEST(PanelShots, DropDownPreviewButtonsPickerAndErrorList)
{
    PicturesBesideProgram pictures;
    // The pointer out of the way: hovering over a list's scroll zone would scroll it.
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    ShellHarness shell("PanelShots");
    ASSERT_TRUE(shell.Start());
    CMainFrame* frame = shell.Frame();
    frame->SetWindowPos(nullptr, 20, 20, 900, 600, SWP_NOZORDER);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int id = CVideoManager::AddTask(L"clip.mp4", coretest::WinPath(rwtest::Media(rwtest::kClipMp4)),
                                          shell.App()->m_currentProfile);
    frame->SetSelection({id});
    shell.Pump();

    // The Frame size list, dropped down, in the start's tint and two more: its selected row is
    // drawn in the tint's selection colour.
    CDialog* params = frame->GetPanel(kParamPanel);
    ASSERT_NE(params, nullptr);
    HWND frameSize = ::GetDlgItem(params->GetSafeHwnd(), CParamWnd::kResolutionId);
    const struct
    {
        UINT tint;
        const char* name;
    } droppedTints[] = {{0, "main-framesize-dropped"},
                        {ID_COLOR_6, "main-framesize-dropped-crimson"},
                        {ID_COLOR_3, "main-framesize-dropped-blue"}};
    for (const auto& tint : droppedTints)
    {
        if (tint.tint)
            Command(shell, tint.tint);
        ::SendMessageW(frameSize, CB_SHOWDROPDOWN, TRUE, 0);
        shell.Pump();
        COMBOBOXINFO combo = {};
        combo.cbSize = sizeof combo;
        ASSERT_TRUE(::GetComboBoxInfo(frameSize, &combo));
        RECT list = {};
        ::GetClientRect(combo.hwndList, &list);
        const int rows = int(::SendMessageW(frameSize, CB_GETCOUNT, 0, 0));
        const int row = int(::SendMessageW(frameSize, CB_GETITEMHEIGHT, 0, 0));
        EXPECT_GE(list.bottom / row, (std::min)(rows, kMinDroppedRows)) << rows << " entries";
        RECT selected = {};
        const LRESULT current = ::SendMessageW(combo.hwndList, LB_GETCURSEL, 0, 0);
        ASSERT_GE(current, 0);
        ::SendMessageW(combo.hwndList, LB_GETITEMRECT, current, LPARAM(&selected));
        HDC dc = ::GetDC(combo.hwndList);
        EXPECT_EQ(CSkinStyle::SysColor(COLOR_HIGHLIGHT), ::GetPixel(dc, selected.right - 3, selected.top + 1))
            << tint.name;
        ::ReleaseDC(combo.hwndList, dc);
        RECT shot = WindowRect(frame->m_hWnd);
        RECT dropped = WindowRect(combo.hwndList);
        ::UnionRect(&shot, &shot, &dropped);
        Shoot(shot, tint.name);
        ::SendMessageW(frameSize, CB_SHOWDROPDOWN, FALSE, 0);
        shell.Pump();
    }
    Command(shell, ID_COLOR_4);

    // The preview buttons in each look: as they stand (stop disabled), then play hot and snapshot
    // pressed.
    auto* player = dynamic_cast<CPlayerWnd*>(frame->GetPanel(kPreviewPanel));
    ASSERT_NE(player, nullptr);
    HWND play = ::GetDlgItem(player->GetSafeHwnd(), CPlayerWnd::kPlayId);
    HWND stop = ::GetDlgItem(player->GetSafeHwnd(), CPlayerWnd::kStopId);
    HWND snapshot = ::GetDlgItem(player->GetSafeHwnd(), CPlayerWnd::kSnapshotId);
    const struct
    {
        UINT command;
        const char* name;
    } looks[] = {{ID_SKIN_NORMAL, "normal"}, {ID_SKIN_SIMPLE, "simple"}, {ID_SKIN_AROMA, "aroma"}};
    for (const auto& look : looks)
    {
        SCOPED_TRACE(look.name);
        Command(shell, look.command);
        ::RedrawWindow(player->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        shell.Pump();
        EXPECT_EQ(0, StateDifferences(play, CPlayerWnd::kPlayBitmap, 0));
        EXPECT_EQ(0, StateDifferences(stop, CPlayerWnd::kStopBitmap, 3));
        Shoot(WindowRect(player->GetSafeHwnd()), std::string("preview-buttons-") + look.name);
        ::SendMessageW(play, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        ::SendMessageW(snapshot, BM_SETSTATE, TRUE, 0);
        ::UpdateWindow(play);
        ::UpdateWindow(snapshot);
        EXPECT_EQ(0, StateDifferences(play, CPlayerWnd::kPlayBitmap, 1));
        EXPECT_EQ(0, StateDifferences(snapshot, CPlayerWnd::kSnapshotBitmap, 2));
        Shoot(WindowRect(player->GetSafeHwnd()), std::string("preview-buttons-") + look.name + "-hot-pressed");
        ::SendMessageW(snapshot, BM_SETSTATE, FALSE, 0);
        ::SendMessageW(play, WM_MOUSELEAVE, 0, 0);
        shell.Pump();
    }
    Command(shell, ID_SKIN_NORMAL);

    // The profile picker, open: every category whole, its descriptions on two lines at most, and
    // the chosen category drawn in the selection colour of the look and tint.
    auto* target = dynamic_cast<CMainWnd*>(frame->GetPanel(kTargetPanel));
    ASSERT_NE(target, nullptr);
    static ParametersWnd* s_picker = nullptr;
    static RECT s_main = {};
    static std::string s_pickerName;
    static COLORREF s_hotColour = 0;
    struct PickerShot
    {
        // Inside the picker's own loop, once its windows are on the screen.
        static void CALLBACK Take(HWND, UINT, UINT_PTR timer, DWORD)
        {
            ::KillTimer(nullptr, timer);
            ParametersWnd& picker = *s_picker;
            picker.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            CStyleMenu& categories = picker.m_categoryList;
            CRect client;
            categories.GetClientRect(&client);
            EXPECT_LE(categories.m_nContentHeight, client.Height());
            const int kMostItemHeight = 60; // a title and two lines of description
            for (const CStyleMenu::Item& item : categories.m_items)
                EXPECT_LE(item.height, kMostItemHeight) << rwtest::Utf8(item.title);
            const int hot = categories.GetHotItem();
            EXPECT_GE(hot, 0);
            if (hot >= 0)
            {
                const CStyleMenu::Item& item = categories.m_items[size_t(hot)];
                HDC dc = ::GetDC(categories.m_hWnd);
                s_hotColour = ::GetPixel(dc, client.right - 3, item.top + item.height / 2);
                ::ReleaseDC(categories.m_hWnd, dc);
                EXPECT_EQ(CStyleMenu::HotColor(), s_hotColour) << s_pickerName;
            }
            RECT whole = WindowRect(picker.m_hWnd);
            ::UnionRect(&whole, &whole, &s_main);
            Shoot(whole, s_pickerName);
            picker.m_bRunning = false;
        }
    };
    const struct
    {
        UINT look, tint;
        const char* name;
    } pickerLooks[] = {{ID_SKIN_NORMAL, 0, "profile-picker"},
                       {ID_SKIN_AROMA, CSkinStyle::Tint(2).command, "profile-picker-aroma-tint2"},
                       {ID_SKIN_AROMA, CSkinStyle::Tint(4).command, "profile-picker-aroma-tint4"},
                       {ID_SKIN_SIMPLE, CSkinStyle::Tint(4).command, "profile-picker-simple-green"},
                       {ID_SKIN_AROMA, CSkinStyle::Tint(6).command, "profile-picker-aroma-crimson"}};
    std::vector<COLORREF> hotColours;
    for (const auto& look : pickerLooks)
    {
        Command(shell, look.look);
        if (look.tint)
            Command(shell, look.tint);
        const UINT kSettleMs = 500;
        bool opened = false;
        s_main = WindowRect(frame->m_hWnd);
        s_pickerName = look.name;
        CMainWnd::s_onPickerOpened = [&](ParametersWnd& picker) {
            opened = true;
            s_picker = &picker;
            ::SetTimer(nullptr, 0, kSettleMs, PickerShot::Take);
        };
        CWnd& button = target->m_profileButton;
        button.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
        button.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
        shell.Pump();
        CMainWnd::s_onPickerOpened = nullptr;
        EXPECT_TRUE(opened);
        hotColours.push_back(s_hotColour);
    }
    // The two tints select in colours of their own.
    EXPECT_NE(hotColours[1], hotColours[2]);
    Command(shell, CSkinStyle::Tint(0).command);
    Command(shell, ID_SKIN_NORMAL);

    // The parameters of a frame size and a split of the user's own (one minute).
    ConvertTask* task = nullptr;
    ASSERT_TRUE(CVideoManager::FindTask(id, &task));
    task->m_setting.SetParamValue(L"s", L"481x320");
    task->m_setting.SetParamValue(L"t", L"60");
    frame->SetSelection({});
    frame->SetSelection({id});
    shell.Pump();
    Shoot(WindowRect(params->GetSafeHwnd()), "param-custom-size-split");

    // The task properties of a row of the list: a clip deep in folders with long names, whose
    // source does not state its video bit rate.
    std::string deep = rwtest::ScratchDir("PanelShotsDeep") + "/Holiday videos of the summer at the seaside";
    ::CreateDirectoryW(coretest::WinPath(deep), nullptr);
    deep += "/the second day on the beach";
    ::CreateDirectoryW(coretest::WinPath(deep), nullptr);
    const CString longPath = coretest::WinPath(deep + "/a rather long name for a clip of the sea.mp4");
    ASSERT_TRUE(::CopyFileW(coretest::WinPath(rwtest::Media(rwtest::kClipMp4)), longPath, FALSE));
    const int listed = shelltest::AddListTask(frame, longPath);
    ASSERT_GT(listed, 0);
    ConvertTask* listedTask = nullptr;
    ASSERT_TRUE(CVideoManager::FindTask(listed, &listedTask));
    listedTask->m_mediaInfo.videoBitRate = 0;
    shelltest::SelectListTasks(frame, {listed});
    rwtest::RunModalScript(
        [&] {
            frame->SendMessage(WM_COMMAND, ID_FILE_PROPERTY);
            return INT_PTR(0);
        },
        {[](HWND) {}, [](HWND) {}, [](HWND) {},
         [&](HWND dialog) {
             Shoot(WindowRect(dialog), "properties");
             ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
         }});
    shell.Pump();
    // Two rows selected, the one shown with a long name: the count of the other stays whole.
    const int other = shelltest::AddListTask(frame, coretest::WinPath(rwtest::Media(rwtest::kClipMp4)));
    ASSERT_GT(other, 0);
    shelltest::SelectListTasks(frame, {listed, other});
    shell.Pump();
    Shoot(WindowRect(params->GetSafeHwnd()), "param-and-more");
    frame->SendMessage(WM_COMMAND, ID_EDIT_EMPTY);
    shell.Pump();

    // The folder browser (opened at the output folder, as the Browse button opens it), the file
    // dialog and the update dialog, each centred on the main window, which was moved.
    frame->SetWindowPos(nullptr, 90, 60, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    shell.Pump();
    const CString output = frame->GetOutputFolder();
    ASSERT_FALSE(output.IsEmpty());
    ShootCentredDialog(
        frame, [&] { BrowseForFolderAt(output); }, "folder-browser-on-main");
    ShootCentredDialog(
        frame, [&] { frame->SendMessage(WM_COMMAND, ID_HELP_UPDATE); }, "update-on-main");
    ShootCentredDialog(
        frame, [&] { frame->SendMessage(WM_COMMAND, ID_FILE_ADDFILE); }, "file-dialog-on-main");
    shell.Pump();

    // The error list, with the reasons the task list gives for each kind of file.
    const std::string dir = rwtest::ScratchDir("PanelShotsFiles");
    coretest::WriteFile(dir + "/empty.avi", "");
    coretest::WriteFile(dir + "/notes.txt", "Shopping list\r\n");
    ::CreateDirectoryW(coretest::WinPath(dir + "/A folder"), nullptr);
    CStringArray entries;
    for (const std::string& path :
         {dir + "/empty.avi", dir + "/notes.txt", dir + "/A folder", rwtest::Media("garbage.avi")})
    {
        const CString win = coretest::WinPath(path);
        if (CVideoManager::AddTask(L"x", win, shell.App()->m_currentProfile) == 0)
            AddErrorEntry(win.Mid(win.ReverseFind(L'\\') + 1), LangMgr::GetText(CVideoManager::LastAddError()),
                          entries);
    }
    EXPECT_EQ(4, entries.GetSize());
    rwtest::RunModalScript(
        [&] {
            ShowErrorListDlg(L"", L"", entries);
            return INT_PTR(0);
        },
        {[](HWND) {}, [](HWND) {}, [](HWND) {}, // more turns of the dialog's loop: it reaches the screen
         [&](HWND dialog) {
             EXPECT_EQ(4, ::SendDlgItemMessageW(dialog, CErrorListDlg::kListId, LVM_GETITEMCOUNT, 0, 0));
             ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
             HWND picture = ::GetDlgItem(dialog, CErrorListDlg::kPictureId);
             const RECT rect = WindowRect(picture);
             HDC dc = ::GetDC(nullptr);
             int magenta = 0;
             for (int y = rect.top; y < rect.bottom; ++y)
                 for (int x = rect.left; x < rect.right; ++x)
                     magenta += ::GetPixel(dc, x, y) == rwtest::kStripMask;
             ::ReleaseDC(nullptr, dc);
             EXPECT_EQ(0, magenta);
             Shoot(WindowRect(dialog), "error-list");
             ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
         }});
    shell.Pump();

    frame->SetSelection({});
    CVideoManager::RemoveAll();
    shell.Stop();
}

// A profile that writes sound alone, picked in the profile picker with the pointer: the profile
// button shows a note and the parameters leave the picture's settings disabled. Then a clip whose
// name is longer than the line under the preview is played and photographed: the notice says where
// the picture went.
TEST(PanelShots, SoundAloneProfileAndSnapshotNotice)
{
    PicturesBesideProgram pictures;
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    ShellHarness shell("PanelShotsSound");
    const std::string copy = "cp -r '" + rwtest::ProgramDir() + "/icons' '" + shell.Dir() + "/'";
    ASSERT_EQ(0, ::system(copy.c_str())) << copy;
    ASSERT_TRUE(shell.Start());
    CMainFrame* frame = shell.Frame();
    frame->SetWindowPos(nullptr, 20, 20, 900, 600, SWP_NOZORDER);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string dir = rwtest::ScratchDir("PanelShotsNotice");
    const CString trip = coretest::WinPath(dir + "/holiday trip 640x480.mp4");
    ASSERT_TRUE(::CopyFileW(coretest::WinPath(rwtest::Media(rwtest::kClipMp4)), trip, FALSE));
    const int id = shelltest::AddListTask(frame, trip);
    ASSERT_GT(id, 0);
    shelltest::SelectListTasks(frame, {id});
    shell.Pump();

    const CategoryArray& categories = shell.App()->m_categories;
    int audio = -1;
    for (INT_PTR c = 0; c < categories.GetSize(); ++c)
        for (INT_PTR p = 0; p < categories[c].m_profiles.GetSize(); ++p)
            if (categories[c].m_profiles[p].m_name == L"MP3 Audio")
                audio = int(c);
    ASSERT_GE(audio, 0);
    auto* target = dynamic_cast<CMainWnd*>(frame->GetPanel(kTargetPanel));
    ASSERT_NE(target, nullptr);
    auto itemY = [](const CStyleMenu& list, int index) {
        return list.m_items[size_t(index)].top - list.m_nScrollOffset + 5;
    };
    CMainWnd::s_onPickerOpened = [&](ParametersWnd& picker) {
        picker.m_categoryList.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, itemY(picker.m_categoryList, audio)));
        const int y = itemY(picker.m_profileList, 0);
        picker.m_profileList.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, y));
        picker.m_profileList.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, y));
    };
    CWnd& button = target->m_profileButton;
    button.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    button.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    shell.Pump();
    CMainWnd::s_onPickerOpened = nullptr;
    EXPECT_EQ("MP3 Audio", rwtest::Utf8(shell.App()->m_currentProfile.m_name));
    CDialog* params = frame->GetPanel(kParamPanel);
    ASSERT_NE(params, nullptr);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(params->GetSafeHwnd(), CParamWnd::kRatioId)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(params->GetSafeHwnd(), CParamWnd::kSubtitleId)));
    RECT both = WindowRect(target->GetSafeHwnd());
    const RECT paramsRect = WindowRect(params->GetSafeHwnd());
    ::UnionRect(&both, &both, &paramsRect);
    Shoot(both, "profile-sound-alone");

    auto* player = dynamic_cast<CPlayerWnd*>(frame->GetPanel(kPreviewPanel));
    ASSERT_NE(player, nullptr);
    frame->Preview().snapshotPath = coretest::WinPath(dir);
    auto click = [&](int control) {
        HWND item = ::GetDlgItem(player->GetSafeHwnd(), control);
        ::PostMessageW(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        ::PostMessageW(item, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        shell.Pump();
    };
    click(CPlayerWnd::kPlayId);
    EXPECT_EQ(CPreviewSession::kPlaying, player->Session().GetState());
    click(CPlayerWnd::kSnapshotId);
    const std::string head = "Snapshot saved";
    for (int i = 0; i < 1500 && rwtest::Utf8(player->TimeLine()).compare(0, head.size(), head) != 0; ++i)
    {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        shell.Pump(1);
    }
    EXPECT_EQ(0, rwtest::Utf8(player->TimeLine()).compare(0, head.size(), head)) << rwtest::Utf8(player->TimeLine());
    Shoot(WindowRect(player->GetSafeHwnd()), "snapshot-notice-long-name");
    click(CPlayerWnd::kStopId);

    frame->SetSelection({});
    CVideoManager::RemoveAll();
    shell.Stop();
}

namespace
{
// A dialog opened by `open`, photographed over the main window once it is up, then closed.
void ShootDialog(CMainFrame* frame, const std::function<void()>& open, const std::string& name)
{
    rwtest::RunModalScript(
        [&] {
            open();
            return INT_PTR(0);
        },
        {[](HWND) {}, [](HWND) {}, [](HWND) {},
         [&](HWND dialog) {
             RECT shot = WindowRect(frame->m_hWnd);
             const RECT box = WindowRect(dialog);
             ::UnionRect(&shot, &shot, &box);
             Shoot(shot, name);
             ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
         }});
}
} // namespace

// The program's own message box, as the program shows it (the harness collects its messages), for
// the update the updater refused.
const AppMessageFunction kProgramMessage = g_appMessage;

TEST(PanelShots, RefusedUpdateMessage)
{
    ShellHarness shell("PanelShotsMessage");
    ASSERT_TRUE(shell.Start());
    CMainFrame* frame = shell.Frame();
    ShootDialog(
        frame, [&] { kProgramMessage(LangMgr::GetText(L"update_refused_restart")); }, "update-refused-message");
    shell.Stop();
}

// Files and folders named in Chinese, Japanese, Korean, Cyrillic, Greek, Arabic and Hebrew: the
// task list and the parameter panel's file name, the Properties dialog (title and path), the
// folder browser's tree and Add Files' dialog; and a file named in Hebrew and Japanese at once, in the panel and the
// Properties.
TEST(PanelShots, NamesInEveryScript)
{
    PicturesBesideProgram pictures;
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    ShellHarness shell("PanelShotsNames");
    ASSERT_TRUE(shell.Start());
    CMainFrame* frame = shell.Frame();
    frame->SetWindowPos(nullptr, 20, 20, 900, 600, SWP_NOZORDER);
    const CString folder = coretest::WinPath(rwtest::ScratchDir("PanelShotsNames")) + L"\\\u52D5\u753B";
    ::CreateDirectoryW(folder, nullptr);
    const WCHAR* names[] = {
        L"\u4E2D\u6587\u89C6\u9891",       L"\u65E5\u672C\u8A9E\u306E\u52D5\u753B", L"\uD55C\uAD6D\uC5B4 \uC601\uC0C1",
        L"\u0412\u0438\u0434\u0435\u043E", L"\u0392\u03AF\u03BD\u03C4\u03B5\u03BF", L"\u0641\u064A\u062F\u064A\u0648",
        L"\u05E1\u05E8\u05D8\u05D5\u05DF"};
    const CString clip = coretest::WinPath(rwtest::Media(rwtest::kClipMp4));
    auto* list = dynamic_cast<CListWnd*>(frame->GetPanel(kTaskListPanel));
    ASSERT_NE(list, nullptr);
    for (const WCHAR* name : names)
    {
        const CString file = folder + L"\\" + name + L".mp4";
        ASSERT_TRUE(::CopyFileW(clip, file, FALSE));
        ::CreateDirectoryW(folder + L"\\" + name, nullptr);
        CString shown;
        EXPECT_TRUE(list->AddTaskRow(file, shown));
    }
    // A file named in Hebrew and Japanese at once.
    const CString mixed = folder + L"\\\u05E1\u05E8\u05D8\u05D5\u05DF \u65E5\u672C\u8A9E.mp4";
    ASSERT_TRUE(::CopyFileW(clip, mixed, FALSE));
    CString shown;
    EXPECT_TRUE(list->AddTaskRow(mixed, shown));
    list->SelectRow(1);
    list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    shell.Pump();
    Shoot(WindowRect(frame->m_hWnd), "names-list-and-panel");
    ShootDialog(
        frame, [&] { frame->SendMessage(WM_COMMAND, ID_FILE_PROPERTY); }, "names-properties");
    // A right-to-left name in the title and the path.
    list->SelectRow(6);
    list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    shell.Pump();
    ShootDialog(
        frame, [&] { frame->SendMessage(WM_COMMAND, ID_FILE_PROPERTY); }, "names-properties-hebrew");
    ShootDialog(
        frame, [&] { BrowseForFolderAt(folder + L"\\" + names[0]); }, "names-folder-browser");
    // Add Files' dialog, opened where files were added last: the names of that folder.
    shell.App()->m_settings.addfiles_path = folder;
    ShootDialog(
        frame, [&] { frame->SendMessage(WM_COMMAND, ID_FILE_ADDFILE); }, "names-add-files-dialog");
    // The name of two scripts in the panel's file name and the Properties' path.
    list->SelectRow(7);
    list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    shell.Pump();
    ShootDialog(
        frame, [&] { frame->SendMessage(WM_COMMAND, ID_FILE_PROPERTY); }, "names-properties-mixed");
}
