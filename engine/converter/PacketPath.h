// The per-packet path of the transcode loop (PacketPath.cpp): packets decoded or copied, decoded
// frames placed and handed on to the picture path, the sound path or stream copy, held frames
// released, and the encoders drained at the end. What the paths share lies below them in
// PathCommon.h; the loop includes each path it calls.
#pragma once

#include <stdint.h>

struct AVPacket;
struct InputStreamRecord;
struct TranscodeRun;

// The source ended before the segment's end was reached: the segment has no end after all, and
// takes the pictures and sound its end had kept out.
void TakeHeldPictures(TranscodeRun* run);
// Whether a picture stream holds as many pictures past a segment's end as it can: the next would
// be lost.
bool PicturesHeldToTheBrim(const TranscodeRun* run);
// The sound held back before the segment's end was known goes on: what comes before the end
// (INT64_MAX: no end) into the segment, the rest is held for the next.
void ReleaseHeldSound(TranscodeRun* run);
// Encoded pictures from `from` on (source microseconds) wait for the segment's end to be known.
void HoldPicturesFrom(TranscodeRun* run, int64_t from);
// The pictures held back before the segment's end was known go on: what comes before the end into
// the segment, the rest is held for the next.
void ReleaseHeldPictures(TranscodeRun* run);
// Sound of an output whose own time has reached outputSeconds waits for the segment's end to be
// known (a size split: the end falls where the pictures are when the size is reached); what was
// held before it and falls before the new time goes on.
void HoldSoundFrom(TranscodeRun* run, double outputSeconds);

// 0, or negative when decoding failed (the loop drops the packet). packet null: flush the decoder.
int ProcessInputPacket(TranscodeRun* run, InputStreamRecord* ist, AVPacket* packet);
// Drains a stream's decoder: the frames it still holds go on as a last packet's would. The paths
// below this one reach it through their run (TranscodeRun::drainDecoder), which the loop sets.
void DrainDecoder(TranscodeRun* run, InputStreamRecord* ist);
// Gives out what the encoders still hold (audio left in the FIFO and delayed pictures).
void FlushEncoders(TranscodeRun* run);
