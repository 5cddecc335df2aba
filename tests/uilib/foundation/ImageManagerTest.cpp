// The image helpers: loading with alpha detection (PNG and BMP, files and resources), alpha
// detection in every order of transparent and opaque pixels, premultiplication, splitting and
// mirroring, tool-bar resources, icon sizes, and the emulated transparent copy and alpha blend
// drawing the pixels the system functions draw.
#include "RwTest.h"

#include <vector>

#include "DibCanvas.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/IconGroupDirectory.h"
#include "uilib/foundation/ImageManager.h"

namespace
{
// Turns the fixture directory and file name into one path and converts it with ToWin32Path,
// because the loaders under test open files by Win32 path.
CString Fixture(const char* name)
{
    return CString(rwtest::ToWin32Path(std::string(RW_FOUNDATION_FIXTURES) + "/" + name).c_str());
}

// A bottom-up 32-bit bitmap of the given BGRA words, row by row from the bottom.
HBITMAP Section(int width, int height, const std::vector<DWORD>& words)
{
    // The whole vector is copied into the bitmap without a check, so words must hold no more than
    // width * height entries. The caller deletes the returned bitmap.
    void* bits = nullptr;
    HBITMAP bitmap = CWVPImageManager::CreateDIBSection32(nullptr, width, height, &bits);
    memcpy(bits, words.data(), words.size() * 4);
    return bitmap;
}

// Reads a bitmap back in the order Section writes it, bottom row first, so the two can be compared
// word for word. A failed read is reported, but the test goes on with whatever pixels came back.
std::vector<DWORD> Words(HBITMAP bitmap)
{
    BITMAPINFOHEADER header;
    std::vector<BYTE> pixels;
    EXPECT_TRUE(CWVPImageManager::GetBitmapBits32(bitmap, header, pixels));
    std::vector<DWORD> words(pixels.size() / 4);
    memcpy(words.data(), pixels.data(), pixels.size());
    return words;
}

// The expected value of a premultiplied pixel: each colour channel is scaled by alpha / 255 and
// truncated, and alpha itself is kept. For 0x80FF8040 alpha is 128, so 255 becomes 128, 128
// becomes 64 and 64 becomes 32, giving 0x80804020.
DWORD Premultiplied(DWORD v)
{
    DWORD a = v >> 24;
    return (a << 24) | (((v >> 16 & 0xFF) * a / 255) << 16) | (((v >> 8 & 0xFF) * a / 255) << 8) |
           ((v & 0xFF) * a / 255);
}

// The system functions stay unbound for the lifetime of the object.
struct NoSystemBlits
{
    // The initialisers save both pointers before the body clears them. With the pointers null,
    // TransparentBlt and AlphaBlend have to take their emulated paths.
    NoSystemBlits() : alpha(WVPDrawHelpers()->m_pfnAlphaBlend), transparent(WVPDrawHelpers()->m_pfnTransparentBlt)
    {
        WVPDrawHelpers()->m_pfnAlphaBlend = nullptr;
        WVPDrawHelpers()->m_pfnTransparentBlt = nullptr;
    }
    // The pointers live in the object WVPDrawHelpers returns, which outlasts the test, so they
    // must be put back. The destructor does this even when a failed ASSERT leaves the block early.
    ~NoSystemBlits()
    {
        WVPDrawHelpers()->m_pfnAlphaBlend = alpha;
        WVPDrawHelpers()->m_pfnTransparentBlt = transparent;
    }
    WVPAlphaBlendProc alpha;
    WVPTransparentBltProc transparent;
};
} // namespace

TEST(ImageHelpers, AlphaIsDetectedInEveryOrder)
{
    // The clear pixel has colour under its zero alpha, so converting it shows: premultiplied it
    // becomes 0, left alone it stays 0x00102030.
    const DWORD clear = 0x00102030, solid = 0xFF405060, half = 0x80FF8040;
    struct Case
    {
        const char* name;
        std::vector<DWORD> pixels;
        int state;
    };
    // State 1 needs either a mix of alpha 0 and 255 or a partial alpha. Four pixels that are all
    // opaque or all transparent count as a bitmap without alpha, state 0.
    const Case cases[] = {
        {"transparent before opaque", {clear, clear, solid, solid}, 1},
        {"opaque before transparent", {solid, solid, solid, clear}, 1},
        {"interleaved", {solid, clear, solid, clear}, 1},
        {"partial alpha", {solid, solid, half, solid}, 1},
        {"all opaque", {solid, solid, solid, solid}, 0},
        {"all transparent", {clear, clear, clear, clear}, 0},
    };
    for (const Case& c : cases)
    {
        HBITMAP source = Section(2, 2, c.pixels);
        // The state goes both ways: it tells the function how to decide and brings back what it
        // found.
        int state = CWVPImageManager::AlphaUndecided;
        HBITMAP made = CWVPImageManager::PremultiplyAlphaBitmap(source, &state);
        ASSERT_NE(nullptr, made) << c.name;
        EXPECT_EQ(c.state, state) << c.name;
        std::vector<DWORD> words = Words(made);
        // A bitmap judged to have no alpha must come back untouched, so even the clear pixels keep
        // their colour in that case.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(c.state ? Premultiplied(c.pixels[i]) : c.pixels[i], words[i]) << c.name << " pixel " << i;
        ::DeleteObject(made);
        ::DeleteObject(source);
    }
    // Any alpha counts: one opaque pixel is enough; all transparent stays undecided but turns black.
    HBITMAP opaque = Section(2, 1, {solid, solid});
    // The same opaque pixels give state 0 when the start value is AlphaUndecided, as the table
    // above expects, but state 1 here.
    int state = CWVPImageManager::AlphaAny;
    HBITMAP made = CWVPImageManager::PremultiplyAlphaBitmap(opaque, &state);
    EXPECT_EQ(1, state);
    ::DeleteObject(made);
    HBITMAP transparent = Section(2, 1, {clear, clear});
    state = CWVPImageManager::AlphaAny;
    made = CWVPImageManager::PremultiplyAlphaBitmap(transparent, &state);
    EXPECT_EQ(CWVPImageManager::AlphaAny, state);
    EXPECT_EQ(0u, Words(made)[0]);
    ::DeleteObject(made);
    ::DeleteObject(opaque);
    ::DeleteObject(transparent);
}

TEST(ImageHelpers, LoadingReportsAlpha)
{
    struct Case
    {
        const char* file;
        BOOL alpha;
        int width;
    };
    const Case cases[] = {{"alpha32.bmp", TRUE, 32},
                          {"strip24.bmp", FALSE, 48},
                          {"rgba.png", TRUE, 6},
                          {"rgba-background.png", FALSE, 6}};
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected answer, so a loader that never writes the flag
        // fails the test.
        BOOL alpha = !c.alpha;
        HBITMAP bitmap = CWVPImageManager::LoadBitmapFile(Fixture(c.file), &alpha);
        ASSERT_NE(nullptr, bitmap) << c.file;
        EXPECT_EQ(c.alpha, alpha) << c.file;
        BITMAP info = {};
        ::GetObjectW(bitmap, sizeof(info), &info);
        EXPECT_EQ(c.width, info.bmWidth) << c.file;
        ::DeleteObject(bitmap);
    }
    // Starts as TRUE, so the check after the failed load proves that the flag is cleared and not
    // just left alone.
    BOOL alpha = TRUE;
    EXPECT_EQ(nullptr, CWVPImageManager::LoadBitmapFile(Fixture("truncated.png"), &alpha));
    EXPECT_FALSE(alpha);
    EXPECT_EQ(nullptr, CWVPImageManager::LoadBitmapFile(Fixture("no-such.bmp"), &alpha));
    EXPECT_TRUE(CWVPImageManager::IsPngFile(Fixture("rgba.png")));
    // This file has the .png extension too, so the answer has to come from the file's content.
    EXPECT_FALSE(CWVPImageManager::IsPngFile(Fixture("bad-signature.png")));
    EXPECT_TRUE(CWVPImageManager::IsAlphaBitmapFile(Fixture("alpha32.bmp")));
    EXPECT_FALSE(CWVPImageManager::IsAlphaBitmapFile(Fixture("strip24.bmp")));

    HMODULE module = ::GetModuleHandleW(nullptr);
    struct Resource
    {
        UINT id;
        BOOL alpha;
    };
    // 700 is a PNG and 702 a bitmap with alpha, as the checks after the loop confirm; 600 is a
    // bitmap without alpha.
    for (Resource r : {Resource{700, TRUE}, Resource{702, TRUE}, Resource{600, FALSE}})
    {
        alpha = !r.alpha;
        HBITMAP bitmap = CWVPImageManager::LoadBitmapResource(module, MAKEINTRESOURCEW(r.id), &alpha);
        ASSERT_NE(nullptr, bitmap) << r.id;
        EXPECT_EQ(r.alpha, alpha) << r.id;
        ::DeleteObject(bitmap);
    }
    EXPECT_TRUE(CWVPImageManager::IsPngResource(module, MAKEINTRESOURCEW(700)));
    EXPECT_TRUE(CWVPImageManager::IsAlphaBitmapResource(module, MAKEINTRESOURCEW(702)));
    HBITMAP alphaBitmap = CWVPImageManager::LoadAlphaBitmapResource(module, MAKEINTRESOURCEW(702));
    ASSERT_NE(nullptr, alphaBitmap);
    // The pattern's pixel (1, 0) from the top: alpha 255, red 8, green 0, blue 0x80.
    COLORREF pixel = CWVPImageManager::GetBitmapPixel(alphaBitmap, 1, 0);
    // At alpha 255 premultiplying changes nothing, so the stored colour is expected as it is.
    EXPECT_EQ(RGB(8, 0, 0x80), pixel);
    ::DeleteObject(alphaBitmap);
    // Bitmap 600 loaded in the loop above, so the null here comes from its lack of alpha, not from
    // a missing resource.
    EXPECT_EQ(nullptr, CWVPImageManager::LoadAlphaBitmapResource(module, MAKEINTRESOURCEW(600)));
    EXPECT_EQ(nullptr, CWVPImageManager::LoadBitmapResource(module, MAKEINTRESOURCEW(9999), &alpha));
}

TEST(ImageHelpers, SplitMirrorAndToolBarIds)
{
    // In a strip of 6 by 2 the bottom row is 1 to 6 and the row above it 7 to 12, so each value
    // names its own position.
    std::vector<DWORD> words = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    HBITMAP strip = Section(6, 2, words);
    std::vector<HBITMAP> parts;
    ASSERT_TRUE(CWVPImageManager::SplitBitmap(strip, 3, parts));
    ASSERT_EQ(3u, parts.size());
    // Three parts of a strip 6 wide are 2 wide each. The middle one takes columns 2 and 3 of both
    // rows: 3, 4 and 9, 10.
    EXPECT_EQ((std::vector<DWORD>{3, 4, 9, 10}), Words(parts[1]));
    for (HBITMAP part : parts)
        ::DeleteObject(part);
    HBITMAP mirrored = CWVPImageManager::MirrorBitmap(strip);
    // Each row is reversed in place; the rows keep their order.
    EXPECT_EQ((std::vector<DWORD>{6, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7}), Words(mirrored));
    ::DeleteObject(mirrored);
    HBITMAP copy = CWVPImageManager::CopyAlphaBitmap(strip);
    EXPECT_EQ(words, Words(copy));
    ::DeleteObject(copy);
    ::DeleteObject(strip);
    EXPECT_FALSE(CWVPImageManager::SplitBitmap(nullptr, 3, parts));

    std::vector<UINT> ids;
    CSize size;
    // Bitmap 600 and tool bar 600 share a number but not a resource type, so they do not clash.
    // The size is that of one button.
    ASSERT_TRUE(CWVPImageManager::LoadToolBarResource(600, ids, size));
    EXPECT_EQ((std::vector<UINT>{100, 101, 102}), ids);
    EXPECT_EQ(16, size.cx);
    EXPECT_EQ(15, size.cy);
    EXPECT_FALSE(CWVPImageManager::LoadToolBarResource(601, ids, size));
}

// Icon group directories: sizes as stored (0 meaning 256) with their icon ids, in order; a
// directory shorter than its count, or none, is refused.
TEST(ImageHelpers, IconGroupDirectories)
{
    HMODULE module = ::GetModuleHandleW(nullptr);
    std::vector<WVPIconGroupEntry> entries;
    ASSERT_TRUE(
        WVPReadIconGroupDirectory(module, ::FindResourceW(module, MAKEINTRESOURCEW(800), RT_GROUP_ICON), entries));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(16, entries[0].width);
    EXPECT_EQ(16, entries[0].height);
    EXPECT_EQ(17, entries[0].iconId);
    // The stored width is a single byte, which cannot hold 256, so 0 stands for it.
    EXPECT_EQ(256, entries[1].width);
    EXPECT_EQ(48, entries[1].height);
    EXPECT_EQ(18, entries[1].iconId);
    EXPECT_FALSE(
        WVPReadIconGroupDirectory(module, ::FindResourceW(module, MAKEINTRESOURCEW(801), RT_GROUP_ICON), entries));
    // The vector still held the two entries of group 800, so a refused directory must also clear
    // the output.
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(WVPReadIconGroupDirectory(module, nullptr, entries));
    // The icon images named there do not exist: loading the group finds nothing and stores nothing.
    CWVPImageManager manager;
    EXPECT_FALSE(manager.SetIconFromResource(MAKEINTRESOURCEW(800), 5, 16, 16));
    EXPECT_EQ(nullptr, manager.GetIconSet(5));
}

TEST(ImageHelpers, IconSizeAndScaling)
{
    HBITMAP color = CWVPImageManager::CreateDIBSection32(nullptr, 16, 16, nullptr);
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info = {TRUE, 0, 0, mask, color};
    // CreateIconIndirect copies the bitmaps, so colour and mask still belong to the test and are
    // deleted below.
    HICON icon = ::CreateIconIndirect(&info);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(CSize(16, 16), CWVPImageManager::GetIconSize(icon));
    HICON scaled = CWVPImageManager::ScaleIcon(icon, 16, 16, 24);
    ASSERT_NE(nullptr, scaled);
    EXPECT_EQ(CSize(24, 24), CWVPImageManager::GetIconSize(scaled));
    EXPECT_EQ(nullptr, CWVPImageManager::ScaleIcon(icon, 16, 16, 0));
    // Scaling to the size the icon already has must still give a handle of its own, because the
    // loop below destroys icon, scaled and same one by one.
    HICON same = CWVPImageManager::ScaleIcon(icon, 16, 16, 16);
    EXPECT_NE(nullptr, same);
    for (HICON made : {icon, scaled, same})
        ::DestroyIcon(made);
    ::DeleteObject(color);
    ::DeleteObject(mask);
    // A monochrome icon's mask holds both halves.
    HBITMAP both = ::CreateBitmap(16, 32, 1, 1, nullptr);
    // Without a colour bitmap the 16x32 mask stacks the AND mask on the XOR mask, so the icon's
    // height is 32 / 2 = 16.
    ICONINFO mono = {TRUE, 0, 0, both, nullptr};
    HICON monoIcon = ::CreateIconIndirect(&mono);
    EXPECT_EQ(CSize(16, 16), CWVPImageManager::GetIconSize(monoIcon));
    ::DestroyIcon(monoIcon);
    ::DeleteObject(both);
}

TEST(ImageHelpers, MaskedTransparentCopyDrawsWhatTheSystemDraws)
{
    DibCanvas source(8, 6, RGB(255, 0, 255));
    for (int y = 1; y < 5; ++y)
        for (int x = 2; x < 7; ++x)
            source.Set(x, y, RGB(x * 30, y * 40, 0)); // (2..6, 1) includes black at none; (0,*) stays magenta
    // The loop above makes no black, since its red is at least 60. This is therefore the one pixel
    // that the black key leaves out.
    source.Set(3, 3, RGB(0, 0, 0));
    for (COLORREF transparent : {RGB(255, 0, 255), RGB(0, 0, 0)})
    {
        // The first target has the source's 8x6 size, the second doubles it to 16x12, so copying
        // is compared both plain and stretched.
        for (CRect target : {CRect(1, 2, 9, 8), CRect(0, 0, 16, 12)})
        {
            DibCanvas system(20, 14, RGB(10, 200, 10)), emulated(20, 14, RGB(10, 200, 10));
            ASSERT_TRUE(
                CWVPImageManager::TransparentBlt(system.dc(), target, source.dc(), CRect(0, 0, 8, 6), transparent));
            {
                // Kept in a block of its own, so the system functions are bound again before the
                // next pass draws its reference canvas.
                NoSystemBlits absent;
                ASSERT_TRUE(CWVPImageManager::TransparentBlt(emulated.dc(), target, source.dc(), CRect(0, 0, 8, 6),
                                                             transparent));
            }
            // The whole canvas is compared, so a pixel painted outside the target also fails.
            for (int y = 0; y < 14; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ(system.At(x, y), emulated.At(x, y)) << x << "," << y << " key " << transparent;
            // Source pixel (0, 0) is magenta: it is left out under the magenta key but painted
            // under the black one, so the check holds for the first key alone.
            if (transparent == RGB(255, 0, 255))
                EXPECT_EQ(RGB(10, 200, 10), emulated.At(target.left, target.top));
        }
    }
}

TEST(ImageHelpers, AlphaBlendEmulationDrawsWhatTheSystemDraws)
{
    DibCanvas source(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            // The six columns step through alpha 0, 51, 102, 153, 204 and 255.
            BYTE alpha = (BYTE)(x * 51);
            // AlphaBlend expects premultiplied colours. In column 1, with alpha 51, red is stored
            // as 200 * 51 / 255 = 40 and blue as 18.
            source.Set(x, y, RGB(200 * alpha / 255, (y * 60) * alpha / 255, 90 * alpha / 255), alpha);
        }
    for (CRect target : {CRect(2, 1, 8, 5), CRect(0, 0, 12, 8)})
    {
        DibCanvas system(14, 10, RGB(30, 100, 250)), emulated(14, 10, RGB(30, 100, 250));
        ASSERT_TRUE(CWVPImageManager::AlphaBlend(system.dc(), target, source.dc(), CRect(0, 0, 6, 4)));
        {
            NoSystemBlits absent;
            ASSERT_TRUE(CWVPImageManager::AlphaBlend(emulated.dc(), target, source.dc(), CRect(0, 0, 6, 4)));
        }
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 14; ++x)
            {
                COLORREF a = system.At(x, y), b = emulated.At(x, y);
                // The two ways of blending may round differently, so each channel may be off by
                // one.
                ASSERT_LE(abs((int)GetRValue(a) - GetRValue(b)), 1) << x << "," << y;
                ASSERT_LE(abs((int)GetGValue(a) - GetGValue(b)), 1) << x << "," << y;
                ASSERT_LE(abs((int)GetBValue(a) - GetBValue(b)), 1) << x << "," << y;
            }
        EXPECT_EQ(RGB(30, 100, 250), emulated.At(target.left, target.top)); // alpha 0 leaves the target
    }
}
