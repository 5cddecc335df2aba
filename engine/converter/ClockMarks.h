// The places from which a segment of a split goes on reading a source whose clock stepped (MPEG TS
// or PS spliced, a recorder restarted): such a file holds some times twice, and a seek by time lands
// on either. The transcode loop notes each key picture's byte position (in sound alone, each sound
// packet's) and every stream's clock before it; at a segment's end the next segment takes the last
// place whose picture and sound come by its start, and reads on from there with the clocks as they
// were.
#pragma once

#include "engine/converter/StreamClock.h"

#include <stdint.h>

#include <deque>
#include <vector>

// Where the next segment reads on: a byte position (-1: it seeks by time) and each input stream
// record's clock there.
struct ClockResume
{
    int64_t position = -1;
    std::vector<StreamClock> clocks;
};

class ClockMarks
{
  public:
    // A key picture at byte `position` that shows at `shown` (microseconds, retimed); `soundFrom`:
    // the latest time at which a sound stream goes on after it (INT64_MIN: none); `clocks`: every
    // input stream record's clock before it.
    void Note(int64_t position, int64_t shown, int64_t soundFrom, const std::vector<StreamClock>& clocks);

    // Where a segment that starts at `start` (microseconds, retimed) reads on: the last place noted
    // whose picture shows by then and whose sound goes on no later, at most 32 s before it; none (a
    // seek by time) without one.
    ClockResume ResumeAt(int64_t start) const;

  private:
    struct Mark
    {
        int64_t position, shown, soundFrom;
        std::vector<StreamClock> clocks;
    };
    std::deque<Mark> m_marks;
};
