/*
 * Wraps the layout of a derived element in margins, size limits and alignment. MeasureCore takes
 * the margins off the available size, applies the limits, asks MeasureOverride and adds the
 * margins back; ArrangeCore later gives ArrangeOverride its size and places the result in the
 * slot. The limits, the unclipped size and the clip flag that measuring leaves behind are read by
 * ArrangeCore and GetLayoutClip, so an element has to be measured before it is arranged.
 */
#include "uilib/markup/MarkupFrameworkElement.h"

#include <algorithm>

#include "uilib/markup/MarkupChangeScope.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupLayoutMath.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"

CWVPMarkupDependencyProperty* CWVPMarkupFrameworkElement::s_pMarginProperty;
CWVPMarkupDependencyProperty* CWVPMarkupFrameworkElement::s_pHorizontalAlignmentProperty;
CWVPMarkupDependencyProperty* CWVPMarkupFrameworkElement::s_pVerticalAlignmentProperty;
CWVPMarkupDependencyProperty* CWVPMarkupFrameworkElement::s_pWidthProperty;
CWVPMarkupDependencyProperty* CWVPMarkupFrameworkElement::s_pHeightProperty;
CWVPMarkupDependencyProperty* CWVPMarkupFrameworkElement::s_pMinWidthProperty;
CWVPMarkupDependencyProperty* CWVPMarkupFrameworkElement::s_pMinHeightProperty;
CWVPMarkupDependencyProperty* CWVPMarkupFrameworkElement::s_pMaxWidthProperty;
CWVPMarkupDependencyProperty* CWVPMarkupFrameworkElement::s_pMaxHeightProperty;
CWVPMarkupDependencyProperty* CWVPMarkupFrameworkElement::s_pTagProperty;

namespace
{
const int kNoLimit = 0x7FFFFFFF;
// An available size above this is treated as unbounded and handed on as kNoLimit, whatever the
// margins take off.
const int kUnboundedAbove = 0x3FFFFFFF;
// Also the value of an unset alignment. Left and top are 0 and need no constant, as they leave the
// offset at zero.
const int kStretch = 3;
const int kCenter = 1;
const int kFar = 2;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupFrameworkElement, kTypeFrameworkElement)

void CWVPMarkupFrameworkElement::RegisterProperties()
{
    CWVPMarkupStyle::Type()->EnsureRegistered();
    CWVPMarkupType* type = Type();
    CWVPMarkupType* intType = CWVPMarkupInt::Type();
    // Called once per property, so that each one gets a metadata object of its own.
    auto measure = [] { return new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsMeasure); };
    s_pMarginProperty = CWVPMarkupDependencyProperty::Register(
        L"Margin", CWVPMarkupThickness::Type(), type,
        new CWVPMarkupPropertyMetadata(CWVPMarkupThickness::GetZero(), MetadataAffectsMeasure));
    // An alignment moves or stretches the element inside its slot without changing its desired
    // size, so a change only asks for a new arrange.
    s_pHorizontalAlignmentProperty = CWVPMarkupDependencyProperty::Register(
        L"HorizontalAlignment", CWVPMarkupEnum::Type(), type,
        new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertHorizontalAlignment, MetadataAffectsArrange));
    s_pVerticalAlignmentProperty = CWVPMarkupDependencyProperty::Register(
        L"VerticalAlignment", CWVPMarkupEnum::Type(), type,
        new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertVerticalAlignment, MetadataAffectsArrange));
    s_pWidthProperty = CWVPMarkupDependencyProperty::Register(L"Width", intType, type, measure());
    s_pHeightProperty = CWVPMarkupDependencyProperty::Register(L"Height", intType, type, measure());
    s_pMinWidthProperty = CWVPMarkupDependencyProperty::Register(L"MinWidth", intType, type, measure());
    s_pMinHeightProperty = CWVPMarkupDependencyProperty::Register(L"MinHeight", intType, type, measure());
    s_pMaxWidthProperty = CWVPMarkupDependencyProperty::Register(L"MaxWidth", intType, type, measure());
    s_pMaxHeightProperty = CWVPMarkupDependencyProperty::Register(L"MaxHeight", intType, type, measure());
    s_pTagProperty = CWVPMarkupDependencyProperty::Register(L"Tag", CWVPMarkupObject::Type(), type);
}

// The values of m_limits follow the order of the struct: maximum height, minimum height, maximum
// width, minimum width.
CWVPMarkupFrameworkElement::CWVPMarkupFrameworkElement()
    : m_bNeedsClip(FALSE), m_szUnclipped{0, 0}, m_bUnclippedValid(FALSE), m_limits{kNoLimit, 0, kNoLimit, 0}
{
}

int CWVPMarkupFrameworkElement::GetHorizontalAlignment() const
{
    return CWVPMarkupEnum::ValueOf(GetValue(s_pHorizontalAlignmentProperty), kStretch);
}

int CWVPMarkupFrameworkElement::GetVerticalAlignment() const
{
    return CWVPMarkupEnum::ValueOf(GetValue(s_pVerticalAlignmentProperty), kStretch);
}

const CWVPMarkupThickness* CWVPMarkupFrameworkElement::GetMargin() const
{
    return static_cast<const CWVPMarkupThickness*>(
        MarkupDynamicCast(CWVPMarkupThickness::Type(), GetValue(s_pMarginProperty)));
}

void CWVPMarkupFrameworkElement::GetMarginSums(long long* horizontal, long long* vertical) const
{
    const CWVPMarkupThickness* margin = GetMargin();
    *horizontal = margin ? (long long)margin->m_nLeft + margin->m_nRight : 0;
    *vertical = margin ? (long long)margin->m_nTop + margin->m_nBottom : 0;
}

// Folds an explicit size into the limits. The minimum beats the maximum, and both beat the
// explicit size: Width 100 with MaxWidth 80 gives 80 for both limits, Width 50 with MinWidth 60
// gives 60 for both. Without a width the limits are just MinWidth and MaxWidth.
void CWVPMarkupFrameworkElement::ComputeLimits()
{
    CWVPMarkupObject* width = GetValue(s_pWidthProperty);
    CWVPMarkupObject* height = GetValue(s_pHeightProperty);
    int minWidth = CWVPMarkupInt::ValueOf(GetValue(s_pMinWidthProperty), 0);
    int minHeight = CWVPMarkupInt::ValueOf(GetValue(s_pMinHeightProperty), 0);
    int maxWidth = CWVPMarkupInt::ValueOf(GetValue(s_pMaxWidthProperty), kNoLimit);
    int maxHeight = CWVPMarkupInt::ValueOf(GetValue(s_pMaxHeightProperty), kNoLimit);
    // The maximum is settled first because the minimum on the next line is capped by it.
    m_limits.maxHeight = (std::max)((std::min)(CWVPMarkupInt::ValueOf(height, kNoLimit), maxHeight), minHeight);
    m_limits.minHeight = (std::max)((std::min)(m_limits.maxHeight, CWVPMarkupInt::ValueOf(height, 0)), minHeight);
    m_limits.maxWidth = (std::max)((std::min)(CWVPMarkupInt::ValueOf(width, kNoLimit), maxWidth), minWidth);
    m_limits.minWidth = (std::max)((std::min)(m_limits.maxWidth, CWVPMarkupInt::ValueOf(width, 0)), minWidth);
}

// With 100 available, margins of 5 and 5 and content that wants 120, MeasureOverride is offered
// 90, the sum 130 is cut to 100, and 120 is kept in m_szUnclipped for the arrange.
SIZE CWVPMarkupFrameworkElement::MeasureCore(CWVPMarkupDrawingContext* dc, int W, int H)
{
    long long mH, mV;
    GetMarginSums(&mH, &mV);
    // The subtraction runs in 64 bits and stops at zero, so margins wider than the space offer
    // nothing rather than a negative size. A huge negative margin counts as unbounded too.
    int frameW = (W > kUnboundedAbove || -mH > kUnboundedAbove) ? kNoLimit : MarkupSaturate((std::max)(W - mH, 0LL));
    int frameH = (H > kUnboundedAbove || -mV > kUnboundedAbove) ? kNoLimit : MarkupSaturate((std::max)(H - mV, 0LL));
    ComputeLimits();
    frameW = (std::max)((std::min)(frameW, m_limits.maxWidth), m_limits.minWidth);
    frameH = (std::max)((std::min)(frameH, m_limits.maxHeight), m_limits.minHeight);
    SIZE content = MeasureOverride(dc, frameW, frameH);
    int w = (std::max)((int)content.cx, m_limits.minWidth);
    int h = (std::max)((int)content.cy, m_limits.minHeight);
    // ArrangeCore only ever raises m_bNeedsClip; it is lowered here, at the next measure.
    m_bNeedsClip = FALSE;
    m_bUnclippedValid = FALSE;
    BOOL clipped = FALSE;
    int w1 = w, h1 = h;
    if (w1 > m_limits.maxWidth)
        w1 = m_limits.maxWidth, clipped = TRUE;
    if (h1 > m_limits.maxHeight)
        h1 = m_limits.maxHeight, clipped = TRUE;
    long long w2 = w1 + mH, h2 = h1 + mV;
    if (w2 > W)
        w2 = W, clipped = TRUE;
    if (h2 > H)
        h2 = H, clipped = TRUE;
    // A negative sum comes from negative margins that outweigh the content. The size returned is
    // then zero and no longer tells the content's extent, so that is kept aside as in the clipped
    // case.
    if (clipped || w2 < 0 || h2 < 0)
    {
        m_bNeedsClip = TRUE;
        m_bUnclippedValid = TRUE;
        m_szUnclipped = {w, h};
    }
    return {(LONG)(std::max)(w2, 0LL), (LONG)(std::max)(h2, 0LL)};
}

// With a client width of 100 and an ink width of 60, center and stretch give 20 and far gives 40.
// Ink of 120 gives -10 when centered, so it overhangs on both sides.
POINT CWVPMarkupFrameworkElement::GetAlignmentOffset(int clientWidth, int clientHeight, int inkWidth,
                                                     int inkHeight) const
{
    POINT offset = {0, 0};
    int h = GetHorizontalAlignment();
    // Stretched content that is too large starts at the left edge, so that only its far side is
    // cut; below, the same holds for the top.
    if (h == kStretch && inkWidth > clientWidth)
        h = 0;
    if (h == kCenter || h == kStretch)
        offset.x = (clientWidth - inkWidth) / 2;
    else if (h == kFar)
        offset.x = clientWidth - inkWidth;
    int v = GetVerticalAlignment();
    if (v == kStretch && inkHeight > clientHeight)
        v = 0;
    if (v == kCenter || v == kStretch)
        offset.y = (clientHeight - inkHeight) / 2;
    else if (v == kFar)
        offset.y = clientHeight - inkHeight;
    return offset;
}

void CWVPMarkupFrameworkElement::ArrangeCore(const RECT& r)
{
    const CWVPMarkupThickness* margin = GetMargin();
    long long mH, mV;
    GetMarginSums(&mH, &mV);
    long long fw = (long long)r.right - r.left, fh = (long long)r.bottom - r.top;
    int aw = MarkupSaturate((std::max)(fw - mH, 0LL)), ah = MarkupSaturate((std::max)(fh - mV, 0LL));
    int uw, uh;
    // The desired size may have been cut to the available one, so the size from before the cut is
    // preferred. Otherwise the desired size less the margins is the content's own size.
    if (m_bUnclippedValid)
        uw = m_szUnclipped.cx, uh = m_szUnclipped.cy;
    else
        uw = MarkupSaturate(m_szDesired.cx - mH), uh = MarkupSaturate(m_szDesired.cy - mV);
    // The content is never arranged smaller than it measured; it overflows the slot and is clipped
    // instead.
    if (aw < uw)
        m_bNeedsClip = TRUE, aw = uw;
    if (ah < uh)
        m_bNeedsClip = TRUE, ah = uh;
    // Only a stretched element takes up the spare room of its slot; any other alignment keeps the
    // measured size.
    if (GetHorizontalAlignment() != kStretch)
        aw = uw;
    if (GetVerticalAlignment() != kStretch)
        ah = uh;
    // The maximum holds back stretching, but not below the measured size: content larger than its
    // maximum is laid out in full and cut by the clip.
    int limitW = (std::max)(uw, m_limits.maxWidth), limitH = (std::max)(uh, m_limits.maxHeight);
    if (limitW < aw)
        m_bNeedsClip = TRUE, aw = limitW;
    if (limitH < ah)
        m_bNeedsClip = TRUE, ah = limitH;
    SIZE render = ArrangeOverride(aw, ah);
    m_szRender = render;
    int cw = (std::min)((int)render.cx, m_limits.maxWidth), ch = (std::min)((int)render.cy, m_limits.maxHeight);
    if (cw < render.cx || ch < render.cy)
        m_bNeedsClip = TRUE;
    int clientW = MarkupSaturate((std::max)(fw - mH, 0LL)), clientH = MarkupSaturate((std::max)(fh - mV, 0LL));
    if (clientW < cw || clientH < ch)
        m_bNeedsClip = TRUE;
    POINT o = GetAlignmentOffset(clientW, clientH, cw, ch);
    // The alignment offset is relative to the slot less its margins, hence the left and top margin
    // added here.
    m_ptOffset = {MarkupSaturate((long long)r.left + (margin ? margin->m_nLeft : 0) + o.x),
                  MarkupSaturate((long long)r.top + (margin ? margin->m_nTop : 0) + o.y)};
}

SIZE CWVPMarkupFrameworkElement::MeasureOverride(CWVPMarkupDrawingContext*, int, int)
{
    return {0, 0};
}

// By default an element fills whatever it is given.
SIZE CWVPMarkupFrameworkElement::ArrangeOverride(int finalWidth, int finalHeight)
{
    return {finalWidth, finalHeight};
}

BOOL CWVPMarkupFrameworkElement::GetLayoutClip(RECT* clip)
{
    if (CWVPMarkupUIElement::GetLayoutClip(clip))
        return TRUE;
    BOOL clipToBounds = CWVPMarkupBool::ValueOf(GetValue(s_pClipToBoundsProperty), FALSE);
    if (!clipToBounds && !m_bNeedsClip)
        return FALSE;
    // Without a maximum the limit is the render size itself, which cuts nothing.
    int clipW = m_limits.maxWidth == kNoLimit ? m_szRender.cx : m_limits.maxWidth;
    int clipH = m_limits.maxHeight == kNoLimit ? m_szRender.cy : m_limits.maxHeight;
    BOOL toLimits = clipToBounds || clipW < m_szRender.cx || clipH < m_szRender.cy;
    int cw = (std::min)((int)m_szRender.cx, m_limits.maxWidth), ch = (std::min)((int)m_szRender.cy, m_limits.maxHeight);
    long long mH, mV;
    GetMarginSums(&mH, &mV);
    int slotW = MarkupSaturate((std::max)((long long)m_rcFinal.right - m_rcFinal.left - mH, 0LL));
    int slotH = MarkupSaturate((std::max)((long long)m_rcFinal.bottom - m_rcFinal.top - mV, 0LL));
    BOOL toSlot = clipToBounds || slotW < cw || slotH < ch;
    if (toLimits && !toSlot)
    {
        ::SetRect(clip, 0, 0, clipW, clipH);
        return TRUE;
    }
    // The flag may be set although nothing sticks out of the current slot or limits; no clip is
    // reported then.
    if (!toLimits && !toSlot)
        return FALSE;
    // The clip is in the element's own coordinates, so the slot is shifted back by the offset. A
    // slot of 90 round centered content of 120 gives an offset of -15 and a clip from 15 to 105.
    POINT o = GetAlignmentOffset(slotW, slotH, cw, ch);
    ::SetRect(clip, -o.x, -o.y, slotW - o.x, slotH - o.y);
    if (toLimits)
    {
        RECT limits = {0, 0, clipW, clipH};
        ::IntersectRect(clip, clip, &limits);
    }
    return TRUE;
}

void CWVPMarkupFrameworkElement::OnPropertyChanged(CWVPMarkupDependencyProperty* property, CWVPMarkupObject* oldValue,
                                                   CWVPMarkupObject* newValue)
{
    CWVPMarkupObject::OnPropertyChanged(property, oldValue, newValue);
    UpdateTriggers(property, newValue);
    // The flags given at registration decide whether the change asks for a measure or only an
    // arrange.
    CWVPMarkupChangeScope::Invalidate(this, property->GetFlags());
}
