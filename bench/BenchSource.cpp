// benchsource: writes the benchmarks' source clip with the test media generator's own writer.
// Usage: benchsource PATH SECONDS WIDTH HEIGHT [live]
// With "live": a Matroska recording as a screen recorder writes it live (no length, no index, no
// picture rate: 30 pictures a second on a millisecond clock, MPEG-4 with mono Vorbis sound).
#include "ClipWriter.h"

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
    if (argc != 5 && !(argc == 6 && strcmp(argv[5], "live") == 0))
    {
        fprintf(stderr, "usage: benchsource PATH SECONDS WIDTH HEIGHT [live]\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    const int fps = 25;
    mkmedia::ClipSpec spec = {
        "bench", "mp4", {"libx264", atoi(argv[3]), atoi(argv[4]), fps, 0}, {"aac", 44100, 2}, 1, false, atof(argv[2])};
    mkmedia::ClipLayout layout;
    if (argc == 6)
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
