#pragma once
// The text of a bar field that has an edit window (the edit field and the editable combo box): the
// control's copy of the window text, which survives the window, and the grey hint that the window
// holds while the field is empty and unfocused. Every reader treats a text equal to the hint as
// empty. Each field owns one and passes its edit window (null while it has none) to each call.
#include "platform/mfc/Mfc.h"
#include <richedit.h>

class CWVPControl;
class CWVPEdit;

// The style bits a saved field keeps for its edit window: the edit control's own (ES_*); window
// styles from a stream (WS_POPUP, WS_MAXIMIZE...) would make the field's window something else.
const DWORD WVP_SAVED_EDIT_STYLES = 0xFFFF;

class CWVPEditFieldText
{
  public:
    // hintNeedsWindow: only a field with an edit window object shows the hint (a combo box that is
    // a drop-down list draws the hint itself and never holds it as its text).
    CWVPEditFieldText(CWVPControl* pOwner, BOOL hintNeedsWindow);

    // The window's text, read into the copy first when it changed since the last read.
    CString GetDisplayed(const CWVPEdit* pEdit) const;
    // Replaces the window's text when it differs, and the copy.
    void SetDisplayed(CWVPEdit* pEdit, LPCWSTR text);
    // The displayed text, empty when it is the hint.
    CString GetEdit(const CWVPEdit* pEdit) const;
    // An empty text shows the hint; any other is displayed unchanged.
    void SetEdit(CWVPEdit* pEdit, LPCWSTR text);
    // The field's own hint, else its action's, else empty.
    CString GetHint() const;
    BOOL IsHint(const CString& text, const CWVPEdit* pEdit) const;
    BOOL IsHintShown(const CWVPEdit* pEdit) const;
    // Takes a shown old hint out, stores the new one and shows it when the field is empty.
    void SetHint(CWVPEdit* pEdit, LPCWSTR hint);
    // Shows the hint when the field is empty and its window does not have the focus; TRUE when it
    // did (the window's colours then need refreshing).
    BOOL ShowHintIfEmpty(CWVPEdit* pEdit);
    // Takes a shown hint out of the field; TRUE when there was one.
    BOOL ClearShownHint(CWVPEdit* pEdit);
    // The text a new or moved window shows: the stored text, or the hint for an empty one.
    void Restore(CWVPEdit* pEdit);
    // Takes the window's text into the copy (its destruction keeps the text).
    void Store(const CWVPEdit* pEdit);
    void MarkStale()
    {
        m_bStale = TRUE;
    }
    // The window's colours: grey text while disabled or showing the hint, the paint manager's edit
    // background.
    void FillCharFormat(CHARFORMAT2W& cf, const CWVPEdit* pEdit) const;

    // "EditHint": the field's own hint.
    CString m_strHint;

  private:
    static BOOL HasWindow(const CWVPEdit* pEdit);

    CWVPControl* m_pOwner;
    BOOL m_bHintNeedsWindow;
    mutable CString m_strText;
    mutable BOOL m_bStale;
};
