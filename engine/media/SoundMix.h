// How sound of more channels than a target takes is mixed down (5.1 and 7.1 onto stereo or mono):
// the converter, the reader behind RealMedia jobs and the preview player set their resamplers here,
// so that a film's loud passage never passes full scale however many channels add up in it.
#pragma once

struct SwrContext;

namespace media
{
// Sets an allocated, not yet initialised resampler to mix with its levels scaled down so that the
// levels of each output channel add up to at most 1: channels at full scale all at once still stay
// within it. The centre (dialogue) keeps its share beside the front channels (3 dB below them).
// False where the resampler refuses.
bool HoldMixWithinFullScale(SwrContext* resampler);
} // namespace media
