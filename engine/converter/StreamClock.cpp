#include "engine/converter/StreamClock.h"

#include "engine/converter/JoinLag.h"

#include "engine/media/SourceTimings.h"

#include <stdlib.h>

#include <algorithm>

namespace
{
// A packet without a duration lasts until the next one, where that comes within this (microseconds).
const int64_t kMostGuessedDuration = 100000;
} // namespace

int64_t StreamClock::Expected() const
{
    return m_lastDts == INT64_MIN ? INT64_MIN : m_lastDts + m_lastDuration;
}

int64_t StreamClock::Start(int64_t dts, const StreamClock& other, int64_t threshold, int64_t wrap)
{
    const int64_t there = other.Expected();
    if (m_lastDts != INT64_MIN || there == INT64_MIN)
        return 0;
    const int64_t fromOwnClock = media::WithinHalfWrap(dts - (there - other.m_offset), wrap);
    const int64_t shift = llabs(fromOwnClock) <= threshold ? there + fromOwnClock - dts : there - dts;
    m_offset += shift;
    return shift;
}

int64_t StreamClock::Judge(int64_t dts, int64_t threshold, bool withTheFile, int64_t wrap)
{
    const int64_t expected = Expected();
    if (expected == INT64_MIN)
        return 0;
    // A time that wrapped is moved by the whole difference, judged by the difference across the wrap.
    const int64_t wrapped = media::WithinHalfWrap(dts - expected, wrap) - (dts - expected);
    const int64_t delta = dts - expected + wrapped;
    if (m_step != 0 && expected - m_stepAt > media::kDamagedTimesSpan)
        m_step = 0;
    // Back on the clock before the last step: the times between were damaged.
    if (m_step != 0 && llabs(delta) > kMostStepBack && llabs(delta + m_step) <= kMostStepBack)
    {
        const int64_t shift = (m_stepFollowed ? m_step : 0) + wrapped;
        m_offset += shift;
        m_step = 0;
        return shift;
    }
    const bool back = delta < -kMostStepBack;
    const bool jump = delta > threshold && !withTheFile;
    if (back || jump)
    {
        m_offset += wrapped - delta;
        m_step = delta;
        m_stepFollowed = true;
        m_stepAt = expected;
        return wrapped - delta;
    }
    if (delta > kMostStepBack)
    {
        // A pause of this stream, lost packets or a damaged time: kept, and known again if the
        // time comes back.
        m_step = delta;
        m_stepFollowed = false;
        m_stepAt = dts + wrapped;
    }
    m_offset += wrapped;
    return wrapped;
}

void StreamClock::Passed(int64_t dts, int64_t duration)
{
    if (duration <= 0 && m_lastDts != INT64_MIN && dts > m_lastDts && dts - m_lastDts <= kMostGuessedDuration)
        duration = dts - m_lastDts;
    if (duration > 0)
        m_lastDuration = duration;
    m_lastDts = dts;
}

int64_t StreamClock::Follow(int64_t dts, int64_t duration)
{
    // A packet read again: the clock as it was after it.
    for (int k = 0; k < m_writtenCount; ++k)
    {
        const int at = (m_writtenNewest - k + kWrittenKept) % kWrittenKept;
        if (m_written[at].dts != dts)
            continue;
        m_writtenNewest = at;
        m_writtenCount -= k;
        return m_written[at].writtenDts - dts;
    }
    int64_t written = dts;
    if (m_writtenCount > 0)
    {
        const Written& last = m_written[m_writtenNewest];
        const int64_t lag = last.writtenDts - last.dts;
        written += JoinLag(dts + lag, lag, last.writtenDts, last.writtenEnd);
    }
    m_writtenNewest = (m_writtenNewest + 1) % kWrittenKept;
    m_writtenCount = std::min(m_writtenCount + 1, kWrittenKept);
    m_written[m_writtenNewest] = {dts, written, written + std::max<int64_t>(1, duration)};
    return written - dts;
}
