/*
 * Draws a run of letters from grey-level glyph pictures, blended onto the DC in its text colour.
 * GlyphOf fetches each picture once and keeps it in m_glyphs by font and glyph index. Draw places
 * the run's pictures along a pen position, merges their cover into one box just large enough for
 * them, colours that box and blends it in a single call. The stored pictures hold cover without
 * colour, so they serve for any text colour.
 */
#include "uilib/foundation/SmoothGlyphs.h"

#include <algorithm>
#include <climits>

namespace
{
// The grey levels of a GGO_GRAY8_BITMAP picture, and its rows' alignment.
const int kFullCover = 64;
const int kRowAlignment = 4;
// Letters kept before the store starts again: a long list's names use a few thousand.
const size_t kMostGlyphs = 8192;

// A DC's state saved for a scope (its clipping among it).
struct SavedDC
{
    explicit SavedDC(HDC dc) : dc(dc), saved(::SaveDC(dc))
    {
    }
    ~SavedDC()
    {
        // SaveDC returns 0 on failure, and then there is no state to restore.
        if (saved)
            ::RestoreDC(dc, saved);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;
    HDC dc;
    int saved;
};

// A 32-bit top-down picture with its own DC, for one run.
struct RunPicture
{
    RunPicture(int width, int height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down, in the same order as the cover
        // array, so one index serves both. Rows of 32-bit pixels need no padding.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc = ::CreateCompatibleDC(nullptr);
        bitmap =
            dc ? ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0) : nullptr;
        old = bitmap ? ::SelectObject(dc, bitmap) : nullptr;
    }
    ~RunPicture()
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        if (old)
            ::SelectObject(dc, old);
        if (bitmap)
            ::DeleteObject(bitmap);
        if (dc)
            ::DeleteDC(dc);
    }
    RunPicture(const RunPicture&) = delete;
    RunPicture& operator=(const RunPicture&) = delete;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;
};
} // namespace

// The font must already be selected into the DC: here it is only part of the key, and the outline
// comes from whatever font the DC holds.
const CWVPSmoothGlyphs::Glyph& CWVPSmoothGlyphs::GlyphOf(HDC dc, HFONT font, WORD index)
{
    const auto key = std::make_pair(font, index);
    const auto found = m_glyphs.find(key);
    if (found != m_glyphs.end())
        return found->second;
    // The entry is made before the picture is fetched, so a glyph without one stays stored with an
    // empty cover and is not asked for again.
    Glyph& glyph = m_glyphs[key];
    const UINT format = GGO_GRAY8_BITMAP | GGO_GLYPH_INDEX;
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics = {};
    // With no buffer the call only reports how many bytes the picture needs.
    const DWORD size = ::GetGlyphOutlineW(dc, index, format, &metrics, 0, nullptr, &identity);
    if (size == GDI_ERROR || size == 0)
        return glyph; // a space, or no picture: nothing to draw
    std::vector<BYTE> picture(size);
    if (::GetGlyphOutlineW(dc, index, format, &metrics, size, picture.data(), &identity) == GDI_ERROR)
        return glyph;
    const int width = int(metrics.gmBlackBoxX), height = int(metrics.gmBlackBoxY);
    // Rows come padded to a multiple of four bytes and are stored without the padding: a glyph 5
    // wide has rows of 8 bytes, of which 5 are kept.
    const int stride = (width + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    if (width <= 0 || height <= 0 || size_t(stride) * size_t(height) > picture.size())
        return glyph;
    glyph.left = metrics.gmptGlyphOrigin.x;
    glyph.top = metrics.gmptGlyphOrigin.y;
    glyph.width = width;
    glyph.height = height;
    glyph.cover.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(&picture[size_t(y) * size_t(stride)], width, &glyph.cover[size_t(y) * size_t(width)]);
    return glyph;
}

void CWVPSmoothGlyphs::Draw(HDC dc, HFONT font, const WCHAR* text, int length, const int* advances, int x, int top,
                            const RECT* clip)
{
    if (!dc || !font || !text || length <= 0)
        return;
    const HGDIOBJ oldFont = ::SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    std::vector<WORD> indexes(size_t(length), 0);
    const bool known = ::GetTextMetricsW(dc, &metrics) &&
                       ::GetGlyphIndicesW(dc, text, length, indexes.data(), 0) != GDI_ERROR &&
                       std::none_of(text, text + length, [](WCHAR c) { return c >= 0xD800 && c <= 0xDFFF; });
    if (!known)
    {
        // A letter beyond the first plane is two halves no glyph lookup takes: the font draws it.
        ::ExtTextOutW(dc, x, top, clip ? ETO_CLIPPED : 0, clip, text, UINT(length), nullptr);
        ::SelectObject(dc, oldFont);
        return;
    }
    // Where each letter's picture lands, in the run's box.
    struct Placed
    {
        const Glyph* glyph;
        int x;
        int y;
    };
    // Holds pointers into m_glyphs, which is why the store may not be cleared until the run is
    // drawn.
    std::vector<Placed> placed;
    // The store is emptied before a run, never during one: the run holds its letters' pictures.
    if (m_glyphs.size() + size_t(length) > kMostGlyphs)
        m_glyphs.clear();
    int left = INT_MAX, right = INT_MIN, upper = INT_MAX, lower = INT_MIN;
    int pen = 0;
    for (int i = 0; i < length; ++i)
    {
        // The font is still selected at this point, as GlyphOf requires; it is put back only after
        // the loop.
        const Glyph& glyph = GlyphOf(dc, font, indexes[size_t(i)]);
        if (!glyph.cover.empty())
        {
            // The glyph's top is counted upwards from the baseline, the box's y downwards from the
            // top of the line: with an ascent of 14 and a top of 11 the picture starts at row 3.
            const Placed at = {&glyph, pen + glyph.left, int(metrics.tmAscent) - glyph.top};
            placed.push_back(at);
            left = std::min(left, at.x);
            right = std::max(right, at.x + glyph.width);
            upper = std::min(upper, at.y);
            lower = std::max(lower, at.y + glyph.height);
        }
        // The pen moves by the caller's advances, so the letters stand where the caller's layout
        // measured them. Letters without a picture, such as spaces, still move it.
        pen += advances[i];
    }
    ::SelectObject(dc, oldFont);
    // Without a picture the box's edges still hold their starting extremes and give no usable
    // size.
    if (placed.empty())
        return;
    const int width = right - left, height = lower - upper;
    RunPicture picture(width, height);
    if (!picture.bits)
        return;
    // Each pixel's cover, the most of the letters over it; then the text colour, premultiplied.
    std::vector<BYTE> cover(size_t(width) * size_t(height), 0);
    for (const Placed& at : placed)
        for (int y = 0; y < at.glyph->height; ++y)
        {
            // Shifted by the box's left and upper edges, since a letter may begin left of the
            // pen's start and have a negative x.
            BYTE* row = &cover[size_t(at.y - upper + y) * size_t(width) + size_t(at.x - left)];
            const BYTE* from = &at.glyph->cover[size_t(y) * size_t(at.glyph->width)];
            // Taking the greater cover, not the sum, keeps overlapping letters from darkening each
            // other: 40 over 30 stays 40.
            for (int i = 0; i < at.glyph->width; ++i)
                row[i] = std::max(row[i], from[i]);
        }
    const COLORREF colour = ::GetTextColor(dc);
    const int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
    for (size_t i = 0; i < cover.size(); ++i)
    {
        // Scales cover from 0..64 to alpha 0..255: 32 gives 127 and 64 gives 255. A red of 200 at
        // alpha 127 is then stored as 99.
        const int alpha = std::min(int(cover[i]), kFullCover) * 255 / kFullCover;
        // AC_SRC_ALPHA expects colours already multiplied by alpha. The channels are packed anew
        // because a COLORREF has red in its lowest byte and the picture has blue there.
        picture.bits[i] = DWORD(alpha) << 24 | DWORD(red * alpha / 255) << 16 | DWORD(green * alpha / 255) << 8 |
                          DWORD(blue * alpha / 255);
    }
    // Clipping can only be narrowed by IntersectClipRect, so the caller's clipping is saved and
    // comes back when this leaves scope.
    SavedDC saved(dc);
    if (clip)
        ::IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    // The constant alpha of 255 leaves the blending to each pixel's own alpha.
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::GdiAlphaBlend(dc, x + left, top + upper, width, height, picture.dc, 0, 0, width, height, blend);
}
