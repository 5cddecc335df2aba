/*
 * Gives markup objects their lifetime, their place in the logical tree and their property values.
 * A value is looked up in the object itself, then, for inheriting properties, in its logical
 * ancestors, and last in the property's default. SetValue reads this effective value before and
 * after changing the store and reports both through OnPropertyChanged and, for inheriting
 * properties, down the logical tree. Input from the builder arrives through SetPropertyObject,
 * which converts a value of the wrong type before SetValue takes it over.
 */
#include "uilib/markup/MarkupObject.h"

#include "uilib/markup/MarkupChangeScope.h"

#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupDependencyProperty.h"
#include "uilib/markup/MarkupProperties.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"

namespace
{
LONG g_liveObjects;
// Starts above zero: a cache stamped zero was never filled.
unsigned g_logicalTreeVersion = 1;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupObject, kTypeObject)

CWVPMarkupObject::CWVPMarkupObject()
    : m_pLogicalParent(nullptr), m_pProperties(nullptr), m_lpszTagName(nullptr), m_nRef(1)
{
    ::InterlockedIncrement(&g_liveObjects);
}

CWVPMarkupObject::~CWVPMarkupObject()
{
    delete m_pProperties;
    delete[] m_lpszTagName;
    ::InterlockedDecrement(&g_liveObjects);
}

LONG CWVPMarkupObject::GetLiveObjectCount()
{
    return g_liveObjects;
}

void CWVPMarkupObject::SetLogicalParent(CWVPMarkupObject* parent)
{
    // Setting the same parent again leaves the version alone, so caches stamped with it stay
    // valid.
    if (m_pLogicalParent == parent)
        return;
    m_pLogicalParent = parent;
    // After 4294967295 the counter wraps to 0 and is moved on to 1, so a real version never equals
    // the stamp of an unfilled cache.
    if (++g_logicalTreeVersion == 0)
        g_logicalTreeVersion = 1;
}

unsigned CWVPMarkupObject::GetLogicalTreeVersion()
{
    return g_logicalTreeVersion;
}

CWVPMarkupObject* CWVPMarkupObject::GetValueCore(CWVPMarkupDependencyProperty* property) const
{
    return m_pProperties ? m_pProperties->Get(property) : nullptr;
}

int CWVPMarkupObject::GetHashCode() const
{
    // Hashes by identity, in step with IsEqual: a class that overrides one must override the
    // other, or equal keys get different hashes. In a 64-bit build the address is cut to 32 bits,
    // so distinct objects may share a hash.
    return (int)(UINT_PTR)this;
}

BOOL CWVPMarkupObject::IsEqual(const CWVPMarkupObject* other) const
{
    return other == this;
}

int CWVPMarkupObject::GetLogicalChildrenCount() const
{
    return 0;
}

CWVPMarkupObject* CWVPMarkupObject::GetLogicalChild(int) const
{
    return nullptr;
}

void CWVPMarkupObject::SetContentObject(CWVPMarkupBuilder*, CWVPMarkupObject* content)
{
    if (content && content->GetType() == CWVPMarkupString::Type())
        CWVPMarkupBuilder::ThrowError(content, L"Cannot convert the string '%ls' into a '%ls' object",
                                      static_cast<CWVPMarkupString*>(content)->GetText(), GetType()->GetClassName());
    CWVPMarkupBuilder::ThrowError(content, L"Cannot add content to an object of type '%ls'", GetType()->GetClassName());
}

void CWVPMarkupObject::SetPropertyObject(CWVPMarkupBuilder* builder, CWVPMarkupDependencyProperty* property,
                                         CWVPMarkupObject* value)
{
    // The original value is released whether the conversion returns or throws. Without a builder
    // the result is null, and SetValue then clears the local value.
    if (value && property && !value->IsKindOf(property->GetValueType()))
    {
        CWVPMarkupObject* converted = nullptr;
        try
        {
            converted = builder ? builder->ConvertValue(property, value) : nullptr;
        }
        catch (...)
        {
            value->Release();
            throw;
        }
        value->Release();
        value = converted;
    }
    SetValue(property, value);
}

CWVPMarkupObject* CWVPMarkupObject::ConvertFrom(CWVPMarkupObject*)
{
    return nullptr;
}

BOOL CWVPMarkupObject::HasContentObject() const
{
    return FALSE;
}

BOOL CWVPMarkupObject::AllowWhiteSpaceContent() const
{
    return FALSE;
}

void CWVPMarkupObject::OnPropertyChanged(CWVPMarkupDependencyProperty* property, CWVPMarkupObject* oldValue,
                                         CWVPMarkupObject* newValue)
{
    CWVPMarkupPropertyMetadata* metadata = property ? property->GetMetadata() : nullptr;
    if (metadata && metadata->m_pfnChanged)
    {
        CWVPMarkupPropertyChangedEventArgs args = {property, oldValue, newValue};
        metadata->m_pfnChanged(this, &args);
    }
}

void CWVPMarkupObject::OnFinalRelease()
{
    delete this;
}

LONG CWVPMarkupObject::AddRef()
{
    return ::InterlockedIncrement(&m_nRef);
}

LONG CWVPMarkupObject::Release()
{
    // A Release that arrives when the count is already zero, for instance from code run by
    // OnFinalRelease, neither drives the count negative nor starts a second final release.
    if (m_nRef == 0)
        return 0;
    LONG n = ::InterlockedDecrement(&m_nRef);
    if (n == 0)
        OnFinalRelease();
    return n;
}

BOOL CWVPMarkupObject::IsKindOf(CWVPMarkupType* type) const
{
    CWVPMarkupType* mine = GetType();
    return mine && mine->IsDerivedFrom(type);
}

CWVPMarkupObject* MarkupDynamicCast(CWVPMarkupType* type, CWVPMarkupObject* object)
{
    return object && object->IsKindOf(type) ? object : nullptr;
}

void CWVPMarkupObject::SetTagName(LPCWSTR tag)
{
    // The old name is freed before the new one is copied, so tag must not point into the current
    // name. For "Page" the copy takes 5 characters, the terminator included.
    delete[] m_lpszTagName;
    m_lpszTagName = nullptr;
    if (!tag)
        return;
    int n = MarkupTextLength(tag);
    m_lpszTagName = new WCHAR[n + 1];
    ::CopyMemory(m_lpszTagName, tag, (n + 1) * sizeof(WCHAR));
}

CWVPMarkupObject* CWVPMarkupObject::GetValue(CWVPMarkupDependencyProperty* property) const
{
    if (!property)
        return nullptr;
    if (CWVPMarkupObject* v = GetValueCore(property))
        return v;
    if (property->GetFlags() & MetadataInherits)
    {
        // Ancestors are asked for their own value only, not through GetValue: a near ancestor's
        // default would otherwise hide a value set further up.
        for (CWVPMarkupObject* p = m_pLogicalParent; p; p = p->m_pLogicalParent)
            if (CWVPMarkupObject* v = p->GetValueCore(property))
                return v;
    }
    return property->GetDefaultValue();
}

// Follows the same order as GetValue but returns the object that holds the value; null means that
// only the default applies. The two walks must be kept in step.
CWVPMarkupObject* CWVPMarkupObject::FindValueSource(CWVPMarkupDependencyProperty* property) const
{
    if (!property)
        return nullptr;
    if (GetValueCore(property))
        return const_cast<CWVPMarkupObject*>(this);
    if (property->GetFlags() & MetadataInherits)
        for (CWVPMarkupObject* p = m_pLogicalParent; p; p = p->m_pLogicalParent)
            if (p->GetValueCore(property))
                return p;
    return nullptr;
}

void CWVPMarkupObject::SetValue(CWVPMarkupDependencyProperty* property, CWVPMarkupObject* value)
{
    if (!property)
    {
        if (value)
            value->Release();
        return;
    }
    if (value)
    {
        if (!value->IsKindOf(property->GetValueType()))
        {
            // A refused value is released, not leaked.
            value->Release();
            return;
        }
        if (!m_pProperties)
            m_pProperties = new CWVPMarkupProperties(this);
    }
    // Set may drop the store's reference to the old value, so one is held here until the
    // notifications are over.
    CWVPMarkupObject* oldValue = GetValue(property);
    if (oldValue)
        oldValue->AddRef();
    if (m_pProperties)
        m_pProperties->Set(property, value);
    else if (value)
        value->Release();
    // Read again instead of using value, because clearing uncovers what lies beneath: with a local
    // 5 cleared under a parent's inheriting 7, handlers see 5 change to 7. The two are not
    // compared, so setting an equal value notifies as well.
    CWVPMarkupObject* newValue = GetValue(property);
    if (oldValue || newValue)
    {
        // The object and everything below it that it tells: one change, whose trigger rounds are
        // bounded together and whose layout is done once.
        CWVPMarkupChangeScope change;
        // A handler may set the property again, so the new value is held while it is being
        // reported.
        if (newValue)
            newValue->AddRef();
        OnPropertyChanged(property, oldValue, newValue);
        if (property->GetFlags() & MetadataInherits)
            PropagateInheritedChange(property, oldValue, newValue);
        if (newValue)
            newValue->Release();
    }
    if (oldValue)
        oldValue->Release();
}

void CWVPMarkupObject::PropagateInheritedChange(CWVPMarkupDependencyProperty* property, CWVPMarkupObject* oldValue,
                                                CWVPMarkupObject* newValue)
{
    int count = GetLogicalChildrenCount();
    for (int i = 0; i < count; ++i)
    {
        CWVPMarkupObject* child = GetLogicalChild(i);
        if (!child)
            continue;
        // Children that are not of the owner type are not told, but the walk still goes through
        // them to reach elements further down.
        if (child->IsKindOf(property->GetOwnerType()))
            child->OnPropertyChanged(property, oldValue, newValue);
        // A child whose value is its own (local, set by a trigger or by its style) is told, but the
        // tree below it inherits that value and has seen no change: the walk stops there. Handed on,
        // every trigger round of nested elements told every element below it, the square of the depth.
        if (!child->GetValueCore(property))
            child->PropagateInheritedChange(property, oldValue, newValue);
    }
}
