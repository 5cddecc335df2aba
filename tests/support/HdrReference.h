// The SDR picture that the standard curves give for HDR code values (the reference the converter's,
// the preview's and the thumbnails' HDR pictures are held to): the PQ EOTF, or HLG's inverse OETF
// and the OOTF of a 1000 cd/m2 display, BT.2020 to BT.709 primaries, the colours outside BT.709
// clipped, Hable's tone curve, the BT.1886 display's curve, 8-bit limited range.
#pragma once

extern "C"
{
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <cmath>

namespace hdrref
{
// SDR white and the HDR signal's peak where nothing tells it, in cd/m2.
const double kSdrWhite = 100.0;
const double kHdrPeak = 1000.0;

struct Ycc
{
    double y = 0, cb = 0, cr = 0;
};

// SMPTE ST 2084: signal (0 to 1) to cd/m2.
inline double PqEotf(double e)
{
    const double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
    const double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
    const double p = std::pow(std::max(e, 0.0), 1 / m2);
    return 10000.0 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

// ARIB STD-B67 (HLG): signal to scene light (0 to 1).
inline double HlgInverseOetf(double e)
{
    const double a = 0.17883277, b = 1 - 4 * a, c = 0.5 - a * std::log(4 * a);
    e = std::max(e, 0.0);
    return e <= 0.5 ? e * e / 3 : (std::exp((e - c) / a) + b) / 12;
}

// Hable's filmic curve.
inline double Hable(double x)
{
    const double a = 0.15, b = 0.50, c = 0.10, d = 0.20, e = 0.02, f = 0.30;
    return (x * (x * a + b * c) + d * e) / (x * (x * a + b) + d * f) - e / f;
}

// The luma weights of a Y'CbCr matrix (BT.709's or BT.601's).
struct Matrix
{
    double kr, kb;
};
const Matrix kBt709{0.2126, 0.0722};
const Matrix kBt601{0.299, 0.114};

// The 8-bit R'G'B' to Y'CbCr of the matrix, in the limited range or the full one.
inline Ycc CodesOf(const double shown[3], const Matrix& m = kBt709, bool full = false)
{
    const double luma = m.kr * shown[0] + (1 - m.kr - m.kb) * shown[1] + m.kb * shown[2];
    const double lumaCodes = full ? 255 : 219, lumaBase = full ? 0 : 16, chromaCodes = full ? 255 : 224;
    return Ycc{lumaBase + lumaCodes * luma, 128 + chromaCodes * (shown[2] - luma) / (2 * (1 - m.kb)),
               128 + chromaCodes * (shown[0] - luma) / (2 * (1 - m.kr))};
}

// The 8-bit limited-range codes of a colour given as 8-bit limited-range codes of another matrix.
inline Ycc InMatrix(const Ycc& codes, const Matrix& from, const Matrix& to)
{
    const double y = (codes.y - 16) / 219, cb = (codes.cb - 128) / 224, cr = (codes.cr - 128) / 224;
    const double r = y + 2 * (1 - from.kr) * cr, b = y + 2 * (1 - from.kb) * cb;
    const double shown[3] = {r, (y - from.kr * r - from.kb * b) / (1 - from.kr - from.kb), b};
    return CodesOf(shown, to);
}

// The 8-bit limited-range code values an SDR device is given for a 10-bit limited-range BT.2020
// picture's code values of the transfer (PQ or HLG), in the output's matrix. A BT.709 source's are
// its values cut to 8 bits, in the output's matrix.
inline Ycc ExpectedSdr(const Ycc& source, AVColorTransferCharacteristic transfer, double peak = kHdrPeak,
                       const Matrix& matrix = kBt709)
{
    if (transfer != AVCOL_TRC_SMPTE2084 && transfer != AVCOL_TRC_ARIB_STD_B67)
        return InMatrix(Ycc{source.y / 4, source.cb / 4, source.cr / 4}, kBt709, matrix);
    // BT.2020 non-constant luminance Y'CbCr to R'G'B'.
    const double kr = 0.2627, kb = 0.0593, kg = 1 - kr - kb;
    const double y = (source.y - 64) / 876, cb = (source.cb - 512) / 896, cr = (source.cr - 512) / 896;
    const double signal[3] = {y + 2 * (1 - kr) * cr, 0, y + 2 * (1 - kb) * cb};
    const double rgb2020[3] = {signal[0], (y - kr * signal[0] - kb * signal[2]) / kg, signal[2]};
    // Display light, in units of SDR white.
    double light[3];
    if (transfer == AVCOL_TRC_SMPTE2084)
        for (int i = 0; i < 3; ++i)
            light[i] = PqEotf(rgb2020[i]) / kSdrWhite;
    else
    {
        // The OOTF of a 1000 cd/m2 display: system gamma 1.2 on the scene's luminance.
        double scene[3];
        for (int i = 0; i < 3; ++i)
            scene[i] = HlgInverseOetf(rgb2020[i]);
        const double luminance = kr * scene[0] + kg * scene[1] + kb * scene[2];
        for (int i = 0; i < 3; ++i)
            light[i] = kHdrPeak * std::pow(luminance, 0.2) * scene[i] / kSdrWhite;
    }
    // BT.2020 to BT.709 primaries (ITU-R BT.2087).
    const double m[3][3] = {{1.6605, -0.5876, -0.0728}, {-0.1246, 1.1329, -0.0083}, {-0.0182, -0.1006, 1.1187}};
    double rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = m[i][0] * light[0] + m[i][1] * light[1] + m[i][2] * light[2];
    // The tone curve on the brightest component, the others scaled with it (hue kept); light
    // outside BT.709's gamut and above white clipped.
    const double brightest = std::max({rgb[0], rgb[1], rgb[2], 1e-6});
    const double scale = Hable(brightest) / Hable(peak / kSdrWhite) / brightest;
    double shown[3];
    for (int i = 0; i < 3; ++i)
        shown[i] = std::pow(std::min(std::max(rgb[i] * scale, 0.0), 1.0), 1 / 2.4); // BT.1886
    return CodesOf(shown, matrix);
}
} // namespace hdrref
