#include "engine/media/FFMpegReader.h"
#include "engine/media/MediaInfo.h"
#include "engine/media/ShownPicture.h"

#include "common/SoundMix.h"
#include "engine/CodecLock.h"
#include "engine/converter/HdrToSdr.h"
#include "engine/converter/LateSound.h"
#include "engine/converter/ParserSwitch.h"
#include "engine/converter/SoundChangeProof.h"

extern "C"
{
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const int kReaderTryAgain = -11;
const int kReaderMaxTryAgain = 1000;
const int kKindVideo = 0;
const int kKindAudio = 1;
const int kDeliveredBytesPerSample = 2; // packed signed 16-bit
const AVRational kReaderMicroseconds = {1, 1000000};
// Sound whose own time strays further than this from the samples counted so far follows its time:
// a frame's worth of sound lost in the source (a capture that lost transport packets) is made
// good from here on, before the pictures and the sound drift apart by what a viewer sees. The
// RealMedia session fills what comes later than this with silence.
const int64_t kAudioClockTolerance = 40000;

const int kBlockSide = 16;

// The source's picture size, or where it has more than `blocks` blocks of 16x16 pixels the largest
// size of the same shape, in whole blocks, that has no more.
void FitPictureInBlocks(int width, int height, int blocks, int* fittedWidth, int* fittedHeight)
{
    *fittedWidth = width;
    *fittedHeight = height;
    const int64_t across = (width + kBlockSide - 1) / kBlockSide;
    const int64_t down = (height + kBlockSide - 1) / kBlockSide;
    if (width <= 0 || height <= 0 || across * down <= blocks)
        return;
    double scale = std::sqrt(static_cast<double>(blocks) / static_cast<double>(across * down));
    int newAcross = 0, newDown = 0;
    do
    {
        newAcross = std::max(1, static_cast<int>(across * scale));
        newDown = std::max(1, static_cast<int>(down * scale));
        scale *= 0.99;
    } while (static_cast<int64_t>(newAcross) * newDown > blocks);
    *fittedWidth = newAcross * kBlockSide;
    *fittedHeight = newDown * kBlockSide;
}

AVPixelFormat ToFFmpegPixelFormat(int readerFormat)
{
    return readerFormat == kReaderPixelFormatBGRA ? AV_PIX_FMT_BGRA : static_cast<AVPixelFormat>(readerFormat);
}
} // namespace

FFMpegReader::FFMpegReader()
    : m_streamCount(0), m_outputWidth(-1), m_outputHeight(-1), m_insetLeft(0), m_insetTop(0), m_insetRight(0),
      m_insetBottom(0), m_shapeInBands(true), m_outputPixelFormat(kReaderPixelFormatBGRA), m_outputFrameRate(0.0),
      m_outputChannels(-1), m_outputBitsPerSample(-1), m_outputSampleRate(-1), m_videoStream(-1), m_audioStream(-1),
      m_videoUnwanted(false), m_largestPictureBlocks(0), m_inputEnded(false), m_readFailed(false), m_openedState{-1, 0},
      m_timeOrigin(0)
{
    m_path[0] = 0;
}

FFMpegReader::~FFMpegReader()
{
    CloseFile();
}

void FFMpegReader::SetPath(const char* path)
{
    std::snprintf(m_path, sizeof(m_path), "%s", path ? path : "");
}

int FFMpegReader::Open()
{
    return OpenFile();
}

int FFMpegReader::Close()
{
    return CloseFile();
}

int FFMpegReader::OpenFile()
{
    CloseFile();
    media::FormatPtr file = media::OpenMediaSource(m_path);
    if (!file)
        return -1;
    // Sound that a transport stream's programme adds part-way is read from its first sound, as the
    // converter reads it: the probe left it without rate and channels, and it would be dropped.
    FillLateSoundParameters(file.get(), file->url);
    // Streams past the table are left out: not described, not decoded, their packets dropped.
    int count = static_cast<int>(std::min<unsigned>(file->nb_streams, kMaxStreams));
    // A damaged header's parameters would make the producer read samples for days.
    for (int i = 0; i < count; ++i)
        if (!media::HasPlausibleParameters(file->streams[i]->codecpar))
            return -1;
    int video = -1;
    int audio = -1;
    // The main picture alone is delivered: a cover or a second picture stream is not decoded.
    const int mainPicture = media::MainPictureStream(file.get());
    if (mainPicture < count)
        video = mainPicture;
    for (int i = 0; i < count; ++i)
    {
        ReaderStream& entry = m_streams[i];
        entry.stream = file->streams[i];
        // Every stream is described; the main picture and the sound are decoded and must have a
        // decoder. Data, timecode, subtitles, attachments, covers and further pictures are read
        // past, as a conversion leaves them out.
        const bool sound = entry.stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        if (!sound && i != video)
            continue;
        entry.decoder = media::OpenStreamDecoder(file->streams[i]);
        if (!entry.decoder)
        {
            for (int j = 0; j <= i; ++j)
                m_streams[j] = ReaderStream();
            return -1;
        }
        entry.deliveredChannels = entry.decoder->ch_layout.nb_channels;
        entry.deliveredRate = entry.decoder->sample_rate;
        if (sound)
            audio = i;
    }
    m_frame.reset(av_frame_alloc());
    if (!m_frame)
    {
        for (int i = 0; i < count; ++i)
            m_streams[i] = ReaderStream();
        return -1;
    }
    m_file = std::move(file);
    m_openedState = ReadSourceFileState(m_file->url);
    m_readFailed = false;
    m_streamCount = count;
    m_videoStream = video;
    m_audioStream = audio;
    m_inputEnded = false;
    m_parsers.reset(new ParserSwitch());
    m_timeOrigin = m_file->start_time == AV_NOPTS_VALUE ? 0 : m_file->start_time;
    m_audioBuffer.assign(kAudioBufferSize, 0);
    FillOutputValues();
    m_shapeFit = media::ShownShapeFit();
    m_shownBands.top = m_insetTop;
    m_shownBands.bottom = m_insetBottom;
    m_shownBands.left = m_insetLeft;
    m_shownBands.right = m_insetRight;
    return 0;
}

void FFMpegReader::FillOutputValues()
{
    const AVCodecContext* video = m_videoStream >= 0 ? m_streams[m_videoStream].decoder.get() : nullptr;
    const AVCodecContext* audio = m_audioStream >= 0 ? m_streams[m_audioStream].decoder.get() : nullptr;
    // Without a size asked for, the pictures keep the size they are shown at: turned as the display
    // matrix says, as wide as their pixels' shape makes them.
    int shownWidth = video ? video->width : -1, shownHeight = video ? video->height : -1;
    if (video)
        media::ShownSize(m_streams[m_videoStream].stream, &shownWidth, &shownHeight);
    if (m_outputWidth <= 0 && m_outputHeight <= 0 && video && m_largestPictureBlocks > 0)
        FitPictureInBlocks(shownWidth, shownHeight, m_largestPictureBlocks, &m_outputWidth, &m_outputHeight);
    if (m_outputWidth <= 0)
        m_outputWidth = shownWidth;
    if (m_outputHeight <= 0)
        m_outputHeight = shownHeight;
    if (m_outputFrameRate <= 0.0)
    {
        m_outputFrameRate = -1.0;
        if (video)
        {
            const float rate = GetVideoFrameRate(m_streams[m_videoStream].stream);
            if (rate > 0)
                m_outputFrameRate = rate;
        }
    }
    if (m_outputChannels <= 0)
        m_outputChannels = audio ? audio->ch_layout.nb_channels : -1;
    if (m_outputBitsPerSample <= 0)
        m_outputBitsPerSample = audio ? kDeliveredBytesPerSample * 8 : -1;
    if (m_outputSampleRate <= 0)
        m_outputSampleRate = audio ? audio->sample_rate : -1;
}

int FFMpegReader::CloseFile()
{
    for (ReaderStream& entry : m_streams)
        entry = ReaderStream();
    m_streamCount = 0;
    m_scaler.reset();
    m_frame.reset();
    m_file.reset();
    m_parsers.reset();
    m_audioBuffer.clear();
    m_audioBuffer.shrink_to_fit();
    m_inputEnded = false;
    m_readFailed = false;
    return 0;
}

int FFMpegReader::CheckOpen()
{
    return m_file ? 0 : -1;
}

int64_t FFMpegReader::GetDuration()
{
    return m_file ? m_file->duration : 0;
}

int FFMpegReader::GetStreamCount()
{
    return m_file ? m_streamCount : 0;
}

int FFMpegReader::GetStreamType(int stream)
{
    if (!m_file || stream < 0 || stream >= m_streamCount)
        return -1;
    // Only the main picture is delivered: a cover is described as the attachment it is, a further
    // picture stream as data, so that no one waits for pictures from them.
    const AVStream* described = m_streams[stream].stream;
    if (described->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && stream != m_videoStream)
        return media::IsAttachedPicture(described) ? AVMEDIA_TYPE_ATTACHMENT : AVMEDIA_TYPE_DATA;
    return described->codecpar->codec_type;
}

int FFMpegReader::GetPixelFormat(int)
{
    return m_outputPixelFormat;
}

int FFMpegReader::GetWidth(int)
{
    return m_outputWidth;
}

int FFMpegReader::GetHeight(int)
{
    return m_outputHeight;
}

double FFMpegReader::GetFrameRate(int)
{
    return m_outputFrameRate;
}

int FFMpegReader::GetChannels(int stream)
{
    // Each audio stream is delivered with its own channels and rate, those it opened with.
    if (IsReadable(stream, kKindAudio))
        return m_streams[stream].deliveredChannels;
    return m_outputChannels;
}

int FFMpegReader::GetBitsPerSample(int)
{
    return m_outputBitsPerSample;
}

int FFMpegReader::GetSampleRate(int stream)
{
    if (IsReadable(stream, kKindAudio))
        return m_streams[stream].deliveredRate;
    return m_outputSampleRate;
}

int FFMpegReader::ReadAudio(int stream, unsigned char* buffer, int size, int64_t* start, int64_t* end)
{
    return ReadAudioChunk(stream, buffer, size, start, end);
}

int FFMpegReader::ReadVideo(int stream, unsigned char* buffer, int size, int64_t* start, int64_t* end)
{
    return ReadVideoFrame(stream, buffer, size, start, end);
}

bool FFMpegReader::IsReadable(int stream, int kind) const
{
    if (!m_file || stream < 0 || stream >= m_streamCount)
        return false;
    AVMediaType type = m_streams[stream].stream->codecpar->codec_type;
    return kind == kKindVideo ? type == AVMEDIA_TYPE_VIDEO : type == AVMEDIA_TYPE_AUDIO;
}

int FFMpegReader::FillStream(int stream)
{
    int tries = 0;
    while (m_streams[stream].queue.empty())
    {
        if (m_inputEnded)
            return 1;
        media::PacketPtr packet(av_packet_alloc());
        if (!packet)
            return 1;
        int result = av_read_frame(m_file.get(), packet.get());
        if (result == kReaderTryAgain && ++tries < kReaderMaxTryAgain)
            continue;
        if (result < 0)
        {
            // End of input: drain what the decoders still hold so that no picture or sample is lost.
            m_readFailed = !IsTrueEnd(result);
            m_inputEnded = true;
            DecodePacket(nullptr);
            if (!m_readFailed)
                NoteSourceEnd();
            continue;
        }
        // A packet read again after a sound stream's parser was switched was decoded before; one
        // that a switch reads again in the new codec is decoded then.
        if (m_parsers &&
            (!m_parsers->Fresh(m_file.get(), packet.get()) || m_parsers->Follow(m_file.get(), packet.get())))
            continue;
        DecodePacket(packet.get());
    }
    return 0;
}

bool FFMpegReader::IsTrueEnd(int readResult) const
{
    return ReadReachedEnd(m_file.get(), readResult, m_openedState) &&
           !SourceFileChanged(m_openedState, ReadSourceFileState(m_file->url));
}

void FFMpegReader::NoteSourceEnd()
{
    int64_t reached = 0;
    for (int i = 0; i < m_streamCount; ++i)
        reached = std::max(reached, m_streams[i].clockEnd);
    const std::string line = ShortSourceLine(m_file->url, reached, m_file->duration);
    if (!line.empty())
        OnSourceNote(line);
}

void FFMpegReader::DecodePacket(const AVPacket* packet)
{
    for (int i = 0; i < m_streamCount; ++i)
    {
        if (packet && packet->stream_index != i)
            continue;
        ReaderStream& entry = m_streams[i];
        if (!entry.decoder)
            continue; // a stream that is read past
        if (entry.decoder->codec_type == AVMEDIA_TYPE_AUDIO)
            DecodeAudio(entry, packet);
        else if (i == m_videoStream && !m_videoUnwanted)
            DecodeVideo(entry, packet);
    }
}

// The channel mask of a layout that has one (native and ambisonic orders); 0 otherwise.
static uint64_t ReaderLayoutMask(const AVChannelLayout& layout)
{
    return layout.order == AV_CHANNEL_ORDER_NATIVE || layout.order == AV_CHANNEL_ORDER_AMBISONIC ? layout.u.mask : 0;
}

// Sound can change its layout, sample format or rate part-way (a broadcast that goes from stereo to
// mono): the resampler is made again for each change, always to the channels and rate delivered
// since the file opened, after what the old one still holds was taken out.
bool FFMpegReader::FitResampler(ReaderStream& stream, const AVFrame* frame, int& filled)
{
    const AVChannelLayout& layout = frame->ch_layout;
    if (stream.resampler && stream.resamplerOrder == layout.order && stream.resamplerChannels == layout.nb_channels &&
        stream.resamplerMask == ReaderLayoutMask(layout) && stream.resamplerFormat == frame->format &&
        stream.resamplerRate == frame->sample_rate)
        return true;
    if (stream.resampler && !DrainResampler(stream, filled))
        return false;
    stream.resampler.reset();
    if (stream.deliveredChannels <= 0 || stream.deliveredRate <= 0)
    {
        stream.deliveredChannels = layout.nb_channels;
        stream.deliveredRate = frame->sample_rate;
    }
    // The frame's own layout where its channel count is the delivered one, so that nothing is mixed.
    AVChannelLayout delivered = {};
    if (layout.nb_channels == stream.deliveredChannels)
        av_channel_layout_copy(&delivered, &layout);
    else
        av_channel_layout_default(&delivered, stream.deliveredChannels);
    SwrContext* raw = nullptr;
    AVChannelLayout source = layout; // the call takes it as writable; it only reads it
    const int made = swr_alloc_set_opts2(&raw, &delivered, AV_SAMPLE_FMT_S16, stream.deliveredRate, &source,
                                         static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&delivered);
    stream.resampler.reset(raw);
    if (made < 0 || !raw || !media::HoldMixWithinFullScale(raw) || swr_init(raw) < 0)
    {
        stream.resampler.reset();
        return false;
    }
    stream.resamplerOrder = layout.order;
    stream.resamplerChannels = layout.nb_channels;
    stream.resamplerMask = ReaderLayoutMask(layout);
    stream.resamplerFormat = frame->format;
    stream.resamplerRate = frame->sample_rate;
    return true;
}

// Takes the samples a resampler still holds (those of a rate conversion) into the buffer.
bool FFMpegReader::DrainResampler(ReaderStream& stream, int& filled)
{
    const int frameBytes = stream.deliveredChannels * kDeliveredBytesPerSample;
    const int room = frameBytes > 0 ? (static_cast<int>(m_audioBuffer.size()) - filled) / frameBytes : 0;
    if (room <= 0)
        return true;
    uint8_t* out = m_audioBuffer.data() + filled;
    const int samples = swr_convert(stream.resampler.get(), &out, room, nullptr, 0);
    if (samples < 0)
        return false;
    filled += samples * frameBytes;
    return true;
}

bool FFMpegReader::AppendSamples(ReaderStream& stream, const AVFrame* frame, int& filled)
{
    if (frame->ch_layout.nb_channels <= 0 || frame->sample_rate <= 0)
        return false;
    if (!FitResampler(stream, frame, filled))
        return false;
    // Sized by the channels delivered, not the frame's.
    const int frameBytes = stream.deliveredChannels * kDeliveredBytesPerSample;
    const int room = (static_cast<int>(m_audioBuffer.size()) - filled) / frameBytes;
    if (room <= 0)
        return false;
    uint8_t* out = m_audioBuffer.data() + filled;
    int samples = swr_convert(stream.resampler.get(), &out, room, const_cast<const uint8_t**>(frame->extended_data),
                              frame->nb_samples);
    if (samples < 0)
        return false;
    filled += samples * frameBytes;
    return true;
}

int64_t FFMpegReader::FrameTime(const ReaderStream& stream, const AVFrame* frame) const
{
    int64_t stamp = frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        stamp = frame->pkt_dts;
    if (stamp == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    return av_rescale_q(stamp, stream.stream->time_base, kReaderMicroseconds) - m_timeOrigin;
}

void FFMpegReader::FollowSoundCodecChange(ReaderStream& stream, const AVPacket* packet)
{
    // Only a change the stream confirms, never a damaged frame that looks like another codec's.
    const AVCodecID was = stream.decoder->codec_id, now = StreamSoundCodec(stream.stream, packet);
    if (!SoundFamilyChanges(was, now))
        return;
    const AVCodec* codec = avcodec_find_decoder(now);
    media::CodecPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder)
        return;
    decoder->pkt_timebase = stream.stream->time_base;
    decoder->thread_count = 1;
    CopyStreamConfig(stream.stream, decoder.get());
    if (EngineOpenCodec(decoder.get(), codec) < 0)
        return;
    DecodeAudio(stream, nullptr);
    stream.decoder = std::move(decoder);
    const int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    const double seconds = at == AV_NOPTS_VALUE
                               ? 0.0
                               : (av_rescale_q(at, stream.stream->time_base, kReaderMicroseconds) - m_timeOrigin) / 1e6;
    char line[256];
    std::snprintf(line, sizeof(line), "The sound changes from %s to %s at %.2f s: it is decoded as %s from there on",
                  avcodec_get_name(was), avcodec_get_name(now), std::max(0.0, seconds), avcodec_get_name(now));
    OnSourceNote(line);
}

void FFMpegReader::DecodeAudio(ReaderStream& stream, const AVPacket* packet)
{
    if (packet)
        FollowSoundCodecChange(stream, packet);
    AVCodecContext* decoder = stream.decoder.get();
    if (avcodec_send_packet(decoder, packet) < 0)
        return; // a packet the decoder rejects is dropped whole
    int filled = 0;
    bool room = true;
    int64_t firstTime = AV_NOPTS_VALUE;
    while (avcodec_receive_frame(decoder, m_frame.get()) >= 0)
    {
        if (room && filled == 0)
            firstTime = FrameTime(stream, m_frame.get());
        if (room)
            room = AppendSamples(stream, m_frame.get(), filled);
        av_frame_unref(m_frame.get());
    }
    if (filled <= 0)
        return;
    DecodedChunk chunk;
    chunk.kind = kKindAudio;
    // The samples run on from the last chunk, unless their own time says they start elsewhere:
    // sound that starts after the picture, or after a gap, keeps its place.
    chunk.start = stream.clockEnd;
    if (firstTime != AV_NOPTS_VALUE &&
        (firstTime - stream.clockEnd > kAudioClockTolerance || stream.clockEnd - firstTime > kAudioClockTolerance))
        chunk.start = std::max<int64_t>(firstTime, 0);
    const int64_t bytesPerSecond =
        static_cast<int64_t>(stream.deliveredRate) * stream.deliveredChannels * kDeliveredBytesPerSample;
    chunk.end =
        bytesPerSecond > 0 ? chunk.start + filled * static_cast<int64_t>(1000000) / bytesPerSecond : chunk.start;
    chunk.bytes.assign(m_audioBuffer.begin(), m_audioBuffer.begin() + filled);
    stream.clockStart = chunk.start;
    stream.clockEnd = chunk.end;
    stream.queue.push_back(std::move(chunk));
}

void FFMpegReader::DecodeVideo(ReaderStream& stream, const AVPacket* packet)
{
    AVCodecContext* decoder = stream.decoder.get();
    if (avcodec_send_packet(decoder, packet) < 0)
        return;
    const int turn = media::StreamTurn(stream.stream);
    while (avcodec_receive_frame(decoder, m_frame.get()) >= 0)
    {
        ShowHdrAsSdr(stream);
        if (media::TurnPicture(m_frame.get(), turn))
            QueuePicture(stream, m_frame.get());
        av_frame_unref(m_frame.get());
    }
}

void FFMpegReader::ShowHdrAsSdr(ReaderStream& stream)
{
    const bool first = !m_toSdr;
    // A picture that fails stays as it is, washed out, rather than none.
    HdrToSdr::ShowAsSdr(m_toSdr, m_frame.get(), stream.stream, HdrToSdr::ShownThreads(m_frame.get()));
    const std::string note = HdrToSdr::Note(stream.stream->codecpar);
    if (first && m_toSdr && !note.empty())
        OnSourceNote(note);
}

void FFMpegReader::QueuePicture(ReaderStream& stream, const AVFrame* frame)
{
    const AVPixelFormat format = ToFFmpegPixelFormat(m_outputPixelFormat);
    if (m_outputWidth <= 0 || m_outputHeight <= 0 || frame->width <= 0 || frame->height <= 0)
        return;
    int size = av_image_get_buffer_size(format, m_outputWidth, m_outputHeight, 1);
    if (size <= 0)
        return;
    // Bands apply to the packed BGRA output only; the picture fills the rest.
    if (format == AV_PIX_FMT_BGRA)
        FollowShownShape(stream, frame);
    const media::ShownShapeFit::Bands& bands = m_shownBands;
    const bool banded = format == AV_PIX_FMT_BGRA && (bands.left | bands.top | bands.right | bands.bottom) != 0;
    const int pictureWidth = banded ? m_outputWidth - bands.left - bands.right : m_outputWidth;
    const int pictureHeight = banded ? m_outputHeight - bands.top - bands.bottom : m_outputHeight;
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return;
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), pictureWidth, pictureHeight, format,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_scaler)
        return;
    DecodedChunk chunk;
    chunk.kind = kKindVideo;
    // The scaler writes its rows in whole blocks of pixels: room behind the last row, cut off again
    // once the picture is in.
    chunk.bytes.resize(static_cast<size_t>(size) + media::kScalerSlack);
    uint8_t* planes[4];
    int lines[4];
    av_image_fill_arrays(planes, lines, chunk.bytes.data(), format, m_outputWidth, m_outputHeight, 1);
    if (banded)
    {
        static const uint8_t kOpaqueBlack[4] = {0, 0, 0, 0xFF};
        for (int i = 0; i < size; i += 4)
            std::memcpy(&chunk.bytes[i], kOpaqueBlack, 4);
        planes[0] += bands.top * lines[0] + bands.left * 4;
    }
    sws_scale(m_scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, lines);
    chunk.bytes.resize(size);
    if (banded && bands.right)
    {
        // What the scaler wrote past the picture into the right band is band again.
        static const uint8_t kBand[4] = {0, 0, 0, 0xFF};
        for (int y = bands.top; y < bands.top + pictureHeight; ++y)
            for (int x = m_outputWidth - bands.right; x < m_outputWidth; ++x)
                std::memcpy(&chunk.bytes[static_cast<size_t>(y) * lines[0] + static_cast<size_t>(x) * 4], kBand, 4);
    }

    const AVRational timeBase = stream.stream->time_base;
    // A picture without a time of its own, or whose time does not advance, follows the one before it.
    const int64_t stamp = FrameTime(stream, frame);
    const bool advances = stamp != AV_NOPTS_VALUE && (!stream.timed || stamp > stream.clockStart);
    chunk.start = advances ? stamp : stream.clockEnd;
    stream.timed = true;
    if (frame->pkt_duration > 0)
        chunk.end = chunk.start + av_rescale_q(frame->pkt_duration, timeBase, kReaderMicroseconds);
    else if (m_outputFrameRate > 0.0)
        chunk.end = chunk.start + static_cast<int64_t>(1000000.0 / m_outputFrameRate);
    else
        chunk.end = std::max(chunk.start, stream.clockEnd);
    stream.clockStart = chunk.start;
    stream.clockEnd = chunk.end;
    stream.queue.push_back(std::move(chunk));
}

void FFMpegReader::FollowShownShape(const ReaderStream& stream, const AVFrame* frame)
{
    // A pixel shape the container gives is the one a player shows, whatever the pictures say.
    if (stream.stream->sample_aspect_ratio.num > 0)
        return;
    // RealVideo and the other outputs of this reader have square pixels.
    const AVRational square = {1, 1};
    std::string line;
    m_shapeFit.Follow(media::ShownShapeFit::PictureShape(frame->width, frame->height, frame->sample_aspect_ratio),
                      m_shapeInBands, m_outputWidth, m_outputHeight, square, &m_shownBands, &line);
    if (!line.empty())
        OnSourceNote("Input Stream #0." + std::to_string(stream.stream->index) + " " + line);
}

int FFMpegReader::ReadAudioChunk(int stream, unsigned char* buffer, int size, int64_t* start, int64_t* end)
{
    if (!IsReadable(stream, kKindAudio) || !buffer || size <= 0 || !start || !end)
        return 0;
    FillStream(stream);
    std::deque<DecodedChunk>& queue = m_streams[stream].queue;
    if (queue.empty())
        return m_readFailed ? -1 : 0;
    DecodedChunk& chunk = queue.front();
    const int length = static_cast<int>(chunk.bytes.size());
    if (size < length)
    {
        // Hand out the front part; the rest stays queued with its start moved on.
        std::memcpy(buffer, chunk.bytes.data(), size);
        *start = chunk.start;
        *end = chunk.start + (chunk.end - chunk.start) * size / length;
        chunk.start = *end;
        chunk.bytes.erase(chunk.bytes.begin(), chunk.bytes.begin() + size);
        return size;
    }
    std::memcpy(buffer, chunk.bytes.data(), length);
    *start = chunk.start;
    *end = chunk.end;
    queue.pop_front();
    return length;
}

int FFMpegReader::ReadVideoFrame(int stream, unsigned char* buffer, int size, int64_t* start, int64_t* end)
{
    if (!IsReadable(stream, kKindVideo) || !buffer || size <= 0 || !start || !end || m_videoUnwanted)
        return 0;
    FillStream(stream);
    ReaderStream& entry = m_streams[stream];
    std::deque<DecodedChunk>& queue = entry.queue;
    if (queue.empty() && m_inputEnded && !m_readFailed)
        RepeatLastPicture(entry);
    if (queue.empty())
        return m_readFailed ? -1 : 0;
    DecodedChunk& chunk = queue.front();
    const int length = std::min(size, static_cast<int>(chunk.bytes.size()));
    std::memcpy(buffer, chunk.bytes.data(), length);
    *start = chunk.start;
    *end = chunk.end;
    entry.lastPicture = std::move(chunk);
    queue.pop_front();
    return length;
}

void FFMpegReader::RepeatLastPicture(ReaderStream& stream)
{
    DecodedChunk& last = stream.lastPicture;
    if (m_outputFrameRate <= 0.0 || last.bytes.empty())
        return;
    const int64_t frame = llround(1000000.0 / m_outputFrameRate);
    // Half a frame left over is not worth a frame of its own.
    if (frame <= 0 || 2 * (last.end - last.start) <= 3 * frame)
        return;
    DecodedChunk again;
    again.kind = kKindVideo;
    again.start = last.start + frame;
    again.end = last.end;
    again.bytes = last.bytes;
    stream.queue.push_back(std::move(again));
}
