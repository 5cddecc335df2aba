/*
 * Turns the setters and triggers of a style into checked property and value pairs, flattens a
 * chain of styles into one table of values, and stores and finds keyed resources. Markup reaches a
 * style through SetContentObject and SetPropertyObject, which validate before anything is stored.
 * Seal then merges the base's values with the style's own, and GetStyleValue reads only that
 * merged table, so it finds nothing before sealing. Resource lookup climbs logical parents, asking
 * the dictionaries on the way.
 */
#include "uilib/markup/MarkupStyle.h"

#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupInputElement.h"
#include "uilib/markup/MarkupProperties.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"

#include <unordered_set>

CWVPMarkupDependencyProperty* CWVPMarkupSetter::s_pPropertyProperty;
CWVPMarkupDependencyProperty* CWVPMarkupSetter::s_pValueProperty;
CWVPMarkupDependencyProperty* CWVPMarkupTrigger::s_pSettersProperty;
CWVPMarkupDependencyProperty* CWVPMarkupStyle::s_pResourcesProperty;
CWVPMarkupDependencyProperty* CWVPMarkupStyle::s_pTargetTypeProperty;
CWVPMarkupDependencyProperty* CWVPMarkupStyle::s_pBasedOnProperty;
CWVPMarkupDependencyProperty* CWVPMarkupStyle::s_pTriggersProperty;

namespace
{
const WCHAR kBothNeeded[] = L"Must specify both Property and Value for Setter.";
}

// ---- Setter ---------------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupSetter, kTypeSetter)

void CWVPMarkupSetter::RegisterProperties()
{
    s_pPropertyProperty = CWVPMarkupDependencyProperty::Register(L"Property", CWVPMarkupObject::Type(), Type());
    s_pValueProperty = CWVPMarkupDependencyProperty::Register(L"Value", CWVPMarkupObject::Type(), Type());
}

CWVPMarkupSetter::CWVPMarkupSetter(CWVPMarkupDependencyProperty* property, CWVPMarkupObject* value)
{
    // SetValue takes over the reference it is given, so the property needs one of its own here;
    // the value arrives with its reference already meant for the setter.
    if (property)
        property->AddRef();
    SetValue(s_pPropertyProperty, property);
    SetValue(s_pValueProperty, value);
}

CWVPMarkupDependencyProperty* CWVPMarkupSetter::GetProperty() const
{
    // Null while the property is still held as text, that is, until Validate has replaced the name
    // with the property object.
    return static_cast<CWVPMarkupDependencyProperty*>(
        MarkupDynamicCast(CWVPMarkupDependencyProperty::Type(), GetValue(s_pPropertyProperty)));
}

CWVPMarkupObject* CWVPMarkupSetter::GetSetterValue() const
{
    return GetValue(s_pValueProperty);
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupSetterColection, kTypeSetterColection)

CWVPMarkupSetterColection::CWVPMarkupSetterColection() : CWVPMarkupCollection(CWVPMarkupSetter::Type())
{
}

// ---- Trigger --------------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupTrigger, kTypeTrigger)

void CWVPMarkupTrigger::RegisterProperties()
{
    // The setter's static properties must exist before the AddOwner calls use them. Sharing them,
    // instead of registering a second pair, lets Validate treat setters and triggers alike.
    CWVPMarkupSetter::Type()->EnsureRegistered();
    CWVPMarkupSetter::s_pPropertyProperty->AddOwner(Type());
    s_pSettersProperty = CWVPMarkupDependencyProperty::Register(L"Setters", CWVPMarkupSetterColection::Type(), Type());
    CWVPMarkupSetter::s_pValueProperty->AddOwner(Type());
}

CWVPMarkupTrigger::CWVPMarkupTrigger(CWVPMarkupDependencyProperty* property, CWVPMarkupObject* value)
{
    if (property)
        property->AddRef();
    SetValue(CWVPMarkupSetter::s_pPropertyProperty, property);
    SetValue(CWVPMarkupSetter::s_pValueProperty, value);
}

CWVPMarkupDependencyProperty* CWVPMarkupTrigger::GetProperty() const
{
    return static_cast<CWVPMarkupDependencyProperty*>(
        MarkupDynamicCast(CWVPMarkupDependencyProperty::Type(), GetValue(CWVPMarkupSetter::s_pPropertyProperty)));
}

CWVPMarkupObject* CWVPMarkupTrigger::GetTriggerValue() const
{
    return GetValue(CWVPMarkupSetter::s_pValueProperty);
}

CWVPMarkupSetterColection* CWVPMarkupTrigger::GetSetters() const
{
    return static_cast<CWVPMarkupSetterColection*>(
        MarkupDynamicCast(CWVPMarkupSetterColection::Type(), GetValue(s_pSettersProperty)));
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupTriggerCollection, kTypeTriggerCollection)

CWVPMarkupTriggerCollection::CWVPMarkupTriggerCollection() : CWVPMarkupCollection(CWVPMarkupTrigger::Type())
{
}

CWVPMarkupActiveTriggerCollection::CWVPMarkupActiveTriggerCollection()
{
    m_bParenting = FALSE;
}

// ---- Style ----------------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupStyle, kTypeStyle)

void CWVPMarkupStyle::RegisterProperties()
{
    CWVPMarkupSetter::Type()->EnsureRegistered();
    CWVPMarkupTrigger::Type()->EnsureRegistered();
    CWVPMarkupType* type = Type();
    s_pResourcesProperty =
        CWVPMarkupDependencyProperty::Register(L"Resources", CWVPMarkupResourceDictionary::Type(), type);
    s_pTargetTypeProperty = CWVPMarkupDependencyProperty::Register(L"TargetType", CWVPMarkupType::Type(), type);
    s_pBasedOnProperty = CWVPMarkupDependencyProperty::Register(L"BasedOn", type, type);
    s_pTriggersProperty =
        CWVPMarkupDependencyProperty::Register(L"Triggers", CWVPMarkupTriggerCollection::Type(), type);
}

CWVPMarkupStyle::CWVPMarkupStyle()
    : m_pSetters(new CWVPMarkupSetterColection()), m_bSealed(FALSE), m_pSealedValues(nullptr)
{
    // Makes the style reachable from its setters by climbing logical parents; the destructor
    // undoes this, as the collection may be held elsewhere and outlive the style.
    m_pSetters->SetLogicalParent(this);
}

namespace
{
// Bases of styles being destroyed, released one after another rather than each inside the
// destructor of the style based on it: a chain of thousands of styles would take a stack frame each.
std::vector<CWVPMarkupObject*> g_styleBasesToRelease;
// True while the loop in ReleaseStyleBase runs, so that a nested call only queues its base.
bool g_releasingStyleBases = false;

// For A based on B based on C, A's destructor passes B in and starts the loop; releasing B runs
// its destructor, which queues C and returns, and the same loop then releases C. The stack depth
// stays the same for a chain of any length.
void ReleaseStyleBase(CWVPMarkupObject* base)
{
    if (!base)
        return;
    g_styleBasesToRelease.push_back(base);
    if (g_releasingStyleBases)
        return;
    g_releasingStyleBases = true;
    while (!g_styleBasesToRelease.empty())
    {
        CWVPMarkupObject* next = g_styleBasesToRelease.back();
        // Popped before the release, because Release can run a destructor that pushes onto this
        // same vector.
        g_styleBasesToRelease.pop_back();
        next->Release();
    }
    g_releasingStyleBases = false;
}
} // namespace

CWVPMarkupStyle::~CWVPMarkupStyle()
{
    m_pSetters->SetLogicalParent(nullptr);
    m_pSetters->Release();
    delete m_pSealedValues;
    // The base (or the reference that names it) leaves the property table with a reference of its
    // own, which the loop of ReleaseStyleBase gives up.
    CWVPMarkupObject* base = m_pProperties ? m_pProperties->Get(s_pBasedOnProperty) : nullptr;
    if (base)
    {
        // The added reference must come first: clearing the entry could otherwise drop the last
        // one and destroy the base right here, nested inside this destructor.
        base->AddRef();
        m_pProperties->Set(s_pBasedOnProperty, nullptr);
    }
    ReleaseStyleBase(base);
}

CWVPMarkupStyle* CWVPMarkupStyle::GetBasedOn() const
{
    return static_cast<CWVPMarkupStyle*>(MarkupDynamicCast(Type(), GetValue(s_pBasedOnProperty)));
}

CWVPMarkupTriggerCollection* CWVPMarkupStyle::GetTriggers() const
{
    return static_cast<CWVPMarkupTriggerCollection*>(
        MarkupDynamicCast(CWVPMarkupTriggerCollection::Type(), GetValue(s_pTriggersProperty)));
}

CWVPMarkupType* CWVPMarkupStyle::GetTargetType() const
{
    return static_cast<CWVPMarkupType*>(MarkupDynamicCast(CWVPMarkupType::Type(), GetValue(s_pTargetTypeProperty)));
}

// Rewrites the item in place: a property given by name becomes the property object, and the value
// becomes one of the type that property holds. Throws if either is absent or cannot be resolved.
void CWVPMarkupStyle::Validate(CWVPMarkupBuilder* builder, CWVPMarkupObject* item,
                               CWVPMarkupDependencyProperty* propertyProperty,
                               CWVPMarkupDependencyProperty* valueProperty)
{
    CWVPMarkupObject* named = item->GetValue(propertyProperty);
    if (!named)
        CWVPMarkupBuilder::ThrowError(kBothNeeded);
    CWVPMarkupDependencyProperty* property =
        static_cast<CWVPMarkupDependencyProperty*>(MarkupDynamicCast(CWVPMarkupDependencyProperty::Type(), named));
    if (!property)
    {
        if (named->GetType() != CWVPMarkupString::Type())
            CWVPMarkupBuilder::ThrowError(kBothNeeded);
        LPCWSTR text = static_cast<CWVPMarkupString*>(named)->GetText();
        // The name is resolved against the target type as it is at this moment, so a TargetType
        // set afterwards does not change names already resolved.
        property = CWVPMarkupBuilder::ResolveAttribute(GetTargetType(), text);
        if (!property)
            CWVPMarkupBuilder::ThrowError(L"Cannot find the Style Property '%ls'", text);
        property->AddRef();
        // This replaces the string that named and text refer to, so neither may be used from here
        // on.
        item->SetValue(propertyProperty, property);
    }
    CWVPMarkupObject* value = item->GetValue(valueProperty);
    if (!value)
        CWVPMarkupBuilder::ThrowError(kBothNeeded);
    // A value already of the right kind is kept as it is; only a conversion needs the builder, so
    // code without one must supply finished values.
    if (!value->IsKindOf(property->GetValueType()))
    {
        if (!builder)
            CWVPMarkupBuilder::ThrowError(kBothNeeded);
        item->SetValue(valueProperty, builder->ConvertValue(property, value));
    }
}

void CWVPMarkupStyle::SetContentObject(CWVPMarkupBuilder* builder, CWVPMarkupObject* content)
{
    // Only an object whose type is exactly the setter type becomes a setter; everything else, null
    // included, goes to the base class.
    if (!content || content->GetType() != CWVPMarkupSetter::Type())
    {
        CWVPMarkupObject::SetContentObject(builder, content);
        return;
    }
    try
    {
        Validate(builder, content, CWVPMarkupSetter::s_pPropertyProperty, CWVPMarkupSetter::s_pValueProperty);
    }
    catch (...)
    {
        // The content's reference belongs to this method until Add takes it, so a failed
        // validation has to give it up before the error travels on.
        content->Release();
        throw;
    }
    m_pSetters->Add(content);
}

void CWVPMarkupStyle::AddSetter(CWVPMarkupSetter* setter)
{
    // Nothing is validated on this path: a setter whose property is not a property object is
    // skipped when the style is sealed, and its value is used unconverted.
    m_pSetters->Add(setter);
}

void CWVPMarkupStyle::SetPropertyObject(CWVPMarkupBuilder* builder, CWVPMarkupDependencyProperty* property,
                                        CWVPMarkupObject* value)
{
    // Triggers are checked as a whole before they are stored: first each trigger's own condition,
    // then each of its setters. A trigger without setters is accepted.
    if (property == s_pTriggersProperty && value && value->IsKindOf(CWVPMarkupTriggerCollection::Type()))
    {
        CWVPMarkupTriggerCollection* triggers = static_cast<CWVPMarkupTriggerCollection*>(value);
        try
        {
            for (int i = 0; i < triggers->GetCount(); ++i)
            {
                CWVPMarkupTrigger* trigger = static_cast<CWVPMarkupTrigger*>(triggers->GetItem(i));
                Validate(builder, trigger, CWVPMarkupSetter::s_pPropertyProperty, CWVPMarkupSetter::s_pValueProperty);
                CWVPMarkupSetterColection* setters = trigger->GetSetters();
                for (int s = 0; setters && s < setters->GetCount(); ++s)
                    Validate(builder, setters->GetItem(s), CWVPMarkupSetter::s_pPropertyProperty,
                             CWVPMarkupSetter::s_pValueProperty);
            }
        }
        catch (...)
        {
            value->Release();
            throw;
        }
    }
    CWVPMarkupObject::SetPropertyObject(builder, property, value);
}

// A BasedOn chain can be as long as the markup that declares it: the chain is walked into a list and
// sealed from its root up, never by recursion; a style met twice ends the walk.
void CWVPMarkupStyle::Seal()
{
    if (m_bSealed)
        return;
    std::vector<CWVPMarkupStyle*> chain;
    // The walk may stop at a sealed style, since its table already includes the values of its own
    // bases.
    BaseChain(this, chain, TRUE);
    // Inside the body n is the index. For A based on B based on C the chain is {A, B, C}: C is
    // sealed over null, B over C, then A over B.
    for (size_t n = chain.size(); n-- > 0;)
        chain[n]->SealOver(n + 1 < chain.size() ? chain[n + 1] : nullptr);
}

void CWVPMarkupStyle::SealOver(CWVPMarkupStyle* basedOn)
{
    if (m_bSealed)
        return;
    if (!m_pSealedValues)
        m_pSealedValues = new CWVPMarkupProperties(nullptr);
    // A sealed style no longer points to the dictionary that holds it, which is why the
    // dictionary's destructor checks the parent before clearing it.
    SetLogicalParent(nullptr);
    // Base values go in first so that the style's own setters, applied below, override them: a
    // base width of 10 and an own width of 20 leave 20.
    if (basedOn && basedOn->m_pSealedValues)
        m_pSealedValues->CopyFrom(basedOn->m_pSealedValues);
    for (int i = 0; i < m_pSetters->GetCount(); ++i)
    {
        CWVPMarkupSetter* setter = static_cast<CWVPMarkupSetter*>(m_pSetters->GetItem(i));
        CWVPMarkupDependencyProperty* property = setter->GetProperty();
        CWVPMarkupObject* value = setter->GetSetterValue();
        if (!property)
            continue;
        // The setter keeps its reference and the sealed table gets another.
        if (value)
            value->AddRef();
        m_pSealedValues->Set(property, value);
    }
    // From now on Seal returns at once, so setters added later do not reach the sealed values.
    m_bSealed = TRUE;
}

void CWVPMarkupStyle::BaseChain(CWVPMarkupStyle* style, std::vector<CWVPMarkupStyle*>& chain, BOOL stopAtSealed)
{
    std::unordered_set<CWVPMarkupStyle*> seen;
    // insert reports false for a style already seen, so a loop such as A on B on A yields {A, B}
    // and ends.
    for (; style && seen.insert(style).second; style = style->GetBasedOn())
    {
        // Added before the sealed test, because the style below a sealed one needs it as the base
        // to copy from.
        chain.push_back(style);
        if (stopAtSealed && style->m_bSealed)
            break;
    }
}

CWVPMarkupObject* CWVPMarkupStyle::GetStyleValue(CWVPMarkupDependencyProperty* property) const
{
    // The pointer is borrowed from the table; a caller that keeps it must add a reference.
    return m_pSealedValues ? m_pSealedValues->Get(property) : nullptr;
}

// ---- Resource dictionary --------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupResourceDictionary, kTypeResourceDictionary)

namespace
{
const int kInitialSlotBits = 4;
} // namespace

// The slot count is a power of two and m_nShift is 32 minus its exponent: 16 slots go with a shift
// of 28. Grow must change both together.
CWVPMarkupResourceDictionary::CWVPMarkupResourceDictionary()
    : m_slots(size_t(1) << kInitialSlotBits, Slot{0, 0}), m_nShift(32 - kInitialSlotBits), m_nCount(0)
{
}

CWVPMarkupResourceDictionary::~CWVPMarkupResourceDictionary()
{
    for (int index = 0; index < m_nCount; ++index)
    {
        const Entry& e = EntryAt(index);
        // Values that have been given another parent, or none, are left alone.
        if (e.value->GetLogicalParent() == this)
            e.value->SetLogicalParent(nullptr);
        e.key->Release();
        e.value->Release();
    }
    for (Entry* block : m_blocks)
        delete[] block;
}

size_t CWVPMarkupResourceDictionary::HomeOf(unsigned hash) const
{
    // The product wraps at 32 bits and its top bits pick the slot: with 16 slots, hash 1 goes to
    // slot 9 and hash 2 to slot 3.
    return (size_t)((hash * 0x9E3779B9u) >> m_nShift);
}

CWVPMarkupObject* CWVPMarkupResourceDictionary::Lookup(CWVPMarkupObject* key) const
{
    if (!key)
        return nullptr;
    const unsigned hash = (unsigned)key->GetHashCode();
    const size_t mask = m_slots.size() - 1;
    // Probes one slot after another, wrapping at the end. The loop ends because at least half the
    // slots are free and entries are never removed, so a free slot proves the key absent.
    for (size_t i = HomeOf(hash);; i = (i + 1) & mask)
    {
        const Slot& slot = m_slots[i];
        if (!slot.entry)
            return nullptr;
        if (slot.hash == hash)
        {
            const Entry& e = EntryAt(slot.entry - 1);
            // Different keys may share a hash, so equal hashes still need the full comparison.
            if (key->IsEqual(e.key))
                return e.value;
        }
    }
}

BOOL CWVPMarkupResourceDictionary::Add(CWVPMarkupObject* key, CWVPMarkupObject* value)
{
    if (!key || !value || Lookup(key))
        return FALSE;
    // The ninth entry makes 18 > 16 and doubles the slots to 32. This has to precede the probe
    // below, since growing changes both the mask and the home slots.
    if ((size_t)(m_nCount + 1) * 2 > m_slots.size())
        Grow();
    const unsigned hash = (unsigned)key->GetHashCode();
    const size_t mask = m_slots.size() - 1;
    size_t i = HomeOf(hash);
    while (m_slots[i].entry)
        i = (i + 1) & mask;
    // True at counts 0, 2048, 4096 and so on, when the last block is full or there is none yet.
    if (m_nCount % kBlockEntries == 0)
        m_blocks.push_back(new Entry[kBlockEntries]);
    m_blocks.back()[m_nCount % kBlockEntries] = Entry{key, value};
    ++m_nCount;
    // The count has just been raised, so it equals the new entry's index plus one, the form a slot
    // stores.
    m_slots[i] = Slot{hash, m_nCount};
    return TRUE;
}

void CWVPMarkupResourceDictionary::Grow()
{
    std::vector<Slot> old(m_slots.size() * 2, Slot{0, 0});
    // After the swap, old holds the previous slots and m_slots the empty ones of double size.
    old.swap(m_slots);
    --m_nShift;
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old)
    {
        if (!slot.entry)
            continue;
        // The stored hash is enough to place a slot again; no key is touched, and the keys are
        // known to differ, so the first free slot will do. The entries themselves stay where they
        // are.
        size_t i = HomeOf(slot.hash);
        while (m_slots[i].entry)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

BOOL CWVPMarkupResourceDictionary::HasContentObject() const
{
    return m_nCount > 0;
}

void CWVPMarkupResourceDictionary::SetContentObject(CWVPMarkupBuilder*, CWVPMarkupObject* content)
{
    if (!content)
        CWVPMarkupBuilder::ThrowError(
            L"Objects added to Dictionary must have Key attribute or some other type of associated Key");
    CWVPMarkupDependencyProperty* keyProperty =
        CWVPMarkupDependencyProperty::FindProperty(CWVPMarkupObject::Type(), L"x:Key");
    CWVPMarkupObject* key = content->GetValue(keyProperty);
    // A style without a key is filed under its target type, which is how it can be found by type.
    if (!key && content->IsKindOf(CWVPMarkupStyle::Type()))
        key = static_cast<CWVPMarkupStyle*>(content)->GetTargetType();
    if (!key)
        CWVPMarkupBuilder::ThrowError(
            content, L"Objects added to Dictionary must have Key attribute or some other type of associated Key");
    // Checked here so that a duplicate raises an error; Add would merely return FALSE, and its
    // result is not looked at below.
    if (Lookup(key))
        CWVPMarkupBuilder::ThrowError(content, L"Dictionary key is already used. Key attributes must be unique.");
    // Add takes over both references: the content's comes from the caller, while the key is only
    // borrowed from the content and needs its own.
    key->AddRef();
    content->SetLogicalParent(this);
    Add(key, content);
}

CWVPMarkupObject* WVPMarkupFindResource(CWVPMarkupObject* object, CWVPMarkupObject* key)
{
    if (!object || !key)
        return nullptr;
    // A dictionary passed in directly is searched alone, without climbing to its parents.
    if (object->GetType() == CWVPMarkupResourceDictionary::Type())
        return static_cast<CWVPMarkupResourceDictionary*>(object)->Lookup(key);
    // The nearest match wins: at each level the object's own resources come first, then those of
    // its style, then the parent.
    for (CWVPMarkupObject* o = object; o; o = o->GetLogicalParent())
    {
        CWVPMarkupResourceDictionary* resources = static_cast<CWVPMarkupResourceDictionary*>(MarkupDynamicCast(
            CWVPMarkupResourceDictionary::Type(), o->GetValue(CWVPMarkupStyle::s_pResourcesProperty)));
        if (resources)
            if (CWVPMarkupObject* found = resources->Lookup(key))
                return found;
        // The climb ends at a style, so searching an element's style below looks only at that
        // style's own resources and the recursion goes one level deep.
        if (o->IsKindOf(CWVPMarkupStyle::Type()))
            break;
        if (CWVPMarkupObject* style = o->GetValue(CWVPMarkupInputElement::s_pStyleProperty))
            if (style->IsKindOf(CWVPMarkupStyle::Type()))
                if (CWVPMarkupObject* found = WVPMarkupFindResource(style, key))
                    return found;
    }
    return nullptr;
}
