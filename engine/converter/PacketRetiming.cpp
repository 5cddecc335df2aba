// The retiming of the packets a converter run reads: each stream's offset and scale, and its clock
// in a format whose clock can jump (StreamClock): the steps it follows, pauses told from jumps,
// copied sound kept on where a join sets its times back; the places a next part reads on from; and
// an input file's length as those steps move it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "engine/converter/PacketRetiming.h"

#include "common/LonePause.h"
#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/ParserSwitch.h"
#include "engine/converter/PicturePath.h"
#include "engine/converter/SoundChangeProof.h"
#include "engine/converter/StreamClock.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/converter/TranscodeRun.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

namespace
{
// Microseconds of one round of a stream's wrapping clock (MPEG's 33-bit one); 0 for a clock that
// does not wrap.
int64_t WrapSpan(const AVStream* st)
{
    return st->pts_wrap_bits > 0 && st->pts_wrap_bits < 63
               ? av_rescale_q(1LL << st->pts_wrap_bits, st->time_base, AV_TIME_BASE_Q)
               : 0;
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

// Whether the run reads a picture stream of its input.
static bool ReadsPictures(const TranscodeRun* run)
{
    for (const InputStreamRecord* ist : run->inputStreams)
        if (!ist->discard && ist->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return true;
    return false;
}
} // namespace

bool KeepsTheClock(const InputStreamRecord* ist)
{
    const AVMediaType type = ist->stream->codecpar->codec_type;
    return type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;
}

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

ClockResume NextSegmentResume(const TranscodeRun* run, int64_t nextStart)
{
    return run->clockMarks.ResumeAt(nextStart);
}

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
