/*
 * Keeps a parsed element tree for the caption and lets it do the measuring and drawing.
 * OnCaptionChanged rebuilds the tree; GetSize and Draw use it, or fall back to the plain label
 * when there is none.
 */
#include "uilib/commandbars/ControlMarkupLabel.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/markup/MarkupEntryPoints.h"
#include "uilib/markup/MarkupUIElement.h"

IMPLEMENT_SERIAL(CWVPControlMarkupLabel, CWVPControlLabel, VERSIONABLE_SCHEMA | 0x21)

namespace
{
} // namespace

CWVPControlMarkupLabel::CWVPControlMarkupLabel() : m_pMarkupElement(nullptr)
{
}

CWVPControlMarkupLabel::~CWVPControlMarkupLabel()
{
    MarkupReleaseElement(&m_pMarkupElement);
}

void CWVPControlMarkupLabel::OnCaptionChanged()
{
    CWVPControlLabel::OnCaptionChanged();
    // The old tree is released before its pointer is overwritten, or it would leak.
    MarkupReleaseElement(&m_pMarkupElement);
    CWVPMarkupContext* context = MarkupCreateContext(nullptr);
    m_pMarkupElement = MarkupParseText(context, GetCaption());
    // Gives up the local context reference; later calls reach the context through the element.
    MarkupReleaseContext(&context);
}

CSize CWVPControlMarkupLabel::GetSize(CDC* pDC)
{
    if (!m_pMarkupElement)
        return CWVPControlLabel::GetSize(pDC);
    // Size depends on the font and not on the colour, so no real colour is passed; Draw sets one
    // before rendering.
    MarkupSetDefaultFont(MarkupGetElementContext(m_pMarkupElement), GetLabelFont(), COLORREF(-1));
    const SIZE size =
        MarkupMeasureElement(m_pMarkupElement, CWVPMarkupUIElement::kUnbounded, CWVPMarkupUIElement::kUnbounded);
    return CSize(size.cx, size.cy);
}

void CWVPControlMarkupLabel::Draw(CDC* pDC)
{
    if (!m_pMarkupElement)
    {
        CWVPControlLabel::Draw(pDC);
        return;
    }
    CWVPPaintManager* pm = GetPaintManager();
    const COLORREF color =
        pm ? pm->GetRectangleTextColor(FALSE, FALSE, GetEnabled(), FALSE, FALSE, m_pParent ? m_pParent->GetType() : 0,
                                       m_pParent ? m_pParent->GetPosition() : 0)
           : ::GetSysColor(COLOR_BTNTEXT);
    MarkupSetDefaultFont(MarkupGetElementContext(m_pMarkupElement), GetLabelFont(), color);
    const CRect rc = GetRect();
    MarkupRenderElement(m_pMarkupElement, pDC->GetSafeHdc(), &rc);
}
