/*
 * Feeds silent frames to an encoder until it yields its first packet, and returns a copy of that
 * packet's bytes. The encoder is set up from the stream's parameters, which the copied frame's
 * MPEG audio header overrides where one can be read. Encoder, frame and packet last for one call,
 * so no state carries over to the next. A step that fails returns the vector still empty.
 */
#include "engine/converter/SilentSoundFrame.h"

#include "common/MediaHandles.h"
#include "engine/CodecLock.h"
#include "engine/converter/ParserSwitch.h"

extern "C"
{
#include <libavcodec/avcodec.h>
}

namespace
{
// Frames of silence an encoder is given before it must have given one out (its delay).
const int kMostFramesIn = 8;

struct EncoderCloser
{
    void operator()(AVCodecContext* context) const
    {
        EngineCloseCodec(context);
        avcodec_free_context(&context);
    }
};
} // namespace

std::vector<uint8_t> EncodeSilentSoundFrame(const AVCodecParameters* par, const uint8_t* copied, int copiedSize)
{
    std::vector<uint8_t> bytes;
    AVCodecID codecId = par->codec_id;
    int sampleRate = par->sample_rate;
    int64_t bitRate = par->bit_rate;
    AVChannelLayout layout = {};
    if (av_channel_layout_copy(&layout, &par->ch_layout) < 0)
        return bytes;
    // Releases what the layout holds, not the struct itself, which is on the stack; it covers each
    // return below, also once the header's channels have replaced the layout.
    std::unique_ptr<AVChannelLayout, void (*)(AVChannelLayout*)> layoutOwner(&layout, av_channel_layout_uninit);
    // MPEG audio is tagged by its family (a transport stream tags layer 2 as MP3): the copied
    // frame's header says its layer, rate, channels and bit rate, which the silence keeps.
    MpegAudioHeader header;
    if (copied && ReadMpegAudioHeader(copied, copiedSize, &header))
    {
        codecId = header.codec;
        sampleRate = header.sampleRate;
        bitRate = header.bitRate;
        av_channel_layout_uninit(&layout);
        av_channel_layout_default(&layout, header.channels);
    }
    const AVCodec* codec = avcodec_find_encoder(codecId);
    if (!codec || sampleRate <= 0 || layout.nb_channels <= 0)
        return bytes;
    std::unique_ptr<AVCodecContext, EncoderCloser> encoder(avcodec_alloc_context3(codec));
    if (!encoder)
        return bytes;
    encoder->sample_rate = sampleRate;
    encoder->bit_rate = bitRate;
    encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    encoder->thread_count = 1;
    if (av_channel_layout_copy(&encoder->ch_layout, &layout) < 0 || EngineOpenCodec(encoder.get(), codec) < 0)
        return bytes;
    media::FramePtr silence(av_frame_alloc());
    media::PacketPtr packet(av_packet_alloc());
    if (!silence || !packet)
        return bytes;
    // An encoder that takes any number of samples (PCM) has frame_size 0: the stream's own frame
    // size is used then, and where that is 0 too, the check below gives up.
    silence->nb_samples = encoder->frame_size > 0 ? encoder->frame_size : par->frame_size;
    silence->format = encoder->sample_fmt;
    silence->sample_rate = encoder->sample_rate;
    if (silence->nb_samples <= 0 || av_channel_layout_copy(&silence->ch_layout, &encoder->ch_layout) < 0 ||
        av_frame_get_buffer(silence.get(), 0) < 0 ||
        av_samples_set_silence(silence->extended_data, 0, silence->nb_samples, encoder->ch_layout.nb_channels,
                               encoder->sample_fmt) < 0)
        return bytes;
    for (int in = 0; in < kMostFramesIn; ++in)
    {
        // Times advance by a frame's samples: with 1152 they run 0, 1152, 2304.
        silence->pts = static_cast<int64_t>(in) * silence->nb_samples;
        if (avcodec_send_frame(encoder.get(), silence.get()) < 0)
            return bytes;
        // An encoder with a delay has no packet yet, so the loop sends the same silence again.
        if (avcodec_receive_packet(encoder.get(), packet.get()) >= 0)
        {
            bytes.assign(packet->data, packet->data + packet->size);
            return bytes;
        }
    }
    return bytes;
}
