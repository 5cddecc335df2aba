// Keeps the program up to date: fetches the update description, decides whether a newer version
// exists, downloads and verifies its package and hands it to the external updater (or runs the
// full installer). One instance, owned by the application object; UI thread only, but for the
// UpdateDescription, which the description's download fills on its own thread.
#pragma once

#include "app/core/DownloadThread.h"
#include "platform/mfc/Mfc.h"

#include <msxml.h>

#include <memory>

class CXmlDocument;

// Update folder: program folder + "update\".
CString GetUpdateDir();
// The downloaded description: update folder + "update.ini".
CString GetUpdateInfoPath();
// True when version a is lower than version b, both compared as dotted numbers ("5.0.0.8" before
// "5.0.0.10"); a missing part counts as 0, a part's digits end at its first non-digit.
bool CompareVersionText(const CString& a, const CString& b);

enum UpdateState
{
    kUpdateIdle = 0,
    kUpdateChecking = 1,
    kUpdateFound = 2,
    kUpdateDownloading = 3,
    kUpdateRestart = 4,
    kUpdateNewest = 5,
    kUpdateAborted = 6,
    kUpdateError = 7,
    kUpdateNetError = 8,
    // The server answered with an error (the description or package is not there).
    kUpdateServerError = 9,
    // The description is empty, damaged or far too large.
    kUpdateBadInfo = 10,
    // The package does not match its digest.
    kUpdateBadPackage = 11,
    // The server answered, then stopped answering before the download was whole.
    kUpdateStalled = 12,
    // The download broke off before it was whole.
    kUpdateCut = 13,
    // The package matches its digest, but the updater's rules refuse it.
    kUpdateRefused = 14,
};

// A check may start again after the state a failed or aborted one ended in.
bool IsCheckAllowedAfter(int state);

enum UpdateMode
{
    kUpdateModeAsk = 0,
    kUpdateModeDownload = 1,
    // No automatic check; a check the user asks for behaves as kUpdateModeAsk.
    kUpdateModeNever = 2,
};

// What a downloaded update description says, read on the download's worker thread; the manager
// takes it over on its own thread once the download reports.
struct UpdateDescription : public download_reader
{
    explicit UpdateDescription(const CString& currentVersion) : m_currentVersion(currentVersion)
    {
    }
    void ReadDownload(const CString& path) override;

    // The version the program runs, that the description is read against.
    CString m_currentVersion;
    // 1: a newer version with a package to fetch; 0: nothing newer; -2: damaged (or not read).
    int m_found = -2;
    CString m_latestVersion;
    CString m_minVersion;
    CString m_buildDate;
    int m_importance = 0;
    BOOL m_fullSetup = FALSE;
    CString m_packageUri;
    CString m_packageMd5;
    // The release notes in the system's language (see CUpdateTip::ReadReleaseNotes).
    CString m_releaseNotes;
};

class UpdateManager
{
  public:
    UpdateManager();
    ~UpdateManager();
    UpdateManager(const UpdateManager&) = delete;
    UpdateManager& operator=(const UpdateManager&) = delete;

    // The process-wide instance (the last one constructed), or null.
    static UpdateManager* Get();

    bool ParseCommandLine();
    bool ParseCommandLine(const WCHAR* commandLine);
    bool ApplyPendingUpdate();
    bool IsCheckDue() const;
    // Starts fetching the description; refused while a check or download runs and after a check
    // that found its answer. A check that has no answer within m_checkTimeLimitMs ends as a
    // network error (the UI thread's message loop delivers the time limit).
    bool StartCheck();
    // The user's abort: ends a running check at once, or the package download.
    void Abort();
    void OnCheckTimeLimit(UINT_PTR timer);
    int OnDownloadDone(int result);
    void OnDownloadProgress(ULONG progress, ULONG maximum);
    bool StartPackageDownload();
    // Reads the description (see UpdateDescription::m_found for the result) and takes it over.
    int ParseUpdateInfo(const CString& path);
    CString VerifyPackage();
    bool RunUpdater(const CString& packagePath, const CString& version);
    bool RunInstaller(const CString& packagePath);
    // Stops and frees the running download. A thread that has not ended within the stop's wait is
    // waited for at process exit (it ends from inside; nothing is terminated), otherwise left to end
    // by itself and reported as aborted; the log says which.
    void StopDownload(bool processExit = false);

    CString GetInfoUrl() const;
    CString GetPackagePath() const;
    // The program's options: arguments after the program name that begin with "-", without it.
    static void CollectOptions(const WCHAR* commandLine, CStringArray& options);

    // The "Update" section of the settings file. The stored mode is read, and the automatic-update
    // setting applied afterwards (SetAutoUpdate) overrides it; the stored current version is taken
    // when it is a valid version above the program's own.
    void LoadSettings(CXmlDocument* doc, IXMLDOMNode* section);
    bool SaveSettings(CXmlDocument* doc, IXMLDOMNode* section) const;
    // Automatic updates on: check when due and download at once; off: never check by itself.
    void SetAutoUpdate(bool on);

    // The program folder (with its final backslash); tests point it elsewhere.
    CString m_programDir;

    CString m_serverUrl;
    CString m_curVersion;
    int m_mode;
    int m_updateType;
    DWORD m_lastCheck;
    CString m_pendingFile;
    CString m_pendingVersion;
    CString m_latestVersion;
    CString m_minVersion;
    CString m_buildDate;
    int m_importance;
    BOOL m_fullSetup;
    CString m_packageUri;
    CString m_packageMd5;
    CString m_releaseNotes;
    CStringArray m_options;
    DownloadThread* m_download;
    int m_state;
    BYTE m_abort;
    ULONG m_progress;
    ULONG m_maximum;
    UINT m_checkTimeLimitMs;
    // The HTTP status of the last download's answer (0 when none came), for the text of a failure.
    DWORD m_serverStatus;
    // Set by the option the updater adds when it refused the package and restarted the program.
    bool m_updateRefused;
    // The last package a download brought and the manager deleted (its name, its published digest
    // and the state that said why), kept in the settings: a check that starts by itself does not
    // fetch it again, so that one download is reported once. A description that names another
    // package or digest, and a check an update window shows, fetch it.
    CString m_droppedFile;
    CString m_droppedMd5;
    int m_droppedState;
    // Update windows open that show the state (UpdateDlg). While none is, the manager tells the
    // user itself when it deletes a downloaded package (g_updateTell): a check that started by
    // itself at start-up has no window.
    int m_stateWindows;

  private:
    void StopCheckTimer();
    // Ends a running check in the state, its download stopped.
    void EndCheck(int state);
    CString UpdateDir() const;
    bool StartDownload(const CString& url, const CString& target, ULONGLONG byteLimit, DWORD timeLimitMs,
                       std::shared_ptr<download_reader> reader = nullptr);
    void TakeDescription(const UpdateDescription& description);
    bool StartProcess(const CString& commandLine);
    void ForgetPendingUpdate();
    void OnDescriptionDone(int result);
    void OnPackageDone(int result);
    // Deletes the downloaded package, which ends the check in the state, tells the user and keeps
    // what it was.
    void DropPackage(int state);
    // True when the description's package is the one last deleted and no update window shows the
    // check: it ends in the state of that deletion, fetching and telling nothing.
    bool SkipDroppedPackage();

    // The description the running check's download reads.
    std::shared_ptr<UpdateDescription> m_description;
    UINT_PTR m_checkTimer;
    // Reports still to come from downloads a check stopped; they are not answers.
    int m_staleReports;
    // Set while OnDownloadDone runs: its dialogs and the digest dispatch messages.
    bool m_inDownloadDone;
};

// What the manager asks the user (a language key; IDOK or IDCANCEL back), what it tells the user
// (a language key), the new-version dialog (IDOK to download) and how it starts a program
// (command line, current folder). The window layer and tests replace them.
typedef int (*UpdateAskFunction)(const CString& key);
typedef void (*UpdateTellFunction)(const CString& key);
typedef INT_PTR (*UpdateTipFunction)(UpdateManager& manager);
typedef bool (*UpdateStartFunction)(const CString& commandLine, const CString& folder);
extern UpdateAskFunction g_updateAsk;
extern UpdateTellFunction g_updateTell;
extern UpdateTipFunction g_updateTip;
extern UpdateStartFunction g_updateStart;
