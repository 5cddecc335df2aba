#include "RwTest.h"

#include "HttpTestServer.h"
#include "UpdateTestUtil.h"
#include "WideText.h"
#include "app/core/ComHolders.h"
#include "app/core/FileMD5.h"
#include "app/core/Helpers.h"
#include "app/core/XmlDocument.h"
#include "platform/updater/ZipPackage.h"
#include "tests/support/TestZip.h"

#include <ctime>
#include <vector>

using coretest::ReadFile;
using coretest::Utf8;
using coretest::WinPath;
using coretest::WriteFile;
using updatetest::IsUnixFile;
using updatetest::PumpUntil;

namespace
{
// The MD5 digest of the bytes, through a scratch file.
std::string DigestOf(const std::string& bytes)
{
    const std::string path = rwtest::ScratchDir("UpdatePackageDigest") + "/bytes";
    WriteFile(path, bytes);
    FileMD5 digest;
    digest.Compute(WinPath(path));
    return coretest::Narrow(digest.GetDigest());
}

// A real update package (the manager opens it before it closes the program), made once per run.
const std::string& PackageBytes()
{
    static const std::string bytes = [] {
        const std::string path = rwtest::ScratchDir("UpdatePackage") + "/pkg.zip";
        std::string content;
        for (int i = 0; i < 100; ++i)
            content += "PK-package-bytes";
        rwtest::WriteZip(path, {{"readme.txt", content}});
        return ReadFile(path);
    }();
    return bytes;
}

// A package the updater refuses although it matches its digest: two entries name one file.
const std::string& RefusedPackageBytes()
{
    static const std::string bytes = [] {
        const std::string path = rwtest::ScratchDir("UpdatePackage") + "/refused.zip";
        rwtest::WriteZip(path, {{"a.txt", "lower"}, {"A.TXT", "upper"}});
        return ReadFile(path);
    }();
    return bytes;
}

// A package of more entries than an update of the program may hold: one file past the bound.
const std::string& CrowdedPackageBytes()
{
    static const std::string bytes = [] {
        const std::string path = rwtest::ScratchDir("UpdatePackage") + "/crowded.zip";
        rwtest::ZipEntries entries;
        for (INT64 i = 0; i <= CZipPackage::kMaxEntries; ++i)
            entries.push_back({"data/f" + std::to_string(i) + ".txt", "x"});
        rwtest::WriteZip(path, entries);
        return ReadFile(path);
    }();
    return bytes;
}

const std::string& PackageDigest()
{
    static const std::string digest = DigestOf(PackageBytes());
    return digest;
}

std::string Description(const std::string& latest, const std::string& partialUri, const std::string& partialMd5,
                        const std::string& minVersion = "5.0.0.1")
{
    return "[UpdateInfo]\r\nLatestVersion=" + latest + "\r\nMinVersion=" + minVersion +
           "\r\nBuildDate=2026-12-01\r\nImportance=1\r\n[Partial]\r\nURI=" + partialUri + "\r\nMD5=" + partialMd5 +
           "\r\n[FullSetup]\r\nURI=setup.exe\r\nMD5=" + PackageDigest() + "\r\n";
}

// Holds a download's thread in its reading until the test lets it go.
class HeldReader : public download_reader
{
  public:
    HeldReader()
        : entered(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), release(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~HeldReader()
    {
        ::CloseHandle(entered);
        ::CloseHandle(release);
    }
    HeldReader(const HeldReader&) = delete;
    HeldReader& operator=(const HeldReader&) = delete;
    void ReadDownload(const CString&) override
    {
        ::SetEvent(entered);
        ::WaitForSingleObject(release, updatetest::kHangLimitMs);
    }

    HANDLE entered;
    HANDLE release;
};

// What the manager asked, showed and started.
struct Script
{
    int askAnswer = IDOK;
    INT_PTR tipAnswer = IDOK;
    bool startSucceeds = true;
    std::vector<CString> asked;
    std::vector<CString> told;
    int tips = 0;
    std::vector<CString> started;
    std::vector<CString> folders;
};
Script* g_script = nullptr;

int ScriptedAsk(const CString& key)
{
    g_script->asked.push_back(key);
    return g_script->askAnswer;
}

void ScriptedTell(const CString& key)
{
    g_script->told.push_back(key);
}

INT_PTR ScriptedTip(UpdateManager&)
{
    ++g_script->tips;
    return g_script->tipAnswer;
}

bool ScriptedStart(const CString& commandLine, const CString& folder)
{
    g_script->started.push_back(commandLine);
    g_script->folders.push_back(folder);
    return g_script->startSucceeds;
}

// A program folder of its own with an updater in it, a manager pointed at it and at the server.
class UpdateManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_script = &script;
        g_updateAsk = ScriptedAsk;
        g_updateTell = ScriptedTell;
        g_updateTip = ScriptedTip;
        g_updateStart = ScriptedStart;
        dir = rwtest::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        WriteFile(dir + "/updater.exe", "stand-in");
        manager.m_programDir = WinPath(dir) + L"\\";
        manager.m_serverUrl = Utf8(server.BaseUrl());
        server.Set("/pkg.zip", 200, PackageBytes());
        server.Set("/setup.exe", 200, PackageBytes());
    }
    void TearDown() override
    {
        manager.StopDownload();
        g_script = nullptr;
    }
    bool Settled()
    {
        return PumpUntil([&] { return !manager.m_download && manager.m_state != kUpdateChecking; });
    }
    CString UpdateDir() const
    {
        return manager.m_programDir + L"update";
    }
    // A manager of the test's folder that downloads at once from the server's folder of that
    // name, with a fresh script; the folder's path on the server.
    std::string PointAt(UpdateManager& local, const char* name)
    {
        local.m_programDir = manager.m_programDir;
        local.m_serverUrl = manager.m_serverUrl + Utf8(name) + L"/";
        local.m_mode = kUpdateModeDownload;
        script = Script();
        return std::string("/") + name + "/";
    }
    // A download that reports to nobody, started and held in its reading by the reader (null when
    // it could not be started or did not reach its reading).
    DownloadThread* StartHeldDownload(const std::shared_ptr<HeldReader>& reader)
    {
        server.Set("/held.txt", 200, "held");
        DownloadThread* held = new DownloadThread(Utf8(server.BaseUrl() + "held.txt"), WinPath(dir + "/held.txt"));
        held->SetCallback(nullptr);
        held->SetReader(reader);
        if (!held->CreateThread())
        {
            delete held;
            return nullptr;
        }
        if (::WaitForSingleObject(reader->entered, updatetest::kHangLimitMs) != WAIT_OBJECT_0)
        {
            held->Stop(INFINITE);
            delete held;
            return nullptr;
        }
        return held;
    }
    // Pumps until the manager's check and download have ended.
    bool Finished(UpdateManager& local)
    {
        return PumpUntil([&] {
            return !local.m_download && local.m_state != kUpdateChecking && local.m_state != kUpdateDownloading;
        });
    }

    Script script;
    HttpTestServer server;
    updatetest::NotifyWindow window;
    UpdateManager manager;
    std::string dir;
};
} // namespace

TEST_F(UpdateManagerTest, RunsEachDescriptionToItsEnd)
{
    const std::string digest = PackageDigest();
    struct Case
    {
        const char* name;
        int status;
        std::string description;
        int mode;
        INT_PTR tip;
        int state;
        bool packageFetched;
    } cases[] = {
        {"newer", 200, Description("5.0.0.9", "pkg.zip", digest), kUpdateModeDownload, IDOK, kUpdateRestart, true},
        // Versions are numbers: 5.0.0.10 is newer than 5.0.0.8, 5.0.0.7 is older.
        {"numeric", 200, Description("5.0.0.10", "pkg.zip", digest), kUpdateModeDownload, IDOK, kUpdateRestart, true},
        {"same", 200, Description("5.0.0.8", "pkg.zip", digest), kUpdateModeDownload, IDOK, kUpdateNewest, false},
        {"older", 200, Description("5.0.0.7", "pkg.zip", digest), kUpdateModeDownload, IDOK, kUpdateNewest, false},
        // No description, or none that names a version, is no answer: it says so.
        {"empty", 200, "", kUpdateModeDownload, IDOK, kUpdateBadInfo, false},
        {"binary", 200, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), kUpdateModeDownload, IDOK, kUpdateBadInfo,
         false},
        // A server's error answers are not a network failure.
        {"missing", 404, "", kUpdateModeDownload, IDOK, kUpdateServerError, false},
        {"failing", 500, "<html>oops</html>", kUpdateModeDownload, IDOK, kUpdateServerError, false},
        {"declined", 200, Description("5.0.0.9", "pkg.zip", digest), kUpdateModeAsk, IDCANCEL, kUpdateAborted, false},
        {"accepted", 200, Description("5.0.0.9", "pkg.zip", digest), kUpdateModeAsk, IDOK, kUpdateRestart, true},
        // Bad descriptions start nothing.
        {"path", 200, Description("5.0.0.9", "..\\..\\x.exe", digest), kUpdateModeDownload, IDOK, kUpdateBadInfo,
         false},
        {"slash", 200, Description("5.0.0.9", "sub/pkg.zip", digest), kUpdateModeDownload, IDOK, kUpdateBadInfo, false},
        // A device is no package.
        {"device", 200, Description("5.0.0.9", "NUL.zip", digest), kUpdateModeDownload, IDOK, kUpdateBadInfo, false},
        {"clock", 200, Description("5.0.0.9", "CLOCK$.zip", digest), kUpdateModeDownload, IDOK, kUpdateBadInfo, false},
        {"digest", 200, Description("5.0.0.9", "pkg.zip", "1234"), kUpdateModeDownload, IDOK, kUpdateBadInfo, false},
        {"nouri", 200, "[UpdateInfo]\r\nLatestVersion=5.0.0.9\r\n", kUpdateModeDownload, IDOK, kUpdateBadInfo, false},
        {"version", 200, Description("5.0 -x", "pkg.zip", digest), kUpdateModeDownload, IDOK, kUpdateBadInfo, false},
        // A part beyond 32 bits would read as 5.0.0.8.
        {"overflow", 200, Description("5.0.0.4294967304", "pkg.zip", digest), kUpdateModeDownload, IDOK, kUpdateBadInfo,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UpdateManager local;
        local.m_programDir = manager.m_programDir;
        local.m_serverUrl = manager.m_serverUrl + Utf8(c.name) + L"/";
        local.m_mode = c.mode;
        script = Script();
        script.tipAnswer = c.tip;
        const std::string base = std::string("/") + c.name + "/";
        server.Set(base + "update.txt", c.status, c.description);
        server.Set(base + "pkg.zip", 200, PackageBytes());
        ASSERT_TRUE(local.StartCheck());
        EXPECT_EQ(kUpdateChecking, local.m_state);
        ASSERT_TRUE(PumpUntil([&] {
            return !local.m_download && local.m_state != kUpdateChecking && local.m_state != kUpdateDownloading;
        }));
        EXPECT_EQ(c.state, local.m_state);
        EXPECT_EQ(c.packageFetched ? 1 : 0, server.RequestCount(base + "pkg.zip"));
        EXPECT_EQ(c.mode == kUpdateModeAsk && c.state != kUpdateNewest ? 1 : 0, script.tips);
        if (c.state == kUpdateNewest)
            EXPECT_LE(std::abs(INT64(local.m_lastCheck) - INT64(std::time(nullptr))), 5);
        else
            EXPECT_EQ(DWORD(0), local.m_lastCheck);
        EXPECT_EQ(c.state == kUpdateRestart ? 1u : 0u, script.started.size());
    }
}

TEST_F(UpdateManagerTest, HandsAVerifiedPackageToTheUpdater)
{
    server.Set("/update.txt", 200, Description("5.0.0.9", "pkg.zip", PackageDigest()));
    manager.m_mode = kUpdateModeDownload;
    updatetest::NotifyWindow::s_closeCount = 0;
    ASSERT_TRUE(manager.StartCheck());
    ASSERT_TRUE(PumpUntil([&] { return manager.m_state == kUpdateRestart; }));
    EXPECT_EQ(ULONG(PackageBytes().size()), manager.m_maximum);
    EXPECT_EQ(manager.m_maximum, manager.m_progress);
    ASSERT_EQ(1u, script.started.size());
    EXPECT_EQ(std::vector<CString>{L"update_ok"}, script.asked);

    WCHAR module[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    CString programName = module;
    programName = programName.Mid(programName.ReverseFind(L'\\') + 1);
    const CString folder = WinPath(dir);
    CString expected;
    expected.Format(L"\"%s\\updater.exe\" \"%s\\update\" %d \"%s\" \"%s\" -deleteupdate -setver=5.0.0.9", folder,
                    folder, int(::GetCurrentProcessId()), folder, programName);
    EXPECT_EQ(expected, script.started[0]);
    EXPECT_EQ(folder, script.folders[0]);
    EXPECT_EQ(PackageBytes(), ReadFile(dir + "/update/update.mar"));
    EXPECT_FALSE(IsUnixFile(dir + "/update/pkg.zip"));
    EXPECT_TRUE(PumpUntil([] { return updatetest::NotifyWindow::s_closeCount == 1; }));
}

TEST_F(UpdateManagerTest, KeepsALaterUpdateAndFallsBackWhenNothingStarts)
{
    // The user wants the update later: it waits as the pending package.
    server.Set("/update.txt", 200, Description("5.0.0.9", "pkg.zip", PackageDigest()));
    manager.m_mode = kUpdateModeDownload;
    script.askAnswer = IDCANCEL;
    ASSERT_TRUE(manager.StartCheck());
    ASSERT_TRUE(PumpUntil([&] { return manager.m_state == kUpdateRestart; }));
    EXPECT_EQ(CString(L"pkg.zip"), manager.m_pendingFile);
    EXPECT_EQ(CString(L"5.0.0.9"), manager.m_pendingVersion);
    EXPECT_TRUE(script.started.empty());
    EXPECT_TRUE(IsUnixFile(dir + "/update/pkg.zip"));

    // An updater that cannot start: nothing pending, the update folder gone, the program stays.
    script.startSucceeds = false;
    EXPECT_FALSE(manager.RunUpdater(manager.GetPackagePath(), L"5.0.0.9"));
    EXPECT_TRUE(manager.m_pendingFile.IsEmpty());
    EXPECT_TRUE(manager.m_pendingVersion.IsEmpty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(UpdateDir()));
}

TEST_F(UpdateManagerTest, DeletesAPackageThatFailsVerification)
{
    coretest::AppLogCapture log;
    struct Case
    {
        const char* name;
        std::string body;
        HttpTestServer::Behaviour behaviour;
        int status;
        int state;
        std::string digest;
        // What the user is told of a deleted package without an update window (none for a
        // download that failed).
        const WCHAR* told;
    } cases[] = {
        {"wrong", "other bytes", HttpTestServer::kServe, 200, kUpdateBadPackage, PackageDigest(),
         L"update_bad_package"},
        // A package cut off while it arrives says so.
        {"cut", PackageBytes(), HttpTestServer::kTruncate, 200, kUpdateCut, PackageDigest(), nullptr},
        {"absent", "", HttpTestServer::kServe, 404, kUpdateServerError, PackageDigest(), nullptr},
        // Cut short by the server, which digested what it sent: no archive, so nothing closes.
        {"halved", PackageBytes().substr(0, PackageBytes().size() / 2), HttpTestServer::kServe, 200, kUpdateBadPackage,
         DigestOf(PackageBytes().substr(0, PackageBytes().size() / 2)), L"update_bad_package"},
        // Whole and as published, but refused by the updater's rules: it is not offered.
        {"refused", RefusedPackageBytes(), HttpTestServer::kServe, 200, kUpdateRefused, DigestOf(RefusedPackageBytes()),
         L"update_refused"},
        // More entries than an update of the program holds: applying it would keep the program
        // closed for long.
        {"crowded", CrowdedPackageBytes(), HttpTestServer::kServe, 200, kUpdateRefused, DigestOf(CrowdedPackageBytes()),
         L"update_refused"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UpdateManager local;
        const std::string base = PointAt(local, c.name);
        server.Set(base + "update.txt", 200, Description("5.0.0.9", "pkg.zip", c.digest));
        server.Set(base + "pkg.zip", c.status, c.body, c.behaviour);
        ASSERT_TRUE(local.StartCheck());
        ASSERT_TRUE(Finished(local));
        EXPECT_EQ(c.state, local.m_state);
        EXPECT_FALSE(IsUnixFile(dir + "/update/pkg.zip"));
        EXPECT_TRUE(script.started.empty());
        EXPECT_TRUE(script.asked.empty());
        EXPECT_TRUE(local.m_pendingFile.IsEmpty());
        EXPECT_EQ(c.told ? std::vector<CString>{c.told} : std::vector<CString>(), script.told);
    }
    // The refused package's reason is the updater's own, in the log.
    EXPECT_EQ(1, log.Count(L"two entries name the same file"));
    EXPECT_EQ(1, log.Count(L"more entries than an update of the program may (at most 5000 entries)"));

    // An update window that shows the state says it: the manager does not say it again.
    UpdateManager shown;
    const std::string base = PointAt(shown, "shown");
    server.Set(base + "update.txt", 200, Description("5.0.0.9", "pkg.zip", DigestOf(RefusedPackageBytes())));
    server.Set(base + "pkg.zip", 200, RefusedPackageBytes());
    shown.m_stateWindows = 1;
    ASSERT_TRUE(shown.StartCheck());
    ASSERT_TRUE(Finished(shown));
    EXPECT_EQ(kUpdateRefused, shown.m_state);
    EXPECT_TRUE(script.told.empty());
}

TEST_F(UpdateManagerTest, ReportsADeletedPackageOncePerDownload)
{
    // Starts of the program, each a manager that reads the settings the one before saved and
    // checks by itself (or with an update window that shows the state), as at start-up.
    const std::string settings = dir + "/Reelwright.xml";
    WriteFile(settings, "<?xml version=\"1.0\"?><Corvantis><Update/></Corvantis>");
    auto start = [&](int stateWindows) {
        UpdateManager run;
        PointAt(run, "damaged");
        // A verified package is kept for the next start, not applied at once.
        script.askAnswer = IDCANCEL;
        CXmlFile file;
        EXPECT_TRUE(CXmlDocument::Load(file.Get(), WinPath(settings), false));
        IXMLDOMNode* root = CXmlDocument::SelectNode(file.Get(), nullptr, L"Corvantis");
        IXMLDOMNode* section = CXmlDocument::SelectNode(file.Get(), root, L"Update");
        run.LoadSettings(file.Get(), section);
        run.m_stateWindows = stateWindows;
        EXPECT_TRUE(run.StartCheck());
        EXPECT_TRUE(Finished(run));
        EXPECT_TRUE(run.SaveSettings(file.Get(), section));
        EXPECT_TRUE(CXmlDocument::Save(file.Get()));
        section->Release();
        root->Release();
        EXPECT_EQ(run.m_state == kUpdateRestart, IsUnixFile(dir + "/update/pkg.zip"));
        return run.m_state;
    };
    struct Step
    {
        const char* name;
        // The package the description names and what the server sends for it.
        std::string digest;
        std::string body;
        int stateWindows;
        int state;
        int downloads;
        std::vector<CString> told;
    } steps[] = {
        {"first download", PackageDigest(), "other bytes", 0, kUpdateBadPackage, 1, {L"update_bad_package"}},
        // The same package again: neither fetched nor reported again, start after start.
        {"next start", PackageDigest(), "other bytes", 0, kUpdateBadPackage, 1, {}},
        {"start after", PackageDigest(), "other bytes", 0, kUpdateBadPackage, 1, {}},
        // A check the update window shows fetches it, and the window says the outcome.
        {"update window", PackageDigest(), "other bytes", 1, kUpdateBadPackage, 2, {}},
        // A package published anew (another digest) is fetched, and its refusal told once.
        {"republished",
         DigestOf(RefusedPackageBytes()),
         RefusedPackageBytes(),
         0,
         kUpdateRefused,
         3,
         {L"update_refused"}},
        {"start after that", DigestOf(RefusedPackageBytes()), RefusedPackageBytes(), 0, kUpdateRefused, 3, {}},
        // Mended on the server under its first digest: fetched, verified and offered.
        {"mended", PackageDigest(), PackageBytes(), 0, kUpdateRestart, 4, {}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        server.Set("/damaged/update.txt", 200, Description("5.0.0.9", "pkg.zip", step.digest));
        server.Set("/damaged/pkg.zip", 200, step.body);
        EXPECT_EQ(step.state, start(step.stateWindows));
        EXPECT_EQ(step.downloads, server.RequestCount("/damaged/pkg.zip"));
        EXPECT_EQ(step.told, script.told);
    }
    // A package that came whole is not taken for the deleted one any more.
    server.Set("/damaged/pkg.zip", 200, "other bytes");
    EXPECT_EQ(kUpdateBadPackage, start(0));
    EXPECT_EQ(5, server.RequestCount("/damaged/pkg.zip"));
    EXPECT_EQ(std::vector<CString>{L"update_bad_package"}, script.told);
}

// Each answer that brings no description or package is named as it is: the server's error answer
// with its status (a redirect without a target, statuses that carry no file), and an answer that
// is none the request allows (no status line, or chunks) as damaged.
TEST_F(UpdateManagerTest, NamesEachFailedAnswerAsItIs)
{
    const std::string info = Description("5.0.0.9", "pkg.zip", PackageDigest());
    const std::string head = "Content-Length: " + std::to_string(info.size()) + "\r\nConnection: close\r\n\r\n";
    struct Case
    {
        const char* name;
        std::string description; // the whole answer
        std::string package;     // the whole answer, or empty for the real package
        int state;
        DWORD status;
    } cases[] = {
        {"moved", "HTTP/1.1 302 Found\r\n" + head + info, "", kUpdateServerError, 302},
        {"nocontent", "HTTP/1.1 204 No Content\r\n" + head + info, "", kUpdateServerError, 204},
        {"notmodified", "HTTP/1.1 304 Not Modified\r\n" + head + info, "", kUpdateServerError, 304},
        {"interim", "HTTP/1.1 101 Switching\r\n" + head + info, "", kUpdateServerError, 101},
        // A status line alone is a head too.
        {"barenocontent", "HTTP/1.1 204 No Content\r\n\r\n" + info, "", kUpdateServerError, 204},
        {"barenotmodified", "HTTP/1.1 304 Not Modified\r\n\r\n" + info, "", kUpdateServerError, 304},
        {"bareinterim", "HTTP/1.1 101 Switching Protocols\r\n\r\n" + info, "", kUpdateServerError, 101},
        {"http09", info, "", kUpdateBadInfo, 0},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + std::to_string(info.size()) +
             "\r\n" + info,
         "", kUpdateBadInfo, 200},
        {"packagemoved", "HTTP/1.1 200 OK\r\n" + head + info, "HTTP/1.1 307 Moved\r\nConnection: close\r\n\r\n",
         kUpdateServerError, 307},
        {"package09", "HTTP/1.1 200 OK\r\n" + head + info, PackageBytes(), kUpdateBadPackage, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UpdateManager local;
        const std::string base = PointAt(local, c.name);
        server.Set(base + "update.txt", 0, c.description, HttpTestServer::kRaw);
        if (c.package.empty())
            server.Set(base + "pkg.zip", 200, PackageBytes());
        else
            server.Set(base + "pkg.zip", 0, c.package, HttpTestServer::kRaw);
        ASSERT_TRUE(local.StartCheck());
        ASSERT_TRUE(Finished(local));
        EXPECT_EQ(c.state, local.m_state);
        EXPECT_EQ(c.status, local.m_serverStatus);
        EXPECT_FALSE(IsUnixFile(dir + "/update/pkg.zip"));
        // The description is kept only for an update it offers.
        EXPECT_EQ(!c.package.empty(), IsUnixFile(dir + "/update/update.ini"));
        EXPECT_TRUE(script.started.empty());
        EXPECT_TRUE(script.asked.empty());
    }
}

TEST_F(UpdateManagerTest, AbortsAStalledPackageDownloadPromptly)
{
    server.Set("/update.txt", 200, Description("5.0.0.9", "pkg.zip", PackageDigest()));
    server.Set("/pkg.zip", 200, std::string(2000000, 'p'), HttpTestServer::kStall);
    manager.m_mode = kUpdateModeDownload;
    ASSERT_TRUE(manager.StartCheck());
    ASSERT_TRUE(PumpUntil([&] { return manager.m_state == kUpdateDownloading && manager.m_progress > 0; }));
    // What the update dialog's abort button does.
    manager.m_abort = 1;
    ASSERT_TRUE(PumpUntil([&] { return server.Stalling() == 1; }));
    manager.StopDownload();
    EXPECT_EQ(1, server.Stalling()) << "the stop waited until the server gave up the transfer";
    EXPECT_EQ(nullptr, manager.m_download);
    ASSERT_TRUE(PumpUntil([&] { return manager.m_state == kUpdateAborted; }));
    EXPECT_FALSE(IsUnixFile(dir + "/update/pkg.zip"));
    EXPECT_TRUE(script.started.empty());
}

TEST_F(UpdateManagerTest, ChoosesTheFullInstallerBelowTheMinimumVersion)
{
    struct Case
    {
        const char* current;
        const char* minimum;
        bool full;
    } cases[] = {
        {"5.0.0.8", "5.0.0.9", true}, {"5.0.0.10", "5.0.0.8", false}, {"5.0.0.8", "5.0.0.8", false},
        {"4.9", "5.0", true},         {"5.0.0.8", "", false},
    };
    const std::string path = dir + "/info.ini";
    for (const Case& c : cases)
    {
        WriteFile(path, Description("9.0", "pkg.zip", PackageDigest(), c.minimum));
        manager.m_curVersion = Utf8(c.current);
        EXPECT_EQ(1, manager.ParseUpdateInfo(WinPath(path))) << c.current;
        EXPECT_EQ(c.full, manager.m_fullSetup != FALSE) << c.current << " " << c.minimum;
        EXPECT_EQ(CString(c.full ? L"setup.exe" : L"pkg.zip"), manager.m_packageUri);
        EXPECT_EQ(CString(L"2026-12-01"), manager.m_buildDate);
        EXPECT_EQ(1, manager.m_importance);
    }
    // The installer is started with its own path only.
    EXPECT_TRUE(manager.RunInstaller(L"C:\\x\\setup.exe"));
    EXPECT_EQ(CString(L"\"C:\\x\\setup.exe\""), script.started.back());
}

TEST_F(UpdateManagerTest, EndsACheckThatGetsNoAnswer)
{
    // A server that closes without a reply is a network failure, not "newest version".
    server.Set("/closed/update.txt", 200, "", HttpTestServer::kClose);
    manager.m_serverUrl = Utf8(server.BaseUrl() + "closed/");
    ASSERT_TRUE(manager.StartCheck());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(kUpdateNetError, manager.m_state);
    EXPECT_EQ(DWORD(0), manager.m_lastCheck);

    // One that accepts and never answers runs into the time limit; a new check may start then.
    server.Set("/silent/update.txt", 200, "", HttpTestServer::kSilent);
    manager.m_serverUrl = Utf8(server.BaseUrl() + "silent/");
    manager.m_checkTimeLimitMs = 1000;
    ASSERT_TRUE(manager.StartCheck());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(kUpdateNetError, manager.m_state);
    EXPECT_EQ(DWORD(0), manager.m_lastCheck);

    // The user can abort a check that waits, and check again.
    HttpTestServer other;
    other.Set("/update.txt", 200, "", HttpTestServer::kSilent);
    manager.m_serverUrl = Utf8(other.BaseUrl());
    manager.m_checkTimeLimitMs = 600000;
    ASSERT_TRUE(manager.StartCheck());
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(kUpdateChecking, manager.m_state);
    manager.Abort();
    EXPECT_EQ(kUpdateAborted, manager.m_state);
    EXPECT_EQ(nullptr, manager.m_download);
    EXPECT_TRUE(manager.StartCheck());
    manager.Abort();
}

TEST_F(UpdateManagerTest, SaysWhenTheServerStopsAnswering)
{
    // A description served one byte every 0.4 s runs into the check's time limit: the server
    // answered, so it is not "cannot be reached". Whichever ends the check, the time limit of
    // the manager or of its download, says the same.
    server.Set("/trickle/update.txt", 200, Description("5.0.0.9", "pkg.zip", PackageDigest()),
               HttpTestServer::kTrickle);
    manager.m_serverUrl = Utf8(server.BaseUrl() + "trickle/");
    manager.m_checkTimeLimitMs = 4000;
    ASSERT_TRUE(manager.StartCheck());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(kUpdateStalled, manager.m_state);
    EXPECT_EQ(DWORD(0), manager.m_lastCheck);
    EXPECT_FALSE(IsUnixFile(dir + "/update/update.ini"));
    EXPECT_TRUE(IsCheckAllowedAfter(manager.m_state));

    // The same for the package.
    HttpTestServer other;
    other.Set("/update.txt", 200, Description("5.0.0.9", "pkg.zip", PackageDigest()));
    other.Set("/pkg.zip", 200, PackageBytes(), HttpTestServer::kTrickle);
    manager.m_serverUrl = Utf8(other.BaseUrl());
    // The description comes whole, however long a loaded machine takes: only the package trickles.
    manager.m_checkTimeLimitMs = updatetest::kHangLimitMs;
    manager.m_mode = kUpdateModeDownload;
    ASSERT_TRUE(manager.StartCheck());
    ASSERT_TRUE(PumpUntil([&] { return manager.m_state == kUpdateDownloading && manager.m_progress > 0; }));
    // The package's own limit is half an hour; what a slow server's reaching it does, at once.
    EXPECT_EQ(0, manager.OnDownloadDone(kDownloadStalled));
    EXPECT_EQ(kUpdateStalled, manager.m_state);
    EXPECT_EQ(nullptr, manager.m_download);
    EXPECT_FALSE(IsUnixFile(dir + "/update/pkg.zip"));
}

TEST_F(UpdateManagerTest, KeepsTheVersionAnUpdateSet)
{
    const std::string path = dir + "/Reelwright.xml";
    struct Case
    {
        const char* stored;
        const WCHAR* loaded;
    } cases[] = {{"5.0.0.12", L"5.0.0.12"}, {"1.0", L"5.0.0.8"}, {"5.0.0.4294967304", L"5.0.0.8"}, {"x", L"5.0.0.8"}};
    for (const Case& c : cases)
    {
        WriteFile(path, std::string("<?xml version=\"1.0\"?><Corvantis><Update><curversion>") + c.stored +
                            "</curversion></Update></Corvantis>");
        UpdateManager restarted;
        restarted.m_programDir = manager.m_programDir;
        CXmlFile file;
        ASSERT_TRUE(CXmlDocument::Load(file.Get(), WinPath(path), false));
        CComHolder<IXMLDOMNode> root(CXmlDocument::SelectNode(file.Get(), nullptr, L"Corvantis"));
        CComHolder<IXMLDOMNode> section(CXmlDocument::SelectNode(file.Get(), root.Get(), L"Update"));
        restarted.LoadSettings(file.Get(), section.Get());
        EXPECT_EQ(CString(c.loaded), restarted.m_curVersion) << c.stored;
    }
    // The version the updater set is not offered again.
    const std::string info = dir + "/update.ini";
    WriteFile(info, Description("5.0.0.12", "pkg.zip", PackageDigest()));
    manager.m_curVersion = L"5.0.0.12";
    EXPECT_EQ(0, manager.ParseUpdateInfo(WinPath(info)));
    // A version beyond 32 bits per part on the command line is not taken either.
    EXPECT_TRUE(manager.ParseCommandLine(L"reelwright.exe -setver=5.0.0.4294967304"));
    EXPECT_EQ(CString(L"5.0.0.12"), manager.m_curVersion);
}

TEST_F(UpdateManagerTest, ComparesVersionsAsNumbers)
{
    struct Case
    {
        const WCHAR* a;
        const WCHAR* b;
        bool before;
    } cases[] = {
        {L"5.0.0.8", L"5.0.0.10", true}, {L"5.0.0.10", L"5.0.0.8", false}, {L"5.0.0.8", L"5.0.0.8", false},
        {L"5.0", L"5.0.0.1", true},      {L"5.0.0.0", L"5.0", false},      {L"10.0", L"9.9.9", false},
        {L"", L"0.0.1", true},           {L"1.2", L"1.10", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.before, CompareVersionText(c.a, c.b)) << CString(c.a) << " " << CString(c.b);
}

TEST_F(UpdateManagerTest, ReadsTheCommandLineOptions)
{
    ::CreateDirectoryW(UpdateDir(), nullptr);
    WriteFile(dir + "/update/left.bin", "x");
    struct Case
    {
        const WCHAR* commandLine;
        bool options;
        const WCHAR* version;
        bool pendingCleared;
    } cases[] = {
        {L"\"C:\\p\\reelwright.exe\"", false, L"5.0.0.8", false},
        {L"\"C:\\p\\reelwright.exe\" file.avi", false, L"5.0.0.8", false},
        {L"reelwright.exe -setver=5.0.0.9", true, L"5.0.0.9", false},
        {L"reelwright.exe -setver:5.1", true, L"5.1", false},
        {L"reelwright.exe \"-setver= 5.1\"", true, L"5.1", false},
        {L"reelwright.exe -SETVER=6", true, L"6", false},
        {L"reelwright.exe -DeleteUpdate", true, L"5.0.0.8", true},
        {L"reelwright.exe -deleteupdate -setver=5.0.0.9", true, L"5.0.0.9", true},
    };
    for (const Case& c : cases)
    {
        manager.m_curVersion = L"5.0.0.8";
        manager.m_pendingFile = L"pkg.zip";
        manager.m_pendingVersion = L"5.0.0.9";
        EXPECT_EQ(c.options, manager.ParseCommandLine(c.commandLine));
        EXPECT_EQ(CString(c.version), manager.m_curVersion);
        EXPECT_EQ(c.pendingCleared, manager.m_pendingFile.IsEmpty());
        EXPECT_EQ(c.pendingCleared, manager.m_pendingVersion.IsEmpty());
    }
    // "-deleteupdate" empties the update folder even without a pending package.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(UpdateDir()));
}

TEST_F(UpdateManagerTest, AppliesAPendingPackageAtStart)
{
    struct Case
    {
        const char* file;
        const char* version;
        bool exists;
        int ask;
        bool started;
    } cases[] = {
        {"pkg.ZIP", "5.0.0.9", true, IDOK, true},
        {"pkg.zip", "5.0.0.9", false, IDOK, false},
        {"pkg.zip", "", true, IDOK, false},
        {"setup.exe", "5.0.0.9", true, IDOK, true},
        {"setup.exe", "5.0.0.9", true, IDCANCEL, false},
        {"..\\pkg.zip", "5.0.0.9", true, IDOK, false},
        {"pkg.zip", "5 -x", true, IDOK, false},
    };
    for (const Case& c : cases)
    {
        script = Script();
        script.askAnswer = c.ask;
        CreateDirectoryW(UpdateDir(), nullptr);
        if (c.exists)
        {
            WriteFile(dir + "/update/pkg.ZIP", "zip");
            WriteFile(dir + "/update/pkg.zip", "zip");
            WriteFile(dir + "/update/setup.exe", "exe");
            WriteFile(dir + "/pkg.zip", "zip");
        }
        manager.m_pendingFile = Utf8(c.file);
        manager.m_pendingVersion = Utf8(c.version);
        EXPECT_EQ(c.started, manager.ApplyPendingUpdate()) << c.file;
        EXPECT_EQ(c.started ? 1u : 0u, script.started.size()) << c.file;
        EXPECT_TRUE(manager.m_pendingFile.IsEmpty());
        EXPECT_TRUE(manager.m_pendingVersion.IsEmpty());
        if (c.started && CString(c.file).Right(4) == L".ZIP")
            EXPECT_NE(-1, script.started[0].Find(L"-deleteupdate -setver=5.0.0.9"));
        DeleteFolderTree(UpdateDir());
    }
    // Without a package to apply, a newer updater waiting beside the program replaces the old one.
    WriteFile(dir + "/updater-newer.ex1", "newer updater");
    EXPECT_FALSE(manager.ApplyPendingUpdate());
    EXPECT_EQ("newer updater", ReadFile(dir + "/updater.exe"));
    EXPECT_FALSE(IsUnixFile(dir + "/updater-newer.ex1"));
}

TEST_F(UpdateManagerTest, ChecksOnlyWhenDueAndOncePerRun)
{
    const DWORD now = DWORD(std::time(nullptr));
    struct Case
    {
        int mode;
        DWORD lastCheck;
        bool due;
    } cases[] = {
        {kUpdateModeDownload, 0, true},           {kUpdateModeDownload, now - 43000, false},
        {kUpdateModeDownload, now - 43300, true}, {kUpdateModeAsk, now + 43300, true},
        {kUpdateModeAsk, now + 100, false},       {kUpdateModeNever, 0, false},
    };
    for (const Case& c : cases)
    {
        manager.m_mode = c.mode;
        manager.m_lastCheck = c.lastCheck;
        EXPECT_EQ(c.due, manager.IsCheckDue()) << c.mode << " " << c.lastCheck;
    }
    // Switched off in the settings means no automatic check, whatever the file held.
    manager.SetAutoUpdate(false);
    manager.m_lastCheck = 0;
    EXPECT_FALSE(manager.IsCheckDue());
    manager.SetAutoUpdate(true);
    EXPECT_TRUE(manager.IsCheckDue());

    server.Set("/update.txt", 200, Description("5.0.0.8", "pkg.zip", PackageDigest()));
    ASSERT_TRUE(manager.StartCheck());
    EXPECT_FALSE(manager.StartCheck());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(kUpdateNewest, manager.m_state);
    EXPECT_FALSE(manager.StartCheck());
    EXPECT_EQ(1, server.RequestCount("/update.txt"));

    // No updater beside the program: no check at all.
    UpdateManager bare;
    bare.m_programDir = WinPath(rwtest::ScratchDir("UpdateNoUpdater")) + L"\\";
    EXPECT_FALSE(bare.StartCheck());
    EXPECT_EQ(kUpdateError, bare.m_state);
}

TEST_F(UpdateManagerTest, MapsTheSettingsUpdateSection)
{
    const std::string path = dir + "/Reelwright.xml";
    WriteFile(path, "<?xml version=\"1.0\"?><Corvantis><Update><updatemethod>2</updatemethod>"
                    "<curversion>1.0</curversion><updatetype>3</updatetype><lastupdate>12345</lastupdate>"
                    "<updatefile>pkg.zip</updatefile><updatever>5.0.0.9</updatever>"
                    "<updateserver>http://127.0.0.1:9/u</updateserver><other>kept</other></Update></Corvantis>");
    {
        CXmlFile file;
        ASSERT_TRUE(CXmlDocument::Load(file.Get(), WinPath(path), false));
        IXMLDOMNode* root = CXmlDocument::SelectNode(file.Get(), nullptr, L"Corvantis");
        IXMLDOMNode* section = CXmlDocument::SelectNode(file.Get(), root, L"Update");
        manager.LoadSettings(file.Get(), section);
        manager.SetAutoUpdate(false);
        EXPECT_EQ(kUpdateModeNever, manager.m_mode);
        EXPECT_EQ(CString(L"5.0.0.8"), manager.m_curVersion);
        EXPECT_EQ(3, manager.m_updateType);
        EXPECT_EQ(DWORD(12345), manager.m_lastCheck);
        EXPECT_EQ(CString(L"pkg.zip"), manager.m_pendingFile);
        EXPECT_EQ(CString(L"5.0.0.9"), manager.m_pendingVersion);
        EXPECT_EQ(CString(L"http://127.0.0.1:9/u/"), manager.m_serverUrl);
        manager.m_curVersion = L"5.0.0.9";
        ASSERT_TRUE(manager.SaveSettings(file.Get(), section));
        ASSERT_TRUE(CXmlDocument::Save(file.Get()));
        section->Release();
        root->Release();
    }
    const std::string saved = ReadFile(path);
    for (const char* element :
         {"<updatemethod>2</updatemethod>", "<curversion>5.0.0.9</curversion>", "<lastupdate>12345</lastupdate>",
          "<updateserver>http://127.0.0.1:9/u/</updateserver>", "<other>kept</other>"})
        EXPECT_NE(std::string::npos, saved.find(element)) << element << "\n" << saved;
}

TEST_F(UpdateManagerTest, TurnsAwayAReportThatArrivesWhileAPackageIsVerified)
{
    // A package large enough for the digest to dispatch messages while it reads (bytes that do
    // not compress).
    ::CreateDirectoryW(UpdateDir(), nullptr);
    std::string noise(3 * 1024 * 1024, '\0');
    UINT32 seed = 12345;
    for (char& c : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    ASSERT_TRUE(rwtest::WriteZip(dir + "/update/pkg.zip", {{"noise.bin", noise}}));
    FileMD5 digest;
    digest.Compute(manager.m_programDir + L"update\\pkg.zip");
    manager.m_state = kUpdateDownloading;
    manager.m_packageUri = L"pkg.zip";
    manager.m_packageMd5 = digest.GetDigest();
    manager.m_latestVersion = L"5.0.0.9";
    // A second report waits in the queue: the digest's dispatching delivers it mid-way.
    ::PostMessageW(window.Get(), WM_RW_DOWNLOAD_DONE, kDownloadOk, 0);
    EXPECT_EQ(0, manager.OnDownloadDone(kDownloadOk));
    MSG msg;
    EXPECT_FALSE(::PeekMessageW(&msg, window.Get(), WM_RW_DOWNLOAD_DONE, WM_RW_DOWNLOAD_DONE, PM_NOREMOVE));
    EXPECT_EQ(kUpdateRestart, manager.m_state);
    EXPECT_EQ(std::vector<CString>{L"update_ok"}, script.asked);
    EXPECT_EQ(1u, script.started.size());
}

TEST_F(UpdateManagerTest, GivesUpAHostileDescriptionAtOnceAndKeepsNothingOfIt)
{
    // A description that sends the program round in circles ends the check after a few turns, not
    // at its time limit (which would end it as a server that stopped answering, and only after the
    // wait for it to settle), and nothing keeps asking the server afterwards; a new check may start.
    server.Set("/loop/update.txt", 302, "/loop/update.txt", HttpTestServer::kRedirect);
    manager.m_serverUrl = Utf8(server.BaseUrl() + "loop/");
    manager.m_checkTimeLimitMs = 600000;
    ASSERT_TRUE(manager.StartCheck());
    ASSERT_TRUE(Settled()) << server.RequestCount("/loop/update.txt") << " requests";
    EXPECT_EQ(kUpdateNetError, manager.m_state);
    const int requests = server.RequestCount("/loop/update.txt");
    EXPECT_LE(requests, DownloadThread::kMaxRedirects + 1);
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(requests, server.RequestCount("/loop/update.txt"));

    // A description far beyond any real one is refused while it arrives, and not left behind.
    const std::string huge = "[UpdateInfo]\r\nLatestVersion=5.0.0.9\r\n" + std::string(4 * 1024 * 1024, ';');
    server.Set("/huge/update.txt", 200, huge);
    manager.m_serverUrl = Utf8(server.BaseUrl() + "huge/");
    ASSERT_TRUE(manager.StartCheck());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(kUpdateBadInfo, manager.m_state);
    EXPECT_FALSE(IsUnixFile(dir + "/update/update.ini"));

    // A description that offers nothing is not kept either.
    server.Set("/same/update.txt", 200, Description("5.0.0.8", "pkg.zip", PackageDigest()));
    manager.m_serverUrl = Utf8(server.BaseUrl() + "same/");
    ASSERT_TRUE(manager.StartCheck());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(kUpdateNewest, manager.m_state);
    EXPECT_FALSE(IsUnixFile(dir + "/update/update.ini"));
}

TEST_F(UpdateManagerTest, ReadsTheDescriptionOnTheDownloadThreadBeforeItReports)
{
    // The description is read where it arrives, before the window hears of the download: the
    // window's thread parses nothing, so a file changed after the report is not read again.
    server.Set("/update.txt", 200,
               Description("5.0.0.9", "pkg.zip", PackageDigest()) + "[Describe]\r\n0x00=Faster\\nsmaller\r\n");
    manager.m_mode = kUpdateModeAsk;
    script.tipAnswer = IDCANCEL;
    ASSERT_TRUE(manager.StartCheck());
    MSG msg;
    const DWORD start = ::GetTickCount();
    while (!::PeekMessageW(&msg, window.Get(), WM_RW_DOWNLOAD_DONE, WM_RW_DOWNLOAD_DONE, PM_NOREMOVE))
    {
        ASSERT_LT(::GetTickCount() - start, updatetest::kHangLimitMs);
        ::Sleep(20);
    }
    WriteFile(dir + "/update/update.ini", Description("5.0.0.8", "pkg.zip", PackageDigest()));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(1, script.tips);
    EXPECT_EQ(kUpdateAborted, manager.m_state);
    EXPECT_EQ(CString(L"5.0.0.9"), manager.m_latestVersion);
    EXPECT_EQ(CString(L"pkg.zip"), manager.m_packageUri);
    EXPECT_EQ(CString(L"Faster\r\nsmaller"), manager.m_releaseNotes);
}

TEST_F(UpdateManagerTest, StartsNoCheckWhileADownloadThatWouldNotStopRuns)
{
    // A download whose thread does not end when stopped is left to end by itself; until it has,
    // neither the user's check nor the one at start-up starts another beside it.
    const std::shared_ptr<HeldReader> reader = std::make_shared<HeldReader>();
    DownloadThread* held = StartHeldDownload(reader);
    ASSERT_TRUE(held);
    ASSERT_FALSE(held->Stop());
    held->Abandon();
    EXPECT_EQ(1, DownloadThread::LiveAbandoned());

    server.Set("/update.txt", 200, Description("5.0.0.8", "pkg.zip", PackageDigest()));
    EXPECT_FALSE(manager.StartCheck());
    EXPECT_FALSE(manager.StartCheck());
    EXPECT_EQ(kUpdateIdle, manager.m_state);
    EXPECT_EQ(nullptr, manager.m_download);

    ::SetEvent(reader->release);
    ASSERT_TRUE(PumpUntil([] { return DownloadThread::LiveAbandoned() == 0; }));
    EXPECT_EQ(0, server.RequestCount("/update.txt"));
    ASSERT_TRUE(manager.StartCheck());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(kUpdateNewest, manager.m_state);
    EXPECT_EQ(1, server.RequestCount("/update.txt"));
    EXPECT_FALSE(IsUnixFile(dir + "/held.txt"));
}

namespace
{
// The manager's log lines; the line that says it waits for a download lets the held reader go, as
// a loaded machine's worker ends at last.
std::vector<CString> g_logged;
HANDLE g_releaseOnWait = nullptr;
int RecordLog(const CString& line)
{
    g_logged.push_back(line);
    if (g_releaseOnWait && line.Find(L"waiting for it") >= 0)
        ::SetEvent(g_releaseOnWait);
    return line.GetLength();
}
} // namespace

// At the program's end a download that has not ended within its stop's wait is waited for, and the
// log says so: its thread ends from inside, with its own exit code, and is never terminated.
TEST_F(UpdateManagerTest, AtExitADownloadThatHasNotEndedIsWaitedFor)
{
    const std::shared_ptr<HeldReader> reader = std::make_shared<HeldReader>();
    DownloadThread* held = StartHeldDownload(reader);
    ASSERT_TRUE(held);
    HANDLE thread = nullptr;
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), held->m_hThread, ::GetCurrentProcess(), &thread, 0, FALSE,
                                  DUPLICATE_SAME_ACCESS));
    manager.m_download = held;
    g_logged.clear();
    g_releaseOnWait = reader->release;
    const AppLogWriter writer = g_appLogWriter;
    g_appLogWriter = RecordLog;
    manager.StopDownload(true);
    g_appLogWriter = writer;
    g_releaseOnWait = nullptr;
    EXPECT_EQ(nullptr, manager.m_download);
    EXPECT_EQ(DWORD(WAIT_OBJECT_0), ::WaitForSingleObject(thread, 0)) << "the stop came back before the thread ended";
    DWORD code = 1;
    ::GetExitCodeThread(thread, &code);
    EXPECT_EQ(0u, code) << "the thread was terminated";
    ::CloseHandle(thread);
    ASSERT_EQ(2u, g_logged.size());
    EXPECT_NE(-1, g_logged[0].Find(L"waiting for it")) << rwtest::Utf8(g_logged[0]);
    EXPECT_NE(-1, g_logged[1].Find(L"has ended")) << rwtest::Utf8(g_logged[1]);
}
