#include "uilib/themes/RibbonTheme.h"

#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarKeyboardTip.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/commandbars/StatusBarSwitchPane.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/controls/RibbonBar.h"
#include "uilib/controls/RibbonControlTab.h"
#include "uilib/controls/RibbonGroup.h"
#include "uilib/controls/RibbonTab.h"
#include "uilib/controls/RibbonTabContextHeader.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/OSVersionInfo.h"
#include "uilib/themes/CutCornerRegion.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"
#include "uilib/themes/ThemeFactory.h"

#include <algorithm>
#include <cstdlib>

namespace
{
const int kSmallestFont = 11;
const int kDpi = 96;
const int kBoldWeight = 700;
const int kSplitArrowWidth = 12;
const int kPopupSplitWidth = 26;
const int kFurtherMetric = 22;
const int kShadowOption = 1;
const int kLeastPopupButtonWidth = 42;
const int kOptionWidth = 15;
const int kOptionHeight = 14;
const int kLargeFaceHeight = 33; // faces this high or higher take the 50-pixel parts
const int kSpecialCell = 22;
const int kPopupIconTop = 4;
const int kSmallIconTop = 9;
const int kSmallIconLimit = 20;
const int kIconBackTop = 2;
const int kCheckSize = 13;
const int kMenuGlyphInset = 14;
const UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
const UINT kHeaderFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
const COLORREF kPopupGroupBack = RGB(191, 219, 255);
const COLORREF kSeparatorDark = RGB(197, 197, 197);
const COLORREF kSeparatorLight = RGB(245, 245, 245);
const COLORREF kSplitText = RGB(21, 66, 139);
const COLORREF kSplitTextDisabled = RGB(141, 141, 141);
const CRect kGroupMargins(5, 5, 5, 5);
const CRect kAreaMargins(8, 8, 8, 8);
const CRect kTabMargins(5, 5, 5, 5);
const CRect kSmallMargins(2, 2, 2, 2);
const CRect kNoMargins(0, 0, 0, 0);

// Paint-manager colour indexes the ribbon sets or reads.
const int kColorPopupField = 41;
const int kColorGray43 = 43;
const int kColorPopupText = 44;
const int kColorHighlightText = 45;
const int kColorBarText = 46;
const int kColorDisabledPopupText = 35;
const int kColorDisabledBarText = 60;
const int kColorWindow = 5;
const int kColorFace = 15;
const int kColorFrame = 53;
const int kColorKeyboardFrame = 32;
const int kColorLabel = 56;
const int kColorTipText = 18;
const int kEndSwitchWidth = 19;
const int kMiddleSwitchWidth = 18;
const int kColorTipDisabledText = 17;

const wchar_t* const kContextColorNames[] = {L"BLUE", L"YELLOW", L"GREEN", L"RED", L"PURPLE", L"CYAN", L"ORANGE"};

BOOL IsKeyboardSelected(int selected)
{
    return selected == 2 || selected == 3;
}

BOOL IsKeyboardPressed(int pressed)
{
    return pressed == 2 || pressed == 3;
}

// The state of a face on a bar that is not a popup (four states), or -1 for none.
int ToolBarFaceState(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped)
{
    if (!enabled)
        return IsKeyboardSelected(selected) ? 0 : -1;
    if (popuped)
        return 2;
    if (checked && !pressed)
        return selected ? 3 : 2;
    if (IsKeyboardPressed(pressed))
        return 1;
    if (selected && pressed)
        return 1;
    if (selected || pressed)
        return 0;
    return -1;
}
} // namespace

// ---- The tab row's sets ----

CWVPRibbonTheme::CRibbonAppearanceSet::CRibbonAppearanceSet(CWVPRibbonTheme* pTheme) : m_pTheme(pTheme)
{
    m_rcHeaderMargin = CRect(0, 1, 0, 0);
}

int CWVPRibbonTheme::CRibbonAppearanceSet::GetHeaderHeight(CWVPTabManager*)
{
    return m_pTheme->m_nTabHeight + 1;
}

void CWVPRibbonTheme::CRibbonAppearanceSet::DrawSingleButton(CDC* pDC, CWVPTabManagerItem* pItem)
{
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
    m_fontRibbon.SetRefresh(TRUE);
    m_bFrameStatusBar = TRUE;
    m_bClearTypeText = TRUE;
    m_nSplitArrowWidth = kSplitArrowWidth;
    m_nPopupSplitArrowWidth = kPopupSplitWidth;
    m_nThemeMetric = kFurtherMetric;
    m_bIndentPopupLabels = FALSE;
    m_rcThemeMargins = CRect(0, 0, 0, 1);
    if (m_pShadowManager)
        m_pShadowManager->SetShadowOptions(kShadowOption);
    m_pTabPaintManager = CreateTabPaintManager();
    m_pTabPaintManager->RefreshMetrics();
    m_strFaceName = L"Segoe UI";
    m_bUseOwnFace = TRUE;
    RefreshMetrics();
}

CWVPRibbonTheme::~CWVPRibbonTheme()
{
    m_pTabPaintManager->InternalRelease();
    m_fontRibbon.DeleteObject();
}

CWVPRibbonTheme* CWVPRibbonTheme::FromPaintManager(CWVPPaintManager* pPaintManager)
{
    return pPaintManager && pPaintManager->GetThemeType() == wvpThemeRibbon ? static_cast<CWVPRibbonTheme*>(pPaintManager)
                                                                            : nullptr;
}

int CWVPRibbonTheme::GetThemeType()
{
    return wvpThemeRibbon;
}

CString CWVPRibbonTheme::GetContextColorName(int color)
{
    const int count = int(sizeof kContextColorNames / sizeof kContextColorNames[0]);
    return color >= 1 && color <= count ? CString(kContextColorNames[color - 1]) : CString();
}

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
    if (pBar && pBar->GetPosition() == wvpBarPopup)
        SetCutCornerRegion(pBar);
}

CWVPTabPaintManager* CWVPRibbonTheme::CreateTabPaintManager()
{
    CWVPTabPaintManager* manager = new CWVPTabPaintManager;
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
    m_metrics.Compute(ncm.lfMenuFont.lfHeight, m_nFontHeight);
    int a = std::abs(ncm.lfMenuFont.lfHeight);
    if (m_nFontHeight > kSmallestFont)
        a = m_nFontHeight;
    if (a <= 12)
        a = kSmallestFont;

    LOGFONTW lf;
    ZeroLogFont(&lf);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ncm.lfMenuFont.lfCharSet;
    lf.lfQuality = ncm.lfMenuFont.lfQuality;
    LOGFONTW lfSmall = ncm.lfSmCaptionFont, lfStatus = ncm.lfStatusFont;
    if (m_bClearTypeText && WVPOSVersionInfo().IsWinXPOrLater())
        lf.lfQuality = lfSmall.lfQuality = lfStatus.lfQuality = CLEARTYPE_QUALITY;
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
        LOGFONTW copy = lf;
        CreateBarFonts(&copy, TRUE);
    }

    m_nTextHeight = m_metrics.m_nControlHeight;
    m_nEditHeight = m_metrics.m_nRowHeight;
    m_nTabHeight = m_metrics.m_nTabHeight;
    m_nGroupCaptionHeight = m_metrics.m_nGroupCaptionHeight;
    m_nSplitArrowWidth = std::max(m_metrics.m_nControlHeight / 2, kSplitArrowWidth);

    if (m_fontRibbon.GetRefresh() || !m_fontRibbon.GetSafeHandle())
    {
        m_fontRibbon.DeleteObject();
        m_fontRibbon.CreateFontIndirect(&lf);
    }

    LOGFONTW lfMenuFace = lf;
    ::lstrcpynW(lfMenuFace.lfFaceName, ncm.lfMenuFont.lfFaceName, LF_FACESIZE);
    LOGFONTW lfBold = lfMenuFace;
    lfBold.lfWeight = kBoldWeight;
    m_fontIconBold.Refresh(lfBold);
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
    CWVPOffice2007Theme::RefreshMetrics();
    RefreshStandardFonts();
    if (!m_pImages)
        return;
    auto color = [this](LPCWSTR key) { return m_pImages->GetImageColor(L"Ribbon", key); };
    m_clrRibbonFace = color(L"RibbonFace");
    if (m_pTabPaintManager)
    {
        CWVPTabPaintManager::CColorSet* set = m_pTabPaintManager->GetColorSet();
        set->m_clrTextNormal.SetDefault(color(L"TabNormalText"));
        set->m_clrTextInactive.SetDefault(color(L"TabNormalText"));
        set->m_clrTextSelected.SetDefault(color(L"TabSelectedText"));
        set->m_clrTextHighlighted.SetDefault(color(L"TabSelectedText"));
    }
    m_clrGroupCaptionText = color(L"GroupCaptionText");
    m_colors[kColorBarText].SetDefault(color(L"GroupClientText"));
    m_clrRibbonText = color(L"RibbonText");
    m_clrControlEditNormal = color(L"ControlEditNormal");
    m_clrMinimizedFrameEdgeHighLight = color(L"MinimizedFrameEdgeHighLight");
    m_clrMinimizedFrameEdgeShadow = color(L"MinimizedFrameEdgeShadow");
    m_colors[kColorPopupText].SetDefault(color(L"MenuPopupText"));
    m_grcMenuPopupGripper.SetDefaultSolid(color(L"MenuPopupGripper"));
    m_grcRarelyUsedColumn.SetDefaults(color(L"MenuPopupExpandedGripperLight"), color(L"MenuPopupExpandedGripperDark"),
                                      0.5f);
    m_colors[kColorDisabledPopupText].SetDefault(RGB(167, 167, 167));
    m_colors[kColorHighlightText].SetDefault(color(L"ControlHighlightText"));
    m_colors[kColorGray43].SetDefault(RGB(134, 134, 134));
    m_colors[kColorPopupField].SetDefault(RGB(250, 250, 250));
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

BOOL CWVPRibbonTheme::DrawCentredPart(CDC* pDC, LPCWSTR lpszPart, CRect rc, int nState, int nStates) const
{
    CWVPOffice2007Image* image = LoadImage(lpszPart);
    if (!image)
        return FALSE;
    const CRect src = image->GetSource(nState, nStates);
    const CPoint pt(rc.left + (rc.Width() - src.Width()) / 2, rc.top + (rc.Height() - src.Height()) / 2);
    image->DrawImageTransparent(pDC, CRect(pt, src.Size()), src, kNoMargins, kKeyColor);
    return TRUE;
}

// ---- The ribbon's elements ----

void CWVPRibbonTheme::FillGroupsArea(CDC* pDC, CWVPRibbonTab* pTab, CRect rc)
{
    const int color = pTab ? pTab->GetContextColor() : 0;
    DrawRibbonPart(pDC, ContextPartName(color, L"CONTEXTTAB%sCLIENT", L"RIBBONGROUPS"), rc, 0, 1, kAreaMargins, FALSE);
}

void CWVPRibbonTheme::FillGroupPopupToolBar(CDC* pDC, CWVPRibbonGroup* pGroup, CWVPCommandBar* pBar)
{
    pDC->SetBkMode(TRANSPARENT);
    CRect rc;
    pBar->GetClientRect(&rc);
    pDC->FillSolidRect(rc, kPopupGroupBack);
    rc.InflateRect(3, 3);
    CWVPRibbonTab* tab = pGroup ? pGroup->GetParentTab() : nullptr;
    FillGroupsArea(pDC, tab, rc);
}

void CWVPRibbonTheme::FillRibbonBar(CDC* pDC, CWVPRibbonBar* pBar)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    if (pBar->IsFrameThemed())
        rc.top += m_nRibbonCaptionHeight;
    pDC->FillSolidRect(rc, m_clrRibbonFace);
    FillQuickAccessBelow(pDC, pBar);
    if (!pBar->IsGroupsVisible() && !pBar->IsQuickAccessBelow())
    {
        HorizontalLine(pDC, rc.left, rc.bottom - 2, rc.right, m_clrMinimizedFrameEdgeShadow);
        HorizontalLine(pDC, rc.left, rc.bottom - 1, rc.right, m_clrMinimizedFrameEdgeHighLight);
    }
}

void CWVPRibbonTheme::DrawGroup(CDC* pDC, CWVPRibbonGroup* pGroup)
{
    if (pGroup->IsReduced())
        return;
    const CRect rc = pGroup->GetRect();
    CRect client = rc, caption = rc;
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
    if (pGroup->IsOptionButtonVisible())
        text.right -= m_nGroupCaptionHeight + 1;
    text.DeflateRect(2, 2);
    CWVPFontDC font(pDC, &m_fontRibbon, m_clrGroupCaptionText);
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(StripMnemonics(pGroup->GetCaption()), text, kCaptionFormat);
}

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
        DrawRibbonPart(pDC, ContextPartName(tab ? tab->GetContextColor() : 0, L"CONTEXTTAB%sGROUPBUTTON",
                                            L"RIBBONGROUPBUTTON"),
                       rc, state, 3, kGroupMargins, FALSE);
    }
    CSize size(std::max(2 * GetControlHeight() - 3, kLeastPopupButtonWidth), 3 * m_metrics.m_nRowHeight);
    CWVPFontDC font(pDC, GetControlFont(pControl->GetParent(), FALSE));
    if (bDraw)
    {
        if (CWVPImageManagerIcon* icon = pControl->GetImage(0))
        {
            CSize iconSize = GetControlImageSize(pControl);
            int top = rc.top + kPopupIconTop;
            if (iconSize.cx < kSmallIconLimit)
            {
                if (CWVPOffice2007Image* back = LoadImage(L"RIBBONGROUPBUTTONICON"))
                {
                    const CRect src = back->GetSource(0, 1);
                    const CPoint at(rc.left + (rc.Width() - src.Width()) / 2, rc.top + kIconBackTop);
                    back->DrawImage(pDC, CRect(at, src.Size()), src, kNoMargins);
                }
                top = rc.top + kSmallIconTop;
            }
            DrawImage(pDC, CPoint(rc.left + (rc.Width() - iconSize.cx) / 2, top), iconSize, icon,
                      pControl->GetSelected(), pControl->GetPressed(), pControl->GetEnabled(), FALSE,
                      pControl->GetPopuped());
        }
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
        const int width = pDC->GetTextExtent(StripMnemonics(pControl->GetCaption())).cx + 5;
        if (width >= size.cx)
            size.cx = width;
    }
    return size;
}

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
            const int state = selected && focused ? 5 : selected && hot ? 4 : selected ? 3 : pressed ? 2 : 1;
            DrawRibbonPart(pDC, L"RIBBONTAB", rc, state, 6, kTabMargins, TRUE);
        }
        else
            DrawRibbonPart(pDC, ContextPartName(color, L"CONTEXTTAB%s", L"CONTEXTTAB"), rc, selected ? 3 : 1, 5,
                           kTabMargins, FALSE);
    }
    if (pTab->m_nLength < pTab->m_nMeasuredLength)
        DrawRibbonPart(pDC, L"RIBBONTABSEPARATOR", CRect(rc.right, rc.top, rc.right + 1, rc.bottom), 0, 1, kNoMargins,
                       FALSE);
    if (CWVPRibbonTabContextHeader* header = color ? pTab->GetContextHeader() : nullptr)
    {
        if (header->m_pFirstTab == pTab)
            DrawRibbonPart(pDC, L"CONTEXTTABSEPARATOR", CRect(rc.left, rc.top, rc.left + 1, rc.bottom - 1), 0, 1,
                           kNoMargins, FALSE);
        if (header->m_pLastTab == pTab)
            DrawRibbonPart(pDC, L"CONTEXTTABSEPARATOR", CRect(rc.right, rc.top, rc.right + 1, rc.bottom - 1), 0, 1,
                           kNoMargins, FALSE);
    }
}

void CWVPRibbonTheme::DrawQuickAccessArea(CDC* pDC, CWVPRibbonBar* pBar)
{
    CRect rc = pBar->GetCaptionRect();
    rc.top -= 1;
    DrawRibbonPart(pDC, L"FRAMETOPCENTER", rc, 0, 2, CRect(0, 5, 0, 3), FALSE);
    DrawQuickAccessBand(pDC, pBar, 0, FALSE);
    DrawContextTabHeader(pDC, pBar);
}

void CWVPRibbonTheme::DrawContextTabHeader(CDC* pDC, CWVPRibbonBar* pBar)
{
    CWVPRibbonTabContextHeaders* headers = pBar->GetContextHeaders();
    if (!headers || headers->GetCount() == 0)
        return;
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
        text.top -= 2;
        pDC->DrawText(header->m_strCaption, text, kHeaderFormat);
    }
}

void CWVPRibbonTheme::DrawGroupsScrollButton(CDC* pDC, CWVPControl* pControl, BOOL bLeft)
{
    const int state = pControl->GetPressed() ? 2 : pControl->GetSelected() ? 1 : 0;
    const CRect rc = pControl->GetRect();
    DrawRibbonPart(pDC, bLeft ? L"RIBBONGROUPSSCROLLLEFT" : L"RIBBONGROUPSSCROLLRIGHT", rc, state, 3,
                   CRect(4, 6, 3, 6), TRUE);
    DrawCentredPart(pDC, bLeft ? L"RIBBONGROUPSSCROLLLEFTGLYPH" : L"RIBBONGROUPSSCROLLRIGHTGLYPH", rc, state, 3);
}

void CWVPRibbonTheme::FillMorePopupToolBar(CDC* pDC, CWVPCommandBar* pBar)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    if (!DrawRibbonPart(pDC, L"MOREPOPUPBARFRAME", rc, 0, 1, CRect(4, 4, 4, 4), FALSE))
        DrawRibbonPart(pDC, L"POPUPBARFRAME", rc, 0, 1, CRect(4, 4, 4, 4), FALSE);
}

// ---- Ordinary controls ----

void CWVPRibbonTheme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                    BOOL bPopuped, int barType, int barPosition)
{
    if (barType != wvpBarTypePopup)
    {
        const int state = ToolBarFaceState(bSelected, bPressed, bEnabled, bChecked, bPopuped);
        if (state >= 0)
            DrawRibbonPart(pDC, rc.Height() < kLargeFaceHeight ? L"TOOLBARBUTTONS22" : L"TOOLBARBUTTONS50", rc, state,
                           4, kAreaMargins, TRUE);
        return;
    }
    if (barPosition == wvpBarPopup)
    {
        const BOOL large = rc.Height() >= kLargeFaceHeight;
        if (bChecked)
        {
            DrawRibbonPart(pDC, L"MENUCHECKEDITEM", rc, bEnabled ? 0 : 1, 2, CRect(4, 4, 4, 4), FALSE);
            return;
        }
        if (bSelected)
        {
            if (bEnabled)
                DrawRibbonPart(pDC, large ? L"MENUSELECTEDITEM54" : L"MENUSELECTEDITEM22", rc, 0, 1, CRect(4, 4, 4, 4),
                               FALSE);
            else if (IsKeyboardSelected(bSelected))
                DrawRibbonPart(pDC, large ? L"MENUSELECTEDDISABLEDITEM54" : L"MENUSELECTEDDISABLEDITEM22", rc, 0, 1,
                               CRect(4, 4, 4, 4), FALSE);
            return;
        }
    }
    CWVPOffice2003Theme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, barType,
                                       barPosition);
}

void CWVPRibbonTheme::DrawControlEntry(CDC* pDC, CWVPControl* pControl)
{
    CWVPRibbonGroup* group = pControl->GetRibbonGroup();
    if (!group || !group->IsControlsGrouping())
    {
        CWVPOffice2007Theme::DrawControlEntry(pDC, pControl);
        return;
    }
    const BOOL left = pControl->GetBeginGroup() || pControl->GetWrap();
    BOOL right = TRUE;
    if (CWVPControls* controls = pControl->GetControls())
    {
        const int next = controls->GetNext(pControl->GetIndex(), 1);
        CWVPControl* after = next > pControl->GetIndex() ? controls->GetAt(next) : nullptr;
        right = !after || after->GetRibbonGroup() != group || after->GetBeginGroup() || after->GetWrap();
    }
    LPCWSTR part = left && right ? L"TOOLBARBUTTONSSPECIALSINGLE"
                   : left        ? L"TOOLBARBUTTONSSPECIALLEFT"
                   : right       ? L"TOOLBARBUTTONSSPECIALRIGHT"
                                 : L"TOOLBARBUTTONSSPECIALCENTER";
    const int selected = pControl->GetSelected(), pressed = pControl->GetPressed();
    int cell;
    if (!pControl->GetEnabled())
        cell = IsKeyboardSelected(selected) ? 1 : 0;
    else if (pControl->GetPopuped())
        cell = 3;
    else if (pControl->GetChecked() && !pressed)
        cell = selected ? 4 : 3;
    else if (IsKeyboardPressed(pressed))
        cell = 2;
    else
        cell = selected && pressed ? 2 : selected || pressed ? 1 : 0;
    CWVPOffice2007Image* image = LoadImage(part);
    if (!image)
        return;
    image->DrawImageTransparent(pDC, pControl->GetRect(), CRect(0, kSpecialCell * cell, kSpecialCell,
                                                                kSpecialCell * cell + kSpecialCell),
                                kSmallMargins, kKeyColor);
}

void CWVPRibbonTheme::DrawSplitButtonFrame(CDC* pDC, CWVPControl* pControl, CRect rc)
{
    const BOOL below = pControl->GetStyle() == 4 && !(pControl->GetRibbonGroup() &&
                                                      pControl->GetRibbonGroup()->IsControlsGrouping());
    const BOOL enabledState = pControl->GetEnabled();
    const BOOL enabled = enabledState != 0;
    pDC->SetTextColor(enabled ? kSplitText : kSplitTextDisabled);
    pDC->SetBkMode(TRANSPARENT);
    CRect button = rc, arrow = rc;
    if (below)
        button.bottom = arrow.top = rc.bottom - GetSplitDropDownHeight();
    else
        button.right = arrow.left = rc.right - m_nSplitArrowWidth;
    const int selected = pControl->GetSelected(), pressed = pControl->GetPressed();
    const BOOL popuped = pControl->GetPopuped(), checked = pControl->GetChecked();
    const BOOL active = selected || pressed || popuped;

    int buttonState = -1;
    if (enabledState == 5 && active)
        buttonState = 4;
    else if (!enabled)
        buttonState = IsKeyboardSelected(selected) ? 5 : -1;
    else if (popuped)
        buttonState = 5;
    else if (checked)
        buttonState = !pressed ? (selected ? 3 : 2) : IsKeyboardPressed(pressed) ? 1 : selected ? 1 : 2;
    else if (IsKeyboardPressed(pressed) || (selected && pressed))
        buttonState = 1;
    else if (selected)
        buttonState = selected == 4 ? 0 : 5;
    else if (pressed)
        buttonState = 5;

    int arrowState = -1;
    if (enabledState == 4 && active)
        arrowState = 3;
    else if (!enabled)
        arrowState = IsKeyboardSelected(selected) ? 4 : -1;
    else if (popuped)
        arrowState = 2;
    else if (checked && !selected && !pressed)
        arrowState = 2;
    else if (IsKeyboardPressed(pressed) || (selected && pressed))
        arrowState = 0;
    else if (selected)
        arrowState = selected == 5 ? 0 : 4;
    else if (pressed)
        arrowState = 4;

    LPCWSTR buttonPart = below ? L"TOOLBARBUTTONSSPLIT50" : L"TOOLBARBUTTONSSPLIT22";
    LPCWSTR arrowPart = below ? L"TOOLBARBUTTONSSPLITDROPDOWN50" : L"TOOLBARBUTTONSSPLITDROPDOWN22";
    if (buttonState >= 0)
        DrawRibbonPart(pDC, buttonPart, button, buttonState, 6, kSmallMargins, TRUE);
    if (arrowState >= 0)
        DrawRibbonPart(pDC, arrowPart, arrow, arrowState, 5, kSmallMargins, TRUE);
    if (!below)
        DrawDropDownGlyph(pDC, pControl, CPoint(rc.right - m_nSplitArrowWidth / 2 - 1, rc.CenterPoint().y),
                          selected, popuped, enabledState == 4 ? FALSE : enabled, FALSE);
}

COLORREF CWVPRibbonTheme::GetEditBackColor(CWVPControl* pControl)
{
    if (!pControl->GetEnabled())
        return GetColor(kColorFace);
    if (pControl->GetSelected())
        return GetColor(kColorWindow);
    CWVPCommandBar* bar = pControl->GetParent();
    if (bar && bar->GetType() == wvpBarTypePopup)
        return GetColor(kColorPopupField);
    return m_clrControlEditNormal;
}

CSize CWVPRibbonTheme::DrawEditControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    CWVPControlEdit* edit = DYNAMIC_DOWNCAST(CWVPControlEdit, pControl);
    if (!bDraw || !edit)
        return CWVPOffice2007Theme::DrawEditControl(pDC, pControl, bDraw);
    CWVPPaintManager::DrawEditControl(pDC, pControl, TRUE);
    CRect field = pControl->GetRect();
    field.left += edit->GetLabelWidth();
    const int selected = pControl->GetSelected();
    if (!pControl->GetEnabled())
        FillRectangleAndBorder(pDC, CRect(field.left + 1, field.top, field.right, field.bottom), kColorFace,
                               IsKeyboardSelected(selected) ? kColorKeyboardFrame : kColorFrame);
    else
    {
        pDC->FillSolidRect(field, GetEditBackColor(pControl));
        Draw3dRect(pDC, field, kColorFrame, kColorFrame);
    }
    edit->DrawEditIcon(pDC, field.left + 3, field.top + 1, field.bottom - 1);
    return CSize(0, 0);
}

CSize CWVPRibbonTheme::DrawComboBoxControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    CWVPControlComboBox* combo = DYNAMIC_DOWNCAST(CWVPControlComboBox, pControl);
    if (!bDraw || !combo)
        return CWVPOffice2007Theme::DrawComboBoxControl(pDC, pControl, bDraw);
    CWVPPaintManager::DrawComboBoxControl(pDC, pControl, TRUE);
    CRect field = pControl->GetRect();
    field.left += combo->GetLabelWidth();
    const int selected = pControl->GetSelected();
    int state = 0;
    COLORREF fill = GetEditBackColor(pControl);
    if (!pControl->GetEnabled())
        state = 4;
    else if (pControl->GetPopuped())
        state = 3;
    else if (selected)
        state = 2;
    pDC->FillSolidRect(field, fill);
    Draw3dRect(pDC, field, kColorFrame, kColorFrame);
    const CRect button(field.right - combo->GetDropDownButtonWidth(), field.top, field.right, field.bottom);
    DrawRibbonPart(pDC, L"TOOLBARBUTTONSCOMBODROPDOWN", button, state, 5, kSmallMargins, FALSE);
    {
        CWVPFontDC font(pDC, &m_fontBar);
        combo->DrawComboText(pDC, CRect(field.left + 3, field.top + 1, button.left, field.bottom - 1));
    }
    DrawDropDownGlyph(pDC, pControl, button.CenterPoint(), selected, pControl->GetPopuped(), pControl->GetEnabled(),
                      FALSE);
    return CSize(0, 0);
}

COLORREF CWVPRibbonTheme::GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                                BOOL bPopuped, int barType, int barPosition)
{
    if (barType == wvpBarTypeMenuBar && bEnabled && !bSelected && !bPressed && !bChecked && !bPopuped)
        return CWVPOffice2007Theme::GetRectangleTextColor(bSelected, bPressed, bEnabled, bChecked, bPopuped, barType,
                                                          barPosition);
    if (barType == wvpBarTypePopup)
        return GetColor(bEnabled ? kColorPopupText : kColorDisabledPopupText);
    return GetColor(bEnabled ? kColorBarText : kColorDisabledBarText);
}

COLORREF CWVPRibbonTheme::GetControlTextColor(CWVPControl* pControl)
{
    CWVPCommandBar* bar = pControl->GetParent();
    if (bar && bar->IsRibbonBar() && !pControl->GetRibbonGroup() && pControl->GetEnabled() && !pControl->GetSelected() &&
        !pControl->GetPressed() && !pControl->GetChecked() && !pControl->GetPopuped())
        return m_clrRibbonText;
    return CWVPOffice2007Theme::GetControlTextColor(pControl);
}

void CWVPRibbonTheme::FillCommandBarEntry(CDC* pDC, CWVPCommandBar* pBar)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    const int position = pBar->GetPosition();
    if (position == wvpBarPopup)
    {
        DrawRibbonPart(pDC, L"POPUPBARFRAME", rc, 0, 1, CRect(4, 4, 4, 4), FALSE);
        return;
    }
    if (IsFlatBar(pBar) || position < wvpBarTop || position > wvpBarBottom ||
        !DrawRibbonPart(pDC,
                        position == wvpBarTop || position == wvpBarBottom ? L"TOOLBARFACEHORIZONTAL"
                                                                          : L"TOOLBARFACEVERTICAL",
                        rc, 0, 1, kGroupMargins, FALSE))
        CWVPOffice2007Theme::FillCommandBarEntry(pDC, pBar);
}

CSize CWVPRibbonTheme::DrawCommandBarSeparator(CDC* pDC, CWVPCommandBar* pBar, CWVPControl* pControl, BOOL bDraw)
{
    if (!pBar || pBar->GetType() != wvpBarTypePopup)
        return CWVPOffice2007Theme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
    if (bDraw && pControl)
    {
        const CRect rc = pControl->GetRect();
        if (pControl->GetWrap())
        {
            const CRect row = pControl->GetRowRect();
            VerticalLine(pDC, rc.left - 2, row.top - 1, row.bottom + 1, kSeparatorDark);
        }
        else
        {
            const int x0 = GetPopupBarGripperWidth(pBar) + m_nPopupTextGap + rc.left - 1;
            HorizontalLine(pDC, x0, rc.top - 2, rc.right, kSeparatorDark);
            HorizontalLine(pDC, x0, rc.top - 1, rc.right, kSeparatorLight);
        }
    }
    return CSize(2, 2);
}

void CWVPRibbonTheme::AdjustExcludeRect(CRect&, CWVPControl*, BOOL)
{
}

CSize CWVPRibbonTheme::DrawControlCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed,
                                               int checked, BOOL bEnabled)
{
    if (bDraw)
    {
        int state = !bEnabled ? 3 : bSelected && bPressed ? 2 : bSelected ? 1 : 0;
        state += checked == 2 ? 8 : checked ? 4 : 0;
        DrawRibbonPart(pDC, L"TOOLBARBUTTONCHECKBOX", rc, state, 12, kNoMargins, FALSE);
    }
    return CSize(kCheckSize, kCheckSize);
}

CSize CWVPRibbonTheme::DrawControlRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed,
                                                  int checked, BOOL bEnabled)
{
    if (bDraw)
    {
        const int state = (!bEnabled ? 3 : bSelected && bPressed ? 2 : bSelected ? 1 : 0) + (checked ? 4 : 0);
        DrawRibbonPart(pDC, L"TOOLBARBUTTONRADIOBUTTON", rc, state, 8, kNoMargins, FALSE);
    }
    return CSize(kCheckSize, kCheckSize);
}

void CWVPRibbonTheme::DrawPopupBarGripper(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded)
{
    const CRect rc(x + 1, y, x + cx, y + cy);
    WVPDrawHelpers()->FillGradientRecord(pDC, rc, bExpanded ? m_grcRarelyUsedColumn : m_grcMenuPopupGripper, TRUE);
    VerticalLine(pDC, x + cx - 1, y, y + cy, kSeparatorDark);
    VerticalLine(pDC, x + cx, y, y + cy, kSeparatorLight);
}

void CWVPRibbonTheme::DrawCheckMark(CDC* pDC, CRect rc, COLORREF clr)
{
    if (!DrawCentredPart(pDC, L"MENUCHECKEDITEMMARK", rc, clr == GetColor(kColorDisabledPopupText) ? 1 : 0, 4))
        CWVPOffice2007Theme::DrawCheckMark(pDC, rc, clr);
}

void CWVPRibbonTheme::DrawRadioMark(CDC* pDC, CRect rc, COLORREF clr)
{
    if (!DrawCentredPart(pDC, L"MENUCHECKEDITEMMARK", rc, clr == GetColor(kColorDisabledPopupText) ? 3 : 2, 4))
        CWVPOffice2007Theme::DrawRadioMark(pDC, rc, clr);
}

void CWVPRibbonTheme::DrawDropDownGlyph(CDC* pDC, CWVPControl* pControl, CPoint pt, BOOL bSelected, BOOL bPopuped,
                                        BOOL bEnabled, BOOL bSideways)
{
    if (bSideways)
    {
        CWVPOffice2007Theme::DrawDropDownGlyph(pDC, pControl, pt, bSelected, bPopuped, bEnabled, bSideways);
        return;
    }
    const int state = !bEnabled ? 3 : bSelected ? 1 : 0;
    DrawRibbonPart(pDC, L"TOOLBARBUTTONDROPDOWNGLYPH", CRect(pt.x - 2, pt.y - 2, pt.x + 3, pt.y + 2), state, 4,
                   kNoMargins, TRUE);
}

void CWVPRibbonTheme::DrawMenuPopupGlyph(CDC* pDC, CWVPControl* pControl)
{
    CWVPOffice2007Image* image = LoadImage(L"MENUPOPUPGLYPH");
    if (!image)
    {
        CWVPOffice2007Theme::DrawMenuPopupGlyph(pDC, pControl);
        return;
    }
    const CRect rc = pControl->GetRect();
    const CRect src = image->GetSource(pControl->GetEnabled() ? 0 : 1, 2);
    const CPoint at(rc.right - kMenuGlyphInset, rc.top + (rc.Height() - src.Height()) / 2);
    image->DrawImageTransparent(pDC, CRect(at, src.Size()), src, kNoMargins, kKeyColor);
}

void CWVPRibbonTheme::FillMenuLabel(CDC* pDC, CRect rc)
{
    pDC->FillSolidRect(rc, GetColor(kColorLabel));
    HorizontalLine(pDC, rc.left, rc.bottom - 1, rc.right, kSeparatorDark);
}

void CWVPRibbonTheme::DrawKeyboardTip(CDC* pDC, CWVPCommandBarKeyboardTip* pTip, BOOL bRegionOnly)
{
    if (!pTip)
        return;
    if (bRegionOnly)
    {
        SetCutCornerRegion(pTip);
        return;
    }
    if (!pDC)
        return;
    CRect rc;
    ::GetClientRect(pTip->GetSafeHwnd(), &rc);
    const COLORREF light = m_pImages ? m_pImages->GetImageColor(L"Window", L"TooltipLight") : WVP_COLOR_UNSET;
    const COLORREF dark = m_pImages ? m_pImages->GetImageColor(L"Window", L"TooltipDark") : WVP_COLOR_UNSET;
    WVPDrawHelpers()->FillGradient(pDC, rc, light, dark, FALSE);
    if (!DrawRibbonPart(pDC, L"TOOLTIPFRAME", rc, 0, 1, CRect(3, 3, 3, 3), TRUE))
    {
        const COLORREF border = m_pImages ? m_pImages->GetImageColor(L"Window", L"TooltipBorder") : WVP_COLOR_UNSET;
        pDC->Draw3dRect(rc, border, border);
    }
    pDC->SetBkMode(TRANSPARENT);
    CWVPFontDC font(pDC, &m_fontStatus, GetColor(pTip->IsEnabled() ? kColorTipText : kColorTipDisabledText));
    pDC->DrawText(pTip->GetTipText(), rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

int CWVPRibbonTheme::DrawStatusBarSwitchPane(CDC* pDC, CRect rc, CWVPStatusBarSwitchPane* pPane)
{
    const int count = pPane->GetSwitchCount();
    if (!pDC)
    {
        int total = 0;
        for (int i = 0; i < count; ++i)
        {
            WVPStatusBarSwitch* item = pPane->GetSwitch(i);
            item->nWidth = i == 0 || i == count - 1 ? kEndSwitchWidth : kMiddleSwitchWidth;
            total += item->nWidth;
        }
        return total;
    }
    CWVPOffice2007Image* image = LoadImage(L"STATUSBARSWITCHES");
    if (!image)
        return CWVPOffice2007Theme::DrawStatusBarSwitchPane(pDC, rc, pPane);
    CWVPStatusBar* bar = pPane->GetStatusBar();
    CWVPImageManager* images = bar ? bar->GetImageManager() : nullptr;
    const BOOL rightToLeft = bar && (bar->GetExStyle() & WS_EX_LAYOUTRTL);
    const BOOL enabled = pPane->IsEnabled();
    int x = rc.left;
    for (int i = 0; i < count; ++i)
    {
        WVPStatusBarSwitch* item = pPane->GetSwitch(i);
        item->rcSwitch = CRect(x, rc.top, x + item->nWidth, rc.bottom);
        x += item->nWidth;
        const int state = !enabled                              ? 5
                          : item->bPressed                      ? 2
                          : item->bChecked && item->bHighlighted ? 4
                          : item->bChecked                      ? 3
                          : item->bHighlighted                  ? 1
                                                                : 0;
        int column = count == 1 ? 3 : i == 0 ? 0 : i == count - 1 ? 2 : 1;
        if (rightToLeft)
            column = 3 - column;
        CRect src = image->GetSource(state, 6);
        const int cell = src.Width() / 4;
        src.left += cell * column;
        src.right = src.left + cell;
        image->DrawImageTransparent(pDC, item->rcSwitch, src, kSmallMargins, kKeyColor);
        CWVPImageManagerIcon* icon = images ? images->GetImage(item->nID, 0) : nullptr;
        if (!icon)
            continue;
        const CPoint pt((item->rcSwitch.left + item->rcSwitch.right - icon->GetWidth()) / 2,
                        (item->rcSwitch.top + item->rcSwitch.bottom - icon->GetHeight()) / 2);
        icon->DrawImage(pDC->GetSafeHdc(), pt,
                        !enabled ? icon->GetDisabledIcon() : item->bChecked ? icon->GetCheckedIcon() : icon->GetNormalIcon());
    }
    return 0;
}
