// Handle maps: foreign handles get temporary objects that idle time cleans up, permanent objects
// stay, subclassing and unsubclassing in either order leave the right procedures in place, and
// an object that only borrowed a handle can be deleted without touching the window.
#include "RwTest.h"

#include "MfcTestApp.h"
#include "platform/mfc/ThreadState.h"

namespace
{
int g_originalCalls = 0;
int g_thirdPartyCalls = 0;
WNDPROC g_thirdPartyNext = nullptr;
// The system does not send messages from the WM_APP range itself, so the counters move only when a
// test probes.
const UINT kProbeMessage = WM_APP + 1;

// The end of the procedure chain. DefWindowProcW would answer the probe with 0, so a result of 100
// proves that the message came all the way here.
LRESULT CALLBACK OriginalProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbeMessage)
    {
        ++g_originalCalls;
        return 100;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

// Stands for other code that subclasses the same window. It counts and passes on through
// CallWindowProcW, which also copes with a saved procedure that is a handle and not a plain
// address. g_thirdPartyNext must be set before the next message arrives.
LRESULT CALLBACK ThirdPartyProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbeMessage)
        ++g_thirdPartyCalls;
    return ::CallWindowProcW(g_thirdPartyNext, hWnd, message, wParam, lParam);
}

class CCounting : public CWnd
{
  public:
    int m_calls = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kProbeMessage)
            ++m_calls;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The window class stays registered for the whole process, so it is registered only once; the
// windows are made anew for each use.
HWND MakeForeignWindow()
{
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OriginalProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RwForeign";
        ::RegisterClassW(&wc);
        registered = true;
    }
    return ::CreateWindowExW(0, L"RwForeign", L"foreign", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

// A thread that has no window map yet counts as having no temporary objects.
size_t TemporaryWindows()
{
    auto* map = AfxGetThreadState()->m_pmapHWND;
    return map ? map->GetTemporaryCount() : 0;
}

class HandleMapTest : public ::testing::Test
{
  protected:
    HWND m_foreign = nullptr;
    void SetUp() override
    {
        TestApp();
        // Clears what earlier tests left, so that the counts of temporary objects start at zero.
        AfxDeleteTempMaps();
        g_originalCalls = g_thirdPartyCalls = 0;
        m_foreign = MakeForeignWindow();
        ASSERT_NE(nullptr, m_foreign);
    }
    void TearDown() override
    {
        // Some tests destroy the window themselves.
        if (::IsWindow(m_foreign))
            ::DestroyWindow(m_foreign);
    }
    WNDPROC CurrentProc() const
    {
        return (WNDPROC)::GetWindowLongPtrW(m_foreign, GWLP_WNDPROC);
    }
    LRESULT Probe() const
    {
        return ::SendMessageW(m_foreign, kProbeMessage, 0, 0);
    }
};

TEST_F(HandleMapTest, ForeignHandlesGetTemporaryObjectsThatIdleTimeDeletes)
{
    CWnd* first = CWnd::FromHandle(m_foreign);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, CWnd::FromHandle(m_foreign));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(m_foreign));
    EXPECT_EQ(1u, TemporaryWindows());

    // Device contexts, GDI objects and menus have temporary objects too.
    CDC* dc = CDC::FromHandle(::GetDC(m_foreign));
    CGdiObject* pen = CGdiObject::FromHandle(::GetStockObject(BLACK_PEN));
    HMENU raw = ::CreateMenu();
    CMenu* menu = CMenu::FromHandle(raw);
    ASSERT_TRUE(dc && pen && menu);
    ::ReleaseDC(m_foreign, dc->m_hDC);

    // Deletes the objects behind first, dc, pen and menu, so from here on only the raw handles may
    // be used. That is also why the device context is released before this call.
    RunIdle();
    EXPECT_EQ(0u, TemporaryWindows());
    EXPECT_EQ(0u, AfxGetThreadState()->m_pmapHDC->GetTemporaryCount());
    EXPECT_EQ(0u, AfxGetThreadState()->m_pmapHGDIOBJ->GetTemporaryCount());
    EXPECT_EQ(0u, AfxGetThreadState()->m_pmapHMENU->GetTemporaryCount());
    // The handles themselves live on.
    EXPECT_TRUE(::IsWindow(m_foreign));
    EXPECT_TRUE(::IsMenu(raw));
    ::DestroyMenu(raw);
}

TEST_F(HandleMapTest, AttachingMakesThePermanentObjectAndTheTemporaryOneGivesWay)
{
    CWnd* temporary = CWnd::FromHandle(m_foreign);
    ASSERT_NE(nullptr, temporary);
    CWnd owner;
    // A handle has one object at a time: attaching drops the temporary one, and the pointer to it
    // must not be used any more.
    ASSERT_TRUE(owner.Attach(m_foreign));
    EXPECT_EQ(&owner, CWnd::FromHandle(m_foreign));
    EXPECT_EQ(&owner, CWnd::FromHandlePermanent(m_foreign));
    EXPECT_EQ(0u, TemporaryWindows());
    // Gives the handle back without ending the window, which TearDown destroys later.
    EXPECT_EQ(m_foreign, owner.Detach());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(m_foreign));
}

TEST_F(HandleMapTest, SubclassingAndUnsubclassingInEitherOrderRestoreTheProcedures)
{
    for (bool frameworkLeavesFirst : {false, true})
    {
        SCOPED_TRACE(frameworkLeavesFirst ? "framework leaves first" : "third party leaves first");
        if (::IsWindow(m_foreign))
            ::DestroyWindow(m_foreign);
        // Each order starts with a new window, so nothing of the first round's chain reaches the
        // second.
        m_foreign = MakeForeignWindow();
        g_originalCalls = g_thirdPartyCalls = 0;

        CCounting wnd;
        ASSERT_TRUE(wnd.SubclassWindow(m_foreign));
        EXPECT_EQ(&AfxWndProc, CurrentProc());
        EXPECT_EQ(100, Probe()); // the object sees it and passes it to the window's own procedure
        EXPECT_EQ(1, wnd.m_calls);

        // The chain is now ThirdPartyProc, AfxWndProc, OriginalProc, and one probe raises all
        // three counters.
        g_thirdPartyNext = (WNDPROC)::SetWindowLongPtrW(m_foreign, GWLP_WNDPROC, (LONG_PTR)ThirdPartyProc);
        EXPECT_EQ(100, Probe());
        EXPECT_EQ(2, wnd.m_calls);
        EXPECT_EQ(1, g_thirdPartyCalls);

        if (frameworkLeavesFirst)
        {
            // AfxWndProc is not on top now, and taking it out would mean replacing ThirdPartyProc.
            // It therefore stays in the chain without an object and must still pass messages on to
            // OriginalProc.
            EXPECT_EQ(m_foreign, wnd.UnsubclassWindow());
            EXPECT_EQ((WNDPROC)ThirdPartyProc, CurrentProc()); // the one on top is not disturbed
            EXPECT_EQ(100, Probe());
            EXPECT_EQ(2, wnd.m_calls); // the object is out of the chain
            ::SetWindowLongPtrW(m_foreign, GWLP_WNDPROC, (LONG_PTR)g_thirdPartyNext);
        }
        else
        {
            ::SetWindowLongPtrW(m_foreign, GWLP_WNDPROC, (LONG_PTR)g_thirdPartyNext);
            EXPECT_EQ(m_foreign, wnd.UnsubclassWindow());
            EXPECT_EQ((WNDPROC)OriginalProc, CurrentProc());
        }
        // Either way the window's own procedure answers, and it can be subclassed again.
        int before = g_originalCalls;
        // If the framework left first, the third party has just put AfxWndProc back on top, with
        // no object behind it. The probe must get through to OriginalProc even so.
        EXPECT_EQ(100, Probe());
        EXPECT_EQ(before + 1, g_originalCalls);
        CCounting again;
        ASSERT_TRUE(again.SubclassWindow(m_foreign));
        EXPECT_EQ(100, Probe());
        EXPECT_EQ(1, again.m_calls);
        again.UnsubclassWindow();
        EXPECT_EQ(100, Probe());
    }
}

TEST_F(HandleMapTest, AnObjectThatOnlyBorrowedAHandleIsDeletedWithoutTheWindow)
{
    CWnd* borrower = new CWnd;
    // Setting the member directly enters nothing in the handle map, and that is what tells a
    // borrower from an owner when the object is deleted. SubclassWindow below makes a permanent
    // entry.
    borrower->m_hWnd = m_foreign; // as skin objects do while attached
    delete borrower;
    EXPECT_TRUE(::IsWindow(m_foreign));

    // An owning object destroys its window with it.
    CWnd* owner = new CCounting;
    ASSERT_TRUE(owner->SubclassWindow(m_foreign));
    delete owner;
    EXPECT_FALSE(::IsWindow(m_foreign));
}

TEST_F(HandleMapTest, DestroyingASubclassedWindowDetachesTheObject)
{
    CCounting wnd;
    ASSERT_TRUE(wnd.SubclassWindow(m_foreign));
    ::DestroyWindow(m_foreign);
    // The object hears of its window's end and lets go of the handle, so its destructor has no
    // window left to destroy.
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(m_foreign));
}
} // namespace
