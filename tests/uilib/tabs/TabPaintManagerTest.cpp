// The tab paint manager: strip layout without a window (size to fit, multiple rows, scrolling into
// view, the navigate arrows), and the drawing of strips, captions and buttons read back from DIB
// sections.
#include "RwTest.h"
#include "DibCanvas.h"
#include "TabStrip.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/markup/MarkupEntryPoints.h"

#include <climits>
#include <memory>
#include <vector>

namespace
{
const COLORREF kOverride = RGB(1, 2, 3);

std::vector<int> Lengths(tabtest::Strip& strip)
{
    std::vector<int> lengths;
    for (int i = 0; i < strip.GetItemCount(); ++i)
        lengths.push_back(strip.GetItem(i)->GetRect().Width());
    return lengths;
}

// A paint manager whose items measure as the table says, and a strip of that many items laid out
// in a rectangle.
struct Scene
{
    explicit Scene(std::vector<int> lengths, CRect rc, int layout = wvpTabLayoutAutoSize, int position = 0)
    {
        paint.SetAppearanceSet(new tabtest::LengthSet(lengths));
        paint.SetLayout(layout);
        paint.SetPosition(position);
        strip.reset(new tabtest::Strip(&paint, nullptr, rc));
        for (size_t i = 0; i < lengths.size(); ++i)
            strip->InsertItem(-1);
        strip->Reposition();
    }
    CWVPTabManagerNavigateButton* Arrow(int id)
    {
        return strip->GetNavigateButton(id);
    }
    CWVPTabPaintManager paint;
    std::unique_ptr<tabtest::Strip> strip;
};
} // namespace

TEST(TabLayout, SizeToFitSharesTheRestAmongTheLongestItems)
{
    struct Case
    {
        std::vector<int> lengths;
        int available;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{10, 50, 60}, 90, {10, 40, 40}},
        {{30, 40}, 100, {30, 40}},        // everything fits: nothing changes
        {{80}, 50, {50}},                 // one item takes exactly the room
        {{20, 20, 20}, 31, {10, 10, 11}}, // the remainder goes to the last of the longest
        {{40, 10}, -12, {0, 0}},          // no room at all: nothing below zero
    };
    for (const Case& c : cases)
    {
        std::vector<std::unique_ptr<CWVPTabManagerItem, void (*)(CWVPTabManagerItem*)>> owners;
        std::vector<CWVPTabManagerItem*> items;
        for (int length : c.lengths)
        {
            owners.emplace_back(new CWVPTabManagerItem(), [](CWVPTabManagerItem* item) { item->InternalRelease(); });
            owners.back()->m_nLength = length;
            items.push_back(owners.back().get());
        }
        CWVPTabPaintManager::ShrinkItems(items.data(), int(items.size()), c.available);
        std::vector<int> result;
        for (CWVPTabManagerItem* item : items)
            result.push_back(item->m_nLength);
        EXPECT_EQ(c.expected, result) << "available " << c.available;
    }
}

TEST(TabLayout, SizeToFitStripPlacesShrunkItemsSideBySideWithoutArrows)
{
    Scene scene({10, 50, 60}, CRect(0, 0, 90, 40), wvpTabLayoutSizeToFit);
    EXPECT_EQ((std::vector<int>{10, 40, 40}), Lengths(*scene.strip));
    EXPECT_EQ(0, scene.strip->GetItem(0)->GetRect().left);
    EXPECT_EQ(10, scene.strip->GetItem(1)->GetRect().left);
    EXPECT_EQ(50, scene.strip->GetItem(2)->GetRect().left);
    EXPECT_TRUE(scene.Arrow(WVP_TAB_NAVIGATE_LEFT)->GetRect().IsRectEmpty());
    EXPECT_TRUE(scene.Arrow(WVP_TAB_NAVIGATE_RIGHT)->GetRect().IsRectEmpty());
    // Size to fit never scrolls.
    scene.strip->EnsureVisible(scene.strip->GetItem(2));
    EXPECT_EQ(0, scene.strip->GetScrollOffset());
}

TEST(TabLayout, MultipleRowsFillEveryRowAndKeepTheSelectedRowNextToTheClient)
{
    for (BOOL keepOrder : {FALSE, TRUE})
    {
        Scene scene({100, 40, 40}, CRect(0, 0, 121, 200), wvpTabLayoutMultiRow);
        scene.paint.m_bKeepRowOrder = keepOrder;
        scene.strip->SetCurSel(2);
        scene.strip->Reposition();
        CWVPTabManagerItem* items[3] = {scene.strip->GetItem(0), scene.strip->GetItem(1), scene.strip->GetItem(2)};
        EXPECT_EQ(2, scene.strip->GetRowIndexer()->GetRowCount());
        EXPECT_EQ((std::vector<int>{120, 60, 60}), Lengths(*scene.strip));
        EXPECT_EQ(0, items[0]->GetRect().left);
        EXPECT_EQ(0, items[1]->GetRect().left);
        EXPECT_EQ(60, items[2]->GetRect().left);
        EXPECT_EQ(items[1]->GetRect().top, items[2]->GetRect().top);
        // Rows overlap by two pixels; the row next to the client area is the lower one, and it
        // holds the selected item unless the row order is kept.
        const int h = items[0]->GetRect().Height();
        const int lower = h - 2;
        EXPECT_EQ(keepOrder ? 0 : lower, items[2]->GetRect().top) << "keep order " << keepOrder;
        EXPECT_EQ(keepOrder ? lower : 0, items[0]->GetRect().top) << "keep order " << keepOrder;
        EXPECT_EQ(keepOrder ? 1 : 0, items[2]->m_nRowIndex);
        // The header holds both rows; no arrows in this layout.
        EXPECT_EQ(2 * h - 2, scene.strip->m_rcHeaderRect.Height());
        EXPECT_TRUE(scene.Arrow(WVP_TAB_NAVIGATE_RIGHT)->GetRect().IsRectEmpty());
    }
}

// Hundreds of items of mixed lengths in several rows of even length: the search for the rows, which
// can take time exponential in the items, ends within a number of steps linear in the items (past
// it the rows are filled in one pass) with a complete layout: as many rows as the items need, each a
// run of consecutive items stretched to the strip's width, every item in exactly one. Items longer
// than the strip each take a row of their own, thousands of rows deep.
TEST(TabLayout, ManyItemsInManyRowsEndWithACompleteLayout)
{
    const int width = 400;
    struct Case
    {
        int count;
        BOOL overlong; // every item longer than the strip
    };
    for (const Case& c : {Case{12, FALSE}, Case{300, FALSE}, Case{1000, FALSE}, Case{20000, TRUE}})
    {
        const int count = c.count;
        SCOPED_TRACE(count);
        std::vector<int> lengths;
        unsigned seed = 12345;
        for (int i = 0; i < count; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            lengths.push_back((c.overlong ? width + 1 : 30) + 15 * int((seed >> 16) % 8) + int((seed >> 8) % 20));
        }
        int rowsNeeded = 1, rowLength = 0;
        for (int length : lengths)
        {
            if (rowLength + length > width && rowLength > 0)
                ++rowsNeeded, rowLength = 0;
            rowLength += length;
        }
        CWVPTabPaintManager paint;
        paint.SetAppearanceSet(new tabtest::LengthSet(lengths));
        paint.SetLayout(wvpTabLayoutMultiRow);
        tabtest::Strip strip(&paint, nullptr, CRect(0, 0, width, 300));
        {
            CWVPTabManager::CUpdateBatch batch(&strip);
            for (int i = 0; i < count; ++i)
                strip.InsertItem(-1);
        }
        ASSERT_EQ(rowsNeeded, strip.GetRowIndexer()->GetRowCount());
        EXPECT_LE(paint.GetRowSearchSteps(), 65536 + 256LL * count);
        std::vector<int> rowEnds(rowsNeeded, -1), rowTops(rowsNeeded, INT_MIN);
        for (int i = 0; i < count; ++i)
        {
            const CWVPTabManagerItem* item = strip.GetItem(i);
            const CRect rc = item->GetRect();
            const int row = item->m_nRowIndex;
            ASSERT_TRUE(row >= 0 && row < rowsNeeded) << "item " << i;
            ASSERT_FALSE(rc.IsRectEmpty()) << "item " << i;
            if (rowTops[row] == INT_MIN)
                rowTops[row] = rc.top;
            else
            {
                EXPECT_EQ(rowTops[row], rc.top) << "item " << i;
                EXPECT_EQ(rowEnds[row], rc.left) << "item " << i << " follows the one before in its row";
                EXPECT_EQ(row, strip.GetItem(i - 1)->m_nRowIndex) << "item " << i << " starts no row of its own";
            }
            rowEnds[row] = rc.right;
        }
        for (int row = 0; row < rowsNeeded; ++row)
            EXPECT_EQ(rowEnds[0], rowEnds[row]) << "row " << row << " is stretched as wide as the others";
        EXPECT_LE(rowEnds[0], width);
    }
}

TEST(TabLayout, ArrowsShowWhileItemsOverflowAndEnsureVisibleScrolls)
{
    Scene scene({60, 60, 60, 60, 60}, CRect(0, 0, 200, 30));
    CWVPTabManagerNavigateButton* left = scene.Arrow(WVP_TAB_NAVIGATE_LEFT);
    CWVPTabManagerNavigateButton* right = scene.Arrow(WVP_TAB_NAVIGATE_RIGHT);
    const CRect header = scene.strip->m_rcHeaderRect;
    // Both arrows stand at the end of the header, right after left; the header ends before them.
    EXPECT_FALSE(left->GetRect().IsRectEmpty());
    EXPECT_EQ(CRect(199 - 14, left->GetRect().top, 199, left->GetRect().bottom), right->GetRect());
    EXPECT_EQ(right->GetRect().left, left->GetRect().right);
    EXPECT_EQ(left->GetRect().left, header.right);
    EXPECT_FALSE(left->IsEnabled());
    EXPECT_TRUE(right->IsEnabled());

    CWVPTabManagerItem* last = scene.strip->GetItem(4);
    scene.strip->EnsureVisible(last);
    EXPECT_LT(scene.strip->GetScrollOffset(), 0);
    EXPECT_LE(last->GetRect().right, scene.strip->m_rcHeaderRect.right);
    EXPECT_GE(last->GetRect().left, scene.strip->m_rcHeaderRect.left);
    EXPECT_TRUE(left->IsEnabled());
    EXPECT_FALSE(right->IsEnabled());

    scene.strip->EnsureVisible(scene.strip->GetItem(0));
    EXPECT_EQ(0, scene.strip->GetScrollOffset());
    EXPECT_EQ(0, scene.strip->GetItem(0)->GetRect().left);

    // Out of range: no item, nothing scrolls; the offset never becomes positive.
    scene.strip->EnsureVisible(scene.strip->GetItem(7));
    scene.strip->EnsureVisible(scene.strip->GetItem(-1));
    EXPECT_EQ(0, scene.strip->GetScrollOffset());
    scene.strip->SetScrollOffset(15);
    EXPECT_EQ(0, scene.strip->GetScrollOffset());
}

TEST(TabLayout, ScrolledStripSlidesBackWhenTheItemsFitAgain)
{
    Scene scene({60, 60, 60, 60, 60}, CRect(0, 0, 200, 30));
    scene.strip->SetScrollOffset(-100);
    EXPECT_EQ(-100, scene.strip->GetScrollOffset());
    scene.strip->SetLayoutRect(CRect(0, 0, 400, 30));
    EXPECT_EQ(0, scene.strip->GetScrollOffset());
    EXPECT_EQ(0, scene.strip->GetItem(0)->GetRect().left);
    EXPECT_TRUE(scene.Arrow(WVP_TAB_NAVIGATE_LEFT)->GetRect().IsRectEmpty());
}

TEST(TabLayout, StripScrolledWhileShortShowsItsFirstItemOnceAllFitWithoutArrows)
{
    // Five items of 60 scrolled to the last one in a short strip, then the strip grows. Once the
    // items fit the header without the arrows the strip is not scrolled any more, even where they
    // would not fit beside the arrows.
    struct Case
    {
        int length;
        bool scrolled;
    };
    const Case cases[] = {{290, true}, {300, false}, {310, false}, {327, false}, {400, false}};
    for (int position : {wvpTabPositionTop, wvpTabPositionLeft})
        for (const Case& c : cases)
        {
            const bool vertical = WVPIsTabPositionVertical(position);
            Scene scene({60, 60, 60, 60, 60}, vertical ? CRect(0, 0, 30, 200) : CRect(0, 0, 200, 30),
                        wvpTabLayoutAutoSize, position);
            scene.strip->SetCurSel(4);
            ASSERT_LT(scene.strip->GetScrollOffset(), 0);
            scene.strip->SetLayoutRect(vertical ? CRect(0, 0, 30, c.length) : CRect(0, 0, c.length, 30));
            const CRect header = scene.strip->m_rcHeaderRect;
            const CRect first = scene.strip->GetItem(0)->GetRect(), last = scene.strip->GetItem(4)->GetRect();
            const bool arrows = !scene.Arrow(WVP_TAB_NAVIGATE_LEFT)->GetRect().IsRectEmpty();
            EXPECT_EQ(c.scrolled, scene.strip->GetScrollOffset() < 0) << c.length << " position " << position;
            EXPECT_EQ(c.scrolled, arrows) << c.length << " position " << position;
            if (c.scrolled)
                EXPECT_EQ(vertical ? header.bottom : header.right, vertical ? last.bottom : last.right) << c.length;
            else
                EXPECT_EQ(0, vertical ? first.top : first.left) << c.length << " position " << position;
        }
}

TEST(TabLayout, NarrowStripShowsArrowsAndNoNegativeItem)
{
    for (int layout : {wvpTabLayoutAutoSize, wvpTabLayoutSizeToFit, wvpTabLayoutFixed})
    {
        Scene scene({100, 100}, CRect(0, 0, 24, 30), layout);
        for (int i = 0; i < scene.strip->GetItemCount(); ++i)
            EXPECT_GE(scene.strip->GetItem(i)->GetRect().Width(), 0) << "layout " << layout << " item " << i;
        if (layout != wvpTabLayoutSizeToFit)
            EXPECT_FALSE(scene.Arrow(WVP_TAB_NAVIGATE_RIGHT)->GetRect().IsRectEmpty()) << "layout " << layout;
    }
}

TEST(TabLayout, PositionsPutTheHeaderOnTheirSide)
{
    struct Case
    {
        int position;
        CRect firstItem; // with a header height h, items of 50 in a 300 x 200 control
    };
    Scene probe({50, 50}, CRect(0, 0, 300, 200));
    const int h = probe.paint.GetAppearanceSet()->GetHeaderHeight(probe.strip.get());
    const Case cases[] = {
        {wvpTabPositionTop, CRect(0, 0, 50, h)},
        {wvpTabPositionLeft, CRect(0, 0, h, 50)},
        {wvpTabPositionBottom, CRect(0, 200 - h, 50, 200)},
        {wvpTabPositionRight, CRect(300 - h, 0, 300, 50)},
    };
    for (const Case& c : cases)
    {
        Scene scene({50, 50}, CRect(0, 0, 300, 200), wvpTabLayoutAutoSize, c.position);
        EXPECT_EQ(c.firstItem, scene.strip->GetItem(0)->GetRect()) << "position " << c.position;
        // The client area overlaps the header by one pixel and keeps the two-pixel frame.
        CRect client(0, 0, 300, 200);
        CWVPTabPaintManager::CAppearanceSet::DeflateRectByPosition(&client, 2, h - 1 + 2, 2, 2, c.position);
        EXPECT_EQ(client, scene.strip->m_rcClient) << "position " << c.position;
    }
}

TEST(TabLayout, ItemLengthsFollowTheLayout)
{
    const LPCWSTR captions[] = {L"Short", L"A much longer caption", L"Mid caption"};
    CWVPTabPaintManager probe;
    int widths[3] = {};
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, probe.GetFont(FALSE)->GetSafeHandle());
        for (int i = 0; i < 3; ++i)
        {
            RECT rc = {};
            ::DrawTextW(dc, captions[i], -1, &rc, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE | DT_NOPREFIX);
            widths[i] = rc.right;
        }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    const int margins = 6 + 6; // the caption margin
    struct Case
    {
        int layout;
        int minLength;
        int maxLength;
        int expected[3]; // with item 1 selected
    };
    const Case cases[] = {
        {wvpTabLayoutAutoSize, 0, 0, {widths[0] + margins, widths[1] + margins, widths[2] + margins}},
        {wvpTabLayoutFixed, 0, 0, {70, 70, 70}},
        // Compressed: the others shrink to the icon and its room, the selected one takes the widest caption.
        {wvpTabLayoutCompressed, 0, 0, {16 + 8, widths[1] + margins, 16 + 8}},
        {wvpTabLayoutAutoSize, 60, 80, {60, 80, widths[2] + margins < 60 ? 60 : widths[2] + margins}},
    };
    for (const Case& c : cases)
    {
        CWVPTabPaintManager paint;
        paint.m_nMinItemLength = c.minLength;
        paint.m_nMaxItemLength = c.maxLength;
        paint.SetLayout(c.layout);
        tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 600, 30));
        for (LPCWSTR caption : captions)
            strip.Add(caption);
        strip.SetCurSel(1);
        strip.Reposition();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.expected[i], strip.GetItem(i)->m_nMeasuredLength) << "layout " << c.layout << " item " << i;
    }
}

TEST(TabLayout, RotatedItemsStandAcrossTheStrip)
{
    Scene scene({40, 70}, CRect(0, 0, 300, 200), wvpTabLayoutRotated);
    const int h = scene.paint.GetAppearanceSet()->GetHeaderHeight(scene.strip.get());
    // Each item is one header height wide and its length high, standing on the header's client side.
    const CRect header = scene.strip->m_rcHeaderRect;
    EXPECT_EQ(70, header.Height());
    EXPECT_EQ(CRect(0, 70 - 40, h, 70), scene.strip->GetItem(0)->GetRect());
    EXPECT_EQ(CRect(h, 0, 2 * h, 70), scene.strip->GetItem(1)->GetRect());
    EXPECT_EQ(2 * h, scene.strip->GetItemsLength());
}

TEST(TabLayout, HiddenTabsLeaveEveryRectangleEmpty)
{
    Scene scene({50, 50, 400}, CRect(0, 0, 200, 100));
    scene.paint.m_bShowTabs = FALSE;
    scene.paint.OnPropertyChanged();
    EXPECT_TRUE(scene.strip->m_rcHeaderRect.IsRectEmpty());
    for (int i = 0; i < scene.strip->GetItemCount(); ++i)
        EXPECT_EQ(CRect(0, 0, 0, 0), scene.strip->GetItem(i)->GetRect());
    for (int i = 0; i < scene.strip->GetNavigateButtonCount(); ++i)
        EXPECT_EQ(CRect(0, 0, 0, 0), scene.strip->GetNavigateButton(i)->GetRect());
    EXPECT_EQ(CRect(2, 2, 198, 98), scene.strip->m_rcClient);
}

// Drawing.

namespace
{
// The caption font and text colour of the paint manager on the canvas, for reference drawings.
void DrawReference(DibCanvas& canvas, CWVPTabPaintManager& paint, LPCWSTR text, CRect rc, UINT format)
{
    HGDIOBJ old = ::SelectObject(canvas.dc(), paint.GetFont(FALSE)->GetSafeHandle());
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    ::SetTextColor(canvas.dc(), ::GetSysColor(COLOR_BTNTEXT));
    ::DrawTextW(canvas.dc(), text, -1, &rc, format);
    ::SelectObject(canvas.dc(), old);
}

int CountColor(const DibCanvas& canvas, const CRect& rc, COLORREF color)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += canvas.At(x, y) == color;
    return n;
}
} // namespace

TEST(TabDrawing, EmptyStripDrawsItsClientFrameOnlyAndOverridesSurviveARefresh)
{
    CWVPTabPaintManager paint;
    tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 120, 60));
    strip.Reposition();
    DibCanvas canvas(120, 60, RGB(255, 0, 255));
    strip.Paint(canvas.dc());
    // The raised frame of the property pages round the client area, the face everywhere else.
    const CRect client = paint.GetAppearanceSet()->GetClientRect(CRect(0, 0, 120, 60), &strip);
    auto rgb = [](COLORREF c) { return DWORD(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), dark = ::GetSysColor(COLOR_3DDKSHADOW);
    EXPECT_EQ(0, canvas.Differences([&](int x, int y) {
        if (!client.PtInRect(CPoint(x, y)))
            return rgb(face);
        if (x == client.right - 1 || y == client.bottom - 1)
            return rgb(dark);
        if (x == client.left || y == client.top)
            return rgb(light);
        if (x == client.right - 2 || y == client.bottom - 2)
            return rgb(shadow);
        return rgb(face);
    }));

    paint.GetColorSet()->m_clrButtonSelected.SetOverride(kOverride);
    paint.GetColorSet()->m_clrHeaderFace.clrLight.SetOverride(kOverride);
    paint.GetColorSet()->m_clrHeaderFace.clrDark.SetOverride(kOverride);
    paint.RefreshMetrics();
    strip.Paint(canvas.dc());
    EXPECT_EQ(kOverride, canvas.At(60, 30));
    EXPECT_EQ(kOverride, canvas.At(60, client.top - 1));
    EXPECT_EQ(kOverride, paint.GetColorSet()->m_clrButtonSelected.GetColor());
}

TEST(TabDrawing, CaptionsAreCutWithTheEllipsis)
{
    CWVPTabPaintManager paint;
    tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 200, 30));
    CWVPTabManagerItem* item = strip.Add(L"A caption far too long for the little tab it stands on");
    strip.Reposition();
    const CRect rc(0, 0, 90, 20);
    DibCanvas drawn(90, 20), expected(90, 20);
    paint.DrawItemCaption(CDC::FromHandle(drawn.dc()), item, rc, TRUE);
    // The caption margin (6 on both ends) is inside the rectangle.
    DrawReference(expected, paint, L"A caption far too long for the little tab it stands on", CRect(6, 0, 84, 20),
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    EXPECT_GT(drawn.Painted(), 0);
    EXPECT_EQ(0, drawn.Differences([&expected](int x, int y) { return expected.Rgb(x, y); }));

    // With the middle ellipsis the caption keeps characters of both ends; a path is cut as a path.
    paint.m_bMiddleEllipsis = TRUE;
    struct Case
    {
        LPCWSTR caption;
        UINT format;
    };
    const Case cases[] = {
        {L"C:\\Videos\\Holidays\\beach\\clip.avi", DT_PATH_ELLIPSIS}, {L"W", 0}, // fits: drawn as it is
    };
    for (const Case& c : cases)
    {
        item->SetCaption(c.caption);
        drawn.Fill(RGB(255, 255, 255));
        expected.Fill(RGB(255, 255, 255));
        paint.DrawItemCaption(CDC::FromHandle(drawn.dc()), item, rc, TRUE);
        DrawReference(expected, paint, c.caption, CRect(6, 0, 84, 20),
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | c.format);
        EXPECT_EQ(0, drawn.Differences([&expected](int x, int y) { return expected.Rgb(x, y); })) << c.caption;
    }
    // Too narrow for anything but the dots.
    item->SetCaption(L"Abcdefghijklmnop");
    drawn.Fill(RGB(255, 255, 255));
    expected.Fill(RGB(255, 255, 255));
    paint.DrawItemCaption(CDC::FromHandle(drawn.dc()), item, CRect(0, 0, 20, 20), TRUE);
    DrawReference(expected, paint, L"...", CRect(6, 0, 14, 20), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    EXPECT_EQ(0, drawn.Differences([&expected](int x, int y) { return expected.Rgb(x, y); }));
}

TEST(TabDrawing, MarkupCaptionsRenderAndBrokenMarkupStaysPlainText)
{
    CWVPTabPaintManager paint;
    tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 300, 30));
    strip.EnableMarkup(nullptr);
    CWVPTabManagerItem* red = strip.Add(L"<TextBlock Foreground='#FF0000'>Red caption</TextBlock>");
    CWVPTabManagerItem* broken = strip.Add(L"<TextBlock>broken");
    strip.Reposition();
    ASSERT_NE(nullptr, red->GetMarkupElement());
    EXPECT_EQ(nullptr, broken->GetMarkupElement());
    EXPECT_GT(red->m_nMeasuredLength, 12);

    DibCanvas canvas(150, 24);
    paint.DrawItemCaption(CDC::FromHandle(canvas.dc()), red, CRect(0, 0, 150, 24), TRUE);
    EXPECT_GT(CountColor(canvas, CRect(0, 0, 150, 24), RGB(255, 0, 0)), 10);

    DibCanvas plain(150, 24), expected(150, 24);
    paint.DrawItemCaption(CDC::FromHandle(plain.dc()), broken, CRect(0, 0, 150, 24), TRUE);
    DrawReference(expected, paint, L"<TextBlock>broken", CRect(6, 0, 144, 24),
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    EXPECT_GT(plain.Painted(), 0);
    EXPECT_EQ(0, plain.Differences([&expected](int x, int y) { return expected.Rgb(x, y); }));
}

TEST(TabDrawing, MarkupCaptionsRunningDownShowTheirTextWithoutTags)
{
    // A caption that runs down a side strip cannot be laid out as markup: it shows the markup's
    // text in the running-down font, exactly as the same words given as a plain caption.
    struct Case
    {
        LPCWSTR markup;
        LPCWSTR text;
    };
    const Case cases[] = {
        {L"<TextBlock>Sub<Bold>titles</Bold></TextBlock>", L"Subtitles"},
        {L"<TextBlock>Audio &amp; <Italic>video</Italic></TextBlock>", L"Audio & video"},
        {L"<StackPanel><TextBlock>Two</TextBlock><TextBlock Text='lines'/></StackPanel>", L"Two lines"},
        {L"<TextBlock>  Far <LineBreak/>  apart  </TextBlock>", L"Far apart"},
    };
    const int positions[] = {wvpTabPositionLeft, wvpTabPositionRight};
    for (int position : positions)
        for (const Case& c : cases)
        {
            CWVPTabPaintManager paint;
            paint.SetPosition(position);
            tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 30, 300));
            strip.EnableMarkup(nullptr);
            CWVPTabManagerItem* markup = strip.Add(c.markup);
            CWVPTabManagerItem* plain = strip.Add(c.text);
            strip.Reposition();
            ASSERT_NE(nullptr, markup->GetMarkupElement()) << c.markup;
            const CRect rc(0, 0, 24, 150);
            DibCanvas drawn(24, 150), expected(24, 150);
            paint.DrawItemCaption(CDC::FromHandle(drawn.dc()), markup, rc, TRUE);
            paint.DrawItemCaption(CDC::FromHandle(expected.dc()), plain, rc, TRUE);
            EXPECT_GT(expected.Painted(), 20) << c.text;
            EXPECT_EQ(0, drawn.Differences([&expected](int x, int y) { return expected.Rgb(x, y); }))
                << c.markup << " position " << position;
        }
}

TEST(TabDrawing, NavigateButtonsDrawSolidGlyphsAndHollowOnesWhenDisabled)
{
    Scene scene({60, 60, 60, 60, 60}, CRect(0, 0, 200, 30));
    DibCanvas canvas(200, 30, RGB(255, 0, 255));
    scene.strip->Paint(canvas.dc());
    const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    CRect left = scene.Arrow(WVP_TAB_NAVIGATE_LEFT)->GetRect();
    CRect right = scene.Arrow(WVP_TAB_NAVIGATE_RIGHT)->GetRect();
    // The right arrow (enabled) is a filled triangle; the left one (disabled) only its outline.
    const CPoint rc = right.CenterPoint(), lc = left.CenterPoint();
    EXPECT_EQ(text, canvas.At(rc.x - 1, rc.y - 1));
    EXPECT_EQ(text, canvas.At(lc.x + 2, lc.y - 1));
    EXPECT_EQ(face, canvas.At(lc.x + 1, lc.y - 1));
    EXPECT_GT(CountColor(canvas, right, text), CountColor(canvas, left, text));
}

TEST(TabDrawing, ClosableItemsCarryTheirOwnCloseButton)
{
    CWVPTabPaintManager paint;
    paint.SetAppearanceSet(new tabtest::FaceSet());
    tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 300, 30));
    strip.SetCloseButtonMode(WVP_TAB_BUTTON_AUTO);
    CWVPTabManagerItem* first = strip.Add(L"First");
    CWVPTabManagerItem* second = strip.Add(L"Second");
    strip.SetCurSel(0);
    // The selected item is longer by its button and the gap after it.
    const int plain = second->m_nMeasuredLength;
    strip.SetCloseButtonMode(0);
    CWVPTabManagerItem* reference = strip.Add(L"First");
    strip.Reposition();
    EXPECT_EQ(reference->m_nMeasuredLength + 14 + 3, first->m_nMeasuredLength);
    EXPECT_GT(plain, 0);

    DibCanvas canvas(300, 30);
    strip.Paint(canvas.dc());
    CWVPTabManagerNavigateButton* close = first->GetNavigateButtons()[0];
    const CRect rc = close->GetRect();
    ASSERT_FALSE(rc.IsRectEmpty());
    EXPECT_TRUE(CRect(first->GetRect()).PtInRect(rc.CenterPoint()));
    EXPECT_TRUE(second->GetNavigateButtons()[0]->GetRect().IsRectEmpty());
    // The cross: both diagonals through the centre in the glyph colour.
    const CPoint c = rc.CenterPoint();
    const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    EXPECT_EQ(text, canvas.At(c.x - 3, c.y - 3));
    EXPECT_EQ(text, canvas.At(c.x + 2, c.y + 3));
    EXPECT_EQ(text, canvas.At(c.x - 3, c.y + 2));
}

TEST(TabDrawing, NamedItemColoursCycleAcrossStripsOfOnePaintManager)
{
    CWVPTabPaintManager paint;
    paint.m_bUseItemColors = TRUE;
    paint.SetAppearanceSet(new tabtest::FaceSet());
    tabtest::Strip first(&paint, nullptr, CRect(0, 0, 300, 30)), second(&paint, nullptr, CRect(0, 0, 300, 30));
    std::vector<COLORREF> colours;
    for (int i = 0; i < 10; ++i)
        colours.push_back((i % 2 ? second : first).Add(L"x")->GetRawColor());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(WVP_TAB_NAMED_COLOR + COLORREF(i % 8), colours[i]);
    // Item 3 of the first strip is the paint manager's fourth item: RGB(240, 158, 159) in its fill.
    first.Reposition();
    DibCanvas canvas(300, 30);
    first.Paint(canvas.dc());
    const CRect rc = first.GetItem(0)->GetRect();
    EXPECT_EQ(GetTabItemNamedColor(WVP_TAB_NAMED_COLOR), canvas.At(rc.left + 2, rc.top + 2));
    EXPECT_EQ(RGB(240, 158, 159), GetTabItemNamedColor(WVP_TAB_NAMED_COLOR + 3));
}

TEST(TabFonts, VerticalFontsAreAtLeastElevenPixelsAndRunDownwards)
{
    struct Case
    {
        LONG height;
        LONG vertical;
    };
    const Case cases[] = {{-8, -11}, {-1, -11}, {-13, -13}, {12, 12}};
    for (const Case& c : cases)
    {
        CWVPTabPaintManager paint;
        LOGFONTW font = {};
        font.lfHeight = c.height;
        ::lstrcpyW(font.lfFaceName, L"Tahoma");
        paint.SetFontIndirect(&font);
        LOGFONTW normal = {}, vertical = {};
        paint.GetFont(FALSE)->GetLogFont(&normal);
        paint.GetFont(TRUE)->GetLogFont(&vertical);
        EXPECT_EQ(c.height, normal.lfHeight);
        EXPECT_EQ(c.vertical, vertical.lfHeight);
        EXPECT_EQ(2700, vertical.lfEscapement);
        EXPECT_EQ(900, vertical.lfOrientation);
    }
}

TEST(TabDrawing, SquareIconsTurnWithVerticalStripsWhenAsked)
{
    // A 16 x 16 icon with alpha: one red pixel at its top left corner, the rest transparent.
    const int size = 16;
    void* bits = nullptr;
    HBITMAP bitmap = CWVPImageManager::CreateDIBSection32(nullptr, size, size, &bits);
    ASSERT_NE(nullptr, bitmap);
    DWORD* pixels = static_cast<DWORD*>(bits);
    for (int i = 0; i < size * size; ++i)
        pixels[i] = 0;
    pixels[(size - 1) * size] = 0xFFFF0000; // bottom-up: the last row in memory is the top row
    CWVPImageManager images;
    const UINT id = 1;
    ASSERT_TRUE(images.SetIconsFromBitmap(bitmap, &id, 1, size, size, 0, TRUE));
    ::DeleteObject(bitmap);
    CWVPImageManagerIcon* icon = images.GetImage(id, size);
    ASSERT_NE(nullptr, icon);

    struct Case
    {
        int position;
        BOOL rotate;
        POINT red; // where the marker lands
    };
    const Case cases[] = {
        {wvpTabPositionTop, TRUE, {0, 0}}, // horizontal strips never turn icons
        {wvpTabPositionLeft, FALSE, {0, 0}},
        {wvpTabPositionLeft, TRUE, {size - 1, 0}}, // a quarter turn clockwise
        {wvpTabPositionRight, TRUE, {size - 1, 0}},
    };
    for (const Case& c : cases)
    {
        CWVPTabPaintManager paint;
        paint.SetPosition(c.position);
        paint.m_bRotateVerticalIcons = c.rotate;
        tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 200, 200));
        CWVPTabManagerItem* item = strip.Add(L"Icon");
        DibCanvas canvas(size + 4, size + 4);
        item->DrawImage(CDC::FromHandle(canvas.dc()), 2, 2, 2 + size, 2 + size, icon);
        EXPECT_EQ(RGB(255, 0, 0), canvas.At(2 + c.red.x, 2 + c.red.y)) << "position " << c.position;
        int red = 0;
        for (int y = 0; y < size + 4; ++y)
            for (int x = 0; x < size + 4; ++x)
                red += canvas.At(x, y) == RGB(255, 0, 0);
        EXPECT_EQ(1, red) << "position " << c.position;
        // The rest of the picture under the icon is kept.
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(2 + size / 2, 2 + size / 2));
    }
}
