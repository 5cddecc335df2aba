/*
 * Keeps the registry in which properties are found by name and owner type. Registering fills in a
 * new property, numbers it unless it is an event, and enters it in a hash map that owns it;
 * AddOwner enters the same object again under another type. Lookup starts at the given type and
 * climbs its base types until an entry matches. The map is built on first entry, and an exit
 * handler releases it.
 */
#include "uilib/markup/MarkupDependencyProperty.h"

#include "platform/mfc/ExitSequence.h"
#include "uilib/markup/MarkupType.h"

namespace
{
const int kNameBuckets = 17;

struct NameEntry
{
    // Only the pointer is stored, so the text must live as long as the entry.
    LPCWSTR name;
    CWVPMarkupType* owner;
    CWVPMarkupDependencyProperty* property;
    NameEntry* next;
};

// The process-wide map from (name, owner type) to property; it owns one reference per entry.
struct PropertyFromNameMap
{
    NameEntry* buckets[kNameBuckets];
};
PropertyFromNameMap* g_map;
int g_registeredCount;

void ReleaseMap(void*)
{
    // g_map is cleared before the entries go, so a FindProperty call made while properties are
    // being destroyed returns null instead of walking freed entries.
    PropertyFromNameMap* map = g_map;
    g_map = nullptr;
    if (!map)
        return;
    for (NameEntry*& head : map->buckets)
    {
        while (head)
        {
            NameEntry* next = head->next;
            head->property->Release();
            delete head;
            head = next;
        }
    }
    delete map;
}

PropertyFromNameMap* Map()
{
    if (!g_map)
    {
        g_map = new PropertyFromNameMap();
        AfxRegisterExitHandler(ReleaseMap, nullptr);
    }
    return g_map;
}

int BucketOf(LPCWSTR name, CWVPMarkupType* owner)
{
    // Mixing in the owner spreads equal names of different classes over the buckets; the shift
    // drops low address bits that alignment tends to keep equal. The hash is unsigned, so the
    // remainder stays within 0 to 16: a hash of 100 gives bucket 15.
    unsigned h = (unsigned)MarkupTextHash(name) ^ (unsigned)((UINT_PTR)owner >> 4);
    return (int)(h % kNameBuckets);
}

// Enters the property under the key, replacing an equal key's entry; takes over one reference.
void Enter(LPCWSTR name, CWVPMarkupType* owner, CWVPMarkupDependencyProperty* property)
{
    NameEntry** head = &Map()->buckets[BucketOf(name, owner)];
    for (NameEntry* e = *head; e; e = e->next)
    {
        if (e->owner == owner && MarkupTextEqual(e->name, name))
        {
            // When AddOwner repeats a type, old and new are the same object: the AddRef made there
            // is undone by this Release, and the entry still holds one reference.
            CWVPMarkupDependencyProperty* old = e->property;
            e->property = property;
            e->name = name;
            old->Release();
            return;
        }
    }
    *head = new NameEntry{name, owner, property, *head};
}
} // namespace

CWVPMarkupPropertyMetadata::CWVPMarkupPropertyMetadata(CWVPMarkupObject* defaultValue, DWORD flags)
    : CWVPMarkupPropertyMetadata(defaultValue, nullptr, nullptr, flags)
{
}

CWVPMarkupPropertyMetadata::CWVPMarkupPropertyMetadata(CWVPMarkupObject* defaultValue, PFNMARKUPCONVERTER converter,
                                                       DWORD flags)
    : CWVPMarkupPropertyMetadata(defaultValue, converter, nullptr, flags)
{
}

CWVPMarkupPropertyMetadata::CWVPMarkupPropertyMetadata(CWVPMarkupObject* defaultValue, PFNMARKUPPROPERTYCHANGED changed,
                                                       DWORD flags)
    : CWVPMarkupPropertyMetadata(defaultValue, nullptr, changed, flags)
{
}

CWVPMarkupPropertyMetadata::CWVPMarkupPropertyMetadata(CWVPMarkupObject* defaultValue, PFNMARKUPCONVERTER converter,
                                                       PFNMARKUPPROPERTYCHANGED changed, DWORD flags)
    : m_pDefaultValue(defaultValue), m_pfnConverter(converter), m_pfnChanged(changed), m_dwFlags(flags)
{
}

CWVPMarkupPropertyMetadata::~CWVPMarkupPropertyMetadata()
{
    if (m_pDefaultValue)
        m_pDefaultValue->Release();
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupDependencyProperty, kTypeDependencyProperty)

CWVPMarkupDependencyProperty::CWVPMarkupDependencyProperty()
    : m_lpszName(nullptr), m_pValueType(nullptr), m_pOwnerType(nullptr), m_pMetadata(nullptr), m_bAttached(FALSE),
      m_nIndex(-1)
{
}

CWVPMarkupDependencyProperty::~CWVPMarkupDependencyProperty()
{
    delete m_pMetadata;
}

BOOL CWVPMarkupDependencyProperty::IsEvent() const
{
    return FALSE;
}

void CWVPMarkupDependencyProperty::SetMetadata(CWVPMarkupPropertyMetadata* metadata)
{
    // Metadata that is already held must survive being set again; a different one replaces it, and
    // pointers obtained earlier from GetMetadata become stale.
    if (metadata != m_pMetadata)
        delete m_pMetadata;
    m_pMetadata = metadata;
}

CWVPMarkupDependencyProperty* CWVPMarkupDependencyProperty::Register(LPCWSTR name, CWVPMarkupType* valueType,
                                                                     CWVPMarkupType* ownerType,
                                                                     CWVPMarkupPropertyMetadata* metadata)
{
    CWVPMarkupDependencyProperty* property = new CWVPMarkupDependencyProperty();
    // The creation reference passes to the map, so the caller gets a borrowed pointer and must not
    // release it.
    RegisterCore(property, name, valueType, ownerType, FALSE);
    property->SetMetadata(metadata);
    return property;
}

CWVPMarkupDependencyProperty* CWVPMarkupDependencyProperty::RegisterAttached(LPCWSTR name, CWVPMarkupType* valueType,
                                                                             CWVPMarkupType* ownerType,
                                                                             CWVPMarkupPropertyMetadata* metadata)
{
    CWVPMarkupDependencyProperty* property = new CWVPMarkupDependencyProperty();
    RegisterCore(property, name, valueType, ownerType, TRUE);
    property->SetMetadata(metadata);
    return property;
}

void CWVPMarkupDependencyProperty::RegisterCore(CWVPMarkupDependencyProperty* property, LPCWSTR name,
                                                CWVPMarkupType* valueType, CWVPMarkupType* ownerType, BOOL attached)
{
    property->m_lpszName = name;
    property->m_pValueType = valueType;
    property->m_pOwnerType = ownerType;
    property->m_bAttached = attached;
    // Events keep the constructor's -1 and use up no number. Numbers are not reused: after three
    // properties the next gets index 3 and the count becomes 4, even if its entry replaces an
    // older one.
    if (!property->IsEvent())
        property->m_nIndex = g_registeredCount++;
    Enter(name, ownerType, property);
}

CWVPMarkupDependencyProperty* CWVPMarkupDependencyProperty::AddOwner(CWVPMarkupType* type)
{
    // Each map entry owns a reference, so the additional entry needs its own. Index, metadata and
    // owner type stay those of the registration.
    AddRef();
    Enter(m_lpszName, type, this);
    return this;
}

CWVPMarkupDependencyProperty* CWVPMarkupDependencyProperty::FindProperty(CWVPMarkupType* type, LPCWSTR name)
{
    if (!g_map || !name)
        return nullptr;
    // The nearest type wins, so a property entered for a derived type hides one of the same name
    // on its base.
    for (; type; type = type->GetBaseType())
    {
        for (NameEntry* e = g_map->buckets[BucketOf(name, type)]; e; e = e->next)
            if (e->owner == type && MarkupTextEqual(e->name, name))
                return e->property;
    }
    return nullptr;
}

int CWVPMarkupDependencyProperty::GetRegisteredCount()
{
    return g_registeredCount;
}
