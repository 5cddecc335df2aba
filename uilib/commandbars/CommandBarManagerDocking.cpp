// The manager's tool bars: creating the frame's dock bars, adding, docking, floating and removing
// bars, and saving and loading where they are.
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/ControlCustomizeItem.h"
#include "uilib/commandbars/ControlToolbars.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/DockBar.h"
#include "uilib/commandbars/DockContext.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/MonitorHelper.h"
#include "uilib/foundation/PropExchange.h"

#include <algorithm>
#include <vector>

namespace
{
const DWORD kDockAlignments[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
// Version of the saved bar state; 2 adds whether each bar keeps its row and the width a floating
// bar was laid out at (0: by itself). A state of version 1 loads with every bar free to share a
// row, and a floating bar laid out at its window's width.
const long kBarStateVersion = 2;

// The gap between floating bars placed beside each other, and between the first and the docks.
const int kFloatingGap = 8;

// Where a rectangle of this size lies wholly in a work area (its top-left corner where it does
// not fit), starting from a wanted corner that may be anywhere a saved state says: 64-bit sums.
CRect FitIntoWorkArea(LONGLONG left, LONGLONG top, CSize size, const CRect& work)
{
    const LONGLONG x = std::max<LONGLONG>(work.left, std::min<LONGLONG>(left, LONGLONG(work.right) - size.cx));
    const LONGLONG y = std::max<LONGLONG>(work.top, std::min<LONGLONG>(top, LONGLONG(work.bottom) - size.cy));
    return CRect(CPoint(int(x), int(y)), size);
}

BOOL AcceptsPoint(CWVPDockBar* pDockBar, CPoint pt)
{
    if (!pDockBar || !::IsWindow(pDockBar->m_hWnd) || !(pDockBar->GetDockStyle() & CBRS_ALIGN_ANY))
        return FALSE;
    CRect rc;
    pDockBar->GetWindowRect(&rc);
    return rc.left - WVP_DOCK_REACH < pt.x && pt.x < rc.right + WVP_DOCK_REACH && rc.top - WVP_DOCK_REACH < pt.y &&
           pt.y < rc.bottom + WVP_DOCK_REACH;
}
} // namespace

BOOL CWVPCommandBarManager::Create(CFrameWnd* pFrame)
{
    if (!pFrame || !::IsWindow(pFrame->m_hWnd))
        return FALSE;
    m_hwndSite = pFrame->m_hWnd;
    for (int i = 0; i < 4; ++i)
    {
        if (m_pDockBars[i])
            continue;
        auto* pDockBar = static_cast<CWVPDockBar*>(RUNTIME_CLASS(CWVPDockBar)->CreateObject());
        if (!pDockBar->Create(pFrame, kDockAlignments[i], this))
        {
            delete pDockBar;
            return FALSE;
        }
        m_pDockBars[i] = pDockBar;
    }
    return TRUE;
}

void CWVPCommandBarManager::ReleaseDockedBars()
{
    while (m_ownedBars.GetSize())
        RemoveCommandBar(m_ownedBars[m_ownedBars.GetSize() - 1]);
    for (CWVPDockBar*& pDockBar : m_pDockBars)
    {
        delete pDockBar;
        pDockBar = nullptr;
    }
}

void CWVPCommandBarManager::AddCommandBar(CWVPCommandBar* pBar)
{
    if (!pBar || FindIndex(pBar) >= 0)
        return;
    AddBar(pBar);
    m_ownedBars.Add(pBar);
    pBar->SetOwnerSite(m_hwndSite);
}

CWVPToolBar* CWVPCommandBarManager::AddToolBar(LPCWSTR caption, UINT id, BOOL tearOff)
{
    auto* pBar = static_cast<CWVPToolBar*>(RUNTIME_CLASS(CWVPToolBar)->CreateObject());
    pBar->SetTitle(caption ? caption : L"");
    pBar->SetBarID(id);
    pBar->SetTearOff(tearOff);
    AddCommandBar(pBar);
    pBar->SetVisible(TRUE);
    if (!DockCommandBarAt(pBar, wvpBarTop))
    {
        RemoveCommandBar(pBar);
        return nullptr;
    }
    // A bar added has its place at once: the program may ask for it. (Only the bar added moves.)
    RelayoutFrameIfDelayed();
    return pBar;
}

int CWVPCommandBarManager::FindIndex(CWVPCommandBar* pBar) const
{
    for (int i = 0; i < GetBarCount(); ++i)
        if (m_bars[i] == pBar)
            return i;
    return -1;
}

CWVPCommandBar* CWVPCommandBarManager::FindCommandBar(UINT barId) const
{
    if (barId == 0)
        return nullptr;
    for (int i = 0; i < GetBarCount(); ++i)
        if (m_bars[i]->GetBarID() == barId)
            return m_bars[i];
    return nullptr;
}

void CWVPCommandBarManager::ToggleVisible(int index)
{
    if (CWVPCommandBar* pBar = GetBar(index))
        pBar->SetVisible(!pBar->IsVisible());
    m_pOptions->bLayoutChanged = TRUE;
}

void CWVPCommandBarManager::RemoveCommandBar(CWVPCommandBar* pBar)
{
    const int index = FindIndex(pBar);
    if (index < 0)
        return;
    // Out of the manager's lists first, its reference kept in hand: hiding a torn-off bar asks
    // for its removal again, which then finds nothing left to remove (and frees nothing in use).
    RemoveBar(pBar);
    BOOL owned = FALSE;
    for (INT_PTR i = 0; i < m_ownedBars.GetSize() && !owned; ++i)
        if (m_ownedBars[i] == pBar)
        {
            m_ownedBars.RemoveAt(i);
            owned = TRUE;
        }
    if (::IsWindow(pBar->m_hWnd))
        ::ShowWindow(pBar->m_hWnd, SW_HIDE);
    auto* pToolBar = DYNAMIC_DOWNCAST(CWVPToolBar, pBar);
    if (pToolBar)
    {
        pToolBar->SetVisible(FALSE);
        if (CWVPDockBar* pDockBar = pToolBar->GetDockBar())
        {
            pDockBar->RemoveCommandBar(pToolBar);
            pToolBar->SetDockBar(nullptr);
            RelayoutFrame(FALSE);
        }
    }
    OnCommandBarRemoved(pBar);
    pBar->EndTracking();
    if (::IsWindow(pBar->m_hWnd))
        pBar->DestroyWindow();
    if (owned)
        pBar->InternalRelease();
}

BOOL CWVPCommandBarManager::DockCommandBar(CWVPToolBar* pBar, LPCRECT lpRect, CWVPDockBar* pDockBar)
{
    if (!pBar || !pDockBar)
        return FALSE;
    if (!pBar->CreateToolBar(CWnd::FromHandle(m_hwndSite), FALSE))
        return FALSE;
    pDockBar->DockCommandBar(pBar, lpRect);
    pBar->m_barPosition = pDockBar->GetPosition();
    return TRUE;
}

BOOL CWVPCommandBarManager::DockCommandBarAt(CWVPToolBar* pBar, int position)
{
    return DockCommandBar(pBar, nullptr, GetDockBar(position));
}

BOOL CWVPCommandBarManager::DetachFloating(CWVPToolBar* pBar, CRect& rcBefore)
{
    // Where the bar is on the screen now: taking it off its dock bar keeps only its place there.
    rcBefore.SetRectEmpty();
    if (pBar && ::IsWindow(pBar->m_hWnd))
        pBar->GetWindowRect(&rcBefore);
    if (!pBar || !pBar->CreateToolBar(CWnd::FromHandle(m_hwndSite), TRUE))
        return FALSE;
    if (CWVPDockBar* pDockBar = pBar->GetDockBar())
    {
        pDockBar->RemoveCommandBar(pBar);
        pBar->SetDockBar(nullptr);
    }
    pBar->m_barPosition = wvpBarFloating;
    return TRUE;
}

BOOL CWVPCommandBarManager::FloatCommandBar(CWVPToolBar* pBar)
{
    CRect rcBefore;
    if (!DetachFloating(pBar, rcBefore))
        return FALSE;
    PlaceFloatingBar(pBar);
    return TRUE;
}

CRect CWVPCommandBarManager::GetFloatingRoom() const
{
    // The frame's client on the screen, less the dock bars at its edges as they were laid out last.
    CRect room;
    if (!::IsWindow(m_hwndSite))
        return room;
    ::GetClientRect(m_hwndSite, &room);
    ::MapWindowPoints(m_hwndSite, nullptr, reinterpret_cast<POINT*>(&room), 2);
    room.NormalizeRect();
    const CPoint middle = room.CenterPoint();
    for (CWVPDockBar* pDockBar : m_pDockBars)
    {
        if (!pDockBar || !::IsWindow(pDockBar->m_hWnd) || !::IsWindowVisible(pDockBar->m_hWnd))
            continue;
        CRect dock;
        pDockBar->GetWindowRect(&dock);
        if (dock.IsRectEmpty())
            continue;
        // Which edge a dock bar stands at, as the screen shows it: a right-to-left frame shows its
        // left dock bar at its right edge.
        if (pDockBar->GetDockStyle() & CBRS_ALIGN_TOP)
            room.top = std::max(room.top, dock.bottom);
        else if (pDockBar->GetDockStyle() & CBRS_ALIGN_BOTTOM)
            room.bottom = std::min(room.bottom, dock.top);
        else if (dock.CenterPoint().x < middle.x)
            room.left = std::max(room.left, dock.right);
        else
            room.right = std::min(room.right, dock.left);
    }
    return room;
}

void CWVPCommandBarManager::PlaceFloatingBar(CWVPToolBar* pBar)
{
    // Laid out to show its caption and controls, at the frame's reading-side top corner of the room
    // between the dock bars, where it covers no docked bar; then moved clear of the other floating
    // bars, down a column and on to the next column away from the reading side.
    const CSize size = pBar->CalcFloatingLayout();
    const bool rightToLeft = IsLayoutRTL() != FALSE;
    CRect room = GetFloatingRoom();
    room.DeflateRect(kFloatingGap, kFloatingGap);
    const CPoint corner(rightToLeft ? room.right - size.cx : room.left, room.top);
    const CRect work = WVPMonitorHelper().GetWorkAreaNearestPoint(corner);
    // Where the room holds the bar, its columns end at the room's bottom; else at the work area's.
    const LONG columnEnd = room.Height() >= size.cy ? std::min(room.bottom, work.bottom) : work.bottom;
    CRect rc = FitIntoWorkArea(corner.x, corner.y, size, work);
    const int columnTop = rc.top;
    // The other floating bars shown, each with half the gap round it, asked of the window system
    // once: each step looks at all of them, and a bar floated beside many met one after another.
    std::vector<CRect> others;
    for (int i = 0; i < GetBarCount(); ++i)
    {
        auto* pOther = DYNAMIC_DOWNCAST(CWVPToolBar, m_bars[i]);
        if (!pOther || pOther == pBar || !pOther->IsFloating() || !::IsWindowVisible(pOther->m_hWnd))
            continue;
        CRect other;
        pOther->GetWindowRect(&other);
        other.InflateRect(kFloatingGap / 2, kFloatingGap / 2);
        others.push_back(other);
    }
    // Each step passes one bar it met, so the steps are bounded by the bars.
    for (size_t step = 0; step <= 2 * others.size(); ++step)
    {
        CRect met;
        for (const CRect& other : others)
        {
            CRect overlap;
            if (overlap.IntersectRect(&other, &rc))
            {
                met = other;
                break;
            }
        }
        if (met.IsRectNull())
            break;
        // Below the bar it met, a half gap past its half gap, where the column holds it whole; else
        // at the top of the next column.
        if (LONGLONG(met.bottom) + kFloatingGap / 2 + size.cy <= columnEnd)
            rc = CRect(CPoint(rc.left, met.bottom + kFloatingGap / 2), size);
        else if (rightToLeft)
            rc = FitIntoWorkArea(LONGLONG(met.left) - kFloatingGap / 2 - size.cx, columnTop, size, work);
        else
            rc = FitIntoWorkArea(LONGLONG(met.right) + kFloatingGap / 2, columnTop, size, work);
    }
    pBar->MoveWindow(&rc, TRUE);
    pBar->GetDockContext()->m_ptFloating = rc.TopLeft();
}

CWVPDockBar* CWVPCommandBarManager::CanDock(CPoint pt, CWVPDockBar* pCurrent) const
{
    if (pCurrent && AcceptsPoint(pCurrent, pt))
        return pCurrent;
    for (CWVPDockBar* pDockBar : m_pDockBars)
        if (AcceptsPoint(pDockBar, pt))
            return pDockBar;
    return nullptr;
}

void CWVPCommandBarManager::RecalcFrameLayout()
{
    CWnd* pSite = CWnd::FromHandlePermanent(m_hwndSite);
    auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pSite);
    if (!pFrame || !(pFrame->m_nIdleFlags & CFrameWnd::idleLayout))
        return;
    pFrame->RecalcLayout(FALSE);
    pFrame->m_nIdleFlags &= ~CFrameWnd::idleLayout;
}

void CWVPCommandBarManager::RecalcFrameLayoutNow()
{
    auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(m_hwndSite));
    if (pFrame)
    {
        pFrame->RecalcLayout(FALSE);
        pFrame->m_nIdleFlags &= ~CFrameWnd::idleLayout;
    }
}

BOOL CWVPCommandBarManager::IsLayoutRTL() const
{
    if (::IsWindow(m_hwndSite) && (::GetWindowLongW(m_hwndSite, GWL_EXSTYLE) & WS_EX_LAYOUTRTL))
        return TRUE;
    return m_bRightToLeft;
}

CWVPCommandBarManager::CLayoutHold::CLayoutHold(CWVPCommandBarManager* pManager) : m_pManager(pManager)
{
    ++m_pManager->m_nLayoutHolds;
}

CWVPCommandBarManager::CLayoutHold::~CLayoutHold()
{
    if (--m_pManager->m_nLayoutHolds > 0 || !m_pManager->m_bLayoutHeld)
        return;
    m_pManager->m_bLayoutHeld = FALSE;
    m_pManager->RelayoutFrame(FALSE);
}

void CWVPCommandBarManager::RelayoutFrame(BOOL notify)
{
    if (m_nLayoutHolds > 0)
    {
        m_bLayoutHeld = TRUE;
        return;
    }
    m_bLayoutDelayed = FALSE;
    auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(m_hwndSite));
    if (pFrame)
        pFrame->RecalcLayout(notify);
}

void CWVPCommandBarManager::DelayRelayoutFrame()
{
    if (m_nLayoutHolds > 0)
    {
        m_bLayoutHeld = TRUE;
        return;
    }
    if (m_bLayoutDelayed)
        return;
    CWVPDockBar* pTop = m_pDockBars[0];
    if (!pTop || !::IsWindow(pTop->m_hWnd) || !pTop->PostDelayedLayout())
    {
        RelayoutFrame(FALSE);
        return;
    }
    m_bLayoutDelayed = TRUE;
}

void CWVPCommandBarManager::RelayoutFrameIfDelayed()
{
    if (m_bLayoutDelayed)
        RelayoutFrame(FALSE);
}

CWVPPopupBar* CWVPCommandBarManager::CreateContextMenu()
{
    CWVPPopupBar* pPopup = CWVPPopupBar::CreatePopupBar(this);
    CWVPControlToolbars::AddToolbarItems(pPopup, 0, WVP_ID_TOOLBARLIST, TRUE, FALSE);
    return pPopup;
}

void CWVPCommandBarManager::ShowContextMenu(CPoint ptScreen)
{
    CWVPPopupBar* pPopup = CreateContextMenu();
    if (pPopup->GetControlCount() > 0)
        CWVPPopupBar::TrackPopupBar(pPopup, 0, ptScreen.x, ptScreen.y, m_hwndSite);
    pPopup->InternalRelease();
}

void CWVPCommandBarManager::FillExpandPopup(CWVPToolBar* pBar, CWVPCommandBar* pPopup)
{
    if (pBar)
        pBar->AddHiddenControlsToPopup(pPopup);
}

void CWVPCommandBarManager::FillCustomizePopup(CWVPToolBar* pBar, CWVPCommandBar* pPopup)
{
    CWVPControlCustomizeItem::AddItems(pBar, pPopup);
}

void CWVPCommandBarManager::OnCommandBarRemoved(CWVPCommandBar*)
{
}

void CWVPCommandBarManager::SaveBarState(CWVPPropExchange* pPX)
{
    long version = kBarStateVersion;
    WVPExchangeLong(pPX, L"Version", version);
    std::vector<CWVPToolBar*> bars;
    for (int i = 0; i < GetBarCount(); ++i)
        if (auto* pBar = DYNAMIC_DOWNCAST(CWVPToolBar, m_bars[i]))
            if (pBar->GetBarID())
                bars.push_back(pBar);
    long count = long(bars.size());
    WVPExchangeLong(pPX, L"Count", count);
    for (CWVPToolBar* pBar : bars)
    {
        long id = long(pBar->GetBarID());
        long position = pBar->GetPosition();
        BOOL visible = pBar->IsVisible();
        CRect rcWindow(0, 0, 0, 0);
        if (::IsWindow(pBar->m_hWnd))
            pBar->GetWindowRect(&rcWindow);
        CRect rcDocked = pBar->GetDockContext()->m_rcLastDocked;
        long lastDock = pBar->GetDockContext()->m_nLastDockIndex;
        BOOL keepsRow = pBar->GetDockContext()->m_bKeepsRow;
        long floatWidth = pBar->m_nMRUFloatWidth;
        WVPExchangeLong(pPX, L"BarID", id);
        WVPExchangeLong(pPX, L"Position", position);
        WVPExchangeBool(pPX, L"Visible", visible, TRUE);
        WVPExchangeRect(pPX, L"WindowRect", rcWindow, CRect(0, 0, 0, 0));
        WVPExchangeRect(pPX, L"DockedRect", rcDocked, CRect(0, 0, 0, 0));
        WVPExchangeLong(pPX, L"LastDock", lastDock);
        WVPExchangeBool(pPX, L"KeepsRow", keepsRow, FALSE);
        WVPExchangeLong(pPX, L"FloatWidth", floatWidth);
    }
    // Each dock bar's rows: bar ids, 0 closing a row.
    for (CWVPDockBar* pDockBar : m_pDockBars)
    {
        std::vector<long> entries;
        for (int i = 1; pDockBar && i < pDockBar->GetCount(); ++i)
        {
            CWVPToolBar* pBar = pDockBar->GetAt(i);
            if (!pBar || pBar->GetBarID())
                entries.push_back(pBar ? long(pBar->GetBarID()) : 0);
        }
        long entryCount = long(entries.size());
        WVPExchangeLong(pPX, L"RowEntries", entryCount);
        for (long& entry : entries)
            WVPExchangeLong(pPX, L"Entry", entry);
    }
}

BOOL CWVPCommandBarManager::LoadBarState(CWVPPropExchange* pPX)
{
    // Everything is read into these records before any bar changes: a stream that ends early or
    // holds an impossible value leaves the bars where they are.
    struct SavedBar
    {
        long id = 0, position = 0, lastDock = 0, floatWidth = 0;
        BOOL visible = TRUE, keepsRow = FALSE;
        CRect rcWindow, rcDocked;
    };
    long version = 0, count = 0;
    if (!WVPExchangeLong(pPX, L"Version", version) || version < 1 || version > kBarStateVersion)
        return FALSE;
    if (!WVPExchangeLong(pPX, L"Count", count) || count < 0)
        return FALSE;
    // Grown as the records are read: a count alone never sizes anything.
    std::vector<SavedBar> records;
    for (long n = 0; n < count; ++n)
    {
        SavedBar& record = records.emplace_back();
        if (!WVPExchangeLong(pPX, L"BarID", record.id) || !WVPExchangeLong(pPX, L"Position", record.position) ||
            !WVPExchangeBool(pPX, L"Visible", record.visible, TRUE) ||
            !WVPExchangeRect(pPX, L"WindowRect", record.rcWindow, CRect(0, 0, 0, 0)) ||
            !WVPExchangeRect(pPX, L"DockedRect", record.rcDocked, CRect(0, 0, 0, 0)) ||
            !WVPExchangeLong(pPX, L"LastDock", record.lastDock) ||
            (version >= 2 && (!WVPExchangeBool(pPX, L"KeepsRow", record.keepsRow, FALSE) ||
                              !WVPExchangeLong(pPX, L"FloatWidth", record.floatWidth))))
            return FALSE;
    }
    std::vector<long> savedRows[4];
    for (std::vector<long>& entries : savedRows)
    {
        long entryCount = 0;
        if (!WVPExchangeLong(pPX, L"RowEntries", entryCount) || entryCount < 0)
            return FALSE;
        for (long n = 0; n < entryCount; ++n)
            if (!WVPExchangeLong(pPX, L"Entry", entries.emplace_back()))
                return FALSE;
    }

    struct Saved
    {
        CWVPToolBar* pBar;
        long position;
        BOOL visible;
        CRect rcWindow;
        // The width a user gave a floating bar: 0 where it laid itself out.
        LONGLONG floatWidth;
    };
    std::vector<Saved> saved;
    // The bars the layout places: in a row, or floating.
    std::vector<CWVPToolBar*> named;
    for (const SavedBar& record : records)
    {
        auto* pBar = DYNAMIC_DOWNCAST(CWVPToolBar, FindCommandBar(UINT(record.id)));
        if (!pBar)
            continue;
        pBar->GetDockContext()->m_rcLastDocked = record.rcDocked;
        pBar->GetDockContext()->m_bKeepsRow = record.keepsRow;
        if (record.lastDock >= wvpBarTop && record.lastDock <= wvpBarRight)
            pBar->GetDockContext()->m_nLastDockIndex = int(record.lastDock);
        // A bar that floated at the width its own layout chose (its caption's, as like as not,
        // not its buttons') comes back laid out by itself, in the shape it had, not at its
        // window's width; a state without the width tries that first.
        saved.push_back(
            Saved{pBar, record.position, record.visible, record.rcWindow, version >= 2 ? record.floatWidth : 0});
        if (record.position == wvpBarFloating)
            named.push_back(pBar);
    }
    {
        // Every bar changes here: the frame is laid out once, when all of them have.
        CLayoutHold hold(this);
        std::vector<CWVPToolBar*> rows[4];
        for (int side = 0; side < 4; ++side)
            for (long id : savedRows[side])
            {
                auto* pBar = id ? DYNAMIC_DOWNCAST(CWVPToolBar, FindCommandBar(UINT(id))) : nullptr;
                if (id && !pBar)
                    continue;
                if (pBar && !pBar->CreateToolBar(CWnd::FromHandle(m_hwndSite), FALSE))
                    continue;
                rows[side].push_back(pBar);
                if (pBar)
                    named.push_back(pBar);
            }
        for (int side = 0; side < 4; ++side)
            if (m_pDockBars[side])
                m_pDockBars[side]->RestoreRows(rows[side], named);
        for (const Saved& item : saved)
        {
            CWVPToolBar* pBar = item.pBar;
            // Floated where it was saved: no search for a place clear of the other floating bars,
            // which would look at every one of them for each.
            CRect rcBefore;
            if (item.position == wvpBarFloating && DetachFloating(pBar, rcBefore))
            {
                // In the shape it was saved in, where a work area can show it: laid out at the
                // width a user gave it, else by itself, else (where that gives another size than
                // the saved window's) at the saved window's width; the bar's own layout where none
                // of these fits. The saved corner, which may be anything a damaged stream or a
                // larger screen left, comes into the nearest monitor's work area. Sums in 64 bits.
                const CRect work = WVPMonitorHelper().GetWorkAreaNearestPoint(item.rcWindow.TopLeft());
                auto fits = [&work](LONGLONG width) { return width > 0 && width <= work.Width(); };
                pBar->m_nMRUFloatWidth = fits(item.floatWidth) ? int(item.floatWidth) : 0;
                CSize size = pBar->CalcFloatingLayout();
                const LONGLONG windowWidth = LONGLONG(item.rcWindow.right) - item.rcWindow.left;
                const LONGLONG windowHeight = LONGLONG(item.rcWindow.bottom) - item.rcWindow.top;
                if (!pBar->m_nMRUFloatWidth && fits(windowWidth) && (size.cx != windowWidth || size.cy != windowHeight))
                {
                    pBar->m_nMRUFloatWidth = int(windowWidth);
                    size = pBar->CalcFloatingLayout();
                }
                const CRect rc = FitIntoWorkArea(item.rcWindow.left, item.rcWindow.top, size, work);
                pBar->MoveWindow(&rc, TRUE);
                // A bar that floated already has its controls elsewhere now: drawn again whole (a
                // window made narrower asks for no paint, a taller one only for its new strip).
                pBar->Redraw();
                pBar->GetDockContext()->m_ptFloating = rc.TopLeft();
            }
            pBar->SetVisible(item.visible);
        }
    }
    RelayoutFrame(FALSE);
    m_pOptions->bLayoutChanged = FALSE;
    return TRUE;
}
