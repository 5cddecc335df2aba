#include "engine/MediaOpen.h"

#include "engine/CodecLock.h"
#include "engine/UnixPath.h"
#include "engine/media/SourceTimings.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace media
{
void CodecCloser::operator()(AVCodecContext* c) const
{
    if (!c)
        return;
    EngineCloseCodec(c);
    avcodec_free_context(&c);
}

int WriteBmpFile(const AVFrame* picture, const char* ansiPath)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_BMP);
    if (!codec)
        return -1;
    CodecPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder)
        return -1;
    encoder->width = picture->width;
    encoder->height = picture->height;
    encoder->pix_fmt = AV_PIX_FMT_BGR24;
    encoder->time_base = AVRational{1, 25};
    if (EngineOpenCodec(encoder.get(), codec) < 0)
        return -1;
    PacketPtr packet(av_packet_alloc());
    if (!packet || avcodec_send_frame(encoder.get(), picture) < 0 ||
        avcodec_receive_packet(encoder.get(), packet.get()) < 0 || packet->size <= 0)
        return -1;
    std::string path;
    FILE* out = ansiPath && EngineToUnixPath(ansiPath, &path) ? std::fopen(path.c_str(), "wb+") : nullptr;
    if (!out)
        return -1;
    size_t written = std::fwrite(packet->data, 1, packet->size, out);
    int closed = std::fclose(out);
    return written == static_cast<size_t>(packet->size) && closed == 0 ? 0 : -1;
}

namespace
{
// The demuxers that read any text as a picture of characters (ANSI art, BIN, iCE Draw, Artworx,
// eXtended BIN): the one for "tty" takes every .txt file.
const char* const kTextArtFormats[] = {"tty", "bin", "idf", "adf", "xbin"};

bool IsTextArtFormat(const AVInputFormat* format)
{
    for (const char* name : kTextArtFormats)
        if (format && format->name && std::strcmp(format->name, name) == 0)
            return true;
    return false;
}

// The demuxers that read picture files: "image2" and "image2pipe", one "..._pipe" per picture
// format, and the animated picture formats. A file they read is a still picture when it holds one
// picture; several (an animation, or motion JPEG frames saved in one file) make a video.
const char* const kPictureFormats[] = {"image2", "image2pipe", "gif", "apng", "webp"};
const char kPicturePipeSuffix[] = "_pipe";

bool IsPictureFormat(const AVInputFormat* format)
{
    if (!format || !format->name)
        return false;
    for (const char* name : kPictureFormats)
        if (std::strcmp(format->name, name) == 0)
            return true;
    const size_t length = std::strlen(format->name);
    const size_t suffix = sizeof kPicturePipeSuffix - 1;
    return length > suffix && std::strcmp(format->name + length - suffix, kPicturePipeSuffix) == 0;
}

// True when a file that a picture demuxer read holds no more than one picture. Reads from the
// file: the caller opens it again to use it.
bool HoldsOnePicture(AVFormatContext* file)
{
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return false;
    int pictures = 0;
    while (pictures < 2 && av_read_frame(file, packet.get()) >= 0)
    {
        if (file->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            ++pictures;
        av_packet_unref(packet.get());
    }
    return pictures < 2;
}

// Opens and probes a media file given by its Unix path; null when it cannot be opened or probed or
// is no media source.
FormatPtr OpenProbed(const std::string& path)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    FormatPtr file(raw);
    if (FindStreamInfoKeepingColour(file.get()) < 0 || !IsMediaSource(file.get()))
        return nullptr;
    FillMissingTimings(file.get());
    return file;
}

// A stream a picture or a sound can be decoded from: its picture size or its sample rate is known.
bool IsPlayableStream(const AVStream* stream)
{
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO)
        return parameters->width > 0 && parameters->height > 0;
    if (parameters->codec_type == AVMEDIA_TYPE_AUDIO)
        return parameters->sample_rate > 0;
    return false;
}
} // namespace

bool IsMediaSource(const AVFormatContext* file)
{
    if (!file || IsTextArtFormat(file->iformat))
        return false;
    if (file->pb && avio_size(file->pb) == 0)
        return false;
    for (unsigned i = 0; i < file->nb_streams; ++i)
        if (IsPlayableStream(file->streams[i]))
            return true;
    return false;
}

FormatPtr OpenMediaFile(const char* ansiPath)
{
    std::string path;
    if (!ansiPath || !EngineToUnixPath(ansiPath, &path) || path.empty())
        return nullptr;
    return OpenProbed(path);
}

FormatPtr OpenMediaSource(const char* ansiPath)
{
    std::string path;
    if (!ansiPath || !EngineToUnixPath(ansiPath, &path) || path.empty())
        return nullptr;
    FormatPtr file = OpenProbed(path);
    if (!file || !IsPictureFormat(file->iformat))
        return file;
    // A still picture would make a task of no length that fails at Start: it is no media source.
    if (HoldsOnePicture(file.get()))
        return nullptr;
    return OpenProbed(path);
}

CodecPtr OpenStreamDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    context->thread_count = 1;
    context->pkt_timebase = stream->time_base;
    if (EngineOpenCodec(context.get(), codec) < 0)
        return nullptr;
    return context;
}

bool HasPlausibleParameters(const AVCodecParameters* parameters)
{
    if (parameters->codec_type != AVMEDIA_TYPE_AUDIO || parameters->sample_rate == 0)
        return true;
    return parameters->sample_rate >= kLeastSourceSampleRate && parameters->sample_rate <= kMostSourceSampleRate;
}

int LastStreamOfType(const AVFormatContext* file, AVMediaType type)
{
    int found = -1;
    for (unsigned i = 0; i < file->nb_streams; ++i)
        if (file->streams[i]->codecpar->codec_type == type)
            found = static_cast<int>(i);
    return found;
}

bool IsAttachedPicture(const AVStream* stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// How far a look for a stream's first packet reads: the other streams are passed over, and a file
// this large with none is left to the converter to find out.
const int64_t kMostEmptyStreamBytes = 1024LL * 1024 * 1024;

bool HoldsNoPacket(const AVFormatContext* file, int stream)
{
    if (!file || stream < 0 || stream >= static_cast<int>(file->nb_streams) || !file->url || !*file->url ||
        !file->iformat)
        return false;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, file->url, file->iformat, nullptr) < 0)
        return false;
    FormatPtr again(raw);
    if (again->nb_streams != file->nb_streams ||
        again->streams[stream]->codecpar->codec_type != file->streams[stream]->codecpar->codec_type)
        return false;
    for (unsigned i = 0; i < again->nb_streams; ++i)
        again->streams[i]->discard = static_cast<int>(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return false;
    for (;;)
    {
        const int read = av_read_frame(again.get(), packet.get());
        if (read == AVERROR_EOF)
            return true;
        if (read < 0 || packet->stream_index == stream)
            return false;
        av_packet_unref(packet.get());
        if (again->pb && avio_tell(again->pb) > kMostEmptyStreamBytes)
            return false;
    }
}

namespace
{
// Packets of a stream read for its first picture before giving up (a stream that starts far from
// its first key picture).
const int kMostPacketsForFirstPicture = 300;

struct ColourTags
{
    AVColorPrimaries primaries;
    AVColorTransferCharacteristic transfer;
    AVColorSpace matrix;
    AVColorRange range;
};

// The transfer of the stream's first decoded picture, read through a second opening of the file;
// AVCOL_TRC_UNSPECIFIED where none decodes.
AVColorTransferCharacteristic FirstPictureTransfer(const AVFormatContext* file, int stream)
{
    if (!file->url || !*file->url || !file->iformat || (file->iformat->flags & AVFMT_NOFILE) ||
        (file->pb && !(file->pb->seekable & AVIO_SEEKABLE_NORMAL)))
        return AVCOL_TRC_UNSPECIFIED;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, file->url, file->iformat, nullptr) < 0)
        return AVCOL_TRC_UNSPECIFIED;
    FormatPtr again(raw);
    if (stream >= static_cast<int>(again->nb_streams) ||
        again->streams[stream]->codecpar->codec_id != file->streams[stream]->codecpar->codec_id)
        return AVCOL_TRC_UNSPECIFIED;
    CodecPtr decoder = OpenStreamDecoder(file->streams[stream]);
    PacketPtr packet(av_packet_alloc());
    FramePtr picture(av_frame_alloc());
    if (!decoder || !packet || !picture)
        return AVCOL_TRC_UNSPECIFIED;
    for (unsigned i = 0; i < again->nb_streams; ++i)
        again->streams[i]->discard = static_cast<int>(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    bool ended = false;
    for (int read = 0; read < kMostPacketsForFirstPicture && !ended;)
    {
        if (av_read_frame(again.get(), packet.get()) < 0)
            ended = true;
        else if (packet->stream_index != stream)
        {
            av_packet_unref(packet.get());
            continue;
        }
        ++read;
        avcodec_send_packet(decoder.get(), ended ? nullptr : packet.get());
        av_packet_unref(packet.get());
        if (avcodec_receive_frame(decoder.get(), picture.get()) >= 0)
            return picture->color_trc;
    }
    return AVCOL_TRC_UNSPECIFIED;
}
} // namespace

int FindStreamInfoKeepingColour(AVFormatContext* file, AVDictionary** options)
{
    std::vector<ColourTags> container;
    for (unsigned i = 0; i < file->nb_streams; ++i)
    {
        const AVCodecParameters* par = file->streams[i]->codecpar;
        container.push_back(ColourTags{par->color_primaries, par->color_trc, par->color_space, par->color_range});
    }
    const int result = avformat_find_stream_info(file, options);
    for (unsigned i = 0; i < file->nb_streams && i < container.size(); ++i)
    {
        AVCodecParameters* par = file->streams[i]->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        if (par->color_primaries == AVCOL_PRI_UNSPECIFIED)
            par->color_primaries = container[i].primaries;
        if (par->color_trc == AVCOL_TRC_UNSPECIFIED)
            par->color_trc = container[i].transfer;
        if (par->color_space == AVCOL_SPC_UNSPECIFIED)
            par->color_space = container[i].matrix;
        if (par->color_range == AVCOL_RANGE_UNSPECIFIED)
            par->color_range = container[i].range;
    }
    for (unsigned i = 0; result >= 0 && i < file->nb_streams; ++i)
    {
        AVCodecParameters* par = file->streams[i]->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_VIDEO || IsAttachedPicture(file->streams[i]) ||
            par->color_primaries != AVCOL_PRI_BT2020 || par->color_trc == AVCOL_TRC_SMPTE2084 ||
            par->color_trc == AVCOL_TRC_ARIB_STD_B67)
            continue;
        const AVColorTransferCharacteristic shown = FirstPictureTransfer(file, static_cast<int>(i));
        if (shown == AVCOL_TRC_SMPTE2084 || shown == AVCOL_TRC_ARIB_STD_B67)
            par->color_trc = shown;
    }
    return result;
}

int MainPictureStream(const AVFormatContext* file)
{
    for (unsigned i = 0; i < file->nb_streams; ++i)
        if (file->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !IsAttachedPicture(file->streams[i]))
            return static_cast<int>(i);
    return -1;
}
} // namespace media
