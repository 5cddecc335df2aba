#pragma once
// The menu bar: the tool bar that takes the place of a frame window's menu. It builds its controls
// from a menu resource, takes the frame's own menu away and hooks the frame (and an MDI frame's
// client window and active child) so that Alt alone starts keyboard tracking on it, as a menu
// would. In an MDI frame it shows the maximised child's system menu and caption buttons, and keeps
// one set of controls per document template, switched when the frame changes its menu.
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/ToolBar.h"

class CWVPMenuBarMDIMenus;

// Bar flags of the menu bar: the dock positions, stretched over its row.
const DWORD WVP_MENUBAR_FLAGS = 0x5F;
// Bar flags that take away the maximised child's buttons, per-document switching and the system menu.
const DWORD WVP_MENUBAR_NOMINIMIZE = 0x100;
const DWORD WVP_MENUBAR_NORESTORE = 0x200;
const DWORD WVP_MENUBAR_NOMDIMENUS = 0x400;
const DWORD WVP_MENUBAR_NOCLOSE = 0x1000;
const DWORD WVP_MENUBAR_SYSMENU = 0x2000;
// Ids of the maximised child's controls, and the bitmap of the caption images.
const int WVP_ID_MDI_CLOSE = 9151;
const int WVP_ID_MDI_RESTORE = 9152;
const int WVP_ID_MDI_MINIMIZE = 9153;
const int WVP_ID_MDI_SYSMENU = 9154;
const UINT WVP_IDB_CAPTION_BUTTONS = 9102;
// The timer the hooks post to follow the active MDI child.
const UINT_PTR WVP_TIMER_MDIREFRESH = 12223;
// Asked of the active child for its icon (an icon handle, 0 none).
const UINT WVP_WM_GETCHILDICON = 10336;

class CWVPMenuBar : public CWVPToolBar
{
    DECLARE_SERIAL(CWVPMenuBar)

  public:
    CWVPMenuBar();
    ~CWVPMenuBar() override;

    // Builds the bar from the menu resource (0 keeps the controls), hooks the site frame and
    // removes the frame's menu, which the bar keeps as its default menu; FALSE when the menu does
    // not load or gives no controls, nothing hooked then.
    virtual BOOL LoadMenuBar(UINT id);

    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;

    // The tool-bar copy, the resource id and the source's per-document menus (shared).
    void Copy(CWVPToolBar* pSource, BOOL recursive = FALSE) override;
    // The tool-bar keys, "ResourceId" and the changed per-document menus; a loaded per-document
    // menu never replaces one the bar already has.
    void DoPropExchange(CWVPPropExchange* pPX) override;
    void CollectCommandBars(UINT& counter, CWVPCommandBarList* pList, BAR_EXCHANGE_OPTIONS* pOptions) override;
    void RestoreCommandBarLinks(CWVPCommandBarList* pList) override;
    // A bar without originals reloads the menu resource of the template shown.
    void Reset(BOOL confirm) override;
    BOOL CanReset() override;
    // Switches back to the frame's menu and marks the kept menus that differ from their originals;
    // TRUE when any does.
    BOOL CheckMDIMenusChanged();

    // Shows the controls of a document template (the menu fills a template seen the first time).
    virtual void SwitchMDIMenu(UINT id, CMenu* pMenu = nullptr);
    // Adds, updates or removes the maximised child's system-menu popup and caption buttons.
    virtual void RefreshMDIButtons();
    // Hooks the active child and refreshes its buttons (the 12223 timer runs it).
    void RefreshMenuBar();
    // The active MDI child of an MDI site, with its maximised state; null for other frames.
    HWND GetActiveMDIChild(BOOL* maximized = nullptr) const;

    // The menu resource the bar was built from, and the template id whose controls show.
    UINT GetResourceId() const
    {
        return m_nResourceId;
    }
    UINT GetCurrentMenuId() const
    {
        return m_nCurrentMenuId;
    }
    // The frame's own menu, taken over by LoadMenuBar (the bar destroys it).
    HMENU GetDefaultMenu() const
    {
        return m_hMenuDefault;
    }
    // The controls kept for document templates other than the one shown.
    CWVPMenuBarMDIMenus* GetMDIMenus() const
    {
        return m_pMDIMenus;
    }
    BOOL IsMDIFrame() const
    {
        return m_bMDIFrame;
    }

  protected:
    // Hooks the site window and, for an MDI frame, its MDI client window.
    void HookFrameWindows();
    // Alt alone (the keyboard's SC_KEYMENU without a character): TRUE when the bar took it.
    BOOL OnKeyMenu();
    // Alt with a character at the frame: the manager's frame accelerators get its key.
    BOOL OnKeyMenuChar(WCHAR ch);
    void HookActiveMDIChild();
    // The frame set a menu: the active template's controls take the bar's place.
    void OnMDISetMenu(HMENU hMenu);
    CWVPControl* AddMDIButton(CWVPControl* pControl, int id, LPCWSTR glyph, int before = -1);

    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

    BOOL m_bMDIFrame;
    HWND m_hwndHookedChild;
    HMENU m_hMenuDefault;
    UINT m_nResourceId;
    UINT m_nCurrentMenuId;
    CWVPMenuBarMDIMenus* m_pMDIMenus;

  public:
    // A caption button of the maximised child (minimise, restore, close): a Marlett glyph kept as
    // the control's parameter; executing sends the child its system command.
    class CControlMDIButton : public CWVPControlButton
    {
      public:
        CControlMDIButton();
        void SetBeginGroup(BOOL) override
        {
        }
        void OnExecute() override;
        CSize GetSize(CDC* pDC) override;
        void Draw(CDC* pDC) override;
    };

    // The maximised child's system menu: its icon on the bar, the child's system commands in its
    // popup.
    class CControlMDISysMenuPopup : public CWVPControlPopup
    {
      public:
        CControlMDISysMenuPopup(CWVPCommandBarManager* manager);
        ~CControlMDISysMenuPopup() override;
        void SetMenu(HWND hwndChild, HMENU hMenu);
        HMENU GetMenu() const
        {
            return m_hMenu;
        }
        void Draw(CDC* pDC) override;
        CSize GetSize(CDC*) override
        {
            return CSize(16, 16);
        }
        BOOL AdjustExcludeRect(CRect& rc, BOOL vertical) override;
        void UpdateShadow() override
        {
        }

      private:
        HMENU m_hMenu;
        HICON m_hIcon;
    };
};
