// Reads a media file through FFmpeg for the reader interface: every audio stream decoded to packed
// 16-bit samples in the channels and rate it opened with (whatever its frames change to), the main
// picture scaled to the output format and size, queued per stream; other streams (data, timecode,
// subtitles, attachments, covers) are described and read past. A read error or a file that
// changes while it is read makes the reads fail once what was decoded is out.
// The RealMedia job derives from it; Loomgate reads it on the producer SDK's threads, one call at a time.
#pragma once

#include "common/PluginReader.h"
#include "engine/MediaOpen.h"
#include "engine/media/ShownShapeFit.h"
#include "engine/media/SourceFileState.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class HdrToSdr;
class ParserSwitch;

class FFMpegReader : public IPluginReader
{
  public:
    static constexpr int kMaxStreams = 20;
    static constexpr int kAudioBufferSize = 3072000;

    FFMpegReader();
    virtual ~FFMpegReader();

    int Open() override;
    int Close() override;
    int64_t GetDuration() override;
    int GetStreamCount() override;
    int GetStreamType(int stream) override;
    int GetPixelFormat(int stream) override;
    int GetWidth(int stream) override;
    int GetHeight(int stream) override;
    double GetFrameRate(int stream) override;
    int GetChannels(int stream) override;
    int GetBitsPerSample(int stream) override;
    int GetSampleRate(int stream) override;
    int ReadAudio(int stream, unsigned char* buffer, int size, int64_t* start, int64_t* end) override;
    int ReadVideo(int stream, unsigned char* buffer, int size, int64_t* start, int64_t* end) override;
    int CheckOpen() override;

    // The file to open (8-bit, system code page); set before Open.
    void SetPath(const char* path);

  protected:
    struct DecodedChunk
    {
        int kind; // 0 video, 1 audio
        int64_t start;
        int64_t end;
        std::vector<uint8_t> bytes; // packed picture or interleaved samples
    };
    struct ReaderStream
    {
        AVStream* stream = nullptr;
        media::CodecPtr decoder;
        media::ResamplerPtr resampler;
        // What the resampler was made for: a frame of another layout, format or rate gets a new one.
        int resamplerOrder = -1;
        int resamplerChannels = 0;
        uint64_t resamplerMask = 0;
        int resamplerFormat = -1;
        int resamplerRate = 0;
        // The sound as it is delivered, fixed when the file opens, whatever its frames turn into.
        int deliveredChannels = 0;
        int deliveredRate = 0;
        int64_t clockStart = 0;
        int64_t clockEnd = 0;
        bool timed = false; // the clock was set from the stream's own times
        std::deque<DecodedChunk> queue;
        DecodedChunk lastPicture; // the picture read last, for its repeats at the source's end
    };

    int OpenFile();
    int CloseFile();
    int FillStream(int stream);
    // Whether a read that gave no packet is the source's end: its true end, or an early one (a file
    // already cut short, as it was when it was opened).
    bool IsTrueEnd(int readResult) const;
    // Told a log line about the source as it is read: once the source has ended well before the
    // length its header claims, how much of it there was (ShortSourceLine); where a sound stream's
    // codec changes, what it is decoded as from there. A job that logs overrides it.
    virtual void OnSourceNote(const std::string& line)
    {
        (void)line;
    }
    int ReadAudioChunk(int stream, unsigned char* buffer, int size, int64_t* start, int64_t* end);
    int ReadVideoFrame(int stream, unsigned char* buffer, int size, int64_t* start, int64_t* end);

    char m_path[260];
    media::FormatPtr m_file;
    ReaderStream m_streams[kMaxStreams];
    int m_streamCount;
    std::vector<uint8_t> m_audioBuffer;
    int m_outputWidth;
    int m_outputHeight;
    // Black bands around the picture inside the output size (letterboxing of BGRA output), as the
    // job asks them; the pictures' own bands follow their shown shape from there (m_shownBands).
    int m_insetLeft, m_insetTop, m_insetRight, m_insetBottom;
    // Where the output keeps the source's shape (its size taken from the source, or asked with pad
    // bands): a picture whose shown shape changes is fitted into the output at its own shape, else
    // stretched over it. Set before Open.
    bool m_shapeInBands;
    int m_outputPixelFormat;
    double m_outputFrameRate;
    int m_outputChannels;
    int m_outputBitsPerSample;
    int m_outputSampleRate;
    int m_videoStream;
    int m_audioStream;
    // Set before Open by a job that wants no pictures (sound only): its video streams, a cover
    // among them, are neither decoded nor scaled, and their reads end at once.
    bool m_videoUnwanted;
    // The most 16x16 blocks a picture of the source's own size may have (0: no bound): a larger
    // one is delivered scaled down to fit, its shape kept. Set before Open; a size set by the job
    // itself is kept as it is.
    int m_largestPictureBlocks;

  private:
    void FillOutputValues();
    void NoteSourceEnd();
    void DecodePacket(const AVPacket* packet);
    void DecodeAudio(ReaderStream& stream, const AVPacket* packet);
    // A packet whose sound is of another codec family than its stream's decoder (a channel's
    // programme in AC-3 after an advert in MP2, on one stream): the decoder gives out what it holds
    // and is replaced by one of the new codec.
    void FollowSoundCodecChange(ReaderStream& stream, const AVPacket* packet);
    void DecodeVideo(ReaderStream& stream, const AVPacket* packet);
    // An HDR picture (PQ or HLG) in m_frame becomes the SDR picture a device shows; the first says so.
    void ShowHdrAsSdr(ReaderStream& stream);
    bool AppendSamples(ReaderStream& stream, const AVFrame* frame, int& filled);
    bool FitResampler(ReaderStream& stream, const AVFrame* frame, int& filled);
    bool DrainResampler(ReaderStream& stream, int& filled);
    void QueuePicture(ReaderStream& stream, const AVFrame* frame);
    // Follows the shown shape of a picture of the main picture stream into the output's bands
    // (media::ShownShapeFit), as the converter does, and logs where it changed.
    void FollowShownShape(const ReaderStream& stream, const AVFrame* frame);
    // At the source's end the last picture lasts as long as its own time says: while it lasts
    // longer than an output frame, it is delivered again an output frame later.
    void RepeatLastPicture(ReaderStream& stream);
    bool IsReadable(int stream, int kind) const;
    // A decoded frame's time in microseconds from the start of the file; AV_NOPTS_VALUE when it has none.
    int64_t FrameTime(const ReaderStream& stream, const AVFrame* frame) const;

    bool m_inputEnded;
    // The source failed before its end (a read error, or the file changed since it was opened):
    // the reads give -1 once what was decoded is out, so that the job fails rather than end short.
    bool m_readFailed;
    SourceFileState m_openedState;
    int64_t m_timeOrigin; // the file's start time, microseconds
    media::FramePtr m_frame;
    media::ScalerPtr m_scaler;
    media::ShownShapeFit m_shapeFit;
    media::ShownShapeFit::Bands m_shownBands;
    // A transport stream's sound whose codec changes gets a parser of its new codec (ParserSwitch).
    std::unique_ptr<ParserSwitch> m_parsers;
    std::unique_ptr<HdrToSdr> m_toSdr; // made at the first HDR picture
};
