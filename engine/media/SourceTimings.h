// The length and the average picture rate of a source whose header gives neither: Matroska and
// WebM written live (screen recorders and browsers write them so) carry no duration, and Matroska
// without a default duration per picture gives no average rate, which leaves a variable-rate
// clip at the rate of its closest pictures (200 a second for a burst 5 ms apart).
#pragma once

#include <cstdint>

struct AVFormatContext;

namespace media
{
// Fills what the opened and probed file lacks from its packets, read through a second opening of
// the same file so that the caller's reading position stays where it is: the file's duration from
// the last packets' times (a bounded stretch at the file's end), and its main picture's average
// rate from the count and span of its first pictures (all of them in a short file). Leaves what
// it cannot find as it is: an unseekable or untimed input, a damaged end.
void FillMissingTimings(AVFormatContext* file);

// A difference of two times of a clock that wraps every `wrap` (any unit), brought within half a
// wrap of zero: the step from one time to the next across the wrap. Unchanged without a wrap.
int64_t WithinHalfWrap(int64_t delta, int64_t wrap);

// A step of a clock that comes back within this (microseconds) to where the clock was before it is a
// damaged time or a few, not a step: the packets between count for nothing.
const int64_t kDamagedTimesSpan = 1000000;

// A stream that is the only picture or sound of its file (a radio channel's capture) has no other
// to show where the file's clock is: a step forward of its times (microseconds) up to this long,
// to a time within the file's span from its first time to its last, is a pause of its sound.
const int64_t kMostLonePause = 300000000;

// Whether such a lone stream's step forward of `step` microseconds, to `fromStart` microseconds
// after the file's first time, is a pause (not a jump of the clock) in a file of that span.
bool IsLonePause(int64_t step, int64_t fromStart, int64_t fileSpan);
} // namespace media
