// The application object: runs start-up (single instance, settings, skin, language, command
// line, pending update, profiles, main frame) and shutdown (tasks, settings, download, profiles,
// skin). It owns the settings, the update manager, the profile categories and the current
// profile. The program has one instance (a global of the program); tests make their own.
#pragma once

#include "app/core/PrivateMessages.h"
#include "app/core/ConvertSetting.h"
#include "app/core/LeftShowItem.h"
#include "app/core/UpdateManager.h"
#include "app/shell/AppSettings.h"
#include "app/shell/ShellWarmup.h"
#include "platform/mfc/Mfc.h"

// The name of the single-instance mutex and of the registered message the running window answers.
extern const WCHAR kInstanceMutexName[];
extern const WCHAR kInstanceMessageName[];
// The registered message's number (0 until start-up registered it).
UINT InstanceMessage();

class CReelwrightApp : public CWinApp
{
  public:
    CReelwrightApp();
    ~CReelwrightApp() override;

    // The running application object, or null.
    static CReelwrightApp* Get();

    BOOL InitInstance() override;
    // The shutdown: PutAway, then the profiles and the skin freed, the removed jobs waited for, the
    // single-instance mutex released.
    int ExitInstance() override;
    // The loop's idle time: once the main window is shown and the loop first rests, the shell's
    // warm-up for the file dialogs starts.
    BOOL OnIdle(LONG count) override;
    // What of the shutdown outlives the program: every task's job asked to end and removed, the
    // thumbnails deleted, the settings saved, a download stopped. Runs once.
    void PutAway();
    // After the main window's close: PutAway, the removed jobs waited for (their unfinished files
    // gone), then the process ends through g_endProgram. Where that returns (tests), the window's
    // destruction and ExitInstance follow as usual.
    void EndAfterClose();
    // The close that ends the process at once (g_endProgram's own end) gives every thread of the
    // process a larger share of the processors (true), or takes it back (false) when the close
    // is called off; a process that goes on after the close (tests) keeps its share.
    void HurryEnd(bool hurry);
    // Opens the help file's contents; where no help file is installed, says so, naming it.
    void WinHelp(DWORD_PTR data, UINT command) override;
    // The help file the help commands open: "Reelwright.hlp" in the program folder.
    CString HelpFilePath() const;

    // Start-up pieces, in the order InitInstance runs them.
    bool do_some_init();
    bool create_main_frame();
    bool RestoreWindowPlacement();
    // Puts the saved place of the main window onto the nearest monitor's work area; a changed
    // place is logged. Runs before the main frame is made.
    void CheckSavedPlacement();
    // Replaces the settings' language by the one in use when it could not be loaded, logged.
    void CheckSelectedLanguage();
    // The main window's place saved by the last run (checked by CheckSavedPlacement); false when
    // none was saved.
    bool GetSavedPlacement(RECT& place) const;
    bool save_config();
    // A start that could not make the main window: says why in the log and on standard error, and
    // makes the exit status a failure's.
    void ReportStartFailure();

    AppSettings m_settings;
    HANDLE m_mutex;
    UpdateManager m_update;
    // The shell's first use, made on a thread of its own for the file dialogs once the main window
    // is shown and the loop rests (its few thousand requests to the Wine server then do not delay
    // the window's making).
    CShellWarmup m_shellWarmup;
    bool m_shellWarmupBegun = false;
    CategoryArray m_categories;
    ConvertSetting m_currentProfile;
    CString m_iniPath;
    // The program folder (with its final backslash): settings, log, languages, profiles.
    CString m_programDir;
    // The command line the update options are read from (the process's own unless set).
    CString m_commandLine;
    // True once this process owns the single-instance mutex; only then do shutdown steps run.
    bool m_firstInstance;
    // True once PutAway ran.
    bool m_putAway;
    // The process's exit status when the start failed (no main window could be made), else 0.
    int m_startFailure;

    afx_msg void OnAppAbout();

  protected:
    DECLARE_MESSAGE_MAP()

  private:
    void WaitForRemovals();
};

// The message box of the program's failures (no profiles, settings not saved, an output folder
// that cannot be made); tests replace it.
typedef int (*AppMessageFunction)(const CString& text);
extern AppMessageFunction g_appMessage;

// Ends the program's process at once with the exit code (TerminateProcess of the process itself);
// tests replace it.
typedef void (*EndProgramFunction)(UINT exitCode);
extern EndProgramFunction g_endProgram;
void EndProcessAtOnce(UINT exitCode);
