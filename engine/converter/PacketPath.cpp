#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "engine/converter/PacketPath.h"

#include "common/MediaHandles.h"
#include "common/SegmentParts.h"
#include "engine/CodecLock.h"
#include "engine/FaultSeam.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/ConversionSummary.h"
#include "engine/converter/DiskRoom.h"
#include "engine/converter/FFMpegEncoder.h"
#include "engine/converter/HdrToSdr.h"
#include "engine/converter/ParserSwitch.h"
#include "engine/converter/RunningConversions.h"
#include "engine/converter/SilentSoundFrame.h"
#include "engine/converter/SoundChangeProof.h"
#include "engine/converter/TranscodePipeline.h"
#include "engine/media/ShownPicture.h"
#include "engine/media/ShownShapeFit.h"

#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <utility>

extern "C"
{
#include <libavutil/imgutils.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace
{
const int kMaxSubtitleSize = 65536;
const double kPacketMicroseconds = 1000000.0;
const double kMillisecondTimeBase = 0.001;
// Pictures whose times lie closer than this (microseconds) have the same time.
const int64_t kSamePictureTime = 1000;
// A picture that comes more than this many output frames after the one before leaves a gap, which
// the one before fills (it shows until the next comes).
const double kGapFrames = 1.1;
// A picture that ends within this of an output frame's start (in frames) ends before it. Segment
// starts are whole microseconds, a little off the frame times of the whole output: a tenth of a
// thousandth of a frame is more than that rounding at any rate the converter keeps.
const double kCoverEpsilon = 1e-4;
const int kVolumeUnity = 256;
const int kDriftSamplesTolerance = 50;
// Bytes kept of a copied sound packet's start: its frame header, which the silence put in follows.
const int kCopiedHeaderBytes = 8;
const int kPcmChunkSamples = 1024;
// A step forward in the sound's time of less than this is never a pause (times rounded to the
// millisecond step by one).
const int64_t kLeastSoundStep = 2000;
// Sound that carries on this long (microseconds) from a time that stepped forward shows a pause.
const int64_t kPauseProof = 250000;
// How far (microseconds) the sound of a size split lags the pictures read before its pause is
// filled as they go on (FillSoundPauseAsRead): sound stored up to this behind its pictures, or
// held to judge a step in its time (kPauseProof), is no pause.
const int64_t kPauseFillLag = 500000;
// The most silence put before sound that starts late when the source's length is not known.
const double kMostLeadingSilenceSeconds = 60.0;
// Microseconds before a time split's limit from which copied sound waits for the cut: a key
// picture shown at the limit is decoded up to a few pictures before it.
const int64_t kCopyHoldLead = 1000000;
// The most pictures a segment's end keeps out and holds in case the source ends before it.
const size_t kMostHeldPictures = 50;
// The most sound frames it holds: the sound of a minute (a still stretch's, while the end waits for
// the picture after it), as sound frames of 1024 samples at 48 kHz.
const size_t kMostHeldSoundFrames = 2880;
// Scaling splits the picture across a thread per this many source pixels (half a 720p picture),
// up to kMostScalerThreads; the slices give exactly the picture one thread gives. Every share
// costs CPU time of its own (the rows the filter needs on both sides of a seam are scaled twice,
// and the threads wake for each picture), so pictures below 720p scale on one thread. A 720p
// picture on one thread takes longer than a small encoder needs for its frame: the picture stage
// then holds up the whole conversion (a 720p source to a phone's size waited there a third of
// its time).
const int kPixelsPerScalerThread = 1280 * 720 / 2;
const int kMostScalerThreads = 4;
// Target pictures kept per video stream for the encoders to release: the deepest encoder queue
// and the pictures an encoder holds back for its B-frames.
const size_t kMostSparePictures = 48;
thread_local PacketCollector* t_packetCollector = nullptr;

// Each plane's pointer moved right by x pixels and down by y lines, chroma planes subsampled.
void OffsetPlanes(const AVPixFmtDescriptor* desc, uint8_t* data[4], const int linesize[4], int x, int y)
{
    int steps[4] = {};
    av_image_fill_max_pixsteps(steps, nullptr, desc);
    for (int p = 0; p < 4 && data[p]; ++p)
    {
        bool chroma = (p == 1 || p == 2) && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
        int px = chroma ? x >> desc->log2_chroma_w : x;
        int py = chroma ? y >> desc->log2_chroma_h : y;
        data[p] += static_cast<ptrdiff_t>(py) * linesize[p] + static_cast<ptrdiff_t>(px) * steps[p];
    }
}

template <typename T, typename Wide> void ScaleSamples(T* samples, int count, int volume, Wide low, Wide high)
{
    for (int i = 0; i < count; ++i)
    {
        Wide value = (static_cast<Wide>(samples[i]) * volume + 128) >> 8;
        samples[i] = static_cast<T>(std::min(high, std::max(low, value)));
    }
}

void ScaleFloatSamples(float* samples, int count, int volume)
{
    for (int i = 0; i < count; ++i)
        samples[i] = samples[i] * volume / kVolumeUnity;
}

// Scales samples by volume / 256, clipping integer samples to their range.
void ApplyVolume(AVFrame* frame, int volume)
{
    if (volume == kVolumeUnity)
        return;
    AVSampleFormat format = static_cast<AVSampleFormat>(frame->format);
    int planar = av_sample_fmt_is_planar(format);
    int channels = frame->ch_layout.nb_channels;
    int planes = planar ? channels : 1;
    int count = frame->nb_samples * (planar ? 1 : channels);
    for (int p = 0; p < planes; ++p)
    {
        uint8_t* data = frame->extended_data[p];
        switch (av_get_packed_sample_fmt(format))
        {
        case AV_SAMPLE_FMT_S16:
            ScaleSamples<int16_t, int>(reinterpret_cast<int16_t*>(data), count, volume, INT16_MIN, INT16_MAX);
            break;
        case AV_SAMPLE_FMT_S32:
            ScaleSamples<int32_t, int64_t>(reinterpret_cast<int32_t*>(data), count, volume, INT32_MIN, INT32_MAX);
            break;
        case AV_SAMPLE_FMT_FLT:
            ScaleFloatSamples(reinterpret_cast<float*>(data), count, volume);
            break;
        default:
            break;
        }
    }
}

// Linear-blend deinterlacing of 8-bit planar pictures, in place. False for other formats.
bool DeinterlacePicture(AVFrame* picture)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    if (!(desc->flags & AV_PIX_FMT_FLAG_PLANAR) || (desc->flags & AV_PIX_FMT_FLAG_RGB) || desc->comp[0].depth != 8)
        return false;
    std::vector<uint8_t> previous;
    for (int p = 0; p < 3 && picture->data[p]; ++p)
    {
        int height = p ? AV_CEIL_RSHIFT(picture->height, desc->log2_chroma_h) : picture->height;
        int width = p ? AV_CEIL_RSHIFT(picture->width, desc->log2_chroma_w) : picture->width;
        previous.assign(picture->data[p], picture->data[p] + width);
        for (int y = 1; y + 1 < height; ++y)
        {
            uint8_t* row = picture->data[p] + y * picture->linesize[p];
            const uint8_t* below = row + picture->linesize[p];
            for (int x = 0; x < width; ++x)
            {
                uint8_t current = row[x];
                row[x] = static_cast<uint8_t>((previous[x] + 2 * current + below[x] + 2) >> 2);
                previous[x] = current;
            }
        }
    }
    return true;
}

void FreeFrame(AVFrame*& frame)
{
    av_frame_free(&frame);
}

// Whether a source time (microseconds) belongs to this run's segment.
bool InSegment(const TranscodeRun* run, int64_t pts)
{
    return (run->context->startTime == 0 || pts >= run->context->startTime) && pts < run->endTime;
}

// The source time (microseconds) where this segment's sound starts: its start, moved to where the
// sound of the segments before ended in the source (CFFMpegEncoder::m_segmentSoundShift).
int64_t SoundStartTime(const TranscodeRun* run)
{
    const int64_t start = run->context->startTime;
    return run->job && run->job->m_segmentNumber > 1 ? start + run->job->m_segmentSoundShift : start;
}

int64_t StartTimeIn(const TranscodeRun* run, AVRational timeBase)
{
    return av_rescale_q(run->context->startTime, AV_TIME_BASE_Q, timeBase);
}
} // namespace

// Fills a whole picture with the pad colour (Y, U, V); pictures that are not YUV become black.
void FillPadColor(AVFrame* picture, const int color[3])
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    bool yuv = !(desc->flags & AV_PIX_FMT_FLAG_RGB) && (desc->flags & AV_PIX_FMT_FLAG_PLANAR);
    for (int p = 0; p < 4 && picture->data[p]; ++p)
    {
        bool chroma = p == 1 || p == 2;
        int height = chroma ? AV_CEIL_RSHIFT(picture->height, desc->log2_chroma_h) : picture->height;
        int value = yuv && p < 3 ? color[p] : (p == 3 ? 255 : 0);
        int depth = desc->comp[0].depth;
        for (int y = 0; y < height; ++y)
        {
            uint8_t* row = picture->data[p] + y * picture->linesize[p];
            if (depth > 8)
            {
                uint16_t wide = static_cast<uint16_t>(value << (depth - 8));
                for (int x = 0; x < picture->linesize[p] / 2; ++x)
                    reinterpret_cast<uint16_t*>(row)[x] = wide;
            }
            else
                memset(row, value, picture->linesize[p]);
        }
    }
}

void FillPadColumns(AVFrame* picture, const int color[3], int fromX, int toX)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    if ((desc->flags & AV_PIX_FMT_FLAG_RGB) || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR) || desc->comp[0].depth > 8)
        return;
    for (int p = 0; p < 3 && picture->data[p]; ++p)
    {
        const bool chroma = p == 1 || p == 2;
        const int shift = chroma ? desc->log2_chroma_w : 0;
        const int height = chroma ? AV_CEIL_RSHIFT(picture->height, desc->log2_chroma_h) : picture->height;
        const int from = fromX >> shift, to = AV_CEIL_RSHIFT(toX, shift);
        for (int y = 0; y < height; ++y)
            memset(picture->data[p] + y * picture->linesize[p] + from, color[p], to - from);
    }
}

InputStreamRecord::~InputStreamRecord()
{
    if (decoder)
    {
        EngineCloseCodec(decoder);
        avcodec_free_context(&decoder);
    }
    av_frame_free(&frame);
    av_frame_free(&lastPicture);
    av_frame_free(&shownPicture);
    for (HeldPicture& held : heldPictures)
        av_frame_free(&held.frame);
    for (AVPacket*& held : heldCopies)
        av_packet_free(&held);
}

OutputStreamRecord::~OutputStreamRecord()
{
    sws_freeContext(scaler);
    FreeFrame(picture);
    for (AVFrame*& spare : sparePictures)
        FreeFrame(spare);
    swr_free(&resampler);
    av_channel_layout_uninit(&resamplerLayout);
    if (fifo)
        av_audio_fifo_free(fifo);
    FreeFrame(convertedFrame);
    for (SteppedSound& held : steppedSound)
        FreeFrame(held.frame);
    if (passLogFile)
        fclose(passLogFile);
    for (AVBSFContext*& filter : filters)
        av_bsf_free(&filter);
    av_packet_free(&packet);
}

TranscodeRun::~TranscodeRun()
{
    for (OutputStreamRecord* ost : outputStreams)
        delete ost;
    for (InputStreamRecord* ist : inputStreams)
        delete ist;
}

void TranscodeFail(TranscodeRun* run, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConverterMessageV(AV_LOG_ERROR, format, args);
    va_end(args);
    if (run->pipeline)
        throw StageFailure();
    ReleaseTranscodeContext(run->job, 1);
    throw -1;
}

PacketCollector::~PacketCollector()
{
    for (auto& entry : packets)
        av_packet_free(&entry.second);
}

void SetThreadPacketCollector(PacketCollector* collector)
{
    t_packetCollector = collector;
}

double OutputStreamSeconds(const OutputStreamRecord* ost)
{
    if (!ost->encodingNeeded)
        return ost->copiedSeconds;
    return ost->syncOpts * av_q2d(ost->encoder->time_base);
}

double SoundTakenSeconds(const OutputStreamRecord* ost)
{
    const AVCodecContext* enc = ost->encoder;
    if (!ost->encodingNeeded || enc->codec_type != AVMEDIA_TYPE_AUDIO || enc->sample_rate <= 0)
        return OutputStreamSeconds(ost);
    const int64_t taken = ost->syncOpts + (ost->fifo ? av_audio_fifo_size(ost->fifo) : 0) +
                          (ost->resampler ? swr_get_delay(ost->resampler, enc->sample_rate) : 0);
    return static_cast<double>(taken) / enc->sample_rate;
}

double SoundCutSeconds(const OutputStreamRecord* ost, double seconds)
{
    const AVCodecContext* enc = ost->encoder;
    if (enc->sample_rate <= 0)
        return seconds;
    const bool wholeFrames = enc->frame_size > 1 && !(enc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    const int64_t frame = wholeFrames ? enc->frame_size : 1;
    const int64_t samples = llrint(seconds * enc->sample_rate);
    return static_cast<double>((samples + frame - 1) / frame * frame) / enc->sample_rate;
}

// The muxer's packet, or the packet collector's when the pipeline collects them for its order.
static void HandOnPacket(TranscodeRun* run, OutputStreamRecord* ost, AVPacket* packet)
{
    if (t_packetCollector)
    {
        AVPacket* kept = av_packet_alloc();
        if (!kept)
            TranscodeFail(run, "Could not allocate packet\n");
        av_packet_move_ref(kept, packet);
        t_packetCollector->packets.emplace_back(ost->fileIndex, kept);
        return;
    }
    MuxPacket(run, ost->fileIndex, packet);
}

struct EmptyPacketFree
{
    void operator()(AVPacket* packet) const
    {
        av_packet_free(&packet);
    }
};

// AVI times a picture by its place among its stream's chunks, and its muxer fills a gap with empty
// chunks only after the stream's first chunk: a picture stream that starts after the file does
// (moved on with the primed sound, OffsetPrimedSound, or starting late in the source) begins with
// an empty chunk, which players take for a picture not shown, so that the muxer fills the rest of
// the gap and the first picture is shown at its time.
static void WriteLeadingEmptyPicture(TranscodeRun* run, OutputStreamRecord* ost, const AVPacket* first)
{
    const AVFormatContext* file = run->context->outputFiles[ost->fileIndex];
    if (strcmp(file->oformat->name, "avi") || ost->stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
        first->dts == AV_NOPTS_VALUE)
        return;
    const int64_t lead = first->dts + av_rescale_q(file->output_ts_offset, AV_TIME_BASE_Q, ost->stream->time_base);
    if (lead <= 0)
        return;
    std::unique_ptr<AVPacket, EmptyPacketFree> empty(av_packet_alloc());
    if (!empty)
        TranscodeFail(run, "Could not allocate packet\n");
    empty->stream_index = ost->stream->index;
    empty->dts = empty->pts = first->dts - lead;
    empty->duration = 1;
    HandOnPacket(run, ost, empty.get());
}

void WritePacket(TranscodeRun* run, OutputStreamRecord* ost, AVPacket* packet)
{
    packet->stream_index = ost->stream->index;
    // Bit-stream filters: each one takes the packet and gives out what it made of it.
    for (size_t i = 0; i < ost->filters.size(); ++i)
    {
        AVBSFContext* filter = ost->filters[i];
        int result = av_bsf_send_packet(filter, packet);
        if (result >= 0)
            result = av_bsf_receive_packet(filter, packet);
        if (result == AVERROR(EAGAIN))
            return;
        if (result < 0)
        {
            const char* codecName = ost->encoder && ost->encoder->codec ? ost->encoder->codec->name : "copy";
            ConverterMessage("%s failed for stream %d, codec %s", filter->filter->name, ost->index, codecName);
            PrintOpenError(LegacyErrorCode(result), "");
            TranscodeFail(run, "%s", "");
        }
    }
    if (!ost->firstPacketWritten)
    {
        ost->firstPacketWritten = true;
        WriteLeadingEmptyPicture(run, ost, packet);
    }
    HandOnPacket(run, ost, packet);
}

void MuxPacket(TranscodeRun* run, int fileIndex, AVPacket* packet)
{
    AVFormatContext* file = run->context->outputFiles[fileIndex];
    const int64_t size = packet->size;
    int result = av_interleaved_write_frame(file, packet);
    // A failed write (a full disk) shows in the file's I/O context before the muxer reports it.
    if (result >= 0 && file->pb && file->pb->error < 0)
        result = file->pb->error;
    if (result < 0)
    {
        PrintOpenError(LegacyErrorCode(result), "av_interleaved_write_frame()");
        TranscodeFail(run, "%s", "");
    }
    ++run->packetsMuxed;
    // The disk is asked for its room before the first packet and then after every few megabytes.
    run->bytesSinceRoomCheck -= size;
    if (run->bytesSinceRoomCheck > 0 || !file->pb)
        return;
    run->bytesSinceRoomCheck = kDiskRoomCheckBytes;
    int64_t room = 0;
    if (!DiskHasRoom(file->url, &room))
        TranscodeFail(run, "%s: the disk has only %lld KB left; the conversion stops before it fills up\n",
                      run->job ? run->job->PartName().c_str() : file->url, static_cast<long long>(room / 1024));
}

// Counts an encoded picture's packet in its part and its job (SegmentEncoderHeldBytes).
static void CountPicturePacket(TranscodeRun* run, OutputStreamRecord* ost, const AVPacket* packet)
{
    const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
    __atomic_add_fetch(key ? &ost->keyPackets : &ost->otherPackets, 1, __ATOMIC_RELAXED);
    __atomic_add_fetch(key ? &ost->keyPacketBytes : &ost->otherPacketBytes, packet->size, __ATOMIC_RELAXED);
    if (!run->job)
        return;
    __atomic_add_fetch(key ? &run->job->m_keyPackets : &run->job->m_otherPackets, 1, __ATOMIC_RELAXED);
    __atomic_add_fetch(key ? &run->job->m_keyPacketBytes : &run->job->m_otherPacketBytes, packet->size,
                       __ATOMIC_RELAXED);
}

// Takes every packet the encoder has ready and writes it. Gives the size of the last one.
static int DrainEncoder(TranscodeRun* run, OutputStreamRecord* ost, const char* failure, EncodedFrameStats* stats)
{
    AVCodecContext* enc = ost->encoder;
    int lastSize = 0;
    for (;;)
    {
        int result = avcodec_receive_packet(enc, ost->packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            break;
        if (result < 0)
            TranscodeFail(run, "%s", failure);
        if (ost->passLogFile && enc->stats_out)
            fputs(enc->stats_out, ost->passLogFile);
        if (enc->codec_type == AVMEDIA_TYPE_AUDIO)
            ost->packet->flags |= AV_PKT_FLAG_KEY;
        lastSize = ost->packet->size;
        if (enc->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            __atomic_add_fetch(&run->context->videoBytesWritten, lastSize, __ATOMIC_RELAXED);
            CountPicturePacket(run, ost, ost->packet);
            // Quality (4 bytes), picture type, error count, 2 reserved bytes, then the error sums.
            size_t sideSize = 0;
            const uint8_t* side = av_packet_get_side_data(ost->packet, AV_PKT_DATA_QUALITY_STATS, &sideSize);
            if (side && sideSize >= 5 && stats)
            {
                stats->quality = AV_RL32(side);
                stats->pictureType = side[4];
                stats->hasError = sideSize >= 16 && side[5] > 0;
                stats->error = stats->hasError ? AV_RL64(side + 8) : 0;
            }
        }
        av_packet_rescale_ts(ost->packet, enc->time_base, ost->stream->time_base);
        WritePacket(run, ost, ost->packet);
        av_packet_unref(ost->packet);
    }
    return lastSize;
}

// frameNumber and clock (encoder time-base units) are what the statistics line shows.
static void SendToEncoder(TranscodeRun* run, OutputStreamRecord* ost, AVFrame* frame, const char* failure,
                          int frameNumber, int64_t clock)
{
    EncodedFrameStats stats;
    if (avcodec_send_frame(ost->encoder, frame) < 0)
        TranscodeFail(run, "%s", failure);
    if (frame && ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO)
        __atomic_add_fetch(&ost->picturesSent, 1, __ATOMIC_RELAXED);
    int size = DrainEncoder(run, ost, failure, &stats);
    if (size > 0 && run->context->statsFileName && ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO)
        WriteVideoStats(run, ost, frameNumber, clock * av_q2d(ost->encoder->time_base), size, stats);
}

void RunEncodeWork(TranscodeRun* run, OutputStreamRecord* ost, EncodeWork& work)
{
    const char* failure =
        ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO ? "Video encoding failed\n" : "Audio encoding failed\n";
    for (EncodeFrame& item : work.frames)
    {
        SendToEncoder(run, ost, item.frame.get(), failure, item.frameNumber, item.frame->pts);
        item.frame.reset();
    }
    if (work.flush)
        SendToEncoder(run, ost, nullptr, failure, work.flushFrameNumber, work.flushClock);
}

// The encoder's part of the work, on the pipeline's encoder thread or here and now.
static void DispatchEncodeWork(TranscodeRun* run, OutputStreamRecord* ost, EncodeWork& work)
{
    if (run->pipeline)
        run->pipeline->SubmitEncode(ost, std::move(work));
    else
        RunEncodeWork(run, ost, work);
}

void WriteVideoStats(TranscodeRun* run, OutputStreamRecord* ost, int frameNumber, double seconds, int frameSize,
                     const EncodedFrameStats& stats)
{
    TranscodeContext* context = run->context;
    std::lock_guard<std::mutex> guard(run->statsLock);
    if (!context->statsFile)
    {
        context->statsFile = fopen(context->statsFileName, "w");
        if (!context->statsFile)
        {
            perror("fopen");
            TranscodeFail(run, "%s", "");
        }
    }
    AVCodecContext* enc = ost->encoder;
    fprintf(context->statsFile, "frame= %5d q= %2.1f ", frameNumber, stats.quality / 118.0);
    if ((enc->flags & AV_CODEC_FLAG_PSNR) && stats.hasError)
    {
        double scaled = static_cast<double>(stats.error) / (enc->width * enc->height * 255.0 * 255.0);
        fprintf(context->statsFile, "PSNR= %6.2f ", scaled > 0 ? -10.0 * log10(scaled) : 99.99);
    }
    seconds = std::max(0.01, seconds);
    double frameRate = 1.0 / av_q2d(enc->time_base);
    int64_t bytesWritten = __atomic_load_n(&context->videoBytesWritten, __ATOMIC_RELAXED);
    fprintf(context->statsFile, "f_size= %6d ", frameSize);
    fprintf(context->statsFile, "s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ",
            bytesWritten / 1024.0, seconds, frameSize * 8 * frameRate / 1000.0, bytesWritten * 8 / seconds / 1000.0);
    fprintf(context->statsFile, "type= %c\n", av_get_picture_type_char(static_cast<AVPictureType>(stats.pictureType)));
}

void PrepareVideoFrame(TranscodeRun* run, AVFrame* picture, int64_t pts, int turn)
{
    CFFMpegEncoder* job = run->job;
    if (!run->context->deinterlace && !job->m_overlaysNeeded && !turn)
        return;
    // The decorations and the deinterlacer must never draw into the decoder's own buffers.
    if ((run->context->deinterlace || job->m_overlaysNeeded) && av_frame_make_writable(picture) < 0)
        return;
    // Fields are rows of the stored picture: deinterlaced before the picture is turned to stand as
    // it is shown, and decorated after.
    if (run->context->deinterlace && !DeinterlacePicture(picture))
        ConverterMessage("Deinterlacing failed\n");
    if (turn && !media::TurnPicture(picture, turn))
        TranscodeFail(run, "Cannot turn the picture\n");
    if (job->m_overlaysNeeded)
        ApplyFrameOverlays(job, picture, picture->format, picture->width, picture->height, pts);
}

static bool HasPadBands(const OutputStreamRecord* ost)
{
    return ost->padTop || ost->padBottom || ost->padLeft || ost->padRight;
}

void AllocateTargetPicture(TranscodeRun* run, OutputStreamRecord* ost)
{
    AVCodecContext* enc = ost->encoder;
    ost->picture = av_frame_alloc();
    if (!ost->picture)
        TranscodeFail(run, "Cannot allocate temp picture, check pix fmt\n");
    ost->picture->format = enc->pix_fmt;
    ost->picture->width = enc->width;
    ost->picture->height = enc->height;
    if (enc->width <= 0 || enc->height <= 0 || av_frame_get_buffer(ost->picture, 0) < 0)
        TranscodeFail(run, "Cannot allocate temp picture, check pix fmt\n");
    // The pad bands keep this colour: only the inner rectangle is scaled into from now on.
    if (HasPadBands(ost))
        FillPadColor(ost->picture, run->context->padColor);
}

// The scaler and target picture of an output stream for a source of this size and format, made
// again where `reshaped` (the pad bands moved).
static void PrepareVideoConversion(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist,
                                   const AVFrame* picture, bool reshaped)
{
    AVCodecContext* enc = ost->encoder;
    bool first = ost->sourceFormat < 0;
    const bool resized = picture->width != ost->sourceWidth || picture->height != ost->sourceHeight ||
                         picture->format != ost->sourceFormat;
    if (!first && !resized && !reshaped)
        return;
    int flags = SWS_SPLINE;
    if (first)
    {
        int64_t configured = SWS_BICUBIC;
        if (run->context->scalerOptions)
            av_opt_get_int(run->context->scalerOptions, "sws_flags", 0, &configured);
        flags = static_cast<int>(configured);
    }
    else if (resized)
    {
        ConverterMessage("Input Stream #%d.%d frame size changed to %dx%d, %s\n", ist->fileIndex, ist->streamIndex,
                         picture->width, picture->height,
                         av_get_pix_fmt_name(static_cast<AVPixelFormat>(picture->format)));
        // The crop bands keep their proportion to the picture and stay even.
        auto scale = [](int band, int now, int before) { return before ? (band * now / before) & ~1 : 0; };
        ost->cropTop = scale(ost->cropTop, picture->height, ost->sourceHeight);
        ost->cropBottom = scale(ost->cropBottom, picture->height, ost->sourceHeight);
        ost->cropLeft = scale(ost->cropLeft, picture->width, ost->sourceWidth);
        ost->cropRight = scale(ost->cropRight, picture->width, ost->sourceWidth);
    }
    sws_freeContext(ost->scaler);
    ost->scaler = nullptr;
    int sourceWidth = picture->width - ost->cropLeft - ost->cropRight;
    int sourceHeight = picture->height - ost->cropTop - ost->cropBottom;
    int targetWidth = enc->width - ost->padLeft - ost->padRight;
    int targetHeight = enc->height - ost->padTop - ost->padBottom;
    if (sourceWidth > 0 && sourceHeight > 0 && targetWidth > 0 && targetHeight > 0)
        ost->scaler = sws_alloc_context();
    int threads = RunningConversions::ThreadsForPictures(static_cast<int64_t>(sourceWidth) * sourceHeight,
                                                         kPixelsPerScalerThread, kMostScalerThreads);
    // Conversions side by side share the cores: the scaler takes no more than the codecs' share.
    if (run->context->threadCount == 0 && run->codecThreads > 0)
        threads = std::min(threads, run->codecThreads);
    const struct
    {
        const char* name;
        int64_t value;
    } settings[] = {{"srcw", sourceWidth}, {"srch", sourceHeight}, {"src_format", picture->format},
                    {"dstw", targetWidth}, {"dsth", targetHeight}, {"dst_format", enc->pix_fmt},
                    {"sws_flags", flags},  {"threads", threads}};
    bool configured = ost->scaler != nullptr;
    for (const auto& setting : settings)
        configured = configured && av_opt_set_int(ost->scaler, setting.name, setting.value, 0) >= 0;
    if (!configured || sws_init_context(ost->scaler, nullptr, nullptr) < 0)
        TranscodeFail(run, "Cannot get resampling context\n");
    ost->sourceWidth = picture->width;
    ost->sourceHeight = picture->height;
    ost->sourceFormat = picture->format;
}

// Whether the output stream keeps the pictures at their own times: a container of variable rate,
// unless a rate was asked (or the source's rate varies, and its average is held as if asked).
bool KeepsPictureTimes(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const TranscodeContext* context = run->context;
    const int method = context->videoSyncMethod;
    const bool evenRate = context->frameRateAsked || context->frameRateEvened;
    return method == 2 ||
           (method < 0 && !evenRate && (context->outputFiles[ost->fileIndex]->oformat->flags & AVFMT_VARIABLE_FPS));
}

// Whether the output stream's clock follows the pictures' times at all: a millisecond time base is
// left to the pictures' own times, unless the user asked for the rate (or it is held as asked).
static bool FollowsPictureTimes(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const TranscodeContext* context = run->context;
    const double timeBase = av_q2d(ost->encoder->time_base);
    const int method = context->videoSyncMethod;
    const bool evenRate = context->frameRateAsked || context->frameRateEvened;
    const bool timed = timeBase > kMillisecondTimeBase || (evenRate && timeBase >= kMillisecondTimeBase);
    return method > 0 || (method && timed);
}

// Whether the output stream lays the pictures on the frames of its rate, whose grid a split's parts
// keep from the whole output: so does a container of variable rate that keeps the pictures' own
// times (FLV, Matroska), on frames of its encoder's rate. Counted from a part's own start (cut at a
// copied sound packet, off those frames), its pictures lay up to half a frame off its sound, and
// the picture that shows at the cut went to the part before, a frame past the other containers'.
bool OnOutputGrid(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    return FollowsPictureTimes(run, ost);
}

// The frame of the whole output's grid where a split's part starts: the one its cut falls in. The
// cut's sound packet can come after a picture that still shows at the cut was taken (the source
// lays it before the packet): then the part before ended a frame past the cut's, and this part
// starts on the frame after that part's last, so no picture is repeated at the join.
static int64_t SegmentGridStart(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const double startFrames = run->job->m_segmentStartOffset / av_q2d(ost->encoder->time_base);
    const int64_t written = run->job->m_segmentGridFrame;
    if (written != INT64_MIN && fabs(written - startFrames) < 1.0)
        return written;
    return llrint(startFrames);
}

// How far (in frames) the segment starts inside its first frame on the whole output's grid.
double SegmentFrameShift(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    if (!run->job || run->job->m_segmentStartOffset <= 0 || !OnOutputGrid(run, ost))
        return 0.0;
    const double startFrames = run->job->m_segmentStartOffset / av_q2d(ost->encoder->time_base);
    return startFrames - SegmentGridStart(run, ost);
}

// Where a source time (microseconds) falls in the segment's output frames of a stream of constant
// rate. A split's part cut between two frames (at a copied sound packet) starts inside a frame of
// the whole output: its frames lie on the whole output's grid (SegmentGridStart), so that the part
// before and the part after round the cut to the same frame, and the part before ends exactly
// where the part after begins.
static double SegmentFrames(const TranscodeRun* run, const OutputStreamRecord* ost, int64_t time)
{
    const double timeBase = av_q2d(ost->encoder->time_base);
    return (time - run->context->startTime) / kPacketMicroseconds / timeBase + SegmentFrameShift(run, ost);
}

// How many output frames a gap of delta frames before a picture spans. In a format whose clock can
// jump (MPEG TS and PS), a jump beyond the discontinuity threshold is a broken or restarted clock,
// not a gap: none. Elsewhere (Matroska, MP4) a gap of any length is a still stretch (a screen
// recorder idle for a while). No gap is filled beyond what the input's duration leaves for the
// output.
static int GapFrames(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, double delta, double timeBase)
{
    TranscodeContext* context = run->context;
    const bool clockJumps = context->inputFiles[ist->fileIndex]->iformat->flags & AVFMT_TS_DISCONT;
    if (clockJumps && delta * timeBase > context->dtsDeltaThreshold)
        return 0;
    double count = delta;
    int64_t duration = context->inputFiles[ist->fileIndex]->duration;
    if (duration > 0 && duration != AV_NOPTS_VALUE)
    {
        double remaining = SegmentFrames(run, ost, duration) - ost->syncOpts;
        count = std::min(count, std::max(1.0, remaining));
    }
    return static_cast<int>(std::max(1L, lrint(count)));
}

// Whether the output stream's next frame starts at or past the end of the input's length (in a
// format whose clock cannot jump, where that length is the pictures' own).
static bool PastInputEnd(const TranscodeRun* run, const OutputStreamRecord* ost, const InputStreamRecord* ist,
                         double timeBase)
{
    const TranscodeContext* context = run->context;
    const AVFormatContext* input = context->inputFiles[ist->fileIndex];
    if ((input->iformat->flags & AVFMT_TS_DISCONT) || input->duration <= 0 || input->duration == AV_NOPTS_VALUE)
        return false;
    return ost->syncOpts >= llrint(SegmentFrames(run, ost, input->duration));
}

// Where the segment before ended by repeating its last picture up to its end: how many of the frames
// before this segment's start (0 or less) the whole output's grid had reached with the pictures
// before, where the next picture's gap begins. The whole output lays a picture up to a frame early
// (a rate above the source's); counted from the segment's start, the first picture after such a
// gap came a frame before where the whole output has it.
static int64_t FramesRepeatedBeforeStart(const TranscodeRun* run, const OutputStreamRecord* ost, bool hasPrevious)
{
    const CFFMpegEncoder* job = run->job;
    if (!job || !hasPrevious || ost->frameNumber != 0 || job->m_segmentStartOffset <= 0 ||
        job->m_segmentPlanFrame == INT64_MIN || KeepsPictureTimes(run, ost) || !OnOutputGrid(run, ost) ||
        job->m_segmentGridFrame != SegmentGridStart(run, ost))
        return 0;
    return std::min<int64_t>(0, job->m_segmentPlanFrame - SegmentGridStart(run, ost));
}

// How many copies of the picture the output stream takes (0 drops it, more duplicate it) and
// at which output time, after how many copies of the picture decoded before it (hasPrevious: there
// is one, and the stream has begun): moves the stream's clock and frame count on.
static VideoPlanEntry PlanVideoFrames(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist,
                                      bool hasPrevious)
{
    TranscodeContext* context = run->context;
    AVCodecContext* enc = ost->encoder;
    double timeBase = av_q2d(enc->time_base);
    const double syncFrames = SegmentFrames(run, ost, ist->pts);
    int frameCount = 1;
    int previous = 0;
    // The picture has the time of the one before it (two captures joined, the second's first
    // picture stamped with the first's last time).
    const bool timeOfTheOneBefore = hasPrevious && ost->plannedPictureTime != AV_NOPTS_VALUE &&
                                    llabs(ist->pts - ost->plannedPictureTime) < kSamePictureTime;
    if (FollowsPictureTimes(run, ost))
    {
        double delta = syncFrames - ost->syncOpts;
        // Two captures joined with their clocks carried on can give the first picture after the join
        // the time of the last one before it: in a container of variable rate it takes the next
        // frame, and the pictures after it come as many frames late (none dropped for that) until a
        // gap in their times gives the frames back. Where the stream's frames lie off the pictures'
        // grid (a part cut at a sound packet), that picture comes more than a frame late.
        const int64_t own = llrint(syncFrames);
        const bool sameTime = hasPrevious && ost->plannedPictureTime != AV_NOPTS_VALUE &&
                              llabs(ist->pts - ost->plannedPictureTime) < kSamePictureTime &&
                              KeepsPictureTimes(run, ost);
        const double lagged = delta + static_cast<double>(ost->pictureLag);
        // A segment's first picture after one that ended by repeating the picture before it up to
        // its end (a gap the cut divided): how many frames before this segment's start the whole
        // output's gap began (0 or less).
        const int64_t carried = FramesRepeatedBeforeStart(run, ost, hasPrevious);
        if (sameTime)
            ost->pictureLag = std::max<int64_t>(0, ost->syncOpts - own);
        // The picture the segment before left to this one, late (SegmentFrames is its own time):
        // the segment's first frame, the pictures after it as late as it.
        const bool leftLate =
            ost->frameNumber == 0 && run->job && ist->pts == run->job->m_segmentLatePicture && OnOutputGrid(run, ost);
        if (leftLate)
            ost->pictureLag = std::max<int64_t>(0, ost->syncOpts - own);
        // A picture shorter than an output frame (a rate below the source's) is written only when it
        // covers the start of the next output frame; the others are dropped, not written late.
        const double pictureFrames =
            ist->nextPts > ist->pts ? (ist->nextPts - ist->pts) / kPacketMicroseconds / timeBase : 1.0;
        if (!sameTime && !leftLate &&
            (lagged < -1.1 || (pictureFrames < 1.0 && lagged + pictureFrames <= kCoverEpsilon)))
            frameCount = 0;
        // A container of variable rate keeps the pictures at their own times, unless a rate was
        // asked: then it gets that rate's pictures, repeated or dropped as in any other container.
        else if (KeepsPictureTimes(run, ost))
        {
            // A picture that comes sooner than a frame after the one before (a source faster than
            // the output's time base) is dropped. A part's first picture after a split has no
            // picture before it in the part: one whose time lies before the cut (a join pushed it
            // past the part before, which did not take it) takes the part's first frame, as it took
            // that frame in the whole output.
            const bool lateAtCut = ost->frameNumber == 0 && run->job->m_segmentLastPicture != INT64_MIN;
            if (!sameTime && lateAtCut && lagged <= -0.6)
                ost->pictureLag = std::max<int64_t>(0, ost->syncOpts - own);
            else if (!sameTime && lagged <= -0.6)
                frameCount = 0;
            else if (!sameTime && lagged > 0.6)
            {
                ost->syncOpts = std::max<int64_t>(ost->syncOpts, own);
                ost->pictureLag = std::max<int64_t>(0, ost->syncOpts - own);
            }
        }
        else if (delta - carried > kGapFrames)
        {
            // The picture before shows until this one's time, so it fills the gap (a still stretch
            // of a screen recording), and this one starts at its own time, not seconds early where
            // the gap starts. The first picture has none before it and fills the gap itself.
            // Where the segment before repeated the picture before up to its end, the gap counts
            // from where the whole output's was, its frames before this segment's start already
            // written.
            const int gap = GapFrames(run, ost, ist, delta - carried, timeBase) + static_cast<int>(carried);
            if (gap > 0 && hasPrevious)
                previous = gap;
            else
                frameCount = std::max(1, gap);
        }
        else if (delta < 0 && PastInputEnd(run, ost, ist, timeBase))
        {
            // A picture that would come late, in a frame that starts at or past the source's end
            // (rounded to a frame), is not written: the output would run a frame past its source
            // (and its parts, cut at the source's end, hold one picture less than it). A recording
            // whose last pictures come faster than the output's rate gets there less than half a
            // frame late.
            frameCount = 0;
        }
    }
    else
        ost->syncOpts = std::max<int64_t>(0, llrint(syncFrames));
    ost->plannedPictureTime = ist->pts;
    // A segment whose end is known takes no picture at or past it: the next segment's first
    // picture has that time.
    VideoPlanEntry entry;
    int total = previous + frameCount;
    if (run->endTime != INT64_MAX)
    {
        const int64_t endFrame = llrint(SegmentFrames(run, ost, run->endTime));
        int64_t room = endFrame - ost->syncOpts;
        // A picture whose own time lies before the end is the segment's own, also one that comes
        // late (after a join that gave two pictures one time): the segment ends after it, a frame
        // late, where the next segment, which starts at the end, would not take it at all. In an
        // output of constant rate, one that still shows at the end (a cut between two frames) is
        // the next segment's: that one starts with it in the frame the cut falls in, where the
        // whole output has it, and this one ends at that frame.
        // So is one that a join gave the time of the picture before it, where it comes late, in the
        // frame of the end or past it: the next segment takes it first, after the one before it,
        // which this segment took last.
        // Beside copied sound, whose cut falls between two frames, so is any picture that comes
        // late in the frame of the end or past it: the whole output shows it there, and the next
        // segment, which starts on that frame, takes it first (m_segmentLatePicture).
        const bool comesLate = timeOfTheOneBefore || (run->copyCut && ost->syncOpts + previous > llrint(syncFrames));
        const bool lateAtEnd = comesLate && ost->syncOpts + previous >= endFrame;
        const bool showsPastEnd = (ist->nextPts > run->endTime || lateAtEnd) && OnOutputGrid(run, ost);
        const bool ownBeforeEnd = llrint(syncFrames) < endFrame || (run->copyCut && ist->pts < run->endTime);
        if (frameCount > 0 && ownBeforeEnd && !showsPastEnd)
            room = std::max<int64_t>(room, total);
        const int kept = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(total, room)));
        entry.cut = kept < total;
        if (kept == 0 && lateAtEnd && run->copyCut && ist->pts < run->endTime && run->latePictureLeft == INT64_MIN)
            run->latePictureLeft = ist->pts;
        total = kept;
    }
    total = std::max(0, std::min(total, context->frameLimits[0] - ost->frameNumber));
    entry.ost = ost;
    entry.previousCount = std::min(previous, total);
    entry.frameCount = total - entry.previousCount;
    entry.firstPts = ost->syncOpts;
    entry.firstFrameNumber = ost->frameNumber;
    ost->syncOpts += total;
    ost->frameNumber += total;
    return entry;
}

// A target picture the scaler can write into while the encoders may still hold the last one: a
// spare they have released, else a new one. The pad bands never change, so every picture is
// filled once, when it is made.
static void MakeTargetWritable(TranscodeRun* run, OutputStreamRecord* ost)
{
    if (av_frame_is_writable(ost->picture))
        return;
    std::vector<AVFrame*>& spares = ost->sparePictures;
    auto released =
        std::find_if(spares.begin(), spares.end(), [](AVFrame* spare) { return av_frame_is_writable(spare); });
    if (released != spares.end())
    {
        std::swap(*released, ost->picture);
        return;
    }
    if (spares.size() < kMostSparePictures)
        spares.push_back(ost->picture);
    else
        FreeFrame(ost->picture); // the encoders keep their own reference
    ost->picture = nullptr;
    AllocateTargetPicture(run, ost);
}

// Follows a change of the source pictures' shown shape in the middle of the stream, inside their
// crop bands (media::ShownShapeFit): the output keeps the source's shape where its size was taken
// from the source or given with pad bands. A pixel shape that the container gives stands for every
// picture, as a player takes it. The log says where the shape changed. True where the bands moved.
static bool FollowShownShape(OutputStreamRecord* ost, const InputStreamRecord* ist, const AVFrame* picture)
{
    const AVCodecContext* enc = ost->encoder;
    const double shape = media::ShownShapeFit::PictureShape(picture->width - ost->cropLeft - ost->cropRight,
                                                            picture->height - ost->cropTop - ost->cropBottom,
                                                            picture->sample_aspect_ratio);
    // A pixel shape the container gives is the one a player shows, whatever the pictures say.
    if (shape <= 0 || ist->stream->sample_aspect_ratio.num > 0)
        return false;
    media::ShownShapeFit::Bands bands;
    bands.top = ost->padTop;
    bands.bottom = ost->padBottom;
    bands.left = ost->padLeft;
    bands.right = ost->padRight;
    std::string line;
    const bool moved = ost->shapeFit.Follow(shape, ost->setup->shapeInBands, enc->width, enc->height,
                                            enc->sample_aspect_ratio, &bands, &line);
    if (!line.empty())
        ConverterMessage("Input Stream #%d.%d %s\n", ist->fileIndex, ist->streamIndex, line.c_str());
    if (!moved)
        return false;
    ost->padTop = bands.top;
    ost->padBottom = bands.bottom;
    ost->padLeft = bands.left;
    ost->padRight = bands.right;
    return true;
}

// Drops the target pictures of an output stream, whose pad bands moved: the next are made with them.
static void DropTargetPictures(OutputStreamRecord* ost)
{
    FreeFrame(ost->picture);
    for (AVFrame*& spare : ost->sparePictures)
        FreeFrame(spare);
    ost->sparePictures.clear();
}

// The encoder's picture of a decoded one: cropped, scaled and padded when the stream converts.
static AVFrame* ConvertPicture(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVFrame* picture)
{
    AVCodecContext* enc = ost->encoder;
    const bool reshaped = FollowShownShape(ost, ist, picture);
    if (reshaped)
        DropTargetPictures(ost);
    if (!ost->convertPicture &&
        (reshaped || picture->width != enc->width || picture->height != enc->height || picture->format != enc->pix_fmt))
    {
        // The source changed its picture in the middle of the stream: scale from now on.
        ost->convertPicture = 1;
        ost->sourceWidth = enc->width;
        ost->sourceHeight = enc->height;
        ost->sourceFormat = enc->pix_fmt;
    }
    if (!ost->convertPicture)
        return picture;
    if (!ost->picture)
        AllocateTargetPicture(run, ost);
    PrepareVideoConversion(run, ost, ist, picture, reshaped);
    MakeTargetWritable(run, ost);
    // Views of the inner rectangles: the source without its crop bands, the target without its pad bands.
    FramePtr source(av_frame_clone(picture));
    FramePtr target(av_frame_clone(ost->picture));
    if (!source || !target)
        TranscodeFail(run, "Cannot allocate temp picture, check pix fmt\n");
    OffsetPlanes(av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format)), source->data, source->linesize,
                 ost->cropLeft, ost->cropTop);
    source->width -= ost->cropLeft + ost->cropRight;
    source->height -= ost->cropTop + ost->cropBottom;
    OffsetPlanes(av_pix_fmt_desc_get(enc->pix_fmt), target->data, target->linesize, ost->padLeft, ost->padTop);
    target->width -= ost->padLeft + ost->padRight;
    target->height -= ost->padTop + ost->padBottom;
    if (sws_scale_frame(ost->scaler, target.get(), source.get()) < 0)
        TranscodeFail(run, "Cannot scale the picture\n");
    // The scaler writes its rows in whole blocks of pixels, past the picture into the right band.
    if (ost->padRight)
        FillPadColumns(ost->picture, run->context->padColor, enc->width - ost->padRight, enc->width);
    return ost->picture;
}

// An HDR picture (PQ or HLG) becomes the SDR picture a device shows, before anything is drawn on it.
static void ShowHdrAsSdr(TranscodeRun* run, InputStreamRecord* ist, FramePtr& picture)
{
    if (!picture || !HdrToSdr::TransferName(HdrToSdr::TransferOf(picture.get(), ist->stream->codecpar)))
        return;
    if (!ist->toSdr)
    {
        // As many threads as the scaler takes for pictures of this size.
        int threads = RunningConversions::ThreadsForPictures(static_cast<int64_t>(picture->width) * picture->height,
                                                             kPixelsPerScalerThread, kMostScalerThreads);
        if (run->context->threadCount == 0 && run->codecThreads > 0)
            threads = std::min(threads, run->codecThreads);
        ist->toSdr = std::make_unique<HdrToSdr>(threads);
    }
    FramePtr shown(ist->toSdr->Convert(picture.get(), ist->stream));
    if (!shown)
        TranscodeFail(run, "Cannot show the HDR picture as SDR\n");
    picture = std::move(shown);
}

void RunVideoWork(TranscodeRun* run, InputStreamRecord* ist, VideoWork& work)
{
    TranscodeContext* context = run->context;
    ShowHdrAsSdr(run, ist, work.picture);
    AVFrame* picture = work.picture.get();
    if (picture)
    {
        PrepareVideoFrame(run, picture, work.pts, ist->turn);
        if (!ist->pictureDrawn && run->job->m_overlaysNeeded)
        {
            ist->pictureDrawn = true;
            PassJobStep(kStepFirstPictureDrawn);
        }
    }
    for (VideoPlanEntry& entry : work.entries)
    {
        OutputStreamRecord* ost = entry.ost;
        AVCodecContext* enc = ost->encoder;
        EncodeWork encode;
        encode.collector = entry.collector;
        if (!picture)
        {
            encode.flush = true;
            encode.flushFrameNumber = entry.firstFrameNumber;
            encode.flushClock = entry.firstPts;
        }
        AVFrame* target = picture ? ConvertPicture(run, ost, ist, picture) : nullptr;
        for (int i = 0; i < entry.frameCount; ++i)
        {
            EncodeFrame item;
            item.frame.reset(av_frame_clone(target));
            if (!item.frame)
                TranscodeFail(run, "Video encoding failed\n");
            AVFrame* frame = item.frame.get();
            if (enc->flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME))
            {
                frame->interlaced_frame = picture->interlaced_frame;
                frame->top_field_first =
                    context->topFieldFirst == -1 ? picture->top_field_first : context->topFieldFirst;
            }
            frame->pict_type = AV_PICTURE_TYPE_NONE;
            if (context->sameQuality)
                frame->quality = picture->quality;
            frame->pts = entry.firstPts + i;
            item.frameNumber = entry.firstFrameNumber + i;
            encode.frames.push_back(std::move(item));
        }
        DispatchEncodeWork(run, ost, encode);
    }
}

// The picture's part of the work, on the pipeline's picture thread or here and now.
static void DispatchVideoWork(TranscodeRun* run, InputStreamRecord* ist, VideoWork& work)
{
    if (!ist->pictureHandedOn && work.picture)
    {
        ist->pictureHandedOn = true;
        PassJobStep(kStepFirstPictureReady);
    }
    if (run->pipeline)
        run->pipeline->SubmitVideo(ist, std::move(work));
    else
        RunVideoWork(run, ist, work);
}

// The sample of a part's own sound that nothing is encoded past until the part ends (INT64_MAX:
// none): the part's end once it is known, and before that its time limit while sound waits for
// it. What the FIFO holds past it is cut off when the part ends, for the next part starts there.
static int64_t SoundEncodedUpTo(const TranscodeRun* run, const AVCodecContext* enc)
{
    const TranscodeContext* context = run->context;
    if (!SplitsIntoParts(context))
        return INT64_MAX;
    if (run->endTime != INT64_MAX)
        return av_rescale(run->endTime - context->startTime, enc->sample_rate, AV_TIME_BASE);
    if (context->recordingTime != INT64_MAX && run->soundWaitsFrom > 0)
        return av_rescale(context->recordingTime, enc->sample_rate, AV_TIME_BASE);
    return INT64_MAX;
}

// Encodes whole encoder frames from the FIFO (all of it when final, padded where the codec
// needs whole frames), and with final the encoder's end. Before then, nothing past where the
// part may end (SoundEncodedUpTo).
static void EncodeAudioFrames(TranscodeRun* run, OutputStreamRecord* ost, bool final)
{
    AVCodecContext* enc = ost->encoder;
    bool wholeFrames = enc->frame_size > 1 && !(enc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    int chunk = wholeFrames ? enc->frame_size : kPcmChunkSamples;
    const int64_t upTo = final ? INT64_MAX : SoundEncodedUpTo(run, enc);
    EncodeWork work;
    for (;;)
    {
        int available = av_audio_fifo_size(ost->fifo);
        if (upTo != INT64_MAX)
        {
            available = static_cast<int>(std::min<int64_t>(available, std::max<int64_t>(0, upTo - ost->syncOpts)));
            // Sound that is not cut in frames (PCM) is encoded right up to it.
            if (!wholeFrames && available > 0 && available < chunk && ost->syncOpts + available == upTo)
                chunk = available;
        }
        if (available <= 0 || (available < chunk && !final))
            break;
        int count = std::min(available, chunk);
        int frameSamples = count;
        if (wholeFrames && count < chunk && !(enc->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
            frameSamples = chunk; // padded with silence
        EncodeFrame item;
        item.frame.reset(av_frame_alloc());
        AVFrame* frame = item.frame.get();
        if (!frame)
            TranscodeFail(run, "Audio encoding failed\n");
        frame->nb_samples = frameSamples;
        frame->format = enc->sample_fmt;
        frame->sample_rate = enc->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
            TranscodeFail(run, "Audio encoding failed\n");
        if (frameSamples > count)
            av_samples_set_silence(frame->extended_data, 0, frameSamples, enc->ch_layout.nb_channels, enc->sample_fmt);
        if (av_audio_fifo_read(ost->fifo, reinterpret_cast<void**>(frame->extended_data), count) < count)
            TranscodeFail(run, "Audio encoding failed\n");
        frame->pts = ost->syncOpts;
        item.frameNumber = ost->frameNumber;
        ost->syncOpts += frameSamples;
        ost->frameNumber++;
        work.frames.push_back(std::move(item));
    }
    work.flush = final;
    work.flushFrameNumber = ost->frameNumber;
    work.flushClock = ost->syncOpts;
    if (!work.frames.empty() || work.flush)
        DispatchEncodeWork(run, ost, work);
}

// (Re)creates the resampler for the decoder's current output.
static void PrepareResampler(TranscodeRun* run, OutputStreamRecord* ost, const AVFrame* samples)
{
    if (ost->resampler && ost->resamplerRate == samples->sample_rate && ost->resamplerFormat == samples->format &&
        !av_channel_layout_compare(&ost->resamplerLayout, &samples->ch_layout))
        return;
    AVCodecContext* enc = ost->encoder;
    swr_free(&ost->resampler);
    AVChannelLayout inputLayout = {};
    if (samples->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inputLayout, samples->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&inputLayout, &samples->ch_layout);
    int result = swr_alloc_set_opts2(&ost->resampler, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &inputLayout,
                                     static_cast<AVSampleFormat>(samples->format), samples->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    if (result < 0 || swr_init(ost->resampler) < 0)
        TranscodeFail(run, "Can not resample %d channels @ %d Hz to %d channels @ %d Hz\n",
                      samples->ch_layout.nb_channels, samples->sample_rate, enc->ch_layout.nb_channels,
                      enc->sample_rate);
    av_channel_layout_uninit(&ost->resamplerLayout);
    av_channel_layout_copy(&ost->resamplerLayout, &samples->ch_layout);
    ost->resamplerRate = samples->sample_rate;
    ost->resamplerFormat = samples->format;
}

// Resamples (samples null: drains the resampler) into the FIFO, volume applied.
static void ResampleIntoFifo(TranscodeRun* run, OutputStreamRecord* ost, const AVFrame* samples)
{
    AVCodecContext* enc = ost->encoder;
    int inputCount = samples ? samples->nb_samples : 0;
    int capacity = swr_get_out_samples(ost->resampler, inputCount);
    if (capacity <= 0)
        return;
    AVFrame* converted = ost->convertedFrame;
    if (converted->nb_samples < capacity || !converted->data[0])
    {
        av_frame_unref(converted);
        converted->nb_samples = capacity;
        converted->format = enc->sample_fmt;
        converted->sample_rate = enc->sample_rate;
        if (av_channel_layout_copy(&converted->ch_layout, &enc->ch_layout) < 0 || av_frame_get_buffer(converted, 0) < 0)
            TranscodeFail(run, "Audio encoding failed\n");
    }
    int count = swr_convert(ost->resampler, converted->extended_data, capacity,
                            samples ? const_cast<const uint8_t**>(samples->extended_data) : nullptr, inputCount);
    if (count < 0)
    {
        fprintf(stdout, "av_audio_convert() failed\n");
        TranscodeFail(run, "%s", "");
    }
    if (count == 0)
        return;
    int allocated = converted->nb_samples;
    converted->nb_samples = count;
    ApplyVolume(converted, run->context->audioVolume);
    int written = av_audio_fifo_write(ost->fifo, reinterpret_cast<void**>(converted->extended_data), count);
    converted->nb_samples = allocated;
    if (written < count)
        TranscodeFail(run, "av_fifo_realloc2() failed\n");
}

// Writes seconds of silence into the output stream's sound, encoding as it goes.
static void WriteSilence(TranscodeRun* run, OutputStreamRecord* ost, int64_t count)
{
    AVCodecContext* enc = ost->encoder;
    const int chunk = enc->sample_rate;
    FramePtr silence(av_frame_alloc());
    if (!silence)
        TranscodeFail(run, "Audio encoding failed\n");
    silence->nb_samples = static_cast<int>(std::min<int64_t>(count, chunk));
    silence->format = enc->sample_fmt;
    silence->sample_rate = enc->sample_rate;
    if (av_channel_layout_copy(&silence->ch_layout, &enc->ch_layout) < 0 || av_frame_get_buffer(silence.get(), 0) < 0)
        TranscodeFail(run, "Audio encoding failed\n");
    av_samples_set_silence(silence->extended_data, 0, silence->nb_samples, enc->ch_layout.nb_channels, enc->sample_fmt);
    while (count > 0)
    {
        const int part = static_cast<int>(std::min<int64_t>(count, silence->nb_samples));
        if (av_audio_fifo_write(ost->fifo, reinterpret_cast<void**>(silence->extended_data), part) < part)
            TranscodeFail(run, "av_fifo_realloc2() failed\n");
        count -= part;
        EncodeAudioFrames(run, ost, false);
    }
}

int64_t SegmentOutputSize(TranscodeRun* run)
{
    const TranscodeContext* context = run->context;
    AVFormatContext* first = context->outputFiles[0];
    if (run->pipeline)
        return run->pipeline->OutputSizeNear(context->fileSizeLimit);
    return first->pb ? avio_tell(first->pb) : 0;
}

// The bytes the picture encoders hold: an encoder that looks ahead (libx264 holds some 40
// pictures) gives a picture's packet out well after it was handed in, and the pictures it holds
// when the part ends go into it. Counted only once its bytes written had reached the size, a part
// of full-HD pictures at 25 a second ran 1.6 s of pictures past it (530 KB for a limit of 400 KB).
// A part starts with a key picture: each picture held counts as the mean of the part's packets of
// its kind, or of the job's before the part has one, or else as the bit rate's share of a picture.
static int64_t MeanPacketBytes(int64_t partPackets, int64_t partBytes, int64_t jobPackets, int64_t jobBytes,
                               int64_t rateShare)
{
    if (partPackets > 0)
        return partBytes / partPackets;
    return jobPackets > 0 ? jobBytes / jobPackets : rateShare;
}

static int64_t SegmentEncoderHeldBytes(TranscodeRun* run)
{
    auto load = [](const int64_t& value) { return __atomic_load_n(&value, __ATOMIC_RELAXED); };
    const CFFMpegEncoder* job = run->job;
    int64_t held = 0;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        const AVCodecContext* enc = ost->encoder;
        if (!ost->encodingNeeded || !enc || enc->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        const int64_t keys = load(ost->keyPackets), others = load(ost->otherPackets);
        int64_t pictures = load(ost->picturesSent) - keys - others;
        if (pictures <= 0)
            continue;
        int64_t rateShare = 0;
        if (enc->bit_rate > 0 && enc->time_base.num > 0 && enc->time_base.den > 0)
            rateShare = static_cast<int64_t>(enc->bit_rate / 8.0 * av_q2d(enc->time_base));
        const int64_t other = MeanPacketBytes(others, load(ost->otherPacketBytes), job ? load(job->m_otherPackets) : 0,
                                              job ? load(job->m_otherPacketBytes) : 0, rateShare);
        if (keys == 0)
        {
            held += MeanPacketBytes(0, 0, job ? load(job->m_keyPackets) : 0, job ? load(job->m_keyPacketBytes) : 0,
                                    rateShare);
            --pictures;
        }
        held += pictures * other;
    }
    return held;
}

int64_t SegmentSizeToCome(TranscodeRun* run)
{
    return SegmentOutputSize(run) + SegmentEncoderHeldBytes(run);
}

// Whether the output is sound alone split by size: silence put in for a pause is not paced by
// pictures read, as it is beside them (FillSoundPauseAsRead).
static bool SoundAloneSplitBySize(const TranscodeRun* run)
{
    if (!run->context->fileSizeLimit || run->endTime != INT64_MAX || !run->context->outputFiles[0]->pb)
        return false;
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (ost->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return false;
    return true;
}

// Writes `count` samples of silence into sound alone split by size, a tenth of a second at a time,
// until the part reaches its size: there the part ends inside the silence (run->soundPartFull), and
// the sound after it is left to the next part, which reads it again after its seek. Written whole,
// a long pause would carry the part far past its size. The samples written.
static int64_t SilenceWithinTheSize(TranscodeRun* run, OutputStreamRecord* ost, int64_t count)
{
    const AVCodecContext* enc = ost->encoder;
    int64_t step = std::max(1, enc->sample_rate / 10);
    if (enc->frame_size > 0)
        step = (step + enc->frame_size - 1) / enc->frame_size * enc->frame_size;
    // A part whose end would fall less than the shortest part before the source's end keeps the
    // rest, as the limits leave it.
    const int64_t duration = run->context->inputFiles[0]->duration;
    const double sourceEnd = duration > 0 ? duration / kPacketMicroseconds : 1e300;
    const double partStart = run->job ? run->job->m_segmentStartOffset : 0;
    int64_t written = 0;
    while (written < count)
    {
        const double reached = partStart + OutputStreamSeconds(ost);
        if (sourceEnd - reached >= kShortestSegmentSeconds && SegmentOutputSize(run) > run->context->fileSizeLimit)
        {
            run->soundPartFull = true;
            break;
        }
        const int64_t part = std::min(step, count - written);
        WriteSilence(run, ost, part);
        written += part;
    }
    return written;
}

// Writes silence into a pause of encoded sound and counts it in the job's pause total; in sound
// alone split by size, only as much as the part holds. The samples written.
static int64_t WritePauseSilence(TranscodeRun* run, OutputStreamRecord* ost, int64_t silence)
{
    if (SoundAloneSplitBySize(run))
        silence = SilenceWithinTheSize(run, ost, silence);
    else
        WriteSilence(run, ost, silence);
    if (run->job)
        run->job->m_pauseSilence +=
            llrint(static_cast<double>(silence) / ost->encoder->sample_rate * kPacketMicroseconds);
    return silence;
}

// Closes a pause of encoded sound whose sound goes on at `reached` + `silence` (samples): fills
// what is left of it (`silence` becomes 0 where that is within the drift tolerance) and gives in
// `from` where the pause's silence began, earlier than `reached` where the pause was filled as the
// pictures went on (FillSoundPauseAsRead). False where no silence was put in at all.
static bool CloseSoundPause(TranscodeRun* run, OutputStreamRecord* ost, int64_t reached, int64_t& silence,
                            int64_t& from)
{
    from = ost->pauseFilledFrom >= 0 ? ost->pauseFilledFrom : reached;
    ost->pauseFilledFrom = -1;
    if (silence <= kDriftSamplesTolerance)
    {
        silence = 0;
        return from != reached;
    }
    silence = WritePauseSilence(run, ost, silence);
    return true;
}

// The name of the part being written, as the user gave the output (CFFMpegEncoder::PartName), where
// the output is split into parts; empty otherwise.
static std::string SplitPartName(const TranscodeRun* run)
{
    return run->job && SplitsIntoParts(run->context) ? run->job->PartName() : std::string();
}

// Sound that resumes after a pause keeps its time: the output's sound is filled with silence up
// to the source time it resumes at (seconds from the start), within the source's length, and the
// log says where.
static void FillSoundPause(TranscodeRun* run, OutputStreamRecord* ost, const InputStreamRecord* ist,
                           double inputSeconds)
{
    const TranscodeContext* context = run->context;
    AVCodecContext* enc = ost->encoder;
    const int64_t reached =
        ost->syncOpts + av_audio_fifo_size(ost->fifo) + swr_get_delay(ost->resampler, enc->sample_rate);
    int64_t silence = llrint(inputSeconds * enc->sample_rate) - reached;
    const int64_t duration = context->inputFiles[ist->fileIndex]->duration;
    if (duration > 0 && duration != AV_NOPTS_VALUE)
        silence = std::min<int64_t>(
            silence, llrint((duration - context->startTime) / kPacketMicroseconds * enc->sample_rate) - reached);
    int64_t from = 0;
    if (!CloseSoundPause(run, ost, reached, silence, from))
        return;
    // The times are the part's own where the output is split.
    const bool split = context->recordingTime != INT64_MAX || context->fileSizeLimit;
    ConverterMessage("%s\n", PauseSilenceNote(static_cast<double>(from) / enc->sample_rate,
                                              static_cast<double>(reached + silence) / enc->sample_rate, split,
                                              SplitPartName(run))
                                 .c_str());
}

static int64_t SoundStepTolerance(const AVFrame* samples);
static int64_t SoundFrameEnd(const AVFrame* samples, int64_t pts);

// Sound alone, split by time: sound that resumes past the part's limit (a pause, or the sound's
// late start, that the cut falls in) makes the part silence up to its end, the first whole sound
// frame at or past the limit, and is left to the next part, which reads it again after its seek.
// With no pictures to end the part, the silence up to where it resumes would carry the part past
// its limit. True when the frame of source time `inputSeconds` (from the part's start) stays out.
static bool SilenceUpToTheLimit(TranscodeRun* run, OutputStreamRecord* ost, double inputSeconds, bool resumes)
{
    const TranscodeContext* context = run->context;
    if (run->soundWaitsFrom <= 0 || context->recordingTime == INT64_MAX || run->endTime != INT64_MAX ||
        inputSeconds < run->soundWaitsFrom || !(resumes || OutputStreamSeconds(ost) >= run->soundWaitsFrom))
        return false;
    for (const OutputStreamRecord* other : run->outputStreams)
        if (other->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return false;
    AVCodecContext* enc = ost->encoder;
    const bool started = ost->timeStarted;
    if (!started)
    {
        ost->syncOpts = 0;
        ost->timeStarted = 1;
    }
    const int64_t reached = ost->syncOpts + av_audio_fifo_size(ost->fifo) +
                            (ost->resampler ? swr_get_delay(ost->resampler, enc->sample_rate) : 0);
    int64_t end = llrint(run->soundWaitsFrom * enc->sample_rate);
    if (enc->frame_size > 0)
        end = (end + enc->frame_size - 1) / enc->frame_size * enc->frame_size;
    if (end - reached <= kDriftSamplesTolerance)
        return true;
    WriteSilence(run, ost, end - reached);
    // Silence after sound that started (in this part or one before) fills a pause.
    if (run->job && (started || (run->job->m_segmentNumber > 1 && run->job->m_leadingSilence >= 0)))
        run->job->m_pauseSilence += llrint(static_cast<double>(end - reached) / enc->sample_rate * kPacketMicroseconds);
    ConverterMessage("%s\n", PauseSilenceNote(static_cast<double>(reached) / enc->sample_rate,
                                              static_cast<double>(end) / enc->sample_rate, true, SplitPartName(run))
                                 .c_str());
    return true;
}

// Takes a sound frame of source time pts (microseconds) into the output stream; after a pause,
// silence first fills it.
static void TakeSound(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVFrame* samples, int64_t pts,
                      bool afterPause)
{
    TranscodeContext* context = run->context;
    AVCodecContext* enc = ost->encoder;
    PrepareResampler(run, ost, samples);
    const int64_t soundStart = SoundStartTime(run);
    double inputSeconds = (pts - soundStart) / kPacketMicroseconds;
    if (run->soundPartFull || SilenceUpToTheLimit(run, ost, inputSeconds, afterPause || !ost->timeStarted))
        return;
    if (!ost->timeStarted)
    {
        // Sound that starts after the source's start (a phone's late sound, or a picture that starts
        // first) is preceded by as much silence, and the output clock starts at the source's start:
        // AVI and raw sound files cannot hold a stream's first time, and players that ignore it
        // would play the sound early. A start past the source's length is a broken time: the clock
        // starts there instead.
        const int64_t duration = context->inputFiles[ist->fileIndex]->duration;
        const double mostSilence =
            duration > 0 && duration != AV_NOPTS_VALUE ? duration / kPacketMicroseconds : kMostLeadingSilenceSeconds;
        const int64_t leading = std::max<int64_t>(0, llrint(inputSeconds * enc->sample_rate));
        ost->syncOpts = 0;
        if (inputSeconds <= mostSilence)
        {
            // The silence goes in ahead of the resampler, in the source's samples; in sound alone
            // split by size, at the encoder's rate, as much as the part holds.
            const int64_t silence = llrint(inputSeconds * samples->sample_rate);
            double silenceSeconds = inputSeconds;
            if (silence > 0 && SoundAloneSplitBySize(run))
                silenceSeconds = static_cast<double>(SilenceWithinTheSize(run, ost, leading)) / enc->sample_rate;
            else if (silence > 0 && swr_inject_silence(ost->resampler, static_cast<int>(silence)) < 0)
                TranscodeFail(run, "Audio encoding failed\n");
            int64_t undecided = -1;
            const int64_t leadingMicroseconds = silence > 0 ? llrint(inputSeconds * kPacketMicroseconds) : 0;
            if (run->job && !run->job->m_leadingSilence.compare_exchange_strong(undecided, leadingMicroseconds) &&
                run->job->m_segmentNumber > 1 && context->startTime >= undecided &&
                leadingMicroseconds > SoundFrameEnd(samples, 0) + SoundStepTolerance(samples))
            {
                // A later part that starts after the sound started and before it resumes (later than
                // the frame that the cut divided): the pause carried into its start is silence put in
                // as much as the pause's rest in the part before.
                run->job->m_pauseSilence += llrint(silenceSeconds * kPacketMicroseconds);
                ConverterMessage("%s\n", PauseSilenceNote(0.0, silenceSeconds, true, SplitPartName(run)).c_str());
            }
        }
        else
            ost->syncOpts = leading;
        ost->timeStarted = 1;
        if (run->soundPartFull)
            return;
    }
    else if (ost->pauseFilledFrom >= 0 &&
             (SoundFrameEnd(samples, pts) - soundStart) / kPacketMicroseconds * enc->sample_rate <=
                 ost->syncOpts + av_audio_fifo_size(ost->fifo) + swr_get_delay(ost->resampler, enc->sample_rate) +
                     kDriftSamplesTolerance)
    {
        // The last sound before a pause that the silence filled as the pictures went on, which a
        // decoder gives out only with the sound after the pause (Vorbis): the silence holds its
        // time already.
        return;
    }
    else if (afterPause || ost->pauseFilledFrom >= 0)
    {
        FillSoundPause(run, ost, ist, inputSeconds);
        if (run->soundPartFull)
            return;
    }
    if (context->audioSyncMethod)
    {
        double delta = inputSeconds * enc->sample_rate - ost->syncOpts - av_audio_fifo_size(ost->fifo) -
                       swr_get_delay(ost->resampler, enc->sample_rate);
        if (fabs(delta) > kDriftSamplesTolerance)
        {
            if (ist->isStart || fabs(delta) > context->audioDriftThreshold * enc->sample_rate)
            {
                if (delta < 0)
                    swr_drop_output(ost->resampler, static_cast<int>(std::min<double>(-delta, samples->nb_samples)));
                else
                    swr_inject_silence(ost->resampler, static_cast<int>(std::min<double>(delta, 131072 / 4)));
            }
            else if (context->audioSyncMethod > 1)
            {
                int compensation = static_cast<int>(
                    std::max<double>(-context->audioSyncMethod, std::min<double>(delta, context->audioSyncMethod)));
                swr_set_compensation(ost->resampler, compensation, enc->sample_rate);
            }
        }
    }
    ost->soundLag = (pts - soundStart) - av_rescale(ost->syncOpts + av_audio_fifo_size(ost->fifo) +
                                                        swr_get_delay(ost->resampler, enc->sample_rate),
                                                    AV_TIME_BASE, enc->sample_rate);
    ResampleIntoFifo(run, ost, samples);
    EncodeAudioFrames(run, ost, false);
}

// Where a sound frame of source time pts ends (microseconds).
static int64_t SoundFrameEnd(const AVFrame* samples, int64_t pts)
{
    return samples->sample_rate > 0
               ? pts + static_cast<int64_t>(samples->nb_samples) * AV_TIME_BASE / samples->sample_rate
               : pts;
}

// A step of time between one sound frame and the next within half a frame is the clock's rounding
// or a slow drift, not a pause (lost sound frames leave a step of a whole frame at least).
static int64_t SoundStepTolerance(const AVFrame* samples)
{
    const int64_t half = samples->sample_rate > 0
                             ? static_cast<int64_t>(samples->nb_samples) * AV_TIME_BASE / 2 / samples->sample_rate
                             : 0;
    return std::max(half, kLeastSoundStep);
}

// Hands the held sound on: after a pause, with silence up to its time; else (its times were
// damaged) where the sound before it ended.
static void TakeSteppedSound(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, bool pause)
{
    std::vector<OutputStreamRecord::SteppedSound> held;
    held.swap(ost->steppedSound);
    struct Owner
    {
        std::vector<OutputStreamRecord::SteppedSound>& held;
        ~Owner()
        {
            for (OutputStreamRecord::SteppedSound& sound : held)
                FreeFrame(sound.frame);
        }
    } owner{held};
    for (size_t i = 0; i < held.size(); ++i)
    {
        TakeSound(run, ost, ist, held[i].frame, held[i].pts, pause && i == 0);
        ost->soundEnd = pause ? held[i].end : ost->soundEnd + (held[i].end - held[i].pts);
    }
}

// Judges the sound frame's time against where the sound before it ended: sound that steps
// forward is held until kPauseProof of sound carries on from the new time (a pause) or the time
// comes back (damaged times, taken where the sound before ended).
static void JudgeSoundStep(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVFrame* samples,
                           int64_t pts)
{
    const int64_t end = SoundFrameEnd(samples, pts);
    const int64_t tolerance = SoundStepTolerance(samples);
    if (ost->steppedSound.empty() && (ost->soundEnd == AV_NOPTS_VALUE || pts - ost->soundEnd <= tolerance))
    {
        TakeSound(run, ost, ist, samples, pts, false);
        ost->soundEnd = ost->soundEnd == AV_NOPTS_VALUE ? end : std::max(end, ost->soundEnd + (end - pts));
        return;
    }
    if (!ost->steppedSound.empty() && llabs(pts - ost->steppedSound.back().end) > tolerance)
    {
        // A step again: forward, the held sound followed a pause and another comes; back, the
        // held sound's times were damaged.
        TakeSteppedSound(run, ost, ist, pts > ost->steppedSound.back().end);
        JudgeSoundStep(run, ost, ist, samples, pts);
        return;
    }
    AVFrame* copy = av_frame_clone(samples);
    if (!copy)
        TranscodeFail(run, "Audio encoding failed\n");
    ost->steppedSound.push_back({copy, pts, end});
    if (end - ost->steppedSound.front().pts >= kPauseProof)
        TakeSteppedSound(run, ost, ist, true);
}

void EncodeAudio(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVFrame* samples)
{
    if (run->context->audioSyncMethod)
        TakeSound(run, ost, ist, samples, ist->pts, false);
    else
        JudgeSoundStep(run, ost, ist, samples, ist->pts);
}

void EncodeSubtitle(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVSubtitle* subtitle,
                    int64_t pts)
{
    (void)ist;
    if (pts == AV_NOPTS_VALUE)
        TranscodeFail(run, "Subtitle packets must have a pts\n");
    TranscodeContext* context = run->context;
    if (!context->subtitleOutputBuffer)
    {
        context->subtitleOutputBuffer = static_cast<uint8_t*>(av_malloc(kMaxSubtitleSize));
        if (!context->subtitleOutputBuffer)
            TranscodeFail(run, "Subtitle encoding failed\n");
    }
    AVCodecContext* enc = ost->encoder;
    bool dvb = enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE;
    int passes = dvb ? 2 : 1;
    for (int i = 0; i < passes; ++i)
    {
        int size = avcodec_encode_subtitle(enc, context->subtitleOutputBuffer, kMaxSubtitleSize, subtitle);
        if (size < 0)
            TranscodeFail(run, "Subtitle encoding failed\n");
        AVPacket* packet = ost->packet;
        if (av_new_packet(packet, size) < 0)
            TranscodeFail(run, "Subtitle encoding failed\n");
        memcpy(packet->data, context->subtitleOutputBuffer, size);
        int64_t start = av_rescale_q(pts - context->startTime, AV_TIME_BASE_Q, ost->stream->time_base);
        int64_t shift = dvb ? 90 * (i == 0 ? subtitle->start_display_time : subtitle->end_display_time) : 0;
        packet->pts = packet->dts = start + av_rescale_q(shift, AVRational{1, 90000}, ost->stream->time_base);
        packet->duration = av_rescale_q(subtitle->end_display_time - subtitle->start_display_time, AVRational{1, 1000},
                                        ost->stream->time_base);
        WritePacket(run, ost, packet);
        av_packet_unref(packet);
        if (dvb)
            subtitle->num_rects = 0; // the second packet clears the display
    }
    ost->frameNumber++;
}

// Where this run starts on the job's clock (seconds), which the job's parts share.
static double RunStartOnJobClock(const TranscodeRun* run)
{
    return run->job ? run->job->m_segmentStartOffset : 0.0;
}

// The start of a line that tells of something "of this part" of a split: the part's name as the
// user gave the output (CFFMpegEncoder::PartName), as the line of a part that leaves its sound
// track out has it; nothing for a whole output.
static std::string SplitPartLineStart(const TranscodeRun* run)
{
    return run->job && SplitsIntoParts(run->context) ? run->job->PartName() + ": " : std::string();
}

// Notes a copied sound packet that was just read (ist->pts), in this part or around it, where the
// job finds where the copied codec changes and where its sound in the copied codec ends.
static void NoteCopiedSound(TranscodeRun* run, const InputStreamRecord* ist, const AVPacket* packet)
{
    if (!run->job || SoundCodecOfData(packet->data, packet->size) == AV_CODEC_ID_NONE)
        return;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        if (run->inputStreams[ost->sourceIndex] != ist || ost->encodingNeeded ||
            ost->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        const AVCodecID copied = ost->stream->codecpar->codec_id;
        const AVCodecID now = CopiedSoundCodec(ist->stream, packet, copied);
        if (now == AV_CODEC_ID_NONE)
            return;
        CopiedSoundChange& change = run->job->m_copiedSoundChange;
        const bool kept = !SoundFamilyChanges(copied, now);
        if (!kept && change.changedAt < 0)
        {
            change.fileIndex = ist->fileIndex;
            change.streamIndex = ist->streamIndex;
            change.copiedCodec = avcodec_get_name(copied);
            change.copiedCodecId = copied;
            change.otherCodec = avcodec_get_name(now);
            const AVFormatContext* input = run->context->inputFiles[ist->fileIndex];
            change.sourceName = input->url ? input->url : "";
            change.formatName = input->iformat ? input->iformat->name : "";
            change.sourceStart = input->start_time != AV_NOPTS_VALUE ? input->start_time : 0;
            change.streamId = ist->stream->id;
            const AVFormatContext* output = run->context->outputFiles[ost->fileIndex];
            change.keepsEmptyTrack = KeepsEmptySoundTrack(output->oformat->name);
            change.withPictures = false;
            for (unsigned s = 0; s < output->nb_streams; ++s)
                change.withPictures =
                    change.withPictures || output->streams[s]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        }
        const double seconds = packet->duration > 0 ? packet->duration * av_q2d(ist->stream->time_base) : 0.0;
        change.Note((ist->pts - run->context->startTime) / kPacketMicroseconds + RunStartOnJobClock(run), seconds,
                    kept);
        return;
    }
    // A part that leaves its sound out (it lies after the change) still watches for the copied
    // codec's return, from which the parts after it keep their sound.
    CopiedSoundChange& change = run->job->m_copiedSoundChange;
    const AVCodecID now = CopiedSoundCodec(ist->stream, packet, static_cast<AVCodecID>(change.copiedCodecId));
    if (change.changedAt >= 0 && change.fileIndex == ist->fileIndex && change.streamIndex == ist->streamIndex &&
        now != AV_CODEC_ID_NONE)
        change.Note((ist->pts - run->context->startTime) / kPacketMicroseconds + RunStartOnJobClock(run), 0.0,
                    !SoundFamilyChanges(static_cast<AVCodecID>(change.copiedCodecId), now));
}

// Seconds of the job's clock at which a packet of `ist` is read.
static double PacketJobSeconds(const TranscodeRun* run, const InputStreamRecord* ist, const AVPacket* packet)
{
    const int64_t at =
        packet->dts != AV_NOPTS_VALUE ? av_rescale_q(packet->dts, ist->stream->time_base, AV_TIME_BASE_Q) : ist->pts;
    return (at - run->context->startTime) / kPacketMicroseconds + RunStartOnJobClock(run);
}

// A copied sound packet read before this part's start, after the copied codec came back, that no
// part wrote: the part before ended in the other codec, or left its sound out, before it came, and
// the parser timed the returning frames a little before where the part cut.
static bool ReturnedBeforeTheStart(const TranscodeRun* run, const InputStreamRecord* ist, const AVPacket* packet)
{
    if (!run->job || run->context->startTime == 0 || ist->pts >= run->context->startTime ||
        ist->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return false;
    const CopiedSoundChange& change = run->job->m_copiedSoundChange;
    const double at = PacketJobSeconds(run, ist, packet), kSameTime = 1e-6;
    const AVCodecID now = CopiedSoundCodec(ist->stream, packet, static_cast<AVCodecID>(change.copiedCodecId));
    return change.backAt >= 0 && change.fileIndex == ist->fileIndex && change.streamIndex == ist->streamIndex &&
           at >= change.backAt - kSameTime && at > change.lastWritten + kSameTime && now != AV_CODEC_ID_NONE &&
           !SoundFamilyChanges(static_cast<AVCodecID>(change.copiedCodecId), now);
}

// Stream copy: the packet, retimed for the output, from the first key frame on.
// Copied sound whose codec changes on its stream (MP2, then AC-3, as a channel's programme after an
// advert) cannot go on in the one codec of its output stream, nor be decoded into it: the sound in
// the other codec is left out, and the log says from where, and what would keep it. True when the
// packet stays out.
static bool CopiedSoundCodecLost(TranscodeRun* run, OutputStreamRecord* ost, const InputStreamRecord* ist,
                                 const AVPacket* packet)
{
    if (ost->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return false;
    const AVCodecID copied = ost->stream->codecpar->codec_id, now = CopiedSoundCodec(ist->stream, packet, copied);
    if (now == AV_CODEC_ID_NONE)
        return ost->copiedCodecLost;
    const bool lost = SoundFamilyChanges(copied, now);
    // Told once in the job, by the part the change falls in, at the end of the sound in the copied
    // codec.
    if (lost && !ost->copiedCodecLost && run->job && !run->job->m_copiedSoundChange.told)
    {
        CopiedSoundChange& change = run->job->m_copiedSoundChange;
        change.told = true;
        ConverterMessage("%s%s\n", SplitPartLineStart(run).c_str(),
                         change.ChangeNote(RunStartOnJobClock(run), SplitsIntoParts(run->context)).c_str());
    }
    ost->copiedCodecLost = lost;
    // The copied codec's return, told once in the job, by the part that writes its first packet.
    if (!lost && run->job)
    {
        CopiedSoundChange& change = run->job->m_copiedSoundChange;
        if (change.backAt >= 0 && !change.backTold && PacketJobSeconds(run, ist, packet) >= change.backAt - 1e-6)
        {
            change.backTold = true;
            ConverterMessage("%s%s\n", SplitPartLineStart(run).c_str(),
                             change.BackNote(RunStartOnJobClock(run), SplitsIntoParts(run->context)).c_str());
        }
    }
    return lost;
}

// Whether the run's outputs hold pictures.
static bool OutputsPictures(const TranscodeRun* run)
{
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (ost->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return true;
    return false;
}

int CopiedFrameSamples(const AVCodecParameters* par)
{
    const int kAacFrameSamples = 1024;
    if (par->frame_size > 0)
        return par->frame_size;
    return par->codec_id == AV_CODEC_ID_AAC ? kAacFrameSamples : 0;
}

// The time one frame of a copied sound stream lasts, in the stream's time base (0: not known).
static int64_t CopiedFrameTicks(const OutputStreamRecord* ost)
{
    const AVCodecParameters* par = ost->stream->codecpar;
    return par->sample_rate > 0
               ? av_rescale_q(CopiedFrameSamples(par), AVRational{1, par->sample_rate}, ost->stream->time_base)
               : 0;
}

// Where the copied sound written in this part ends, in the stream's time base (0: none written):
// a sound packet holds one frame, whatever its stored duration says (MP4 gives the last packet
// before a pause the whole pause).
static int64_t CopiedSoundEndTicks(const OutputStreamRecord* ost)
{
    if (ost->copiedDts == AV_NOPTS_VALUE)
        return 0;
    const int64_t frame = CopiedFrameTicks(ost);
    if (ost->copiedDuration <= 0)
        return ost->copiedDts + frame;
    return ost->copiedDts + (frame > 0 ? std::min(ost->copiedDuration, frame) : ost->copiedDuration);
}

// The duration to write for a copied sound packet stored as lasting `stored` ticks of the output
// stream: a packet of a codec whose packets each hold one frame lasts that frame, however long it
// is stored (MP4 and M4A give the last packet before a pause the whole pause, and a part or output
// that ended on it read as long as the pause it does not hold). A stored duration of up to two
// frames is kept: the frame's samples may be only guessed (AAC whose frames the source left unsaid).
static int64_t CopiedSoundPacketTicks(const OutputStreamRecord* ost, const AVPacket* packet, int64_t stored)
{
    const AVCodecParameters* par = ost->stream->codecpar;
    const bool oneFrameEach = par->codec_id == AV_CODEC_ID_AAC || par->codec_id == AV_CODEC_ID_MP2 ||
                              par->codec_id == AV_CODEC_ID_MP3 || par->codec_id == AV_CODEC_ID_MP1 ||
                              par->codec_id == AV_CODEC_ID_AC3 || par->codec_id == AV_CODEC_ID_EAC3;
    if (par->codec_type != AVMEDIA_TYPE_AUDIO || !oneFrameEach || par->sample_rate <= 0 || stored <= 0)
        return stored;
    int samples = av_get_audio_frame_duration2(const_cast<AVCodecParameters*>(par), packet->size);
    if (samples <= 0)
        samples = CopiedFrameSamples(par);
    const int64_t frame =
        samples > 0 ? av_rescale_q(samples, AVRational{1, par->sample_rate}, ost->stream->time_base) : 0;
    return frame > 0 && stored > 2 * frame ? frame : stored;
}

// The bytes of one sample of every channel of plain PCM sound (its samples one after another, no
// headers); 0 for any other codec.
static int PcmBytesPerSample(const AVCodecParameters* par)
{
    if (par->codec_type != AVMEDIA_TYPE_AUDIO || par->codec_id < AV_CODEC_ID_PCM_S16LE ||
        par->codec_id >= AV_CODEC_ID_ADPCM_IMA_QT || par->ch_layout.nb_channels <= 0)
        return 0;
    const int bits = av_get_exact_bits_per_sample(par->codec_id);
    return bits > 0 && bits % 8 == 0 ? bits / 8 * par->ch_layout.nb_channels : 0;
}

// Leaves out the samples of a packet of plain PCM that lie before `start` (the stream's time base),
// where a trim's cut falls inside the packet.
static void CutPcmBefore(AVPacket* packet, const AVStream* stream, int64_t start)
{
    const AVCodecParameters* par = stream->codecpar;
    const int sampleBytes = PcmBytesPerSample(par);
    if (sampleBytes <= 0 || par->sample_rate <= 0 || start == AV_NOPTS_VALUE || packet->pts == AV_NOPTS_VALUE ||
        packet->pts >= start)
        return;
    const AVRational sample = {1, par->sample_rate};
    const int64_t samples = av_rescale_q_rnd(start - packet->pts, stream->time_base, sample, AV_ROUND_NEAR_INF);
    if (samples <= 0 || samples * sampleBytes >= packet->size)
        return;
    const int64_t moved = av_rescale_q(samples, sample, stream->time_base);
    packet->data += samples * sampleBytes;
    packet->size -= static_cast<int>(samples * sampleBytes);
    packet->pts += moved;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += moved;
    if (packet->duration > moved)
        packet->duration -= moved;
}

// Whether the output stream is copied sound in a target that keeps no times for its sound (AVI
// counts its sound by its frames, a raw MP2, MP3 or AAC file has none).
static bool KeepsNoSoundTimes(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const AVFormatContext* file = run->context->outputFiles[ost->fileIndex];
    const AVCodecParameters* par = ost->stream->codecpar;
    return (!strcmp(file->oformat->name, "avi") || (file->oformat->flags & AVFMT_NOTIMESTAMPS)) &&
           par->codec_type == AVMEDIA_TYPE_AUDIO && CopiedFrameTicks(ost) > 0;
}

// Whether copied AAC is of the low-complexity profile, which our encoder makes: by the profile the
// source declared, else by the object type its configuration names.
static bool IsLowComplexityAac(const AVCodecParameters* par)
{
    const int kLowComplexityObject = 2;
    if (par->codec_id != AV_CODEC_ID_AAC)
        return false;
    if (par->profile != FF_PROFILE_UNKNOWN)
        return par->profile == FF_PROFILE_AAC_LOW;
    return par->extradata_size >= 2 && (par->extradata[0] >> 3) == kLowComplexityObject;
}

// A raw AAC frame in an ADTS frame whose fixed header (profile, rate, channels) is that of `copied`,
// a header of the stream's frames.
static std::vector<uint8_t> AdtsFramed(const uint8_t* copied, const std::vector<uint8_t>& raw)
{
    const size_t kHeader = 7;
    const size_t length = kHeader + raw.size();
    std::vector<uint8_t> framed(length);
    framed[0] = 0xFF;
    framed[1] = static_cast<uint8_t>((copied[1] & 0xFE) | 1); // no CRC
    framed[2] = copied[2];
    framed[3] = static_cast<uint8_t>((copied[3] & 0xC0) | ((length >> 11) & 3));
    framed[4] = static_cast<uint8_t>(length >> 3);
    framed[5] = static_cast<uint8_t>(((length & 7) << 5) | 0x1F); // buffer fullness: variable rate
    framed[6] = 0xFC;                                             // one block of sound
    memcpy(framed.data() + kHeader, raw.data(), raw.size());
    return framed;
}

// One silent frame of the copied sound's codec, made the first time it is asked for; empty where
// none can be.
static const std::vector<uint8_t>& SilentFrameOf(const TranscodeRun* run, OutputStreamRecord* ost)
{
    const AVCodecParameters* par = ost->stream->codecpar;
    // Frames that stand alone, each with its header (MP2, MP3, AC-3), can be put between the
    // copied ones. So can a silent AAC-LC frame of the stream's rate and channels: AVI and ADTS
    // carry the stream's one configuration apart from its frames, and a frame's overlap with the
    // one before it is silence where the pause lies. Other AAC profiles (band replication) our
    // encoder cannot make.
    const bool standsAlone = par->codec_id == AV_CODEC_ID_MP2 || par->codec_id == AV_CODEC_ID_MP3 ||
                             par->codec_id == AV_CODEC_ID_AC3 || par->codec_id == AV_CODEC_ID_EAC3 ||
                             IsLowComplexityAac(par);
    if (!ost->silentFrameMade)
    {
        ost->silentFrameMade = true;
        // Made after the copied frames' header: this part's, or the parts' before where it starts
        // and ends in the pause. AAC carries none (its configuration is the stream's): a raw AAC
        // frame that happened to start like an MPEG audio header would make the silence in a layer
        // of MPEG audio.
        const std::vector<uint8_t>* header = &ost->copiedHeader;
        if (header->empty() && run->job)
            header = &run->job->m_copiedSoundHeader;
        const bool headed = !header->empty() && par->codec_id != AV_CODEC_ID_AAC;
        if (standsAlone)
            ost->silentFrame = EncodeSilentSoundFrame(par, headed ? header->data() : nullptr,
                                                      headed ? static_cast<int>(header->size()) : 0);
        // AAC copied in ADTS frames (a broadcast's) takes its silence in such a frame too: a raw
        // AAC file is read by its frames' headers, and a frame without one is skipped.
        if (!ost->silentFrame.empty() && ost->adtsFixedHeader >= 0 && header->size() >= 7)
            ost->silentFrame = AdtsFramed(header->data(), ost->silentFrame);
    }
    return ost->silentFrame;
}

// The codec of the copied sound frames as their own header says it (a TS tags MPEG audio layer II
// as MP3): the stream's tag where the frames are no MPEG audio or none was copied yet.
static AVCodecID CopiedSoundCodec(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const AVCodecID tagged = ost->stream->codecpar->codec_id;
    if (tagged != AV_CODEC_ID_MP1 && tagged != AV_CODEC_ID_MP2 && tagged != AV_CODEC_ID_MP3)
        return tagged;
    const std::vector<uint8_t>* header = &ost->copiedHeader;
    if (header->empty() && run->job)
        header = &run->job->m_copiedSoundHeader;
    MpegAudioHeader read;
    if (header->empty() || !ReadMpegAudioHeader(header->data(), static_cast<int>(header->size()), &read))
        return tagged;
    return read.codec;
}

bool CopiedPauseFilled(const TranscodeRun* run, OutputStreamRecord* ost)
{
    return KeepsNoSoundTimes(run, ost) && !SilentFrameOf(run, ost).empty();
}

// Writes `frames` silent frames of the copied sound from `end` (in the stream's time base) on.
static void WriteSilentFrames(TranscodeRun* run, OutputStreamRecord* ost, int64_t end, int64_t frames)
{
    const int64_t frame = CopiedFrameTicks(ost);
    media::PacketPtr silence(av_packet_alloc());
    if (!silence)
        TranscodeFail(run, "Could not allocate packet\n");
    for (int64_t i = 0; i < frames; ++i)
    {
        if (av_new_packet(silence.get(), static_cast<int>(ost->silentFrame.size())) < 0)
            TranscodeFail(run, "Could not allocate packet\n");
        memcpy(silence->data, ost->silentFrame.data(), ost->silentFrame.size());
        silence->dts = silence->pts = end + i * frame;
        silence->duration = frame;
        silence->flags |= AV_PKT_FLAG_KEY;
        WritePacket(run, ost, silence.get());
        av_packet_unref(silence.get());
    }
    ost->copiedDts = end + (frames - 1) * frame;
    ost->copiedPts = ost->copiedDts;
    ost->copiedDuration = frame;
}

// Seconds: copied sound that starts this much or more after the output's start is late (less is a
// picture's decoding delay, or the frames' rounding).
const double kLateSoundStart = 0.1;

// Copied sound that starts after the output's start (a phone's sound delayed by an empty edit, a
// recording whose sound comes late) in a target that keeps no times for its sound: silent frames
// of its codec come first, or the sound would start with the pictures.
static void FillLateSoundStart(TranscodeRun* run, OutputStreamRecord* ost, int64_t dts)
{
    // The file starts with its earliest packet (pictures that a trim's cut needs come before it).
    // The silence starts there or up to a frame after it, never before: the muxer moves every
    // stream on by the first packet's time before zero, and an AVI's pictures moved on by a part of
    // a picture's time past a whole one would start with an empty chunk after the first picture,
    // showing every later one a picture late.
    const AVRational base = ost->stream->time_base;
    int64_t start = 0;
    for (const OutputStreamRecord* other : run->outputStreams)
        if (other->fileIndex == ost->fileIndex && other->firstCopiedDts != AV_NOPTS_VALUE)
            start =
                std::min(start, av_rescale_q_rnd(other->firstCopiedDts, other->stream->time_base, base, AV_ROUND_UP));
    const int64_t frame = CopiedFrameTicks(ost);
    const int64_t late = dts - start;
    const int64_t frames = frame > 0 && late * av_q2d(base) >= kLateSoundStart ? late / frame : 0;
    if (frames < 1 || SilentFrameOf(run, ost).empty())
        return;
    WriteSilentFrames(run, ost, dts - frames * frame, frames);
    const std::string part = SplitPartName(run);
    ConverterMessage("%s%sSilence put in from 0.00 s to %.2f s%s as %lld frames of %s, up to where the sound starts "
                     "against the pictures: this target (%s) keeps no times for its sound\n",
                     part.c_str(), part.empty() ? "" : ": ", frames * frame * av_q2d(ost->stream->time_base),
                     part.empty() ? "" : " of this part", static_cast<long long>(frames),
                     avcodec_get_name(CopiedSoundCodec(run, ost)),
                     run->context->outputFiles[ost->fileIndex]->oformat->name);
}

// Copied PCM that starts after the output's start in AVI, which keeps no times for its sound: as
// FillLateSoundStart, with silence of the very samples that the sound starts late by.
static void FillLatePcmStart(TranscodeRun* run, OutputStreamRecord* ost, int64_t dts)
{
    const AVCodecParameters* par = ost->stream->codecpar;
    const int sampleBytes = PcmBytesPerSample(par);
    const AVRational base = ost->stream->time_base, sample = {1, par->sample_rate};
    int64_t start = 0;
    for (const OutputStreamRecord* other : run->outputStreams)
        if (other->fileIndex == ost->fileIndex && other->firstCopiedDts != AV_NOPTS_VALUE)
            start =
                std::min(start, av_rescale_q_rnd(other->firstCopiedDts, other->stream->time_base, base, AV_ROUND_UP));
    const int64_t samples = av_rescale_q_rnd(dts - start, base, sample, AV_ROUND_DOWN);
    if (sampleBytes <= 0 || par->sample_rate <= 0 || samples * av_q2d(sample) < kLateSoundStart)
        return;
    // Unsigned samples are silent at their middle value (8-bit PCM's 128), signed and float ones at 0.
    const bool unsignedBytes = par->codec_id == AV_CODEC_ID_PCM_U8;
    if (!unsignedBytes && par->codec_id >= AV_CODEC_ID_PCM_U16LE && par->codec_id <= AV_CODEC_ID_PCM_U24BE)
        return;
    // Written a second at most a packet.
    media::PacketPtr silence(av_packet_alloc());
    if (!silence)
        TranscodeFail(run, "Could not allocate packet\n");
    for (int64_t from = 0; from < samples; from += par->sample_rate)
    {
        const int64_t count = std::min<int64_t>(par->sample_rate, samples - from);
        if (av_new_packet(silence.get(), static_cast<int>(count * sampleBytes)) < 0)
            TranscodeFail(run, "Could not allocate packet\n");
        memset(silence->data, unsignedBytes ? 0x80 : 0, silence->size);
        silence->dts = silence->pts = dts - av_rescale_q(samples - from, sample, base);
        silence->duration = av_rescale_q(count, sample, base);
        silence->flags |= AV_PKT_FLAG_KEY;
        ost->copiedDts = ost->copiedPts = silence->dts;
        ost->copiedDuration = silence->duration;
        WritePacket(run, ost, silence.get());
        av_packet_unref(silence.get());
    }
    const std::string part = SplitPartName(run);
    ConverterMessage("%s%sSilence put in from 0.00 s to %.2f s%s as %lld samples of %s, up to where the sound starts "
                     "against the pictures: this target (%s) keeps no times for its sound\n",
                     part.c_str(), part.empty() ? "" : ": ", samples * av_q2d(sample),
                     part.empty() ? "" : " of this part", static_cast<long long>(samples),
                     avcodec_get_name(par->codec_id), run->context->outputFiles[ost->fileIndex]->oformat->name);
}

// Copied sound in a target that keeps no times for its sound (AVI counts its sound by its frames,
// a raw MP2 or MP3 file has none) where a gap comes before `copy`, the packet about to be written:
// the source's sound pauses, or it comes back to the stream's codec after a stretch in another,
// which was left out (`cameBack`), or a part of a split ends in the pause (`dts` its end). The gap
// is filled with silent frames of the copied codec, or the
// sound after it would play that much early, away from its pictures, and the log says so. A part
// of a split that started in the other codec or in the pause is filled from its start, where its
// pictures begin. A part's end that was cut inside a pause (inAPause) fills the part's share of it
// however short: the rest of the pause follows in the next part.
static void FillCopiedSoundGap(TranscodeRun* run, OutputStreamRecord* ost, int64_t dts, bool cameBack,
                               bool inAPause = false)
{
    const AVFormatContext* file = run->context->outputFiles[ost->fileIndex];
    const AVCodecParameters* par = ost->stream->codecpar;
    // A pause is filled after sound was written, or from the start of a later part that starts in
    // it; a whole output's or the first part's sound starts where the source's does, after silence
    // where that is after the output's start.
    const bool firstSound = !cameBack && ost->copiedDts == AV_NOPTS_VALUE &&
                            !(SplitsIntoParts(run->context) && run->job->m_segmentNumber > 1);
    if (firstSound && dts != AV_NOPTS_VALUE && PcmBytesPerSample(par) > 0 && !strcmp(file->oformat->name, "avi"))
    {
        FillLatePcmStart(run, ost, dts);
        return;
    }
    if (!KeepsNoSoundTimes(run, ost) || dts == AV_NOPTS_VALUE)
        return;
    if (firstSound)
    {
        FillLateSoundStart(run, ost, dts);
        return;
    }
    const AVRational base = ost->stream->time_base;
    const int64_t frame = CopiedFrameTicks(ost);
    const int64_t end = CopiedSoundEndTicks(ost);
    int64_t frames = frame > 0 ? (dts - end + frame / 2) / frame : 0;
    // Sound alone: a part that starts in the pause takes the frames that end in it, counted from
    // where the pause began, not from its own start, or each part would round its share apart.
    const CFFMpegEncoder* job = run->job;
    if (!cameBack && ost->copiedDts == AV_NOPTS_VALUE && job->m_copiedSoundEnd >= 0 && frame > 0 &&
        !OutputsPictures(run))
    {
        const double frameSeconds = frame * av_q2d(base), start = job->m_segmentStartOffset;
        frames = llrint(floor((start + dts * av_q2d(base) - job->m_copiedSoundEnd) / frameSeconds + 0.5) -
                        floor((start - job->m_copiedSoundEnd) / frameSeconds + 0.5));
    }
    if (frames < 1)
        return;
    const double from = end * av_q2d(base), to = (end + frames * frame) * av_q2d(base);
    // A part that starts inside a pause takes its rest, however short.
    const bool pauseGoesOn = ost->copiedDts == AV_NOPTS_VALUE && run->job->m_segmentStartsInCopiedPause;
    const std::string part = SplitPartName(run);
    if (!cameBack && !inAPause && !pauseGoesOn && to - from < kShortestCopiedPause)
    {
        // Frames lost on the way between copied ones (a weak signal's lost packets, or damaged
        // frames left out) are no pause: silence stands in for them unsaid here, and the run's end
        // tells how much. A part's start is no such gap.
        if (ost->copiedDts == AV_NOPTS_VALUE || SilentFrameOf(run, ost).empty())
            return;
        WriteSilentFrames(run, ost, end, frames);
        ost->lostFramesFilled += frames;
        ost->lostSecondsFilled += to - from;
        return;
    }
    if (SilentFrameOf(run, ost).empty())
    {
        ConverterMessage("%s%sThe copied sound pauses from %.2f s to %.2f s and no silent frames of %s could be "
                         "made to fill it: this target (%s) keeps no times for its sound, so the sound after it plays "
                         "that much early\n",
                         part.c_str(), part.empty() ? "" : ": ", from, to, avcodec_get_name(CopiedSoundCodec(run, ost)),
                         file->oformat->name);
        return;
    }
    WriteSilentFrames(run, ost, end, frames);
    if (!cameBack)
    {
        run->job->m_pauseSilence += llrint((to - from) * kPacketMicroseconds);
        ConverterMessage("%s\n", PauseSilenceNote(from, to, !part.empty(), part).c_str());
        return;
    }
    const CopiedSoundChange& change = run->job->m_copiedSoundChange;
    ConverterMessage("%s%sSilence put in from %.2f s to %.2f s%s as %lld frames of %s: this target (%s) keeps no times "
                     "for its sound, and the copied sound after the stretch in %s would play that much early\n",
                     part.c_str(), part.empty() ? "" : ": ", from, to, part.empty() ? "" : " of this part",
                     static_cast<long long>(frames), change.copiedCodec.c_str(), file->oformat->name,
                     change.otherCodec.c_str());
}

// The fixed part of an ADTS frame header (profile, rate, channels), or -1 where the packet does not
// hold one whole ADTS frame: a header that claims the packet's own length, one block of sound.
static int AdtsFixedHeader(const AVPacket* packet)
{
    const int kHeader = 7;
    const uint8_t* d = packet->data;
    if (!d || packet->size < kHeader || d[0] != 0xFF || (d[1] & 0xF6) != 0xF0)
        return -1;
    const int length = ((d[3] & 3) << 11) | (d[4] << 3) | (d[5] >> 5);
    const int header = (d[1] & 1) ? kHeader : kHeader + 2; // with its CRC
    const int rateIndex = (d[2] >> 2) & 0xF;
    if (length != packet->size || length <= header || rateIndex > 12 || (d[6] & 3) != 0)
        return -1;
    return ((d[2] & 0xFD) << 2) | (d[3] >> 6);
}

// Copied AAC carried in ADTS frames (a broadcast's) that a weak signal damaged: its lost transport
// packets leave frames whose header claims another length than the frame holds, another rate or
// channels than the stream's, or none at all. A muxer that takes the stream's configuration from the
// headers (MP4, Matroska, FLV) refuses such a frame and would end the job, and a reader of ADTS (a
// raw AAC file, a TS) finds the frames after it by the length it claims, so that the sound after it
// moved. True when the packet is such a frame: it is left out, and counted for the run's end.
static bool DamagedAdtsFrame(const TranscodeRun* run, OutputStreamRecord* ost, const InputStreamRecord* ist,
                             const AVPacket* packet)
{
    if (ost->stream->codecpar->codec_id != AV_CODEC_ID_AAC || ist->stream->codecpar->codec_id != AV_CODEC_ID_AAC)
        return false;
    const int fixed = AdtsFixedHeader(packet);
    if (ost->adtsFixedHeader < 0)
    {
        // The stream is taken for ADTS from its first whole frame on.
        ost->adtsFixedHeader = fixed;
        return false;
    }
    if (fixed == ost->adtsFixedHeader)
        return false;
    if (ost->damagedFrames++ == 0)
    {
        const int64_t dts = packet->dts != AV_NOPTS_VALUE
                                ? av_rescale_q(packet->dts, ist->stream->time_base, AV_TIME_BASE_Q)
                                : ist->pts;
        ost->firstDamaged = std::max<int64_t>(0, dts - SoundStartTime(run)) / static_cast<double>(AV_TIME_BASE);
        ost->sourceFile = ist->fileIndex;
        ost->sourceStream = ist->streamIndex;
    }
    return true;
}

void NoteDamagedCopiedSound(TranscodeRun* run)
{
    const std::string part = SplitPartName(run);
    const char* of = part.empty() ? "the output" : "this part";
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        if (ost->damagedFrames > 0)
            ConverterMessage("%s%s%d damaged frames of the copied sound of stream #%d.%d (their headers do not match "
                             "their data) are left out, the first at %.2f s of %s\n",
                             part.c_str(), part.empty() ? "" : ": ", ost->damagedFrames, ost->sourceFile,
                             ost->sourceStream, ost->firstDamaged, of);
        if (ost->lostFramesFilled > 0)
            ConverterMessage("%s%sSilence put in for %lld frames of the copied sound that the source lost or that were "
                             "left out (%.2f s in all): this target (%s) keeps no times for its sound, and the sound "
                             "after them would play that much early\n",
                             part.c_str(), part.empty() ? "" : ": ", static_cast<long long>(ost->lostFramesFilled),
                             ost->lostSecondsFilled, run->context->outputFiles[ost->fileIndex]->oformat->name);
    }
}

static void CopyPacket(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, const AVPacket* packet)
{
    TranscodeContext* context = run->context;
    const bool cameBack = ost->copiedCodecLost;
    if (CopiedSoundCodecLost(run, ost, ist, packet) || DamagedAdtsFrame(run, ost, ist, packet))
        return;
    if (!ost->gotKeyFrame && !(packet->flags & AV_PKT_FLAG_KEY) && !context->copyInitialNonKeyFrames)
        return;
    ost->gotKeyFrame = 1;
    if (ost->frameNumber >= context->frameLimits[ist->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? 0 : 1])
        return;
    AVPacket* copy = ost->packet;
    if (av_packet_ref(copy, packet) < 0)
        TranscodeFail(run, "Could not copy packet\n");
    AVRational outputBase = ost->stream->time_base;
    int64_t startOffset = StartTimeIn(run, outputBase);
    int64_t dts =
        packet->dts != AV_NOPTS_VALUE ? packet->dts : av_rescale_q(ist->pts, AV_TIME_BASE_Q, ist->stream->time_base);
    copy->dts = av_rescale_q(dts, ist->stream->time_base, outputBase) - startOffset;
    copy->pts = packet->pts != AV_NOPTS_VALUE
                    ? av_rescale_q(packet->pts, ist->stream->time_base, outputBase) - startOffset
                    : AV_NOPTS_VALUE;
    // An MPEG program stream gives only some pictures a shown time, which Matroska needs for each:
    // one without is shown as long after its decoding as the picture before it that had both.
    if (ost->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && copy->dts != AV_NOPTS_VALUE)
    {
        if (copy->pts != AV_NOPTS_VALUE)
            ost->copiedShownAfter = copy->pts - copy->dts;
        else if (!strcmp(context->outputFiles[ost->fileIndex]->oformat->name, "matroska") ||
                 !strcmp(context->outputFiles[ost->fileIndex]->oformat->name, "webm"))
            copy->pts = copy->dts + ost->copiedShownAfter;
    }
    copy->duration = av_rescale_q(packet->duration, ist->stream->time_base, outputBase);
    copy->duration = CopiedSoundPacketTicks(ost, packet, copy->duration);
    copy->pos = -1;
    // Each packet comes after the one before: where the source's clock goes back by less than it
    // follows (two captures joined, the second's first times a little before the first's last), the
    // packet goes right after the end of the last one, or the muxer would refuse it and the second
    // capture's first sound frames would overlap the first's last, and is shown after it (a
    // container that keeps shown times alone gives the decoding times from them). The packets
    // after it come as much later, until a gap in their times gives that back.
    if (copy->dts != AV_NOPTS_VALUE)
        copy->dts += ost->copiedLag;
    if (copy->pts != AV_NOPTS_VALUE)
        copy->pts += ost->copiedLag;
    if (ost->copiedDts != AV_NOPTS_VALUE)
    {
        const int64_t end = ost->copiedDts + std::max<int64_t>(1, ost->copiedDuration);
        int64_t shift = 0;
        if (copy->dts <= ost->copiedDts)
            shift = end - copy->dts;
        else if (ost->copiedLag > 0 && copy->dts > end)
            shift = -std::min(ost->copiedLag, copy->dts - end);
        ost->copiedLag += shift;
        copy->dts += shift;
        // A packet moved after the one before shows after it too. Elsewhere each picture keeps its
        // own shown time: one that shows before the picture decoded ahead of it (a B-picture) was
        // shown at that picture's time, and a copy into MP4 of a clip trimmed between key pictures
        // showed at its start the picture before the cut that its edit list was to hide.
        if (copy->pts != AV_NOPTS_VALUE)
            copy->pts = shift > 0 ? std::max({copy->pts + shift, copy->dts, ost->copiedPts + 1})
                                  : std::max(copy->pts + shift, copy->dts);
    }
    if (ost->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && packet->data)
    {
        ost->copiedHeader.assign(packet->data, packet->data + std::min(packet->size, kCopiedHeaderBytes));
        if (run->job)
            run->job->m_copiedSoundHeader = ost->copiedHeader;
    }
    if (run->job)
        FillCopiedSoundGap(run, ost, copy->dts, cameBack);
    if (ost->firstCopiedDts == AV_NOPTS_VALUE)
        ost->firstCopiedDts = copy->dts;
    ost->copiedDts = copy->dts;
    ost->copiedPts = copy->pts != AV_NOPTS_VALUE ? copy->pts : copy->dts;
    ost->copiedDuration = copy->duration;
    ost->copiedSeconds = copy->dts * av_q2d(outputBase);
    if (run->job && ost->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
    {
        double& written = run->job->m_copiedSoundChange.lastWritten;
        written = std::max(written, PacketJobSeconds(run, ist, packet));
        run->job->m_copiedSoundEnd = run->job->m_segmentStartOffset + CopiedSoundEndTicks(ost) * av_q2d(outputBase);
    }
    WritePacket(run, ost, copy);
    av_packet_unref(copy);
    ost->frameNumber++;
}

static void ShowStillAtSegmentStart(TranscodeRun* run, InputStreamRecord* ist);

// The samples [from, from + count) of a sound frame, in a frame of their own.
static FramePtr SoundFrameSlice(TranscodeRun* run, const AVFrame* samples, int from, int count)
{
    FramePtr slice(av_frame_alloc());
    if (!slice)
        TranscodeFail(run, "Audio encoding failed\n");
    slice->nb_samples = count;
    slice->format = samples->format;
    slice->sample_rate = samples->sample_rate;
    if (av_channel_layout_copy(&slice->ch_layout, &samples->ch_layout) < 0 || av_frame_get_buffer(slice.get(), 0) < 0 ||
        av_frame_copy_props(slice.get(), samples) < 0)
        TranscodeFail(run, "Audio encoding failed\n");
    av_samples_copy(slice->extended_data, samples->extended_data, 0, from, count, samples->ch_layout.nb_channels,
                    static_cast<AVSampleFormat>(samples->format));
    return slice;
}

// A split's part ends where its pictures end (or, of sound alone, at its time limit), which falls
// inside a sound frame: the part takes the frame's samples up to its end, and the next part, whose
// start is that end, the rest (there the frame begins before the part's start). Taken whole, the
// frame would play in the part before and its time again as silence ahead of the next part's first
// frame, and the sound would run ahead of the pictures (of sound alone, of its own time) by as much
// with every part. False where the frame is not divided.
static bool TakeDividedSoundFrame(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist,
                                  const AVFrame* samples)
{
    const TranscodeContext* context = run->context;
    if (!SplitsIntoParts(context) || samples->sample_rate <= 0 || samples->nb_samples <= 0 ||
        ist->pts == AV_NOPTS_VALUE)
        return false;
    const int64_t pts = ist->pts;
    const int64_t end = SoundFrameEnd(samples, pts);
    auto samplesTo = [&](int64_t time) {
        return static_cast<int>(av_rescale(time - pts, samples->sample_rate, AV_TIME_BASE));
    };
    int from = 0, to = samples->nb_samples;
    const int64_t soundStart = SoundStartTime(run);
    if (run->job && run->job->m_segmentNumber > 1 && pts < soundStart && end > soundStart)
        from = samplesTo(soundStart);
    if (run->endTime != INT64_MAX && pts < run->endTime && end > run->endTime)
        to = samplesTo(run->endTime);
    if ((from <= 0 && to >= samples->nb_samples) || to <= from)
        return false;
    FramePtr slice = SoundFrameSlice(run, samples, from, to - from);
    const int64_t nextPts = ist->nextPts;
    ist->pts = pts + av_rescale(from, AV_TIME_BASE, samples->sample_rate);
    EncodeAudio(run, ost, ist, slice.get());
    ist->pts = pts;
    ist->nextPts = nextPts;
    return true;
}

// Whether the sound stream's frame waits for the segment's end to be known: an output of it has
// taken sound up to the time limit, and there is room to hold it (else it is written).
static bool SoundWaits(const TranscodeRun* run, const InputStreamRecord* ist)
{
    if (run->soundWaitsFrom <= 0 || ist->heldPictures.size() >= kMostHeldSoundFrames)
        return false;
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (ost->encodingNeeded && run->inputStreams[ost->sourceIndex] == ist &&
            OutputStreamSeconds(ost) >= run->soundWaitsFrom)
            return true;
    return false;
}

// Where a decoded frame belongs: in the segment, or only showing at its start, or held until the
// segment's end is known.
struct DecodedFramePlace
{
    bool video = false;
    bool inSegment = false;
    bool showsBefore = false;    // the picture shows at the segment's start until the first of it comes
    bool held = false;           // kept for the next segment, or until the end is sure
    bool dividedAtStart = false; // sound that begins before a split's part and ends inside it
};

// Encoded streams alone, cut on the frames of an output of constant rate: whether a picture whose own
// time lies at or past the segment's end is laid on a frame before it, as the whole output lays a
// picture up to a frame early (it comes less than a gap after the frame the output has reached).
// The segment takes it, or the next one would show it a frame later than the whole output.
static bool LaidBeforeTheEnd(const TranscodeRun* run, const InputStreamRecord* ist)
{
    if (run->endTime == INT64_MAX || run->copyCut || ist->pts < run->endTime)
        return false;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        if (!ost->encodingNeeded || run->inputStreams[ost->sourceIndex] != ist || !OnOutputGrid(run, ost) ||
            KeepsPictureTimes(run, ost) || ost->frameNumber == 0)
            continue;
        const int64_t endFrame = llrint(SegmentFrames(run, ost, run->endTime));
        const double delta = SegmentFrames(run, ost, ist->pts) - ost->syncOpts;
        if (ost->syncOpts < endFrame && delta <= kGapFrames)
            return true;
    }
    return false;
}

static DecodedFramePlace PlaceDecodedFrame(TranscodeRun* run, InputStreamRecord* ist, const AVFrame* frame)
{
    TranscodeContext* context = run->context;
    DecodedFramePlace place;
    const bool video = ist->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    place.video = video;
    ist->decodedPts = ist->pts;
    const bool laidBeforeTheEnd = video && LaidBeforeTheEnd(run, ist);
    bool inSegment = InSegment(run, ist->pts) || laidBeforeTheEnd;
    // Sound starts where the sound of the segments before ended in the source.
    const int64_t soundStart = SoundStartTime(run);
    if (!video && run->job->m_segmentNumber > 1)
        inSegment = ist->pts >= soundStart && ist->pts < run->endTime;
    const int64_t lastBefore = run->job->m_segmentLastPicture;
    const int64_t lastBeforePos = run->job->m_segmentLastPicturePos;
    // A picture the segments before did not take: a later time, or the same time further on in
    // the file (two captures joined where the second's first picture has the first's last time).
    const bool afterLastBefore = ist->pts > lastBefore || (ist->pts == lastBefore && frame->pkt_pos >= 0 &&
                                                           lastBeforePos >= 0 && frame->pkt_pos > lastBeforePos);
    // After a segment, the picture before this segment's start that the segments before showed
    // last (also one at the start itself that the segment before took): it shows at the start
    // until the first picture of this segment comes (a still stretch that spans the cut), so it
    // fills the gap before that one.
    bool showsBefore = false;
    if (video && lastBefore != INT64_MIN)
    {
        // After a segment: the pictures the segments before did not take, also one that began
        // before this segment's start and still shows at it.
        // A picture that a join gave the time of the last one the segments before took comes after
        // that one: at this segment's start.
        // So does the one the segment before left to this one, though its own time lies before
        // the start: it comes late, in the frame this segment starts on.
        const bool showsAtStart = ist->pts >= context->startTime || ist->nextPts > context->startTime ||
                                  (afterLastBefore && ist->pts == lastBefore) ||
                                  (afterLastBefore && ist->pts == run->job->m_segmentLatePicture);
        inSegment = afterLastBefore && ((showsAtStart && ist->pts < run->endTime) || laidBeforeTheEnd);
        showsBefore = !inSegment && (ist->pts < context->startTime || !afterLastBefore);
    }
    // A start inside the source: the last picture before it shows at it until the first after it
    // comes (a start inside a still stretch, or one that lasts to the source's end, shows it).
    else if (video && context->startTime > 0)
        showsBefore = !inSegment && ist->pts < context->startTime;
    // Kept out by the segment's end (or past it) while the end is not yet sure, and sound that
    // waits for the end to be known. Sound that starts after the limit is taken: the segment waits
    // for it, or it would have none.
    const bool soundWaits = !video && SoundWaits(run, ist);
    const bool pictureWaits = video && run->endTime == INT64_MAX && ist->pts != AV_NOPTS_VALUE &&
                              ist->pts >= run->picturesWaitFrom && ist->heldPictures.size() < kMostHeldPictures;
    if (soundWaits || pictureWaits)
        inSegment = false;
    place.held = soundWaits || pictureWaits ||
                 (run->endTime != INT64_MAX && ist->pts >= run->endTime && !laidBeforeTheEnd &&
                  (video ? afterLastBefore && ist->heldPictures.size() < kMostHeldPictures
                         : ist->heldPictures.size() < kMostHeldSoundFrames));
    // The sound frame that begins before a split's part and ends inside it gives the part what
    // falls inside.
    place.dividedAtStart = !video && !inSegment && !soundWaits && run->job && run->job->m_segmentNumber > 1 &&
                           SplitsIntoParts(context) && ist->pts < soundStart &&
                           SoundFrameEnd(frame, ist->pts) > soundStart && ist->pts < run->endTime;
    place.inSegment = inSegment;
    place.showsBefore = showsBefore;
    return place;
}

// Hands the frame to each output stream that takes it: sound is encoded, pictures are planned
// into *work, and the picture before repeated where this one comes after a gap into *gap.
static void PlanDecodedFrame(TranscodeRun* run, InputStreamRecord* ist, AVFrame* frame, DecodedFramePlace* place,
                             VideoWork* work, VideoWork* gap)
{
    TranscodeContext* context = run->context;
    const bool video = place->video;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        if (!(place->inSegment || place->dividedAtStart) || run->inputStreams[ost->sourceIndex] != ist ||
            !ost->encodingNeeded)
            continue;
        if (!video && TakeDividedSoundFrame(run, ost, ist, frame))
            continue;
        if (place->dividedAtStart)
            continue;
        if (!video)
            EncodeAudio(run, ost, ist, frame);
        else
        {
            // The picture before: one of this segment's, or one that shows at its start (before it,
            // or the last the segments before took, laid before their end a frame early).
            const bool hasPrevious =
                ist->shownPicture && (ost->frameNumber > 0 || ist->shownPicturePts < context->startTime ||
                                      ist->shownPicturePts == run->job->m_segmentLastPicture);
            VideoPlanEntry entry = PlanVideoFrames(run, ost, ist, hasPrevious);
            place->held = place->held || entry.cut;
            if (entry.previousCount > 0)
            {
                VideoPlanEntry before = entry;
                before.frameCount = entry.previousCount;
                before.previousCount = 0;
                before.cut = false;
                gap->entries.push_back(before);
                entry.firstPts += entry.previousCount;
                entry.firstFrameNumber += entry.previousCount;
                entry.previousCount = 0;
            }
            if (entry.frameCount > 0)
            {
                work->entries.push_back(entry);
                if (run->lastPictureTaken < ist->pts ||
                    (run->lastPictureTaken == ist->pts && frame->pkt_pos > run->lastPictureTakenPos))
                {
                    run->lastPictureTaken = ist->pts;
                    run->lastPictureTakenPos = frame->pkt_pos;
                }
            }
        }
    }
}

// Keeps the copies of the frame that later frames need: the picture showing now, the last picture
// an output took, and a frame held for the segment's end.
static void KeepDecodedFrame(TranscodeRun* run, InputStreamRecord* ist, AVFrame* frame, const DecodedFramePlace& place,
                             bool taken)
{
    if (place.video && (place.inSegment || place.showsBefore))
    {
        av_frame_free(&ist->shownPicture);
        ist->shownPicture = av_frame_clone(frame);
        if (!ist->shownPicture)
            TranscodeFail(run, "Could not allocate picture\n");
        ist->shownPicturePts = ist->pts;
    }
    if (taken)
    {
        av_frame_free(&ist->lastPicture);
        ist->lastPicture = av_frame_clone(frame);
        if (!ist->lastPicture)
            TranscodeFail(run, "Could not allocate picture\n");
        ist->lastPicturePts = ist->pts;
        ist->lastPictureEnd = ist->nextPts;
    }
    if (place.held && (place.video || ist->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO))
    {
        AVFrame* copy = av_frame_clone(frame);
        if (!copy)
            TranscodeFail(run, "Could not allocate picture\n");
        ist->heldPictures.push_back({copy, ist->pts, ist->nextPts});
    }
}

static void HandDecodedFrame(TranscodeRun* run, InputStreamRecord* ist, AVFrame* frame)
{
    TranscodeContext* context = run->context;
    bool started = context->startTime == 0 || ist->pts >= context->startTime;
    DecodedFramePlace place = PlaceDecodedFrame(run, ist, frame);
    const bool video = place.video;
    if (video && place.inSegment)
        ShowStillAtSegmentStart(run, ist);
    VideoWork work;
    VideoWork gap; // the picture before, repeated where this one comes after a gap
    PlanDecodedFrame(run, ist, frame, &place, &work, &gap);
    if (!gap.entries.empty())
    {
        gap.picture.reset(av_frame_clone(ist->shownPicture));
        if (!gap.picture)
            TranscodeFail(run, "Could not allocate picture\n");
        gap.pts = ist->shownPicturePts;
        DispatchVideoWork(run, ist, gap);
    }
    KeepDecodedFrame(run, ist, frame, place, !work.entries.empty());
    // Every picture is decorated, also one that no output stream takes: the decorations follow the
    // source's time.
    if (video && (!work.entries.empty() || run->job->m_overlaysNeeded || context->deinterlace))
    {
        work.picture.reset(av_frame_clone(frame));
        if (!work.picture)
            TranscodeFail(run, "Could not allocate picture\n");
        work.pts = ist->pts;
        DispatchVideoWork(run, ist, work);
    }
    if (started)
        ist->isStart = 0;
}

// Writes the picture to each output stream of the input stream as many times as wanted(ost, the
// output frames from the segment's start to end) says, from where the stream has reached and
// within the frame limit.
template <typename Wanted>
static void RepeatPicture(TranscodeRun* run, InputStreamRecord* ist, const AVFrame* picture, int64_t pts, int64_t end,
                          Wanted wanted)
{
    TranscodeContext* context = run->context;
    VideoWork work;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        if (run->inputStreams[ost->sourceIndex] != ist || !ost->encodingNeeded)
            continue;
        const double endFrames = SegmentFrames(run, ost, end);
        const int64_t missing = std::min<int64_t>(wanted(ost, endFrames), context->frameLimits[0] - ost->frameNumber);
        if (missing <= 0)
            continue;
        VideoPlanEntry entry;
        entry.ost = ost;
        entry.frameCount = static_cast<int>(std::min<int64_t>(missing, INT_MAX));
        entry.firstPts = ost->syncOpts;
        entry.firstFrameNumber = ost->frameNumber;
        ost->syncOpts += entry.frameCount;
        ost->frameNumber += entry.frameCount;
        work.entries.push_back(entry);
    }
    if (work.entries.empty())
        return;
    work.picture.reset(av_frame_clone(picture));
    if (!work.picture)
        TranscodeFail(run, "Could not allocate picture\n");
    work.pts = pts;
    DispatchVideoWork(run, ist, work);
}

// Repeats the picture in each output stream of constant rate from where the stream has reached up
// to the source time end (microseconds): the picture shows until then. A stream that keeps the
// pictures' own times shows it once where it has none yet (a segment that starts in a still
// stretch): the picture lasts until the next.
static void RepeatPictureUpTo(TranscodeRun* run, InputStreamRecord* ist, const AVFrame* picture, int64_t pts,
                              int64_t end)
{
    RepeatPicture(run, ist, picture, pts, end, [run](const OutputStreamRecord* ost, double endFrames) -> int64_t {
        const int64_t endFrame = llrint(endFrames);
        if (FollowsPictureTimes(run, ost) && !KeepsPictureTimes(run, ost))
            return endFrame - ost->syncOpts;
        return ost->frameNumber == 0 && endFrame > 0;
    });
}

// A segment that starts in a still stretch (also a start asked inside one), in an output stream
// that keeps the pictures' own times: before the segment's first picture, when it comes more than
// a gap's frames after the start (as a gap is filled in an output of constant rate), the picture
// that shows at the start (the one the segments before ended on, or the last before the start) is
// written once at the start, so that the segment does not begin with no picture.
static void ShowStillAtSegmentStart(TranscodeRun* run, InputStreamRecord* ist)
{
    if (!ist->shownPicture || (run->job->m_segmentLastPicture == INT64_MIN && run->context->startTime == 0))
        return;
    RepeatPicture(run, ist, ist->shownPicture, ist->shownPicturePts, ist->pts,
                  [run](const OutputStreamRecord* ost, double endFrames) -> int64_t {
                      const bool ownTimes = !FollowsPictureTimes(run, ost) || KeepsPictureTimes(run, ost);
                      return ownTimes && ost->frameNumber == 0 && endFrames > kGapFrames;
                  });
}

// At the end of the input the last picture shows for its own length, as every picture before it
// did until the next came: an output of constant rate repeats it up to its end (a time-lapse's
// last picture lasts its half second, not one output frame), within the input's length and the
// segment's end.
static void HoldLastPicture(TranscodeRun* run, InputStreamRecord* ist)
{
    TranscodeContext* context = run->context;
    if (!ist->lastPicture || ist->lastPictureEnd <= ist->lastPicturePts)
        return;
    int64_t end = std::min(ist->lastPictureEnd, run->endTime);
    const int64_t duration = context->inputFiles[ist->fileIndex]->duration;
    if (duration > 0 && duration != AV_NOPTS_VALUE)
        end = std::min(end, duration);
    RepeatPictureUpTo(run, ist, ist->lastPicture, ist->lastPicturePts, end);
}

void FillToSegmentEnd(TranscodeRun* run)
{
    if (run->endTime == INT64_MAX)
        return;
    for (InputStreamRecord* ist : run->inputStreams)
        if (ist->shownPicture && ist->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            RepeatPictureUpTo(run, ist, ist->shownPicture, ist->shownPicturePts, run->endTime);
}

// The frame of the whole output's grid that the first encoded picture stream of constant rate has
// reached (INT64_MIN: none).
static int64_t WholeGridFrame(const TranscodeRun* run)
{
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (ost->encodingNeeded && ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO && OnOutputGrid(run, ost))
            return (run->job->m_segmentStartOffset > 0 ? SegmentGridStart(run, ost) : 0) + ost->syncOpts;
    return INT64_MIN;
}

void NoteSegmentPlanEnd(TranscodeRun* run)
{
    run->job->m_segmentPlanFrame = WholeGridFrame(run);
}

void NoteSegmentGridEnd(TranscodeRun* run)
{
    run->job->m_segmentGridFrame = WholeGridFrame(run);
}

void KeepSegmentStill(TranscodeRun* run)
{
    CFFMpegEncoder* job = run->job;
    for (size_t i = 0; i < run->inputStreams.size(); ++i)
    {
        const InputStreamRecord* ist = run->inputStreams[i];
        if (!ist->shownPicture || ist->stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        AVFrame* still = av_frame_clone(ist->shownPicture);
        if (!still)
            TranscodeFail(run, "Could not allocate picture\n");
        av_frame_free(&job->m_segmentStill);
        job->m_segmentStill = still;
        job->m_segmentStillStream = static_cast<int>(i);
        job->m_segmentStillPts = ist->shownPicturePts;
        return;
    }
}

void TakeSegmentStill(TranscodeRun* run, InputStreamRecord* ist, int index)
{
    const CFFMpegEncoder* job = run->job;
    if (!job->m_segmentStill || job->m_segmentStillStream != index ||
        ist->stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        return;
    ist->shownPicture = av_frame_clone(job->m_segmentStill);
    if (!ist->shownPicture)
        TranscodeFail(run, "Could not allocate picture\n");
    ist->shownPicturePts = job->m_segmentStillPts;
}

void ShowStillToSoundEnd(TranscodeRun* run)
{
    TranscodeContext* context = run->context;
    int64_t soundEnd = INT64_MIN;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        const InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        if (ost->encodingNeeded && ost->encoder->codec_type == AVMEDIA_TYPE_AUDIO && ist->nextPts != AV_NOPTS_VALUE)
            soundEnd = std::max(soundEnd, ist->nextPts);
    }
    for (size_t i = 0; i < run->inputStreams.size(); ++i)
    {
        InputStreamRecord* ist = run->inputStreams[i];
        if (soundEnd == INT64_MIN || ist->lastPicture || ist->stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        // The segment's own pictures were read and none decoded (no key picture to decode them
        // from where the seek landed): an older picture in their place would be a wrong one.
        if (ist->pictureRead)
            continue;
        // None decoded before the start either (the seek landed past the still's picture): the one
        // the segment before ended on.
        if (!ist->shownPicture)
            TakeSegmentStill(run, ist, static_cast<int>(i));
        if (!ist->shownPicture)
            continue;
        int64_t end = std::min(soundEnd, run->endTime);
        const int64_t duration = context->inputFiles[ist->fileIndex]->duration;
        if (duration > 0 && duration != AV_NOPTS_VALUE)
            end = std::min(end, duration);
        RepeatPictureUpTo(run, ist, ist->shownPicture, ist->shownPicturePts, end);
    }
}

// Hands the held frames on again: each goes into the segment or is held anew. Only those of
// `only`'s streams, where it is given (AVMEDIA_TYPE_UNKNOWN: all), and those streams' times stay
// where they had been read to.
static void HandOnHeldFrames(TranscodeRun* run, AVMediaType only)
{
    const bool soundAlone = only != AVMEDIA_TYPE_UNKNOWN;
    for (InputStreamRecord* ist : run->inputStreams)
    {
        if (soundAlone && ist->stream->codecpar->codec_type != only)
            continue;
        std::vector<InputStreamRecord::HeldPicture> pictures;
        pictures.swap(ist->heldPictures);
        struct Owner
        {
            std::vector<InputStreamRecord::HeldPicture>& pictures;
            ~Owner()
            {
                for (InputStreamRecord::HeldPicture& held : pictures)
                    av_frame_free(&held.frame);
            }
        } owner{pictures};
        const int64_t pts = ist->pts, nextPts = ist->nextPts;
        for (InputStreamRecord::HeldPicture& held : pictures)
        {
            ist->pts = held.pts;
            ist->nextPts = held.nextPts;
            HandDecodedFrame(run, ist, held.frame);
        }
        if (soundAlone && !pictures.empty())
        {
            ist->pts = pts;
            ist->nextPts = nextPts;
        }
    }
}

void TakeHeldPictures(TranscodeRun* run)
{
    run->endTime = INT64_MAX;
    run->soundWaitsFrom = 0;
    run->picturesWaitFrom = INT64_MAX;
    HandOnHeldFrames(run, AVMEDIA_TYPE_UNKNOWN);
    ReleaseHeldCopies(run);
}

int64_t CopiedPauseFillBytes(const TranscodeRun* run, double outputSeconds)
{
    int64_t bytes = 0;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        const AVFormatContext* file = run->context->outputFiles[ost->fileIndex];
        const AVCodecParameters* par = ost->stream->codecpar;
        const bool standsAlone = par->codec_id == AV_CODEC_ID_MP2 || par->codec_id == AV_CODEC_ID_MP3 ||
                                 par->codec_id == AV_CODEC_ID_AC3 || par->codec_id == AV_CODEC_ID_EAC3;
        if (ost->encodingNeeded || ost->copiedCodecLost || par->codec_type != AVMEDIA_TYPE_AUDIO || !standsAlone ||
            par->bit_rate <= 0 || (strcmp(file->oformat->name, "avi") && !(file->oformat->flags & AVFMT_NOTIMESTAMPS)))
            continue;
        // A part's own sound fills from its start only where the part starts inside the pause.
        if (ost->copiedDts == AV_NOPTS_VALUE && !(run->job && run->job->m_segmentNumber > 1))
            continue;
        const double end =
            ost->copiedDts == AV_NOPTS_VALUE
                ? 0.0
                : (ost->copiedDts + std::max<int64_t>(0, ost->copiedDuration)) * av_q2d(ost->stream->time_base);
        if (outputSeconds - end >= kShortestCopiedPause)
            bytes += llrint((outputSeconds - end) * par->bit_rate / 8);
    }
    return bytes;
}

// Where the silence that fills a pause of copied sound up to `end` (microseconds of the part) ends,
// in the stream's time base. Sound alone: on whole frames counted from where the pause began
// (CFFMpegEncoder::m_copiedSoundEnd), so that the parts a pause spans add up to the whole output's
// silence, however finely the target counts its sound's time (AVI counts whole frames).
static int64_t PauseFillEnd(const TranscodeRun* run, const OutputStreamRecord* ost, int64_t end)
{
    const AVRational base = ost->stream->time_base;
    const int64_t target = av_rescale_q(end, AV_TIME_BASE_Q, base);
    const CFFMpegEncoder* job = run->job;
    const int64_t frame = CopiedFrameTicks(ost);
    if (OutputsPictures(run) || job->m_copiedSoundEnd < 0 || frame <= 0)
        return target;
    const int64_t written = CopiedSoundEndTicks(ost);
    const double frameSeconds = frame * av_q2d(base), start = job->m_segmentStartOffset;
    const double from = start + written * av_q2d(base), pause = job->m_copiedSoundEnd;
    const int64_t frames =
        llrint(floor((start + end / 1e6 - pause) / frameSeconds + 0.5) - floor((from - pause) / frameSeconds + 0.5));
    return written + std::max<int64_t>(0, frames) * frame;
}

void FillSoundToSegmentEnd(TranscodeRun* run, double outputSeconds, bool onlyEmpty, bool cutInAPause)
{
    // Copied sound that pauses up to the cut is filled to it where the target keeps no times for
    // its sound: the cut waits for copied streams to reach it, so none of the part's sound is to come.
    // Sound alone is cut where it resumes: the part is filled up to its length, no further.
    if (!onlyEmpty && run->job)
    {
        int64_t end = llrint(outputSeconds * AV_TIME_BASE);
        if (!OutputsPictures(run))
            end = std::min(end, run->context->recordingTime);
        // Sound left out for a change of its codec is filled where the copied codec comes back.
        for (OutputStreamRecord* ost : run->outputStreams)
            if (!ost->encodingNeeded && ost->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
                !ost->copiedCodecLost)
                FillCopiedSoundGap(run, ost, PauseFillEnd(run, ost, end), false, cutInAPause);
    }
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        AVCodecContext* enc = ost->encoder;
        if (!ost->encodingNeeded || enc->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        // Sound held to judge a step in its time comes before the end.
        if (!ost->steppedSound.empty())
            TakeSteppedSound(run, ost, ist, true);
        const int64_t reached = ost->syncOpts + av_audio_fifo_size(ost->fifo) +
                                (ost->resampler ? swr_get_delay(ost->resampler, enc->sample_rate) : 0);
        if (onlyEmpty && (reached > 0 || ost->frameNumber > 0))
            continue;
        int64_t silence = llrint(outputSeconds * enc->sample_rate) - reached;
        int64_t from = 0;
        if (!CloseSoundPause(run, ost, reached, silence, from))
            continue;
        ost->timeStarted = 1;
        const std::string part = SplitPartName(run);
        ConverterMessage("%s%sSilence put in from %.2f s to %.2f s of this part, where the source's sound pauses or "
                         "has stopped\n",
                         part.c_str(), part.empty() ? "" : ": ", static_cast<double>(from) / enc->sample_rate,
                         static_cast<double>(reached + silence) / enc->sample_rate);
    }
}

void TrimSoundToSegmentEnd(TranscodeRun* run, double outputSeconds)
{
    const TranscodeContext* context = run->context;
    if (!SplitsIntoParts(context))
        return;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        AVCodecContext* enc = ost->encoder;
        if (!ost->encodingNeeded || enc->codec_type != AVMEDIA_TYPE_AUDIO || !ost->steppedSound.empty())
            continue;
        // What the resampler holds goes into the FIFO, so that all of the part's sound not yet
        // encoded lies there.
        if (ost->resampler)
            ResampleIntoFifo(run, ost, nullptr);
        const int available = av_audio_fifo_size(ost->fifo);
        const int64_t past = ost->syncOpts + available - llrint(outputSeconds * enc->sample_rate);
        if (past <= 0 || available <= 0)
            continue;
        const int keep = static_cast<int>(std::max<int64_t>(0, available - past));
        uint8_t** kept = nullptr;
        auto freeKept = [&kept] {
            if (kept)
                av_freep(&kept[0]);
            av_freep(&kept);
        };
        if (keep > 0 && (av_samples_alloc_array_and_samples(&kept, nullptr, enc->ch_layout.nb_channels, keep,
                                                            enc->sample_fmt, 0) < 0 ||
                         av_audio_fifo_peek(ost->fifo, reinterpret_cast<void**>(kept), keep) < keep))
        {
            freeKept();
            TranscodeFail(run, "Audio encoding failed\n");
        }
        av_audio_fifo_reset(ost->fifo);
        const bool written = keep == 0 || av_audio_fifo_write(ost->fifo, reinterpret_cast<void**>(kept), keep) == keep;
        freeKept();
        if (!written)
            TranscodeFail(run, "av_fifo_realloc2() failed\n");
    }
}

bool PicturesHeldToTheBrim(const TranscodeRun* run)
{
    for (const InputStreamRecord* ist : run->inputStreams)
        if (ist->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && ist->heldPictures.size() >= kMostHeldPictures)
            return true;
    return false;
}

void HoldSoundFrom(TranscodeRun* run, double outputSeconds)
{
    if (outputSeconds <= run->soundWaitsFrom)
        return;
    run->soundWaitsFrom = outputSeconds;
    HandOnHeldFrames(run, AVMEDIA_TYPE_AUDIO);
}

void FillSoundPauseAsRead(TranscodeRun* run, int64_t readTime)
{
    const TranscodeContext* context = run->context;
    if (!context->fileSizeLimit || context->audioSyncMethod || readTime == AV_NOPTS_VALUE || run->endTime != INT64_MAX)
        return;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        AVCodecContext* enc = ost->encoder;
        if (!ost->encodingNeeded || enc->codec_type != AVMEDIA_TYPE_AUDIO || !ost->steppedSound.empty())
            continue;
        InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        if (!ist->heldPictures.empty())
            continue;
        // Sound that has not begun in this part fills a pause only in a later part that starts
        // inside it (the sound began in a part before); sound that starts late is preceded by its
        // silence when it comes.
        const bool started = ost->timeStarted;
        if (!started && !(run->job && run->job->m_segmentNumber > 1 && run->job->m_leadingSilence >= 0))
            continue;
        const int64_t lagsFrom = ost->soundEnd == AV_NOPTS_VALUE ? context->startTime : ost->soundEnd;
        if (readTime - lagsFrom < 2 * kPauseFillLag)
            continue;
        if (!started)
        {
            ost->syncOpts = 0;
            ost->timeStarted = 1;
        }
        if (ost->pauseFilledFrom < 0 && started)
        {
            // The last sound before the pause that the decoder and the resampler still hold comes
            // before the silence (the decoder, drained, takes the sound after the pause afresh).
            if (ist->decodingNeeded && ist->decoder)
            {
                ProcessInputPacket(run, ist, nullptr);
                avcodec_flush_buffers(ist->decoder);
            }
            if (ost->resampler)
                ResampleIntoFifo(run, ost, nullptr);
        }
        const int64_t reached = ost->syncOpts + av_audio_fifo_size(ost->fifo) +
                                (ost->resampler ? swr_get_delay(ost->resampler, enc->sample_rate) : 0);
        const int64_t silence =
            llrint((readTime - kPauseFillLag - context->startTime) / kPacketMicroseconds * enc->sample_rate) - reached;
        if (silence <= kDriftSamplesTolerance)
            continue;
        if (ost->pauseFilledFrom < 0)
            ost->pauseFilledFrom = reached;
        WritePauseSilence(run, ost, silence);
    }
}

void ReleaseHeldSound(TranscodeRun* run)
{
    if (run->soundWaitsFrom <= 0)
        return;
    run->soundWaitsFrom = 0;
    HandOnHeldFrames(run, AVMEDIA_TYPE_AUDIO);
}

void HoldPicturesFrom(TranscodeRun* run, int64_t from)
{
    if (run->endTime == INT64_MAX)
        run->picturesWaitFrom = from;
}

void ReleaseHeldPictures(TranscodeRun* run)
{
    if (run->picturesWaitFrom == INT64_MAX)
        return;
    run->picturesWaitFrom = INT64_MAX;
    HandOnHeldFrames(run, AVMEDIA_TYPE_VIDEO);
}

static int DecodeSubtitle(TranscodeRun* run, InputStreamRecord* ist, AVPacket* packet)
{
    if (!packet)
        return 0;
    AVSubtitle subtitle;
    int gotSubtitle = 0;
    if (avcodec_decode_subtitle2(ist->decoder, &subtitle, &gotSubtitle, packet) < 0)
        return -1;
    if (!gotSubtitle)
        return 0;
    int64_t pts = subtitle.pts;
    if (pts == AV_NOPTS_VALUE && packet->pts != AV_NOPTS_VALUE)
        pts = av_rescale_q(packet->pts, ist->stream->time_base, AV_TIME_BASE_Q);
    struct SubtitleOwner
    {
        AVSubtitle* subtitle;
        ~SubtitleOwner()
        {
            avsubtitle_free(subtitle);
        }
    } owner{&subtitle};
    if (InSegment(run, ist->pts))
        for (OutputStreamRecord* ost : run->outputStreams)
            if (run->inputStreams[ost->sourceIndex] == ist && ost->encodingNeeded)
                EncodeSubtitle(run, ost, ist, &subtitle, pts);
    return 0;
}

// Where the segment's end can fall at the earliest while it is not known (microseconds): the cut
// comes at a key frame of the cut stream after those read, whose decoding times go back by no more
// than a clock's jitter (StreamClock).
static int64_t EarliestCopyCut(const TranscodeRun* run)
{
    return run->copyCut->pts - StreamClock::kMostStepBack;
}

static void CopyToOutputs(TranscodeRun* run, InputStreamRecord* ist, const AVPacket* packet)
{
    for (OutputStreamRecord* ost : run->outputStreams)
        if (run->inputStreams[ost->sourceIndex] == ist && !ost->encodingNeeded)
            CopyPacket(run, ost, ist, packet);
}

// Whether a copied packet that is not a picture waits for the segment's end to be known, which the
// cut comes at: the decoding time of a key frame of the cut stream. Sound stored ahead of its
// pictures is read before that key frame; written at once, the part before the cut would hold it
// and the next part, whose seek reads it again, too. A time split holds what lies past its limit
// (less kCopyHoldLead: the key frame shown at the limit is decoded before it), a size split, whose
// cut can come at any key frame, what is not behind the cut stream (EarliestCopyCut).
static bool CopyWaitsForTheEnd(const TranscodeRun* run, const InputStreamRecord* ist)
{
    const TranscodeContext* context = run->context;
    if (run->endTime != INT64_MAX || ist->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO || ist == run->copyCut)
        return false;
    if (context->recordingTime != INT64_MAX && ist->pts - context->startTime >= context->recordingTime - kCopyHoldLead)
        return true;
    return context->fileSizeLimit && run->copyCut && ist->pts >= EarliestCopyCut(run);
}

// Writes the copied packets held whose times come before `before` (microseconds) and lie in the
// segment, each stream's in the order read. With keepLater the others stay held; else they are
// left to the next segment, which reads them again by its seek.
static void WriteHeldCopies(TranscodeRun* run, int64_t before, bool keepLater)
{
    for (InputStreamRecord* ist : run->inputStreams)
    {
        if (ist->heldCopies.empty())
            continue;
        std::vector<AVPacket*> held;
        held.swap(ist->heldCopies);
        struct Owner
        {
            std::vector<AVPacket*>& held;
            ~Owner()
            {
                for (AVPacket*& packet : held)
                    av_packet_free(&packet);
            }
        } owner{held};
        const int64_t pts = ist->pts;
        int64_t time = pts;
        for (AVPacket*& packet : held)
        {
            if (packet->dts != AV_NOPTS_VALUE)
                time = av_rescale_q(packet->dts, ist->stream->time_base, AV_TIME_BASE_Q);
            if (time >= before)
            {
                if (keepLater)
                    ist->heldCopies.push_back(std::exchange(packet, nullptr));
                continue;
            }
            ist->pts = time;
            if (InSegment(run, time))
                CopyToOutputs(run, ist, packet);
        }
        ist->pts = pts;
    }
}

void ReleaseHeldCopies(TranscodeRun* run)
{
    WriteHeldCopies(run, run->endTime, false);
}

// A sound stream whose codec changes on its stream (a channel's programme in AC-3 after an advert in
// MP2, on one PID) is decoded with the new codec from the change on: the decoder gives out what it
// holds and is replaced, and the log says so where the change falls in the part written. (The
// reader gives the stream's parser the new codec, ParserSwitch; the decoder is opened from the
// codec the stream had at the start.) Only a change the stream confirms is followed, never a
// damaged frame that looks like another codec's (SoundChangeProof).
static void FollowSoundCodecChange(TranscodeRun* run, InputStreamRecord* ist, const AVPacket* packet)
{
    if (!packet || !ist->decoder || ist->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return;
    const AVCodecID was = ist->decoder->codec_id, now = StreamSoundCodec(ist->stream, packet);
    if (!SoundFamilyChanges(was, now))
        return;
    const AVCodec* codec = avcodec_find_decoder(now);
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder)
        return;
    decoder->pkt_timebase = ist->stream->time_base;
    decoder->thread_count = 1;
    CopyStreamConfig(ist->stream, decoder);
    if (EngineOpenCodec(decoder, codec) < 0)
    {
        avcodec_free_context(&decoder);
        return;
    }
    ProcessInputPacket(run, ist, nullptr);
    EngineCloseCodec(ist->decoder);
    avcodec_free_context(&ist->decoder);
    ist->decoder = decoder;
    // A part of a split that starts after the change holds the new codec's sound alone.
    if (ist->pts < run->context->startTime)
        return;
    ConverterMessage(
        "%sThe sound of stream #%d.%d changes from %s to %s at %.2f s%s: it is decoded as %s from there on\n",
        SplitPartLineStart(run).c_str(), ist->fileIndex, ist->streamIndex, avcodec_get_name(was), avcodec_get_name(now),
        (ist->pts - run->context->startTime) / kPacketMicroseconds,
        SplitsIntoParts(run->context) ? " of this part" : "", avcodec_get_name(now));
}

int ProcessInputPacket(TranscodeRun* run, InputStreamRecord* ist, AVPacket* packet)
{
    AVStream* st = ist->stream;
    // A copy leaves out what an edit list cuts, as a decoder does (after the pictures it needs).
    if (packet && !ist->decodingNeeded)
    {
        std::vector<media::PacketPtr> lead;
        if (!ist->editCut.Take(packet, st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO, &lead))
            return 0;
        // PCM is cut at the trim's very sample: it needs no frame before the cut.
        if (!lead.empty() && PcmBytesPerSample(st->codecpar) > 0)
        {
            lead.clear();
            CutPcmBefore(packet, st, st->start_time);
        }
        for (media::PacketPtr& held : lead)
        {
            const int result = ProcessInputPacket(run, ist, held.get());
            if (result < 0)
                return result;
        }
    }
    if (ist->nextPts == AV_NOPTS_VALUE)
        ist->nextPts = ist->pts;
    if (packet && packet->dts != AV_NOPTS_VALUE)
        ist->nextPts = ist->pts = av_rescale_q(packet->dts, st->time_base, AV_TIME_BASE_Q);
    if (packet && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && ist->pts >= run->context->startTime)
        ist->pictureRead = true;

    if (!ist->decodingNeeded)
    {
        if (!packet)
            return 0;
        // Where copied sound's codec changes, the parser of the codec before hands the first frame
        // of the codec after it on with its own last one (MP2 that comes back after AC-3): each goes
        // on as a packet of its own, or the copy would leave that frame out with the other's.
        const int ownEnd = st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && packet->buf
                               ? SoundFamilyEnd(packet->data, packet->size)
                               : packet->size;
        if (ownEnd > 0 && ownEnd < packet->size)
        {
            media::PacketPtr rest(av_packet_clone(packet));
            if (!rest)
                TranscodeFail(run, "Could not copy packet\n");
            rest->data += ownEnd;
            rest->size -= ownEnd;
            if (packet->duration > 0 && rest->dts != AV_NOPTS_VALUE)
                rest->dts += packet->duration;
            if (packet->duration > 0 && rest->pts != AV_NOPTS_VALUE)
                rest->pts += packet->duration;
            rest->duration = 0;
            packet->size = ownEnd;
            const int result = ProcessInputPacket(run, ist, packet);
            if (result < 0)
                return result;
            return ProcessInputPacket(run, ist, rest.get());
        }
        if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            NoteCopiedSound(run, ist, packet);
        if (CopyWaitsForTheEnd(run, ist))
        {
            AVPacket* held = av_packet_clone(packet);
            if (!held)
                TranscodeFail(run, "Could not copy packet\n");
            ist->heldCopies.push_back(held);
            // No room for more: what is held is written as though the source ended here.
            if (ist->heldCopies.size() >= kMostHeldSoundFrames)
                ReleaseHeldCopies(run);
        }
        else if (InSegment(run, ist->pts) || ReturnedBeforeTheStart(run, ist, packet))
            CopyToOutputs(run, ist, packet);
        // The cut stream has gone on: the cut comes after what it has left behind.
        if (ist == run->copyCut && run->endTime == INT64_MAX)
            WriteHeldCopies(run, EarliestCopyCut(run), true);
        if (packet->duration > 0)
            ist->nextPts = ist->pts + av_rescale_q(packet->duration, st->time_base, AV_TIME_BASE_Q);
        return 0;
    }
    if (st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
        return DecodeSubtitle(run, ist, packet);

    FollowSoundCodecChange(run, ist, packet);
    int result = avcodec_send_packet(ist->decoder, packet);
    if (result < 0 && result != AVERROR_EOF)
        return result;
    for (;;)
    {
        result = avcodec_receive_frame(ist->decoder, ist->frame);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            break;
        if (result < 0)
            return result;
        AVFrame* frame = ist->frame;
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
                ist->pts = av_rescale_q(frame->best_effort_timestamp, st->time_base, AV_TIME_BASE_Q);
            else
                ist->pts = ist->nextPts;
            int64_t duration =
                frame->pkt_duration > 0
                    ? av_rescale_q(frame->pkt_duration, st->time_base, AV_TIME_BASE_Q)
                    : (ist->decoder->framerate.num ? av_rescale_q(1, av_inv_q(ist->decoder->framerate), AV_TIME_BASE_Q)
                                                   : 0);
            ist->nextPts = ist->pts + duration;
        }
        else
        {
            if (frame->pts != AV_NOPTS_VALUE)
                ist->pts = av_rescale_q(frame->pts, st->time_base, AV_TIME_BASE_Q);
            else
                ist->pts = ist->nextPts;
            if (frame->sample_rate > 0)
                ist->nextPts = ist->pts + static_cast<int64_t>(frame->nb_samples) * AV_TIME_BASE / frame->sample_rate;
        }
        HandDecodedFrame(run, ist, frame);
        av_frame_unref(frame);
    }
    if (!packet && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        HoldLastPicture(run, ist);
    return 0;
}

void FlushEncoders(TranscodeRun* run)
{
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        if (!ost->encodingNeeded || !avcodec_is_open(ost->encoder))
            continue;
        AVMediaType type = ost->encoder->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO)
        {
            // Sound held after a step in its time is the end of a pause (or the sound's last frames).
            if (!ost->steppedSound.empty())
                TakeSteppedSound(run, ost, run->inputStreams[ost->sourceIndex], true);
            if (ost->resampler)
                ResampleIntoFifo(run, ost, nullptr);
            EncodeAudioFrames(run, ost, true);
        }
        else if (type == AVMEDIA_TYPE_VIDEO)
        {
            // The end goes behind the pictures still on their way to the encoder.
            VideoWork end;
            VideoPlanEntry entry;
            entry.ost = ost;
            entry.firstPts = ost->syncOpts;
            entry.firstFrameNumber = ost->frameNumber;
            end.entries.push_back(entry);
            DispatchVideoWork(run, run->inputStreams[ost->sourceIndex], end);
        }
    }
}
