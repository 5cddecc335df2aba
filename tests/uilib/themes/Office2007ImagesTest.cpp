// The Office 2007 image set: its INI reader and colours, the generated blue and probe sets read
// back part by part, the image lookup and the set's faults (missing INI, damaged values, an INI
// without sections, missing bitmaps).
#include "DibCanvas.h"
#include "RwTest.h"
#include "WideText.h"
#include "tools/o7gen/Office2007Parts.h"
#include "uilib/themes/EventSinkList.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"
#include "uilib/themes/Office2007Theme.h"

#include <cstdlib>

#include <string>
#include <vector>

namespace
{
const COLORREF kUnset = (COLORREF)-1;

CString Wide(const std::string& text)
{
    return CString(text.c_str());
}

// A set of its own for each test, on this program's resources.
struct ImageSet
{
    CWVPOffice2007Images* images = new CWVPOffice2007Images;
    ~ImageSet()
    {
        images->InternalRelease();
    }
    CWVPOffice2007Images* operator->()
    {
        return images;
    }
};

HMODULE Self()
{
    return ::GetModuleHandleW(nullptr);
}

TEST(Office2007Images, ReadsSectionsKeysAndCommentsAsTheIniRulesSay)
{
    ImageSet set;
    ASSERT_TRUE(set->SetHandle(Self(), L"FIXTURE_INI"));
    ASSERT_TRUE(set->IsValid());
    struct Case
    {
        LPCWSTR section, key;
        const char* value;
    } cases[] = {
        {L"Images", L"Listed", "RES\\OTHER.PNG"}, // comment cut, upper case, trimmed
        {L"IMAGES", L"listed", "RES\\OTHER.PNG"}, // section and key in any case
        {L"images", L"Second", ""},               // only the first section of a name is searched
        {L"Window", L"Later", ""},
        {L"Window", L"Spaced", "7   8   9"},
        {L"Window", L"Missing", ""},
        {L"Nowhere", L"Red", ""},
        {L"Last", L"Final", "4 5 6"}, // the last line has no carriage return
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, rwtest::Utf8(set->GetValue(c.section, c.key)))
            << rwtest::Utf8(c.section) << "/" << rwtest::Utf8(c.key);
}

TEST(Office2007Images, ReadsColoursAndRefusesDamagedValues)
{
    ImageSet set;
    ASSERT_TRUE(set->SetHandle(Self(), L"FIXTURE_INI"));
    struct Case
    {
        LPCWSTR section, key;
        COLORREF colour;
    } cases[] = {
        {L"Window", L"Red", RGB(255, 0, 0)},
        {L"Window", L"Mixed", RGB(16, 16, 3)}, // hexadecimal and octal
        {L"Window", L"Spaced", RGB(7, 8, 9)},
        {L"Last", L"Final", RGB(4, 5, 6)},
        {L"Window", L"Missing", kUnset},
        {L"Window", L"Empty", kUnset},
        // Damaged values read as unset, never as some other colour.
        {L"Window", L"Text", kUnset},
        {L"Window", L"TooBig", kUnset},
        {L"Window", L"Negative", kUnset},
        {L"Window", L"TwoOnly", kUnset},
        {L"Window", L"Trailing", kUnset},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.colour, set->GetImageColor(c.section, c.key)) << rwtest::Utf8(c.key);
}

TEST(Office2007Images, TakesOnlyItsOwnIniText)
{
    ImageSet set;
    // Without a name the set wants OFFICE2007BLUE_INI; this module has it.
    EXPECT_TRUE(set->SetHandle(Self()));
    EXPECT_NE(kUnset, set->GetImageColor(L"Window", L"TooltipDark"));
    // A module without it gets no INI at all: no other text resource stands in.
    struct Case
    {
        HMODULE module;
        LPCWSTR name;
    } cases[] = {
        {Self(), L"NO_SUCH_INI"},
        {Self(), L"UTF16_INI"},      // a skin's UTF-16 text is not an image set
        {Self(), L"NOSECTIONS_INI"}, // nor is a text without sections
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(set->SetHandle(c.module, c.name)) << rwtest::Utf8(c.name);
        EXPECT_FALSE(set->IsValid());
        EXPECT_EQ(kUnset, set->GetImageColor(L"Window", L"TooltipLight"));
        EXPECT_EQ(kUnset, set->GetImageColor(L"Window", L"TooltipDark"));
        EXPECT_EQ("", rwtest::Utf8(set->GetValue(L"Images", L"TOOLTIPFRAME")));
    }
}

TEST(Office2007Images, TheShippedSetHasEveryColourAndPart)
{
    ImageSet set;
    ASSERT_TRUE(set->SetHandle(Self(), L"OFFICE2007BLUE_INI"));
    std::vector<o7parts::ColourKey> keys = o7parts::ColourKeys();
    EXPECT_EQ(94u, keys.size());
    for (const o7parts::ColourKey& key : keys)
        EXPECT_NE(kUnset, set->GetImageColor(Wide(key.section), Wide(key.key))) << key.section << "/" << key.key;
    for (const o7parts::Part& part : o7parts::Parts())
    {
        CWVPOffice2007Image* image = set->LoadFile(Wide(part.name));
        ASSERT_NE(nullptr, image) << part.name;
        EXPECT_EQ(part.width, image->GetWidth()) << part.name;
        EXPECT_EQ(part.height * part.states, image->GetHeight()) << part.name;
        EXPECT_EQ(part.mode == o7parts::Alpha, image->IsAlphaImage() != FALSE) << part.name;
        EXPECT_LE(image->GetWidth(), 512);
        EXPECT_LE(image->GetHeight(), 512);
    }
}

// On the shipped set's caption, active and inactive, every caption button's glyph stands out from
// the caption, and the hot and pressed faces show.
TEST(Office2007Images, TheShippedCaptionButtonsStandOutOnTheirCaption)
{
    ASSERT_TRUE(CWVPOffice2007Images::Instance()->SetHandle(Self(), L"OFFICE2007BLUE_INI"));
    {
        CWVPOffice2007Theme theme;
        CWVPOffice2007Image* caption = theme.LoadImage(L"FRAMETOPCENTER");
        ASSERT_NE(nullptr, caption);
        struct Case
        {
            int id;
            BOOL active, selected, pressed;
        } cases[] = {{SC_CLOSE, TRUE, FALSE, FALSE},     {SC_MINIMIZE, TRUE, FALSE, FALSE},
                     {SC_MAXIMIZE, TRUE, FALSE, FALSE},  {SC_RESTORE, TRUE, FALSE, FALSE},
                     {SC_CLOSE, FALSE, FALSE, FALSE},    {SC_MINIMIZE, FALSE, FALSE, FALSE},
                     {SC_MAXIMIZE, FALSE, FALSE, FALSE}, {SC_RESTORE, FALSE, FALSE, FALSE},
                     {SC_MAXIMIZE, TRUE, TRUE, FALSE},   {SC_CLOSE, TRUE, TRUE, TRUE}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.id * 10 + c.active * 4 + c.selected * 2 + c.pressed);
            const int w = 40, h = 24;
            DibCanvas canvas(w, h);
            CDC dc;
            dc.Attach(canvas.dc());
            caption->DrawImage(&dc, CRect(0, 0, w, h), caption->GetSource(c.active ? 0 : 1, 2), CRect(0, 5, 0, 3));
            const COLORREF back = canvas.At(2, h / 2);
            const CRect button(7, 3, 33, 21);
            theme.DrawFrameCaptionButton(&dc, button, c.id, c.selected, c.pressed, c.active);
            dc.Detach();
            auto distance = [](COLORREF a, COLORREF b) {
                return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                       std::abs(GetBValue(a) - GetBValue(b));
            };
            // The glyph: enough strongly contrasting pixels around the button's centre.
            int ink = 0;
            for (int y = button.top + 3; y < button.bottom - 3; ++y)
                for (int x = button.left + 6; x < button.right - 6; ++x)
                    ink += distance(canvas.At(x, y), back) > 200;
            EXPECT_GE(ink, 8);
            // The face: its colour at the button's left edge, away from the caption's.
            const int y = button.CenterPoint().y;
            const int face = distance(canvas.At(button.left + 2, y), canvas.At(2, y));
            if (c.selected || c.pressed)
                EXPECT_GT(face, 60);
            else
                EXPECT_EQ(0, face);
        }
    }
    CWVPOffice2007Images::Instance()->SetHandle(nullptr);
}

// The probe pixel at (x, y) of state s's cell, read from the image's bottom-up rows.
DWORD ProbePixel(const CWVPOffice2007Image* image, const CRect& cell, int x, int y)
{
    int row = cell.top + y;
    return image->GetPixels()[size_t(image->GetHeight() - 1 - row) * image->GetWidth() + cell.left + x] & 0xFFFFFF;
}

DWORD Expected(int part, int state, bool margin)
{
    return o7parts::ProbeRed(part) << 16 | o7parts::ProbeGreen(state) << 8 |
           (margin ? o7parts::kProbeMarginBlue : o7parts::kProbeCentreBlue);
}

namespace
{
const DWORD kKeyPixel = 0xFF00FF;

// The shipped set's pixel (x, y) of state s of the part.
DWORD ShippedPixel(ImageSet& set, const char* part, int state, int x, int y)
{
    CWVPOffice2007Image* image = set->LoadFile(Wide(part));
    EXPECT_NE(nullptr, image) << part;
    if (!image)
        return kKeyPixel;
    const int states = image->GetHeight() / o7parts::Parts()[size_t(o7parts::PartIndex(part))].height;
    return ProbePixel(image, image->GetSource(state, states), x, y);
}
} // namespace

// Parts of the shipped set that must differ where the theme relies on it: the pieces of a strip of
// grouped buttons are rounded only at the strip's ends and open where they join; a menu's split
// arrow strip carries no glyph of its own (the menu draws one over it); a folded group's button,
// which stretches with the group, holds no icon well; the quick access band shows the caption's
// gloss around its rounded frame, not a flat box.
TEST(Office2007Images, TheShippedPartsJoinAndStretchAsTheThemeDrawsThem)
{
    ImageSet set;
    ASSERT_TRUE(set->SetHandle(Self(), L"OFFICE2007BLUE_INI"));
    struct Piece
    {
        const char* name;
        bool roundLeft, roundRight;
    } pieces[] = {
        {"TOOLBARBUTTONSSPECIALSINGLE", true, true},
        {"TOOLBARBUTTONSSPECIALLEFT", true, false},
        {"TOOLBARBUTTONSSPECIALCENTER", false, false},
        {"TOOLBARBUTTONSSPECIALRIGHT", false, true},
        {"TOOLBARBUTTONSSPECIALSPLITLEFT", true, false},
        {"TOOLBARBUTTONSSPECIALSPLITCENTER", false, false},
        {"TOOLBARBUTTONSSPECIALSPLITDROPDOWNCENTER", false, false},
        {"TOOLBARBUTTONSSPECIALSPLITDROPDOWNRIGHT", false, true},
    };
    for (const Piece& piece : pieces)
        for (int state = 0; state < 3; ++state)
        {
            SCOPED_TRACE(std::string(piece.name) + " state " + std::to_string(state));
            const int w = o7parts::Parts()[size_t(o7parts::PartIndex(piece.name))].width;
            // A rounded end leaves its corner keyed; an open side is painted to its last column.
            EXPECT_EQ(piece.roundLeft, ShippedPixel(set, piece.name, state, 0, 0) == kKeyPixel);
            EXPECT_EQ(piece.roundRight, ShippedPixel(set, piece.name, state, w - 1, 0) == kKeyPixel);
            // An open right side has no border column: its last two columns are the same face.
            EXPECT_EQ(!piece.roundRight, ShippedPixel(set, piece.name, state, w - 2, 11) ==
                                             ShippedPixel(set, piece.name, state, w - 1, 11));
        }

    // The split arrow strip of a menu item: its face only, in every state.
    for (int state = 0; state < 3; ++state)
    {
        std::vector<DWORD> columns;
        for (int x = 4; x < 10; ++x)
            columns.push_back(ShippedPixel(set, "MENUSPLITDROPDOWN", state, x, 11));
        for (DWORD pixel : columns)
            EXPECT_EQ(columns[0], pixel) << "a glyph in state " << state;
    }

    // A folded group's button: every row is even across the stretched middle.
    int uneven = 0;
    for (int y = 5; y < 66 - 5; ++y)
        for (int x = 6; x < 42 - 6; ++x)
            uneven +=
                ShippedPixel(set, "RIBBONGROUPBUTTON", 0, 5, y) != ShippedPixel(set, "RIBBONGROUPBUTTON", 0, x, y);
    EXPECT_EQ(0, uneven) << "pixels of an icon well in the stretched middle";

    // The quick access band: outside its rounded frame the caption's gloss, lighter at the top.
    const DWORD top = ShippedPixel(set, "RIBBONQUICKACCESSAREA", 0, 0, 0);
    const DWORD bottom = ShippedPixel(set, "RIBBONQUICKACCESSAREA", 0, 0, 25);
    EXPECT_NE(top, bottom) << "a flat box behind the band";
    EXPECT_GT(GetBValue(top) + GetGValue(top) + GetRValue(top),
              GetBValue(bottom) + GetGValue(bottom) + GetRValue(bottom));
}

TEST(Office2007Images, EveryProbePartHasItsStatesAndMarginsWhereTheTableSays)
{
    ImageSet set;
    ASSERT_TRUE(set->SetHandle(Self(), L"OFFICE2007PROBE_INI"));
    std::vector<o7parts::Part> parts = o7parts::Parts();
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const o7parts::Part& part = parts[i];
        CWVPOffice2007Image* image = set->LoadFile(Wide(part.name));
        ASSERT_NE(nullptr, image) << part.name;
        ASSERT_EQ(part.height * part.states, image->GetHeight()) << part.name;
        for (int s = 0; s < part.states; ++s)
        {
            CRect cell = image->GetSource(s, part.states);
            ASSERT_EQ(part.height, cell.Height()) << part.name;
            int cx = part.left + (part.width - part.left - part.right) / 2;
            int cy = part.top + (part.height - part.top - part.bottom) / 2;
            EXPECT_EQ(Expected(int(i), s, false), ProbePixel(image, cell, cx, cy)) << part.name << " state " << s;
            if (part.left)
                EXPECT_EQ(Expected(int(i), s, true), ProbePixel(image, cell, part.left - 1, cy)) << part.name;
            if (part.right)
                EXPECT_EQ(Expected(int(i), s, true), ProbePixel(image, cell, part.width - part.right, cy)) << part.name;
            if (part.top)
                EXPECT_EQ(Expected(int(i), s, true), ProbePixel(image, cell, cx, part.top - 1)) << part.name;
            if (part.bottom)
                EXPECT_EQ(Expected(int(i), s, true), ProbePixel(image, cell, cx, part.height - part.bottom))
                    << part.name;
        }
    }
}

TEST(Office2007Images, FindsBitmapsByListedOrOwnName)
{
    ImageSet set;
    ASSERT_TRUE(set->SetHandle(Self(), L"FIXTURE_INI"));
    // Res\Frame.png is not listed: the resource RES_FRAME_PNG; Listed names RES\OTHER.PNG.
    CWVPOffice2007Image* own = set->LoadFile(L"Res\\Frame.png");
    CWVPOffice2007Image* listed = set->LoadFile(L"Listed");
    ASSERT_NE(nullptr, own);
    ASSERT_NE(nullptr, listed);
    EXPECT_EQ(o7parts::ProbeRed(o7parts::PartIndex("TOOLTIPFRAME")),
              (ProbePixel(own, own->GetSource(), 6, 6) >> 16) & 0xFF);
    EXPECT_EQ(o7parts::ProbeRed(o7parts::PartIndex("POPUPBARFRAME")),
              (ProbePixel(listed, listed->GetSource(), 8, 8) >> 16) & 0xFF);
    // Cached under the name as passed.
    EXPECT_EQ(own, set->LoadFile(L"Res\\Frame.png"));
    EXPECT_EQ(nullptr, set->LoadFile(nullptr));
    EXPECT_EQ(nullptr, set->LoadFile(L"NOT_A_PART"));
}

// A part whose bitmap is missing is not found (its callers draw nothing for it); the parts beside
// it still load and draw only where they are drawn.
TEST(Office2007Images, AMissingPartDrawsNothingAndLeavesTheRest)
{
    ImageSet set;
    ASSERT_TRUE(set->SetHandle(Self(), L"DAMAGED_INI"));
    CWVPOffice2007Image* missing = set->LoadFile(L"MISSINGPART");
    CWVPOffice2007Image* present = set->LoadFile(L"PRESENTPART");
    EXPECT_EQ(nullptr, missing);
    ASSERT_NE(nullptr, present);
    DibCanvas canvas(40, 20, RGB(1, 2, 3));
    CDC dc;
    dc.Attach(canvas.dc());
    present->DrawImage(&dc, CRect(20, 0, 40, 20), present->GetSource(), CRect(3, 3, 3, 3));
    dc.Detach();
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(RGB(1, 2, 3), canvas.At(x, 10)) << x;
    EXPECT_NE(RGB(1, 2, 3), canvas.At(30, 10));
    EXPECT_NE(RGB(1, 2, 3), canvas.At(20, 0));
}

// Records the events a set sends.
struct Recorder : EventSinkList::Sink
{
    std::vector<UINT> events;
    void OnEvent(UINT nEvent, DWORD, DWORD, DWORD) override
    {
        events.push_back(nEvent);
    }
};

TEST(Office2007Images, TellsListenersOfEveryNewModule)
{
    ImageSet set;
    Recorder recorder;
    DWORD cookie = set->GetEventSinkList()->Advise(WVP_OFFICE2007IMAGES_CHANGED, &recorder);
    set->SetHandle(Self(), L"OFFICE2007PROBE_INI");
    set->SetHandle(Self(), L"NO_SUCH_INI");
    EXPECT_EQ((std::vector<UINT>{WVP_OFFICE2007IMAGES_CHANGED, WVP_OFFICE2007IMAGES_CHANGED}), recorder.events);
    set->GetEventSinkList()->Unadvise(cookie);
}

} // namespace
