/*
 * Keeps command bars docked along one edge of a frame, as rows held in a flat array in which null
 * entries separate one row from the next. Docking, removing and restoring bars edit that array and
 * then ask the command bar manager for a delayed layout. The layout arrives as WM_SIZEPARENT:
 * OnSizeParent has CalcFixedLayout turn the array into rows of shown bars, reflow or pack them,
 * and measure and place each row, then cuts the resulting strip off the frame's remaining
 * rectangle. Each bar's dock context carries its last place from one layout to the next, so
 * MeasureRow can put it back near where it was. Index 0 of the array is a permanent null, which is
 * why a found bar has an index above 0.
 */
#include "uilib/commandbars/DockBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/DockContext.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/DrawHelpers.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CWVPDockBar, CWnd)

namespace
{
// Posted to the top dock bar for the frame's delayed layout.
const UINT kDelayedLayoutMessage = WM_USER + 0x3D1;
} // namespace

BEGIN_MESSAGE_MAP(CWVPDockBar, CWnd)
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_WM_RBUTTONDOWN()
ON_WM_NCHITTEST()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_WM_WINDOWPOSCHANGED()
ON_MESSAGE(kDelayedLayoutMessage, OnDelayedLayout)
END_MESSAGE_MAP()

namespace
{
const LPCWSTR kWindowClass = L"WVPDockBar";
// Dock-style bits: alignment with the border on the frame's client side.
const DWORD kFixedWidthBits = 0x04 | 0x01;
const DWORD kHorizontalLayout = LM_HORZ | LM_HORZDOCK;
// Set by GetDockMode for bars that may be shortened to fit a row; MeasureRow tests it before
// asking such a bar for its shortest length.
const DWORD kHideWrapLayout = 0x80;
// Longer than the frame is expected to be: OnSizeParent cuts it back to the layout rectangle, so
// an 800 pixel wide frame gets a dock bar 800 pixels wide.
const int kStretchedLength = 32767;

// Swaps the axes so that MeasureRow can handle vertical docks with the same left and right
// arithmetic as horizontal ones. Applying it twice gives the first rectangle back.
CRect Transposed(const CRect& rc)
{
    return CRect(rc.top, rc.left, rc.bottom, rc.right);
}

CSize Transposed(CSize size)
{
    return CSize(size.cy, size.cx);
}
} // namespace

// The array starts with its leading null, so the first bar pushed lands at index 1 and the entry
// before a bar can be read without a bounds check.
CWVPDockBar::CWVPDockBar() : m_dwDockStyle(0), m_arrBars(1, nullptr), m_pCommandBars(nullptr), m_bPacked(FALSE)
{
    CWVPDrawHelpers::RegisterWindowClass(nullptr, kWindowClass, 0);
}

// The window is destroyed here rather than left to the base class, so that messages sent during
// destruction still meet an object of this class.
CWVPDockBar::~CWVPDockBar()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

// The border goes on the side facing the client area, opposite the alignment. An alignment that is
// not exactly top, bottom or left becomes right, which agrees with the fallback in GetPosition.
// The window starts empty and gets its size from the first WM_SIZEPARENT. The manager pointer may
// be null; the methods here test it before use.
BOOL CWVPDockBar::Create(CWnd* pFrame, DWORD alignment, CWVPCommandBarManager* pManager)
{
    m_pCommandBars = pManager;
    switch (alignment & CBRS_ALIGN_ANY)
    {
    case CBRS_ALIGN_TOP:
        m_dwDockStyle = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
        break;
    case CBRS_ALIGN_BOTTOM:
        m_dwDockStyle = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
        break;
    case CBRS_ALIGN_LEFT:
        m_dwDockStyle = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
        break;
    default:
        m_dwDockStyle = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
        break;
    }
    const DWORD style = WS_CHILD | WS_VISIBLE | (m_dwDockStyle & CBRS_ALIGN_ANY);
    return CreateEx(0, kWindowClass, L"", style, CRect(0, 0, 0, 0), pFrame, 0);
}

BOOL CWVPDockBar::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

int CWVPDockBar::GetPosition() const
{
    if (m_dwDockStyle & CBRS_ALIGN_TOP)
        return wvpBarTop;
    if (m_dwDockStyle & CBRS_ALIGN_BOTTOM)
        return wvpBarBottom;
    if (m_dwDockStyle & CBRS_ALIGN_LEFT)
        return wvpBarLeft;
    return wvpBarRight;
}

// Returns -1 when the bar is not found. With skipIndex, the second entry of a bar can be found
// while DockCommandBar briefly holds it twice.
int CWVPDockBar::FindBar(CWVPToolBar* pBar, int skipIndex) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (i != skipIndex && m_arrBars[i] == pBar)
            return i;
    return -1;
}

// Builds the mode each CalcDockingLayout call of the layout uses, so that measuring and placing
// ask a bar the same question.
DWORD CWVPDockBar::GetDockMode(BOOL horizontal, CWVPToolBar* pBar) const
{
    DWORD mode = horizontal ? kHorizontalLayout : LM_VERTDOCK;
    if (pBar->GetFlags() & WVP_BARFLAG_STRETCHED)
        mode |= LM_STRETCH;
    // While the user customizes, bars lose the right to be shortened, so MeasureRow moves bars
    // that do not fit to a further row instead.
    if ((pBar->GetFlags() & WVP_BARFLAG_HIDEWRAP) && !(m_pCommandBars && m_pCommandBars->IsCustomizeMode()))
        mode |= kHideWrapLayout;
    return mode;
}

void CWVPDockBar::RelayoutFrame()
{
    // Bars docked and taken away one after another are laid out together.
    if (m_pCommandBars)
        m_pCommandBars->DelayRelayoutFrame();
}

// Posted rather than sent, so the layout runs only after the current message is finished and
// further docking changes can gather before it.
BOOL CWVPDockBar::PostDelayedLayout()
{
    return ::PostMessageW(m_hWnd, kDelayedLayoutMessage, 0, 0);
}

LRESULT CWVPDockBar::OnDelayedLayout(WPARAM, LPARAM)
{
    // A frame layout may have happened between the post and now; the manager is asked to lay out
    // only if one is still pending.
    if (m_pCommandBars)
        m_pCommandBars->RelayoutFrameIfDelayed();
    return 0;
}

// Docks a bar at lpRect, in screen coordinates, or in a new last row when lpRect is null. The new
// entry is inserted before the old one is removed, so the old position cannot shift the place that
// was chosen. A null bar is ignored.
void CWVPDockBar::DockCommandBar(CWVPToolBar* pBar, LPCRECT lpRect)
{
    if (!pBar)
        return;
    const int oldIndex = FindBar(pBar);
    // A bar already docked here stays untouched when no place is asked for or when the rectangle
    // is the one it already has, which spares a layout.
    if (oldIndex > 0 && pBar->GetDockBar() == this)
    {
        CRect rcWindow;
        pBar->GetWindowRect(&rcWindow);
        if (!lpRect || rcWindow == *lpRect)
            return;
    }
    int newIndex;
    CRect rc(0, 0, 0, 0);
    if (lpRect)
    {
        // Dropped into a row as the user sees it: the rows the bars share are made the dock's own
        // first, or the bar would join one bar of a shared row and the others leave it.
        if (m_pCommandBars)
            m_pCommandBars->RelayoutFrameIfDelayed();
        KeepRowsAsShown();
        rc = *lpRect;
        ScreenToClient(&rc);
        newIndex = InsertBar(pBar, rc, rc.CenterPoint());
    }
    else
    {
        // The array ends with a null, so the bar followed by another null forms a new row: null,
        // A, null becomes null, A, null, X, null.
        m_arrBars.push_back(pBar);
        m_arrBars.push_back(nullptr);
        newIndex = GetCount() - 2;
    }
    if (CWVPDockContext* context = pBar->GetDockContext())
    {
        // The drop rectangle, now in client coordinates, is what MeasureRow takes as the wanted
        // place along the row. Without a rectangle it is empty, so the bar starts from 0, and the
        // cleared flag lets FlowedRows move it into another row.
        context->m_rcLastDocked = rc;
        context->m_bKeepsRow = lpRect != nullptr;
    }
    if (::GetParent(pBar->m_hWnd) != m_hWnd)
        ::SetParent(pBar->m_hWnd, m_hWnd);
    CWVPDockBar* pOld = pBar->GetDockBar();
    if (pOld == this)
    {
        // InsertBar leaves the bar's earlier entry in the array, so a move within this dock bar
        // gives two entries for one bar. The one at newIndex is kept.
        const int other = FindBar(pBar, newIndex);
        if (other >= 0)
        {
            // Removing the other occurrence keeps this one in place.
            m_arrBars.erase(m_arrBars.begin() + other);
            // If the bar was alone in its row, two nulls now meet, and one is removed: null, X,
            // null, A, null loses X and then one of the two leading nulls.
            if (other > 0 && other < GetCount() && !m_arrBars[other - 1] && !m_arrBars[other])
                m_arrBars.erase(m_arrBars.begin() + other);
        }
    }
    else if (pOld)
        pOld->RemoveCommandBar(pBar);
    // Must come after the removal from the old dock bar, because RemoveCommandBar sets the bar's
    // dock bar to null.
    pBar->SetDockBar(this);
    SeparateStretchedBars();
    RelayoutFrame();
}

// Takes the bar out of the array and clears its dock bar pointer, but leaves the window a child of
// this one; reparenting is up to the caller. Returns FALSE for a null bar or one not docked here.
BOOL CWVPDockBar::RemoveCommandBar(CWVPToolBar* pBar, int skipIndex)
{
    const int index = pBar ? FindBar(pBar, skipIndex) : -1;
    if (index <= 0)
        return FALSE;
    m_arrBars.erase(m_arrBars.begin() + index);
    // Removing the only bar of a row leaves its two separators side by side; one goes, so the
    // leading and the closing null are never both needed for an empty row.
    if (index < GetCount() && !m_arrBars[index - 1] && !m_arrBars[index])
        m_arrBars.erase(m_arrBars.begin() + index);
    pBar->SetDockBar(nullptr);
    RelayoutFrame();
    return TRUE;
}

// Finds the row under the middle of the dropped bar and inserts the bar there, returning its
// index. Only the row is settled here: the place along it comes later from the dock context. The
// row edges are read from the actual windows, so the pending layout must have run first, as
// DockCommandBar ensures.
int CWVPDockBar::InsertBar(CWVPToolBar* pBar, CRect rc, CPoint ptMid)
{
    const BOOL horizontal = IsHorizontal();
    const int mid = horizontal ? ptMid.y : ptMid.x;
    // A docked ribbon keeps the first row to itself: a bar dropped over it falls through to the
    // next row, or to a new last one.
    const BOOL skipFirstRow = m_pCommandBars && m_pCommandBars->GetMenuBar() &&
                              m_pCommandBars->GetMenuBar()->IsRibbonBar() &&
                              FindBar(static_cast<CWVPToolBar*>(m_pCommandBars->GetMenuBar())) > 0;
    (void)rc;
    int previousEdge = 0;
    int rowStart = 0;
    int row = 0;
    for (int i = 1; i < GetCount(); ++i)
    {
        if (m_arrBars[i])
            continue;
        // Entries rowStart+1 .. i-1 form one row.
        int farEdge = previousEdge;
        BOOL any = FALSE;
        for (int j = rowStart + 1; j < i; ++j)
        {
            CWVPToolBar* pRowBar = m_arrBars[j];
            // The bar being moved may still stand in its old row; its own window must not make
            // that row look occupied or thicker.
            if (pRowBar == pBar || !::IsWindow(pRowBar->m_hWnd) || !::IsWindowVisible(pRowBar->m_hWnd))
                continue;
            CRect rcBar;
            pRowBar->GetWindowRect(&rcBar);
            ScreenToClient(&rcBar);
            farEdge = std::max<int>(any ? farEdge : 0, horizontal ? rcBar.bottom : rcBar.right);
            any = TRUE;
        }
        // With rows ending at 26 and 52, a middle of 30 passes the first row, as 26 is not beyond
        // 30, and stops at the second.
        if (any && !(skipFirstRow && row == 0) && farEdge > mid)
        {
            int at = rowStart + 1;
            if (mid < 0 || (row > 0 && mid == previousEdge))
                m_arrBars.insert(m_arrBars.begin() + at++, nullptr);
            m_arrBars.insert(m_arrBars.begin() + at, pBar);
            return at;
        }
        // A row with no visible bar takes no space on screen, so it neither moves the edge nor
        // counts as a row.
        if (any)
        {
            previousEdge = farEdge;
            ++row;
        }
        rowStart = i;
    }
    // The middle lies beyond every row that could take the bar, so it gets a row of its own at the
    // end.
    m_arrBars.push_back(pBar);
    m_arrBars.push_back(nullptr);
    return GetCount() - 2;
}

// Rebuilds the array from a saved layout, in which null entries end rows. Bars docked here that
// neither list mentions are set aside first and added back afterwards; a bar in named but not in
// rows drops out of the array.
void CWVPDockBar::RestoreRows(const std::vector<CWVPToolBar*>& rows, const std::vector<CWVPToolBar*>& named)
{
    // The bars docked here that the layout does not name (bars a newer program added), each with
    // the row it is in: they keep that row, after the saved bars, instead of lying under them.
    std::vector<std::pair<int, CWVPToolBar*>> kept;
    int row = 0;
    for (int i = 1; i < GetCount(); ++i)
    {
        CWVPToolBar* pBar = m_arrBars[i];
        // A row is counted at its closing null, and only if a bar precedes it, so doubled
        // separators do not shift the numbers. In null, A, null, B, null, A is in row 0 and B in
        // row 1.
        if (!pBar)
            row += m_arrBars[i - 1] ? 1 : 0;
        else if (std::find(named.begin(), named.end(), pBar) == named.end() &&
                 std::find(rows.begin(), rows.end(), pBar) == rows.end())
            kept.emplace_back(row, pBar);
    }
    m_arrBars.assign(1, nullptr);
    for (CWVPToolBar* pBar : rows)
    {
        // The other dock bar must let go before SetDockBar below, since its removal clears the
        // pointer.
        if (pBar && pBar->GetDockBar() && pBar->GetDockBar() != this)
            pBar->GetDockBar()->RemoveCommandBar(pBar);
        // A bar listed twice keeps its first place, and repeated nulls are skipped, so a damaged
        // or sparse list still gives proper rows.
        if (pBar && FindBar(pBar) > 0)
            continue;
        if (!pBar && !m_arrBars.back())
            continue;
        m_arrBars.push_back(pBar);
        if (!pBar)
            continue;
        if (::IsWindow(pBar->m_hWnd) && ::GetParent(pBar->m_hWnd) != m_hWnd)
            ::SetParent(pBar->m_hWnd, m_hWnd);
        pBar->SetDockBar(this);
        pBar->m_barPosition = GetPosition();
    }
    // ShownRows hands over a row only when it meets the closing null; without it the last row
    // would not be shown.
    if (m_arrBars.back())
        m_arrBars.push_back(nullptr);
    int newRow = -1;
    for (const auto& [oldRow, pBar] : kept)
    {
        // The end of the row of that number in the restored layout, else a row of its own at the
        // end (shared by the kept bars of one old row).
        int rowEnd = -1;
        for (int i = 1, r = 0; i < GetCount() && rowEnd < 0; ++i)
            if (!m_arrBars[i] && m_arrBars[i - 1] && r++ == oldRow)
                rowEnd = i;
        // The added null closes the new row, and the bar goes in just before it: null, A, null
        // becomes null, A, null, X, null. Later bars from the same old row skip this step and join
        // X.
        if (rowEnd < 0 && newRow != oldRow)
            m_arrBars.push_back(nullptr);
        m_arrBars.insert(rowEnd < 0 ? m_arrBars.end() - 1 : m_arrBars.begin() + rowEnd, pBar);
        if (rowEnd < 0)
            newRow = oldRow;
    }
    SeparateStretchedBars();
    RelayoutFrame();
}

// Layout may merge or reflow rows without touching the array. This writes the rows of the last
// placing layout back into it, so that a row the user sees is also one row in the array. Bars keep
// their array order within a row.
void CWVPDockBar::KeepRowsAsShown()
{
    if (m_shownRows.empty())
        return;
    // Each bar into the row the last layout showed it in (compared, never followed: a bar of
    // that layout may be gone); a bar it did not show into the row of the bar before it.
    std::vector<std::vector<CWVPToolBar*>> rows(m_shownRows.size());
    size_t current = 0;
    for (int i = 1; i < GetCount(); ++i)
    {
        CWVPToolBar* pBar = m_arrBars[i];
        if (!pBar)
            continue;
        for (size_t r = 0; r < m_shownRows.size(); ++r)
            if (std::find(m_shownRows[r].begin(), m_shownRows[r].end(), pBar) != m_shownRows[r].end())
            {
                current = r;
                break;
            }
        rows[current].push_back(pBar);
    }
    m_arrBars.assign(1, nullptr);
    for (const std::vector<CWVPToolBar*>& row : rows)
    {
        if (row.empty())
            continue;
        m_arrBars.insert(m_arrBars.end(), row.begin(), row.end());
        m_arrBars.push_back(nullptr);
    }
}

// Gives every stretched bar a row to itself by adding nulls around it: null, A, S, B, null becomes
// null, A, null, S, null, B, null. Run after each change that can put a bar beside another.
void CWVPDockBar::SeparateStretchedBars()
{
    // The count is read afresh on each pass because the loop inserts entries; the i++ in the first
    // insertion keeps i on the bar that was just pushed along.
    for (int i = 1; i < GetCount(); ++i)
    {
        CWVPToolBar* pBar = m_arrBars[i];
        if (!pBar || !(pBar->GetFlags() & WVP_BARFLAG_STRETCHED))
            continue;
        if (m_arrBars[i - 1])
            m_arrBars.insert(m_arrBars.begin() + i++, nullptr);
        if (i + 1 < GetCount() && m_arrBars[i + 1])
            m_arrBars.insert(m_arrBars.begin() + i + 1, nullptr);
    }
}

// Answers the frame's layout: works out the thickness needed, takes that strip from layout->rect
// for the docks and client that follow, and moves the window there. With a null hDWP the frame is
// only measuring, and nothing is moved.
LRESULT CWVPDockBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // The frame's layout places every bar: a delayed one has nothing left to do.
    if (layout && layout->hDWP && m_pCommandBars)
        m_pCommandBars->OnFrameLaidOut();
    // The window's own style bit is read, not IsWindowVisible, so that a dock bar in a frame not
    // yet shown still takes its space.
    if (!layout || !(::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VISIBLE))
        return 0;
    CRect rcLayout(layout->rect);
    const BOOL horizontal = IsHorizontal();
    DWORD mode = layout->bStretch ? LM_STRETCH : 0;
    if ((m_dwDockStyle & kFixedWidthBits) == kFixedWidthBits)
        mode |= LM_HORZ | LM_MRUWIDTH;
    else
        mode |= horizontal ? kHorizontalLayout : LM_VERTDOCK;
    // Length runs along the docked edge and room across it. Of the mode, CalcFixedLayout reads
    // only LM_STRETCH; each bar's mode comes from GetDockMode.
    CSize size = CalcFixedLayout(horizontal ? rcLayout.Width() : rcLayout.Height(), mode, layout,
                                 horizontal ? rcLayout.Height() : rcLayout.Width());
    // Cuts the stretched length to the frame and keeps the rows from taking more than is left. For
    // a top dock with 52 pixels of rows in an 800 by 600 rectangle, the strip is 800 by 52 and the
    // remaining rectangle starts at 52.
    size.cx = std::min<int>(size.cx, rcLayout.Width());
    size.cy = std::min<int>(size.cy, rcLayout.Height());
    CRect rcBar = rcLayout;
    switch (GetPosition())
    {
    case wvpBarTop:
        rcBar.bottom = rcBar.top + size.cy;
        layout->rect.top += size.cy;
        break;
    case wvpBarBottom:
        rcBar.top = rcBar.bottom - size.cy;
        layout->rect.bottom -= size.cy;
        break;
    case wvpBarLeft:
        rcBar.right = rcBar.left + size.cx;
        layout->rect.left += size.cx;
        break;
    default:
        rcBar.left = rcBar.right - size.cx;
        layout->rect.right -= size.cx;
        break;
    }
    if (horizontal)
    {
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, size.cx);
    }
    else
    {
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max<LONG>(layout->sizeTotal.cy, size.cy);
    }
    // The current rectangle is brought into the parent's coordinates, the ones rcBar is in, so
    // that an unchanged window can skip the move.
    CRect rcNow;
    GetWindowRect(&rcNow);
    ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&rcNow), 2);
    rcNow.NormalizeRect();
    if (layout->hDWP && rcNow != rcBar)
    {
        // Moved or resized: the ground is invalidated once the move is done (OnWindowPosChanged),
        // and what is still to paint of it is dropped until then, or the move would hand it on.
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
        layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, rcBar.left, rcBar.top, rcBar.Width(),
                                        rcBar.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    InvalidateGround();
    return 0;
}

void CWVPDockBar::InvalidateGround()
{
    // The dock bar's own ground only: its bars paint themselves, and a bar the layout moved is
    // redrawn by the move. Invalidated with its children, every layout repainted every docked bar,
    // and each bar added repainted all before it. (Clipping the children instead made the server
    // work out each of its regions around every bar.)
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
}

void CWVPDockBar::OnWindowPosChanged(WINDOWPOS* pos)
{
    CWnd::OnWindowPosChanged(pos);
    // After the move, not before it: the window system hands an update region the dock bar has
    // as it is moved or resized to all its children, so that every docked bar was repainted
    // whenever a bar added or taken away changed the dock bar's size.
    if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        InvalidateGround();
}

// Lays out all rows and returns the size needed. Bars are moved only when lpLayout carries an
// hDWP, but a measuring call also updates m_bPacked and may rewrite the places in the dock
// contexts.
CSize CWVPDockBar::CalcFixedLayout(int length, DWORD mode, AFX_SIZEPARENTPARAMS* lpLayout, int room)
{
    const BOOL horizontal = IsHorizontal();
    CSize size(0, 0);
    if (mode & LM_STRETCH)
        (horizontal ? size.cx : size.cy) = kStretchedLength;
    AFX_SIZEPARENTPARAMS local = {};
    AFX_SIZEPARENTPARAMS* batch = nullptr;
    if (lpLayout && lpLayout->hDWP)
    {
        // The bars need a batch of their own: windows moved in one DeferWindowPos batch must share
        // a parent, and the bars are children of this window, not of the frame.
        local.hDWP = ::BeginDeferWindowPos(GetCount());
        batch = &local;
    }
    std::vector<std::vector<CWVPToolBar*>> rows = FlowedRows(ShownRows(), length, horizontal);
    // Stored before any packing, so a passing shortage of room does not become the arrangement
    // KeepRowsAsShown writes back.
    if (batch)
        m_shownRows = rows;
    // Rows that would take more than three quarters of the room the frame has left (all of it but
    // a sliver, say) leave the client and the docks laid out after this one next to nothing: packed.
    const BOOL packed = RowsThickness(rows, length, horizontal) > room - room / 4;
    if (packed)
        rows = PackedRows(rows, length, horizontal);
    else if (m_bPacked)
    {
        // The places in the packed rows were not where anyone put the bars: each row starts
        // again from its beginning, its bars in their order.
        for (const std::vector<CWVPToolBar*>& row : rows)
            for (CWVPToolBar* pBar : row)
                if (CWVPDockContext* context = pBar->GetDockContext())
                    if (context->m_bKeepsRow)
                        context->m_rcLastDocked.SetRectEmpty();
    }
    m_bPacked = packed;
    int offset = 0;
    for (std::vector<CWVPToolBar*>& row : rows)
    {
        const int thickness = LayoutRow(row, offset, length, horizontal, batch);
        if (thickness)
        {
            offset += thickness;
            (horizontal ? size.cy : size.cx) = std::max<int>(horizontal ? size.cy : size.cx, offset);
        }
    }
    if (batch && batch->hDWP)
        ::EndDeferWindowPos(batch->hDWP);
    return size;
}

// Turns the flat array into rows holding only the bars on show. Rows left without any are dropped,
// and the array's closing null delivers the last row.
std::vector<std::vector<CWVPToolBar*>> CWVPDockBar::ShownRows() const
{
    std::vector<std::vector<CWVPToolBar*>> rows;
    std::vector<CWVPToolBar*> row;
    for (int i = 1; i < GetCount(); ++i)
    {
        CWVPToolBar* pBar = m_arrBars[i];
        if (pBar)
        {
            if (CWVPToolBar::IsBarShown(pBar) || (::IsWindow(pBar->m_hWnd) && pBar->IsVisible()))
                row.push_back(pBar);
            continue;
        }
        if (!row.empty())
            rows.push_back(row);
        row.clear();
    }
    return rows;
}

// Lets rows nobody arranged run together to save space, while a row with at least one bar dropped
// by the user stays as it is. Such a row also acts as a fence: bars before it never flow past it.
// With length 500, three separate rows of one 200 wide bar become a row of two and a row of one.
std::vector<std::vector<CWVPToolBar*>> CWVPDockBar::FlowedRows(const std::vector<std::vector<CWVPToolBar*>>& rows,
                                                               int length, BOOL horizontal)
{
    std::vector<std::vector<CWVPToolBar*>> flowed, run;
    auto flush = [&]() {
        if (run.empty())
            return;
        for (std::vector<CWVPToolBar*>& row : PackedRows(run, length, horizontal))
            flowed.push_back(std::move(row));
        run.clear();
    };
    for (const std::vector<CWVPToolBar*>& row : rows)
    {
        const BOOL kept = std::any_of(row.begin(), row.end(), [](CWVPToolBar* pBar) {
            return pBar->GetDockContext() && pBar->GetDockContext()->m_bKeepsRow;
        });
        if (kept)
        {
            flush();
            flowed.push_back(row);
        }
        else
            run.push_back(row);
    }
    flush();
    return flowed;
}

// An estimate from each bar's size at full length; bars that overflow or are shortened later in
// LayoutRow are not reckoned with.
int CWVPDockBar::RowsThickness(const std::vector<std::vector<CWVPToolBar*>>& rows, int length, BOOL horizontal) const
{
    int total = 0;
    for (const std::vector<CWVPToolBar*>& row : rows)
    {
        int thickness = 0;
        for (CWVPToolBar* pBar : row)
        {
            const CSize natural = pBar->CalcDockingLayout(length, GetDockMode(horizontal, pBar));
            thickness = std::max<int>(thickness, horizontal ? natural.cy : natural.cx);
        }
        total += thickness;
    }
    return total;
}

// Refills rows from the start, ignoring the old breaks but keeping the order. It writes each bar's
// new place into its dock context, so calling it is not a mere query.
std::vector<std::vector<CWVPToolBar*>> CWVPDockBar::PackedRows(const std::vector<std::vector<CWVPToolBar*>>& rows,
                                                               int length, BOOL horizontal)
{
    std::vector<std::vector<CWVPToolBar*>> packed;
    int used = length;
    for (const std::vector<CWVPToolBar*>& row : rows)
        for (CWVPToolBar* pBar : row)
        {
            const CSize natural = pBar->CalcDockingLayout(length, GetDockMode(horizontal, pBar));
            const int along = horizontal ? natural.cx : natural.cy;
            const BOOL alone = (pBar->GetFlags() & WVP_BARFLAG_STRETCHED) ||
                               (!packed.empty() && (packed.back().front()->GetFlags() & WVP_BARFLAG_STRETCHED));
            // A bar longer than the whole length still gets a row of its own, and the next bar
            // then opens another. A stretched bar shares its row with neither the bar before nor
            // the one after it.
            if (packed.empty() || alone || used + along > length)
            {
                packed.emplace_back();
                used = 0;
            }
            // Each bar right after the one before it: the row's layout keeps bars where they were.
            if (CWVPDockContext* context = pBar->GetDockContext())
                context->m_rcLastDocked =
                    horizontal ? CRect(CPoint(used, 0), natural) : CRect(CPoint(0, used), natural);
            packed.back().push_back(pBar);
            used += along;
        }
    return packed;
}

// Places a row and returns the thickness it took. Bars that do not fit are taken out one at a time
// and form a further row below, which is treated the same way. This ends because a row of one bar
// never overflows, so each round places at least one. The caller's row is used up in the process.
int CWVPDockBar::LayoutRow(std::vector<CWVPToolBar*>& row, int offset, int length, BOOL horizontal,
                           AFX_SIZEPARENTPARAMS* lpLayout)
{
    int total = 0;
    std::vector<CWVPToolBar*> current = row;
    while (!current.empty())
    {
        std::vector<CWVPToolBar*> overflow;
        for (;;)
        {
            CWVPToolBar* pOverflow = nullptr;
            const int thickness = AdjustRow(current, offset, length, horizontal, lpLayout, pOverflow);
            if (thickness >= 0)
            {
                total += thickness;
                offset += thickness;
                break;
            }
            current.erase(std::find(current.begin(), current.end(), pOverflow));
            overflow.insert(overflow.begin(), pOverflow);
        }
        // Keep the overflowing bars in their row order.
        std::vector<CWVPToolBar*> next;
        for (CWVPToolBar* pBar : row)
            if (std::find(overflow.begin(), overflow.end(), pBar) != overflow.end())
                next.push_back(pBar);
        row = next;
        current = next;
    }
    return total;
}

// Moves nothing unless the row fits, so LayoutRow can try again with fewer bars without undoing
// anything.
int CWVPDockBar::AdjustRow(std::vector<CWVPToolBar*>& row, int offset, int length, BOOL horizontal,
                           AFX_SIZEPARENTPARAMS* lpLayout, CWVPToolBar*& pOverflow)
{
    CDockInfoArray infos;
    const int thickness = MeasureRow(row, offset, length, horizontal, infos, pOverflow);
    if (thickness >= 0 && lpLayout && lpLayout->hDWP)
        PlaceRow(infos, length, horizontal, thickness, lpLayout);
    return thickness;
}

// Finds each bar's place along the row and returns the row's thickness, or -1 with pOverflow set
// to the bar to take out. Bars start at their last docked place, are pushed apart, and are
// shortened only if they still run past the end. Inside, vertical rows are transposed, and turned
// back only when the row fits.
int CWVPDockBar::MeasureRow(const std::vector<CWVPToolBar*>& row, int offset, int length, BOOL horizontal,
                            CDockInfoArray& infos, CWVPToolBar*& pOverflow)
{
    for (size_t i = 0; i < row.size(); ++i)
    {
        CWVPToolBar* pBar = row[i];
        const CSize natural = pBar->CalcDockingLayout(length, GetDockMode(horizontal, pBar));
        const CRect docked = pBar->GetDockContext() ? pBar->GetDockContext()->m_rcLastDocked : CRect(0, 0, 0, 0);
        const int along = horizontal ? docked.left : docked.top;
        CRect rc = horizontal ? CRect(CPoint(along, offset), natural) : CRect(CPoint(offset, along), natural);
        if (!horizontal)
            rc = Transposed(rc);
        infos.push_back(DOCK_INFO{pBar, rc, rc, int(i), 0, 0});
    }
    // Order on screen follows position, not the array; bars with equal positions keep their array
    // order, which index records for the passes below.
    std::stable_sort(infos.begin(), infos.end(),
                     [](const DOCK_INFO& a, const DOCK_INFO& b) { return a.rcBar.left < b.rcBar.left; });
    std::vector<BOOL> moved(infos.size(), FALSE);
    // Forward: overlaps move right, unless the bar before came later in the row and stayed.
    int edge = 0;
    for (size_t i = 0; i < infos.size(); ++i)
    {
        DOCK_INFO& info = infos[i];
        const BOOL keeps = i > 0 && infos[i - 1].index > info.index && !moved[i - 1];
        // With A at 0 to 100 and B wanting 60, B moves to 100. When the bar before has a higher
        // index and has not moved, this one keeps its place for now, and the overlap is left for
        // the last pass.
        if (info.rcBar.left < edge && !keeps)
        {
            info.rcBar.OffsetRect(edge - info.rcBar.left, 0);
            moved[i] = TRUE;
        }
        edge = info.rcBar.right;
    }
    // Backward: bars past the end move left.
    int limit = length;
    for (size_t n = infos.size(); n-- > 0;)
    {
        DOCK_INFO& info = infos[n];
        const BOOL keeps = n + 1 < infos.size() && infos[n + 1].index > info.index && !moved[n + 1];
        // In a row 300 long, a bar at 250 to 350 moves to 200 to 300, and its left edge becomes
        // the limit for the bar before it.
        if (info.rcBar.right > limit && !keeps)
        {
            info.rcBar.OffsetRect(limit - info.rcBar.right, 0);
            moved[n] = TRUE;
        }
        limit = info.rcBar.left;
    }
    // The first two passes can leave overlaps or a negative start. This one settles both, at the
    // price that the last bar may again pass the end.
    edge = 0;
    for (DOCK_INFO& info : infos)
    {
        if (info.rcBar.left < edge)
            info.rcBar.OffsetRect(edge - info.rcBar.left, 0);
        edge = info.rcBar.right;
    }
    if (!infos.empty() && infos.back().rcBar.right > length)
    {
        int preceding = 0;
        for (DOCK_INFO& info : infos)
        {
            const DWORD mode = GetDockMode(horizontal, info.pBar);
            // A bar that cannot be shortened counts as needing the whole length, so two such bars
            // never pass the squeeze together and one must overflow.
            int minimum = length;
            if (mode & kHideWrapLayout)
            {
                const CSize shortest = info.pBar->CalcDockingLayout(1, mode);
                minimum = horizontal ? shortest.cx : shortest.cy;
            }
            info.minLength = minimum;
            // The space that the bars before this one need at the least; its left edge may not go
            // below it.
            info.precedingMin = preceding;
            preceding += minimum;
        }
        limit = length;
        // Works from the end, giving each bar what is left up to the limit. In a row 300 long, two
        // bars of 200 that can shrink to 40 end up at 200 to 300 and 0 to 200: the last one gives
        // way first.
        for (size_t n = infos.size(); n-- > 0;)
        {
            DOCK_INFO& info = infos[n];
            int left = std::min(info.rcWanted.left, info.rcBar.left);
            left = std::max<int>(left, limit - info.rcBar.Width());
            left = std::max(left, info.precedingMin);
            left = std::min(left, limit - info.minLength);
            if ((limit - left < info.minLength || left < info.precedingMin) && infos.size() > 1)
            {
                // The last bar on screen leaves, whichever bar failed the test. A single bar is
                // never sent away; it is cut to the row's length instead.
                pOverflow = infos.back().pBar;
                return -1;
            }
            info.rcBar.left = std::max(left, 0);
            info.rcBar.right = limit;
            limit = info.rcBar.left;
        }
    }
    if (!horizontal)
        for (DOCK_INFO& info : infos)
            info.rcBar = Transposed(info.rcBar);
    int thickness = 0;
    for (DOCK_INFO& info : infos)
    {
        const int along = horizontal ? info.rcBar.Width() : info.rcBar.Height();
        // Asked again at the final length, because a shortened bar may answer with another
        // thickness than at its natural size.
        const CSize size = info.pBar->CalcDockingLayout(along, GetDockMode(horizontal, info.pBar));
        thickness = std::max<int>(thickness, horizontal ? size.cy : size.cx);
    }
    return thickness;
}

// Commits the measured places, makes every bar as thick as the row, and adds the moves to the
// batch. The batch handle is stored back each time, as DeferWindowPos may return a new one.
void CWVPDockBar::PlaceRow(CDockInfoArray& infos, int length, BOOL horizontal, int thickness,
                           AFX_SIZEPARENTPARAMS* lpLayout)
{
    for (size_t i = 0; i < infos.size(); ++i)
    {
        DOCK_INFO& info = infos[i];
        CWVPToolBar* pBar = info.pBar;
        DWORD mode = GetDockMode(horizontal, pBar) | LM_COMMIT;
        // Such a bar takes all the space between its neighbours, or up to the row's ends. With
        // neighbours at 0 to 100 and 400 to 500, it spans 100 to 400.
        if (pBar->GetFlags() & WVP_BARFLAG_FILLROW)
        {
            mode |= LM_STRETCH;
            const int from = i == 0 ? 0 : (horizontal ? infos[i - 1].rcBar.right : infos[i - 1].rcBar.bottom);
            const int to =
                i + 1 == infos.size() ? length : (horizontal ? infos[i + 1].rcBar.left : infos[i + 1].rcBar.top);
            if (horizontal)
                info.rcBar.left = from, info.rcBar.right = to;
            else
                info.rcBar.top = from, info.rcBar.bottom = to;
        }
        const int along = horizontal ? info.rcBar.Width() : info.rcBar.Height();
        CSize size = pBar->CalcDockingLayout(along, mode);
        if (horizontal)
            size.cy = thickness;
        else
            size.cx = thickness;
        const CRect rcNew(info.rcBar.TopLeft(), size);
        // The dock context keeps where the bar now is: its place in the row for the next layout,
        // and where a docking toggle floats it.
        if (CWVPDockContext* context = pBar->GetDockContext())
        {
            context->m_nLastDockIndex = GetPosition();
            context->m_rcLastDocked = rcNew;
        }
        pBar->m_barPosition = GetPosition();
        CRect rcWindow;
        pBar->GetWindowRect(&rcWindow);
        ScreenToClient(&rcWindow);
        // A bar already in place is left out of the batch, so a layout that changes nothing does
        // not redraw it.
        if (rcWindow != rcNew)
        {
            lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, pBar->m_hWnd, nullptr, rcNew.left, rcNew.top,
                                              rcNew.Width(), rcNew.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            pBar->Redraw();
        }
    }
}

// Falls back to the shared paint manager, so a dock bar created without a command bar manager can
// still paint.
CWVPPaintManager* CWVPDockBar::GetPaintManager() const
{
    return m_pCommandBars ? m_pCommandBars->GetPaintManager() : CWVPPaintManager::GetInstance();
}

void CWVPDockBar::OnPaint()
{
    CPaintDC dc(this);
    // Around the bars shown (the window keeps no clip of its children): they paint themselves.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        if (!::IsWindowVisible(child))
            continue;
        CRect rc;
        ::GetWindowRect(child, &rc);
        ScreenToClient(&rc);
        dc.ExcludeClipRect(&rc);
    }
    GetPaintManager()->FillDockBar(&dc, this);
}

LRESULT CWVPDockBar::OnPrintClient(WPARAM wParam, LPARAM)
{
    GetPaintManager()->FillDockBar(CDC::FromHandle(HDC(wParam)), this);
    return 1;
}

void CWVPDockBar::OnRButtonDown(UINT, CPoint pt)
{
    if (!m_pCommandBars)
        return;
    ClientToScreen(&pt);
    m_pCommandBars->ShowContextMenu(pt);
}

LRESULT CWVPDockBar::OnNcHitTest(CPoint pt)
{
    (void)pt;
    // With the ribbon docked at the top, mouse hits on the dock bar's own ground pass to the
    // window beneath it in the same thread, so they are not handled here.
    if (GetPosition() == wvpBarTop && m_pCommandBars && m_pCommandBars->GetMenuBar() &&
        m_pCommandBars->GetMenuBar()->IsRibbonBar() &&
        FindBar(static_cast<CWVPToolBar*>(m_pCommandBars->GetMenuBar())) > 0)
        return HTTRANSPARENT;
    return LRESULT(Default());
}
