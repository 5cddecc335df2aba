// The ribbon theme's application button.
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/RibbonTheme.h"

namespace
{
const int kIconSize = 32;
// Rectangles larger than this both ways take the 52-pixel button.
const int kLargeButtonLimit = 54;
// States of the button part: normal, hot, pressed.
const int kSystemButtonStates = 3;

// (top + bottom + adjust) / 2: the vertical centring below is done with the rectangle moved down
// to a top of 0, so that a rectangle starting above the bar rounds as one that does not.
int HalfSum(const CRect& rc, int adjust)
{
    const int shift = rc.top < 0 ? -rc.top : 0;
    return (rc.top + shift + rc.bottom + shift + adjust) / 2 - shift;
}
} // namespace

void CWVPRibbonTheme::DrawSystemButton(CDC* pDC, CWVPControl* pControl, CRect rc)
{
    CWVPCommandBar* pBar = pControl->GetParent();
    CWVPRibbonBar* ribbon =
        pBar && pBar->IsKindOf(RUNTIME_CLASS(CWVPRibbonBar)) ? static_cast<CWVPRibbonBar*>(pBar) : nullptr;
    if (!ribbon || !ribbon->IsCaptionVisible() || !ribbon->IsTabsVisible())
    {
        DrawToolBarControl(pDC, pControl, TRUE);
        return;
    }
    const BOOL popuped = pControl->GetPopuped();
    const BOOL selected = !popuped && pControl->GetSelected();
    const int state = popuped ? 2 : selected ? 1 : 0;

    CWVPImageManagerIcon* icon = pControl->GetImage(kIconSize);
    if (icon && icon->GetWidth() > kIconSize)
    {
        const CSize size(icon->GetWidth(), icon->GetHeight());
        DrawImage(pDC, CPoint(rc.left + (rc.Width() - size.cx) / 2, HalfSum(rc, 1 - size.cy)), size, icon, selected,
                  FALSE, TRUE, FALSE, popuped);
        return;
    }

    CWVPOffice2007Image* part = nullptr;
    if (rc.Width() > kLargeButtonLimit && rc.Height() > kLargeButtonLimit)
        part = LoadImage(L"FRAMESYSTEMBUTTON52");
    if (!part)
        part = LoadImage(L"FRAMESYSTEMBUTTON");
    if (part)
    {
        const CRect src = part->GetSource(state, kSystemButtonStates);
        const CPoint pt(rc.left + (rc.Width() - src.Width()) / 2, HalfSum(rc, -src.Height()));
        part->DrawImage(pDC, CRect(pt, src.Size()), src);
    }

    if (icon)
    {
        const CSize size(icon->GetWidth(), icon->GetHeight());
        DrawImage(pDC, CPoint(rc.left + (rc.Width() - size.cx) / 2, HalfSum(rc, 1 - size.cy)), size, icon, selected,
                  FALSE, TRUE, FALSE, popuped);
    }
    else if (HICON frameIcon =
                 GetFrameLargeIcon(ribbon->GetSiteFrame() ? ribbon->GetSiteFrame()->GetSafeHwnd() : nullptr))
    {
        ::DrawIconEx(pDC->GetSafeHdc(), (rc.left + rc.right - kIconSize - 1) / 2, HalfSum(rc, 1 - kIconSize), frameIcon,
                     kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    }
}
