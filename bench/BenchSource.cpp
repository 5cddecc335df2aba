// benchsource: writes the benchmarks' source clip with the test media generator's own writer.
// Usage: benchsource PATH SECONDS WIDTH HEIGHT [live|pq|sdr10|turned|RATE]
// An H.264/AAC MP4 of 25 pictures a second, or RATE a second where a number is given.
// With "turned": stored WIDTH x HEIGHT with a display matrix of 90 degrees, as a phone held
// upright writes it (shown HEIGHT x WIDTH).
// With "live": a Matroska recording as a screen recorder writes it live (no length, no index, no
// picture rate: 30 pictures a second on a millisecond clock, MPEG-4 with mono Vorbis sound).
// With "pq" or "sdr10": a phone's HDR clip (10-bit HEVC, BT.2020 and PQ) or its 10-bit BT.709 twin,
// the generator's grey ramp and blocks at 25 pictures a second.
#include "ClipWriter.h"
#include "HdrClips.h"
#include "ShownShape.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C"
{
#include <libavutil/log.h>
}

int main(int argc, char** argv)
{
    const bool pq = argc == 6 && strcmp(argv[5], "pq") == 0, sdr10 = argc == 6 && strcmp(argv[5], "sdr10") == 0;
    const bool live = argc == 6 && strcmp(argv[5], "live") == 0;
    const bool turned = argc == 6 && strcmp(argv[5], "turned") == 0;
    const int fps = argc == 6 && !live && !pq && !sdr10 && !turned ? atoi(argv[5]) : 25;
    if ((argc != 5 && argc != 6) || fps <= 0)
    {
        fprintf(stderr, "usage: benchsource PATH SECONDS WIDTH HEIGHT [live|pq|sdr10|turned|RATE]\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    if (pq || sdr10)
    {
        mkmedia::HdrClip clip = mkmedia::HdrClips()[pq ? 0 : 2];
        clip.width = atoi(argv[3]);
        clip.height = atoi(argv[4]);
        clip.pictures = static_cast<int>(atof(argv[2]) * 25);
        std::string error;
        if (!mkmedia::WriteHdrClip(clip, argv[1], error))
        {
            fprintf(stderr, "benchsource: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    mkmedia::ClipSpec spec = {
        "bench", "mp4", {"libx264", atoi(argv[3]), atoi(argv[4]), fps, 0}, {"aac", 44100, 2}, 1, false, atof(argv[2])};
    mkmedia::ClipLayout layout;
    const mkmedia::ShownShape upright = {90, 1, 1, false};
    if (turned)
        spec.video.shown = &upright;
    if (live)
    {
        const int liveRate = 30;
        const int millisecondClock = 1000;
        spec = {"bench",
                "matroska",
                {"mpeg4", atoi(argv[3]), atoi(argv[4]), millisecondClock, 0},
                {"libvorbis", 32000, 1},
                1,
                false,
                atof(argv[2])};
        const int64_t pictures = static_cast<int64_t>(spec.seconds * liveRate);
        for (int64_t i = 0; i < pictures; ++i)
            layout.pictureTimes.push_back(i * millisecondClock / liveRate);
        layout.live = true;
    }
    std::string error;
    if (!mkmedia::WriteClip(spec, layout, argv[1], error))
    {
        fprintf(stderr, "benchsource: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
