/*
 * Holds the loaded skin and the skin objects attached to windows, and keeps the two in step.
 * LoadSkin reads a new skin aside, swaps it in, installs the API hooks and tells the attached
 * objects; a CBT hook on the thread gives newly created windows their objects through SetHook. The
 * window map is guarded by m_csWindows, and calls into skin objects are made outside that lock.
 * Before skin data is freed the loaded flag is cleared and the API hooks are removed, so that
 * replaced functions do not reach classes or a schema being deleted.
 */
#include "uilib/skin/SkinManager.h"
#include "uilib/foundation/ColorManager.h"

#include "platform/mfc/ExitSequence.h"
#include "platform/mfc/ThreadLocal.h"
#include "uilib/skin/SkinManagerApiHook.h"
#include "uilib/skin/SkinManagerModuleList.h"
#include "uilib/skin/SkinManagerValidator.h"
#include "uilib/skin/SkinObject.h"
#include "uilib/skin/SkinObjectClassInfo.h"
#include "uilib/skin/SkinObjectFrame.h"
#include "uilib/skin/SkinSchemaNames.h"

#include <prsht.h>

#include <memory>
#include <new>
#include <utility>

namespace
{

const int kLowColorBits = 8;
const UINT kClassHashSize = 199;
const UINT kWindowHashSize = 199;
const int kClassNameLength = 50;
// Both bits must be present: GetDialogKind compares the masked style with the whole mask.
const UINT kDialogControlStyle = DS_CONTROL | WS_CHILD;
// A wizard sheet's Next button: property sheets that have one are wizards.
const int kWizardNextButtonId = 0x3024;

// The first is the shared manager created on demand and deleted at exit; the second is the one the
// creation hook serves, set by the constructor and so already valid while that still runs.
CWVPSkinManager* g_pSkinManager = nullptr;
CWVPSkinManager* g_pActiveManager = nullptr;

} // namespace

CWVPSkinManager* WVPActiveSkinManager()
{
    return g_pActiveManager;
}

// The creation hook of one UI thread; removed when the thread's local storage goes.
class WVP_SKINAMANGER_THREAD_STATE : public CNoTrackObject
{
  public:
    ~WVP_SKINAMANGER_THREAD_STATE() override
    {
        if (m_hHookOldCbtFilter)
            ::UnhookWindowsHookEx(m_hHookOldCbtFilter);
    }
    HHOOK m_hHookOldCbtFilter = nullptr;
};

namespace
{

CThreadLocal<WVP_SKINAMANGER_THREAD_STATE> g_skinThreadState;

void DestroySkinManager(void*)
{
    WVPSkinManagerDestroy();
}

// Posts instead of sending, so a busy window cannot hold up the skin change, and leaves other
// processes alone. Returning TRUE keeps the enumeration going.
BOOL CALLBACK PostSysColorChange(HWND hWnd, LPARAM)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(hWnd, &process);
    if (process == ::GetCurrentProcessId())
        ::PostMessageW(hWnd, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

} // namespace

// The options and the caller's module are set before LoadSkin, because ReadSkinData copies the
// module into the new resource file before opening it. If a skin is already loaded, setting the
// options applies that one again first.
BOOL WVPSkinLoadFromResources(HMODULE hModule, LPCWSTR lpszIniName)
{
    CWVPSkinManager* manager = WVPSkinManager();
    if (!manager)
        return FALSE;
    manager->GetMetrics()->RefreshMetrics();
    manager->SetApplyOptions(CWVPSkinManager::kApplyAll);
    manager->GetResourceFile()->m_hCallerModule = hModule;
    return manager->LoadSkin(nullptr, lpszIniName);
}

void WVPSkinShutdown()
{
    // Reads the global directly, since WVPSkinManager() would create a manager just to shut it
    // down. The manager object itself stays; only its skin and window objects go.
    if (CWVPSkinManager* manager = g_pSkinManager)
    {
        manager->LoadSkin(nullptr, nullptr);
        manager->RemoveAll(TRUE);
    }
    WVPSkinManagerApiHookDestroy();
}

// Creates the manager on the first call. The result can be null when memory runs out, which
// callers have to check.
CWVPSkinManager* WVPSkinManager()
{
    if (!g_pSkinManager)
    {
        g_pSkinManager = new (std::nothrow) CWVPSkinManager;
        // Registered after the API-hook manager the constructor makes, so it goes first at exit.
        if (g_pSkinManager)
            AfxRegisterExitHandler(&DestroySkinManager, nullptr);
    }
    return g_pSkinManager;
}

void WVPSkinManagerDestroy()
{
    delete g_pSkinManager;
    g_pSkinManager = nullptr;
}

CWVPSkinManager::CWVPSkinManager()
    : m_pMetrics(new CWVPSkinManagerMetrics(this)), m_pResourceFile(new CWVPSkinManagerResourceFile)
{
    // The hash tables can be sized only while the maps are empty, so this comes before anything is
    // added.
    m_mapClasses.InitHashTable(kClassHashSize);
    m_mapWindows.InitHashTable(kWindowHashSize);
    m_pResourceFile->m_pManager = this;
    m_classRegistry.AddDefaultClasses();
    g_pActiveManager = this;
    WVPSkinManagerApiHook();
    WVPSkinQueryStateMessage();
    WVPSkinUpdateStateMessage();
    // The thread hook is the skin's only one. A window-event hook for z-order changes made every
    // window event of the process a round trip to the server on Wine (three for each MDI child
    // created), and Wine sends no such event: a skinned frame repairs its scroll bars when it is
    // arranged (CWVPSkinObjectMDIClient) or asks for it itself.
    InstallThreadHook();
}

CWVPSkinManager::~CWVPSkinManager()
{
    // Nothing may reach the skin data while it goes: no skin, no hooks, no objects first.
    m_bSkinLoaded = FALSE;
    WVPSkinManagerApiHook()->UnhookAllFunctions();
    RemoveAll(TRUE);
    // If another manager was the active one, it stays so. Otherwise the shared manager takes over,
    // or none when the shared manager is the one being destroyed.
    if (g_pActiveManager == this)
        g_pActiveManager = g_pSkinManager != this ? g_pSkinManager : nullptr;
    // Comes before the resource file is deleted, because it closes that file.
    FreeSkinData();
    RemoveColorFilters();
    delete m_pSchema;
    delete m_pMetrics;
    delete m_pResourceFile;
}

BOOL CWVPSkinManager::IsLowColorDisplay() const
{
    HDC screen = ::GetDC(nullptr);
    // Colour depth is bits per pixel times planes: 8 x 1 = 8 counts as low, 32 x 1 does not.
    int bits = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
    ::ReleaseDC(nullptr, screen);
    return bits <= kLowColorBits;
}

// Upper-casing the name makes the lookup ignore case. A class is created on first request and
// owned by the map until FreeSkinData; a name without a class id gives null and is not stored.
CWVPSkinManagerClass* CWVPSkinManager::GetSkinClass(LPCWSTR lpszClassName)
{
    CString name = lpszClassName ? lpszClassName : L"";
    name.MakeUpper();
    void* found = nullptr;
    if (m_mapClasses.Lookup(name, found))
        return static_cast<CWVPSkinManagerClass*>(found);
    int classId = WVPSkinGetClassId(name);
    if (!classId)
        return nullptr;
    CWVPSkinManagerClass* skinClass = new CWVPSkinManagerClass(this, name, classId);
    m_mapClasses.SetAt(name, skinClass);
    return skinClass;
}

// Compares the handle with the existing classes without dereferencing it, so a foreign or outdated
// handle yields null unless its address matches a current class.
CWVPSkinManagerClass* CWVPSkinManager::FromHandle(const void* hTheme) const
{
    for (POSITION pos = m_mapClasses.GetStartPosition(); pos;)
    {
        CString name;
        void* skinClass;
        m_mapClasses.GetNextAssoc(pos, name, skinClass);
        if (skinClass == hTheme)
            return static_cast<CWVPSkinManagerClass*>(skinClass);
    }
    return nullptr;
}

// Every CWVPSkinManagerClass pointer handed out becomes invalid here, so callers remove the API
// hooks first. The resource file object is closed but kept.
void CWVPSkinManager::FreeSkinData()
{
    for (POSITION pos = m_mapClasses.GetStartPosition(); pos;)
    {
        CString name;
        void* skinClass;
        m_mapClasses.GetNextAssoc(pos, name, skinClass);
        delete static_cast<CWVPSkinManagerClass*>(skinClass);
    }
    m_mapClasses.RemoveAll();
    m_pResourceFile->Close();
}

BOOL CWVPSkinManager::ReadSkinData(LPCWSTR lpszResourcePath, LPCWSTR lpszIniFileName)
{
    // Read and checked whole aside: the current skin stays in use until the new one has passed.
    std::unique_ptr<CWVPSkinManagerResourceFile> file(new CWVPSkinManagerResourceFile);
    file->m_pManager = this;
    file->m_hCallerModule = m_pResourceFile->m_hCallerModule;
    if (!file->Open(lpszResourcePath, lpszIniFileName))
    {
        m_strLoadFault = L"the skin's text was not found";
        return FALSE;
    }
    std::unique_ptr<CWVPSkinManagerSchema> schema(file->CreateSchema());
    CWVPSkinManagerValidator validator(*schema, *file);
    // Validation runs only after the properties have been read; an empty validator fault therefore
    // leads to the general message below.
    if (FAILED(schema->ReadProperties(file.get())) || !validator.Validate())
    {
        m_strLoadFault =
            validator.GetFault().IsEmpty() ? CString(L"the skin's text could not be read") : validator.GetFault();
        CString line;
        line.Format(L"skin: refused %s: %s\n", lpszIniFileName ? lpszIniFileName : L"", LPCWSTR(m_strLoadFault));
        ::OutputDebugStringW(line);
        return FALSE;
    }
    // No replacement may read the old schema while it goes.
    m_bSkinLoaded = FALSE;
    WVPSkinManagerApiHook()->UnhookAllFunctions();
    FreeSkinData();
    delete m_pSchema;
    delete m_pResourceFile;
    // Ownership passes to the members only here, so the earlier returns free the new file and
    // schema and leave the current skin untouched. m_bSkinLoaded stays FALSE until LoadSkin sets
    // it.
    m_pSchema = schema.release();
    m_pResourceFile = file.release();
    return TRUE;
}

void CWVPSkinManager::UnloadSkin()
{
    // Remembered before the flag is cleared, because the windows are told both the old and the new
    // state.
    BOOL wasLoaded = m_bSkinLoaded;
    m_bSkinLoaded = FALSE;
    WVPSkinManagerApiHook()->UnhookAllFunctions();
    FreeSkinData();
    delete m_pSchema;
    m_pSchema = nullptr;
    // Refreshed after the schema is gone, so the metrics and colours no longer draw on the old
    // skin when the windows are told.
    m_pMetrics->RefreshMetrics();
    WVPRefreshColors();
    ApplyWindows(wasLoaded, FALSE);
}

// Needs a schema, so it is called only with a skin loaded. Metrics and colours are brought up to
// date before the callers notify the windows, which may read them.
void CWVPSkinManager::ApplySkin()
{
    WVPSkinManagerApiHook()->InitializeHookManagement();
    m_pMetrics->RefreshMetrics();
    m_pSchema->RefreshMetrics();
    WVPRefreshColors();
}

BOOL CWVPSkinManager::LoadSkin(LPCWSTR lpszResourcePath, LPCWSTR lpszIniFileName)
{
    m_strLoadFault.Empty();
    // Two empty names mean unload. The result is FALSE here too, but m_strLoadFault stays empty,
    // which sets it apart from a refused skin.
    if ((!lpszResourcePath || !*lpszResourcePath) && (!lpszIniFileName || !*lpszIniFileName))
    {
        UnloadSkin();
        return FALSE;
    }
    // Taken before ReadSkinData, which clears the flag when it swaps the skins. The failure
    // returns below leave a skin that was in use as it was.
    BOOL wasLoaded = m_bSkinLoaded;
    if (IsLowColorDisplay() || !CWVPSkinManagerModuleList::IsEnumerationAvailable())
    {
        m_strLoadFault = L"this display cannot show a skin";
        return FALSE;
    }
    if (!ReadSkinData(lpszResourcePath, lpszIniFileName))
        return FALSE;
    m_bSkinLoaded = TRUE;
    ApplySkin();
    ApplyWindows(wasLoaded, TRUE);
    return TRUE;
}

// Without a skin the options are only stored for the next load. With one, the hooks are taken out
// and set up again under the new options, and the windows are notified.
void CWVPSkinManager::SetApplyOptions(DWORD dwOptions)
{
    m_dwApplyOptions = dwOptions;
    if (m_bSkinLoaded)
    {
        WVPSkinManagerApiHook()->UnhookAllFunctions();
        ApplySkin();
        ApplyWindows(TRUE, TRUE);
    }
}

// Takes ownership of the filter, which RemoveColorFilters deletes; null is ignored.
void CWVPSkinManager::AddColorFilter(CWVPSkinManagerColorFilter* pFilter)
{
    if (pFilter)
        m_arrFilters.push_back(pFilter);
}

void CWVPSkinManager::RemoveColorFilters()
{
    for (CWVPSkinManagerColorFilter* filter : m_arrFilters)
        delete filter;
    m_arrFilters.clear();
}

void CWVPSkinManager::ApplyColorFilters(COLORREF& clr) const
{
    // Filters run in the order they were added, each working on the result of the one before.
    for (CWVPSkinManagerColorFilter* filter : m_arrFilters)
        filter->ApplyColorFilter(clr);
}

void CWVPSkinManager::Refresh()
{
    if (!m_bSkinLoaded)
        return;
    for (POSITION pos = m_mapClasses.GetStartPosition(); pos;)
    {
        CString name;
        void* skinClass;
        m_mapClasses.GetNextAssoc(pos, name, skinClass);
        // Only the images are dropped. The class objects stay, so theme handles remain valid, and
        // the next request loads a fresh image that passes through the present filters.
        static_cast<CWVPSkinManagerClass*>(skinClass)->GetImageCache().RemoveAll();
    }
    m_pMetrics->RefreshMetrics();
    WVPRefreshColors();
    ApplyWindows(TRUE, TRUE);
}

BOOL CWVPSkinManager::GetThemeSysBool(int nBoolId)
{
    BOOL value = FALSE;
    if (!m_pSchema || FAILED(m_pSchema->GetBoolProperty(kSkinClassSysMetrics, 0, 0, nBoolId, value)))
        return FALSE;
    return value;
}

COLORREF CWVPSkinManager::GetThemeSysColor(int nColorId)
{
    if (nColorId < kSkinPropFirstSysColor || nColorId > kSkinPropLastSysColor)
        return CLR_INVALID;
    // Turns the property id into a zero-based index: the first id plus 5 reads colour 5. Ids
    // outside the range have already been refused.
    return m_pMetrics->GetColor(nColorId - kSkinPropFirstSysColor);
}

void CWVPSkinManager::ApplyWindows(BOOL bPrevState, BOOL bNewState)
{
    ::EnumWindows(&PostSysColorChange, 0);
    // A snapshot taken under the lock, with a reference on each object. OnSkinChanged can then run
    // unlocked and windows may come or go meanwhile, without an object vanishing or the map
    // changing under its iteration.
    std::vector<std::pair<HWND, CWVPSkinObject*>> objects;
    {
        CSingleLock lock(&m_csWindows, TRUE);
        for (POSITION pos = m_mapWindows.GetStartPosition(); pos;)
        {
            void* window;
            void* object;
            m_mapWindows.GetNextAssoc(pos, window, object);
            static_cast<CWVPSkinObject*>(object)->InternalAddRef();
            objects.emplace_back(static_cast<HWND>(window), static_cast<CWVPSkinObject*>(object));
        }
    }
    for (auto& entry : objects)
    {
        // An entry whose window no longer exists is dropped from the map instead of being
        // notified. The release after it gives back only the snapshot's reference.
        if (::IsWindow(entry.first))
            entry.second->OnSkinChanged(bPrevState, bNewState);
        else
            Remove(entry.first, FALSE);
        entry.second->InternalRelease();
    }
}

void CWVPSkinManager::InstallThreadHook()
{
    // The state belongs to the calling thread, so each thread gets at most one hook, and the hook
    // sees only windows created on that thread.
    WVP_SKINAMANGER_THREAD_STATE* state = g_skinThreadState.GetData();
    if (state && !state->m_hHookOldCbtFilter)
        state->m_hHookOldCbtFilter =
            ::SetWindowsHookExW(WH_CBT, &CWVPSkinManager::CbtFilterHook, nullptr, ::GetCurrentThreadId());
}

LRESULT CALLBACK CWVPSkinManager::CbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    WVP_SKINAMANGER_THREAD_STATE* state = g_skinThreadState.GetDataNA();
    // The other hooks run first and their answer is returned as it is, so the skin does not veto a
    // window creation itself.
    LRESULT result = ::CallNextHookEx(state ? state->m_hHookOldCbtFilter : nullptr, nCode, wParam, lParam);
    try
    {
        CWVPSkinManager* manager = g_pActiveManager;
        // This notification arrives before the window gets WM_NCCREATE, so the skin object can be
        // in place for its first messages. The try block keeps exceptions from passing through the
        // system's callback.
        if (nCode == HCBT_CREATEWND && manager && manager->m_bAutoApplyWindows)
        {
            HWND window = reinterpret_cast<HWND>(wParam);
            // Holds 49 characters and the terminator; a longer class name is looked up in its
            // shortened form.
            wchar_t className[kClassNameLength] = {};
            ::GetClassNameW(window, className, kClassNameLength);
            CBT_CREATEWNDW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
            manager->SetHook(window, className, create ? create->lpcs : nullptr, TRUE);
        }
    }
    catch (...)
    {
    }
    return result;
}

int CWVPSkinManager::GetDialogKind(HWND hWnd, LPCREATESTRUCTW lpcs)
{
    if (!lpcs || (DWORD(lpcs->style) & kDialogControlStyle) != kDialogControlStyle)
        return CWVPSkinObjectFrame::kWindowDialog;
    // During creation the parent comes from the create structure; GetParent covers a structure
    // that names none.
    HWND parent = lpcs->hwndParent ? lpcs->hwndParent : ::GetParent(hWnd);
    CWVPSkinObject* parentObject = Lookup(parent);
    // A child dialog nested in a property page counts as a page too, so the kind passes down from
    // parent to child.
    if (parentObject && parentObject->IsKindOf(RUNTIME_CLASS(CWVPSkinObjectFrame)) &&
        static_cast<CWVPSkinObjectFrame*>(parentObject)->GetWindowKind() == CWVPSkinObjectFrame::kWindowPropertyPage)
        return CWVPSkinObjectFrame::kWindowPropertyPage;
    // A property sheet answers for its tab control; a wizard sheet has a Next button.
    HWND tab = parent ? reinterpret_cast<HWND>(::SendMessageW(parent, PSM_GETTABCONTROL, 0, 0)) : nullptr;
    // PSM_GETTABCONTROL lies in the range of private messages, so a parent that is no property
    // sheet may answer with any value. The reply counts only if it is a window and a direct child
    // of that parent.
    if (tab && ::IsWindow(tab) && ::GetParent(tab) == parent && !::GetDlgItem(parent, kWizardNextButtonId))
        return CWVPSkinObjectFrame::kWindowPropertyPage;
    return CWVPSkinObjectFrame::kWindowDialog;
}

// Chooses a skin object by class name, replaces the one the window had and attaches it. Null means
// the window stays without the skin. The map holds the object, so the returned pointer is
// borrowed.
CWVPSkinObject* CWVPSkinManager::SetHook(HWND hWnd, LPCWSTR lpszClassName, LPCREATESTRUCTW lpcs, BOOL bAuto)
{
    if (!hWnd || !lpszClassName)
        return nullptr;
    CString name = lpszClassName;
    if (name == L"tooltips_class32" || name.CompareNoCase(L"IME") == 0)
        return nullptr;
    CWVPSkinObject* object = nullptr;
    int forms = name.Find(L"WindowsForms");
    if (forms >= 0)
    {
        // A .NET class such as WindowsForms10.BUTTON.app.0.x: the part between the first two dots.
        int first = name.Find(L'.');
        int second = first >= 0 ? name.Find(L'.', first + 1) : -1;
        // For WindowsForms10.BUTTON.app.0.x the dots are at 14 and 21, so Mid(15, 6) looks up
        // BUTTON. With no second dot, or nothing between the two, the frame object below is used.
        CWVPSkinObjectClassInfo* info =
            second > first + 1 ? m_classRegistry.Lookup(name.Mid(first + 1, second - first - 1)) : nullptr;
        object = info ? info->CreateObject(lpszClassName, lpcs) : nullptr;
        if (!object)
            object = new CWVPSkinObjectFrame;
        object->SetNoSubclass(TRUE);
    }
    else if (CWVPSkinObjectClassInfo* info = m_classRegistry.Lookup(name))
    {
        object = info->CreateObject(lpszClassName, lpcs);
        // A registered class may decline to make an object, and the window is then left alone
        // instead of getting a frame object.
        if (!object)
            return nullptr;
    }
    else
    {
        if (name.Find(L"Internet Explorer") >= 0 || name.Find(L"OleMainThread") >= 0)
            return nullptr;
        object = new CWVPSkinObjectFrame;
    }
    // #32770 is the system's dialog class; the kind is set before Attach so that it is known while
    // attaching.
    if (name == L"#32770" && object->IsKindOf(RUNTIME_CLASS(CWVPSkinObjectFrame)))
        static_cast<CWVPSkinObjectFrame*>(object)->SetWindowKind(GetDialogKind(hWnd, lpcs));
    object->SetSkinManager(this);
    // A window that already has an object loses it first: two objects would leak one. Where a
    // subclasser sits above the skin's procedure, the old object leaves that procedure in place
    // and the new one attaches beneath it (see CWVPSkinObject::Attach), so the chain never
    // leads back to itself.
    Remove(hWnd, FALSE);
    {
        CSingleLock lock(&m_csWindows, TRUE);
        // Entered before Attach, so a Lookup made during attaching already finds the object.
        m_mapWindows.SetAt(hWnd, object);
    }
    object->Attach(hWnd, lpcs, bAuto);
    return object;
}

// Adds no reference, so the object may be released once the lock is gone. Use LookupAddRef where
// another call could remove the window meanwhile.
CWVPSkinObject* CWVPSkinManager::Lookup(HWND hWnd)
{
    CSingleLock lock(&m_csWindows, TRUE);
    void* object = nullptr;
    return m_mapWindows.Lookup(hWnd, object) ? static_cast<CWVPSkinObject*>(object) : nullptr;
}

CWVPSkinObject* CWVPSkinManager::LookupAddRef(HWND hWnd)
{
    CSingleLock lock(&m_csWindows, TRUE);
    void* object = nullptr;
    if (!m_mapWindows.Lookup(hWnd, object))
        return nullptr;
    // The reference is taken while the lock still keeps the object in the map; the caller must
    // give it back with InternalRelease.
    static_cast<CWVPSkinObject*>(object)->InternalAddRef();
    return static_cast<CWVPSkinObject*>(object);
}

void CWVPSkinManager::Remove(HWND hWnd, BOOL bDestroyed)
{
    void* object = nullptr;
    {
        CSingleLock lock(&m_csWindows, TRUE);
        if (!m_mapWindows.Lookup(hWnd, object))
            return;
        // Removing the entry under the lock lets only one caller go on to detach and release; a
        // repeated or nested call for the window finds nothing and returns.
        m_mapWindows.RemoveKey(hWnd);
    }
    CWVPSkinObject* skinObject = static_cast<CWVPSkinObject*>(object);
    skinObject->Detach(bDestroyed);
    skinObject->InternalRelease();
}

void CWVPSkinManager::RemoveAll(BOOL bDetach)
{
    std::vector<CWVPSkinObject*> objects;
    {
        CSingleLock lock(&m_csWindows, TRUE);
        for (POSITION pos = m_mapWindows.GetStartPosition(); pos;)
        {
            void* window;
            void* object;
            m_mapWindows.GetNextAssoc(pos, window, object);
            objects.push_back(static_cast<CWVPSkinObject*>(object));
        }
        // The map is emptied in the same locked step as the copy, so each object's map reference
        // passes to the list and is released once below.
        m_mapWindows.RemoveAll();
    }
    // Detached outside the lock: an object's detach may send messages to its window.
    for (CWVPSkinObject* object : objects)
    {
        // Without bDetach the objects are only released and their windows are not touched.
        if (bDetach)
            object->Detach(FALSE);
        object->InternalRelease();
    }
}

int CWVPSkinManager::GetObjectCount()
{
    CSingleLock lock(&m_csWindows, TRUE);
    return int(m_mapWindows.GetCount());
}
