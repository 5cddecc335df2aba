/*
 * Packs the fixed-size header of a DPG file from ready values, and reads a positive number out of
 * an argument text.
 */
#include "engine/dpg/DpgFile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
const char kMagic[] = "DPG0";
const uint32_t kFrameRateScale = 256;

void PutLittleEndian(uint8_t* at, uint32_t value)
{
    at[0] = value & 0xFF;
    at[1] = (value >> 8) & 0xFF;
    at[2] = (value >> 16) & 0xFF;
    at[3] = value >> 24;
}
} // namespace

void BuildDpgHeader(const DpgHeaderValues& values, uint8_t header[kDpgHeaderSize])
{
    // The field at offset 16 is not written below and stays zero.
    std::memset(header, 0, kDpgHeaderSize);
    std::memcpy(header, kMagic, 4);
    PutLittleEndian(header + 4, values.frames);
    // Rounded to the nearest 1/256: 29.97 gives 7672.32, stored as 7672.
    double rate = values.framesPerSecond > 0.0 ? std::floor(values.framesPerSecond * kFrameRateScale + 0.5) : 0.0;
    // A rate too large for 32 bits becomes 0, as converting it would be undefined.
    PutLittleEndian(header + 8, rate < 4294967295.0 ? static_cast<uint32_t>(rate) : 0);
    PutLittleEndian(header + 12, values.sampleRate);
    PutLittleEndian(header + 20, kDpgHeaderSize);
    PutLittleEndian(header + 24, values.audioLength);
    // The video starts right after the audio: 1000 audio bytes put it at 1036.
    PutLittleEndian(header + 28, kDpgHeaderSize + values.audioLength);
    PutLittleEndian(header + 32, values.videoLength);
}

double DpgArgumentNumber(const char* arguments, const char* option)
{
    const char* found = arguments ? std::strstr(arguments, option) : nullptr;
    if (!found)
        return 0.0;
    // Leading blanks are skipped; text that is no number reads as 0.
    double value = std::strtod(found + std::strlen(option), nullptr);
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}
