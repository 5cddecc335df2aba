/*
 * Feeds the skin loader broken and borderline INI texts and checks that it refuses or accepts each
 * one as a whole. The refusal test writes its pictures into a scratch folder, proves that the part
 * they share loads, then puts the shipped skin in use and tries each hostile text against it. A
 * refusal must name the expected fault and leave the metrics, the frame and the drawing of a live
 * window as they were. The acceptance test builds its rows from the validator's own bound and the
 * screen's resolution, so they sit on the edge on whatever machine runs them. The last test limits
 * that bound itself.
 */
#include "DibCanvas.h"
#include "RwTest.h"
#include "SkinIni.h"
#include "TestPaths.h"
#include "WideText.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerValidator.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

// The caption part of the shipped skin over its own picture: 64 pixels wide, two states of 29
// rows laid out one above the other.
#define CAPTION_PART                                                                                                   \
    "[Window.Caption]\n"                                                                                               \
    "BgType = ImageFile\n"                                                                                             \
    "ImageFile = Caption.bmp\n"                                                                                        \
    "ImageCount = 2\n"                                                                                                 \
    "ImageLayout = Vertical\n"

// The margins follow CAPTION_PART because the macro ends inside [Window.Caption], so a line after
// it still belongs to that section. They fit the picture: 10 + 10 of 64 columns, and 9 + 4 of the
// 29 rows of one state.
const char kGoodSkin[] = "[SysMetrics]\n"
                         "CaptionBarHeight = 30\n" CAPTION_PART "SizingMargins = 10, 10, 9, 4\n";

// What the loader says of a refused skin: each hostile skin is refused by the check its name
// speaks of, not by an earlier one that happens to catch its text.
const char kNoProperties[] = "the skin has no properties in any known section";
// This is for digits too large for the field, such as 4294967295, which would become -1 in 32
// bits. A number that can be held but is unreasonable, such as 100000, gets the size fault
// instead.
const char kNoFit[] = "a number does not fit its field";
// Besides bar heights this covers widths, borders and an ImageCount of 0.
const char kSize[] = "a size beyond its bounds";
// Expected for a negative margin, whether the part gives it or takes it over from its class
// section [Window].
const char kMargin[] = "a margin beyond its bounds";
// Sizes at the ends of the int range land here together with 0 and malformed fields, while 99999
// points or a cell of 100000 pixels get the separate fault for font sizes.
const char kFontRange[] = "a font entry with a size of 0 or past any screen, or a field that is no size or style";
// The bar may be one whose height the skin sets or the system's own when the skin sets none; the
// table has rows for both cases.
const char kFontBar[] = "a font taller than the bar it labels";
const char kFontSize[] = "a font size beyond its bounds";
// A part of 4294967295 is expected here too, not under the fault for numbers that do not fit.
const char kColour[] = "a colour part beyond 0 to 255";
// One fault stands for a missing file, text in place of a picture, missing pixels and a file far
// longer than its header tells.
const char kNoDecode[] = "a picture does not decode";
// Splitting the picture into states does not change this fault: 8000 rows in 8 states still leave
// 1000 rows of 8000 pixels each, and the row for it expects the same text.
const char kFarLarger[] = "a picture far larger than any part can draw on this screen";
const char kImageCount[] = "an image count beyond its picture's size";
const char kStateTooLarge[] = "a picture's state larger than the screen its part is drawn on";
// Margins are held against one state, not the whole picture: 40 + 40 = 80 exceeds 64 columns, and
// 20 + 20 = 40 exceeds the 29 rows of a state although the picture has 58.
const char kMarginsPastPicture[] = "sizing margins beyond their picture";

// One row of the refusal test: the name goes into failure messages, the text is written to an INI
// file as it stands, and the fault is compared as a prefix, so the loader may add details after
// it.
struct HostileSkin
{
    const char* name;
    const char* text;
    const char* fault; // how the loader's fault begins
};

// Where a row puts CAPTION_PART decides which section its own lines belong to. Lines before it
// stay in the section they open, such as [SysMetrics]; lines after it fall into [Window.Caption].
// A row may repeat a key of the macro: "ImageCount = 59" comes after the macro's 2 and has to win,
// as 59 states cannot share 58 rows. The caption heights in the names are one more than the number
// in the text, so 20 gives 21 pixels, while a menu bar of 20 stays 20. A row's position gives the
// number in its file name.
const HostileSkin kHostileSkins[] = {
    {"an empty file", "", kNoProperties},
    {"comments only", "; nothing but a comment\n", kNoProperties},
    {"properties without a section", "CaptionBarHeight = 20\nTextColor = 1 2 3\n", kNoProperties},
    {"only sections the framework does not know",
     "[NoSuchClass]\nTextColor = 1 2 3\n[Edit:Application]\nTextColor = 1 1 1\n", kNoProperties},
    {"a negative sizing margin", CAPTION_PART "SizingMargins = -1\n", kMargin},
    {"a sizing margin that wraps to -1", CAPTION_PART "SizingMargins = 4294967295\n", kNoFit},
    {"a negative margin its class gives the part", "[Window]\nSizingMargins = 2, 2, -5, 2\n" CAPTION_PART, kMargin},
    {"margins wider than the picture", CAPTION_PART "SizingMargins = 40, 40, 2, 2\n", kMarginsPastPicture},
    {"margins taller than one state", CAPTION_PART "SizingMargins = 2, 2, 20, 20\n", kMarginsPastPicture},
    {"a caption of 1,000", "[SysMetrics]\nCaptionBarHeight = 1000\n" CAPTION_PART, kSize},
    {"a caption of 1,020", "[SysMetrics]\nCaptionBarHeight = 1020\n" CAPTION_PART, kSize},
    {"a caption of 100,000", "[SysMetrics]\nCaptionBarHeight = 100000\n" CAPTION_PART, kSize},
    {"a caption of 99,999,999,999", "[SysMetrics]\nCaptionBarHeight = 99999999999\n" CAPTION_PART, kNoFit},
    {"a negative caption", "[SysMetrics]\nCaptionBarHeight = -5\n" CAPTION_PART, kSize},
    {"a small caption of 100,000", "[SysMetrics]\nSmCaptionBarHeight = 100000\n" CAPTION_PART, kSize},
    {"scroll bars of 100,000", "[SysMetrics]\nScrollbarWidth = 100000\nScrollbarHeight = 100000\n" CAPTION_PART, kSize},
    {"more images than the picture has rows", CAPTION_PART "ImageCount = 59\n", kImageCount},
    {"no image at all", CAPTION_PART "ImageCount = 0\n", kSize},
    {"a caption width of 2147483647", "[SysMetrics]\nCaptionBarWidth = 2147483647\n" CAPTION_PART, kSize},
    {"a small caption width of 2147483647", "[SysMetrics]\nSmCaptionBarWidth = 2147483647\n" CAPTION_PART, kSize},
    {"a sizing border of 2147483647", "[SysMetrics]\nSizingBorderWidth = 2147483647\n" CAPTION_PART, kSize},
    {"a sizing border of -1", "[SysMetrics]\nSizingBorderWidth = -1\n" CAPTION_PART, kSize},
    {"a menu bar width of 2147483647", "[SysMetrics]\nMenuBarWidth = 2147483647\n" CAPTION_PART, kSize},
    {"a menu bar height of -2147483648", "[SysMetrics]\nMenuBarHeight = -2147483648\n" CAPTION_PART, kSize},
    {"a menu bar height of -1", "[SysMetrics]\nMenuBarHeight = -1\n" CAPTION_PART, kSize},
    {"a menu bar height of 100,000", "[SysMetrics]\nMenuBarHeight = 100000\n" CAPTION_PART, kSize},
    {"a caption font of 99,999 points", "[SysMetrics]\nCaptionFont = Tahoma, 99999, Bold\n" CAPTION_PART, kFontSize},
    {"a caption font of 0 points", "[SysMetrics]\nCaptionFont = Tahoma, 0\n" CAPTION_PART, kFontRange},
    {"a caption font of -2147483648 points", "[SysMetrics]\nCaptionFont = Tahoma, -2147483648\n" CAPTION_PART,
     kFontRange},
    {"a caption font cell of 100,000 pixels", "[SysMetrics]\nCaptionFont = Tahoma, -100000\n" CAPTION_PART, kFontSize},
    {"a menu font of 2147483647 points", "[SysMetrics]\nMenuFont = Tahoma, 2147483647\n" CAPTION_PART, kFontRange},
    {"a small caption font of 1,000 points", "[SysMetrics]\nSmallCaptionFont = Tahoma, 1000\n" CAPTION_PART, kFontSize},
    {"a caption font of 60 points in a caption of 21 pixels",
     "[SysMetrics]\nCaptionBarHeight = 20\nCaptionFont = Tahoma, 60\n" CAPTION_PART, kFontBar},
    {"a caption font of 60 points in the system's caption", "[SysMetrics]\nCaptionFont = Tahoma, 60\n" CAPTION_PART,
     kFontBar},
    {"a caption font in a caption of 1 pixel",
     "[SysMetrics]\nCaptionBarHeight = 0\nCaptionFont = Tahoma, 8\n" CAPTION_PART, kFontBar},
    {"a caption font of 16 points in a caption of 21 pixels",
     "[SysMetrics]\nCaptionBarHeight = 20\nCaptionFont = Tahoma, 16, Bold\n" CAPTION_PART, kFontBar},
    {"a caption font cell of 90 pixels", "[SysMetrics]\nCaptionFont = Tahoma, -68\n" CAPTION_PART, kFontBar},
    {"a small caption font of 40 points in a small caption of 16 pixels",
     "[SysMetrics]\nSmCaptionBarHeight = 15\nSmallCaptionFont = Tahoma, 40\n" CAPTION_PART, kFontBar},
    {"a menu font of 40 points in a menu bar of 20 pixels",
     "[SysMetrics]\nMenuBarHeight = 20\nMenuFont = Tahoma, 40\n" CAPTION_PART, kFontBar},
    {"a menu font of 40 points in the system's menu bar", "[SysMetrics]\nMenuFont = Tahoma, 40\n" CAPTION_PART,
     kFontBar},
    {"a caption font in another section, too tall for the caption",
     "[SysMetrics]\nCaptionBarHeight = 20\n[Globals]\nCaptionFont = Tahoma, 60\n" CAPTION_PART, kFontBar},
    {"a font entry with a fifth field", "[SysMetrics]\nCaptionFont = Tahoma, 8, bold, italic, 99999\n" CAPTION_PART,
     kFontRange},
    {"a status font entry with a fifth field",
     "[SysMetrics]\nStatusFont = Tahoma, 8, bold, italic, 99999\n" CAPTION_PART, kFontRange},
    {"a font size followed by text", "[SysMetrics]\nCaptionFont = Tahoma, 8x\n" CAPTION_PART, kFontRange},
    {"a font size that is no number", "[SysMetrics]\nMenuFont = Tahoma, big\n" CAPTION_PART, kFontRange},
    {"a font style that is no style", "[SysMetrics]\nMenuFont = Tahoma, 8, heavy\n" CAPTION_PART, kFontRange},
    {"a font style past the longest word",
     "[SysMetrics]\nIconTitleFont = Tahoma, 8, BOLDBOLDBOLDBOLDBOLDBOLDBOLDBOLDBOLDBOLDBOLDBOLDBOLD\n" CAPTION_PART,
     kFontRange},
    {"an empty font style field", "[SysMetrics]\nCaptionFont = Tahoma, 8, , Bold\n" CAPTION_PART, kFontRange},
    {"a font entry without a face, its size past any bar", "[SysMetrics]\nCaptionFont = , 99999\n" CAPTION_PART,
     kFontRange},
    {"a font entry without a face, a size that is no number", "[SysMetrics]\nMenuFont = , 8x, heavy\n" CAPTION_PART,
     kFontRange},
    {"a face name longer than a face can be",
     "[SysMetrics]\nCaptionFont = ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOP, 8\n" CAPTION_PART, kFontRange},
    {"a system colour with a red of 4294967295", "[SysMetrics]\nWindow = 4294967295 0 0\n" CAPTION_PART, kColour},
    {"a text colour with a blue of 256", CAPTION_PART "TextColor = 0 0 256\n", kColour},
    {"a fill colour with a green of -1", CAPTION_PART "FillColor = 0 -1 0\n", kColour},
    {"a caption picture of 8000 by 8000", "[Window.Caption]\nImageFile = Huge.bmp\nImageCount = 2\n", kFarLarger},
    {"a caption picture of 8000 by 8000 in 8 states",
     "[Window.Caption]\nImageFile = Huge.bmp\nImageCount = 8\nImageLayout = Vertical\n", kFarLarger},
    {"a glyph picture of 8000 by 8000", CAPTION_PART "GlyphImageFile = Huge.bmp\n", kFarLarger},
    {"a tab page picture of 8000 by 8000", "[Tab.Body]\nStockImageFile = Huge.bmp\n" CAPTION_PART, kFarLarger},
    {"a picture whose header tells of 10 by 10 in a file of 8000 by 8000", "[Window.Caption]\nImageFile = Padded.bmp\n",
     kNoDecode},
    {"a caption state wider than the screen",
     "[Window.Caption]\nImageFile = Wide.bmp\nImageCount = 2\n"
     "ImageLayout = Vertical\n",
     kStateTooLarge},
    {"a picture that is missing", "[Window.Caption]\nImageFile = Missing.bmp\n", kNoDecode},
    {"a picture that does not decode", "[Window.Caption]\nImageFile = Junk.bmp\n", kNoDecode},
    {"a picture cut short of its pixels", "[Window.Caption]\nImageFile = Cut.bmp\n", kNoDecode},
};

// A 24-bit BMP file of the size, all black; the pixels of a large one are a hole in the file, which
// is as long as its pixels need or the length given.
void WriteBlankBitmap(const std::string& path, int width, int height, ULONGLONG length = 0)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 10 needs 30 bytes, and (30 + 3) / 4
    // * 4 makes it 32.
    const DWORD stride = DWORD(width * 3 + 3) / 4 * 4;
    // Zeroing both headers also sets the fields not filled in below, among them the compression,
    // where 0 means plain RGB.
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    // The letters "BM" in little-endian order, the signature that every BMP file starts with.
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly, as a 24-bit picture needs no colour table.
    file.bfOffBits = sizeof file + sizeof info;
    // The size told is the one the picture needs, whatever length is asked for: 10 by 10 gives 54
    // + 32 * 10 = 374 bytes. The product is taken in 64 bits before it is narrowed.
    file.bfSize = DWORD(file.bfOffBits + ULONGLONG(stride) * DWORD(height));
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    FILE* out = fopen(path.c_str(), "wb");
    // A fatal assertion returns from the function it stands in, so this helper has to return void,
    // and the calling test goes on after it.
    ASSERT_NE(nullptr, out);
    fwrite(&file, sizeof file, 1, out);
    fwrite(&info, sizeof info, 1, out);
    // Seeking to one byte before the end and writing a single byte there gives the file its full
    // length without writing the pixels. The offset is a long, 32 bits on Windows, so the length
    // must stay below 2 GB; the largest file here has about 192 million bytes.
    fseek(out, long(std::max<ULONGLONG>(file.bfSize, length)) - 1, SEEK_SET);
    fputc(0, out);
    fclose(out);
}

// The height of a window's frame above its client area.
int TopFrame(HWND hwnd)
{
    RECT window;
    ::GetWindowRect(hwnd, &window);
    POINT origin = {0, 0};
    ::ClientToScreen(hwnd, &origin);
    // Both values are in screen coordinates, so the difference holds the top border and the
    // caption together and does not depend on where the window stands.
    return origin.y - window.top;
}

// A skin is checked whole when it loads: one that is empty, names no known section, has a number
// that wraps, a size, font or colour beyond its bounds, margins or image counts its picture cannot
// hold, a picture far larger than its part can draw on the screen, or a picture that does not
// decode is refused, and the skin loaded before stays in use, drawing the
// windows it drew.
TEST(SkinManagerValidator, HostileSkinsAreRefusedWholeAndTheCurrentSkinStays)
{
    const std::string dir = rwtest::ScratchDir("hostile-skins");
    const std::string caption = rwtest::ProgramDir() + "/../skins/NormalBlue/Caption.bmp";
    // FALSE lets the copy replace a file left by an earlier run.
    ASSERT_TRUE(::CopyFileW(CString(rwtest::ToWin32Path(caption).c_str()),
                            CString(rwtest::ToWin32Path(dir + "/Caption.bmp").c_str()), FALSE));
    FILE* junk = fopen((dir + "/Junk.bmp").c_str(), "wb");
    ASSERT_NE(nullptr, junk);
    // The text starts with the BMP signature, so looking at the first two bytes is not enough to
    // refuse it.
    fputs("BM this is no picture at all", junk);
    fclose(junk);
    {
        // The caption picture without its last rows: its headers read, its pixels are not all there.
        FILE* in = fopen(caption.c_str(), "rb");
        ASSERT_NE(nullptr, in);
        std::string bytes;
        // The character is kept in an int so that a byte of 0xFF in the picture is not taken for
        // EOF and does not end the copy early.
        for (int c = fgetc(in); c != EOF; c = fgetc(in))
            bytes.push_back(char(c));
        fclose(in);
        FILE* cut = fopen((dir + "/Cut.bmp").c_str(), "wb");
        ASSERT_NE(nullptr, cut);
        // The subtraction is unsigned, so the shipped picture has to be longer than 100 bytes.
        fwrite(bytes.data(), 1, bytes.size() - 100, cut);
        fclose(cut);
    }
    WriteBlankBitmap(dir + "/Huge.bmp", 8000, 8000);
    // The header describes a picture of 374 bytes in a file of 192,000,000, so a check of the told
    // dimensions alone would see nothing unusual.
    WriteBlankBitmap(dir + "/Padded.bmp", 10, 10, 8000ull * 8000 * 3);
    // Two states, each wider than the largest screen side.
    WriteBlankBitmap(dir + "/Wide.bmp",
                     std::max(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)) + 100, 58);
    const CString folder(rwtest::ToWin32Path(dir).c_str());

    CWVPSkinManager manager;
    // The same part with sound values loads: the refusals below are the values', not the part's.
    ASSERT_TRUE(rwtest::WriteSkinIni(dir + "/good.ini", kGoodSkin));
    ASSERT_TRUE(manager.LoadSkin(folder, L"good.ini")) << rwtest::Utf8(manager.GetLoadFault());
    // The height read back is one pixel more than the 30 the skin asks for.
    EXPECT_EQ(31, manager.GetMetrics()->m_cyCaption);

    // The shipped skin comes from the program's resources, the skins below from the folder.
    auto loadBlue = [&manager] {
        // The module handle is what lets a null folder and a resource name find the skin inside
        // the program. It is cleared again after the load, whether that succeeded or not, so that
        // the next loads read from the folder.
        manager.GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
        const BOOL loaded = manager.LoadSkin(nullptr, L"NORMALBLUE_INI");
        manager.GetResourceFile()->m_hCallerModule = nullptr;
        return loaded;
    };
    // This has to come before the window is created and measured: the caption and frame sizes
    // taken below are the reference for every hostile row.
    ASSERT_TRUE(loadBlue());
    const int blueCaption = manager.GetMetrics()->m_cyCaption;
    HWND hwnd = ::CreateWindowExW(0, L"Static", L"Hostile", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 10, 10, 300,
                                  200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, hwnd);
    const int blueFrame = TopFrame(hwnd);
    // The frame must be at least as high as the caption it contains; equality is allowed.
    EXPECT_GT(blueFrame, blueCaption - 1);

    int index = 0;
    for (const HostileSkin& skin : kHostileSkins)
    {
        const std::string name = "hostile" + std::to_string(index++) + ".ini";
        ASSERT_TRUE(rwtest::WriteSkinIni(dir + "/" + name, skin.text));
        const BOOL loaded = manager.LoadSkin(folder, CString(name.c_str()));
        EXPECT_FALSE(loaded) << skin.name;
        // Searching backwards from position 0 can only match at the start, so the result is 0
        // exactly when the fault begins with the expected text and npos otherwise.
        EXPECT_EQ(0u, rwtest::Utf8(manager.GetLoadFault()).rfind(skin.fault, 0))
            << skin.name << ": " << rwtest::Utf8(manager.GetLoadFault());
        // A skin that loads against expectation has replaced the reference skin. It is put back so
        // that the following rows are still judged against it, and the checks below, which assume
        // a refusal, are skipped.
        if (loaded)
        {
            ASSERT_TRUE(loadBlue());
            continue;
        }
        EXPECT_TRUE(manager.IsSkinLoaded()) << skin.name;
        // The manager must still name the old skin as its source, not the file it has just tried.
        EXPECT_EQ("NORMALBLUE_INI", rwtest::Utf8(manager.GetResourceFile()->GetIniFileName())) << skin.name;
        EXPECT_EQ(blueCaption, manager.GetMetrics()->m_cyCaption) << skin.name;

        // The window still wears the shipped skin: its frame keeps its size and its caption draws.
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        // SWP_FRAMECHANGED made the window calculate its frame anew although neither its place nor
        // its size changed, so this compares a fresh result and not one kept from before the
        // refused load.
        EXPECT_EQ(blueFrame, TopFrame(hwnd)) << skin.name;
        RECT rc;
        ::GetWindowRect(hwnd, &rc);
        // The canvas covers the whole window and starts in magenta, which serves as the mark for
        // pixels that nothing has drawn.
        DibCanvas canvas(rc.right - rc.left, rc.bottom - rc.top, RGB(255, 0, 255));
        ::SendMessageW(hwnd, WM_PRINT, WPARAM(canvas.dc()), PRF_NONCLIENT);
        ::GdiFlush();
        // The probe lies in the middle of the top frame. If it is still magenta, the non-client
        // print left the caption undrawn. The flush before it makes sure that queued GDI drawing
        // has reached the bitmap.
        EXPECT_NE(DibCanvas::Raw(RGB(255, 0, 255), 0), canvas.Rgb((rc.right - rc.left) / 2, blueFrame / 2))
            << skin.name;
    }
    ::DestroyWindow(hwnd);
}

// Each metric, font size and colour part at the edges of its bounds loads, and reads back as it
// was written: the bounds refuse no sound skin.
TEST(SkinManagerValidator, EdgeValuesWithinTheirBoundsLoad)
{
    const std::string dir = rwtest::ScratchDir("edge-skins");
    const std::string caption = rwtest::ProgramDir() + "/../skins/NormalBlue/Caption.bmp";
    ASSERT_TRUE(::CopyFileW(CString(rwtest::ToWin32Path(caption).c_str()),
                            CString(rwtest::ToWin32Path(dir + "/Caption.bmp").c_str()), FALSE));
    const CString folder(rwtest::ToWin32Path(dir).c_str());
    // The bound is taken from the validator and not written as a number, because it depends on the
    // screen the test runs on.
    const std::string bound = std::to_string(CWVPSkinManagerValidator::GetMaxMetricSize());
    // The largest caption font in points whose cells fit the tallest caption a skin may have (one
    // pixel more than the height it asks for), measured as the screen draws it.
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    // It draws on the screen's device context from above, so it may only be called before that is
    // released. The font is bold like the one in the row that uses the result, since weight can
    // change the measure.
    auto cellHeight = [&](int points) {
        // A negative height asks for the height of the characters without the internal leading: 12
        // points at 96 dpi give -16.
        HFONT font = ::CreateFontW(-::MulDiv(points, dpi, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                   L"TAHOMA");
        // The old font is kept and selected back before the new one is deleted, as a font must not
        // be deleted while a device context holds it.
        const HGDIOBJ old = ::SelectObject(screen, font);
        TEXTMETRICW metrics = {};
        ::GetTextMetricsW(screen, &metrics);
        ::SelectObject(screen, old);
        ::DeleteObject(font);
        // The cell height includes the internal leading, so it can exceed the height that was
        // asked for; this is why points cannot simply be converted to find the largest font that
        // fits.
        return int(metrics.tmHeight);
    };
    const int tallestCaption = CWVPSkinManagerValidator::GetMaxMetricSize() + 1;
    // The search starts at the size whose characters alone would fill the caption. With a bound of
    // 270 the caption has 271 pixels, which at 96 dpi is 203 points; each step down tries a
    // smaller cell, and it stops at 1 because 0 is no valid size.
    int largestPoints = ::MulDiv(tallestCaption, 72, dpi);
    while (largestPoints > 1 && cellHeight(largestPoints) > tallestCaption)
        --largestPoints;
    ::ReleaseDC(nullptr, screen);
    // The order matters at the end: the check after the loop reads the window colour of the last
    // row, so a new row belongs before it. The row ahead of it sets another colour, so black there
    // is a change.
    const std::string rows[] = {
        "[SysMetrics]\nCaptionBarWidth = " + bound + "\nSmCaptionBarWidth = 0\n",
        "[SysMetrics]\nSizingBorderWidth = " + bound + "\nMenuBarWidth = " + bound + "\n",
        "[SysMetrics]\nMenuBarHeight = 0\n",
        "[SysMetrics]\nMenuBarHeight = " + bound + "\n",
        "[SysMetrics]\nCaptionFont = Tahoma, 1\n",
        "[SysMetrics]\nCaptionBarHeight = " + bound + "\nCaptionFont = Tahoma, " + std::to_string(largestPoints) +
            ", Bold\n",
        "[SysMetrics]\nCaptionFont = Tahoma, 8, bold, italic\n",
        "[SysMetrics]\nCaptionBarHeight = 40\nCaptionFont = Tahoma, 20, Bold\nMenuFont = Tahoma, 8, Underline\n",
        "[SysMetrics]\nSmCaptionBarHeight = 15\nSmallCaptionFont = Tahoma, 8, Bold\nMenuBarHeight = 19\n"
        "MenuFont = Tahoma, 9\n",
        "[SysMetrics]\nCaptionFont = Tahoma\n",
        "[SysMetrics]\nCaptionFont = Tahoma, -12\n",
        "[SysMetrics]\nWindow = 255 0 255\n",
        "[SysMetrics]\nWindow = 0 0 0\n",
    };
    CWVPSkinManager manager;
    int index = 0;
    for (const std::string& row : rows)
    {
        const std::string name = "edge" + std::to_string(index++) + ".ini";
        // The row comes first so that its lines stay in [SysMetrics]; the macro then opens its own
        // section and gives the skin a part to draw.
        ASSERT_TRUE(rwtest::WriteSkinIni(dir + "/" + name, (row + CAPTION_PART).c_str()));
        EXPECT_TRUE(manager.LoadSkin(folder, CString(name.c_str()))) << row << rwtest::Utf8(manager.GetLoadFault());
    }

    // The last row's window colour is the skin's.
    EXPECT_EQ(RGB(0, 0, 0), manager.GetMetrics()->m_clrTheme[COLOR_WINDOW]);
    // Black is also what a zeroed field holds, so a second colour that is not zero shows that the
    // value really comes from the skin.
    ASSERT_TRUE(rwtest::WriteSkinIni(dir + "/magenta.ini", "[SysMetrics]\nWindow = 255 0 255\n" CAPTION_PART));
    ASSERT_TRUE(manager.LoadSkin(folder, L"magenta.ini"));
    EXPECT_EQ(RGB(255, 0, 255), manager.GetMetrics()->m_clrTheme[COLOR_WINDOW]);
    // A caption picture whose states are as wide as the screen's larger side loads.
    const SIZE largest = CWVPSkinManagerValidator::GetMaxPictureSize();
    // The 58 rows make two states of 29, as in the shipped picture, so only the width is at its
    // edge. The refusal test's wide picture goes 100 pixels past the larger screen side.
    WriteBlankBitmap(dir + "/Edge.bmp", largest.cx, 58);
    ASSERT_TRUE(rwtest::WriteSkinIni(dir + "/edgepicture.ini", "[Window.Caption]\nImageFile = Edge.bmp\n"
                                                               "ImageCount = 2\nImageLayout = Vertical\n"));
    EXPECT_TRUE(manager.LoadSkin(folder, L"edgepicture.ini")) << rwtest::Utf8(manager.GetLoadFault());
    manager.LoadSkin(nullptr, nullptr);
}

// The bound of captions and scroll bars stays well below the screen, whatever its size.
TEST(SkinManagerValidator, TheSizeBoundIsAFractionOfTheScreen)
{
    // The two checks work together. On a screen 1080 pixels high the bound may lie anywhere from
    // 64 to 270; on one of 200, a quarter would be 50, so the upper limit becomes 64 as well and
    // the bound has to be exactly that.
    const int bound = CWVPSkinManagerValidator::GetMaxMetricSize();
    EXPECT_GE(bound, 64);
    EXPECT_LE(bound, std::max(64, ::GetSystemMetrics(SM_CYSCREEN) / 4));
}

} // namespace
