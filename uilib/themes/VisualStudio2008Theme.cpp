/*
 * Draws popup items, menu-bar items and opened buttons in its own style and hands the remaining
 * cases to the Whidbey base. RefreshMetrics prepares the state the drawing methods read: base
 * values first, then system highlight colours, then the set of the current colour scheme, then the
 * Aero extras. DrawRectangle picks the kind of highlight from the bar's type and position and the
 * item's state, and GetRectangleTextColor picks the text colour that goes with it. Metrics must
 * therefore be refreshed before anything is drawn, and again when the scheme changes.
 */
#include "uilib/themes/VisualStudio2008Theme.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/themes/ThemeColorTable.h"

namespace
{
const int kOpaque = 255;
// Out of 255, so about 24 percent of the border colour; kCornerNext is about 47 percent.
const int kCornerEdge = 60;
const int kCornerNext = 120;
const int kVs2008PopupTextGap = 10;
const int kVs2008ShadowOptions = 1;
// The column's light end: this percentage of face over window.
const int kColumnMix = 40;
const int kCornerMix = 50;

// The colours of one scheme; a gradient whose factor is 0 is left as derived.
struct Vs2008Set
{
    COLORREF border;
    WVPThemeGradient highlight, column, rarelyUsed, popuped;
    // The list refers to its elements without owning them. They live as long as the
    // namespace-scope set they initialise, so a set should not be built inside a function and
    // handed out.
    std::initializer_list<WVPThemeColorDefault> defaults;
};

const COLORREF kBlack = RGB(0, 0, 0);

// Equal ends make both column gradients flat. The empty fourth gradient has factor 0, so opened
// items keep the gradient the base gave them.
const Vs2008Set kVs2008Blue = {RGB(152, 181, 226),
                               {RGB(239, 243, 250), RGB(193, 210, 238), 0.5f},
                               {RGB(241, 241, 241), RGB(241, 241, 241), 0.5f},
                               {RGB(215, 227, 234), RGB(215, 227, 234), 0.5f},
                               {},
                               {{wvpColorLabelBack, RGB(221, 231, 238)}}};
// With no rarely used gradient here, the one from the Whidbey olive set stays in force.
const Vs2008Set kVs2008Olive = {RGB(147, 160, 112),
                                {RGB(239, 242, 227), RGB(194, 207, 158), 0.5f},
                                {RGB(247, 246, 239), RGB(233, 230, 214), 0.5f},
                                {},
                                {},
                                {}};
// The separator has the same value as in the Whidbey silver set.
const Vs2008Set kVs2008Silver = {RGB(255, 192, 111),
                                 {RGB(255, 246, 204), RGB(255, 194, 115), 0.5f},
                                 {RGB(232, 233, 242), RGB(193, 193, 211), 0.5f},
                                 {},
                                 {RGB(232, 233, 241), RGB(192, 191, 209), 0.5f},
                                 {{wvpColorSeparator, RGB(110, 109, 143)}}};
// Whidbey has no set for Aero, so whatever neither this set nor the Aero constants below name
// stays as the base refresh derived it.
const Vs2008Set kAero = {RGB(150, 217, 249),
                         {RGB(241, 248, 251), RGB(186, 228, 246), 0.5f},
                         {RGB(244, 247, 252), RGB(212, 216, 230), 0.5f},
                         {},
                         {RGB(255, 255, 255), RGB(118, 184, 219), 0.5f},
                         {{wvpColorSeparator, RGB(160, 160, 180)}}};

// What the Aero scheme changes beyond its set: bars, borders and the gradient button faces.
const std::initializer_list<WVPThemeColorDefault> kAeroColors = {
    {wvpColorPopupField, RGB(240, 240, 240)},   {wvpColorGripper, RGB(160, 160, 180)},
    {wvpColorSeparator, RGB(160, 160, 180)},    {wvpColorDisabled, RGB(128, 128, 128)},
    {wvpColorPopupBack, RGB(240, 240, 240)},    {wvpColorPopupBorder, RGB(160, 160, 160)},
    {wvpColorHotFill, RGB(182, 228, 247)},      {wvpColorHotBorder, RGB(41, 153, 255)},
    {wvpColorPressedBorder, RGB(41, 153, 255)}, {wvpColorCheckedBorder, RGB(48, 127, 177)},
    {wvpColorPressedFill, RGB(206, 237, 250)},  {wvpColorCheckedFill, RGB(206, 237, 250)},
    {wvpColorBarFace, RGB(233, 236, 250)},      {wvpColorPressedText, RGB(0, 0, 0)},
};
const WVPThemeGradient kAeroBand = {RGB(233, 236, 250), RGB(244, 247, 252), 0.5f};
const WVPThemeGradient kAeroRow = {RGB(250, 250, 253), RGB(196, 203, 219), 0.75f};
const WVPThemeGradient kAeroExpandButton = {RGB(195, 202, 218), RGB(233, 236, 250), 0.75f};
const WVPThemeGradient kAeroDisabledIcon = {RGB(244, 247, 252), RGB(113, 124, 152), 0.5f};
// Used for checked as well as hot buttons.
const WVPThemeGradient kAeroHot = {RGB(237, 248, 253), RGB(129, 192, 224), 0.5f};
const WVPThemeGradient kAeroPressed = {RGB(228, 245, 252), RGB(124, 177, 204), 0.5f};
const COLORREF kAeroEdgeLine = RGB(181, 190, 206);
const COLORREF kAeroFloatingCaption = RGB(128, 128, 128);
const COLORREF kAeroPaneBorder = RGB(160, 160, 180);

// Returns null for a scheme without a set, which leaves the system highlight colours in place.
// Royale shares the blue set here, although the Whidbey lookup has no case for it, so under Royale
// the colours below this layer are the derived ones.
const Vs2008Set* Vs2008SetOfScheme(int scheme)
{
    switch (scheme)
    {
    case wvpSystemColorBlue:
    case wvpSystemColorRoyale:
        return &kVs2008Blue;
    case wvpSystemColorOlive:
        return &kVs2008Olive;
    case wvpSystemColorSilver:
        return &kVs2008Silver;
    case wvpSystemColorAero:
        return &kAero;
    default:
        return nullptr;
    }
}

// Both values must say popup. A popup-type bar in another position is drawn like an ordinary bar.
BOOL IsPopupItem(int barType, int barPosition)
{
    return barType == wvpBarTypePopup && barPosition == wvpBarPopup;
}
} // namespace

// The shadow manager is used without a null test, so the base constructors must have created it by
// now.
CWVPVisualStudio2008Theme::CWVPVisualStudio2008Theme()
{
    m_nPopupTextGap = kVs2008PopupTextGap;
    m_pShadowManager->SetShadowOptions(kVs2008ShadowOptions);
}

int CWVPVisualStudio2008Theme::GetThemeType()
{
    return wvpThemeVisualStudio2008;
}

// Works in layers, where a later default replaces an earlier one for the same member. The base has
// to come first, because it sets the column, row and button gradients that are replaced further
// down.
void CWVPVisualStudio2008Theme::RefreshMetrics()
{
    CWVPWhidbeyTheme::RefreshMetrics();
    const COLORREF face = GetColor(COLOR_BTNFACE);
    m_grcColumn.SetDefaults(CWVPColorManager::MixColors(face, GetColor(COLOR_WINDOW), kColumnMix), face, 0.5f);
    // These three are the fallback for schemes without a set: a flat system highlight with the
    // text colour that belongs to it.
    m_grcMenuHighlight.SetDefaultSolid(GetColor(COLOR_HIGHLIGHT));
    m_clrMenuHighlightBorder.SetDefault(GetColor(COLOR_HIGHLIGHT));
    m_clrMenuHighlightText.SetDefault(GetColor(COLOR_HIGHLIGHTTEXT));

    const int scheme = WVPColorManager()->GetEffectiveColorScheme();
    const Vs2008Set* set = Vs2008SetOfScheme(scheme);
    if (!set)
        return;
    m_clrMenuHighlightBorder.SetDefault(set->border);
    WVPApplyThemeGradient(m_grcMenuHighlight, set->highlight);
    // The highlights of the four sets are light, so they need dark text in place of the system
    // highlight text, which is commonly white.
    m_clrMenuHighlightText.SetDefault(kBlack);
    WVPApplyThemeGradient(m_grcColumn, set->column);
    WVPApplyThemeGradient(m_grcRarelyUsedColumn, set->rarelyUsed);
    WVPApplyThemeGradient(m_grcPopuped, set->popuped);
    WVPApplyThemeColors(this, set->defaults);
    if (scheme != wvpSystemColorAero)
        return;
    // From here on the values are for Aero alone. They come after the set, so they win where both
    // name a slot, as with the separator.
    WVPApplyThemeGradient(m_grcBand, kAeroBand);
    m_clrEdgeLine.SetDefault(kAeroEdgeLine);
    WVPApplyThemeGradient(m_grcRow, kAeroRow);
    m_floatingCaptionColor.SetDefault(kAeroFloatingCaption);
    WVPApplyThemeGradient(m_grcExpandButton, kAeroExpandButton);
    m_clrPaneBorder.SetDefault(kAeroPaneBorder);
    m_pShadowManager->SetShadowColor(kBlack);
    WVPApplyThemeGradient(m_faceGradient, kAeroDisabledIcon);
    WVPApplyThemeColors(this, kAeroColors);
    WVPApplyThemeGradient(m_grcChecked, kAeroHot);
    WVPApplyThemeGradient(m_grcHot, kAeroHot);
    WVPApplyThemeGradient(m_grcPressed, kAeroPressed);
    // Makes DrawMenuBarHighlight fill a hot item with the m_grcHot gradient set above instead of
    // the flat hot colour.
    m_bSchemeColors = TRUE;
}

// A disabled item falls through to the base colour even though DrawRectangle still highlights it
// when selected, so it keeps looking disabled under the highlight.
COLORREF CWVPVisualStudio2008Theme::GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                                          BOOL bPopuped, int barType, int barPosition)
{
    if (IsPopupItem(barType, barPosition) && bSelected && bEnabled && !bPressed)
        return m_clrMenuHighlightText.GetColor();
    return CWVPWhidbeyTheme::GetRectangleTextColor(bSelected, bPressed, bEnabled, bChecked, bPopuped, barType,
                                                   barPosition);
}

// Reads the pixel back from the device, so the background must be drawn first. For example, black
// at alpha 60 over white weighs 60 / 255, about 0.235, and leaves a grey of about 195.
void CWVPVisualStudio2008Theme::BlendPixel(CDC* pDC, int x, int y, COLORREF clr, int alpha)
{
    if (alpha >= kOpaque)
        pDC->SetPixel(x, y, clr);
    else
        pDC->SetPixel(x, y, CWVPDrawHelpers::InterpolateColor(clr, pDC->GetPixel(x, y), alpha / 255.0));
}

// The border lines stop three pixels short of the corners, and the blended pixels round off the
// gap. With the top left at (0, 0), (1, 1) gets the full border colour, (1, 0) and (0, 1) get
// alpha 60, (2, 0) and (0, 2) get alpha 120, and (0, 0) itself is left untouched.
void CWVPVisualStudio2008Theme::DrawMenuHighlight(CDC* pDC, CRect rc)
{
    CRect fill = rc;
    // Keeps the fill off the outermost pixels, where the corners must blend with the background
    // and not with the gradient.
    fill.DeflateRect(1, 1);
    GradientFill(pDC, fill, m_grcMenuHighlight.clrLight.GetColor(), m_grcMenuHighlight.clrDark.GetColor(), FALSE);
    const COLORREF border = m_clrMenuHighlightBorder.GetColor();
    HorizontalLine(pDC, rc.left + 3, rc.top, rc.right - 3, border);
    HorizontalLine(pDC, rc.left + 3, rc.bottom - 1, rc.right - 3, border);
    VerticalLine(pDC, rc.left, rc.top + 3, rc.bottom - 3, border);
    VerticalLine(pDC, rc.right - 1, rc.top + 3, rc.bottom - 3, border);
    // Each corner: the pixel one in at full strength, its two edge neighbours faint, the next two
    // stronger, all over whatever lies below.
    const int right = rc.right - 1, bottom = rc.bottom - 1;
    // dx and dy point from a corner into the rectangle, so one loop body serves all four. The
    // right and bottom edges are exclusive, hence the - 1 above.
    const struct
    {
        int x, y, dx, dy;
    } corners[] = {{rc.left, rc.top, 1, 1}, {right, rc.top, -1, 1}, {rc.left, bottom, 1, -1}, {right, bottom, -1, -1}};
    for (const auto& c : corners)
    {
        // Overwrites a corner pixel of the gradient, so it has to follow the fill.
        BlendPixel(pDC, c.x + c.dx, c.y + c.dy, border, kOpaque);
        BlendPixel(pDC, c.x + c.dx, c.y, border, kCornerEdge);
        BlendPixel(pDC, c.x, c.y + c.dy, border, kCornerEdge);
        BlendPixel(pDC, c.x + 2 * c.dx, c.y, border, kCornerNext);
        BlendPixel(pDC, c.x, c.y + 2 * c.dy, border, kCornerNext);
    }
}

// Builds three nested layers, each one pixel inside the last: the window-coloured outline, the
// frame, and the fill.
void CWVPVisualStudio2008Theme::DrawMenuBarHighlight(CDC* pDC, CRect rc, BOOL bPopuped)
{
    const COLORREF window = GetColor(COLOR_WINDOW);
    // The outline leaves out the four corner pixels, so the background shows there and the shape
    // looks rounded.
    HorizontalLine(pDC, rc.left + 1, rc.top, rc.right - 1, window);
    HorizontalLine(pDC, rc.left + 1, rc.bottom - 1, rc.right - 1, window);
    VerticalLine(pDC, rc.left, rc.top + 1, rc.bottom - 1, window);
    VerticalLine(pDC, rc.right - 1, rc.top + 1, rc.bottom - 1, window);
    CRect frame = rc;
    frame.DeflateRect(1, 1);
    // Takes colour slot numbers, not colour values.
    Draw3dRect(pDC, frame, wvpColorHotBorder, wvpColorHotBorder);
    // Softens the frame's corners by mixing its colour with that of the outline around it.
    const COLORREF corner = CWVPColorManager::MixColors(GetColor(wvpColorHotBorder), window, kCornerMix);
    pDC->SetPixel(frame.left, frame.top, corner);
    pDC->SetPixel(frame.right - 1, frame.top, corner);
    pDC->SetPixel(frame.left, frame.bottom - 1, corner);
    pDC->SetPixel(frame.right - 1, frame.bottom - 1, corner);
    CRect fill = frame;
    fill.DeflateRect(1, 1);
    // An opened item takes the popuped gradient whether or not scheme colours are on; the flag
    // matters just for a hot item that is not open.
    if (bPopuped || m_bSchemeColors)
    {
        const CWVPPaintManagerColorGradient& g = bPopuped ? m_grcPopuped : m_grcHot;
        GradientFill(pDC, fill, g.clrLight.GetColor(), g.clrDark.GetColor(), FALSE);
    }
    else
        pDC->FillSolidRect(fill, GetColor(wvpColorHotFill));
}

// The tests run from the most specific case to the base drawing. Popup items come first and return
// in either branch, so the later tests see other bars alone.
void CWVPVisualStudio2008Theme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled,
                                              BOOL bChecked, BOOL bPopuped, int barType, int barPosition)
{
    if (IsPopupItem(barType, barPosition))
    {
        // bEnabled is not tested, so a selected disabled item is highlighted too. Checked or
        // pressed items keep the base look.
        if (bSelected && !bChecked && !bPressed)
            DrawMenuHighlight(pDC, rc);
        else
            CWVPWhidbeyTheme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, barType,
                                            barPosition);
        return;
    }
    if (barType == wvpBarTypeMenuBar && bSelected && !bChecked && !bPressed && bEnabled)
    {
        DrawMenuBarHighlight(pDC, rc, bPopuped);
        return;
    }
    // An opened button on any other bar takes the popuped gradient even when it is also selected,
    // checked or pressed.
    if (barType != wvpBarTypeMenuBar && bEnabled && bPopuped)
    {
        FillGradientAndBorder(pDC, rc, wvpColorHotBorder, FALSE, m_grcPopuped);
        return;
    }
    CWVPWhidbeyTheme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, barType, barPosition);
}

void CWVPVisualStudio2008Theme::DrawPopupBarGripper(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded)
{
    CWVPWhidbeyTheme::DrawPopupBarGripper(pDC, x, y, cx, cy, bExpanded);
    // The two lines lie just right of the column: with x = 0 and cx = 24 they fall at 24 and 25.
    // They are drawn after the base so that its column does not cover them.
    VerticalLine(pDC, x + cx, y, y + cy, GetColor(wvpColorSeparator));
    VerticalLine(pDC, x + cx + 1, y, y + cy, GetColor(COLOR_BTNHIGHLIGHT));
}

CSize CWVPVisualStudio2008Theme::DrawCommandBarSeparator(CDC* pDC, CWVPCommandBar* pBar, CWVPControl* pControl,
                                                         BOOL bDraw)
{
    // The base also handles calls that do not draw, so sizes come from there.
    if (!bDraw || !pBar || !pControl || !IsPopupItem(pBar->GetType(), pBar->GetPosition()))
        return CWVPWhidbeyTheme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
    const CRect rc = pControl->GetRect();
    const COLORREF dark = GetColor(wvpColorSeparator), light = GetColor(COLOR_BTNHIGHLIGHT);
    // A wrapped control starts a new column of items, so its separator is a vertical pair to its
    // left, running the height of the row plus one pixel at both ends.
    if (pControl->GetWrap())
    {
        const CRect row = pControl->GetRowRect();
        VerticalLine(pDC, rc.left - 2, row.top - 1, row.bottom + 1, dark);
        VerticalLine(pDC, rc.left - 1, row.top - 1, row.bottom + 1, light);
    }
    else
    {
        // Starts past the icon column and the text gap. With a gripper width of 24, a gap of 10
        // and rc.left = 4, the line begins at 37.
        const int left = GetPopupBarGripperWidth(pBar) + m_nPopupTextGap + rc.left - 1;
        HorizontalLine(pDC, left, rc.top - 2, rc.right + 1, dark);
        HorizontalLine(pDC, left, rc.top - 1, rc.right + 1, light);
    }
    return CSize(0, 0);
}

CRect CWVPVisualStudio2008Theme::GetCommandBarBorders(CWVPCommandBar* pBar)
{
    // The four numbers are border widths for left, top, right and bottom, not a position.
    if (pBar && IsPopupItem(pBar->GetType(), pBar->GetPosition()))
        return CRect(4, 3, 4, 3);
    return CWVPWhidbeyTheme::GetCommandBarBorders(pBar);
}

// Tests the type alone, unlike IsPopupItem, so a popup-type bar in any position is widened by one
// pixel on the left and right.
void CWVPVisualStudio2008Theme::AdjustExcludeRect(CRect& rc, CWVPControl* pControl, BOOL)
{
    CWVPCommandBar* pBar = pControl ? pControl->GetParent() : nullptr;
    if (pBar && pBar->GetType() == wvpBarTypePopup)
        rc.InflateRect(1, 0);
}
