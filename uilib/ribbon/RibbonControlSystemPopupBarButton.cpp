/*
 * Gives a button two looks, chosen at each call by the kind of bar it lies on. On a system menu it
 * is measured and painted as a tool-bar button over a themed face; elsewhere size and drawing come
 * from the ordinary button.
 */
#include "uilib/ribbon/RibbonControlSystemPopupBarButton.h"

#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonSystemPopupBar.h"
#include "uilib/themes/Office2007Image.h"

IMPLEMENT_SERIAL(CWVPRibbonControlSystemPopupBarButton, CWVPControlButton, VERSIONABLE_SCHEMA | 0x21)

namespace
{
const CSize kButtonSize(22, 22);
const CSize kSystemButtonIconSize(16, 16);
const CRect kSystemButtonFaceMargins(2, 2, 2, 2);
const COLORREF kKeyColor = RGB(255, 0, 255);
} // namespace

CWVPRibbonControlSystemPopupBarButton::CWVPRibbonControlSystemPopupBarButton()
{
}

BOOL CWVPRibbonControlSystemPopupBarButton::IsInSystemPopupBar() const
{
    return GetParent() && GetParent()->IsKindOf(RUNTIME_CLASS(CWVPRibbonSystemPopupBar));
}

BOOL CWVPRibbonControlSystemPopupBarButton::HasCustomBackground() const
{
    return IsInSystemPopupBar();
}

CSize CWVPRibbonControlSystemPopupBarButton::GetSize(CDC* pDC)
{
    if (!IsInSystemPopupBar())
        return CWVPControlButton::GetSize(pDC);
    // The same paint manager call measures here with FALSE and paints in Draw with TRUE, so size
    // and picture follow one layout.
    return GetPaintManager()->DrawToolBarControl(pDC, this, FALSE);
}

void CWVPRibbonControlSystemPopupBarButton::Draw(CDC* pDC)
{
    if (!IsInSystemPopupBar())
    {
        CWVPControlButton::Draw(pDC);
        return;
    }
    // The face goes first because the icon and text are painted over it. A theme without this
    // image costs just the face. The image holds two states, and index 1 is the selected one.
    if (CWVPOffice2007Image* image =
            CWVPRibbonSystemPopupBar::LoadThemeImage(GetPaintManager(), L"RIBBONSYSTEMMENUBUTTON"))
        image->DrawImageTransparent(pDC, GetRect(), image->GetSource(GetSelected() ? 1 : 0, 2),
                                    kSystemButtonFaceMargins, kKeyColor);
    GetPaintManager()->DrawToolBarControl(pDC, this, TRUE);
}

CSize CWVPRibbonControlSystemPopupBarButton::GetButtonSize() const
{
    return kButtonSize;
}

CSize CWVPRibbonControlSystemPopupBarButton::GetIconSize() const
{
    return kSystemButtonIconSize;
}
