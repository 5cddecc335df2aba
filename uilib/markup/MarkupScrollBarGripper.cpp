/*
 * Paints its area in one flat system colour and takes its offset straight from the rectangle it is
 * arranged in.
 */
#include "uilib/markup/MarkupScrollBarGripper.h"

#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupDrawingContext.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"

void CWVPMarkupScrollBarGripper::OnRender(CWVPMarkupDrawingContext* dc)
{
    dc->FillSolidRect({0, 0, m_szRender.cx, m_szRender.cy}, ::GetSysColor(COLOR_BTNFACE));
}

void CWVPMarkupScrollBarGripper::ArrangeCore(const RECT& finalRect)
{
    CWVPMarkupUIElement::ArrangeCore(finalRect);
    // Set after the base class has arranged, so the rectangle's corner stands whatever offset the
    // base call left.
    m_ptOffset = {finalRect.left, finalRect.top};
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupScrollBarGripper, kTypeScrollBarGripper)
