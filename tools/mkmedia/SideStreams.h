// Streams that cameras, phones and subtitle tools write beside the picture and sound, which a
// converter reads past: a timecode track (QuickTime tmcd) and an attached font (a Matroska
// attachment). Also the table of clips that carry them, of the sample rates sources come in, a
// time-lapse and a photo.
// Used by the clip writer and the media generator's main table.
#pragma once

#include "ClipWriter.h"

#include <string>
#include <vector>

extern "C"
{
#include <libavformat/avformat.h>
}

namespace mkmedia
{
struct SideStreams
{
    const char* timecode = nullptr; // the first picture's timecode "HH:MM:SS:FF": a timecode track (MOV)
    bool font = false;              // a small TrueType font attached to the file (Matroska)
};

// Adds the side streams to a muxer whose picture and sound streams are in place, before its
// header is written; false with the cause in `error`.
bool AddSideStreams(const SideStreams& side, AVFormatContext* out, std::string& error);

// A clip of the media generator's table, with its layout (which may name side streams).
struct SideClip
{
    ClipSpec clip;
    ClipLayout layout;
};

// The clips with side streams, the clips at every sample rate from 8 to 192 kHz, a time-lapse
// (a picture every half second) and a photo (one JPEG picture).
const std::vector<SideClip>& SideStreamClips();
} // namespace mkmedia
