// The rich text renderer on the system's windowless rich-edit services, and the rich-text tooltip
// that measures and draws with it: texts read back, sizes laid out again, pixels painted.
#include "BoundedCall.h"
#include "DibCanvas.h"
#include "RwTest.h"
#include "WideText.h"
#include "uilib/tooltips/RichEditToolTip.h"
#include "uilib/tooltips/RichRender.h"
#include "uilib/tooltips/TipText.h"
#include "uilib/tooltips/ToolTipContext.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace
{

std::string Utf8(const CString& text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string buffer(size_t(std::max(size, 1)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &buffer[0], size, nullptr, nullptr);
    return buffer.c_str();
}

// The text services end every paragraph with a carriage return.
CString WithoutParagraphEnds(CString text)
{
    CString result;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != L'\r' && text[i] != L'\n')
            result += text[i];
    return result;
}

class RichRenderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(render.HasTextServices()) << "RICHED20's text services";
        screen = ::GetDC(nullptr);
        dc = CDC::FromHandle(screen);
    }
    void TearDown() override
    {
        ::ReleaseDC(nullptr, screen);
    }
    CWVPRichRender render;
    HDC screen = nullptr;
    CDC* dc = nullptr;
};

// RTF is read as RTF; anything else as it stands, in UTF-16, whatever the code page can spell;
// malformed RTF keeps what can be read or the text itself; an empty text clears the last one.
TEST_F(RichRenderTest, TextsAreReadAsRtfOrAsTheyStand)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* text;
        const wchar_t* expected; // the text the services hold, paragraph ends left out
    } cases[] = {
        {L"rtf", L"{\\rtf1\\ansi Bold {\\b word} here}", L"Bold word here"},
        {L"rtf with unicode", L"{\\rtf1\\ansi \x041F\x0440\x0438\x0432\x0435\x0442}",
         L"\x041F\x0440\x0438\x0432\x0435\x0442"},
        {L"plain", L"Plain text, not {\\rtf", L"Plain text, not {\\rtf"},
        {L"cyrillic and japanese", L"\x041F\x0440\x0438\x0432\x0435\x0442 \x65E5\x672C",
         L"\x041F\x0440\x0438\x0432\x0435\x0442 \x65E5\x672C"},
        {L"accents", L"caf\x00E9 na\x00EFve \x20AC", L"caf\x00E9 na\x00EFve \x20AC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Utf8(c.name));
        EXPECT_GT(render.SetText(c.text), 0);
        EXPECT_EQ(Utf8(c.expected), Utf8(WithoutParagraphEnds(render.GetText())));
    }

    // Malformed RTF: never an empty text.
    for (const wchar_t* broken : {L"{\\rtf1 unclosed {\\b group", L"{\\rtf", L"{\\rtf1 \\par}}}}} extra"})
    {
        SCOPED_TRACE(Utf8(broken));
        EXPECT_GT(render.SetText(broken), 0);
        EXPECT_FALSE(WithoutParagraphEnds(render.GetText()).IsEmpty());
        EXPECT_GT(render.GetTextExtent(dc, 300).cy, 0);
    }

    EXPECT_EQ(0, render.SetText(L""));
    EXPECT_EQ("", Utf8(WithoutParagraphEnds(render.GetText())));
    render.SetText(L"again");
    EXPECT_EQ(0, render.SetText(nullptr));
    EXPECT_EQ("", Utf8(WithoutParagraphEnds(render.GetText())));
}

// The size answered is the narrowest width that keeps the text's height at the given width: one
// pixel narrower and it takes more lines.
TEST_F(RichRenderTest, TheExtentIsTheNarrowestWidthWithTheSameHeight)
{
    struct Case
    {
        const char* name;
        const wchar_t* text;
        int width;
    } cases[] = {
        {"two paragraphs", L"{\\rtf1 A short line\\par and a second, longer line of text\\par}", 400},
        {"wrapping plain text", L"Words that wrap onto several lines when the width is small enough to need it", 150},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        render.SetText(c.text);
        const CSize atWidth = render.LayoutAt(screen, c.width);
        std::printf("layout reported by %s\n", render.WasResizeRequested() ? "EN_REQUESTRESIZE" : "natural size");
        const CSize extent = render.GetTextExtent(dc, c.width);
        EXPECT_EQ(atWidth.cy, extent.cy) << "the height at the given width";
        EXPECT_GT(extent.cx, 20);
        EXPECT_LE(extent.cx, c.width);
        EXPECT_EQ(extent.cy, render.LayoutAt(screen, extent.cx).cy);
        EXPECT_GT(render.LayoutAt(screen, extent.cx - 2).cy, extent.cy) << "narrower takes more lines";
    }
}

// Deep and long texts stay within what the text services survive and lay out quickly: RTF nested
// deeper than a tip needs is shown as plain text (the services overflow their stack from 32 groups),
// and a text is cut to the longest a tip shows. Every one of them measures and has a height.
TEST_F(RichRenderTest, DeepAndLongTextsAreBounded)
{
    using rwtest::Repeat;
    auto nested = [&](int depth) { return u"{\\rtf1 " + Repeat(u"{\\b ", depth - 1) + u"deep" + Repeat(u"}", depth); };
    const std::u16string words = Repeat(u"word ", 20000);
    struct Case
    {
        const char* name;
        std::u16string text;
        const char* startsWith; // of the text the services hold
        int longest;            // characters held, paragraph ends left out
    } cases[] = {
        {"8 groups", nested(8), "deep", 4},
        {"16 groups", nested(16), "deep", 4},
        {"32 groups", nested(32), "{\\rtf1 {\\b", int(nested(32).size())},
        {"200 groups", nested(200), "{\\rtf1 {\\b", int(nested(200).size())},
        {"escaped braces", u"{\\rtf1 " + Repeat(u"\\{", 40) + u"}", "{{{{", 40},
        {"long plain text", words, "word word", 2000},
        {"long rtf", u"{\\rtf1 " + words + u"}", "word word", 2000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        render.SetText(rwtest::W(c.text));
        const CString held = WithoutParagraphEnds(render.GetText());
        EXPECT_EQ(0u, Utf8(held).find(c.startsWith)) << Utf8(held).substr(0, 40);
        ASSERT_LE(held.GetLength(), c.longest);
        EXPECT_GT(render.GetTextExtent(dc, 400).cy, 0);
    }
}

// RTF that the text services cannot take (they abort, fault, overflow their stack or work for
// minutes) is shown as plain text: long table entries, nested
// table text that an outer cell or row ends, arguments beyond what allowed words mean, binary data,
// overlong words. Numbering, tab stops and style sheets a tip does not need are dropped and the
// rest read as RTF. RTF that keeps the limits is read as RTF, and a long one, tables too, is cut to
// what a tip shows. Every one measures. Each case runs on a thread of its own with a time limit.
TEST(RichRenderChecked, RtfIsCheckedBeforeTheServicesReadIt)
{
    using rwtest::Repeat;
    auto row = [](int cells) {
        std::u16string text = u"{\\rtf1\\trowd";
        for (int i = 1; i <= cells; ++i)
        {
            const std::string at = std::to_string(i * 50);
            text += u"\\cellx" + std::u16string(at.begin(), at.end());
        }
        return text + u"\\intbl " + Repeat(u"x\\cell ", cells) + u"\\row}";
    };
    const std::u16string longName = Repeat(u"a", 5000);
    const std::u16string nestedRow =
        u"\\pard\\intbl\\itap2 x\\nestcell{\\*\\nesttableprops\\trowd\\cellx600\\nestrow}\\cell\\row";
    struct Case
    {
        const char* name;
        std::u16string text;
        BOOL readAsRtf;
    } cases[] = {
        {"row of 8 cells", row(8), TRUE},
        {"long font name", u"{\\rtf1{\\fonttbl{\\f0\\fnil " + longName + u";}}\\f0 x}", FALSE},
        {"long style name", u"{\\rtf1{\\stylesheet{\\s0 " + longName + u";}}x}", TRUE},
        {"long colour entry", u"{\\rtf1{\\colortbl" + Repeat(u"\\red1", 1000) + u";}x}", FALSE},
        // The services abort (an assertion in their table code) on a nested row that ends more cells
        // than it defines.
        {"nested row of three cells and one definition",
         u"{\\rtf1\\pard\\intbl\\itap2 x\\nestcell\\nestcell\\nestcell{\\*\\nesttableprops\\trowd\\cellx600\\nestrow}"
         u"\\cell\\row}",
         FALSE},
        {"nested row of one cell and one definition",
         u"{\\rtf1\\pard\\intbl\\itap2 x\\nestcell{\\*\\nesttableprops\\trowd\\cellx600\\nestrow}\\cell\\row}", TRUE},
        {"nested row of 33 cells after an escaped backslash",
         u"{\\rtf1\\trowd\\cellx2400 a\\cell\\row\\pard\\intbl\\itap2 inner\\nestcell{\\*\\\\" +
             Repeat(u"\\nestcell ", 32) + u"nesttableprops\\trowd\\cellx600\\nestrow}\\cell\\row}",
         FALSE},
        {"numbering from far", u"{\\rtf1\\pard\\pnlvlbody\\pnucrm\\pnstart2000000000 x\\par}", TRUE},
        {"tab far out", u"{\\rtf1\\pard\\tx2000000000\\tqr\\tab x\\par}", TRUE},
        {"tab before the margin", u"{\\rtf1\\pard\\tx-30000\\tab x\\par}", TRUE},
        {"huge font", u"{\\rtf1\\fs60000 x}", FALSE},
        {"eleven digits", u"{\\rtf1\\li12345678901 x}", FALSE},
        {"binary data", u"{\\rtf1 \\bin4 abcd x}", FALSE},
        {"overlong word", u"{\\rtf1 \\" + Repeat(u"b", 40) + u" x}", FALSE},
        {"an ordinary document",
         u"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}"
         u"{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1"
         u"\\pard\\sa200\\sl276\\slmult1\\cf1\\b\\f0\\fs22\\lang9\\insrsid12345678 x\\par}",
         TRUE},
        // The services fault when a tip's text is cut inside nested table text that outer rows ended,
        // on hundreds of such paragraphs before a nested row.
        {"nested text ended by outer rows, then a nested row",
         u"{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Tahoma;}}{\\colortbl;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}"
         u"\\pard\\li200\\ri100\\sb60\\sa60{\\b\\cf1 Output}\\line folder\\par"
         u"\\trowd\\trgaph50\\cellx800\\cellx1600\\cellx2400 a\\cell b\\cell c\\cell\\row" +
             Repeat(u"\\pard\\intbl\\itap2 inner\\nescell\\row", 200) +
             u"\\pard\\intbl\\itap2 inner\\nestcell{\\*\\nesttableprops\\trowd\\cellx600\\nestrow}\\cell\\row"
             u"\\pard{\\ul\\cf2 link} \\'e9\\u8364? end\\par}",
         FALSE},
        {"nested paragraph ends closed by outer rows",
         u"{\\rtf1" + Repeat(u"\\pard\\intbl\\itap2\\par\\row", 600) + nestedRow + u"}", FALSE},
        {"nesting set in a group, text ended by outer rows",
         u"{\\rtf1" + Repeat(u"{\\pard\\intbl\\itap2}x\\row", 400) + nestedRow + u"}", FALSE},
        {"nested text ended by an outer cell", u"{\\rtf1\\trowd\\cellx800\\pard\\intbl\\itap2 x\\cell\\row}", FALSE},
        {"nested cells without their nested row",
         u"{\\rtf1\\trowd\\cellx800\\pard\\intbl\\itap2 x\\nestcell\\cell\\row}", FALSE},
        {"outer rows after nested ones, level reset",
         u"{\\rtf1" + nestedRow + Repeat(u"\\pard\\intbl y\\row", 400) + u"}", TRUE},
        {"many nested rows", u"{\\rtf1\\trowd\\cellx800 a\\cell\\row" + Repeat(nestedRow, 400) + u"}", TRUE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CString held;
        size_t streamed = 0;
        LONG height = 0;
        const std::u16string text = c.text;
        const rwtest::Ending ending = rwtest::RunBounded(
            [&held, &streamed, &height, text]() {
                CWVPRichRender render;
                render.SetText(rwtest::W(text));
                held = WithoutParagraphEnds(render.GetText());
                streamed = render.GetStreamedBytes();
                HDC screen = ::GetDC(nullptr);
                height = render.GetTextExtent(CDC::FromHandle(screen), 400).cy;
                ::ReleaseDC(nullptr, screen);
            },
            rwtest::kBoundedCallLimitMs);
        EXPECT_EQ(rwtest::EndingName(rwtest::Ending::kReturned), std::string(rwtest::EndingName(ending)));
        if (ending != rwtest::Ending::kReturned)
            continue;
        EXPECT_EQ(!c.readAsRtf, Utf8(held).rfind("{\\rtf1", 0) == 0) << Utf8(held).substr(0, 40);
        EXPECT_EQ(c.readAsRtf, streamed > 0);
        EXPECT_LE(held.GetLength(), kWVPMaxTipTextLength);
        EXPECT_GT(height, 0);
    }
}

// A table larger than the services take (a row of more than 63 cells or of more cells than it
// defines, tables nested more than 8 deep) is shown as its text, never as the RTF it came as: cells apart by tabs, rows
// as paragraphs, the text around it as RTF. Each case runs on a thread of its own with a time limit.
TEST(RichRenderChecked, TablesPastTheLimitsShowTheirText)
{
    using rwtest::Repeat;
    auto row = [](int cells) {
        std::u16string text = u"{\\rtf1 {\\b Size}\\par\\trowd";
        for (int i = 1; i <= cells; ++i)
        {
            const std::string at = std::to_string(i * 30);
            text += u"\\cellx" + std::u16string(at.begin(), at.end());
        }
        return text + u"\\intbl " + Repeat(u"x\\cell ", cells) + u"\\row\\pard after}";
    };
    auto times = [](const std::string& text, int n) {
        std::string result;
        for (int i = 0; i < n; ++i)
            result += text;
        return result;
    };
    auto rowText = [&times](int cells) { return "Size" + times("x\t", cells) + "after"; };
    std::u16string nested = u"{\\rtf1\\trowd\\cellx3000";
    for (int level = 2; level <= 9; ++level)
    {
        const std::string at = std::to_string(2000 - 100 * level), itap = std::to_string(level);
        nested += u"\\pard\\intbl\\itap" + std::u16string(itap.begin(), itap.end()) +
                  u" x\\nestcell{\\*\\nesttableprops\\trowd\\cellx" + std::u16string(at.begin(), at.end()) +
                  u"\\nestrow}";
    }
    nested += u"\\cell\\row\\pard end\\par}";
    struct Case
    {
        const char* name;
        std::u16string text;
        std::string shown; // the text held, paragraph ends left out
    } cases[] = {
        {"row of 64 cells", row(64), rowText(64)},
        {"row of 65 cells", row(65), rowText(65)},
        {"row of 900 cells", row(900), rowText(900)},
        {"nested row of 65 cells",
         u"{\\rtf1\\trowd\\cellx2400\\pard\\intbl\\itap2 " + Repeat(u"y\\nestcell ", 65) +
             u"{\\*\\nesttableprops\\trowd\\cellx600\\nestrow}\\cell\\row}",
         times("y\t", 65) + "\t"},
        {"tables nested 9 deep", nested, times("x\t", 8) + "\tend"},
        // The services fault on a row that ends two cells more than it defines.
        {"row ending more cells than it defines",
         u"{\\rtf1\\trowd\\cellx900\\cellx1800\\intbl" + Repeat(u" c\\cell", 12) + u"\\row\\pard end\\par}",
         times("c\t", 12) + "end"},
        {"deep table", u"{\\rtf1 \\itap16000 x}", "x"},
        {"deeper table", u"{\\rtf1 \\itap2000000000 x}", "x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string held;
        size_t streamed = 0;
        LONG height = 0;
        const std::u16string text = c.text;
        const rwtest::Ending ending = rwtest::RunBounded(
            [&held, &streamed, &height, text]() {
                CWVPRichRender render;
                render.SetText(rwtest::W(text));
                held = Utf8(WithoutParagraphEnds(render.GetText()));
                streamed = render.GetStreamedBytes();
                HDC screen = ::GetDC(nullptr);
                height = render.GetTextExtent(CDC::FromHandle(screen), 400).cy;
                ::ReleaseDC(nullptr, screen);
            },
            rwtest::kBoundedCallLimitMs);
        EXPECT_EQ(rwtest::EndingName(rwtest::Ending::kReturned), std::string(rwtest::EndingName(ending)));
        if (ending != rwtest::Ending::kReturned)
            continue;
        EXPECT_EQ(c.shown, held) << "read as RTF: " << (streamed > 0);
        EXPECT_GT(height, 0);
    }
}

// 64 KB of paragraphs: the services read what a tip shows, not all of it.
TEST_F(RichRenderTest, LongRtfIsCutBeforeTheServicesReadIt)
{
    const std::u16string paragraphs = u"{\\rtf1 " + rwtest::Repeat(u"\\par ", 13000) + u"}";
    render.SetText(rwtest::W(paragraphs));
    EXPECT_LE(render.GetText().GetLength(), 2001);
    EXPECT_LE(render.GetStreamedBytes(), 5u * 2001 + 16) << "of " << paragraphs.size();
    EXPECT_GT(render.GetTextExtent(dc, 400).cy, 0);
}

// Hostile RTF returns, keeps what it means and measures: a Unicode escape whose fallback
// characters are cut short by a group (the services pushed that group twice and overflowed their
// group stack), paragraph numbering before a tab (the services looped for ever, on a renderer
// without a default format and in the rich-text tooltip's measuring), and words and destinations
// a tip does not need. Each case runs on a thread of its own with a time limit.
TEST(RichRenderHostile, HostileRtfReturnsAndKeepsItsText)
{
    using rwtest::Repeat;
    const std::u16string ax = Repeat(u"Ax", 31);
    struct Case
    {
        const char* name;
        std::u16string text;
        const char* expected; // the text held, paragraph ends left out; null for 31 times "Ax"
        bool inTip;           // measured by the rich-text tooltip rather than by a bare renderer
    } cases[] = {
        {"\\uc2, groups after \\u", u"{\\rtf1 \\uc2 " + Repeat(u"\\u65{x}", 31) + u"}", nullptr, false},
        {"\\uc1, groups after \\u", u"{\\rtf1 \\uc1 " + Repeat(u"\\u65{x}", 31) + u"}", nullptr, false},
        {"\\uc2, bold groups after \\u", u"{\\rtf1 \\uc2 " + Repeat(u"\\u65{\\b x}", 31) + u"}", nullptr, false},
        {"\\uc2, groups after \\u, in a tip", u"{\\rtf1 \\uc2 " + Repeat(u"\\u65{x}", 31) + u"}", nullptr, true},
        {"numbering, tab, paragraph", u"{\\rtf1 \\pnlvlbody\\tab \\par}", "\t", false},
        {"numbering, tab, section", u"{\\rtf1 \\pnlvlbody\\tab \\sect}", "\t", false},
        {"numbering, tab, page", u"{\\rtf1 \\pnlvlbody\\tab \\page}", "\t", false},
        {"paragraph, numbering, tab, in a tip", u"{\\rtf1 \\par \\pnlvlbody\\tab \\par}", "\t", true},
        {"numbering in a tip", u"{\\rtf1 \\pnlvlbody\\tab \\sect}", "\t", true},
        {"fallbacks skipped per \\uc", u"{\\rtf1\\uc2 \\u65xyz\\uc0 \\u66 w{\\uc3 \\u67abcd}\\u68ef}", "AzBwCdDef",
         false},
        {"hexadecimal fallback", u"{\\rtf1\\uc1 \\u8364\\'80 euro}", "\xE2\x82\xAC euro", false},
        {"fallback cut short by a word", u"{\\rtf1\\uc2 \\u65\\b x}", "Ax", false},
        {"literal characters under \\uc2", u"{\\rtf1\\uc2 caf\u00E9 and na\u00EFve}", "caf\xC3\xA9 and na\xC3\xAFve",
         false},
        {"destinations dropped whole",
         u"{\\rtf1{\\*\\generator g;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\*\\pn\\pnlvlblt x}a"
         u"{\\pict\\wmetafile8 0102}b{\\*\\unknown c}d}",
         "abd", false},
        {"words off the list dropped", u"{\\rtf1\\lang1033\\foo12 a\\tx2000000000\\pnstart99999 b\\sect c}", "abc",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string held;
        LONG height = 0;
        const std::u16string text = c.text;
        const bool inTip = c.inTip;
        const rwtest::Ending ending = rwtest::RunBounded(
            [&held, &height, text, inTip]() {
                if (inTip)
                {
                    CWnd owner;
                    if (!owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_OVERLAPPED, 0, 0, 300, 200, nullptr,
                                        nullptr))
                        return;
                    CWVPToolTipContext context;
                    std::unique_ptr<CWVPToolTipContext::CRichEditToolTip> tip(
                        new CWVPToolTipContext::CRichEditToolTip(&context));
                    if (tip->Create(&owner, TTS_ALWAYSTIP | TTS_NOPREFIX))
                    {
                        CWVPToolTipContextToolTip::TOOLITEM tool;
                        tool.hwnd = owner.GetSafeHwnd();
                        tool.uId = 1;
                        tool.strText = rwtest::W(text);
                        height = tip->CalcTipSize(tool).cy;
                        tip->DestroyWindow();
                    }
                    owner.DestroyWindow();
                    return;
                }
                CWVPRichRender render;
                render.SetText(rwtest::W(text));
                held = Utf8(WithoutParagraphEnds(render.GetText()));
                HDC screen = ::GetDC(nullptr);
                height = render.GetTextExtent(CDC::FromHandle(screen), 400).cy;
                ::ReleaseDC(nullptr, screen);
            },
            rwtest::kBoundedCallLimitMs);
        EXPECT_EQ(rwtest::EndingName(rwtest::Ending::kReturned), std::string(rwtest::EndingName(ending)));
        if (ending != rwtest::Ending::kReturned)
            continue;
        EXPECT_GT(height, 0);
        if (!c.inTip)
            EXPECT_EQ(c.expected ? std::string(c.expected) : Utf8(rwtest::W(ax)), held);
    }
}

// Drawing paints the text inside the rectangle and nowhere else.
TEST_F(RichRenderTest, DrawingStaysInsideItsRectangle)
{
    render.SetText(L"{\\rtf1 {\\b Bold} text}");
    DibCanvas canvas(120, 40, RGB(255, 255, 255));
    render.DrawText(CDC::FromHandle(canvas.dc()), CRect(10, 10, 110, 30));
    int inside = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (canvas.At(x, y) != RGB(255, 255, 255))
                (x >= 10 && x < 110 && y >= 10 && y < 30 ? inside : outside) += 1;
    EXPECT_GT(inside, 20);
    EXPECT_EQ(0, outside);
}

// The renderer lets its text services go before the library that made them, so renderers come and
// go one after another (the library is loaded again for each).
TEST(RichRenderLifetime, RenderersComeAndGo)
{
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        CWVPRichRender render;
        ASSERT_TRUE(render.HasTextServices());
        render.SetText(L"{\\rtf1 Some text}");
        HDC screen = ::GetDC(nullptr);
        EXPECT_GT(render.GetTextExtent(CDC::FromHandle(screen), 200).cx, 0);
        ::ReleaseDC(nullptr, screen);
    }
}

// The rich-text tip: the content's size plus margins and border, in the tip's colour and font unless
// the text sets others; an empty text shows nothing.
TEST(RichEditToolTip, SizesAndDrawsTheToolsRichText)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    CWVPToolTipContext context;
    context.SetTipColors(RGB(255, 255, 255), RGB(0, 0, 200));
    RECT margin = {1, 2, 3, 4};
    context.SetMargin(margin);
    std::unique_ptr<CWVPToolTipContext::CRichEditToolTip> tip(new CWVPToolTipContext::CRichEditToolTip(&context));
    ASSERT_TRUE(tip->Create(&owner, TTS_ALWAYSTIP | TTS_NOPREFIX));

    CWVPToolTipContextToolTip::TOOLITEM tool;
    tool.hwnd = owner.GetSafeHwnd();
    tool.uId = 1;
    EXPECT_EQ(CSize(0, 0), tip->CalcTipSize(tool)) << "no text";

    tool.strText = L"{\\rtf1 Plain and {\\cf1 coloured} words}";
    CSize size = tip->CalcTipSize(tool);
    ASSERT_GT(size.cx, 1 + 3 + 6);
    ASSERT_GT(size.cy, 2 + 4 + 6);
    EXPECT_LE(size.cx, context.GetMaxTipWidth());

    DibCanvas canvas(size.cx, size.cy, RGB(255, 255, 255));
    tip->DrawTipContent(CDC::FromHandle(canvas.dc()), tool, CRect(0, 0, size.cx, size.cy));
    int blue = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
        {
            const COLORREF pixel = canvas.At(x, y);
            if (pixel != RGB(255, 255, 255))
            {
                EXPECT_GE(x, 1 + 3);
                EXPECT_GE(y, 2 + 3);
            }
            blue += GetBValue(pixel) > 120 && GetRValue(pixel) < 80 && GetGValue(pixel) < 80;
        }
    EXPECT_GT(blue, 10) << "the tip's text colour";
    tip->DestroyWindow();
    owner.DestroyWindow();
}

} // namespace
