// How sound of more channels than a target takes is mixed down (5.1 and 7.1 onto stereo or mono,
// 7.1 onto 5.1): every resampler that changes the channels sets its levels here, the converter's,
// the reader's behind RealMedia jobs, the preview player's and the RealMedia producer's, so that a
// film's loud passage never passes full scale however many channels add up in it; and the options
// that keep a lossy encoder's peaks near those of the mix it is given.
#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstring>

namespace media
{
// Sets an allocated, not yet initialised resampler to mix with its levels scaled down so that the
// levels of each output channel add up to at most 1: channels at full scale all at once still stay
// within it. The centre (dialogue) keeps its share beside the front channels (3 dB below them).
// False where the resampler refuses.
inline bool HoldMixWithinFullScale(SwrContext* resampler)
{
    const double fullScale = 1.0; // the most that the levels of one output channel add up to
    return resampler && av_opt_set_double(resampler, "rematrix_maxval", fullScale, 0) >= 0;
}

// Adds to an encoder's options what keeps its decoded peaks near those of the sound it is given,
// where the user chose nothing else: the built-in AAC encoder's default coder takes a mono or
// stereo tone at 0.81 of full scale to 1.3 and up to twice its level, bit rate by bit rate,
// where its fast search stays within a few hundredths of it.
inline void KeepEncodedPeaks(const AVCodec* encoder, AVDictionary** options)
{
    // The built-in AAC encoder, and its coder that keeps the peaks.
    if (encoder && std::strcmp(encoder->name, "aac") == 0)
        av_dict_set(options, "aac_coder", "fast", AV_DICT_DONT_OVERWRITE);
}
} // namespace media
