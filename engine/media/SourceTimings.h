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
} // namespace media
