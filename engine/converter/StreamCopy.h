// Stream copy in the transcode loop (StreamCopy.cpp): packets copied to the outputs, copied sound's
// gaps filled (also up to a part's end) and its damaged frames left out, and copies held until a
// split's cut is known.
#pragma once

#include <stdint.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

struct InputStreamRecord;
struct OutputStreamRecord;
struct TranscodeRun;

// Seconds: the shortest gap in copied sound that is a pause to fill. A frame or a few between
// parts, where the cut fell, or a damaged frame left out, are no pause.
const double kShortestCopiedPause = 0.5;

// Copied packets held past the time limit go on once the segment's end is known (or the source
// ended, INT64_MAX): those before the end are written, the rest are left to the next segment.
void ReleaseHeldCopies(TranscodeRun* run);

// Bytes of the silent frames that copied sound paused up to outputSeconds of the part will take
// where the target keeps no times for its sound (FillCopiedSoundGap writes them when the sound
// resumes, or at the part's end): a size split counts them before they are written, or a long pause
// carried the part past its size by as much.
int64_t CopiedPauseFillBytes(const TranscodeRun* run, double outputSeconds);

// The samples in each frame of a copied sound stream (0: not known). A demuxer that stores AAC in
// packets of its own (MP4, M4A) leaves the frame size out: an AAC frame holds 1024.
int CopiedFrameSamples(const AVCodecParameters* par);

// Whether a pause of the copied sound stream `ost` is filled with silent frames of its codec: the
// target keeps no times for its sound, and such a frame can be made.
bool CopiedPauseFilled(const TranscodeRun* run, OutputStreamRecord* ost);

// Says in the log, at the end of a run, what was done to copied sound that a weak signal damaged:
// the damaged frames left out, and the silence put where frames were lost or left out; and adds
// both to the job's counts, which its closing summary says.
void NoteDamagedCopiedSound(TranscodeRun* run);

// Notes a copied sound packet that was just read (ist->pts), in this part or around it, where the
// job finds where the copied codec changes and where its sound in the copied codec ends.
void NoteCopiedSound(TranscodeRun* run, const InputStreamRecord* ist, const AVPacket* packet);

// A copied sound packet read before this part's start, after the copied codec came back, that no
// part wrote: the part before ended in the other codec, or left its sound out, before it came, and
// the parser timed the returning frames a little before where the part cut.
bool ReturnedBeforeTheStart(const TranscodeRun* run, const InputStreamRecord* ist, const AVPacket* packet);

// Whether the run's outputs hold pictures.
bool OutputsPictures(const TranscodeRun* run);

// The time one frame of a copied sound stream lasts, in the stream's time base (0: not known).
int64_t CopiedFrameTicks(const OutputStreamRecord* ost);

// Where the copied sound written in this part ends, in the stream's time base (0: none written):
// a sound packet holds one frame, whatever its stored duration says (MP4 gives the last packet
// before a pause the whole pause).
int64_t CopiedSoundEndTicks(const OutputStreamRecord* ost);

// The bytes of one sample of every channel of plain PCM sound (its samples one after another, no
// headers); 0 for any other codec.
int PcmBytesPerSample(const AVCodecParameters* par);

// Leaves out the samples of a packet of plain PCM that lie before `start` (the stream's time base),
// where a trim's cut falls inside the packet.
void CutPcmBefore(AVPacket* packet, const AVStream* stream, int64_t start);

// Copied sound in a target that keeps no times for its sound (AVI counts its sound by its frames,
// a raw MP2 or MP3 file has none) where a gap comes before `copy`, the packet about to be written:
// the source's sound pauses, or it comes back to the stream's codec after a stretch in another,
// which was left out (`cameBack`), or a part of a split ends in the pause (`dts` its end). The gap
// is filled with silent frames of the copied codec, or the
// sound after it would play that much early, away from its pictures, and the log says so. A part
// of a split that started in the other codec or in the pause is filled from its start, where its
// pictures begin. A part's end that was cut inside a pause (inAPause) fills the part's share of it
// however short: the rest of the pause follows in the next part.
void FillCopiedSoundGap(TranscodeRun* run, OutputStreamRecord* ost, int64_t dts, bool cameBack, bool inAPause = false);

// The segment ends at outputSeconds of its own (FillSoundToSegmentEnd): copied sound that pauses up
// to the cut is filled to it where the target keeps no times for its sound (FillCopiedSoundGap):
// the cut waits for copied streams to reach it, so none of the part's sound is to come. Sound alone
// is cut where it resumes: the part is filled up to its length, no further. With cutInAPause, the
// segment was cut inside the pause: the gap up to the end is filled however short.
void FillCopiedSoundToSegmentEnd(TranscodeRun* run, double outputSeconds, bool cutInAPause);

// Where the segment's end can fall at the earliest while it is not known (microseconds): the cut
// comes at a key frame of the cut stream after those read, whose decoding times go back by no more
// than a clock's jitter (StreamClock).
int64_t EarliestCopyCut(const TranscodeRun* run);

void CopyToOutputs(TranscodeRun* run, InputStreamRecord* ist, const AVPacket* packet);

// Whether a copied packet that is not a picture waits for the segment's end to be known, which the
// cut comes at: the decoding time of a key frame of the cut stream. Sound stored ahead of its
// pictures is read before that key frame; written at once, the part before the cut would hold it
// and the next part, whose seek reads it again, too. A time split holds what lies past its limit
// (less kCopyHoldLead: the key frame shown at the limit is decoded before it), a size split, whose
// cut can come at any key frame, what is not behind the cut stream (EarliestCopyCut).
bool CopyWaitsForTheEnd(const TranscodeRun* run, const InputStreamRecord* ist);

// Writes the copied packets held whose times come before `before` (microseconds) and lie in the
// segment, each stream's in the order read. With keepLater the others stay held; else they are
// left to the next segment, which reads them again by its seek.
void WriteHeldCopies(TranscodeRun* run, int64_t before, bool keepLater);
