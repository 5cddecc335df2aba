#include "engine/converter/EncoderMemory.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
}

namespace
{
// What x264 may hold of a job's memory: with the job's decoder, queues and the rest of the
// process, a 3840x2160 job then stays under 1 GB (bench/framesize.sh).
const int64_t kX264Bytes = 576LL << 20;
// The fewest look-ahead frames a held look-ahead keeps ("veryfast" looks 10 ahead): fewer cost
// its macroblock tree most of its gain.
const int kLeastX264Lookahead = 8;

// x264's holdings in pictures of the source's size (measured at 3840x2160 with "medium": each frame
// looked ahead 1.9 pictures, each further frame thread 11.6, the rest 27 of which the references
// take 3.3 pictures each, with their half-pixel planes).
const double kX264FixedPictures = 11.0;
const double kX264ReferencePictures = 3.3;
const double kX264LookaheadPictures = 1.9;
const double kX264ThreadPictures = 11.6;

// x264's presets as x264 sets them: look-ahead frames, references, B-frames.
const struct
{
    const char* preset;
    int lookahead, references, bframes;
} kX264PresetHoldings[] = {
    {"ultrafast", 0, 1, 0},  {"superfast", 0, 1, 3},  {"veryfast", 10, 1, 3}, {"faster", 20, 2, 3},
    {"fast", 30, 2, 3},      {"medium", 40, 3, 3},    {"slow", 50, 5, 3},     {"slower", 60, 8, 3},
    {"veryslow", 60, 16, 8}, {"placebo", 60, 16, 16},
};
const int kX264MediumHoldings = 5;

int X264PresetIndex(const char* preset)
{
    const int count = static_cast<int>(sizeof(kX264PresetHoldings) / sizeof(kX264PresetHoldings[0]));
    for (int i = 0; preset && i < count; ++i)
        if (strcmp(preset, kX264PresetHoldings[i].preset) == 0)
            return i;
    return kX264MediumHoldings;
}

} // namespace

bool EncoderMemory::X264TextSets(const AVDictionary* options, const char* key)
{
    for (const char* name : {"x264-params", "x264opts"})
    {
        const AVDictionaryEntry* entry = av_dict_get(options, name, nullptr, 0);
        if (entry && entry->value && strstr(entry->value, key))
            return true;
    }
    return false;
}

int64_t EncoderMemory::X264Bytes(int64_t pictureBytes, const char* preset, int threads, int lookahead)
{
    const auto& holdings = kX264PresetHoldings[X264PresetIndex(preset)];
    if (lookahead < 0)
        lookahead = holdings.lookahead;
    const double pictures = kX264FixedPictures + kX264ReferencePictures * holdings.references +
                            kX264LookaheadPictures * (lookahead + holdings.bframes) +
                            kX264ThreadPictures * (std::max(threads, 1) - 1);
    return static_cast<int64_t>(pictures * static_cast<double>(pictureBytes));
}

EncoderMemory::X264Settings EncoderMemory::BoundX264(int64_t pictureBytes, const char* preset, const char* tune,
                                                     int threads, bool threadsAutomatic, int lookahead)
{
    X264Settings settings = {std::max(threads, 1), lookahead};
    // "zerolatency" looks no frame ahead.
    const int own = tune && strstr(tune, "zerolatency") ? 0 : kX264PresetHoldings[X264PresetIndex(preset)].lookahead;
    const int looked = lookahead >= 0 ? lookahead : own;
    if (pictureBytes <= 0)
        return settings;
    while (threadsAutomatic && settings.threads > 1 &&
           X264Bytes(pictureBytes, preset, settings.threads, looked) > kX264Bytes)
        --settings.threads;
    if (lookahead >= 0 || own <= kLeastX264Lookahead)
        return settings;
    int held = own;
    while (held > kLeastX264Lookahead && X264Bytes(pictureBytes, preset, settings.threads, held) > kX264Bytes)
        --held;
    if (held < own)
        settings.lookahead = held;
    return settings;
}

void EncoderMemory::BoundX264(AVCodecContext* encoder, AVDictionary** options, bool threadsAutomatic)
{
    const int bytes = av_image_get_buffer_size(encoder->pix_fmt, encoder->width, encoder->height, 1);
    const AVDictionaryEntry* preset = av_dict_get(*options, "preset", nullptr, 0);
    const AVDictionaryEntry* tune = av_dict_get(*options, "tune", nullptr, 0);
    const AVDictionaryEntry* lookahead = av_dict_get(*options, "rc-lookahead", nullptr, 0);
    int asked = lookahead && lookahead->value ? atoi(lookahead->value) : -1;
    // A look-ahead set in x264's own words is kept as it is; its threads are held as for the least.
    if (asked < 0 && X264TextSets(*options, "lookahead"))
        asked = kLeastX264Lookahead;
    const bool automatic = threadsAutomatic && !X264TextSets(*options, "threads");
    const X264Settings settings = BoundX264(bytes, preset ? preset->value : nullptr, tune ? tune->value : nullptr,
                                            encoder->thread_count, automatic, asked);
    if (automatic)
        encoder->thread_count = settings.threads;
    if (asked < 0 && settings.lookahead >= 0)
        av_dict_set_int(options, "rc-lookahead", settings.lookahead, 0);
}
