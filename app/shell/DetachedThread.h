// Starts a thread for work that its starter may forget while it runs (CFolderScan, CShellWarmup):
// the thread is handed a copy of the pointer to the part both share, made on the heap, so that the
// part lives until the thread ends; the thread's procedure takes the copy over and deletes it.
#pragma once

#include <windows.h>

#include <memory>

// False when no thread could be started (the copy is then deleted here).
template <class Shared>
bool StartDetachedThread(const std::shared_ptr<Shared>& shared, LPTHREAD_START_ROUTINE procedure)
{
    auto* handed = new std::shared_ptr<Shared>(shared);
    HANDLE thread = ::CreateThread(nullptr, 0, procedure, handed, 0, nullptr);
    if (!thread)
    {
        delete handed;
        return false;
    }
    ::CloseHandle(thread);
    return true;
}
