/*
 * Checks the core helpers for display text, error lists, folders, file names, temporary files and
 * shutdown against fixed expected results. The file tests build a scratch folder through its Unix
 * path, hand the same place to the helper as a Win32 path, and then look at the disk from the Unix
 * side, so a wrong return value and a wrong effect both show. The error list handler, the shutdown
 * function and the held output names outlive a single call, so the tests that change them put them
 * back before they end.
 */
#include "RwTest.h"

#include "CoreTestUtil.h"
#include "WideText.h"
#include "app/core/Helpers.h"
#include "app/core/LangMgr.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

using coretest::WinPath;
using coretest::WriteFile;

namespace
{
// Asks the Unix side directly, so the answer does not depend on the Win32 path handling under
// test. A missing path gives false, and a folder of that name does not pass for a file.
bool IsUnixFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsUnixFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The scratch paths are plain ASCII, so their UTF-8 form is their ANSI form.
std::string AnsiWinPath(const std::string& unixPath)
{
    return rwtest::ToWin32Path(unixPath);
}
} // namespace

TEST(HelpersTest, FormatsNumbersSizesAndDurations)
{
    struct IntCase
    {
        int value;
        const WCHAR* text;
    } thousands[] = {
        {1234567, L"1,234,567"}, {999, L"999"}, {1000, L"1,000"}, {0, L"0"}, {2147483647, L"2,147,483,647"}};
    for (const IntCase& c : thousands)
        EXPECT_EQ(CString(c.text), FormatThousands(c.value));

    // The unit changes at 1024 of the one below: 1,023.5 MB stays in MB, while 1,500 MB is divided
    // once more to 1.46 GB. GB is the largest unit, so 3 * 1024 GB reads 3,072.00 GB. Rounding may
    // reach the next whole number, as 2147483647 bytes do with 2.00 GB. Negative sizes read like
    // zero.
    struct SizeCase
    {
        INT64 bytes;
        const WCHAR* text;
    } sizes[] = {{1536, L"1.50 KB"},
                 {1023, L"1,023"},
                 {0, L"0 bytes"},
                 {-5, L"0 bytes"},
                 {1610612736, L"1.50 GB"},
                 {2147483647, L"2.00 GB"},
                 {1048576 * 1500LL, L"1.46 GB"},
                 {1048576 * 1023LL + 524288, L"1,023.50 MB"},
                 {1099511627776LL * 3, L"3,072.00 GB"}};
    for (const SizeCase& c : sizes)
        EXPECT_EQ(CString(c.text), FormatFileSize(c.bytes)) << c.bytes;

    // Hours are not wrapped into days and may grow past two digits: 360000 / 3600 gives 100:00:00.
    // 3725 is 1 * 3600 + 2 * 60 + 5.
    struct DurationCase
    {
        int seconds;
        const WCHAR* text;
    } durations[] = {{3725, L"01:02:05"}, {360000, L"100:00:00"}, {0, L"00:00:00"}, {59, L"00:00:59"}};
    for (const DurationCase& c : durations)
        EXPECT_EQ(CString(c.text), FormatDuration(c.seconds));
}

TEST(HelpersTest, SplitsErrorEntriesAndHandsThemOver)
{
    CStringArray entries;
    EXPECT_EQ(1, AddErrorEntry(L"C:\\clip.avi", L"broken file", entries));
    ASSERT_EQ(1, (int)entries.GetSize());
    // The old value in first must be replaced by the split, not added to.
    CString text = entries[0], first = L"old";
    // The split works in place: the part before the separator goes to first, and text keeps what
    // follows it.
    SplitAtChar(first, text, kErrorEntrySeparator);
    EXPECT_EQ(CString(L"C:\\clip.avi"), first);
    EXPECT_EQ(CString(L"broken file"), text);
    // Without a separator the whole text stays where it is and first is emptied; it still holds
    // the path from the split above, so a value left standing would show.
    text = L"no separator";
    SplitAtChar(first, text, L'|');
    EXPECT_EQ(CString(), first);
    EXPECT_EQ(CString(L"no separator"), text);

    // The handler lambda captures nothing, so what it records needs static storage. The count is
    // reset below because a static keeps its value when the test is repeated in one process.
    static int calls;
    static CString shownFirst;
    calls = 0;
    g_errorListHandler = [](const CString&, const CString&, const CStringArray& shown) {
        ++calls;
        shownFirst = shown[0];
    };
    // An empty list must not reach the handler, or the user would be shown a list without errors.
    ShowErrorList(CStringArray());
    EXPECT_EQ(0, calls);
    ShowErrorList(entries);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(entries[0], shownFirst);
    g_errorListHandler = nullptr;
}

TEST(HelpersTest, CreatesFoldersAndFindsFiles)
{
    const std::string dir = rwtest::ScratchDir("HelpersFolders");
    const CString deep = WinPath(dir) + L"\\one\\two\\three";
    EXPECT_TRUE(CreateDirectoryPath(deep));
    EXPECT_TRUE(IsUnixFolder(dir + "/one/two/three"));
    // True means that the call made the folder, not that the folder is there: a second call for
    // the same path gives false.
    EXPECT_FALSE(CreateDirectoryPath(deep));
    EXPECT_FALSE(CreateDirectoryPath(L"nofolder"));

    WriteFile(dir + "/a.txt", "a");
    WriteFile(dir + "/one/b.txt", "b");
    WriteFile(dir + "/one/two/three/c.txt", "c");
    // The same folder with no, one and two trailing backslashes must give the same three files.
    for (const CString& folder : {WinPath(dir), WinPath(dir) + L"\\", WinPath(dir) + L"\\\\"})
    {
        // Found files are appended and the entries already there stay, so the vector ends with
        // four while the return value counts the three found.
        std::vector<CString> files = {L"kept"};
        EXPECT_EQ(3, FindFilesRecursive(folder, files)) << folder;
        ASSERT_EQ(4u, files.size());
        EXPECT_EQ(CString(L"kept"), files[0]);
    }
    std::vector<CString> none;
    // Failures are negative, so they cannot be mistaken for an empty folder's count: -1 for a path
    // of backslashes alone, -2 further down for a folder that does not exist.
    EXPECT_EQ(-1, FindFilesRecursive(L"\\\\\\", none));

    // Links are not followed: two links to the parent would make the scan exponential.
    ASSERT_EQ(0, ::symlink(dir.c_str(), (dir + "/one/up").c_str()));
    ASSERT_EQ(0, ::symlink(dir.c_str(), (dir + "/one/two/up").c_str()));
    ASSERT_EQ(0, ::symlink((dir + "/one").c_str(), (dir + "/one/two/three/again").c_str()));
    std::vector<CString> linked;
    EXPECT_EQ(3, FindFilesRecursive(WinPath(dir), linked));
    EXPECT_EQ(3u, linked.size());
    EXPECT_EQ(-2, FindFilesRecursive(WinPath(dir) + L"\\missing", none));

    EXPECT_TRUE(FileExists(WinPath(dir + "/a.txt")));
    EXPECT_FALSE(FileExists(WinPath(dir) + L"\\nothing.txt"));
    // True here does not prove that the file is there. A missing folder is reported with another
    // error than a missing file, and just the latter counts as absent.
    EXPECT_TRUE(FileExists(WinPath(dir) + L"\\nofolder\\nothing.txt")); // not "file not found"
}

// Names Windows forbids are refused before anything is made (Wine would make them as typed); the
// drive's colon, the network's server and share, "." and ".." are no names of the folder's own.
TEST(HelpersTest, FolderNamesTheSystemForbidsAreRefused)
{
    const std::string dir = rwtest::ScratchDir("HelpersFolderNames");
    const CString root = WinPath(dir);
    LangMgr::LoadLanguageFile(WinPath(rwtest::ProgramDir() + "/lang/English.xml"));
    // Each part of the path is judged, not just the last: "trailing." is refused at the end and in
    // the middle, and "nul.videos" counts as the device in spite of its extension. The superscript
    // two counts as a port digit, the superscript four does not. "Console" merely begins like a
    // device name and passes.
    const struct
    {
        CString path;
        bool allowed;
    } cases[] = {
        {root + L"\\clips\\new folder", true},
        {L"C:\\users\\me\\Videos", true},
        {L"c:/users/me/Videos/", true},
        {L"\\\\server\\share:x\\clips", true},
        {root + L"\\one\\..\\two\\.", true},
        {root + L"\\VideosZ:\\clips\\new folder", false},
        {root + L"\\a*b", false},
        {root + L"\\what?", false},
        {root + L"\\say \"hi\"", false},
        {root + L"\\<in>", false},
        {root + L"\\a|b", false},
        {root + L"\\trailing.", false},
        {root + L"\\trailing.\\below", false},
        {root + L"\\blank ", false},
        {root + L"\\tab\tname", false},
        {L"\\\\server\\share\\a:b", false},
        // Names Windows keeps for devices.
        {root + L"\\CON", false},
        {root + L"\\nul.videos\\clips", false},
        {root + L"\\conout$", false},
        {root + L"\\CLOCK$.d\\clips", false},
        {root + L"\\LPT\u00B2", false},
        {root + L"\\Console", true},
        {root + L"\\LPT\u2074", true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.allowed, FolderNamesAllowed(c.path)) << rwtest::Utf8(c.path);
        // Allowed paths are judged but not created, since some of them lie on drive C: or a
        // network share, outside the scratch folder.
        if (!c.allowed)
        {
            EXPECT_FALSE(CreateDirectoryPath(c.path)) << rwtest::Utf8(c.path);
            EXPECT_NE(-1, FolderRefusalText(c.path).Find(c.path)) << rwtest::Utf8(c.path);
        }
    }
    // Both names are the first bad part of a longer refused path. Making folders part by part and
    // checking on the way could leave them behind.
    EXPECT_FALSE(IsUnixFolder(dir + "/VideosZ:"));
    EXPECT_FALSE(IsUnixFolder(dir + "/trailing."));
}

// A name that the program's own files give relative to a folder joins it only when it stays inside
// and names no device; every refusal is logged with the name and what named it.
TEST(HelpersTest, NamedFilesStayInsideTheirFolder)
{
    // Accepted names come back normalized: slashes become backslashes, doubled ones and "."
    // vanish, and "sub\..\" cancels out. One ".." more climbs above the folder and is refused,
    // while "..x.xml" is an ordinary name. COM10 passes because the device names have a single
    // digit, and "nul .txt" is a device despite the blank before its extension.
    const struct
    {
        const WCHAR* name;
        const WCHAR* path; // below "C:\\data", or null when refused
        // A piece of the logged reason, so that a name refused for the wrong cause fails too.
        const char* why;
    } cases[] = {
        {L"a.xml", L"C:\\data\\a.xml", ""},
        {L"icons\\c.bmp", L"C:\\data\\icons\\c.bmp", ""},
        {L"./sub//x.xml", L"C:\\data\\sub\\x.xml", ""},
        {L"sub\\..\\x.xml", L"C:\\data\\x.xml", ""},
        {L"..x.xml", L"C:\\data\\..x.xml", ""},
        {L"Console.xml", L"C:\\data\\Console.xml", ""},
        {L"COM10.xml", L"C:\\data\\COM10.xml", ""},
        {L"..\\x.xml", nullptr, "outside"},
        {L"sub\\..\\..\\x.xml", nullptr, "outside"},
        {L"\\x.xml", nullptr, "outside"},
        {L"/x.xml", nullptr, "outside"},
        {L"C:\\x.xml", nullptr, "outside"},
        {L"C:x.xml", nullptr, "outside"},
        {L"\\\\server\\share\\x.xml", nullptr, "outside"},
        {L"x.xml:stream", nullptr, "outside"},
        {L"", nullptr, "outside"},
        {L".", nullptr, "dot"},
        {L".\\", nullptr, "folder itself"},
        {L"AUX.xml", nullptr, "device"},
        {L"aux", nullptr, "device"},
        {L"nul .txt", nullptr, "device"},
        {L"Com1.xml", nullptr, "device"},
        {L"lpt9", nullptr, "device"},
        {L"LPT\u00B9.xml", nullptr, "device"},
        {L"CONIN$", nullptr, "device"},
        {L"conout$.xml", nullptr, "device"},
        {L"CLOCK$", nullptr, "device"},
        {L"prn\\x.xml", nullptr, "device"},
        {L"a.xml.", nullptr, "dot"},
        {L"a.xml ", nullptr, "space"},
        {L"a*.xml", nullptr, "character"},
        {L"a\tb.xml", nullptr, "character"},
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each case keeps the counts below from including earlier refusals.
        coretest::AppLogCapture log;
        const CString path = NamedFilePath(L"C:\\data", c.name, L"The list");
        EXPECT_EQ(CString(c.path ? c.path : L""), path) << rwtest::Utf8(c.name);
        EXPECT_EQ(path, NamedFilePath(L"C:\\data\\", c.name, L"The list")) << rwtest::Utf8(c.name);
        // Two refusals are expected because the name is tried twice, with the folder given without
        // and with its trailing backslash; each try logs once.
        EXPECT_EQ(c.path ? 0 : 2, log.Count(L"The list names the file \"" + CString(c.name) + L"\", which"))
            << rwtest::Utf8(c.name);
        EXPECT_EQ(c.path ? 0 : 2, log.Count(CString(c.why))) << rwtest::Utf8(c.name);
        // A plain name is a fine name of one part, without a separator.
        EXPECT_EQ(c.path && CString(c.name).FindOneOf(L"\\/") < 0, IsPlainFileName(c.name)) << rwtest::Utf8(c.name);
    }
}

TEST(HelpersTest, UniqueNamesAreTakenAtOnce)
{
    const std::string dir = rwtest::ScratchDir("HelpersUnique");
    ::mkdir((dir + "/out.v2").c_str(), 0755);
    // The number goes before the extension, and a dot in a folder name starts no extension:
    // "out.v2/clip" becomes "out.v2/clip (1)".
    struct Case
    {
        const char* given;    // relative to the scratch folder
        const char* existing; // files made before the call, ";"-separated (folders end with "/")
        const char* chosen;
        // When set, a candidate is also taken if a file such as "clip - 01.mp4" stands beside it.
        // Segments with another extension do not count, and each numbered candidate is tested the
        // same way: "clip (1) - 07.mp4" pushes the choice on to "clip (2).mp4".
        bool segmented;
        const char* held = ""; // a name held for a clean-up still to come
    } cases[] = {
        {"clip.mp4", "", "clip.mp4", false},
        {"clip.mp4", "clip.mp4", "clip (1).mp4", false},
        {"clip.mp4", "clip.mp4;clip (1).mp4", "clip (2).mp4", false},
        {"noext", "noext", "noext (1)", false},
        {"out.v2/clip", "out.v2/clip", "out.v2/clip (1)", false},
        {"out.v2/clip.avi", "out.v2/clip.avi", "out.v2/clip (1).avi", false},
        // A segmented job's name is taken while an earlier run's segments of it exist.
        {"clip.mp4", "clip - 01.mp4", "clip.mp4", false},
        {"clip.mp4", "clip - 01.mp4;clip - 02.mp4", "clip (1).mp4", true},
        {"clip.mp4", "clip - 01.mp4;clip (1) - 07.mp4", "clip (2).mp4", true},
        {"clip.mp4", "clip - 01.avi", "clip.mp4", true},
        // Whatever stands under the name: a folder, a file in other letter case.
        {"clip.mp4", "clip.mp4/", "clip (1).mp4", false},
        {"clip.mp4", "CLIP.MP4", "clip (1).mp4", false},
        // A name held while a removed job winds down, its file gone already or not.
        {"clip.mp4", "", "clip (1).mp4", false, "clip.mp4"},
        {"clip.mp4", "clip.mp4", "clip (2).mp4", false, "clip (1).mp4"},
        {"clip.mp4", "", "clip (1).mp4", true, "clip.mp4"},
    };
    for (const Case& c : cases)
    {
        // Each case needs an empty folder: the first one leaves clip.mp4 behind, and later ones
        // expect to be given that very name.
        rwtest::ScratchDir("HelpersUnique/run");
        const std::string base = dir + "/run/";
        ::mkdir((base + "out.v2").c_str(), 0755);
        // Makes one entry per round: "clip.mp4;clip (1).mp4" is cut at index 8, then the remainder
        // has no semicolon and is taken whole. An empty list makes nothing.
        for (std::string rest = c.existing; !rest.empty();)
        {
            const size_t semi = rest.find(';');
            const std::string made = base + rest.substr(0, semi);
            if (made.back() == '/')
                ::mkdir(made.c_str(), 0755);
            else
                WriteFile(made, "x");
            // The test for npos ends the loop: npos + 1 wraps to 0, which would yield the same
            // remainder again and again.
            rest = semi == std::string::npos ? "" : rest.substr(semi + 1);
        }
        const CString held = *c.held ? CString(AnsiWinPath(base + c.held).c_str()) : CString();
        HoldOutputName(held);
        char buffer[MAX_PATH] = {};
        const std::string given = AnsiWinPath(base + c.given), expected = AnsiWinPath(base + c.chosen);
        // The result is the length of the chosen path, without the terminating null.
        EXPECT_EQ((int)expected.size(), MakeUniqueFileName(given.c_str(), buffer, MAX_PATH, c.segmented))
            << c.given << " beside " << c.existing;
        EXPECT_EQ(expected, std::string(buffer)) << c.given << " beside " << c.existing;
        // The chosen file must already exist on disk: creating it is what reserves the name, so
        // that a second caller is given another one.
        EXPECT_TRUE(IsUnixFile(base + c.chosen)) << c.chosen;
        // Released in the same round, or the held name would still be skipped in the following
        // cases.
        ReleaseOutputName(held);
    }
}

TEST(HelpersTest, UniqueNamesAreNeverCutAndMustBeCreated)
{
    // A folder whose Win32 path has 247 characters: "task0.mp4" fits 260, "task0 (1).mp4" does not,
    // and "task0 (1).m" (what a cut would name) is someone's file.
    std::string dir = rwtest::ScratchDir("HelpersLongName");
    const size_t want = 247 - 2; // "Z:" in front of the Unix path
    while (dir.size() < want)
    {
        // Adds folders of at most 100 characters, and the last one fills up the remainder. From 40
        // characters the path grows to 141, 242 and then 245.
        dir += "/" + std::string(std::min<size_t>(want - dir.size() - 1, 100), 'd');
        ::mkdir(dir.c_str(), 0755);
    }
    // The lengths are tight: with "\task0.mp4" the path has 257 characters, with "\task0 (1).mp4"
    // it has 261. Cut to the 259 that fit beside the terminating null, the latter would end in
    // "task0 (1).m".
    ASSERT_EQ(247u, AnsiWinPath(dir).size());
    WriteFile(dir + "/task0.mp4", "first");
    WriteFile(dir + "/task0 (1).m", "keep me");
    char buffer[MAX_PATH] = {};
    EXPECT_EQ(kUniqueNameTooLong, MakeUniqueFileName(AnsiWinPath(dir + "/task0.mp4").c_str(), buffer, MAX_PATH));
    EXPECT_STREQ("", buffer);
    // Neither neighbour may be opened for writing or replaced on the way to the refusal.
    EXPECT_EQ("keep me", coretest::ReadFile(dir + "/task0 (1).m"));
    EXPECT_EQ("first", coretest::ReadFile(dir + "/task0.mp4"));

    // A name that cannot be created is not handed out.
    const std::string missing = rwtest::ScratchDir("HelpersLongName2") + "/no/such/folder/clip.mp4";
    EXPECT_EQ(kUniqueNameNotCreated, MakeUniqueFileName(AnsiWinPath(missing).c_str(), buffer, MAX_PATH));
    EXPECT_STREQ("", buffer);
}

TEST(HelpersTest, ShutdownAsksWindowsToShutDown)
{
    // Static because the stub below is a plain function and cannot reach the test's local
    // variables.
    static UINT flagsSeen;
    flagsSeen = 0;
    struct Stub
    {
        static BOOL WINAPI Exit(UINT flags, DWORD)
        {
            // The comma stores the flags first and then returns TRUE.
            return flagsSeen = flags, TRUE;
        }
        static BOOL WINAPI Fail(UINT, DWORD)
        {
            return FALSE;
        }
    };
    // Must be replaced before ShutdownSystem is called, or the test would ask the real system to
    // shut down.
    g_exitWindows = Stub::Exit;
    EXPECT_EQ(0, ShutdownSystem());
    EXPECT_EQ((UINT)(EWX_SHUTDOWN | EWX_FORCEIFHUNG), flagsSeen);
    g_exitWindows = Stub::Fail;
    EXPECT_EQ(-3, ShutdownSystem());
    // The pointer is global, so the real function goes back in for whatever runs afterwards.
    g_exitWindows = ::ExitWindowsEx;
}

TEST(HelpersTest, KnowsTheProgramFolderAndTemporaryFiles)
{
    const CString dir = GetAppDir();
    ASSERT_FALSE(dir.IsEmpty());
    // Callers can append a file name directly, as the folder ends with a backslash. The check for
    // an empty string comes first because the index would be -1 otherwise.
    EXPECT_EQ(L'\\', dir[dir.GetLength() - 1]);
    const CString temp = MakeTempFileName();
    ASSERT_FALSE(temp.IsEmpty());
    EXPECT_GE(temp.Find(L"sqv"), 0);
    // The call creates the file as well as naming it, so whoever asks for a name has to delete the
    // file, as is done here.
    EXPECT_TRUE(FileExists(temp));
    ::DeleteFileW(temp);
    // An id without a string gives an empty string, not an error.
    EXPECT_EQ(CString(), LoadResString(40027));
}
