/*
 * Keeps the ordered items of a tab strip with their selection, hover and pressed state, and turns
 * mouse and key input into activation, scrolling and reordering. Changes to the item list mark the
 * layout as pending, and hit tests and EnsureVisible flush it before they use rectangles.
 * BeginUpdate and EndUpdate bracket bulk list changes and leave their layout to the outermost
 * EndUpdate. A click passes the hit test and OnBeforeItemClick, then activates the tab at once or
 * enters a click or reorder loop. Those loops run until the drag ends, so the tab is referenced
 * meanwhile and its membership checked afterwards.
 */
#include "uilib/tabs/TabManager.h"

#include "uilib/tabs/TabPaintManager.h"
#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/tabs/TabTrackLoop.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/markup/MarkupEntryPoints.h"

#include <new>

namespace
{
const int kDefaultScrollStep = 20;
// A row count that no allocation can serve.
const int kRowCountLimit = 1 << 29;

// Follows the mouse after a press on a tab that is activated on release. TrackClick reads
// m_bInside, m_bMoved and m_bButtonUp once the loop has returned.
class CTabClickLoop : public CWVPTabTrackLoop
{
  public:
    CTabClickLoop(HWND hwnd, CPoint point, CWVPTabManager* manager, CWVPTabManagerItem* item, BOOL hotTracking)
        : CWVPTabTrackLoop(hwnd, point), m_bInside(TRUE), m_pManager(manager), m_pItem(item),
          m_bHotTracking(hotTracking)
    {
    }
    // Starts TRUE because the press itself hit the tab; after that it changes only when the
    // pointer crosses the tab's edge.
    BOOL m_bInside;

  protected:
    void OnMouseMove() override
    {
        const BOOL inside = m_pItem->GetRect().PtInRect(m_ptLast);
        // Both sides are negated so that two BOOLs compare by truth and not by value. Moves that
        // stay on the same side of the edge end here and cause no repaint.
        if (!inside == !m_bInside)
            return;
        m_bInside = inside;
        if (m_bHotTracking)
        {
            m_pManager->SetHotItemDuringTracking(inside ? m_pItem : nullptr);
            const CRect rc = m_pItem->GetRect();
            m_pManager->RedrawControl(rc, TRUE);
        }
    }

  private:
    CWVPTabManager* m_pManager;
    CWVPTabManagerItem* m_pItem;
    BOOL m_bHotTracking;
};

// Swaps the dragged tab into whichever place the pointer enters, while the drag is still running.
// The new order therefore stands already when the loop ends.
class CTabReorderLoop : public CWVPTabTrackLoop
{
  public:
    CTabReorderLoop(HWND hwnd, CPoint point, CWVPTabManager* manager, CWVPTabManagerItem* item,
                    const CArray<CRect>& places)
        : CWVPTabTrackLoop(hwnd, point), m_pManager(manager), m_pItem(item), m_places(places)
    {
    }

  protected:
    void OnMouseMove() override
    {
        m_pManager->ReorderToPlace(m_pItem, m_ptLast, m_places);
    }

  private:
    CWVPTabManager* m_pManager;
    CWVPTabManagerItem* m_pItem;
    // Held by reference: the caller's array must outlive the loop and stay unchanged during it.
    // TrackReorder keeps it on its stack for that time.
    const CArray<CRect>& m_places;
};
} // namespace

CWVPTabManagerAtom::~CWVPTabManagerAtom()
{
    // Without this the notifier would be left with a pointer to a destroyed object.
    if (m_pNotifier)
        m_pNotifier->RemoveTabManager(this);
}

// Row table.

CWVPTabManager::CRowIndexer::CRowIndexer(CWVPTabManager* manager)
    : m_pRows(nullptr), m_nRowCount(0), m_pManager(manager)
{
    SetRowCount(1);
}

CWVPTabManager::CRowIndexer::~CRowIndexer()
{
    delete[] m_pRows;
}

// Returns the row array, or null with a row count of 0 when the count is zero, negative, too large
// or cannot be allocated; callers have to check. An unchanged count keeps the array and only
// resets the first row.
CWVPTabManager::CRowIndexer::ROW* CWVPTabManager::CRowIndexer::SetRowCount(int count)
{
    if (count != m_nRowCount)
    {
        delete[] m_pRows;
        m_pRows = nullptr;
        m_nRowCount = 0;
        if (count > 0 && count < kRowCountLimit)
            m_pRows = new (std::nothrow) ROW[count];
        if (m_pRows)
            m_nRowCount = count;
    }
    if (m_nRowCount > 0)
    {
        // The first row starts out covering the whole strip: with 5 items it runs from 0 to 4, and
        // with none its last index is -1, an empty range. The other rows of a new array are not
        // filled in here.
        m_pRows[0].nFirstItem = 0;
        m_pRows[0].nLastItem = m_pManager->GetItemCount() - 1;
    }
    return m_pRows;
}

// The strip.

CWVPTabManager::CWVPTabManager()
    : m_rcHeaderRect(0, 0, 0, 0), m_rcControl(0, 0, 0, 0), m_rcClient(0, 0, 0, 0), m_pSelected(nullptr),
      m_pHighlighted(nullptr), m_pPressed(nullptr), m_pHighlightedNavigateButton(nullptr), m_nHeaderOffset(0),
      m_bAllowReorder(TRUE), m_bActive(TRUE), m_nCloseButtonMode(0), m_themeTabButton(TRUE), m_pRowIndexer(nullptr),
      m_nScrollStep(kDefaultScrollStep), m_pMarkupContext(nullptr), m_nUpdateDepth(0), m_bItemsChangedInUpdate(FALSE)
{
    // The row table reads the item count in its constructor, which works here because the item
    // array is a member and already exists when this body runs.
    m_pRowIndexer = new CRowIndexer(this);
    m_arrNavigateButtons.Add(new CNavigateButtonArrowLeft(this));
    m_arrNavigateButtons.Add(new CNavigateButtonArrowRight(this));
    m_arrNavigateButtons.Add(new CNavigateButtonClose(this, WVP_TAB_BUTTON_HIDDEN));
}

CWVPTabManager::~CWVPTabManager()
{
    // DeleteAllItems is no substitute here: it can end in RedrawControl, and a virtual call made
    // during base destruction no longer reaches a derived override. Clearing m_pTabManager tells
    // an item that someone else still references that it has left its strip.
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    {
        m_arrItems[i]->OnRemoved();
        m_arrItems[i]->m_pTabManager = nullptr;
        m_arrItems[i]->InternalRelease();
    }
    m_arrItems.RemoveAll();
    for (INT_PTR i = 0; i < m_arrNavigateButtons.GetSize(); ++i)
        delete m_arrNavigateButtons[i];
    m_arrNavigateButtons.RemoveAll();
    delete m_pRowIndexer;
    if (m_pMarkupContext)
        MarkupReleaseContext(&m_pMarkupContext);
}

void CWVPTabManager::EnableMarkup(HWND hwnd, BOOL enable)
{
    // The old context is released first in either case, so enabling twice replaces the context and
    // does not leak one.
    if (m_pMarkupContext)
        MarkupReleaseContext(&m_pMarkupContext);
    if (enable)
        m_pMarkupContext = MarkupCreateContext(hwnd);
}

CString CWVPTabManager::GetItemCaption(const CWVPTabManagerItem* item) const
{
    return item->m_strCaption;
}

HICON CWVPTabManager::GetItemIcon(const CWVPTabManagerItem* item) const
{
    return item->m_hIcon;
}

COLORREF CWVPTabManager::GetItemColor(const CWVPTabManagerItem* item) const
{
    const COLORREF color = item->m_clrItem;
    // Values in this range are not colours but numbers of named colours, as InsertItem assigns
    // them; they are resolved at each request. Any other value is returned unchanged.
    if (color >= WVP_TAB_NAMED_COLOR && color < WVP_TAB_NAMED_COLOR + WVP_TAB_NAMED_COLOR_COUNT)
        return GetTabItemNamedColor(color);
    return color;
}

CString CWVPTabManager::GetItemTooltip(const CWVPTabManagerItem* item) const
{
    return item->m_strToolTip;
}

void CWVPTabManager::OnItemsChanged()
{
    // Inside an update only the flag is set, so a hundred changes cost one renumbering and one
    // layout request in EndUpdate. Until then GetIndex may return an old position for items that
    // were moved or followed a deleted one.
    if (m_nUpdateDepth > 0)
    {
        m_bItemsChangedInUpdate = TRUE;
        return;
    }
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        m_arrItems[i]->m_nIndex = int(i);
    LayOutLater();
}

void CWVPTabManager::LayOutLater()
{
    // Laid out when next needed: drawing (which this asks for), a hit test, an item's place.
    m_bLayoutPending = TRUE;
    RedrawControl(nullptr, FALSE);
}

// Const, because queries such as HitTest need a current layout too; the cast lets them run the
// layout they find pending.
void CWVPTabManager::FlushLayout() const
{
    if (!m_bLayoutPending)
        return;
    // Cleared before the call: a hit test or EnsureVisible made from within Reposition would
    // otherwise find the layout still pending and recurse.
    m_bLayoutPending = FALSE;
    const_cast<CWVPTabManager*>(this)->Reposition();
}

void CWVPTabManager::RepositionItems()
{
    if (m_nUpdateDepth > 0)
        m_bItemsChangedInUpdate = TRUE;
    else
        LayOutLater();
}

void CWVPTabManager::BeginUpdate()
{
    ++m_nUpdateDepth;
}

void CWVPTabManager::EndUpdate()
{
    // The tests run in this order so that an EndUpdate without a BeginUpdate leaves the depth at
    // 0. With two nested updates the inner call takes the depth from 2 to 1 and returns; the outer
    // one reaches 0 and goes on if something changed.
    if (m_nUpdateDepth == 0 || --m_nUpdateDepth > 0 || !m_bItemsChangedInUpdate)
        return;
    m_bItemsChangedInUpdate = FALSE;
    // The depth is 0 by now, so this call does the renumbering instead of setting the flag again.
    // The flush then lays the strip out at once, without waiting for a paint.
    OnItemsChanged();
    FlushLayout();
}

void CWVPTabManager::SetSelectedItem(CWVPTabManagerItem* item)
{
    if (item == m_pSelected)
        return;
    m_pSelected = item;
    // Done directly and not left pending, since EnsureVisible needs the places that the new
    // selection gives the tabs. The item may be null, which clears the selection.
    Reposition();
    EnsureVisible(item);
}

void CWVPTabManager::OnItemClick(CWVPTabManagerItem* item)
{
    // OnBeforeItemClick is asked first and also receives null, when a key finds no focusable tab;
    // an override has to cope with that.
    if (OnBeforeItemClick(item) && item)
        ActivateItem(item);
}

// Each pointer may be null when the caller does not want that value. Only the width of a size
// carries the length; the height stays 0, and without a paint manager all lengths are 0.
void CWVPTabManager::GetItemMetrics(CSize* length, CSize* minLength, CSize* maxLength) const
{
    CWVPTabPaintManager* paintManager = GetPaintManager();
    if (length)
        *length = CSize(paintManager ? paintManager->m_nFixedItemLength : 0, 0);
    if (minLength)
        *minLength = CSize(paintManager ? paintManager->m_nMinItemLength : 0, 0);
    if (maxLength)
        *maxLength = CSize(paintManager ? paintManager->m_nMaxItemLength : 0, 0);
}

BOOL CWVPTabManager::IsAllowReorder() const
{
    return m_bAllowReorder;
}

void CWVPTabManager::SetAllowReorder(BOOL allow)
{
    m_bAllowReorder = allow;
}

BOOL CWVPTabManager::IsDrawStaticFrame() const
{
    CWVPTabPaintManager* paintManager = GetPaintManager();
    return paintManager && paintManager->m_bStaticFrame;
}

int CWVPTabManager::GetPosition() const
{
    CWVPTabPaintManager* paintManager = GetPaintManager();
    return paintManager ? paintManager->GetPosition() : wvpTabPositionTop;
}

void CWVPTabManager::ScrollHeader(BOOL towardsEnd)
{
    // Offsets are zero or negative, so moving towards the end subtracts. With the default step of
    // 20, an offset of 0 becomes -20, and scrolling back from -10 gives 10, which SetScrollOffset
    // limits to 0.
    SetScrollOffset(towardsEnd ? m_nHeaderOffset - m_nScrollStep : m_nHeaderOffset + m_nScrollStep);
}

// Returns the index of the button or tab under the point, or -1 for no tooltip. Buttons are tried
// first because a tab's own button lies within the tab.
INT_PTR CWVPTabManager::PerformToolHitTest(HWND hwnd, CPoint point, TOOLINFOW* info) const
{
    if (IsMouseLocked())
        return -1;
    int index = -1;
    if (CWVPTabManagerNavigateButton* button = HitTestNavigateButton(point, FALSE, &index))
    {
        const CString tip = button->GetTooltip();
        if (tip.IsEmpty())
            return -1;
        CWVPToolTipContext::InitToolInfo(info, hwnd, button->GetRect(), index, tip);
        return index;
    }
    CWVPTabPaintManager* paintManager = GetPaintManager();
    if (!paintManager || paintManager->m_nToolTipBehaviour == wvpTabToolTipNever)
        return -1;
    CWVPTabManagerItem* item = HitTest(point);
    if (!item)
        return -1;
    // A tab counts as shrunk when it was laid out shorter than it measured: at 80 of 120 it gets
    // its tooltip, at the full 120 it does not. The hit test above has flushed the layout, so both
    // lengths are current.
    if (paintManager->m_nToolTipBehaviour == wvpTabToolTipShrinkedOnly && item->m_nLength >= item->m_nMeasuredLength)
        return -1;
    const CString tip = GetItemTooltip(item);
    if (tip.IsEmpty())
        return -1;
    const CString caption = item->GetCaption();
    CWVPToolTipContext::InitToolInfoEx(info, hwnd, item->GetRect(), item->GetIndex(), tip, caption, tip, nullptr);
    return item->GetIndex();
}

BOOL CWVPTabManager::PerformKeyDown(HWND hwnd, UINT key)
{
    const int count = GetItemCount();
    if (count == 0)
        return FALSE;
    // In a mirrored window the first tab is on the right, so the arrows are exchanged to keep
    // moving the way they point.
    if (hwnd && (::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL))
    {
        if (key == VK_LEFT)
            key = VK_RIGHT;
        else if (key == VK_RIGHT)
            key = VK_LEFT;
    }
    const BOOL horizontal = IsHorizontal();
    const int current = GetCurSel();
    switch (key)
    {
    case VK_END:
        // The search tests its first candidate one step after the start, so starting at count or
        // at -1, just outside the list, includes the last or first tab.
        OnItemClick(FindNextFocusable(count, -1));
        return TRUE;
    case VK_HOME:
        OnItemClick(FindNextFocusable(-1, +1));
        return TRUE;
    case VK_LEFT:
    case VK_UP:
        // Only the arrow that runs along the strip moves the selection: Left needs a horizontal
        // strip and Up a vertical one. The key still counts as handled when it does not fit or the
        // selection is at the end.
        if (horizontal == (key == VK_LEFT) && m_pSelected && current > 0)
            OnItemClick(FindNextFocusable(current, -1));
        return TRUE;
    case VK_RIGHT:
    case VK_DOWN:
        if (horizontal == (key == VK_RIGHT) && m_pSelected && current < count - 1)
            OnItemClick(FindNextFocusable(current, +1));
        return TRUE;
    }
    return FALSE;
}

BOOL CWVPTabManager::IsNavigateButtonVisible(const CWVPTabManagerNavigateButton* button) const
{
    if (button->GetId() != WVP_TAB_NAVIGATE_CLOSE)
        return TRUE;
    // The strip's close button acts on the selected tab, so it shows only while there is one that
    // can be closed.
    return m_pSelected ? m_pSelected->IsClosable() : FALSE;
}

void CWVPTabManager::ActivateItem(CWVPTabManagerItem* item)
{
    SetSelectedItem(item);
}

BOOL CWVPTabManager::OnBeforeItemClick(CWVPTabManagerItem*)
{
    return TRUE;
}

void CWVPTabManager::OnNavigateButtonCommand(int)
{
}

void CWVPTabManager::OnNavigateButtonClick(CWVPTabManagerNavigateButton* button)
{
    OnNavigateButtonCommand(button->GetId());
}

BOOL CWVPTabManager::IsMouseLocked() const
{
    return FALSE;
}

BOOL CWVPTabManager::HasFocus() const
{
    return FALSE;
}

// Puts the item into the strip, or a new one when null is passed, and returns it. No reference is
// added although removal releases one, so the strip takes over the caller's reference. An index
// out of range, such as -1, appends.
CWVPTabManagerItem* CWVPTabManager::InsertItem(int index, CWVPTabManagerItem* item)
{
    if (!item)
        item = new CWVPTabManagerItem();
    item->m_pTabManager = this;
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    m_arrItems.InsertAt(index, item);
    // Indexes from the new item on are right at once, also while an update defers the rest.
    for (INT_PTR i = index; i < m_arrItems.GetSize(); ++i)
        m_arrItems[i]->m_nIndex = int(i);
    if (CWVPTabPaintManager* paintManager = GetPaintManager())
    {
        // The counter belongs to the paint manager, so strips sharing one continue a single colour
        // sequence, which starts over after the last named colour. This replaces any colour the
        // item had before it joined.
        item->m_clrItem = WVP_TAB_NAMED_COLOR + COLORREF(paintManager->m_nItemCounter % WVP_TAB_NAMED_COLOR_COUNT);
        ++paintManager->m_nItemCounter;
    }
    if (m_nCloseButtonMode != 0)
        item->m_arrNavigateButtons.Add(new CNavigateButtonTabClose(this, item, m_nCloseButtonMode));
    // A caption given before the item joined a strip with markup is parsed now.
    if (m_pMarkupContext && !item->m_pMarkupUIElement && !item->m_strCaption.IsEmpty())
        item->m_pMarkupUIElement = MarkupParseText(m_pMarkupContext, item->m_strCaption);
    OnItemsChanged();
    return item;
}

BOOL CWVPTabManager::DeleteItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    CWVPTabManagerItem* item = m_arrItems[index];
    // Cleared before the release below, which may destroy the item and would leave these pointers
    // dangling.
    if (item == m_pHighlighted)
        m_pHighlighted = nullptr;
    if (item == m_pPressed)
        m_pPressed = nullptr;
    const BOOL selected = item == m_pSelected;
    m_arrItems.RemoveAt(index);
    item->OnRemoved();
    item->m_pTabManager = nullptr;
    item->InternalRelease();
    if (selected)
    {
        m_pSelected = nullptr;
        // The array has already closed up, so the same index now means the tab that followed the
        // deleted one, or after clamping the new last tab. Deleting the selected tab 1 of three
        // selects the former tab 2.
        SetCurSel(index);
    }
    OnItemsChanged();
    return TRUE;
}

void CWVPTabManager::DeleteAllItems()
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    {
        m_arrItems[i]->OnRemoved();
        m_arrItems[i]->m_pTabManager = nullptr;
        m_arrItems[i]->InternalRelease();
    }
    m_arrItems.RemoveAll();
    m_pPressed = m_pSelected = m_pHighlighted = nullptr;
    m_pHighlightedNavigateButton = nullptr;
    OnItemsChanged();
}

CWVPTabManagerItem* CWVPTabManager::GetItem(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_arrItems[index] : nullptr;
}

void CWVPTabManager::SetCurSel(int index)
{
    const int count = GetItemCount();
    if (count == 0)
    {
        SetSelectedItem(nullptr);
        return;
    }
    // Out-of-range indexes are clamped: with three tabs, -5 selects the first and 7 the last.
    SetSelectedItem(m_arrItems[index < 0 ? 0 : index >= count ? count - 1 : index]);
}

int CWVPTabManager::GetCurSel() const
{
    return m_pSelected ? m_pSelected->GetIndex() : -1;
}

void CWVPTabManager::SetScrollOffset(int offset)
{
    if (offset > 0)
        offset = 0;
    if (offset == m_nHeaderOffset)
        return;
    m_nHeaderOffset = offset;
    Reposition();
}

void CWVPTabManager::EnsureVisible(CWVPTabManagerItem* item)
{
    // The paint manager scrolls by the tab's place, so a pending layout has to run first. Null and
    // tabs of another strip are then ignored.
    FlushLayout();
    CWVPTabPaintManager* paintManager = GetPaintManager();
    if (item && paintManager && item->m_pTabManager == this)
        paintManager->EnsureVisible(this, item);
}

void CWVPTabManager::SetActive(BOOL active)
{
    if (!active == !m_bActive)
        return;
    m_bActive = active;
    Reposition();
}

int CWVPTabManager::GetItemsLength() const
{
    CWVPTabPaintManager* paintManager = GetPaintManager();
    // Rotated tabs each take the header height along the strip, whatever their caption: five tabs
    // at a height of 24 give 120. In other layouts the items' own lengths are added up.
    if (paintManager && paintManager->GetLayout() == wvpTabLayoutRotated)
        return GetItemCount() * paintManager->GetAppearanceSet()->GetHeaderHeight(const_cast<CWVPTabManager*>(this));
    int length = 0;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        length += m_arrItems[i]->m_nLength;
    return length;
}

BOOL CWVPTabManager::IsHorizontal() const
{
    return !WVPIsTabPositionVertical(GetPosition());
}

int CWVPTabManager::GetStripLength(const RECT& rc) const
{
    return IsHorizontal() ? rc.right - rc.left : rc.bottom - rc.top;
}

CWVPTabManagerItem* CWVPTabManager::HitTest(CPoint point) const
{
    FlushLayout();
    if (!m_rcControl.PtInRect(point))
        return nullptr;
    // A tab scrolled partly out of the header keeps its full rectangle, so the point must also lie
    // in the header. An empty header rectangle sets no such limit.
    if (!m_rcHeaderRect.IsRectEmpty() && !m_rcHeaderRect.PtInRect(point))
        return nullptr;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    {
        CWVPTabManagerItem* item = m_arrItems[i];
        if (item->GetRect().PtInRect(point) && item->IsEnabled() && item->IsVisible())
            return item;
    }
    return nullptr;
}

// Looks among the strip's buttons first, then, unless stripButtonsOnly is set, among those of the
// tab under the point. The index written is the position within the list that held the button, and
// it is left untouched when nothing is returned.
CWVPTabManagerNavigateButton* CWVPTabManager::HitTestNavigateButton(CPoint point, BOOL stripButtonsOnly,
                                                                    int* index) const
{
    FlushLayout();
    CWVPTabManagerNavigateButton* candidate = nullptr;
    int position = -1;
    for (INT_PTR i = 0; i < m_arrNavigateButtons.GetSize() && !candidate; ++i)
        if (m_arrNavigateButtons[i]->GetRect().PtInRect(point))
            candidate = m_arrNavigateButtons[i], position = int(i);
    if (!candidate)
    {
        if (stripButtonsOnly)
            return nullptr;
        CWVPTabManagerItem* item = HitTest(point);
        if (!item)
            return nullptr;
        for (INT_PTR i = 0; i < item->m_arrNavigateButtons.GetSize() && !candidate; ++i)
            if (item->m_arrNavigateButtons[i]->GetRect().PtInRect(point))
                candidate = item->m_arrNavigateButtons[i], position = int(i);
    }
    // A disabled button yields null, so PerformClick treats a press on a tab's disabled button as
    // a press on the tab itself.
    if (!candidate || !candidate->IsEnabled())
        return nullptr;
    if (index)
        *index = position;
    return candidate;
}

CWVPTabManagerItem* CWVPTabManager::FindNextFocusable(int start, int step) const
{
    for (int i = start + step; i >= 0 && i < GetItemCount(); i += step)
        if (m_arrItems[i]->IsVisible() && m_arrItems[i]->IsEnabled())
            return m_arrItems[i];
    return nullptr;
}

CRect CWVPTabManager::GetItemDrawRect(const CWVPTabManagerItem* item) const
{
    CWVPTabPaintManager* paintManager = GetPaintManager();
    return paintManager ? paintManager->GetAppearanceSet()->GetButtonDrawRect(item) : item->GetRect();
}

void CWVPTabManager::SetHotItemDuringTracking(CWVPTabManagerItem* item)
{
    // Unlike SetHighlighted this neither repaints nor asks for a mouse-leave message; the click
    // loop repaints the tab itself.
    m_pHighlighted = item;
}

void CWVPTabManager::SwapItems(int first, int second)
{
    if (first < 0 || second < 0 || first >= GetItemCount() || second >= GetItemCount() || first == second)
        return;
    CWVPTabManagerItem* item = m_arrItems[first];
    m_arrItems[first] = m_arrItems[second];
    m_arrItems[second] = item;
    // The selection, highlight and pressed tab are held as pointers, so they follow their tabs
    // through the swap; only the indexes need renewing.
    OnItemsChanged();
}

void CWVPTabManager::SetHighlighted(CWVPTabManagerItem* item, HWND hwnd)
{
    if (item == m_pHighlighted)
        return;
    if (m_pHighlighted)
    {
        const CRect rc = GetItemDrawRect(m_pHighlighted);
        // Cleared before the redraw, so that a repaint running at once already draws the tab
        // without its highlight.
        m_pHighlighted = nullptr;
        RedrawControl(rc, TRUE);
    }
    m_pHighlighted = item;
    if (item)
    {
        RedrawControl(GetItemDrawRect(item), FALSE);
        // Windows delivers WM_MOUSELEAVE once per request, so it is asked for again with each
        // newly highlighted tab.
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
        ::_TrackMouseEvent(&track);
    }
}

void CWVPTabManager::SetHighlightedNavigateButton(CWVPTabManagerNavigateButton* button, HWND hwnd)
{
    if (button == m_pHighlightedNavigateButton)
        return;
    if (m_pHighlightedNavigateButton)
    {
        const CRect rc = m_pHighlightedNavigateButton->GetRect();
        m_pHighlightedNavigateButton = nullptr;
        RedrawControl(rc, TRUE);
    }
    m_pHighlightedNavigateButton = button;
    if (button)
    {
        RedrawControl(button->GetRect(), FALSE);
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
        ::_TrackMouseEvent(&track);
    }
}

void CWVPTabManager::PerformMouseMove(HWND hwnd, CPoint point)
{
    if (!CWVPDrawHelpers::IsTopParentActive(hwnd) || IsMouseLocked())
    {
        if (m_pHighlighted)
        {
            const CRect rc = GetItemDrawRect(m_pHighlighted);
            m_pHighlighted = nullptr;
            RedrawControl(rc, TRUE);
        }
        return;
    }
    CWVPTabPaintManager* paintManager = GetPaintManager();
    if (paintManager && paintManager->m_bHotTracking)
        SetHighlighted(HitTest(point), hwnd);
    SetHighlightedNavigateButton(HitTestNavigateButton(point, FALSE, nullptr), hwnd);
}

BOOL CWVPTabManager::PerformClick(HWND hwnd, CPoint point, BOOL buttonsOnly)
{
    // Buttons come before tabs, otherwise a press on a tab's close button would select the tab or
    // start dragging it.
    if (CWVPTabManagerNavigateButton* button = HitTestNavigateButton(point, FALSE, nullptr))
    {
        button->PerformClick(hwnd, point.x, point.y);
        return TRUE;
    }
    if (buttonsOnly)
        return FALSE;
    CWVPTabManagerItem* item = HitTest(point);
    if (!item || !OnBeforeItemClick(item))
        return FALSE;
    CWVPTabPaintManager* paintManager = GetPaintManager();
    // Reordering takes precedence over the select-on-press setting, since the press may be the
    // start of a drag. Without a paint manager a tab that cannot be dragged is activated on the
    // press.
    if (IsAllowReorder())
        TrackReorder(hwnd, point, item);
    else if (!paintManager || paintManager->m_bSelectOnButtonDown)
        ActivateItem(item);
    else
        TrackClick(hwnd, point, item);
    return TRUE;
}

void CWVPTabManager::TrackClick(HWND hwnd, CPoint point, CWVPTabManagerItem* item)
{
    if (!item || !::IsWindow(hwnd))
        return;
    CWVPTabPaintManager* paintManager = GetPaintManager();
    const BOOL hotTracking = paintManager && paintManager->m_bHotTracking;
    if (hotTracking)
        m_pHighlighted = item;
    m_pPressed = item;
    Reposition();
    // Messages handled during the loop may delete the tab; the reference keeps the object valid
    // until the checks below are done.
    item->InternalAddRef();
    CTabClickLoop loop(hwnd, point, this, item, hotTracking);
    loop.Run();
    m_pPressed = nullptr;
    PerformMouseMove(hwnd, loop.m_ptLast);
    RedrawControl(nullptr, FALSE);
    // Dragging off the tab and releasing there cancels the click, while coming back before the
    // release still activates it. A tab that left this strip during the loop has another manager
    // or none and is not activated.
    const BOOL activate = loop.m_bButtonUp && (loop.m_bInside || !loop.m_bMoved) && item->m_pTabManager == this;
    if (activate)
        ActivateItem(item);
    item->InternalRelease();
}

void CWVPTabManager::TrackReorder(HWND hwnd, CPoint point, CWVPTabManagerItem* item)
{
    if (!item || !::IsWindow(hwnd))
        return;
    // BeginReorder overwrites the selection without any notification. The earlier one is put back
    // after the drag, because SetSelectedItem would otherwise find the dragged tab already
    // selected and return at once.
    CWVPTabManagerItem* remembered = m_pSelected;
    CArray<CRect> places;
    BeginReorder(item, &places);
    item->InternalAddRef();
    CTabReorderLoop loop(hwnd, point, this, item, places);
    loop.Run();
    PerformMouseMove(hwnd, loop.m_ptLast);
    // The owner sees a normal activation of the dragged item in its new place.
    m_pSelected = remembered && remembered->m_pTabManager == this ? remembered : nullptr;
    if (item->m_pTabManager == this)
        ActivateItem(item);
    item->InternalRelease();
}

void CWVPTabManager::BeginReorder(CWVPTabManagerItem* item, CArray<CRect>* places)
{
    m_pSelected = item;
    CWVPTabPaintManager* paintManager = GetPaintManager();
    if (paintManager && paintManager->m_bHotTracking)
        m_pHighlighted = item;
    // Laid out with the new selection before the places are recorded, because the recorded
    // rectangles serve for the whole drag.
    Reposition();
    places->RemoveAll();
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        places->Add(m_arrItems[i]->GetRect());
}

void CWVPTabManager::ReorderToPlace(CWVPTabManagerItem* item, CPoint point, const CArray<CRect>& places)
{
    // Tests the places recorded at the start, not the current rectangles. With tabs of unequal
    // width, a swap could leave the pointer over the other tab and the next move would swap them
    // back; with fixed places the pointer is then in the dragged tab's own place, which is
    // skipped.
    const int current = item->GetIndex();
    for (INT_PTR j = 0; j < places.GetSize(); ++j)
        if (j != current && places[j].PtInRect(point))
        {
            // This exchanges two tabs and does not shift those between: dragging A of A, B, C
            // straight onto the third place gives C, B, A. The return matters because the index
            // read above is out of date after the swap.
            SwapItems(int(j), current);
            return;
        }
}

CWVPTabManagerNavigateButton* CWVPTabManager::GetNavigateButton(int index) const
{
    return index >= 0 && index < GetNavigateButtonCount() ? m_arrNavigateButtons[index] : nullptr;
}
