/*
 * Sends events through copies of the matching records, so that no sink runs under the lock. Advise
 * and Unadvise change the heap-allocated records; SendEvent copies the matches onto a scratch
 * stack shared with nested sends and looks up each cookie again before its call.
 */
#include "uilib/themes/EventSinkList.h"

#include <algorithm>

EventSinkList::EventSinkList() = default;

EventSinkList::~EventSinkList()
{
    for (ADVISE* advise : m_arrAdvise)
        delete advise;
}

CWVPCriticalSection& EventSinkList::GetLock()
{
    return m_lock;
}

LONG EventSinkList::AddRef()
{
    return ::InterlockedIncrement(&m_nRef);
}

LONG EventSinkList::Release()
{
    LONG count = ::InterlockedDecrement(&m_nRef);
    if (count == 0)
        delete this;
    return count;
}

DWORD EventSinkList::Advise(UINT nEvent, Sink* pSink)
{
    if (!pSink)
        return 0;
    CWVPLockGuard guard(GetLock());
    // After cookie 0xFFFFFFFF the counter wraps to 0 and is set to 1, which keeps 0 for a null
    // sink.
    DWORD cookie = m_dwNextCookie++;
    if (m_dwNextCookie == 0)
        m_dwNextCookie = 1;
    m_arrAdvise.push_back(new ADVISE{nEvent, pSink, cookie});
    return cookie;
}

BOOL EventSinkList::Unadvise(DWORD dwCookie)
{
    CWVPLockGuard guard(GetLock());
    int index = FindAdvise(dwCookie);
    if (index < 0)
        return FALSE;
    delete m_arrAdvise[index];
    m_arrAdvise.erase(m_arrAdvise.begin() + index);
    return TRUE;
}

int EventSinkList::FindAdvise(DWORD dwCookie)
{
    // Unadvise and SendEvent already hold the lock here, so it has to admit the same thread twice.
    CWVPLockGuard guard(GetLock());
    for (size_t i = 0; i < m_arrAdvise.size(); ++i)
        if (m_arrAdvise[i]->dwCookie == dwCookie)
            return (int)i;
    return -1;
}

int EventSinkList::GetAdviseCount()
{
    CWVPLockGuard guard(GetLock());
    return (int)m_arrAdvise.size();
}

BOOL EventSinkList::SendEvent(UINT nEvent, DWORD dwParam1, DWORD dwParam2, DWORD dwParam3)
{
    CWVPLockGuard guard(GetLock());
    // A sink may release the last outside reference; this one keeps the members alive until the
    // send ends.
    AddRef();
    // The records of this send go above those of an outer send still running through its own.
    size_t first = m_nTop;
    // Room for every record to match: with 5 records and 2 copies below, 7 entries.
    if (m_arrScratch.size() < m_arrAdvise.size() + m_nTop)
        m_arrScratch.resize(m_arrAdvise.size() + m_nTop);
    for (ADVISE* advise : m_arrAdvise)
        if (advise->nEvent == nEvent)
            m_arrScratch[m_nTop++] = *advise;
    size_t last = m_nTop;
    guard.Unlock();

    for (size_t i = first; i < last; ++i)
    {
        guard.Lock();
        ADVISE record = m_arrScratch[i]; // a nested send may grow the array
        bool advised = FindAdvise(record.dwCookie) >= 0;
        guard.Unlock();
        if (!advised)
            continue;
        try
        {
            record.pSink->OnEvent(record.nEvent, dwParam1, dwParam2, dwParam3);
        }
        catch (...)
        {
            // A failing listener does not keep the others from hearing the event.
        }
    }
    guard.Lock();
    m_nTop = first;
    guard.Unlock();
    Release();
    // Only locals are read here, since Release may have deleted the list.
    return last > first;
}
