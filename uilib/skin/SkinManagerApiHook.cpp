/*
 * Keeps the table of hooked system functions, one slot per function index, and patches them into
 * the process's modules. InitializeHookManagement fills the table through AddHook according to the
 * active skin manager's apply options; UnhookAllFunctions empties it again. Both run as a batch,
 * in which GetModules reuses one module list instead of enumerating the process for each function.
 * OnLoadLibrary applies the existing table to a module loaded later, and GetOriginalFunction gives
 * the real address behind a replacement.
 */
#include "uilib/skin/SkinManagerApiHook.h"

#include "platform/mfc/ExitSequence.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerApiReplacements.h"
#include "uilib/skin/SkinManagerModuleList.h"

#include <exception>
#include <new>

const HMODULE WVP_SKIN_UXTHEME_HANDLE = reinterpret_cast<HMODULE>(0x21FFFF1);

namespace
{

CWVPSkinManagerApiHook* g_pApiHook = nullptr;

// Libraries whose imports stay as they are: the system's own plumbing, whose calls among
// themselves the skin must not see.
const CWVPSkinManagerApiHook::EXCLUDEDMODULE kExcludedModules[] = {
    {nullptr, L"SHLWAPI.DLL", TRUE},  {nullptr, L"COMCTL32.DLL", TRUE},    {nullptr, L"KERNEL32.DLL", FALSE},
    {nullptr, L"USER32.DLL", FALSE},  {nullptr, L"GDI32.DLL", FALSE},      {nullptr, L"WININET.DLL", FALSE},
    {nullptr, L"NTDLL.DLL", FALSE},   {nullptr, L"KERNELBASE.DLL", FALSE}, {nullptr, L"WIN32U.DLL", FALSE},
    {nullptr, L"WINEX11.DRV", FALSE}, {nullptr, L"UXTHEME.DLL", FALSE},    {nullptr, L"IMM32.DLL", FALSE},
};

// The order in which the hooks go in; each is installed only when its apply option is set.
const int kInstallOrder[] = {
    kApiLoadLibraryA,        kApiLoadLibraryW,    kApiLoadLibraryExA,   kApiLoadLibraryExW,   kApiGetProcAddress,
    kApiGetModuleHandleA,    kApiCreateThread,    kApiRegisterClassA,   kApiRegisterClassW,   kApiGetSysColor,
    kApiGetSysColorBrush,    kApiDrawEdge,        kApiFillRect,         kApiDeleteObject,     kApiOpenThemeData,
    kApiDrawThemeBackground, kApiCloseThemeData,  kApiGetThemeColor,    kApiIsAppThemed,      kApiIsThemeActive,
    kApiGetCurrentThemeName, kApiGetThemeSysBool, kApiGetThemeSysColor, kApiGetThemePartSize, kApiDrawFrameControl,
    kApiSetScrollInfo,       kApiSetScrollPos,    kApiGetScrollInfo,    kApiEnableScrollBar,  kApiSystemParametersInfoW,
    kApiAdjustWindowRectEx,  kApiDefWindowProcA,  kApiDefWindowProcW,   kApiDefFrameProcA,    kApiDefFrameProcW,
    kApiDefDlgProcA,         kApiDefDlgProcW,     kApiDefMDIChildProcA, kApiDefMDIChildProcW, kApiCallWindowProcA,
    kApiCallWindowProcW,
};

const char kUxThemeDll[] = "UXTHEME.DLL";
// Loads that map a file only to read it: there is no import table in use to patch.
const DWORD kDataOnlyLoads =
    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;

} // namespace

static void DestroyApiHook(void*)
{
    WVPSkinManagerApiHookDestroy();
}

CWVPSkinManagerApiHook* WVPSkinManagerApiHook()
{
    if (!g_pApiHook)
    {
        g_pApiHook = new (std::nothrow) CWVPSkinManagerApiHook;
        // Every patched import is put back before the entry function returns.
        if (g_pApiHook)
            AfxRegisterExitHandler(&DestroyApiHook, nullptr);
    }
    return g_pApiHook;
}

void WVPSkinManagerApiHookDestroy()
{
    // The pointer is cleared only after the destructor is through: were it null earlier, a call to
    // WVPSkinManagerApiHook() during the unhooking would create a second manager.
    delete g_pApiHook;
    g_pApiHook = nullptr;
}

CWVPSkinManagerApiHook::CWVPSkinManagerApiHook()
    : m_arrExcludedModules(std::begin(kExcludedModules), std::end(kExcludedModules))
{
}

CWVPSkinManagerApiHook::~CWVPSkinManagerApiHook()
{
    UnhookAllFunctions();
}

// Looks up the handles that IsExcludedModule compares with. A library that is not loaded keeps a
// null handle, which is why OnLoadLibrary asks again for the missing ones.
void CWVPSkinManagerApiHook::RefreshExcludedModules(bool bOnlyMissing)
{
    for (EXCLUDEDMODULE& module : m_arrExcludedModules)
    {
        if (!bOnlyMissing || !module.hModule)
            module.hModule = ::GetModuleHandleW(module.lpszName);
    }
}

void CWVPSkinManagerApiHook::InitializeHookManagement()
{
    if (m_bInstalled)
        return;
    RefreshExcludedModules(false);
    CWVPSkinManager* manager = WVPActiveSkinManager();
    DWORD options = manager ? manager->GetApplyOptions() : 0;
    BeginBatch();
    for (int index : kInstallOrder)
    {
        // An entry without an option goes in regardless; the others need their bit. With options 5
        // (metrics and colours) an entry for scroll bars gives 5 & 2 = 0 and is left out.
        const WVP_SKIN_API_REPLACEMENT& entry = WVPSkinApiReplacement(index);
        if (!entry.dwOption || (options & entry.dwOption))
            AddHook(index, entry.lpszDllName, entry.lpszFuncName, entry.pfnReplacement);
    }
    EndBatch();
    m_bInstalled = TRUE;
}

void CWVPSkinManagerApiHook::UnhookAllFunctions()
{
    if (!m_bInstalled)
        return;
    // Entries go one by one, so that every replacement still reached meanwhile finds either its
    // real function or none (and then calls the system's own).
    BeginBatch();
    for (CWVPSkinManagerApiFunction*& function : m_arrFunctions)
    {
        CWVPSkinManagerApiFunction* gone = function;
        if (gone)
            gone->UnhookImport();
        // The slot is emptied before the delete, so that no lookup by index or name finds a freed
        // object.
        function = nullptr;
        delete gone;
    }
    EndBatch();
    m_bInstalled = FALSE;
}

void CWVPSkinManagerApiHook::BeginBatch()
{
    m_bBatch = true;
    // Makes the first GetModules of the batch enumerate afresh rather than return the list that
    // the last EndBatch left empty.
    m_bModulesChanged = true;
}

void CWVPSkinManagerApiHook::EndBatch()
{
    m_bBatch = false;
    m_arrBatchModules.clear();
}

std::vector<HMODULE> CWVPSkinManagerApiHook::GetModules()
{
    // The flag is cleared before the enumeration, not after it: a library loaded meanwhile sets it
    // again, and the next call then lists the modules anew. Outside a batch the flag is not
    // touched and each call enumerates.
    if (m_bBatch && !m_bModulesChanged.exchange(false))
        return m_arrBatchModules;
    std::vector<HMODULE> modules;
    CWVPSkinManagerModuleList list(::GetCurrentProcessId());
    for (HMODULE module = list.GetFirstModule(); module; module = list.GetNextModule())
        modules.push_back(module);
    if (m_bBatch)
        m_arrBatchModules = modules;
    return modules;
}

// Null for an index outside 0 to kApiCount - 1, for a function that is not in the table and for
// the UXTHEME entries, which are kept without a real address.
FARPROC CWVPSkinManagerApiHook::GetOriginalFunction(int nIndex) const
{
    if (nIndex < 0 || nIndex >= kApiCount)
        return nullptr;
    CWVPSkinManagerApiFunction* function = m_arrFunctions[nIndex];
    return function ? function->GetOriginal() : nullptr;
}

CWVPSkinManagerApiFunction* CWVPSkinManagerApiHook::FindHook(LPCSTR lpszDllName, LPCSTR lpszFuncName) const
{
    for (CWVPSkinManagerApiFunction* function : m_arrFunctions)
    {
        if (function && ::lstrcmpiA(function->GetDllName(), lpszDllName) == 0 &&
            ::lstrcmpA(function->GetFuncName(), lpszFuncName) == 0)
            return function;
    }
    return nullptr;
}

CWVPSkinManagerApiFunction* CWVPSkinManagerApiHook::FindReplacement(FARPROC pfnNew) const
{
    for (CWVPSkinManagerApiFunction* function : m_arrFunctions)
    {
        if (function && function->GetReplacement() == pfnNew)
            return function;
    }
    return nullptr;
}

CWVPSkinManagerApiFunction* CWVPSkinManagerApiHook::AddHook(int nIndex, LPCSTR lpszDllName, LPCSTR lpszFuncName,
                                                            FARPROC pfnNew)
{
    try
    {
        if (nIndex < 0 || nIndex >= kApiCount || FindHook(lpszDllName, lpszFuncName))
            return nullptr;
        FARPROC original = nullptr;
        // UXTHEME functions are recorded without a real address: their entry can be found by name
        // or by replacement, but no import is patched for them.
        if (::lstrcmpiA(lpszDllName, kUxThemeDll) != 0)
        {
            // Past the hooks: GetProcAddress and GetModuleHandleA may be replaced already.
            auto getProc = WVPSkinOriginal(kApiGetProcAddress, &::GetProcAddress);
            auto getModule = WVPSkinOriginal(kApiGetModuleHandleA, &::GetModuleHandleA);
            HMODULE module = getModule(lpszDllName);
            original = module ? getProc(module, lpszFuncName) : nullptr;
            if (!original)
            {
                // The load may bring in further modules, so the batch's list has to be made again
                // before imports are patched.
                m_bModulesChanged = true;
                module = ::LoadLibraryA(lpszDllName);
                original = module ? getProc(module, lpszFuncName) : nullptr;
            }
            if (!original)
                return nullptr;
        }
        CWVPSkinManagerApiFunction* function =
            new CWVPSkinManagerApiFunction(this, lpszDllName, lpszFuncName, original, pfnNew);
        // In the table before the first import is patched: from then on the replacement can be
        // called and may need GetOriginalFunction to find the real one.
        m_arrFunctions[nIndex] = function;
        if (original)
            function->HookImport();
        return function;
    }
    catch (...)
    {
        return nullptr;
    }
}

// SHLWAPI and COMCTL32 carry the bWin9x flag, so their imports are patched like those of modules
// not on the list.
bool CWVPSkinManagerApiHook::IsExcludedModule(HMODULE hModule) const
{
    for (const EXCLUDEDMODULE& module : m_arrExcludedModules)
    {
        // Only 64-bit NT systems run this program: the entries meant for Windows 9x never apply.
        if (module.hModule == hModule && !module.bWin9x)
            return true;
    }
    return false;
}

void CWVPSkinManagerApiHook::OnLoadLibrary(HMODULE hModule, DWORD dwFlags)
{
    m_bModulesChanged = true;
    // Has to come before the exclusion test: the module just loaded may itself be on the list with
    // its handle still null.
    RefreshExcludedModules(true);
    if (!hModule || IsExcludedModule(hModule) || (dwFlags & kDataOnlyLoads))
        return;
    for (CWVPSkinManagerApiFunction* function : m_arrFunctions)
    {
        // An entry whose HookImport found no import to replace becomes hooked here; without the
        // mark UnhookImport would leave this module patched.
        if (function && function->ReplaceInOneModule(function->GetDllName(), function->GetOriginal(),
                                                     function->GetReplacement(), hModule))
            function->SetHooked();
    }
}
