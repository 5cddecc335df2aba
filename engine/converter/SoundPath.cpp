// The sound path of the transcode loop: volume, the resampler and the sample FIFO, encoding whole
// frames, silence for pauses and late starts (within a size split's limit too), the judging of
// steps in the sound's time, sound frames divided at a part's cut, and sound filled or trimmed to a
// segment's end.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "engine/converter/SoundPath.h"

#include "common/MediaHandles.h"
#include "common/SegmentParts.h"
#include "common/SoundMix.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/ConversionSummary.h"
#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/PacketWriting.h"
#include "engine/converter/PathCommon.h"
#include "engine/converter/SegmentSize.h"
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
const int kVolumeUnity = 256;
const int kDriftSamplesTolerance = 50;
const int kPcmChunkSamples = 1024;
// A step forward in the sound's time of less than this is never a pause (times rounded to the
// millisecond step by one).
const int64_t kLeastSoundStep = 2000;
// Sound that carries on this long (microseconds) from a time that stepped forward shows a pause.
const int64_t kPauseProof = 250000;
// How far (microseconds) the sound of a size split lags the pictures read before its pause is
// filled as they go on (FillSoundPauseAsRead): sound stored up to this behind its pictures, or
// held to judge a step in its time (kPauseProof), is no pause.
const int64_t kPauseFillLag = 500000;
// The most silence put before sound that starts late when the source's length is not known.
const double kMostLeadingSilenceSeconds = 60.0;

template <typename T, typename Wide> void ScaleSamples(T* samples, int count, int volume, Wide low, Wide high)
{
    for (int i = 0; i < count; ++i)
    {
        Wide value = (static_cast<Wide>(samples[i]) * volume + 128) >> 8;
        samples[i] = static_cast<T>(std::min(high, std::max(low, value)));
    }
}

void ScaleFloatSamples(float* samples, int count, int volume)
{
    for (int i = 0; i < count; ++i)
        samples[i] = samples[i] * volume / kVolumeUnity;
}

// Scales samples by volume / 256, clipping integer samples to their range.
void ApplyVolume(AVFrame* frame, int volume)
{
    if (volume == kVolumeUnity)
        return;
    AVSampleFormat format = static_cast<AVSampleFormat>(frame->format);
    int planar = av_sample_fmt_is_planar(format);
    int channels = frame->ch_layout.nb_channels;
    int planes = planar ? channels : 1;
    int count = frame->nb_samples * (planar ? 1 : channels);
    for (int p = 0; p < planes; ++p)
    {
        uint8_t* data = frame->extended_data[p];
        switch (av_get_packed_sample_fmt(format))
        {
        case AV_SAMPLE_FMT_S16:
            ScaleSamples<int16_t, int>(reinterpret_cast<int16_t*>(data), count, volume, INT16_MIN, INT16_MAX);
            break;
        case AV_SAMPLE_FMT_S32:
            ScaleSamples<int32_t, int64_t>(reinterpret_cast<int32_t*>(data), count, volume, INT32_MIN, INT32_MAX);
            break;
        case AV_SAMPLE_FMT_FLT:
            ScaleFloatSamples(reinterpret_cast<float*>(data), count, volume);
            break;
        default:
            break;
        }
    }
}
} // namespace

double SoundTakenSeconds(const OutputStreamRecord* ost)
{
    const AVCodecContext* enc = ost->encoder;
    if (!ost->encodingNeeded || enc->codec_type != AVMEDIA_TYPE_AUDIO || enc->sample_rate <= 0)
        return OutputStreamSeconds(ost);
    const int64_t taken = ost->syncOpts + (ost->fifo ? av_audio_fifo_size(ost->fifo) : 0) +
                          (ost->resampler ? swr_get_delay(ost->resampler, enc->sample_rate) : 0);
    return static_cast<double>(taken) / enc->sample_rate;
}

double SoundCutSeconds(const OutputStreamRecord* ost, double seconds)
{
    const AVCodecContext* enc = ost->encoder;
    if (enc->sample_rate <= 0)
        return seconds;
    const bool wholeFrames = enc->frame_size > 1 && !(enc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    const int64_t frame = wholeFrames ? enc->frame_size : 1;
    const int64_t samples = llrint(seconds * enc->sample_rate);
    return static_cast<double>((samples + frame - 1) / frame * frame) / enc->sample_rate;
}

// The sample of a part's own sound that nothing is encoded past until the part ends (INT64_MAX:
// none): the part's end once it is known, and before that its time limit while sound waits for
// it. What the FIFO holds past it is cut off when the part ends, for the next part starts there.
static int64_t SoundEncodedUpTo(const TranscodeRun* run, const AVCodecContext* enc)
{
    const TranscodeContext* context = run->context;
    if (!SplitsIntoParts(context))
        return INT64_MAX;
    if (run->endTime != INT64_MAX)
        return av_rescale(run->endTime - context->startTime, enc->sample_rate, AV_TIME_BASE);
    if (context->recordingTime != INT64_MAX && run->soundWaitsFrom > 0)
        return av_rescale(context->recordingTime, enc->sample_rate, AV_TIME_BASE);
    return INT64_MAX;
}

void EncodeAudioFrames(TranscodeRun* run, OutputStreamRecord* ost, bool final)
{
    AVCodecContext* enc = ost->encoder;
    bool wholeFrames = enc->frame_size > 1 && !(enc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    int chunk = wholeFrames ? enc->frame_size : kPcmChunkSamples;
    const int64_t upTo = final ? INT64_MAX : SoundEncodedUpTo(run, enc);
    EncodeWork work;
    for (;;)
    {
        int available = av_audio_fifo_size(ost->fifo);
        if (upTo != INT64_MAX)
        {
            available = static_cast<int>(std::min<int64_t>(available, std::max<int64_t>(0, upTo - ost->syncOpts)));
            // Sound that is not cut in frames (PCM) is encoded right up to it.
            if (!wholeFrames && available > 0 && available < chunk && ost->syncOpts + available == upTo)
                chunk = available;
        }
        if (available <= 0 || (available < chunk && !final))
            break;
        int count = std::min(available, chunk);
        int frameSamples = count;
        if (wholeFrames && count < chunk && !(enc->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
            frameSamples = chunk; // padded with silence
        EncodeFrame item;
        item.frame.reset(av_frame_alloc());
        AVFrame* frame = item.frame.get();
        if (!frame)
            TranscodeFail(run, "Audio encoding failed\n");
        frame->nb_samples = frameSamples;
        frame->format = enc->sample_fmt;
        frame->sample_rate = enc->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
            TranscodeFail(run, "Audio encoding failed\n");
        if (frameSamples > count)
            av_samples_set_silence(frame->extended_data, 0, frameSamples, enc->ch_layout.nb_channels, enc->sample_fmt);
        if (av_audio_fifo_read(ost->fifo, reinterpret_cast<void**>(frame->extended_data), count) < count)
            TranscodeFail(run, "Audio encoding failed\n");
        frame->pts = ost->syncOpts;
        item.frameNumber = ost->frameNumber;
        ost->syncOpts += frameSamples;
        ost->frameNumber++;
        work.frames.push_back(std::move(item));
    }
    work.flush = final;
    work.flushFrameNumber = ost->frameNumber;
    work.flushClock = ost->syncOpts;
    if (!work.frames.empty() || work.flush)
        DispatchEncodeWork(run, ost, work);
}

// (Re)creates the resampler for the decoder's current output.
static void PrepareResampler(TranscodeRun* run, OutputStreamRecord* ost, const AVFrame* samples)
{
    if (ost->resampler && ost->resamplerRate == samples->sample_rate && ost->resamplerFormat == samples->format &&
        !av_channel_layout_compare(&ost->resamplerLayout, &samples->ch_layout))
        return;
    AVCodecContext* enc = ost->encoder;
    swr_free(&ost->resampler);
    AVChannelLayout inputLayout = {};
    if (samples->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inputLayout, samples->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&inputLayout, &samples->ch_layout);
    int result = swr_alloc_set_opts2(&ost->resampler, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &inputLayout,
                                     static_cast<AVSampleFormat>(samples->format), samples->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    if (result < 0 || !media::HoldMixWithinFullScale(ost->resampler) || swr_init(ost->resampler) < 0)
        TranscodeFail(run, "Can not resample %d channels @ %d Hz to %d channels @ %d Hz\n",
                      samples->ch_layout.nb_channels, samples->sample_rate, enc->ch_layout.nb_channels,
                      enc->sample_rate);
    av_channel_layout_uninit(&ost->resamplerLayout);
    av_channel_layout_copy(&ost->resamplerLayout, &samples->ch_layout);
    ost->resamplerRate = samples->sample_rate;
    ost->resamplerFormat = samples->format;
}

void ResampleIntoFifo(TranscodeRun* run, OutputStreamRecord* ost, const AVFrame* samples)
{
    AVCodecContext* enc = ost->encoder;
    int inputCount = samples ? samples->nb_samples : 0;
    int capacity = swr_get_out_samples(ost->resampler, inputCount);
    if (capacity <= 0)
        return;
    AVFrame* converted = ost->convertedFrame;
    if (converted->nb_samples < capacity || !converted->data[0])
    {
        av_frame_unref(converted);
        converted->nb_samples = capacity;
        converted->format = enc->sample_fmt;
        converted->sample_rate = enc->sample_rate;
        if (av_channel_layout_copy(&converted->ch_layout, &enc->ch_layout) < 0 || av_frame_get_buffer(converted, 0) < 0)
            TranscodeFail(run, "Audio encoding failed\n");
    }
    int count = swr_convert(ost->resampler, converted->extended_data, capacity,
                            samples ? const_cast<const uint8_t**>(samples->extended_data) : nullptr, inputCount);
    if (count < 0)
    {
        fprintf(stdout, "av_audio_convert() failed\n");
        TranscodeFail(run, "%s", "");
    }
    if (count == 0)
        return;
    int allocated = converted->nb_samples;
    converted->nb_samples = count;
    ApplyVolume(converted, run->context->audioVolume);
    int written = av_audio_fifo_write(ost->fifo, reinterpret_cast<void**>(converted->extended_data), count);
    converted->nb_samples = allocated;
    if (written < count)
        TranscodeFail(run, "av_fifo_realloc2() failed\n");
}

// Writes seconds of silence into the output stream's sound, encoding as it goes.
static void WriteSilence(TranscodeRun* run, OutputStreamRecord* ost, int64_t count)
{
    AVCodecContext* enc = ost->encoder;
    const int chunk = enc->sample_rate;
    FramePtr silence(av_frame_alloc());
    if (!silence)
        TranscodeFail(run, "Audio encoding failed\n");
    silence->nb_samples = static_cast<int>(std::min<int64_t>(count, chunk));
    silence->format = enc->sample_fmt;
    silence->sample_rate = enc->sample_rate;
    if (av_channel_layout_copy(&silence->ch_layout, &enc->ch_layout) < 0 || av_frame_get_buffer(silence.get(), 0) < 0)
        TranscodeFail(run, "Audio encoding failed\n");
    av_samples_set_silence(silence->extended_data, 0, silence->nb_samples, enc->ch_layout.nb_channels, enc->sample_fmt);
    while (count > 0)
    {
        const int part = static_cast<int>(std::min<int64_t>(count, silence->nb_samples));
        if (av_audio_fifo_write(ost->fifo, reinterpret_cast<void**>(silence->extended_data), part) < part)
            TranscodeFail(run, "av_fifo_realloc2() failed\n");
        count -= part;
        EncodeAudioFrames(run, ost, false);
    }
}

// Whether the output is sound alone split by size: silence put in for a pause is not paced by
// pictures read, as it is beside them (FillSoundPauseAsRead).
static bool SoundAloneSplitBySize(const TranscodeRun* run)
{
    if (!run->context->fileSizeLimit || run->endTime != INT64_MAX || !run->context->outputFiles[0]->pb)
        return false;
    for (const OutputStreamRecord* ost : run->outputStreams)
        if (ost->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return false;
    return true;
}

// Writes `count` samples of silence into sound alone split by size, a tenth of a second at a time,
// until the part reaches its size: there the part ends inside the silence (run->soundPartFull), and
// the sound after it is left to the next part, which reads it again after its seek. Written whole,
// a long pause would carry the part far past its size. The samples written.
static int64_t SilenceWithinTheSize(TranscodeRun* run, OutputStreamRecord* ost, int64_t count)
{
    const AVCodecContext* enc = ost->encoder;
    int64_t step = std::max(1, enc->sample_rate / 10);
    if (enc->frame_size > 0)
        step = (step + enc->frame_size - 1) / enc->frame_size * enc->frame_size;
    // A part whose end would fall less than the shortest part before the source's end keeps the
    // rest, as the limits leave it.
    const int64_t duration = run->context->inputFiles[0]->duration;
    const double sourceEnd = duration > 0 ? duration / kMicrosecondsPerSecond : 1e300;
    const double partStart = run->record ? run->record->segmentStartOffset : 0;
    int64_t written = 0;
    while (written < count)
    {
        const double reached = partStart + OutputStreamSeconds(ost);
        if (sourceEnd - reached >= kShortestSegmentSeconds && SegmentOutputSize(run) > run->context->fileSizeLimit)
        {
            run->soundPartFull = true;
            break;
        }
        const int64_t part = std::min(step, count - written);
        WriteSilence(run, ost, part);
        written += part;
    }
    return written;
}

// Writes silence into a pause of encoded sound and counts it in the job's pause total; in sound
// alone split by size, only as much as the part holds. The samples written.
static int64_t WritePauseSilence(TranscodeRun* run, OutputStreamRecord* ost, int64_t silence)
{
    if (SoundAloneSplitBySize(run))
        silence = SilenceWithinTheSize(run, ost, silence);
    else
        WriteSilence(run, ost, silence);
    if (run->record)
        run->record->pauseSilence +=
            llrint(static_cast<double>(silence) / ost->encoder->sample_rate * kMicrosecondsPerSecond);
    return silence;
}

// Closes a pause of encoded sound whose sound goes on at `reached` + `silence` (samples): fills
// what is left of it (`silence` becomes 0 where that is within the drift tolerance) and gives in
// `from` where the pause's silence began, earlier than `reached` where the pause was filled as the
// pictures went on (FillSoundPauseAsRead). False where no silence was put in at all.
static bool CloseSoundPause(TranscodeRun* run, OutputStreamRecord* ost, int64_t reached, int64_t& silence,
                            int64_t& from)
{
    from = ost->pauseFilledFrom >= 0 ? ost->pauseFilledFrom : reached;
    ost->pauseFilledFrom = -1;
    if (silence <= kDriftSamplesTolerance)
    {
        silence = 0;
        return from != reached;
    }
    silence = WritePauseSilence(run, ost, silence);
    return true;
}

// Sound that resumes after a pause keeps its time: the output's sound is filled with silence up
// to the source time it resumes at (seconds from the start), within the source's length, and the
// log says where.
static void FillSoundPause(TranscodeRun* run, OutputStreamRecord* ost, const InputStreamRecord* ist,
                           double inputSeconds)
{
    const TranscodeContext* context = run->context;
    AVCodecContext* enc = ost->encoder;
    const int64_t reached =
        ost->syncOpts + av_audio_fifo_size(ost->fifo) + swr_get_delay(ost->resampler, enc->sample_rate);
    int64_t silence = llrint(inputSeconds * enc->sample_rate) - reached;
    const int64_t duration = context->inputFiles[ist->fileIndex]->duration;
    if (duration > 0 && duration != AV_NOPTS_VALUE)
        silence = std::min<int64_t>(
            silence, llrint((duration - context->startTime) / kMicrosecondsPerSecond * enc->sample_rate) - reached);
    int64_t from = 0;
    if (!CloseSoundPause(run, ost, reached, silence, from))
        return;
    // The times are the part's own where the output is split.
    const bool split = context->recordingTime != INT64_MAX || context->fileSizeLimit;
    ConverterMessage("%s\n", PauseSilenceNote(static_cast<double>(from) / enc->sample_rate,
                                              static_cast<double>(reached + silence) / enc->sample_rate, split,
                                              SplitPartName(run))
                                 .c_str());
}

static int64_t SoundStepTolerance(const AVFrame* samples);

// Sound alone, split by time: sound that resumes past the part's limit (a pause, or the sound's
// late start, that the cut falls in) makes the part silence up to its end, the first whole sound
// frame at or past the limit, and is left to the next part, which reads it again after its seek.
// With no pictures to end the part, the silence up to where it resumes would carry the part past
// its limit. True when the frame of source time `inputSeconds` (from the part's start) stays out.
static bool SilenceUpToTheLimit(TranscodeRun* run, OutputStreamRecord* ost, double inputSeconds, bool resumes)
{
    const TranscodeContext* context = run->context;
    if (run->soundWaitsFrom <= 0 || context->recordingTime == INT64_MAX || run->endTime != INT64_MAX ||
        inputSeconds < run->soundWaitsFrom || !(resumes || OutputStreamSeconds(ost) >= run->soundWaitsFrom))
        return false;
    for (const OutputStreamRecord* other : run->outputStreams)
        if (other->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return false;
    AVCodecContext* enc = ost->encoder;
    const bool started = ost->timeStarted;
    if (!started)
    {
        ost->syncOpts = 0;
        ost->timeStarted = 1;
    }
    const int64_t reached = ost->syncOpts + av_audio_fifo_size(ost->fifo) +
                            (ost->resampler ? swr_get_delay(ost->resampler, enc->sample_rate) : 0);
    int64_t end = llrint(run->soundWaitsFrom * enc->sample_rate);
    if (enc->frame_size > 0)
        end = (end + enc->frame_size - 1) / enc->frame_size * enc->frame_size;
    if (end - reached <= kDriftSamplesTolerance)
        return true;
    WriteSilence(run, ost, end - reached);
    // Silence after sound that started (in this part or one before) fills a pause.
    if (run->record && (started || (run->record->segmentNumber > 1 && run->record->leadingSilence >= 0)))
        run->record->pauseSilence +=
            llrint(static_cast<double>(end - reached) / enc->sample_rate * kMicrosecondsPerSecond);
    ConverterMessage("%s\n", PauseSilenceNote(static_cast<double>(reached) / enc->sample_rate,
                                              static_cast<double>(end) / enc->sample_rate, true, SplitPartName(run))
                                 .c_str());
    return true;
}

// Takes a sound frame of source time pts (microseconds) into the output stream; after a pause,
// silence first fills it.
static void TakeSound(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVFrame* samples, int64_t pts,
                      bool afterPause)
{
    TranscodeContext* context = run->context;
    AVCodecContext* enc = ost->encoder;
    PrepareResampler(run, ost, samples);
    const int64_t soundStart = SoundStartTime(run);
    double inputSeconds = (pts - soundStart) / kMicrosecondsPerSecond;
    if (run->soundPartFull || SilenceUpToTheLimit(run, ost, inputSeconds, afterPause || !ost->timeStarted))
        return;
    if (!ost->timeStarted)
    {
        // Sound that starts after the source's start (a phone's late sound, or a picture that starts
        // first) is preceded by as much silence, and the output clock starts at the source's start:
        // AVI and raw sound files cannot hold a stream's first time, and players that ignore it
        // would play the sound early. A start past the source's length is a broken time: the clock
        // starts there instead.
        const int64_t duration = context->inputFiles[ist->fileIndex]->duration;
        const double mostSilence =
            duration > 0 && duration != AV_NOPTS_VALUE ? duration / kMicrosecondsPerSecond : kMostLeadingSilenceSeconds;
        const int64_t leading = std::max<int64_t>(0, llrint(inputSeconds * enc->sample_rate));
        ost->syncOpts = 0;
        if (inputSeconds <= mostSilence)
        {
            // The silence goes in ahead of the resampler, in the source's samples; in sound alone
            // split by size, at the encoder's rate, as much as the part holds.
            const int64_t silence = llrint(inputSeconds * samples->sample_rate);
            double silenceSeconds = inputSeconds;
            if (silence > 0 && SoundAloneSplitBySize(run))
                silenceSeconds = static_cast<double>(SilenceWithinTheSize(run, ost, leading)) / enc->sample_rate;
            else if (silence > 0 && swr_inject_silence(ost->resampler, static_cast<int>(silence)) < 0)
                TranscodeFail(run, "Audio encoding failed\n");
            int64_t undecided = -1;
            const int64_t leadingMicroseconds = silence > 0 ? llrint(inputSeconds * kMicrosecondsPerSecond) : 0;
            if (run->record && !run->record->leadingSilence.compare_exchange_strong(undecided, leadingMicroseconds) &&
                run->record->segmentNumber > 1 && context->startTime >= undecided &&
                leadingMicroseconds > SoundFrameEnd(samples, 0) + SoundStepTolerance(samples))
            {
                // A later part that starts after the sound started and before it resumes (later than
                // the frame that the cut divided): the pause carried into its start is silence put in
                // as much as the pause's rest in the part before.
                run->record->pauseSilence += llrint(silenceSeconds * kMicrosecondsPerSecond);
                ConverterMessage("%s\n", PauseSilenceNote(0.0, silenceSeconds, true, SplitPartName(run)).c_str());
            }
        }
        else
            ost->syncOpts = leading;
        ost->timeStarted = 1;
        if (run->soundPartFull)
            return;
    }
    else if (ost->pauseFilledFrom >= 0 &&
             (SoundFrameEnd(samples, pts) - soundStart) / kMicrosecondsPerSecond * enc->sample_rate <=
                 ost->syncOpts + av_audio_fifo_size(ost->fifo) + swr_get_delay(ost->resampler, enc->sample_rate) +
                     kDriftSamplesTolerance)
    {
        // The last sound before a pause that the silence filled as the pictures went on, which a
        // decoder gives out only with the sound after the pause (Vorbis): the silence holds its
        // time already.
        return;
    }
    else if (afterPause || ost->pauseFilledFrom >= 0)
    {
        FillSoundPause(run, ost, ist, inputSeconds);
        if (run->soundPartFull)
            return;
    }
    if (context->audioSyncMethod)
    {
        double delta = inputSeconds * enc->sample_rate - ost->syncOpts - av_audio_fifo_size(ost->fifo) -
                       swr_get_delay(ost->resampler, enc->sample_rate);
        if (fabs(delta) > kDriftSamplesTolerance)
        {
            if (ist->isStart || fabs(delta) > context->audioDriftThreshold * enc->sample_rate)
            {
                if (delta < 0)
                    swr_drop_output(ost->resampler, static_cast<int>(std::min<double>(-delta, samples->nb_samples)));
                else
                    swr_inject_silence(ost->resampler, static_cast<int>(std::min<double>(delta, 131072 / 4)));
            }
            else if (context->audioSyncMethod > 1)
            {
                int compensation = static_cast<int>(
                    std::max<double>(-context->audioSyncMethod, std::min<double>(delta, context->audioSyncMethod)));
                swr_set_compensation(ost->resampler, compensation, enc->sample_rate);
            }
        }
    }
    ost->soundLag = (pts - soundStart) - av_rescale(ost->syncOpts + av_audio_fifo_size(ost->fifo) +
                                                        swr_get_delay(ost->resampler, enc->sample_rate),
                                                    AV_TIME_BASE, enc->sample_rate);
    ResampleIntoFifo(run, ost, samples);
    EncodeAudioFrames(run, ost, false);
}

int64_t SoundFrameEnd(const AVFrame* samples, int64_t pts)
{
    return samples->sample_rate > 0
               ? pts + static_cast<int64_t>(samples->nb_samples) * AV_TIME_BASE / samples->sample_rate
               : pts;
}

// A step of time between one sound frame and the next within half a frame is the clock's rounding
// or a slow drift, not a pause (lost sound frames leave a step of a whole frame at least).
static int64_t SoundStepTolerance(const AVFrame* samples)
{
    const int64_t half = samples->sample_rate > 0
                             ? static_cast<int64_t>(samples->nb_samples) * AV_TIME_BASE / 2 / samples->sample_rate
                             : 0;
    return std::max(half, kLeastSoundStep);
}

void TakeSteppedSound(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, bool pause)
{
    std::vector<OutputStreamRecord::SteppedSound> held;
    held.swap(ost->steppedSound);
    struct Owner
    {
        std::vector<OutputStreamRecord::SteppedSound>& held;
        ~Owner()
        {
            for (OutputStreamRecord::SteppedSound& sound : held)
                FreeFrame(sound.frame);
        }
    } owner{held};
    for (size_t i = 0; i < held.size(); ++i)
    {
        TakeSound(run, ost, ist, held[i].frame, held[i].pts, pause && i == 0);
        ost->soundEnd = pause ? held[i].end : ost->soundEnd + (held[i].end - held[i].pts);
    }
}

// Judges the sound frame's time against where the sound before it ended: sound that steps
// forward is held until kPauseProof of sound carries on from the new time (a pause) or the time
// comes back (damaged times, taken where the sound before ended).
static void JudgeSoundStep(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVFrame* samples,
                           int64_t pts)
{
    const int64_t end = SoundFrameEnd(samples, pts);
    const int64_t tolerance = SoundStepTolerance(samples);
    if (ost->steppedSound.empty() && (ost->soundEnd == AV_NOPTS_VALUE || pts - ost->soundEnd <= tolerance))
    {
        TakeSound(run, ost, ist, samples, pts, false);
        ost->soundEnd = ost->soundEnd == AV_NOPTS_VALUE ? end : std::max(end, ost->soundEnd + (end - pts));
        return;
    }
    if (!ost->steppedSound.empty() && llabs(pts - ost->steppedSound.back().end) > tolerance)
    {
        // A step again: forward, the held sound followed a pause and another comes; back, the
        // held sound's times were damaged.
        TakeSteppedSound(run, ost, ist, pts > ost->steppedSound.back().end);
        JudgeSoundStep(run, ost, ist, samples, pts);
        return;
    }
    AVFrame* copy = av_frame_clone(samples);
    if (!copy)
        TranscodeFail(run, "Audio encoding failed\n");
    ost->steppedSound.push_back({copy, pts, end});
    if (end - ost->steppedSound.front().pts >= kPauseProof)
        TakeSteppedSound(run, ost, ist, true);
}

void EncodeAudio(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVFrame* samples)
{
    if (run->context->audioSyncMethod)
        TakeSound(run, ost, ist, samples, ist->pts, false);
    else
        JudgeSoundStep(run, ost, ist, samples, ist->pts);
}

// The samples [from, from + count) of a sound frame, in a frame of their own.
static FramePtr SoundFrameSlice(TranscodeRun* run, const AVFrame* samples, int from, int count)
{
    FramePtr slice(av_frame_alloc());
    if (!slice)
        TranscodeFail(run, "Audio encoding failed\n");
    slice->nb_samples = count;
    slice->format = samples->format;
    slice->sample_rate = samples->sample_rate;
    if (av_channel_layout_copy(&slice->ch_layout, &samples->ch_layout) < 0 || av_frame_get_buffer(slice.get(), 0) < 0 ||
        av_frame_copy_props(slice.get(), samples) < 0)
        TranscodeFail(run, "Audio encoding failed\n");
    av_samples_copy(slice->extended_data, samples->extended_data, 0, from, count, samples->ch_layout.nb_channels,
                    static_cast<AVSampleFormat>(samples->format));
    return slice;
}

bool TakeDividedSoundFrame(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, const AVFrame* samples)
{
    const TranscodeContext* context = run->context;
    if (!SplitsIntoParts(context) || samples->sample_rate <= 0 || samples->nb_samples <= 0 ||
        ist->pts == AV_NOPTS_VALUE)
        return false;
    const int64_t pts = ist->pts;
    const int64_t end = SoundFrameEnd(samples, pts);
    auto samplesTo = [&](int64_t time) {
        return static_cast<int>(av_rescale(time - pts, samples->sample_rate, AV_TIME_BASE));
    };
    int from = 0, to = samples->nb_samples;
    const int64_t soundStart = SoundStartTime(run);
    if (run->record && run->record->segmentNumber > 1 && pts < soundStart && end > soundStart)
        from = samplesTo(soundStart);
    if (run->endTime != INT64_MAX && pts < run->endTime && end > run->endTime)
        to = samplesTo(run->endTime);
    if ((from <= 0 && to >= samples->nb_samples) || to <= from)
        return false;
    FramePtr slice = SoundFrameSlice(run, samples, from, to - from);
    const int64_t nextPts = ist->nextPts;
    ist->pts = pts + av_rescale(from, AV_TIME_BASE, samples->sample_rate);
    EncodeAudio(run, ost, ist, slice.get());
    ist->pts = pts;
    ist->nextPts = nextPts;
    return true;
}

void FillSoundToSegmentEnd(TranscodeRun* run, double outputSeconds, bool onlyEmpty, bool cutInAPause)
{
    if (!onlyEmpty && run->record)
        FillCopiedSoundToSegmentEnd(run, outputSeconds, cutInAPause);
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        AVCodecContext* enc = ost->encoder;
        if (!ost->encodingNeeded || enc->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        // Sound held to judge a step in its time comes before the end.
        if (!ost->steppedSound.empty())
            TakeSteppedSound(run, ost, ist, true);
        const int64_t reached = ost->syncOpts + av_audio_fifo_size(ost->fifo) +
                                (ost->resampler ? swr_get_delay(ost->resampler, enc->sample_rate) : 0);
        if (onlyEmpty && (reached > 0 || ost->frameNumber > 0))
            continue;
        int64_t silence = llrint(outputSeconds * enc->sample_rate) - reached;
        int64_t from = 0;
        if (!CloseSoundPause(run, ost, reached, silence, from))
            continue;
        ost->timeStarted = 1;
        const std::string part = SplitPartName(run);
        ConverterMessage("%s%sSilence put in from %.2f s to %.2f s of this part, where the source's sound pauses or "
                         "has stopped\n",
                         part.c_str(), part.empty() ? "" : ": ", static_cast<double>(from) / enc->sample_rate,
                         static_cast<double>(reached + silence) / enc->sample_rate);
    }
}

void TrimSoundToSegmentEnd(TranscodeRun* run, double outputSeconds)
{
    const TranscodeContext* context = run->context;
    if (!SplitsIntoParts(context))
        return;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        AVCodecContext* enc = ost->encoder;
        if (!ost->encodingNeeded || enc->codec_type != AVMEDIA_TYPE_AUDIO || !ost->steppedSound.empty())
            continue;
        // What the resampler holds goes into the FIFO, so that all of the part's sound not yet
        // encoded lies there.
        if (ost->resampler)
            ResampleIntoFifo(run, ost, nullptr);
        const int available = av_audio_fifo_size(ost->fifo);
        const int64_t past = ost->syncOpts + available - llrint(outputSeconds * enc->sample_rate);
        if (past <= 0 || available <= 0)
            continue;
        const int keep = static_cast<int>(std::max<int64_t>(0, available - past));
        uint8_t** kept = nullptr;
        auto freeKept = [&kept] {
            if (kept)
                av_freep(&kept[0]);
            av_freep(&kept);
        };
        if (keep > 0 && (av_samples_alloc_array_and_samples(&kept, nullptr, enc->ch_layout.nb_channels, keep,
                                                            enc->sample_fmt, 0) < 0 ||
                         av_audio_fifo_peek(ost->fifo, reinterpret_cast<void**>(kept), keep) < keep))
        {
            freeKept();
            TranscodeFail(run, "Audio encoding failed\n");
        }
        av_audio_fifo_reset(ost->fifo);
        const bool written = keep == 0 || av_audio_fifo_write(ost->fifo, reinterpret_cast<void**>(kept), keep) == keep;
        freeKept();
        if (!written)
            TranscodeFail(run, "av_fifo_realloc2() failed\n");
    }
}

void FillSoundPauseAsRead(TranscodeRun* run, int64_t readTime)
{
    const TranscodeContext* context = run->context;
    if (!context->fileSizeLimit || context->audioSyncMethod || readTime == AV_NOPTS_VALUE || run->endTime != INT64_MAX)
        return;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        AVCodecContext* enc = ost->encoder;
        if (!ost->encodingNeeded || enc->codec_type != AVMEDIA_TYPE_AUDIO || !ost->steppedSound.empty())
            continue;
        InputStreamRecord* ist = run->inputStreams[ost->sourceIndex];
        if (!ist->heldPictures.empty())
            continue;
        // Sound that has not begun in this part fills a pause only in a later part that starts
        // inside it (the sound began in a part before); sound that starts late is preceded by its
        // silence when it comes.
        const bool started = ost->timeStarted;
        if (!started && !(run->record && run->record->segmentNumber > 1 && run->record->leadingSilence >= 0))
            continue;
        const int64_t lagsFrom = ost->soundEnd == AV_NOPTS_VALUE ? context->startTime : ost->soundEnd;
        if (readTime - lagsFrom < 2 * kPauseFillLag)
            continue;
        if (!started)
        {
            ost->syncOpts = 0;
            ost->timeStarted = 1;
        }
        if (ost->pauseFilledFrom < 0 && started)
        {
            // The last sound before the pause that the decoder and the resampler still hold comes
            // before the silence (the decoder, drained, takes the sound after the pause afresh).
            if (ist->decodingNeeded && ist->decoder)
            {
                run->drainDecoder(run, ist);
                avcodec_flush_buffers(ist->decoder);
            }
            if (ost->resampler)
                ResampleIntoFifo(run, ost, nullptr);
        }
        const int64_t reached = ost->syncOpts + av_audio_fifo_size(ost->fifo) +
                                (ost->resampler ? swr_get_delay(ost->resampler, enc->sample_rate) : 0);
        const int64_t silence =
            llrint((readTime - kPauseFillLag - context->startTime) / kMicrosecondsPerSecond * enc->sample_rate) -
            reached;
        if (silence <= kDriftSamplesTolerance)
            continue;
        if (ost->pauseFilledFrom < 0)
            ost->pauseFilledFrom = reached;
        WritePauseSilence(run, ost, silence);
    }
}
