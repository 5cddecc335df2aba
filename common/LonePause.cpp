/*
 * Checks one step against a fixed limit and the file's span.
 */
#include "common/LonePause.h"

bool IsLonePause(int64_t step, int64_t fromStart, int64_t fileSpan)
{
    // A fileSpan of 0 or less makes every step a jump.
    return step > 0 && step <= kMostLonePause && fileSpan > 0 && fromStart <= fileSpan;
}
