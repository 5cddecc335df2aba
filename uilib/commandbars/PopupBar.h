#pragma once
// A popup bar: the menu or drop-down a popup control opens, or a context menu tracked at a point;
// a command bar of type 2 at position 5 shown in a top-level tool window that places itself
// against the control (or point) that opened it and stays inside the monitor's work area.
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/ControlButton.h"

class CWVPControlPopup;
class CWVPToolBar;

// Open-direction flags of a popup.
const DWORD WVP_POPUP_OPENLEFT = 0x1;  // opens toward the left (right edges aligned when below)
const DWORD WVP_POPUP_OPENBELOW = 0x2; // opens below the exclude rectangle, else beside it
const DWORD WVP_POPUP_OPENUP = 0x4;    // a popup tracked at a point ends at the point

// Tracking flags (the platform's TPM_ values).
const UINT WVP_TRACK_RECURSE = 0x1;
const UINT WVP_TRACK_RIGHTBUTTON = 0x2;
const UINT WVP_TRACK_RIGHTALIGN = 0x8;
const UINT WVP_TRACK_NONOTIFY = 0x80;
const UINT WVP_TRACK_RETURNCMD = 0x100;

// Messages a popup sends to its owner site (lParam: the popup).
const UINT WVP_WM_POPUPSHOWING = 10331;
const UINT WVP_WM_POPUPCLOSED = 10333;
// A popup was torn off into a tool bar, which was made or shown (wParam: the tool bar).
const UINT WVP_WM_TEAROFFBAR = 10343;

// A popup taller than the work area scrolls its items with an arrow area at each end: resting
// the mouse over one shows one more item on that side at every tick.
const UINT_PTR WVP_TIMER_SCROLLDOWN = 5001;
const UINT_PTR WVP_TIMER_SCROLLUP = 5002;
const UINT WVP_SCROLL_INTERVAL = 80;
const int WVP_SCROLL_AREA_HEIGHT = 16;
// A popup with a tear-off strip highlights it while the pointer rests on it (checked at every tick);
// dragged further than this beyond the strip, the popup becomes a floating tool bar.
const UINT_PTR WVP_TIMER_TEAROFF = 5003;
const UINT WVP_TEAROFF_INTERVAL = 80;
const int WVP_TEAROFF_REACH = 10;
// A short menu (one that hides its rarely used items) ends with the expand button; with the
// manager's delayed expansion, resting the pointer on it this long expands the menu.
const int WVP_ID_POPUP_EXPAND = 9150;
const UINT_PTR WVP_TIMER_EXPANDBUTTON = 5004;
const UINT WVP_EXPAND_BUTTON_DELAY = 900;
// A popup shows without activation at the top of the z-order; an open popup moves keeping its place.
const UINT WVP_POPUP_SHOWFLAGS = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
const UINT WVP_POPUP_MOVEFLAGS = WVP_POPUP_SHOWFLAGS | SWP_NOZORDER;

class CWVPPopupBar : public CWVPCommandBar
{
    DECLARE_SERIAL(CWVPPopupBar)

  public:
    // The button at the bottom of a short menu: a temporary control drawn by the paint manager
    // that expands its popup when executed.
    class CControlExpandButton : public CWVPControlButton
    {
      public:
        // The paint manager's special-control drawing of the button.
        static const int kDrawKind = 1;
        CControlExpandButton();
        void Draw(CDC* pDC) override;
        CSize GetSize(CDC* pDC) override;
        void OnExecute() override;
    };

    CWVPPopupBar();
    ~CWVPPopupBar() override;

    // The animation kind (WVPPopupAnimation, 2 to 5) a popup of the animation type plays: the
    // system's choice follows its menu animation and fade settings, a random type picks among the
    // three kinds by the random value.
    static int AFX_CDECL ResolveAnimationKind(int type, BOOL menuAnimation, BOOL menuFade, int random);

    // Called where a popup is about to copy the screen under it (opening or expanding with an
    // animation), before what the windows painted is brought onto the screen; null but in tests,
    // which paint there what the copy must show.
    static void(AFX_CDECL* s_beforeScreenCopy)();

    // A new popup bar (one reference for the caller) of the manager.
    static CWVPPopupBar* AFX_CDECL CreatePopupBar(CWVPCommandBarManager* manager);
    // Shows the popup at the screen point (or against the exclude rectangle) for the site window
    // and tracks it until it closes: TRUE, or the chosen command with WVP_TRACK_RETURNCMD (0 when
    // none was chosen); 0 for a missing popup or one that cannot open.
    static int AFX_CDECL TrackPopupBar(CWVPCommandBar* pPopup, UINT flags, int x, int y, HWND site = nullptr,
                                       LPCRECT exclude = nullptr, HWND owner = nullptr);
    // Shows an ordinary menu as a popup bar of the default look (made first when the program has
    // no paint manager yet); the popup-menu function's tracker, installed with the classes.
    static BOOL AFX_CDECL TrackMenu(HMENU hMenu, UINT nFlags, int x, int y, CWnd* pWnd, int nIDToolBar, BOOL bNoNotify,
                                    BOOL* pResult);
    // Called by an executing control with its bar's root: TRUE when the root is a popup tracked for
    // its command, which then ends its tracking and keeps the command for its caller.
    static BOOL AFX_CDECL ReturnTrackedCommand(CWVPCommandBar* pRoot, int id);

    // A new popup bar with copies of this bar's controls (one reference for the caller).
    CWVPPopupBar* Clone(BOOL recursive);

    CWVPCommandBar* GetParentCommandBar() const override;
    CWVPControlPopup* GetControlPopup() const
    {
        return m_pControlPopup;
    }
    void SetControlPopup(CWVPControlPopup* pControl)
    {
        m_pControlPopup = pControl;
    }
    // Shows the rarely used items a short menu hides (relaying the open popup out, with the
    // expansion animation); FALSE when none were hidden or the popup was already expanded.
    BOOL ExpandBar();
    BOOL ExpandHiddenItems()
    {
        return ExpandBar();
    }
    // Some items are hidden behind the expand button; all items show.
    BOOL HasHiddenItems() const
    {
        return m_bHiddenItems;
    }
    BOOL IsExpanded() const
    {
        return m_bExpanded;
    }
    // The expand button while the popup has one (null otherwise).
    CControlExpandButton* GetExpandButton() const
    {
        return FindExpandButton();
    }
    // Saved with the bar's state: the borders around its controls, the doubled gripper of a bar
    // torn off from it, and whether it is a context menu.
    CRect GetSavedBorders() const
    {
        return m_rcSavedBorders;
    }
    void SetSavedBorders(CRect borders)
    {
        m_rcSavedBorders = borders;
    }
    BOOL IsDoubleGripper() const
    {
        return m_bDoubleGripper;
    }
    void SetDoubleGripper(BOOL doubleGripper)
    {
        m_bDoubleGripper = doubleGripper;
    }
    BOOL IsContextMenu() const
    {
        return m_bContextMenu;
    }
    void SetContextMenu(BOOL contextMenu)
    {
        m_bContextMenu = contextMenu;
    }
    void DoPropExchange(CWVPPropExchange* pPX) override;
    BOOL IsShowShadow() const
    {
        return m_bShowShadow;
    }
    void SetShowShadow(BOOL show)
    {
        m_bShowShadow = show;
    }

    // Where the popup opens: its point, the area it must not cover and its directions.
    CPoint GetPopupPoint() const
    {
        return m_ptPopup;
    }
    void SetPopupPoint(CPoint pt)
    {
        m_ptPopup = pt;
    }
    CRect GetExcludeRect() const
    {
        return m_rcExclude;
    }
    void SetExcludeRect(const CRect& rc)
    {
        m_rcExclude = rc;
    }
    DWORD GetOpenDirection() const
    {
        return m_dwOpenDirection;
    }
    void SetOpenDirection(DWORD flags)
    {
        m_dwOpenDirection = flags;
    }
    // The popup is too tall for the work area and scrolls.
    BOOL IsScrolling() const
    {
        return m_bScrolling;
    }
    // The first control shown and the first one after the shown ones while the popup scrolls.
    int GetFirstVisibleIndex() const
    {
        return m_nFirstVisible;
    }
    int GetEndIndex() const
    {
        return m_nEndIndex;
    }
    // The arrow area at the bottom (scrolls down) or the top (scrolls up); empty when not shown.
    CRect GetScrollAreaRect(BOOL up) const
    {
        return m_scrollAreas[up ? 1 : 0];
    }
    // The tear-off strip: with it the popup can be dragged off into a floating tool bar of the
    // caption and bar id (an existing bar of the id is shown again), `width` its first width.
    void SetTearOffPopup(LPCWSTR caption, UINT id, BOOL tearOff = TRUE, int width = 0)
    {
        m_strTearOffCaption = caption ? caption : L"";
        m_nTearOffId = id;
        m_bTearOffPopup = tearOff;
        m_nTearOffWidth = width;
    }
    BOOL IsTearOffPopup() const
    {
        return m_bTearOffPopup;
    }
    UINT GetTearOffId() const
    {
        return m_nTearOffId;
    }
    // The strip in client coordinates (empty without one), and whether it is highlighted.
    CRect GetTearOffRect() const
    {
        return m_bTearOffPopup ? m_rcTearOffGripper : CRect(0, 0, 0, 0);
    }
    BOOL IsTearOffSelected() const
    {
        return m_bTearOffSelected;
    }
    // A popup that holds a resizable gallery has a gripper strip at its bottom that resizes the
    // gallery: mode bit 0 the width, bit 1 the height (0 without a gripper).
    int GetResizeMode() const override
    {
        return m_nResizeMode;
    }
    CRect GetResizeGripperRect() const
    {
        return m_rcResizeGripper;
    }

    // Places the controls that fit a popup of the height, down from the first visible index or up
    // to the end index; the others are hidden from view.
    void LayoutScrolling(int height, BOOL upward, BOOL redraw);

    BOOL Popup(CWVPControl* pControl, BOOL keyboard) override;
    BOOL IsPopupBar() const override
    {
        return TRUE;
    }
    BOOL IsVisible() const override
    {
        return m_hWnd && ::IsWindowVisible(m_hWnd);
    }
    BOOL SetTrackingMode(int mode, BOOL selectFirst = TRUE, BOOL keyboard = FALSE) override;
    // Selecting an item scrolled out of view scrolls it into view first.
    BOOL SetSelected(int index, BOOL keyboard = FALSE) override;
    // Hosted child windows are handed back to the site before the window goes.
    BOOL DestroyWindow() override;
    // An open popup lays itself out again and moves to its new place.
    void OnControlsChanged() override;
    // Down with Ctrl, or Down on the last item, expands a short menu.
    int OnHookKeyDown(UINT key, LPARAM lParam) override;

    virtual BOOL Create();
    // The popup's screen rectangle for a size, opened at the point.
    virtual CRect CalcPopupPosition(CPoint pt, CSize size);
    // The exclude rectangle, point and directions from the parent control and its bar.
    virtual void UpdateExcludeRect();
    virtual void AdjustExcludeRect(CRect& rc, BOOL vertical);
    // Before the popup shows: copies the screen under its rectangle when it will play an opening
    // animation, which then builds the menu over what lay there.
    void CopyScreenUnder(const CRect& rc);
    // Gives the window the current look's shape (after dropping any region it had).
    void ReshapeWindow();
    // Plays the opening animation of the manager's options (only for the first popup opened after
    // the mouse started the tracking) and shapes the window.
    virtual void AnimatePopup();
    // The popup's size, laid out as a menu (a length above 0 wraps it into columns of that height).
    virtual CSize CalcPopupLayout(int length);
    // The size the popup opens with; popups that lay themselves out differently override it.
    CSize CalcDynamicLayout(int length, DWORD mode) override;

  protected:
    // The animation kind this popup plays when it opens or expands (wvpAnimateNone without one).
    int GetAnimationKind() const;
    // The kind of the opening animation: none unless the mouse started the tracking.
    int GetOpeningAnimationKind() const;
    // Before a layout without a forced length: marks the rarely used items and hides them unless
    // the popup is expanded (a menu never hides all its items).
    void UpdateRarelyUsedItems();
    // The expand button, made and added to the controls when missing; the one among the controls
    // (null when there is none, as after they were replaced).
    CControlExpandButton* EnsureExpandButton();
    CControlExpandButton* FindExpandButton() const;
    // Timer 5004 runs while the mouse rests on the expand button (with delayed expansion).
    void UpdateExpandButtonTimer(BOOL keyboard);
    void OnExpandButtonTimer();
    // Moves the open popup to its new rectangle with the expansion animation (FALSE when this
    // popup plays none).
    BOOL MoveExpanding(const CRect& rc, const CRect& rcOld);
    // Wrapping long menus into columns is allowed.
    BOOL IsWrapAllowed() const;
    // Where a popup is being placed: the point or control it opens from, the work area it must
    // keep to, and its rectangle and scrolling so far.
    struct PopupPlacement
    {
        CPoint pt;
        CRect exclude;
        BOOL noExclude;
        CRect work;
        int x, y, cx, cy;
        BOOL scroll;
    };
    // Moves a point or control that lies beyond every monitor into the nearest work area.
    void BringOntoMonitor(PopupPlacement& place);
    // The work area the popup keeps to: the monitor's, or the whole monitor over a task bar.
    CRect GetPlacementArea(const PopupPlacement& place) const;
    // Below or above the control (or the point), beside it when neither has room, shortened and
    // scrolled, or wrapped into columns, when the popup is taller than the room.
    void PlaceVertically(PopupPlacement& place);
    // Right or left of the control, flipping the opening direction when that side has no room.
    void PlaceHorizontally(PopupPlacement& place);
    void DrawCommandBar(CDC* pDC, CRect rcClip) override;
    // Starts or stops the arrow areas' timers for the pointer at a client point.
    void TrackScrollAreas(CPoint pt);
    // One tick of an arrow area's timer: one more control on its side, or the timer stops.
    void OnScrollTimer(UINT_PTR id);
    // Kills the arrow areas' timers and forgets the areas.
    void StopScrolling();
    // Shadows of an open popup, where the paint manager shows them.
    void SetShadows();
    // Drags the tear-off strip until the button goes up (PopupBarTearOff.cpp); leaving the strip's
    // reach shows the torn-off tool bar under the pointer, coming back shows the popup again.
    // TRUE when the drag ended with the tool bar shown.
    BOOL TrackTearOff();
    void MoveTearOff(CPoint ptScreen);
    void OnTearOffTimer();
    friend class CWVPPopupTearOffLoop;
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT hitTest, UINT message);
    // Where a press resizes: the whole strip when only the height changes, else its right square.
    CRect GetResizeHitRect() const;
    // Follows the resize gripper until the button goes up; Escape restores the gallery's size.
    void TrackResize();
    // The popup takes the size of its new layout, keeping its top and its left (right-to-left: right).
    void ResizePopup();
    friend class CWVPPopupResizeLoop;

    // A popup never takes the activation from the window it works for.
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

    CWVPControlPopup* m_pControlPopup;
    // The screen under the popup, copied before it showed, for the opening animation.
    CBitmap m_screenUnder;
    BOOL m_bShowShadow;
    BOOL m_bExpanded;
    BOOL m_bHiddenItems = FALSE;
    // The next move of the open popup plays the expansion animation.
    BOOL m_bExpandAnimation = FALSE;
    BOOL m_bExpandTimer = FALSE;
    CPoint m_ptPopup;
    CRect m_rcExclude;
    DWORD m_dwOpenDirection;
    BOOL m_bScrolling;
    BOOL m_bInLayout;
    int m_nFirstVisible;
    int m_nEndIndex;
    // Bottom and top arrow areas, and whether each one's timer runs.
    CRect m_scrollAreas[2];
    BOOL m_scrollTimers[2];
    // Set while TrackPopupBar runs on this popup with WVP_TRACK_RETURNCMD: where the chosen command
    // goes (the caller's own result, valid only during the call).
    int* m_pReturnCommand;

    BOOL m_bTearOffPopup = FALSE;
    CString m_strTearOffCaption;
    UINT m_nTearOffId = 0;
    int m_nTearOffWidth = 0;
    CRect m_rcTearOffGripper = CRect(0, 0, 0, 0);
    BOOL m_bTearOffSelected = FALSE;
    BOOL m_bTearOffTimer = FALSE;
    BOOL m_bTearOffTracking = FALSE;
    // The tool bar shown while the strip is dragged beyond its reach, and its size.
    CWVPToolBar* m_pTearOffBar = nullptr;
    CSize m_szTearOffBar = CSize(0, 0);
    int m_nResizeMode = 0;
    CRect m_rcSavedBorders = CRect(2, 4, 2, 4);
    BOOL m_bDoubleGripper = FALSE;
    BOOL m_bContextMenu = FALSE;
    CRect m_rcResizeGripper = CRect(0, 0, 0, 0);
};
