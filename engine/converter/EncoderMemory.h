// The memory of an x264 encoder, bounded by its picture size. x264 holds several copies of a
// picture for every frame it looks ahead (the picture and its quarter-size planes), of every
// reference (with its half-pixel planes) and of every frame thread (a frame in coding, the frames
// its threaded look-ahead waits on): at 3840x2160 its "medium" defaults alone took 1.4 GB, three
// such jobs side by side 5 GB. What the user left to the converter is held so that its estimate
// fits kX264Bytes: the automatic thread count first (fewer threads change nothing of the
// pictures), then the look-ahead (rc-lookahead), at least kLeastX264Lookahead frames. The preset,
// the rate control (crf or bit rate), the profile, the references and the B-frames stay as asked.
// Below about 1920x1080 nothing changes.
#pragma once

#include <stdint.h>

struct AVCodecContext;
struct AVDictionary;

class EncoderMemory
{
  public:
    struct X264Settings
    {
        int threads;   // frame threads
        int lookahead; // rc-lookahead frames; -1: the preset's own
    };

    // The settings for pictures of `pictureBytes` at x264 preset `preset` and tune `tune` (null:
    // "medium", none): `threads` asked (kept), or where `threadsAutomatic` at most that many;
    // `lookahead` asked (kept), or -1 for the preset's, held where it would not fit.
    static X264Settings BoundX264(int64_t pictureBytes, const char* preset, const char* tune, int threads,
                                  bool threadsAutomatic, int lookahead);

    // The same for an x264 encoder about to open with `options` (its private options, as the
    // user gave them): sets its thread count (only where `threadsAutomatic`) and puts the look-ahead
    // into the options where it must be held.
    static void BoundX264(AVCodecContext* encoder, AVDictionary** options, bool threadsAutomatic);

    // Whether x264's own option text (x264-params, x264opts) in `options` sets `key`.
    static bool X264TextSets(const AVDictionary* options, const char* key);

    // What x264 is estimated to hold at these settings, in bytes (the preset's references and
    // B-frames included).
    static int64_t X264Bytes(int64_t pictureBytes, const char* preset, int threads, int lookahead);
};
