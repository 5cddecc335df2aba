// The setup of one run of the transcode loop: the input and output streams' records, each output
// stream paired with its source, stream copy, two-pass logs and the video encoders' threads, the
// codecs opened, bitstream filters, metadata, the output files opened and their headers written.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "engine/converter/TranscodeSetup.h"

#include "common/SegmentParts.h"
#include "common/SoundMix.h"
#include "engine/CodecLock.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/ContainerCodecs.h"
#include "engine/converter/CopiedTurn.h"
#include "engine/converter/EncoderMemory.h"
#include "engine/converter/FFMpegEncoder.h"
#include "engine/converter/HdrToSdr.h"
#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/PacketWriting.h"
#include "engine/converter/PathCommon.h"
#include "engine/converter/PicturePath.h"
#include "engine/converter/RunningConversions.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/converter/TranscodeRun.h"
#include "engine/media/PictureColour.h"
#include "engine/media/ShownPicture.h"
#include "engine/MediaOpen.h"

#include <windows.h>

#include <dlfcn.h>
#include <link.h>

#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

extern "C"
{
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace
{
const int kSetupFailed = -22;
const int kSdpCapacity = 2048;
// The most a size split lets the Matroska muxer hold of a cluster before it writes it, well within
// the bytes the limit keeps for the container.
const int64_t kMostHeldClusterBytes = 64 * 1024;
// A video codec left to choose its threads gets one for every so many pixels of its pictures, up to
// the job's share of the cores. Each frame thread costs CPU time of its own (the frames are handed
// from thread to thread, x264 adds a lookahead thread), which small pictures never win back: a
// 640x480 source to 320x240 with x264 "veryfast" took a quarter more CPU time on four threads per
// codec than on one, and no less wall time, its sound encoder being the slowest stage either way.
// The units keep each codec's thread about as busy per frame as the other stages (a 720p picture
// decodes on two threads). x264's work per pixel depends on its preset, weighed against "medium".
const int kPixelsPerDecoderThread = 1280 * 720 / 2;
const int kPixelsPerX264Thread = 240 * 160;
const struct
{
    const char* preset;
    double work;
} kX264PresetWork[] = {
    {"ultrafast", 0.15}, {"superfast", 0.3}, {"veryfast", 0.5}, {"faster", 0.75},  {"fast", 0.85},
    {"medium", 1.0},     {"slow", 1.7},      {"slower", 3.0},   {"veryslow", 6.0}, {"placebo", 20.0},
};

// A setup error of the codec-opening step: kept and written after the stream mapping.
struct SetupError
{
    std::string text;
    void Set(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
        text = buffer;
    }
};

bool TagMapsToCodec(const AVOutputFormat* format, const AVCodecParameters* input)
{
    if (!format->codec_tag)
        return true;
    if (av_codec_get_id(format->codec_tag, input->codec_tag) == input->codec_id)
        return true;
    unsigned int tag = 0;
    return !av_codec_get_tag2(format->codec_tag, input->codec_id, &tag);
}

// AVI counts a picture stream's time in frames of the stream's time base: a copied stream of a
// steady rate keeps that rate as its base, where its own (MPEG TS's 90 kHz) would be taken as
// hundreds of frames a second, most of them empty. A variable rate keeps its fine base, whose empty
// frames hold each picture at its time. A source without a rate cannot be copied so.
void TimeCopiedPicturesInFrames(TranscodeRun* run, OutputStreamRecord* ost, const InputStreamRecord* ist)
{
    const double kSteadyRateRatio = 1.01;
    const AVFormatContext* file = run->context->outputFiles[ost->fileIndex];
    if (ist->stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || strcmp(file->oformat->name, "avi") != 0)
        return;
    const AVRational average = ist->stream->avg_frame_rate, container = ist->stream->r_frame_rate;
    const bool hasAverage = average.num > 0 && average.den > 0, hasContainer = container.num > 0 && container.den > 0;
    if (!hasAverage && !hasContainer)
        TranscodeFail(run, "The pictures cannot be copied into AVI: the source gives them no frame rate, which AVI "
                           "needs; convert them instead\n");
    if (hasAverage && hasContainer)
    {
        const double ratio = av_q2d(container) / av_q2d(average);
        if (ratio > kSteadyRateRatio || ratio < 1 / kSteadyRateRatio)
            return;
    }
    ost->stream->time_base = av_inv_q(hasAverage ? average : container);
}

void SetupStreamCopy(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist)
{
    AVCodecParameters* out = ost->stream->codecpar;
    const AVCodecParameters* in = ist->stream->codecpar;
    AVFormatContext* file = run->context->outputFiles[ost->fileIndex];
    unsigned forcedTag = out->codec_tag;
    if (in->codec_type == AVMEDIA_TYPE_AUDIO && run->context->audioVolume != 256)
        TranscodeFail(run, "-acodec copy and -vol are incompatible (frames are not decoded)\n");
    if (avcodec_parameters_copy(out, in) < 0)
        TranscodeFail(run, "Could not copy stream parameters\n");
    out->codec_tag = forcedTag ? forcedTag : (TagMapsToCodec(file->oformat, in) ? in->codec_tag : 0);
    ost->stream->time_base = ist->stream->time_base;
    ost->stream->avg_frame_rate = ist->stream->avg_frame_rate;
    ost->stream->r_frame_rate = ist->stream->r_frame_rate;
    TimeCopiedPicturesInFrames(run, ost, ist);
    ost->stream->sample_aspect_ratio = ist->stream->sample_aspect_ratio;
    // The aspect is the shown picture's: a picture shown turned a quarter stores it the other way.
    double aspect = ost->setup->displayAspectRatio;
    const int turn = in->codec_type == AVMEDIA_TYPE_VIDEO ? media::StreamTurn(ist->stream) : 0;
    if (aspect > 0 && media::TurnSwapsSides(turn))
        aspect = 1.0 / aspect;
    if (in->codec_type == AVMEDIA_TYPE_VIDEO && aspect > 0 && in->width > 0 && in->height > 0)
        out->sample_aspect_ratio = ost->stream->sample_aspect_ratio = av_d2q(aspect * in->height / in->width, 255);
    if (turn && !copiedturn::KeepTurn(file, ost->stream, ist->stream) &&
        !(run->job && run->job->m_record.segmentNumber > 1))
        ConverterMessage("The copied pictures are shown turned %d degrees, and this target (%s) cannot say so: "
                         "players show them as stored, %s; convert them to have them stand as shown\n",
                         turn, file->oformat->name, turn == 180 ? "upside down" : "on their side");
    if (in->codec_type == AVMEDIA_TYPE_AUDIO &&
        ((in->codec_id == AV_CODEC_ID_MP3 && in->block_align == 1) || in->codec_id == AV_CODEC_ID_AC3))
        out->block_align = 0;
}

// The Matroska muxer holds a cluster in memory until it closes it (at a key picture once it has some
// bytes, or at 5 MB or 5 s): the file grows a cluster at a time, and a size limit would be seen up to
// a whole cluster late, a part of a high-rate source or one of rare key pictures ending far past it.
// A size split holds its clusters small.
void HoldClustersSmall(const TranscodeContext* context, AVFormatContext* file)
{
    const char* const kOption = "cluster_size_limit";
    int64_t held = 0;
    if (!context->fileSizeLimit || !file->priv_data || av_opt_get_int(file->priv_data, kOption, 0, &held) < 0)
        return;
    if (held <= 0 || held > kMostHeldClusterBytes)
        av_opt_set_int(file->priv_data, kOption, kMostHeldClusterBytes, 0);
}

// libx264 keeps its statistics itself, by default in one file of the working folder for every
// job: it is pointed at the job's own pass log instead. Pass 2 needs that file to exist. True when
// the encoder handles its statistics itself.
bool SetupEncoderOwnPassLog(TranscodeRun* run, OutputStreamRecord* ost, const std::string& name)
{
    const AVCodec* codec = ost->setup->encoder;
    if (!codec || strcmp(codec->name, "libx264") != 0)
        return false;
    if (ost->encoder->flags & AV_CODEC_FLAG_PASS2)
    {
        FILE* file = fopen(name.c_str(), "rb");
        if (!file)
            TranscodeFail(run, "Cannot read log file '%s' for pass-2 encoding: %s\n", name.c_str(), strerror(errno));
        fclose(file);
    }
    av_dict_set(&ost->setup->privateOptions, "stats", name.c_str(), 0);
    return true;
}

// Two-pass statistics: pass 1 writes "<prefix>-<stream>.log", pass 2 reads it whole.
void SetupPassLog(TranscodeRun* run, OutputStreamRecord* ost, int streamNumber)
{
    AVCodecContext* enc = ost->encoder;
    if (!(enc->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2)))
        return;
    std::string name = std::string(run->context->passLogPrefix ? run->context->passLogPrefix : "ffmpeg2pass") + "-" +
                       std::to_string(streamNumber) + ".log";
    if (SetupEncoderOwnPassLog(run, ost, name))
        return;
    if (enc->flags & AV_CODEC_FLAG_PASS1)
    {
        ost->passLogFile = fopen(name.c_str(), "wb");
        if (!ost->passLogFile)
            TranscodeFail(run, "Cannot write log file '%s' for pass-1 encoding: %s\n", name.c_str(), strerror(errno));
        return;
    }
    FILE* file = fopen(name.c_str(), "rb");
    if (!file)
        TranscodeFail(run, "Cannot read log file '%s' for pass-2 encoding: %s\n", name.c_str(), strerror(errno));
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    char* text = size >= 0 ? static_cast<char*>(av_malloc(size + 1)) : nullptr;
    if (!text)
    {
        fclose(file);
        TranscodeFail(run, "Could not allocate log buffer\n");
    }
    size_t read = fread(text, 1, size, file);
    fclose(file);
    text[read] = 0;
    av_free(enc->stats_in);
    enc->stats_in = text;
}

// The encoders whose own stream says that its codes span the full range, which players follow; every
// other stream is read as limited range whatever the container says.
const char* const kFullRangeEncoders[] = {"libx264", "libx265", "mjpeg", "ljpeg"};

static bool SaysFullRange(const AVCodec* codec)
{
    for (const char* name : kFullRangeEncoders)
        if (codec && !strcmp(codec->name, name))
            return true;
    return false;
}

// The colour of an output stream's codes and its tags, as players and devices read the output: an
// SD picture's codes in BT.601's matrix and an HD picture's in BT.709's, whatever the source's matrix
// or the file says, and limited range unless the output's own stream says full range (x264's, a
// JPEG's). There, a range told by the tags alone (a phone's full-range H.264, a PNG) stays full;
// a full-range format's (a camera's MJPEG) into an encoder's limited one is made limited, as devices
// take it. The primaries and the curve stay the source's. Every output is tagged so, where its codec
// or container holds it. An HDR picture shown as SDR comes in BT.709's matrix, limited range, and is
// converted the same way.
static void SetOutputColour(OutputStreamRecord* ost, const AVCodecParameters* in, const media::PictureColour& source)
{
    AVCodecContext* enc = ost->encoder;
    const AVPixFmtDescriptor* target = av_pix_fmt_desc_get(enc->pix_fmt);
    const bool rgb = target && (target->flags & AV_PIX_FMT_FLAG_RGB);
    const bool toldFull = source.range == AVCOL_RANGE_JPEG && !media::IsFullRangeFormat(in->format);
    ost->targetMatrix = media::AssumedColour(enc->width, enc->height).matrix;
    ost->targetFull = media::IsFullRangeFormat(enc->pix_fmt) || (toldFull && SaysFullRange(ost->setup->encoder));
    enc->color_primaries = source.primaries;
    enc->color_trc = source.transfer;
    if (rgb)
        return;
    enc->colorspace = ost->targetMatrix;
    enc->color_range = ost->targetFull ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
}

// The encoders whose pictures are whole blocks of their colour planes, which do not open with a
// side that is not (libx264 and libxvid at 4:2:0 take neither an odd width nor an odd height, WMV an
// odd width): whether the height counts too.
struct WholeChromaEncoder
{
    const char* name;
    bool height;
};
const WholeChromaEncoder kWholeChromaEncoders[] = {
    {"libx264", true}, {"libx264rgb", true}, {"libxvid", true}, {"libx265", true}, {"wmv1", false}, {"wmv2", false},
};

// A source of odd size (a screen capture, a cropped clip) whose size the output keeps is brought to
// what such an encoder takes, as a device's encoder needs it: a side of several pixels loses the
// pixels past its last whole block at the right or bottom edge, one narrower than a block is padded
// to it; the log says so. Sizes asked are whole blocks already (-s takes even sizes alone).
static void WholeChromaBlocks(OutputStreamRecord* ost, const InputStreamRecord* ist)
{
    AVCodecContext* enc = ost->encoder;
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(enc->pix_fmt);
    const AVCodec* codec = ost->setup->encoder;
    if (!format || !codec)
        return;
    const WholeChromaEncoder* listed = nullptr;
    for (const WholeChromaEncoder& entry : kWholeChromaEncoders)
        if (!strcmp(codec->name, entry.name))
            listed = &entry;
    if (!listed)
        return;
    const int before[2] = {enc->width, enc->height};
    int* sides[2] = {&enc->width, &enc->height};
    int* crops[2] = {&ost->cropRight, &ost->cropBottom};
    int* pads[2] = {&ost->padRight, &ost->padBottom};
    const int blocks[2] = {1 << format->log2_chroma_w, listed->height ? 1 << format->log2_chroma_h : 1};
    bool padded = false;
    for (int i = 0; i < 2; ++i)
    {
        const int rest = *sides[i] % blocks[i];
        if (!rest)
            continue;
        if (*sides[i] > blocks[i])
        {
            *crops[i] += rest;
            *sides[i] -= rest;
        }
        else
        {
            *pads[i] += blocks[i] - rest;
            *sides[i] += blocks[i] - rest;
            padded = true;
        }
    }
    if (enc->width != before[0] || enc->height != before[1])
        ConverterMessage("Input Stream #%d.%d: its %dx%d pictures are %s to %dx%d, which %s takes\n", ist->fileIndex,
                         ist->streamIndex, before[0], before[1], padded ? "padded" : "cropped", enc->width, enc->height,
                         codec->name);
}

void SetupVideoEncoding(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist)
{
    TranscodeContext* context = run->context;
    AVCodecContext* enc = ost->encoder;
    const AVCodecParameters* in = ist->stream->codecpar;
    if (in->format == AV_PIX_FMT_NONE)
        TranscodeFail(run, "Video pixel format is unknown, stream cannot be decoded\n");
    ost->cropTop = context->cropTop;
    ost->cropBottom = context->cropBottom;
    ost->cropLeft = context->cropLeft;
    ost->cropRight = context->cropRight;
    ost->padTop = context->padTop;
    ost->padBottom = context->padBottom;
    ost->padLeft = context->padLeft;
    ost->padRight = context->padRight;
    const std::string hdr = HdrToSdr::Note(in);
    const bool asked = ost->setup->pixelFormatAsked;
    if (!hdr.empty())
    {
        if (!run->job || !run->job->m_record.hdrTold)
            ConverterMessage("%s\n", hdr.c_str());
        if (run->job)
            run->job->m_record.hdrTold = true;
        // The pictures come as 8-bit SDR ones: a depth taken over from the source would only pad
        // them. A format asked for is kept: the SDR pictures are scaled into it.
        if (!asked)
            enc->pix_fmt = HdrToSdr::ShownFormat(ost->setup->encoder, enc->pix_fmt);
    }
    else if (const AVPixFmtDescriptor* source = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(in->format)))
    {
        // An SDR source of more than 8 bits is shown by a device as its 8-bit cut, in its own colour.
        if (source->comp[0].depth > 8 && !(source->flags & AV_PIX_FMT_FLAG_RGB) && !asked)
            enc->pix_fmt = HdrToSdr::ShownFormat(ost->setup->encoder, enc->pix_fmt);
    }
    // The blocks are those of the format the encoder is given, once it is settled: a 4:4:4 source
    // shown in 4:2:0 needs whole 4:2:0 blocks.
    WholeChromaBlocks(ost, ist);
    const bool banded = ost->cropTop || ost->cropBottom || ost->cropLeft || ost->cropRight || ost->padTop ||
                        ost->padBottom || ost->padLeft || ost->padRight;
    const media::PictureColour colour = hdr.empty() ? media::StreamColour(in) : HdrToSdr::ShownColour();
    SetOutputColour(ost, in, colour);
    const bool sourceFull = colour.range == AVCOL_RANGE_JPEG || media::IsFullRangeFormat(in->format);
    ost->convertPicture = banded || in->width != enc->width || in->height != enc->height ||
                          in->format != enc->pix_fmt || !media::SameMatrix(ost->targetMatrix, colour.matrix) ||
                          sourceFull != ost->targetFull;
    if (!ost->convertPicture)
        return;
    AllocateTargetPicture(run, ost);
}

// libx264's flag for its AVX-512 routines among the instruction sets it is told to use.
const unsigned kX264Avx512 = 1u << 16;

// The instruction sets libx264 finds on this processor, by its own detection in the library the
// encoders use; 0 when it cannot be asked.
unsigned X264ProcessorSets()
{
    static const unsigned sets = [] {
        std::string path;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                if (!info->dlpi_name || !strstr(info->dlpi_name, "/libx264.so"))
                    return 0;
                *static_cast<std::string*>(data) = info->dlpi_name;
                return 1;
            },
            &path);
        void* library = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        auto detect = library ? reinterpret_cast<unsigned (*)()>(dlsym(library, "x264_cpu_detect")) : nullptr;
        const unsigned found = detect ? detect() : 0;
        if (library)
            dlclose(library);
        return found;
    }();
    return sets;
}

// libx264's AVX-512 routines read bytes of its own buffers that it never set, and what it encodes
// depends on them: on a processor with AVX-512 the pictures came out as the heap happened to be
// left by the work before. The parts of a time split after the first, whose encoder opens on a
// thread that encoded or scaled before, came out differently from run to run (a part of 8 s six
// ways in six runs) and unlike the one-thread run's. libx264 is told every instruction set it
// finds but AVX-512, unless x264's own option text names the sets.
void KeepX264OffAvx512(AVDictionary** options)
{
    const unsigned sets = X264ProcessorSets();
    if (!(sets & kX264Avx512) || EncoderMemory::X264TextSets(*options, "asm"))
        return;
    const std::string chosen = "asm=" + std::to_string(sets & ~kX264Avx512);
    const AVDictionaryEntry* own = av_dict_get(*options, "x264-params", nullptr, 0);
    const std::string text = own && own->value && *own->value ? std::string(own->value) + ":" + chosen : chosen;
    av_dict_set(options, "x264-params", text.c_str(), 0);
}

// The threads of an encoder left to choose them: the job's share of the cores, and for x264 what
// its pictures need of that share.
int AutomaticEncoderThreads(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const AVCodecContext* enc = ost->encoder;
    if (enc->codec_type != AVMEDIA_TYPE_VIDEO || strcmp(ost->setup->encoder->name, "libx264") != 0)
        return run->codecThreads;
    double work = 1.0; // "medium", x264's own choice
    const AVDictionaryEntry* preset = av_dict_get(ost->setup->privateOptions, "preset", nullptr, 0);
    for (const auto& entry : kX264PresetWork)
        if (preset && strcmp(preset->value, entry.preset) == 0)
        {
            work = entry.work;
            break;
        }
    return RunningConversions::ThreadsForPictures(llround(work * enc->width * enc->height), kPixelsPerX264Thread,
                                                  run->codecThreads);
}

// The header a text subtitle encoder starts from where the source gave none of its own: one default
// style, white text at the bottom. The ASS encoders write it into the output (text subtitles into
// Matroska); SubRip, MP4 text and WebVTT read their styles from it.
const char kDefaultAssHeader[] =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 384\r\nPlayResY: 288\r\n\r\n[V4+ Styles]\r\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding\r\n"
    "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\r\n\r\n"
    "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";

// The ASS header of a source stream that carries one: an ASS or SSA stream's own (its script info
// and styles), which its lines name their styles from; nullptr for any other stream.
const AVCodecParameters* SourceAssHeader(const AVStream* source)
{
    if (!source)
        return nullptr;
    const AVCodecParameters* par = source->codecpar;
    if ((par->codec_id != AV_CODEC_ID_ASS && par->codec_id != AV_CODEC_ID_SSA) || !par->extradata ||
        par->extradata_size <= 0)
        return nullptr;
    return par;
}

// A subtitle encoder opens only with a time base (the times it is given are microseconds), and every
// text one only with an ASS header, which it parses as it opens (it takes the decoded cues as ASS
// lines): the source stream's own where it has one, so that its styles stay with the lines that
// name them, else the default one, unless the encoder has one.
bool PrepareSubtitleEncoder(AVCodecContext* enc, const AVStream* source)
{
    if (enc->codec_type != AVMEDIA_TYPE_SUBTITLE)
        return true;
    if (enc->time_base.num <= 0 || enc->time_base.den <= 0)
        enc->time_base = AV_TIME_BASE_Q;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(enc->codec_id);
    if (!descriptor || !(descriptor->props & AV_CODEC_PROP_TEXT_SUB) || enc->subtitle_header)
        return true;
    const AVCodecParameters* own = SourceAssHeader(source);
    const uint8_t* header = own ? own->extradata : reinterpret_cast<const uint8_t*>(kDefaultAssHeader);
    const int size = own ? own->extradata_size : static_cast<int>(sizeof(kDefaultAssHeader) - 1);
    enc->subtitle_header = static_cast<uint8_t*>(av_mallocz(size + 1));
    if (!enc->subtitle_header)
        return false;
    memcpy(enc->subtitle_header, header, size);
    enc->subtitle_header_size = size;
    return true;
}

int OpenEncoders(TranscodeRun* run, SetupError* error)
{
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        if (!ost->encodingNeeded)
            continue;
        const AVCodec* codec = ost->setup->encoder;
        if (!codec)
        {
            error->Set("Unsupported codec for output stream #%d.%d", ost->fileIndex, ost->index);
            return kSetupFailed;
        }
        const bool automaticThreads = !ost->encoder->thread_count;
        if (automaticThreads)
            ost->encoder->thread_count = AutomaticEncoderThreads(run, ost);
        if (!PrepareSubtitleEncoder(ost->encoder, run->inputStreams[ost->sourceIndex]->stream))
            return kOutOfMemory;
        AVDictionary* options = nullptr;
        av_dict_copy(&options, ost->setup->privateOptions, 0);
        if (strcmp(codec->name, "libx264") == 0)
        {
            EncoderMemory::BoundX264(ost->encoder, &options, automaticThreads);
            KeepX264OffAvx512(&options);
        }
        media::KeepEncodedPeaks(codec, &options);
        int result = EngineOpenCodec(ost->encoder, codec, &options);
        av_dict_free(&options);
        if (result < 0)
        {
            error->Set("Error while opening codec for output stream #%d.%d - maybe incorrect parameters such as "
                       "bit_rate, rate, width or height",
                       ost->fileIndex, ost->index);
            return kSetupFailed;
        }
        unsigned forcedTag = ost->encoder->codec_tag;
        if (avcodec_parameters_from_context(ost->stream->codecpar, ost->encoder) < 0)
            return kOutOfMemory;
        ost->stream->codecpar->codec_tag = forcedTag;
        ost->stream->time_base = ost->encoder->time_base;
        if (ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO)
            ost->stream->avg_frame_rate = ost->encoder->framerate;
        if (ost->encoder->codec_type == AVMEDIA_TYPE_AUDIO)
        {
            ost->fifo = av_audio_fifo_alloc(ost->encoder->sample_fmt, ost->encoder->ch_layout.nb_channels, 1024);
            ost->convertedFrame = av_frame_alloc();
            if (!ost->fifo || !ost->convertedFrame)
                return kOutOfMemory;
        }
    }
    return 0;
}

int OpenDecoders(TranscodeRun* run, SetupError* error)
{
    TranscodeContext* context = run->context;
    for (size_t i = 0; i < run->inputStreams.size(); ++i)
    {
        InputStreamRecord* ist = run->inputStreams[i];
        if (!ist->decodingNeeded)
            continue;
        const AVCodecParameters* par = ist->stream->codecpar;
        const AVCodec* codec = i < static_cast<size_t>(context->inputDecoderCount) && context->inputDecoders[i]
                                   ? context->inputDecoders[i]
                                   : avcodec_find_decoder(par->codec_id);
        if (!codec)
        {
            error->Set("Unsupported codec (id=%d) for input stream #%d.%d", par->codec_id, ist->fileIndex,
                       ist->streamIndex);
            return kSetupFailed;
        }
        ist->decoder = avcodec_alloc_context3(codec);
        ist->frame = av_frame_alloc();
        if (!ist->decoder || !ist->frame || avcodec_parameters_to_context(ist->decoder, par) < 0)
            return kOutOfMemory;
        ist->decoder->pkt_timebase = ist->stream->time_base;
        ist->decoder->thread_count = run->codecThreads;
        if (!context->threadCount && par->codec_type == AVMEDIA_TYPE_VIDEO)
            ist->decoder->thread_count = RunningConversions::ThreadsForPictures(
                static_cast<int64_t>(par->width) * par->height, kPixelsPerDecoderThread, run->codecThreads);
        AVDictionary* options = nullptr;
        if (i < static_cast<size_t>(context->inputDecoderCount))
            av_dict_copy(&options, context->inputDecoderOptions[i], 0);
        int result = EngineOpenCodec(ist->decoder, codec, &options);
        av_dict_free(&options);
        if (result < 0)
        {
            error->Set("Error while opening codec for input stream #%d.%d", ist->fileIndex, ist->streamIndex);
            return kSetupFailed;
        }
    }
    return 0;
}

int SetupBitstreamFilters(OutputStreamRecord* ost, const AVOutputFormat* format)
{
    std::string chain = ost->setup->bitstreamFilters ? ost->setup->bitstreamFilters : "";
    // A copy the container holds only in another form is converted to it before any filter asked.
    if (const char* needed = ost->encodingNeeded ? nullptr : StartCodeFilterForCopy(format, ost->stream->codecpar))
        chain = chain.empty() ? needed : std::string(needed) + "," + chain;
    if (chain.empty())
        return 0;
    size_t start = 0;
    AVCodecParameters* par = ost->stream->codecpar;
    while (start <= chain.size())
    {
        size_t comma = chain.find(',', start);
        std::string name = chain.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? chain.size() + 1 : comma + 1;
        const AVBitStreamFilter* filter = av_bsf_get_by_name(name.c_str());
        AVBSFContext* bsf = nullptr;
        if (!filter || av_bsf_alloc(filter, &bsf) < 0)
            return kOutOfMemory;
        ost->filters.push_back(bsf);
        if (avcodec_parameters_copy(bsf->par_in, par) < 0)
            return kOutOfMemory;
        bsf->time_base_in = ost->stream->time_base;
        if (av_bsf_init(bsf) < 0)
            return kSetupFailed;
        par = bsf->par_out;
    }
    // The header names the configuration in the form the filters give the packets.
    AVCodecParameters* out = ost->stream->codecpar;
    if (par != out && par->extradata_size > 0)
    {
        uint8_t* extradata = static_cast<uint8_t*>(av_mallocz(par->extradata_size + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!extradata)
            return kOutOfMemory;
        memcpy(extradata, par->extradata, par->extradata_size);
        av_free(out->extradata);
        out->extradata = extradata;
        out->extradata_size = par->extradata_size;
    }
    return 0;
}

// Chooses the source input stream of every output stream.
// Which of its file's sound tracks the first sound output takes, where the file has several: the
// closing note names it, since the others are left out (a second track may hold the sound that
// was meant, behind a silent first one).
void NoteSoundTrackTaken(TranscodeRun* run)
{
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        if (ost->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        const InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        const AVFormatContext* file = run->context->inputFiles[ist->fileIndex];
        int tracks = 0, taken = 0;
        for (unsigned s = 0; s < file->nb_streams; ++s)
            if (file->streams[s]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            {
                ++tracks;
                if (static_cast<int>(s) == ist->streamIndex)
                    taken = tracks;
            }
        run->job->m_soundTracks = tracks;
        run->job->m_soundTrackTaken = taken;
        return;
    }
}

void PairStreams(TranscodeRun* run)
{
    TranscodeContext* context = run->context;
    int outputCount = static_cast<int>(run->outputStreams.size());
    if (context->streamMapCount && context->streamMapCount != outputCount)
        TranscodeFail(run, "Number of stream maps must match number of output streams\n");
    for (int i = 0; i < context->streamMapCount; ++i)
    {
        const StreamMap& map = context->streamMaps[i];
        if (map.file < 0 || map.file >= context->inputFileCount || map.stream < 0 ||
            map.stream >= static_cast<int>(context->inputFiles[map.file]->nb_streams))
            TranscodeFail(run, "Could not find input stream #%d.%d\n", map.file, map.stream);
        if (map.syncFile < 0 || map.syncFile >= context->inputFileCount || map.syncStream < 0 ||
            map.syncStream >= static_cast<int>(context->inputFiles[map.syncFile]->nb_streams))
            TranscodeFail(run, "Could not find sync stream #%d.%d\n", map.syncFile, map.syncStream);
    }
    for (int i = 0; i < outputCount; ++i)
    {
        OutputStreamRecord* ost = run->outputStreams[i];
        AVMediaType type = ost->stream->codecpar->codec_type;
        int source = -1;
        if (context->streamMapCount)
        {
            const StreamMap& map = context->streamMaps[i];
            source = run->inputStreamBase[map.file] + map.stream;
            if (run->inputStreams[source]->stream->codecpar->codec_type != type)
                TranscodeFail(run, "Codec type mismatch for mapping #%d.%d -> #%d.%d\n", map.file, map.stream,
                              ost->fileIndex, ost->index);
            ost->syncStream = run->inputStreams[run->inputStreamBase[map.syncFile] + map.syncStream];
        }
        else
        {
            auto fits = [&](InputStreamRecord* ist) {
                if (ist->stream->codecpar->codec_type != type || ist->stream->discard == AVDISCARD_ALL)
                    return false;
                // Pictures come from the main picture: not a cover, not a second picture stream.
                if (type == AVMEDIA_TYPE_VIDEO &&
                    media::MainPictureStream(context->inputFiles[ist->fileIndex]) != ist->streamIndex)
                    return false;
                if (!context->programId)
                    return true;
                AVFormatContext* file = context->inputFiles[ist->fileIndex];
                for (unsigned p = 0; p < file->nb_programs; ++p)
                    if (file->programs[p]->id == context->programId)
                        for (unsigned k = 0; k < file->programs[p]->nb_stream_indexes; ++k)
                            if (static_cast<int>(file->programs[p]->stream_index[k]) == ist->streamIndex)
                                return true;
                return false;
            };
            for (size_t j = 0; j < run->inputStreams.size() && source < 0; ++j)
                if (run->inputStreams[j]->discard && fits(run->inputStreams[j]))
                    source = static_cast<int>(j);
            for (size_t j = run->inputStreams.size(); j-- > 0 && source < 0;)
                if (fits(run->inputStreams[j]))
                    source = static_cast<int>(j);
            if (source < 0)
                TranscodeFail(run, "Could not find input stream matching output stream #%d.%d\n", ost->fileIndex,
                              ost->index);
            ost->syncStream = run->inputStreams[source];
        }
        ost->sourceIndex = source;
        run->inputStreams[source]->discard = 0;
    }
    NoteSoundTrackTaken(run);
}

// Why an output would hold no stream, in the words of the other refusals: what the source lacks of
// what the target holds (a photograph into a sound format), or else that the options left out all
// the source has.
std::string NoStreamReason(const TranscodeContext* context, const AVFormatContext* output)
{
    bool picture = false, sound = false;
    for (int f = 0; f < context->inputFileCount; ++f)
        for (unsigned s = 0; s < context->inputFiles[f]->nb_streams; ++s)
        {
            const AVStream* stream = context->inputFiles[f]->streams[s];
            picture |= stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                       !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
            // A sound track that holds no packet is no sound (a muted camera's).
            sound |= stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
                     !media::HoldsNoPacket(context->inputFiles[f], static_cast<int>(s));
        }
    const AVOutputFormat* format = output->oformat;
    // Sound formats that carry a cover name PNG as their video codec: they hold no pictures.
    const bool holdsPicture = format->video_codec != AV_CODEC_ID_NONE && format->video_codec != AV_CODEC_ID_PNG;
    const bool holdsSound = format->audio_codec != AV_CODEC_ID_NONE;
    const char* lacks = nullptr;
    if (holdsSound && !sound && (!holdsPicture || !picture))
        lacks = holdsPicture ? "picture or sound" : "sound";
    else if (holdsPicture && !picture && !holdsSound)
        lacks = "picture";
    const char* source = context->inputFileCount > 0 ? context->inputFiles[0]->url : output->url;
    char text[1024];
    if (lacks)
        snprintf(text, sizeof(text), "%s: the source has no %s that this target (%s) can use\n", source, lacks,
                 format->name);
    else
        snprintf(text, sizeof(text),
                 "%s: the options leave out all the picture and sound of the source that this target (%s) can "
                 "use\n",
                 source, format->name);
    return text;
}

void BuildTables(TranscodeRun* run)
{
    TranscodeContext* context = run->context;
    run->files.resize(context->inputFileCount);
    for (int f = 0; f < context->inputFileCount; ++f)
    {
        run->inputStreamBase.push_back(static_cast<int>(run->inputStreams.size()));
        AVFormatContext* file = context->inputFiles[f];
        for (unsigned s = 0; s < file->nb_streams; ++s)
        {
            InputStreamRecord* ist = new InputStreamRecord;
            run->inputStreams.push_back(ist);
            ist->fileIndex = f;
            ist->streamIndex = static_cast<int>(s);
            ist->stream = file->streams[s];
            ist->turn = media::StreamTurn(ist->stream);
        }
        run->files[f].streamCount = static_cast<int>(file->nb_streams);
    }
    for (int f = 0; f < context->outputFileCount; ++f)
    {
        AVFormatContext* file = context->outputFiles[f];
        for (unsigned s = 0; s < file->nb_streams; ++s)
        {
            OutputStreamRecord* ost = new OutputStreamRecord;
            run->outputStreams.push_back(ost);
            ost->fileIndex = f;
            ost->index = static_cast<int>(s);
            ost->stream = file->streams[s];
            ost->setup = &context->outputStreams[f][s];
            ost->encoder = ost->setup->codecContext;
            ost->encodingNeeded = !ost->setup->streamCopy;
            ost->packet = av_packet_alloc();
            if (!ost->packet)
                throw std::bad_alloc();
        }
    }
}

// A sound encoder that primes its decoder (MP3's, AAC's) times its first packets before zero. A
// container that cannot hold such times (AVI, FLV) has every stream of the file moved on by the
// priming before the first packet, so that the pictures wait for the sound as in the source: moved
// by the muxer once the first sound packet came, the first picture had already gone at zero, and
// the sound started late against it (0.14 s for MP3 at 8 kHz).
void OffsetPrimedSound(TranscodeRun* run, int fileIndex)
{
    AVFormatContext* file = run->context->outputFiles[fileIndex];
    if (file->oformat->flags & AVFMT_TS_NEGATIVE)
        return;
    int64_t priming = 0;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        const AVCodecContext* enc = ost->encoder;
        if (ost->fileIndex == fileIndex && ost->encodingNeeded && enc->codec_type == AVMEDIA_TYPE_AUDIO &&
            enc->initial_padding > 0 && enc->sample_rate > 0)
            priming =
                std::max(priming, av_rescale_rnd(enc->initial_padding, AV_TIME_BASE, enc->sample_rate, AV_ROUND_UP));
    }
    file->output_ts_offset += priming;
}

// A segment that follows one whose streams' clocks stepped reads on where that one noted, with its
// clocks (JobRecord::clockResume).
void ResumeClocks(TranscodeRun* run)
{
    const ClockResume& resume = run->job->m_record.clockResume;
    if (resume.position < 0 || resume.clocks.size() != run->inputStreams.size())
        return;
    for (size_t i = 0; i < resume.clocks.size(); ++i)
        run->inputStreams[i]->clock = resume.clocks[i];
}

// A copied stream whose codec the target's container cannot name (MP2 sound copied into FLV, PCM
// into a transport stream, which would write it as data no player reads) is refused before anything
// is written, and the log names the stream, so that the user knows what to convert instead.
static bool CopiesFitTheContainer(const TranscodeRun* run, int file)
{
    const AVOutputFormat* format = run->context->outputFiles[file]->oformat;
    bool fit = true;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        if (ost->fileIndex != file || ost->encodingNeeded)
            continue;
        const AVCodecParameters* par = ost->stream->codecpar;
        const bool sound = par->codec_type == AVMEDIA_TYPE_AUDIO;
        if ((!sound && par->codec_type != AVMEDIA_TYPE_VIDEO) || ContainerNamesCodec(format, par))
            continue;
        const InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        ConverterMessage(
            "This target's container (%s) cannot hold the %s of stream #%d.%d (%s) as it is copied: convert "
            "it instead of copying it\n",
            format->name, sound ? "sound" : "picture", ist->fileIndex, ist->streamIndex,
            avcodec_get_name(par->codec_id));
        fit = false;
    }
    return fit;
}

// The metadata maps asked (-map_meta_data): each copies an input file's metadata to an output file.
// 0, or kSetupFailed for a map that names a file there is not.
int CopyMetaData(TranscodeContext* context, SetupError* error)
{
    for (int i = 0; i < context->metaDataMapCount; ++i)
    {
        const MetaDataMap& map = context->metaDataMaps[i];
        if (map.outputFile < 0 || map.outputFile >= context->outputFileCount)
        {
            error->Set("Invalid output file index %d map_meta_data(%d,%d)", map.outputFile, map.outputFile,
                       map.inputFile);
            return kSetupFailed;
        }
        if (map.inputFile < 0 || map.inputFile >= context->inputFileCount)
        {
            error->Set("Invalid input file index %d map_meta_data(%d,%d)", map.inputFile, map.outputFile,
                       map.inputFile);
            return kSetupFailed;
        }
        av_dict_copy(&context->outputFiles[map.outputFile]->metadata, context->inputFiles[map.inputFile]->metadata, 0);
    }
    return 0;
}

// The log's stream mapping: the input stream of every output stream, and the stream it keeps in step
// with where that is another.
void TellStreamMapping(const TranscodeRun* run)
{
    ConverterInfo("Stream mapping:\n");
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        char sync[64] = "";
        if (ost->syncStream != ist)
            snprintf(sync, sizeof(sync), " [sync #%d.%d]", ost->syncStream->fileIndex, ost->syncStream->streamIndex);
        ConverterInfo("  Stream #%d.%d -> #%d.%d%s\n", ist->fileIndex, ist->streamIndex, ost->fileIndex, ost->index,
                      sync);
    }
}

// Outputs that are all RTP streams: their session description goes to standard output.
void PrintSdpOfRtp(TranscodeContext* context)
{
    bool allRtp = context->outputFileCount > 0;
    for (int f = 0; f < context->outputFileCount; ++f)
        allRtp = allRtp && !strcmp(context->outputFiles[f]->oformat->name, "rtp");
    if (allRtp)
    {
        char sdp[kSdpCapacity] = "";
        av_sdp_create(context->outputFiles, context->outputFileCount, sdp, sizeof(sdp));
        printf("SDP:\n%s\n", sdp);
        fflush(stdout);
    }
}
} // namespace

const char* KindName(AVMediaType type)
{
    return type == AVMEDIA_TYPE_VIDEO ? "picture" : type == AVMEDIA_TYPE_AUDIO ? "sound" : "subtitle";
}

int SetupRun(TranscodeRun* run)
{
    TranscodeContext* context = run->context;
    // Decided once per run, from the conversions running when it opens its codecs.
    run->codecThreads = RunningConversions::ThreadsFor(context->threadCount);
    // Refused as the job's other refusals are: the job fails with the reason and leaves no file.
    for (int f = 0; f < context->outputFileCount; ++f)
        if (!context->outputFiles[f]->nb_streams)
        {
            ConverterMessage("%s", NoStreamReason(context, context->outputFiles[f]).c_str());
            return kSetupFailed;
        }
    BuildTables(run);
    ResumeClocks(run);
    PairStreams(run);
    for (size_t i = 0; i < run->outputStreams.size(); ++i)
    {
        OutputStreamRecord* ost = run->outputStreams[i];
        InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        if (!av_dict_get(ost->stream->metadata, "language", nullptr, 0))
        {
            AVDictionaryEntry* language = av_dict_get(ist->stream->metadata, "language", nullptr, 0);
            if (language)
                av_dict_set(&ost->stream->metadata, "language", language->value, 0);
        }
        if (!ost->encodingNeeded)
        {
            SetupStreamCopy(run, ost, ist);
            continue;
        }
        ist->decodingNeeded = 1;
        if (ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO)
            SetupVideoEncoding(run, ost, ist);
        SetupPassLog(run, ost, static_cast<int>(i));
    }

    SetupError error;
    int result = OpenEncoders(run, &error);
    if (!result)
        result = OpenDecoders(run, &error);
    if (!result)
        result = CopyMetaData(context, &error);
    for (OutputStreamRecord* ost : run->outputStreams)
        if (!result)
            result = SetupBitstreamFilters(ost, context->outputFiles[ost->fileIndex]->oformat);
    for (int f = 0; !result && f < context->outputFileCount; ++f)
        OffsetPrimedSound(run, f);
    for (int f = 0; !result && f < context->outputFileCount; ++f)
    {
        HoldClustersSmall(context, context->outputFiles[f]);
        InterleaveCloselyForTheSize(run, f);
    }
    for (int f = 0; !result && f < context->outputFileCount; ++f)
        if (!CopiesFitTheContainer(run, f))
            result = kSetupFailed;
    // An output over a file already there is opened, and so emptied, only now that nothing refuses it.
    for (int f = 0; !result && f < context->outputFileCount; ++f)
    {
        AVFormatContext* file = context->outputFiles[f];
        if (!file->pb && !(file->oformat->flags & AVFMT_NOFILE) && avio_open(&file->pb, file->url, AVIO_FLAG_WRITE) < 0)
        {
            error.Set("Could not open output file #%d for writing", f);
            result = kSetupFailed;
        }
    }
    for (int f = 0; !result && f < context->outputFileCount; ++f)
    {
        AVFormatContext* file = context->outputFiles[f];
        if (avformat_write_header(file, nullptr) >= 0)
            continue;
        // A write the system refused (a full disk) is said as what it is.
        if (file->pb && file->pb->error < 0)
            error.Set("Could not write '%s': %s", OutputName(run, f).c_str(),
                      OutputErrorWords(file->pb->error).c_str());
        else
            error.Set("Could not write header for output file #%d (incorrect codec parameters ?)", f);
        result = kSetupFailed;
    }

    TellStreamMapping(run);
    if (result == kSetupFailed && !error.text.empty())
        ConverterMessage("%s\n", error.text.c_str());
    if (!result)
        PrintSdpOfRtp(context);
    return result;
}
