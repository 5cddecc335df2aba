// Clips as screen recorders and browsers write them: WebM (VP9 or VP8 with Opus or Vorbis, as the
// installed encoders allow) and Matroska (H.264 with AAC), 40 pictures over 3 s at a variable
// rate (gaps while the screen is still, a burst 5 ms apart), each written live with no duration
// and no index, and again with both; Matroska recordings that end on a still screen (one whose
// last picture ends at 3.0 s), and one idle for 11 s in its middle; and a live
// Matroska recording of ten minutes at gaps that vary, written through a pipe; and a live WebM
// recording that starts on a still screen (5 pictures a second for 30 s, then 30 for 60 s); and a
// Matroska recording at 60 pictures a second, then 1, then still for 30 s, its sound going on. Used by
// the media generator's main.
#pragma once

#include "ClipWriter.h"

#include <vector>

namespace mkmedia
{
struct RecorderClip
{
    ClipSpec clip;
    ClipLayout layout;
};

// The picture times of a screen recording, in milliseconds: 40 pictures, the last at 2.94 s.
std::vector<int64_t> RecorderPictureTimes();

// The recorder clips, their encoders chosen from those installed.
std::vector<RecorderClip> RecorderClips();
} // namespace mkmedia
