#include "uilib/markup/MarkupTooltipContext.h"

namespace
{
// Markup tips show in the library's markup tooltip window, which draws the tip text as markup.
const int kMarkupTooltipStyle = CWVPToolTipContext::StyleMarkup;
} // namespace

CWVPMarkupContext::CTooltipContext::CTooltipContext(CWVPMarkupContext* owner) : m_pMarkupContext(owner)
{
    SetStyle(kMarkupTooltipStyle);
}

INT_PTR CWVPMarkupContext::CTooltipContext::OnToolHitTest(CWnd*, CPoint point, TOOLINFOW* info)
{
    return m_pMarkupContext ? m_pMarkupContext->HitTestToolTip(point, info) : -1;
}
