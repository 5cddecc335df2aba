#include "engine/converter/LeadingPictures.h"

extern "C"
{
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace
{
// HEVC's picture types (nal_unit_type) that may be led by pictures skipped where decoding begins
// at them: a BLA picture with leading pictures and a CRA picture.
const int kBrokenLinkWithLeading = 16;
const int kCleanRandomAccess = 21;
// NAL units of this type and above carry no picture.
const int kFirstNonPicture = 32;
// An hvcC header is at least this long; its byte kLengthSizeByte holds the length of each NAL
// unit's size, less one, in its low two bits.
const int kHvccBytes = 23;
const int kLengthSizeByte = 21;

int NalType(uint8_t first)
{
    return (first >> 1) & 0x3F;
}

// The type of the first picture NAL unit in the packet; -1 when none is found.
int PictureType(const AVStream* stream, const AVPacket* packet)
{
    const uint8_t* data = packet->data;
    const int size = packet->size;
    const AVCodecParameters* par = stream->codecpar;
    // Stored as in MP4 and Matroska: each NAL unit after its size.
    if (par->extradata_size >= kHvccBytes && par->extradata[0] == 1)
    {
        const int sizeBytes = (par->extradata[kLengthSizeByte] & 3) + 1;
        for (int at = 0; at + sizeBytes < size;)
        {
            int64_t length = 0;
            for (int i = 0; i < sizeBytes; ++i)
                length = length << 8 | data[at + i];
            at += sizeBytes;
            if (length <= 0 || length > size - at)
                return -1;
            const int type = NalType(data[at]);
            if (type < kFirstNonPicture)
                return type;
            at += static_cast<int>(length);
        }
        return -1;
    }
    // A byte stream (a transport stream's): each NAL unit after a start code.
    for (int at = 0; at + 3 < size; ++at)
        if (data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1)
        {
            const int type = NalType(data[at + 3]);
            if (type < kFirstNonPicture)
                return type;
        }
    return -1;
}

int64_t FrameLength(const AVStream* stream, const AVPacket* packet)
{
    if (packet->duration > 0)
        return packet->duration;
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    return rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), stream->time_base) : 0;
}
} // namespace

void LeadingPictures::See(const AVStream* stream, const AVPacket* packet)
{
    if (packet->pts != AV_NOPTS_VALUE)
        m_shownEnd = std::max(m_shownEnd, packet->pts + FrameLength(stream, packet));
}

int LeadingPictures::Skipped(const AVStream* stream, const AVPacket* packet) const
{
    if (stream->codecpar->codec_id != AV_CODEC_ID_HEVC || !(packet->flags & AV_PKT_FLAG_KEY) ||
        packet->pts == AV_NOPTS_VALUE || m_shownEnd == INT64_MIN)
        return 0;
    const int type = PictureType(stream, packet);
    if (type != kCleanRandomAccess && type != kBrokenLinkWithLeading)
        return 0;
    const int64_t frame = FrameLength(stream, packet);
    if (frame <= 0 || packet->pts - m_shownEnd < frame / 2)
        return 0;
    return static_cast<int>((packet->pts - m_shownEnd + frame / 2) / frame);
}
