/*
 * Turns a text into a BGRA picture once and blends that picture into frames as often as asked.
 * Render stores the placement and style and starts unscaled with no known frame width; Fit, called
 * after it, draws again only when scale or width differs. Both end in RenderPicture, which draws
 * white on black into a one-bit bitmap and maps each bit to the text or the background colour.
 * Apply only reads the finished picture and does nothing while there is none.
 */
#include "engine/decorations/TextWatermark.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
const int kColourMask = 0xFFFFFF;
// A style of 0x102BC is weight 700 (0x2BC) with the italic bit set.
const int kWeightMask = 0xFFFF;
const int kItalicBit = 1 << 16;
const int kUnderlineBit = 1 << 17;
const int kStrikeOutBit = 1 << 18;
const BYTE kFontCharset = DEFAULT_CHARSET;
const uint32_t kTransparentPixel = 0x00FFFFFF; // white, alpha 0
// The tallest font a watermark is drawn with on a picture scaled down afterwards: it bounds the
// picture GDI renders (the text's width grows with it).
const int kMostDrawnFontHeight = 512;

struct FontOwner
{
    HFONT font;
    ~FontOwner()
    {
        if (font)
            ::DeleteObject(font);
    }
};
struct DcOwner
{
    HDC dc;
    ~DcOwner()
    {
        if (dc)
            ::DeleteDC(dc);
    }
};
struct BitmapOwner
{
    HBITMAP bitmap;
    ~BitmapOwner()
    {
        if (bitmap)
            ::DeleteObject(bitmap);
    }
};
// Selects an object into a context for the guard's life.
struct Selection
{
    HDC dc;
    HGDIOBJ previous;
    // SelectObject returns null on failure; nothing is then put back.
    Selection(HDC d, HGDIOBJ object) : dc(d), previous(::SelectObject(d, object))
    {
    }
    ~Selection()
    {
        if (previous)
            ::SelectObject(dc, previous);
    }
};

// Copies at most 127 characters and ends them with a null, so the stored text is terminated even
// where the source array is full.
void CopyBounded(WCHAR* destination, const WCHAR* source)
{
    ::lstrcpynW(destination, source, kWatermarkTextSize);
}

uint32_t PixelOf(int colour, int opacity)
{
    // Opacity goes into the top byte: colour 0x112233 at opacity 128 gives 0x80112233, stored in
    // memory as 33 22 11 80.
    return (static_cast<uint32_t>(colour) & kColourMask) | (static_cast<uint32_t>(opacity) << 24);
}
} // namespace

int TextWatermark::Render(const int placement[kPlacementCount], const TextWatermarkStyle& style)
{
    std::memcpy(m_placement, placement, sizeof(m_placement));
    m_style = style;
    CopyBounded(m_style.faceName, style.faceName);
    CopyBounded(m_style.text, style.text);
    m_drawScale = kUnscaledDraw;
    m_frameWidth = 0;
    return RenderPicture();
}

int TextWatermark::Fit(double scale, int frameWidth)
{
    // Written as a negation so that a NaN scale is turned away too.
    if (!(scale > 0))
        scale = m_drawScale;
    frameWidth = std::max(0, frameWidth);
    if (scale == m_drawScale && frameWidth == m_frameWidth)
        return 0;
    m_drawScale = scale;
    m_frameWidth = frameWidth;
    return RenderPicture();
}

int TextWatermark::RenderPicture()
{
    // Cleared first, so that every early return below leaves no picture rather than one of the old
    // size or text.
    m_picture.clear();
    m_width = m_height = 0;

    // A reference into the stored style: a colour replaced below stays there, so TextColour()
    // reports it and a later Fit draws with it.
    int& textColour = m_style.textColour;
    const int background = m_style.backgroundColour;
    // Text in the colour of its box would be invisible; a transparent background has no colour.
    if (background != kTransparentColour && ((textColour ^ background) & kColourMask) == 0)
        textColour = ~background & kColourMask;
    if (textColour == kSystemColour)
        textColour = static_cast<int>(::GetSysColor(COLOR_WINDOWTEXT));

    const int fontStyle = m_style.fontStyle;
    // The sign says how the font's height is measured (cell or character): it is kept.
    int fontHeight = m_style.fontHeight;
    if (m_drawScale != kUnscaledDraw && fontHeight != 0)
    {
        // The limit is never below the asked height: 600 is passed with a limit of 600, not 512.
        const int drawn =
            DrawnSize(std::abs(fontHeight), m_drawScale, std::max(kMostDrawnFontHeight, std::abs(fontHeight)));
        fontHeight = fontHeight < 0 ? -drawn : drawn;
    }
    FontOwner font{::CreateFontW(fontHeight, 0, 0, 0, fontStyle & kWeightMask, (fontStyle & kItalicBit) != 0,
                                 (fontStyle & kUnderlineBit) != 0, (fontStyle & kStrikeOutBit) != 0, kFontCharset, 0, 0,
                                 0, 0, m_style.faceName)};
    if (!font.font)
        return -1;
    DcOwner dc{::CreateCompatibleDC(nullptr)};
    if (!dc.dc)
        return -1;
    // Declared after the font and the context, so it is destroyed first: the old font is back in
    // the context before either is deleted.
    Selection fontSelection(dc.dc, font.font);
    RECT bounds = {0, 0, 0, 0};
    ::DrawTextW(dc.dc, m_style.text, -1, &bounds, DT_CALCRECT);
    // A text wider than the picture would lose its end at the picture's edge: it breaks into
    // lines at its blanks within the picture's width (a single wider word stays whole on its line).
    UINT format = 0;
    RECT area = bounds;
    if (m_frameWidth > 0 && bounds.right - bounds.left > m_frameWidth)
    {
        format = DT_WORDBREAK;
        area = {0, 0, m_frameWidth, 0};
        bounds = area;
        ::DrawTextW(dc.dc, m_style.text, -1, &bounds, DT_CALCRECT | format);
        // Only the measured height is taken over. The area keeps the frame's width, so the text
        // breaks at the same places when drawn as when measured.
        area.bottom = bounds.bottom;
    }
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0)
        return 0; // nothing to draw
    // The memory context still holds its initial one-bit bitmap, so a bitmap compatible with it
    // has one bit per pixel too. Selecting a colour bitmap earlier would change that.
    BitmapOwner bitmap{::CreateCompatibleBitmap(dc.dc, width, height)};
    if (!bitmap.bitmap)
        return -1;
    {
        // The block ends this selection before the bits are read and before the bitmap is deleted.
        Selection bitmapSelection(dc.dc, bitmap.bitmap);
        ::PatBlt(dc.dc, 0, 0, width, height, BLACKNESS);
        ::SetBkColor(dc.dc, RGB(0, 0, 0));
        ::SetTextColor(dc.dc, RGB(255, 255, 255));
        ::SetBkMode(dc.dc, TRANSPARENT);
        ::DrawTextW(dc.dc, m_style.text, -1, &area, format);
    }
    BITMAP info;
    // The loop below reads single bits, so a bitmap of another depth gives no picture.
    if (!::GetObjectA(bitmap.bitmap, sizeof(info), &info) || info.bmBitsPixel != 1)
        return 0;
    // Rows are padded, so the stride comes from bmWidthBytes and not from the width.
    std::vector<uint8_t> bits(static_cast<size_t>(info.bmWidthBytes) * height);
    if (!::GetBitmapBits(bitmap.bitmap, static_cast<LONG>(bits.size()), bits.data()))
        return 0;

    const int opacity = std::clamp(m_placement[kPlacementOpacity], 0, 255);
    const uint32_t ink = PixelOf(textColour, opacity);
    // A coloured box shares the text's opacity; without a box the paper has alpha 0.
    const uint32_t paper = background == kTransparentColour ? kTransparentPixel : PixelOf(background, opacity);
    m_picture.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = bits.data() + static_cast<size_t>(y) * info.bmWidthBytes;
        for (int x = 0; x < width; ++x)
        {
            // The leftmost pixel is the highest bit of its byte: x = 10 tests 0x20 in byte 1.
            const uint32_t value = (row[x / 8] & (0x80 >> (x % 8))) ? ink : paper;
            uint8_t* pixel = &m_picture[(static_cast<size_t>(y) * width + x) * 4];
            pixel[0] = value & 0xFF;
            pixel[1] = (value >> 8) & 0xFF;
            pixel[2] = (value >> 16) & 0xFF;
            pixel[3] = value >> 24;
        }
    }
    m_width = width;
    m_height = height;
    return 0;
}

int TextWatermark::Apply(uint8_t* pixels, int width, int height) const
{
    if (m_picture.empty())
        return 0;
    BgraImage frame = {pixels, width, height};
    // BgraImage takes a writable pointer, so this const method has to cast the picture's constness
    // away.
    BgraImage picture = {const_cast<uint8_t*>(m_picture.data()), m_width, m_height};
    BlendBGRA(m_width, m_height, frame, picture, kBlendPixelAlpha, 0);
    return 0;
}
