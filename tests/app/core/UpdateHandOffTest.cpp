#include "RwTest.h"

#include "HttpTestServer.h"
#include "TestZip.h"
#include "UpdateTestUtil.h"
#include "app/core/FileMD5.h"

#include <sys/stat.h>
#include <unistd.h>

using coretest::ReadFile;
using coretest::Utf8;
using coretest::WinPath;
using coretest::WriteFile;
using updatetest::IsUnixFile;

namespace
{
void CopyProgram(const std::string& from, const std::string& to)
{
    WriteFile(to, ReadFile(from));
    ::chmod(to.c_str(), 0755);
}

// Waits for the condition on the folder's files, looking again whenever something in the folder
// (or below it) changes, within the limit. A change that comes between the look and the wait
// still wakes the wait: the notification is armed before the first look.
template <typename Condition> bool WaitFor(const std::string& folder, Condition condition, DWORD limitMs = 60000)
{
    const DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                           FILE_NOTIFY_CHANGE_LAST_WRITE;
    HANDLE change = ::FindFirstChangeNotificationW(WinPath(folder), TRUE, kChanges);
    const DWORD start = ::GetTickCount();
    bool met;
    while (!(met = condition()) && ::GetTickCount() - start < limitMs)
    {
        // A change is what the wait is for; the second is only a backstop for one not reported.
        if (change == INVALID_HANDLE_VALUE)
            ::Sleep(20);
        else if (::WaitForSingleObject(change, 1000) == WAIT_OBJECT_0)
            ::FindNextChangeNotification(change);
    }
    if (change != INVALID_HANDLE_VALUE)
        ::FindCloseChangeNotification(change);
    return met;
}

int CountStarts(const std::string& log)
{
    int count = 0;
    for (size_t at = 0; (at = log.find("start ", at)) != std::string::npos; ++at)
        ++count;
    return count;
}

// Flips a byte of an entry's packed data: the archive still opens, and the entry fails only when
// it is unpacked.
void DamageEntryData(const std::string& zipPath, const std::string& name)
{
    std::string bytes = ReadFile(zipPath);
    size_t header = bytes.find("PK\x03\x04");
    while (header != std::string::npos && bytes.compare(header + 30, name.size(), name) != 0)
        header = bytes.find("PK\x03\x04", header + 4);
    ASSERT_NE(std::string::npos, header) << name;
    const size_t nameLength = size_t((unsigned char)bytes[header + 26]) | size_t((unsigned char)bytes[header + 27])
                                                                              << 8;
    const size_t extraLength = size_t((unsigned char)bytes[header + 28]) | size_t((unsigned char)bytes[header + 29])
                                                                               << 8;
    bytes[header + 30 + nameLength + extraLength + 2] ^= 0x55;
    WriteFile(zipPath, bytes);
}

enum Outcome
{
    kApplied,
    // The program checks the package by the updater's rules and does not offer it.
    kNotOffered,
    // The updater refuses it: the program comes back unchanged and says so.
    kRefusedByUpdater,
};
} // namespace

// The whole road of an update: the program finds it, downloads and verifies it, hands it to the
// updater and ends; the updater applies it and starts the program again, which records the new
// version. A hostile package is not offered, and one the updater refuses brings the program back
// unchanged, told of the refusal.
TEST(UpdateHandOffTest, UpdaterAppliesThePackageAndRestartsTheProgram)
{
    HttpTestServer server;
    struct Case
    {
        const char* name;
        rwtest::ZipEntries entries;
        Outcome outcome;
        const char* damaged; // an entry whose packed data is damaged, or null
    } cases[] = {
        {"good", {{"readme.txt", "new readme"}, {"lang/Extra.xml", "<langfile/>"}}, kApplied, nullptr},
        {"hostile", {{"first.txt", "changed"}, {"../escape.txt", "outside"}}, kNotOffered, nullptr},
        // The last entry names the program's "plugins" folder.
        {"partial",
         {{"readme.txt", "new readme"}, {"lang/Extra.xml", "<langfile/>"}, {"plugins", "x"}},
         kNotOffered,
         nullptr},
        {"case", {{"first.txt", "lower"}, {"FIRST.TXT", "upper"}}, kNotOffered, nullptr},
        // Damaged inside, yet as published: only unpacking finds it, and nothing of it may stay.
        {"damaged",
         {{"lang/Extra.xml", "<langfile/>"}, {"readme.txt", std::string(2000, 'r')}},
         kRefusedByUpdater,
         "readme.txt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool applied = c.outcome == kApplied;
        const std::string scratch = rwtest::ScratchDir(std::string("UpdateHandOff_") + c.name);
        const std::string program = scratch + "/program";
        ::CreateDirectoryW(WinPath(program), nullptr);
        CopyProgram(rwtest::ProgramDir() + "/updater.exe", program + "/updater.exe");
        CopyProgram(std::string(RW_BINARY_DIR) + "/tests/rwupdatehost.exe.so", program + "/reelwright.exe");
        WriteFile(program + "/readme.txt", "old readme");
        ::mkdir((program + "/plugins").c_str(), 0755);
        const std::string base = std::string("/") + c.name + "/";
        WriteFile(program + "/Reelwright.xml", "<?xml version=\"1.0\"?><Corvantis><Update><updateserver>" +
                                                   server.BaseUrl() + c.name + "/</updateserver></Update></Corvantis>");

        const std::string package = scratch + "/pkg.zip";
        ASSERT_TRUE(rwtest::WriteZip(package, c.entries));
        if (c.damaged)
            DamageEntryData(package, c.damaged);
        FileMD5 digest;
        digest.Compute(WinPath(package));
        ASSERT_TRUE(digest.IsOk());
        server.Set(base + "pkg.zip", 200, ReadFile(package));
        server.Set(base + "update.txt", 200,
                   "[UpdateInfo]\r\nLatestVersion=5.0.0.9\r\nMinVersion=5.0.0.1\r\n[Partial]\r\nURI=pkg.zip\r\nMD5=" +
                       coretest::Narrow(digest.GetDigest()) + "\r\n");

        const CString programPath = WinPath(program) + L"\\reelwright.exe";
        CString command = L"\"" + programPath + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(::CreateProcessW(nullptr, command.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr,
                                     WinPath(program), &startup, &process));
        command.ReleaseBuffer();
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process.hProcess, 60000));
        DWORD exitCode = 0;
        ::GetExitCodeProcess(process.hProcess, &exitCode);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        const std::string log = program + "/host.log";
        if (c.outcome == kNotOffered)
        {
            // Refused before the program closes for it: no updater, no second start, the
            // package gone.
            EXPECT_EQ(DWORD(kUpdateRefused), exitCode);
            EXPECT_EQ(1, CountStarts(ReadFile(log))) << ReadFile(log);
            EXPECT_FALSE(IsUnixFile(program + "/update/pkg.zip"));
            EXPECT_FALSE(IsUnixFile(program + "/update/update.mar"));
            EXPECT_NE(std::string::npos, ReadFile(log).find("cannot be installed")) << ReadFile(log);
            // The check ran by itself at start: no update window shows it, so the user is told.
            EXPECT_NE(std::string::npos, ReadFile(log).find("told: update_refused")) << ReadFile(log);
        }
        else
        {
            EXPECT_EQ(DWORD(kUpdateRestart), exitCode);
            EXPECT_EQ(std::string::npos, ReadFile(log).find("told:")) << ReadFile(log);
            // The updater starts the program again once the first one has ended; the restarted
            // program runs with "-deleteupdate", which clears the update folder.
            ASSERT_TRUE(WaitFor(program, [&] {
                return CountStarts(ReadFile(log)) == 2 &&
                       ReadFile(program + "/Reelwright.xml").find("<lastupdate>") != std::string::npos &&
                       ::GetFileAttributesW(WinPath(program + "/update")) == INVALID_FILE_ATTRIBUTES;
            })) << ReadFile(log);
            // The restarted program saves its settings last, after what it logs: an applied update
            // shows in the version element (the first program may have named the new version
            // elsewhere in the settings already), a refused one in the log's line, as the version
            // stays what it was.
            std::string settings;
            EXPECT_TRUE(WaitFor(program,
                                [&] {
                                    settings = ReadFile(program + "/Reelwright.xml");
                                    return applied
                                               ? settings.find("<curversion>5.0.0.9</curversion>") != std::string::npos
                                               : ReadFile(log).find("refused: yes") != std::string::npos;
                                }))
                << settings << ReadFile(log);
            const std::string restart = "start \"" + coretest::Narrow(programPath) + "\" -deleteupdate" +
                                        (applied ? " -setver=5.0.0.9" : " -updaterefused") + "\n";
            EXPECT_NE(std::string::npos, ReadFile(log).find(restart)) << ReadFile(log);
            // The restarted program knows it was refused, to tell the user.
            EXPECT_EQ(!applied, ReadFile(log).find("refused: yes") != std::string::npos) << ReadFile(log);
        }
        const std::string version = applied ? "<curversion>5.0.0.9</curversion>" : "<curversion>5.0.0.8</curversion>";
        EXPECT_TRUE(WaitFor(program, [&] {
            return ReadFile(program + "/Reelwright.xml").find(version) != std::string::npos;
        })) << ReadFile(program + "/Reelwright.xml");
        EXPECT_EQ(applied ? "new readme" : "old readme", ReadFile(program + "/readme.txt"));
        EXPECT_EQ(applied, IsUnixFile(program + "/lang/Extra.xml"));
        EXPECT_EQ(applied, ::access((program + "/lang").c_str(), F_OK) == 0); // no folder of the package stays
        EXPECT_FALSE(IsUnixFile(program + "/first.txt"));
        EXPECT_FALSE(IsUnixFile(scratch + "/escape.txt"));
    }
}
