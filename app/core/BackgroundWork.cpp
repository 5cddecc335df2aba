/*
 * Keeps one callable at a time and runs it on the thread that Start opens or, when Start reports
 * false, inside the next Wait; Begin waits first, so two pieces of work never overlap.
 */
#include "app/core/BackgroundWork.h"

#include <objbase.h>

CBackgroundWork::CBackgroundWork() : m_started(false)
{
}

CBackgroundWork::~CBackgroundWork()
{
    Wait();
}

void CBackgroundWork::Begin(std::function<void()> work)
{
    Wait();
    m_work = std::move(work);
    m_started = Start();
}

void CBackgroundWork::Wait()
{
    if (m_started)
        Stop(-1);
    else if (m_work)
        Run();
    m_started = false;
    m_work = nullptr;
}

int CBackgroundWork::Run()
{
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    m_work();
    // CoUninitialize must balance a successful CoInitializeEx, S_FALSE included; on a thread
    // already in another apartment model the call fails and must not be undone.
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return 0;
}
