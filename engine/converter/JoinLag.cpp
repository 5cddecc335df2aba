/*
 * Raises or lowers the lag of copied frames around a join.
 */
#include "engine/converter/JoinLag.h"

#include <algorithm>

int64_t JoinLag(int64_t written, int64_t lag, int64_t lastWritten, int64_t lastEnd)
{
    if (written <= lastWritten)
        return lag + lastEnd - written;
    // A lag of 20 after a gap of 5 becomes 15, never below 0.
    if (lag > 0 && written > lastEnd)
        return lag - std::min(lag, written - lastEnd);
    return lag;
}
