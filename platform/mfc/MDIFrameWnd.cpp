/*
 * Runs the frame side of an MDI application: OnCreate builds the MDI client inside the frame, and
 * the arranging and activating methods are messages sent to that client. Commands and keystrokes
 * first ask the client for the active child through MDIGetActive, offer it the message, and then
 * fall back to CFrameWnd. The handle m_hWndMDIClient ties these together and is null until
 * CreateClient has run.
 */
#include "platform/mfc/MDIFrameWnd.h"

#include "platform/mfc/MDIChildWnd.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

namespace
{
// Children get consecutive ids from here, 0xFF00, 0xFF01 and so on, which also serve as command
// ids in the window menu, so no other command may use this range.
const UINT kFirstChildId = 0xFF00;
}

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(nullptr)
{
}

BOOL CMDIFrameWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context)
{
    return CFrameWnd::LoadFrame(idResource, style, parent, context);
}

int CMDIFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    // The base class goes first; returning -1 from WM_CREATE makes window creation fail.
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // The window menu is the last popup of the frame's menu, when it has one.
    CMenu* windowMenu = nullptr;
    if (m_hMenuDefault)
    {
        int count = ::GetMenuItemCount(m_hMenuDefault);
        // GetSubMenu yields null when the last item is a plain command rather than a popup.
        if (count > 0)
            windowMenu = CMenu::FromHandle(::GetSubMenu(m_hMenuDefault, count - 1));
    }
    return CreateClient(cs, windowMenu) ? 0 : -1;
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* windowMenu)
{
    CLIENTCREATESTRUCT client = {};
    client.hWindowMenu = windowMenu->GetSafeHmenu();
    client.idFirstChild = kFirstChildId;
    // Created with no size, since frame layout gives the AFX_IDW_PANE_FIRST pane the area that the
    // bars leave free. MDIS_ALLCHILDSTYLES lets children use any combination of window styles.
    m_hWndMDIClient = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL | MDIS_ALLCHILDSTYLES, 0, 0,
        0, 0, m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, AfxGetInstanceHandle(), &client);
    return m_hWndMDIClient != nullptr;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC super = *GetSuperWndProcAddr();
    // The frame's default handling is the MDI frame's, through its own previous procedure.
    if (super && super != ::DefWindowProcW)
        return ::CallWindowProcW(super, m_hWnd, message, wParam, lParam);
    // DefFrameProcW needs the client handle to pass on window menu commands, focus and size
    // changes.
    return ::DefFrameProcW(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::RecalcLayout(BOOL notify)
{
    CFrameWnd::RecalcLayout(notify);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    // Commands and messages can be routed before the client exists, so this case reports no child
    // and not maximized.
    if (!m_hWndMDIClient)
    {
        if (maximized)
            *maximized = FALSE;
        return nullptr;
    }
    BOOL isMaximized = FALSE;
    HWND active = (HWND)::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&isMaximized);
    if (maximized)
        *maximized = isMaximized;
    // A child window that is not backed by a permanent CMDIChildWnd object counts as no active
    // child.
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(active));
}

void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)child->GetSafeHwnd(), 0);
}

void CMDIFrameWnd::MDINext()
{
    ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

// A nonzero lParam turns WM_MDINEXT round to the previous child; a zero wParam starts from the
// active one.
void CMDIFrameWnd::MDIPrev()
{
    ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 1);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child)
{
    ::SendMessageW(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)child->GetSafeHwnd(), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* child)
{
    ::SendMessageW(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)child->GetSafeHwnd(), 0);
}

void CMDIFrameWnd::MDITile(int type)
{
    ::SendMessageW(m_hWndMDIClient, WM_MDITILE, (WPARAM)type, 0);
}

void CMDIFrameWnd::MDICascade(int type)
{
    ::SendMessageW(m_hWndMDIClient, WM_MDICASCADE, (WPARAM)type, 0);
}

void CMDIFrameWnd::MDIIconArrange()
{
    ::SendMessageW(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* frameMenu, CMenu* windowMenu)
{
    // The message returns the frame menu that was replaced. The menu bar is not repainted by it,
    // hence DrawMenuBar.
    HMENU previous = (HMENU)::SendMessageW(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)frameMenu->GetSafeHmenu(),
                                           (LPARAM)windowMenu->GetSafeHmenu());
    ::DrawMenuBar(m_hWnd);
    return CMenu::FromHandle(previous);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active child first, then the frame and the application.
    CMDIChildWnd* child = MDIGetActive();
    // The qualified call is not virtual: it runs CWnd's routing on the child and bypasses OnCmdMsg
    // overrides in the child's own class.
    if (child && child->CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The active child's accelerators come before the frame's.
    CMDIChildWnd* child = MDIGetActive();
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        // The frame is the target window, so the resulting WM_COMMAND arrives here and OnCmdMsg
        // offers it to the child first.
        if (child && child->m_hAccelTable && ::TranslateAcceleratorW(m_hWnd, child->m_hAccelTable, pMsg))
            return TRUE;
        if (CFrameWnd::PreTranslateMessage(pMsg))
            return TRUE;
        // Handles the system MDI keys such as Ctrl+F4 and Ctrl+F6, after both accelerator tables
        // have had their chance to claim them.
        if (child && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
            return TRUE;
        return FALSE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}
