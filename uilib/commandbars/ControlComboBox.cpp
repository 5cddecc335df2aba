/*
 * Runs a combo field on a command bar: a drop-down list held as the control's command bar, plus an
 * optional edit window. Whether m_pEdit exists decides between an editable field and one that only
 * picks from the list; SetDropDown switches this, and SetRect creates and moves the window.
 * Focusing or opening saves the selection in m_nSavedSel, OnExecute marks the choice accepted in
 * m_bAccepted, and a list-only field left without acceptance goes back to the saved selection.
 * m_bUpdating marks text the control sets itself, while m_bSuppressCompletion holds completion
 * back until a suitable key arrives.
 */
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/ControlComboBoxList.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/EditFieldWnd.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/PropExchange.h"
#include "uilib/foundation/ImageManagerIcon.h"

IMPLEMENT_SERIAL(CWVPControlComboBox, CWVPControlPopup, VERSIONABLE_SCHEMA | 0x21)

namespace
{
const int kDefaultWidth = 100;
const int kDefaultDropDownItemCount = 12;
// The edit window: child window with automatic horizontal scrolling, inset in the field.
const DWORD kEditWindowStyle = WS_CHILD | ES_AUTOHSCROLL;
const int kFieldInset = 3;
const int kLabelGap = 4;
const int kIconGap = 2;
// The layout flag of a vertically docked bar, and the hide flag that takes fields off such bars.
const DWORD kLayoutVertDock = 0x10;
const DWORD kHideVerticalDock = 0x04;
// Text drawn by the control: single line, vertically centred, no prefix.
const UINT kComboTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
// Properties of a bound action that the field follows.
const int kActionEnabled = 0;
const int kActionVisible = 2;
const int kActionEditHint = 4;
const int kItemTextIndent = 3;
const int kItemIconIndent = 2;

BOOL IsDown(int key)
{
    return (::GetKeyState(key) & 0x8000) != 0;
}
} // namespace

CWVPControlComboBox::CWVPControlComboBox(CWVPCommandBarManager* pManager)
    : m_pEdit(nullptr), m_bDropDown(FALSE), m_nComboStyle(0), m_nSavedSel(-1), m_bReplace(FALSE), m_nLabelWidth(0),
      m_nDropDownButtonWidth(0), m_bAutoComplete(FALSE), m_bSuppressCompletion(FALSE), m_dwShellAutoCompleteFlags(0),
      m_bFocused(FALSE), m_nEditIconId(0), m_bAccepted(FALSE), m_nDropDownItemCount(kDefaultDropDownItemCount),
      m_text(this, TRUE), m_dwEditStyle(0), m_nCurSel(-1), m_bUpdating(FALSE)
{
    m_nType = wvpControlComboBox;
    m_nWidth = kDefaultWidth;
    CWVPControlComboBoxList* pList =
        static_cast<CWVPControlComboBoxList*>(RUNTIME_CLASS(CWVPControlComboBoxList)->CreateObject());
    pList->SetCommandBars(pManager);
    pList->CreateListWindow();
    SetCommandBar(pList);
    // Gives up the reference from creation; from here on the list lives by the one the control
    // holds through SetCommandBar.
    pList->InternalRelease();
}

CWVPControlComboBox::~CWVPControlComboBox()
{
    if (m_pEdit)
    {
        // The back pointer is cleared before the window goes, so messages sent during
        // DestroyWindow cannot reach a control that is being destroyed. The same order is used in
        // SetDropDown.
        m_pEdit->m_pControl = nullptr;
        if (::IsWindow(m_pEdit->m_hWnd))
            m_pEdit->DestroyWindow();
        delete m_pEdit;
        m_pEdit = nullptr;
    }
}

// --- Drop-down and selection -------------------------------------------------------------------

CWVPControlComboBoxPopupBar* CWVPControlComboBox::GetComboPopup() const
{
    return m_pCommandBar && m_pCommandBar->IsKindOf(RUNTIME_CLASS(CWVPControlComboBoxPopupBar))
               ? static_cast<CWVPControlComboBoxPopupBar*>(m_pCommandBar)
               : nullptr;
}

CWVPControlComboBoxList* CWVPControlComboBox::GetComboList() const
{
    return m_pCommandBar && m_pCommandBar->IsKindOf(RUNTIME_CLASS(CWVPControlComboBoxList))
               ? static_cast<CWVPControlComboBoxList*>(m_pCommandBar)
               : nullptr;
}

// The list's own selection wins; m_nCurSel only answers when the command bar is not a combo popup.
int CWVPControlComboBox::GetCurSel() const
{
    CWVPControlComboBoxPopupBar* pPopup = GetComboPopup();
    return pPopup ? pPopup->GetCurSel() : m_nCurSel;
}

void CWVPControlComboBox::SetCurSel(int index)
{
    CWVPControlComboBoxPopupBar* pPopup = GetComboPopup();
    // Both copies must agree before the call is skipped, because SelectMatchingItem moves the
    // list's selection without touching m_nCurSel. With the list at 3 and m_nCurSel at 1,
    // SetCurSel(3) still updates the field and notifies the owner.
    if (pPopup && pPopup->GetCurSel() == index && m_nCurSel == index)
        return;
    m_nCurSel = index;
    if (pPopup)
        pPopup->SetCurSel(index);
    OnSelChanged();
}

CString CWVPControlComboBox::GetListBoxText() const
{
    CString text;
    CWVPControlComboBoxPopupBar* pPopup = GetComboPopup();
    const int index = GetCurSel();
    if (pPopup && index >= 0)
        pPopup->GetText(index, text);
    return text;
}

CString CWVPControlComboBox::GetText() const
{
    return GetListBoxText();
}

void CWVPControlComboBox::OnSelChanged()
{
    // While the flag is set, a change message from the edit window neither starts completion nor
    // searches the list again. It is a plain flag, not a counter, so it must not be nested.
    m_bUpdating = TRUE;
    SetDisplayedText(GetListBoxText());
    m_bUpdating = FALSE;
    RedrawParent(TRUE);
    NotifyOwner(CBN_SELCHANGE);
}

// Moves the list to follow the edit text. It sets the selection on the list directly, since this
// class's own SetCurSel would run OnSelChanged, overwrite what the user is typing and send
// CBN_SELCHANGE. With items Red and Green, the text Gr has no exact match, so Green is brought
// into view and the selection ends at -1.
void CWVPControlComboBox::SelectMatchingItem()
{
    CWVPControlComboBoxPopupBar* pPopup = GetComboPopup();
    if (m_bUpdating || !m_pEdit || !pPopup)
        return;
    const CString text = GetEditText();
    const int exact = pPopup->FindStringExact(0, text);
    if (exact >= 0)
    {
        pPopup->SetCurSel(exact);
        return;
    }
    // Nothing equals the text: the list only scrolls to the first item that starts with it.
    const int prefix = pPopup->FindString(0, text);
    pPopup->SetTopIndex(prefix);
    pPopup->SetCurSel(prefix);
    pPopup->SetCurSel(-1);
}

// --- Text and hint -----------------------------------------------------------------------------

CString CWVPControlComboBox::GetDisplayedText() const
{
    return m_text.GetDisplayed(m_pEdit);
}

void CWVPControlComboBox::SetDisplayedText(LPCWSTR text)
{
    m_text.SetDisplayed(m_pEdit, text);
}

BOOL CWVPControlComboBox::IsHintText(const CString& text) const
{
    return m_text.IsHint(text, m_pEdit);
}

BOOL CWVPControlComboBox::IsHintShown() const
{
    return m_text.IsHintShown(m_pEdit);
}

CString CWVPControlComboBox::GetEditText() const
{
    return m_text.GetEdit(m_pEdit);
}

void CWVPControlComboBox::SetEditText(LPCWSTR text)
{
    m_text.SetEdit(m_pEdit, text);
}

CString CWVPControlComboBox::GetEditHint() const
{
    return m_text.GetHint();
}

void CWVPControlComboBox::SetEditHint(LPCWSTR hint)
{
    m_text.SetHint(m_pEdit, hint);
    if (m_pEdit)
        m_pEdit->UpdateCharFormat();
    RedrawParent(FALSE);
}

void CWVPControlComboBox::ShowHintIfEmpty()
{
    if (m_text.ShowHintIfEmpty(m_pEdit))
        m_pEdit->UpdateCharFormat();
}

void CWVPControlComboBox::StoreWindowText()
{
    m_text.Store(m_pEdit);
}

void CWVPControlComboBox::FillCharFormat(CHARFORMAT2W& cf)
{
    m_text.FillCharFormat(cf, m_pEdit);
}

// --- Edit window -------------------------------------------------------------------------------

void CWVPControlComboBox::SetDropDown(BOOL editable)
{
    // Only the edit object is made here; its window waits for SetRect, which knows the bar and the
    // rectangle.
    m_bDropDown = editable;
    if (editable && !m_pEdit)
        m_pEdit = CreateEditWindowObject();
    else if (!editable && m_pEdit)
    {
        // The text has to be taken from the window before it is destroyed, or the typed text would
        // be lost with it.
        StoreWindowText();
        m_pEdit->m_pControl = nullptr;
        if (::IsWindow(m_pEdit->m_hWnd))
            m_pEdit->DestroyWindow();
        delete m_pEdit;
        m_pEdit = nullptr;
    }
    m_bReplace = TRUE;
    DelayLayoutParent();
}

CWVPControlComboBoxEditCtrl* CWVPControlComboBox::CreateEditWindowObject()
{
    CWVPControlComboBoxEditCtrl* pEdit = new CWVPControlComboBoxEditCtrl();
    pEdit->m_pControl = this;
    return pEdit;
}

void CWVPControlComboBox::DestroyEditWindow()
{
    if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd))
        m_pEdit->DestroyWindow();
}

void CWVPControlComboBox::SetLabelWidth(int width)
{
    if (width != m_nLabelWidth)
    {
        m_nLabelWidth = width;
        m_bReplace = TRUE;
    }
}

void CWVPControlComboBox::SetDropDownButtonWidth(int width)
{
    if (width != m_nDropDownButtonWidth)
    {
        m_nDropDownButtonWidth = width;
        m_bReplace = TRUE;
    }
}

// Without an edit object only the rectangle is stored. Otherwise the edit window is created on
// first need and placed inside the field, between the label and the drop-down button.
void CWVPControlComboBox::SetRect(CRect rc)
{
    if (!m_pEdit)
    {
        m_rcControl = rc;
        return;
    }
    HWND hBar = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    BOOL exists = ::IsWindow(m_pEdit->m_hWnd);
    // A window with right-to-left layout or under another parent than the current bar is destroyed
    // and made anew below, instead of being moved.
    if (exists && ((m_pEdit->GetExStyle() & WS_EX_LAYOUTRTL) || ::GetParent(m_pEdit->m_hWnd) != hBar))
    {
        m_pEdit->DestroyWindow();
        exists = FALSE;
    }
    if (exists && rc == m_rcControl && !m_bReplace)
        return;
    // The rectangle is kept even when the bar has no window yet, so drawing and hit tests can use
    // it.
    m_rcControl = rc;
    if (!hBar)
        return;
    if (!exists)
    {
        if (!m_pEdit->CreateEditWindow(m_dwEditStyle | kEditWindowStyle, m_pParent))
            return;
        if (!GetEnabled())
            m_pEdit->EnableWindow(FALSE);
    }
    // For a field from (10, 0) to (210, 22) with a label width of 40 and a button width of 15, the
    // edit window gets left 10 + 40 + 4 = 54, top 3, right 210 - 15 - 3 = 192 and bottom 19.
    CWVPEditFieldWnd<CWVPControlComboBox>::Place(m_pEdit, this,
                                                 CRect(rc.left + m_nLabelWidth + kLabelGap, rc.top + kFieldInset,
                                                       rc.right - m_nDropDownButtonWidth - kFieldInset,
                                                       rc.bottom - kFieldInset));
}

void CWVPControlComboBox::UpdateWindowVisibility()
{
    CWVPEditFieldWnd<CWVPControlComboBox>::ShowWithField(m_pEdit, this);
}

void CWVPControlComboBox::InvalidatePlacement()
{
    m_bReplace = TRUE;
}

// Moves the left edge by the same amount as DrawComboText does after drawing the icon, so the two
// must change together. A 16 pixel wide icon gives 16 + 2 = 18; a missing icon leaves the edge
// alone.
void CWVPControlComboBox::InsetForEditIcon(int& left)
{
    if (m_nEditIconId <= 0)
        return;
    CWVPImageManager* pImages = GetImageManager();
    CWVPImageManagerIcon* pIcon = pImages ? pImages->GetImage(UINT(m_nEditIconId), 0) : nullptr;
    if (pIcon)
        left += pIcon->GetExtent().cx + kIconGap;
}

void CWVPControlComboBox::SetParent(CWVPCommandBar* pBar)
{
    // Compared before the base call, while m_pParent still names the old bar.
    const BOOL changed = pBar && pBar != m_pParent;
    CWVPControlPopup::SetParent(pBar);
    if (pBar && m_pCommandBar && !m_pCommandBar->GetCommandBars())
        m_pCommandBar->SetCommandBars(pBar->GetCommandBars());
    // For a top-level window this index sets the owner, so the list follows the window of its new
    // bar.
    if (changed && m_pCommandBar && ::IsWindow(m_pCommandBar->GetSafeHwnd()) && pBar->GetOwnerSite())
        ::SetWindowLongPtrW(m_pCommandBar->GetSafeHwnd(), GWLP_HWNDPARENT, LONG_PTR(pBar->GetOwnerSite()));
    // Only the window goes; the edit object stays, and SetRect can create a window for it again
    // under a later bar.
    if (!pBar)
        DestroyEditWindow();
}

void CWVPControlComboBox::OnRemoved()
{
    if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd))
    {
        m_pEdit->ShowWindow(SW_HIDE);
        if (!m_pControls)
            m_pEdit->DestroyWindow();
    }
    CWVPControlPopup::OnRemoved();
}

void CWVPControlComboBox::SetEnabled(int enabled)
{
    if (enabled == m_nEnabled)
        return;
    CWVPControlPopup::SetEnabled(enabled);
    if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd))
    {
        // Uses GetEnabled rather than the argument, so the window matches the state the rest of
        // the control draws and acts on.
        m_pEdit->EnableWindow(GetEnabled());
        m_pEdit->UpdateCharFormat();
    }
    RedrawParent(TRUE);
}

void CWVPControlComboBox::SetHideFlags(DWORD flags)
{
    if (flags == m_dwHideFlags)
        return;
    CWVPControlPopup::SetHideFlags(flags);
    UpdateWindowVisibility();
    DelayLayoutParent();
}

// Changes the flag directly, because SetHideFlags would ask the parent for another layout while
// sizes are being calculated. Only the one bit is touched: flags of 0x01 become 0x05 on a
// vertically docked bar and return to 0x01 elsewhere.
void CWVPControlComboBox::OnCalcDynamicSize(DWORD mode)
{
    if (mode & kLayoutVertDock)
        m_dwHideFlags |= kHideVerticalDock;
    else
        m_dwHideFlags &= ~kHideVerticalDock;
}

void CWVPControlComboBox::OnActionChanged(int property)
{
    if (property == kActionVisible)
        UpdateWindowVisibility();
    else if (property == kActionEnabled && m_pEdit && ::IsWindow(m_pEdit->m_hWnd))
    {
        m_pEdit->EnableWindow(GetEnabled());
        m_pEdit->UpdateCharFormat();
    }
    else if (property == kActionEditHint)
        ShowHintIfEmpty();
    CWVPControlPopup::OnActionChanged(property);
}

void CWVPControlComboBox::OnActionChanging(int property)
{
    // A shown hint is removed while the old hint is still known; after the change its text could
    // no longer be told from typed text. OnActionChanged then shows the new hint if the field is
    // empty.
    if (property == kActionEditHint && IsHintShown())
        SetDisplayedText(L"");
    CWVPControlPopup::OnActionChanging(property);
}

BOOL CWVPControlComboBox::IsCaptionVisible() const
{
    if (CWVPCommandBar::IsPopupType(m_pParent))
        return TRUE;
    if (GetCaption().IsEmpty())
        return FALSE;
    const int style = GetStyle();
    if (style == wvpButtonCaption || style == wvpButtonIconAndCaption || style == wvpButtonIconAndCaptionBelow)
        return TRUE;
    return m_nComboStyle == WVP_COMBOSTYLE_LABEL;
}

BOOL CWVPControlComboBox::Compare(CWVPControl* pOther)
{
    return CWVPControlPopup::Compare(pOther) && pOther->IsKindOf(RUNTIME_CLASS(CWVPControlComboBox));
}

void CWVPControlComboBox::Copy(CWVPControl* pSource, BOOL recursive)
{
    if (pSource->IsKindOf(RUNTIME_CLASS(CWVPControlComboBox)))
    {
        CWVPControlComboBox* pCombo = static_cast<CWVPControlComboBox*>(pSource);
        m_dwEditStyle = pCombo->m_dwEditStyle;
        m_nComboStyle = pCombo->m_nComboStyle;
        m_text.m_strHint = pCombo->m_text.m_strHint;
        // The editable state is set before the text, so the text goes to the edit object when the
        // source has one.
        SetDropDown(pCombo->m_bDropDown);
        SetEditText(pCombo->GetEditText());
        m_bAutoComplete = pCombo->m_bAutoComplete;
        m_dwShellAutoCompleteFlags = pCombo->m_dwShellAutoCompleteFlags;
        m_nEditIconId = pCombo->m_nEditIconId;
        m_nDropDownItemCount = pCombo->m_nDropDownItemCount;
        CWVPControlComboBoxList* pSourceList = pCombo->GetComboList();
        CWVPControlComboBoxList* pList = GetComboList();
        // If both controls used one list, ResetContent would empty the source before it was
        // copied.
        if (pSourceList && pList && pList != pSourceList)
        {
            pList->ResetContent();
            pList->Copy(pSourceList);
        }
    }
    // The popup copy would share or clone the drop-down: the combo box keeps its own list.
    CWVPCommandBar* pOwnBar = m_pCommandBar;
    // The extra reference keeps the list alive if the base copy replaces m_pCommandBar, so that it
    // can be put back afterwards.
    if (pOwnBar)
        pOwnBar->InternalAddRef();
    CWVPControlPopup::Copy(pSource, recursive);
    if (pOwnBar)
    {
        if (m_pCommandBar != pOwnBar)
            SetCommandBar(pOwnBar);
        pOwnBar->InternalRelease();
    }
}

CWVPControl* CWVPControlComboBox::Clone(BOOL recursive)
{
    CWVPControl* pClone = static_cast<CWVPControl*>(GetRuntimeClass()->CreateObject());
    pClone->Copy(this, recursive);
    return pClone;
}

BOOL CWVPControlComboBox::IsCustomizeResizeAllow() const
{
    return TRUE;
}

// Leaves room for the label, the button and 5 pixels more: with widths 40 and 15 the minimum is
// 60.
int CWVPControlComboBox::GetCustomizeMinWidth() const
{
    return m_nDropDownButtonWidth + m_nLabelWidth + 5;
}

BOOL CWVPControlComboBox::IsFocusable() const
{
    return TRUE;
}

// --- Focus -------------------------------------------------------------------------------------

BOOL CWVPControlComboBox::IsFocused() const
{
    return m_bFocused;
}

// The early return keeps the mouse manager's lock count balanced, since each real change adds or
// removes exactly one. m_bFocused is set before any focus call or notification, so a nested call
// with the same value ends at once, such as the one OnSetFocus makes when the edit window receives
// the focus.
void CWVPControlComboBox::SetFocused(BOOL focused)
{
    if (focused == m_bFocused)
        return;
    m_bFocused = focused;
    CWVPMouseManager* pMouse = WVPMouseManager();
    if (focused)
    {
        m_nSavedSel = GetCurSel();
        m_bAccepted = FALSE;
        if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd) && ::GetFocus() != m_pEdit->m_hWnd)
            m_pEdit->SetFocus();
        if (m_pParent)
        {
            m_pParent->SetTrackingMode(1, FALSE, FALSE);
            m_pParent->SetSelected(m_nIndex);
        }
        ++pMouse->m_nLock;
        NotifyOwner(CBN_SETFOCUS);
    }
    else
    {
        // A list-only field left without acceptance takes back its saved selection. While the list
        // is open this is skipped, and OnSetPopup does the restoring when the list closes.
        if (!m_pEdit && !m_bAccepted && !GetPopuped())
        {
            SetCurSel(m_nSavedSel);
            NotifyOwner(CBN_SELENDCANCEL);
        }
        if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd) && ::GetFocus() == m_pEdit->m_hWnd && m_pParent)
        {
            // The window that had the focus before may have been destroyed meanwhile, so its
            // handle is tested first.
            const HWND saved = m_pParent->GetSavedFocus();
            ::SetFocus(::IsWindow(saved) ? saved : nullptr);
        }
        --pMouse->m_nLock;
        NotifyOwner(CBN_KILLFOCUS);
    }
    RedrawParent(TRUE);
}

void CWVPControlComboBox::OnSetFocus(HWND hWndOld)
{
    if (m_text.ClearShownHint(m_pEdit))
        m_pEdit->UpdateCharFormat();
    // Escape puts this text back, so it is taken after the hint has been cleared and before the
    // user can type.
    m_strTextOnFocus = GetEditText();
    // No completion happens until OnHookKeyDown sees a key other than Delete or Backspace.
    m_bSuppressCompletion = TRUE;
    SelectMatchingItem();
    if (m_pParent)
    {
        if (!m_pParent->GetSavedFocus())
            m_pParent->SetSavedFocus(hWndOld ? hWndOld : m_pParent->GetSite());
        // Another control's open popup closes; this combo box's own list (opening now) stays.
        if (!GetPopuped() && m_pParent->GetPopuped() != m_nIndex)
            m_pParent->SetPopuped(-1);
    }
    SetFocused(TRUE);
}

void CWVPControlComboBox::OnKillFocus()
{
    ShowHintIfEmpty();
    // Focus is dropped before the list closes, because OnSetPopup restores the saved selection
    // only when m_bFocused is already false. OnSetSelected keeps the same order.
    SetFocused(FALSE);
    if (GetPopuped() && m_pParent)
        m_pParent->SetPopuped(-1);
}

BOOL CWVPControlComboBox::ActivateByKeyboard()
{
    if (m_pParent)
        m_pParent->HideKeyboardTips();
    SetFocused(TRUE);
    return TRUE;
}

BOOL CWVPControlComboBox::OnSetSelected(int state)
{
    const BOOL changed = CWVPControlPopup::OnSetSelected(state);
    if (!state)
    {
        SetFocused(FALSE);
        if (GetPopuped() && m_pParent && m_pParent->GetPosition() != wvpBarPopup)
            m_pParent->SetPopuped(-1);
    }
    if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd))
        m_pEdit->UpdateCharFormat();
    return changed;
}

// --- Clicks, list and execution ----------------------------------------------------------------

void CWVPControlComboBox::OnClick(BOOL keyboard, CPoint pt)
{
    // A click during input method composition is ignored, so that it does not disturb the
    // unfinished text.
    if (m_pEdit && m_pEdit->IsComposing())
        return;
    if (IsCustomizeMode())
    {
        CWVPControlPopup::OnClick(keyboard, pt);
        return;
    }
    if (keyboard)
    {
        if (!GetEnabled())
            return;
        // From the keyboard the first activation only focuses the field; a second one, with the
        // focus already there, executes it.
        if (m_bFocused)
            OnExecute();
        else
            SetFocused(TRUE);
        return;
    }
    if (GetPopuped() && m_bFocused && m_pParent)
    {
        m_pParent->SetPopuped(-1);
        return;
    }
    CWVPControlPopup::OnClick(keyboard, pt);
}

// Saves the selection on opening and settles it on closing. The base call comes last so that
// GetPopuped still tells the old state, and closing a list that was not open sends no cancel
// notification.
BOOL CWVPControlComboBox::OnSetPopup(BOOL open)
{
    if (open)
    {
        m_bAccepted = FALSE;
        m_nSavedSel = GetCurSel();
        if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd) && ::GetFocus() != m_pEdit->m_hWnd)
            m_pEdit->SetFocus();
    }
    else if (GetPopuped())
    {
        if (!m_bFocused && !m_pEdit && !m_bAccepted)
            SetCurSel(m_nSavedSel);
        if (!m_bAccepted)
            NotifyOwner(CBN_SELENDCANCEL);
    }
    return CWVPControlPopup::OnSetPopup(open);
}

// CBN_SELENDOK is sent when an open list has a selection, or when a focused field has no edit
// window. Running an editable field with its list closed therefore does not report a list choice.
void CWVPControlComboBox::OnExecute()
{
    if ((GetCurSel() != -1 && GetPopuped()) || (m_bFocused && !m_pEdit))
        NotifyOwner(CBN_SELENDOK);
    // Set before the base call, so that a list closing during execution is not taken for a cancel.
    // The saved selection moves along, which makes the accepted item the one that a later restore
    // returns to.
    m_bAccepted = TRUE;
    m_nSavedSel = GetCurSel();
    CWVPControlPopup::OnExecute();
}

// State 5 marks the pointer over the drop-down button. With the right edge at 210 and a button
// width of 15, x from 195 to 209 counts as over it. Moving off the button turns 5 back into 1, and
// other states stay as they are.
void CWVPControlComboBox::OnMouseMove(CPoint pt)
{
    CWVPControlPopup::OnMouseMove(pt);
    if (!GetEnabled() || !m_nSelected)
        return;
    const BOOL overArrow = pt.x >= m_rcControl.right - m_nDropDownButtonWidth && m_rcControl.PtInRect(pt);
    const int state = overArrow ? 5 : (m_nSelected == 5 ? 1 : m_nSelected);
    if (state != m_nSelected)
    {
        m_nSelected = state;
        RedrawParent(FALSE);
    }
}

// The empty override keeps the base class's hover handling from running for a combo box.
void CWVPControlComboBox::OnMouseHover()
{
}

// Acts only on a focused field with a closed list. One message moves by one key whatever the size
// of delta: both 120 and 240 send a single VK_UP.
BOOL CWVPControlComboBox::OnHookMouseWheel(UINT, short delta, CPoint)
{
    CWVPControlComboBoxPopupBar* pPopup = GetComboPopup();
    if (!m_bFocused || GetPopuped() || !pPopup)
        return FALSE;
    pPopup->ProcessComboKey(this, delta <= 0 ? VK_DOWN : VK_UP);
    return TRUE;
}

// A list in tracking mode handles the key through its own key hook; otherwise the key is processed
// on behalf of this control.
void CWVPControlComboBox::PassKeyToDropDown(UINT key)
{
    if (CWVPControlComboBoxPopupBar* pPopup = GetComboPopup())
    {
        if (pPopup->GetTrackingMode())
            pPopup->OnHookKeyDown(key, 0);
        else
            pPopup->ProcessComboKey(this, key);
    }
}

// Returns 0 for keys it leaves alone, among them Tab, Enter and every key without focus, and 1 for
// keys used up here. During composition the result is 2, and other keys of an editable field take
// their result from ProcessEditKey.
BOOL CWVPControlComboBox::OnHookKeyDown(UINT key)
{
    if (!m_bFocused)
        return 0;
    // Completing after a deletion would put the removed tail straight back, so these two keys hold
    // it off.
    m_bSuppressCompletion = key == VK_DELETE || key == VK_BACK;
    if (m_pEdit && m_pEdit->IsComposing())
        return 2;
    const BOOL alt = IsDown(VK_MENU);
    switch (key)
    {
    case VK_TAB:
    case VK_RETURN:
        return 0;
    case VK_ESCAPE: {
        // Restoring the selection and dropping the focus both notify the owner, which could
        // release the control, so a reference is held until the last member has been read.
        InternalAddRef();
        if (m_pCommandBar)
            m_pCommandBar->SetTrackingMode(0);
        SetCurSel(m_nSavedSel);
        // Comes after SetCurSel, which can replace the edit text with the text of a list item;
        // text that matches no item would otherwise be lost.
        if (m_pEdit)
            SetEditText(m_strTextOnFocus);
        SetFocused(FALSE);
        const BOOL popupBar = CWVPCommandBar::IsPopupType(m_pParent);
        InternalRelease();
        return popupBar ? 1 : 0;
    }
    default:
        break;
    }
    // Ctrl with Alt is left out because AltGr reports both keys as down, and its characters belong
    // in the text.
    if (alt && !IsDown(VK_CONTROL) && m_pEdit)
    {
        CWVPCommandBarManager* pManager = m_pParent ? m_pParent->GetCommandBars() : nullptr;
        if (pManager && pManager->OnFrameAccel(key))
            return 1;
    }
    // Alt with Up or Down, or F4 alone, acts like a mouse click and so opens or closes the list.
    // Alt+F4 is not taken here.
    if (((key == VK_UP || key == VK_DOWN) && alt) || (key == VK_F4 && !alt))
    {
        OnClick(FALSE);
        return 1;
    }
    if (m_pEdit)
    {
        const BOOL listKey = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
        if (listKey && !alt && IsComboPopup())
        {
            PassKeyToDropDown(key);
            return 1;
        }
        return ::IsWindow(m_pEdit->m_hWnd) ? m_pEdit->ProcessEditKey(key) : 2;
    }
    // Without an edit window, the keys not handled above all go to the list.
    PassKeyToDropDown(key);
    return 1;
}

// --- Typing and completion ---------------------------------------------------------------------

void CWVPControlComboBox::OnEditTextChanged()
{
    CWVPControlComboBoxPopupBar* pPopup = GetComboPopup();
    if (!m_bUpdating && m_bAutoComplete && !m_bSuppressCompletion && m_pEdit && ::IsWindow(m_pEdit->m_hWnd) && pPopup)
    {
        const CString typed = GetEditText();
        int start = 0, end = 0;
        m_pEdit->GetSel(start, end);
        // Completion needs a caret at the very end with nothing selected, so editing in the middle
        // of the text is left alone. For Gr and the item Green, the whole word is shown and
        // positions 5 to 2 are selected, which lets the next typed character replace the tail.
        if (!typed.IsEmpty() && start == end && end == typed.GetLength())
        {
            const int index = pPopup->FindString(0, typed);
            if (index >= 0)
            {
                CString item;
                pPopup->GetText(index, item);
                SetDisplayedText(item);
                // The completed tail is selected, the caret after what was typed.
                m_pEdit->SendMessage(EM_SETSEL, WPARAM(item.GetLength()), LPARAM(typed.GetLength()));
                m_pEdit->SendMessage(EM_SCROLLCARET);
            }
        }
        // Stays set until the next suitable key, so text changes that come without a key do not
        // complete again.
        m_bSuppressCompletion = TRUE;
    }
    SelectMatchingItem();
    NotifyOwner(CBN_EDITCHANGE);
}

// --- Drawing -----------------------------------------------------------------------------------

void CWVPControlComboBox::DrawComboText(CDC* pDC, CRect rc)
{
    const BOOL enabled = GetEnabled();
    // Only a list-only field shows its focus as a highlight; an editable one shows it in the edit
    // window.
    if (enabled && m_bFocused && !m_pEdit)
        pDC->FillSolidRect(CRect(rc.left - 1, rc.top + 1, rc.right - 1, rc.bottom - 1), ::GetSysColor(COLOR_HIGHLIGHT));
    if (m_nEditIconId > 0)
    {
        CWVPImageManager* pImages = GetImageManager();
        if (CWVPImageManagerIcon* pIcon = pImages ? pImages->GetImage(UINT(m_nEditIconId), 0) : nullptr)
        {
            const CSize size = pIcon->GetExtent();
            GetPaintManager()->DrawImage(pDC, CPoint(rc.left, rc.CenterPoint().y - size.cy / 2), size, pIcon, FALSE,
                                         FALSE, enabled, FALSE, FALSE);
            rc.left += size.cx + kIconGap;
        }
    }
    // The edit window shows its own text and hint, so only the icon is drawn for an editable
    // field.
    if (m_pEdit)
        return;
    const CString text = GetListBoxText();
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    if (!text.IsEmpty())
    {
        const int colour = !enabled ? COLOR_GRAYTEXT : (m_bFocused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        const COLORREF old = pDC->SetTextColor(::GetSysColor(colour));
        pDC->DrawText(text, rc, kComboTextFormat);
        pDC->SetTextColor(old);
    }
    else if (enabled && !m_bFocused && !GetEditHint().IsEmpty())
    {
        const COLORREF old = pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
        pDC->DrawText(GetEditHint(), rc, kComboTextFormat);
        pDC->SetTextColor(old);
    }
    pDC->SetBkMode(oldMode);
}

void CWVPControlComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CWVPControlComboBoxPopupBar* pPopup = GetComboPopup();
    // Owner drawing passes an item id of -1 for an empty list, which has no text to fetch.
    if (!pPopup || int(lpDrawItemStruct->itemID) < 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    const BOOL selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CString text;
    pPopup->GetText(int(lpDrawItemStruct->itemID), text);
    CWVPPaintManager* pPaintManager = GetPaintManager();
    const COLORREF textColour =
        pPaintManager->GetRectangleTextColor(selected, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup);
    if (selected)
        pPaintManager->DrawRectangle(pDC, rc, TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup);
    else
        pDC->FillSolidRect(rc, pPaintManager->GetColor(COLOR_WINDOW));
    CWVPControlComboBoxList* pList = GetComboList();
    if (pList && pList->GetListIconId() != -1)
    {
        CWVPImageManager* pImages = GetImageManager();
        // List icons use consecutive ids: with a base of 100, item 3 takes icon 103.
        const UINT id = UINT(pList->GetListIconId() + int(lpDrawItemStruct->itemID));
        if (CWVPImageManagerIcon* pIcon = pImages ? pImages->GetImage(id, 0) : nullptr)
        {
            const CSize size = pIcon->GetExtent();
            pPaintManager->DrawImage(pDC, CPoint(rc.left + kItemIconIndent, rc.CenterPoint().y - size.cy / 2), size,
                                     pIcon, selected, FALSE, TRUE, FALSE, FALSE);
            // A 16 pixel wide icon puts the text 2 + 16 + 2 + 3 = 23 pixels in. An item without an
            // image starts at 3, so texts line up only when their icons are equally wide.
            rc.left += kItemIconIndent + size.cx + kIconGap;
        }
    }
    CWVPFontDC font(pDC, pPaintManager->GetControlFont(nullptr, FALSE), textColour);
    pDC->SetBkMode(TRANSPARENT);
    rc.left += kItemTextIndent;
    pDC->DrawText(text, rc, kComboTextFormat);
}

void CWVPControlComboBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

void CWVPControlComboBox::DoPropExchange(CWVPPropExchange* pPX)
{
    const UINT kSchemaEditKeys = 8, kSchemaEditStyle = 16;
    CWVPControlPopup::DoPropExchange(pPX);
    // The locals start with the current values, so keys that an older schema does not hold leave
    // those settings unchanged on loading.
    BOOL dropDown = m_bDropDown;
    long width = m_nWidth, comboStyle = m_nComboStyle, iconId = m_nEditIconId;
    long itemCount = m_nDropDownItemCount, autoComplete = long(m_dwShellAutoCompleteFlags);
    long editStyle = long(m_dwEditStyle);
    CString hint = GetEditHint();
    WVPExchangeBool(pPX, L"DropDown", dropDown, TRUE);
    WVPExchangeLong(pPX, L"Width", width, 0);
    WVPExchangeLong(pPX, L"ComboStyle", comboStyle, 0);
    const UINT schema = pPX->GetSchema();
    // Schema 9 is the first with these keys, and schema 17 the first with the edit style.
    if (schema > kSchemaEditKeys)
    {
        WVPExchangeString(pPX, L"EditHint", hint, L"");
        WVPExchangeLong(pPX, L"ShellAutoCompleteFlags", autoComplete, 0);
        WVPExchangeBool(pPX, L"AutoComplete", m_bAutoComplete, FALSE);
        WVPExchangeLong(pPX, L"EditIconId", iconId, 0);
        WVPExchangeLong(pPX, L"DropDownItemCount", itemCount, kDefaultDropDownItemCount);
    }
    if (schema > kSchemaEditStyle)
        WVPExchangeLong(pPX, L"EditStyle", editStyle, 0);
    if (!pPX->IsLoading())
        return;
    m_nWidth = ClampExtent(width);
    m_nComboStyle = int(comboStyle);
    m_nEditIconId = int(iconId);
    m_nDropDownItemCount = int(itemCount);
    // Only the bits in the mask are taken from the stored value; SetRect adds the child and
    // scrolling styles when it creates the window.
    m_dwEditStyle = DWORD(editStyle) & WVP_SAVED_EDIT_STYLES;
    m_dwShellAutoCompleteFlags = DWORD(autoComplete);
    m_text.m_strHint = hint;
    // Runs after the edit style and hint are in place, so the edit object it may create belongs to
    // a control that already has its loaded settings.
    SetDropDown(dropDown);
    SetShellAutoComplete(m_dwShellAutoCompleteFlags);
}
