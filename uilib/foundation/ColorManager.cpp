/*
 * Derives the library's palette and gradients from the system colours, the visual theme and the
 * display depth. ReadSystemInputs gathers the outside values into one struct, and
 * RefreshColorsFrom computes the palette from it in a fixed order: plain copies, mixes or
 * high-contrast picks, contrast corrections, then values that build on the corrected ones.
 * Contrast is a distance in a weighted colour space, with thresholds that grow for dark reference
 * colours. One manager serves the process, made on first use and deleted by an exit handler.
 */
#include "uilib/foundation/ColorManager.h"

#include <algorithm>
#include <cmath>

#include "platform/mfc/ExitSequence.h"
#include "platform/mfc/String.h"
#include "uilib/foundation/WinThemeWrapper.h"

namespace
{
// The weighted colour space in which contrast is measured.
const double kRedSpan = 195.0;
// The spans are the lengths of the colour axes, so a full step in green counts twice as much as
// one in red and six times as much as one in blue.
const double kGreenSpan = 390.0;
const double kBlueSpan = 65.0;
// Close to the weighted length of white, the root of 195² + 390² + 65², about 440.9.
const double kWhiteBrightness = 442.0;
// From this brightness upwards ScaleContrastThreshold leaves a threshold at its plain value.
const double kBrightnessCap = 220.0;
const int kThemeNameChars = 260;
const int kTreeBorderProperty = 3801; // TMT_BORDERCOLOR
const int kLowColorBits = 8;
// Zero means no override, so the real display depth is asked for.
int g_displayBitsOverride = 0;

struct Weighted
{
    double v[3];
};
// Same order as Weighted::v: red, green, blue.
const double kSpans[3] = {kRedSpan, kGreenSpan, kBlueSpan};

Weighted ToWeighted(COLORREF c)
{
    return {{GetRValue(c) * kRedSpan / 255.0, GetGValue(c) * kGreenSpan / 255.0, GetBValue(c) * kBlueSpan / 255.0}};
}

COLORREF FromWeighted(const Weighted& w)
{
    int channel[3];
    for (int i = 0; i < 3; ++i)
    {
        // Clamping first keeps points computed outside the colour cube on its surface; adding 0.5
        // rounds to nearest. A red of 97.5 gives 127.5 + 0.5 = 128.
        double v = std::min(std::max(w.v[i], 0.0), kSpans[i]);
        channel[i] = std::min(std::max((int)(v * 255.0 / kSpans[i] + 0.5), 0), 255);
    }
    return RGB(channel[0], channel[1], channel[2]);
}

double Brightness(COLORREF c)
{
    // The distance from black, which is the length of the weighted vector.
    return CWVPColorManager::ColorDistance(c, 0);
}

// One mixing row of the refresh: target = MixColors(G(first), G(second), weight).
struct MixRow
{
    int target, first, second, weight;
};
// Weights follow MixColors, where 100 and above count in thousandths: 165 is 16.5 percent window
// colour, while 30 is 30 percent highlight. No row reads a slot that another row writes, so their
// order is free.
const MixRow kMixRows[] = {{wvpColorBarFace, COLOR_WINDOW, COLOR_BTNFACE, 165},
                           {wvpColorHotFill, COLOR_HIGHLIGHT, COLOR_WINDOW, 30},
                           {wvpColorPressedFill, COLOR_HIGHLIGHT, COLOR_WINDOW, 50},
                           {wvpColorPopupBack, COLOR_BTNFACE, COLOR_WINDOW, 143},
                           {wvpColorPopupDisabledText, COLOR_GRAYTEXT, COLOR_WINDOW, 70},
                           {wvpColorGripper, COLOR_BTNSHADOW, COLOR_WINDOW, 75},
                           {wvpColorSeparator, COLOR_BTNSHADOW, COLOR_WINDOW, 70},
                           {wvpColorPopupBorder, wvpColorBarText, COLOR_BTNSHADOW, 20},
                           {wvpColorFloatingBorder, wvpColorBarText, COLOR_BTNSHADOW, 15},
                           {wvpColorDisabled, COLOR_BTNSHADOW, COLOR_WINDOW, 90},
                           {wvpColorRarelyUsedColumn, COLOR_BTNFACE, COLOR_BTNSHADOW, 90}};

// One contrast row: unless G(colour) is far enough from G(reference), move it away.
struct ContrastRow
{
    // target and color are the same slot except for the hot border, which starts again from the
    // system highlight colour.
    int target, reference, color, threshold;
};
// Order matters here: the hot and pressed fills are corrected before the rows that use them as the
// reference for text and the checked border.
const ContrastRow kContrastRows[] = {{wvpColorHotFill, wvpColorBarFace, wvpColorHotFill, 50},
                                     {wvpColorHotBorder, wvpColorBarFace, COLOR_HIGHLIGHT, 100},
                                     {wvpColorPressedFill, wvpColorBarFace, wvpColorPressedFill, 30},
                                     {wvpColorPopupDisabledText, wvpColorPopupBack, wvpColorPopupDisabledText, 80},
                                     {wvpColorCheckedBorder, wvpColorPressedFill, wvpColorCheckedBorder, 100},
                                     {wvpColorGripper, wvpColorBarFace, wvpColorGripper, 85},
                                     {wvpColorSeparator, wvpColorBarFace, wvpColorSeparator, 50},
                                     {wvpColorPopupBorder, wvpColorPopupBack, wvpColorPopupBorder, 100},
                                     {wvpColorFloatingBorder, wvpColorBarFace, wvpColorFloatingBorder, 100},
                                     {wvpColorDisabled, wvpColorBarFace, wvpColorDisabled, 80},
                                     {wvpColorPopupText, wvpColorPopupBack, wvpColorPopupText, 180},
                                     {wvpColorHotText, wvpColorHotFill, wvpColorHotText, 180},
                                     {wvpColorBarText, wvpColorBarFace, wvpColorBarText, 180},
                                     {wvpColorPressedText, wvpColorPressedFill, wvpColorPressedText, 180}};

// The initial derived values: slot = G(source).
const int kInitialSources[][2] = {{wvpColorBarFace, COLOR_BTNFACE},
                                  {wvpColorHotFill, COLOR_WINDOW},
                                  {wvpColorHotBorder, COLOR_HIGHLIGHT},
                                  {wvpColorPressedFill, COLOR_HIGHLIGHT},
                                  {wvpColorHotFillShade, COLOR_BTNSHADOW},
                                  {wvpColorPopupDisabledText, COLOR_GRAYTEXT},
                                  {wvpColorCheckedFill, COLOR_WINDOW},
                                  {wvpColorCheckedBorder, COLOR_HIGHLIGHT},
                                  {wvpColorGripper, COLOR_BTNSHADOW},
                                  {wvpColorSeparator, COLOR_BTNSHADOW},
                                  {wvpColorDisabled, COLOR_BTNSHADOW},
                                  {wvpColorPopupBack, COLOR_WINDOW},
                                  {wvpColorRarelyUsedColumn, COLOR_BTNSHADOW},
                                  {wvpColorPopupBorder, COLOR_BTNSHADOW},
                                  {wvpColorPopupText, COLOR_WINDOWTEXT},
                                  {wvpColorHotText, COLOR_MENUTEXT},
                                  {wvpColorBarText, COLOR_BTNTEXT},
                                  {wvpColorPressedText, COLOR_HIGHLIGHTTEXT},
                                  {wvpColorToolWindowFace, COLOR_BTNSHADOW},
                                  {wvpColorToolWindowText, COLOR_HIGHLIGHTTEXT},
                                  {wvpColorPressedBorder, COLOR_HIGHLIGHT},
                                  {wvpColorIndeterminateFill, COLOR_BTNFACE},
                                  {wvpColorMarkBorder, COLOR_BTNSHADOW},
                                  {wvpColorPopupField, COLOR_BTNFACE},
                                  {wvpColorWindowFrame, COLOR_BTNSHADOW},
                                  {wvpColorBarGradientDark, COLOR_BTNFACE},
                                  {wvpColorLabelBack, COLOR_BTNFACE},
                                  {wvpColorToolFrame, COLOR_BTNSHADOW},
                                  {wvpColorCheckedDisabledBorder, COLOR_GRAYTEXT},
                                  {wvpColorBarDisabledText, COLOR_BTNSHADOW},
                                  {wvpColorFloatingBorder, COLOR_BTNSHADOW}};

// The high-contrast assignments of a black-and-white scheme: slot = G(source).
const int kHighContrastSources[][2] = {{wvpColorHotFill, COLOR_HIGHLIGHT},     {wvpColorCheckedFill, COLOR_HIGHLIGHT},
                                       {wvpColorHotText, COLOR_HIGHLIGHTTEXT}, {wvpColorHotBorder, COLOR_BTNTEXT},
                                       {wvpColorCheckedBorder, COLOR_BTNTEXT}, {wvpColorPressedBorder, COLOR_HIGHLIGHT},
                                       {wvpColorPopupBorder, COLOR_BTNTEXT},   {wvpColorGripper, COLOR_BTNTEXT}};

// COLORREF values hold blue in the high byte and red in the low one, so 0x962D00 is red 0, green
// 45, blue 150.
struct GradientCell
{
    COLORREF from, to;
    float factor;
};
// The scheme sets of gradients 0 to 6 and the window frame colour they give.
struct SchemeGradients
{
    COLORREF windowFrame;
    // One cell for each of gradients 0 to 6; the loop in RefreshGradients counts on exactly seven.
    GradientCell cells[7];
};
const SchemeGradients kBlueSet = {0x962D00,
                                  {{0xD68759, 0x962D00, 0.5f},
                                   {0xF5BE9E, 0xFADAC4, 0.5f},
                                   {0xD68759, 0x962D00, 0.5f},
                                   {0xFEECDD, 0xE2A981, 0.75f},
                                   {0xFFEFE3, 0xE4AD87, 0.5f},
                                   {0xF6DDCB, 0xDCA179, 0.5f},
                                   {0xFFEFE3, 0xE7B593, 0.5f}}};
const SchemeGradients kOliveSet = {0x588060,
                                   {{0x82C0AF, 0x447A63, 0.5f},
                                    {0xA7D9D9, 0xE4F1F2, 0.5f},
                                    {0x6F8E78, 0x435B49, 0.5f},
                                    {0xDEF7F4, 0x91C6B7, 0.3f},
                                    {0xEDFFFF, 0x92C7B8, 0.3f},
                                    {0xD1E6E6, 0x78B4A4, 0.3f},
                                    {0xD5F0EC, 0x9FCEC2, 0.5f}}};
const SchemeGradients kSilverSet = {0x947C7C,
                                    {{0xBFA7A8, 0x916F70, 0.5f},
                                     {0xE5D7D7, 0xF7F3F3, 0.5f},
                                     {0xBFA7A8, 0x977677, 0.5f},
                                     {0xFFF9F9, 0xB79B9C, 0.75f},
                                     {0xFFF9F9, 0xB99D9F, 0.75f},
                                     {0xE2D7D7, 0x9E7E80, 0.75f},
                                     {0xF1E7E9, 0xCDB9BA, 0.5f}}};

// Returns null for a scheme without a set of its own, which makes RefreshGradients derive the
// gradients from the system colours.
const SchemeGradients* SchemeSet(int scheme)
{
    switch (scheme)
    {
    case wvpSystemColorBlue:
    case wvpSystemColorRoyale:
    case wvpSystemColorAero:
        return &kBlueSet;
    case wvpSystemColorOlive:
        return &kOliveSet;
    case wvpSystemColorSilver:
        return &kSilverSet;
    default:
        return nullptr;
    }
}

// Theme file names and the scheme they give; a luna file's scheme depends on its colour name.
struct LunaColor
{
    LPCWSTR colorName;
    int scheme;
};
// Names here and in the file tables must be lower case, because DetectColorSchemeFrom lowers the
// text it compares with them.
const LunaColor kLunaColors[] = {
    {L"normalcolor", wvpSystemColorBlue}, {L"homestead", wvpSystemColorOlive}, {L"metallic", wvpSystemColorSilver}};
const LPCWSTR kLunaFiles[] = {L"luna.msstyles", L"winxp.luna.wvstyles"};
struct ThemeFile
{
    LPCWSTR fileName;
    int scheme;
};
const ThemeFile kThemeFiles[] = {{L"royale.msstyles", wvpSystemColorRoyale},
                                 {L"winxp.royale.wvstyles", wvpSystemColorRoyale},
                                 {L"aero.msstyles", wvpSystemColorAero}};

COLORREF ScaleChannels(COLORREF c, int numerator, int denominator)
{
    // Keeps the proportions between channels: 235/200 turns 200 into 235 and 100 into 117. The
    // denominator must not be zero, and the callers pass the largest channel with a numerator of
    // at most 255, so no channel overflows.
    return RGB(numerator * GetRValue(c) / denominator, numerator * GetGValue(c) / denominator,
               numerator * GetBValue(c) / denominator);
}

int MaxChannel(COLORREF c)
{
    return std::max(std::max((int)GetRValue(c), (int)GetGValue(c)), (int)GetBValue(c));
}

CWVPColorManager* g_colorManager = nullptr;

void DestroyColorManager(void*)
{
    delete g_colorManager;
    g_colorManager = nullptr;
}
} // namespace

// The selected scheme starts as unknown, so the detected one applies until another is chosen.
CWVPColorManager::CWVPColorManager()
    : m_detectedScheme(wvpSystemColorNone), m_selectedScheme(wvpSystemColorUnknown), m_bLunaColorsDisabled(FALSE)
{
    for (COLORREF& c : m_colors)
        c = 0;
    RefreshColors();
    // RefreshGradients writes gradients 0 to 6 only, so these three keep their fixed colours
    // through later refreshes.
    m_grcGradients[7].SetDefaults(0x8CD5FF, 0x55ADFF);
    m_grcGradients[8].SetDefaults(0x4B8EFE, 0x8BCFFF);
    m_grcGradients[9].SetDefaults(0xC8F2FF, 0x97D4FF);
}

COLORREF CWVPColorManager::MixColors(COLORREF a, COLORREF b, int weight)
{
    // A weight below 100 is a percentage and one from 100 up is in thousandths, so 99 means 99
    // percent of a but 100 means 10 percent. Adding half the scale rounds: weight 165 with
    // channels 255 and 240 gives 242975 / 1000 = 242.
    int scale = weight < 100 ? 100 : 1000;
    auto mix = [&](int ca, int cb) { return (weight * ca + (scale - weight) * cb + scale / 2) / scale; };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

void CWVPColorManager::OverrideDisplayBitsPerPixel(int bits)
{
    // Stores the value without recomputing anything; existing colours change at the next refresh.
    g_displayBitsOverride = bits;
}

BOOL CWVPColorManager::IsLowColorDisplay(HDC dc)
{
    int bits = g_displayBitsOverride;
    if (bits == 0)
    {
        if (dc)
            bits = ::GetDeviceCaps(dc, BITSPIXEL);
        else
        {
            HWND desktop = ::GetDesktopWindow();
            HDC screen = ::GetDC(desktop);
            // Without a screen DC the display counts as full colour.
            if (!screen)
                return FALSE;
            bits = ::GetDeviceCaps(screen, BITSPIXEL);
            ::ReleaseDC(desktop, screen);
        }
    }
    // The lower bound keeps a depth of zero from passing as a low-colour display.
    return bits >= 1 && bits <= kLowColorBits;
}

int CWVPColorManager::GetEffectiveColorScheme() const
{
    // Unknown and default both mean that the detected scheme decides.
    if (m_selectedScheme == wvpSystemColorUnknown || m_selectedScheme == wvpSystemColorDefault)
        return m_detectedScheme;
    return m_selectedScheme;
}

// Takes its facts as arguments and asks the system nothing, so each combination of theme, depth
// and name can be tried directly.
int CWVPColorManager::DetectColorSchemeFrom(BOOL themeActive, BOOL lowColor, HRESULT nameResult, LPCWSTR fileName,
                                            LPCWSTR colorName)
{
    if (!themeActive || lowColor || FAILED(nameResult) || !fileName)
        return wvpSystemColorNone;
    CString file(fileName);
    file.MakeLower();
    for (LPCWSTR luna : kLunaFiles)
    {
        // A substring search, because the theme name arrives as a file path. A luna file with an
        // unlisted colour name does not return here but goes on to the second table.
        if (file.Find(luna) < 0)
            continue;
        CString color(colorName ? colorName : L"");
        color.MakeLower();
        for (const LunaColor& row : kLunaColors)
            if (color == row.colorName)
                return row.scheme;
    }
    for (const ThemeFile& row : kThemeFiles)
        if (file.Find(row.fileName) >= 0)
            return row.scheme;
    return wvpSystemColorNone;
}

int CWVPColorManager::DetectColorScheme()
{
    CWVPWinThemeWrapper wrapper;
    if (!wrapper.IsThemeActive())
        return wvpSystemColorNone;
    // Both early exits spare the name query, and they justify the constant TRUE and FALSE passed
    // on below.
    if (IsLowColorDisplay(nullptr))
        return wvpSystemColorNone;
    WCHAR fileName[kThemeNameChars] = {0};
    WCHAR colorName[kThemeNameChars] = {0};
    WCHAR sizeName[kThemeNameChars] = {0};
    HRESULT hr =
        wrapper.GetCurrentThemeName(fileName, kThemeNameChars, colorName, kThemeNameChars, sizeName, kThemeNameChars);
    // Guarantees termination even if a name fills its whole buffer.
    fileName[kThemeNameChars - 1] = colorName[kThemeNameChars - 1] = 0;
    return DetectColorSchemeFrom(TRUE, FALSE, hr, fileName, colorName);
}

WVPColorInputs CWVPColorManager::ReadSystemInputs()
{
    WVPColorInputs inputs = {};
    inputs.scheme = DetectColorScheme();
    inputs.lowColor = IsLowColorDisplay(nullptr);
    // Index 0 is not read and stays zero, which matches the slot 0 that RefreshColorsFrom sets.
    for (int i = 1; i < 30; ++i)
        inputs.sysColors[i] = ::GetSysColor(i);
    CWVPWinThemeWrapper tree;
    COLORREF border = 0;
    // A failure at any of these steps leaves hasTreeBorder FALSE, and the tool frame then keeps
    // its shadow colour.
    if (tree.OpenThemeData(nullptr, L"TREEVIEW") && tree.IsThemeUsable() &&
        SUCCEEDED(tree.GetThemeColor(0, 0, kTreeBorderProperty, &border)))
    {
        inputs.hasTreeBorder = TRUE;
        inputs.treeBorder = border;
    }
    return inputs;
}

void CWVPColorManager::RefreshColors()
{
    RefreshColorsFrom(ReadSystemInputs());
}

// Rebuilds the palette from the inputs without relying on earlier slot values, so repeated calls
// with the same inputs give the same colours. The steps can't be reordered freely, since later
// ones read what earlier ones corrected.
void CWVPColorManager::RefreshColorsFrom(const WVPColorInputs& in)
{
    COLORREF* g = m_colors;
    m_detectedScheme = in.scheme;
    g[0] = 0;
    for (int i = 1; i < 30; ++i)
        g[i] = in.sysColors[i];
    // The sources are all system slots, filled just above, so each row finds its value ready.
    for (const auto& row : kInitialSources)
        g[row[0]] = g[row[1]];
    g[wvpColorUnusedBlack] = 0;
    // Few colours are available here, so the plain system copies stand and nothing is mixed; a
    // tree border colour is not applied either.
    if (in.lowColor)
    {
        RefreshGradients(TRUE);
        return;
    }

    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    // Black on white and white on black both count, but only with exact values.
    bool blackAndWhite = (g[COLOR_BTNFACE] == black && g[COLOR_BTNTEXT] == white) ||
                         (g[COLOR_BTNFACE] == white && g[COLOR_BTNTEXT] == black);
    if (blackAndWhite)
    {
        // Picks pure system colours, as mixing would bring greys into a two-colour scheme.
        for (const auto& row : kHighContrastSources)
            g[row[0]] = g[row[1]];
    }
    else
    {
        for (const MixRow& row : kMixRows)
            g[row.target] = MixColors(g[row.first], g[row.second], row.weight);
    }

    // Keeps the mixed bar face from drifting too far from the button face. In a black-and-white
    // scheme the two are equal, so nothing happens.
    if (IsColorDistanceAbove(g[COLOR_BTNFACE], g[wvpColorBarFace], TRUE, 35))
        g[wvpColorBarFace] = LimitContrast(g[COLOR_BTNFACE], g[wvpColorBarFace], 35);
    for (const ContrastRow& row : kContrastRows)
    {
        if (!IsColorDistanceAbove(g[row.reference], g[row.color], TRUE, row.threshold))
            g[row.target] = EnsureContrast(g[row.reference], g[row.color], row.threshold);
    }
    // Together with its contrast row this holds disabled pop-up text in a band: at least about 80
    // from the background to be readable, at most 145 to look disabled.
    if (IsColorDistanceAbove(g[wvpColorPopupBack], g[wvpColorPopupDisabledText], TRUE, 145))
        g[wvpColorPopupDisabledText] = LimitContrast(g[wvpColorPopupBack], g[wvpColorPopupDisabledText], 145);

    if (!blackAndWhite)
    {
        // Half bar face, four tenths window and one tenth highlight, each truncated separately:
        // 240, 255 and 0 give 120 + 102 + 0 = 222. It runs after the corrections because it reads
        // the final bar face.
        auto part = [&](int shift) {
            int c30 = (g[wvpColorBarFace] >> shift) & 0xFF, c5 = (g[COLOR_WINDOW] >> shift) & 0xFF,
                c13 = (g[COLOR_HIGHLIGHT] >> shift) & 0xFF;
            return ((c30 * 50) / 100 + (c5 * 40) / 100 + (c13 * 10) / 100) & 0xFF;
        };
        g[wvpColorCheckedFill] = RGB(part(0), part(8), part(16));
    }

    // Brightens the button face by raising its largest channel by up to 35, never past 255: 200
    // becomes 235, 240 becomes 255. Black has no channel to scale and would divide by zero, hence
    // the fixed grey.
    int m = MaxChannel(g[COLOR_BTNFACE]);
    if (m == 0)
        g[wvpColorToolWindowFace] = 0x232323;
    else
        g[wvpColorToolWindowFace] = ScaleChannels(g[COLOR_BTNFACE], m + std::min(35, 255 - m), m);

    // Darkens the shadow colour in the same way, its largest channel falling by 43 and stopping at
    // zero: 160 becomes 117. On a black button face a fixed mid grey is used instead.
    m = MaxChannel(g[COLOR_BTNSHADOW]);
    if (g[COLOR_BTNFACE] == black)
        g[wvpColorToolWindowText] = 0x7F7F7F;
    else if (m == 0)
        g[wvpColorToolWindowText] = black;
    else
        g[wvpColorToolWindowText] = ScaleChannels(g[COLOR_BTNSHADOW], std::max(m - 43, 0), m);

    // Three quarters of the corrected hot fill, so 200 becomes 150; this replaces the shadow
    // colour copied at the start.
    g[wvpColorHotFillShade] =
        RGB((int)(GetRValue(g[wvpColorHotFill]) * 0.75), (int)(GetGValue(g[wvpColorHotFill]) * 0.75),
            (int)(GetBValue(g[wvpColorHotFill]) * 0.75));
    // Overwrites the system's own value in this slot with a button face 15 steps lighter per
    // channel.
    g[COLOR_3DLIGHT] =
        RGB(std::min(GetRValue(g[COLOR_BTNFACE]) + 15, 255), std::min(GetGValue(g[COLOR_BTNFACE]) + 15, 255),
            std::min(GetBValue(g[COLOR_BTNFACE]) + 15, 255));
    // These three copies come late so that they receive the corrected colours and not the initial
    // ones.
    g[wvpColorPopupField] = g[wvpColorBarFace];
    g[wvpColorCheckedDisabledBorder] = g[wvpColorDisabled];
    g[wvpColorBarDisabledText] = g[wvpColorDisabled];
    RefreshGradients(FALSE);
    if (in.hasTreeBorder)
        g[wvpColorToolFrame] = in.treeBorder;
}

void CWVPColorManager::RefreshGradients(BOOL lowColor)
{
    COLORREF* g = m_colors;
    // With the scheme colours disabled, the gradients come from system colours and the window
    // frame keeps the value it already has.
    int scheme = m_bLunaColorsDisabled ? wvpSystemColorNone : GetEffectiveColorScheme();
    if (const SchemeGradients* set = SchemeSet(scheme))
    {
        g[wvpColorWindowFrame] = set->windowFrame;
        for (int i = 0; i < 7; ++i)
            m_grcGradients[i].SetDefaults(set->cells[i].from, set->cells[i].to, set->cells[i].factor);
    }
    else
    {
        COLORREF face = g[COLOR_BTNFACE], window = g[COLOR_WINDOW], shadow = g[COLOR_BTNSHADOW];
        m_grcGradients[0].SetDefaults(shadow, shadow);
        m_grcGradients[1].SetDefaults(face, MixColors(face, window, 215));
        m_grcGradients[2].SetDefaults(face, shadow);
        m_grcGradients[3].SetDefaults(MixColors(face, window, 205), face);
        // The two weights fall on different scales: 145 is 14.5 percent face, 93 is 93 percent, so
        // this runs from almost window colour to almost face colour.
        m_grcGradients[4].SetDefaults(MixColors(face, window, 145), MixColors(face, window, 93));
        m_grcGradients[5].SetDefaults(MixColors(face, window, 40), MixColors(face, shadow, 95));
        m_grcGradients[6].SetDefaults(MixColors(face, window, 165), MixColors(face, window, 42));
    }
    if (lowColor)
    {
        // Replaces the defaults set just above, whichever branch set them, because a few-colour
        // display can't show a smooth run.
        m_grcGradients[3].SetDefaultSolid(g[COLOR_BTNFACE]);
        m_grcGradients[1].SetDefaultSolid(g[COLOR_BTNFACE]);
    }
}

double CWVPColorManager::WeightedRed(COLORREF c)
{
    return ToWeighted(c).v[0];
}

double CWVPColorManager::WeightedGreen(COLORREF c)
{
    return ToWeighted(c).v[1];
}

double CWVPColorManager::WeightedBlue(COLORREF c)
{
    return ToWeighted(c).v[2];
}

float CWVPColorManager::ColorDistanceSquared(COLORREF a, COLORREF b)
{
    // Returned without the root so that threshold tests can compare squares. Black against white
    // gives 38025 + 152100 + 4225 = 194350.
    Weighted wa = ToWeighted(a), wb = ToWeighted(b);
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += (wa.v[i] - wb.v[i]) * (wa.v[i] - wb.v[i]);
    return (float)sum;
}

float CWVPColorManager::ColorDistance(COLORREF a, COLORREF b)
{
    return (float)std::sqrt((double)ColorDistanceSquared(a, b));
}

// The factor falls from 2 at black to 1 at brightness 220 and beyond, so dark references demand
// more distance. A threshold of 35 becomes 70 at brightness 0, 52.5 at 110 and 35 from 220 up.
// Both inputs are cut to whole numbers first.
double CWVPColorManager::ScaleContrastThreshold(double brightness, double threshold)
{
    int b = std::min((int)brightness, (int)kBrightnessCap);
    int t = (int)threshold;
    return (2.0 - b / kBrightnessCap) * t;
}

BOOL CWVPColorManager::IsColorDistanceAbove(COLORREF a, COLORREF b, BOOL scale, double threshold)
{
    // Only the brightness of a sets the scale, so a must be the reference; swapping the arguments
    // can change the answer.
    if (scale)
        threshold = ScaleContrastThreshold(Brightness(a), threshold);
    return ColorDistanceSquared(a, b) > threshold * threshold;
}

// Moves color along the straight line between it and black, or between it and white, to a point at
// the scaled distance from reference. Geometrically it intersects that line with a sphere of
// radius d around the reference.
COLORREF CWVPColorManager::EnsureContrast(COLORREF reference, COLORREF color, double threshold)
{
    double referenceBrightness = Brightness(reference);
    double d = ScaleContrastThreshold(referenceBrightness, threshold);
    // Decides the direction. A colour lighter than the reference goes lighter if there is room
    // above, otherwise darker; one that is not lighter goes darker if there is room below. With d
    // = 50 and a reference of 300, a lighter colour gives 392 >= 300 and moves towards white, a
    // darker one gives 50 and moves towards black.
    double turn = referenceBrightness < Brightness(color) ? kWhiteBrightness - d : d;
    bool mirrored = turn >= referenceBrightness;
    Weighted a = ToWeighted(reference), b = ToWeighted(color);
    if (mirrored)
    {
        // Measures both colours from white instead of black, so the same arithmetic that darkens a
        // colour now lightens it; the result is turned back at the end.
        for (int i = 0; i < 3; ++i)
        {
            a.v[i] = kSpans[i] - a.v[i];
            b.v[i] = kSpans[i] - b.v[i];
        }
    }
    double dot = 0, lengthSquared = 0;
    for (int i = 0; i < 3; ++i)
    {
        dot += a.v[i] * b.v[i];
        lengthSquared += b.v[i] * b.v[i];
    }
    // A colour at the origin has no direction. The floor avoids a division by zero, and the result
    // stays at the origin.
    double length = std::max(std::sqrt(lengthSquared), 0.001);
    // t times b is the foot of the perpendicular from the reference onto the colour's line, and p
    // becomes the squared length of that perpendicular.
    double t = dot / (length * length);
    double p = 0;
    for (int i = 0; i < 3; ++i)
        p += (a.v[i] - t * b.v[i]) * (a.v[i] - t * b.v[i]);
    // Rounding can put the point a hair inside the circle: the root of a negative is no distance.
    double s = dot / length - std::sqrt(std::max(d * d - p, 0.0));
    Weighted result;
    for (int i = 0; i < 3; ++i)
    {
        result.v[i] = b.v[i] * s / length;
        if (mirrored)
            result.v[i] = kSpans[i] - result.v[i];
    }
    return FromWeighted(result);
}

// Pulls color straight towards reference until the scaled threshold distance remains. Call it only
// when the colour is farther away than that; for a nearer one the factor turns negative and pushes
// it outwards.
COLORREF CWVPColorManager::LimitContrast(COLORREF reference, COLORREF color, double threshold)
{
    double dist = ColorDistance(reference, color);
    // Equal colours have no direction between them and would divide by zero.
    if (dist <= 0)
        return color;
    double d = ScaleContrastThreshold(Brightness(reference), threshold);
    Weighted r = ToWeighted(reference), c = ToWeighted(color), result;
    // With a distance of 100 and d = 40 the factor is 0.6, so the colour covers 60 of the 100 and
    // stops 40 away.
    for (int i = 0; i < 3; ++i)
        result.v[i] = c.v[i] + (dist - d) / dist * (r.v[i] - c.v[i]);
    return FromWeighted(result);
}

CWVPColorManager* WVPColorManager()
{
    if (!g_colorManager)
    {
        // The pointer stays null until the constructor returns, so code run by the constructor
        // must not call WVPColorManager(), or it would start building another manager.
        g_colorManager = new CWVPColorManager;
        AfxRegisterExitHandler(&DestroyColorManager, nullptr);
    }
    return g_colorManager;
}

void WVPRefreshColors()
{
    WVPColorManager()->RefreshColors();
}
