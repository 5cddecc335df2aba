// The size of a split's part (SegmentSize.cpp).
#pragma once

#include <stdint.h>

#include <string>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

struct EncodeWork;
struct EncodedFrameStats;
struct InputStreamRecord;
struct OutputStreamRecord;
struct PacketCollector;
struct TranscodeRun;
struct VideoPlanEntry;
struct VideoWork;

// The bytes the segment's output holds, all that the muxer was given written where it is near the
// size limit.
int64_t SegmentOutputSize(TranscodeRun* run);

// SegmentOutputSize and what the picture encoders hold besides (SegmentEncoderHeldBytes): the bytes
// the segment will hold when it ends with the pictures handed on so far.
int64_t SegmentSizeToCome(TranscodeRun* run);
