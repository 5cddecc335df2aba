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

// Draws the image of an enabled state at pt: open, checked, hot, pressed (at pressedAt, where a theme
// shows the press by a shift) or resting (the faded image when faded is set); nothing for the
// other states, which each theme draws its own way. With shadows on and a shadow image present, the
// hot image stands one pixel up and left of its shadow.
void WVPDrawEnabledIcon(HDC dc, CWVPImageManagerIcon* icon, WVPIconState state, POINT pt, SIZE sz, POINT pressedAt,
                        BOOL shadows, BOOL faded);
