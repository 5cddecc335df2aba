// The base colour set of the tab paint manager: the colour records refreshed from the system
// colours and the fills that every palette starts from.
#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabPaintManager.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"

namespace
{
// Rows of the dithered face's 8 x 8 pattern.
const WORD kDitherRows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
// A fixed colour, so it does not follow the Windows colours; palettes that want another one set
// m_clrTextHighlighted again after the base refresh.
const COLORREF kTextHighlighted = RGB(0, 0, 128);
const int kColorSetSeparatorInset = 2;

COLORREF SysColor(int index)
{
    return WVPColorManager()->GetColor(UINT(index));
}
} // namespace

CWVPTabPaintManager::CColorSet::CColorSet() : m_pPaintManager(nullptr)
{
}

// Gives the palettes their starting colours. Derived sets run this first and then overwrite single
// records; run after their own assignments, it would put those back to the values here.
void CWVPTabPaintManager::CColorSet::RefreshMetrics()
{
    WVPRefreshColors();
    m_clrHeaderFace.SetDefaultSolid(SysColor(COLOR_BTNFACE));
    m_clrFrameBorder.SetDefault(SysColor(COLOR_BTNSHADOW));
    m_clrControlFace.SetDefault(SysColor(COLOR_BTNFACE));
    m_clrLightEdge.SetDefault(SysColor(COLOR_BTNHIGHLIGHT));
    m_clrButtonSelected.SetDefault(SysColor(COLOR_BTNFACE));
    m_clrButtonHighlighted.SetDefault(SysColor(COLOR_BTNFACE));
    m_clrButtonPressed.SetDefault(SysColor(COLOR_BTNFACE));
    m_clrButtonNormal.SetDefault(SysColor(COLOR_BTNFACE));
    m_clrTextNormal.SetDefault(SysColor(COLOR_BTNTEXT));
    m_clrTextInactive.SetDefault(SysColor(COLOR_BTNTEXT));
    m_clrTextSelected.SetDefault(SysColor(COLOR_BTNTEXT));
    m_clrTextHighlighted.SetDefault(kTextHighlighted);
    m_clrTextDisabled.SetDefault(SysColor(COLOR_GRAYTEXT));
    m_clrStateButtonFace.SetDefaultSolid(SysColor(COLOR_WINDOW));
    m_clrStateButtonBorder.SetDefaultSolid(SysColor(COLOR_HIGHLIGHT));
    m_clrEdgeHighlight.SetDefault(SysColor(COLOR_BTNHIGHLIGHT));
    m_clrEdgeShadow.SetDefault(SysColor(COLOR_BTNSHADOW));
    m_clrEdgeDarkShadow.SetDefault(SysColor(COLOR_3DDKSHADOW));
    m_clrTabBorder.SetDefault(SysColor(COLOR_BTNSHADOW));
    m_clrTabBorderSelected.SetDefault(SysColor(COLOR_BTNSHADOW));
    m_clrTabInnerEdge.SetDefault(SysColor(COLOR_BTNFACE));
    m_clrTabInnerEdge2.SetDefault(SysColor(COLOR_BTNFACE));
    m_clrExcelSelectedBorder.SetDefault(SysColor(COLOR_BTNTEXT));
    m_clrExcelSelectedBorderRight.SetDefault(SysColor(COLOR_BTNTEXT));
    m_clrExcelSelectedLight.SetDefault(WVP_COLOR_UNSET);
    m_clrExcelSelectedShadow.SetDefault(WVP_COLOR_UNSET);
    // These copy the selected records as they stand at this point, so they must come after the two
    // border lines above.
    m_clrExcelBorder = m_clrExcelSelectedBorder;
    m_clrExcelBorderRight = m_clrExcelSelectedBorderRight;
    m_clrExcelLight.SetDefault(SysColor(COLOR_WINDOW));
    m_clrExcelShadow.SetDefault(SysColor(COLOR_BTNSHADOW));
    if (m_pPaintManager && m_pPaintManager->GetAppearance() == wvpTabAppearanceExcel)
        m_clrButtonSelected.SetDefault(SysColor(COLOR_WINDOW));
}

// The first matching state wins: disabled, then inactive strip, then selected, then highlighted. A
// highlighted item in an inactive strip therefore gets the inactive colour. An item without a
// manager counts as part of an active strip.
void CWVPTabPaintManager::CColorSet::SetTextColor(CDC* dc, CWVPTabManagerItem* item)
{
    CWVPTabManager* manager = item->GetTabManager();
    COLORREF color = m_clrTextNormal;
    if (!item->IsEnabled())
        color = m_clrTextDisabled;
    else if (manager && !manager->IsActive())
        color = m_clrTextInactive;
    else if (item->IsSelected())
        color = m_clrTextSelected;
    else if (item->IsHighlighted())
        color = m_clrTextHighlighted;
    dc->SetTextColor(color);
}

void CWVPTabPaintManager::CColorSet::GradientFill(CDC* dc, CRect rc, COLORREF start, COLORREF end, int position)
{
    // WVP_TAB_DITHERED_FACE is a marker and not a colour to blend, so it has to be caught before
    // the gradient code. The end colour and the position play no part in this branch.
    if (start == WVP_TAB_DITHERED_FACE)
    {
        CBitmap pattern;
        if (!pattern.CreateBitmap(8, 8, 1, 1, kDitherRows))
            return;
        CBrush brush;
        if (!brush.CreatePatternBrush(&pattern))
            return;
        // A monochrome pattern brush has no colours of its own: GDI paints its 1 bits in the
        // background colour and its 0 bits in the text colour. Both are put back afterwards, so a
        // caption colour already chosen on the DC survives.
        const COLORREF oldBack = dc->SetBkColor(SysColor(COLOR_BTNFACE));
        const COLORREF oldText = dc->SetTextColor(SysColor(COLOR_BTNHIGHLIGHT));
        CBrush* old = dc->SelectObject(&brush);
        dc->PatBlt(rc.left, rc.top, rc.Width(), rc.Height(), PATCOPY);
        // The brush must leave the DC before it goes out of scope, because GDI does not delete a
        // selected brush.
        dc->SelectObject(old);
        dc->SetBkColor(oldBack);
        dc->SetTextColor(oldText);
        return;
    }
    // The end colour lies on the client side.
    BOOL reverse = position == wvpTabPositionBottom || position == wvpTabPositionRight;
    // Inverting flips whatever the position chose: a bottom strip, already reversed, goes back to
    // start before end, while a top strip becomes reversed.
    if (m_pPaintManager && m_pPaintManager->m_bInvertGradient)
        reverse = !reverse;
    const BOOL horizontal = WVPIsTabPositionVertical(position);
    WVPDrawHelpers()->FillGradient(dc, rc, reverse ? end : start, reverse ? start : end, horizontal);
}

void CWVPTabPaintManager::CColorSet::FillHeader(CDC* dc, CRect rc, CWVPTabManager* manager)
{
    GradientFill(dc, rc, m_clrHeaderFace.clrLight, m_clrHeaderFace.clrDark, manager->GetPosition());
}

// Returns the colour it painted. Without a selected item it falls back to the selected-button
// colour.
COLORREF CWVPTabPaintManager::CColorSet::FillClient(CDC* dc, CRect rc, CWVPTabManager* manager)
{
    CWVPTabManagerItem* selected = manager->GetSelectedItem();
    const COLORREF color = selected ? GetItemColor(selected) : m_clrButtonSelected.GetColor();
    dc->FillSolidRect(rc, color);
    return color;
}

// Only the selected item gets a face and a frame. The others get just a separator, drawn outside
// rc along its far edge, so the caller must leave room there.
void CWVPTabPaintManager::CColorSet::FillStateButton(CDC* dc, CRect rc, CWVPTabManagerItem* item)
{
    const int position = item->GetTabManager() ? item->GetTabManager()->GetPosition() : wvpTabPositionTop;
    if (item->IsSelected())
    {
        if (m_pPaintManager && m_pPaintManager->m_bUseItemColors)
            dc->FillSolidRect(rc, GetItemColor(item));
        else
            GradientFill(dc, rc, m_clrStateButtonFace.clrLight, m_clrStateButtonFace.clrDark, position);
        dc->Draw3dRect(rc, m_clrStateButtonBorder.clrLight, m_clrStateButtonBorder.clrDark);
        return;
    }
    // The line is two pixels thick and inset at both ends. For rc (0,0)-(50,20) in a horizontal
    // strip it starts at x 50, y 2 and is 20 - 4 = 16 high.
    if (WVPIsTabPositionVertical(position))
        dc->Draw3dRect(rc.left + kColorSetSeparatorInset, rc.bottom, rc.Width() - 2 * kColorSetSeparatorInset, 2,
                       SysColor(COLOR_BTNSHADOW), SysColor(COLOR_BTNHIGHLIGHT));
    else
        dc->Draw3dRect(rc.right, rc.top + kColorSetSeparatorInset, 2, rc.Height() - 2 * kColorSetSeparatorInset,
                       SysColor(COLOR_BTNSHADOW), SysColor(COLOR_BTNHIGHLIGHT));
}

COLORREF CWVPTabPaintManager::CColorSet::FillPropertyButton(CDC* dc, CRect rc, CWVPTabManagerItem* item)
{
    const COLORREF color = GetItemColor(item);
    dc->FillSolidRect(rc, color);
    return color;
}

// Nothing to cut out by default; the visual-style palette overrides this.
void CWVPTabPaintManager::CColorSet::ExcludeClientCorner(CDC*, CRect, CWVPTabManager*)
{
}

void CWVPTabPaintManager::CColorSet::FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton*, CRect*)
{
    dc->SetTextColor(SysColor(COLOR_BTNTEXT));
}

// Item colours need both the paint manager's switch and an item that has a manager; otherwise the
// choice is between selected and normal. Highlighted and pressed states are left to the callers.
COLORREF CWVPTabPaintManager::CColorSet::GetItemColor(CWVPTabManagerItem* item)
{
    if (m_pPaintManager && m_pPaintManager->m_bUseItemColors && item->GetTabManager())
        return item->GetTabManager()->GetItemColor(item);
    return item->IsSelected() ? m_clrButtonSelected.GetColor() : m_clrButtonNormal.GetColor();
}

BOOL CWVPTabPaintManager::CColorSet::IsAppThemed()
{
    return FALSE;
}
