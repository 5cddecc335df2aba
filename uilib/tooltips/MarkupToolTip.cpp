#include "uilib/tooltips/MarkupToolTip.h"

#include "uilib/markup/MarkupCanvas.h"
#include "uilib/markup/MarkupEntryPoints.h"

namespace
{
const int kUnboundedHeight = 0x7FFFFFFF;
// Markup takes time to parse and lay out that grows with its length, and a tip is measured more
// than once: like the rich-text tips' 64 KB of RTF, longer markup is shown as plain text (cut to
// what a tip shows).
const int kMaxMarkupTipLength = 64 * 1024;
} // namespace

CWVPToolTipContext::CMarkupToolTip::CMarkupToolTip(CWVPToolTipContext* context)
    : CWVPToolTipContextToolTip(context), m_pElement(nullptr), m_pMarkupContext(nullptr)
{
}

CWVPToolTipContext::CMarkupToolTip::~CMarkupToolTip()
{
    MarkupReleaseElement(&m_pElement);
    MarkupReleaseContext(&m_pMarkupContext);
}

CSize CWVPToolTipContext::CMarkupToolTip::CalcTipSize(TOOLITEM& tool)
{
    MarkupReleaseElement(&m_pElement);
    CString text = GetToolText(tool);
    if (text.IsEmpty())
        return CSize(0, 0);
    if (text.GetLength() > kMaxMarkupTipLength)
        return CalcPlainTipSize(tool);
    // The markup context lives while tips are measured and shown; a hidden tip holds no markup.
    if (!m_pMarkupContext)
        m_pMarkupContext = MarkupCreateContext(nullptr);
    CWVPToolTipContext* context = GetContext();
    MarkupSetDefaultFont(m_pMarkupContext, static_cast<HFONT>(*context->GetFont()), context->GetTipTextColor());
    m_pElement = MarkupParseText(m_pMarkupContext, text);
    if (!m_pElement)
        return CalcPlainTipSize(tool);
    SIZE size = MarkupMeasureElement(m_pElement, GetMaxContentWidth(), kUnboundedHeight);
    // A canvas asks for all the room there is: its tip is as large as its children reach.
    if (const CWVPMarkupCanvas* canvas = MarkupCast<CWVPMarkupCanvas>(m_pElement))
        size = canvas->GetChildrenReach();
    return GetTipSizeForContent(CSize(size.cx, size.cy));
}

void CWVPToolTipContext::CMarkupToolTip::OnTipVisibleChanged(BOOL shown)
{
    if (shown)
        return;
    MarkupReleaseElement(&m_pElement);
    MarkupReleaseContext(&m_pMarkupContext);
}

void CWVPToolTipContext::CMarkupToolTip::DrawTipContent(CDC* dc, TOOLITEM& tool, CRect rect)
{
    if (!m_pElement)
    {
        DrawPlainTipContent(dc, tool, rect);
        return;
    }
    CRect content = GetContentRect(rect);
    MarkupRenderElement(m_pElement, dc->GetSafeHdc(), &content);
}
