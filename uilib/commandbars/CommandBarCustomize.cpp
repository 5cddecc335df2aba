// The command bar as a drop target of controls dragged in customize mode: where a control would
// land, the drop mark that shows it, the insertion, and the right click on a control.
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/CustomizeDropSource.h"
#include "uilib/commandbars/CustomizeWindow.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DCGuards.h"

#include <climits>
#include <cstdlib>

namespace
{
// The thickness of the drop mark, and the distance a drop on the control itself must move before
// it changes the control's group separator.
const int kDropMarkSize = 6;
const int kDropOnItselfSlop = 4;
// The colour the mark is inverted with (the colour manager's slot of the button face).
const UINT kDropMarkColor = COLOR_BTNFACE;
// PatBlt's PATINVERT.
const DWORD kPatInvert = 0x5A0049;
} // namespace

// Picks the visible, movable control whose middle is nearest to the point along the bar's
// direction; the side of the middle decides between before and after. A control from x 10 to 50
// has its middle at 30, so a point at 35 gives after. Both the drag-over and the drop call this,
// so a control lands where the mark showed. index stays -1 when no control qualifies.
void CWVPCommandBar::CalcDropPosition(CWVPControl* pDragged, CPoint pt, CRect& rcMark, int& index, BOOL& after)
{
    const BOOL vertical = m_barPosition == wvpBarLeft || m_barPosition == wvpBarRight || m_barType == wvpBarTypePopup;
    rcMark.SetRectEmpty();
    index = -1;
    after = FALSE;
    CWVPControl* pBest = nullptr;
    int nearest = INT_MAX;
    const int count = GetControlCount();
    for (int i = 0; i < count; ++i)
    {
        CWVPControl* pControl = GetControl(i);
        if (!pControl->IsVisible(0) || !pControl->IsCustomizeMovable())
            continue;
        const CRect rc = pControl->GetRect();
        if (m_bWrapped)
        {
            // Only the row (or column) under the point takes part.
            if (vertical ? (pt.x < rc.left || pt.x > rc.right) : (pt.y < rc.top || pt.y > rc.bottom))
                continue;
        }
        else if (pControl->GetWrap())
        {
            // A control that starts a new row (or column, which the layout adds to the right):
            // the point lies before it, or the search starts again in its row.
            if (vertical ? pt.x < rc.left : pt.y < rc.top)
                break;
            // Forgets the distances of the earlier row, so that this control replaces any
            // candidate from there however near that was.
            nearest = INT_MAX;
        }
        const int distance =
            vertical ? std::abs((rc.top + rc.bottom) / 2 - pt.y) : std::abs((rc.left + rc.right) / 2 - pt.x);
        if (distance < nearest)
        {
            nearest = distance;
            pBest = pControl;
        }
    }
    m_bDropMarkHorizontal = FALSE;
    if (!pBest)
    {
        // With no control to go by, the mark stands at the bar's left edge. after is set so that
        // the drop computes -1 + 1 = 0 as the insert position.
        if (!IsRibbonBar() && m_hWnd)
        {
            CRect client;
            GetClientRect(&client);
            rcMark.SetRect(client.left + 2, client.top + 2, client.left + 2 + kDropMarkSize, client.bottom - 2);
            after = TRUE;
        }
        return;
    }
    index = pBest->GetIndex();
    const CRect rc = pBest->GetRect();
    // Null when the nearest control is the last one. After a control ending at x 50 the mark
    // covers 50 to 56, over the start of the next one; if there is no next one, or it begins a
    // group or a row, the mark stays inside at 44 to 50.
    CWVPControl* pNext = GetControl(index + 1);
    if (vertical)
    {
        after = (rc.top + rc.bottom) / 2 < pt.y;
        if (!after)
            rcMark.SetRect(rc.left, rc.top, rc.right, rc.top + kDropMarkSize);
        else if (pNext && !pNext->GetBeginGroup())
            rcMark.SetRect(rc.left, rc.bottom, rc.right, rc.bottom + kDropMarkSize);
        else
            rcMark.SetRect(rc.left, rc.bottom - kDropMarkSize, rc.right, rc.bottom);
        m_bDropMarkHorizontal = TRUE;
    }
    else
    {
        after = (rc.left + rc.right) / 2 < pt.x;
        if (!after)
            rcMark.SetRect(rc.left, rc.top, rc.left + kDropMarkSize, rc.bottom);
        else if (pNext && !pNext->GetBeginGroup() && !pNext->GetWrap())
            rcMark.SetRect(rc.right, rc.top, rc.right + kDropMarkSize, rc.bottom);
        else
            rcMark.SetRect(rc.right - kDropMarkSize, rc.top, rc.right, rc.bottom);
    }
    // Only the mark is dropped: index and after stay set, because OnCustomizeDrop uses them to
    // change the control's group separator.
    if (pBest == pDragged)
        rcMark.SetRectEmpty();
}

int CWVPCommandBar::OnCustomizeDragEnter(CWVPControl* pDragged, CPoint pt)
{
    m_rcDropMark.SetRectEmpty();
    return OnCustomizeDragOver(pDragged, pt);
}

int CWVPCommandBar::OnCustomizeDragOver(CWVPControl* pDragged, CPoint pt)
{
    if (!IsCustomizable() || !m_hWnd || !(GetStyle() & WS_VISIBLE))
        return wvpDropNone;
    CRect rcMark;
    int index = -1;
    BOOL after = FALSE;
    CalcDropPosition(pDragged, pt, rcMark, index, after);
    // Returned as -1 unless the control under the point sets another effect.
    int effect = -1;
    if (CWVPControl* pControl = m_pControls->HitTest(pt))
    {
        // Only a bar without a parent bar closes the tracked popups, and not while the point is on
        // the control whose popup is open.
        if (!GetParentCommandBar() && pControl->GetIndex() != m_nPopuped)
            WVPMouseManager()->CloseTrackedBars();
        pControl->OnCustomizeDragOver(pDragged, pt, effect);
    }
    if (!pDragged->IsCustomizeDragOverAvail(this))
        return wvpDropNone;
    // Stored before the redraw because DrawDropMark reads the mark from this member.
    m_rcDropMark = rcMark;
    Redraw(nullptr, TRUE);
    return effect;
}

void CWVPCommandBar::OnCustomizeDragLeave()
{
    if (m_rcDropMark.IsRectEmpty())
        return;
    m_rcDropMark.SetRectEmpty();
    Redraw(nullptr, TRUE);
}

void CWVPCommandBar::OnCustomizeDrop(CWVPControl* pDragged, int& dropEffect, CPoint ptDrop, CPoint ptDrag)
{
    if (!m_pCommandBars || !pDragged)
        return;
    CRect rcMark;
    int index = -1;
    BOOL after = FALSE;
    CalcDropPosition(pDragged, ptDrop, rcMark, index, after);
    if (index != -1 && GetControl(index) == pDragged)
    {
        // A move of 4 pixels changes nothing, one of 5 does: past the control's middle it starts a
        // group, before the middle it ends one. The first control of the bar never gets a
        // separator this way.
        if (std::abs(ptDrop.x - ptDrag.x) > kDropOnItselfSlop || std::abs(ptDrop.y - ptDrag.y) > kDropOnItselfSlop)
            pDragged->SetBeginGroup(after && index > 0);
        dropEffect = wvpDropCancel;
    }
    else
    {
        const int insertAt = after ? index + 1 : index;
        SetPopuped(-1);
        SetSelected(-1);
        BOOL beginGroup = FALSE;
        // A separator in front of the insert position passes to the new control: dropping X before
        // B in "A | B" gives "A | X B".
        if (!after)
            if (CWVPControl* pBefore = GetControl(insertAt))
                if (pBefore->GetBeginGroup())
                {
                    pBefore->SetBeginGroup(FALSE);
                    beginGroup = TRUE;
                }
        if (CWVPControl* pCopy = InsertDroppedControl(pDragged, insertAt, after))
        {
            // Set in either case, so a group flag the copy may have brought along does not
            // survive.
            pCopy->SetBeginGroup(beginGroup);
            m_pCommandBars->SetDragControl(pCopy);
        }
    }
    OnControlsChanged();
    m_rcDropMark.SetRectEmpty();
    Redraw(nullptr, TRUE);
}

// The last argument is unused here, since insertAt already counts the side of the drop.
CWVPControl* CWVPCommandBar::InsertDroppedControl(CWVPControl* pDragged, int insertAt, BOOL)
{
    return m_pControls->AddClone(pDragged, insertAt, FALSE);
}

void CWVPCommandBar::DrawDropMark(CDC* pDC)
{
    if (m_rcDropMark.IsRectEmpty())
        return;
    struct Strip
    {
        int x, y, cx, cy;
    };
    const HDC dc = pDC->GetSafeHdc();
    CWVPBrushDC brush(dc, WVPColorManager()->GetColor(kDropMarkColor));
    const int x = m_rcDropMark.left, y = m_rcDropMark.top, r = m_rcDropMark.right, b = m_rcDropMark.bottom;
    const int w = r - x, h = b - y;
    // An I-beam: two-pixel serifs at both ends of a two-pixel stem, upright between the controls
    // of a horizontal bar, lying down between those of a vertical one.
    const Strip upright[] = {
        {x, y, w, 1}, {x + 1, y + 1, w - 2, 1}, {x + 2, y + 2, 2, h - 4}, {x, b - 1, w, 1}, {x + 1, b - 2, w - 2, 1}};
    const Strip lying[] = {
        {x, y, 1, h}, {x + 1, y + 1, 1, h - 2}, {x + 2, y + 2, w - 4, 2}, {r - 1, y, 1, h}, {r - 2, y + 1, 1, h - 2}};
    // The strips must not overlap: the inversion is an XOR, so a pixel covered twice would return
    // to its old colour. For an upright mark 6 wide and 22 high the stem is 18 high, between the
    // two-row serifs.
    for (const Strip& s : m_bDropMarkHorizontal ? lying : upright)
        ::PatBlt(dc, s.x, s.y, s.cx, s.cy, kPatInvert);
}

// The control under the point gets the click first. In customize mode a movable control then
// becomes the drag control before the context menu opens, while an immovable one swallows the
// click. Other clicks get the default handling.
void CWVPCommandBar::OnRButtonDown(UINT, CPoint pt)
{
    CWVPControl* pControl = m_pControls->HitTest(pt);
    if (pControl && pControl->OnRButtonDown(pt))
        return;
    if (pControl && IsCustomizeMode() && IsCustomizable())
    {
        if (!pControl->IsVisible(0) || !pControl->IsCustomizeMovable())
            return;
        SetPopuped(-1);
        SetSelected(-1);
        m_pCommandBars->SetDragControl(pControl);
        Redraw();
        if (CWVPCustomizeWindow* pWindow = m_pCommandBars->GetDropSource()->GetCustomizeWindow())
        {
            CPoint ptScreen = pt;
            ClientToScreen(&ptScreen);
            pWindow->ShowCustomizeContextMenu(ptScreen);
        }
        return;
    }
    Default();
}
