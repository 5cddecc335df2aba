// What every path of the transcode loop shares: a run that fails (on a stage's thread, only that
// stage), the collector's packets freed, the segment's start and bounds, and a stream's output
// seconds.
#include "engine/converter/PathCommon.h"

#include "engine/converter/CommandLine.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/converter/TranscodeRun.h"

#include <stdarg.h>

PacketCollector::~PacketCollector()
{
    for (auto& entry : packets)
        av_packet_free(&entry.second);
}

void FreeFrame(AVFrame*& frame)
{
    av_frame_free(&frame);
}

bool InSegment(const TranscodeRun* run, int64_t pts)
{
    return (run->context->startTime == 0 || pts >= run->context->startTime) && pts < run->endTime;
}

int64_t SoundStartTime(const TranscodeRun* run)
{
    const int64_t start = run->context->startTime;
    return run->record && run->record->segmentNumber > 1 ? start + run->record->segmentSoundShift : start;
}

int64_t StartTimeIn(const TranscodeRun* run, AVRational timeBase)
{
    return av_rescale_q(run->context->startTime, AV_TIME_BASE_Q, timeBase);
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

double OutputStreamSeconds(const OutputStreamRecord* ost)
{
    if (!ost->encodingNeeded)
        return ost->copiedSeconds;
    return ost->syncOpts * av_q2d(ost->encoder->time_base);
}
