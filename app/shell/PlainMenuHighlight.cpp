#include "app/shell/PlainMenuHighlight.h"

#include "uilib/skin/SkinDrawHelpers.h"
#include "uilib/skin/SkinManager.h"

#include <commctrl.h>

namespace
{
// The popup menu's own message that answers its menu handle.
const UINT kMenuGetHandleMessage = 0x1E1;
const WCHAR kMenuClass[] = L"#32768";

// The hook that sees a menu window come and go, installed for as long as the highlight is, and the
// hook that follows the selection, installed only while a menu window exists: a hook on the sent
// messages makes every message of the thread a round trip to the server, a list's thousands of
// drawing notifications among them.
thread_local HHOOK t_windowHook = nullptr;
thread_local HHOOK t_hook = nullptr;
thread_local int t_installs = 0;
thread_local int t_menuWindows = 0;

bool IsMenuWindow(HWND window)
{
    WCHAR name[16] = {};
    return ::GetClassNameW(window, name, 16) && ::lstrcmpW(name, kMenuClass) == 0;
}

// The system's menu draws itself in its own colours: only while no skin draws the menus.
bool PlainLook()
{
    CWVPSkinManager* manager = WVPSkinManager();
    return !manager || !manager->IsSkinLoaded();
}

// In front of an open menu's window procedure: every time the menu paints or prints itself, its
// highlighted item that cannot be chosen is drawn unhighlighted again.
LRESULT CALLBACK MenuPaintProc(HWND menu, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    if (message == WM_NCDESTROY)
    {
        ::RemoveWindowSubclass(menu, MenuPaintProc, id);
        return ::DefSubclassProc(menu, message, wParam, lParam);
    }
    const LRESULT result = ::DefSubclassProc(menu, message, wParam, lParam);
    try
    {
        if (PlainLook() && (message == WM_PAINT || message == WM_PRINTCLIENT))
        {
            HDC dc = message == WM_PAINT ? ::GetDC(menu) : reinterpret_cast<HDC>(wParam);
            if (dc)
                CPlainMenuHighlight::Unhighlight(menu, dc);
            if (message == WM_PAINT && dc)
                ::ReleaseDC(menu, dc);
        }
    }
    catch (...)
    {
    }
    return result;
}

BOOL CALLBACK FollowMenu(HWND window, LPARAM)
{
    if (!::IsWindowVisible(window) || !IsMenuWindow(window))
        return TRUE;
    DWORD_PTR data = 0;
    if (!::GetWindowSubclass(window, MenuPaintProc, 0, &data))
        ::SetWindowSubclass(window, MenuPaintProc, 0, 0);
    if (HDC dc = ::GetDC(window))
    {
        CPlainMenuHighlight::Unhighlight(window, dc);
        ::ReleaseDC(window, dc);
    }
    return TRUE;
}

// The menu draws a newly selected item itself, then tells its owner (WM_MENUSELECT): the open
// menus are followed from then on, and the item drawn again at once, by the keys as by the pointer.
LRESULT CALLBACK SelectionHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    try
    {
        const CWPRETSTRUCT* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && sent && sent->message == WM_MENUSELECT && PlainLook())
            ::EnumThreadWindows(::GetCurrentThreadId(), &FollowMenu, 0);
    }
    catch (...)
    {
    }
    return ::CallNextHookEx(t_hook, code, wParam, lParam);
}

void FollowSelection(bool follow)
{
    if (follow && !t_hook)
        t_hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, &SelectionHookProc, nullptr, ::GetCurrentThreadId());
    else if (!follow && t_hook)
    {
        ::UnhookWindowsHookEx(t_hook);
        t_hook = nullptr;
    }
}

// The system makes a menu's window each time it opens the menu, and destroys it when the menu
// closes: the selection is followed from the first menu window's making to the last one's end.
LRESULT CALLBACK MenuWindowHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    try
    {
        HWND window = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_CREATEWND && IsMenuWindow(window))
            FollowSelection(++t_menuWindows > 0);
        else if (code == HCBT_DESTROYWND && t_menuWindows > 0 && IsMenuWindow(window))
            FollowSelection(--t_menuWindows > 0);
    }
    catch (...)
    {
    }
    return ::CallNextHookEx(t_windowHook, code, wParam, lParam);
}
} // namespace

void CPlainMenuHighlight::Install()
{
    if (t_installs++ == 0)
        t_windowHook = ::SetWindowsHookExW(WH_CBT, &MenuWindowHookProc, nullptr, ::GetCurrentThreadId());
}

void CPlainMenuHighlight::Remove()
{
    if (t_installs > 0 && --t_installs == 0)
    {
        if (t_windowHook)
            ::UnhookWindowsHookEx(t_windowHook);
        t_windowHook = nullptr;
        t_menuWindows = 0;
        FollowSelection(false);
    }
}

void CPlainMenuHighlight::Unhighlight(HWND window, HDC dc)
{
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(window, kMenuGetHandleMessage, 0, 0));
    if (!menu)
        return;
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT), ground = ::GetSysColor(COLOR_MENU);
    const COLORREF gray = ::GetSysColor(COLOR_GRAYTEXT);
    const int count = ::GetMenuItemCount(menu);
    for (int item = 0; item < count; ++item)
    {
        const UINT state = ::GetMenuState(menu, UINT(item), MF_BYPOSITION);
        RECT rc = {};
        if (state == UINT(-1) || !(state & MF_HILITE) || !(state & (MF_GRAYED | MF_DISABLED)) ||
            !::GetMenuItemRect(window, menu, UINT(item), &rc))
            continue;
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rc), 2);
        if (::IsRectEmpty(&rc))
            continue;
        // A grey item keeps its grey text; one only disabled has the highlight's text.
        if (state & MF_GRAYED)
            WVPSkinRecolourBlend(dc, rc, highlight, gray, ground, gray);
        else
            WVPSkinRecolourBlend(dc, rc, highlight, ::GetSysColor(COLOR_HIGHLIGHTTEXT), ground,
                                 ::GetSysColor(COLOR_MENUTEXT));
    }
}
