/*
 * Supplies the look that the command-bar themes share: fonts, a colour table, sizes, and the
 * choice of drawing routine for a control. One paint manager serves the process; GetInstance makes
 * it on demand by way of SetTheme, CreateTheme and SetCustomTheme, which ends in RefreshMetrics.
 * That call fills in fonts first, then colours, then the values derived from them, and last the
 * gallery, slider and progress helpers. Until it has run, the bar fonts do not exist and the text
 * height is 0. Changing the theme releases the old object, so callers should fetch the instance
 * again instead of keeping it.
 */
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlGalleryPaintManager.h"
#include "uilib/commandbars/ProgressPaintManager.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/commandbars/SliderPaintManager.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/OSVersionInfo.h"
#include "uilib/foundation/ResourceManager.h"
#include "uilib/themes/ThemeFactory.h"

#include "platform/mfc/ExitSequence.h"

#include <algorithm>

namespace
{
// The size the non-client metrics record is read with on every system.
const UINT kPaintNonClientMetricsSize = 500;
// Both angles are in tenths of a degree, counter-clockwise: 2700 is 270 degrees, which makes the
// text of a vertical bar run from top to bottom.
const int kVerticalEscapement = 2700;
const int kVerticalOrientation = 900;
const BYTE kClearTypeQuality = 5;
const int kMinControlHeight = 22;
const int kStatusTextColorProp = 3803;

// Adapts ReleaseInstance to the signature an exit handler needs.
void ReleaseInstanceAtExit(void*)
{
    CWVPPaintManager::ReleaseInstance();
}
} // namespace

CWVPPaintManager* CWVPPaintManager::s_pInstance = nullptr;

// Fonts and colours are not made here; they wait for RefreshMetrics.
CWVPPaintManager::CWVPPaintManager()
    : m_statusBarTextColor(0), m_infoTextColor(0), m_bThickCheckMarks(FALSE), m_bShowPopupShadows(TRUE),
      m_bThemedStatusBar(FALSE), m_bThemedCheckBoxes(FALSE), m_bClearTypeText(FALSE), m_bCharsetFromLanguage(FALSE),
      m_bFlatToolBar(FALSE), m_bFlatMenuBar(FALSE), m_nPopupTextGap(4), m_bThemeOption(FALSE),
      m_bEnableAnimation(FALSE), m_bCompactArrows(FALSE), m_bIndentPopupLabels(TRUE), m_bSplitCaptions(TRUE),
      m_nSplitArrowWidth(11), m_nPopupSplitArrowWidth(20), m_bAutoResizeIcons(FALSE), m_nThemeMetric(20),
      m_pGalleryPaintManager(nullptr), m_pSliderPaintManager(nullptr), m_pProgressPaintManager(nullptr),
      m_pfnSetLayeredWindowAttributes(nullptr), m_rcThemeMargins(0, 0, 0, 0), m_nTextHeight(0), m_nEditHeight(0),
      m_bUseOwnFace(FALSE), m_strFaceName(L"Tahoma"), m_bStandardBarFont(TRUE), m_bEmbossedDisabledText(TRUE),
      m_nThemeNumber(0), m_bFadedIcons(FALSE), m_bDisabledIconImages(FALSE), m_bIconShadows(FALSE),
      m_bOfficeDisabledIcons(FALSE), m_nAnimationSteps(10), m_nAnimationTime(100), m_nKeyboardCues(-1),
      m_nColorScheme(wvpSystemColorDefault), m_pShadowManager(nullptr)
{
    WVPRegisterCommandBarClasses();
    WVPImageManager()->RefreshAll();
    // The helpers receive this object before the derived theme is constructed, so their
    // constructors must not call its virtual methods.
    m_pGalleryPaintManager = new CWVPControlGalleryPaintManager(this);
    m_pSliderPaintManager = new CWVPSliderPaintManager(this);
    m_pProgressPaintManager = new CWVPProgressPaintManager(this);
    // Looked up at run time, so the pointer stays null where the function is not found and must be
    // tested before use.
    if (HMODULE user32 = ::GetModuleHandleW(L"USER32"))
        m_pfnSetLayeredWindowAttributes = reinterpret_cast<WVPSetLayeredWindowAttributesProc>(
            reinterpret_cast<void*>(::GetProcAddress(user32, "SetLayeredWindowAttributes")));
    m_pShadowManager = new CWVPShadowManager;
}

CWVPPaintManager::~CWVPPaintManager()
{
    delete m_pGalleryPaintManager;
    delete m_pSliderPaintManager;
    delete m_pProgressPaintManager;
    m_pShadowManager->InternalRelease();
    m_themeStatus.CloseThemeData();
    m_themeButton.CloseThemeData();
}

// Small colour values collide with indexes: RGB(10, 0, 0) is the number 10 and yields entry 10 of
// the table, not that dark red.
COLORREF CWVPPaintManager::GetColor(int index) const
{
    if (index < 0 || index > LastColor)
        return (COLORREF)index;
    return m_colors[index].GetColor();
}

// Sets defaults only, and RefreshColors writes every default again, so colours set here last until
// the next refresh. Pairs with an index outside the table are skipped.
void CWVPPaintManager::SetColors(int count, const int* indexes, const COLORREF* colors)
{
    for (int i = 0; i < count; ++i)
        if (indexes[i] >= 0 && indexes[i] <= LastColor)
            m_colors[indexes[i]].SetDefault(colors[i]);
}

// The default setting follows the colour manager, or gives no scheme when its Luna colours are
// disabled; the unknown setting asks for the detected scheme; any other value is fixed and
// returned as it is.
int CWVPPaintManager::GetEffectiveColorScheme() const
{
    CWVPColorManager* colors = WVPColorManager();
    if (m_nColorScheme == wvpSystemColorDefault)
        return colors->AreLunaColorsDisabled() ? wvpSystemColorNone : colors->GetEffectiveColorScheme();
    if (m_nColorScheme == wvpSystemColorUnknown)
        return colors->GetDetectedColorScheme();
    return m_nColorScheme;
}

void AFX_CDECL CWVPPaintManager::GetNonClientMetrics(NONCLIENTMETRICSW* record)
{
    // Read in its 500-byte form (without the padded border width) on every system version.
    static_assert(sizeof(NONCLIENTMETRICSW) >= kPaintNonClientMetricsSize, "record smaller than its read size");
    ::ZeroMemory(record, sizeof(NONCLIENTMETRICSW));
    // The size in the record and the size passed to the call must agree. If the call fails, the
    // caller gets a record that is zero except for this field.
    record->cbSize = kPaintNonClientMetricsSize;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kPaintNonClientMetricsSize, record, 0);
}

void AFX_CDECL CWVPPaintManager::ZeroLogFont(LOGFONTW* record)
{
    ::ZeroMemory(record, sizeof(LOGFONTW));
}

// Text heights below 22 are raised to it: 19 gives 22, 26 stays 26, and 0, before any font is
// made, gives 22.
int CWVPPaintManager::GetControlHeight() const
{
    return std::max(m_nTextHeight, kMinControlHeight);
}

int CWVPPaintManager::GetSplitDropDownHeight() const
{
    // With no edit height and a text height of 19, h is max(22, 22) = 22 and the result 2 * 22 -
    // 17 = 27. With an edit height set, h is the bare 19 and the result 21.
    const int h = m_nEditHeight > 0 ? m_nTextHeight : std::max(m_nTextHeight + 3, kMinControlHeight);
    return 2 * h - 17;
}

CSize CWVPPaintManager::GetDefaultIconSize(BOOL large) const
{
    if (!m_bAutoResizeIcons)
        return large ? CSize(32, 32) : CSize(16, 16);
    // The side is rounded down to a multiple of 8 and is at least 16. A control height of 22 gives
    // 18, so 16, for small icons and 36, so 32, for large ones; a height of 30 gives 24 and 48.
    const int n = large ? 2 * GetControlHeight() - 8 : GetControlHeight() - 4;
    const int side = 8 * std::max(n / 8, 2);
    return CSize(side, side);
}

CSize CWVPPaintManager::GetControlImageSize(CWVPControl* pControl)
{
    CWVPCommandBar* pBar = pControl->GetParent();
    // Only a button with its caption below the icon, and outside a popup, takes the bar's large
    // icon size.
    if (pBar && pControl->GetStyle() == wvpButtonIconAndCaptionBelow && pBar->GetType() != wvpBarTypePopup)
        return pBar->GetLargeIconSize();
    return pControl->GetIconSize();
}

// The control's own sizes replace the measured ones where they are above zero. On a vertical bar
// its width runs down the bar: a measured 22 by 60 with an own width of 80 becomes 22 by 80.
CSize CWVPPaintManager::ApplyControlSize(CWVPControl* pControl, int cx, int cy, BOOL vertical)
{
    const int ownWidth = pControl->GetWidth(), ownHeight = pControl->GetHeight();
    if (vertical)
    {
        if (ownWidth > 0)
            cy = ownWidth;
        if (ownHeight > 0)
            cx = ownHeight;
    }
    else
    {
        if (ownWidth > 0)
            cx = ownWidth;
        if (ownHeight > 0)
            cy = ownHeight;
    }
    return CSize(cx, cy);
}

CSize CWVPPaintManager::DrawControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    // Edits and combo boxes are drawn the same way wherever they sit; the bar decides only for the
    // rest, and a control without a bar is treated as being on a tool bar.
    switch (pControl->GetType())
    {
    case wvpControlEdit:
        return DrawEditControl(pDC, pControl, bDraw);
    case wvpControlComboBox:
        return DrawComboBoxControl(pDC, pControl, bDraw);
    default:
        break;
    }
    CWVPCommandBar* pBar = pControl->GetParent();
    if (pBar && pBar->GetType() == wvpBarTypePopup)
        return DrawPopupBarControl(pDC, pControl, bDraw);
    return DrawToolBarControl(pDC, pControl, bDraw);
}

// The fonts remain the paint manager's. CreateBarFonts deletes and remakes them in place, so the
// pointer stays good over a refresh but a font handle taken from it does not.
CFont* CWVPPaintManager::GetControlFont(CWVPCommandBar* pBar, BOOL bBold)
{
    if (pBar && pBar->IsVerticalPosition())
        return bBold ? &m_fontBarVerticalBold : &m_fontBarVertical;
    return bBold ? &m_fontBarBold : &m_fontBar;
}

int CWVPPaintManager::GetPopupBarGripperWidth(CWVPCommandBar* pBar)
{
    if (!pBar || pBar->GetType() != wvpBarTypePopup)
        return 0;
    return GetPopupBarIconCellSize(pBar).cx + 1;
}

CSize CWVPPaintManager::GetPopupBarIconCellSize(CWVPCommandBar* pBar)
{
    const CSize icon = pBar ? pBar->GetIconSize() : CSize(16, 16);
    // With a text height of 19 and 16 by 16 icons the cell is max(23, 20) = 23 wide and max(19,
    // 22) = 22 high, and the popup gripper above is 24 wide.
    return CSize(std::max(m_nTextHeight + 4, icon.cx + 4), std::max(m_nTextHeight, icon.cy + 6));
}

// Differs from IsPopupType only in counting a combo box.
BOOL AFX_CDECL CWVPPaintManager::IsDropDownType(int type)
{
    return type == wvpControlPopup || type == wvpControlButtonPopup || type == wvpControlComboBox;
}

BOOL AFX_CDECL CWVPPaintManager::IsPopupType(int type)
{
    return type == wvpControlPopup || type == wvpControlButtonPopup;
}

CString AFX_CDECL CWVPPaintManager::StripMnemonics(const CString& text)
{
    CString plain = text;
    CWVPDrawHelpers::RemoveMnemonicMarksString(plain);
    return plain;
}

BOOL AFX_CDECL CWVPPaintManager::FontExists(LPCWSTR face)
{
    return CWVPDrawHelpers::FontExists(face);
}

void CWVPPaintManager::GradientFill(CDC* pDC, LPCRECT rc, COLORREF from, COLORREF to, BOOL horizontal, LPCRECT clip)
{
    WVPDrawHelpers()->FillGradientClipped(pDC, rc, from, to, horizontal, clip ? clip : rc);
}

COLORREF CWVPPaintManager::GetEditBackColor(CWVPControl* pControl)
{
    return GetColor(pControl->GetEnabled() ? COLOR_WINDOW : COLOR_BTNFACE);
}

void CWVPPaintManager::DrawControlEntry(CDC* pDC, CWVPControl* pControl)
{
    // A control without a bar is drawn as if on a normal bar at the top.
    CWVPCommandBar* pBar = pControl->GetParent();
    DrawRectangle(pDC, pControl->GetRect(), pControl->GetSelected(), pControl->GetPressed(), pControl->GetEnabled(),
                  pControl->GetChecked(), pControl->GetPopuped(), pBar ? pBar->GetType() : wvpBarTypeNormal,
                  pBar ? pBar->GetPosition() : wvpBarTop);
}

void CWVPPaintManager::FillMessageBar(CDC* pDC, CRect rcClient)
{
    pDC->FillSolidRect(rcClient, GetColor(COLOR_BTNFACE));
}

CRect CWVPPaintManager::GetCommandBarBorders(CWVPCommandBar*)
{
    return CRect(2, 2, 2, 2);
}

// Empty here, like the popup gripper and caption adjustment below, so that a theme overrides only
// what it needs.
void CWVPPaintManager::SetCommandBarRegion(CWVPCommandBar*)
{
}

void CWVPPaintManager::DrawPopupBarGripper(CDC*, int, int, int, int, BOOL)
{
}

void CWVPPaintManager::AdjustCaptionForRTL(CString&)
{
}

void CWVPPaintManager::FillWorkspace(CDC* pDC, CRect rc)
{
    pDC->FillSolidRect(rc, GetColor(COLOR_APPWORKSPACE));
}

void CWVPPaintManager::FillDockBar(CDC* pDC, CWnd* pDockBar)
{
    CRect rc;
    pDockBar->GetClientRect(&rc);
    pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
}

BOOL CWVPPaintManager::IsFlatBar(CWVPCommandBar* pBar)
{
    // The null test belongs to the condition, so a null bar answers with the tool-bar flag.
    return pBar && pBar->GetType() == wvpBarTypeMenuBar ? m_bFlatMenuBar : m_bFlatToolBar;
}

void CWVPPaintManager::RefreshMetrics()
{
    // RefreshStandardFonts counts as well, so one refresh can raise the number by two; compare
    // generations for being different, not for a step of one.
    ++m_nMetricsGeneration;
    RefreshStandardFonts();
    RefreshColors();
    m_pShadowManager->SetShadowColor(0);
    // These values are read from the colour table, so they must follow RefreshColors.
    m_statusBarTextColor = GetColor(COLOR_BTNTEXT);
    m_infoTextColor = GetColor(COLOR_INFOTEXT);
    m_floatingCaptionColor.SetDefault(GetColor(COLOR_BTNSHADOW));
    m_floatingCaptionTextColor.SetDefault(GetColor(COLOR_BTNHIGHLIGHT));
    m_faceGradient.SetDefaults(GetColor(COLOR_BTNFACE), GetColor(COLOR_BTNSHADOW), 0.5f);

    // Reopened on each refresh, because the system theme may have changed. Without a usable theme
    // or a theme colour, the status text keeps the button text colour set above.
    m_themeStatus.CloseThemeData();
    if (m_bThemedStatusBar && m_themeStatus.OpenThemeData(nullptr, L"STATUS") && m_themeStatus.IsThemeUsable())
    {
        COLORREF clr = 0;
        if (SUCCEEDED(m_themeStatus.GetThemeColor(1, 0, kStatusTextColorProp, &clr)))
            m_statusBarTextColor = clr;
    }
    m_themeButton.CloseThemeData();
    if (m_bThemedCheckBoxes)
        m_themeButton.OpenThemeData(nullptr, L"BUTTON");

    // Last, so that whatever the helpers read from this object is already up to date.
    m_pGalleryPaintManager->RefreshMetrics();
    m_pSliderPaintManager->RefreshMetrics();
    m_pProgressPaintManager->RefreshMetrics();
}

void CWVPPaintManager::RefreshColors()
{
    CWVPColorManager* colors = WVPColorManager();
    // The colour manager is refreshed before copying, or the table would take over its old
    // colours. Only defaults are replaced, so overrides stay.
    colors->RefreshColors();
    for (int i = 0; i < ColorCount; ++i)
        m_colors[i].SetDefault(colors->GetColor(i));
}

void CWVPPaintManager::RefreshStandardFonts()
{
    ++m_nMetricsGeneration;
    NONCLIENTMETRICSW ncm;
    GetNonClientMetrics(&ncm);
    BYTE charset = ncm.lfMenuFont.lfCharSet;
    // The language's character set replaces the menu font's only when that is asked for and
    // language information is loaded.
    if (m_bCharsetFromLanguage && WVPResourceManager()->GetLanguageInfo())
        charset = (BYTE)WVPResourceManager()->GetLanguageInfo()->fontCharset;
    const BOOL clearType = m_bClearTypeText && WVPOSVersionInfo().IsWinXPOrLater();

    // Skipped once CreateBarFonts was called with standard off, so a font the program chose
    // survives the refresh.
    if (m_bStandardBarFont)
    {
        LOGFONTW lf = ncm.lfMenuFont;
        // A negative height is a character height in pixels. Heights from -1 to -10 are raised to
        // 11 pixels; -12, zero and positive values are left alone.
        if (lf.lfHeight < 0 && lf.lfHeight > -11)
            lf.lfHeight = -11;
        lf.lfCharSet = charset;
        if (clearType)
            lf.lfQuality = kClearTypeQuality;
        CreateBarFonts(&lf, TRUE);
    }

    LOGFONTW lfIcon;
    ZeroLogFont(&lfIcon);
    ::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof lfIcon, &lfIcon, 0);
    LOGFONTW lfSmall = ncm.lfSmCaptionFont, lfStatus = ncm.lfStatusFont;
    // Goes over pointers, so the changes land in the three local records themselves.
    for (LOGFONTW* lf : {&lfIcon, &lfSmall, &lfStatus})
    {
        lf->lfCharSet = charset;
        if (clearType)
            lf->lfQuality = kClearTypeQuality;
    }
    m_fontSmallCaption.Refresh(lfSmall);
    m_fontIcon.Refresh(lfIcon);
    LOGFONTW lfIconBold = lfIcon;
    lfIconBold.lfWeight = FW_BOLD;
    // Has to come after CreateBarFonts, which deletes the bold icon font.
    m_fontIconBold.Refresh(lfIconBold);
    m_fontStatus.Refresh(lfStatus);
}

void CWVPPaintManager::CreateBarFonts(const LOGFONTW* plf, BOOL standard)
{
    m_bStandardBarFont = standard;
    // A null record changes only the flag and keeps the present fonts.
    if (!plf)
        return;
    LOGFONTW lf = *plf;
    if (m_bClearTypeText && WVPOSVersionInfo().IsWinXPOrLater())
        lf.lfQuality = kClearTypeQuality;
    // A font object must be empty before a new font is created in it, so the old ones go first.
    m_fontBar.DeleteObject();
    m_fontBarBold.DeleteObject();
    m_fontBarVertical.DeleteObject();
    m_fontBarVerticalBold.DeleteObject();
    m_fontIconBold.DeleteObject();

    // Once the given face is Tahoma the flag stays set. A later standard font with another face is
    // then switched back to Tahoma if that is installed, while a font passed with standard off
    // keeps its face.
    if (m_strFaceName.CompareNoCase(lf.lfFaceName) == 0)
        m_bUseOwnFace = TRUE;
    if (standard && m_bUseOwnFace && FontExists(m_strFaceName))
        ::lstrcpynW(lf.lfFaceName, m_strFaceName, LF_FACESIZE);

    m_fontBar.CreateFontIndirect(&lf);
    LOGFONTW bold = lf;
    bold.lfWeight = FW_BOLD;
    m_fontBarBold.CreateFontIndirect(&bold);

    LOGFONTW vertical = lf;
    vertical.lfEscapement = kVerticalEscapement;
    vertical.lfOrientation = kVerticalOrientation;
    ::lstrcpynW(vertical.lfFaceName, CWVPDrawHelpers::GetDefaultFontName(m_bUseOwnFace), LF_FACESIZE);
    m_fontBarVertical.CreateFontIndirect(&vertical);
    vertical.lfWeight = FW_BOLD;
    m_fontBarVerticalBold.CreateFontIndirect(&vertical);

    // The text height is measured with the new bar font on the screen's device context; the old
    // font is selected back before the context is released.
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, m_fontBar.GetSafeHandle());
    SIZE blank = {0, 0};
    ::GetTextExtentPoint32W(screen, L" ", 1, &blank);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // A blank 13 pixels high gives 19, which the height and icon-cell calculations above build on.
    m_nTextHeight = blank.cy + 6;
}

// The new object is the caller's and has not been refreshed here; SetCustomTheme takes it over and
// does that.
CWVPPaintManager* AFX_CDECL CWVPPaintManager::CreateTheme(int number)
{
    CWVPPaintManager* paintManager = WVPCreateThemePaintManager(number);
    paintManager->m_nThemeNumber = number;
    return paintManager;
}

// Takes over the caller's reference. The old instance is released first, so the object passed must
// not be the current one; null leaves the process without a paint manager.
void AFX_CDECL CWVPPaintManager::SetCustomTheme(CWVPPaintManager* paintManager)
{
    static BOOL s_exitHandler = FALSE;
    // The handler acts on whatever instance is current at exit, so registering it once is enough
    // however often the theme changes.
    if (!s_exitHandler)
    {
        s_exitHandler = TRUE;
        AfxRegisterExitHandler(ReleaseInstanceAtExit, nullptr);
    }
    if (s_pInstance)
        s_pInstance->InternalRelease();
    s_pInstance = paintManager;
    if (!paintManager)
        return;
    // Set before the refresh, so during RefreshMetrics even a built-in theme carries the custom
    // number.
    paintManager->m_nThemeNumber = wvpThemeCustom;
    paintManager->RefreshMetrics();
}

void AFX_CDECL CWVPPaintManager::SetTheme(int number)
{
    SetCustomTheme(CreateTheme(number));
    // Puts back the number that SetCustomTheme replaced with the custom one.
    s_pInstance->m_nThemeNumber = number;
}

void AFX_CDECL CWVPPaintManager::ReleaseInstance()
{
    if (!s_pInstance)
        return;
    CWVPPaintManager* paintManager = s_pInstance;
    // Cleared before the release, so that code run by the destructor finds no current instance
    // instead of one being destroyed.
    s_pInstance = nullptr;
    paintManager->InternalRelease();
}

CWVPPaintManager* AFX_CDECL CWVPPaintManager::GetInstance()
{
    // Also true after ReleaseInstance, so a late call makes a new default paint manager;
    // GetCurrent never creates one.
    if (!s_pInstance)
        SetTheme(wvpThemeDefault);
    return s_pInstance;
}

CWVPPaintManager* AFX_CDECL CWVPPaintManager::GetCurrent()
{
    return s_pInstance;
}
