// The size of a split's part: the bytes written, what the picture encoders still hold, the sound
// held for the pictures, and the least part the rates allow.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "engine/converter/SegmentSize.h"

#include "common/SegmentParts.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/ContainerCodecs.h"
#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/PathCommon.h"
#include "engine/converter/PipelineSubmit.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/converter/TranscodeRun.h"

#include <math.h>
#include <string.h>

#include <algorithm>

extern "C"
{
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

namespace
{
// Seconds by which a muxer stores sound ahead of the pictures of its time (a capture program writes
// each stream as its encoder gives it out): sound held no further ahead of the pictures than this
// may be waiting for pictures that are on their way, not for the end of a still stretch.
const double kSoundAheadOfPictures = 2.0;

// What a sound encoder that keeps a quality, not a bit rate, is counted at: bits a second for each
// channel (Vorbis at its default quality takes some 112 kbit/s for two channels).
const double kQualitySoundBitsPerChannel = 64000.0;

// What a picture is counted at before any packet of the job, or of a copy of the encoder
// (PictureSizeProbe), told what its pictures take, where the encoder keeps a quality, not a bit
// rate (bits a pixel): libx264 holds some 40 pictures before it gives out the first, and a full-HD
// part of high quality, counting them as nothing, ran to 1.1 MB where 400 KB were allowed.
const double kUnknownPictureBitsPerPixel = 0.1;

auto Load(const int64_t& value)
{
    return __atomic_load_n(&value, __ATOMIC_RELAXED);
}

// The mean of the part's packets of a kind, or of the job's before the part has one, or else
// `otherwise`.
int64_t MeanPacketBytes(int64_t partPackets, int64_t partBytes, int64_t jobPackets, int64_t jobBytes, int64_t otherwise)
{
    if (partPackets > 0)
        return partBytes / partPackets;
    return jobPackets > 0 ? jobBytes / jobPackets : otherwise;
}

// What a picture of the encoder is counted at while nothing is known of its packets: the bit rate's
// share of a picture, or, where it keeps a quality, kUnknownPictureBitsPerPixel.
int64_t UnknownPictureBytes(const AVCodecContext* enc)
{
    if (enc->time_base.num <= 0 || enc->time_base.den <= 0)
        return 0;
    if (EncoderKeepsABitRate(enc, nullptr))
        return static_cast<int64_t>(enc->bit_rate / 8.0 * av_q2d(enc->time_base));
    return static_cast<int64_t>(static_cast<double>(enc->width) * enc->height * kUnknownPictureBitsPerPixel / 8.0);
}

// The bytes of a key picture and of another of the encoder's, as its part's or job's packets show.
struct PictureBytes
{
    int64_t key = 0, other = 0;
};
// Before any packet of the job, the sizes the encoder's copy gave its first pictures
// (PictureSizeProbe), where it was asked, stand for them.
PictureBytes EncodedPictureBytes(const JobRecord* record, const OutputStreamRecord* ost)
{
    const int64_t unknown = UnknownPictureBytes(ost->encoder);
    const int64_t probedKey = ost->sizeProbe.KeyBytes(), probedOther = ost->sizeProbe.OtherBytes();
    PictureBytes bytes;
    bytes.key = MeanPacketBytes(Load(ost->keyPackets), Load(ost->keyPacketBytes), record ? Load(record->keyPackets) : 0,
                                record ? Load(record->keyPacketBytes) : 0, probedKey > 0 ? probedKey : unknown);
    bytes.other =
        MeanPacketBytes(Load(ost->otherPackets), Load(ost->otherPacketBytes), record ? Load(record->otherPackets) : 0,
                        record ? Load(record->otherPacketBytes) : 0, probedOther > 0 ? probedOther : unknown);
    return bytes;
}

// The bytes the picture encoders hold: an encoder that looks ahead (libx264 holds some 40
// pictures) gives a picture's packet out well after it was handed in, and the pictures it holds
// when the part ends go into it. Counted only once its bytes written had reached the size, a part
// of full-HD pictures at 25 a second ran 1.6 s of pictures past it (530 KB for a limit of 400 KB).
// A part starts with a key picture: each picture held counts as the mean of the part's packets of
// its kind, or of the job's before the part has one, or else as UnknownPictureBytes.
int64_t SegmentEncoderHeldBytes(TranscodeRun* run)
{
    int64_t held = 0;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        const AVCodecContext* enc = ost->encoder;
        // The few pictures handed on while the encoder's copy gathers its own are not counted.
        if (!ost->encodingNeeded || !enc || enc->codec_type != AVMEDIA_TYPE_VIDEO || ost->sizeProbe.Gathering())
            continue;
        const int64_t keys = Load(ost->keyPackets), others = Load(ost->otherPackets);
        int64_t pictures = Load(ost->picturesSent) - keys - others;
        if (pictures <= 0)
            continue;
        const PictureBytes bytes = EncodedPictureBytes(run->record, ost);
        if (keys == 0)
        {
            held += bytes.key;
            --pictures;
        }
        held += pictures * bytes.other;
    }
    return held;
}

// The sound frames decoded before the part's end is known and held until its pictures reach them:
// what those that the part takes should it end now (all but the last kSoundAheadOfPictures, as
// SegmentStillEndSeconds ends it) take once encoded, and the part's time (seconds) they reach (0:
// none held). Sound stored ahead of its pictures goes to the part that takes its pictures.
struct HeldSound
{
    int64_t bytes = 0;
    double reach = 0;
};
HeldSound SegmentHeldSound(TranscodeRun* run)
{
    HeldSound held;
    if (run->endTime != INT64_MAX || run->soundWaitsFrom <= 0)
        return held;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        const AVCodecContext* enc = ost->encoder;
        if (!ost->encodingNeeded || !enc || enc->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        const InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        int64_t samples = 0, end = INT64_MIN;
        int rate = 0;
        for (const InputStreamRecord::HeldPicture& frame : ist->heldPictures)
        {
            samples += frame.frame->nb_samples;
            rate = frame.frame->sample_rate;
            end = std::max(end, frame.nextPts);
        }
        if (samples == 0 || rate <= 0)
            continue;
        const double taken = std::max(0.0, static_cast<double>(samples) / rate - kSoundAheadOfPictures);
        held.bytes += static_cast<int64_t>(SoundBytesPerSecond(enc) * taken);
        held.reach = std::max(held.reach, (end - run->context->startTime) / kMicrosecondsPerSecond);
    }
    return held;
}

// Bytes an AVI file's index (idx1) takes for each packet: its chunk's name, flags, place and size.
const int64_t kAviIndexEntryBytes = 16;
// What an AVI file past its first RIFF (1 GiB) adds for each packet: an entry of 8 bytes in the
// OpenDML index of its RIFF.
const int64_t kAviOpenDmlEntryBytes = 8;
const int64_t kAviFirstRiffBytes = 1LL << 30;
// Bytes an MP4 or MOV file's sample tables take for each packet (its size, its chunk's place, its
// time: 5.5 bytes measured), for each picture stored out of its order besides (its composition
// offset) and for each key picture (the sync table).
const int64_t kMp4PacketEntryBytes = 6;
const int64_t kMp4PictureEntryBytes = 8;
const int64_t kMp4KeyEntryBytes = 4;
// Bytes a Matroska or WebM file's cues take for each key picture: a cue point with its time, track
// and cluster place (about 22 bytes measured).
const int64_t kMatroskaCueBytes = 24;

// The bytes the muxer writes at the part's end for what it was given: the index of an AVI file, the
// sample tables of an MP4 or MOV file (its moov), the cues of a Matroska or WebM file. They grow
// with the packets: a camera's long recording of small pictures and sound at low rates, split into
// AVI parts of 2.5 MB, held 34,000 packets in its first part, whose index of 540 KB came on top of
// the part's size (2,740,522 bytes, past the reserve). An ASF file's index (an entry a second), an FLV's and a
// transport stream's end are a few kilobytes at most, which the reserve holds.
int64_t SegmentIndexBytes(const TranscodeRun* run)
{
    const AVFormatContext* file = run->context->outputFiles[0];
    const int64_t packets = Load(run->indexPackets), reordered = Load(run->indexReorderedPictures),
                  keys = Load(run->indexKeyPictures);
    const char* name = file->oformat->name;
    if (!strcmp(name, "avi"))
        return packets * kAviIndexEntryBytes +
               (run->context->fileSizeLimit > kAviFirstRiffBytes ? packets * kAviOpenDmlEntryBytes : 0);
    if (IsMp4Family(file->oformat))
        return packets * kMp4PacketEntryBytes + reordered * kMp4PictureEntryBytes + keys * kMp4KeyEntryBytes;
    if (!strcmp(name, "matroska") || !strcmp(name, "webm"))
        return keys * kMatroskaCueBytes;
    return 0;
}

// The bytes of the copied packets held until the part's end is known (CopyWaitsForTheEnd) that lie
// in the part (not before its start, where its seek read them again) and behind where the cut
// stream has read: the cut comes at a key picture from there on, and that much
// of them goes into this part. Counted only once written, PCM of 192 KB a second held half a second behind the
// pictures reached a limit of 92 KB after a clip's last key picture, and the clip went into one part
// of 407 KB where 400 KB were allowed. Sound stored ahead of its pictures goes to the part of its
// own time.
int64_t SegmentHeldCopyBytes(TranscodeRun* run)
{
    int64_t held = 0;
    if (run->endTime != INT64_MAX || !run->copyCut)
        return held;
    const int64_t reached = run->copyCut->pts;
    for (const InputStreamRecord* ist : run->inputStreams)
        for (const AVPacket* packet : ist->heldCopies)
        {
            if (packet->dts == AV_NOPTS_VALUE)
                continue;
            const int64_t from = av_rescale_q(packet->dts, ist->stream->time_base, AV_TIME_BASE_Q);
            const int64_t lasts = av_rescale_q(packet->duration, ist->stream->time_base, AV_TIME_BASE_Q);
            // A packet that runs past where the cut stream has read (a second of PCM in one) counts
            // up to there: the cut divides it.
            if (InSegment(run, from) && from < reached)
                held += lasts > reached - from ? packet->size * (reached - from) / lasts : packet->size;
        }
    return held;
}
} // namespace

bool EncoderKeepsABitRate(const AVCodecContext* enc, const AVDictionary* options)
{
    if (enc->bit_rate <= 0 || (enc->flags & AV_CODEC_FLAG_QSCALE))
        return false;
    for (const char* quality : {"crf", "qp"})
    {
        if (av_dict_get(options, quality, nullptr, 0))
            return false;
        double value = -1;
        if (enc->priv_data && av_opt_get_double(enc->priv_data, quality, 0, &value) >= 0 && value >= 0)
            return false;
    }
    return true;
}

double SoundBytesPerSecond(const AVCodecContext* enc)
{
    if (enc->bit_rate > 0)
        return enc->bit_rate / 8.0;
    const int bits = av_get_bits_per_sample(enc->codec_id);
    if (bits > 0)
        return static_cast<double>(bits) * enc->ch_layout.nb_channels * enc->sample_rate / 8.0;
    return kQualitySoundBitsPerChannel * enc->ch_layout.nb_channels / 8.0;
}

int64_t SegmentOutputSize(TranscodeRun* run)
{
    const TranscodeContext* context = run->context;
    AVFormatContext* first = context->outputFiles[0];
    if (run->submit)
        return run->submit->OutputSizeNear(context->fileSizeLimit);
    return first->pb ? avio_tell(first->pb) : 0;
}

int64_t SegmentSizeToCome(TranscodeRun* run)
{
    return SegmentOutputSize(run) + SegmentEncoderHeldBytes(run) + SegmentHeldSound(run).bytes +
           SegmentHeldCopyBytes(run) + SegmentIndexBytes(run);
}

double SegmentStillEndSeconds(TranscodeRun* run)
{
    return std::max(0.0, SegmentHeldSound(run).reach - kSoundAheadOfPictures);
}

int64_t ShortestPartBytes(TranscodeRun* run)
{
    double bytes = 0;
    bool pictures = false;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        const AVCodecContext* enc = ost->encoder;
        if (!ost->encodingNeeded || !enc)
            continue;
        if (enc->codec_type == AVMEDIA_TYPE_AUDIO)
            bytes += SoundBytesPerSecond(enc) * kShortestSegmentSeconds;
        if (enc->codec_type != AVMEDIA_TYPE_VIDEO || enc->time_base.num <= 0 || enc->time_base.den <= 0)
            continue;
        // A part begins with a key picture.
        const PictureBytes picture = EncodedPictureBytes(run->record, ost);
        const double count = std::max(1.0, ceil(kShortestSegmentSeconds / av_q2d(enc->time_base)));
        bytes += static_cast<double>(picture.key) + (count - 1) * static_cast<double>(picture.other);
        pictures = true;
    }
    return pictures ? static_cast<int64_t>(bytes) : 0;
}

bool PartOutweighedByItsKeyPicture(TranscodeRun* run, int64_t* keyBytes, int64_t* pictures)
{
    const JobRecord* record = run->record;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        if (!ost->encodingNeeded || !ost->encoder || ost->encoder->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        const int64_t key =
            MeanPacketBytes(Load(ost->keyPackets), Load(ost->keyPacketBytes), record ? Load(record->keyPackets) : 0,
                            record ? Load(record->keyPacketBytes) : 0, 0);
        const int64_t other =
            MeanPacketBytes(Load(ost->otherPackets), Load(ost->otherPacketBytes),
                            record ? Load(record->otherPackets) : 0, record ? Load(record->otherPacketBytes) : 0, 0);
        *keyBytes = key;
        *pictures = Load(ost->keyPackets) + Load(ost->otherPackets);
        return other > 0 && key > (*pictures + 1) * other;
    }
    return false;
}

bool PartTooSmallForItsPictures(TranscodeRun* run, double partSeconds)
{
    const TranscodeContext* context = run->context;
    int64_t key = 0, pictures = 0;
    if (!SplitsBySizeAlone(context) || partSeconds >= kShortestSegmentSeconds)
        return false;
    const bool first = run->record->segmentNumber == 1;
    if (!PartOutweighedByItsKeyPicture(run, &key, &pictures) && !first)
        return false;
    const int64_t shortest = ShortestPartBytes(run);
    if (shortest <= context->fileSizeLimit)
        return false;
    const AVCodecContext* video = nullptr;
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (!video && ost->encodingNeeded && ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO)
            video = ost->encoder;
    if (first)
    {
        ConverterMessage("Invalid value '%lld' for option 'fs': parts of %dx%d pictures at %.4g a second, which take "
                         "%lld bytes for a key picture as they are encoded, must be at least %lld bytes to hold half "
                         "a second each\n",
                         static_cast<long long>(context->fileSizeLimit + kFileSizeReserve), video->width, video->height,
                         1.0 / av_q2d(video->time_base), static_cast<long long>(key),
                         static_cast<long long>(shortest + kFileSizeReserve));
        return true;
    }
    ConverterMessage("%sThe size limit of %lld bytes is too small for these pictures: the part holds %.2f s of "
                     "%dx%d pictures at %.4g a second, %lld of them, and its key picture alone takes %lld bytes, "
                     "so that such parts together grow many times the pictures' own size; a size limit of at "
                     "least %lld bytes keeps parts of half a second\n",
                     SplitPartLineStart(run).c_str(), static_cast<long long>(context->fileSizeLimit + kFileSizeReserve),
                     partSeconds, video->width, video->height, 1.0 / av_q2d(video->time_base),
                     static_cast<long long>(pictures), static_cast<long long>(key),
                     static_cast<long long>(shortest + kFileSizeReserve));
    return true;
}
