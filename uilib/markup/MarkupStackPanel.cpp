/*
 * Lays out children in one column or row in two passes that share one rule for direction.
 * Measuring adds up the children's lengths along the stack and keeps the largest size across it;
 * arranging then reads back those desired sizes, so it has to follow a measure.
 */
#include "uilib/markup/MarkupStackPanel.h"

#include "uilib/markup/MarkupElements.h"
#include <algorithm>

#include "uilib/markup/MarkupLayoutMath.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"

namespace
{
const int kHorizontal = 0;
const int kVertical = 1;
} // namespace

BOOL CWVPMarkupStackPanel::IsVertical() const
{
    // Any value but kHorizontal counts as vertical, and so does an unset one, through the
    // fallback.
    return CWVPMarkupEnum::ValueOf(GetValue(s_pOrientationProperty), kVertical) != kHorizontal;
}

SIZE CWVPMarkupStackPanel::MeasureOverride(CWVPMarkupDrawingContext* dc, int W, int H)
{
    BOOL vertical = IsVertical();
    int across = 0, along = 0;
    for (int i = 0; i < GetVisualChildrenCount(); ++i)
    {
        CWVPMarkupUIElement* child = GetChildElement(i);
        if (!child)
            continue;
        // The stack direction is offered as unbounded, so a child reports its natural length
        // there.
        if (vertical)
            child->Measure(dc, W, kUnbounded);
        else
            child->Measure(dc, kUnbounded, H);
        SIZE size = child->GetDesiredSize();
        across = (std::max)(across, (int)(vertical ? size.cx : size.cy));
        along = MarkupAddSize(along, vertical ? size.cy : size.cx);
    }
    // Vertical children of 50x20 and 80x30 give {80, 50}; horizontal ones give {130, 30}.
    return vertical ? SIZE{across, along} : SIZE{along, across};
}

SIZE CWVPMarkupStackPanel::ArrangeOverride(int W, int H)
{
    BOOL vertical = IsVertical();
    int position = 0;
    for (int i = 0; i < GetVisualChildrenCount(); ++i)
    {
        CWVPMarkupUIElement* child = GetChildElement(i);
        if (!child)
            continue;
        SIZE size = child->GetDesiredSize();
        int end = MarkupAddSize(position, vertical ? size.cy : size.cx);
        // A child wider than the panel keeps its own width rather than being squeezed: with W =
        // 60, the 80x30 child after a 20 high one gets {0, 20, 80, 50}.
        if (vertical)
            child->Arrange({0, position, (std::max)((int)size.cx, W), end});
        else
            child->Arrange({position, 0, end, (std::max)((int)size.cy, H)});
        position = end;
    }
    return {W, H};
}

namespace
{
typedef CWVPMarkupDependencyProperty Property;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupStackPanel, kTypeStackPanel)
Property* CWVPMarkupStackPanel::s_pOrientationProperty;

void CWVPMarkupStackPanel::RegisterProperties()
{
    s_pOrientationProperty =
        Property::Register(L"Orientation", CWVPMarkupEnum::Type(), Type(),
                           new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertOrientation, MetadataAffectsMeasure));
}
