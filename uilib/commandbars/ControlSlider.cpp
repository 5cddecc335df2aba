/*
 * Holds a range, a position and tick values, and lets the scroll base do the geometry, hit testing
 * and tracking. The base asks for the rectangle, the scroll values and the painter through the
 * overrides here, and scroll commands arrive in DoScroll, which moves the position and then tells
 * the owner. SetRange and SetPos only store and redraw, so changes made by code do not notify.
 * Both keep the position within the range.
 */
#include "uilib/commandbars/ControlSlider.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/SliderPaintManager.h"
#include "uilib/foundation/PropExchange.h"

#include <algorithm>

IMPLEMENT_SERIAL(CWVPControlSlider, CWVPControl, VERSIONABLE_SCHEMA | 0x21)

namespace
{
const int kSliderDefaultWidth = 100;
const int kDefaultMax = 100;
const int kLineStep = 1;
// A page is a fifth of the range, as with the system's track bar.
const int kPagesPerRange = 5;

// The position held to the range; a range turned upside down holds it at its minimum.
int HoldToRange(int position, int minimum, int maximum)
{
    // In a range of 0 to 100 a position of 130 becomes 100. With minimum 10 and maximum 0 the
    // inner limit is raised to 10, so the result is 10 for every position.
    return std::max(minimum, std::min(position, std::max(minimum, maximum)));
}
} // namespace

CWVPControlSlider::CWVPControlSlider() : m_nMin(0), m_nMax(kDefaultMax), m_nPos(0)
{
    m_nWidth = kSliderDefaultWidth;
    m_info.vertical = FALSE;
}

void CWVPControlSlider::SetRange(int minimum, int maximum)
{
    if (minimum == m_nMin && maximum == m_nMax)
        return;
    m_nMin = minimum;
    m_nMax = maximum;
    // A narrower range may leave the old position outside, so it is held again once both limits
    // are stored.
    m_nPos = HoldToRange(m_nPos, m_nMin, m_nMax);
    RedrawScrollBar();
}

void CWVPControlSlider::SetPos(int position)
{
    position = HoldToRange(position, m_nMin, m_nMax);
    if (position == m_nPos)
        return;
    m_nPos = position;
    RedrawScrollBar();
}

void CWVPControlSlider::SetTicks(const double* ticks, int count)
{
    // A null pointer or a count of 0 or less gives an empty range, which removes the ticks.
    m_ticks.assign(ticks, ticks + (ticks && count > 0 ? count : 0));
    RedrawScrollBar();
}

CSize CWVPControlSlider::GetSize(CDC*)
{
    CWVPScrollBarPaintManager* painter = GetScrollBarPaintManager();
    return CSize(m_nWidth, m_nHeight > 0 ? m_nHeight : (painter ? painter->m_cyHScroll : 0));
}

void CWVPControlSlider::Draw(CDC* pDC)
{
    CWVPScrollBarPaintManager* painter = GetScrollBarPaintManager();
    if (!painter)
        return;
    // A dragged thumb stands where the pointer holds it, not where its position would put it.
    if (!(m_bTracking && m_info.hitPart == WVP_HT_THUMB))
        CalculateScrollBarInfo();
    painter->DrawScrollBar(pDC, this);
}

void CWVPControlSlider::DoPropExchange(CWVPPropExchange* pPX)
{
    CWVPControl::DoPropExchange(pPX);
    long minimum = m_nMin, maximum = m_nMax, pos = m_nPos;
    WVPExchangeLong(pPX, L"Min", minimum, 0);
    WVPExchangeLong(pPX, L"Max", maximum, kDefaultMax);
    WVPExchangeLong(pPX, L"Pos", pos, 0);
    m_nMin = int(minimum);
    m_nMax = int(maximum);
    // The position is held against the limits just exchanged, so a stored value outside them is
    // pulled in. Ticks are not exchanged.
    m_nPos = HoldToRange(int(pos), m_nMin, m_nMax);
}

void CWVPControlSlider::Copy(CWVPControl* pSource, BOOL recursive)
{
    CWVPControl::Copy(pSource, recursive);
    CWVPControlSlider* pSlider = dynamic_cast<CWVPControlSlider*>(pSource);
    if (!pSlider)
        return;
    // The range must precede the position: copying position 150 of 0 to 200 into a default slider
    // would otherwise stop at 100.
    SetRange(pSlider->m_nMin, pSlider->m_nMax);
    SetPos(pSlider->m_nPos);
    m_ticks = pSlider->m_ticks;
}

CWVPControl* CWVPControlSlider::Clone(BOOL recursive)
{
    CWVPControlSlider* pClone = static_cast<CWVPControlSlider*>(RUNTIME_CLASS(CWVPControlSlider)->CreateObject());
    // The clone gets only what Copy transfers, so a new field has to be added there too.
    pClone->Copy(this, recursive);
    return pClone;
}

void CWVPControlSlider::OnClick(BOOL keyboard, CPoint pt)
{
    if (IsCustomizeMode())
    {
        CWVPControl::OnClick(keyboard, pt);
        return;
    }
    // Tracking follows the mouse, so keyboard clicks are ignored.
    if (keyboard || !GetEnabled() || !GetScrollBarPaintManager())
        return;
    // The press may run a bar's command that removes this control: keep it alive until it ends.
    InternalAddRef();
    TrackScrollBar(m_pParent, pt, FALSE);
    // This may drop the last reference, so no member may be used after it.
    InternalRelease();
}

void CWVPControlSlider::OnMouseMove(CPoint pt)
{
    // While tracking, the hit part and thumb place belong to the drag, and recalculating here
    // would disturb them.
    if (m_bTracking || !GetScrollBarPaintManager())
        return;
    CalculateScrollBarInfo();
    const int part = HitScrollBar(pt);
    // Redraws only when the pointer crosses into another part, not on each move.
    if (part == m_info.hitPart)
        return;
    m_info.hitPart = part;
    RedrawScrollBar();
}

BOOL CWVPControlSlider::IsScrollBarEnabled() const
{
    return GetEnabled();
}

CWnd* CWVPControlSlider::GetParentWindow() const
{
    return m_pParent;
}

CRect CWVPControlSlider::GetScrollBarRect()
{
    return m_rcControl;
}

void CWVPControlSlider::GetScrollInfo(SCROLLINFO* info)
{
    info->fMask = SIF_ALL;
    info->nMin = m_nMin;
    info->nMax = m_nMax;
    info->nPage = 0;
    info->nPos = m_nPos;
}

void CWVPControlSlider::DoScroll(int command, int position)
{
    // A range of 0 to 100 pages by 20; 0 to 3 would give 0, so the step is raised to 1 to keep
    // paging effective.
    const int page = std::max(1, (m_nMax - m_nMin) / kPagesPerRange);
    switch (command)
    {
    case SB_LINEUP:
        SetPos(m_nPos - kLineStep);
        break;
    case SB_LINEDOWN:
        SetPos(m_nPos + kLineStep);
        break;
    case SB_PAGEUP:
        SetPos(m_nPos - page);
        break;
    case SB_PAGEDOWN:
        SetPos(m_nPos + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        SetPos(position);
        break;
    default:
        break;
    }
    // Sent after the move, so the owner reads the new position from GetPos. It is also sent when
    // the position did not change, as at the end of the range or for commands the switch ignores.
    NotifyOwner(UINT(command));
}

void CWVPControlSlider::RedrawScrollBar()
{
    RedrawParent(FALSE);
}

CWVPScrollBarPaintManager* CWVPControlSlider::GetScrollBarPaintManager()
{
    CWVPPaintManager* paintManager = GetPaintManager();
    return paintManager ? paintManager->m_pSliderPaintManager : nullptr;
}
