// What the first pictures of a size split take once encoded, learnt from a copy of the encoder
// before the encoder gives them out.
#include "engine/converter/PictureSizeProbe.h"

#include "engine/CodecLock.h"
#include "engine/MediaOpen.h"
#include "engine/converter/JobRecord.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/PathCommon.h"
#include "engine/converter/SegmentSize.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/converter/TranscodeRun.h"

#include <algorithm>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

namespace
{
// The pictures the copy encodes: a key picture and the three after it, which libx264 gives out as
// pictures between anchors and an anchor, as in the rest of the part. Until the last of them is
// handed on, the pictures handed on are not counted: a few pictures, which the size limit's
// reserve holds.
const size_t kProbedPictures = 4;

// The pictures an encoder that says nothing of it looks ahead (libx264's own at its default preset).
const int64_t kLookedAhead = 40;

// What a copy of the encoder gave the pictures: the key picture's bytes and the mean of the others
// (0: none).
struct CopySizes
{
    int64_t key = 0, other = 0;
};

// Encodes the pictures with a copy of the encoder, opened alike (its private settings too: preset,
// crf, look-ahead) on one thread and without a pass's statistics, and then the last picture again
// `stillPictures` times, whose packets are not counted. Nothing where the copy cannot be made.
CopySizes EncodeWithACopy(const AVCodecContext* encoder, const std::vector<AVFrame*>& frames, int64_t stillPictures)
{
    CopySizes sizes;
    const AVCodec* codec = encoder->codec;
    media::CodecPtr copy(avcodec_alloc_context3(codec));
    media::PacketPtr packet(av_packet_alloc());
    media::FramePtr still(frames.empty() ? nullptr : av_frame_clone(frames.back()));
    if (!copy || !packet || !still || av_opt_copy(copy.get(), encoder) < 0 ||
        (codec->priv_class && encoder->priv_data && av_opt_copy(copy->priv_data, encoder->priv_data) < 0))
        return sizes;
    copy->width = encoder->width;
    copy->height = encoder->height;
    copy->pix_fmt = encoder->pix_fmt;
    copy->time_base = encoder->time_base;
    copy->framerate = encoder->framerate;
    copy->sample_aspect_ratio = encoder->sample_aspect_ratio;
    copy->color_range = encoder->color_range;
    copy->colorspace = encoder->colorspace;
    copy->color_primaries = encoder->color_primaries;
    copy->color_trc = encoder->color_trc;
    copy->thread_count = 1;
    copy->flags &= ~(AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2 | AV_CODEC_FLAG_PSNR);
    if (EngineOpenCodec(copy.get(), codec) < 0)
        return sizes;
    const int64_t firstPts = frames.front()->pts, lastPts = frames.back()->pts;
    int64_t otherBytes = 0, others = 0;
    bool keySeen = false;
    auto drain = [&] {
        while (avcodec_receive_packet(copy.get(), packet.get()) >= 0)
        {
            const bool counted = packet->pts != AV_NOPTS_VALUE && packet->pts >= firstPts && packet->pts <= lastPts;
            if (counted && (packet->flags & AV_PKT_FLAG_KEY) && !keySeen)
            {
                keySeen = true;
                sizes.key = packet->size;
            }
            else if (counted)
            {
                otherBytes += packet->size;
                ++others;
            }
            av_packet_unref(packet.get());
        }
    };
    for (AVFrame* frame : frames)
    {
        if (avcodec_send_frame(copy.get(), frame) < 0)
            return CopySizes();
        drain();
    }
    const int64_t step =
        frames.size() > 1 ? std::max<int64_t>(1, (lastPts - firstPts) / static_cast<int64_t>(frames.size() - 1)) : 1;
    still->pict_type = AV_PICTURE_TYPE_NONE;
    for (int64_t i = 1; i <= stillPictures; ++i)
    {
        still->pts = lastPts + i * step;
        if (avcodec_send_frame(copy.get(), still.get()) < 0)
            return CopySizes();
        drain();
    }
    if (avcodec_send_frame(copy.get(), nullptr) < 0)
        return CopySizes();
    drain();
    sizes.other = others > 0 ? otherBytes / others : 0;
    return sizes;
}
} // namespace

PictureSizeProbe::~PictureSizeProbe()
{
    Release();
}

void PictureSizeProbe::Release()
{
    for (AVFrame*& frame : m_frames)
        FreeFrame(frame);
    m_frames.clear();
}

bool PictureSizeProbe::Wanted(const TranscodeRun* run, const OutputStreamRecord* ost)
{
    const AVCodecContext* enc = ost->encoder;
    const JobRecord* record = run->record;
    if (!run->context->fileSizeLimit || !record || !ost->encodingNeeded || !enc || !enc->codec ||
        enc->codec_type != AVMEDIA_TYPE_VIDEO || !(enc->codec->capabilities & AV_CODEC_CAP_DELAY) ||
        EncoderKeepsABitRate(enc, nullptr))
        return false;
    return __atomic_load_n(&record->keyPackets, __ATOMIC_RELAXED) == 0 &&
           __atomic_load_n(&record->otherPackets, __ATOMIC_RELAXED) == 0;
}

void PictureSizeProbe::See(TranscodeRun* run, OutputStreamRecord* ost, const AVFrame* frame)
{
    if (!m_decided)
    {
        m_decided = true;
        if (!Wanted(run, ost))
            return;
        __atomic_store_n(&m_gathering, 1, __ATOMIC_RELEASE);
    }
    if (!__atomic_load_n(&m_gathering, __ATOMIC_RELAXED))
        return;
    AVFrame* kept = av_frame_clone(frame);
    if (kept)
        m_frames.push_back(kept);
    if (kept && m_frames.size() < kProbedPictures)
        return;
    Encode(ost->encoder);
    Release();
    __atomic_store_n(&m_gathering, 0, __ATOMIC_RELEASE);
}

void PictureSizeProbe::Encode(const AVCodecContext* encoder)
{
    if (m_frames.empty())
        return;
    // The pictures alone tell what the pictures after a key picture take. The key picture takes
    // what the pictures after it take from it, as far as the encoder looks ahead (libx264's
    // macroblock tree): with the last picture again for that many pictures, as a still screen that
    // the encoder spends most on, a full-HD key picture took 74 KB, alone 20 KB, and in the whole
    // output 100 KB.
    const CopySizes alone = EncodeWithACopy(encoder, m_frames, 0);
    int64_t lookahead = -1;
    if (!encoder->priv_data || av_opt_get_int(encoder->priv_data, "rc-lookahead", 0, &lookahead) < 0 || lookahead < 0)
        lookahead = kLookedAhead;
    const CopySizes ahead = EncodeWithACopy(encoder, m_frames, lookahead);
    __atomic_store_n(&m_keyBytes, std::max(alone.key, ahead.key), __ATOMIC_RELAXED);
    __atomic_store_n(&m_otherBytes, alone.other, __ATOMIC_RELAXED);
}

bool PictureSizeProbe::Gathering() const
{
    return __atomic_load_n(&m_gathering, __ATOMIC_ACQUIRE) != 0;
}

int64_t PictureSizeProbe::KeyBytes() const
{
    return __atomic_load_n(&m_keyBytes, __ATOMIC_RELAXED);
}

int64_t PictureSizeProbe::OtherBytes() const
{
    return __atomic_load_n(&m_otherBytes, __ATOMIC_RELAXED);
}
