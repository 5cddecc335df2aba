/*
 * Subclasses a tooltip window so that its text is painted by runs and its size is measured by the
 * same runs. Attach makes one TipState per window; ScriptTipProc receives it with each message and
 * frees it when the window goes. A size change is caught before it takes effect: FitText writes
 * the new size, then PlaceOnWorkArea moves the result onto the screen. Text, font, colours and
 * margins are asked of the control each time, so of the tip's own settings only the title and
 * balloon flags are kept here.
 */
#include "uilib/foundation/ScriptTip.h"

#include <commctrl.h>

#include <algorithm>
#include <new>
#include <vector>

#include "uilib/foundation/ScriptText.h"
#include "uilib/foundation/TipPlacement.h"

namespace
{
const UINT_PTR kScriptTipSubclassId = 0x52575354; // "RWST"
// The control's own space between its border and the text, inside the margins set on it.
const int kTextMargin = 2;

struct TipState
{
    CWVPScriptText text;
    // Whether a title is set, which the control draws with its icon beside the text, or the tip is a
    // balloon, whose shape is the control's own: such a tip is drawn and sized by the control, and
    // only placed here.
    bool titled = false;
    bool balloon = false;

    bool DrawnByControl() const
    {
        return titled || balloon;
    }
};

// The tip's text as the control shows it now.
std::vector<WCHAR> TipText(HWND tip)
{
    const int length = int(::SendMessageW(tip, WM_GETTEXTLENGTH, 0, 0));
    // One element more than the length keeps the text zero-terminated, so callers may use lstrlenW
    // on it even when it is empty.
    std::vector<WCHAR> text(size_t(length > 0 ? length : 0) + 1, 0);
    if (length > 0)
        ::SendMessageW(tip, WM_GETTEXT, WPARAM(text.size()), LPARAM(text.data()));
    return text;
}

UINT TextFormat(HWND tip)
{
    // The control answers -1 while no maximum width is set, which means one line; with a width,
    // the text wraps. FitText and Paint must both take their format from here, or the tip would be
    // sized for other lines than it shows.
    UINT format = int(::SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0)) < 0 ? DT_SINGLELINE : DT_WORDBREAK;
    if (::GetWindowLongW(tip, GWL_STYLE) & TTS_NOPREFIX)
        format |= DT_NOPREFIX;
    return format;
}

HFONT TipFont(HWND tip)
{
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(tip, WM_GETFONT, 0, 0));
    return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

void Paint(HWND tip, HDC dc, TipState& state)
{
    RECT client = {};
    ::GetClientRect(tip, &client);
    HBRUSH ground = ::CreateSolidBrush(COLORREF(::SendMessageW(tip, TTM_GETTIPBKCOLOR, 0, 0)));
    ::FillRect(dc, &client, ground);
    ::DeleteObject(ground);
    RECT margin = {};
    ::SendMessageW(tip, TTM_GETMARGIN, 0, LPARAM(&margin));
    // The text area is the client area less the same margins that FitText adds; change one and the
    // other must follow.
    RECT area = {client.left + kTextMargin + margin.left, client.top + kTextMargin + margin.top,
                 client.right - kTextMargin - margin.right, client.bottom - kTextMargin - margin.bottom};
    const COLORREF oldColour = ::SetTextColor(dc, COLORREF(::SendMessageW(tip, TTM_GETTIPTEXTCOLOR, 0, 0)));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const std::vector<WCHAR> text = TipText(tip);
    state.text.Draw(dc, TipFont(tip), text.data(), ::lstrlenW(text.data()), &area, TextFormat(tip));
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
}

// The window size for the text measured by the runs it is drawn in.
bool FitText(HWND tip, TipState& state, WINDOWPOS* pos)
{
    const std::vector<WCHAR> text = TipText(tip);
    const int length = ::lstrlenW(text.data());
    // For an empty text the control's own size and place stand.
    if (length == 0)
        return false;
    HDC dc = ::GetDC(tip);
    if (!dc)
        return false;
    const int most = int(::SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0));
    // A width of 0 stands for no limit: Draw wraps only at widths above 0, and DT_CALCRECT then
    // sets the right and bottom edges from the text.
    RECT measured = {0, 0, most > 0 ? most : 0, 0};
    state.text.Draw(dc, TipFont(tip), text.data(), length, &measured, TextFormat(tip) | DT_CALCRECT);
    ::ReleaseDC(tip, dc);
    RECT margin = {};
    ::SendMessageW(tip, TTM_GETMARGIN, 0, LPARAM(&margin));
    // From text to client size, then AdjustWindowRectEx adds the border. A text of 100 by 16 with
    // no margins set gives a client area of 104 by 20.
    RECT window = {0, 0, measured.right - measured.left + 2 * kTextMargin + margin.left + margin.right,
                   measured.bottom - measured.top + 2 * kTextMargin + margin.top + margin.bottom};
    ::AdjustWindowRectEx(&window, DWORD(::GetWindowLongW(tip, GWL_STYLE)), FALSE,
                         DWORD(::GetWindowLongW(tip, GWL_EXSTYLE)));
    pos->cx = window.right - window.left;
    pos->cy = window.bottom - window.top;
    return true;
}

// Places the tip as the library's own tips are, on the work area of the screen the control placed it
// on: whole where it fits, cut only to the work area.
void PlaceOnWorkArea(WINDOWPOS* pos)
{
    // When the window is not being moved, x and y in the structure carry no position to work from.
    if (pos->flags & SWP_NOMOVE)
        return;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    const POINT at = {pos->x, pos->y};
    // Starts as the tip's own point, which remains the reference if the cursor's position cannot
    // be read.
    POINT cursor = at;
    ::GetCursorPos(&cursor);
    if (!::GetMonitorInfoW(::MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const CRect placed =
        CWVPTipPlacement::Place(CRect(CPoint(pos->x, pos->y), CSize(pos->cx, pos->cy)), cursor, CRect(monitor.rcWork));
    pos->x = placed.left;
    pos->y = placed.top;
    // The height is written back because the placement may cut it; the width is left as it was.
    pos->cy = placed.Height();
}

LRESULT CALLBACK ScriptTipProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    TipState* state = reinterpret_cast<TipState*>(data);
    // An exception must not leave a window procedure, so one thrown here ends in the control's own
    // handling of the message.
    try
    {
        switch (message)
        {
        case WM_PAINT:
            if (!state->DrawnByControl())
            {
                PAINTSTRUCT paint = {};
                // A DC passed in wParam belongs to the sender, so BeginPaint and EndPaint are
                // called only without one.
                HDC dc = wParam ? HDC(wParam) : ::BeginPaint(tip, &paint);
                Paint(tip, dc, *state);
                if (!wParam)
                    ::EndPaint(tip, &paint);
                // The message is not passed on, as the control would draw its own text over this
                // one.
                return 0;
            }
            break;
        case WM_PRINTCLIENT:
            if (!state->DrawnByControl())
            {
                Paint(tip, HDC(wParam), *state);
                return 0;
            }
            break;
        case WM_WINDOWPOSCHANGING: {
            WINDOWPOS* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            // Order matters: FitText replaces cx and cy first, since the placement depends on the
            // final size. A titled or balloon tip skips the fitting but is still placed. The
            // message then goes on to the control with the changed values.
            if (pos && !(pos->flags & SWP_NOSIZE) && (state->DrawnByControl() || FitText(tip, *state, pos)))
                PlaceOnWorkArea(pos);
            break;
        }
        case TTM_SETTITLEW:
            // A null or empty title clears the flag, so the tip is drawn by runs again. The
            // message still goes on to the control, which keeps the title itself.
            state->titled = lParam && *reinterpret_cast<const WCHAR*>(lParam);
            break;
        case TTM_SETTITLEA:
            state->titled = lParam && *reinterpret_cast<const char*>(lParam);
            break;
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(tip, ScriptTipProc, kScriptTipSubclassId);
            // Freed only after the subclass is removed, so no later message can arrive with a
            // dangling state. DefSubclassProc still lets the control finish its own destruction.
            delete state;
            return ::DefSubclassProc(tip, message, wParam, lParam);
        default:
            break;
        }
    }
    catch (...)
    {
    }
    return ::DefSubclassProc(tip, message, wParam, lParam);
}
} // namespace

bool CWVPScriptTip::Attach(HWND tip)
{
    // A second attachment is refused: setting the same subclass again would replace the state
    // pointer and leak the first state.
    if (!tip || !::IsWindow(tip) || IsAttached(tip))
        return false;
    TipState* state = new (std::nothrow) TipState;
    if (!state)
        return false;
    state->balloon = (::GetWindowLongW(tip, GWL_STYLE) & TTS_BALLOON) != 0;
    if (!::SetWindowSubclass(tip, ScriptTipProc, kScriptTipSubclassId, DWORD_PTR(state)))
    {
        // The window owns the state only once the subclass is set; until then it must be freed
        // here.
        delete state;
        return false;
    }
    return true;
}

bool CWVPScriptTip::IsAttached(HWND tip)
{
    DWORD_PTR data = 0;
    return tip && ::GetWindowSubclass(tip, ScriptTipProc, kScriptTipSubclassId, &data) != FALSE;
}
