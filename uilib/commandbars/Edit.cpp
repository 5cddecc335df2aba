/*
 * Wraps an edit child that is a rich edit where that library loaded and a plain EDIT otherwise.
 * Choices from the context menu and command messages meet in OnCommand, which turns them into
 * clipboard messages to the window itself, while IsCommandEnabled decides the state of both menu
 * items and command updates. Window messages pass through OnWndMsg first, which tracks input
 * method composition and repairs painting on glass. The composition and text-setting flags are
 * kept for owners to query while they handle change notifications.
 */
#include "uilib/commandbars/Edit.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/foundation/ResourceManager.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CWVPEdit, CEdit)

namespace
{
const DWORD kRightAlignedStyle = 0x1000;
// Rich edits report text changes and keep plain text with multi-level undo.
const LPARAM kRichEventMask = ENM_CHANGE;
const WPARAM kRichTextMode = TM_PLAINTEXT | TM_MULTILEVELUNDO;
// The sizes of the rich edit's character format records, 2.0 and 1.0.
const UINT kCharFormat2Size = sizeof(CHARFORMAT2W);
const UINT kCharFormat1Size = sizeof(CHARFORMATW);
} // namespace

CWVPEdit::CWVPEdit() : m_bComposition(FALSE), m_bGlass(FALSE), m_bSettingText(FALSE)
{
}

namespace
{
// Keeps a right-to-left window's new children from inheriting its mirrored layout while it lives:
// a field's text drawn through a mirrored layout reads backwards ("MP4 (H.264)" as ")H.264( MP4").
class CNoInheritedLayout
{
  public:
    explicit CNoInheritedLayout(HWND parent)
        : m_hParent(parent), m_exStyle(parent ? ::GetWindowLongPtrW(parent, GWL_EXSTYLE) : 0)
    {
        // A cleared handle marks that nothing was changed: there is no parent, it is not mirrored,
        // or it already stops inheritance. The destructor then leaves the window alone.
        if ((m_exStyle & WS_EX_LAYOUTRTL) && !(m_exStyle & WS_EX_NOINHERITLAYOUT))
            ::SetWindowLongPtrW(m_hParent, GWL_EXSTYLE, m_exStyle | WS_EX_NOINHERITLAYOUT);
        else
            m_hParent = nullptr;
    }
    ~CNoInheritedLayout()
    {
        if (m_hParent)
            ::SetWindowLongPtrW(m_hParent, GWL_EXSTYLE, m_exStyle);
    }
    CNoInheritedLayout(const CNoInheritedLayout&) = delete;
    CNoInheritedLayout& operator=(const CNoInheritedLayout&) = delete;

  private:
    HWND m_hParent;
    LONG_PTR m_exStyle;
};
} // namespace

BOOL CWVPEdit::CreateEditWindow(DWORD style, CWnd* pParent)
{
    const WVPRichEditLibrary& rich = WVPRichEdit();
    const CRect empty(0, 0, 0, 0);
    // The field stands where the bar's layout puts it, mirrored or not; its text reads as written.
    CNoInheritedLayout unmirrored(pParent ? pParent->GetSafeHwnd() : nullptr);
    if (rich.hModule && rich.pClassName)
    {
        if (!CreateEx(0, *rich.pClassName, L"", style, empty, pParent, 0))
            return FALSE;
        // A rich edit sends no change notification until its event mask asks for it, and it
        // accepts another text mode only while empty. Both are therefore set before any text goes
        // in.
        SendMessage(EM_SETEVENTMASK, 0, kRichEventMask);
        SendMessage(EM_SETTEXTMODE, kRichTextMode, 0);
        return TRUE;
    }
    return CreateEx(0, L"EDIT", L"", style, empty, pParent, 0);
}

void CWVPEdit::SetEditWindowText(LPCWSTR text)
{
    // The change notification arrives inside the SetWindowTextW call, so the flag has to cover
    // only the emptying. It is down again for the second call, which then reports the real change.
    m_bSettingText = TRUE;
    ::SetWindowTextW(m_hWnd, L"");
    m_bSettingText = FALSE;
    ::SetWindowTextW(m_hWnd, text ? text : L"");
}

BOOL CWVPEdit::IsCommandEnabled(UINT id) const
{
    int start = 0, end = 0;
    GetSel(start, end);
    const BOOL selection = start != end;
    const DWORD style = GetStyle();
    const BOOL writable = !(style & ES_READONLY) && !(style & WS_DISABLED);
    switch (id)
    {
    case WVP_ID_EDIT_COPY:
        return selection;
    case WVP_ID_EDIT_CUT:
        return selection && writable;
    case WVP_ID_EDIT_PASTE:
        // Windows offers CF_TEXT for Unicode text too, by conversion, so this one test covers both
        // forms.
        return writable && ::IsClipboardFormatAvailable(CF_TEXT);
    default:
        return TRUE;
    }
}

BOOL CWVPEdit::OnCmdMsg(UINT id, int code, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Answers only the state query for the three commands; carrying them out is left to OnCommand.
    if (code == CN_UPDATE_COMMAND_UI && pExtra &&
        (id == WVP_ID_EDIT_COPY || id == WVP_ID_EDIT_CUT || id == WVP_ID_EDIT_PASTE))
    {
        static_cast<CCmdUI*>(pExtra)->Enable(IsCommandEnabled(id));
        return TRUE;
    }
    return CEdit::OnCmdMsg(id, code, pExtra, pHandlerInfo);
}

BOOL CWVPEdit::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case WVP_ID_EDIT_COPY:
        SendMessage(WM_COPY);
        return TRUE;
    case WVP_ID_EDIT_CUT:
        SendMessage(WM_CUT);
        return TRUE;
    case WVP_ID_EDIT_PASTE:
        SendMessage(WM_PASTE);
        return TRUE;
    default:
        return CEdit::OnCommand(wParam, lParam);
    }
}

BOOL CWVPEdit::ShowContextMenu(CWVPControl* pControl, CPoint pt)
{
    CString cut;
    // The string serves only to find out whether the program has the menu's texts. This test must
    // come before the mouse lock is lowered, as the early return does not raise it again.
    if (!WVPResourceManager()->LoadString(&cut, WVP_ID_EDIT_CUT))
        return FALSE;
    CWVPCommandBar* pBar = pControl ? pControl->GetParent() : nullptr;
    CWVPMouseManager* pMouse = WVPMouseManager();
    pMouse->m_nLock--;
    ClientToScreen(&pt);
    MSG pending;
    // A selection message still waiting in the queue means that the selection is not up to date.
    // The whole text is selected now, so that Cut and Copy get the right state below; the message
    // itself stays queued.
    if (::PeekMessageW(&pending, m_hWnd, EM_SETSEL, EM_SETSEL, PM_NOREMOVE))
        SetSel(0, -1, TRUE);

    CWVPPopupBar* pPopup = CWVPPopupBar::CreatePopupBar(pBar ? pBar->GetCommandBars() : nullptr);
    static const UINT kCommands[] = {WVP_ID_EDIT_CUT, WVP_ID_EDIT_COPY, WVP_ID_EDIT_PASTE};
    for (UINT id : kCommands)
    {
        CWVPControl* pButton = pPopup->GetControls()->AddByType(wvpControlButton, int(id));
        pButton->SetEnabled(IsCommandEnabled(id));
        pButton->SetFlags(pButton->GetFlags() | WVP_CONTROLFLAG_MANUALUPDATE);
    }
    pPopup->m_bHideCaret = FALSE;
    UINT flags = WVP_TRACK_RECURSE | WVP_TRACK_NONOTIFY | WVP_TRACK_RETURNCMD;
    if (pBar && pBar->GetSafeHwnd() && (pBar->GetExStyle() & (WS_EX_LAYOUTRTL | kRightAlignedStyle)))
        flags |= WVP_TRACK_RIGHTALIGN;
    // The choice comes back as the result instead of as a message, and 0 means nothing was chosen.
    // The menu runs its own message loop, so the edit window may be gone by the time it returns.
    const int command = CWVPPopupBar::TrackPopupBar(pPopup, flags, pt.x, pt.y, m_hWnd);
    if (command > 0 && ::IsWindow(m_hWnd))
        OnCommand(WPARAM(command), 0);

    pMouse->m_nLock++;
    pPopup->InternalRelease();
    if (pBar && pBar->GetSafeHwnd())
        pBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    return TRUE;
}

int CWVPEdit::ProcessEditKey(UINT key)
{
    const BOOL control = ::GetKeyState(VK_CONTROL) < 0;
    const BOOL clipboardKey = control && (key == 'C' || key == 'V' || key == 'X' || key == 'Z');
    // The range from VK_PRIOR to VK_DELETE takes in Page Up and Down, End, Home, the arrows and
    // Insert as well as Delete.
    if (clipboardKey || key == VK_BACK || (key >= VK_PRIOR && key <= VK_DELETE))
    {
        // IsDialogMessageW translates and dispatches the message built here. Its result is not
        // looked at: the key counts as taken by its kind alone.
        MSG msg = {m_hWnd, WM_KEYDOWN, WPARAM(key), 0, 0, {0, 0}};
        ::IsDialogMessageW(m_hWnd, &msg);
        return 1;
    }
    return 2;
}

BOOL CWVPEdit::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // These cases are answered ahead of the message map, so map handlers for them in a derived
    // class would not run. The window's own procedure goes first, and the extra work follows it.
    switch (message)
    {
    case WM_PAINT:
        *pResult = DefWindowProc(message, wParam, lParam);
        // GDI drawing leaves the alpha of its pixels at zero, which glass shows as transparent, so
        // the client area is made opaque after the text is drawn.
        if (m_bGlass)
        {
            CClientDC dc(this);
            CRect rc;
            GetClientRect(rc);
            CWVPPaintManager::MakeOpaque(&dc, rc);
        }
        return TRUE;
    case WM_IME_STARTCOMPOSITION:
        *pResult = DefWindowProc(message, wParam, lParam);
        m_bComposition = TRUE;
        return TRUE;
    case WM_IME_ENDCOMPOSITION:
        *pResult = DefWindowProc(message, wParam, lParam);
        m_bComposition = FALSE;
        return TRUE;
    default:
        return CEdit::OnWndMsg(message, wParam, lParam, pResult);
    }
}

void CWVPEdit::ApplyCharFormat(CHARFORMAT2W& cf)
{
    // The size tells the control which record it is given. The shorter 1.0 record ends before the
    // background colour, which is why that goes in a message of its own.
    cf.cbSize = WVPRichEdit().bRich20 ? kCharFormat2Size : kCharFormat1Size;
    SendMessage(EM_SETCHARFORMAT, 0, LPARAM(&cf));
    SendMessage(EM_SETBKGNDCOLOR, 0, LPARAM(cf.crBackColor));
}

BOOL CWVPEdit::PasteFirstLine()
{
    if (!::OpenClipboard(m_hWnd))
        return FALSE;
    CString line;
    BOOL found = FALSE;
    HANDLE hData = ::GetClipboardData(CF_UNICODETEXT);
    if (hData)
    {
        const SIZE_T bytes = ::GlobalSize(hData);
        LPCWSTR text = static_cast<LPCWSTR>(::GlobalLock(hData));
        if (text)
        {
            // Up to the first NUL or line break, and never past the clipboard block.
            const SIZE_T limit = bytes / sizeof(WCHAR);
            SIZE_T length = 0;
            while (length < limit && text[length] && text[length] != L'\r' && text[length] != L'\n')
                ++length;
            // Copied while the block is locked, because the memory belongs to the clipboard. Text
            // that starts with a line break gives an empty line that still counts as found, and
            // pasting it just removes the selection.
            line = CString(text, int(length));
            found = TRUE;
            ::GlobalUnlock(hData);
        }
    }
    ::CloseClipboard();
    if (!found)
        return FALSE;
    // Not beyond the field's limit (a rich edit would take the whole text from a replacement).
    int start = 0, end = 0;
    GetSel(start, end);
    // The selected text is about to be replaced, so it does not count. With a limit of 10, 8
    // characters in the field and 3 selected, 5 are kept and 5 more fit.
    const int kept = ::GetWindowTextLengthW(m_hWnd) - (end - start);
    const int room = std::max(0, int(GetLimitText()) - kept);
    if (line.GetLength() > room)
        line = line.Left(room);
    // TRUE lets the user undo the paste.
    ReplaceSel(line, TRUE);
    return TRUE;
}
