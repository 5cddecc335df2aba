// The tab manager: items, selection, keys, tooltips, registration with its paint manager, and the
// modal loops' handling of WM_QUIT.
#include "RwTest.h"
#include "TabStrip.h"
#include "uilib/tooltips/ToolTipContext.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives wide text as UTF-8 so it can be compared with plain literals and printed by the test
// macros. Null gives an empty string. The text has to fit in 256 bytes with its terminator, which
// the length of -1 includes in the conversion.
std::string Narrow(LPCWSTR text)
{
    char buffer[256] = {};
    if (text)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

// A hidden top-level window for the strips that need one (keys, capture loops).
struct Window
{
    // The extended style lets the key test ask for a right-to-left window. STATIC is a system
    // class, so nothing has to be registered first.
    explicit Window(DWORD exStyle = 0)
    {
        hwnd =
            ::CreateWindowExW(exStyle, L"STATIC", L"tabs", WS_POPUP, 0, 0, 300, 40, nullptr, nullptr, nullptr, nullptr);
    }
    ~Window()
    {
        ::DestroyWindow(hwnd);
    }
    // Owned by this struct and destroyed with it. A copy would destroy the same window twice, so
    // keep it in one place.
    HWND hwnd;
};

// A strip of equally captioned items with a paint manager of its own. The manager is declared
// first: it exists when the strip is given its address, and it outlives the strip on destruction.
struct Fixture
{
    explicit Fixture(int count, HWND hwnd = nullptr, CRect rc = CRect(0, 0, 400, 30))
        : strip(new tabtest::Strip(&paint, hwnd, rc))
    {
        for (int i = 0; i < count; ++i)
            strip->Add(L"Item");
    }
    CWVPTabPaintManager paint;
    std::unique_ptr<tabtest::Strip> strip;
};
} // namespace

// Follows the selection through deletions. With item 2 of 0 to 2 selected, deleting it moves the
// selection to 1; deleting item 0 then shifts the selected item down to index 0; deleting the last
// one leaves no selection.
TEST(TabManager, DeletingKeepsASelectionWhereTheItemsAllow)
{
    Fixture f(3);
    f.strip->SetCurSel(2);
    EXPECT_TRUE(f.strip->DeleteItem(2));
    EXPECT_EQ(1, f.strip->GetCurSel());
    // A bad index is refused and leaves both items in place, as the count below confirms.
    EXPECT_FALSE(f.strip->DeleteItem(5));
    EXPECT_FALSE(f.strip->DeleteItem(-1));
    EXPECT_EQ(2, f.strip->GetItemCount());
    EXPECT_TRUE(f.strip->DeleteItem(0));
    EXPECT_EQ(0, f.strip->GetCurSel());
    EXPECT_EQ(0, f.strip->GetItem(0)->GetIndex());
    EXPECT_TRUE(f.strip->DeleteItem(0));
    EXPECT_EQ(nullptr, f.strip->GetSelectedItem());
    // On an empty strip there is no nearest item to settle on, so the selection stays at -1.
    f.strip->SetCurSel(5);
    EXPECT_EQ(-1, f.strip->GetCurSel());
}

// Items added, renamed and deleted in one update lay the strip out once, at the end of the outermost
// update; added one by one, once when their places are next asked for. Both give the same
// rectangles; indexes are right throughout.
TEST(TabManager, AnUpdateLaysTheStripOutOnceAtItsEnd)
{
    Fixture single(0), batched(0);
    const int count = 500;
    for (int i = 0; i < count; ++i)
    {
        single.strip->Add(L"Caption");
        ASSERT_EQ(i, single.strip->GetItem(i)->GetIndex());
    }
    // No rectangle may be asked for before this point, since that would trigger the pending
    // layout. The loop above therefore reads indexes only.
    EXPECT_EQ(0, single.strip->repositions) << "nothing laid out before a place is asked for";
    EXPECT_TRUE(single.strip->IsLayoutPending());
    {
        CWVPTabManager::CUpdateBatch outer(batched.strip.get());
        {
            CWVPTabManager::CUpdateBatch inner(batched.strip.get());
            for (int i = 0; i < count; ++i)
            {
                // Item 7 goes to the front and the rest are appended, so the seven items already
                // there move up by one in the middle of the update. The equal captions keep the
                // final rectangles comparable with the other strip.
                CWVPTabManagerItem* item = batched.strip->InsertItem(i == 7 ? 0 : -1);
                item->SetCaption(L"Caption");
            }
            // Removing and replacing the front item renumbers the whole strip twice and leaves the
            // count at 500.
            batched.strip->DeleteItem(0);
            batched.strip->InsertItem(0)->SetCaption(L"Caption");
            for (int i = 0; i < batched.strip->GetItemCount(); ++i)
                ASSERT_EQ(i, batched.strip->GetItem(i)->GetIndex());
        }
        // The inner update has ended here, but the outer one still holds the layout back.
        EXPECT_TRUE(batched.strip->IsUpdating());
        EXPECT_EQ(0, batched.strip->repositions) << "nothing laid out before the outer update ends";
    }
    EXPECT_FALSE(batched.strip->IsUpdating());
    EXPECT_EQ(1, batched.strip->repositions);
    ASSERT_EQ(count, batched.strip->GetItemCount());
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(i, batched.strip->GetItem(i)->GetIndex());
        // The first GetRect on the strip filled one by one runs its pending layout; later calls
        // find it done. That is why its count is checked after this loop.
        EXPECT_EQ(single.strip->GetItem(i)->GetRect(), batched.strip->GetItem(i)->GetRect()) << "item " << i;
    }
    EXPECT_EQ(1, single.strip->repositions) << "the items added one by one laid out once";
    EXPECT_FALSE(single.strip->GetItem(count - 1)->GetRect().IsRectEmpty());
    // An update without changes lays nothing out.
    {
        CWVPTabManager::CUpdateBatch idle(batched.strip.get());
    }
    EXPECT_EQ(1, batched.strip->repositions);
}

TEST(TabManager, IndexesOutOfRangeSelectNothingNew)
{
    Fixture f(3);
    f.strip->SetCurSel(1);
    // Clears what was recorded so far, so that the list shows activations caused by the calls
    // below and nothing earlier.
    f.strip->activations.clear();
    // No item there: clicking or scrolling to it does nothing.
    f.strip->OnItemClick(f.strip->GetItem(3));
    f.strip->OnItemClick(f.strip->GetItem(-2));
    f.strip->EnsureVisible(f.strip->GetItem(9));
    EXPECT_EQ(1, f.strip->GetCurSel());
    EXPECT_TRUE(f.strip->activations.empty());
    // Item 2 is the last one, so a search forward finds nothing and does not wrap round to the
    // first.
    EXPECT_EQ(nullptr, f.strip->FindNextFocusable(2, +1));
    // SetCurSel keeps the selection inside the strip.
    f.strip->SetCurSel(99);
    // 99 is brought down to the last index, 2, and -4 below is brought up to 0.
    EXPECT_EQ(2, f.strip->GetCurSel());
    f.strip->SetCurSel(-4);
    EXPECT_EQ(0, f.strip->GetCurSel());
}

// Each row sends one key to a strip of four items and checks two things apart: whether the key was
// taken, and where the selection ended. A key can be taken without moving anything, as Right on
// the last item shows.
TEST(TabManager, KeysMoveAlongTheStripAndSwapInRightToLeftWindows)
{
    struct Case
    {
        DWORD exStyle;
        int position;
        UINT key;
        int from;
        BOOL handled;
        int to;
    };
    const Case cases[] = {
        {0, wvpTabPositionTop, VK_RIGHT, 1, TRUE, 2},
        {0, wvpTabPositionTop, VK_LEFT, 1, TRUE, 0},
        {0, wvpTabPositionTop, VK_RIGHT, 3, TRUE, 3}, // the last item: no wrap
        {0, wvpTabPositionTop, VK_LEFT, 0, TRUE, 0},
        {0, wvpTabPositionTop, VK_UP, 1, TRUE, 1}, // across the strip: handled, nothing moves
        {0, wvpTabPositionLeft, VK_DOWN, 1, TRUE, 2},
        {0, wvpTabPositionLeft, VK_RIGHT, 1, TRUE, 1},
        {0, wvpTabPositionTop, VK_END, 0, TRUE, 3},
        {0, wvpTabPositionTop, VK_HOME, 3, TRUE, 0},
        {0, wvpTabPositionTop, 'A', 1, FALSE, 1},
        {WS_EX_LAYOUTRTL, wvpTabPositionTop, VK_LEFT, 1, TRUE, 2},
        {WS_EX_LAYOUTRTL, wvpTabPositionTop, VK_RIGHT, 1, TRUE, 0},
    };
    for (const Case& c : cases)
    {
        // The window carries the reading direction and is passed to PerformKeyDown; the strip
        // itself is built without one. With WS_EX_LAYOUTRTL, Left from item 1 goes to 2 instead of
        // 0.
        Window window(c.exStyle);
        Fixture f(4);
        f.paint.SetPosition(c.position);
        f.strip->SetCurSel(c.from);
        EXPECT_EQ(c.handled, f.strip->PerformKeyDown(window.hwnd, c.key)) << "key " << c.key << " from " << c.from;
        EXPECT_EQ(c.to, f.strip->GetCurSel()) << "key " << c.key << " from " << c.from << " ex " << c.exStyle;
    }
    // Home skips hidden and disabled items; an empty strip answers no key.
    Fixture f(4);
    f.strip->GetItem(0)->SetVisible(FALSE);
    f.strip->GetItem(1)->SetEnabled(FALSE);
    f.strip->SetCurSel(3);
    EXPECT_TRUE(f.strip->PerformKeyDown(nullptr, VK_HOME));
    EXPECT_EQ(2, f.strip->GetCurSel());
    Fixture empty(0);
    for (UINT key : {VK_LEFT, VK_RIGHT, VK_HOME, VK_END})
        EXPECT_FALSE(empty.strip->PerformKeyDown(nullptr, key));
}

TEST(TabManager, ItemTooltipsFollowTheTooltipBehaviour)
{
    struct Case
    {
        int behaviour;
        BOOL shrunk;
        INT_PTR expected;
    };
    const Case cases[] = {
        {wvpTabToolTipNever, TRUE, -1},         {wvpTabToolTipAlways, FALSE, 0},      {wvpTabToolTipAlways, TRUE, 0},
        {wvpTabToolTipShrinkedOnly, FALSE, -1}, {wvpTabToolTipShrinkedOnly, TRUE, 0},
    };
    for (const Case& c : cases)
    {
        // One long caption is given either 61 or 600 pixels. With the size-to-fit layout the
        // narrow strip has to squeeze the item below its measured length.
        Fixture f(0, nullptr, CRect(0, 0, c.shrunk ? 61 : 600, 30));
        f.paint.SetLayout(wvpTabLayoutSizeToFit);
        f.paint.m_nToolTipBehaviour = c.behaviour;
        CWVPTabManagerItem* item = f.strip->Add(L"A rather long caption that needs room");
        item->SetTooltip(L"The whole caption");
        f.strip->Reposition();
        // Checks the setup before the behaviour: if other font metrics stopped the item from
        // shrinking, the case would fail here and not as a puzzling tooltip result.
        ASSERT_EQ(c.shrunk, item->m_nLength < item->m_nMeasuredLength);
        TOOLINFOW info = {};
        info.cbSize = WVP_TOOLINFO_SIZE;
        const CPoint at = item->GetRect().CenterPoint();
        // The hit test answers the item's index, here 0, or -1 when no tooltip is to be shown.
        EXPECT_EQ(c.expected, f.strip->PerformToolHitTest(nullptr, at, &info))
            << "behaviour " << c.behaviour << " shrunk " << c.shrunk;
        if (c.expected >= 0)
        {
            EXPECT_EQ("The whole caption", Narrow(info.lpszText));
            EXPECT_EQ(item->GetRect(), CRect(info.rect));
        }
        // The hit test hands over text allocated for the caller, who must free it.
        // LPSTR_TEXTCALLBACKW is a marker value and not memory, so it must not reach free.
        if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW)
            free(info.lpszText);
    }
}

TEST(TabManager, NavigateButtonsGiveTheirTooltipsFromTheStringTable)
{
    struct Case
    {
        int position;
        const char* left;
        const char* right;
    };
    const Case cases[] = {{wvpTabPositionTop, "Scroll Left", "Scroll Right"},
                          {wvpTabPositionRight, "Scroll Up", "Scroll Down"}};
    for (const Case& c : cases)
    {
        // Eight items overflow 120 pixels in either direction, so the same square serves the
        // horizontal and the vertical strip.
        Fixture f(8, nullptr, CRect(0, 0, 120, 120));
        f.paint.SetPosition(c.position);
        f.strip->SetScrollOffset(-20); // both arrows enabled
        for (int id : {WVP_TAB_NAVIGATE_LEFT, WVP_TAB_NAVIGATE_RIGHT})
        {
            CWVPTabManagerNavigateButton* button = f.strip->GetNavigateButton(id);
            // A button without a place has no centre to point at, so the hit test below would
            // prove nothing.
            ASSERT_FALSE(button->GetRect().IsRectEmpty());
            TOOLINFOW info = {};
            info.cbSize = WVP_TOOLINFO_SIZE;
            EXPECT_EQ(id, f.strip->PerformToolHitTest(nullptr, button->GetRect().CenterPoint(), &info));
            EXPECT_EQ(id == WVP_TAB_NAVIGATE_LEFT ? c.left : c.right, Narrow(info.lpszText));
            free(info.lpszText);
        }
    }
    Fixture f(1);
    EXPECT_EQ("Close", Narrow(f.strip->GetNavigateButton(WVP_TAB_NAVIGATE_CLOSE)->GetTooltip()));
}

TEST(TabManager, StripLeavesItsPaintManagerWhenDestroyed)
{
    CWVPTabPaintManager paint;
    {
        tabtest::Strip first(&paint), second(&paint);
        EXPECT_EQ(2, paint.GetTabManagerCount());
        // Taken after both strips exist, so the check below counts the one layout caused by the
        // notice and not those from setting up.
        const int before = second.repositions;
        paint.OnPropertyChanged();
        EXPECT_EQ(before + 1, second.repositions);
    }
    EXPECT_EQ(0, paint.GetTabManagerCount());
    // A notice after the strips are gone reaches nobody.
    paint.SetLayout(wvpTabLayoutFixed);
    // A strip that outlives its paint manager no longer points at it.
    auto other = std::make_unique<CWVPTabPaintManager>();
    // The paint manager is held by a smart pointer so that it can be destroyed while the strip is
    // still alive, the reverse of the order in the block above.
    tabtest::Strip orphan(other.get());
    EXPECT_EQ(other.get(), orphan.GetNotifier());
    other.reset();
    EXPECT_EQ(nullptr, orphan.GetNotifier());
}

TEST(TabManager, ModalLoopsEndOnQuitAndPostItAgain)
{
    struct Case
    {
        const char* name;
        // A plain function pointer suffices because the lambdas capture nothing. It also lets the
        // loop recognise the click case by comparing pointers.
        void (*run)(tabtest::Strip& strip, HWND hwnd);
    };
    const Case cases[] = {
        {"click",
         [](tabtest::Strip& s, HWND h) { s.TrackClick(h, s.GetItem(1)->GetRect().CenterPoint(), s.GetItem(1)); }},
        {"reorder",
         [](tabtest::Strip& s, HWND h) { s.TrackReorder(h, s.GetItem(1)->GetRect().CenterPoint(), s.GetItem(1)); }},
        {"navigate",
         [](tabtest::Strip& s, HWND h) {
             CWVPTabManagerNavigateButton* right = s.GetNavigateButton(WVP_TAB_NAVIGATE_RIGHT);
             right->PerformClick(h, right->GetRect().CenterPoint().x, right->GetRect().CenterPoint().y);
         }},
    };
    for (const Case& c : cases)
    {
        Window window;
        Fixture f(12, window.hwnd, CRect(0, 0, 300, 40));
        f.strip->Reposition();
        ::ShowWindow(window.hwnd, SW_SHOWNA);
        ::PostQuitMessage(41);
        // Read after the quit has been posted and before the loop runs. The quit is already
        // waiting when the loop starts, so the loop ends without any mouse input.
        const int selected = f.strip->GetCurSel();
        c.run(*f.strip, window.hwnd);
        // The loop must have given the mouse capture back, or the window would go on receiving
        // mouse input after the quit.
        EXPECT_NE(window.hwnd, ::GetCapture()) << c.name;
        MSG msg = {};
        // Only WM_QUIT is looked for, and PM_REMOVE takes it off the queue. Left there, it would
        // end the loop of the next case and disturb later tests. The exit code 41 checked below
        // shows that it is the same quit that was posted.
        ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << c.name << ": WM_QUIT was lost";
        EXPECT_EQ(41u, msg.wParam) << c.name;
        // The quit ended the loop without a button-up: no click went through.
        if (c.run == cases[0].run)
            EXPECT_EQ(selected, f.strip->GetCurSel()) << c.name;
        EXPECT_TRUE(f.strip->commands.empty()) << c.name;
    }
}
