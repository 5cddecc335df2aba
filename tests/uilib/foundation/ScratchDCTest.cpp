#include "RwTest.h"

#include "DibCanvas.h"

#include "uilib/foundation/ScratchDC.h"

#include <memory>
#include <vector>

namespace
{
class ScratchDCTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        screen = ::GetDC(nullptr);
        ASSERT_NE(nullptr, screen);
    }
    void TearDown() override
    {
        ::ReleaseDC(nullptr, screen);
    }
    HDC screen = nullptr;
};

int BitsOfSelectedBitmap(HDC dc)
{
    BITMAP bitmap = {};
    ::GetObjectW(::GetCurrentObject(dc, OBJ_BITMAP), sizeof bitmap, &bitmap);
    return bitmap.bmBitsPixel;
}
} // namespace

TEST_F(ScratchDCTest, ALentDCLooksNewWhateverItsLastBorrowerLeftInIt)
{
    HDC lent = nullptr;
    {
        CWVPScratchDC first(screen, 40, 30);
        ASSERT_TRUE(first.IsKept());
        lent = first;
        RECT all = {0, 0, 40, 30};
        ::FillRect(first, &all, HBRUSH(::GetStockObject(WHITE_BRUSH)));
        ::SelectObject(first, ::GetStockObject(ANSI_FIXED_FONT));
        ::SetTextColor(first, RGB(10, 20, 30));
        ::SetViewportOrgEx(first, 5, 6, nullptr);
        ::ExcludeClipRect(first, 0, 0, 10, 10);
    }
    CWVPScratchDC second(screen, 20, 10);
    ASSERT_TRUE(second.IsKept());
    EXPECT_EQ(lent, second.GetDC());
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(second, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(second, 19, 9));
    EXPECT_EQ(RGB(0, 0, 0), ::GetTextColor(second));
    EXPECT_EQ(::GetStockObject(SYSTEM_FONT), ::GetCurrentObject(second, OBJ_FONT));
    POINT origin = {1, 1};
    ::GetViewportOrgEx(second, &origin);
    EXPECT_EQ(0, origin.x);
    EXPECT_EQ(0, origin.y);
    RECT clip = {};
    ::GetClipBox(second, &clip);
    EXPECT_EQ(0, clip.left);
    EXPECT_EQ(0, clip.top);
    EXPECT_EQ(20, clip.right);
    EXPECT_EQ(10, clip.bottom);
    EXPECT_EQ(32, BitsOfSelectedBitmap(second));
}

TEST_F(ScratchDCTest, NestedScopesGetDCsOfTheirOwnAndTargetsOfOtherFormatsGetTheirOwnKind)
{
    // Scopes inside scopes, as buffered painting nests: every scope draws in a DC of its own, lent
    // while kept ones are free and made for the scope after that.
    std::vector<std::unique_ptr<CWVPScratchDC>> nested;
    HDC target = screen;
    for (int depth = 0; depth < 6; ++depth)
    {
        nested.emplace_back(new CWVPScratchDC(target, 16 + depth, 16));
        ASSERT_NE(nullptr, nested.back()->GetDC());
        for (size_t outer = 0; outer + 1 < nested.size(); ++outer)
            EXPECT_NE(nested[outer]->GetDC(), nested.back()->GetDC());
        EXPECT_EQ(32, BitsOfSelectedBitmap(*nested.back()));
        target = *nested.back();
    }
    EXPECT_TRUE(nested.front()->IsKept());
    EXPECT_FALSE(nested.back()->IsKept());
    nested.clear();

    // A monochrome target gets a monochrome bitmap, as CreateCompatibleBitmap would make.
    HDC mono = ::CreateCompatibleDC(screen);
    CWVPScratchDC scratch(mono, 8, 8);
    EXPECT_FALSE(scratch.IsKept());
    EXPECT_EQ(1, BitsOfSelectedBitmap(scratch));
    ::DeleteDC(mono);
}

// Left to right and mirrored alike: a skinned right-to-left window draws its transparent parts
// into a mirrored DC, and leaving those to GdiTransparentBlt (a DC and bitmaps made for every copy)
// made creating 1,000 skinned children in a right-to-left MDI client cost three times what it costs
// left to right.
TEST_F(ScratchDCTest, ATransparentCopyLeavesWhatGdiTransparentBltLeaves)
{
    const int width = 37, height = 23, left = 5, top = 7;
    const COLORREF key = RGB(255, 0, 255);
    // One picture, with the transparent colour scattered through it and a near miss beside it.
    auto paint = [&](HDC dc) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ::SetPixelV(dc, x, y,
                            (x * 7 + y * 3) % 5 == 0 ? key
                            : (x + y) % 11 == 0      ? RGB(255, 0, 254)
                                                     : RGB(x * 6, y * 9, (x ^ y) * 4));
    };
    for (const DWORD layout : {DWORD(0), DWORD(LAYOUT_RTL)})
    {
        SCOPED_TRACE(layout ? "mirrored target" : "left-to-right target");
        DibCanvas expected(60, 40, RGB(10, 200, 30)), copied(60, 40, RGB(10, 200, 30));
        for (const DibCanvas* canvas : {&expected, &copied})
        {
            for (int y = 0; y < 40; y += 3)
                ::SetPixelV(canvas->dc(), y, y, RGB(y, 90, 200));
            ::SetLayout(canvas->dc(), layout);
        }

        HDC plain = ::CreateCompatibleDC(expected.dc());
        HBITMAP picture = ::CreateCompatibleBitmap(expected.dc(), width, height);
        HGDIOBJ old = ::SelectObject(plain, picture);
        paint(plain);
        ASSERT_TRUE(::GdiTransparentBlt(expected.dc(), left, top, width, height, plain, 0, 0, width, height, key));
        ::SelectObject(plain, old);
        ::DeleteObject(picture);
        ::DeleteDC(plain);

        CWVPScratchDC scratch(copied.dc(), width, height);
        ASSERT_TRUE(scratch.IsKept());
        paint(scratch);
        ASSERT_TRUE(scratch.CopyTransparentTo(copied.dc(), left, top, width, height, key));
        int differing = 0, changed = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
            {
                differing += expected.At(x, y) != copied.At(x, y);
                changed += copied.At(x, y) != RGB(10, 200, 30);
            }
        EXPECT_EQ(0, differing);
        EXPECT_GT(changed, width * height / 2);
    }
}
