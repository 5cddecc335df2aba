#include "app/shell/ReelwrightApp.h"

#include "app/core/Helpers.h"
#include "app/core/LangMgr.h"
#include "app/core/BackgroundWork.h"
#include "app/core/Profiles.h"
#include "app/core/VideoManager.h"
#include "app/core/DownloadThread.h"
#include "app/core/ProcessShare.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/AppLog.h"
#include "app/shell/ErrorListDlg.h"
#include "app/shell/ListWnd.h"
#include "app/shell/LocaliseMenu.h"
#include "app/shell/MainFrame.h"
#include "app/shell/SkinStyle.h"
#include "engine/Engine.h"
#include "resources/resource.h"
#include "uilib/skin/SkinManager.h"

#include <commctrl.h>
#include <clocale>
#include <cstdlib>
#include <ctime>

const WCHAR kInstanceMutexName[] = L"VESSMARK_CONVERTER_2009";
const WCHAR kInstanceMessageName[] = L"converter_vessmark_621893792187";

namespace
{
const UINT kFindTimeoutMs = 2000;
const DWORD kFrameStyle = 0xCF0000; // WS_OVERLAPPEDWINDOW
const int kDefaultWidth = 900;
const int kDefaultHeight = 500;
// The saved place of a first start: none, the window is centred.
const RECT kNoPlacement = {-1, -1, -1, -1};
const int kBannerWidth = 50;
// The exit status of a start that could not make the main window.
const int kStartFailedStatus = 1;
const DWORD kSkinApplyOptions = 7;

UINT g_instanceMessage = 0;
CReelwrightApp* g_reelwrightApp = nullptr;

int DefaultAppMessage(const CString& text)
{
    return AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// What the update manager tells the user (a deleted package) is one of the program's messages.
void TellUpdate(const CString& key)
{
    g_appMessage(LangMgr::GetText(key));
}

// The skins by setting: the skin description resource, or none for "normal".
struct SkinChoice
{
    const WCHAR* setting;
    const WCHAR* resource;
};
const SkinChoice kSkins[] = {{L"aroma", L"NORMALBLUE_INI"}, {L"simple", L"NORMALAQUA_INI"}, {L"normal", nullptr}};

BOOL CALLBACK FindRunningInstance(HWND window, LPARAM found)
{
    DWORD_PTR answer = 0;
    if (::SendMessageTimeoutW(window, g_instanceMessage, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kFindTimeoutMs,
                              &answer) &&
        answer == g_instanceMessage)
    {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

AppMessageFunction g_appMessage = DefaultAppMessage;
EndProgramFunction g_endProgram = EndProcessAtOnce;

void EndProcessAtOnce(UINT exitCode)
{
    ::TerminateProcess(::GetCurrentProcess(), exitCode);
}

const WCHAR kHelpFileName[] = L"Reelwright.hlp";

UINT InstanceMessage()
{
    if (!g_instanceMessage)
        g_instanceMessage = ::RegisterWindowMessageW(kInstanceMessageName);
    return g_instanceMessage;
}

BEGIN_MESSAGE_MAP(CReelwrightApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT_CMD, OnAppAbout)
ON_COMMAND(ID_HELP_TOPIC, CWinApp::OnHelpIndex)
ON_COMMAND(ID_DEFAULT_HELP, CWinApp::OnHelpIndex)
ON_COMMAND(ID_HELP_CMD, CWinApp::OnHelp)
ON_COMMAND(ID_CONTEXT_HELP_CMD, CWinApp::OnContextHelp)
END_MESSAGE_MAP()

CReelwrightApp::CReelwrightApp() : m_mutex(nullptr), m_firstInstance(false), m_putAway(false), m_startFailure(0)
{
    g_reelwrightApp = this;
}

CReelwrightApp::~CReelwrightApp()
{
    if (g_reelwrightApp == this)
        g_reelwrightApp = nullptr;
}

CReelwrightApp* CReelwrightApp::Get()
{
    return g_reelwrightApp;
}

CString CReelwrightApp::HelpFilePath() const
{
    return (m_programDir.IsEmpty() ? GetAppDir() : m_programDir) + kHelpFileName;
}

void CReelwrightApp::WinHelp(DWORD_PTR, UINT)
{
    const CString path = HelpFilePath();
    if (::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
    {
        CString text;
        text.Format(LangMgr::GetText(L"err_no_help_file"), static_cast<LPCWSTR>(path));
        g_appMessage(text);
        return;
    }
    ::WinHelpW(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, path, HELP_FINDER, 0);
}

void CReelwrightApp::OnAppAbout()
{
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
}

BOOL CReelwrightApp::InitInstance()
{
    // Before anything else: the start, too, takes its share beside other work of the session it
    // was started in.
    StartOwnSession();
    if (m_programDir.IsEmpty())
        m_programDir = GetAppDir();
    SetLogFolder(m_programDir);
    InstanceMessage();
    m_mutex = ::CreateMutexW(nullptr, FALSE, kInstanceMutexName);
    if (!m_mutex || ::GetLastError() == ERROR_ALREADY_EXISTS)
    {
        HWND found = nullptr;
        ::EnumWindows(FindRunningInstance, LPARAM(&found));
        if (found)
            ::SendMessageW(found, WM_RW_COME_TO_FRONT, 0, 0);
        if (m_mutex)
            ::CloseHandle(m_mutex);
        m_mutex = nullptr;
        return FALSE;
    }
    m_firstInstance = true;

    WriteLog(L"%s\n", (LPCWSTR)CString(L'/', kBannerWidth));
    WriteLog(L"// Reelwright started on %s!\n", (LPCWSTR)FormatLogDate(INT64(time(nullptr))));
    srand(unsigned(time(nullptr)));
    setlocale(LC_ALL, "");
    INITCOMMONCONTROLSEX controls = {sizeof controls, 0xFF};
    ::InitCommonControlsEx(&controls);
    ::CoInitialize(nullptr);
    g_menuLocaliser = static_cast<MenuLocaliser>(LocaliseMenu);
    g_errorListHandler = ShowErrorListDlg;
    g_updateTell = TellUpdate;
    g_appLogWriter = WriteLogText;
    CWinApp::InitInstance();

    if (!do_some_init())
    {
        WriteLog(L"do_some_init failed!\n");
        return FALSE;
    }
    if (!create_main_frame())
    {
        WriteLog(L"create_main_frame failed!\n");
        ReportStartFailure();
        return FALSE;
    }
    // The updater restarted the program at its old version: the user learns it here, the
    // reason is in the log.
    if (m_update.m_updateRefused)
    {
        WriteLog(L"The updater refused the update; Reelwright runs its previous version\n");
        g_appMessage(LangMgr::GetText(L"update_refused_restart"));
    }
    if (m_update.IsCheckDue())
        m_update.StartCheck();
    SetEngineLogWindow(m_pMainWnd->GetSafeHwnd());
    g_engineLogSink = EngineLogCallback;
    return TRUE;
}

BOOL CReelwrightApp::OnIdle(LONG count)
{
    const BOOL more = CWinApp::OnIdle(count);
    // After the first turn of idle updates: the window is shown, painted and its commands set. Add
    // Files' dialog then finds the shell's icons made.
    if (count >= 1 && !m_shellWarmupBegun && m_pMainWnd && ::IsWindowVisible(m_pMainWnd->GetSafeHwnd()))
    {
        m_shellWarmupBegun = true;
        m_shellWarmup.Start(CListWnd::AddStartFolder(this, m_settings.addfiles_path));
    }
    return more;
}

bool CReelwrightApp::do_some_init()
{
    // The profiles load beside the settings, the skin and the languages, which they do not need,
    // and the languages beside the skin.
    CBackgroundWork profiles;
    const CString profileFolder = m_programDir + L"profiles";
    profiles.Begin([this, profileFolder] { LoadProfiles(m_categories, profileFolder); });
    m_update.m_programDir = m_programDir;
    SetDefaultSettings(m_settings, m_programDir);
    ApplySettings(m_settings, m_update);
    if (!LoadSettings(m_settings, m_update, m_programDir))
        save_config();

    CBackgroundWork languages;
    const CString languageFolder = m_programDir + L"lang\\", language = m_settings.language;
    languages.Begin([languageFolder, language] {
        LangMgr::ScanLanguages(languageFolder);
        LangMgr::SelectLanguage(language);
    });

    CWVPSkinManager* skins = WVPSkinManager();
    skins->GetMetrics()->RefreshMetrics();
    skins->SetApplyOptions(kSkinApplyOptions);
    skins->GetResourceFile()->m_hCallerModule = AfxGetResourceHandle();
    for (const SkinChoice& skin : kSkins)
        if (m_settings.skinstyle == skin.setting && skin.resource)
            WVPSkinLoadFromResources(AfxGetResourceHandle(), skin.resource);
    // The tint goes in before any window exists: installed later, every skinned window of the main
    // frame would take its colours again.
    CSkinStyle::ApplySkinColor(m_settings.skinstyle, m_settings.skincolor);

    g_backgroundConversion = m_settings.background ? 1 : 0;
    m_iniPath = m_programDir + L"Reelwright.ini";
    languages.Wait();
    CheckSelectedLanguage();

    if (m_commandLine.IsEmpty())
        m_commandLine = ::GetCommandLineW();
    if (m_update.ParseCommandLine(m_commandLine))
        save_config();
    else if (m_update.ApplyPendingUpdate())
        return false;

    profiles.Wait();
    if (FindProfileByName(m_categories, m_settings.param_sel, m_currentProfile))
        return true;
    if (!GetProfileAt(0, 0, m_categories, m_currentProfile))
    {
        g_appMessage(LangMgr::GetText(L"app_load_failed"));
        return false;
    }
    WriteLog(L"The profile \"%s\" of the settings is not among the loaded profiles; \"%s\" is used\n",
             (LPCWSTR)m_settings.param_sel, (LPCWSTR)m_currentProfile.m_name);
    return true;
}

bool CReelwrightApp::create_main_frame()
{
    CheckSavedPlacement();
    CMainFrame* frame = new CMainFrame();
    m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MAINFRAME, kFrameStyle, nullptr, nullptr))
    {
        // A window that failed after its creation had begun (Wine without a display driver fails it
        // after WM_NCCREATE) went through WM_NCDESTROY, which deleted the frame and took it off the
        // main window: it is deleted here only when that did not happen.
        if (m_pMainWnd == frame)
            delete frame;
        m_pMainWnd = nullptr;
        return false;
    }
    frame->ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE, 0, SWP_FRAMECHANGED);
    // The commands are enabled as the empty list allows before the window is first painted, and
    // before any message box of the start-up keeps the loop from its idle updates.
    frame->ShowStateNow();
    RestoreWindowPlacement();
    frame->UpdateWindow();
    return true;
}

void CReelwrightApp::ReportStartFailure()
{
    // No message box can show where no window can be made: the reason goes to the log and to the
    // standard error of whoever started the program, and the exit status tells the start failed.
    m_startFailure = kStartFailedStatus;
    WCHAR display[256] = L"";
    const DWORD length = ::GetEnvironmentVariableW(L"DISPLAY", display, DWORD(ARRAYSIZE(display)));
    CString line;
    line.Format(L"Reelwright cannot start: its main window could not be made (no display could be used; DISPLAY is "
                L"%s); it ends with status %d\n",
                length && length < ARRAYSIZE(display) ? (LPCWSTR)(CString(L"\"") + display + L"\"") : L"not set",
                m_startFailure);
    WriteLogText(line);
    const CStringA text(line);
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), (LPCSTR)text, DWORD(text.GetLength()), &written, nullptr);
}

void CReelwrightApp::CheckSelectedLanguage()
{
    // The language the settings name is the one in use, unless its file is missing or would not
    // load: then the one in use (or the built-in English texts) replaces it.
    const CString used = LangMgr::GetSelectedLanguage();
    if (!used.IsEmpty() && used.CompareNoCase(m_settings.language) == 0)
        return;
    const CString replacement = used.IsEmpty() ? CString(L"English") : used;
    WriteLog(L"The settings name the language \"%s\", which could not be loaded; %s\n", (LPCWSTR)m_settings.language,
             used.IsEmpty() ? L"the built-in English texts are used" : (LPCWSTR)(L"\"" + used + L"\" is used"));
    m_settings.language = replacement;
}

void CReelwrightApp::CheckSavedPlacement()
{
    // The saved place goes onto the work area of the monitor nearest to it: a place off every
    // screen, or larger than it, would start the program where nobody sees it.
    RECT& saved = m_settings.mainwndpos;
    if (::EqualRect(&saved, &kNoPlacement))
        return;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    RECT fitted = saved;
    const bool known = ::GetMonitorInfoW(::MonitorFromRect(&saved, MONITOR_DEFAULTTONEAREST), &monitor) &&
                       FitToWorkArea(fitted, monitor.rcWork);
    if (known && ::EqualRect(&fitted, &saved))
        return;
    if (!known)
        fitted = kNoPlacement;
    WriteLog(L"The settings place the main window at %d, %d, %d, %d, %s; it is placed at %d, %d, %d, %d\n",
             int(saved.left), int(saved.top), int(saved.right), int(saved.bottom),
             known ? L"beyond the work area of the nearest screen" : L"which is no rectangle", int(fitted.left),
             int(fitted.top), int(fitted.right), int(fitted.bottom));
    saved = fitted;
}

bool CReelwrightApp::GetSavedPlacement(RECT& place) const
{
    const RECT& saved = m_settings.mainwndpos;
    if (::IsRectEmpty(&saved))
        return false;
    place = saved;
    return true;
}

bool CReelwrightApp::RestoreWindowPlacement()
{
    CWnd* frame = m_pMainWnd;
    if (!frame || !frame->m_hWnd)
        return false;
    RECT saved = {};
    if (!GetSavedPlacement(saved))
    {
        frame->SetWindowPos(nullptr, 0, 0, kDefaultWidth, kDefaultHeight, SWP_NOMOVE | SWP_NOZORDER);
        frame->CenterWindow();
    }
    else
        frame->SetWindowPos(nullptr, saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top,
                            SWP_NOZORDER);
    frame->ShowWindow(m_settings.mainwndstate == 1 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    return true;
}

bool CReelwrightApp::save_config()
{
    if (SaveSettings(m_settings, m_update, m_programDir))
        return true;
    WriteLog(L"save_config: the settings could not be written to %s\n", (LPCWSTR)GetSettingsPath(m_programDir));
    return false;
}

void CReelwrightApp::PutAway()
{
    if (m_putAway)
        return;
    m_putAway = true;
    WriteCloseStep(L"do ExitInstance!\n");
    // The jobs wind down side by side while the rest is put away, and are waited for last.
    CVideoManager::BeginRemoveAll();
    WriteCloseStep(L"CVideoManager remove all!\n");
    CVideoManager::DeleteTempFiles();
    g_engineLogSink = nullptr;
    SetEngineLogWindow(nullptr);
    WriteCloseStep(L"CVideoManager DeleteTempFiles!\n");
    // A failed save is logged by save_config and shown: the user's changes are lost.
    if (!save_config())
        g_appMessage(LangMgr::GetText(L"err_save_settings"));
    WriteCloseStep(L"save_config!\n");
    if (m_update.m_download)
    {
        m_update.StopDownload(true);
        WriteCloseStep(L"release download!\n");
    }
}

void CReelwrightApp::WaitForRemovals()
{
    CVideoManager::WaitForRemovals();
    WriteCloseStep(L"CVideoManager removals ended!\n");
}

void CReelwrightApp::EndAfterClose()
{
    if (!m_firstInstance)
        return;
    try
    {
        PutAway();
        WaitForRemovals();
    }
    catch (...)
    {
        // The usual shutdown goes on with what is left.
        WriteLog(L"occer exception!\n");
        return;
    }
    WriteCloseStep(L"the process ends\n");
    // Nothing the user keeps is left to do: the windows, skins, profiles and threads go with the
    // process. Taking them down one by one, and Wine's own end of the process after that (every
    // library detached, then the C library's exit), took seconds on a loaded machine.
    g_endProgram(0);
}

void CReelwrightApp::HurryEnd(bool hurry)
{
    if (m_firstInstance && g_endProgram == EndProcessAtOnce)
        SetProcessNice(hurry ? kClosingNice : 0);
}

int CReelwrightApp::ExitInstance()
{
    if (!m_firstInstance)
        return CWinApp::ExitInstance();
    try
    {
        PutAway();
        clear_inst_all(m_categories);
        WriteLog(L"clear_inst_all!\n");
        if (m_settings.skinstyle != L"normal")
        {
            WVPSkinShutdown();
        }
        WriteLog(L"WVPSkinManager()->RemoveAll()!\n");
        WaitForRemovals();
        if (m_mutex)
        {
            ::ReleaseMutex(m_mutex);
            ::CloseHandle(m_mutex);
            m_mutex = nullptr;
        }
        m_firstInstance = false;
        ::CoUninitialize();
        const int status = CWinApp::ExitInstance();
        // A start that failed does not end as a success.
        return m_startFailure ? m_startFailure : status;
    }
    catch (...)
    {
        WriteLog(L"occer exception!\n");
        return -1;
    }
}
