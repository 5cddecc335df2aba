// Photographs the main window during a conversion (rows with progress bars and time left, a row
// selected while the focus is elsewhere, a name of Latin and Chinese letters), the question Delete
// asks on a converting row, the tooltip of a failed row in a Hebrew folder, the log window of the
// Latin and Chinese name, and the preview panel playing and stopped, into PNG files, for a person
// to look at (tools/screenshots.sh runs it; it is not a test).
// Usage: TaskListShots OUTPUT-FOLDER
#include "PngWriter.h"
#include "ShellHarness.h"
#include "TestMedia.h"

#include "DropFiles.h"
#include "ModalScript.h"
#include "app/core/VideoManager.h"
#include "app/shell/ListWnd.h"
#include "app/shell/LogDialog.h"
#include "app/shell/MainFrame.h"
#include "app/shell/PlayerWnd.h"
#include "platform/mfc/ExitSequence.h"
#include "resources/resource.h"

#include <shlobj.h>

namespace
{
const DWORD kHangLimitMs = 120000;

// True once every running task has shown some progress with its time left.
bool ConversionsUnderWay()
{
    int running = 0;
    for (const ConvertTask* task : g_tasks)
        if (task->m_state == kTaskRunning)
        {
            if (task->m_progress <= 0)
                return false;
            ++running;
        }
    return running > 0;
}

// Pumps until every file added to the list has its row (they are probed on worker threads).
void WaitForAdding(shelltest::ShellHarness& shell, const CListWnd& list)
{
    const DWORD start = ::GetTickCount();
    while (list.IsAdding() && ::GetTickCount() - start < kHangLimitMs)
    {
        shell.Pump(1);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    shell.Pump();
}

// Writes the screen's pixels under the window (and what covers it) into a PNG file.
bool Shoot(HWND window, const std::string& path)
{
    RECT rc;
    ::GetWindowRect(window, &rc);
    DibCanvas screen(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    HDC dc = ::GetDC(nullptr);
    ::BitBlt(screen.dc(), 0, 0, screen.width(), screen.height(), dc, 0, 0, SRCCOPY);
    ::ReleaseDC(nullptr, dc);
    ::GdiFlush();
    RECT all = {0, 0, screen.width(), screen.height()};
    ::IntersectRect(&rc, &rc, &all);
    const bool ok = rwtest::WritePng(path, screen, rc);
    printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

int Photograph(const std::string& folder)
{
    shelltest::ShellHarness shell("TaskListShots");
    const std::string outputs = shell.Path("out"), sources = shell.Path("sources");
    ::CreateDirectoryW(shelltest::Wide(rwtest::ToWin32Path(sources)), nullptr);
    shelltest::WriteFile(shell.Path("Reelwright.xml"),
                         "<?xml version=\"1.0\"?><Corvantis><Basic><showmenu>true</showmenu><max_tasks>2"
                         "</max_tasks><param_sel>MP4 H.264 Video</param_sel><output_path>" +
                             rwtest::ToWin32Path(outputs) + "</output_path></Basic></Corvantis>");
    if (!shell.Start())
        return 1;
    CMainFrame* frame = shell.Frame();
    CListWnd* list = frame ? frame->ListPanel() : nullptr;
    if (!list)
        return 1;
    frame->SetWindowPos(nullptr, 0, 0, 960, 640, SWP_NOZORDER);
    std::vector<CString> paths;
    const std::pair<const char*, const char*> files[] = {
        {rwtest::kLong25s, "Holiday at the sea.mp4"},
        // A name of Latin and Chinese letters.
        {rwtest::kLong25s, "portrait rot90 \xE6\x89\x8B\xE6\x9C\xBA.mp4"},
        {rwtest::kClipAvi, "Concert.avi"}};
    for (const auto& file : files)
    {
        const CString path = shelltest::Wide(rwtest::ToWin32Path(sources + "/" + file.second));
        ::CopyFileW(shelltest::Wide(rwtest::ToWin32Path(rwtest::Media(file.first))), path, FALSE);
        paths.push_back(path);
    }
    list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(paths)), 0);
    WaitForAdding(shell, *list);
    frame->SendMessage(WM_COMMAND, ID_ACTION_START);
    const DWORD start = ::GetTickCount();
    while (!ConversionsUnderWay() && ::GetTickCount() - start < kHangLimitMs)
    {
        shell.Pump(1);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    // The names whole, the Latin and Chinese one among them.
    list->m_list.SetColumnWidth(0, 200);
    // A row selected while the focus is in the parameter panel: the selection stays shown.
    list->SelectRow(0);
    if (CWnd* params = frame->GetPanel(kParamPanel))
        ::SetFocus(::GetWindow(params->m_hWnd, GW_CHILD) ? ::GetWindow(params->m_hWnd, GW_CHILD) : params->m_hWnd);
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    shell.Pump();
    bool ok = Shoot(frame->m_hWnd, folder + "/main-converting.png");
    // The progress bars in two more tints, Crimson and Blue: they take each tint's colour.
    for (const auto& tint : {std::make_pair(ID_COLOR_6, "crimson"), std::make_pair(ID_COLOR_3, "blue")})
    {
        frame->SendMessage(WM_COMMAND, tint.first);
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        shell.Pump();
        ok = Shoot(frame->m_hWnd, folder + "/main-converting-" + tint.second + ".png") && ok;
    }
    frame->SendMessage(WM_COMMAND, ID_COLOR_4);

    // Delete on a converting row asks first.
    rwtest::RunModalScript(
        [&] {
            frame->SendMessage(WM_COMMAND, ID_EDIT_DELETE);
            return INT_PTR(0);
        },
        {[&](HWND box) {
            ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            ok = Shoot(box, folder + "/main-delete-question.png") && ok;
            ::SendMessageW(box, WM_COMMAND, IDNO, 0);
        }});

    // A failed task: its row's tooltip gives the reason.
    for (int row = 0; row < list->m_list.GetItemCount(); ++row)
        list->m_list.SetCheck(row, FALSE);
    frame->SendMessage(WM_COMMAND, ID_ACTION_STOP);
    // In a folder of Hebrew letters, which the reason names.
    const std::string hebrew = sources + "/\xD7\xA1\xD7\xA8\xD7\x98";
    ::CreateDirectoryW(shelltest::Wide(rwtest::ToWin32Path(hebrew)), nullptr);
    const CString broken = shelltest::Wide(rwtest::ToWin32Path(hebrew + "/Broken.avi"));
    ::CopyFileW(shelltest::Wide(rwtest::ToWin32Path(rwtest::Media(rwtest::kClipAvi))), broken, FALSE);
    list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(std::vector<CString>{broken})), 0);
    WaitForAdding(shell, *list);
    ::CopyFileW(shelltest::Wide(rwtest::ToWin32Path(rwtest::Media(rwtest::kGarbageAvi))), broken, FALSE);
    const int last = list->m_list.GetItemCount() - 1;
    list->m_list.SetCheck(last, TRUE);
    frame->SendMessage(WM_COMMAND, ID_ACTION_START);
    const DWORD failing = ::GetTickCount();
    while (list->RowTipText(last).IsEmpty() && ::GetTickCount() - failing < kHangLimitMs)
    {
        shell.Pump(1);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    CRect rowRect;
    list->m_list.GetItemRect(last, &rowRect, LVIR_BOUNDS);
    CPoint point(rowRect.left + 60, rowRect.CenterPoint().y);
    ::ClientToScreen(list->m_list.m_hWnd, &point);
    ::SetCursorPos(point.x - 5, point.y);
    shell.Pump();
    ::SetCursorPos(point.x, point.y);
    const DWORD hovering = ::GetTickCount();
    while (!::IsWindowVisible(list->m_rowTip.m_hWnd) && ::GetTickCount() - hovering < 5000)
    {
        shell.Pump(1);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    shell.Pump();
    ok = Shoot(frame->m_hWnd, folder + "/main-failed-tip.png") && ok;

    // The log of the row with the Latin and Chinese name, in the log window.
    list->SelectRow(1);
    shell.Pump();
    frame->SendMessage(CLogDialog::kToggleMessage, 1, 0);
    shell.Pump();
    if (CLogDialog* log = frame->LogWindow())
    {
        log->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        shell.Pump();
        ok = Shoot(log->m_hWnd, folder + "/log-mixed-name.png") && ok;
        frame->SendMessage(CLogDialog::kToggleMessage, 0, 0);
        shell.Pump();
    }

    // The preview of a long clip played for a while and stopped, then another row selected: one
    // thumb on the slider, where the shown time is.
    if (auto* player = dynamic_cast<CPlayerWnd*>(frame->GetPanel(kPreviewPanel)))
    {
        list->SelectRow(0);
        shell.Pump();
        player->ShowTask(list->TaskIdOfRow(0));
        player->OnPlayPause();
        const DWORD playing = ::GetTickCount();
        while (player->Session().PollPosition() < 6 && ::GetTickCount() - playing < 30000)
        {
            shell.Pump(1);
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        player->SendMessage(WM_TIMER, CPlayerWnd::kPositionTimer);
        shell.Pump();
        ok = Shoot(player->m_hWnd, folder + "/preview-playing.png") && ok;
        player->OnStop();
        list->SelectRow(1);
        player->ShowTask(list->TaskIdOfRow(1));
        shell.Pump();
        ok = Shoot(player->m_hWnd, folder + "/preview-stopped-other-row.png") && ok;
    }
    shell.Stop();
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: TaskListShots OUTPUT-FOLDER\n");
        return 2;
    }
    const int status = Photograph(argv[1]);
    AfxRunExitHandlers();
    return status;
}
