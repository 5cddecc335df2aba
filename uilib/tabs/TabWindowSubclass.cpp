#include "uilib/tabs/TabWindowSubclass.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
struct TabSubclassEntry
{
    WVPSUBCLASSPROC proc;
    UINT_PTR id;
    DWORD_PTR data;
};

// One window's chain: its procedures, newest last, the window's own procedure below them, and
// the place of the procedure now running (as comctl32 keeps it).
struct TabSubclassChain
{
    WNDPROC previous = nullptr;
    std::vector<TabSubclassEntry> entries;
    int running = -1;
    int depth = 0;
    BOOL destroyed = FALSE;
};

// The chains of every window, by handle, with the lock that guards the map (never held while a
// procedure runs: the calls of one window come from its own thread).
struct TabSubclassChains
{
    TabSubclassChains()
    {
        ::InitializeCriticalSection(&lock);
    }
    CRITICAL_SECTION lock;
    std::unordered_map<HWND, std::unique_ptr<TabSubclassChain>> windows;
};

TabSubclassChains& TabSubclassMap()
{
    // Never destroyed: a window may still pass a message through after static destructors ran.
    static TabSubclassChains* chains = new TabSubclassChains;
    return *chains;
}

TabSubclassChain* TabSubclassFind(HWND hWnd)
{
    TabSubclassChains& map = TabSubclassMap();
    ::EnterCriticalSection(&map.lock);
    const auto found = map.windows.find(hWnd);
    TabSubclassChain* chain = found != map.windows.end() ? found->second.get() : nullptr;
    ::LeaveCriticalSection(&map.lock);
    return chain;
}

void TabSubclassForget(HWND hWnd)
{
    TabSubclassChains& map = TabSubclassMap();
    ::EnterCriticalSection(&map.lock);
    map.windows.erase(hWnd);
    ::LeaveCriticalSection(&map.lock);
}

// The chain's entry at INDEX called, or the window's own procedure below the first.
LRESULT TabSubclassCallAt(TabSubclassChain* chain, int index, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int before = chain->running;
    chain->running = index;
    ++chain->depth;
    LRESULT result;
    if (index >= 0 && index < int(chain->entries.size()))
    {
        const TabSubclassEntry entry = chain->entries[size_t(index)];
        result = entry.proc(hWnd, message, wParam, lParam, entry.id, entry.data);
    }
    else
    {
        result = chain->previous ? ::CallWindowProcW(chain->previous, hWnd, message, wParam, lParam)
                                 : ::DefWindowProcW(hWnd, message, wParam, lParam);
    }
    --chain->depth;
    chain->running = before;
    return result;
}
} // namespace

BOOL CWVPTabWindowSubclass::Set(HWND hWnd, WVPSUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data)
{
    if (!proc || !::IsWindow(hWnd) || ::GetWindowThreadProcessId(hWnd, nullptr) != ::GetCurrentThreadId())
        return FALSE;
    TabSubclassChain* chain = TabSubclassFind(hWnd);
    if (!chain)
    {
        auto created = std::make_unique<TabSubclassChain>();
        chain = created.get();
        TabSubclassChains& map = TabSubclassMap();
        ::EnterCriticalSection(&map.lock);
        map.windows[hWnd] = std::move(created);
        ::LeaveCriticalSection(&map.lock);
    }
    for (TabSubclassEntry& entry : chain->entries)
        if (entry.proc == proc && entry.id == id)
        {
            entry.data = data;
            return TRUE;
        }
    chain->entries.push_back(TabSubclassEntry{proc, id, data});
    // The chain's procedure goes in once; a chain that only passed messages on is still there.
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) != &ChainProc && !chain->previous)
        chain->previous =
            reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChainProc)));
    return TRUE;
}

BOOL CWVPTabWindowSubclass::Remove(HWND hWnd, WVPSUBCLASSPROC proc, UINT_PTR id)
{
    TabSubclassChain* chain = TabSubclassFind(hWnd);
    if (!chain)
        return FALSE;
    const auto found = std::find_if(chain->entries.begin(), chain->entries.end(), [&](const TabSubclassEntry& entry) {
        return entry.proc == proc && entry.id == id;
    });
    if (found == chain->entries.end())
        return FALSE;
    const int index = int(found - chain->entries.begin());
    chain->entries.erase(found);
    // A procedure under way above the one removed keeps its place; the one removed, if it runs,
    // calls on to the entry below it.
    if (index < chain->running)
        --chain->running;
    if (!chain->entries.empty() || chain->depth > 0 || !::IsWindow(hWnd))
        return TRUE;
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) == &ChainProc)
    {
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain->previous));
        TabSubclassForget(hWnd);
    }
    return TRUE;
}

LRESULT CWVPTabWindowSubclass::CallNext(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TabSubclassChain* chain = TabSubclassFind(hWnd);
    if (!chain)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    return TabSubclassCallAt(chain, chain->running - 1, hWnd, message, wParam, lParam);
}

int CWVPTabWindowSubclass::GetWindowCount()
{
    TabSubclassChains& map = TabSubclassMap();
    ::EnterCriticalSection(&map.lock);
    const int count = int(map.windows.size());
    ::LeaveCriticalSection(&map.lock);
    return count;
}

LRESULT CALLBACK CWVPTabWindowSubclass::ChainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TabSubclassChain* chain = TabSubclassFind(hWnd);
    if (!chain)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    const LRESULT result = TabSubclassCallAt(chain, int(chain->entries.size()) - 1, hWnd, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        chain->destroyed = TRUE;
    // The window is gone, or the chain emptied while its procedures ran: it leaves the map when no
    // call of it is under way (a chain under a later subclasser stays, passing messages on).
    if (chain->depth == 0 &&
        (chain->destroyed ||
         (chain->entries.empty() && reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) == &ChainProc)))
    {
        if (!chain->destroyed)
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain->previous));
        TabSubclassForget(hWnd);
    }
    return result;
}
