/*
 * Puts the skin into a window's message flow by replacing its procedure with WindowProc, which
 * finds the window's object and offers it each message before the previous procedure runs. A
 * message can be taken there, or later in OnHookDefProc, once the window's own code hands it to a
 * default procedure. Both routes dispatch through the object's message map and push a descriptor
 * first, which tells DefWindowProc where an unprocessed message goes and stops the same message
 * from being offered twice. Attach and Detach keep the chain of procedures and the process-wide
 * record of replaced ones in step.
 */
#include "uilib/skin/SkinObject.h"

#include "platform/mfc/CurrentMessage.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerApiHook.h"
#include "uilib/skin/SkinManagerModuleList.h"

#include <unordered_map>

IMPLEMENT_DYNAMIC(CWVPSkinObject, CWnd)

BEGIN_MESSAGE_MAP(CWVPSkinObject, CWnd)
END_MESSAGE_MAP()

namespace
{

// The procedures the skin replaced, by window, so that the skin's procedure can still forward to
// one once its object is gone while another subclasser chains to the skin. Kept in the process: a
// window property cost a round trip to the server at each skinned window's start on Wine.
struct SkinReplacedProcs
{
    SkinReplacedProcs()
    {
        ::InitializeCriticalSection(&lock);
    }
    CRITICAL_SECTION lock;
    std::unordered_map<HWND, WNDPROC> procs;
};

SkinReplacedProcs& SkinReplaced()
{
    // Never destroyed: a window may pass a message through after static destructors ran.
    static auto* replaced = new SkinReplacedProcs;
    return *replaced;
}

// Null when nothing is recorded for the window; CallPrevious then falls back to the default
// procedure. The lock covers the lookup alone, so no window procedure runs while it is held.
WNDPROC SkinGetReplacedProc(HWND hWnd)
{
    SkinReplacedProcs& map = SkinReplaced();
    ::EnterCriticalSection(&map.lock);
    const auto found = map.procs.find(hWnd);
    const WNDPROC proc = found != map.procs.end() ? found->second : nullptr;
    ::LeaveCriticalSection(&map.lock);
    return proc;
}

// A null procedure erases the window's entry, so a null is never stored and a found entry means
// the skin's procedure was installed.
void SkinSetReplacedProc(HWND hWnd, WNDPROC proc)
{
    SkinReplacedProcs& map = SkinReplaced();
    ::EnterCriticalSection(&map.lock);
    if (proc)
        map.procs[hWnd] = proc;
    else
        map.procs.erase(hWnd);
    ::LeaveCriticalSection(&map.lock);
}

// Wine hands out window-procedure handles in this range for procedures it converts between
// character sets; on 64-bit their upper half is zero.
const ULONG_PTR kWinProcHandleFirst = 0xFFFF0000;
const ULONG_PTR kWinProcHandleLast = 0xFFFFFFFF;

// Drops the reference a lookup took, whatever way the caller leaves.
class CObjectReference
{
  public:
    // Takes over a reference already counted by LookupAddRef and adds none of its own; a null
    // object is allowed.
    explicit CObjectReference(CWVPSkinObject* pObject) : m_pObject(pObject)
    {
    }
    ~CObjectReference()
    {
        if (m_pObject)
            m_pObject->InternalRelease();
    }
    // A copy would release the one counted reference a second time.
    CObjectReference(const CObjectReference&) = delete;
    CObjectReference& operator=(const CObjectReference&) = delete;

  private:
    CWVPSkinObject* m_pObject;
};

// A module's image range, read from the process's module list.
struct ModuleRange
{
    HMODULE hModule = nullptr;
    ULONG_PTR base = 0;
    ULONG_PTR size = 0;

    // True strictly inside the image: with base 0x10000 and size 0x1000, 0x10001 to 0x10FFF match,
    // 0x10000 and 0x11000 do not. A range that was not read has base 0 and contains nothing.
    bool Contains(ULONG_PTR address) const
    {
        return base && address > base && address < base + size;
    }
    // The handle is kept even when the range cannot be read, so a caller comparing handles does
    // not walk the module list again for the same module.
    void Read(HMODULE module)
    {
        hModule = module;
        base = size = 0;
        if (!module)
            return;
        MODULEINFO info = {};
        CWVPSkinManagerModuleList modules(::GetCurrentProcessId());
        if (modules.GetModuleInformation(module, &info))
        {
            base = reinterpret_cast<ULONG_PTR>(info.lpBaseOfDll);
            size = info.SizeOfImage;
        }
    }
};

// Forwards to the previous procedure in the window's own character set, or to the matching default
// procedure when there is none. The calls go through WVPSkinOriginal rather than to the API by
// name.
LRESULT CallPrevious(WNDPROC pfnPrev, BOOL bUnicode, HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (!bUnicode)
    {
        auto call = WVPSkinOriginal(kApiCallWindowProcA, &::CallWindowProcA);
        return pfnPrev ? call(pfnPrev, hWnd, nMessage, wParam, lParam)
                       : WVPSkinOriginal(kApiDefWindowProcA, &::DefWindowProcA)(hWnd, nMessage, wParam, lParam);
    }
    return pfnPrev ? WVPSkinCallWindowProc(pfnPrev, hWnd, nMessage, wParam, lParam)
                   : WVPSkinOriginal(kApiDefWindowProcW, &::DefWindowProcW)(hWnd, nMessage, wParam, lParam);
}

} // namespace

// The system gives one number for the same text throughout the session, so the value is fetched
// once and kept.
UINT WVPSkinQueryStateMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"WM_SKINFRAMEWORK_QUERYSTATE");
    return message;
}

UINT WVPSkinUpdateStateMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"WM_SKINFRAMEWORK_UPDATESTATE");
    return message;
}

bool WVPIsWinProcHandle(ULONG_PTR address)
{
    return address >= kWinProcHandleFirst && address <= kWinProcHandleLast;
}

// Tells whether a procedure belongs to the system, by its address or by being a handle. The answer
// decides at which of the two stages a window's messages are taken.
bool WVPIsSystemWindowProc(WNDPROC pfnWndProc)
{
    ULONG_PTR address = reinterpret_cast<ULONG_PTR>(pfnWndProc);
    if (WVPIsWinProcHandle(address))
        return true;
    static ModuleRange user32, ntdll, comctl32;
    if (!user32.base)
        user32.Read(::GetModuleHandleW(L"USER32.DLL"));
    if (user32.Contains(address))
        return true;
    // This library can be loaded late, or unloaded and loaded elsewhere, so its range is read
    // again whenever its handle changes. The ranges of the other two are kept once read.
    HMODULE comctl = ::GetModuleHandleW(L"COMCTL32.DLL");
    if (comctl != comctl32.hModule)
        comctl32.Read(comctl);
    if (comctl32.Contains(address))
        return true;
    if (!ntdll.base)
        ntdll.Read(::GetModuleHandleW(L"NTDLL.DLL"));
    return ntdll.Contains(address);
}

LRESULT WVPSkinCallWindowProc(WNDPROC pfnWndProc, HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    return WVPSkinOriginal(kApiCallWindowProcW, &::CallWindowProcW)(pfnWndProc, hWnd, nMessage, wParam, lParam);
}

CWVPSkinObject::CWVPSkinObject()
{
}

CWVPSkinObject::~CWVPSkinObject()
{
    // The object only borrows the window, so the base class's destructor must find no handle to
    // act on.
    m_hWnd = nullptr;
}

// Runs on the last release, so an object must be created with new and must not be touched after
// giving up its reference.
void CWVPSkinObject::OnFinalRelease()
{
    delete this;
}

WNDPROC* CWVPSkinObject::GetSuperWndProcAddr()
{
    return &m_wndProc;
}

// Searches the message maps from the most derived class down to, but not including, CWnd's own, so
// CWnd's standard handlers never run on a skinned window. The first matching entry ends the search
// and its result is handed back.
BOOL CWVPSkinObject::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const AFX_MSGMAP* windowMap = CWnd::GetThisMessageMap();
    for (const AFX_MSGMAP* map = GetMessageMap(); map && map != windowMap;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry)
        {
            if (!AfxEntryMatches(*entry, message, 0, 0))
                continue;
            AFX_MSGCALL call = {};
            call.message = message;
            call.wParam = wParam;
            call.lParam = lParam;
            call.bHandled = TRUE;
            entry->pfn(this, call);
            if (pResult)
                *pResult = call.result;
            return TRUE;
        }
    }
    return FALSE;
}

// The added reference keeps the object alive while a handler runs, even if that handler makes the
// manager drop it. Each push needs one PopDescriptor, on the exception path too.
void CWVPSkinObject::PushDescriptor(int nKind, FARPROC pfnDefProc, LPVOID lpExtra, UINT nMessage)
{
    InternalAddRef();
    CSingleLock lock(&m_csDescriptors, TRUE);
    m_arrDescriptors.push_back(DEFWINDOW_DESCRIPTIOR{nKind, pfnDefProc, lpExtra, nMessage});
}

void CWVPSkinObject::PopDescriptor()
{
    {
        // The inner block frees the lock before InternalRelease, which may delete the object and
        // the critical section with it.
        CSingleLock lock(&m_csDescriptors, TRUE);
        if (!m_arrDescriptors.empty())
            m_arrDescriptors.pop_back();
    }
    InternalRelease();
}

BOOL CWVPSkinObject::GetTopDescriptor(DEFWINDOW_DESCRIPTIOR& descriptor)
{
    CSingleLock lock(&m_csDescriptors, TRUE);
    if (m_arrDescriptors.empty())
        return FALSE;
    // Copied out under the lock, since a nested push may move the array's storage.
    descriptor = m_arrDescriptors.back();
    return TRUE;
}

UINT CWVPSkinObject::GetTopDescriptorMessage()
{
    DEFWINDOW_DESCRIPTIOR descriptor;
    return GetTopDescriptor(descriptor) ? descriptor.nMessage : 0;
}

// Continues a message the way it arrived. With no descriptor, or one from WindowProc, it goes to
// the previous procedure; otherwise the intercepted default call is made with its own function and
// extra argument.
LRESULT CWVPSkinObject::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    DEFWINDOW_DESCRIPTIOR top;
    if (!GetTopDescriptor(top) || top.nKind == kDefProcWindow)
        return CallPrevious(m_wndProc, m_bUnicode, m_hWnd, message, wParam, lParam);
    switch (top.nKind)
    {
    case kDefProcCallWindowProc:
        // For this kind the extra value is the window procedure that was to be called.
        return reinterpret_cast<decltype(&::CallWindowProcW)>(top.pfnDefProc)(reinterpret_cast<WNDPROC>(top.lpExtra),
                                                                              m_hWnd, message, wParam, lParam);
    case kDefProcDefWindowProc:
    case kDefProcDefMDIChildProc:
    case kDefProcDefDlgProc:
        return reinterpret_cast<WNDPROC>(top.pfnDefProc)(m_hWnd, message, wParam, lParam);
    case kDefProcDefFrameProc:
        // For a frame window the extra value is the MDI client's handle, which DefFrameProc takes
        // as its second argument.
        return reinterpret_cast<decltype(&::DefFrameProcW)>(top.pfnDefProc)(m_hWnd, static_cast<HWND>(top.lpExtra),
                                                                            message, wParam, lParam);
    default:
        return 0;
    }
}

// Sends a message to the window's previous procedure even from inside a default-procedure handler,
// because the descriptor pushed here hides the one below. It also carries the message's number, so
// OnHookDefProc does not offer that message to the skin again on the way.
LRESULT CWVPSkinObject::CallDefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    PushDescriptor(kDefProcWindow, nullptr, nullptr, message);
    LRESULT result = 0;
    try
    {
        result = DefWindowProc(message, wParam, lParam);
    }
    catch (...)
    {
        PopDescriptor();
        throw;
    }
    PopDescriptor();
    return result;
}

void CWVPSkinObject::OnSkinChanged(BOOL, BOOL)
{
    RefreshMetrics();
}

void CWVPSkinObject::RefreshMetrics()
{
}

// Any answer but 0 opts the window out of skinning. OnHookDefWindowProc answers 0 itself, so a
// window that leaves the question to its default procedure stays skinned.
void CWVPSkinObject::QueryOptOut()
{
    m_bOptedOut = ::SendMessageW(m_hWnd, WVPSkinQueryStateMessage(), 0, 0) != 0;
}

// Only a window with a permanent CWnd is asked whether it opts out; others count as skinned. The
// metrics are refreshed after that is settled.
void CWVPSkinObject::OnHookAttached(LPCREATESTRUCTW, BOOL)
{
    if (CWnd::FromHandlePermanent(m_hWnd))
        QueryOptOut();
    else
        m_bOptedOut = FALSE;
    RefreshMetrics();
}

void CWVPSkinObject::OnHookDetached(BOOL)
{
}

// The first stage, before the window's own procedure. FALSE leaves the message to that procedure.
// The pass-through test must come first, since it also refreshes the opt-out state, even for a
// message this stage then declines.
BOOL CWVPSkinObject::OnHookMessage(UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult)
{
    if (IsPassThroughMessage(nMessage) || IsDefWindowProcAvail(int(nMessage)))
        return FALSE;
    return OnWndMsg(nMessage, wParam, lParam, &lResult);
}

// The second stage, reached when the window's own code did not keep the message. FALSE lets the
// default procedure run as usual.
BOOL CWVPSkinObject::OnHookDefWindowProc(UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult)
{
    if (IsPassThroughMessage(nMessage))
        return FALSE;
    if (nMessage == WVPSkinQueryStateMessage())
    {
        lResult = 0;
        return TRUE;
    }
    return OnWndMsg(nMessage, wParam, lParam, &lResult);
}

// Whether to wait for the second stage. A window with a procedure of its own gets its messages
// first and the skin acts on what it passes on; a system procedure leaves no such step, so the
// skin acts at once. Timer messages are always taken at the first stage.
BOOL CWVPSkinObject::IsDefWindowProcAvail(int nMessage) const
{
    return nMessage != WM_TIMER && !m_bSystemWndProc;
}

// Has a side effect: the update message makes the window's opt-out be asked again, and is then
// dispatched like an ordinary one.
BOOL CWVPSkinObject::IsPassThroughMessage(UINT nMessage)
{
    if (nMessage == WVPSkinUpdateStateMessage())
    {
        QueryOptOut();
        return FALSE;
    }
    return nMessage == WM_ACTIVATE || nMessage == WM_SETCURSOR || nMessage == WM_NOTIFY || nMessage == WM_COMMAND;
}

CWVPSkinManagerClass* CWVPSkinObject::GetSkinClass() const
{
    return m_pManager ? m_pManager->GetSkinClass(m_strClassName) : nullptr;
}

CWVPSkinManagerMetrics* CWVPSkinObject::GetMetrics() const
{
    return m_pManager ? m_pManager->GetMetrics() : nullptr;
}

COLORREF CWVPSkinObject::GetColor(int nIndex) const
{
    CWVPSkinManagerMetrics* metrics = GetMetrics();
    return metrics ? metrics->GetColor(nIndex) : 0;
}

// A window may be attached and still not be skinned: it can opt out, or the manager can have no
// skin loaded.
BOOL CWVPSkinObject::IsSkinEnabled() const
{
    return !m_bOptedOut && m_hWnd && m_pManager && m_pManager->IsSkinLoaded();
}

void CWVPSkinObject::Attach(HWND hWnd, LPCREATESTRUCTW lpcs, BOOL bAuto)
{
    m_hWnd = hWnd;
    m_bUnicode = ::IsWindowUnicode(hWnd);
    // Read with the call of the window's own character set; the other one may return a conversion
    // handle instead of the procedure's address.
    m_wndProc = reinterpret_cast<WNDPROC>(m_bUnicode ? ::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)
                                                     : ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    WNDPROC replaced = SkinGetReplacedProc(hWnd);
    if (!m_bNoSubclass && replaced)
    {
        // The skin's procedure is still in the window's chain (under a subclasser above it, or
        // left by an earlier object): the new object serves it and forwards to what it replaced.
        // Subclassing again would record the subclasser (or the skin's own procedure) as the
        // previous procedure, and the chain would call itself for ever.
        m_wndProc = replaced;
    }
    else if (!m_bNoSubclass)
    {
        // Recorded before the procedure is replaced, because WindowProc can run as soon as it is
        // installed and needs this entry when it finds no object.
        SkinSetReplacedProc(hWnd, m_wndProc);
        if (m_bUnicode)
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWVPSkinObject::WindowProc));
        else
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWVPSkinObject::WindowProc));
    }
    // Judged on the final previous procedure, and before OnHookAttached, which may send the window
    // a message whose handling depends on it.
    m_bSystemWndProc = WVPIsSystemWindowProc(m_wndProc);
    OnHookAttached(lpcs, bAuto);
}

void CWVPSkinObject::Detach(BOOL bDestroyed)
{
    if (!m_bNoSubclass && m_hWnd)
    {
        // Only while the skin's procedure is still the window's: a subclasser above it keeps its
        // chain, and the skin's procedure then forwards through the window property.
        WNDPROC current = reinterpret_cast<WNDPROC>(m_bUnicode ? ::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)
                                                               : ::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
        if (current == &CWVPSkinObject::WindowProc)
        {
            if (m_bUnicode)
                ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_wndProc));
            else
                ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_wndProc));
            SkinSetReplacedProc(m_hWnd, nullptr);
        }
        else if (bDestroyed)
        {
            // The system may give the handle to a new window, and an entry left behind would make
            // Attach forward that window's messages to the old one's procedure.
            SkinSetReplacedProc(m_hWnd, nullptr);
        }
    }
    OnHookDetached(bDestroyed);
}

LRESULT CALLBACK CWVPSkinObject::WindowProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    try
    {
        CWVPSkinManager* manager = WVPActiveSkinManager();
        CWVPSkinObject* object = manager ? manager->LookupAddRef(hWnd) : nullptr;
        if (!object)
        {
            // The object went while a subclasser above still chains here: forward, never answer 0.
            WNDPROC previous = SkinGetReplacedProc(hWnd);
            // Erased only after the procedure was read, so this last message still reaches it.
            if (nMessage == WM_NCDESTROY)
                SkinSetReplacedProc(hWnd, nullptr);
            return CallPrevious(previous, ::IsWindowUnicode(hWnd), hWnd, nMessage, wParam, lParam);
        }
        CObjectReference reference(object);
        // Copied now because the object may be detached before the message is forwarded.
        WNDPROC previous = object->m_wndProc;
        BOOL unicode = object->m_bUnicode;
        if (!manager->IsSkinLoaded())
        {
            if (nMessage == WM_NCDESTROY)
                manager->Remove(hWnd, TRUE);
            return CallPrevious(previous, unicode, hWnd, nMessage, wParam, lParam);
        }
        CAfxCurrentMessage current(hWnd, nMessage, wParam, lParam);
        if (nMessage == WM_NCDESTROY)
        {
            // The object is removed first, then the message goes on below to the previous
            // procedure, which still needs it for its own cleanup.
            manager->Remove(hWnd, TRUE);
        }
        else if (!object->m_bOptedOut || nMessage == WVPSkinUpdateStateMessage())
        {
            // An opted-out window comes here only with the update message, which is how it can opt
            // in again.
            LRESULT result = 0;
            object->PushDescriptor(kDefProcWindow, nullptr, nullptr, nMessage);
            BOOL handled = FALSE;
            try
            {
                handled = object->OnHookMessage(nMessage, wParam, lParam, result);
            }
            catch (...)
            {
                // A handler that throws counts as not having handled the message, so the window
                // still gets it.
                handled = FALSE;
            }
            // Popped before forwarding. For WM_PAINT in a window with its own procedure, the first
            // stage declines and the descriptor goes; when that procedure then calls
            // DefWindowProc, OnHookDefProc finds no WM_PAINT on top and lets the skin paint.
            object->PopDescriptor();
            if (handled)
                return result;
        }
        // The parameters went to the handler by reference, so any change it made is forwarded.
        return CallPrevious(previous, unicode, hWnd, nMessage, wParam, lParam);
    }
    catch (...)
    {
        // No exception may leave a window procedure into the system code that called it.
        return 0;
    }
}

// Offers the skin a message on its way to a default procedure. TRUE means lResult holds the
// answer; FALSE means the default call is still to be made.
BOOL CWVPSkinObject::OnHookDefProc(HWND hWnd, FARPROC pfnDefProc, int nKind, LPVOID lpExtra, UINT nMessage,
                                   WPARAM& wParam, LPARAM& lParam, LRESULT& lResult)
{
    CWVPSkinManager* manager = WVPActiveSkinManager();
    if (!manager || !manager->IsSkinLoaded())
        return FALSE;
    CWVPSkinObject* object = manager->LookupAddRef(hWnd);
    if (!object)
        return FALSE;
    CObjectReference reference(object);
    DEFWINDOW_DESCRIPTIOR top;
    // The same message on top means the skin is already handling it and is itself asking for the
    // default, so offering it again would recurse.
    if (object->m_bOptedOut || (object->GetTopDescriptor(top) && top.nMessage == nMessage))
        return FALSE;
    // A window that was not subclassed never passes through WindowProc, so its end is noticed
    // here.
    if (nMessage == WM_NCDESTROY && object->m_bNoSubclass)
    {
        manager->Remove(hWnd, TRUE);
        return FALSE;
    }
    if (nKind == kDefProcCallWindowProc && object->IsDefWindowProcAvail(int(nMessage)))
    {
        // The procedure called will reach a default procedure itself: take the message there.
        WNDPROC procedure = reinterpret_cast<WNDPROC>(lpExtra);
        if (procedure && !WVPIsSystemWindowProc(procedure))
            return FALSE;
    }
    CAfxCurrentMessage current(hWnd, nMessage, wParam, lParam);
    // Keeps the intercepted call, so a handler that calls DefWindowProc reaches this function with
    // this extra argument.
    object->PushDescriptor(nKind, pfnDefProc, lpExtra, nMessage);
    BOOL handled = FALSE;
    try
    {
        handled = object->OnHookDefWindowProc(nMessage, wParam, lParam, lResult);
    }
    catch (...)
    {
        handled = FALSE;
    }
    object->PopDescriptor();
    return handled;
}
