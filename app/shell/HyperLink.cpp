/*
 * Turns a static control into a link that opens a web address, with its own colours, underline,
 * hand cursor and tip. PreSubclassWindow settles the address and text, then the font, then the
 * size, since the size depends on both. A click goes through GotoURL, which tries the shell and
 * then the command registered for .htm files; codes above 32 mean success, and after a failure the
 * error is reported and the address copied to the clipboard. Painting lets the static draw its
 * text, then adds an underline from a cached measurement. Opening, starting, copying and measuring
 * go through replaceable static function pointers.
 */
#include "app/shell/HyperLink.h"

#include <shellapi.h>

#include <algorithm>

#include <string.h>

#include "uilib/foundation/ScriptTip.h"

namespace
{
const UINT_PTR kToolId = 1;
const DWORD kRegisteredTextBytes = 260;
const INT_PTR kShellSuccessAbove = 32;
const int kFallbackSuccess = 33;

INT_PTR DefaultShellOpen(HWND owner, LPCWSTR address, int show)
{
    return (INT_PTR)::ShellExecuteW(owner, L"open", address, nullptr, nullptr, show);
}

// Starts a whole command line as the system's program start does; answers its code (33 on success).
UINT DefaultStartCommand(LPCWSTR commandLine, int show)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = (WORD)show;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets a private, writable copy.
    CString line(commandLine);
    if (!::CreateProcessW(nullptr, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    {
        const DWORD error = ::GetLastError();
        // Larger errors are folded to 0 so that they cannot pass for success: 2 stays 2, but 740
        // becomes 0, which ErrorText words as a lack of memory or resources.
        return error <= (DWORD)kShellSuccessAbove ? (UINT)error : 0;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return kFallbackSuccess;
}

// The default value of a key of HKEY_CLASSES_ROOT; false when the key cannot be opened.
bool ReadClassesRootDefault(LPCWSTR keyName, CString& value)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, keyName, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // Holds one character more than the query may fill, 131 against 130, so the text ends in a
    // zero even when the value was stored without one. A value over 260 bytes fails the query and
    // gives empty text, though the function still answers true.
    wchar_t data[kRegisteredTextBytes / sizeof(wchar_t) + 1] = {0};
    DWORD size = kRegisteredTextBytes;
    const LONG result = ::RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    ::RegCloseKey(key);
    value = result == ERROR_SUCCESS ? data : L"";
    return true;
}

struct ShellError
{
    INT_PTR code;
    LPCWSTR text;
};

const ShellError kShellErrors[] = {
    {0, L"The operating system is out\nof memory or resources."},
    {SE_ERR_FNF, L"The specified file was not found."},
    {SE_ERR_PNF, L"The specified path was not found."},
    {SE_ERR_ACCESSDENIED, L"The operating system denied\naccess to the specified file."},
    {SE_ERR_OOM, L"There was not enough memory to complete the operation."},
    {ERROR_BAD_FORMAT, L"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {SE_ERR_SHARE, L"A sharing violation occurred. "},
    {SE_ERR_ASSOCINCOMPLETE, L"The filename association is\nincomplete or invalid."},
    {SE_ERR_DDETIMEOUT, L"The DDE transaction could not\nbe completed because the request timed out."},
    {SE_ERR_DDEFAIL, L"The DDE transaction failed."},
    {SE_ERR_DDEBUSY, L"The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
                     L"processed."},
    {SE_ERR_NOASSOC, L"There is no application associated\nwith the given filename extension."},
    {SE_ERR_DLLNOTFOUND, L"The specified dynamic-link library was not found."},
};

// The text as UTF-16 text on the clipboard.
void CopyTextToClipboard(HWND owner, LPCWSTR address)
{
    if (!::OpenClipboard(owner))
        return;
    const size_t bytes = ((size_t)::lstrlenW(address) + 1) * sizeof(wchar_t);
    if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes))
    {
        if (void* data = ::GlobalLock(block))
        {
            ::CopyMemory(data, address, bytes);
            ::GlobalUnlock(block);
            ::EmptyClipboard();
            // On success the clipboard owns the block, so it is freed here only when handing it
            // over failed.
            if (!::SetClipboardData(CF_UNICODETEXT, block))
                ::GlobalFree(block);
        }
        else
            ::GlobalFree(block);
    }
    ::CloseClipboard();
}

bool StartsWithNoCase(LPCWSTR text, LPCWSTR prefix)
{
    const int length = ::lstrlenW(prefix);
    // The length test comes first because CompareStringW is told to read the prefix's length from
    // the text. The invariant locale keeps the result independent of the user's language.
    return ::lstrlenW(text) >= length &&
           ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, text, length, prefix, length) == CSTR_EQUAL;
}
} // namespace

CHyperLink::ShellOpenFn CHyperLink::s_shellOpen = DefaultShellOpen;
CHyperLink::StartCommandFn CHyperLink::s_startCommand = DefaultStartCommand;
CHyperLink::CopyTextFn CHyperLink::s_copyText = CopyTextToClipboard;
CHyperLink::MeasureInkFn CHyperLink::s_measureInk = CHyperLink::MeasureInk;

BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CHyperLink::CHyperLink() : m_crHoverColour(::GetSysColor(COLOR_HIGHLIGHT))
{
}

CHyperLink::~CHyperLink() = default;

bool CHyperLink::IsWebAddress(LPCWSTR address)
{
    if (!address || !(StartsWithNoCase(address, L"http://") || StartsWithNoCase(address, L"https://")))
        return false;
    // A quotation mark or a control character could end the quoted address on a command line.
    for (LPCWSTR p = address; *p; ++p)
        if (*p == L'"' || *p < L' ')
            return false;
    return true;
}

// Everything from the placeholder on is dropped and the quoted address put there: app.exe "%1" -x
// becomes app.exe, two spaces and the quoted address, without -x. The quoted form is looked for
// first, as cutting at the bare %1 would leave its opening quotation mark behind. A command
// without a placeholder gets the address at its end.
CString CHyperLink::BrowserCommand(LPCWSTR registeredCommand, LPCWSTR address)
{
    CString command(registeredCommand);
    int cut = command.Find(L"\"%1\"");
    if (cut < 0)
        cut = command.Find(L"%1");
    if (cut >= 0)
        command = command.Left(cut);
    command += L" \"";
    command += address;
    command += L"\"";
    return command;
}

CString CHyperLink::ErrorText(INT_PTR code)
{
    CString reason;
    for (const ShellError& error : kShellErrors)
        if (error.code == code)
            reason = error.text;
    // A code missing from the table, such as 4, gives "Unknown Error (4) occurred."
    if (reason.IsEmpty())
        reason.Format(L"Unknown Error (%d) occurred.", (int)code);
    return CString(L"Unable to open hyperlink:\n\n") + reason;
}

void CHyperLink::PreSubclassWindow()
{
    // Without SS_NOTIFY a static sends no STN_CLICKED, and OnClicked would never run.
    ModifyStyle(0, SS_NOTIFY);
    CString text;
    GetWindowText(text);
    // Whichever of address and text is empty takes the other's value, so a link needs only one of
    // them set.
    if (m_strURL.IsEmpty())
        m_strURL = text;
    if (text.IsEmpty())
        SetWindowText(m_strURL);
    SetUnderline(m_bUnderline);
    PositionWindow();
    if (m_ToolTip.Create(this))
    {
        CWVPScriptTip::Attach(m_ToolTip.m_hWnd);
        // Read after PositionWindow, so that the tip covers the fitted size.
        CRect client;
        GetClientRect(&client);
        m_ToolTip.AddTool(this, m_strURL, &client, kToolId);
    }
    CStatic::PreSubclassWindow();
}

BOOL CHyperLink::PreTranslateMessage(MSG* msg)
{
    if (m_ToolTip.m_hWnd)
        m_ToolTip.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}

void CHyperLink::SetURL(LPCWSTR address)
{
    m_strURL = address;
    if (!::IsWindow(m_hWnd))
        return;
    PositionWindow();
    if (m_ToolTip.m_hWnd)
        m_ToolTip.UpdateTipText(m_strURL, this, kToolId);
}

void CHyperLink::SetUnderline(BOOL underline)
{
    m_bUnderline = underline;
    if (!::IsWindow(m_hWnd))
        return;
    HFONT current = (HFONT)SendMessage(WM_GETFONT);
    LOGFONTW font = {};
    ::GetObjectW(current ? (HGDIOBJ)current : ::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    // The text is drawn plain; the underline is the link's own (DrawUnderline).
    font.lfUnderline = FALSE;
    // The window keeps using the old font until it has the new one.
    CFont replacement;
    if (!replacement.CreateFontIndirect(&font))
        return;
    SendMessage(WM_SETFONT, (WPARAM)replacement.m_hObject, TRUE);
    m_Font.DeleteObject();
    m_Font.Attach(replacement.Detach());
    Invalidate(TRUE);
}

void CHyperLink::OnPaint()
{
    // The static draws its text; the underline goes below it.
    Default();
    if (m_bUnderline)
        DrawUnderline();
}

CHyperLink::Ink CHyperLink::MeasureInk(HDC reference, HFONT font, LPCWSTR text, SIZE area)
{
    Ink ink;
    HDC memory = ::CreateCompatibleDC(reference);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = area.cx;
    // A negative height makes row 0 the top one, and 32-bit pixels leave no padding between rows,
    // so pixel (x, y) lies at y * width + x.
    info.bmiHeader.biHeight = -area.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    DWORD* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    if (bitmap && bits)
    {
        HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
        HGDIOBJ oldFont = ::SelectObject(memory, font ? (HGDIOBJ)font : ::GetStockObject(DEFAULT_GUI_FONT));
        ::PatBlt(memory, 0, 0, area.cx, area.cy, WHITENESS);
        ::SetTextColor(memory, RGB(0, 0, 0));
        ::SetBkMode(memory, TRANSPARENT);
        RECT rect = {0, 0, area.cx, area.cy};
        ::DrawTextW(memory, text, ::lstrlenW(text), &rect, DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX);
        TEXTMETRICW metrics = {};
        ::GetTextMetricsW(memory, &metrics);
        ink.underlineY = metrics.tmAscent + 1;
        OUTLINETEXTMETRICW outline = {};
        outline.otmSize = sizeof(outline);
        if (::GetOutlineTextMetricsW(memory, sizeof(outline), &outline))
        {
            // The position is measured upwards from the baseline and is usually negative: an
            // ascent of 13 and a position of -2 put the line at 15. Fonts without outline metrics
            // keep the ascent plus 1, here 14.
            ink.underlineY = metrics.tmAscent - outline.otmsUnderscorePosition;
            ink.thickness = std::max(1, int(outline.otmsUnderscoreSize));
        }
        ::GdiFlush();
        // The text is black on white, so a pixel that is not pure white is ink, smoothed edges
        // included; the mask drops the unused top byte. Columns run left to right, so `right` ends
        // as the last inked column and keeps its initial value when nothing was drawn.
        for (int x = 0; x < area.cx; ++x)
            for (int y = 0; y < area.cy; ++y)
                if ((bits[y * area.cx + x] & 0xFFFFFF) != 0xFFFFFF)
                {
                    ink.right = x;
                    break;
                }
        ::SelectObject(memory, oldFont);
        ::SelectObject(memory, oldBitmap);
    }
    if (bitmap)
        ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    return ink;
}

void CHyperLink::DrawUnderline()
{
    CString text;
    GetWindowText(text);
    CRect client;
    GetClientRect(&client);
    if (text.IsEmpty() || client.IsRectEmpty())
        return;
    HFONT font = (HFONT)SendMessage(WM_GETFONT);
    LOGFONTW logical = {};
    ::GetObjectW(font ? (HGDIOBJ)font : ::GetStockObject(DEFAULT_GUI_FONT), sizeof(logical), &logical);
    // The static has finished its own painting by now, so the line is drawn through a window DC
    // instead of a paint DC.
    HDC screen = ::GetDC(m_hWnd);
    // The ink stays as long as the text, the font and the size do.
    if (!m_bInkKnown || m_inkText != text || m_inkArea != client.Size() ||
        memcmp(&m_inkFont, &logical, sizeof(logical)) != 0)
    {
        m_ink = s_measureInk(screen, font, text, client.Size());
        m_bInkKnown = true;
        m_inkText = text;
        m_inkArea = client.Size();
        m_inkFont = logical;
    }
    if (m_ink.right >= 0)
    {
        // Lifts a line that would fall below the window: with a height of 16 and a thickness of 1,
        // a line at 17 moves to 15.
        const int underlineY = std::min(m_ink.underlineY, int(client.Height()) - m_ink.thickness);
        HBRUSH brush = ::CreateSolidBrush(LinkColour());
        const RECT line = {0, underlineY, m_ink.right + 1, underlineY + m_ink.thickness};
        ::FillRect(screen, &line, brush);
        ::DeleteObject(brush);
    }
    ::ReleaseDC(m_hWnd, screen);
}

void CHyperLink::PositionWindow()
{
    if (!m_bAdjustToFit || !::IsWindow(m_hWnd))
        return;
    CRect rect;
    GetWindowRect(&rect);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);

    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, (HGDIOBJ)SendMessage(WM_GETFONT));
    SIZE extent = {};
    ::GetTextExtentPoint32W(dc.m_hDC, text, text.GetLength(), &extent);
    ::SelectObject(dc.m_hDC, old);

    const DWORD style = GetStyle();
    if (style & SS_CENTERIMAGE)
    {
        // The text is centred in height here, and the fitted window must keep it in place: 30 high
        // with text 14 high leaves 16 spare, so the top moves down by 8.
        const int spare = rect.Height() - extent.cy;
        rect.top += spare / 2;
        rect.bottom = rect.top + extent.cy;
    }
    else
        rect.bottom = rect.top + extent.cy;

    // The window shrinks towards the side its text is aligned to. Centred text 80 wide in a window
    // of 200 leaves 120 spare, so the left edge moves right by 60.
    const DWORD alignment = style & 0x3;
    if (alignment == SS_CENTER)
    {
        const int spare = rect.Width() - extent.cx;
        rect.left += spare / 2;
        rect.right = rect.left + extent.cx;
    }
    else if (alignment == SS_RIGHT)
        rect.left = rect.right - extent.cx;
    else
        rect.right = rect.left + extent.cx;
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CHyperLink::LoadHandCursor()
{
    if (m_hLinkCursor)
        return;
    // The system's shared cursor: neither copied nor destroyed.
    m_hLinkCursor = ::LoadCursorW(nullptr, IDC_HAND);
}

BOOL CHyperLink::OnSetCursor(CWnd*, UINT, UINT)
{
    LoadHandCursor();
    if (!m_hLinkCursor)
        return FALSE;
    ::SetCursor(m_hLinkCursor);
    return TRUE;
}

// The first move over the link turns the hover colour on and captures the mouse, so that moves
// beyond the window still arrive here; the first one outside the client area turns it off and
// releases the capture.
void CHyperLink::OnMouseMove(UINT, CPoint point)
{
    Default();
    const UINT redraw = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
    if (m_bOverControl)
    {
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(point))
        {
            m_bOverControl = FALSE;
            ::ReleaseCapture();
            ::RedrawWindow(m_hWnd, nullptr, nullptr, redraw);
        }
    }
    else
    {
        m_bOverControl = TRUE;
        ::RedrawWindow(m_hWnd, nullptr, nullptr, redraw);
        ::SetCapture(m_hWnd);
    }
}

COLORREF CHyperLink::LinkColour() const
{
    // Hovering wins over visited, and visited over the plain colour; the text and the underline
    // both take their colour from here.
    return m_bOverControl ? m_crHoverColour : m_bVisited ? m_crVisitedColour : m_crLinkColour;
}

HBRUSH CHyperLink::CtlColor(CDC* dc, UINT)
{
    ::SetTextColor(dc->m_hDC, LinkColour());
    ::SetBkMode(dc->m_hDC, TRANSPARENT);
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

void CHyperLink::OnClicked()
{
    const INT_PTR result = GotoURL(m_strURL, SW_SHOW);
    if (result > kShellSuccessAbove)
    {
        m_bVisited = TRUE;
        Invalidate(TRUE);
        return;
    }
    ::MessageBeep(MB_ICONEXCLAMATION);
    ReportError(result);
    s_copyText(m_hWnd, m_strURL);
}

INT_PTR CHyperLink::GotoURL(LPCWSTR address, int show)
{
    if (!IsWebAddress(address))
        return SE_ERR_ACCESSDENIED;
    const INT_PTR shellResult = s_shellOpen(m_hWnd, address, show);
    if (shellResult > kShellSuccessAbove)
        return shellResult;

    // The command is looked up in two steps: .htm names a class, say htmlfile, and
    // htmlfile\shell\open\command holds the command line. A missing or empty entry returns the
    // shell's own code, so the message describes that first failure; once a command is tried, its
    // code counts instead.
    CString fileClass;
    if (!ReadClassesRootDefault(L".htm", fileClass) || fileClass.IsEmpty())
        return shellResult;
    CString registered;
    if (!ReadClassesRootDefault(fileClass + L"\\shell\\open\\command", registered) || registered.IsEmpty())
        return shellResult;
    return (INT_PTR)s_startCommand(BrowserCommand(registered, address), show);
}

void CHyperLink::ReportError(INT_PTR code)
{
    AfxMessageBox(ErrorText(code), MB_ICONEXCLAMATION);
}
