// The ribbon's drawing: the bar, the caption band with the context headers, the groups area, the
// groups and their popup buttons. These paint with system colours and simple frames so that the
// ribbon looks complete in any theme; under the ribbon theme each hands over to the theme's
// operation of the same name.
#include "uilib/ribbon/RibbonBar.h"

#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonControlTab.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/tabs/TabPaintManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/themes/RibbonTheme.h"

#include <algorithm>

namespace
{
// Applies to control heights up to 22: 2 * 22 - 3 is 41 and is raised to 42, while 23 already
// gives 43.
const int kDrawLeastPopupButtonWidth = 42;
const int kDrawPopupIconTop = 4;
const int kCaptionInset = 2;
// DT_NOPREFIX draws an ampersand as it stands; group captions have had their mnemonics stripped
// before they get here.
const UINT kDrawCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

// The colours of the context headers, by context colour (none first).
const COLORREF kContextColors[] = {
    RGB(0, 0, 0),       RGB(110, 160, 230), RGB(240, 210, 90),  RGB(130, 200, 110),
    RGB(230, 110, 100), RGB(170, 130, 210), RGB(100, 200, 210), RGB(245, 160, 80),
};

// Only 1 to 7 pick from the table. Zero, a negative or a larger number gives the button face
// colour, so the table's first entry is not read and merely keeps the indexes in step.
COLORREF ContextColor(int color)
{
    return color > 0 && color < int(sizeof kContextColors / sizeof kContextColors[0]) ? kContextColors[color]
                                                                                      : ::GetSysColor(COLOR_BTNFACE);
}

// Mixes each channel by itself and rounds down: 200 and 100 at 20 percent give (4000 + 8000) / 100
// = 120. The percentage has to stay within 0 to 100, or a channel can leave the byte range.
COLORREF Blend(COLORREF a, COLORREF b, int percentOfA)
{
    auto mix = [&](int x, int y) { return (x * percentOfA + y * (100 - percentOfA)) / 100; };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

// The ribbon's tabs: a strip one tab height high whose items the ribbon draws.
class CRibbonTabAppearance : public CWVPTabPaintManager::CAppearanceSet
{
  public:
    explicit CRibbonTabAppearance(CWVPRibbonBar* pRibbon) : m_pRibbon(pRibbon)
    {
    }
    int GetHeaderHeight(CWVPTabManager*) override
    {
        // One row more than a tab, which goes with the top button margin of 1 set in
        // InstallTabAppearance.
        return m_pRibbon->GetMetrics().m_nTabHeight + 1;
    }
    CRect FillTabControl(CWVPTabManager* manager, CDC*, CRect rcControl) override
    {
        // Paints nothing, because DrawCommandBar has already filled the bar behind the tabs; only
        // the header's place is returned.
        return GetHeaderRect(rcControl, manager);
    }
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override
    {
        // The ground comes first and the caption on top; the other way round the fill would cover
        // the text.
        m_pRibbon->DrawRibbonTab(dc, item);
        GetPaintManager()->DrawItemCaption(dc, item, item->GetRect(), TRUE);
    }

  private:
    // Not owned: the ribbon must outlive the appearance set.
    CWVPRibbonBar* m_pRibbon;
};

// A small solid triangle pointing down (or left or right) with its tip's base centred on the point.
void DrawArrow(CDC* pDC, CPoint pt, int direction, COLORREF color)
{
    // Pointing down from (10, 10) it draws rows 5, 3 and 1 wide at y 10, 11 and 12. Pointing left
    // it draws columns 1, 3 and 5 high at x 9, 10 and 11; pointing right, the same columns from x
    // 11 back to 9.
    for (int i = 0; i < 3; ++i)
    {
        if (direction == 0)
            pDC->FillSolidRect(pt.x - 2 + i, pt.y + i, 5 - 2 * i, 1, color);
        else if (direction < 0)
            pDC->FillSolidRect(pt.x - 1 + i, pt.y - i, 1, 2 * i + 1, color);
        else
            pDC->FillSolidRect(pt.x + 1 - i, pt.y - i, 1, 2 * i + 1, color);
    }
}
} // namespace

void CWVPRibbonBar::InstallTabAppearance()
{
    // No pointer to the new set is kept here, so from now on its life is the tab paint manager's
    // concern.
    m_pTabPaintManager->SetAppearanceSet(new CRibbonTabAppearance(this));
    m_pTabPaintManager->m_rcButtonMargin = CRect(0, 1, 0, 0);
}

// Paints the ground and frame of a tab, not its caption. The item is cast without a check, so the
// strip may hold nothing but CWVPRibbonTab items.
void CWVPRibbonBar::DrawRibbonTab(CDC* pDC, CWVPTabManagerItem* pItem)
{
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
        return theme->DrawRibbonTab(pDC, static_cast<CWVPRibbonTab*>(pItem));
    const CRect rc = pItem->GetRect();
    CWVPRibbonTab* tab = static_cast<CWVPRibbonTab*>(pItem);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF frame = ::GetSysColor(COLOR_BTNSHADOW);
    // A context tab carries more of its colour while unselected (40 percent) than when selected
    // (20), where it has to match the groups area.
    if (tab->GetContextColor())
        pDC->FillSolidRect(rc, Blend(ContextColor(tab->GetContextColor()), face, pItem->IsSelected() ? 20 : 40));
    if (pItem->IsSelected())
    {
        // The selected tab opens into the groups area below it.
        CRect rcFace = rc;
        // This row lies below the tab and covers the top line of a groups area that starts there.
        // It works only because DrawCommandBar fills the groups area before it draws the tabs.
        rcFace.bottom += 1;
        if (!tab->GetContextColor())
            pDC->FillSolidRect(rcFace, Blend(::GetSysColor(COLOR_WINDOW), face, 50));
        // Only the left, right and top sides get a line; one at the bottom would part the tab from
        // its groups.
        pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), frame);
        pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), frame);
        pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, frame);
    }
    else if (pItem->IsHighlighted())
        pDC->Draw3dRect(rc, Blend(frame, face, 50), Blend(frame, face, 50));
}

// Paints from back to front: the bar, the caption band, the groups area, the tabs, the groups and
// last the remaining controls. Later steps paint over earlier ones, so the order must stay: the
// quick access buttons, for instance, would vanish under a caption band drawn after them.
void CWVPRibbonBar::DrawCommandBar(CDC* pDC, CRect rcClip)
{
    pDC->SetBkMode(TRANSPARENT);
    FillRibbonBar(pDC);
    CRect rcIntersect;
    if (!m_rcCaption.IsRectEmpty() && rcIntersect.IntersectRect(m_rcCaption, rcClip))
    {
        // A themed frame leaves its whole caption to the ribbon; otherwise the band is drawn only
        // if the ribbon shows a caption of its own. Without the ribbon theme both ways also draw
        // the context headers.
        if (IsFrameThemed())
            DrawRibbonCaption(pDC);
        else if (m_bShowCaption)
            DrawQuickAccessArea(pDC);
    }
    CWVPRibbonTab* selected = GetSelectedTab();
    if (IsGroupsVisible())
        FillGroupsArea(pDC, m_rcGroups);
    if (m_pControlTab && m_pControlTab->IsVisible() && rcIntersect.IntersectRect(m_rcTabControl, rcClip))
    {
        CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager());
        // A ribbon theme brings its own tab paint manager, and the appearance from
        // InstallTabAppearance then plays no part in this drawing.
        CWVPTabPaintManager* tabs = theme ? theme->GetTabPaintManager() : m_pTabPaintManager;
        // Set at every paint, as the keyboard cues may have been switched on or off since the last
        // one.
        tabs->m_bNoPrefix = !IsKeyboardCuesVisible();
        tabs->DrawTabControl(m_pControlTab, pDC, m_rcTabControl);
    }
    if (IsGroupsVisible() && selected)
    {
        CWVPRibbonGroups* groups = selected->GetGroups();
        for (int i = 0; i < groups->GetCount(); ++i)
        {
            CWVPRibbonGroup* group = groups->GetAt(i);
            if (group->IsVisible() && rcIntersect.IntersectRect(group->GetRect(), rcClip))
                group->Draw(pDC, rcClip);
        }
    }
    CWVPPaintManager* paintManager = GetPaintManager();
    BOOL first = TRUE;
    for (int i = 0; i < m_pControls->GetCount(); ++i)
    {
        CWVPControl* pControl = m_pControls->GetAt(i);
        // Controls in a group belong to the group's own drawing, and the tab control was painted
        // above; without this test they would be drawn a second time.
        if (pControl->GetRibbonGroup() || pControl == m_pControlTab || !pControl->IsVisible())
            continue;
        // No separator stands before the first visible control. Controls outside the clip still
        // clear the flag below, so a partial repaint puts separators in the same places as a full
        // one.
        if (pControl->GetBeginGroup() && !first)
            paintManager->DrawCommandBarSeparator(pDC, this, pControl, TRUE);
        first = FALSE;
        // The scroll buttons come after the groups and so cover them where they overlap. They are
        // drawn whatever the clip rectangle is.
        if (pControl == m_pScrollLeft || pControl == m_pScrollRight)
            DrawGroupsScrollButton(pDC, pControl, pControl == m_pScrollLeft);
        else if (rcIntersect.IntersectRect(pControl->GetRect(), rcClip))
        {
            // Chosen for each control, since the default item may have a font of its own.
            CWVPFontDC font(pDC, paintManager->GetControlFont(this, pControl->GetDefaultItem()));
            pControl->Draw(pDC);
        }
    }
}

void CWVPRibbonBar::DrawGroupsScrollButton(CDC* pDC, CWVPControl* pControl, BOOL left)
{
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
        return theme->DrawGroupsScrollButton(pDC, pControl, left);
    const CRect rc = pControl->GetRect();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    pDC->FillSolidRect(rc, pControl->GetSelected() ? Blend(::GetSysColor(COLOR_HIGHLIGHT), face, 30) : face);
    pDC->Draw3dRect(rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
    DrawArrow(pDC, rc.CenterPoint(), left ? -1 : 1, ::GetSysColor(COLOR_BTNTEXT));
}

void CWVPRibbonBar::FillRibbonBar(CDC* pDC)
{
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
        return theme->FillRibbonBar(pDC, this);
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(rc, ::GetSysColor(COLOR_BTNFACE));
    if (m_bShowQuickAccess && m_bQuickAccessBelow)
    {
        // The quick access bar's own row under the groups.
        pDC->FillSolidRect(m_rcQuickAccess, Blend(::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_BTNFACE), 30));
        pDC->FillSolidRect(m_rcQuickAccess.left, m_rcQuickAccess.top, m_rcQuickAccess.Width(), 1,
                           ::GetSysColor(COLOR_BTNSHADOW));
    }
    // With the groups hidden and no quick access row below, two lines close the bar off at its
    // lower edge: in a bar 100 high, the shadow at row 98 and the highlight at 99.
    if (!IsGroupsVisible() && !m_bQuickAccessBelow)
    {
        pDC->FillSolidRect(rc.left, rc.bottom - 2, rc.Width(), 1, ::GetSysColor(COLOR_BTNSHADOW));
        pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    }
}

void CWVPRibbonBar::DrawQuickAccessArea(CDC* pDC)
{
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
        return theme->DrawQuickAccessArea(pDC, this);
    const COLORREF caption = ::GetSysColor(COLOR_ACTIVECAPTION);
    pDC->FillSolidRect(m_rcCaption, Blend(caption, ::GetSysColor(COLOR_BTNFACE), 35));
    // An empty quick access rectangle gets no band, as the margins of 4 and 2 alone would leave a
    // stub 6 pixels wide. Commands from 30 to 130 get a band from 26 to 132.
    if (m_bShowQuickAccess && !m_bQuickAccessBelow && m_rcQuickAccess.right > m_rcQuickAccess.left)
    {
        // A lighter band behind the quick access commands.
        const CRect band(m_rcQuickAccess.left - 4, m_rcCaption.top + 1, m_rcQuickAccess.right + 2,
                         m_rcCaption.bottom - 1);
        pDC->FillSolidRect(band, Blend(caption, ::GetSysColor(COLOR_BTNFACE), 15));
        pDC->Draw3dRect(band, Blend(caption, ::GetSysColor(COLOR_BTNSHADOW), 50),
                        Blend(caption, ::GetSysColor(COLOR_BTNSHADOW), 50));
    }
    // Drawn last, so that a header lies over the band where the two meet.
    for (int i = 0; i < m_contextHeaders.GetCount(); ++i)
        DrawContextTabHeader(pDC, m_contextHeaders.GetAt(i));
}

void CWVPRibbonBar::DrawContextTabHeader(CDC* pDC, CWVPRibbonTabContextHeader* pHeader)
{
    const CRect rc = pHeader->m_rcRect;
    const COLORREF color = ContextColor(pHeader->m_nColor);
    pDC->FillSolidRect(rc, Blend(color, ::GetSysColor(COLOR_BTNFACE), 45));
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 3, color);
    CWVPFontDC font(pDC, &m_fontRibbon, ::GetSysColor(COLOR_BTNTEXT));
    CRect rcText = rc;
    // Leaves out the three rows of full colour at the top, so the caption is centred in the paler
    // part below.
    rcText.top += 3;
    pDC->DrawText(pHeader->m_strCaption, rcText, kDrawCaptionFormat);
}

void CWVPRibbonBar::FillGroupsArea(CDC* pDC, CRect rcGroups)
{
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
        return theme->FillGroupsArea(pDC, GetSelectedTab(), rcGroups);
    CWVPRibbonTab* tab = GetSelectedTab();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The same shares as for a selected tab in DrawRibbonTab: 20 percent of the context colour, or
    // half window colour. Change both together, or the tab no longer blends into the area.
    const COLORREF fill = tab && tab->GetContextColor() ? Blend(ContextColor(tab->GetContextColor()), face, 20)
                                                        : Blend(::GetSysColor(COLOR_WINDOW), face, 50);
    pDC->FillSolidRect(rcGroups, fill);
    pDC->Draw3dRect(rcGroups, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
}

void CWVPRibbonBar::DrawGroup(CDC* pDC, CWVPRibbonGroup* pGroup)
{
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
        return theme->DrawGroup(pDC, pGroup);
    // A reduced group is shown by its popup button, so there is no frame or caption to draw. The
    // ribbon theme is asked before this test and gets reduced groups as well.
    if (pGroup->IsReduced())
        return;
    const CRect rc = pGroup->GetRect();
    const int captionHeight = m_metrics.m_nGroupCaptionHeight;
    CRect rcCaption = rc;
    rcCaption.top = rc.bottom - captionHeight;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    if (pGroup->IsHighlighted())
        pDC->FillSolidRect(rc, Blend(::GetSysColor(COLOR_WINDOW), face, 70));
    pDC->FillSolidRect(rcCaption, Blend(::GetSysColor(COLOR_BTNSHADOW), face, 35));
    // The frame follows both fills, which reach to the group's edges and would cover it.
    pDC->Draw3dRect(rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));

    CRect rcText = rcCaption;
    rcText.OffsetRect(0, -1);
    // Keeps a square as wide as the caption is high, and one pixel more, free for the option
    // button. With a right edge of 200 and a height of 17 the text ends at 182, and at 180 after
    // the inset.
    if (pGroup->IsOptionButtonVisible())
        rcText.right -= captionHeight + 1;
    rcText.DeflateRect(kCaptionInset, kCaptionInset);
    CWVPFontDC font(pDC, &m_fontRibbon, ::GetSysColor(COLOR_BTNTEXT));
    pDC->DrawText(CWVPPaintManager::StripMnemonics(pGroup->GetCaption()), rcText, kDrawCaptionFormat);
}

// Measures and draws in one method so that both use the same size. With draw FALSE this fallback
// returns before it touches the device context or the control, so it can be asked before the
// control has a rectangle.
CSize CWVPRibbonBar::DrawGroupPopupButton(CDC* pDC, CWVPRibbonGroupControlPopup* pControl, BOOL draw)
{
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
        return theme->DrawGroupPopupButton(pDC, pControl, draw);
    const CSize size(std::max(2 * m_metrics.m_nControlHeight - 3, kDrawLeastPopupButtonWidth),
                     3 * m_metrics.m_nRowHeight);
    if (!draw)
        return size;
    const CRect rc = pControl->GetRect();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The button stays lit while its popup is open, even when the mouse has left it.
    const BOOL hot = pControl->GetSelected() != 0 || pControl->GetPopuped();
    pDC->FillSolidRect(rc, hot ? Blend(::GetSysColor(COLOR_HIGHLIGHT), face, 30) : face);
    pDC->Draw3dRect(rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
    // The group's icon (or a plain square standing for it) above the caption.
    const int iconSize = 16;
    // A 16 pixel icon with 4 pixels around it makes a square of 24: with the centre at x 50 and
    // the top at 0 it covers 38 to 62 across and 4 to 28 down.
    CRect rcIcon(rc.CenterPoint().x - iconSize / 2 - 4, rc.top + kDrawPopupIconTop,
                 rc.CenterPoint().x + iconSize / 2 + 4, rc.top + kDrawPopupIconTop + iconSize + 8);
    if (CWVPImageManagerIcon* icon = pControl->GetImage(iconSize))
        GetPaintManager()->DrawImage(pDC, CPoint(rcIcon.left + 4, rcIcon.top + 4), CSize(iconSize, iconSize), icon,
                                     FALSE, FALSE, TRUE, FALSE, FALSE);
    else
    {
        pDC->FillSolidRect(rcIcon, ::GetSysColor(COLOR_WINDOW));
        pDC->Draw3dRect(rcIcon, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
    }
    // One line of text with 4 spare rows, placed from the icon's lower edge; the arrow in turn
    // hangs on this rectangle's bottom, so moving the icon moves all three.
    CRect rcText(rc.left + 1, rcIcon.bottom + 2, rc.right - 1, rcIcon.bottom + 2 + m_metrics.m_nFontHeight + 4);
    CWVPFontDC font(pDC, &m_fontRibbon, ::GetSysColor(COLOR_BTNTEXT));
    pDC->DrawText(CWVPPaintManager::StripMnemonics(pControl->GetCaption()), rcText,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // FALSE is 0 here, which DrawArrow takes as pointing down.
    DrawArrow(pDC, CPoint(rc.CenterPoint().x, rcText.bottom + 3), FALSE, ::GetSysColor(COLOR_BTNTEXT));
    return size;
}
