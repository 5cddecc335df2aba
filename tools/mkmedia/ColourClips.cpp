/*
 * Lists the colour-bar clips and encodes each one to a file. WriteColourClip opens the clip's
 * encoder, tags the stream if asked and adds it to the container. It then hands over to the
 * ToneTrack helpers: StartClipFile supplies the frame and sound stream, DrainInto moves out
 * finished packets, and EndClipFile closes the run. DrawBars fills the frame once, using CodesOf
 * to turn each bar into Y'CbCr codes unless the format is RGB, and that one picture is sent for
 * all the timestamps.
 */
#include "ColourClips.h"

#include "ToneTrack.h"

#include <algorithm>
#include <cmath>
#include <memory>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace mkmedia
{
namespace
{
const int kRate = 25;
const int kPictures = 10;

// The codes of an R'G'B' colour in the matrix, range and depth given: Y', Cb, Cr.
void CodesOf(const double rgb[3], AVColorSpace matrix, bool full, int depth, int codes[3])
{
    // Any matrix other than BT.709 gets BT.601's weights. Yellow (1, 1, 0) in 8-bit limited-range
    // BT.601 has y 0.886, cb -0.5 and cr 0.081, which gives the codes 210, 16 and 146.
    const bool hd = matrix == AVCOL_SPC_BT709;
    const double kr = hd ? 0.2126 : 0.299, kb = hd ? 0.0722 : 0.114;
    const double y = kr * rgb[0] + (1 - kr - kb) * rgb[1] + kb * rgb[2];
    const double cb = (rgb[2] - y) / (2 * (1 - kb)), cr = (rgb[0] - y) / (2 * (1 - kr));
    // Limited-range levels are the 8-bit ones times this scale: at 10 bits it is 4, so black is 64
    // and luma spans 876 codes.
    const double scale = 1 << (depth - 8), top = (1 << depth) - 1;
    const double yCodes = full ? top : 219 * scale, yBase = full ? 0 : 16 * scale;
    const double cCodes = full ? top : 224 * scale, cBase = 128 * scale;
    // The clamp matters at full range: blue's Cb comes to 128 + 127.5 = 255.5, which would round
    // to 256 and wrap to 0 in a byte.
    auto code = [top](double v) { return static_cast<int>(std::lround(std::min(top, std::max(0.0, v)))); };
    codes[0] = code(yBase + yCodes * y);
    codes[1] = code(cBase + cCodes * cb);
    codes[2] = code(cBase + cCodes * cr);
}

// Here x counts samples while linesize counts bytes, so the row is found in bytes before the cast
// to 16-bit samples.
void Put(AVFrame* f, int plane, int x, int y, int depth, int value)
{
    uint8_t* row = f->data[plane] + y * f->linesize[plane];
    if (depth > 8)
        reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(value);
    else
        row[x] = static_cast<uint8_t>(value);
}

void DrawBars(AVFrame* f, const ColourClip& clip)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(clip.pixelFormat);
    const bool rgb = desc->flags & AV_PIX_FMT_FLAG_RGB;
    const int depth = desc->comp[0].depth;
    for (int b = 0; b < kColourBarCount; ++b)
    {
        // Both edges come from the same formula, so neighbouring bars meet without a gap and the
        // last one ends at the picture's width. At 720 wide, bar 1 covers columns 90 to 179.
        const int from = f->width * b / kColourBarCount, to = f->width * (b + 1) / kColourBarCount;
        if (rgb) // packed R, G, B
        {
            for (int y = 0; y < f->height; ++y)
                for (int x = from; x < to; ++x)
                    for (int c = 0; c < 3; ++c)
                        f->data[0][y * f->linesize[0] + 3 * x + c] =
                            static_cast<uint8_t>(std::lround(255 * kColourBarRgb[b][c]));
            continue;
        }
        int codes[3];
        CodesOf(kColourBarRgb[b], clip.matrix, clip.full, depth, codes);
        for (int y = 0; y < f->height; ++y)
            for (int x = from; x < to; ++x)
                Put(f, 0, x, y, depth, codes[0]);
        // The double negation rounds the chroma height up, so an odd last luma row still has its
        // chroma. Bar edges are shifted down the same way: columns 90 to 180 become 45 to 90 in
        // 4:2:0.
        for (int plane = 1; plane < 3; ++plane)
            for (int y = 0; y < -((-f->height) >> desc->log2_chroma_h); ++y)
                for (int x = from >> desc->log2_chroma_w; x < to >> desc->log2_chroma_w; ++x)
                    Put(f, plane, x, y, depth, codes[plane]);
    }
}

} // namespace

std::vector<ColourClip> ColourClips()
{
    const AVColorSpace k601 = AVCOL_SPC_BT470BG, k709 = AVCOL_SPC_BT709;
    return {
        // Web, phone and screen clips at SD sizes tagged BT.709.
        {"colour_709_640x360.mp4", "mp4", "libx264", 640, 360, AV_PIX_FMT_YUV420P, k709, false, true},
        {"colour_709_720x576.mp4", "mp4", "libx264", 720, 576, AV_PIX_FMT_YUV420P, k709, false, true},
        {"colour_601_640x480.mp4", "mp4", "libx264", 640, 480, AV_PIX_FMT_YUV420P, k601, false, true},
        {"colour_untagged_640x480.avi", "avi", "mpeg4", 640, 480, AV_PIX_FMT_YUV420P, k601, false, false},
        // HD: tagged BT.709, an SD master scaled up and tagged BT.601, and untagged BT.709.
        {"colour_709_1280x720.mp4", "mp4", "libx264", 1280, 720, AV_PIX_FMT_YUV420P, k709, false, true},
        {"colour_601_1280x720.mp4", "mp4", "libx264", 1280, 720, AV_PIX_FMT_YUV420P, k601, false, true},
        {"colour_untagged_1280x720.mp4", "mp4", "mpeg4", 1280, 720, AV_PIX_FMT_YUV420P, k709, false, false},
        // Full range: a PNG in MOV, a camera's MJPEG, a phone's full-range 8-bit and 10-bit H.264.
        {"colour_png_640x480.mov", "mov", "png", 640, 480, AV_PIX_FMT_RGB24, k601, true, false},
        {"colour_mjpeg_640x480.avi", "avi", "mjpeg", 640, 480, AV_PIX_FMT_YUVJ420P, k601, true, false},
        {"colour_full_640x360.mp4", "mp4", "libx264", 640, 360, AV_PIX_FMT_YUV420P, k709, true, true},
        {"colour_full10_1280x720.mp4", "mp4", "libx264", 1280, 720, AV_PIX_FMT_YUV420P10LE, k709, true, true},
    };
}

bool WriteColourClip(const ColourClip& clip, const std::string& path, std::string& error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(clip.codec);
    AVFormatContext* made = nullptr;
    // The encoder is tested first, so no muxer context is allocated when it is missing.
    if (!codec || avformat_alloc_output_context2(&made, nullptr, clip.format, path.c_str()) < 0 || !made)
    {
        error = std::string("cannot make ") + clip.codec + " in " + clip.format;
        return false;
    }
    Output out(made);
    CodecContext enc = NewPictureEncoder(codec, out.get(), clip.width, clip.height, kRate, clip.pixelFormat);
    const bool hd = clip.matrix == AVCOL_SPC_BT709;
    // Tags only describe the codes; DrawBars picks the matrix and range from the clip either way.
    // BT470BG and SMPTE170M share the BT.601 matrix weights.
    if (clip.tagged)
    {
        enc->colorspace = clip.matrix;
        enc->color_primaries = hd ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
        enc->color_trc = hd ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
        enc->color_range = clip.full ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    }
    // Fixed-quantiser coding at scale 2, in FFmpeg's lambda units, for the encoders other than
    // H.264; that one is steered by crf instead, so the flag is cleared again below.
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = FF_QP2LAMBDA * 2;
    AVDictionary* options = nullptr;
    if (codec->id == AV_CODEC_ID_H264)
    {
        enc->flags &= ~AV_CODEC_FLAG_QSCALE;
        av_dict_set(&options, "crf", "8", 0);
        if (clip.pixelFormat == AV_PIX_FMT_YUV420P10LE)
            av_dict_set(&options, "profile", "high10", 0);
    }
    const int opened = avcodec_open2(enc.get(), codec, &options);
    av_dict_free(&options);
    // Opening fills in the encoder's final parameters and headers, so they can be copied to the
    // stream only afterwards. A null stream carries either failure to the one check below.
    AVStream* st = opened < 0 ? nullptr : avformat_new_stream(out.get(), nullptr);
    if (!st || avcodec_parameters_from_context(st->codecpar, enc.get()) < 0)
    {
        error = std::string("cannot open ") + clip.codec;
        return false;
    }
    CodecContext sound;
    AVStream* soundStream = nullptr;
    Frame frame = StartClipFile(out.get(), path, enc.get(), st, enc->color_range, &sound, &soundStream, error);
    if (!frame)
        return false;
    Packet packet(av_packet_alloc());
    DrawBars(frame.get(), clip);
    // The encoder may keep references to the frame's buffer, which is fine because only pts
    // changes between sends. Draining after each send makes room for the next picture.
    for (int i = 0; i < kPictures; ++i)
    {
        frame->pts = i;
        if (avcodec_send_frame(enc.get(), frame.get()) < 0 || !DrainInto(enc.get(), out.get(), st, packet.get()))
        {
            error = "cannot encode a picture";
            return false;
        }
    }
    return EndClipFile(enc.get(), st, sound.get(), soundStream, out.get(), packet.get(), kPictures, kRate, error);
}
} // namespace mkmedia
