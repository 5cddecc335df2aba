// Flat framed tabs, flat tabs with soft corners, and slanted sheet tabs.
#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabPaintManagerAppearanceSets.h"
#include "uilib/tabs/TabShapeFrame.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/themes/Office2003Theme.h"

namespace
{
const RECT kFlatHeaderMargin = {2, 2, 4, 0};
const RECT kExcelHeaderMargin = {2, 3, 2, 0};
const int kFlatColorSets = wvpTabColorDefault | wvpTabColorVisualStudio | wvpTabColorOffice2003;
// RoundRect takes the width and height of the corner ellipse, so 6 gives a corner radius of 3.
const int kRoundCorner = 6;
const int kSeparatorInset = 3;

// Pixels softened round the two outer corners of a tab on a top strip, each with its neighbour,
// as (u, v) offsets from the outer rectangle's top left (u >= 0) or top right (u < 0) corner.
struct SoftPixel
{
    // (u, v) is the pixel to soften and (nu, nv) the neighbour it is averaged with. Negative u
    // counts back from the exclusive right edge, so -1 is the last column: with right at 60 it
    // means x = 59.
    int u, v, nu, nv;
};
// The table is symmetric. Each entry for the left corner has a partner for the right one with u
// replaced by -1 - u, so {2, 1, 1, 1} pairs with {-3, 1, -2, 1}. Change them in pairs, or the two
// corners will look different.
const SoftPixel kSoftPixels[] = {
    {0, 1, 0, 0},   {1, 0, 0, 0}, {-2, 0, -1, 0}, {-1, 1, -1, 0}, {1, 1, 0, 1},
    {-2, 1, -1, 1}, {2, 1, 1, 1}, {1, 2, 1, 1},   {-3, 1, -2, 1}, {-2, 2, -2, 1},
};
} // namespace

CWVPTabPaintManager::CAppearanceSetFlat::CAppearanceSetFlat()
{
    m_rcHeaderMargin = kFlatHeaderMargin;
}

CRect CWVPTabPaintManager::CAppearanceSetFlat::FillTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl)
{
    CColorSet* colors = m_pPaintManager->GetColorSet();
    const CRect header = GetHeaderRect(rcControl, manager);
    colors->FillHeader(dc, header, manager);
    FillFramedClient(manager, dc, rcControl, colors->m_clrFrameBorder);
    return header;
}

void CWVPTabPaintManager::CAppearanceSetFlat::DrawSingleButton(CDC* dc, CWVPTabManagerItem* item)
{
    CColorSet* colors = m_pPaintManager->GetColorSet();
    const int position = item->GetTabManager()->GetPosition();
    CRect rc = item->GetRect();
    // Sides are given as for a top strip, so this adds one column at the right. When two items
    // touch, the right border of one and the left border of the next then share a column instead
    // of forming a double line.
    InflateRectByPosition(&rc, 0, 0, 1, 0, position);
    colors->FillPropertyButton(dc, rc, item);
    // The fill comes before this step, and the frame's lower line moves one row toward the client
    // area. With the item's bottom at 23 an unselected tab has its line on row 22, across its own
    // fill, and the selected one on row 23, which leaves the tab open to the client.
    if (item->IsSelected())
        InflateRectByPosition(&rc, 0, 0, 0, 1, position);
    dc->Draw3dRect(rc, colors->m_clrFrameBorder, colors->m_clrFrameBorder);
    m_pPaintManager->DrawItemCaption(dc, item, item->GetRect(), TRUE);
}

int CWVPTabPaintManager::CAppearanceSetFlat::GetSupportedColorSets()
{
    return kFlatColorSets;
}

int CWVPTabPaintManager::CAppearanceSetFlat::GetDefaultColorSet()
{
    return wvpTabColorVisualStudio;
}

// With soft corners the tab gets a square frame whose corners are blended afterwards; without them
// RoundRect draws the frame. Minimal mode frames the selected tab alone and puts separators
// between the rest.
CWVPTabPaintManager::CAppearanceSetPropertyPageFlat::CAppearanceSetPropertyPageFlat()
    : m_bSoftCorners(TRUE), m_bMinimal(FALSE)
{
}

int CWVPTabPaintManager::CAppearanceSetPropertyPageFlat::GetDefaultColorSet()
{
    return wvpTabColorDefault;
}

void CWVPTabPaintManager::CAppearanceSetPropertyPageFlat::DrawSingleButton(CDC* dc, CWVPTabManagerItem* item)
{
    CColorSet* colors = m_pPaintManager->GetColorSet();
    CWVPTabManager* manager = item->GetTabManager();
    const int position = manager->GetPosition();
    const BOOL selected = item->IsSelected();
    const COLORREF border = colors->m_clrFrameBorder;
    CRect rc = item->GetRect();
    InflateRectByPosition(&rc, 0, 0, 1, 0, position);
    // outer reaches one row into the client area and fixes which corners are spared and softened.
    // inner leaves a one-pixel border free on three sides but not toward the client area, so the
    // fill runs on to that edge.
    CRect outer = rc;
    InflateRectByPosition(&outer, 0, 0, 0, 1, position);
    CRect inner = rc;
    DeflateRectByPosition(&inner, 1, 1, 1, 0, position);

    BOOL round = FALSE;
    {
        // The four corner pixels of the tab stay as they were.
        const int saved = ::SaveDC(dc->GetSafeHdc());
        CWVPOffice2003Theme::ExcludeCorners(dc, outer);
        if (m_bMinimal)
        {
            if (selected)
            {
                colors->FillPropertyButton(dc, inner, item);
                InflateRectByPosition(&rc, 0, 0, 0, 2, position);
                round = TRUE;
            }
            else if (item->GetIndex() != manager->GetItemCount() - 1)
            {
                if (WVPIsTabPositionVertical(position))
                    DrawHorizontalLine(dc, rc.left + kSeparatorInset, rc.bottom - 1, rc.Width() - 2 * kSeparatorInset,
                                       border);
                else
                    DrawVerticalLine(dc, rc.right - 1, rc.top + kSeparatorInset, rc.Height() - 2 * kSeparatorInset,
                                     border);
            }
        }
        else
        {
            colors->FillPropertyButton(dc, inner, item);
            if (m_bSoftCorners)
            {
                if (selected)
                    InflateRectByPosition(&rc, 0, 0, 0, 1, position);
                dc->Draw3dRect(rc, border, border);
            }
            else
            {
                // Adding 2 modulo 4 gives the opposite side, so the line falls on the tab's edge
                // that faces the client area. This relies on the positions being numbered 0 to 3
                // with opposite sides two apart: 3 becomes 1.
                if (!selected && m_pPaintManager->m_nClientFrame != wvpTabFrameNone)
                    DrawClientFrameLine(dc, rc, (position + 2) % 4, border, border);
                // Two extra rows push the rounded corners on the client side past the tab, so that
                // its sides run straight down to the edge.
                InflateRectByPosition(&rc, 0, 0, 0, 2, position);
                round = TRUE;
            }
        }
        if (round)
        {
            CWVPPenDC pen(dc->GetSafeHdc(), border);
            // The null brush keeps RoundRect from painting over the fill, so just the outline is
            // added.
            HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), ::GetStockObject(NULL_BRUSH));
            dc->RoundRect(rc, CPoint(kRoundCorner, kRoundCorner));
            ::SelectObject(dc->GetSafeHdc(), old);
        }
        ::RestoreDC(dc->GetSafeHdc(), saved);
    }
    if (m_bSoftCorners)
    {
        const CWVPTabShapeFrame frame(outer, position);
        const CRect& up = frame.Upright();
        // Each table entry fills two slots, a pixel and the offset to its neighbour, so the ten
        // entries take 20 points.
        POINT pairs[2 * sizeof kSoftPixels / sizeof kSoftPixels[0]];
        int n = 0;
        for (const SoftPixel& p : kSoftPixels)
        {
            const int u = p.u >= 0 ? up.left + p.u : up.right + p.u;
            const int nu = p.nu >= 0 ? up.left + p.nu : up.right + p.nu;
            // Both points are mapped before the offset is taken, because turning the strip turns
            // the offset too: one step to the left on a top strip can become a vertical step on a
            // side strip.
            const POINT a = frame.Map(u, up.top + p.v), b = frame.Map(nu, up.top + p.nv);
            pairs[n++] = a;
            pairs[n++] = POINT{b.x - a.x, b.y - a.y};
        }
        CWVPDrawHelpers::AveragePixels(dc, pairs, n);
    }
    m_pPaintManager->DrawItemCaption(dc, item, item->GetRect(), TRUE);
}

CWVPTabPaintManager::CAppearanceSetExcel::CAppearanceSetExcel()
{
    m_rcHeaderMargin = kExcelHeaderMargin;
}

CRect CWVPTabPaintManager::CAppearanceSetExcel::GetHeaderMargin()
{
    CRect margin = m_rcHeaderMargin;
    // Sheet tabs slant at both ends, so both margins need room, not just the left one as with the
    // Visual Studio 2005 tabs.
    margin.left += m_nButtonHeight / 2;
    margin.right += m_nButtonHeight / 2;
    return margin;
}

CRect CWVPTabPaintManager::CAppearanceSetExcel::GetButtonDrawRect(const CWVPTabManagerItem* item)
{
    return WidenByHalfThickness(item);
}

void CWVPTabPaintManager::CAppearanceSetExcel::DrawSingleButton(CDC* dc, CWVPTabManagerItem* item)
{
    CColorSet* colors = m_pPaintManager->GetColorSet();
    const CWVPTabShapeFrame frame(item->GetRect(), item->GetTabManager()->GetPosition());
    CRect up = frame.Upright();
    // The last row is kept out of the shape for the opening run below. The shift by a quarter of
    // the height then shares the overhang between both ends: an item from x 100 to 180 that is 21
    // high gives L = 95, R = 175 and f = 10, so the base runs from 95 to 185, 5 pixels past each
    // end.
    up.bottom -= 1;
    up.OffsetRect(-up.Height() / 4, 0);
    const int L = up.left, T = up.top, R = up.right, B = up.bottom;
    const int f = (B - T) / 2;
    const BOOL selected = item->IsSelected();
    const COLORREF border = selected ? colors->m_clrExcelSelectedBorder : colors->m_clrExcelBorder;
    const COLORREF borderRight = selected ? colors->m_clrExcelSelectedBorderRight : colors->m_clrExcelBorderRight;
    const COLORREF light = selected ? colors->m_clrExcelSelectedLight : colors->m_clrExcelLight;
    const COLORREF shadow = selected ? colors->m_clrExcelSelectedShadow : colors->m_clrExcelShadow;

    // The top is B - 2 * f rather than T, so the slants keep their ratio of two down to one across
    // even when the height is odd.
    const POINT trapezoid[4] = {{L, B}, {L + f, B - 2 * f}, {R, B - 2 * f}, {R + f, B}};
    POINT placed[4];
    frame.MapVertices(trapezoid, placed, 4);
    const COLORREF fill = FillPolygonButton(dc, item, placed, 4, TRUE);
    // The light and shadow lines go first, because the border lines drawn after them must win
    // where they meet at the corners.
    frame.Line(dc, light, L + 1, B - 1, L + f + 1, T);
    frame.Line(dc, light, L + f, T + 1, R, T + 1);
    frame.Line(dc, shadow, R - 1, T, R + f - 1, B);
    frame.Line(dc, border, L, B - 1, L + f, T);
    frame.Line(dc, border, L + f, T, R, T);
    frame.Line(dc, borderRight, R, T, R + f, B);
    // Row B is the item's last row, cut off above. Filling it over the full base width joins the
    // selected tab to the client area.
    if (selected)
        frame.HorizontalRun(dc, L, B, R + f - L, fill);
    m_pPaintManager->DrawItemCaption(dc, item, item->GetRect(), TRUE);
}
