/*
 * Opens, places, measures, tracks and closes popup menus and popup tool bars, either from a
 * control on a parent bar or at a screen point. Popup creates the window, works out the rectangle
 * to keep clear, measures the controls, fits the result onto a monitor, shows it and starts
 * tracking; SetTrackingMode with mode 0 undoes this. The steps share m_rcExclude, m_ptPopup and
 * m_dwOpenDirection, which UpdateExcludeRect fills for a control and TrackPopupBar for a bare
 * point, and which placement may change. OnControlsChanged repeats measuring and placing while the
 * popup is open.
 */
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/MenuSoundPlayer.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/MonitorHelper.h"

#include <algorithm>

// The macro also supplies the dynamic creation that CreatePopupBar and Clone rely on through
// CreateObject. VERSIONABLE_SCHEMA lets loading code accept archives with another schema number
// instead of failing on a mismatch.
IMPLEMENT_SERIAL(CWVPPopupBar, CWVPCommandBar, VERSIONABLE_SCHEMA | 0x21)

BEGIN_MESSAGE_MAP(CWVPPopupBar, CWVPCommandBar)
ON_WM_MOUSEACTIVATE()
ON_WM_NCACTIVATE()
ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace
{
const LPCWSTR kPopupBarWindowClass = L"WVPPopupBar";
// WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN and the bit that makes a floating window answer
// WM_FLOATSTATUS.
const DWORD kWindowStyle = 0x86000100;
// A popup's bottom edge keeps this far from the work area's.
const int kBottomGap = 5;
// TrackPopupBar tests a site's extended style against both bits, and either one alone is enough to
// right-align the popup.
const DWORD kLayoutRightToLeft = WS_EX_LAYOUTRTL | WS_EX_RIGHT;
// A control whose popup opens toward the left.
const DWORD kControlOpensLeft = 0x4;
// Accessibility events for a popup opening and closing.
const DWORD kEventMenuPopupStart = 6;
const DWORD kEventMenuPopupEnd = 7;
// The resize gripper's strip: mode 2 resizes only the height.
const int kResizeHeightOnly = 2;
// Chosen by CalcPopupLayout when a visible gallery allows resizing; the strip is then 11 pixels
// high instead of 8.
const int kResizeWidthAndHeight = 3;
const int kResizeStripHeight = 8;
const int kResizeStripHeightCorner = 11;
// The collection's floating layout (rows wrapped at the bar's MRU width), committed.
const DWORD kToolBarRowsLayout = 0x100 | LM_HORZ | LM_MRUWIDTH | LM_COMMIT;

// Rectangles that merely touch along an edge have no common area and count as not intersecting.
BOOL Intersect(const CRect& a, const CRect& b)
{
    CRect common;
    return common.IntersectRect(&a, &b);
}
} // namespace

CWVPPopupBar::CWVPPopupBar()
    : m_pControlPopup(nullptr), m_bShowShadow(TRUE), m_bExpanded(FALSE), m_ptPopup(0, 0), m_rcExclude(0, 0, 0, 0),
      m_dwOpenDirection(0), m_bScrolling(FALSE), m_bInLayout(FALSE), m_nFirstVisible(0),
      m_nEndIndex(0), m_scrollTimers{FALSE, FALSE}, m_pReturnCommand(nullptr)
{
    // CalcPopupPosition lets a bar scroll only with this type and this position together. A popup
    // tool bar has the type normal instead and is laid out in rows.
    m_barType = wvpBarTypePopup;
    m_barPosition = wvpBarPopup;
}

CWVPPopupBar::~CWVPPopupBar()
{
    // A virtual call in a destructor stops at this class, so the DestroyWindow below runs and
    // hands hosted child windows back to the owner site before the window goes.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

CWVPPopupBar* AFX_CDECL CWVPPopupBar::CreatePopupBar(CWVPCommandBarManager* manager)
{
    // The manager may be null, as it is for TrackMenu. The caller holds the new bar's reference
    // and gives it up with InternalRelease.
    CWVPPopupBar* pBar = static_cast<CWVPPopupBar*>(RUNTIME_CLASS(CWVPPopupBar)->CreateObject());
    pBar->SetCommandBars(manager);
    return pBar;
}

CWVPPopupBar* CWVPPopupBar::Clone(BOOL recursive)
{
    // Creating through the runtime class keeps the type of a derived popup. Only the settings
    // below are copied: the tracking state, position and opening control stay as the constructor
    // left them.
    CWVPPopupBar* pBar = static_cast<CWVPPopupBar*>(GetRuntimeClass()->CreateObject());
    pBar->SetCommandBars(m_pCommandBars);
    pBar->m_strTitle = m_strTitle;
    pBar->m_bShowShadow = m_bShowShadow;
    pBar->SetTearOffPopup(m_strTearOffCaption, m_nTearOffId, m_bTearOffPopup, m_nTearOffWidth);
    pBar->GetControls()->Copy(m_pControls, recursive);
    return pBar;
}

CWVPCommandBar* CWVPPopupBar::GetParentCommandBar() const
{
    // Null for a popup opened at a point by TrackPopupBar, and again once tracking has ended, so
    // callers have to test the result.
    return m_pControlPopup ? m_pControlPopup->GetParent() : nullptr;
}

BOOL CWVPPopupBar::IsWrapAllowed() const
{
    return IsMultiColumn();
}

void CWVPPopupBar::AdjustExcludeRect(CRect& rc, BOOL vertical)
{
    if (m_pControlPopup)
        m_pControlPopup->AdjustExcludeRect(rc, vertical);
}

// Derives the open direction, the rectangle to keep clear and the anchor point from the opening
// control, all in screen coordinates. Without a control or parent bar it changes nothing, so the
// values TrackPopupBar stored survive the calls from Popup and OnControlsChanged.
void CWVPPopupBar::UpdateExcludeRect()
{
    CWVPCommandBar* pParentBar = GetParentCommandBar();
    if (!m_pControlPopup || !pParentBar)
        return;
    m_dwOpenDirection = 0;
    // The window's own mirroring counts as well, so Popup has to create the window before this
    // runs.
    if ((m_pControlPopup->GetFlags() & kControlOpensLeft) ||
        (::IsWindow(m_hWnd) && (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)))
        m_dwOpenDirection |= WVP_POPUP_OPENLEFT;

    const int position = pParentBar->GetPosition();
    const BOOL parentIsPopup = pParentBar->IsKindOf(RUNTIME_CLASS(CWVPPopupBar));
    const BOOL floatingPopupType = position == wvpBarFloating && pParentBar->GetType() == wvpBarTypePopup;
    BOOL vertical = FALSE;
    if (parentIsPopup && (pParentBar->GetFlags() & WVP_BARFLAG_LARGEBUTTONS))
        m_dwOpenDirection |= WVP_POPUP_OPENBELOW;
    else if (position == wvpBarRight)
    {
        // Assigned rather than added: a bar docked at the right opens its popups to the left
        // whatever the control's flags say.
        m_dwOpenDirection = WVP_POPUP_OPENLEFT;
        vertical = TRUE;
    }
    else if (position == wvpBarLeft || position == wvpBarPopup || floatingPopupType)
    {
        vertical = TRUE;
        // A submenu carries on in the direction its parent really took. PlaceHorizontally updates
        // the parent's flag when it flips, so a cascade that turned left at the screen edge keeps
        // going left.
        if (parentIsPopup && (static_cast<CWVPPopupBar*>(pParentBar)->m_dwOpenDirection & WVP_POPUP_OPENLEFT))
            m_dwOpenDirection = WVP_POPUP_OPENLEFT;
    }
    else
        m_dwOpenDirection |= WVP_POPUP_OPENBELOW;

    CRect rc = m_pControlPopup->GetRect();
    // A combo box outside a popup drops its list below itself and keeps its plain rectangle; other
    // controls may adjust theirs for the chosen side.
    if (m_pControlPopup->GetType() == wvpControlComboBox && position != wvpBarPopup)
        m_dwOpenDirection |= WVP_POPUP_OPENBELOW;
    else
        AdjustExcludeRect(rc, vertical);
    // Passing exactly two points makes Windows treat them as a rectangle, so left stays smaller
    // than right even when the parent window is mirrored.
    if (::IsWindow(pParentBar->GetSafeHwnd()))
        ::MapWindowPoints(pParentBar->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rc), 2);
    m_rcExclude = rc;
    // For a control at (100,20)-(160,42) the popup starts at (100,42) when it opens below and at
    // (160,20) when it opens beside. Opening to the left is worked out later, as it needs the
    // popup's width.
    m_ptPopup = (m_dwOpenDirection & WVP_POPUP_OPENBELOW) ? CPoint(rc.left, rc.bottom) : CPoint(rc.right, rc.top);
}

void CWVPPopupBar::BringOntoMonitor(PopupPlacement& place)
{
    CWVPMonitorHelper& monitors = WVPMonitorHelper();
    CPoint& pt = place.pt;
    CRect& exclude = place.exclude;
    // A point beyond every monitor opens the popup from the nearest point of the nearest monitor's
    // work area, never off-screen where it would hold the keyboard and mouse unseen.
    MONITORINFO nearest;
    if (place.noExclude && !::MonitorFromPoint(pt, MONITOR_DEFAULTTONULL) &&
        monitors.GetMonitorInfo(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &nearest))
    {
        // The right and bottom edges lie outside the rectangle, hence the minus one: with a work
        // area from 0 to 1920, a point at x 5000 becomes 1919.
        pt.x = std::min(std::max(pt.x, nearest.rcWork.left), nearest.rcWork.right - 1);
        pt.y = std::min(std::max(pt.y, nearest.rcWork.top), nearest.rcWork.bottom - 1);
    }
    // So does a control beyond every monitor: it is moved into the nearest monitor's work area, the
    // point with it (in 64 bits: the rectangle may lie at the ends of the coordinate range).
    if (!place.noExclude && !::MonitorFromRect(&exclude, MONITOR_DEFAULTTONULL) &&
        monitors.GetMonitorInfo(::MonitorFromRect(&exclude, MONITOR_DEFAULTTONEAREST), &nearest))
    {
        const CRect area = nearest.rcWork;
        // Gives the smallest move that brings a span into the area, or 0 if it already fits. With
        // an area of 0 to 1920, the span 2500 to 2600 moves by -680 and ends at 1920. A span wider
        // than the area, such as 2500 to 5000, moves by -2500, so its low end stays visible.
        auto shift = [](LONGLONG low, LONGLONG high, LONGLONG areaLow, LONGLONG areaHigh) {
            return high > areaHigh ? std::max(areaLow - low, areaHigh - high) : low < areaLow ? areaLow - low : 0;
        };
        const LONGLONG dx = shift(exclude.left, exclude.right, area.left, area.right);
        const LONGLONG dy = shift(exclude.top, exclude.bottom, area.top, area.bottom);
        exclude.OffsetRect(int(dx), int(dy));
        // Stored back in the member because SetShadows later hands that rectangle to the shadow
        // manager.
        m_rcExclude = exclude;
        // Here the far edge itself is allowed, since the anchor may be the control's right or
        // bottom edge.
        pt.x = int(std::min<LONGLONG>(std::max<LONGLONG>(pt.x + dx, area.left), area.right));
        pt.y = int(std::min<LONGLONG>(std::max<LONGLONG>(pt.y + dy, area.top), area.bottom));
    }
}

CRect CWVPPopupBar::GetPlacementArea(const PopupPlacement& place) const
{
    CWVPMonitorHelper& monitors = WVPMonitorHelper();
    const CPoint pt = place.pt;
    const CRect& exclude = place.exclude;
    CRect work = place.noExclude ? monitors.GetWorkAreaAtPoint(pt) : monitors.GetWorkAreaOfRect(exclude);
    const CRect screen = place.noExclude ? monitors.GetScreenAreaAtPoint(pt) : monitors.GetScreenAreaOfRect(exclude);
    // A point or control over a task bar may use the whole monitor.
    if (place.noExclude ? (screen.PtInRect(pt) && !work.PtInRect(pt))
                        : (!Intersect(work, exclude) && Intersect(screen, exclude)))
        work = screen;
    // The gap is taken off after the choice of area, so it also applies when the whole monitor is
    // used: a bottom of 1040 becomes 1035.
    work.bottom -= kBottomGap;
    return work;
}

// Settles y and the height, and turns scrolling on when the full height cannot be shown. It may
// also switch from opening below to opening beside, which changes x, the excluded rectangle and
// the direction, so it has to run before PlaceHorizontally.
void CWVPPopupBar::PlaceVertically(PopupPlacement& place)
{
    const CPoint pt = place.pt;
    const CRect& work = place.work;
    CRect& exclude = place.exclude;
    const BOOL noExclude = place.noExclude;
    const BOOL wrap = IsWrapAllowed();
    int &x = place.x, &y = place.y, &cx = place.cx, &cy = place.cy;
    if (noExclude && (m_dwOpenDirection & WVP_POPUP_OPENUP))
        y = pt.y - cy;
    // The point lies below the usable area, for example inside the bottom gap, so the popup ends
    // at the point and extends upward.
    if (noExclude && pt.y > work.bottom)
    {
        y = pt.y - cy;
        return;
    }
    if (y + cy > work.bottom)
    {
        // With an area from 0 to 1035, a point in the upper half slides the popup up: at y 300 and
        // height 900 it starts at 135. A point in the lower half flips it above: at y 800 and
        // height 400 it starts at 400.
        if (noExclude)
            y = pt.y - work.top < work.Height() / 2 ? work.bottom - cy : pt.y - cy;
        else if (!(m_dwOpenDirection & WVP_POPUP_OPENBELOW))
            y = work.bottom - cy;
        else
        {
            // There is no room below the control, so the space above it is tried next.
            y = exclude.top - cy;
            if (y < work.top)
            {
                if (wrap && m_pControlPopup && GetParentCommandBar())
                {
                    // No room above or below: open beside the control instead.
                    m_dwOpenDirection &= ~WVP_POPUP_OPENBELOW;
                    // The rectangle is fetched afresh because the current one was adjusted for
                    // opening below; opening beside needs the vertical adjustment.
                    CRect rc = m_pControlPopup->GetRect();
                    AdjustExcludeRect(rc, TRUE);
                    if (HWND parent = GetParentCommandBar()->GetSafeHwnd())
                        ::MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&rc), 2);
                    // Both copies change together: PlaceHorizontally reads the one in the
                    // placement, SetShadows the member.
                    exclude = m_rcExclude = rc;
                    y = work.bottom - cy;
                    // The left-opening case needs no x here, because PlaceHorizontally sets it
                    // from the new rectangle.
                    if (!(m_dwOpenDirection & WVP_POPUP_OPENLEFT))
                        x = exclude.right;
                }
                else
                {
                    // Neither side holds the popup, so it takes the larger one and scrolls. With
                    // an area from 0 to 1035 and a control from 600 to 622, the centre 611 lies
                    // past the middle, so the popup fills 0 to 600 above the control.
                    place.scroll = TRUE;
                    if (exclude.CenterPoint().y - work.top > work.Height() / 2)
                    {
                        cy = exclude.top - work.top;
                        y = work.top;
                    }
                    else
                    {
                        cy = work.bottom - exclude.bottom;
                        y = exclude.bottom;
                    }
                }
            }
        }
    }
    if (y < work.top)
        y = work.top;
    if (y + cy > work.bottom)
    {
        if (wrap && m_barType == wvpBarTypePopup && !IsMultiColumn())
        {
            const CSize wrapped = CalcPopupLayout(work.Height());
            cx = wrapped.cx;
            cy = wrapped.cy;
        }
        if (y + cy > work.bottom)
        {
            // What still sticks out is cut off and reached by scrolling: a height of 1500 starting
            // at 0 becomes 1035.
            cy = work.bottom - y;
            place.scroll = TRUE;
        }
    }
}

// Settles x for the direction left by PlaceVertically, flips a popup that does not fit beside its
// control, and finally clamps it to the work area. The width stays as it is.
void CWVPPopupBar::PlaceHorizontally(PopupPlacement& place)
{
    const CPoint pt = place.pt;
    const CRect& work = place.work;
    const CRect& exclude = place.exclude;
    const BOOL noExclude = place.noExclude;
    int& x = place.x;
    const int cx = place.cx;
    const BOOL left = (m_dwOpenDirection & WVP_POPUP_OPENLEFT) != 0;
    // Left and below together line up the right edges; left alone puts the popup beside the
    // control. For a control from 300 to 360 and a width of 200 the results are 160 to 360 and 100
    // to 300.
    if (!noExclude &&
        (m_dwOpenDirection & (WVP_POPUP_OPENLEFT | WVP_POPUP_OPENBELOW)) == (WVP_POPUP_OPENLEFT | WVP_POPUP_OPENBELOW))
        x = exclude.right - cx;
    else if (!noExclude && left)
        x = exclude.left - cx;
    else if (noExclude && left)
        x = pt.x - cx;
    if (x + cx > work.right)
    {
        if (noExclude)
            x = x > work.right ? x - cx : work.right - cx;
        else if (m_dwOpenDirection & WVP_POPUP_OPENBELOW)
            x = work.right - cx;
        else
        {
            x = exclude.left - cx;
            // Recorded so that submenus opened from this popup start out to the left as well, see
            // UpdateExcludeRect.
            m_dwOpenDirection |= WVP_POPUP_OPENLEFT;
        }
        // Clamping now keeps the left-edge test below from flipping the popup straight back to the
        // right.
        if (x < work.left)
            x = work.left;
    }
    if (x < work.left)
    {
        if (!noExclude)
        {
            if (m_dwOpenDirection & WVP_POPUP_OPENBELOW)
                x = work.left;
            else
            {
                // The mirror case: no room at the left, so the popup opens at the control's right
                // and the flag is cleared for its submenus.
                x = exclude.right;
                m_dwOpenDirection &= ~WVP_POPUP_OPENLEFT;
            }
        }
        else if (m_dwOpenDirection & WVP_POPUP_OPENLEFT)
        {
            x = work.left;
            m_dwOpenDirection &= ~WVP_POPUP_OPENLEFT;
        }
    }
    // A popup wider than the room beside its control still never leaves the work area.
    if (x + cx > work.right)
        x = work.right - cx;
    // The left edge is clamped last and therefore wins: a popup 2000 wide in an area from 0 to
    // 1920 would start at -80 and is moved to 0.
    if (x < work.left)
        x = work.left;
}

// Turns an anchor point and a wanted size into the window's final screen rectangle. An empty
// m_rcExclude means the popup opens at a bare point. Besides the result it sets m_bScrolling and
// may change m_rcExclude and m_dwOpenDirection, so callers read m_bScrolling only afterwards.
CRect CWVPPopupBar::CalcPopupPosition(CPoint pt, CSize size)
{
    PopupPlacement place;
    place.pt = pt;
    place.exclude = m_rcExclude;
    place.noExclude = place.exclude.IsRectEmpty();
    // The point and the control have to be on a monitor first, because the placement area is
    // looked up from them.
    BringOntoMonitor(place);
    place.work = GetPlacementArea(place);
    place.x = place.pt.x;
    place.y = place.pt.y;
    place.cx = size.cx;
    place.cy = size.cy;
    place.scroll = FALSE;
    PlaceVertically(place);
    PlaceHorizontally(place);
    m_bScrolling = place.scroll && m_barType == wvpBarTypePopup && m_barPosition == wvpBarPopup;
    return CRect(place.x, place.y, place.x + place.cx, place.y + place.cy);
}

// Measures and arranges the controls and returns the popup's full size. A length of 0 or less asks
// for the natural height; a positive one passes a height limit to the controls' layout. It also
// works before the window exists, then measuring with the screen's device context.
CSize CWVPPopupBar::CalcPopupLayout(int length)
{
    // While the flag is set, OnControlsChanged ignores changes that controls report during layout,
    // which would otherwise start another layout inside this one. The old value is restored at the
    // end so that a nested call does not clear it too early.
    const BOOL wasInLayout = m_bInLayout;
    m_bInLayout = TRUE;
    CClientDC dc(::IsWindow(m_hWnd) ? this : nullptr);
    CWVPPaintManager* paintManager = GetPaintManager();
    CWVPFontDC font(&dc, paintManager->GetControlFont(this, FALSE));
    // Without a forced length the controls hear of the layout first (list controls rebuild here).
    if (length <= 0)
        for (int i = m_pControls->GetCount() - 1; i >= 0; --i)
            if (CWVPControl* pControl = m_pControls->GetAt(i); pControl && pControl->GetParent() == this)
                pControl->OnCalcDynamicSize(0);
    CRect borders = GetBorders();
    // The plain borders are remembered before the strips are added to them, as the gripper and
    // button rectangles are measured from them further down.
    const int stripTop = borders.top, stripBottom = borders.bottom;
    if (m_bTearOffPopup)
        borders.top += paintManager->DrawTearOffGripper(&dc, CRect(0, 0, 0, 0), FALSE, FALSE).cy;
    m_nResizeMode = 0;
    // Stops at the first visible gallery that allows resizing; galleries that do not are passed
    // over.
    for (int i = 0; i < m_pControls->GetCount() && !m_nResizeMode; ++i)
    {
        CWVPControl* pControl = m_pControls->GetAt(i);
        if (pControl->GetType() == wvpControlGallery && pControl->IsVisible())
            m_nResizeMode = pControl->IsCustomizeResizeAllow() ? kResizeWidthAndHeight : 0;
    }
    const int resizeStrip = m_nResizeMode == kResizeHeightOnly ? kResizeStripHeight : kResizeStripHeightCorner;
    if (m_nResizeMode)
        borders.bottom += resizeStrip;
    // A short menu keeps a strip at its bottom for its expand button, laid out apart from the items.
    const BOOL menu = m_barType != wvpBarTypeNormal;
    if (menu && length <= 0)
        UpdateRarelyUsedItems();
    // The button is created only when items are hidden. Otherwise one left from an earlier layout
    // is looked up, so that it can be hidden.
    CControlExpandButton* expand = menu && m_bHiddenItems ? EnsureExpandButton() : FindExpandButton();
    int expandHeight = 0;
    if (expand)
    {
        // Hidden while the items are measured, so that it takes no place among them. It is shown
        // again below only if there are hidden items.
        expand->SetHideFlags(expand->GetHideFlags() | WVP_HIDE_HIDDEN);
        if (m_bHiddenItems)
            expandHeight =
                paintManager->DrawSpecialControl(&dc, CControlExpandButton::kDrawKind, expand, this, FALSE, CSize(0, 0))
                    .cy;
        borders.bottom += expandHeight;
    }
    // A popup tool bar (type normal) lays its controls out in rows that wrap at its MRU width.
    const CSize size = m_barType == wvpBarTypeNormal
                           ? m_pControls->CalcDynamicSize(&dc, m_nMRUWidth, kToolBarRowsLayout, GetBorders())
                           : m_pControls->CalcPopupSize(&dc, length, m_nMRUWidth, borders);
    if (expand && m_bHiddenItems)
    {
        // Working up from the bottom come the border, the resize strip, then the button. With a
        // height of 300, a border of 3, a strip of 11 and a button of 16, the button spans 270 to
        // 286 and the strip 286 to 297.
        const int bottom = size.cy - stripBottom - (m_nResizeMode ? resizeStrip : 0);
        expand->SetHideFlags(expand->GetHideFlags() & ~WVP_HIDE_HIDDEN);
        expand->SetRect(CRect(borders.left, bottom - expandHeight, size.cx - borders.right, bottom));
    }
    m_rcTearOffGripper =
        m_bTearOffPopup ? CRect(borders.left, stripTop, size.cx - borders.right, borders.top) : CRect(0, 0, 0, 0);
    m_rcResizeGripper = m_nResizeMode ? CRect(borders.left, size.cy - stripBottom - resizeStrip,
                                              size.cx - borders.right, size.cy - stripBottom)
                                      : CRect(0, 0, 0, 0);
    m_bInLayout = wasInLayout;
    return size;
}

CSize CWVPPopupBar::CalcDynamicLayout(int length, DWORD)
{
    return CalcPopupLayout(length);
}

// Makes the window hidden and empty; Popup gives it its place and shows it. A second call keeps
// the existing window.
BOOL CWVPPopupBar::Create()
{
    if (::IsWindow(m_hWnd))
        return TRUE;
    CWVPDrawHelpers::RegisterWindowClass(nullptr, kPopupBarWindowClass, CS_DBLCLKS | CS_SAVEBITS);
    // A popup reads as its manager's frame does: right to left in a right-to-left frame (so that it
    // aligns its right edge with the control that opens it, see CalcPopupPosition); without a
    // manager when images are always drawn mirrored.
    DWORD exStyle = WS_EX_TOOLWINDOW;
    const BOOL rightToLeft = m_pCommandBars ? m_pCommandBars->IsLayoutRTL()
                                            : GetImageManager() && GetImageManager()->IsDrawReverted(nullptr);
    if (rightToLeft)
        exStyle |= WS_EX_LAYOUTRTL;
    // As the owner of this popup window, the site stays beneath it and takes it along when
    // destroyed. A handle that is no longer a window leaves the popup without an owner.
    const HWND site = GetOwnerSite();
    return CreateEx(exStyle, kPopupBarWindowClass, m_strTitle, kWindowStyle, CRect(0, 0, 0, 0),
                    CWnd::FromHandle(::IsWindow(site) ? site : nullptr), 0);
}

BOOL CWVPPopupBar::DestroyWindow()
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    const HWND site = GetOwnerSite();
    // Destroying a window destroys its children too, so hosted windows are hidden and moved to the
    // owner site first. The loop asks for the first child each time, because a moved child is no
    // longer in this window's chain.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(m_hWnd, GW_CHILD))
    {
        ::ShowWindow(child, SW_HIDE);
        // If a child cannot be moved it stays first in the chain, and without leaving here the
        // loop would never end.
        if (!::SetParent(child, ::IsWindow(site) ? site : nullptr))
            break;
    }
    return CWVPCommandBar::DestroyWindow();
}

// Opens the popup and starts tracking, but does not wait for the user; TrackPopupBar pumps
// messages afterwards. Returns FALSE if there is nothing to show, if the window cannot be created,
// or if it or the parent bar's window is gone once shown.
BOOL CWVPPopupBar::Popup(CWVPControl* pControl, BOOL keyboard)
{
    // A popup without a single item to show does not open.
    if (m_pControls->GetVisibleCount() == 0)
        return FALSE;
    if (pControl && pControl->IsKindOf(RUNTIME_CLASS(CWVPControlPopup)))
        m_pControlPopup = static_cast<CWVPControlPopup*>(pControl);
    if (!Create())
        return FALSE;
    const HWND site = GetOwnerSite();
    // Sent rather than posted, so the site's handler has finished before the controls are measured
    // and can still change them.
    if (::IsWindow(site))
        ::SendMessageW(site, WVP_WM_POPUPSHOWING, 0, LPARAM(this));
    // Menus open expanded in customize mode and once one was expanded during this tracking.
    m_bHiddenItems = m_bExpandAnimation = FALSE;
    if (IsCustomizeMode() || WVPMouseManager()->m_bExpandedPopups)
        m_bExpanded = TRUE;

    UpdateExcludeRect();
    const CSize size = CalcDynamicLayout(0, 0);
    const CRect rc = CalcPopupPosition(m_ptPopup, size);
    m_nFirstVisible = 0;
    // The height comes from the placed rectangle, not the measured size, since placement may have
    // shortened the popup.
    if (m_bScrolling)
        LayoutScrolling(rc.Height(), FALSE, FALSE);
    else
        StopScrolling();
    const BOOL visible = ::IsWindowVisible(m_hWnd);
    // Has to come before the window is shown, while the screen area is still uncovered.
    if (!visible)
        CopyScreenUnder(rc);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.Width(), rc.Height(),
                   visible ? WVP_POPUP_MOVEFLAGS : WVP_POPUP_SHOWFLAGS);
    CWVPCommandBar* pParentBar = GetParentCommandBar();
    // Showing a window runs message handlers, which may destroy this window or the parent bar's;
    // tracking must not begin on either.
    if (!::IsWindow(m_hWnd) || (pParentBar && !::IsWindow(pParentBar->GetSafeHwnd())))
    {
        DestroyWindow();
        return FALSE;
    }
    SetTrackingMode(1, keyboard, keyboard);
    // The controls' states are current before the first paint.
    m_dwLayoutFlags &= ~DWORD(1);
    OnIdleUpdate();
    AnimatePopup();
    WVPMenuSoundPlayer()->RequestSound(CWVPMenuSoundPlayer::kPopupSound);
    SetShadows();
    DelayLayout();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return TRUE;
}

void CWVPPopupBar::SetShadows()
{
    CWVPPaintManager* paintManager = GetPaintManager();
    if (paintManager->m_bShowPopupShadows && m_barPosition == wvpBarPopup && m_bShowShadow && !IsCustomizeMode())
    {
        // The old shadows go first, so calling this again after a move does not leave them behind
        // at the former place.
        CWVPShadowManager::RemoveShadowsOfOwner(this);
        paintManager->m_pShadowManager->SetShadow(this, m_rcExclude);
    }
}

void CWVPPopupBar::ReshapeWindow()
{
    // The region of the look that shaped the window last goes first: a look without one of its
    // own must not leave the window cut to an old size.
    ::SetWindowRgn(m_hWnd, nullptr, FALSE);
    GetPaintManager()->SetCommandBarRegion(this);
}

// Lays out and places an open popup again after its controls changed. It does nothing without a
// window, outside tracking, or during a layout that is already under way.
void CWVPPopupBar::OnControlsChanged()
{
    if (!::IsWindow(m_hWnd) || !m_nTrackingMode || m_bInLayout)
        return;
    UpdateExcludeRect();
    const CRect rc = CalcPopupPosition(m_ptPopup, CalcDynamicLayout(0, 0));
    if (m_bScrolling)
        LayoutScrolling(rc.Height(), FALSE, FALSE);
    else
        StopScrolling();
    CRect now;
    ::GetWindowRect(m_hWnd, &now);
    BOOL tipsShown = FALSE;
    // An unchanged rectangle needs only the repaint at the end. An expanding menu goes through
    // here regardless, to get its sound and animation.
    if (rc != now || m_bExpandAnimation)
    {
        // Tips placed for the old layout go now and come back, at the new places, once the popup
        // has moved and redrawn.
        tipsShown = GetKeyboardTipsState() != 0;
        if (tipsShown)
            HideKeyboardTips();
        CWVPShadowManager::RemoveShadowsOfOwner(this);
        if (m_bExpandAnimation)
            WVPMenuSoundPlayer()->RequestSound(CWVPMenuSoundPlayer::kPopupSound);
        // The animated move is tried only for an expanding menu; if it reports failure, the window
        // is moved in one step and its region renewed.
        if (!m_bExpandAnimation || !MoveExpanding(rc, now))
        {
            ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(), WVP_POPUP_MOVEFLAGS);
            ReshapeWindow();
        }
        SetShadows();
        if (m_pControlPopup)
            m_pControlPopup->UpdateShadow();
    }
    m_bExpandAnimation = FALSE;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    // Posted, so the tips return only after the current work is done and the message loop runs
    // again.
    if (tipsShown)
        ::PostMessageW(m_hWnd, WM_TIMER, WVP_TIMER_SHOWKEYBOARDTIPS, 0);
}

int CWVPPopupBar::OnMouseActivate(CWnd*, UINT, UINT)
{
    // The click is still delivered, but the active window keeps its activation while the user
    // works in the popup.
    return MA_NOACTIVATE;
}

BOOL CWVPPopupBar::OnNcActivate(BOOL bActive)
{
    return bActive ? FALSE : CWVPCommandBar::OnNcActivate(bActive);
}

LRESULT CWVPPopupBar::OnFloatStatus(WPARAM wParam, LPARAM)
{
    // The window has the style bit that makes it follow its owner's activation.
    return (wParam & FS_SYNCACTIVE) ? TRUE : 0;
}

// A nonzero mode announces the popup to accessibility clients. Mode 0 closes it: the end event and
// the removal of shadows come while the window still exists, then the window goes and the parent
// bar and the site are told. If the base class refuses the change, none of this happens.
BOOL CWVPPopupBar::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    if (!CWVPCommandBar::SetTrackingMode(mode, selectFirst, keyboard))
        return FALSE;
    if (mode)
        ::NotifyWinEvent(kEventMenuPopupStart, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
    else
    {
        ::NotifyWinEvent(kEventMenuPopupEnd, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
        StopScrolling();
        CWVPShadowManager::RemoveShadowsOfOwner(this);
        DestroyWindow();
        if (CWVPCommandBar* pParentBar = GetParentCommandBar())
            pParentBar->SetPopuped(-1);
        const HWND site = GetOwnerSite();
        if (::IsWindow(site))
            ::SendMessageW(site, WVP_WM_POPUPCLOSED, 0, LPARAM(this));
        // Cleared only now, because GetParentCommandBar above depends on it and the site's handler
        // may still ask which control opened the popup.
        m_pControlPopup = nullptr;
        m_bExpanded = m_bExpandAnimation = FALSE;
        UpdateExpandButtonTimer(TRUE);
        if (m_bTearOffTimer)
            ::KillTimer(m_hWnd, WVP_TIMER_TEAROFF);
        m_bTearOffTimer = m_bTearOffSelected = FALSE;
    }
    // Fetched and tested again, since the closing message may have destroyed the site. The update
    // paints its pending areas at once instead of waiting for the message queue.
    const HWND site = GetOwnerSite();
    if (::IsWindow(site))
        ::UpdateWindow(site);
    return TRUE;
}

// Hands a chosen command to the TrackPopupBar call that is waiting for it. FALSE means the root
// bar is no popup or its caller did not ask for the command back, so it still has to be carried
// out in another way.
BOOL AFX_CDECL CWVPPopupBar::ReturnTrackedCommand(CWVPCommandBar* pRoot, int id)
{
    if (!pRoot || !pRoot->IsKindOf(RUNTIME_CLASS(CWVPPopupBar)))
        return FALSE;
    CWVPPopupBar* pPopup = static_cast<CWVPPopupBar*>(pRoot);
    // Read before closing, so the popup need not be touched afterwards. It points to a local
    // variable of the TrackPopupBar call still running.
    int* pResult = pPopup->m_pReturnCommand;
    if (!pResult)
        return FALSE;
    // Recursive tracking ends just this popup, as the bars outside it are still being tracked;
    // otherwise the whole set is closed.
    if (pPopup->m_bRecursiveTracking)
        pPopup->EndTracking();
    else if (pPopup->GetCommandBars())
        pPopup->GetCommandBars()->ClosePopups();
    else
        WVPMouseManager()->CloseTrackedBars();
    *pResult = id;
    return TRUE;
}

// Opens the popup at a screen point and returns when tracking is over. With WVP_TRACK_RETURNCMD
// the result is the chosen id, or 0 if none was chosen; without it, TRUE if the popup opened. An
// exclude rectangle, if given, is kept clear like an opening control.
int AFX_CDECL CWVPPopupBar::TrackPopupBar(CWVPCommandBar* pBar, UINT flags, int x, int y, HWND site, LPCRECT exclude,
                                          HWND owner)
{
    if (!pBar || !pBar->IsKindOf(RUNTIME_CLASS(CWVPPopupBar)))
        return 0;
    CWVPPopupBar* pPopup = static_cast<CWVPPopupBar*>(pBar);
    // A menu without a single item to show opens nothing.
    if (pPopup->GetControls()->GetVisibleCount() == 0)
        return 0;
    if (site)
        pPopup->SetSite(site);
    if (owner)
        pPopup->SetOwnerSite(owner);
    site = pPopup->GetSite();
    if (::IsWindow(site) && (::GetWindowLongW(site, GWL_EXSTYLE) & kLayoutRightToLeft))
        flags |= WVP_TRACK_RIGHTALIGN;

    // The chosen command lands in this call's own result, which the popup may only see while the
    // call runs: the popup outlives it.
    int result = (flags & WVP_TRACK_RETURNCMD) ? 0 : TRUE;
    pPopup->m_pReturnCommand = (flags & WVP_TRACK_RETURNCMD) ? &result : nullptr;
    pPopup->m_bRightButtonTracking = (flags & WVP_TRACK_RIGHTBUTTON) != 0;
    pPopup->m_bNoNotify = (flags & WVP_TRACK_NONOTIFY) != 0;
    const BOOL recursive = (flags & WVP_TRACK_RECURSE) != 0;
    pPopup->m_bRecursiveTracking = recursive;
    // Right alignment at a bare point makes the popup end there: at x 500 with a width of 200 it
    // spans 300 to 500.
    pPopup->m_dwOpenDirection =
        (flags & WVP_TRACK_RIGHTALIGN) ? WVP_POPUP_OPENLEFT | WVP_POPUP_OPENBELOW : WVP_POPUP_OPENBELOW;

    CWVPMouseManager* mouse = WVPMouseManager();
    if (recursive)
    {
        // Bars already locked stay open beneath the new popup. The lock taken here is released
        // after the message loop, also when the popup did not open.
        mouse->CloseUnlockedTrackedBars();
        mouse->LockTrackedBars(TRUE);
    }
    else
    {
        mouse->CloseTrackedBars();
        ::ReleaseCapture();
    }
    mouse->m_bSwallowButtonUp = TRUE;
    pPopup->m_ptPopup = CPoint(x, y);
    pPopup->m_rcExclude = exclude ? CRect(*exclude) : CRect(0, 0, 0, 0);

    // Handlers run by the message loop may release the popup, yet its members are still used after
    // the loop. This reference keeps it alive until then.
    pPopup->InternalAddRef();
    // Without a control, Popup leaves the point, rectangle and direction set above untouched.
    if (pPopup->Popup(nullptr, FALSE))
        pPopup->PumpTrackingMessages();
    else
        result = 0;
    if (recursive)
        mouse->LockTrackedBars(FALSE);
    // The pointer refers to a local variable, so it must not outlive this call.
    pPopup->m_pReturnCommand = nullptr;
    pPopup->m_bNoNotify = FALSE;
    pPopup->InternalRelease();
    return result;
}

// Shows a plain menu handle as a popup bar. FALSE means no paint manager was available and nothing
// was shown; TRUE means the request was dealt with, and pResult, which must not be null, holds the
// tracking result.
BOOL AFX_CDECL CWVPPopupBar::TrackMenu(HMENU hMenu, UINT nFlags, int x, int y, CWnd* pWnd, int nIDToolBar,
                                       BOOL bNoNotify, BOOL* pResult)
{
    if (!CWVPPaintManager::GetCurrent())
        CWVPPaintManager::SetTheme(wvpThemeDefault);
    if (!CWVPPaintManager::GetCurrent())
        return FALSE;
    // Having no manager, this popup takes its reading direction from the image manager in Create
    // and is closed through the mouse manager in ReturnTrackedCommand.
    CWVPPopupBar* pPopup = CreatePopupBar(nullptr);
    if (!pPopup->LoadMenu(CMenu::FromHandle(hMenu), TRUE))
    {
        pPopup->InternalRelease();
        *pResult = 0;
        return TRUE;
    }
    // The tool bar's pictures become the items' icons.
    if (nIDToolBar)
    {
        CWVPImageManager* pImages = new CWVPImageManager;
        // After a successful load the popup takes over the new image manager; after a failed one
        // it has to be released here.
        if (pImages->LoadToolbar(UINT(nIDToolBar)))
            pPopup->SetImageManager(pImages);
        else
            pImages->InternalRelease();
    }
    if (bNoNotify)
        nFlags |= WVP_TRACK_NONOTIFY;
    *pResult = TrackPopupBar(pPopup, nFlags, x, y, pWnd ? pWnd->GetSafeHwnd() : nullptr);
    // Gives up the reference from CreatePopupBar; TrackPopupBar has already released the one it
    // took for itself.
    pPopup->InternalRelease();
    return TRUE;
}
