// How a step forward in the times of a stream that is its file's only picture or sound (a radio
// channel's capture) is told from a jump of the clock, with no other stream to show where the
// clock is. The converter, the media information and the RealMedia session share it.
#pragma once

#include <stdint.h>

// The longest pause of such a stream (microseconds): a longer step forward is a jump of the clock.
const int64_t kMostLonePause = 300000000;

// Whether the stream's step forward of `step` microseconds, to `fromStart` microseconds after the
// file's first time, is a pause of its sound (not a jump of the clock) in a file that spans
// `fileSpan` microseconds from its first time to its last: no longer than kMostLonePause, and
// within the span (a jump of the clock takes the times beyond it, or further than a pause lasts).
bool IsLonePause(int64_t step, int64_t fromStart, int64_t fileSpan);
