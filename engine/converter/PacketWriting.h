// Writing encoded packets (PacketWriting.cpp): encoders fed and drained, packets written or
// collected for the pipeline's muxer, and the statistics lines.
#pragma once

#include <stdint.h>

extern "C"
{
#include <libavcodec/avcodec.h>
}

struct EncodeWork;
struct OutputStreamRecord;
struct PacketCollector;
struct TranscodeRun;

// Packets written on the calling thread go into the collector from now on (null: into the files).
void SetThreadPacketCollector(PacketCollector* collector);

// Writes a finished packet into its output file; failures end the run.
void MuxPacket(TranscodeRun* run, int fileIndex, AVPacket* packet);

// Marks the run's job as failed by a write into its output (said in the log before the run fails).
void NoteWriteFailed(TranscodeRun* run);

// The muxer holds each stream's packets until every stream has one after them, or until they run
// max_interleave_delta (10 s by default) past the stream that has none: while copied sound pauses,
// a size split's file does not grow, and the size is seen up to that late (a part of 493 KB where
// 232 KB were allowed). A size split holds a second at most, once every stream of a file whose
// muxer refuses a packet timed before its first one (FLV) gave its first packet (MuxPacket).
void InterleaveCloselyForTheSize(TranscodeRun* run, int fileIndex);

// The encoder part: sends the frames (and the end) to the output stream's encoder and writes
// what it gives out.
void RunEncodeWork(TranscodeRun* run, OutputStreamRecord* ost, EncodeWork& work);

void WritePacket(TranscodeRun* run, OutputStreamRecord* ost, AVPacket* packet);

// The encoder's part of the work, on the pipeline's encoder thread or here and now.
void DispatchEncodeWork(TranscodeRun* run, OutputStreamRecord* ost, EncodeWork& work);
