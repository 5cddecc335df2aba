#pragma once
// The message handling that the edit windows of bar fields share (the edit field's and the editable
// combo box's window): focus, Enter, clicks and the context menu, mouse moves and tooltips relayed to
// the bar, single-line typing and pasting, and the change notification. TControl is the owning
// field's class; the window passes null once its field is gone.
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/ControlComboBoxAutoCompleteWnd.h"
#include "uilib/commandbars/Edit.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/tooltips/ToolTipContext.h"

#include <windowsx.h>

// Asked by tooltip windows: the answer 1 makes them treat the edit as part of its parent.
const UINT WVP_WM_TOOLTIPPARENTQUERY = 10824;

template <class TControl> class CWVPEditFieldWnd
{
  public:
    static BOOL OnWndMsg(CWVPEdit* pEdit, TControl* pControl, UINT message, WPARAM wParam, LPARAM lParam,
                         LRESULT* pResult);
    // The window's own change notification, reflected from the bar.
    static BOOL OnChildNotify(CWVPEdit* pEdit, TControl* pControl, UINT message, WPARAM wParam, LRESULT* pResult);
    // Sends the field's colours to the window (a rich edit shows them; a plain edit ignores them).
    static void UpdateCharFormat(CWVPEdit* pEdit, TControl* pControl)
    {
        if (!pControl || !::IsWindow(pEdit->m_hWnd))
            return;
        CHARFORMAT2W cf;
        pControl->FillCharFormat(cf);
        pEdit->ApplyCharFormat(cf);
    }

    // Puts the field's window in place after the field moved or its window was made: the bar's
    // font, no margins, the stored text (unless the user is typing in it), the field's colours and
    // glass, then rcEdit less the edit icon's room, shown while the field is.
    static void Place(CWVPEdit* pEdit, TControl* pControl, CRect rcEdit)
    {
        if (CWVPPaintManager* pPaintManager = pControl->GetPaintManager())
            if (CFont* pFont = pPaintManager->GetControlFont(pControl->m_pParent, FALSE))
                pEdit->SendMessage(WM_SETFONT, WPARAM(pFont->GetSafeHandle()), FALSE);
        pEdit->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        if (::GetFocus() != pEdit->m_hWnd)
            pControl->m_text.Restore(pEdit);
        UpdateCharFormat(pEdit, pControl);
        pEdit->SetGlass(pControl->IsOverDwmCaption());
        pControl->InsetForEditIcon(rcEdit.left);
        pEdit->MoveWindow(rcEdit, TRUE);
        ShowWithField(pEdit, pControl);
        pControl->m_bReplace = FALSE;
    }
    // Shows the window while its field is visible on a bar with a window, hides it otherwise.
    static void ShowWithField(CWVPEdit* pEdit, TControl* pControl)
    {
        if (!pEdit || !::IsWindow(pEdit->m_hWnd))
            return;
        const BOOL show =
            pControl->m_pControls && pControl->m_pParent && pControl->IsVisible() && pControl->m_pParent->GetSafeHwnd();
        ::SetWindowPos(pEdit->m_hWnd, nullptr, 0, 0, 0, 0,
                       (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                           SWP_NOACTIVATE);
    }

  private:
    // The field's drop-down (a combo box's list) stops tracking.
    static void CloseDropDown(TControl* pControl)
    {
        if (CWVPCommandBar* pDropDown = pControl->GetCommandBar())
            pDropDown->SetTrackingMode(0);
    }
    static CPoint ToBar(CWVPEdit* pEdit, CWVPCommandBar* pBar, LPARAM lParam)
    {
        CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        pEdit->MapWindowPoints(pBar, &pt, 1);
        return pt;
    }
};

template <class TControl>
BOOL CWVPEditFieldWnd<TControl>::OnWndMsg(CWVPEdit* pEdit, TControl* pControl, UINT message, WPARAM wParam,
                                          LPARAM lParam, LRESULT* pResult)
{
    CWVPCommandBar* pBar = pControl ? pControl->GetParent() : nullptr;
    const BOOL customize = pControl && pControl->IsCustomizeMode();
    // The bar's tooltips see the pointer over the window as over the bar.
    if (pBar && pBar->GetSafeHwnd())
        if (CWVPToolTipContext* pContext = pBar->GetToolTipContext())
            pContext->RelayToolTipMessage(pBar, message, wParam, lParam);
    switch (message)
    {
    case WVP_WM_TOOLTIPPARENTQUERY:
        *pResult = 1;
        return TRUE;
    case WVP_WM_AUTOCOMPLETE_SHOWN:
        if (pControl)
            CloseDropDown(pControl);
        *pResult = 0;
        return TRUE;
    case WM_SETFOCUS:
        if (!pControl || customize)
            return FALSE;
        pControl->OnSetFocus(HWND(wParam));
        *pResult = pEdit->DefWindowProc(message, wParam, lParam);
        pEdit->SendMessage(EM_SETSEL, 0, 0);
        pEdit->SendMessage(EM_SCROLLCARET);
        pEdit->PostMessage(EM_SETSEL, 0, -1);
        return TRUE;
    case WM_KILLFOCUS:
        pEdit->EndComposition();
        *pResult = pEdit->DefWindowProc(message, wParam, lParam);
        if (pControl)
            pControl->OnKillFocus();
        return TRUE;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN && pControl && ::GetFocus() == pEdit->m_hWnd)
        {
            pControl->OnExecute();
            *pResult = 0;
            return TRUE;
        }
        return FALSE;
    case WM_CHAR:
        // A single-line field takes no line breaks from the keyboard.
        if ((wParam == L'\r' || wParam == L'\n') && !(pEdit->GetStyle() & ES_MULTILINE))
        {
            *pResult = 0;
            return TRUE;
        }
        return FALSE;
    case WM_PASTE:
        if (!(pEdit->GetStyle() & ES_MULTILINE) && pEdit->PasteFirstLine())
        {
            *pResult = 0;
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!pControl || !customize)
            return FALSE;
        if (pControl->IsCustomizeMovable())
            pControl->OnClick(FALSE, ToBar(pEdit, pBar, lParam));
        *pResult = 0;
        return TRUE;
    case WM_RBUTTONDOWN:
        if (!pControl || !pBar)
            return FALSE;
        if (customize)
        {
            const CPoint pt = ToBar(pEdit, pBar, lParam);
            pBar->SendMessage(WM_RBUTTONDOWN, wParam, MAKELPARAM(pt.x, pt.y));
            *pResult = 0;
            return TRUE;
        }
        // An open list closes before the menu shows.
        CloseDropDown(pControl);
        pEdit->SetFocus();
        if (!pEdit->ShowContextMenu(pControl, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
            return FALSE;
        *pResult = 0;
        return TRUE;
    case WM_CONTEXTMENU:
        *pResult = 0;
        return TRUE;
    case WM_MOUSEMOVE:
        if (pBar && pBar->GetSafeHwnd())
            pBar->OnMouseMove(UINT(wParam), ToBar(pEdit, pBar, lParam));
        return FALSE;
    case WM_DESTROY:
        if (pControl)
            pControl->StoreWindowText();
        return FALSE;
    default:
        return FALSE;
    }
}

template <class TControl>
BOOL CWVPEditFieldWnd<TControl>::OnChildNotify(CWVPEdit* pEdit, TControl* pControl, UINT message, WPARAM wParam,
                                               LRESULT* pResult)
{
    if (!pControl || message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE)
        return FALSE;
    pControl->MarkTextStale();
    // Text the program puts in (a new value, a combo box's new selection) is no user change.
    if (::GetFocus() == pEdit->m_hWnd && !pEdit->IsSettingText() && !pControl->IsUpdatingText())
        pControl->OnEditTextChanged();
    pEdit->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    UpdateCharFormat(pEdit, pControl);
    if (pResult)
        *pResult = 0;
    return TRUE;
}
