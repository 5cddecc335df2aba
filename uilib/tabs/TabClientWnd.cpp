#include "uilib/tabs/TabClientWnd.h"

#include "platform/mfc/MDIFrameWnd.h"
#include "uilib/commandbars/ControlWorkspaceActions.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/tabs/TabPaintManager.h"
#include "uilib/tabs/TabTrackLoop.h"
#include "uilib/tabs/TabWindowSubclass.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
// The message by which new children have the client refresh at the next turn of the message loop.
UINT TabClientRefreshMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"WVPTabClientRefresh");
    return message;
}

// The window styles children had before they got a tab, by child, kept in the process: a window
// property would cost a round trip to the server at every look on Wine. Children of one thread.
std::unordered_map<HWND, LONG_PTR>& TabSavedStyles()
{
    static auto* styles = new std::unordered_map<HWND, LONG_PTR>;
    return *styles;
}

LONG_PTR TakeSavedStyle(HWND child)
{
    const auto found = TabSavedStyles().find(child);
    if (found == TabSavedStyles().end())
        return 0;
    const LONG_PTR style = found->second;
    TabSavedStyles().erase(found);
    return style;
}
// The frame a child gives up while it has a tab (its tab stands for its caption).
const LONG_PTR kChildFrameStyles = WS_CAPTION | WS_THICKFRAME;
const int kDefaultSplitterSize = 4;
// A drop this close to a group's bottom or right edge (0 < distance < this) splits the group.
const int kSplitZone = 30;
// The waiting paints dispatched before the desktop is locked; a window that never validates must
// not hold the drag here for ever.
const int kPaintPumpLimit = 256;
// Button 9159 of the workspace actions menu: begins a group, and closes the menu.
const int kActionsCancelFlags = 8;
// The command-bar control type of a plain button.
const int kButtonControlType = 1;
// More child moves than this in one layout go with the client's drawing off.
const size_t kQuietMoveCount = 4;
// The MDI client's own request to recalculate its scroll bars.
const UINT kMdiCalcChildScroll = 0x003F;

// The drag of a tab of a group: inside the strip it reorders the tabs; outside, with grouping on, it
// shows where the tab would drop.
class CGroupDragLoop : public CWVPTabTrackLoop
{
  public:
    CGroupDragLoop(HWND hwnd, CPoint point, CWVPTabClientWnd::CWorkspace* workspace, CWVPTabManagerItem* item,
                   const CArray<CRect>& places)
        : CWVPTabTrackLoop(hwnd, point), m_pWorkspace(workspace), m_pItem(item), m_places(places)
    {
    }

  protected:
    void OnMouseMove() override
    {
        CWVPTabClientWnd* client = m_pWorkspace->GetTabClientWnd();
        if (!client || !client->m_hWnd)
            return;
        const CRect& header = m_pWorkspace->m_rcHeaderRect;
        if (header.IsRectEmpty() || header.PtInRect(m_ptLast))
        {
            if (client->IsDragFeedbackRunning())
            {
                client->EndDragFeedback();
                ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
            }
            m_pWorkspace->ReorderToPlace(m_pItem, m_ptLast, m_places);
            return;
        }
        if (!client->IsGroupingEnabled())
            return;
        if (!client->IsDragFeedbackRunning())
            client->BeginDragFeedback();
        POINT point = m_ptLast;
        ::MapWindowPoints(GetWindow(), client->m_hWnd, &point, 1);
        client->UpdateDropTarget(point.x, point.y, m_pItem);
    }

  private:
    CWVPTabClientWnd::CWorkspace* m_pWorkspace;
    CWVPTabManagerItem* m_pItem;
    const CArray<CRect>& m_places;
};

// While it lives, a shown client draws nothing and the window system counts its children as
// hidden: it then moves, restyles and reshapes each of them without working out what that uncovers
// among the siblings (each move took time growing with their number, all of them with its square).
// The screen keeps what it shows meanwhile; the owner repaints what shows afterwards.
class CClientRedrawOff
{
  public:
    explicit CClientRedrawOff(HWND client) : m_hWnd(::IsWindowVisible(client) ? client : nullptr)
    {
        if (m_hWnd)
            ::SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
    }
    ~CClientRedrawOff()
    {
        if (m_hWnd)
            ::SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
    }
    BOOL IsOff() const
    {
        return m_hWnd != nullptr;
    }
    CClientRedrawOff(const CClientRedrawOff&) = delete;
    CClientRedrawOff& operator=(const CClientRedrawOff&) = delete;

  private:
    HWND m_hWnd;
};

// Takes the child's caption and sizing frame away (its tab stands for them), keeping its style to
// give back; the caller has the frame recalculated. FALSE when they were gone already.
BOOL GiveUpCaption(HWND child)
{
    if (TabSavedStyles().count(child))
        return FALSE;
    const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
    TabSavedStyles()[child] = (style & kChildFrameStyles) | WS_CHILD;
    ::SetWindowLongPtrW(child, GWL_STYLE, style & ~kChildFrameStyles);
    return TRUE;
}

// Gives the child its frame back (one that never came up kept it); one the layout shrank to nothing
// (it was under the child its page showed) gets the page again.
void RestoreChildFrame(HWND child, const CRect& page = CRect())
{
    const LONG_PTR saved = TakeSavedStyle(child);
    if (saved)
    {
        const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
        ::SetWindowLongPtrW(child, GWL_STYLE, (style & ~kChildFrameStyles) | (saved & kChildFrameStyles));
    }
    CRect now;
    ::GetWindowRect(child, &now);
    const BOOL place = now.IsRectEmpty() && !page.IsRectEmpty();
    if (!saved && !place)
        return;
    ::SetWindowPos(child, nullptr, page.left, page.top, page.Width(), page.Height(),
                   (place ? 0 : SWP_NOMOVE | SWP_NOSIZE) | SWP_NOZORDER | SWP_NOACTIVATE |
                       (saved ? SWP_FRAMECHANGED : 0));
}
} // namespace

// The groups.

CWVPTabClientWnd::CWorkspace::CWorkspace() : m_dSizeWeight(100.0), m_pTabClientWnd(nullptr)
{
}

CWVPTabClientWnd::CWorkspace::~CWorkspace()
{
}

void CWVPTabClientWnd::CWorkspace::Reposition()
{
    if (!m_pTabClientWnd)
        return;
    if (m_pTabClientWnd->m_bLockUpdate)
        m_pTabClientWnd->m_bRepositionPending = TRUE;
    else
        m_pTabClientWnd->Reposition();
}

HICON CWVPTabClientWnd::CWorkspace::GetItemIcon(const CWVPTabManagerItem* item) const
{
    return m_pTabClientWnd ? m_pTabClientWnd->GetItemIcon(item) : nullptr;
}

COLORREF CWVPTabClientWnd::CWorkspace::GetItemColor(const CWVPTabManagerItem* item) const
{
    const COLORREF color = m_pTabClientWnd ? m_pTabClientWnd->GetItemColor(item) : COLORREF(-1);
    if (color == COLORREF(-1))
        return CWVPTabManager::GetItemColor(item);
    if (color >= WVP_TAB_NAMED_COLOR && color < WVP_TAB_NAMED_COLOR + WVP_TAB_NAMED_COLOR_COUNT)
        return GetTabItemNamedColor(color);
    return color;
}

CString CWVPTabClientWnd::CWorkspace::GetItemTooltip(const CWVPTabManagerItem* item) const
{
    return m_pTabClientWnd ? m_pTabClientWnd->GetItemTooltip(item) : CString();
}

CWVPTabPaintManager* CWVPTabClientWnd::CWorkspace::GetPaintManager() const
{
    return m_pTabClientWnd ? m_pTabClientWnd->m_pPaintManager : nullptr;
}

void CWVPTabClientWnd::CWorkspace::RedrawControl(LPCRECT rect, BOOL)
{
    if (m_pTabClientWnd && !m_pTabClientWnd->m_bLockUpdate && m_pTabClientWnd->m_hWnd)
        ::InvalidateRect(m_pTabClientWnd->m_hWnd, rect, FALSE);
}

BOOL CWVPTabClientWnd::CWorkspace::IsAllowReorder() const
{
    return m_pTabClientWnd ? m_pTabClientWnd->m_bAllowReorder : FALSE;
}

void CWVPTabClientWnd::CWorkspace::SetAllowReorder(BOOL allow)
{
    if (m_pTabClientWnd)
        m_pTabClientWnd->m_bAllowReorder = allow;
}

BOOL CWVPTabClientWnd::CWorkspace::IsDrawStaticFrame() const
{
    CWVPTabPaintManager* paintManager = GetPaintManager();
    return paintManager && !m_pTabClientWnd->m_bEnableGroups ? paintManager->m_bStaticFrame : FALSE;
}

BOOL CWVPTabClientWnd::CWorkspace::DrawIcon(CDC* dc, CPoint point, CWVPTabManagerItem* item, BOOL draw,
                                            CSize* size) const
{
    CWVPTabPaintManager* paintManager = GetPaintManager();
    if (!paintManager || !paintManager->m_bShowIcons)
        return FALSE;
    if (draw && dc && item && size)
        if (HICON icon = GetItemIcon(item))
            ::DrawIconEx(dc->GetSafeHdc(), point.x, point.y, icon, size->cx, size->cy, 0, nullptr, DI_NORMAL);
    return TRUE;
}

void CWVPTabClientWnd::CWorkspace::ActivateItem(CWVPTabManagerItem* item)
{
    if (!item || !::IsWindow(item->GetHandle()) || !m_pTabClientWnd)
        return;
    HWND child = item->GetHandle();
    m_pTabClientWnd->ActivateMDIChild(child);
    // The child's activation normally selects its tab; one that was active already is selected here.
    if (item->GetTabManager() == this)
    {
        SetSelectedItem(item);
        m_pTabClientWnd->SetActiveWorkspace(this);
    }
    HWND focus = ::GetFocus();
    if (focus == child || ::IsChild(child, focus))
        return;
    HWND owner = focus ? ::GetWindow(focus, GW_OWNER) : nullptr;
    if (owner && (owner == child || ::IsChild(child, owner)))
        return;
    if (::IsWindow(child))
        ::SetFocus(child);
}

BOOL CWVPTabClientWnd::CWorkspace::OnBeforeItemClick(CWVPTabManagerItem* item)
{
    return m_pTabClientWnd ? m_pTabClientWnd->OnBeforeItemClick(item) : TRUE;
}

void CWVPTabClientWnd::CWorkspace::TrackReorder(HWND hwnd, CPoint point, CWVPTabManagerItem* item)
{
    CWVPTabClientWnd* client = m_pTabClientWnd;
    if (!client || !item || !::IsWindow(hwnd))
        return;
    if (client->GetWorkspaceCount() == 1 && GetItemCount() == 1 && GetItem(0) == item)
    {
        ActivateItem(item);
        return;
    }
    if (client->m_bLockUpdate)
        client->SetActiveWorkspace(this);
    CArray<CRect> places;
    BeginReorder(item, &places);

    // While the drag runs no group is deleted (a group emptied or a destroyed client retires it), so
    // that this group and the others stay valid until the client has seen the drag return.
    ++client->m_nDragDepth;
    item->InternalAddRef();
    CGroupDragLoop loop(hwnd, point, this, item, places);
    loop.Run();
    const BOOL feedback = client->IsDragFeedbackRunning();
    if (feedback)
    {
        client->EndDragFeedback();
        ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    }
    if (client->m_hWnd && item->GetTabManager() == this)
    {
        if (::IsWindow(hwnd))
            PerformMouseMove(hwnd, loop.m_ptLast);
        ActivateItem(item);
        if (feedback && loop.m_bButtonUp && item->GetTabManager() == this)
        {
            POINT at = loop.m_ptLast;
            ::MapWindowPoints(hwnd, client->m_hWnd, &at, 1);
            const int kind = client->m_nDropKind;
            if (kind == wvpTabDropClient)
                client->ShowWorkspaceActionsMenu(at);
            else if (kind >= wvpTabDropHeader && kind <= wvpTabDropRight)
                client->MoveItemToWorkspace(item, client->m_pDropTarget, kind);
        }
        if (CWVPTabManager* manager = item->GetTabManager())
            manager->EnsureVisible(item);
    }
    item->InternalRelease();
    --client->m_nDragDepth;
}

void CWVPTabClientWnd::CWorkspace::OnNavigateButtonClick(CWVPTabManagerNavigateButton* button)
{
    if (button->GetId() != WVP_TAB_NAVIGATE_CLOSE)
    {
        CWVPTabManager::OnNavigateButtonClick(button);
        return;
    }
    CWVPTabManagerItem* item = button->GetItem() ? button->GetItem() : m_pSelected;
    if (!item || !m_pTabClientWnd)
        return;
    ::PostMessageW(m_pTabClientWnd->m_hWnd, WM_IDLEUPDATECMDUI, 0, 0);
    ::SendMessageW(item->GetHandle(), WM_CLOSE, 0, 0);
}

BOOL CWVPTabClientWnd::CWorkspace::IsMouseLocked() const
{
    CWVPMouseManager* mouse = WVPMouseManagerNA();
    return mouse && mouse->IsBarInputBlocked(nullptr);
}

CWnd* CWVPTabClientWnd::CWorkspace::GetHostWindow() const
{
    return m_pTabClientWnd;
}

void CWVPTabClientWnd::CWorkspace::RequestLayout()
{
}

CWVPTabManagerItem* CWVPTabClientWnd::CWorkspace::FindItemByWindow(HWND hwnd) const
{
    if (m_pTabClientWnd && m_pTabClientWnd->m_hWnd)
    {
        CWVPTabManagerItem* item = m_pTabClientWnd->FindItemByWindow(hwnd);
        return item && item->GetTabManager() == this ? item : nullptr;
    }
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i]->GetHandle() == hwnd)
            return m_arrItems[i];
    return nullptr;
}

// The client window.

CWVPTabClientWnd::CWVPTabClientWnd()
    : m_bIgnoreActivation(FALSE), m_bKeepEmptyGroups(FALSE), m_bRepositionPending(FALSE), m_bLockUpdate(FALSE),
      m_pControlWorkspace(nullptr), m_nDragDepth(0), m_pMDIFrame(nullptr), m_hWndFrame(nullptr),
      m_pPaintManager(nullptr), m_pCommandBarManager(nullptr), m_pActiveWorkspace(nullptr), m_bHorizSplitting(FALSE),
      m_hCursorDrag(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW))),
      m_hCursorNoDrop(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_NO))), m_bEnableGroups(FALSE),
      m_bAllowReorder(TRUE), m_nSplitterSize(kDefaultSplitterSize), m_pDropTarget(nullptr), m_nDropKind(wvpTabDropNone),
      m_rcFeedback(0, 0, 0, 0), m_rcLastDrawn(0, 0, 0, 0), m_szLastFrame(0, 0), m_hDesktopDC(nullptr),
      m_bLockedDesktop(FALSE)
{
}

CWVPTabClientWnd::~CWVPTabClientWnd()
{
    DetachFromClient();
    DeleteRetiredWorkspaces();
    delete m_pPaintManager;
}

BOOL CWVPTabClientWnd::AttachToClient(CMDIFrameWnd* frame, BOOL enableGrouping)
{
    if (!frame || !AttachToClient(frame->m_hWnd, frame->m_hWndMDIClient, enableGrouping))
        return FALSE;
    m_pMDIFrame = frame;
    return TRUE;
}

BOOL CWVPTabClientWnd::AttachToClient(HWND frame, HWND client, BOOL enableGrouping)
{
    if (m_hWnd || !::IsWindow(client) || !SubclassWindow(client))
        return FALSE;
    m_hWndFrame = frame;
    m_bEnableGroups = enableGrouping;
    if (!m_pPaintManager)
        SetPaintManager(new CWVPTabPaintManager());
    m_pActiveWorkspace = CreateWorkspace(0);
    m_hWatchedParent = ::GetParent(m_hWnd);
    if (m_hWatchedParent)
        CWVPTabWindowSubclass::Set(m_hWatchedParent, &ParentProc, reinterpret_cast<UINT_PTR>(this),
                                   reinterpret_cast<DWORD_PTR>(this));
    ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    {
        // The children give up their captions with the client's drawing off; the layout that
        // follows repaints what shows.
        CClientRedrawOff quiet(m_hWnd);
        AddMissingChildren();
    }
    Reposition();
    return TRUE;
}

void CWVPTabClientWnd::DetachFromClient()
{
    if (!m_hWnd)
        return;
    // The children get their frames and places back with the client's drawing off: each move
    // with a repaint took time growing with the siblings, all of them with their square. Only the
    // client and the child each page showed are repainted; the others are under it.
    const ChildGroups shown = FindShownChildren();
    const BOOL visible = ::IsWindowVisible(m_hWnd) || m_bQuietMove || m_bCreatingQuietly;
    {
        CClientRedrawOff quiet(m_hWnd);
        Forget();
    }
    if (visible)
    {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        for (const auto& entry : shown)
            if (::IsWindow(entry.first))
                ::RedrawWindow(entry.first, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    UnsubclassWindow();
}

void CWVPTabClientWnd::Forget()
{
    if (IsDragFeedbackRunning())
        EndDragFeedback();
    // A client whose drawing is off for a resize or for children created gets it back at the end.
    const BOOL drawingOff = m_bQuietMove || m_bCreatingQuietly;
    m_bQuietMove = FALSE;
    m_hQuietMoveBy = nullptr;
    if (m_hWatchedParent)
        CWVPTabWindowSubclass::Remove(m_hWatchedParent, &ParentProc, reinterpret_cast<UINT_PTR>(this));
    m_hWatchedParent = nullptr;
    m_bCreatingQuietly = FALSE;
    m_nPendingCreates = 0;
    for (INT_PTR i = 0; i < m_arrWorkspaces.GetSize(); ++i)
    {
        CWorkspace* workspace = m_arrWorkspaces[i];
        for (int j = 0; j < workspace->GetItemCount(); ++j)
        {
            HWND child = workspace->GetItem(j)->GetHandle();
            CWVPTabWindowSubclass::Remove(child, &ChildProc, reinterpret_cast<UINT_PTR>(this));
            RestoreChildFrame(child, workspace->m_rcClient);
        }
    }
    for (const auto& entry : m_mapChildItems)
        entry.second->InternalRelease();
    m_mapChildItems.clear();
    m_setCaptioned.clear();
    m_setUnchecked.clear();
    m_setOnPage.clear();
    m_mapLastPages.clear();
    m_pActiveWorkspace = nullptr;
    m_pDropTarget = nullptr;
    while (!m_arrWorkspaces.IsEmpty())
    {
        CWorkspace* workspace = m_arrWorkspaces[m_arrWorkspaces.GetSize() - 1];
        m_arrWorkspaces.RemoveAt(m_arrWorkspaces.GetSize() - 1);
        workspace->DeleteAllItems();
        if (workspace == m_pControlWorkspace)
            continue;
        if (m_nDragDepth > 0)
            m_arrRetired.Add(workspace);
        else
            delete workspace;
    }
    if (drawingOff)
        ::SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
}

void CWVPTabClientWnd::PostNcDestroy()
{
    // The object belongs to its owner, not to the window.
}

void CWVPTabClientWnd::SetPaintManager(CWVPTabPaintManager* paintManager)
{
    if (paintManager == m_pPaintManager)
        return;
    for (INT_PTR i = 0; i < m_arrWorkspaces.GetSize(); ++i)
    {
        if (m_pPaintManager)
            m_pPaintManager->RemoveTabManager(m_arrWorkspaces[i]);
        if (paintManager)
            paintManager->AddTabManager(m_arrWorkspaces[i]);
    }
    delete m_pPaintManager;
    m_pPaintManager = paintManager;
    Reposition();
}

void CWVPTabClientWnd::EnableGrouping(BOOL enable)
{
    m_bEnableGroups = enable;
    Reposition();
}

CWVPTabClientWnd::CWorkspace* CWVPTabClientWnd::GetWorkspace(int index) const
{
    return index >= 0 && index < GetWorkspaceCount() ? m_arrWorkspaces[index] : nullptr;
}

int CWVPTabClientWnd::FindWorkspaceIndex(const CWVPTabManager* workspace) const
{
    for (int i = 0; i < GetWorkspaceCount(); ++i)
        if (m_arrWorkspaces[i] == workspace)
            return i;
    return -1;
}

CWVPTabManagerItem* CWVPTabClientWnd::FindItemByWindow(HWND hwnd) const
{
    const auto found = m_mapChildItems.find(hwnd);
    if (found == m_mapChildItems.end())
        return nullptr;
    CWVPTabManagerItem* item = found->second;
    CWVPTabManager* workspace = item->GetTabManager();
    return item->GetHandle() == hwnd && workspace && FindWorkspaceIndex(workspace) >= 0 ? item : nullptr;
}

void CWVPTabClientWnd::SetActiveWorkspace(CWorkspace* workspace)
{
    if (workspace == m_pActiveWorkspace)
        return;
    if (m_pActiveWorkspace)
        m_pActiveWorkspace->SetActive(FALSE);
    m_pActiveWorkspace = workspace;
    if (workspace)
        workspace->SetActive(TRUE);
}

void CWVPTabClientWnd::RecalcWorkspaceSizes()
{
    for (int i = 0; i < GetWorkspaceCount(); ++i)
    {
        const CRect& rc = m_arrWorkspaces[i]->m_rcControl;
        m_arrWorkspaces[i]->m_dSizeWeight = m_bHorizSplitting ? rc.Height() : rc.Width();
    }
}

HWND CWVPTabClientWnd::GetActiveMDIChild() const
{
    return m_hWnd ? reinterpret_cast<HWND>(::SendMessageW(m_hWnd, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

void CWVPTabClientWnd::ActivateMDIChild(HWND child)
{
    if (!m_hWnd || !::IsWindow(child))
        return;
    ::SendMessageW(m_hWnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    if (::GetWindowLongPtrW(child, GWL_STYLE) & WS_MINIMIZE)
        ::SendMessageW(child, WM_SYSCOMMAND, SC_RESTORE, 0);
}

BOOL CWVPTabClientWnd::IsWorkspaceCommandEnabled(int id, CWVPTabManagerItem** itemOut) const
{
    if (!m_bEnableGroups)
        return FALSE;
    HWND child = GetActiveMDIChild();
    CWVPTabManagerItem* item = child ? FindItemByWindow(child) : nullptr;
    if (!item)
        return FALSE;
    if (itemOut)
        *itemOut = item;
    const int index = FindWorkspaceIndex(item->GetTabManager());
    const int count = GetWorkspaceCount();
    const BOOL crowded = item->GetTabManager()->GetItemCount() > 1;
    switch (id)
    {
    case WVP_ID_WORKSPACE_MOVEPREVIOUS:
        return index > 0;
    case WVP_ID_WORKSPACE_MOVENEXT:
        return index >= 0 && index < count - 1;
    case WVP_ID_WORKSPACE_NEWHORIZONTAL:
        return (count == 1 || m_bHorizSplitting) && crowded;
    case WVP_ID_WORKSPACE_NEWVERTICAL:
        return !(count > 1 && m_bHorizSplitting) && crowded;
    }
    return TRUE;
}

BOOL CWVPTabClientWnd::ExecuteWorkspaceCommand(int id)
{
    CWVPTabManagerItem* item = nullptr;
    if (id < WVP_ID_WORKSPACE_MOVEPREVIOUS || id > WVP_ID_WORKSPACE_NEWVERTICAL ||
        !IsWorkspaceCommandEnabled(id, &item))
        return FALSE;
    const int index = FindWorkspaceIndex(item->GetTabManager());
    switch (id)
    {
    case WVP_ID_WORKSPACE_MOVEPREVIOUS:
        MoveItemToWorkspace(item, GetWorkspace(index - 1), wvpTabDropHeader);
        break;
    case WVP_ID_WORKSPACE_MOVENEXT:
        MoveItemToWorkspace(item, GetWorkspace(index + 1), wvpTabDropHeader);
        break;
    case WVP_ID_WORKSPACE_NEWHORIZONTAL:
        MoveItemToWorkspace(item, GetWorkspace(index), wvpTabDropBelow);
        break;
    case WVP_ID_WORKSPACE_NEWVERTICAL:
        MoveItemToWorkspace(item, GetWorkspace(index), wvpTabDropRight);
        break;
    }
    return TRUE;
}

void CWVPTabClientWnd::MoveItemToWorkspace(CWVPTabManagerItem* item, CWorkspace* target, int dropKind)
{
    if (!item)
        return;
    CWVPTabManager* former = item->GetTabManager();
    m_bLockUpdate = TRUE;
    m_bKeepEmptyGroups = TRUE;
    BOOL moved = FALSE;
    if (dropKind == wvpTabDropHeader && target)
    {
        if (target == former)
            target->SetSelectedItem(item);
        else
        {
            const COLORREF color = item->GetRawColor();
            item->InternalAddRef();
            item->Remove();
            target->InsertItem(-1, item);
            item->SetColor(color);
            target->SetSelectedItem(item);
            moved = TRUE;
        }
    }
    else if ((dropKind == wvpTabDropBelow || dropKind == wvpTabDropRight) && target)
    {
        RecalcWorkspaceSizes();
        const COLORREF color = item->GetRawColor();
        item->InternalAddRef();
        item->Remove();
        CWorkspace* created = CreateWorkspace(FindWorkspaceIndex(target) + 1);
        created->InsertItem(-1, item);
        item->SetColor(color);
        created->SetSelectedItem(item);
        created->m_dSizeWeight = (target->m_dSizeWeight - m_nSplitterSize) * 0.5;
        target->m_dSizeWeight = target->m_dSizeWeight - created->m_dSizeWeight - m_nSplitterSize;
        m_bHorizSplitting = dropKind == wvpTabDropBelow;
        moved = TRUE;
    }
    // The group the tab left shows its topmost remaining child.
    if (moved && former && former->GetItemCount() > 0)
    {
        CWorkspace* source = static_cast<CWorkspace*>(former);
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if (CWVPTabManagerItem* top = source->FindItemByWindow(child))
            {
                source->SetSelectedItem(top);
                break;
            }
    }
    m_bLockUpdate = FALSE;
    m_bKeepEmptyGroups = FALSE;
    m_bRepositionPending = TRUE;
    Refresh();
}

void CWVPTabClientWnd::ShowWorkspaceActionsMenu(CPoint point)
{
    if (!m_pCommandBarManager || !m_hWnd)
        return;
    CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(m_pCommandBarManager);
    if (!popup)
        return;
    popup->GetControls()->AddControl(new CWVPControlWorkspaceActions(), WVP_ID_WORKSPACEACTIONS);
    if (CWVPControl* cancel = popup->GetControls()->AddByType(kButtonControlType, WVP_ID_WORKSPACE_CANCEL))
    {
        cancel->SetBeginGroup(TRUE);
        cancel->SetFlags(kActionsCancelFlags);
    }
    ::ClientToScreen(m_hWnd, &point);
    CWVPPopupBar::TrackPopupBar(popup, 0, point.x, point.y, nullptr, nullptr, m_hWndFrame);
    popup->InternalRelease();
}

void CWVPTabClientWnd::BeginDragFeedback()
{
    MSG msg;
    for (int i = 0; i < kPaintPumpLimit && ::PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE); ++i)
    {
        const BOOL got = ::GetMessageW(&msg, nullptr, WM_PAINT, WM_PAINT);
        if (got == 0 || got == -1)
        {
            ::PostQuitMessage(got == 0 ? int(msg.wParam) : 0);
            break;
        }
        ::DispatchMessageW(&msg);
    }
    m_rcLastDrawn.SetRectEmpty();
    m_szLastFrame = CSize(0, 0);
    m_rcFeedback.SetRectEmpty();
    m_pDropTarget = nullptr;
    m_nDropKind = wvpTabDropNone;
    HWND desktop = ::GetDesktopWindow();
    m_bLockedDesktop = ::LockWindowUpdate(desktop);
    m_hDesktopDC = ::GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | (m_bLockedDesktop ? DCX_LOCKWINDOWUPDATE : 0));
}

void CWVPTabClientWnd::UpdateDropTarget(int x, int y, CWVPTabManagerItem* item)
{
    CRect feedback(0, 0, 0, 0);
    m_pDropTarget = nullptr;
    m_nDropKind = wvpTabDropNone;
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    const CPoint point(x, y);
    if (!client.PtInRect(point))
        ::SetCursor(m_hCursorNoDrop);
    else
    {
        ::SetCursor(m_hCursorDrag);
        m_nDropKind = wvpTabDropClient;
        const int count = GetWorkspaceCount();
        for (int i = 0; i < count; ++i)
        {
            CWorkspace* workspace = m_arrWorkspaces[i];
            const CRect& rc = workspace->m_rcControl;
            const BOOL splittable = !item || item->GetTabManager() != workspace || workspace->GetItemCount() > 1;
            if (workspace->m_rcHeaderRect.PtInRect(point))
            {
                feedback = workspace->m_rcClient;
                m_pDropTarget = workspace;
                m_nDropKind = wvpTabDropHeader;
                break;
            }
            if ((count == 1 || m_bHorizSplitting) && splittable && rc.bottom - y > 0 && rc.bottom - y < kSplitZone)
            {
                feedback = rc;
                feedback.top = (rc.top + rc.bottom) / 2;
                m_pDropTarget = workspace;
                m_nDropKind = wvpTabDropBelow;
                break;
            }
            if ((count == 1 || !m_bHorizSplitting) && splittable && rc.right - x > 0 && rc.right - x < kSplitZone)
            {
                feedback = rc;
                feedback.left = (rc.left + rc.right) / 2;
                m_pDropTarget = workspace;
                m_nDropKind = wvpTabDropRight;
                break;
            }
        }
    }
    if (feedback != m_rcFeedback)
    {
        m_rcFeedback = feedback;
        DrawDragFeedback(FALSE);
    }
}

void CWVPTabClientWnd::DrawDragFeedback(BOOL erase)
{
    if (!m_hDesktopDC)
        return;
    CRect rc = m_rcFeedback;
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    CSize size(0, 0);
    if (!erase && !rc.IsRectEmpty())
        size = CSize(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    CDC::FromHandle(m_hDesktopDC)->DrawDragRect(&rc, size, &m_rcLastDrawn, m_szLastFrame);
    m_rcLastDrawn = rc;
    m_szLastFrame = size;
}

void CWVPTabClientWnd::EndDragFeedback()
{
    if (!m_hDesktopDC)
        return;
    DrawDragFeedback(TRUE);
    if (m_bLockedDesktop)
        ::LockWindowUpdate(nullptr);
    m_bLockedDesktop = FALSE;
    ::ReleaseDC(::GetDesktopWindow(), m_hDesktopDC);
    m_hDesktopDC = nullptr;
}

CWVPTabClientWnd::CWorkspace* CWVPTabClientWnd::CreateWorkspace(int index)
{
    return InsertWorkspace(new CWorkspace(), index);
}

CWVPTabClientWnd::CWorkspace* CWVPTabClientWnd::InsertWorkspace(CWorkspace* workspace, int index)
{
    workspace->SetTabClientWnd(this);
    if (m_pPaintManager)
        m_pPaintManager->AddTabManager(workspace);
    if (index < 0 || index > GetWorkspaceCount())
        index = GetWorkspaceCount();
    m_arrWorkspaces.InsertAt(index, workspace);
    workspace->SetActive(FALSE);
    return workspace;
}

void CWVPTabClientWnd::RemoveWorkspace(int index)
{
    CWorkspace* workspace = GetWorkspace(index);
    if (!workspace)
        return;
    m_arrWorkspaces.RemoveAt(index);
    // Its share and its splitter go to the neighbour that takes its place.
    if (CWorkspace* neighbour = GetWorkspace(index > 0 ? index - 1 : 0))
        neighbour->m_dSizeWeight += workspace->m_dSizeWeight + m_nSplitterSize;
    if (m_pActiveWorkspace == workspace)
        m_pActiveWorkspace = nullptr;
    if (m_pDropTarget == workspace)
        m_pDropTarget = nullptr;
    if (m_nDragDepth > 0)
        m_arrRetired.Add(workspace);
    else
        delete workspace;
}

void CWVPTabClientWnd::DeleteRetiredWorkspaces()
{
    if (m_nDragDepth > 0)
        return;
    for (INT_PTR i = 0; i < m_arrRetired.GetSize(); ++i)
        delete m_arrRetired[i];
    m_arrRetired.RemoveAll();
}

void CWVPTabClientWnd::Refresh()
{
    if (!m_hWnd)
        return;
    if (!m_bKeepEmptyGroups)
        for (int i = GetWorkspaceCount() - 1; i >= 0 && GetWorkspaceCount() > 1; --i)
            if (m_arrWorkspaces[i]->GetItemCount() == 0)
                RemoveWorkspace(i);
    CWVPTabManagerItem* active = FindItemByWindow(GetActiveMDIChild());
    CWorkspace* workspace = active ? static_cast<CWorkspace*>(active->GetTabManager()) : m_pActiveWorkspace;
    if (!workspace)
        workspace = GetWorkspace(0);
    if (workspace != m_pActiveWorkspace)
    {
        // The group that held the active child may be gone: no old group to tell.
        if (FindWorkspaceIndex(m_pActiveWorkspace) < 0)
            m_pActiveWorkspace = nullptr;
        SetActiveWorkspace(workspace);
    }
    for (int i = 0; i < GetWorkspaceCount(); ++i)
        m_arrWorkspaces[i]->SetActive(m_arrWorkspaces[i] == m_pActiveWorkspace);
    Reposition();
}

void CWVPTabClientWnd::Reposition()
{
    if (!m_hWnd)
        return;
    if (m_bLockUpdate)
    {
        m_bRepositionPending = TRUE;
        return;
    }
    m_bRepositionPending = FALSE;
    LayoutWorkspaces();
    // Only the child each page shows (the group's topmost, and its selected one) is placed on the
    // page, and gives up its caption as it first comes up: moving and restyling every child took
    // time growing with their number on attaching, on each resize and on each close. Any other
    // is shrunk to nothing, so that none sticks out over a strip or another group and none beneath
    // the page's child is painted; each is placed as it comes up (see PlaceOnPage). A child is
    // looked at once when it joins, and again only while it has a place on a page that shrank or
    // moved, or as it goes beneath another.
    const ChildGroups shown = FindShownChildren();
    const BOOL pagesShrank = KeepPages();
    RepaintMovedChildren(MoveChildren(PlanChildMoves(shown, pagesShrank), shown));
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CWVPTabClientWnd::LayoutWorkspaces()
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    const int count = GetWorkspaceCount();
    const int total = m_bHorizSplitting ? client.Height() : client.Width();
    const int available = total - m_nSplitterSize * (count > 0 ? count - 1 : 0);
    double weights = 0;
    for (int i = 0; i < count; ++i)
        weights += m_arrWorkspaces[i]->m_dSizeWeight > 0 ? m_arrWorkspaces[i]->m_dSizeWeight : 0;
    CWindowDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    int start = m_bHorizSplitting ? client.top : client.left;
    const int end = start + total;
    for (int i = 0; i < count; ++i)
    {
        CWorkspace* workspace = m_arrWorkspaces[i];
        const double weight = workspace->m_dSizeWeight > 0 ? workspace->m_dSizeWeight : 0;
        int length = i == count - 1 ? end - start : int(available * (weights > 0 ? weight / weights : 1.0) + 0.5);
        if (length < 0)
            length = 0;
        CRect rc = client;
        if (m_bHorizSplitting)
            rc.top = start, rc.bottom = start + length;
        else
            rc.left = start, rc.right = start + length;
        start += length + m_nSplitterSize;
        if (m_pPaintManager)
            m_pPaintManager->RepositionTabControl(workspace, &dc, rc);
        else
            workspace->m_rcControl = workspace->m_rcClient = rc;
    }
}

CWVPTabClientWnd::ChildGroups CWVPTabClientWnd::FindShownChildren() const
{
    const int count = GetWorkspaceCount();
    ChildGroups shown;
    for (int i = 0; i < count; ++i)
        if (CWVPTabManagerItem* selected = m_arrWorkspaces[i]->GetSelectedItem())
            shown.emplace(selected->GetHandle(), m_arrWorkspaces[i]);
    std::unordered_set<CWVPTabManager*> topFound;
    int groupsWithItems = 0;
    for (int i = 0; i < count; ++i)
        groupsWithItems += m_arrWorkspaces[i]->GetItemCount() > 0 ? 1 : 0;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child && int(topFound.size()) < groupsWithItems;
         child = ::GetWindow(child, GW_HWNDNEXT))
        if (CWVPTabManagerItem* item = FindItemByWindow(child))
            if (topFound.insert(item->GetTabManager()).second)
                shown.emplace(child, static_cast<CWorkspace*>(item->GetTabManager()));
    return shown;
}

BOOL CWVPTabClientWnd::KeepPages()
{
    BOOL pagesShrank = FALSE;
    std::unordered_map<CWorkspace*, CRect> pages;
    for (int i = 0; i < GetWorkspaceCount(); ++i)
    {
        CWorkspace* workspace = m_arrWorkspaces[i];
        const CRect page = workspace->m_rcClient;
        pages[workspace] = page;
        const auto last = m_mapLastPages.find(workspace);
        CRect both;
        both.UnionRect(last == m_mapLastPages.end() ? CRect() : last->second, page);
        if (last == m_mapLastPages.end() || both != page)
            pagesShrank = TRUE;
    }
    m_mapLastPages.swap(pages);
    return pagesShrank;
}

std::vector<CWVPTabClientWnd::ChildMove> CWVPTabClientWnd::PlanChildMoves(const ChildGroups& shown, BOOL pagesShrank)
{
    std::vector<HWND> looked(m_setUnchecked.begin(), m_setUnchecked.end());
    m_setUnchecked.clear();
    // A child on a page is looked at again when the pages shrank, and once it is no longer the one
    // its page shows (it goes beneath the one that came up).
    for (auto it = m_setOnPage.begin(); it != m_setOnPage.end();)
    {
        if (pagesShrank || !shown.count(*it))
        {
            looked.push_back(*it);
            it = m_setOnPage.erase(it);
        }
        else
            ++it;
    }
    for (const auto& entry : shown)
        looked.push_back(entry.first);
    std::vector<ChildMove> moves;
    std::unordered_set<HWND> seen;
    for (HWND child : looked)
    {
        CWVPTabManagerItem* item = seen.insert(child).second ? FindItemByWindow(child) : nullptr;
        if (!item)
            continue;
        CWorkspace* workspace = static_cast<CWorkspace*>(item->GetTabManager());
        const CRect page = workspace->m_rcClient;
        CRect now;
        ::GetWindowRect(child, &now);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&now), 2);
        if (shown.count(child))
        {
            const BOOL frame = m_setCaptioned.erase(child) > 0;
            if (frame || now != page)
                moves.push_back(ChildMove{child, workspace, page, frame});
            m_setOnPage.insert(child);
            continue;
        }
        // Any other is shrunk to nothing, under its page or not: one left with a place under the
        // page's child was invalidated and painted with its frame by every whole repaint of the
        // frame (the window system invalidates children that siblings hide), a skin's frame each,
        // seconds for the first resize of a frame with thousands of documents.
        if (!now.IsRectEmpty())
            moves.push_back(ChildMove{child, workspace, CRect(page.TopLeft(), page.TopLeft()), FALSE});
    }
    return moves;
}

CWVPTabClientWnd::ChildGroups CWVPTabClientWnd::MoveChildren(const std::vector<ChildMove>& moves,
                                                             const ChildGroups& shown)
{
    ChildGroups moved;
    // Many moves, and a child giving up its caption (with a skin, its frame reshaped), go with the
    // client's drawing off.
    BOOL restyles = FALSE;
    for (const ChildMove& move : moves)
        restyles = restyles || move.frame;
    std::unique_ptr<CClientRedrawOff> quiet(moves.size() > kQuietMoveCount || restyles ? new CClientRedrawOff(m_hWnd)
                                                                                       : nullptr);
    for (const ChildMove& move : moves)
    {
        // Moved without repainting: a group's children share its page, and the window system
        // would repaint every one beneath the top one for each move.
        // One shrunk to nothing still has its caption: its own minimum tracking size (a skin's
        // caption buttons) would keep it a strip at the page's corner, reshaped by the skin.
        const BOOL frame = move.frame && GiveUpCaption(move.child);
        ::SetWindowPos(move.child, nullptr, move.page.left, move.page.top, move.page.Width(), move.page.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS | (frame ? SWP_FRAMECHANGED : 0) |
                           (move.page.IsRectEmpty() ? SWP_NOSENDCHANGING : 0));
        moved[move.child] = move.workspace;
    }
    // Turning the drawing off dropped the paints waiting: the child each page shows repaints, moved
    // or not.
    if (quiet && quiet->IsOff())
        for (const auto& entry : shown)
            moved.emplace(entry.first, entry.second);
    return moved;
}

void CWVPTabClientWnd::RepaintMovedChildren(const ChildGroups& moved)
{
    // The topmost moved child of each group is the one its page shows; the others are painted
    // when they come up, as the window system repaints what a raised window uncovers.
    std::unordered_set<CWorkspace*> shown;
    for (HWND child = moved.empty() ? nullptr : ::GetWindow(m_hWnd, GW_CHILD); child && !moved.empty();
         child = ::GetWindow(child, GW_HWNDNEXT))
    {
        const auto found = moved.find(child);
        if (found == moved.end() || !shown.insert(found->second).second)
            continue;
        ::RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        if (shown.size() == size_t(GetWorkspaceCount()))
            break;
    }
}

void CWVPTabClientWnd::BeginQuietMove(HWND window, const WINDOWPOS* pos)
{
    // The window system repaints children that a move or resize exposes or invalidates whether or
    // not a sibling above hides them, each child under the page's one with its frame (a skin's
    // caption and buttons drawn): seconds a resize with a thousand children. That happens when
    // the client moves within its parent (a frame's tool bars above it wrap into more or fewer
    // rows), when its parent is resized and its class redraws it whole (CS_HREDRAW, CS_VREDRAW: a
    // framework frame's), and when a right-to-left window's width changes (it counts its
    // children's places from its right edge: every child of a right-to-left client moves, and in a
    // right-to-left frame the client with all its children). Those go with the client's drawing
    // off; the client and the child each page shows are repainted afterwards.
    if (m_bQuietMove || !pos || m_mapChildItems.size() <= kQuietMoveCount || !::IsWindowVisible(m_hWnd))
        return;
    CRect now;
    ::GetWindowRect(window, &now);
    const BOOL resized = !(pos->flags & SWP_NOSIZE) && (pos->cx != now.Width() || pos->cy != now.Height());
    BOOL quiet = resized && window != m_hWnd && (::GetClassLongPtrW(window, GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW));
    quiet =
        quiet || (resized && (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) && pos->cx != now.Width());
    if (!quiet && window == m_hWnd && !(pos->flags & SWP_NOMOVE))
    {
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&now), 2);
        // In a right-to-left parent the mapped rectangle's edges swap: its left is the larger.
        quiet = pos->x != std::min(now.left, now.right) || pos->y != now.top;
    }
    if (!quiet)
        return;
    ::SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
    m_bQuietMove = TRUE;
    m_hQuietMoveBy = window;
}

void CWVPTabClientWnd::EndQuietMove(HWND window)
{
    if (!m_bQuietMove || window != m_hQuietMoveBy)
        return;
    m_bQuietMove = FALSE;
    m_hQuietMoveBy = nullptr;
    ::SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    RepaintMovedChildren(FindShownChildren());
}

CRect CWVPTabClientWnd::GetSplitterRect(int index) const
{
    CWorkspace* before = GetWorkspace(index);
    if (!before || !GetWorkspace(index + 1))
        return CRect(0, 0, 0, 0);
    CRect rc = before->m_rcControl;
    if (m_bHorizSplitting)
        rc.top = rc.bottom, rc.bottom += m_nSplitterSize;
    else
        rc.left = rc.right, rc.right += m_nSplitterSize;
    return rc;
}

HICON CWVPTabClientWnd::GetItemIcon(const CWVPTabManagerItem* item) const
{
    HWND child = item ? item->GetHandle() : nullptr;
    if (!::IsWindow(child))
        return nullptr;
    HICON icon = reinterpret_cast<HICON>(::SendMessageW(child, WM_GETICON, ICON_SMALL, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(::GetClassLongPtrW(child, GCLP_HICONSM));
    if (!icon)
        icon = reinterpret_cast<HICON>(::GetClassLongPtrW(child, GCLP_HICON));
    return icon;
}

COLORREF CWVPTabClientWnd::GetItemColor(const CWVPTabManagerItem*) const
{
    return COLORREF(-1);
}

CString CWVPTabClientWnd::GetItemTooltip(const CWVPTabManagerItem* item) const
{
    return item ? item->GetCaption() : CString();
}

BOOL CWVPTabClientWnd::OnBeforeItemClick(CWVPTabManagerItem*)
{
    return TRUE;
}

void CWVPTabClientWnd::AddChild(HWND child)
{
    if (!::IsWindow(child) || ::GetParent(child) != m_hWnd || FindItemByWindow(child) ||
        !(::GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_MDICHILD))
        return;
    CWorkspace* workspace = m_pActiveWorkspace ? m_pActiveWorkspace : GetWorkspace(0);
    if (!workspace)
        return;
    if (::IsZoomed(child) || ::IsIconic(child))
        ::SendMessageW(m_hWnd, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
    CWVPTabWindowSubclass::Set(child, &ChildProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
    CWVPTabManagerItem* item = workspace->InsertItem(-1);
    item->SetHandle(child);
    ForgetChildItem(child);
    item->InternalAddRef();
    m_mapChildItems[child] = item;
    // The child keeps its caption until it comes up, and the next layout looks at its place once:
    // a restyle and a move of a child cost time growing with its siblings, and with a skin a
    // reshaped, repainted frame each.
    m_setCaptioned.insert(child);
    m_setUnchecked.insert(child);
    OnChildTextChanged(child);
    if (child == GetActiveMDIChild() || !workspace->GetSelectedItem())
        workspace->SetSelectedItem(item);
}

void CWVPTabClientWnd::AddMissingChildren()
{
    // The children join in one update of their group, and the client lays them out once afterwards
    // (laid out one by one, attaching to many took time growing with their square).
    CWorkspace* workspace = m_pActiveWorkspace ? m_pActiveWorkspace : GetWorkspace(0);
    if (!workspace)
        return;
    const BOOL locked = m_bLockUpdate;
    m_bLockUpdate = TRUE;
    {
        CWVPTabManager::CUpdateBatch batch(workspace);
        // The oldest child is last in z-order: its tab comes first.
        HWND first = ::GetWindow(m_hWnd, GW_CHILD);
        for (HWND child = first ? ::GetWindow(first, GW_HWNDLAST) : nullptr; child;
             child = ::GetWindow(child, GW_HWNDPREV))
            AddChild(child);
    }
    m_bLockUpdate = locked;
}

void CWVPTabClientWnd::ForgetChildItem(HWND child)
{
    m_setCaptioned.erase(child);
    m_setUnchecked.erase(child);
    m_setOnPage.erase(child);
    const auto found = m_mapChildItems.find(child);
    if (found == m_mapChildItems.end())
        return;
    CWVPTabManagerItem* item = found->second;
    m_mapChildItems.erase(found);
    item->InternalRelease();
}

void CWVPTabClientWnd::RemoveChild(HWND child)
{
    CWVPTabManagerItem* item = FindItemByWindow(child);
    if (item)
        item->InternalAddRef();
    ForgetChildItem(child);
    CWVPTabWindowSubclass::Remove(child, &ChildProc, reinterpret_cast<UINT_PTR>(this));
    // The child is going: its frame is not given back (a skin would reshape and repaint it).
    TakeSavedStyle(child);
    if (!item)
        return;
    CWVPTabManager* workspace = item->GetTabManager();
    workspace->DeleteItem(item->GetIndex());
    item->InternalRelease();
    Refresh();
}

void CWVPTabClientWnd::OnChildActivated(HWND child)
{
    if (m_bIgnoreActivation || !m_hWnd)
        return;
    CWVPTabManagerItem* item = FindItemByWindow(child);
    if (!item)
    {
        AddChild(child);
        item = FindItemByWindow(child);
        if (!item)
            return;
    }
    CWorkspace* workspace = static_cast<CWorkspace*>(item->GetTabManager());
    workspace->SetSelectedItem(item);
    SetActiveWorkspace(workspace);
}

void CWVPTabClientWnd::PlaceOnPage(HWND child, WINDOWPOS* pos)
{
    // A child raised or shown comes up on its group's page in the same step, whatever the layout
    // left it at while it was under another.
    CWVPTabManagerItem* item = m_hWnd ? FindItemByWindow(child) : nullptr;
    if (!item)
        return;
    const CRect page = static_cast<CWorkspace*>(item->GetTabManager())->m_rcClient;
    if (page.IsRectEmpty())
        return;
    // It gives up its caption as it first comes up, its frame recalculated by this move.
    if (m_setCaptioned.erase(child) > 0 && GiveUpCaption(child))
        pos->flags |= SWP_FRAMECHANGED;
    // On its page from now on: looked at again when the page shrinks or moves.
    m_setOnPage.insert(child);
    CRect now;
    ::GetWindowRect(child, &now);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&now), 2);
    const CRect asked =
        CRect(CPoint(pos->flags & SWP_NOMOVE ? now.left : pos->x, pos->flags & SWP_NOMOVE ? now.top : pos->y),
              pos->flags & SWP_NOSIZE ? now.Size() : CSize(pos->cx, pos->cy));
    if (asked == page)
        return;
    pos->x = page.left;
    pos->y = page.top;
    pos->cx = page.Width();
    pos->cy = page.Height();
    pos->flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
}

void CWVPTabClientWnd::OnChildTextChanged(HWND child)
{
    CWVPTabManagerItem* item = FindItemByWindow(child);
    if (!item)
        return;
    CString caption;
    const int length = ::GetWindowTextLengthW(child);
    ::GetWindowTextW(child, caption.GetBuffer(length + 1), length + 1);
    caption.ReleaseBuffer();
    item->SetCaption(caption);
    item->GetTabManager()->Reposition();
}

LRESULT CALLBACK CWVPTabClientWnd::ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR data)
{
    CWVPTabClientWnd* self = reinterpret_cast<CWVPTabClientWnd*>(data);
    try
    {
        switch (message)
        {
        case WM_DESTROY:
            self->RemoveChild(hwnd);
            break;
        case WM_SETTEXT: {
            const LRESULT result = CWVPTabWindowSubclass::CallNext(hwnd, message, wParam, lParam);
            self->OnChildTextChanged(hwnd);
            return result;
        }
        case WM_WINDOWPOSCHANGING: {
            WINDOWPOS* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            if (pos && (!(pos->flags & SWP_NOZORDER) || (pos->flags & SWP_SHOWWINDOW)))
                self->PlaceOnPage(hwnd, pos);
            break;
        }
        case WM_MDIACTIVATE: {
            const LRESULT result = CWVPTabWindowSubclass::CallNext(hwnd, message, wParam, lParam);
            if (reinterpret_cast<HWND>(lParam) == hwnd)
                self->OnChildActivated(hwnd);
            return result;
        }
        }
    }
    catch (...)
    {
    }
    return CWVPTabWindowSubclass::CallNext(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CWVPTabClientWnd::ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR data)
{
    CWVPTabClientWnd* self = reinterpret_cast<CWVPTabClientWnd*>(data);
    try
    {
        if (message == WM_WINDOWPOSCHANGING)
            self->BeginQuietMove(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
        if (message == WM_WINDOWPOSCHANGED)
        {
            // The parent's WM_SIZE, which resizes the client, comes from its WM_WINDOWPOSCHANGED.
            const LRESULT result = CWVPTabWindowSubclass::CallNext(hwnd, message, wParam, lParam);
            self->EndQuietMove(hwnd);
            return result;
        }
    }
    catch (...)
    {
    }
    return CWVPTabWindowSubclass::CallNext(hwnd, message, wParam, lParam);
}

void CWVPTabClientWnd::Paint(CDC* dc)
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc->GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_APPWORKSPACE));
    for (int i = 0; i < GetWorkspaceCount(); ++i)
    {
        CWorkspace* workspace = m_arrWorkspaces[i];
        if (m_pPaintManager && workspace->GetItemCount() > 0)
            m_pPaintManager->DrawTabControl(workspace, dc, workspace->m_rcControl);
        const CRect splitter = GetSplitterRect(i);
        if (!splitter.IsRectEmpty())
            ::FillRect(dc->GetSafeHdc(), &splitter, ::GetSysColorBrush(COLOR_3DFACE));
    }
}

void CWVPTabClientWnd::FlushRefresh()
{
    if (!m_bRefreshPending)
        return;
    m_bRefreshPending = FALSE;
    m_nPendingCreates = 0;
    Refresh();
    // The newest child is active: its tab shows in a strip that scrolls.
    if (CWVPTabManagerItem* active = FindItemByWindow(GetActiveMDIChild()))
        active->GetTabManager()->EnsureVisible(active);
    EndQuietCreate();
}

void CWVPTabClientWnd::BeginQuietCreate()
{
    // Many children created one after another go with the client's drawing off until the layout
    // that follows them: the window system counts them hidden, and works out no uncovered parts
    // among the siblings as each is created, activated and shown, nor when the frame shows (each
    // took time growing with the siblings: 2,000 skinned children took seconds to create and 14 s
    // more for their frame to show). The client and the child each page shows are repainted then.
    if (m_bCreatingQuietly || ++m_nPendingCreates <= int(kQuietMoveCount) ||
        !(::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & WS_VISIBLE))
        return;
    ::SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
    m_bCreatingQuietly = TRUE;
}

void CWVPTabClientWnd::EndQuietCreate()
{
    if (!m_bCreatingQuietly)
        return;
    m_bCreatingQuietly = FALSE;
    ::SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    RepaintMovedChildren(FindShownChildren());
}

void CWVPTabClientWnd::OnButtonDown(CPoint point)
{
    FlushRefresh();
    for (int i = 0; i < GetWorkspaceCount(); ++i)
    {
        CWorkspace* workspace = m_arrWorkspaces[i];
        if (workspace->m_rcControl.PtInRect(point))
        {
            workspace->PerformClick(m_hWnd, point);
            break;
        }
    }
    DeleteRetiredWorkspaces();
}

void CWVPTabClientWnd::OnMouseMove(CPoint point)
{
    FlushRefresh();
    for (int i = 0; i < GetWorkspaceCount(); ++i)
    {
        CWorkspace* workspace = m_arrWorkspaces[i];
        workspace->PerformMouseMove(m_hWnd, workspace->m_rcControl.PtInRect(point) ? point : CPoint(-1, -1));
    }
}

LRESULT CWVPTabClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPoint point(short(LOWORD(lParam)), short(HIWORD(lParam)));
    switch (message)
    {
    case WM_PAINT: {
        FlushRefresh();
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        Paint(CDC::FromHandle(dc));
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_WINDOWPOSCHANGING:
        BeginQuietMove(m_hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        EndQuietMove(m_hWnd);
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
        Reposition();
        return result;
    }
    case WM_MDICREATE: {
        BeginQuietCreate();
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (result)
        {
            // Children created one after another are laid out once, at the next paint or turn of
            // the message loop, whichever comes first.
            const BOOL locked = m_bLockUpdate;
            m_bLockUpdate = TRUE;
            AddChild(reinterpret_cast<HWND>(result));
            m_bLockUpdate = locked;
            if (!m_bRefreshPending)
                ::PostMessageW(m_hWnd, TabClientRefreshMessage(), 0, 0);
            m_bRefreshPending = TRUE;
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        return result;
    }
    // The groups place the children: no maximising, arranging or scrolling of the client.
    case WM_MDIMAXIMIZE:
    case WM_MDITILE:
    case WM_MDICASCADE:
    case WM_MDIICONARRANGE:
    case kMdiCalcChildScroll:
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(point);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        return 0;
    case WM_MOUSELEAVE:
        OnMouseMove(CPoint(-1, -1));
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 && LOWORD(wParam) >= WVP_ID_WORKSPACE_MOVEPREVIOUS &&
            LOWORD(wParam) <= WVP_ID_WORKSPACE_NEWVERTICAL)
        {
            ExecuteWorkspaceCommand(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_DESTROY:
        Forget();
        break;
    }
    if (message == TabClientRefreshMessage())
    {
        FlushRefresh();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
