#include "engine/converter/ParserSwitch.h"

#include "common/MediaHandles.h"
#include "engine/converter/SoundChangeProof.h"

#include <algorithm>

extern "C"
{
#include <libavformat/avformat.h>
}

namespace
{
// The longest sound frame of the families followed: an ADTS frame's length field has 13 bits (an
// AC-3 frame has at most 3840 bytes, an MPEG audio frame 2881). A parser that holds more holds data
// it finds no frame in; so does one that holds several of its stream's longest frames (known from
// the stream's rate or seen), which tells it within a fraction of a second.
const int64_t kLongestSoundFrame = 8191;
const int64_t kHeldFrames = 4;
const int64_t kLeastHeld = 2048;
// Packets of the file a look at the held data reads, and packets of the stream it judges by: the
// change may fall inside a packet, whose rest of the old codec's frame the parser held too.
const int kMostLookPackets = 4096;
const int kMostLookedPackets = 4;
// Bytes of the stream's data from the change on that prove it (SoundChangeProof): a few frames of
// any codec, and enough LATM frames to reach one that carries its configuration.
const size_t kProofBytes = 32768;

// The sound codecs a broadcast's programme switches between on one stream, by family.
enum class SoundFamily
{
    kOther,
    kMpegAudio,
    kAc3,
    kAac
};

SoundFamily FamilyOf(AVCodecID codec)
{
    switch (codec)
    {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
        return SoundFamily::kMpegAudio;
    case AV_CODEC_ID_AC3:
    case AV_CODEC_ID_EAC3:
        return SoundFamily::kAc3;
    case AV_CODEC_ID_AAC:
        return SoundFamily::kAac;
    default:
        return SoundFamily::kOther;
    }
}

// The most data of its own codec the parser of sound stream `st` holds between frames.
int64_t MostHeld(const AVStream* st, int64_t longestSeen)
{
    const AVCodecParameters* par = st->codecpar;
    int64_t longest = longestSeen;
    if (par->bit_rate > 0 && par->frame_size > 0 && par->sample_rate > 0)
        longest = std::max<int64_t>(longest, par->bit_rate / 8 * par->frame_size / par->sample_rate + 1);
    return longest > 0 ? std::min(kLongestSoundFrame, std::max(kLeastHeld, kHeldFrames * longest)) : kLongestSoundFrame;
}

// The file opened again without parsers, as its stream `pid`'s packets start (`index` its stream's
// index, -1 where it has none): not probed, the demuxer makes its streams from the programme's
// table. Null when it cannot be opened.
media::FormatPtr OpenUnparsed(const char* url, const AVInputFormat* format, int pid, int& index)
{
    index = -1;
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened)
        return nullptr;
    opened->flags |= AVFMT_FLAG_NOPARSE | AVFMT_FLAG_NOFILLIN;
    if (avformat_open_input(&opened, url, format, nullptr) < 0)
        return nullptr;
    media::FormatPtr scan(opened);
    for (unsigned s = 0; s < scan->nb_streams; ++s)
        if (scan->streams[s]->id == pid)
            index = static_cast<int>(s);
    return scan;
}

// The codec of the data of stream `pid` in the file's packets from byte `from` on, as the stream's
// packets (the file read again without parsers) start: AV_CODEC_ID_NONE when none of the first few
// starts frames of a known family other than `was`, or those frames do not prove the change
// (several whole ones in a row that decode).
AVCodecID CodecFrom(const AVFormatContext* input, int pid, int64_t from, AVCodecID was)
{
    int index = -1;
    media::FormatPtr scan = OpenUnparsed(input->url, input->iformat, pid, index);
    media::PacketPtr packet(av_packet_alloc());
    if (!scan || index < 0 || !packet || av_seek_frame(scan.get(), -1, from, AVSEEK_FLAG_BYTE) < 0)
        return AV_CODEC_ID_NONE;
    // The stream's data from the first packet that starts another family's frame on.
    std::vector<uint8_t> data;
    int looked = 0;
    for (int read = 0; read < kMostLookPackets && data.size() < kProofBytes; ++read)
    {
        if ((data.empty() && looked >= kMostLookedPackets) || av_read_frame(scan.get(), packet.get()) < 0)
            break;
        if (packet->stream_index == index && packet->pos >= from)
        {
            if (data.empty())
                ++looked;
            if (!data.empty() || SoundFamilyChanges(was, SoundCodecOfData(packet->data, packet->size)))
                data.insert(data.end(), packet->data, packet->data + packet->size);
        }
        av_packet_unref(packet.get());
    }
    return ProvenSoundChange(was, data.data(), static_cast<int>(data.size()));
}
} // namespace

AVCodecID SoundCodecOfData(const uint8_t* data, int size)
{
    const int kEac3LeastStreamId = 11;
    if (!data || size < 6)
        return AV_CODEC_ID_NONE;
    if (data[0] == 0x0B && data[1] == 0x77)
        return (data[5] >> 3) >= kEac3LeastStreamId ? AV_CODEC_ID_EAC3 : AV_CODEC_ID_AC3;
    if (data[0] != 0xFF || (data[1] & 0xE0) != 0xE0)
        return AV_CODEC_ID_NONE;
    const AVCodecID byLayer[] = {AV_CODEC_ID_AAC, AV_CODEC_ID_MP3, AV_CODEC_ID_MP2, AV_CODEC_ID_MP1};
    return byLayer[(data[1] >> 1) & 3];
}

int SoundFrameBytes(const uint8_t* data, int size)
{
    const AVCodecID codec = SoundCodecOfData(data, size);
    if (codec == AV_CODEC_ID_AC3)
    {
        // Its 16-bit words by bit rate, at 48 and 32 kHz a fixed share of it, at 44.1 kHz rounded
        // down with a padding word in every odd size code.
        static const int kKbps[] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                    192, 224, 256, 320, 384, 448, 512, 576, 640};
        const int rate = data[4] >> 6, code = data[4] & 0x3F;
        if (rate == 3 || code / 2 >= static_cast<int>(sizeof(kKbps) / sizeof(kKbps[0])))
            return 0;
        const int kbps = kKbps[code / 2];
        const int words = rate == 0 ? 2 * kbps : rate == 2 ? 3 * kbps : kbps * 320 / 147 + (code & 1);
        return 2 * words;
    }
    if (codec == AV_CODEC_ID_EAC3)
        return 2 * ((((data[2] & 7) << 8) | data[3]) + 1);
    if (codec == AV_CODEC_ID_AAC)
        return ((data[3] & 3) << 11) | (data[4] << 3) | (data[5] >> 5);
    MpegAudioHeader header;
    return ReadMpegAudioHeader(data, size, &header) ? header.bytes : 0;
}

bool ReadMpegAudioHeader(const uint8_t* data, int size, MpegAudioHeader* header)
{
    const AVCodecID codec = SoundCodecOfData(data, size);
    if (codec != AV_CODEC_ID_MP1 && codec != AV_CODEC_ID_MP2 && codec != AV_CODEC_ID_MP3)
        return false;
    static const int kMpeg1Kbps[3][15] = {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                          {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                          {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    static const int kMpeg2Kbps[2][15] = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                          {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    static const int kRates[] = {44100, 48000, 32000};
    const int version = (data[1] >> 3) & 3, layer = 4 - ((data[1] >> 1) & 3); // version 3: MPEG-1
    const int bitrateIndex = data[2] >> 4, rateIndex = (data[2] >> 2) & 3, padding = (data[2] >> 1) & 1;
    const int kMonoMode = 3;
    if (version == 1 || layer > 3 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    const int kbps = version == 3 ? kMpeg1Kbps[layer - 1][bitrateIndex] : kMpeg2Kbps[layer == 1 ? 0 : 1][bitrateIndex];
    const int rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    header->codec = codec;
    header->sampleRate = rate;
    header->channels = (data[3] >> 6) == kMonoMode ? 1 : 2;
    header->bitRate = kbps * 1000;
    header->bytes = layer == 1 ? (12 * kbps * 1000 / rate + padding) * 4
                               : (layer == 3 && version != 3 ? 72 : 144) * kbps * 1000 / rate + padding;
    return true;
}

int SoundFamilyEnd(const uint8_t* data, int size)
{
    const AVCodecID first = SoundCodecOfData(data, size);
    for (int at = 0; at < size;)
    {
        const AVCodecID now = SoundCodecOfData(data + at, size - at);
        if (now == AV_CODEC_ID_NONE)
            return size;
        if (SoundFamilyChanges(first, now))
            return at;
        const int bytes = SoundFrameBytes(data + at, size - at);
        if (bytes <= 0)
            return size;
        at += bytes;
    }
    return size;
}

double SoundFamilyFrom(const char* unixName, const char* formatName, int pid, int64_t fileStart, AVCodecID family,
                       double from)
{
    // The reading seeks this far (microseconds) before `from`: a transport stream's sound is stored
    // a little apart from its pictures, by whose times the seek may land.
    const int64_t kSeekLead = 1000000;
    const double kSameTime = 1e-6;
    int index = -1;
    media::FormatPtr scan = OpenUnparsed(unixName, av_find_input_format(formatName), pid, index);
    media::PacketPtr packet(av_packet_alloc());
    if (!scan || index < 0 || !packet)
        return -1;
    const int64_t seekTo = fileStart + llrint(from * AV_TIME_BASE) - kSeekLead;
    if (seekTo > fileStart)
        av_seek_frame(scan.get(), -1, seekTo, AVSEEK_FLAG_BACKWARD);
    while (av_read_frame(scan.get(), packet.get()) >= 0)
    {
        const AVStream* st = scan->streams[packet->stream_index];
        const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        double at = -1;
        bool found = false;
        if (packet->stream_index == index && time != AV_NOPTS_VALUE)
        {
            at = (av_rescale_q(time, st->time_base, AV_TIME_BASE_Q) - fileStart) / static_cast<double>(AV_TIME_BASE);
            const AVCodecID first = SoundCodecOfData(packet->data, packet->size);
            // The packet starts in the family, or starts its frames after the other family's last.
            const int end = SoundFamilyEnd(packet->data, packet->size);
            found = at >= from - kSameTime && first != AV_CODEC_ID_NONE &&
                    (!SoundFamilyChanges(family, first) ||
                     (end < packet->size &&
                      !SoundFamilyChanges(family, SoundCodecOfData(packet->data + end, packet->size - end))));
        }
        av_packet_unref(packet.get());
        if (found)
            return at;
    }
    return -1;
}

bool SoundFamilyChanges(AVCodecID was, AVCodecID now)
{
    return FamilyOf(was) != SoundFamily::kOther && FamilyOf(now) != SoundFamily::kOther &&
           FamilyOf(now) != FamilyOf(was);
}

bool ParserSwitch::Fresh(const AVFormatContext* input, const AVPacket* packet)
{
    const size_t s = static_cast<size_t>(packet->stream_index);
    if (s >= m_last.size())
    {
        m_last.resize(input->nb_streams > s ? input->nb_streams : s + 1);
        m_readUpTo.resize(m_last.size());
        m_looked.resize(m_last.size(), -1);
        m_longest.resize(m_last.size());
    }
    Place& upTo = m_readUpTo[s];
    if (upTo.pos >= 0 && packet->pos >= 0)
    {
        // Frames of one packet share its place: those after the last handed on come by their time.
        const bool later = packet->pos > upTo.pos || (packet->pos == upTo.pos && packet->dts != AV_NOPTS_VALUE &&
                                                      upTo.dts != INT64_MIN && packet->dts > upTo.dts);
        if (!later)
            return false;
    }
    upTo = Place();
    m_longest[s] = std::max<int64_t>(m_longest[s], packet->size);
    m_last[s].pos = packet->pos;
    m_last[s].dts = packet->dts == AV_NOPTS_VALUE ? INT64_MIN : packet->dts;
    return true;
}

bool ParserSwitch::Follow(AVFormatContext* input)
{
    // Only MPEG transport and program streams carry streams whose codec changes on the way.
    if (!input->iformat || !(input->iformat->flags & AVFMT_TS_DISCONT) || !input->pb ||
        !(input->pb->seekable & AVIO_SEEKABLE_NORMAL))
        return false;
    for (unsigned s = 0; s < input->nb_streams && s < m_looked.size(); ++s)
    {
        AVStream* st = input->streams[s];
        AVCodecParserContext* parser = av_stream_get_parser(st);
        if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || !parser ||
            parser->cur_offset - parser->next_frame_offset <= MostHeld(st, m_longest[s]))
            continue;
        // The place of the packet where the held data begins; looked at once.
        const int64_t from = parser->pos;
        if (from < 0 || from == m_looked[s])
            continue;
        m_looked[s] = from;
        const AVCodecID now = CodecFrom(input, st->id, from, st->codecpar->codec_id);
        if (now == AV_CODEC_ID_NONE)
            continue;
        // A seek closes the parsers; the stream's next one is made for its new codec.
        const AVCodecID was = st->codecpar->codec_id;
        st->codecpar->codec_id = now;
        if (av_seek_frame(input, -1, from, AVSEEK_FLAG_BYTE) < 0)
        {
            st->codecpar->codec_id = was;
            continue;
        }
        for (size_t other = 0; other < m_last.size(); ++other)
            m_readUpTo[other] = other == s ? Place() : m_last[other];
        return true;
    }
    return false;
}
