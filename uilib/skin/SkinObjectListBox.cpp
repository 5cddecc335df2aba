#include "uilib/skin/SkinObjectListBox.h"

#include <algorithm>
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

namespace
{
// Where the list writes an item's text, from the item's left edge; a combo box's dropped list
// writes it where the closed box writes its own.
const int kListTextLeft = 1;
const int kDroppedTextLeft = 3;

bool IsDroppedList(HWND list)
{
    WCHAR name[16] = {};
    return ::GetClassNameW(list, name, 16) && ::lstrcmpiW(name, L"ComboLBox") == 0;
}

struct ComboSearch
{
    HWND list;
    HWND combo;
};

BOOL CALLBACK FindComboOfList(HWND window, LPARAM lParam)
{
    ComboSearch* search = reinterpret_cast<ComboSearch*>(lParam);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (::GetComboBoxInfo(window, &info) && info.hwndList == search->list)
    {
        search->combo = window;
        return FALSE;
    }
    return TRUE;
}

// The window the list asks for its colours: a dropped list's combo box (the list, a pop-up, is
// owned by the combo's top-level window), else its parent.
HWND ColourOwner(HWND list, bool dropped)
{
    HWND parent = ::GetParent(list);
    if (!dropped || !parent)
        return parent;
    ComboSearch search = {list, nullptr};
    ::EnumChildWindows(::GetAncestor(parent, GA_ROOT), &FindComboOfList, reinterpret_cast<LPARAM>(&search));
    return search.combo ? search.combo : parent;
}
} // namespace

void CWVPSkinObjectListBox::PaintSelection()
{
    const DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    const DWORD ownStyles = LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE | LBS_MULTIPLESEL | LBS_EXTENDEDSEL;
    if ((style & ownStyles) || !GetMetrics() || !::IsWindowVisible(m_hWnd))
        return;
    const bool dropped = IsDroppedList(m_hWnd);
    const int selected = int(::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0));
    if (selected < 0 && !dropped)
        return;
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return;
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    const COLORREF oldText = ::GetTextColor(dc), oldBack = ::GetBkColor(dc);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // A dropped list has every item written again, a little in from its border: the selected one
    // in the skin's selection colours, the others in those its owner gives the list.
    const int count = int(::SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0));
    HWND owner = dropped ? ColourOwner(m_hWnd, true) : nullptr;
    const int first = dropped ? int(::SendMessageW(m_hWnd, LB_GETTOPINDEX, 0, 0)) : selected;
    for (int index = (std::max)(first, 0); index < count; ++index)
    {
        RECT item = {}, shown = {};
        if (::SendMessageW(m_hWnd, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) == LB_ERR ||
            item.top >= client.bottom)
            break;
        if (::IntersectRect(&shown, &item, &client) && (dropped || index == selected))
            PaintItem(dc, index, item, shown, index == selected, dropped ? kDroppedTextLeft : kListTextLeft, owner);
        if (!dropped)
            break;
    }
    ::SetBkColor(dc, oldBack);
    ::SetTextColor(dc, oldText);
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);
}

void CWVPSkinObjectListBox::PaintItem(HDC dc, int index, const RECT& item, const RECT& shown, bool selected,
                                      int textLeft, HWND owner)
{
    const int length = int(::SendMessageW(m_hWnd, LB_GETTEXTLEN, index, 0));
    if (length < 0)
        return;
    std::vector<WCHAR> text(size_t(length) + 1);
    ::SendMessageW(m_hWnd, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    if (selected)
    {
        ::SetTextColor(dc, GetColor(COLOR_HIGHLIGHTTEXT));
        ::SetBkColor(dc, GetColor(COLOR_HIGHLIGHT));
    }
    else
    {
        // The colours the list asks its owner for, as it does when it paints.
        ::SetTextColor(dc, GetColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, GetColor(COLOR_WINDOW));
        if (owner)
            ::SendMessageW(owner, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hWnd));
        if (!::IsWindowEnabled(m_hWnd))
            ::SetTextColor(dc, GetColor(COLOR_GRAYTEXT));
    }
    // Where and how the list writes an item's text, so that only the colours and the inset change.
    ::ExtTextOutW(dc, item.left + textLeft, item.top, ETO_OPAQUE | ETO_CLIPPED, &shown, text.data(), UINT(length),
                  nullptr);
    if (selected && ::GetFocus() == m_hWnd && int(::SendMessageW(m_hWnd, LB_GETCARETINDEX, 0, 0)) == index)
        ::DrawFocusRect(dc, &shown);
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
