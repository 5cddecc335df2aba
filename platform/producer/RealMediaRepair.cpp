#include "platform/producer/RealMediaRepair.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <memory>

namespace
{
// Byte offsets inside the chunks, from the start of each chunk (tag and size come first).
const size_t kChunkHeader = 10;     // tag, size, object version
const size_t kPropDuration = 30;    // PROP: after the bit rates, packet sizes and packet count
const size_t kMdprStream = 10;      // MDPR: the stream number
const size_t kMdprDuration = 36;    // MDPR: after the bit rates, packet sizes, start time and preroll
const size_t kMdprNames = 40;       // MDPR: the description and the type, each after its length byte
const size_t kDataPacketCount = 10; // DATA: the number of packets
const size_t kDataFirstPacket = 18; // DATA: after the packet count and the next-data offset
const size_t kPacketHeader = 12;    // version, length, stream, time, group, flags
const size_t kPacketLength = 2;
const size_t kPacketStream = 4;
const size_t kPacketTime = 6;
// The video header inside an MDPR's type-specific data: its size, "VIDO", the codec, the picture
// size and bands, then the frame rate in 16.16 fixed point.
const size_t kVideoTag = 4;
const size_t kVideoFrameRate = 22;
const double kFixedPointOne = 65536.0;

struct FileCloser
{
    void operator()(FILE* f) const
    {
        fclose(f);
    }
};

uint32_t Read32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

uint16_t Read16(const uint8_t* p)
{
    return (uint16_t)(p[0] << 8 | p[1]);
}

void Write32(uint8_t* p, uint32_t value)
{
    p[0] = (uint8_t)(value >> 24);
    p[1] = (uint8_t)(value >> 16);
    p[2] = (uint8_t)(value >> 8);
    p[3] = (uint8_t)value;
}

// A finished file in memory, with where its header chunks and its data chunk lie.
class RealMediaBytes
{
  public:
    bool Load(const std::string& path)
    {
        std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "rb"));
        if (!file)
            return false;
        uint8_t buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), file.get())) > 0)
            m_bytes.insert(m_bytes.end(), buffer, buffer + got);
        size_t at = 0;
        while (at + kChunkHeader <= m_bytes.size())
        {
            uint8_t* chunk = m_bytes.data() + at;
            size_t size = Read32(chunk + 4);
            // The muxer's data chunk may claim a few bytes more than the file holds.
            if (memcmp(chunk, "DATA", 4) == 0 && size > m_bytes.size() - at)
                size = m_bytes.size() - at;
            if (size < kChunkHeader || size > m_bytes.size() - at)
                break;
            if (memcmp(chunk, "PROP", 4) == 0 && size >= kPropDuration + 4)
                m_prop = chunk;
            else if (memcmp(chunk, "MDPR", 4) == 0 && size >= kMdprNames)
                m_mdprs.push_back({chunk, size});
            else if (memcmp(chunk, "DATA", 4) == 0 && size >= kDataFirstPacket && !m_data)
                m_data = {chunk, size};
            at += size;
        }
        return m_prop != nullptr;
    }

    bool Save(const std::string& path) const
    {
        std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "r+b"));
        return file && fwrite(m_bytes.data(), 1, m_bytes.size(), file.get()) == m_bytes.size() &&
               fflush(file.get()) == 0;
    }

    struct Chunk
    {
        uint8_t* at = nullptr;
        size_t size = 0;
        explicit operator bool() const
        {
            return at != nullptr;
        }
    };

    uint8_t* Prop() const
    {
        return m_prop;
    }
    const std::vector<Chunk>& Mdprs() const
    {
        return m_mdprs;
    }
    Chunk Mdpr(int stream) const
    {
        for (const Chunk& mdpr : m_mdprs)
            if (Read16(mdpr.at + kMdprStream) == stream)
                return mdpr;
        return Chunk();
    }
    const Chunk& Data() const
    {
        return m_data;
    }

  private:
    std::vector<uint8_t> m_bytes;
    uint8_t* m_prop = nullptr;
    std::vector<Chunk> m_mdprs;
    Chunk m_data;
};

// The type-specific data of a media header, or null when the chunk is shorter than it says.
uint8_t* TypeSpecificData(const RealMediaBytes::Chunk& mdpr, size_t* length)
{
    size_t at = kMdprNames;
    for (int name = 0; name < 2; ++name)
    {
        if (at >= mdpr.size)
            return nullptr;
        at += 1 + mdpr.at[at];
    }
    if (at + 4 > mdpr.size)
        return nullptr;
    *length = Read32(mdpr.at + at);
    at += 4;
    return *length <= mdpr.size - at ? mdpr.at + at : nullptr;
}
} // namespace

bool StampRealMediaPackets(const std::string& path, int stream, int msPerPacket)
{
    RealMediaBytes file;
    if (!file.Load(path))
        return false;
    RealMediaBytes::Chunk mdpr = file.Mdpr(stream);
    const RealMediaBytes::Chunk& data = file.Data();
    if (!mdpr || mdpr.size < kMdprDuration + 4)
        return false;
    uint32_t packets = 0;
    if (data)
    {
        uint32_t count = Read32(data.at + kDataPacketCount);
        size_t packet = kDataFirstPacket;
        for (uint32_t i = 0; i < count && packet + kPacketHeader <= data.size; ++i)
        {
            uint16_t length = Read16(data.at + packet + kPacketLength);
            if (length < kPacketHeader)
                return false;
            if (Read16(data.at + packet + kPacketStream) == stream)
                Write32(data.at + packet + kPacketTime, packets++ * (uint32_t)msPerPacket);
            packet += length;
        }
    }
    uint32_t duration = packets * (uint32_t)msPerPacket;
    Write32(mdpr.at + kMdprDuration, duration);
    if (Read32(file.Prop() + kPropDuration) < duration)
        Write32(file.Prop() + kPropDuration, duration);
    return file.Save(path);
}

bool MendRealMediaHeader(const std::string& path, const std::vector<RealMediaStreamFacts>& streams)
{
    RealMediaBytes file;
    if (!file.Load(path))
        return false;
    uint32_t longest = 0;
    for (const RealMediaBytes::Chunk& mdpr : file.Mdprs())
    {
        const int stream = Read16(mdpr.at + kMdprStream);
        if (stream >= (int)streams.size() || mdpr.size < kMdprDuration + 4)
            return false;
        const RealMediaStreamFacts& facts = streams[stream];
        const uint32_t held = facts.endMs <= 0 ? 0 : facts.endMs >= UINT32_MAX ? UINT32_MAX : (uint32_t)facts.endMs;
        uint32_t claimed = Read32(mdpr.at + kMdprDuration);
        if (claimed > held)
            Write32(mdpr.at + kMdprDuration, claimed = held);
        longest = claimed > longest ? claimed : longest;
        size_t length = 0;
        uint8_t* data = TypeSpecificData(mdpr, &length);
        if (facts.frameRate > 0 && facts.frameRate * kFixedPointOne < UINT32_MAX && data &&
            length >= kVideoFrameRate + 4 && memcmp(data + kVideoTag, "VIDO", 4) == 0)
            Write32(data + kVideoFrameRate, (uint32_t)lround(facts.frameRate * kFixedPointOne));
    }
    if (Read32(file.Prop() + kPropDuration) > longest)
        Write32(file.Prop() + kPropDuration, longest);
    return file.Save(path);
}
