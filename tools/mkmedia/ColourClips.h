// Clips whose pictures are full colour bars, in the matrices and ranges that cameras, phones,
// browsers and editors write: BT.601 and BT.709 codes tagged or not, at SD and HD sizes, and
// full-range pictures (a PNG in MOV, a camera's MJPEG, a phone's 8-bit and 10-bit full-range H.264).
// The colour tests read each bar back from what the converter makes of them.
#pragma once

#include <string>
#include <vector>

extern "C"
{
#include <libavutil/pixfmt.h>
}

namespace mkmedia
{
// Full colour bars from the left, each an eighth of the picture's width over its whole height, as
// R'G'B' (0 to 1): white, yellow, cyan, green, magenta, red, blue and black.
constexpr int kColourBarCount = 8;
inline constexpr double kColourBarRgb[kColourBarCount][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0},
                                                             {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};

struct ColourClip
{
    const char* name;
    const char* format; // muxer name
    const char* codec;  // encoder name
    int width;
    int height;
    AVPixelFormat pixelFormat;
    AVColorSpace matrix; // the codes' matrix (BT470BG or BT709; ignored for RGB)
    bool full;           // full-range codes
    bool tagged;         // the matrix, primaries, curve and range said in the stream and the container
};

std::vector<ColourClip> ColourClips();

// Writes the clip to `path` (ten pictures at 25 a second, with the generator's tone in stereo
// AAC); on failure returns false with the cause in `error`.
bool WriteColourClip(const ColourClip& clip, const std::string& path, std::string& error);
} // namespace mkmedia
