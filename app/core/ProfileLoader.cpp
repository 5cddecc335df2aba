#include "app/core/ProfileLoader.h"

#include <objbase.h>

CProfileLoader::CProfileLoader() : m_categories(nullptr), m_started(false)
{
}

CProfileLoader::~CProfileLoader()
{
    Wait();
}

void CProfileLoader::Begin(CategoryArray& categories, const CString& folder)
{
    Wait();
    m_categories = &categories;
    m_folder = folder;
    m_started = Start();
}

void CProfileLoader::Wait()
{
    if (m_started)
        Stop(-1);
    else if (m_categories)
        Run();
    m_started = false;
    m_categories = nullptr;
}

int CProfileLoader::Run()
{
    // The profile files are read through MSXML: every thread that reads them joins COM itself.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    LoadProfiles(*m_categories, m_folder);
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return 0;
}
