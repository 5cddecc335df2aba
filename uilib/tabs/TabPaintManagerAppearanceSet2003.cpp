// Tabs of the 2003 style (a long slanted start and a rounded end) and the symmetric Visual Studio
// 2005 tabs that overlap toward the selected tab; both filled with the palette's gradients.
#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabPaintManagerAppearanceSets.h"
#include "uilib/tabs/TabShapeFrame.h"

#include <vector>

namespace
{
const RECT k2003HeaderMargin = {2, 3, 6, 0};
const int k2003ColorSets =
    wvpTabColorDefault | wvpTabColorOffice2003 | wvpTabColorWhidbey | wvpTabColorVisualStudio2008;
const COLORREF kWhite = RGB(255, 255, 255);

// A start point and relative steps as absolute points.
std::vector<POINT> Walk(POINT start, std::initializer_list<POINT> steps)
{
    // Each step is relative to the point before it, not to the start. The start itself becomes the
    // first element, so n steps give n + 1 points and back() is valid from the first step on.
    std::vector<POINT> points(1, start);
    for (const POINT& step : steps)
        points.push_back(POINT{points.back().x + step.x, points.back().y + step.y});
    return points;
}
} // namespace

CWVPTabPaintManager::CAppearanceSetPropertyPage2003::CAppearanceSetPropertyPage2003() : m_bHotHighlight(FALSE)
{
    m_rcHeaderMargin = k2003HeaderMargin;
}

CRect CWVPTabPaintManager::CAppearanceSetPropertyPage2003::GetHeaderMargin()
{
    // Room for the first tab's slant.
    CRect margin = m_rcHeaderMargin;
    // The slant in DrawSingleButton reaches back to L + 4 - H, almost a full tab height before the
    // item, so the left margin grows by the whole button height; less would cut off the first
    // tab's slant.
    margin.left += m_nButtonHeight;
    return margin;
}

CRect CWVPTabPaintManager::CAppearanceSetPropertyPage2003::GetButtonDrawRect(const CWVPTabManagerItem* item)
{
    CRect rc = item->GetRect();
    // The drawn shape is larger than the item, and this rectangle has to cover it. On a horizontal
    // strip an item from x 100 to 180 that is 20 high gives 80 to 182, while its outline runs from
    // 84 to 180. Column 180 already lies outside the item, hence the extra 2. On a vertical strip
    // the width is the thickness, so the same room is added at the top and bottom.
    if (WVPIsTabPositionVertical(item->GetTabManager()->GetPosition()))
        return CRect(rc.left, rc.top - rc.Width(), rc.right, rc.bottom + 2);
    return CRect(rc.left - rc.Height(), rc.top, rc.right + 2, rc.bottom);
}

CRect CWVPTabPaintManager::CAppearanceSetPropertyPage2003::FillTabControl(CWVPTabManager* manager, CDC* dc,
                                                                          CRect rcControl)
{
    CColorSet* colors = m_pPaintManager->GetColorSet();
    const CRect header = GetHeaderRect(rcControl, manager);
    colors->FillHeader(dc, header, manager);
    FillFramedClient(manager, dc, rcControl, colors->m_clrTabBorderSelected);
    return header;
}

void CWVPTabPaintManager::CAppearanceSetPropertyPage2003::GetOutlineColors(CWVPTabManagerItem* item, BOOL hot,
                                                                           COLORREF* border, COLORREF* inner1,
                                                                           COLORREF* inner2)
{
    // Later tests override earlier ones: selection replaces the palette's normal colours, and a
    // hot highlighted tab then gets one colour for all three lines, even when it is selected.
    // CAppearanceSetVisualStudio2005 passes FALSE for hot, so highlighting leaves its outlines
    // alone.
    CColorSet* colors = m_pPaintManager->GetColorSet();
    *border = colors->m_clrTabBorder;
    *inner1 = colors->m_clrTabInnerEdge;
    *inner2 = colors->m_clrTabInnerEdge2;
    if (item->IsSelected())
    {
        *border = colors->m_clrTabBorderSelected;
        *inner1 = *inner2 = kWhite;
    }
    if (hot && item->IsHighlighted())
        *border = *inner1 = *inner2 = colors->m_clrStateButtonBorder.clrDark;
}

void CWVPTabPaintManager::CAppearanceSetPropertyPage2003::DrawSingleButton(CDC* dc, CWVPTabManagerItem* item)
{
    COLORREF border, inner1, inner2;
    GetOutlineColors(item, m_bHotHighlight, &border, &inner1, &inner2);
    // All coordinates below are written as for a strip on top; the frame turns them to the real
    // position when it maps or draws them.
    const CWVPTabShapeFrame frame(item->GetRect(), item->GetTabManager()->GetPosition());
    const CRect& up = frame.Upright();
    const int L = up.left, T = up.top, R = up.right, B = up.bottom, H = B - T;

    const POINT shape[] = {{R - 1, B - 1}, {R - 1, T + 2}, {L + 4, T + 2}, {L + 8 - H, B - 2}};
    POINT placed[4];
    frame.MapVertices(shape, placed, 4);
    const COLORREF fill = FillPolygonButton(dc, item, placed, 4, TRUE);

    // The slant from (L + 2, T + 2) to (L + 6 - H, B - 2) covers H - 4 pixels both ways, so it
    // stays at 45 degrees for any height. With L = 100, T = 0 and H = 20 it runs from (102, 2) to
    // (86, 18).
    const POINT outline[] = {{R, B - 2},     {R, T + 2},         {R - 2, T},        {L + 7, T},
                             {L + 2, T + 2}, {L + 6 - H, B - 2}, {L + 4 - H, B - 2}};
    frame.Polyline(dc, border, outline, 7);
    const POINT edge1[] = {{R - 1, B - 2}, {R - 1, T + 2}, {R - 3, T}};
    frame.Polyline(dc, inner1, edge1, 3);
    const POINT edge2[] = {{R - 3, T + 1}, {L + 6, T + 1}, {L + 1, T + 4}, {L + 6 - H, B - 1}};
    frame.Polyline(dc, inner2, edge2, 4);
    // The run opens the selected tab by painting row B - 1 in the fill colour up to column R. It
    // has to follow the inner edges, because edge2 ends on that same row.
    if (item->IsSelected())
        frame.HorizontalRun(dc, L + 5 - H, B - 1, R - L + H - 4, fill);
    m_pPaintManager->DrawItemCaption(dc, item, item->GetRect(), TRUE);
}

int CWVPTabPaintManager::CAppearanceSetPropertyPage2003::GetSupportedColorSets()
{
    return k2003ColorSets;
}

int CWVPTabPaintManager::CAppearanceSetPropertyPage2003::GetDefaultColorSet()
{
    return wvpTabColorOffice2003;
}

CWVPTabPaintManager::CAppearanceSetVisualStudio2005::CAppearanceSetVisualStudio2005()
{
    // Neighbouring tabs overlap at both ends, so the drawing order decides which one is in front;
    // the selected tab has to come last.
    m_bDrawTowardSelected = TRUE;
}

CRect CWVPTabPaintManager::CAppearanceSetVisualStudio2005::GetHeaderMargin()
{
    CRect margin = m_rcHeaderMargin;
    // The slant is half as wide as the tab is high, so half the button height is enough room here,
    // where the 2003 tabs need all of it.
    margin.left += m_nButtonHeight / 2;
    return margin;
}

CRect CWVPTabPaintManager::CAppearanceSetVisualStudio2005::GetButtonDrawRect(const CWVPTabManagerItem* item)
{
    // The outline overhangs both ends of the item by t - 4 pixels, where t is half the thickness:
    // 6 pixels for a tab 20 high.
    return WidenByHalfThickness(item);
}

void CWVPTabPaintManager::CAppearanceSetVisualStudio2005::DrawSingleButton(CDC* dc, CWVPTabManagerItem* item)
{
    COLORREF border, inner1, inner2;
    GetOutlineColors(item, FALSE, &border, &inner1, &inner2);
    const CWVPTabShapeFrame frame(item->GetRect(), item->GetTabManager()->GetPosition());
    const CRect& up = frame.Upright();
    // t rounds down and the outline is 2 * t high, so with an odd height of 21 its top line falls
    // on T + 1 instead of T.
    const int L = up.left, R = up.right, B = up.bottom, t = up.Height() / 2;

    // No run opens the selected tab: drawn last, its fill covers the client frame under it.
    const std::vector<POINT> outline =
        Walk({R + t - 4, B - 1},
             {{3 - t, 6 - 2 * t}, {-4, -4}, {-3, -1}, {L - R + 16, 0}, {-3, 1}, {-3, 3}, {2 - t, 2 * t - 4}});
    std::vector<POINT> placed(outline.size());
    frame.MapVertices(outline.data(), placed.data(), int(outline.size()));
    FillPolygonButton(dc, item, placed.data(), int(placed.size()), TRUE);
    frame.Polyline(dc, border, outline.data(), int(outline.size()));
    // This edge and the next trace the outline one pixel further in. For L = 100, R = 180, B = 20
    // and t = 10 the outline starts at (186, 19) and this edge at (185, 19); it climbs to (172,
    // 1), and edge2 goes on from (173, 1) along the top and down the left slant.
    const std::vector<POINT> edge1 = Walk({R + t - 5, B - 1}, {{3 - t, 6 - 2 * t}, {-3, -3}, {-3, -1}});
    frame.Polyline(dc, inner1, edge1.data(), int(edge1.size()));
    const std::vector<POINT> edge2 =
        Walk({R - 7, B - 2 * t + 1}, {{L - R + 15, 0}, {-3, 1}, {-2, 2}, {2 - t, 2 * t - 4}});
    frame.Polyline(dc, inner2, edge2.data(), int(edge2.size()));
    m_pPaintManager->DrawItemCaption(dc, item, item->GetRect(), TRUE);
}
