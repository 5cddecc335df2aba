#include "RwTest.h"

#include "JobFixture.h"
#include "MediaJobs.h"
#include "TestMedia.h"
#include "TextFiles.h"

#include <cstdio>
#include <string>

namespace
{
// The default profile ("DivX Movie") as the task list builds it: a portrait clip letterboxed.
const char kPortraitArguments[] = "-vcodec mpeg4 -vtag DIVX -s 264x480 -padleft 188 -padright 188 -b 1200 -threads 0 "
                                  "-pix_fmt yuv420p -acodec libmp3lame -ab 128 -ar 44100 -ac 2";
const char kWideArguments[] = "-vcodec mpeg4 -vtag DIVX -s 640x480 -b 1200 -threads 0 -pix_fmt yuv420p "
                              "-acodec libmp3lame -ab 128 -ar 44100 -ac 2";
const int kPortraitFrames = 30 * 25;
// A subtitle line in Chinese and English, long enough to break on a narrow picture.
const char kSubtitleWords[] = "\xE5\xAD\x97\xE5\xB9\x95 of the turned picture, long enough to break";
// Turns a job takes before the turn limit holds it mid-run.
const long kMidRunTurns = 150;

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    for (int c; f && (c = std::fgetc(f)) != EOF;)
        bytes += static_cast<char>(c);
    if (f)
        std::fclose(f);
    return bytes;
}

// Holds every thread that reaches the step asked until the test has asked its jobs to stop (or,
// should the test hang, for the job fixture's hang limit).
struct StepHold
{
    static std::atomic<int> wanted;
    static std::atomic<int> reached;
    static std::atomic<bool> stopsAsked;
    static void Hook(JobStep step)
    {
        if (step != wanted.load())
            return;
        ++reached;
        const DWORD start = ::GetTickCount();
        while (!stopsAsked && ::GetTickCount() - start < rwtest::kJobHangLimitMs)
            ::Sleep(1);
    }
};
std::atomic<int> StepHold::wanted{-1};
std::atomic<int> StepHold::reached{0};
std::atomic<bool> StepHold::stopsAsked{false};

// Where a job is ended: at a step of its start or run (or mid-run, held by the turn limit), and
// whether it is paused there first.
struct EndPoint
{
    const char* name;
    int step; // a JobStep, or -1: mid-run
    bool paused;
};

class JobEndTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        CThread::MarkWin32Thread();
        m_dir = rwtest::ScratchDir("JobEndTest");
        // A phone's clip stored at 640x360: its pictures stand 360 pixels wide once turned.
        m_source = m_dir + "/portrait clip.mp4";
        WriteWholeFile(m_source, ReadWholeFile(rwtest::Media(rwtest::kPortraitWide30s)));
        WriteWholeFile(m_dir + "/portrait clip.srt", rwtest::SubtitlesEverySecond(30, kSubtitleWords));
    }
    void TearDown() override
    {
        StepHold::stopsAsked = true;
        g_jobStepHook = nullptr;
        m_hold.Release();
        EngineDestroyAllJobs();
    }

    // The portrait clip with its subtitles burnt in, as the task list starts it.
    JobSettings SubtitleJob(const std::string& output) const
    {
        JobSettings settings = rwtest::MakeJobSettings(m_source, output, kPortraitArguments);
        settings.subtitleMode = kSubtitleBesideSource;
        return settings;
    }
    // A minute of 5.1 film with a text watermark and a clip as its logo.
    static JobSettings DecoratedJob(const std::string& output)
    {
        return Decorated(rwtest::MakeJobSettings(rwtest::Media(rwtest::kLong62sMp4), output, kWideArguments),
                         rwtest::kClipMp4);
    }
    // The settings with a text watermark and the clip as their logo.
    static JobSettings Decorated(JobSettings settings, const char* logoClip)
    {
        settings.decorationFlags = kDecorationTextWatermark | kDecorationLogo;
        settings.watermarkFontHeight = 16;
        ::lstrcpyW(settings.watermarkFontName, L"Tahoma");
        settings.watermarkTextColor = 0xFFFFFF;
        ::lstrcpyW(settings.watermarkText, L"WATERMARK");
        std::snprintf(settings.logoList, sizeof(settings.logoList), "%s", rwtest::Media(logoClip).c_str());
        settings.logoInterval = 1000;
        return settings;
    }

    std::string m_dir;
    std::string m_source;
    rwtest::TurnHold m_hold{-1};
};

// What a stopped job leaves: nothing, or a file that reads back whole up to where it stopped.
void ExpectNothingOrReadable(const std::string& output)
{
    if (!rwtest::PathExists(output))
        return;
    const mediajobs::Decoded decoded = mediajobs::Decode(output);
    EXPECT_EQ(decoded.videoCodec, AV_CODEC_ID_MPEG4) << output;
    EXPECT_EQ(decoded.undecodable, 0) << output;
}
} // namespace

// A job that burns subtitles into a turned picture, beside one that draws a watermark and a clip
// logo, ended at each step of its start and its run, stopped straight away or paused first: each
// ends stopped, and leaves nothing or a file that reads back. The suite runs with the C library's
// heap checks on (its ctest environment), so a block written after it was freed, or freed twice,
// ends the program here rather than in a later conversion.
TEST_F(JobEndTest, JobsEndedAtEveryStepEndStoppedAndLeaveTheHeapWhole)
{
    const EndPoint kEndPoints[] = {
        {"decorations loaded", kStepDecorationsMade, false},
        {"subtitles loaded", kStepSubtitlesMade, false},
        {"subtitles loaded, paused", kStepSubtitlesMade, true},
        {"source and output open", kStepRunOpened, false},
        {"stages starting", kStepStageStarting, false},
        {"stages starting, paused", kStepStageStarting, true},
        {"first picture ready", kStepFirstPictureReady, false},
        {"first picture drawn", kStepFirstPictureDrawn, false},
        {"first picture drawn, paused", kStepFirstPictureDrawn, true},
        {"mid-run", -1, false},
        {"mid-run, paused", -1, true},
    };
    g_jobStepHook = StepHold::Hook;
    int round = 0;
    for (const EndPoint& point : kEndPoints)
    {
        SCOPED_TRACE(point.name);
        StepHold::wanted = point.step;
        StepHold::reached = 0;
        StepHold::stopsAsked = false;
        if (point.step < 0)
            m_hold.Allow(kMidRunTurns);
        const std::string outputs[2] = {m_dir + "/subtitles" + std::to_string(round) + ".avi",
                                        m_dir + "/decorated" + std::to_string(round) + ".avi"};
        ++round;
        const JobSettings settings[2] = {SubtitleJob(outputs[0]), DecoratedJob(outputs[1])};
        int ids[2];
        for (int j = 0; j < 2; ++j)
        {
            ids[j] = EngineCreateJob(&settings[j]);
            ASSERT_GE(ids[j], kFirstJobId);
        }
        if (point.step >= 0)
        {
            // However long a loaded machine takes to get there: only a job that ended first, or one
            // that hangs, never does.
            auto ended = [&ids] {
                for (int id : ids)
                    if (!rwtest::IsJobFinished(EngineFindJob(id)->m_state))
                        return false;
                return true;
            };
            const DWORD start = ::GetTickCount();
            while (StepHold::reached == 0 && !ended() && ::GetTickCount() - start < rwtest::kJobHangLimitMs)
                ::Sleep(1);
            EXPECT_GT(StepHold::reached.load(), 0) << "no job reached the step";
        }
        else
            for (int id : ids)
                EXPECT_TRUE(rwtest::WaitUntilHeld(EngineFindJob(id)));
        if (point.paused)
            for (int id : ids)
                EngineFindJob(id)->Pause();
        for (int id : ids)
            EngineAskJobToStop(id);
        StepHold::stopsAsked = true;
        m_hold.Release();
        for (int j = 0; j < 2; ++j)
        {
            CEncoder* job = EngineFindJob(ids[j]);
            ASSERT_NE(job, nullptr);
            job->Stop();
            EXPECT_EQ(job->m_state, kEncoderStopped) << outputs[j];
            EXPECT_EQ(EngineDestroyJob(ids[j]), 0);
            ExpectNothingOrReadable(outputs[j]);
        }
    }

    // After all of them, the same job converts whole: every picture of the clip, with sound.
    g_jobStepHook = nullptr;
    const std::string whole = m_dir + "/whole.avi";
    EXPECT_EQ(mediajobs::RunJob(SubtitleJob(whole)).state, kEncoderDone);
    const mediajobs::Decoded decoded = mediajobs::Decode(whole);
    EXPECT_EQ(decoded.width, 640);
    EXPECT_EQ(decoded.height, 480);
    EXPECT_NEAR(static_cast<int>(decoded.luma.size()), kPortraitFrames, 2);
    EXPECT_GT(decoded.audioFrames, 0);
    EXPECT_EQ(decoded.undecodable, 0);
}

// Subtitles, a text watermark and a logo drawn into pictures whose width the scaler does not write
// in whole blocks of pixels (a phone's 640x360 clip turned to stand 360 wide, a 426-wide clip, and
// a 426-wide logo): the pictures that the decorations are drawn into, and the logo's, leave room
// for what the scaler writes past their last row. Each job converts whole and reads back; the
// suite's heap checks end the program at the first block written past its end.
TEST_F(JobEndTest, DecorationsOnPicturesOfAnyWidthLeaveTheHeapWhole)
{
    struct Source
    {
        const char* clip;
        const char* arguments;
        int frames;
    };
    const Source kSources[] = {
        {rwtest::kPortraitWide, kPortraitArguments, 2 * 25},
        {"conf_426x240_24.mp4", kWideArguments, 2 * 24},
    };
    int round = 0;
    for (const Source& source : kSources)
    {
        SCOPED_TRACE(source.clip);
        const std::string name = m_dir + "/width" + std::to_string(round++);
        WriteWholeFile(name + ".mp4", ReadWholeFile(rwtest::Media(source.clip)));
        WriteWholeFile(name + ".srt", rwtest::SubtitlesEverySecond(2, kSubtitleWords));
        JobSettings settings =
            Decorated(rwtest::MakeJobSettings(name + ".mp4", name + ".avi", source.arguments), "conf_426x240_24.mp4");
        settings.subtitleMode = kSubtitleBesideSource;
        EXPECT_EQ(mediajobs::RunJob(settings).state, kEncoderDone);
        const mediajobs::Decoded decoded = mediajobs::Decode(name + ".avi");
        EXPECT_EQ(decoded.width, 640);
        EXPECT_EQ(decoded.height, 480);
        EXPECT_NEAR(static_cast<int>(decoded.luma.size()), source.frames, 2);
        EXPECT_GT(decoded.audioFrames, 0);
        EXPECT_EQ(decoded.undecodable, 0);
    }
}
