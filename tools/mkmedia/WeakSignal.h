// Transport streams as a receiver on a weak signal writes them: a clip whose one tone and one white
// picture come at the same moment, with a share of its transport packets lost in short bursts, so
// that its sound frames arrive damaged and a converter must keep the tone with its picture. Used by
// the media generator's main table.
#pragma once

#include "ClipWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkmedia
{
struct WeakSignalClip
{
    ClipSpec clip;
    ClipLayout layout;
    int lostPerMille; // transport packets lost, in bursts of one to four
};

// The weak-signal clips.
const std::vector<WeakSignalClip>& WeakSignalClips();

// Writes the clip to `path` and loses its share of transport packets; false with the cause in
// `error`.
bool WriteWeakSignal(const WeakSignalClip& weak, const std::string& path, std::string& error);

// Leaves out about `lostPerMille` in a thousand of the 188-byte transport packets of `bytes`, in
// bursts of one to four, the same ones on every run; the first packets (the programme's tables)
// are kept, so that a reader finds the programme.
std::vector<uint8_t> LoseTransportPackets(const std::vector<uint8_t>& bytes, int lostPerMille);
} // namespace mkmedia
