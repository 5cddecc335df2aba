/*
 * Supplies the base behaviour of inlines and fills the collections that hold them. The base
 * answers describe an inline without text: no first position, no breaks, zero size and nothing
 * drawn, so a kind with content overrides what it needs. GetNextInline walks the leaves in
 * document order, using the index that the collection's OnItemAdded stores in an added inline.
 * SetContentObject turns strings and UI elements into inlines before adding them, and creates the
 * wrapping objects through the owner's markup context if it has one.
 */
#include "uilib/markup/MarkupInline.h"

#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupSpan.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupValues.h"

CWVPMarkupInline::CWVPMarkupInline() : m_nIndex(-1)
{
}

CWVPMarkupInline* CWVPMarkupInline::GetFirstInline()
{
    return this;
}

MarkupTextPosition CWVPMarkupInline::GetFirstPosition() const
{
    return kNoTextPosition;
}

void CWVPMarkupInline::GetNextPosition(MarkupTextPosition& position) const
{
    position = 0;
}

BOOL CWVPMarkupInline::IsWordBreakPosition(MarkupTextPosition) const
{
    return FALSE;
}

BOOL CWVPMarkupInline::IsLineBreakPosition(MarkupTextPosition) const
{
    return FALSE;
}

BOOL CWVPMarkupInline::IsWhiteSpacePosition(MarkupTextPosition) const
{
    return FALSE;
}

void CWVPMarkupInline::ArrangeRange(const RECT&, MarkupTextPosition, MarkupTextPosition)
{
}

SIZE CWVPMarkupInline::MeasureRange(CWVPMarkupDrawingContext*, MarkupTextPosition, MarkupTextPosition)
{
    return {0, 0};
}

void CWVPMarkupInline::RenderRange(CWVPMarkupDrawingContext*, const RECT&, MarkupTextPosition, MarkupTextPosition)
{
}

void CWVPMarkupInline::PrepareMeasure(CWVPMarkupDrawingContext*)
{
}

int CWVPMarkupInline::GetBaselineOffset() const
{
    return 0;
}

// Climbs until some level has a following sibling, then goes down to that sibling's first leaf. In
// a text block holding A, a span of B and C, and D, the walk from C finds nothing after index 1 in
// the span, so x becomes the span, whose own next item is D.
CWVPMarkupInline* CWVPMarkupInline::GetNextInline() const
{
    const CWVPMarkupInline* x = this;
    for (;;)
    {
        CWVPMarkupInlineCollection* c = MarkupCast<CWVPMarkupInlineCollection>(x->GetLogicalParent());
        if (!c)
            return nullptr;
        // The stored index goes stale when items before it are removed: find the item then.
        int index = x->GetIndex();
        if (index < 0 || index >= c->GetCount() || c->GetItem(index) != x)
        {
            // The search does not write the index back, so a stale index costs a search on each
            // call. With A removed from A, B, C, B still says 1, slot 1 holds C, and the search
            // finds B at 0.
            index = -1;
            for (int i = 0; i < c->GetCount() && index < 0; ++i)
                if (c->GetItem(i) == x)
                    index = i;
            if (index < 0)
                return nullptr;
        }
        if (index + 1 < c->GetCount())
        {
            CWVPMarkupInline* next = c->GetInline(index + 1);
            return next ? next->GetFirstInline() : nullptr;
        }
        CWVPMarkupSpan* span = MarkupCast<CWVPMarkupSpan>(c->GetLogicalParent());
        if (!span)
            return nullptr;
        x = span;
    }
}

// Only the added item is numbered here; GetNextInline copes with neighbours whose place has
// shifted.
void CWVPMarkupInlineCollection::OnItemAdded(CWVPMarkupObject* item, int index)
{
    if (CWVPMarkupInline* added = MarkupCast<CWVPMarkupInline>(item))
        added->SetIndex(index);
}

CWVPMarkupInline* CWVPMarkupInlineCollection::GetInline(int index) const
{
    return index >= 0 && index < GetCount() ? MarkupCast<CWVPMarkupInline>(GetItem(index)) : nullptr;
}

namespace
{
typedef CWVPMarkupDependencyProperty Property;

// An object made for the content of an element: through its context when it has one.
CWVPMarkupObject* CreateFor(CWVPMarkupObject* owner, CWVPMarkupType* type)
{
    CWVPMarkupInputElement* element =
        static_cast<CWVPMarkupInputElement*>(MarkupDynamicCast(CWVPMarkupInputElement::Type(), owner));
    CWVPMarkupContext* context = element ? element->GetMarkupContext() : nullptr;
    return context ? context->CreateObject(type) : type->CreateObject();
}
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupInline, kTypeInline)
Property* CWVPMarkupInline::s_pBaselineAlignmentProperty;

void CWVPMarkupInline::RegisterProperties()
{
    s_pBaselineAlignmentProperty = Property::Register(
        L"BaselineAlignment", CWVPMarkupEnum::Type(), Type(),
        new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertBaselineAlignment, MetadataAffectsArrange));
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupInlineCollection, kTypeInlineCollection)

CWVPMarkupInlineCollection::CWVPMarkupInlineCollection() : CWVPMarkupCollection(CWVPMarkupInline::Type())
{
}

// The collection needs a logical parent that is an input element before content arrives;
// CWVPMarkupInlineContent sets the parent in its constructor. An inline goes in as it is, while a
// string becomes the text of a new run and a UI element the child of a new container.
void CWVPMarkupInlineCollection::SetContentObject(CWVPMarkupBuilder*, CWVPMarkupObject* content)
{
    CWVPMarkupObject* owner = GetLogicalParent();
    if (content && owner && owner->IsKindOf(CWVPMarkupInputElement::Type()))
    {
        if (content->GetType() == CWVPMarkupString::Type())
        {
            CWVPMarkupObject* run = CreateFor(owner, CWVPMarkupRun::Type());
            run->SetValue(CWVPMarkupRun::s_pTextProperty, content);
            Add(run);
            return;
        }
        if (content->IsKindOf(CWVPMarkupInline::Type()))
        {
            Add(content);
            return;
        }
        if (content->IsKindOf(CWVPMarkupUIElement::Type()))
        {
            CWVPMarkupInlineUIContainer* container =
                static_cast<CWVPMarkupInlineUIContainer*>(CreateFor(owner, CWVPMarkupInlineUIContainer::Type()));
            container->SetChild(static_cast<CWVPMarkupUIElement*>(content));
            Add(container);
            return;
        }
    }
    // Also reached with null content, which prints an empty class name, and when the owner is
    // absent or no input element.
    CWVPMarkupBuilder::ThrowError(
        content, L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type 'CWVPMarkupInline'",
        content ? content->GetType()->GetClassName() : L"", GetType()->GetClassName());
}
