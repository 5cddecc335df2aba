#include "RwTest.h"

#include "JobFixture.h"
#include "MediaReadBack.h"
#include "TestMedia.h"

#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const DWORD kFileGuardMs = 60000; // a hang guard while the paused job opens its file

enum Change
{
    kRemoveFolder,  // the output folder and all in it removed
    kFolderInPlace, // the file removed and a folder made under its name
    kRemoveFile,    // the file alone removed
};

void RemoveFolder(const std::string& dir)
{
    if (DIR* folder = ::opendir(dir.c_str()))
    {
        while (const dirent* entry = ::readdir(folder))
            if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, ".."))
                ::remove((dir + "/" + entry->d_name).c_str());
        ::closedir(folder);
    }
    ::rmdir(dir.c_str());
}

// Waits until the job writes the output (under the name it writes it under until it is finished);
// that file's path, or empty after the guard's time.
std::string WaitForFileBeingWritten(const std::string& output)
{
    const DWORD start = ::GetTickCount();
    for (std::string file; !rwtest::PathExists(file = rwtest::FileBeingWritten(output));)
    {
        if (::GetTickCount() - start > kFileGuardMs)
            return std::string();
        ::Sleep(5);
    }
    return rwtest::FileBeingWritten(output);
}

// The change a case makes as the job's second part starts (the first one finished).
std::string g_changedAtSecondPart;
Change g_changeAtSecondPart = kRemoveFile;

void ChangeAtSecondPart(CFFMpegEncoder* job)
{
    if (job->m_record.segmentNumber != 2 || g_changedAtSecondPart.empty())
        return;
    if (g_changeAtSecondPart == kRemoveFolder)
        RemoveFolder(g_changedAtSecondPart.substr(0, g_changedAtSecondPart.rfind('/')));
    else
        ::remove(g_changedAtSecondPart.c_str());
    g_changedAtSecondPart.clear();
}

// The last lines a job logged, without their line ends.
std::vector<std::string> LastLines(int id, size_t count)
{
    std::vector<std::string> lines;
    for (const auto& line : rwtest::LogRecorder::Snapshot())
        if (line.first == id)
            lines.push_back(line.second.substr(0, line.second.find_last_not_of("\r\n") + 1));
    lines.erase(lines.begin(), lines.end() - std::min(count, lines.size()));
    return lines;
}

const char kUsersBytes[] = "the user's own file, whole\n";
} // namespace

// A job whose file is taken from it while it runs (its folder removed, a folder put in the file's
// place, a finished part of a split removed) fails with the reason in its log instead of ending
// "done" with no file. The job is held paused while the file it writes is changed, or the change
// comes as its second part starts.
TEST(WrittenOutput, AJobWhoseFileIsTakenFromItFailsWithTheReason)
{
    rwtest::LogRecorder log;
    struct Case
    {
        const char* name;
        const char* arguments;
        const char* changed; // the file changed: the output's name, or a part's
        Change change;
        bool atSecondPart;  // changed as the second part starts; else while the job writes it
        const char* named;  // the file the reason names
        const char* reason; // and what it says
    } cases[] = {
        {"folder", "-vcodec mpeg4 -s 320x240 -acodec aac", "out.mp4", kRemoveFolder, false, "out.mp4",
         "the conversion failed"},
        {"replaced", "-vcodec mpeg4 -s 320x240 -acodec aac", "out.mp4", kFolderInPlace, false, "out.mp4",
         "the conversion failed"},
        {"part", "-vcodec mpeg4 -s 320x240 -acodec aac -t 1", "out - 01.mp4", kRemoveFile, true, "out - 01.mp4",
         "the conversion failed"},
        // The next part cannot be begun without its folder.
        {"partfolder", "-vcodec mpeg4 -s 320x240 -acodec aac -t 1", "out - 01.mp4", kRemoveFolder, true, "out - 02.mp4",
         "Could not open"},
    };
    CFFMpegEncoder::s_beforeRunState = ChangeAtSecondPart;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string dir = rwtest::ScratchDir(std::string("WrittenOutput-") + c.name);
        std::string changed = dir + "/" + c.changed;
        if (c.atSecondPart)
        {
            g_changedAtSecondPart = changed;
            g_changeAtSecondPart = c.change;
        }
        JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), dir + "/out.mp4", c.arguments);
        const int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        CEncoder* job = EngineFindJob(id);
        if (!c.atSecondPart)
        {
            job->Pause(); // taken up when the run starts: the job opens its file and waits
            changed = WaitForFileBeingWritten(changed);
            ASSERT_FALSE(changed.empty());
            if (c.change == kRemoveFolder)
                RemoveFolder(dir);
            else
                ::remove(changed.c_str());
            if (c.change == kFolderInPlace)
                ASSERT_EQ(0, ::mkdir(changed.c_str(), 0755));
            job->Resume();
        }
        EXPECT_EQ(kEncoderFailed, rwtest::WaitForJobEnd(id));
        EXPECT_EQ(kProgressFailed, job->GetProgress());
        EXPECT_EQ(0, EngineDestroyJob(id));
        int reasons = 0;
        for (const auto& line : rwtest::LogRecorder::Snapshot())
            reasons += line.first == id && line.second.find(c.named) != std::string::npos &&
                       line.second.find(c.reason) != std::string::npos;
        EXPECT_EQ(1, reasons);
        struct stat info;
        if (c.change == kFolderInPlace)
            EXPECT_TRUE(::stat(changed.c_str(), &info) == 0 && S_ISDIR(info.st_mode)); // not the job's to remove
        else
            EXPECT_FALSE(rwtest::PathExists(changed));
    }
    CFFMpegEncoder::s_beforeRunState = nullptr;
    g_changedAtSecondPart.clear();
}

// A job that fails after its output's header (the disk full) leaves the file the user had at the
// output's name whole, byte for byte, on every road of the converter: encoded, copied, the first
// part of a split. A split that fails in a later part keeps the parts before it that took no
// user's file's name, and leaves the user's files whole: of a finished part (held under a name of
// its own until the job is done, then removed) and of the part it was writing. No file under a
// name of the job's own stays, and the log says what became of each.
// With room on the disk the same jobs replace the user's files, as asked.
TEST(WrittenOutput, AJobThatFailsAfterItsHeaderLeavesTheUsersFileWhole)
{
    rwtest::LogRecorder log;
    struct Case
    {
        const char* name;
        const char* arguments;
        std::vector<std::string> users;   // the user's files in the folder before the job
        const char* full;                 // the file being written when the disk is full
        std::vector<std::string> made;    // the files the failed job leaves (whole parts, readable)
        std::vector<std::string> closing; // the failed job's last lines ("@": the folder)
    } cases[] = {
        {"encoded",
         "-vcodec libx264 -acodec aac",
         {"out.mp4"},
         "out.mp4",
         {},
         {std::string(kRemovedOutputNote) + "output @out.mp4" + kPriorFileKeptNote}},
        {"copied",
         "-vcodec copy -acodec copy",
         {"out.mp4"},
         "out.mp4",
         {},
         {std::string(kRemovedOutputNote) + "output @out.mp4" + kPriorFileKeptNote}},
        {"first part",
         "-vcodec mpeg4 -acodec aac -t 1",
         {"out - 01.mp4"},
         "out - 01.mp4",
         {},
         {std::string(kRemovedOutputNote) + "part @out - 01.mp4" + kPriorFileKeptNote}},
        {"third part",
         "-vcodec mpeg4 -acodec aac -t 1",
         {"out - 01.mp4", "out - 03.mp4"},
         "out - 03.mp4",
         {"out - 02.mp4"},
         {std::string(kRemovedHeldPartNote) + "@out - 01.mp4" + kPriorFileKeptNote,
          std::string(kRemovedOutputNote) + "part @out - 03.mp4" + kPriorFileKeptNote,
          std::string(kKeptPartsNote) + "@out - 02.mp4"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string dir = rwtest::ScratchDir(std::string("WrittenOutput-full-") + c.name);
        for (const std::string& user : c.users)
            ASSERT_TRUE(rwtest::WriteFileBytes(dir + "/" + user, kUsersBytes));
        JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), dir + "/out.mp4", c.arguments);
        int id = 0;
        {
            rwtest::DiskFullWhere full(rwtest::DiskFullWhere::ForFile(c.full));
            id = EngineCreateJob(&settings);
            ASSERT_GE(id, kFirstJobId);
            const EncoderState state = rwtest::WaitForJobEnd(id);
            EXPECT_EQ(kEncoderFailed, state);
            EXPECT_EQ(0, EngineDestroyJob(id));
        }
        const std::string log = rwtest::LogRecorder::LogOf(id);
        EXPECT_NE(log.find(rwtest::ToWin32Path(dir + "/" + c.full) + ": the disk has only 1024 KB left"),
                  std::string::npos)
            << log;
        std::vector<std::string> expected = c.made;
        for (const std::string& user : c.users)
        {
            if (std::find(c.made.begin(), c.made.end(), user) != c.made.end())
                continue;
            expected.push_back(user);
            EXPECT_TRUE(rwtest::FileBytes(dir + "/" + user) == kUsersBytes) << user << ": the user's file was changed";
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, rwtest::FolderEntries(dir)); // nothing under a name of the job's own
        for (const std::string& part : c.made)
            EXPECT_TRUE(rwtest::ReadMediaFile(dir + "/" + part).Find(AVMEDIA_TYPE_VIDEO)) << part;
        // The files named as the user gave them ("@" stands for the folder).
        std::vector<std::string> closing;
        for (std::string line : c.closing)
        {
            for (size_t at; (at = line.find('@')) != std::string::npos;)
                line.replace(at, 1, rwtest::ToWin32Path(dir) + "\\");
            closing.push_back(line);
        }
        EXPECT_EQ(closing, LastLines(id, closing.size())) << log;

        // With room on the disk the job replaces them.
        id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id)) << rwtest::LogRecorder::LogOf(id);
        EXPECT_EQ(0, EngineDestroyJob(id));
        const std::vector<std::string> whole =
            strstr(c.arguments, "-t ") ? std::vector<std::string>{"out - 01.mp4", "out - 02.mp4", "out - 03.mp4"}
                                       : std::vector<std::string>{"out.mp4"};
        EXPECT_EQ(whole, rwtest::FolderEntries(dir));
        for (const std::string& name : whole)
        {
            const rwtest::ReadBack back = rwtest::ReadMediaFile(dir + "/" + name);
            EXPECT_TRUE(back.Find(AVMEDIA_TYPE_VIDEO) && back.Find(AVMEDIA_TYPE_AUDIO)) << name;
        }
    }
}

// A stopped job keeps what it wrote at the output's name (its file ended, as a stopped conversion
// is), but never over a file that holds data: the user's own file, whole or a part's, stays byte
// for byte and the log says the stopped output was removed. An empty file at the name (the task
// list's reservation) is replaced. The job is held mid-run, its header and some packets written,
// when it is stopped.
TEST(WrittenOutput, AStoppedJobLeavesTheUsersFileWhole)
{
    rwtest::LogRecorder log;
    struct Case
    {
        const char* name;
        const char* arguments;
        const char* output; // the file being written when the job is stopped
        const char* before; // what is at its name before the job (null: nothing)
    } cases[] = {
        {"user's file", "-vcodec mpeg4 -acodec aac", "out.mp4", kUsersBytes},
        {"user's part", "-vcodec mpeg4 -acodec aac -t 10", "out - 01.mp4", kUsersBytes},
        {"empty file", "-vcodec mpeg4 -acodec aac", "out.mp4", ""},
        {"no file", "-vcodec mpeg4 -acodec aac", "out.mp4", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string dir = rwtest::ScratchDir(std::string("WrittenOutput-stopped-") + c.name);
        const std::string output = dir + "/" + c.output;
        if (c.before)
            ASSERT_TRUE(rwtest::WriteFileBytes(output, c.before));
        JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(rwtest::kLong25s), dir + "/out.mp4", c.arguments);
        rwtest::TurnHold hold(100);
        const int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        ASSERT_TRUE(rwtest::WaitUntilHeld(EngineFindJob(id)));
        ASSERT_NE(output, rwtest::FileBeingWritten(output)); // written under a name of its own
        EXPECT_EQ(0, EngineAskJobToStop(id));
        hold.Release();
        EXPECT_EQ(kEncoderStopped, rwtest::WaitForJobEnd(id));
        EXPECT_EQ(0, EngineDestroyJob(id));
        EXPECT_EQ(std::vector<std::string>{c.output}, rwtest::FolderEntries(dir));
        const bool kept = c.before && *c.before;
        if (kept)
        {
            EXPECT_TRUE(rwtest::FileBytes(output) == c.before) << "the user's file was changed";
            EXPECT_EQ(std::vector<std::string>{std::string(kRemovedOutputNote) +
                                               (strstr(c.arguments, "-t ") ? "part " : "output ") +
                                               rwtest::ToWin32Path(output) + kPriorFileKeptNote},
                      LastLines(id, 1));
        }
        else
            EXPECT_TRUE(rwtest::ReadMediaFile(output).Find(AVMEDIA_TYPE_VIDEO));
    }
}

// An output whose name is a link is written through it, as a file opened there would be: the file
// it leads to is replaced once the job is done, and left whole by a job that fails after its
// header; the link stays a link, and nothing of the job's stays in either folder.
TEST(WrittenOutput, AnOutputThatIsALinkIsWrittenThroughIt)
{
    rwtest::LogRecorder log;
    const std::string dir = rwtest::ScratchDir("WrittenOutput-link");
    ASSERT_EQ(0, ::mkdir((dir + "/real").c_str(), 0755));
    const std::string target = dir + "/real/user.mp4", link = dir + "/out.mp4";
    ASSERT_TRUE(rwtest::WriteFileBytes(target, kUsersBytes));
    ASSERT_EQ(0, ::symlink(target.c_str(), link.c_str()));
    JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), link, "-vcodec mpeg4 -acodec aac");
    for (const bool full : {true, false})
    {
        SCOPED_TRACE(full ? "disk full" : "room");
        std::unique_ptr<rwtest::DiskFullWhere> seam(
            full ? new rwtest::DiskFullWhere(rwtest::DiskFullWhere::ForFile("user.mp4")) : nullptr);
        const int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        const EncoderState state = rwtest::WaitForJobEnd(id);
        EXPECT_EQ(0, EngineDestroyJob(id));
        seam.reset();
        struct stat info;
        EXPECT_TRUE(::lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode));
        EXPECT_EQ(std::vector<std::string>{"user.mp4"}, rwtest::FolderEntries(dir + "/real"));
        EXPECT_EQ((std::vector<std::string>{"out.mp4", "real"}), rwtest::FolderEntries(dir));
        if (full)
        {
            EXPECT_EQ(kEncoderFailed, state);
            EXPECT_TRUE(rwtest::FileBytes(target) == kUsersBytes) << "the user's file was changed";
        }
        else
        {
            EXPECT_EQ(kEncoderDone, state) << rwtest::LogRecorder::LogOf(id);
            EXPECT_TRUE(rwtest::ReadMediaFile(link).Find(AVMEDIA_TYPE_VIDEO));
        }
    }
}
