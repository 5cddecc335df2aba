#include "engine/converter/ParserSwitch.h"

#include "common/MediaHandles.h"
#include "engine/converter/SoundChangeProof.h"

#include <string.h>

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
// Packets in a row that start no frame of their stream's codec, after which the data there is looked
// at: a damaged frame is one, where a parser that finds false frames in a new codec's data hands on
// one after the other.
const int kOddInARow = 3;
// Packets of a reading after which a change found from packets that start no frame is followed
// though a picture stream has handed on none yet.
const int kMostAwaitedPackets = 256;

// The sound codecs a broadcast's programme switches between on one stream, by family.
enum class SoundFamily
{
    kOther,
    kMpegAudio,
    kAc3,
    kAac,
    kAacLatm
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
    case AV_CODEC_ID_AAC_LATM:
        return SoundFamily::kAacLatm;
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
// (several whole ones in a row that decode). The file is read from `back` (at most `from`), the
// last place the stream was known to be in its own codec: where the new codec's frames began
// before `from` (the old codec's parser found false frames in them and handed those on), they are
// taken from their first. `at` is given the place and times of the packet where the new codec's
// frames begin, `config` the configuration its decoder needs (LATM).
AVCodecID CodecFrom(const AVFormatContext* input, int pid, int64_t back, int64_t from, AVCodecID was, ChangePlace* at,
                    std::vector<uint8_t>* config)
{
    int index = -1;
    media::FormatPtr scan = OpenUnparsed(input->url, input->iformat, pid, index);
    media::PacketPtr packet(av_packet_alloc());
    if (!scan || index < 0 || !packet || av_seek_frame(scan.get(), -1, back, AVSEEK_FLAG_BYTE) < 0)
        return AV_CODEC_ID_NONE;
    // The stream's data from the first packet that starts another family's frame on, after the last
    // that starts one of its own family up to `from`.
    std::vector<uint8_t> data;
    int looked = 0;
    for (int read = 0; read < kMostLookPackets && data.size() < kProofBytes; ++read)
    {
        if ((data.empty() && looked >= kMostLookedPackets) || av_read_frame(scan.get(), packet.get()) < 0)
            break;
        if (packet->stream_index == index && packet->pos >= back)
        {
            const AVCodecID codec = SoundCodecOfData(packet->data, packet->size);
            if (packet->pos <= from && codec != AV_CODEC_ID_NONE && !SoundFamilyChanges(was, codec))
            {
                data.clear();
                *at = ChangePlace();
            }
            if (data.empty() && packet->pos >= from)
                ++looked;
            if (data.empty() && SoundFamilyChanges(was, codec))
                *at = {packet->pos, packet->pts, packet->dts};
            if (!data.empty() || SoundFamilyChanges(was, codec))
                data.insert(data.end(), packet->data, packet->data + packet->size);
        }
        av_packet_unref(packet.get());
    }
    return ProvenSoundChange(was, data.data(), static_cast<int>(data.size()), config);
}
} // namespace

AVCodecID SoundCodecOfData(const uint8_t* data, int size)
{
    const int kEac3LeastStreamId = 11;
    if (!data || size < 6)
        return AV_CODEC_ID_NONE;
    if (data[0] == 0x0B && data[1] == 0x77)
        return (data[5] >> 3) >= kEac3LeastStreamId ? AV_CODEC_ID_EAC3 : AV_CODEC_ID_AC3;
    // LOAS, which carries AAC in LATM: an 11-bit sync word and the frame's length.
    if (data[0] == 0x56 && (data[1] & 0xE0) == 0xE0)
        return AV_CODEC_ID_AAC_LATM;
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
    if (codec == AV_CODEC_ID_AAC_LATM)
        return 3 + (((data[1] & 0x1F) << 8) | data[2]);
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

bool ParserSwitch::Fresh(AVFormatContext* input, AVPacket* packet)
{
    const size_t s = static_cast<size_t>(packet->stream_index);
    if (s >= m_last.size())
    {
        m_last.resize(input->nb_streams > s ? input->nb_streams : s + 1);
        m_readUpTo.resize(m_last.size());
        m_looked.resize(m_last.size(), -1);
        m_odd.resize(m_last.size());
        m_own.resize(m_last.size());
        m_first.resize(m_last.size(), -1);
        m_joined.resize(m_last.size());
        m_followed.resize(m_last.size(), AV_CODEC_ID_NONE);
        m_longest.resize(m_last.size());
    }
    // Read again after a switch from an earlier place, the new codec's parser hands the old
    // codec's frames before the change on with the new codec's first: that frame goes on alone,
    // at the place and times of its own packet.
    ChangePlace& joined = m_joined[s];
    if (joined.pos >= 0 && packet->pos >= joined.pos)
        joined = ChangePlace();
    if (joined.pos >= 0 && packet->pos >= 0)
    {
        const int end = SoundFamilyEnd(packet->data, packet->size);
        if (end > 0 && end < packet->size &&
            FamilyOf(SoundCodecOfData(packet->data + end, packet->size - end)) == FamilyOf(m_followed[s]))
        {
            packet->data += end;
            packet->size -= end;
            packet->pos = joined.pos;
            packet->pts = joined.pts;
            packet->dts = joined.dts;
            packet->duration = 0;
            joined = ChangePlace();
        }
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
    AVStream* st = s < input->nb_streams ? input->streams[s] : nullptr;
    // The demuxer may give the stream the codec its table named at the start again (it does for
    // MP2 that changed to LATM): the stream keeps the codec it was switched to.
    if (st && m_followed[s] != AV_CODEC_ID_NONE)
        st->codecpar->codec_id = m_followed[s];
    // A packet that does not start a frame of its stream's own codec family: a damaged frame, or a
    // parser that finds false frames in a new codec's data (MPEG audio's in AAC's), and so holds
    // nothing for the look at held data to find. The data after the last packet of its own codec
    // is looked at (Follow).
    if (st && st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && packet->pos >= 0 && input->iformat &&
        (input->iformat->flags & AVFMT_TS_DISCONT) && FamilyOf(st->codecpar->codec_id) != SoundFamily::kOther)
    {
        if (m_first[s] < 0)
            m_first[s] = packet->pos;
        if (FamilyOf(SoundCodecOfData(packet->data, packet->size)) != FamilyOf(st->codecpar->codec_id))
            ++m_odd[s];
        else
        {
            m_odd[s] = 0;
            m_own[s] = {packet->pos, packet->dts == AV_NOPTS_VALUE ? INT64_MIN : packet->dts};
        }
    }
    m_longest[s] = std::max<int64_t>(m_longest[s], packet->size);
    ++m_handed;
    m_last[s].pos = packet->pos;
    m_last[s].dts = packet->dts == AV_NOPTS_VALUE ? INT64_MIN : packet->dts;
    return true;
}

bool ParserSwitch::PicturesAwaited(const AVFormatContext* input, size_t s) const
{
    if (m_handed >= kMostAwaitedPackets)
        return false;
    for (unsigned other = 0; other < input->nb_streams && other < m_last.size(); ++other)
    {
        const AVStream* st = input->streams[other];
        if (other != s && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && st->discard < AVDISCARD_ALL &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) && m_last[other].pos < 0)
            return true;
    }
    return false;
}

bool ParserSwitch::Follow(AVFormatContext* input, const AVPacket* packet)
{
    // Only MPEG transport and program streams carry streams whose codec changes on the way.
    if (!input->iformat || !(input->iformat->flags & AVFMT_TS_DISCONT) || !input->pb ||
        !(input->pb->seekable & AVIO_SEEKABLE_NORMAL))
        return false;
    for (unsigned s = 0; s < input->nb_streams && s < m_looked.size(); ++s)
    {
        AVStream* st = input->streams[s];
        AVCodecParserContext* parser = av_stream_get_parser(st);
        if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || !parser)
            continue;
        // The place of the packet where the held data begins, or else, after a packet handed on
        // that starts no frame of the stream's codec, of the last that did (or of the first read);
        // each looked at once. The stream's packets up to there were handed on.
        const bool holds = parser->cur_offset - parser->next_frame_offset > MostHeld(st, m_longest[s]);
        if (!holds && (m_odd[s] < kOddInARow || PicturesAwaited(input, s)))
            continue;
        m_odd[s] = 0;
        const int64_t own = m_own[s].pos >= 0 ? m_own[s].pos : m_first[s];
        const int64_t from = holds ? parser->pos : own;
        if (from < 0 || from == m_looked[s])
            continue;
        m_looked[s] = from;
        ChangePlace at;
        std::vector<uint8_t> config;
        const AVCodecID now =
            CodecFrom(input, st->id, own >= 0 ? std::min(own, from) : from, from, st->codecpar->codec_id, &at, &config);
        if (now == AV_CODEC_ID_NONE)
            continue;
        // Held data is read again from where it began. Where the new codec's frames began before it,
        // or after packets handed on that start no frame, the stream reads on from where they begin
        // (those handed on from there went as the old codec's false frames, and go again as the new
        // codec's, each at its own time), and the file from there or from where another stream's last packet
        // began, if that is earlier: the packet its parser is putting together would be lost.
        const bool again = holds && (at.pos < 0 || at.pos >= from);
        Place handed;
        handed.pos = again ? -1 : at.pos - 1;
        int64_t seekTo = again ? from : at.pos;
        for (size_t other = 0; !again && other < m_last.size(); ++other)
            if (other != s && m_last[other].pos >= 0)
                seekTo = std::min(seekTo, m_last[other].pos);
        // A seek closes the parsers; the stream's next one is made for its new codec.
        const AVCodecID was = st->codecpar->codec_id;
        st->codecpar->codec_id = now;
        if (av_seek_frame(input, -1, seekTo, AVSEEK_FLAG_BYTE) < 0)
        {
            st->codecpar->codec_id = was;
            continue;
        }
        m_followed[s] = now;
        // A decoder opened for the new codec takes its configuration from the stream: a part that
        // starts after the change has LATM frames before the first that carries it.
        if (!config.empty())
        {
            av_freep(&st->codecpar->extradata);
            st->codecpar->extradata_size = 0;
            st->codecpar->extradata = static_cast<uint8_t*>(av_mallocz(config.size() + AV_INPUT_BUFFER_PADDING_SIZE));
            if (st->codecpar->extradata)
            {
                memcpy(st->codecpar->extradata, config.data(), config.size());
                st->codecpar->extradata_size = static_cast<int>(config.size());
            }
        }
        m_joined[s] = !again && seekTo < at.pos ? at : ChangePlace();
        const int64_t packetPos = packet->pos >= 0 ? packet->pos : m_last[s].pos;
        for (size_t other = 0; other < m_last.size(); ++other)
            m_readUpTo[other] = other == s ? handed : m_last[other];
        return !again && packet->stream_index == static_cast<int>(s) && packetPos >= at.pos;
    }
    return false;
}
