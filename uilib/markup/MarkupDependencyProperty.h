// Dependency properties: process-wide records registered once per class, found by name and owner
// type, with a value type, optional metadata (default, converter, change callback, flags) and a
// running index into the per-object property stores.
#pragma once

#include "uilib/markup/MarkupObject.h"

class CWVPMarkupContext;
class CWVPMarkupPropertyChangedEventArgs;

typedef CWVPMarkupObject* (*PFNMARKUPCONVERTER)(CWVPMarkupContext* context, CWVPMarkupObject* source);
typedef void (*PFNMARKUPPROPERTYCHANGED)(CWVPMarkupObject* object, CWVPMarkupPropertyChangedEventArgs* args);

// Separate bits, joined with | in m_dwFlags: measure and render together are 0x4 | 0x20 = 0x24.
enum
{
    MetadataInherits = 0x1,
    MetadataAffectsArrange = 0x2,
    MetadataAffectsMeasure = 0x4,
    MetadataAffectsRender = 0x20,
};

// The optional part of a property's record. The property that receives it through SetMetadata
// deletes it, so it must come from new and serve one property only.
class CWVPMarkupPropertyMetadata
{
  public:
    // The metadata takes over the reference of the default value.
    CWVPMarkupPropertyMetadata(CWVPMarkupObject* defaultValue, DWORD flags);
    CWVPMarkupPropertyMetadata(CWVPMarkupObject* defaultValue, PFNMARKUPCONVERTER converter, DWORD flags);
    CWVPMarkupPropertyMetadata(CWVPMarkupObject* defaultValue, PFNMARKUPPROPERTYCHANGED changed, DWORD flags);
    CWVPMarkupPropertyMetadata(CWVPMarkupObject* defaultValue, PFNMARKUPCONVERTER converter,
                               PFNMARKUPPROPERTYCHANGED changed, DWORD flags);
    virtual ~CWVPMarkupPropertyMetadata();

    // Released by the destructor; may be null.
    CWVPMarkupObject* m_pDefaultValue;
    PFNMARKUPCONVERTER m_pfnConverter;
    PFNMARKUPPROPERTYCHANGED m_pfnChanged;
    DWORD m_dwFlags;

  private:
    // A copy would release the same default value a second time.
    CWVPMarkupPropertyMetadata(const CWVPMarkupPropertyMetadata&) = delete;
    CWVPMarkupPropertyMetadata& operator=(const CWVPMarkupPropertyMetadata&) = delete;
};

// Describes one change to a PFNMARKUPPROPERTYCHANGED callback. It holds plain pointers and has no
// destructor, so it releases none of them.
class CWVPMarkupPropertyChangedEventArgs
{
  public:
    CWVPMarkupDependencyProperty* m_pProperty;
    CWVPMarkupObject* m_pOldValue;
    CWVPMarkupObject* m_pNewValue;
};

// A single instance can sit in the map under several owner types, since AddOwner adds an entry and
// makes no copy; new metadata therefore shows for all of them.
class CWVPMarkupDependencyProperty : public CWVPMarkupObject
{
    DECLARE_MARKUP_TYPE()
  public:
    CWVPMarkupDependencyProperty();
    ~CWVPMarkupDependencyProperty() override;
    // RegisterCore asks this to decide whether the property gets an index; an override that
    // returns nonzero leaves it at -1.
    virtual BOOL IsEvent() const;

    static CWVPMarkupDependencyProperty* Register(LPCWSTR name, CWVPMarkupType* valueType, CWVPMarkupType* ownerType,
                                                  CWVPMarkupPropertyMetadata* metadata = nullptr);
    static CWVPMarkupDependencyProperty* RegisterAttached(LPCWSTR name, CWVPMarkupType* valueType,
                                                          CWVPMarkupType* ownerType,
                                                          CWVPMarkupPropertyMetadata* metadata = nullptr);
    // Works on an object the caller has created, so an instance of a derived class can be
    // registered too; its reference goes to the map.
    static void RegisterCore(CWVPMarkupDependencyProperty* property, LPCWSTR name, CWVPMarkupType* valueType,
                             CWVPMarkupType* ownerType, BOOL attached);
    CWVPMarkupDependencyProperty* AddOwner(CWVPMarkupType* type);
    static CWVPMarkupDependencyProperty* FindProperty(CWVPMarkupType* type, LPCWSTR name);
    // Number of non-event properties registered so far (the size of a new store).
    static int GetRegisteredCount();

    LPCWSTR GetName() const
    {
        return m_lpszName;
    }
    CWVPMarkupType* GetValueType() const
    {
        return m_pValueType;
    }
    CWVPMarkupType* GetOwnerType() const
    {
        return m_pOwnerType;
    }
    CWVPMarkupPropertyMetadata* GetMetadata() const
    {
        return m_pMetadata;
    }
    DWORD GetFlags() const
    {
        return m_pMetadata ? m_pMetadata->m_dwFlags : 0;
    }
    // Borrowed: no reference is added for the caller. Null without metadata or when the metadata
    // has no default.
    CWVPMarkupObject* GetDefaultValue() const
    {
        return m_pMetadata ? m_pMetadata->m_pDefaultValue : nullptr;
    }
    BOOL IsAttached() const
    {
        return m_bAttached;
    }
    int GetIndex() const
    {
        return m_nIndex;
    }
    void SetMetadata(CWVPMarkupPropertyMetadata* metadata);

  protected:
    LPCWSTR m_lpszName;
    CWVPMarkupType* m_pValueType;
    CWVPMarkupType* m_pOwnerType;
    CWVPMarkupPropertyMetadata* m_pMetadata;
    BOOL m_bAttached;
    // Counted from 0 in order of registration; -1 before registration and for events.
    int m_nIndex;
};
