#include "engine/converter/ClockMarks.h"

namespace
{
// The places kept: a segment starts at most this many key pictures after the place it reads on
// from (a minute of a second's key interval, or of sound stored a few seconds ahead).
const size_t kMostMarks = 64;
// A segment reads on from no further back than this (microseconds), as far as a seek by time looks
// back for a key picture: a part of a source without a key picture near its start cannot be decoded
// from there, and decoding all the way from one far back would take as long as the source.
const int64_t kMostBack = 32000000;
} // namespace

void ClockMarks::Note(int64_t position, int64_t shown, int64_t soundFrom, const std::vector<StreamClock>& clocks)
{
    // Packets read from one block of the file share its position (an Ogg page holds a second of
    // Vorbis or MP3 sound): a reader that goes there reads on from the block's first packet, with
    // the clocks as they were before it. Resumed at a later packet's clocks, the packets before it
    // in the block stepped back against them, and were moved on by as much as the block holds (a
    // part of 2 s from 2 s on began with the sound at 1 s).
    if (!m_marks.empty() && m_marks.back().position == position)
        return;
    if (m_marks.size() >= kMostMarks)
        m_marks.pop_front();
    m_marks.push_back({position, shown, soundFrom, clocks});
}

ClockResume ClockMarks::ResumeAt(int64_t start) const
{
    ClockResume resume;
    for (auto mark = m_marks.rbegin(); mark != m_marks.rend(); ++mark)
        if (mark->shown <= start && mark->soundFrom <= start && mark->shown >= start - kMostBack)
        {
            resume.position = mark->position;
            resume.clocks = mark->clocks;
            break;
        }
    return resume;
}
