/*
 * Gives window objects their searches through parents, owners, frames and children, their bar
 * layout, and helpers for text, styles, colours and scrolling. The work is done on window handles;
 * results go back to objects through FromHandle, or through FromHandlePermanent where a child
 * without a lasting C++ object is to be passed over. Idle updates travel down through
 * SendMessageToDescendants, while UpdateDialogControls asks a command target about the direct
 * children. RepositionBars sends one shared layout record to the bars in turn and fits a last pane
 * into the space they leave.
 */
#include "platform/mfc/Wnd.h"

#include <shellapi.h>

#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
// The HWND_ values are placement markers for SetWindowPos, not real windows, so these objects
// serve only as an insert-after argument.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

const wchar_t AFX_WND_CLASS[] = L"RwAfxWnd";

namespace
{
// One message for a whole walk. It lives on the sender's stack and travels by address in an
// LPARAM, which works because the walk ends before the sender returns.
struct DescendantMessage
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    BOOL onlyPermanent;
};

// Serves both as the system's enumeration callback and as a plain call for a single child. With
// onlyPermanent the message goes straight to the C++ object through AfxCallWndProc, and children
// without one are skipped.
BOOL CALLBACK SendToDescendant(HWND child, LPARAM data)
{
    const DescendantMessage& sent = *reinterpret_cast<const DescendantMessage*>(data);
    if (!sent.onlyPermanent)
        ::SendMessageW(child, sent.message, sent.wParam, sent.lParam);
    else if (CWnd* wnd = CWnd::FromHandlePermanent(child))
        AfxCallWndProc(wnd, child, sent.message, sent.wParam, sent.lParam);
    // FALSE would stop EnumChildWindows before the remaining windows got the message.
    return TRUE;
}

void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent)
{
    DescendantMessage sent = {message, wParam, lParam, onlyPermanent};
    // Every descendant, in the order of a walk down the window tree (each window before its own
    // children): the system lists each window's children in one go, where stepping from sibling to
    // sibling asks the window server once per step. The frames send this at every idle moment.
    if (deep)
    {
        ::EnumChildWindows(parent, SendToDescendant, LPARAM(&sent));
        // EnumChildWindows has covered the direct children too, so falling into the loop below
        // would send them the message twice.
        return;
    }
    for (HWND child = ::GetTopWindow(parent); child; child = ::GetNextWindow(child, GW_HWNDNEXT))
        SendToDescendant(child, LPARAM(&sent));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Family

CWnd* CWnd::GetOwner() const
{
    // An owner set explicitly in m_hWndOwner wins over the window's parent.
    return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent();
}

// The search starts at the parent, so a frame never finds itself here; GetTopLevelFrame relies on
// this to climb from frame to frame.
CFrameWnd* CWnd::GetParentFrame() const
{
    if (!m_hWnd)
        return nullptr;
    for (CWnd* parent = GetParent(); parent; parent = parent->GetParent())
    {
        if (parent->IsFrameWnd())
            return static_cast<CFrameWnd*>(parent);
    }
    return nullptr;
}

// The system's GetParent answers with the owner for a popup window, so this climb passes from a
// dialog to the window that owns it and on to the top.
CWnd* CWnd::GetTopLevelParent() const
{
    if (!m_hWnd)
        return nullptr;
    HWND top = m_hWnd;
    for (HWND parent = top; parent; parent = ::GetParent(parent))
        top = parent;
    return FromHandle(top);
}

// Follows owner links only. A window without an owner, such as a child window, is its own answer.
CWnd* CWnd::GetTopLevelOwner() const
{
    if (!m_hWnd)
        return nullptr;
    HWND owner = m_hWnd;
    for (HWND next = owner; next; next = ::GetWindow(next, GW_OWNER))
        owner = next;
    return FromHandle(owner);
}

CWnd* CWnd::GetParentOwner() const
{
    if (!m_hWnd)
        return nullptr;
    HWND hWnd = m_hWnd;
    // Climb while the window is a child: the first window that is not a child is the answer.
    while (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD)
    {
        HWND parent = ::GetParent(hWnd);
        if (!parent)
            break;
        hWnd = parent;
    }
    return FromHandle(hWnd);
}

// Starts at the window itself if it is a frame, else at the nearest frame above, and climbs until
// no frame is left. A view in an MDI child thus leads first to the child frame, then to the main
// frame. Null when no frame is found.
CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (!m_hWnd)
        return nullptr;
    CWnd* wnd = const_cast<CWnd*>(this);
    CFrameWnd* frame = wnd->IsFrameWnd() ? static_cast<CFrameWnd*>(wnd) : GetParentFrame();
    while (frame)
    {
        CFrameWnd* next = frame->GetParentFrame();
        if (!next)
            break;
        frame = next;
    }
    return frame;
}

// Finds the window that should own a modal window. Without a usable parent the main window stands
// in; topLevel, if given, receives the end of the owner chain, or null when there is no window at
// all.
CWnd* PASCAL CWnd::GetSafeOwner(CWnd* parent, HWND* topLevel)
{
    HWND hWnd = parent ? parent->GetSafeHwnd() : nullptr;
    if (!hWnd)
    {
        CWnd* main = AfxGetMainWnd();
        hWnd = main ? main->GetSafeHwnd() : nullptr;
    }
    // The owner of a modal window is the top-level window over the given one.
    while (hWnd && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    HWND top = hWnd;
    for (HWND next = top; next; next = ::GetWindow(next, GW_OWNER))
        top = next;
    if (topLevel)
        *topLevel = top;
    // With no parent named, the new window belongs over the popup last active, such as a dialog
    // already open on the main window. A parent the caller named is kept.
    if (!parent && hWnd)
        hWnd = ::GetLastActivePopup(hWnd);
    return FromHandle(hWnd);
}

CWnd* CWnd::GetDescendantWindow(int id, BOOL onlyPermanent) const
{
    HWND child = ::GetDlgItem(m_hWnd, id);
    if (child)
    {
        if (::GetTopWindow(child) == nullptr || !onlyPermanent)
        {
            CWnd* wnd = onlyPermanent ? FromHandlePermanent(child) : FromHandle(child);
            if (wnd)
                return wnd;
        }
    }
    // The direct children did not settle it, so each child's own subtree is searched in z-order,
    // depth first, and the first match ends the search.
    for (HWND next = ::GetTopWindow(m_hWnd); next; next = ::GetNextWindow(next, GW_HWNDNEXT))
    {
        CWnd* wnd = FromHandle(next)->GetDescendantWindow(id, onlyPermanent);
        if (wnd)
            return wnd;
    }
    return nullptr;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent)
{
    SendToDescendants(m_hWnd, message, wParam, lParam, deep, onlyPermanent);
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler)
{
    // One state and one probe object serve all children: the probe merely borrows each handle in
    // turn, so no wrapper is needed per control.
    CCmdUI state;
    CWnd probe;
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT))
    {
        probe.m_hWnd = child;
        state.m_pOther = &probe;
        state.m_nID = (UINT)::GetDlgCtrlID(child);
        // Controls with the framework's own idle update (bars) update themselves, and so do
        // controls with a reflected update handler (asked directly, without routing).
        if (CWnd* permanent = FromHandlePermanent(child))
        {
            if (permanent->SendMessage(WM_IDLEUPDATECMDUI, (WPARAM)disableIfNoHandler, 0) != 0)
                continue;
            // The packed code holds 0xFFFF in the low word and the reflected WM_COMMAND in the
            // high word. Naming CWnd:: bypasses any override of OnCmdMsg, which could route the
            // query elsewhere.
            if (permanent->CWnd::OnCmdMsg(0, (int)MAKELONG(0xFFFF, WM_REFLECT_BASE + WM_COMMAND), &state, nullptr))
                continue;
        }
        // Command buttons follow the "disable without handler" rule; other controls keep their state.
        BOOL isCommandButton = FALSE;
        if (::SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
        {
            // Check boxes and radio buttons report DLGC_BUTTON as well; the low four style bits
            // hold the button type and tell them from push buttons.
            UINT style = (UINT)::GetWindowLongW(child, GWL_STYLE) & 0x0F;
            isCommandButton =
                style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON || style == BS_USERBUTTON || style == BS_OWNERDRAW;
        }
        state.DoUpdate(target, disableIfNoHandler && isCommandButton);
    }
    // Drops the borrowed handle, so that the probe is not destroyed while still holding a child's
    // window.
    probe.m_hWnd = nullptr;
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    DWORD style = GetStyle();
    HWND center = alternateOwner ? alternateOwner->m_hWnd : nullptr;
    if (!center)
        center = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    // A hidden or minimized owner has no useful position on screen, so a top-level window is then
    // centred in the monitor's work area.
    if (center && !(style & WS_CHILD))
    {
        DWORD centerStyle = (DWORD)::GetWindowLongW(center, GWL_STYLE);
        if (!(centerStyle & WS_VISIBLE) || (centerStyle & WS_MINIMIZE))
            center = nullptr;
    }

    CRect dialog;
    GetWindowRect(&dialog);
    CRect area;
    CRect centerRect;
    if (!(style & WS_CHILD))
    {
        HMONITOR monitor = ::MonitorFromWindow(center ? center : m_hWnd, MONITOR_DEFAULTTONEAREST);
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        ::GetMonitorInfoW(monitor, &info);
        area = info.rcWork;
        if (center)
            ::GetWindowRect(center, &centerRect);
        else
            centerRect = area;
    }
    else
    {
        // A child is positioned in its parent's client coordinates, so the area and the centre
        // rectangle are both expressed in them.
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        if (center)
        {
            ::GetClientRect(center, &centerRect);
            ::MapWindowPoints(center, parent, (LPPOINT)&centerRect, 2);
        }
        else
            centerRect = area;
    }

    // With a centre window from 1700 to 1900, a dialog 400 wide and an area ending at 1920, left
    // is 1800 - 200 = 1600; its right edge would be 2000, so left becomes 1520. The left and top
    // limits are applied last, so a dialog larger than the area keeps its top left corner visible.
    int left = (centerRect.left + centerRect.right) / 2 - dialog.Width() / 2;
    int top = (centerRect.top + centerRect.bottom) / 2 - dialog.Height() / 2;
    if (left + dialog.Width() > area.right)
        left = area.right - dialog.Width();
    if (left < area.left)
        left = area.left;
    if (top + dialog.Height() > area.bottom)
        top = area.bottom - dialog.Height();
    if (top < area.top)
        top = area.top;
    ::SetWindowPos(m_hWnd, nullptr, left, top, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::RepositionBars(UINT idFirst, UINT idLast, UINT idLeftOver, UINT flags, LPRECT paramRect, LPCRECT clientRect,
                          BOOL stretch)
{
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = stretch;
    if (clientRect)
        layout.rect = *clientRect;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // A query gets no deferred-move handle; the null hDWP marks the layout as measuring only.
    layout.hDWP = (flags & reposQuery) ? nullptr : ::BeginDeferWindowPos(8);

    HWND leftOver = nullptr;
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT))
    {
        UINT id = (UINT)::GetDlgCtrlID(child);
        CWnd* wnd = FromHandlePermanent(child);
        // Tested before the id range, so the left-over pane is never asked to take space as a bar,
        // even if its id lies within the range.
        if (id == idLeftOver)
            leftOver = child;
        else if (wnd && id >= idFirst && id <= idLast)
            ::SendMessageW(child, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }

    if (flags & reposQuery)
    {
        // Report the space that is left (or, with stretching off, the total size) without moving anything.
        if (paramRect)
        {
            if (stretch)
                ::CopyRect(paramRect, &layout.rect);
            else
            {
                paramRect->left = paramRect->top = 0;
                paramRect->right = layout.sizeTotal.cx;
                paramRect->bottom = layout.sizeTotal.cy;
            }
        }
        return;
    }

    if (idLeftOver != 0 && leftOver && !(flags & reposNoPosLeftOver))
    {
        CRect rect = layout.rect;
        // With reposExtra, paramRect is input: margins taken off each side. A space of (0, 40,
        // 800, 600) with margins of 2 becomes (2, 42, 798, 598).
        if ((flags & reposExtra) && paramRect)
        {
            rect.left += paramRect->left;
            rect.top += paramRect->top;
            rect.right -= paramRect->right;
            rect.bottom -= paramRect->bottom;
        }
        CWnd* wnd = FromHandle(leftOver);
        // The space is meant for the pane's client area; this converts it to the window rectangle
        // that the move needs.
        wnd->CalcWindowRect(&rect);
        // DeferWindowPos may return a different handle, or null on failure, so its result replaces
        // the old one, and a null skips the final EndDeferWindowPos.
        if (layout.hDWP)
            layout.hDWP = ::DeferWindowPos(layout.hDWP, leftOver, nullptr, rect.left, rect.top, rect.Width(),
                                           rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (paramRect && !(flags & reposExtra))
        ::CopyRect(paramRect, &layout.rect);
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
}

// ---------------------------------------------------------------------------------------------
// Wrappers with some logic

int CWnd::GetDlgItemText(int id, CString& text) const
{
    HWND item = ::GetDlgItem(m_hWnd, id);
    if (!item)
    {
        text.Empty();
        return 0;
    }
    FromHandle(item)->GetWindowText(text);
    return text.GetLength();
}

int CWnd::GetCheckedRadioButton(int first, int last) const
{
    // Ids are tried in ascending order and both ends count; 0 means that no button in the range is
    // checked.
    for (int id = first; id <= last; ++id)
    {
        if (::IsDlgButtonChecked(m_hWnd, id))
            return id;
    }
    return 0;
}

void CWnd::ClientToScreen(LPRECT r) const
{
    ::ClientToScreen(m_hWnd, (LPPOINT)r);
    ::ClientToScreen(m_hWnd, ((LPPOINT)r) + 1);
    // In a mirrored window x runs from right to left, so the converted left edge lands right of
    // the other. Swapping restores left <= right.
    if (GetExStyle() & WS_EX_LAYOUTRTL)
    {
        LONG t = r->left;
        r->left = r->right;
        r->right = t;
    }
}

void CWnd::ScreenToClient(LPRECT r) const
{
    ::ScreenToClient(m_hWnd, (LPPOINT)r);
    ::ScreenToClient(m_hWnd, ((LPPOINT)r) + 1);
    if (GetExStyle() & WS_EX_LAYOUTRTL)
    {
        LONG t = r->left;
        r->left = r->right;
        r->right = t;
    }
}

BOOL PASCAL CWnd::GrayCtlColor(HDC hDC, HWND hWnd, UINT ctlColor, HBRUSH gray, COLORREF text)
{
    if (!hDC || !gray || ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_MSGBOX)
        return FALSE;
    if (ctlColor == CTLCOLOR_LISTBOX)
    {
        // Only the gap of a drop-down combo box (an edit with its button) takes the gray.
        const DWORD kComboTypeMask = 0x0003;
        wchar_t className[16] = {0};
        ::GetClassNameW(hWnd, className, 16);
        // The two low style bits are compared as a whole, since CBS_DROPDOWNLIST (3) contains the
        // bit of CBS_DROPDOWN (2).
        if (::lstrcmpiW(className, L"ComboBox") != 0 ||
            ((DWORD)::GetWindowLongW(hWnd, GWL_STYLE) & kComboTypeMask) != CBS_DROPDOWN)
            return FALSE;
    }
    // The text background must match the brush, so its colour is read back from the brush itself;
    // FALSE tells the caller that nothing was set.
    LOGBRUSH brush = {};
    if (!::GetObjectW(gray, sizeof(brush), &brush))
        return FALSE;
    ::SetBkColor(hDC, brush.lbColor);
    ::SetTextColor(hDC, text == (COLORREF)-1 ? ::GetSysColor(COLOR_WINDOWTEXT) : text);
    return TRUE;
}

void CWnd::DragAcceptFiles(BOOL accept)
{
    ::DragAcceptFiles(m_hWnd, accept);
}

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD remove, DWORD add, UINT flags)
{
    DWORD style = (DWORD)::GetWindowLongW(hWnd, GWL_STYLE);
    // Removal comes before addition, so a bit named in both ends up set: style 2 with remove 3 and
    // add 1 gives 1.
    DWORD changed = (style & ~remove) | add;
    if (style == changed)
        return FALSE;
    ::SetWindowLongW(hWnd, GWL_STYLE, (LONG)changed);
    // Extra SetWindowPos flags, such as SWP_FRAMECHANGED, make the system act on the new style;
    // position, size and z-order stay as they are.
    if (flags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD remove, DWORD add, UINT flags)
{
    DWORD style = (DWORD)::GetWindowLongW(hWnd, GWL_EXSTYLE);
    DWORD changed = (style & ~remove) | add;
    if (style == changed)
        return FALSE;
    ::SetWindowLongW(hWnd, GWL_EXSTYLE, (LONG)changed);
    if (flags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

void CWnd::SetWindowText(LPCWSTR text)
{
    // Setting an unchanged text would only flicker.
    int length = text ? ::lstrlenW(text) : 0;
    wchar_t current[256];
    // Comparing lengths first avoids fetching most differing texts. Texts of 255 characters or
    // more are set without comparison, as the buffer is fixed.
    if (length < 255 && ::GetWindowTextLengthW(m_hWnd) == length)
    {
        ::GetWindowTextW(m_hWnd, current, 256);
        if (::lstrcmpW(current, text ? text : L"") == 0)
            return;
    }
    ::SetWindowTextW(m_hWnd, text);
}

void CWnd::GetWindowText(CString& text) const
{
    int length = ::GetWindowTextLengthW(m_hWnd);
    ::GetWindowTextW(m_hWnd, text.GetBufferSetLength(length), length + 1);
    // The length reported beforehand can exceed the text actually copied, so the string is cut
    // again at its terminator.
    text.ReleaseBuffer();
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type)
{
    // The system would title a box with a null caption "Error", so the application name, or an
    // empty text, takes its place.
    if (!caption)
    {
        CWinApp* app = AfxGetApp();
        caption = app && app->m_pszAppName ? app->m_pszAppName : L"";
    }
    return ::MessageBoxW(m_hWnd, text, caption, type);
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask)
{
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw)
{
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    // The system call returns the scroll position, where 0 is a valid value and no sign of
    // failure, so it is not passed on.
    return TRUE;
}

int CWnd::GetScrollLimit(int bar)
{
    SCROLLINFO info = {};
    if (!GetScrollInfo(bar, &info, SIF_RANGE | SIF_PAGE))
        return 0;
    // The highest position the thumb can reach: with a maximum of 99 and a page of 10 it is 99 - 9
    // = 90. A page of 0 or 1 leaves the maximum unchanged.
    int limit = info.nMax;
    if (info.nPage > 1)
        limit -= (int)info.nPage - 1;
    return limit;
}

CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    return nullptr;
}

void CWnd::DoDataExchange(CDataExchange*)
{
}
