/*
 * Calls the theme and desktop composition functions through pointers looked up at run time, so a
 * missing library or function becomes an ordinary failure value. Each wrapper owns one theme
 * handle, while the bound pointers live in process-wide tables: one for wrappers that follow the
 * loaded theme module, one for those that do not, and a third for composition. A table loads its
 * module on first use, and Bind fills a slot when its function is first needed. Faults inside the
 * called functions are caught and reported as failures too. The Override methods replace modules
 * or single slots, and ResetSharedTables makes the tables start over.
 */
#include "uilib/foundation/WinThemeWrapper.h"

#include <wine/exception.h>

#include "uilib/foundation/ModuleHandle.h"

namespace
{
// Entry points of a shared table, in the order of kThemeFunctionNames.
enum ThemeFunction
{
    FnOpenThemeData,
    FnCloseThemeData,
    FnDrawThemeBackground,
    FnDrawThemeTextEx,
    FnGetThemeColor,
    FnGetThemeInt,
    FnGetThemePartSize,
    FnGetThemeSysBool,
    FnIsAppThemed,
    FnIsThemeActive,
    FnGetCurrentThemeName,
    FnBeginBufferedPaint,
    FnEndBufferedPaint,
    // Must stay last: it gives the size of the name list and of the slot array. A new function
    // needs its enumerator and its name at the same position, because one index serves both.
    FnThemeFunctionCount
};
const char* const kThemeFunctionNames[FnThemeFunctionCount] = {
    "OpenThemeData",       "CloseThemeData",     "DrawThemeBackground", "DrawThemeTextEx", "GetThemeColor",
    "GetThemeInt",         "GetThemePartSize",   "GetThemeSysBool",     "IsAppThemed",     "IsThemeActive",
    "GetCurrentThemeName", "BeginBufferedPaint", "EndBufferedPaint"};

enum CompositionFunction
{
    FnDwmDefWindowProc,
    FnDwmExtendFrameIntoClientArea,
    FnDwmIsCompositionEnabled,
    FnCompositionFunctionCount
};
const char* const kCompositionFunctionNames[FnCompositionFunctionCount] = {
    "DwmDefWindowProc", "DwmExtendFrameIntoClientArea", "DwmIsCompositionEnabled"};

const WCHAR kThemeModuleName[] = L"UXTHEME.DLL";
const char kThemeModuleNameA[] = "UXTHEME.DLL";
const WCHAR kCompositionModuleName[] = L"dwmapi.dll";
const DWORD kThemeComCtlVersion6 = 0x60000;

// These types must match the exported functions exactly, calling convention included. The pointers
// are cast from FARPROC, so the compiler cannot notice a difference.
typedef HTHEME(WINAPI* OpenThemeDataProc)(HWND, LPCWSTR);
typedef HRESULT(WINAPI* CloseThemeDataProc)(HTHEME);
typedef HRESULT(WINAPI* DrawThemeBackgroundProc)(HTHEME, HDC, int, int, const RECT*, const RECT*);
typedef HRESULT(WINAPI* DrawThemeTextExProc)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, RECT*, const DTTOPTS*);
typedef HRESULT(WINAPI* GetThemeColorProc)(HTHEME, int, int, int, COLORREF*);
typedef HRESULT(WINAPI* GetThemeIntProc)(HTHEME, int, int, int, int*);
typedef HRESULT(WINAPI* GetThemePartSizeProc)(HTHEME, HDC, int, int, RECT*, THEMESIZE, SIZE*);
typedef BOOL(WINAPI* GetThemeSysBoolProc)(HTHEME, int);
typedef BOOL(WINAPI* NoArgumentBoolProc)();
typedef HRESULT(WINAPI* GetCurrentThemeNameProc)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
typedef HPAINTBUFFER(WINAPI* BeginBufferedPaintProc)(HDC, const RECT*, BP_BUFFERFORMAT, BP_PAINTPARAMS*, HDC*);
typedef HRESULT(WINAPI* EndBufferedPaintProc)(HPAINTBUFFER, BOOL);
typedef HRESULT(WINAPI* DwmDefWindowProcProc)(HWND, UINT, WPARAM, LPARAM, LRESULT*);
typedef HRESULT(WINAPI* DwmExtendFrameProc)(HWND, const MARGINS*);
typedef HRESULT(WINAPI* DwmIsCompositionEnabledProc)(BOOL*);

// Wine's ntdll exports its version function; Windows' does not.
BOOL RunsOnWine()
{
    // ntdll is loaded in every process, so its handle can be asked for without loading it or
    // releasing it afterwards.
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
// -1: ask ntdll; 0 or 1: the answer a test set.
int g_wineOverride = -1;

int IndexOf(const char* const* names, int count, LPCSTR name)
{
    // The comparison is case-sensitive, as export names are. A name that is not in the list gives
    // -1, which the Override methods take as nothing to do.
    for (int i = 0; i < count; ++i)
        if (lstrcmpA(names[i], name) == 0)
            return i;
    return -1;
}
} // namespace

// One process-wide table of bound entry points; never freed, nor is the module it loaded.
struct CWVPWinThemeWrapper::SharedTable
{
    // Tells whether the other fields are filled in. ResetSharedTables clears only this flag, which
    // makes the next Create do its work again.
    bool created;
    HMODULE module;
    DWORD comCtlVersion;
    FARPROC slots[FnThemeFunctionCount];

    void Create()
    {
        if (created)
            return;
        // After a reset the slots may still hold earlier or overridden pointers, so they are
        // emptied before the module is loaded again.
        for (FARPROC& slot : slots)
            slot = nullptr;
        // If the load fails, module stays null and created is still set, so the load is not
        // repeated on every call; Bind then finds no functions.
        module = ::LoadLibraryW(kThemeModuleName);
        comCtlVersion = WVPGetComCtlVersion();
        created = true;
    }
};

namespace
{
struct CompositionTable
{
    bool created;
    HMODULE module;
    FARPROC slots[FnCompositionFunctionCount];

    void Create()
    {
        if (created)
            return;
        for (FARPROC& slot : slots)
            slot = nullptr;
        module = ::LoadLibraryW(kCompositionModuleName);
        created = true;
    }
    FARPROC Bind(int function)
    {
        Create();
        // A filled slot is returned even when module is null, which lets an overridden entry point
        // work without the library. A function the module lacks leaves its slot null and is looked
        // up again at the next call.
        if (module && !slots[function])
            slots[function] = ::GetProcAddress(module, kCompositionFunctionNames[function]);
        return slots[function];
    }
};
// Zero-initialised, so created starts false and dwmapi is not loaded until the first Bind or
// override.
CompositionTable g_composition = {};
} // namespace

CWVPWinThemeWrapper::SharedTable* CWVPWinThemeWrapper::s_ownTable = nullptr;
CWVPWinThemeWrapper::SharedTable* CWVPWinThemeWrapper::s_followTable = nullptr;

CWVPWinThemeWrapper::CWVPWinThemeWrapper(BOOL followLoadedModule)
    : m_hTheme(nullptr), m_bFollowLoadedModule(followLoadedModule)
{
}

CWVPWinThemeWrapper::~CWVPWinThemeWrapper()
{
    CloseThemeData();
}

CWVPWinThemeWrapper::SharedTable& CWVPWinThemeWrapper::Table() const
{
    // A reference to the static pointer itself, so the table allocated below is stored for all
    // wrappers with the same flag. The braces zero the new table, and Create relies on created
    // being false.
    SharedTable*& table = m_bFollowLoadedModule ? s_followTable : s_ownTable;
    if (!table)
        table = new SharedTable{};
    table->Create();
    return *table;
}

FARPROC CWVPWinThemeWrapper::Bind(int function) const
{
    SharedTable& table = Table();
    if (table.module && !table.slots[function])
        table.slots[function] = ::GetProcAddress(table.module, kThemeFunctionNames[function]);
    return table.slots[function];
}

void CWVPWinThemeWrapper::RefreshModuleBinding() const
{
    // Wrappers that do not follow the loaded module keep the one their table was created with.
    if (!m_bFollowLoadedModule)
        return;
    SharedTable& table = Table();
    HMODULE loaded = ::GetModuleHandleA(kThemeModuleNameA);
    // The cached addresses belong to the old module, so they are dropped together with it. When no
    // theme module is loaded any more, module becomes null and the calls give their failure values
    // until one is found.
    if (loaded != table.module)
    {
        table.module = loaded;
        for (FARPROC& slot : table.slots)
            slot = nullptr;
    }
}

HTHEME CWVPWinThemeWrapper::OpenThemeData(HWND hwnd, LPCWSTR classList)
{
    RefreshModuleBinding();
    // The wrapper holds one handle at a time. The old one is gone even if the open below fails,
    // and m_hTheme is then null.
    CloseThemeData();
    OpenThemeDataProc proc = reinterpret_cast<OpenThemeDataProc>(Bind(FnOpenThemeData));
    if (!proc)
        return nullptr;
    HTHEME theme = nullptr;
    // A Wine guarded block must not be left by a return, which would skip taking its exception
    // frame down. The result therefore goes into a local and is used after __ENDTRY.
    __TRY
    {
        theme = proc(hwnd, classList);
    }
    __EXCEPT_ALL
    {
        theme = nullptr;
    }
    __ENDTRY
    m_hTheme = theme;
    // The handle still belongs to the wrapper, which closes it at the next open, in CloseThemeData
    // or on destruction; the caller must not close it.
    return m_hTheme;
}

void CWVPWinThemeWrapper::CloseThemeData()
{
    if (!m_hTheme)
        return;
    CloseThemeDataProc proc = reinterpret_cast<CloseThemeDataProc>(Bind(FnCloseThemeData));
    // The member is cleared before the call, so a missing function or a fault cannot leave a
    // handle that would be closed a second time.
    HTHEME theme = m_hTheme;
    m_hTheme = nullptr;
    if (!proc)
        return;
    __TRY
    {
        proc(theme);
    }
    __EXCEPT_ALL
    {
    }
    __ENDTRY
}

// Calls a bound function; a missing function or a fault inside it gives the failure value.
#define WVP_GUARDED_CALL(type, function, failure, arguments)                                                           \
    type proc = reinterpret_cast<type>(Bind(function));                                                                \
    if (!proc)                                                                                                         \
        return failure;                                                                                                \
    auto result = failure;                                                                                             \
    __TRY                                                                                                              \
    {                                                                                                                  \
        result = proc arguments;                                                                                       \
    }                                                                                                                  \
    __EXCEPT_ALL                                                                                                       \
    {                                                                                                                  \
        result = failure;                                                                                              \
    }                                                                                                                  \
    __ENDTRY                                                                                                           \
    return result;

// The guarded macro ends with a return, so it has to be the last thing in a body. This method and
// those below pass m_hTheme on as it is, without checking that a theme is open.
HRESULT CWVPWinThemeWrapper::DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip){
    WVP_GUARDED_CALL(DrawThemeBackgroundProc, FnDrawThemeBackground, E_FAIL, (m_hTheme, dc, part, state, rect, clip))}

HRESULT CWVPWinThemeWrapper::DrawThemeTextEx(HDC dc, int part, int state, LPCWSTR text, int length, DWORD flags,
                                             RECT* rect, const DTTOPTS* options){
    WVP_GUARDED_CALL(DrawThemeTextExProc, FnDrawThemeTextEx, E_FAIL,
                     (m_hTheme, dc, part, state, text, length, flags, rect, options))}

HRESULT CWVPWinThemeWrapper::GetThemeColor(int part, int state, int property, COLORREF* color){
    // When the function is missing, the caller's variable is not written, so the result must be
    // checked before the colour is used.
    WVP_GUARDED_CALL(GetThemeColorProc, FnGetThemeColor, E_FAIL, (m_hTheme, part, state, property, color))}

HRESULT CWVPWinThemeWrapper::GetThemeInt(int part, int state, int property, int* value){
    WVP_GUARDED_CALL(GetThemeIntProc, FnGetThemeInt, E_FAIL, (m_hTheme, part, state, property, value))}

HRESULT CWVPWinThemeWrapper::GetThemePartSize(HDC dc, int part, int state, RECT* rect, THEMESIZE kind, SIZE* size){
    WVP_GUARDED_CALL(GetThemePartSizeProc, FnGetThemePartSize, E_FAIL, (m_hTheme, dc, part, state, rect, kind, size))}

BOOL CWVPWinThemeWrapper::GetThemeSysBool(int boolId){
    // FALSE can be the theme's own answer as well as a sign that the call could not be made; the
    // caller cannot tell the two apart.
    WVP_GUARDED_CALL(GetThemeSysBoolProc, FnGetThemeSysBool, FALSE, (m_hTheme, boolId))}

BOOL CWVPWinThemeWrapper::IsThemeUsable()
{
    // Needs an open theme handle first; only then is the application's themed state asked for.
    if (!m_hTheme)
        return FALSE;
    WVP_GUARDED_CALL(NoArgumentBoolProc, FnIsAppThemed, FALSE, ())
}

BOOL CWVPWinThemeWrapper::IsThemeActive()
{
    // With a theme open the present binding is kept. Without one, no recent open may have
    // refreshed it, so the loaded module is checked here.
    if (!m_hTheme)
        RefreshModuleBinding();
    WVP_GUARDED_CALL(NoArgumentBoolProc, FnIsThemeActive, FALSE, ())
}

BOOL CWVPWinThemeWrapper::IsVisualStyleReady()
{
    // The version was read when the table was created and is not read again for each call. It is
    // not consulted at all when no theme is active.
    return IsThemeActive() && Table().comCtlVersion >= kThemeComCtlVersion6;
}

HRESULT CWVPWinThemeWrapper::GetCurrentThemeName(LPWSTR fileName, int fileChars, LPWSTR colorName, int colorChars,
                                                 LPWSTR sizeName, int sizeChars)
{
    // This works without an open theme, so it cannot count on OpenThemeData having refreshed the
    // binding.
    RefreshModuleBinding();
    WVP_GUARDED_CALL(GetCurrentThemeNameProc, FnGetCurrentThemeName, E_FAIL,
                     (fileName, fileChars, colorName, colorChars, sizeName, sizeChars))
}

HPAINTBUFFER CWVPWinThemeWrapper::BeginBufferedPaint(HDC target, const RECT* rect, BP_BUFFERFORMAT format,
                                                     BP_PAINTPARAMS* params, HDC* paintDC)
{
    // The macro takes the type of its result from the failure value. A plain nullptr would give
    // the result a type that cannot hold the returned buffer handle.
    const HPAINTBUFFER none = nullptr;
    WVP_GUARDED_CALL(BeginBufferedPaintProc, FnBeginBufferedPaint, none, (target, rect, format, params, paintDC))
}

void CWVPWinThemeWrapper::EndBufferedPaint(HPAINTBUFFER buffer, BOOL updateTarget)
{
    // Written out because the macro returns a value and this method has none to give.
    EndBufferedPaintProc proc = reinterpret_cast<EndBufferedPaintProc>(Bind(FnEndBufferedPaint));
    if (!proc)
        return;
    __TRY
    {
        proc(buffer, updateTarget);
    }
    __EXCEPT_ALL
    {
    }
    __ENDTRY
}

HRESULT CWVPWinThemeWrapper::DwmDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    DwmDefWindowProcProc proc = reinterpret_cast<DwmDefWindowProcProc>(g_composition.Bind(FnDwmDefWindowProc));
    if (!proc)
        return E_FAIL;
    HRESULT hr = E_FAIL;
    __TRY
    {
        hr = proc(hwnd, message, wParam, lParam, result);
    }
    __EXCEPT_ALL
    {
        hr = E_FAIL;
    }
    __ENDTRY
    return hr;
}

HRESULT CWVPWinThemeWrapper::DwmExtendFrameIntoClientArea(HWND hwnd, int left, int top, int right, int bottom)
{
    DwmExtendFrameProc proc = reinterpret_cast<DwmExtendFrameProc>(g_composition.Bind(FnDwmExtendFrameIntoClientArea));
    if (!proc)
        return E_FAIL;
    // The structure's fields run left, right, top, bottom, while the parameters run left, top,
    // right, bottom, so each field is set by name.
    MARGINS margins;
    margins.cxLeftWidth = left;
    margins.cxRightWidth = right;
    margins.cyTopHeight = top;
    margins.cyBottomHeight = bottom;
    HRESULT hr = E_FAIL;
    __TRY
    {
        hr = proc(hwnd, &margins);
    }
    __EXCEPT_ALL
    {
        hr = E_FAIL;
    }
    __ENDTRY
    return hr;
}

BOOL CWVPWinThemeWrapper::IsCompositionEnabled()
{
    // Wine answers that composition is on while nothing composes the frame: treat it as off there.
    BOOL onWine = g_wineOverride >= 0 ? g_wineOverride : RunsOnWine();
    if (onWine)
        return FALSE;
    DwmIsCompositionEnabledProc proc =
        reinterpret_cast<DwmIsCompositionEnabledProc>(g_composition.Bind(FnDwmIsCompositionEnabled));
    if (!proc)
        return FALSE;
    // Composition counts as on only when the call succeeds and also sets this flag; a missing
    // function, an error or a fault all answer FALSE.
    BOOL enabled = FALSE;
    HRESULT hr = E_FAIL;
    __TRY
    {
        hr = proc(&enabled);
    }
    __EXCEPT_ALL
    {
        hr = E_FAIL;
    }
    __ENDTRY
    return SUCCEEDED(hr) && enabled;
}

void CWVPWinThemeWrapper::OverrideRunsOnWine(int onWine)
{
    // 0 and 1 replace the detection, and any negative value goes back to asking ntdll.
    g_wineOverride = onWine;
}

void CWVPWinThemeWrapper::OverrideSharedModule(BOOL followLoadedModule, HMODULE module)
{
    // The probe exists only to pick the table by its flag. It never opens a theme, so its
    // destructor has nothing to close.
    CWVPWinThemeWrapper probe(followLoadedModule);
    SharedTable& table = probe.Table();
    // Table has already run Create, so a later first use does not load the real module over this
    // one. In the following table, a refresh that finds a different module loaded replaces it
    // again and empties the slots.
    table.module = module;
    for (FARPROC& slot : table.slots)
        slot = nullptr;
}

void CWVPWinThemeWrapper::OverrideEntryPoint(BOOL followLoadedModule, LPCSTR name, FARPROC proc)
{
    int index = IndexOf(kThemeFunctionNames, FnThemeFunctionCount, name);
    if (index < 0)
        return;
    CWVPWinThemeWrapper probe(followLoadedModule);
    // A null proc does not disable the function when the table has a module: Bind sees an empty
    // slot and looks the name up again.
    probe.Table().slots[index] = proc;
}

void CWVPWinThemeWrapper::OverrideCompositionModule(HMODULE module)
{
    // Create has to come first, or the first Bind would run it later and overwrite the module set
    // here.
    g_composition.Create();
    g_composition.module = module;
    for (FARPROC& slot : g_composition.slots)
        slot = nullptr;
}

void CWVPWinThemeWrapper::OverrideCompositionEntryPoint(LPCSTR name, FARPROC proc)
{
    int index = IndexOf(kCompositionFunctionNames, FnCompositionFunctionCount, name);
    if (index < 0)
        return;
    g_composition.Create();
    g_composition.slots[index] = proc;
}

void CWVPWinThemeWrapper::ResetSharedTables()
{
    // The tables stay allocated, and their next use loads the modules again and empties the slots,
    // which drops overridden modules and entry points. The answer set by OverrideRunsOnWine is
    // kept.
    if (s_ownTable)
        s_ownTable->created = false;
    if (s_followTable)
        s_followTable->created = false;
    g_composition.created = false;
}
