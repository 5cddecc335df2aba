// One frame of silence in a copied sound stream's own codec, made with that codec's encoder at the
// stream's rate, channels and bit rate: the stream copy fills a gap in copied sound with it where
// the target keeps no times for its sound (AVI, a raw MP2 file), so that the sound after the gap
// plays at its time.
#pragma once

#include <stdint.h>

#include <vector>

struct AVCodecParameters;

// The bytes of the frame; empty where no encoder of the codec is here, or it would not make one.
// `copied` (`copiedSize` bytes, may be null) is a frame of the copied stream: MPEG audio is made in
// the layer, rate, channels and bit rate its header gives, as a player of the copied frames reads
// them, whatever codec the stream is tagged with.
std::vector<uint8_t> EncodeSilentSoundFrame(const AVCodecParameters* par, const uint8_t* copied, int copiedSize);
