// The Office palettes of the tab strips: Office 2003 in the colours of the Windows colour scheme,
// and the Visual Studio 2005 and 2008 palettes built on it.
#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabManagerNavigateButton.h"
#include "uilib/tabs/TabPaintManagerColorSets.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/themes/Office2003SchemeSet.h"

namespace
{
const int kHeaderMix = 205;
const int kItemLightMix = 300;
const COLORREF kOfficeWhite = RGB(255, 255, 255);
// The same colour as kPressedFrom. This one goes into the record for pressed tabs, the other
// starts the gradient of pressed navigate buttons, so change both to keep them alike.
const COLORREF kLunaPressed = RGB(254, 142, 75);
const COLORREF kHoverFrom = RGB(255, 242, 200), kHoverTo = RGB(255, 212, 151);
const COLORREF kPressedFrom = RGB(254, 142, 75), kPressedTo = RGB(255, 207, 139);
const COLORREF kNearWhite = RGB(253, 253, 253);

// The Office 2003 colours of one Windows colour scheme.
struct SchemeColors
{
    // The tables below fill these fields by order alone. A field added or moved here shifts the
    // colours of all three tables unless they are changed with it.
    COLORREF frameBorder, darkShadow, shadow, stateFace, stateBorder, headerFrom, headerTo, normal, selected,
        highlighted;
};
const SchemeColors kOfficeBlue = {RGB(59, 97, 156),   RGB(0, 53, 154),    RGB(117, 166, 241), RGB(255, 192, 111),
                                  RGB(0, 0, 128),     RGB(196, 218, 250), RGB(252, 253, 254), RGB(162, 192, 246),
                                  RGB(255, 194, 115), RGB(255, 240, 201)};
const SchemeColors kOfficeOlive = {RGB(96, 128, 88),   RGB(96, 119, 107),  RGB(176, 194, 140), RGB(255, 192, 111),
                                   RGB(63, 93, 56),    RGB(242, 241, 228), RGB(252, 254, 254), RGB(208, 222, 170),
                                   RGB(255, 194, 115), RGB(255, 240, 199)};
const SchemeColors kOfficeSilver = {RGB(124, 124, 148), RGB(118, 116, 146), RGB(186, 185, 206), RGB(255, 192, 111),
                                    RGB(75, 75, 111),   RGB(243, 243, 247), RGB(252, 254, 254), RGB(217, 217, 230),
                                    RGB(255, 194, 115), RGB(255, 238, 194)};

// The Visual Studio 2008 faces of one colour scheme without the Office colours.
struct StudioColors
{
    int scheme;
    // WVP_COLOR_UNSET in normal means that unselected tabs keep the button face set before the
    // table is read.
    COLORREF selected, highlighted, frameBorder, normal;
};
const StudioColors kStudioColors[] = {
    {wvpSystemColorBlue, RGB(193, 210, 238), RGB(167, 191, 227), RGB(152, 181, 226), WVP_COLOR_UNSET},
    {wvpSystemColorRoyale, RGB(193, 210, 238), RGB(167, 191, 227), RGB(152, 181, 226), WVP_COLOR_UNSET},
    {wvpSystemColorAero, RGB(210, 230, 250), RGB(129, 208, 241), RGB(105, 161, 191), RGB(152, 180, 210)},
    {wvpSystemColorOlive, RGB(182, 198, 141), RGB(175, 175, 142), RGB(147, 160, 112), WVP_COLOR_UNSET},
    {wvpSystemColorSilver, RGB(225, 226, 236), RGB(255, 201, 128), RGB(147, 145, 176), WVP_COLOR_UNSET},
};

COLORREF Color(UINT index)
{
    return WVPColorManager()->GetColor(index);
}

// Can return null for a scheme without a table; SetSchemeColors relies on that to report failure.
const SchemeColors* SchemeOf(int scheme)
{
    return WVPOffice2003SchemeSet(scheme, kOfficeBlue, kOfficeOlive, kOfficeSilver);
}

int PositionOf(CWVPTabManagerItem* item)
{
    return item->GetTabManager() ? item->GetTabManager()->GetPosition() : wvpTabPositionTop;
}
} // namespace

CWVPTabPaintManager::CColorSetOffice2003::CColorSetOffice2003() : m_bLunaColors(FALSE)
{
}

void CWVPTabPaintManager::CColorSetOffice2003::RefreshMetrics()
{
    CColorSet::RefreshMetrics();
    RefreshOffice2003();
}

// Works in layers: generic colours first, then the scheme's colours over them, then the records
// derived from the result. Moving a later step forward would let it pick up or lose the wrong
// colours.
void CWVPTabPaintManager::CColorSetOffice2003::RefreshOffice2003()
{
    const COLORREF face = Color(COLOR_BTNFACE);
    m_clrHeaderFace.SetDefaults(face, CWVPColorManager::MixColors(face, Color(COLOR_WINDOW), kHeaderMix));
    m_clrStateButtonFace.SetDefaultSolid(Color(wvpColorCheckedFill));
    m_clrStateButtonBorder.SetDefaultSolid(Color(wvpColorCheckedBorder));
    m_clrButtonHighlighted.SetDefault(Color(wvpColorCheckedFill));
    m_clrButtonPressed.SetDefault(Color(wvpColorPressedFill));
    m_clrTextHighlighted.SetDefault(Color(COLOR_BTNTEXT));
    m_bLunaColors = FALSE;

    // A missing paint manager counts as scheme colours allowed. When they are allowed but the
    // scheme has no table, the selected tab takes the checked fill; when they are disabled, it
    // keeps the colour from the base refresh.
    if (!m_pPaintManager || !m_pPaintManager->IsLunaColorsDisabled())
    {
        m_bLunaColors = SetSchemeColors(WVPColorManager()->GetEffectiveColorScheme());
        if (!m_bLunaColors)
            m_clrButtonSelected.SetDefault(Color(wvpColorCheckedFill));
    }
    // The scheme tables hold no pressed colour, so the generic pressed fill set above is replaced
    // here.
    if (m_bLunaColors)
        m_clrButtonPressed.SetDefault(kLunaPressed);

    // Taken from the frame border only now, because SetSchemeColors may have changed it. Light and
    // shadow lines are unset for selected and unselected sheet tabs alike.
    m_clrExcelSelectedBorder.SetDefault(m_clrFrameBorder.GetColor());
    m_clrExcelSelectedBorderRight.SetDefault(m_clrFrameBorder.GetColor());
    m_clrExcelSelectedLight.SetDefault(WVP_COLOR_UNSET);
    m_clrExcelSelectedShadow.SetDefault(WVP_COLOR_UNSET);
    m_clrExcelBorder = m_clrExcelSelectedBorder;
    m_clrExcelBorderRight = m_clrExcelSelectedBorderRight;
    m_clrExcelLight = m_clrExcelSelectedLight;
    m_clrExcelShadow = m_clrExcelSelectedShadow;

    // Comes last because it must replace the header gradient, whether that came from the generic
    // colours or from the scheme.
    if (m_pPaintManager && m_pPaintManager->GetAppearance() == wvpTabAppearanceStateButtons)
        m_clrHeaderFace.SetDefaultSolid(face);
}

// Returns FALSE before changing anything if the scheme has no table, so the generic colours stay
// whole. One table entry can feed several records: darkShadow, for instance, sets both the dark
// edge and the border of unselected tabs.
BOOL CWVPTabPaintManager::CColorSetOffice2003::SetSchemeColors(int schemeNumber)
{
    const SchemeColors* scheme = SchemeOf(schemeNumber);
    if (!scheme)
        return FALSE;
    m_clrFrameBorder.SetDefault(scheme->frameBorder);
    m_clrTabBorderSelected.SetDefault(scheme->frameBorder);
    m_clrEdgeDarkShadow.SetDefault(scheme->darkShadow);
    m_clrTabBorder.SetDefault(scheme->darkShadow);
    m_clrEdgeShadow.SetDefault(scheme->shadow);
    m_clrTabInnerEdge.SetDefault(scheme->shadow);
    m_clrTabInnerEdge2.SetDefault(kOfficeWhite);
    m_clrStateButtonFace.SetDefaultSolid(scheme->stateFace);
    m_clrStateButtonBorder.SetDefaultSolid(scheme->stateBorder);
    // This record is set nowhere else in the Office palettes. FillNavigateButton reads it only
    // while m_bLunaColors is on, which requires that this function succeeded.
    m_clrNavigateButtonBorder.SetDefault(scheme->stateBorder);
    m_clrHeaderFace.SetDefaults(scheme->headerFrom, scheme->headerTo);
    m_clrButtonNormal.SetDefault(scheme->normal);
    m_clrButtonSelected.SetDefault(scheme->selected);
    m_clrButtonHighlighted.SetDefault(scheme->highlighted);
    return TRUE;
}

// Pressed wins over highlighted, and both win over selected, so a selected tab changes colour
// under the mouse. The gradient runs from a mix with white to the full colour, and the full colour
// is what is returned.
COLORREF CWVPTabPaintManager::CColorSetOffice2003::FillPropertyButton(CDC* dc, CRect rc, CWVPTabManagerItem* item)
{
    COLORREF color = GetItemColor(item);
    if (item->IsPressed())
        color = m_clrButtonPressed;
    else if (item->IsHighlighted())
        color = m_clrButtonHighlighted;
    GradientFill(dc, rc, CWVPColorManager::MixColors(color, kOfficeWhite, kItemLightMix), color, PositionOf(item));
    return color;
}

// The look for when no scheme colours are in force: a flat fill and a frame of one colour. It also
// replaces the text colour that FillNavigateButton set before.
void CWVPTabPaintManager::CColorSetOffice2003::FillNavigateButtonClassic(CDC* dc, CWVPTabManagerNavigateButton*,
                                                                         CRect* rc, BOOL pressed)
{
    dc->FillSolidRect(rc, Color(pressed ? wvpColorPressedFill : wvpColorHotFill));
    const COLORREF frame = Color(pressed ? wvpColorPressedBorder : wvpColorHotBorder);
    dc->Draw3dRect(rc, frame, frame);
    dc->SetTextColor(Color(pressed ? wvpColorPressedText : wvpColorHotText));
}

// The text colour is set before the early returns, so disabled and idle buttons have it too.
void CWVPTabPaintManager::CColorSetOffice2003::FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button,
                                                                  CRect* rc)
{
    dc->SetTextColor(Color(COLOR_BTNTEXT));
    if (!button->IsEnabled())
        return;
    const BOOL hot = button->GetManager() && button->GetManager()->GetHighlightedNavigateButton() == button;
    const BOOL pressed = button->IsPressed();
    if (!hot && !pressed)
        return;
    // The pressed look needs both states. A button held down while it is not the highlighted one
    // is drawn with the hover look, and so is one that is merely hot.
    const BOOL pressedLook = hot && pressed;
    if (!m_bLunaColors)
    {
        FillNavigateButtonClassic(dc, button, rc, pressedLook);
        return;
    }
    WVPDrawHelpers()->FillGradient(dc, rc, pressedLook ? kPressedFrom : kHoverFrom, pressedLook ? kPressedTo : kHoverTo,
                                   FALSE);
    dc->Draw3dRect(rc, m_clrNavigateButtonBorder, m_clrNavigateButtonBorder);
}

// The common start of the two Visual Studio palettes. It goes straight to the base refresh,
// without the Office header gradient and scheme colours, and clears m_bLunaColors so that navigate
// buttons use the classic look unless an Office refresh follows.
void CWVPTabPaintManager::CColorSetOffice2003::RefreshStudioDefaults()
{
    CColorSet::RefreshMetrics();
    m_clrButtonSelected.SetDefault(Color(COLOR_WINDOW));
    m_clrTextSelected.SetDefault(Color(COLOR_WINDOWTEXT));
    m_bLunaColors = FALSE;
    m_clrButtonHighlighted.SetDefault(Color(wvpColorCheckedFill));
    m_clrButtonPressed.SetDefault(Color(wvpColorPressedFill));
    m_clrTextHighlighted.SetDefault(Color(COLOR_BTNTEXT));
}

CWVPTabPaintManager::CColorSetWhidbey::CColorSetWhidbey() : m_bSchemeColors(FALSE)
{
}

// There are two outcomes. With scheme colours allowed, the full Office 2003 refresh replaces what
// was set before it and m_bSchemeColors stays FALSE, so tabs are filled flat. Otherwise the Studio
// colours hold. A missing paint manager leads to the Studio colours here, whereas
// RefreshOffice2003 treats it as allowing scheme colours.
void CWVPTabPaintManager::CColorSetWhidbey::RefreshMetrics()
{
    RefreshStudioDefaults();
    m_bSchemeColors = FALSE;
    if (m_pPaintManager && !m_pPaintManager->IsLunaColorsDisabled())
    {
        CColorSetOffice2003::RefreshMetrics();
        return;
    }
    // A scheme not listed keeps the button-face header and flat tabs. The two border colours below
    // the switch apply to listed and unlisted schemes alike.
    switch (WVPColorManager()->GetEffectiveColorScheme())
    {
    case wvpSystemColorBlue:
    case wvpSystemColorOlive:
        m_clrHeaderFace.SetDefaultSolid(RGB(228, 226, 213));
        m_bSchemeColors = TRUE;
        break;
    case wvpSystemColorSilver:
        m_clrButtonNormal.SetDefault(RGB(245, 245, 248));
        m_clrHeaderFace.SetDefaultSolid(RGB(238, 238, 238));
        m_bSchemeColors = TRUE;
        break;
    }
    m_clrTabBorderSelected.SetDefault(Color(wvpColorToolFrame));
    m_clrFrameBorder.SetDefault(Color(wvpColorToolFrame));
}

// Highlighted wins over selected, and the pressed state is not looked at. The returned colour is
// the unmixed one, with or without the gradient.
COLORREF CWVPTabPaintManager::CColorSetWhidbey::FillPropertyButton(CDC* dc, CRect rc, CWVPTabManagerItem* item)
{
    const COLORREF color = item->IsHighlighted() ? m_clrButtonHighlighted.GetColor() : GetItemColor(item);
    if (m_bSchemeColors)
        GradientFill(dc, rc, CWVPColorManager::MixColors(color, kOfficeWhite, kItemLightMix), color, PositionOf(item));
    else
        dc->FillSolidRect(rc, color);
    return color;
}

CWVPTabPaintManager::CColorSetVisualStudio2008::CColorSetVisualStudio2008() : m_bSchemeColors(FALSE)
{
}

// The defaults set before the test matter only when scheme colours are disabled or there is no
// paint manager. On the other path the Office refresh starts again from the base colours and
// overwrites them.
void CWVPTabPaintManager::CColorSetVisualStudio2008::RefreshMetrics()
{
    RefreshStudioDefaults();
    m_bSchemeColors = FALSE;
    m_clrTabBorderSelected.SetDefault(Color(wvpColorToolFrame));
    m_clrFrameBorder.SetDefault(Color(wvpColorToolFrame));
    m_clrButtonSelected.SetDefault(Color(COLOR_BTNFACE));
    m_clrButtonHighlighted.SetDefault(Color(COLOR_WINDOW));
    m_clrButtonNormal.SetDefault(Color(COLOR_BTNFACE));
    m_clrHeaderFace.SetDefaultSolid(Color(COLOR_BTNFACE));
    if (m_pPaintManager && !m_pPaintManager->IsLunaColorsDisabled())
    {
        CColorSetOffice2003::RefreshMetrics();
        return;
    }
    const int scheme = WVPColorManager()->GetEffectiveColorScheme();
    // Each scheme has one row, so at most one matches and the loop needs no break. For Aero the
    // normal tab becomes RGB(152, 180, 210); for olive it keeps the button face. Without a match
    // m_bSchemeColors stays FALSE.
    for (const StudioColors& c : kStudioColors)
    {
        if (c.scheme != scheme)
            continue;
        m_clrButtonSelected.SetDefault(c.selected);
        m_clrButtonHighlighted.SetDefault(c.highlighted);
        m_clrFrameBorder.SetDefault(c.frameBorder);
        if (c.normal != WVP_COLOR_UNSET)
            m_clrButtonNormal.SetDefault(c.normal);
        m_bSchemeColors = TRUE;
        // Copied after the frame border has taken the row's colour, so the outline of the selected
        // tab matches the frame.
        m_clrTabBorderSelected = m_clrFrameBorder;
    }
}

// Here, unlike in CColorSetWhidbey, a selected tab ignores highlighting. It has a gradient from
// near white even without scheme colours, while the other tabs are then filled flat.
COLORREF CWVPTabPaintManager::CColorSetVisualStudio2008::FillPropertyButton(CDC* dc, CRect rc, CWVPTabManagerItem* item)
{
    const BOOL selected = item->IsSelected();
    const COLORREF color = item->IsHighlighted() && !selected ? m_clrButtonHighlighted.GetColor() : GetItemColor(item);
    if (m_bSchemeColors || selected)
        GradientFill(dc, rc, kNearWhite, color, PositionOf(item));
    else
        dc->FillSolidRect(rc, color);
    return color;
}
