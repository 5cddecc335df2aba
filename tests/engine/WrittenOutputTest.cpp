#include "RwTest.h"

#include "JobFixture.h"
#include "TestMedia.h"

#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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

bool WaitForFile(const std::string& path)
{
    const DWORD start = ::GetTickCount();
    while (!rwtest::PathExists(path))
    {
        if (::GetTickCount() - start > kFileGuardMs)
            return false;
        ::Sleep(5);
    }
    return true;
}
} // namespace

// A job whose file is taken from it while it runs (its folder removed, a folder put in the file's
// place, a finished part of a split removed) fails with the reason in its log instead of ending
// "done" with no file. The job is held paused while the file is changed.
TEST(WrittenOutput, AJobWhoseFileIsTakenFromItFailsWithTheReason)
{
    rwtest::LogRecorder log;
    struct Case
    {
        const char* name;
        const char* arguments;
        const char* changed; // the file changed: the output's name, or a part's
        Change change;
        const char* named;  // the file the reason names
        const char* reason; // and what it says
    } cases[] = {
        {"folder", "-vcodec mpeg4 -s 320x240 -acodec aac", "out.mp4", kRemoveFolder, "out.mp4",
         "the conversion failed"},
        {"replaced", "-vcodec mpeg4 -s 320x240 -acodec aac", "out.mp4", kFolderInPlace, "out.mp4",
         "the conversion failed"},
        {"part", "-vcodec mpeg4 -s 320x240 -acodec aac -t 1", "out - 01.mp4", kRemoveFile, "out - 01.mp4",
         "the conversion failed"},
        // The next part cannot be begun without its folder.
        {"partfolder", "-vcodec mpeg4 -s 320x240 -acodec aac -t 1", "out - 01.mp4", kRemoveFolder, "out - 02.mp4",
         "Could not open"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string dir = rwtest::ScratchDir(std::string("WrittenOutput-") + c.name);
        const std::string changed = dir + "/" + c.changed;
        JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), dir + "/out.mp4", c.arguments);
        const int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        CEncoder* job = EngineFindJob(id);
        job->Pause(); // taken up when the run starts: the job opens its file and waits
        ASSERT_TRUE(WaitForFile(changed));
        if (c.change == kRemoveFolder)
            RemoveFolder(dir);
        else
            ::remove(changed.c_str());
        if (c.change == kFolderInPlace)
            ASSERT_EQ(0, ::mkdir(changed.c_str(), 0755));
        job->Resume();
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
}
