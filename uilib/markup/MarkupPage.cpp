/*
 * Lays out a single child without any margin: measuring offers it the whole available size and
 * reports its desired size, and arranging gives it the full final rectangle.
 */
#include "uilib/markup/MarkupPage.h"

#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"

SIZE CWVPMarkupPage::MeasureOverride(CWVPMarkupDrawingContext* dc, int W, int H)
{
    if (!m_pChild)
        return {0, 0};
    m_pChild->Measure(dc, W, H);
    return m_pChild->GetDesiredSize();
}

SIZE CWVPMarkupPage::ArrangeOverride(int W, int H)
{
    if (m_pChild)
        m_pChild->Arrange({0, 0, W, H});
    // The full size is claimed even when there is no child.
    return {W, H};
}

CWVPMarkupInputElement* CWVPMarkupPage::InputHitTestCore(POINT)
{
    return nullptr;
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupPage, kTypePage)
