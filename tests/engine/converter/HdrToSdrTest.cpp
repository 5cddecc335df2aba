// The HDR conversion at the seam where the display's curve takes the tone-mapped light. Saturated
// BT.2020 red, green and blue lie outside BT.709's gamut: in BT.709 primaries their light has
// negative components, which libzimg's approximate curves pass through on one processor (AVX-512)
// and clip on others. The light handed to the curve must never be out of range, whatever the
// processor, and each block's codes must be legal and, in PQ, near the target of the gamut-mapped
// light (tests/support/HdrReference.h).
#include "RwTest.h"

#include "HdrReference.h"
#include "engine/converter/HdrToSdr.h"
#include "common/MediaHandles.h"

extern "C"
{
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

// Named, not anonymous: the suites of a unity batch share one translation unit.
namespace hdrtosdr
{
// The light the converting thread (this test's) handed to the display's curve.
struct LightSeen
{
    float least = 0, most = 0;
    int bands = 0;
};
LightSeen g_light;

void RecordLight(const AVFrame* light)
{
    for (int plane = 0; plane < 3; ++plane)
        for (int row = 0; row < light->height; ++row)
        {
            const float* values = reinterpret_cast<const float*>(light->data[plane] + row * light->linesize[plane]);
            for (int x = 0; x < light->width; ++x)
            {
                g_light.least = std::min(g_light.least, values[x]);
                g_light.most = std::max(g_light.most, values[x]);
            }
        }
    ++g_light.bands;
}

// Sets the seam's hook while it lives.
struct LightHold
{
    LightHold()
    {
        g_light = LightSeen();
        HdrToSdr::s_lightToTransfer = RecordLight;
    }
    ~LightHold()
    {
        HdrToSdr::s_lightToTransfer = nullptr;
    }
};

using media::FramePtr;

const int kBlock = 64; // each colour's block, square
const int kBlocks = 3;

// One BT.2020 primary at `signal` (R'G'B', 0 to 1) in 10-bit limited-range BT.2020 Y'CbCr.
hdrref::Ycc SourceCodes(int primary, double signal)
{
    const double kr = 0.2627, kb = 0.0593;
    const double rgb[3] = {primary == 0 ? signal : 0, primary == 1 ? signal : 0, primary == 2 ? signal : 0};
    const double y = kr * rgb[0] + (1 - kr - kb) * rgb[1] + kb * rgb[2];
    return hdrref::Ycc{std::round(64 + 876 * y), std::round(512 + 896 * (rgb[2] - y) / (2 * (1 - kb))),
                       std::round(512 + 896 * (rgb[0] - y) / (2 * (1 - kr)))};
}

// Red, green and blue blocks side by side, 10 bits, BT.2020, the transfer's.
FramePtr MakeBlocks(AVColorTransferCharacteristic transfer, const hdrref::Ycc codes[kBlocks])
{
    FramePtr f(av_frame_alloc());
    f->format = AV_PIX_FMT_YUV420P10LE;
    f->width = kBlock * kBlocks;
    f->height = kBlock;
    f->color_primaries = AVCOL_PRI_BT2020;
    f->color_trc = transfer;
    f->colorspace = AVCOL_SPC_BT2020_NCL;
    f->color_range = AVCOL_RANGE_MPEG;
    if (av_frame_get_buffer(f.get(), 0) < 0)
        return nullptr;
    for (int plane = 0; plane < 3; ++plane)
    {
        const int shift = plane ? 1 : 0;
        for (int row = 0; row < f->height >> shift; ++row)
        {
            uint16_t* values = reinterpret_cast<uint16_t*>(f->data[plane] + row * f->linesize[plane]);
            for (int x = 0; x < f->width >> shift; ++x)
            {
                const hdrref::Ycc& c = codes[(x << shift) / kBlock];
                values[x] = static_cast<uint16_t>(plane == 0 ? c.y : plane == 1 ? c.cb : c.cr);
            }
        }
    }
    return f;
}

// The mean code of a plane over the middle of a block (8-bit picture).
double BlockMean(const AVFrame* f, int plane, int block)
{
    const int shift = plane ? 1 : 0;
    const int size = kBlock >> shift, quarter = size / 4;
    double sum = 0;
    int count = 0;
    for (int row = quarter; row < size - quarter; ++row)
        for (int x = block * size + quarter; x < (block + 1) * size - quarter; ++x)
        {
            sum += f->data[plane][row * f->linesize[plane] + x];
            ++count;
        }
    return sum / count;
}

// The codes of the display's 8-bit limited range.
bool Legal(const hdrref::Ycc& c)
{
    return c.y >= 16 && c.y <= 235 && c.cb >= 16 && c.cb <= 240 && c.cr >= 16 && c.cr <= 240;
}

TEST(HdrToSdr, ColoursOutsideBt709AreMappedBeforeTheDisplaysCurve)
{
    const char* const names[kBlocks] = {"red", "green", "blue"};
    const struct
    {
        AVColorTransferCharacteristic transfer;
        double signal; // of the primary in each block: some 200 cd/m2 in PQ, a bright HLG colour
        bool nearTarget;
    } cases[] = {
        {AVCOL_TRC_SMPTE2084, 0.58, true},
        {AVCOL_TRC_SMPTE2084, 0.9, true}, // above the tone curve's peak: light above white too
        // libzimg applies HLG's OOTF to each component where BT.2100 applies it to their
        // luminance, which moves a saturated primary far from the reference: only legal codes.
        {AVCOL_TRC_ARIB_STD_B67, 0.75, false},
    };
    // Codes a PQ block may stray from its target: libzimg's approximate curves.
    const double kLumaTolerance = 2, kChromaTolerance = 3;
    for (const auto& c : cases)
    {
        const char* transfer = HdrToSdr::TransferName(c.transfer);
        hdrref::Ycc codes[kBlocks];
        for (int i = 0; i < kBlocks; ++i)
            codes[i] = SourceCodes(i, c.signal);
        FramePtr picture = MakeBlocks(c.transfer, codes);
        ASSERT_TRUE(picture);
        HdrToSdr toSdr(1);
        LightHold hold;
        FramePtr shown(toSdr.Convert(picture.get(), nullptr));
        ASSERT_TRUE(shown) << transfer;
        ASSERT_EQ(AV_PIX_FMT_YUV420P, shown->format);
        EXPECT_GT(g_light.bands, 0) << transfer;
        EXPECT_GE(g_light.least, 0.0f) << transfer << " " << c.signal << ": negative light reached the curve";
        EXPECT_LE(g_light.most, 1.0f) << transfer << " " << c.signal << ": light above white reached the curve";
        for (int i = 0; i < kBlocks; ++i)
        {
            const hdrref::Ycc got{BlockMean(shown.get(), 0, i), BlockMean(shown.get(), 1, i),
                                  BlockMean(shown.get(), 2, i)};
            const hdrref::Ycc want = hdrref::ExpectedSdr(codes[i], c.transfer);
            EXPECT_TRUE(Legal(got)) << transfer << " " << c.signal << " " << names[i] << ": Y " << got.y << " Cb "
                                    << got.cb << " Cr " << got.cr;
            if (c.nearTarget)
                EXPECT_TRUE(std::fabs(got.y - want.y) <= kLumaTolerance &&
                            std::fabs(got.cb - want.cb) <= kChromaTolerance &&
                            std::fabs(got.cr - want.cr) <= kChromaTolerance)
                    << transfer << " " << c.signal << " " << names[i] << ": Y " << got.y << " Cb " << got.cb << " Cr "
                    << got.cr << ", the target Y " << want.y << " Cb " << want.cb << " Cr " << want.cr;
        }
    }
}
} // namespace hdrtosdr
