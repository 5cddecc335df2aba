// The ribbon theme's drawing of the quick access bar: its two buttons, the band behind its
// commands in the caption, and its own row below the groups.
#include "uilib/themes/RibbonTheme.h"

#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonQuickAccessControls.h"
#include "uilib/themes/Office2007Image.h"

namespace
{
const CRect kQuickAccessButtonMargins(2, 2, 2, 2);
const CRect kBandMargins(16, 3, 16, 3);
const CRect kRowMargins(3, 3, 3, 3);
// The band reaches this far left of the first command (its rounded end).
const int kBandLeftReach = 15;
const int kBandTopInset = 2;
const int kButtonStates = 4;

int ButtonState(CWVPControl* pControl)
{
    return pControl->GetPopuped() ? 2 : pControl->GetSelected() ? 1 : 0;
}

// Whether any command of the bar shows (the band is drawn only behind commands).
BOOL HasVisibleCommands(CWVPRibbonBar* pBar)
{
    CWVPRibbonQuickAccessControls* controls = pBar->GetQuickAccessControls();
    for (int i = 0; controls && i < controls->GetCount(); ++i)
        if (controls->GetAt(i)->IsVisible())
            return TRUE;
    return FALSE;
}
} // namespace

void CWVPRibbonTheme::DrawQuickAccessCustomizeButton(CDC* pDC, CWVPControl* pControl)
{
    DrawRibbonPart(pDC, L"RIBBONQUICKACCESSBUTTON", pControl->GetRect(), ButtonState(pControl), kButtonStates,
                   kQuickAccessButtonMargins, TRUE);
}

void CWVPRibbonTheme::DrawQuickAccessMoreButton(CDC* pDC, CWVPControl* pControl)
{
    DrawRibbonPart(pDC, L"RIBBONQUICKACCESSMORE", pControl->GetRect(), ButtonState(pControl), kButtonStates,
                   kQuickAccessButtonMargins, TRUE);
}

void CWVPRibbonTheme::FillQuickAccessBelow(CDC* pDC, CWVPRibbonBar* pBar)
{
    if (pBar->IsQuickAccessVisible() && pBar->IsQuickAccessBelow())
        DrawRibbonPart(pDC, L"RIBBONQUICKACCESSFRAME", pBar->GetQuickAccessRect(), 0, 1, kRowMargins, FALSE);
}

void CWVPRibbonTheme::DrawQuickAccessBand(CDC* pDC, CWVPRibbonBar* pBar, int top, BOOL composited)
{
    if (!pBar->IsQuickAccessVisible() || pBar->IsQuickAccessBelow() || !HasVisibleCommands(pBar))
        return;
    const CRect rc = pBar->GetQuickAccessRect();
    const CRect band(rc.left - kBandLeftReach, top, rc.right, top + pBar->GetQuickAccessHeight());
    // The band's picture is mirrored in right-to-left frames.
    for (LPCWSTR part : {L"RIBBONQUICKACCESSAREADWM", L"RIBBONQUICKACCESSAREA"})
        if (CWVPOffice2007Image* pImage = LoadImage(part))
            pImage->m_bFlipForRightToLeft = TRUE;
    if (!composited || !DrawRibbonPart(pDC, L"RIBBONQUICKACCESSAREADWM", band, 0, 1, kBandMargins, FALSE))
        DrawRibbonPart(pDC, L"RIBBONQUICKACCESSAREA", band, 0, 1, kBandMargins, FALSE);
}
