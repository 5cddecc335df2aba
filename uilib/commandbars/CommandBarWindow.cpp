// The command bar as a window: creation, painting, hot tracking, clicks, selection, the open
// popup and the bar's timers.
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/CustomizeDropSource.h"
#include "uilib/commandbars/KeyboardManager.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/foundation/BufferDC.h"
#include "uilib/foundation/DCGuards.h"

namespace
{
// Help-hit-test answers are offset by these.
const LRESULT kHelpControlBase = 0x10000;
// The gap between the two bases keeps the answers apart for 16-bit ids: a control's highest answer
// is 0xFFFF + 0x10000 = 0x1FFFF, still below 0x50000. Id 100 gives 0x10064 for a control and
// 0x50064 for a bar.
const LRESULT kHelpBarBase = 0x50000;
} // namespace

void CWVPCommandBar::OnFinalRelease()
{
    // DestroyWindow sends WM_DESTROY before it returns, so the cleanup in OnDestroy has run by the
    // time the base class finishes the release.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    CWnd::OnFinalRelease();
}

int CWVPCommandBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A bar with a manager shares that manager's tooltip context. Without one, a bar that is not a
    // popup falls back on MFC's own tooltips, and a popup bar gets none here.
    if (m_pCommandBars)
    {
        // The bars of a manager share its tooltip context.
        CWVPToolTipContext* context = m_pCommandBars->GetToolTipContext();
        // The reference is added before the old one is dropped, so the count cannot reach zero in
        // between if both pointers name the same context.
        context->InternalAddRef();
        if (m_pToolTipContext)
            m_pToolTipContext->InternalRelease();
        m_pToolTipContext = context;
        // Paired with the Unregister call in OnDestroy.
        m_pCommandBars->GetDropSource()->Register(this);
    }
    else if (m_barType != wvpBarTypePopup)
        EnableToolTips(TRUE);
    return 0;
}

void CWVPCommandBar::OnDestroy()
{
    // Tracking has to end while the window still exists, so this comes before the base class call.
    if (m_nTrackingMode)
        SetTrackingMode(0, TRUE, FALSE);
    if (m_pCommandBars)
        m_pCommandBars->GetDropSource()->Unregister(this);
    GetAnimation()->OnDestroyWindow();
    CWnd::OnDestroy();
}

BOOL CWVPCommandBar::IsMouseLockedFor() const
{
    // With no mouse manager nothing is locked; m_bIgnoreMouseLock exempts this one bar from a
    // lock.
    CWVPMouseManager* mouse = WVPMouseManagerNA();
    return mouse && mouse->IsLocked() && !m_bIgnoreMouseLock;
}

void CWVPCommandBar::OnMouseMove(UINT, CPoint pt)
{
    if (!m_hWnd)
        return;
    CWVPMouseManager* mouse = WVPMouseManager();
    const BOOL active = m_nTrackingMode != 0 || CWVPMouseManager::IsTopParentActive(m_hWnd);
    // A popup bar follows the mouse even when its top-level parent is inactive; other bars need
    // either tracking or an active parent.
    if (mouse->IsBarInputBlocked(this) || (!active && m_barPosition != wvpBarPopup) || IsMouseLockedFor())
        return;
    if (IsCustomizeMode())
    {
        if (CWVPControl* pDrag = m_pCommandBars->GetDragControl())
            if (pDrag->GetParent() == this)
                pDrag->SetCustomizeResizeCursor(pt);
        return;
    }
    // While a popup is open on a bar without m_bHover, moving the pointer leaves the selection
    // alone.
    if (m_nPopuped != -1 && !m_bHover)
        return;
    int selection = -1;
    // This decides what stays selected when the pointer is over no control. A tracking bar keeps
    // its selection, except a popup bar with nothing open whose selection came from the mouse;
    // there, and on a bar that is not tracking, the selection is cleared.
    if (m_nTrackingMode && !(m_barPosition == wvpBarPopup && m_nPopuped == -1 && m_bKeyboardSelection == 0))
        selection = m_nSelected;
    CWVPControl* pControl = m_pControls->HitTest(pt);
    if (pControl && pControl->IsVisible(0))
    {
        selection = pControl->GetIndex();
        // The watch is requested on each move over a control, so that leaving the window can clear
        // the selection through OnMouseLeave.
        mouse->WatchMouseLeave(m_hWnd);
        pControl->OnMouseMove(pt);
    }
    SetSelected(selection, FALSE);
}

void CWVPCommandBar::OnMouseLeave()
{
    if (IsMouseLockedFor())
        return;
    // A tracking bar keeps its selection when the pointer leaves. A popup bar does so only while
    // one of its own popups is open, as the next test shows.
    if (m_nTrackingMode && m_barPosition != wvpBarPopup)
        return;
    if (m_barPosition == wvpBarPopup && m_nPopuped != -1 && m_nTrackingMode)
        return;
    if (m_nLockCount > 0)
        return;
    SetSelected(-1, FALSE);
}

void CWVPCommandBar::OnNcMouseMove(UINT, CPoint)
{
    // Moving onto the bar's nonclient area counts as leaving its controls, under the same
    // exceptions as a real leave.
    OnMouseLeave();
    Default();
}

void CWVPCommandBar::OnLButtonDown(UINT, CPoint pt)
{
    // On a normal bar shown in the popup position, a press outside the control whose popup is open
    // closes that popup before the press itself is handled.
    if (m_barPosition == wvpBarPopup && m_barType == wvpBarTypeNormal && m_nPopuped != -1)
    {
        CWVPControl* pOpen = GetControl(m_nPopuped);
        if (pOpen && !pOpen->GetRect().PtInRect(pt))
        {
            // The selection is dropped only if it belongs to the control being closed; another
            // selected control keeps it.
            if (m_nPopuped == m_nSelected)
                SetSelected(-1, FALSE);
            SetPopuped(-1, FALSE);
        }
    }
    CWVPControl* pControl = m_pControls->HitTest(pt);
    if (!pControl)
    {
        Default();
        return;
    }
    const BOOL customize = IsCustomizeMode();
    // In customize mode only controls that may be moved receive the press.
    if (!customize || pControl->IsCustomizeMovable())
        pControl->OnClick(FALSE, pt);
}

void CWVPCommandBar::OnLButtonUp(UINT, CPoint pt)
{
    if (IsCustomizeMode())
        return;
    if (CWVPControl* pControl = m_pControls->HitTest(pt))
        pControl->OnLButtonUp(pt);
    else
        Default();
}

void CWVPCommandBar::OnLButtonDblClk(UINT, CPoint pt)
{
    if (IsCustomizeMode())
        return;
    if (CWVPControl* pControl = m_pControls->HitTest(pt))
        pControl->OnLButtonDblClk(pt);
}

void CWVPCommandBar::OnRButtonUp(UINT, CPoint pt)
{
    if (IsCustomizeMode())
        return;
    if (CWVPControl* pControl = m_pControls->HitTest(pt))
    {
        // The site receives the address of a copy, so anything it writes there leaves pt, which is
        // used below, unchanged. An answer of 1 ends the handling.
        CPoint client = pt;
        if (HWND site = GetSite())
            if (::SendMessageW(site, WVP_WM_CONTROLRBUTTONUP, WPARAM(&client), LPARAM(pControl)) == 1)
                return;
        // With right-button tracking on the root bar, releasing the right button acts on the
        // control as a left release does.
        if (GetRootParent()->m_bRightButtonTracking)
        {
            pControl->OnLButtonUp(pt);
            return;
        }
        pControl->OnRButtonUp(pt);
        return;
    }
    // A right click on an empty part of a child bar goes to the root bar. The parent itself is not
    // used; only its existence matters.
    if (CWVPCommandBar* pParent = GetParentCommandBar())
    {
        (void)pParent;
        GetRootParent()->OnPopupRButtonUp(this, pt);
    }
}

BOOL CWVPCommandBar::OnEraseBkgnd(CDC*)
{
    // TRUE tells Windows that the background is done. DrawCommandBar fills it itself, which avoids
    // a separate erase and its flicker.
    return TRUE;
}

void CWVPCommandBar::OnPaint()
{
    CRect painted;
    {
        CPaintDC paintDC(this);
        // The rectangle is copied out because paintDC ends with this block, and the loop below
        // must run after painting has finished.
        painted = paintDC.m_ps.rcPaint;
        GetAnimation()->OnPaint(&paintDC, painted);
    }
    // The windows on the bar (its fields' edit windows) that the paint reached are drawn again
    // after it: a bar painted again under a skin beside a ribbon, once its fields had painted, left
    // their pixels as the bar's ground.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        CRect rc;
        ::GetWindowRect(child, &rc);
        // GetWindowRect answers in screen coordinates, while the painted rectangle is in client
        // coordinates.
        ScreenToClient(&rc);
        if (::IsWindowVisible(child) && rc.IntersectRect(rc, painted))
            ::RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
}

LRESULT CWVPCommandBar::OnPrintClient(WPARAM wParam, LPARAM)
{
    // The message carries the target device context in wParam. The whole client area is the clip,
    // so every visible control is drawn, not only an invalid part.
    HDC hdc = reinterpret_cast<HDC>(wParam);
    if (!hdc)
        return 1;
    CRect client;
    GetClientRect(&client);
    DrawCommandBar(CDC::FromHandle(hdc), client);
    return 1;
}

CFrameWnd* CWVPCommandBar::GetSiteFrame() const
{
    // FromHandlePermanent finds only windows that already have a lasting MFC object and creates no
    // temporary one. Any other site yields null, which IsHelpMode reads as not in help mode.
    CWnd* pSite = CWnd::FromHandlePermanent(GetSite());
    return pSite && pSite->IsFrameWnd() ? static_cast<CFrameWnd*>(pSite) : nullptr;
}

BOOL CWVPCommandBar::IsHelpMode() const
{
    CFrameWnd* pFrame = GetSiteFrame();
    return pFrame && pFrame->m_bHelpMode;
}

LRESULT CWVPCommandBar::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    // The casts to short keep negative coordinates: a low word of 0xFFFB becomes -5, not 65531.
    const CPoint pt(short(LOWORD(lParam)), short(HIWORD(lParam)));
    if (CWVPControl* pControl = m_pControls->HitTest(pt))
    {
        // The control's own help id wins, then the help id of its action, then the action's id,
        // and last the control's id.
        if (pControl->GetHelpId() > 0)
            return pControl->GetHelpId() + kHelpControlBase;
        if (CWVPControlAction* pAction = pControl->GetAction())
            return (pAction->GetHelpId() > 0 ? pAction->GetHelpId() : pAction->GetId()) + kHelpControlBase;
        return pControl->GetID() + kHelpControlBase;
    }
    const int id = GetDlgCtrlID();
    // A bar without an id answers 0 rather than the bare base.
    return id ? id + kHelpBarBase : 0;
}

LRESULT CWVPCommandBar::OnNcHitTest(CPoint pt)
{
    if (!IsHelpMode())
        return LRESULT(Default());
    ScreenToClient(&pt);
    CWVPControl* pControl = m_pControls->HitTest(pt);
    const int type = pControl ? pControl->GetType() : 0;
    // In help mode a popup control without a command id answers HTMENU, so a press on it arrives
    // as a nonclient message, which OnNcLButtonDown turns back into an ordinary press. Everything
    // else counts as client area.
    if (pControl && pControl->GetID() <= 0 &&
        (type == wvpControlPopup || type == wvpControlButtonPopup || type == wvpControlSplitButtonPopup))
        return HTMENU;
    return HTCLIENT;
}

void CWVPCommandBar::OnNcLButtonDown(UINT hitTest, CPoint pt)
{
    if (!IsHelpMode())
    {
        Default();
        return;
    }
    // Nonclient mouse messages carry screen coordinates, but OnLButtonDown expects client ones.
    ScreenToClient(&pt);
    OnLButtonDown(hitTest, pt);
}

BOOL CWVPCommandBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The tooltip context sees each message before it is dispatched, whether or not a handler
    // takes it.
    if (m_pToolTipContext)
        m_pToolTipContext->RelayToolTipMessage(this, message, wParam, lParam);
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void CWVPCommandBar::OnTimer(UINT_PTR id)
{
    Default();
    switch (id)
    {
    case WVP_TIMER_BARANIMATION:
        GetAnimation()->OnAnimationTimer();
        break;
    case WVP_TIMER_SHOWKEYBOARDTIPS: {
        CWVPMouseManager* mouse = WVPMouseManagerNA();
        CWVPCommandBarManager* manager = GetCommandBars();
        if (mouse && manager && mouse->GetTopTrackedBar() == this && GetKeyboardTipsState() == 0)
            manager->ShowKeyboardTips(this, 1);
        break;
    }
    case WVP_TIMER_HOVER:
        // While the bar is locked the timer is left running, so the hover is tried again at the
        // next tick. Once unlocked it is killed first and fires only once per selection.
        if (m_nLockCount > 0)
            break;
        KillTimer(WVP_TIMER_HOVER);
        if (CWVPControl* pControl = GetControl(m_nSelected))
            pControl->OnMouseHover();
        break;
    case WVP_TIMER_EXPANDPOPUP: {
        if (m_nLockCount > 0)
            break;
        KillTimer(WVP_TIMER_EXPANDPOPUP);
        CWVPControl* pControl = GetControl(m_nSelected);
        // The pointer may have moved on since the timer was set, so the popup expands only if it
        // is still open, still selected and still under the cursor.
        if (pControl && m_nPopuped == m_nSelected && pControl->IsKindOf(RUNTIME_CLASS(CWVPControlPopup)) &&
            pControl->IsCursorOver())
            static_cast<CWVPControlPopup*>(pControl)->OnDelayedExpand();
        break;
    }
    default:
        break;
    }
}

LRESULT CWVPCommandBar::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    OnIdleUpdate();
    return 0;
}

void CWVPCommandBar::OnIdleUpdate()
{
    // This tests the bar's own style bit, not IsVisible, which also requires the parent windows to
    // be visible.
    if (!m_hWnd || !(GetStyle() & WS_VISIBLE))
        return;
    // Template visibility comes first, so the command updates already work with the new hide
    // flags.
    UpdateDocTemplateControls();
    UpdateControlsCmdUI();
    // Bit 2 asks for a full redraw and is cleared in Redraw; bit 1 asks for OnControlsChanged and
    // is cleared here.
    if (m_dwLayoutFlags & 2)
        Redraw();
    if (m_dwLayoutFlags & 1)
    {
        OnControlsChanged();
        m_dwLayoutFlags &= ~DWORD(1);
    }
}

void CWVPCommandBar::OnControlsChanged()
{
}

BOOL CWVPCommandBar::SetSelected(int index, BOOL keyboard)
{
    if (index == m_nSelected)
        return FALSE;
    m_bKeyboardSelection = keyboard;
    if (!m_hWnd)
        return FALSE;
    if (CWVPControl* pOld = GetControl(m_nSelected))
    {
        // The point (-1, -1) lies outside the client area, so the old control learns that the
        // pointer has left it before it loses its selection.
        pOld->OnMouseMove(CPoint(-1, -1));
        pOld->OnSetSelected(0);
        OnControlSelected(FALSE, pOld);
    }
    // The index changes only after the old control has been told, so during those calls
    // m_nSelected still names it.
    m_nSelected = index;
    if (index == -1)
    {
        KillTimer(WVP_TIMER_HOVER);
        return TRUE;
    }
    CWVPControl* pControl = GetControl(index);
    if (!pControl)
        return FALSE;
    int state = 1;
    if (keyboard)
    {
        EnsureVisible(pControl);
        // The mouse gives state 1. A keyboard value of 1 becomes 2, and larger values pass
        // through, so 3 stays 3.
        state = keyboard > 1 ? keyboard : 2;
    }
    pControl->OnSetSelected(state);
    OnControlSelected(TRUE, pControl);
    // Accessibility child ids start at 1, as 0 means the object itself; index 0 is reported as
    // child 1.
    if (m_nTrackingMode)
        ::NotifyWinEvent(EVENT_OBJECT_FOCUS, m_hWnd, OBJID_MENU, index + 1);
    WVPMouseManager()->m_pHoverBar = this;
    if (!keyboard && m_bHover)
        SetTimer(WVP_TIMER_HOVER, WVP_HOVER_DELAY, nullptr);
    return TRUE;
}

BOOL CWVPCommandBar::SetPopuped(int index, BOOL keyboard)
{
    if (index == m_nPopuped)
        return FALSE;
    if (CWVPControl* pOpen = GetControl(m_nPopuped))
    {
        // The index is reset before the control closes its popup, so a nested SetPopuped(-1)
        // returns at once instead of closing it again.
        m_nPopuped = -1;
        pOpen->OnSetPopup(FALSE);
    }
    m_nPopuped = -1;
    if (index == -1)
        return TRUE;
    CWVPControl* pControl = GetControl(index);
    if (!pControl || !pControl->GetEnabled())
        return FALSE;
    // Remembered so that a failed opening ends only the tracking that this call started.
    const BOOL wasTracking = m_nTrackingMode != 0;
    m_nPopuped = index;
    SetTrackingMode(2, FALSE, keyboard);
    SetSelected(index, keyboard);
    if (!pControl->OnSetPopup(TRUE))
    {
        m_nPopuped = -1;
        // A popup that did not open must not leave the bar tracking (and the hooks installed).
        if (!wasTracking && m_nTrackingMode)
            SetTrackingMode(0, FALSE, FALSE);
        return FALSE;
    }
    // A short menu resting open under the pointer long enough shows all its items.
    CWVPCommandBarManager* manager = GetCommandBars();
    if (manager && manager->GetCommandBarsOptions()->bShowFullAfterDelay && ::IsWindow(m_hWnd))
        ::SetTimer(m_hWnd, WVP_TIMER_EXPANDPOPUP, WVP_EXPAND_DELAY, nullptr);
    return TRUE;
}

BOOL CWVPCommandBar::Popup(CWVPControl*, BOOL)
{
    // Only a popup bar knows how to show itself for a control.
    return FALSE;
}

void CWVPCommandBar::Redraw(LPCRECT rc, BOOL animate)
{
    if (m_nRedrawLock > 0)
    {
        DelayRedraw();
        return;
    }
    // Only a full redraw settles a pending request; after a partial one, OnIdleUpdate still
    // repaints the whole bar.
    if (!rc)
        m_dwLayoutFlags &= ~DWORD(2);
    if (m_hWnd && IsVisible())
        GetAnimation()->RedrawRect(rc, animate);
    else if (!m_hWnd)
        DelayRedraw();
}

BOOL CWVPCommandBar::IsVisible() const
{
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void CWVPCommandBar::EnsureVisible(CWVPControl*)
{
}

void CWVPCommandBar::EndTracking()
{
    SetTrackingMode(0, TRUE, FALSE);
}

void CWVPCommandBar::ClearSelection()
{
    SetSelected(-1, FALSE);
}

BOOL CWVPCommandBar::OnFrameAccel(UINT)
{
    return FALSE;
}

void CWVPCommandBar::OnPopupRButtonUp(CWVPCommandBar*, CPoint)
{
}

BOOL CWVPCommandBar::HitTestBar(POINT ptScreen) const
{
    if (!m_hWnd)
        return FALSE;
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    if (!::PtInRect(&rc, ptScreen))
        return FALSE;
    if (m_barType != wvpBarTypePopup)
        return TRUE;
    // GetWindowRgn copies into an existing region, so an empty one is created first and deleted
    // afterwards.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const int kind = ::GetWindowRgn(m_hWnd, region);
    BOOL inside = TRUE;
    // A window without a region counts as its full rectangle. Region coordinates start at the
    // window's corner: with the left edge at 200, screen x 215 is tested as 15.
    if (kind != ERROR && kind != NULLREGION)
        inside = ::PtInRegion(region, ptScreen.x - rc.left, ptScreen.y - rc.top);
    ::DeleteObject(region);
    return inside;
}

void CWVPCommandBar::FillCommandBar(CDC* pDC)
{
    GetPaintManager()->FillCommandBarEntry(pDC, this);
}

void CWVPCommandBar::DrawCommandBar(CDC* pDC, CRect rcClip)
{
    if (!pDC || !pDC->GetSafeHdc())
        return;
    CWVPPaintManager* paintManager = GetPaintManager();
    FillCommandBar(pDC);
    if (GetShowGripper() || m_barPosition == wvpBarFloating)
        paintManager->DrawCommandBarGripper(pDC, this, TRUE);
    pDC->SetBkMode(TRANSPARENT);
    BOOL first = TRUE;
    for (int i = 0; i < GetControlCount(); ++i)
    {
        CWVPControl* pControl = GetControl(i);
        if (!pControl->IsVisible(0) || pControl->GetParent() != this)
            continue;
        if (pControl->GetBeginGroup() && !first)
            paintManager->DrawCommandBarSeparator(pDC, this, pControl, TRUE);
        // Cleared before the clip test, so a visible control outside the clip still counts as the
        // first one, and separators do not depend on which part is painted.
        first = FALSE;
        CRect rcMeet;
        if (!rcMeet.IntersectRect(pControl->GetRect(), rcClip))
            continue;
        CWVPFontDC font(pDC, paintManager->GetControlFont(this, pControl->GetDefaultItem()));
        pControl->Draw(pDC);
    }
    if (!IsCustomizeMode())
        return;
    if (CWVPControl* pDrag = m_pCommandBars->GetDragControl())
    {
        if (pDrag->GetParent() == this)
        {
            // Two nested one-pixel rectangles make a two-pixel black frame around the dragged
            // control.
            CRect rc = pDrag->GetRect();
            pDC->Draw3dRect(rc, RGB(0, 0, 0), RGB(0, 0, 0));
            rc.DeflateRect(1, 1);
            pDC->Draw3dRect(rc, RGB(0, 0, 0), RGB(0, 0, 0));
        }
    }
    DrawDropMark(pDC);
}

void CWVPCommandBar::ReleaseTracking()
{
    // Tracking ends first, while the bar is still registered with the managers it is then removed
    // from.
    if (m_nTrackingMode)
        SetTrackingMode(0, TRUE, FALSE);
    if (m_pCommandBars && m_bListedInManager)
        m_pCommandBars->RemoveBar(this);
    WVPHookManager()->RemoveHookable(this);
    if (CWVPMouseManager* mouse = WVPMouseManagerNA())
    {
        // SetSelected stored a plain pointer to this bar here. It is cleared only if it still
        // names this bar, so another bar's hover is kept.
        if (mouse->m_pHoverBar == this)
            mouse->m_pHoverBar = nullptr;
        mouse->RemoveTrackedBar(this);
    }
    if (CWVPKeyboardManager* keyboard = WVPKeyboardManagerNA())
        keyboard->RemoveReceiver(this);
}
