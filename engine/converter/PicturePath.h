// The picture path of the transcode loop (PicturePath.cpp): pictures decorated, planned onto each
// output stream's frames, converted and handed to the encoders, and repeated or held to fill a stretch.
#pragma once

#include <stdint.h>

struct InputStreamRecord;
struct OutputStreamRecord;
struct TranscodeRun;
struct VideoPlanEntry;
struct VideoWork;

// The segment ends: each picture stream's output of constant rate shows the last picture decoded
// before the end up to it (a still stretch that spans the end fills the segment).
void FillToSegmentEnd(TranscodeRun* run);

// The segment ends: notes the frame of the whole output's grid its picture stream of constant rate
// has reached with the pictures it planned, before FillToSegmentEnd repeats the last up to the end.
void NoteSegmentPlanEnd(TranscodeRun* run);

// The segment ends: notes the frame of the whole output's grid its picture stream of constant rate
// ended at, where the next segment's frames begin.
void NoteSegmentGridEnd(TranscodeRun* run);

// The source has ended: a picture stream that took no picture of its own in this segment (it
// starts in a still that lasts to the source's end) shows the picture that showed at the
// segment's start for as long as the sound goes on, so that the segment has its picture.
void ShowStillToSoundEnd(TranscodeRun* run);

// The segment ends: the job keeps the picture that shows at its end (the first picture stream's).
// The next segment's stream of that index takes it (TakeSegmentStill) where the source ends with
// no picture decoded in that segment, not even one before its start (its seek landed past the
// still's picture: a last packet that decodes to no picture), and shows it for the sound's length.
void KeepSegmentStill(TranscodeRun* run);

// The picture part of a video frame: decorations, then cropping, scaling and padding for each
// output stream, whose encoders get the results.
void RunVideoWork(TranscodeRun* run, InputStreamRecord* ist, VideoWork& work);

// The target picture of a scaled or padded video stream: the encoder's size and format, filled
// with the pad colour when the stream has pad bands.
void AllocateTargetPicture(TranscodeRun* run, OutputStreamRecord* ost);

// How far (in frames) a stream's first frame in the segment starts before the segment: a part of a
// split cut between two frames lies on the whole output's frames, the first being the one its cut
// falls in (0 elsewhere).
double SegmentFrameShift(const TranscodeRun* run, const OutputStreamRecord* ost);

// Whether an encoded picture stream lays its pictures on frames of constant rate.
bool OnOutputGrid(const TranscodeRun* run, const OutputStreamRecord* ost);

// Whether the output stream keeps the pictures at their own times (a container of variable rate,
// no rate asked), on frames of its encoder's rate all the same.
bool KeepsPictureTimes(const TranscodeRun* run, const OutputStreamRecord* ost);

// A picture that comes more than this many output frames after the one before leaves a gap, which
// the one before fills (it shows until the next comes).
const double kGapFrames = 1.1;

// Where a source time (microseconds) falls in the segment's output frames of a stream of constant
// rate. A split's part cut between two frames (at a copied sound packet) starts inside a frame of
// the whole output: its frames lie on the whole output's grid (SegmentGridStart), so that the part
// before and the part after round the cut to the same frame, and the part before ends exactly
// where the part after begins.
double SegmentFrames(const TranscodeRun* run, const OutputStreamRecord* ost, int64_t time);

// How many copies of the picture the output stream takes (0 drops it, more duplicate it) and
// at which output time, after how many copies of the picture decoded before it (hasPrevious: there
// is one, and the stream has begun): moves the stream's clock and frame count on.
VideoPlanEntry PlanVideoFrames(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, bool hasPrevious);

// The picture's part of the work, on the pipeline's picture thread or here and now.
void DispatchVideoWork(TranscodeRun* run, InputStreamRecord* ist, VideoWork& work);

// A segment that starts in a still stretch (also a start asked inside one), in an output stream
// that keeps the pictures' own times: before the segment's first picture, when it comes more than
// a gap's frames after the start (as a gap is filled in an output of constant rate), the picture
// that shows at the start (the one the segments before ended on, or the last before the start) is
// written once at the start, so that the segment does not begin with no picture.
void ShowStillAtSegmentStart(TranscodeRun* run, InputStreamRecord* ist);

// At the end of the input the last picture shows for its own length, as every picture before it
// did until the next came: an output of constant rate repeats it up to its end (a time-lapse's
// last picture lasts its half second, not one output frame), within the input's length and the
// segment's end.
void HoldLastPicture(TranscodeRun* run, InputStreamRecord* ist);
