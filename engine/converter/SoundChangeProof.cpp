#include "engine/converter/SoundChangeProof.h"

#include "common/MediaHandles.h"
#include "engine/CodecLock.h"
#include "engine/MediaOpen.h"
#include "engine/converter/ParserSwitch.h"

extern "C"
{
#include <libavformat/avformat.h>
}

#include <string.h>

namespace
{
// Whole frames in a row that prove a change: a damaged frame of the codec before may start with a
// sync word of another, but not three frames whose lengths lead each to the next.
const int kProvingFrames = 3;
// Frames decoded to prove it: LATM carries its configuration only every few frames, which its
// decoder needs before it gives any sound.
const int kMostDecodedFrames = 48;

// Whether a decoder of `codec` gives sound for the `frames` whole frames at the start of `data`
// without rejecting one after its first sound.
bool DecodesAs(AVCodecID codec, const uint8_t* data, int size, int frames)
{
    const AVCodec* decoder = avcodec_find_decoder(codec);
    media::CodecPtr context(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    media::PacketPtr packet(av_packet_alloc());
    media::FramePtr frame(av_frame_alloc());
    if (!context || !packet || !frame)
        return false;
    context->thread_count = 1;
    if (EngineOpenCodec(context.get(), decoder) < 0)
        return false;
    bool sound = false;
    for (int at = 0, n = 0; n < frames && at < size; ++n)
    {
        const int bytes = SoundFrameBytes(data + at, size - at);
        if (bytes <= 0 || at + bytes > size || av_new_packet(packet.get(), bytes) < 0)
            break;
        memcpy(packet->data, data + at, bytes);
        at += bytes;
        const int sent = avcodec_send_packet(context.get(), packet.get());
        av_packet_unref(packet.get());
        if (sent < 0 && sound)
            return false;
        while (avcodec_receive_frame(context.get(), frame.get()) >= 0)
        {
            sound = sound || frame->nb_samples > 0;
            av_frame_unref(frame.get());
        }
    }
    return sound;
}
} // namespace

int ChainedSoundFrames(const uint8_t* data, int size, AVCodecID codec, int most)
{
    int frames = 0;
    for (int at = 0; frames < most && at < size; ++frames)
    {
        if (SoundCodecOfData(data + at, size - at) != codec)
            break;
        const int bytes = SoundFrameBytes(data + at, size - at);
        if (bytes <= 0 || at + bytes > size)
            break;
        at += bytes;
    }
    return frames;
}

AVCodecID ProvenSoundChange(AVCodecID was, const uint8_t* data, int size)
{
    const AVCodecID now = SoundCodecOfData(data, size);
    if (!SoundFamilyChanges(was, now))
        return AV_CODEC_ID_NONE;
    const int frames = ChainedSoundFrames(data, size, now, kMostDecodedFrames);
    if (frames < kProvingFrames || !DecodesAs(now, data, size, frames))
        return AV_CODEC_ID_NONE;
    return now;
}

AVCodecID StreamSoundCodec(const AVStream* st, const AVPacket* packet)
{
    const AVCodecID now = SoundCodecOfData(packet->data, packet->size);
    return SoundFamilyChanges(st->codecpar->codec_id, now) ? AV_CODEC_ID_NONE : now;
}
