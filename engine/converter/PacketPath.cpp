// The per-packet path of the transcode loop: each packet read is decoded, or copied; each decoded
// frame is placed (in the segment, showing at its start, or held until the segment's end is known)
// and handed to its output streams; held frames go on once the end is known, and the encoders give
// out what they hold at the end. Subtitles are decoded and encoded here too. The picture path, the
// sound path, stream copy, the writing of encoded packets and a part's size are files of their own;
// the helpers they all use (a run failed, the segment's start and bounds, a stream's output seconds)
// lie below them in PathCommon.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "engine/converter/PacketPath.h"

#include "common/MediaHandles.h"
#include "engine/CodecLock.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/ContainerCodecs.h"
#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/PacketWriting.h"
#include "engine/converter/ParserSwitch.h"
#include "engine/converter/PathCommon.h"
#include "engine/converter/PicturePath.h"
#include "engine/converter/SoundChangeProof.h"
#include "engine/converter/SoundPath.h"
#include "engine/converter/StreamCopy.h"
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
const int kMaxSubtitleSize = 65536;
// The most pictures a segment's end keeps out and holds in case the source ends before it.
const size_t kMostHeldPictures = 50;
// The most sound frames it holds: the sound of a minute (a still stretch's, while the end waits for
// the picture after it), as sound frames of 1024 samples at 48 kHz.
const size_t kMostHeldSoundFrames = 2880;
} // namespace

static void EncodeSubtitle(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVSubtitle* subtitle,
                           int64_t pts)
{
    (void)ist;
    if (pts == AV_NOPTS_VALUE)
        TranscodeFail(run, "Subtitle packets must have a pts\n");
    TranscodeContext* context = run->context;
    if (!context->subtitleOutputBuffer)
    {
        context->subtitleOutputBuffer = static_cast<uint8_t*>(av_malloc(kMaxSubtitleSize));
        if (!context->subtitleOutputBuffer)
            TranscodeFail(run, "Subtitle encoding failed\n");
    }
    AVCodecContext* enc = ost->encoder;
    bool dvb = enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE;
    int passes = dvb ? 2 : 1;
    for (int i = 0; i < passes; ++i)
    {
        int size = avcodec_encode_subtitle(enc, context->subtitleOutputBuffer, kMaxSubtitleSize, subtitle);
        if (size < 0)
            TranscodeFail(run, "Subtitle encoding failed\n");
        AVPacket* packet = ost->packet;
        if (av_new_packet(packet, size) < 0)
            TranscodeFail(run, "Subtitle encoding failed\n");
        memcpy(packet->data, context->subtitleOutputBuffer, size);
        int64_t start = av_rescale_q(pts - context->startTime, AV_TIME_BASE_Q, ost->stream->time_base);
        int64_t shift = dvb ? 90 * (i == 0 ? subtitle->start_display_time : subtitle->end_display_time) : 0;
        packet->pts = packet->dts = start + av_rescale_q(shift, AVRational{1, 90000}, ost->stream->time_base);
        packet->duration = av_rescale_q(subtitle->end_display_time - subtitle->start_display_time, AVRational{1, 1000},
                                        ost->stream->time_base);
        WritePacket(run, ost, packet);
        av_packet_unref(packet);
        if (dvb)
            subtitle->num_rects = 0; // the second packet clears the display
    }
    ost->frameNumber++;
}

// Whether the sound stream's frame waits for the segment's end to be known: an output of it has
// taken sound up to the time limit, and there is room to hold it (else it is written).
static bool SoundWaits(const TranscodeRun* run, const InputStreamRecord* ist)
{
    if (run->soundWaitsFrom <= 0 || ist->heldPictures.size() >= kMostHeldSoundFrames)
        return false;
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (ost->encodingNeeded && run->inputStreams[ost->sourceIndex] == ist &&
            OutputStreamSeconds(ost) >= run->soundWaitsFrom)
            return true;
    return false;
}

// Where a decoded frame belongs: in the segment, or only showing at its start, or held until the
// segment's end is known.
struct DecodedFramePlace
{
    bool video = false;
    bool inSegment = false;
    bool showsBefore = false;    // the picture shows at the segment's start until the first of it comes
    bool held = false;           // kept for the next segment, or until the end is sure
    bool dividedAtStart = false; // sound that begins before a split's part and ends inside it
};

// Encoded streams alone, cut on the frames of an output of constant rate: whether a picture whose own
// time lies at or past the segment's end is laid on a frame before it, as the whole output lays a
// picture up to a frame early (it comes less than a gap after the frame the output has reached).
// The segment takes it, or the next one would show it a frame later than the whole output.
static bool LaidBeforeTheEnd(const TranscodeRun* run, const InputStreamRecord* ist)
{
    if (run->endTime == INT64_MAX || run->copyCut || ist->pts < run->endTime)
        return false;
    for (const OutputStreamRecord* ost : run->outputStreams)
    {
        if (!ost->encodingNeeded || run->inputStreams[ost->sourceIndex] != ist || !OnOutputGrid(run, ost) ||
            KeepsPictureTimes(run, ost) || ost->frameNumber == 0)
            continue;
        const int64_t endFrame = llrint(SegmentFrames(run, ost, run->endTime));
        const double delta = SegmentFrames(run, ost, ist->pts) - ost->syncOpts;
        if (ost->syncOpts < endFrame && delta <= kGapFrames)
            return true;
    }
    return false;
}

static DecodedFramePlace PlaceDecodedFrame(TranscodeRun* run, InputStreamRecord* ist, const AVFrame* frame)
{
    TranscodeContext* context = run->context;
    DecodedFramePlace place;
    const bool video = ist->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    place.video = video;
    ist->decodedPts = ist->pts;
    const bool laidBeforeTheEnd = video && LaidBeforeTheEnd(run, ist);
    bool inSegment = InSegment(run, ist->pts) || laidBeforeTheEnd;
    // Sound starts where the sound of the segments before ended in the source.
    const int64_t soundStart = SoundStartTime(run);
    if (!video && run->record->segmentNumber > 1)
        inSegment = ist->pts >= soundStart && ist->pts < run->endTime;
    const int64_t lastBefore = run->record->segmentLastPicture;
    const int64_t lastBeforePos = run->record->segmentLastPicturePos;
    // A picture the segments before did not take: a later time, or the same time further on in
    // the file (two captures joined where the second's first picture has the first's last time).
    const bool afterLastBefore = ist->pts > lastBefore || (ist->pts == lastBefore && frame->pkt_pos >= 0 &&
                                                           lastBeforePos >= 0 && frame->pkt_pos > lastBeforePos);
    // After a segment, the picture before this segment's start that the segments before showed
    // last (also one at the start itself that the segment before took): it shows at the start
    // until the first picture of this segment comes (a still stretch that spans the cut), so it
    // fills the gap before that one.
    bool showsBefore = false;
    if (video && lastBefore != INT64_MIN)
    {
        // After a segment: the pictures the segments before did not take, also one that began
        // before this segment's start and still shows at it.
        // A picture that a join gave the time of the last one the segments before took comes after
        // that one: at this segment's start.
        // So does the one the segment before left to this one, though its own time lies before
        // the start: it comes late, in the frame this segment starts on.
        const bool showsAtStart = ist->pts >= context->startTime || ist->nextPts > context->startTime ||
                                  (afterLastBefore && ist->pts == lastBefore) ||
                                  (afterLastBefore && ist->pts == run->record->segmentLatePicture);
        inSegment = afterLastBefore && ((showsAtStart && ist->pts < run->endTime) || laidBeforeTheEnd);
        showsBefore = !inSegment && (ist->pts < context->startTime || !afterLastBefore);
    }
    // A start inside the source: the last picture before it shows at it until the first after it
    // comes (a start inside a still stretch, or one that lasts to the source's end, shows it).
    else if (video && context->startTime > 0)
        showsBefore = !inSegment && ist->pts < context->startTime;
    // Kept out by the segment's end (or past it) while the end is not yet sure, and sound that
    // waits for the end to be known. Sound that starts after the limit is taken: the segment waits
    // for it, or it would have none.
    const bool soundWaits = !video && SoundWaits(run, ist);
    const bool pictureWaits = video && run->endTime == INT64_MAX && ist->pts != AV_NOPTS_VALUE &&
                              ist->pts >= run->picturesWaitFrom && ist->heldPictures.size() < kMostHeldPictures;
    if (soundWaits || pictureWaits)
        inSegment = false;
    place.held = soundWaits || pictureWaits ||
                 (run->endTime != INT64_MAX && ist->pts >= run->endTime && !laidBeforeTheEnd &&
                  (video ? afterLastBefore && ist->heldPictures.size() < kMostHeldPictures
                         : ist->heldPictures.size() < kMostHeldSoundFrames));
    // The sound frame that begins before a split's part and ends inside it gives the part what
    // falls inside.
    place.dividedAtStart = !video && !inSegment && !soundWaits && run->record && run->record->segmentNumber > 1 &&
                           SplitsIntoParts(context) && ist->pts < soundStart &&
                           SoundFrameEnd(frame, ist->pts) > soundStart && ist->pts < run->endTime;
    place.inSegment = inSegment;
    place.showsBefore = showsBefore;
    return place;
}

// Hands the frame to each output stream that takes it: sound is encoded, pictures are planned
// into *work, and the picture before repeated where this one comes after a gap into *gap.
static void PlanDecodedFrame(TranscodeRun* run, InputStreamRecord* ist, AVFrame* frame, DecodedFramePlace* place,
                             VideoWork* work, VideoWork* gap)
{
    TranscodeContext* context = run->context;
    const bool video = place->video;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        if (!(place->inSegment || place->dividedAtStart) || run->inputStreams[ost->sourceIndex] != ist ||
            !ost->encodingNeeded)
            continue;
        if (!video && TakeDividedSoundFrame(run, ost, ist, frame))
            continue;
        if (place->dividedAtStart)
            continue;
        if (!video)
            EncodeAudio(run, ost, ist, frame);
        else
        {
            // The picture before: one of this segment's, or one that shows at its start (before it,
            // or the last the segments before took, laid before their end a frame early).
            const bool hasPrevious =
                ist->shownPicture && (ost->frameNumber > 0 || ist->shownPicturePts < context->startTime ||
                                      ist->shownPicturePts == run->record->segmentLastPicture);
            VideoPlanEntry entry = PlanVideoFrames(run, ost, ist, hasPrevious);
            place->held = place->held || entry.cut;
            if (entry.previousCount > 0)
            {
                VideoPlanEntry before = entry;
                before.frameCount = entry.previousCount;
                before.previousCount = 0;
                before.cut = false;
                gap->entries.push_back(before);
                entry.firstPts += entry.previousCount;
                entry.firstFrameNumber += entry.previousCount;
                entry.previousCount = 0;
            }
            if (entry.frameCount > 0)
            {
                work->entries.push_back(entry);
                if (run->lastPictureTaken < ist->pts ||
                    (run->lastPictureTaken == ist->pts && frame->pkt_pos > run->lastPictureTakenPos))
                {
                    run->lastPictureTaken = ist->pts;
                    run->lastPictureTakenPos = frame->pkt_pos;
                }
            }
        }
    }
}

// Keeps the copies of the frame that later frames need: the picture showing now, the last picture
// an output took, and a frame held for the segment's end.
static void KeepDecodedFrame(TranscodeRun* run, InputStreamRecord* ist, AVFrame* frame, const DecodedFramePlace& place,
                             bool taken)
{
    if (place.video && (place.inSegment || place.showsBefore))
    {
        av_frame_free(&ist->shownPicture);
        ist->shownPicture = av_frame_clone(frame);
        if (!ist->shownPicture)
            TranscodeFail(run, "Could not allocate picture\n");
        ist->shownPicturePts = ist->pts;
    }
    if (taken)
    {
        av_frame_free(&ist->lastPicture);
        ist->lastPicture = av_frame_clone(frame);
        if (!ist->lastPicture)
            TranscodeFail(run, "Could not allocate picture\n");
        ist->lastPicturePts = ist->pts;
        ist->lastPictureEnd = ist->nextPts;
    }
    if (place.held && (place.video || ist->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO))
    {
        AVFrame* copy = av_frame_clone(frame);
        if (!copy)
            TranscodeFail(run, "Could not allocate picture\n");
        ist->heldPictures.push_back({copy, ist->pts, ist->nextPts});
    }
}

static void HandDecodedFrame(TranscodeRun* run, InputStreamRecord* ist, AVFrame* frame)
{
    TranscodeContext* context = run->context;
    bool started = context->startTime == 0 || ist->pts >= context->startTime;
    DecodedFramePlace place = PlaceDecodedFrame(run, ist, frame);
    const bool video = place.video;
    if (video && place.inSegment)
        ShowStillAtSegmentStart(run, ist);
    VideoWork work;
    VideoWork gap; // the picture before, repeated where this one comes after a gap
    PlanDecodedFrame(run, ist, frame, &place, &work, &gap);
    if (!gap.entries.empty())
    {
        gap.picture.reset(av_frame_clone(ist->shownPicture));
        if (!gap.picture)
            TranscodeFail(run, "Could not allocate picture\n");
        gap.pts = ist->shownPicturePts;
        DispatchVideoWork(run, ist, gap);
    }
    KeepDecodedFrame(run, ist, frame, place, !work.entries.empty());
    // Every picture is decorated, also one that no output stream takes: the decorations follow the
    // source's time.
    if (video && (!work.entries.empty() || DecoratesPictures(run) || context->deinterlace))
    {
        work.picture.reset(av_frame_clone(frame));
        if (!work.picture)
            TranscodeFail(run, "Could not allocate picture\n");
        work.pts = ist->pts;
        DispatchVideoWork(run, ist, work);
    }
    if (started)
        ist->isStart = 0;
}

// Hands the held frames on again: each goes into the segment or is held anew. Only those of
// `only`'s streams, where it is given (AVMEDIA_TYPE_UNKNOWN: all), and those streams' times stay
// where they had been read to.
static void HandOnHeldFrames(TranscodeRun* run, AVMediaType only)
{
    const bool soundAlone = only != AVMEDIA_TYPE_UNKNOWN;
    for (InputStreamRecord* ist : run->inputStreams)
    {
        if (soundAlone && ist->stream->codecpar->codec_type != only)
            continue;
        std::vector<InputStreamRecord::HeldPicture> pictures;
        pictures.swap(ist->heldPictures);
        struct Owner
        {
            std::vector<InputStreamRecord::HeldPicture>& pictures;
            ~Owner()
            {
                for (InputStreamRecord::HeldPicture& held : pictures)
                    av_frame_free(&held.frame);
            }
        } owner{pictures};
        const int64_t pts = ist->pts, nextPts = ist->nextPts;
        for (InputStreamRecord::HeldPicture& held : pictures)
        {
            ist->pts = held.pts;
            ist->nextPts = held.nextPts;
            HandDecodedFrame(run, ist, held.frame);
        }
        if (soundAlone && !pictures.empty())
        {
            ist->pts = pts;
            ist->nextPts = nextPts;
        }
    }
}

void TakeHeldPictures(TranscodeRun* run)
{
    run->endTime = INT64_MAX;
    run->soundWaitsFrom = 0;
    run->picturesWaitFrom = INT64_MAX;
    HandOnHeldFrames(run, AVMEDIA_TYPE_UNKNOWN);
    ReleaseHeldCopies(run);
}

bool PicturesHeldToTheBrim(const TranscodeRun* run)
{
    for (const InputStreamRecord* ist : run->inputStreams)
        if (ist->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && ist->heldPictures.size() >= kMostHeldPictures)
            return true;
    return false;
}

void HoldSoundFrom(TranscodeRun* run, double outputSeconds)
{
    if (outputSeconds <= run->soundWaitsFrom)
        return;
    run->soundWaitsFrom = outputSeconds;
    HandOnHeldFrames(run, AVMEDIA_TYPE_AUDIO);
}

void ReleaseHeldSound(TranscodeRun* run)
{
    if (run->soundWaitsFrom <= 0)
        return;
    run->soundWaitsFrom = 0;
    HandOnHeldFrames(run, AVMEDIA_TYPE_AUDIO);
}

void HoldPicturesFrom(TranscodeRun* run, int64_t from)
{
    if (run->endTime == INT64_MAX)
        run->picturesWaitFrom = from;
}

void ReleaseHeldPictures(TranscodeRun* run)
{
    if (run->picturesWaitFrom == INT64_MAX)
        return;
    run->picturesWaitFrom = INT64_MAX;
    HandOnHeldFrames(run, AVMEDIA_TYPE_VIDEO);
}

static int DecodeSubtitle(TranscodeRun* run, InputStreamRecord* ist, AVPacket* packet)
{
    if (!packet)
        return 0;
    AVSubtitle subtitle;
    int gotSubtitle = 0;
    if (avcodec_decode_subtitle2(ist->decoder, &subtitle, &gotSubtitle, packet) < 0)
        return -1;
    if (!gotSubtitle)
        return 0;
    int64_t pts = subtitle.pts;
    if (pts == AV_NOPTS_VALUE && packet->pts != AV_NOPTS_VALUE)
        pts = av_rescale_q(packet->pts, ist->stream->time_base, AV_TIME_BASE_Q);
    struct SubtitleOwner
    {
        AVSubtitle* subtitle;
        ~SubtitleOwner()
        {
            avsubtitle_free(subtitle);
        }
    } owner{&subtitle};
    if (InSegment(run, ist->pts))
        for (OutputStreamRecord* ost : run->outputStreams)
            if (run->inputStreams[ost->sourceIndex] == ist && ost->encodingNeeded)
                EncodeSubtitle(run, ost, ist, &subtitle, pts);
    return 0;
}

// A sound stream whose codec changes on its stream (a channel's programme in AC-3 after an advert in
// MP2, on one PID) is decoded with the new codec from the change on: the decoder gives out what it
// holds and is replaced, and the log says so where the change falls in the part written. (The
// reader gives the stream's parser the new codec, ParserSwitch; the decoder is opened from the
// codec the stream had at the start.) Only a change the stream confirms is followed, never a
// damaged frame that looks like another codec's (SoundChangeProof).
static void FollowSoundCodecChange(TranscodeRun* run, InputStreamRecord* ist, const AVPacket* packet)
{
    if (!packet || !ist->decoder || ist->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return;
    const AVCodecID was = ist->decoder->codec_id, now = StreamSoundCodec(ist->stream, packet);
    if (!SoundFamilyChanges(was, now))
        return;
    const AVCodec* codec = avcodec_find_decoder(now);
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder)
        return;
    decoder->pkt_timebase = ist->stream->time_base;
    decoder->thread_count = 1;
    CopyStreamConfig(ist->stream, decoder);
    if (EngineOpenCodec(decoder, codec) < 0)
    {
        avcodec_free_context(&decoder);
        return;
    }
    ProcessInputPacket(run, ist, nullptr);
    EngineCloseCodec(ist->decoder);
    avcodec_free_context(&ist->decoder);
    ist->decoder = decoder;
    // A part of a split that starts after the change holds the new codec's sound alone.
    if (ist->pts < run->context->startTime)
        return;
    ConverterMessage(
        "%sThe sound of stream #%d.%d changes from %s to %s at %.2f s%s: it is decoded as %s from there on\n",
        SplitPartLineStart(run).c_str(), ist->fileIndex, ist->streamIndex, avcodec_get_name(was), avcodec_get_name(now),
        (ist->pts - run->context->startTime) / kMicrosecondsPerSecond,
        SplitsIntoParts(run->context) ? " of this part" : "", avcodec_get_name(now));
}

// A packet of a stream copied: left out, held until the segment's end is known, or copied to the
// outputs, each frame of its own where copied sound's codec changes inside it.
static int CopyInputPacket(TranscodeRun* run, InputStreamRecord* ist, AVPacket* packet)
{
    AVStream* st = ist->stream;
    if (!packet)
        return 0;
    // Where copied sound's codec changes, the parser of the codec before hands the first frame
    // of the codec after it on with its own last one (MP2 that comes back after AC-3): each goes
    // on as a packet of its own, or the copy would leave that frame out with the other's.
    const int ownEnd = st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && packet->buf
                           ? SoundFamilyEnd(packet->data, packet->size)
                           : packet->size;
    if (ownEnd > 0 && ownEnd < packet->size)
    {
        media::PacketPtr rest(av_packet_clone(packet));
        if (!rest)
            TranscodeFail(run, "Could not copy packet\n");
        rest->data += ownEnd;
        rest->size -= ownEnd;
        if (packet->duration > 0 && rest->dts != AV_NOPTS_VALUE)
            rest->dts += packet->duration;
        if (packet->duration > 0 && rest->pts != AV_NOPTS_VALUE)
            rest->pts += packet->duration;
        rest->duration = 0;
        packet->size = ownEnd;
        const int result = ProcessInputPacket(run, ist, packet);
        if (result < 0)
            return result;
        return ProcessInputPacket(run, ist, rest.get());
    }
    if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        NoteCopiedSound(run, ist, packet);
    if (CopyWaitsForTheEnd(run, ist))
    {
        AVPacket* held = av_packet_clone(packet);
        if (!held)
            TranscodeFail(run, "Could not copy packet\n");
        ist->heldCopies.push_back(held);
        // No room for more: what is held is written as though the source ended here.
        if (ist->heldCopies.size() >= kMostHeldSoundFrames)
            ReleaseHeldCopies(run);
    }
    else if (InSegment(run, ist->pts) || ReturnedBeforeTheStart(run, ist, packet))
        CopyToOutputs(run, ist, packet);
    // The cut stream has gone on: the cut comes after what it has left behind.
    if (ist == run->copyCut && run->endTime == INT64_MAX)
        WriteHeldCopies(run, EarliestCopyCut(run), true);
    if (packet->duration > 0)
        ist->nextPts = ist->pts + av_rescale_q(packet->duration, st->time_base, AV_TIME_BASE_Q);
    return 0;
}

// A copy of pictures that an edit list trims between two key pictures keeps the pictures from the
// key picture before the cut (`lead`), as a copy can start only at a key picture: a target of the
// MP4 family hides them behind an edit list of its own, any other shows them, and the job's
// summary says how many and how to cut exactly at the trim.
static void NoteKeptBeforeTheTrim(TranscodeRun* run, const InputStreamRecord* ist,
                                  const std::vector<media::PacketPtr>& lead)
{
    bool shown = false;
    for (const OutputStreamRecord* ost : run->outputStreams)
        shown = shown || (run->inputStreams[ost->sourceIndex] == ist && !ost->encodingNeeded &&
                          !IsMp4Family(run->context->outputFiles[ost->fileIndex]->oformat));
    const AVStream* st = ist->stream;
    int64_t first = INT64_MAX;
    for (const media::PacketPtr& held : lead)
        first = std::min(first, held->pts != AV_NOPTS_VALUE ? held->pts : held->dts);
    if (!run->record || !shown || first == INT64_MAX || first == AV_NOPTS_VALUE || st->start_time == AV_NOPTS_VALUE)
        return;
    run->record->trimPicturesKept += static_cast<int>(lead.size());
    run->record->trimSecondsKept += std::max<int64_t>(0, st->start_time - first) * av_q2d(st->time_base);
}

// The time of a decoded frame and of the one after it (microseconds), from its own time, else from
// the frame before.
static void TimeDecodedFrame(InputStreamRecord* ist, const AVFrame* frame)
{
    const AVStream* st = ist->stream;
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
    {
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
            ist->pts = av_rescale_q(frame->best_effort_timestamp, st->time_base, AV_TIME_BASE_Q);
        else
            ist->pts = ist->nextPts;
        int64_t duration =
            frame->pkt_duration > 0
                ? av_rescale_q(frame->pkt_duration, st->time_base, AV_TIME_BASE_Q)
                : (ist->decoder->framerate.num ? av_rescale_q(1, av_inv_q(ist->decoder->framerate), AV_TIME_BASE_Q)
                                               : 0);
        ist->nextPts = ist->pts + duration;
    }
    else
    {
        if (frame->pts != AV_NOPTS_VALUE)
            ist->pts = av_rescale_q(frame->pts, st->time_base, AV_TIME_BASE_Q);
        else
            ist->pts = ist->nextPts;
        if (frame->sample_rate > 0)
            ist->nextPts = ist->pts + static_cast<int64_t>(frame->nb_samples) * AV_TIME_BASE / frame->sample_rate;
    }
}

int ProcessInputPacket(TranscodeRun* run, InputStreamRecord* ist, AVPacket* packet)
{
    AVStream* st = ist->stream;
    // A copy leaves out what an edit list cuts, as a decoder does (after the pictures it needs).
    if (packet && !ist->decodingNeeded)
    {
        std::vector<media::PacketPtr> lead;
        if (!ist->editCut.Take(packet, st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO, &lead))
            return 0;
        // PCM is cut at the trim's very sample: it needs no frame before the cut.
        if (!lead.empty() && PcmBytesPerSample(st->codecpar) > 0)
        {
            lead.clear();
            CutPcmBefore(packet, st, st->start_time);
        }
        if (!lead.empty() && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            NoteKeptBeforeTheTrim(run, ist, lead);
        for (media::PacketPtr& held : lead)
        {
            const int result = ProcessInputPacket(run, ist, held.get());
            if (result < 0)
                return result;
        }
    }
    if (ist->nextPts == AV_NOPTS_VALUE)
        ist->nextPts = ist->pts;
    if (packet && packet->dts != AV_NOPTS_VALUE)
        ist->nextPts = ist->pts = av_rescale_q(packet->dts, st->time_base, AV_TIME_BASE_Q);
    if (packet && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && ist->pts >= run->context->startTime)
        ist->pictureRead = true;

    if (!ist->decodingNeeded)
        return CopyInputPacket(run, ist, packet);
    if (st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
        return DecodeSubtitle(run, ist, packet);

    FollowSoundCodecChange(run, ist, packet);
    int result = avcodec_send_packet(ist->decoder, packet);
    if (result < 0 && result != AVERROR_EOF)
        return result;
    for (;;)
    {
        result = avcodec_receive_frame(ist->decoder, ist->frame);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            break;
        if (result < 0)
            return result;
        AVFrame* frame = ist->frame;
        TimeDecodedFrame(ist, frame);
        HandDecodedFrame(run, ist, frame);
        av_frame_unref(frame);
    }
    if (!packet && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        HoldLastPicture(run, ist);
    return 0;
}

void DrainDecoder(TranscodeRun* run, InputStreamRecord* ist)
{
    ProcessInputPacket(run, ist, nullptr);
}

void FlushEncoders(TranscodeRun* run)
{
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        if (!ost->encodingNeeded || !avcodec_is_open(ost->encoder))
            continue;
        AVMediaType type = ost->encoder->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO)
        {
            // Sound held after a step in its time is the end of a pause (or the sound's last frames).
            if (!ost->steppedSound.empty())
                TakeSteppedSound(run, ost, run->inputStreams[ost->sourceIndex], true);
            if (ost->resampler)
                ResampleIntoFifo(run, ost, nullptr);
            EncodeAudioFrames(run, ost, true);
        }
        else if (type == AVMEDIA_TYPE_VIDEO)
        {
            // The end goes behind the pictures still on their way to the encoder.
            VideoWork end;
            VideoPlanEntry entry;
            entry.ost = ost;
            entry.firstPts = ost->syncOpts;
            entry.firstFrameNumber = ost->frameNumber;
            end.entries.push_back(entry);
            DispatchVideoWork(run, run->inputStreams[ost->sourceIndex], end);
        }
    }
}
