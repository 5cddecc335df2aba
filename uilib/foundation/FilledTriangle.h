// The triangle filled and outlined in one colour: the arrows of menus, headers, buttons and tool
// bars. The paint managers draw their triangular glyphs with it too (CWVPPaintManager::DrawTriangle
// hands its calls here), and so do the skin framework and the themed controls.
#pragma once

#include <windows.h>

#include "platform/mfc/DC.h"

// Fills the triangle of the three points in the colour, outline included, with a pen and brush of
// that colour; the device context's own pen and brush are selected again afterwards. Nothing is
// drawn without a device context.
void WVPDrawFilledTriangle(CDC* dc, CPoint a, CPoint b, CPoint c, COLORREF color);
