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
// without rejecting one after its first sound; `config` is given the configuration the decoder
// read from them, where the codec carries it in its frames (LATM).
bool DecodesAs(AVCodecID codec, const uint8_t* data, int size, int frames, std::vector<uint8_t>* config)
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
    if (sound && config && context->extradata_size > 0)
        config->assign(context->extradata, context->extradata + context->extradata_size);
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

AVCodecID ProvenSoundChange(AVCodecID was, const uint8_t* data, int size, std::vector<uint8_t>* config)
{
    const AVCodecID now = SoundCodecOfData(data, size);
    if (!SoundFamilyChanges(was, now))
        return AV_CODEC_ID_NONE;
    const int frames = ChainedSoundFrames(data, size, now, kMostDecodedFrames);
    if (frames < kProvingFrames || !DecodesAs(now, data, size, frames, config))
        return AV_CODEC_ID_NONE;
    return now;
}

AVCodecID StreamSoundCodec(const AVStream* st, const AVPacket* packet)
{
    const AVCodecID now = SoundCodecOfData(packet->data, packet->size);
    return SoundFamilyChanges(st->codecpar->codec_id, now) ? AV_CODEC_ID_NONE : now;
}

void CopyStreamConfig(const AVStream* st, AVCodecContext* decoder)
{
    const AVCodecParameters* par = st->codecpar;
    if (par->extradata_size <= 0 || decoder->extradata)
        return;
    decoder->extradata = static_cast<uint8_t*>(av_mallocz(par->extradata_size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!decoder->extradata)
        return;
    memcpy(decoder->extradata, par->extradata, par->extradata_size);
    decoder->extradata_size = par->extradata_size;
}

AVCodecID CopiedSoundCodec(const AVStream* st, const AVPacket* packet, AVCodecID copied)
{
    const AVCodecID now = SoundCodecOfData(packet->data, packet->size);
    return SoundFamilyChanges(st->codecpar->codec_id, now) && SoundFamilyChanges(copied, now) ? AV_CODEC_ID_NONE : now;
}
