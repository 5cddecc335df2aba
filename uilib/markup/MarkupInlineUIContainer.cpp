/*
 * Lays out a single child element through the inline interface: positions run 0, 1, none, and the
 * range methods act only on a stretch that starts at 0, so the stretch from 1 onwards adds no
 * second copy of the child.
 */
#include "uilib/markup/MarkupInlineUIContainer.h"

#include "uilib/markup/MarkupUIElement.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"

namespace
{
// The room an embedded element is measured in.
const int kEmbeddedMeasureSize = 32000;
} // namespace

// Never null: a point that misses the child, or a container without one, gives the container
// itself.
CWVPMarkupInputElement* CWVPMarkupInlineUIContainer::InputHitTest(POINT point)
{
    CWVPMarkupInputElement* hit = m_pChild ? m_pChild->InputHitTest(point) : nullptr;
    return hit ? hit : this;
}

MarkupTextPosition CWVPMarkupInlineUIContainer::GetFirstPosition() const
{
    return m_pChild ? 0 : kNoTextPosition;
}

void CWVPMarkupInlineUIContainer::GetNextPosition(MarkupTextPosition& position) const
{
    position = position == 0 ? 1 : kNoTextPosition;
}

BOOL CWVPMarkupInlineUIContainer::IsWordBreakPosition(MarkupTextPosition position) const
{
    // Both ends may break, so a line can end before or after the element even with no space around
    // it.
    return position == 0 || position == 1;
}

void CWVPMarkupInlineUIContainer::ArrangeRange(const RECT& rect, MarkupTextPosition first, MarkupTextPosition)
{
    if (first == 0 && m_pChild)
        m_pChild->Arrange(rect);
}

SIZE CWVPMarkupInlineUIContainer::MeasureRange(CWVPMarkupDrawingContext* dc, MarkupTextPosition first,
                                               MarkupTextPosition)
{
    if (first != 0 || !m_pChild || !dc)
        return {0, 0};
    // The child is offered 32000 each way whatever room the line has, so its desired size is not
    // narrowed to the line.
    m_pChild->Measure(dc, kEmbeddedMeasureSize, kEmbeddedMeasureSize);
    return m_pChild->GetDesiredSize();
}

// The rectangle is ignored: the child draws where ArrangeRange last placed it, so arranging has to
// come first.
void CWVPMarkupInlineUIContainer::RenderRange(CWVPMarkupDrawingContext* dc, const RECT&, MarkupTextPosition first,
                                              MarkupTextPosition)
{
    if (first == 0 && m_pChild && dc)
        m_pChild->Render(dc);
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupInlineUIContainer, kTypeInlineUIContainer)

CWVPMarkupInlineUIContainer::CWVPMarkupInlineUIContainer() : m_pChild(nullptr)
{
}

CWVPMarkupInlineUIContainer::~CWVPMarkupInlineUIContainer()
{
    // Uses SetChild so that the child is let go the same way as when it is replaced.
    SetChild(nullptr);
}

void CWVPMarkupInlineUIContainer::SetChild(CWVPMarkupUIElement* child)
{
    MarkupReplaceChild(this, m_pChild, child);
}

int CWVPMarkupInlineUIContainer::GetLogicalChildrenCount() const
{
    return m_pChild ? 1 : 0;
}

CWVPMarkupObject* CWVPMarkupInlineUIContainer::GetLogicalChild(int index) const
{
    return index == 0 ? m_pChild : nullptr;
}

void CWVPMarkupInlineUIContainer::SetContentObject(CWVPMarkupBuilder*, CWVPMarkupObject* content)
{
    // The throw must not return, since the cast below relies on this type test. Null is refused
    // here as well.
    if (!content || !content->IsKindOf(CWVPMarkupUIElement::Type()))
        MarkupThrowNotUIElement(content, this);
    SetChild(static_cast<CWVPMarkupUIElement*>(content));
}

BOOL CWVPMarkupInlineUIContainer::HasContentObject() const
{
    return m_pChild != nullptr;
}
