// The per-packet path of the transcode loop (PacketPath.cpp): packets decoded or copied, decoded
// frames placed and handed on, held frames released, and the work the pipeline's stages hand each
// other. Includes the records of one run and the headers of the picture path, the sound path,
// stream copy, the writing of encoded packets and a part's size: the loop and the pipeline see the
// whole per-packet path through this header.
#pragma once

#include "engine/converter/ClockMarks.h"
#include "engine/converter/EditListCut.h"
#include "engine/converter/InputFileRecord.h"
#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/PacketWriting.h"
#include "engine/converter/ParserSwitch.h"
#include "engine/converter/PicturePath.h"
#include "engine/converter/SegmentSize.h"
#include "engine/converter/SoundPath.h"
#include "engine/converter/StreamClock.h"
#include "engine/converter/StreamCopy.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/converter/TranscodeRun.h"
#include "engine/media/ShownShapeFit.h"

#include <stdint.h>
#include <stdio.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

extern "C"
{
#include <libavcodec/bsf.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

class CFFMpegEncoder;
class TranscodePipeline;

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

// Writes the message, releases the job's context and ends the run by an exception. While the
// stages run on threads of their own, it ends only the calling stage (StageFailure) and the
// pipeline ends the others before the context is released.
[[noreturn]] void TranscodeFail(TranscodeRun* run, const char* format, ...) __attribute__((format(printf, 2, 3)));
struct StageFailure
{
};

struct FrameFree
{
    void operator()(AVFrame* frame) const
    {
        av_frame_free(&frame);
    }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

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

// 0, or negative when decoding failed (the loop drops the packet). packet null: flush the decoder.
int ProcessInputPacket(TranscodeRun* run, InputStreamRecord* ist, AVPacket* packet);
// Gives out what the encoders still hold (audio left in the FIFO and delayed pictures).
void FlushEncoders(TranscodeRun* run);
// Output time of a stream in seconds.
double OutputStreamSeconds(const OutputStreamRecord* ost);

void FreeFrame(AVFrame*& frame);

// Whether a source time (microseconds) belongs to this run's segment.
bool InSegment(const TranscodeRun* run, int64_t pts);

// The source time (microseconds) where this segment's sound starts: its start, moved to where the
// sound of the segments before ended in the source (CFFMpegEncoder::m_segmentSoundShift).
int64_t SoundStartTime(const TranscodeRun* run);

int64_t StartTimeIn(const TranscodeRun* run, AVRational timeBase);
