/*
 * Paints the window frames, bars and workspace of the Office 2007 look from a shared set of
 * pictures and colours. RefreshMetrics runs the Office 2003 refresh, then lays the set's colours
 * over it through ImageColorOr, and the drawing methods read the stored results. Pictures are
 * fetched by part name at each draw through LoadImage and the set's cache, so no picture pointer
 * is stored here. DrawFrame paints the borders, then calls DrawFrameCaption, which adds the icon,
 * the buttons and, in the space they leave, the text.
 */
#include "uilib/themes/Office2007Theme.h"
#include "platform/mfc/FrameWnd.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/FrameHook.h"
#include "uilib/commandbars/MessageBar.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/foundation/BufferDC.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/OSVersionInfo.h"
#include "uilib/themes/Office2007ControlPainters.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"

#include <algorithm>
#include <vector>

namespace
{
const COLORREF kPopupBack = RGB(246, 246, 246);
const COLORREF kMutedGrey = RGB(141, 141, 141);
const int kMinCaptionHeight = 17;
const int kMinRibbonCaptionHeight = 18;
const int kShadowOptions = 3;
// The status bar's upper gradient ends this far below its top.
const int kStatusBarUpperEnd = 9;
const LONG kSmallestCaptionFont = -11;
// Caption geometry.
const int kCaptionTextLeft = 7;
const int kCaptionTextBottomGap = 3;
const int kIconTextGap = 12;
const CRect kCaptionMargins(0, 5, 0, 3);
const CRect kButtonMargins(3, 3, 3, 3);
const int kCaptionGlyphStates = 5;
const UINT kCaptionTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
const UINT kIconQueryTimeout = 100;
const DWORD kLayoutBitmapOrientationPreserved = 8;

// One index colour of the table: the paint manager's index, the section and the key.
struct IndexColor
{
    int index;
    LPCWSTR section;
    LPCWSTR key;
};
// RefreshMetrics copies each row into m_colors; a key the INI lacks keeps the default that the
// index already had.
const IndexColor kIndexColors[] = {
    {wvpColorPopupBorder, L"Toolbar", L"MenuPopupBorder"},
    {wvpColorGripper, L"Toolbar", L"ToolbarGripper"},
    {wvpColorWindowFrame, L"Window", L"WindowFrame"},
    {wvpColorFloatingBorder, L"Toolbar", L"FloatingBarBorder"},
    {COLOR_APPWORKSPACE, L"Workspace", L"AppWorkspace"},
    {wvpColorIndeterminateFill, L"Window", L"ButtonFace"},
    {wvpColorBarFace, L"Toolbar", L"ToolbarFace"},
    {wvpColorSeparator, L"Toolbar", L"ToolbarSeparator"},
    {wvpColorDisabled, L"Toolbar", L"ControlDisabledIcon"},
    {wvpColorHotFill, L"Window", L"HighlightSelected"},
    {wvpColorHotBorder, L"Window", L"HighlightSelectedBorder"},
    {wvpColorPressedFill, L"Window", L"HighlightPressed"},
    {wvpColorPressedBorder, L"Window", L"HighlightPressedBorder"},
    {wvpColorCheckedFill, L"Window", L"HighlightChecked"},
    {wvpColorCheckedBorder, L"Window", L"HighlightCheckedBorder"},
    {wvpColorLabelBack, L"Toolbar", L"ControlLabel"},
    {wvpColorPopupField, L"Toolbar", L"ControlEditBorder"},
};
} // namespace

CWVPOffice2007Theme::CWVPOffice2007Theme()
    : m_bFrameStatusBar(FALSE), m_nRibbonCaptionHeight(kMinRibbonCaptionHeight),
      m_nFrameCaptionHeight(kMinCaptionHeight), m_pImages(nullptr), m_clrFrameCaptionTextActive(WVP_COLOR_UNSET),
      m_clrFrameCaptionTextInactive(WVP_COLOR_UNSET), m_clrFrameCaptionTextActiveTitle(WVP_COLOR_UNSET),
      m_clrMenuBarText(WVP_COLOR_UNSET), m_clrStatusBarShadow(WVP_COLOR_UNSET),
      m_clrWorkspaceClientTop(WVP_COLOR_UNSET), m_clrWorkspaceClientMiddle(WVP_COLOR_UNSET),
      m_clrWorkspaceClientBottom(WVP_COLOR_UNSET), m_clrMessageBarFrame(WVP_COLOR_UNSET),
      m_clrMessageBar(WVP_COLOR_UNSET)
{
    for (int i = 0; i < 4; ++i)
        m_clrFrameBorderActive[i] = m_clrFrameBorderInactive[i] = WVP_COLOR_UNSET;
    if (m_pShadowManager)
        m_pShadowManager->SetShadowOptions(kShadowOptions);
    m_nColorScheme = wvpSystemColorNone;
    m_bThemedStatusBar = TRUE;
    m_bCompactArrows = TRUE;
    // The base class's painters are replaced by this look's own; deleting a null pointer is
    // harmless, so it does not matter whether the base made one.
    delete m_pGalleryPaintManager;
    m_pGalleryPaintManager = new CWVPControlGalleryOffice2007Theme(this);
    delete m_pSliderPaintManager;
    m_pSliderPaintManager = new CWVPSliderOffice2007Theme(this);
    delete m_pProgressPaintManager;
    m_pProgressPaintManager = new CWVPProgressOffice2007Theme(this);
    // Must come before RefreshMetrics, which returns without reading colours while m_pImages is
    // null.
    m_pImages = CWVPOffice2007Images::Instance();
    RefreshMetrics();
}

// Empties the cache but keeps the set, which is process-wide; a picture needed later is loaded
// again.
CWVPOffice2007Theme::~CWVPOffice2007Theme()
{
    if (m_pImages)
        m_pImages->RemoveAll();
}

int CWVPOffice2007Theme::GetThemeType()
{
    return wvpThemeOffice2007;
}

// Relies on WVP_COLOR_UNSET being the same (COLORREF)-1 that GetImageColor returns for an absent
// or malformed value.
COLORREF CWVPOffice2007Theme::ImageColorOr(LPCWSTR section, LPCWSTR key, COLORREF standard) const
{
    const COLORREF value = m_pImages ? m_pImages->GetImageColor(section, key) : WVP_COLOR_UNSET;
    return value == WVP_COLOR_UNSET ? standard : value;
}

CWVPOffice2007Image* CWVPOffice2007Theme::LoadImage(LPCWSTR lpszPartName) const
{
    return m_pImages ? m_pImages->LoadFile(lpszPartName) : nullptr;
}

// An nState outside nStates gives an empty source rectangle, which DrawImage refuses, so nothing
// is painted. With bTransparent the kKeyColor pixels are left out, unless the picture has alpha of
// its own.
void CWVPOffice2007Theme::DrawPart(CDC* pDC, LPCWSTR lpszPart, CRect rc, int nState, int nStates, CRect rcMargins,
                                   BOOL bTransparent) const
{
    CWVPOffice2007Image* pImage = LoadImage(lpszPart);
    if (!pImage || rc.IsRectEmpty())
        return;
    CRect rcSrc = pImage->GetSource(nState, nStates);
    if (bTransparent)
        pImage->DrawImageTransparent(pDC, rc, rcSrc, rcMargins, kKeyColor);
    else
        pImage->DrawImage(pDC, rc, rcSrc, rcMargins);
}

// The set's menu bar colour applies only to an enabled item at rest; an item that is selected,
// pressed, checked or popped up, or a set without MenuBarText, falls to the Office 2003 colours.
COLORREF CWVPOffice2007Theme::GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                                    BOOL bPopuped, int barType, int barPosition)
{
    if (barType == wvpBarTypeMenuBar && bEnabled && !bSelected && !bPressed && !bChecked && !bPopuped &&
        m_clrMenuBarText != WVP_COLOR_UNSET)
        return m_clrMenuBarText;
    return CWVPOffice2003Theme::GetRectangleTextColor(bSelected, bPressed, bEnabled, bChecked, bPopuped, barType,
                                                      barPosition);
}

// The order matters: the base refresh comes first because its defaults become the fallbacks for
// keys the set lacks. The caption font and heights are updated even without a set; the set's
// colours need one.
void CWVPOffice2007Theme::RefreshMetrics()
{
    CWVPOffice2003Theme::RefreshMetrics();

    NONCLIENTMETRICSW ncm;
    GetNonClientMetrics(&ncm);
    LOGFONTW lf = ncm.lfCaptionFont;
    lf.lfWeight = FW_NORMAL;
    if (m_bClearTypeText && WVPOSVersionInfo().IsWinXPOrLater())
        lf.lfQuality = CLEARTYPE_QUALITY;
    if (m_bUseOwnFace && !m_strFaceName.IsEmpty() && FontExists(m_strFaceName))
        lstrcpynW(lf.lfFaceName, m_strFaceName, LF_FACESIZE);
    // A height of -9 becomes -11, -13 stays, and a positive height (a cell height) is not touched.
    if (lf.lfHeight < 0 && lf.lfHeight > kSmallestCaptionFont)
        lf.lfHeight = kSmallestCaptionFont;
    m_fontFrameCaption.Refresh(lf);

    // A system caption height of 15 gives 17 here and 18 for the ribbon; one of 22 gives 22 and
    // 23.
    m_nFrameCaptionHeight = std::max(::GetSystemMetrics(SM_CYCAPTION), kMinCaptionHeight);
    m_nRibbonCaptionHeight = std::max(::GetSystemMetrics(SM_CYCAPTION) + 1, kMinRibbonCaptionHeight);

    if (!m_pImages)
        return;
    // Every colour the set lacks keeps the standard one: what the Office 2003 look computed for the
    // records it shares, a system colour for the look's own. A missing or partial set then never
    // paints black gradients or black text on black.
    auto color = [this](LPCWSTR section, LPCWSTR key, COLORREF standard) {
        return ImageColorOr(section, key, standard);
    };
    auto record = [&](CWVPPaintManagerColor& c, LPCWSTR section, LPCWSTR key) {
        c.SetDefault(color(section, key, c.GetDefault()));
    };
    // The first key fills clrLight and the second clrDark, whatever their names say, and each end
    // falls back by itself: with one key missing, that end alone keeps its default.
    auto gradient = [&](CWVPPaintManagerColorGradient& g, LPCWSTR section, LPCWSTR from, LPCWSTR to, float factor) {
        g.SetDefaults(color(section, from, g.clrLight.GetDefault()), color(section, to, g.clrDark.GetDefault()),
                      factor);
    };
    auto solid = [&](CWVPPaintManagerColorGradient& g, LPCWSTR section, LPCWSTR key) {
        g.SetDefaultSolid(color(section, key, g.clrLight.GetDefault()));
    };
    const COLORREF face = GetColor(COLOR_BTNFACE), shadow = GetColor(COLOR_BTNSHADOW);

    m_statusBarTextColor = color(L"StatusBar", L"StatusBarText", m_statusBarTextColor);
    m_clrStatusBarShadow = color(L"StatusBar", L"StatusBarShadow", shadow);
    // Both gradients are first made plain button face, so a missing key falls back to that and not
    // to the colour the record held before.
    m_grcStatusBarTop.SetDefaultSolid(face);
    m_grcStatusBarBottom.SetDefaultSolid(face);
    gradient(m_grcStatusBarTop, L"StatusBar", L"StatusBarFaceTopDark", L"StatusBarFaceTopLight", 0.5f);
    gradient(m_grcStatusBarBottom, L"StatusBar", L"StatusBarFaceBottomDark", L"StatusBarFaceBottomLight", 0.5f);
    solid(m_grcBand, L"Toolbar", L"DockBarFace");
    gradient(m_grcRow, L"Toolbar", L"ToolbarFaceDark", L"ToolbarFaceLight", 0.75f);
    record(m_clrEdgeLine, L"Toolbar", L"ToolbarFaceShadow");
    gradient(m_grcExpandButton, L"Toolbar", L"ControlToolbarExpandDark", L"ControlToolbarExpandLight", 0.75f);
    gradient(m_grcPopuped, L"Toolbar", L"ControlHighlightPopupedDark", L"ControlHighlightPopupedLight", 0.5f);
    // Copied after the line above has filled m_grcPopuped; earlier it would take the old colours.
    m_grcExpandImage = m_grcPopuped;
    gradient(m_grcColumn, L"Toolbar", L"MenuPopupGripperDark", L"MenuPopupGripperLight", 0.5f);
    gradient(m_grcRarelyUsedColumn, L"Toolbar", L"MenuPopupExpandedGripperDark", L"MenuPopupExpandedGripperLight",
             0.5f);
    if (m_pShadowManager)
        m_pShadowManager->SetShadowColor(RGB(0, 0, 0));
    record(m_clrTearOff, L"Toolbar", L"MenuPopupTearOffGripper");
    // Stays unset when the key is missing, which GetRectangleTextColor takes as a sign to use the
    // Office 2003 colour.
    m_clrMenuBarText = color(L"Toolbar", L"MenuBarText", WVP_COLOR_UNSET);
    m_colors[wvpColorPopupBack].SetDefault(kPopupBack);
    for (int index : {wvpColorPopupText, wvpColorHotText, wvpColorBarText, wvpColorPressedText})
        m_colors[index].SetDefault(RGB(0, 0, 0));
    for (int index : {wvpColorPopupDisabledText, wvpColorCheckedDisabledBorder, wvpColorBarDisabledText})
        m_colors[index].SetDefault(kMutedGrey);
    for (const IndexColor& entry : kIndexColors)
        record(m_colors[entry.index], entry.section, entry.key);
    record(m_floatingCaptionColor, L"Toolbar", L"FloatingBarGripper");
    record(m_floatingCaptionTextColor, L"Toolbar", L"FloatingBarGripperText");
    // Takes the edge colour read above from ToolbarFaceShadow, so it has to follow that record.
    m_colors[wvpColorMarkBorder].SetDefault(m_clrEdgeLine.GetColor());
    const COLORREF workspace = GetColor(COLOR_APPWORKSPACE);
    m_clrWorkspaceClientTop = color(L"Workspace", L"WorkspaceClientTop", workspace);
    m_clrWorkspaceClientMiddle = color(L"Workspace", L"WorkspaceClientMiddle", workspace);
    m_clrWorkspaceClientBottom = color(L"Workspace", L"WorkspaceClientBottom", workspace);
    m_bSchemeColors = TRUE;
    gradient(m_grcHot, L"Window", L"HighlightSelectedDark", L"HighlightSelectedLight", 0.5f);
    gradient(m_grcChecked, L"Window", L"HighlightCheckedDark", L"HighlightCheckedLight", 0.5f);
    gradient(m_grcPressed, L"Window", L"HighlightPressedDark", L"HighlightPressedLight", 0.5f);
    for (int i = 0; i < 4; ++i)
    {
        CString key;
        // Keys BorderActive0 to BorderActive3 run from the outermost pixel column inwards, as
        // DrawFrame uses them.
        key.Format(L"BorderActive%d", i);
        m_clrFrameBorderActive[i] = color(L"Window", key, GetColor(COLOR_ACTIVEBORDER));
        key.Format(L"BorderInactive%d", i);
        m_clrFrameBorderInactive[i] = color(L"Window", key, GetColor(COLOR_INACTIVEBORDER));
    }
    m_clrFrameCaptionTextActiveTitle = color(L"Window", L"CaptionTextActiveTitle", GetColor(COLOR_CAPTIONTEXT));
    m_clrFrameCaptionTextInactive = color(L"Window", L"CaptionTextInActive", GetColor(COLOR_INACTIVECAPTIONTEXT));
    m_clrFrameCaptionTextActive = color(L"Window", L"CaptionTextActive", GetColor(COLOR_CAPTIONTEXT));
    gradient(m_faceGradient, L"Toolbar", L"ControlDisabledIconDark", L"ControlDisabledIconLight", 0.5f);
    m_grcMessageBar.SetDefaultSolid(GetColor(COLOR_INFOBK));
    gradient(m_grcMessageBar, L"MessageBar", L"MessageBarDark", L"MessageBarLight", 0.5f);
    m_clrMessageBarFrame = color(L"MessageBar", L"MessageBarFrame", shadow);
    m_infoTextColor = color(L"MessageBar", L"MessageBarText", m_infoTextColor);
    m_clrMessageBar = color(L"MessageBar", L"MessageBar", GetColor(COLOR_INFOBK));
    CreateExpandButtonImage();
}

// Paints the picture along the top, then fills the rest with two gradients that meet at the middle
// colour. Without the picture nothing is filled at all, gradients included.
void CWVPOffice2007Theme::FillWorkspace(CDC* pDC, CRect rc)
{
    CWVPOffice2007Image* pImage = LoadImage(L"WORKSPACETOPLEFT");
    if (!pImage || rc.IsRectEmpty())
        return;
    pDC->SaveDC();
    pDC->IntersectClipRect(rc);
    CRect rcSrc = pImage->GetSource(0, 1);
    // At least as wide as the picture, so a narrow workspace cuts it off at the clip rectangle and
    // does not squeeze it.
    CRect rcTop(rc.left, rc.top, rc.left + std::max(rcSrc.Width(), rc.Width()), rc.top + rcSrc.Height());
    // The left margin covers all columns but the last, so only that one stretches: a picture 100
    // wide over 300 copies 99 columns and spreads the last over 201.
    pImage->DrawImage(pDC, rcTop, rcSrc, CRect(rcSrc.Width() - 1, 0, 0, 0));
    // For a workspace from 0 to 330 and a picture 30 high, the upper gradient ends at 30 + 300 * 2
    // / 3 = 230.
    int middle = rcTop.bottom + (rc.bottom - rcTop.bottom) * 2 / 3;
    CRect rcUpper(rc.left, rcTop.bottom, rc.right, middle);
    CRect rcLower(rc.left, middle, rc.right, rc.bottom);
    WVPDrawHelpers()->FillGradient(pDC, rcUpper, m_clrWorkspaceClientTop, m_clrWorkspaceClientMiddle, FALSE);
    WVPDrawHelpers()->FillGradient(pDC, rcLower, m_clrWorkspaceClientMiddle, m_clrWorkspaceClientBottom, FALSE);
    pDC->RestoreDC(-1);
}

void CWVPOffice2007Theme::FillStatusBar(CDC* pDC, CWVPStatusBar* pBar)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, m_clrStatusBarShadow);
    // In a bar 22 high this is rows 1 to 8, and the lower part starts at 9; std::min keeps the
    // split inside a bar lower than 9.
    CRect rcTop(rc.left, rc.top + 1, rc.right, std::min(rc.top + kStatusBarUpperEnd, rc.bottom));
    CRect rcBottom(rc.left, rcTop.bottom, rc.right, rc.bottom);
    WVPDrawHelpers()->FillGradientRecord(pDC, rcTop, m_grcStatusBarTop, FALSE);
    WVPDrawHelpers()->FillGradientRecord(pDC, rcBottom, m_grcStatusBarBottom, FALSE);
}

void CWVPOffice2007Theme::DrawStatusBarPaneBorder(CDC* pDC, CRect rc, CWVPStatusBarPane*, BOOL bGripperPane)
{
    if (bGripperPane)
        return;
    // A separator-coloured and a white column side by side look engraved; the white one lies at
    // rc.right, just outside the pane's rectangle, and both stop 2 pixels above its bottom.
    pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height() - 2, GetColor(wvpColorSeparator));
    pDC->FillSolidRect(rc.right, rc.top, 1, rc.Height() - 2, RGB(255, 255, 255));
}

void CWVPOffice2007Theme::DrawStatusBarGripper(CDC* pDC, CRect rcClient)
{
    // Six dots in a triangle: three in the bottom row, two above, one at the top.
    const COLORREF dark = GetColor(wvpColorSeparator);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3 - row; ++column)
        {
            // With the client's corner at (100, 20) the bottom row has dots at x 97, 93 and 89
            // with y 17; each higher row moves up by 4 and drops the leftmost.
            int x = rcClient.right - 3 - 4 * column, y = rcClient.bottom - 3 - 4 * row;
            // White goes first, one pixel down and right, so the dark dot covers part of it and a
            // light edge remains.
            pDC->FillSolidRect(x + 1, y + 1, 2, 2, RGB(255, 255, 255));
            pDC->FillSolidRect(x, y, 2, 2, dark);
        }
}

void CWVPOffice2007Theme::DrawMessageBar(CDC* pDC, CWVPMessageBar* pBar)
{
    CRect rcClient;
    pBar->GetClientRect(&rcClient);
    pDC->FillSolidRect(rcClient, m_clrMessageBar);
    CRect rc = pBar->GetMessageRect();
    pDC->Draw3dRect(rc, m_clrMessageBarFrame, m_clrMessageBarFrame);
    rc.DeflateRect(1, 1);
    WVPDrawHelpers()->FillGradientRecord(pDC, rc, m_grcMessageBar, FALSE);
}

// The close button shows pressed before hot and has a glyph but no caption; other buttons show
// only the hot look or a white box with a frame.
void CWVPOffice2007Theme::DrawMessageBarButton(CDC* pDC, CWVPMessageBarButton* pButton)
{
    const CRect rc = pButton->GetRect();
    const BOOL selected = pButton->IsHot(), pressed = pButton->IsPressed();
    if (pButton->GetID() == WVP_MESSAGEBAR_CLOSE)
    {
        if (pressed)
            FillRectangleAndBorder(pDC, rc, wvpColorPressedFill, wvpColorPressedBorder);
        else if (selected)
            FillRectangleAndBorder(pDC, rc, wvpColorHotFill, wvpColorHotBorder);
        if (CWVPOffice2007Image* pGlyph = LoadImage(L"FRAMECAPTIONCLOSE17"))
        {
            CRect rcSrc = pGlyph->GetSource(0, kCaptionGlyphStates);
            CPoint pt(rc.CenterPoint().x - rcSrc.Width() / 2, rc.CenterPoint().y - rcSrc.Height() / 2);
            pGlyph->DrawImageTransparent(pDC, CRect(pt, rcSrc.Size()), rcSrc, CRect(0, 0, 0, 0), kKeyColor);
        }
        return;
    }
    if (selected)
        FillRectangleAndBorder(pDC, rc, wvpColorHotFill, wvpColorHotBorder);
    else
    {
        pDC->FillSolidRect(rc, RGB(255, 255, 255));
        pDC->Draw3dRect(rc, m_clrMessageBarFrame, m_clrMessageBarFrame);
    }
    if (!pButton->GetCaption().IsEmpty())
    {
        pDC->SetTextColor(m_infoTextColor);
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        CRect rcText = rc;
        pDC->DrawText(pButton->GetCaption(), rcText, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        pDC->SetBkMode(oldMode);
    }
}

// Asks in order for the window's small icon, its class's small icon, its drag icon and last the
// system default. The handle is borrowed from the window or the system, so the caller must not
// destroy it.
HICON CWVPOffice2007Theme::GetFrameIcon(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    DWORD style = DWORD(::GetWindowLongW(hWnd, GWL_STYLE));
    DWORD exStyle = DWORD(::GetWindowLongW(hWnd, GWL_EXSTYLE));
    if ((exStyle & WS_EX_TOOLWINDOW) || !(style & WS_SYSMENU))
        return nullptr;
    HICON hIcon = reinterpret_cast<HICON>(::SendMessageW(hWnd, WM_GETICON, ICON_SMALL, 0));
    if (!hIcon)
        hIcon = reinterpret_cast<HICON>(::GetClassLongPtrW(hWnd, GCLP_HICONSM));
    if (hIcon)
        return hIcon;
    // WS_CAPTION is WS_BORDER plus WS_DLGFRAME, so equality with WS_DLGFRAME picks frames that
    // have the dialog border alone. Such dialogs get no default icon.
    if ((style & WS_CAPTION) == WS_DLGFRAME || (exStyle & WS_EX_DLGMODALFRAME))
        return nullptr;
    DWORD_PTR result = 0;
    if (::SendMessageTimeoutW(hWnd, WM_QUERYDRAGICON, 0, 0, SMTO_NORMAL, kIconQueryTimeout, &result) && result)
        return reinterpret_cast<HICON>(result);
    return ::LoadIconW(nullptr, IDI_WINLOGO);
}

HICON CWVPOffice2007Theme::GetFrameLargeIcon(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    HICON hIcon = reinterpret_cast<HICON>(::SendMessageW(hWnd, WM_GETICON, ICON_BIG, 0));
    return hIcon ? hIcon : reinterpret_cast<HICON>(::GetClassLongPtrW(hWnd, GCLP_HICON));
}

CString CWVPOffice2007Theme::GetCaptionGlyphName(int id, int buttonHeight)
{
    // Heights up to 14 take the 13 glyph, 15 to 26 the 17 glyph, and higher buttons the 23 glyph;
    // SC_CLOSE at height 20 gives FRAMECAPTIONCLOSE17.
    int size = buttonHeight <= 14 ? 13 : buttonHeight <= 26 ? 17 : 23;
    LPCWSTR glyph = id == SC_CLOSE      ? L"CLOSE"
                    : id == SC_MINIMIZE ? L"MINIMIZE"
                    : id == SC_MAXIMIZE ? L"MAXIMIZE"
                                        : L"RESTORE";
    CString name;
    name.Format(L"FRAMECAPTION%s%d", glyph, size);
    return name;
}

// Builds the window outline from stacked rectangles, cutting the top corners in steps; a maximized
// window gets null, meaning no shape. The region is a new GDI object that passes to the caller.
HRGN CWVPOffice2007Theme::CalcFrameRegion(CWVPFrameHook* pHook, CSize sz)
{
    if (pHook->GetStyle() & WS_MAXIMIZE)
        return nullptr;
    const int w = sz.cx, h = sz.cy;
    // Right and bottom are exclusive, so for a width of 200 row 0 covers columns 4 to 195, row 1
    // columns 2 to 197, and from row 4 on the full width.
    std::vector<RECT> rects = {
        {4, 0, w - 4, 1}, {2, 1, w - 2, 2}, {1, 2, w - 1, 3}, {1, 3, w - 1, 4}, {0, 4, w, h - 4}};
    // The bottom corners are rounded only with a status bar and a border of at least 4, much as
    // DrawFrame asks for L >= 4 before its bottom corner pictures; otherwise they stay square.
    if (pHook->GetStatusBarHeight() && pHook->GetFrameBorder() > 3)
    {
        rects.push_back({1, h - 4, w - 1, h - 2});
        rects.push_back({2, h - 2, w - 2, h - 1});
        rects.push_back({4, h - 1, w - 4, h});
    }
    else
        rects.push_back({0, h - 4, w, h});
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    RGNDATA* pData = reinterpret_cast<RGNDATA*>(data.data());
    pData->rdh.dwSize = sizeof(RGNDATAHEADER);
    pData->rdh.iType = RDH_RECTANGLES;
    pData->rdh.nCount = DWORD(rects.size());
    pData->rdh.nRgnSize = DWORD(rects.size() * sizeof(RECT));
    ::SetRect(&pData->rdh.rcBound, 0, 0, w, h);
    memcpy(pData->Buffer, rects.data(), rects.size() * sizeof(RECT));
    return ::ExtCreateRegion(nullptr, DWORD(data.size()), pData);
}

void CWVPOffice2007Theme::DrawFrameCaptionButton(CDC* pDC, CRect rc, int id, BOOL bSelected, BOOL bPressed,
                                                 BOOL bActive)
{
    // State 3 is for a button that is not active, 2 for selected and pressed together, 1 for
    // either alone, and 0 at rest.
    int glyphState = !bActive ? 3 : (bPressed && bSelected) ? 2 : (bPressed || bSelected) ? 1 : 0;
    if (bSelected || bPressed)
        DrawPart(pDC, L"FRAMECAPTIONBUTTON", rc, (bSelected && bPressed) ? 1 : 0, 2, kButtonMargins, TRUE);
    CWVPOffice2007Image* pGlyph = LoadImage(GetCaptionGlyphName(id, rc.Height()));
    if (!pGlyph)
        return;
    CRect rcSrc = pGlyph->GetSource(glyphState, kCaptionGlyphStates);
    CPoint pt(rc.CenterPoint().x - rcSrc.Width() / 2, rc.CenterPoint().y - rcSrc.Height() / 2);
    pGlyph->DrawImageTransparent(pDC, CRect(pt, rcSrc.Size()), rcSrc, CRect(0, 0, 0, 0), kKeyColor);
}

void CWVPOffice2007Theme::DrawFrameCaptionText(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive)
{
    HWND hWnd = pFrame->GetSafeHwnd();
    CString text;
    CWVPDrawHelpers::GetDefWindowText(hWnd, text);
    pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = pDC->SelectObject(&m_fontFrameCaption);
    pDC->SetTextColor(bActive ? m_clrFrameCaptionTextActive : m_clrFrameCaptionTextInactive);

    CString title;
    DWORD style = DWORD(::GetWindowLongW(hWnd, GWL_STYLE));
    DWORD exStyle = DWORD(::GetWindowLongW(hWnd, GWL_EXSTYLE));
    // IsFrameWnd makes the cast to CFrameWnd valid. Right-to-left windows and frames without
    // FWS_PREFIXTITLE leave title empty, and the text is then drawn in one piece.
    if ((style & FWS_PREFIXTITLE) && pFrame->IsFrameWnd() && !(exStyle & WS_EX_LAYOUTRTL))
        title = static_cast<CFrameWnd*>(pFrame)->GetTitle();
    // Splits when the text ends with the title: "Doc1 - App" with title "App" has prefix 7, giving
    // "Doc1 - " and "App". A title longer than the text makes prefix negative, which the test
    // rejects before Mid uses it.
    const int prefix = text.GetLength() - title.GetLength();
    if (!title.IsEmpty() && prefix >= 0 && text.Mid(prefix) == title)
    {
        CString document = text.Left(prefix);
        CRect rcMeasure = rc;
        pDC->DrawText(document, rc, kCaptionTextFormat);
        pDC->DrawText(document, rcMeasure, kCaptionTextFormat | DT_CALCRECT);
        // The measured width tells where the title starts, 2 pixels on; it is left out unless more
        // than 5 pixels remain.
        rc.left = rcMeasure.right + 2;
        if (rc.left < rc.right - 5)
        {
            pDC->SetTextColor(bActive ? m_clrFrameCaptionTextActiveTitle : m_clrFrameCaptionTextInactive);
            pDC->DrawText(title, rc, kCaptionTextFormat);
        }
    }
    else
        pDC->DrawText(text, rc, kCaptionTextFormat);
    pDC->SelectObject(pOldFont);
}

void CWVPOffice2007Theme::DrawFrameCaption(CDC* pDC, CWVPFrameHook* pHook, CRect rcCaption, int border)
{
    const int state = pHook->IsActive() ? 0 : 1;
    const int width = rcCaption.Width(), height = rcCaption.Height();
    CWVPOffice2007Image* pLeft = LoadImage(L"FRAMETOPLEFT");
    CWVPOffice2007Image* pRight = LoadImage(L"FRAMETOPRIGHT");
    // Widths are read first so the centre can fill what the corners leave; a missing corner counts
    // as 0 wide and the centre reaches the edge.
    int leftWidth = pLeft ? pLeft->GetWidth() : 0, rightWidth = pRight ? pRight->GetWidth() : 0;
    DrawPart(pDC, L"FRAMETOPLEFT", CRect(0, 0, leftWidth, height), state, 2, kCaptionMargins);
    DrawPart(pDC, L"FRAMETOPRIGHT", CRect(width - rightWidth, 0, width, height), state, 2, kCaptionMargins);
    DrawPart(pDC, L"FRAMETOPCENTER", CRect(leftWidth, 0, width - rightWidth, height), state, 2, kCaptionMargins);

    HWND hWnd = pHook->GetSafeHwnd();
    CRect rcText(kCaptionTextLeft, pHook->GetFrameBorder(), width, height - kCaptionTextBottomGap);
    if (HICON hIcon = GetFrameIcon(hWnd))
    {
        const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
        const int frameBorder = pHook->GetFrameBorder();
        // Centres the icon below the frame border, then one pixel up: height 30, border 4 and an
        // icon of 16 give 5 + 4 - 1 = 8.
        int y = (height - frameBorder - cy) / 2 + frameBorder - 1;
        DWORD layout = ::GetLayout(pDC->GetSafeHdc());
        BOOL rtl = (layout & LAYOUT_RTL) != 0;
        // A mirrored DC would draw the icon reversed; this flag keeps its picture the right way
        // round, and the old layout returns afterwards so that the rest still mirrors.
        if (rtl)
            ::SetLayout(pDC->GetSafeHdc(), layout | kLayoutBitmapOrientationPreserved);
        ::DrawIconEx(pDC->GetSafeHdc(), kCaptionTextLeft, y, hIcon, cx, cy, 0, nullptr, DI_NORMAL);
        if (rtl)
            ::SetLayout(pDC->GetSafeHdc(), layout);
        rcText.left = cx + kIconTextGap;
    }
    CWVPControls* pButtons = pHook->GetCaptionButtons();
    for (int i = 0; i < pButtons->GetCount(); ++i)
    {
        CWVPControl* pButton = pButtons->GetAt(i);
        if (!pButton->IsVisible())
            continue;
        CRect rc = pButton->GetRect();
        DrawFrameCaptionButton(pDC, rc, pButton->GetID(), pButton->GetSelected(), pButton->GetPressed(),
                               pButton->GetEnabled() && pHook->IsActive());
        // Ends the text at the leftmost visible button, whatever order the buttons come in.
        rcText.right = std::min(rcText.right, rc.left);
    }
    rcText.right -= border;
    DrawFrameCaptionText(pDC, rcText, CWnd::FromHandle(hWnd), pHook->IsActive());
}

void CWVPOffice2007Theme::DrawFrame(CDC* pDC, CWVPFrameHook* pHook)
{
    HWND hWnd = pHook->GetSafeHwnd();
    CRect rcWindow, rcClient;
    ::GetWindowRect(hWnd, &rcWindow);
    ::GetClientRect(hWnd, &rcClient);
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
    // The client rectangle moves first, since the next line sets rcWindow.left and rcWindow.top to
    // zero. Both are then relative to the window's corner, not the screen's.
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    const int width = rcWindow.Width(), height = rcWindow.Height();
    const int L = rcClient.left;
    // Bottom border: a window 600 high whose client area ends at 592 gives 8. L, the left border,
    // serves for the right side too.
    const int B = height - rcClient.bottom;
    const int C = pHook->GetCaptionHeight();
    int S = 0;
    const BOOL statusBar = pHook->GetStatusBarHeight(&S);
    const BOOL active = pHook->IsActive();
    const COLORREF* side = active ? m_clrFrameBorderActive : m_clrFrameBorderInactive;
    const int shorter = statusBar ? S + 1 : 0;

    // Sides: the outer column whole, the inner ones end above a status bar that the frame owns.
    pDC->FillSolidRect(0, C, 1, height - C, side[0]);
    pDC->FillSolidRect(width - 1, C, 1, height - C, side[0]);
    for (int x = 1; x < L; ++x)
    {
        // Four colours cover any border width: columns 1 and 2 have their own, and those from 3
        // inwards share side[3].
        COLORREF clr = side[std::min(x, 3)];
        pDC->FillSolidRect(x, C, 1, height - C - shorter, clr);
        pDC->FillSolidRect(width - 1 - x, C, 1, height - C - shorter, clr);
    }
    // Bottom.
    COLORREF last = !active                             ? m_clrFrameBorderInactive[0]
                    : (pHook->GetStyle() & WS_MAXIMIZE) ? m_clrFrameBorderActive[3]
                                                        : m_clrFrameBorderActive[0];
    pDC->FillSolidRect(0, height - 1, width, 1, last);
    if (B > 1)
        pDC->FillSolidRect(1, height - B, width - 2, B - 1, side[3]);

    const int state = active ? 0 : 1;
    if (pHook->IsCaptionVisible())
    {
        CRect rcCaption(0, 0, width, C);
        CWVPBufferDC dcBuffer(pDC->GetSafeHdc(), rcCaption);
        DrawFrameCaption(&dcBuffer, pHook, rcCaption, L);
    }
    else
    {
        // Without a caption only the border is drawn: L columns at each side and a top strip as
        // high as the frame border.
        int border = pHook->GetFrameBorder();
        CWVPOffice2007Image* pLeft = LoadImage(L"FRAMETOPLEFT");
        CWVPOffice2007Image* pRight = LoadImage(L"FRAMETOPRIGHT");
        CWVPOffice2007Image* pCenter = LoadImage(L"FRAMETOPCENTER");
        if (pLeft)
        {
            CRect rcSrc = pLeft->GetSource(state, 2);
            // The source is cut to the outer L columns, so source and target are equally wide and
            // nothing is stretched sideways.
            rcSrc.right = rcSrc.left + L;
            pLeft->DrawImage(pDC, CRect(0, 0, L, C), rcSrc, kCaptionMargins);
        }
        if (pRight)
        {
            CRect rcSrc = pRight->GetSource(state, 2);
            rcSrc.left = rcSrc.right - L;
            pRight->DrawImage(pDC, CRect(width - L, 0, width, C), rcSrc, kCaptionMargins);
        }
        if (pCenter)
        {
            CRect rcSrc = pCenter->GetSource(state, 2);
            rcSrc.bottom = rcSrc.top + border;
            pCenter->DrawImage(pDC, CRect(L, 0, width - L, border), rcSrc);
        }
    }

    if (statusBar)
    {
        // S rows just above the bottom border, inside the outer columns: for height 600, S 22 and
        // B 8 they run from 570 to 592.
        CRect rcLeft(1, height - S - B, L, height - B), rcRight(width - L, height - S - B, width - 1, height - B);
        for (auto part : {std::make_pair(L"STATUSBARLIGHT", rcLeft), std::make_pair(L"STATUSBARDARK", rcRight)})
        {
            CWVPOffice2007Image* pImage = LoadImage(part.first);
            if (!pImage)
                continue;
            // As wide as the target, so only the height is stretched; std::max keeps the source
            // from being empty when L is 1.
            CRect rcSrc(0, 0, std::max(L - 1, 1), pImage->GetHeight());
            pImage->DrawImage(pDC, part.second, rcSrc);
        }
        if (L >= 4)
        {
            for (auto part : {std::make_pair(L"FRAMEBOTTOMLEFT", 0), std::make_pair(L"FRAMEBOTTOMRIGHT", 1)})
            {
                CWVPOffice2007Image* pImage = LoadImage(part.first);
                if (!pImage)
                    continue;
                // Drawn last, over the borders; pixels of the key colour let those show through.
                CRect rcSrc = pImage->GetSource(state, 2);
                CPoint pt(part.second ? width - rcSrc.Width() : 0, height - rcSrc.Height());
                pImage->DrawImageTransparent(pDC, CRect(pt, rcSrc.Size()), rcSrc, CRect(0, 0, 0, 0), kKeyColor);
            }
        }
    }
}
