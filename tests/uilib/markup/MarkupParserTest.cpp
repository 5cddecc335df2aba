// The tokenizer on its own: token streams with their texts, entities, truncation of long tokens,
// comment and CDATA markers across read pieces, line counting and 8-bit input.
#include "RwTest.h"

#include <string>

#include "WideText.h"
#include "uilib/markup/MarkupParser.h"

namespace
{
typedef CWVPMarkupParser P;

// The whole token stream as text: kind and the carried text, up to the end or an error.

std::string Stream(LPCWSTR text, int length = -1)
{
    // A negative length stands for a zero-terminated literal and is measured here. An explicit
    // length is needed for a text with a zero inside it, where lstrlenW would stop early.
    if (length < 0)
        length = lstrlenW(text);
    P parser;
    parser.SetBuffer(text, text + length);
    std::string out;
    // The bound turns a tokenizer that stops advancing into the result "runaway", which matches no
    // expected stream, instead of a hung test run.
    for (int guard = 0; guard < 100000; ++guard)
    {
        int t = parser.GetNextToken();
        switch (t)
        {
        case P::tokenError:
            // The tokens accepted before the error stay in the result, so a table row pins both
            // where the error is raised and its message.
            return out + "error(" + rwtest::Utf8(parser.GetValue()) + ")";
        case P::tokenEnd:
            return out + "end";
        case P::tokenTagStart:
            // No closing bracket is written because the '>' of a start tag adds nothing to the
            // stream: <a b = 'c' > comes out as "<a b=[c] end".
            out += "<" + rwtest::Utf8(parser.GetTagName()) + " ";
            break;
        case P::tokenTagEnd:
            out += "/" + rwtest::Utf8(parser.GetTagName()) + "> ";
            break;
        case P::tokenAttribute:
            out += rwtest::Utf8(parser.GetAttributeName()) + "=[" + rwtest::Utf8(parser.GetValue()) + "] ";
            break;
        case P::tokenWord:
            out += "w[" + rwtest::Utf8(parser.GetValue()) + "] ";
            break;
        case P::tokenSpace:
            // White space is shown by its length, so two blanks between words read "s2" and the
            // table need not spell out the characters.
            out += "s" + std::to_string(lstrlenW(parser.GetValue())) + " ";
            break;
        case P::tokenData:
            out += "d[" + rwtest::Utf8(parser.GetValue()) + "] ";
            break;
        default:
            // Kinds without a case of their own appear by number. The table thereby fixes the
            // values 7 and 8 for the two ends of a comment, 9 and 10 for CDATA, and 11 and 12 for
            // a processing instruction; renumbering the enumerators breaks those rows.
            out += "t" + std::to_string(t) + " ";
            break;
        }
    }
    return out + "runaway";
}

struct Case
{
    LPCWSTR text;
    const char* tokens;
};

// An entity in running text starts a new word and is decoded there, so x&amp;y gives w[x] w[&y],
// while an attribute value keeps its entities as written. Entity names and the x of a hexadecimal
// reference are matched by case: &Amp; and &#X41; pass through as text. Input that stops inside a
// tag name or attribute name just ends, whereas a quoted value that is never closed is an error.
const Case kCases[] = {
    {L"<a/>", "<a /a> end"},
    {L"<a x='1' y=\"2\">t</a>", "<a x=[1] y=[2] w[t] /a> end"},
    {L"<a>one  two</a>", "<a w[one] s2 w[two] /a> end"},
    {L"<a>x&amp;y</a>", "<a w[x] w[&y] /a> end"},
    {L"<a b='&amp;&lt;'/>", "<a b=[&amp;&lt;] /a> end"},
    {L"<a>&#x41;&#65;&#X41;&Amp;</a>", "<a w[A] w[A] w[&#X41;] w[&Amp;] /a> end"},
    {L"<a>&unknown;</a>", "<a w[&unknown;] /a> end"},
    {L"<a>&abcdefghijabcdefghijabcdefghijX</a>", "<a w[&abcdefghijabcdefghijabcdefghijX;] /a> end"},
    {L"<a>&amp", "<a w[&amp] end"},
    {L"<!-- x -->", "t7 d[ x ] t8 end"},
    {L"<?xml version=\"1.0\" ?>", "t11 d[xmlversion=\"1.0\"] t12 end"},
    {L"<![CDATA[a<b]]>", "t9 d[a<b] t10 end"},
    {L"<a\t\r\nb = 'c' >", "<a b=[c] end"},
    {L"</a b>", "error(Unexpected token. The expected token is '>')"},
    {L"<a b>", "<a error('>' is an unexpected token. The expected token is '=')"},
    {L"<a b c='1'>", "<a error(Unexpected token. The expected token is '=')"},
    {L"<a b", "<a end"},
    {L"<a b='x", "<a error(Unexpected token. The expected token is '\"' or ''')"},
    {L"<a b=x>", "<a error(Unexpected token. The expected token is '\"' or ''')"},
    {L"<a/ >", "<a error(Unexpected token. The expected token is '>')"},
    {L"< a>", "< error('>' is an unexpected token. The expected token is '=')"},
    {L"<>", "< end"},
};
} // namespace

TEST(MarkupParser, TokenStreams)
{
    // The right-hand side is a std::string, so the comparison is by content and not by pointer.
    // The input is printed because the rows have no names.
    for (const Case& c : kCases)
        EXPECT_EQ(c.tokens, Stream(c.text)) << rwtest::Utf8(c.text);
}

TEST(MarkupParser, LoneSurrogatesPassUnchanged)
{
    // The units are listed one by one because 0xD800 and 0xDFFF without partners are not valid
    // UTF-16. The parser is given 11 units, which leaves out the final zero.
    const WCHAR text[] = {'<', 'a', '>', 'x', 0xD800, 'y', 0xDFFF, '<', '/', 'a', '>', 0};
    P parser;
    parser.SetBuffer(text, text + 11);
    parser.GetNextToken();
    ASSERT_EQ(P::tokenWord, parser.GetNextToken());
    const WCHAR expected[] = {'x', 0xD800, 'y', 0xDFFF, 0};
    // Raw units are compared, with no conversion in between that could alter a lone surrogate. The
    // size takes in the terminating zero, so a longer word would fail too.
    EXPECT_EQ(0, memcmp(expected, parser.GetValue(), sizeof(expected)));
}

TEST(MarkupParser, EmbeddedZeroEndsTheText)
{
    // There is no terminator, hence the explicit length of 10. The zero at index 4 ends the stream
    // after the word x, and the closing tag behind it is not reported.
    const WCHAR text[] = {'<', 'a', '>', 'x', 0, 'y', '<', '/', 'a', '>'};
    EXPECT_EQ("<a w[x] end", Stream(text, 10));
}

TEST(MarkupParser, LongTokensAreCut)
{
    // The lengths are well above the limits checked below: 127 units for names, 1023 for values
    // and words.
    std::u16string name(200, u'n'), value(3000, u'v'), word(5000, u'w');
    // The end tag has another name than the start tag, since the tokenizer reports names without
    // matching them.
    std::u16string text = u"<" + name + u" " + name + u"='" + value + u"'>" + word + u"</x>";
    P parser;
    const WCHAR* p = reinterpret_cast<const WCHAR*>(text.c_str());
    parser.SetBuffer(p, p + text.size());
    ASSERT_EQ(P::tokenTagStart, parser.GetNextToken());
    EXPECT_EQ(127, lstrlenW(parser.GetTagName()));
    ASSERT_EQ(P::tokenAttribute, parser.GetNextToken());
    EXPECT_EQ(127, lstrlenW(parser.GetAttributeName()));
    EXPECT_EQ(1023, lstrlenW(parser.GetValue()));
    ASSERT_EQ(P::tokenWord, parser.GetNextToken());
    EXPECT_EQ(1023, lstrlenW(parser.GetValue()));
    // The tag end must follow the cut word directly: the remaining 3977 of its 5000 units are
    // dropped, not handed out as further words.
    ASSERT_EQ(P::tokenTagEnd, parser.GetNextToken());
    EXPECT_EQ("x", rwtest::Utf8(parser.GetTagName()));
}

TEST(MarkupParser, ClosingMarkersSplitAcrossPiecesAreFound)
{
    // Bodies whose marker straddles the 1023-unit piece at every possible offset.
    for (int body = 1015; body <= 1030; ++body)
    {
        // For a comment body of 1021 units the three-unit marker ends at 1024, so its last unit
        // falls into the next piece. The range of bodies also covers markers wholly before and
        // wholly after the boundary.
        for (const char* kind : {"comment", "cdata", "pi"})
        {
            std::u16string open = kind[0] == 'c' && kind[1] == 'o' ? u"<!--" : kind[0] == 'c' ? u"<![CDATA[" : u"<?";
            std::u16string close = kind[0] == 'c' && kind[1] == 'o' ? u"-->" : kind[0] == 'c' ? u"]]>" : u"?>";
            std::u16string text = open + std::u16string(body, u'a') + close + u"<b/>";
            P parser;
            const WCHAR* p = reinterpret_cast<const WCHAR*>(text.c_str());
            parser.SetBuffer(p, p + text.size());
            parser.GetNextToken(); // start
            size_t data = 0;
            int t;
            // A long body may arrive in several data tokens, so their lengths are added up. The
            // loop leaves the first other token in t, which should be the closing marker.
            while ((t = parser.GetNextToken()) == P::tokenData)
                data += lstrlenW(parser.GetValue());
            EXPECT_EQ((size_t)body, data) << kind << " " << body;
            // A missed marker would let the body run on over <b/> to the end of the text. The tag
            // start expected next shows that reading resumes right behind the marker.
            EXPECT_NE(P::tokenEnd, t) << kind << " " << body;
            EXPECT_EQ(P::tokenTagStart, parser.GetNextToken()) << kind << " " << body;
        }
    }
}

TEST(MarkupParser, LinesAndColumns)
{
    LPCWSTR text = L"<a>\r\n<b\nc";
    P parser;
    parser.SetBuffer(text, text + lstrlenW(text));
    // Reading goes on until a token value that is not above zero; here the text stops inside the
    // unfinished tag b.
    while (parser.GetNextToken() > 0)
    {
    }
    EXPECT_EQ(3, parser.GetLine()); // CR LF counts twice
    EXPECT_EQ(1, parser.GetColumn());
}

TEST(MarkupParser, EightBitInput)
{
    const char utf8[] = "<a>\xC3\xA9\xE2\x82\xAC</a>";
    P parser;
    // Code page 65001 is UTF-8, and the size less one leaves out the literal's terminator. C3 A9
    // must become the single unit 00E9, and E2 82 AC the unit 20AC.
    parser.SetBuffer(utf8, utf8 + sizeof(utf8) - 1, 65001);
    ASSERT_EQ(P::tokenTagStart, parser.GetNextToken());
    ASSERT_EQ(P::tokenWord, parser.GetNextToken());
    EXPECT_EQ(0x00E9, parser.GetValue()[0]);
    EXPECT_EQ(0x20AC, parser.GetValue()[1]);
    // This character takes four bytes in UTF-8. The word stops before it and the next token is the
    // end, so the y and the closing tag are not reported.
    const char four[] = "<a>x\xF0\x9F\x98\x80y</a>";
    P other;
    other.SetBuffer(four, four + sizeof(four) - 1, 65001);
    other.GetNextToken();
    ASSERT_EQ(P::tokenWord, other.GetNextToken());
    EXPECT_EQ("x", rwtest::Utf8(other.GetValue()));
    EXPECT_EQ(P::tokenEnd, other.GetNextToken());
    // The text breaks off after two bytes of a three-byte sequence; the word holds just the x
    // before it.
    const char cut[] = "<a>x\xE2\x82";
    P third;
    third.SetBuffer(cut, cut + sizeof(cut) - 1, 65001);
    third.GetNextToken();
    ASSERT_EQ(P::tokenWord, third.GetNextToken());
    EXPECT_EQ("x", rwtest::Utf8(third.GetValue()));
}
