/*
 * Lays out and paints a framed, padded box around one optional child. Measuring adds border and
 * padding to the size the child wants, arranging takes the same insets off again, and rendering
 * paints the frame edges and then the area inside them. These steps read their insets through
 * GetThickness, so an unset property counts as zero. RegisterProperties has to run first, because
 * the lookups go through the property pointers it fills.
 */
#include "uilib/markup/MarkupBorder.h"

#include "uilib/markup/MarkupElements.h"
#include <algorithm>

#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupDrawingContext.h"
#include "uilib/markup/MarkupLayoutMath.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"

// Yields the zero thickness when the cast gives null, so callers use the result without a check.
// They must not release it.
const CWVPMarkupThickness* CWVPMarkupBorder::GetThickness(CWVPMarkupDependencyProperty* property) const
{
    const CWVPMarkupThickness* value = MarkupCast<CWVPMarkupThickness>(GetValue(property));
    return value ? value : CWVPMarkupThickness::GetZero();
}

SIZE CWVPMarkupBorder::MeasureOverride(CWVPMarkupDrawingContext* dc, int W, int H)
{
    const CWVPMarkupThickness* border = GetThickness(s_pBorderThicknessProperty);
    const CWVPMarkupThickness* padding = GetThickness(s_pPaddingProperty);
    // Widening the first operand makes the whole sum run in 64 bits; large insets could otherwise
    // overflow before they are saturated.
    int eh = MarkupSaturate((long long)border->m_nLeft + border->m_nRight + padding->m_nLeft + padding->m_nRight);
    int ev = MarkupSaturate((long long)border->m_nTop + border->m_nBottom + padding->m_nTop + padding->m_nBottom);
    if (!m_pChild)
        return {eh, ev};
    // With a border of 1 and a padding of 4 on each side, eh is 10: a width of 100 offers the
    // child 90, and a child wanting 50 gives 60. Insets larger than the space offer 0 instead of a
    // negative size.
    m_pChild->Measure(dc, (std::max)(MarkupSubtractSize(W, eh), 0), (std::max)(MarkupSubtractSize(H, ev), 0));
    SIZE child = m_pChild->GetDesiredSize();
    return {MarkupAddSize(child.cx, eh), MarkupAddSize(child.cy, ev)};
}

SIZE CWVPMarkupBorder::ArrangeOverride(int W, int H)
{
    if (m_pChild)
    {
        RECT inner = CWVPMarkupThickness::DeflateRect({0, 0, W, H}, GetThickness(s_pBorderThicknessProperty));
        m_pChild->Arrange(CWVPMarkupThickness::DeflateRect(inner, GetThickness(s_pPaddingProperty)));
    }
    return {W, H};
}

void CWVPMarkupBorder::OnRender(CWVPMarkupDrawingContext* dc)
{
    int w = m_szRender.cx, h = m_szRender.cy;
    if (w < 1 || h < 1)
        return;
    const CWVPMarkupThickness* t = GetThickness(s_pBorderThicknessProperty);
    CWVPMarkupBrush* frame = MarkupCast<CWVPMarkupBrush>(GetValue(s_pBorderBrushProperty));
    if (frame)
    {
        // The side edges take the full height and the top and bottom edges the full width, so they
        // overlap in the corners. Each edge is a separate fill, so a gradient frame brush runs its
        // gradient over each edge anew.
        if (t->m_nLeft > 0)
            dc->FillRect(frame, {0, 0, t->m_nLeft, h});
        if (t->m_nRight > 0)
            dc->FillRect(frame, {w - t->m_nRight, 0, w, h});
        if (t->m_nTop > 0)
            dc->FillRect(frame, {0, 0, w, t->m_nTop});
        if (t->m_nBottom > 0)
            dc->FillRect(frame, {0, h - t->m_nBottom, w, h});
    }
    CWVPMarkupBrush* background = MarkupCast<CWVPMarkupBrush>(GetValue(s_pBackgroundProperty));
    // The background stays inside the frame and is skipped when opposite edges meet or overlap.
    if (background && w - t->m_nRight > t->m_nLeft && h - t->m_nBottom > t->m_nTop)
        dc->FillRect(background, {t->m_nLeft, t->m_nTop, w - t->m_nRight, h - t->m_nBottom});
}

CWVPMarkupInputElement* CWVPMarkupBorder::InputHitTestCore(POINT)
{
    // The point is ignored: without a background the border itself is not hit, not even on its
    // frame.
    return GetValue(s_pBackgroundProperty) ? this : nullptr;
}

namespace
{
typedef CWVPMarkupDependencyProperty Property;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupBorder, kTypeBorder)
Property* CWVPMarkupBorder::s_pBackgroundProperty;
Property* CWVPMarkupBorder::s_pPaddingProperty;
Property* CWVPMarkupBorder::s_pBorderThicknessProperty;
Property* CWVPMarkupBorder::s_pBorderBrushProperty;

void CWVPMarkupBorder::RegisterProperties()
{
    CWVPMarkupType* t = Type();
    s_pBackgroundProperty = Property::Register(L"Background", CWVPMarkupBrush::Type(), t,
                                               new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsRender));
    s_pPaddingProperty =
        Property::Register(L"Padding", CWVPMarkupThickness::Type(), t,
                           new CWVPMarkupPropertyMetadata(CWVPMarkupThickness::GetZero(), MetadataAffectsMeasure));
    s_pBorderThicknessProperty =
        Property::Register(L"BorderThickness", CWVPMarkupThickness::Type(), t,
                           new CWVPMarkupPropertyMetadata(CWVPMarkupThickness::GetZero(), MetadataAffectsMeasure));
    s_pBorderBrushProperty = Property::Register(L"BorderBrush", CWVPMarkupBrush::Type(), t,
                                                new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsRender));
}
