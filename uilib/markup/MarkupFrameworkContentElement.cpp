/*
 * Ties content elements to the framework element that shows them. GetHost climbs the logical
 * parents and remembers the answer together with the version of the logical tree; a property
 * change updates the triggers and then passes the property's flags on to that host for
 * invalidation.
 */
#include "uilib/markup/MarkupFrameworkContentElement.h"

#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupFrameworkElement.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupChangeScope.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupValues.h"

#include <vector>

CWVPMarkupFrameworkElement* CWVPMarkupFrameworkContentElement::GetHost() const
{
    const unsigned version = GetLogicalTreeVersion();
    // A null host is remembered as well, so a tree without a host is not climbed again until its
    // version changes.
    if (m_nHostVersion == version)
        return m_pHost;
    // Up to the host or to a content element that knows it; the content elements on the way
    // learn it too, so that a deep tree asked from its leaves is walked once.
    std::vector<const CWVPMarkupFrameworkContentElement*> path(1, this);
    CWVPMarkupFrameworkElement* host = nullptr;
    for (CWVPMarkupObject* p = GetLogicalParent(); p; p = p->GetLogicalParent())
    {
        if (p->IsKindOf(CWVPMarkupFrameworkElement::Type()))
        {
            host = static_cast<CWVPMarkupFrameworkElement*>(p);
            break;
        }
        // Ancestors of other kinds are stepped over: they are neither a host nor able to remember
        // one.
        if (!p->IsKindOf(CWVPMarkupFrameworkContentElement::Type()))
            continue;
        const auto* content = static_cast<const CWVPMarkupFrameworkContentElement*>(p);
        if (content->m_nHostVersion == version)
        {
            host = content->m_pHost;
            break;
        }
        path.push_back(content);
    }
    for (const CWVPMarkupFrameworkContentElement* content : path)
    {
        content->m_pHost = host;
        content->m_nHostVersion = version;
    }
    return host;
}

void CWVPMarkupFrameworkContentElement::OnPropertyChanged(CWVPMarkupDependencyProperty* property,
                                                          CWVPMarkupObject* oldValue, CWVPMarkupObject* newValue)
{
    CWVPMarkupObject::OnPropertyChanged(property, oldValue, newValue);
    UpdateTriggers(property, newValue);
    // Only the flags need the property, so a notification without one still reaches the base class
    // and the triggers.
    if (property)
        CWVPMarkupChangeScope::Invalidate(GetHost(), property->GetFlags());
}

CWVPMarkupInputElement* CWVPMarkupFrameworkContentElement::InputHitTest(POINT)
{
    return this;
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupFrameworkContentElement, kTypeFrameworkContentElement)

void CWVPMarkupFrameworkContentElement::RegisterProperties()
{
    // The framework element's registration creates the Tag property, so it has to run before this
    // type can join as an owner.
    CWVPMarkupFrameworkElement::Type()->EnsureRegistered();
    CWVPMarkupFrameworkElement::s_pTagProperty->AddOwner(Type());
}
