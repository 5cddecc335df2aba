// Raised property-page tabs, the variant that raises only the selected and highlighted tab, and
// the state buttons.
#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabPaintManagerAppearanceSets.h"

namespace
{
// The left, top and right margins are no smaller than kSelectedGrowth, so a selected tab at the
// start of a top strip can grow without leaving the header.
const RECT kPropertyPageHeaderMargin = {2, 3, 6, 0};
const RECT kStateButtonsHeaderMargin = {2, 2, 4, 2};
const int kPropertyPageColorSets = wvpTabColorDefault | wvpTabColorOffice2003 | wvpTabColorWinXP;
// The selected tab stands out by this much.
const int kSelectedGrowth = 2;
// Room the visual style's pane frame needs inside the client margin.
const int kThemedFrameRoom = 2;
} // namespace

CWVPTabPaintManager::CAppearanceSetPropertyPage::CAppearanceSetPropertyPage()
{
    m_rcHeaderMargin = kPropertyPageHeaderMargin;
}

CRect CWVPTabPaintManager::CAppearanceSetPropertyPage::GetClientMargin()
{
    // The manager's margin is copied and not changed. The extra room is added just for the visual
    // style's border: on the right for all positions, at the bottom for tabs on the top or left. A
    // margin of zero becomes 2 at the right and bottom for top tabs, but 2 at the right alone for
    // bottom tabs.
    CRect margin = m_pPaintManager->m_rcClientMargin;
    if (m_pPaintManager->GetColorSet()->IsAppThemed() && m_pPaintManager->m_nClientFrame == wvpTabFrameBorder)
    {
        margin.right += kThemedFrameRoom;
        const int position = m_pPaintManager->GetPosition();
        if (position == wvpTabPositionTop || position == wvpTabPositionLeft)
            margin.bottom += kThemedFrameRoom;
    }
    return margin;
}

CRect CWVPTabPaintManager::CAppearanceSetPropertyPage::FillTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl)
{
    CColorSet* colors = m_pPaintManager->GetColorSet();
    const int position = manager->GetPosition();
    CRect header = GetHeaderRect(rcControl, manager);
    // The header background goes one row into the client area, so no gap shows along the tabs when
    // the client frame is not drawn. The client is painted afterwards and covers that row where it
    // has a frame. The rectangle returned includes the extra row.
    InflateRectByPosition(&header, 0, 0, 0, 1, position);
    colors->FillHeader(dc, header, manager);

    const CRect client = GetClientRect(rcControl, manager);
    const COLORREF hl = colors->m_clrEdgeHighlight, sh = colors->m_clrEdgeShadow, dk = colors->m_clrEdgeDarkShadow;
    if (m_pPaintManager->m_nClientFrame == wvpTabFrameBorder)
    {
        colors->FillClient(dc, client, manager);
        // Draw3dRect takes real colours, so it is skipped when either one is unset in the palette.
        if (hl != WVP_COLOR_UNSET && dk != WVP_COLOR_UNSET)
            dc->Draw3dRect(client, hl, dk);
        // The shadow lies one pixel inside the dark edge: with client.bottom at 150 the dark line
        // is on row 149 and this one on 148.
        DrawHorizontalLine(dc, client.left + 1, client.bottom - 2, client.Width() - 2, sh);
        DrawVerticalLine(dc, client.right - 2, client.top + 1, client.Height() - 2, sh);
    }
    else if (m_pPaintManager->m_nClientFrame == wvpTabFrameSingleLine)
    {
        // Just the side facing the tabs gets a line. The light falls from the top left, so the top
        // and left sides take a single highlight, while the bottom and right take a dark line with
        // a shadow inside it.
        switch (position)
        {
        case wvpTabPositionTop:
            DrawHorizontalLine(dc, client.left, client.top, client.Width(), hl);
            break;
        case wvpTabPositionLeft:
            DrawVerticalLine(dc, client.left, client.top, client.Height(), hl);
            break;
        case wvpTabPositionBottom:
            DrawHorizontalLine(dc, client.left, client.bottom - 1, client.Width(), dk);
            DrawHorizontalLine(dc, client.left, client.bottom - 2, client.Width(), sh);
            break;
        case wvpTabPositionRight:
            DrawVerticalLine(dc, client.right - 1, client.top, client.Height(), dk);
            DrawVerticalLine(dc, client.right - 2, client.top, client.Height(), sh);
            break;
        }
    }
    return header;
}

void CWVPTabPaintManager::CAppearanceSetPropertyPage::DrawSingleButton(CDC* dc, CWVPTabManagerItem* item)
{
    CColorSet* colors = m_pPaintManager->GetColorSet();
    const COLORREF hl = colors->m_clrEdgeHighlight, sh = colors->m_clrEdgeShadow, dk = colors->m_clrEdgeDarkShadow;
    const BOOL selected = item->IsSelected();
    // The selected tab of the row next to the client area opens into it.
    const BOOL opens = selected && item->m_nRowIndex == 0;
    CRect rc = item->GetRect();
    int& L = rc.left;
    int& T = rc.top;
    int& R = rc.right;
    int& B = rc.bottom;
    switch (item->GetTabManager()->GetPosition())
    {
    // Growth goes outward and to both ends, but not toward the client area at the right. The lines
    // stop two pixels short of the outer corners and a single pixel joins them diagonally, which
    // gives the bevelled corner; the other positions do the same.
    case wvpTabPositionLeft: {
        if (selected)
            L -= kSelectedGrowth, T -= kSelectedGrowth, B += kSelectedGrowth;
        const COLORREF fill = colors->FillPropertyButton(dc, CRect(L + 1, T + 1, R - 1, B - 1), item);
        DrawHorizontalLine(dc, L + 2, T, R - L - 2, hl);
        DrawHorizontalLine(dc, L + 1, T + 1, 1, hl);
        DrawVerticalLine(dc, L, T + 2, B - T - 4, hl);
        DrawHorizontalLine(dc, L + 1, B - 2, 1, dk);
        DrawHorizontalLine(dc, L + 2, B - 1, R - L - 3, dk);
        DrawHorizontalLine(dc, L + 2, B - 2, R - L - 3, sh);
        // The fill colour replaces the column along the client area, so the selected tab runs into
        // the page without a line between them.
        if (opens)
            DrawVerticalLine(dc, R - 1, T + 1, B - T - 3, fill);
        break;
    }
    case wvpTabPositionBottom: {
        if (selected)
            rc.InflateRect(kSelectedGrowth, kSelectedGrowth);
        const COLORREF fill = colors->FillPropertyButton(dc, CRect(L + 1, T + 1, R - 1, B - 1), item);
        DrawVerticalLine(dc, L, T, B - T - 2, hl);
        DrawHorizontalLine(dc, L + 1, B - 2, 1, hl);
        DrawHorizontalLine(dc, L + 2, B - 1, R - L - 4, dk);
        DrawHorizontalLine(dc, R - 2, B - 2, 1, dk);
        DrawVerticalLine(dc, R - 1, T, B - T - 2, dk);
        DrawHorizontalLine(dc, L + 2, B - 2, R - L - 4, sh);
        DrawVerticalLine(dc, R - 2, T, B - T - 2, sh);
        // The opening lies on T + 1 because the tab has also grown over the client area. B is
        // moved after all lines are drawn, so it affects just the caption, which shifts outward
        // with the raised tab.
        if (opens)
        {
            DrawHorizontalLine(dc, L + 1, T + 1, R - L - 3, fill);
            B += kSelectedGrowth;
        }
        break;
    }
    case wvpTabPositionRight: {
        if (selected)
            rc.InflateRect(kSelectedGrowth, kSelectedGrowth);
        const COLORREF fill = colors->FillPropertyButton(dc, CRect(L + 1, T + 1, R - 1, B - 1), item);
        DrawHorizontalLine(dc, L, T, R - L - 2, hl);
        DrawHorizontalLine(dc, R - 2, T + 1, 1, hl);
        DrawVerticalLine(dc, R - 1, T + 2, B - T - 4, dk);
        DrawHorizontalLine(dc, R - 2, B - 2, 1, dk);
        DrawHorizontalLine(dc, L, B - 1, R - L - 2, dk);
        DrawVerticalLine(dc, R - 2, T + 2, B - T - 4, sh);
        DrawHorizontalLine(dc, L, B - 2, R - L - 2, sh);
        // As for bottom tabs, moving R after the drawing changes the caption's rectangle alone.
        if (opens)
        {
            DrawVerticalLine(dc, L + 1, T + 1, B - T - 3, fill);
            R += kSelectedGrowth;
        }
        break;
    }
    // Top tabs, and any other value. A selected item from (100, 5) to (160, 25) grows to x 98 to
    // 162 and y 3 to 25. The top line then covers x 100 to 159, and the opening on row 24 covers
    // 99 to 159, stopping before the shadow and dark columns at 160 and 161.
    default: {
        if (selected)
            L -= kSelectedGrowth, T -= kSelectedGrowth, R += kSelectedGrowth;
        const COLORREF fill = colors->FillPropertyButton(dc, CRect(L + 1, T + 1, R - 1, B - 1), item);
        DrawVerticalLine(dc, L, T + 2, B - T - 2, hl);
        DrawHorizontalLine(dc, L + 1, T + 1, 1, hl);
        DrawHorizontalLine(dc, L + 2, T, R - L - 4, hl);
        DrawHorizontalLine(dc, R - 2, T + 1, 1, dk);
        DrawVerticalLine(dc, R - 1, T + 2, B - T - 3, dk);
        DrawVerticalLine(dc, R - 2, T + 2, B - T - 3, sh);
        if (opens)
            DrawHorizontalLine(dc, L + 1, B - 1, R - L - 3, fill);
        break;
    }
    }
    // L, T, R and B refer into rc, so the caption is laid out in the grown rectangle and moves
    // with the selected tab.
    m_pPaintManager->DrawItemCaption(dc, item, rc, TRUE);
}

int CWVPTabPaintManager::CAppearanceSetPropertyPage::GetSupportedColorSets()
{
    return kPropertyPageColorSets;
}

void CWVPTabPaintManager::CAppearanceSetPropertyPageSelected::DrawSingleButton(CDC* dc, CWVPTabManagerItem* item)
{
    // The base class would raise every tab. The rest get just a caption, in the item's own
    // rectangle.
    if (item->IsSelected() || item->IsHighlighted())
        CAppearanceSetPropertyPage::DrawSingleButton(dc, item);
    else
        m_pPaintManager->DrawItemCaption(dc, item, item->GetRect(), TRUE);
}

CWVPTabPaintManager::CAppearanceSetStateButtons::CAppearanceSetStateButtons()
{
    m_rcHeaderMargin = kStateButtonsHeaderMargin;
    m_nRowGap = 0;
}

CRect CWVPTabPaintManager::CAppearanceSetStateButtons::FillTabControl(CWVPTabManager* manager, CDC*, CRect rcControl)
{
    // Nothing is painted here, neither header nor client area; the rectangle is all the caller
    // gets.
    return GetHeaderRect(rcControl, manager);
}

void CWVPTabPaintManager::CAppearanceSetStateButtons::DrawSingleButton(CDC* dc, CWVPTabManagerItem* item)
{
    const CRect rc = item->GetRect();
    m_pPaintManager->GetColorSet()->FillStateButton(dc, rc, item);
    m_pPaintManager->DrawItemCaption(dc, item, rc, TRUE);
}

int CWVPTabPaintManager::CAppearanceSetStateButtons::GetDefaultColorSet()
{
    return wvpTabColorVisualStudio;
}
