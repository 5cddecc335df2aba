// The transcode loop of one converter run: pairs output streams with input streams, opens the
// codecs, writes the headers, feeds the packet path and ends with the trailers.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "common/LonePause.h"
#include "engine/CodecLock.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/ContainerCodecs.h"
#include "engine/converter/CopiedTurn.h"
#include "engine/converter/EncoderMemory.h"
#include "engine/Engine.h"
#include "engine/MediaOpen.h"
#include "common/FaultGuard.h"
#include "common/SegmentParts.h"
#include "engine/converter/FFMpegEncoder.h"
#include "engine/converter/LeadingPictures.h"
#include "engine/converter/HdrToSdr.h"
#include "engine/converter/PacketPath.h"
#include "engine/converter/ParserSwitch.h"
#include "engine/converter/SoundChangeProof.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/converter/RunningConversions.h"
#include "engine/converter/SegmentCut.h"
#include "engine/converter/TranscodePipeline.h"
#include "engine/media/ShownPicture.h"

#include <windows.h>

#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <mutex>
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
const int kOutOfMemory = -12;
const DWORD kPausedSleepMs = 100;
const DWORD kBackgroundSleepMs = 1;
const DWORD kHeldSleepMs = 1;
const DWORD kTryAgainSleepMs = 1000;
const int kSdpCapacity = 2048;
// Microseconds: the most that a part's sound may run longer or shorter than its source times for
// the next part's sound to go on from where it ended (more is a clock's jump, not sound the
// stepping or a decoder change added).
const int64_t kMostSoundShift = 1000000;
// The most a size split lets the Matroska muxer hold of a cluster before it writes it, well within
// the bytes the limit keeps for the container.
const int64_t kMostHeldClusterBytes = 64 * 1024;
// Microseconds: the most a size split lets the muxer hold a stream's packets while another has none
// (InterleaveCloselyForTheSize).
const int64_t kMostInterleaveDelta = 1000000;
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
    if (turn && !copiedturn::KeepTurn(file, ost->stream, ist->stream) && !(run->job && run->job->m_segmentNumber > 1))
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

// The muxer holds each stream's packets until every stream has one after them, or until they run
// max_interleave_delta (10 s by default) past the stream that has none: while copied sound pauses,
// a size split's file does not grow, and the size is seen up to that late (a part of 493 KB where
// 232 KB were allowed). A size split holds a second at most.
void InterleaveCloselyForTheSize(const TranscodeContext* context, AVFormatContext* file)
{
    if (context->fileSizeLimit &&
        (file->max_interleave_delta <= 0 || file->max_interleave_delta > kMostInterleaveDelta))
        file->max_interleave_delta = kMostInterleaveDelta;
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
    bool banded = ost->cropTop || ost->cropBottom || ost->cropLeft || ost->cropRight || ost->padTop || ost->padBottom ||
                  ost->padLeft || ost->padRight;
    const std::string hdr = HdrToSdr::Note(in);
    const bool asked = ost->setup->pixelFormatAsked;
    if (!hdr.empty())
    {
        if (!run->job || !run->job->m_hdrTold)
            ConverterMessage("%s\n", hdr.c_str());
        if (run->job)
            run->job->m_hdrTold = true;
        HdrToSdr::TagAsShown(enc);
        // The pictures come as 8-bit SDR ones: a depth taken over from the source would only pad
        // them. A format asked for is kept: the SDR pictures are scaled into it.
        if (!asked)
            enc->pix_fmt = HdrToSdr::ShownFormat(ost->setup->encoder, enc->pix_fmt);
    }
    else if (const AVPixFmtDescriptor* source = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(in->format)))
    {
        // An SDR source of more than 8 bits is shown by a device as its 8-bit cut, in its own colour.
        if (source->comp[0].depth > 8 && !(source->flags & AV_PIX_FMT_FLAG_RGB))
        {
            if (!asked)
                enc->pix_fmt = HdrToSdr::ShownFormat(ost->setup->encoder, enc->pix_fmt);
            enc->color_primaries = in->color_primaries;
            enc->color_trc = in->color_trc;
            enc->colorspace = in->color_space;
            if (in->color_range == AVCOL_RANGE_MPEG)
                enc->color_range = AVCOL_RANGE_MPEG;
        }
    }
    ost->convertPicture = banded || in->width != enc->width || in->height != enc->height || in->format != enc->pix_fmt;
    if (!ost->convertPicture)
        return;
    AllocateTargetPicture(run, ost);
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

// The header an ASS subtitle encoder writes where the source gave none of its own (text subtitles
// into Matroska): one default style, white text at the bottom.
const char kDefaultAssHeader[] =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 384\r\nPlayResY: 288\r\n\r\n[V4+ Styles]\r\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding\r\n"
    "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\r\n\r\n"
    "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";

// A subtitle encoder opens only with a time base (the times it is given are microseconds), and an
// ASS one only with a header: the default one, unless it has one.
bool PrepareSubtitleEncoder(AVCodecContext* enc)
{
    if (enc->codec_type != AVMEDIA_TYPE_SUBTITLE)
        return true;
    if (enc->time_base.num <= 0 || enc->time_base.den <= 0)
        enc->time_base = AV_TIME_BASE_Q;
    if ((enc->codec_id != AV_CODEC_ID_ASS && enc->codec_id != AV_CODEC_ID_SSA) || enc->subtitle_header)
        return true;
    const int size = static_cast<int>(sizeof(kDefaultAssHeader) - 1);
    enc->subtitle_header = static_cast<uint8_t*>(av_mallocz(size + 1));
    if (!enc->subtitle_header)
        return false;
    memcpy(enc->subtitle_header, kDefaultAssHeader, size);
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
        if (!PrepareSubtitleEncoder(ost->encoder))
            return kOutOfMemory;
        AVDictionary* options = nullptr;
        av_dict_copy(&options, ost->setup->privateOptions, 0);
        if (strcmp(codec->name, "libx264") == 0)
            EncoderMemory::BoundX264(ost->encoder, &options, automaticThreads);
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

int SetupBitstreamFilters(OutputStreamRecord* ost)
{
    if (!ost->setup->bitstreamFilters)
        return 0;
    std::string chain = ost->setup->bitstreamFilters;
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

int64_t InputDuration(const TranscodeRun* run, int fileIndex);

// A source that stops giving packets: the end of a file that is as it was when the run began is
// its end, even where its header claimed more or its demuxer failed on its last bytes (a file
// already cut short; the share it held is said in the log). A read error before that, or a file
// whose size or time changed under the run, fails the job: what was written is not the whole.
void EndSourceFile(TranscodeRun* run, int fileIndex, int readResult)
{
    AVFormatContext* input = run->context->inputFiles[fileIndex];
    if (!ReadReachedEnd(input, readResult, run->context->inputStates[fileIndex]))
    {
        char reason[AV_ERROR_MAX_STRING_SIZE] = "";
        av_strerror(input->pb && input->pb->error < 0 ? input->pb->error : readResult, reason, sizeof(reason));
        TranscodeFail(run, "%s: reading the source failed before its end (%s); the conversion stops\n", input->url,
                      reason);
    }
    const SourceFileState now = ReadSourceFileState(input->url);
    if (SourceFileChanged(run->context->inputStates[fileIndex], now))
    {
        if (now.size < 0)
            TranscodeFail(run, "%s: the source file went away while it was converted\n", input->url);
        TranscodeFail(run,
                      "%s: the source file changed while it was converted (%lld bytes when the conversion began, "
                      "%lld bytes now); the conversion stops\n",
                      input->url, static_cast<long long>(run->context->inputStates[fileIndex].size),
                      static_cast<long long>(now.size));
    }
    const int64_t claimed = InputDuration(run, fileIndex);
    int64_t reached = 0;
    for (InputStreamRecord* ist : run->inputStreams)
        if (ist->fileIndex == fileIndex && ist->pts != AV_NOPTS_VALUE)
            reached = std::max(reached, ist->pts);
    const std::string shortSource = ShortSourceLine(input->url, reached, claimed);
    if (!shortSource.empty())
        ConverterMessage("%s", shortSource.c_str());
}

const char* KindName(AVMediaType type)
{
    return type == AVMEDIA_TYPE_VIDEO ? "picture" : type == AVMEDIA_TYPE_AUDIO ? "sound" : "subtitle";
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

// The setup of one run; 0, or the result TranscodeMain gives for a failed setup.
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
// clocks (CFFMpegEncoder::m_clockResume).
void ResumeClocks(TranscodeRun* run)
{
    const ClockResume& resume = run->job->m_clockResume;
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
        if ((!sound && par->codec_type != AVMEDIA_TYPE_VIDEO) || ContainerNamesCodec(format, par->codec_id, sound))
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
    for (int i = 0; !result && i < context->metaDataMapCount; ++i)
    {
        const MetaDataMap& map = context->metaDataMaps[i];
        if (map.outputFile < 0 || map.outputFile >= context->outputFileCount)
        {
            error.Set("Invalid output file index %d map_meta_data(%d,%d)", map.outputFile, map.outputFile,
                      map.inputFile);
            result = kSetupFailed;
        }
        else if (map.inputFile < 0 || map.inputFile >= context->inputFileCount)
        {
            error.Set("Invalid input file index %d map_meta_data(%d,%d)", map.inputFile, map.outputFile, map.inputFile);
            result = kSetupFailed;
        }
        else
            av_dict_copy(&context->outputFiles[map.outputFile]->metadata, context->inputFiles[map.inputFile]->metadata,
                         0);
    }
    for (OutputStreamRecord* ost : run->outputStreams)
        if (!result)
            result = SetupBitstreamFilters(ost);
    for (int f = 0; !result && f < context->outputFileCount; ++f)
        OffsetPrimedSound(run, f);
    for (int f = 0; !result && f < context->outputFileCount; ++f)
    {
        HoldClustersSmall(context, context->outputFiles[f]);
        InterleaveCloselyForTheSize(context, context->outputFiles[f]);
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
        if (avformat_write_header(context->outputFiles[f], nullptr) < 0)
        {
            error.Set("Could not write header for output file #%d (incorrect codec parameters ?)", f);
            result = kSetupFailed;
        }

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
    if (result == kSetupFailed && !error.text.empty())
        ConverterMessage("%s\n", error.text.c_str());
    bool allRtp = context->outputFileCount > 0;
    for (int f = 0; f < context->outputFileCount; ++f)
        allRtp = allRtp && !strcmp(context->outputFiles[f]->oformat->name, "rtp");
    if (!result && allRtp)
    {
        char sdp[kSdpCapacity] = "";
        av_sdp_create(context->outputFiles, context->outputFileCount, sdp, sizeof(sdp));
        printf("SDP:\n%s\n", sdp);
        fflush(stdout);
    }
    return result;
}

// Microseconds of one round of a stream's wrapping clock (MPEG's 33-bit one); 0 for a clock that
// does not wrap.
int64_t WrapSpan(const AVStream* st)
{
    return st->pts_wrap_bits > 0 && st->pts_wrap_bits < 63
               ? av_rescale_q(1LL << st->pts_wrap_bits, st->time_base, AV_TIME_BASE_Q)
               : 0;
}

// Whether a stream's clock shows where the file's clock is: a picture or sound stream, also one left out.
bool KeepsTheClock(const InputStreamRecord* ist)
{
    const AVMediaType type = ist->stream->codecpar->codec_type;
    return type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;
}

// Whether the stream is the only one of its file that shows where the file's clock is.
bool AloneInItsFile(const TranscodeRun* run, const InputStreamRecord* ist)
{
    for (const InputStreamRecord* other : run->inputStreams)
        if (other != ist && other->fileIndex == ist->fileIndex && KeepsTheClock(other))
            return false;
    return true;
}

// Whether a step forward of a stream alone in its file, from where its clock expected the packet
// to a decoding time (microseconds from the file's start), is a pause of the stream.
bool IsPauseOfItsFile(const AVFormatContext* file, int64_t dts, int64_t expected)
{
    return expected != INT64_MIN && file->duration != AV_NOPTS_VALUE &&
           IsLonePause(dts - expected, dts, file->duration);
}

// Adds the file's offset and scale and the stream's clock offset to a packet's times, and follows
// the steps of the stream's clock in formats with discontinuous timestamps (StreamClock).
void RetimeOnTheClock(TranscodeRun* run, InputStreamRecord* ist, AVPacket* packet)
{
    TranscodeContext* context = run->context;
    AVStream* st = ist->stream;
    int64_t offset = av_rescale_q(context->inputTimestampOffsets[ist->fileIndex] + ist->clock.Offset(), AV_TIME_BASE_Q,
                                  st->time_base);
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += offset;
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += offset;
    double scale =
        ist->streamIndex < kMaxStreamsPerFile ? context->inputTimestampScales[ist->fileIndex][ist->streamIndex] : 0.0;
    if (scale != 0.0)
    {
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts = static_cast<int64_t>(packet->dts * scale);
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts = static_cast<int64_t>(packet->pts * scale);
    }
    AVFormatContext* file = context->inputFiles[ist->fileIndex];
    if (packet->dts == AV_NOPTS_VALUE || context->copyTimestamps || !(file->iformat->flags & AVFMT_TS_DISCONT) ||
        st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
        return;
    int64_t packetDts = av_rescale_q(packet->dts, st->time_base, AV_TIME_BASE_Q);
    const int64_t threshold = static_cast<int64_t>(context->dtsDeltaThreshold * AV_TIME_BASE);
    const int64_t wrap = WrapSpan(st);
    // A step of one stream alone to where the file's other streams are is a pause in that stream
    // (sound that stops and resumes), not a jump of the clock.
    bool withTheFile = false, othersPassed = false;
    const InputStreamRecord* started = nullptr;
    for (const InputStreamRecord* other : run->inputStreams)
    {
        const int64_t there = other->clock.Expected();
        if (other == ist || other->fileIndex != ist->fileIndex || there == INT64_MIN ||
            (other->discard && !KeepsTheClock(other)))
            continue;
        othersPassed = true;
        withTheFile = withTheFile || llabs(packetDts - there) <= threshold;
        if (!other->discard)
            started = started ? started : other;
    }
    // Until another stream of the file has passed a packet, the file is where the seek to the start
    // put it. The first packet read there can lie far before it, stored late (a transport stream's
    // muxer holds the last sound before a pause back until the sound resumes): the sound after it,
    // at the start, steps forward as a pause of its stream, not as a jump of the clock that would
    // move it back before the start and leave the part without sound.
    if (!othersPassed && context->startTime > 0)
        withTheFile = llabs(packetDts - context->startTime) <= threshold;
    if (!othersPassed && AloneInItsFile(run, ist))
        withTheFile = withTheFile || IsPauseOfItsFile(file, packetDts, ist->clock.Expected());
    int64_t shift = ist->clock.Expected() == INT64_MIN
                        ? (started ? ist->clock.Start(packetDts, started->clock, threshold, wrap) : 0)
                        : ist->clock.Judge(packetDts, threshold, withTheFile, wrap);
    if (shift)
    {
        const int64_t ticks = av_rescale_q(shift, AV_TIME_BASE_Q, st->time_base);
        packet->dts += ticks;
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += ticks;
        packetDts += shift;
    }
    const int64_t duration = packet->duration > 0 ? av_rescale_q(packet->duration, st->time_base, AV_TIME_BASE_Q) : 0;
    ist->clock.Passed(packetDts, duration);
    // Copied sound is cut, and written, at the times it is written at: after the end of the packet
    // before where a join sets its times back by less than a step. Sound in another codec than the
    // copied one (its codec changed on its stream) is left out of the copy, and keeps its times.
    // Beside pictures that are laid on no frames but keep their own times, which a part that starts
    // after the join shows at those times, the sound keeps its own times too, or the part would hear
    // it later against them than the whole output does.
    if (ist->decodingNeeded || ist->discard || st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        if (ost->encodingNeeded && ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO && !OnOutputGrid(run, ost))
            return;
        const AVCodecID copied = ost->stream->codecpar->codec_id;
        if (run->inputStreams[ost->sourceIndex] == ist && !ost->encodingNeeded &&
            SoundFamilyChanges(copied, CopiedSoundCodec(st, packet, copied)))
            return;
    }
    const int64_t lag = av_rescale_q(ist->clock.Follow(packetDts, duration), AV_TIME_BASE_Q, st->time_base);
    packet->dts += lag;
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += lag;
}

// Whether the run reads a picture stream of its input.
static bool ReadsPictures(const TranscodeRun* run)
{
    for (const InputStreamRecord* ist : run->inputStreams)
        if (!ist->discard && ist->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return true;
    return false;
}

// RetimePacket, noting each key picture of a format whose clock can jump as a place from which a
// next segment can read on (ClockMarks); in sound alone (a radio channel's capture, or the pictures
// left out), each sound packet: a seek by time there would land on either of the times a clock
// that went back holds twice, and the capture after the step would be lost.
void RetimePacket(TranscodeRun* run, InputStreamRecord* ist, AVPacket* packet)
{
    const AVFormatContext* file = run->context->inputFiles[ist->fileIndex];
    const AVMediaType type = ist->stream->codecpar->codec_type;
    const bool mark = (packet->flags & AV_PKT_FLAG_KEY) && packet->pos >= 0 &&
                      (file->iformat->flags & AVFMT_TS_DISCONT) && run->context->inputFileCount == 1 &&
                      (type == AVMEDIA_TYPE_VIDEO || (type == AVMEDIA_TYPE_AUDIO && !ReadsPictures(run)));
    std::vector<StreamClock> clocks;
    int64_t soundFrom = INT64_MIN;
    for (const InputStreamRecord* other : run->inputStreams)
    {
        if (!mark)
            break;
        clocks.push_back(other->clock);
        if (!other->discard && other->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            soundFrom = std::max(soundFrom, other->clock.Expected());
    }
    const int64_t position = packet->pos;
    RetimeOnTheClock(run, ist, packet);
    const int64_t shown = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (mark && shown != AV_NOPTS_VALUE)
        run->clockMarks.Note(position, av_rescale_q(shown, ist->stream->time_base, AV_TIME_BASE_Q), soundFrom, clocks);
}

// At a segment's end: where the next one reads on in a format whose clock can jump (a seek by time
// there lands on either of the times a file whose clock went back holds twice, also where this
// segment has not reached the step yet).
ClockResume NextSegmentResume(const TranscodeRun* run, int64_t nextStart)
{
    return run->clockMarks.ResumeAt(nextStart);
}

// The length of an input file: its header's, or its times' span, moved by the steps of its clock
// that its streams have followed (a clock set back makes the file longer than its times span, one
// that jumped forward shorter); 0 where that is not known.
int64_t InputDuration(const TranscodeRun* run, int fileIndex)
{
    const TranscodeContext* context = run->context;
    if (fileIndex < 0 || fileIndex >= context->inputFileCount)
        return 0;
    int64_t duration = context->inputFiles[fileIndex]->duration;
    if (duration == AV_NOPTS_VALUE)
        return 0;
    int64_t stepped = INT64_MIN;
    for (const InputStreamRecord* ist : run->inputStreams)
    {
        if (ist->fileIndex != fileIndex)
            continue;
        // A span of more than half a wrapping clock's round is a time that wrapped (set back below
        // zero), not a length.
        const int64_t wrap = WrapSpan(ist->stream);
        if (wrap > 0 && duration > wrap / 2)
            return 0;
        if (!ist->discard && ist->clock.Expected() != INT64_MIN)
            stepped = std::max(stepped, ist->clock.Offset());
    }
    return stepped == INT64_MIN ? duration : std::max<int64_t>(0, duration + stepped);
}

enum LoopEnd
{
    kEndOfInput,
    kLimitReached,
    kStopped
};

// The source has ended: the frames its decoders still hold (a decoder's delay) are handed on.
void DrainDecoders(TranscodeRun* run)
{
    for (InputStreamRecord* ist : run->inputStreams)
        if (ist->decodingNeeded && ist->decoder)
            ProcessInputPacket(run, ist, nullptr);
}

// The next segment's sound starts where this one's ended in the source: a clock that stepped back
// (two recordings spliced) or a decoder change gives more sound than its times span, and the next
// segment, starting at the time the segment's length reaches, would leave that much out.
static void KeepSoundOnFromSegmentEnd(TranscodeRun* run)
{
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (ost->encodingNeeded && ost->encoder->codec_type == AVMEDIA_TYPE_AUDIO)
        {
            if (ost->soundLag != AV_NOPTS_VALUE && llabs(ost->soundLag) < kMostSoundShift)
                run->job->m_segmentSoundShift += ost->soundLag;
            return;
        }
}

// The segment ends here: the next one starts at its end, with the pictures after its last.
LoopEnd EndSegment(TranscodeRun* run, const SegmentCut& cut)
{
    NoteSegmentPlanEnd(run);
    FillToSegmentEnd(run);
    NoteSegmentGridEnd(run);
    TrimSoundToSegmentEnd(run, cut.Seconds());
    const bool endsInAPause = cut.EndsInACopiedPause();
    FillSoundToSegmentEnd(run, cut.Seconds(), false, cut.CutInACopiedPause());
    run->job->m_segmentStartsInCopiedPause = endsInAPause;
    KeepSegmentStill(run);
    KeepSoundOnFromSegmentEnd(run);
    run->job->m_clockResume = NextSegmentResume(run, run->context->startTime + llrint(cut.Seconds() * AV_TIME_BASE));
    run->job->m_segmentStartOffset += cut.Seconds();
    run->job->m_segmentLatePicture = run->latePictureLeft;
    if (run->lastPictureTaken != INT64_MIN)
    {
        run->job->m_segmentLastPicture = run->lastPictureTaken;
        run->job->m_segmentLastPicturePos = run->lastPictureTakenPos;
    }
    return kLimitReached;
}

// A paused job encodes what was decoded before the pause and waits. True while the job is paused.
bool WaitWhilePaused(TranscodeRun* run)
{
    CFFMpegEncoder* job = run->job;
    if (job->m_state != kEncoderPaused)
        return false;
    if (run->pipeline)
    {
        run->pipeline->SubmitHeldWork();
        run->pipeline->WakeOwed();
    }
    ++job->m_pausedTurns;
    if (!run->pipeline || run->pipeline->AllWritten())
        ++job->m_restingTurns;
    ::Sleep(kPausedSleepMs);
    return true;
}

// A job that has taken the turns the turn limit allows waits for it to rise, its stages going on
// with what they hold. True while the job is held.
bool WaitWhileHeld(TranscodeRun* run)
{
    CFFMpegEncoder* job = run->job;
    const long turnLimit = g_transcodeTurnLimit.load();
    if (turnLimit < 0 || job->m_turns < static_cast<unsigned long>(turnLimit))
        return false;
    if (run->pipeline)
        run->pipeline->WakeOwed();
    ++job->m_heldTurns;
    ::Sleep(kHeldSleepMs);
    return true;
}

// The input file to read next: the one whose stream is furthest behind (in input or output time),
// among the files that are neither at their end nor waiting to be tried again.
struct StreamChoice
{
    int file = -1;
    double minInput = 1e300;
    double minOutput = 1e300;
    double maxOutput = 0;
    bool limitReached = false; // an output stream has all the frames its limit allows
};

StreamChoice ChooseInputFile(const TranscodeRun* run)
{
    const TranscodeContext* context = run->context;
    StreamChoice choice;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        const InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        const InputFileRecord& file = run->files[ist->fileIndex];
        if (file.atEnd || file.tryAgain)
            continue;
        double outputSeconds = OutputStreamSeconds(ost);
        double inputTime = static_cast<double>(ist->pts);
        int kind = ost->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO   ? 0
                   : ost->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO ? 1
                   : ost->stream->codecpar->codec_type == AVMEDIA_TYPE_DATA  ? 2
                                                                             : 3;
        if (ost->frameNumber >= context->frameLimits[kind])
        {
            choice.limitReached = true;
            break;
        }
        if (context->inputSync ? inputTime < choice.minInput : outputSeconds < choice.minOutput)
            choice.file = ist->fileIndex;
        if (inputTime < choice.minInput)
            choice.minInput = inputTime;
        if (outputSeconds < choice.minOutput)
            choice.minOutput = outputSeconds;
        if (outputSeconds > choice.maxOutput)
            choice.maxOutput = outputSeconds;
    }
    if (choice.limitReached)
        choice.file = -1;
    return choice;
}

// No file to read: when a file asked to be tried again (and no frame limit was reached), waits a
// moment and clears the requests. True when the loop should choose again, false at the end of the
// input.
bool WaitForFilesToRetry(TranscodeRun* run, bool limitReached)
{
    bool waiting = false;
    for (InputFileRecord& file : run->files)
    {
        waiting = waiting || file.tryAgain;
        file.tryAgain = 0;
    }
    if (!waiting || limitReached)
        return false;
    if (run->pipeline)
        run->pipeline->WakeOwed();
    ::Sleep(kTryAgainSleepMs);
    return true;
}

// A time limit reached less than this (seconds) before the source's end leaves the rest in the part
// being written: the source's length can run past its last picture by its last sound packet and a
// frame, and a part after the limit would hold no picture. A longer rest makes a part of its own,
// as short as it is: the part before it ends at its limit, which the user set (a rest of a third
// of a second kept in it made a part of 1.3 s run 1.6 s).
const double kShortestTimePartSeconds = 0.15;

// Whether the segment limits (time, size) apply at this output time: a limit reached just before
// the end of the input leaves the rest in this segment rather than in a segment of a few frames
// (shortest: the shortest rest that makes a part of its own).
bool SegmentLimitsApply(const TranscodeRun* run, int64_t duration, double minOutput,
                        double shortest = kShortestSegmentSeconds)
{
    double remaining = duration > 0 ? duration / 1000000.0 - (run->job->m_segmentStartOffset + minOutput) : 1e300;
    return remaining >= shortest;
}

// Whether the rest of the input, left in this segment as the limits leave a short rest, would carry
// it well into the reserve over its size limit, at the rate the segment has been written at: at a
// high rate (120 pictures a second, large pictures) the last half second alone can be as large as
// a part, and what the muxer still holds (a Matroska cluster) comes on top of the size counted, so
// the size limit cuts the segment all the same, before the rest. The size counts what the picture
// encoders still hold (SegmentSizeToCome).
bool RestRunsOverTheSize(TranscodeRun* run, int64_t duration, double minOutput)
{
    const TranscodeContext* context = run->context;
    if (!context->fileSizeLimit || duration <= 0 || minOutput <= 0 || !context->outputFiles[0]->pb)
        return false;
    const double rest = duration / 1000000.0 - (run->job->m_segmentStartOffset + minOutput);
    const double written = static_cast<double>(SegmentSizeToCome(run));
    return rest > 0 && written + written / minOutput * rest > context->fileSizeLimit + kFileSizeReserve / 2;
}

// Before a read: once the output reaches the segment's time or size limit, the cut begins. True
// when the segment ends at once (encoded streams alone, their sources already past the cut).
// Copied streams begin their cut when every stream has reached the time limit; encoded streams
// alone when the first has (SegmentCut::BeginsAtTheFirst): a stream that lags (pictures in a still
// stretch, which show until the next comes) does not let the others run past the limit.
bool SegmentEndsBeforeRead(TranscodeRun* run, SegmentCut* cut, const StreamChoice& choice, bool limitsApply,
                           bool timeLimitApplies)
{
    const TranscodeContext* context = run->context;
    AVFormatContext* firstOutput = context->outputFiles[0];
    if (cut->Pending())
    {
        if (!cut->LeaveSoundNotThereForTheSize())
            return false;
        cut->EndEncodedAt(choice.minOutput, 0.0);
        return cut->Reached();
    }
    const double limitSeconds = context->recordingTime / 1000000.0;
    // Sound counts as far as it was taken: what it holds past the limit is not encoded before the
    // end is known (SoundEncodedUpTo), and is cut off at the end.
    double mostTaken = choice.maxOutput;
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (!run->files[run->inputStreams[ost->sourceIndex]->fileIndex].atEnd)
            mostTaken = std::max(mostTaken, SoundTakenSeconds(ost));
    if (timeLimitApplies && context->recordingTime != INT64_MAX)
        cut->LeaveSoundNotThereAt(limitSeconds);
    const bool timeUp = timeLimitApplies && (cut->BeginsAtTheFirst() ? mostTaken : choice.minOutput) >= limitSeconds;
    if (!(timeUp || (limitsApply && context->fileSizeLimit && firstOutput->pb &&
                     SegmentSizeToCome(run) + CopiedPauseFillBytes(run, choice.maxOutput) > context->fileSizeLimit)))
        return false;
    if (cut->Begin() && (timeUp || !cut->LeaveSoundNotThereForTheSize()))
        return false;
    cut->EndEncodedAt(choice.minOutput, timeUp ? limitSeconds : 0.0);
    return cut->Reached();
}

// The decoding time of a picture packet read (microseconds), which the sound of a size split is
// filled up to behind while it pauses; AV_NOPTS_VALUE for other packets.
int64_t PictureReadTime(const InputStreamRecord* ist, const AVPacket* packet)
{
    if (ist->stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || packet->dts == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    return av_rescale_q(packet->dts, ist->stream->time_base, AV_TIME_BASE_Q);
}

// The start of a turn of the loop: a stage that failed ends the run, a paused or held job waits.
// True when the turn goes on to read, counted.
bool TurnBegins(TranscodeRun* run)
{
    CFFMpegEncoder* job = run->job;
    // A stage that failed ends the run.
    if (run->pipeline && run->pipeline->Ended())
        throw StageFailure();
    if (WaitWhilePaused(run) || WaitWhileHeld(run))
        return false;
    ++job->m_turns;
    if (g_backgroundConversion)
        ::Sleep(kBackgroundSleepMs);
    return true;
}

// No file left to read: the run ends at the input's end, or the segment ends where it was cut.
LoopEnd EndWithTheInput(TranscodeRun* run, SegmentCut& cut)
{
    // A segment end that the source ended before: what it kept out belongs to this one,
    // unless only a still that lasts to the source's end kept the end from being reached
    // while the sound went on past it: the still fills this segment to its end and shows
    // in the next, which starts with the sound after the end.
    // The pictures the decoders still hold come out first: the still is the last of them.
    if (cut.StillLastsPastTheEnd() || cut.SoundStopsBeforeTheEnd())
    {
        DrainDecoders(run);
        return EndSegment(run, cut);
    }
    if (cut.CopiedPastTheCut())
    {
        DrainDecoders(run);
        ReleaseHeldCopies(run);
        return EndSegment(run, cut);
    }
    ReleaseHeldSound(run);
    ReleaseHeldPictures(run);
    ReleaseHeldCopies(run);
    if (cut.Pending())
    {
        cut.TellNoKeyPictureCame();
        TakeHeldPictures(run);
    }
    run->job->m_inputFinished = 1;
    return kEndOfInput;
}

// Before a read: shows the progress and lets the segment's limits begin the cut. *timeLimitApplies
// says whether the time limit judges what is read next. True when the segment ends before the read.
bool SegmentEndsAtThisTurn(TranscodeRun* run, SegmentCut& cut, const StreamChoice& choice, int lastReadFile,
                           bool* timeLimitApplies)
{
    const TranscodeContext* context = run->context;
    int64_t duration = InputDuration(run, lastReadFile);
    run->job->UpdateProgress(choice.minOutput, duration);
    const bool limitsApply =
        SegmentLimitsApply(run, duration, choice.minOutput) || RestRunsOverTheSize(run, duration, choice.minOutput);
    // What begins the cut before the output reaches the time limit (a picture read that shows
    // at it, sound held past it) judges the rest of the input from the limit on.
    *timeLimitApplies = SegmentLimitsApply(
        run, duration, std::max(choice.minOutput, context->recordingTime / 1000000.0), kShortestTimePartSeconds);
    cut.HoldSoundPastTheLimit(*timeLimitApplies);
    return SegmentEndsBeforeRead(run, &cut, choice, limitsApply, *timeLimitApplies);
}

// A read that gave no packet: the file is tried again later, or is at its end. True when the run
// ends with it (the shortest input ended).
bool ReadEndsTheRun(TranscodeRun* run, int file, int result)
{
    if (result == AVERROR(EAGAIN))
    {
        run->files[file].tryAgain = 1;
        return false;
    }
    EndSourceFile(run, file, result);
    run->files[file].atEnd = 1;
    if (!run->context->shortest)
        return false;
    ReleaseHeldSound(run);
    ReleaseHeldPictures(run);
    ReleaseHeldCopies(run);
    run->job->m_inputFinished = 1;
    return true;
}

// Copied sound alone split by time, in a target that keeps times for its sound (or that no silent
// frame of its codec can fill): a part that lies wholly where the source's sound pauses would hold
// nothing, and the job would fail for it. When such a part's first sound packet lies past its cut,
// the part starts at the cut before that packet instead, the cuts between passed over, and the log
// names the stretch that no part holds, as where the copied codec changes for a while. Nothing
// was written in the part yet: its times begin at the new start.
void PassOverAPausedPart(TranscodeRun* run, const InputStreamRecord* ist, const AVPacket* packet)
{
    TranscodeContext* context = run->context;
    CFFMpegEncoder* job = run->job;
    if (!job || job->m_segmentNumber < 2 || context->recordingTime == INT64_MAX || packet->dts == AV_NOPTS_VALUE ||
        ist->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || !ist->heldCopies.empty())
        return;
    CopiedSoundChange& change = job->m_copiedSoundChange;
    const double limit = change.partLimit;
    const int64_t time = av_rescale_q(packet->dts, ist->stream->time_base, AV_TIME_BASE_Q);
    if (limit <= 0 || time - context->startTime < context->recordingTime)
        return;
    OutputStreamRecord* sound = nullptr;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        if (ost->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return;
        if (run->inputStreams[ost->sourceIndex] == ist)
            sound = ost;
    }
    if (!sound || sound->encodingNeeded || sound->copiedDts != AV_NOPTS_VALUE || sound->copiedCodecLost ||
        CopiedPauseFilled(run, sound))
        return;
    // The packet goes to the part where more of it lies; a part that starts with a packet a little
    // before its cut starts with that packet.
    const double from = job->m_segmentStartOffset, at = from + (time - context->startTime) / 1e6;
    const double half = packet->duration > 0 ? packet->duration * av_q2d(ist->stream->time_base) / 2 : 0.0;
    const int cut = static_cast<int>(floor((at + half) / limit + 1e-6));
    const int64_t skipped = std::min<int64_t>(time - context->startTime, llrint((cut * limit - from) * 1e6));
    const double start = from + skipped / 1e6;
    if (skipped <= 0)
        return;
    context->startTime += skipped;
    context->recordingTime = llrint(((cut + 1) * limit - start) * 1e6);
    job->m_segmentStartOffset = start;
    change.cutsSkipped = cut - (job->m_segmentNumber - 1);
    ConverterMessage("The output has no part from %.2f s to %.2f s: the source's sound pauses there, and such a part "
                     "would hold nothing\n",
                     from, start);
}

// A packet read from the file: its clock set, seen by the cut, decoded and handed on. True when the
// segment ends with it.
bool PacketEndsTheSegment(TranscodeRun* run, SegmentCut& cut, int file, AVPacket* packet, double minOutput,
                          bool timeLimitApplies)
{
    if (packet->stream_index < 0 || packet->stream_index >= run->files[file].streamCount)
        return false;
    InputStreamRecord* ist = run->inputStreams[run->inputStreamBase[file] + packet->stream_index];
    if (ist->discard)
    {
        // A left-out picture or sound stream's clock still goes on: a step of a stream that is
        // kept is a pause of it, not a jump of the clock, where the left-out streams are there.
        if (KeepsTheClock(ist))
        {
            RetimeOnTheClock(run, ist, packet);
            FillSoundPauseAsRead(run, PictureReadTime(ist, packet));
        }
        return false;
    }
    RetimePacket(run, ist, packet);
    PassOverAPausedPart(run, ist, packet);
    cut.SeePacket(ist, packet, timeLimitApplies);
    if (run->endTime != INT64_MAX)
    {
        ReleaseHeldCopies(run);
        ReleaseHeldSound(run);
        ReleaseHeldPictures(run);
    }
    cut.SeePicture(ist, packet, timeLimitApplies, minOutput);
    if (ProcessInputPacket(run, ist, packet) < 0)
        ConverterMessage("Error while decoding stream #%d.%d\n", ist->fileIndex, ist->streamIndex);
    FillSoundPauseAsRead(run, PictureReadTime(ist, packet));
    if (run->pipeline)
        run->pipeline->HandOverInline();
    return cut.Reached() || cut.SoundLagsPastTheHold();
}

// Sound alone split by time: each part ends at the sound encoder's first frame at or past its cut
// (SegmentCut::EndEncodedAt), so a part may end up to a frame past it; copied sound (beside encoded
// pictures or alone) ends a part at its first packet at or past the cut, up to a packet past it.
// The cuts lie a whole number of limits from the start: a later part's own limit is what is left
// from its start to its cut, or every part would start later than its cut by what the parts before
// ran past theirs. Copied pictures are cut at their key frames, which may lie far apart: their
// parts keep the limit each.
void KeepSoundPartOnItsCut(TranscodeRun* run)
{
    TranscodeContext* context = run->context;
    const CFFMpegEncoder* job = run->job;
    if (!job || job->m_segmentNumber < 2 || context->recordingTime == INT64_MAX || run->outputStreams.empty())
        return;
    bool soundAlone = true, copiedSound = false;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        const AVMediaType type = run->inputStreams[ost->sourceIndex]->stream->codecpar->codec_type;
        if (!ost->encodingNeeded && type == AVMEDIA_TYPE_VIDEO)
            return;
        copiedSound = copiedSound || (!ost->encodingNeeded && type == AVMEDIA_TYPE_AUDIO);
        soundAlone = soundAlone && ost->encodingNeeded && ost->encoder->codec_type == AVMEDIA_TYPE_AUDIO;
    }
    if (!soundAlone && !copiedSound)
        return;
    // Sound alone passes over the cuts where it would hold nothing (CopiedSoundChange).
    const int cut = job->m_segmentNumber + job->m_copiedSoundChange.cutsSkipped;
    const int64_t left = llrint((cut * (context->recordingTime / 1000000.0) - job->m_segmentStartOffset) * 1000000.0);
    // Copied sound can end a part up to half a packet before its cut: the next part's limit is then
    // a little longer than the limit.
    if (left > 0 && (left < context->recordingTime || copiedSound))
        context->recordingTime = left;
}

// Encoded pictures of constant rate, nothing copied: cut k of a time split falls on the whole
// output's frame nearest to k limits from the start, so the parts hold its frames and never drift
// from their cuts. A part's own limit is what is left from its start to that frame. Counted from
// each part's own start to the first frame at or past its limit, every part of 0.3 s at 25
// pictures a second held 8 (0.32 s): the cuts drifted 0.02 s a part.
void KeepPicturePartOnItsFrame(TranscodeRun* run)
{
    TranscodeContext* context = run->context;
    const CFFMpegEncoder* job = run->job;
    if (!job || job->m_segmentNumber < 1 || context->recordingTime == INT64_MAX || context->recordingTime <= 0)
        return;
    const OutputStreamRecord* video = nullptr;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        if (!ost->encodingNeeded)
            return;
        if (!video && ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO)
            video = ost;
    }
    if (!video || !OnOutputGrid(run, video))
        return;
    const double frame = av_q2d(video->encoder->time_base);
    if (frame <= 0)
        return;
    const double limit = context->recordingTime / 1000000.0;
    const int64_t startFrame = llrint(job->m_segmentStartOffset / frame);
    const int64_t frames = SegmentCut::NearestWholeFrame(job->m_segmentNumber * limit, frame) - startFrame;
    // A part before that ran past its cut (waiting for sound, or a still) leaves this one its own limit.
    if (frames >= 1)
        context->recordingTime = static_cast<int64_t>(frames * frame * 1000000.0);
}

LoopEnd RunMainLoop(TranscodeRun* run, AVPacket* packet)
{
    CFFMpegEncoder* job = run->job;
    TranscodeContext* context = run->context;
    int lastReadFile = 0;
    KeepSoundPartOnItsCut(run);
    KeepPicturePartOnItsFrame(run);
    SegmentCut cut(run);
    while (!job->m_stopFlag)
    {
        if (!TurnBegins(run))
            continue;

        const StreamChoice choice = ChooseInputFile(run);
        const int chosenFile = choice.file;
        if (chosenFile < 0)
        {
            if (WaitForFilesToRetry(run, choice.limitReached))
                continue;
            return EndWithTheInput(run, cut);
        }

        bool timeLimitApplies = false;
        if (SegmentEndsAtThisTurn(run, cut, choice, lastReadFile, &timeLimitApplies))
            return EndSegment(run, cut);

        AVFormatContext* input = context->inputFiles[chosenFile];
        int result = av_read_frame(input, packet);
        lastReadFile = chosenFile;
        if (result < 0)
        {
            if (ReadEndsTheRun(run, chosenFile, result))
                return kEndOfInput;
            continue;
        }
        for (InputFileRecord& file : run->files)
            file.tryAgain = 0;
        // A packet read again after a sound stream's parser was switched was handed on before.
        ParserSwitch& parsers = run->files[chosenFile].parsers;
        if (!parsers.Fresh(input, packet))
        {
            av_packet_unref(packet);
            continue;
        }
        parsers.Follow(input);
        struct PacketOwner
        {
            AVPacket* packet;
            ~PacketOwner()
            {
                av_packet_unref(packet);
            }
        } owner{packet};
        if (PacketEndsTheSegment(run, cut, chosenFile, packet, choice.minOutput, timeLimitApplies))
            return EndSegment(run, cut);
    }
    return kStopped;
}

// Why an output stream received nothing, in the words of the other refusals: a frame limit of
// none, a start at or past the source's end (the same for every stream), or a source whose picture
// or sound is too short for the target's encoder to make one frame of.
std::string WhyEmpty(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const TranscodeContext* context = run->context;
    const AVMediaType type = ost->stream->codecpar->codec_type;
    const char* kind = KindName(type);
    char text[1024];
    if ((type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) && context->frameLimits[type] <= 0)
    {
        snprintf(text, sizeof(text), "%s: the %s frame limit asked (%d) lets no %s into this output\n",
                 context->outputFiles[ost->fileIndex]->url, kind, context->frameLimits[type], kind);
        return text;
    }
    const AVFormatContext* input = context->inputFiles[run->inputStreams[ost->sourceIndex]->fileIndex];
    const int64_t duration = input->duration;
    if (context->startTime > 0 && duration != AV_NOPTS_VALUE && context->startTime >= duration)
    {
        snprintf(text, sizeof(text),
                 "%s: the start asked (%.2f s) is at or past the end of the source (%.2f s); nothing is left to "
                 "convert\n",
                 input->url, context->startTime / 1e6, duration / 1e6);
        return text;
    }
    // Pictures were read from the start on and none decoded: they refer to a key picture before the
    // start that the seek could not reach (a stream whose only key picture is its first).
    if (type == AVMEDIA_TYPE_VIDEO && context->startTime > 0 && run->inputStreams[ost->sourceIndex]->pictureRead)
    {
        snprintf(text, sizeof(text),
                 "%s: the part from %.2f s cannot be decoded from its start: the source has no key picture there "
                 "to begin at\n",
                 input->url, context->startTime / 1e6);
        return text;
    }
    const char* writer = ost->encodingNeeded && ost->encoder && ost->encoder->codec
                             ? ost->encoder->codec->name
                             : avcodec_get_name(ost->stream->codecpar->codec_id);
    snprintf(text, sizeof(text), "%s: the source's %s is too short for this target (%s) to write any of it\n",
             input->url, kind, writer);
    return text;
}

// A copied sound stream that received nothing in a part of a split whose pictures were written: the
// part lies where the source's sound pauses, has stopped or has not started yet. Copied sound cannot
// be filled with silence; the part is whole without it.
bool SoundEmptyInPart(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const TranscodeContext* context = run->context;
    if (ost->encodingNeeded || ost->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO ||
        (context->recordingTime == INT64_MAX && !context->fileSizeLimit))
        return false;
    for (const OutputStreamRecord* other : run->outputStreams)
        if (other->fileIndex == ost->fileIndex && other->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            other->frameNumber > 0)
            return true;
    return false;
}

// Output streams that received nothing in a run that was not stopped: the job's log says why (each
// reason once), and the job fails rather than end "done" with a stream that is not there.
int CountEmptyStreams(TranscodeRun* run)
{
    std::vector<std::string> reasons;
    int empty = 0;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        // Copied sound may hold only the silence that filled its pause.
        if (ost->frameNumber > 0 || ost->copiedDts != AV_NOPTS_VALUE)
            continue;
        if (SoundEmptyInPart(run, ost))
        {
            // Sound left out for a change of its codec has said so already.
            if (!ost->copiedCodecLost)
                ConverterMessage("%s: this part holds no sound, where the source's sound pauses or has stopped (copied "
                                 "sound is not filled with silence)\n",
                                 run->job ? run->job->PartName().c_str()
                                          : run->context->outputFiles[ost->fileIndex]->url);
            continue;
        }
        ++empty;
        std::string reason = WhyEmpty(run, ost);
        if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
        {
            ConverterMessage("%s", reason.c_str());
            reasons.push_back(std::move(reason));
        }
    }
    return empty;
}

// The frame rate and sample rate the run's first video and audio stream were written with.
void NoteStreamRates(TranscodeRun* run)
{
    run->job->m_videoFrameRate = 0.0;
    run->job->m_audioSampleRate = 0;
    for (auto it = run->outputStreams.rbegin(); it != run->outputStreams.rend(); ++it)
    {
        const AVCodecContext* enc = (*it)->encodingNeeded ? (*it)->encoder : nullptr;
        const AVStream* st = (*it)->stream;
        AVRational rate = enc ? enc->framerate : st->avg_frame_rate;
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            run->job->m_videoFrameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
        else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            run->job->m_audioSampleRate = enc ? enc->sample_rate : st->codecpar->sample_rate;
    }
}

// Seconds of the first encoded picture stream's output, else of the first copied one's up to where
// its last picture ends (0 without one).
double PictureSeconds(const TranscodeRun* run)
{
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (ost->encodingNeeded && ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO)
            return OutputStreamSeconds(ost);
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (!ost->encodingNeeded && ost->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && ost->frameNumber > 0)
        {
            const AVRational rate = ost->stream->avg_frame_rate;
            return OutputStreamSeconds(ost) + (rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0);
        }
    return 0;
}

void CloseCodecs(TranscodeRun* run)
{
    for (OutputStreamRecord* ost : run->outputStreams)
        if (ost->encodingNeeded && ost->encoder)
        {
            EngineCloseCodec(ost->encoder);
            av_freep(&ost->encoder->stats_in);
        }
    for (InputStreamRecord* ist : run->inputStreams)
        if (ist->decoder)
        {
            EngineCloseCodec(ist->decoder);
            avcodec_free_context(&ist->decoder);
        }
}
} // namespace

int TranscodeMain(CFFMpegEncoder* job, TranscodeContext* context)
{
    TranscodeRun run;
    run.job = job;
    run.context = context;
    job->m_runAbandoned = false;
    int result;
    try
    {
        result = SetupRun(&run);
    }
    catch (const std::bad_alloc&)
    {
        result = kOutOfMemory;
    }
    if (result < 0)
    {
        CloseCodecs(&run);
        return result;
    }

    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    if (!packet)
        TranscodeFail(&run, "Could not allocate packet\n");
    std::unique_ptr<TranscodePipeline> pipeline;
    if (context->pipelined)
    {
        pipeline.reset(new TranscodePipeline(&run));
        if (pipeline->Start())
            run.pipeline = pipeline.get();
        else
            pipeline.reset(); // the one-thread run still works
    }
    LoopEnd end = kStopped;
    DWORD fault = 0;
    bool faulted = false;
    try
    {
        auto loop = [&] {
            FaultIfAsked(kFaultJobThread);
            FaultIfAsked(kFaultJobThreadExit);
            end = RunMainLoop(&run, packet.get());
            // A stop whose output is removed anyway (AskToAbandon) ends here: the decoders and
            // encoders are not drained and the work queued in the stages is dropped.
            const bool abandoning = job->AbandonAsked();
            if (abandoning)
                end = kStopped;
            if (end == kEndOfInput)
            {
                DrainDecoders(&run);
                ShowStillToSoundEnd(&run);
                // The last part of a split that lies wholly after the source's sound stopped is
                // silence as long as its pictures, not a part without sound.
                if (context->recordingTime != INT64_MAX || context->fileSizeLimit)
                    FillSoundToSegmentEnd(&run, PictureSeconds(&run), true);
            }
            // A run that ends at a limit still gives out what its encoders hold: the segment keeps
            // every frame up to the limit. A stopped run keeps what it has decoded so far, as a
            // one-thread run would have written it: the work already queued in the stages is
            // encoded and written (a few frames per stage), only the encoders are not drained.
            if (end != kStopped)
                FlushEncoders(&run);
            if (run.pipeline && !abandoning)
                run.pipeline->Finish();
        };
        faulted = !FaultGuarded(loop, &fault);
    }
    catch (const StageFailure&)
    {
        run.pipeline->Fail();
    }
    if (faulted)
    {
        // The stages are ended with the run; nothing more is written into files the fault may
        // have left half-made.
        job->NoteFault(fault, "transcode loop");
        if (run.pipeline)
            run.pipeline->Fail();
    }
    if (run.pipeline)
    {
        // Every stage has ended before the files are closed or the context is released.
        bool failed = run.pipeline->Failed();
        run.pipeline->Shutdown();
        run.pipeline = nullptr;
        if (failed)
            ReleaseTranscodeContext(job, 1);
    }
    if (faulted)
        ReleaseTranscodeContext(job, 1);
    NoteDamagedCopiedSound(&run);
    // Read once every stage has ended: an abandoning stop that came late may still have dropped
    // work (the stages drop what they take after it). The file is closed without its end and
    // removed by the job.
    job->m_runAbandoned = job->AbandonAsked();
    for (int f = 0; f < context->outputFileCount && !job->m_runAbandoned; ++f)
    {
        AVFormatContext* file = context->outputFiles[f];
        int written = av_write_trailer(file);
        if (written >= 0 && file->pb)
        {
            avio_flush(file->pb);
            written = file->pb->error;
            if (written >= 0 && !copiedturn::MarkTurnFlat(file, file->url))
                ConverterMessage("%s: the copied pictures' turn could not be written into the file: players show "
                                 "them as stored\n",
                                 file->url);
        }
        // Output that did not reach the disk is no success.
        if (written < 0)
        {
            PrintOpenError(LegacyErrorCode(written), "av_write_trailer()");
            TranscodeFail(&run, "%s", "");
        }
        // The size of the file as the muxer left it (also of one whose name was taken from it
        // meanwhile): the job checks that the name still leads to these bytes.
        if (f == 0)
            job->m_runOutputBytes = file->pb ? avio_size(file->pb) : -1;
    }
    if (!run.outputStreams.empty())
        job->m_framesWritten = run.outputStreams[0]->frameNumber;
    job->m_runWroteNothing = run.packetsMuxed == 0;
    if (end != kStopped && !job->m_runAbandoned)
        job->m_emptyStreams = CountEmptyStreams(&run);
    NoteStreamRates(&run);
    CloseCodecs(&run);
    return 0;
}

int ReleaseTranscodeContext(CFFMpegEncoder* job, int throwAfter)
{
    {
        FaultSafeLock<std::recursive_mutex> lock(job->m_jobLock);
        job->m_state = kEncoderIdle;
        // Encoders still open (a run that failed) join their threads before the lock is taken.
        for (auto& file : job->m_context.outputStreams)
            for (OutputStreamSetup& setup : file)
                if (setup.codecContext)
                    EngineCloseCodec(setup.codecContext);
        FaultSafeLock<std::mutex> codecGuard(g_codecLock);
        FaultIfAsked(kFaultContextRelease);
        FreeTranscodeContextContents(&job->m_context);
    }
    if (throwAfter)
        throw -1;
    return 0;
}
