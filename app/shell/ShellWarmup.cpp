#include "app/shell/ShellWarmup.h"

#include "app/shell/DetachedThread.h"

#include <shlobj.h>

CShellWarmup::Work CShellWarmup::s_work = CShellWarmup::WarmShell;

namespace
{
const UINT kIconFlags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_DISPLAYNAME;

void TakeItem(LPCITEMIDLIST item, UINT more = 0)
{
    SHFILEINFOW info = {};
    ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item), 0, &info, sizeof(info), SHGFI_PIDL | kIconFlags | more);
}

// The items a folder of the shell holds (folders only, as the dialog's list of places takes them).
void TakeFoldersOf(IShellFolder* folder, const volatile LONG& stop)
{
    IEnumIDList* items = nullptr;
    if (!folder || folder->EnumObjects(nullptr, SHCONTF_FOLDERS, &items) != S_OK || !items)
        return;
    LPITEMIDLIST item = nullptr;
    while (!stop && items->Next(1, &item, nullptr) == S_OK)
    {
        SHFILEINFOW info = {};
        // A child's own item is relative to its folder; the shell takes it whole from the desktop.
        LPITEMIDLIST whole = nullptr;
        IPersistFolder2* persist = nullptr;
        LPITEMIDLIST parent = nullptr;
        if (SUCCEEDED(folder->QueryInterface(IID_IPersistFolder2, reinterpret_cast<void**>(&persist))) &&
            SUCCEEDED(persist->GetCurFolder(&parent)))
            whole = ::ILCombine(parent, item);
        if (persist)
            persist->Release();
        ::ILFree(parent);
        if (whole)
            ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(whole), 0, &info, sizeof(info), SHGFI_PIDL | kIconFlags);
        ::ILFree(whole);
        ::ILFree(item);
    }
    items->Release();
}
} // namespace

CShellWarmup::Shared::~Shared()
{
    if (done)
        ::CloseHandle(done);
}

CShellWarmup::~CShellWarmup()
{
    m_shared.reset();
}

bool CShellWarmup::Start(const CString& folder)
{
    auto shared = std::make_shared<Shared>();
    // A copy of its own: the thread shares no text with the caller's.
    shared->folder = CString(static_cast<LPCWSTR>(folder));
    shared->work = s_work;
    shared->done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!shared->done)
        return false;
    if (!StartDetachedThread(shared, WarmOnThread))
        return false;
    m_shared = shared;
    return true;
}

bool CShellWarmup::IsDone() const
{
    return !m_shared || ::WaitForSingleObject(m_shared->done, 0) == WAIT_OBJECT_0;
}

bool CShellWarmup::WaitAnswering(HWND owner)
{
    if (IsDone())
        return true;
    // The shared part stays alive while this waits, should the owner's messages end the warm-up's
    // owner meanwhile.
    std::shared_ptr<Shared> shared = m_shared;
    const bool disable = owner && ::IsWindowEnabled(owner);
    if (disable)
        ::EnableWindow(owner, FALSE);
    bool quit = false;
    int quitCode = 0;
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        // The work's end is looked at first, each turn: Wine's wait reports the display's events
        // before the handle, and a window that keeps getting events (the X focus handed back and
        // forth around the disabled owner on a display without a window manager) kept it
        // reporting input, with the work long over.
        if (::WaitForSingleObject(shared->done, 0) == WAIT_OBJECT_0)
            break;
        const DWORD waited = ::GetTickCount() - start;
        if (waited >= kWaitLimitMs)
            break;
        const DWORD woke = ::MsgWaitForMultipleObjects(1, &shared->done, FALSE, kWaitLimitMs - waited, QS_ALLINPUT);
        if (woke != WAIT_OBJECT_0 + 1)
            break;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            if (message.message == WM_QUIT)
            {
                quit = true;
                quitCode = int(message.wParam);
                break;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (quit)
            break;
    }
    if (disable && ::IsWindow(owner))
        ::EnableWindow(owner, TRUE);
    // The quit belongs to the message loop that called this.
    if (quit)
        ::PostQuitMessage(quitCode);
    const bool done = ::WaitForSingleObject(shared->done, 0) == WAIT_OBJECT_0;
    // Past the limit the dialog makes the rest itself: the work ends after the item it is at.
    if (!done)
        ::InterlockedExchange(&shared->stop, 1);
    return done;
}

DWORD WINAPI CShellWarmup::WarmOnThread(void* param)
{
    std::unique_ptr<std::shared_ptr<Shared>> handed(static_cast<std::shared_ptr<Shared>*>(param));
    Shared& shared = **handed;
    try
    {
        if (shared.work)
            shared.work(shared.folder, shared.stop);
    }
    catch (...)
    {
    }
    ::SetEvent(shared.done);
    return 0;
}

void CShellWarmup::WarmShell(const CString& folder, const volatile LONG& stop)
{
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The places the dialog lists at its side and in its list of places: the desktop, the
    // documents, the computer, and the folders the desktop holds. (Not the drives one by one: a
    // drive's name asks for its volume label, which Wine cannot read on the Unix root and says so.)
    static const int kPlaces[] = {CSIDL_DESKTOP, CSIDL_PERSONAL, CSIDL_DRIVES};
    for (int place : kPlaces)
    {
        LPITEMIDLIST item = nullptr;
        if (!stop && SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, place, &item)) && item)
            TakeItem(item);
        ::ILFree(item);
    }
    IShellFolder* desktop = nullptr;
    if (!stop && SUCCEEDED(::SHGetDesktopFolder(&desktop)) && desktop)
    {
        TakeFoldersOf(desktop, stop);
        desktop->Release();
    }
    // The folder the dialog opens at and each folder above it, as its list of places shows them;
    // the folder it is at shows open there.
    if (!folder.IsEmpty() && !stop)
    {
        LPITEMIDLIST item = ::ILCreateFromPathW(folder);
        if (item)
            TakeItem(item, SHGFI_OPENICON);
        for (LPITEMIDLIST at = item; at && at->mkid.cb && !stop; ::ILRemoveLastID(at))
            TakeItem(at);
        ::ILFree(item);
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
}
