// One Office 2007 image drawn with sizing margins, read back pixel by pixel: the bands of the
// destination for every size (the parity rule of small destinations included), right-to-left
// destinations, state rectangles and the damaged-image rules (sources beyond the picture,
// margins beyond the cell).
#include "DibCanvas.h"
#include "RwTest.h"
#include "uilib/foundation/NineSlice.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"

#include <string>
#include <vector>

namespace
{
const COLORREF kBack = RGB(1, 2, 3);
// The three bands of the test pictures: first margin, middle, second margin.
const COLORREF kBandA = RGB(200, 40, 40), kBandB = RGB(40, 200, 40), kBandC = RGB(40, 40, 200);

// A picture of width x height whose pixels come from a function, as a 32-bit bitmap (alpha 255
// when the image is to blend).
HBITMAP MakeBitmap(int width, int height, bool alpha, COLORREF (*pixel)(int x, int y, int w, int h))
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    DWORD* p = static_cast<DWORD*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            COLORREF c = pixel(x, y, width, height);
            p[y * width + x] = (alpha ? 0xFF000000u : 0u) | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
        }
    return bitmap;
}

COLORREF RowBands(int, int y, int, int h)
{
    return y < 10 ? kBandA : y >= h - 10 ? kBandC : kBandB;
}
COLORREF ColumnBands(int x, int, int w, int)
{
    return x < 10 ? kBandA : x >= w - 10 ? kBandC : kBandB;
}

struct Fixture
{
    CWVPOffice2007Images* images = new CWVPOffice2007Images;
    CWVPOffice2007Image* image = new CWVPOffice2007Image(images);
    ~Fixture()
    {
        image->InternalRelease();
        images->InternalRelease();
    }
};

// Draws into a canvas and reads one row or column back as band letters (A, B, C, '.' for the
// background, '?' for anything else).
struct Drawn : DibCanvas
{
    CDC cdc;
    Drawn(int width, int height, DWORD layout = 0) : DibCanvas(width, height, kBack)
    {
        cdc.Attach(dc());
        if (layout)
            ::SetLayout(dc(), layout);
    }
    ~Drawn()
    {
        cdc.Detach();
    }
    static char Letter(COLORREF c)
    {
        return c == kBandA ? 'A' : c == kBandB ? 'B' : c == kBandC ? 'C' : c == kBack ? '.' : '?';
    }
    std::string Column(int x)
    {
        std::string s;
        for (int y = 0; y < height(); ++y)
            s += Letter(At(x, y));
        return s;
    }
    std::string Row(int y)
    {
        std::string s;
        for (int x = 0; x < width(); ++x)
            s += Letter(At(x, y));
        return s;
    }
};

std::string Repeat(char c, int n)
{
    return std::string(size_t(n), c);
}

TEST(Office2007Image, BandsOfTheDestinationFollowTheMarginRules)
{
    Fixture f;
    f.image->SetBitmap(MakeBitmap(4, 30, false, RowBands), FALSE);
    ASSERT_EQ(30, f.image->GetHeight());
    const CRect margins(0, 10, 0, 10);
    struct Case
    {
        int height;
        std::string column;
    } cases[] = {
        {40, Repeat('A', 10) + Repeat('B', 20) + Repeat('C', 10)}, // the middle stretches
        {30, Repeat('A', 10) + Repeat('B', 10) + Repeat('C', 10)}, // equal size: one part
        {20, Repeat('A', 10) + Repeat('C', 10)},                   // exactly the margins
        {12, Repeat('A', 6) + Repeat('C', 6)},                     // shared in proportion
        // 11 rows: the top band gets MulDiv(11, 10, 20) = 6 rows, the bottom band 5 raised to 6 to
        // keep the parity of its 10-row margin, so the two share row 5 (the bottom band is drawn
        // last).
        {11, Repeat('A', 5) + Repeat('C', 6)},
        {1, "A"},
    };
    for (const Case& c : cases)
    {
        Drawn canvas(4, c.height);
        f.image->DrawImage(&canvas.cdc, CRect(0, 0, 4, c.height), f.image->GetSource(), margins);
        EXPECT_EQ(c.column, canvas.Column(1)) << c.height;
        EXPECT_EQ(c.column, canvas.Column(3)) << c.height;
    }
}

TEST(Office2007Image, SmallWidthsShareTheMarginsByIntegerDivision)
{
    Fixture f;
    f.image->SetBitmap(MakeBitmap(30, 4, false, ColumnBands), FALSE);
    const CRect margins(10, 0, 10, 0);
    struct Case
    {
        int width;
        std::string row;
    } cases[] = {
        {40, Repeat('A', 10) + Repeat('B', 20) + Repeat('C', 10)},
        {11, Repeat('A', 5) + Repeat('C', 6)}, // 11 x 10 / 20 = 5 (the skins round this to 6)
        {12, Repeat('A', 6) + Repeat('C', 6)},
    };
    for (const Case& c : cases)
    {
        Drawn canvas(c.width, 4);
        f.image->DrawImage(&canvas.cdc, CRect(0, 0, c.width, 4), f.image->GetSource(), margins);
        EXPECT_EQ(c.row, canvas.Row(2)) << c.width;
    }
}

TEST(Office2007Image, TheNineCellsAreAPureFunctionOfTheirInputs)
{
    // Source 30 x 30 with margins 10; the destination cells for each case, left to right or with
    // the columns exchanged for pictures drawn unmirrored onto right-to-left devices.
    const RECT src = {0, 0, 30, 30}, margins = {10, 10, 10, 10};
    struct Case
    {
        RECT dest;
        BOOL round, mirror;
        RECT topLeft, centre, bottomRight;
    } cases[] = {
        {{0, 0, 50, 40}, FALSE, FALSE, {0, 0, 10, 10}, {10, 10, 40, 30}, {40, 30, 50, 40}},
        {{5, 5, 16, 16}, FALSE, FALSE, {5, 5, 10, 11}, {10, 11, 10, 10}, {10, 10, 16, 16}},
        {{5, 5, 16, 16}, TRUE, FALSE, {5, 5, 11, 11}, {11, 11, 11, 10}, {11, 10, 16, 16}},
        {{0, 0, 50, 40}, FALSE, TRUE, {40, 0, 50, 10}, {10, 10, 40, 30}, {0, 30, 10, 40}},
    };
    for (const Case& c : cases)
    {
        RECT dm = CWVPNineSlice::DestinationMargins(c.dest, src, margins, c.round);
        RECT dst[9], part[9];
        CWVPNineSlice::Split(c.dest, src, margins, dm, c.mirror, dst, part);
        EXPECT_TRUE(::EqualRect(&c.topLeft, &dst[0]))
            << dst[0].left << "," << dst[0].top << "," << dst[0].right << "," << dst[0].bottom;
        EXPECT_TRUE(::EqualRect(&c.centre, &dst[4]))
            << dst[4].left << "," << dst[4].top << "," << dst[4].right << "," << dst[4].bottom;
        EXPECT_TRUE(::EqualRect(&c.bottomRight, &dst[8]))
            << dst[8].left << "," << dst[8].top << "," << dst[8].right << "," << dst[8].bottom;
        // The source cells never change with the destination.
        RECT first = {0, 0, 10, 10}, last = {20, 20, 30, 30};
        EXPECT_TRUE(::EqualRect(&first, &part[0]));
        EXPECT_TRUE(::EqualRect(&last, &part[8]));
    }
}

TEST(Office2007Image, FlippedAlphaImagesAppearMirroredOnRightToLeftDevicesOnly)
{
    Fixture f;
    f.image->SetBitmap(MakeBitmap(30, 4, true, ColumnBands), TRUE);
    ASSERT_TRUE(f.image->IsAlphaImage());
    const CRect margins(10, 0, 10, 0);
    // Screen order of the bands, left to right, as a person sees them.
    auto draw = [&](DWORD layout) {
        Drawn canvas(40, 4, layout);
        f.image->DrawImage(&canvas.cdc, CRect(0, 0, 40, 4), f.image->GetSource(), margins);
        return canvas.Row(2);
    };
    const std::string straight = Repeat('A', 10) + Repeat('B', 20) + Repeat('C', 10);
    const std::string mirrored = Repeat('C', 10) + Repeat('B', 20) + Repeat('A', 10);
    EXPECT_EQ(straight, draw(0));
    EXPECT_EQ(straight, draw(LAYOUT_RTL)); // without the flag the picture keeps its reading
    f.image->m_bFlipForRightToLeft = TRUE;
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(mirrored, draw(LAYOUT_RTL)) << round;
        EXPECT_TRUE(f.image->IsMirrored());
        EXPECT_EQ(straight, draw(0)) << round;
        EXPECT_FALSE(f.image->IsMirrored());
    }
}

TEST(Office2007Image, StateRectanglesSplitThePictureEvenly)
{
    Fixture f;
    f.image->SetBitmap(MakeBitmap(8, 100, false, RowBands), FALSE);
    struct Case
    {
        int state, count;
        RECT rect;
    } cases[] = {
        {0, 4, {0, 0, 8, 25}},  {3, 4, {0, 75, 8, 100}}, {2, 3, {0, 66, 8, 99}}, // the last row is never used
        {0, 1, {0, 0, 8, 100}}, {4, 4, {0, 0, 0, 0}},    {-1, 4, {0, 0, 0, 0}},  {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        CRect r = f.image->GetSource(c.state, c.count);
        EXPECT_TRUE(::EqualRect(&c.rect, &r)) << c.state << " of " << c.count;
    }
    CWVPOffice2007Image empty(f.images);
    EXPECT_TRUE(empty.GetSource(0, 1).IsRectNull());
}

TEST(Office2007Image, DamagedRequestsDrawSafely)
{
    Fixture f;
    f.image->SetBitmap(MakeBitmap(10, 25, false, RowBands), FALSE);
    struct Case
    {
        const char* what;
        CRect src, margins;
        bool drawn;
    } cases[] = {
        // A caller that believes in more states than the picture holds asks for rows past its end.
        {"rows past the end", CRect(0, 20, 10, 30), CRect(0, 0, 0, 0), false},
        {"rows before the start", CRect(0, -5, 10, 5), CRect(0, 0, 0, 0), false},
        {"columns past the end", CRect(0, 0, 12, 10), CRect(0, 0, 0, 0), false},
        // Margins larger than the cell are cut to it: the picture is still drawn.
        {"margins beyond the cell", CRect(0, 0, 10, 25), CRect(20, 20, 20, 20), true},
        {"negative margins", CRect(0, 0, 10, 25), CRect(-3, -3, -3, -3), true},
    };
    for (const Case& c : cases)
    {
        Drawn canvas(30, 40);
        f.image->DrawImage(&canvas.cdc, CRect(0, 0, 30, 40), c.src, c.margins);
        int painted = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 30; ++x)
                painted += canvas.At(x, y) != kBack;
        if (c.drawn)
        {
            EXPECT_EQ(30 * 40, painted) << c.what;
            EXPECT_EQ(kBandA, canvas.At(0, 0)) << c.what;
            EXPECT_EQ(kBandC, canvas.At(29, 39)) << c.what;
        }
        else
            EXPECT_EQ(0, painted) << c.what;
    }
}

TEST(Office2007Image, TransparentDrawingLeavesTheKeyColourOut)
{
    Fixture f;
    // A 10 x 10 picture: a magenta frame around a green centre.
    f.image->SetBitmap(MakeBitmap(10, 10, false,
                                  [](int x, int y, int w, int h) -> COLORREF {
                                      bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
                                      return edge ? RGB(255, 0, 255) : kBandB;
                                  }),
                       FALSE);
    for (UINT flags : {0u, 1u})
    {
        Drawn canvas(20, 20);
        f.image->DrawImageKeyToAlpha(&canvas.cdc, CRect(0, 0, 20, 20), f.image->GetSource(), CRect(2, 2, 2, 2),
                                     RGB(255, 0, 255), flags);
        EXPECT_EQ(".........", canvas.Row(0).substr(0, 9)) << flags;
        EXPECT_EQ("..BBBBBBBBBBBBBBBB..", canvas.Row(10)) << flags;
    }
}

} // namespace
