// HDR pictures as phones record them (10 bits, BT.2020 primaries, a PQ or HLG transfer) shown as a
// BT.709 SDR device shows them: tone-mapped, in BT.709 primaries, 8 bits, limited range. The
// colour science is libavfilter's (zscale through libzimg, tonemap); this class builds and feeds
// its two filter graphs and maps the tone-mapped light into BT.709's gamut between them. A picture
// is converted in bands of rows with a margin (the float pictures between the filters would take
// 100 MB each at 4K), so that its memory is bounded by its width; the margins make the bands join
// exactly.
#pragma once

#include <stdint.h>

#include "engine/media/PictureColour.h"

#include <atomic>
#include <memory>
#include <string>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

struct AVFilterGraph;
struct AVFilterContext;

class HdrToSdr
{
  public:
    // "PQ" or "HLG" for the transfer of HDR pictures, null for any other.
    static const char* TransferName(int transfer);

    // "HDR (PQ)" or "HDR (HLG)" for the transfer of HDR pictures, empty for any other.
    static std::string DynamicRange(int transfer);

    // The transfer of a picture: its own tag, else the stream's (`stream` may be null).
    static int TransferOf(const AVFrame* picture, const AVCodecParameters* stream);

    // The log line for a stream of HDR pictures ("HDR (PQ, BT.2020) shown as SDR (BT.709)"),
    // empty for any other.
    static std::string Note(const AVCodecParameters* stream);

    // The colour of the converted pictures: BT.709 primaries, transfer and matrix, limited range.
    static media::PictureColour ShownColour();

    // The peak of the HDR signal in cd/m2 that the tone curve maps SDR's white range onto: the
    // content's brightest pixel (MaxCLL), else the mastering display's peak, each from the
    // picture's own data or else the stream's (an MP4's mdcv and clli boxes, Matroska's colour
    // metadata), else 1000. A value below SDR's white (a damaged or wrongly scaled one) is passed
    // over; one above PQ's 10,000 is held to it.
    static double PeakOf(const AVFrame* picture, const AVStream* stream);

    // The format an encoder is given the converted pictures in: theirs (yuv420p) where the
    // encoder takes it, else `otherwise`.
    static AVPixelFormat ShownFormat(const AVCodec* encoder, AVPixelFormat otherwise);

    // Called with each band's light as it goes to the display's curve (linear BT.709 RGB, planar
    // float, SDR white at 1), on the thread that converts; tests look at it there. Nothing else
    // sets it.
    typedef void (*LightHook)(const AVFrame* light);
    static std::atomic<LightHook> s_lightToTransfer;

    // The filters' threads for a picture of this size, as the converter's scaler takes them: one per
    // 640x720 pixels, 4 at most, fewer where the cores are shared by conversions side by side.
    static int ShownThreads(const AVFrame* picture);

    // Shows the picture as SDR in place where it is HDR (PQ or HLG), through `converter`, made with
    // `threads` at the first HDR picture; `stream` (may be null) as for Convert. The converter, the
    // reader, the preview player and thumbnails all show HDR pictures so. 1 where it did, 0 for a
    // picture that is not HDR, -1 where the conversion failed (the picture left as it is).
    static int ShowAsSdr(std::unique_ptr<HdrToSdr>& converter, AVFrame* picture, const AVStream* stream, int threads);

    // `threads`: the filters' slice threads (FFmpeg's own threads: they call nothing of Win32).
    explicit HdrToSdr(int threads);
    ~HdrToSdr();
    HdrToSdr(const HdrToSdr&) = delete;
    HdrToSdr& operator=(const HdrToSdr&) = delete;

    // The SDR picture of an HDR one (yuv420p, BT.709, limited range, the same size, times and
    // shape) as a new frame; null where the graph fails. `stream` (may be null) gives the colour
    // and the mastering data that the picture's own leave out.
    AVFrame* Convert(const AVFrame* picture, const AVStream* stream);

  private:
    struct Shape
    {
        int width = 0, height = 0, format = -1;
        int transfer = 0, primaries = 0, matrix = 0, range = 0;
        double peak = 0;
        bool operator==(const Shape& other) const;
    };

    // A filter graph from its source to its sink.
    struct Chain
    {
        AVFilterGraph* graph = nullptr;
        AVFilterContext* source = nullptr;
        AVFilterContext* sink = nullptr;
    };

    bool Build(const Shape& shape);
    bool BuildChain(Chain& chain, int width, int height, int format, const char* filters);
    void Free();
    // One window of `rows` rows from `top` of the picture through the graphs.
    AVFrame* Filter(const AVFrame* picture, int top, int rows);
    // The frame through the chain; the frame is taken (given up whatever happens).
    static AVFrame* Run(const Chain& chain, AVFrame* frame);

    int m_threads;
    Shape m_shape;
    Chain m_toLight;   // to linear BT.709 light, tone-mapped
    Chain m_toCodes;   // the display's curve, to 8-bit BT.709 limited range
    int64_t m_fed = 0; // pictures fed to the graphs, their times
};
