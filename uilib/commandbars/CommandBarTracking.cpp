// The command bar while it tracks: entering and leaving tracking, the modal loop, the keys of a
// tracking bar (navigation, Enter, Escape, accelerator letters) and typing into keyboard tips.
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarKeyboardTip.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/KeyMatchesChar.h"
#include "uilib/commandbars/KeyboardManager.h"
#include "uilib/commandbars/MouseManager.h"

namespace
{
// A modifier the user holds: keys the hook eats may never reach the thread's key state.
BOOL IsKeyDown(int vk)
{
    // Both calls return a signed short whose high bit means "down", so a held key reads as
    // negative.
    return ::GetKeyState(vk) < 0 || ::GetAsyncKeyState(vk) < 0;
}

// A disabled popup control does not count, nor does a null pointer, so callers may pass an empty
// selection.
BOOL IsPopupControl(CWVPControl* pControl)
{
    return pControl && pControl->IsKindOf(RUNTIME_CLASS(CWVPControlPopup)) && pControl->GetEnabled();
}
} // namespace

// Switches tracking on (nonzero mode) or off (0) and returns TRUE only for such a switch. The
// selectFirst argument has two meanings: on entering it selects the first control, on leaving it
// clears the selection.
BOOL CWVPCommandBar::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    // A change between two nonzero modes, such as 2 to 1, just stores the number; nothing is
    // registered twice and the manager is not told.
    if ((m_nTrackingMode && mode) || mode == m_nTrackingMode)
    {
        m_nTrackingMode = mode;
        return FALSE;
    }
    m_nTrackingMode = mode;
    // Leaving never makes a manager: after the exit sequence there is none to leave.
    CWVPMouseManager* mouse = mode ? WVPMouseManager() : WVPMouseManagerNA();
    if (mode)
    {
        // Sent before the bar is registered anywhere, so the site has handled the message by the
        // time tracking really starts.
        if (m_barType == wvpBarTypeMenuBar)
            if (HWND site = GetSite())
                ::SendMessageW(site, WVP_WM_MENUBARTRACKING, WPARAM(this), 0);
        m_bMouseStartedTracking = !selectFirst && !keyboard;
        m_bKeyboardSelection = keyboard;
        // HideCaret counts its calls, so the caret is hidden once per tracking and the window is
        // remembered for the one matching ShowCaret.
        if (m_bHideCaret && !m_hwndSavedFocus)
        {
            m_hwndSavedFocus = ::GetFocus();
            if (!m_hwndSavedFocus)
                m_hwndSavedFocus = GetSite();
            if (m_hwndSavedFocus)
                ::HideCaret(m_hwndSavedFocus);
        }
        mouse->AddTrackedBar(this);
        WVPKeyboardManager()->AddReceiver(this);
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
        // Selecting comes after the registrations, when the bar can already receive input.
        if (selectFirst)
            SetSelected(m_pControls->GetNext(-1, 1), 2);
    }
    else
    {
        m_bMouseStartedTracking = FALSE;
        m_bKeyboardSelection = 0;
        if (mouse)
            mouse->RemoveTrackedBar(this);
        if (CWVPKeyboardManager* keyboardManager = WVPKeyboardManagerNA())
            keyboardManager->RemoveReceiver(this);
        // The open popup is closed first, while the bar's selection is still set.
        SetPopuped(-1, FALSE);
        if (selectFirst)
            SetSelected(-1, FALSE);
        if (m_hwndSavedFocus)
        {
            // The window that had the focus may have been destroyed while the bar tracked.
            if (::IsWindow(m_hwndSavedFocus))
                ::ShowCaret(m_hwndSavedFocus);
            m_hwndSavedFocus = nullptr;
        }
        Redraw();
        // This flag is shared by the tracked bars, so it is reset when the last one has left.
        if (mouse && mouse->GetTrackedCount() == 0)
            mouse->m_bExpandedPopups = FALSE;
        // A bar that holds the focus itself passes it to the next tab stop of its parent; if there
        // is none, the focus stays.
        if (m_hWnd && ::GetFocus() == m_hWnd)
            if (HWND parent = ::GetParent(m_hWnd))
                if (HWND next = ::GetNextDlgTabItem(parent, m_hWnd, FALSE))
                    ::SetFocus(next);
        // While this count is above zero OnHookKeyDown swallows nearly every key, so a leftover
        // lock must not reach the next tracking.
        m_nLockCount = 0;
    }
    if (m_pCommandBars)
        m_pCommandBars->OnTrackingModeChanged(this, mode);
    return TRUE;
}

// Runs a message loop of its own until m_nTrackingMode becomes 0, which the handlers it dispatches
// to can bring about. The reference taken here keeps the object alive even if a handler destroys
// the bar's window; every way out of the loop ends at the release below.
void CWVPCommandBar::PumpTrackingMessages()
{
    // No mouse capture here: a click outside the tracked bars must reach the window clicked.
    InternalAddRef();
    CWVPMouseManager* mouse = WVPMouseManager();
    const HWND owner = GetOwnerSite();
    while (m_nTrackingMode)
    {
        // A bar or owner that went away ends the tracking and lets every hook go.
        if (!::IsWindow(m_hWnd) || (owner && !::IsWindow(owner)))
        {
            mouse->CloseTrackedBars();
            // Closing the tracked bars may already have ended this bar's tracking, hence the test;
            // it is repeated at the quit request below.
            if (m_nTrackingMode)
                SetTrackingMode(0, TRUE, FALSE);
            break;
        }
        MSG msg;
        // Looks without removing, so that the message can still be left in the queue.
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
        {
            ::WaitMessage();
            continue;
        }
        // The click has not been taken from the queue yet. Leaving now lets the caller's loop
        // deliver it to the window that was clicked.
        if (mouse->IsClickOutsideTrackedBars(this, &msg))
        {
            SetTrackingMode(0, TRUE, FALSE);
            break;
        }
        if (!::GetMessageW(&msg, nullptr, 0, 0))
        {
            // The thread's own loop must still see the quit request.
            ::PostQuitMessage(int(msg.wParam));
            mouse->CloseTrackedBars();
            if (m_nTrackingMode)
                SetTrackingMode(0, TRUE, FALSE);
            break;
        }
        // GetMessage also delivers messages sent from other threads, and their handlers can end
        // the tracking. The message has been removed by then, so it is posted again for the outer
        // loop.
        if (!m_nTrackingMode)
        {
            ::PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            break;
        }
        if (msg.message == WM_KICKIDLE)
            continue;
        // An exception from a handler stops here, so the loop goes on and the reference is still
        // released at the end.
        try
        {
            CWinThread* thread = AfxGetThread();
            const BOOL consumed =
                thread ? thread->PreTranslateMessage(&msg) : CWnd::WalkPreTranslateTree(nullptr, &msg);
            if (!consumed)
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        catch (...)
        {
        }
    }
    InternalRelease();
}

int CWVPCommandBar::OnHookMessage(HWND, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT&)
{
    if (!m_nTrackingMode)
        return HookNotHandled;
    if (nMessage == WM_KEYDOWN)
        return OnHookKeyDown(UINT(wParam), lParam);
    if (nMessage == WM_MOUSEWHEEL)
    {
        CWVPControl* pControl = GetControl(m_nSelected);
        if (pControl && pControl->IsFocused())
        {
            // The casts to short keep the sign: a pointer on a monitor left of the primary one may
            // have x = 0xFFF6, which is -10 and not 65526.
            pControl->OnHookMouseWheel(LOWORD(wParam), short(HIWORD(wParam)),
                                       CPoint(short(LOWORD(lParam)), short(HIWORD(lParam))));
            return HookHandled;
        }
    }
    return HookNotHandled;
}

// Offers a key in a fixed order: the site, the focused control, the navigation keys, keyboard
// tips, the frame's accelerators, and last the letters of the bar's own controls. The first taker
// ends the search.
int CWVPCommandBar::OnHookKeyDown(UINT key, LPARAM lParam)
{
    if (IsCustomizeMode() || IsHelpMode())
        return HookStop;
    if (m_nLockCount > 0)
    {
        // A drag loop of the bar's own (resizing, tearing off) holds the capture: Escape is let
        // through to it so that it can cancel the drag.
        return key == VK_ESCAPE && m_hWnd && ::GetCapture() == m_hWnd ? HookStop : HookHandled;
    }
    if (HWND site = GetSite())
    {
        struct
        {
            UINT key;
            LPARAM lParam;
        } keyInfo = {key, lParam};
        // The site may destroy the bar while it handles the message. The reference keeps the
        // object valid for the calls after it, and the handle is copied because m_hWnd does not
        // outlive the window.
        InternalAddRef();
        const HWND hwnd = m_hWnd;
        ::SendMessageW(site, WVP_WM_TRACKINGKEYDOWN, WPARAM(&keyInfo), LPARAM(this));
        const BOOL gone = hwnd && !::IsWindow(hwnd);
        InternalRelease();
        if (gone)
            return HookHandled;
    }
    // Fetched after the site has answered, since its handler may have changed the selection.
    CWVPControl* pSelected = GetControl(m_nSelected);
    if (pSelected && pSelected->IsFocused())
    {
        const int answer = pSelected->OnHookKeyDown(key);
        // With other answers the key goes on to the bar's own handling.
        if (answer == HookHandled || answer == HookStop)
            return answer;
    }
    // The focused control's handler may have closed the bar's window.
    if (!m_hWnd)
        return HookHandled;

    switch (key)
    {
    case VK_TAB:
        // Ctrl+Tab moves to the next bar and Ctrl+Shift+Tab to the previous one, provided the root
        // bar is a normal one. In other cases Tab moves within this bar.
        if (IsKeyDown(VK_CONTROL) && m_pCommandBars && GetRootParent()->GetType() == wvpBarTypeNormal)
            return m_pCommandBars->SetKeyboardFocus(this, IsKeyDown(VK_SHIFT) ? -1 : 1) ? HookHandled : HookNotHandled;
        ProcessSpecialKey(IsKeyDown(VK_SHIFT) ? wvpKeyPrev : wvpKeyNext);
        if (CWVPControl* pControl = GetControl(m_nSelected))
            if (pControl->IsFocusable())
                pControl->SetFocused(TRUE);
        return HookHandled;
    case VK_RETURN:
        // The BOOL result is passed on as the hook's answer, so the Hook values have to fit TRUE
        // and FALSE.
        return ProcessSpecialKey(wvpKeyReturn);
    case VK_ESCAPE:
        return ProcessSpecialKey(wvpKeyEscape);
    case VK_SPACE:
        // A bar that is not a menu bar refuses this, and the space is then treated as a character
        // key.
        if (ProcessSpecialKey(wvpKeySysMenu))
            return HookHandled;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END: {
        HWND focus = ::GetFocus();
        // The focus is in a child window of the bar, which needs the key itself, for example to
        // move a text cursor.
        if (focus && ::IsChild(m_hWnd, focus))
            return HookStop;
        // A normal bar shown as a popup counts as horizontal, so Left and Right step through its
        // controls.
        const BOOL horizontal = m_barPosition == wvpBarTop || m_barPosition == wvpBarBottom ||
                                m_barPosition == wvpBarFloating ||
                                (m_barPosition == wvpBarPopup && m_barType == wvpBarTypeNormal);
        // Right-to-left layout swaps Left and Right only: on a horizontal bar Left then goes to
        // the next control, on a vertical one it expands.
        const BOOL rtl = IsLayoutRTL();
        int code;
        switch (key)
        {
        case VK_LEFT:
            code = horizontal ? (rtl ? wvpKeyHorzNext : wvpKeyHorzPrev) : (rtl ? wvpKeyExpand : wvpKeyCollapse);
            break;
        case VK_RIGHT:
            code = horizontal ? (rtl ? wvpKeyHorzPrev : wvpKeyHorzNext) : (rtl ? wvpKeyCollapse : wvpKeyExpand);
            break;
        case VK_UP:
            code = horizontal ? wvpKeyCollapse : wvpKeyPrev;
            break;
        case VK_DOWN:
            code = horizontal ? wvpKeyExpand : wvpKeyNext;
            break;
        case VK_HOME:
            code = wvpKeyHome;
            break;
        default:
            code = wvpKeyEnd;
            break;
        }
        return ProcessSpecialKey(code);
    }
    case 0:
        return HookHandled;
    default: {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(m_hWnd, focus))
            return HookStop;
        break;
    }
    }

    // A character key.
    if (LOWORD(::MapVirtualKeyW(key, MAPVK_VK_TO_CHAR)) == 0)
        return HookHandled;
    const BOOL ctrl = IsKeyDown(VK_CONTROL);
    // With Ctrl held the letter is not taken as typing into a tip.
    if (GetKeyboardTipsState() > 0 && !ctrl)
    {
        OnKeyboardTipChar(key);
        return HookHandled;
    }
    if (m_barType == wvpBarTypeNormal && m_pCommandBars && m_pCommandBars->OnFrameAccel(key))
        return HookHandled;
    if (!ctrl)
    {
        BOOL ambiguous = FALSE;
        const int index = FindAccelerator(key, &ambiguous);
        if (index != -1)
        {
            // An ambiguous letter stops at the selection. FindAccelerator starts after the
            // selected control, so pressing the letter again moves on to the next match.
            SetSelected(index, 2);
            if (!ambiguous)
                if (CWVPControl* pControl = GetControl(index))
                {
                    // Activating a control can run a command that removes it from the bar; the
                    // reference keeps it valid until the call returns.
                    pControl->InternalAddRef();
                    pControl->ActivateByKeyboard();
                    pControl->InternalRelease();
                }
            return HookHandled;
        }
    }
    if (key != VK_SHIFT && key != VK_CONTROL)
        ::MessageBeep(0);
    return HookHandled;
}

// Finds the control for a typed letter, or -1. A letter marked in the caption wins over a mere
// first letter; among equals the first one after the selection is returned and ambiguous is set.
int CWVPCommandBar::FindAccelerator(UINT key, BOOL* ambiguous) const
{
    *ambiguous = FALSE;
    const int count = GetControlCount();
    int accel = -1, firstLetter = -1;
    for (int step = 1; step <= count; ++step)
    {
        // Starts after the selection and wraps round, reaching the selected control last. With 5
        // controls and number 3 selected the order is 4, 0, 1, 2, 3; with no selection it starts
        // at 0.
        const int index = ((m_nSelected < 0 ? -1 : m_nSelected) + step + count) % count;
        CWVPControl* pControl = GetControl(index);
        if (!pControl->IsVisible(0) || !pControl->GetEnabled())
            continue;
        const CString caption = pControl->GetCaption();
        if (caption.IsEmpty())
            continue;
        BOOL marked = FALSE;
        const WCHAR ch = WVPCaptionAccelerator(caption, &marked);
        if (!ch || !WVPKeyMatchesChar(ch, key))
            continue;
        if (marked)
        {
            // A second marked match settles the answer: the first one is returned as ambiguous,
            // without looking further.
            if (accel != -1)
            {
                *ambiguous = TRUE;
                return accel;
            }
            accel = index;
        }
        else if (firstLetter == -1)
            firstLetter = index;
        else
            *ambiguous = TRUE;
    }
    // Exactly one marked match was found, so doubts raised by first letters no longer count.
    if (accel != -1)
    {
        *ambiguous = FALSE;
        return accel;
    }
    return firstLetter;
}

// First rewrites the key code to suit the bar's kind and state, then acts on the result. The
// return value tells whether the key was used; FALSE leaves it to others.
BOOL CWVPCommandBar::ProcessSpecialKey(int code)
{
    if (code == wvpKeySysMenu)
    {
        if (m_barType != wvpBarTypeMenuBar)
            return FALSE;
        // Tracking ends before the system menu opens, so that the two do not compete for the keys.
        WVPMouseManager()->CloseTrackedBars();
        if (HWND site = GetSite())
            ::SendMessageW(site, WM_SYSCOMMAND, SC_KEYMENU, L' ');
        return TRUE;
    }
    if (code == wvpKeyHorzPrev)
        code = wvpKeyPrev;
    else if (code == wvpKeyHorzNext)
        code = wvpKeyNext;
    if (code == wvpKeyNext || code == wvpKeyPrev)
        HideKeyboardTips();

    const BOOL popupToolBar = m_barPosition == wvpBarPopup && m_barType == wvpBarTypeNormal;
    CWVPControl* pSelected = GetControl(m_nSelected);
    // The selected control's popup is open: the key for "next" is left unhandled, and the one for
    // "previous" closes the popup.
    if (popupToolBar && pSelected && m_nPopuped == m_nSelected)
    {
        if (code == wvpKeyNext)
            return FALSE;
        if (code == wvpKeyPrev)
            code = wvpKeyCollapse;
    }
    // On a bar without a parent nothing can be collapsed while no popup is open, so the key opens
    // the selected popup control instead. Up on a horizontal menu bar thus opens the menu just as
    // Down does.
    if (code == wvpKeyCollapse && m_nPopuped == -1 && (!GetParentCommandBar() || popupToolBar) &&
        IsPopupControl(pSelected))
        code = wvpKeyExpand;

    // In a floating or popup tool bar whose controls wrap into rows, Up and Down move between the
    // rows, unless the selected control can open a popup.
    if ((code == wvpKeyCollapse || code == wvpKeyExpand) && m_nPopuped == -1 &&
        (popupToolBar || m_barPosition == wvpBarFloating) && !IsPopupControl(pSelected))
    {
        const int direction = code == wvpKeyExpand ? 1 : -1;
        if (!pSelected)
        {
            SetSelected(m_pControls->GetNext(-1, direction), 2);
            return TRUE;
        }
        const CRect selRow = pSelected->GetRowRect();
        const int selLeft = pSelected->GetRect().left;
        int candidate = -1;
        // The first control found in another row becomes the candidate, and later ones of that row
        // replace it while they come closer to the selection's left edge. Going down from left
        // edge 50 into a row with edges 0, 24, 48 and 72, the candidate moves from 0 to 24 to 48,
        // and 72 ends the search. The walk also ends when it comes back to the selection.
        for (int i = m_pControls->GetNext(m_nSelected, direction); i != -1 && i != m_nSelected;
             i = m_pControls->GetNext(i, direction))
        {
            CWVPControl* pControl = GetControl(i);
            const CRect row = pControl->GetRowRect();
            if (candidate == -1)
            {
                if (row != selRow && !row.IsRectEmpty())
                    candidate = i;
                continue;
            }
            if (row != GetControl(candidate)->GetRowRect())
                break;
            const int left = pControl->GetRect().left, candLeft = GetControl(candidate)->GetRect().left;
            if ((left <= selLeft && left > candLeft) || (left >= selLeft && left < candLeft))
                candidate = i;
            else
                break;
        }
        if (candidate != -1)
            SetSelected(candidate, direction > 0 ? 2 : 3);
        // The key counts as used even when there is no other row to go to.
        return TRUE;
    }

    switch (code)
    {
    case wvpKeyNext:
        SetSelected(m_pControls->GetNext(m_nSelected, 1), 2);
        return TRUE;
    case wvpKeyPrev:
        SetSelected(m_pControls->GetNext(m_nSelected, -1), 3);
        return TRUE;
    case wvpKeyCollapse:
        if (m_nPopuped == -1)
            return FALSE;
        SetPopuped(-1, FALSE);
        // For a bar that is already tracking this just sets the mode back to 1; the selection
        // stays.
        SetTrackingMode(1, FALSE, FALSE);
        return TRUE;
    case wvpKeyExpand:
        if (pSelected && m_nSelected != m_nPopuped)
        {
            pSelected->OnSetSelected(2);
            return SetPopuped(m_nSelected, TRUE);
        }
        return FALSE;
    case wvpKeyEscape:
        // From the second level on, Escape goes back one level of tips and the bar keeps tracking.
        if (GetKeyboardTipsState() >= 2)
        {
            m_pCommandBars->ShowKeyboardTips(m_pCommandBars->GetKeyboardTipsWindow(), GetKeyboardTipsState() - 1);
            return TRUE;
        }
        HideKeyboardTips();
        // Escape leaves one level at a time: the parent bar is put in mode 1 while this bar stops
        // tracking and clears its selection.
        if (CWVPCommandBar* pParent = GetParentCommandBar())
            pParent->SetTrackingMode(1, FALSE, FALSE);
        SetTrackingMode(0, TRUE, FALSE);
        return TRUE;
    case wvpKeyReturn:
        if (pSelected)
        {
            // The click may remove the control, so it is held until OnClick has returned.
            pSelected->InternalAddRef();
            pSelected->OnSetSelected(2);
            pSelected->OnClick(TRUE);
            pSelected->InternalRelease();
        }
        return TRUE;
    case wvpKeyHome:
        SetSelected(m_pControls->GetNext(-1, 1), 2);
        return TRUE;
    case wvpKeyEnd:
        SetSelected(m_pControls->GetNext(-1, -1), 3);
        return TRUE;
    default:
        return FALSE;
    }
}

// Gives 0 unless the manager's tips belong to this very bar, so letters typed on other bars are
// not taken for tips.
int CWVPCommandBar::GetKeyboardTipsState() const
{
    CWVPCommandBarManager* manager = GetCommandBars();
    if (!manager || manager->GetKeyboardTipsWindow() != this)
        return 0;
    return manager->GetKeyboardTipsLevel();
}

void CWVPCommandBar::HideKeyboardTips()
{
    if (CWVPCommandBarManager* manager = GetCommandBars())
        if (manager->GetKeyboardTipsWindow())
            manager->HideKeyboardTips();
}

// Fills the manager's list with new tips for this bar's controls and, on a bar without a parent,
// for the other visible bars. An entry taken out of the list has to be destroyed and deleted, as
// OnKeyboardTipChar does.
void CWVPCommandBar::CreateKeyboardTips()
{
    CWVPCommandBarManager* manager = GetCommandBars();
    if (!manager)
        return;
    // Tips sit near the bottom-left corner of their controls.
    const int kTipOffsetX = 12, kTipOffsetY = 11;
    for (int i = 0; i < GetControlCount(); ++i)
    {
        CWVPControl* pControl = GetControl(i);
        const CString caption = pControl->GetCaption();
        // Disabled controls pass this test: they get a tip, but one created as disabled.
        if (!pControl->IsVisible(0) || caption.IsEmpty() || (pControl->GetFlags() & WVP_CONTROLFLAG_SKIPFOCUS) ||
            pControl->GetType() == wvpControlGallery)
            continue;
        const CRect rc = pControl->GetRect();
        CWVPCommandBarKeyboardTip* pTip = new CWVPCommandBarKeyboardTip(
            manager, pControl, caption, rc.left + kTipOffsetX, rc.bottom - kTipOffsetY, 0, pControl->GetEnabled() != 0);
        pTip->m_strExplicitTip = pControl->GetKeyboardTip();
        manager->GetKeyboardTips().Add(pTip);
    }
    if (GetParentCommandBar())
        return;
    // The other shown bars get a tip at their top-left corner that moves the keyboard to them.
    for (int i = 0; i < manager->GetBarCount(); ++i)
    {
        CWVPCommandBar* pBar = manager->GetBar(i);
        if (pBar == this || !pBar->GetSafeHwnd() || !pBar->IsVisible())
            continue;
        CRect rc;
        ::GetWindowRect(pBar->GetSafeHwnd(), &rc);
        manager->GetKeyboardTips().Add(
            new CWVPCommandBarKeyboardTip(manager, pBar, pBar->GetTitle(), rc.left, rc.top, 0, TRUE));
    }
}

// Handles one typed letter; prefix is the number of letters typed before it. With tips F, AB and
// AC, typing A removes F and raises the prefix to 1, and C then completes AC. A letter that fits
// no tip beeps and changes nothing.
void CWVPCommandBar::OnKeyboardTipChar(UINT key)
{
    CWVPCommandBarManager* manager = GetCommandBars();
    if (!manager)
        return;
    CArray<CWVPCommandBarKeyboardTip*, CWVPCommandBarKeyboardTip*>& tips = manager->GetKeyboardTips();
    const int prefix = manager->m_nKeyboardTipsPrefix;
    for (INT_PTR i = 0; i < tips.GetSize(); ++i)
    {
        CWVPCommandBarKeyboardTip* pTip = tips[i];
        const CString text = pTip->GetTipText();
        // The length test comes first, so text[prefix] is not read past the end of a shorter tip.
        if (text.GetLength() <= prefix || !WVPKeyMatchesChar(text[prefix], key))
            continue;
        // The tip is complete. A disabled one beeps and stays with the prefix unchanged; an
        // enabled one is carried out, and the list is not used again afterwards.
        if (prefix + 1 == text.GetLength())
        {
            if (!pTip->IsEnabled())
                ::MessageBeep(0);
            else
                OnKeyboardTip(pTip);
            return;
        }
        const CString typed = text.Left(prefix + 1);
        manager->m_nKeyboardTipsPrefix = prefix + 1;
        // Runs backwards, so that removing an entry does not shift those still to be checked.
        for (INT_PTR j = tips.GetSize() - 1; j >= 0; --j)
        {
            if (tips[j]->GetTipText().Left(prefix + 1) == typed)
                continue;
            CWVPCommandBarKeyboardTip* pGone = tips[j];
            tips.RemoveAt(j);
            pGone->DestroyWindow();
            delete pGone;
        }
        return;
    }
    if (key != VK_SHIFT && key != VK_CONTROL)
        ::MessageBeep(0);
}

void CWVPCommandBar::OnKeyboardTip(CWVPCommandBarKeyboardTip* pTip)
{
    CCmdTarget* pOwner = pTip->GetOwner();
    if (!pOwner)
        return;
    if (pOwner->IsKindOf(RUNTIME_CLASS(CWVPControl)))
    {
        // The owner is taken from the tip before the tips are hidden, and pTip is not used after
        // that.
        CWVPControl* pControl = static_cast<CWVPControl*>(pOwner);
        pControl->InternalAddRef();
        HideKeyboardTips();
        pControl->ActivateByKeyboard();
        pControl->InternalRelease();
    }
    else if (pOwner->IsKindOf(RUNTIME_CLASS(CWVPCommandBar)) && m_pCommandBars)
    {
        HideKeyboardTips();
        m_pCommandBars->SetKeyboardFocus(static_cast<CWVPCommandBar*>(pOwner), 0);
    }
}
