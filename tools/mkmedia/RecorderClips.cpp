#include "RecorderClips.h"

#include <iterator>

extern "C"
{
#include <libavcodec/avcodec.h>
}

namespace mkmedia
{
namespace
{
const double kRecorderSeconds = 3.0;
const int kMillisecondClock = 1000; // the video's "rate": its time base is a millisecond
// A recording long enough that its length is found from its last clusters, not by reading it whole:
// ten minutes of small pictures, 15 a second on average at gaps that vary, with mono Vorbis sound
// (Vorbis packets vary in length), written through a pipe as a recorder writing to its standard
// output does: about 37,000 packets, where a byte seek near the end loses the demuxer's place.
const double kLongRecorderSeconds = 600.0;
const int kLongRecorderSide = 32;
// The gaps between pictures in milliseconds, repeated: six pictures in 400 ms.
const int kLongRecorderGaps[] = {5, 95, 40, 160, 30, 70};

// The recording that ends on a still: its last picture's time and the gaps before it (ms).
const int kStillFromMs = 1000;
const int kStillStepMs = 100;
// The recording idle for longer than 10 s: where its still ends, and its length.
const int kLongStillEndMs = 12000;
const double kLongStillSeconds = 14.0;
// The recording whose pictures stop on a cut: where they stop, their gaps (ms), its length.
const int kStopAtCutMs = 3000;
const int kStopAtCutStepMs = 40;
const double kStopAtCutSeconds = 5.0;

// The live recording that starts on a still screen: 5 pictures a second, then 30, over 90 s.
const int kIdleUntilMs = 30000;
const int kIdleStepMs = 200;
const int kBusyPictures = 1800;
const int kBusyRate = 30;
const double kIdleFirstSeconds = 90.0;
const int kIdleFirstWidth = 96;
const int kIdleFirstHeight = 64;
// The recording whose rate goes from 60 pictures a second to 1 and back, with a still screen of
// 30 s between: its stretches (from, until, milliseconds between pictures), and its length.
const struct
{
    int fromMs, untilMs, stepMs;
} kStillGapStretches[] = {{0, 3000, 16}, {3000, 6000, 1000}, {36000, 40000, 16}};
const double kStillGapSeconds = 40.0;

// The first encoder of the two that is installed.
const char* InstalledEncoder(const char* wanted, const char* otherwise)
{
    return avcodec_find_encoder_by_name(wanted) ? wanted : otherwise;
}

RecorderClip Recorder(const char* name, const char* format, const char* video, const char* audio, int sampleRate,
                      bool live)
{
    RecorderClip made = {
        {name, format, {video, 320, 240, kMillisecondClock, 0}, {audio, sampleRate, 2}, 1, false, kRecorderSeconds},
        {}};
    made.layout.pictureTimes = RecorderPictureTimes();
    made.layout.live = live;
    return made;
}
// Adds a picture each stepMs from fromMs up to untilMs (not included) to the recording.
void AddPictures(RecorderClip* made, int64_t fromMs, int64_t untilMs, int64_t stepMs)
{
    for (int64_t at = fromMs; at < untilMs; at += stepMs)
        made->layout.pictureTimes.push_back(at);
}
// A recording that ends on a still screen: a picture each 100 ms up to 1.0 s, then none until the
// sound ends at 3 s. Its pictures refer only to earlier ones, as a browser's recording does: each
// is decoded as soon as it is read.
RecorderClip StillToTheEnd()
{
    RecorderClip made = Recorder("recorder_still_end.mkv", "matroska", "libx264", "aac", 48000, false);
    made.clip.video.bFrames = kNoBFrames;
    made.layout.pictureTimes.clear();
    AddPictures(&made, 0, kStillFromMs + 1, kStillStepMs);
    return made;
}
// A recording idle for 11 s: a picture each 100 ms up to 1.0 s and again from 12.0 s to 13.0 s,
// sound to 14 s.
RecorderClip LongStill()
{
    RecorderClip made = Recorder("recorder_long_still.mkv", "matroska", "libx264", "aac", 48000, false);
    made.clip.seconds = kLongStillSeconds;
    made.layout.pictureTimes.clear();
    AddPictures(&made, 0, kStillFromMs + 1, kStillStepMs);
    AddPictures(&made, kLongStillEndMs, kLongStillEndMs + kStillFromMs + 1, kStillStepMs);
    return made;
}
// A recording whose pictures stop on a cut of one second: a picture each 40 ms up to 2.96 s (the
// last shows to 3.0 s), sound to 5 s.
RecorderClip StopAtCut()
{
    RecorderClip made = Recorder("recorder_stop_cut.mkv", "matroska", "libx264", "aac", 48000, false);
    made.clip.seconds = kStopAtCutSeconds;
    made.layout.pictureTimes.clear();
    AddPictures(&made, 0, kStopAtCutMs, kStopAtCutStepMs);
    return made;
}
// A live WebM recording that starts on a still screen, as a browser records a screen: a picture
// each 200 ms for 30 s, then 30 a second for 60 s (1,950 pictures, 21.7 a second on average).
RecorderClip IdleFirst()
{
    RecorderClip made = Recorder("recorder_idle_first.webm", "webm", InstalledEncoder("libvpx", "libvpx-vp9"),
                                 InstalledEncoder("libopus", "libvorbis"), 48000, true);
    made.clip.seconds = kIdleFirstSeconds;
    made.clip.video.width = kIdleFirstWidth;
    made.clip.video.height = kIdleFirstHeight;
    made.layout.pictureTimes.clear();
    AddPictures(&made, 0, kIdleUntilMs, kIdleStepMs);
    for (int i = 0; i < kBusyPictures; ++i)
        made.layout.pictureTimes.push_back(kIdleUntilMs + static_cast<int64_t>(i) * kMillisecondClock / kBusyRate);
    return made;
}
// A recording whose rate varies from 60 pictures a second to 1, then stands still for 30 s and
// runs at 60 again: 3 s at 60 a second, 3 s at 1, nothing from 6 s to 36 s, then 60 a second to
// its end at 40 s, its sound going on throughout.
RecorderClip StillGap()
{
    RecorderClip made = Recorder("recorder_still_gap.mkv", "matroska", "libx264", "aac", 48000, false);
    made.clip.seconds = kStillGapSeconds;
    made.layout.pictureTimes.clear();
    for (const auto& stretch : kStillGapStretches)
        AddPictures(&made, stretch.fromMs, stretch.untilMs, stretch.stepMs);
    return made;
}
RecorderClip LongRecording()
{
    RecorderClip made = {{"recorder_long.mkv",
                          "matroska",
                          {"mpeg4", kLongRecorderSide, kLongRecorderSide, kMillisecondClock, 0},
                          {"libvorbis", 32000, 1},
                          1,
                          false,
                          kLongRecorderSeconds},
                         {}};
    const int64_t end = static_cast<int64_t>(kLongRecorderSeconds * kMillisecondClock);
    for (int64_t at = 0, i = 0; at < end; at += kLongRecorderGaps[i++ % std::size(kLongRecorderGaps)])
        made.layout.pictureTimes.push_back(at);
    made.layout.live = true;
    made.layout.piped = true;
    return made;
}
} // namespace

std::vector<int64_t> RecorderPictureTimes()
{
    std::vector<int64_t> times;
    auto run = [&](int64_t from, int count, int step) {
        for (int i = 0; i < count; ++i)
            times.push_back(from + static_cast<int64_t>(i) * step);
    };
    run(0, 12, 100);  // 0 .. 1.1 s: each lasts longer than an output picture at any rate asked
    run(1200, 10, 5); // a burst 5 ms apart
    run(1300, 8, 100);
    run(2400, 10, 60); // after a still stretch, to 2.94 s
    return times;
}

std::vector<RecorderClip> RecorderClips()
{
    const char* vp = InstalledEncoder("libvpx-vp9", "libvpx");
    const char* opus = InstalledEncoder("libopus", "libvorbis");
    return {
        Recorder("recorder_live.webm", "webm", vp, opus, 48000, true),
        Recorder("recorder_timed.webm", "webm", vp, opus, 48000, false),
        Recorder("recorder_live.mkv", "matroska", "libx264", "aac", 48000, true),
        Recorder("recorder_timed.mkv", "matroska", "libx264", "aac", 48000, false),
        StillToTheEnd(),
        LongStill(),
        StopAtCut(),
        LongRecording(),
        IdleFirst(),
        StillGap(),
    };
}
} // namespace mkmedia
