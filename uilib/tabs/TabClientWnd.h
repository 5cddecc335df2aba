// CWVPTabClientWnd: shows the document windows of an MDI frame as tabs. It takes over the frame's
// MDI client window and keeps one or more tab groups (CWorkspace) in it; a user drags a tab out of
// its group to move it into another group or to split a group in two, and back to join them.
//
// How it works:
// - Creation and attachment: construct the object, then AttachToClient (the frame and its MDI
//   client window, or a framework MDI frame). It subclasses the client window (a skin that
//   subclassed it first keeps working under it: the procedures chain), gives every MDI child
//   present a tab in one group and lays the groups out. DetachFromClient gives the client back with
//   the children's frames restored; destroying the client detaches too. The object outlives its
//   window: its owner deletes it after the frame is gone.
// - Children: a child created through WM_MDICREATE (or made otherwise and met at its activation)
//   joins the active group. Each child is watched while it has a tab: its caption follows
//   WM_SETTEXT, its activation selects its tab and its group, and its destruction (by any route:
//   WM_CLOSE, WM_MDIDESTROY, DestroyWindow) takes its tab away at once. A child loses its caption
//   and sizing frame while it has a tab, and gets them back when the workspace leaves.
// - Layout: the groups share the client area side by side (or stacked, with the horizontal-split
//   flag) by their size weights, a splitter of GetSplitterSize pixels between two groups. Each
//   group's strip is laid out by the shared tab paint manager in the group's rectangle, and the
//   child the group shows fills the group's page; the z-order of the children decides which one
//   shows, and it is the group's selected tab, since selecting a tab activates (and raises) its
//   child. A layout moves only the shown children (and shrinks to nothing any other that is not
//   wholly under them); a child comes onto its page as it is raised or shown.
// - Painting: the client paints the background, the groups' strips and pages and the splitters.
// - Input: a press on a group's strip is handed to that group (click, close button, reorder and the
//   group drag).
// - Commands: WM_COMMAND to the client with WVP_ID_WORKSPACE_MOVEPREVIOUS .. _NEWVERTICAL (9155 to
//   9158) moves the active child's tab to the previous or next group, or into a new group below or
//   to the right, when IsWorkspaceCommandEnabled allows it; ExecuteWorkspaceCommand does the same
//   (a frame passes the commands of its menus on to either).
//   Groups left empty are removed with their splitter; the last group always stays.
#pragma once

#include "platform/mfc/Mfc.h"
#include "uilib/tabs/TabManager.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class CMDIFrameWnd;
class CWVPTabPaintManager;
class CWVPCommandBarManager;

// The workspace commands of the active MDI child's tab.
const int WVP_ID_WORKSPACE_MOVEPREVIOUS = 9155;
const int WVP_ID_WORKSPACE_MOVENEXT = 9156;
const int WVP_ID_WORKSPACE_NEWHORIZONTAL = 9157;
const int WVP_ID_WORKSPACE_NEWVERTICAL = 9158;
const int WVP_ID_WORKSPACE_CANCEL = 9159;

// Drop kinds of a tab dragged out of its group.
enum WVPTabDropKind
{
    wvpTabDropNone = 0,   // outside the client area
    wvpTabDropClient = 1, // somewhere in the client area: the workspace actions menu
    wvpTabDropHeader = 2, // onto a group's strip: move into that group
    wvpTabDropBelow = 3,  // near a group's bottom edge: a new group below it
    wvpTabDropRight = 4,  // near a group's right edge: a new group to its right
};

class CWVPTabClientWnd : public CWnd
{
  public:
    // One tab group: a tab strip whose items stand for MDI children.
    class CWorkspace : public CWVPTabManager
    {
      public:
        CWorkspace();
        ~CWorkspace() override;

        void Reposition() override;
        HICON GetItemIcon(const CWVPTabManagerItem* item) const override;
        COLORREF GetItemColor(const CWVPTabManagerItem* item) const override;
        CString GetItemTooltip(const CWVPTabManagerItem* item) const override;
        CWVPTabPaintManager* GetPaintManager() const override;
        void RedrawControl(LPCRECT rect, BOOL animate) override;
        BOOL IsAllowReorder() const override;
        void SetAllowReorder(BOOL allow) override;
        BOOL IsDrawStaticFrame() const override;
        BOOL DrawIcon(CDC* dc, CPoint point, CWVPTabManagerItem* item, BOOL draw, CSize* size) const override;
        void ActivateItem(CWVPTabManagerItem* item) override;
        BOOL OnBeforeItemClick(CWVPTabManagerItem* item) override;
        void TrackReorder(HWND hwnd, CPoint point, CWVPTabManagerItem* item) override;
        void OnNavigateButtonClick(CWVPTabManagerNavigateButton* button) override;
        BOOL IsMouseLocked() const override;

        // The window the strip is drawn in.
        virtual CWnd* GetHostWindow() const;
        // The tab client lays its groups out itself; a strip hosted elsewhere asks its host here.
        virtual void RequestLayout();

        CWVPTabManagerItem* FindItemByWindow(HWND hwnd) const;
        CWVPTabClientWnd* GetTabClientWnd() const
        {
            return m_pTabClientWnd;
        }
        void SetTabClientWnd(CWVPTabClientWnd* client)
        {
            m_pTabClientWnd = client;
        }

        // The group's share of the client along the direction the groups are laid out in.
        double m_dSizeWeight;

      protected:
        CWVPTabClientWnd* m_pTabClientWnd;
    };

    CWVPTabClientWnd();
    ~CWVPTabClientWnd() override;

    // Takes over the MDI client of the frame (see above); FALSE when it is no window or already
    // taken. The paint manager is made here when none was set.
    BOOL AttachToClient(HWND frame, HWND client, BOOL enableGrouping = FALSE);
    BOOL AttachToClient(CMDIFrameWnd* frame, BOOL enableGrouping = FALSE);
    // Gives the client back: the children get their frames back and every group goes.
    void DetachFromClient();

    // Groups and items.
    int GetWorkspaceCount() const
    {
        return int(m_arrWorkspaces.GetSize());
    }
    CWorkspace* GetWorkspace(int index) const;
    int FindWorkspaceIndex(const CWVPTabManager* workspace) const;
    // The tab the client made for the child window (by a map: at once, however many there are).
    CWVPTabManagerItem* FindItemByWindow(HWND hwnd) const;
    CWorkspace* GetActiveWorkspace() const
    {
        return m_pActiveWorkspace;
    }
    void SetActiveWorkspace(CWorkspace* workspace);
    void RecalcWorkspaceSizes();

    // The MDI children.
    HWND GetActiveMDIChild() const;
    void ActivateMDIChild(HWND child);

    // Workspace commands (9155 to 9158) on the active child's tab.
    BOOL IsWorkspaceCommandEnabled(int id, CWVPTabManagerItem** item) const;
    BOOL ExecuteWorkspaceCommand(int id);
    // Moves the tab into the target group (wvpTabDropHeader) or into a new group below or to the
    // right of it (wvpTabDropBelow, wvpTabDropRight).
    void MoveItemToWorkspace(CWVPTabManagerItem* item, CWorkspace* target, int dropKind);
    // The popup of the workspace actions at a client point (needs a command-bar manager).
    void ShowWorkspaceActionsMenu(CPoint point);

    // The drag of a tab out of its group: the drop target under a client point, and its outline
    // drawn inverted on the desktop while the drag runs.
    void BeginDragFeedback();
    void UpdateDropTarget(int x, int y, CWVPTabManagerItem* item);
    void DrawDragFeedback(BOOL erase);
    void EndDragFeedback();
    BOOL IsDragFeedbackRunning() const
    {
        return m_hDesktopDC != nullptr;
    }
    CWorkspace* GetDropTarget() const
    {
        return m_pDropTarget;
    }
    int GetDropKind() const
    {
        return m_nDropKind;
    }
    CRect GetFeedbackRect() const
    {
        return m_rcFeedback;
    }

    // Lays all groups out and places the children; under the lock only marks the layout pending.
    virtual void Reposition();
    // Removes groups left empty, then lays out what is pending and repaints.
    virtual void Refresh();
    // The refresh that new children leave to the next paint (or click, or move), done now if due.
    void FlushRefresh();
    // Per item: its icon (the child's small icon), colour (-1: the item's own), tooltip (the
    // child's caption) and whether a click on it is handled.
    virtual HICON GetItemIcon(const CWVPTabManagerItem* item) const;
    virtual COLORREF GetItemColor(const CWVPTabManagerItem* item) const;
    virtual CString GetItemTooltip(const CWVPTabManagerItem* item) const;
    virtual BOOL OnBeforeItemClick(CWVPTabManagerItem* item);
    // A new, empty group at the index (clamped), owned by this window.
    virtual CWorkspace* CreateWorkspace(int index);

    CWVPTabPaintManager* GetPaintManager() const
    {
        return m_pPaintManager;
    }
    // Takes ownership of the paint manager.
    void SetPaintManager(CWVPTabPaintManager* paintManager);
    void SetCommandBarManager(CWVPCommandBarManager* manager)
    {
        m_pCommandBarManager = manager;
    }
    CWVPCommandBarManager* GetCommandBarManager() const
    {
        return m_pCommandBarManager;
    }
    HWND GetFrameWindow() const
    {
        return m_hWndFrame;
    }
    BOOL IsGroupingEnabled() const
    {
        return m_bEnableGroups;
    }
    void EnableGrouping(BOOL enable);
    BOOL IsHorizontalSplit() const
    {
        return m_bHorizSplitting;
    }
    BOOL IsAllowReorder() const
    {
        return m_bAllowReorder;
    }
    void SetAllowReorder(BOOL allow)
    {
        m_bAllowReorder = allow;
    }
    int GetSplitterSize() const
    {
        return m_nSplitterSize;
    }
    BOOL IsLocked() const
    {
        return m_bLockUpdate;
    }
    CRect GetSplitterRect(int index) const;
    // Empties the group array without deleting the groups (a hosted strip that leaves its bar).
    void ForgetWorkspaces()
    {
        m_arrWorkspaces.RemoveAll();
        m_pActiveWorkspace = nullptr;
    }

    // The two flags of a move and of a click on a hosted strip: while the first is set, a child's
    // activation leaves the tab groups alone (the mover selects itself); while the second is set,
    // groups left empty stay until the refresh.
    BOOL m_bIgnoreActivation;
    BOOL m_bKeepEmptyGroups;
    BOOL m_bRepositionPending;
    BOOL m_bLockUpdate;
    BOOL m_bRefreshPending = FALSE;
    // The workspace of a strip hosted on a command bar, when the tabs sit in a tool bar.
    CWorkspace* m_pControlWorkspace;

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    // Joins a new group (of a derived kind) to this window at the index (clamped).
    CWorkspace* InsertWorkspace(CWorkspace* workspace, int index);
    void AddChild(HWND child);
    void RemoveChild(HWND child);
    // Drops the map's entry for the child (and its reference to the tab).
    void ForgetChildItem(HWND child);
    // The children of a layout, each with its group.
    typedef std::unordered_map<HWND, CWorkspace*> ChildGroups;
    // A move of a layout: a child onto its group's page (giving up its caption when frame is set),
    // or one under the child its page shows to nothing at the page's corner.
    struct ChildMove
    {
        HWND child;
        CWorkspace* workspace;
        CRect page;
        BOOL frame;
    };
    // The steps of Reposition: each group's strip and page laid out in its share of the client; the
    // child each page shows (the group's selected and its topmost child); the pages kept for the
    // next layout (TRUE when one is new, shrank or moved); the moves that put the shown children on
    // their pages and shrink any other that sticks out; the moves made, giving the children to
    // repaint.
    void LayoutWorkspaces();
    ChildGroups FindShownChildren() const;
    BOOL KeepPages();
    std::vector<ChildMove> PlanChildMoves(const ChildGroups& shown, BOOL pagesShrank);
    ChildGroups MoveChildren(const std::vector<ChildMove>& moves, const ChildGroups& shown);
    // Repaints what the layout moved without repainting: the child each group's page shows.
    void RepaintMovedChildren(const ChildGroups& moved);
    void BeginQuietCreate();
    void EndQuietCreate();
    // A client that moves within its parent (a frame's bars above it coming, going or wrapping), a
    // parent resized whose class redraws it whole, a right-to-left client whose width changes, or
    // one in a right-to-left parent whose width changes: the client moves with its children with
    // its drawing off (from that window's WM_WINDOWPOSCHANGING to its WM_WINDOWPOSCHANGED), then
    // repaints what shows.
    void BeginQuietMove(HWND window, const WINDOWPOS* pos);
    void EndQuietMove(HWND window);
    void AddMissingChildren();
    void RemoveWorkspace(int index);
    void DeleteRetiredWorkspaces();
    void OnChildActivated(HWND child);
    void OnChildTextChanged(HWND child);
    // Puts a child that is being raised or shown on its group's page (a layout places only the
    // child each page shows).
    void PlaceOnPage(HWND child, WINDOWPOS* pos);
    void Paint(CDC* dc);
    void OnButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void Forget();
    static LRESULT CALLBACK ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR data);
    // Watches the client's parent for the resizes that repaint or mirror the client (see
    // BeginQuietMove).
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data);

    CArray<CWorkspace*> m_arrWorkspaces;
    // Groups removed while a drag of one of them runs: deleted when the drag has returned.
    CArray<CWorkspace*> m_arrRetired;
    int m_nDragDepth;
    CMDIFrameWnd* m_pMDIFrame;
    HWND m_hWndFrame;
    CWVPTabPaintManager* m_pPaintManager;
    CWVPCommandBarManager* m_pCommandBarManager;
    CWorkspace* m_pActiveWorkspace;
    BOOL m_bHorizSplitting;
    HCURSOR m_hCursorDrag;
    HCURSOR m_hCursorNoDrop;
    BOOL m_bEnableGroups;
    BOOL m_bAllowReorder;
    int m_nSplitterSize;
    CWorkspace* m_pDropTarget;
    int m_nDropKind;
    CRect m_rcFeedback;
    CRect m_rcLastDrawn;
    CSize m_szLastFrame;
    HDC m_hDesktopDC;
    BOOL m_bLockedDesktop;
    BOOL m_bQuietMove = FALSE;
    // The window whose resize turned the drawing off (the client or its parent), and the parent
    // watched.
    HWND m_hQuietMoveBy = nullptr;
    HWND m_hWatchedParent = nullptr;
    // Children created since the last layout, and whether the client's drawing is off until it.
    int m_nPendingCreates = 0;
    BOOL m_bCreatingQuietly = FALSE;
    // The tab made for each child, with a reference of its own: an entry whose tab has left every
    // group (or whose child took another tab) no longer counts and goes with the child.
    std::unordered_map<HWND, CWVPTabManagerItem*> m_mapChildItems;
    // Children that keep their caption until they first come up (see PlaceOnPage).
    std::unordered_set<HWND> m_setCaptioned;
    // Children the next layout looks at: joined since the last one.
    std::unordered_set<HWND> m_setUnchecked;
    // Children with a place on their page (at it or wholly under it): looked at again when a page
    // shrinks or moves. The others are shrunk to nothing, or shown.
    std::unordered_set<HWND> m_setOnPage;
    // Each group's page at the last layout.
    std::unordered_map<CWorkspace*, CRect> m_mapLastPages;

    friend class CWorkspace;
};
