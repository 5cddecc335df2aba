// Lists the files below a folder on a thread of its own, so that the window stays free while a
// large tree is walked; the task list panel adds what was found once the listing is over.
#pragma once

#include "platform/mfc/Mfc.h"

#include <memory>
#include <mutex>
#include <vector>

class CFolderScan
{
  public:
    // Appends the files below the folder; the count, 0 or less when none were found.
    typedef int (*Lister)(const CString& folder, std::vector<CString>& files);

    CFolderScan() = default;
    // Abandons a listing under way.
    ~CFolderScan();
    CFolderScan(const CFolderScan&) = delete;
    CFolderScan& operator=(const CFolderScan&) = delete;

    // Starts listing; the window gets the message (wParam and lParam 0) when the listing is over.
    // False when no thread could be started.
    bool Start(const CString& folder, Lister lister, HWND window, UINT message);
    // True once the listing is over: the files found then move to `files`.
    bool Take(std::vector<CString>& files);
    // Forgets the listing: its thread ends by itself and tells no window.
    void Abandon();

  private:
    // What the listing thread and the scan share; the thread keeps it alive until it ends.
    struct Shared
    {
        std::mutex lock;
        CString folder;
        Lister lister = nullptr;
        std::vector<CString> files;
        bool done = false;
        HWND window = nullptr;
        UINT message = 0;
    };
    static DWORD WINAPI ListOnThread(void* param);

    std::shared_ptr<Shared> m_shared;
};
