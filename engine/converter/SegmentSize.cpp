// The size of a split's part: the bytes written, and what the picture encoders still hold.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "engine/converter/SegmentSize.h"
#include "engine/converter/PacketPath.h"

#include "engine/converter/FFMpegEncoder.h"
#include "engine/converter/TranscodePipeline.h"

int64_t SegmentOutputSize(TranscodeRun* run)
{
    const TranscodeContext* context = run->context;
    AVFormatContext* first = context->outputFiles[0];
    if (run->pipeline)
        return run->pipeline->OutputSizeNear(context->fileSizeLimit);
    return first->pb ? avio_tell(first->pb) : 0;
}

// The bytes the picture encoders hold: an encoder that looks ahead (libx264 holds some 40
// pictures) gives a picture's packet out well after it was handed in, and the pictures it holds
// when the part ends go into it. Counted only once its bytes written had reached the size, a part
// of full-HD pictures at 25 a second ran 1.6 s of pictures past it (530 KB for a limit of 400 KB).
// A part starts with a key picture: each picture held counts as the mean of the part's packets of
// its kind, or of the job's before the part has one, or else as the bit rate's share of a picture.
static int64_t MeanPacketBytes(int64_t partPackets, int64_t partBytes, int64_t jobPackets, int64_t jobBytes,
                               int64_t rateShare)
{
    if (partPackets > 0)
        return partBytes / partPackets;
    return jobPackets > 0 ? jobBytes / jobPackets : rateShare;
}

static int64_t SegmentEncoderHeldBytes(TranscodeRun* run)
{
    auto load = [](const int64_t& value) { return __atomic_load_n(&value, __ATOMIC_RELAXED); };
    const CFFMpegEncoder* job = run->job;
    int64_t held = 0;
    for (OutputStreamRecord* ost : run->outputStreams)
    {
        const AVCodecContext* enc = ost->encoder;
        if (!ost->encodingNeeded || !enc || enc->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        const int64_t keys = load(ost->keyPackets), others = load(ost->otherPackets);
        int64_t pictures = load(ost->picturesSent) - keys - others;
        if (pictures <= 0)
            continue;
        int64_t rateShare = 0;
        if (enc->bit_rate > 0 && enc->time_base.num > 0 && enc->time_base.den > 0)
            rateShare = static_cast<int64_t>(enc->bit_rate / 8.0 * av_q2d(enc->time_base));
        const int64_t other = MeanPacketBytes(others, load(ost->otherPacketBytes), job ? load(job->m_otherPackets) : 0,
                                              job ? load(job->m_otherPacketBytes) : 0, rateShare);
        if (keys == 0)
        {
            held += MeanPacketBytes(0, 0, job ? load(job->m_keyPackets) : 0, job ? load(job->m_keyPacketBytes) : 0,
                                    rateShare);
            --pictures;
        }
        held += pictures * other;
    }
    return held;
}

int64_t SegmentSizeToCome(TranscodeRun* run)
{
    return SegmentOutputSize(run) + SegmentEncoderHeldBytes(run);
}
