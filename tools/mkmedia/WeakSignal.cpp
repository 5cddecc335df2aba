#include "WeakSignal.h"

#include "Synth.h"

#include <cstdio>

namespace mkmedia
{
namespace
{
const size_t kTsPacket = 188;
const size_t kKeptAtStart = 40; // the programme's tables and the first pictures
const int kMostBurst = 4;
const uint32_t kLossSeed = 11;

ClipLayout Flash(double at, double seconds)
{
    ClipLayout layout;
    layout.flashAt = at;
    layout.flashSeconds = seconds;
    return layout;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    const bool read = !ferror(f);
    fclose(f);
    return read;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && written;
}
} // namespace

const std::vector<WeakSignalClip>& WeakSignalClips()
{
    // A CIF channel of 8 s whose tone and white picture come at 5 s for a second, 3 % of its
    // transport packets lost: its AAC sound frames arrive damaged.
    static const std::vector<WeakSignalClip> clips = {
        {{"weak_signal_aac.ts", "mpegts", {"mpeg2video", 352, 288, 25, 0}, {"aac", 48000, 2}, 1, false, 8.0},
         Flash(5.0, 1.0),
         30},
    };
    return clips;
}

std::vector<uint8_t> LoseTransportPackets(const std::vector<uint8_t>& bytes, int lostPerMille)
{
    // A burst starts at a packet with this chance (in 256), its length one to kMostBurst packets.
    const int mean = (1 + kMostBurst) / 2;
    const unsigned startIn256 = static_cast<unsigned>(lostPerMille * 256 / (1000 * mean));
    Lcg lcg(kLossSeed);
    std::vector<uint8_t> kept;
    kept.reserve(bytes.size());
    int burst = 0;
    for (size_t at = 0, index = 0; at + kTsPacket <= bytes.size(); at += kTsPacket, ++index)
    {
        if (burst == 0 && index >= kKeptAtStart && lcg.NextByte() < startIn256)
            burst = 1 + lcg.NextByte() % kMostBurst;
        if (burst > 0)
        {
            --burst;
            continue;
        }
        kept.insert(kept.end(), bytes.begin() + at, bytes.begin() + at + kTsPacket);
    }
    return kept;
}

bool WriteWeakSignal(const WeakSignalClip& weak, const std::string& path, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!WriteClip(weak.clip, weak.layout, path, error))
        return false;
    if (!ReadFile(path, bytes))
    {
        error = "cannot read the clip back";
        return false;
    }
    if (!WriteFile(path, LoseTransportPackets(bytes, weak.lostPerMille)))
    {
        error = "cannot write the file";
        return false;
    }
    return true;
}
} // namespace mkmedia
