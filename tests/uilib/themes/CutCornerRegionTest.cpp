// The cut-corner window region: the window's rectangle without its four corner pixels.
#include "RwTest.h"
#include "uilib/themes/CutCornerRegion.h"

namespace
{

TEST(CutCornerRegion, LeavesOutTheFourCornerPixels)
{
    const int w = 30, h = 20;
    HWND window =
        ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 10, 10, w, h, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(WVPSetCutCornerRegion(window));
    // GetWindowRgn copies into a region that must already exist; the copy belongs to the test,
    // which deletes it.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(window, region));
    RECT box;
    ::GetRgnBox(region, &box);
    // Region coordinates count from the window's own corner, so the box starts at 0 although the
    // window stands at (10, 10). Losing single corner pixels does not shrink it.
    EXPECT_EQ(0, box.left);
    EXPECT_EQ(0, box.top);
    EXPECT_EQ(w, box.right);
    EXPECT_EQ(h, box.bottom);
    // Each corner is paired with its two neighbours: (29, 0) is out, while (28, 0) and (29, 1) are
    // in.
    struct
    {
        int x, y;
        bool inside;
    } points[] = {{0, 0, false},    {w - 1, 0, false},    {0, h - 1, false},   {w - 1, h - 1, false},
                  {1, 0, true},     {0, 1, true},         {w - 2, 0, true},    {w - 1, 1, true},
                  {1, h - 1, true}, {w - 1, h - 2, true}, {w / 2, h / 2, true}};
    for (const auto& p : points)
        EXPECT_EQ(p.inside, !!::PtInRegion(region, p.x, p.y)) << p.x << "," << p.y;
    ::DeleteObject(region);
    ::DestroyWindow(window);
    EXPECT_FALSE(WVPSetCutCornerRegion(nullptr));
}

} // namespace
