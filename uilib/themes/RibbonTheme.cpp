/*
 * Draws the ribbon look from the parts of a theme image set and supplies its fonts, metrics and
 * colours. RefreshMetrics takes the base theme's values first, then the fonts, then the colours
 * named in the image set, and the drawing methods read the stored results. Tabs are painted
 * through a tab paint manager that this theme creates and releases, and whose appearance set calls
 * back into DrawRibbonTab. Groups, buttons and headers choose an image name, often by context
 * colour, and a state index, then draw through DrawRibbonPart or DrawCentredPart. Control methods
 * with a bDraw flag also return the size that layout needs.
 */
#include "uilib/themes/RibbonTheme.h"
#include "uilib/foundation/ColorManager.h"

#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarKeyboardTip.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/FrameHook.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/commandbars/StatusBarSwitchPane.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonControlTab.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/ribbon/RibbonTabContextHeader.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/OSVersionInfo.h"
#include "uilib/themes/CutCornerRegion.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"
#include "uilib/themes/ThemeFactory.h"

#include <algorithm>

namespace
{
const int kSplitArrowWidth = 12;
const int kPopupSplitWidth = 26;
const int kFurtherMetric = 22;
const int kShadowOption = 1;
const int kLeastPopupButtonWidth = 42;
const int kOptionWidth = 15;
const int kOptionHeight = 14;
const int kPopupIconTop = 4;
const int kSmallIconTop = 9;
const int kSmallIconLimit = 20;
const int kIconBackTop = 2;
const UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
const UINT kHeaderFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
const COLORREF kPopupGroupBack = RGB(191, 219, 255);
const CRect kGroupMargins(5, 5, 5, 5);
const CRect kAreaMargins(8, 8, 8, 8);
const CRect kTabMargins(5, 5, 5, 5);
const CRect kSmallMargins(2, 2, 2, 2);
const CRect kRibbonNoMargins(0, 0, 0, 0);

// Context colours are numbered from 1, with 0 meaning no context, so the order here is part of the
// contract: colour 1 is the first entry. The names are pasted into image part names and must match
// them.
const wchar_t* const kContextColorNames[] = {L"BLUE", L"YELLOW", L"GREEN", L"RED", L"PURPLE", L"CYAN", L"ORANGE"};

// Selection values 2 and 3 count here, while a selection value of 1 does not. DrawRibbonTab uses
// the result to keep the tab of a minimised ribbon visibly hot while the tab strip has the focus.
BOOL IsKeyboardSelected(int selected)
{
    return selected == 2 || selected == 3;
}
} // namespace

// ---- The tab row's sets ----

CWVPRibbonTheme::CRibbonAppearanceSet::CRibbonAppearanceSet(CWVPRibbonTheme* pTheme) : m_pTheme(pTheme)
{
    // This one pixel above the tabs is the extra pixel that GetHeaderHeight adds to the tab
    // height.
    m_rcHeaderMargin = CRect(0, 1, 0, 0);
}

int CWVPRibbonTheme::CRibbonAppearanceSet::GetHeaderHeight(CWVPTabManager*)
{
    // The height is read from the theme at each call. RefreshStandardFonts therefore stores
    // m_nTabHeight before it refreshes the tab paint manager.
    return m_pTheme->m_nTabHeight + 1;
}

void CWVPRibbonTheme::CRibbonAppearanceSet::DrawSingleButton(CDC* pDC, CWVPTabManagerItem* pItem)
{
    // The cast is unchecked, so this set may serve only managers whose items are ribbon tabs. The
    // background goes first because the caption is drawn over it.
    m_pTheme->DrawRibbonTab(pDC, static_cast<CWVPRibbonTab*>(pItem));
    GetPaintManager()->DrawItemCaption(pDC, pItem, pItem->GetRect(), TRUE);
}

// ---- Construction ----

CWVPRibbonTheme::CWVPRibbonTheme()
    : m_bHotTrackingGroups(TRUE), m_nTabHeight(0), m_nGroupCaptionHeight(0), m_nFontHeight(0),
      m_pTabPaintManager(nullptr), m_clrRibbonFace(WVP_COLOR_UNSET), m_clrRibbonText(WVP_COLOR_UNSET),
      m_clrGroupCaptionText(WVP_COLOR_UNSET), m_clrControlEditNormal(WVP_COLOR_UNSET),
      m_clrMinimizedFrameEdgeHighLight(WVP_COLOR_UNSET), m_clrMinimizedFrameEdgeShadow(WVP_COLOR_UNSET)
{
    // With this flag set, RefreshStandardFonts rebuilds the ribbon font on each refresh and not
    // just the first time.
    m_fontRibbon.SetRefresh(TRUE);
    m_bFrameStatusBar = TRUE;
    // Must be set before CreateTabPaintManager runs, which copies it into the manager's own
    // ClearType flag.
    m_bClearTypeText = TRUE;
    m_nSplitArrowWidth = kSplitArrowWidth;
    m_nPopupSplitArrowWidth = kPopupSplitWidth;
    m_nThemeMetric = kFurtherMetric;
    m_bIndentPopupLabels = FALSE;
    m_rcThemeMargins = CRect(0, 0, 0, 1);
    if (m_pShadowManager)
        m_pShadowManager->SetShadowOptions(kShadowOption);
    // The manager has to exist before the RefreshMetrics call below, which hands it the tab font
    // and text colours and skips that work while the pointer is null.
    m_pTabPaintManager = CreateTabPaintManager();
    m_pTabPaintManager->RefreshMetrics();
    // The face and its flag come before RefreshMetrics because the fonts are built from them
    // there. During construction that call cannot reach an override in a derived class, so a
    // derived theme has to refresh again once its own members are set.
    m_strFaceName = L"Segoe UI";
    m_bUseOwnFace = TRUE;
    RefreshMetrics();
}

CWVPRibbonTheme::~CWVPRibbonTheme()
{
    // The manager is given up through its reference count and not deleted directly, so another
    // holder of a reference can keep it.
    m_pTabPaintManager->InternalRelease();
    m_fontRibbon.DeleteObject();
}

// Checked downcast by theme number: null and themes with another number both give null. A derived
// theme that reports a different number is rejected too, and one that reports this number must
// really derive from this class, since the cast itself tests nothing.
CWVPRibbonTheme* CWVPRibbonTheme::FromPaintManager(CWVPPaintManager* pPaintManager)
{
    return pPaintManager && pPaintManager->GetThemeType() == wvpThemeRibbon
               ? static_cast<CWVPRibbonTheme*>(pPaintManager)
               : nullptr;
}

int CWVPRibbonTheme::GetThemeType()
{
    return wvpThemeRibbon;
}

// Turns a one-based colour into its name: 1 gives BLUE, 7 gives ORANGE, and 0 or 8 gives an empty
// string.
CString CWVPRibbonTheme::GetContextColorName(int color)
{
    const int count = int(sizeof kContextColorNames / sizeof kContextColorNames[0]);
    return color >= 1 && color <= count ? CString(kContextColorNames[color - 1]) : CString();
}

// Colour 0 selects the plain part name. Otherwise the pattern, which must hold exactly one %s, is
// filled with the colour name: colour 3 with CONTEXTTAB%sCLIENT gives CONTEXTTABGREENCLIENT. A
// number beyond the table leaves the place empty and gives CONTEXTTABCLIENT.
CString CWVPRibbonTheme::ContextPartName(int color, LPCWSTR lpszPattern, LPCWSTR lpszPlain)
{
    if (color == 0)
        return lpszPlain;
    CString name;
    name.Format(lpszPattern, (LPCWSTR)GetContextColorName(color));
    return name;
}

void CWVPRibbonTheme::SetCutCornerRegion(CWnd* pWnd)
{
    if (pWnd)
        WVPSetCutCornerRegion(pWnd->GetSafeHwnd());
}

void CWVPRibbonTheme::SetCommandBarRegion(CWVPCommandBar* pBar)
{
    // Docked and floating bars are left alone; only popups get the cut corners.
    if (pBar && pBar->GetPosition() == wvpBarPopup)
        SetCutCornerRegion(pBar);
}

CWVPTabPaintManager* CWVPRibbonTheme::CreateTabPaintManager()
{
    CWVPTabPaintManager* manager = new CWVPTabPaintManager;
    // The set takes its header height and tab drawing from this theme, so the manager must not be
    // used for drawing after the theme is destroyed.
    manager->SetAppearanceSet(new CRibbonAppearanceSet(this));
    manager->SetLayout(1);
    manager->SetColorSet(new CRibbonColorSet);
    manager->m_bHotTracking = TRUE;
    manager->m_nClientFrame = 1;
    manager->m_rcButtonMargin = CRect(0, 2, 0, 2);
    manager->m_rcCaptionMargin = CRect(4, 0, 4, 0);
    manager->m_bFillBackground = FALSE;
    manager->m_bEndEllipsis = FALSE;
    manager->m_bNoPrefix = FALSE;
    manager->m_bShowFocusRect = FALSE;
    manager->m_nExtraItemLength = 21;
    manager->m_nToolTipBehaviour = 2;
    manager->m_bClearTypeFont = m_bClearTypeText;
    manager->m_bClipHeader = FALSE;
    return manager;
}

// ---- Fonts, metrics and colours ----

void CWVPRibbonTheme::RefreshStandardFonts()
{
    NONCLIENTMETRICSW ncm;
    GetNonClientMetrics(&ncm);
    // Row, tab and caption heights are derived from the user's menu font height together with
    // m_nFontHeight, so the whole ribbon scales with the font. The font height used below comes
    // from the same calculation.
    m_metrics.Compute(ncm.lfMenuFont.lfHeight, m_nFontHeight);

    LOGFONTW lf;
    ZeroLogFont(&lf);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ncm.lfMenuFont.lfCharSet;
    lf.lfQuality = ncm.lfMenuFont.lfQuality;
    LOGFONTW lfSmall = ncm.lfSmCaptionFont, lfStatus = ncm.lfStatusFont;
    // CLEARTYPE_QUALITY exists only from Windows XP on, so older systems keep the quality of their
    // own fonts.
    if (m_bClearTypeText && WVPOSVersionInfo().IsWinXPOrLater())
        lf.lfQuality = lfSmall.lfQuality = lfStatus.lfQuality = CLEARTYPE_QUALITY;
    // The theme's face is used only if it is installed; otherwise the ribbon font takes the user's
    // menu face and the status font keeps the face the system gave it. The small caption font
    // keeps its system face in both cases.
    if (m_bUseOwnFace && FontExists(m_strFaceName))
    {
        ::lstrcpynW(lf.lfFaceName, m_strFaceName, LF_FACESIZE);
        ::lstrcpynW(lfStatus.lfFaceName, m_strFaceName, LF_FACESIZE);
    }
    else
        ::lstrcpynW(lf.lfFaceName, ncm.lfMenuFont.lfFaceName, LF_FACESIZE);
    lf.lfHeight = m_metrics.m_nFontHeight;

    if (m_bStandardBarFont)
    {
        // CreateBarFonts gets a copy, so nothing it does to the record can reach the ribbon and
        // tab fonts built from lf below.
        LOGFONTW copy = lf;
        CreateBarFonts(&copy, TRUE);
    }

    m_nTextHeight = m_metrics.m_nControlHeight;
    m_nEditHeight = m_metrics.m_nRowHeight;
    m_nTabHeight = m_metrics.m_nTabHeight;
    m_nGroupCaptionHeight = m_metrics.m_nGroupCaptionHeight;
    // Half the control height, but at least 12: a height of 22 gives 11 and is raised to 12, a
    // height of 30 gives 15.
    m_nSplitArrowWidth = std::max(m_metrics.m_nControlHeight / 2, kSplitArrowWidth);

    // An existing font is replaced only while its refresh flag is set; with the flag cleared it
    // survives later refreshes.
    if (m_fontRibbon.GetRefresh() || !m_fontRibbon.GetSafeHandle())
    {
        // The old font must go first, because a GDI wrapper that still holds a handle cannot take
        // a new one.
        m_fontRibbon.DeleteObject();
        m_fontRibbon.CreateFontIndirect(&lf);
    }

    // The bold font has the ribbon font's height but the user's menu face, even when the theme's
    // own face is in use.
    LOGFONTW lfMenuFace = lf;
    ::lstrcpynW(lfMenuFace.lfFaceName, ncm.lfMenuFont.lfFaceName, LF_FACESIZE);
    LOGFONTW lfBold = lfMenuFace;
    lfBold.lfWeight = FW_BOLD;
    m_fontIconBold.Refresh(lfBold);
    // The pointer is null until the constructor has created the manager. Tab captions get the same
    // record as the ribbon font, so both match in face and height.
    if (m_pTabPaintManager)
    {
        m_pTabPaintManager->RefreshMetrics();
        m_pTabPaintManager->SetFontIndirect(&lf, TRUE);
    }
    m_fontSmallCaption.Refresh(lfSmall);
    m_fontStatus.Refresh(lfStatus);
}

void CWVPRibbonTheme::RefreshMetrics()
{
    // The base class comes first because the colours it sets serve as the fallbacks below. Without
    // an image set the method stops after the fonts.
    CWVPOffice2007Theme::RefreshMetrics();
    RefreshStandardFonts();
    if (!m_pImages)
        return;
    // A colour the set lacks keeps the standard one (see CWVPOffice2007Theme::RefreshMetrics).
    auto color = [this](LPCWSTR key, COLORREF standard) { return ImageColorOr(L"Ribbon", key, standard); };
    // Looks a colour up with its present default as the fallback, so a key the set lacks writes
    // the same value back.
    auto record = [&](CWVPPaintManagerColor& c, LPCWSTR key) { c.SetDefault(color(key, c.GetDefault())); };
    const COLORREF text = GetColor(COLOR_BTNTEXT);
    m_clrRibbonFace = color(L"RibbonFace", GetColor(COLOR_BTNFACE));
    if (m_pTabPaintManager)
    {
        CWVPTabPaintManager::CColorSet* set = m_pTabPaintManager->GetColorSet();
        record(set->m_clrTextNormal, L"TabNormalText");
        record(set->m_clrTextInactive, L"TabNormalText");
        record(set->m_clrTextSelected, L"TabSelectedText");
        record(set->m_clrTextHighlighted, L"TabSelectedText");
    }
    m_clrGroupCaptionText = color(L"GroupCaptionText", text);
    record(m_colors[wvpColorBarText], L"GroupClientText");
    m_clrRibbonText = color(L"RibbonText", text);
    m_clrControlEditNormal = color(L"ControlEditNormal", GetColor(COLOR_WINDOW));
    m_clrMinimizedFrameEdgeHighLight = color(L"MinimizedFrameEdgeHighLight", GetColor(COLOR_BTNHIGHLIGHT));
    m_clrMinimizedFrameEdgeShadow = color(L"MinimizedFrameEdgeShadow", GetColor(COLOR_BTNSHADOW));
    record(m_colors[wvpColorPopupText], L"MenuPopupText");
    // The gripper is a single solid colour; if the set has none, it takes the light end of the
    // ordinary popup column.
    m_grcMenuPopupGripper.SetDefaultSolid(color(L"MenuPopupGripper", m_grcColumn.clrLight.GetDefault()));
    m_grcRarelyUsedColumn.SetDefaults(
        color(L"MenuPopupExpandedGripperLight", m_grcRarelyUsedColumn.clrLight.GetDefault()),
        color(L"MenuPopupExpandedGripperDark", m_grcRarelyUsedColumn.clrDark.GetDefault()), 0.5f);
    // This colour, the popup border and back and the expand image are fixed values that are not
    // looked up in the image set.
    m_colors[wvpColorPopupDisabledText].SetDefault(RGB(167, 167, 167));
    record(m_colors[wvpColorHotText], L"ControlHighlightText");
    m_colors[wvpColorPopupBorder].SetDefault(RGB(134, 134, 134));
    m_colors[wvpColorPopupBack].SetDefault(RGB(250, 250, 250));
    m_grcExpandImage.SetDefaults(RGB(233, 238, 238), RGB(233, 238, 238), 0.5f);
}

// ---- Image helpers ----

BOOL CWVPRibbonTheme::DrawRibbonPart(CDC* pDC, LPCWSTR lpszPart, CRect rc, int nState, int nStates, CRect rcMargins,
                                     BOOL bKeyed) const
{
    CWVPOffice2007Image* image = LoadImage(lpszPart);
    if (!image)
        return FALSE;
    if (rc.IsRectEmpty())
        return TRUE;
    const CRect src = image->GetSource(nState, nStates);
    if (bKeyed)
        image->DrawImageTransparent(pDC, rc, src, rcMargins, kKeyColor);
    else
        image->DrawImage(pDC, rc, src, rcMargins);
    return TRUE;
}

// Draws a part at its own size, for glyphs that must not be stretched. A glyph 7 wide in a
// rectangle 16 wide starts (16 - 7) / 2 = 4 pixels from the left.
BOOL CWVPRibbonTheme::DrawCentredPart(CDC* pDC, LPCWSTR lpszPart, CRect rc, int nState, int nStates) const
{
    CWVPOffice2007Image* image = LoadImage(lpszPart);
    if (!image)
        return FALSE;
    const CRect src = image->GetSource(nState, nStates);
    const CPoint pt(rc.left + (rc.Width() - src.Width()) / 2, rc.top + (rc.Height() - src.Height()) / 2);
    image->DrawImageTransparent(pDC, CRect(pt, src.Size()), src, kRibbonNoMargins, kKeyColor);
    return TRUE;
}

// ---- The ribbon's elements ----

void CWVPRibbonTheme::FillGroupsArea(CDC* pDC, CWVPRibbonTab* pTab, CRect rc)
{
    // Without a tab the colour is 0, which selects the plain RIBBONGROUPS part.
    const int color = pTab ? pTab->GetContextColor() : 0;
    DrawRibbonPart(pDC, ContextPartName(color, L"CONTEXTTAB%sCLIENT", L"RIBBONGROUPS"), rc, 0, 1, kAreaMargins, FALSE);
}

void CWVPRibbonTheme::FillGroupPopupToolBar(CDC* pDC, CWVPRibbonGroup* pGroup, CWVPCommandBar* pBar)
{
    pDC->SetBkMode(TRANSPARENT);
    CRect rc;
    pBar->GetClientRect(&rc);
    pDC->FillSolidRect(rc, kPopupGroupBack);
    // The rectangle grows past the client area, so 3 of the 8 margin pixels on each side fall
    // outside the popup and its edge shows only the inner part of the frame.
    rc.InflateRect(3, 3);
    CWVPRibbonTab* tab = pGroup ? pGroup->GetParentTab() : nullptr;
    FillGroupsArea(pDC, tab, rc);
}

void CWVPRibbonTheme::FillRibbonBar(CDC* pDC, CWVPRibbonBar* pBar)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    // With a themed frame the caption strip belongs to the top of this window, and the fill must
    // start below it.
    if (pBar->IsFrameThemed())
        rc.top += m_nRibbonCaptionHeight;
    pDC->FillSolidRect(rc, m_clrRibbonFace);
    FillQuickAccessBelow(pDC, pBar);
    // With the groups hidden and no quick access row beneath, the bar gets a two-line lower edge.
    // In a bar 50 pixels high the shadow is on row 48 and the highlight on row 49, the last one.
    if (!pBar->IsGroupsVisible() && !pBar->IsQuickAccessBelow())
    {
        HorizontalLine(pDC, rc.left, rc.bottom - 2, rc.right, m_clrMinimizedFrameEdgeShadow);
        HorizontalLine(pDC, rc.left, rc.bottom - 1, rc.right, m_clrMinimizedFrameEdgeHighLight);
    }
}

void CWVPRibbonTheme::DrawGroup(CDC* pDC, CWVPRibbonGroup* pGroup)
{
    // A reduced group is represented by its popup button, which DrawGroupPopupButton paints.
    if (pGroup->IsReduced())
        return;
    const CRect rc = pGroup->GetRect();
    CRect client = rc, caption = rc;
    // Client and caption share one boundary and leave no gap: a group from 0 to 90 with a caption
    // height of 17 splits at 73.
    client.bottom -= m_nGroupCaptionHeight;
    caption.top = client.bottom;
    CWVPRibbonTab* tab = pGroup->GetParentTab();
    const BOOL context = tab && tab->GetContextColor() != 0;
    const int state = pGroup->IsHighlighted() ? 1 : 0;
    DrawRibbonPart(pDC, context ? L"CONTEXTTABGROUPCLIENT" : L"RIBBONGROUPCLIENT", client, state, 2, kGroupMargins,
                   FALSE);
    DrawRibbonPart(pDC, context ? L"CONTEXTTABGROUPCAPTION" : L"RIBBONGROUPCAPTION", caption, state, 2, kGroupMargins,
                   FALSE);

    CRect text = caption;
    text.OffsetRect(0, -1);
    // Keeps the centred caption clear of the option button, whose space is taken as a square of
    // the caption height plus one pixel.
    if (pGroup->IsOptionButtonVisible())
        text.right -= m_nGroupCaptionHeight + 1;
    text.DeflateRect(2, 2);
    CWVPFontDC font(pDC, &m_fontRibbon, m_clrGroupCaptionText);
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(StripMnemonics(pGroup->GetCaption()), text, kCaptionFormat);
}

// Draws or measures the button that stands for a whole group. A control without a group is drawn
// as a quick access button: its own background, then the ordinary toolbar drawing, which also
// supplies the size. An open popup takes precedence over hot.
CSize CWVPRibbonTheme::DrawGroupPopupButton(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    const int state = pControl->GetPopuped() ? 2 : pControl->GetSelected() ? 1 : 0;
    CWVPRibbonGroup* group = pControl->GetRibbonGroup();
    if (!group)
    {
        if (bDraw)
            DrawRibbonPart(pDC, L"RIBBONGROUPQUICKACCESS", pControl->GetRect(), state, 3, kSmallMargins, TRUE);
        return DrawToolBarControl(pDC, pControl, bDraw);
    }
    const CRect rc = pControl->GetRect();
    if (bDraw)
    {
        CWVPRibbonTab* tab = group->GetParentTab();
        DrawRibbonPart(
            pDC, ContextPartName(tab ? tab->GetContextColor() : 0, L"CONTEXTTAB%sGROUPBUTTON", L"RIBBONGROUPBUTTON"),
            rc, state, 3, kGroupMargins, FALSE);
    }
    // The width has a floor of 42: a control height of 22 gives 41 and becomes 42, a height of 24
    // gives 45. The height is three rows and does not depend on the content.
    CSize size(std::max(2 * GetControlHeight() - 3, kLeastPopupButtonWidth), 3 * m_metrics.m_nRowHeight);
    CWVPFontDC font(pDC, GetControlFont(pControl->GetParent(), FALSE));
    if (bDraw)
    {
        if (CWVPImageManagerIcon* icon = pControl->GetImage(0))
        {
            CSize iconSize = GetControlImageSize(pControl);
            int top = rc.top + kPopupIconTop;
            // An icon narrower than 20 pixels gets a backing image at its own size, centred 2
            // pixels from the top, and starts 9 pixels down instead of 4 so that it sits on that
            // image. If the part is missing, only the icon is drawn.
            if (iconSize.cx < kSmallIconLimit)
            {
                if (CWVPOffice2007Image* back = LoadImage(L"RIBBONGROUPBUTTONICON"))
                {
                    const CRect src = back->GetSource(0, 1);
                    const CPoint at(rc.left + (rc.Width() - src.Width()) / 2, rc.top + kIconBackTop);
                    back->DrawImage(pDC, CRect(at, src.Size()), src, kRibbonNoMargins);
                }
                top = rc.top + kSmallIconTop;
            }
            DrawImage(pDC, CPoint(rc.left + (rc.Width() - iconSize.cx) / 2, top), iconSize, icon,
                      pControl->GetSelected(), pControl->GetPressed(), pControl->GetEnabled(), FALSE,
                      pControl->GetPopuped());
        }
        // The caption is placed upwards from the strip at the bottom that matches the height of
        // the other groups' captions. The arrow follows from the measured text height, so it moves
        // down with a larger font.
        const int bottom = rc.bottom - m_nGroupCaptionHeight - 2;
        pDC->SetTextColor(GetControlTextColor(pControl));
        pDC->SetBkMode(TRANSPARENT);
        CRect text(rc.left, bottom - GetSplitDropDownHeight(), rc.right, bottom);
        const CString caption = StripMnemonics(pControl->GetCaption());
        pDC->DrawText(caption, text, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        const CSize extent = pDC->GetTextExtent(caption);
        DrawDropDownGlyph(pDC, pControl, CPoint(rc.CenterPoint().x, text.top + extent.cy + 5), pControl->GetSelected(),
                          pControl->GetPopuped(), pControl->GetEnabled(), FALSE);
    }
    else
    {
        // When measuring, a long caption widens the button: a text of 60 pixels gives 65 and
        // replaces the floor of 42. The font selected above must still be in the DC here.
        const int width = pDC->GetTextExtent(StripMnemonics(pControl->GetCaption())).cx + 5;
        if (width >= size.cx)
            size.cx = width;
    }
    return size;
}

// The size is fixed, whatever the font. The part holds four states, of which this method uses 0 to
// 2, so the count passed must stay 4.
CSize CWVPRibbonTheme::DrawGroupOptionButton(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    if (bDraw)
    {
        const int state = pControl->GetPressed() ? 2 : pControl->GetSelected() ? 1 : 0;
        DrawRibbonPart(pDC, L"RIBBONOPTIONBUTTON", pControl->GetRect(), state, 4, CRect(3, 2, 2, 2), TRUE);
    }
    return CSize(kOptionWidth, kOptionHeight);
}

void CWVPRibbonTheme::DrawRibbonTab(CDC* pDC, CWVPRibbonTab* pTab)
{
    CRect rc = pTab->GetRect();
    CWVPTabManager* manager = pTab->GetTabManager();
    if (!manager)
        return;
    CWVPTabPaintManager::CAppearanceSet::InflateRectByPosition(&rc, 0, 1, -1, -1, manager->GetPosition());
    BOOL selected = manager->GetSelectedItem() == pTab;
    BOOL hot = manager->GetHighlightedItem() == pTab;
    BOOL focused = selected && manager->HasFocus();
    const BOOL pressed = manager->GetPressedItem() == pTab;
    CWVPRibbonBar* ribbon = pTab->GetRibbonBar();
    // On a minimised ribbon the selected tab looks selected only while the groups popup is open,
    // and then without hot or focus tints. With the popup closed it is drawn as unselected, but
    // keyboard selection still shows it as hot. focused may stay set there, because the state
    // choice below tests it together with selected.
    if (ribbon && ribbon->IsMinimized() && selected)
    {
        CWVPRibbonControlTab* strip = ribbon->GetControlTab();
        if (strip && strip->GetPopuped())
            hot = focused = FALSE;
        else
        {
            selected = FALSE;
            hot = hot || (strip && IsKeyboardSelected(strip->GetSelected()) && manager->HasFocus());
        }
    }
    const int color = pTab->GetContextColor();
    if (selected || hot)
    {
        if (color == 0 || (selected && (focused || hot)))
        {
            // The strongest condition wins: 5 selected with focus, 4 selected and hot, 3 selected,
            // 2 pressed, 1 hot. A context tab comes here only when it is selected and also focused
            // or hot; otherwise it uses the part of its own colour, with state 3 or 1 of 5.
            const int state = selected && focused ? 5 : selected && hot ? 4 : selected ? 3 : pressed ? 2 : 1;
            DrawRibbonPart(pDC, L"RIBBONTAB", rc, state, 6, kTabMargins, TRUE);
        }
        else
            DrawRibbonPart(pDC, ContextPartName(color, L"CONTEXTTAB%s", L"CONTEXTTAB"), rc, selected ? 3 : 1, 5,
                           kTabMargins, FALSE);
    }
    // A tab squeezed below its measured length gets a one-pixel divider just beyond its right
    // edge, since the usual spacing no longer separates the captions.
    if (pTab->m_nLength < pTab->m_nMeasuredLength)
        DrawRibbonPart(pDC, L"RIBBONTABSEPARATOR", CRect(rc.right, rc.top, rc.right + 1, rc.bottom), 0, 1,
                       kRibbonNoMargins, FALSE);
    // Only tabs with a context colour look for a header. The outer edges of the header's run of
    // tabs are marked, so a run of one tab gets both lines.
    if (CWVPRibbonTabContextHeader* header = color ? pTab->GetContextHeader() : nullptr)
    {
        if (header->m_pFirstTab == pTab)
            DrawRibbonPart(pDC, L"CONTEXTTABSEPARATOR", CRect(rc.left, rc.top, rc.left + 1, rc.bottom - 1), 0, 1,
                           kRibbonNoMargins, FALSE);
        if (header->m_pLastTab == pTab)
            DrawRibbonPart(pDC, L"CONTEXTTABSEPARATOR", CRect(rc.right, rc.top, rc.right + 1, rc.bottom - 1), 0, 1,
                           kRibbonNoMargins, FALSE);
    }
}

void CWVPRibbonTheme::DrawQuickAccessArea(CDC* pDC, CWVPRibbonBar* pBar)
{
    CRect rc = pBar->GetCaptionRect();
    rc.top -= 1;
    DrawRibbonPart(pDC, L"FRAMETOPCENTER", rc, 0, 2, CRect(0, 5, 0, 3), FALSE);
    // The order matters: the frame image covers the whole caption, so the quick access band and
    // the context headers have to be drawn after it.
    DrawQuickAccessBand(pDC, pBar, 0, FALSE);
    DrawContextTabHeader(pDC, pBar);
}

void CWVPRibbonTheme::DrawContextTabHeader(CDC* pDC, CWVPRibbonBar* pBar)
{
    CWVPRibbonTabContextHeaders* headers = pBar->GetContextHeaders();
    if (!headers || headers->GetCount() == 0)
        return;
    // Headers use the font and normal text colour of the tabs, so they change with them on a
    // refresh.
    CWVPTabPaintManager::CColorSet* set = m_pTabPaintManager->GetColorSet();
    CWVPFontDC font(pDC, m_pTabPaintManager->GetFont(FALSE), set->m_clrTextNormal);
    pDC->SetBkMode(TRANSPARENT);
    for (int i = 0; i < headers->GetCount(); ++i)
    {
        CWVPRibbonTabContextHeader* header = headers->GetAt(i);
        CString part;
        part.Format(L"ContextTab%sHeader", (LPCWSTR)GetContextColorName(header->m_nColor));
        if (!DrawRibbonPart(pDC, part, header->m_rcRect, 0, 1, CRect(1, 1, 1, 1), FALSE))
            return;
        CRect text = header->m_rcRect;
        text.left += 6;
        CWVPFrameHook* hook = pBar->GetFrameHook();
        text.top += (hook ? hook->GetFrameBorder() : 0) - 2;
        // Plain GDI text leaves no proper alpha on a glass caption, so that case goes through a
        // separate text routine that also needs the frame's active state.
        if (pBar->IsDwmEnabled())
            DrawCaptionTextOnGlass(pDC, text, header->m_strCaption, CWnd::FromHandle(hook->GetSafeHwnd()),
                                   hook->IsActive());
        else
            pDC->DrawText(header->m_strCaption, text, kHeaderFormat);
    }
}

void CWVPRibbonTheme::DrawGroupsScrollButton(CDC* pDC, CWVPControl* pControl, BOOL bLeft)
{
    const int state = pControl->GetPressed() ? 2 : pControl->GetSelected() ? 1 : 0;
    const CRect rc = pControl->GetRect();
    // The button face is stretched to the control, then the arrow is centred on it at its own
    // size. Both parts hold three states and share the index.
    DrawRibbonPart(pDC, bLeft ? L"RIBBONGROUPSSCROLLLEFT" : L"RIBBONGROUPSSCROLLRIGHT", rc, state, 3, CRect(4, 6, 3, 6),
                   TRUE);
    DrawCentredPart(pDC, bLeft ? L"RIBBONGROUPSSCROLLLEFTGLYPH" : L"RIBBONGROUPSSCROLLRIGHTGLYPH", rc, state, 3);
}

void CWVPRibbonTheme::FillMorePopupToolBar(CDC* pDC, CWVPCommandBar* pBar)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    // The second part is tried only if the first is missing, and the plain Office 2003 fill only
    // if both are. This relies on DrawRibbonPart returning TRUE for an empty rectangle, so an
    // empty popup does not start the fallback once an image is found.
    if (!DrawRibbonPart(pDC, L"MOREPOPUPBARFRAME", rc, 0, 1, CRect(4, 4, 4, 4), FALSE) &&
        !DrawRibbonPart(pDC, L"POPUPBARFRAME", rc, 0, 1, CRect(4, 4, 4, 4), FALSE))
        CWVPOffice2003Theme::FillCommandBarEntry(pDC, pBar);
}
