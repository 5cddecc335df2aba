// Photographs the running program into PNG files for a person to look at (tools/screenshots.sh
// runs it with RW_SHOT_DIR set; it is not part of the suite): the main window in each look, with
// the menu bar hidden and in every tint, the Simple look's open menu in the Tan and Green tints (its
// first item reached by a real key, nothing repainted on purpose), the
// idle preview panel in every tint, the Options dialog, the About box, the custom resolution
// and split dialogs, the preview panel playing, and a selected row before and after Edit > Remove
// All.
#include "ShellHarness.h"

#include "MenuHighlightShot.h"
#include "ModalScript.h"
#include "ScreenShot.h"
#include "TestMedia.h"
#include "tests/app/core/CoreTestUtil.h"
#include "app/core/VideoManager.h"
#include "app/shell/CustomSplitDlg.h"
#include "app/shell/ListWnd.h"
#include "app/shell/PlayerWnd.h"
#include "app/shell/ResolutionDlg.h"
#include "app/shell/SkinStyle.h"
#include "resources/resource.h"

#include <stdlib.h>

using shelltest::ShellHarness;

namespace
{
std::string ShotDir()
{
    const char* dir = ::getenv("RW_SHOT_DIR");
    return dir && *dir ? dir : rwtest::ScratchDir("MainWindowShots");
}

// The window as it is on the screen now, into "<name>.png". Inside a dialog's loop nothing is
// pumped, so that the dialog's next scripted step cannot run before the picture is taken.
void Shoot(ShellHarness& shell, HWND window, const std::string& name, bool pump = true)
{
    if (pump)
        shell.Pump();
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (pump)
        shell.Pump();
    RECT rect;
    ::GetWindowRect(window, &rect);
    const std::string path = ShotDir() + "/" + name + ".png";
    EXPECT_TRUE(rwtest::ShootScreenRect(rect, path)) << path;
}

void Command(ShellHarness& shell, UINT id)
{
    shell.Frame()->SendMessage(WM_COMMAND, id);
    shell.Pump();
}

// The open menu photographed from inside its loop with the window behind it: its first item
// highlighted by a real key, then the picture as the screen shows it (nothing repainted on
// purpose), then the menu closed.
struct OpenMenuShot
{
    HWND frame = nullptr;
    std::string path;
    bool shot = false;
};
OpenMenuShot g_menuShot;

void ShootOpenMenu(HWND popup)
{
    RECT shot, menu;
    ::GetWindowRect(g_menuShot.frame, &shot);
    ::GetWindowRect(popup, &menu);
    ::UnionRect(&shot, &shot, &menu);
    g_menuShot.shot = rwtest::ShootScreenRect(shot, g_menuShot.path);
}
} // namespace

TEST(MainWindowShots, LooksTintsAndDialogs)
{
    ShellHarness shell("Shots");
    // The preview panel's idle picture, which the program finds beside its module (the build puts it
    // beside the test programs too).
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(GetAppDir() + L"devicepic\\device.bmp"));
    ASSERT_TRUE(shell.Start());
    CMainFrame* frame = shell.Frame();
    // At the size the program starts with, and at a larger one: the empty list shows every column,
    // the Source column's end inside it, and no horizontal scroll bar.
    auto checkEmptyList = [&](const char* when) {
        CListWnd* list = frame->ListPanel();
        ASSERT_NE(list, nullptr);
        shell.Pump();
        EXPECT_FALSE(::GetWindowLongW(list->m_list.m_hWnd, GWL_STYLE) & WS_HSCROLL) << when;
        CRect client, source;
        list->m_list.GetClientRect(&client);
        ASSERT_TRUE(::SendMessageW(::GetDlgItem(list->m_list.m_hWnd, 0), HDM_GETITEMRECT, CListWnd::kColumnPath,
                                   LPARAM(&source)));
        EXPECT_LE(source.right, client.right) << when;
        EXPECT_GE(source.Width(), 100) << when;
    };
    checkEmptyList("at the start");
    Shoot(shell, frame->m_hWnd, "main-start-size-empty-list");
    frame->SetWindowPos(nullptr, 20, 20, 900, 600, SWP_NOZORDER);
    checkEmptyList("at 900 x 600");
    Command(shell, ID_TOOL_SHOWMENU);
    const struct
    {
        UINT command;
        const char* name;
    } looks[] = {{ID_SKIN_NORMAL, "normal"}, {ID_SKIN_SIMPLE, "simple"}, {ID_SKIN_AROMA, "aroma"}};
    for (const auto& look : looks)
    {
        Command(shell, look.command);
        Shoot(shell, frame->m_hWnd, std::string("main-") + look.name);
        Command(shell, ID_TOOL_SHOWMENU);
        Shoot(shell, frame->m_hWnd, std::string("main-") + look.name + "-nomenu");
        Command(shell, ID_TOOL_SHOWMENU);
    }
    for (int i = 0; i < CSkinStyle::kTintCount; i++)
    {
        Command(shell, CSkinStyle::Tint(i).command);
        Shoot(shell, frame->m_hWnd, "main-aroma-tint" + std::to_string(i));
    }
    Command(shell, ID_COLOR_0);

    // The Simple look's open menu in the tints whose highlight is not the system's blue, and the
    // preview panel's idle picture in every tint.
    Command(shell, ID_SKIN_SIMPLE);
    for (const auto& tint : {std::make_pair(1, "tan"), std::make_pair(4, "green")})
    {
        Command(shell, CSkinStyle::Tint(tint.first).command);
        g_menuShot = OpenMenuShot();
        g_menuShot.frame = frame->m_hWnd;
        g_menuShot.path = ShotDir() + "/main-simple-menu-" + tint.second + ".png";
        rwtest::ShootMenuHighlight(
            rwtest::MenuReach::ArrowKey, [&] { frame->m_wndMenuBar.TrackPopup(0); }, &ShootOpenMenu);
        EXPECT_TRUE(g_menuShot.shot) << g_menuShot.path;
        shell.Pump();
    }
    // File > Properties, which no task lets be chosen, under the pointer in Simple green and Aroma
    // crimson and reached by the arrow keys in the normal look: the item stays unhighlighted, its
    // grey text readable.
    const UINT kPropertiesItem = 3;
    const struct
    {
        UINT look;
        int tint;
        rwtest::MenuReach reach;
        const char* name;
    } disabledShots[] = {{ID_SKIN_SIMPLE, 4, rwtest::MenuReach::Pointer, "hovered-simple-green"},
                         {ID_SKIN_AROMA, 6, rwtest::MenuReach::Pointer, "hovered-aroma-crimson"},
                         {ID_SKIN_NORMAL, 0, rwtest::MenuReach::ArrowKey, "keys-normal"}};
    for (const auto& c : disabledShots)
    {
        Command(shell, c.look);
        Command(shell, CSkinStyle::Tint(c.tint).command);
        g_menuShot = OpenMenuShot();
        g_menuShot.frame = frame->m_hWnd;
        g_menuShot.path = ShotDir() + "/main-menu-disabled-" + c.name + ".png";
        rwtest::ShootMenuHighlight(
            c.reach, [&] { frame->m_wndMenuBar.TrackPopup(0); }, &ShootOpenMenu, kPropertiesItem);
        EXPECT_TRUE(g_menuShot.shot) << g_menuShot.path;
        shell.Pump();
    }
    // The Help menu of the hidden menu bar, as its key opens it: it hangs below the tool bar.
    if (frame->m_wndMenuBar.IsWindowVisible())
        Command(shell, ID_TOOL_SHOWMENU);
    g_menuShot = OpenMenuShot();
    g_menuShot.frame = frame->m_hWnd;
    g_menuShot.path = ShotDir() + "/main-help-menu-hidden-bar.png";
    rwtest::ShootMenuHighlight(
        rwtest::MenuReach::ArrowKey, [&] { frame->m_wndMenuBar.TrackPopup(4); }, &ShootOpenMenu);
    EXPECT_TRUE(g_menuShot.shot) << g_menuShot.path;
    shell.Pump();
    Command(shell, ID_SKIN_SIMPLE);
    CWnd* preview = frame->GetPanel(kPreviewPanel);
    ASSERT_NE(preview, nullptr);
    for (int i = 0; i < CSkinStyle::kTintCount; i++)
    {
        Command(shell, CSkinStyle::Tint(i).command);
        Shoot(shell, preview->m_hWnd, "preview-idle-tint" + std::to_string(i));
    }
    Command(shell, ID_COLOR_0);

    rwtest::RunModalScript(
        [&] {
            frame->SendMessage(WM_COMMAND, ID_TOOL_OPTION);
            return INT_PTR(0);
        },
        {[](HWND) {}, [](HWND) {}, [](HWND) {}, // turns of its loop: every control paints
         [&](HWND sheet) { Shoot(shell, sheet, "options-general", false); },
         [&](HWND sheet) { ::SendMessageW(sheet, PSM_SETCURSEL, 1, 0); },
         [&](HWND sheet) {
             // The longest completion action chosen, so that the picture shows whether it fits.
             HWND page = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
             ::SendDlgItemMessageW(page, IDC_OPT_POST, CB_SETCURSEL, 2, 0);
         },
         [&](HWND sheet) {
             Shoot(shell, sheet, "options-convert", false);
             ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
         }});
    rwtest::RunModalScript(
        [&] {
            frame->SendMessage(WM_COMMAND, ID_APP_ABOUT_CMD);
            return INT_PTR(0);
        },
        {[](HWND) {}, // one more turn of the dialog's loop: the box reaches the screen
         [&](HWND about) {
             Shoot(shell, about, "about", false);
             ::SendMessageW(about, WM_COMMAND, IDOK, 0);
         }});

    // The custom resolution dialog with its note in full, and the custom split dialog, each
    // centred on the main window (the second picture shows the window behind it).
    CResolutionDlg resolution(frame);
    resolution.m_width = 640;
    resolution.m_height = 480;
    rwtest::RunModalScript([&] { return resolution.DoModal(); },
                           {[](HWND) {}, [](HWND) {}, [](HWND) {}, // turns of its loop: every control paints
                            [&](HWND dialog) {
                                Shoot(shell, frame->m_hWnd, "resolution-on-main", false);
                                Shoot(shell, dialog, "resolution", false);
                                // Its standard sizes dropped down, each with its dimensions.
                                HWND sizes = ::GetDlgItem(dialog, CResolutionDlg::kReferenceId);
                                ::SendMessageW(sizes, CB_SHOWDROPDOWN, TRUE, 0);
                                ::RedrawWindow(dialog, nullptr, nullptr,
                                               RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                                COMBOBOXINFO combo = {};
                                combo.cbSize = sizeof combo;
                                RECT shot = {}, dropped = {};
                                ::GetWindowRect(dialog, &shot);
                                if (::GetComboBoxInfo(sizes, &combo) && ::GetWindowRect(combo.hwndList, &dropped))
                                    ::UnionRect(&shot, &shot, &dropped);
                                ::UpdateWindow(combo.hwndList);
                                ::Sleep(300);
                                EXPECT_TRUE(rwtest::ShootScreenRect(shot, ShotDir() + "/resolution-list-open.png"));
                                ::SendMessageW(sizes, CB_SHOWDROPDOWN, FALSE, 0);
                                ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                            }});
    CCustomSplitDlg split(frame);
    split.m_mode = CCustomSplitDlg::kTimeMode;
    split.m_value = L"0.5";
    rwtest::RunModalScript([&] { return split.DoModal(); }, {[](HWND) {}, [](HWND) {}, [](HWND) {},
                                                             [&](HWND dialog) {
                                                                 Shoot(shell, frame->m_hWnd, "split-time-on-main",
                                                                       false);
                                                                 Shoot(shell, dialog, "split-time", false);
                                                                 ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                                                             }});

    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int id = CVideoManager::AddTask(L"clip.mp4", coretest::WinPath(rwtest::Media(rwtest::kLong25s)),
                                          shell.App()->m_currentProfile);
    frame->SetSelection({id});
    CPlayerWnd* player = dynamic_cast<CPlayerWnd*>(frame->GetPanel(kPreviewPanel));
    ASSERT_NE(player, nullptr);
    player->SendMessage(WM_COMMAND, MAKEWPARAM(CPlayerWnd::kPlayId, BN_CLICKED),
                        LPARAM(::GetDlgItem(player->GetSafeHwnd(), CPlayerWnd::kPlayId)));
    const DWORD start = ::GetTickCount();
    while (player->Session().PollPosition() < 2 && ::GetTickCount() - start < 20000)
    {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        shell.Pump(1);
    }
    Shoot(shell, frame->m_hWnd, "main-preview-playing");
    player->SendMessage(WM_COMMAND, MAKEWPARAM(CPlayerWnd::kStopId, BN_CLICKED),
                        LPARAM(::GetDlgItem(player->GetSafeHwnd(), CPlayerWnd::kStopId)));
    frame->SetSelection({});
    CVideoManager::RemoveAll();
    // A row of the list selected, then Edit > Remove All: the preview goes back to its idle picture.
    const int row = shelltest::AddListTask(frame, coretest::WinPath(rwtest::Media(rwtest::kClipMp4)));
    ASSERT_GE(row, 0);
    shelltest::SelectListTasks(frame, {row});
    Shoot(shell, frame->m_hWnd, "main-row-selected");
    Command(shell, ID_EDIT_EMPTY);
    Shoot(shell, frame->m_hWnd, "main-after-remove-all");
    shell.Stop();
}
