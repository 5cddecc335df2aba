// The window region of the Office 2007 look's popups and tips: the window's rectangle without its
// four corner pixels. The ribbon theme's popups and the library's tooltip window share it.
#pragma once

#include <windows.h>

// Gives the window that region (set without a redraw); FALSE when the window or region is missing.
BOOL WVPSetCutCornerRegion(HWND hwnd);
