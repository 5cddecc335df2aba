#include "RwTest.h"

#include "JobFixture.h"
#include "MediaJobs.h"
#include "engine/converter/FFMpegEncoder.h"

#include <dlfcn.h>

#include <cstdio>

#include <typeinfo>

extern "C"
{
#include <libavdevice/version_major.h>
#include <libavformat/avformat.h>
#include <libavutil/macros.h>
}

using rwtest::MakeJobSettings;

namespace
{
std::string Source()
{
    return rwtest::Media("clip_h264_aac.mp4");
}

std::string Output(const std::string& name)
{
    static std::string dir = rwtest::ScratchDir("EngineJobsTest");
    return dir + "/" + name;
}

// Creates a job for the output name; "" when creation failed, else the job's class name.
std::string JobClassFor(const std::string& outputName)
{
    JobSettings settings = MakeJobSettings(Source(), Output(outputName), "-unknown_option 1");
    int id = EngineCreateJob(&settings);
    if (id < 0)
        return std::string();
    std::string name = typeid(*EngineFindJob(id)).name();
    EXPECT_EQ(0, EngineDestroyJob(id));
    return name;
}
} // namespace

// Runs first in this program: the first job of a run gets 1025.
TEST(EngineJobs, IdsStartAt1025AndFailuresUseNone)
{
    JobSettings settings = MakeJobSettings(Source(), Output("a.mp4"), "-unknown_option 1");
    int first = EngineCreateJob(&settings);
    EXPECT_EQ(kFirstJobId, first);
    EXPECT_EQ(-1, EngineCreateJob(nullptr));
    JobSettings noDot = MakeJobSettings(Source(), "");
    strcpy(noDot.outputPath, "Z:\\tmp\\output");
    EXPECT_EQ(-1, EngineCreateJob(&noDot));
    JobSettings unterminated = settings;
    memset(unterminated.outputPath, 'a', sizeof(unterminated.outputPath));
    EXPECT_EQ(-1, EngineCreateJob(&unterminated));
    int second = EngineCreateJob(&settings);
    EXPECT_EQ(kFirstJobId + 1, second);
    EXPECT_EQ(0, EngineDestroyJob(first));
    EXPECT_EQ(0, EngineDestroyJob(second));
    int third = EngineCreateJob(&settings);
    EXPECT_EQ(kFirstJobId + 2, third); // ids are never reused
    EXPECT_EQ(0, EngineDestroyAllJobs());
    EXPECT_EQ(nullptr, EngineFindJob(third));
}

TEST(EngineJobs, EncoderIsChosenByTheOutputExtension)
{
    const std::string converter = typeid(CFFMpegEncoder).name();
    for (const char* name : {"clip.mp4", "backup.tar.gz", "clip.rm2", "clip.AVI"})
        EXPECT_EQ(converter, JobClassFor(name)) << name;
    // RealMedia and DPG jobs are other classes (or cannot be made at all), never the converter.
    for (const char* name : {"clip.RMVB", "clip.rm", "clip.Ra", "clip.Dpg"})
        EXPECT_NE(converter, JobClassFor(name)) << name;
}

TEST(EngineJobs, DestroyingTwiceOrAnUnknownIdFails)
{
    JobSettings settings = MakeJobSettings(Source(), Output("b.mp4"), "-unknown_option 1");
    int id = EngineCreateJob(&settings);
    ASSERT_GE(id, kFirstJobId);
    EXPECT_NE(nullptr, EngineFindJob(id));
    EXPECT_EQ(0, EngineDestroyJob(id));
    EXPECT_EQ(-1, EngineDestroyJob(id));
    EXPECT_EQ(nullptr, EngineFindJob(id));
    EXPECT_EQ(-1, EngineDestroyJob(kPreviewJobId));
    EXPECT_EQ(nullptr, EngineFindJob(kPreviewJobId));
}

TEST(EngineJobs, BadSourcesAndArgumentsFailTheJobAndSayWhy)
{
    struct BadCase
    {
        const char* source;
        const char* arguments;
    };
    const BadCase cases[] = {
        {"missing.mp4", ""},
        {"empty.mp4", ""},
        {"garbage.avi", ""},
        {"truncated.mp4", ""},
        {"clip_h264_aac.mp4", "-r not_a_rate"},
        {"clip_h264_aac.mp4", "-t not_a_time"},
        {"clip_h264_aac.mp4", "-vcodec no_such_codec"},
    };
    for (const BadCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.source) + " " + c.arguments);
        rwtest::LogRecorder log;
        JobSettings settings = MakeJobSettings(rwtest::Media(c.source), Output("bad.mp4"), c.arguments);
        int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        EXPECT_EQ(kEncoderFailed, rwtest::WaitForJobEnd(id));
        EXPECT_EQ(kProgressFailed, EngineFindJob(id)->GetProgress());
        EXPECT_EQ(0, EngineDestroyJob(id));
        EXPECT_GE(rwtest::LogRecorder::Snapshot().size(), 1u);
    }
}

// A job that ended done is destroyed only once its worker thread has ended, also when the worker
// gave its handle back as it ended by itself and is still in its last steps (Wine's end of a thread,
// the detaching of every library): deleting the job, or ending the process as the console driver
// does right after it, under a thread still running ended a done job's process with a crash now and
// then on a loaded machine. The hold keeps the worker there as such a machine may.
TEST(EngineJobs, DestroyingAJobWaitsUntilItsThreadHasEnded)
{
    struct EndCase
    {
        const char* output;
        const char* arguments;
    };
    const EndCase cases[] = {
        {"ended.avi", "-vcodec mpeg4 -acodec libmp3lame"},
        {"ended.dpg", "-vcodec mpeg1video -s 256x192 -r 20 -b 256 -acodec mp2 -ab 128 -ar 32000 -ac 2 -threads 0"},
    };
    for (const EndCase& c : cases)
    {
        SCOPED_TRACE(c.output);
        const std::string output = Output(c.output);
        // A source with two picture streams, as the job that crashed had.
        JobSettings settings = MakeJobSettings(rwtest::Media("two_pictures.mkv"), output, c.arguments);
        bool ended = false;
        {
            rwtest::ThreadEndHold hold;
            int id = EngineCreateJob(&settings);
            ASSERT_GE(id, kFirstJobId);
            EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id));
            ASSERT_TRUE(hold.WaitUntilHeld());
            EXPECT_EQ(0, EngineDestroyJob(id));
            ended = hold.HeldThreadEnded();
        }
        EXPECT_TRUE(ended) << "the job was destroyed while its worker thread still ran";

        // The file is whole: two seconds of the main picture (and sound) read back.
        if (std::string(c.output).find(".dpg") == std::string::npos)
        {
            mediajobs::Decoded decoded = mediajobs::Decode(output);
            EXPECT_EQ(AV_CODEC_ID_MPEG4, decoded.videoCodec);
            EXPECT_EQ(AV_CODEC_ID_MP3, decoded.audioCodec);
            EXPECT_EQ(320, decoded.width);
            EXPECT_EQ(240, decoded.height);
            EXPECT_NEAR(50, static_cast<int>(decoded.luma.size()), 1);
            EXPECT_GT(decoded.audioFrames, 0);
            continue;
        }
        std::vector<uint8_t> dpg;
        if (FILE* f = std::fopen(output.c_str(), "rb"))
        {
            for (int byte; (byte = std::fgetc(f)) != EOF;)
                dpg.push_back(static_cast<uint8_t>(byte));
            std::fclose(f);
        }
        ASSERT_GT(dpg.size(), 36u);
        auto le32 = [&dpg](size_t at) {
            return dpg[at] | dpg[at + 1] << 8 | dpg[at + 2] << 16 | static_cast<uint32_t>(dpg[at + 3]) << 24;
        };
        EXPECT_EQ(0, std::memcmp(dpg.data(), "DPG0", 4));
        const uint32_t frames = le32(4), videoStart = le32(28), videoLength = le32(32);
        EXPECT_NEAR(40, static_cast<int>(frames), 1);
        ASSERT_EQ(dpg.size(), static_cast<size_t>(videoStart) + videoLength);
        const std::string video = output + ".m1v";
        if (FILE* f = std::fopen(video.c_str(), "wb"))
        {
            std::fwrite(dpg.data() + videoStart, 1, videoLength, f);
            std::fclose(f);
        }
        mediajobs::Decoded decoded = mediajobs::Decode(video, "mpegvideo");
        EXPECT_EQ(AV_CODEC_ID_MPEG1VIDEO, decoded.videoCodec);
        EXPECT_EQ(256, decoded.width);
        EXPECT_EQ(192, decoded.height);
        EXPECT_EQ(frames, decoded.luma.size());
    }
}

TEST(EngineJobs, CutSourceEndsWithoutHanging)
{
    JobSettings settings = MakeJobSettings(rwtest::Media("truncated.avi"), Output("cut.avi"), "-vcodec mpeg4");
    int id = EngineCreateJob(&settings);
    ASSERT_GE(id, kFirstJobId);
    EncoderState state = rwtest::WaitForJobEnd(id);
    EXPECT_TRUE(state == kEncoderDone || state == kEncoderFailed) << state;
    EXPECT_EQ(0, EngineDestroyJob(id));
}

// A source or an output that cannot be opened fails the job, whose log names it as the user gave
// it (the Win32 path, not the Unix one the converter opens) and says why; nothing is written.
TEST(EngineJobs, FilesThatCannotBeOpenedFailTheJobNamedAsGiven)
{
    const std::string folder = rwtest::ToWin32Path(Output(""));
    const std::string dir = folder.substr(0, folder.find_last_not_of('\\') + 1);
    ASSERT_TRUE(::CreateDirectoryW(CString((dir + "\\in the way.mp4").c_str()), nullptr) ||
                ::GetLastError() == ERROR_ALREADY_EXISTS);
    const struct
    {
        std::string source, output;
        std::string line; // the job's line about it, with "%s" for the file's name
        bool sourceNamed;
    } cases[] = {
        {rwtest::ToWin32Path(Source()), dir + "\\no such folder\\out.mp4",
         "Could not open '%s' for writing: its folder does not exist", false},
        {rwtest::ToWin32Path(Source()), dir + "\\in the way.mp4",
         "Could not open '%s' for writing: a folder of that name is in the way", false},
        {dir + "\\missing.mp4", dir + "\\out.mp4", "%s: no such file or directory", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        rwtest::LogRecorder log;
        JobSettings settings = MakeJobSettings(Source(), "");
        strcpy(settings.sourcePath, c.source.c_str());
        strcpy(settings.outputPath, c.output.c_str());
        int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        EXPECT_EQ(kEncoderFailed, rwtest::WaitForJobEnd(id));
        EXPECT_EQ(kProgressFailed, EngineFindJob(id)->GetProgress());
        EXPECT_EQ(0, EngineDestroyJob(id));
        const std::string named = c.sourceNamed ? c.source : c.output;
        const size_t at = c.line.find("%s");
        const std::string expected = c.line.substr(0, at) + named + c.line.substr(at + 2);
        int found = 0;
        std::string lines;
        for (const auto& line : rwtest::LogRecorder::Snapshot())
        {
            const std::string text = line.second.substr(0, line.second.find_last_not_of("\r\n") + 1);
            found += line.first == id && text == expected;
            lines += text + "\n";
        }
        EXPECT_EQ(1, found) << expected << "\nin:\n" << lines;
        const DWORD attributes = ::GetFileAttributesW(CString(c.output.c_str()));
        EXPECT_TRUE(attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) << c.output;
    }
}

TEST(EngineJobs, EachConverterLineReachesTheJobLogOnceAndWhyAJobFailedIsThere)
{
    // A console that prints the log must not see the line a second time on the error stream.
    struct Case
    {
        std::string source;
        std::string output;
        const char* arguments;
        const char* reason;
    } cases[] = {
        {Source(), Output("once.mp4"), "-b -100", "Invalid value '-100' for option 'b'\n"},
        {Output("own.mp4"), Output("own.mp4"), "-vcodec mpeg4", "the output file is the source file"},
        {Source(), Output("nothing.mp4"), "-ss 50 -vcodec mpeg4",
         ": the start asked (50.00 s) is at or past the end of the source"},
    };
    // A source of this test's own: a fault here must not destroy the shared test media.
    ASSERT_TRUE(::CopyFileA(rwtest::ToWin32Path(Source()).c_str(),
                            rwtest::ToWin32Path(Output("")).append("\\own.mp4").c_str(), FALSE));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        rwtest::LogRecorder log;
        testing::internal::CaptureStderr();
        JobSettings settings = MakeJobSettings(c.source, c.output, c.arguments);
        int id = EngineCreateJob(&settings);
        ASSERT_GE(id, kFirstJobId);
        EXPECT_EQ(kEncoderFailed, rwtest::WaitForJobEnd(id));
        std::string console = testing::internal::GetCapturedStderr();
        // Every line is in the log when the job shows its end.
        EXPECT_EQ(1, rwtest::LogRecorder::CountContaining(c.reason));
        EXPECT_EQ(0, EngineDestroyJob(id));
        EXPECT_EQ(std::string::npos, console.find(c.reason)) << console;
        // A failed job leaves no output of its own (the source named as output stays).
        if (c.output != c.source)
            EXPECT_FALSE(rwtest::PathExists(c.output));
    }
}

// Last in this program, after every job: conversions leave the devices' library (and the dozens
// of libraries it pulls in) unloaded; a device name loads it once.
TEST(EngineJobs, DevicesLoadOnlyWhenAFormatNameAsksForThem)
{
    const char* library = "libavdevice.so." AV_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR);
    EXPECT_EQ(nullptr, dlopen(library, RTLD_NOW | RTLD_NOLOAD));
    EXPECT_EQ(nullptr, av_find_input_format("lavfi"));
    ASSERT_TRUE(EngineRegisterDevices());
    ASSERT_TRUE(EngineRegisterDevices());
    void* loaded = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(nullptr, loaded);
    if (loaded)
        dlclose(loaded);
    EXPECT_NE(nullptr, av_find_input_format("lavfi"));
}
