// The Office 2007 and Access 2007 palettes of the tab strips: their colours come from the Office
// 2007 image set's colour table when the set is loaded, else from the blue Office 2003 colours.
#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabManagerNavigateButton.h"
#include "uilib/tabs/TabPaintManagerColorSets.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"

namespace
{
const COLORREF kOffice2007Black = RGB(0, 0, 0);
const COLORREF kOffice2007White = RGB(255, 255, 255);
// The margin of eight on each side goes with every draw of the button image in FillNavigateButton.
const CRect kOffice2007ButtonMargins(8, 8, 8, 8);
const int kOffice2007ButtonStates = 4;
// The two states index the image's row of four, as GetSource receives them together with the state
// count.
const int kButtonPressed = 1;
const int kButtonHot = 0;

COLORREF ImageColor(LPCWSTR section, LPCWSTR key)
{
    return CWVPOffice2007Images::Instance()->GetImageColor(section, key);
}
} // namespace

// The Office 2003 refresh runs first because the colours set here replace defaults it may have
// set. Both branches then meet again for the last two assignments.
void CWVPTabPaintManager::CColorSetOffice2007::RefreshMetrics()
{
    CColorSetOffice2003::RefreshMetrics();
    if (CWVPOffice2007Images::Instance()->IsValid())
    {
        m_clrFrameBorder.SetDefault(ImageColor(L"TabManager", L"FrameBorder"));
        // Each copy follows the SetDefault of its source; moved before it, the copy would keep the
        // colour of the Office 2003 refresh.
        m_clrTabBorderSelected = m_clrFrameBorder;
        m_clrEdgeDarkShadow.SetDefault(ImageColor(L"TabManager", L"DarkShadow"));
        m_clrTabBorder = m_clrEdgeDarkShadow;
        m_clrEdgeShadow.SetDefault(ImageColor(L"TabManager", L"LightShadow"));
        m_clrTabInnerEdge = m_clrEdgeShadow;
        m_clrTabInnerEdge2.SetDefault(kOffice2007White);
        m_clrHeaderFace.SetDefaultSolid(ImageColor(L"Ribbon", L"RibbonFace"));
        m_clrButtonNormal.SetDefault(ImageColor(L"Window", L"ButtonFace"));
        m_clrButtonSelected.SetDefault(ImageColor(L"Window", L"HighlightChecked"));
        m_clrButtonHighlighted.SetDefault(ImageColor(L"Window", L"HighlightSelected"));
        m_clrNavigateButtonBorder.SetDefault(ImageColor(L"Window", L"WindowFrame"));
        m_clrTextHighlighted.SetDefault(ImageColor(L"Ribbon", L"TabNormalText"));
        m_clrTextNormal.SetDefault(ImageColor(L"Ribbon", L"TabNormalText"));
        m_clrTextSelected.SetDefault(ImageColor(L"Ribbon", L"TabSelectedText"));
    }
    else
    {
        // Without the image set the blue scheme is requested by name, whatever colour scheme
        // Windows is using.
        m_clrButtonPressed.SetDefault(WVPColorManager()->GetColor(wvpColorPressedFill));
        m_clrTextHighlighted.SetDefault(WVPColorManager()->GetColor(COLOR_BTNTEXT));
        SetSchemeColors(wvpSystemColorBlue);
    }
    m_bLunaColors = TRUE;
    // Taken last, when either branch has settled the normal text colour.
    m_clrNavigateButtonText = m_clrTextNormal;
}

// Without the image set this goes straight to the classic look and passes over the Office 2003
// one. With it, an idle or disabled button gets only its text colour, and a background is drawn
// just for pressed or hot buttons.
void CWVPTabPaintManager::CColorSetOffice2007::FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button,
                                                                  CRect* rc)
{
    if (!CWVPOffice2007Images::Instance()->IsValid())
    {
        CColorSetDefault::FillNavigateButton(dc, button, rc);
        return;
    }
    // A button that belongs to an item keeps the text colour already selected in the device
    // context.
    if (!button->GetItem())
        dc->SetTextColor(m_clrNavigateButtonText);
    const BOOL hot = button->GetManager() && button->GetManager()->GetHighlightedNavigateButton() == button;
    if (!button->IsEnabled() || !(button->IsPressed() || hot))
        return;
    // A button both pressed and hot shows the pressed picture. When the image does not load, the
    // background is left out, but the text still turns black below.
    if (CWVPOffice2007Image* image = CWVPOffice2007Images::Instance()->LoadFile(L"TOOLBARBUTTONS22"))
        image->DrawImageTransparent(
            dc, *rc, image->GetSource(button->IsPressed() ? kButtonPressed : kButtonHot, kOffice2007ButtonStates),
            kOffice2007ButtonMargins, WVP_COLOR_UNSET);
    dc->SetTextColor(kOffice2007Black);
}

void CWVPTabPaintManager::CColorSetAccess2007::RefreshMetrics()
{
    CColorSetOffice2007::RefreshMetrics();
    // The fallback colours of the Office 2007 refresh stay untouched in this case.
    if (!CWVPOffice2007Images::Instance()->IsValid())
        return;
    m_clrTextSelected.SetDefault(kOffice2007Black);
    m_clrTextNormal.SetDefault(kOffice2007Black);
    m_clrTextHighlighted.SetDefault(kOffice2007Black);
    m_clrFrameBorder.SetDefault(ImageColor(L"TabManager", L"AccessBorder"));
    // The base refresh copied the Office 2007 frame colour, so the copy is repeated for the Access
    // one.
    m_clrTabBorderSelected = m_clrFrameBorder;
    m_clrHeaderFace.SetDefaultSolid(ImageColor(L"TabManager", L"AccessHeader"));
    m_clrNavigateButtonText.SetDefault(ImageColor(L"Ribbon", L"TabNormalText"));
}
