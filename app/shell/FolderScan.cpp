/*
 * Runs a lister on a detached thread and hands over its result through a block that scan and
 * thread own jointly. Start fills the block, the thread sets done under the lock and posts the
 * message, and Take then swaps the files out.
 */
#include "app/shell/FolderScan.h"

#include "app/shell/DetachedThread.h"

CFolderScan::~CFolderScan()
{
    Abandon();
}

bool CFolderScan::Start(const CString& folder, Lister lister, HWND window, UINT message)
{
    Abandon();
    auto shared = std::make_shared<Shared>();
    // A copy of its own: the thread must share no text with the window's.
    shared->folder = CString(static_cast<LPCWSTR>(folder));
    shared->lister = lister;
    shared->window = window;
    shared->message = message;
    if (!StartDetachedThread(shared, ListOnThread))
        return false;
    m_shared = shared;
    return true;
}

DWORD WINAPI CFolderScan::ListOnThread(void* param)
{
    // Owns the heap copy of the shared pointer, which keeps the block alive after Abandon. Being
    // declared before the guard, it is destroyed only after the lock is released.
    std::unique_ptr<std::shared_ptr<Shared>> handed(static_cast<std::shared_ptr<Shared>*>(param));
    Shared& shared = **handed;
    std::vector<CString> files;
    try
    {
        if (shared.lister && shared.lister(shared.folder, files) <= 0)
            files.clear();
    }
    catch (...)
    {
        files.clear();
    }
    std::lock_guard<std::mutex> guard(shared.lock);
    shared.files.swap(files);
    shared.done = true;
    if (shared.window)
        ::PostMessageW(shared.window, shared.message, 0, 0);
    return 0;
}

bool CFolderScan::Take(std::vector<CString>& files)
{
    if (!m_shared)
        return false;
    std::lock_guard<std::mutex> guard(m_shared->lock);
    if (!m_shared->done)
        return false;
    files.swap(m_shared->files);
    return true;
}

void CFolderScan::Abandon()
{
    if (!m_shared)
        return;
    {
        // The thread posts under this same lock, so nothing more is posted once the window is
        // cleared.
        std::lock_guard<std::mutex> guard(m_shared->lock);
        m_shared->window = nullptr;
    }
    m_shared.reset();
}
