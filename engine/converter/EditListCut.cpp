#include "engine/converter/EditListCut.h"

extern "C"
{
#include <libavcodec/packet.h>
}

#include <utility>

namespace
{
// The most pictures before a cut held for the first picture after it: a cut further from the key
// picture before it keeps them all.
const size_t kMostLeadPictures = 1000;
} // namespace

bool EditListCut::Take(const AVPacket* packet, bool picture, std::vector<media::PacketPtr>* lead)
{
    const bool cut = (packet->flags & AV_PKT_FLAG_DISCARD) != 0;
    if (m_passed)
        return !(cut && picture && m_cutAtKey);
    if (!cut)
    {
        m_passed = true;
        m_cutAtKey = picture && (packet->flags & AV_PKT_FLAG_KEY);
        if (!m_cutAtKey)
            *lead = std::move(m_held);
        m_held.clear();
        return true;
    }
    // Sound: the last frame before the cut goes with the first after it, whose overlap it decodes.
    if (!picture)
    {
        m_held.clear();
        media::PacketPtr held(av_packet_clone(packet));
        if (held)
            m_held.push_back(std::move(held));
        return false;
    }
    // A key picture before the cut: the pictures before it are needed by none after it.
    if (packet->flags & AV_PKT_FLAG_KEY)
        m_held.clear();
    if (m_held.empty() && !(packet->flags & AV_PKT_FLAG_KEY))
        return false;
    if (m_held.size() >= kMostLeadPictures)
    {
        m_passed = true;
        *lead = std::move(m_held);
        m_held.clear();
        return true;
    }
    media::PacketPtr held(av_packet_clone(packet));
    if (held)
        m_held.push_back(std::move(held));
    return false;
}

int64_t EditListCut::HeldFrom() const
{
    if (m_passed || m_held.empty() || !m_held.front())
        return AV_NOPTS_VALUE;
    const AVPacket* first = m_held.front().get();
    return first->dts != AV_NOPTS_VALUE ? first->dts : first->pts;
}
