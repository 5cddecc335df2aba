/*
 * Helpers shared by the elements: one swaps an owned child together with its parent link, the
 * other raises the error for content of the wrong type.
 */
#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupType.h"

void MarkupReplaceChild(CWVPMarkupObject* owner, CWVPMarkupUIElement*& slot, CWVPMarkupUIElement* child)
{
    if (slot)
    {
        // A child that has meanwhile been given another parent keeps that link.
        if (slot->GetLogicalParent() == owner)
            slot->SetLogicalParent(nullptr);
        slot->Release();
    }
    slot = child;
    if (child)
        child->SetLogicalParent(owner);
}

void MarkupThrowNotUIElement(CWVPMarkupObject* content, CWVPMarkupObject* owner)
{
    CWVPMarkupBuilder::ThrowError(
        content, L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type 'CWVPMarkupUIElement'",
        content ? content->GetType()->GetClassName() : L"", owner->GetType()->GetClassName());
}
