#include "engine/converter/HdrToSdr.h"

#include "engine/converter/RunningConversions.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

extern "C"
{
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
}

namespace
{
// Rows of a band: about a million pixels (12 MB a float picture between the filters), in rows of
// 16 at least. The margin above and below holds what the chroma filters reach across a band's
// edge (a few rows), so that the bands join as the whole picture would.
const int kBandPixels = 1 << 20;
const int kBandRowStep = 16;
const int kBandMargin = 16;
// The filters' threads: one per this many pixels, as the converter's scaler takes them.
const int kPixelsPerFilterThread = 1280 * 720 / 2;
const int kMostFilterThreads = 4;

// The linear light of the SDR display: its peak white in cd/m2, which the tone mapping maps the
// HDR signal's peak onto.
const char* const kDisplayPeak = "100";
const double kSdrWhite = 100;
// The HDR signal's peak where nothing tells it: a phone's mastering display.
const double kDefaultPeak = 1000;
// The highest light PQ codes.
const double kMostPeak = 10000;

// A peak that can be used: not below SDR's white (the tone curve would blow the picture out), held
// to PQ's highest; 0 for none.
double UsablePeak(double peak)
{
    return peak >= kSdrWhite ? std::min(peak, kMostPeak) : 0;
}

const uint8_t* SideData(const AVFrame* picture, const AVStream* stream, AVFrameSideDataType frameType,
                        AVPacketSideDataType streamType)
{
    if (const AVFrameSideData* data = picture ? av_frame_get_side_data(picture, frameType) : nullptr)
        return data->data;
    return stream ? av_stream_get_side_data(stream, streamType, nullptr) : nullptr;
}

int Known(int value, int unspecified, int fallback)
{
    return value == unspecified ? fallback : value;
}

// Maps tone-mapped linear BT.709 light (planar float RGB) into what the display shows: a colour
// outside BT.709's gamut (a saturated BT.2020 green) has negative light in a component, and the
// tone curve's ends reach above white. Each component is clipped to 0..1, so that the display's
// curve only ever sees light it is defined for: libzimg's approximate curves handle light out of
// range differently on different processors (its AVX-512 code passes negative light through,
// where its C and AVX2 code clip it), which wrote chroma codes below the legal range.
void MapIntoGamut(AVFrame* light)
{
    for (int plane = 0; plane < 3; ++plane)
        for (int row = 0; row < light->height; ++row)
        {
            float* values =
                reinterpret_cast<float*>(light->data[plane] + static_cast<ptrdiff_t>(row) * light->linesize[plane]);
            for (int x = 0; x < light->width; ++x)
                values[x] = values[x] > 0 ? std::min(values[x], 1.0f) : 0.0f; // NaN too
        }
}
} // namespace

std::atomic<HdrToSdr::LightHook> HdrToSdr::s_lightToTransfer{nullptr};

bool HdrToSdr::Shape::operator==(const Shape& other) const
{
    return width == other.width && height == other.height && format == other.format && transfer == other.transfer &&
           primaries == other.primaries && matrix == other.matrix && range == other.range && peak == other.peak;
}

const char* HdrToSdr::TransferName(int transfer)
{
    if (transfer == AVCOL_TRC_SMPTE2084)
        return "PQ";
    if (transfer == AVCOL_TRC_ARIB_STD_B67)
        return "HLG";
    return nullptr;
}

std::string HdrToSdr::DynamicRange(int transfer)
{
    const char* name = TransferName(transfer);
    return name ? std::string("HDR (") + name + ")" : std::string();
}

int HdrToSdr::TransferOf(const AVFrame* picture, const AVCodecParameters* stream)
{
    if (picture && picture->color_trc != AVCOL_TRC_UNSPECIFIED)
        return picture->color_trc;
    return stream ? stream->color_trc : AVCOL_TRC_UNSPECIFIED;
}

std::string HdrToSdr::Note(const AVCodecParameters* stream)
{
    const char* transfer = stream ? TransferName(stream->color_trc) : nullptr;
    if (!transfer)
        return std::string();
    const int primaries = Known(stream->color_primaries, AVCOL_PRI_UNSPECIFIED, AVCOL_PRI_BT2020);
    const char* name = av_color_primaries_name(static_cast<AVColorPrimaries>(primaries));
    std::string shown = primaries == AVCOL_PRI_BT2020 ? "BT.2020" : name ? name : "unknown primaries";
    return std::string("HDR (") + transfer + ", " + shown + ") shown as SDR (BT.709)";
}

double HdrToSdr::PeakOf(const AVFrame* picture, const AVStream* stream)
{
    double peak = 0;
    if (const uint8_t* data =
            SideData(picture, stream, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL, AV_PKT_DATA_CONTENT_LIGHT_LEVEL))
        peak = UsablePeak(reinterpret_cast<const AVContentLightMetadata*>(data)->MaxCLL);
    if (!peak)
        if (const uint8_t* data = SideData(picture, stream, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA,
                                           AV_PKT_DATA_MASTERING_DISPLAY_METADATA))
        {
            const AVMasteringDisplayMetadata* mastering = reinterpret_cast<const AVMasteringDisplayMetadata*>(data);
            if (mastering->has_luminance && mastering->max_luminance.den)
                peak = UsablePeak(av_q2d(mastering->max_luminance));
        }
    return peak ? peak : kDefaultPeak;
}

media::PictureColour HdrToSdr::ShownColour()
{
    media::PictureColour colour;
    colour.primaries = AVCOL_PRI_BT709;
    colour.transfer = AVCOL_TRC_BT709;
    colour.matrix = AVCOL_SPC_BT709;
    colour.range = AVCOL_RANGE_MPEG;
    return colour;
}

AVPixelFormat HdrToSdr::ShownFormat(const AVCodec* encoder, AVPixelFormat otherwise)
{
    if (!encoder || !encoder->pix_fmts)
        return AV_PIX_FMT_YUV420P;
    for (const AVPixelFormat* format = encoder->pix_fmts; *format != AV_PIX_FMT_NONE; ++format)
        if (*format == AV_PIX_FMT_YUV420P)
            return AV_PIX_FMT_YUV420P;
    return otherwise;
}

int HdrToSdr::ShownThreads(const AVFrame* picture)
{
    return RunningConversions::ThreadsForPictures(static_cast<int64_t>(picture->width) * picture->height,
                                                  kPixelsPerFilterThread, kMostFilterThreads);
}

int HdrToSdr::ShowAsSdr(std::unique_ptr<HdrToSdr>& converter, AVFrame* picture, const AVStream* stream, int threads)
{
    if (!TransferName(TransferOf(picture, stream ? stream->codecpar : nullptr)))
        return 0;
    if (!converter)
        converter = std::make_unique<HdrToSdr>(threads);
    AVFrame* shown = converter->Convert(picture, stream);
    if (!shown)
        return -1;
    av_frame_unref(picture);
    av_frame_move_ref(picture, shown);
    av_frame_free(&shown);
    return 1;
}

HdrToSdr::HdrToSdr(int threads) : m_threads(std::max(1, threads))
{
}

HdrToSdr::~HdrToSdr()
{
    Free();
}

void HdrToSdr::Free()
{
    for (Chain* chain : {&m_toLight, &m_toCodes})
    {
        avfilter_graph_free(&chain->graph);
        *chain = Chain();
    }
    m_shape = Shape();
}

bool HdrToSdr::BuildChain(Chain& chain, int width, int height, int format, const char* filters)
{
    chain.graph = avfilter_graph_alloc();
    if (!chain.graph)
        return false;
    chain.graph->nb_threads = m_threads;
    char args[160];
    snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/25:pixel_aspect=1/1", width, height, format);
    if (avfilter_graph_create_filter(&chain.source, avfilter_get_by_name("buffer"), "in", args, nullptr, chain.graph) <
            0 ||
        avfilter_graph_create_filter(&chain.sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     chain.graph) < 0)
        return false;
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    bool built = outputs && inputs;
    if (built)
    {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = chain.source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = chain.sink;
        built = avfilter_graph_parse_ptr(chain.graph, filters, &inputs, &outputs, nullptr) >= 0 &&
                avfilter_graph_config(chain.graph, nullptr) >= 0;
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    return built;
}

// The graphs for windows of this shape: to linear light in the source's primaries, to BT.709
// primaries (zscale), tone-mapped in float RGB (tonemap, Hable's curve, the signal's peak PeakOf);
// then, once the light is mapped into BT.709's gamut (MapIntoGamut), to BT.709 limited range 8-bit
// (zscale, the display's BT.1886 curve).
bool HdrToSdr::Build(const Shape& shape)
{
    Free();
    char toLight[256];
    snprintf(toLight, sizeof toLight,
             "zscale=tin=%d:pin=%d:min=%d:rin=%s:t=linear:p=709:npl=%s,format=gbrpf32le,"
             "tonemap=tonemap=hable:desat=0:peak=%g",
             shape.transfer, shape.primaries, shape.matrix, shape.range == AVCOL_RANGE_JPEG ? "full" : "limited",
             kDisplayPeak, shape.peak / kSdrWhite);
    const char* const toCodes = "zscale=tin=linear:pin=709:t=709:m=709:r=limited,format=yuv420p";
    if (!BuildChain(m_toLight, shape.width, shape.height, shape.format, toLight) ||
        !BuildChain(m_toCodes, shape.width, shape.height, AV_PIX_FMT_GBRPF32LE, toCodes))
    {
        Free();
        return false;
    }
    m_shape = shape;
    return true;
}

AVFrame* HdrToSdr::Run(const Chain& chain, AVFrame* frame)
{
    AVFrame* filtered = av_frame_alloc();
    const bool done = filtered && av_buffersrc_add_frame(chain.source, frame) >= 0 &&
                      av_buffersink_get_frame(chain.sink, filtered) >= 0;
    av_frame_free(&frame);
    if (!done)
        av_frame_free(&filtered);
    return filtered;
}

AVFrame* HdrToSdr::Filter(const AVFrame* picture, int top, int rows)
{
    AVFrame* window = av_frame_clone(picture);
    if (!window)
        return nullptr;
    // A view of the rows: the planes start lower, the picture is shorter.
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    for (int plane = 0; plane < 4 && window->data[plane]; ++plane)
    {
        const int shift = plane == 1 || plane == 2 ? desc->log2_chroma_h : 0;
        window->data[plane] += static_cast<ptrdiff_t>(top >> shift) * window->linesize[plane];
    }
    window->height = rows;
    window->pts = m_fed++;
    window->sample_aspect_ratio = AVRational{1, 1};
    AVFrame* light = Run(m_toLight, window);
    if (!light || av_frame_make_writable(light) < 0)
    {
        av_frame_free(&light);
        return nullptr;
    }
    MapIntoGamut(light);
    if (LightHook hook = s_lightToTransfer.load())
        hook(light);
    return Run(m_toCodes, light);
}

AVFrame* HdrToSdr::Convert(const AVFrame* picture, const AVStream* source)
{
    const AVCodecParameters* stream = source ? source->codecpar : nullptr;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    if (!desc || picture->width <= 0 || picture->height <= 0)
        return nullptr;
    Shape shape;
    shape.width = picture->width;
    shape.format = picture->format;
    shape.transfer = TransferOf(picture, stream);
    shape.primaries =
        Known(picture->color_primaries, AVCOL_PRI_UNSPECIFIED,
              stream ? Known(stream->color_primaries, AVCOL_PRI_UNSPECIFIED, AVCOL_PRI_BT2020) : AVCOL_PRI_BT2020);
    shape.matrix =
        Known(picture->colorspace, AVCOL_SPC_UNSPECIFIED,
              stream ? Known(stream->color_space, AVCOL_SPC_UNSPECIFIED, AVCOL_SPC_BT2020_NCL) : AVCOL_SPC_BT2020_NCL);
    shape.range =
        Known(picture->color_range, AVCOL_RANGE_UNSPECIFIED,
              stream ? Known(stream->color_range, AVCOL_RANGE_UNSPECIFIED, AVCOL_RANGE_MPEG) : AVCOL_RANGE_MPEG);
    // Bands need whole chroma rows at every edge; a picture of an odd height goes whole.
    int band = std::max(kBandRowStep, kBandPixels / picture->width / kBandRowStep * kBandRowStep);
    int window = band + 2 * kBandMargin;
    if (window >= picture->height || (picture->height & 1) || desc->log2_chroma_h > 1)
        band = window = picture->height;
    shape.height = window;
    shape.peak = PeakOf(picture, source);
    if (!(shape == m_shape) && !Build(shape))
        return nullptr;

    AVFrame* shown = nullptr;
    if (window == picture->height)
        shown = Filter(picture, 0, window);
    else
    {
        shown = av_frame_alloc();
        if (!shown)
            return nullptr;
        shown->format = AV_PIX_FMT_YUV420P;
        shown->width = picture->width;
        shown->height = picture->height;
        if (av_frame_get_buffer(shown, 0) < 0)
        {
            av_frame_free(&shown);
            return nullptr;
        }
        for (int from = 0; from < picture->height; from += band)
        {
            const int top = std::min(std::max(from - kBandMargin, 0), picture->height - window);
            const int rows = std::min(band, picture->height - from);
            AVFrame* part = Filter(picture, top, window);
            if (!part)
            {
                av_frame_free(&shown);
                return nullptr;
            }
            for (int plane = 0; plane < 3; ++plane)
            {
                const int shift = plane ? 1 : 0;
                const int bytes = (picture->width + shift) >> shift;
                for (int row = from >> shift; row < (from + rows + shift) >> shift; ++row)
                    memcpy(shown->data[plane] + static_cast<ptrdiff_t>(row) * shown->linesize[plane],
                           part->data[plane] + static_cast<ptrdiff_t>(row - (top >> shift)) * part->linesize[plane],
                           bytes);
            }
            av_frame_free(&part);
        }
    }
    if (!shown)
        return nullptr;
    // The source's times, shape and marks; the colour is the converted one's, and the HDR
    // mastering data no longer applies.
    av_frame_copy_props(shown, picture);
    av_frame_remove_side_data(shown, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
    av_frame_remove_side_data(shown, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL);
    const media::PictureColour colour = ShownColour();
    shown->color_primaries = colour.primaries;
    shown->color_trc = colour.transfer;
    shown->colorspace = colour.matrix;
    shown->color_range = colour.range;
    return shown;
}
