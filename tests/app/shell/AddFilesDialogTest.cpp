// Add Files' dialog in a new prefix, through the program: the first file dialog of a process makes
// the shell's image lists and the icons of every place it shows, a few thousand calls to the Wine
// server on the window's thread, which a loaded machine turned into tens of seconds of a deaf window
// and no dialog. The program makes them at its start on a thread of its own, and the window takes
// its messages while a dialog asked for sooner waits for the rest. The suite runs in a prefix of its
// own, a new copy of the test prefix, so that its process is the first to open the shell there.
#include "ModalScript.h"
#include "ShellHarness.h"

#include "app/shell/ListWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ShellWarmup.h"
#include "resources/resource.h"

#include <commctrl.h>
#include <functional>
#include <shlobj.h>

using shelltest::ShellHarness;

namespace
{
// The icons of the shell's small image list so far (the list is made on the first ask).
int AddFilesShellIcons()
{
    HIMAGELIST large = nullptr, smallList = nullptr;
    if (!::Shell_GetImageLists(&large, &smallList) || !smallList)
        return -1;
    return ::ImageList_GetImageCount(smallList);
}

// A settings file whose Add Files folder is an empty folder of the test's own, where the dialog
// lists no file.
std::string AddFilesEmptyFolderSettings(ShellHarness& shell)
{
    const std::string folder = shell.Path("empty");
    ::CreateDirectoryW(shelltest::Wide(rwtest::ToWin32Path(folder)), nullptr);
    return "<?xml version=\"1.0\"?><Corvantis><Basic><addfiles_path>" + rwtest::ToWin32Path(folder) +
           "</addfiles_path><autoupdate>false</autoupdate></Basic></Corvantis>";
}

// Starts the program with the settings of AddFilesEmptyFolderSettings; true when it started.
bool AddFilesStart(ShellHarness& shell)
{
    shelltest::WriteFile(shell.Path("Reelwright.xml"), AddFilesEmptyFolderSettings(shell));
    return shell.Start();
}

// Asks the frame for Add Files; once its Open dialog is up, `whileOpen` runs and the dialog is
// cancelled. True when the dialog came.
template <class WhileOpen> bool AddFilesThroughTheFrame(ShellHarness& shell, WhileOpen whileOpen)
{
    bool dialogSeen = false;
    rwtest::RunModalScript(
        [&] {
            shell.Frame()->SendMessage(WM_COMMAND, ID_FILE_ADDFILE);
            return IDCANCEL;
        },
        {[](HWND) {},
         [&](HWND dialog) {
             dialogSeen = ::GetDlgItem(dialog, IDOK) != nullptr;
             whileOpen();
             ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
         }});
    return dialogSeen;
}

// This runs first: the shell's first use in the process is the program's own.
TEST(AddFilesDialog, OpensWithEveryIconMadeAtTheStart)
{
    ShellHarness shell("AddFilesIcons");
    ASSERT_TRUE(AddFilesStart(shell));
    // The work is waited for however long it takes: a dialog waits for it only up to a limit.
    while (!shell.App()->m_shellWarmup.IsDone())
        ::Sleep(50);
    const int made = AddFilesShellIcons();
    // Beyond the ones the image lists start with: the places, the drives, the folders.
    EXPECT_GT(made, 3);
    int shown = -1;
    EXPECT_TRUE(AddFilesThroughTheFrame(shell, [&] { shown = AddFilesShellIcons(); }));
    // The dialog, with its places and the folders down to where it opened, made no icon itself.
    EXPECT_EQ(made, shown);
    shell.Stop();
}

// The shell's work held unfinished: Add Files waits for it with the window taking its messages (a
// timer's turn comes) and disabled, as a modal dialog's owner is, and opens the dialog once it is
// over.
HANDLE g_addFilesRelease = nullptr;
void AddFilesHeldWork(const CString&, const volatile LONG&)
{
    ::WaitForSingleObject(g_addFilesRelease, INFINITE);
}

// The shell's work replaced by `work` for a test, with the event that lets it go made: the real
// work and no event again at the test's end.
class AddFilesWorkInPlace
{
  public:
    explicit AddFilesWorkInPlace(CShellWarmup::Work work) : m_real(CShellWarmup::s_work)
    {
        g_addFilesRelease = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        CShellWarmup::s_work = work;
    }
    ~AddFilesWorkInPlace()
    {
        CShellWarmup::s_work = m_real;
        ::CloseHandle(g_addFilesRelease);
    }
    AddFilesWorkInPlace(const AddFilesWorkInPlace&) = delete;
    AddFilesWorkInPlace& operator=(const AddFilesWorkInPlace&) = delete;

  private:
    const CShellWarmup::Work m_real;
};

struct AddFilesTurn
{
    HWND frame = nullptr;
    bool came = false;
    bool frameDisabled = false;
    bool dialogOpen = false;
};
AddFilesTurn g_addFilesTurn;

BOOL CALLBACK AddFilesFindOpenDialog(HWND window, LPARAM found)
{
    WCHAR name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (::lstrcmpW(name, L"#32770") == 0 && ::GetWindow(window, GW_OWNER) == g_addFilesTurn.frame)
        *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

void CALLBACK AddFilesTakeTurn(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::KillTimer(nullptr, timer);
    g_addFilesTurn.came = true;
    g_addFilesTurn.frameDisabled = !::IsWindowEnabled(g_addFilesTurn.frame);
    ::EnumThreadWindows(::GetCurrentThreadId(), AddFilesFindOpenDialog,
                        reinterpret_cast<LPARAM>(&g_addFilesTurn.dialogOpen));
    ::SetEvent(g_addFilesRelease);
}

TEST(AddFilesDialog, WaitsForTheShellWithTheWindowAnswering)
{
    const AddFilesWorkInPlace work(AddFilesHeldWork);
    ShellHarness shell("AddFilesWaits");
    ASSERT_TRUE(AddFilesStart(shell));
    EXPECT_FALSE(shell.App()->m_shellWarmup.IsDone());
    g_addFilesTurn = AddFilesTurn();
    g_addFilesTurn.frame = shell.Frame()->GetSafeHwnd();
    ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, AddFilesTakeTurn);
    const bool dialogSeen = AddFilesThroughTheFrame(shell, [] {});
    EXPECT_TRUE(g_addFilesTurn.came);
    EXPECT_TRUE(g_addFilesTurn.frameDisabled);
    EXPECT_FALSE(g_addFilesTurn.dialogOpen);
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(shell.Frame()->IsWindowEnabled());
    shell.Stop();
}
// The shell's work that never ends (a shell call that waits for good): Add Files, by its tool
// button and by Ctrl+F, still opens its dialog once the wait's limit has passed, with the window
// enabled again, and the work is asked to end. The prefix has shown the dialog by now. The wait
// once had no limit, and the window stayed disabled with no dialog for good.
LONG g_addFilesAskedToStop = 0;
void AddFilesEndlessWork(const CString&, const volatile LONG& stop)
{
    while (!stop)
        ::WaitForSingleObject(g_addFilesRelease, 20);
    ::InterlockedExchange(&g_addFilesAskedToStop, 1);
    ::WaitForSingleObject(g_addFilesRelease, INFINITE);
}

TEST(AddFilesDialog, OpensPastAShellWorkThatNeverEnds)
{
    const AddFilesWorkInPlace work(AddFilesEndlessWork);
    ShellHarness shell("AddFilesEndless");
    ASSERT_TRUE(AddFilesStart(shell));
    ASSERT_FALSE(shell.App()->m_shellWarmup.IsDone());
    CMainFrame* frame = shell.Frame();
    CDialog* tools = frame->GetPanel(kToolBarPanel);
    ASSERT_NE(nullptr, tools);
    CWnd* button = tools->GetDlgItem(ID_FILE_ADDFILE);
    ASSERT_NE(nullptr, button);
    CWnd* list = frame->GetPanel(kTaskListPanel);
    ASSERT_NE(nullptr, list);
    CWnd* control = list->GetWindow(GW_CHILD);
    ASSERT_NE(nullptr, control);
    struct Road
    {
        const char* name;
        std::function<void()> ask;
    };
    const Road roads[] = {
        {"the tool button", [&] { button->SendMessage(BM_CLICK); }},
        {"Ctrl+F",
         [&] {
             BYTE keys[256] = {};
             keys[VK_CONTROL] = 0x80;
             ::SetKeyboardState(keys);
             control->PostMessage(WM_KEYDOWN, 'F', 1);
             shell.Pump(1);
             keys[VK_CONTROL] = 0;
             ::SetKeyboardState(keys);
         }},
    };
    for (const Road& road : roads)
    {
        bool dialogSeen = false, frameEnabled = false;
        rwtest::RunModalScript(
            [&] {
                road.ask();
                return IDCANCEL;
            },
            {[](HWND) {},
             [&](HWND dialog) {
                 dialogSeen = ::GetDlgItem(dialog, IDOK) != nullptr;
                 ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
             }});
        frameEnabled = frame->IsWindowEnabled() != FALSE;
        EXPECT_TRUE(dialogSeen) << road.name;
        EXPECT_TRUE(frameEnabled) << road.name;
    }
    EXPECT_EQ(1, g_addFilesAskedToStop);
    ::SetEvent(g_addFilesRelease);
    while (!shell.App()->m_shellWarmup.IsDone())
        ::Sleep(20);
    shell.Stop();
}
} // namespace
