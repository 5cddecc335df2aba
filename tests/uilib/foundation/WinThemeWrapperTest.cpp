// The visual-style wrapper: the system's state in this prefix, failure values for a missing
// module and for functions that fault, the two shared tables' binding, the COMCTL32 gate and the
// composition functions.
#include "RwTest.h"

#include "ThemeState.h"
#include "uilib/foundation/ModuleHandle.h"
#include "uilib/foundation/WinThemeWrapper.h"

namespace
{
// Both the pointer and the int it points to are volatile, so the compiler has to load the pointer
// and perform the store. With a plain null pointer it could see the write as undefined, drop it,
// and the functions below would return normally instead of faulting.
volatile int* volatile g_nowhere = nullptr;

BOOL WINAPI FaultingBool()
{
    *g_nowhere = 1;
    return TRUE;
}
// The stubs are installed through a FARPROC cast, which hides their signatures from the compiler.
// Parameters and WINAPI must therefore match the system function by hand; in a 32-bit build a
// mismatch would unbalance the stack.
HRESULT WINAPI FaultingDraw(HTHEME, HDC, int, int, const RECT*, const RECT*)
{
    *g_nowhere = 1;
    return S_OK;
}
HRESULT WINAPI FaultingColor(HTHEME, int, int, int, COLORREF*)
{
    *g_nowhere = 1;
    return S_OK;
}
// The return after the faulting store is not reached. The non-null value makes the stub differ
// from the failure value, so a null result from the wrapper can't come from a normal return.
HTHEME WINAPI FaultingOpen(HWND, LPCWSTR)
{
    *g_nowhere = 1;
    return (HTHEME)1;
}
HRESULT WINAPI FaultingName(LPWSTR, int, LPWSTR, int, LPWSTR, int)
{
    *g_nowhere = 1;
    return S_OK;
}
BOOL WINAPI AlwaysTrue()
{
    return TRUE;
}
// A global, because the stub is called as a plain function pointer and has no other way to hand
// the margins back to the test.
MARGINS g_margins;
HRESULT WINAPI RecordMargins(HWND, const MARGINS* margins)
{
    g_margins = *margins;
    return S_OK;
}
HRESULT WINAPI CompositionOn(BOOL* enabled)
{
    *enabled = TRUE;
    return S_OK;
}
HRESULT WINAPI CompositionOff(BOOL* enabled)
{
    *enabled = FALSE;
    return S_OK;
}
// Writes TRUE and still fails, so a query that looks at the output without checking the HRESULT
// would wrongly answer that composition is on.
HRESULT WINAPI CompositionFails(BOOL* enabled)
{
    *enabled = TRUE;
    return E_FAIL;
}

// Puts the real tables back after a test replaced parts of them.
struct RestoreTables
{
    // A destructor does this because a failed ASSERT returns from the test at once. The tables are
    // shared by the wrappers of the process, so an override left in place would reach the tests
    // that run later.
    ~RestoreTables()
    {
        WVPSetComCtlVersion(0);
        CWVPWinThemeWrapper::OverrideRunsOnWine(-1);
        CWVPWinThemeWrapper::ResetSharedTables();
    }
};
} // namespace

TEST(WinThemeWrapper, FollowsThePrefixsVisualStyleState)
{
    // The expected state comes from the environment, not from the system functions being tested,
    // so a wrapper that detects the wrong state can't also set the wrong expectation.
    bool themed = ExpectThemed();
    CWVPWinThemeWrapper wrapper;
    EXPECT_EQ(themed, wrapper.IsThemeActive() != FALSE);
    EXPECT_FALSE(wrapper.IsThemeUsable()); // no handle open yet
    EXPECT_FALSE(wrapper.IsThemeOpen());
    // A usable theme needs a handle as well as an active style: the checks above expect not usable
    // before this call even in the themed prefix. In the classic prefix the open gives null and
    // the wrapper stays unusable.
    HTHEME theme = wrapper.OpenThemeData(nullptr, L"BUTTON");
    EXPECT_EQ(themed, theme != nullptr);
    EXPECT_EQ(themed, wrapper.IsThemeUsable() != FALSE);
    EXPECT_FALSE(wrapper.IsVisualStyleReady()); // COMCTL32 5.81
    WCHAR file[260] = {0}, color[260] = {0}, size[260] = {0};
    HRESULT hr = wrapper.GetCurrentThemeName(file, 260, color, 260, size, 260);
    EXPECT_EQ(themed, SUCCEEDED(hr));
    if (themed)
    {
        // A push button drawn by the style changes the pixels it covers.
        CWVPWinThemeWrapper own(FALSE);
        EXPECT_NE(nullptr, own.OpenThemeData(nullptr, L"BUTTON"));
        HDC dc = ::CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = 40;
        // The negative height makes the bitmap top-down, so pixel (x, y) is at bits[y * 40 + x].
        // At 32 bits a pixel the rows have no padding.
        info.bmiHeader.biHeight = -20;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        DWORD* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        // 40 * 20 = 800 pixels get a known colour first, so that a changed pixel proves the button
        // was drawn.
        for (int i = 0; i < 800; ++i)
            bits[i] = 0x00FF00FF;
        RECT button = {0, 0, 40, 20};
        EXPECT_EQ(S_OK, own.DrawThemeBackground(dc, 1, 1, &button, nullptr));
        ::GdiFlush();
        // Index 10 * 40 + 20 = 420 is the pixel at (20, 10), the middle of the button. The
        // GdiFlush before it is needed because GDI may batch drawing while the test reads the
        // memory directly. The mask drops the top byte, which is not part of the colour.
        EXPECT_NE(0x00FF00FFu, bits[10 * 40 + 20] & 0x00FFFFFF);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    // In the classic prefix no handle is open here, so this also covers closing a wrapper that has
    // nothing to close.
    wrapper.CloseThemeData();
    EXPECT_FALSE(wrapper.IsThemeOpen());
}

TEST(WinThemeWrapper, MissingModuleGivesFailureValues)
{
    RestoreTables restore;
    // FALSE selects the wrapper's own shared table and TRUE the one that follows the loaded
    // module. The override and the wrapper must name the same table, or the wrapper would not see
    // the missing module.
    for (BOOL follow : {FALSE, TRUE})
    {
        CWVPWinThemeWrapper::ResetSharedTables();
        CWVPWinThemeWrapper::OverrideSharedModule(follow, nullptr);
        CWVPWinThemeWrapper wrapper(follow);
        RECT rect = {0, 0, 10, 10};
        COLORREF color = 0;
        int value = 0;
        SIZE size = {};
        HDC paintDC = nullptr;
        // The failure value follows the return type: E_FAIL for an HRESULT, FALSE for a BOOL and
        // null for a handle.
        EXPECT_EQ(E_FAIL, wrapper.DrawThemeBackground(nullptr, 1, 1, &rect, nullptr));
        EXPECT_EQ(E_FAIL, wrapper.DrawThemeTextEx(nullptr, 1, 1, L"x", 1, 0, &rect, nullptr));
        EXPECT_EQ(E_FAIL, wrapper.GetThemeColor(0, 0, 3801, &color));
        EXPECT_EQ(E_FAIL, wrapper.GetThemeInt(0, 0, 0, &value));
        EXPECT_EQ(E_FAIL, wrapper.GetThemePartSize(nullptr, 1, 1, &rect, TS_TRUE, &size));
        EXPECT_FALSE(wrapper.GetThemeSysBool(1001));
        EXPECT_EQ(nullptr, wrapper.BeginBufferedPaint(nullptr, &rect, BPBF_COMPATIBLEBITMAP, nullptr, &paintDC));
        // There is no result to compare here; the call only has to return when the function behind
        // it is absent.
        wrapper.EndBufferedPaint(nullptr, TRUE);
        if (!follow)
        {
            // The own table keeps the module it has; the following one would rebind to the loaded one.
            EXPECT_EQ(nullptr, wrapper.OpenThemeData(nullptr, L"BUTTON"));
            EXPECT_FALSE(wrapper.IsThemeUsable());
            EXPECT_FALSE(wrapper.IsThemeActive());
            WCHAR file[260];
            EXPECT_EQ(E_FAIL, wrapper.GetCurrentThemeName(file, 260, file, 260, file, 260));
        }
    }
}

TEST(WinThemeWrapper, FaultInsideTheSystemFunctionBecomesTheFailureValue)
{
    RestoreTables restore;
    // Reset comes before the overrides, since it is also what takes overrides away again. In the
    // other order the stubs would be lost and the real functions called.
    CWVPWinThemeWrapper::ResetSharedTables();
    CWVPWinThemeWrapper::OverrideEntryPoint(FALSE, "IsThemeActive", (FARPROC)&FaultingBool);
    CWVPWinThemeWrapper::OverrideEntryPoint(FALSE, "OpenThemeData", (FARPROC)&FaultingOpen);
    CWVPWinThemeWrapper::OverrideEntryPoint(FALSE, "DrawThemeBackground", (FARPROC)&FaultingDraw);
    CWVPWinThemeWrapper::OverrideEntryPoint(FALSE, "GetThemeColor", (FARPROC)&FaultingColor);
    CWVPWinThemeWrapper::OverrideEntryPoint(FALSE, "GetCurrentThemeName", (FARPROC)&FaultingName);
    CWVPWinThemeWrapper wrapper(FALSE);
    EXPECT_FALSE(wrapper.IsThemeActive());
    EXPECT_EQ(nullptr, wrapper.OpenThemeData(nullptr, L"BUTTON"));
    RECT rect = {0, 0, 4, 4};
    EXPECT_EQ(E_FAIL, wrapper.DrawThemeBackground(nullptr, 1, 1, &rect, nullptr));
    COLORREF color = 0;
    EXPECT_EQ(E_FAIL, wrapper.GetThemeColor(0, 0, 3801, &color));
    WCHAR file[260];
    EXPECT_EQ(E_FAIL, wrapper.GetCurrentThemeName(file, 260, file, 260, file, 260));
    // The process carries on normally after the faults.
    EXPECT_EQ(E_FAIL, CWVPWinThemeWrapper(FALSE).DrawThemeBackground(nullptr, 1, 1, &rect, nullptr));
}

TEST(WinThemeWrapper, FollowingTableRebindsWhenTheLoadedModuleChanges)
{
    RestoreTables restore;
    bool themed = ExpectThemed();
    CWVPWinThemeWrapper::ResetSharedTables();
    // Both tables believe in a module other than the one the process has loaded.
    HMODULE other = ::GetModuleHandleW(L"kernel32.dll");
    CWVPWinThemeWrapper::OverrideSharedModule(TRUE, other);
    CWVPWinThemeWrapper::OverrideSharedModule(FALSE, other);
    CWVPWinThemeWrapper following(TRUE), own(FALSE);
    // kernel32 is loaded in every Windows process but exports no theme functions. The own table
    // stays bound to it, so it opens nothing and reports no active theme even in the themed
    // prefix.
    EXPECT_EQ(nullptr, own.OpenThemeData(nullptr, L"BUTTON"));
    EXPECT_FALSE(own.IsThemeActive());
    // The following table notices that its module is not the loaded one and binds again, so its
    // answers match the prefix despite the same override.
    EXPECT_EQ(themed, following.OpenThemeData(nullptr, L"BUTTON") != nullptr);
    EXPECT_EQ(themed, following.IsThemeActive() != FALSE);
}

TEST(WinThemeWrapper, VisualStylesAreReadyOnlyWithComCtlSix)
{
    RestoreTables restore;
    bool themed = ExpectThemed();
    // The major version is in the high word: 0x50052 is 5.82 and 0x60000 is 6.0. Of the four
    // combinations of prefix and version, only themed with 6.0 is ready.
    for (DWORD version : {0x50052u, 0x60000u})
    {
        WVPSetComCtlVersion(version);
        CWVPWinThemeWrapper::ResetSharedTables();
        CWVPWinThemeWrapper wrapper;
        EXPECT_EQ(themed && version >= 0x60000, wrapper.IsVisualStyleReady() != FALSE) << std::hex << version;
    }
    // With the style forced on through the table, the version alone decides.
    for (DWORD version : {0x50052u, 0x60000u})
    {
        WVPSetComCtlVersion(version);
        CWVPWinThemeWrapper::ResetSharedTables();
        // The override has to follow the reset in each round. No theme is opened here, which shows
        // that readiness depends on the active style and the version and not on an open handle.
        CWVPWinThemeWrapper::OverrideEntryPoint(FALSE, "IsThemeActive", (FARPROC)&AlwaysTrue);
        CWVPWinThemeWrapper wrapper(FALSE);
        EXPECT_EQ(version >= 0x60000, wrapper.IsVisualStyleReady() != FALSE) << std::hex << version;
    }
}

TEST(WinThemeWrapper, CompositionFunctions)
{
    RestoreTables restore;
    CWVPWinThemeWrapper wrapper;
    CWVPWinThemeWrapper::OverrideCompositionModule(nullptr);
    LRESULT result = 0;
    EXPECT_EQ(E_FAIL, wrapper.DwmDefWindowProc(nullptr, WM_NCHITTEST, 0, 0, &result));
    EXPECT_EQ(E_FAIL, wrapper.DwmExtendFrameIntoClientArea(nullptr, 1, 2, 3, 4));
    CWVPWinThemeWrapper::OverrideCompositionEntryPoint("DwmExtendFrameIntoClientArea", (FARPROC)&RecordMargins);
    EXPECT_EQ(S_OK, wrapper.DwmExtendFrameIntoClientArea(nullptr, 1, 2, 3, 4));
    // The wrapper takes left, top, right, bottom, while MARGINS is declared left, right, top,
    // bottom. Four different numbers expose a swap: the second argument, 2, must arrive as the top
    // and the third, 3, as the right.
    EXPECT_EQ(1, g_margins.cxLeftWidth);
    EXPECT_EQ(3, g_margins.cxRightWidth);
    EXPECT_EQ(2, g_margins.cyTopHeight);
    EXPECT_EQ(4, g_margins.cyBottomHeight);
}

// The query follows the system's answer, except where the system is taken for Wine, which claims
// composition while composing nothing: there the answer is always off.
TEST(WinThemeWrapper, CompositionQuery)
{
    RestoreTables restore;
    CWVPWinThemeWrapper::ResetSharedTables();
    // No override is in force here, so the wrapper judges the system by itself. The expected
    // answer is off, which fits a run under Wine.
    EXPECT_FALSE(CWVPWinThemeWrapper::IsCompositionEnabled());
    BOOL reported = FALSE;
    HMODULE dwm = ::LoadLibraryW(L"dwmapi.dll");
    ASSERT_TRUE(dwm != nullptr);
    typedef HRESULT(WINAPI * QueryProc)(BOOL*);
    // The system function is asked directly to get a reference answer. The wrapper must agree with
    // it once it is told that it does not run on Wine.
    QueryProc query = reinterpret_cast<QueryProc>(::GetProcAddress(dwm, "DwmIsCompositionEnabled"));
    ASSERT_TRUE(query != nullptr);
    ASSERT_EQ(S_OK, query(&reported));
    CWVPWinThemeWrapper::OverrideRunsOnWine(0);
    EXPECT_EQ(reported != FALSE, CWVPWinThemeWrapper::IsCompositionEnabled() != FALSE);

    // TRUE needs a successful call that reports TRUE on a system not taken for Wine. The third
    // case reports TRUE with a failure code, the fourth reports it under Wine, and the last has no
    // function to call.
    struct Case
    {
        FARPROC proc;
        int onWine;
        BOOL expected;
    } cases[] = {
        {(FARPROC)&CompositionOn, 0, TRUE},
        {(FARPROC)&CompositionOff, 0, FALSE},
        {(FARPROC)&CompositionFails, 0, FALSE},
        {(FARPROC)&CompositionOn, 1, FALSE},
        {nullptr, 0, FALSE},
    };
    for (const Case& c : cases)
    {
        // Clearing the module first leaves the entry point set next as the only one, so the null
        // case really has no function and can't fall back on the system's.
        CWVPWinThemeWrapper::OverrideCompositionModule(nullptr);
        CWVPWinThemeWrapper::OverrideCompositionEntryPoint("DwmIsCompositionEnabled", c.proc);
        CWVPWinThemeWrapper::OverrideRunsOnWine(c.onWine);
        EXPECT_EQ(c.expected, CWVPWinThemeWrapper::IsCompositionEnabled()) << c.onWine;
    }
}
