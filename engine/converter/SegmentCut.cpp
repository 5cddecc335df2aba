// The cut of a part of a time or size split (SegmentCut): where a part ends on the frames of its
// pictures, at a key picture of its copied pictures or at a packet of its copied sound, and when
// every stream has read past that end; where the loop's turns meet the cut: the time and size
// limits that begin it (a short rest left in the part), the packet read that ends the part, and a
// later part's own limit on its cut.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "engine/converter/SegmentCut.h"

#include "common/SegmentParts.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/CopiedSoundChange.h"
#include "engine/converter/InputFileRecord.h"
#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/JoinLag.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/PacketRetiming.h"
#include "engine/converter/PathCommon.h"
#include "engine/converter/PicturePath.h"
#include "engine/converter/SegmentSize.h"
#include "engine/converter/SoundChangeProof.h"
#include "engine/converter/SoundPath.h"
#include "engine/converter/StreamClock.h"
#include "engine/converter/StreamCopy.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/converter/TranscodeRun.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

namespace
{
// Microseconds past a segment's cut that its cut stream reads before the end is reached without a
// copied stream that lags: sound stored behind its pictures comes within this (a muxer that
// gathers sound frames into larger packets writes the last before a pause where the sound
// resumes).
const int64_t kMostCopyLag = 60000000;
// Microseconds by which the pictures read at or past a time limit run ahead of the end of the
// copied sound beside them for the sound to pause there. Sound stored further behind its pictures
// is cut on their frames too, and waited for all the same; a pause that begins less than this
// before the limit carries the part past it by as much at most.
const int64_t kCopiedPauseLag = 250000;
// Seconds: sound that waits from a part's start (no wait is 0) waits from here, after its first frame.
const double kSoundWaitsFromTheStart = 1e-6;
// A time limit that falls on an output frame's time (within this much of a frame) ends there.
const double kFrameTimeEpsilon = 1e-6;
} // namespace

int64_t SegmentCut::NearestWholeFrame(double seconds, double frame)
{
    return static_cast<int64_t>(floor(seconds / frame + 0.5 + kFrameTimeEpsilon));
}

SegmentCut::SegmentCut(TranscodeRun* run) : m_run(run)
{
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        if (ost->encodingNeeded)
            continue;
        InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        // Copied subtitles are no cut: each line stands alone, and the lines lie far apart (a
        // clip's title in its first seconds), so that a part cut at the line after its limit ran
        // on to it, or to the source's end. They go into the part of their time.
        if (!KeepsTheClock(ist))
            continue;
        if (!m_stream || (ist->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                          m_stream->stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO))
            m_stream = ist;
    }
    run->copyCut = m_stream;
}

bool SegmentCut::BeginsAtTheFirst() const
{
    if (m_stream)
        return false;
    for (OutputStreamRecord* ost : m_run->outputStreams)
    {
        const InputStreamRecord* ist = m_run->inputStreams[ost->sourceIndex];
        if (ost->encodingNeeded && ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO && !ist->shownPicture)
            return false;
    }
    return true;
}

void SegmentCut::LeaveSoundNotThereAt(double limitSeconds)
{
    const OutputStreamRecord* video = FirstEncodedVideo();
    if (!m_pending && video && OutputStreamSeconds(video) >= limitSeconds)
        LeaveSoundNotThere();
}

bool SegmentCut::LeaveSoundNotThereForTheSize()
{
    return m_pending && m_stream && m_run->endTime == INT64_MAX && LeaveSoundNotThere();
}

bool SegmentCut::LeaveSoundNotThere()
{
    const OutputStreamRecord* video = FirstEncodedVideo();
    if (!m_stream || !video || m_stream->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return false;
    if (m_lastDts == INT64_MIN)
    {
        m_notBegun = m_stream;
        DropCopiedSoundCut();
        return true;
    }
    const int64_t pictures = m_run->inputStreams[video->sourceIndex]->pts;
    if (pictures == AV_NOPTS_VALUE || pictures - (m_lastDts + m_lastDuration) < kCopiedPauseLag)
        return false;
    m_paused = m_stream;
    m_pausedFrom = m_lastDts + m_lastDuration;
    DropCopiedSoundCut();
    return true;
}

bool SegmentCut::EndsInACopiedPause() const
{
    if (CutInACopiedPause())
        return true;
    for (const OutputStreamRecord* ost : m_run->outputStreams)
        if (m_notBegun && !ost->encodingNeeded && m_run->inputStreams[ost->sourceIndex] == m_notBegun &&
            ost->copiedDts == AV_NOPTS_VALUE)
            return true;
    return false;
}

bool SegmentCut::CutInACopiedPause() const
{
    return m_paused && m_run->endTime != INT64_MAX &&
           (m_paused->pts < m_run->endTime ||
            m_paused->pts - m_pausedFrom >= llrint(kShortestCopiedPause * kMicrosecondsPerSecond));
}

bool SegmentCut::Begin()
{
    m_pending = m_stream != nullptr;
    return m_pending;
}

bool SegmentCut::Pending() const
{
    return m_pending;
}

void SegmentCut::SeePacket(InputStreamRecord* ist, const AVPacket* packet, bool timeLimitApplies)
{
    if (!m_stream || m_run->endTime != INT64_MAX || ist != m_stream || packet->dts == AV_NOPTS_VALUE)
        return;
    if (LeavesTheCopiedCodec(packet))
    {
        DropCopiedSoundCut();
        return;
    }
    const TranscodeContext* context = m_run->context;
    int64_t time = av_rescale_q(packet->dts, ist->stream->time_base, AV_TIME_BASE_Q);
    // The time limit counts in presentation time, which runs ahead of the decoding time of a
    // stream with reordered frames, and in the time the frame shows at in the segment.
    // Where the packets before this one had reached (microseconds; INT64_MIN: none came yet).
    const int64_t reached = m_lastDts == INT64_MIN ? INT64_MIN : m_lastDts + m_lastDuration;
    const int64_t shown = ShownInSegment(packet, time);
    m_shownEnd = std::max(m_shownEnd, shown + m_lastDuration);
    const int leading = m_leading.Skipped(ist->stream, packet);
    m_leading.See(ist->stream, packet);
    if (!(packet->flags & AV_PKT_FLAG_KEY))
        return;
    // The segment starts with its last key frame at or before its start, or else its first.
    if (m_lastKey == INT64_MIN || time <= context->startTime)
        m_firstKeyShown = shown;
    if (time <= context->startTime)
    {
        m_lastKey = time;
        return;
    }
    const int64_t limit = CopiedSoundCutTime();
    const bool cutsHere = m_pending || (timeLimitApplies && shown - context->startTime >= limit);
    if (cutsHere && leading > 0)
    {
        TellLeadingPicturesKept(shown, leading);
        m_lastKey = time;
        return;
    }
    if (cutsHere)
    {
        if (m_leadingKept != INT64_MIN)
            ConverterMessage("%sThe part ends at the key picture at %.2f s instead, which no such pictures lead\n",
                             SplitPartLineStart(m_run).c_str(), (shown - context->startTime) / kMicrosecondsPerSecond);
        // Sound alone that pauses over the cut ends at the cut, not where it resumes: the part
        // lasts its limit (filled with silence where the target keeps no times for its sound),
        // and the next part starts at the cut, in the pause.
        int64_t cut = !m_pending && !PicturesOut() ? context->startTime + context->recordingTime : time;
        // The pause may begin less than a packet before the cut, where no packet reached the
        // limit: the part is cut in the pause all the same, and fills its share of it however
        // short, or that stretch went to no part and the sound after it came early.
        if (!m_pending && !PicturesOut() && reached != INT64_MIN && reached - context->startTime <= limit &&
            time - reached >= llrint(kShortestCopiedPause * kMicrosecondsPerSecond))
        {
            m_paused = m_stream;
            m_pausedFrom = reached;
        }
        // So does copied sound beside encoded pictures that resumes after a pause, past the
        // cut, before the pictures read lay a pause's length past it (LeaveSoundNotThere): the
        // part ran on to where it resumed, a frame or more past its limit.
        if (!m_pending && reached != INT64_MIN && reached - context->startTime <= limit &&
            time - reached >= llrint(kShortestCopiedPause * kMicrosecondsPerSecond) &&
            ist->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && FirstEncodedVideo())
        {
            cut = context->startTime + limit;
            m_paused = m_stream;
            m_pausedFrom = reached;
        }
        m_pending = true;
        m_run->endTime = std::min(time, cut);
        TellKeyPictureCut(time, shown);
        return;
    }
    m_lastKey = time;
    // Sound can be cut before or after any of its packets: the packet that reaches the time limit
    // goes wholly to the part where more of it lies, so that the cut falls within half a packet
    // of the limit, in the frame of the pictures' grid that the limit starts (a cut at the
    // first packet past the limit could round to the frame after it, and the parts held 51
    // and 49 pictures of a whole output's 50 and 50). The cut is known at once: waiting for
    // the packet after it would let the pictures read meanwhile run past the limit, and where
    // the sound's codec changes there (or it stops) no packet after it comes to cut at.
    if (timeLimitApplies && ist->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && m_lastDuration > 0 &&
        shown + m_lastDuration - context->startTime >= limit)
    {
        const int64_t before = limit - (shown - context->startTime);
        const OutputStreamRecord* video = FirstEncodedVideo();
        const bool onFrames = video && OnOutputGrid(m_run, video);
        m_pending = true;
        m_run->endTime = !onFrames || 2 * before >= m_lastDuration ? time + m_lastDuration : time;
    }
}

bool SegmentCut::SeePicture(const InputStreamRecord* ist, const AVPacket* packet, bool timeLimitApplies,
                            double minOutput)
{
    const TranscodeContext* context = m_run->context;
    if (m_stream || m_pending || !timeLimitApplies || context->recordingTime == INT64_MAX ||
        packet->pts == AV_NOPTS_VALUE || !BeginsAtTheFirst())
        return false;
    const OutputStreamRecord* video = FirstEncodedVideo();
    if (!video || m_run->inputStreams[video->sourceIndex] != ist)
        return false;
    const double limitSeconds = context->recordingTime / kMicrosecondsPerSecond;
    const double frame = av_q2d(video->encoder->time_base);
    const double limitFrame = LimitFrameSeconds(video, limitSeconds);
    const int64_t shown = av_rescale_q(packet->pts, ist->stream->time_base, AV_TIME_BASE_Q) - context->startTime;
    if (shown / kMicrosecondsPerSecond < limitFrame - frame)
        return false;
    EndEncodedAt(minOutput, limitSeconds);
    return true;
}

void SegmentCut::EndEncodedAt(double outputSeconds, double limitSeconds)
{
    outputSeconds = std::max(outputSeconds, limitSeconds);
    if (const OutputStreamRecord* ost = FirstEncodedVideo())
    {
        // The frames count on the whole output's grid (see SegmentFrameShift): the part ends
        // where one of them starts, so that the next part starts on that grid too.
        const double frame = av_q2d(ost->encoder->time_base);
        const double shift = SegmentFrameShift(m_run, ost);
        outputSeconds = std::max(OutputStreamSeconds(ost) - shift * frame, LimitFrameSeconds(ost, limitSeconds));
    }
    else if (const OutputStreamRecord* sound = FirstEncodedSound(); sound && limitSeconds > 0)
        outputSeconds = SoundCutSeconds(sound, outputSeconds);
    m_pending = true;
    m_run->endTime = m_run->context->startTime + llrint(outputSeconds * kMicrosecondsPerSecond);
    m_encodedSeconds = outputSeconds;
}

HoldAsked SegmentCut::HoldPastTheLimit(bool timeLimitApplies) const
{
    const TranscodeContext* context = m_run->context;
    HoldAsked asked;
    if (m_pending)
        return asked;
    // Copied pictures in a size split: the cut comes at a key picture of theirs after those
    // read, so encoded sound that runs ahead of them (stored ahead of its pictures in the
    // file) waits from where the cut can fall at the earliest, or the part would hold sound
    // past its end that the next part encodes again.
    if (m_stream)
    {
        if (SplitsBySizeAlone(context) && m_stream->pts != AV_NOPTS_VALUE)
        {
            asked.holdSound = true;
            asked.soundFrom =
                (m_stream->pts - StreamClock::kMostStepBack - context->startTime) / kMicrosecondsPerSecond;
        }
        // Copied sound beside encoded pictures, split by time: the pictures from the cut on
        // wait until it is known. Where the sound pauses just before the cut, it is known only
        // once the pictures read lie a pause's length past the sound (LeaveSoundNotThere), and
        // the pictures decoded meanwhile ran the part past its limit (2.80 s for 2.6 s).
        if (context->recordingTime != INT64_MAX && m_stream->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
            FirstEncodedVideo())
        {
            // From the frame the cut falls on at the latest: the pictures before it reach the
            // limit, which lets the cut be left to them where the sound pauses.
            const double limitFrame =
                LimitFrameSeconds(FirstEncodedVideo(), context->recordingTime / kMicrosecondsPerSecond);
            if (timeLimitApplies)
            {
                asked.holdPictures = true;
                asked.picturesFrom =
                    context->startTime +
                    std::max<int64_t>(CopiedSoundCutTime(), llrint(limitFrame * kMicrosecondsPerSecond));
            }
            else
                asked.releasePictures = true;
        }
        return asked;
    }
    // A size split ends where the pictures are when the size is reached: sound that runs ahead
    // of them (stored ahead of its pictures in the file) waits, or the part would hold sound
    // past its end that the next part reads again. It waits also before the part's first
    // picture, or a part shorter than the sound's lead would take all of that lead.
    if (context->recordingTime == INT64_MAX)
    {
        const OutputStreamRecord* video = FirstEncodedVideo();
        if (context->fileSizeLimit && video && !StreamsCopied())
        {
            asked.holdSound = true;
            asked.soundFrom = std::max(OutputStreamSeconds(video), kSoundWaitsFromTheStart);
        }
        return asked;
    }
    if (timeLimitApplies)
    {
        asked.soundWaitsAtTheLimit = true;
        asked.soundFrom = context->recordingTime / kMicrosecondsPerSecond;
    }
    else
        asked.releaseSound = true;
    return asked;
}

bool SegmentCut::WaitsForLaggingSound() const
{
    return m_pending && !m_stream && !m_paused && m_run->endTime != INT64_MAX;
}

bool SegmentCut::SoundStopsBeforeTheEnd() const
{
    if (!m_pending || m_stream || m_run->endTime == INT64_MAX)
        return false;
    const int64_t nextEnd = m_run->endTime + llrint(kShortestSegmentSeconds * kMicrosecondsPerSecond);
    bool soundLags = false, picturesGoOn = false;
    for (const OutputStreamRecord* ost : m_run->outputStreams)
    {
        // Copied sound whose cut was left (it paused or stopped at the limit, or had not begun) has
        // no encoder: its type is its stream's, and it came as far as its copy read.
        const InputStreamRecord* ist = m_run->inputStreams[ost->sourceIndex];
        const int64_t came = ost->encodingNeeded ? ist->decodedPts : ist->nextPts;
        if (ost->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            soundLags = soundLags || came == AV_NOPTS_VALUE || came < m_run->endTime;
        else if (ost->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            picturesGoOn = picturesGoOn || (came != AV_NOPTS_VALUE && came >= nextEnd);
    }
    return soundLags && picturesGoOn;
}

bool SegmentCut::Reached() const
{
    if (!m_pending || m_run->endTime == INT64_MAX)
        return false;
    for (OutputStreamRecord* ost : m_run->outputStreams)
    {
        const InputStreamRecord* ist = m_run->inputStreams[ost->sourceIndex];
        if (m_run->files[ist->fileIndex].atEnd)
            continue;
        if (!ost->encodingNeeded)
        {
            if (ist->pts < m_run->endTime && !LagsPastWaiting(ist) && !ost->copiedCodecLost && ist != m_notBegun)
                return false;
            continue;
        }
        const bool decodedPast = ist->decodedPts != AV_NOPTS_VALUE && ist->decodedPts >= m_run->endTime;
        // Pictures that come late (after a join that gave two of them one time) fill the
        // frames up to the end before their own times reach it: the end waits for the
        // picture whose own time lies before it, which the next segment would not take.
        // So do those of a part that starts with a picture the part before left to it late.
        const double lag = m_stream && !OnOutputGrid(m_run, ost) ? 0.0 : static_cast<double>(ost->pictureLag);
        const double ownSeconds = OutputStreamSeconds(ost) - lag * av_q2d(ost->encoder->time_base);
        // Beside copied sound cut on the frames of an output of constant rate, the picture after
        // the last one decoded has its own time before the end yet, and shows on the end's
        // frame a fraction of a frame late: the end waits for it, or neither part would take it.
        const bool nextBeforeEnd = m_stream && OnOutputGrid(m_run, ost) && !KeepsPictureTimes(m_run, ost) &&
                                   ist->nextPts != AV_NOPTS_VALUE && ist->nextPts < m_run->endTime;
        const bool videoFull =
            ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO && !nextBeforeEnd &&
            m_run->context->startTime + llrint(ownSeconds * kMicrosecondsPerSecond) >= m_run->endTime;
        if (!decodedPast && !videoFull)
            return false;
    }
    return true;
}

bool SegmentCut::CopiedPastTheCut() const
{
    return m_pending && (m_stream || m_paused) && m_run->endTime != INT64_MAX;
}

void SegmentCut::TellNoKeyPictureCame()
{
    if (m_pending && m_stream && m_run->endTime == INT64_MAX && m_shownEnd != INT64_MIN)
        TellKeyPictureCut(INT64_MIN, m_shownEnd);
}

bool SegmentCut::StillLastsPastTheEnd() const
{
    if (!m_pending || m_stream || m_run->endTime == INT64_MAX)
        return false;
    const int64_t nextEnd = m_run->endTime + llrint(kShortestSegmentSeconds * kMicrosecondsPerSecond);
    bool soundGoesOn = false;
    for (OutputStreamRecord* ost : m_run->outputStreams)
    {
        // A copied stream has no encoder (see SoundStopsBeforeTheEnd): copied pictures show no
        // still to fill the part with.
        const InputStreamRecord* ist = m_run->inputStreams[ost->sourceIndex];
        if (ost->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && (!ost->encodingNeeded || !ist->shownPicture))
            return false;
        if (ost->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        {
            if (ist->nextPts == AV_NOPTS_VALUE || ist->nextPts < nextEnd)
                return false;
            soundGoesOn = true;
        }
    }
    return soundGoesOn;
}

double SegmentCut::Seconds() const
{
    return m_encodedSeconds >= 0 ? m_encodedSeconds
                                 : (m_run->endTime - m_run->context->startTime) / kMicrosecondsPerSecond;
}

int64_t SegmentCut::CopiedSoundCutTime() const
{
    const TranscodeContext* context = m_run->context;
    const OutputStreamRecord* video = FirstEncodedVideo();
    if (!m_run->record || context->recordingTime == INT64_MAX ||
        m_stream->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || !video || !OnOutputGrid(m_run, video) ||
        KeepsPictureTimes(m_run, video))
        return context->recordingTime;
    const double frame = av_q2d(video->encoder->time_base);
    const double offset = m_run->record->segmentStartOffset;
    if (frame <= 0)
        return context->recordingTime;
    const int64_t cutFrame = NearestWholeFrame(offset + context->recordingTime / kMicrosecondsPerSecond, frame);
    return llrint((cutFrame * frame - offset) * kMicrosecondsPerSecond);
}

double SegmentCut::LimitFrameSeconds(const OutputStreamRecord* video, double limitSeconds) const
{
    const double frame = av_q2d(video->encoder->time_base);
    const double shift = SegmentFrameShift(m_run, video);
    return (ceil(limitSeconds / frame + shift - kFrameTimeEpsilon) - shift) * frame;
}

bool SegmentCut::LeavesTheCopiedCodec(const AVPacket* packet) const
{
    if (m_stream->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || !FirstEncodedVideo())
        return false;
    for (const OutputStreamRecord* ost : m_run->outputStreams)
        if (!ost->encodingNeeded && m_run->inputStreams[ost->sourceIndex] == m_stream)
            return SoundFamilyChanges(ost->stream->codecpar->codec_id,
                                      CopiedSoundCodec(m_stream->stream, packet, ost->stream->codecpar->codec_id));
    return false;
}

void SegmentCut::DropCopiedSoundCut()
{
    m_stream = nullptr;
    m_run->copyCut = nullptr;
    m_pending = false;
}

void SegmentCut::TellLeadingPicturesKept(int64_t shown, int leading)
{
    if (m_leadingKept != INT64_MIN)
        return;
    m_leadingKept = shown;
    ConverterMessage("%sThe copied pictures are not cut at their key picture at %.2f s: the %d pictures shown "
                     "before it are stored after it and decode only with the pictures before it (an open group "
                     "of pictures), and a part that began there would lose them; the cut moves on to a key "
                     "picture that no such pictures lead\n",
                     SplitPartLineStart(m_run).c_str(), (shown - m_run->context->startTime) / kMicrosecondsPerSecond,
                     leading);
}

void SegmentCut::TellKeyPictureCut(int64_t time, int64_t shown)
{
    const TranscodeContext* context = m_run->context;
    // A part that ran on past key pictures led by pictures of the part before has said so.
    if (m_leadingKept != INT64_MIN)
        return;
    if (!m_run->record || m_run->record->keyPictureCutTold || !m_stream ||
        m_stream->stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || m_lastKey == INT64_MIN)
        return;
    char over[64] = "";
    if (context->recordingTime != INT64_MAX)
    {
        // The part's pictures show from its first key picture on.
        if (shown - m_firstKeyShown - context->recordingTime <= m_lastDuration)
            return;
        snprintf(over, sizeof(over), "%.2f s", context->recordingTime / kMicrosecondsPerSecond);
    }
    else
    {
        if (!context->fileSizeLimit || SegmentOutputSize(m_run) <= context->fileSizeLimit + kFileSizeReserve)
            return;
        snprintf(over, sizeof(over), "%lld bytes", static_cast<long long>(context->fileSizeLimit + kFileSizeReserve));
    }
    m_run->record->keyPictureCutTold = true;
    if (time != INT64_MIN)
        ConverterMessage("Copied pictures can only be cut at key pictures, %.2f s apart here: parts run over %s\n",
                         (time - m_lastKey) / kMicrosecondsPerSecond, over);
    else
        ConverterMessage("Copied pictures can only be cut at key pictures, none in the last %.2f s here: parts "
                         "run over %s\n",
                         (m_lastDts + m_lastDuration - m_lastKey) / kMicrosecondsPerSecond, over);
}

int64_t SegmentCut::ShownInSegment(const AVPacket* packet, int64_t time)
{
    const AVStream* stream = m_stream->stream;
    const int64_t pts =
        packet->pts != AV_NOPTS_VALUE ? av_rescale_q(packet->pts, stream->time_base, AV_TIME_BASE_Q) : time;
    if (m_lastDts == INT64_MIN)
    {
        const int64_t start = m_run->context->startTime;
        if (!(packet->flags & AV_PKT_FLAG_KEY) || (start != 0 && time < start))
            return pts;
    }
    else
    {
        const int64_t lastShown = m_lastDts + m_shownLag;
        m_shownLag = JoinLag(time + m_shownLag, m_shownLag, lastShown, lastShown + m_lastDuration);
    }
    m_lastDts = time;
    m_lastDuration = packet->duration > 0 ? av_rescale_q(packet->duration, stream->time_base, AV_TIME_BASE_Q) : 0;
    // A sound packet holds one frame, whatever its stored duration says (MP4 gives the last
    // packet before a pause the whole pause, which would carry the cut to where it ends).
    const AVCodecParameters* par = stream->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->sample_rate > 0 && CopiedFrameSamples(par) > 0)
    {
        const int64_t frame = av_rescale(CopiedFrameSamples(par), AV_TIME_BASE, par->sample_rate);
        m_lastDuration = m_lastDuration > 0 ? std::min(m_lastDuration, frame) : frame;
    }
    if (m_lastDuration <= 0)
    {
        const AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
        m_lastDuration = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q) : 0;
    }
    return pts + m_shownLag;
}

bool SegmentCut::LagsPastWaiting(const InputStreamRecord* ist) const
{
    if (m_paused)
    {
        const OutputStreamRecord* video = FirstEncodedVideo();
        return video && m_run->inputStreams[video->sourceIndex]->pts - m_run->endTime >= kMostCopyLag;
    }
    return m_stream && ist != m_stream && m_stream->pts - m_run->endTime >= kMostCopyLag;
}

bool SegmentCut::PicturesOut() const
{
    for (const OutputStreamRecord* ost : m_run->outputStreams)
        if (ost->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return true;
    return false;
}

bool SegmentCut::StreamsCopied() const
{
    for (const OutputStreamRecord* ost : m_run->outputStreams)
        if (!ost->encodingNeeded)
            return true;
    return false;
}

const OutputStreamRecord* SegmentCut::FirstEncodedVideo() const
{
    return FirstEncoded(AVMEDIA_TYPE_VIDEO);
}

const OutputStreamRecord* SegmentCut::FirstEncodedSound() const
{
    return FirstEncoded(AVMEDIA_TYPE_AUDIO);
}

const OutputStreamRecord* SegmentCut::FirstEncoded(AVMediaType type) const
{
    for (const OutputStreamRecord* ost : m_run->outputStreams)
        if (ost->encodingNeeded && ost->encoder->codec_type == type)
            return ost;
    return nullptr;
}

namespace
{
// A time limit reached less than this (seconds) before the source's end leaves the rest in the part
// being written: the source's length can run past its last picture by its last sound packet and a
// frame, and a part after the limit would hold no picture. A longer rest makes a part of its own,
// as short as it is: the part before it ends at its limit, which the user set (a rest of a third
// of a second kept in it made a part of 1.3 s run 1.6 s).
const double kShortestTimePartSeconds = 0.15;

// Whether the segment limits (time, size) apply at this output time: a limit reached just before
// the end of the input leaves the rest in this segment rather than in a segment of a few frames
// (shortest: the shortest rest that makes a part of its own).
bool SegmentLimitsApply(const TranscodeRun* run, int64_t duration, double minOutput,
                        double shortest = kShortestSegmentSeconds)
{
    double remaining =
        duration > 0 ? duration / kMicrosecondsPerSecond - (run->record->segmentStartOffset + minOutput) : 1e300;
    return remaining >= shortest;
}

// Whether the rest of the input, left in this segment as the limits leave a short rest, would carry
// it well into the reserve over its size limit, at the rate the segment has been written at: at a
// high rate (120 pictures a second, large pictures) the last half second alone can be as large as
// a part, and what the muxer still holds (a Matroska cluster) comes on top of the size counted, so
// the size limit cuts the segment all the same, before the rest. The size counts what the picture
// encoders still hold (SegmentSizeToCome).
bool RestRunsOverTheSize(TranscodeRun* run, int64_t duration, double minOutput)
{
    const TranscodeContext* context = run->context;
    if (!context->fileSizeLimit || duration <= 0 || minOutput <= 0 || !context->outputFiles[0]->pb)
        return false;
    const double rest = duration / kMicrosecondsPerSecond - (run->record->segmentStartOffset + minOutput);
    const double written = static_cast<double>(SegmentSizeToCome(run));
    return rest > 0 && written + written / minOutput * rest > context->fileSizeLimit + kFileSizeReserve / 2;
}
} // namespace

// Copied streams begin their cut when every stream has reached the time limit; encoded streams
// alone when the first has (SegmentCut::BeginsAtTheFirst): a stream that lags (pictures in a still
// stretch, which show until the next comes) does not let the others run past the limit.
bool SegmentEndFixedBeforeRead(TranscodeRun* run, SegmentCut* cut, const StreamChoice& choice, bool limitsApply,
                               bool timeLimitApplies)
{
    const TranscodeContext* context = run->context;
    AVFormatContext* firstOutput = context->outputFiles[0];
    if (cut->Pending())
    {
        if (!cut->LeaveSoundNotThereForTheSize())
            return false;
        cut->EndEncodedAt(choice.minOutput, 0.0);
        return true;
    }
    const double limitSeconds = context->recordingTime / kMicrosecondsPerSecond;
    // Sound counts as far as it was taken: what it holds past the limit is not encoded before the
    // end is known (SoundEncodedUpTo), and is cut off at the end.
    double mostTaken = choice.maxOutput;
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (!run->files[run->inputStreams[ost->sourceIndex]->fileIndex].atEnd)
            mostTaken = std::max(mostTaken, SoundTakenSeconds(ost));
    if (timeLimitApplies && context->recordingTime != INT64_MAX)
        cut->LeaveSoundNotThereAt(limitSeconds);
    const bool timeUp = timeLimitApplies && (cut->BeginsAtTheFirst() ? mostTaken : choice.minOutput) >= limitSeconds;
    if (!(timeUp || (limitsApply && context->fileSizeLimit && firstOutput->pb &&
                     SegmentSizeToCome(run) + CopiedPauseFillBytes(run, choice.maxOutput) > context->fileSizeLimit)))
        return false;
    if (cut->Begin() && (timeUp || !cut->LeaveSoundNotThereForTheSize()))
        return false;
    cut->EndEncodedAt(choice.minOutput, timeUp ? limitSeconds : SegmentStillEndSeconds(run));
    return true;
}

int64_t PictureReadTime(const InputStreamRecord* ist, const AVPacket* packet)
{
    if (ist->stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || packet->dts == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    return av_rescale_q(packet->dts, ist->stream->time_base, AV_TIME_BASE_Q);
}

void PassOverAPausedPart(TranscodeRun* run, const InputStreamRecord* ist, const AVPacket* packet)
{
    TranscodeContext* context = run->context;
    JobRecord* record = run->record;
    if (!record || record->segmentNumber < 2 || context->recordingTime == INT64_MAX || packet->dts == AV_NOPTS_VALUE ||
        ist->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || !ist->heldCopies.empty())
        return;
    CopiedSoundChange& change = record->copiedSoundChange;
    const double limit = change.partLimit;
    const int64_t time = av_rescale_q(packet->dts, ist->stream->time_base, AV_TIME_BASE_Q);
    if (limit <= 0 || time - context->startTime < context->recordingTime)
        return;
    OutputStreamRecord* sound = nullptr;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        if (ost->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return;
        if (run->inputStreams[ost->sourceIndex] == ist)
            sound = ost;
    }
    if (!sound || sound->encodingNeeded || sound->copiedDts != AV_NOPTS_VALUE || sound->copiedCodecLost ||
        CopiedPauseFilled(run, sound))
        return;
    // The packet goes to the part where more of it lies; a part that starts with a packet a little
    // before its cut starts with that packet.
    const double from = record->segmentStartOffset, at = from + (time - context->startTime) / kMicrosecondsPerSecond;
    const double half = packet->duration > 0 ? packet->duration * av_q2d(ist->stream->time_base) / 2 : 0.0;
    const int cut = static_cast<int>(floor((at + half) / limit + 1e-6));
    const int64_t skipped =
        std::min<int64_t>(time - context->startTime, llrint((cut * limit - from) * kMicrosecondsPerSecond));
    const double start = from + skipped / kMicrosecondsPerSecond;
    if (skipped <= 0)
        return;
    context->startTime += skipped;
    context->recordingTime = llrint(((cut + 1) * limit - start) * kMicrosecondsPerSecond);
    record->segmentStartOffset = start;
    change.cutsSkipped = cut - (record->segmentNumber - 1);
    ConverterMessage("The output has no part from %.2f s to %.2f s: the source's sound pauses there, and such a part "
                     "would hold nothing\n",
                     from, start);
}

bool TimeLimitAppliesAtThisTurn(TranscodeRun* run, const StreamChoice& choice, int64_t duration, bool* limitsApply)
{
    const TranscodeContext* context = run->context;
    *limitsApply =
        SegmentLimitsApply(run, duration, choice.minOutput) || RestRunsOverTheSize(run, duration, choice.minOutput);
    // What begins the cut before the output reaches the time limit (a picture read that shows
    // at it, sound held past it) judges the rest of the input from the limit on.
    return SegmentLimitsApply(run, duration,
                              std::max(choice.minOutput, context->recordingTime / kMicrosecondsPerSecond),
                              kShortestTimePartSeconds);
}

void KeepSoundPartOnItsCut(TranscodeRun* run)
{
    TranscodeContext* context = run->context;
    const JobRecord* record = run->record;
    if (!record || record->segmentNumber < 2 || context->recordingTime == INT64_MAX || run->outputStreams.empty())
        return;
    bool soundAlone = true, copiedSound = false;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        const AVMediaType type = run->inputStreams[ost->sourceIndex]->stream->codecpar->codec_type;
        if (!ost->encodingNeeded && type == AVMEDIA_TYPE_VIDEO)
            return;
        copiedSound = copiedSound || (!ost->encodingNeeded && type == AVMEDIA_TYPE_AUDIO);
        soundAlone = soundAlone && ost->encodingNeeded && ost->encoder->codec_type == AVMEDIA_TYPE_AUDIO;
    }
    if (!soundAlone && !copiedSound)
        return;
    // Sound alone passes over the cuts where it would hold nothing (CopiedSoundChange).
    const int cut = record->segmentNumber + record->copiedSoundChange.cutsSkipped;
    const int64_t left = llrint((cut * (context->recordingTime / kMicrosecondsPerSecond) - record->segmentStartOffset) *
                                kMicrosecondsPerSecond);
    // Copied sound can end a part up to half a packet before its cut: the next part's limit is then
    // a little longer than the limit.
    if (left > 0 && (left < context->recordingTime || copiedSound))
        context->recordingTime = left;
}

void KeepPicturePartOnItsFrame(TranscodeRun* run)
{
    TranscodeContext* context = run->context;
    const JobRecord* record = run->record;
    if (!record || record->segmentNumber < 1 || context->recordingTime == INT64_MAX || context->recordingTime <= 0)
        return;
    const OutputStreamRecord* video = nullptr;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        if (!ost->encodingNeeded)
            return;
        if (!video && ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO)
            video = ost;
    }
    if (!video || !OnOutputGrid(run, video))
        return;
    const double frame = av_q2d(video->encoder->time_base);
    if (frame <= 0)
        return;
    const double limit = context->recordingTime / kMicrosecondsPerSecond;
    const int64_t startFrame = llrint(record->segmentStartOffset / frame);
    const int64_t frames = SegmentCut::NearestWholeFrame(record->segmentNumber * limit, frame) - startFrame;
    // A part before that ran past its cut (waiting for sound, or a still) leaves this one its own limit.
    if (frames >= 1)
        context->recordingTime = static_cast<int64_t>(frames * frame * kMicrosecondsPerSecond);
}
