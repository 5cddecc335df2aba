/*
 * Recolours the bars of the theme it derives from and leaves the drawing to it. RefreshMetrics
 * runs the base refresh, derives an expand-button gradient from system colours, and then lays the
 * fixed set of the current colour scheme over the result. Blue, olive and silver have such sets;
 * under other schemes the derived colours stand. The column gradient and the expand-button image
 * are made last because they depend on what was chosen before.
 */
#include "uilib/themes/WhidbeyTheme.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/themes/ThemeColorTable.h"

namespace
{
// The expand-button gradient runs from this mix of window and face to the shadow colour.
const int kExpandButtonMix = 550;

// The colours of one scheme; an empty list of defaults keeps the derived bar colours.
struct WhidbeySet
{
    WVPThemeGradient row, expandButton, band, rarelyUsed;
    // When TRUE the expand image takes the row gradient and expandImage is ignored, which is why
    // it is empty in the blue and olive sets.
    BOOL expandImageFromRow;
    WVPThemeGradient expandImage;
    COLORREF edgeLine;
    WVPThemeGradient disabledIcon;
    std::initializer_list<WVPThemeColorDefault> defaults;
};

// The sand constants are shared by the blue and olive sets, so changing one alters both schemes.
const WVPThemeGradient kSandRow = {RGB(250, 249, 245), RGB(192, 192, 168), 0.75f};
const WVPThemeGradient kSandBand = {RGB(229, 229, 215), RGB(244, 241, 231), 0.5f};
const WVPThemeGradient kSandRarelyUsed = {RGB(204, 199, 186), RGB(204, 199, 186), 0.5f};
const COLORREF kSandEdge = RGB(163, 163, 124);
const WVPThemeGradient kLavenderDisabledIcon = {RGB(247, 245, 249), RGB(122, 121, 153), 0.5f};

// The empty list at the end leaves button fills and borders as the base refresh set them.
const WhidbeySet kWhidbeyBlue = {kSandRow,  {RGB(238, 237, 234), RGB(152, 152, 126), 0.75f},
                                 kSandBand, kSandRarelyUsed,
                                 TRUE,      {},
                                 kSandEdge, kLavenderDisabledIcon,
                                 {}};
// Differs from blue in the expand button's dark end, the disabled icons and the button fills. The
// pressed fill is dark enough to need white text.
const WhidbeySet kWhidbeyOlive = {kSandRow,
                                  {RGB(238, 237, 234), RGB(176, 172, 158), 0.75f},
                                  kSandBand,
                                  kSandRarelyUsed,
                                  TRUE,
                                  {},
                                  kSandEdge,
                                  {RGB(236, 233, 216), RGB(172, 168, 153), 0.5f},
                                  {{wvpColorHotFill, RGB(182, 198, 141)},
                                   {wvpColorPressedFill, RGB(147, 160, 112)},
                                   {wvpColorCheckedFill, RGB(182, 198, 141)},
                                   {wvpColorPressedText, RGB(255, 255, 255)}}};
// Shares no sand colour. It has an expand image gradient of its own, hence the FALSE, and it names
// the borders, bar face and disabled text as well as the fills.
const WhidbeySet kWhidbeySilver = {{RGB(243, 244, 250), RGB(153, 151, 181), 0.75f},
                                   {RGB(179, 178, 200), RGB(118, 116, 146), 0.75f},
                                   {RGB(215, 215, 229), RGB(243, 243, 247), 0.5f},
                                   {RGB(215, 215, 226), RGB(133, 131, 162), 0.5f},
                                   FALSE,
                                   {RGB(232, 232, 241), RGB(176, 174, 197), 0.5f},
                                   RGB(124, 124, 148),
                                   kLavenderDisabledIcon,
                                   {{wvpColorHotFill, RGB(255, 238, 194)},
                                    {wvpColorPressedFill, RGB(254, 128, 62)},
                                    {wvpColorCheckedFill, RGB(255, 192, 111)},
                                    {wvpColorPressedText, RGB(0, 0, 0)},
                                    {wvpColorHotBorder, RGB(75, 75, 111)},
                                    {wvpColorCheckedBorder, RGB(75, 75, 111)},
                                    {wvpColorPressedBorder, RGB(75, 75, 111)},
                                    {wvpColorBarFace, RGB(219, 218, 228)},
                                    {wvpColorGripper, RGB(84, 84, 117)},
                                    {wvpColorSeparator, RGB(110, 109, 143)},
                                    {wvpColorPopupDisabledText, RGB(141, 141, 141)},
                                    {wvpColorBarDisabledText, RGB(141, 141, 141)}}};
// Silver alone also recolours the tear-off strip and the floating caption.
const COLORREF kSilverTearOff = RGB(192, 192, 211);
// Also serves as the border colour of floating bars, so that caption and border match.
const COLORREF kSilverFloatingCaption = RGB(122, 121, 153);

// Null means the scheme has no set, and RefreshMetrics then keeps the derived colours.
const WhidbeySet* WhidbeySetOfScheme(int scheme)
{
    switch (scheme)
    {
    case wvpSystemColorBlue:
        return &kWhidbeyBlue;
    case wvpSystemColorOlive:
        return &kWhidbeyOlive;
    case wvpSystemColorSilver:
        return &kWhidbeySilver;
    default:
        return nullptr;
    }
}

} // namespace

CWVPWhidbeyTheme::CWVPWhidbeyTheme()
{
    // The office 2003 scheme sets never apply: the scheme colours below replace them.
    m_nColorScheme = wvpSystemColorNone;
    m_bSingleLineSeparators = TRUE;
}

int CWVPWhidbeyTheme::GetThemeType()
{
    return wvpThemeWhidbey;
}

// The base goes first because the calls below replace defaults it has set. Derived themes rely on
// the same layering: they call this method and then apply their own colours.
void CWVPWhidbeyTheme::RefreshMetrics()
{
    CWVPOffice2003Theme::RefreshMetrics();
    const COLORREF face = GetColor(COLOR_BTNFACE);
    // A display with few colours cannot show a smooth gradient, so the derived expand button is
    // one flat colour there.
    if (CWVPColorManager::IsLowColorDisplay(nullptr))
        m_grcExpandButton.SetDefaultSolid(face);
    else
        m_grcExpandButton.SetDefaults(CWVPColorManager::MixColors(GetColor(COLOR_WINDOW), face, kExpandButtonMix),
                                      GetColor(COLOR_BTNSHADOW), 0.5f);

    const int scheme = WVPColorManager()->GetEffectiveColorScheme();
    if (const WhidbeySet* set = WhidbeySetOfScheme(scheme))
    {
        // A gradient with factor 0 is skipped by this helper, so an empty entry in a set would
        // keep the value from before.
        WVPApplyThemeGradient(m_grcRow, set->row);
        WVPApplyThemeGradient(m_grcExpandButton, set->expandButton);
        WVPApplyThemeGradient(m_grcBand, set->band);
        WVPApplyThemeGradient(m_grcRarelyUsedColumn, set->rarelyUsed);
        // Reads m_grcRow, so the scheme's row must already be in place.
        if (set->expandImageFromRow)
            m_grcExpandImage.SetDefaultsFrom(m_grcRow);
        else
            WVPApplyThemeGradient(m_grcExpandImage, set->expandImage);
        m_clrEdgeLine.SetDefault(set->edgeLine);
        WVPApplyThemeGradient(m_faceGradient, set->disabledIcon);
        WVPApplyThemeColors(this, set->defaults);
        if (scheme == wvpSystemColorSilver)
        {
            m_clrTearOff.SetDefault(kSilverTearOff);
            m_floatingCaptionColor.SetDefault(kSilverFloatingCaption);
            m_colors[wvpColorFloatingBorder].SetDefault(kSilverFloatingCaption);
        }
    }
    // Outside the scheme test on purpose: the column follows the row gradient whether that came
    // from a set or from the base.
    m_grcColumn.SetDefaultsFrom(m_grcRow);
    // Stays last, when the gradients of this refresh have been chosen.
    CreateExpandButtonImage();
}
