// What every path of the transcode loop shares (PathCommon.cpp), below them all: a run that fails,
// the frames and the work the pipeline's stages hand each other, the segment's start and bounds,
// and a stream's output seconds. It includes none of the paths.
#pragma once

#include "common/MediaHandles.h"

#include <stdint.h>

#include <memory>
#include <utility>
#include <vector>

extern "C"
{
#include <libavcodec/packet.h>
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

struct OutputStreamRecord;
struct TranscodeRun;

// Writes the message, releases the job's context and ends the run by an exception. While the
// stages run on threads of their own, it ends only the calling stage (StageFailure) and the
// pipeline ends the others before the context is released.
[[noreturn]] void TranscodeFail(TranscodeRun* run, const char* format, ...) __attribute__((format(printf, 2, 3)));
struct StageFailure
{
};

using media::FramePtr;

// Packets written while a collector is set on the calling thread go into it instead of the files:
// the pipeline's muxer writes them later, in the order of the one-thread run.
struct PacketCollector
{
    std::vector<std::pair<int, AVPacket*>> packets; // output file, owned packet
    PacketCollector() = default;
    PacketCollector(const PacketCollector&) = delete;
    PacketCollector& operator=(const PacketCollector&) = delete;
    ~PacketCollector();
};

// One frame for an encoder, with the frame number and output clock its statistics line shows.
struct EncodeFrame
{
    FramePtr frame;
    int frameNumber = 0;
};
// What one encoder is given in one go: frames, and with flush set, the end of its input.
struct EncodeWork
{
    std::vector<EncodeFrame> frames;
    bool flush = false;
    int flushFrameNumber = 0;
    int64_t flushClock = 0;
    PacketCollector* collector = nullptr; // where the packets go; null: into the files
};
// What one output stream does with a decoded picture: frameCount copies from firstPts on (after
// previousCount copies of the picture before it, where it comes after a gap).
struct VideoPlanEntry
{
    OutputStreamRecord* ost = nullptr;
    int frameCount = 0;
    int previousCount = 0;
    bool cut = false; // the segment's end took frames from it
    int64_t firstPts = 0;
    int firstFrameNumber = 0;
    PacketCollector* collector = nullptr;
};
// A decoded picture and its output streams' plans; without a picture, the end of the streams
// (each entry's first frame number and pts are then the encoder's final ones).
struct VideoWork
{
    FramePtr picture;
    int64_t pts = 0; // microseconds
    std::vector<VideoPlanEntry> entries;
};

// Output time of a stream in seconds.
double OutputStreamSeconds(const OutputStreamRecord* ost);

void FreeFrame(AVFrame*& frame);

// Whether a source time (microseconds) belongs to this run's segment.
bool InSegment(const TranscodeRun* run, int64_t pts);

// The source time (microseconds) where this segment's sound starts: its start, moved to where the
// sound of the segments before ended in the source (JobRecord::segmentSoundShift).
int64_t SoundStartTime(const TranscodeRun* run);

int64_t StartTimeIn(const TranscodeRun* run, AVRational timeBase);
