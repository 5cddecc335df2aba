/*
 * Checks how skin class-data text becomes typed properties: header and property names turn into
 * numbers, value strings turn into colours, rectangles, positions, fonts and the like, and lookups
 * fall back to broader sections. The plain tests call the name and value parsers directly, without
 * any file. The fixture tests write one shared text to disk, read it into a schema and query that
 * schema by class, part, state and property number. Each fixture test reads the text afresh, so
 * none depends on what another one queried. The expectations are tied to the literal values in the
 * shared text, so a change there has to be matched in the tests that look the value up.
 */
#include "RwTest.h"
#include "SkinIni.h"
#include "TestPaths.h"
#include "WideText.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinSchemaNames.h"

#include <cstdio>
#include <memory>

namespace
{

// Writes a class-data text into a scratch folder and returns the folder's Win32 path.
CString WriteIni(const std::string& folder, const char* name, const char* text)
{
    // A fatal gtest assertion needs a function returning void, so a failed write is only recorded
    // here and the path is returned all the same; the caller's own check on opening the file then
    // stops the test.
    std::string dir = rwtest::ScratchDir(folder);
    EXPECT_TRUE(rwtest::WriteSkinIni(dir + "/" + name, text));
    return CString(rwtest::ToWin32Path(dir).c_str());
}

// Sections carry different colours so that a result tells which section it came from. The headers
// meant to be dropped are followed by 9 9 9: if one were accepted, or its lines leaked into
// another section, that colour would turn up where 1 2 3 is expected. Order matters as well: the
// checkbox section appears twice to show that the later value wins, and the integer list stands
// before a colour to show that reading goes on after it.
const char kSchemaText[] = "; comment line\n"
                           "[Globals]\n"
                           "TextColor = 1 2 3\n"
                           "FillColor = 0x10 010 16\n"
                           "[Window]\n"
                           "TextColor = 4 5 6\n"
                           "[Window.Caption]\n"
                           "TextColor = 7 8 9\n"
                           "[Window.Caption(Active)]\n"
                           "TextColor = 255 255 255\n"
                           "[ button . checkbox ( checkeddisabled ) ]\n"
                           "ImageFile = Folder\\Check Box.bmp\n"
                           "SizingMargins = 3, 4, 5, 6\n"
                           "ContentMargins=1,2\n"
                           "BgType = BorderFill\n"
                           "SizingType = Sideways\n"
                           "ImageCount = -12abc\n"
                           "Transparent = True\n"
                           "BorderOnly = yes\n"
                           "Offset = 0x10, -3\n"
                           "FillColorHint = 228 93 61 ; a hint\n"
                           "FromHue1 = 1\n"
                           "FromHue1 = 2\n"
                           "AccentColorHint\n"
                           "=5\n"
                           "Colorschemes=1,2,3\n"
                           "[Button.CheckBox(CheckedDisabled)]\n"
                           "FromHue1 = 3\n"
                           "[SysMetrics]\n"
                           "CaptionFont = Trebuchet MS, 10, bold\n"
                           "MenuFont = Tahoma, 10\n"
                           "StatusFont = , 10, bold\n"
                           "[Tab.TabItemBothEdge(Normal)]\n"
                           "TextColor = 1 1 1\n"
                           "[Window.FrameLeft(Active)]\n"
                           "TextColor = 1 1 1\n"
                           "[Edit] ; comment after a header\n"
                           "TextColor = 9 9 9\n"
                           "[Edit:Application]\n"
                           "TextColor = 9 9 9\n"
                           "[\n"
                           "TextColor = 9 9 9\n"
                           "[X(]\n"
                           "TextColor = 9 9 9\n"
                           "[Tab.Body(]\n"
                           "TextColor = 9 9 9\n"
                           "[Menu]\n"
                           "TextColor = 9 9 9\n"
                           "[ListBox]\n"
                           "IntList = 1, 2, 3\n"
                           "TextColor = 20 21 22\n";

class SkinSchemaTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Read as the loader reads, without its checks: the text is full of values a loading
        // skin would be refused for.
        manager = new CWVPSkinManager;
        CString dir = WriteIni("skin-schema", "schema.ini", kSchemaText);
        // The file object is what ties the schema to this manager; the test that asks the manager
        // for the button class after the read relies on it.
        file.m_pManager = manager;
        ASSERT_TRUE(file.Open(dir, L"schema.ini"));
        // CreateSchema hands over a raw pointer that the fixture owns from here on and releases in
        // TearDown.
        schemaOwner.reset(file.CreateSchema());
        schema = schemaOwner.get();
        // A fatal failure in SetUp keeps the test body from running, so the tests use the schema
        // without checking it again. TearDown still runs, which is why the pointers start out
        // null.
        ASSERT_EQ(S_OK, schema->ReadProperties(&file));
    }
    void TearDown() override
    {
        // The schema is released before the manager it was read for, so the manager outlives it.
        schemaOwner.reset();
        delete manager;
    }

    CWVPSkinManager* manager = nullptr;
    CWVPSkinManagerResourceFile file;
    std::unique_ptr<CWVPSkinManagerSchema> schemaOwner;
    // Borrowed from schemaOwner for shorter calls in the tests; it must not be deleted or used
    // after TearDown.
    CWVPSkinManagerSchema* schema = nullptr;
};

TEST(SkinSchemaNames, TablesGiveThePublishedNumbers)
{
    struct Case
    {
        const wchar_t* section;
        // Zero means the name was not recognised. One unknown piece spoils the whole name:
        // WINDOW.NOSUCHPART does not fall back to the key of WINDOW.
        UINT key;
    } cases[] = {
        {L"WINDOW.CAPTION(ACTIVE)", WVPSkinMakePropertyKey(6, 1, 1, 0)},
        {L"button.checkbox(checkeddisabled)", WVPSkinMakePropertyKey(7, 3, 8, 0)},
        {L" Scrollbar . ArrowBtn ( RightDisabled ) ", WVPSkinMakePropertyKey(21, 1, 16, 0)},
        {L"TRACKBAR(NORMAL)", WVPSkinMakePropertyKey(16, 0, 1, 0)},
        {L"TOOLBAR(HOTCHECKED)", WVPSkinMakePropertyKey(9, 0, 6, 0)},
        {L"TOOLBAR.BUTTON(HOT)", 0}, // no state set is named after the part
        {L"PAGE.DOWNHORZ", WVPSkinMakePropertyKey(20, 4, 0, 0)},
        {L"MENUBAND.SEPERATOR", WVPSkinMakePropertyKey(30, 2, 0, 0)},
        {L"TAB.TABITEMBOTHEDGE(NORMAL)", 0},
        {L"WINDOW.FRAMELEFT(ACTIVE)", 0},
        {L"MENU", 0},
        {L"EDIT:APP", 0},
        {L"NOSUCHCLASS", 0},
        {L"WINDOW.NOSUCHPART", 0},
        {L"(", 0},
        {L"X(", 0},
        {L"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, WVPSkinParseSectionName(c.section)) << rwtest::Utf8(c.section);

    // Starts at a value that is no expected type, so the first lookup has to write it. An unknown
    // name must write it too, replacing the integer type left by the lookup before.
    int type = -1;
    EXPECT_EQ(3803, WVPSkinGetPropertyId(L"textcolor", &type));
    EXPECT_EQ(kSkinValueColor, type);
    EXPECT_EQ(3601, WVPSkinGetPropertyId(L"SIZINGMARGINS", &type));
    EXPECT_EQ(kSkinValueRect, type);
    EXPECT_EQ(3402, WVPSkinGetPropertyId(L"TEXTSHADOWOFFSET", &type));
    EXPECT_EQ(kSkinValuePosition, type);
    EXPECT_EQ(1631, WVPSkinGetPropertyId(L"MENUBAR", &type));
    EXPECT_EQ(5003, WVPSkinGetPropertyId(L"BLENDCOLOR", &type));
    EXPECT_EQ(2424, WVPSkinGetPropertyId(L"MINDPI5", &type));
    EXPECT_EQ(kSkinValueInt, type);
    EXPECT_EQ(0, WVPSkinGetPropertyId(L"NOSUCHPROPERTY", &type));
    EXPECT_EQ(kSkinValueNone, type);
    EXPECT_EQ(1, WVPSkinGetEnumValue(L"BGTYPE", L"borderfill"));
    EXPECT_EQ(13, WVPSkinGetEnumValue(L"OFFSETTYPE", L"BELOWLASTBUTTON"));
    EXPECT_EQ(2, WVPSkinGetEnumValue(L"TRUESIZESCALINGTYPE", L"DPI"));
    // An unknown word gives -1, while an unknown property name gives 0.
    EXPECT_EQ(-1, WVPSkinGetEnumValue(L"BGTYPE", L"SIDEWAYS"));
    EXPECT_EQ(0u, WVPSkinMakePropertyKey(0, 0, 0, 0));
    // The key wraps in 32 bits: state 1023 of part 63 of class 63.
    EXPECT_EQ(UINT(((1023ull * 4096 + 63 * 64 + 63) * 16384 + 5) & 0xFFFFFFFF),
              WVPSkinMakePropertyKey(63, 63, 1023, 5));
}

TEST_F(SkinSchemaTest, ColoursFallBackFromStateToPartToClassToGlobals)
{
    struct Case
    {
        int cls, part, state, property;
        HRESULT hr;
        COLORREF colour;
    } cases[] = {
        {6, 1, 1, 3803, S_OK, RGB(255, 255, 255)}, // the state's own section
        {6, 1, 2, 3803, S_OK, RGB(7, 8, 9)},       // state -> part
        {6, 2, 1, 3803, S_OK, RGB(4, 5, 6)},       // part -> class
        {7, 0, 0, 3803, S_OK, RGB(1, 2, 3)},       // class -> globals
        {7, 3, 8, 3802, S_OK, RGB(16, 8, 16)},     // hexadecimal and octal components
        {7, 3, 8, 3821, S_OK, RGB(228, 93, 61)},   // a comment after the value
        {15, 4, 1, 3803, S_OK, RGB(1, 2, 3)},      // no state set is named after TABITEMBOTHEDGE
        {6, 7, 1, 3803, S_OK, RGB(4, 5, 6)},       // nor after FRAMELEFT
        {4, 0, 0, 3803, S_OK, RGB(20, 21, 22)},    // an integer-list line is skipped, the next is read
        {22, 0, 0, 3803, S_OK, RGB(1, 2, 3)},      // "[Edit] ; comment" is ignored with its section
        {15, 10, 0, 3803, S_OK, RGB(9, 9, 9)},     // "[Tab.Body(]": an empty state, so the part itself
        {7, 3, 8, 3820, E_FAIL, 0},                // never set, not even globally
        {7, 3, 8, 2401, E_INVALIDARG, 0},          // an int asked as a colour
    };
    for (const Case& c : cases)
    {
        // A marker that no case expects as a colour: a failed lookup has to leave the caller's
        // variable untouched, and a successful one has to overwrite it.
        COLORREF colour = 0x12345678;
        EXPECT_EQ(c.hr, schema->GetColorProperty(c.cls, c.part, c.state, c.property, colour)) << c.property;
        EXPECT_EQ(c.hr == S_OK ? c.colour : 0x12345678, colour) << c.cls << "." << c.part << "." << c.state;
    }
    // MENU is no skin class: its sections are not read and no class is made for it.
    EXPECT_EQ(nullptr, manager->GetSkinClass(L"Menu"));
    EXPECT_NE(nullptr, manager->GetSkinClass(L"button"));
}

TEST_F(SkinSchemaTest, ValuesParseIntoTheirTypes)
{
    // The text lists margins as left, right, top, bottom, whereas a RECT holds left, top, right,
    // bottom. So "3, 4, 5, 6" gives right 4 and top 5.
    CWVPSkinManagerSchemaProperty* p = schema->FindProperty(7, 3, 8, 3601);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(kSkinValueRect, p->m_nValueType);
    EXPECT_EQ(3, p->m_rcValue.left);
    EXPECT_EQ(5, p->m_rcValue.top);
    EXPECT_EQ(4, p->m_rcValue.right);
    EXPECT_EQ(6, p->m_rcValue.bottom);
    // Two numbers fill left and right only; the missing top and bottom become zero.
    p = schema->FindProperty(7, 3, 8, 3602);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, p->m_rcValue.left);
    EXPECT_EQ(2, p->m_rcValue.right);
    EXPECT_EQ(0, p->m_rcValue.top);
    EXPECT_EQ(0, p->m_rcValue.bottom);

    p = schema->FindProperty(7, 3, 8, 3001);
    ASSERT_NE(nullptr, p);
    // Values are stored in upper case. For the resource name the backslash and the dot become
    // underscores, while the space stays.
    EXPECT_EQ("FOLDER\\CHECK BOX.BMP", rwtest::Utf8(p->m_strValue));
    EXPECT_EQ("FOLDER_CHECK BOX_BMP", rwtest::Utf8(CWVPSkinManagerResourceFile::MakeResourceName(p->m_strValue)));

    int value = 0;
    // The text is "-12abc": the number ends at the first character that is no digit, and the rest
    // is dropped without an error.
    EXPECT_EQ(S_OK, schema->GetIntProperty(7, 3, 8, 2401, value));
    EXPECT_EQ(-12, value);
    EXPECT_EQ(S_OK, schema->GetIntProperty(7, 3, 8, 1801, value));
    EXPECT_EQ(3, value) << "a later section with the same header replaces the value";
    BOOL flag = FALSE;
    EXPECT_EQ(S_OK, schema->GetBoolProperty(7, 3, 8, 2201, flag));
    EXPECT_TRUE(flag);
    // "yes" does not count as true, yet the lookup succeeds. The flag is still TRUE from the call
    // before, so the check also proves that it was written.
    EXPECT_EQ(S_OK, schema->GetBoolProperty(7, 3, 8, 2203, flag));
    EXPECT_FALSE(flag);
    p = schema->FindProperty(7, 3, 8, 4001);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, p->m_nValue);
    // An unknown enum word does not drop the property: it is found, with -1 as its value.
    p = schema->FindProperty(7, 3, 8, 4004);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(-1, p->m_nValue);
    p = schema->FindProperty(7, 3, 8, 3401);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(16, p->m_ptValue.x);
    EXPECT_EQ(-3, p->m_ptValue.y);
    // This one is kept as text, so its commas survive instead of splitting it into numbers.
    p = schema->FindProperty(7, 3, 8, 401);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ("1,2,3", rwtest::Utf8(p->m_strValue));
    EXPECT_EQ(nullptr, schema->FindProperty(7, 3, 8, 3823)) << "a line without '=' or without a name";
}

TEST_F(SkinSchemaTest, FontsTakeFaceSizeAndWeight)
{
    LOGFONTW font = {};
    ASSERT_EQ(S_OK, schema->GetFontProperty(3, 0, 0, 801, font));
    EXPECT_EQ("TREBUCHET MS", rwtest::Utf8(font.lfFaceName));
    EXPECT_EQ(700, font.lfWeight);
    // Ten points at 96 dots per inch are 10 * 96 / 72 = 13.3 pixels, cut to 13; a negative
    // lfHeight asks for character height rather than cell height.
    EXPECT_EQ(-13, font.lfHeight);
    ASSERT_EQ(S_OK, schema->GetFontProperty(3, 0, 0, 803, font));
    EXPECT_EQ("TAHOMA", rwtest::Utf8(font.lfFaceName));
    EXPECT_EQ(400, font.lfWeight);
    // Without a face the size is not applied either, though the call succeeds. The structure still
    // holds Tahoma from the call before, so the blank name shows that it was overwritten.
    ASSERT_EQ(S_OK, schema->GetFontProperty(3, 0, 0, 804, font));
    EXPECT_EQ("", rwtest::Utf8(font.lfFaceName));
    EXPECT_EQ(0, font.lfHeight);
}

TEST(SkinSchemaParse, LongValuesStayInsideTheirFields)
{
    // A face longer than a LOGFONT holds, huge numbers and many components.
    std::unique_ptr<CWVPSkinManagerSchemaProperty> font(
        WVPSkinCreateProperty(L"CAPTIONFONT", kSkinValueFont,
                              L"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOP, 99999999999, BOLDBOLDBOLDBOLDBOLD"));
    ASSERT_TRUE(font && font->m_pFont);
    // The name has 42 letters and lfFaceName has room for 32 characters, the last being the
    // terminator. The weight word only begins with BOLD, which is not enough to make the font
    // bold.
    EXPECT_EQ(31, lstrlenW(font->m_pFont->lfFaceName));
    EXPECT_EQ(400, font->m_pFont->lfWeight);
    std::unique_ptr<CWVPSkinManagerSchemaProperty> rect(
        WVPSkinCreateProperty(L"SIZINGMARGINS", kSkinValueRect, L"99999999999, -2, 3, 4, 5, 6"));
    ASSERT_TRUE(rect);
    // The first number is too large, but the ones after it are still read into their places; the
    // fifth and sixth have no field and are ignored.
    EXPECT_EQ(-2, rect->m_rcValue.right);
    EXPECT_EQ(3, rect->m_rcValue.top);
    EXPECT_EQ(4, rect->m_rcValue.bottom);
    std::unique_ptr<CWVPSkinManagerSchemaProperty> colour(
        WVPSkinCreateProperty(L"TEXTCOLOR", kSkinValueColor, L"0x1FF -1"));
    ASSERT_TRUE(colour);
    // Colour components keep their low byte: 0x1FF and -1 both give 0xFF, and the missing third
    // one is 0.
    EXPECT_EQ(RGB(0xFF, 0xFF, 0), colour->m_clrValue);
    EXPECT_EQ(nullptr, WVPSkinCreateProperty(L"INTLIST", kSkinValueIntList, L"1, 2"));
    EXPECT_FALSE(rect->m_bInRange) << "a margin that does not fit is marked, not truncated";
}

// Numbers that do not fit their field are marked for the loader to refuse, never wrapped into a
// small or negative value.
TEST(SkinSchemaParse, NumbersBeyondTheirFieldAreMarked)
{
    // Several texts sit just past a limit where wrapping would look harmless: 4294967295 would
    // turn into -1 and 4294967296 into 0. One bad component marks the whole value, as the
    // rectangle with only its last number too large shows.
    struct Case
    {
        int type;
        const wchar_t* text;
        bool inRange;
        int first; // the value, or a rectangle's left, or a position's x, when in range
    } cases[] = {
        {kSkinValueInt, L"-1", true, -1},
        {kSkinValueInt, L"2147483647", true, 2147483647},
        {kSkinValueInt, L"-2147483648", true, -2147483647 - 1},
        {kSkinValueInt, L"2147483648", false, 0},
        {kSkinValueInt, L"4294967295", false, 0},
        {kSkinValueInt, L"99999999999", false, 0},
        {kSkinValueInt, L"-99999999999999999999999999", false, 0},
        {kSkinValueRect, L"4294967295", false, 0},
        {kSkinValueRect, L"1, 2, 3, 4294967296", false, 0},
        {kSkinValueRect, L"-1, 2, 3, 4", true, -1},
        {kSkinValuePosition, L"0x100000000, 1", false, 0},
        {kSkinValuePosition, L"-3, 99999999999999999999", false, 0},
        {kSkinValuePosition, L"16, -3", true, 16},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CWVPSkinManagerSchemaProperty> p(WVPSkinCreateProperty(L"X", c.type, c.text));
        ASSERT_TRUE(p);
        EXPECT_EQ(c.inRange, p->m_bInRange) << rwtest::Utf8(c.text);
        // For a marked value only the mark is checked; nothing here fixes what its fields hold, so
        // callers should not rely on them.
        if (c.inRange)
        {
            int first = c.type == kSkinValueInt    ? p->m_nValue
                        : c.type == kSkinValueRect ? int(p->m_rcValue.left)
                                                   : int(p->m_ptValue.x);
            EXPECT_EQ(c.first, first) << rwtest::Utf8(c.text);
        }
    }
}

} // namespace
