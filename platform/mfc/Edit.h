// CEdit: single- and multi-line edit controls.
#pragma once

#include "platform/mfc/Wnd.h"

// Turns calls into edit control messages. Text, selection and undo state live in the control, so
// the window must exist first.
class CEdit : public CWnd
{
    DECLARE_DYNAMIC(CEdit)
  public:
    CEdit()
    {
    }
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    BOOL CanUndo() const
    {
        return (BOOL)SendMessage(EM_CANUNDO);
    }
    int GetLineCount() const
    {
        return (int)SendMessage(EM_GETLINECOUNT);
    }
    BOOL GetModify() const
    {
        return (BOOL)SendMessage(EM_GETMODIFY);
    }
    void SetModify(BOOL modified = TRUE)
    {
        SendMessage(EM_SETMODIFY, modified);
    }
    void GetRect(LPRECT rect) const
    {
        SendMessage(EM_GETRECT, 0, (LPARAM)rect);
    }
    void SetRect(LPCRECT rect)
    {
        SendMessage(EM_SETRECT, 0, (LPARAM)rect);
    }
    // Start is in the low word and end in the high word; past 65535 the control answers -1, so
    // long texts need the other overload.
    DWORD GetSel() const
    {
        return (DWORD)SendMessage(EM_GETSEL);
    }
    void GetSel(int& start, int& end) const
    {
        SendMessage(EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    }
    // Takes the packed form: MAKELONG(2, 5) selects the characters at 2, 3 and 4. Setting a
    // selection does not scroll by itself, hence the second message.
    void SetSel(DWORD selection, BOOL noScroll = FALSE)
    {
        SendMessage(EM_SETSEL, LOWORD(selection), HIWORD(selection));
        if (!noScroll)
            SendMessage(EM_SCROLLCARET);
    }
    // 0 and -1 select everything; a start of -1 removes the selection.
    void SetSel(int start, int end, BOOL noScroll = FALSE)
    {
        SendMessage(EM_SETSEL, (WPARAM)start, (LPARAM)end);
        if (!noScroll)
            SendMessage(EM_SCROLLCARET);
    }
    // Without a selection the text goes in at the caret.
    void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, canUndo, (LPARAM)text);
    }
    void SetPasswordChar(wchar_t ch)
    {
        SendMessage(EM_SETPASSWORDCHAR, ch);
    }
    wchar_t GetPasswordChar() const
    {
        return (wchar_t)SendMessage(EM_GETPASSWORDCHAR);
    }
    // 0 asks for the control's default maximum, not for an empty field. Text already present is
    // not cut.
    void LimitText(int chars = 0)
    {
        SendMessage(EM_LIMITTEXT, (WPARAM)chars);
    }
    void SetLimitText(UINT max)
    {
        SendMessage(EM_SETLIMITTEXT, max);
    }
    UINT GetLimitText() const
    {
        return (UINT)SendMessage(EM_GETLIMITTEXT);
    }
    int LineFromChar(int index = -1) const
    {
        return (int)SendMessage(EM_LINEFROMCHAR, (WPARAM)index);
    }
    int LineIndex(int line = -1) const
    {
        return (int)SendMessage(EM_LINEINDEX, (WPARAM)line);
    }
    // The message reads its argument as a character index, such as LineIndex(2) returns, not as a
    // line number.
    int LineLength(int line = -1) const
    {
        return (int)SendMessage(EM_LINELENGTH, (WPARAM)line);
    }
    // The buffer's first word carries its capacity in characters, so max must be at least 1. The
    // control adds no terminating null; end the text at the returned count.
    int GetLine(int index, LPWSTR buffer, int max) const
    {
        *(WORD*)buffer = (WORD)max;
        return (int)SendMessage(EM_GETLINE, (WPARAM)index, (LPARAM)buffer);
    }
    // The message takes the horizontal amount first, the reverse of this parameter order.
    void LineScroll(int lines, int chars = 0)
    {
        SendMessage(EM_LINESCROLL, (WPARAM)chars, (LPARAM)lines);
    }
    int GetFirstVisibleLine() const
    {
        return (int)SendMessage(EM_GETFIRSTVISIBLELINE);
    }
    BOOL SetReadOnly(BOOL readOnly = TRUE)
    {
        return (BOOL)SendMessage(EM_SETREADONLY, readOnly);
    }
    void SetMargins(UINT left, UINT right)
    {
        SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right));
    }
    DWORD GetMargins() const
    {
        return (DWORD)SendMessage(EM_GETMARGINS);
    }
    CPoint PosFromChar(UINT index) const
    {
        return CPoint((LPARAM)SendMessage(EM_POSFROMCHAR, index));
    }
    int CharFromPos(CPoint p) const
    {
        return (int)SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(p.x, p.y));
    }
    BOOL Undo()
    {
        return (BOOL)SendMessage(EM_UNDO);
    }
    void EmptyUndoBuffer()
    {
        SendMessage(EM_EMPTYUNDOBUFFER);
    }
    void Clear()
    {
        SendMessage(WM_CLEAR);
    }
    void Copy()
    {
        SendMessage(WM_COPY);
    }
    void Cut()
    {
        SendMessage(WM_CUT);
    }
    void Paste()
    {
        SendMessage(WM_PASTE);
    }
};
