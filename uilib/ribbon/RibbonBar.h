#pragma once
// CWVPRibbonBar: the ribbon, a menu bar across the top of a frame that shows a caption band, a
// row of tabs and the groups of the selected tab. It hides itself when the frame or the bar is
// smaller than its minimum size, can be minimised to its tab row, and shrinks its groups step by
// step as the frame narrows (RibbonGroupLayout.cpp, RibbonGroupsLayout.cpp).
//
// Frame hook: the ribbon never makes a frame hook; it takes one over. The application themes the
// site frame with a CWVPFrameHook (new, then Install on the frame with the command-bar manager, so
// that its paint manager is the ribbon theme) and hands it to the ribbon with SetFrameHook. From
// then on the ribbon owns the hook (it deletes it when it is destroyed or given another one; the
// application must not delete it), registers itself with it (CWVPFrameHook::SetRibbonBar) and the
// frame recalculates: while the ribbon is shown, not auto-hidden and docked at the top, the frame
// keeps only its borders and the ribbon draws the caption band at its own top with the title, the
// context headers and its own caption buttons (CControlCaptionButton, which post WM_SYSCOMMAND to
// the frame); with desktop composition the frame keeps the system's buttons and the ribbon leaves
// room for them. SetFrameHook(nullptr) deletes the hook and gives the frame its system caption
// back. Without a hook the frame keeps its own caption and the ribbon lays out a caption band of
// its own (show caption). Drawing goes through the ribbon's own drawing operations
// (RibbonBarDraw.cpp), which paint with system colours until the ribbon theme takes them over.
#include "uilib/commandbars/MenuBar.h"
#include "uilib/ribbon/RibbonMetrics.h"
#include "uilib/ribbon/RibbonScrollableBar.h"
#include "uilib/ribbon/RibbonTabContextHeader.h"

#include <vector>

class CWVPFrameHook;
class CWVPCommandBarList;
struct BAR_EXCHANGE_OPTIONS;
class CWVPPopupBar;
class CWVPPropExchange;
class CWVPRibbonQuickAccessControls;
class CWVPRibbonControlTab;
class CWVPRibbonControlSystemButton;
class CWVPRibbonGroup;
class CWVPRibbonGroupControlPopup;
class CWVPRibbonTab;
class CWVPTabManagerItem;
class CWVPTabPaintManager;

// Notifications the ribbon sends its site about tab changes (NMHDR codes).
const int WVP_RIBBON_TABCHANGING = -552;
const int WVP_RIBBON_TABCHANGED = -551;
// Ids of the ribbon's own controls.
const int WVP_ID_RIBBONSCROLLGROUPSLEFT = 9605;
const int WVP_ID_RIBBONSCROLLGROUPSRIGHT = 9606;
// Hide flag of tab-row controls while the tabs are hidden.
const DWORD WVP_HIDE_RIBBONTABS = 0x04;

// The record of the tab notifications.
struct NMWVPRIBBONTAB
{
    NMHDR hdr;
    CWVPControl* pControl;
    CWVPRibbonTab* pTab;
};

class CWVPRibbonBar : public CWVPMenuBar, public CWVPRibbonScrollableBar
{
    DECLARE_SERIAL(CWVPRibbonBar)

  public:
    CWVPRibbonBar();
    ~CWVPRibbonBar() override;

    // Tabs.
    CWVPRibbonTab* AddTab(LPCWSTR caption);
    CWVPRibbonTab* InsertTab(int index, LPCWSTR caption, int id = 0);
    void RemoveTab(int index);
    void RemoveAllTabs();
    CWVPRibbonTab* GetSelectedTab() const;
    int GetTabCount() const;
    CWVPRibbonTab* GetTab(int index) const;
    void SelectTab(int index);
    void SelectTab(CWVPRibbonTab* pTab);
    CWVPRibbonControlTab* GetControlTab() const
    {
        return m_pControlTab;
    }
    CWVPRibbonGroup* FindGroup(int id) const;
    virtual int OnTabChanging(CWVPRibbonTab* pTab);
    virtual void OnTabChanged(CWVPRibbonTab* pTab);
    void RefreshGroupsVisibility(CWVPRibbonTab* pTab);
    // Tabs, groups and controls added one by one lay the ribbon out once, at the next idle time or
    // layout of the frame, instead of once each: adding many takes time linear in them.
    void OnContentAdded();

    // Heights and sizes.
    virtual int GetTabsHeight() const;
    virtual int GetGroupsHeight() const;
    virtual int CalcGroupsHeight() const;
    int CalcQuickAccessHeight();
    int GetCaptionHeight() const;
    int GetCaptionOffset() const;
    CSize GetButtonSize() const override;
    CSize GetIconSize() const override;
    void SetGroupsHeight(int height)
    {
        m_nGroupsHeight = height;
    }
    const CWVPRibbonMetrics& GetMetrics() const
    {
        return m_metrics;
    }
    // Recomputes the metrics (a font height above 11 replaces the menu font's) and the fonts.
    void RefreshMetrics(int fontHeight = 0);
    CFont* GetRibbonFont()
    {
        return &m_fontRibbon;
    }
    // The tab paint manager that lays out and draws the tab strip: the ribbon theme's under that
    // theme, else the ribbon's own.
    CWVPTabPaintManager* GetTabPaintManager() const;

    // Visibility.
    BOOL IsRibbonVisible() const
    {
        return m_bRibbonBarVisible;
    }
    BOOL IsGroupsVisible() const;
    void ShowGroups(BOOL show);
    BOOL IsTabsVisible() const
    {
        return m_bShowTabs;
    }
    void ShowTabs(BOOL show);
    BOOL IsCaptionVisible() const;
    void ShowCaption(BOOL show);
    BOOL IsFrameThemed() const
    {
        return m_pFrameHook != nullptr;
    }
    BOOL IsQuickAccessVisible() const
    {
        return m_bShowQuickAccess;
    }
    BOOL IsQuickAccessBelow() const
    {
        return m_bQuickAccessBelow;
    }
    virtual void SetRibbonMinimized(BOOL minimized);
    BOOL IsMinimized() const
    {
        return m_bMinimized;
    }
    BOOL IsAllowMinimize() const
    {
        return m_bAllowMinimize;
    }
    void AllowMinimize(BOOL allow)
    {
        m_bAllowMinimize = allow;
    }
    int GetMinimumVisibleSize() const
    {
        return m_nMinVisibleWidth;
    }

    // Geometry of the last layout (client coordinates).
    CRect GetTabControlRect() const
    {
        return m_rcTabControl;
    }
    CRect GetGroupsRect() const override
    {
        return m_rcGroups;
    }
    CRect GetCaptionRect() const
    {
        return m_rcCaption;
    }
    CWVPRibbonTabContextHeaders* GetContextHeaders()
    {
        return &m_contextHeaders;
    }

    void SetCommandUpdatePending()
    {
        m_bGroupsUpdatePending = TRUE;
    }

    // Layout.
    CSize CalcDockingLayout(int length, DWORD mode) override;
    void RepositionControls(CDC* pDC, int width, int height);
    void RepositionGroups(CDC* pDC, CRect rcGroups);
    void RepositionContextHeaders();
    BOOL FitContextHeaders(int left, int right);

    // Drawing (RibbonBarDraw.cpp).
    void DrawCommandBar(CDC* pDC, CRect rcClip) override;
    virtual void FillRibbonBar(CDC* pDC);
    virtual void FillGroupsArea(CDC* pDC, CRect rcGroups);
    virtual void DrawGroup(CDC* pDC, CWVPRibbonGroup* pGroup);
    virtual CSize DrawGroupPopupButton(CDC* pDC, CWVPRibbonGroupControlPopup* pControl, BOOL draw);
    virtual void DrawQuickAccessArea(CDC* pDC);
    virtual void DrawContextTabHeader(CDC* pDC, CWVPRibbonTabContextHeader* pHeader);
    virtual void DrawGroupsScrollButton(CDC* pDC, CWVPControl* pControl, BOOL left);
    // Draws one tab of the strip (its face; the caption is the tab paint manager's).
    virtual void DrawRibbonTab(CDC* pDC, CWVPTabManagerItem* pItem);

    // Group scrolling, navigation and popups (RibbonBarPopups.cpp).
    void ScrollGroups(BOOL toStart) override;
    CWVPRibbonGroup* HitTestGroup(CPoint pt) const override;
    // Selects the tab of a control on another tab, then scrolls the groups to show it.
    void EnsureVisible(CWVPControl* pControl) override;
    // Arrow keys move among the groups' controls by where they sit.
    BOOL ProcessSpecialKey(int code) override;

    // Tab strip (RibbonControlTab.cpp).
    // What the control collection asks about the controls of the quick access bar and the system
    // button, which the ribbon's collection keeps, leaves unsaved and lets go of on removal
    // (RibbonControls.cpp; each part answers for its own controls).
    virtual BOOL IsQuickAccessButton(CWVPControl* pControl) const;
    // TRUE for the customize and more buttons and the commands of the quick access collection.
    virtual BOOL IsQuickAccessControl(CWVPControl* pControl) const;
    virtual BOOL IsSystemButton(CWVPControl* pControl) const;
    virtual void OnOwnControlRemoved(CWVPControl* pControl);

    // Quick access bar (RibbonBarQuickAccess.cpp).
    class CControlQuickAccessMorePopup;
    class CControlQuickAccessCommand;
    CWVPRibbonQuickAccessControls* GetQuickAccessControls() const
    {
        return m_pQuickAccessControls;
    }
    CWVPControl* GetQuickAccessCustomizeButton() const
    {
        return m_pControlQuickAccess;
    }
    CWVPControl* GetQuickAccessMoreButton() const
    {
        return m_pControlQuickAccessMore;
    }
    // Whether the control may be added to the quick access bar.
    virtual BOOL IsAllowQuickAccessControl(CWVPControl* pControl);
    // The context menu for the control (the caller releases it), or null.
    virtual CWVPPopupBar* ShowContextMenu(CWVPControl* pControl);
    // Builds and tracks the control's context menu at a client point of the control's bar.
    void ShowContextMenuAt(int x, int y, CWVPControl* pControl);
    // The more button's popup with the overflowing commands (the caller owns one reference).
    virtual CWVPCommandBar* CreateMoreQuickAccessPopup();
    void SetQuickAccessBelow(BOOL below);
    void ShowQuickAccess(BOOL show);
    BOOL IsAllowQuickAccessDuplicates() const
    {
        return m_bAllowQuickAccessDuplicates;
    }
    void AllowQuickAccessDuplicates(BOOL allow)
    {
        m_bAllowQuickAccessDuplicates = allow;
    }
    BOOL IsAllowQuickAccessCustomization() const
    {
        return m_bAllowQuickAccessCustomization;
    }
    void AllowQuickAccessCustomization(BOOL allow)
    {
        m_bAllowQuickAccessCustomization = allow;
    }
    int GetQuickAccessHeight() const
    {
        return m_nQuickAccessHeight;
    }
    CRect GetQuickAccessRect() const
    {
        return m_rcQuickAccess;
    }
    // The index in the ribbon's collection where the first quick access command goes: after the
    // control kept at the ribbon's left end (the system button), when there is one.
    virtual int GetQuickAccessFirstIndex() const;
    // Right-button releases in the ribbon's popups open the context menu of what lies under them.
    void OnPopupRButtonUp(CWVPCommandBar* pPopup, CPoint pt) override;
    virtual CSize DrawQuickAccessButton(CDC* pDC, CWVPControl* pControl, BOOL more, BOOL draw);
    // The quick access part of the ribbon's saved state: "ShowQuickAccessBelow", and the section
    // "QuickAccessControls" with the commands. Loading reads the commands into a new collection
    // (a damaged stream throws and changes nothing); ApplyLoadedQuickAccess then takes them over.
    void ExchangeQuickAccessBelow(CWVPPropExchange* pPX, BOOL& below);
    CWVPRibbonQuickAccessControls* LoadQuickAccessControls(CWVPPropExchange* pPX);
    void SaveQuickAccessControls(CWVPPropExchange* pPX);
    // Takes over loaded commands (released here) and the loaded placement.
    void ApplyLoadedQuickAccess(CWVPRibbonQuickAccessControls* pLoaded, BOOL below);
    // Replaces the quick access commands and placement by copies of the source ribbon's.
    void CopyQuickAccess(CWVPRibbonBar* pSource);

    // Caption and frame (RibbonBarCaption.cpp).
    class CControlCaptionButton;
    // Takes the frame hook over (see the header comment); null deletes the hook the ribbon had.
    void SetFrameHook(CWVPFrameHook* pHook);
    CWVPFrameHook* GetFrameHook() const
    {
        return m_pFrameHook;
    }
    // Desktop composition draws the themed frame.
    BOOL IsDwmEnabled() const;
    // Whether the rectangle of the bar lies in a caption drawn by desktop composition.
    static BOOL AFX_CDECL IsRectInDwmCaption(CWVPCommandBar* pBar, CRect rc);
    // 0, HTCAPTION or HTTOP for a client point of the caption band.
    int HitTestCaption(CPoint pt) const;
    // Adds, places (from the free rectangle's right, which moves left), enables or removes the
    // caption button of a system command.
    void AddCaptionButton(int id, BOOL show, BOOL enabled, CRect& rcFree);
    // The caption buttons and the title's rectangle, with a frame hook.
    void RepositionCaptionButtons(CDC* pDC);
    CRect GetCaptionTextRect() const
    {
        return m_rcCaptionText;
    }
    // The part of the caption band between the quick access bar and the caption buttons.
    CRect GetCaptionFreeRect() const
    {
        return m_rcHeader;
    }
    // The frame title as last laid out.
    CString GetCaptionText() const
    {
        return m_strCaptionText;
    }
    // Whether a system button sits at the caption's left (the caption then shows no frame icon).
    BOOL HasSystemButton() const;
    // Draws the caption band of a themed frame.
    virtual void DrawRibbonCaption(CDC* pDC);
    // A changed frame title relayouts and redraws the bar.
    void RefreshMDIButtons() override;
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT hitTest, UINT message);
    afx_msg LRESULT OnNcHitTest(CPoint pt);

    // System button and menu (RibbonBarSystem.cpp).
    // Makes the application button: inserted at index 0 of the controls, remembered, and opening
    // a new system menu (CWVPRibbonSystemPopupBar). An existing one is kept and returned.
    CWVPRibbonControlSystemButton* AddSystemButton(int id = 0);
    // The system button among the bar's controls (null without one).
    CWVPRibbonControlSystemButton* GetSystemButton() const;
    // Places the system button at the left end of the caption and tab rows (or in the band that
    // is shown); answers the x where the tab row's own controls start.
    int RepositionSystemButton(CDC* pDC, CRect rcTabRow, int x);
    int PlaceTabRowControls(CDC* pDC, const std::vector<CWVPControl*>& controls, BOOL rightAligned, int edge,
                            const CRect& rcTabRow, const CRect& rcRow);

    // Key tips (RibbonBarKeyTips.cpp).
    // Level 1: the quick access commands (1..9, then 01..09), the tabs and the system button;
    // level 2: the controls of the selected tab's groups.
    void CreateKeyboardTips() override;
    void OnKeyboardTip(CWVPCommandBarKeyboardTip* pTip) override;
    // Alt alone, Alt with a quick access digit or Alt with a tab's letter (never with Ctrl).
    BOOL OnFrameAccel(UINT key) override;
    // The tips of a tab's groups for the bar that shows them (the ribbon or a popup bar) and its
    // groups rectangle; a popup passes the groups it does not show with shown FALSE.
    static void CreateGroupsKeyboardTips(CWVPCommandBar* pBar, CRect rcGroups, CWVPRibbonTab* pTab);
    static void CreateGroupKeyboardTips(CWVPCommandBar* pBar, CRect rcGroups, CWVPRibbonGroup* pGroup, BOOL shown);
    static void CreateControlKeyboardTip(CWVPCommandBar* pBar, CRect rcGroups, CWVPControl* pControl, LPCWSTR prefix,
                                         BOOL shown);
    // Choosing a control's tip in the ribbon or in one of its popups.
    static void OnControlKeyboardTip(CWVPCommandBar* pBar, CWVPCommandBarKeyboardTip* pTip);
    // The quick access commands and the system button that take tips.
    virtual CWVPControls* GetKeyTipQuickAccessControls() const;
    virtual CWVPControl* GetKeyTipSystemButton() const;

    // Input, state and copying (RibbonBarState.cpp).
    // Tips of the tab strip come first; a group control's tip is placed below the whole groups area.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override;
    BOOL IsKeyboardCuesVisible() const override;
    BOOL SetTrackingMode(int mode, BOOL selectFirst = TRUE, BOOL keyboard = FALSE) override;
    CWVPControl* InsertDroppedControl(CWVPControl* pDragged, int insertAt, BOOL after) override;
    void SetVisible(BOOL visible) override;
    // While the bar tracks: the keyboard's context menu and the mouse wheel switching tabs.
    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;
    // Loading reads the whole state into a new ribbon first and only then copies it into this one,
    // so that a damaged stream throws before any tab, group or quick access control changes.
    void DoPropExchange(CWVPPropExchange* pPX) override;
    void Copy(CWVPToolBar* pSource, BOOL recursive = FALSE) override;
    void MergeLoadedState(CWVPToolBar* pLoaded, BOOL silent) override;
    void CollectCommandBars(UINT& counter, CWVPCommandBarList* pList, BAR_EXCHANGE_OPTIONS* pOptions) override;
    void RestoreCommandBarLinks(CWVPCommandBarList* pList) override;
    // Whether the last click landed on the tab that was already selected (a double click then
    // minimises the ribbon).
    BOOL IsSelectedTabClicked() const
    {
        return m_bSelectedTabClicked;
    }

    BOOL IsRibbonBar() const override
    {
        return TRUE;
    }
    BOOL CanReset() override
    {
        return TRUE;
    }

  protected:
    // The tab strip's look until the ribbon theme gives its own: the tabs one tab height high,
    // drawn by DrawRibbonTab (RibbonBarDraw.cpp).
    void InstallTabAppearance();

    afx_msg void OnLButtonDblClk(UINT flags, CPoint pt);
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    DECLARE_MESSAGE_MAP()

    int NotifyTab(int code, CWVPRibbonTab* pTab);
    // Closes the manager's popups before tabs or groups go away under them.
    void ClosePopupsIfAny();

    CRect m_rcTabControl;
    CRect m_rcGroups;
    CRect m_rcCaption;
    CRect m_rcCaptionText;
    CRect m_rcHeader;
    CRect m_rcQuickAccess;
    BOOL m_bRibbonBarVisible;
    BOOL m_bGroupsVisible;
    BOOL m_bShowTabs;
    BOOL m_bQuickAccessBelow;
    BOOL m_bShowQuickAccess;
    BOOL m_bGroupsUpdatePending;
    int m_nQuickAccessHeight;
    BOOL m_bAllowMinimize;
    CWVPRibbonControlTab* m_pControlTab;
    int m_nMinVisibleWidth;
    CWVPFrameHook* m_pFrameHook;
    CWVPRibbonTabContextHeaders m_contextHeaders;
    int m_nGroupsHeight;
    BOOL m_bMinimized;
    BOOL m_bShowCaption;
    CString m_strCaptionText;

    CWVPRibbonMetrics m_metrics;
    CFont m_fontRibbon;
    CWVPTabPaintManager* m_pTabPaintManager;

    // Group scrolling, navigation and popups: members.

    // Tab strip: members.

    // Quick access bar: members.
    void CreateQuickAccessButtons();
    void ReleaseQuickAccessControls();
    // Lays the quick access controls out from the x where the tab row's left controls end; the
    // answer is where the tabs start.
    int RepositionQuickAccess(CDC* pDC, const std::vector<CWVPControl*>& quick, int width, int x, CRect rcTabRow);
    afx_msg LRESULT OnControlNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnQuickAccessCommand(UINT id);
    CWVPRibbonQuickAccessControls* m_pQuickAccessControls = nullptr;
    CWVPControl* m_pControlQuickAccess = nullptr;
    CWVPControl* m_pControlQuickAccessMore = nullptr;
    BOOL m_bAllowQuickAccessDuplicates = FALSE;
    BOOL m_bAllowQuickAccessCustomization = TRUE;

    // Caption and frame: members.
    // Where the caption's free rectangle starts when the quick access bar is in the caption.
    int GetQuickAccessEnd() const;
    // Moves the title beside the context headers when they meet.
    void PlaceCaptionTextBesideHeaders();
    // Deletes the frame hook without touching the frame's layout through the ribbon.
    void DeleteFrameHook();

    // System button and menu: members.
    CWVPRibbonControlSystemButton* m_pControlSystemButton = nullptr;

    // Key tips: members.
    // Selects a tab from the keyboard and moves to its groups' tips (or its popup when minimised).
    void EnterTabByKeyboard(int index);
    // Tracking from the keyboard with the tab strip selected.
    void TrackTabStripByKeyboard();

    // Input, state and copying: members.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnRButtonDown(UINT flags, CPoint pt);
    afx_msg void OnRButtonUp(UINT flags, CPoint pt);
    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnSysColorChange();
    // The state exchange itself, on whichever ribbon receives it (see DoPropExchange).
    void ExchangeRibbonState(CWVPPropExchange* pPX);
    void ExchangeSystemButton(CWVPPropExchange* pPX);
    // Copy with or without taking the source's system button (a loaded state without one keeps
    // ours) and its quick access commands (loaded ones are taken over by the loading ribbon).
    void CopyRibbon(CWVPRibbonBar* pSource, BOOL recursive, BOOL takeSystemButton, BOOL takeQuickAccess);
    BOOL m_bSelectedTabClicked = FALSE;
    // Set by loading on the ribbon that reads the stream: whether it held a system button record.
    BOOL m_bLoadedSystemButton = FALSE;
    // Set by loading on the ribbon that reads the stream: the quick access commands read.
    CWVPRibbonQuickAccessControls* m_pLoadedQuickAccess = nullptr;
};
