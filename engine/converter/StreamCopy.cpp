// Stream copy: packets copied to the outputs on their own times; copied sound's gaps, pauses (up to
// a part's end too) and late start filled with silent frames of its codec where the target keeps no
// times for its sound, damaged ADTS frames left out, PCM cut at the very sample, and copies held
// until a split's cut is known.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "engine/converter/StreamCopy.h"

#include "common/MediaHandles.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/ConversionSummary.h"
#include "engine/converter/CopiedSoundChange.h"
#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/JoinLag.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/PacketWriting.h"
#include "engine/converter/ParserSwitch.h"
#include "engine/converter/PathCommon.h"
#include "engine/converter/SilentSoundFrame.h"
#include "engine/converter/SoundChangeProof.h"
#include "engine/converter/StreamClock.h"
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
// Bytes kept of a copied sound packet's start: its frame header, which the silence put in follows.
const int kCopiedHeaderBytes = 8;
// Microseconds before a time split's limit from which copied sound waits for the cut: a key
// picture shown at the limit is decoded up to a few pictures before it.
const int64_t kCopyHoldLead = 1000000;
} // namespace

// Where this run starts on the job's clock (seconds), which the job's parts share.
static double RunStartOnJobClock(const TranscodeRun* run)
{
    return run->record ? run->record->segmentStartOffset : 0.0;
}

void NoteCopiedSound(TranscodeRun* run, const InputStreamRecord* ist, const AVPacket* packet)
{
    if (!run->record || SoundCodecOfData(packet->data, packet->size) == AV_CODEC_ID_NONE)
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
        CopiedSoundChange& change = run->record->copiedSoundChange;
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
        change.Note((ist->pts - run->context->startTime) / kMicrosecondsPerSecond + RunStartOnJobClock(run), seconds,
                    kept);
        return;
    }
    // A part that leaves its sound out (it lies after the change) still watches for the copied
    // codec's return, from which the parts after it keep their sound.
    CopiedSoundChange& change = run->record->copiedSoundChange;
    const AVCodecID now = CopiedSoundCodec(ist->stream, packet, static_cast<AVCodecID>(change.copiedCodecId));
    if (change.changedAt >= 0 && change.fileIndex == ist->fileIndex && change.streamIndex == ist->streamIndex &&
        now != AV_CODEC_ID_NONE)
        change.Note((ist->pts - run->context->startTime) / kMicrosecondsPerSecond + RunStartOnJobClock(run), 0.0,
                    !SoundFamilyChanges(static_cast<AVCodecID>(change.copiedCodecId), now));
}

// Seconds of the job's clock at which a packet of `ist` is read.
static double PacketJobSeconds(const TranscodeRun* run, const InputStreamRecord* ist, const AVPacket* packet)
{
    const int64_t at =
        packet->dts != AV_NOPTS_VALUE ? av_rescale_q(packet->dts, ist->stream->time_base, AV_TIME_BASE_Q) : ist->pts;
    return (at - run->context->startTime) / kMicrosecondsPerSecond + RunStartOnJobClock(run);
}

bool ReturnedBeforeTheStart(const TranscodeRun* run, const InputStreamRecord* ist, const AVPacket* packet)
{
    if (!run->record || run->context->startTime == 0 || ist->pts >= run->context->startTime ||
        ist->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return false;
    const CopiedSoundChange& change = run->record->copiedSoundChange;
    const double at = PacketJobSeconds(run, ist, packet);
    const AVCodecID now = CopiedSoundCodec(ist->stream, packet, static_cast<AVCodecID>(change.copiedCodecId));
    return change.backAt >= 0 && change.fileIndex == ist->fileIndex && change.streamIndex == ist->streamIndex &&
           at >= change.backAt - kSameJobTime && at > change.lastWritten + kSameJobTime && now != AV_CODEC_ID_NONE &&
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
    if (lost && !ost->copiedCodecLost && run->record && !run->record->copiedSoundChange.told)
    {
        CopiedSoundChange& change = run->record->copiedSoundChange;
        change.told = true;
        ConverterMessage("%s%s\n", SplitPartLineStart(run).c_str(),
                         change.ChangeNote(RunStartOnJobClock(run), SplitsIntoParts(run->context)).c_str());
    }
    ost->copiedCodecLost = lost;
    // The copied codec's return, told once in the job, by the part that writes its first packet.
    if (!lost && run->record)
    {
        CopiedSoundChange& change = run->record->copiedSoundChange;
        if (change.backAt >= 0 && !change.backTold && PacketJobSeconds(run, ist, packet) >= change.backAt - 1e-6)
        {
            change.backTold = true;
            ConverterMessage("%s%s\n", SplitPartLineStart(run).c_str(),
                             change.BackNote(RunStartOnJobClock(run), SplitsIntoParts(run->context)).c_str());
        }
    }
    return lost;
}

bool OutputsPictures(const TranscodeRun* run)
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

int64_t CopiedFrameTicks(const OutputStreamRecord* ost)
{
    const AVCodecParameters* par = ost->stream->codecpar;
    return par->sample_rate > 0
               ? av_rescale_q(CopiedFrameSamples(par), AVRational{1, par->sample_rate}, ost->stream->time_base)
               : 0;
}

int64_t CopiedSoundEndTicks(const OutputStreamRecord* ost)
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

int PcmBytesPerSample(const AVCodecParameters* par)
{
    if (par->codec_type != AVMEDIA_TYPE_AUDIO || par->codec_id < AV_CODEC_ID_PCM_S16LE ||
        par->codec_id >= AV_CODEC_ID_ADPCM_IMA_QT || par->ch_layout.nb_channels <= 0)
        return 0;
    const int bits = av_get_exact_bits_per_sample(par->codec_id);
    return bits > 0 && bits % 8 == 0 ? bits / 8 * par->ch_layout.nb_channels : 0;
}

void CutPcmBefore(AVPacket* packet, const AVStream* stream, int64_t start)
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
        if (header->empty() && run->record)
            header = &run->record->copiedSoundHeader;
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
    if (header->empty() && run->record)
        header = &run->record->copiedSoundHeader;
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

// Where the file that `ost` is written to starts, in its time base (0 at the latest): its earliest
// copied packet, or the first picture that a trim's cut holds and a copied picture stream writes
// first once it reads the picture after the cut. A file whose pictures have no B-pictures stores
// the sound after the cut before that picture: the sound comes first, and its silence must reach
// back to the held pictures all the same.
static int64_t CopiedFileStart(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const AVRational base = ost->stream->time_base;
    int64_t start = 0;
    for (const OutputStreamRecord* other : run->outputStreams)
    {
        if (other->fileIndex != ost->fileIndex)
            continue;
        const AVRational otherBase = other->stream->time_base;
        int64_t first = other->firstCopiedDts;
        const InputStreamRecord* ist = run->inputStreams[other->sourceIndex];
        if (first == AV_NOPTS_VALUE && !other->encodingNeeded &&
            other->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && ist->editCut.HeldFrom() != AV_NOPTS_VALUE)
            first =
                av_rescale_q(ist->editCut.HeldFrom(), ist->stream->time_base, otherBase) - StartTimeIn(run, otherBase);
        if (first != AV_NOPTS_VALUE)
            start = std::min(start, av_rescale_q_rnd(first, otherBase, base, AV_ROUND_UP));
    }
    return start;
}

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
    const int64_t start = CopiedFileStart(run, ost);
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
    const int64_t start = CopiedFileStart(run, ost);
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

// Whether the copied sound that `ost` writes next is the first of the source's sound in the output:
// nothing of it was written in this part, and no part before it holds any (the source's sound
// starts in this part or later). A pause is filled after sound was written, or from the start of a
// later part that starts in it; the first sound starts where the source's does, after silence
// where that is after the output's start.
static bool FirstCopiedSound(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    return ost->copiedDts == AV_NOPTS_VALUE &&
           (!(SplitsIntoParts(run->context) && run->record && run->record->segmentNumber > 1) ||
            (run->record && run->record->copiedSoundEnd < 0));
}

// Whether copied sound that starts late is preceded by silence of the very samples it is late by:
// plain PCM in AVI, which keeps no times for its sound.
static bool LatePcmFilled(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    return PcmBytesPerSample(ost->stream->codecpar) > 0 &&
           !strcmp(run->context->outputFiles[ost->fileIndex]->oformat->name, "avi");
}

void FillCopiedSoundGap(TranscodeRun* run, OutputStreamRecord* ost, int64_t dts, bool cameBack, bool inAPause)
{
    const AVFormatContext* file = run->context->outputFiles[ost->fileIndex];
    const bool firstSound = !cameBack && FirstCopiedSound(run, ost);
    if (firstSound && dts != AV_NOPTS_VALUE && LatePcmFilled(run, ost))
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
    const JobRecord* record = run->record;
    if (!cameBack && ost->copiedDts == AV_NOPTS_VALUE && record->copiedSoundEnd >= 0 && frame > 0 &&
        !OutputsPictures(run))
    {
        const double frameSeconds = frame * av_q2d(base), start = record->segmentStartOffset;
        frames = llrint(floor((start + dts * av_q2d(base) - record->copiedSoundEnd) / frameSeconds + 0.5) -
                        floor((start - record->copiedSoundEnd) / frameSeconds + 0.5));
    }
    if (frames < 1)
        return;
    const double from = end * av_q2d(base), to = (end + frames * frame) * av_q2d(base);
    // A part that starts inside a pause takes its rest, however short.
    const bool pauseGoesOn = ost->copiedDts == AV_NOPTS_VALUE && run->record->segmentStartsInCopiedPause;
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
        run->record->pauseSilence += llrint((to - from) * kMicrosecondsPerSecond);
        ConverterMessage("%s\n", PauseSilenceNote(from, to, !part.empty(), part).c_str());
        return;
    }
    const CopiedSoundChange& change = run->record->copiedSoundChange;
    ConverterMessage("%s%sSilence put in from %.2f s to %.2f s%s as %lld frames of %s: this target (%s) keeps no times "
                     "for its sound, and the copied sound after the stretch in %s would play that much early\n",
                     part.c_str(), part.empty() ? "" : ": ", from, to, part.empty() ? "" : " of this part",
                     static_cast<long long>(frames), change.copiedCodec.c_str(), file->oformat->name,
                     change.otherCodec.c_str());
}

// Where the silence that fills a pause of copied sound up to `end` (microseconds of the part) ends,
// in the stream's time base. Sound alone: on whole frames counted from where the pause began
// (JobRecord::copiedSoundEnd), so that the parts a pause spans add up to the whole output's
// silence, however finely the target counts its sound's time (AVI counts whole frames).
static int64_t PauseFillEnd(const TranscodeRun* run, const OutputStreamRecord* ost, int64_t end)
{
    const AVRational base = ost->stream->time_base;
    const int64_t target = av_rescale_q(end, AV_TIME_BASE_Q, base);
    const JobRecord* record = run->record;
    const int64_t frame = CopiedFrameTicks(ost);
    if (OutputsPictures(run) || record->copiedSoundEnd < 0 || frame <= 0)
        return target;
    const int64_t written = CopiedSoundEndTicks(ost);
    const double frameSeconds = frame * av_q2d(base), start = record->segmentStartOffset;
    const double from = start + written * av_q2d(base), pause = record->copiedSoundEnd;
    const int64_t frames = llrint(floor((start + end / kMicrosecondsPerSecond - pause) / frameSeconds + 0.5) -
                                  floor((from - pause) / frameSeconds + 0.5));
    return written + std::max<int64_t>(0, frames) * frame;
}

void FillCopiedSoundToSegmentEnd(TranscodeRun* run, double outputSeconds, bool cutInAPause)
{
    int64_t end = llrint(outputSeconds * AV_TIME_BASE);
    if (!OutputsPictures(run))
        end = std::min(end, run->context->recordingTime);
    // Sound left out for a change of its codec is filled where the copied codec comes back.
    for (OutputStreamRecord* ost : run->outputStreams)
        if (!ost->encodingNeeded && ost->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && !ost->copiedCodecLost)
            FillCopiedSoundGap(run, ost, PauseFillEnd(run, ost, end), false, cutInAPause);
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
        if (run->record)
        {
            run->record->damagedSoundFrames += ost->damagedFrames;
            run->record->lostSoundFilled += ost->lostSecondsFilled;
        }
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
    // after it come as much later, until a gap in their times gives that back (JoinLag).
    if (copy->dts != AV_NOPTS_VALUE)
        copy->dts += ost->copiedLag;
    if (copy->pts != AV_NOPTS_VALUE)
        copy->pts += ost->copiedLag;
    if (ost->copiedDts != AV_NOPTS_VALUE)
    {
        const int64_t end = ost->copiedDts + std::max<int64_t>(1, ost->copiedDuration);
        const int64_t lag = JoinLag(copy->dts, ost->copiedLag, ost->copiedDts, end);
        const int64_t shift = lag - ost->copiedLag;
        ost->copiedLag = lag;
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
        if (run->record)
            run->record->copiedSoundHeader = ost->copiedHeader;
    }
    if (run->record)
        FillCopiedSoundGap(run, ost, copy->dts, cameBack);
    if (ost->firstCopiedDts == AV_NOPTS_VALUE)
        ost->firstCopiedDts = copy->dts;
    ost->copiedDts = copy->dts;
    ost->copiedPts = copy->pts != AV_NOPTS_VALUE ? copy->pts : copy->dts;
    ost->copiedDuration = copy->duration;
    ost->copiedSeconds = copy->dts * av_q2d(outputBase);
    if (run->record && ost->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
    {
        double& written = run->record->copiedSoundChange.lastWritten;
        written = std::max(written, PacketJobSeconds(run, ist, packet));
        run->record->copiedSoundEnd = run->record->segmentStartOffset + CopiedSoundEndTicks(ost) * av_q2d(outputBase);
    }
    WritePacket(run, ost, copy);
    av_packet_unref(copy);
    ost->frameNumber++;
}

// Where the source's copied sound starts, in seconds of the part (its stream's first time, read
// with the file; 0 where the file does not say).
static double CopiedSoundStartSeconds(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
    const AVStream* source = ist->stream;
    if (source->start_time == AV_NOPTS_VALUE)
        return 0.0;
    const TranscodeContext* context = run->context;
    const int64_t start = av_rescale_q(source->start_time, source->time_base, AV_TIME_BASE_Q) +
                          context->inputTimestampOffsets[ist->fileIndex] - context->startTime;
    return start / kMicrosecondsPerSecond;
}

// The bytes a second of silence put into copied sound takes: plain PCM's own where it starts late
// in AVI (FillLatePcmStart), else the bit rate of frames that stand alone (MP2, MP3, AC-3) where
// the target keeps no times for its sound; 0 where nothing is put in, or it takes next to nothing.
static double CopiedFillBytesPerSecond(const TranscodeRun* run, const OutputStreamRecord* ost, bool firstSound)
{
    const AVFormatContext* file = run->context->outputFiles[ost->fileIndex];
    const AVCodecParameters* par = ost->stream->codecpar;
    if (firstSound && LatePcmFilled(run, ost))
        return static_cast<double>(PcmBytesPerSample(par)) * par->sample_rate;
    const bool standsAlone = par->codec_id == AV_CODEC_ID_MP2 || par->codec_id == AV_CODEC_ID_MP3 ||
                             par->codec_id == AV_CODEC_ID_AC3 || par->codec_id == AV_CODEC_ID_EAC3;
    if (!standsAlone || par->bit_rate <= 0 ||
        (strcmp(file->oformat->name, "avi") && !(file->oformat->flags & AVFMT_NOTIMESTAMPS)))
        return 0.0;
    return par->bit_rate / 8.0;
}

int64_t CopiedPauseFillBytes(const TranscodeRun* run, double outputSeconds)
{
    int64_t bytes = 0;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        if (ost->encodingNeeded || ost->copiedCodecLost || ost->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        const bool firstSound = FirstCopiedSound(run, ost);
        const double perSecond = CopiedFillBytesPerSecond(run, ost, firstSound);
        if (perSecond <= 0)
            continue;
        // Sound that starts late is filled from the file's start up to where it starts (a PCM
        // stream that starts 3 s into a phone's clip put 540 KB of silence into a part of 400 KB).
        if (firstSound)
        {
            const double late = std::min(outputSeconds, CopiedSoundStartSeconds(run, ost));
            if (late >= kLateSoundStart)
                bytes += llrint(late * perSecond);
            continue;
        }
        // A part's own sound fills from its start only where the part starts inside the pause.
        const double end =
            ost->copiedDts == AV_NOPTS_VALUE
                ? 0.0
                : (ost->copiedDts + std::max<int64_t>(0, ost->copiedDuration)) * av_q2d(ost->stream->time_base);
        if (outputSeconds - end >= kShortestCopiedPause)
            bytes += llrint((outputSeconds - end) * perSecond);
    }
    return bytes;
}

int64_t EarliestCopyCut(const TranscodeRun* run)
{
    return run->copyCut->pts - StreamClock::kMostStepBack;
}

void CopyToOutputs(TranscodeRun* run, InputStreamRecord* ist, const AVPacket* packet)
{
    for (OutputStreamRecord* ost : run->outputStreams)
        if (run->inputStreams[ost->sourceIndex] == ist && !ost->encodingNeeded)
            CopyPacket(run, ost, ist, packet);
}

bool CopyWaitsForTheEnd(const TranscodeRun* run, const InputStreamRecord* ist)
{
    const TranscodeContext* context = run->context;
    if (run->endTime != INT64_MAX || ist->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO || ist == run->copyCut)
        return false;
    if (context->recordingTime != INT64_MAX && ist->pts - context->startTime >= context->recordingTime - kCopyHoldLead)
        return true;
    return context->fileSizeLimit && run->copyCut && ist->pts >= EarliestCopyCut(run);
}

void WriteHeldCopies(TranscodeRun* run, int64_t before, bool keepLater)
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
