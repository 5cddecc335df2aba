/*
 * Turns a "|"-separated list of files into a logo that changes over time. Open stores the
 * settings, splits the list and opens the first file; Advance decodes one picture per interval and
 * moves to the next file when the current one has no more; Apply blends the last decoded picture
 * into a frame. The picture buffer links Advance and Apply, so nothing is drawn before an Advance
 * has decoded something. An open m_file is the mark of an open logo, and Close drops the picture
 * together with it.
 */
#include "engine/decorations/LogoSequence.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>

namespace
{
const int kTryAgain = -11;
const int kMaxTryAgain = 1000;
} // namespace

int SplitBarList(const char* text, std::vector<std::string>& list)
{
    // Empty pieces vanish: "a.png||b.png" gives two names, not three.
    std::string piece;
    for (const char* p = text ? text : ""; *p;)
    {
        // Both bytes of a double-byte character are taken together, because its second byte can
        // have the value of "|". The test of p[1] keeps a lead byte at the very end from carrying
        // p past the terminator.
        if (::IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1])
        {
            piece.append(p, 2);
            p += 2;
            continue;
        }
        if (*p == '|')
        {
            if (!piece.empty())
                list.push_back(piece);
            piece.clear();
        }
        else
            piece += *p;
        ++p;
    }
    if (!piece.empty())
        list.push_back(piece);
    return list.empty() ? 1 : 0;
}

LogoSequence::~LogoSequence()
{
    Close();
}

void LogoSequence::Log(const std::string& line) const
{
    if (m_log)
        m_log(line);
}

int LogoSequence::Open(const int placement[kPlacementCount], const char* list, size_t listCapacity, int usePictureAlpha,
                       int interval)
{
    std::memcpy(m_placement, placement, sizeof(m_placement));
    // At most 8191 characters are read, fewer when the caller's field is shorter, so the list
    // needs no terminator within that bound.
    const size_t bound = std::min<size_t>(listCapacity, kLogoListSize - 1);
    m_list.assign(list ? list : "", list ? ::strnlen(list, bound) : 0);
    m_usePictureAlpha = usePictureAlpha;
    m_interval = interval;
    m_names.clear();
    SplitBarList(m_list.c_str(), m_names);
    m_index = 0;
    // The result is dropped on purpose of the sequence: a first file that fails to open leaves the
    // logo closed, and Advance goes on to the next name.
    OpenCurrent();
    // -1 makes the first Advance decode at once, whatever its time.
    m_lastStep = -1;
    return 0;
}

int LogoSequence::OpenCurrent()
{
    Close();
    if (m_names.empty())
        return -1;
    const std::string& name = m_names[m_index % m_names.size()];
    media::FormatPtr file = media::OpenMediaFile(name.c_str());
    if (!file)
    {
        Log("logo: cannot open " + name);
        return -1;
    }
    int stream = media::LastStreamOfType(file.get(), AVMEDIA_TYPE_VIDEO);
    if (stream < 0)
    {
        Log("logo: no picture in " + name);
        return -1;
    }
    media::CodecPtr decoder = media::OpenStreamDecoder(file->streams[stream]);
    if (!decoder || decoder->width <= 0 || decoder->height <= 0)
    {
        Log("logo: cannot decode " + name);
        return -1;
    }
    media::ScalerPtr scaler(sws_getContext(decoder->width, decoder->height, decoder->pix_fmt, decoder->width,
                                           decoder->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    media::FramePtr frame(av_frame_alloc());
    if (!scaler || !frame)
    {
        Log("logo: cannot convert the picture of " + name);
        return -1;
    }
    // The members change only after every step above has succeeded. A failure before this point
    // leaves the logo closed, as Close left it, and the local pointers release what was opened.
    m_width = decoder->width;
    m_height = decoder->height;
    m_file = std::move(file);
    m_decoder = std::move(decoder);
    m_scaler = std::move(scaler);
    m_frame = std::move(frame);
    m_stream = stream;
    m_flushed = false;
    return 0;
}

// Pulls pictures from the decoder first and feeds it a packet only when it has none ready, since
// one packet may yield several pictures or none.
int LogoSequence::DecodeNext()
{
    if (!m_file)
        return -1;
    media::PacketPtr packet(av_packet_alloc());
    if (!packet)
        return 1;
    int tries = 0;
    for (;;)
    {
        if (avcodec_receive_frame(m_decoder.get(), m_frame.get()) >= 0)
            break;
        // After the flush nothing more can be fed, so a decoder without a picture means the end of
        // the file.
        if (m_flushed)
            return 1;
        int result = av_read_frame(m_file.get(), packet.get());
        // The count runs over the whole call: 999 such results are retried, and the thousandth is
        // handled like the end of the file below.
        if (result == kTryAgain && ++tries < kMaxTryAgain)
            continue;
        if (result < 0)
        {
            avcodec_send_packet(m_decoder.get(), nullptr); // pictures the decoder still holds
            m_flushed = true;
            continue;
        }
        // Packets of other streams are dropped; the unref below is needed for them too, before the
        // packet is reused.
        if (packet->stream_index == m_stream)
            avcodec_send_packet(m_decoder.get(), packet.get());
        av_packet_unref(packet.get());
    }
    // The picture keeps the size the file was opened with; a frame of another size is scaled to it.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), m_frame->width, m_frame->height,
                                        static_cast<AVPixelFormat>(m_frame->format), m_width, m_height, AV_PIX_FMT_BGRA,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr));
    // The scaler was released into sws_getCachedContext because that call either returns the same
    // context or frees it and makes another; keeping ownership meanwhile would free it twice.
    if (!m_scaler)
    {
        av_frame_unref(m_frame.get());
        return 1;
    }
    // Room behind the last row for what the scaler writes past it (a logo whose width it does not
    // write in whole blocks), cut off again once the picture is in.
    const size_t bytes = static_cast<size_t>(m_width) * m_height * 4;
    m_picture.assign(bytes + media::kScalerSlack, 0);
    uint8_t* planes[4] = {m_picture.data(), nullptr, nullptr, nullptr};
    // Four bytes per pixel without padding: a picture 100 wide has rows of 400 bytes.
    int lines[4] = {m_width * 4, 0, 0, 0};
    sws_scale(m_scaler.get(), m_frame->data, m_frame->linesize, 0, m_frame->height, planes, lines);
    m_picture.resize(bytes);
    av_frame_unref(m_frame.get());
    return 0;
}

// With an interval of 500, a step at 0 holds its picture at 400 and the next step comes at 500. A
// still picture lasts one step, as the second decode finds the end of its file. A list of one name
// wraps to index 0 and opens the same file again.
int LogoSequence::Advance(int timeMs)
{
    if (m_lastStep == -1 || static_cast<long long>(timeMs) - m_lastStep >= m_interval)
    {
        if (DecodeNext() != 0)
        {
            Close();
            if (!m_names.empty())
                m_index = (m_index + 1) % m_names.size();
            // One further file is tried per step. If it does not open, the logo stays closed until
            // the next interval, when DecodeNext returns -1 and the index moves on again.
            if (OpenCurrent() == 0)
                DecodeNext();
        }
        m_lastStep = timeMs;
    }
    return m_file ? 0 : -1;
}

int LogoSequence::Apply(uint8_t* pixels, int width, int height) const
{
    if (m_picture.empty())
        return -1;
    // A placement size of zero or less means the picture's own size, for width and height
    // separately.
    const int regionWidth = m_placement[kPlacementWidth] > 0 ? m_placement[kPlacementWidth] : m_width;
    const int regionHeight = m_placement[kPlacementHeight] > 0 ? m_placement[kPlacementHeight] : m_height;
    const int opacity = m_usePictureAlpha ? kBlendPixelAlpha : m_placement[kPlacementOpacity];
    BgraImage frame = {pixels, width, height};
    BgraImage picture = {const_cast<uint8_t*>(m_picture.data()), m_width, m_height};
    BlendBGRA(regionWidth, regionHeight, frame, picture, opacity, kBlendNoKey);
    return 0;
}

int LogoSequence::Close()
{
    // m_names and m_index survive, which lets Advance close one file and go on to the next name.
    if (!m_file)
        return 0;
    m_picture.clear();
    m_decoder.reset();
    m_file.reset();
    m_scaler.reset();
    m_frame.reset();
    return 0;
}
