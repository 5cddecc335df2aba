// A reference-counted list of listeners. Each advise record names an event code, a sink and a
// cookie unique in the list; SendEvent calls every sink advised for the code. The list's lock is
// held only while records are copied and tested, never during a sink call, so a sink may advise,
// unadvise or send again: a sink removed during a send is not called afterwards, one added during
// a send is not called by it.
#pragma once

#include "uilib/foundation/CriticalSection.h"

#include <windows.h>

#include <vector>

class EventSinkList
{
  public:
    // A listener: receives the event code and its three parameters.
    class Sink
    {
      public:
        virtual ~Sink() = default;
        virtual void OnEvent(UINT nEvent, DWORD dwParam1, DWORD dwParam2, DWORD dwParam3) = 0;
    };

    // One advise record. The sink is a full pointer: the record must hold it on 64-bit builds.
    struct ADVISE
    {
        UINT nEvent;
        Sink* pSink;
        DWORD dwCookie;
    };

    EventSinkList();
    EventSinkList(const EventSinkList&) = delete;
    EventSinkList& operator=(const EventSinkList&) = delete;

    // The list's lock.
    virtual CWVPCriticalSection& GetLock();

    // Reference count: the list starts with one reference and deletes itself at zero.
    LONG AddRef();
    LONG Release();
    LONG GetRefCount() const
    {
        return m_nRef;
    }

    // Adds a record for the event and returns its cookie (never 0).
    DWORD Advise(UINT nEvent, Sink* pSink);
    // Removes the record with the cookie; FALSE when none has it.
    BOOL Unadvise(DWORD dwCookie);
    // The index of the record with the cookie, -1 when none; under the list's lock.
    int FindAdvise(DWORD dwCookie);
    int GetAdviseCount();

    // Calls every sink advised for the event, in advise order; TRUE when any record matched.
    BOOL SendEvent(UINT nEvent, DWORD dwParam1, DWORD dwParam2, DWORD dwParam3);

  protected:
    virtual ~EventSinkList();

  private:
    CWVPCriticalSection m_lock;
    volatile LONG m_nRef = 1;
    DWORD m_dwNextCookie = 1;
    std::vector<ADVISE*> m_arrAdvise;
    std::vector<ADVISE> m_arrScratch;
    size_t m_nTop = 0;
};
