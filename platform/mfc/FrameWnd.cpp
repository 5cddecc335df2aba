/*
 * Runs a frame window: its creation from resources, command routing, bar layout, status text and
 * the activation shared with floating windows. Commands pass from the active view to the frame and
 * then to the application. Status text goes through WM_SETMESSAGESTRING, where m_nIDTracking is
 * the prompt wanted and m_nIDLastMessage the one last set. Menu, layout and title work can wait as
 * bits in m_nIdleFlags until WM_IDLEUPDATECMDUI arrives. Activation relies on an order: OnActivate
 * sets WF_STAYACTIVE before it notifies, because OnNcActivate reads that flag when the caption is
 * redrawn.
 */
#include "platform/mfc/FrameWnd.h"

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/StatusBar.h"
#include "platform/mfc/ThreadState.h"
#include "platform/mfc/View.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace
{
const wchar_t kFrameClass[] = L"RwAfxFrame";

// Where CreateWindowEx puts a frame; the default rectangle lets the system choose place and size.
struct CreationPlace
{
    int x, y, cx, cy;
};

CreationPlace PlaceOf(const RECT& rect)
{
    // The default rectangle must be caught here, since its CW_USEDEFAULT corner would make
    // nonsense of the subtraction below. A normal one such as (10, 20, 110, 70) becomes place 10,
    // 20 and size 100 by 50.
    if (::EqualRect(&rect, &CFrameWnd::rectDefault))
        return {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Packs both values behind the single LPARAM that the window enumeration passes on.
struct FloatNotify
{
    HWND frame;
    DWORD flags;
};

// Popups owned by the frame (its floating tool windows) hear of its activation and enabling.
BOOL CALLBACK NotifyFloatingProc(HWND hWnd, LPARAM lParam)
{
    // An exception must not pass through the system's enumeration; the window concerned is
    // skipped.
    try
    {
        FloatNotify* notify = reinterpret_cast<FloatNotify*>(lParam);
        if (hWnd == notify->frame)
            return TRUE;
        // Climbs the whole owner chain, so a popup owned by another popup of the frame is told as
        // well.
        for (HWND owner = ::GetWindow(hWnd, GW_OWNER); owner; owner = ::GetWindow(owner, GW_OWNER))
        {
            if (owner == notify->frame)
            {
                ::SendMessageW(hWnd, WM_FLOATSTATUS, notify->flags, 0);
                break;
            }
        }
    }
    catch (...)
    {
    }
    // TRUE keeps the enumeration going; FALSE would leave the remaining windows uninformed.
    return TRUE;
}
} // namespace

// The _EX entries let a handler return FALSE to pass the message on, which OnBarCheck does when
// the frame has no such bar and OnToolTipText when there is no text.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ERASEBKGND()
ON_WM_INITMENU()
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_WM_ENTERIDLE()
ON_WM_ACTIVATE()
ON_WM_NCACTIVATE()
ON_WM_ENABLE()
ON_WM_SHOWWINDOW()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
ON_COMMAND_EX(AFX_IDW_TOOLBAR, OnBarCheck)
ON_COMMAND_EX(AFX_IDW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(AFX_IDW_TOOLBAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(AFX_IDW_STATUS_BAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_hMenuDefault(nullptr), m_hAccelTable(nullptr), m_bAutoMenuEnable(TRUE), m_nIdleFlags(0),
      m_bInRecalcLayout(FALSE), m_bHelpMode(FALSE), m_nIDHelp(0), m_nIDTracking(0), m_nIDLastMessage(0),
      m_pViewActive(nullptr)
{
}

CFrameWnd::~CFrameWnd()
{
    // Runs before the object goes, as a menu that no window shows is not freed by the system.
    DestroyOwnMenu();
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
    m_hAccelTable = nullptr;
}

void CFrameWnd::DestroyOwnMenu()
{
    if (!m_hMenuDefault)
        return;
    // A menu still shown by the window goes with the window; only a detached one is destroyed here.
    if (!m_hWnd || ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::DestroyMenu(m_hMenuDefault);
    m_hMenuDefault = nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    // A null class name, as LoadFrame passes, selects the frame's own class; a class named by the
    // caller is left alone.
    if (!cs.lpszClass)
    {
        WNDCLASSW wc = {};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
        // A system colour used as a brush is written as its index plus one, because zero means no
        // brush.
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = kFrameClass;
        AfxRegisterClass(&wc);
        cs.lpszClass = kFrameClass;
    }
    // FWS_ styles are the frame's own; the window never sees them.
    cs.style &= ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS);
    // Keeps the frame from painting over its bars and views.
    if ((cs.style & WS_CHILD) == 0)
        cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       LPCWSTR menuName, DWORD exStyle, CCreateContext* context)
{
    HMENU menu = nullptr;
    if (menuName)
    {
        // The menu is loaded first, so a missing one fails before any window exists.
        menu = ::LoadMenuW(AfxFindResourceHandle(menuName, (LPCWSTR)RT_MENU), menuName);
        if (!menu)
            return FALSE;
    }
    m_strTitle = windowName;
    CreationPlace place = PlaceOf(rect);
    if (!CreateEx(exStyle, className, windowName, style, place.x, place.y, place.cx, place.cy, parent->GetSafeHwnd(),
                  menu, (LPVOID)context))
    {
        // This path uses just the local handle and no members: if the window was destroyed during
        // its creation, PostNcDestroy may already have deleted the object.
        if (menu)
            ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCWSTR name)
{
    // A frame takes one table; a second load is refused and the first stays in force.
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsW(AfxFindResourceHandle(name, (LPCWSTR)RT_ACCELERATOR), name);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = idResource;
    // The title string may carry further fields after a newline; the first one is the title.
    CString full;
    full.LoadString(idResource);
    // "Editor\nDoc\nText" gives the title "Editor".
    int newline = full.Find(L'\n');
    m_strTitle = newline >= 0 ? full.Left(newline) : full;

    LPCWSTR resource = MAKEINTRESOURCEW(idResource);
    // Unlike in Create, a missing menu is no failure here: the frame then opens without one.
    HMENU menu = ::LoadMenuW(AfxFindResourceHandle(resource, (LPCWSTR)RT_MENU), resource);
    CreationPlace place = PlaceOf(rectDefault);
    if (!CreateEx(0, nullptr, m_strTitle, style, place.x, place.y, place.cx, place.cy, parent->GetSafeHwnd(), menu,
                  (LPVOID)context))
    {
        if (menu)
            ::DestroyMenu(menu);
        return FALSE;
    }
    HICON icon = ::LoadIconW(AfxFindResourceHandle(resource, (LPCWSTR)RT_GROUP_ICON), resource);
    // The same icon serves as the large (TRUE) and the small (FALSE) one. Without an icon resource
    // the frame keeps what its class gives.
    if (icon)
    {
        SetIcon(icon, TRUE);
        SetIcon(icon, FALSE);
    }
    m_hMenuDefault = ::GetMenu(m_hWnd);
    LoadAccelTable(resource);
    // With a context the initial update is not sent here; InitialUpdateFrame sends the same
    // message once the caller is ready.
    if (!context)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // A default menu set before creation is kept.
    if (!m_hMenuDefault)
        m_hMenuDefault = ::GetMenu(m_hWnd);
    return 0;
}

void CFrameWnd::OnDestroy()
{
    // The menu the window shows is destroyed with the window; forget it.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) == m_hMenuDefault)
        m_hMenuDefault = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    // Only the application's main window asks about unsaved documents, and a refusal keeps it
    // open. Other frames close at once.
    if (app && app->m_pMainWnd == this && !app->SaveAllModified())
        return;
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy()
{
    // Frames are made with new and end with their window.
    delete this;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Routing can nest when a handler sends another command, so the previous frame is remembered
    // and put back on both the normal and the exception path.
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    CFrameWnd* previous = state->m_pRoutingFrame;
    state->m_pRoutingFrame = this;
    BOOL handled = FALSE;
    try
    {
        // The active view, the frame itself, then the application.
        handled = m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        if (!handled)
            handled = CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        if (!handled)
        {
            CWinApp* app = AfxGetApp();
            // The qualified call is not virtual: it searches the application's handlers without
            // running an OnCmdMsg override of the application class.
            if (app && app->CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
                handled = TRUE;
        }
    }
    catch (...)
    {
        state->m_pRoutingFrame = previous;
        throw;
    }
    state->m_pRoutingFrame = previous;
    return handled;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* previous = m_pViewActive;
    if (view == previous)
        return;
    // Set before the notifications, so that a handler asking for the active view or document gets
    // the new one. The old view hears first, then the new; a null view just clears the activation.
    m_pViewActive = view;
    if (notify && previous)
        previous->OnActivateView(FALSE, view, previous);
    if (notify && view)
        view->OnActivateView(TRUE, view, previous);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A command chosen while the status line showed a menu prompt puts the idle text back.
    if (lParam == 0 && m_nIDTracking)
    {
        // lParam is zero for menu and accelerator commands and a window handle for controls, so a
        // button click leaves the prompt alone.
        m_nIDTracking = 0;
        SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        // The frame's shortcuts come after the base class has had its chance, and a translated key
        // is not dispatched again.
        HACCEL accel = GetDefaultAccelerator();
        if (accel && ::TranslateAcceleratorW(m_hWnd, accel, pMsg))
            return TRUE;
    }
    return FALSE;
}

void CFrameWnd::RecalcLayout(BOOL notify)
{
    // Moving the bars can lead back here through size messages; such nested calls return at once.
    if (m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = TRUE;
    if (notify)
        m_nIdleFlags &= ~idleNotify;
    // Bars with any child id take their space first, and the pane AFX_IDW_PANE_FIRST gets the
    // rest, less m_rectBorder.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::DelayRecalcLayout(BOOL notify)
{
    // Bits are only added, so a later call without notify does not cancel a notification already
    // asked for.
    m_nIdleFlags |= idleLayout | (notify ? idleNotify : 0);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A minimised frame has no client area worth laying out; restoring it brings another size
    // message.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* old)
{
    CWnd::OnSetFocus(old);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* dc)
{
    return CWnd::OnEraseBkgnd(dc);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // The menu comes before the layout, because a menu bar that appears or goes changes the client
    // area.
    if (m_nIdleFlags & idleMenu)
    {
        m_nIdleFlags &= ~idleMenu;
        OnUpdateFrameMenu(nullptr);
    }
    if (m_nIdleFlags & idleLayout)
    {
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
        ::UpdateWindow(m_hWnd);
    }
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    m_nIdleFlags = 0;
    return 0;
}

void CFrameWnd::ActivateFrame(int cmdShow)
{
    // -1 picks the command from the present state: a hidden frame is shown normally, a minimised
    // one restored, and any other shown as it is, so a maximised frame stays maximised.
    if (cmdShow == -1)
        cmdShow = ::IsWindowVisible(m_hWnd) ? (::IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW) : SW_SHOWNORMAL;
    ::ShowWindow(m_hWnd, cmdShow);
    ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::InitialUpdateFrame(CObject*, BOOL makeVisible)
{
    // Sent before the frame is shown, so views can prepare their content before they are first
    // seen.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (makeVisible)
        ActivateFrame();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL)
{
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU menuAlt)
{
    HMENU menu = menuAlt ? menuAlt : m_hMenuDefault;
    // The menu is set only when it differs, which avoids redrawing the bar. SetMenu does not
    // destroy the menu it replaces, so m_hMenuDefault stays valid while another is shown.
    if (::GetMenu(m_hWnd) != menu)
        ::SetMenu(m_hWnd, menu);
}

void CFrameWnd::OnInitMenu(CMenu* menu)
{
    CWnd::OnInitMenu(menu);
}

void CFrameWnd::OnInitMenuPopup(CMenu* menu, UINT, BOOL sysMenu)
{
    CWnd::OnInitMenuPopup(menu, 0, sysMenu);
    if (sysMenu || !menu)
        return;

    CCmdUI state;
    state.m_pMenu = menu;
    state.m_nIndexMax = menu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex)
    {
        // The call returns 0 for a separator and -1 for an item that opens a submenu.
        state.m_nID = menu->GetMenuItemID((int)state.m_nIndex);
        if (state.m_nID == 0)
            continue; // separator
        if (state.m_nID == (UINT)-1)
        {
            // A popup item: it follows the update of its first command.
            CMenu* sub = menu->GetSubMenu((int)state.m_nIndex);
            if (!sub)
                continue;
            state.m_nID = sub->GetMenuItemID(0);
            // A submenu that starts with a separator or a further submenu has no command to follow
            // and is left as it is.
            if (state.m_nID == 0 || state.m_nID == (UINT)-1)
                continue;
            state.m_pSubMenu = sub;
            state.DoUpdate(this, FALSE);
            // Cleared again because the same CCmdUI serves the next item, which may be a plain
            // command.
            state.m_pSubMenu = nullptr;
        }
        else
        {
            // System commands and the recent-file list handle themselves.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // An update handler may add or remove items.
        UINT count = menu->GetMenuItemCount();
        if (count < state.m_nIndexMax)
        {
            // The index moves back by the number of items removed. If item 4 of 10 removes three,
            // the count is 7 and the index becomes 1; the loop goes on from there and may update
            // some items a second time.
            state.m_nIndex -= state.m_nIndexMax - count;
            // Items that carry the id just handled are passed over.
            while (state.m_nIndex < count && menu->GetMenuItemID((int)state.m_nIndex) == state.m_nID)
                ++state.m_nIndex;
        }
        // Taking the new count brings items that the handler added into the walk.
        state.m_nIndexMax = count;
    }
}

void CFrameWnd::GetMessageString(UINT id, CString& message) const
{
    CString full;
    if (full.LoadString(id))
    {
        // The string holds the prompt and then the tool tip: "Open a file\nOpen" gives "Open a
        // file" here, and OnToolTipText takes "Open".
        int newline = full.Find(L'\n');
        message = newline >= 0 ? full.Left(newline) : full;
    }
    else
    {
        message.Empty();
    }
}

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // The previous id is returned so that a sender can restore it later.
    UINT previous = m_nIDLastMessage;
    m_nIDLastMessage = (UINT)wParam;
    CWnd* bar = GetMessageBar();
    if (bar)
    {
        CString message;
        LPCWSTR text = nullptr;
        // A text in lParam wins over the string id in wParam; with both zero the line is cleared.
        if (lParam)
            text = reinterpret_cast<LPCWSTR>(lParam);
        else if (wParam)
        {
            GetMessageString((UINT)wParam, message);
            text = message;
        }
        // A real status bar shows the message in its first pane, any other window with that id as
        // its window text.
        if (CStatusBar* status = dynamic_cast<CStatusBar*>(bar))
            status->SetPaneText(0, text ? text : L"");
        else
            bar->SetWindowText(text ? text : L"");
    }
    // Both ids are now equal, so OnEnterIdle has nothing to show until another item is selected.
    m_nIDTracking = (UINT)wParam;
    return previous;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    if (m_nFlags & WF_NOPOPMSG)
        return 0;
    // Without an id of its own the message falls back to the idle text.
    return SendMessage(WM_SETMESSAGESTRING, wParam ? wParam : AFX_IDS_IDLEMESSAGE, lParam);
}

LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM)
{
    return FALSE;
}

void CFrameWnd::SetMessageText(LPCWSTR text)
{
    // The id sent is 0, so m_nIDLastMessage no longer matches a menu prompt and the next one is
    // shown again.
    SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)text);
}

void CFrameWnd::SetMessageText(UINT id)
{
    SendMessage(WM_SETMESSAGESTRING, id);
}

void CFrameWnd::OnMenuSelect(UINT item, UINT flags, HMENU sysMenu)
{
    // Flags of 0xFFFF with no menu handle are the system's sign that the menu has closed.
    if (flags == 0xFFFF && !sysMenu)
    {
        // The menu closed: back to the idle text.
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
        SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
        return;
    }
    // Separators and submenus have no prompt; an id of 0 clears the line.
    if (flags & (MF_SEPARATOR | MF_POPUP))
        m_nIDTracking = 0;
    else
        m_nIDTracking = item;
    // The prompt shows at the next idle moment of the menu loop.
    PostMessage(WM_KICKIDLE);
}

void CFrameWnd::OnEnterIdle(UINT why, CWnd* who)
{
    CWnd::OnEnterIdle(why, who);
    // The message also comes from dialogs and repeats while a menu waits, so work is done only for
    // a menu whose prompt has changed.
    if (why != MSGF_MENU || m_nIDTracking == m_nIDLastMessage)
        return;
    SetMessageText(m_nIDTracking);
}

void CFrameWnd::NotifyFloatingWindows(DWORD flags)
{
    // The top-level frame's caption follows the activation first (unless it is disabled).
    CFrameWnd* top = (GetStyle() & WS_CHILD) ? this : GetTopLevelFrame();
    if (!top)
        top = this;
    // A frame notifying for itself draws through WF_STAYACTIVE, which OnActivate has just set.
    if (flags & (FS_ACTIVATE | FS_DEACTIVATE))
    {
        // For a frame notifying for itself this is FALSE even with FS_ACTIVATE; OnNcActivate turns
        // it into TRUE when WF_STAYACTIVE is set.
        BOOL activate = !(flags & FS_DEACTIVATE) && top->IsWindowEnabled() && top != this;
        top->SendMessage(WM_NCACTIVATE, activate);
    }
    // The struct may live on the stack because the enumeration finishes before the call returns.
    // It covers the windows of this thread only.
    FloatNotify notify = {top->m_hWnd, flags};
    ::EnumThreadWindows(::GetCurrentThreadId(), NotifyFloatingProc, (LPARAM)&notify);
}

void CFrameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CWnd::OnActivate(state, other, minimized);
    // The frame stays active while the window taking the activation is itself or one of its
    // floating windows that synchronise their activation with it (mini frames with MFS_SYNCACTIVE).
    CFrameWnd* top = (GetStyle() & WS_CHILD) ? this : GetTopLevelFrame();
    if (!top)
        top = this;
    // When the activation is lost, the other window is the one gaining it; otherwise this frame
    // is.
    HWND active = state == WA_INACTIVE ? other->GetSafeHwnd() : m_hWnd;
    BOOL stayActive = FALSE;
    if (active)
    {
        // Climbs to the last owner, so a popup several levels down is still traced to the frame.
        HWND owner = active;
        while (::GetWindow(owner, GW_OWNER))
            owner = ::GetWindow(owner, GW_OWNER);
        // The frame itself needs no question. Another window must belong to it and also answer
        // FS_SYNCACTIVE with a non-zero value.
        stayActive = active == top->m_hWnd ||
                     (owner == top->m_hWnd && ::SendMessageW(active, WM_FLOATSTATUS, FS_SYNCACTIVE, 0) != 0);
    }
    // The old flag is cleared first, so a frame that really loses the activation does not keep an
    // active caption.
    top->m_nFlags &= ~WF_STAYACTIVE;
    if (stayActive)
        top->m_nFlags |= WF_STAYACTIVE;
    NotifyFloatingWindows(stayActive ? FS_ACTIVATE : FS_DEACTIVATE);
}

BOOL CFrameWnd::OnNcActivate(BOOL active)
{
    // A frame whose floating windows have the activation keeps an active caption, unless disabled.
    if (m_nFlags & WF_STAYACTIVE)
        active = TRUE;
    // This test comes last so that being disabled, as under a modal dialog, outweighs
    // WF_STAYACTIVE.
    if (!::IsWindowEnabled(m_hWnd))
        active = FALSE;
    return (BOOL)DefWindowProc(WM_NCACTIVATE, active, 0);
}

void CFrameWnd::OnEnable(BOOL enable)
{
    CWnd::OnEnable(enable);
    NotifyFloatingWindows(enable ? FS_ENABLE : FS_DISABLE);
}

void CFrameWnd::OnShowWindow(BOOL show, UINT status)
{
    CWnd::OnShowWindow(show, status);
    // A status of 0 means a direct show or hide. Other values come from changes to other windows,
    // such as a parent being minimised, and are not passed on.
    if (status == 0)
        NotifyFloatingWindows(show ? FS_SHOW : FS_HIDE);
}

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    // The list holds plain pointers, so a bar must be taken out with RemoveControlBar before it is
    // destroyed.
    m_listControlBars.AddTail(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar)
{
    POSITION pos = m_listControlBars.Find(bar);
    if (pos)
        m_listControlBars.RemoveAt(pos);
}

CControlBar* CFrameWnd::GetControlBar(UINT id)
{
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;)
    {
        CControlBar* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // A bar whose window does not exist yet, or no longer does, has no id to compare and is
        // skipped.
        if (bar->m_hWnd && (UINT)::GetDlgCtrlID(bar->m_hWnd) == id)
            return bar;
    }
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay)
{
    if (!bar || !bar->m_hWnd)
        return;
    // Changes visibility alone: place, size, order and activation stay as they were. The layout
    // that follows gives the space to the other panes or takes it back.
    bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                      SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                          (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    if (delay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    UINT_PTR id = header->idFrom;
    // With this flag idFrom is a window handle, not an id, and the control's id has to be fetched
    // from it.
    if (info->uFlags & TTF_IDISHWND)
        id = (UINT_PTR)::GetDlgCtrlID((HWND)id);
    if (id == 0)
        return FALSE;
    CString full;
    if (!full.LoadString((UINT)id))
        return FALSE;
    int newline = full.Find(L'\n');
    // The tip is the part after the newline, or the whole string if there is none. The copy below
    // cuts it to fit szText.
    CString tip = newline >= 0 ? full.Mid(newline + 1) : full;
    ::lstrcpynW(info->szText, tip, (int)(sizeof(info->szText) / sizeof(info->szText[0])));
    info->lpszText = info->szText;
    // A null instance goes with lpszText being a text, not a string resource to load.
    info->hinst = nullptr;
    *result = 0;
    // The tip shows in front of the windows it may overlap.
    ::SetWindowPos(header->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
    return TRUE;
}

BOOL CFrameWnd::OnBarCheck(UINT id)
{
    CControlBar* bar = GetControlBar(id);
    if (!bar)
        return FALSE;
    // Flips the present state, and the layout follows at once.
    ShowControlBar(bar, !(bar->GetStyle() & WS_VISIBLE), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI)
{
    CControlBar* bar = GetControlBar(cmdUI->m_nID);
    if (!bar)
    {
        // Without such a bar here, another handler on the route may still update the item.
        cmdUI->ContinueRouting();
        return;
    }
    cmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}
