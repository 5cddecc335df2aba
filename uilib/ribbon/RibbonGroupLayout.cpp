// How one ribbon group measures, arranges and shrinks its controls. A pass runs BeginLayout,
// CalcWidth, any number of ReduceSize or ExpandSize steps each followed by CalcWidth, then
// ArrangeControls and EndLayout; every pass starts again from the widest form.
#include "uilib/ribbon/RibbonGroup.h"

#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlGallery.h"
#include "uilib/commandbars/GalleryItemCollection.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonGroupOption.h"
#include "uilib/foundation/ImageManager.h"

#include <algorithm>

namespace
{
const int kStyleSmall = 2;  // icon only
const int kStyleMedium = 3; // icon and caption
const int kStyleLarge = 4;  // large icon, caption below
const int kColumnInset = 2; // controls start this far inside the group
const int kColumnContentPad = 2;
const int kBeginGroupColumnGap = 6;
const int kBeginGroupRowGap = 3;
const int kRowsRightPad = 4;
const int kPopupContentPad = 5;
const int kLeastCaptionShrink = 16;
const int kNoLimitWidth = 32000;
const int kGroupBottomPad = 7;
const int kGroupRightPad = 5;
const int kCenterPad = 3;

BOOL IsGallery(const GROUP_CONTROL_INFO& entry)
{
    return entry.pControl->GetType() == wvpControlGallery;
}
BOOL IsDefaultLarge(const GROUP_CONTROL_INFO& entry)
{
    return entry.pControl->GetDefaultStyle() == kStyleLarge;
}
BOOL IsDefaultMedium(const GROUP_CONTROL_INFO& entry)
{
    return entry.pControl->GetDefaultStyle() == kStyleMedium;
}
} // namespace

// Without a ribbon bar the height is 0, which makes GetContentHeight negative, so no control
// stacks under another.
int CWVPRibbonGroup::GetGroupsHeight() const
{
    return m_pRibbonBar ? m_pRibbonBar->CalcGroupsHeight() : 0;
}

int CWVPRibbonGroup::GetCaptionHeight() const
{
    return m_pRibbonBar ? m_pRibbonBar->GetMetrics().m_nGroupCaptionHeight : CWVPRibbonMetrics().m_nGroupCaptionHeight;
}

int CWVPRibbonGroup::GetEditHeight() const
{
    return m_pRibbonBar ? m_pRibbonBar->GetMetrics().m_nRowHeight : CWVPRibbonMetrics().m_nRowHeight;
}

// How many buttons fit above each other: with a groups height of 90, a caption of 17 and buttons
// of 22, (90 - 17 - 2) / 22 gives 3. The result is 0 without a ribbon bar or a button height, and
// ReduceSize then refuses the steps that need a run of buttons.
int CWVPRibbonGroup::GetRowsPerColumn() const
{
    const int buttonHeight = m_pRibbonBar ? m_pRibbonBar->GetButtonSize().cy : 0;
    return buttonHeight > 0 ? (GetGroupsHeight() - GetCaptionHeight() - 2) / buttonHeight : 0;
}

int CWVPRibbonGroup::GetContentHeight() const
{
    return GetGroupsHeight() - GetCaptionHeight() - 9;
}

void CWVPRibbonGroup::BeginLayout(CDC* pDC)
{
    const CSize largeIcon = m_pRibbonBar ? m_pRibbonBar->GetLargeIconSize() : CSize(32, 32);
    delete m_pLayoutInfo;
    m_pLayoutInfo = new GROUP_LAYOUT_INFO;
    m_pLayoutInfo->captionWidth = GetCaptionWidth(pDC);
    // Taken before m_bReduced is cleared below, so that EndLayout can tell whether the group came
    // back from its single button.
    m_pLayoutInfo->reducedAtStart = m_bReduced;

    std::vector<CWVPControl*> shown;
    // Controls that the last pass hid with WVP_HIDE_WRAP have to take part again, or a group once
    // reduced to its button could not grow back.
    for (CWVPControl* pControl : m_arrControls)
        if (pControl->IsVisible(WVP_HIDE_WRAP))
            shown.push_back(pControl);
    if (shown.empty())
        return;

    for (CWVPControl* pControl : shown)
    {
        // The default style left by the last pass's steps is cleared first; a GetStyle of 0 after
        // that means the control has no style of its own, and only then is a default chosen for
        // it.
        pControl->SetDefaultStyle(0);
        if (!m_bControlsGrouping && pControl->GetStyle() == 0 && pControl->GetType() != wvpControlGallery)
        {
            const int iconId = pControl->GetIconId();
            CWVPImageManager* images = pControl->GetImageManager();
            // Large needs an icon that the image manager finds at the large width; otherwise the
            // control starts as icon and caption.
            const BOOL large = iconId > 0 && images && images->Lookup(UINT(iconId), largeIcon.cx);
            pControl->SetDefaultStyle(large ? kStyleLarge : kStyleMedium);
        }
        GROUP_CONTROL_INFO entry;
        entry.pControl = pControl;
        // Measured after the default style is set, since the size depends on the style.
        // entry.style records the style this size belongs to.
        entry.size = pControl->GetSize(pDC);
        entry.rcControl = pControl->GetRect();
        entry.beginGroup = pControl->GetBeginGroup();
        entry.wrap = entry.beginGroup || (pControl->GetFlags() & WVP_CONTROLFLAG_WRAPROW) != 0;
        entry.style = pControl->GetStyle();
        m_pLayoutInfo->entries.push_back(entry);
    }
    const int last = int(m_pLayoutInfo->entries.size()) - 1;
    // One slot more than there are entries, because the Fenwick tree counts from 1 and leaves slot
    // 0 unused.
    m_pLayoutInfo->shifts.assign(m_pLayoutInfo->entries.size() + 1, 0);
    for (int& from : m_pLayoutInfo->searchFrom)
        from = last;
    m_pLayoutInfo->galleryFrom = last;
    m_bReduced = FALSE;
    m_nRowsCount = 2;
}

// Sums the tree's slots by dropping the lowest set bit each time: index 5 starts at slot 6, goes
// on to slot 4 and ends. The result is the total of the shifts added at this entry or before it,
// found in logarithmic time.
int CWVPRibbonGroup::ShiftAt(int index) const
{
    const std::vector<int>& shifts = m_pLayoutInfo->shifts;
    int sum = 0;
    for (int i = index + 1; i > 0; i -= i & -i)
        sum += shifts[i];
    return sum;
}

// Moves the entry and those after it by dx without touching them. With 8 entries, index 2 writes
// slots 3, 4 and 8; ShiftAt(5) reads slots 6 and 4 and meets dx once, while ShiftAt(1) reads slot
// 2 and does not see it.
void CWVPRibbonGroup::AddShift(int index, int dx)
{
    std::vector<int>& shifts = m_pLayoutInfo->shifts;
    for (int i = index + 1; i < int(shifts.size()); i += i & -i)
        shifts[i] += dx;
}

// Keeps one range that covers the changes since the last measuring; changedFrom above changedTo
// means none. Runs 3 to 5 and 9 to 11 become 3 to 11, so the unchanged entries between them are
// measured again too.
void CWVPRibbonGroup::MarkChanged(int first, int last)
{
    GROUP_LAYOUT_INFO& info = *m_pLayoutInfo;
    if (info.changedFrom > info.changedTo)
        info.changedFrom = first, info.changedTo = last;
    else
        info.changedFrom = std::min(info.changedFrom, first), info.changedTo = std::max(info.changedTo, last);
}

int CWVPRibbonGroup::MeasureColumns(CDC* pDC)
{
    GROUP_LAYOUT_INFO& info = *m_pLayoutInfo;
    std::vector<GROUP_CONTROL_INFO>& entries = info.entries;
    const int count = int(entries.size());
    // The first measuring takes every entry; later ones start at the first entry a step changed and
    // end where, past the last one it changed, a column begins as it did before: from there on the
    // columns are the same, moved by the difference.
    const BOOL again = info.measured;
    const int from = again ? std::max(0, info.changedFrom) : 0;
    // No step touched an entry, as when only the caption shrank, so the last result still holds.
    if (again && info.changedFrom > info.changedTo)
        return info.lastColumnRight;
    const int changedTo = again ? info.changedTo : count - 1;
    info.measured = TRUE;
    // The range is emptied here, after its bounds were read, so that the next steps start a new
    // one.
    info.changedFrom = count;
    info.changedTo = -1;
    const int contentHeight = GetContentHeight();
    int x = kColumnInset, columnWidth = 0, y = 0;
    if (from > 0)
    {
        // Resumes in the middle of a column from what the entry before it recorded. The left edge
        // needs its shift added, while the bottom does not, as shifts are only horizontal.
        const GROUP_CONTROL_INFO& before = entries[from - 1];
        x = before.columnX + ShiftAt(from - 1);
        columnWidth = before.columnWidth;
        y = before.rcControl.bottom;
    }
    int end = count;
    for (int i = from; i < count; ++i)
    {
        ++info.visits;
        GROUP_CONTROL_INFO& entry = entries[i];
        const int style = entry.pControl->GetStyle();
        const BOOL restyled = style != entry.style;
        // The size is read again only when the style changed. A width that ExpandSize wrote into
        // entry.size therefore survives the measuring.
        if (restyled)
        {
            entry.style = style;
            entry.size = entry.pControl->GetSize(pDC);
        }
        // A control that reports a negative width takes none: the columns only move right.
        entry.size.cx = std::max(0, int(entry.size.cx));
        // An entry that begins a group also has wrap set, so it cannot stack and the gap lands
        // between two columns.
        if (entry.beginGroup && i > 0)
            x += kBeginGroupColumnGap;
        const int shift = ShiftAt(i);
        // With a content height of 66 and buttons of 22, the third button ends exactly at 66 and
        // still stacks; the fourth would end at 88 and begins a column.
        const BOOL stacks = i > 0 && !entry.wrap && entry.style != kStyleLarge && y + entry.size.cy <= contentHeight;
        if (!stacks)
        {
            x += columnWidth;
            // A column's form depends only on its own entries, not on the columns before it. If an
            // unchanged entry began a column before and does so again, the rest can only have
            // moved sideways: when a column to its left narrows from 60 to 24, AddShift records
            // -36 from here on and the loop ends.
            if (again && i > changedTo && entry.newColumn && !restyled)
            {
                if (const int dx = x - (entry.columnX + shift))
                    AddShift(i, dx);
                end = i;
                break;
            }
        }
        CRect rc;
        if (stacks)
        {
            rc = CRect(x, y, x + entry.size.cx, y + entry.size.cy);
            columnWidth = std::max(columnWidth, int(entry.size.cx));
        }
        else
        {
            rc = CRect(x, 0, x + entry.size.cx, entry.size.cy);
            columnWidth = entry.size.cx;
        }
        entry.newColumn = !stacks;
        // Places are stored without the shift that already applies to this entry, because readers
        // add ShiftAt to them. Storing x itself would count the shift twice.
        rc.OffsetRect(-shift, 0);
        entry.rcControl = rc;
        entry.columnX = x - shift;
        entry.columnWidth = columnWidth;
        y = rc.bottom;
    }
    // The widest right edge is the last column's: every column begins where the one before ends.
    if (end == count)
        info.lastColumnRight = count > 0 ? x + columnWidth : 0;
    else
        info.lastColumnRight = entries[count - 1].columnX + entries[count - 1].columnWidth + ShiftAt(count - 1);
    // A column search must look again at the entries whose places changed.
    if (end > from)
    {
        // A column that includes a moved entry may end up to rows - 1 entries after it: with 3
        // rows and end at 6, the search must start again from 7. Levels 0 and 1 need no such
        // reset, since they test styles and wraps, not places.
        const int rows = std::max(1, GetRowsPerColumn());
        info.searchFrom[2] = std::max(info.searchFrom[2], std::min(count - 1, end - 1 + rows - 1));
    }
    return info.lastColumnRight;
}

int CWVPRibbonGroup::CalcWidth(CDC* pDC)
{
    if (!m_pLayoutInfo)
        return 0;
    GROUP_LAYOUT_INFO& info = *m_pLayoutInfo;
    if (m_bReduced)
    {
        // m_pControlGroupPopup must be set by the time a group is reduced, as it is used here
        // without a check.
        info.contentWidth = m_pControlGroupPopup->GetSize(pDC).cx - kPopupContentPad;
        return info.contentWidth;
    }
    if (m_bControlsGrouping)
        return CalcGroupingWidth(pDC);

    // contentWidth leaves the caption out, although the result includes it; ReduceSize compares
    // the two to see which one makes the group wide.
    info.contentWidth = MeasureColumns(pDC) + kColumnContentPad;
    return std::max(info.contentWidth, info.captionWidth);
}

// Marks the entries that start a row and returns the number of breaks, one less than the rows. A
// WRAPROW control breaks at any width. Other wrap entries break when their run, restWidth, would
// reach the width, and without `forced` only if no break came before. With runs of 60 and 50, a
// width of 100 breaks before the second and 120 does not. restWidth must be filled in first.
int CWVPRibbonGroup::WrapRows(int width, BOOL forced)
{
    std::vector<GROUP_CONTROL_INFO>& entries = m_pLayoutInfo->entries;
    int x = 0, breaks = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        GROUP_CONTROL_INFO& entry = entries[i];
        entry.wrapped = FALSE;
        BOOL rowStart = FALSE;
        if (i > 0 && entry.wrap)
        {
            if (entry.pControl->GetFlags() & WVP_CONTROLFLAG_WRAPROW)
                rowStart = TRUE;
            else if ((forced || breaks == 0) && entry.restWidth + x >= width)
                rowStart = TRUE;
        }
        if (rowStart)
        {
            entry.wrapped = TRUE;
            x = entry.size.cx;
            ++breaks;
        }
        else
            x += entry.size.cx + (entry.beginGroup && i > 0 ? kBeginGroupRowGap : 0);
    }
    return breaks;
}

// Places the entries by the wrapped flags of the last WrapRows call, so that call must come first.
// Rows touch each other here; CalcGroupingWidth adds the vertical gaps later.
int CWVPRibbonGroup::ArrangeRows()
{
    int x = 0, y = 0, tallest = 0, widest = 0;
    std::vector<GROUP_CONTROL_INFO>& entries = m_pLayoutInfo->entries;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        GROUP_CONTROL_INFO& entry = entries[i];
        if (entry.wrapped)
        {
            x = 0;
            y += tallest;
        }
        if (entry.beginGroup && i > 0)
            x += kBeginGroupRowGap;
        entry.rcControl = CRect(x + 2, y, x + 2 + entry.size.cx, y + entry.size.cy);
        x += entry.size.cx;
        tallest = std::max(tallest, int(entry.size.cy));
        widest = std::max(widest, x);
    }
    return widest + kRowsRightPad;
}

// Finds the narrowest width that needs no more than two breaks and leaves the wrapped flags set
// for it. On FALSE the flags are those of the trial, and the caller has to wrap again.
BOOL CWVPRibbonGroup::TryThreeRows()
{
    int hi = ArrangeRows();
    // A width of 0 breaks at each possible place, which gives the largest number of breaks. With
    // exactly two, the flags are already right.
    const int n = WrapRows(0, TRUE);
    if (n < 2)
        return FALSE;
    if (n == 2)
        return TRUE;
    int lo = 0;
    // Binary search in which lo breaks too often and hi does not. For four runs of 40, 40, 40 and
    // 30 it ends at 71: a width of 70 still splits off the last run, while 71 lets it share a row
    // with the third.
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        if (WrapRows(mid, TRUE) > 2)
        {
            // hi is now lo + 1, and the last trial left the flags of the width that failed, so the
            // rows are wrapped once more at hi.
            if (lo == mid)
            {
                WrapRows(hi, TRUE);
                break;
            }
            lo = mid;
        }
        else
            hi = mid;
    }
    return TRUE;
}

int CWVPRibbonGroup::CalcGroupingWidth(CDC* pDC)
{
    GROUP_LAYOUT_INFO& info = *m_pLayoutInfo;
    std::vector<GROUP_CONTROL_INFO>& entries = info.entries;
    for (GROUP_CONTROL_INFO& entry : entries)
    {
        const int style = entry.pControl->GetStyle();
        if (style != entry.style)
        {
            entry.style = style;
            entry.size = entry.pControl->GetSize(pDC);
        }
    }
    // Going backwards, restWidth becomes the width from an entry up to the next wrap entry. Widths
    // of 20, 30 and 40 with a wrap on the third give 50, 30 and 40.
    int rest = 0;
    for (size_t i = entries.size(); i-- > 0;)
    {
        rest += entries[i].size.cx;
        entries[i].restWidth = rest;
        if (entries[i].wrap)
            rest = 0;
    }
    const int contentHeight = GetContentHeight();
    const int rowHeight = GetEditHeight();
    // At this width normally only WRAPROW controls break. Rows fixed that way are kept, and the
    // choice of a row count below applies to a single row only.
    int rows = WrapRows(kNoLimitWidth, FALSE) + 1;
    if (rows == 1)
    {
        const int single = ArrangeRows();
        if (contentHeight < 2 * rowHeight)
            WrapRows(kNoLimitWidth, FALSE);
        else if (contentHeight >= 3 * rowHeight && m_nRowsCount == 3 && TryThreeRows())
            rows = 3;
        else
            rows = WrapRows(single / 2, FALSE) + 1;
    }
    // Arranged again, because the wrapped flags may have changed since the single row was
    // measured.
    const int width = ArrangeRows();
    // Spreads the spare height above, between and below the rows. With a content height of 66 and
    // two rows of 22, free is 22 and dy starts at 23 / 3 = 7; at the second row (22 - 7) / 2 adds
    // 7, so that row moves by 14 and 8 remain below it.
    const int free = contentHeight - rows * rowHeight;
    int dy = (free + 1) / (rows + 1);
    int remaining = rows;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (i > 0 && entries[i].wrapped && remaining > 0)
        {
            dy += (free - dy) / remaining;
            --remaining;
        }
        entries[i].rcControl.OffsetRect(0, dy);
    }
    info.contentWidth = width;
    return std::max(width, info.captionWidth);
}

// A run holds no gallery, and only its first entry may have wrap set, since a later one would
// begin another column. With `all` each entry must pass the test, otherwise one is enough. The
// run's last entry is at index 2 or later, so with two rows the pair 0 and 1 is not taken. `first`
// is written only on success.
BOOL CWVPRibbonGroup::FindRun(int rows, BOOL (*test)(const GROUP_CONTROL_INFO&), BOOL all, int from, int* first) const
{
    const std::vector<GROUP_CONTROL_INFO>& entries = m_pLayoutInfo->entries;
    for (int i = std::min(from, int(entries.size()) - 1); i >= rows - 1 && i >= 2; --i)
    {
        ++m_pLayoutInfo->visits;
        BOOL fits = TRUE, any = FALSE;
        for (int k = i - rows + 1; k <= i && fits; ++k)
        {
            if (IsGallery(entries[k]) || (k > i - rows + 1 && entries[k].wrap))
                fits = FALSE;
            else if (test(entries[k]))
                any = TRUE;
            else if (all)
                fits = FALSE;
        }
        if (fits && any)
        {
            *first = i - rows + 1;
            return TRUE;
        }
    }
    return FALSE;
}

// Entries count as one column when their left edges are equal after the shifts are added; the
// stored edges alone may lag by different amounts. The places come from MeasureColumns, so a step
// must be measured before the next search.
BOOL CWVPRibbonGroup::FindColumn(int rows, int from, int* first) const
{
    const std::vector<GROUP_CONTROL_INFO>& entries = m_pLayoutInfo->entries;
    for (int i = std::min(from, int(entries.size()) - 1); i >= rows - 1 && i >= 2; --i)
    {
        ++m_pLayoutInfo->visits;
        const int start = i - rows + 1;
        const int left = entries[start].rcControl.left + ShiftAt(start);
        BOOL column = TRUE;
        for (int k = start; k <= i && column; ++k)
            column = IsDefaultMedium(entries[k]) && !IsGallery(entries[k]) && (k == start || !entries[k].wrap) &&
                     entries[k].rcControl.left + ShiftAt(k) == left;
        if (column)
        {
            *first = start;
            return TRUE;
        }
    }
    return FALSE;
}

// Makes at most one step and returns whether it did. Apart from the caption, level n works only
// while m_nAllowReduce is greater than n.
BOOL CWVPRibbonGroup::ReduceSize(int level, int amount)
{
    if (!m_pLayoutInfo)
        return FALSE;
    GROUP_LAYOUT_INFO& info = *m_pLayoutInfo;
    std::vector<GROUP_CONTROL_INFO>& entries = info.entries;
    // While the caption is wider than the controls, shrinking them would not narrow the group, so
    // only the caption gives way, and only at level 2. With content 40, caption 70 and amount 20
    // it goes to 50, then to 40, and after that the control steps apply.
    if (info.contentWidth < info.captionWidth)
    {
        if (level != 2 || info.contentWidth <= kLeastCaptionShrink)
            return FALSE;
        info.captionWidth = std::max(info.captionWidth - amount, info.contentWidth);
        return TRUE;
    }
    const int rows = GetRowsPerColumn();
    int* searchFrom = info.searchFrom;
    // A step restyles a run; the searches of its level go on before it.
    auto restyle = [&](int level, int first, int style) {
        for (int k = first; k < first + rows; ++k)
            entries[k].pControl->SetDefaultStyle(style);
        MarkChanged(first, first + rows - 1);
        // The next run may overlap this one, so the search resumes just one entry before the run's
        // last: after entries 6 to 8 it goes on at 7. At level 1, entries 5 to 7 can still qualify
        // through a large control at 5.
        searchFrom[level] = first + rows - 2;
    };
    int first = -1;
    switch (level)
    {
    case 0:
        if (m_bControlsGrouping || m_nAllowReduce <= 0 || rows <= 1)
            return FALSE;
        // Level 0 takes only runs made up entirely of large buttons, which become one column of
        // buttons with captions.
        if (!FindRun(rows, IsDefaultLarge, TRUE, searchFrom[0], &first))
        {
            // With -1 the search loop ends at once, so later calls at this level cost nothing.
            searchFrom[0] = -1;
            return FALSE;
        }
        restyle(0, first, kStyleMedium);
        return TRUE;
    case 1:
        if (m_bControlsGrouping)
        {
            if (m_nRowsCount != 2 || m_nAllowReduce <= 1)
                return FALSE;
            // Only the wish for three rows is noted; the next CalcGroupingWidth decides whether
            // the height and the breaks allow it.
            m_nRowsCount = 3;
            return TRUE;
        }
        if (m_nAllowReduce <= 1 || rows <= 1)
            return FALSE;
        // Level 1 also takes mixed runs, as long as one button in them is still large.
        if (!FindRun(rows, IsDefaultLarge, FALSE, searchFrom[1], &first))
        {
            searchFrom[1] = -1;
            return FALSE;
        }
        restyle(1, first, kStyleMedium);
        return TRUE;
    case 2:
        if (m_bControlsGrouping || m_nAllowReduce <= 2)
            return FALSE;
        // A column of small buttons with captions becomes a column of icons.
        if (rows > 1 && int(entries.size()) > rows)
        {
            if (FindColumn(rows, searchFrom[2], &first))
            {
                restyle(2, first, kStyleSmall);
                return TRUE;
            }
            searchFrom[2] = -1;
        }
        // galleryFrom stays on the gallery just changed; the next call finds it large already and
        // moves on towards the start.
        for (int& i = info.galleryFrom; i >= 0; --i)
        {
            ++info.visits;
            if (IsGallery(entries[i]) && entries[i].pControl->GetDefaultStyle() != kStyleLarge)
            {
                entries[i].pControl->SetDefaultStyle(kStyleLarge);
                MarkChanged(i, i);
                return TRUE;
            }
        }
        return FALSE;
    case 3:
        if (entries.size() < 2 || m_bReduced || m_nAllowReduce <= 3)
            return FALSE;
        // From here CalcWidth measures the popup button instead of the controls, and EndLayout
        // hides them through their `hidden` mark.
        m_bReduced = TRUE;
        for (GROUP_CONTROL_INFO& entry : entries)
            entry.hidden = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

// Widens the last resizable gallery by whole items. With items of 50, a width of 154, ten items
// and borders of 4 in total, an amount of 120 adds 100 and gives 254; the limit is 504, all items
// in one row.
BOOL CWVPRibbonGroup::ExpandSize(int amount)
{
    if (!m_pLayoutInfo)
        return FALSE;
    std::vector<GROUP_CONTROL_INFO>& entries = m_pLayoutInfo->entries;
    for (int i = int(entries.size()) - 1; i >= 0; --i)
    {
        GROUP_CONTROL_INFO& entry = entries[i];
        if (!IsGallery(entry))
            continue;
        CWVPControlGallery* gallery = static_cast<CWVPControlGallery*>(entry.pControl);
        CWVPGalleryItemCollection* items = gallery->GetItems();
        if (gallery->IsDisplayedAsButton() || !items || !gallery->IsResizable())
            continue;
        const int w = items->GetItemSize().cx;
        // The test for w <= 0 also guards the division below. If the amount is less than one item,
        // the search ends without trying galleries further left.
        if (w <= 0 || amount < w)
            return FALSE;
        const CRect borders = gallery->GetBorders();
        const int most = w * items->GetItemCount() + borders.left + borders.right;
        if (entry.size.cx + w > most)
            return FALSE;
        // Only the entry's width is changed, so the group has to be measured again before the
        // other controls move.
        entry.size.cx = std::min(int(entry.size.cx) + w * (amount / w), most);
        MarkChanged(i, i);
        return TRUE;
    }
    return FALSE;
}

void CWVPRibbonGroup::ArrangeControls(int width, CRect rcOrigin)
{
    if (!m_pLayoutInfo)
        return;
    GROUP_LAYOUT_INFO& info = *m_pLayoutInfo;
    std::vector<GROUP_CONTROL_INFO>& entries = info.entries;
    const int x = rcOrigin.left, y = rcOrigin.top;
    const int height = GetGroupsHeight();
    const int caption = GetCaptionHeight();
    const BOOL centering = m_bControlsCentering && !m_bControlsGrouping;
    // The columns' shifts are settled: every rectangle takes its place.
    for (int i = 0; i < int(entries.size()); ++i)
        entries[i].rcControl.OffsetRect(ShiftAt(i), 0);
    // The rectangles now hold their real places, so the shifts must go or they would be applied
    // again. The columns' stored left edges are not settled, which is why measuring has to be
    // finished before this call.
    info.shifts.assign(info.shifts.size(), 0);
    int h = kColumnInset;
    // Under a wider caption the controls move to the middle: caption 80 and content 50 give (80 -
    // 50) / 2 + 2 = 17 instead of 2.
    if (centering && info.contentWidth < info.captionWidth && width == info.captionWidth)
        h = (info.captionWidth - info.contentWidth) / 2 + kColumnInset;
    for (GROUP_CONTROL_INFO& entry : entries)
    {
        if (entry.hidden)
            continue;
        entry.rcControl.OffsetRect(x + h, y + 2);
        entry.rcColumn = CRect(x, y, x + width, y + height - kGroupBottomPad - caption);
    }
    if (centering && !entries.empty())
    {
        const int columnHeight = height - kGroupBottomPad - caption - kCenterPad;
        int first = 0;
        // A column ends where the left edge changes. The loop runs one past the last entry so that
        // the last column is closed too.
        for (int i = 1; i <= int(entries.size()); ++i)
        {
            if (i == int(entries.size()) || entries[i].rcControl.left != entries[first].rcControl.left)
            {
                CenterColumn(first, i - 1, columnHeight);
                first = i;
            }
        }
    }
    SetRect(CRect(x, y, x + width + kGroupRightPad, y + height - kGroupBottomPad));
}

void CWVPRibbonGroup::CenterColumn(int first, int last, int height)
{
    std::vector<GROUP_CONTROL_INFO>& entries = m_pLayoutInfo->entries;
    if (first > last)
        return;
    int sum = 0;
    for (int i = first; i <= last; ++i)
        if (!entries[i].hidden)
            sum += entries[i].rcControl.Height();
    if (sum >= height)
        return;
    // The controls touch each other, so moving the k-th one by k steps leaves equal gaps. Two
    // controls of 22 in a height of 66 give a step of 22 / 3 = 7 and move by 7 and 14. A column
    // that already fills the height stays as it is.
    const int step = (height - sum) / (last - first + 2);
    int k = 0;
    for (int i = first; i <= last; ++i)
        if (!entries[i].hidden)
            entries[i].rcControl.OffsetRect(0, ++k * step);
}

// Only here do the pass's results reach the controls; until then the steps have changed no more
// than their default styles. A hidden control keeps its old rectangle.
void CWVPRibbonGroup::EndLayout()
{
    if (!m_pLayoutInfo)
        return;
    std::vector<GROUP_CONTROL_INFO>& entries = m_pLayoutInfo->entries;
    if (!entries.empty())
        entries[0].wrapped = TRUE;
    for (GROUP_CONTROL_INFO& entry : entries)
    {
        CWVPControl* pControl = entry.pControl;
        WVPSetHideFlag(pControl, WVP_HIDE_WRAP, entry.hidden);
        pControl->SetRowRect(entry.rcColumn);
        if (!entry.hidden)
            pControl->SetRect(entry.rcControl);
        pControl->SetWrap(entry.wrapped);
    }
    // The group has left its single button and its controls are shown again, so the ribbon is
    // asked to update its commands.
    if (m_pLayoutInfo->reducedAtStart && !m_bReduced && m_pRibbonBar)
        m_pRibbonBar->SetCommandUpdatePending();
    // Read before the record is deleted, as the count lives in it.
    m_nLastLayoutVisits = m_pLayoutInfo->visits;
    delete m_pLayoutInfo;
    m_pLayoutInfo = nullptr;
}
