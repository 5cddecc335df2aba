#include "RwTest.h"

#include "JobFixture.h"
#include "LayoutReadBack.h"
#include "TestMedia.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

// Phone clips trimmed by an MP4 or MOV edit list, copied into every other container, show what the
// source shows: the sound and pictures the trim cuts are left out, a sound delayed by an empty edit
// keeps its delay (AVI, which keeps no times for its sound, gets silence before it), and pictures
// before a cut that falls between key pictures are kept from the key picture on, as a copy into MP4
// keeps them, each stream keeping its time against the other.
namespace
{
std::string TrimScratch()
{
    static std::string dir = rwtest::ScratchDir("EditListCutTest");
    return dir;
}

struct TrimmedSource
{
    const char* name;
    int leadPictures; // pictures before the cut that a copy keeps (it cuts at a key picture only)
    bool pcm = false; // PCM sound, which TS, FLV and MP4 cannot name: copied into MKV and AVI alone
};
const TrimmedSource kTrimmedSources[] = {
    {"trim_sound.mov", 0},      // the sound cut by 0.3 s
    {"trim_both.mp4", 0},       // both cut by 0.5 s, a key picture where the cut falls
    {"trim_gop.mp4", 13},       // both cut by 0.5 s, a key picture each second
    {"delay_sound.mov", 0},     // the sound delayed by 0.5 s by an empty edit
    {"delay_pcm.mov", 0, true}, // PCM sound delayed by 0.5 s by an empty edit
    {"trim_pcm.mov", 13, true}, // PCM sound cut by 0.3 s, pictures by 0.5 s, a key picture each second
};
// MP4 keeps the pictures before a cut between key pictures too, and hides them with its own edit list.
const char* const kTrimTargets[] = {"mkv", "ts", "flv", "avi", "mp4"};

// The number of the first picture shown, and how many are shown.
int FirstPictureShown(const rwtest::LaidOut& back, int* shown)
{
    int first = -1;
    *shown = 0;
    for (size_t n = 0; n < back.numberShown.size(); ++n)
        if (back.numberShown[n] >= 0)
        {
            first = first < 0 ? static_cast<int>(n) : first;
            ++*shown;
        }
    return first;
}

// Seconds from `from` to the first beep at least `after` seconds later (a large value without one).
double BeepAfter(const rwtest::LaidOut& back, double from, double after)
{
    for (double beep : back.beeps)
        if (beep - from >= after)
            return beep - from;
    return 1e9;
}

// Seconds: how far a copy's sound may lie from its place against the pictures (an AAC frame's
// overlap, and an AVI's pictures, which a reader times by their decoding order).
const double kTrimTolerance = 0.1;

// Seconds: how far an AVI copy's beeps may lie from their places against the pictures (the sound
// starts on a whole AAC frame, 23 ms, the frame before a cut kept whole; less than a slot of 40 ms).
const double kAviBeepTolerance = 0.05;

// The picture chunks of an AVI that follow an empty slot (a chunk of no picture, which shows every
// picture after it a slot late); -1 where the file does not open.
int PicturesAfterAnEmptySlot(const std::string& path)
{
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(file, nullptr);
    const int video = av_find_best_stream(file, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    int late = 0;
    int64_t next = AV_NOPTS_VALUE;
    while (video >= 0 && av_read_frame(file, packet) >= 0)
    {
        if (packet->stream_index == video && packet->size > 0 && packet->dts != AV_NOPTS_VALUE)
        {
            late += next != AV_NOPTS_VALUE && packet->dts != next;
            next = packet->dts + std::max<int64_t>(1, packet->duration);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&file);
    return video >= 0 ? late : -1;
}

// An AVI times each picture by its slot (its chunk's place in its stream): every picture the copy
// holds has the slot after the one before it, and each beep keeps its place against the pictures.
void ExpectAviKeepsEveryPictureInItsSlot(const std::string& output, const rwtest::LaidOut& source,
                                         const rwtest::LaidOut& back)
{
    EXPECT_EQ(PicturesAfterAnEmptySlot(output), 0);
    int sourcePictures = 0, backShown = 0;
    const int sourceFirst = FirstPictureShown(source, &sourcePictures);
    ASSERT_GE(FirstPictureShown(back, &backShown), 0);
    const double sourceAnchor = source.numberShown[sourceFirst], backAnchor = back.numberShown[sourceFirst];
    ASSERT_FALSE(source.beeps.empty());
    for (double beep : source.beeps)
        EXPECT_NEAR(back.BeepNear(backAnchor + beep - sourceAnchor), 0, kAviBeepTolerance)
            << "the source's beep at " << beep << " s";
}
} // namespace

TEST(EditListCut, EveryCopyShowsWhatTheTrimmedSourceShows)
{
    rwtest::LogRecorder recorder;
    struct Job
    {
        const TrimmedSource* source;
        std::string output;
        int id;
    };
    std::vector<Job> jobs;
    for (const TrimmedSource& source : kTrimmedSources)
        for (const char* target : kTrimTargets)
        {
            if (source.pcm && strcmp(target, "mkv") && strcmp(target, "avi"))
                continue;
            const std::string stem(source.name);
            const std::string output = TrimScratch() + "/" + stem.substr(0, stem.rfind('.')) + "." + target;
            remove(output.c_str());
            JobSettings settings =
                rwtest::MakeJobSettings(rwtest::Media(source.name), output, "-vcodec copy -acodec copy");
            jobs.push_back({&source, output, EngineCreateJob(&settings)});
        }
    for (const Job& job : jobs)
    {
        SCOPED_TRACE(job.output);
        ASSERT_GE(job.id, kFirstJobId);
        const EncoderState state = rwtest::WaitForJobEnd(job.id);
        EngineDestroyJob(job.id);
        std::string log;
        for (const auto& line : rwtest::LogRecorder::Snapshot())
            if (line.first == job.id)
                log += line.second;
        ASSERT_EQ(state, kEncoderDone) << log;
        const rwtest::LaidOut source = rwtest::ReadLayout(rwtest::Media(job.source->name));
        const rwtest::LaidOut back = rwtest::ReadLayout(job.output);
        const bool mp4 = job.output.compare(job.output.size() - 4, 4, ".mp4") == 0;
        const int hidden = mp4 ? job.source->leadPictures : 0; // kept, and hidden by MP4's own edit list
        int sourcePictures = 0, backShown = 0;
        const int sourceFirst = FirstPictureShown(source, &sourcePictures);
        const int backFirst = FirstPictureShown(back, &backShown);
        ASSERT_GE(sourceFirst, 0);
        // Every picture the copy holds is shown (AVI holds no times for its last pictures) but those
        // MP4 hides: it shows the source's first picture first.
        EXPECT_EQ(back.pictures, sourcePictures + job.source->leadPictures) << log;
        EXPECT_EQ(backFirst, sourceFirst - job.source->leadPictures + hidden);
        // The sound is heard from and to where the source's is against its first picture shown,
        // and each beep keeps its time against the pictures.
        ASSERT_GE(back.numberShown[sourceFirst], 0);
        ASSERT_GE(back.soundHeard, 0);
        const double sourceAnchor = source.numberShown[sourceFirst], backAnchor = back.numberShown[sourceFirst];
        EXPECT_NEAR(back.soundHeard - backAnchor, source.soundHeard - sourceAnchor, kTrimTolerance) << log;
        EXPECT_NEAR(back.soundLast - backAnchor, source.soundLast - sourceAnchor, kTrimTolerance) << log;
        EXPECT_NEAR(BeepAfter(back, backAnchor, 1.25), BeepAfter(source, sourceAnchor, 1.25), kTrimTolerance);
        // AVI keeps no times for its sound: silence holds a late start's place, and the log says so.
        const bool late = source.soundHeard - sourceAnchor > kTrimTolerance || job.source->leadPictures > 0;
        const bool avi = job.output.compare(job.output.size() - 4, 4, ".avi") == 0;
        if (avi)
            ExpectAviKeepsEveryPictureInItsSlot(job.output, source, back);
        EXPECT_EQ(late && avi, log.find("Silence put in from 0.00 s to ") != std::string::npos) << log;
    }
}

// Clips made to time their sound against their pictures, copied: an MP4 cut by 0.5 s between key
// pictures, as a phone writes it without B-pictures (the sound after the cut is stored before the
// picture after it), and a camera's MOV whose PCM sound starts 3 s in, split by time. Each white
// picture lands with its tone in every target and every part: AVI, which keeps no times for its
// sound, gets silence up to where the sound starts against the pictures, also in a part after one
// that held none of the source's sound. A copy that shows the pictures kept before the trim says in
// its summary how many, why, and how to start exactly at the trim; MP4 hides them and says that
// nothing changed.
TEST(EditListCut, ACopyKeepsEachToneWithItsWhitePicture)
{
    rwtest::LogRecorder recorder;
    const char* const kKeptNote = "Changed on the way: 13 pictures (0.52 s) before the source's trim kept, as a copied "
                                  "picture can start only at a key picture: convert the picture instead of copying it "
                                  "to start exactly at the trim\n";
    const struct
    {
        const char* source;
        const char* output;
        const char* arguments;
        int moments;        // white pictures, each with its tone, in the output or across its parts
        const char* note;   // a line the log holds
        const char* noNote; // a line it does not hold (nullptr: none)
    } cases[] = {
        {"trim_gop_flash.mp4", "flash.avi", "-vcodec copy -acodec copy", 2, kKeptNote, nullptr},
        {"trim_gop_flash.mp4", "flash.mkv", "-vcodec copy -acodec copy", 2, kKeptNote, nullptr},
        {"trim_gop_flash.mp4", "flash.ts", "-vcodec copy -acodec copy", 2, kKeptNote, nullptr},
        {"trim_gop_flash.mp4", "flash.flv", "-vcodec copy -acodec copy", 2, kKeptNote, nullptr},
        {"trim_gop_flash.mp4", "flash.mp4", "-vcodec copy -acodec copy", 2, "Changed on the way: nothing\n", kKeptNote},
        {"late_pcm_flash.mov", "late.avi", "-vcodec copy -acodec copy", 2, "Silence put in from 0.00 s to 3.0",
         nullptr},
        {"late_pcm_flash.mov", "late_parts.avi", "-vcodec copy -acodec copy -t 2", 2,
         "late_parts - 02.avi: Silence put in from 0.00 s to 1.0", nullptr},
    };
    const double kTwoFrames = 2 / 25.0;
    std::vector<int> ids;
    for (const auto& c : cases)
    {
        const std::string output = TrimScratch() + "/" + c.output;
        remove(output.c_str());
        for (int part = 1; part <= 3; ++part)
            remove(rwtest::LayoutPartPath(output, part).c_str());
        JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(c.source), output, c.arguments);
        ids.push_back(EngineCreateJob(&settings));
    }
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.output);
        ASSERT_GE(ids[i], kFirstJobId);
        const EncoderState state = rwtest::WaitForJobEnd(ids[i]);
        EngineDestroyJob(ids[i]);
        const std::string log = rwtest::LogRecorder::LogOf(ids[i]);
        ASSERT_EQ(state, kEncoderDone) << log;
        EXPECT_NE(log.find(c.note), std::string::npos) << log;
        if (c.noNote)
            EXPECT_EQ(log.find(c.noNote), std::string::npos) << log;
        const std::string output = TrimScratch() + "/" + c.output;
        std::vector<std::string> files;
        if (strstr(c.arguments, "-t "))
            for (int part = 1; rwtest::LayoutPartBytes(output, part) >= 0; ++part)
                files.push_back(rwtest::LayoutPartPath(output, part));
        else
            files.push_back(output);
        size_t moments = 0;
        for (const std::string& file : files)
        {
            SCOPED_TRACE(file);
            const rwtest::HeardMoments back = rwtest::ReadMoments(file);
            ASSERT_EQ(back.tones.size(), back.whites.size());
            for (size_t m = 0; m < back.tones.size(); ++m)
                EXPECT_NEAR(back.tones[m], back.whites[m], kTwoFrames) << "the white picture at " << back.whites[m];
            moments += back.tones.size();
        }
        EXPECT_EQ(moments, static_cast<size_t>(c.moments)) << log;
    }
}
