#pragma once
// CWVPRibbonBar: the ribbon, a menu bar across the top of a frame that shows a caption band, a
// row of tabs and the groups of the selected tab. It hides itself when the frame or the bar is
// smaller than its minimum size, can be minimised to its tab row, and shrinks its groups step by
// step as the frame narrows (RibbonGroupLayout.cpp, RibbonGroupsLayout.cpp).
//
// Frame hook: the ribbon only reads, uses and deletes a frame hook; it never makes one. Until the
// themed frame hands its hook over, the pointer stays null, the frame keeps its own caption and
// the ribbon lays out a caption band of its own (show caption). Drawing goes through the ribbon's
// own drawing operations (RibbonBarDraw.cpp), which paint with system colours until the ribbon
// theme takes them over.
#include "uilib/commandbars/MenuBar.h"
#include "uilib/controls/RibbonMetrics.h"
#include "uilib/controls/RibbonTabContextHeader.h"

class CWVPFrameHook;
class CWVPRibbonControlTab;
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

class CWVPRibbonBar : public CWVPMenuBar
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

    // Heights and sizes.
    virtual int GetTabsHeight() const;
    virtual int GetGroupsHeight() const;
    virtual int CalcGroupsHeight() const;
    int CalcQuickAccessHeight();
    int GetCaptionHeight() const;
    int GetCaptionOffset() const
    {
        return 0;
    }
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
    CWVPTabPaintManager* GetTabPaintManager() const
    {
        return m_pTabPaintManager;
    }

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
    CRect GetGroupsRect() const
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

    // Group scrolling and highlight (the least the layout needs: a requested scroll position and
    // two scroll buttons that show on the sides with hidden groups).
    int GetGroupsScrollPos() const
    {
        return m_nGroupsScrollPos;
    }
    void SetGroupsScrollPos(int pos);
    void EnableGroupsScroll(BOOL left, BOOL right);
    CWVPControl* GetScrollButton(BOOL left) const
    {
        return left ? m_pScrollLeft : m_pScrollRight;
    }
    CWVPRibbonGroup* GetHighlightedGroup() const
    {
        return m_pHighlightedGroup;
    }
    void SetHighlightedGroup(CWVPRibbonGroup* pGroup)
    {
        m_pHighlightedGroup = pGroup;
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

    // Tab strip (RibbonControlTab.cpp).

    // Quick access bar (RibbonBarQuickAccess.cpp).

    // Caption and frame (RibbonBarCaption.cpp).

    // System button and menu (RibbonBarSystem.cpp).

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
    // The quick access commands and the system button, as their owners give them (none here).
    virtual CWVPControls* GetKeyTipQuickAccessControls() const
    {
        return nullptr;
    }
    virtual CWVPControl* GetKeyTipSystemButton() const
    {
        return nullptr;
    }

    // Input, state and copying (RibbonBarState.cpp).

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

    int m_nGroupsScrollPos;
    CWVPControl* m_pScrollLeft;
    CWVPControl* m_pScrollRight;
    CWVPRibbonGroup* m_pHighlightedGroup;

    CWVPRibbonMetrics m_metrics;
    CFont m_fontRibbon;
    CWVPTabPaintManager* m_pTabPaintManager;

    // Group scrolling, navigation and popups: members.

    // Tab strip: members.

    // Quick access bar: members.

    // Caption and frame: members.

    // System button and menu: members.

    // Key tips: members.
    // Selects a tab from the keyboard and moves to its groups' tips (or its popup when minimised).
    void EnterTabByKeyboard(int index);
    // Tracking from the keyboard with the tab strip selected.
    void TrackTabStripByKeyboard();

    // Input, state and copying: members.
};
