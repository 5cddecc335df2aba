/*
 * Keeps the type records of the process findable by tag and through a list, and supplies the text
 * helpers behind the tag map. A record enters both on construction and stays until the exit
 * handler releases it, so the registry owns it; FindTypeByTag and GetFirstType return it without a
 * new reference. Lookups first call MarkupTypeAt, which fills the type table, and then hash the
 * tag to a bucket. Base types and property registration are reached through callbacks at first
 * need, so records can be constructed in any order.
 */
#include "uilib/markup/MarkupType.h"

#include "platform/mfc/ExitSequence.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupValues.h"

void MarkupReleaseTypeRegistry(void*);

namespace
{
const int kTagBuckets = 17;

// The tag text is borrowed, not copied, so it must outlive the registry; the string literals of
// the type table do.
struct TagEntry
{
    LPCWSTR tag;
    CWVPMarkupType* type;
    TagEntry* next;
};

// The process-wide registry record: tag map and list of all types.
struct TypeRegistry
{
    TagEntry* buckets[kTagBuckets];
    CWVPMarkupType* first;
};
TypeRegistry* g_registry;

TypeRegistry* Registry()
{
    if (!g_registry)
    {
        g_registry = new TypeRegistry();
        AfxRegisterExitHandler(MarkupReleaseTypeRegistry, nullptr);
    }
    return g_registry;
}
} // namespace

void MarkupReleaseTypeRegistry(void*)
{
    TypeRegistry* registry = g_registry;
    if (!registry)
        return;
    CWVPMarkupType* type = registry->first;
    registry->first = nullptr;
    while (type)
    {
        // Releasing may delete the record, so its link is read first.
        CWVPMarkupType* next = type->m_pNext;
        type->Release();
        type = next;
    }
    for (TagEntry*& head : registry->buckets)
    {
        while (head)
        {
            TagEntry* next = head->next;
            delete head;
            head = next;
        }
    }
    g_registry = nullptr;
    delete registry;
}

int MarkupTextLength(LPCWSTR text)
{
    int n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

BOOL MarkupTextEqual(LPCWSTR a, LPCWSTR b)
{
    if (!a || !b)
        return a == b;
    for (;; ++a, ++b)
    {
        if (*a != *b)
            return FALSE;
        if (!*a)
            return TRUE;
    }
}

namespace
{
// One mixing round of SipHash.
inline void MarkupSipRound(unsigned long long& v0, unsigned long long& v1, unsigned long long& v2,
                           unsigned long long& v3)
{
    auto rotate = [](unsigned long long x, int b) { return (x << b) | (x >> (64 - b)); };
    v0 += v1, v1 = rotate(v1, 13), v1 ^= v0, v0 = rotate(v0, 32);
    v2 += v3, v3 = rotate(v3, 16), v3 ^= v2;
    v0 += v3, v3 = rotate(v3, 21), v3 ^= v0;
    v2 += v1, v1 = rotate(v1, 17), v1 ^= v2, v2 = rotate(v2, 32);
}

// The process's hash key: what the process cannot know in advance (the clock to the tick of the
// performance counter, its id, where its stack lies), mixed.
struct MarkupHashKey
{
    unsigned long long k0, k1;
};

unsigned long long MarkupMixKey(unsigned long long x)
{
    // Without the added constant a seed of 0 would stay 0 through every shift and multiplication.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

const MarkupHashKey& MarkupProcessHashKey()
{
    // Computed once and then fixed: with a key that changed between calls, a tag would be looked
    // up in another bucket than the one it was stored in.
    static const MarkupHashKey key = [] {
        LARGE_INTEGER counter = {};
        ::QueryPerformanceCounter(&counter);
        int local = 0;
        const unsigned long long seed = (unsigned long long)counter.QuadPart ^
                                        ((unsigned long long)::GetCurrentProcessId() << 32) ^
                                        (unsigned long long)(UINT_PTR)&local ^ ::GetTickCount();
        const unsigned long long k0 = MarkupMixKey(seed);
        return MarkupHashKey{k0, MarkupMixKey(k0 ^ (unsigned long long)(UINT_PTR)&MarkupMixKey)};
    }();
    return key;
}
} // namespace

int MarkupTextHash(LPCWSTR text, int length)
{
    // With a negative length the text is measured, null counting as empty; otherwise the caller
    // vouches for length readable units.
    if (length < 0)
        length = MarkupTextLength(text);
    const MarkupHashKey& key = MarkupProcessHashKey();
    unsigned long long v0 = key.k0 ^ 0x736f6d6570736575ull, v1 = key.k1 ^ 0x646f72616e646f6dull;
    unsigned long long v2 = key.k0 ^ 0x6c7967656e657261ull, v3 = key.k1 ^ 0x7465646279746573ull;
    // Four units to a word; the last word holds the rest and the length.
    int i = 0;
    for (; i + 4 <= length; i += 4)
    {
        const unsigned long long m = (unsigned long long)(WORD)text[i] | (unsigned long long)(WORD)text[i + 1] << 16 |
                                     (unsigned long long)(WORD)text[i + 2] << 32 |
                                     (unsigned long long)(WORD)text[i + 3] << 48;
        v3 ^= m;
        MarkupSipRound(v0, v1, v2, v3);
        v0 ^= m;
    }
    // For six units the loop above takes units 0 to 3, and this word gets units 4 and 5 in bits 0
    // to 31 and the length 6 in bits 48 to 63. At most three units remain, so they end at bit 47
    // and never touch the length.
    unsigned long long last = (unsigned long long)(length & 0xFFFF) << 48;
    for (int shift = 0; i < length; ++i, shift += 16)
        last |= (unsigned long long)(WORD)text[i] << shift;
    v3 ^= last;
    MarkupSipRound(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xFF;
    for (int round = 0; round < 3; ++round)
        MarkupSipRound(v0, v1, v2, v3);
    const unsigned long long h = v0 ^ v1 ^ v2 ^ v3;
    // Folds the upper half into the lower; the result can be negative, which is why buckets are
    // picked with MarkupBucketOf.
    return (int)(unsigned)(h ^ (h >> 32));
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupType, kTypeType)

CWVPMarkupType::CWVPMarkupType(LPCWSTR tag, LPCWSTR className, PFNMARKUPCREATE create, PFNMARKUPBASETYPE baseType,
                               PFNMARKUPREGISTER registerProperties)
    : m_lpszTag(tag), m_lpszClassName(className), m_pNext(nullptr), m_bRegistered(FALSE), m_pfnCreate(create),
      m_pfnBaseType(baseType), m_pfnRegister(registerProperties), m_pDefaultStyle(nullptr)
{
    TypeRegistry* registry = Registry();
    if (tag && *tag)
    {
        TagEntry** head = &registry->buckets[MarkupBucketOf(MarkupTextHash(tag), kTagBuckets)];
        TagEntry* entry = *head;
        while (entry && !MarkupTextEqual(entry->tag, tag))
            entry = entry->next;
        // A tag registered twice keeps one entry, which now leads to the newer type; the older
        // type stays in the list.
        if (entry)
            entry->type = this;
        else
            *head = new TagEntry{tag, this, *head};
    }
    // No reference is added, yet the exit handler releases each listed record, so whoever
    // constructs a type must not release it.
    m_pNext = registry->first;
    registry->first = this;
}

CWVPMarkupType::~CWVPMarkupType()
{
    if (m_pDefaultStyle)
        m_pDefaultStyle->Release();
}

CWVPMarkupObject* CWVPMarkupType::ConvertFrom(CWVPMarkupObject* source)
{
    if (!source || source->GetType() != CWVPMarkupString::Type())
        return nullptr;
    CWVPMarkupType* type = FindTypeByTag(static_cast<CWVPMarkupString*>(source)->GetText());
    if (type)
        type->AddRef();
    return type;
}

CWVPMarkupObject* CWVPMarkupType::CreateObject() const
{
    return m_pfnCreate ? m_pfnCreate() : nullptr;
}

CWVPMarkupType* CWVPMarkupType::GetBaseType() const
{
    return m_pfnBaseType ? m_pfnBaseType() : nullptr;
}

BOOL CWVPMarkupType::IsDerivedFrom(const CWVPMarkupType* type) const
{
    if (!type)
        return FALSE;
    for (const CWVPMarkupType* t = this; t; t = t->GetBaseType())
        if (t == type)
            return TRUE;
    return FALSE;
}

void CWVPMarkupType::EnsureRegistered()
{
    if (m_bRegistered)
        return;
    CWVPMarkupType* base = GetBaseType();
    if (base && !base->m_bRegistered)
        base->EnsureRegistered();
    // Set before the callback, so that a callback that comes back here for the same type returns
    // at once. The bases are done by then: for CheckBox, CWVPMarkupObject registers first and
    // CWVPMarkupToggleButton last before it.
    m_bRegistered = TRUE;
    if (m_pfnRegister)
        m_pfnRegister();
}

void CWVPMarkupType::SetDefaultStyle(CWVPMarkupStyle* style)
{
    if (m_pDefaultStyle)
        m_pDefaultStyle->Release();
    m_pDefaultStyle = style;
    if (style)
        style->Seal();
}

CWVPMarkupType* CWVPMarkupType::FindTypeByTag(LPCWSTR tag)
{
    // Called only for its side effect of creating the table on first use. Once the exit handler
    // has run the table is not rebuilt, hence the test of g_registry.
    MarkupTypeAt(0);
    if (!tag || !g_registry)
        return nullptr;
    for (TagEntry* e = g_registry->buckets[MarkupBucketOf(MarkupTextHash(tag), kTagBuckets)]; e; e = e->next)
        if (MarkupTextEqual(e->tag, tag))
            return e->type;
    return nullptr;
}

CWVPMarkupType* CWVPMarkupType::GetFirstType()
{
    MarkupTypeAt(0);
    return g_registry ? g_registry->first : nullptr;
}

void CWVPMarkupType::RegisterNothing()
{
}
