// The system helpers: version tests over injected records, module handles and version-gated
// binding, the COMCTL32 fall-back, the accessible object's COM face, child indexes of variants
// and the monitor fall-backs.
#include "RwTest.h"

#include "platform/mfc/CmdTarget.h"
#include "uilib/foundation/Accessible.h"
#include "uilib/foundation/ModuleHandle.h"
#include "uilib/foundation/MonitorHelper.h"
#include "uilib/foundation/OSVersionInfo.h"

namespace
{
// Fields not set here, such as the build number, stay zero, so tests that use this record depend
// on platform and version numbers alone.
OSVERSIONINFOW Record(DWORD platform, DWORD major, DWORD minor)
{
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwPlatformId = platform;
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    return info;
}
} // namespace

// Each table row is fed to a fresh object as an injected record, so the expected answers do not
// depend on the system the test runs on.
TEST(OSVersionInfo, TestsFollowTheRecord)
{
    struct Case
    {
        const char* system;
        DWORD platform, major, minor;
        bool win95, win98, win9x, nt4, win2k, xp, nt4Plus, win2kPlus, xpPlus;
    };
    // Platform 1 is the Windows 9x family and 2 is NT. The exact tests may all be false while a
    // range test is true: 4.90 on platform 1 is neither 95 nor 98 yet still 9x, and 6.1 on
    // platform 2 matches no exact test but passes all three "or greater" ones.
    const Case cases[] = {
        {"95", 1, 4, 0, true, false, true, false, false, false, false, false, false},
        {"98", 1, 4, 10, false, true, true, false, false, false, false, false, false},
        {"Me", 1, 4, 90, false, false, true, false, false, false, false, false, false},
        {"NT4", 2, 4, 0, false, false, false, true, false, false, true, false, false},
        {"2000", 2, 5, 0, false, false, false, false, true, false, true, true, false},
        {"XP", 2, 5, 1, false, false, false, false, false, true, true, true, true},
        {"7", 2, 6, 1, false, false, false, false, false, false, true, true, true},
    };
    for (const Case& c : cases)
    {
        CWVPOSVersionInfo os(Record(c.platform, c.major, c.minor));
        // Comparing with FALSE turns the BOOL into a bool, so any nonzero answer matches a true in
        // the table.
        EXPECT_EQ(c.win95, os.IsWin95() != FALSE) << c.system;
        EXPECT_EQ(c.win98, os.IsWin98() != FALSE) << c.system;
        EXPECT_EQ(c.win9x, os.IsWin9x() != FALSE) << c.system;
        EXPECT_EQ(c.nt4, os.IsWinNT4() != FALSE) << c.system;
        EXPECT_EQ(c.win2k, os.IsWin2K() != FALSE) << c.system;
        EXPECT_EQ(c.xp, os.IsWinXP() != FALSE) << c.system;
        EXPECT_EQ(c.nt4Plus, os.IsWinNT4OrGreater() != FALSE) << c.system;
        EXPECT_EQ(c.win2kPlus, os.IsWin2KOrGreater() != FALSE) << c.system;
        EXPECT_EQ(c.xpPlus, os.IsWinXPOrGreater() != FALSE) << c.system;
        EXPECT_EQ(c.xpPlus, os.IsWinXPOrLater()) << c.system;
    }
    CWVPOSVersionInfo xp(Record(2, 5, 1));
    EXPECT_TRUE(xp.IsVersionOrGreater(5, 0));
    EXPECT_TRUE(xp.IsVersionOrGreater(5, 1));
    EXPECT_FALSE(xp.IsVersionOrGreater(5, 2));
    // The major number decides before the minor one: 5.1 counts as greater than 4.90 although 1 is
    // less than 90.
    EXPECT_TRUE(xp.IsVersionOrGreater(4, 90));
    EXPECT_TRUE(xp.IsVersion(5, 1));
    EXPECT_FALSE(xp.IsVersion(5, 0));
}

TEST(OSVersionInfo, ProcessRecordIsTheSystemsAndCanBeReplaced)
{
    // This reference is to one object shared by the whole process. The record assigned below is
    // therefore seen through a second call of the accessor, and Reload has to bring back the
    // system's record before other tests ask for it.
    CWVPOSVersionInfo& os = WVPOSVersionInfo();
    EXPECT_EQ(sizeof(OSVERSIONINFOW), os.GetRecord().dwOSVersionInfoSize);
    EXPECT_TRUE(os.IsWinXPOrLater()); // Wine reports 6.1
    os.Assign(Record(1, 4, 10));
    EXPECT_TRUE(WVPOSVersionInfo().IsWin98());
    os.Reload();
    EXPECT_FALSE(WVPOSVersionInfo().IsWin9x());
}

TEST(ModuleHandle, FreeAfterGetModuleHandleLeavesTheModuleLoaded)
{
    // The module must already be loaded in the test process, because GetModuleHandle only finds
    // modules and adds no reference. That is why freeing it through the wrapper must not unload
    // it.
    HMODULE before = ::GetModuleHandleW(L"comctl32.dll");
    ASSERT_NE(nullptr, before);
    {
        // The inner scope ends the wrapper's life before the last checks, so they cover its
        // destructor as well as the explicit FreeLibrary.
        CWVPModuleHandle module;
        ASSERT_TRUE(module.GetModuleHandle(L"comctl32.dll"));
        EXPECT_EQ(CWVPModuleHandle::ModeFoundLoaded, module.GetMode());
        EXPECT_TRUE(module.FreeLibrary());
        EXPECT_EQ(nullptr, module.GetHandle());
        EXPECT_EQ(CWVPModuleHandle::ModeNone, module.GetMode());
        EXPECT_TRUE(module.GetName().IsEmpty());
    }
    EXPECT_EQ(before, ::GetModuleHandleW(L"comctl32.dll"));
    EXPECT_EQ(before, CWVPModuleHandle(L"comctl32.dll").GetHandle());
}

TEST(ModuleHandle, InitLoadsWhatIsNotLoadedAndFreesItAgain)
{
    CWVPModuleHandle module;
    // A failed Init leaves the object in ModeNone, and the same object can then be used for a
    // successful load.
    EXPECT_FALSE(module.Init(L"no-such-module-here.dll"));
    EXPECT_EQ(CWVPModuleHandle::ModeNone, module.GetMode());
    ASSERT_TRUE(module.LoadLibrary(L"shlwapi.dll"));
    EXPECT_EQ(CWVPModuleHandle::ModeLoadedHere, module.GetMode());
    EXPECT_EQ(CString(L"shlwapi.dll"), module.GetName());
}

TEST(ModuleHandle, ProcAddressHonoursTheMinimumVersion)
{
    CWVPModuleHandle comctl(L"comctl32.dll");
    DWORD version = comctl.GetVersion();
    // The major version is in the high word and the minor in the low one: 0x50051 is 5 and 0x51,
    // which is 81 in decimal.
    ASSERT_EQ(0x50051u, version); // Wine's COMCTL32 reports 5.81
    // Starting from a non-null value shows that a refused call clears the pointer instead of
    // leaving it untouched.
    FARPROC proc = reinterpret_cast<FARPROC>(1);
    // The export exists, as the later calls prove. It is refused here because the required 6.0 is
    // above the module's 5.81, while 0x50050, or 5.80, is met.
    EXPECT_FALSE(comctl.GetProcAddress(&proc, "InitCommonControlsEx", 0x60000));
    EXPECT_EQ(nullptr, proc);
    EXPECT_TRUE(comctl.GetProcAddress(&proc, "InitCommonControlsEx", 0x50050));
    EXPECT_NE(nullptr, proc);
    EXPECT_TRUE(comctl.GetProcAddress(&proc, "InitCommonControlsEx"));
    EXPECT_FALSE(comctl.GetProcAddress(&proc, "NoSuchExport"));

    CWVPModuleHandle none;
    EXPECT_FALSE(none.GetProcAddress(&proc, "InitCommonControlsEx"));
    EXPECT_EQ(0u, none.GetVersion());
}

TEST(ModuleHandle, ComCtlVersionFallsBackToFourWithoutDllGetVersion)
{
    EXPECT_EQ(0x50051u, WVPGetComCtlVersion());
    CWVPModuleHandle kernel(L"kernel32.dll"); // a module without DllGetVersion
    EXPECT_EQ(0u, kernel.GetVersion());
    // GetVersion gives 0 for such a module, and this function turns that into 4.0, packed as
    // 0x40000.
    EXPECT_EQ(0x40000u, WVPComCtlVersionOf(kernel));
    WVPSetComCtlVersion(0x60000);
    EXPECT_EQ(0x60000u, WVPGetComCtlVersion());
    // Zero removes the override, so the next query gives the real version again. Without this
    // step, later tests in the process would see 6.0.
    WVPSetComCtlVersion(0);
    EXPECT_EQ(0x50051u, WVPGetComCtlVersion());
}

namespace
{
// A command target with an accessible face, as the library's bars and controls are.
class CAccessibleTarget : public CCmdTarget, public CWVPAccessible
{
  public:
    HRESULT GetAccessibleChildCount(LONG* count) override
    {
        *count = 7;
        return S_OK;
    }
    HRESULT GetAccessibleName(VARIANT varChild, BSTR* name) override
    {
        // Keeps the decoded index so that the test can see that the child variant reached the
        // owner unchanged.
        lastChild = WVPGetChildIndex(varChild);
        *name = nullptr;
        return S_OK;
    }
    CCmdTarget* GetAccessibleCmdTarget() override
    {
        return this;
    }
    // The start value differs from every index the tests expect, including the -1 for an unusable
    // variant, so a call that never arrives is noticed.
    LONG lastChild = -100;

    DECLARE_INTERFACE_MAP()
};

// The map ties IID_IAccessible to the embedded m_xAccessible member, which is what lets the
// command target's QueryInterface hand it out.
BEGIN_INTERFACE_MAP(CAccessibleTarget, CCmdTarget)
INTERFACE_PART(CAccessibleTarget, IID_IAccessible, Accessible)
END_INTERFACE_MAP()
} // namespace

TEST(Accessible, FaceIsReachedThroughQueryInterfaceAndCallsTheOwner)
{
    CAccessibleTarget* target = new CAccessibleTarget;
    IAccessible* accessible = nullptr;
    ASSERT_EQ(S_OK, (HRESULT)target->ExternalQueryInterface(&IID_IAccessible, (void**)&accessible));
    ASSERT_EQ(static_cast<IAccessible*>(&target->m_xAccessible), accessible);
    LONG count = 0;
    EXPECT_EQ(S_OK, accessible->get_accChildCount(&count));
    EXPECT_EQ(7, count);
    VARIANT child;
    ::VariantInit(&child);
    V_VT(&child) = VT_I4;
    V_I4(&child) = 3;
    BSTR name = nullptr;
    EXPECT_EQ(S_OK, accessible->get_accName(child, &name));
    EXPECT_EQ(3, target->lastChild);
    VARIANT out;
    ::VariantInit(&out);
    // Focus and selection are not overridden by the target, and the default answer is S_FALSE,
    // meaning none. The role and the default action report E_NOTIMPL instead.
    EXPECT_EQ(S_FALSE, accessible->get_accFocus(&out));
    EXPECT_EQ(S_FALSE, accessible->get_accSelection(&out));
    EXPECT_EQ(E_NOTIMPL, accessible->get_accRole(child, &out));
    EXPECT_EQ(E_NOTIMPL, accessible->accDoDefaultAction(child));
    UINT typeCount = 0;
    EXPECT_EQ(E_NOTIMPL, accessible->GetTypeInfoCount(&typeCount));
    // Reference count through these steps: 1 from creation, 2 after the first query, 3 after this
    // one, 2 after again is released, and 1 after the face is released.
    IUnknown* again = nullptr;
    EXPECT_EQ(S_OK, accessible->QueryInterface(IID_IAccessible, (void**)&again));
    again->Release();
    EXPECT_EQ(1u, accessible->Release()); // the query's reference; the object keeps its own
    // Gives up the creation reference. In MFC the last release deletes a command target, so it is
    // created with new and must not be touched after this.
    target->InternalRelease();
}

TEST(Accessible, OleAccFunctionsFailWithoutTheLibrary)
{
    // The library name is a static shared by all accessible objects. It is saved and put back
    // because the second half of the test needs the real library.
    LPCWSTR saved = CWVPAccessible::s_oleAccName;
    CWVPAccessible::s_oleAccName = L"no-such-oleacc.dll";
    {
        CWVPAccessible accessible;
        void* object = nullptr;
        EXPECT_EQ(E_FAIL, accessible.AccessibleObjectFromWindow(nullptr, 0, IID_IAccessible, &object));
        EXPECT_EQ((LRESULT)E_FAIL, accessible.LresultFromObject(IID_IAccessible, 0, nullptr));
        // This call returns nothing to check; it passes by coming back normally without the
        // library.
        accessible.AccessibleNotifyWinEvent(EVENT_OBJECT_FOCUS, nullptr, OBJID_CLIENT, CHILDID_SELF);
    }
    CWVPAccessible::s_oleAccName = saved;
    CWVPAccessible accessible;
    HWND desktop = ::GetDesktopWindow();
    IAccessible* object = nullptr;
    HRESULT hr = accessible.AccessibleObjectFromWindow(desktop, OBJID_WINDOW, IID_IAccessible, (void**)&object);
    // E_FAIL is the answer given when the library is absent, so any other result shows that the
    // call got through to it. Success is not required, hence the check before the release.
    EXPECT_NE(E_FAIL, hr);
    if (SUCCEEDED(hr) && object)
        object->Release();
}

TEST(Accessible, ChildIndexOfEveryVariantKind)
{
    // The by-reference variants below store only the addresses of these locals, so they must live
    // as long as the variants are read.
    short i2 = 4;
    LONG i4 = 9;
    VARIANT inner;
    ::VariantInit(&inner);
    V_VT(&inner) = VT_I4;
    V_I4(&inner) = 12;
    struct Case
    {
        VARTYPE type;
        void* value;
        long expected;
    };
    VARIANT v;
    ::VariantInit(&v);
    // An empty variant counts as index 0, the same value as CHILDID_SELF, and not as an error.
    EXPECT_EQ(0, WVPGetChildIndex(v));
    V_VT(&v) = VT_I2;
    V_I2(&v) = 5;
    EXPECT_EQ(5, WVPGetChildIndex(v));
    V_VT(&v) = VT_I4;
    V_I4(&v) = 6;
    EXPECT_EQ(6, WVPGetChildIndex(v));
    V_VT(&v) = VT_I2 | VT_BYREF;
    V_I2REF(&v) = &i2;
    EXPECT_EQ(4, WVPGetChildIndex(v));
    // A by-reference type with a null pointer gives -1, which keeps it apart from the valid index
    // 0. The LONG and VARIANT references follow the same rule.
    V_I2REF(&v) = nullptr;
    EXPECT_EQ(-1, WVPGetChildIndex(v));
    V_VT(&v) = VT_I4 | VT_BYREF;
    V_I4REF(&v) = &i4;
    EXPECT_EQ(9, WVPGetChildIndex(v));
    V_I4REF(&v) = nullptr;
    EXPECT_EQ(-1, WVPGetChildIndex(v));
    V_VT(&v) = VT_VARIANT | VT_BYREF;
    // The reference is followed to the inner variant, whose VT_I4 value of 12 is the result.
    V_VARIANTREF(&v) = &inner;
    EXPECT_EQ(12, WVPGetChildIndex(v));
    V_VARIANTREF(&v) = nullptr;
    EXPECT_EQ(-1, WVPGetChildIndex(v));
    V_VT(&v) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&v) = &v; // a variant that refers to itself ends, it does not loop
    EXPECT_EQ(-1, WVPGetChildIndex(v));
    // A type that is neither a number nor a reference to one gives -1; strings are not converted.
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = nullptr;
    EXPECT_EQ(-1, WVPGetChildIndex(v));
}

TEST(MonitorHelper, FallsBackToTheScreenAndTheSystemWorkArea)
{
    CRect screen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    CRect work;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // Far outside the desktop, so no monitor contains the point or the 10 by 10 rectangle and both
    // helpers have to fall back.
    POINT away = {-100000, -100000};
    RECT awayRect = {-100000, -100000, -99990, -99990};

    CWVPMonitorHelper without(FALSE);
    EXPECT_FALSE(without.HasMonitorFunctions());
    CWVPMonitorHelper& with = WVPMonitorHelper();
    EXPECT_TRUE(with.HasMonitorFunctions());
    // The helper without monitor functions and the one with them must give the same fall-backs:
    // the primary screen for screen areas and the system work area for work areas, also for a null
    // window.
    for (CWVPMonitorHelper* helper : {&without, &with})
    {
        EXPECT_EQ(screen, helper->GetScreenAreaAtPoint(away));
        EXPECT_EQ(screen, helper->GetScreenAreaOfRect(awayRect));
        EXPECT_EQ(work, helper->GetWorkAreaAtPoint(away));
        EXPECT_EQ(work, helper->GetWorkAreaOfRect(awayRect));
        EXPECT_EQ(work, helper->GetWorkAreaOfHwnd(nullptr));
        EXPECT_EQ(work, helper->GetWorkAreaOfWnd(nullptr));
    }
    MONITORINFO info;
    EXPECT_FALSE(with.GetMonitorInfo(nullptr, &info));
    POINT origin = {1, 1};
    // The primary monitor's top left corner is at 0, 0, so this point lies on it.
    // MONITOR_DEFAULTTONULL gives null instead of a substitute if it did not, and the next
    // assertion would fail.
    HMONITOR primary = ::MonitorFromPoint(origin, MONITOR_DEFAULTTONULL);
    ASSERT_TRUE(with.GetMonitorInfo(primary, &info));
    EXPECT_EQ(CRect(info.rcMonitor), with.GetScreenAreaAtPoint(origin));
    EXPECT_EQ(CRect(info.rcWork), with.GetWorkAreaAtPoint(origin));
    // A point on no monitor takes the nearest monitor's work area, not the system's.
    EXPECT_EQ(CRect(info.rcWork), with.GetWorkAreaNearestPoint(away));
    // Without monitor functions there is no nearest monitor to look for, so the system work area
    // is the answer.
    EXPECT_EQ(work, without.GetWorkAreaNearestPoint(away));
}
