// What the clip writers that encode their own pictures share: owners of the FFmpeg objects, the
// drain of an encoder into the muxer, a phone's sound beside the pictures (the generator's tone in
// stereo AAC), and the start and end of such a clip's file. Used by the HDR and the colour clips.
#pragma once

#include "AvFree.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace mkmedia
{
using CodecContext = std::unique_ptr<AVCodecContext, AvFree<AVCodecContext, avcodec_free_context>>;
using Frame = std::unique_ptr<AVFrame, AvFree<AVFrame, av_frame_free>>;
using Packet = std::unique_ptr<AVPacket, AvFree<AVPacket, av_packet_free>>;
struct OutputCloser
{
    void operator()(AVFormatContext* f) const
    {
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;

// Hands what the encoder gives out to the muxer as the stream's packets. A picture without a
// duration (x265 gives none) is given one: without it the MP4 muxer ends the track, and its edit
// list, at the last picture's start, which hides that picture from every player.
bool DrainInto(AVCodecContext* enc, AVFormatContext* out, AVStream* st, AVPacket* packet);

// The tone's AAC encoder and its stream in `out`, added before the header is written; a null
// encoder where there is no AAC encoder (the clip has no sound then), `failed` where it cannot be
// added.
CodecContext AddToneTrack(AVFormatContext* out, AVStream** stream, bool* failed);

// The whole clip's sound, `pictures` at `rate` a second of it, frame by frame (the muxer
// interleaves it with the pictures).
bool WriteToneTrack(AVCodecContext* sound, AVFormatContext* out, AVStream* st, AVPacket* packet, int pictures,
                    int rate);

// A picture encoder of the size, rate and pixel format given, on one thread (the same bytes on
// every run), with its header global where the muxer of `out` wants it so.
CodecContext NewPictureEncoder(const AVCodec* codec, const AVFormatContext* out, int width, int height, int rate,
                               AVPixelFormat format);

// Gives the picture stream `st` its encoder's time base, adds the tone track (`sound` stays null
// where there is no AAC encoder), writes the header of the file at `path` and makes the picture the
// clip is drawn in (NewPicture, with `range`); null, with `error` set, where any of it fails.
Frame StartClipFile(AVFormatContext* out, const std::string& path, const AVCodecContext* enc, AVStream* st,
                    AVColorRange range, CodecContext* sound, AVStream** soundStream, std::string& error);

// A picture of the encoder's size and pixel format, tagged with its colours and with `range`; null
// where it cannot be allocated.
Frame NewPicture(const AVCodecContext* enc, AVColorRange range);

// Writes the tone track (where there is one), drains the picture encoder `enc` into its stream `st`
// and ends the file; false, with `error` set, where any of it fails.
bool EndClipFile(AVCodecContext* enc, AVStream* st, AVCodecContext* sound, AVStream* soundStream, AVFormatContext* out,
                 AVPacket* packet, int pictures, int rate, std::string& error);
} // namespace mkmedia
