/*
 * Lays out the items of an attached collection in rows, and paints, scrolls, highlights and
 * executes them inside one command bar control; in two button styles painting, sizing and clicks
 * go to the popup base instead. LayoutItems stores unscrolled rectangles in m_positions, and
 * painting, hit testing and accessibility subtract m_nScrollPos when they use them, so a new
 * rectangle or action must run it again. Mouse and keyboard both set m_nSelectedItem, with
 * m_bHideSelection masking it and m_bKeyboardSelected recording its source. Selection also drives
 * the preview notifications, which m_bPreview keeps paired: start, changes, then apply or cancel.
 */
#include "uilib/commandbars/ControlGallery.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/ControlGalleryPaintManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/GalleryItemCollection.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/foundation/PixelMath.h"
#include "uilib/foundation/PropExchange.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_SERIAL(CWVPControlGallery, CWVPControlPopup, VERSIONABLE_SCHEMA | 0x21)

namespace
{
// Tooltips of the gallery also show in popup bars that turn tooltips off.
const DWORD kFlagPopupTooltips = 0x40;
const int kGalleryDefaultWidth = 120;
const int kDefaultHeight = 60;
const int kGalleryLabelGap = 1;
const int kPopupScrollWidth = 16;
const int kMinCustomizeHeight = 32;
const int kMinItemWidth = 16;
// The bar's hover timer (a hovered item starts its preview when it fires).
const UINT kHoverTimer = 112223;
// In milliseconds, like the animation interval below: a scroll of nine ticks, the first taken at
// once, lasts about 320 ms.
const UINT kHoverDelay = 200;
const UINT kAnimationInterval = 40;
// Repeat intervals at most this long belong to a held arrow: its animations take fewer steps.
const int kHeldRepeatInterval = 200;
// The number of parts a scroll distance is divided into; cutting the step to whole pixels can add
// a tick.
const int kHeldSteps = 3;
const int kClickSteps = 8;
// The mouse must move this far from the press point before an item counts as dragged.
const int kDragDistance = 4;
// A fixed number of item heights per wheel message; the system's own lines-per-notch setting is
// not read.
const int kWheelLines = 3;
// The role, state and event values of Microsoft Active Accessibility that the methods at the end
// of the class report.
const LONG kRoleList = 33;
const LONG kRoleListItem = 34;
const LONG kStateFocusableSelectable = 0x300000;
const LONG kStateFocused = 4;
const LONG kStateSelected = 2;
const DWORD kEventFocus = 0x8005;

BOOL IsPopupBarType(const CWVPCommandBar* pBar)
{
    return pBar && pBar->GetPosition() == wvpBarPopup;
}

// Accessibility child ids are one-based, with 0 for the gallery itself, so child 3 is item index
// 2. A variant of another type than VT_I4 is also taken as the gallery.
int ChildIndex(const VARIANT& v)
{
    return V_VT(&v) == VT_I4 ? int(V_I4(&v)) : 0;
}
} // namespace

// m_nSelectedItem is an index into the items, -1 for none, while m_nChecked is compared with item
// ids, so the two must not be mixed.
CWVPControlGallery::CWVPControlGallery()
    : m_nHotScrollPart(WVP_HT_NONE), m_bScrollPartPressed(FALSE), m_bAnimating(FALSE), m_nChecked(-1),
      m_nSelectedItem(-1), m_bHideSelection(FALSE), m_bPressed(FALSE), m_ptPressed(0, 0), m_nScrollPos(0),
      m_nScrollTarget(0), m_dScrollStep(0.0), m_bKeyboardSelected(FALSE), m_nItemsHeight(0), m_bShowLabels(TRUE),
      m_bShowScrollBar(TRUE), m_bShowBorders(FALSE), m_rcMargin(0, 0, 0, 0), m_bPreview(FALSE), m_nResizable(0)
{
    m_nType = wvpControlGallery;
    m_nWidth = kGalleryDefaultWidth;
    m_nHeight = kDefaultHeight;
    m_dwFlags |= kFlagPopupTooltips;
    m_bControlShadow = FALSE;
}

CWVPControlGallery::~CWVPControlGallery()
{
    // Kills the timer on the bar's window if a scroll is still running, since that timer would
    // outlive the control.
    StopScrollAnimation();
}

// --- items and geometry -------------------------------------------------------------------------

BOOL CWVPControlGallery::IsDisplayedAsButton() const
{
    // In these two styles the gallery shows no item area: layout, hit testing and item drawing are
    // skipped or left to CWVPControlPopup.
    const int style = GetStyle();
    return style == wvpButtonIcon || style == wvpButtonIconAndCaptionBelow;
}

CWVPGalleryItemCollection* CWVPControlGallery::GetItems() const
{
    // The items are reached through the action, so galleries on the same action show one
    // collection. Without an action, or with another kind of attached object, the result is null
    // and the gallery counts as empty.
    return m_pAction ? dynamic_cast<CWVPGalleryItemCollection*>(m_pAction->GetAttachedObject()) : nullptr;
}

int CWVPControlGallery::GetItemCount() const
{
    CWVPGalleryItemCollection* items = GetItems();
    return items ? items->GetItemCount() : 0;
}

CWVPGalleryItem* CWVPControlGallery::GetItem(int index) const
{
    CWVPGalleryItemCollection* items = GetItems();
    return items ? items->GetItem(index) : nullptr;
}

BOOL CWVPControlGallery::HasPopupBar() const
{
    return m_pCommandBar != nullptr;
}

CWVPControlGalleryPaintManager* CWVPControlGallery::GetGalleryPaintManager() const
{
    CWVPPaintManager* paintManager = GetPaintManager();
    return paintManager ? paintManager->m_pGalleryPaintManager : nullptr;
}

BOOL CWVPControlGallery::HasBottomSeparator() const
{
    // A separator needs a borderless gallery in a popup bar with a visible control after it.
    // GetItemsMargins and GetScrollBarRect both ask here, so that items and scroll bar keep clear
    // of the same strip.
    if (!m_pParent || m_pParent->GetType() != wvpBarTypePopup || m_bShowBorders || !m_pControls)
        return FALSE;
    for (int i = m_nIndex + 1; i < m_pControls->GetCount(); ++i)
        if (m_pControls->GetAt(i)->IsVisible(0))
            return TRUE;
    return FALSE;
}

CRect CWVPControlGallery::GetBorders() const
{
    // The rectangle returned holds four edge widths, not a position.
    const int b = m_bShowBorders ? 1 : 0;
    return CRect(b + m_rcMargin.left, b + m_rcMargin.top, b + m_rcMargin.right, b + m_rcMargin.bottom);
}

CRect CWVPControlGallery::GetItemsMargins() const
{
    const int b = m_bShowBorders ? 1 : 0;
    CRect margins(b, b, b, b);
    // The bar's width is reserved whether or not the items overflow, so rows do not reflow when
    // the content grows past the visible height.
    if (m_pParent && m_bShowScrollBar)
    {
        CWVPControlGalleryPaintManager* painter = GetGalleryPaintManager();
        margins.right += HasPopupBar() ? kPopupScrollWidth : (painter ? painter->m_cxVScroll : 0);
    }
    // Assigning instead of adding loses nothing: a separator requires that borders are off, so the
    // bottom margin is still 0 here.
    if (HasBottomSeparator())
        margins.bottom = 2;
    margins.left += m_rcMargin.left;
    margins.top += m_rcMargin.top;
    margins.right += m_rcMargin.right;
    margins.bottom += m_rcMargin.bottom;
    return margins;
}

CRect CWVPControlGallery::GetItemsArea() const
{
    const CRect margins = GetItemsMargins();
    CRect rc = m_rcControl;
    rc.DeflateRect(margins.left, margins.top, margins.right, margins.bottom);
    return rc;
}

int CWVPControlGallery::GetVisibleHeight() const
{
    // Clamped because the margins can exceed the height of a small control, and a negative height
    // would enlarge the result of GetMaxScroll.
    return std::max(0, GetItemsArea().Height());
}

int CWVPControlGallery::GetMaxScroll() const
{
    return std::max(0, m_nItemsHeight - GetVisibleHeight());
}

// Flows the items from left to right and starts a new row when the next one would pass the right
// edge. In an area from 0 to 100, items 40 wide start at 0 and 40; the third would end at 120, so
// it opens the next row. The rectangles are in the bar's coordinates, as if the scroll offset were
// 0.
void CWVPControlGallery::LayoutItems()
{
    if (IsDisplayedAsButton() || !m_pParent)
        return;
    const CRect area = GetItemsArea();
    const int count = GetItemCount();
    // Each entry starts with an empty rectangle, and a hidden label keeps it; the other methods
    // read an empty rectangle as not displayed. The entry stays in place so that an index into
    // m_positions is also an item index.
    m_positions.assign(size_t(count), GALLERYITEM_POSITION{CRect(0, 0, 0, 0), nullptr, FALSE});
    // Rows of tall items may sum beyond the int type: positions are taken in 64 bits.
    long long x = area.left, top = area.top;
    int rowHeight = 0;
    BOOL rowOpen = FALSE;
    for (int i = 0; i < count; ++i)
    {
        GALLERYITEM_POSITION& pos = m_positions[size_t(i)];
        pos.pItem = GetItem(i);
        if (pos.pItem->IsLabel())
        {
            if (!m_bShowLabels)
                continue;
            // A label closes the row before it, so it goes below that row's tallest item.
            if (rowOpen)
                top += rowHeight;
            pos.rcItem = CRect(area.left, WVPSaturate(top), area.right,
                               WVPSaturate(top + CWVPGalleryItemCollection::kLabelHeight));
            pos.bBeginRow = TRUE;
            top += CWVPGalleryItemCollection::kLabelHeight + kGalleryLabelGap;
            x = area.left;
            rowOpen = FALSE;
            rowHeight = 0;
            continue;
        }
        const CSize size = pos.pItem->GetSize();
        // A width of 0 stands for the full width of the area, which puts the item in a row by
        // itself.
        const int width = size.cx ? size.cx : area.Width();
        // The first item of a row is placed without a width check, so one wider than the area
        // still gets its place.
        if (!rowOpen)
        {
            rowOpen = TRUE;
            rowHeight = 0;
            pos.bBeginRow = TRUE;
        }
        else if (x + width > area.right)
        {
            x = area.left;
            top += rowHeight;
            rowHeight = 0;
            pos.bBeginRow = TRUE;
        }
        pos.rcItem = CRect(WVPSaturate(x), WVPSaturate(top), WVPSaturate(x + width), WVPSaturate(top + size.cy));
        rowHeight = std::max(rowHeight, int(size.cy));
        x += width;
    }
    // The last row has no successor that would have added its height.
    if (rowOpen)
        top += rowHeight;
    m_nItemsHeight = WVPSaturate(top - area.top);
    // Less content or a taller area can leave the offset too far down. With an area from 0 to 100
    // and content ending at 250, an offset of 180 becomes 150; content ending at 50 gives -50
    // here, and the offset becomes 0.
    const int maximum = WVPSaturate(top - area.bottom);
    if (m_nScrollPos > maximum)
        m_nScrollPos = std::max(0, maximum);
    UpdateScrollBar();
}

void CWVPControlGallery::UpdateScrollBar()
{
    // The popup form of CalcScrollBarInfo dereferences the gallery paint manager, so nothing is
    // calculated until there is one.
    if (GetGalleryPaintManager())
        CalculateScrollBarInfo();
}

// Returns -1 for labels, gaps and a disabled gallery. On a hit, pRect receives the item's
// rectangle with the scroll offset applied; otherwise it is left untouched.
int CWVPControlGallery::ItemFromPoint(CPoint pt, CRect* pRect) const
{
    if (!GetEnabled() || IsDisplayedAsButton())
        return -1;
    const CRect area = GetItemsArea();
    for (size_t i = 0; i < m_positions.size(); ++i)
    {
        CRect rc = m_positions[i].rcItem;
        if (rc.IsRectEmpty())
            continue;
        rc.OffsetRect(0, -m_nScrollPos);
        // Rows are stored from top to bottom, so nothing after the first item below the area can
        // match. Empty rectangles are skipped before this test, because their top of 0 does not
        // belong to a row.
        if (rc.top > area.bottom)
            break;
        if (!rc.PtInRect(pt))
            continue;
        if (m_positions[i].pItem->IsLabel())
            return -1;
        if (pRect)
            *pRect = rc;
        return int(i);
    }
    return -1;
}

// The result is cut to the item area, and is empty for an index out of range, a hidden label or an
// item scrolled out of view.
CRect CWVPControlGallery::GetItemVisibleRect(int index) const
{
    if (index < 0 || index >= int(m_positions.size()))
        return CRect(0, 0, 0, 0);
    CRect rc = m_positions[size_t(index)].rcItem;
    rc.OffsetRect(0, -m_nScrollPos);
    CRect visible;
    visible.IntersectRect(rc, GetItemsArea());
    return visible;
}

CString CWVPControlGallery::GetItemText(int index) const
{
    CWVPGalleryItem* pItem = GetItem(index);
    return pItem ? pItem->GetCaption() : CString();
}

BOOL CWVPControlGallery::IsItemSelectable(int index) const
{
    CWVPGalleryItem* pItem = GetItem(index);
    return pItem && !pItem->IsLabel();
}

// --- control operations ---------------------------------------------------------------------------

void CWVPControlGallery::SetRect(CRect rc)
{
    if (rc == m_rcControl)
        return;
    m_rcControl = rc;
    LayoutItems();
}

CSize CWVPControlGallery::GetSize(CDC* pDC)
{
    if (IsDisplayedAsButton())
    {
        // The gallery's own size is set to 0 during the base call, so that the button is not
        // measured with the size meant for the item area, and is put back afterwards.
        const int width = m_nWidth, height = m_nHeight;
        m_nWidth = m_nHeight = 0;
        const CSize size = CWVPControlPopup::GetSize(pDC);
        m_nWidth = width;
        m_nHeight = height;
        return size;
    }
    int width = m_nWidth;
    // A resizable gallery with items reports at least the smallest width that resizing allows,
    // even when a smaller one is stored.
    if (IsResizable() && GetItemCount() > 0)
        width = std::max(width, GetCustomizeMinWidth());
    return CSize(width, m_nHeight);
}

void CWVPControlGallery::SetAction(CWVPControlAction* pAction)
{
    CWVPControlPopup::SetAction(pAction);
    // The new action can bring another collection, and the positions hold item pointers as well as
    // rectangles, so they are computed anew.
    LayoutItems();
}

void CWVPControlGallery::Draw(CDC* pDC)
{
    if (IsDisplayedAsButton())
    {
        CWVPControlPopup::Draw(pDC);
        return;
    }
    FillBackground(pDC, m_rcControl);
    DrawItems(pDC);
    if (m_bShowScrollBar)
        DrawScrollBar(pDC);
}

void CWVPControlGallery::DrawItems(CDC* pDC)
{
    CWVPGalleryItemCollection* items = GetItems();
    if (!items || m_positions.empty())
        return;
    const CRect area = GetItemsArea();
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(area);
    // Hiding the highlight keeps the index in m_nSelectedItem, so both members have to be tested.
    const int highlighted = m_bHideSelection ? -1 : m_nSelectedItem;
    const BOOL enabled = GetEnabled();
    for (size_t i = 0; i < m_positions.size(); ++i)
    {
        CRect rc = m_positions[i].rcItem;
        rc.OffsetRect(0, -m_nScrollPos);
        if (rc.bottom < area.top || rc.IsRectEmpty())
            continue;
        if (rc.top > area.bottom)
            break;
        CWVPGalleryItem* pItem = m_positions[i].pItem;
        const BOOL selected = int(i) == highlighted;
        const BOOL pressed = selected && m_bPressed;
        // The check goes by id, so items that share an id are shown checked together.
        const BOOL checked = pItem->GetID() == m_nChecked;
        // The collection gets the first chance to draw; when its DrawItem returns FALSE, the item
        // draws itself.
        if (!items->DrawItem(pDC, this, pItem, rc, enabled, selected, pressed, checked))
            pItem->Draw(pDC, this, rc, enabled, selected, pressed, checked);
    }
    // Removes the clipping to the item area, which would otherwise cut off the scroll bar that
    // Draw paints next.
    pDC->RestoreDC(saved);
}

void CWVPControlGallery::FillBackground(CDC* pDC, CRect rc)
{
    if (CWVPControlGalleryPaintManager* painter = GetGalleryPaintManager())
        painter->FillControl(pDC, this, rc);
}

void CWVPControlGallery::DrawScrollBar(CDC* pDC)
{
    CWVPControlGalleryPaintManager* painter = GetGalleryPaintManager();
    if (!painter)
        return;
    CalculateScrollBarInfo();
    if (HasPopupBar())
        painter->DrawPopupScrollBar(pDC, this);
    else
        painter->DrawScrollBar(pDC, this);
}

void CWVPControlGallery::RedrawArea(LPCRECT rc, BOOL animate)
{
    if (m_pParent && IsVisible(0))
        m_pParent->Redraw(rc ? rc : LPCRECT(&m_rcControl), animate);
}

void CWVPControlGallery::RedrawItem(int index)
{
    CWVPGalleryItemCollection* items = GetItems();
    if (index < 0 || !items)
        return;
    // When the collection confines redraws to the item, just its visible part is redrawn, and
    // nothing if it is scrolled out of view. Otherwise the whole control is redrawn.
    if (items->IsItemRedrawOnly())
    {
        const CRect rc = GetItemVisibleRect(index);
        if (!rc.IsRectEmpty())
            RedrawArea(rc);
    }
    else
        RedrawArea(nullptr);
}

BOOL CWVPControlGallery::IsFocused() const
{
    return IsDisplayedAsButton() ? FALSE : m_nSelected != 0;
}

BOOL CWVPControlGallery::IsCustomizeResizeAllow() const
{
    return !IsDisplayedAsButton() && GetItemCount() > 0 && m_nResizable != 0;
}

int CWVPControlGallery::GetCustomizeMinWidth() const
{
    CWVPGalleryItemCollection* items = GetItems();
    if (!m_pParent || !items)
        return 0;
    if (m_pParent->GetType() == wvpBarTypePopup)
    {
        // Inside a popup that another gallery opened, the opener's width is the lower limit, so
        // the popup cannot become narrower than the gallery it drops from.
        CWVPControlPopup* opener = static_cast<CWVPPopupBar*>(m_pParent)->GetControlPopup();
        if (opener && opener->GetType() == wvpControlGallery)
            return opener->GetRect().Width();
    }
    const CRect borders = GetBorders();
    // The lower limit applies to the item alone and the borders come on top: items 10 wide with
    // borders of 1 give 18.
    return borders.left + borders.right + std::max(kMinItemWidth, int(items->GetItemSize().cx));
}

int CWVPControlGallery::GetCustomizeMinHeight() const
{
    CWVPGalleryItemCollection* items = GetItems();
    if (!m_pParent || !items)
        return 0;
    const CRect borders = GetBorders();
    // Here the lower limit includes the borders: an item 20 high with borders of 1 makes 22, which
    // is raised to 32.
    return std::max(kMinCustomizeHeight, int(items->GetItemSize().cy) + borders.top + borders.bottom);
}

BOOL CWVPControlGallery::AdjustExcludeRect(CRect& rc, BOOL vertical)
{
    if (IsDisplayedAsButton())
        return CWVPControlPopup::AdjustExcludeRect(rc, vertical);
    // An empty rectangle beside the top left corner leaves the gallery's own area unexcluded, so
    // the popup may cover it. A control at (100, 50) gives (99, 50, 99, 50).
    rc = CRect(m_rcControl.left - 1, m_rcControl.top, m_rcControl.left - 1, m_rcControl.top);
    return TRUE;
}

void CWVPControlGallery::OnExecute()
{
    if (m_bPreview)
    {
        // Cleared before the base runs the command, so that if the popup closes as a result,
        // OnSetPopup finds no preview to cancel after the apply.
        m_bPreview = FALSE;
        NotifyOwner(WVP_GN_PREVIEWAPPLY);
    }
    CWVPControlPopup::OnExecute();
}

BOOL CWVPControlGallery::OnSetPopup(BOOL open)
{
    if (m_bPreview)
    {
        // Opening or closing the popup ends a preview that was not applied; the owner is told
        // before the popup changes.
        m_bPreview = FALSE;
        NotifyOwner(WVP_GN_PREVIEWCANCEL);
    }
    return CWVPControlPopup::OnSetPopup(open);
}

void CWVPControlGallery::Copy(CWVPControl* pSource, BOOL recursive)
{
    CWVPControlPopup::Copy(pSource, recursive);
    // A source of another control type passes on just what the base copies. Of this class's own
    // members the display settings are taken over, not the selection, the scroll position or a
    // running preview.
    CWVPControlGallery* pGallery = dynamic_cast<CWVPControlGallery*>(pSource);
    if (!pGallery)
        return;
    m_bShowLabels = pGallery->m_bShowLabels;
    m_bShowBorders = pGallery->m_bShowBorders;
    m_bShowScrollBar = pGallery->m_bShowScrollBar;
    m_rcMargin = pGallery->m_rcMargin;
    m_nResizable = pGallery->m_nResizable;
}

CWVPControl* CWVPControlGallery::Clone(BOOL recursive)
{
    CWVPControlGallery* pClone = static_cast<CWVPControlGallery*>(RUNTIME_CLASS(CWVPControlGallery)->CreateObject());
    pClone->Copy(this, recursive);
    return pClone;
}

void CWVPControlGallery::DoPropExchange(CWVPPropExchange* pPX)
{
    CWVPControlPopup::DoPropExchange(pPX);
    WVPExchangeBool(pPX, L"ShowLabels", m_bShowLabels, TRUE);
    WVPExchangeBool(pPX, L"ShowBorders", m_bShowBorders, TRUE);
    WVPExchangeBool(pPX, L"ShowScrollBar", m_bShowScrollBar, TRUE);
    WVPExchangeRect(pPX, L"GalleryMargin", m_rcMargin, CRect(0, 0, 0, 0));
    // In data of schema 23 or lower the value is neither read nor written, and m_nResizable keeps
    // what it had.
    if (pPX->GetSchema() > 23)
    {
        BOOL resizable = m_nResizable;
        WVPExchangeBool(pPX, L"Resizable", resizable, FALSE);
        m_nResizable = resizable;
    }
}

// --- scrolling ------------------------------------------------------------------------------------

BOOL CWVPControlGallery::IsScrollBarEnabled() const
{
    return GetEnabled();
}

CWnd* CWVPControlGallery::GetParentWindow() const
{
    return m_pParent;
}

CWVPScrollBarPaintManager* CWVPControlGallery::GetScrollBarPaintManager()
{
    return GetGalleryPaintManager();
}

CRect CWVPControlGallery::GetScrollBarRect()
{
    if (!m_bShowScrollBar)
        return CRect(0, 0, 0, 0);
    CWVPControlGalleryPaintManager* painter = GetGalleryPaintManager();
    const int w = HasPopupBar() ? kPopupScrollWidth : (painter ? painter->m_cxVScroll : 0);
    const int b = m_bShowBorders ? 1 : 0;
    const int s = HasBottomSeparator() ? 1 : 0;
    const CRect& rc = m_rcControl;
    // Without borders and separator the three terms cancel out and the bar reaches rc.bottom.
    // Borders make it end 1 pixel higher, a separator 2 pixels higher, matching the bottom margin
    // in GetItemsMargins.
    return CRect(rc.right - w - b, rc.top + b, rc.right - b, rc.bottom - 3 + (1 - b) + 2 * (1 - s));
}

void CWVPControlGallery::GetScrollInfo(SCROLLINFO* info)
{
    info->fMask = SIF_ALL;
    info->nMin = 0;
    // Windows scroll ranges include their maximum. With 300 pixels of items and 100 visible, nMax
    // is 299 and the largest position is 299 - 100 + 1 = 200, the same as GetMaxScroll gives.
    info->nMax = std::max(0, m_nItemsHeight - 1);
    info->nPage = UINT(GetVisibleHeight());
    info->nPos = m_nScrollPos;
}

void CWVPControlGallery::CalcScrollBarInfo(CRect rc, WVP_SCROLLBAR_POSINFO* info, const SCROLLINFO* scroll)
{
    if (!HasPopupBar())
    {
        CWVPScrollBase::CalcScrollBarInfo(rc, info, scroll);
        return;
    }
    // A gallery with a popup has no thumb, but three stacked parts: up, down and the extra part
    // that opens the popup. From a top of 10 with buttons 20 high, up ends at 30 and the extra
    // part starts at 50. The gallery paint manager must exist here.
    CWVPControlGalleryPaintManager* painter = GetGalleryPaintManager();
    info->vertical = TRUE;
    info->barRect = rc;
    info->trackStart = rc.top;
    info->trackEnd = rc.bottom;
    info->crossStart = rc.left;
    info->crossEnd = rc.right;
    info->scrollMin = scroll->nMin;
    info->scrollMax = scroll->nMax;
    info->scrollPage = int(scroll->nPage);
    info->scrollPos = scroll->nPos;
    info->startArrowEnd = info->endArrowStart = rc.top + painter->m_cyPopupUp;
    info->extraPartStart = info->startArrowEnd + painter->m_cyPopupDown;
    info->thumbStart = info->thumbEnd = info->thumbSize = info->thumbRange = 0;
    info->thumbRangeStart = info->startArrowEnd;
}

void CWVPControlGallery::RedrawScrollBar()
{
    RedrawArea(nullptr);
}

void CWVPControlGallery::DoScroll(int command, int position)
{
    CWVPGalleryItemCollection* items = GetItems();
    // While an animation runs, the next step counts from its target and not from the position
    // reached so far, so quick clicks add up to full lines.
    const int base = m_bAnimating ? m_nScrollTarget : m_nScrollPos;
    const int line = items ? int(items->GetItemSize().cy) : 0;
    int target = base;
    switch (command)
    {
    case SB_LINEUP:
        target = base - line;
        break;
    case SB_LINEDOWN:
        target = base + line;
        break;
    case SB_PAGEUP:
        target = base - GetVisibleHeight();
        break;
    case SB_PAGEDOWN:
        target = base + GetVisibleHeight();
        break;
    case SB_THUMBTRACK:
        target = position;
        break;
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        // This lies beyond the largest offset; SetScrollOffset brings it back into range.
        target = m_nItemsHeight;
        break;
    default:
        return;
    }
    // Line steps glide in a gallery with a popup; the other commands, and a gallery without one,
    // jump straight to the target.
    if (HasPopupBar() && (command == SB_LINEUP || command == SB_LINEDOWN))
        StartScrollAnimation(target);
    else
        SetScrollOffset(target);
}

// Leaves m_nScrollPos where the last tick put it. A caller that wants the scroll completed has to
// set the target itself, as OnClick does.
void CWVPControlGallery::StopScrollAnimation()
{
    if (!m_bAnimating)
        return;
    m_bAnimating = FALSE;
    m_bScrollAnimation = FALSE;
    if (m_pParent && m_pParent->GetSafeHwnd())
        ::KillTimer(m_pParent->GetSafeHwnd(), WVP_TIMER_SCROLLANIMATION);
}

void CWVPControlGallery::SetScrollOffset(int pos)
{
    pos = std::max(0, std::min(pos, GetMaxScroll()));
    // Read before the animation is stopped: a position equal to the requested one must still be
    // laid out and redrawn if a glide was cut short there.
    const BOOL forced = m_bAnimating;
    StopScrollAnimation();
    if (pos == m_nScrollPos && !forced)
        return;
    m_nScrollPos = pos;
    LayoutItems();
    UpdateScrollBar();
    RedrawArea(nullptr);
}

void CWVPControlGallery::StartScrollAnimation(int pos)
{
    pos = std::max(0, std::min(pos, GetMaxScroll()));
    // A request for the place already reached, or already being scrolled to, does not restart the
    // animation.
    if (pos == (m_bAnimating ? m_nScrollTarget : m_nScrollPos))
        return;
    m_nScrollTarget = pos;
    const BOOL held = m_nRepeatInterval > 0 && m_nRepeatInterval <= kHeldRepeatInterval;
    // A distance of 60 gives 7.5 for a click, applied as 7: eight ticks cover 56 and the ninth
    // lands on the target. For a held arrow the step is 20 and the third tick lands.
    double step = double(m_nScrollTarget - m_nScrollPos) / (held ? kHeldSteps : kClickSteps);
    // A step below one pixel would be cut to 0 by AnimateScroll and the scroll would never arrive:
    // a distance of 5 in 8 steps is 0.625.
    if (step > 0 && step < 1)
        step = 1;
    else if (step < 0 && step > -1)
        step = -1;
    m_dScrollStep = step;
    m_bAnimating = TRUE;
    m_bScrollAnimation = TRUE;
    if (m_pParent && m_pParent->GetSafeHwnd())
        ::SetTimer(m_pParent->GetSafeHwnd(), WVP_TIMER_SCROLLANIMATION, kAnimationInterval, nullptr);
    // Takes the first step at once instead of waiting for the first timer tick.
    AnimateScroll();
}

void CWVPControlGallery::AnimateScroll()
{
    if (!m_bAnimating)
        return;
    const int remaining = m_nScrollTarget - m_nScrollPos;
    if (std::abs(remaining) > std::abs(m_dScrollStep))
        m_nScrollPos += int(m_dScrollStep);
    else
    {
        // Setting the exact target absorbs the fractions dropped on the way, and stopping here
        // ends the timer.
        m_nScrollPos = m_nScrollTarget;
        StopScrollAnimation();
    }
    LayoutItems();
    UpdateScrollBar();
    RedrawArea(nullptr);
    // Painting right away keeps each step visible, as pending paint messages could otherwise merge
    // several ticks into one.
    if (m_pParent && m_pParent->GetSafeHwnd())
        ::UpdateWindow(m_pParent->GetSafeHwnd());
}

BOOL CWVPControlGallery::OnHookMouseWheel(UINT flags, short delta, CPoint pt)
{
    if (IsDisplayedAsButton())
        return CWVPControlPopup::OnHookMouseWheel(flags, delta, pt);
    CWVPGalleryItemCollection* items = GetItems();
    if (!items || items->GetItemCount() == 0)
        return FALSE;
    // Just the sign of the delta is used, so the distance is the same for a small and a large
    // turn: 72 pixels for items 24 high.
    const int step = kWheelLines * int(items->GetItemSize().cy);
    SetScrollOffset(m_nScrollPos + (delta < 0 ? step : -step));
    return TRUE;
}

int CWVPControlGallery::ScrollItemToTop(int index)
{
    if (index < 0 || index >= int(m_positions.size()))
        return -1;
    // The stored rectangles include the top of the area, so it is subtracted to get an offset.
    SetScrollOffset(m_positions[size_t(index)].rcItem.top - GetItemsArea().top);
    return 0;
}

// Scrolls no further than needed: an item below the area is aligned with its bottom edge, one
// above with its top edge, and one fully in view stays. With an offset of 40, an item ending at
// 230 appears at 190; for an area ending at 150 the new offset is 80.
void CWVPControlGallery::BringItemIntoView(int index)
{
    if (index < 0 || index >= int(m_positions.size()) || !m_pParent || !m_pParent->GetSafeHwnd())
        return;
    const CRect area = GetItemsArea();
    const CRect rc = m_positions[size_t(index)].rcItem;
    const int top = rc.top - m_nScrollPos, bottom = rc.bottom - m_nScrollPos;
    if (top >= area.top && bottom > area.bottom)
    {
        SetScrollOffset(m_nScrollPos + bottom - area.bottom);
        return;
    }
    if (top >= area.top)
        return;
    // When scrolling up, the label heading the item's group is brought along, provided that label
    // and item fit into the area together. If they do not, the item itself goes to the top.
    int first = index;
    if (m_bShowLabels)
    {
        for (int i = index - 1; i >= 0; --i)
        {
            const CRect& prev = m_positions[size_t(i)].rcItem;
            if (prev.IsRectEmpty())
                continue;
            if (rc.bottom - prev.top > area.Height())
                break;
            if (m_positions[size_t(i)].pItem->IsLabel())
            {
                first = i;
                break;
            }
        }
    }
    SetScrollOffset(m_positions[size_t(first)].rcItem.top - area.top);
}

BOOL CWVPControlGallery::IsScrollButtonEnabled(int part) const
{
    if (!GetEnabled())
        return FALSE;
    if (!HasPopupBar())
        return TRUE;
    // In a gallery with a popup the buttons show whether there is more to see: up is enabled below
    // the start, and down until the last row is reached.
    if (part == WVP_HT_LINEUP)
        return m_nScrollPos > 0;
    if (part == WVP_HT_LINEDOWN)
        return m_nScrollPos < m_nItemsHeight - GetVisibleHeight();
    return TRUE;
}

// --- selection and preview ------------------------------------------------------------------------

void CWVPControlGallery::OnSelectedItemChanged()
{
    NotifyOwner(WVP_GN_SELCHANGE);
}

void CWVPControlGallery::NotifySelectionChanged()
{
    NotifyOwner(WVP_GN_SELCHANGE);
}

// Used for selections that do not come from the pointer. m_bKeyboardSelected then makes
// OnMouseMove keep the item while the pointer is over no item. An index of -1 clears the
// selection.
void CWVPControlGallery::SetSelectedItem(int index)
{
    const int old = m_nSelectedItem;
    m_bHideSelection = FALSE;
    m_nSelectedItem = index;
    m_bPressed = FALSE;
    m_bKeyboardSelected = TRUE;
    RedrawItem(old);
    RedrawItem(index);
    BringItemIntoView(index);
    // The event carries a child id, hence the + 1; an index of -1 becomes 0, the gallery itself.
    if (m_pParent && m_pParent->GetSafeHwnd())
        ::NotifyWinEvent(kEventFocus, m_pParent->GetSafeHwnd(), OBJID_CLIENT, index + 1);
    if (GetItem(index))
    {
        // The owner must see the start before the first change. Unlike with the mouse, there is no
        // hover delay.
        if (!m_bPreview)
        {
            m_bPreview = TRUE;
            NotifyOwner(WVP_GN_PREVIEWSTART);
        }
        NotifyOwner(WVP_GN_PREVIEWCHANGE);
    }
    else if (index == -1 && m_bPreview)
    {
        // The owner receives a last change, with the selection already empty, before the cancel.
        NotifyOwner(WVP_GN_PREVIEWCHANGE);
        m_bPreview = FALSE;
        NotifyOwner(WVP_GN_PREVIEWCANCEL);
    }
    NotifySelectionChanged();
}

// Takes the highlight away but keeps the index, which lets OnSetSelected and the keyboard code
// tell a hidden selection from a shown one.
void CWVPControlGallery::HideHighlight()
{
    m_bHideSelection = TRUE;
    m_bKeyboardSelected = FALSE;
    RedrawItem(m_nSelectedItem);
    if (m_bPreview)
    {
        if (m_nSelectedItem != -1)
            NotifyOwner(WVP_GN_PREVIEWCHANGE);
        m_bPreview = FALSE;
        NotifyOwner(WVP_GN_PREVIEWCANCEL);
    }
    NotifySelectionChanged();
}

int CWVPControlGallery::ScrollPartFromPoint(CPoint pt)
{
    if (!m_bShowScrollBar || !GetGalleryPaintManager())
        return WVP_HT_NONE;
    // The hit test works on the calculated part positions, so these are refreshed first.
    CalculateScrollBarInfo();
    return HitScrollBar(pt);
}

void CWVPControlGallery::OnMouseMove(CPoint pt)
{
    if (IsDisplayedAsButton())
    {
        CWVPControlPopup::OnMouseMove(pt);
        return;
    }
    const int item = ItemFromPoint(pt);
    BOOL changed = TRUE;
    // Three cases keep the selected index: a keyboard selection while the pointer is off the
    // items, the point (-1, -1), which just hides the highlight, and the item already highlighted
    // by the mouse. Otherwise the item under the pointer takes over, even if that is none.
    if (item == -1 && m_bKeyboardSelected)
        changed = FALSE;
    else if (item == -1 && pt == CPoint(-1, -1) && m_nSelectedItem != -1 && !m_bHideSelection)
    {
        HideHighlight();
        changed = FALSE;
    }
    else if (item == m_nSelectedItem && !m_bHideSelection && !m_bKeyboardSelected)
        changed = FALSE;
    if (changed && !(item == -1 && m_nSelectedItem == -1))
    {
        const int old = m_nSelectedItem;
        m_nSelectedItem = item;
        // Moving on to another item also drops the press, so releasing the button there does not
        // count as a click begun on the first item.
        m_bHideSelection = m_bKeyboardSelected = m_bPressed = FALSE;
        RedrawItem(old);
        RedrawItem(item);
        // A running preview follows the pointer immediately; without one, the timer has to elapse
        // over the item before a preview starts.
        if (m_bPreview && item != -1)
            NotifyOwner(WVP_GN_PREVIEWCHANGE);
        else if (item != -1 && m_pParent && m_pParent->GetSafeHwnd())
            ::SetTimer(m_pParent->GetSafeHwnd(), kHoverTimer, kHoverDelay, nullptr);
        if (item == -1 && m_bPreview)
        {
            m_bPreview = FALSE;
            NotifyOwner(WVP_GN_PREVIEWCANCEL);
        }
        NotifySelectionChanged();
    }
    // The distance must exceed 4 pixels: from x = 100, 104 is still a click and 105 a drag. The
    // press point is then reset to (0, 0), which limits the notification to one per press.
    if (m_bPressed && m_ptPressed != CPoint(0, 0) && m_nSelectedItem != -1 &&
        (std::abs(pt.x - m_ptPressed.x) > kDragDistance || std::abs(pt.y - m_ptPressed.y) > kDragDistance))
    {
        m_ptPressed = CPoint(0, 0);
        NotifyOwner(WVP_GN_BEGINDRAG);
    }
    const int part = ScrollPartFromPoint(pt);
    if (part != m_nHotScrollPart)
    {
        // The hot part is also stored in m_info, the record shared with the scroll bar base, so
        // that the next drawing shows it.
        m_nHotScrollPart = part;
        m_info.hitPart = part;
        RedrawArea(nullptr);
    }
}

void CWVPControlGallery::OnMouseHover()
{
    // A timer that fires late finds no preview to start if the highlight is gone, a preview is
    // already running or the control is no longer selected.
    if (!m_bHideSelection && m_nSelectedItem != -1 && !m_bPreview && m_nSelected)
    {
        m_bPreview = TRUE;
        NotifyOwner(WVP_GN_PREVIEWSTART);
        NotifyOwner(WVP_GN_PREVIEWCHANGE);
    }
    CWVPControlPopup::OnMouseHover();
}

BOOL CWVPControlGallery::OnSetSelected(int state)
{
    if (IsDisplayedAsButton())
        return CWVPControlPopup::OnSetSelected(state);
    if (state == 0)
    {
        m_bPressed = FALSE;
        m_nHotScrollPart = WVP_HT_NONE;
        // Deselecting the control hides the item's highlight but keeps its index.
        m_bHideSelection = TRUE;
    }
    else if ((state == 2 || state == 3) && (m_nSelectedItem == -1 || m_bHideSelection) && !HasPopupBar())
    {
        // States 2 and 3 enter the gallery from its start or its end: with nothing highlighted,
        // the first or the last selectable item is chosen. A gallery with a popup is left without
        // one, so that Enter and Space can open the popup.
        const int item = GetNextItem(-1, state == 2 ? +1 : -1);
        if (item != -1)
            SetSelectedItem(item);
    }
    // Calls CWVPControl directly and so passes over the version in CWVPControlPopup.
    return CWVPControl::OnSetSelected(state);
}

// --- mouse buttons --------------------------------------------------------------------------------

void CWVPControlGallery::OnClick(BOOL keyboard, CPoint pt)
{
    if (IsDisplayedAsButton())
    {
        CWVPControlPopup::OnClick(keyboard, pt);
        return;
    }
    if (IsCustomizeMode())
    {
        CWVPControlPopup::OnClick(keyboard, pt);
        return;
    }
    if (!GetEnabled() || keyboard)
        return;
    // Brings the highlight and the hot part up to date with the press point, since the tests below
    // rely on them.
    OnMouseMove(pt);
    const int part = ScrollPartFromPoint(pt);
    if (part == WVP_HT_EXTRA && HasPopupBar())
    {
        if (m_pParent)
            m_pParent->SetPopuped(m_nIndex);
        return;
    }
    if (part != WVP_HT_NONE)
    {
        m_bScrollPartPressed = TRUE;
        // The tracking loop can run code that removes this control, so a reference is held until
        // the last member has been used.
        InternalAddRef();
        TrackScrollBar(m_pParent, pt, (::GetKeyState(VK_SHIFT) & 0x8000) != 0);
        // A press whose loop ended early (its popup closed, another window took the capture) leaves
        // no scroll half done: nothing would run the animation's ticks any more.
        if (m_bAnimating)
            SetScrollOffset(m_nScrollTarget);
        m_bScrollPartPressed = FALSE;
        // This may destroy the control, so no member may be touched after it.
        InternalRelease();
        return;
    }
    // A popup still open on the bar is closed before an item is pressed.
    if (m_pParent && m_pParent->GetPopuped() != -1)
        m_pParent->SetPopuped(-1);
    // m_bKeyboardSelected is still set when the press hit no item, so a click on empty space does
    // not press the item chosen with the keys.
    if (m_nSelectedItem != -1 && !m_bHideSelection && !m_bKeyboardSelected)
    {
        m_bPressed = TRUE;
        m_ptPressed = pt;
        RedrawArea(nullptr);
    }
}

void CWVPControlGallery::OnLButtonUp(CPoint pt)
{
    if (IsDisplayedAsButton())
    {
        CWVPControlPopup::OnLButtonUp(pt);
        return;
    }
    // In a popup bar, releasing the button over a highlighted item executes it even if the press
    // began elsewhere. On other bars the press must have begun on that item.
    if (m_bPressed || (IsPopupBarType(m_pParent) && m_nSelectedItem != -1 && !m_bHideSelection))
    {
        m_bPressed = FALSE;
        RedrawArea(nullptr);
        OnExecute();
    }
}

// --- keyboard -------------------------------------------------------------------------------------

int CWVPControlGallery::GetNextItem(int index, int direction) const
{
    // Finds the next selectable item in the direction and wraps around once. Index -1 means
    // starting at the first or last item, without wrapping. With three plain items, going forward
    // from 2 gives 0, and going backward from -1 gives 2.
    const int count = GetItemCount();
    if (count == 0)
        return -1;
    int i = index;
    BOOL wrapped = FALSE;
    for (int steps = 0; steps <= count; ++steps)
    {
        if (i == -1)
            i = direction > 0 ? 0 : count - 1;
        else
            i += direction;
        if (i < 0 || i >= count)
        {
            if (index == -1 || wrapped)
                return -1;
            wrapped = TRUE;
            i = direction > 0 ? 0 : count - 1;
        }
        // Back at the starting item, so there is no other one to select.
        if (i == index && wrapped)
            return -1;
        // Undisplayed items are skipped as well, but the rectangles are trusted only when the
        // layout matches the current item count; until then just labels are left out.
        if (IsItemSelectable(i) &&
            !(m_positions.size() == size_t(count) && m_positions[size_t(i)].rcItem.IsRectEmpty() && m_pParent))
            return i;
    }
    return -1;
}

// Moves as far as possible within one visible height and returns the last item reached. With rows
// 40 high and 100 pixels visible, that is two rows, as a third would make 120.
int CWVPControlGallery::GetPageItem(int index, int direction) const
{
    if (index == -1)
        index = GetNextItem(-1, direction > 0 ? -1 : +1);
    if (index == -1 || index >= int(m_positions.size()))
        return index;
    const int height = GetVisibleHeight();
    const CRect& from = m_positions[size_t(index)].rcItem;
    int best = index;
    for (int i = index + direction; i >= 0 && i < int(m_positions.size()); i += direction)
    {
        const GALLERYITEM_POSITION& pos = m_positions[size_t(i)];
        if (pos.pItem->IsLabel() || pos.rcItem.IsRectEmpty())
            continue;
        // Tops are compared on the way up and bottoms on the way down, so that the row reached
        // still fits into the view together with the starting one.
        if (direction < 0 ? from.top - pos.rcItem.top > height : pos.rcItem.bottom - from.bottom > height)
            break;
        best = i;
    }
    return best;
}

// Steps inside one row and wraps at its ends: in a row of items 4 to 7, left from 4 gives 7 and
// right from 7 gives 4.
int CWVPControlGallery::GetRowItem(int index, int direction) const
{
    CWVPGalleryItemCollection* items = GetItems();
    if (!items || index < 0 || index >= int(m_positions.size()))
        return index;
    const int itemWidth = items->GetItemSize().cx;
    // Without room for two items side by side there is nothing to step to, and returning the same
    // index tells OnHookKeyDown to leave the selection alone.
    if (itemWidth == 0 || GetItemsArea().Width() < 2 * itemWidth)
        return index;
    int rowStart = index;
    while (rowStart > 0 && !m_positions[size_t(rowStart)].bBeginRow)
        --rowStart;
    int rowEnd = index;
    while (rowEnd + 1 < int(m_positions.size()) && !m_positions[size_t(rowEnd + 1)].bBeginRow)
        ++rowEnd;
    if (direction < 0)
    {
        if (index == rowStart)
            return rowEnd;
        for (int i = index - 1; i >= rowStart; --i)
            if (!m_positions[size_t(i)].rcItem.IsRectEmpty())
                return i;
        return index;
    }
    return index == rowEnd ? rowStart : index + 1;
}

// Looks for the nearest item in another row with exactly the same left edge. Rows too short to
// reach that column are passed over, and -1 means that there is none.
int CWVPControlGallery::GetColumnItem(int index, int direction) const
{
    if (index < 0 || index >= int(m_positions.size()))
        return -1;
    const int left = m_positions[size_t(index)].rcItem.left;
    const int top = m_positions[size_t(index)].rcItem.top;
    for (int i = index + direction; i >= 0 && i < int(m_positions.size()); i += direction)
    {
        const GALLERYITEM_POSITION& pos = m_positions[size_t(i)];
        if (pos.pItem->IsLabel() || pos.rcItem.IsRectEmpty() || pos.rcItem.top == top)
            continue;
        if (pos.rcItem.left == left)
            return i;
    }
    return -1;
}

BOOL CWVPControlGallery::OnHookKeyDown(UINT key)
{
    if (IsDisplayedAsButton())
        return CWVPControlPopup::OnHookKeyDown(key);
    // Keys are handled just while this control is the selected one on its bar.
    if (!m_pParent || m_pParent->GetSelected() != m_nIndex)
        return FALSE;
    const int highlighted = m_bHideSelection ? -1 : m_nSelectedItem;
    // With a popup and no highlight the gallery acts like a button: Enter and Space open the
    // popup, and other keys stay with the bar.
    if (highlighted == -1 && HasPopupBar())
    {
        if (key == VK_RETURN || key == VK_SPACE)
        {
            m_pParent->SetPopuped(m_nIndex, TRUE);
            return TRUE;
        }
        return FALSE;
    }
    // On a mirrored bar the visual left is the next item, so the two arrow keys change places
    // before they are handled.
    if ((key == VK_LEFT || key == VK_RIGHT) && (m_pParent->GetExStyle() & WS_EX_LAYOUTRTL))
        key = key == VK_LEFT ? VK_RIGHT : VK_LEFT;
    switch (key)
    {
    case VK_TAB: {
        const int direction = (::GetKeyState(VK_SHIFT) & 0x8000) ? -1 : +1;
        const int next = GetNextItem(highlighted, direction);
        // Tab does not cycle. GetNextItem wraps from the last of five items, index 4, to 0; since
        // 0 <= 4, the key is returned unhandled and can move on to another control.
        if (next == -1 || (highlighted != -1 && (direction > 0 ? next <= highlighted : next >= highlighted)))
            return FALSE;
        SetSelectedItem(next);
        return TRUE;
    }
    case VK_RETURN:
        OnExecute();
        return FALSE;
    case VK_PRIOR:
    case VK_NEXT: {
        const int item = GetPageItem(highlighted, key == VK_PRIOR ? -1 : +1);
        if (item != -1)
            SetSelectedItem(item);
        return TRUE;
    }
    case VK_HOME:
    case VK_END: {
        const int item = GetNextItem(-1, key == VK_HOME ? +1 : -1);
        if (item != -1)
            SetSelectedItem(item);
        return TRUE;
    }
    case VK_LEFT:
    case VK_RIGHT: {
        const int item = GetRowItem(highlighted, key == VK_LEFT ? -1 : +1);
        if (item != -1 && item != highlighted)
            SetSelectedItem(item);
        return TRUE;
    }
    case VK_UP:
    case VK_DOWN: {
        const int direction = key == VK_UP ? -1 : +1;
        int item = GetColumnItem(highlighted, direction);
        if (item == -1)
        {
            CWVPControls* controls = m_pParent->GetControls();
            // At the edge of a column the key goes back to the bar if it has another control to
            // move to. When this gallery is the only stop, the selection wraps to the first item
            // going down and the last going up.
            if (!controls || controls->GetNext(m_nIndex, direction) != m_nIndex)
                return FALSE;
            item = GetNextItem(-1, direction);
        }
        if (item != -1)
            SetSelectedItem(item);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// --- search and tooltips --------------------------------------------------------------------------

int CWVPControlGallery::FindItemByText(int start, LPCWSTR text, BOOL exact) const
{
    // Searches from the item after start and wraps around once, so start itself is checked last:
    // with five items and a start of 3 the order is 4, 0, 1, 2, 3. Labels are searched too.
    const int count = GetItemCount();
    if (count == 0 || !text || !*text)
        return -1;
    const int length = ::lstrlenW(text);
    int i = start + 1;
    if (i < 0 || i >= count)
        i = 0;
    for (int n = 0; n < count; ++n, i = (i + 1) % count)
    {
        const CString caption = GetItemText(i);
        if (exact)
        {
            if (::CompareStringW(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, caption, -1, text, -1) == CSTR_EQUAL)
                return i;
            continue;
        }
        // Without exact, the text must match the beginning of the caption. Shorter captions are
        // ruled out by the length test, so the compared length is that of the text.
        const int shorter = std::min(length, caption.GetLength());
        if (caption.GetLength() >= length &&
            ::CompareStringW(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, caption, shorter, text, shorter) == CSTR_EQUAL)
            return i;
    }
    return -1;
}

INT_PTR CWVPControlGallery::OnToolHitTest(CPoint pt, TOOLINFO* pTI)
{
    // -1 says that the gallery offers no item tooltips in its present form, and 0 that there is no
    // item at the point.
    CWVPGalleryItemCollection* items = GetItems();
    if (IsDisplayedAsButton() || !items || items->GetItemCount() == 0)
        return -1;
    CRect rc;
    const int index = ItemFromPoint(pt, &rc);
    CWVPGalleryItem* pItem = GetItem(index);
    if (!pItem)
        return 0;
    const INT_PTR id = pItem->GetToolTipId();
    const CString tip = pItem->GetToolTip();
    const CString description = pItem->GetDescription();
    // The tooltip is bound to the item's rectangle within the bar's window.
    CWVPToolTipContext::InitToolInfoEx(pTI, m_pParent ? m_pParent->GetSafeHwnd() : nullptr, rc, id, tip, tip,
                                       description, items->GetToolTipImageManager());
    return id;
}

// --- accessibility --------------------------------------------------------------------------------

HRESULT CWVPControlGallery::GetAccessibleChildCount(LONG* pcountChildren)
{
    if (!pcountChildren)
        return E_INVALIDARG;
    *pcountChildren = GetItemCount();
    return S_OK;
}

HRESULT CWVPControlGallery::GetAccessibleName(VARIANT varChild, BSTR* pszName)
{
    const int child = ChildIndex(varChild);
    if (child == 0)
        return CWVPControlPopup::GetAccessibleName(varChild, pszName);
    CWVPGalleryItem* pItem = GetItem(child - 1);
    if (!pItem || !pszName)
        return E_INVALIDARG;
    // The name is read aloud, so the mnemonic marks are removed. An item without a caption uses
    // its tooltip instead. The caller frees the returned string, as usual in COM.
    CString name = CWVPPaintManager::StripMnemonics(pItem->GetCaption());
    if (name.IsEmpty())
        name = pItem->GetToolTip();
    *pszName = ::SysAllocString(name);
    return S_OK;
}

HRESULT CWVPControlGallery::GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole)
{
    if (!pvarRole)
        return E_INVALIDARG;
    V_VT(pvarRole) = VT_I4;
    V_I4(pvarRole) = ChildIndex(varChild) == 0 ? kRoleList : kRoleListItem;
    return S_OK;
}

HRESULT CWVPControlGallery::GetAccessibleState(VARIANT varChild, VARIANT* pvarState)
{
    const int child = ChildIndex(varChild);
    if (child == 0)
        return CWVPControlPopup::GetAccessibleState(varChild, pvarState);
    CWVPGalleryItem* pItem = GetItem(child - 1);
    if (!pItem || !pvarState)
        return E_INVALIDARG;
    LONG state = kStateFocusableSelectable;
    // The highlighted item is reported as focused and the checked one as selected, so both states
    // can fall on different items.
    if (child - 1 == m_nSelectedItem && !m_bHideSelection)
        state |= kStateFocused;
    if (pItem->GetID() == m_nChecked)
        state |= kStateSelected;
    V_VT(pvarState) = VT_I4;
    V_I4(pvarState) = state;
    return S_OK;
}

HRESULT CWVPControlGallery::GetAccessibleDefaultAction(VARIANT, BSTR* pszDefaultAction)
{
    if (!pszDefaultAction)
        return E_INVALIDARG;
    *pszDefaultAction = ::SysAllocString(L"Click");
    return S_OK;
}

HRESULT CWVPControlGallery::AccessibleLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight,
                                               VARIANT varChild)
{
    const int child = ChildIndex(varChild);
    if (child == 0)
        return CWVPControlPopup::AccessibleLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild);
    if (!pxLeft || !pyTop || !pcxWidth || !pcyHeight)
        return E_INVALIDARG;
    *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
    // An invisible gallery is not an error: the zeros set above are returned with S_OK.
    if (!m_pParent || !m_pParent->GetSafeHwnd() || !IsVisible(0))
        return S_OK;
    CRect rc = GetItemVisibleRect(child - 1);
    // An item scrolled out of view, or an invalid child id, is given the rectangle of the whole
    // gallery. The result is then converted to screen coordinates.
    if (rc.IsRectEmpty())
        rc = m_rcControl;
    ::MapWindowPoints(m_pParent->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rc), 2);
    *pxLeft = rc.left;
    *pyTop = rc.top;
    *pcxWidth = rc.Width();
    *pcyHeight = rc.Height();
    return S_OK;
}

HRESULT CWVPControlGallery::AccessibleHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild)
{
    if (!pvarChild || !m_pParent || !m_pParent->GetSafeHwnd())
        return E_INVALIDARG;
    CPoint pt(xLeft, yTop);
    ::ScreenToClient(m_pParent->GetSafeHwnd(), &pt);
    if (!m_rcControl.PtInRect(pt))
    {
        V_VT(pvarChild) = VT_EMPTY;
        return S_FALSE;
    }
    V_VT(pvarChild) = VT_I4;
    // A miss returns -1, which becomes 0, so gaps, labels and the scroll bar are reported as the
    // gallery itself.
    V_I4(pvarChild) = ItemFromPoint(pt) + 1;
    return S_OK;
}

HRESULT CWVPControlGallery::AccessibleSelect(LONG, VARIANT varChild)
{
    const int child = ChildIndex(varChild);
    if (child == 0)
        return S_FALSE;
    // The selection flags are ignored, and the item is selected as if by keyboard, with scrolling
    // and preview.
    SetSelectedItem(child - 1);
    return S_OK;
}

HRESULT CWVPControlGallery::AccessibleDoDefaultAction(VARIANT varChild)
{
    const int child = ChildIndex(varChild);
    if (child == 0)
        return CWVPControlPopup::AccessibleDoDefaultAction(varChild);
    SetSelectedItem(child - 1);
    return S_OK;
}
