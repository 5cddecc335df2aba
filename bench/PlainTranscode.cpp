// plain-transcode: the shortest honest transcode loop on the FFmpeg libraries, all on one thread
// (codec threads aside), the yardstick for the converter's own machinery: decode, scale,
// resample, encode, mux.
// Usage: plain-transcode SOURCE OUTPUT [key=value ...] with the keys (defaults in brackets)
//   vcodec [libx264] (none: audio only), size [source's], pad (a larger frame, WIDTHxHEIGHT, that
//   the picture of `size` is centred in on black), vb [1500] kbit/s, preset [medium], profile,
//   level, bf (libx264 settings), acodec [aac], ab [128] kbit/s, threads [0]
#include "common/SoundMix.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace
{
// One deleter type for all the FFmpeg objects held here: unique_ptr calls the overload that
// matches its pointer. Where the library wants a pointer to the pointer, it gets the address of
// the parameter, a local copy that it may set to null.
struct Deleters
{
    void operator()(AVFormatContext* c) const
    {
        // This is the way to close a context opened for reading; the output context has its own
        // closer below.
        avformat_close_input(&c);
    }
    void operator()(AVCodecContext* c) const
    {
        avcodec_free_context(&c);
    }
    void operator()(AVFrame* f) const
    {
        av_frame_free(&f);
    }
    void operator()(AVPacket* p) const
    {
        av_packet_free(&p);
    }
    void operator()(SwsContext* s) const
    {
        sws_freeContext(s);
    }
    void operator()(SwrContext* s) const
    {
        swr_free(&s);
    }
    void operator()(AVAudioFifo* f) const
    {
        av_audio_fifo_free(f);
    }
};
template <typename T> using Owned = std::unique_ptr<T, Deleters>;

// For a context opened for writing: the file is closed first, while the context still holds its
// handle, then the context is freed. The handle is null if setup stopped before avio_open.
struct OutputCloser
{
    void operator()(AVFormatContext* c) const
    {
        if (c->pb)
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};

int Fail(const char* what)
{
    fprintf(stderr, "plain-transcode: %s\n", what);
    return 1;
}

// The output side, shared by video and audio: each encoder's packets go through the same packet
// into the same muxer. The context pointer is a plain view, owned by outputOwner in main, and the
// streams belong to that context.
struct Transcoder
{
    AVFormatContext* output = nullptr;
    AVStream* videoOut = nullptr;
    AVStream* audioOut = nullptr;
    Owned<AVCodecContext> videoEncoder, audioEncoder;
    Owned<AVPacket> packet{av_packet_alloc()};

    // Writes out the packets the encoder has ready. EAGAIN (it wants more input) and EOF (it is
    // fully flushed) are both normal ends; any other error, or a failed write, gives false.
    bool Drain(AVCodecContext* encoder, AVStream* stream)
    {
        for (;;)
        {
            int result = avcodec_receive_packet(encoder, packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return false;
            // The encoder counts in its own time base, but writing the header may have given the
            // stream another. With 1/25 and 1/12800, a timestamp of 3 becomes 1536.
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, so the next
            // round can reuse it. It also holds packets back as needed to interleave the streams
            // by decoding time.
            if (av_interleaved_write_frame(output, packet.get()) < 0)
                return false;
        }
    }
    // A null frame starts the flush: the drain then runs until the encoder reports its end, and no
    // further frame may follow.
    bool Encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame)
    {
        return avcodec_send_frame(encoder, frame) >= 0 && Drain(encoder, stream);
    }
};

// Returns an opened decoder for the stream, or null if there is none for its codec or it does not
// open. The stream's parameters are copied in before opening, as they carry the setup data some
// codecs need.
Owned<AVCodecContext> OpenDecoder(AVStream* stream, int threads)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    Owned<AVCodecContext> decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    decoder->thread_count = threads;
    // Tells the decoder the unit of the packets' timestamps.
    decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Fail("usage: SOURCE OUTPUT [key=value ...]");
    // Keys without a default here (size, pad, profile, level, bf) read as empty strings below,
    // which means the setting is left alone.
    std::map<std::string, std::string> settings = {{"vcodec", "libx264"}, {"vb", "1500"}, {"preset", "medium"},
                                                   {"acodec", "aac"},     {"ab", "128"},  {"threads", "0"}};
    for (int i = 3; i < argc; ++i)
    {
        const char* eq = strchr(argv[i], '=');
        if (!eq)
            return Fail("settings are key=value");
        // Splits at the first equals sign, so a value may contain more of them. A key given twice
        // keeps its last value.
        settings[std::string(argv[i], eq - argv[i])] = eq + 1;
    }
    av_log_set_level(AV_LOG_ERROR);
    // With 0, libavcodec chooses the number of threads itself.
    const int threads = atoi(settings["threads"].c_str());
    const bool withVideo = settings["vcodec"] != "none";
    const int fps = 25, sampleRate = 44100;

    AVFormatContext* rawInput = nullptr;
    if (avformat_open_input(&rawInput, argv[1], nullptr, nullptr) < 0)
        return Fail("cannot open the source");
    // Ownership starts only after a successful open, since avformat_open_input frees the context
    // itself on failure.
    Owned<AVFormatContext> input(rawInput);
    avformat_find_stream_info(input.get(), nullptr);
    // In an audio-only run the index stays -1, which matches no packet in the read loop, so video
    // packets are passed over.
    int videoIndex = withVideo ? av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    int audioIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if ((withVideo && videoIndex < 0) || audioIndex < 0)
        return Fail("the source needs video and audio");
    Owned<AVCodecContext> videoDecoder = withVideo ? OpenDecoder(input->streams[videoIndex], threads) : nullptr;
    Owned<AVCodecContext> audioDecoder = OpenDecoder(input->streams[audioIndex], threads);
    if ((withVideo && !videoDecoder) || !audioDecoder)
        return Fail("cannot open the decoders");
    // The decoder's size is the default and "size" replaces it. The frame below starts out equal
    // to the picture, so without "pad" both offsets are 0.
    int width = withVideo ? videoDecoder->width : 0, height = withVideo ? videoDecoder->height : 0;
    if (!settings["size"].empty() && sscanf(settings["size"].c_str(), "%dx%d", &width, &height) != 2)
        return Fail("size is WIDTHxHEIGHT");
    int frameWidth = width, frameHeight = height;
    if (!settings["pad"].empty() && (sscanf(settings["pad"].c_str(), "%dx%d", &frameWidth, &frameHeight) != 2 ||
                                     frameWidth < width || frameHeight < height))
        return Fail("pad is WIDTHxHEIGHT, at least size");
    // The picture's place in the frame, on even lines and columns for the 4:2:0 chroma planes.
    const int padLeft = (frameWidth - width) / 4 * 2, padTop = (frameHeight - height) / 4 * 2;

    Transcoder t;
    // The container format is guessed from the output's file name.
    avformat_alloc_output_context2(&t.output, nullptr, nullptr, argv[2]);
    if (!t.output)
        return Fail("cannot create the output");
    std::unique_ptr<AVFormatContext, OutputCloser> outputOwner(t.output);

    // Containers such as MP4 keep the codec headers in the file header instead of the stream. The
    // encoders must know this before they are opened, so the flag is set on each of them first.
    const bool globalHeader = t.output->oformat->flags & AVFMT_GLOBALHEADER;
    // Stays null in an audio-only run; each use below is behind withVideo.
    AVCodecContext* venc = nullptr;
    if (withVideo)
    {
        const AVCodec* videoCodec = avcodec_find_encoder_by_name(settings["vcodec"].c_str());
        if (!videoCodec)
            return Fail("unknown video encoder");
        t.videoEncoder.reset(avcodec_alloc_context3(videoCodec));
        venc = t.videoEncoder.get();
        venc->width = frameWidth;
        venc->height = frameHeight;
        venc->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame, which is why handleVideo can number its pictures 0, 1, 2.
        venc->time_base = AVRational{1, fps};
        venc->framerate = AVRational{fps, 1};
        // The setting is in kbit/s and the encoder wants bit/s: 1500 becomes 1500000.
        venc->bit_rate = atoi(settings["vb"].c_str()) * 1000;
        venc->thread_count = threads;
        if (globalHeader)
            venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (!settings["bf"].empty())
            venc->max_b_frames = atoi(settings["bf"].c_str());
        if (!settings["level"].empty())
            venc->level = atoi(settings["level"].c_str());
        // Preset and profile are private options of libx264, so they are set for that encoder
        // alone, and before it is opened, when they are read.
        if (settings["vcodec"] == "libx264")
        {
            av_opt_set(venc->priv_data, "preset", settings["preset"].c_str(), 0);
            if (!settings["profile"].empty())
                av_opt_set(venc->priv_data, "profile", settings["profile"].c_str(), 0);
        }
        if (avcodec_open2(venc, videoCodec, nullptr) < 0)
            return Fail("cannot open the video encoder");
    }

    const AVCodec* audioCodec = avcodec_find_encoder_by_name(settings["acodec"].c_str());
    if (!audioCodec)
        return Fail("unknown audio encoder");
    t.audioEncoder.reset(avcodec_alloc_context3(audioCodec));
    AVCodecContext* aenc = t.audioEncoder.get();
    aenc->sample_rate = sampleRate;
    // Takes the first sample format the encoder lists, or planar float if it lists none; the
    // resampler and the FIFO then use the same format.
    aenc->sample_fmt = audioCodec->sample_fmts ? audioCodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&aenc->ch_layout, 2);
    aenc->bit_rate = atoi(settings["ab"].c_str()) * 1000;
    aenc->time_base = AVRational{1, sampleRate};
    if (globalHeader)
        aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    aenc->thread_count = threads;
    AVDictionary* audioOptions = nullptr;
    media::KeepEncodedPeaks(audioCodec, &audioOptions); // the converter's AAC coder, the same work
    // The result is kept so that the options left over can be freed whether or not the encoder
    // opened.
    const int audioOpened = avcodec_open2(aenc, audioCodec, &audioOptions);
    av_dict_free(&audioOptions);
    if (audioOpened < 0)
        return Fail("cannot open the audio encoder");
    const AVSampleFormat sampleFormat = aenc->sample_fmt;

    // The streams are described after the encoders are open, because opening fills in the codec
    // headers copied here.
    if (withVideo)
    {
        t.videoOut = avformat_new_stream(t.output, nullptr);
        avcodec_parameters_from_context(t.videoOut->codecpar, venc);
        t.videoOut->time_base = venc->time_base;
    }
    t.audioOut = avformat_new_stream(t.output, nullptr);
    avcodec_parameters_from_context(t.audioOut->codecpar, aenc);
    t.audioOut->time_base = aenc->time_base;
    // The file must be open before the header is written, and the header must precede any packet.
    // It may also change the streams' time bases, which Drain allows for.
    if (avio_open(&t.output->pb, argv[2], AVIO_FLAG_WRITE) < 0 || avformat_write_header(t.output, nullptr) < 0)
        return Fail("cannot write the output header");

    Owned<SwsContext> scaler;
    Owned<AVFrame> scaled(av_frame_alloc());
    scaled->format = AV_PIX_FMT_YUV420P;
    scaled->width = frameWidth;
    scaled->height = frameHeight;
    if (withVideo && av_frame_get_buffer(scaled.get(), 0) < 0)
        return Fail("cannot allocate the scaled picture");
    // Fills the whole frame with black once: 16 for luma and 128 for chroma in limited range.
    // Scaling writes only the picture's area, so the borders keep this.
    for (int plane = 0; withVideo && plane < 3; ++plane)
        memset(scaled->data[plane], plane ? 128 : 16,
               scaled->linesize[plane] * (plane ? frameHeight / 2 : frameHeight));

    Owned<SwrContext> resampler;
    // The resampler's output rarely matches the encoder's frame size, so samples collect here.
    // Four frames is just the starting room (4096 samples for a frame of 1024); writing enlarges
    // the FIFO when needed.
    Owned<AVAudioFifo> fifo(av_audio_fifo_alloc(sampleFormat, 2, aenc->frame_size * 4));
    Owned<AVFrame> audioFrame(av_frame_alloc());
    int64_t audioPts = 0, videoPts = 0;

    Owned<AVFrame> decoded(av_frame_alloc());
    // Separate from the Transcoder's packet, which the encoders fill while this one is still being
    // decoded.
    Owned<AVPacket> packet(av_packet_alloc());

    auto handleVideo = [&]() -> bool {
        // Built from the first decoded picture, whose size and pixel format then serve for the
        // whole run.
        if (!scaler)
            scaler.reset(sws_getContext(decoded->width, decoded->height, (AVPixelFormat)decoded->format, width, height,
                                        AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
        // The encoder may still hold the last picture's buffer. In that case the frame gets a
        // copy, borders included, so the plane addresses must be worked out after this call.
        av_frame_make_writable(scaled.get());
        uint8_t* planes[3];
        // Chroma offsets are half the luma ones. A 960x720 picture in a 1280x720 frame starts at
        // column 160 in luma and 80 in both chroma planes.
        for (int plane = 0; plane < 3; ++plane)
            planes[plane] = scaled->data[plane] + (plane ? padTop / 2 * scaled->linesize[plane] + padLeft / 2
                                                         : padTop * scaled->linesize[plane] + padLeft);
        sws_scale(scaler.get(), decoded->data, decoded->linesize, 0, decoded->height, planes, scaled->linesize);
        scaled->pts = videoPts++;
        return t.Encode(venc, t.videoOut, scaled.get());
    };
    // Encodes full frames from the FIFO and, on a flush, the short rest too. With 2500 samples
    // waiting and a frame size of 1024, two frames go out and 452 samples stay until the flush.
    auto sendAudio = [&](bool flush) -> bool {
        while (av_audio_fifo_size(fifo.get()) >= aenc->frame_size || (flush && av_audio_fifo_size(fifo.get()) > 0))
        {
            int samples = std::min(av_audio_fifo_size(fifo.get()), aenc->frame_size);
            // Lets go of the previous buffer and resets the fields, so format, rate and layout are
            // set anew each round before the buffer is allocated.
            av_frame_unref(audioFrame.get());
            audioFrame->nb_samples = samples;
            audioFrame->format = sampleFormat;
            audioFrame->sample_rate = sampleRate;
            av_channel_layout_copy(&audioFrame->ch_layout, &aenc->ch_layout);
            av_frame_get_buffer(audioFrame.get(), 0);
            av_audio_fifo_read(fifo.get(), (void**)audioFrame->data, samples);
            // The time base is one sample, so timestamps are the count of samples sent before: 0,
            // 1024, 2048.
            audioFrame->pts = audioPts;
            audioPts += samples;
            if (!t.Encode(aenc, t.audioOut, audioFrame.get()))
                return false;
        }
        return true;
    };
    auto handleAudio = [&]() -> bool {
        if (!resampler)
        {
            SwrContext* swr = nullptr;
            swr_alloc_set_opts2(&swr, &aenc->ch_layout, sampleFormat, sampleRate, &decoded->ch_layout,
                                (AVSampleFormat)decoded->format, decoded->sample_rate, 0, nullptr);
            // Owned before the checks, so a failed setup still frees it. The mix is adjusted
            // before swr_init, which puts the settings into effect.
            resampler.reset(swr);
            if (!swr || !media::HoldMixWithinFullScale(swr) || swr_init(swr) < 0)
                return false;
        }
        // An upper bound that includes samples the resampler still holds; the number really
        // converted comes from swr_convert.
        int capacity = swr_get_out_samples(resampler.get(), decoded->nb_samples);
        uint8_t* planes[2] = {nullptr, nullptr};
        // All channels share one allocation that starts at planes[0], so freeing that pointer
        // releases everything.
        av_samples_alloc(planes, nullptr, 2, capacity, sampleFormat, 0);
        int converted = swr_convert(resampler.get(), planes, capacity, (const uint8_t**)decoded->extended_data,
                                    decoded->nb_samples);
        if (converted > 0)
            av_audio_fifo_write(fifo.get(), (void**)planes, converted);
        av_freep(&planes[0]);
        return sendAudio(false);
    };
    // Feeds one packet, or null to flush, and handles each frame that comes out, as one packet may
    // give none or several. False means that handling a frame failed.
    auto decode = [&](AVCodecContext* decoder, AVPacket* source, bool isVideo) -> bool {
        if (avcodec_send_packet(decoder, source) < 0)
            return true; // a broken packet is skipped
        while (avcodec_receive_frame(decoder, decoded.get()) >= 0)
        {
            bool ok = isVideo ? handleVideo() : handleAudio();
            // Released before the result is looked at, because both decoders share this frame.
            av_frame_unref(decoded.get());
            if (!ok)
                return false;
        }
        return true;
    };

    while (av_read_frame(input.get(), packet.get()) >= 0)
    {
        bool ok = true;
        if (packet->stream_index == videoIndex)
            ok = decode(videoDecoder.get(), packet.get(), true);
        else if (packet->stream_index == audioIndex)
            ok = decode(audioDecoder.get(), packet.get(), false);
        av_packet_unref(packet.get());
        if (!ok)
            return Fail("encoding failed");
    }
    // The end runs in the order of the data: the decoders give up their held frames, the FIFO its
    // short rest, then the encoders their delayed packets. Flushing an encoder earlier would make
    // it refuse the frames still to come.
    if (withVideo)
        decode(videoDecoder.get(), nullptr, true);
    decode(audioDecoder.get(), nullptr, false);
    sendAudio(true);
    if (withVideo)
        t.Encode(venc, t.videoOut, nullptr);
    t.Encode(aenc, t.audioOut, nullptr);
    // Comes last, since it writes out packets still queued for interleaving and completes the
    // file.
    av_write_trailer(t.output);
    return 0;
}
