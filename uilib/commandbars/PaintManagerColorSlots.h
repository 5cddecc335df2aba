#pragma once
// The paint manager's own colour slots (CWVPPaintManager::m_colors, GetColor): below 30 a slot is
// the system colour of that COLOR_ index; these are the bar and menu colours the themes fill above it.
enum WVPColorSlot
{
    wvpColorBarFace = 30,
    wvpColorHotFill = 31,
    wvpColorHotBorder = 32,
    wvpColorPressedFill = 33,
    wvpColorPopupDisabledText = 35,
    wvpColorCheckedFill = 36,
    wvpColorCheckedBorder = 37,
    wvpColorGripper = 38,
    wvpColorSeparator = 39,
    wvpColorDisabled = 40,
    wvpColorPopupBack = 41,
    wvpColorRarelyUsedColumn = 42,
    wvpColorPopupBorder = 43,
    wvpColorPopupText = 44,
    wvpColorHotText = 45,
    wvpColorBarText = 46,
    wvpColorPressedText = 47,
    wvpColorPressedBorder = 50,
    wvpColorIndeterminateFill = 51,
    wvpColorMarkBorder = 52,
    wvpColorPopupField = 53,
    wvpColorLabelBack = 56,
    wvpColorCheckedDisabledBorder = 58,
    wvpColorBarDisabledText = 60,
    wvpColorFloatingBorder = 61,
};
