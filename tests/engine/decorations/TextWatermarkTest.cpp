#include "RwTest.h"

#include "engine/decorations/TextWatermark.h"

#include <set>
#include <vector>

namespace
{
TextWatermarkStyle Style(int text, int background)
{
    TextWatermarkStyle style = {};
    style.fontHeight = 20;
    style.fontStyle = FW_BOLD;
    ::lstrcpyW(style.faceName, L"Tahoma");
    style.textColour = text;
    style.backgroundColour = background;
    ::lstrcpyW(style.text, L"Reelwright");
    return style;
}

struct WatermarkFrame
{
    static const int kWidth = 320, kHeight = 240;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kWidth * kHeight * 4, 0x40);
    uint32_t At(int x, int y) const
    {
        const uint8_t* p = &bytes[(y * kWidth + x) * 4];
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
};

// The pixel values of the frame within the watermark's area.
std::set<uint32_t> ColoursUnder(const TextWatermark& mark, const WatermarkFrame& frame)
{
    std::set<uint32_t> colours;
    for (int y = 0; y < mark.Height(); ++y)
        for (int x = 0; x < mark.Width(); ++x)
            colours.insert(frame.At(x, y));
    return colours;
}

const int kWatermarkOpaque[kPlacementCount] = {0, 0, 0, 0, 255, 0, 0};
const int kHalf[kPlacementCount] = {0, 0, 0, 0, 128, 0, 0};
} // namespace

TEST(TextWatermark, OpaqueBoxOfTheBackgroundWithTheTextInside)
{
    TextWatermark mark;
    ASSERT_EQ(0, mark.Render(kWatermarkOpaque, Style(0x0000FF, 0x00FF00)));
    ASSERT_TRUE(mark.HasPicture());
    ASSERT_GT(mark.Width(), 20);
    ASSERT_GT(mark.Height(), 10);
    WatermarkFrame frame;
    mark.Apply(frame.bytes.data(), WatermarkFrame::kWidth, WatermarkFrame::kHeight);
    EXPECT_EQ((std::set<uint32_t>{0xFF0000FF, 0xFF00FF00}), ColoursUnder(mark, frame));
    EXPECT_EQ(0x40404040u, frame.At(mark.Width(), 0));
    EXPECT_EQ(0x40404040u, frame.At(0, mark.Height()));
}

TEST(TextWatermark, TransparentBackgroundDrawsOnlyTheGlyphsAtTheOpacity)
{
    TextWatermark mark;
    ASSERT_EQ(0, mark.Render(kHalf, Style(0xFFFFFF, kTransparentColour)));
    WatermarkFrame frame;
    mark.Apply(frame.bytes.data(), WatermarkFrame::kWidth, WatermarkFrame::kHeight);
    // Glyph pixels: (255*128 + 0x40*128) / 256 = 159; elsewhere the frame stays.
    EXPECT_EQ((std::set<uint32_t>{0x40404040, 0x409F9F9F}), ColoursUnder(mark, frame));
}

TEST(TextWatermark, TextInTheBackgroundColourTakesItsComplement)
{
    struct Case
    {
        int text, background, expected;
    } cases[] = {
        {0x123456, 0x123456, 0xEDCBA9},
        {0x77123456, 0x123456, 0xEDCBA9}, // only the low 24 bits are compared
        {0x000000, 0xFFFFFF, 0x000000},
        {0xFFFFFF, kTransparentColour, 0xFFFFFF}, // nothing to stand out from: white stays white
    };
    for (const Case& c : cases)
    {
        TextWatermark mark;
        ASSERT_EQ(0, mark.Render(kWatermarkOpaque, Style(c.text, c.background)));
        EXPECT_EQ(c.expected, mark.TextColour() & 0xFFFFFF);
    }
    TextWatermark system;
    ASSERT_EQ(0, system.Render(kWatermarkOpaque, Style(kSystemColour, 0x123456)));
    EXPECT_EQ(static_cast<int>(::GetSysColor(COLOR_WINDOWTEXT)), system.TextColour());
}

TEST(TextWatermark, EmptyTextDrawsNothing)
{
    TextWatermarkStyle style = Style(0xFFFFFF, 0);
    style.text[0] = 0;
    TextWatermark mark;
    EXPECT_EQ(0, mark.Render(kWatermarkOpaque, style));
    EXPECT_FALSE(mark.HasPicture());
    WatermarkFrame frame;
    EXPECT_EQ(0, mark.Apply(frame.bytes.data(), WatermarkFrame::kWidth, WatermarkFrame::kHeight));
    EXPECT_EQ(0x40404040u, frame.At(0, 0));
}

// The watermark keeps the letters that reach below the baseline as the font draws them: each hangs
// below a capital's bottom and stays inside the picture.
TEST(TextWatermark, DescendersHangBelowTheBaseline)
{
    // The rows of the watermark's picture that hold text pixels, for a text drawn alone.
    struct Rows
    {
        int top = -1, bottom = -1, height = 0;
    };
    auto rowsOf = [](const WCHAR* text) {
        TextWatermarkStyle style = Style(0xFFFFFF, kTransparentColour);
        ::lstrcpyW(style.text, text);
        TextWatermark mark;
        Rows rows;
        if (mark.Render(kWatermarkOpaque, style) != 0)
            return rows;
        WatermarkFrame frame;
        mark.Apply(frame.bytes.data(), WatermarkFrame::kWidth, WatermarkFrame::kHeight);
        rows.height = mark.Height();
        for (int y = 0; y < WatermarkFrame::kHeight; ++y)
            for (int x = 0; x < WatermarkFrame::kWidth; ++x)
                if (frame.At(x, y) == 0xFFFFFFFF)
                {
                    rows.top = rows.top < 0 ? y : rows.top;
                    rows.bottom = y;
                }
        return rows;
    };
    const Rows capital = rowsOf(L"H");
    ASSERT_GE(capital.top, 0);
    const WCHAR* const descenders[] = {L"p", L"q", L"y", L"g", L"\x0440", L"\x0443"};
    for (const WCHAR* letter : descenders)
    {
        SCOPED_TRACE(static_cast<int>(letter[0]));
        const Rows rows = rowsOf(letter);
        ASSERT_GE(rows.top, 0);
        EXPECT_EQ(capital.height, rows.height); // one line, whatever its letters
        EXPECT_GE(rows.bottom, capital.bottom + 2);
        EXPECT_GT(rows.top, capital.top);
        EXPECT_LT(rows.bottom, rows.height);
    }
}

// A text wider than the picture breaks at its blanks within the picture's width instead of losing
// its end at the picture's edge: every word's ink is drawn (the text's ink, counted in the frame,
// is the sum of its words' drawn alone), and the picture is redrawn when the frame's width changes.
TEST(TextWatermark, TextWiderThanThePictureBreaksAtBlanks)
{
    const WCHAR line[] = L"Reelwright holiday trip watermark that is much wider than the picture";
    auto inkOf = [](const WCHAR* text, int* markWidth = nullptr, int* markHeight = nullptr) {
        TextWatermarkStyle style = Style(0xFFFFFF, kTransparentColour);
        ::lstrcpyW(style.text, text);
        TextWatermark mark;
        int ink = -1;
        if (mark.Render(kWatermarkOpaque, style) != 0 || mark.Fit(1.0, WatermarkFrame::kWidth) != 0)
            return ink;
        WatermarkFrame frame;
        mark.Apply(frame.bytes.data(), WatermarkFrame::kWidth, WatermarkFrame::kHeight);
        ink = 0;
        for (int y = 0; y < WatermarkFrame::kHeight; ++y)
            for (int x = 0; x < WatermarkFrame::kWidth; ++x)
                ink += frame.At(x, y) == 0xFFFFFFFF ? 1 : 0;
        if (markWidth)
            *markWidth = mark.Width();
        if (markHeight)
            *markHeight = mark.Height();
        return ink;
    };
    int oneLine = 0;
    inkOf(L"Reelwright", nullptr, &oneLine);
    int width = 0, height = 0;
    const int ink = inkOf(line, &width, &height);
    int wordsInk = 0;
    for (const WCHAR* word = line; *word;)
    {
        WCHAR single[kWatermarkTextSize] = {};
        int n = 0;
        while (word[n] && word[n] != L' ')
            ++n;
        ::lstrcpynW(single, word, n + 1);
        wordsInk += inkOf(single);
        word += word[n] ? n + 1 : n;
    }
    EXPECT_LE(width, int(WatermarkFrame::kWidth));
    EXPECT_GE(height, 2 * oneLine);
    EXPECT_EQ(wordsInk, ink);
}
