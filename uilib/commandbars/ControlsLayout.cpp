// The layouts of a bar's controls: the tool-bar layout (rows that keep groups together, fitted
// to a length or to a square, right-aligned and stretched controls) and the popup-menu layout
// (columns broken at a height).
#include <algorithm>
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/ImageManager.h"

namespace
{
// Mode bits of one layout run. WrapControls adds LM_STRETCH_ to the caller's mode when a row runs
// out of room, and CalcDynamicSize reads it afterwards to make the bar fill the length it was
// given.
const DWORD LM_STRETCH_ = 0x01;
const DWORD LM_MRUWIDTH_ = 0x04;
const DWORD LM_HORZDOCK_ = 0x08;
const DWORD LM_VERTDOCK_ = 0x10;
const DWORD LM_LENGTHY_ = 0x20;
const DWORD LM_COMMIT_ = 0x40;
const DWORD LM_HIDEWRAP = 0x80;
const DWORD LM_FLOATING = 0x100;
// Inner sizes, without borders, for a bar that has nothing to show or no room to show it.
const int kEmptyWidth = 23;
const int kEmptyHeight = 22;
const int kEmptyPopupWidth = 24;
const int kWideRow = 32767;

int Along(const CONTROL_LAYOUT_INFO& info, BOOL vertical)
{
    return vertical ? info.size.cy : info.size.cx;
}

// A control's measure within the extents a control may take, so that no sum of them overflows.
CSize MeasureControl(CWVPControl* pControl, CDC* pDC)
{
    const CSize size = pControl->GetSize(pDC);
    return CSize(CWVPControl::ClampExtent(size.cx), CWVPControl::ClampExtent(size.cy));
}
} // namespace

// Marks in each record whether it starts a new row or is hidden, and returns the number of rows.
// It places nothing: CalcControlsSize turns the marks into rects. Each call resets the old marks,
// so the same records can be wrapped again at other lengths, and the last call decides what the
// records hold.
int CWVPControls::WrapControls(std::vector<CONTROL_LAYOUT_INFO>& records, int rowLength, DWORD& mode)
{
    const BOOL vertical = (mode & LM_VERTDOCK_) != 0;
    const int separator = vertical ? m_szSeparator.cy : m_szSeparator.cx;
    int rows = 0, position = 0;
    BOOL firstVisible = TRUE;
    for (size_t i = 0; i < records.size(); ++i)
    {
        CONTROL_LAYOUT_INFO& info = records[i];
        info.wrap = FALSE;
        info.hidden = FALSE;
        if (!info.visible)
            continue;
        int length = Along(info, vertical);
        if (info.beginGroup && !firstVisible)
            length += separator;
        const BOOL first = firstVisible;
        firstVisible = FALSE;
        // On a floating bar a group start after the first visible control counts as not fitting
        // whatever the row length, so each later group gets a row of its own.
        const BOOL fits = position + length <= rowLength && !((mode & LM_FLOATING) && info.beginGroup && !first);
        // A control with this flag starts a row even when it would fit. Unlike a break for lack of
        // room, this does not set LM_STRETCH_, so it alone does not make the bar fill its length.
        if (!first && (info.pControl->GetFlags() & WVP_CONTROLFLAG_WRAPROW))
        {
            info.wrap = TRUE;
            position = Along(info, vertical);
            ++rows;
            continue;
        }
        // The first visible control is accepted even when it is longer than the row, so a row
        // length of 0 still gives a usable wrap with no empty first row.
        if (fits || first)
        {
            position += length;
            continue;
        }
        // Instead of a new row, everything from here up to the next control with the forced-row
        // flag is hidden. The outer loop then resumes at that control, because its ++i follows i =
        // j - 1.
        if (mode & LM_HIDEWRAP)
        {
            mode |= LM_STRETCH_;
            size_t j = i;
            for (; j < records.size(); ++j)
            {
                if (j > i && (records[j].pControl->GetFlags() & WVP_CONTROLFLAG_WRAPROW))
                    break;
                records[j].hidden = TRUE;
                records[j].wrap = FALSE;
            }
            if (j >= records.size())
                return rows + 1;
            i = j - 1;
            continue;
        }
        // Break the row at the start of the current group when there is one in this row.
        size_t breakAt = i;
        // Walks back through the current row, not past its start. With a row length of 100, a
        // separator of 6 and widths 40, 30 (begins a group) and 40, the third control would reach
        // 116, so the break goes before the second one and the group stays together.
        for (size_t k = i; k-- > 0;)
        {
            if (records[k].wrap)
                break;
            if (!records[k].visible)
                continue;
            if (records[k].beginGroup)
            {
                // Never empty a row: the group start must not be the row's first control.
                BOOL rowStart = TRUE;
                for (size_t m = k; m-- > 0;)
                {
                    if (records[m].wrap)
                    {
                        rowStart = TRUE;
                        break;
                    }
                    if (records[m].visible)
                    {
                        rowStart = FALSE;
                        break;
                    }
                }
                if (!rowStart)
                    breakAt = k;
                break;
            }
        }
        // The moved controls now belong to the new row, so the position is counted again from the
        // break. In the example above it becomes 30 + 40 = 70. The group start adds no separator
        // here, since it now opens the row.
        records[breakAt].wrap = TRUE;
        position = Along(records[breakAt], vertical);
        ++rows;
        mode |= LM_STRETCH_;
        for (size_t k = breakAt + 1; k <= i; ++k)
            if (records[k].visible)
                position += Along(records[k], vertical) + (records[k].beginGroup ? separator : 0);
    }
    return rows + 1;
}

// Gives each shown record its rect from the wrap marks and returns the extent of them all, without
// borders. On a vertical bar the first column ends at x = 0 and further ones go to the left, so
// the x values are negative until AdjustBorders shifts them. Hidden and invisible records keep the
// rect they had.
CSize CWVPControls::CalcControlsSize(std::vector<CONTROL_LAYOUT_INFO>& records, BOOL vertical)
{
    CSize extent(0, 0);
    int x = 0, y = 0, rowThickness = 0;
    BOOL first = TRUE;
    for (CONTROL_LAYOUT_INFO& info : records)
    {
        if (!info.visible || info.hidden)
            continue;
        if (!vertical)
        {
            if (info.wrap && !first)
            {
                // Between rows a group start gets the separator's height, while any other row
                // start gets the bar's row spacing.
                y += (info.beginGroup ? m_szSeparator.cy : m_nRowSpacing) + rowThickness;
                x = 0;
                rowThickness = 0;
            }
            else if (info.beginGroup && !first)
                x += m_szSeparator.cx;
            info.rcControl = CRect(CPoint(x, y), info.size);
            x += info.size.cx;
            rowThickness = std::max(rowThickness, info.size.cy);
            extent.cx = std::max(extent.cx, info.rcControl.right);
            extent.cy = std::max(extent.cy, info.rcControl.bottom);
        }
        else
        {
            if (info.wrap && !first)
            {
                x -= (info.beginGroup ? m_szSeparator.cy : m_nRowSpacing) + rowThickness;
                y = 0;
                rowThickness = 0;
            }
            else if (info.beginGroup && !first)
                y += m_szSeparator.cx;
            info.rcControl = CRect(x - info.size.cx, y, x, y + info.size.cy);
            y += info.size.cy;
            rowThickness = std::max(rowThickness, info.size.cx);
            // x is zero or negative here, so subtracting it gives the distance from the first
            // column's right edge. Two columns 22 wide without spacing give 22 - (-22) = 44.
            extent.cx = std::max(extent.cx, info.size.cx - x);
            extent.cy = std::max(extent.cy, info.rcControl.bottom);
        }
        first = FALSE;
    }
    return extent;
}

namespace
{
// Which way a bisection step goes: above 0 the measured bar is too tall (its width becomes the
// narrow bound), below 0 too wide (the wide bound), 0 it is right.
int CompareSquare(CSize size, int)
{
    return size.cy > size.cx ? 1 : size.cx > size.cy ? -1 : 0;
}

int CompareHeight(CSize size, int length)
{
    return size.cy > length ? 1 : size.cy < length ? -1 : 0;
}
} // namespace

// Looks for the row length whose wrapped size the comparison calls right, and leaves that wrap in
// the records. The bounds are measured sizes, not the lengths tried, so a size that repeats a
// bound means no other layout was found between them and ends the search. If the narrowest wrap is
// no narrower than the widest, the loop does not run and the widest wrap stays.
void CWVPControls::BisectRowLength(std::vector<CONTROL_LAYOUT_INFO>& records, DWORD& mode, int (*compare)(CSize, int),
                                   int target, BOOL wideOnRepeat)
{
    WrapControls(records, 0, mode);
    CSize narrow = CalcControlsSize(records, FALSE);
    WrapControls(records, kWideRow, mode);
    CSize wide = CalcControlsSize(records, FALSE);
    while (narrow.cx < wide.cx)
    {
        WrapControls(records, (narrow.cx + wide.cx) / 2, mode);
        const CSize size = CalcControlsSize(records, FALSE);
        const int way = compare(size, target);
        if (way > 0)
        {
            // The middle length gave the narrow layout again, which is still too tall. With
            // wideOnRepeat the wide layout is put back, so a bar fitted to a height takes the
            // wider form rather than the taller one; without it the narrow form stays.
            if (size == narrow)
            {
                if (wideOnRepeat)
                    WrapControls(records, wide.cx, mode);
                break;
            }
            narrow = size;
        }
        else if (way < 0)
        {
            // The records already hold the wide wrap at this point, so nothing has to be wrapped
            // again.
            if (size == wide)
                break;
            wide = size;
        }
        else
            break;
    }
}

// The target is passed as 0 because CompareSquare compares width with height and ignores it.
void CWVPControls::SizeToSquare(std::vector<CONTROL_LAYOUT_INFO>& records, DWORD& mode)
{
    BisectRowLength(records, mode, CompareSquare, 0, FALSE);
}

// Wraps for a length that is a height with LM_LENGTHY_ and a row width otherwise. For a width it
// seeks the shortest row length that needs no more rows than the given one, which evens the rows
// out.
void CWVPControls::FitToLength(std::vector<CONTROL_LAYOUT_INFO>& records, int length, DWORD& mode)
{
    if (mode & LM_LENGTHY_)
    {
        BisectRowLength(records, mode, CompareHeight, length, TRUE);
        return;
    }
    // Both calls write their marks into the same records, and the second one leaves the wrap for
    // length 0. That is why each branch below wraps once more before the size is measured.
    const int rows = WrapControls(records, length, mode);
    const int rowsAtZero = WrapControls(records, 0, mode);
    if (rows != rowsAtZero && length > 0)
    {
        // low needs more rows than wanted, high does not. Four controls 30 wide at length 100 take
        // two rows of three and one; the search goes 50, 75, 62, 56, 59, 60 and ends with high =
        // 60, which gives two rows of two.
        int low = 0, high = length;
        while (low + 1 < high)
        {
            const int mean = (low + high) / 2;
            if (WrapControls(records, mean, mode) > rows)
                low = mean;
            else
                high = mean;
        }
        // The last length tried may have been low, so the marks are made again for high.
        WrapControls(records, high, mode);
    }
    else
        WrapControls(records, length, mode);
    const CSize size = CalcControlsSize(records, FALSE);
    WrapControls(records, size.cx, mode);
}

// Gives the shown records in [first, last) the rect of their whole row and centres them across it.
// The control rects must already include the borders, while size must still be without them. With
// a thickness of 30 a control 22 high moves down by 4.
void CWVPControls::SetRowRects(std::vector<CONTROL_LAYOUT_INFO>& records, size_t first, size_t last, int thickness,
                               CSize size, DWORD mode, CRect borders)
{
    const BOOL vertical = (mode & LM_VERTDOCK_) != 0;
    // Large buttons are not centred, because CalcColumns has stacked them within a column and a
    // shift would pull the stack apart.
    const BOOL centre = !(m_pParent && (m_pParent->GetFlags() & WVP_BARFLAG_LARGEBUTTONS));
    for (size_t i = first; i < last; ++i)
    {
        CONTROL_LAYOUT_INFO& info = records[i];
        if (!info.visible || info.hidden)
            continue;
        if (!vertical)
        {
            const int top = info.rcControl.top;
            info.rcRow = CRect(borders.left, top, size.cx + borders.left, top + thickness);
            if (centre)
                info.rcControl.OffsetRect(0, (thickness - info.rcControl.Height()) / 2);
        }
        else
        {
            const int right = info.rcControl.right;
            info.rcRow = CRect(right - thickness, borders.top, right, borders.top + size.cy);
            if (centre)
                info.rcControl.OffsetRect(-(thickness - info.rcControl.Width()) / 2, 0);
        }
    }
}

// Takes size without borders and returns it with them. Rects are touched only when the layout is
// committed, so a run that just measures skips that work.
void CWVPControls::AdjustBorders(std::vector<CONTROL_LAYOUT_INFO>& records, CSize& size, DWORD mode, CRect borders)
{
    const BOOL vertical = (mode & LM_VERTDOCK_) != 0;
    if (mode & LM_COMMIT_)
    {
        std::vector<size_t> starts;
        int rows = 0;
        for (size_t i = 0; i < records.size(); ++i)
        {
            CONTROL_LAYOUT_INFO& info = records[i];
            if (!info.visible || info.hidden)
                continue;
            // On a vertical bar the rects lie left of zero, and adding the full width brings them
            // inside: with two columns 22 wide the first one moves from -22..0 to 22..44, plus the
            // left border. The size must therefore be final before this call.
            info.rcControl.OffsetRect(borders.left + (vertical ? size.cx : 0), borders.top);
            if (starts.empty() || info.wrap)
            {
                starts.push_back(i);
                ++rows;
            }
        }
        // The end marker lets row r run from starts[r] to starts[r + 1], for the last row as well.
        starts.push_back(records.size());
        for (size_t r = 0; r + 1 < starts.size(); ++r)
        {
            int thickness = 0;
            for (size_t i = starts[r]; i < starts[r + 1]; ++i)
                if (records[i].visible && !records[i].hidden)
                    thickness =
                        std::max(thickness, vertical ? records[i].rcControl.Width() : records[i].rcControl.Height());
            // A single row takes the whole thickness of the bar, which a minimum size may have
            // raised above its tallest control. The controls are then centred in the bar and not
            // just in their own height.
            if (rows == 1)
                thickness = vertical ? size.cx : size.cy;
            SetRowRects(records, starts[r], starts[r + 1], thickness, size, mode, borders);
        }
    }
    size.cx += borders.left + borders.right;
    size.cy += borders.top + borders.bottom;
}

// Moves trailing right-aligned controls to the far end, then lets stretched controls take up the
// space left in their row. It needs the size with borders and rects already shifted by them, so it
// runs after AdjustBorders.
void CWVPControls::AlignAndStretch(std::vector<CONTROL_LAYOUT_INFO>& records, CSize size, CRect borders, DWORD mode)
{
    const BOOL vertical = (mode & LM_VERTDOCK_) != 0;
    int farEdge = vertical ? size.cy - borders.bottom : size.cx - borders.right;
    const int nearEdge = vertical ? borders.top : borders.left;
    const auto nearOf = [vertical](const CRect& rc) { return vertical ? rc.top : rc.left; };
    const auto farOf = [vertical](const CRect& rc) { return vertical ? rc.bottom : rc.right; };

    // Right-aligned controls go to the far end of the last row.
    int alignedEdge = farEdge;
    // Goes backwards and stops at the first shown control without the flag, so a right-aligned
    // control that stands before an ordinary one stays in place. With the far edge at 298,
    // trailing controls 20 and 30 wide end up at 248..268 and 268..298.
    for (size_t i = records.size(); i-- > 0;)
    {
        CONTROL_LAYOUT_INFO& info = records[i];
        if (!info.visible || info.hidden)
            continue;
        if (!(info.pControl->GetFlags() & WVP_CONTROLFLAG_RIGHTALIGN))
            break;
        const int length = vertical ? info.rcControl.Height() : info.rcControl.Width();
        const int position = alignedEdge - length;
        if (position < nearEdge)
            break;
        if (vertical)
            info.rcControl.OffsetRect(0, position - info.rcControl.top);
        else
            info.rcControl.OffsetRect(position - info.rcControl.left, 0);
        alignedEdge = position;
        // This control opens the last row; going on would pull controls of the row above down the
        // same edge count.
        if (info.wrap)
            break;
    }

    // Stretched controls share the free space of their row.
    std::vector<size_t> starts;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].visible && !records[i].hidden && (starts.empty() || records[i].wrap))
            starts.push_back(i);
    starts.push_back(records.size());
    for (size_t r = starts.size() - 1; r-- > 0;)
    {
        const size_t begin = starts[r], end = starts[r + 1];
        int rowFar = farEdge;
        size_t rowEnd = end;
        // True for the last row, since starts ends with the marker. Only this row can hold
        // controls that the loop above has moved.
        if (r + 2 == starts.size())
        {
            // A trailing run of right-aligned controls in the last row stays where it is.
            size_t k = end;
            while (k > begin)
            {
                const CONTROL_LAYOUT_INFO& info = records[k - 1];
                if (!info.visible || info.hidden)
                {
                    --k;
                    continue;
                }
                if (!(info.pControl->GetFlags() & WVP_CONTROLFLAG_RIGHTALIGN) ||
                    (info.pControl->GetFlags() & WVP_CONTROLFLAG_STRETCHED))
                    break;
                --k;
            }
            if (k < end)
            {
                for (size_t m = k; m < end; ++m)
                    if (records[m].visible && !records[m].hidden)
                    {
                        // The free space of the row ends where the right-aligned run begins, so
                        // stretched controls cannot grow into it.
                        rowFar = nearOf(records[m].rcControl);
                        break;
                    }
                rowEnd = k;
            }
        }
        int stretched = 0, lastFar = nearEdge;
        for (size_t i = begin; i < rowEnd; ++i)
        {
            const CONTROL_LAYOUT_INFO& info = records[i];
            if (!info.visible || info.hidden)
                continue;
            if (info.pControl->GetFlags() & WVP_CONTROLFLAG_STRETCHED)
                ++stretched;
            lastFar = std::max(lastFar, farOf(info.rcControl));
        }
        // The space is what lies between the end of the last control and the limit. A row without
        // stretched controls, or without space, is left as it is.
        int freeSpace = rowFar - lastFar;
        if (!stretched || freeSpace <= 0)
            continue;
        int shift = 0;
        for (size_t i = begin; i < rowEnd; ++i)
        {
            CONTROL_LAYOUT_INFO& info = records[i];
            if (!info.visible || info.hidden)
                continue;
            // The shift holds the growth of the stretched controls before this one, so it is
            // applied before this control's own growth is added.
            if (vertical)
                info.rcControl.OffsetRect(0, shift);
            else
                info.rcControl.OffsetRect(shift, 0);
            if (info.pControl->GetFlags() & WVP_CONTROLFLAG_STRETCHED)
            {
                // Dividing by the number still to grow leaves no pixel over: 10 pixels for three
                // controls are shared as 10 / 3 = 3, 7 / 2 = 3 and 4 / 1 = 4.
                const int grow = freeSpace / stretched--;
                freeSpace -= grow;
                shift += grow;
                if (vertical)
                    info.rcControl.bottom += grow;
                else
                    info.rcControl.right += grow;
            }
        }
    }
}

// Returns the bar's size with borders for the given length and mode. The steps depend on their
// order: separator and spacing, one record per control, wrapping, measuring, minimum and stretch,
// borders, then alignment and the write back to the controls. Without LM_COMMIT_ rects, hide flags
// and wrap marks are not written, but the large-button layout sets control styles in either case.
CSize CWVPControls::CalcDynamicSize(CDC* pDC, int length, DWORD mode, CRect borders, int minWidth)
{
    CSize size(0, 0);
    CWVPPaintManager* paintManager = m_pParent ? m_pParent->GetPaintManager() : CWVPPaintManager::GetInstance();
    // WrapControls and CalcControlsSize read these two members, so they must be set before either
    // is called.
    m_szSeparator = paintManager->DrawCommandBarSeparator(pDC, m_pParent, nullptr, FALSE);
    m_nRowSpacing = m_pParent ? m_pParent->GetRowSpacing() : 0;
    // The controls hear of the mode before anything is counted or measured, so what they change in
    // response is part of this run.
    for (int i = GetCount() - 1; i >= 0; --i)
        m_controls[i]->OnCalcDynamicSize(mode);

    if (GetVisibleCount(FALSE) == 0)
    {
        size = CSize(borders.left + borders.right + kEmptyWidth, borders.top + borders.bottom + kEmptyHeight);
        // minWidth is a least thickness for a horizontally docked bar, so it applies to the height
        // there and to the width in the other modes.
        if (mode & LM_HORZDOCK_)
            size.cy = std::max(size.cy, minWidth);
        else
            size.cx = std::max(size.cx, minWidth);
        return size;
    }

    const int available = (mode & LM_MRUWIDTH_) && m_pParent ? m_pParent->GetMRUWidth() : length;
    const BOOL vertical = (mode & LM_VERTDOCK_) != 0;
    if (!(mode & LM_FLOATING))
    {
        // On vertical bars and with LM_LENGTHY_ the length is a height, so the top and bottom
        // borders are taken off it instead of the left and right ones.
        const int rowLength = (vertical || (mode & LM_LENGTHY_)) ? available - borders.top - borders.bottom
                                                                 : available - borders.left - borders.right;
        if (rowLength <= 0)
        {
            // No room at all: nothing is placed, and every control is marked as not fitting.
            if (mode & LM_COMMIT_)
                for (CWVPControl* pControl : m_controls)
                {
                    pControl->SetHideFlags(pControl->GetHideFlags() | WVP_HIDE_WRAP);
                    pControl->SetWrap(FALSE);
                }
            return CSize(borders.left + borders.right + kEmptyWidth, borders.top + borders.bottom + kEmptyHeight);
        }
    }

    // The layout works on these records, with one for each control at the same index, so many
    // wraps can be tried without touching the controls.
    std::vector<CONTROL_LAYOUT_INFO> records(m_controls.size());
    for (size_t i = 0; i < m_controls.size(); ++i)
    {
        CWVPControl* pControl = m_controls[i];
        CONTROL_LAYOUT_INFO& info = records[i];
        // An invisible control is skipped by the layout and so keeps this rect, which the commit
        // hands back to it as its layout rect.
        info.rcControl = pControl->GetRect();
        info.rcRow = CRect(0, 0, 0, 0);
        info.visible = pControl->IsVisible(WVP_HIDE_WRAP);
        info.size = info.visible ? MeasureControl(pControl, pDC) : CSize(0, 0);
        info.wrap = FALSE;
        info.hidden = FALSE;
        info.beginGroup = pControl->GetBeginGroup();
        info.style = pControl->GetStyle();
        info.pControl = pControl;
    }

    const BOOL largeButtons = m_pParent && (m_pParent->GetFlags() & WVP_BARFLAG_LARGEBUTTONS);
    if (largeButtons)
        size = CalcLargeButtonsLayout(
            records, pDC,
            vertical ? available - borders.top - borders.bottom : available - borders.left - borders.right, mode);
    else if (mode & LM_FLOATING)
    {
        // A floating bar is wrapped at its MRU width first. If no such width is set and the result
        // is more than three times as high as wide, it is reshaped towards a square: ten buttons
        // of 23 x 22 in one column measure 23 x 220, and 220 is above 69.
        const int mru = m_pParent ? m_pParent->GetMRUWidth() : 0;
        WrapControls(records, mru, mode);
        size = CalcControlsSize(records, FALSE);
        if (size.cy > 3 * size.cx && mru <= 0)
            SizeToSquare(records, mode);
        else
            WrapControls(records, size.cx, mode);
    }
    else if (mode & LM_HORZDOCK_)
        WrapControls(records, available - borders.left - borders.right, mode);
    else if (mode & LM_VERTDOCK_)
        WrapControls(records, available - borders.top - borders.bottom, mode);
    else
        FitToLength(records,
                    (mode & LM_LENGTHY_) ? available - borders.top - borders.bottom
                                         : available - borders.left - borders.right,
                    mode);
    // CalcColumns has already placed the large buttons. Measuring here would replace their columns
    // with plain rows.
    if (!largeButtons)
        size = CalcControlsSize(records, vertical);

    // The minimum includes the borders and size does not yet, so they are subtracted: a minimum of
    // 30 with borders of 2 and 2 asks for 26 inside.
    if (minWidth > 0)
    {
        if (mode & LM_HORZDOCK_)
            size.cy = std::max(size.cy, minWidth - borders.top - borders.bottom);
        else
            size.cx = std::max(size.cx, minWidth - borders.left - borders.right);
    }
    // The bit comes either from the caller or from a wrap that ran out of room. The bar then fills
    // the available length, and std::max keeps it from shrinking below its controls.
    if (mode & LM_STRETCH_)
    {
        if (vertical)
            size.cy = std::max(size.cy, available - borders.top - borders.bottom);
        else
            size.cx = std::max(size.cx, available - borders.left - borders.right);
    }
    AdjustBorders(records, size, mode, borders);

    if (mode & LM_COMMIT_)
    {
        if (!largeButtons)
            AlignAndStretch(records, size, borders, mode);
        BOOL wrapped = FALSE;
        for (CONTROL_LAYOUT_INFO& info : records)
        {
            CWVPControl* pControl = info.pControl;
            DWORD hide = pControl->GetHideFlags();
            // The bit is cleared as well as set, so a control hidden for lack of room comes back
            // once it fits. Other hide reasons are kept.
            hide = info.hidden ? (hide | WVP_HIDE_WRAP) : (hide & ~WVP_HIDE_WRAP);
            pControl->SetHideFlags(hide);
            pControl->SetRowRect(info.rcRow);
            pControl->SetLayoutRect(info.rcControl);
            // The layout rect is written for every control, but the actual rect just for those
            // shown, so the others keep their last one.
            if (!info.hidden && info.visible)
                pControl->SetRect(info.rcControl);
            pControl->SetWrap(info.wrap);
            wrapped = wrapped || info.wrap;
        }
        if (m_pParent)
            m_pParent->SetWrappedLayout(wrapped);
    }
    return size;
}

// Gives the bar's visible controls in [first, last) one common width and keeps their left edge,
// top and height. It works on m_controls directly, because the popup layout uses no records.
void CWVPControls::SetColumnWidth(size_t first, size_t last, int width)
{
    for (size_t i = first; i < last && i < m_controls.size(); ++i)
    {
        CWVPControl* pControl = m_controls[i];
        if (pControl->GetParent() != m_pParent || !pControl->IsVisible(0))
            continue;
        CRect rc = pControl->GetRect();
        rc.right = rc.left + width;
        pControl->SetRect(rc);
    }
}

// Stacks the controls from the top and starts a new column when maxHeight is reached. It writes
// the rects straight into the controls, so unlike CalcDynamicSize it has no run that only
// measures.
CSize CWVPControls::CalcPopupSize(CDC* pDC, int maxHeight, int width, CRect borders)
{
    CRect work(0, 0, 0, 0);
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    CWVPPaintManager* paintManager = m_pParent ? m_pParent->GetPaintManager() : CWVPPaintManager::GetInstance();
    const CSize separator = paintManager->DrawCommandBarSeparator(pDC, m_pParent, nullptr, FALSE);
    if (m_pParent)
        m_pParent->SetMultiColumn(FALSE);
    int x = borders.left, y = borders.top;
    int columnWidth = 0, tallest = 0;
    size_t columnStart = 0;
    BOOL first = TRUE;
    const int widest = work.right / 3;
    for (size_t i = 0; i < m_controls.size(); ++i)
    {
        CWVPControl* pControl = m_controls[i];
        if (pControl->GetParent() != m_pParent)
            continue;
        // The flag is dropped before the visibility test, so hiding left from earlier scrolling
        // does not carry over into this layout.
        pControl->SetHideFlags(pControl->GetHideFlags() & ~WVP_HIDE_SCROLL);
        if (!pControl->IsVisible(0))
            continue;
        CSize size;
        {
            CWVPFontDC font(pDC, paintManager->GetControlFont(m_pParent, pControl->GetDefaultItem()));
            size = MeasureControl(pControl, pDC);
        }
        pControl->SetWrap(FALSE);
        // A maxHeight of 0 or less sets no limit, and the first control never breaks. With
        // maxHeight 100, borders of 2 and controls 22 high, the fourth ends at 90 and stays; the
        // fifth would end at 112, beyond 98, and opens a column.
        const BOOL breakColumn = (!first && (pControl->GetFlags() & WVP_CONTROLFLAG_WRAPROW)) ||
                                 (!first && maxHeight > 0 && y + size.cy > maxHeight - borders.bottom);
        if (breakColumn)
        {
            // The width of a column is known only once it is full, so its controls are widened
            // here, before the column variables are reset for the next one.
            SetColumnWidth(columnStart, i, columnWidth);
            tallest = std::max(tallest, y - borders.top);
            x += columnWidth + (pControl->GetBeginGroup() ? separator.cx : 0);
            pControl->SetWrap(TRUE);
            if (m_pParent)
                m_pParent->SetMultiColumn(TRUE);
            y = borders.top;
            columnWidth = 0;
            columnStart = i;
        }
        else if (pControl->GetBeginGroup() && !first)
            y += separator.cy;
        // Outside resize mode one long caption cannot widen the menu past a third of the work
        // area's right edge: 640 when that edge is at 1920.
        if (!(m_pParent && m_pParent->GetResizeMode()))
            size.cx = std::min(size.cx, widest);
        pControl->SetRect(CRect(CPoint(x, y), size));
        y += size.cy;
        columnWidth = std::max(columnWidth, size.cx);
        first = FALSE;
    }
    tallest = std::max(tallest, y - borders.top);
    // A width from 1 to 29999 replaces the measured width of the last column. For a menu of one
    // column, 200 with borders of 2 and 2 gives 196 here and 200 again in the result.
    if (width > 0 && width < 30000)
        columnWidth = width - borders.left - borders.right;
    SetColumnWidth(columnStart, m_controls.size(), columnWidth);
    for (CWVPControl* pControl : m_controls)
    {
        if (pControl->GetParent() != m_pParent || !pControl->IsVisible(0))
            continue;
        const CRect rc = pControl->GetRect();
        // Row rects need the tallest column, so they are set in a pass of their own after the last
        // column is closed.
        pControl->SetRowRect(CRect(rc.left, borders.top, rc.right, borders.top + tallest));
    }
    // x is where the last column starts, so this sum is the width of all columns without borders.
    // The minimums keep an empty menu from collapsing to its borders.
    CSize result(std::max(columnWidth + x - borders.left, kEmptyPopupWidth), tallest ? tallest : kEmptyHeight);
    result.cx += borders.left + borders.right;
    result.cy += borders.top + borders.bottom;
    return result;
}

// Gives each visible control the caption-below style if it has an icon of the large size, or the
// icon-and-caption style if not, and lays them out in columns. Only when that is longer than the
// given length are buttons reduced.
CSize CWVPControls::CalcLargeButtonsLayout(std::vector<CONTROL_LAYOUT_INFO>& records, CDC* pDC, int length, DWORD& mode)
{
    const CSize large = m_pParent ? m_pParent->GetLargeIconSize() : CSize(32, 32);
    for (CONTROL_LAYOUT_INFO& info : records)
    {
        if (!info.visible)
            continue;
        info.wrap = FALSE;
        info.hidden = FALSE;
        const int iconId = info.pControl->GetIconId();
        // The id is checked first, so zero and negative ids are neither cast to UINT nor looked
        // up.
        const BOOL hasLarge = iconId >= 1 && info.pControl->GetImageManager()->Lookup(UINT(iconId), large.cx);
        info.pControl->SetStyle(hasLarge ? wvpButtonIconAndCaptionBelow : wvpButtonIconAndCaption);
    }
    CSize extent = CalcColumns(records, pDC, mode);
    const BOOL vertical = (mode & LM_VERTDOCK_) != 0;
    if ((vertical ? extent.cy : extent.cx) > length)
    {
        extent = ReduceLargeButtons(records, pDC, length, mode);
        mode |= LM_STRETCH_;
    }
    return extent;
}

// Places the shown records in columns and returns their extent without borders. The thickness is
// at least columnHeight, even when the controls are lower.
CSize CWVPControls::CalcColumns(std::vector<CONTROL_LAYOUT_INFO>& records, CDC* pDC, DWORD mode)
{
    const BOOL vertical = (mode & LM_VERTDOCK_) != 0;
    CWVPPaintManager* paintManager = m_pParent ? m_pParent->GetPaintManager() : CWVPPaintManager::GetInstance();
    const CSize large = m_pParent ? m_pParent->GetLargeIconSize() : CSize(32, 32);
    const int columnHeight = paintManager->GetSplitDropDownHeight() + (vertical ? large.cx : large.cy) + 7;
    // Along the bar a column advances (x, or y on vertical bars); across it controls stack.
    int columnStart = 0, columnWidth = 0, stacked = 0, tallest = columnHeight, farthest = 0;
    BOOL first = TRUE;
    for (CONTROL_LAYOUT_INFO& info : records)
    {
        if (!info.visible || info.hidden)
            continue;
        const int style = info.pControl->GetStyle();
        // The record still holds the style its size was measured with, so a control is measured
        // again only after its style has changed.
        if (style != info.style)
        {
            info.style = style;
            info.size = MeasureControl(info.pControl, pDC);
        }
        const int along = vertical ? info.size.cy : info.size.cx;
        const int across = vertical ? info.size.cx : info.size.cy;
        BOOL newColumn = TRUE;
        // A group start opens a column after a gap. Other controls stack under the previous one
        // while they fit, except those with the caption below. With a columnHeight of 66, three
        // controls 22 high share a column and the fourth, which would reach 88, opens the next.
        if (info.beginGroup && !first)
            columnStart += columnWidth + 6;
        else if (!first && info.pControl->GetOwnStyle() != wvpButtonIconAndCaptionBelow &&
                 stacked + across <= columnHeight)
            newColumn = FALSE;
        else if (!first)
            columnStart += columnWidth;
        if (newColumn)
        {
            stacked = 0;
            columnWidth = 0;
            // Checking the first control of a column is enough, since those stacked below it have
            // passed the columnHeight test.
            tallest = std::max(tallest, across);
        }
        // As in CalcControlsSize, a vertical bar is laid out left of zero and shifted into place
        // by AdjustBorders.
        if (vertical)
            info.rcControl = CRect(-stacked - across, columnStart, -stacked, columnStart + along);
        else
            info.rcControl = CRect(columnStart, stacked, columnStart + along, stacked + across);
        stacked += across;
        columnWidth = std::max(columnWidth, along);
        farthest = std::max(farthest, columnStart + along);
        first = FALSE;
    }
    return vertical ? CSize(tallest, farthest) : CSize(farthest, tallest);
}

// Makes at most one change of style to three neighbouring controls per pass, lays the columns out
// again and returns once they are shorter than the length. Large buttons are reduced before medium
// ones, and a pass that finds nothing to change is the last.
CSize CWVPControls::ReduceLargeButtons(std::vector<CONTROL_LAYOUT_INFO>& records, CDC* pDC, int length, DWORD& mode)
{
    const BOOL vertical = (mode & LM_VERTDOCK_) != 0;
    const auto style = [](const CONTROL_LAYOUT_INFO* info) { return info->pControl->GetOwnStyle(); };
    for (;;)
    {
        // The pointers refer to elements of records, which must not grow or shrink while they are
        // in use.
        std::vector<CONTROL_LAYOUT_INFO*> shown;
        for (CONTROL_LAYOUT_INFO& info : records)
            if (info.visible && !info.hidden)
                shown.push_back(&info);
        // Three controls of one group: only the earliest may begin it.
        const auto oneGroup = [&](size_t i) { return !shown[i + 1]->beginGroup && !shown[i + 2]->beginGroup; };
        const auto setStyle = [&](size_t i, int value) {
            for (size_t k = i; k < i + 3; ++k)
                shown[k]->pControl->SetStyle(value);
        };
        BOOL changed = FALSE;
        // Three large buttons in a row become medium ones, the last first.
        for (size_t i = shown.size() >= 3 ? shown.size() - 3 : 0; !changed && shown.size() >= 3; --i)
        {
            if (oneGroup(i) && style(shown[i]) == 4 && style(shown[i + 1]) == 4 && style(shown[i + 2]) == 4)
            {
                setStyle(i, wvpButtonIconAndCaption);
                changed = TRUE;
            }
            // i is unsigned, so the loop has to leave at 0 before --i would wrap round to a huge
            // index.
            if (i == 0)
                break;
        }
        // Else a window of three of one group that still holds a large button.
        for (size_t end = shown.size(); !changed && end >= 3; end -= 3)
        {
            const size_t i = end - 3;
            if (oneGroup(i) && (style(shown[i]) == 4 || style(shown[i + 1]) == 4 || style(shown[i + 2]) == 4))
            {
                setStyle(i, wvpButtonIconAndCaption);
                changed = TRUE;
            }
        }
        // Else three medium buttons stacked in one column become small ones.
        for (size_t i = shown.size() >= 3 ? shown.size() - 3 : 0; !changed && shown.size() >= 3; --i)
        {
            // Controls of one column start at the same place along the bar. The rects compared
            // come from the latest CalcColumns call, which still holds because no style has
            // changed in this pass.
            const auto column = [&](size_t k) { return vertical ? shown[k]->rcControl.top : shown[k]->rcControl.left; };
            if (oneGroup(i) && style(shown[i]) == 3 && style(shown[i + 1]) == 3 && style(shown[i + 2]) == 3 &&
                column(i) == column(i + 1) && column(i) == column(i + 2))
            {
                setStyle(i, wvpButtonIcon);
                changed = TRUE;
            }
            if (i == 0)
                break;
        }
        CSize extent = CalcColumns(records, pDC, mode);
        const int along = vertical ? extent.cy : extent.cx;
        if (along < length || changed)
        {
            if (along < length)
                return extent;
            continue;
        }
        // No reduction is left. Controls that end beyond the length are hidden, except the first
        // one shown, and the columns are laid out again without them; the commit then turns the
        // mark into the hide flag.
        if (mode & LM_HIDEWRAP)
        {
            for (size_t k = 1; k < shown.size(); ++k)
                if ((vertical ? shown[k]->rcControl.bottom : shown[k]->rcControl.right) > length)
                {
                    shown[k]->pControl->SetStyle(wvpButtonIcon);
                    shown[k]->hidden = TRUE;
                }
            extent = CalcColumns(records, pDC, mode);
        }
        return extent;
    }
}
