/*
 * Gives markup elements their input events, styles and triggers. Markup binds an event by naming a
 * delegate, which is looked up in the context and kept in a list per event; RaiseEvent runs those
 * lists, going up the logical parents if the event bubbles. A property value comes from the base
 * class first, then from active triggers, the current style and the type's default style.
 * UpdateTriggers keeps the active triggers and their values in step with the properties they
 * watch, and because its notifications can set off further updates, each change has a budget of
 * rounds and notices.
 */
#include "uilib/markup/MarkupInputElement.h"

#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupChangeScope.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupKeyboardNavigation.h"
#include "uilib/markup/MarkupProperties.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/markup/MarkupVisual.h"

CWVPMarkupDependencyProperty* CWVPMarkupInputElement::s_pCursorProperty;
CWVPMarkupDependencyProperty* CWVPMarkupInputElement::s_pIsMouseOverProperty;
CWVPMarkupDependencyProperty* CWVPMarkupInputElement::s_pResourcesProperty;
CWVPMarkupDependencyProperty* CWVPMarkupInputElement::s_pStyleProperty;
CWVPMarkupDependencyProperty* CWVPMarkupInputElement::s_pIsKeyboardFocusedProperty;
CWVPMarkupDependencyProperty* CWVPMarkupInputElement::s_pIsFocusableProperty;
CWVPMarkupDependencyProperty* CWVPMarkupInputElement::s_pToolTipProperty;
CWVPMarkupRoutedEvent* CWVPMarkupInputElement::s_pMouseLeaveEvent;
CWVPMarkupRoutedEvent* CWVPMarkupInputElement::s_pMouseEnterEvent;
CWVPMarkupRoutedEvent* CWVPMarkupInputElement::s_pMouseLeftButtonUpEvent;
CWVPMarkupRoutedEvent* CWVPMarkupInputElement::s_pMouseLeftButtonDownEvent;
CWVPMarkupRoutedEvent* CWVPMarkupInputElement::s_pMouseRightButtonUpEvent;
CWVPMarkupRoutedEvent* CWVPMarkupInputElement::s_pMouseRightButtonDownEvent;
CWVPMarkupRoutedEvent* CWVPMarkupInputElement::s_pMouseMoveEvent;
CWVPMarkupRoutedEvent* CWVPMarkupInputElement::s_pLostMouseCaptureEvent;

// ---- Routed events --------------------------------------------------------------------------
BOOL CWVPMarkupRoutedEvent::IsEvent() const
{
    // Lets SetPropertyObject tell an event from an ordinary property, since both arrive as
    // dependency properties.
    return TRUE;
}

// An event is registered like a property of string type, because its value in markup is the name
// of a delegate. Strategy 0 attaches no metadata; another value is passed as the metadata flags.
CWVPMarkupRoutedEvent* CWVPMarkupRoutedEvent::RegisterRoutedEvent(LPCWSTR name, int strategy, CWVPMarkupType* owner)
{
    CWVPMarkupRoutedEvent* event = new CWVPMarkupRoutedEvent();
    RegisterCore(event, name, CWVPMarkupString::Type(), owner, FALSE);
    if (strategy)
        event->SetMetadata(new CWVPMarkupPropertyMetadata(nullptr, (DWORD)strategy));
    return event;
}

// Turns the stored point into the element's own coordinates by taking off the offset of each
// visual from the element up to the root. With the mouse at (100, 50), an element at (10, 5) and
// its parent at (20, 20), the result is (70, 25). A null element gives the stored point unchanged.
POINT CWVPMarkupMouseEventArgs::GetPosition(CWVPMarkupInputElement* element) const
{
    POINT p = {m_nX, m_nY};
    for (CWVPMarkupObject* o = element; o; o = o->GetLogicalParent())
    {
        // Logical parents that are not visuals have no offset and are only passed through.
        if (o->IsKindOf(CWVPMarkupVisual::Type()))
        {
            POINT offset = static_cast<CWVPMarkupVisual*>(o)->GetVisualOffset();
            p.x -= offset.x;
            p.y -= offset.y;
        }
    }
    return p;
}

// ---- Handler lists --------------------------------------------------------------------------
// The delegates attached to one event, in the order they were attached.
struct CWVPMarkupInputElement::HandlerList
{
    CWVPMarkupRoutedEvent* event;
    // Array owned by the list; each of its first count entries holds one reference, taken in
    // AddHandler and released in the element's destructor.
    CWVPMarkupDelegate** delegates;
    int count;
    int capacity;
    HandlerList* next;
};

// ---- Input element --------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupInputElement, kTypeInputElement)

namespace
{
void OnStyleChanged(CWVPMarkupObject* object, CWVPMarkupPropertyChangedEventArgs* args)
{
    CWVPMarkupInputElement* element = static_cast<CWVPMarkupInputElement*>(object);
    CWVPMarkupStyle* style =
        static_cast<CWVPMarkupStyle*>(MarkupDynamicCast(CWVPMarkupStyle::Type(), args->m_pNewValue));
    // Sealed before the element starts to use it, in the same order as in UpdateStyle. A new value
    // that is null or not a style clears the current style.
    if (style)
        style->Seal();
    element->SetCurrentStyle(style);
}
} // namespace

void CWVPMarkupInputElement::RegisterProperties()
{
    CWVPMarkupType* type = Type();
    // Must come first: the Resources property below is the style type's own, shared through
    // AddOwner, and its pointer has to be set by then.
    CWVPMarkupStyle::Type()->EnsureRegistered();
    s_pCursorProperty = CWVPMarkupDependencyProperty::Register(
        L"Cursor", CWVPMarkupInt::Type(), type, new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertCursor, 0));
    s_pIsMouseOverProperty =
        CWVPMarkupDependencyProperty::Register(L"IsMouseOver", CWVPMarkupBool::Type(), type,
                                               new CWVPMarkupPropertyMetadata(CWVPMarkupBool::CreateFalseValue(), 0));
    s_pResourcesProperty = CWVPMarkupStyle::s_pResourcesProperty->AddOwner(type);
    s_pStyleProperty = CWVPMarkupDependencyProperty::Register(
        L"Style", CWVPMarkupStyle::Type(), type, new CWVPMarkupPropertyMetadata(nullptr, OnStyleChanged, 0));
    s_pIsKeyboardFocusedProperty = CWVPMarkupDependencyProperty::Register(
        L"IsKeyboardFocused", CWVPMarkupBool::Type(), type,
        new CWVPMarkupPropertyMetadata(CWVPMarkupBool::CreateFalseValue(), MetadataAffectsRender));
    s_pIsFocusableProperty =
        CWVPMarkupDependencyProperty::Register(L"IsFocusable", CWVPMarkupBool::Type(), type,
                                               new CWVPMarkupPropertyMetadata(CWVPMarkupBool::CreateFalseValue(), 0));
    s_pToolTipProperty = CWVPMarkupDependencyProperty::Register(L"ToolTip", CWVPMarkupObject::Type(), type);
    s_pMouseLeaveEvent = CWVPMarkupRoutedEvent::RegisterRoutedEvent(L"MouseLeave", 0, type);
    s_pMouseEnterEvent = CWVPMarkupRoutedEvent::RegisterRoutedEvent(L"MouseEnter", 0, type);
    s_pMouseLeftButtonUpEvent = CWVPMarkupRoutedEvent::RegisterRoutedEvent(L"MouseLeftButtonUp", 0, type);
    s_pMouseLeftButtonDownEvent = CWVPMarkupRoutedEvent::RegisterRoutedEvent(L"MouseLeftButtonDown", 0, type);
    s_pMouseRightButtonUpEvent = CWVPMarkupRoutedEvent::RegisterRoutedEvent(L"MouseRightButtonUp", 0, type);
    s_pMouseRightButtonDownEvent = CWVPMarkupRoutedEvent::RegisterRoutedEvent(L"MouseRightButtonDown", 0, type);
    s_pMouseMoveEvent = CWVPMarkupRoutedEvent::RegisterRoutedEvent(L"MouseMove", 0, type);
    s_pLostMouseCaptureEvent = CWVPMarkupRoutedEvent::RegisterRoutedEvent(L"LostMouseCapture", 0, type);
}

CWVPMarkupInputElement::CWVPMarkupInputElement()
    : m_pHandlers(nullptr), m_pContext(nullptr), m_pActiveTriggers(nullptr), m_pTriggerValues(nullptr),
      m_pCurrentStyle(nullptr)
{
}

CWVPMarkupInputElement::~CWVPMarkupInputElement()
{
    // Unlinks each list before freeing it, and gives back the references that AddHandler took on
    // the delegates.
    while (m_pHandlers)
    {
        HandlerList* list = m_pHandlers;
        m_pHandlers = list->next;
        for (int i = 0; i < list->count; ++i)
            list->delegates[i]->Release();
        delete[] list->delegates;
        delete list;
    }
    if (m_pActiveTriggers)
        m_pActiveTriggers->Release();
    delete m_pTriggerValues;
}

// The order of the lookups is the precedence: a value found by the base class hides a trigger's,
// which hides the style's. Null means that none of the four sources has a value.
CWVPMarkupObject* CWVPMarkupInputElement::GetValueCore(CWVPMarkupDependencyProperty* property) const
{
    if (CWVPMarkupObject* v = CWVPMarkupObject::GetValueCore(property))
        return v;
    if (m_pTriggerValues)
        if (CWVPMarkupObject* v = m_pTriggerValues->Get(property))
            return v;
    if (m_pCurrentStyle)
        if (CWVPMarkupObject* v = m_pCurrentStyle->GetStyleValue(property))
            return v;
    // Asked even when a current style exists, so a property which that style leaves out still gets
    // the type's default look.
    CWVPMarkupStyle* defaultStyle = GetType()->GetDefaultStyle();
    return defaultStyle ? defaultStyle->GetStyleValue(property) : nullptr;
}

// Ordinary properties go to the base class. For an event the value is the delegate's name, so the
// context has to be set before markup assigns any handler.
void CWVPMarkupInputElement::SetPropertyObject(CWVPMarkupBuilder* builder, CWVPMarkupDependencyProperty* property,
                                               CWVPMarkupObject* value)
{
    if (!property || !property->IsEvent())
    {
        CWVPMarkupObject::SetPropertyObject(builder, property, value);
        return;
    }
    if (!m_pContext)
        CWVPMarkupBuilder::ThrowError(value, L"Markup Context is NULL");
    const CWVPMarkupString* name =
        static_cast<const CWVPMarkupString*>(MarkupDynamicCast(CWVPMarkupString::Type(), value));
    CWVPMarkupDelegate* handler = name ? m_pContext->FindDelegate(name->GetText()) : nullptr;
    // A value that is not a string ends here too, with an empty name in the message.
    if (!handler)
        CWVPMarkupBuilder::ThrowError(value, L"'%ls' delegate not found", name ? name->GetText() : L"");
    AddHandler(static_cast<CWVPMarkupRoutedEvent*>(property), handler);
    // AddHandler has taken its own reference on the delegate, and the name is not kept, so it is
    // released here.
    value->Release();
}

void CWVPMarkupInputElement::OnFinalRelease()
{
    // Told before the delete, while the pointer it receives still refers to a whole element.
    if (m_pContext)
        m_pContext->OnElementReleased(this);
    delete this;
}

void CWVPMarkupInputElement::OnMouseLeave(CWVPMarkupMouseEventArgs*)
{
    // Null instead of a false object: the registered default of IsMouseOver is already false.
    SetValue(s_pIsMouseOverProperty, nullptr);
}

void CWVPMarkupInputElement::OnMouseEnter(CWVPMarkupMouseEventArgs*)
{
    SetValue(s_pIsMouseOverProperty, CWVPMarkupBool::CreateTrueValue());
}

void CWVPMarkupInputElement::OnMouseMove(CWVPMarkupMouseEventArgs*)
{
}

void CWVPMarkupInputElement::OnQueryCursor(CWVPMarkupQueryCursorEventArgs* args)
{
    CWVPMarkupObject* cursor = GetValue(s_pCursorProperty);
    // Without a Cursor value the query stays unhandled, so that the cursor can still be chosen
    // elsewhere.
    if (!cursor)
        return;
    args->m_bHandled = TRUE;
    int id = CWVPMarkupInt::ValueOf(cursor, 0);
    // The null instance makes Windows look up one of its predefined cursors. Id 0 gives a null
    // handle, yet the query still counts as handled.
    args->m_hCursor = id ? ::LoadCursorW(nullptr, MAKEINTRESOURCEW(id)) : nullptr;
}

void CWVPMarkupInputElement::OnMouseLeftButtonUp(CWVPMarkupMouseEventArgs*)
{
}

void CWVPMarkupInputElement::OnMouseRightButtonUp(CWVPMarkupMouseEventArgs*)
{
}

void CWVPMarkupInputElement::OnMouseLeftButtonDown(CWVPMarkupMouseEventArgs*)
{
}

void CWVPMarkupInputElement::OnMouseRightButtonDown(CWVPMarkupMouseEventArgs*)
{
}

void CWVPMarkupInputElement::OnLostMouseCapture(CWVPMarkupMouseEventArgs*)
{
}

void CWVPMarkupInputElement::OnMouseWheel(CWVPMarkupMouseWheelEventArgs*)
{
}

CWVPMarkupInputElement* CWVPMarkupInputElement::InputHitTest(POINT)
{
    return nullptr;
}

// Attaching the same delegate twice is not filtered out: it is then called twice and holds two
// references.
void CWVPMarkupInputElement::AddHandler(CWVPMarkupRoutedEvent* event, CWVPMarkupDelegate* handler)
{
    if (!event || !handler)
        return;
    HandlerList* list = m_pHandlers;
    while (list && list->event != event)
        list = list->next;
    if (!list)
    {
        list = new HandlerList{event, nullptr, 0, 0, m_pHandlers};
        // New lists go to the front of the chain; their order does not matter, as each event has
        // one list at most.
        m_pHandlers = list;
    }
    if (list->count == list->capacity)
    {
        // Grows 10, 20, 40 and so on: the eleventh handler of an event copies the first ten into
        // an array of 20.
        int capacity = list->capacity ? list->capacity * 2 : 10;
        CWVPMarkupDelegate** grown = new CWVPMarkupDelegate*[capacity];
        for (int i = 0; i < list->count; ++i)
            grown[i] = list->delegates[i];
        delete[] list->delegates;
        list->delegates = grown;
        list->capacity = capacity;
    }
    handler->AddRef();
    list->delegates[list->count++] = handler;
}

// Runs all handlers of this element for the event, even after one marks it handled; RaiseEvent
// looks at that flag only between elements.
void CWVPMarkupInputElement::CallHandlers(CWVPMarkupRoutedEventArgs* args)
{
    HandlerList* list = m_pHandlers;
    while (list && list->event != args->m_pEvent)
        list = list->next;
    if (!list)
        return;
    // The count and the array are read afresh each time round, so a handler attached to this event
    // during the loop is called in the same pass, even if the array has grown. The sender passed
    // is the element whose list runs, not the one that raised the event.
    for (int i = 0; i < list->count; ++i)
        list->delegates[i]->OnEvent(this, args);
}

void CWVPMarkupInputElement::RaiseEvent(CWVPMarkupRoutedEventArgs* args)
{
    if (!args || !args->m_pEvent)
        return;
    // An event that does not bubble reaches this element's handlers only, and is not offered to
    // the context.
    if (!args->m_pEvent->IsBubbling())
    {
        CallHandlers(args);
        return;
    }
    for (CWVPMarkupObject* o = this; o; o = o->GetLogicalParent())
    {
        if (o->IsKindOf(CWVPMarkupInputElement::Type()))
            static_cast<CWVPMarkupInputElement*>(o)->CallHandlers(args);
        // Tested after the element's handlers, so the first element is served even if the event
        // arrives already handled.
        if (args->m_bHandled)
            return;
    }
    // The context gets a bubbling event last, and only if no element on the way up handled it.
    if (m_pContext)
        m_pContext->RaiseContextEvent(this, args);
}

void CWVPMarkupInputElement::CaptureMouse()
{
    if (m_pContext)
        m_pContext->SetCapture(this);
}

void CWVPMarkupInputElement::ReleaseMouseCapture()
{
    if (m_pContext)
        m_pContext->ReleaseCapture();
}

void CWVPMarkupInputElement::Focus()
{
    // Does nothing until the element has a context with keyboard navigation.
    if (m_pContext && m_pContext->GetKeyboardNavigation())
        m_pContext->GetKeyboardNavigation()->Focus(this);
}

CWVPMarkupObject* CWVPMarkupInputElement::FindResource(CWVPMarkupObject* key)
{
    return WVPMarkupFindResource(this, key);
}

namespace
{
// Trigger updates that one change of a property may set off on each element, counted across the
// whole change (the changes the triggers' setters make, the changes those make, and what they set
// off on the elements that inherit them): enough for any chain a style means, and the end of a
// cycle of triggers that set each other's condition. Counted per element and not per update, a
// cycle on inherited values cannot multiply level by level down a tree.
const int kTriggerRoundLimit = 64;
// And on all elements together: the limit above, and this many more for each element the change
// reaches. Every round hands its changes of inherited values down the whole tree below: cycles on
// many nested elements would otherwise cost the limit times the elements times the tree below each.
const int kTriggerRoundsPerElement = 8;
// And the notifications the rounds hand down, which the bounds above do not see: a round on an
// element tells its whole tree below. Per element the change reaches, enough for one round on every
// element of the deepest tree markup can build, so that styles without cycles apply in full; a
// cycle ends there, after work that grows with the elements rather than with their square.
const long long kNoticesPerElement = CWVPMarkupBuilder::kMaxDepth;

} // namespace

void CWVPMarkupInputElement::ApplyStyles(CWVPMarkupObject* object)
{
    if (!object)
        return;
    // Styling a whole tree is one change: the trigger rounds it sets off are bounded together.
    CWVPMarkupChangeScope change;
    int count = object->GetLogicalChildrenCount();
    // Children are styled before their parent, so an inherited value that the parent's triggers
    // change reaches children whose styles are already in place.
    for (int i = 0; i < count; ++i)
        ApplyStyles(object->GetLogicalChild(i));
    // Other objects, such as an inline collection, have no style of their own but still lead to
    // the elements below them.
    if (object->IsKindOf(CWVPMarkupInputElement::Type()))
        static_cast<CWVPMarkupInputElement*>(object)->UpdateStyle();
}

void CWVPMarkupInputElement::UpdateStyle()
{
    // A style that is already set wins. Otherwise the element's type serves as the resource key,
    // which finds a style meant for all elements of that type; a resource of another kind is
    // ignored.
    if (!m_pCurrentStyle)
    {
        CWVPMarkupStyle* style =
            static_cast<CWVPMarkupStyle*>(MarkupDynamicCast(CWVPMarkupStyle::Type(), FindResource(GetType())));
        if (style)
        {
            style->Seal();
            m_pCurrentStyle = style;
        }
    }
    if (!m_pCurrentStyle && !GetType()->GetDefaultStyle())
        return;
    // A null property asks for every trigger to be tested against the element's present values.
    UpdateTriggers(nullptr, nullptr);
}

// Adds the triggers whose condition holds to the active list and tells whether there were any.
// With a property, only triggers watching it are tested, against the value passed in; with null,
// each is tested against the present value of the property it watches.
BOOL CWVPMarkupInputElement::CollectTriggers(CWVPMarkupStyle* style, CWVPMarkupDependencyProperty* property,
                                             CWVPMarkupObject* value)
{
    // The base styles' triggers come first: walked from the root of the chain, not by recursion.
    std::vector<CWVPMarkupStyle*> chain;
    CWVPMarkupStyle::BaseChain(style, chain, FALSE);
    BOOL activated = FALSE;
    for (size_t n = chain.size(); n-- > 0;)
    {
        CWVPMarkupTriggerCollection* triggers = chain[n]->GetTriggers();
        // Runs backwards within a style, so of the triggers added in one pass the first listed
        // comes last. UpdateTriggers applies the list front to back and the last setter wins: the
        // first listed trigger beats later ones of its style, and a derived style beats its base.
        for (int i = triggers ? triggers->GetCount() - 1 : -1; i >= 0; --i)
        {
            CWVPMarkupTrigger* trigger = static_cast<CWVPMarkupTrigger*>(triggers->GetItem(i));
            CWVPMarkupDependencyProperty* watched = trigger->GetProperty();
            if (!watched)
                continue;
            CWVPMarkupObject* tested = value;
            if (!property)
                tested = GetValue(watched);
            else if (watched != property)
                continue;
            CWVPMarkupObject* expected = trigger->GetTriggerValue();
            // A trigger without a value to compare with never becomes active.
            if (!expected || !expected->IsEqual(tested))
                continue;
            if (!m_pActiveTriggers)
                m_pActiveTriggers = new CWVPMarkupActiveTriggerCollection();
            // This reference is for the active list; the style's own collection keeps its own.
            trigger->AddRef();
            m_pActiveTriggers->Add(trigger);
            activated = TRUE;
        }
    }
    return activated;
}

namespace
{
// The properties whose trigger values an update changed, with their values before it.
struct ChangeRecord
{
    CWVPMarkupDependencyProperty* property;
    // Null if no trigger had set the property; otherwise holds a reference until the change has
    // been reported.
    CWVPMarkupObject* old;
};

// Keeps only the first old value of a property, so that one update reports one change from the
// state before it, however often the value moves in between. The array and its size are passed by
// reference because it is reallocated as it grows, 8, 16, 32.
void Record(ChangeRecord*& records, int& count, int& capacity, CWVPMarkupDependencyProperty* property,
            CWVPMarkupObject* old)
{
    for (int i = 0; i < count; ++i)
        if (records[i].property == property)
            return;
    if (count == capacity)
    {
        capacity = capacity ? capacity * 2 : 8;
        ChangeRecord* grown = new ChangeRecord[capacity];
        for (int i = 0; i < count; ++i)
            grown[i] = records[i];
        delete[] records;
        records = grown;
    }
    if (old)
        old->AddRef();
    records[count++] = {property, old};
}
} // namespace

// Reports what UpdateTriggers counted as rounds, meaning the calls that got past its limits;
// GetLastChangeNotifications counts the refused calls too.
long long CWVPMarkupInputElement::GetLastChangeTriggerRounds()
{
    return CWVPMarkupChangeScope::GetLastSpent().rounds;
}

long long CWVPMarkupInputElement::GetLastChangeNotifications()
{
    return CWVPMarkupChangeScope::GetLastSpent().notices;
}

// Works in four steps: drop active triggers that no longer match, collect those that now do, write
// the setters' values, then report the differences. Reporting comes last because it can lead back
// into this method, which must then find the list and the values complete.
void CWVPMarkupInputElement::UpdateTriggers(CWVPMarkupDependencyProperty* property, CWVPMarkupObject* value)
{
    CWVPMarkupChangeScope change;
    CWVPMarkupChangeScope::Spent& spent = CWVPMarkupChangeScope::GetSpent();
    ++spent.notices;
    // The first call on this element within the current change: its own count starts again and the
    // shared budget grows by one element.
    if (m_nTriggerChange != CWVPMarkupChangeScope::GetChange())
    {
        m_nTriggerChange = CWVPMarkupChangeScope::GetChange();
        m_nTriggerRounds = 0;
        ++spent.elements;
    }
    // One element stops at its own 64 rounds; ten elements may spend 64 + 8 * 10 = 144 rounds
    // between them. A refused call leaves the active triggers and their values as they are.
    if (m_nTriggerRounds >= kTriggerRoundLimit ||
        spent.rounds >= kTriggerRoundLimit + kTriggerRoundsPerElement * spent.elements ||
        spent.notices > kNoticesPerElement * spent.elements)
        return;
    // Counted before any work, so that calls nested in this one already see it.
    ++m_nTriggerRounds;
    ++spent.rounds;
    ChangeRecord* records = nullptr;
    int count = 0, capacity = 0;
    BOOL changed = FALSE;
    if (property && m_pActiveTriggers)
    {
        // Backwards, because RemoveAt moves the later items down and a forward loop would skip
        // one.
        for (int i = m_pActiveTriggers->GetCount() - 1; i >= 0; --i)
        {
            CWVPMarkupTrigger* trigger = static_cast<CWVPMarkupTrigger*>(m_pActiveTriggers->GetItem(i));
            if (trigger->GetProperty() != property)
                continue;
            CWVPMarkupObject* expected = trigger->GetTriggerValue();
            if (expected && expected->IsEqual(value))
                continue;
            // Removing the trigger from the list may drop its last reference, and its setters are
            // still needed below.
            trigger->AddRef();
            m_pActiveTriggers->RemoveAt(i);
            changed = TRUE;
            CWVPMarkupSetterColection* setters = trigger->GetSetters();
            for (int s = 0; setters && s < setters->GetCount(); ++s)
            {
                CWVPMarkupDependencyProperty* target =
                    static_cast<CWVPMarkupSetter*>(setters->GetItem(s))->GetProperty();
                if (!target)
                    continue;
                // The old value is recorded before it is cleared. It is cleared even if another
                // active trigger sets the same property, since the loop further down writes that
                // one back: with A setting red and B blue, the end of B clears blue, A restores
                // red, and one change from blue to red is reported.
                Record(records, count, capacity, target, m_pTriggerValues ? m_pTriggerValues->Get(target) : nullptr);
                if (m_pTriggerValues)
                    m_pTriggerValues->Set(target, nullptr);
            }
            trigger->Release();
        }
    }
    // Triggers come from one style only: those of the default style count only while there is no
    // current style, unlike plain values, which fall back to it property by property.
    CWVPMarkupStyle* style = m_pCurrentStyle ? m_pCurrentStyle : GetType()->GetDefaultStyle();
    if (CollectTriggers(style, property, value))
        changed = TRUE;
    if (changed && m_pActiveTriggers)
    {
        if (!m_pTriggerValues)
            m_pTriggerValues = new CWVPMarkupProperties(nullptr);
        // Applies all active triggers again, not just the new ones, so that a value cleared above
        // returns and the order of the list decides between setters of the same property.
        for (int i = 0; i < m_pActiveTriggers->GetCount(); ++i)
        {
            CWVPMarkupTrigger* trigger = static_cast<CWVPMarkupTrigger*>(m_pActiveTriggers->GetItem(i));
            CWVPMarkupSetterColection* setters = trigger->GetSetters();
            for (int s = 0; setters && s < setters->GetCount(); ++s)
            {
                CWVPMarkupSetter* setter = static_cast<CWVPMarkupSetter*>(setters->GetItem(s));
                CWVPMarkupDependencyProperty* target = setter->GetProperty();
                CWVPMarkupObject* v = setter->GetSetterValue();
                if (!target)
                    continue;
                CWVPMarkupObject* stored = m_pTriggerValues->Get(target);
                // An equal value is left in place and not recorded, so a trigger that changes
                // nothing causes no notification.
                if (stored && stored->IsEqual(v))
                    continue;
                Record(records, count, capacity, target, stored);
                // The stored value needs a reference of its own, besides the one the setter holds.
                if (v)
                    v->AddRef();
                m_pTriggerValues->Set(target, v);
            }
        }
    }
    for (int i = 0; i < count; ++i)
    {
        CWVPMarkupDependencyProperty* p = records[i].property;
        // Read again for each record, because reporting an earlier one may have changed this
        // value.
        CWVPMarkupObject* now = m_pTriggerValues ? m_pTriggerValues->Get(p) : nullptr;
        if (records[i].old || now)
        {
            // Held during the calls below, which may replace the stored value and release it.
            if (now)
                now->AddRef();
            OnPropertyChanged(p, records[i].old, now);
            // An inherited property also has to be reported to the elements below, which may take
            // their value from this one.
            if (p->GetFlags() & MetadataInherits)
                PropagateInheritedChange(p, records[i].old, now);
            if (now)
                now->Release();
        }
        // Gives back the reference taken in Record, whether or not the change was reported.
        if (records[i].old)
            records[i].old->Release();
    }
    delete[] records;
}
