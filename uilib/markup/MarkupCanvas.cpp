/*
 * Children are measured without a limit, and each is then arranged at the size it asked for, at a
 * position worked out from the edge properties attached to it. The panel's own size does not
 * shrink a child; it matters only as the extent from which a right or bottom edge is counted back.
 * Measuring has to come first, because both the arrange pass and the reach calculation read the
 * desired sizes it leaves in the children. The two axes are resolved independently by the same
 * helper.
 */
#include "uilib/markup/MarkupCanvas.h"

#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupLayoutMath.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"

#include <algorithm>

namespace
{
// The start of a child along one axis: the near edge when set, else the far edge less the child.
int Place(CWVPMarkupUIElement* child, CWVPMarkupDependencyProperty* nearEdge, CWVPMarkupDependencyProperty* farEdge,
          int extent, int size)
{
    // The test is for a value being present, not for it being non-zero: a near edge set to 0 still
    // wins, and the far edge is then ignored.
    if (CWVPMarkupObject* value = child->GetValue(nearEdge))
        return CWVPMarkupInt::ValueOf(value, 0);
    // With an extent of 200, a far edge of 10 and a size of 50, the child starts at 200 - 10 - 50
    // = 140.
    if (CWVPMarkupObject* value = child->GetValue(farEdge))
        return MarkupSubtractSize(MarkupSubtractSize(extent, CWVPMarkupInt::ValueOf(value, 0)), size);
    return 0;
}
} // namespace

SIZE CWVPMarkupCanvas::MeasureOverride(CWVPMarkupDrawingContext* dc, int W, int H)
{
    // Unbounded room lets each child report its natural size, whatever the canvas itself was
    // offered.
    for (int i = 0; i < GetVisualChildrenCount(); ++i)
        if (CWVPMarkupUIElement* child = GetChildElement(i))
            child->Measure(dc, kUnbounded, kUnbounded);
    return {W, H};
}

SIZE CWVPMarkupCanvas::GetChildrenReach() const
{
    SIZE reach = {0, 0};
    for (int i = 0; i < GetVisualChildrenCount(); ++i)
    {
        CWVPMarkupUIElement* child = GetChildElement(i);
        if (!child)
            continue;
        const SIZE size = child->GetDesiredSize();
        // Unset and negative positions both count as 0, so a child 50 wide at -10 gives a reach of
        // 50 although it is arranged to end at 40. Right and Bottom play no part, since they need
        // an extent to count back from.
        const int x = std::max(CWVPMarkupInt::ValueOf(child->GetValue(s_pLeftProperty), 0), 0);
        const int y = std::max(CWVPMarkupInt::ValueOf(child->GetValue(s_pTopProperty), 0), 0);
        reach.cx = std::max<LONG>(reach.cx, MarkupAddSize(x, size.cx));
        reach.cy = std::max<LONG>(reach.cy, MarkupAddSize(y, size.cy));
    }
    return reach;
}

SIZE CWVPMarkupCanvas::ArrangeOverride(int W, int H)
{
    for (int i = 0; i < GetVisualChildrenCount(); ++i)
    {
        CWVPMarkupUIElement* child = GetChildElement(i);
        if (!child)
            continue;
        SIZE size = child->GetDesiredSize();
        int x = Place(child, s_pLeftProperty, s_pRightProperty, W, size.cx);
        int y = Place(child, s_pTopProperty, s_pBottomProperty, H, size.cy);
        // Arrange takes edges, not a width and height: a child 50 wide placed at 140 gets 140 to
        // 190.
        child->Arrange({x, y, MarkupAddSize(x, size.cx), MarkupAddSize(y, size.cy)});
    }
    return {W, H};
}

namespace
{
typedef CWVPMarkupDependencyProperty Property;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupCanvas, kTypeCanvas)
Property* CWVPMarkupCanvas::s_pTopProperty;
Property* CWVPMarkupCanvas::s_pRightProperty;
Property* CWVPMarkupCanvas::s_pLeftProperty;
Property* CWVPMarkupCanvas::s_pBottomProperty;

void CWVPMarkupCanvas::RegisterProperties()
{
    // The edges are attached properties because they are set on the children, not on the canvas.
    // No default is given here; Place relies on an unset edge reading as null to tell it from a 0.
    s_pTopProperty = Property::RegisterAttached(L"Top", CWVPMarkupInt::Type(), Type());
    s_pRightProperty = Property::RegisterAttached(L"Right", CWVPMarkupInt::Type(), Type());
    s_pLeftProperty = Property::RegisterAttached(L"Left", CWVPMarkupInt::Type(), Type());
    s_pBottomProperty = Property::RegisterAttached(L"Bottom", CWVPMarkupInt::Type(), Type());
}
