/*
 * Loads the two skins by resource name and checks them from three sides: the values the schema
 * gives, the size and number of image frames, and the pixels that land in a memory canvas. The
 * table of parts drives the coverage, pixel and geometry tests, so a part added there is checked
 * in all three. The parameterised tests get a freshly loaded manager from their fixture, while the
 * plain tests build their own and must set the caller module before a load without a path. Screen
 * scale is a static value shared by the whole process, so the scale test sets it through a scope
 * object before it loads a skin. One test also leaves a preview bitmap on disk for people, and the
 * last one loads a theme from the Windows directory.
 */
#include "DibCanvas.h"
#include "RwTest.h"
#include "TestPaths.h"
#include "WideText.h"
#include "uilib/foundation/DibReader.h"
#include "uilib/skin/SkinImage.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerValidator.h"
#include "uilib/skin/SkinSchemaNames.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// The three channels are equal, so the value is the same grey as a COLORREF (0x00BBGGRR), used to
// fill a canvas, and as the 0xRRGGBB that Rgb() is compared with. A tinted colour would need a
// swap between the two.
const DWORD kBackground = 0x00404040;

// What the framework reads of a skin: every class and part with the number of states its
// drawing asks for. Each must be an image with that many frames.
struct ImagePart
{
    // Narrow so that it can be streamed into failure messages; the tests widen it to a CString for
    // the class lookup.
    const char* cls;
    int part;
    // Also the divisor that cuts the bitmap into frames, so a wrong count shifts the expected
    // pixels as well as failing the count check.
    int states;
};

// TREEVIEW and COMBOBOX are here and in the border-fill list too: their numbered parts are images,
// while part 0, the class itself, is a bordered fill.
const ImagePart kImageParts[] = {
    {"WINDOW", 1, 2},    {"WINDOW", 2, 2},    {"WINDOW", 3, 2},    {"WINDOW", 5, 2},     {"WINDOW", 7, 2},
    {"WINDOW", 8, 2},    {"WINDOW", 9, 2},    {"WINDOW", 10, 2},   {"WINDOW", 11, 2},    {"WINDOW", 12, 2},
    {"WINDOW", 15, 4},   {"WINDOW", 16, 4},   {"WINDOW", 17, 4},   {"WINDOW", 18, 4},    {"WINDOW", 19, 4},
    {"WINDOW", 20, 4},   {"WINDOW", 21, 4},   {"WINDOW", 22, 4},   {"WINDOW", 23, 4},    {"WINDOW", 24, 4},
    {"BUTTON", 1, 5},    {"BUTTON", 2, 8},    {"BUTTON", 3, 12},   {"BUTTON", 4, 1},     {"SCROLLBAR", 1, 16},
    {"SCROLLBAR", 2, 4}, {"SCROLLBAR", 3, 4}, {"SCROLLBAR", 4, 4}, {"SCROLLBAR", 5, 4},  {"SCROLLBAR", 6, 4},
    {"SCROLLBAR", 7, 4}, {"SCROLLBAR", 8, 4}, {"SCROLLBAR", 9, 4}, {"SCROLLBAR", 10, 2}, {"COMBOBOX", 1, 4},
    {"HEADER", 1, 3},    {"HEADER", 4, 2},    {"PROGRESS", 1, 1},  {"PROGRESS", 2, 1},   {"PROGRESS", 3, 1},
    {"PROGRESS", 4, 1},  {"TRACKBAR", 1, 1},  {"TRACKBAR", 2, 1},  {"TRACKBAR", 3, 5},   {"TRACKBAR", 4, 5},
    {"TRACKBAR", 5, 5},  {"TRACKBAR", 6, 5},  {"TRACKBAR", 7, 5},  {"TRACKBAR", 8, 5},   {"TAB", 1, 5},
    {"TAB", 2, 5},       {"TAB", 3, 5},       {"TAB", 4, 5},       {"TAB", 5, 5},        {"TAB", 6, 5},
    {"TAB", 7, 5},       {"TAB", 8, 5},       {"TAB", 9, 1},       {"TAB", 10, 1},       {"TOOLBAR", 1, 6},
    {"TOOLBAR", 2, 6},   {"TOOLBAR", 3, 6},   {"TOOLBAR", 4, 6},   {"TOOLBAR", 5, 1},    {"TOOLBAR", 6, 1},
    {"SPIN", 1, 4},      {"SPIN", 2, 4},      {"SPIN", 3, 4},      {"SPIN", 4, 4},       {"TREEVIEW", 2, 2},
    {"STATUS", 3, 1},
};

// Classes drawn as a bordered fill.
const char* const kBorderFillClasses[] = {"EDIT", "LISTBOX", "LISTVIEW", "TREEVIEW", "COMBOBOX"};

struct ShippedSkin
{
    // Resource name handed to LoadSkin together with a null path.
    const wchar_t* ini;
    // Directory below skins/ in the build tree that holds the bitmaps, and the tag in the
    // preview's file name and the traces.
    const char* folder;
};

// Feeds both the parameterised suite and the loop over screen scales, so a skin added here also
// needs its bitmap folder in the build tree.
const ShippedSkin kSkins[] = {{L"NORMALBLUE_INI", "NormalBlue"}, {L"NORMALAQUA_INI", "NormalAqua"}};

// GoogleTest builds a new fixture for each test and parameter, so nothing a test does to the
// manager reaches the next one.
class ShippedSkinsTest : public ::testing::TestWithParam<ShippedSkin>
{
  protected:
    // A fatal failure here keeps the test body from running, so the bodies can use the manager
    // without checking the load again.
    void SetUp() override
    {
        // With a null module name this is the handle of the running test executable. It is set
        // before the load, which has no path to say where the INI is.
        manager.GetResourceFile()->m_hCallerModule = GetModuleHandleW(nullptr);
        ASSERT_TRUE(manager.LoadSkin(nullptr, reinterpret_cast<LPCWSTR>(GetParam().ini)));
    }
    CWVPSkinManager manager;
};

TEST(ShippedSkins, ThemesIndexNamesTheBlueSkinFirst)
{
    CWVPSkinManager manager;
    manager.GetResourceFile()->m_hCallerModule = GetModuleHandleW(nullptr);
    ASSERT_TRUE(manager.LoadSkin(nullptr, L"NORMALBLUE_INI"));
    // The comparison is case-sensitive: the index has to spell the name in mixed case, although
    // the load above asks for it in upper case.
    EXPECT_EQ("NormalBlue_ini", rwtest::Utf8(manager.GetResourceFile()->GetDefaultIniName()));
}

TEST_P(ShippedSkinsTest, CoverEveryPartTheFrameworkReads)
{
    for (const ImagePart& p : kImageParts)
    {
        CString cls(p.cls);
        CWVPSkinManagerClass* skinClass = manager.GetSkinClass(cls);
        ASSERT_NE(nullptr, skinClass) << p.cls;
        // State 0 asks at the level of the part, not of one state. The fallback 0 is returned when
        // nothing is set, so a missing entry fails the check.
        EXPECT_EQ(kSkinBgImageFile, skinClass->GetThemeEnumValue(p.part, 0, kSkinPropBgType, 0)) << p.cls << p.part;
        EXPECT_EQ(p.states, skinClass->GetThemeInt(p.part, 0, kSkinPropImageCount, 0)) << p.cls << "." << p.part;
        SIZE size = {};
        // The true size is that of one frame, not of the whole bitmap; the height check below
        // relies on this.
        ASSERT_TRUE(skinClass->GetThemePartSize(p.part, 1, nullptr, CWVPSkinManagerClass::kSizeTrue, size))
            << p.cls << "." << p.part;
        EXPECT_GT(size.cx, 0);
        EXPECT_GT(size.cy, 0);
        CWVPSkinImage* image =
            skinClass->GetImageCache().GetImage(manager.GetResourceFile(), skinClass->GetImageFileName(p.part, 1));
        // Fatal, because the next line dereferences the image.
        ASSERT_NE(nullptr, image);
        // Frames are stacked from top to bottom: with 5 states and a frame 20 pixels high, the
        // bitmap must be 100 high. A leftover row or a missing frame breaks the equality.
        EXPECT_EQ(size.cy * p.states, image->GetHeight()) << p.cls << "." << p.part;
    }
    for (const char* name : kBorderFillClasses)
    {
        CString cls(name);
        CWVPSkinManagerClass* skinClass = manager.GetSkinClass(cls);
        ASSERT_NE(nullptr, skinClass);
        // Part 0 and state 0 address the class itself, where the border fill is defined.
        EXPECT_EQ(kSkinBgBorderFill, skinClass->GetThemeEnumValue(0, 0, kSkinPropBgType, 0)) << name;
        // CLR_INVALID is the fallback, so getting it back means that the skin gives no colour.
        EXPECT_NE(CLR_INVALID, skinClass->GetThemeColor(0, 0, kSkinPropBorderColor, CLR_INVALID)) << name;
        EXPECT_NE(CLR_INVALID, skinClass->GetThemeColor(0, 0, kSkinPropFillColor, CLR_INVALID)) << name;
    }
    CWVPSkinManagerSchema* schema = manager.GetSchema();
    // The system colours have consecutive property numbers, so the index is added to the first
    // one. Just the result code is checked, not the colour.
    for (int i = 0; i < CWVPSkinManagerMetrics::kColorCount; ++i)
    {
        COLORREF clr;
        EXPECT_EQ(S_OK, schema->GetColorProperty(kSkinClassSysMetrics, 0, 0, kSkinPropFirstSysColor + i, clr)) << i;
    }
    for (int font = 801; font <= 806; ++font)
    {
        LOGFONTW lf;
        ASSERT_EQ(S_OK, schema->GetFontProperty(kSkinClassSysMetrics, 0, 0, font, lf)) << font;
        // The face the prefix really makes of it.
        HFONT handle = CreateFontIndirectW(&lf);
        // The font mapper may put another face in place of the one asked for. The real face is
        // known once the font is selected into a device context, hence this memory DC.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, handle);
        WCHAR face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        // The font has to leave the DC before it is deleted, as GDI objects must not be deleted
        // while selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(handle);
        EXPECT_EQ(CSTR_EQUAL, CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, face, -1, L"Tahoma", -1)) << font;
    }
    for (int size : {1202, 1203, 1205, 1207})
    {
        // Starts at 0, so a lookup that fails without writing a value also fails the lower bound
        // below.
        int value = 0;
        EXPECT_EQ(S_OK, schema->GetIntProperty(kSkinClassSysMetrics, 0, 0, size, value));
        EXPECT_GT(value, 10);
    }
}

TEST_P(ShippedSkinsTest, EveryStateDrawsItsFrameExactly)
{
    // Each state drawn at its own size shows the generated bitmap's frame, with the transparent
    // magenta left out, read back from the bitmap file on its own.
    for (const ImagePart& p : kImageParts)
    {
        CString cls(p.cls);
        CWVPSkinManagerClass* skinClass = manager.GetSkinClass(cls);
        CString fileName = skinClass->GetImageFileName(p.part, 1);
        // The INI's file name can carry a folder before the backslash. Without one, Find gives -1
        // and Mid(0) keeps the whole name.
        int slash = fileName.Find(L'\\');
        CStringA leaf(fileName.Mid(slash + 1));
        std::string path = std::string(RW_BINARY_DIR) + "/skins/" + GetParam().folder + "/";
        // The INI's names are upper case; the files keep their case, so find the file by name.
        std::string dir = rwtest::ToWin32Path(path);
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((dir + "\\" + leaf.GetString()).c_str(), &found);
        ASSERT_NE(INVALID_HANDLE_VALUE, find) << leaf.GetString();
        // The search handle can go at once: the name used below was copied into the found
        // structure.
        FindClose(find);
        CWVPDibImage expected;
        CString file((dir + "\\" + found.cFileName).c_str());
        ASSERT_TRUE(CWVPDibReader::ReadFile(file, expected));
        bool transparent = skinClass->GetThemeBool(p.part, 1, kSkinPropTransparent, false);
        bool borderOnly = skinClass->GetThemeBool(p.part, 1, kSkinPropBorderOnly, false);
        // The margins mark off the border; what lies inside them is the centre that a border-only
        // part leaves undrawn.
        RECT m = skinClass->GetThemeRect(p.part, 1, kSkinPropSizingMargins);
        int frameH = expected.height / p.states;
        for (int state = 1; state <= p.states; ++state)
        {
            // The canvas has exactly the frame's size, so nothing is stretched and pixels can be
            // compared one to one.
            DibCanvas canvas(expected.width, frameH, kBackground);
            RECT rc = {0, 0, expected.width, frameH};
            ASSERT_TRUE(skinClass->DrawThemeBackground(canvas.dc(), p.part, state, &rc));
            int differences = 0;
            for (int y = 0; y < frameH; ++y)
                for (int x = 0; x < expected.width; ++x)
                {
                    // Four bytes per pixel, rows from the top, states counted from 1. With width
                    // 10 and frame height 20, state 3 at x 5, y 2 is row 2 * 20 + 2 = 42, pixel 42
                    // * 10 + 5 = 425, byte 1700.
                    const BYTE* px = &expected.pixels[(size_t((state - 1) * frameH + y) * expected.width + x) * 4];
                    // The bytes lie in the order blue, green, red; they are packed as 0xRRGGBB to
                    // match Rgb(), and the fourth byte is ignored.
                    DWORD want = DWORD(px[2]) << 16 | DWORD(px[1]) << 8 | px[0];
                    bool centre = x >= m.left && x < expected.width - m.right && y >= m.top && y < frameH - m.bottom;
                    // Two reasons for the background to show through: the magenta key of a
                    // transparent part, and the centre of a border-only part.
                    if ((transparent && want == 0xFF00FF) || (borderOnly && centre))
                        want = kBackground;
                    // Differences are summed and checked once per state, so a wrong frame gives
                    // one message instead of one for each pixel.
                    differences += canvas.Rgb(x, y) != want;
                }
            EXPECT_EQ(0, differences) << p.cls << "." << p.part << " state " << state;
        }
    }
}

TEST_P(ShippedSkinsTest, CaptionsStretchBetweenTheirCornersAndLeaveTheCornersOut)
{
    CWVPSkinManagerClass* window = manager.GetSkinClass(L"WINDOW");
    RECT margins = window->GetThemeRect(1, 1, kSkinPropSizingMargins);
    SIZE frame = {};
    ASSERT_TRUE(window->GetThemePartSize(1, 1, nullptr, CWVPSkinManagerClass::kSizeTrue, frame));
    // The narrow canvas shows the caption unstretched and serves as the reference for the wide
    // one, whose last column is 299.
    DibCanvas narrow(frame.cx, frame.cy, kBackground), wide(300, frame.cy, kBackground);
    RECT rcSmall = {0, 0, frame.cx, frame.cy}, rcWide = {0, 0, 300, frame.cy};
    ASSERT_TRUE(window->DrawThemeBackground(narrow.dc(), 1, 1, &rcSmall));
    ASSERT_TRUE(window->DrawThemeBackground(wide.dc(), 1, 1, &rcWide));
    for (int y = 0; y < frame.cy; ++y)
    {
        for (int x = 0; x < margins.left; ++x)
            EXPECT_EQ(narrow.Rgb(x, y), wide.Rgb(x, y)) << x << "," << y;
        // Here x counts inwards from the right edge: x = 0 compares the narrow canvas's last
        // column with column 299 of the wide one.
        for (int x = 0; x < margins.right; ++x)
            EXPECT_EQ(narrow.Rgb(frame.cx - 1 - x, y), wide.Rgb(299 - x, y)) << x << "," << y;
    }
    // The rounded top corners are transparent, so a region can cut them away.
    EXPECT_EQ(kBackground, wide.Rgb(0, 0));
    EXPECT_EQ(kBackground, wide.Rgb(299, 0));
    // Halfway along, the caption must be painted from its first row to its last, so the background
    // at the corners is not just an undrawn strip.
    EXPECT_NE(kBackground, wide.Rgb(150, 0));
    EXPECT_NE(kBackground, wide.Rgb(150, frame.cy - 1));
    // Active and inactive captions differ.
    DibCanvas inactive(300, frame.cy, kBackground);
    ASSERT_TRUE(window->DrawThemeBackground(inactive.dc(), 1, 2, &rcWide));
    EXPECT_NE(wide.Rgb(150, frame.cy / 2), inactive.Rgb(150, frame.cy / 2));
}

// WCAG's contrast ratio of two colours (1 to 21).
double ContrastRatio(COLORREF a, COLORREF b)
{
    // Relative luminance: each channel is made linear first, then weighted. The weights add up to
    // 1, so white gives 1 and black 0.
    auto luminance = [](COLORREF c) {
        auto channel = [](int v) {
            const double x = v / 255.0;
            // The sRGB curve: a straight line near black and a power above it.
            return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    // Taking the larger value first makes the order of the arguments irrelevant. The 0.05 avoids a
    // division by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// An inactive caption's text reads against every pixel of its caption, top to bottom, for every
// caption part (a near-white text on the light inactive gradient read at 1.1 to 1).
TEST_P(ShippedSkinsTest, InactiveCaptionTextReadsOnItsCaption)
{
    const int kInactive = 2;
    const int kCaptionParts[] = {1, 3, 5};
    CWVPSkinManagerClass* window = manager.GetSkinClass(L"WINDOW");
    ASSERT_NE(nullptr, window);
    for (int part : kCaptionParts)
    {
        const COLORREF text = window->GetThemeColor(part, kInactive, kSkinPropTextColor, CLR_INVALID);
        ASSERT_NE(CLR_INVALID, text) << "part " << part;
        SIZE frame = {};
        ASSERT_TRUE(window->GetThemePartSize(part, kInactive, nullptr, CWVPSkinManagerClass::kSizeTrue, frame));
        DibCanvas caption(300, frame.cy, kBackground);
        RECT rc = {0, 0, 300, frame.cy};
        ASSERT_TRUE(window->DrawThemeBackground(caption.dc(), part, kInactive, &rc));
        // The highest ratio there is, so the first row sampled can only lower it.
        double least = 21;
        // Samples column 150, well away from the corners, and leaves out the first and last rows.
        for (int y = 1; y < frame.cy - 1; ++y)
        {
            const DWORD pixel = caption.Rgb(150, y);
            // The pixel is 0xRRGGBB and a COLORREF is 0x00BBGGRR, so the channels are taken apart
            // and put together again: 0x112233 becomes RGB(0x11, 0x22, 0x33).
            least = std::min(least, ContrastRatio(text, RGB(pixel >> 16, (pixel >> 8) & 0xFF, pixel & 0xFF)));
        }
        // 4.5 to 1 is WCAG's AA minimum for text of normal size.
        EXPECT_GE(least, 4.5) << "part " << part << ", text " << std::hex << text;
    }
}

// Draws a small window of every kind of part into build/skins/preview-<skin>.bmp, so that people
// can judge the look, and checks that the parts land where they were put.
TEST_P(ShippedSkinsTest, DrawsAPreviewWindow)
{
    const int w = 360, h = 230;
    COLORREF face = manager.GetMetrics()->GetColor(COLOR_BTNFACE);
    // The same colour in the two byte orders: the COLORREF fills the canvas, this one is compared
    // with the pixels read back.
    DWORD faceRgb = DWORD(GetRValue(face)) << 16 | DWORD(GetGValue(face)) << 8 | GetBValue(face);
    DibCanvas canvas(w, h, face);
    auto part = [&](const wchar_t* cls, int partId, int state, RECT rc) {
        EXPECT_TRUE(manager.GetSkinClass(cls)->DrawThemeBackground(canvas.dc(), partId, state, &rc));
    };
    // The text colour is not set here but by SetTextColor before a group of labels. The old font
    // is put back after each call so that uiFont is free to be deleted at the end.
    auto text = [&](const wchar_t* cls, int partId, int state, const wchar_t* label, RECT rc, HFONT font, DWORD flags) {
        HGDIOBJ old = SelectObject(canvas.dc(), font);
        manager.GetSkinClass(cls)->DrawThemeText(canvas.dc(), partId, state, label, flags, &rc);
        SelectObject(canvas.dc(), old);
    };
    CWVPSkinManagerMetrics* metrics = manager.GetMetrics();
    // A negative height asks for the height of the characters, not of the whole cell.
    HFONT uiFont = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    const int top = 29, border = 4;
    part(L"WINDOW", 1, 1, {0, 0, w, top});
    part(L"WINDOW", 7, 1, {0, top, border, h - border});
    part(L"WINDOW", 8, 1, {w - border, top, w, h - border});
    part(L"WINDOW", 9, 1, {0, h - border, w, h});
    SetTextColor(canvas.dc(), manager.GetThemeSysColor(1610));
    text(L"WINDOW", 1, 1, L"Reelwright", {border + 6, 4, 200, top}, metrics->m_fntCaption,
         DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The three buttons are 21 pixels wide and set every 23 from the right: 333 to 354, 310 to 331
    // and 287 to 308, with gaps of 2.
    part(L"WINDOW", 18, 1, {w - border - 23, 5, w - border - 2, 26});
    part(L"WINDOW", 17, 2, {w - border - 46, 5, w - border - 25, 26});
    part(L"WINDOW", 15, 1, {w - border - 69, 5, w - border - 48, 26});

    SetTextColor(canvas.dc(), manager.GetMetrics()->GetColor(COLOR_BTNTEXT));
    const wchar_t* labels[] = {L"Convert", L"Preview", L"Default"};
    const int states[] = {1, 2, 5};
    for (int i = 0; i < 3; ++i)
    {
        // Buttons 76 wide at a step of 82: the second runs from 94 to 170, 6 pixels after the
        // first.
        RECT rc = {12 + i * 82, 40, 88 + i * 82, 63};
        part(L"BUTTON", 1, states[i], rc);
        text(L"BUTTON", 1, states[i], labels[i], rc, uiFont, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    part(L"BUTTON", 3, 5, {12, 74, 25, 87});
    text(L"BUTTON", 3, 5, L"Two passes", {30, 72, 120, 89}, uiFont, DT_SINGLELINE | DT_VCENTER);
    part(L"BUTTON", 3, 2, {12, 94, 25, 107});
    text(L"BUTTON", 3, 2, L"Keep the size", {30, 92, 120, 109}, uiFont, DT_SINGLELINE | DT_VCENTER);
    part(L"BUTTON", 2, 5, {130, 74, 143, 87});
    text(L"BUTTON", 2, 5, L"Video", {148, 72, 220, 89}, uiFont, DT_SINGLELINE | DT_VCENTER);
    part(L"BUTTON", 2, 1, {130, 94, 143, 107});
    text(L"BUTTON", 2, 1, L"Audio only", {148, 92, 220, 109}, uiFont, DT_SINGLELINE | DT_VCENTER);

    part(L"EDIT", 1, 5, {12, 116, 250, 137});
    text(L"EDIT", 1, 5, L"C:\\Videos\\holiday.mp4", {16, 116, 246, 137}, uiFont, DT_SINGLELINE | DT_VCENTER);
    part(L"PROGRESS", 1, 1, {12, 144, 250, 160});
    part(L"PROGRESS", 3, 1, {14, 146, 150, 158});
    for (int i = 0; i < 3; ++i)
        part(L"TAB", 5, i == 0 ? 3 : 1, {12 + i * 64, 168, 74 + i * 64, 189});
    // Starts at row 188, the last row of the tabs above, and is drawn after them so that it covers
    // their lower edge.
    part(L"TAB", 9, 1, {12, 188, 250, 220});
    part(L"TRACKBAR", 1, 1, {40, 202, 220, 206});
    part(L"TRACKBAR", 4, 2, {120, 194, 131, 214});

    // 360 - 4 - 17 = 339: a column 17 wide just inside the right border.
    const int sx = w - border - 17;
    part(L"SCROLLBAR", 1, 1, {sx, top, sx + 17, top + 17});
    // Fills what the two end pieces leave free: rows 46 to 209, with the first piece ending at 46
    // and the last one starting at 209.
    part(L"SCROLLBAR", 6, 1, {sx, top + 17, sx + 17, h - border - 17});
    part(L"SCROLLBAR", 3, 2, {sx, top + 40, sx + 17, top + 90});
    // Same rectangle as part 3 and drawn over it, so it has to come later; both lie on top of part
    // 6.
    part(L"SCROLLBAR", 9, 2, {sx, top + 40, sx + 17, top + 90});
    part(L"SCROLLBAR", 1, 5, {sx, h - border - 17, sx + 17, h - border});
    part(L"COMBOBOX", 1, 1, {262, 116, 279, 137});
    DeleteObject(uiFont);

    // The caption's rounded corners stay transparent; the parts landed where they were put.
    EXPECT_EQ(faceRgb, canvas.Rgb(0, 0));
    // The points probe the caption, the first push button (12 to 88 by 40 to 63) and scroll bar
    // part 3 (rows 69 to 119). Moving those parts means moving the points.
    EXPECT_NE(faceRgb, canvas.Rgb(w / 2, 2));
    EXPECT_NE(faceRgb, canvas.Rgb(50, 52));
    EXPECT_NE(faceRgb, canvas.Rgb(sx + 8, top + 60));

    // Written as a 32-bit BMP for people to look at.
    std::string path = std::string(RW_BINARY_DIR) + "/skins/preview-" + GetParam().folder + ".bmp";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    // 0x4D42 is written low byte first, as the letters BM. The headers take 14 + 40 = 54 bytes,
    // which is the pixel offset, and the file size is 54 + 360 * 230 * 4 = 331254.
    BITMAPFILEHEADER file = {0x4D42, DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + w * h * 4), 0, 0,
                             DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
    // The negative height says that the rows run from the top down, as in the canvas. At 32 bits a
    // row needs no padding, so the pixels can be written in one block.
    BITMAPINFOHEADER info = {sizeof info, w, -h, 1, 32, BI_RGB};
    // GDI may still hold batched drawing; it has to be finished before the bits are read directly
    // from memory.
    GdiFlush();
    fwrite(&file, sizeof file, 1, f);
    fwrite(&info, sizeof info, 1, f);
    fwrite(canvas.bits(), 4, size_t(w) * h, f);
    fclose(f);
}

// Every state of the button parts has its own label colour: the disabled ones grey (the skin's
// grey-text colour), the others not.
TEST_P(ShippedSkinsTest, ButtonLabelsTakeTheStateColours)
{
    struct LabelPart
    {
        int part;
        int states;
        int disabledEvery; // a disabled state every n states, starting at disabledFirst
        int disabledFirst;
    };
    // Disabled states by part: 4 for part 1; 4 and 8 for part 2; 4, 8 and 12 for part 3; 2 for
    // part 4. Part 4 has two states of text here although its image has a single frame.
    const LabelPart kParts[] = {{1, 5, 5, 4}, {2, 8, 4, 4}, {3, 12, 4, 4}, {4, 2, 2, 2}};
    CWVPSkinManagerClass* button = manager.GetSkinClass(L"BUTTON");
    ASSERT_NE(nullptr, button);
    COLORREF gray = manager.GetMetrics()->GetColor(COLOR_GRAYTEXT);
    for (const LabelPart& p : kParts)
    {
        for (int state = 1; state <= p.states; ++state)
        {
            COLORREF text = button->GetThemeColor(p.part, state, kSkinPropTextColor, CLR_INVALID);
            // The lower bound matters because a negative multiple also leaves remainder 0: with a
            // first state of 6 and a step of 5, state 1 would pass the first condition.
            bool disabled = (state - p.disabledFirst) % p.disabledEvery == 0 && state >= p.disabledFirst;
            ASSERT_NE(CLR_INVALID, text) << "part " << p.part << " state " << state;
            if (disabled)
                EXPECT_EQ(gray, text) << "part " << p.part << " state " << state;
            else
                EXPECT_NE(gray, text) << "part " << p.part << " state " << state;
        }
        COLORREF normal = button->GetThemeColor(p.part, 1, kSkinPropTextColor, CLR_INVALID);
        COLORREF off = button->GetThemeColor(p.part, p.disabledFirst, kSkinPropTextColor, CLR_INVALID);
        EXPECT_NE(normal, off) << "a disabled label differs from an enabled one, part " << p.part;
    }
}

// With no name generator the tests end in the index into kSkins: /0 is blue and /1 is aqua.
INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkinsTest, ::testing::ValuesIn(kSkins));

TEST(ShippedSkins, BlueAndAquaShareGeometryButNotColours)
{
    // Both managers are alive at once, so the comparison also needs one load to leave the other
    // skin's values alone.
    CWVPSkinManager blue, aqua;
    for (CWVPSkinManager* m : {&blue, &aqua})
        m->GetResourceFile()->m_hCallerModule = GetModuleHandleW(nullptr);
    ASSERT_TRUE(blue.LoadSkin(nullptr, L"NORMALBLUE_INI"));
    ASSERT_TRUE(aqua.LoadSkin(nullptr, L"NORMALAQUA_INI"));
    EXPECT_EQ(blue.GetSchema()->GetPropertyCount(), aqua.GetSchema()->GetPropertyCount());
    EXPECT_NE(blue.GetMetrics()->GetColor(COLOR_ACTIVECAPTION), aqua.GetMetrics()->GetColor(COLOR_ACTIVECAPTION));
    for (const ImagePart& p : kImageParts)
    {
        CString cls(p.cls);
        SIZE a = {}, b = {};
        blue.GetSkinClass(cls)->GetThemePartSize(p.part, 1, nullptr, CWVPSkinManagerClass::kSizeTrue, a);
        aqua.GetSkinClass(cls)->GetThemePartSize(p.part, 1, nullptr, CWVPSkinManagerClass::kSizeTrue, b);
        EXPECT_EQ(a.cx, b.cx);
        EXPECT_EQ(a.cy, b.cy);
    }
}

// The screen's scale a skin is loaded at, for as long as the scope lives.
class ScreenDpiScope
{
  public:
    explicit ScreenDpiScope(int dpi)
    {
        CWVPSkinManagerValidator::s_screenDpi = dpi;
    }
    ~ScreenDpiScope()
    {
        // Sets 0 and not the earlier value, so these scopes must not be nested.
        CWVPSkinManagerValidator::s_screenDpi = 0;
    }
};

// Each skin at the common screen scales (100 to 200 %): it loads, its fonts take the screen's scale,
// and its caption, small caption and scroll bars take the same scale, the captions no lower than
// their fonts (and the bold caption fonts are asked for bold at every scale).
TEST(ShippedSkins, LoadAtEveryScreenScale)
{
    struct Scale
    {
        int dpi;
        int captionPixels; // the 8-point caption fonts' height at that scale
    };
    // 8 points are 8 * dpi / 72 pixels, rounded: 10.67 gives 11, 13.33 gives 13, then exactly 16,
    // and 21.33 gives 21.
    const Scale kScales[] = {{96, 11}, {120, 13}, {144, 16}, {192, 21}};
    for (const Scale& scale : kScales)
        for (const ShippedSkin& skin : kSkins)
        {
            SCOPED_TRACE(std::string(skin.folder) + " at " + std::to_string(scale.dpi) + " dpi");
            // Declared before the manager, so the scale is in place for the load and is reset
            // after the manager is destroyed.
            ScreenDpiScope dpi(scale.dpi);
            CWVPSkinManager manager;
            manager.GetResourceFile()->m_hCallerModule = GetModuleHandleW(nullptr);
            ASSERT_TRUE(manager.LoadSkin(nullptr, skin.ini)) << rwtest::Utf8(manager.GetLoadFault());
            CWVPSkinManagerSchema* schema = manager.GetSchema();
            const CWVPSkinManagerMetrics* metrics = manager.GetMetrics();
            struct Bar
            {
                // A font of 0 marks a bar without text, for which the font checks are skipped. The
                // caption metrics are one pixel more than the bar height in the schema, hence the
                // - 1 for those two.
                int font, height, drawn;
            } bars[] = {{kSkinPropCaptionFont, kSkinPropCaptionBarHeight, metrics->m_cyCaption - 1},
                        {kSkinPropSmallCaptionFont, kSkinPropSmCaptionBarHeight, metrics->m_cySmallCaption - 1},
                        {0, kSkinPropScrollBarWidth, metrics->m_cxVScroll},
                        {0, kSkinPropScrollBarHeight, metrics->m_cyHScroll}};
            for (const Bar& bar : bars)
            {
                int given = 0;
                ASSERT_EQ(S_OK, schema->GetIntProperty(kSkinClassSysMetrics, 0, 0, bar.height, given));
                // The schema's sizes are still those for 96 dpi, so the test scales them itself.
                // MulDiv rounds to the nearest: 25 at 120 dpi is 31.25, so 31.
                EXPECT_EQ(MulDiv(given, scale.dpi, 96), bar.drawn) << "property " << bar.height;
                if (!bar.font)
                    continue;
                LOGFONTW font;
                ASSERT_EQ(S_OK, schema->GetFontProperty(kSkinClassSysMetrics, 0, 0, bar.font, font));
                // Unlike the sizes, the font comes from the schema already scaled. The minus sign
                // means character height.
                EXPECT_EQ(-scale.captionPixels, font.lfHeight) << "font " << bar.font;
                EXPECT_EQ(FW_BOLD, font.lfWeight) << "font " << bar.font;
                // The + 1 gives back the pixel taken off above, so the font is held against the
                // full caption metric.
                EXPECT_LE(CWVPSkinManagerValidator::GetFontHeight(font), bar.drawn + 1) << "font " << bar.font;
            }
        }
}

// Wine's own "Light" visual style is written in the same class-data schema, with 32-bit bitmaps
// behind V4 and V5 headers.
TEST(ShippedSkins, WineLightThemeLoadsAndDraws)
{
    WCHAR windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    CString path = CString(windows) + L"\\resources\\themes\\light\\light.msstyles";
    // The theme is not part of this project, so where it is absent the test is skipped and not
    // failed.
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this prefix has no Light theme";
    CWVPSkinManager manager;
    // The path names the file to load from, so no caller module is set here, unlike the other
    // loads.
    ASSERT_TRUE(manager.LoadSkin(path, L"BLUE_INI")) << rwtest::Utf8(manager.GetLoadFault());
    EXPECT_GT(manager.GetSchema()->GetPropertyCount(), 300);
    EXPECT_EQ(RGB(245, 245, 245), manager.GetMetrics()->GetColor(COLOR_BTNFACE));
    struct Part
    {
        const wchar_t* cls;
        int part, state;
    } parts[] = {{L"BUTTON", 1, 1},    {L"BUTTON", 1, 3}, {L"BUTTON", 3, 5},   {L"BUTTON", 2, 1}, {L"SCROLLBAR", 1, 1},
                 {L"SCROLLBAR", 2, 1}, {L"TAB", 1, 3},    {L"PROGRESS", 1, 1}, {L"EDIT", 1, 1},   {L"HEADER", 1, 1}};
    int drawn = 0;
    for (const Part& p : parts)
    {
        CWVPSkinManagerClass* skinClass = manager.GetSkinClass(p.cls);
        ASSERT_NE(nullptr, skinClass);
        // A true size is asked for just where the background is an image; the other parts go
        // straight to the drawing check.
        if (skinClass->GetThemeEnumValue(p.part, p.state, kSkinPropBgType, 0) == kSkinBgImageFile)
        {
            SIZE size = {};
            EXPECT_TRUE(skinClass->GetThemePartSize(p.part, p.state, nullptr, CWVPSkinManagerClass::kSizeTrue, size))
                << "part " << p.part;
        }
        DibCanvas canvas(60, 40, kBackground);
        RECT rc = {0, 0, 60, 40};
        // The call has to report success and leave something painted. A failure is recorded
        // without ending the loop, so one run names each part that drew nothing.
        if (skinClass->DrawThemeBackground(canvas.dc(), p.part, p.state, &rc) && canvas.Painted() > 0)
            ++drawn;
        else
            ADD_FAILURE() << "part " << p.part << " state " << p.state << " drew nothing";
    }
    EXPECT_EQ(int(sizeof parts / sizeof parts[0]), drawn);
}

} // namespace
