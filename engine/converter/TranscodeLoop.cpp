// The transcode loop of one converter run (TranscodeMain): after the setup (TranscodeSetup), it
// reads the sources' packets in turn, retimes them (PacketRetiming) and feeds the packet path; it
// waits while the job is paused or held, ends a part of a split where its cut (SegmentCut) says,
// ends with the input, and writes the trailers.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "common/FaultGuard.h"
#include "common/SegmentParts.h"
#include "engine/CodecLock.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/CopiedTurn.h"
#include "engine/converter/FFMpegEncoder.h"
#include "engine/converter/InputFileRecord.h"
#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/PacketPath.h"
#include "engine/converter/PacketRetiming.h"
#include "engine/converter/ParserSwitch.h"
#include "engine/converter/PathCommon.h"
#include "engine/converter/PicturePath.h"
#include "engine/converter/PipelineSubmit.h"
#include "engine/converter/SegmentCut.h"
#include "engine/converter/SegmentSize.h"
#include "engine/converter/SoundPath.h"
#include "engine/converter/StreamCopy.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/converter/TranscodePipeline.h"
#include "engine/converter/TranscodeRun.h"
#include "engine/converter/TranscodeSetup.h"
#include "engine/Engine.h"

#include <windows.h>

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
const DWORD kPausedSleepMs = 100;
const DWORD kBackgroundSleepMs = 1;
const DWORD kHeldSleepMs = 1;
const DWORD kTryAgainSleepMs = 1000;
// Microseconds: the most that a part's sound may run longer or shorter than its source times for
// the next part's sound to go on from where it ended (more is a clock's jump, not sound the
// stepping or a decoder change added).
const int64_t kMostSoundShift = 1000000;
// What a run gives whose part showed its size limit too small for its pictures (a failed run).
const int kPartTooSmall = -22;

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
                run->job->m_record.segmentSoundShift += ost->soundLag;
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
    run->job->m_record.segmentStartsInCopiedPause = endsInAPause;
    KeepSegmentStill(run);
    KeepSoundOnFromSegmentEnd(run);
    run->job->m_record.clockResume =
        NextSegmentResume(run, run->context->startTime + llrint(cut.Seconds() * AV_TIME_BASE));
    run->job->m_record.segmentStartOffset += cut.Seconds();
    run->job->m_record.segmentLatePicture = run->latePictureLeft;
    if (run->lastPictureTaken != INT64_MIN)
    {
        run->job->m_record.segmentLastPicture = run->lastPictureTaken;
        run->job->m_record.segmentLastPicturePos = run->lastPictureTakenPos;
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

// Holds and releases the frames that wait for the segment's end, as the cut asks.
void HoldAsTheCutAsks(TranscodeRun* run, const HoldAsked& asked)
{
    if (asked.holdSound)
        HoldSoundFrom(run, asked.soundFrom);
    if (asked.soundWaitsAtTheLimit)
        run->soundWaitsFrom = asked.soundFrom;
    if (asked.releaseSound)
        ReleaseHeldSound(run);
    if (asked.holdPictures)
        HoldPicturesFrom(run, asked.picturesFrom);
    if (asked.releasePictures)
        ReleaseHeldPictures(run);
}

// The segment's end is known: the sound and pictures held for it go on, what falls before it into
// the segment.
void ReleaseForTheEnd(TranscodeRun* run)
{
    ReleaseHeldSound(run);
    ReleaseHeldPictures(run);
}

// Before a read: shows the progress and lets the segment's limits begin the cut, with what it asks
// held first. *timeLimitApplies says whether the time limit judges what is read next. True when the
// segment ends before the read.
bool SegmentEndsAtThisTurn(TranscodeRun* run, SegmentCut& cut, const StreamChoice& choice, int lastReadFile,
                           bool* timeLimitApplies)
{
    const int64_t duration = InputDuration(run, lastReadFile);
    run->job->UpdateProgress(choice.minOutput, duration);
    bool limitsApply = false;
    *timeLimitApplies = TimeLimitAppliesAtThisTurn(run, choice, duration, &limitsApply);
    HoldAsTheCutAsks(run, cut.HoldPastTheLimit(*timeLimitApplies));
    if (!SegmentEndFixedBeforeRead(run, &cut, choice, limitsApply, *timeLimitApplies))
        return false;
    ReleaseForTheEnd(run);
    return cut.Reached();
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
        ReleaseForTheEnd(run);
    }
    if (cut.SeePicture(ist, packet, timeLimitApplies, minOutput))
        ReleaseForTheEnd(run);
    if (ProcessInputPacket(run, ist, packet) < 0)
        ConverterMessage("Error while decoding stream #%d.%d\n", ist->fileIndex, ist->streamIndex);
    FillSoundPauseAsRead(run, PictureReadTime(ist, packet));
    if (run->submit)
        run->submit->HandOverInline();
    return cut.Reached() || (cut.WaitsForLaggingSound() && PicturesHeldToTheBrim(run));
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
        // A packet read again after a sound stream's parser was switched was handed on before; one
        // that the switch reads again in the new codec goes on then.
        ParserSwitch& parsers = run->files[chosenFile].parsers;
        if (!parsers.Fresh(input, packet) || parsers.Follow(input, packet))
        {
            av_packet_unref(packet);
            continue;
        }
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
                 OutputName(run, ost->fileIndex).c_str(), kind, context->frameLimits[type], kind);
        return text;
    }
    const AVFormatContext* input = context->inputFiles[run->inputStreams[ost->sourceIndex]->fileIndex];
    const int64_t duration = input->duration;
    if (context->startTime > 0 && duration != AV_NOPTS_VALUE && context->startTime >= duration)
    {
        snprintf(text, sizeof(text),
                 "%s: the start asked (%.2f s) is at or past the end of the source (%.2f s); nothing is left to "
                 "convert\n",
                 input->url, context->startTime / kMicrosecondsPerSecond, duration / kMicrosecondsPerSecond);
        return text;
    }
    // Pictures were read from the start on and none decoded: they refer to a key picture before the
    // start that the seek could not reach (a stream whose only key picture is its first).
    if (type == AVMEDIA_TYPE_VIDEO && context->startTime > 0 && run->inputStreams[ost->sourceIndex]->pictureRead)
    {
        snprintf(text, sizeof(text),
                 "%s: the part from %.2f s cannot be decoded from its start: the source has no key picture there "
                 "to begin at\n",
                 input->url, context->startTime / kMicrosecondsPerSecond);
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

// A subtitle stream that received nothing in a part of a split: the part lies where the source has
// no line (a film's lines are far apart, a clip's title lies in its first seconds). The part is
// whole without one, as a whole output of that stretch would be.
bool SubtitleEmptyInPart(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    return ost->stream->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE && SplitsIntoParts(run->context);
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
        if (ost->frameNumber > 0 || ost->copiedDts != AV_NOPTS_VALUE || SubtitleEmptyInPart(run, ost))
            continue;
        if (SoundEmptyInPart(run, ost))
        {
            // Sound left out for a change of its codec has said so already.
            if (!ost->copiedCodecLost)
                ConverterMessage("%s: this part holds no sound, where the source's sound pauses or has stopped (copied "
                                 "sound is not filled with silence)\n",
                                 OutputName(run, ost->fileIndex).c_str());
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

// The end of a run's stages: every stage has ended before the files are closed or the context is
// released, which a failed stage releases (and throws).
void ShutDownStages(TranscodeRun* run)
{
    bool failed = run->pipeline->Failed();
    run->pipeline->Shutdown();
    run->pipeline = nullptr;
    run->submit = nullptr;
    if (failed)
        ReleaseTranscodeContext(run->job, 1);
}

// The ends of the output files, written out to the disk; output that did not reach the disk fails
// the run.
void WriteTrailers(TranscodeRun* run)
{
    const TranscodeContext* context = run->context;
    for (int f = 0; f < context->outputFileCount; ++f)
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
                                 OutputName(run, f).c_str());
        }
        // Output that did not reach the disk is no success: a write the system refused is said as
        // what it is (a full disk), the muxer's own refusal as the muxer's.
        if (written < 0)
        {
            if (file->pb && file->pb->error < 0)
                PrintWriteError(file->pb->error, OutputName(run, f).c_str());
            else
                PrintOpenError(LegacyErrorCode(written), "av_write_trailer()");
            run->job->m_record.writeFailed = true;
            TranscodeFail(run, "%s", "");
        }
        // The size of the file as the muxer left it (also of one whose name was taken from it
        // meanwhile): the job checks that the name still leads to these bytes.
        if (f == 0)
            run->job->m_runOutputBytes = file->pb ? avio_size(file->pb) : -1;
    }
}

// The run's loop and what follows it in the job's thread: the decoders drained at the input's end,
// the encoders at a limit too, the stages finished. *end says how the loop ended (kStopped where a
// stop abandons the run), also where what follows the loop throws.
void RunToTheEnd(TranscodeRun* run, AVPacket* packet, LoopEnd* end)
{
    FaultIfAsked(kFaultJobThread);
    FaultIfAsked(kFaultJobThreadExit);
    *end = RunMainLoop(run, packet);
    // A stop whose output is removed anyway (AskToAbandon) ends here: the decoders and
    // encoders are not drained and the work queued in the stages is dropped.
    const bool abandoning = run->job->AbandonAsked();
    if (abandoning)
        *end = kStopped;
    if (*end == kEndOfInput)
    {
        DrainDecoders(run);
        ShowStillToSoundEnd(run);
        // The last part of a split that lies wholly after the source's sound stopped is
        // silence as long as its pictures, not a part without sound.
        if (run->context->recordingTime != INT64_MAX || run->context->fileSizeLimit)
            FillSoundToSegmentEnd(run, PictureSeconds(run), true);
    }
    // A run that ends at a limit still gives out what its encoders hold: the segment keeps
    // every frame up to the limit. A stopped run keeps what it has decoded so far, as a
    // one-thread run would have written it: the work already queued in the stages is
    // encoded and written (a few frames per stage), only the encoders are not drained.
    if (*end != kStopped)
        FlushEncoders(run);
    if (run->pipeline && !abandoning)
        run->pipeline->Finish();
}
} // namespace

int TranscodeMain(CFFMpegEncoder* job, TranscodeContext* context)
{
    TranscodeRun run;
    run.job = job;
    run.record = job ? &job->m_record : nullptr;
    run.drainDecoder = DrainDecoder;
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
        {
            run.pipeline = pipeline.get();
            run.submit = pipeline.get();
        }
        else
            pipeline.reset(); // the one-thread run still works
    }
    LoopEnd end = kStopped;
    const double partStart = job->m_record.segmentStartOffset;
    DWORD fault = 0;
    bool faulted = false;
    try
    {
        auto loop = [&] { RunToTheEnd(&run, packet.get(), &end); };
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
        ShutDownStages(&run);
    if (faulted)
        ReleaseTranscodeContext(job, 1);
    NoteDamagedCopiedSound(&run);
    // Read once every stage has ended: an abandoning stop that came late may still have dropped
    // work (the stages drop what they take after it). The file is closed without its end and
    // removed by the job.
    job->m_runAbandoned = job->AbandonAsked();
    if (!job->m_runAbandoned)
        WriteTrailers(&run);
    if (!run.outputStreams.empty())
        job->m_framesWritten = run.outputStreams[0]->frameNumber;
    job->m_runWroteNothing = run.packetsMuxed == 0;
    if (end != kStopped && !job->m_runAbandoned)
        job->m_emptyStreams = CountEmptyStreams(&run);
    NoteStreamRates(&run);
    const bool tooSmall = end == kLimitReached && !job->m_runAbandoned &&
                          PartTooSmallForItsPictures(&run, job->m_record.segmentStartOffset - partStart);
    CloseCodecs(&run);
    return tooSmall ? kPartTooSmall : 0;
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
