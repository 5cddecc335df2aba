// The engine's opening steps for media: paths in, opened files and decoders out, and a picture
// written as a BMP file. Decoders are owned by CodecPtr, which closes them under the codec lock.
#pragma once

#include "common/MediaHandles.h"

#include <string>

namespace media
{
// Bytes behind a picture that the scaler may write: it writes its rows in whole blocks of pixels
// (up to 16 BGRA pixels at once, 56 bytes past a 360-wide row), also past the last row. A picture
// buffer packed without gaps between its rows gets this much room behind it.
const size_t kScalerSlack = 256;

// Closes the decoder under the codec lock, then frees its context.
struct CodecCloser
{
    void operator()(AVCodecContext* c) const;
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;

// True when a probed file is a source of pictures or sound: not text read as text art, not an
// empty file, and with a video stream of known picture size or an audio stream of known sample
// rate. Text files otherwise open as ANSI art, subtitles (a "[Title]" line reads as lyrics) or a
// transport stream without streams. Every opening of a source asks it, so that the probe, the
// preview player and the converter agree on what is media.
bool IsMediaSource(const AVFormatContext* file);

// Opens and probes a media file given by an 8-bit path (Win32 or Unix); null when it cannot be
// opened or probed or is no media source. A length or an average rate its header lacks is found
// from its packets (media/SourceTimings.h). A still picture opens (a logo). Must run on a Win32 thread.
FormatPtr OpenMediaFile(const char* ansiPath);

// OpenMediaFile for a file to convert or describe: a still picture (a picture file of one picture,
// which would make a task of no length) is no source either.
FormatPtr OpenMediaSource(const char* ansiPath);

// A decoder context for the stream, opened with one thread under the codec lock; null on failure.
CodecPtr OpenStreamDecoder(const AVStream* stream);

// Writes a BGR24 picture as a BMP file (FFmpeg's BMP encoder) at an 8-bit path (Win32 or Unix).
// 0, or -1 when it cannot be encoded or written. Must run on a Win32 thread.
int WriteBmpFile(const AVFrame* picture, const char* ansiPath);

// The audio rates a source stream may claim. Real recordings use 8 kHz and more (the oldest Flash
// sound 5.5 kHz) and 768 kHz at most; a rate outside comes from a damaged header, and a few hundred
// kilobytes of samples at 1 Hz would last for days and make a conversion write gigabytes.
const int kLeastSourceSampleRate = 4000;
const int kMostSourceSampleRate = 768000;
// True when the stream's parameters are plausible (a parameter not known yet passes).
bool HasPlausibleParameters(const AVCodecParameters* parameters);

// Index of the last stream of the kind, -1 when the file has none.
int LastStreamOfType(const AVFormatContext* file, AVMediaType type);

// Index of the file's main picture: its first video stream that is not an attached picture (the
// cover art of a song or a film), -1 when it has none. A cover, or a second picture stream of
// another size, must not decide the size, rate, aspect or length of what is made: the converter,
// the media information, thumbnails, the preview player and the RealMedia reader all ask this.
int MainPictureStream(const AVFormatContext* file);

// True when the stream is a video stream holding an attached picture (a cover), not moving pictures.
bool IsAttachedPicture(const AVStream* stream);

// True when the file declares the stream but holds no packet of it (a muted camera's sound track, a
// fragmented MP4's empty track): the file read to its end through a second opening, the stream's
// packets alone, gives none. False when a packet comes, or when that cannot be known (the file
// cannot be opened again, or is larger than the stretch read).
bool HoldsNoPacket(const AVFormatContext* file, int stream);

// avformat_find_stream_info for a source, keeping the colour its pictures are shown in: the probe
// replaces the container's tags (an MP4's colr box, Matroska's colour) with the decoder's, which
// are unspecified where the stream carries no colour description, so the container's stay where
// the decoder's say nothing. A BT.2020 stream whose transfer is not PQ or HLG gets the transfer its
// first picture is decoded with (an HLG picture signalled the backward-compatible way: BT.2020's
// transfer in the stream, HLG in an alternative transfer SEI), read through a second opening, so
// that the stream and its pictures tell the same. The probe's result.
int FindStreamInfoKeepingColour(AVFormatContext* file, AVDictionary** options = nullptr);
} // namespace media
