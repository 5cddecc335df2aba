// Writing encoded packets: the encoders are fed and drained, their packets go through the bitstream
// filters into the files (or into a pipeline's collector, which its muxer writes), and each
// picture's statistics line is written.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "engine/converter/PacketWriting.h"

#include "engine/converter/CommandLine.h"
#include "engine/converter/DiskRoom.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/PathCommon.h"
#include "engine/converter/PipelineSubmit.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/converter/TranscodeRun.h"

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
thread_local PacketCollector* t_packetCollector = nullptr;
// Microseconds: the most a size split lets the muxer hold a stream's packets while another has none
// (InterleaveCloselyForTheSize).
const int64_t kMostInterleaveDelta = 1000000;

// Whether the file's muxer refuses a packet timed before the first one it wrote: FLV times the file
// from its first packet. Where pictures went first (the sound starts late in the part), the sound's
// first frame, timed at the part's start ahead of the primed sound's offset, failed the job in the
// library's words ("Error while parsing header").
bool RefusesPacketsBeforeItsFirst(const AVFormatContext* file)
{
    return !strcmp(file->oformat->name, "flv");
}

// Whether each of the file's streams (pictures or sound, fewer than 64) gives packets.
bool EveryStreamGivesPackets(const AVFormatContext* file)
{
    if (file->nb_streams < 2 || file->nb_streams >= 64)
        return false;
    for (unsigned i = 0; i < file->nb_streams; ++i)
    {
        const AVMediaType type = file->streams[i]->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            return false;
    }
    return true;
}
} // namespace

void InterleaveCloselyForTheSize(TranscodeRun* run, int fileIndex)
{
    AVFormatContext* file = run->context->outputFiles[fileIndex];
    if (!run->context->fileSizeLimit)
        return;
    // 0: the muxer waits for a packet of every stream, however far the others run.
    if (RefusesPacketsBeforeItsFirst(file) && EveryStreamGivesPackets(file))
        file->max_interleave_delta = 0;
    else if (file->max_interleave_delta <= 0 || file->max_interleave_delta > kMostInterleaveDelta)
        file->max_interleave_delta = kMostInterleaveDelta;
}

// A size split's file whose muxer waits for every stream's first packet holds a second at most once
// each gave one (InterleaveCloselyForTheSize).
static void InterleaveCloselyOnceEveryStreamCame(TranscodeRun* run, int fileIndex, int streamIndex)
{
    AVFormatContext* file = run->context->outputFiles[fileIndex];
    if (!run->context->fileSizeLimit || file->max_interleave_delta != 0 || !RefusesPacketsBeforeItsFirst(file) ||
        streamIndex < 0 || streamIndex >= 64 || fileIndex < 0 || fileIndex >= kMaxConverterFiles)
        return;
    uint64_t& came = run->streamsMuxed[fileIndex];
    came |= uint64_t(1) << streamIndex;
    if (came + 1 == uint64_t(1) << file->nb_streams)
        file->max_interleave_delta = kMostInterleaveDelta;
}

void SetThreadPacketCollector(PacketCollector* collector)
{
    t_packetCollector = collector;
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

void NoteWriteFailed(TranscodeRun* run)
{
    if (run->record)
        run->record->writeFailed = true;
}

void MuxPacket(TranscodeRun* run, int fileIndex, AVPacket* packet)
{
    AVFormatContext* file = run->context->outputFiles[fileIndex];
    const int64_t size = packet->size;
    if (fileIndex == 0 && packet->stream_index >= 0 && packet->stream_index < static_cast<int>(file->nb_streams))
    {
        const AVCodecParameters* par = file->streams[packet->stream_index]->codecpar;
        const bool picture = par->codec_type == AVMEDIA_TYPE_VIDEO;
        __atomic_add_fetch(&run->indexPackets, 1, __ATOMIC_RELAXED);
        if (picture && par->video_delay > 0)
            __atomic_add_fetch(&run->indexReorderedPictures, 1, __ATOMIC_RELAXED);
        if (picture && (packet->flags & AV_PKT_FLAG_KEY))
            __atomic_add_fetch(&run->indexKeyPictures, 1, __ATOMIC_RELAXED);
    }
    InterleaveCloselyOnceEveryStreamCame(run, fileIndex, packet->stream_index);
    int result = av_interleaved_write_frame(file, packet);
    // A failed write (a full disk) shows in the file's I/O context before the muxer reports it.
    if (result >= 0 && file->pb && file->pb->error < 0)
        result = file->pb->error;
    if (result < 0)
    {
        // A write the system refused is said as what it is (a full disk), the muxer's own refusal
        // as the muxer's.
        if (file->pb && file->pb->error < 0)
            PrintWriteError(file->pb->error, OutputName(run, fileIndex).c_str());
        else
            PrintOpenError(LegacyErrorCode(result), "av_interleaved_write_frame()");
        NoteWriteFailed(run);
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
    {
        NoteWriteFailed(run);
        TranscodeFail(run, "%s: the disk has only %lld KB left; the conversion stops before it fills up\n",
                      OutputName(run, fileIndex).c_str(), static_cast<long long>(room / 1024));
    }
}

// What the encoder reported of the last frame it gave out.
struct EncodedFrameStats
{
    int quality = 0;
    int pictureType = 0;
    bool hasError = false;
    uint64_t error = 0; // sum of squared errors of the luma plane
};

// Counts an encoded picture's packet in its part and its job (SegmentEncoderHeldBytes).
static void CountPicturePacket(TranscodeRun* run, OutputStreamRecord* ost, const AVPacket* packet)
{
    const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
    __atomic_add_fetch(key ? &ost->keyPackets : &ost->otherPackets, 1, __ATOMIC_RELAXED);
    __atomic_add_fetch(key ? &ost->keyPacketBytes : &ost->otherPacketBytes, packet->size, __ATOMIC_RELAXED);
    if (!run->record)
        return;
    __atomic_add_fetch(key ? &run->record->keyPackets : &run->record->otherPackets, 1, __ATOMIC_RELAXED);
    __atomic_add_fetch(key ? &run->record->keyPacketBytes : &run->record->otherPacketBytes, packet->size,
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

// Writes the statistics line of an encoded picture (frame number, quantizer, PSNR where asked, sizes
// and bit rates) into the job's statistics file.
static void WriteVideoStats(TranscodeRun* run, OutputStreamRecord* ost, int frameNumber, double seconds, int frameSize,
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

// frameNumber and clock (encoder time-base units) are what the statistics line shows.
static void SendToEncoder(TranscodeRun* run, OutputStreamRecord* ost, AVFrame* frame, const char* failure,
                          int frameNumber, int64_t clock)
{
    EncodedFrameStats stats;
    if (frame && ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO)
        ost->sizeProbe.See(run, ost, frame);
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

void DispatchEncodeWork(TranscodeRun* run, OutputStreamRecord* ost, EncodeWork& work)
{
    if (run->submit)
        run->submit->SubmitEncode(ost, std::move(work));
    else
        RunEncodeWork(run, ost, work);
}
