#include "app/shell/FitText.h"

namespace
{
const WCHAR kFitEllipsis[] = L"...";
const int kFitClassCapacity = 16;

// The width a text may take in the control: its client width, less an edit's margins.
int TextRoomOf(HWND control)
{
    RECT client = {};
    ::GetClientRect(control, &client);
    int room = client.right - client.left;
    WCHAR kind[kFitClassCapacity] = {};
    ::GetClassNameW(control, kind, kFitClassCapacity);
    if (::lstrcmpiW(kind, L"Edit") == 0)
    {
        const DWORD margins = DWORD(::SendMessageW(control, EM_GETMARGINS, 0, 0));
        room -= LOWORD(margins) + HIWORD(margins);
    }
    return room;
}
} // namespace

CString FitTextToControl(HWND control, const CString& part, const std::function<CString(const CString&)>& compose)
{
    CString text = compose(part);
    if (!control)
        return text;
    const int room = TextRoomOf(control);
    HDC dc = ::GetDC(control);
    if (!dc)
        return text;
    HGDIOBJ font = HGDIOBJ(::SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    for (int cut = 1; cut <= part.GetLength(); ++cut)
    {
        SIZE extent = {};
        ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
        if (extent.cx <= room)
            break;
        const int keep = part.GetLength() - cut, head = (keep + 1) / 2;
        text = compose(part.Left(head) + kFitEllipsis + part.Right(keep - head));
    }
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return text;
}
