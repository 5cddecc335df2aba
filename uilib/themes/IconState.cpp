#include "uilib/themes/IconState.h"

#include "uilib/foundation/ImageManagerIcon.h"

WVPIconState WVPChooseIconState(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped)
{
    if (!enabled)
        return wvpIconDisabled;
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
    if (pressed == 1)
        return wvpIconHot;
    if (pressed == 2 || pressed == 3)
        return wvpIconPressed;
    return wvpIconNone;
}

void WVPDrawHotIcon(HDC dc, CWVPImageManagerIcon* icon, POINT pt, SIZE sz, BOOL shadows)
{
    if (shadows && !icon->GetShadowIcon().IsEmpty())
    {
        icon->DrawImage(dc, CPoint(pt.x + 1, pt.y + 1), icon->GetShadowIcon(), CSize(sz));
        icon->DrawImage(dc, CPoint(pt.x - 1, pt.y - 1), icon->GetHotIcon(), CSize(sz));
    }
    else
        icon->DrawImage(dc, CPoint(pt), icon->GetHotIcon(), CSize(sz));
}
