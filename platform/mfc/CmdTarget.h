// CCmdTarget: the base of everything that handles commands and messages through a message map,
// with the reference count and the interface map of the COM faces it exposes.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <stddef.h>

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/mfc/MessageMap.h"

#ifndef afx_msg
#define afx_msg
#endif

// Declares the command target and the macros that give derived classes COM interfaces.
// BEGIN_INTERFACE_PART and END_INTERFACE_PART embed an object named m_x plus the local name, and
// INTERFACE_PART records its offset in the class's table. GetInterface adds that offset to reach
// the part, and METHOD_PROLOGUE subtracts it to get back to the object. IMPLEMENT_IUNKNOWN sends
// the part's calls to the External methods, so the parts share one reference count and one
// interface lookup.
class CCmdUI;

// Interface maps: which COM interfaces an object answers and where their parts lie in it.
struct AFX_INTERFACEMAP_ENTRY
{
    const IID* piid; // null ends the table
    // The value (size_t)-1 here is what stops the walk in GetInterface; 0 is an ordinary offset.
    size_t nOffset;  // offset of the interface part in the object
};

// One class's table and the link to its base. Lookups run from the most derived map towards
// CCmdTarget, so a derived class can answer an id before its base does.
struct AFX_INTERFACEMAP
{
    // A function and not a map pointer, because the macros keep the map as a local static inside
    // it. Null marks the root and ends the walk.
    const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
    const AFX_INTERFACEMAP_ENTRY* pEntry;
};

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
  public:
    // The new object starts with one reference, held by its creator.
    CCmdTarget();
    virtual ~CCmdTarget();

    // Routes a command, update request or notification to this object's message map. With a
    // handler record it only answers whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Reference count (the object deletes itself through OnFinalRelease when it reaches 0).
    DWORD InternalAddRef();
    // The object may be gone when this returns 0, so the caller must not touch it afterwards.
    DWORD InternalRelease();
    // Looks only at this object, even when an outer one is set. On success the caller owns a
    // reference; on failure *ppvObj is null.
    DWORD InternalQueryInterface(const void* iid, LPVOID* ppvObj);
    // The External trio is what interface parts call: with an outer object set, count and lookup
    // are the outer object's.
    DWORD ExternalAddRef();
    DWORD ExternalRelease();
    DWORD ExternalQueryInterface(const void* iid, LPVOID* ppvObj);
    // Called when the count drops to 0. The default deletes the object, so override it for objects
    // not created with new.
    virtual void OnFinalRelease();
    // Returns the outer object if there is one, otherwise this object's own IUnknown, in both
    // cases without adding a reference.
    LPUNKNOWN GetControllingUnknown();
    // Adds no reference either; null means that neither the interface maps nor the dispatch face
    // answers the id.
    LPUNKNOWN GetInterface(const void* iid);

    // Automation as far as the library uses it: a dispatch face without members.
    void EnableAutomation();
    // Null until EnableAutomation has run. With addRef TRUE the caller must release the pointer
    // later.
    LPDISPATCH GetIDispatch(BOOL addRef);
    // Gives null for a null pointer or for a dispatch object of another class, and adds no
    // reference to the target it finds.
    static CCmdTarget* PASCAL FromIDispatch(LPDISPATCH dispatch);
    BOOL IsAutomationEnabled() const
    {
        return m_pDispatch != nullptr;
    }

    // The wait cursor shown while a long operation runs.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // Changed with interlocked operations, so references may be added and released from several
    // threads.
    LONG m_dwRef;
    // Null unless this object is part of an aggregate. The destructor does not release it.
    LPUNKNOWN m_pOuterUnknown;

  protected:
    // The virtual version finds the map of the object's real class, where a lookup starts. The
    // static one below names the map of one given class, which a derived map needs to link to its
    // base.
    virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[];
    static const AFX_INTERFACEMAP interfaceMap;

    // Split in the same way as the interface map: static for linking, virtual for the real class.
    // The root map holds only its end entry.
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Calls an entry's handler; false when an _EX handler declined.
    static BOOL PASCAL DispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, const AFX_MSGMAP_ENTRY* entry,
                                      void* pExtra);

  private:
    friend class CCmdTargetDispatch;
    // Created by EnableAutomation and deleted by the destructor. It must only ever hold a
    // CCmdTargetDispatch, since the destructor casts it to that type.
    IDispatch* m_pDispatch;
};

// Leaves the class in a protected section, so members declared after it need their own access
// specifier.
#define DECLARE_INTERFACE_MAP()                                                                                        \
  protected:                                                                                                           \
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();                                                              \
    virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

// Leaves both the function and the table open: only entries may follow, until END_INTERFACE_MAP
// closes them. As the table is built inside a member function, offsetof can reach protected and
// private parts.
#define BEGIN_INTERFACE_MAP(theClass, theBase)                                                                         \
    const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const                                                          \
    {                                                                                                                  \
        return GetThisInterfaceMap();                                                                                  \
    }                                                                                                                  \
    const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap()                                                            \
    {                                                                                                                  \
        typedef theClass ThisClass;                                                                                    \
        typedef theBase TheBaseClass;                                                                                  \
        static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {

// For example, (CTarget, IID_IDropTarget, DropTarget) yields {&IID_IDropTarget, offsetof(CTarget,
// m_xDropTarget)}, so the local name must match the one given to BEGIN_INTERFACE_PART.
#define INTERFACE_PART(theClass, iid, localClass) {&iid, offsetof(theClass, m_x##localClass)},

// Has an offset but no id, so GetInterface steps over the entry without ending its walk.
#define INTERFACE_AGGREGATE(theClass, theAggr) {nullptr, offsetof(theClass, theAggr)},

// Adds the end entry, then links to the base through the theBase argument of BEGIN_INTERFACE_MAP.
// The map is static, so all objects of the class share it.
#define END_INTERFACE_MAP()                                                                                            \
    {                                                                                                                  \
        nullptr, (size_t)-1                                                                                            \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_INTERFACEMAP interfaceMap = {&TheBaseClass::GetThisInterfaceMap, &_interfaceEntries[0]};          \
    return &interfaceMap;                                                                                              \
    }

// A nested class implementing one interface of the object; its IUnknown goes to the object's.
#define BEGIN_INTERFACE_PART(localClass, baseClass)                                                                    \
    class X##localClass : public baseClass                                                                             \
    {                                                                                                                  \
      public:                                                                                                          \
        STDMETHOD_(ULONG, AddRef)() override;                                                                          \
        STDMETHOD_(ULONG, Release)() override;                                                                         \
        STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override;

// Expands to nothing; a part gets back to its object by offset and needs no stored pointer.
#define INIT_INTERFACE_PART(theClass, localClass)

// Closes the nested class, embeds one instance in the object and makes the class a friend, so its
// methods can use the object's private members through pThis.
#define END_INTERFACE_PART(localClass)                                                                                 \
    }                                                                                                                  \
    m_x##localClass;                                                                                                   \
    friend class X##localClass;

// Inside a method of an interface part: pThis is the object that holds the part.
#define METHOD_PROLOGUE(theClass, localClass)                                                                          \
    theClass* pThis =                                                                                                  \
        reinterpret_cast<theClass*>(reinterpret_cast<BYTE*>(this) - offsetof(theClass, m_x##localClass));              \
    (void)pThis;
// Both _EX forms are the same as METHOD_PROLOGUE here.
#define METHOD_PROLOGUE_EX(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)
#define METHOD_PROLOGUE_EX_(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)

// The IUnknown of an interface part, forwarding to the object.
#define IMPLEMENT_IUNKNOWN(theClass, localClass)                                                                       \
    ULONG STDMETHODCALLTYPE theClass::X##localClass::AddRef()                                                          \
    {                                                                                                                  \
        METHOD_PROLOGUE(theClass, localClass)                                                                          \
        return pThis->ExternalAddRef();                                                                                \
    }                                                                                                                  \
    ULONG STDMETHODCALLTYPE theClass::X##localClass::Release()                                                         \
    {                                                                                                                  \
        METHOD_PROLOGUE(theClass, localClass)                                                                          \
        return pThis->ExternalRelease();                                                                               \
    }                                                                                                                  \
    HRESULT STDMETHODCALLTYPE theClass::X##localClass::QueryInterface(REFIID iid, LPVOID* ppvObj)                      \
    {                                                                                                                  \
        METHOD_PROLOGUE(theClass, localClass)                                                                          \
        return (HRESULT)pThis->ExternalQueryInterface(&iid, ppvObj);                                                   \
    }
