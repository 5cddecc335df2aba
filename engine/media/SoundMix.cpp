#include "engine/media/SoundMix.h"

extern "C"
{
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace
{
// The most that the levels of one output channel add up to.
const double kFullScale = 1.0;
} // namespace

namespace media
{
bool HoldMixWithinFullScale(SwrContext* resampler)
{
    return resampler && av_opt_set_double(resampler, "rematrix_maxval", kFullScale, 0) >= 0;
}
} // namespace media
