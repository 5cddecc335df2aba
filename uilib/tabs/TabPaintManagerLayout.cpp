// The layout half of the tab paint manager: header and client rectangles, item lengths, size to
// fit, multiple rows, the navigate buttons' places and scrolling an item into view.
#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabManagerNavigateButton.h"
#include "uilib/tabs/TabPaintManager.h"

#include <algorithm>
#include <new>
#include <vector>

namespace
{
// The static frame round the whole control, as a margin of a top strip.
const RECT kStaticFrame = {2, 1, 2, 2};
// What scrolling into view leaves free after an item that ends beyond the header.
const int kEnsureVisibleGap = 2;
// The steps the search for rows of even length may take: a base and so many per item.
const long long kFillStepsBase = 65536;
// A strip of 100 items gets 65536 + 25600 = 91136 steps.
const long long kFillStepsPerItem = 256;

// TRUE when the last placing of the navigate buttons gave a scroll arrow its place.
BOOL AreArrowsPlaced(CWVPTabManager* manager)
{
    for (int i = 0; i < manager->GetNavigateButtonCount(); ++i)
    {
        CWVPTabManagerNavigateButton* button = manager->GetNavigateButton(i);
        // An empty rectangle means that the arrow got no place; buttons with other ids do not
        // count.
        if ((button->GetId() == WVP_TAB_NAVIGATE_LEFT || button->GetId() == WVP_TAB_NAVIGATE_RIGHT) &&
            !button->GetRect().IsRectEmpty())
            return TRUE;
    }
    return FALSE;
}
} // namespace

// Resets the header, the client rectangle and the rows before the appearance set lays out the
// strip, so a change from several rows to one leaves no old row indexes behind. The client
// rectangle starts as the whole control and is cut down in place at the end.
void CWVPTabPaintManager::RepositionTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl)
{
    manager->m_bLayoutPending = FALSE;
    manager->m_rcHeaderRect.SetRectEmpty();
    manager->m_rcControl = rcControl;
    manager->m_rcClient = rcControl;
    manager->GetRowIndexer()->SetRowCount(1);
    for (int i = 0; i < manager->GetItemCount(); ++i)
        manager->GetItem(i)->m_nRowIndex = 0;
    m_pAppearanceSet->RepositionTabControl(manager, dc, rcControl);
    AdjustClientRect(manager, &manager->m_rcClient);
}

void CWVPTabPaintManager::AdjustClientRect(CWVPTabManager* manager, CRect* rc)
{
    if (manager->IsDrawStaticFrame())
        CAppearanceSet::DeflateRectByPosition(rc, kStaticFrame, manager->GetPosition());
    // A strip without items takes no room from the client area beyond the static frame.
    if (manager->GetItemCount() > 0)
        m_pAppearanceSet->AdjustClientRect(manager, rc);
}

// Lets each navigate button take its place from one shared rectangle and returns what remains for
// the items. The layout calls it again whenever the scroll offset changes, because the arrows
// depend on it.
CRect CWVPTabPaintManager::PlaceNavigateButtons(CWVPTabManager* manager, CRect rc)
{
    CRect remaining = m_pAppearanceSet->GetHeaderRect(rc, manager);
    if (WVPIsTabPositionVertical(manager->GetPosition()))
        remaining.bottom -= 1;
    else
        remaining.right -= 1;
    // The last button goes first and so has the first claim on the room.
    for (int i = manager->GetNavigateButtonCount() - 1; i >= 0; --i)
        manager->GetNavigateButton(i)->Reposition(&remaining);
    return remaining;
}

// Works in a fixed order: measure the items, shrink them if the layout asks for it, place the
// navigate buttons, settle the scroll offset, and only then set the item rectangles, which depend
// on all of these. Multiple rows branch off early and measure their items in CreateRows.
void CWVPTabPaintManager::RepositionTabControlEx(CWVPTabManager* manager, CDC* dc, CRect rc)
{
    const int position = manager->GetPosition();
    const BOOL vertical = WVPIsTabPositionVertical(position);
    if (manager->IsDrawStaticFrame())
        CAppearanceSet::DeflateRectByPosition(&rc, kStaticFrame, position);
    CAppearanceSet::DeflateRectByPosition(&rc, m_rcControlMargin, position);

    const int count = manager->GetItemCount();
    if (!m_bShowTabs)
    {
        // Hidden tabs leave every rectangle empty, and the empty header also makes EnsureVisible
        // return at once.
        manager->m_rcHeaderRect.SetRectEmpty();
        for (int i = 0; i < count; ++i)
            manager->GetItem(i)->SetRect(0, 0, 0, 0);
        for (int i = 0; i < manager->GetNavigateButtonCount(); ++i)
            manager->GetNavigateButton(i)->SetRect(0, 0, 0, 0);
        return;
    }
    if (m_nLayout == wvpTabLayoutMultiRow)
    {
        RepositionMultiRow(manager, dc, rc);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        CWVPTabManagerItem* item = manager->GetItem(i);
        const int length = item->IsVisible() ? m_pAppearanceSet->GetButtonLength(dc, item) : 0;
        // The measured length keeps the natural size, while m_nLength goes on to be widened or
        // shrunk. An invisible item has length zero and gets no extra length, so it takes no room
        // in a row of unrotated tabs.
        item->m_nLength = item->m_nMeasuredLength = length;
        if (item->IsVisible())
            item->m_nLength += m_nExtraItemLength;
    }
    manager->m_rcHeaderRect = m_pAppearanceSet->GetHeaderRect(rc, manager);
    if (count == 0)
    {
        PlaceNavigateButtons(manager, rc);
        return;
    }
    const CRect margin = m_pAppearanceSet->GetHeaderMargin();
    const int h = m_pAppearanceSet->GetHeaderHeight(manager);

    // Along the strip: x runs over the header's length, y across it (exchanged on vertical strips).
    const int stripLength = vertical ? rc.Height() : rc.Width();
    if (m_nLayout == wvpTabLayoutSizeToFit)
    {
        // The buttons take their widths off the room before the items share it. The result can
        // fall below zero on a very short strip, which ShrinkItems allows for.
        int available = stripLength - margin.left - margin.right;
        for (int i = manager->GetNavigateButtonCount() - 1; i >= 0; --i)
            manager->GetNavigateButton(i)->AdjustWidth(&available);
        CArray<CWVPTabManagerItem*> items;
        for (int i = 0; i < count; ++i)
            items.Add(manager->GetItem(i));
        ShrinkItems(items.GetData(), count, available);
    }
    CRect header = PlaceNavigateButtons(manager, rc);
    manager->m_rcHeaderRect = header;
    if (manager->m_nHeaderOffset < 0)
    {
        // A strip scrolled while it was short shows all its items again once they fit the header
        // that the arrows leave when nothing is out of view.
        const int scrolled = manager->m_nHeaderOffset;
        manager->m_nHeaderOffset = 0;
        header = PlaceNavigateButtons(manager, rc);
        // An arrow placed at offset zero shows that the items still do not fit. The old offset
        // then returns, and the buttons are placed again because the trial moved them.
        if (AreArrowsPlaced(manager))
        {
            manager->m_nHeaderOffset = scrolled;
            header = PlaceNavigateButtons(manager, rc);
        }
        manager->m_rcHeaderRect = header;
    }
    if (manager->m_nHeaderOffset < 0)
    {
        const int total = manager->GetItemsLength();
        const int room = (vertical ? header.Height() : header.Width()) - margin.left - margin.right;
        // Keeps a scrolled strip from leaving a gap after its last item. With room 300, items of
        // 500 and offset -250, the items would end at 250, so the offset becomes 300 - 500 = -200
        // and they end at 300. Items shorter than the room go back to offset zero.
        if (manager->m_nHeaderOffset + total < room)
        {
            manager->m_nHeaderOffset = room - total <= 0 ? room - total : 0;
            header = PlaceNavigateButtons(manager, rc);
            manager->m_rcHeaderRect = header;
        }
    }
    const BOOL rotated = m_nLayout == wvpTabLayoutRotated;
    if (!vertical)
    {
        // The margins are those of a top strip, so on a bottom strip margin.top is measured up
        // from the lower edge.
        const int y0 = position == wvpTabPositionBottom ? rc.bottom - margin.top - h : rc.top + margin.top;
        const int y1 = y0 + h;
        int x = header.left + manager->m_nHeaderOffset + margin.left;
        for (int i = 0; i < count; ++i)
        {
            CWVPTabManagerItem* item = manager->GetItem(i);
            const int length = item->m_nLength;
            if (rotated)
            {
                // A rotated tab has its length across the strip and the header height h along it.
                // Tabs of different lengths line up at the header's bottom edge on a top strip and
                // at its top edge on a bottom strip.
                if (position == wvpTabPositionTop)
                    item->SetRect(x, header.bottom - margin.bottom - length, x + h, header.bottom - margin.bottom);
                else
                    item->SetRect(x, header.top + margin.bottom, x + h, header.top + margin.bottom + length);
                x += h;
            }
            else
            {
                item->SetRect(x, y0, x + length, y1);
                x += length;
            }
        }
    }
    else
    {
        // The same placing as above with x and y exchanged; margin.left now counts down from the
        // top of the header.
        const int x0 = position == wvpTabPositionRight ? rc.right - margin.top - h : rc.left + margin.top;
        const int x1 = x0 + h;
        int y = header.top + manager->m_nHeaderOffset + margin.left;
        for (int i = 0; i < count; ++i)
        {
            CWVPTabManagerItem* item = manager->GetItem(i);
            const int length = item->m_nLength;
            if (rotated)
            {
                if (position == wvpTabPositionLeft)
                    item->SetRect(header.right - margin.bottom - length, y, header.right - margin.bottom, y + h);
                else
                    item->SetRect(header.left + margin.bottom, y, header.left + margin.bottom + length, y + h);
                y += h;
            }
            else
            {
                item->SetRect(x0, y, x1, y + length);
                y += length;
            }
        }
    }
}

// Takes length from the longest items first. Short items keep theirs as long as an even split
// would give them more, and the others share the rest. Lengths 20, 80 and 100 in a room of 121
// become 20, 50 and 51. No item ever grows, and only m_nLength changes.
void CWVPTabPaintManager::ShrinkItems(CWVPTabManagerItem** items, int count, int available)
{
    if (!items || count <= 0)
        return;
    // Summed in 64 bits, as is the product below, so that many long items cannot overflow an int.
    long long total = 0;
    for (int i = 0; i < count; ++i)
        total += items[i]->m_nLength;
    if (available >= total)
        return;
    // A strip shorter than its buttons has no room left, never less than none.
    if (available < 0)
        available = 0;
    if (count == 1)
    {
        items[0]->m_nLength = available;
        return;
    }
    // If the memory is not there, the items keep their full lengths and run past the header.
    CWVPTabManagerItem** sorted = new (std::nothrow) CWVPTabManagerItem*[count];
    if (!sorted)
        return;
    std::copy(items, items + count, sorted);
    // Only the array of pointers is sorted; the items keep their order in the strip.
    std::stable_sort(sorted, sorted + count, [](const CWVPTabManagerItem* a, const CWVPTabManagerItem* b) {
        return a->m_nLength < b->m_nLength;
    });
    int i = 0;
    for (; i < count; ++i)
    {
        const int d = count - i;
        // In the example, 20 * 3 = 60 is below 121, so the first item keeps its 20 and leaves 101.
        // Then 80 * 2 = 160 is not below 101, so the sharing starts with the second item.
        if ((long long)sorted[i]->m_nLength * d >= available)
            break;
        available -= sorted[i]->m_nLength;
    }
    for (; i < count; ++i)
    {
        // Dividing what is left by the items still to come hands the odd pixels to the later ones,
        // so the shares add up exactly to the room: 101 / 2 = 50, then 51 / 1 = 51.
        const int share = available / (count - i);
        sorted[i]->m_nLength = share;
        available -= share;
    }
    delete[] sorted;
}

// Gets the rows from CreateRows, stretches them if wanted, and stacks them outward from the client
// area with row 0 nearest to it. The strip never scrolls in this layout, so the offset is reset to
// zero.
void CWVPTabPaintManager::RepositionMultiRow(CWVPTabManager* manager, CDC* dc, CRect rc)
{
    const int position = manager->GetPosition();
    const BOOL vertical = WVPIsTabPositionVertical(position);
    CRect header = PlaceNavigateButtons(manager, rc);
    manager->m_rcHeaderRect = header;
    manager->m_nHeaderOffset = 0;
    const int count = manager->GetItemCount();
    if (count == 0)
        return;
    const CRect margin = m_pAppearanceSet->GetHeaderMargin();
    const int h = m_pAppearanceSet->GetHeaderHeight(manager);
    const int gap = m_pAppearanceSet->m_nRowGap;
    const int width = (vertical ? header.Height() : header.Width()) - margin.left - margin.right;
    const int rowCount = CreateRows(manager, dc, width);
    CWVPTabManager::CRowIndexer* indexer = manager->GetRowIndexer();
    CWVPTabManager::CRowIndexer::ROW* rows = indexer->GetRows();
    // Without a row table there is nothing to place the items by.
    if (!rows)
        return;

    if (rowCount > 1 && m_bFillRows)
        for (int r = 0; r < rowCount; ++r)
        {
            int remaining = width, rest = 0;
            int n = rows[r].nLastItem - rows[r].nFirstItem + 1;
            for (int i = rows[r].nFirstItem; i <= rows[r].nLastItem; ++i)
                rest += manager->GetItem(i)->m_nLength;
            for (int i = rows[r].nFirstItem; i <= rows[r].nLastItem && n > 0; ++i, --n)
            {
                CWVPTabManagerItem* item = manager->GetItem(i);
                // Spreads the spare length of a row evenly over its items and gives the odd pixels
                // to the later ones. Items of 30 and 40 in a width of 101 become 30 + 31 / 2 = 45
                // and 40 + 16 = 56. A single item of 150 in a width of 100 has a negative spare
                // length and is cut to 100.
                const int length = item->m_nLength + (remaining - rest) / n;
                remaining -= length;
                rest -= item->m_nLength;
                item->m_nLength = length;
            }
        }

    // Where row 0 lies across the strip (next to the client area) and where each further row goes.
    int across = 0, step = 0;
    // With three rows, h = 20 and gap = 2 on a top strip, row 0 starts 44 below the first margin
    // and each further row lies 22 higher, so row 2 touches the margin. On a bottom strip row 0
    // starts 64 above the margin, and row 2 ends on it.
    switch (position)
    {
    case wvpTabPositionTop:
        across = rc.top + (rowCount - 1) * (h + gap) + margin.top, step = -(h + gap);
        break;
    case wvpTabPositionBottom:
        across = rc.bottom - (rowCount - 1) * gap - rowCount * h - margin.top, step = h + gap;
        break;
    case wvpTabPositionLeft:
        across = rc.left + (rowCount - 1) * (h + gap) + margin.top, step = -(h + gap);
        break;
    default:
        across = rc.right - (rowCount - 1) * gap - rowCount * h - margin.top, step = h + gap;
        break;
    }
    for (int r = 0; r < rowCount; ++r, across += step)
    {
        int along = (vertical ? header.top : header.left) + margin.left;
        for (int i = rows[r].nFirstItem; i <= rows[r].nLastItem; ++i)
        {
            CWVPTabManagerItem* item = manager->GetItem(i);
            if (!item)
                continue;
            if (vertical)
                item->SetRect(across, along, across + h, along + item->m_nLength);
            else
                item->SetRect(along, across, along + item->m_nLength, across + h);
            along += item->m_nLength;
            // CreateRows may have exchanged two rows without touching their items, so the index is
            // written again from the final table.
            item->m_nRowIndex = r;
        }
    }
    // The first placing ran with the old scroll offset and the old item rectangles; this one sees
    // the final state.
    manager->m_rcHeaderRect = PlaceNavigateButtons(manager, rc);
}

// Measures the items, counts the rows that greedy filling needs, then assigns the items to that
// many rows. Returns the row count, or zero when the row table could not be made.
int CWVPTabPaintManager::CreateRows(CWVPTabManager* manager, CDC* dc, int width)
{
    const int count = manager->GetItemCount();
    int rowCount = 1, rowLength = 0, total = 0;
    for (int i = 0; i < count; ++i)
    {
        CWVPTabManagerItem* item = manager->GetItem(i);
        const int length = item->IsVisible() ? m_pAppearanceSet->GetButtonLength(dc, item) : 0;
        item->m_nLength = item->m_nMeasuredLength = length;
        // The second test gives an item longer than the width a row of its own instead of an empty
        // row before it. Lengths 60, 50, 120 and 30 in a width of 100 make four rows.
        if (rowLength + length > width && rowLength > 0)
        {
            ++rowCount;
            rowLength = length;
        }
        else
            rowLength += length;
        total += length;
    }
    CWVPTabManager::CRowIndexer* indexer = manager->GetRowIndexer();
    CWVPTabManager::CRowIndexer::ROW* rows = indexer->SetRowCount(rowCount);
    if (!rows)
        return 0;
    if (rowCount > 1)
    {
        rows[0].nFirstItem = rows[0].nLastItem = 0;
        // The search for rows of even length can take time exponential in the items; past a budget
        // linear in them the rows are filled greedily, as they were counted.
        long long steps = kFillStepsBase + kFillStepsPerItem * (long long)count;
        const long long budget = steps;
        // A failed search can leave the table and the row indexes half written; the greedy pass
        // writes them all anew.
        if (!FillTabRows(manager, width, total, rowCount, steps))
            FillTabRowsGreedily(manager, width);
        // An exhausted search leaves steps at -1; the maximum keeps the recorded number from
        // exceeding the budget.
        m_nRowSearchSteps = budget - std::max(steps, 0LL);
        CWVPTabManagerItem* selected = manager->GetSelectedItem();
        // Brings the row of the selected item next to the client area. The index is checked
        // against the row count before it is used on the table.
        if (!m_bKeepRowOrder && selected && selected->m_nRowIndex > 0 && selected->m_nRowIndex < rowCount)
            std::swap(rows[0], rows[selected->m_nRowIndex]);
    }
    return rowCount;
}

// The search backtracks over where each row ends. It keeps one frame per row on a list of its own, not
// on the stack: a strip of thousands of rows (one long item each) is as deep as it is long.
BOOL CWVPTabPaintManager::FillTabRows(CWVPTabManager* manager, int width, int total, int rowCount, long long& steps)
{
    // The top frame is the row being filled, and the frames below it wait for its answer. A
    // frame's item is where its row goes on, or, while it waits, the item that the next row began
    // with.
    struct RowFrame
    {
        int item;      // the item the row's loop stands at
        int sum;       // the length of the row so far
        int remaining; // the length of the items from the row's first on
    };
    CWVPTabManager::CRowIndexer::ROW* rows = manager->GetRowIndexer()->GetRows();
    const int count = manager->GetItemCount();
    std::vector<RowFrame> frames;
    // The last row never opens another, so the list stays within this size and does not move its
    // frames.
    frames.reserve(size_t(rowCount));
    frames.push_back({rows[0].nFirstItem, 0, total});
    // The answer of the row above the top frame when it returned: -1 while a row is being filled.
    int answer = -1;
    for (;;)
    {
        const int row = int(frames.size()) - 1;
        RowFrame& frame = frames.back();
        int limit = width;
        // Aims at the average of what is left: 250 over three rows gives a limit of 83, and if the
        // first row takes 70, the next aims at 180 / 2 = 90. The limit never exceeds the width.
        if (m_bFillRows)
            limit = std::min(width, frame.remaining / (rowCount - row));
        BOOL done = FALSE, result = TRUE;
        if (answer >= 0)
        {
            // Back from the next row, which started at this frame's item.
            const int length = manager->GetItem(frame.item)->m_nLength;
            if (answer)
                done = TRUE;
            else if (frame.sum + length > width || steps < 0)
                done = TRUE, result = FALSE;
            else
            {
                // Lengths 30, 60 and 70 in a width of 100 with two rows have a limit of 80. Row 0
                // first stops at 30, but 60 + 70 does not fit row 1. So row 0 also takes the 60,
                // reaching 90, and the second try puts the 70 alone in row 1.
                manager->GetItem(frame.item)->m_nRowIndex = row;
                rows[row].nLastItem = frame.item;
                frame.sum += length;
                ++frame.item;
            }
            answer = -1;
        }
        BOOL descended = FALSE;
        for (; !done && frame.item < count; ++frame.item)
        {
            // Counts each item looked at, repeats included. Once below zero, every waiting row
            // fails in turn without another try.
            if (--steps < 0)
            {
                done = TRUE, result = FALSE;
                break;
            }
            CWVPTabManagerItem* item = manager->GetItem(frame.item);
            const int length = item->m_nLength;
            // The first item of a row is taken whatever its length, so each row makes progress. An
            // item of length zero never opens a row and stays with the one before it.
            if (frame.sum + length > limit && frame.sum > 0 && length > 0)
            {
                // No row is left for this item, so an earlier row has to take more.
                if (row == rowCount - 1)
                {
                    done = TRUE, result = FALSE;
                    break;
                }
                rows[row + 1].nFirstItem = rows[row + 1].nLastItem = frame.item;
                // The next row starts at the item that did not fit, with the length of all items
                // from there on.
                frames.push_back({frame.item, 0, frame.remaining - frame.sum});
                descended = TRUE;
                break;
            }
            item->m_nRowIndex = row;
            rows[row].nLastItem = frame.item;
            frame.sum += length;
        }
        if (descended)
            continue;
        // The row is finished: its result becomes the answer for the row above, or the result of
        // the whole search when it was row 0.
        frames.pop_back();
        if (frames.empty())
            return result;
        answer = result ? 1 : 0;
    }
}

// Fills each row up to the width in item order: the rows CreateRows counted, found in one pass.
void CWVPTabPaintManager::FillTabRowsGreedily(CWVPTabManager* manager, int width)
{
    CWVPTabManager::CRowIndexer* indexer = manager->GetRowIndexer();
    CWVPTabManager::CRowIndexer::ROW* rows = indexer->GetRows();
    const int rowCount = indexer->GetRowCount();
    int row = 0, rowLength = 0;
    rows[0].nFirstItem = rows[0].nLastItem = 0;
    for (int i = 0; i < manager->GetItemCount(); ++i)
    {
        CWVPTabManagerItem* item = manager->GetItem(i);
        const int length = item->m_nLength;
        // The same test that CreateRows counted with, so the breaks fall at the same items. The
        // last condition keeps the index inside the table.
        if (rowLength + length > width && rowLength > 0 && row < rowCount - 1)
        {
            rows[++row].nFirstItem = i;
            rowLength = 0;
        }
        rowLength += length;
        rows[row].nLastItem = i;
        item->m_nRowIndex = row;
    }
}

// Moves the scroll offset just far enough to show the item, using the rectangles of the last
// layout. Does nothing when one of them is empty or when the items are sized to fit, as there is
// nothing to scroll.
void CWVPTabPaintManager::EnsureVisible(CWVPTabManager* manager, CWVPTabManagerItem* item)
{
    const CRect header = manager->m_rcHeaderRect;
    const CRect rc = item->GetRect();
    if (header.IsRectEmpty() || rc.IsRectEmpty() || m_nLayout == wvpTabLayoutSizeToFit)
        return;
    const CRect margin = m_pAppearanceSet->GetHeaderMargin();
    const int offset = manager->GetScrollOffset();
    if (WVPIsTabPositionVertical(manager->GetPosition()))
    {
        // The start is tested first, so an item cut off at both ends shows its beginning.
        if (rc.top < header.top)
            manager->SetScrollOffset(offset + header.top - rc.top + margin.left);
        else if (rc.bottom > header.bottom)
            manager->SetScrollOffset(offset + header.bottom - rc.bottom - kEnsureVisibleGap);
    }
    else
    {
        // With the header from 10 to 300, margin.left 4 and offset -100, an item at -50 gives -100
        // + 60 + 4 = -36, which puts it at 14. At offset 0, an item ending at 350 gives -52 and so
        // ends at 298.
        if (rc.left < header.left)
            manager->SetScrollOffset(offset + header.left - rc.left + margin.left);
        else if (rc.right > header.right)
            manager->SetScrollOffset(offset + header.right - rc.right - kEnsureVisibleGap);
    }
}
