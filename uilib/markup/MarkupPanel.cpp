/*
 * Keeps the child elements of a panel in one collection and paints an optional background behind
 * them. Content from the builder goes straight to that collection, which also answers the
 * visual-child queries. The background decides both what OnRender fills and whether the panel
 * itself can be hit.
 */
#include "uilib/markup/MarkupPanel.h"

#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupDrawingContext.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupValues.h"

CWVPMarkupUIElementCollection::CWVPMarkupUIElementCollection() : CWVPMarkupCollection(CWVPMarkupUIElement::Type())
{
}

CWVPMarkupPanel::CWVPMarkupPanel() : m_pChildren(new CWVPMarkupUIElementCollection())
{
    m_pChildren->SetLogicalParent(this);
}

CWVPMarkupPanel::~CWVPMarkupPanel()
{
    // Someone else may still hold a reference to the collection, so its parent pointer is cleared
    // before the panel goes away.
    m_pChildren->SetLogicalParent(nullptr);
    m_pChildren->Release();
}

void CWVPMarkupPanel::SetContentObject(CWVPMarkupBuilder* builder, CWVPMarkupObject* content)
{
    m_pChildren->SetContentObject(builder, content);
}

BOOL CWVPMarkupPanel::HasContentObject() const
{
    return m_pChildren->HasContentObject();
}

int CWVPMarkupPanel::GetVisualChildrenCount() const
{
    return m_pChildren->GetCount();
}

CWVPMarkupVisual* CWVPMarkupPanel::GetVisualChild(int index) const
{
    return GetChildElement(index);
}

CWVPMarkupUIElement* CWVPMarkupPanel::GetChildElement(int index) const
{
    // An index outside the range gives null; with 3 children, -1 and 3 both do. The unchecked cast
    // below relies on the collection having been created for CWVPMarkupUIElement items.
    if (index < 0 || index >= m_pChildren->GetCount())
        return nullptr;
    return static_cast<CWVPMarkupUIElement*>(m_pChildren->GetItem(index));
}

void CWVPMarkupPanel::OnRender(CWVPMarkupDrawingContext* dc)
{
    CWVPMarkupBrush* background = MarkupCast<CWVPMarkupBrush>(GetValue(s_pBackgroundProperty));
    if (background && m_szRender.cx >= 1 && m_szRender.cy >= 1)
        dc->FillRect(background, {0, 0, m_szRender.cx, m_szRender.cy});
}

CWVPMarkupInputElement* CWVPMarkupPanel::InputHitTestCore(POINT)
{
    // Without a background the panel's own area is not a mouse target.
    return GetValue(s_pBackgroundProperty) ? this : nullptr;
}

namespace
{
typedef CWVPMarkupDependencyProperty Property;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupPanel, kTypePanel)
Property* CWVPMarkupPanel::s_pBackgroundProperty;

void CWVPMarkupPanel::RegisterProperties()
{
    // The flags leave out MetadataInherits, so child panels do not pick up this background.
    s_pBackgroundProperty = Property::Register(L"Background", CWVPMarkupBrush::Type(), Type(),
                                               new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsRender));
}
