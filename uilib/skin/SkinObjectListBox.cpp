#include "uilib/skin/SkinObjectListBox.h"

#include <vector>

IMPLEMENT_DYNCREATE(CWVPSkinObjectListBox, CWVPSkinObjectUser32Control)

BEGIN_MESSAGE_MAP(CWVPSkinObjectListBox, CWVPSkinObjectUser32Control)
ON_MESSAGE(WM_PAINT, OnPaint)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
ON_MESSAGE(WM_KEYDOWN, OnListKeyDown)
ON_MESSAGE(LB_SETCURSEL, OnSetCurSel)
END_MESSAGE_MAP()

CWVPSkinObjectListBox::CWVPSkinObjectListBox()
{
    m_strClassName = L"LISTBOX";
    m_nCtlColorMessage = WM_CTLCOLORLISTBOX;
}

void CWVPSkinObjectListBox::PaintSelection()
{
    const DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    const DWORD ownStyles = LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE | LBS_MULTIPLESEL | LBS_EXTENDEDSEL;
    if ((style & ownStyles) || !GetMetrics() || !::IsWindowVisible(m_hWnd))
        return;
    const int selected = int(::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0));
    RECT item = {}, client = {}, shown = {};
    if (selected < 0 || ::SendMessageW(m_hWnd, LB_GETITEMRECT, selected, reinterpret_cast<LPARAM>(&item)) == LB_ERR)
        return;
    ::GetClientRect(m_hWnd, &client);
    if (!::IntersectRect(&shown, &item, &client))
        return;
    const int length = int(::SendMessageW(m_hWnd, LB_GETTEXTLEN, selected, 0));
    if (length < 0)
        return;
    std::vector<WCHAR> text(size_t(length) + 1);
    ::SendMessageW(m_hWnd, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(text.data()));
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return;
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    const COLORREF oldText = ::SetTextColor(dc, GetColor(COLOR_HIGHLIGHTTEXT));
    const COLORREF oldBack = ::SetBkColor(dc, GetColor(COLOR_HIGHLIGHT));
    // Where and how the list writes an item's text, so that only the colours change.
    ::ExtTextOutW(dc, item.left + 1, item.top, ETO_OPAQUE | ETO_CLIPPED, &shown, text.data(), UINT(length), nullptr);
    if (::GetFocus() == m_hWnd && int(::SendMessageW(m_hWnd, LB_GETCARETINDEX, 0, 0)) == selected)
        ::DrawFocusRect(dc, &shown);
    ::SetBkColor(dc, oldBack);
    ::SetTextColor(dc, oldText);
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);
}

LRESULT CWVPSkinObjectListBox::OnPaint(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefWindowProc(WM_PAINT, wParam, lParam);
    if (!wParam)
        PaintSelection();
    return result;
}

// The list draws an item whose selection changes at once, on its own device context: the
// selection is painted over after each message that can move it.
LRESULT CWVPSkinObjectListBox::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
    const LRESULT before = ::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0);
    const LRESULT result = DefWindowProc(WM_MOUSEMOVE, wParam, lParam);
    if (::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0) != before)
        PaintSelection();
    return result;
}

LRESULT CWVPSkinObjectListBox::OnListKeyDown(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefaultThenCheck(WM_KEYDOWN, wParam, lParam);
    PaintSelection();
    return result;
}

LRESULT CWVPSkinObjectListBox::OnSetCurSel(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefWindowProc(LB_SETCURSEL, wParam, lParam);
    PaintSelection();
    return result;
}
