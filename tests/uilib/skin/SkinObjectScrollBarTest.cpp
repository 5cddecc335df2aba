/*
 * Tests the skin's scroll bar control on a vertical bar 17 pixels wide and 100 high: the geometry
 * of its parts, its painting, its focus rectangle and the codes it sends. SetUp gives every test
 * the same range, page and position, so the thumb covers rows 46 to 53 and the tests can use fixed
 * coordinates. Painting is checked by printing the bar into a bitmap; scrolling is checked through
 * the parent's window procedure, which records the codes in a global list.
 */
#include "DibCanvas.h"
#include "RwTest.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinObjectScrollBar.h"

#include <vector>

namespace
{

const wchar_t kParentClass[] = L"RwSkinScrollParent";
// The list is global because the window procedure has no access to the fixture; whoever reads it
// has to clear it first.
std::vector<int> g_codes;

LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The low word is the scroll code; the position that thumb codes carry in the high word is
    // dropped.
    if (message == WM_VSCROLL)
        g_codes.push_back(LOWORD(wParam));
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

class SkinObjectScrollBarTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &ParentProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kParentClass;
        // The result is not checked: when several tests run in one process, the class is still
        // registered from the first and later calls fail harmlessly.
        RegisterClassW(&wc);
        manager.GetResourceFile()->m_hCallerModule = GetModuleHandleW(nullptr);
        ASSERT_TRUE(manager.LoadSkin(nullptr, L"NORMALBLUE_INI"));
        parent = CreateWindowExW(0, kParentClass, L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        bar = CreateWindowExW(0, L"ScrollBar", L"", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 17, 100, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(parent && bar);
        // The cast itself checks nothing, so the runtime class is tested below before any test
        // uses the object.
        object = static_cast<CWVPSkinObjectScrollBar*>(manager.Lookup(bar));
        ASSERT_NE(nullptr, object);
        ASSERT_TRUE(object->IsKindOf(RUNTIME_CLASS(CWVPSkinObjectScrollBar)));
        // The range 0 to 99 is 100 units with a page of 10, so the highest position is 90 and 45
        // lies halfway.
        SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 45, 0};
        SetScrollInfo(bar, SB_CTL, &si, TRUE);
        g_codes.clear();
    }
    void TearDown() override
    {
        // Destroying the parent takes the bar with it, so no window of the test is left when the
        // skin is unloaded.
        DestroyWindow(parent);
        manager.LoadSkin(nullptr, nullptr);
    }
    CWVPSkinManager manager;
    HWND parent = nullptr;
    HWND bar = nullptr;
    CWVPSkinObjectScrollBar* object = nullptr;
};

TEST_F(SkinObjectScrollBarTest, TheThumbFollowsRangePageAndPosition)
{
    // All the numbers below rest on arrows 17 pixels long, which leave a track of 100 - 34 = 66.
    ASSERT_EQ(17, manager.GetMetrics()->m_cyVScroll);
    CWVPSkinObjectFrame::SCROLLBARPOSINFO info = {};
    info.fVert = TRUE;
    SCROLLINFO si = {sizeof si, SIF_ALL, 0, 99, 10, 45, 0};
    // The page's share of the track is 6.6, rounded to 7 and raised to 17 / 2 = 8, leaving 66 - 8
    // = 58 pixels free. Position 45 of 90 takes half of these, 29, so the thumb runs from 17 + 29
    // = 46 to 54.
    object->SetupScrollBarInfo(&info, RECT{0, 0, 17, 100}, si);
    EXPECT_EQ(8, info.pxThumbBottom) << "MulDiv(66, 10, 100) raised to half the arrow";
    EXPECT_EQ(58, info.pxFreeTrack);
    EXPECT_EQ(46, info.pxThumbStart);
    EXPECT_EQ(54, info.pxThumbEnd);
    // The comma expression marks the bar visible before its address is passed; the later hit tests
    // use the same structure.
    EXPECT_EQ(CWVPSkinObjectFrame::kScrollFirstArrow,
              object->HitTestScrollBar(&(info.fVisible = TRUE, info), POINT{8, 5}));
    EXPECT_EQ(CWVPSkinObjectFrame::kScrollThumb, object->HitTestScrollBar(&info, POINT{8, 50}));
    EXPECT_EQ(CWVPSkinObjectFrame::kScrollPageAfter, object->HitTestScrollBar(&info, POINT{8, 70}));
    EXPECT_EQ(CWVPSkinObjectFrame::kScrollSecondArrow, object->HitTestScrollBar(&info, POINT{8, 90}));

    CWVPSkinObjectFrame::SCROLLBARPOSINFO shortBar = {};
    shortBar.fVert = TRUE;
    // Two arrows of 17 do not fit into 20 pixels, so each gets half of the length.
    object->SetupScrollBarInfo(&shortBar, RECT{0, 0, 17, 20}, si);
    EXPECT_EQ(10, shortBar.pxUpArrow);
    EXPECT_EQ(10, shortBar.pxDownArrow);
}

TEST_F(SkinObjectScrollBarTest, TheControlPaintsItsPartsFromTheSkin)
{
    DibCanvas printed(17, 100, RGB(1, 2, 3));
    EXPECT_EQ(1, SendMessageW(bar, WM_PRINTCLIENT, WPARAM(printed.dc()), PRF_CLIENT));
    CWVPSkinManagerClass* scrollBar = manager.GetSkinClass(L"SCROLLBAR");
    DibCanvas expected(17, 100, RGB(1, 2, 3));
    RECT up = {0, 0, 17, 17}, down = {0, 83, 17, 100}, thumb = {0, 46, 17, 54};
    // Part 1 draws both arrows, told apart by states 1 and 5, and part 3 draws the thumb.
    ASSERT_TRUE(scrollBar->DrawThemeBackground(expected.dc(), 1, 1, &up));
    ASSERT_TRUE(scrollBar->DrawThemeBackground(expected.dc(), 1, 5, &down));
    ASSERT_TRUE(scrollBar->DrawThemeBackground(expected.dc(), 3, 1, &thumb));
    for (POINT pt : {POINT{8, 8}, POINT{3, 3}, POINT{8, 91}, POINT{2, 50}, POINT{8, 47}})
        EXPECT_EQ(expected.At(pt.x, pt.y), printed.At(pt.x, pt.y)) << pt.x << "," << pt.y;
}

// A focused bar shows its focus as a rectangle inside the thumb (or on the track where no thumb
// shows) and loses it with the focus; nothing else of the bar changes. Under the skin the bar
// showed no focus at all.
TEST_F(SkinObjectScrollBarTest, AFocusedBarShowsItsFocusOnTheThumb)
{
    auto print = [&](DibCanvas& canvas) { SendMessageW(bar, WM_PRINTCLIENT, WPARAM(canvas.dc()), PRF_CLIENT); };
    // Pixels that differ, inside and outside the thumb (rows 46 to 53).
    auto differences = [](const DibCanvas& a, const DibCanvas& b, bool inThumb) {
        int n = 0;
        // A row counts when its being in the thumb band matches what was asked, so the two calls
        // together cover every pixel once.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 17; ++x)
                if ((y >= 46 && y < 54) == inThumb)
                    n += a.At(x, y) != b.At(x, y);
        return n;
    };
    // The button gives the focus somewhere else to go, and it stands clear of the bar.
    HWND other = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE, 100, 10, 40, 20, parent, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    SetFocus(other);
    DibCanvas plain(17, 100, RGB(1, 2, 3));
    print(plain);
    SetFocus(bar);
    ASSERT_EQ(bar, GetFocus());
    DibCanvas focused(17, 100, RGB(1, 2, 3));
    print(focused);
    EXPECT_GE(differences(plain, focused, true), 8) << "the focus rectangle on the thumb";
    EXPECT_EQ(0, differences(plain, focused, false)) << "the bar outside the thumb";
    // Painted on screen too: the focus change asks for it.
    EXPECT_TRUE(GetUpdateRect(bar, nullptr, FALSE));
    // Painting now empties the update region, so the one found after the next focus change can
    // only come from losing the focus.
    UpdateWindow(bar);
    SetFocus(other);
    DibCanvas left(17, 100, RGB(1, 2, 3));
    print(left);
    EXPECT_EQ(0, differences(plain, left, true)) << "the focus gone";
    EXPECT_TRUE(GetUpdateRect(bar, nullptr, FALSE));

    // A bar whose page is its whole range shows no thumb: the focus stands on its track.
    SCROLLINFO whole = {sizeof whole, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 9, 10, 0, 0};
    // Ten units, 0 to 9, with a page of 10 leave nothing to scroll.
    SetScrollInfo(bar, SB_CTL, &whole, TRUE);
    DibCanvas noThumb(17, 100, RGB(1, 2, 3));
    print(noThumb);
    SetFocus(bar);
    DibCanvas noThumbFocused(17, 100, RGB(1, 2, 3));
    print(noThumbFocused);
    // Rows 46 to 53 are plain track now, but the count still leaves them out; the rectangle has to
    // show in the rows around them.
    EXPECT_GE(differences(noThumb, noThumbFocused, false), 8) << "the focus rectangle on the track";
    // These are the first and last rows of the two arrows, which the focus must leave alone.
    for (int y : {0, 16, 83, 99})
        for (int x = 0; x < 17; ++x)
            EXPECT_EQ(noThumb.At(x, y), noThumbFocused.At(x, y)) << "the arrows at " << x << "," << y;
    DestroyWindow(other);
}

TEST_F(SkinObjectScrollBarTest, ClicksOnArrowsAndThumbSendTheirScrollCodes)
{
    // The release is posted before the press is sent, so it already waits in the queue when the
    // press starts tracking and the call can return.
    PostMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(8, 90));
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 90));
    EXPECT_EQ((std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}), g_codes);
    EXPECT_EQ(nullptr, GetCapture());

    // A thumb press with the button already up ends at once, where it started.
    g_codes.clear();
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 50));
    EXPECT_EQ((std::vector<int>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}), g_codes);
    // No tracking data may remain once the drag has ended.
    EXPECT_EQ(nullptr, object->GetScrollBarTrackInfo());
}

} // namespace
