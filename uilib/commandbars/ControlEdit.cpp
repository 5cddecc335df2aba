/*
 * Runs a text field on a bar: a child edit window with an optional label, icon, hint, spin buttons
 * and shell auto-completion. The window is created by the first SetRect that has a bar window;
 * until then the setters only record their values, and SetRect applies them on creation. m_text
 * holds the text and hint and is handed the window on each access. SetFocused is the one place
 * that turns focus on, and it pairs each gain with a loss so that the mouse manager's lock count
 * stays balanced. Clicks and arrow keys on a spinnable field end in OnSpinStep, which asks the
 * owner before it changes the number.
 */
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/EditFieldWnd.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/CaptureLoop.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/foundation/PropExchange.h"
#include "platform/mfc/ExitSequence.h"

#include <windowsx.h>
// Its SubclassWindow macro would hide CWnd::SubclassWindow from the sources built after this one.
#undef SubclassWindow

IMPLEMENT_SERIAL(CWVPControlEdit, CWVPControl, VERSIONABLE_SCHEMA | 0x21)

namespace
{
const int kFieldDefaultWidth = 100;
// The edit window's styles on top of the field's own: a child that scrolls horizontally.
const DWORD kFieldEditWindowStyle = WS_CHILD | ES_AUTOHSCROLL;
// Both GetSpinButtonsRect and the edit window's right margin in SetRect use this width, so the
// buttons and the text cannot overlap.
const int kSpinWidth = 18;
const int kFieldEditInset = 3;
const int kFieldLabelGap = 4;
const int kEditIconGap = 2;
const UINT_PTR kSpinTimer = 435;
// A held button waits this many milliseconds before its first repeat and kSpinRepeatDelay between
// the later ones, so a short click makes a single step.
const UINT kSpinFirstDelay = 530;
const UINT kSpinRepeatDelay = 100;
// Layout flag of a vertically docked bar: fields do not fit there.
const DWORD kVerticalDockLayout = 0x10;
// Position of a bar shown as a popup: it keeps tracking after a spin.
const int kPopupPosition = 5;

void DestroyRichEditRecord(void* pRecord)
{
    DestroyStringRecord(pRecord);
}
} // namespace

// Frees only the class name and clears the pointer; the library module stays loaded.
void DestroyStringRecord(void* pRecord)
{
    WVPRichEditLibrary* pLibrary = static_cast<WVPRichEditLibrary*>(pRecord);
    delete pLibrary->pClassName;
    pLibrary->pClassName = nullptr;
}

const WVPRichEditLibrary& AFX_CDECL WVPRichEdit()
{
    static WVPRichEditLibrary library = {nullptr, nullptr, FALSE};
    static BOOL loaded = FALSE;
    if (!loaded)
    {
        // Set before the attempt, so the loading is tried once, whatever comes of it.
        loaded = TRUE;
        library.hModule = ::LoadLibraryW(L"RICHED20.DLL");
        if (library.hModule)
        {
            library.pClassName = new CString(L"RichEdit20W");
            library.bRich20 = TRUE;
        }
        else
        {
            // Falls back to the older control. The class name is filled in even if this load fails
            // too, so hModule tells whether a library is there.
            library.hModule = ::LoadLibraryW(L"RICHED32.DLL");
            library.pClassName = new CString(L"RICHEDIT");
        }
        AfxRegisterExitHandler(&DestroyRichEditRecord, &library);
    }
    return library;
}

CWVPControlEdit::CWVPControlEdit()
    : m_pEdit(nullptr), m_bHasLabel(FALSE), m_bReadOnly(FALSE), m_nLabelWidth(0), m_bReplace(FALSE),
      m_text(this, FALSE), m_bFocused(FALSE), m_pAutoCompleteWnd(nullptr), m_dwShellAutoCompleteFlags(0),
      m_dwEditStyle(0), m_bSpinButtons(FALSE), m_nEditIconId(0)
{
    m_nType = wvpControlEdit;
    m_nWidth = kFieldDefaultWidth;
}

CWVPControlEdit::~CWVPControlEdit()
{
    // A field that goes while focused gives back its hold on the mouse manager.
    if (m_bFocused)
    {
        // SetFocused(FALSE) would also notify the owner and redraw the bar, so the destructor
        // gives back just the lock.
        if (CWVPMouseManager* pMouse = WVPMouseManagerNA())
            pMouse->m_nLock--;
        m_bFocused = FALSE;
    }
    if (m_pEdit)
    {
        // The back pointer is cleared first, so messages sent while the window is being destroyed
        // do not reach a control that is already going away.
        m_pEdit->m_pControl = nullptr;
        if (::IsWindow(m_pEdit->m_hWnd))
            m_pEdit->DestroyWindow();
        delete m_pEdit;
        m_pEdit = nullptr;
    }
    delete m_pAutoCompleteWnd;
    m_pAutoCompleteWnd = nullptr;
}

// --- Text --------------------------------------------------------------------------------------

CString CWVPControlEdit::GetDisplayedText() const
{
    return m_text.GetDisplayed(m_pEdit);
}

void CWVPControlEdit::SetDisplayedText(LPCWSTR text)
{
    m_text.SetDisplayed(m_pEdit, text);
}

CString CWVPControlEdit::GetEditText() const
{
    return m_text.GetEdit(m_pEdit);
}

BOOL CWVPControlEdit::IsHintText(const CString& text) const
{
    return m_text.IsHint(text, m_pEdit);
}

BOOL CWVPControlEdit::IsHintShown() const
{
    return m_text.IsHintShown(m_pEdit);
}

void CWVPControlEdit::SetEditText(LPCWSTR text)
{
    m_text.SetEdit(m_pEdit, text);
}

CString CWVPControlEdit::GetEditHint() const
{
    return m_text.GetHint();
}

void CWVPControlEdit::SetEditHint(LPCWSTR hint)
{
    m_text.SetHint(m_pEdit, hint);
    if (m_pEdit)
        m_pEdit->UpdateCharFormat();
}

void CWVPControlEdit::ShowHintIfEmpty()
{
    if (m_text.ShowHintIfEmpty(m_pEdit) && m_pEdit)
        m_pEdit->UpdateCharFormat();
}

void CWVPControlEdit::SetReadOnly(BOOL readOnly)
{
    // The value is kept even without a window, and SetRect passes it on once there is one.
    m_bReadOnly = readOnly;
    if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd))
        m_pEdit->SetReadOnly(readOnly);
}

void CWVPControlEdit::SetHasLabel(BOOL hasLabel)
{
    if (m_bHasLabel == hasLabel)
        return;
    m_bHasLabel = hasLabel;
    DelayLayoutParent();
}

void CWVPControlEdit::SetLabelWidth(int width)
{
    if (width != m_nLabelWidth)
    {
        m_nLabelWidth = width;
        // The label width moves the edit window inside an unchanged rectangle, so SetRect must be
        // kept from returning early. No layout is requested here; the new width takes effect at
        // the next SetRect.
        m_bReplace = TRUE;
    }
}

void CWVPControlEdit::ShowSpinButtons(BOOL show)
{
    if (m_bSpinButtons == show)
        return;
    m_bSpinButtons = show;
    m_bReplace = TRUE;
    DelayLayoutParent();
}

void CWVPControlEdit::StoreWindowText()
{
    m_text.Store(m_pEdit);
}

// --- Window ------------------------------------------------------------------------------------

CWVPControlEditCtrl* CWVPControlEdit::CreateEditWindowObject()
{
    CWVPControlEditCtrl* pEdit = new CWVPControlEditCtrl();
    // Derived controls may create their own kind of edit window, but it must point back to its
    // control in the same way.
    pEdit->m_pControl = this;
    return pEdit;
}

void CWVPControlEdit::DestroyEditWindow()
{
    // Only the window goes. The m_pEdit object stays and SetRect creates a new window in it when
    // needed.
    if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd))
        m_pEdit->DestroyWindow();
}

void CWVPControlEdit::SetRect(CRect rc)
{
    if (!m_pEdit)
        m_pEdit = CreateEditWindowObject();
    HWND hBar = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    BOOL exists = ::IsWindow(m_pEdit->m_hWnd);
    // The window is not moved between bars: if its parent is no longer the current bar, or it has
    // a right-to-left layout, it is destroyed and built anew below.
    if (exists && ((m_pEdit->GetExStyle() & WS_EX_LAYOUTRTL) || ::GetParent(m_pEdit->m_hWnd) != hBar))
    {
        m_pEdit->DestroyWindow();
        exists = FALSE;
    }
    if (exists && rc == m_rcControl && !m_bReplace)
        return;
    // The rectangle is stored before the bar check, so the control knows its place even while the
    // bar has no window.
    m_rcControl = rc;
    if (!hBar)
        return;
    if (!exists)
    {
        if (!m_pEdit->CreateEditWindow(m_dwEditStyle | kFieldEditWindowStyle, m_pParent))
            return;
        // The disabled state and auto-completion need an existing window, so whatever was set
        // earlier is applied at this point.
        if (!GetEnabled())
            m_pEdit->EnableWindow(FALSE);
        if (m_dwShellAutoCompleteFlags)
            SetShellAutoComplete(m_dwShellAutoCompleteFlags);
    }
    m_pEdit->SetReadOnly(m_bReadOnly);
    // For rc (0, 0, 150, 22) and a label width of 40, the edit window starts at 44 and runs from 3
    // to 19 vertically. Its right edge is 147, or 130 with spin buttons.
    CWVPEditFieldWnd<CWVPControlEdit>::Place(m_pEdit, this,
                                             CRect(rc.left + m_nLabelWidth + kFieldLabelGap, rc.top + kFieldEditInset,
                                                   rc.right - (m_bSpinButtons ? kSpinWidth + 2 : kFieldEditInset),
                                                   rc.bottom - kFieldEditInset));
}

void CWVPControlEdit::UpdateWindowVisibility()
{
    CWVPEditFieldWnd<CWVPControlEdit>::ShowWithField(m_pEdit, this);
}

void CWVPControlEdit::InvalidatePlacement()
{
    m_bReplace = TRUE;
}

void CWVPControlEdit::InsetForEditIcon(int& left)
{
    if (m_nEditIconId <= 0)
        return;
    CWVPImageManager* pImages = GetImageManager();
    CWVPImageManagerIcon* pIcon = pImages ? pImages->GetImage(UINT(m_nEditIconId), 16) : nullptr;
    // Room is made only if the image really exists, the same test that DrawEditIcon applies. A 16
    // pixel wide icon moves the left edge by 18.
    if (pIcon)
        left += pIcon->GetWidth() + kEditIconGap;
}

void CWVPControlEdit::DrawEditIcon(CDC* pDC, int x, int top, int bottom)
{
    if (m_nEditIconId <= 0)
        return;
    CWVPImageManager* pImages = GetImageManager();
    CWVPImageManagerIcon* pIcon = pImages ? pImages->GetImage(UINT(m_nEditIconId), 16) : nullptr;
    if (!pIcon)
        return;
    const CSize size(pIcon->GetWidth(), pIcon->GetHeight());
    CWVPPaintManager* pPaintManager = GetPaintManager();
    // The icon is centred vertically: between top 0 and bottom 22 a 16 pixel high image starts at
    // 3.
    if (pPaintManager)
        pPaintManager->DrawImage(pDC, CPoint(x, (top + bottom - size.cy) / 2), size, pIcon, FALSE, FALSE, GetEnabled(),
                                 FALSE, FALSE);
}

void CWVPControlEdit::SetParent(CWVPCommandBar* pBar)
{
    m_pParent = pBar;
    // The edit window is a child of the bar, so it cannot outlast the control's time on it.
    if (!pBar)
        DestroyEditWindow();
}

void CWVPControlEdit::OnRemoved()
{
    if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd))
    {
        m_pEdit->ShowWindow(SW_HIDE);
        // A control that still belongs to a collection keeps its hidden window; otherwise the
        // window is destroyed.
        if (!m_pControls)
            m_pEdit->DestroyWindow();
    }
    CWVPControl::OnRemoved();
}

void CWVPControlEdit::SetEnabled(int enabled)
{
    if (enabled == m_nEnabled)
        return;
    m_nEnabled = enabled;
    if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd))
    {
        m_pEdit->EnableWindow(GetEnabled());
        m_pEdit->UpdateCharFormat();
    }
    RedrawParent(TRUE);
}

void CWVPControlEdit::SetHideFlags(DWORD flags)
{
    if (flags == m_dwHideFlags)
        return;
    m_dwHideFlags = flags;
    UpdateWindowVisibility();
    DelayLayoutParent();
}

void CWVPControlEdit::OnCalcDynamicSize(DWORD mode)
{
    // The flags are changed directly and not through SetHideFlags, which would request another
    // layout in the middle of this one.
    const DWORD old = m_dwHideFlags;
    if (mode & kVerticalDockLayout)
        m_dwHideFlags |= WVP_HIDE_VERTICALDOCK;
    else
        m_dwHideFlags &= ~WVP_HIDE_VERTICALDOCK;
    if (old != m_dwHideFlags)
        UpdateWindowVisibility();
}

BOOL CWVPControlEdit::IsCaptionVisible() const
{
    // On a popup the caption counts as visible even when it is empty. Elsewhere an empty caption
    // overrules both the style and the label setting.
    if (m_pParent && m_pParent->GetType() == wvpBarTypePopup)
        return TRUE;
    if (GetCaption().IsEmpty())
        return FALSE;
    const int style = GetStyle();
    if (style == wvpButtonCaption || style == wvpButtonIconAndCaption || style == wvpButtonIconAndCaptionBelow)
        return TRUE;
    return m_bHasLabel;
}

BOOL CWVPControlEdit::Compare(CWVPControl* pOther)
{
    return CWVPControl::Compare(pOther) && pOther->IsKindOf(RUNTIME_CLASS(CWVPControlEdit));
}

void CWVPControlEdit::Copy(CWVPControl* pSource, BOOL recursive)
{
    CWVPControl::Copy(pSource, recursive);
    CWVPControlEdit* pEdit = DYNAMIC_DOWNCAST(CWVPControlEdit, pSource);
    if (!pEdit)
        return;
    // The edit window is not shared: the copy takes over the settings and creates a window of its
    // own at its first SetRect.
    m_dwEditStyle = pEdit->m_dwEditStyle;
    SetEditText(pEdit->GetEditText());
    m_bHasLabel = pEdit->m_bHasLabel;
    m_bReadOnly = pEdit->m_bReadOnly;
    m_text.m_strHint = pEdit->m_text.m_strHint;
    m_dwShellAutoCompleteFlags = pEdit->m_dwShellAutoCompleteFlags;
    m_bSpinButtons = pEdit->m_bSpinButtons;
}

CWVPControl* CWVPControlEdit::Clone(BOOL recursive)
{
    CWVPControlEdit* pClone = new CWVPControlEdit();
    pClone->Copy(this, recursive);
    return pClone;
}

void CWVPControlEdit::DoPropExchange(CWVPPropExchange* pPX)
{
    CWVPControl::DoPropExchange(pPX);
    const UINT schema = pPX->GetSchema();
    // The locals start with the current values, so a key that an older stream lacks leaves its
    // setting unchanged. Schema 9, for example, exchanges the hint and the auto-completion flags
    // but neither EditStyle nor ShowSpinButtons.
    long width = m_nWidth, style = long(m_dwEditStyle), autoComplete = long(m_dwShellAutoCompleteFlags);
    if (schema > 5)
    {
        WVPExchangeBool(pPX, L"HasLabel", m_bHasLabel, FALSE);
        // Newer streams hold the width twice: here and with every control's keys.
        WVPExchangeLong(pPX, L"Width", width, 0);
    }
    if (schema > 7)
        WVPExchangeBool(pPX, L"ReadOnly", m_bReadOnly, FALSE);
    if (schema > 8)
    {
        WVPExchangeString(pPX, L"EditHint", m_text.m_strHint, L"");
        WVPExchangeLong(pPX, L"ShellAutoCompleteFlags", autoComplete, 0);
    }
    if (schema > 16)
        WVPExchangeLong(pPX, L"EditStyle", style, 0);
    if (schema > 18)
        WVPExchangeBool(pPX, L"ShowSpinButtons", m_bSpinButtons, FALSE);
    if (pPX->IsLoading())
    {
        m_nWidth = ClampExtent(width);
        // The mask stops a stream from bringing other style bits into the creation of the edit
        // window.
        m_dwEditStyle = DWORD(style) & WVP_SAVED_EDIT_STYLES;
        // Without an edit window this only stores the flags, and SetRect applies them later.
        SetShellAutoComplete(DWORD(autoComplete));
        ShowHintIfEmpty();
    }
}

BOOL CWVPControlEdit::IsCustomizeResizeAllow() const
{
    return TRUE;
}

int CWVPControlEdit::GetCustomizeMinWidth() const
{
    return m_nLabelWidth + 10;
}

BOOL CWVPControlEdit::IsFocusable() const
{
    return m_pEdit && ::IsWindow(m_pEdit->m_hWnd);
}

void CWVPControlEdit::OnActionChanged(int property)
{
    CWVPControl::OnActionChanged(property);
    if (!m_pEdit || !::IsWindow(m_pEdit->m_hWnd))
        return;
    switch (property)
    {
    case CWVPControlAction::PropertyVisible:
        UpdateWindowVisibility();
        break;
    case CWVPControlAction::PropertyEnabled:
        m_pEdit->EnableWindow(GetEnabled());
        m_pEdit->UpdateCharFormat();
        break;
    case CWVPControlAction::PropertyEditHint:
        ShowHintIfEmpty();
        break;
    default:
        break;
    }
}

void CWVPControlEdit::OnActionChanging(int property)
{
    // Called before the action's hint changes: a hint on display is taken out while it can still
    // be recognised, so that ShowHintIfEmpty finds an empty field afterwards and puts in the new
    // one.
    if (property == CWVPControlAction::PropertyEditHint && IsHintShown())
        SetDisplayedText(L"");
}

// --- Focus -------------------------------------------------------------------------------------

BOOL CWVPControlEdit::IsFocused() const
{
    return m_bFocused;
}

void CWVPControlEdit::SetFocused(BOOL focused)
{
    if (focused == m_bFocused)
        return;
    // The flag changes before any focus call. Moving the Windows focus can lead back here through
    // OnSetFocus or OnKillFocus, and the test above then ends that second call; otherwise m_nLock
    // would be counted twice.
    m_bFocused = focused;
    CWVPMouseManager* pMouse = WVPMouseManager();
    if (focused)
    {
        if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd) && ::GetFocus() != m_pEdit->m_hWnd)
            m_pEdit->SetFocus();
        if (m_pParent)
        {
            m_pParent->SetTrackingMode(1, FALSE, FALSE);
            m_pParent->SetSelected(m_nIndex);
        }
        pMouse->m_nLock++;
        NotifyOwner(WVP_NOTIFY_EDIT_SETFOCUS);
    }
    else
    {
        // Focus is handed back only while the edit window still has it. If the user has already
        // moved to another window, that one keeps the focus.
        if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd) && ::GetFocus() == m_pEdit->m_hWnd && m_pParent)
        {
            HWND hSaved = m_pParent->GetSavedFocus();
            ::SetFocus(::IsWindow(hSaved) ? hSaved : nullptr);
        }
        pMouse->m_nLock--;
        NotifyOwner(WVP_NOTIFY_EDIT_KILLFOCUS);
    }
    RedrawParent(TRUE);
}

void CWVPControlEdit::OnSetFocus(HWND hWndOld)
{
    // A shown hint must be removed before the text is recorded below, because Escape puts that
    // recorded text back.
    if (m_text.ClearShownHint(m_pEdit) && m_pEdit)
        m_pEdit->UpdateCharFormat();
    m_strTextOnFocus = GetEditText();
    if (m_pParent)
    {
        // Only the first field to gain focus records where it came from, so a move from one field
        // to the next does not overwrite the window to return to.
        if (!m_pParent->GetSavedFocus())
            m_pParent->SetSavedFocus(hWndOld ? hWndOld : m_pParent->GetSite());
        m_pParent->SetPopuped(-1);
    }
    SetFocused(TRUE);
    if (m_pAutoCompleteWnd)
        m_pAutoCompleteWnd->SetWatching(TRUE);
}

void CWVPControlEdit::OnKillFocus()
{
    ShowHintIfEmpty();
    SetFocused(FALSE);
    if (m_pAutoCompleteWnd)
        m_pAutoCompleteWnd->SetWatching(FALSE);
}

BOOL CWVPControlEdit::ActivateByKeyboard()
{
    if (m_pParent)
        m_pParent->HideKeyboardTips();
    SetFocused(TRUE);
    return TRUE;
}

void CWVPControlEdit::OnMouseHover()
{
    // A focused field holds a lock, so hovering over this control does nothing while someone is
    // typing.
    CWVPMouseManager* pMouse = WVPMouseManagerNA();
    if (pMouse && pMouse->IsLocked())
        return;
    CWVPControl::OnMouseHover();
}

BOOL CWVPControlEdit::OnSetSelected(int state)
{
    const BOOL changed = CWVPControl::OnSetSelected(state);
    // Losing the selection on the bar also ends the focus, which keeps the two states together.
    if (!state)
        SetFocused(FALSE);
    if (m_pEdit && ::IsWindow(m_pEdit->m_hWnd))
        m_pEdit->UpdateCharFormat();
    return changed;
}

void CWVPControlEdit::OnEditTextChanged()
{
    NotifyOwner(WVP_NOTIFY_EDIT_CHANGED);
}

void CWVPControlEdit::FillCharFormat(CHARFORMAT2W& cf)
{
    m_text.FillCharFormat(cf, m_pEdit);
}

// --- Clicks, keys and spin buttons -------------------------------------------------------------

BOOL CWVPControlEdit::IsSpinnable() const
{
    // A read-only or disabled field may still display the buttons, but neither clicks nor arrow
    // keys change its value.
    return m_bSpinButtons && GetEnabled() && !m_bReadOnly;
}

CRect CWVPControlEdit::GetSpinButtonsRect() const
{
    if (!m_bSpinButtons)
        return CRect(0, 0, 0, 0);
    // A control at (0, 0, 150, 22) has its buttons at (132, 1, 149, 21).
    return CRect(m_rcControl.right - kSpinWidth, m_rcControl.top + 1, m_rcControl.right - 1, m_rcControl.bottom - 1);
}

void CWVPControlEdit::OnClick(BOOL keyboard, CPoint pt)
{
    if (IsCustomizeMode())
    {
        if (m_pParent)
        {
            m_pParent->SetPopuped(-1);
            m_pParent->SetSelected(-1);
        }
        return;
    }
    if (!m_pEdit || !::IsWindow(m_pEdit->m_hWnd))
        return;
    if (keyboard)
    {
        // From the keyboard the first activation moves the focus into the field and a further one,
        // with the focus already there, executes it.
        if (::GetFocus() == m_pEdit->m_hWnd)
            OnExecute();
        else
            m_pEdit->SetFocus();
        return;
    }
    if (IsSpinnable() && GetSpinButtonsRect().PtInRect(pt))
    {
        TrackSpinButton(pt);
        return;
    }
    m_pEdit->SetFocus();
}

void CWVPControlEdit::OnMouseMove(CPoint pt)
{
    if (!m_bSpinButtons || !GetEnabled() || !m_nSelected)
        return;
    const CRect rc = GetSpinButtonsRect();
    int state = m_nSelected;
    // The upper half means up and the middle line already belongs to down: with buttons from 1 to
    // 21, y 10 selects up and y 11 down.
    if (rc.PtInRect(pt))
        state = pt.y < rc.CenterPoint().y ? WVP_SELECTED_SPINUP : WVP_SELECTED_SPINDOWN;
    else if (m_nSelected == WVP_SELECTED_SPINUP || m_nSelected == WVP_SELECTED_SPINDOWN)
        state = 1;
    if (state != m_nSelected)
    {
        m_nSelected = state;
        RedrawParent(FALSE);
    }
}

namespace
{
// The spin buttons' pressed loop: the held button repeats, faster the longer it is held (by the
// capture loop's clock).
class CSpinLoop : public CWVPCaptureLoop
{
  public:
    CSpinLoop(CWVPControlEdit* pControl, HWND hBar, BOOL up, CRect rcHalf)
        : CWVPCaptureLoop(hBar), m_pControl(pControl), m_bUp(up), m_rcHalf(rcHalf), m_dwStart(Now()), m_bFirstTick(TRUE)
    {
    }

    // The step after the button has been held for the given time: 1, then 5, then 20.
    static int StepForElapsed(DWORD elapsed)
    {
        // The millisecond count is divided by 1024 as an approximate second: up to 2047 the step
        // is 1, from 2048 it is 5 and from 5120 it is 20.
        const DWORD seconds = elapsed / 1024;
        return seconds < 2 ? 1 : seconds < 5 ? 5 : 20;
    }

  protected:
    BOOL OnMessage(MSG& msg) override
    {
        switch (msg.message)
        {
        case WM_LBUTTONUP:
            Stop();
            return TRUE;
        case WM_MOUSEMOVE: {
            if (msg.hwnd != GetWindow())
                return TRUE;
            const CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            const int state = m_rcHalf.PtInRect(pt) ? (m_bUp ? WVP_SELECTED_SPINUP : WVP_SELECTED_SPINDOWN) : 0;
            // Only entering or leaving the pressed half matters, not each move within it. The hold
            // time restarts on either, so after a return the steps begin at 1 again.
            if ((state != 0) != (m_pControl->GetSelected() != 0))
            {
                m_pControl->SetSelectedState(state);
                m_pControl->SetPressed(state);
                m_dwStart = Now();
                m_pControl->RedrawParent(FALSE);
            }
            return TRUE;
        }
        case WM_TIMER:
            if (msg.hwnd == GetWindow() && msg.wParam == kSpinTimer)
            {
                // The timer starts with the long first delay. Setting it again under the same id
                // replaces that period with the short one.
                if (m_bFirstTick)
                {
                    m_bFirstTick = FALSE;
                    ::SetTimer(GetWindow(), kSpinTimer, kSpinRepeatDelay, nullptr);
                }
                // With the pointer off the button the timer keeps running, but the value stands
                // still.
                if (m_pControl->GetSelected())
                    m_pControl->OnSpinStep(StepForElapsed(Now() - m_dwStart), m_bUp ? 1 : -1);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
        }
    }

  private:
    CWVPControlEdit* m_pControl;
    BOOL m_bUp;
    CRect m_rcHalf;
    DWORD m_dwStart;
    BOOL m_bFirstTick;
};
} // namespace

void CWVPControlEdit::TrackSpinButton(CPoint pt)
{
    if (!m_pParent || !m_pParent->GetSafeHwnd())
        return;
    CRect rcHalf = GetSpinButtonsRect();
    // Tracking covers only the half that was pressed, so sliding onto the other half pauses the
    // repeat and does not reverse it.
    const int middle = rcHalf.CenterPoint().y;
    const BOOL up = pt.y < middle;
    if (up)
        rcHalf.bottom = middle;
    else
        rcHalf.top = middle;
    m_pParent->SetSelected(-1);
    m_pParent->SetSelected(m_nIndex);
    const int state = up ? WVP_SELECTED_SPINUP : WVP_SELECTED_SPINDOWN;
    m_nPressed = state;
    m_nSelected = state;
    RedrawParent(FALSE);
    // The first step comes at once with the press; the timer adds the later ones.
    OnSpinStep(1, up ? 1 : -1);

    const HWND hBar = m_pParent->GetSafeHwnd();
    ::SetTimer(hBar, kSpinTimer, kSpinFirstDelay, nullptr);
    {
        CSpinLoop loop(this, hBar, up, rcHalf);
        loop.Run();
    }
    ::KillTimer(hBar, kSpinTimer);
    m_nPressed = 0;
    if (::GetCapture() == hBar)
        ::ReleaseCapture();
    RedrawParent(FALSE);
    // The parent is tested again because each step notifies the owner, who may have taken the
    // control off its bar meanwhile.
    if (m_pParent && m_pParent->GetPosition() != kPopupPosition)
        m_pParent->SetTrackingMode(0, FALSE, FALSE);
}

int AFX_CDECL WVPParseSpinValue(LPCWSTR text)
{
    // A leading sign and decimal digits, read no further than the text's end; anything else is 0.
    if (!text)
        return 0;
    LPCWSTR p = text;
    while (*p == L' ' || *p == L'\t')
        ++p;
    BOOL negative = FALSE;
    if (*p == L'-' || *p == L'+')
        negative = *p++ == L'-';
    long long value = 0;
    BOOL digits = FALSE;
    while (*p >= L'0' && *p <= L'9')
    {
        digits = TRUE;
        // Adding stops once the limit is reached, so long digit strings cannot overflow the 64-bit
        // value, though the remaining digits are still skipped. The text 99999999999 grows to
        // 9999999999 and is then cut to 2147483647.
        if (value < 0x7fffffffLL)
            value = value * 10 + (*p - L'0');
        ++p;
    }
    // Text without digits after the optional sign gives 0, while "-12abc" gives -12.
    if (!digits)
        return 0;
    if (value > 0x7fffffffLL)
        value = 0x7fffffffLL;
    return int(negative ? -value : value);
}

void CWVPControlEdit::OnSpinStep(int step, int direction)
{
    if (step <= 0)
        step = 1;
    NMWVPSPIN record = {};
    record.hdr.pControl = this;
    record.delta = step * direction;
    // The owner sees the signed step first. A nonzero answer means it dealt with the step, and the
    // text stays as it is.
    if (NotifyOwnerEx(direction > 0 ? WVP_NOTIFY_EDIT_SPINUP : WVP_NOTIFY_EDIT_SPINDOWN, &record.hdr.hdr))
        return;
    long long value = WVPParseSpinValue(GetEditText());
    value += step * direction;
    // Moves on in the same direction to a multiple of the step. With step 5, 12 goes up over 17 to
    // 20 and down over 7 to 5; with step 1 the loop never runs.
    while (value % step != 0)
        value += direction;
    // The limits are applied after the rounding, so a result at the limit need not be a multiple
    // of the step. They also keep the text within 11 characters, which fits the buffer.
    if (value > 0x7fffffffLL)
        value = 0x7fffffffLL;
    if (value < -0x7fffffffLL)
        value = -0x7fffffffLL;
    WCHAR buffer[16];
    ::wsprintfW(buffer, L"%i", int(value));
    SetEditText(buffer);
    NotifyOwner(WVP_NOTIFY_EXECUTE);
}

BOOL CWVPControlEdit::OnHookKeyDown(UINT key)
{
    if (!m_bFocused || !m_pEdit || !::IsWindow(m_pEdit->m_hWnd))
        return 0;
    // Tested before any key is looked at, so Escape or Return cannot act on the field while an
    // input method composition is open.
    if (m_pEdit->IsComposing())
        return 2;
    switch (key)
    {
    case VK_TAB:
    case VK_RETURN:
        return 0;
    case VK_ESCAPE: {
        // Puts back the text recorded by OnSetFocus and leaves the field. On a popup the key is
        // reported as used, elsewhere as 0.
        SetEditText(m_strTextOnFocus);
        SetFocused(FALSE);
        return m_pParent && m_pParent->GetType() == wvpBarTypePopup ? 1 : 0;
    }
    default:
        break;
    }
    // AltGr arrives as Ctrl and Alt together, so requiring Ctrl to be up keeps characters typed
    // with AltGr away from the frame's accelerators.
    if (::GetKeyState(VK_MENU) < 0 && ::GetKeyState(VK_CONTROL) >= 0)
    {
        CWVPCommandBarManager* pManager = m_pParent ? m_pParent->GetCommandBars() : nullptr;
        if (pManager && pManager->OnFrameAccel(key))
            return 1;
    }
    // Spinning comes before the auto-completion list, so in a spinnable field the up and down keys
    // do not reach that list.
    if ((key == VK_UP || key == VK_DOWN) && IsSpinnable())
    {
        OnSpinStep(1, key == VK_UP ? 1 : -1);
        if (::GetFocus() == m_pEdit->m_hWnd)
            m_pEdit->SetSel(0, -1);
        return 1;
    }
    if (m_pAutoCompleteWnd && m_pAutoCompleteWnd->ForwardKeyToDropDown(key))
        return 1;
    return m_pEdit->ProcessEditKey(key);
}

// --- Shell auto-completion ---------------------------------------------------------------------

void CWVPControlEdit::SetShellAutoComplete(DWORD flags)
{
    // The flags are remembered even when there is no window yet. An existing helper is removed
    // first, so a call with 0 switches the completion off on this side.
    m_dwShellAutoCompleteFlags = flags;
    delete m_pAutoCompleteWnd;
    m_pAutoCompleteWnd = nullptr;
    if (!flags || !m_pEdit || !::IsWindow(m_pEdit->m_hWnd))
        return;
    m_pAutoCompleteWnd = new CWVPControlComboBoxAutoCompleteWnd(m_pEdit->m_hWnd);
    // If the shell refuses, the helper is dropped again. A non-null m_pAutoCompleteWnd therefore
    // means that completion was set up, which the focus and key handling rely on.
    if (!CWVPControlComboBoxAutoCompleteWnd::ApplyShellAutoComplete(m_pEdit->m_hWnd, flags))
    {
        delete m_pAutoCompleteWnd;
        m_pAutoCompleteWnd = nullptr;
    }
}
