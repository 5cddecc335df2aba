#pragma once
// The manager of a frame's command bars as the controls and their collections see it: its site
// window, its paint and image managers, its actions and its customise state.
#include "platform/mfc/Mfc.h"
#include "uilib/commandbars/CommandBarManagerOptions.h"

#include <memory>

class CWVPPaintManager;
class CWVPImageManager;
class CWVPControl;
class CWVPControlAction;
class CWVPControlActions;
class CWVPControls;
class CWVPCommandBar;
class CWVPCommandBarKeyboardTip;
class CWVPToolTipContext;
class CWVPToolBar;
class CWVPDockBar;
class CWVPPropExchange;
class CWVPPopupBar;
class CWVPCustomizeDropSource;

class CWVPCommandBarManager : public CCmdTarget
{
  public:
    CWVPCommandBarManager();
    ~CWVPCommandBarManager() override;

    HWND GetSite() const
    {
        return m_hwndSite;
    }
    void SetSite(HWND site)
    {
        m_hwndSite = site;
    }
    // The manager's own paint manager, else the process-wide one.
    CWVPPaintManager* GetPaintManager() const;
    CWVPImageManager* GetImageManager() const;

    // Controls are bound to shared actions only while the manager keeps an action list.
    void EnableActions();
    BOOL IsActionsEnabled() const
    {
        return m_pActions != nullptr;
    }
    CWVPControlActions* GetActions() const
    {
        return m_pActions;
    }
    CWVPControlAction* FindAction(int id) const;
    CWVPControlAction* CreateAction(int id);

    BOOL IsCustomizeMode() const
    {
        return m_bCustomizeMode;
    }
    void SetCustomizeMode(BOOL customize)
    {
        m_bCustomizeMode = customize;
    }
    // Whether the program offers the customize command in its bars' lists.
    BOOL m_bCustomizeAvail = FALSE;
    // The control selected in customize mode (the one being dragged or resized), or null.
    CWVPControl* GetDragControl() const
    {
        return m_pDragControl;
    }
    // The customize window (when one is open) hears of the change.
    void SetDragControl(CWVPControl* pControl);
    // Runs the drags of controls between the bars in customize mode; the bars register with it.
    CWVPCustomizeDropSource* GetDropSource() const
    {
        return m_pDropSource.get();
    }
    // Short menus: the commands a program marks as rarely used are hidden in its menus until the
    // user runs them (with the options' full menus off). SetCommandUsed records a run command in
    // the options' used commands when its use is tracked.
    void SetCommandUsed(int id);
    BOOL IsCommandUsed(int id) const;
    void SetRarelyUsedCommands(const UINT* ids, int count);
    BOOL IsRarelyUsedCommand(UINT id) const;
    // Whether running the command is recorded: those marked as rarely used.
    virtual BOOL IsCommandUsageTracked(int id) const;
    // Whether a short menu hides the control: a rarely used command the user has not run yet.
    virtual BOOL IsControlRarelyUsed(CWVPControl* pControl) const;

    // What the bars' idle update and status line read: the options, the shortcut texts of
    // command ids, the active document template (0 none) and the help id of the selection.
    CWVPCommandBarManagerOptions* GetCommandBarsOptions() const
    {
        return m_pOptions.get();
    }
    void SetShortcutText(UINT id, LPCWSTR text);
    CString GetShortcutText(UINT id) const;
    // The id set by the program, else the template of the active MDI child's document.
    virtual UINT GetActiveDocTemplate();
    void SetActiveDocTemplate(UINT id)
    {
        m_nActiveDocTemplate = id;
    }
    UINT GetHelpId() const
    {
        return m_nHelpId;
    }
    void SetHelpId(UINT helpId)
    {
        m_nHelpId = helpId;
    }
    // Keyboard tips: shown for one bar (or window) at a level, hidden by a navigation key, a
    // choice, Escape or a new show. The manager owns the tip windows.
    void ShowKeyboardTips(CWnd* pWnd, int level = 1);
    void HideKeyboardTips();
    CWnd* GetKeyboardTipsWindow() const
    {
        return m_pKeyboardTipsWindow;
    }
    int GetKeyboardTipsLevel() const
    {
        return m_nKeyboardTipsLevel;
    }
    CArray<CWVPCommandBarKeyboardTip*, CWVPCommandBarKeyboardTip*>& GetKeyboardTips()
    {
        return m_keyboardTips;
    }
    // Typing into the shown tips: the length of the prefix typed so far.
    int m_nKeyboardTipsPrefix;
    // Whether keyboard tips are shown at all.
    BOOL m_bShowKeyboardTips;
    // Accelerator underlines: with the option off they always show.
    void ShowKeyboardCues(BOOL show);
    BOOL IsKeyboardCuesVisible() const
    {
        return !m_bKeyboardCuesOption || m_bKeyboardCuesVisible || m_bCustomizeMode;
    }
    BOOL m_bKeyboardCuesOption;
    // The frame's bars in keyboard order. The list does not own them: a bar leaves it when it goes.
    void AddBar(CWVPCommandBar* pBar);
    void RemoveBar(CWVPCommandBar* pBar);
    int GetBarCount() const
    {
        return int(m_bars.GetSize());
    }
    CWVPCommandBar* GetBar(int index) const
    {
        return index >= 0 && index < m_bars.GetSize() ? m_bars[index] : nullptr;
    }
    // The first menu bar of the list, or null.
    CWVPCommandBar* GetMenuBar() const;

    // Keyboard options: bit 0 lets navigation and frame accelerators continue into the next bar, the
    // value 2 turns frame accelerators off, bit 2 makes only '&' letters accelerators.
    int m_nKeyboardOptions;
    // Keypad digits count as accelerator keys.
    BOOL m_bKeypadAccelerators;
    // Alt+key at the frame: the tracking bar, else the menu bar, takes the key; TRUE when a
    // control was found and activated.
    BOOL OnFrameAccel(UINT key);
    CWVPControl* FindAccelControl(CWVPCommandBar* pBar, UINT key, BOOL* ambiguous);
    // Moves keyboard tracking to a bar (with a direction, to the next shown bar that way).
    BOOL SetKeyboardFocus(CWVPCommandBar* pBar, int direction);
    int GetNextVisibleBar(int index, int direction) const;
    // The next control in keyboard order, continuing into the next shown bar with option bit 0.
    CWVPControl* GetNextControl(CWVPControls*& pControls, int index) const;

    // The tooltip context the manager's bars share, made on first use.
    CWVPToolTipContext* GetToolTipContext();
    // Ends the tracking of every tracked bar of the thread.
    void ClosePopups();
    // Told whenever one of its bars starts or stops tracking.
    virtual void OnTrackingModeChanged(CWVPCommandBar* pBar, int mode);

    // ---- Tool bars and docking (CommandBarManagerDocking.cpp) ----
    // How a program uses it: make the manager on its frame with Create (it makes the frame's four
    // dock bars, which take part in the frame's RecalcLayout through WM_SIZEPARENT), add tool bars
    // with AddToolBar (docked at the top, made from a TOOLBAR resource with LoadToolBar), move them
    // with DockCommandBarAt or FloatCommandBar, and keep their places between runs with
    // SaveBarState and LoadBarState, which write each bar's id, position, visibility, row order
    // and floating place through a property exchange (a floating place that no monitor shows any
    // more is moved into the work area). The manager owns the bars it added and deletes them.
    // Frame-specific managers override the operations the bars call: RelayoutFrame,
    // ShowContextMenu, FillExpandPopup, FillCustomizePopup, OnCommandBarRemoved.
    BOOL Create(CFrameWnd* pFrame);
    CWVPToolBar* AddToolBar(LPCWSTR caption, UINT id, BOOL tearOff = FALSE);
    // A bar made elsewhere joins the manager (which then owns one reference of it).
    void AddCommandBar(CWVPCommandBar* pBar);
    CWVPDockBar* GetDockBar(int position) const
    {
        return position >= 0 && position < 4 ? m_pDockBars[position] : nullptr;
    }
    BOOL DockCommandBar(CWVPToolBar* pBar, LPCRECT lpRect, CWVPDockBar* pDockBar);
    BOOL DockCommandBarAt(CWVPToolBar* pBar, int position);
    // Floats a bar laid out to fit its caption and controls, where it was on the screen (a bar
    // never shown: below the frame's corner) and clear of the other floating bars.
    BOOL FloatCommandBar(CWVPToolBar* pBar);
    // The dock bar that takes a bar dragged to the screen point, trying the current one first.
    CWVPDockBar* CanDock(CPoint pt, CWVPDockBar* pCurrent) const;
    // The frame's delayed layout, when one is pending; and the frame's layout at once.
    void RecalcFrameLayout();
    void RecalcFrameLayoutNow();
    BOOL IsLayoutRTL() const;
    BOOL IsCustomizeAllowed() const
    {
        return m_bCustomizeAllowed;
    }
    void SetCustomizeAllowed(BOOL allowed)
    {
        m_bCustomizeAllowed = allowed;
    }
    CWVPCommandBar* GetAt(int index) const
    {
        return GetBar(index);
    }
    int FindIndex(CWVPCommandBar* pBar) const;
    CWVPCommandBar* FindCommandBar(UINT barId) const;
    void ToggleVisible(int index);
    void RemoveCommandBar(CWVPCommandBar* pBar);
    // The bars' places; FALSE when nothing was saved under the exchange.
    void SaveBarState(CWVPPropExchange* pPX);
    BOOL LoadBarState(CWVPPropExchange* pPX);
    // The bars' contents (CommandBarManagerState.cpp): every tool bar with its controls and the
    // popup bars they open, each popup bar once under a bar id, then the manager's options with the
    // commands short menus keep showing. Loading reads the whole stream into
    // new bars first; a damaged stream throws the archive exception and changes no bar. Only then
    // does each tool bar of the manager with a saved bar id take over its saved form (asking the
    // user where the program now builds the bar differently, unless `silent`).
    void SaveCommandBars(CWVPPropExchange* pPX, BOOL saveOriginalControls = TRUE);
    void LoadCommandBars(CWVPPropExchange* pPX, BOOL silent = FALSE);
    virtual void RelayoutFrame(BOOL notify);
    // The frame's layout once the thread's loop turns (or the last hold ends), for bars docked,
    // moved or floated one after another: a program that places many bars in turn pays one layout
    // for them, not one for each (where each moved every bar that came after it in its dock).
    // RelayoutFrame, and any layout of the frame, does what is pending at once.
    void DelayRelayoutFrame();
    // The delayed layout, if it is still pending (the top dock bar's posted message).
    void RelayoutFrameIfDelayed();
    // The frame was just laid out: nothing is pending any more.
    void OnFrameLaidOut()
    {
        m_bLayoutDelayed = FALSE;
    }
    // Holds the frame's layout while many bars change at once (restoring saved bars): the
    // relayouts the bars ask for meanwhile are made once, when the last hold ends.
    class CLayoutHold
    {
      public:
        explicit CLayoutHold(CWVPCommandBarManager* pManager);
        ~CLayoutHold();
        CLayoutHold(const CLayoutHold&) = delete;
        CLayoutHold& operator=(const CLayoutHold&) = delete;

      private:
        CWVPCommandBarManager* m_pManager;
    };
    // The bars' context menu: a check item per tool bar (checked while it shows) and the
    // customize command where the program offers it. ShowContextMenu tracks it at the point.
    CWVPPopupBar* CreateContextMenu();
    virtual void ShowContextMenu(CPoint ptScreen);
    virtual void FillExpandPopup(CWVPToolBar* pBar, CWVPCommandBar* pPopup);
    // The chevron's customize popup: a check item per button of the bar, and the reset item.
    virtual void FillCustomizePopup(CWVPToolBar* pBar, CWVPCommandBar* pPopup);
    virtual void OnCommandBarRemoved(CWVPCommandBar* pBar);

  private:
    // Places a bar the program floats: at the reading-side top corner of the floating room, clear
    // of the other floating bars.
    void PlaceFloatingBar(CWVPToolBar* pBar);
    // The frame's client on the screen less the dock bars at its edges: where no docked bar lies.
    CRect GetFloatingRoom() const;
    // Takes the bar off its dock bar as a floating window; the screen rectangle it had (empty for a
    // bar never shown) through rcBefore.
    BOOL DetachFloating(CWVPToolBar* pBar, CRect& rcBefore);
    int m_nLayoutHolds = 0;
    BOOL m_bLayoutHeld = FALSE;
    BOOL m_bLayoutDelayed = FALSE;
    std::unique_ptr<CWVPCustomizeDropSource> m_pDropSource;
    std::unique_ptr<CWVPCommandBarManagerOptions> m_pOptions = std::make_unique<CWVPCommandBarManagerOptions>();
    CMap<UINT, UINT, CString, LPCWSTR> m_shortcuts;
    UINT m_nActiveDocTemplate = 0;
    UINT m_nHelpId = 0;

    HWND m_hwndSite;
    CWVPPaintManager* m_pPaintManager;
    CWVPImageManager* m_pImageManager;
    CWVPControlActions* m_pActions;
    BOOL m_bCustomizeMode;
    CWVPControl* m_pDragControl;
    CMap<UINT, UINT, BOOL, BOOL> m_rarelyUsedCommands;
    CArray<CWVPCommandBarKeyboardTip*, CWVPCommandBarKeyboardTip*> m_keyboardTips;
    CWnd* m_pKeyboardTipsWindow;
    int m_nKeyboardTipsLevel;
    BOOL m_bKeyboardCuesVisible;
    CWVPToolTipContext* m_pToolTipContext;
    CArray<CWVPCommandBar*, CWVPCommandBar*> m_bars;
    CWVPDockBar* m_pDockBars[4] = {};
    BOOL m_bCustomizeAllowed = TRUE;
    BOOL m_bRightToLeft = FALSE;
    // The bars the manager holds a reference of (those added through it).
    CArray<CWVPCommandBar*, CWVPCommandBar*> m_ownedBars;
    void ReleaseDockedBars();
};
