/*
 * Deletes the stream records a run owns and answers from its job and context how messages name the
 * output and whether pictures are drawn on; DecoratesPictures is the test before DecoratePicture.
 */
#include "engine/converter/TranscodeRun.h"

#include "engine/converter/FFMpegEncoder.h"
#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/OutputStreamRecord.h"

TranscodeRun::~TranscodeRun()
{
    for (OutputStreamRecord* ost : outputStreams)
        delete ost;
    for (InputStreamRecord* ist : inputStreams)
        delete ist;
}

std::string OutputName(const TranscodeRun* run, int fileIndex)
{
    // With a job, fileIndex plays no part; without one it must be a valid index into outputFiles.
    if (run->job)
        return run->job->PartName();
    const AVFormatContext* file = run->context->outputFiles[fileIndex];
    // A std::string cannot be built from a null url, so that case gives an empty name.
    return file && file->url ? file->url : "";
}

std::string SplitPartName(const TranscodeRun* run)
{
    return run->job && SplitsIntoParts(run->context) ? run->job->PartName() : std::string();
}

std::string SplitPartLineStart(const TranscodeRun* run)
{
    // A part named "a.avi" gives "a.avi: ", so callers can prepend the result unconditionally.
    return run->job && SplitsIntoParts(run->context) ? run->job->PartName() + ": " : std::string();
}

bool DecoratesPictures(const TranscodeRun* run)
{
    return run->job && run->job->m_overlaysNeeded;
}

void DecoratePicture(TranscodeRun* run, AVFrame* picture, int64_t frameTime)
{
    ApplyFrameOverlays(run->job, picture, picture->format, picture->width, picture->height, frameTime);
}
