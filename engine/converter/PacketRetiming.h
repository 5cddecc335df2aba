// The retiming of the packets a converter run reads (PacketRetiming.cpp): what the transcode loop
// calls for each packet read, at a part's end and at a source's end.
#pragma once

#include "engine/converter/ClockMarks.h"

#include <stdint.h>

struct AVPacket;
struct InputStreamRecord;
struct TranscodeRun;

// Whether a stream's clock shows where the file's clock is: a picture or sound stream, also one left out.
bool KeepsTheClock(const InputStreamRecord* ist);

// Adds the file's offset and scale and the stream's clock offset to a packet's times, and follows
// the steps of the stream's clock in formats with discontinuous timestamps (StreamClock).
void RetimeOnTheClock(TranscodeRun* run, InputStreamRecord* ist, AVPacket* packet);

// RetimePacket, noting each key picture of a format whose clock can jump as a place from which a
// next segment can read on (ClockMarks); in sound alone (a radio channel's capture, or the pictures
// left out), each sound packet: a seek by time there would land on either of the times a clock
// that went back holds twice, and the capture after the step would be lost.
void RetimePacket(TranscodeRun* run, InputStreamRecord* ist, AVPacket* packet);

// At a segment's end: where the next one reads on in a format whose clock can jump (a seek by time
// there lands on either of the times a file whose clock went back holds twice, also where this
// segment has not reached the step yet).
ClockResume NextSegmentResume(const TranscodeRun* run, int64_t nextStart);

// The length of an input file: its header's, or its times' span, moved by the steps of its clock
// that its streams have followed (a clock set back makes the file longer than its times span, one
// that jumped forward shorter); 0 where that is not known.
int64_t InputDuration(const TranscodeRun* run, int fileIndex);
