#include "ClipWriter.h"

#include "AvFree.h"
#include "ShownShape.h"
#include "SideStreams.h"
#include "Synth.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace mkmedia
{
namespace
{
constexpr int kPcmChunk = 1024;      // samples per frame for encoders without a frame size
constexpr int kDataIntervalMs = 200; // one data packet this often
constexpr int kSubtitleIntervalMs = 1000;
// The header of the ASS subtitle stream: white text at the bottom, and a sign's yellow text at the top.
const char kAssHeader[] =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 640\r\nPlayResY: 480\r\n\r\n[V4+ Styles]\r\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding\r\n"
    "Style: Default,DejaVu Sans,24,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,20,20,"
    "20,1\r\n"
    "Style: Sign,DejaVu Serif,30,&H0000FFFF,&H0000FFFF,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,1,2,0,8,20,20,"
    "30,1\r\n\r\n"
    "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";
constexpr AVRational kMillis = {1, 1000};

// Encoder options; the encoder hands back what it did not use, which is freed with the rest.
struct Options
{
    AVDictionary* dict = nullptr;
    ~Options()
    {
        av_dict_free(&dict);
    }
};
// Closes the file (when opened) and frees the muxer context.
struct OutputFree
{
    void operator()(AVFormatContext* f) const
    {
        if (f->pb && !(f->oformat->flags & AVFMT_NOFILE) && !(f->flags & AVFMT_FLAG_CUSTOM_IO))
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
using CodecPtr = std::unique_ptr<AVCodecContext, AvFree<AVCodecContext, avcodec_free_context>>;
using FramePtr = std::unique_ptr<AVFrame, AvFree<AVFrame, av_frame_free>>;
using PacketPtr = std::unique_ptr<AVPacket, AvFree<AVPacket, av_packet_free>>;
using SwrPtr = std::unique_ptr<SwrContext, AvFree<SwrContext, swr_free>>;
// Frees a scaler (sws_freeContext takes the pointer itself).
struct SwsFree
{
    void operator()(SwsContext* s) const
    {
        sws_freeContext(s);
    }
};
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using OutputPtr = std::unique_ptr<AVFormatContext, OutputFree>;

// A file written as through a pipe: the muxer can only append to it, never go back.
class PipeOutput
{
  public:
    ~PipeOutput()
    {
        if (m_io)
            av_freep(&m_io->buffer);
        avio_context_free(&m_io);
        if (m_file)
            fclose(m_file);
    }

    AVIOContext* Open(const std::string& path)
    {
        const int kBufferBytes = 64 * 1024;
        m_file = fopen(path.c_str(), "wb");
        uint8_t* buffer = m_file ? static_cast<uint8_t*>(av_malloc(kBufferBytes)) : nullptr;
        if (buffer)
            m_io = avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr, Write, nullptr);
        if (buffer && !m_io)
            av_free(buffer);
        return m_io;
    }

    // Writes out what is held; false when the file did not take all of it.
    bool Close()
    {
        avio_flush(m_io);
        const bool whole = !m_failed && !m_io->error && fclose(m_file) == 0;
        m_file = nullptr;
        return whole;
    }

  private:
    static int Write(void* opaque, uint8_t* data, int size)
    {
        PipeOutput* self = static_cast<PipeOutput*>(opaque);
        if (fwrite(data, 1, static_cast<size_t>(size), self->m_file) != static_cast<size_t>(size))
        {
            self->m_failed = true;
            return AVERROR(EIO);
        }
        return size;
    }

    FILE* m_file = nullptr;
    AVIOContext* m_io = nullptr;
    bool m_failed = false;
};

enum class Kind
{
    Video,
    Audio,
    Data,
    Subtitle,
    PictureSubtitle
};

// One output stream and where it has got to, in its encoder's time base (milliseconds for data).
struct Track
{
    explicit Track(Kind k) : kind(k)
    {
    }
    Kind kind;
    AVStream* stream = nullptr;
    CodecPtr enc;
    SwrPtr swr;
    SwsPtr sws;     // converts the drawn picture to the encoder's pixel format, where that differs
    FramePtr drawn; // the YUV420P picture the pattern is drawn into before sws converts it
    FramePtr shown; // the picture as it is shown, before it is turned the way it is stored
    FramePtr frame;
    int voice = 0;
    std::vector<int64_t> times; // each picture's pts where they are not 0, 1, 2...
    int64_t next = 0;           // next frame's pts (with times: the next picture's index)
    int64_t end = 0;            // pts at which the track ends
    bool flushed = false;
    bool clockSetBack = false; // the track's times have gone back (ClipLayout::clockBackAt)
    int64_t packets = 0;       // packets given to Write
    AVRational base() const
    {
        return enc ? enc->time_base : kMillis;
    }
    // The next frame's time in base().
    int64_t clock() const
    {
        if (times.empty())
            return next;
        return next < static_cast<int64_t>(times.size()) ? times[next] : times.back() + 1;
    }
};

// The picture times of a phone's variable-rate clip, in milliseconds.
std::vector<int64_t> PhoneRateTimes()
{
    std::vector<int64_t> times;
    auto run = [&](int64_t from, int count, int step) {
        for (int i = 0; i < count; ++i)
            times.push_back(from + static_cast<int64_t>(i) * step);
        return times.back() + step;
    };
    const int spacing = 50, gap = 400, burst = 5;
    int64_t at = run(0, 12, spacing) - spacing + gap; // 0.4 s gap
    at = run(at, 10, burst) - burst + spacing;        // ten pictures 5 ms apart
    at = run(at, 8, spacing) - spacing + gap;         // 0.4 s gap
    run(at, 10, spacing);
    return times;
}

// A hiss far below the tone's quiet level (about 1 % of full scale), the same for each sample on
// every run: around a clip's one tone, it gives the sound encoder full frames to write.
int16_t QuietHiss(int64_t sample)
{
    const int kHissSpan = 640;
    uint32_t x = static_cast<uint32_t>(sample) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<int16_t>(static_cast<int>(x % (2 * kHissSpan + 1)) - kHissSpan);
}

int FrameCapacity(const AVCodecContext* enc)
{
    return enc->frame_size > 0 ? enc->frame_size : kPcmChunk;
}

std::string AvError(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof(buf));
    return buf;
}

class Writer
{
  public:
    Writer(const ClipSpec& spec, const ClipLayout& layout, std::string& error)
        : m_spec(spec), m_layout(layout), m_error(error)
    {
    }

    bool Run(const std::string& path)
    {
        AVFormatContext* raw = nullptr;
        int err = avformat_alloc_output_context2(&raw, nullptr, m_spec.format, path.c_str());
        if (err < 0 || !raw)
            return Fail("no muxer " + std::string(m_spec.format), err);
        m_out.reset(raw);
        m_out->flags |= AVFMT_FLAG_BITEXACT;
        m_out->output_ts_offset = static_cast<int64_t>(m_spec.timeOffset * AV_TIME_BASE + 0.5);

        if (m_spec.video.codec && !AddVideo())
            return false;
        if (m_spec.video.codec && !LayOutPictures())
            return false;
        if (m_spec.subtitleBeforeAudio && !AddTextSubtitles())
            return false;
        for (int i = 0; m_spec.audio.codec && i < m_spec.audioStreams; ++i)
            if (!AddAudio(i))
                return false;
        if (m_layout.pictureSubtitles && !AddPictureSubtitles())
            return false;
        if (m_spec.dataStream)
            AddTimedText(Kind::Data, AVMEDIA_TYPE_DATA, AV_CODEC_ID_SMPTE_KLV);
        if (m_spec.coverSide > 0 && !AddCover())
            return false;
        if (m_layout.side && !AddSideStreams(*m_layout.side, m_out.get(), m_error))
            return false;

        if (m_layout.piped)
        {
            if (!(m_out->pb = m_pipe.Open(path)))
                return Fail("cannot create " + path);
            m_out->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
        else if (!(m_out->oformat->flags & AVFMT_NOFILE) &&
                 (err = avio_open(&m_out->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
            return Fail("cannot create " + path, err);
        Options muxing;
        if (m_layout.live)
            av_dict_set(&muxing.dict, "live", "1", 0);
        if (m_layout.fragmented)
            av_dict_set(&muxing.dict, "movflags", "frag_keyframe+empty_moov", 0);
        if (m_layout.latm)
            av_dict_set(&muxing.dict, "mpegts_flags", "latm", 0);
        // FLAC in MP4 is experimental in the muxer.
        if (m_spec.audio.codec && !strcmp(m_spec.audio.codec, "flac") && !strcmp(m_spec.format, "mp4"))
            m_out->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
        if ((err = avformat_write_header(m_out.get(), &muxing.dict)) < 0)
            return Fail("cannot write the header", err);

        if (m_cover && (err = av_interleaved_write_frame(m_out.get(), m_cover.get())) < 0)
            return Fail("cannot write the cover", err);
        m_packet.reset(av_packet_alloc());
        while (Track* t = NextTrack())
            if (!Step(*t))
                return false;
        if ((err = av_write_trailer(m_out.get())) < 0)
            return Fail("cannot write the trailer", err);
        if (m_layout.piped && !m_pipe.Close())
            return Fail("cannot write " + path);
        return true;
    }

  private:
    bool Fail(const std::string& what, int err = 0)
    {
        m_error = what + (err < 0 ? ": " + AvError(err) : std::string());
        return false;
    }

    bool OpenEncoder(Track& t, const AVCodec* codec, AVDictionary** opts)
    {
        if (m_out->oformat->flags & AVFMT_GLOBALHEADER)
            t.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        t.enc->flags |= AV_CODEC_FLAG_BITEXACT;
        t.enc->thread_count = 1;
        int err = avcodec_open2(t.enc.get(), codec, opts);
        if (err < 0)
            return Fail(std::string("cannot open encoder ") + codec->name, err);
        t.stream = avformat_new_stream(m_out.get(), nullptr);
        if (!t.stream)
            return Fail("cannot add a stream");
        t.stream->time_base = t.enc->time_base;
        if ((err = avcodec_parameters_from_context(t.stream->codecpar, t.enc.get())) < 0)
            return Fail("cannot copy codec parameters", err);
        return true;
    }

    bool AddVideo(const VideoSpec* other = nullptr)
    {
        const VideoSpec& v = other ? *other : m_spec.video;
        const AVCodec* codec = avcodec_find_encoder_by_name(v.codec);
        if (!codec)
            return Fail(std::string("no encoder ") + v.codec);
        Track t(Kind::Video);
        t.enc.reset(avcodec_alloc_context3(codec));
        t.enc->width = v.width;
        t.enc->height = v.height;
        const AVPixelFormat format = v.pixelFormat ? av_get_pix_fmt(v.pixelFormat) : AV_PIX_FMT_YUV420P;
        if (format == AV_PIX_FMT_NONE)
            return Fail(std::string("no pixel format ") + v.pixelFormat);
        // The pattern is drawn in 4:2:0; full-range 4:2:0 (MJPEG) has the same planes.
        const bool drawDirectly = format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
        t.enc->pix_fmt = format;
        t.enc->time_base = AVRational{1, v.fps};
        t.enc->framerate = AVRational{v.fps, 1};
        t.enc->gop_size = v.keyInterval > 0 ? v.keyInterval : v.fps; // a key frame each second
        if (v.bFrames != 0)                                          // else the encoder's own choice
            t.enc->max_b_frames = std::max(0, v.bFrames);
        t.enc->bit_rate = v.bitRate > 0 ? v.bitRate : 400000;
        if (codec->id == AV_CODEC_ID_MJPEG)
            t.enc->color_range = AVCOL_RANGE_JPEG; // full-range pictures, as cameras write them
        if (v.shown)
            PrepareShownEncoder(*v.shown, t.enc.get());
        Options opts;
        if (codec->id == AV_CODEC_ID_H264)
            av_dict_set(&opts.dict, "preset", "veryfast", 0);
        if (codec->id == AV_CODEC_ID_HEVC) // one thread keeps the bytes the same from run to run
            av_dict_set(&opts.dict, "x265-params", "log-level=error:pools=none:frame-threads=1", 0);
        if (codec->id == AV_CODEC_ID_VP8 || codec->id == AV_CODEC_ID_VP9)
        {
            // As a browser records: at once, each picture as it comes.
            av_dict_set(&opts.dict, "deadline", "realtime", 0);
            av_dict_set(&opts.dict, "cpu-used", "8", 0);
            av_dict_set(&opts.dict, "lag-in-frames", "0", 0);
            // A picture with alpha is written as two streams, which libvpx keeps in step only
            // without its hidden reference pictures.
            if (format == AV_PIX_FMT_YUVA420P)
                av_dict_set(&opts.dict, "auto-alt-ref", "0", 0);
        }
        if (!OpenEncoder(t, codec, &opts.dict))
            return false;
        if (v.shown && !AddShownShape(t, *v.shown))
            return false;
        if (v.tag)
            t.stream->codecpar->codec_tag = v.tag;
        t.stream->avg_frame_rate = t.stream->r_frame_rate = t.enc->framerate; // Matroska's default duration
        t.frame.reset(av_frame_alloc());
        t.frame->format = format;
        t.frame->width = v.width;
        t.frame->height = v.height;
        if (av_frame_get_buffer(t.frame.get(), 0) < 0)
            return Fail("out of memory");
        if (!drawDirectly)
        {
            t.drawn.reset(av_frame_alloc());
            t.drawn->format = AV_PIX_FMT_YUV420P;
            t.drawn->width = v.width;
            t.drawn->height = v.height;
            t.sws.reset(sws_getContext(v.width, v.height, AV_PIX_FMT_YUV420P, v.width, v.height, format, SWS_BICUBIC,
                                       nullptr, nullptr, nullptr));
            if (av_frame_get_buffer(t.drawn.get(), 0) < 0 || !t.sws)
                return Fail("cannot set up the pixel format converter");
        }
        t.end = static_cast<int64_t>(m_spec.seconds * v.fps + 0.5);
        m_tracks.push_back(std::move(t));
        return true;
    }

    // A picture as it is shown, for a clip whose pictures are stored turned.
    bool AddShownShape(Track& t, const ShownShape& shape)
    {
        if (!MarkShownStream(shape, t.stream))
            return Fail("cannot mark the stream's shape");
        if (shape.turn == 0)
            return true;
        const bool swapped = shape.turn != 180;
        t.shown.reset(av_frame_alloc());
        t.shown->format = AV_PIX_FMT_YUV420P;
        t.shown->width = swapped ? m_spec.video.height : m_spec.video.width;
        t.shown->height = swapped ? m_spec.video.width : m_spec.video.height;
        if (av_frame_get_buffer(t.shown.get(), 0) < 0)
            return Fail("out of memory");
        return true;
    }

    // Draws picture `index` into the YUV420P picture `to` as it is stored.
    void DrawStored(const Track& t, AVFrame* to, int64_t index)
    {
        const ShownShape* shape = m_spec.video.shown;
        AVFrame* shown = t.shown ? t.shown.get() : to;
        if (m_layout.flashAt > 0)
        {
            const double at = static_cast<double>(index) / m_spec.video.fps;
            DrawFlash(shown, index, m_layout.InFlash(at));
        }
        else
            DrawPattern(shown, index, m_spec.litEdges, m_spec.video.hdCodes);
        if (shape)
            DrawCornerMarks(shown);
        if (t.shown)
            StoreTurned(shown, to, shape->turn);
    }

    // The layout's picture streams and times: a second picture stream, a late or variable-rate picture.
    bool LayOutPictures()
    {
        Track& first = m_tracks.front();
        if (m_layout.phoneRate || !m_layout.pictureTimes.empty())
        {
            first.times = m_layout.phoneRate ? PhoneRateTimes() : m_layout.pictureTimes;
            first.stream->avg_frame_rate = first.stream->r_frame_rate = AVRational{0, 1};
        }
        const int64_t delay =
            av_rescale_q(static_cast<int64_t>(m_layout.videoDelay * 1000 + 0.5), kMillis, first.enc->time_base);
        if (delay > 0 && first.times.empty())
            for (int64_t i = 0; i < first.end; ++i)
                first.times.push_back(delay + i);
        if (!first.times.empty())
            first.end = static_cast<int64_t>(first.times.size());
        if (m_layout.secondWidth <= 0)
            return true;
        VideoSpec second = m_spec.video;
        second.width = m_layout.secondWidth;
        second.height = m_layout.secondHeight;
        return AddVideo(&second);
    }

    // The cover: one JPEG or PNG picture (a diagonal ramp) in a stream marked as the file's attached picture.
    bool AddCover()
    {
        const AVCodec* codec = avcodec_find_encoder(m_layout.pngCover ? AV_CODEC_ID_PNG : AV_CODEC_ID_MJPEG);
        if (!codec)
            return Fail("no cover encoder");
        const int side = m_spec.coverSide;
        CodecPtr enc(avcodec_alloc_context3(codec));
        enc->width = side;
        enc->height = side;
        enc->pix_fmt = m_layout.pngCover ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_YUVJ420P;
        enc->color_range = AVCOL_RANGE_JPEG;
        enc->time_base = AVRational{1, 1};
        enc->flags |= AV_CODEC_FLAG_BITEXACT;
        int err = avcodec_open2(enc.get(), codec, nullptr);
        if (err < 0)
            return Fail("cannot open the JPEG encoder", err);
        FramePtr picture(av_frame_alloc());
        picture->format = enc->pix_fmt;
        picture->width = side;
        picture->height = side;
        if (av_frame_get_buffer(picture.get(), 0) < 0)
            return Fail("out of memory");
        for (int plane = 0; plane < (m_layout.pngCover ? 1 : 3); ++plane)
        {
            const int planeSide = plane ? (side + 1) / 2 : side;
            for (int y = 0; y < planeSide; ++y)
                for (int x = 0; x < planeSide; ++x)
                    picture->data[plane][static_cast<size_t>(y) * picture->linesize[plane] + x] =
                        static_cast<uint8_t>(plane ? 128 : (x + y) * 255 / (2 * planeSide));
        }
        m_cover.reset(av_packet_alloc());
        if ((err = avcodec_send_frame(enc.get(), picture.get())) < 0 ||
            (err = avcodec_receive_packet(enc.get(), m_cover.get())) < 0)
            return Fail("cannot encode the cover", err);
        AVStream* stream = avformat_new_stream(m_out.get(), nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, enc.get()) < 0)
            return Fail("cannot add the cover stream");
        stream->disposition |= AV_DISPOSITION_ATTACHED_PIC;
        stream->time_base = AVRational{1, 90000};
        m_cover->stream_index = stream->index;
        m_cover->pts = m_cover->dts = 0;
        m_cover->flags |= AV_PKT_FLAG_KEY;
        return true;
    }

    bool AddAudio(int voice)
    {
        const AudioSpec& a = m_spec.audio;
        const AVCodec* codec = avcodec_find_encoder_by_name(a.codec);
        if (!codec)
            return Fail(std::string("no encoder ") + a.codec);
        Track t(Kind::Audio);
        t.voice = voice;
        t.enc.reset(avcodec_alloc_context3(codec));
        t.enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        t.enc->sample_rate = a.sampleRate;
        av_channel_layout_default(&t.enc->ch_layout, a.channels);
        t.enc->time_base = AVRational{1, a.sampleRate};
        t.enc->bit_rate = a.bitRate > 0 ? a.bitRate : a.channels > 2 ? 384000 : 128000;
        if (!OpenEncoder(t, codec, nullptr))
            return false;

        SwrContext* swr = nullptr;
        int err = swr_alloc_set_opts2(&swr, &t.enc->ch_layout, t.enc->sample_fmt, a.sampleRate, &t.enc->ch_layout,
                                      AV_SAMPLE_FMT_S16, a.sampleRate, 0, nullptr);
        t.swr.reset(swr);
        if (err < 0 || (err = swr_init(swr)) < 0)
            return Fail("cannot set up the sample converter", err);

        int frameSize = FrameCapacity(t.enc.get());
        t.frame.reset(av_frame_alloc());
        t.frame->format = t.enc->sample_fmt;
        t.frame->sample_rate = a.sampleRate;
        t.frame->nb_samples = frameSize;
        av_channel_layout_copy(&t.frame->ch_layout, &t.enc->ch_layout);
        if (av_frame_get_buffer(t.frame.get(), 0) < 0)
            return Fail("out of memory");
        const double soundSeconds = m_layout.soundEnd > 0 ? m_layout.soundEnd : m_spec.seconds;
        t.end = m_layout.emptySound ? 0 : static_cast<int64_t>(soundSeconds * a.sampleRate + 0.5);
        t.next = static_cast<int64_t>(m_spec.audioDelay * a.sampleRate + 0.5);
        m_tracks.push_back(std::move(t));
        return true;
    }

    // A stream of small timed packets: data records or subtitle lines.
    void AddTimedText(Kind kind, AVMediaType type, AVCodecID codec)
    {
        Track t(kind);
        t.stream = avformat_new_stream(m_out.get(), nullptr);
        t.stream->codecpar->codec_type = type;
        t.stream->codecpar->codec_id = codec;
        t.stream->time_base = kMillis;
        t.end = static_cast<int64_t>(m_spec.seconds * 1000 + 0.5);
        m_tracks.push_back(std::move(t));
    }

    // Whether the text subtitles are written as MP4 text: the MP4 and MOV muxers take no other.
    bool MovText() const
    {
        return !strcmp(m_out->oformat->name, "mp4") || !strcmp(m_out->oformat->name, "mov");
    }

    // A text subtitle stream: SubRip lines (MP4 text in MP4 and MOV), or ASS ones under a header of
    // two styles.
    bool AddTextSubtitles()
    {
        if (!m_layout.assSubtitles)
        {
            // MP4 and MOV carry text as MP4 text (mov_text), as phones and editors write it.
            AddTimedText(Kind::Subtitle, AVMEDIA_TYPE_SUBTITLE, MovText() ? AV_CODEC_ID_MOV_TEXT : AV_CODEC_ID_SUBRIP);
            if (m_layout.subtitleEnd > 0)
                m_tracks.back().end = static_cast<int64_t>(m_layout.subtitleEnd * 1000 + 0.5);
            return true;
        }
        AddTimedText(Kind::Subtitle, AVMEDIA_TYPE_SUBTITLE, AV_CODEC_ID_ASS);
        AVCodecParameters* par = m_tracks.back().stream->codecpar;
        const int size = static_cast<int>(sizeof(kAssHeader) - 1);
        par->extradata = static_cast<uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par->extradata)
            return Fail("out of memory");
        memcpy(par->extradata, kAssHeader, size);
        par->extradata_size = size;
        return true;
    }

    // A DVB subtitle stream, its encoder counting in milliseconds.
    bool AddPictureSubtitles()
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVB_SUBTITLE);
        if (!codec)
            return Fail("no DVB subtitle encoder");
        Track t(Kind::PictureSubtitle);
        t.enc.reset(avcodec_alloc_context3(codec));
        t.enc->width = m_spec.video.codec ? m_spec.video.width : 320;
        t.enc->height = m_spec.video.codec ? m_spec.video.height : 240;
        t.enc->time_base = kMillis;
        if (!OpenEncoder(t, codec, nullptr))
            return false;
        t.end = static_cast<int64_t>(m_spec.seconds * 1000 + 0.5);
        m_tracks.push_back(std::move(t));
        return true;
    }

    // When a track's next frame is written, in its base(): sound stored ahead comes that much early.
    int64_t Due(const Track& t) const
    {
        if (t.kind != Kind::Audio || m_layout.soundAhead <= 0)
            return t.clock();
        return t.clock() - av_rescale_q(llrint(m_layout.soundAhead * 1000), kMillis, t.base());
    }

    // The unfinished track that is furthest behind, so the muxer gets its packets nearly in order.
    Track* NextTrack()
    {
        Track* best = nullptr;
        for (Track& t : m_tracks)
            if (!t.flushed && (!best || av_compare_ts(Due(t), t.base(), Due(*best), best->base()) < 0))
                best = &t;
        return best;
    }

    bool Step(Track& t)
    {
        if (t.kind == Kind::Data)
            return WriteData(t);
        if (t.kind == Kind::Subtitle)
            return WriteSubtitle(t);
        if (t.kind == Kind::PictureSubtitle)
            return WritePictureSubtitle(t);
        AVFrame* frame = nullptr;
        if (t.next < t.end)
        {
            if (t.kind == Kind::Audio)
                t.frame->nb_samples = FrameCapacity(t.enc.get());
            if (av_frame_make_writable(t.frame.get()) < 0)
                return Fail("out of memory");
            frame = t.frame.get();
            frame->pts = t.clock();
            if (t.kind == Kind::Video)
            {
                if (t.sws)
                {
                    DrawStored(t, t.drawn.get(), t.next);
                    sws_scale(t.sws.get(), t.drawn->data, t.drawn->linesize, 0, t.drawn->height, frame->data,
                              frame->linesize);
                }
                else
                    DrawStored(t, frame, t.next);
                if (m_spec.video.shown)
                    MarkShownFrame(*m_spec.video.shown, frame);
                t.next += 1;
            }
            else if (!FillAudio(t))
                return false;
        }
        else
            t.flushed = true;
        int err = avcodec_send_frame(t.enc.get(), frame);
        if (err < 0)
            return Fail("cannot encode", err);
        return Drain(t);
    }

    bool FillAudio(Track& t)
    {
        AVFrame* frame = t.frame.get();
        int capacity = FrameCapacity(t.enc.get());
        int64_t left = t.end - t.next;
        bool shortLast =
            t.enc->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        // Encoders that need whole frames get the tone carried on to the end of the last one.
        int count = left < capacity && shortLast ? static_cast<int>(left) : capacity;
        int channels = t.enc->ch_layout.nb_channels;
        std::vector<int16_t> pcm(static_cast<size_t>(count) * channels);
        MakeTone(pcm.data(), t.next, count, channels, t.enc->sample_rate, t.voice);
        if (m_layout.firstSoundSilent && t.voice == 0)
            std::fill(pcm.begin(), pcm.end(), 0);
        if (m_layout.soundPeak > 0)
            for (int16_t& sample : pcm)
                sample = static_cast<int16_t>(std::lround(sample * m_layout.soundPeak / kBeepLevel));
        if (m_layout.soundOnlyChannel >= 0)
            for (size_t i = 0; i < pcm.size(); ++i)
                if (static_cast<int>(i % channels) != m_layout.soundOnlyChannel)
                    pcm[i] = 0;
        if (m_layout.flashAt > 0)
            for (int i = 0; i < count; ++i)
            {
                const double at = static_cast<double>(t.next + i) / t.enc->sample_rate;
                if (!m_layout.InFlash(at))
                    std::fill_n(pcm.begin() + static_cast<size_t>(i) * channels, channels, QuietHiss(t.next + i));
            }
        const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(pcm.data())};
        int got = swr_convert(t.swr.get(), frame->data, capacity, in, count);
        if (got != count)
            return Fail("the sample converter dropped samples");
        frame->nb_samples = count;
        t.next += count;
        // A pause: the next frame comes at the time the sound resumes, and is written among the
        // pictures of that time.
        const int rate = t.enc->sample_rate;
        if (m_layout.soundResume > m_layout.soundPause && m_layout.soundPause > 0 &&
            t.next >= llrint(m_layout.soundPause * rate) && t.next < llrint(m_layout.soundResume * rate))
            t.next = llrint(m_layout.soundResume * rate);
        return true;
    }

    bool Drain(Track& t)
    {
        for (;;)
        {
            int err = avcodec_receive_packet(t.enc.get(), m_packet.get());
            if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
                return true;
            if (err < 0)
                return Fail("cannot encode", err);
            if (t.kind == Kind::Video && m_packet->duration == 0)
                m_packet->duration = 1;
            if (!Write(t, t.enc->time_base))
                return false;
        }
    }

    bool WriteData(Track& t)
    {
        if (t.next >= t.end)
        {
            t.flushed = true;
            return true;
        }
        // A tiny tagged record: a fixed 16-byte key, a length and the time in milliseconds.
        uint8_t body[24] = {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x0b, 0x01, 0x01, 0x0e, 0x01,
                            0x03, 0x01, 0x01, 0x00, 0x00, 0x00, 6,    'R',  'W'};
        uint32_t ms = static_cast<uint32_t>(t.next);
        body[19] = static_cast<uint8_t>(ms >> 24);
        body[20] = static_cast<uint8_t>(ms >> 16);
        body[21] = static_cast<uint8_t>(ms >> 8);
        body[22] = static_cast<uint8_t>(ms);
        if (av_new_packet(m_packet.get(), 23) < 0)
            return Fail("out of memory");
        memcpy(m_packet->data, body, 23);
        m_packet->pts = m_packet->dts = t.next;
        m_packet->duration = kDataIntervalMs;
        m_packet->flags |= AV_PKT_FLAG_KEY;
        t.next += kDataIntervalMs;
        return Write(t, kMillis);
    }

    // One line per second, shown for half of it.
    bool WriteSubtitle(Track& t)
    {
        if (t.next >= t.end)
        {
            t.flushed = true;
            return true;
        }
        char text[96];
        const int second = static_cast<int>(t.next / 1000);
        // An ASS line as Matroska stores it: ReadOrder, Layer, Style, Name, MarginL, MarginR,
        // MarginV, Effect, Text.
        int length = m_layout.assSubtitles ? snprintf(text, sizeof(text), "%d,0,%s,,0,0,0,,Second %d", second,
                                                      second % 2 ? "Sign" : "Default", second)
                                           : snprintf(text, sizeof(text), "Second %d", second);
        // An MP4 text sample: the text's length in two bytes, big-endian, and the text.
        const int lead = t.stream->codecpar->codec_id == AV_CODEC_ID_MOV_TEXT ? 2 : 0;
        if (av_new_packet(m_packet.get(), lead + length) < 0)
            return Fail("out of memory");
        if (lead)
        {
            m_packet->data[0] = static_cast<uint8_t>(length >> 8);
            m_packet->data[1] = static_cast<uint8_t>(length & 0xff);
        }
        memcpy(m_packet->data + lead, text, length);
        m_packet->pts = m_packet->dts = t.next;
        m_packet->duration = kSubtitleIntervalMs / 2;
        m_packet->flags |= AV_PKT_FLAG_KEY;
        t.next += kSubtitleIntervalMs;
        return Write(t, kMillis);
    }

    // One picture a second: a white bar on a clear ground, in four colours, shown for half of it.
    bool WritePictureSubtitle(Track& t)
    {
        if (t.next >= t.end)
        {
            t.flushed = true;
            return true;
        }
        const int width = 64, height = 16;
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);
        std::fill(pixels.begin() + 4 * width, pixels.begin() + 12 * width, 1);
        uint32_t palette[4] = {0x00000000, 0xffffffff, 0xff000000, 0xff808080};
        AVSubtitleRect rect = {};
        rect.type = SUBTITLE_BITMAP;
        rect.x = 8;
        rect.y = std::max(0, t.enc->height - height - 8);
        rect.w = width;
        rect.h = height;
        rect.nb_colors = 4;
        rect.data[0] = pixels.data();
        rect.linesize[0] = width;
        rect.data[1] = reinterpret_cast<uint8_t*>(palette);
        AVSubtitleRect* rects[] = {&rect};
        AVSubtitle subtitle = {};
        subtitle.end_display_time = kSubtitleIntervalMs / 2;
        subtitle.num_rects = 1;
        subtitle.rects = rects;
        subtitle.pts = av_rescale_q(t.next, kMillis, AV_TIME_BASE_Q);
        std::vector<uint8_t> encoded(64 * 1024);
        const int size =
            avcodec_encode_subtitle(t.enc.get(), encoded.data(), static_cast<int>(encoded.size()), &subtitle);
        if (size <= 0)
            return Fail("cannot encode a subtitle", size);
        if (av_new_packet(m_packet.get(), size) < 0)
            return Fail("out of memory");
        memcpy(m_packet->data, encoded.data(), size);
        m_packet->pts = m_packet->dts = t.next;
        m_packet->duration = kSubtitleIntervalMs / 2;
        m_packet->flags |= AV_PKT_FLAG_KEY;
        t.next += kSubtitleIntervalMs;
        return Write(t, kMillis);
    }

    // MPEG TS writes the low 33 bits of each 90 kHz time: a packet moved on by the whole clock less
    // the step back is written with its time set back, while the muxer still sees its times grow.
    void SetClockBack(Track& t)
    {
        AVPacket* packet = m_packet.get();
        const AVRational tb = t.stream->time_base;
        if (m_layout.clockBackAt <= 0 || packet->pts == AV_NOPTS_VALUE ||
            (packet->pts * av_q2d(tb) < m_layout.clockBackAt && !t.clockSetBack))
            return;
        const int64_t wrap = av_rescale_q(1LL << 33, AVRational{1, 90000}, tb);
        const int64_t back = llrint(m_layout.clockBack * tb.den / tb.num);
        int64_t shift = wrap - back;
        if (m_layout.clockBackOnce)
        {
            if (t.kind != Kind::Video)
                return;
            shift = t.clockSetBack ? wrap : wrap - back;
        }
        t.clockSetBack = true;
        packet->pts += shift;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += shift;
    }

    bool Write(Track& t, AVRational from)
    {
        if (t.kind == Kind::Audio && m_layout.soundPacketLostEvery > 0 &&
            ++t.packets % m_layout.soundPacketLostEvery == 0)
        {
            av_packet_unref(m_packet.get());
            return true;
        }
        av_packet_rescale_ts(m_packet.get(), from, t.stream->time_base);
        m_packet->stream_index = t.stream->index;
        const double trim = t.kind == Kind::Audio   ? m_layout.soundTrim
                            : t.kind == Kind::Video ? m_layout.pictureTrim
                                                    : 0;
        if (trim > 0)
        {
            const int64_t shift = llrint(trim * t.stream->time_base.den / t.stream->time_base.num);
            m_packet->pts -= m_packet->pts != AV_NOPTS_VALUE ? shift : 0;
            m_packet->dts -= m_packet->dts != AV_NOPTS_VALUE ? shift : 0;
        }
        SetClockBack(t);
        // Written as they come where their times are not in order across the streams.
        int err = m_layout.soundAhead > 0 || m_layout.clockBackAt > 0
                      ? av_write_frame(m_out.get(), m_packet.get())
                      : av_interleaved_write_frame(m_out.get(), m_packet.get());
        av_packet_unref(m_packet.get());
        if (err < 0)
            return Fail("cannot write a packet", err);
        return true;
    }

    const ClipSpec& m_spec;
    const ClipLayout m_layout;
    std::string& m_error;
    PipeOutput m_pipe; // freed after the muxer that writes through it
    OutputPtr m_out;
    PacketPtr m_packet;
    PacketPtr m_cover; // the cover picture, written right after the header
    std::vector<Track> m_tracks;
};
} // namespace

bool WriteClip(const ClipSpec& spec, const std::string& path, std::string& error)
{
    return WriteClip(spec, ClipLayout(), path, error);
}

bool WriteClip(const ClipSpec& spec, const ClipLayout& layout, const std::string& path, std::string& error)
{
    Writer writer(spec, layout, error);
    return writer.Run(path);
}
} // namespace mkmedia
