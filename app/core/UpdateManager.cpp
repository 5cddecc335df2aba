/*
 * Carries an update from the check to the start of the program that installs it. StartCheck
 * fetches the description; OnDownloadDone takes the end of each download and, by m_state, passes
 * it to OnDescriptionDone, which may start the package download, or to OnPackageDone, which
 * verifies the package and starts the updater or the installer. m_download holds the one current
 * download and must be empty before another starts. A package the user puts off is remembered and
 * started by ApplyPendingUpdate, and the settings carry it, like a dropped package, into later
 * runs.
 */
#include "app/core/UpdateManager.h"

#include "app/core/DownloadThread.h"
#include "app/core/UpdateDlg.h"
#include "app/core/FileMD5.h"
#include "app/core/Helpers.h"
#include "app/core/LangMgr.h"
#include "app/core/XmlDocument.h"

#include "platform/updater/ZipPackage.h"

#include <shellapi.h>

#include <ctime>

namespace
{
const WCHAR kDefaultServer[] = L"http://reelwright.example.org/update_person/update_vintrel/";
const WCHAR kDefaultVersion[] = L"5.0.0.8";
const WCHAR kUpdateFolder[] = L"update\\";
const WCHAR kInfoName[] = L"update.txt";
const WCHAR kInfoFile[] = L"update.ini";
const WCHAR kHandOverName[] = L"update.mar";
const WCHAR kUpdaterName[] = L"updater.exe";
const WCHAR kNewerUpdaterName[] = L"updater-newer.ex1";
// RunUpdater fills this in order with the updater, the update folder, this process's id, the
// program folder, the program's file name and the new version.
const WCHAR kUpdaterCommand[] = L"\"%s\" \"%s\" %d \"%s\" \"%s\" -deleteupdate -setver=%s";
const WCHAR kInstallerCommand[] = L"\"%s\"";
const WCHAR kDeleteOption[] = L"deleteupdate";
// The updater adds it when it refused the package: the program then tells the user.
const WCHAR kRefusedOption[] = L"updaterefused";
const WCHAR kVersionOption[] = L"setver";
const WCHAR kVersionOptionSkip[] = L" \t=:";

const int kModulePathCapacity = 260;
const int kUpdateCommandCapacity = 1024;
const int kInfoTextCapacity = 1024;
const int kDigestLength = 32;
const int kVersionCapacity = 64;
// In seconds, as IsCheckDue compares it with a difference of time() values: 12 hours.
const INT64 kCheckInterval = 43200;
const UINT kDefaultCheckTimeLimitMs = 30000;
const UINT64 kMaxVersionPart = 0xFFFFFFFF;
// The description is a few lines of text: anything larger is refused while it arrives.
const ULONGLONG kDescriptionByteLimit = 64 * 1024;

UpdateManager* g_instance = nullptr;

int AskWithMessageBox(const CString& key)
{
    return AfxMessageBox(LangMgr::GetText(key), MB_OKCANCEL | MB_ICONQUESTION);
}

void TellWithMessageBox(const CString& key)
{
    AfxMessageBox(LangMgr::GetText(key), MB_OK | MB_ICONEXCLAMATION);
}

bool StartWithCreateProcess(const CString& commandLine, const CString& folder)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line it is given, so it gets a copy with a buffer
    // of its own.
    CString command = commandLine;
    const BOOL started = ::CreateProcessW(nullptr, command.GetBuffer(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                                          nullptr, folder, &startup, &process);
    command.ReleaseBuffer();
    if (!started)
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

DWORD NowLow32()
{
    // Cut to 32 bits to match m_lastCheck, which the settings keep as an int.
    return DWORD(UINT64(std::time(nullptr)) & 0xFFFFFFFF);
}

CString WithoutFinalBackslash(const CString& folder)
{
    // Inside quotes on a command line, a final backslash would escape the closing quote and join
    // the next arguments to the folder.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == L'\\')
        return folder.Left(folder.GetLength() - 1);
    return folder;
}

// A version as the updater and the program pass it on their command lines: dotted digits only,
// each part within 32 bits (a longer part would compare as another number).
bool IsVersionText(const CString& version)
{
    if (version.IsEmpty() || version.GetLength() > kVersionCapacity)
        return false;
    UINT64 part = 0;
    for (int i = 0; i < version.GetLength(); ++i)
    {
        if (version[i] == L'.')
        {
            part = 0;
            continue;
        }
        if (!(version[i] >= L'0' && version[i] <= L'9'))
            return false;
        part = part * 10 + UINT64(version[i] - L'0');
        // Tested after each digit, so the part is at most 0xFFFFFFFF before the next
        // multiplication and the 64-bit value cannot overflow.
        if (part > kMaxVersionPart)
            return false;
    }
    return true;
}

// Ends a check that ran out of time; a thread timer, so that no window is needed.
void CALLBACK CheckTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // An exception must not leave a callback that the system calls.
    try
    {
        if (UpdateManager* manager = UpdateManager::Get())
            manager->OnCheckTimeLimit(id);
    }
    catch (...)
    {
    }
}

bool IsDigestText(const CString& digest)
{
    // An MD5 digest is 16 bytes, written as 32 hexadecimal digits; both cases pass because
    // OnPackageDone compares without regard to case.
    if (digest.GetLength() != kDigestLength)
        return false;
    for (int i = 0; i < kDigestLength; ++i)
    {
        const WCHAR c = digest[i];
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F')))
            return false;
    }
    return true;
}

CString ReadInfoText(const WCHAR* section, const WCHAR* key, const CString& path)
{
    // A missing file, section or key gives an empty text, which ReadDownload then judges.
    CString text;
    ::GetPrivateProfileStringW(section, key, L"", text.GetBuffer(kInfoTextCapacity), kInfoTextCapacity, path);
    text.ReleaseBuffer();
    return text;
}

// The numbers of a dotted version, part by part.
UINT VersionPart(const CString& version, int& pos)
{
    // At the end of the text this returns 0 and leaves pos where it is, so a shorter version
    // compares as if filled up with zeros.
    UINT value = 0;
    while (pos < version.GetLength() && version[pos] >= L'0' && version[pos] <= L'9')
    {
        value = value * 10 + UINT(version[pos] - L'0');
        ++pos;
    }
    // Whatever follows the digits is passed over up to the dot: "8b.1" gives 8, then 1.
    while (pos < version.GetLength() && version[pos] != L'.')
        ++pos;
    if (pos < version.GetLength())
        ++pos;
    return value;
}

// What a failed download tells the user: the server's error answer, an answer that stopped or
// broke off, no HTTP answer (damaged: the description or the package, as the caller says), or no
// answer at all.
int DownloadFailureState(int result, int damagedState)
{
    switch (result)
    {
    case kDownloadDamaged:
        return damagedState;
    case kDownloadNotFound:
    case kDownloadServerError:
        return kUpdateServerError;
    case kDownloadStalled:
        return kUpdateStalled;
    case kDownloadCut:
        return kUpdateCut;
    case kDownloadAborted:
        return kUpdateAborted;
    default:
        return kUpdateNetError;
    }
}

// Clears a flag for the scope of a call, so that a call re-entered meanwhile is turned away.
class CReentryGuard
{
  public:
    explicit CReentryGuard(bool& flag) : m_flag(flag)
    {
        // The destructor clears the flag again, so it is released on each way out of the scope, an
        // exception included.
        m_flag = true;
    }
    ~CReentryGuard()
    {
        m_flag = false;
    }
    // The end of a copy would clear the flag while the first guard still needs it.
    CReentryGuard(const CReentryGuard&) = delete;
    CReentryGuard& operator=(const CReentryGuard&) = delete;

  private:
    bool& m_flag;
};
} // namespace

// These four pointers hold the steps that reach the user or start a process. Each caller tests its
// pointer for null and then acts as if the user had declined or the start had failed.
UpdateAskFunction g_updateAsk = AskWithMessageBox;
UpdateTellFunction g_updateTell = TellWithMessageBox;
UpdateTipFunction g_updateTip = ShowUpdateTip;
UpdateStartFunction g_updateStart = StartWithCreateProcess;

bool IsCheckAllowedAfter(int state)
{
    // While a check or download runs, and after kUpdateNewest, kUpdateRestart or kUpdateError, a
    // further check is turned away.
    return state == kUpdateIdle || state == kUpdateNetError || state == kUpdateAborted || state == kUpdateServerError ||
           state == kUpdateBadInfo || state == kUpdateBadPackage || state == kUpdateStalled || state == kUpdateCut ||
           state == kUpdateRefused;
}

bool CompareVersionText(const CString& a, const CString& b)
{
    int posA = 0, posB = 0;
    while (posA < a.GetLength() || posB < b.GetLength())
    {
        const UINT partA = VersionPart(a, posA);
        const UINT partB = VersionPart(b, posB);
        if (partA != partB)
            return partA < partB;
    }
    return false;
}

CString GetUpdateDir()
{
    const UpdateManager* manager = UpdateManager::Get();
    // The folder name is appended as it stands, so m_programDir must end with a backslash.
    return (manager ? manager->m_programDir : GetAppDir()) + kUpdateFolder;
}

CString GetUpdateInfoPath()
{
    return GetUpdateDir() + kInfoFile;
}

UpdateManager::UpdateManager()
    : m_programDir(GetAppDir()), m_serverUrl(kDefaultServer), m_curVersion(kDefaultVersion), m_mode(kUpdateModeAsk),
      m_updateType(0), m_lastCheck(0), m_importance(0), m_fullSetup(FALSE), m_download(nullptr), m_state(kUpdateIdle),
      m_abort(0), m_progress(0), m_maximum(0), m_checkTimeLimitMs(kDefaultCheckTimeLimitMs), m_serverStatus(0),
      m_updateRefused(false), m_droppedState(kUpdateBadPackage), m_stateWindows(0), m_checkTimer(0), m_staleReports(0),
      m_inDownloadDone(false)
{
    // Get returns the manager constructed last.
    g_instance = this;
}

UpdateManager::~UpdateManager()
{
    StopCheckTimer();
    // With true this waits until the download's thread has ended, because the thread must not
    // report to a manager that is gone.
    StopDownload(true);
    // Another manager may have taken the place since; it stays registered.
    if (g_instance == this)
        g_instance = nullptr;
}

UpdateManager* UpdateManager::Get()
{
    return g_instance;
}

CString UpdateManager::UpdateDir() const
{
    return m_programDir + kUpdateFolder;
}

CString UpdateManager::GetInfoUrl() const
{
    return m_serverUrl + kInfoName;
}

CString UpdateManager::GetPackagePath() const
{
    return UpdateDir() + m_packageUri;
}

void UpdateManager::CollectOptions(const WCHAR* commandLine, CStringArray& options)
{
    options.RemoveAll();
    if (!commandLine || !*commandLine)
        return;
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(commandLine, &count);
    if (!args)
        return;
    // The first argument is the program itself. Options are stored without their dash, and
    // arguments without a dash are dropped.
    for (int i = 1; i < count; ++i)
        if (args[i][0] == L'-')
            options.Add(args[i] + 1);
    ::LocalFree(args);
}

bool UpdateManager::ParseCommandLine()
{
    return ParseCommandLine(::GetCommandLineW());
}

bool UpdateManager::ParseCommandLine(const WCHAR* commandLine)
{
    CollectOptions(commandLine, m_options);
    // The result tells whether there was an option at all, known or not.
    if (m_options.GetSize() == 0)
        return false;
    for (INT_PTR i = 0; i < m_options.GetSize(); ++i)
    {
        const CString& option = m_options[i];
        if (option.CompareNoCase(kDeleteOption) == 0)
        {
            // The pending package lies in the folder deleted next, so its name must not outlive
            // it.
            ForgetPendingUpdate();
            DeleteFolderTree(UpdateDir());
        }
        else if (option.CompareNoCase(kRefusedOption) == 0)
            m_updateRefused = true;
        else if (option.Left(6).CompareNoCase(kVersionOption) == 0)
        {
            CString version = option.Mid(6);
            version.TrimLeft(kVersionOptionSkip);
            if (IsVersionText(version))
                m_curVersion = version;
        }
    }
    return true;
}

void UpdateManager::ForgetPendingUpdate()
{
    m_pendingFile.Empty();
    m_pendingVersion.Empty();
}

// Returns true only when the updater or the installer was started.
bool UpdateManager::ApplyPendingUpdate()
{
    bool started = false;
    const CString package = UpdateDir() + m_pendingFile;
    // Both names come from the settings and not from a fresh description, so they are tested again
    // before a path or a command line is built from them.
    if (IsPlainFileName(m_pendingFile) && IsVersionText(m_pendingVersion) && IsExistingFile(package))
    {
        const CString extension = m_pendingFile.Right(4);
        if (extension.CompareNoCase(L".zip") == 0)
            started = RunUpdater(package, m_pendingVersion);
        else if (extension.CompareNoCase(L".exe") == 0 && g_updateAsk && g_updateAsk(L"update_full") == IDOK)
            started = RunInstaller(package);
    }
    // Forgotten whatever the outcome, so that a package that failed or was declined is not offered
    // again at the next start.
    ForgetPendingUpdate();
    if (started)
        return true;
    // The waiting updater replaces the old one only when nothing was started, since Windows does
    // not let the file of a running program be overwritten.
    const CString newer = m_programDir + kNewerUpdaterName;
    if (IsExistingFile(newer))
        ::MoveFileExW(newer, m_programDir + kUpdaterName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    return false;
}

bool UpdateManager::IsCheckDue() const
{
    if (m_mode == kUpdateModeNever)
        return false;
    // Taken as a signed 64-bit difference, so a clock set back by more than the interval makes a
    // check due as well. With m_lastCheck at 0, before the first check, the difference is large
    // and a check is due.
    const INT64 difference = INT64(NowLow32()) - INT64(m_lastCheck);
    return difference > kCheckInterval || difference < -kCheckInterval;
}

bool UpdateManager::StartDownload(const CString& url, const CString& target, ULONGLONG byteLimit, DWORD timeLimitMs,
                                  std::shared_ptr<download_reader> reader)
{
    // A download that would not stop may still be running: no second one beside it.
    if (DownloadThread::LiveAbandoned() > 0)
        return false;
    DownloadThread* download = new DownloadThread(url, target);
    download->SetLimits(byteLimit, timeLimitMs);
    download->SetReader(std::move(reader));
    // Until the thread runs, the object belongs to this method and is deleted on failure;
    // afterwards m_download owns it and StopDownload disposes of it.
    if (!download->CreateThread())
    {
        delete download;
        return false;
    }
    m_download = download;
    return true;
}

bool UpdateManager::StartCheck()
{
    // One check per run; one that failed or was aborted may be tried again, once no download that
    // would not stop runs any more.
    if (!IsCheckAllowedAfter(m_state) || DownloadThread::LiveAbandoned() > 0)
        return false;
    // The updater must be there before anything is fetched. kUpdateError also turns later checks
    // away, see IsCheckAllowedAfter.
    if (!IsExistingFile(m_programDir + kUpdaterName))
    {
        m_state = kUpdateError;
        return false;
    }
    CreateDirectoryPath(UpdateDir());
    // Held by shared pointers here and in the download: the download's thread fills it, and
    // OnDescriptionDone takes it over.
    m_description = std::make_shared<UpdateDescription>(m_curVersion);
    if (!StartDownload(GetInfoUrl(), GetUpdateInfoPath(), kDescriptionByteLimit, m_checkTimeLimitMs, m_description))
    {
        m_description.reset();
        m_state = kUpdateError;
        return false;
    }
    m_state = kUpdateChecking;
    StopCheckTimer();
    // Without a window the system picks the timer's id, so it is kept for OnCheckTimeLimit to
    // compare. The callback runs from this thread's message loop.
    m_checkTimer = ::SetTimer(nullptr, 0, m_checkTimeLimitMs, CheckTimerProc);
    return true;
}

void UpdateManager::StopCheckTimer()
{
    if (m_checkTimer)
        ::KillTimer(nullptr, m_checkTimer);
    m_checkTimer = 0;
}

void UpdateManager::OnCheckTimeLimit(UINT_PTR timer)
{
    // A timer message already queued can still arrive after KillTimer; its id no longer matches.
    if (timer != m_checkTimer)
        return;
    m_checkTimer = 0;
    // While OnDownloadDone is at work the state may still be kUpdateChecking although the answer
    // has come, so the time limit no longer applies.
    if (m_state != kUpdateChecking || m_inDownloadDone)
        return;
    // A server that answered and then did not finish stopped answering; one that never answered
    // cannot be reached.
    EndCheck(m_download && m_download->GetHttpStatus() != 0 ? kUpdateStalled : kUpdateNetError);
}

void UpdateManager::EndCheck(int state)
{
    StopCheckTimer();
    // The stopped download still reports its end (or Stop reports for it): that report is stale.
    if (m_download)
        ++m_staleReports;
    StopDownload();
    m_state = state;
}

void UpdateManager::Abort()
{
    if (m_state == kUpdateChecking && !m_inDownloadDone)
        EndCheck(kUpdateAborted);
    else
    {
        // The state is left alone here: OnPackageDone sets kUpdateAborted, either from the
        // download's report or from this flag when the package had already arrived.
        m_abort = 1;
        StopDownload();
    }
}

bool UpdateManager::StartPackageDownload()
{
    // Cleared so that an earlier abort or an earlier download's counts do not carry over into this
    // one.
    m_abort = 0;
    m_progress = 0;
    m_maximum = 0;
    CreateDirectoryPath(UpdateDir());
    // The name becomes part of the address and of the local path, so only a plain file name is
    // taken; it must not lead out of the update folder.
    if (!IsPlainFileName(m_packageUri) ||
        !StartDownload(m_serverUrl + m_packageUri, GetPackagePath(), DownloadThread::kDefaultByteLimit,
                       DownloadThread::kDefaultTimeLimitMs))
    {
        m_state = kUpdateError;
        return false;
    }
    m_state = kUpdateDownloading;
    return true;
}

// Runs on the download's thread and writes only this object's fields; the manager copies them
// later with TakeDescription. m_found ends as 1 for an update to offer, 0 for none and -2 for a
// damaged description.
void UpdateDescription::ReadDownload(const CString& path)
{
    // Drop what the profile functions may have cached of an earlier description.
    ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
    m_latestVersion = ReadInfoText(L"UpdateInfo", L"LatestVersion", path);
    m_minVersion = ReadInfoText(L"UpdateInfo", L"MinVersion", path);
    m_buildDate = ReadInfoText(L"UpdateInfo", L"BuildDate", path);
    m_importance = int(::GetPrivateProfileIntW(L"UpdateInfo", L"Importance", 0, path));
    m_releaseNotes = CUpdateTip::ReadReleaseNotes(path);
    // Set before the tests, so that each return on damaged data leaves it in place.
    m_found = -2;
    // A description without the version it is about is damaged (or no description at all).
    if (m_latestVersion.IsEmpty() || !IsVersionText(m_latestVersion))
        return;
    // Only a version above the current one is offered.
    if (!CompareVersionText(m_currentVersion, m_latestVersion))
    {
        m_found = 0;
        return;
    }
    m_fullSetup = CompareVersionText(m_currentVersion, m_minVersion);
    const WCHAR* section = m_fullSetup ? L"FullSetup" : L"Partial";
    m_packageUri = ReadInfoText(section, L"URI", path);
    m_packageMd5 = ReadInfoText(section, L"MD5", path);
    if (IsPlainFileName(m_packageUri) && IsDigestText(m_packageMd5))
        m_found = 1;
}

int UpdateManager::ParseUpdateInfo(const CString& path)
{
    // The same reading as after a download, but done at once on the caller's thread.
    UpdateDescription description(m_curVersion);
    description.ReadDownload(path);
    TakeDescription(description);
    return description.m_found;
}

void UpdateManager::TakeDescription(const UpdateDescription& description)
{
    m_latestVersion = description.m_latestVersion;
    m_minVersion = description.m_minVersion;
    m_buildDate = description.m_buildDate;
    m_importance = description.m_importance;
    m_fullSetup = description.m_fullSetup;
    m_packageUri = description.m_packageUri;
    m_packageMd5 = description.m_packageMd5;
    m_releaseNotes = description.m_releaseNotes;
}

// Computes the digest only; OnPackageDone compares it. An empty text means that the file could not
// be read.
CString UpdateManager::VerifyPackage()
{
    FileMD5 digest;
    digest.Compute(GetPackagePath());
    if (!digest.IsOk())
        return CString();
    return digest.GetDigest();
}

void UpdateManager::OnDownloadProgress(ULONG progress, ULONG maximum)
{
    m_progress = progress;
    m_maximum = maximum;
}

// Returns -1 only when a package arrived and passed its tests but the updater or installer could
// not be started, otherwise 0.
int UpdateManager::OnDownloadDone(int result)
{
    // A stale report arriving while the dialogs or the digest dispatch messages is not a new one.
    if (m_inDownloadDone)
        return 0;
    // The report belongs to a check that EndCheck has ended. Taken as new, it would end a check
    // started since then.
    if (m_staleReports > 0)
    {
        --m_staleReports;
        return 0;
    }
    CReentryGuard guard(m_inDownloadDone);
    // The status of the server's answer, for the text of a failure.
    m_serverStatus = m_download ? m_download->GetHttpStatus() : 0;
    // This lets go of the download, so the status had to be read before it. It also empties
    // m_download for the package download that OnDescriptionDone may start.
    StopDownload();
    if (m_state == kUpdateChecking)
    {
        StopCheckTimer();
        OnDescriptionDone(result);
    }
    else if (m_state == kUpdateDownloading)
    {
        OnPackageDone(result);
        if (m_state == kUpdateError && result == kDownloadOk)
            return -1;
    }
    return 0;
}

void UpdateManager::OnDescriptionDone(int result)
{
    // The download's thread has read the description already; its download is gone by now.
    const std::shared_ptr<UpdateDescription> description = std::move(m_description);
    int found = 0;
    if (result == kDownloadOk)
    {
        found = description ? description->m_found : -2;
        if (description)
            TakeDescription(*description);
    }
    // Only a description that offers an update is kept, for the dialog's release notes.
    if (result != kDownloadOk || found <= 0)
        ::DeleteFileW(GetUpdateInfoPath());
    // A description over the size limit counts as damaged, like one that could not be understood.
    if (result == kDownloadTooLarge || (result == kDownloadOk && found == -2))
    {
        m_state = kUpdateBadInfo;
        return;
    }
    if (result != kDownloadOk)
    {
        m_state = DownloadFailureState(result, kUpdateBadInfo);
        return;
    }
    if (found <= 0)
    {
        m_state = kUpdateNewest;
        // The time is noted only when no newer version exists; a failed check or an offered update
        // leaves the earlier time for IsCheckDue.
        m_lastCheck = NowLow32();
        return;
    }
    // Asked before the dialog, so the user is not offered a package that would not be fetched.
    if (SkipDroppedPackage())
        return;
    // The state stays kUpdateFound while the dialog is open, and StartPackageDownload or the
    // refusal replaces it.
    m_state = kUpdateFound;
    if (m_mode == kUpdateModeDownload)
        StartPackageDownload();
    else if (g_updateTip && g_updateTip(*this) == IDOK)
        StartPackageDownload();
    else
        m_state = kUpdateAborted;
}

void UpdateManager::OnPackageDone(int result)
{
    if (result == kDownloadAborted)
    {
        m_state = kUpdateAborted;
        return;
    }
    if (result != kDownloadOk)
    {
        m_state = result == kDownloadTooLarge ? kUpdateBadPackage : DownloadFailureState(result, kUpdateBadPackage);
        return;
    }
    const CString digest = VerifyPackage();
    // The digest comes from the description, which IsDigestText has already tested for its form.
    if (digest.IsEmpty() || digest.CompareNoCase(m_packageMd5) != 0)
    {
        DropPackage(kUpdateBadPackage);
        return;
    }
    // A package that matches its digest can still be one the updater refuses (no archive it
    // opens, or entries its rules do not take): the same rules run here, so that the program is
    // not closed for it.
    if (!m_fullSetup)
    {
        // Only a partial package is an archive; a full setup is a program to run and skips this
        // test.
        CZipPackage archive;
        const bool loaded = archive.Load(GetPackagePath());
        if (!loaded || !archive.Check(WithoutFinalBackslash(m_programDir)))
        {
            WriteAppLog(L"The update package %s cannot be installed: %S; it was deleted\n", (LPCWSTR)GetPackagePath(),
                        archive.GetError());
            // An archive that does not load counts as damaged, one that loads but breaks the rules
            // as refused; the user gets a different text for each.
            DropPackage(loaded ? kUpdateRefused : kUpdateBadPackage);
            return;
        }
    }
    // The package came whole this time: an earlier deletion of it no longer counts.
    m_droppedFile.Empty();
    m_droppedMd5.Empty();
    // An abort can still come in while the digest is computed, when no download is left to stop.
    if (m_abort)
    {
        m_state = kUpdateAborted;
        return;
    }
    // Set before the question, so the state window already shows the restart text while the user
    // decides.
    m_state = kUpdateRestart;
    if (!g_updateAsk || g_updateAsk(L"update_ok") != IDOK)
    {
        // The package stays on the disk, and ApplyPendingUpdate finds it under this name.
        m_pendingFile = m_packageUri;
        m_pendingVersion = m_latestVersion;
        return;
    }
    const bool started = m_fullSetup ? RunInstaller(GetPackagePath()) : RunUpdater(GetPackagePath(), m_latestVersion);
    if (!started)
    {
        m_state = kUpdateError;
        return;
    }
    // The window is asked to close by a posted message, so this handler returns before the program
    // begins to shut down.
    HWND mainWindow = update_notify::Get().GetWindow();
    if (mainWindow)
        ::PostMessageW(mainWindow, WM_CLOSE, 0, 0);
}

bool UpdateManager::SkipDroppedPackage()
{
    // With a state window open the package is fetched again, since the user can see the outcome.
    // Name and digest must both match, so a package replaced under the same name is not skipped.
    if (m_stateWindows > 0 || m_droppedFile.IsEmpty() || m_packageUri.CompareNoCase(m_droppedFile) != 0 ||
        m_packageMd5.CompareNoCase(m_droppedMd5) != 0)
        return false;
    WriteAppLog(L"The update package %s (MD5 %s) was deleted after an earlier download: not fetched again\n",
                (LPCWSTR)m_packageUri, (LPCWSTR)m_packageMd5);
    // The stored state comes from the settings; any value other than kUpdateRefused is read as a
    // bad package.
    m_state = m_droppedState == kUpdateRefused ? kUpdateRefused : kUpdateBadPackage;
    return true;
}

void UpdateManager::DropPackage(int state)
{
    m_state = state;
    // Name and digest are kept for SkipDroppedPackage, which stops later checks from fetching the
    // same package again and again.
    m_droppedFile = m_packageUri;
    m_droppedMd5 = m_packageMd5;
    m_droppedState = state;
    ::DeleteFileW(GetPackagePath());
    // An open state window shows the new state by itself, so the message appears only without one.
    if (m_stateWindows == 0 && g_updateTell)
        g_updateTell(state == kUpdateRefused ? L"update_refused" : L"update_bad_package");
}

bool UpdateManager::StartProcess(const CString& commandLine)
{
    if (commandLine.GetLength() < kUpdateCommandCapacity && g_updateStart &&
        g_updateStart(commandLine, WithoutFinalBackslash(m_programDir)))
        return true;
    // A failed start drops the pending names and the whole update folder, the package included, so
    // the next attempt needs a new download.
    ForgetPendingUpdate();
    DeleteFolderTree(UpdateDir());
    return false;
}

bool UpdateManager::RunUpdater(const CString& packagePath, const CString& version)
{
    // The command line names only the folder, so the package first gets the fixed name there. A
    // package that already has it is not moved.
    const CString handOver = UpdateDir() + kHandOverName;
    if (packagePath.CompareNoCase(handOver) != 0 &&
        !::MoveFileExW(packagePath, handOver, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        return StartProcess(CString());
    WCHAR module[kModulePathCapacity] = {};
    ::GetModuleFileNameW(nullptr, module, kModulePathCapacity);
    CString programName = module;
    // Without a backslash ReverseFind gives -1, and Mid(0) keeps the whole name.
    programName = programName.Mid(programName.ReverseFind(L'\\') + 1);
    CString command;
    command.Format(kUpdaterCommand, m_programDir + kUpdaterName, WithoutFinalBackslash(UpdateDir()),
                   int(::GetCurrentProcessId()), WithoutFinalBackslash(m_programDir), programName, version);
    return StartProcess(command);
}

bool UpdateManager::RunInstaller(const CString& packagePath)
{
    CString command;
    // The quotes keep a path with spaces together as one word.
    command.Format(kInstallerCommand, packagePath);
    return StartProcess(command);
}

void UpdateManager::StopDownload(bool processExit)
{
    DownloadThread* download = m_download;
    if (!download)
        return;
    // Cleared before the stop, so a report or a second call that comes in meanwhile finds no
    // download to stop or delete.
    m_download = nullptr;
    if (download->Stop())
    {
        delete download;
        return;
    }
    if (processExit)
    {
        // Nothing is left to do but wait: the worker, woken from every wait of its transfer, ends
        // from inside however long a loaded machine takes. A thread ended from outside would keep
        // the locks it held from the rest of the program's end.
        WriteAppLog(L"The update download has not ended %u ms after its stop: waiting for it\n",
                    unsigned(DownloadThread::kStopWaitMs));
        download->Stop(INFINITE);
        delete download;
        WriteAppLog(L"The update download has ended\n");
        return;
    }
    WriteAppLog(L"The update download has not ended %u ms after its stop: left to end by itself\n",
                unsigned(DownloadThread::kStopWaitMs));
    // The thread still uses the object, so it is not deleted here. StartDownload refuses a new
    // download for as long as an abandoned one lives.
    download->Abandon();
}

void UpdateManager::LoadSettings(CXmlDocument* doc, IXMLDOMNode* section)
{
    if (!section)
        return;
    int value = 0;
    // A missing entry leaves the member as the constructor set it.
    if (CXmlDocument::GetChildInt(doc, section, L"updatemethod", value))
        m_mode = value;
    CXmlDocument::GetChildInt(doc, section, L"updatetype", m_updateType);
    // SaveSettings writes the time as an int; the cast back restores values above INT_MAX, which
    // are stored as negative numbers.
    if (CXmlDocument::GetChildInt(doc, section, L"lastupdate", value))
        m_lastCheck = DWORD(value);
    // The version an update set is kept here; the program's own counts when it is higher (a
    // newer program installed over older settings).
    CString version;
    if (CXmlDocument::GetChildString(doc, section, L"curversion", version) && IsVersionText(version) &&
        CompareVersionText(m_curVersion, version))
        m_curVersion = version;
    CXmlDocument::GetChildString(doc, section, L"updatefile", m_pendingFile);
    CXmlDocument::GetChildString(doc, section, L"updatever", m_pendingVersion);
    CXmlDocument::GetChildString(doc, section, L"droppedfile", m_droppedFile);
    CXmlDocument::GetChildString(doc, section, L"droppedmd5", m_droppedMd5);
    CXmlDocument::GetChildInt(doc, section, L"droppedstate", m_droppedState);
    CString server;
    if (CXmlDocument::GetChildString(doc, section, L"updateserver", server) && !server.IsEmpty())
    {
        // File names are appended directly to the address, so it must end with a slash.
        if (server[server.GetLength() - 1] != L'/')
            server += L'/';
        m_serverUrl = server;
    }
}

bool UpdateManager::SaveSettings(CXmlDocument* doc, IXMLDOMNode* section) const
{
    if (!section)
        return false;
    // The chain stops at the first entry that cannot be written; those after it are then not
    // written either.
    return CXmlDocument::SetChildInt(doc, section, L"updatemethod", m_mode) &&
           CXmlDocument::SetChildString(doc, section, L"curversion", m_curVersion) &&
           CXmlDocument::SetChildInt(doc, section, L"updatetype", m_updateType) &&
           CXmlDocument::SetChildInt(doc, section, L"lastupdate", int(m_lastCheck)) &&
           CXmlDocument::SetChildString(doc, section, L"updatefile", m_pendingFile) &&
           CXmlDocument::SetChildString(doc, section, L"updatever", m_pendingVersion) &&
           CXmlDocument::SetChildString(doc, section, L"updateserver", m_serverUrl) &&
           CXmlDocument::SetChildString(doc, section, L"droppedfile", m_droppedFile) &&
           CXmlDocument::SetChildString(doc, section, L"droppedmd5", m_droppedMd5) &&
           CXmlDocument::SetChildInt(doc, section, L"droppedstate", m_droppedState);
}

void UpdateManager::SetAutoUpdate(bool on)
{
    // On means that a found package is downloaded without the offer dialog; the question before
    // the installation still comes. The asking mode cannot be chosen through this method.
    m_mode = on ? kUpdateModeDownload : kUpdateModeNever;
}
