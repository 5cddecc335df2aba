/*
 * Breaks children into lines and places them, working in lengths along the flow and thicknesses
 * across it, so that rows and columns share one algorithm. MeasureOverride and ArrangeOverride
 * both run Flow, which takes its cells from GetCell; only the arrange pass hands it ArrangeLine to
 * position each finished line. Children must be measured first, because cells depend on their
 * desired sizes.
 */
#include "uilib/markup/MarkupWrapPanel.h"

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
const int kWrapHorizontal = 0;
// Any negative item size counts as not set.
const int kNoItemSize = -1;
} // namespace

BOOL CWVPMarkupWrapPanel::IsHorizontal() const
{
    return CWVPMarkupEnum::ValueOf(GetValue(s_pOrientationProperty), kWrapHorizontal) == kWrapHorizontal;
}

// A set item size replaces the desired one. With ItemWidth 80 and a desired size of 50 by 20, the
// cell is (80, 20) in rows and (20, 80) in columns.
SIZE CWVPMarkupWrapPanel::GetCell(CWVPMarkupUIElement* child) const
{
    SIZE desired = child->GetDesiredSize();
    int itemWidth = CWVPMarkupInt::ValueOf(GetValue(s_pItemWidthProperty), kNoItemSize);
    int itemHeight = CWVPMarkupInt::ValueOf(GetValue(s_pItemHeightProperty), kNoItemSize);
    int w = itemWidth >= 0 ? itemWidth : desired.cx;
    int h = itemHeight >= 0 ? itemHeight : desired.cy;
    return IsHorizontal() ? SIZE{w, h} : SIZE{h, w};
}

// With limit 100 and cells (60, 10), (30, 20) and (40, 15), the first two fill 90 and the third
// would reach 130, so it starts a new line. The result is longest 90 and thickness 20 + 15 = 35.
SIZE CWVPMarkupWrapPanel::Flow(int limit, LineFunction onLine)
{
    int used = 0, thick = 0, before = 0, longest = 0, first = 0;
    int count = GetVisualChildrenCount();
    for (int i = 0; i < count; ++i)
    {
        CWVPMarkupUIElement* child = GetChildElement(i);
        if (!child)
            continue;
        SIZE cell = GetCell(child);
        // An exact fit stays on the line. A cell longer than the limit still gets placed, on a
        // line of its own; if it is the very first, an empty line of zero thickness is closed
        // before it.
        if (MarkupAddSize(used, cell.cx) > limit)
        {
            if (onLine)
                (this->*onLine)(first, i, before, thick);
            longest = (std::max)(longest, used);
            before = MarkupAddSize(before, thick);
            used = cell.cx;
            thick = cell.cy;
            first = i;
        }
        else
        {
            used = MarkupAddSize(used, cell.cx);
            thick = (std::max)(thick, (int)cell.cy);
        }
    }
    // The loop closes a line only when the next one starts, so the last line is reported here.
    if (onLine)
        (this->*onLine)(first, count, before, thick);
    longest = (std::max)(longest, used);
    return {longest, MarkupAddSize(before, thick)};
}

SIZE CWVPMarkupWrapPanel::MeasureOverride(CWVPMarkupDrawingContext* dc, int W, int H)
{
    int itemWidth = CWVPMarkupInt::ValueOf(GetValue(s_pItemWidthProperty), kNoItemSize);
    int itemHeight = CWVPMarkupInt::ValueOf(GetValue(s_pItemHeightProperty), kNoItemSize);
    for (int i = 0; i < GetVisualChildrenCount(); ++i)
        if (CWVPMarkupUIElement* child = GetChildElement(i))
            child->Measure(dc, itemWidth >= 0 ? itemWidth : W, itemHeight >= 0 ? itemHeight : H);
    BOOL horizontal = IsHorizontal();
    SIZE flow = Flow(horizontal ? W : H, nullptr);
    // Swaps length and thickness back into width and height for columns.
    return horizontal ? flow : SIZE{flow.cy, flow.cx};
}

SIZE CWVPMarkupWrapPanel::ArrangeOverride(int W, int H)
{
    // Lines are broken again for the final size, which may differ from the measured one.
    Flow(IsHorizontal() ? W : H, &CWVPMarkupWrapPanel::ArrangeLine);
    return {W, H};
}

void CWVPMarkupWrapPanel::ArrangeLine(int first, int end, int offset, int thick)
{
    BOOL horizontal = IsHorizontal();
    int position = 0;
    int crossEnd = MarkupAddSize(offset, thick);
    for (int i = first; i < end; ++i)
    {
        CWVPMarkupUIElement* child = GetChildElement(i);
        if (!child)
            continue;
        int next = MarkupAddSize(position, GetCell(child).cx);
        if (horizontal)
            child->Arrange({position, offset, next, crossEnd});
        else
            child->Arrange({offset, position, crossEnd, next});
        position = next;
    }
}

namespace
{
typedef CWVPMarkupDependencyProperty Property;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupWrapPanel, kTypeWrapPanel)
Property* CWVPMarkupWrapPanel::s_pOrientationProperty;
Property* CWVPMarkupWrapPanel::s_pItemHeightProperty;
Property* CWVPMarkupWrapPanel::s_pItemWidthProperty;

void CWVPMarkupWrapPanel::RegisterProperties()
{
    // Orientation needs a converter because CWVPMarkupEnum does not override ConvertFrom, while
    // CWVPMarkupInt reads its own text. All three properties change cells or line breaks, hence
    // the measure flag.
    s_pOrientationProperty =
        Property::Register(L"Orientation", CWVPMarkupEnum::Type(), Type(),
                           new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertOrientation, MetadataAffectsMeasure));
    s_pItemHeightProperty = Property::Register(L"ItemHeight", CWVPMarkupInt::Type(), Type(),
                                               new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsMeasure));
    s_pItemWidthProperty = Property::Register(L"ItemWidth", CWVPMarkupInt::Type(), Type(),
                                              new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsMeasure));
}
