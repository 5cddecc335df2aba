// What the runs of one converter job carry from one part of its output to the next, and what they
// count over all of them: where the parts already written ended (time, pictures, grid, still
// picture, copied sound), the encoded pictures' packets, the silences put in and the copied
// sound's changes and losses, and whether a write failed. The job holds it; each run's paths
// reach it through their run (TranscodeRun::record), never through the job.
#pragma once

#include "engine/converter/ClockMarks.h"
#include "engine/converter/CopiedSoundChange.h"

#include <stdint.h>

#include <atomic>
#include <vector>

extern "C"
{
#include <libavutil/frame.h>
}

struct JobRecord
{
    int segmentNumber = 0;           // the part being written, from 1 (0: before the first run)
    double segmentStartOffset = 0.0; // seconds of the segments already written
    // The source time (microseconds) of the last picture the segments already written hold: the
    // next segment takes the pictures after it, none twice, whatever times its frames fall on.
    int64_t segmentLastPicture = INT64_MIN;
    // The byte position of that picture's packet (-1: not known). A source joined from captures
    // can hold two pictures of one time (the last of a capture and the first of the next): the one
    // a full segment could not take comes later in the file, and opens the next segment.
    int64_t segmentLastPicturePos = -1;
    // The frame of the whole output's grid (an encoded picture stream of constant rate) at which
    // the next segment starts: where the segments already written ended (INT64_MIN: not known).
    int64_t segmentGridFrame = INT64_MIN;
    // The frame of that grid that the last picture the segments already written planned reached,
    // before the end repeated it up to the end: the whole output counts the next picture's gap
    // from there (INT64_MIN: not known).
    int64_t segmentPlanFrame = INT64_MIN;
    // The source time of a picture the segments already written left to the next one, though its
    // own time lies before their end: it comes late (after a join that gave two pictures one time)
    // and shows on the whole output's frames past that end (INT64_MIN: none).
    int64_t segmentLatePicture = INT64_MIN;
    // The segments already written ended inside a pause of their copied sound: the next one starts
    // in it, and its copied sound that resumes however soon after its start is preceded by silence
    // where the target keeps no times for its sound.
    bool segmentStartsInCopiedPause = false;
    // How far (microseconds) the next segment's sound starts from its start time: the source time
    // where the encoded sound of the segments already written ends, less their length. Sound whose
    // clock stepped back (two recordings spliced) or that a decoder change lengthened runs longer
    // than its source times, so the next segment takes it on from where the one before ended.
    int64_t segmentSoundShift = 0;
    // The encoded pictures' packets of the whole job so far, key pictures and the others, and their
    // bytes: what a size split's part counts for each picture its encoder still holds before the
    // part's own have come out (the encoder's stage adds to them: atomic access).
    int64_t keyPackets = 0, keyPacketBytes = 0, otherPackets = 0, otherPacketBytes = 0;
    // Where the next segment reads on in a source whose clock stepped before the segments already
    // written ended: their clocks carried on, as a seek by time would land on either of the times
    // the file holds twice.
    ClockResume clockResume;
    // Where the copied sound's codec changed on its stream, as the runs read it: told once, and
    // the parts after it leave the sound track out where the target keeps no empty one.
    CopiedSoundChange copiedSoundChange;
    // The first bytes of the last copied sound packet of the segments already written: a part that
    // starts and ends in a pause of the copied sound fills it with silence after its header.
    std::vector<uint8_t> copiedSoundHeader;
    // The log said that a part of copied pictures ran past its limit, to the next key picture.
    bool keyPictureCutTold = false;
    // The log said that the source's HDR pictures are shown as SDR (once a job, not once a part).
    bool hdrTold = false;
    // The picture that showed at the end of the segments already written (owned), the index of its
    // input stream record and its source time: the next segment shows it from its start.
    AVFrame* segmentStill = nullptr;
    int segmentStillStream = -1;
    int64_t segmentStillPts = INT64_MIN;
    // Microseconds of silence put before the sound of the job's first run, where the source's
    // sound starts after its start; -1 until a sound encoder decided (the closing note of a
    // sound-only output says it). Set once, by whichever sound encoder's thread comes first.
    std::atomic<int64_t> leadingSilence{-1};
    // Microseconds of silence put into pauses of the source's sound, so that the sound after each
    // keeps its time (the closing note says it).
    std::atomic<int64_t> pauseSilence{0};
    // Copied sound, all runs together: its damaged frames left out, and the seconds of silent
    // frames put in for frames the source lost where the target keeps no times for its sound (the
    // closing note says both). Counted as each run ends.
    int damagedSoundFrames = 0;
    double lostSoundFilled = 0.0;
    // Copied pictures before an edit list's cut that the copy kept and the target shows, as a copy
    // starts only at a key picture, and the seconds they show for (the closing note says both).
    int trimPicturesKept = 0;
    double trimSecondsKept = 0.0;
    // Seconds of the job's clock: where the last copied sound packet written ends (-1: none yet).
    // Sound alone fills a pause that spans parts of a split on frames counted from there, so that
    // the parts' silence adds up to the whole output's.
    double copiedSoundEnd = -1;
    // A write into an output failed (a full disk, a refused write), said in the log: the run that
    // throws past it ends the job failed, not ended by an exception.
    std::atomic<bool> writeFailed{false};

    JobRecord() = default;
    JobRecord(const JobRecord&) = delete;
    JobRecord& operator=(const JobRecord&) = delete;
};
