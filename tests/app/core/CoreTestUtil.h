// Small helpers shared by the services' tests: Win32 paths of test files as framework strings,
// and writing a text file.
#pragma once

#include "RwTest.h"
#include "SdkFolderLink.h"
#include "app/core/Helpers.h"
#include "app/core/Profiles.h"
#include "app/core/VideoManager.h"
#include "platform/mfc/Mfc.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

namespace coretest
{
inline CString Utf8(const std::string& text)
{
    WCHAR buffer[4096] = {};
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, buffer, 4096);
    return buffer;
}

// The Win32 path of a Unix path.
inline CString WinPath(const std::string& unixPath)
{
    return Utf8(rwtest::ToWin32Path(unixPath));
}

// The Unix path of an 8-bit Win32 path in the system code page.
inline std::string UnixOf(const char* win32Path)
{
    WCHAR wide[MAX_PATH] = {};
    ::MultiByteToWideChar(CP_ACP, 0, win32Path, -1, wide, MAX_PATH);
    char* unixName = wine_get_unix_file_name(wide);
    std::string result = unixName ? unixName : "";
    ::HeapFree(::GetProcessHeap(), 0, unixName);
    return result;
}

inline void WriteFile(const std::string& unixPath, const std::string& content)
{
    FILE* f = std::fopen(unixPath.c_str(), "wb");
    ASSERT_TRUE(f != nullptr) << unixPath;
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

inline std::string ReadFile(const std::string& unixPath)
{
    std::string content;
    FILE* f = std::fopen(unixPath.c_str(), "rb");
    if (!f)
        return content;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        content.append(buffer, n);
    std::fclose(f);
    return content;
}

inline std::string Narrow(const CString& text)
{
    char buffer[8192] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

// Runs the work on a Win32 thread of its own (in COM) and waits for it within the limit: work
// that would wait for ever (on a device) fails its test instead of hanging the suite. WAIT_OBJECT_0
// once the work ended; the work of a thread that did not end is left to it.
inline DWORD RunOnThreadWithin(std::function<void()> work, DWORD limitMs)
{
    struct Body
    {
        static DWORD WINAPI Run(LPVOID param)
        {
            try
            {
                ::CoInitialize(nullptr);
                (*static_cast<std::function<void()>*>(param))();
                ::CoUninitialize();
            }
            catch (...)
            {
            }
            return 0;
        }
    };
    auto* owned = new std::function<void()>(std::move(work));
    HANDLE thread = ::CreateThread(nullptr, 0, Body::Run, owned, 0, nullptr);
    if (!thread)
    {
        delete owned;
        return WAIT_FAILED;
    }
    const DWORD waited = ::WaitForSingleObject(thread, limitMs);
    ::CloseHandle(thread);
    if (waited == WAIT_OBJECT_0)
        delete owned;
    return waited;
}

// Collects the program's log lines for a scope (the services write them through g_appLogWriter).
class AppLogCapture
{
  public:
    AppLogCapture()
    {
        Lines().clear();
        g_appLogWriter = Collect;
    }
    ~AppLogCapture()
    {
        g_appLogWriter = nullptr;
    }
    AppLogCapture(const AppLogCapture&) = delete;
    AppLogCapture& operator=(const AppLogCapture&) = delete;
    // The lines that hold the text.
    int Count(const CString& text) const
    {
        int count = 0;
        for (const CString& line : Lines())
            count += line.Find(text) >= 0;
        return count;
    }

  private:
    static std::vector<CString>& Lines()
    {
        static std::vector<CString> lines;
        return lines;
    }
    static int Collect(const CString& text)
    {
        Lines().push_back(text);
        return text.GetLength();
    }
};

// Text of the given size in bytes, for files that outgrow a size bound.
inline std::string Filler(size_t bytes)
{
    return std::string(bytes, 'x');
}

// Loads the profiles of the program folder; the number of profiles in all categories.
inline int LoadShippedProfiles(CategoryArray& categories)
{
    LoadProfiles(categories, WinPath(rwtest::ProgramDir() + "/profiles"));
    int profiles = 0;
    for (INT_PTR c = 0; c < categories.GetSize(); ++c)
        profiles += (int)categories[c].m_profiles.GetSize();
    return profiles;
}

// The shipped profile of that name, in `profile`; false where none has it.
inline bool FindShippedProfile(const CategoryArray& categories, const std::string& name, ConvertSetting& profile)
{
    for (INT_PTR c = 0; c < categories.GetSize(); ++c)
        for (INT_PTR p = 0; p < categories[c].m_profiles.GetSize(); ++p)
            if (GetProfileAt((int)p, (int)c, categories, profile) && Narrow(profile.m_name) == name)
                return true;
    return false;
}

// Polls the task manager until its tasks have ended, or ten minutes (a source's set of tasks on a
// loaded machine) have passed.
inline void WaitForTheTasks()
{
    const int kPollMs = 100;
    const int kPollLimit = 6000;
    for (int i = 0; i < kPollLimit && CVideoManager::CountRunning() > 0; ++i)
    {
        ::Sleep(kPollMs);
        CVideoManager::PollProgress();
    }
}

using rwtest::SdkFolderLink;
} // namespace coretest

inline std::ostream& operator<<(std::ostream& os, const CString& text)
{
    return os << coretest::Narrow(text);
}
