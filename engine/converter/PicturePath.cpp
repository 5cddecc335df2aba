// The picture path of the transcode loop: a decoded picture is decorated (and deinterlaced), planned
// onto each output stream's frames (at its own times, or on frames of constant rate with the gaps
// filled and the room at a part's end), shown as SDR where it is HDR, cropped, scaled and padded,
// and handed to the encoders; pictures repeated or held to fill a stretch, and the still that shows
// at a segment's start or end.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "engine/converter/PicturePath.h"

#include "common/MediaHandles.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/HdrToSdr.h"
#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/PacketWriting.h"
#include "engine/converter/PathCommon.h"
#include "engine/converter/PipelineSubmit.h"
#include "engine/converter/RunningConversions.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/converter/TranscodeRun.h"
#include "engine/FaultSeam.h"
#include "engine/media/PictureColour.h"
#include "engine/media/ShownPicture.h"
#include "engine/media/ShownShapeFit.h"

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
#include <libavutil/csp.h>
#include <libavutil/imgutils.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace
{
const double kMillisecondTimeBase = 0.001;
// Pictures whose times lie closer than this (microseconds) have the same time.
const int64_t kSamePictureTime = 1000;
// A picture that ends within this of an output frame's start (in frames) ends before it. Segment
// starts are whole microseconds, a little off the frame times of the whole output: a tenth of a
// thousandth of a frame is more than that rounding at any rate the converter keeps.
const double kCoverEpsilon = 1e-4;
// Scaling splits the picture across a thread per this many source pixels (half a 720p picture),
// up to kMostScalerThreads; the slices give exactly the picture one thread gives. Every share
// costs CPU time of its own (the rows the filter needs on both sides of a seam are scaled twice,
// and the threads wake for each picture), so pictures below 720p scale on one thread. A 720p
// picture on one thread takes longer than a small encoder needs for its frame: the picture stage
// then holds up the whole conversion (a 720p source to a phone's size waited there a third of
// its time).
const int kPixelsPerScalerThread = 1280 * 720 / 2;
const int kMostScalerThreads = 4;
// Target pictures kept per video stream for the encoders to release: the deepest encoder queue
// and the pictures an encoder holds back for its B-frames.
const size_t kMostSparePictures = 48;

// Each plane's pointer moved right by x pixels and down by y lines, chroma planes subsampled.
void OffsetPlanes(const AVPixFmtDescriptor* desc, uint8_t* data[4], const int linesize[4], int x, int y)
{
    int steps[4] = {};
    av_image_fill_max_pixsteps(steps, nullptr, desc);
    for (int p = 0; p < 4 && data[p]; ++p)
    {
        bool chroma = (p == 1 || p == 2) && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
        int px = chroma ? x >> desc->log2_chroma_w : x;
        int py = chroma ? y >> desc->log2_chroma_h : y;
        data[p] += static_cast<ptrdiff_t>(py) * linesize[p] + static_cast<ptrdiff_t>(px) * steps[p];
    }
}

// Linear-blend deinterlacing of 8-bit planar pictures, in place. False for other formats.
bool DeinterlacePicture(AVFrame* picture)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    if (!(desc->flags & AV_PIX_FMT_FLAG_PLANAR) || (desc->flags & AV_PIX_FMT_FLAG_RGB) || desc->comp[0].depth != 8)
        return false;
    std::vector<uint8_t> previous;
    for (int p = 0; p < 3 && picture->data[p]; ++p)
    {
        int height = p ? AV_CEIL_RSHIFT(picture->height, desc->log2_chroma_h) : picture->height;
        int width = p ? AV_CEIL_RSHIFT(picture->width, desc->log2_chroma_w) : picture->width;
        previous.assign(picture->data[p], picture->data[p] + width);
        for (int y = 1; y + 1 < height; ++y)
        {
            uint8_t* row = picture->data[p] + y * picture->linesize[p];
            const uint8_t* below = row + picture->linesize[p];
            for (int x = 0; x < width; ++x)
            {
                uint8_t current = row[x];
                row[x] = static_cast<uint8_t>((previous[x] + 2 * current + below[x] + 2) >> 2);
                previous[x] = current;
            }
        }
    }
    return true;
}
} // namespace

// The codes of the pad colour, given as BT.601 full-range Y, U, V (as -padcolor writes an RGB
// colour), in the output's matrix and range: black is 16 in a limited-range output and 0 in a
// full-range one, and a colour keeps its look in BT.709's codes.
static void PadCodes(const int color[3], const OutputStreamRecord* ost, int codes[3])
{
    const double y = color[0] / 255.0, pb = (color[1] - 128) / 255.0, pr = (color[2] - 128) / 255.0;
    double rgb[3] = {y + 1.402 * pr, 0, y + 1.772 * pb};
    rgb[1] = (y - 0.299 * rgb[0] - 0.114 * rgb[2]) / 0.587;
    for (double& c : rgb)
        c = std::min(1.0, std::max(0.0, c));
    const AVLumaCoefficients* luma = av_csp_luma_coeffs_from_avcsp(ost->targetMatrix);
    const double kr = luma ? av_q2d(luma->cr) : 0.299, kb = luma ? av_q2d(luma->cb) : 0.114;
    const double outY = kr * rgb[0] + (1 - kr - kb) * rgb[1] + kb * rgb[2];
    const double outPb = (rgb[2] - outY) / (2 * (1 - kb)), outPr = (rgb[0] - outY) / (2 * (1 - kr));
    const double lumaScale = ost->targetFull ? 255 : 219, chromaScale = ost->targetFull ? 255 : 224;
    codes[0] = static_cast<int>(lrint((ost->targetFull ? 0 : 16) + lumaScale * outY));
    codes[1] = std::min(255, static_cast<int>(lrint(128 + chromaScale * outPb)));
    codes[2] = std::min(255, static_cast<int>(lrint(128 + chromaScale * outPr)));
}

// Fills a whole picture with the pad colour (Y, U, V); pictures that are not YUV become black.
static void FillPadColor(AVFrame* picture, const int color[3])
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    bool yuv = !(desc->flags & AV_PIX_FMT_FLAG_RGB) && (desc->flags & AV_PIX_FMT_FLAG_PLANAR);
    for (int p = 0; p < 4 && picture->data[p]; ++p)
    {
        bool chroma = p == 1 || p == 2;
        int height = chroma ? AV_CEIL_RSHIFT(picture->height, desc->log2_chroma_h) : picture->height;
        int value = yuv && p < 3 ? color[p] : (p == 3 ? 255 : 0);
        int depth = desc->comp[0].depth;
        for (int y = 0; y < height; ++y)
        {
            uint8_t* row = picture->data[p] + y * picture->linesize[p];
            if (depth > 8)
            {
                uint16_t wide = static_cast<uint16_t>(value << (depth - 8));
                for (int x = 0; x < picture->linesize[p] / 2; ++x)
                    reinterpret_cast<uint16_t*>(row)[x] = wide;
            }
            else
                memset(row, value, picture->linesize[p]);
        }
    }
}

// Fills luma columns [fromX, toX) of a planar 8-bit YUV picture with the pad colour.
static void FillPadColumns(AVFrame* picture, const int color[3], int fromX, int toX)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    if ((desc->flags & AV_PIX_FMT_FLAG_RGB) || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR) || desc->comp[0].depth > 8)
        return;
    for (int p = 0; p < 3 && picture->data[p]; ++p)
    {
        const bool chroma = p == 1 || p == 2;
        const int shift = chroma ? desc->log2_chroma_w : 0;
        const int height = chroma ? AV_CEIL_RSHIFT(picture->height, desc->log2_chroma_h) : picture->height;
        const int from = fromX >> shift, to = AV_CEIL_RSHIFT(toX, shift);
        for (int y = 0; y < height; ++y)
            memset(picture->data[p] + y * picture->linesize[p] + from, color[p], to - from);
    }
}

// Decorates (and deinterlaces) a decoded picture in place, in buffers of its own.
static void PrepareVideoFrame(TranscodeRun* run, AVFrame* picture, int64_t pts, int turn)
{
    const bool decorated = DecoratesPictures(run);
    if (!run->context->deinterlace && !decorated && !turn)
        return;
    // The decorations and the deinterlacer must never draw into the decoder's own buffers.
    if ((run->context->deinterlace || decorated) && av_frame_make_writable(picture) < 0)
        return;
    // Fields are rows of the stored picture: deinterlaced before the picture is turned to stand as
    // it is shown, and decorated after.
    if (run->context->deinterlace && !DeinterlacePicture(picture))
        ConverterMessage("Deinterlacing failed\n");
    if (turn && !media::TurnPicture(picture, turn))
        TranscodeFail(run, "Cannot turn the picture\n");
    if (decorated)
        DecoratePicture(run, picture, pts);
}

static bool HasPadBands(const OutputStreamRecord* ost)
{
    return ost->padTop || ost->padBottom || ost->padLeft || ost->padRight;
}

void AllocateTargetPicture(TranscodeRun* run, OutputStreamRecord* ost)
{
    AVCodecContext* enc = ost->encoder;
    ost->picture = av_frame_alloc();
    if (!ost->picture)
        TranscodeFail(run, "Cannot allocate temp picture, check pix fmt\n");
    ost->picture->format = enc->pix_fmt;
    ost->picture->width = enc->width;
    ost->picture->height = enc->height;
    if (enc->width <= 0 || enc->height <= 0 || av_frame_get_buffer(ost->picture, 0) < 0)
        TranscodeFail(run, "Cannot allocate temp picture, check pix fmt\n");
    // The pad bands keep this colour: only the inner rectangle is scaled into from now on.
    if (HasPadBands(ost))
    {
        int codes[3];
        PadCodes(run->context->padColor, ost, codes);
        FillPadColor(ost->picture, codes);
    }
}

// The scaler and target picture of an output stream for a source of this size and format, made
// again where `reshaped` (the pad bands moved).
static void PrepareVideoConversion(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist,
                                   const AVFrame* picture, bool reshaped)
{
    AVCodecContext* enc = ost->encoder;
    bool first = ost->sourceFormat < 0;
    const bool resized = picture->width != ost->sourceWidth || picture->height != ost->sourceHeight ||
                         picture->format != ost->sourceFormat;
    // A stream that starts converting part-way for a picture of its own size and format (one
    // whose matrix is not the stream's, as VP8 pictures, BT.601 always, at HD sizes) has no scaler yet.
    if (!first && !resized && !reshaped && ost->scaler)
        return;
    int flags = SWS_SPLINE;
    if (first)
    {
        int64_t configured = SWS_BICUBIC;
        if (run->context->scalerOptions)
            av_opt_get_int(run->context->scalerOptions, "sws_flags", 0, &configured);
        flags = static_cast<int>(configured);
    }
    else if (resized)
    {
        ConverterMessage("Input Stream #%d.%d frame size changed to %dx%d, %s\n", ist->fileIndex, ist->streamIndex,
                         picture->width, picture->height,
                         av_get_pix_fmt_name(static_cast<AVPixelFormat>(picture->format)));
        // The crop bands keep their proportion to the picture and stay even.
        auto scale = [](int band, int now, int before) { return before ? (band * now / before) & ~1 : 0; };
        ost->cropTop = scale(ost->cropTop, picture->height, ost->sourceHeight);
        ost->cropBottom = scale(ost->cropBottom, picture->height, ost->sourceHeight);
        ost->cropLeft = scale(ost->cropLeft, picture->width, ost->sourceWidth);
        ost->cropRight = scale(ost->cropRight, picture->width, ost->sourceWidth);
    }
    sws_freeContext(ost->scaler);
    ost->scaler = nullptr;
    int sourceWidth = picture->width - ost->cropLeft - ost->cropRight;
    int sourceHeight = picture->height - ost->cropTop - ost->cropBottom;
    int targetWidth = enc->width - ost->padLeft - ost->padRight;
    int targetHeight = enc->height - ost->padTop - ost->padBottom;
    if (sourceWidth > 0 && sourceHeight > 0 && targetWidth > 0 && targetHeight > 0)
        ost->scaler = sws_alloc_context();
    int threads = RunningConversions::ThreadsForPictures(static_cast<int64_t>(sourceWidth) * sourceHeight,
                                                         kPixelsPerScalerThread, kMostScalerThreads);
    // Conversions side by side share the cores: the scaler takes no more than the codecs' share.
    if (run->context->threadCount == 0 && run->codecThreads > 0)
        threads = std::min(threads, run->codecThreads);
    const struct
    {
        const char* name;
        int64_t value;
    } settings[] = {{"srcw", sourceWidth}, {"srch", sourceHeight}, {"src_format", picture->format},
                    {"dstw", targetWidth}, {"dsth", targetHeight}, {"dst_format", enc->pix_fmt},
                    {"sws_flags", flags},  {"threads", threads}};
    bool configured = ost->scaler != nullptr;
    for (const auto& setting : settings)
        configured = configured && av_opt_set_int(ost->scaler, setting.name, setting.value, 0) >= 0;
    const bool sourceFull = media::IsFullRange(picture, ist->stream->codecpar);
    if (!configured || !media::SetScalerRange(ost->scaler, sourceFull, ost->targetFull) ||
        sws_init_context(ost->scaler, nullptr, nullptr) < 0 ||
        !media::SetScalerColour(ost->scaler, media::PictureMatrix(picture, ist->stream->codecpar), sourceFull,
                                ost->targetMatrix, ost->targetFull))
        TranscodeFail(run, "Cannot get resampling context\n");
    ost->sourceWidth = picture->width;
    ost->sourceHeight = picture->height;
    ost->sourceFormat = picture->format;
}

// Whether the output stream keeps the pictures at their own times: a container of variable rate,
// unless a rate was asked (or the source's rate varies, and its average is held as if asked).
bool KeepsPictureTimes(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const TranscodeContext* context = run->context;
    const int method = context->videoSyncMethod;
    const bool evenRate = context->frameRateAsked || context->frameRateEvened;
    return method == 2 ||
           (method < 0 && !evenRate && (context->outputFiles[ost->fileIndex]->oformat->flags & AVFMT_VARIABLE_FPS));
}

// Whether the output stream's clock follows the pictures' times at all: a millisecond time base is
// left to the pictures' own times, unless the user asked for the rate (or it is held as asked).
static bool FollowsPictureTimes(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const TranscodeContext* context = run->context;
    const double timeBase = av_q2d(ost->encoder->time_base);
    const int method = context->videoSyncMethod;
    const bool evenRate = context->frameRateAsked || context->frameRateEvened;
    const bool timed = timeBase > kMillisecondTimeBase || (evenRate && timeBase >= kMillisecondTimeBase);
    return method > 0 || (method && timed);
}

// Whether the output stream lays the pictures on the frames of its rate, whose grid a split's parts
// keep from the whole output: so does a container of variable rate that keeps the pictures' own
// times (FLV, Matroska), on frames of its encoder's rate. Counted from a part's own start (cut at a
// copied sound packet, off those frames), its pictures lay up to half a frame off its sound, and
// the picture that shows at the cut went to the part before, a frame past the other containers'.
bool OnOutputGrid(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    return FollowsPictureTimes(run, ost);
}

// The frame of the whole output's grid where a split's part starts: the one its cut falls in. The
// cut's sound packet can come after a picture that still shows at the cut was taken (the source
// lays it before the packet): then the part before ended a frame past the cut's, and this part
// starts on the frame after that part's last, so no picture is repeated at the join.
static int64_t SegmentGridStart(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const double startFrames = run->record->segmentStartOffset / av_q2d(ost->encoder->time_base);
    const int64_t written = run->record->segmentGridFrame;
    if (written != INT64_MIN && fabs(written - startFrames) < 1.0)
        return written;
    return llrint(startFrames);
}

// How far (in frames) the segment starts inside its first frame on the whole output's grid.
double SegmentFrameShift(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    if (!run->record || run->record->segmentStartOffset <= 0 || !OnOutputGrid(run, ost))
        return 0.0;
    const double startFrames = run->record->segmentStartOffset / av_q2d(ost->encoder->time_base);
    return startFrames - SegmentGridStart(run, ost);
}

double SegmentFrames(const TranscodeRun* run, const OutputStreamRecord* ost, int64_t time)
{
    const double timeBase = av_q2d(ost->encoder->time_base);
    return (time - run->context->startTime) / kMicrosecondsPerSecond / timeBase + SegmentFrameShift(run, ost);
}

// How many output frames a gap of delta frames before a picture spans. In a format whose clock can
// jump (MPEG TS and PS), a jump beyond the discontinuity threshold is a broken or restarted clock,
// not a gap: none. Elsewhere (Matroska, MP4) a gap of any length is a still stretch (a screen
// recorder idle for a while). No gap is filled beyond what the input's duration leaves for the
// output.
static int GapFrames(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, double delta, double timeBase)
{
    TranscodeContext* context = run->context;
    const bool clockJumps = context->inputFiles[ist->fileIndex]->iformat->flags & AVFMT_TS_DISCONT;
    if (clockJumps && delta * timeBase > context->dtsDeltaThreshold)
        return 0;
    double count = delta;
    int64_t duration = context->inputFiles[ist->fileIndex]->duration;
    if (duration > 0 && duration != AV_NOPTS_VALUE)
    {
        double remaining = SegmentFrames(run, ost, duration) - ost->syncOpts;
        count = std::min(count, std::max(1.0, remaining));
    }
    return static_cast<int>(std::max(1L, lrint(count)));
}

// Whether the output stream's next frame starts at or past the end of the input's length (in a
// format whose clock cannot jump, where that length is the pictures' own).
static bool PastInputEnd(const TranscodeRun* run, const OutputStreamRecord* ost, const InputStreamRecord* ist,
                         double timeBase)
{
    const TranscodeContext* context = run->context;
    const AVFormatContext* input = context->inputFiles[ist->fileIndex];
    if ((input->iformat->flags & AVFMT_TS_DISCONT) || input->duration <= 0 || input->duration == AV_NOPTS_VALUE)
        return false;
    return ost->syncOpts >= llrint(SegmentFrames(run, ost, input->duration));
}

// Where the segment before ended by repeating its last picture up to its end: how many of the frames
// before this segment's start (0 or less) the whole output's grid had reached with the pictures
// before, where the next picture's gap begins. The whole output lays a picture up to a frame early
// (a rate above the source's); counted from the segment's start, the first picture after such a
// gap came a frame before where the whole output has it.
static int64_t FramesRepeatedBeforeStart(const TranscodeRun* run, const OutputStreamRecord* ost, bool hasPrevious)
{
    const JobRecord* record = run->record;
    if (!record || !hasPrevious || ost->frameNumber != 0 || record->segmentStartOffset <= 0 ||
        record->segmentPlanFrame == INT64_MIN || KeepsPictureTimes(run, ost) || !OnOutputGrid(run, ost) ||
        record->segmentGridFrame != SegmentGridStart(run, ost))
        return 0;
    return std::min<int64_t>(0, record->segmentPlanFrame - SegmentGridStart(run, ost));
}

// A container of variable rate keeps the pictures at their own times, unless a rate was asked: the
// lag the pictures come with since one had the time of the one before it. A picture that comes
// sooner than a frame after the one before (a source faster than the output's time base) is
// dropped (0 frames). A part's first picture after a split has no picture before it in the part:
// one whose time lies before the cut (a join pushed it past the part before, which did not take it)
// takes the part's first frame, as it took that frame in the whole output.
static int PlanVariableRateLag(const TranscodeRun* run, OutputStreamRecord* ost, bool sameTime, double lagged,
                               int64_t own)
{
    const bool lateAtCut = ost->frameNumber == 0 && run->record->segmentLastPicture != INT64_MIN;
    if (!sameTime && lateAtCut && lagged <= -0.6)
        ost->pictureLag = std::max<int64_t>(0, ost->syncOpts - own);
    else if (!sameTime && lagged <= -0.6)
        return 0;
    else if (!sameTime && lagged > 0.6)
    {
        ost->syncOpts = std::max<int64_t>(ost->syncOpts, own);
        ost->pictureLag = std::max<int64_t>(0, ost->syncOpts - own);
    }
    return 1;
}

// An output of constant rate: a picture that comes delta frames after the frame the stream has
// reached, of which `carried` lie before the segment's start, leaves a gap that the picture before
// fills (*previous copies of it), or that it fills itself where there is none before it; a picture
// that would come late past the source's end is not written (*frameCount 0).
static void PlanConstantRateGaps(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, bool hasPrevious,
                                 double delta, int64_t carried, double timeBase, int* frameCount, int* previous)
{
    if (delta - carried > kGapFrames)
    {
        // The picture before shows until this one's time, so it fills the gap (a still stretch
        // of a screen recording), and this one starts at its own time, not seconds early where
        // the gap starts. The first picture has none before it and fills the gap itself.
        // Where the segment before repeated the picture before up to its end, the gap counts
        // from where the whole output's was, its frames before this segment's start already
        // written.
        const int gap = GapFrames(run, ost, ist, delta - carried, timeBase) + static_cast<int>(carried);
        if (gap > 0 && hasPrevious)
            *previous = gap;
        else
            *frameCount = std::max(1, gap);
    }
    else if (delta < 0 && PastInputEnd(run, ost, ist, timeBase))
    {
        // A picture that would come late, in a frame that starts at or past the source's end
        // (rounded to a frame), is not written: the output would run a frame past its source
        // (and its parts, cut at the source's end, hold one picture less than it). A recording
        // whose last pictures come faster than the output's rate gets there less than half a
        // frame late.
        *frameCount = 0;
    }
}

// An output stream that follows the pictures' times (syncFrames: this one's, in its frames): how
// many frames the picture takes (*frameCount), after how many copies of the one before it
// (*previous).
static void PlanFollowedTimes(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, bool hasPrevious,
                              double syncFrames, double timeBase, int* frameCount, int* previous)
{
    double delta = syncFrames - ost->syncOpts;
    // Two captures joined with their clocks carried on can give the first picture after the join
    // the time of the last one before it: in a container of variable rate it takes the next
    // frame, and the pictures after it come as many frames late (none dropped for that) until a
    // gap in their times gives the frames back. Where the stream's frames lie off the pictures'
    // grid (a part cut at a sound packet), that picture comes more than a frame late.
    const int64_t own = llrint(syncFrames);
    const bool sameTime = hasPrevious && ost->plannedPictureTime != AV_NOPTS_VALUE &&
                          llabs(ist->pts - ost->plannedPictureTime) < kSamePictureTime && KeepsPictureTimes(run, ost);
    const double lagged = delta + static_cast<double>(ost->pictureLag);
    // A segment's first picture after one that ended by repeating the picture before it up to
    // its end (a gap the cut divided): how many frames before this segment's start the whole
    // output's gap began (0 or less).
    const int64_t carried = FramesRepeatedBeforeStart(run, ost, hasPrevious);
    if (sameTime)
        ost->pictureLag = std::max<int64_t>(0, ost->syncOpts - own);
    // The picture the segment before left to this one, late (SegmentFrames is its own time):
    // the segment's first frame, the pictures after it as late as it.
    const bool leftLate =
        ost->frameNumber == 0 && run->record && ist->pts == run->record->segmentLatePicture && OnOutputGrid(run, ost);
    if (leftLate)
        ost->pictureLag = std::max<int64_t>(0, ost->syncOpts - own);
    // A picture shorter than an output frame (a rate below the source's) is written only when it
    // covers the start of the next output frame; the others are dropped, not written late.
    const double pictureFrames =
        ist->nextPts > ist->pts ? (ist->nextPts - ist->pts) / kMicrosecondsPerSecond / timeBase : 1.0;
    if (!sameTime && !leftLate && (lagged < -1.1 || (pictureFrames < 1.0 && lagged + pictureFrames <= kCoverEpsilon)))
        *frameCount = 0;
    else if (KeepsPictureTimes(run, ost))
        *frameCount = PlanVariableRateLag(run, ost, sameTime, lagged, own);
    else
        PlanConstantRateGaps(run, ost, ist, hasPrevious, delta, carried, timeBase, frameCount, previous);
}

// A segment whose end is known takes no picture at or past it: the next segment's first picture
// has that time. Of the picture's copies (previous of the one before, then frameCount of its own),
// those that fit before the end; *cut where the end took some.
static int FramesBeforeTheEnd(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, double syncFrames,
                              bool timeOfTheOneBefore, int previous, int frameCount, bool* cut)
{
    const int total = previous + frameCount;
    const int64_t endFrame = llrint(SegmentFrames(run, ost, run->endTime));
    int64_t room = endFrame - ost->syncOpts;
    // A picture whose own time lies before the end is the segment's own, also one that comes
    // late (after a join that gave two pictures one time): the segment ends after it, a frame
    // late, where the next segment, which starts at the end, would not take it at all. In an
    // output of constant rate, one that still shows at the end (a cut between two frames) is
    // the next segment's: that one starts with it in the frame the cut falls in, where the
    // whole output has it, and this one ends at that frame.
    // So is one that a join gave the time of the picture before it, where it comes late, in the
    // frame of the end or past it: the next segment takes it first, after the one before it,
    // which this segment took last.
    // Beside copied sound, whose cut falls between two frames, so is any picture that comes
    // late in the frame of the end or past it: the whole output shows it there, and the next
    // segment, which starts on that frame, takes it first (m_segmentLatePicture).
    const bool comesLate = timeOfTheOneBefore || (run->copyCut && ost->syncOpts + previous > llrint(syncFrames));
    const bool lateAtEnd = comesLate && ost->syncOpts + previous >= endFrame;
    const bool showsPastEnd = (ist->nextPts > run->endTime || lateAtEnd) && OnOutputGrid(run, ost);
    const bool ownBeforeEnd = llrint(syncFrames) < endFrame || (run->copyCut && ist->pts < run->endTime);
    if (frameCount > 0 && ownBeforeEnd && !showsPastEnd)
        room = std::max<int64_t>(room, total);
    const int kept = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(total, room)));
    *cut = kept < total;
    if (kept == 0 && lateAtEnd && run->copyCut && ist->pts < run->endTime && run->latePictureLeft == INT64_MIN)
        run->latePictureLeft = ist->pts;
    return kept;
}

VideoPlanEntry PlanVideoFrames(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, bool hasPrevious)
{
    TranscodeContext* context = run->context;
    AVCodecContext* enc = ost->encoder;
    double timeBase = av_q2d(enc->time_base);
    const double syncFrames = SegmentFrames(run, ost, ist->pts);
    int frameCount = 1;
    int previous = 0;
    // The picture has the time of the one before it (two captures joined, the second's first
    // picture stamped with the first's last time).
    const bool timeOfTheOneBefore = hasPrevious && ost->plannedPictureTime != AV_NOPTS_VALUE &&
                                    llabs(ist->pts - ost->plannedPictureTime) < kSamePictureTime;
    if (FollowsPictureTimes(run, ost))
        PlanFollowedTimes(run, ost, ist, hasPrevious, syncFrames, timeBase, &frameCount, &previous);
    else
        ost->syncOpts = std::max<int64_t>(0, llrint(syncFrames));
    ost->plannedPictureTime = ist->pts;
    VideoPlanEntry entry;
    int total = previous + frameCount;
    if (run->endTime != INT64_MAX)
        total = FramesBeforeTheEnd(run, ost, ist, syncFrames, timeOfTheOneBefore, previous, frameCount, &entry.cut);
    total = std::max(0, std::min(total, context->frameLimits[0] - ost->frameNumber));
    entry.ost = ost;
    entry.previousCount = std::min(previous, total);
    entry.frameCount = total - entry.previousCount;
    entry.firstPts = ost->syncOpts;
    entry.firstFrameNumber = ost->frameNumber;
    ost->syncOpts += total;
    ost->frameNumber += total;
    return entry;
}

// A target picture the scaler can write into while the encoders may still hold the last one: a
// spare they have released, else a new one. The pad bands never change, so every picture is
// filled once, when it is made.
static void MakeTargetWritable(TranscodeRun* run, OutputStreamRecord* ost)
{
    if (av_frame_is_writable(ost->picture))
        return;
    std::vector<AVFrame*>& spares = ost->sparePictures;
    auto released =
        std::find_if(spares.begin(), spares.end(), [](AVFrame* spare) { return av_frame_is_writable(spare); });
    if (released != spares.end())
    {
        std::swap(*released, ost->picture);
        return;
    }
    if (spares.size() < kMostSparePictures)
        spares.push_back(ost->picture);
    else
        FreeFrame(ost->picture); // the encoders keep their own reference
    ost->picture = nullptr;
    AllocateTargetPicture(run, ost);
}

// Follows a change of the source pictures' shown shape in the middle of the stream, inside their
// crop bands (media::ShownShapeFit): the output keeps the source's shape where its size was taken
// from the source or given with pad bands. A pixel shape that the container gives stands for every
// picture, as a player takes it. The log says where the shape changed. True where the bands moved.
static bool FollowShownShape(OutputStreamRecord* ost, const InputStreamRecord* ist, const AVFrame* picture)
{
    const AVCodecContext* enc = ost->encoder;
    const double shape = media::ShownShapeFit::PictureShape(picture->width - ost->cropLeft - ost->cropRight,
                                                            picture->height - ost->cropTop - ost->cropBottom,
                                                            picture->sample_aspect_ratio);
    // A pixel shape the container gives is the one a player shows, whatever the pictures say.
    if (shape <= 0 || ist->stream->sample_aspect_ratio.num > 0)
        return false;
    media::ShownShapeFit::Bands bands;
    bands.top = ost->padTop;
    bands.bottom = ost->padBottom;
    bands.left = ost->padLeft;
    bands.right = ost->padRight;
    std::string line;
    const bool moved = ost->shapeFit.Follow(shape, ost->setup->shapeInBands, enc->width, enc->height,
                                            enc->sample_aspect_ratio, &bands, &line);
    if (!line.empty())
        ConverterMessage("Input Stream #%d.%d %s\n", ist->fileIndex, ist->streamIndex, line.c_str());
    if (!moved)
        return false;
    ost->padTop = bands.top;
    ost->padBottom = bands.bottom;
    ost->padLeft = bands.left;
    ost->padRight = bands.right;
    return true;
}

// Drops the target pictures of an output stream, whose pad bands moved: the next are made with them.
static void DropTargetPictures(OutputStreamRecord* ost)
{
    FreeFrame(ost->picture);
    for (AVFrame*& spare : ost->sparePictures)
        FreeFrame(spare);
    ost->sparePictures.clear();
}

// The encoder's picture of a decoded one: cropped, scaled and padded when the stream converts.
static AVFrame* ConvertPicture(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVFrame* picture)
{
    AVCodecContext* enc = ost->encoder;
    const bool reshaped = FollowShownShape(ost, ist, picture);
    if (reshaped)
        DropTargetPictures(ost);
    if (!ost->convertPicture &&
        (reshaped || picture->width != enc->width || picture->height != enc->height ||
         picture->format != enc->pix_fmt ||
         !media::SameMatrix(media::PictureMatrix(picture, ist->stream->codecpar), ost->targetMatrix) ||
         media::IsFullRange(picture, ist->stream->codecpar) != ost->targetFull))
    {
        // The source changed its picture in the middle of the stream: scale from now on.
        ost->convertPicture = 1;
        ost->sourceWidth = enc->width;
        ost->sourceHeight = enc->height;
        ost->sourceFormat = enc->pix_fmt;
    }
    if (!ost->convertPicture)
        return picture;
    if (!ost->picture)
        AllocateTargetPicture(run, ost);
    PrepareVideoConversion(run, ost, ist, picture, reshaped);
    MakeTargetWritable(run, ost);
    // Views of the inner rectangles: the source without its crop bands, the target without its pad bands.
    FramePtr source(av_frame_clone(picture));
    FramePtr target(av_frame_clone(ost->picture));
    if (!source || !target)
        TranscodeFail(run, "Cannot allocate temp picture, check pix fmt\n");
    OffsetPlanes(av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format)), source->data, source->linesize,
                 ost->cropLeft, ost->cropTop);
    source->width -= ost->cropLeft + ost->cropRight;
    source->height -= ost->cropTop + ost->cropBottom;
    OffsetPlanes(av_pix_fmt_desc_get(enc->pix_fmt), target->data, target->linesize, ost->padLeft, ost->padTop);
    target->width -= ost->padLeft + ost->padRight;
    target->height -= ost->padTop + ost->padBottom;
    if (sws_scale_frame(ost->scaler, target.get(), source.get()) < 0)
        TranscodeFail(run, "Cannot scale the picture\n");
    // The scaler writes its rows in whole blocks of pixels, past the picture into the right band.
    if (ost->padRight)
    {
        int codes[3];
        PadCodes(run->context->padColor, ost, codes);
        FillPadColumns(ost->picture, codes, enc->width - ost->padRight, enc->width);
    }
    return ost->picture;
}

// An HDR picture (PQ or HLG) becomes the SDR picture a device shows, before anything is drawn on it.
static void ShowHdrAsSdr(TranscodeRun* run, InputStreamRecord* ist, FramePtr& picture)
{
    if (!picture)
        return;
    int threads = HdrToSdr::ShownThreads(picture.get());
    if (run->context->threadCount == 0 && run->codecThreads > 0)
        threads = std::min(threads, run->codecThreads);
    if (HdrToSdr::ShowAsSdr(ist->toSdr, picture.get(), ist->stream, threads) < 0)
        TranscodeFail(run, "Cannot show the HDR picture as SDR\n");
}

void RunVideoWork(TranscodeRun* run, InputStreamRecord* ist, VideoWork& work)
{
    TranscodeContext* context = run->context;
    ShowHdrAsSdr(run, ist, work.picture);
    AVFrame* picture = work.picture.get();
    if (picture)
    {
        PrepareVideoFrame(run, picture, work.pts, ist->turn);
        if (!ist->pictureDrawn && DecoratesPictures(run))
        {
            ist->pictureDrawn = true;
            PassJobStep(kStepFirstPictureDrawn);
        }
    }
    for (VideoPlanEntry& entry : work.entries)
    {
        OutputStreamRecord* ost = entry.ost;
        AVCodecContext* enc = ost->encoder;
        EncodeWork encode;
        encode.collector = entry.collector;
        if (!picture)
        {
            encode.flush = true;
            encode.flushFrameNumber = entry.firstFrameNumber;
            encode.flushClock = entry.firstPts;
        }
        AVFrame* target = picture ? ConvertPicture(run, ost, ist, picture) : nullptr;
        for (int i = 0; i < entry.frameCount; ++i)
        {
            EncodeFrame item;
            item.frame.reset(av_frame_clone(target));
            if (!item.frame)
                TranscodeFail(run, "Video encoding failed\n");
            AVFrame* frame = item.frame.get();
            if (enc->flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME))
            {
                frame->interlaced_frame = picture->interlaced_frame;
                frame->top_field_first =
                    context->topFieldFirst == -1 ? picture->top_field_first : context->topFieldFirst;
            }
            frame->pict_type = AV_PICTURE_TYPE_NONE;
            if (context->sameQuality)
                frame->quality = picture->quality;
            frame->pts = entry.firstPts + i;
            item.frameNumber = entry.firstFrameNumber + i;
            encode.frames.push_back(std::move(item));
        }
        DispatchEncodeWork(run, ost, encode);
    }
}

void DispatchVideoWork(TranscodeRun* run, InputStreamRecord* ist, VideoWork& work)
{
    if (!ist->pictureHandedOn && work.picture)
    {
        ist->pictureHandedOn = true;
        PassJobStep(kStepFirstPictureReady);
    }
    if (run->submit)
        run->submit->SubmitVideo(ist, std::move(work));
    else
        RunVideoWork(run, ist, work);
}

// Writes the picture to each output stream of the input stream as many times as wanted(ost, the
// output frames from the segment's start to end) says, from where the stream has reached and
// within the frame limit.
template <typename Wanted>
static void RepeatPicture(TranscodeRun* run, InputStreamRecord* ist, const AVFrame* picture, int64_t pts, int64_t end,
                          Wanted wanted)
{
    TranscodeContext* context = run->context;
    VideoWork work;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        if (run->inputStreams[ost->sourceIndex] != ist || !ost->encodingNeeded)
            continue;
        const double endFrames = SegmentFrames(run, ost, end);
        const int64_t missing = std::min<int64_t>(wanted(ost, endFrames), context->frameLimits[0] - ost->frameNumber);
        if (missing <= 0)
            continue;
        VideoPlanEntry entry;
        entry.ost = ost;
        entry.frameCount = static_cast<int>(std::min<int64_t>(missing, INT_MAX));
        entry.firstPts = ost->syncOpts;
        entry.firstFrameNumber = ost->frameNumber;
        ost->syncOpts += entry.frameCount;
        ost->frameNumber += entry.frameCount;
        work.entries.push_back(entry);
    }
    if (work.entries.empty())
        return;
    work.picture.reset(av_frame_clone(picture));
    if (!work.picture)
        TranscodeFail(run, "Could not allocate picture\n");
    work.pts = pts;
    DispatchVideoWork(run, ist, work);
}

// Repeats the picture in each output stream of constant rate from where the stream has reached up
// to the source time end (microseconds): the picture shows until then. A stream that keeps the
// pictures' own times shows it once where it has none yet (a segment that starts in a still
// stretch): the picture lasts until the next.
static void RepeatPictureUpTo(TranscodeRun* run, InputStreamRecord* ist, const AVFrame* picture, int64_t pts,
                              int64_t end)
{
    RepeatPicture(run, ist, picture, pts, end, [run](const OutputStreamRecord* ost, double endFrames) -> int64_t {
        const int64_t endFrame = llrint(endFrames);
        if (FollowsPictureTimes(run, ost) && !KeepsPictureTimes(run, ost))
            return endFrame - ost->syncOpts;
        return ost->frameNumber == 0 && endFrame > 0;
    });
}

void ShowStillAtSegmentStart(TranscodeRun* run, InputStreamRecord* ist)
{
    if (!ist->shownPicture || (run->record->segmentLastPicture == INT64_MIN && run->context->startTime == 0))
        return;
    RepeatPicture(run, ist, ist->shownPicture, ist->shownPicturePts, ist->pts,
                  [run](const OutputStreamRecord* ost, double endFrames) -> int64_t {
                      const bool ownTimes = !FollowsPictureTimes(run, ost) || KeepsPictureTimes(run, ost);
                      return ownTimes && ost->frameNumber == 0 && endFrames > kGapFrames;
                  });
}

void HoldLastPicture(TranscodeRun* run, InputStreamRecord* ist)
{
    TranscodeContext* context = run->context;
    if (!ist->lastPicture || ist->lastPictureEnd <= ist->lastPicturePts)
        return;
    int64_t end = std::min(ist->lastPictureEnd, run->endTime);
    const int64_t duration = context->inputFiles[ist->fileIndex]->duration;
    if (duration > 0 && duration != AV_NOPTS_VALUE)
        end = std::min(end, duration);
    RepeatPictureUpTo(run, ist, ist->lastPicture, ist->lastPicturePts, end);
}

void FillToSegmentEnd(TranscodeRun* run)
{
    if (run->endTime == INT64_MAX)
        return;
    for (InputStreamRecord* ist : run->inputStreams)
        if (ist->shownPicture && ist->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            RepeatPictureUpTo(run, ist, ist->shownPicture, ist->shownPicturePts, run->endTime);
}

// The frame of the whole output's grid that the first encoded picture stream of constant rate has
// reached (INT64_MIN: none).
static int64_t WholeGridFrame(const TranscodeRun* run)
{
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (ost->encodingNeeded && ost->encoder->codec_type == AVMEDIA_TYPE_VIDEO && OnOutputGrid(run, ost))
            return (run->record->segmentStartOffset > 0 ? SegmentGridStart(run, ost) : 0) + ost->syncOpts;
    return INT64_MIN;
}

void NoteSegmentPlanEnd(TranscodeRun* run)
{
    run->record->segmentPlanFrame = WholeGridFrame(run);
}

void NoteSegmentGridEnd(TranscodeRun* run)
{
    run->record->segmentGridFrame = WholeGridFrame(run);
}

void KeepSegmentStill(TranscodeRun* run)
{
    JobRecord* record = run->record;
    for (size_t i = 0; i < run->inputStreams.size(); ++i)
    {
        const InputStreamRecord* ist = run->inputStreams[i];
        if (!ist->shownPicture || ist->stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        AVFrame* still = av_frame_clone(ist->shownPicture);
        if (!still)
            TranscodeFail(run, "Could not allocate picture\n");
        av_frame_free(&record->segmentStill);
        record->segmentStill = still;
        record->segmentStillStream = static_cast<int>(i);
        record->segmentStillPts = ist->shownPicturePts;
        return;
    }
}

// The stream takes the picture the segment before kept (KeepSegmentStill) as the one that shows at
// its start.
static void TakeSegmentStill(TranscodeRun* run, InputStreamRecord* ist, int index)
{
    const JobRecord* record = run->record;
    if (!record->segmentStill || record->segmentStillStream != index ||
        ist->stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        return;
    ist->shownPicture = av_frame_clone(record->segmentStill);
    if (!ist->shownPicture)
        TranscodeFail(run, "Could not allocate picture\n");
    ist->shownPicturePts = record->segmentStillPts;
}

void ShowStillToSoundEnd(TranscodeRun* run)
{
    TranscodeContext* context = run->context;
    int64_t soundEnd = INT64_MIN;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        const InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        if (ost->encodingNeeded && ost->encoder->codec_type == AVMEDIA_TYPE_AUDIO && ist->nextPts != AV_NOPTS_VALUE)
            soundEnd = std::max(soundEnd, ist->nextPts);
    }
    for (size_t i = 0; i < run->inputStreams.size(); ++i)
    {
        InputStreamRecord* ist = run->inputStreams[i];
        if (soundEnd == INT64_MIN || ist->lastPicture || ist->stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        // The segment's own pictures were read and none decoded (no key picture to decode them
        // from where the seek landed): an older picture in their place would be a wrong one.
        if (ist->pictureRead)
            continue;
        // None decoded before the start either (the seek landed past the still's picture): the one
        // the segment before ended on.
        if (!ist->shownPicture)
            TakeSegmentStill(run, ist, static_cast<int>(i));
        if (!ist->shownPicture)
            continue;
        int64_t end = std::min(soundEnd, run->endTime);
        const int64_t duration = context->inputFiles[ist->fileIndex]->duration;
        if (duration > 0 && duration != AV_NOPTS_VALUE)
            end = std::min(end, duration);
        RepeatPictureUpTo(run, ist, ist->shownPicture, ist->shownPicturePts, end);
    }
}
