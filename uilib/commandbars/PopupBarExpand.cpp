// Short menus and popup animations: a popup hides the items its manager reports as rarely used
// behind an expand button until it is expanded, and plays the manager's opening and expanding
// animations through the paint manager.
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MenuSoundPlayer.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/tooltips/ToolTipContext.h"

#include <stdlib.h>

namespace
{
// Skipped by the keyboard, updated by its popup, never moved, with its tooltip on any popup.
const DWORD kExpandButtonFlags = 0x5A;
// What hides a control besides the short menu and scrolling: it counts as visible for the pass.
const DWORD kShortMenuHideMask = WVP_HIDE_SCROLL | WVP_HIDE_EXPAND;

// What the thread's windows have painted reaches the screen. Wine keeps a top-level window's
// picture, and the closing of a window, from the display until the thread waits for input; a wait
// for no kind of input and no time does that without handling any message: a look for a message
// would handle those other threads sent, and the display's events, in the middle of a popup's
// opening.
void LandWindowPictures()
{
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 0, 0, 0);
}

// A copy of the screen's content in a rectangle, put into a window later: what the popup shows
// while an animation builds its picture over it. What the windows there painted last is on the
// screen first: a menu that just closed at the same place would otherwise still show in the copy.
void CopyScreenRect(CBitmap& bitmap, const CRect& rc)
{
    bitmap.DeleteObject();
    if (CWVPPopupBar::s_beforeScreenCopy)
        CWVPPopupBar::s_beforeScreenCopy();
    LandWindowPictures();
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return;
    if (bitmap.Attach(::CreateCompatibleBitmap(screen, rc.Width(), rc.Height())))
    {
        CWVPCompatibleDC copy(screen, HBITMAP(bitmap.GetSafeHandle()));
        ::BitBlt(copy.GetSafeHdc(), 0, 0, rc.Width(), rc.Height(), screen, rc.left, rc.top, SRCCOPY);
    }
    ::ReleaseDC(nullptr, screen);
}

// Into the whole window, whatever its layout direction.
void PaintScreenCopy(CBitmap& bitmap, HWND hwnd)
{
    BITMAP info = {};
    if (!bitmap.GetSafeHandle() || !::GetObjectW(bitmap.GetSafeHandle(), sizeof info, &info))
        return;
    HDC window = ::GetWindowDC(hwnd);
    if (!window)
        return;
    const DWORD layout = ::SetLayout(window, 0);
    CWVPCompatibleDC copy(window, HBITMAP(bitmap.GetSafeHandle()));
    ::BitBlt(window, 0, 0, info.bmWidth, info.bmHeight, copy.GetSafeHdc(), 0, 0, SRCCOPY);
    ::SetLayout(window, layout);
    ::ReleaseDC(hwnd, window);
}

// Repaints at once the part of a shown window of the thread that lies under the screen rectangle
// (lParam): the pixels there are the window's own before the screen is copied (a menu just closed
// at the same place leaves them to a repaint that would come too late). Only that part: erasing
// the whole window would leave the rest of it blank until the animation ends.
BOOL CALLBACK RepaintUnderPopupProc(HWND hwnd, LPARAM lParam)
{
    CRect window, part;
    if (!::IsWindowVisible(hwnd) || !::GetWindowRect(hwnd, &window) ||
        !part.IntersectRect(&window, reinterpret_cast<const RECT*>(lParam)))
        return TRUE;
    ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&part), 2);
    ::RedrawWindow(hwnd, &part, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return TRUE;
}

BOOL IsAnimated(int kind)
{
    return kind == wvpAnimateUnfold || kind == wvpAnimateSlide || kind == wvpAnimateFade;
}

// The popup's client area drawn into a bitmap compatible with the window, laid out as the window
// is: the animations copy it to the same places, and a right-to-left popup would show a
// left-to-right picture mirrored.
class PopupImage
{
  public:
    PopupImage(CWVPPopupBar* pPopup, CDC* pWindowDC, const CRect& client)
        : m_bitmap(), m_ok(m_bitmap.CreateCompatibleBitmap(pWindowDC, client.Width(), client.Height())),
          m_dc(pWindowDC, &m_bitmap)
    {
        if (m_dc.GetSafeHdc())
            ::SetLayout(m_dc.GetSafeHdc(), ::GetLayout(pWindowDC->GetSafeHdc()));
        if (m_ok)
            static_cast<CWVPCommandBar*>(pPopup)->DrawCommandBar(&m_dc, client);
    }
    BOOL IsValid() const
    {
        return m_ok && m_dc.HasBitmap();
    }
    CDC* GetDC()
    {
        return &m_dc;
    }

  private:
    CBitmap m_bitmap;
    BOOL m_ok;
    CWVPCompatibleDC m_dc;
};
} // namespace

// ---- The expand button ----

CWVPPopupBar::CControlExpandButton::CControlExpandButton()
{
    SetType(wvpControlButton);
    SetFlags(kExpandButtonFlags);
    SetID(WVP_ID_POPUP_EXPAND);
    SetTemporary(TRUE);
}

void CWVPPopupBar::CControlExpandButton::Draw(CDC* pDC)
{
    GetPaintManager()->DrawSpecialControl(pDC, kDrawKind, this, GetParent(), TRUE, CSize(0, 0));
}

CSize CWVPPopupBar::CControlExpandButton::GetSize(CDC*)
{
    return GetRect().Size();
}

void CWVPPopupBar::CControlExpandButton::OnExecute()
{
    // Not a command: nothing is recorded, sent or returned to a tracking caller.
    if (CWVPPopupBar* pPopup = DYNAMIC_DOWNCAST(CWVPPopupBar, GetParent()))
        pPopup->ExpandBar();
}

// ---- Short menus ----

CWVPPopupBar::CControlExpandButton* CWVPPopupBar::FindExpandButton() const
{
    // By its class, never by a remembered address: replaced controls free the button, and a
    // control made after it can take its address.
    for (int i = 0; i < m_pControls->GetCount(); ++i)
        if (auto* pButton = dynamic_cast<CControlExpandButton*>(m_pControls->GetAt(i)))
            return pButton;
    return nullptr;
}

CWVPPopupBar::CControlExpandButton* CWVPPopupBar::EnsureExpandButton()
{
    CControlExpandButton* pButton = FindExpandButton();
    if (!pButton)
    {
        pButton = new CControlExpandButton();
        m_pControls->Add(pButton);
    }
    return pButton;
}

void CWVPPopupBar::UpdateRarelyUsedItems()
{
    CWVPCommandBarManager* manager = GetCommandBars();
    CControlExpandButton* button = FindExpandButton();
    m_bHiddenItems = FALSE;
    if (!manager || manager->GetCommandBarsOptions()->bAlwaysShowFullMenus)
    {
        for (int i = 0; i < m_pControls->GetCount(); ++i)
            if (CWVPControl* pControl = m_pControls->GetAt(i); pControl->GetParent() == this)
                pControl->SetExpandReveal(FALSE);
        m_bExpanded = TRUE;
        return;
    }
    BOOL commonShown = FALSE;
    for (int i = 0; i < m_pControls->GetCount(); ++i)
    {
        CWVPControl* pControl = m_pControls->GetAt(i);
        if (pControl->GetParent() != this || pControl == button)
            continue;
        const BOOL shown = pControl->IsVisible(kShortMenuHideMask);
        if (manager->IsControlRarelyUsed(pControl))
            pControl->SetExpandReveal(shown);
        else
        {
            pControl->SetExpandReveal(FALSE);
            commonShown |= shown;
        }
    }
    // Only a menu that keeps something to show hides its rarely used items.
    const BOOL hide = !m_bExpanded && commonShown;
    for (int i = 0; i < m_pControls->GetCount(); ++i)
    {
        CWVPControl* pControl = m_pControls->GetAt(i);
        if (pControl->GetParent() != this || pControl == button)
            continue;
        DWORD flags = pControl->GetHideFlags() & ~WVP_HIDE_EXPAND;
        if (hide && pControl->GetExpandReveal())
        {
            flags |= WVP_HIDE_EXPAND;
            m_bHiddenItems = TRUE;
        }
        if (flags != pControl->GetHideFlags())
            pControl->SetHideFlags(flags);
    }
}

BOOL CWVPPopupBar::ExpandBar()
{
    if (!m_bHiddenItems || m_bExpanded)
        return FALSE;
    if (m_pToolTipContext)
        m_pToolTipContext->CancelToolTips();
    m_bExpandAnimation = m_bExpanded = TRUE;
    SetPopuped(-1);
    SetSelected(-1);
    if (::IsWindow(m_hWnd) && m_nTrackingMode && !m_bInLayout)
        OnControlsChanged();
    else
    {
        // A popup that is not open shows everything at its next layout.
        m_bExpandAnimation = FALSE;
        DelayLayout();
    }
    CWVPMouseManager* mouse = WVPMouseManager();
    mouse->m_bExpandedPopups = TRUE;
    mouse->m_bSwallowButtonUp = TRUE;
    return TRUE;
}

int CWVPPopupBar::OnHookKeyDown(UINT key, LPARAM lParam)
{
    if (key == VK_DOWN && m_bHiddenItems && !m_bExpanded)
    {
        const int last = m_pControls->GetNext(-1, -1);
        if (::GetKeyState(VK_CONTROL) < 0 || (last >= 0 && m_nSelected >= last))
            ExpandBar();
    }
    return CWVPCommandBar::OnHookKeyDown(key, lParam);
}

void CWVPPopupBar::UpdateExpandButtonTimer(BOOL keyboard)
{
    CControlExpandButton* button = FindExpandButton();
    CWVPCommandBarManager* manager = GetCommandBars();
    const BOOL start = button && !keyboard && GetControl(m_nSelected) == button && manager &&
                       manager->GetCommandBarsOptions()->bShowFullAfterDelay && ::IsWindow(m_hWnd);
    if (start)
        m_bExpandTimer = ::SetTimer(m_hWnd, WVP_TIMER_EXPANDBUTTON, WVP_EXPAND_BUTTON_DELAY, nullptr) != 0;
    else if (m_bExpandTimer)
    {
        if (::IsWindow(m_hWnd))
            ::KillTimer(m_hWnd, WVP_TIMER_EXPANDBUTTON);
        m_bExpandTimer = FALSE;
    }
}

void CWVPPopupBar::OnExpandButtonTimer()
{
    ::KillTimer(m_hWnd, WVP_TIMER_EXPANDBUTTON);
    m_bExpandTimer = FALSE;
    CControlExpandButton* button = FindExpandButton();
    if (button && GetControl(m_nSelected) == button)
        button->OnExecute();
}

// ---- Animations ----

int AFX_CDECL CWVPPopupBar::ResolveAnimationKind(int type, BOOL menuAnimation, BOOL menuFade, int random)
{
    if (type == wvpAnimateSystem)
        return !menuAnimation ? wvpAnimateNone : menuFade ? wvpAnimateFade : wvpAnimateSlide;
    if (type == wvpAnimateRandom)
        return wvpAnimateUnfold + (random < 0 ? -random : random) % 3;
    return IsAnimated(type) ? type : wvpAnimateNone;
}

int CWVPPopupBar::GetAnimationKind() const
{
    CWVPCommandBarManager* manager = GetCommandBars();
    // A hosted window would not be in the picture the animation shows.
    if (!manager || (::IsWindow(m_hWnd) && ::GetWindow(m_hWnd, GW_CHILD)))
        return wvpAnimateNone;
    const int type = manager->GetCommandBarsOptions()->animationType;
    BOOL menuAnimation = FALSE, menuFade = FALSE;
    if (type == wvpAnimateSystem)
    {
        ::SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &menuAnimation, 0);
        ::SystemParametersInfoW(SPI_GETMENUFADE, 0, &menuFade, 0);
    }
    return ResolveAnimationKind(type, menuAnimation, menuFade, type == wvpAnimateRandom ? ::rand() : 0);
}

int CWVPPopupBar::GetOpeningAnimationKind() const
{
    CWVPCommandBar* pParentBar = GetParentCommandBar();
    const BOOL mouseStarted = !pParentBar || pParentBar->m_bMouseStartedTracking;
    return mouseStarted && !IsCustomizeMode() ? GetAnimationKind() : wvpAnimateNone;
}

void(AFX_CDECL* CWVPPopupBar::s_beforeScreenCopy)() = nullptr;

void CWVPPopupBar::CopyScreenUnder(const CRect& rc)
{
    m_screenUnder.DeleteObject();
    if (!IsAnimated(GetOpeningAnimationKind()))
        return;
    // What lies under the popup is current before it is copied: the parent control shows its new
    // state, and every window there has painted what it owes (a menu just closed at the same place
    // leaves the windows under it to repaint).
    if (m_pControlPopup)
        m_pControlPopup->RedrawParent(FALSE);
    RECT area = rc;
    ::EnumThreadWindows(::GetCurrentThreadId(), RepaintUnderPopupProc, LPARAM(&area));
    CopyScreenRect(m_screenUnder, rc);
}

void CWVPPopupBar::AnimatePopup()
{
    CWVPPaintManager* paintManager = GetPaintManager();
    const int kind = GetOpeningAnimationKind();
    if (IsAnimated(kind) && m_screenUnder.GetSafeHandle())
    {
        CRect client;
        ::GetClientRect(m_hWnd, &client);
        CClientDC dc(this);
        PopupImage image(this, &dc, client);
        PaintScreenCopy(m_screenUnder, m_hWnd);
        ReshapeWindow();
        if (image.IsValid())
            paintManager->Animate(&dc, image.GetDC(), client, kind);
    }
    else
        ReshapeWindow();
    m_screenUnder.DeleteObject();
    // Only the first popup opened after the mouse started the tracking animates.
    if (CWVPCommandBar* pParentBar = GetParentCommandBar())
        pParentBar->m_bMouseStartedTracking = FALSE;
}

BOOL CWVPPopupBar::MoveExpanding(const CRect& rc, const CRect& rcOld)
{
    const int kind = IsCustomizeMode() ? wvpAnimateNone : GetAnimationKind();
    if (!IsAnimated(kind))
        return FALSE;
    CWVPPaintManager* paintManager = GetPaintManager();
    CBitmap under;
    CopyScreenRect(under, rc);
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (::IsWindow(GetOwnerSite()))
        ::UpdateWindow(GetOwnerSite());
    ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(), WVP_POPUP_MOVEFLAGS | SWP_NOREDRAW);
    ReshapeWindow();
    PaintScreenCopy(under, m_hWnd);
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    CClientDC dc(this);
    PopupImage image(this, &dc, client);
    if (image.IsValid())
        paintManager->AnimateExpanding(this, &dc, image.GetDC(), rc.top == rcOld.top);
    return TRUE;
}
