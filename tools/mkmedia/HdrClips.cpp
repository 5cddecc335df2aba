/*
 * Writes 10-bit MP4 clips with known luma levels and HDR signalling that can sit in the video
 * stream, in the container or in both. WriteHdrClip takes the encoder TenBitEncoder finds, turns
 * the clip's fields into encoder options and stream parameters, then runs the pictures through the
 * ToneTrack helpers, which also carry the sound. All signalling has to be set before StartClipFile
 * is called. DrawPicture makes the picture once, or afresh for each timestamp when AddGrain is to
 * put noise on it.
 */
#include "HdrClips.h"

#include "ToneTrack.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/opt.h>
}

namespace mkmedia
{
namespace
{
const int kRate = 25;
// Pictures of this many pixels or more (full HD, the benchmarks' 4K clips) are encoded at x265's fastest.
const int kLargePicture = 1920 * 1080;
// The middle of the 10-bit range, where both colour differences are zero and the picture is grey.
const int kNeutralChroma = 512;

// 10-bit HEVC as phones write it, else 10-bit H.264 (High 10).
const AVCodec* TenBitEncoder()
{
    // The order is the preference. An encoder that is installed but does not list 10-bit 4:2:0,
    // such as an 8-bit build, is passed over, and nullptr means that neither will do.
    for (const char* name : {"libx265", "libx264"})
    {
        const AVCodec* codec = avcodec_find_encoder_by_name(name);
        if (!codec || !codec->pix_fmts)
            continue;
        for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
            if (*f == AV_PIX_FMT_YUV420P10LE)
                return codec;
    }
    return nullptr;
}

// The end row and column are excluded, and coordinates are in samples of the plane itself, so
// callers halve them for 4:2:0 chroma.
void FillRows(AVFrame* f, int plane, int fromY, int toY, int fromX, int toX, int value)
{
    for (int y = fromY; y < toY; ++y)
    {
        uint16_t* row = reinterpret_cast<uint16_t*>(f->data[plane] + y * f->linesize[plane]);
        for (int x = fromX; x < toX; ++x)
            row[x] = static_cast<uint16_t>(value);
    }
}

// The ramp over the top half (64 to 940, left to right), the four blocks below it.
void DrawPicture(AVFrame* f)
{
    const int width = f->width, height = f->height;
    for (int y = 0; y < height / 2; ++y)
    {
        uint16_t* row = reinterpret_cast<uint16_t*>(f->data[0] + y * f->linesize[0]);
        // Dividing by width - 1 puts exact black in the first column and exact white in the last,
        // so the width must be above 1. At 1920 wide, column 960 gets 64 + 876 * 960 / 1919 = 502.
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<uint16_t>(kHdrBlack + (kHdrWhite - kHdrBlack) * x / (width - 1));
    }
    // A chroma plane has height / 2 rows, so these two calls make all of it neutral; the blocks
    // then overwrite it from row height / 4 down.
    FillRows(f, 1, 0, height / 2, 0, width / 2, kNeutralChroma);
    FillRows(f, 2, 0, height / 2, 0, width / 2, kNeutralChroma);
    const int levels[kHdrBlocks][3] = {{kHdrBlack, kNeutralChroma, kNeutralChroma},
                                       {kHdrMidGrey, kNeutralChroma, kNeutralChroma},
                                       {kHdrWhite, kNeutralChroma, kNeutralChroma},
                                       {kHdrGreen[0], kHdrGreen[1], kHdrGreen[2]}};
    for (int i = 0; i < kHdrBlocks; ++i)
    {
        // In a picture 1920 wide the third block spans luma columns 960 to 1439 and chroma columns
        // 480 to 719.
        const int from = width * i / kHdrBlocks, to = width * (i + 1) / kHdrBlocks;
        FillRows(f, 0, height / 2, height, from, to, levels[i][0]);
        for (int plane = 1; plane < 3; ++plane)
            FillRows(f, plane, height / 4, height / 2, from / 2, to / 2, levels[i][plane]);
    }
}

// A sensor's noise over the luma, up to `grain` code values either way, different in each picture.
void AddGrain(AVFrame* f, int grain, int index)
{
    // The seed depends on the picture's index alone, so pictures differ from each other but a
    // repeated run gives the same noise. The unsigned arithmetic wraps by design.
    uint32_t state = 2166136261u ^ static_cast<uint32_t>(index) * 16777619u;
    for (int y = 0; y < f->height; ++y)
    {
        uint16_t* row = reinterpret_cast<uint16_t*>(f->data[0] + y * f->linesize[0]);
        for (int x = 0; x < f->width; ++x)
        {
            state = state * 1664525u + 1013904223u;
            // The upper half of the state is used because the low bits of such a generator repeat
            // quickly. With a grain of 6 the remainder is 0 to 12, so the noise is -6 to 6.
            const int noise = static_cast<int>((state >> 16) % (2 * grain + 1)) - grain;
            row[x] = static_cast<uint16_t>(std::min(1019, std::max(4, row[x] + noise)));
        }
    }
}

// Starts from BT.2020 primaries and matrix with the other fields at their defaults, then lets the
// change override anything, the primaries and matrix included.
template <typename Change> HdrClip Variant(const char* name, AVColorTransferCharacteristic transfer, Change change)
{
    HdrClip clip{name, AVCOL_PRI_BT2020, transfer, AVCOL_SPC_BT2020_NCL};
    change(clip);
    return clip;
}

// The MP4's mdcv and clli boxes: BT.2020's primaries and D65 for the display.
bool AddMasteringBoxes(AVStream* st, int peak, int maxCll)
{
    // A peak of 0 means no mastering data, just as a maxCll of 0 below means no light-level data.
    if (peak)
    {
        AVMasteringDisplayMetadata* m = av_mastering_display_metadata_alloc();
        if (!m)
            return false;
        const int primaries[3][2] = {{35400, 14600}, {8500, 39850}, {6550, 2300}}; // R, G, B
        // Chromaticities are in units of 1/50000: red's 35400 is 0.708 and the white point's 15635
        // is 0.3127. The order here is R, G, B, unlike the G, B, R of x265's option string.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                m->display_primaries[i][j] = AVRational{primaries[i][j], 50000};
        m->white_point[0] = AVRational{15635, 50000};
        m->white_point[1] = AVRational{16450, 50000};
        m->min_luminance = AVRational{1, 10000};
        m->max_luminance = AVRational{peak, 1};
        // Readers take the primaries and luminances as present only when these flags are set.
        m->has_primaries = m->has_luminance = 1;
        // On success the stream owns the block and frees it; on failure it is still ours, hence
        // the av_free. The same holds for the light levels below.
        if (av_stream_add_side_data(st, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, reinterpret_cast<uint8_t*>(m),
                                    sizeof *m) < 0)
        {
            av_free(m);
            return false;
        }
    }
    if (maxCll)
    {
        size_t size = 0;
        AVContentLightMetadata* c = av_content_light_metadata_alloc(&size);
        if (!c)
            return false;
        c->MaxCLL = static_cast<unsigned>(maxCll);
        // The frame average is simply set to half the peak: 4000 gives 2000.
        c->MaxFALL = static_cast<unsigned>(maxCll / 2);
        if (av_stream_add_side_data(st, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, reinterpret_cast<uint8_t*>(c), size) < 0)
        {
            av_free(c);
            return false;
        }
    }
    return true;
}
} // namespace

std::vector<HdrClip> HdrClips()
{
    return {
        {"hdr_pq.mp4", AVCOL_PRI_BT2020, AVCOL_TRC_SMPTE2084, AVCOL_SPC_BT2020_NCL},
        {"hdr_hlg.mp4", AVCOL_PRI_BT2020, AVCOL_TRC_ARIB_STD_B67, AVCOL_SPC_BT2020_NCL},
        {"sdr_10bit.mp4", AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709},
        // Two seconds of a phone's full-HD HLG film, with its sensor's noise.
        {"hdr_hlg_1080.mp4", AVCOL_PRI_BT2020, AVCOL_TRC_ARIB_STD_B67, AVCOL_SPC_BT2020_NCL, 1920, 1080, 50, 6},
        // The variants that cameras and editors write (x265's only: no H.264 fallback here).
        Variant("hdr_pq_container.mp4", AVCOL_TRC_SMPTE2084, [](HdrClip& c) { c.tagsInStream = false; }),
        Variant("hdr_hlg_atc.mp4", AVCOL_TRC_BT2020_10,
                [](HdrClip& c) { c.preferredTransfer = AVCOL_TRC_ARIB_STD_B67; }),
        Variant("hdr_pq_boxes.mp4", AVCOL_TRC_SMPTE2084,
                [](HdrClip& c) {
                    c.boxMasteringPeak = 4000;
                    c.boxMaxCll = 4000;
                }),
        Variant("hdr_pq_cll50.mp4", AVCOL_TRC_SMPTE2084,
                [](HdrClip& c) {
                    c.seiMasteringPeak = 1000;
                    c.seiMaxCll = 50;
                }),
        // Four seconds of x265's open groups of pictures, a key picture every 30 pictures: CRA
        // pictures at 1.2, 2.4 and 3.6 s, each led by pictures shown before it that it stores
        // after it.
        Variant("hevc_open_gop.mp4", AVCOL_TRC_BT709,
                [](HdrClip& c) {
                    // Replaces the BT.2020 values that Variant starts from, so that primaries and
                    // matrix match the BT.709 curve.
                    c.primaries = AVCOL_PRI_BT709;
                    c.matrix = AVCOL_SPC_BT709;
                    c.pictures = 100;
                    c.keyInterval = 30;
                }),
    };
}

bool WriteHdrClip(const HdrClip& clip, const std::string& path, std::string& error)
{
    const AVCodec* codec = TenBitEncoder();
    if (!codec)
    {
        error = "no 10-bit HEVC or H.264 encoder is installed";
        return false;
    }
    AVFormatContext* made = nullptr;
    if (avformat_alloc_output_context2(&made, nullptr, "mp4", path.c_str()) < 0 || !made)
    {
        error = "cannot make the MP4 muxer";
        return false;
    }
    Output out(made);
    CodecContext enc = NewPictureEncoder(codec, out.get(), clip.width, clip.height, kRate, AV_PIX_FMT_YUV420P10LE);
    // Left unset, the stream itself does not name its colours, and a reader has only the
    // container's tags to go by.
    if (clip.tagsInStream)
    {
        enc->color_primaries = clip.primaries;
        enc->color_trc = clip.transfer;
        enc->colorspace = clip.matrix;
    }
    enc->color_range = AVCOL_RANGE_MPEG;
    enc->gop_size = clip.keyInterval;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "crf", "10", 0);
    if (codec->id == AV_CODEC_ID_HEVC)
    {
        // One thread keeps the bytes the same from run to run.
        std::string params = "log-level=error:pools=none:frame-threads=1";
        // FFmpeg numbers the curves as the video standards do, so the enum value can be passed as
        // it is. In hdr_hlg_atc.mp4 the stream's own tag says BT.2020 10-bit while this message
        // says HLG (18).
        if (clip.preferredTransfer != AVCOL_TRC_UNSPECIFIED)
            params += ":atc-sei=" + std::to_string(static_cast<int>(clip.preferredTransfer));
        // x265 takes luminance in steps of 0.0001 cd/m2, so a peak of 1000 is written as 10000000
        // and the minimum of 1 means 0.0001.
        if (clip.seiMasteringPeak)
            params += ":master-display=G(8500,39850)B(6550,2300)R(35400,14600)WP(15635,16450)L(" +
                      std::to_string(clip.seiMasteringPeak * 10000) + ",1)";
        if (clip.seiMaxCll)
            params += ":max-cll=" + std::to_string(clip.seiMaxCll) + "," + std::to_string(clip.seiMaxCll / 2);
        // Equal minimum and maximum intervals with scene-cut detection off pin the key pictures to
        // exact multiples: an interval of 30 puts them at pictures 0, 30, 60 and 90.
        if (clip.keyInterval != kRate)
            params += ":keyint=" + std::to_string(clip.keyInterval) +
                      ":min-keyint=" + std::to_string(clip.keyInterval) + ":scenecut=0";
        av_dict_set(&options, "x265-params", params.c_str(), 0);
        // The full-HD clip has exactly 1920 * 1080 pixels and so already counts as large.
        if (clip.width * clip.height >= kLargePicture)
            av_dict_set(&options, "preset", "ultrafast", 0);
    }
    else
        av_dict_set(&options, "profile", "high10", 0);
    const int opened = avcodec_open2(enc.get(), codec, &options);
    av_dict_free(&options);
    if (opened < 0)
    {
        error = std::string("cannot open ") + codec->name;
        return false;
    }
    AVStream* st = avformat_new_stream(out.get(), nullptr);
    if (!st || avcodec_parameters_from_context(st->codecpar, enc.get()) < 0)
    {
        error = "cannot add the video stream";
        return false;
    }
    // Has to follow avcodec_parameters_from_context, which fills codecpar from the encoder and
    // would overwrite the tag.
    if (codec->id == AV_CODEC_ID_HEVC) // as phones tag it
        st->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    // The H.264 branch above passes on none of the x265-params settings, so such a clip is refused
    // here, before StartClipFile, rather than written as a plain one under the variant's name.
    const bool variant = !clip.tagsInStream || clip.preferredTransfer != AVCOL_TRC_UNSPECIFIED ||
                         clip.seiMasteringPeak || clip.seiMaxCll || clip.boxMasteringPeak || clip.boxMaxCll;
    if (variant && codec->id != AV_CODEC_ID_HEVC)
    {
        error = "the variant needs x265";
        return false;
    }
    // These replace the tags just copied from the encoder, which lets container and stream
    // disagree: hdr_pq_container.mp4 names PQ here and nothing in the stream.
    st->codecpar->color_primaries = clip.tagsInContainer ? clip.primaries : AVCOL_PRI_UNSPECIFIED;
    st->codecpar->color_trc = clip.tagsInContainer ? clip.transfer : AVCOL_TRC_UNSPECIFIED;
    st->codecpar->color_space = clip.tagsInContainer ? clip.matrix : AVCOL_SPC_UNSPECIFIED;
    if (!AddMasteringBoxes(st, clip.boxMasteringPeak, clip.boxMaxCll))
    {
        error = "cannot add the mastering data";
        return false;
    }
    // The phone's sound: the generator's tone in stereo AAC.
    CodecContext sound;
    AVStream* soundStream = nullptr;
    Frame frame = StartClipFile(out.get(), path, enc.get(), st, AVCOL_RANGE_MPEG, &sound, &soundStream, error);
    if (!frame)
        return false;
    Packet packet(av_packet_alloc());
    DrawPicture(frame.get());
    for (int i = 0; i < clip.pictures; ++i)
    {
        if (clip.grain > 0)
        {
            // The encoder may still hold the buffer of an earlier picture, and writing into it
            // would alter that picture. This gives the frame a buffer of its own when the old one
            // is shared.
            if (av_frame_make_writable(frame.get()) < 0)
            {
                error = "cannot allocate a picture";
                return false;
            }
            // Grain is added to whatever the luma holds, so the clean picture is drawn again
            // first; otherwise the noise would pile up from picture to picture.
            DrawPicture(frame.get());
            AddGrain(frame.get(), clip.grain, i);
        }
        frame->pts = i;
        // Packets are taken out after each send so that the encoder can accept the next picture;
        // while it looks ahead, a send may yield none.
        if (avcodec_send_frame(enc.get(), frame.get()) < 0 || !DrainInto(enc.get(), out.get(), st, packet.get()))
        {
            error = "cannot encode a picture";
            return false;
        }
    }
    // The picture count and rate give the clip's length: 50 pictures at 25 a second make 2
    // seconds.
    return EndClipFile(enc.get(), st, sound.get(), soundStream, out.get(), packet.get(), clip.pictures, kRate, error);
}
} // namespace mkmedia
