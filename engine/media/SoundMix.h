// How sound of more channels than a target takes is mixed down (5.1 and 7.1 onto stereo or mono):
// the converter, the reader behind RealMedia jobs and the preview player set their resamplers here,
// so that a film's loud passage never passes full scale however many channels add up in it; and
// the options that keep a lossy encoder's peaks near those of the mix it is given.
#pragma once

struct AVCodec;
struct AVDictionary;
struct SwrContext;

namespace media
{
// Sets an allocated, not yet initialised resampler to mix with its levels scaled down so that the
// levels of each output channel add up to at most 1: channels at full scale all at once still stay
// within it. The centre (dialogue) keeps its share beside the front channels (3 dB below them).
// False where the resampler refuses.
bool HoldMixWithinFullScale(SwrContext* resampler);

// Adds to an encoder's options what keeps its decoded peaks near those of the sound it is given,
// where the user chose nothing else: the built-in AAC encoder's default coder takes a mono or
// stereo tone at 0.81 of full scale to 1.3 and up to twice its level, bit rate by bit rate,
// where its fast search stays within a few hundredths of it.
void KeepEncodedPeaks(const AVCodec* encoder, AVDictionary** options);
} // namespace media
