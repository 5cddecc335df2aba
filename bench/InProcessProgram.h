// The program run in-process by a benchmark, as its entry function runs it: its start from a
// program folder of the bench's own, its message pump, and the files a bench drops on its task list.
#pragma once

#include "app/shell/ReelwrightApp.h"

#include <windows.h>

#include <algorithm>
#include <vector>

// A Unix path as the program names it (a DOS path of the prefix).
inline CString DosPath(const char* unixPath)
{
    WCHAR* dos = wine_get_dos_file_name(unixPath);
    CString path = dos ? dos : L"";
    ::HeapFree(::GetProcessHeap(), 0, dos);
    return path;
}

// The files of a folder, in name order (as the sources were numbered: the folder's own order is the
// file system's).
inline std::vector<CString> FilesIn(const CString& folder)
{
    std::vector<CString> files;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(folder + L"\\*", &found);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(folder + L"\\" + found.cFileName);
    while (::FindNextFileW(find, &found));
    ::FindClose(find);
    std::sort(files.begin(), files.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return files;
}

// Every message waiting, then the program's idle work.
inline void Pump(CReelwrightApp& app)
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!app.PreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    for (LONG idle = 0; app.OnIdle(idle); idle++)
        ;
}

// Starts the program from the program folder (a Unix path) and pumps its first messages. False
// where it did not start.
inline bool StartInProcess(CReelwrightApp& app, const char* programFolder)
{
    app.m_programDir = DosPath(programFolder) + L"\\";
    app.m_commandLine = L"Reelwright.exe";
    AfxWinInit(::GetModuleHandleW(nullptr), nullptr, const_cast<LPWSTR>(L""), SW_SHOWNORMAL);
    if (!app.InitInstance())
        return false;
    Pump(app);
    return true;
}
