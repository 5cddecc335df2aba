// Styles, setters, triggers and resource dictionaries: a style gives a group of elements the same
// property values and changes them while a trigger's condition holds; dictionaries hold keyed
// resources found from below by key or implicitly by type.
#pragma once

#include <vector>

#include "uilib/markup/MarkupCollection.h"
#include "uilib/markup/MarkupDependencyProperty.h"

class CWVPMarkupProperties;

class CWVPMarkupSetter : public CWVPMarkupObject
{
    DECLARE_MARKUP_TYPE()
  public:
    CWVPMarkupSetter()
    {
    }
    // Stores the property with an added reference and takes over the value's reference.
    CWVPMarkupSetter(CWVPMarkupDependencyProperty* property, CWVPMarkupObject* value);
    CWVPMarkupDependencyProperty* GetProperty() const;
    CWVPMarkupObject* GetSetterValue() const;

    static void RegisterProperties();
    static CWVPMarkupDependencyProperty* s_pPropertyProperty;
    static CWVPMarkupDependencyProperty* s_pValueProperty;
};

class CWVPMarkupSetterColection : public CWVPMarkupCollection
{
    DECLARE_MARKUP_TYPE()
  public:
    CWVPMarkupSetterColection();
};

class CWVPMarkupTrigger : public CWVPMarkupObject
{
    DECLARE_MARKUP_TYPE()
  public:
    CWVPMarkupTrigger()
    {
    }
    CWVPMarkupTrigger(CWVPMarkupDependencyProperty* property, CWVPMarkupObject* value);
    CWVPMarkupDependencyProperty* GetProperty() const;
    CWVPMarkupObject* GetTriggerValue() const;
    CWVPMarkupSetterColection* GetSetters() const;

    static void RegisterProperties();
    static CWVPMarkupDependencyProperty* s_pSettersProperty;
};

class CWVPMarkupTriggerCollection : public CWVPMarkupCollection
{
    DECLARE_MARKUP_TYPE()
  public:
    CWVPMarkupTriggerCollection();
};

// The triggers whose condition holds on one element; its items keep their logical parents.
class CWVPMarkupActiveTriggerCollection : public CWVPMarkupTriggerCollection
{
  public:
    CWVPMarkupActiveTriggerCollection();
};

class CWVPMarkupStyle : public CWVPMarkupObject
{
    DECLARE_MARKUP_TYPE()
  public:
    CWVPMarkupStyle();
    ~CWVPMarkupStyle() override;
    void SetContentObject(CWVPMarkupBuilder* builder, CWVPMarkupObject* content) override;
    void SetPropertyObject(CWVPMarkupBuilder* builder, CWVPMarkupDependencyProperty* property,
                           CWVPMarkupObject* value) override;

    void Seal();
    BOOL IsSealed() const
    {
        return m_bSealed;
    }
    CWVPMarkupObject* GetStyleValue(CWVPMarkupDependencyProperty* property) const;
    CWVPMarkupSetterColection* GetSetters() const
    {
        return m_pSetters;
    }
    CWVPMarkupStyle* GetBasedOn() const;
    // The style and the styles it is based on, nearest first; a style met again ends the list, and
    // so does the first sealed one where stopAtSealed is set.
    static void BaseChain(CWVPMarkupStyle* style, std::vector<CWVPMarkupStyle*>& chain, BOOL stopAtSealed);
    CWVPMarkupTriggerCollection* GetTriggers() const;
    CWVPMarkupType* GetTargetType() const;
    // Adds a setter without a builder (types that build their default style in code).
    void AddSetter(CWVPMarkupSetter* setter);

    static void RegisterProperties();
    static CWVPMarkupDependencyProperty* s_pResourcesProperty;
    static CWVPMarkupDependencyProperty* s_pTargetTypeProperty;
    static CWVPMarkupDependencyProperty* s_pBasedOnProperty;
    static CWVPMarkupDependencyProperty* s_pTriggersProperty;

  private:
    void Validate(CWVPMarkupBuilder* builder, CWVPMarkupObject* item, CWVPMarkupDependencyProperty* propertyProperty,
                  CWVPMarkupDependencyProperty* valueProperty);
    // Seals this style over its base, which is sealed already (or null).
    void SealOver(CWVPMarkupStyle* basedOn);

    CWVPMarkupSetterColection* m_pSetters;
    BOOL m_bSealed;
    CWVPMarkupProperties* m_pSealedValues;
};

class CWVPMarkupResourceDictionary : public CWVPMarkupObject
{
    DECLARE_MARKUP_TYPE()
  public:
    CWVPMarkupResourceDictionary();
    ~CWVPMarkupResourceDictionary() override;
    void SetContentObject(CWVPMarkupBuilder* builder, CWVPMarkupObject* content) override;
    BOOL HasContentObject() const override;
    CWVPMarkupObject* Lookup(CWVPMarkupObject* key) const;
    // Takes over the references of key and value; FALSE (and nothing taken) for a key in use.
    BOOL Add(CWVPMarkupObject* key, CWVPMarkupObject* value);
    int GetCount() const
    {
        return m_nCount;
    }

  private:
    // The entries lie side by side in the order they came, with no block of their own; the slots
    // index them by hash (open addressing, at most half full), each slot keeping its entry's hash so
    // that a probe touches neither entry nor key until the hashes agree.
    struct Entry
    {
        CWVPMarkupObject* key;
        CWVPMarkupObject* value;
    };
    struct Slot
    {
        unsigned hash;
        int entry; // index + 1 into m_entries; 0 for a free slot
    };
    // The first slot to probe for a hash (the hash mixed, so that keys hashed by their addresses
    // spread over the slots too).
    size_t HomeOf(unsigned hash) const;
    // Twice as many slots once half are taken: adding stays cheap however many resources there are.
    void Grow();

    // The entries in blocks of kBlockEntries, filled in turn: a block is never moved or copied.
    static const int kBlockEntries = 2048;
    const Entry& EntryAt(int index) const
    {
        return m_blocks[index / kBlockEntries][index % kBlockEntries];
    }
    std::vector<Entry*> m_blocks;
    std::vector<Slot> m_slots;
    int m_nShift;
    int m_nCount;
};

// The resource stored under key in the object's dictionaries or its ancestors'; no reference.
CWVPMarkupObject* WVPMarkupFindResource(CWVPMarkupObject* object, CWVPMarkupObject* key);
