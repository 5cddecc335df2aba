/*
 * Shows a frame's menu as a command bar and, in an MDI frame, follows the active child. Hooks on
 * the frame, the MDI client and the active child lead to OnHookMessage, which takes over the menu
 * key and WM_MDISETMENU and posts a refresh for changes of the children. The refresh adds or
 * removes the system menu and caption buttons of a maximised child. SwitchMDIMenu exchanges the
 * whole control set when another document template's menu is due, keeping the sets by menu id in
 * m_pMDIMenus. LoadMenuBar has to run first, since it sets the ids and the hooks that the rest
 * relies on.
 */
#include "uilib/commandbars/MenuBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/HookManager.h"
#include "uilib/commandbars/MenuBarMDIMenus.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/foundation/ImageManager.h"

IMPLEMENT_SERIAL(CWVPMenuBar, CWVPToolBar, VERSIONABLE_SCHEMA | 0x21)

BEGIN_MESSAGE_MAP(CWVPMenuBar, CWVPToolBar)
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace
{
// The system command of the menu key, and its lParam when no character came with it.
const WPARAM kKeyMenuCommand = 0xF100;
// The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so 0xF103 has to count as
// 0xF100.
const WPARAM kSysCommandMask = 0xFFF0;
// The system commands of a window menu, and the first of their prompt strings.
const UINT kFirstSysCommand = 0xF000;
const UINT kLastSysCommand = 0xF1EF;
const UINT kFirstSysCommandPrompt = 0xEF00;
// Control flags: right-aligned, skipped by the keyboard, not movable.
const DWORD kMDIButtonFlags = 0x1B;
const DWORD kSysMenuPopupFlags = 0x18;
const DWORD kSysCommandButtonFlags = 0x08;
const int kCaptionGlyphSize = 16;
const int kGlyphPointTenths = 80;

// The caption buttons in bar order: id, Marlett glyph, the style they need, the bar flag that hides them.
struct MDIButtonSpec
{
    int id;
    const wchar_t* glyph;
    // Zero asks for nothing beyond WS_SYSMENU, which RefreshMDIButtons demands for every button.
    DWORD style;
    DWORD hideFlag;
};
const MDIButtonSpec kMDIButtons[] = {
    {WVP_ID_MDI_MINIMIZE, L"0", WS_MINIMIZEBOX, WVP_MENUBAR_NOMINIMIZE},
    {WVP_ID_MDI_RESTORE, L"2", WS_MAXIMIZEBOX, WVP_MENUBAR_NORESTORE},
    {WVP_ID_MDI_CLOSE, L"r", 0, WVP_MENUBAR_NOCLOSE},
};

// The system menu's popup: the system commands keep their own texts, no shortcuts are added.
class CWVPSysMenuPopupBar : public CWVPPopupBar
{
  public:
    CWVPSysMenuPopupBar()
    {
        m_bCustomizable = FALSE;
    }
    void UpdateShortcuts() override
    {
    }
};
} // namespace

// The map of kept menus exists from here to the destructor, so the other methods use it without a
// null check. m_bMDIFrame stays FALSE until HookFrameWindows has seen the frame.
CWVPMenuBar::CWVPMenuBar()
    : m_bMDIFrame(FALSE), m_hwndHookedChild(nullptr), m_hMenuDefault(nullptr), m_nResourceId(0), m_nCurrentMenuId(0),
      m_pMDIMenus(new CWVPMenuBarMDIMenus(this))
{
    m_barType = wvpBarTypeMenuBar;
    SetBarID(1);
    SetCloseable(FALSE);
    m_dwFlags = WVP_MENUBAR_FLAGS;
}

CWVPMenuBar::~CWVPMenuBar()
{
    // The hooks go first, so that no message reaches the bar while its members are being released.
    WVPHookManager()->RemoveHookable(this);
    m_pMDIMenus->RemoveAll();
    m_pMDIMenus->InternalRelease();
    // LoadMenuBar took this menu off the frame, and Windows destroys only a menu still attached to
    // its window, so the bar has to do it.
    if (m_hMenuDefault)
        ::DestroyMenu(m_hMenuDefault);
}

// With id 0 no menu is loaded, but the frame is still hooked and its menu taken over. A menu that
// can't be loaded ends the call before the hooks or the frame are touched.
BOOL CWVPMenuBar::LoadMenuBar(UINT id)
{
    if (id)
    {
        HMENU menu = ::LoadMenuW(AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_MENU), MAKEINTRESOURCEW(id));
        if (!menu)
            return FALSE;
        const BOOL loaded = LoadMenu(CMenu::FromHandle(menu), TRUE);
        ::DestroyMenu(menu);
        if (!loaded)
            return FALSE;
        m_nResourceId = m_nCurrentMenuId = id;
    }
    HookFrameWindows();
    if (m_pCommandBars)
    {
        static const UINT captionImages[] = {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};
        m_pCommandBars->GetImageManager()->SetIcons(WVP_IDB_CAPTION_BUTTONS, captionImages, 4,
                                                    CSize(kCaptionGlyphSize, kCaptionGlyphSize));
    }
    const HWND site = GetSite();
    if (::IsWindow(site))
    {
        if (HMENU frameMenu = ::GetMenu(site))
        {
            // The bar becomes the owner of the frame's menu, which is detached just below. A
            // different menu kept from an earlier call is destroyed first; when the frame has
            // none, the kept one stays.
            if (m_hMenuDefault && m_hMenuDefault != frameMenu)
                ::DestroyMenu(m_hMenuDefault);
            m_hMenuDefault = frameMenu;
        }
        ::SetMenu(site, nullptr);
    }
    return TRUE;
}

void CWVPMenuBar::HookFrameWindows()
{
    const HWND site = GetSite();
    if (!::IsWindow(site))
        return;
    // Only a permanent object has the frame's real class; a temporary CWnd would fail the IsKindOf
    // test and the static_cast below depends on it.
    CWnd* pSite = CWnd::FromHandlePermanent(site);
    m_bMDIFrame = pSite && pSite->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd));
    WVPHookManager()->SetHook(site, this);
    if (m_bMDIFrame)
    {
        // The client needs a hook of its own because WM_MDISETMENU and the other MDI messages are
        // sent to it, not to the frame.
        const HWND client = static_cast<CMDIFrameWnd*>(pSite)->m_hWndMDIClient;
        if (::IsWindow(client))
            WVPHookManager()->SetHook(client, this);
    }
}

// TRUE means that the key is taken, even if no control gets the focus. A hidden bar, a locked
// mouse manager or customize mode leaves the key to the system.
BOOL CWVPMenuBar::OnKeyMenu()
{
    CWVPMouseManager* mouse = WVPMouseManagerNA();
    if (!IsBarShown(this) || (mouse && mouse->IsLocked()) || IsCustomizeMode())
        return FALSE;
    // Shift+F10 asks for the context menu; the window system hands on the menu key at F10's release
    // all the same. Left to it, the frame's window menu took the keyboard in a loop of its own
    // (the next keys went there, and the next F10 only ended it): the key is taken, and the bar
    // stays as it is.
    if (::GetKeyState(VK_SHIFT) < 0)
        return TRUE;
    // The frame's accelerator handling is asked first; the bar takes the keyboard focus only when
    // that declines.
    if (!OnFrameAccel(VK_MENU) && m_pCommandBars)
        m_pCommandBars->SetKeyboardFocus(this, 0);
    return TRUE;
}

BOOL CWVPMenuBar::OnKeyMenuChar(WCHAR ch)
{
    CWVPMouseManager* mouse = WVPMouseManagerNA();
    if (!m_pCommandBars || !IsBarShown(this) || (mouse && mouse->IsLocked()) || IsCustomizeMode())
        return FALSE;
    // The low byte is the virtual key and the high byte the shift state. On a US layout 'f' gives
    // 0x0046 and 'F' 0x0146, and both pass on 0x46. The answer is -1 when no key types the
    // character.
    const SHORT scan = ::VkKeyScanW(ch);
    return scan != -1 && m_pCommandBars->OnFrameAccel(LOBYTE(scan));
}

// The parameters are references, so what is written to wParam and lResult reaches the caller.
// Cases that only break still go to the tool bar's handling.
int CWVPMenuBar::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult)
{
    switch (nMessage)
    {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
        // Posted rather than called, so the refresh runs after the window has dealt with this
        // message and its new state can be read. OnTimer receives it although no timer was set.
        if (hWnd == m_hwndHookedChild && m_hWnd)
            ::PostMessageW(m_hWnd, WM_TIMER, WVP_TIMER_MDIREFRESH, 0);
        break;
    case WM_MDICREATE:
    case WM_MDIDESTROY:
    case WM_MDIACTIVATE:
        if (m_hWnd)
            ::PostMessageW(m_hWnd, WM_TIMER, WVP_TIMER_MDIREFRESH, 0);
        break;
    case WM_SYSCOMMAND:
        // A zero lParam is the menu key by itself; otherwise lParam holds the character typed with
        // it.
        if ((wParam & kSysCommandMask) == kKeyMenuCommand && lParam == 0 && OnKeyMenu())
        {
            lResult = 0;
            return HookHandled;
        }
        if ((wParam & kSysCommandMask) == kKeyMenuCommand && lParam != 0 && OnKeyMenuChar(WCHAR(lParam)))
        {
            lResult = 0;
            return HookHandled;
        }
        break;
    case WM_MDISETMENU:
        // The bar stands for the frame's menu: a menu the MDI frame would set is not shown.
        if (IsVisible())
        {
            if (!IsCustomizeMode() && !(m_dwFlags & WVP_MENUBAR_NOMDIMENUS))
            {
                // No menu in wParam stands for the frame's default menu, the one LoadMenuBar took
                // over.
                HMENU menu = wParam ? reinterpret_cast<HMENU>(wParam) : m_hMenuDefault;
                if (menu)
                    OnMDISetMenu(menu);
            }
            ::SetMenu(GetSite(), nullptr);
            // In customize mode neither the controls nor the caption buttons change under the
            // user, but the frame is still kept without a menu.
            if (!IsCustomizeMode())
                RefreshMenuBar();
            wParam = 0;
            lResult = 0;
            return HookHandled;
        }
        // With the bar hidden, a frame without a menu stays without one; a frame that has one gets
        // the normal MDI handling.
        if (!::GetMenu(GetSite()))
        {
            wParam = 0;
            lResult = 0;
            return HookHandled;
        }
        return HookNotHandled;
    default:
        break;
    }
    return CWVPToolBar::OnHookMessage(hWnd, nMessage, wParam, lParam, lResult);
}

void CWVPMenuBar::Copy(CWVPToolBar* pSource, BOOL recursive)
{
    CWVPToolBar::Copy(pSource, recursive);
    auto* pMenuBar = DYNAMIC_DOWNCAST(CWVPMenuBar, pSource);
    if (!pMenuBar || pMenuBar == this)
        return;
    m_nResourceId = pMenuBar->m_nResourceId;
    // Goes through the source's kept menus only; entries that this bar alone has stay as they are.
    for (const auto& entry : pMenuBar->m_pMDIMenus->GetMap())
    {
        CWVPMenuBarMDIMenuInfo* pSourceInfo = entry.second;
        if (CWVPMenuBarMDIMenuInfo* pInfo = m_pMDIMenus->Lookup(entry.first))
        {
            CWVPControls* pControls = pSourceInfo->m_pControls;
            // The source's set borrows this bar's original controls when it has none, so that it
            // can still be reset. The extra reference is for SetOriginalControls, which in
            // SwitchMDIMenu is likewise handed the reference from creation.
            if (!pControls->GetOriginalControls() && pInfo->m_pControls->GetOriginalControls())
            {
                pInfo->m_pControls->GetOriginalControls()->InternalAddRef();
                pControls->SetOriginalControls(pInfo->m_pControls->GetOriginalControls());
            }
            pInfo->SetControls(pControls);
        }
        else
            m_pMDIMenus->SetAt(entry.first, pSourceInfo);
    }
}

// Original controls, where present, are the state to return to and the base class restores them.
// Otherwise the menu shown at present is loaded again from its resource. Declining the question in
// that second case leaves everything untouched.
void CWVPMenuBar::Reset(BOOL confirm)
{
    if (m_pControls->GetOriginalControls())
        CWVPToolBar::Reset(confirm);
    else if (m_nCurrentMenuId)
    {
        if (confirm && !ConfirmReset())
            return;
        HMENU menu = ::LoadMenuW(AfxFindResourceHandle(MAKEINTRESOURCEW(m_nCurrentMenuId), RT_MENU),
                                 MAKEINTRESOURCEW(m_nCurrentMenuId));
        if (menu)
        {
            LoadMenu(CMenu::FromHandle(menu), TRUE);
            ::DestroyMenu(menu);
        }
        if (::IsWindow(GetSite()))
            ::SendMessageW(GetSite(), WVP_WM_TOOLBARRESET, 0, reinterpret_cast<LPARAM>(this));
    }
    // Adds the caption buttons again if the reset dropped them.
    RefreshMenuBar();
    OnIdleUpdate();
    OnControlsChanged();
}

BOOL CWVPMenuBar::CanReset()
{
    if (!IsCustomizable())
        return FALSE;
    // Has to come before the test of m_pControls: it may switch the bar back to its own menu, and
    // that set is then the one tested below.
    if (CheckMDIMenusChanged())
        return TRUE;
    return m_pControls->IsChanged();
}

BOOL CWVPMenuBar::CheckMDIMenusChanged()
{
    // Switching to the bar's own menu files the shown set in the map if it isn't there yet, and
    // takes the own set out. The loop thus covers the template menus, while CanReset checks the
    // own one.
    if (m_pMDIMenus->GetCount() > 0)
        SwitchMDIMenu(m_nResourceId, nullptr);
    BOOL changed = FALSE;
    for (const auto& entry : m_pMDIMenus->GetMap())
    {
        // The loop doesn't stop at the first change, because every entry's m_bChanged has to be
        // brought up to date.
        entry.second->m_bChanged = entry.second->m_pControls->IsChanged();
        changed |= entry.second->m_bChanged;
    }
    return changed;
}

void CWVPMenuBar::OnTimer(UINT_PTR id)
{
    if (id == WVP_TIMER_MDIREFRESH)
        RefreshMenuBar();
    CWVPToolBar::OnTimer(id);
}

HWND CWVPMenuBar::GetActiveMDIChild(BOOL* maximized) const
{
    // Set before the early returns, so the caller gets a defined value even when there is no MDI
    // frame or client.
    if (maximized)
        *maximized = FALSE;
    CWnd* pSite = CWnd::FromHandlePermanent(GetSite());
    if (!m_bMDIFrame || !pSite)
        return nullptr;
    const HWND client = static_cast<CMDIFrameWnd*>(pSite)->m_hWndMDIClient;
    if (!::IsWindow(client))
        return nullptr;
    BOOL max = FALSE;
    const HWND child =
        reinterpret_cast<HWND>(::SendMessageW(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max)));
    if (maximized)
        *maximized = child && max;
    return child;
}

// At most one child is hooked at a time. The old one is released before the field is overwritten,
// since the field is the only record of it; without an active child the field becomes null.
void CWVPMenuBar::HookActiveMDIChild()
{
    const HWND child = GetActiveMDIChild();
    if (child == m_hwndHookedChild)
        return;
    if (m_hwndHookedChild)
        WVPHookManager()->RemoveHook(m_hwndHookedChild, this);
    m_hwndHookedChild = child;
    if (child)
        WVPHookManager()->SetHook(child, this);
}

void CWVPMenuBar::RefreshMenuBar()
{
    if (!m_bMDIFrame)
        return;
    // Done for a hidden bar too, so that the hook follows the active child and the buttons are
    // right once the bar is shown.
    HookActiveMDIChild();
    if (IsVisible())
        RefreshMDIButtons();
}

// The glyph goes in as the control's parameter, from where CControlMDIButton::Draw reads it back.
CWVPControl* CWVPMenuBar::AddMDIButton(CWVPControl* pControl, int id, LPCWSTR glyph, int before)
{
    return m_pControls->AddControl(pControl, id, glyph, before, TRUE);
}

// Compares what the active child calls for with the controls present and touches only the
// differences. Several refreshes may be queued for one action, and those that find nothing to
// change cause no new layout.
void CWVPMenuBar::RefreshMDIButtons()
{
    BOOL maximized = FALSE;
    const HWND child = GetActiveMDIChild(&maximized);
    const DWORD style = child ? DWORD(::GetWindowLongW(child, GWL_STYLE)) : 0;
    BOOL changed = FALSE;

    // The cast holds because this id is given to a CControlMDISysMenuPopup below.
    auto* popup = static_cast<CControlMDISysMenuPopup*>(m_pControls->FindControlById(WVP_ID_MDI_SYSMENU));
    // Passing FALSE yields the child's own menu, which stays the child's property and must not be
    // destroyed here.
    HMENU sysMenu = maximized && (m_dwFlags & WVP_MENUBAR_SYSMENU) ? ::GetSystemMenu(child, FALSE) : nullptr;
    if (sysMenu && ::IsMenu(sysMenu))
    {
        if (!popup)
        {
            popup = new CControlMDISysMenuPopup(m_pCommandBars);
            popup->SetMenu(child, sysMenu);
            AddMDIButton(popup, WVP_ID_MDI_SYSMENU, L"", 0);
            changed = TRUE;
        }
        else if (popup->GetMenu() != sysMenu)
        {
            // Another maximised child has become active. The control keeps its place and size, so
            // a redraw is enough.
            popup->SetMenu(child, sysMenu);
            DelayRedraw();
        }
    }
    else if (popup)
    {
        m_pControls->Remove(popup);
        changed = TRUE;
    }

    // A maximised child with WS_SYSMENU and WS_MINIMIZEBOX but no WS_MAXIMIZEBOX, for example,
    // gets minimize and close but no restore button, provided the bar's flags hide neither. Once
    // no child is maximised, all three go.
    for (const MDIButtonSpec& spec : kMDIButtons)
    {
        CWVPControl* existing = m_pControls->FindControlById(spec.id);
        if (existing && !maximized)
        {
            m_pControls->Remove(existing);
            changed = TRUE;
        }
        else if (!existing && maximized && (style & WS_SYSMENU) && (!spec.style || (style & spec.style)) &&
                 !(m_dwFlags & spec.hideFlag))
        {
            AddMDIButton(new CControlMDIButton, spec.id, spec.glyph);
            changed = TRUE;
        }
    }
    if (changed)
        OnControlsChanged();
}

void CWVPMenuBar::OnMDISetMenu(HMENU hMenu)
{
    UINT id = m_pCommandBars ? m_pCommandBars->GetActiveDocTemplate() : 0;
    // The default menu belongs to the bar's own resource, whatever template is active. With no id
    // at all the present menu stays.
    if (hMenu == m_hMenuDefault)
        id = m_nResourceId;
    if (!id)
        return;
    if (m_nCurrentMenuId && m_nCurrentMenuId != id && ::GetMenuItemCount(hMenu) > 0)
        SwitchMDIMenu(id, CMenu::FromHandle(hMenu));
}

// Expects the id of the menu wanted and, if at hand, the menu to build it from. Where customizing
// is possible the control sets are exchanged instead of reloaded, so changes made to one
// template's menu survive a switch to another and back.
void CWVPMenuBar::SwitchMDIMenu(UINT id, CMenu* pMenu)
{
    if (!id || !m_nCurrentMenuId || id == m_nCurrentMenuId)
        return;
    CWVPMenuBarMDIMenuInfo* pInfo = m_pMDIMenus->Lookup(id);
    const BOOL customizable = m_pCommandBars && m_pCommandBars->m_bCustomizeAvail;
    if (!customizable && !pInfo)
    {
        // Nothing to preserve: the new menu is loaded straight into the present control set.
        if (pMenu)
            LoadMenu(pMenu, TRUE);
    }
    else
    {
        // Neither a kept set nor a menu to build one from, so the shown controls stay.
        if (!pMenu && !pInfo)
            return;
        if (!m_pMDIMenus->Lookup(m_nCurrentMenuId))
        {
            // The shown controls are kept under the template they belong to.
            auto* pCurrent = new CWVPMenuBarMDIMenuInfo(m_pCommandBars, m_nCurrentMenuId);
            pCurrent->SetControls(m_pControls);
            m_pMDIMenus->SetAt(m_nCurrentMenuId, pCurrent);
            // Gives up the reference from creation; the map holds its own.
            pCurrent->InternalRelease();
        }
        // The bar lets go of the old set only after it has been filed above, as the map's entry is
        // what keeps it alive.
        m_pControls->SetParent(nullptr);
        m_pControls->InternalRelease();
        if (pInfo)
        {
            m_pControls = pInfo->m_pControls;
            m_pControls->InternalAddRef();
            m_pControls->SetParent(this);
            // A kept set may have come without original controls; they are built from the menu
            // now, so that a later reset has something to return to.
            if (!m_pControls->GetOriginalControls() && pMenu)
            {
                auto* pOriginal =
                    static_cast<CWVPOriginalControls*>(RUNTIME_CLASS(CWVPOriginalControls)->CreateObject());
                pOriginal->SetCommandBars(m_pCommandBars);
                for (int i = 0; i < int(pMenu->GetMenuItemCount()); ++i)
                    pOriginal->AddMenuItem(pMenu, i);
                m_pControls->SetOriginalControls(pOriginal);
            }
            // The bar's own menu is not kept in the map while it is shown; the next switch files
            // it again. The reference taken above keeps the controls alive when the entry goes.
            if (id == m_nResourceId)
                m_pMDIMenus->Remove(id);
        }
        else
        {
            auto* pNew = new CWVPMenuBarMDIMenuInfo(m_pCommandBars, id);
            // The new set has to be in place before LoadMenu, which fills m_pControls.
            m_pControls = pNew->m_pControls;
            m_pControls->InternalAddRef();
            m_pControls->SetParent(this);
            if (pMenu)
                LoadMenu(pMenu, TRUE);
            // Taken right after loading, so the original controls record the menu before the user
            // changes it.
            m_pControls->CreateOriginalControls();
            m_pMDIMenus->SetAt(id, pNew);
            pNew->InternalRelease();
        }
    }
    OnControlsChanged();
    // Set last, because the old id was needed above to file the outgoing set.
    m_nCurrentMenuId = id;
}

// The caption buttons of the maximised child.

CWVPMenuBar::CControlMDIButton::CControlMDIButton()
{
    m_dwFlags |= kMDIButtonFlags;
}

// The child is looked up at the time of the click. The command is posted, not sent: closing or
// restoring the child leads to the removal of this very button, which must not happen while it is
// still executing.
void CWVPMenuBar::CControlMDIButton::OnExecute()
{
    auto* pBar = static_cast<CWVPMenuBar*>(GetParent());
    const HWND child = pBar ? pBar->GetActiveMDIChild() : nullptr;
    if (!child)
        return;
    const WPARAM command = GetID() == WVP_ID_MDI_CLOSE     ? SC_CLOSE
                           : GetID() == WVP_ID_MDI_RESTORE ? SC_RESTORE
                                                           : SC_MINIMIZE;
    ::PostMessageW(child, WM_SYSCOMMAND, command, 0);
}

CSize CWVPMenuBar::CControlMDIButton::GetSize(CDC*)
{
    return CSize(kCaptionGlyphSize, kCaptionGlyphSize);
}

void CWVPMenuBar::CControlMDIButton::Draw(CDC* pDC)
{
    LOGFONTW lf = {};
    // The height comes out nearly independent of the resolution, to suit the fixed 16-pixel box.
    // At 96 dpi it is 80 and then 80 * 96 / 720, rounded to 11; at 144 dpi it is 53 and then 53 *
    // 144 / 720, again 11.
    lf.lfHeight = -::MulDiv(::MulDiv(kGlyphPointTenths, 96, ::GetDeviceCaps(pDC->GetSafeHdc(), LOGPIXELSX)),
                            ::GetDeviceCaps(pDC->GetSafeHdc(), LOGPIXELSY), 720);
    lf.lfCharSet = SYMBOL_CHARSET;
    ::lstrcpynW(lf.lfFaceName, L"Marlett", LF_FACESIZE);
    HFONT font = ::CreateFontIndirectW(&lf);
    // The old font is kept to be selected back before the new one is deleted, as GDI doesn't
    // delete a font that is still selected.
    HGDIOBJ oldFont = ::SelectObject(pDC->GetSafeHdc(), font);
    CWVPPaintManager* paint = GetPaintManager();
    if (paint)
    {
        paint->DrawControlEntry(pDC, this);
        ::SetTextColor(pDC->GetSafeHdc(), paint->GetControlTextColor(this));
    }
    const int oldMode = ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
    RECT rc = GetRect();
    const CString glyph = GetParameter();
    pDC->DrawText(glyph, glyph.GetLength(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SetBkMode(pDC->GetSafeHdc(), oldMode);
    ::SelectObject(pDC->GetSafeHdc(), oldFont);
    ::DeleteObject(font);
}

// The maximised child's system menu.

CWVPMenuBar::CControlMDISysMenuPopup::CControlMDISysMenuPopup(CWVPCommandBarManager* manager)
    : m_hMenu(nullptr), m_hIcon(nullptr)
{
    m_nType = wvpControlPopup;
    m_strCaption = L"-";
    m_dwFlags |= kSysMenuPopupFlags;
    CWVPPopupBar* pBar = new CWVPSysMenuPopupBar;
    pBar->SetCommandBars(manager);
    SetCommandBar(pBar);
    // The control holds the popup bar from here on, so the reference from creation is given up.
    pBar->InternalRelease();
}

CWVPMenuBar::CControlMDISysMenuPopup::~CControlMDISysMenuPopup()
{
    // The icon is the scaled one that SetMenu stored, owned by this control; the child's own icon
    // and m_hMenu are left alone.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CWVPMenuBar::CControlMDISysMenuPopup::SetMenu(HWND hwndChild, HMENU hMenu)
{
    m_hMenu = hMenu;
    // The sources are tried from the most specific to the most general: the child's answer to the
    // private message, its small icon, its big icon, its class icon and finally a stock icon.
    HICON icon = reinterpret_cast<HICON>(::SendMessageW(hwndChild, WVP_WM_GETCHILDICON, 0, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(::SendMessageW(hwndChild, WM_GETICON, ICON_SMALL, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(::SendMessageW(hwndChild, WM_GETICON, ICON_BIG, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(::GetClassLongPtrW(hwndChild, GCLP_HICONSM));
    if (!icon)
        icon = ::LoadIconW(nullptr, IDI_WINLOGO);
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    const CSize size = CWVPImageManager::GetIconSize(icon);
    m_hIcon = CWVPImageManager::ScaleIcon(icon, size.cx, size.cy, kCaptionGlyphSize);

    CWVPControls* pControls = m_pCommandBar->GetControls();
    pControls->RemoveAll();
    CMenu* pMenu = CMenu::FromHandle(hMenu);
    // Without a default item this is -1, which matches none of the ids compared below.
    const UINT defaultItem = ::GetMenuDefaultItem(hMenu, FALSE, GMDI_USEDISABLED);
    BOOL beginGroup = FALSE;
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i)
    {
        // A separator gives 0. A submenu gives -1, which as a UINT lies above the system command
        // range and so goes to AddMenuItem.
        const UINT id = ::GetMenuItemID(hMenu, i);
        if (id == 0)
        {
            // Remembered for the next item: several separators in a row start just one group, and
            // one at the end starts none.
            beginGroup = TRUE;
            continue;
        }
        CWVPControl* pControl = nullptr;
        if (id < kFirstSysCommand || id > kLastSysCommand)
            pControl = pControls->AddMenuItem(pMenu, i);
        else
        {
            pControl = pControls->AddControl(new CWVPControlButton, int(id));
            pControl->SetFlags(pControl->GetFlags() | kSysCommandButtonFlags);
            wchar_t text[256] = {};
            ::GetMenuStringW(hMenu, i, text, 256, MF_BYPOSITION);
            pControl->SetCaption(text);
            CString prompt;
            // System commands lie 16 apart and their prompts 1 apart: SC_CLOSE, 0xF060, gives 0x60
            // >> 4 = 6 and so string 0xEF06. If the string is absent, the description is left
            // unset.
            if (prompt.LoadString(kFirstSysCommandPrompt + ((id - kFirstSysCommand) >> 4)))
                pControl->SetDescription(prompt);
            pControl->SetDefaultItem(id == defaultItem);
            // Greyed counts as disabled too: not every system sets both bits for a greyed item.
            pControl->SetEnabled(!(::GetMenuState(hMenu, i, MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED)));
        }
        if (pControl && beginGroup)
            pControl->SetBeginGroup(TRUE);
        beginGroup = FALSE;
    }
}

// SetMenu has already scaled the icon to the glyph size, so it is drawn at the control's corner
// without stretching.
void CWVPMenuBar::CControlMDISysMenuPopup::Draw(CDC* pDC)
{
    if (!m_hIcon)
        return;
    const CRect rc = GetRect();
    ::DrawStateW(pDC->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(m_hIcon), 0, rc.left, rc.top,
                 kCaptionGlyphSize, kCaptionGlyphSize, DST_ICON);
}

// The incoming rectangle is replaced, not adjusted: a control at (10, 2, 26, 18) gives (9, 1, 27,
// 19).
BOOL CWVPMenuBar::CControlMDISysMenuPopup::AdjustExcludeRect(CRect& rc, BOOL)
{
    rc = GetRect();
    rc.InflateRect(1, 1);
    return TRUE;
}
