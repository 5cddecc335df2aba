#include "RwTest.h"

#include "engine/converter/JoinLag.h"

#include <stdint.h>

#include <vector>

namespace
{
struct JoinCase
{
    const char* what;
    int64_t written, lag, lastWritten, lastEnd;
    int64_t expected;
};

// The frame before was written at 1000 and ends at 1040 (a sound frame of 40 units).
const JoinCase kCases[] = {
    {"at the same time as the one before: goes to its end", 1000, 0, 1000, 1040, 40},
    {"a little before the one before: goes to its end", 990, 0, 1000, 1040, 50},
    {"far before the one before: goes to its end", 100, 0, 1000, 1040, 940},
    {"set back again with a lag already: the lags add up", 1000, 25, 1000, 1040, 65},
    {"one unit after the one before starts: keeps its time", 1001, 0, 1000, 1040, 0},
    {"inside the one before: keeps its time", 1030, 10, 1000, 1040, 10},
    {"right at the end of the one before: keeps the lag", 1040, 30, 1000, 1040, 30},
    {"a gap shorter than the lag: gives back the gap", 1050, 30, 1000, 1040, 20},
    {"a gap as long as the lag: gives it all back", 1070, 30, 1000, 1040, 0},
    {"a gap longer than the lag: no lag left, never below none", 2000, 30, 1000, 1040, 0},
    {"a gap without a lag: nothing to give back", 2000, 0, 1000, 1040, 0},
    {"a frame without a length before it (its end is its start + 1)", 1000, 0, 1000, 1001, 1},
};
} // namespace

TEST(JoinLagTest, PlacesEachFrameByTheOneRule)
{
    for (const JoinCase& c : kCases)
        EXPECT_EQ(c.expected, JoinLag(c.written, c.lag, c.lastWritten, c.lastEnd)) << c.what;
}

// Two captures joined: sound frames of 40 units, the second capture's first times 100 units before
// the first's end, and a pause of 300 later on. Every frame is written after the one before, the
// second capture goes on right after the first, and the pause gives the lag back.
TEST(JoinLagTest, ACaptureJoinedBackIsWrittenOnAndThePauseGivesTheLagBack)
{
    std::vector<int64_t> own;
    for (int64_t t = 0; t < 400; t += 40)
        own.push_back(t); // the first capture: 0 .. 360, ends at 400
    for (int64_t t = 300; t < 500; t += 40)
        own.push_back(t); // the second, set back: 300 .. 460
    for (int64_t t = 800; t < 920; t += 40)
        own.push_back(t); // after a pause: 800 .. 880
    int64_t lag = 0, lastWritten = INT64_MIN, lastEnd = INT64_MIN;
    std::vector<int64_t> written;
    for (int64_t t : own)
    {
        if (lastWritten != INT64_MIN)
            lag = JoinLag(t + lag, lag, lastWritten, lastEnd);
        lastWritten = t + lag;
        lastEnd = lastWritten + 40;
        written.push_back(lastWritten);
    }
    const std::vector<int64_t> expected = {0,   40,  80,  120, 160, 200, 240, 280, 320,
                                           360, 400, 440, 480, 520, 560, 800, 840, 880};
    EXPECT_EQ(expected, written);
}
