/*
 * Checks the model of a conversion profile: parameters with a group, a key, a type, a value,
 * bounds and a list of choices, held by a setting that edits, copies and merges them and writes
 * them out as converter arguments. Most tests build parameters with one helper, change them
 * through the setting and read the stored values back. The argument text is also run through the
 * converter's own splitter, so both sides have to agree on quoting. Frame size names are tested by
 * themselves.
 */
#include "RwTest.h"

#include "CoreTestUtil.h"
#include "app/core/ConvertSetting.h"
#include "engine/converter/CommandLine.h"

#include <stdlib.h>

#include <string>
#include <vector>

namespace
{
// Uses the key as the name too and sets no bounds; a test that needs them sets them afterwards.
SubParameters Param(const WCHAR* group, const WCHAR* key, const WCHAR* type, const WCHAR* value,
                    const WCHAR* steps = L"")
{
    SubParameters p;
    p.m_name = key;
    p.m_group = group;
    p.m_key = key;
    p.m_type = type;
    p.m_value = value;
    // Splits at the commas: "1000,768" adds 1000 and leaves "768", then finds no comma, adds 768
    // and leaves nothing, which ends the loop. Empty steps add no choice.
    for (CString rest = steps; !rest.IsEmpty();)
    {
        const int comma = rest.Find(L',');
        p.m_valueList.Add(comma < 0 ? rest : rest.Left(comma));
        rest = comma < 0 ? CString() : rest.Mid(comma + 1);
    }
    return p;
}
} // namespace

TEST(ProfileModelTest, ClampsValuesByType)
{
    // An empty value stays empty, but text without a number ends at the lower bound, so abc gives
    // 8. A number is read up to the first character that doesn't fit, so -12x gives -12. Floats
    // are rewritten with six decimals even when they are within bounds, and lists aren't clamped.
    // Each bound stands alone: with -5 and x, only -5 binds.
    struct Case
    {
        const WCHAR* type;
        const WCHAR* min;
        const WCHAR* max;
        const WCHAR* input;
        const WCHAR* expected;
    } cases[] = {
        {L"integer", L"8", L"64", L"100", L"64"},          {L"integer", L"8", L"64", L"3", L"8"},
        {L"integer", L"8", L"64", L"abc", L"8"},           {L"integer", L"8", L"64", L"", L""},
        {L"INTEGER", L"", L"", L"-12x", L"-12"},           {L"float", L"", L"", L"1.5", L"1.500000"},
        {L"float", L"0.5", L"2", L"7", L"2.000000"},       {L"list", L"1", L"2", L"999", L"999"},
        {L"size", L"", L"", L"5368709120", L"5368709120"}, // sizes beyond 32 bits stay as written
        {L"integer", L"low", L"high", L"12", L"12"},       // bounds that are no numbers do not bind
        {L"integer", L"-5", L"x", L"-9", L"-5"},
    };
    for (const Case& c : cases)
    {
        SubParameters p;
        // Type and bounds go in before the value, because they decide how it is clamped.
        p.m_type = c.type;
        p.m_min = c.min;
        p.m_max = c.max;
        p.SetValueClamped(c.input);
        EXPECT_EQ(CString(c.expected), p.m_value) << c.type << " " << CString(c.input);
    }
}

TEST(ProfileModelTest, BuildsArgumentText)
{
    ConvertSetting s;
    s.m_extension = L"mp4";
    s.m_params.Add(Param(L"video", L"vcodec", L"text", L"libx264"));
    s.m_params.Add(Param(L"video", L"", L"text", L"ignored")); // no key
    s.m_params.Add(Param(L"audio", L"ab", L"list", L""));      // no value
    s.m_params.Add(Param(L"video", L"s", L"list", L"320x240"));
    // Each parameter with a key and a value gives "-key value" and a blank. The format follows as
    // -f only when it is set and differs from the extension, without regard to case: MP4 adds
    // nothing to mp4, ipod does.
    struct Case
    {
        const WCHAR* format;
        const WCHAR* expected;
    } cases[] = {
        {L"", L"-vcodec libx264 -s 320x240 "},
        {L"MP4", L"-vcodec libx264 -s 320x240 "},
        {L"ipod", L"-vcodec libx264 -s 320x240 -f ipod"},
    };
    for (const Case& c : cases)
    {
        s.m_format = c.format;
        EXPECT_EQ(CString(c.expected), s.BuildArguments()) << CString(c.format);
    }
}

TEST(ProfileModelTest, ValuesStayOneWordOfTheConverterCommandLine)
{
    // Quotation marks inside a value are dropped, so they can't end the word early and let the
    // rest pass as options: say "hi" -t 5 arrives as the one word say hi -t 5. A value of a single
    // quotation mark still arrives, as an empty word.
    struct Case
    {
        const WCHAR* value;
        const char* word; // what the converter reads
    } cases[] = {
        {L"My Clip", "My Clip"}, {L"a\tb", "a\tb"}, {L"x -vn 1", "x -vn 1"},
        {L"plain", "plain"},     {L"\"", ""},       {L"say \"hi\" -t 5", "say hi -t 5"},
        {L"tail\"", "tail"},     {L" ", " "},
    };
    for (const Case& c : cases)
    {
        ConvertSetting s;
        s.m_extension = L"mp4";
        s.m_format = L"mp4";
        s.m_params.Add(Param(L"meta", L"metadata", L"text", c.value));
        // A second parameter behind the tested one shows that the value neither swallows nor
        // shifts the words after it.
        s.m_params.Add(Param(L"video", L"vcodec", L"text", L"mpeg4"));
        const CStringA text(s.BuildArguments());
        int count = 0;
        char** words = SplitCommandLine(text, &count);
        ASSERT_TRUE(words != nullptr);
        // The words are copied into strings before the array is freed.
        const std::vector<std::string> got(words, words + count);
        free(words);
        const std::vector<std::string> expected = {"-metadata", c.word, "-vcodec", "mpeg4"};
        EXPECT_EQ(expected, got) << (const char*)text;
    }
    ConvertSetting s;
    s.m_extension = L"mp4";
    s.m_format = L"odd format";
    const CStringA format(s.BuildArguments());
    EXPECT_STREQ("-f \"odd format\"", format);
}

TEST(ProfileModelTest, SetsChoicesAndValuesByKey)
{
    ConvertSetting s;
    s.m_params.Add(Param(L"video", L"vb", L"list", L"768", L"1000,768,512"));
    s.m_params.Add(Param(L"audio", L"vol", L"integer", L"0"));
    s.m_params.ElementAt(1).m_max = L"200";

    // The result says whether the key exists, not whether anything changed. Choice 2 of
    // 1000,768,512 is the third, 512; -1 and 3 lie just outside the list and leave the value
    // alone, still with a true result.
    EXPECT_TRUE(s.SetParamChoice(L"vb", 2));
    EXPECT_EQ(CString(L"512"), s.m_params[0].m_value);
    for (int bad : {-1, 3})
    {
        EXPECT_TRUE(s.SetParamChoice(L"vb", bad));
        EXPECT_EQ(CString(L"512"), s.m_params[0].m_value);
    }
    EXPECT_TRUE(s.SetParamChoice(L"vol", 0)); // not a list: nothing changes
    EXPECT_EQ(CString(L"0"), s.m_params[1].m_value);
    EXPECT_FALSE(s.SetParamChoice(L"ab", 0));
    // The value goes through the clamping, so 300 becomes the upper bound of 200 set above.
    EXPECT_TRUE(s.SetParamValue(L"vol", L"300"));
    EXPECT_EQ(CString(L"200"), s.m_params[1].m_value);
    // Keys are matched by case, unlike parameter types and formats.
    EXPECT_FALSE(s.SetParamValue(L"VOL", L"1"));

    SubParameters found;
    EXPECT_TRUE(s.FindParam(L"audio", L"vol", found));
    EXPECT_EQ(CString(L"200"), found.m_value);
    // Both group and key have to match; vol exists, but in the audio group.
    EXPECT_FALSE(s.FindParam(L"video", L"vol", found));
}

TEST(ProfileModelTest, CopiesAreDeep)
{
    ConvertSetting a;
    a.m_name = L"DivX Movie";
    a.m_params.Add(Param(L"video", L"vb", L"list", L"768", L"1000,768"));
    ConvertSetting b;
    b.CopyFrom(a);
    // Changes both the value and the list of the copy. If the two settings shared either, a would
    // no longer have 768 and two choices.
    b.SetParamChoice(L"vb", 0);
    b.m_params.ElementAt(0).m_valueList.Add(L"1");
    EXPECT_EQ(CString(L"768"), a.m_params[0].m_value);
    EXPECT_EQ(2, (int)a.m_params[0].m_valueList.GetSize());
    // A copy onto itself must not empty the parameters before reading them.
    b.CopyFrom(b);
    EXPECT_EQ(CString(L"DivX Movie"), b.m_name);
    EXPECT_EQ(1, (int)b.m_params.GetSize());
}

TEST(ProfileModelTest, MergesTheSettingsOfSeveralTasks)
{
    ConvertSetting mine, other;
    mine.m_params.Add(Param(L"video", L"vb", L"list", L"768", L"1500,1000,768,512"));
    mine.m_params.Add(Param(L"video", L"s", L"list", L"320x240", L"640x480,320x240,176x144"));
    mine.m_params.Add(Param(L"audio", L"vol", L"integer", L"0"));
    mine.m_params.Add(Param(L"normal", L"t", L"integer", L"60")); // the other lacks it
    other.m_params.Add(Param(L"video", L"vb", L"list", L"768", L"1500,1000,768,512"));
    other.m_params.Add(Param(L"video", L"s", L"list", L"176x144", L"320x240,176x144,128x96"));
    other.m_params.Add(Param(L"audio", L"vol", L"integer", L"0"));

    // Merging keeps what both settings have in common. The parameter t is dropped because only one
    // has it, which leaves three. The sizes differ, so that value becomes empty, and its list
    // shrinks to the shared choices 320x240 and 176x144.
    EXPECT_TRUE(mine.MergeFrom(other));
    ASSERT_EQ(3, (int)mine.m_params.GetSize());
    EXPECT_EQ(CString(L"768"), mine.m_params[0].m_value);
    EXPECT_EQ(CString(L""), mine.m_params[1].m_value);
    ASSERT_EQ(2, (int)mine.m_params[1].m_valueList.GetSize());
    EXPECT_EQ(CString(L"320x240"), mine.m_params[1].m_valueList[0]);
    EXPECT_EQ(CString(L"0"), mine.m_params[2].m_value);

    // The values of vb were equal at the first merge; now 768 meets 512 and the value becomes
    // empty.
    other.SetParamValue(L"vb", L"512");
    mine.MergeFrom(other);
    EXPECT_EQ(CString(L""), mine.m_params[0].m_value);
    SubParameters differentKey = Param(L"audio", L"ab", L"list", L"128");
    // A single parameter refuses to merge with one of another key. Index 2 is vol.
    EXPECT_FALSE(mine.m_params.ElementAt(2).MergeFrom(differentKey));

    // A setting holding its parameters in another order (or its lists) merges alike.
    ConvertSetting first, reordered;
    first.m_params.Add(Param(L"video", L"s", L"list", L"320x240", L"640x480,320x240"));
    first.m_params.Add(Param(L"audio", L"vol", L"integer", L"0"));
    reordered.m_params.Add(Param(L"audio", L"vol", L"integer", L"0"));
    reordered.m_params.Add(Param(L"video", L"s", L"list", L"320x240", L"320x240,176x144,640x480"));
    // Parameters are paired by group and key rather than by position. The result keeps the order
    // of the setting merged into: s stays first, and its list is 640x480 then 320x240, without
    // 176x144.
    first.MergeFrom(reordered);
    ASSERT_EQ(2, (int)first.m_params.GetSize());
    EXPECT_EQ(CString(L"s"), first.m_params[0].m_key);
    EXPECT_EQ(CString(L"320x240"), first.m_params[0].m_value);
    ASSERT_EQ(2, (int)first.m_params[0].m_valueList.GetSize());
    EXPECT_EQ(CString(L"640x480"), first.m_params[0].m_valueList[0]);
    EXPECT_EQ(CString(L"320x240"), first.m_params[0].m_valueList[1]);
    EXPECT_EQ(CString(L"0"), first.m_params[1].m_value);
}

TEST(ProfileModelTest, NamesFrameSizes)
{
    // Two names stand for 352 by 240, qntsc and ntsc-film; the lookup by size gives qntsc, while
    // both can be read as names.
    EXPECT_EQ(CString(L"qntsc"), FrameSizeName(352, 240));
    EXPECT_EQ(CString(L"hd1080"), FrameSizeName(1920, 1080));
    EXPECT_EQ(CString(L""), FrameSizeName(300, 200));
    struct Case
    {
        const WCHAR* name;
        int width, height;
    } cases[] = {{L"HD720", 1280, 720}, {L"ntsc-film", 352, 240}, {L"whuxga", 7680, 4800}, {L"huge", 0, 0}};
    for (const Case& c : cases)
    {
        // Starting at -1 shows that an unknown name sets both numbers to 0 instead of leaving them
        // untouched.
        int w = -1, h = -1;
        ParseFrameSizeName(c.name, &w, &h);
        EXPECT_EQ(c.width, w) << CString(c.name);
        EXPECT_EQ(c.height, h) << CString(c.name);
    }
}

// A profile writes sound alone when it turns video off or writes a sound-only kind of file; the
// parameter panel and the profile button take their look from this one answer.
TEST(ProfileModelTest, TellsProfilesThatWriteSoundAlone)
{
    // Extensions are compared without regard to case. For mp4 the value of vn decides: 1 means
    // sound alone, while 0 or an empty value leaves the video on.
    struct Case
    {
        const WCHAR* extension;
        const WCHAR* vn; // the "vn" parameter's value, or null for none
        bool audioOnly;
    } cases[] = {
        {L"mp3", nullptr, true},  {L"WMA", nullptr, true}, {L"ra", nullptr, true}, {L"m4a", L"1", true},
        {L"mp4", L"1", true},     {L"mp4", L"0", false},   {L"mp4", L"", false},   {L"avi", nullptr, false},
        {L"mpg", nullptr, false}, {L"", nullptr, false},
    };
    for (const Case& c : cases)
    {
        ConvertSetting profile;
        profile.m_extension = c.extension;
        // Each profile has an audio parameter, so its presence alone must not make a profile
        // sound-only.
        profile.m_params.Add(Param(L"audio", L"ab", L"list", L"128"));
        if (c.vn)
            profile.m_params.Add(Param(L"fixed", L"vn", L"text", c.vn));
        EXPECT_EQ(c.audioOnly, profile.IsAudioOnly()) << CString(c.extension) << " " << CString(c.vn ? c.vn : L"-");
    }
}
