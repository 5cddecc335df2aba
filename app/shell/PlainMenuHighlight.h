// The highlight of a menu item that cannot be chosen, while no skin is loaded (the normal look):
// the system's menus draw such an item, reached by the arrow keys or the pointer, as grey text on
// the highlight bar, which cannot be read. While installed, every open menu of the thread shows
// that item as it does while the selection is elsewhere: its grey text on the menu's colour. The
// skinned looks do the same in their own menu drawing.
#pragma once

#include <windows.h>

class CPlainMenuHighlight
{
  public:
    // Each Install is matched by one Remove, on the thread that opens the menus.
    static void Install();
    static void Remove();
    // Draws the highlighted items of the menu window that cannot be chosen unhighlighted on `dc`
    // (the window's client area).
    static void Unhighlight(HWND menu, HDC dc);
};
