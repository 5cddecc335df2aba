// Flat tool-window tabs with a raised selected tab, and the stacked bars of the Visio shape.
#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabManagerNavigateButton.h"
#include "uilib/tabs/TabPaintManagerAppearanceSets.h"
#include "uilib/foundation/ColorManager.h"

#include <algorithm>

namespace
{
const RECT kVisualStudioHeaderMargin = {4, 2, 4, 0};
const int kVisualStudioColorSets = wvpTabColorDefault | wvpTabColorVisualStudio | wvpTabColorOffice2003;
const int kVisioColorSets = wvpTabColorDefault | wvpTabColorOffice2003;
const int kVisualStudioSeparatorInset = 2;
// The grip of a Visio bar: three-pixel runs every other row, this far from the bar's right edge.
const int kGripInset = 7;
const int kGripLength = 3;
const int kGripTop = 4;
const int kGripBottom = 3;
} // namespace

CWVPTabPaintManager::CAppearanceSetVisualStudio::CAppearanceSetVisualStudio()
{
    m_rcHeaderMargin = kVisualStudioHeaderMargin;
}

CRect CWVPTabPaintManager::CAppearanceSetVisualStudio::FillTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl)
{
    CColorSet* colors = m_pPaintManager->GetColorSet();
    const CRect header = GetHeaderRect(rcControl, manager);
    colors->FillHeader(dc, header, manager);
    const CRect client = GetClientRect(rcControl, manager);
    // With a full border the client area is filled before it is framed; a single line leaves the
    // area unpainted. The frame's dark side uses m_clrTextSelected, as does the selected tab in
    // DrawSingleButton, so the two edges match where they join.
    if (m_pPaintManager->m_nClientFrame == wvpTabFrameBorder)
    {
        colors->FillClient(dc, client, manager);
        dc->Draw3dRect(client, colors->m_clrLightEdge, colors->m_clrTextSelected);
    }
    else if (m_pPaintManager->m_nClientFrame == wvpTabFrameSingleLine)
        DrawClientFrameLine(dc, client, manager->GetPosition(), colors->m_clrLightEdge, colors->m_clrTextSelected);
    return header;
}

void CWVPTabPaintManager::CAppearanceSetVisualStudio::DrawSingleButton(CDC* dc, CWVPTabManagerItem* item)
{
    CColorSet* colors = m_pPaintManager->GetColorSet();
    const int position = item->GetTabManager()->GetPosition();
    const CRect rcItem = item->GetRect();
    // Just the selected tab has a fill and a frame. The fill precedes the growth, so the frame's
    // lower line lands one row inside the client area instead of across the tab. The others get a
    // separator on the item's exclusive right or bottom edge, which is one pixel outside the item.
    if (item->IsSelected())
    {
        CRect rc = rcItem;
        colors->FillPropertyButton(dc, rc, item);
        InflateRectByPosition(&rc, 0, 0, 0, 1, position);
        dc->Draw3dRect(rc, colors->m_clrLightEdge, colors->m_clrTextSelected);
    }
    else if (WVPIsTabPositionVertical(position))
        DrawHorizontalLine(dc, rcItem.left + kVisualStudioSeparatorInset, rcItem.bottom,
                           rcItem.Width() - 2 * kVisualStudioSeparatorInset, colors->m_clrFrameBorder);
    else
        DrawVerticalLine(dc, rcItem.right, rcItem.top + kVisualStudioSeparatorInset,
                         rcItem.Height() - 2 * kVisualStudioSeparatorInset, colors->m_clrFrameBorder);
    m_pPaintManager->DrawItemCaption(dc, item, rcItem, TRUE);
}

int CWVPTabPaintManager::CAppearanceSetVisualStudio::GetSupportedColorSets()
{
    return kVisualStudioColorSets;
}

int CWVPTabPaintManager::CAppearanceSetVisualStudio::GetDefaultColorSet()
{
    return wvpTabColorVisualStudio;
}

CRect CWVPTabPaintManager::CAppearanceSetVisio::GetHeaderRect(CRect, CWVPTabManager*)
{
    // The bars are stacked around the client area, so there is no separate strip to report.
    return CRect(0, 0, 0, 0);
}

CRect CWVPTabPaintManager::CAppearanceSetVisio::GetClientRect(CRect rc, CWVPTabManager* manager)
{
    const BOOL framed = m_pPaintManager->m_nClientFrame != wvpTabFrameNone;
    CWVPTabManagerItem* selected = manager ? manager->GetSelectedItem() : nullptr;
    // The client area is the gap after the selected bar. With rc from 0 to 300, bars 20 high and
    // the second of four selected, the top is 0 + 2 * 20 + 1 = 41 and the bottom 300 - 2 * 20 =
    // 260. The gap is kept at least one bar high. RepositionTabControl places the bars by the same
    // sums, so change both together. Without a manager or a selected item the whole rectangle is
    // used, less the frame.
    if (selected)
    {
        const int h = GetHeaderHeight(manager);
        const int i = selected->GetIndex(), n = manager->GetItemCount();
        const int top = rc.top + (i + 1) * h + 1;
        rc.bottom = std::max(rc.bottom - (n - i - 1) * h, top + h);
        rc.top = top;
        // After the last bar no other bar covers the frame's bottom line, so that row is left free
        // here.
        if (i == n - 1 && framed)
            rc.bottom -= 1;
    }
    if (framed)
        rc.DeflateRect(1, 0);
    return rc;
}

void CWVPTabPaintManager::CAppearanceSetVisio::RepositionTabControl(CWVPTabManager* manager, CDC*, CRect rc)
{
    // The control margin comes off first, as it does in AdjustClientRect and DrawTabControl; all
    // three must start from the same rectangle for the bars, client area and frame to line up.
    DeflateRectByPosition(&rc, m_pPaintManager->m_rcControlMargin, manager->GetPosition());
    manager->m_rcHeaderRect.SetRectEmpty();
    // The bars never scroll: no navigate buttons.
    for (int i = 0; i < manager->GetNavigateButtonCount(); ++i)
        manager->GetNavigateButton(i)->SetRect(0, 0, 0, 0);
    const int n = manager->GetItemCount();
    // The check comes after the header and navigate buttons were cleared, so a control that has
    // lost its last item keeps no old rectangles for them.
    if (n == 0)
        return;
    const int h = GetHeaderHeight(manager);
    const int x0 = m_pPaintManager->m_nClientFrame == wvpTabFrameNone ? rc.left : rc.left + 1;
    // The first row stays free for the line that DrawTabControl draws along the top, with or
    // without a frame.
    int y = rc.top + 1;
    for (int i = 0; i < n; ++i)
    {
        CWVPTabManagerItem* item = manager->GetItem(i);
        item->SetRect(x0, y, rc.right, y + h);
        item->m_nRowIndex = 0;
        item->m_nLength = item->m_nMeasuredLength = rc.right - x0;
        y += h;
        if (item->IsSelected())
        {
            // The items after the selected one end exactly at the bottom.
            const int jump = std::min(std::max(rc.bottom - (n - i - 1) * h, y + h), int(rc.bottom) - 1);
            // With a height of 300 and the second of four bars 20 high selected, y is 41 and the
            // jump goes to 260, so the last two bars end at 300. In a control only 30 high the
            // jump would be 29, behind y, so the bars simply go on from 41 and run out of the
            // bottom.
            if (jump >= y)
                y = jump;
        }
    }
}

void CWVPTabPaintManager::CAppearanceSetVisio::AdjustClientRect(CWVPTabManager* manager, CRect* rc)
{
    const int position = manager->GetPosition();
    DeflateRectByPosition(rc, m_pPaintManager->m_rcControlMargin, position);
    *rc = GetClientRect(*rc, manager);
    // The client margin comes off last, because it applies to the gap between the bars and not to
    // the whole control.
    DeflateRectByPosition(rc, GetClientMargin(), position);
}

void CWVPTabPaintManager::CAppearanceSetVisio::DrawTabControl(CWVPTabManager* manager, CDC* dc, CRect rc)
{
    CColorSet* colors = m_pPaintManager->GetColorSet();
    // The fill covers the whole rectangle, margin included, so it has to come before the margin is
    // taken off.
    dc->FillSolidRect(rc, colors->m_clrControlFace);
    DeflateRectByPosition(&rc, m_pPaintManager->m_rcControlMargin, manager->GetPosition());
    const int saved = ::SaveDC(dc->GetSafeHdc());
    // Bars may run past the bottom of a low control; the clipping keeps them off the margin.
    // RestoreDC removes it again, along with the background mode set below.
    dc->IntersectClipRect(rc);
    if (m_pPaintManager->m_nClientFrame != wvpTabFrameNone)
        dc->Draw3dRect(rc, colors->m_clrFrameBorder, colors->m_clrFrameBorder);
    else if (manager->GetItemCount() > 0)
        DrawHorizontalLine(dc, rc.left, rc.top, rc.Width(), colors->m_clrFrameBorder);
    dc->SetBkMode(TRANSPARENT);
    for (int i = manager->GetItemCount() - 1; i >= 0; --i)
    {
        CWVPTabManagerItem* item = manager->GetItem(i);
        // A bar that lies wholly outside the control is skipped, since its intersection with rc is
        // empty.
        if (!(item->GetRect() & rc).IsRectEmpty())
            DrawSingleButton(dc, item);
    }
    ::RestoreDC(dc->GetSafeHdc(), saved);
}

void CWVPTabPaintManager::CAppearanceSetVisio::DrawSingleButton(CDC* dc, CWVPTabManagerItem* item)
{
    CColorSet* colors = m_pPaintManager->GetColorSet();
    CRect rc = item->GetRect();
    colors->FillPropertyButton(dc, rc, item);
    dc->Draw3dRect(rc, colors->m_clrLightEdge, colors->m_clrFrameBorder);
    const COLORREF grip = WVPColorManager()->GetColor(wvpColorGripper);
    // In a bar 20 high the runs lie on rows 4, 6 and so on up to 16, since y must stay below 17.
    for (int y = rc.top + kGripTop; y < rc.bottom - kGripBottom; y += 2)
        DrawHorizontalLine(dc, rc.right - kGripInset, y, kGripLength, grip);
    // The caption ends where the grip begins, so long text cannot be laid out across it.
    rc.right -= kGripInset;
    m_pPaintManager->DrawItemCaption(dc, item, rc, TRUE);
}

int CWVPTabPaintManager::CAppearanceSetVisio::GetSupportedColorSets()
{
    return kVisioColorSets;
}
