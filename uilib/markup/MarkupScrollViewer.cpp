/*
 * Shows one content element through a viewport and moves it by pixel offsets. Measuring decides
 * which bars are wanted, and makes or drops them with the gripper. Arranging then turns the
 * measured sizes into each bar's range, pulls back offsets that have become too large and places
 * the content at the negative offsets. Bar commands and the wheel end in SetScrollOffset, which
 * clamps against the bar's range, stores the offset and asks for a new arrange. The limits are
 * therefore those of the last arrange.
 */
#include "uilib/markup/MarkupScrollViewer.h"

#include <algorithm>

#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupLayoutMath.h"
#include "uilib/markup/MarkupScrollBar.h"
#include "uilib/markup/MarkupScrollBarGripper.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"

namespace
{

// An element made for the viewer: through its context when it has one, so that it can redraw.
CWVPMarkupObject* CreatePart(CWVPMarkupContext* context, CWVPMarkupType* type)
{
    return context ? context->CreateObject(type) : type->CreateObject();
}
} // namespace

CWVPMarkupScrollViewer::CWVPMarkupScrollViewer()
    : m_pVerticalBar(nullptr), m_pHorizontalBar(nullptr), m_pGripper(nullptr), m_nHorizontalOffset(0),
      m_nVerticalOffset(0)
{
    // The content is arranged at negative positions and may be larger than the viewport; clipping
    // keeps the scrolled-out parts from showing.
    SetValue(s_pClipToBoundsProperty, CWVPMarkupBool::CreateTrueValue());
}

CWVPMarkupScrollViewer::~CWVPMarkupScrollViewer()
{
    // Both bars go first: UpdateGripper drops the gripper only once it no longer finds the pair.
    DropBar(m_pVerticalBar, m_nVerticalOffset);
    DropBar(m_pHorizontalBar, m_nHorizontalOffset);
    UpdateGripper();
}

// Null means there is nothing to show; callers check for it.
CWVPMarkupUIElement* CWVPMarkupScrollViewer::GetContent() const
{
    return MarkupCast<CWVPMarkupUIElement>(GetValue(s_pContentProperty));
}

// Any value other than orientationVertical selects the horizontal bar, as in GetScrollOffset and
// SetScrollOffset.
CWVPMarkupScrollBar* CWVPMarkupScrollViewer::GetScrollBar(int orientation) const
{
    return orientation == orientationVertical ? m_pVerticalBar : m_pHorizontalBar;
}

// Counts the same four slots that GetVisualChild walks; a new kind of child has to be added to
// both.
int CWVPMarkupScrollViewer::GetVisualChildrenCount() const
{
    return (GetContent() ? 1 : 0) + (m_pVerticalBar ? 1 : 0) + (m_pHorizontalBar ? 1 : 0) + (m_pGripper ? 1 : 0);
}

CWVPMarkupVisual* CWVPMarkupScrollViewer::GetVisualChild(int index) const
{
    // The order is fixed, but empty slots take no index: with content and only a horizontal bar,
    // index 1 is that bar.
    CWVPMarkupVisual* children[] = {GetContent(), m_pVerticalBar, m_pHorizontalBar, m_pGripper};
    for (CWVPMarkupVisual* child : children)
    {
        if (!child)
            continue;
        if (index-- == 0)
            return child;
    }
    return nullptr;
}

// An existing bar is reused, so repeated measuring keeps the same object. The slot is a reference
// to the member, which is filled here.
CWVPMarkupScrollBar* CWVPMarkupScrollViewer::EnsureBar(CWVPMarkupScrollBar*& slot, int orientation)
{
    if (!slot)
    {
        slot = static_cast<CWVPMarkupScrollBar*>(CreatePart(m_pContext, CWVPMarkupScrollBar::Type()));
        slot->SetOrientation(orientation);
        slot->SetLogicalParent(this);
    }
    return slot;
}

void CWVPMarkupScrollViewer::DropBar(CWVPMarkupScrollBar*& slot, int& offset)
{
    // The offset is reset even when there was no bar, since without one the content has to sit at
    // its origin.
    offset = 0;
    if (!slot)
        return;
    CWVPMarkupUIElement* element = slot;
    // The slot is emptied before the child is taken out, so that GetVisualChild no longer returns
    // the bar while that happens.
    slot = nullptr;
    MarkupReplaceChild(this, element, nullptr);
}

// Keeps the rule that a gripper exists exactly when both bars do. It has to run after both bars
// have been decided.
void CWVPMarkupScrollViewer::UpdateGripper()
{
    const BOOL wanted = m_pVerticalBar && m_pHorizontalBar;
    if (wanted && !m_pGripper)
    {
        m_pGripper =
            static_cast<CWVPMarkupScrollBarGripper*>(CreatePart(m_pContext, CWVPMarkupScrollBarGripper::Type()));
        m_pGripper->SetLogicalParent(this);
    }
    else if (!wanted && m_pGripper)
    {
        CWVPMarkupUIElement* element = m_pGripper;
        m_pGripper = nullptr;
        MarkupReplaceChild(this, element, nullptr);
    }
}

SIZE CWVPMarkupScrollViewer::MeasureOverride(CWVPMarkupDrawingContext* dc, int W, int H)
{
    CWVPMarkupUIElement* content = GetContent();
    if (!content)
        return {0, 0};
    // An unset property counts as Visible for the vertical bar and as Disabled for the horizontal
    // one.
    const int vertical = CWVPMarkupEnum::ValueOf(GetValue(s_pVerticalScrollBarVisibilityProperty), visibilityVisible);
    const int horizontal =
        CWVPMarkupEnum::ValueOf(GetValue(s_pHorizontalScrollBarVisibilityProperty), visibilityDisabled);
    // With horizontal scrolling disabled the content must make do with the viewport's width;
    // otherwise it may be as wide as it likes.
    int contentWidth = horizontal != visibilityDisabled ? CWVPMarkupUIElement::kUnbounded : W;
    int contentHeight = H;
    int barWidth = 0, barHeight = 0;

    if (vertical == visibilityDisabled)
        DropBar(m_pVerticalBar, m_nVerticalOffset);
    else
    {
        BOOL needed = vertical == visibilityVisible;
        if (!needed)
        {
            // Auto needs a trial measure at unlimited height. With H = 100, a content 250 high
            // gets a bar and one exactly 100 high does not.
            content->Measure(dc, contentWidth, CWVPMarkupUIElement::kUnbounded);
            needed = H < content->GetDesiredSize().cy;
        }
        // Holds with or without a bar: only Disabled limits the content's height.
        contentHeight = CWVPMarkupUIElement::kUnbounded;
        if (needed)
        {
            CWVPMarkupScrollBar* bar = EnsureBar(m_pVerticalBar, orientationVertical);
            bar->Measure(dc, W, H);
            barWidth = bar->GetDesiredSize().cx;
            // With W = 200 and a bar 17 wide, the content gets 183. An unlimited width must stay
            // the exact kUnbounded value, so nothing is taken off it.
            if (contentWidth != CWVPMarkupUIElement::kUnbounded)
                contentWidth = (std::max)(contentWidth - barWidth, 0);
        }
        else
            DropBar(m_pVerticalBar, m_nVerticalOffset);
    }

    BOOL horizontalNeeded = horizontal == visibilityVisible;
    if (horizontal == visibilityAuto)
    {
        // This comes after the vertical bar's decision because that bar narrows the view: with W =
        // 200 and a bar of 17, a content 190 wide needs a horizontal bar, as 183 < 190.
        content->Measure(dc, contentWidth, contentHeight);
        horizontalNeeded = MarkupSubtractSize(W, barWidth) < content->GetDesiredSize().cx;
    }
    if (horizontalNeeded)
    {
        CWVPMarkupScrollBar* bar = EnsureBar(m_pHorizontalBar, orientationHorizontal);
        bar->Measure(dc, W, H);
        barHeight = bar->GetDesiredSize().cy;
        if (contentHeight != CWVPMarkupUIElement::kUnbounded)
            contentHeight = (std::max)(contentHeight - barHeight, 0);
    }
    else
        DropBar(m_pHorizontalBar, m_nHorizontalOffset);
    UpdateGripper();

    // The trial measures may have used other limits than the final ones, so the content is
    // measured once more; ArrangeOverride reads the size this leaves.
    content->Measure(dc, contentWidth, contentHeight);
    const SIZE desired = content->GetDesiredSize();
    // The content of an unlimited width can be as wide as the largest integer: the bar's width
    // is added without overflowing.
    return {(std::min)(W, MarkupAddSize(barWidth, desired.cx)), (std::min)(H, MarkupAddSize(barHeight, desired.cy))};
}

SIZE CWVPMarkupScrollViewer::ArrangeOverride(int W, int H)
{
    // Relies on MeasureOverride having run: it settled which bars exist and measured them.
    const int barWidth = m_pVerticalBar ? m_pVerticalBar->GetDesiredSize().cx : 0;
    const int barHeight = m_pHorizontalBar ? m_pHorizontalBar->GetDesiredSize().cy : 0;
    const int viewWidth = (std::max)(W - barWidth, 0);
    const int viewHeight = (std::max)(H - barHeight, 0);
    CWVPMarkupUIElement* content = GetContent();
    const SIZE extent = content ? content->GetDesiredSize() : SIZE{0, 0};

    // A bar's range runs over the content's extent with the viewport as its page; an offset that
    // the content no longer reaches moves back so that the content's end meets the viewport's.
    struct Axis
    {
        CWVPMarkupScrollBar* bar;
        // Points at the viewer's own member, so that the correction below is stored.
        int* offset;
        int extent;
        int view;
        RECT rect;
    } axes[] = {
        {m_pVerticalBar, &m_nVerticalOffset, (int)extent.cy, viewHeight, {W - barWidth, 0, W, viewHeight}},
        {m_pHorizontalBar, &m_nHorizontalOffset, (int)extent.cx, viewWidth, {0, H - barHeight, viewWidth, H}},
    };
    for (Axis& axis : axes)
    {
        if (!axis.bar)
            continue;
        int& offset = *axis.offset;
        // With extent 300, view 100 and offset 250, 300 < 350 moves the offset back to 200; with
        // extent 80 it becomes 0. The sum is made in 64 bits so that it can't overflow.
        if (offset > 0 && axis.extent < (long long)axis.view + offset)
            offset = (std::max)(axis.extent - axis.view, 0);
        // nMax is the last pixel and not the count, hence extent - 1. An empty content gives -1,
        // which GetScrollLimit raises to 0.
        SCROLLINFO range = {sizeof(SCROLLINFO), SIF_ALL, 0, axis.extent - 1, (UINT)axis.view, offset, 0};
        axis.bar->SetScrollInfo(range);
        axis.bar->Arrange(axis.rect);
    }
    if (m_pGripper)
        m_pGripper->Arrange({W - barWidth, H - barHeight, W, H});
    if (content)
    {
        const int left = -m_nHorizontalOffset, top = -m_nVerticalOffset;
        // The content gets at least the whole viewport, so a smaller one can fill it. At offset
        // 200 its top lies at -200.
        content->Arrange({left, top, MarkupAddSize(left, (std::max)(viewWidth, (int)extent.cx)),
                          MarkupAddSize(top, (std::max)(viewHeight, (int)extent.cy))});
    }
    return {W, H};
}

int CWVPMarkupScrollViewer::GetScrollOffset(int orientation) const
{
    return orientation == orientationVertical ? m_nVerticalOffset : m_nHorizontalOffset;
}

// The last position still shows a full page: extent 300 with page 100 gives 299 - 99 = 200. When
// the page exceeds the extent the result would be negative, and 0 is returned.
int CWVPMarkupScrollViewer::GetScrollLimit(int orientation) const
{
    const CWVPMarkupScrollBar* bar = GetScrollBar(orientation);
    if (!bar)
        return 0;
    const SCROLLINFO& range = bar->GetScrollInfo();
    long long limit = range.nMax;
    if (range.nPage >= 2)
        limit -= (long long)range.nPage - 1;
    return MarkupSaturate((std::max)(limit, 0LL));
}

void CWVPMarkupScrollViewer::SetScrollOffset(int orientation, int offset)
{
    offset = (std::max)(0, (std::min)(offset, GetScrollLimit(orientation)));
    int& stored = orientation == orientationVertical ? m_nVerticalOffset : m_nHorizontalOffset;
    if (stored == offset)
        return;
    stored = offset;
    // An arrange is enough, since it passes the offset to both the bar and the content; no size
    // has changed.
    InvalidateArrange();
}

// Works out a target from the bar's current range and leaves storing it to SetScrollOffset.
// Without a bar, position, page and limit are all 0.
void CWVPMarkupScrollViewer::Scroll(int orientation, int command, int thumbPosition)
{
    const CWVPMarkupScrollBar* bar = GetScrollBar(orientation);
    const int position = bar ? bar->GetScrollInfo().nPos : 0;
    const int page = bar ? MarkupSaturate(bar->GetScrollInfo().nPage) : 0;
    const int limit = GetScrollLimit(orientation);
    int target = position;
    switch (command)
    {
    case SB_LINEUP:
        target = position > kLineStep ? position - kLineStep : 0;
        break;
    case SB_LINEDOWN:
        target = (std::min)(MarkupAddSize(position, kLineStep), limit);
        break;
    case SB_PAGEUP:
        target = (std::max)(MarkupSubtractSize(position, page), 0);
        break;
    case SB_PAGEDOWN:
        target = (std::min)(MarkupAddSize(position, page), limit);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Taken as given; SetScrollOffset brings it into range.
        target = thumbPosition;
        break;
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        target = limit;
        break;
    // Other commands, such as SB_ENDSCROLL, keep the bar's position as the target.
    default:
        break;
    }
    SetScrollOffset(orientation, target);
}

void CWVPMarkupScrollViewer::OnMouseWheel(CWVPMarkupMouseWheelEventArgs* args)
{
    // Only the sign of the delta counts: each event moves one kWheelStep, downwards for a negative
    // delta. It starts from the stored offset, so several events add up even before the next
    // arrange.
    if (args->m_nDelta < 0)
        SetScrollOffset(orientationVertical, MarkupAddSize(m_nVerticalOffset, kWheelStep));
    else if (args->m_nDelta > 0)
        SetScrollOffset(orientationVertical, MarkupSubtractSize(m_nVerticalOffset, kWheelStep));
    args->m_bHandled = TRUE;
}

namespace
{
typedef CWVPMarkupDependencyProperty Property;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupScrollViewer, kTypeScrollViewer)
Property* CWVPMarkupScrollViewer::s_pVerticalScrollBarVisibilityProperty;
Property* CWVPMarkupScrollViewer::s_pHorizontalScrollBarVisibilityProperty;

// No default is given for either property, so MeasureOverride's fallbacks apply. A change calls
// for a new measure because that is where bars are made and dropped.
void CWVPMarkupScrollViewer::RegisterProperties()
{
    s_pVerticalScrollBarVisibilityProperty = Property::Register(
        L"VerticalScrollBarVisibility", CWVPMarkupEnum::Type(), Type(),
        new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertScrollBarVisibility, MetadataAffectsMeasure));
    s_pHorizontalScrollBarVisibilityProperty = Property::Register(
        L"HorizontalScrollBarVisibility", CWVPMarkupEnum::Type(), Type(),
        new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertScrollBarVisibility, MetadataAffectsMeasure));
}
