// The size of a split's part (SegmentSize.cpp): the bytes written and what the encoders hold.
#pragma once

#include <stdint.h>

struct TranscodeRun;

// The bytes the segment's output holds, all that the muxer was given written where it is near the
// size limit.
int64_t SegmentOutputSize(TranscodeRun* run);

// SegmentOutputSize and what the picture encoders hold besides (SegmentEncoderHeldBytes): the bytes
// the segment will hold when it ends with the pictures handed on so far.
int64_t SegmentSizeToCome(TranscodeRun* run);
