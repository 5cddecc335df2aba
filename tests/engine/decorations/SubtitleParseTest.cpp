/*
 * Builds small .srt files in scratch folders, byte by byte in a chosen encoding, and checks what
 * the subtitle parser makes of them. Most file tests follow one path: encode a text, write it,
 * load it through a CSubtitleParse for a positive key or an error code, then ask for the text
 * shown at a millisecond time. Other tests skip the disk and call the parsing and name-matching
 * functions directly with tables of cases. The companion tests cover how a subtitle file is chosen
 * from the names beside a video. Each test uses its own folders and parsers, so no keys or files
 * carry over between tests.
 */
#define NOMINMAX // before the first windows.h: the tests use std::min and std::max
#include "RwTest.h"

#include "engine/decorations/SubtitleCompanion.h"
#include "engine/decorations/SubtitleParse.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Bytes = std::vector<unsigned char>;

// The ASSERT leaves only this helper when the file can't be created: the failure is recorded, but
// the calling test goes on.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    // Empty input still leaves a zero-length file, which is all the tests need for a video that
    // merely has to exist.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The path is decoded as UTF-8 rather than the ANSI code page, so names with characters beyond
// ASCII survive the trip.
WideText Win32Path(const std::string& unixPath)
{
    return WideFromMultiByte(rwtest::ToWin32Path(unixPath).c_str(), CP_UTF8);
}

// The first call has no buffer and only returns the byte count; the second fills a vector of that
// size. The text length is passed explicitly, so no terminating zero ends up in the file.
Bytes Encode(const WideText& text, UINT codePage)
{
    int n = ::WideCharToMultiByte(codePage, 0, Win32Text(text), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                  nullptr);
    Bytes out(n);
    ::WideCharToMultiByte(codePage, 0, Win32Text(text), static_cast<int>(text.size()),
                          reinterpret_cast<char*>(out.data()), n, nullptr, nullptr);
    return out;
}

// Writes each 16-bit unit as two bytes: U+4E2D becomes 2D 4E, or 4E 2D when big endian. Without
// the mark, a reader has only the content to tell the byte order from.
Bytes Utf16(const WideText& text, bool mark, bool bigEndian = false)
{
    Bytes out;
    if (mark)
        out = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
    for (char16_t c : text)
    {
        out.push_back(bigEndian ? c >> 8 : c & 0xFF);
        out.push_back(bigEndian ? c & 0xFF : c >> 8);
    }
    return out;
}

// UTF-32 with its byte order mark (the sample's characters are all in the first plane).
Bytes Utf32(const WideText& text, bool bigEndian)
{
    Bytes out;
    // The mark goes through the same loop as the text, so it gets the right order by itself: FF FE
    // 00 00 little endian, 00 00 FE FF big endian. The multiplication binds before the shift, so
    // the shifts are 0, 8, 16, 24 or the reverse.
    for (uint32_t c : u"\uFEFF" + text)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(c >> 8 * (bigEndian ? 3 - i : i)));
    return out;
}

Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A character of the system's ANSI code page beyond ASCII, so that the ANSI file is not plain ASCII.
WideText AnsiAccent()
{
    const WideText candidates[] = {u"\u00e9", u"\u4e2d", u"\u0436", u"\u00fc"};
    for (const WideText& c : candidates)
    {
        // Set by the conversion when it had to substitute a default character. With best-fit
        // mapping turned off, a character the code page lacks is reported here instead of quietly
        // becoming a lookalike such as a plain e.
        BOOL lost = FALSE;
        char buffer[8];
        int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Win32Text(c), 1, buffer, sizeof(buffer), nullptr,
                                      &lost);
        if (n > 0 && !lost && static_cast<unsigned char>(buffer[0]) >= 0x80)
            return c;
    }
    // No candidate fits this code page; the sample is then plain ASCII, and the tests still run
    // with the same expected text.
    return u"e";
}

// In milliseconds the entries run from 1000 to 2500 and from 62500 to 65000; the encoding test
// probes these edges. ACCENT is a marker that Sample() replaces, since the accent depends on the
// system.
const WideText kSample = u"1\r\n00:00:01,000 --> 00:00:02,500\r\nFirst line\r\nsecond ACCENT\r\n\r\n"
                         u"2\r\n00:01:02,500 --> 00:01:05,000\r\nLater\r\n";

WideText Sample()
{
    WideText text = kSample;
    text.replace(text.find(u"ACCENT"), 6, AnsiAccent());
    return text;
}

std::vector<SubtitleEntry> Parse(const WideText& text)
{
    std::vector<SubtitleEntry> entries;
    ParseSrtText(text, entries);
    return entries;
}

// Returns an empty text for every nonzero result, so a caller that must tell a missing text from
// another error has to pass `result`.
WideText Shown(const CSubtitleParse& parser, int key, int time, int* result = nullptr)
{
    WCHAR out[1024];
    int capacity = 1023;
    int r = parser.FindText(key, time, out, &capacity);
    if (result)
        *result = r;
    return r == 0 ? ToWideText(out) : WideText();
}
} // namespace

TEST(SubtitleParse, ReadsEveryEncodingToTheSameEntries)
{
    const std::string dir = rwtest::ScratchDir("SubtitleEncodings");
    const WideText text = Sample();
    // The same text without carriage returns. The expected text below keeps its \r\n, so the
    // parser has to join lines that way whatever line ends the file uses.
    WideText lineFeeds;
    for (char16_t c : text)
        if (c != u'\r')
            lineFeeds += c;
    struct Case
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"utf8bom.srt", Cat({0xEF, 0xBB, 0xBF}, Encode(text, CP_UTF8))},
        {"utf8.srt", Encode(text, CP_UTF8)},
        {"utf16.srt", Utf16(text, true)},
        {"utf16nomark.srt", Utf16(text, false)},
        {"utf16be.srt", Utf16(text, true, true)},
        {"utf16benomark.srt", Utf16(text, false, true)},
        {"utf16odd.srt", Cat(Utf16(text, true), {0x0A})}, // a stray byte at the end
        {"utf32.srt", Utf32(text, false)},
        {"utf32be.srt", Utf32(text, true)},
        {"ansi.srt", Encode(text, CP_ACP)},
        {"linefeeds.srt", Encode(lineFeeds, CP_UTF8)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(dir + "/" + c.name, c.bytes);
        CSubtitleParse parser;
        int key = parser.LoadFile(Win32Text(Win32Path(dir + "/" + c.name)));
        // The key is needed for the lookups below, so a failed load ends the whole test, including
        // the remaining encodings.
        ASSERT_GT(key, 0);
        // Both ends of an entry are inclusive: nothing at 999, text at 1000 and still at 2500;
        // likewise 65000 shows the second entry and 65001 nothing.
        EXPECT_TRUE(Shown(parser, key, 999).empty());
        EXPECT_TRUE(Shown(parser, key, 1000) == u"First line\r\nsecond " + AnsiAccent());
        EXPECT_TRUE(Shown(parser, key, 2500) == u"First line\r\nsecond " + AnsiAccent());
        EXPECT_TRUE(Shown(parser, key, 62500) == u"Later");
        EXPECT_TRUE(Shown(parser, key, 65000) == u"Later");
        EXPECT_TRUE(Shown(parser, key, 65001).empty());
    }
}

TEST(SubtitleParse, KeysCountTheLoadedFiles)
{
    const std::string dir = rwtest::ScratchDir("SubtitleKeys");
    WriteFile(dir + "/a.srt", Encode(Sample(), CP_UTF8));
    CSubtitleParse parser;
    const WideText path = Win32Path(dir + "/a.srt");
    EXPECT_EQ(1, parser.LoadFile(Win32Text(path)));
    // A failed load uses up no key: the next success gets 2, not 3. Loading the same path again
    // gives a new key rather than the earlier one.
    EXPECT_EQ(kSubtitleCannotOpen, parser.LoadFile(Win32Text(Win32Path(dir + "/missing.srt"))));
    EXPECT_EQ(2, parser.LoadFile(Win32Text(path)));
    int result = 0;
    // Key 3 was never handed out, and looking it up must give an error code rather than touch a
    // missing entry list.
    Shown(parser, 3, 1000, &result);
    EXPECT_EQ(kSubtitleNoText, result);
}

TEST(SubtitleParse, BadFilesGiveNoEntriesAndNoCrash)
{
    const std::string dir = rwtest::ScratchDir("SubtitleBad");
    Bytes binary;
    // A fixed seed makes the noise the same on every run. The unsigned arithmetic wraps by
    // definition, and bits 16 to 23 of each state become the byte.
    unsigned seed = 12345;
    for (int i = 0; i < 4096; ++i)
        binary.push_back((seed = seed * 1103515245 + 12345) >> 16);
    struct Case
    {
        const char* name;
        Bytes bytes;
        int result;
    } cases[] = {
        {"empty.srt", {}, kSubtitleNoEntries},
        {"binary.srt", binary, kSubtitleNoEntries},
        {"notimes.srt", Encode(u"1\r\nhello\r\nworld\r\n", CP_UTF8), kSubtitleNoEntries},
        {"zeros.srt", Bytes(64, 0), kSubtitleNoEntries},
    };
    // These files open normally, so the expected code is the one for no entries, not the one for a
    // file that can't be opened.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(dir + "/" + c.name, c.bytes);
        CSubtitleParse parser;
        EXPECT_EQ(c.result, parser.LoadFile(Win32Text(Win32Path(dir + "/" + c.name))));
    }
}

TEST(SubtitleParse, RefusesAFileBeyondTheSizeLimitWithoutReadingIt)
{
    const std::string dir = rwtest::ScratchDir("SubtitleHuge");
    const std::string path = dir + "/huge.srt";
    // The readable entries matter: a loader that ignored the limit would find them and return a
    // positive key instead of the size error.
    WriteFile(path, Encode(Sample(), CP_UTF8));
    // Sparse: valid entries at the start, then zeros up to one byte past the limit.
    ASSERT_EQ(0, truncate(path.c_str(), kMaxSubtitleFileBytes + 1));
    CSubtitleParse parser;
    EXPECT_EQ(kSubtitleFileTooLarge, parser.LoadFile(Win32Text(Win32Path(path))));
    // Found beside the source, it is refused for the same reason, not as a file without subtitles.
    ASSERT_EQ(0, rename(path.c_str(), (dir + "/Film.srt").c_str()));
    WriteFile(dir + "/Film.avi", {});
    EXPECT_EQ(kSubtitleFileTooLarge,
              parser.LoadCompanion({kDefaultLocale}, rwtest::ToWin32Path(dir + "/Film.avi").c_str()));
}

TEST(SubtitleParse, KeepsTheGoodEntriesOfADamagedFile)
{
    // Truncated in the middle of the last entry, times out of order, and an overlap.
    std::vector<SubtitleEntry> entries = Parse(u"2\r\n00:00:05,000 --> 00:00:06,000\r\nlate\r\n\r\n"
                                               u"1\r\n00:00:01,000 --> 00:00:05,500\r\nearly\r\n\r\n"
                                               u"-3\r\n00:00:07,000 --> 00:00:08,000\r\nnegative index\r\n\r\n"
                                               u"4\r\n00:00:09,000 --> 00:00:10,000\r\n\r\n"
                                               u"5\r\n00:00:1");
    // Only the first two entries survive: the third has a negative index, the fourth no text, and
    // the fifth breaks off inside its time line. The overlap from 5000 to 5500 is no reason to
    // drop either.
    ASSERT_EQ(2u, entries.size());
    // Index 2 comes first although it starts later: entries stay in file order and are not sorted
    // by time or index.
    EXPECT_EQ(2, entries[0].index);
    EXPECT_EQ(1, entries[1].index);
}

TEST(SubtitleParse, OverlappingEntriesAreJoinedInFileOrder)
{
    const std::string dir = rwtest::ScratchDir("SubtitleOverlap");
    WriteFile(dir + "/o.srt", Encode(u"1\r\n00:00:01,000 --> 00:00:04,000\r\nA\r\n\r\n"
                                     u"2\r\n00:00:03,000 --> 00:00:05,000\r\nB\r\n",
                                     CP_UTF8));
    CSubtitleParse parser;
    int key = parser.LoadFile(Win32Text(Win32Path(dir + "/o.srt")));
    EXPECT_TRUE(Shown(parser, key, 2000) == u"A");
    // At 3500 both A (1000 to 4000) and B (3000 to 5000) are active; their texts are joined with
    // nothing between them.
    EXPECT_TRUE(Shown(parser, key, 3500) == u"AB");
    EXPECT_TRUE(Shown(parser, key, 4500) == u"B");
    WCHAR tiny[2];
    // Goes in as the room in the buffer and comes out as the text length, so it is set afresh
    // before each call. Two units hold "A" and its terminating zero, but not "AB".
    int capacity = 2;
    EXPECT_EQ(kSubtitleTooLong, parser.FindText(key, 3500, tiny, &capacity));
    capacity = 2;
    EXPECT_EQ(0, parser.FindText(key, 2000, tiny, &capacity));
    EXPECT_EQ(1, capacity);
}

// Milliseconds may be left out, but hours may not. The four coordinates come together or not at
// all, and a negative one rejects the line, as does an end before the start. 00:01:02,500 is 62 *
// 1000 + 500 = 62500.
TEST(SubtitleParse, TimeLines)
{
    struct Case
    {
        const char16_t* line;
        bool accepted;
        int start, end, left, right, top, bottom;
    } cases[] = {
        {u"00:01:02,500 --> 00:01:05,000", true, 62500, 65000, 0, 0, 0, 0},
        {u"01:00:00,000 --> 01:00:00,001  ", true, 3600000, 3600001, 0, 0, 0, 0},
        {u"00:00:01 --> 00:00:02", true, 1000, 2000, 0, 0, 0, 0},
        {u"00:00:01,000 --> 00:00:02,000 X1:10 X2:20 Y1:5 Y2:15", true, 1000, 2000, 10, 20, 5, 15},
        {u"00:00:01,000 --> 00:00:02,000 X1:-10 X2:20 Y1:5 Y2:15", false},
        {u"00:00:01,000 --> 00:00:02,000 X1:10", false},
        {u"00:00:01,000 --> 00:00:00,000", false},
        {u"-01:00:01,000 --> 00:00:02,000", false},
        {u"00:01,000 --> 00:02,000", false},
        {u"garbage", false},
    };
    for (const Case& c : cases)
    {
        // Zeroed so that a line without coordinates can be compared with zeros.
        SubtitleEntry entry = {};
        bool accepted = ParseSrtTimeLine(c.line, entry);
        // The failure message gives the line's length, which helps to find the row in the table.
        EXPECT_EQ(c.accepted, accepted) << ::testing::PrintToString(std::u16string(c.line).size());
        if (!c.accepted || !accepted)
            continue;
        EXPECT_EQ(c.start, entry.start);
        EXPECT_EQ(c.end, entry.end);
        EXPECT_EQ(c.left, entry.left);
        EXPECT_EQ(c.right, entry.right);
        EXPECT_EQ(c.top, entry.top);
        EXPECT_EQ(c.bottom, entry.bottom);
    }
}

TEST(SubtitleParse, LongTextKeepsItsFirst255Characters)
{
    // The text ends without a line break or blank line, so the end of the input has to close the
    // entry as well.
    WideText text(400, u'x');
    std::vector<SubtitleEntry> entries = Parse(u"1\r\n00:00:01,000 --> 00:00:02,000\r\n" + text);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(255, ::lstrlenW(entries[0].text));
}

TEST(SubtitleParse, RecognisesUtf8)
{
    struct Case
    {
        Bytes bytes;
        int expected;
    } cases[] = {
        {{'a', 'b'}, 0},              // plain ASCII counts as not UTF-8
        {{0xC3, 0xA9}, 1},            // e acute
        {{0xE4, 0xB8, 0xAD, 'x'}, 1}, // a CJK character
        {{0xC3}, 0},                  // a continuation byte missing
        {{0x80, 'a'}, 0},             // a lone continuation byte
        {{0xC3, 'a'}, 0},             // a lead byte followed by ASCII
        {{0xE9, ' ', 'a'}, 0},        // Latin-1 e acute
    };
    // The bytes have no terminating zero; the length alone bounds the check, which matters for the
    // row that ends in a lead byte.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, IsValidUtf8(c.bytes.data(), static_cast<int>(c.bytes.size())));
    EXPECT_EQ(0, IsValidUtf8(nullptr, 0));
}

TEST(SubtitleCompanion, PartNumbers)
{
    struct Case
    {
        const char16_t* name;
        int part;
    } cases[] = {
        {u"Film CD2", 2},  {u"Film CD2.avi", 2}, {u"Film CD2 eng", 2}, {u"Film", -1},
        {u"movie (b)", 1}, {u"part1[a]", 0},     {u"part1[x]", 1},     {u"x-3", 3},
        {u"f", 5},         {u"Film 12_x", 12},   {u"cd2x", -1},        {u"", -1},
    };
    // -1 means no part number. A single letter counts from a = 0, so "(b)" gives 1 and "f" gives
    // 5, while the x in "part1[x]" doesn't count and the digit before it is used.
    for (const Case& c : cases)
        EXPECT_EQ(c.part, FindPartNumber(c.name)) << std::string(c.name, c.name + std::u16string(c.name).size());
    EXPECT_TRUE(SamePartNumber(u"Film CD2", u"Film CD2.avi"));
    // Two names without a part number don't count as having the same one, although both give -1.
    EXPECT_FALSE(SamePartNumber(u"Film", u"Film.avi"));
}

TEST(SubtitleCompanion, SimilarNames)
{
    struct Case
    {
        const char16_t* candidate;
        const char16_t* video;
        bool similar;
    } cases[] = {
        {u"Film", u"Film.avi", true},         {u"Film.chs", u"Film.avi", true},
        {u"Film CD2", u"Film CD2.avi", true}, {u"Film CD1", u"Film CD2.avi", false},
        {u"Other", u"Film.avi", false},       {u"anything", u"film", true},
        {u"a b c d", u"a.b.c.d.e.avi", true}, {u"a b c", u"a.b.c.d.e.avi", false},
        {u"FILM_cd2", u"film-CD2.mkv", true},
    };
    // Case and the kind of separator don't matter, but differing part numbers rule a name out. Of
    // the five words in "a.b.c.d.e", four in common are enough and three are not.
    for (const Case& c : cases)
        EXPECT_EQ(c.similar, NamesSimilar(c.candidate, c.video));
}

TEST(SubtitleCompanion, ChoosesByPartAndLanguage)
{
    // Sublanguage 2 shifted left by 10, plus primary language 4, gives 0x0804; the default sort
    // order adds nothing.
    const int chinese = MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_DEFAULT);
    std::vector<WideText> names;
    GetLocaleLanguageNames(names, chinese);
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), WideText(u"CHS")));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), WideText(u"zh-CN")));

    // With a specific language, the name carrying its suffix wins, and a plain name alone is not
    // accepted as a substitute. The default locale prefers the plain name.
    EXPECT_TRUE(SelectCompanionName(chinese, u"Film.avi", {u"Film", u"Film.chs"}) == u"Film.chs");
    EXPECT_TRUE(SelectCompanionName(kDefaultLocale, u"Film.avi", {u"Film", u"Film.xyz"}) == u"Film");
    EXPECT_TRUE(SelectCompanionName(chinese, u"Film.avi", {u"Film"}).empty());
    EXPECT_TRUE(SelectCompanionName(kDefaultLocale, u"Film CD2.avi", {u"Film CD1", u"Film CD2"}) == u"Film CD2");
    EXPECT_TRUE(BuildCompanionPath(u"C:\\v", u"Film.avi", chinese, {u"Film.chs"}, u"srt") == u"C:\\v\\Film.chs.srt");
    EXPECT_TRUE(HasLanguageSuffix(u"Film_zh-CN", names)); // the text after "_" comes before the one after "-"
    EXPECT_FALSE(HasLanguageSuffix(u"Film", names));
}

TEST(SubtitleCompanion, LoadsTheFileBesideTheVideo)
{
    const std::string dir = rwtest::ScratchDir("SubtitleCompanion");
    WriteFile(dir + "/Film CD2.avi", {});
    WriteFile(dir + "/Film CD1.srt", Encode(u"1\r\n00:00:01,000 --> 00:00:02,000\r\nfirst disc\r\n", CP_UTF8));
    WriteFile(dir + "/Film CD2.SRT", Encode(u"1\r\n00:00:01,000 --> 00:00:02,000\r\nsecond disc\r\n", CP_UTF8));
    WriteFile(dir + "/Other.txt", {});
    std::vector<WideText> candidates;
    // The folder ends in two backslashes, which the search must tolerate. Both .srt files count,
    // the one with the upper-case extension too, but Other.txt does not.
    EXPECT_EQ(2, FindSubtitleCandidates(Win32Path(dir) + u"\\\\", candidates));

    CSubtitleParse parser;
    const std::string video = rwtest::ToWin32Path(dir + "/Film CD2.avi");
    int key = parser.LoadCompanion({kDefaultLocale}, video.c_str());
    ASSERT_GT(key, 0);
    EXPECT_TRUE(Shown(parser, key, 1500) == u"second disc");

    const std::string empty = rwtest::ScratchDir("SubtitleCompanionNone");
    WriteFile(empty + "/Film.avi", {});
    // Three failures are kept apart: a folder without subtitles, a video name without any folder,
    // and below, a search path of nothing but backslashes, which gives -1 rather than a count of
    // 0.
    EXPECT_EQ(kSubtitleNoCandidate,
              parser.LoadCompanion({kDefaultLocale}, rwtest::ToWin32Path(empty + "/Film.avi").c_str()));
    EXPECT_EQ(kSubtitleNoFolder, parser.LoadCompanion({kDefaultLocale}, "Film.avi"));
    std::vector<WideText> none;
    EXPECT_EQ(-1, FindSubtitleCandidates(u"\\\\", none));
}

// The engine gets a source that the code page cannot spell by its short name ("FILM~1.AVI"):
// the subtitles beside it still go by the name the user gave both files.
TEST(SubtitleCompanion, LoadsTheFileBesideAVideoTheCodePageCannotSpell)
{
    // The folder has the unusual character too, so its name as well as the file's must be found
    // again from the short path.
    const std::string dir = rwtest::ScratchDir("SubtitleCompanionScript") + "/\xE7\xB8\xA6 clip";
    ASSERT_EQ(0, ::mkdir(dir.c_str(), 0755));
    WriteFile(dir + "/Film \xE7\xB8\xA6.avi", {});
    WriteFile(dir + "/Film \xE7\xB8\xA6.srt", Encode(u"1\r\n00:00:01,000 --> 00:00:02,000\r\nbeside\r\n", CP_UTF8));
    WCHAR shortPath[MAX_PATH] = {};
    const DWORD length = ::GetShortPathNameW(Win32Text(Win32Path(dir + "/Film \xE7\xB8\xA6.avi")), shortPath, MAX_PATH);
    // The call returns 0 on failure and the needed size when the buffer is too small, so both
    // bounds must hold before shortPath is used.
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, DWORD(MAX_PATH));
    char engineName[MAX_PATH] = {};
    ASSERT_GT(::WideCharToMultiByte(CP_ACP, 0, shortPath, -1, engineName, MAX_PATH, nullptr, nullptr), 0);
    // A question mark is the usual substitute for a character the code page lacks; finding one
    // means the short name did not avoid the character, and the load below would test the wrong
    // thing.
    ASSERT_EQ(nullptr, std::strchr(engineName, '?')) << engineName;

    CSubtitleParse parser;
    const int key = parser.LoadCompanion({kDefaultLocale}, engineName);
    ASSERT_GT(key, 0) << engineName;
    EXPECT_TRUE(Shown(parser, key, 1500) == u"beside");
}
