// The engine-interface entry points that look at a file without converting it: its media
// information and a BMP thumbnail of its first picture.
#include "engine/Engine.h"
#include "common/LonePause.h"
#include "engine/CodecLock.h"
#include "engine/MediaOpen.h"
#include "engine/UnixPath.h"
#include "engine/converter/HdrToSdr.h"
#include "engine/converter/ParserSwitch.h"
#include "engine/media/MediaInfo.h"
#include "engine/media/PictureColour.h"
#include "engine/media/ShownPicture.h"
#include "engine/media/SourceTimings.h"

extern "C"
{
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const int kThumbnailMaxPackets = 1000;
const int kMediaTryAgain = -11;

void CopyText(char destination[kMediaInfoTextSize], const char* text)
{
    std::snprintf(destination, kMediaInfoTextSize, "%s", text ? text : "");
}

// The container's name as the record holds it: the demuxer's long name where it fits, else its
// words before a closing explanation in parentheses ("MPEG-TS (MPEG-2 Transport Stream)" is
// "MPEG-TS"), else its whole words that fit; never a word cut in two.
void CopyContainerName(char destination[kMediaInfoTextSize], const AVInputFormat* format)
{
    const char* name = format->long_name && *format->long_name ? format->long_name : format->name;
    size_t length = std::strlen(name);
    if (length >= static_cast<size_t>(kMediaInfoTextSize))
    {
        const char* open = std::strstr(name, " (");
        if (open && open != name && static_cast<size_t>(open - name) < static_cast<size_t>(kMediaInfoTextSize))
            length = static_cast<size_t>(open - name);
        else
        {
            length = kMediaInfoTextSize - 1;
            while (length > 0 && name[length] != ' ')
                --length;
            if (length == 0)
                length = kMediaInfoTextSize - 1;
            while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == '(' || name[length - 1] == '/'))
                --length;
        }
    }
    std::snprintf(destination, kMediaInfoTextSize, "%.*s", static_cast<int>(length), name);
}

// A clock that wraps (MPEG TS and PS: 33 bits) gives a file whose times wrapped, or stepped back
// across a splice, a span of most of its round; one whose clock stepped without wrapping a span
// too short (back) or too long (ahead). Such a file's length is found from its packets: each
// stream's time is followed across the wrap and across its steps (back by more than half a
// second, forward by more than 10 s: the file's only picture or sound stream, beyond a pause),
// and a stream that starts after a step starts on the clock of the streams already running. A
// time that comes back to the clock before a step within a second (a damaged time: a packet or a
// few whose times step away and come back) takes the stream back to where it was, and the packets
// between count for nothing. A file of more packets than are read for this has no length.
const int64_t kWrapStepBack = 500000;    // microseconds
const int64_t kWrapStepAhead = 10000000; // microseconds
const int kWrapMostPackets = 500000;

struct WrapStream
{
    bool seen = false;
    int64_t last = 0;  // the last time read, microseconds on the file's own clock
    int64_t start = 0; // microseconds from the file's first time, steps followed
    int64_t at = 0;
    int64_t end = 0;
    int64_t length = 0; // of the last packet, microseconds
    // The last jump of the times, followed or not, while it may be a damaged time: the times read
    // before and after it, where the stream and the file's steps were before it, and its end.
    bool jumped = false;
    int64_t jumpFrom = 0, jumpTo = 0, jumpAt = 0, jumpOffset = 0, jumpEnd = 0;
};

// The round of the file's clock in microseconds; 0 for a clock that does not wrap.
int64_t ClockRound(const AVFormatContext* file)
{
    if (file->duration == AV_NOPTS_VALUE || file->nb_streams == 0)
        return 0;
    const AVStream* stream = file->streams[0];
    if (stream->pts_wrap_bits <= 0 || stream->pts_wrap_bits >= 63)
        return 0;
    return av_rescale_q(1LL << stream->pts_wrap_bits, stream->time_base, AV_TIME_BASE_Q);
}

// An MPEG transport or program stream small enough to be read whole for its length: its clock
// may step (captures joined, a recorder restarted) without wrapping, and its span from first to
// last time then says nothing of its length. A larger one is described by its span.
const int64_t kSteppedClockMostBytes = 64 << 20;

// Whether a file holds sound and no pictures.
bool HoldsSoundAlone(const AVFormatContext* file)
{
    bool sound = false;
    for (unsigned i = 0; i < file->nb_streams; ++i)
    {
        const AVMediaType kind = file->streams[i]->codecpar->codec_type;
        if (kind == AVMEDIA_TYPE_VIDEO)
            return false;
        sound = sound || kind == AVMEDIA_TYPE_AUDIO;
    }
    return sound;
}

bool MayStepItsClock(const AVFormatContext* file)
{
    const char* name = file->iformat->name;
    if (std::strcmp(name, "mpegts") != 0 && std::strcmp(name, "mpeg") != 0)
        return false;
    const int64_t size = file->pb ? avio_size(file->pb) : -1;
    return size > 0 && size <= kSteppedClockMostBytes;
}

// The length of a file whose clock wraps every `round` and spans `span` from its first time to its
// last, from its packets, its steps and wraps followed; 0 where it cannot be found. `stepped` tells
// whether the clock stepped.
int64_t FollowedLength(const char* path, int64_t round, int64_t span, bool* stepped)
{
    *stepped = false;
    media::FormatPtr file = media::OpenMediaSource(path);
    media::PacketPtr packet(av_packet_alloc());
    if (!file || !packet)
        return 0;
    std::vector<WrapStream> streams(file->nb_streams);
    int clockStreams = 0; // pictures and sound: a stream alone steps forward only beyond a pause
    for (unsigned i = 0; i < file->nb_streams; ++i)
    {
        const AVMediaType kind = file->streams[i]->codecpar->codec_type;
        clockStreams += kind == AVMEDIA_TYPE_VIDEO || kind == AVMEDIA_TYPE_AUDIO;
    }
    bool started = false;
    int64_t first = 0, offset = 0; // offset: the steps followed, of the stream that stepped last
    for (int read = 0; read < kWrapMostPackets; ++read)
    {
        const int result = av_read_frame(file.get(), packet.get());
        if (result < 0)
        {
            int64_t begin = INT64_MAX, end = INT64_MIN;
            for (const WrapStream& s : streams)
                if (s.seen)
                {
                    begin = std::min(begin, s.start);
                    end = std::max(end, s.end);
                }
            return end > begin ? end - begin : 0;
        }
        const AVStream* stream = file->streams[packet->stream_index];
        // A stream may be found part-way through the file.
        if (static_cast<size_t>(packet->stream_index) >= streams.size())
            streams.resize(packet->stream_index + 1);
        const int64_t time = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        const AVMediaType kind = stream->codecpar->codec_type;
        if (time != AV_NOPTS_VALUE && (kind == AVMEDIA_TYPE_VIDEO || kind == AVMEDIA_TYPE_AUDIO))
        {
            const int64_t now = av_rescale_q(time, stream->time_base, AV_TIME_BASE_Q);
            const int64_t length =
                av_rescale_q(std::max<int64_t>(packet->duration, 0), stream->time_base, AV_TIME_BASE_Q);
            WrapStream& s = streams[packet->stream_index];
            if (!started)
            {
                started = true;
                first = now;
            }
            if (!s.seen)
            {
                s.seen = true;
                s.at = s.start = media::WithinHalfWrap(now - first, round) + offset;
            }
            else
            {
                const int64_t step = media::WithinHalfWrap(now - s.last, round);
                const int64_t fromJump = media::WithinHalfWrap(now - s.jumpFrom, round);
                if (s.jumped && media::WithinHalfWrap(s.last - s.jumpTo, round) > media::kDamagedTimesSpan)
                    s.jumped = false;
                if (s.jumped && std::llabs(step) > kWrapStepBack && fromJump >= 0 &&
                    fromJump <= media::kDamagedTimesSpan)
                {
                    // Back on the clock before the jump: the times between were damaged.
                    s.at = s.jumpAt + fromJump;
                    s.end = s.jumpEnd;
                    offset = s.jumpOffset;
                    s.jumped = false;
                }
                else
                {
                    if (std::llabs(step) > kWrapStepBack)
                    {
                        s.jumped = true;
                        s.jumpFrom = s.last;
                        s.jumpTo = now;
                        s.jumpAt = s.at;
                        s.jumpOffset = offset;
                        s.jumpEnd = s.end;
                    }
                    const bool ahead =
                        step > kWrapStepAhead &&
                        !(clockStreams == 1 && IsLonePause(step, media::WithinHalfWrap(now - first, round), span));
                    if (step < -kWrapStepBack || ahead)
                    {
                        // Across a step the stream goes on where the packet before it ended.
                        *stepped = true;
                        s.at += s.length;
                        offset = s.at - media::WithinHalfWrap(now - first, round);
                    }
                    else
                        s.at += step;
                }
            }
            s.last = now;
            s.length = length;
            s.end = std::max(s.end, s.at + length);
        }
        av_packet_unref(packet.get());
    }
    return 0;
}

struct CodecParameters
{
    AVCodecContext* context = avcodec_alloc_context3(nullptr);
    ~CodecParameters()
    {
        avcodec_free_context(&context);
    }
};

void FillVideo(MediaInfo& info, const AVStream* stream, const AVCodecContext* context)
{
    info.hasVideo = 1;
    GetCodecDisplayName(context, info.videoCodec);
    info.frameRate = GetVideoFrameRate(stream);
    // The size a player shows: turned as the display matrix says, stretched by the pixel shape.
    media::ShownSize(stream, &info.width, &info.height);
    CopyText(info.pixelFormat, context->pix_fmt == AV_PIX_FMT_NONE ? "" : av_get_pix_fmt_name(context->pix_fmt));
    info.videoBitRate = BitRateField(context->bit_rate);
    CopyText(info.dynamicRange, HdrToSdr::DynamicRange(stream->codecpar->color_trc).c_str());
}

void FillAudio(MediaInfo& info, const AVCodecContext* context)
{
    info.hasAudio = 1;
    GetCodecDisplayName(context, info.audioCodec);
    info.sampleRate = context->sample_rate;
    // Only uncompressed sound has a fixed size per sample; a decoder's working format says nothing
    // of the source.
    info.bitsPerSample = av_get_bits_per_sample(context->codec_id);
    info.channels = context->ch_layout.nb_channels;
    CopyText(info.sampleFormat, av_get_sample_fmt_name(context->sample_fmt));
    info.audioBitRate = BitRateField(GetAudioBitRate(context));
}

bool IsMpegAudio(AVCodecID codec)
{
    return codec == AV_CODEC_ID_MP1 || codec == AV_CODEC_ID_MP2 || codec == AV_CODEC_ID_MP3;
}

// The MPEG audio layer (MP1, MP2 or MP3) that most of each MPEG audio stream's first frames whose
// header holds carry, by stream (AV_CODEC_ID_NONE: another codec, or no such frame within
// kThumbnailMaxPackets). MP4 and MOV tag the layers alike, and their demuxer reads them all as MP3:
// copied MP2 sound was summed up as MP3. A damaged frame among the first does not decide it.
std::vector<AVCodecID> MpegAudioLayers(AVFormatContext* file)
{
    // Frames judged by, per stream; a packet's frames are read one after the other up to the first
    // whose header does not hold.
    const int kLayerFrames = 9;
    const AVCodecID kLayers[] = {AV_CODEC_ID_MP1, AV_CODEC_ID_MP2, AV_CODEC_ID_MP3};
    struct Count
    {
        int frames = 0;
        int byLayer[3] = {0, 0, 0};
    };
    std::vector<Count> counts(file->nb_streams);
    size_t waitingFor = 0;
    for (unsigned i = 0; i < file->nb_streams; ++i)
        if (IsMpegAudio(file->streams[i]->codecpar->codec_id))
            ++waitingFor;
        else
            counts[i].frames = kLayerFrames;
    media::PacketPtr packet(av_packet_alloc());
    for (int read = 0; packet && waitingFor > 0 && read < kThumbnailMaxPackets; ++read)
    {
        if (av_read_frame(file, packet.get()) < 0)
            break;
        const unsigned stream = static_cast<unsigned>(packet->stream_index);
        MpegAudioHeader header;
        for (int at = 0; stream < counts.size() && counts[stream].frames < kLayerFrames &&
                         ReadMpegAudioHeader(packet->data + at, packet->size - at, &header);
             at += header.bytes)
        {
            Count& count = counts[stream];
            for (int layer = 0; layer < 3; ++layer)
                count.byLayer[layer] += header.codec == kLayers[layer];
            if (++count.frames == kLayerFrames)
                --waitingFor;
        }
        av_packet_unref(packet.get());
    }
    std::vector<AVCodecID> layers(file->nb_streams, AV_CODEC_ID_NONE);
    for (unsigned i = 0; i < file->nb_streams; ++i)
    {
        if (!IsMpegAudio(file->streams[i]->codecpar->codec_id))
            continue;
        const int* byLayer = counts[i].byLayer;
        const int most = static_cast<int>(std::max_element(byLayer, byLayer + 3) - byLayer);
        if (byLayer[most] > 0)
            layers[i] = kLayers[most];
    }
    return layers;
}

void FillSubtitle(MediaInfo& info, const AVCodecContext* context)
{
    info.hasSubtitles = 1;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(context->codec_id);
    CopyText(info.subtitleCodec, descriptor ? descriptor->name : "");
}

// Decodes packets of the stream until the first complete picture; null when none comes.
media::FramePtr DecodeFirstPicture(AVFormatContext* file, int streamIndex, AVCodecContext* decoder)
{
    media::PacketPtr packet(av_packet_alloc());
    media::FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return nullptr;
    bool flushed = false;
    for (int read = 0; read < kThumbnailMaxPackets && !flushed; ++read)
    {
        int result = av_read_frame(file, packet.get());
        if (result == kMediaTryAgain)
            continue;
        if (result < 0)
        {
            avcodec_send_packet(decoder, nullptr); // pictures held back by the decoder
            flushed = true;
        }
        else if (packet->stream_index != streamIndex)
        {
            av_packet_unref(packet.get());
            continue;
        }
        else
        {
            avcodec_send_packet(decoder, packet.get());
            av_packet_unref(packet.get());
        }
        if (avcodec_receive_frame(decoder, frame.get()) >= 0)
            return frame;
    }
    return nullptr;
}

} // namespace

int EngineGetMediaInfo(const char* path, MediaInfo* info)
{
    if (!path || !info)
        return -1;
    media::FormatPtr file = media::OpenMediaSource(path);
    if (!file)
        return -1;
    MediaInfo filled;
    std::memset(&filled, 0, sizeof(filled));
    filled.duration = file->duration == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(file->duration);
    // A span over half the clock's round has wrapped; a clock that stepped leaves the span short
    // (back) or long (ahead), and is followed where it did.
    if (const int64_t round = ClockRound(file.get()))
    {
        const bool wrapped = file->duration > round / 2;
        bool stepped = false;
        if (wrapped || MayStepItsClock(file.get()))
        {
            const int64_t followed = FollowedLength(path, round, file->duration, &stepped);
            // Sound alone: the span from the first time to the last leaves out what the last
            // packet holds, several frames of sound in a transport stream's (77 MP2 frames, 2.01 s,
            // spanned 1.85 s).
            if (wrapped || (stepped && followed > 0) || (HoldsSoundAlone(file.get()) && followed > filled.duration))
                filled.duration = static_cast<double>(followed);
        }
    }
    filled.fileSize = file->pb ? avio_size(file->pb) : 0;
    const AVInputFormat* format = file->iformat;
    CopyContainerName(filled.container, format);
    const int mainPicture = media::MainPictureStream(file.get());
    const std::vector<AVCodecID> layers = MpegAudioLayers(file.get());
    for (unsigned i = 0; i < file->nb_streams; ++i)
    {
        const AVStream* stream = file->streams[i];
        // Covers and further picture streams say nothing of the picture that is played and converted.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && static_cast<int>(i) != mainPicture)
            continue;
        CodecParameters parameters;
        if (!parameters.context || avcodec_parameters_to_context(parameters.context, stream->codecpar) < 0)
            continue;
        switch (parameters.context->codec_type)
        {
        case AVMEDIA_TYPE_VIDEO:
            FillVideo(filled, stream, parameters.context);
            break;
        case AVMEDIA_TYPE_AUDIO:
            // Named by the layer its frames carry, which the container's tag may not tell.
            if (layers[i] != AV_CODEC_ID_NONE)
                parameters.context->codec_id = layers[i];
            FillAudio(filled, parameters.context);
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            FillSubtitle(filled, parameters.context);
            break;
        default:
            break;
        }
    }
    *info = filled;
    return 0;
}

int EngineMakeThumbnail(const char* mediaPath, const char* bmpPath)
{
    if (!mediaPath || !bmpPath)
        return -1;
    media::FormatPtr file = media::OpenMediaSource(mediaPath);
    if (!file)
        return -1;
    int streamIndex = media::MainPictureStream(file.get());
    if (streamIndex < 0)
        return -1;
    media::CodecPtr decoder = media::OpenStreamDecoder(file->streams[streamIndex]);
    if (!decoder || decoder->width <= 0 || decoder->height <= 0)
        return -1;
    const AVStream* stream = file->streams[streamIndex];
    media::FramePtr decoded = DecodeFirstPicture(file.get(), streamIndex, decoder.get());
    // An HDR picture as the conversion shows it (one that fails as it is stored).
    std::unique_ptr<HdrToSdr> toSdr;
    if (decoded)
        HdrToSdr::ShowAsSdr(toSdr, decoded.get(), stream, HdrToSdr::ShownThreads(decoded.get()));
    if (!decoded || !media::TurnPicture(decoded.get(), media::StreamTurn(stream)))
        return -1;

    // The picture as it is shown: turned, and as wide as its pixels' shape makes it. The width is
    // raised to a multiple of 4; the picture is stretched to it, not padded.
    int shownWidth = 0, shownHeight = 0;
    media::ShownSize(file->streams[streamIndex], &shownWidth, &shownHeight);
    const int width = (shownWidth + 3) & ~3;
    const int height = shownHeight;
    media::ScalerPtr scaler(sws_getContext(decoded->width, decoded->height, static_cast<AVPixelFormat>(decoded->format),
                                           width, height, AV_PIX_FMT_BGR24, SWS_BICUBLIN, nullptr, nullptr, nullptr));
    media::FramePtr picture(av_frame_alloc());
    // Read in the picture's own matrix and range.
    const AVColorSpace matrix = media::PictureMatrix(decoded.get(), stream->codecpar);
    if (!scaler || !picture ||
        !media::SetScalerColour(scaler.get(), matrix, media::IsFullRange(decoded.get(), stream->codecpar), matrix,
                                true))
        return -1;
    picture->width = width;
    picture->height = height;
    picture->format = AV_PIX_FMT_BGR24;
    if (av_frame_get_buffer(picture.get(), 0) < 0)
        return -1;
    sws_scale(scaler.get(), decoded->data, decoded->linesize, 0, decoded->height, picture->data, picture->linesize);

    return media::WriteBmpFile(picture.get(), bmpPath);
}
