// The text block: line layout with wrapping, line feeds and trimming in units of the fixed face's
// character width, alignment within the padding, baselines of mixed sizes, and run colours,
// backgrounds and decorations probed in a DIB section.
#include "MarkupTextFixture.h"
#include "MarkupTestElements.h"

using texttest::FixedMetrics;
using texttest::LinesText;
using texttest::ParseBlock;

namespace
{

// One layout case. Widths and heights are counts of characters and lines, which the test turns
// into pixels with the cw and lh that MeasureFixed reads from GDI, so the table does not depend on
// the pixel size of the face.
struct LineCase
{
    const char16_t* attributes;
    const char16_t* content;
    int widthChars; // available width: this many characters...
    int widthExtra; // ...plus this many pixels (CWVPMarkupUIElement::kUnbounded characters: no limit)
    // Expected result in the notation of LinesText: '|' between lines, '+' between the pieces of a
    // line, '/' for a line feed. An ellipsis is a piece of its own, so a trimmed line reads
    // "abc+...".
    const char* lines;
    // The space dropped at a wrap does not count: "aaa bbb|ccc" is 7 wide, not 8.
    int laidOutChars; // widest line
    int lineCount;    // laid-out height in line heights
};

const char16_t kWrap[] = u"TextWrapping='Wrap'";
const char16_t kCharEllipsis[] = u"TextTrimming='CharacterEllipsis'";
const char16_t kWordEllipsis[] = u"TextTrimming='WordEllipsis'";

// Trimming first sets aside three characters for the dots. At 6 characters "abcdefgh" keeps 6 - 3
// = 3, "abc". At 9, "aa bb cc dd" has room for 6: character trimming keeps "aa bb " with its space
// (9 wide), word trimming ends after the last whole word, "aa bb" (8 wide). Below three characters
// the dots still stand whole, so the line is wider than the space given. Wrapping never splits a
// word: "abcdefghijkl" at 5 stays 12 wide. An element boundary inside a word is no break either:
// "he" and "llo" move down together.
const LineCase kLineCases[] = {
    {u"", u"hello world", 5, 2, "hello world", 11, 1},
    {kWrap, u"aaa bbb ccc", 7, 2, "aaa bbb|ccc", 7, 2},
    {kWrap, u"aaa bbb ccc", 6, 0, "aaa|bbb|ccc", 3, 3},
    {kWrap, u"aaa   bbb", 4, 0, "aaa|bbb", 3, 2},
    {kWrap, u"ab abcdefghijkl cd", 5, 0, "ab|abcdefghijkl|cd", 12, 3},
    {kWrap, u"xx he<Bold>llo</Bold>", 5, 0, "xx|he+llo", 5, 2},
    {u"", u"ab<Run Text='cd'/>", 10, 0, "ab+cd", 4, 1},
    {u"", u"ab<LineBreak/>cd", 10, 0, "ab|cd", 2, 2},
    {u"", u"ab<LineBreak/><LineBreak/>cd", 10, 0, "ab|/|cd", 2, 3},
    {kWrap, u"ab<LineBreak/><LineBreak/>cd", 10, 0, "ab|/|cd", 2, 3},
    {u"", u"<Run/><Run Text=''/>ab", 10, 0, "ab", 2, 1},
    {kCharEllipsis, u"abcdefgh", 6, 1, "abc+...", 6, 1},
    {kCharEllipsis, u"abc", 10, 0, "abc", 3, 1},
    {kCharEllipsis, u"aa bb cc dd", 9, 1, "aa bb +...", 9, 1},
    {kWordEllipsis, u"aa bb cc dd", 9, 1, "aa bb+...", 8, 1},
    {kWordEllipsis, u"<Run Text='aaaa'/><Run Text=' bbbb'/>", 8, 0, "aaaa+...", 7, 1},
    {kCharEllipsis, u"abcdefgh", 2, 0, "...", 3, 1},
    {u"TextWrapping='Wrap' TextTrimming='CharacterEllipsis'", u"aa bb cc dd", 6, 0, "aa bb|cc dd", 5, 2},
    {kWrap, u"aa bb", 0, 0, "aa|bb", 2, 2},
    {kWordEllipsis, u"aa bb", 0, 0, "...", 3, 1},
};
} // namespace

TEST(MarkupTextBlock, LinesWrapAndTrimInCharacterWidths)
{
    markuptest::Context context;
    FixedMetrics m = texttest::MeasureFixed(context.Get());
    for (const LineCase& c : kLineCases)
    {
        CWVPMarkupTextBlock* block = ParseBlock(context, c.attributes, c.content);
        ASSERT_NE(nullptr, block);
        std::string what = rwtest::Utf8(reinterpret_cast<LPCWSTR>(c.content)) + " in " + std::to_string(c.widthChars);
        CWVPMarkupDrawingContext dc;
        // The height of 1000 leaves ample room for the three lines a case has at most, so only the
        // width shapes the result.
        block->Measure(&dc, c.widthChars * m.cw + c.widthExtra, 1000);
        EXPECT_EQ(c.lines, LinesText(block)) << what;
        EXPECT_EQ(c.laidOutChars * m.cw, block->GetLaidOutSize().cx) << what;
        EXPECT_EQ(c.lineCount * m.lh, block->GetLaidOutSize().cy) << what;
        block->Release();
    }
}

TEST(MarkupTextBlock, DesiredSizeAddsPaddingAndFollowsChanges)
{
    markuptest::Context context;
    FixedMetrics m = texttest::MeasureFixed(context.Get());
    // The four numbers are left, top, right and bottom: 3 + 4 = 7 pixels are added to the width
    // and 1 + 2 = 3 to the height.
    CWVPMarkupTextBlock* block = ParseBlock(context, u"Padding='3,1,4,2'", u"hello");
    ASSERT_NE(nullptr, block);
    CWVPMarkupDrawingContext dc;
    // With no limit in either direction the desired size comes from the text and the padding
    // alone.
    block->Measure(&dc, CWVPMarkupUIElement::kUnbounded, CWVPMarkupUIElement::kUnbounded);
    EXPECT_EQ(5 * m.cw + 7, block->GetDesiredSize().cx);
    EXPECT_EQ(m.lh + 3, block->GetDesiredSize().cy);

    // Text replaces every inline with one run; the block lays itself out again.
    block->SetValue(CWVPMarkupTextBlock::s_pTextProperty, CWVPMarkupString::CreateValue(L"abcdefgh"));
    EXPECT_EQ("TextBlock{InlineCollection{Run\"abcdefgh\"}}", markuptest::Dump(block));
    // The test has not called Measure since the text changed, so this size must come from a layout
    // that the change itself set off.
    EXPECT_EQ(8 * m.cw + 7, block->GetDesiredSize().cx);

    // A run's font change reaches the block that hosts it.
    FixedMetrics big = texttest::MeasureFixed(context.Get(), 32);
    // The run that setting Text created. The pointer is borrowed from the collection, so the test
    // does not release it.
    CWVPMarkupObject* run = block->GetInlines()->GetItem(0);
    run->SetValue(CWVPMarkupTextElement::s_pFontSizeProperty, new CWVPMarkupInt(32));
    // The padding keeps its 7 and 3 pixels; only the character width and line height follow the
    // font. The font size is set on the run, not on the block.
    EXPECT_EQ(8 * big.cw + 7, block->GetDesiredSize().cx);
    EXPECT_EQ(big.lh + 3, block->GetDesiredSize().cy);
    block->Release();
}

TEST(MarkupTextBlock, DefaultFontChangeReachesRunsOnTheNextLayout)
{
    markuptest::Context context;
    FixedMetrics m = texttest::MeasureFixed(context.Get());
    // Parsed directly and not with ParseBlock, which names a font family and size on the block and
    // would hide the default font. Five narrow letters make a stale layout visible: in a
    // proportional face they take far less than five fixed advances.
    CWVPMarkupObject* root = context.Parse(L"<TextBlock>iiiii</TextBlock>");
    CWVPMarkupTextBlock* block = MarkupCast<CWVPMarkupTextBlock>(root);
    ASSERT_NE(nullptr, block);
    CWVPMarkupDrawingContext dc;
    // This first layout uses the old default font, so that there is something out of date when the
    // font changes.
    block->Measure(&dc, CWVPMarkupUIElement::kUnbounded, CWVPMarkupUIElement::kUnbounded);
    LOGFONTW lf = context->GetDefaultFont();
    // A negative height asks GDI for the character height without internal leading. MeasureFixed
    // does the same, which is why its metrics apply to this font.
    lf.lfHeight = -texttest::kFixedSize;
    ::lstrcpynW(lf.lfFaceName, texttest::W(texttest::kFixedFace), LF_FACESIZE);
    HFONT fixed = ::CreateFontIndirectW(&lf);
    context->SetDefaultFont(fixed);
    // The test passes no new size here: the layout has to notice the changed default font by
    // itself.
    block->UpdateLayout(&dc);
    EXPECT_EQ(5 * m.cw, block->GetLaidOutSize().cx);
    EXPECT_EQ(m.lh, block->GetLaidOutSize().cy);
    // The block is the same object as root, so this gives back the one reference that Parse
    // returned.
    block->Release();
    ::DeleteObject(fixed);
}

namespace
{
enum Align
{
    left,
    right,
    center
};
struct AlignCase
{
    const char16_t* attributes;
    Align align;
    // The same numbers as in the Padding attribute. The bottom is left out because lines are
    // stacked from the top and it moves none of them.
    int padLeft, padTop, padRight;
};
const AlignCase kAlignCases[] = {
    {u"", left, 0, 0, 0},
    {u"Padding='5,3,7,0'", left, 5, 3, 7},
    {u"TextAlignment='Right'", right, 0, 0, 0},
    {u"TextAlignment='Right' Padding='5,3,7,0'", right, 5, 3, 7},
    {u"TextAlignment='Center' Padding='4,0,10,0'", center, 4, 0, 10},
    {u"TextAlignment='Center' Padding='11,2,0,0'", center, 11, 2, 0},
};
} // namespace

TEST(MarkupTextBlock, LinesAlignWithinThePaddedWidth)
{
    markuptest::Context context;
    FixedMetrics m = texttest::MeasureFixed(context.Get());
    // The odd pixel matters for centring. The two centred cases have inner widths of 20 * cw - 13
    // and 20 * cw - 10, one odd and one even, so whatever cw is, one of them leaves an odd rest to
    // halve.
    const int width = 20 * m.cw + 1;
    for (const AlignCase& c : kAlignCases)
    {
        CWVPMarkupTextBlock* block = ParseBlock(context, c.attributes, u"abc<LineBreak/>a");
        ASSERT_NE(nullptr, block);
        std::string what = rwtest::Utf8(reinterpret_cast<LPCWSTR>(c.attributes));
        CWVPMarkupDrawingContext dc;
        block->Measure(&dc, width, 200);
        // Alignment is checked against the arranged width, which is wider than the text; at the
        // desired width there would be no spare room to distribute.
        block->Arrange({0, 0, width, 200});
        const int inner = width - c.padLeft - c.padRight;
        const int lineChars[] = {3, 1};
        ASSERT_EQ(2, block->GetLineCount()) << what;
        for (int line = 0; line < 2; ++line)
        {
            int count = 0;
            const CWVPMarkupTextBlock::Piece* piece = block->GetLinePieces(line, &count);
            ASSERT_NE(nullptr, piece) << what;
            int lineWidth = lineChars[line] * m.cw;
            // Expected left edge of the line. With cw = 10 the width is 201; padding 4 and 10
            // leaves 187, the three-character line leaves 157 of that, and half of it rounded down
            // is 78, so x = 82.
            int x = c.padLeft;
            if (c.align == right)
                x += inner - lineWidth;
            else if (c.align == center)
                x += (inner - lineWidth) / 2;
            RECT rect = piece->GetRect();
            EXPECT_EQ(x, rect.left) << what << " line " << line;
            EXPECT_EQ(c.padTop + line * m.lh, rect.top) << what << " line " << line;
        }
        block->Release();
    }
}

TEST(MarkupTextBlock, MixedSizesShareTheBaseline)
{
    markuptest::Context context;
    FixedMetrics big = texttest::MeasureFixed(context.Get(), 32);
    FixedMetrics little = texttest::MeasureFixed(context.Get(), 12);
    // The first two runs sit on a common baseline; the third, as small as the second, asks for the
    // top of the line instead.
    CWVPMarkupTextBlock* block = ParseBlock(context, u"",
                                            u"<Run FontSize='32'>ab</Run><Run FontSize='12'>cd</Run><Run FontSize='12' "
                                            u"BaselineAlignment='Top'>ef</Run>");
    ASSERT_NE(nullptr, block);
    CWVPMarkupDrawingContext dc;
    block->Measure(&dc, CWVPMarkupUIElement::kUnbounded, CWVPMarkupUIElement::kUnbounded);
    block->Arrange({0, 0, 400, 200});
    ASSERT_EQ(1, block->GetLineCount());
    int count = 0;
    const CWVPMarkupTextBlock::Piece* p = block->GetLinePieces(0, &count);
    ASSERT_EQ(3, count);
    int descent = (std::max)(big.descent, little.descent);
    // The line is as high as the ascent of the big font (line height less descent) plus the
    // greater descent. With an ascent of 30 and descents of 8 and 3 that is 30 + 8 = 38.
    EXPECT_EQ(big.lh - big.descent + descent, block->GetLineMetrics(0).height);
    // The bottom of a piece less its own font's descent is its baseline, so both sides name the
    // same row although the rectangles differ in height.
    EXPECT_EQ(p[0].GetRect().bottom - big.descent, p[1].GetRect().bottom - little.descent);
    EXPECT_EQ(0, p[2].GetRect().top);
    EXPECT_EQ(2 * big.cw, p[1].GetRect().left);
    block->Release();
}

namespace
{
// Read back from the canvas as 0x000080: Rgb returns red in the high byte, whereas a COLORREF
// keeps red in the low byte.
const COLORREF kDefaultText = RGB(0, 0, 128);
const COLORREF kBlockFill = RGB(192, 192, 192);

// Renders a block arranged at (left, top) with its desired size into the canvas.
void RenderAt(CWVPMarkupTextBlock* block, DibCanvas& canvas, int left, int top)
{
    CWVPMarkupDrawingContext dc(canvas.dc());
    // Measure, Arrange and Render have to come in this order: the rectangle is built from the
    // measured size, and the drawing uses the arranged place.
    block->Measure(&dc, CWVPMarkupUIElement::kUnbounded, CWVPMarkupUIElement::kUnbounded);
    SIZE size = block->GetDesiredSize();
    block->Arrange({left, top, left + size.cx, top + size.cy});
    block->Render(&dc);
}
} // namespace

TEST(MarkupTextBlock, RunsDrawTheirForegroundAndBackground)
{
    markuptest::Context context;
    context->SetDefaultTextColor(kDefaultText);
    FixedMetrics m = texttest::MeasureFixed(context.Get());
    // U+2588 fills its character cell with the text colour, and a space shows only what lies
    // behind it. The four cells are therefore red text, the run's green background, default text,
    // and the block's own background.
    CWVPMarkupTextBlock* block = ParseBlock(
        context, u"Background='#C0C0C0'",
        u"<Run Foreground='#FF0000' Background='#00FF00' Text='\u2588 '/><Run Text='\u2588'/><Run Text=' '/>");
    ASSERT_NE(nullptr, block);
    DibCanvas canvas(200, 60);
    RenderAt(block, canvas, 10, 5);
    const int mid = 5 + m.lh / 2;
    // The x of the middle of a character cell, clear of its edges: with cw = 10, cell 2 is at 10 +
    // 20 + 5 = 35.
    auto cell = [&](int i) { return 10 + i * m.cw + m.cw / 2; };
    EXPECT_EQ(0xFF0000u, canvas.Rgb(cell(0), mid));
    EXPECT_EQ(0x00FF00u, canvas.Rgb(cell(1), mid));
    EXPECT_EQ(0x00FF00u, canvas.Rgb(cell(1), 5));
    EXPECT_EQ(0x000080u, canvas.Rgb(cell(2), mid));
    EXPECT_EQ(0xC0C0C0u, canvas.Rgb(cell(3), mid));
    // The last row of the line still belongs to the block; the probe at 5 + lh + 1 below lies
    // outside it and finds the white canvas.
    EXPECT_EQ(0xC0C0C0u, canvas.Rgb(cell(3), 5 + m.lh - 1));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(5, mid));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(cell(0), 5 + m.lh + 1));
    block->Release();
}

namespace
{
// The rows of an underline under a piece of a single-font line.
int UnderlineTop(const FixedMetrics& m, int top)
{
    // The baseline is at lh - descent, and the bar begins a third of the descent below it, but at
    // least one pixel. With lh = 19 and descent = 4 that is 15 + 1 = row 16.
    return top + m.lh - m.descent + (std::max)(1, m.descent / 3);
}
} // namespace

TEST(MarkupTextBlock, HyperlinkIsBlueUnderlinedAndRedUnderTheMouse)
{
    markuptest::Context context;
    FixedMetrics m = texttest::MeasureFixed(context.Get());
    // The space between the two solid characters is where the bar can be told from the text.
    CWVPMarkupTextBlock* block = ParseBlock(context, u"", u"<Hyperlink><Run Text='\u2588 \u2588'/></Hyperlink>");
    ASSERT_NE(nullptr, block);
    CWVPMarkupObject* link = MarkupCast<CWVPMarkupHyperlink>(block->GetInlines()->GetItem(0));
    ASSERT_NE(nullptr, link);
    EXPECT_EQ("Int:32649", markuptest::ValueText(link->GetValue(CWVPMarkupInputElement::s_pCursorProperty)));

    DibCanvas canvas(120, 40);
    RenderAt(block, canvas, 0, 0);
    const int mid = m.lh / 2, bar = UnderlineTop(m, 0);
    const int space = m.cw + m.cw / 2;
    EXPECT_EQ(0x0000FFu, canvas.Rgb(m.cw / 2, mid));
    EXPECT_EQ(0x0000FFu, canvas.Rgb(space, bar));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(space, mid));
    // The row just above the bar must be blank, which pins down where the bar begins.
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(space, bar - 1));

    link->SetValue(CWVPMarkupInputElement::s_pIsMouseOverProperty, CWVPMarkupBool::CreateTrueValue());
    // Wiping the canvas makes sure that the red pixels below come from the second drawing. Only
    // colours change, so the block is rendered again without a new layout and the probe points
    // stay valid.
    canvas.Fill(RGB(255, 255, 255));
    CWVPMarkupDrawingContext dc(canvas.dc());
    block->Render(&dc);
    EXPECT_EQ(0xFF0000u, canvas.Rgb(m.cw / 2, mid));
    EXPECT_EQ(0xFF0000u, canvas.Rgb(space, bar));
    block->Release();
}

TEST(MarkupTextBlock, DecorationsTakeTheForegroundOfTheElementThatSetsThem)
{
    markuptest::Context context;
    context->SetDefaultTextColor(kDefaultText);
    FixedMetrics m = texttest::MeasureFixed(context.Get());
    // The cells are a solid character and a space in the underlined run, then an underlined space
    // and a struck-out space. The text of the first run is red while its bar is green, the colour
    // of the enclosing Underline.
    CWVPMarkupTextBlock* block =
        ParseBlock(context, u"",
                   u"<Underline Foreground='#00FF00'><Run Foreground='#FF0000' Text='\u2588 '/></Underline><Run "
                   u"TextDecorations='Underline' Text=' '/><Run TextDecorations='Strikethrough' Text=' '/>");
    ASSERT_NE(nullptr, block);
    DibCanvas canvas(120, 40);
    RenderAt(block, canvas, 0, 0);
    const int bar = UnderlineTop(m, 0);
    auto cell = [&](int i) { return i * m.cw + m.cw / 2; };
    EXPECT_EQ(0xFF0000u, canvas.Rgb(cell(0), m.lh / 2));
    EXPECT_EQ(0x00FF00u, canvas.Rgb(cell(1), bar));
    // Without a foreground anywhere the bar has the default text colour.
    EXPECT_EQ(0x000080u, canvas.Rgb(cell(2), bar));
    // This comes to lh less half the ascent: with lh = 19 and descent = 4 it is 19 - 7 = row 12,
    // three rows above the baseline.
    int strike = m.lh + m.descent - (m.lh - m.descent) / 2 - m.descent;
    EXPECT_EQ(0x000080u, canvas.Rgb(cell(3), strike));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(cell(3), bar));
    block->Release();
}

namespace
{
// A run that counts the characters it is asked to measure.
class CountingRun : public CWVPMarkupRun
{
  public:
    SIZE MeasureRange(CWVPMarkupDrawingContext* dc, MarkupTextPosition first, MarkupTextPosition last) override
    {
        // Positions are addresses of characters, so their distance in bytes is divided by the
        // character size. Ranges without a position or without length measure nothing and are not
        // counted.
        if (first != kNoTextPosition && last != kNoTextPosition && last > first)
            measured += (long long)((last - first) / (MarkupTextPosition)sizeof(WCHAR));
        return CWVPMarkupRun::MeasureRange(dc, first, last);
    }
    long long measured = 0;
};
} // namespace

// Laying a long text out measures each character a bounded number of times, wrapped or not and at
// any width (unbounded is what scroll viewers pass): the line builder adds the widths of the
// pieces it joins instead of measuring the joined stretch again. The line is as wide as the text.
TEST(MarkupTextBlock, LongTextsAreMeasuredInLinearWork)
{
    markuptest::Context context;
    FixedMetrics m = texttest::MeasureFixed(context.Get());
    const int words = 3000;
    std::u16string text;
    for (int i = 0; i < words; ++i)
        text += u"word ";
    // A width of 50 characters holds ten times the five characters of "word ", so 3000 words make
    // 300 lines.
    struct Case
    {
        const char16_t* attributes;
        int width;
        int lines;
    } cases[] = {
        {kWrap, CWVPMarkupUIElement::kUnbounded, 1},
        {u"", CWVPMarkupUIElement::kUnbounded, 1},
        {kWrap, 50 * m.cw, words / 10},
        {kCharEllipsis, 50 * m.cw, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(rwtest::Utf8(reinterpret_cast<LPCWSTR>(c.attributes)) + " in " + std::to_string(c.width));
        // The block starts empty because the parser would make a plain run; the counting one is
        // added by hand below.
        CWVPMarkupTextBlock* block = ParseBlock(context, c.attributes, u"");
        ASSERT_NE(nullptr, block);
        CountingRun* run = markuptest::Adopt(context.Get(), new CountingRun());
        run->SetValue(CWVPMarkupRun::s_pTextProperty, CWVPMarkupString::CreateValue(texttest::W(text), -1));
        block->GetInlines()->Add(run);
        CWVPMarkupDrawingContext dc;
        block->Measure(&dc, c.width, CWVPMarkupUIElement::kUnbounded);
        EXPECT_EQ(c.lines, block->GetLineCount());
        // The text has 15000 characters, so 45000 may be measured. Measuring again from the start
        // of the line at each word would come to about 22 million in the unbounded cases.
        EXPECT_LE(run->measured, 3 * (long long)text.size()) << "characters measured";
        if (c.width == CWVPMarkupUIElement::kUnbounded)
        {
            // The space at the very end may count towards the width or not, hence a range of one
            // character.
            EXPECT_GE(block->GetLaidOutSize().cx, (int)(text.size() - 1) * m.cw) << "the whole text";
            EXPECT_LE(block->GetLaidOutSize().cx, (int)text.size() * m.cw) << "the whole text";
        }
        block->Release();
    }
}

// A surrogate pair is one character: trimming and wrapping never cut one in half, at any width.
TEST(MarkupTextBlock, SurrogatePairsStayWhole)
{
    markuptest::Context context;
    FixedMetrics m = texttest::MeasureFixed(context.Get());
    // Two UTF-16 units, a high surrogate followed by a low one.
    const std::u16string face = u"\U0001F600";
    const std::u16string content = u"ab" + face + face + face + face + face + u" " + face + u"cd " + face + face + face;
    int cut = 0;
    for (const char16_t* attributes : {kCharEllipsis, kWordEllipsis, kWrap})
    {
        CWVPMarkupTextBlock* block = ParseBlock(context, attributes, content);
        ASSERT_NE(nullptr, block);
        // Steps of three pixels also try widths that end inside a character cell.
        for (int width = 0; width < 40 * m.cw; width += 3)
        {
            CWVPMarkupDrawingContext dc;
            block->Measure(&dc, width, CWVPMarkupUIElement::kUnbounded);
            for (int line = 0; line < block->GetLineCount(); ++line)
            {
                int count = 0;
                const CWVPMarkupTextBlock::Piece* pieces = block->GetLinePieces(line, &count);
                for (int i = 0; i < count; ++i)
                {
                    const CWVPMarkupTextBlock::Piece& p = pieces[i];
                    // Such a piece has no characters to look at, and reading through its positions
                    // would leave the text.
                    if (p.start == kNoTextPosition || p.end == kNoTextPosition || p.end <= p.start)
                        continue;
                    // The end position is exclusive, so the last character is one before it.
                    LPCWSTR first = reinterpret_cast<LPCWSTR>(p.start), last = reinterpret_cast<LPCWSTR>(p.end) - 1;
                    // A piece that begins with a low surrogate or ends with a high one has lost
                    // the other half of the pair.
                    cut += IS_LOW_SURROGATE(*first) || IS_HIGH_SURROGATE(*last);
                    EXPECT_FALSE(IS_LOW_SURROGATE(*first)) << texttest::LinesText(block) << " in " << width;
                    EXPECT_FALSE(IS_HIGH_SURROGATE(*last)) << texttest::LinesText(block) << " in " << width;
                }
            }
            // One failing width is enough; going on would only repeat the messages.
            if (cut > 0)
                break;
        }
        block->Release();
    }
}
