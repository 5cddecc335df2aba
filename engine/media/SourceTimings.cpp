#include "engine/media/SourceTimings.h"

#include "common/MediaHandles.h"
#include "engine/MediaOpen.h"

#include <algorithm>
#include <cstring>

namespace media
{
namespace
{
// The packets read from the start for the average rate: a short clip is read whole.
const int kTimingRatePictures = 150;
const int kTimingRatePackets = 1500;
// An average outside these says more of a damaged clock than of the pictures.
const double kTimingLeastRate = 0.1;
const double kTimingMostRate = 1000;
// The stretch at the end read for the length, grown while it holds no whole packet, up to the
// whole file for a file this small.
const int64_t kTimingFirstTailBytes = 256 * 1024;
const int64_t kTimingMostTailBytes = 64 * 1024 * 1024;
const int kTimingTailPackets = 20000;
// The demuxers whose packets keep their own times after a jump into the middle of the file (each
// Matroska cluster states its time), and whose live files carry no length.
const char* const kTimingTailFormats[] = {"matroska,webm"};

bool IsTimedFromTail(const AVInputFormat* format)
{
    for (const char* name : kTimingTailFormats)
        if (format && format->name && std::strcmp(format->name, name) == 0)
            return true;
    return false;
}

bool HasTimingRate(AVRational rate)
{
    return rate.num > 0 && rate.den > 0;
}

bool IsTimingStream(const AVStream* stream)
{
    const AVMediaType kind = stream->codecpar->codec_type;
    return (kind == AVMEDIA_TYPE_VIDEO && !IsAttachedPicture(stream)) || kind == AVMEDIA_TYPE_AUDIO;
}

// A packet's time, or AV_NOPTS_VALUE.
int64_t TimingPacketTime(const AVPacket* packet)
{
    return packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
}

// Where a picture or sound packet ends, in microseconds; AV_NOPTS_VALUE for an untimed packet.
int64_t TimingPacketEnd(const AVFormatContext* file, const AVPacket* packet)
{
    const AVStream* stream = file->streams[packet->stream_index];
    const int64_t time = TimingPacketTime(packet);
    if (time == AV_NOPTS_VALUE || !IsTimingStream(stream))
        return AV_NOPTS_VALUE;
    return av_rescale_q(time + std::max<int64_t>(packet->duration, 0), stream->time_base, AV_TIME_BASE_Q);
}

FormatPtr OpenForTimings(const AVFormatContext* file)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, file->url, file->iformat, nullptr) < 0)
        return nullptr;
    FormatPtr again(raw);
    // The same streams in the same order, or the packets would be taken for others.
    if (again->nb_streams != file->nb_streams)
        return nullptr;
    for (unsigned i = 0; i < file->nb_streams; ++i)
        if (again->streams[i]->codecpar->codec_type != file->streams[i]->codecpar->codec_type)
            return nullptr;
    return again;
}

struct TimingStartScan
{
    int pictures = 0;
    int64_t firstPicture = AV_NOPTS_VALUE; // in the picture stream's time base
    int64_t lastPicture = AV_NOPTS_VALUE;
    int64_t end = AV_NOPTS_VALUE; // microseconds: the latest end read
    bool whole = false;           // the file was read to its end
};

// Reads the file's first packets: the main picture's times, and the latest end of all.
TimingStartScan ScanTimingStart(AVFormatContext* scan, int picture)
{
    TimingStartScan seen;
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return seen;
    for (int read = 0; read < kTimingRatePackets && seen.pictures < kTimingRatePictures; ++read)
    {
        if (av_read_frame(scan, packet.get()) < 0)
        {
            seen.whole = true;
            break;
        }
        const int64_t end = TimingPacketEnd(scan, packet.get());
        if (end != AV_NOPTS_VALUE && (seen.end == AV_NOPTS_VALUE || end > seen.end))
            seen.end = end;
        const int64_t time = TimingPacketTime(packet.get());
        if (packet->stream_index == picture && time != AV_NOPTS_VALUE && packet->size > 0)
        {
            ++seen.pictures;
            if (seen.firstPicture == AV_NOPTS_VALUE || time < seen.firstPicture)
                seen.firstPicture = time;
            if (seen.lastPicture == AV_NOPTS_VALUE || time > seen.lastPicture)
                seen.lastPicture = time;
        }
        av_packet_unref(packet.get());
    }
    return seen;
}

// The latest end of the packets in the last `bytes` of the file, in microseconds; AV_NOPTS_VALUE
// when the stretch holds none, or the demuxer went back before it to find its place.
int64_t TimingTailEnd(AVFormatContext* scan, int64_t size, int64_t bytes)
{
    const int64_t from = std::max<int64_t>(0, size - bytes);
    if (av_seek_frame(scan, -1, from, AVSEEK_FLAG_BYTE) < 0)
        return AV_NOPTS_VALUE;
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return AV_NOPTS_VALUE;
    int64_t latest = AV_NOPTS_VALUE;
    for (int read = 0; read < kTimingTailPackets && av_read_frame(scan, packet.get()) >= 0; ++read)
    {
        const bool before = packet->pos >= 0 && packet->pos < from;
        const int64_t end = TimingPacketEnd(scan, packet.get());
        av_packet_unref(packet.get());
        if (before)
            return AV_NOPTS_VALUE;
        if (end != AV_NOPTS_VALUE && (latest == AV_NOPTS_VALUE || end > latest))
            latest = end;
    }
    return latest;
}

// The file's end in microseconds from a growing stretch at its end; AV_NOPTS_VALUE when none holds a packet.
int64_t FindTimingEnd(AVFormatContext* scan)
{
    const int64_t size = scan->pb ? avio_size(scan->pb) : -1;
    if (size <= 0)
        return AV_NOPTS_VALUE;
    for (int64_t bytes = kTimingFirstTailBytes;; bytes *= 4)
    {
        const int64_t end = TimingTailEnd(scan, size, std::min(bytes, size));
        if (end != AV_NOPTS_VALUE || bytes >= size || bytes >= kTimingMostTailBytes)
            return end;
    }
}
} // namespace

void FillMissingTimings(AVFormatContext* file)
{
    if (!file || !file->iformat || !file->pb || !(file->pb->seekable & AVIO_SEEKABLE_NORMAL) || !file->url ||
        !*file->url || (file->iformat->flags & AVFMT_NOTIMESTAMPS))
        return;
    const int picture = MainPictureStream(file);
    const bool needRate = picture >= 0 && !HasTimingRate(file->streams[picture]->avg_frame_rate);
    const bool needLength = (file->duration == AV_NOPTS_VALUE || file->duration <= 0) && IsTimedFromTail(file->iformat);
    if (!needRate && !needLength)
        return;
    FormatPtr scan = OpenForTimings(file);
    if (!scan)
        return;
    TimingStartScan start;
    if (needRate)
    {
        start = ScanTimingStart(scan.get(), picture);
        const double span = start.pictures >= 2
                                ? (static_cast<double>(start.lastPicture) - static_cast<double>(start.firstPicture)) *
                                      av_q2d(file->streams[picture]->time_base)
                                : 0;
        const double rate = span > 0 ? (start.pictures - 1) / span : 0;
        if (rate >= kTimingLeastRate && rate <= kTimingMostRate)
            file->streams[picture]->avg_frame_rate = av_d2q(rate, 1000000);
    }
    if (!needLength)
        return;
    const int64_t end = start.whole ? start.end : FindTimingEnd(scan.get());
    // The end is never before what was read from the start: else the stretch read was damaged.
    if (end == AV_NOPTS_VALUE || (start.end != AV_NOPTS_VALUE && end < start.end))
        return;
    const int64_t begin = file->start_time != AV_NOPTS_VALUE ? file->start_time : 0;
    if (end <= begin)
        return;
    file->duration = end - begin;
    file->duration_estimation_method = AVFMT_DURATION_FROM_PTS;
}
} // namespace media
