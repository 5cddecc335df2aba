// The clock of one input stream in a format whose clock can jump (MPEG TS and PS): follows the
// steps of its times, forward beyond the discontinuity threshold and back, so that its pictures and
// sound go on from where they were. Each stream crosses a step where its own packets do, and a
// damaged time (a packet or a few whose times step away and come back) is followed back. The
// transcode loop keeps one per input stream and asks it for every packet it reads.
#pragma once

#include <stdint.h>

#include <array>

class StreamClock
{
  public:
    // A clock that goes back by more than this (microseconds) has stepped: two captures spliced, a
    // recorder restarted. Less is a stream's own jitter (the decoding times a demuxer guesses for
    // pictures stored out of their order, after a seek, go back by a few pictures), which the
    // clock leaves as it is.
    static constexpr int64_t kMostStepBack = 500000;

    // Microseconds added to the stream's times since the last step it followed.
    int64_t Offset() const
    {
        return m_offset;
    }

    // Where the next packet's decoding time is expected (microseconds, the offset added), or
    // INT64_MIN before the first packet.
    int64_t Expected() const;

    // Judges a packet's decoding time (microseconds, the offset added) against the stream's clock:
    // the microseconds to add to the packet's times. A step forward beyond the threshold is
    // followed unless the file's other streams are where the packet is (a pause of this stream
    // alone); a step back of more than half a second is followed; a time that comes back to
    // the clock before the last step (a damaged time) goes back to it. Steps are measured across
    // the wrap of a clock of that many microseconds (0: one that does not wrap).
    int64_t Judge(int64_t dts, int64_t threshold, bool withTheFile, int64_t wrap);

    // The stream's first packet, once another stream of its file (`other`) has passed packets:
    // the microseconds to add to its times. A time on the other stream's own clock (across its
    // wrap) takes that stream's offset, so that a stream whose first packet comes after a step of
    // the clock crosses it with the others; one further from it than the threshold is a jump,
    // followed to where the other stream is.
    int64_t Start(int64_t dts, const StreamClock& other, int64_t threshold, int64_t wrap);

    // The packet has passed with this decoding time (its shift added) and duration (microseconds, 0
    // where unknown).
    void Passed(int64_t dts, int64_t duration);

    // A copied stream's packets are written one after another: where its times go back by less than
    // a step (two captures joined, the second's first sound frames a little before the end of the
    // first's), the packet goes right after the end of the one before, and the packets after it as
    // much later, until a gap in their times gives that back. The microseconds to add to a packet
    // that has passed (Passed) with this decoding time and duration. The clock keeps what it has
    // added, so that a segment that reads on from a place noted before (ClockMarks) writes the
    // packets at the times a whole output has them, and a split cuts them where they are written.
    int64_t Follow(int64_t dts, int64_t duration);

  private:
    int64_t m_offset = 0;
    int64_t m_lastDts = INT64_MIN;
    int64_t m_lastDuration = 0;
    // The last step of the times (microseconds, 0: none or forgotten), whether it was followed, and
    // where it was taken (the decoding time after it): a packet that comes back to the clock before
    // it within media::kDamagedTimesSpan shows that the step was a damaged time.
    int64_t m_step = 0;
    bool m_stepFollowed = false;
    int64_t m_stepAt = 0;
    // Follow, for each of the last packets passed (the newest last): its decoding time, the time
    // and end it is written at. A segment that reads on from a place noted before reads again the
    // packets passed after it (sound stored after the key picture it reads on from, read before
    // it): each such packet takes its place again, and the clock goes on from there.
    struct Written
    {
        int64_t dts, writtenDts, writtenEnd;
    };
    static constexpr int kWrittenKept = 64;
    std::array<Written, kWrittenKept> m_written{};
    int m_writtenCount = 0, m_writtenNewest = -1;
};
