#define NOMINMAX // before the first windows.h: the tests use std::min and std::max
#include "RwTest.h"

#include "engine/decorations/SubtitleRenderer.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
struct SubtitleFrame
{
    int width, height;
    std::vector<uint8_t> bytes;
    SubtitleFrame(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 4, 0)
    {
    }
    bool Lit(int x, int y) const
    {
        return bytes[(static_cast<size_t>(y) * width + x) * 4 + 1] > 128;
    }
};

// The box around the lit (white) pixels of a frame.
struct Box
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const
    {
        return right < 0;
    }
};

Box LitBox(const SubtitleFrame& f, int fromRow = 0, int toRow = -1)
{
    Box b;
    for (int y = fromRow; y < (toRow < 0 ? f.height : toRow); ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.Lit(x, y))
            {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

std::string WriteSrt(const std::string& name, const char* utf8)
{
    const std::string dir = rwtest::ScratchDir("SubtitleRenderer_" + name);
    const std::string path = dir + "/" + name + ".srt";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(utf8, f);
    std::fclose(f);
    return path;
}

WideText SubtitleWin32Path(const std::string& unixPath)
{
    return WideFromMultiByte(rwtest::ToWin32Path(unixPath).c_str(), CP_UTF8);
}

const char kTwoEntries[] = "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello world\r\n\r\n"
                           "2\r\n00:00:03,000 --> 00:00:04,000\r\nTop line\r\nBottom\r\n\r\n"
                           "3\r\n00:00:04,500 --> 00:00:05,000\r\nTop line\r\nBottom\r\n";

class SubtitleRendererTest : public ::testing::Test
{
  protected:
    void Load(const char* text, const std::string& name)
    {
        ASSERT_GT(renderer.Load(kSubtitleModeFile, "", Win32Text(SubtitleWin32Path(WriteSrt(name, text)))), 0);
        ASSERT_TRUE(renderer.HasFont()) << "the subtitle font is missing from the Windows fonts folder";
    }
    SubtitleFrame Draw(int t, int width = 320, int height = 240)
    {
        SubtitleFrame f(width, height);
        renderer.Draw(f.height, f.bytes.data(), f.width, t);
        return f;
    }
    SubtitleRenderer renderer;
};
} // namespace

TEST_F(SubtitleRendererTest, DrawsTheLineCentredAboveTheBottomMargin)
{
    Load(kTwoEntries, "centred");
    Box box = LitBox(Draw(1500));
    ASSERT_FALSE(box.Empty());
    EXPECT_NEAR(160, (box.left + box.right) / 2, 3);
    EXPECT_LE(box.bottom, 240 - SubtitleRenderer::kDefaultBottomMargin);
    EXPECT_GE(renderer.LineHeight(), SubtitleRenderer::kDefaultPixelSize);
    EXPECT_GE(box.top, 240 - SubtitleRenderer::kDefaultBottomMargin - renderer.LineHeight());
    EXPECT_GT(box.right - box.left, 50); // "Hello world", the blank included

    EXPECT_TRUE(LitBox(Draw(999)).Empty());
    EXPECT_TRUE(LitBox(Draw(2500)).Empty());
}

TEST_F(SubtitleRendererTest, TwoLinesEachCentredAndLaidOutOncePerText)
{
    Load(kTwoEntries, "twolines");
    SubtitleFrame f = Draw(3500);
    EXPECT_EQ(2, renderer.LineCount());
    const int lineBottom = 240 - SubtitleRenderer::kDefaultBottomMargin;
    const int line = renderer.LineHeight();
    Box first = LitBox(f, lineBottom - 2 * line, lineBottom - line);
    Box second = LitBox(f, lineBottom - line, lineBottom);
    ASSERT_FALSE(first.Empty());
    ASSERT_FALSE(second.Empty());
    EXPECT_NEAR(160, (first.left + first.right) / 2, 3);
    EXPECT_NEAR(160, (second.left + second.right) / 2, 3);
    EXPECT_GT(first.right - first.left, second.right - second.left); // "Top line" is wider than "Bottom"
    EXPECT_TRUE(LitBox(f, 0, lineBottom - 2 * line).Empty());

    const int layouts = renderer.LayoutCount();
    Draw(3600);
    Draw(4700); // the next entry has the same text
    EXPECT_EQ(layouts, renderer.LayoutCount());
}

// Letters that reach below the baseline hang below it, as the font draws them, instead of sitting
// on the line like capitals; the line is tall enough to hold them above the bottom margin.
TEST_F(SubtitleRendererTest, DescendersHangBelowTheBaseline)
{
    const char* const descenders[] = {"p", "q", "y", "g", "\xD1\x80" /* Cyrillic er */, "\xD1\x83" /* Cyrillic u */};
    // Entry 0 is the capital H, whose bottom is on the baseline; entry k + 1 the k-th descender.
    std::string entries = "1\r\n00:00:00,000 --> 00:00:00,500\r\nH\r\n\r\n";
    for (size_t k = 0; k < sizeof descenders / sizeof descenders[0]; ++k)
        entries += std::to_string(k + 2) + "\r\n00:00:0" + std::to_string(k + 1) + ",000 --> 00:00:0" +
                   std::to_string(k + 1) + ",500\r\n" + descenders[k] + "\r\n\r\n";
    Load(entries.c_str(), "descenders");
    const int lineBottom = 240 - SubtitleRenderer::kDefaultBottomMargin;
    const Box capital = LitBox(Draw(250));
    ASSERT_FALSE(capital.Empty());
    for (size_t k = 0; k < sizeof descenders / sizeof descenders[0]; ++k)
    {
        SCOPED_TRACE(descenders[k]);
        const Box letter = LitBox(Draw(static_cast<int>(k + 1) * 1000 + 250));
        ASSERT_FALSE(letter.Empty());
        EXPECT_GE(letter.bottom, capital.bottom + 2); // below the baseline
        EXPECT_GT(letter.top, capital.top);           // from the small letters' height, not a capital's
        EXPECT_LT(letter.bottom, lineBottom);
        EXPECT_GE(letter.top, lineBottom - renderer.LineHeight());
    }
    // Two lines: the first line's descenders stay above the second line's capitals.
    Load("1\r\n00:00:01,000 --> 00:00:02,000\r\ngyp\r\nHHH\r\n", "descenderlines");
    SubtitleFrame twoLines = Draw(1500);
    const Box upper = LitBox(twoLines, 0, lineBottom - renderer.LineHeight());
    const Box lower = LitBox(twoLines, lineBottom - renderer.LineHeight(), 240);
    ASSERT_FALSE(upper.Empty());
    ASSERT_FALSE(lower.Empty());
    EXPECT_GE(lower.top - upper.bottom, 2);
}

TEST_F(SubtitleRendererTest, BlanksSeparateWords)
{
    Load("1\r\n00:00:01,000 --> 00:00:02,000\r\nII\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nI I\r\n", "blanks");
    Box joined = LitBox(Draw(1500));
    Box apart = LitBox(Draw(3500));
    EXPECT_GT(apart.right - apart.left, joined.right - joined.left + 2);
}

TEST_F(SubtitleRendererTest, SmallFramesStartAtTheTopAndWideWordsAreCutAlike)
{
    Load("1\r\n00:00:03,000 --> 00:00:04,000\r\nTop line\r\nBottom\r\n\r\n"
         "2\r\n00:00:05,000 --> 00:00:06,000\r\nUnbreakable\r\n",
         "small");
    Box top = LitBox(Draw(3500, 40, 20));
    ASSERT_FALSE(top.Empty());
    EXPECT_LT(top.top, 16);
    // A single word wider than the frame: shifted left by half the excess, both ends cut alike.
    SubtitleFrame wide = Draw(5500, 40, 40);
    Box word = LitBox(wide);
    ASSERT_FALSE(word.Empty());
    EXPECT_EQ(1, renderer.LineCount());
    EXPECT_LE(word.left, 1);
    EXPECT_GE(word.right, 38);
}

// The lit pixels of a frame: glyphs are copied whole wherever they are placed, so a text keeps
// the count of the lit pixels of its words drawn one by one as long as nothing is cut.
static int LitCount(const SubtitleFrame& f)
{
    int count = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            count += f.Lit(x, y) ? 1 : 0;
    return count;
}

// A line wider than the picture breaks at its blanks into further lines, each centred, the
// block's bottom at the margin: nothing drawn touches the picture's sides and every word's
// glyphs are there. A portrait clip converted to a small landscape picture (its subtitles drawn
// four times larger, as the picture is scaled down afterwards) and a 77-character line on a 4:3
// picture; a line that fits stays one line; a line of a script written without blanks breaks
// between its characters.
TEST_F(SubtitleRendererTest, WideLinesBreakAtBlanksInsideThePicture)
{
    struct Case
    {
        const char* name;
        int width, height;
        double drawScale;
        const char* line;
        int leastLines;
    } cases[] = {
        {"portrait", 720, 1280, 4.0, "portrait clip, happy yoga gqpy", 2},
        {"fourbythree", 320, 240, 1.0, "The quick brown fox jumps over the lazy dog while a band plays on the square.",
         2},
        {"fits", 320, 240, 1.0, "Hello world", 1},
        // Written without blanks: it breaks between its characters.
        {"japanese", 720, 1280, 4.0, "これは字幕のとても長い一行で、画面の幅を超えてしまうかもしれません。", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Entry 1 is the line; entry k + 2 its k-th word alone.
        std::vector<std::string> words;
        for (const char* p = c.line; *p;)
        {
            const char* end = std::strchr(p, ' ');
            words.emplace_back(p, end ? end - p : std::strlen(p));
            p = end ? end + 1 : p + std::strlen(p);
        }
        std::string entries = std::string("1\r\n00:00:01,000 --> 00:00:01,500\r\n") + c.line + "\r\n\r\n";
        for (size_t k = 0; k < words.size(); ++k)
            entries += std::to_string(k + 2) + "\r\n00:00:" + (k + 2 < 10 ? "0" : "") + std::to_string(k + 2) +
                       ",000 --> 00:00:" + (k + 2 < 10 ? "0" : "") + std::to_string(k + 2) + ",500\r\n" + words[k] +
                       "\r\n\r\n";
        Load(entries.c_str(), c.name);
        renderer.SetDrawScale(c.drawScale);
        int wordsLit = 0;
        for (size_t k = 0; k < words.size(); ++k)
        {
            const int lit = LitCount(Draw(static_cast<int>(k + 2) * 1000 + 250, c.width, c.height));
            EXPECT_GT(lit, 0) << words[k];
            wordsLit += lit;
        }
        const SubtitleFrame f = Draw(1250, c.width, c.height);
        EXPECT_EQ(wordsLit, LitCount(f)) << "a word lost glyphs";
        EXPECT_GE(renderer.LineCount(), c.leastLines);
        for (int y = 0; y < f.height; ++y)
        {
            EXPECT_FALSE(f.Lit(0, y)) << "row " << y;
            EXPECT_FALSE(f.Lit(f.width - 1, y)) << "row " << y;
        }
        // Each line centred on its own; the last line's bottom at the margin.
        const int margin = static_cast<int>(SubtitleRenderer::kDefaultBottomMargin * c.drawScale);
        const int line = renderer.LineHeight();
        const int bottom = c.height - margin;
        for (int i = 0; i < renderer.LineCount(); ++i)
        {
            const int lineTop = bottom - (renderer.LineCount() - i) * line;
            const Box box = LitBox(f, lineTop, lineTop + line);
            ASSERT_FALSE(box.Empty()) << "line " << i;
            EXPECT_NEAR(c.width / 2, (box.left + box.right) / 2, line / 4) << "line " << i;
        }
        EXPECT_TRUE(LitBox(f, 0, bottom - renderer.LineCount() * line).Empty());
        EXPECT_TRUE(LitBox(f, bottom, f.height).Empty());
        renderer.SetDrawScale(1.0);
    }
}

TEST_F(SubtitleRendererTest, BoundsGlyphsAndCells)
{
    // Three overlapping entries of 221 letters each (an entry keeps 255 characters).
    std::string many;
    for (int entry = 1; entry <= 3; ++entry)
    {
        many += std::to_string(entry) + "\r\n00:00:01,000 --> 00:00:02,000\r\n";
        for (int i = 0; i < 17; ++i)
            many += "ABCDEFGHIJKLM\r\n";
        many += "\r\n";
    }
    Load(many.c_str(), "many");
    Draw(1500);
    EXPECT_EQ(SubtitleRenderer::kGlyphCellCount, renderer.GlyphCount());

    renderer.SetPixelSize(120); // glyphs larger than a cell keep their top-left part
    SubtitleFrame big = Draw(1500, 640, 480);
    EXPECT_FALSE(LitBox(big).Empty());
    for (int i = 0; i < renderer.GlyphCount(); ++i)
        EXPECT_LE(renderer.Cell(i).width, GlyphCell::kSize);
}

TEST_F(SubtitleRendererTest, CjkText)
{
    Load("1\r\n00:00:01,000 --> 00:00:02,000\r\n\xE4\xB8\xAD\xE6\x96\x87\r\n", "cjk");
    Draw(1500);
    EXPECT_EQ(2, renderer.GlyphCount());
}

TEST(SubtitleRenderer, LoadFailures)
{
    SubtitleRenderer renderer;
    EXPECT_EQ(kSubtitleCannotOpen, renderer.Load(kSubtitleModeFile, "", L"Z:\\no\\such\\file.srt"));
    EXPECT_EQ(kSubtitleNoFolder, renderer.Load(kSubtitleModeCompanion, "film.avi", nullptr));
    EXPECT_FALSE(renderer.HasFont());
    SubtitleFrame f(32, 32);
    renderer.Draw(f.height, f.bytes.data(), f.width, 1500); // without a font: nothing, no crash
    EXPECT_TRUE(LitBox(f).Empty());
}

TEST(SubtitleRenderer, BlendGlyphCoverage)
{
    GlyphCell cell = {};
    cell.x = -1;
    cell.y = 0;
    cell.width = 3;
    cell.rows = 1;
    cell.coverage[0][0] = 255; // outside the frame
    cell.coverage[0][1] = 128;
    cell.coverage[0][2] = 255;
    uint8_t pixels[3 * 4] = {10, 10, 10, 7, 10, 10, 10, 7, 10, 10, 10, 7};
    BlendGlyph(cell, pixels, 3, 1);
    // (128 * 255 + 10 * 128) >> 8 = 132, alpha kept; full coverage: white and opaque.
    const uint8_t expected[3 * 4] = {132, 132, 132, 7, 255, 255, 255, 255, 10, 10, 10, 7};
    EXPECT_EQ(0, std::memcmp(expected, pixels, sizeof(pixels)));
}
