#define NOMINMAX
#include "RwTest.h"

#include "DamagedMedia.h"
#include "JobFixture.h"
#include "LayoutReadBack.h"
#include "MarkedCorner.h"
#include "MediaJobs.h"
#include "MediaReadBack.h"
#include "OutputProbe.h"
#include "SdkFolderLink.h"
#include "TestMedia.h"
#include "engine/converter/TranscodePipeline.h"
#include "engine/realmedia/HelixEncoder.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using rwtest::kSeeds;
using rwtest::MakeJobSettings;
using rwtest::MutationCase;
using rwtest::ReadBytes;
using rwtest::Seed;
using rwtest::WriteBytes;

// Damaged sources, made the same way on every run: byte flips, truncations and splices of the
// seed clips. Each is converted to two targets, and one case in a few also to one of the other
// target families (RealMedia, DPG, stream copy, split, at asked rates). Whatever the damage, a job
// ends (a minute is only a hang guard), never faults, fails with a reason and leaves no file (but
// the whole parts of a split written before the failure, named in its log), or ends done with
// files that read back at the asked rate. Besides: a second DPG or RealMedia job
// started at once on the same output leaves one whole file with the first, and one job in a few of
// every family has its output folder taken while it runs (held paused, or for RealMedia once the
// producer has written its files), and fails with a reason instead of ending done with no file.
namespace
{
const int kTargetsPerCase = 2;
const size_t kJobsAtOnce = 4;
const DWORD kHangGuardMs = 60000;

// How a target's output is read back.
enum OutputKind
{
    kEncoded,  // one file whose every packet decodes
    kCopied,   // one file of copied packets: the source's damage may travel with them
    kSegments, // numbered segments ("out - 01.mp4", ...), each one encoded
    kDpg,      // a DPG header, then an MPEG audio and an MPEG-1 video stream
    kRefused,  // whatever the source: the job fails with the reason and writes nothing
};

struct Target
{
    const char* extension;
    const char* arguments;
    bool video; // the target writes a picture stream where the source has one
    OutputKind kind;
    double rate = 0.0;      // the asked frame rate its video must declare (the seeds have 25), 0 for none
    const char* limit = ""; // the time or size limit of a split, given after the arguments
    bool pausable = true;   // the job can be held paused (RealMedia jobs cannot: the seam takes their folder)
};
// Every case goes to two of these.
const Target kTargets[] = {
    {"wav", "-vn 1 -acodec pcm_s16le -ar 22050 -ac 1", false, kEncoded},
    {"avi", "-vcodec mpeg4 -s 96x72 -r 30 -b 200 -acodec libmp3lame -ab 64 -ar 22050 -ac 1", true, kEncoded, 30.0},
    {"mp4", "-vcodec mpeg4 -s 96x72 -r 12 -b 200 -acodec aac -ab 64 -ar 22050 -ac 1", true, kEncoded, 12.0},
};
// One case in kOtherTargetEvery goes to one of these as well, each in turn: RealMedia, DPG (and its
// refused split and rate), stream copy, and split segments by time and by size, into containers
// of constant and of variable rate.
const Target kOtherTargets[] = {
    {"rmvb", "-s 96x72 -vb 128 -ab 64", true, kEncoded, 0.0, "", false},
    {"dpg", "-vcodec mpeg1video -s 96x72 -r 20 -b 256 -acodec mp2 -ab 128 -ar 32000 -ac 2", true, kDpg},
    {"mkv", "-vcodec copy -acodec copy", true, kCopied},
    {"mp4", "-vcodec mpeg4 -s 96x72 -r 25 -b 200 -acodec aac -ab 64 -ar 22050 -ac 1", true, kSegments, 25.0, "-t 0.4"},
    {"flv", "-vcodec flv -s 96x72 -r 29.97 -b 200 -acodec libmp3lame -ab 64 -ar 22050 -ac 1", true, kSegments, 29.97,
     "-fs 400000"},
    {"mkv", "-vcodec libx264 -preset ultrafast -s 96x72 -r 50 -b 200 -acodec aac -ab 64 -ar 22050 -ac 1", true,
     kSegments, 50.0, "-t 0.4"},
    {"ts", "-vcodec mpeg2video -s 96x72 -r 15 -b 200 -acodec mp2 -ab 64 -ar 22050 -ac 1", true, kSegments, 15.0,
     "-t 0.3"},
    {"rm", "-s 96x72 -vb 128 -ab 64", true, kSegments, 0.0, "-t 0.4", false},
    {"dpg", "-vcodec mpeg1video -s 96x72 -r 1000 -b 256 -acodec mp2 -ab 128 -ar 32000 -ac 2", true, kRefused},
    {"dpg", "-vcodec mpeg1video -s 96x72 -r 20 -b 256 -acodec mp2 -ab 128 -ar 32000 -ac 2 -t 0.4", true, kRefused},
};
const size_t kOtherTargetEvery = 4;
const size_t kTakeFolderEvery = 11; // one job in this many has its output folder taken while paused
const size_t kRealMediaTarget = 0;
const int kMostSegments = 99;
const size_t kDpgHeaderBytes = 36;

struct RunningJob
{
    int id;
    std::string source;
    std::string output;
    const Target* target;
    int twinId = 0;  // a second DPG or RealMedia job on the same output
    int wholeId = 0; // the same conversion of a split, written whole
    std::string wholeOutput;
    bool folderTaken = false; // its output folder was removed while it was paused
};

// The files a job may have written: its output, or its numbered segments.
std::vector<std::string> WrittenFiles(const RunningJob& job)
{
    if (job.target->kind != kSegments)
        return rwtest::PathExists(job.output) ? std::vector<std::string>{job.output} : std::vector<std::string>{};
    std::vector<std::string> files;
    const size_t dot = job.output.rfind('.');
    for (int n = 1; n <= kMostSegments; ++n)
    {
        char number[16];
        snprintf(number, sizeof(number), " - %02d", n);
        const std::string name = job.output.substr(0, dot) + number + job.output.substr(dot);
        if (!rwtest::PathExists(name))
            break;
        files.push_back(name);
    }
    return files;
}

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | (uint32_t)bytes[at + 3] << 24;
}

// One media file read back: it opens, has packets and a length, and (unless its packets were
// copied) every packet decodes.
void ExpectReadsBack(const std::string& path, const Target& target, bool timed = true)
{
    SCOPED_TRACE(path);
    rwtest::OutputFacts facts = rwtest::ProbeOutput(path);
    EXPECT_TRUE(facts.opened);
    EXPECT_NE(AV_CODEC_ID_NONE,
              target.video && facts.videoCodec != AV_CODEC_ID_NONE ? facts.videoCodec : facts.audioCodec);
    EXPECT_GT(facts.packets, 0);
    if (timed)
        EXPECT_GT(facts.duration, 0.0);
    if (target.kind != kCopied)
        EXPECT_EQ(0, facts.undecodablePackets);
    if (target.rate > 0 && facts.videoCodec != AV_CODEC_ID_NONE)
        EXPECT_NEAR(target.rate, facts.frameRate, target.rate / 100);
}

// The two streams of a DPG file, each written to a file of its own and read back.
void ExpectDpgReadsBack(const std::string& path, const Target& target)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), kDpgHeaderBytes);
    EXPECT_EQ(0, memcmp(bytes.data(), "DPG0", 4));
    const struct
    {
        size_t start, length;
        const char* extension;
    } parts[] = {{Le32(bytes, 20), Le32(bytes, 24), ".mp2"}, {Le32(bytes, 28), Le32(bytes, 32), ".m1v"}};
    for (const auto& part : parts)
    {
        ASSERT_LE(part.start + part.length, bytes.size());
        ASSERT_GT(part.length, 0u);
        const std::string partPath = path + part.extension;
        ASSERT_TRUE(WriteBytes(
            partPath, std::vector<uint8_t>(bytes.begin() + part.start, bytes.begin() + part.start + part.length)));
        ExpectReadsBack(partPath, target, false); // elementary streams carry no length
        ::remove(partPath.c_str());
    }
}

int JobLogLines(int id)
{
    int lines = 0;
    for (const auto& line : rwtest::LogRecorder::Snapshot())
        lines += line.first == id;
    return lines;
}

// The job's first log line that holds the text, or an empty text.
std::string JobLineWith(int id, const std::string& text)
{
    for (const auto& line : rwtest::LogRecorder::Snapshot())
        if (line.first == id && line.second.find(text) != std::string::npos)
            return line.second;
    return std::string();
}

// Waits for a job's end and destroys it: its final state, or kEncoderRunning when it hangs.
EncoderState EndOf(int id)
{
    EncoderState state = rwtest::WaitForJobEnd(id, kHangGuardMs);
    if (!rwtest::IsJobFinished(state))
    {
        ADD_FAILURE() << "still running after " << kHangGuardMs << " ms";
        return state; // left as it is: a stop would wait for it too
    }
    EngineFindJob(id)->GetProgress(); // hands over the lines a RealMedia job still holds
    EXPECT_EQ(0, EngineDestroyJob(id));
    return state;
}

// Holds the new job paused until its first file is in its folder, then removes the folder and lets
// the job go on: true when the folder was taken, false when the job ended before it was held.
// A paused state alone does not hold a job: a pause that comes after the loop's last turn shows
// "paused" while the job writes its end, checks its file and ends done. Only a paused turn of the
// loop proves the job waits where it cannot end by itself until it is resumed.
bool TakeFolderWhilePaused(const RunningJob& job)
{
    CFFMpegEncoder* encoder = dynamic_cast<CFFMpegEncoder*>(EngineFindJob(job.id));
    if (!encoder)
    {
        ADD_FAILURE() << "job " << job.id << " cannot be paused";
        return false;
    }
    const unsigned turnsBefore = encoder->m_pausedTurns;
    encoder->Pause(); // taken up when a run starts: the job opens its file and waits
    const std::string folder = job.output.substr(0, job.output.rfind('/'));
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        if (rwtest::IsJobFinished(encoder->m_state))
            return false;
        if (encoder->m_state == kEncoderPaused && encoder->m_pausedTurns != turnsBefore &&
            !rwtest::FolderEntries(folder).empty())
            break;
        if (::GetTickCount() - start > kHangGuardMs)
        {
            ADD_FAILURE() << "no file in " << folder;
            break;
        }
        ::Sleep(2);
    }
    for (const std::string& name : rwtest::FolderEntries(folder))
        ::remove((folder + "/" + name).c_str());
    ::rmdir(folder.c_str());
    encoder->Resume();
    return true;
}

// The RealMedia outputs whose folder the seam takes once the producer has written them.
std::mutex g_takeLock;
std::set<std::string> g_takeFolders;

void TakeRealMediaFolder(const char* outputUnixPath)
{
    std::lock_guard<std::mutex> guard(g_takeLock);
    const std::string output = outputUnixPath;
    if (!g_takeFolders.erase(output))
        return;
    const std::string folder = output.substr(0, output.rfind('/'));
    for (const std::string& name : rwtest::FolderEntries(folder))
        ::remove((folder + "/" + name).c_str());
    ::rmdir(folder.c_str());
}

// Starts a job of the target's conversion (without a split's limit) beside another: its id, or 0.
int StartSideJob(const std::string& source, const std::string& output, const Target& target, int* jobs)
{
    JobSettings settings = MakeJobSettings(source, output, target.arguments);
    const int id = EngineCreateJob(&settings);
    ++*jobs;
    EXPECT_GE(id, kFirstJobId);
    return id < kFirstJobId ? 0 : id;
}

// Waits for the job's end and checks what it left.
void Settle(const RunningJob& job, int* done)
{
    SCOPED_TRACE(job.source + " -> " + job.target->extension);
    EncoderState state = EndOf(job.id);
    if (!rwtest::IsJobFinished(state))
        return;
    const std::vector<std::string> files = WrittenFiles(job);
    EXPECT_TRUE(job.target->kind != kRefused || state == kEncoderFailed) << state;
    if (job.folderTaken)
    {
        // No file anywhere: the job fails (as a failure of the source's own may end it) and says why.
        EXPECT_TRUE(state == kEncoderFailed || state == kEncoderException) << state;
        EXPECT_GT(JobLogLines(job.id), 0);
        EXPECT_TRUE(files.empty());
        return;
    }
    if (job.twinId)
    {
        // Two jobs on one output: whichever ends done, the file there is one whole file.
        const EncoderState twinState = EndOf(job.twinId);
        EXPECT_TRUE(twinState == kEncoderDone || twinState == kEncoderFailed || twinState == kEncoderException)
            << twinState;
        if (twinState == kEncoderDone && state != kEncoderDone)
        {
            ASSERT_FALSE(files.empty());
            if (job.target->kind == kDpg)
                ExpectDpgReadsBack(files[0], *job.target);
            else
                ExpectReadsBack(files[0], *job.target);
            ::remove(files[0].c_str());
            return;
        }
    }
    if (state == kEncoderDone)
    {
        ++*done;
        EXPECT_FALSE(files.empty());
        for (const std::string& file : files)
        {
            if (job.target->kind == kDpg)
                ExpectDpgReadsBack(file, *job.target);
            else
                ExpectReadsBack(file, *job.target);
        }
    }
    else
    {
        EXPECT_TRUE(state == kEncoderFailed || state == kEncoderException) << state;
        EXPECT_GT(JobLogLines(job.id), 0); // the reason is in its log
        // A split keeps the whole parts written before its failure, which its log names and which
        // read back; nothing else is left.
        const std::string kept = JobLineWith(job.id, kKeptPartsNote);
        for (const std::string& file : files)
        {
            EXPECT_NE(kept.find(file.substr(file.rfind('/') + 1)), std::string::npos) << file << " kept unnamed";
            ExpectReadsBack(file, *job.target);
        }
        EXPECT_EQ(kept.empty() ? 0 : std::count(kept.begin(), kept.end(), ',') + 1, (long)files.size()) << kept;
    }
    if (job.wholeId)
    {
        // The parts of a split hold the pictures of the whole output, none lost and none twice.
        const EncoderState wholeState = EndOf(job.wholeId);
        if (state == kEncoderDone && wholeState == kEncoderDone)
        {
            int pictures = 0;
            std::string counts;
            for (const std::string& file : files)
            {
                const int frames = rwtest::ProbeOutput(file).videoFrames;
                pictures += frames;
                counts += " " + std::to_string(frames);
            }
            EXPECT_EQ(rwtest::ProbeOutput(job.wholeOutput).videoFrames, pictures) << "parts:" << counts;
        }
        ::remove(job.wholeOutput.c_str());
    }
    for (const std::string& file : files)
        ::remove(file.c_str());
    // Nothing else is left beside the outputs: no temporary file of a DPG or RealMedia job.
    const std::string stem = job.output.substr(job.output.rfind('/') + 1);
    const std::string folder = job.output.substr(0, job.output.rfind('/'));
    for (const std::string& name : rwtest::FolderEntries(folder))
        EXPECT_NE(0u, name.rfind(stem.substr(0, stem.rfind('.')) + ".", 0)) << "left behind: " << name;
}

// The cases are converted in kMutationParts parts, each taking every kMutationParts-th case, which
// the suite's ctest tests run side by side (tests/engine/CMakeLists.txt). The count is prime to
// kOtherTargetEvery, so that every part takes its share of the other target families.
const int kMutationParts = 3;

class MutationPart : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P(MutationPart, DamagedSourcesEndDoneWithReadableOutputOrFailWithAReason)
{
    const size_t part = GetParam();
    rwtest::LogRecorder log;
    rwtest::SdkFolderLink sdk;
    g_realMediaWrittenSeam = TakeRealMediaFolder;
    const std::string dir = rwtest::ScratchDir("MutationTest" + std::to_string(part));
    std::vector<MutationCase> cases = rwtest::MakeMutationCases();
    size_t expected = 0;
    for (const Seed& seed : kSeeds)
        expected += seed.flips + seed.cuts + seed.splices;
    ASSERT_EQ(expected, cases.size()); // every seed was there
    std::vector<RunningJob> running;
    int done = 0, jobs = 0;
    for (size_t i = part; i < cases.size(); i += kMutationParts)
    {
        const std::string source = dir + "/" + cases[i].name;
        ASSERT_TRUE(WriteBytes(source, cases[i].bytes));
        std::vector<const Target*> targets;
        for (int t = 0; t < kTargetsPerCase; ++t)
            targets.push_back(&kTargets[(i + t) % (sizeof(kTargets) / sizeof(kTargets[0]))]);
        const Target* other =
            i % kOtherTargetEvery == 0
                ? &kOtherTargets[i / kOtherTargetEvery % (sizeof(kOtherTargets) / sizeof(kOtherTargets[0]))]
                : nullptr;
        if (cases[i].realMedia && other != &kOtherTargets[kRealMediaTarget])
            targets.push_back(&kOtherTargets[kRealMediaTarget]);
        if (other)
            targets.push_back(other);
        for (size_t t = 0; t < targets.size(); ++t)
        {
            const Target& target = *targets[t];
            const std::string name = "out-" + std::to_string(i) + "-" + std::to_string(t);
            const bool take = (i * kTargetsPerCase + t) % kTakeFolderEvery == 0;
            // A job whose folder is taken writes into a folder of its own.
            std::string folder = dir;
            if (take)
            {
                folder = dir + "/" + name;
                ::mkdir(folder.c_str(), 0755);
            }
            RunningJob job{0, source, folder + "/" + name + "." + target.extension, &target};
            JobSettings settings =
                MakeJobSettings(source, job.output, std::string(target.arguments) + " " + target.limit);
            job.id = EngineCreateJob(&settings);
            ++jobs;
            if (job.id < kFirstJobId)
            {
                EXPECT_TRUE(WrittenFiles(job).empty()) << cases[i].name; // refused before it began
                ::rmdir(folder.c_str());
                continue;
            }
            if (take && target.pausable)
                job.folderTaken = TakeFolderWhilePaused(job);
            else if (take)
            {
                // Taken by the seam, unless the job fails before the producer has written its files.
                std::lock_guard<std::mutex> guard(g_takeLock);
                g_takeFolders.insert(job.output);
                job.folderTaken = true;
            }
            else if (target.kind == kSegments)
            {
                // The same conversion written whole, side by side.
                job.wholeOutput = folder + "/" + name + "-whole." + target.extension;
                job.wholeId = StartSideJob(source, job.wholeOutput, target, &jobs);
            }
            else if (target.kind == kDpg || &target == &kOtherTargets[kRealMediaTarget])
                job.twinId = StartSideJob(source, job.output, target, &jobs); // on the same output
            if (take && !job.folderTaken)
                ::rmdir(folder.c_str()); // emptied when the job's files are removed
            running.push_back(job);
            if (running.size() >= kJobsAtOnce)
            {
                Settle(running.front(), &done);
                running.erase(running.begin());
            }
        }
    }
    for (const RunningJob& job : running)
        Settle(job, &done);
    g_realMediaWrittenSeam = nullptr;
    printf("%d jobs, %d done\n", jobs, done);
    EXPECT_EQ(0, log.CountContaining("(exception ")); // no thread of a job faulted
    EXPECT_EQ(0, TranscodePipeline::LiveStageThreads());
    EXPECT_GT(done, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MutationPart, ::testing::Range(0, kMutationParts));

// The video part of a DPG file, written to a file of its own beside it: its path.
std::string DpgVideoPart(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.size() < kDpgHeaderBytes)
        return "";
    const size_t start = Le32(bytes, 28), length = Le32(bytes, 32);
    if (start + length > bytes.size())
        return "";
    const std::string part = path + ".m1v";
    return WriteBytes(part, std::vector<uint8_t>(bytes.begin() + start, bytes.begin() + start + length)) ? part : "";
}

// A phone's portrait clip (landscape pictures with a 90 degree display matrix) into every target
// family above that writes pictures: each output stands the right way up at the shape the asked
// frame gives (the targets' 96x72 turned to 48x96). A DPG job, asked no size, fills the consoles'
// 256x192 screen, which shows square pixels and no matrix: the picture stands upright at its shown
// shape between black bands, from a turned clip and from clips of tall and of wide pixels alike.
TEST(Mutation, EveryTargetStandsATurnedClipUp)
{
    rwtest::LogRecorder log;
    rwtest::SdkFolderLink sdk;
    const std::string dir = rwtest::ScratchDir("MutationTurned");
    std::vector<const Target*> targets;
    for (const Target& t : kTargets)
        targets.push_back(&t);
    for (const Target& t : kOtherTargets)
        targets.push_back(&t);
    const struct
    {
        const rwtest::ShownClip& clip;
        bool everyTarget; // or the DPG target alone
    } sources[] = {{rwtest::kShownTurn90, true}, {rwtest::kShownTallPixels, false}, {rwtest::kShownWidePixels, false}};
    int n = 0, dpgs = 0;
    for (const auto& source : sources)
        for (const Target* target : targets)
        {
            const bool dpg = target->kind == kDpg;
            if (!target->video || (target->kind != kEncoded && target->kind != kSegments && !dpg) ||
                (!dpg && !source.everyTarget))
                continue;
            std::string arguments = target->arguments;
            const size_t size = arguments.find("-s 96x72");
            ASSERT_NE(std::string::npos, size) << arguments;
            arguments.replace(size, 8, dpg ? "" : "-s 48x96");
            const std::string output = dir + "/turned-" + std::to_string(n++) + "." + target->extension;
            SCOPED_TRACE(std::string(source.clip.name) + " -> " + output + ": " + arguments);
            const std::string sourcePath = rwtest::Media(source.clip.name);
            EXPECT_EQ(kEncoderDone, mediajobs::RunJob(MakeJobSettings(sourcePath, output, arguments)).state);
            const mediajobs::Decoded decoded =
                dpg ? mediajobs::Decode(DpgVideoPart(output), "mpegvideo") : mediajobs::Decode(output);
            ASSERT_FALSE(decoded.luma.empty());
            EXPECT_EQ(dpg ? 256 : 48, decoded.width);
            EXPECT_EQ(dpg ? 192 : 96, decoded.height);
            const std::vector<uint8_t>& middle = decoded.luma[decoded.luma.size() / 2];
            const rwtest::MarkedPicture shown =
                rwtest::ReadMarkedPicture(middle.data(), decoded.width, decoded.width, decoded.height);
            EXPECT_STREQ("top left", rwtest::CornerName(shown.corner));
            if (!dpg)
                continue;
            ++dpgs;
            // Within the rounding of its sides to even sizes and the blur of the band's edge.
            const double shape = static_cast<double>(source.clip.shownWidth) / source.clip.shownHeight;
            EXPECT_NEAR(shape, static_cast<double>(shown.width) / shown.height, shape * 0.03)
                << shown.width << "x" << shown.height << " in the frame";
        }
    EXPECT_GE(n, 4);
    EXPECT_EQ(3, dpgs);
}

// Clips laid out as phones, cameras and taggers write them, into every target family above that
// converts (split targets written whole): a variable-rate clip, also one whose header gives no
// length or no average rate, gives the asked rate's pictures over its length, or about its average
// rate's where the target asks none; sound that starts 2 s after
// the picture, or a picture 2 s after the sound, keeps that distance; the picture made from a clip
// with a cover is the clip's own, and sound targets carry no picture. A camera's timecode track, a
// data stream and an attached font are left out by every target, the RealMedia ones among them; a
// time-lapse's last picture lasts its own half second; sound at 8 and at 192 kHz keeps its time; a
// transport stream whose clock goes back keeps the pictures after it.
TEST(Mutation, EveryTargetKeepsTheLayoutOfPhoneClips)
{
    rwtest::LogRecorder log;
    rwtest::SdkFolderLink sdk;
    const std::string dir = rwtest::ScratchDir("MutationLayout");
    std::vector<const Target*> targets;
    for (const Target& t : kTargets)
        targets.push_back(&t);
    for (const Target& t : kOtherTargets)
    {
        if (t.kind == kEncoded || t.kind == kSegments)
            targets.push_back(&t);
    }
    const double kPhoneAverageRate = 40 / 2.3;
    const double kRecorderRate = rwtest::kRecorderAverageRate, kRecorderSeconds = rwtest::kRecorderSeconds;
    const struct
    {
        const char* source;
        double seconds;   // the picture's length, from the first sound where that comes first
        double rate;      // its pictures over that length: the pictures a second where the target asks no rate
        bool picture;     // the source has a picture that is converted
        bool timed;       // its sound's time is checked
        double soundLead; // seconds from the marked (or else the first) picture's showing to the first sound
        double soundAt;   // seconds: the first sound in a sound-only output
        bool marked;      // the picture timed is the marked one (kLayoutMarkPicture), not the first
    } sources[] = {
        {"phone_rate.mp4", 2.3, kPhoneAverageRate, true, false, 0, 0, true},
        {"late_sound.mp4", 4.0, rwtest::kClipFps, true, true, 1.6, 2.0, true},
        {"late_picture.mp4", 4.0, rwtest::kClipFps, true, true, -2.4, 0.0, true},
        {"cover_jpeg.mp4", 2.0, rwtest::kClipFps, true, false, 0, 0, true},
        {"cover_png.m4a", 0, 0, false, false, 0, 0, true},
        // Screen recordings: no length in the header of those written live, no average rate in any.
        {rwtest::kRecorderClips[0].name, kRecorderSeconds, kRecorderRate, true, false, 0, 0, true},
        {rwtest::kRecorderClips[1].name, kRecorderSeconds, kRecorderRate, true, false, 0, 0, true},
        {rwtest::kRecorderClips[2].name, kRecorderSeconds, kRecorderRate, true, false, 0, 0, true},
        {rwtest::kRecorderClips[3].name, kRecorderSeconds, kRecorderRate, true, false, 0, 0, true},
        {rwtest::kTimecodeMov, 2.0, rwtest::kClipFps, true, true, 0, 0, false},
        {rwtest::kAttachedFont, 2.0, rwtest::kClipFps, true, true, 0, 0, false},
        {rwtest::kWithData, rwtest::kClipSeconds, rwtest::kClipFps, true, true, 0, 0, false},
        {rwtest::kTimeLapse, rwtest::kTimeLapseSeconds, 2, true, true, 0, 0, false},
        {"rate8k.mkv", 2.0, rwtest::kClipFps, true, true, 0, 0, false},
        {"rate192k.mkv", 2.0, rwtest::kClipFps, true, true, 0, 0, false},
        // Two captures spliced, the second's clock 2 s back: every picture of both.
        {rwtest::kClockBackTs, 6.0, rwtest::kClipFps, true, false, 0, 0, true},
    };
    struct Made
    {
        int id;
        std::string output;
        const Target* target;
        size_t source;
    };
    std::vector<Made> made;
    for (size_t s = 0; s < sizeof(sources) / sizeof(sources[0]); ++s)
    {
        for (const Target* target : targets)
        {
            const std::string output =
                dir + "/" + std::to_string(s) + "-" + std::to_string(made.size()) + "." + target->extension;
            JobSettings settings = MakeJobSettings(rwtest::Media(sources[s].source), output, target->arguments);
            const int id = EngineCreateJob(&settings);
            EXPECT_GE(id, kFirstJobId) << output;
            if (id >= kFirstJobId)
                made.push_back({id, output, target, s});
            if (made.size() % kJobsAtOnce == 0)
                rwtest::WaitForJobEnd(made.back().id, kHangGuardMs);
        }
    }
    for (const Made& m : made)
    {
        const auto& source = sources[m.source];
        SCOPED_TRACE(std::string(source.source) + " -> " + m.output + ": " + m.target->arguments);
        const EncoderState state = EndOf(m.id);
        std::string lines;
        for (const auto& line : rwtest::LogRecorder::Snapshot())
            lines += line.first == m.id ? line.second : "";
        if (!source.picture && m.target->video && !m.target->pausable)
        {
            // A song into a RealMedia picture target makes its sound alone, and says why.
            EXPECT_EQ(kEncoderDone, state) << lines;
            EXPECT_NE(std::string::npos, lines.find("Changed on the way: the video left out, as the source has none"))
                << lines;
            const rwtest::ReadBack back = rwtest::ReadMediaFile(m.output);
            EXPECT_EQ(nullptr, back.Find(AVMEDIA_TYPE_VIDEO));
            EXPECT_NE(nullptr, back.Find(AVMEDIA_TYPE_AUDIO));
            continue;
        }
        EXPECT_EQ(kEncoderDone, state) << lines;
        if (state != kEncoderDone)
            continue;
        const rwtest::LaidOut back = rwtest::ReadLayout(m.output);
        ASSERT_TRUE(back.opened);
        EXPECT_TRUE(back.hasSound);
        const bool picture = source.picture && m.target->video;
        EXPECT_EQ(picture ? 1 : 0, back.pictureStreams);
        if (picture)
        {
            const double rate = m.target->rate > 0 ? m.target->rate : source.rate;
            EXPECT_NEAR(rate * source.seconds, back.pictures, rate * source.seconds * 0.05 + 2);
            if (source.marked)
                EXPECT_GE(back.markShown, 0); // the clip's own picture, not its cover
        }
        if (source.timed)
        {
            ASSERT_GE(back.soundHeard, 0);
            if (picture)
                EXPECT_NEAR(source.soundLead, back.soundHeard - (source.marked ? back.markShown : back.firstShown),
                            0.1);
            else
                EXPECT_NEAR(source.soundAt, back.soundHeard, 0.1);
        }
        ::remove(m.output.c_str());
    }
    EXPECT_EQ(0, log.CountContaining("(exception "));
}
