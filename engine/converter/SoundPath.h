// The sound path of the transcode loop (SoundPath.cpp): sound resampled and encoded in whole
// frames, pauses filled with silence, and sound filled or trimmed to a segment's end.
#pragma once

#include <stdint.h>

extern "C"
{
#include <libavcodec/avcodec.h>
}

struct InputStreamRecord;
struct OutputStreamRecord;
struct TranscodeRun;

// A size split, after a picture packet of source time readTime (microseconds, decoding time; a
// left-out picture stream's too) is read: encoded sound that pauses while the pictures go on is
// filled with silence up to a little behind them. Written only where the sound resumes, the pause
// would write nothing while the muxer held the pictures back waiting for sound, so the part's size
// would show only then, far past its limit.
void FillSoundPauseAsRead(TranscodeRun* run, int64_t readTime);

// A size split's part ends at outputSeconds of its own: sound taken past it (a frame taken whole
// before the end was known), as far as it is not encoded yet, is left out, for the next part starts
// there with it.
void TrimSoundToSegmentEnd(TranscodeRun* run, double outputSeconds);

// The segment ends at outputSeconds of its own: an encoded sound stream whose sound falls short of
// it (the source's sound pauses for longer than the end can wait, or it stopped) is filled with
// silence up to it, and the log says where. With onlyEmpty, only a sound stream that has nothing
// yet (a part that lies wholly after the source's sound stopped) is filled. Else copied sound is
// filled too (FillCopiedSoundToSegmentEnd, with cutInAPause: the segment was cut inside a pause of
// its copied sound, and the gap up to the end is filled however short).
void FillSoundToSegmentEnd(TranscodeRun* run, double outputSeconds, bool onlyEmpty, bool cutInAPause = false);

void EncodeAudio(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVFrame* samples);

// Seconds of sound an encoded sound stream has taken, encoded or not yet (what its FIFO and its
// resampler hold); other streams' output seconds.
double SoundTakenSeconds(const OutputStreamRecord* ost);

// Where a part of the encoded sound stream's own that ends at `seconds` can end: at the encoder's
// next frame (PCM: at the sample), so that the part is whole frames and the next part's sound
// follows on without padding between them.
double SoundCutSeconds(const OutputStreamRecord* ost, double seconds);

// Encodes whole encoder frames from the FIFO (all of it when final, padded where the codec
// needs whole frames), and with final the encoder's end. Before then, nothing past where the
// part may end (SoundEncodedUpTo).
void EncodeAudioFrames(TranscodeRun* run, OutputStreamRecord* ost, bool final);

// Resamples (samples null: drains the resampler) into the FIFO, volume applied.
void ResampleIntoFifo(TranscodeRun* run, OutputStreamRecord* ost, const AVFrame* samples);

// Where a sound frame of source time pts ends (microseconds).
int64_t SoundFrameEnd(const AVFrame* samples, int64_t pts);

// Hands the held sound on: after a pause, with silence up to its time; else (its times were
// damaged) where the sound before it ended.
void TakeSteppedSound(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, bool pause);

// A split's part ends where its pictures end (or, of sound alone, at its time limit), which falls
// inside a sound frame: the part takes the frame's samples up to its end, and the next part, whose
// start is that end, the rest (there the frame begins before the part's start). Taken whole, the
// frame would play in the part before and its time again as silence ahead of the next part's first
// frame, and the sound would run ahead of the pictures (of sound alone, of its own time) by as much
// with every part. False where the frame is not divided.
bool TakeDividedSoundFrame(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, const AVFrame* samples);
