// Damaged sources for the tests of the converter's hold on bad input: byte flips, truncations and
// splices of the seed clips, made the same way on every run (the mutation test converts them all;
// other suites take the few that once broke something, by name).
#pragma once

#include "TestPaths.h"

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rwtest
{
struct Seed
{
    const char* name;
    int flips, cuts, splices; // cases of each kind
    bool realMedia = false;   // every case goes to the RealMedia target as well
};
// The one-second clips, a few cases of the longer stream that gains a stream part-way, and of the
// one whose sound changes its channel count (which the RealMedia reader must follow).
const Seed kSeeds[] = {
    {"seed_h264_aac.mp4", 35, 15, 25},     {"seed_mpeg2_mp2.ts", 35, 15, 25}, {"seed_mpeg4_mp3.avi", 35, 15, 25},
    {"seed_mpeg4_vorbis.mkv", 35, 15, 25}, {"late_stream.ts", 6, 4, 4},       {"channel_switch.ts", 4, 2, 2, true},
};
const int kMostFlips = 16;
const size_t kHeaderBytes = 2048; // half the flips land here, where the container's structure is
const size_t kLeastSplice = 64;
const size_t kMostSplice = 4096;
const uint32_t kFirstSeed = 0x4d555431;

class Lcg
{
  public:
    explicit Lcg(uint32_t seed) : m_state(seed)
    {
    }
    uint32_t Below(size_t bound)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return bound ? (uint32_t)((m_state >> 8) % bound) : 0;
    }

  private:
    uint32_t m_state;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t buffer[65536];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + count);
    fclose(file);
    return bytes;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

inline std::string Extension(const std::string& name)
{
    return name.substr(name.rfind('.'));
}

struct MutationCase
{
    std::string name;
    std::vector<uint8_t> bytes;
    bool realMedia = false; // goes to the RealMedia target whatever its turn
};

inline void Flip(std::vector<uint8_t>& bytes, Lcg& lcg)
{
    int flips = 1 + (int)lcg.Below(kMostFlips);
    for (int i = 0; i < flips && !bytes.empty(); ++i)
    {
        size_t at = lcg.Below(2) ? lcg.Below(std::min(bytes.size(), kHeaderBytes)) : lcg.Below(bytes.size());
        bytes[at] ^= (uint8_t)(1 + lcg.Below(255));
    }
}

inline void Cut(std::vector<uint8_t>& bytes, Lcg& lcg)
{
    bytes.resize(bytes.size() * (2 + lcg.Below(97)) / 100);
}

// A stretch of another seed (or the same one) written over the bytes or put between them.
inline void Splice(std::vector<uint8_t>& bytes, const std::vector<std::vector<uint8_t>>& seeds, Lcg& lcg)
{
    const std::vector<uint8_t>& donor = seeds[lcg.Below(seeds.size())];
    size_t length = std::min(donor.size(), kLeastSplice + lcg.Below(kMostSplice - kLeastSplice));
    size_t from = lcg.Below(donor.size() - length + 1);
    size_t to = lcg.Below(bytes.size());
    if (lcg.Below(2))
    {
        length = std::min(length, bytes.size() - to);
        std::copy(donor.begin() + from, donor.begin() + from + length, bytes.begin() + to);
    }
    else
        bytes.insert(bytes.begin() + to, donor.begin() + from, donor.begin() + from + length);
}

inline std::vector<MutationCase> MakeMutationCases()
{
    std::vector<std::vector<uint8_t>> seeds;
    for (const Seed& seed : kSeeds)
        seeds.push_back(ReadBytes(Media(seed.name)));
    std::vector<MutationCase> cases;
    uint32_t seedNumber = kFirstSeed;
    for (size_t s = 0; s < seeds.size(); ++s)
    {
        if (seeds[s].empty())
            continue;
        const struct
        {
            const char* kind;
            int count;
        } kinds[] = {{"flip", kSeeds[s].flips}, {"cut", kSeeds[s].cuts}, {"splice", kSeeds[s].splices}};
        for (const auto& kind : kinds)
            for (int k = 0; k < kind.count; ++k)
            {
                Lcg lcg(++seedNumber);
                MutationCase c;
                c.name = std::string(kind.kind) + "-" + std::to_string(s) + "-" + std::to_string(k) +
                         Extension(kSeeds[s].name);
                c.bytes = seeds[s];
                c.realMedia = kSeeds[s].realMedia;
                if (kind.kind[0] == 'f')
                    Flip(c.bytes, lcg);
                else if (kind.kind[0] == 'c')
                    Cut(c.bytes, lcg);
                else
                    Splice(c.bytes, seeds, lcg);
                cases.push_back(std::move(c));
            }
    }
    return cases;
}

// The damaged source of that name ("splice-3-1.mkv": the second splice of the fourth seed) written
// to the folder; its path, or empty when there is no such case.
inline std::string WriteMutationCase(const std::string& name, const std::string& dir)
{
    for (const MutationCase& c : MakeMutationCases())
        if (c.name == name)
            return WriteBytes(dir + "/" + name, c.bytes) ? dir + "/" + name : std::string();
    return std::string();
}
} // namespace rwtest
