#include "uilib/foundation/ScriptEdit.h"

#include <commctrl.h>

#include <algorithm>
#include <new>
#include <vector>

#include "uilib/foundation/ScriptText.h"

namespace
{
const UINT_PTR kSubclassId = 0x52575345; // "RWSE"
const UINT kLineFormat = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_LEFT | DT_TOP;

struct EditState
{
    CWVPScriptText text;
};

HFONT FieldFont(HWND edit)
{
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0));
    return font ? font : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
}

std::vector<WCHAR> FieldText(HWND edit)
{
    const int length = ::GetWindowTextLengthW(edit);
    std::vector<WCHAR> text(size_t(std::max(length, 0)) + 1, 0);
    if (length > 0)
        ::GetWindowTextW(edit, text.data(), int(text.size()));
    return text;
}

// Where the field puts a letter (as EM_POSFROMCHAR gives it); false for none.
bool LetterPosition(HWND edit, int index, POINT& at)
{
    const LRESULT position = ::SendMessageW(edit, EM_POSFROMCHAR, WPARAM(index), 0);
    if (position == -1)
        return false;
    at = {short(LOWORD(position)), short(HIWORD(position))};
    return true;
}

void Paint(HWND edit, HDC dc, EditState& state)
{
    RECT client = {};
    ::GetClientRect(edit, &client);
    // The ground and the text colour as the field's parent gives them to a read-only field.
    HWND parent = ::GetParent(edit);
    HBRUSH ground = parent
                        ? reinterpret_cast<HBRUSH>(::SendMessageW(parent, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(edit)))
                        : nullptr;
    if (!ground)
        ground = reinterpret_cast<HBRUSH>(::DefWindowProcW(parent, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(edit)));
    if (ground)
        ::FillRect(dc, &client, ground);
    if (!::IsWindowEnabled(edit))
        ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
    RECT format = client;
    ::SendMessageW(edit, EM_GETRECT, 0, LPARAM(&format));
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, format.left, format.top, format.right, format.bottom);
    ::SetBkMode(dc, TRANSPARENT);
    HFONT font = FieldFont(edit);
    TEXTMETRICW metrics = {};
    HGDIOBJ old = ::SelectObject(dc, font);
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    const std::vector<WCHAR> text = FieldText(edit);
    const int length = ::lstrlenW(text.data());
    const bool multiline = (::GetWindowLongW(edit, GWL_STYLE) & ES_MULTILINE) != 0;
    const int lines = multiline ? int(::SendMessageW(edit, EM_GETLINECOUNT, 0, 0)) : 1;
    const int first = multiline ? int(::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0)) : 0;
    DWORD selStart = 0, selEnd = 0;
    ::SendMessageW(edit, EM_GETSEL, WPARAM(&selStart), LPARAM(&selEnd));
    const bool selectionShown =
        selStart != selEnd && (::GetFocus() == edit || (::GetWindowLongW(edit, GWL_STYLE) & ES_NOHIDESEL));
    for (int line = first; line < lines; ++line)
    {
        const int start = multiline ? int(::SendMessageW(edit, EM_LINEINDEX, WPARAM(line), 0)) : 0;
        const int count = multiline ? int(::SendMessageW(edit, EM_LINELENGTH, WPARAM(start), 0)) : length;
        POINT at = {};
        if (start < 0 || start > length || !LetterPosition(edit, start, at))
            break;
        if (at.y >= format.bottom)
            break;
        const WCHAR* letters = text.data() + start;
        const int shown = std::min(count, length - start);
        RECT area = {at.x, at.y, format.right, at.y + metrics.tmHeight};
        state.text.Draw(dc, font, letters, shown, &area, kLineFormat);
        const int from = std::max(int(selStart), start) - start, to = std::min(int(selEnd), start + shown) - start;
        if (selectionShown && from < to)
        {
            // The selected letters again, in the highlight's colours over the highlight.
            RECT mark = {at.x + state.text.Measure(dc, font, letters, from).cx, at.y,
                         at.x + state.text.Measure(dc, font, letters, to).cx, at.y + metrics.tmHeight};
            ::FillRect(dc, &mark, ::GetSysColorBrush(COLOR_HIGHLIGHT));
            const int inner = ::SaveDC(dc);
            ::IntersectClipRect(dc, mark.left, mark.top, mark.right, mark.bottom);
            const COLORREF colour = ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
            state.text.Draw(dc, font, letters, shown, &area, kLineFormat);
            ::SetTextColor(dc, colour);
            ::RestoreDC(dc, inner);
        }
    }
    ::RestoreDC(dc, saved);
}

// The messages by which the field changes its selection or shows or hides it.
bool MovesSelection(UINT message)
{
    switch (message)
    {
    case EM_SETSEL:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_TIMER:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return true;
    default:
        return false;
    }
}

// The field repaints a changed selection only as far as its own measure of the letters reaches,
// short of where the runs are drawn (Chinese letters among Latin ones): the whole field is
// repainted when the selection changes or is shown or hidden.
LRESULT SelectionFollowed(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD before[2] = {}, after[2] = {};
    ::SendMessageW(edit, EM_GETSEL, WPARAM(&before[0]), LPARAM(&before[1]));
    const LRESULT result = ::DefSubclassProc(edit, message, wParam, lParam);
    if (!::IsWindow(edit))
        return result;
    ::SendMessageW(edit, EM_GETSEL, WPARAM(&after[0]), LPARAM(&after[1]));
    const bool shownOrHidden = (message == WM_SETFOCUS || message == WM_KILLFOCUS) && before[0] != before[1];
    if (shownOrHidden || before[0] != after[0] || before[1] != after[1])
        ::InvalidateRect(edit, nullptr, FALSE);
    return result;
}

// The field places its caret by its own measure of the letters, not where the runs are drawn: a
// caret there would stand over the letters (over the first letter of a log's text). A focused
// field hides the caret it makes on taking the focus or a new font; losing the focus destroys it.
void HideFieldCaret(HWND edit)
{
    if (::GetFocus() == edit)
        ::HideCaret(edit);
}

LRESULT CALLBACK ScriptEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    EditState* state = reinterpret_cast<EditState*>(data);
    try
    {
        switch (message)
        {
        case WM_PAINT: {
            PAINTSTRUCT paint = {};
            HDC dc = wParam ? HDC(wParam) : ::BeginPaint(edit, &paint);
            if (dc)
                Paint(edit, dc, *state);
            if (!wParam)
                ::EndPaint(edit, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            Paint(edit, HDC(wParam), *state);
            return 0;
        case WM_ERASEBKGND:
            return 1; // the paint lays the ground
        case WM_SETFONT: {
            const LRESULT result = ::DefSubclassProc(edit, message, wParam, lParam);
            HideFieldCaret(edit);
            return result;
        }
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(edit, ScriptEditProc, kSubclassId);
            delete state;
            break;
        default:
            if (MovesSelection(message))
            {
                const LRESULT result = SelectionFollowed(edit, message, wParam, lParam);
                if (message == WM_SETFOCUS)
                    HideFieldCaret(edit);
                return result;
            }
            break;
        }
    }
    catch (...)
    {
    }
    return ::DefSubclassProc(edit, message, wParam, lParam);
}
} // namespace

bool CWVPScriptEdit::Attach(HWND edit)
{
    if (!edit || !::IsWindow(edit) || IsAttached(edit))
        return false;
    EditState* state = new (std::nothrow) EditState;
    if (!state)
        return false;
    if (!::SetWindowSubclass(edit, ScriptEditProc, kSubclassId, DWORD_PTR(state)))
    {
        delete state;
        return false;
    }
    HideFieldCaret(edit);
    ::InvalidateRect(edit, nullptr, TRUE);
    return true;
}

bool CWVPScriptEdit::IsAttached(HWND edit)
{
    DWORD_PTR data = 0;
    return edit && ::GetWindowSubclass(edit, ScriptEditProc, kSubclassId, &data) != FALSE;
}

SIZE CWVPScriptEdit::Measure(HWND edit, const WCHAR* text, int length)
{
    DWORD_PTR data = 0;
    SIZE size = {};
    HDC dc = ::GetDC(edit);
    if (!dc)
        return size;
    if (edit && ::GetWindowSubclass(edit, ScriptEditProc, kSubclassId, &data) && data)
        size = reinterpret_cast<EditState*>(data)->text.Measure(dc, FieldFont(edit), text, length);
    else
    {
        HGDIOBJ old = ::SelectObject(dc, FieldFont(edit));
        ::GetTextExtentPoint32W(dc, text, length, &size);
        ::SelectObject(dc, old);
    }
    ::ReleaseDC(edit, dc);
    return size;
}
