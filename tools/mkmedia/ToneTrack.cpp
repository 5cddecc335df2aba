/*
 * Runs the encoding side of a clip around the caller's picture loop. StartClipFile adds the sound
 * stream, writes the header and returns a picture to draw in; the caller then encodes its
 * pictures; EndClipFile encodes the sound, flushes the pictures and writes the trailer. The
 * picture encoder has to be open, with its parameters in its stream, before StartClipFile, because
 * the header describes both streams. Sound packets and the flushed pictures reach the muxer
 * through DrainInto.
 */
#include "ToneTrack.h"

#include "Synth.h"

#include <vector>

namespace mkmedia
{
namespace
{
const int kSampleRate = 48000;
const int kChannels = 2;
const int kBitRate = 128000;
} // namespace

bool DrainInto(AVCodecContext* enc, AVFormatContext* out, AVStream* st, AVPacket* packet)
{
    int ret;
    while ((ret = avcodec_receive_packet(enc, packet)) >= 0)
    {
        // Must come before the rescale: 1 is a whole picture in the encoder's time base of 1 /
        // rate, but may be a tiny fraction of one in the stream's.
        if (enc->codec_type == AVMEDIA_TYPE_VIDEO && packet->duration == 0)
            packet->duration = 1;
        av_packet_rescale_ts(packet, enc->time_base, st->time_base);
        packet->stream_index = st->index;
        if (av_interleaved_write_frame(out, packet) < 0)
            return false;
    }
    // EAGAIN means the encoder wants more input and EOF that it has been flushed; both end a drain
    // normally, and other codes are failures.
    return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF;
}

CodecContext AddToneTrack(AVFormatContext* out, AVStream** stream, bool* failed)
{
    *stream = nullptr;
    *failed = false;
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    CodecContext sound(aac ? avcodec_alloc_context3(aac) : nullptr);
    if (!sound)
        return sound;
    sound->sample_rate = kSampleRate;
    sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&sound->ch_layout, kChannels);
    sound->bit_rate = kBitRate;
    sound->time_base = AVRational{1, kSampleRate};
    // Has to be set before avcodec_open2, which then puts the AAC header in extradata for
    // avcodec_parameters_from_context to copy into the stream.
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    *stream = avformat_new_stream(out, nullptr);
    if (avcodec_open2(sound.get(), aac, nullptr) < 0 || !*stream ||
        avcodec_parameters_from_context((*stream)->codecpar, sound.get()) < 0)
    {
        *failed = true;
        return sound;
    }
    (*stream)->time_base = sound->time_base;
    return sound;
}

bool WriteToneTrack(AVCodecContext* sound, AVFormatContext* out, AVStream* st, AVPacket* packet, int pictures, int rate)
{
    Frame frame(av_frame_alloc());
    frame->format = sound->sample_fmt;
    frame->nb_samples = sound->frame_size;
    frame->sample_rate = sound->sample_rate;
    if (av_channel_layout_copy(&frame->ch_layout, &sound->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
        return false;
    std::vector<int16_t> tone(static_cast<size_t>(sound->frame_size) * kChannels);
    // Whole frames are sent, so the sound may overrun the pictures slightly: 50 pictures at 25 a
    // second need 96000 samples, and 1024-sample frames make 94 of them, 96256 samples.
    const int64_t total = static_cast<int64_t>(kSampleRate) * pictures / rate;
    for (int64_t first = 0; first < total; first += sound->frame_size)
    {
        // The encoder may still hold a reference to the last frame's buffer, so this gives a fresh
        // one rather than overwrite samples in use.
        if (av_frame_make_writable(frame.get()) < 0)
            return false;
        MakeTone(tone.data(), first, sound->frame_size, kChannels, kSampleRate, 0);
        for (int c = 0; c < kChannels; ++c)
        {
            float* samples = reinterpret_cast<float*>(frame->data[c]);
            for (int i = 0; i < sound->frame_size; ++i)
                samples[i] = tone[static_cast<size_t>(i) * kChannels + c] / 32768.0f;
        }
        frame->pts = first;
        if (avcodec_send_frame(sound, frame.get()) < 0 || !DrainInto(sound, out, st, packet))
            return false;
    }
    // The null frame starts the flush, without which the samples the encoder holds back would be
    // missing at the end.
    return avcodec_send_frame(sound, nullptr) >= 0 && DrainInto(sound, out, st, packet);
}

CodecContext NewPictureEncoder(const AVCodec* codec, const AVFormatContext* out, int width, int height, int rate,
                               AVPixelFormat format)
{
    CodecContext enc(avcodec_alloc_context3(codec));
    enc->width = width;
    enc->height = height;
    enc->time_base = AVRational{1, rate};
    enc->framerate = AVRational{rate, 1};
    enc->pix_fmt = format;
    enc->thread_count = 1;
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return enc;
}

Frame StartClipFile(AVFormatContext* out, const std::string& path, const AVCodecContext* enc, AVStream* st,
                    AVColorRange range, CodecContext* sound, AVStream** soundStream, std::string& error)
{
    st->time_base = enc->time_base;
    bool soundFailed = false;
    *sound = AddToneTrack(out, soundStream, &soundFailed);
    if (soundFailed)
    {
        error = "cannot add the sound stream";
        return nullptr;
    }
    // The muxer may replace the streams' time bases here, which is why DrainInto rescales to the
    // stream's current one.
    if (avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(out, nullptr) < 0)
    {
        error = "cannot write the header";
        return nullptr;
    }
    Frame frame = NewPicture(enc, range);
    if (!frame)
        error = "cannot allocate a picture";
    return frame;
}

Frame NewPicture(const AVCodecContext* enc, AVColorRange range)
{
    Frame frame(av_frame_alloc());
    if (!frame)
        return frame;
    frame->format = enc->pix_fmt;
    frame->width = enc->width;
    frame->height = enc->height;
    frame->colorspace = enc->colorspace;
    frame->color_primaries = enc->color_primaries;
    frame->color_trc = enc->color_trc;
    frame->color_range = range;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        frame.reset();
    return frame;
}

bool EndClipFile(AVCodecContext* enc, AVStream* st, AVCodecContext* sound, AVStream* soundStream, AVFormatContext* out,
                 AVPacket* packet, int pictures, int rate, std::string& error)
{
    if (sound && !WriteToneTrack(sound, out, soundStream, packet, pictures, rate))
    {
        error = "cannot encode the sound";
        return false;
    }
    if (avcodec_send_frame(enc, nullptr) < 0 || !DrainInto(enc, out, st, packet) || av_write_trailer(out) < 0)
    {
        error = "cannot finish the clip";
        return false;
    }
    return true;
}
} // namespace mkmedia
