// Where a copied frame goes that a join of two captures sets back: the second capture's first
// times can lie at or a little before the first's last ones. The copy writes such a frame right
// after the end of the one before (or the muxer would refuse it, and its sound would overlap), and
// the frames after it as much later, until a gap in their times gives that lag back. The copy of
// every packet, the clock of copied sound that a split cuts where it is written, and the part cut
// that judges where a copied frame shows all place frames by this one rule.
#pragma once

#include <stdint.h>

// The lag (added to the frames' own times) from this frame on, in whatever unit the times are in.
// `written` is the frame's own time with the lag so far (`lag`) added; `lastWritten` and
// `lastEnd` are where the frame before it was written and where it ended. A frame written at or
// before the one before it (the same time is no later) goes to that one's end; a frame after a gap
// gives back as much of the lag as the gap is long; any other frame keeps the lag.
int64_t JoinLag(int64_t written, int64_t lag, int64_t lastWritten, int64_t lastEnd);
