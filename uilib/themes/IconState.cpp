/*
 * Turns a control's state flags into one icon state and draws the image for the enabled ones. The
 * order of the tests is the priority: disabled, mixed, open, checked, selected, then the pressed
 * values.
 */
#include "uilib/themes/IconState.h"

#include "uilib/foundation/ImageManagerIcon.h"

WVPIconState WVPChooseIconState(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped)
{
    if (!enabled)
        return wvpIconDisabled;
    // A mixed control that is pressed passes this test by and ends as checked.
    if (checked == 2 && !pressed)
        return wvpIconIndeterminate;
    if (popuped && !checked)
        return wvpIconOpen;
    if (checked)
        return wvpIconChecked;
    if (selected)
        return pressed ? wvpIconPressed : wvpIconHot;
    if (!pressed)
        return wvpIconResting;
    // Without selection the pressed value decides alone: 1 is hot, 2 and 3 are pressed, others
    // draw nothing.
    if (pressed == 1)
        return wvpIconHot;
    if (pressed == 2 || pressed == 3)
        return wvpIconPressed;
    return wvpIconNone;
}

void WVPDrawEnabledIcon(HDC dc, CWVPImageManagerIcon* icon, WVPIconState state, POINT pt, SIZE sz, POINT pressedAt,
                        BOOL shadows, BOOL faded)
{
    const CSize size(sz);
    switch (state)
    {
    case wvpIconOpen:
        icon->DrawImage(dc, CPoint(pt), icon->GetNormalIcon(), size);
        break;
    case wvpIconChecked:
        icon->DrawImage(dc, CPoint(pt), icon->GetCheckedIcon(), size);
        break;
    case wvpIconHot:
        if (shadows && !icon->GetShadowIcon().IsEmpty())
        {
            // The shadow goes first so that the hot image covers it: for pt (10,10) they stand at
            // (11,11) and (9,9).
            icon->DrawImage(dc, CPoint(pt.x + 1, pt.y + 1), icon->GetShadowIcon(), size);
            icon->DrawImage(dc, CPoint(pt.x - 1, pt.y - 1), icon->GetHotIcon(), size);
        }
        else
            icon->DrawImage(dc, CPoint(pt), icon->GetHotIcon(), size);
        break;
    case wvpIconPressed:
        icon->DrawImage(dc, CPoint(pressedAt), icon->GetPressedIcon(), size);
        break;
    case wvpIconResting:
        icon->DrawImage(dc, CPoint(pt), faded ? icon->GetFadedIcon() : icon->GetNormalIcon(), size);
        break;
    default:
        break;
    }
}
