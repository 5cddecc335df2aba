#include "engine/media/SoundMix.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstring>

namespace
{
// The most that the levels of one output channel add up to.
const double kFullScale = 1.0;
// The built-in AAC encoder, and its coder that keeps the peaks.
const char kNativeAac[] = "aac";
const char kAacCoder[] = "aac_coder";
const char kPeakKeepingCoder[] = "fast";
} // namespace

namespace media
{
bool HoldMixWithinFullScale(SwrContext* resampler)
{
    return resampler && av_opt_set_double(resampler, "rematrix_maxval", kFullScale, 0) >= 0;
}

void KeepEncodedPeaks(const AVCodec* encoder, AVDictionary** options)
{
    if (encoder && std::strcmp(encoder->name, kNativeAac) == 0)
        av_dict_set(options, kAacCoder, kPeakKeepingCoder, AV_DICT_DONT_OVERWRITE);
}
} // namespace media
