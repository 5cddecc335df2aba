/*
 * Installs a mouse hook for one thread and, while command bars are being tracked, ends their
 * tracking on a click outside them. The hook first drops swallowed releases and repeated moves,
 * then gives the message to PreviewMouseMessage, which lets it pass over a tracked bar, trusted
 * window or input-method window and otherwise routes it to the bars. Ending a bar's tracking
 * normally takes it off the list, so the loops re-read the list's size. The last mouse point is
 * shared by all threads; the list and hook belong to one manager. Mouse-leave watching runs
 * separately, on a timer.
 */
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/foundation/DrawHelpers.h"

#include <atomic>

namespace
{
CThreadLocal<CWVPMouseManager> g_mouseManager;

// The last mouse point any thread's hook saw, to drop repeated moves; (-1, -1) for none.
std::atomic<LONG> g_lastMouseX(-1);
std::atomic<LONG> g_lastMouseY(-1);

void SetLastMousePoint(LONG x, LONG y)
{
    g_lastMouseX.store(x);
    g_lastMouseY.store(y);
}

BOOL IsButtonDown(UINT message)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return TRUE;
    default:
        return FALSE;
    }
}
} // namespace

CWVPMouseManager* AFX_CDECL WVPMouseManager()
{
    return g_mouseManager.GetData();
}

CWVPMouseManager* AFX_CDECL WVPMouseManagerNA()
{
    return g_mouseManager.GetDataNA();
}

CWVPMouseManager::CWVPMouseManager()
    : m_nLock(0), m_pHoverBar(nullptr), m_bExpandedPopups(FALSE), m_bSwallowButtonUp(FALSE), m_hMouseHook(nullptr),
      m_hwndWatched(nullptr)
{
    // The hook covers only the calling thread, so the manager must be made on the thread whose
    // bars it serves.
    m_hMouseHook = ::SetWindowsHookExW(WH_MOUSE, MouseHookProc, nullptr, ::GetCurrentThreadId());
}

CWVPMouseManager::~CWVPMouseManager()
{
    if (m_hMouseHook)
        ::UnhookWindowsHookEx(m_hMouseHook);
    m_hMouseHook = nullptr;
    m_arrTracked.RemoveAll();
    m_arrTrusted.RemoveAll();
}

void CWVPMouseManager::AddTrackedBar(CWVPCommandBar* pBar)
{
    // Only the first bar of a tracking session gets here with an empty list; a selection left on
    // another bar is cleared before the tracked bar takes over.
    if (m_arrTracked.GetSize() == 0 && m_pHoverBar && m_pHoverBar != pBar)
        m_pHoverBar->ClearSelection();
    if (!IsTrackedBar(pBar))
        m_arrTracked.Add(pBar);
}

void CWVPMouseManager::RemoveTrackedBar(CWVPCommandBar* pBar)
{
    for (INT_PTR i = 0; i < m_arrTracked.GetSize(); ++i)
    {
        if (m_arrTracked[i] == pBar)
        {
            m_arrTracked.RemoveAt(i);
            // Once no bar is tracked, the cursor is set again so that the window under it gets a
            // move without the user touching the mouse.
            if (m_arrTracked.GetSize() == 0)
                RefreshCursorPosition();
            break;
        }
    }
    // Cleared even when the bar was not in the list, so that a pending swallow does not outlast
    // the removal and eat an unrelated release.
    m_bSwallowButtonUp = FALSE;
}

void CWVPMouseManager::CloseTrackedBars()
{
    // The first bar is fetched afresh each round, because ending one bar may take others off the
    // list with it.
    while (m_arrTracked.GetSize() > 0)
    {
        CWVPCommandBar* pBar = m_arrTracked[0];
        pBar->EndTracking();
        // A bar that could not leave the list must not keep the loop going.
        if (m_arrTracked.GetSize() > 0 && m_arrTracked[0] == pBar)
            m_arrTracked.RemoveAt(0);
    }
}

void CWVPMouseManager::CloseUnlockedTrackedBars()
{
    if (m_arrTracked.GetSize() == 0 || m_arrTracked[0]->GetLockCount() <= 0)
        return;
    for (INT_PTR i = 0; i < m_arrTracked.GetSize(); ++i)
    {
        CWVPCommandBar* pBar = m_arrTracked[i];
        if (pBar->GetLockCount() == 0)
        {
            pBar->EndTracking();
            // When the bar has left the list, the next one has slid into its place, so the index
            // steps back. With A locked and B and C unlocked, ending B at 1 moves C to 1; i drops
            // to 0 and the loop's step returns it to 1.
            if (i < m_arrTracked.GetSize() && m_arrTracked[i] != pBar)
                --i;
        }
    }
}

void CWVPMouseManager::LockTrackedBars(BOOL lock)
{
    // The count changes on the bars tracked at this moment, so each lock needs its unlock while
    // the same bars are in the list.
    for (INT_PTR i = 0; i < m_arrTracked.GetSize(); ++i)
        m_arrTracked[i]->m_nLockCount += lock ? 1 : -1;
}

BOOL CWVPMouseManager::IsTrackedBar(CWVPCommandBar* pBar) const
{
    for (INT_PTR i = 0; i < m_arrTracked.GetSize(); ++i)
        if (m_arrTracked[i] == pBar)
            return TRUE;
    return FALSE;
}

void CWVPMouseManager::AddTrustedWindow(HWND hWnd)
{
    m_arrTrusted.Add(hWnd);
}

void CWVPMouseManager::RemoveTrustedWindow(HWND hWnd)
{
    for (INT_PTR i = 0; i < m_arrTrusted.GetSize(); ++i)
        if (m_arrTrusted[i] == hWnd)
        {
            m_arrTrusted.RemoveAt(i);
            return;
        }
}

BOOL CWVPMouseManager::IsBarInputBlocked(CWVPCommandBar* pBar) const
{
    if (m_arrTracked.GetSize() == 0)
        return FALSE;
    return !pBar || pBar->GetLockCount() > 0 || !IsTrackedBar(pBar);
}

BOOL AFX_CDECL CWVPMouseManager::IsBarUnderPoint(CWVPCommandBar* pBar, POINT pt, HWND hwndUnder)
{
    if (!pBar || !pBar->GetSafeHwnd())
        return FALSE;
    // The second test catches windows inside the bar, such as a control's own child window, even
    // where the bar's hit test says no.
    return pBar->HitTestBar(pt) || (hwndUnder && ::IsChild(pBar->GetSafeHwnd(), hwndUnder));
}

CWVPCommandBar* CWVPMouseManager::TrackedBarFromPoint(POINT pt) const
{
    const HWND hwndUnder = ::WindowFromPoint(pt);
    // Runs from the last bar back, so that where popups overlap the innermost one wins.
    for (INT_PTR i = m_arrTracked.GetSize() - 1; i >= 0; --i)
        if (IsBarUnderPoint(m_arrTracked[i], pt, hwndUnder))
            return m_arrTracked[i];
    return nullptr;
}

BOOL CWVPMouseManager::IsInTrustedWindow(POINT pt) const
{
    for (INT_PTR i = 0; i < m_arrTrusted.GetSize(); ++i)
    {
        const HWND hWnd = m_arrTrusted[i];
        // A handle may outlive its window in this list, so it is tested before its rectangle is
        // used; a hidden window does not count either.
        if (::IsWindow(hWnd) && ::IsWindowVisible(hWnd) && WVPSafeWindowRect(hWnd).PtInRect(pt))
            return TRUE;
    }
    return FALSE;
}

BOOL AFX_CDECL CWVPMouseManager::IsImeWindow(HWND hWnd)
{
    return hWnd && (::GetClassLongW(hWnd, GCL_STYLE) & CS_IME) != 0;
}

BOOL CWVPMouseManager::IsClickOutsideTrackedBars(CWVPCommandBar* pAsking, const MSG* pMsg) const
{
    switch (pMsg->message)
    {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        break;
    default:
        return FALSE;
    }
    // Where the button went down, not where the pointer is now: on a busy machine it may already
    // have moved off the bar that was clicked.
    POINT pt = pMsg->pt;
    // A hit on an unlocked bar is inside. A hit on a locked bar is inside only if the asking bar
    // is locked too; for an unlocked or null asking bar the click goes on to the tests below and
    // can count as outside.
    if (CWVPCommandBar* pBar = TrackedBarFromPoint(pt))
    {
        if (pBar->GetLockCount() <= 0)
            return FALSE;
        if (pAsking && pAsking->GetLockCount() > 0)
            return FALSE;
    }
    // With nothing tracked there is no inside, so any of the button-downs above counts as outside.
    if (m_arrTracked.GetSize() == 0)
        return TRUE;
    if (IsInTrustedWindow(pt))
        return FALSE;
    if (IsImeWindow(::WindowFromPoint(pt)))
        return FALSE;
    return TRUE;
}

void AFX_CDECL CWVPMouseManager::RefreshCursorPosition()
{
    // Forgotten before the cursor is set, or the hook could take the resulting move for a repeat
    // and drop it.
    SetLastMousePoint(-1, -1);
    POINT pt;
    if (::GetCursorPos(&pt))
        ::SetCursorPos(pt.x, pt.y);
}

// Only one window per manager is watched. Moving to another sends the old one its WM_MOUSELEAVE at
// once, without waiting for the timer; null just ends the watching.
void CWVPMouseManager::WatchMouseLeave(HWND hWnd)
{
    if (hWnd == m_hwndWatched)
        return;
    if (m_hwndWatched && ::IsWindow(m_hwndWatched))
    {
        ::KillTimer(m_hwndWatched, WVP_TIMER_MOUSELEAVE);
        ::SendMessageW(m_hwndWatched, WM_MOUSELEAVE, 0, 0);
    }
    m_hwndWatched = hWnd;
    if (hWnd)
        ::SetTimer(hWnd, WVP_TIMER_MOUSELEAVE, 50, MouseLeaveTimerProc);
}

BOOL AFX_CDECL CWVPMouseManager::IsTopParentActive(HWND hWnd)
{
    return CWVPDrawHelpers::IsTopParentActive(hWnd);
}

// Runs every 50 ms while a window is watched and ends its own timer when the cursor has left the
// window or the window is gone.
void CALLBACK CWVPMouseManager::MouseLeaveTimerProc(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    // An exception must not escape into the system code that calls this procedure.
    try
    {
        CWVPMouseManager* self = WVPMouseManager();
        if (!::IsWindow(hWnd))
        {
            ::KillTimer(hWnd, id);
            if (self->m_hwndWatched == hWnd)
                self->m_hwndWatched = nullptr;
            return;
        }
        RECT rc;
        ::GetWindowRect(hWnd, &rc);
        POINT pt;
        ::GetCursorPos(&pt);
        const LONG style = ::GetWindowLongW(hWnd, GWL_STYLE);
        // A child window also counts as left when its top parent loses activation, even with the
        // cursor still over it; top-level and popup windows are judged by position alone.
        const BOOL active = !::GetParent(hWnd) || (style & WS_POPUP) || IsTopParentActive(hWnd);
        if (::PtInRect(&rc, pt) && active)
            return;
        ::KillTimer(hWnd, id);
        if (self->m_hwndWatched == hWnd)
            self->m_hwndWatched = nullptr;
        ::PostMessageW(hWnd, WM_MOUSELEAVE, 0, 0);
    }
    catch (...)
    {
    }
}

void CWVPMouseManager::PreviewMouseMessage(UINT message, POINT pt)
{
    const HWND hwndUnder = ::WindowFromPoint(pt);
    for (INT_PTR i = m_arrTracked.GetSize() - 1; i >= 0; --i)
    {
        CWVPCommandBar* pBar = m_arrTracked[i];
        if (!IsBarUnderPoint(pBar, pt, hwndUnder))
            continue;
        // A click on a locked bar closes the unlocked popups; moves do not, nor does anything
        // while a button-up is waiting to be swallowed.
        if (pBar->GetLockCount() > 0 && message != WM_MOUSEMOVE && message != WM_NCMOUSEMOVE && !m_bSwallowButtonUp)
        {
            CloseUnlockedTrackedBars();
            // Replaces the point the hook has just stored, so that the next move at the same place
            // is not dropped as a repeat.
            SetLastMousePoint(0, 0);
        }
        return;
    }
    if (IsInTrustedWindow(pt) || IsImeWindow(hwndUnder))
        return;
    // Routing to one bar may close them all; the size is read again each round, so the loop then
    // ends.
    for (INT_PTR i = 0; i < m_arrTracked.GetSize(); ++i)
        RouteMouseToTrackedBar(m_arrTracked[i], message, pt);
}

void CWVPMouseManager::RouteMouseToTrackedBar(CWVPCommandBar* pBar, UINT message, POINT pt)
{
    switch (message)
    {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        // Unlocked bars hear of moves outside them too, in their own client coordinates.
        if (pBar->GetLockCount() <= 0 && pBar->GetSafeHwnd())
        {
            CPoint client(pt);
            ::ScreenToClient(pBar->GetSafeHwnd(), &client);
            pBar->OnMouseMove(0, client);
        }
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        // A release outside leaves the bars open while m_nLock is held; a press, handled below,
        // closes them regardless.
        if (m_nLock <= 0)
            CloseTrackedBars();
        break;
    default:
        if (IsButtonDown(message))
            CloseTrackedBars();
        break;
    }
}

LRESULT CALLBACK CWVPMouseManager::MouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Looked up without creating one, since making a manager would install another hook from
    // inside this one.
    CWVPMouseManager* self = WVPMouseManagerNA();
    const HHOOK hook = self ? self->m_hMouseHook : nullptr;
    try
    {
        const MOUSEHOOKSTRUCT* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        if (code == HC_ACTION && self && info)
        {
            const UINT message = UINT(wParam);
            const POINT pt = info->pt;
            // A new press cancels a swallow still pending, so that its own release gets through.
            if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
                self->m_bSwallowButtonUp = FALSE;
            if ((message == WM_LBUTTONUP || message == WM_NCLBUTTONUP) && self->m_bSwallowButtonUp)
            {
                self->m_bSwallowButtonUp = FALSE;
                return 1;
            }
            const BOOL tracking = self->m_arrTracked.GetSize() > 0;
            // A repeated move is eaten by returning 1: with bars tracked, a second move at (100,
            // 200) goes no further, while one at (101, 200) does.
            if (tracking && (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) && pt.x == g_lastMouseX.load() &&
                pt.y == g_lastMouseY.load())
                return 1;
            // Stored before the preview, because the preview may overwrite the point to let the
            // next move through.
            SetLastMousePoint(pt.x, pt.y);
            if (tracking)
                self->PreviewMouseMessage(message, pt);
        }
    }
    catch (...)
    {
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}
