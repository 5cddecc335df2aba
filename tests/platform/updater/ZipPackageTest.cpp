/*
 * Tests CZipPackage by building small archives in a scratch folder and applying them to a program
 * folder made for the occasion. The first tests feed entry names straight to the name check; the
 * later ones go through Load, sometimes Check, and then ApplyTo, and look at the files and at the
 * error text. Snapshot turns a folder into a map of paths and contents, so one comparison shows a
 * changed, missing or extra file. Damage breaks an archive that is already written, while RawZip
 * builds one whose headers can lie. Snapshot and its callback share two global variables, so only
 * one walk can run at a time.
 */
#include "RwTest.h"

#include "TestZip.h"
#include "platform/mfc/Mfc.h"
#include "platform/updater/ZipPackage.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>

namespace
{
// A file that can't be opened gives an empty string, the same as an empty file, so tests that care
// about absence use Exists or Snapshot instead.
std::string ReadUnix(const std::string& path)
{
    std::string content;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        // fread returns 0 at the end and on an error, and either ends the loop. A file of 100000
        // bytes takes 25 reads with data and a last one without.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            content.append(buffer, n);
        std::fclose(f);
    }
    return content;
}

// Tells by opening for reading, so a file that is there but can't be read counts as missing.
bool Exists(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

// The tests keep Unix paths for the C library and POSIX calls and convert only at the border,
// where CZipPackage or a Windows call wants a path.
CString Win32(const std::string& unixPath)
{
    return CString(rwtest::ToWin32Path(unixPath).c_str());
}
} // namespace

// The name check follows the path part by part. In "a/../../x" the first ".." comes back to the
// folder and the second climbs above it, so it is refused, while "a/../b" ends at "b". "a/.." is
// refused too, since nothing is left of it to name a file.
TEST(ZipPackageTest, TakesOnlyNamesBelowTheFolder)
{
    struct Case
    {
        const char* name;
        bool safe;
    } cases[] = {
        {"readme.txt", true},
        {"lang/Extra.xml", true},
        {"lang\\Extra.xml", true},
        {"lang/", true},
        {"a/b/c/d.bin", true},
        {"..x/y", true},
        {"", false},
        {"../x.exe", false},
        {"..\\..\\x.exe", false},
        {"a/../../x", false},
        {"a/..", false},
        {"/etc/passwd", false},
        {"\\windows\\x", false},
        {"C:\\x.exe", false},
        {"C:x.exe", false},
        // "." parts and empty ones are dropped, ".." goes back a part: only climbing out is refused.
        {"a//b", true},
        {"./x", true},
        {"a/./x", true},
        {"./", true},
        {"a/../b", true},
        {".", false},
        {"..", false},
        {"a/.", false},
        {"./../x", false},
        {"a//../../x", false},
        {"x\x01y", false},
        {"a/b?", false},
        {"file.txt:stream", false},
        // The system drops a part's trailing dots and blanks: "a.txt." would be "a.txt".
        {"a.txt.", false},
        {"a.txt ", false},
        {"a.txt. .", false},
        {"lang./x.xml", false},
        {"lang /x.xml", false},
        {"lang./", false},
        {"...", false},
        {" lead.txt", true},
        {"a.b/c.d", true},
        // Device names, with any extension and in any folder.
        {"CON", false},
        {"prn.txt", false},
        {"LPT1.txt", false},
        {"lang/nul", false},
        {"Com9.log", false},
        {"aux .txt", false},
        {"CONSOLE.txt", true},
        {"LPT10", true},
        {"COM.txt", true},
        {"CONIN", true},
        {"CLOCK", true},
    };
    // EXPECT rather than ASSERT, so that one run reports every name of the table that is judged
    // wrongly.
    for (const Case& c : cases)
        EXPECT_EQ(c.safe, CZipPackage::IsSafeEntryName(c.name)) << c.name;
}

// Combines 19 devices, 11 forms and two cases into 418 names. The form "%s/../x.txt" shows that a
// device part is refused even when the ".." after it would drop it from the path.
TEST(ZipPackageTest, RefusesEveryNameWindowsKeepsForADevice)
{
    // Superscript one, two and three count as digits: "COM¹" is COM1 to Windows.
    const char* devices[] = {"CON",         "PRN",         "AUX",         "NUL",         "COM0",
                             "COM1",        "COM9",        "LPT0",        "LPT5",        "LPT9",
                             "COM\xC2\xB9", "COM\xC2\xB2", "COM\xC2\xB3", "LPT\xC2\xB9", "LPT\xC2\xB2",
                             "LPT\xC2\xB3", "CONIN$",      "CONOUT$",     "CLOCK$"};
    // Any case, any extension, trailing dots and blanks, in any part of the path.
    const char* forms[] = {"%s",   "%s.txt",  "%s.tar.gz", "%s.",     "%s ",        "%s .log",
                           "%s..", "lang/%s", "%s/x.txt",  "a/%s/b/", "%s/../x.txt"};
    for (const char* device : devices)
        for (const char* form : forms)
            for (bool lower : {false, true})
            {
                // A fresh copy for each round, because the loop below lowers the letters in place.
                std::string stem = device;
                if (lower)
                    for (char& c : stem)
                        c = char(std::tolower(static_cast<unsigned char>(c)));
                // The longest name is CONOUT$ in the form "%s/../x.txt", 16 characters, so 64
                // bytes leave room to spare.
                char name[64];
                std::snprintf(name, sizeof name, form, stem.c_str());
                const char* problem = CZipPackage::EntryNameProblem(name);
                // Has to stop the test here: the next line hands the pointer to strstr, which must
                // not get null.
                ASSERT_NE(nullptr, problem) << name;
                // The reason matters as well as the refusal. "CON." breaks both the device rule
                // and the rule on trailing dots, and the device has to be the one reported.
                EXPECT_NE(nullptr, std::strstr(problem, "device")) << name << ": " << problem;
            }
    // Near misses are plain names.
    const char* plain[] = {"COM10",       "LPT",         "CONIN",           "CONOUT",  "CLOCK",    "CON$",
                           "COM\xC2\xB4", "COM\xC2\xB0", "COM\xE2\x81\xB4", "CONSOLE", "NULL.txt", "xCON",
                           "CLOCK$$",     "AUX1"};
    // A null result means that there is nothing wrong with the name, the reverse of the loop
    // above.
    for (const char* name : plain)
        EXPECT_EQ(nullptr, CZipPackage::EntryNameProblem(name)) << name;
}

// Goes through a real archive instead of calling the name check, so it also proves that the reason
// gets from ApplyTo to GetError.
TEST(ZipPackageTest, TellsWhyAnEntryNameIsRefused)
{
    const std::string dir = rwtest::ScratchDir("ZipPackageReasons");
    const std::string program = dir + "/program";
    ::mkdir(program.c_str(), 0755);
    struct Case
    {
        const char* entry;
        // A part of the message to look for, so the rest of the wording can change without
        // breaking the test.
        const char* reason;
    } cases[] = {
        {"CON", "device"},
        {"PRN.txt", "device"},
        {"lang/LPT1.txt", "device"},
        {"CONIN$", "device"},
        {"CONOUT$", "device"},
        {"CLOCK$", "device"},
        {"COM\xC2\xB9", "device"},
        {"LPT\xC2\xB3.txt", "device"},
        {"a.txt.", "dot"},
        {"b.txt ", "space"},
        {"../x.txt", "outside the program folder"},
        {"C:x.txt", "outside the program folder"},
    };
    for (const Case& c : cases)
    {
        const std::string zipPath = dir + "/package.zip";
        // The good entry comes first, so the refusal must come from the second name and not from
        // an archive with nothing to apply. Each case overwrites the same archive file.
        ASSERT_TRUE(rwtest::WriteZip(zipPath, {{"readme.txt", "new"}, {c.entry, "x"}})) << c.entry;
        CZipPackage package;
        // Load is expected to accept these names. The refusal belongs to ApplyTo, and a Load that
        // failed would leave the reason below untested.
        ASSERT_TRUE(package.Load(Win32(zipPath))) << c.entry;
        EXPECT_FALSE(package.ApplyTo(Win32(program))) << c.entry;
        EXPECT_NE(std::string::npos, std::string(package.GetError()).find(c.reason))
            << c.entry << ": " << package.GetError();
    }
}

TEST(ZipPackageTest, WritesEntriesByTheirNormalNames)
{
    const std::string dir = rwtest::ScratchDir("ZipPackageNormal");
    const std::string program = dir + "/program";
    ::mkdir(program.c_str(), 0755);
    const std::string zipPath = dir + "/package.zip";
    // Covers a leading ".", an empty part, backslashes around a "." and a ".." that cancels the
    // part before it: "tmp/../back.txt" must become "back.txt".
    ASSERT_TRUE(rwtest::WriteZip(zipPath, {{"./", ""},
                                           {"./good1.txt", "one"},
                                           {"sub//x.txt", "two"},
                                           {"lang\\.\\Extra.xml", "<langfile/>"},
                                           {"tmp/../back.txt", "three"}}));
    CZipPackage package;
    ASSERT_TRUE(package.Load(Win32(zipPath)));
    ASSERT_TRUE(package.ApplyTo(Win32(program))) << package.GetError();
    EXPECT_EQ("one", ReadUnix(program + "/good1.txt"));
    EXPECT_EQ("two", ReadUnix(program + "/sub/x.txt"));
    EXPECT_EQ("<langfile/>", ReadUnix(program + "/lang/Extra.xml"));
    EXPECT_EQ("three", ReadUnix(program + "/back.txt"));
    struct stat st;
    // The name is reduced before folders are made, so the cancelled "tmp" must not exist; stat
    // failing is the proof.
    EXPECT_NE(0, ::stat((program + "/tmp").c_str(), &st));

    // Two spellings of one file are one file named twice.
    ASSERT_TRUE(rwtest::WriteZip(zipPath, {{"./same.txt", "a"}, {"same.txt", "b"}}));
    CZipPackage twice;
    ASSERT_TRUE(twice.Load(Win32(zipPath)));
    EXPECT_FALSE(twice.ApplyTo(Win32(program)));
    EXPECT_NE(nullptr, std::strstr(twice.GetError(), "same file")) << twice.GetError();
    // Neither copy may win: a file here would mean that the first entry was written before the
    // second was compared with it.
    EXPECT_FALSE(Exists(program + "/same.txt"));
}

TEST(ZipPackageTest, AppliesAWholePackageOrNothing)
{
    const std::string dir = rwtest::ScratchDir("ZipPackageApply");
    const std::string good = dir + "/good.zip";
    // Mixes a replaced file, an explicit folder entry, a file within it, and a file whose two
    // parent folders have no entry of their own. The 100000 bytes also make the content longer
    // than a single small buffer.
    ASSERT_TRUE(rwtest::WriteZip(good, {{"readme.txt", "new readme"},
                                        {"lang/", ""},
                                        {"lang/Extra.xml", "<langfile/>"},
                                        {"deep/er/file.bin", std::string(100000, 'd')}}));
    const std::string program = dir + "/program";
    ::CreateDirectoryW(Win32(program), nullptr);
    FILE* old = std::fopen((program + "/readme.txt").c_str(), "wb");
    std::fputs("old readme", old);
    std::fclose(old);

    CZipPackage package;
    ASSERT_TRUE(package.Load(Win32(good)));
    ASSERT_TRUE(package.ApplyTo(Win32(program))) << package.GetError();
    EXPECT_EQ("new readme", ReadUnix(program + "/readme.txt"));
    EXPECT_EQ("<langfile/>", ReadUnix(program + "/lang/Extra.xml"));
    EXPECT_EQ(std::string(100000, 'd'), ReadUnix(program + "/deep/er/file.bin"));
    // The new content must not stay behind under the ".rwnew" name next to the finished file.
    EXPECT_FALSE(Exists(program + "/readme.txt.rwnew"));

    // One hostile entry refuses the package before anything is written.
    const char* hostile[] = {"../escape.txt", "sub/../../escape.txt", "/tmp/escape.txt", "C:\\escape.txt"};
    // "first.txt" stands before the bad name, so its absence shows that all names are checked
    // before the first write. From the program folder, "../escape.txt" and "sub/../../escape.txt"
    // would both land on dir + "/escape.txt", the place looked at below.
    for (const char* name : hostile)
    {
        const std::string evil = dir + "/evil.zip";
        ASSERT_TRUE(rwtest::WriteZip(evil, {{"first.txt", "changed"}, {name, "outside"}}));
        CZipPackage refused;
        ASSERT_TRUE(refused.Load(Win32(evil)));
        EXPECT_FALSE(refused.ApplyTo(Win32(program))) << name;
        EXPECT_FALSE(Exists(program + "/first.txt")) << name;
        EXPECT_FALSE(Exists(dir + "/escape.txt")) << name;
    }

    // Not an archive at all, or no file.
    FILE* junk = std::fopen((dir + "/junk.zip").c_str(), "wb");
    std::fputs("this is not a zip archive", junk);
    std::fclose(junk);
    // One object fails to load twice and is then applied, which must be refused because it holds
    // no package.
    CZipPackage broken;
    EXPECT_FALSE(broken.Load(Win32(dir + "/junk.zip")));
    EXPECT_FALSE(broken.Load(Win32(dir + "/missing.zip")));
    EXPECT_FALSE(broken.ApplyTo(Win32(program)));
}

namespace
{
// Every path below the folder with its content ("<folder>" for folders, "<link>" and the target
// for links), so that a refused package can be shown to have changed nothing.
std::map<std::string, std::string> g_snapshot;
// nftw passes no user data to its callback, so the folder to cut from each path and the map to
// fill have to be reachable from outside the function.
std::string g_snapshotRoot;

// Called by nftw for each path; returning 0 lets the walk go on, and another value would stop it
// early.
int TakeEntry(const char* path, const struct stat* st, int type, struct FTW*)
{
    std::string content;
    // Links are recorded by their target and not followed, so a link replaced by a plain file with
    // the same content still shows as a change.
    if (type == FTW_SL)
    {
        char target[4096] = {};
        // readlink doesn't terminate what it writes and returns -1 on failure, so the length comes
        // from its result, with a failure taken as an empty target.
        content = "<link>" + std::string(target, std::max<ssize_t>(0, ::readlink(path, target, sizeof target - 1)));
    }
    else if (S_ISDIR(st->st_mode))
        content = "<folder>";
    else
        content = ReadUnix(path);
    // Keys are relative to the folder and keep the leading slash: "<root>/lang/x.xml" becomes
    // "/lang/x.xml" and the folder itself becomes "".
    g_snapshot[std::string(path).substr(g_snapshotRoot.size())] = content;
    return 0;
}

// Two snapshots are equal when paths, kinds and contents agree. Permissions and times are not
// recorded, so a change in those goes unseen.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    g_snapshot.clear();
    // Must be set before the walk starts, as the callback cuts this many characters from each
    // path.
    g_snapshotRoot = folder;
    ::nftw(folder.c_str(), TakeEntry, 16, FTW_PHYS);
    // Returned as a copy, so a later call that clears the global map leaves earlier snapshots
    // alone.
    return g_snapshot;
}

void WriteUnix(const std::string& path, const std::string& content)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT leaves only this function, and the calling test goes on with the failure
    // recorded. It also needs a function that returns void.
    ASSERT_TRUE(f != nullptr) << path;
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

// Changes a byte of an entry's stored data (found after its local header), or the compression
// method in both of its headers.
void Damage(const std::string& zipPath, const std::string& name, bool method)
{
    std::string bytes = ReadUnix(zipPath);
    const size_t local = bytes.find("PK\x03\x04");
    size_t header = local;
    // A local header has 30 fixed bytes and then the name. Only the length of the wanted name is
    // compared, so the name must not be the beginning of an earlier entry's name.
    while (header != std::string::npos && bytes.compare(header + 30, name.size(), name) != 0)
        header = bytes.find("PK\x03\x04", header + 4);
    ASSERT_NE(std::string::npos, header) << name;
    if (method)
    {
        bytes[header + 8] = 97; // no such method
        // The central directory repeats the method, at offset 10 of a record whose name starts at
        // 46. Both copies are changed so that the two headers still agree.
        const size_t central = bytes.find("PK\x01\x02");
        for (size_t at = central; at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4))
            if (bytes.compare(at + 46, name.size(), name) == 0)
                bytes[at + 10] = 97;
    }
    else
    {
        // Lengths are stored low byte first: "lang/English.xml" gives 16 and 0, so 16 | 0 << 8 is
        // 16. The casts keep a byte above 127 from turning negative.
        const size_t nameLength = size_t((unsigned char)bytes[header + 26]) | size_t((unsigned char)bytes[header + 27])
                                                                                  << 8;
        const size_t extraLength = size_t((unsigned char)bytes[header + 28]) | size_t((unsigned char)bytes[header + 29])
                                                                                   << 8;
        // Hits the eleventh byte of the data, so the entry must hold at least that many compressed
        // bytes. XOR with a value other than zero is certain to change the byte.
        bytes[header + 30 + nameLength + extraLength + 10] ^= 0x55;
    }
    // Bytes were replaced but none added or removed, so the offsets kept in the central directory
    // still fit.
    WriteUnix(zipPath, bytes);
}
} // namespace

// Each case has one reason to be refused, and after each the program folder and the folder outside
// it must match the snapshots taken at the start.
TEST(ZipPackageTest, RefusedPackagesLeaveTheProgramFolderAsItWas)
{
    const std::string dir = rwtest::ScratchDir("ZipPackageRefused");
    const std::string program = dir + "/program", outside = dir + "/outside";
    ::mkdir(program.c_str(), 0755);
    ::mkdir(outside.c_str(), 0755);
    ::mkdir((program + "/lang").c_str(), 0755);
    ::mkdir((program + "/plugins.dll").c_str(), 0755);
    WriteUnix(program + "/reelwright.exe", "old program");
    WriteUnix(program + "/lang/English.xml", "old language");
    WriteUnix(outside + "/victim.txt", "outside");
    // A link to a folder and a link to a file, both leading out of the program folder. Writing
    // through either would change victim.txt, which the second snapshot would show.
    ASSERT_EQ(0, ::symlink(outside.c_str(), (program + "/linked").c_str()));
    ASSERT_EQ(0, ::symlink((outside + "/victim.txt").c_str(), (program + "/notes.txt").c_str()));
    // Taken when the folders are complete; everything set up later would look like a change made
    // by the package.
    const std::map<std::string, std::string> before = Snapshot(program), outsideBefore = Snapshot(outside);
    const std::string big(300000, 'z'); // deflates to a few hundred bytes

    struct Case
    {
        // Also names the archive file, so each case leaves its own one in the scratch folder.
        const char* name;
        rwtest::ZipEntries entries;
        const char* damaged; // entry whose data is damaged, or null
        // Read only when an entry is named above. Rows that leave out the last field get false for
        // it.
        bool method;         // damage the compression method instead
        // Found only while unpacking: the check before an update is offered does not see it.
        bool unpacking;
    } cases[] = {
        // Write failures in the middle of the package: the earlier entries are not kept.
        {"crc",
         {{"reelwright.exe", "new program"}, {"lang/English.xml", big}, {"z.txt", "new"}},
         "lang/English.xml",
         false,
         true},
        {"method", {{"reelwright.exe", "new program"}, {"a.bin", big}, {"z.txt", "new"}}, "a.bin", true},
        {"folder", {{"reelwright.exe", "new program"}, {"plugins.dll", "a file"}, {"z.txt", "new"}}, nullptr, false},
        {"long", {{"reelwright.exe", "new program"}, {std::string(1100, 'n'), "x"}}, nullptr, false},
        // Refused as a whole.
        {"case", {{"reelwright.exe", "new program"}, {"REELWRIGHT.EXE", "other"}}, nullptr, false},
        {"fileasfolder", {{"reelwright.exe", "new program"}, {"Reelwright.exe/x", "other"}}, nullptr, false},
        {"staged", {{"reelwright.exe", "new program"}, {"reelwright.exe.rwnew", "mine"}}, nullptr, false},
        {"dot", {{"a.txt", "first"}, {"a.txt.", "second"}}, nullptr, false},
        {"blank", {{"a.txt", "first"}, {"a.txt ", "second"}}, nullptr, false},
        {"log", {{"reelwright.exe", "new program"}, {"LOG.txt", "not the log"}}, nullptr, false},
        {"logfolder", {{"reelwright.exe", "new program"}, {"log.txt/x", "not the log"}}, nullptr, false},
        {"backup", {{"lang/x.RWOLD", "mine"}}, nullptr, false},
        {"folders", {{"lang/", ""}, {"new/", ""}}, nullptr, false},
        {"link", {{"reelwright.exe", "new program"}, {"linked/victim.txt", "changed"}}, nullptr, false},
        {"filelink", {{"reelwright.exe", "new program"}, {"notes.txt", "changed"}}, nullptr, false},
        {"count", {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}}, nullptr, false},
        {"size", {{"reelwright.exe", "new program"}, {"huge.bin", std::string(2000000, 0)}}, nullptr, false},
        {"total",
         {{"a.bin", std::string(400000, 'a')}, {"b.bin", std::string(400000, 'b')}, {"c.bin", big}},
         nullptr,
         false},
    };
    for (const Case& c : cases)
    {
        const std::string zipPath = dir + "/" + c.name + ".zip";
        ASSERT_TRUE(rwtest::WriteZip(zipPath, c.entries)) << c.name;
        if (c.damaged)
            Damage(zipPath, c.damaged, c.method);
        // The limits set next are small enough for plain test data to cross: four entries against
        // 3, one entry of 2000000 bytes against 500000, and 400000 + 400000 + 300000 = 1100000
        // bytes against a total of 1000000, with each of those entries below its own limit.
        CZipPackage package;
        package.SetLimits(1000000, 3, 500000);
        // Damage may be noticed on opening or later. Only the cases with a damaged entry may end
        // here; for others a failed Load is a test failure.
        if (!package.Load(Win32(zipPath)))
        {
            EXPECT_TRUE(c.damaged) << c.name; // a damage the reader already sees is refused as well
            continue;
        }
        // The program checks a package by the updater's rules before it offers it: the check
        // writes nothing and gives the reason the updater would give.
        const bool checked = package.Check(Win32(program));
        // Copied, because ApplyTo runs on the same object before the two texts are compared.
        const std::string checkError = package.GetError();
        // Check must pass just the cases marked as found while unpacking and refuse the rest.
        EXPECT_EQ(c.unpacking, checked) << c.name << ": " << checkError;
        EXPECT_EQ(before, Snapshot(program)) << c.name;
        EXPECT_FALSE(package.ApplyTo(Win32(program))) << c.name;
        EXPECT_STRNE("", package.GetError()) << c.name;
        if (!c.unpacking)
            EXPECT_EQ(checkError, package.GetError()) << c.name;
        // This is where a missing rollback shows: in "crc" the new reelwright.exe comes before the
        // broken entry, so the old content has to be back.
        EXPECT_EQ(before, Snapshot(program)) << c.name << ": " << package.GetError();
        EXPECT_EQ(outsideBefore, Snapshot(outside)) << c.name;
    }

    // An archive without entries.
    const std::string emptyZip = dir + "/empty.zip";
    // An end record alone: its 4-byte signature and 18 zero bytes, which give no entries and no
    // central directory. The explicit lengths are needed because a zero byte would end a plain C
    // string.
    WriteUnix(emptyZip, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    CZipPackage empty;
    // Refusing at either step will do, and ApplyTo is not called if Load has already failed.
    EXPECT_FALSE(empty.Load(Win32(emptyZip)) && empty.ApplyTo(Win32(program)));
    EXPECT_EQ(before, Snapshot(program));

    // Within the limits, the same kind of package applies, and leaves no backup behind.
    ASSERT_TRUE(rwtest::WriteZip(dir + "/fine.zip", {{"reelwright.exe", "new program"}, {"lang/English.xml", big}}));
    // SetLimits isn't called on this object, so it works with the limits it starts with.
    CZipPackage fine;
    ASSERT_TRUE(fine.Load(Win32(dir + "/fine.zip")));
    ASSERT_TRUE(fine.Check(Win32(program))) << fine.GetError();
    EXPECT_EQ(before, Snapshot(program));
    ASSERT_TRUE(fine.ApplyTo(Win32(program))) << fine.GetError();
    // Starting from the old snapshot proves more than reading two files: the links and folders
    // must still be there, and no staged file or backup may have been added.
    std::map<std::string, std::string> after = before;
    after["/reelwright.exe"] = "new program";
    after["/lang/English.xml"] = big;
    EXPECT_EQ(after, Snapshot(program));
}

// Each entry lands on the file or folder the system finds by its name, ignoring case, as the
// folder spells it; new folders keep the spelling of the first entry that makes them.
TEST(ZipPackageTest, ReplacesWhatTheFolderHoldsUnderAnotherCase)
{
    const std::string dir = rwtest::ScratchDir("ZipPackageCase");
    const std::string program = dir + "/program";
    ::mkdir(program.c_str(), 0755);
    ::mkdir((program + "/Lang").c_str(), 0755);
    WriteUnix(program + "/Lang/English.xml", "old language");
    WriteUnix(program + "/Reelwright.exe", "old program");
    const std::string zipPath = dir + "/package.zip";
    // "REELWRIGHT.EXE" must land in Reelwright.exe and "LANG/Extra.xml" in the Lang folder already
    // there. "PLUGINS/b.dll" must join the Plugins folder that the entry before it called for,
    // which at the start isn't on disk.
    ASSERT_TRUE(rwtest::WriteZip(zipPath, {{"REELWRIGHT.EXE", "new program"},
                                           {"lang/ENGLISH.xml", "new language"},
                                           {"LANG/Extra.xml", "extra"},
                                           {"Plugins/a.dll", "a"},
                                           {"PLUGINS/b.dll", "b"}}));
    CZipPackage package;
    ASSERT_TRUE(package.Load(Win32(zipPath)));
    ASSERT_TRUE(package.ApplyTo(Win32(program))) << package.GetError();
    const std::map<std::string, std::string> expected = {
        {"", "<folder>"},
        {"/Reelwright.exe", "new program"},
        {"/Lang", "<folder>"},
        {"/Lang/English.xml", "new language"},
        {"/Lang/Extra.xml", "extra"},
        {"/Plugins", "<folder>"},
        {"/Plugins/a.dll", "a"},
        {"/Plugins/b.dll", "b"},
    };
    // Where the disk tells case apart, a second spelling of a file or folder would appear as an
    // extra key and fail the comparison.
    EXPECT_EQ(expected, Snapshot(program));
}

// Two entries of exactly one name: the archive opens as one, and the reason says what it is.
TEST(ZipPackageTest, NamesTwoEntriesOfOneNameAsSuch)
{
    const std::string dir = rwtest::ScratchDir("ZipPackageSameName");
    const std::string zipPath = dir + "/package.zip";
    ASSERT_TRUE(rwtest::WriteZip(zipPath, {{"a.txt", "first"}, {"b.txt", "second"}}));
    // The second name becomes the first, in its local and its central header.
    std::string bytes = ReadUnix(zipPath);
    // Both names have five characters, so no length or offset changes. Searching again from the
    // same place is fine, since the text there now reads "a.txt" and no longer matches.
    for (size_t at = bytes.find("b.txt"); at != std::string::npos; at = bytes.find("b.txt", at))
        bytes[at] = 'a';
    WriteUnix(zipPath, bytes);
    CZipPackage package;
    // Exactly equal names are refused by Load itself, unlike "./same.txt" and "same.txt", which
    // load and are refused by ApplyTo.
    EXPECT_FALSE(package.Load(Win32(zipPath)));
    EXPECT_NE(nullptr, std::strstr(package.GetError(), "two entries have the same name")) << package.GetError();
}

namespace
{
// ZIP stores numbers low byte first: 300 is written as 0x2C 0x01. Bits above the lower 16 are
// dropped.
void Put16(std::string& bytes, unsigned value)
{
    bytes += char(value & 0xFF);
    bytes += char((value >> 8) & 0xFF);
}

void Put32(std::string& bytes, unsigned long value)
{
    // The low half goes first, so 70000 (0x00011170) becomes 70 11 01 00.
    Put16(bytes, unsigned(value & 0xFFFF));
    Put16(bytes, unsigned((value >> 16) & 0xFFFF));
}

// One entry of a hand-built archive: its stored bytes as given, with whatever method, checksum
// and unpacked size it claims.
struct RawEntry
{
    std::string name;
    unsigned method;
    unsigned long crc;
    // Goes into the headers unchecked and may differ from what the data unpacks to. The packed
    // size has no such field, as RawZip takes it from the data.
    unsigned long declaredSize;
    std::string data;
};

// A ZIP archive whose headers say exactly what the entries claim.
std::string RawZip(const std::vector<RawEntry>& entries)
{
    // Local headers and data go straight into one string while the central records gather in the
    // other, which can only be appended when all entries are placed.
    std::string bytes, central;
    for (const RawEntry& e : entries)
    {
        // Taken before anything of this entry is appended, since the central record must point at
        // the start of its local header.
        const size_t offset = bytes.size();
        // These 26 bytes are the same in both headers. With the signature they make the 30 bytes
        // of a local header; the central record adds more fields around them and comes to 46.
        std::string common;
        Put16(common, 20); // version needed
        Put16(common, 0);  // flags
        Put16(common, e.method);
        Put32(common, 0); // time and date
        Put32(common, e.crc);
        Put32(common, e.data.size());
        Put32(common, e.declaredSize);
        Put16(common, unsigned(e.name.size()));
        Put16(common, 0); // extra field
        bytes += std::string("PK\x03\x04", 4) + common + e.name + e.data;
        central += std::string("PK\x01\x02", 4);
        Put16(central, 20); // made by
        central += common;
        Put16(central, 0); // comment
        Put16(central, 0); // disk
        Put16(central, 0); // internal attributes
        Put32(central, 0); // external attributes
        Put32(central, offset);
        central += e.name;
    }
    // Must be read before the central records are appended, or it would point past them.
    const size_t centralOffset = bytes.size();
    bytes += central + std::string("PK\x05\x06", 4);
    // One 32-bit zero fills two 16-bit disk numbers.
    Put32(bytes, 0); // disks
    // Written twice because the end record holds the entries on this disk and the entries in
    // total, which are equal in an archive of one part.
    Put16(bytes, unsigned(entries.size()));
    Put16(bytes, unsigned(entries.size()));
    Put32(bytes, central.size());
    Put32(bytes, centralOffset);
    Put16(bytes, 0);
    return bytes;
}

std::string RawDeflate(const std::string& data)
{
    z_stream stream = {};
    // The negative window size makes zlib leave out its own header and checksum, the bare form
    // that ZIP entries hold.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Asked for after the stream is set up, because the bound depends on its settings. With this
    // much room a single deflate call with Z_FINISH can complete the stream.
    std::string out(deflateBound(&stream, uLong(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the upper bound down to the bytes really written; the rest would
    // otherwise count as packed data.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

unsigned long Crc(const std::string& data)
{
    // The inner call with a null buffer returns the starting value of the checksum, and the outer
    // one runs it over the data.
    return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
}
} // namespace

TEST(ZipPackageTest, RefusesEntriesThatUnpackToOtherBytesThanDeclared)
{
    const std::string dir = rwtest::ScratchDir("ZipPackageDeclared");
    const std::string program = dir + "/program";
    ::mkdir(program.c_str(), 0755);
    WriteUnix(program + "/a.txt", "old a");
    WriteUnix(program + "/b.txt", "old b");
    const std::map<std::string, std::string> before = Snapshot(program);
    // 10 MiB of one letter pack into very little, and the case that uses them declares just 100
    // bytes. Unpacking must go by the declared size and not by what the stream goes on to deliver.
    const std::string bomb(10 * 1024 * 1024, 'x');
    const unsigned kStored = 0, kDeflated = 8, kBzip2 = 12;
    struct Case
    {
        const char* name;
        RawEntry entry;
    } cases[] = {
        // A bzip2 stream that ends at its header unpacks to nothing, whose checksum is 0.
        {"bzip2 header only", {"a.txt", kBzip2, 0, 5, "BZh9"}},
        {"more than declared", {"a.txt", kDeflated, Crc(bomb), 100, RawDeflate(bomb)}},
        {"fewer than declared", {"a.txt", kDeflated, Crc("new a"), 50, RawDeflate("new a")}},
        {"wrong checksum", {"a.txt", kStored, Crc("new a") ^ 1, 5, "new a"}},
        {"wrong checksum deflated", {"a.txt", kDeflated, Crc("new a") ^ 1, 5, RawDeflate("new a")}},
    };
    for (const Case& c : cases)
    {
        const std::string zipPath = dir + "/package.zip";
        // The sound b.txt comes first, so a package that fails at its second entry must also leave
        // b.txt with its old content.
        WriteUnix(zipPath, RawZip({{"b.txt", kStored, Crc("new b"), 5, "new b"}, c.entry}));
        CZipPackage package;
        // The two headers of each entry agree with each other, so opening finds nothing wrong and
        // the false claim comes out in ApplyTo.
        ASSERT_TRUE(package.Load(Win32(zipPath))) << c.name;
        EXPECT_FALSE(package.ApplyTo(Win32(program))) << c.name;
        // Compared whole but not printed: a wrong result may hold megabytes.
        EXPECT_TRUE(before == Snapshot(program)) << c.name << ": " << package.GetError();
        // Puts the old contents back, so that one failed case doesn't make the following ones fail
        // too.
        WriteUnix(program + "/a.txt", "old a");
        WriteUnix(program + "/b.txt", "old b");
    }

    // The same archive with honest headers applies.
    WriteUnix(dir + "/honest.zip", RawZip({{"b.txt", kStored, Crc("new b"), 5, "new b"},
                                           {"a.txt", kDeflated, Crc("new a"), 5, RawDeflate("new a")}}));
    // The counterpart to the cases above: it shows that they were refused for their false claims
    // and not for the way RawZip builds an archive.
    CZipPackage honest;
    ASSERT_TRUE(honest.Load(Win32(dir + "/honest.zip")));
    ASSERT_TRUE(honest.ApplyTo(Win32(program))) << honest.GetError();
    EXPECT_EQ("new a", ReadUnix(program + "/a.txt"));
    EXPECT_EQ("new b", ReadUnix(program + "/b.txt"));
}

TEST(ZipPackageTest, ReplacesReadOnlyFilesWithoutLeavingBackups)
{
    const std::string dir = rwtest::ScratchDir("ZipPackageReadOnly");
    const std::string program = dir + "/program";
    ::mkdir(program.c_str(), 0755);
    WriteUnix(program + "/b.txt", "old b");
    ASSERT_EQ(0, ::chmod((program + "/b.txt").c_str(), 0444));
    // Makes sure that the Unix mode is seen as the Windows read-only attribute. Without that the
    // test would replace an ordinary file and prove nothing.
    ASSERT_TRUE(::GetFileAttributesW(Win32(program + "/b.txt")) & FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(rwtest::WriteZip(dir + "/package.zip", {{"b.txt", "new b"}}));

    CZipPackage package;
    ASSERT_TRUE(package.Load(Win32(dir + "/package.zip")));
    ASSERT_TRUE(package.ApplyTo(Win32(program))) << package.GetError();
    const std::map<std::string, std::string> expected = {{"", "<folder>"}, {"/b.txt", "new b"}};
    // The full comparison catches a backup of the read-only file that was left in the folder.
    EXPECT_EQ(expected, Snapshot(program));
    // The package must also report nothing left behind, in agreement with what the folder shows.
    EXPECT_EQ("", package.GetLeftovers());
}
