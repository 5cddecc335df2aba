// Which of an icon's images a command-bar control shows in its states, one rule for the themes
// that draw icons from the image manager's variants (the classic and the Office themes), and the
// hot image they draw alike.
#pragma once

#include <windows.h>

class CWVPImageManagerIcon;

enum WVPIconState
{
    wvpIconNone,          // a pressed state that no image stands for: nothing is drawn
    wvpIconDisabled,      // the control is disabled
    wvpIconIndeterminate, // enabled, in the mixed check state and not pressed
    wvpIconOpen,          // its popup is open (and it is not checked)
    wvpIconChecked,
    wvpIconHot,     // under the pointer, or pressed state 1 (hot by keyboard)
    wvpIconPressed, // selected and pressed, or pressed states 2 and 3
    wvpIconResting, // neither selected nor pressed
};

WVPIconState WVPChooseIconState(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped);

// The hot image at pt, or with shadows on and a shadow image present, the shadow one pixel down and
// right and the hot image one pixel up and left of it.
void WVPDrawHotIcon(HDC dc, CWVPImageManagerIcon* icon, POINT pt, SIZE sz, BOOL shadows);
