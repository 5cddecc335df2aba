#include "engine/media/SourceTimings.h"

#include "common/MediaHandles.h"
#include "engine/MediaOpen.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace media
{
namespace
{
// The pictures counted for the average rate: a file is read whole, up to this many (ten hours at 30 a
// second), so that a recording whose rate changes (idle at first, then busy) gets the average of all
// of it. Its other streams are passed over unread, and a packet count bounds a file of few pictures.
const int kTimingRatePictures = 1080000;
const int kTimingRatePackets = 4 * kTimingRatePictures;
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

// The same streams in the same order, or the packets of one would be taken for another's.
bool HasTheSameStreams(const AVFormatContext* again, const AVFormatContext* file)
{
    if (again->nb_streams != file->nb_streams)
        return false;
    for (unsigned i = 0; i < file->nb_streams; ++i)
        if (again->streams[i]->codecpar->codec_type != file->streams[i]->codecpar->codec_type)
            return false;
    return true;
}

FormatPtr OpenForTimings(const AVFormatContext* file)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, file->url, file->iformat, nullptr) < 0)
        return nullptr;
    FormatPtr again(raw);
    return HasTheSameStreams(again.get(), file) ? std::move(again) : nullptr;
}

struct TimingStartScan
{
    int pictures = 0;
    int64_t firstPicture = AV_NOPTS_VALUE; // in the picture stream's time base
    int64_t lastPicture = AV_NOPTS_VALUE;
    int64_t end = AV_NOPTS_VALUE; // microseconds: the latest end read
    bool whole = false;           // the file was read to its end
};

// Reads the main picture's packets from the start (the whole file, up to the bounds): their times,
// and the latest end read.
TimingStartScan ScanTimingStart(AVFormatContext* scan, int picture)
{
    TimingStartScan seen;
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return seen;
    for (unsigned i = 0; i < scan->nb_streams; ++i)
        scan->streams[i]->discard = static_cast<int>(i) == picture ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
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

// Matroska's cluster: a run of blocks under one time of its own, and the time's element that leads it.
const uint8_t kClusterId[] = {0x1F, 0x43, 0xB6, 0x75};
const uint8_t kClusterTimeId = 0xE7;
const uint8_t kClusterCrc[] = {0xBF, 0x84}; // a CRC-32 element of four bytes
const int kSpliceBufferBytes = 64 * 1024;
// How far into a file its first cluster is looked for: the header, tracks and attached files.
const int64_t kTimingMostHeadBytes = 64 * 1024 * 1024;

// The file's header followed by its stretch from a cluster near its end, read as one file: a live
// recording has no index, and its demuxer cannot pick up the blocks from a byte in the middle.
struct SplicedFile
{
    AVIOContext* file = nullptr;
    int64_t headEnd = 0;   // where the first cluster starts
    int64_t tailStart = 0; // where the cluster near the end starts
    int64_t size = 0;
    int64_t at = 0; // in the spliced file

    int64_t Length() const
    {
        return headEnd + (size - tailStart);
    }
};

int SplicedRead(void* opaque, uint8_t* buffer, int wanted)
{
    SplicedFile* spliced = static_cast<SplicedFile*>(opaque);
    if (spliced->at >= spliced->Length())
        return AVERROR_EOF;
    const bool inHead = spliced->at < spliced->headEnd;
    const int64_t from = inHead ? spliced->at : spliced->tailStart + (spliced->at - spliced->headEnd);
    const int64_t left = inHead ? spliced->headEnd - spliced->at : spliced->Length() - spliced->at;
    if (avio_seek(spliced->file, from, SEEK_SET) < 0)
        return AVERROR(EIO);
    const int got = avio_read(spliced->file, buffer, static_cast<int>(std::min<int64_t>(wanted, left)));
    if (got <= 0)
        return got == 0 ? AVERROR_EOF : got;
    spliced->at += got;
    return got;
}

int64_t SplicedSeek(void* opaque, int64_t offset, int whence)
{
    SplicedFile* spliced = static_cast<SplicedFile*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return spliced->Length();
    const int64_t base = whence == SEEK_CUR ? spliced->at : whence == SEEK_END ? spliced->Length() : 0;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
        return AVERROR(EINVAL);
    if (base + offset < 0)
        return AVERROR(EINVAL);
    spliced->at = base + offset;
    return spliced->at;
}

// Whether the bytes at `at` of `data` start a cluster: its id, a size and then its time (behind a
// checksum where the writer adds one).
bool StartsCluster(const uint8_t* data, size_t length, size_t at)
{
    if (at + sizeof kClusterId + 2 > length || std::memcmp(data + at, kClusterId, sizeof kClusterId) != 0)
        return false;
    const uint8_t first = data[at + sizeof kClusterId];
    if (!first)
        return false;
    size_t sizeBytes = 1;
    while (!(first & (0x80 >> (sizeBytes - 1))))
        ++sizeBytes;
    size_t timeAt = at + sizeof kClusterId + sizeBytes;
    // A checksum of the cluster may come first.
    if (timeAt + sizeof kClusterCrc < length && std::memcmp(data + timeAt, kClusterCrc, sizeof kClusterCrc) == 0)
        timeAt += sizeof kClusterCrc + 4;
    return timeAt < length && data[timeAt] == kClusterTimeId;
}

// The first cluster that starts in [from, to) of the file; -1 when none does.
int64_t FindCluster(AVIOContext* file, int64_t from, int64_t to)
{
    std::vector<uint8_t> chunk(kSpliceBufferBytes + 16);
    for (int64_t at = from; at < to; at += kSpliceBufferBytes)
    {
        if (avio_seek(file, at, SEEK_SET) < 0)
            return -1;
        const int got = avio_read(file, chunk.data(), static_cast<int>(chunk.size()));
        if (got <= 0)
            return -1;
        for (size_t i = 0; i < static_cast<size_t>(std::min<int64_t>(kSpliceBufferBytes, got)); ++i)
            if (at + static_cast<int64_t>(i) < to && StartsCluster(chunk.data(), static_cast<size_t>(got), i))
                return at + static_cast<int64_t>(i);
    }
    return -1;
}

struct SpliceCloser
{
    void operator()(AVIOContext* io) const
    {
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

struct FileCloser
{
    void operator()(AVIOContext* io) const
    {
        avio_closep(&io);
    }
};

// The latest end of the packets from the last cluster that starts in the last `bytes` of the file,
// in microseconds; AV_NOPTS_VALUE when that stretch starts no cluster or holds no packet.
int64_t TimingTailEnd(const AVFormatContext* original, AVIOContext* file, int64_t headEnd, int64_t size, int64_t bytes)
{
    SplicedFile spliced;
    spliced.file = file;
    spliced.headEnd = headEnd;
    spliced.size = size;
    spliced.tailStart = FindCluster(file, std::max<int64_t>(headEnd, size - bytes), size);
    if (spliced.tailStart < 0)
        return AV_NOPTS_VALUE;
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kSpliceBufferBytes));
    if (!buffer)
        return AV_NOPTS_VALUE;
    std::unique_ptr<AVIOContext, SpliceCloser> io(
        avio_alloc_context(buffer, kSpliceBufferBytes, 0, &spliced, SplicedRead, nullptr, SplicedSeek));
    if (!io)
    {
        av_free(buffer);
        return AV_NOPTS_VALUE;
    }
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return AV_NOPTS_VALUE;
    raw->pb = io.get();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&raw, "", original->iformat, nullptr) < 0)
        return AV_NOPTS_VALUE;
    FormatPtr scan(raw);
    if (!HasTheSameStreams(scan.get(), original))
        return AV_NOPTS_VALUE;
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return AV_NOPTS_VALUE;
    int64_t latest = AV_NOPTS_VALUE;
    for (int read = 0; read < kTimingTailPackets && av_read_frame(scan.get(), packet.get()) >= 0; ++read)
    {
        const int64_t end = TimingPacketEnd(scan.get(), packet.get());
        av_packet_unref(packet.get());
        if (end != AV_NOPTS_VALUE && (latest == AV_NOPTS_VALUE || end > latest))
            latest = end;
    }
    return latest;
}

// The file's end in microseconds from a growing stretch at its end; AV_NOPTS_VALUE when none holds a packet.
int64_t FindTimingEnd(const AVFormatContext* original)
{
    AVIOContext* raw = nullptr;
    if (avio_open(&raw, original->url, AVIO_FLAG_READ) < 0)
        return AV_NOPTS_VALUE;
    std::unique_ptr<AVIOContext, FileCloser> file(raw);
    const int64_t size = avio_size(file.get());
    if (size <= 0)
        return AV_NOPTS_VALUE;
    const int64_t headEnd = FindCluster(file.get(), 0, std::min(size, kTimingMostHeadBytes));
    if (headEnd <= 0)
        return AV_NOPTS_VALUE;
    for (int64_t bytes = kTimingFirstTailBytes;; bytes *= 4)
    {
        const int64_t end = TimingTailEnd(original, file.get(), headEnd, size, std::min(bytes, size));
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
    bool needRate = picture >= 0 && !HasTimingRate(file->streams[picture]->avg_frame_rate);
    const bool needLength = (file->duration == AV_NOPTS_VALUE || file->duration <= 0) && IsTimedFromTail(file->iformat);
    // A live recording's picture stream without a default duration has only the probe's average,
    // that of its first seconds (one idle at first would get the idle rate): its header, opened again
    // without a probe, tells.
    const bool probedRate = picture >= 0 && !needRate && needLength;
    if (!needRate && !needLength && !probedRate)
        return;
    FormatPtr scan = OpenForTimings(file);
    if (!scan)
        return;
    needRate = needRate || (probedRate && !HasTimingRate(scan->streams[picture]->avg_frame_rate));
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
    // The pictures alone were read: the sound may go on past the last of them.
    const int64_t end = FindTimingEnd(file);
    // The end is never before what was read from the start: else the stretch read was damaged.
    if (end == AV_NOPTS_VALUE || (start.end != AV_NOPTS_VALUE && end < start.end))
        return;
    const int64_t begin = file->start_time != AV_NOPTS_VALUE ? file->start_time : 0;
    if (end <= begin)
        return;
    file->duration = end - begin;
    file->duration_estimation_method = AVFMT_DURATION_FROM_PTS;
}

int64_t WithinHalfWrap(int64_t delta, int64_t wrap)
{
    if (wrap <= 0)
        return delta;
    delta %= wrap;
    if (delta > wrap / 2)
        delta -= wrap;
    else if (delta < -wrap / 2)
        delta += wrap;
    return delta;
}
} // namespace media
