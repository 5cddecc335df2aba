/*
 * Holds a field's text with or without an edit window, and shows a hint as ordinary window text
 * while the field is empty. Reads go through GetDisplayed, which serves m_strText until Store
 * marks it stale; writes go through SetDisplayed, which brings window and cache into step. An
 * owner therefore has to call Store after the window's text changes, or reads keep returning the
 * old text. The hint is recognised by comparison alone, so typed text equal to it counts as empty.
 */
#include "uilib/commandbars/EditFieldText.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/Edit.h"
#include "uilib/commandbars/PaintManager.h"

namespace
{
// The code page of UTF-16 for the rich edit's text messages.
const UINT kUnicodeCodePage = 1200;
} // namespace

CWVPEditFieldText::CWVPEditFieldText(CWVPControl* pOwner, BOOL hintNeedsWindow)
    : m_pOwner(pOwner), m_bHintNeedsWindow(hintNeedsWindow), m_bStale(TRUE)
{
}

BOOL CWVPEditFieldText::HasWindow(const CWVPEdit* pEdit)
{
    return pEdit && ::IsWindow(pEdit->m_hWnd);
}

CString CWVPEditFieldText::GetDisplayed(const CWVPEdit* pEdit) const
{
    // Without a window, or with the cache still current, the stored text is the answer.
    if (!HasWindow(pEdit) || !m_bStale)
        return m_strText;
    CWVPEdit* pWindow = const_cast<CWVPEdit*>(pEdit);
    const WVPRichEditLibrary& rich = WVPRichEdit();
    if (rich.hModule && rich.bRich20)
    {
        GETTEXTLENGTHEX length = {GTL_NUMCHARS | GTL_PRECISE, kUnicodeCodePage};
        const int chars = int(pWindow->SendMessage(EM_GETTEXTLENGTHEX, WPARAM(&length), 0));
        CString text;
        if (chars > 0)
        {
            GETTEXTEX get = {};
            // The size is in bytes and includes the closing null: 5 characters need (5 + 1) * 2 =
            // 12.
            get.cb = DWORD((chars + 1) * sizeof(WCHAR));
            get.flags = GT_DEFAULT;
            get.codepage = kUnicodeCodePage;
            LPWSTR buffer = text.GetBuffer(chars + 1);
            buffer[0] = 0;
            pWindow->SendMessage(EM_GETTEXTEX, WPARAM(&get), LPARAM(buffer));
            buffer[chars] = 0;
            text.ReleaseBuffer();
        }
        m_strText = text;
    }
    else
        pWindow->GetWindowText(m_strText);
    m_bStale = FALSE;
    return m_strText;
}

void CWVPEditFieldText::SetDisplayed(CWVPEdit* pEdit, LPCWSTR text)
{
    // The copy is needed because Restore passes the buffer of m_strText itself, which GetDisplayed
    // may overwrite below.
    const CString value = text ? text : L"";
    if (HasWindow(pEdit))
    {
        // Compared with the window itself: text set before the window existed is not in it yet.
        m_bStale = TRUE;
        // Equal text is not written again, which spares the window a needless change notification.
        if (GetDisplayed(pEdit) != value)
            pEdit->SetEditWindowText(value);
    }
    m_strText = value;
    m_bStale = FALSE;
}

CString CWVPEditFieldText::GetHint() const
{
    // The field's own hint wins over the one from its action.
    if (!m_strHint.IsEmpty())
        return m_strHint;
    CWVPControlAction* pAction = m_pOwner->GetAction();
    return pAction ? pAction->GetEditHint() : CString();
}

BOOL CWVPEditFieldText::IsHint(const CString& text, const CWVPEdit* pEdit) const
{
    if (m_bHintNeedsWindow && !pEdit)
        return FALSE;
    const CString hint = GetHint();
    return !hint.IsEmpty() && text == hint;
}

BOOL CWVPEditFieldText::IsHintShown(const CWVPEdit* pEdit) const
{
    return IsHint(GetDisplayed(pEdit), pEdit);
}

CString CWVPEditFieldText::GetEdit(const CWVPEdit* pEdit) const
{
    const CString text = GetDisplayed(pEdit);
    return IsHint(text, pEdit) ? CString() : text;
}

void CWVPEditFieldText::SetEdit(CWVPEdit* pEdit, LPCWSTR text)
{
    if (text && *text)
        SetDisplayed(pEdit, text);
    else
        SetDisplayed(pEdit, m_bHintNeedsWindow && !pEdit ? L"" : LPCWSTR(GetHint()));
}

void CWVPEditFieldText::SetHint(CWVPEdit* pEdit, LPCWSTR hint)
{
    // The old hint must go while GetHint still returns it; once m_strHint has changed, the shown
    // text would pass for the user's.
    ClearShownHint(pEdit);
    m_strHint = hint ? hint : L"";
    ShowHintIfEmpty(pEdit);
}

BOOL CWVPEditFieldText::ShowHintIfEmpty(CWVPEdit* pEdit)
{
    if (m_bHintNeedsWindow && !pEdit)
        return FALSE;
    const CString hint = GetHint();
    // A field with the focus stays empty, so that the user does not type into the hint.
    if (hint.IsEmpty() || !GetDisplayed(pEdit).IsEmpty() || (pEdit && ::GetFocus() == pEdit->m_hWnd))
        return FALSE;
    SetDisplayed(pEdit, hint);
    return TRUE;
}

BOOL CWVPEditFieldText::ClearShownHint(CWVPEdit* pEdit)
{
    if (!IsHintShown(pEdit))
        return FALSE;
    SetDisplayed(pEdit, L"");
    return TRUE;
}

void CWVPEditFieldText::Restore(CWVPEdit* pEdit)
{
    // Brings a newly made window up to date with the stored text. A stored hint is passed as
    // empty, so that SetEdit chooses the hint afresh.
    SetEdit(pEdit, m_strText.IsEmpty() || IsHint(m_strText, pEdit) ? L"" : LPCWSTR(m_strText));
}

void CWVPEditFieldText::Store(const CWVPEdit* pEdit)
{
    if (!HasWindow(pEdit))
        return;
    // Marking the cache stale forces GetDisplayed to read the window; its result is dropped
    // because the call is made for the cache.
    m_bStale = TRUE;
    GetDisplayed(pEdit);
}

void CWVPEditFieldText::FillCharFormat(CHARFORMAT2W& cf, const CWVPEdit* pEdit) const
{
    ::ZeroMemory(&cf, sizeof(cf));
    cf.dwMask = CFM_COLOR | CFM_BACKCOLOR;
    // The hint is ordinary text in the window, so grey is what sets it apart from typed text.
    const BOOL grey = !m_pOwner->GetEnabled() || IsHintShown(pEdit);
    cf.crTextColor = ::GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    CWVPPaintManager* pPaintManager = m_pOwner->GetPaintManager();
    cf.crBackColor = pPaintManager ? pPaintManager->GetEditBackColor(m_pOwner) : ::GetSysColor(COLOR_WINDOW);
}
