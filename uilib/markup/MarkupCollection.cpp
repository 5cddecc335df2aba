/*
 * Keeps markup objects in a growing array and holds one reference on each from the moment it is
 * added until it is removed. Content coming from the builder is checked first, so that a wrong
 * object raises an error, while a direct add drops it silently. While parenting is on, the
 * collection is also the logical parent of its items, and removal undoes that link before the
 * reference is given up. Derived collections can react to additions through a hook.
 */
#include "uilib/markup/MarkupCollection.h"

#include "platform/mfc/Exception.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupType.h"

IMPLEMENT_MARKUP_TYPE(CWVPMarkupCollection, kTypeCollection)

CWVPMarkupCollection::CWVPMarkupCollection(CWVPMarkupType* elementType)
    : m_ppItems(nullptr), m_nCount(0), m_nCapacity(0), m_pElementType(elementType), m_bParenting(TRUE)
{
}

// The items' parent links point here, so they have to be cleared before this object is gone.
CWVPMarkupCollection::~CWVPMarkupCollection()
{
    RemoveAll();
}

int CWVPMarkupCollection::GetLogicalChildrenCount() const
{
    return m_nCount;
}

CWVPMarkupObject* CWVPMarkupCollection::GetLogicalChild(int index) const
{
    return GetItem(index);
}

CWVPMarkupObject* CWVPMarkupCollection::GetItem(int index) const
{
    // A bad index throws here, whereas RemoveAt ignores one.
    if (index < 0 || index >= m_nCount)
        AfxThrowInvalidArgException();
    return m_ppItems[index];
}

BOOL CWVPMarkupCollection::AcceptsItem(CWVPMarkupObject* item) const
{
    return item && m_pElementType && item->IsKindOf(m_pElementType);
}

void CWVPMarkupCollection::SetContentObject(CWVPMarkupBuilder*, CWVPMarkupObject* content)
{
    if (!AcceptsItem(content))
    {
        // A collection made without element type accepts nothing; it names the root type.
        CWVPMarkupType* element = m_pElementType ? m_pElementType : CWVPMarkupObject::Type();
        CWVPMarkupBuilder::ThrowError(
            content, L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type '%ls'",
            content ? content->GetType()->GetClassName() : L"", GetType()->GetClassName(), element->GetClassName());
    }
    Add(content);
}

BOOL CWVPMarkupCollection::HasContentObject() const
{
    return m_nCount > 0;
}

// Called by Add once the item is stored and parented; does nothing unless a derived class
// overrides it.
void CWVPMarkupCollection::OnItemAdded(CWVPMarkupObject*, int)
{
}

void CWVPMarkupCollection::Add(CWVPMarkupObject* item)
{
    if (!AcceptsItem(item))
    {
        // Add owns the reference from the call on, even for a refused item, so the caller must not
        // release it afterwards.
        if (item)
            item->Release();
        return;
    }
    if (m_nCount == m_nCapacity)
    {
        // Capacity goes 4, 8, 16 and so on: the fifth item moves the first four into an array of
        // 8. The pointers are copied as they are, so no reference counts change.
        int capacity = m_nCapacity ? m_nCapacity * 2 : 4;
        CWVPMarkupObject** items = new CWVPMarkupObject*[capacity];
        if (m_nCount)
            ::CopyMemory(items, m_ppItems, m_nCount * sizeof(CWVPMarkupObject*));
        delete[] m_ppItems;
        m_ppItems = items;
        m_nCapacity = capacity;
    }
    // The parent is set before the item is stored and announced, so an OnItemAdded override
    // already finds it in place.
    if (m_bParenting)
        item->SetLogicalParent(this);
    m_ppItems[m_nCount++] = item;
    OnItemAdded(item, m_nCount - 1);
}

void CWVPMarkupCollection::RemoveAt(int index)
{
    if (index < 0 || index >= m_nCount)
        return;
    // The pointer is saved first because the move overwrites its slot. Removing index 1 of 4 items
    // shifts 4 - 1 - 1 = 2 pointers down.
    CWVPMarkupObject* item = m_ppItems[index];
    ::MoveMemory(m_ppItems + index, m_ppItems + index + 1, (m_nCount - index - 1) * sizeof(CWVPMarkupObject*));
    --m_nCount;
    // An item that has meanwhile been given another parent keeps it.
    if (m_bParenting && item->GetLogicalParent() == this)
        item->SetLogicalParent(nullptr);
    // Released last, since this may destroy the item.
    item->Release();
}

void CWVPMarkupCollection::RemoveAll()
{
    // The array is detached before anything is released, so code that runs during a release sees
    // an empty collection instead of half-released items. With the capacity back at 0, a later Add
    // allocates afresh.
    CWVPMarkupObject** items = m_ppItems;
    int count = m_nCount;
    m_ppItems = nullptr;
    m_nCount = m_nCapacity = 0;
    for (int i = 0; i < count; ++i)
    {
        if (m_bParenting && items[i]->GetLogicalParent() == this)
            items[i]->SetLogicalParent(nullptr);
        items[i]->Release();
    }
    delete[] items;
}
