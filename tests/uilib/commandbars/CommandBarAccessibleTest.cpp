// The command bar as an accessible object: an accessibility client in a process of its own reads
// the bar's controls through the system's library (role, name, state, location, hit test, a
// control by its command id); WM_GETOBJECT answers by object id; the bar's own answers for child
// ids out of range, a hidden bar and a popup bar's parent.
#include "AccessibleClient.h"
#include "CommandBarHost.h"
#include "RwTest.h"
#include "TestPaths.h"
#include "WideText.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/PopupBar.h"

#include <oleacc.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using rwtest::CommandBarHost;

namespace
{
const int kOpenId = 101;
const int kSaveId = 102;
const int kExitId = 103;
// The client prints role and state as plain decimals, so the expected values are numbers too. One
// control has two roles in these tests: kRoleMenuItem when read as a child of the bar,
// kRolePushButton when its own object is fetched by command id.
const LONG kRoleMenuItem = 12;
const LONG kRoleToolBar = 22;
const LONG kRolePushButton = 43;
// A selected control reports these bits plus 0x86. kInvisible shares no bit with either state, so
// OR-ing it in gives a distinct value, such as 0x308000 for a hidden plain control.
const LONG kChildState = 0x300000;
const LONG kSelectedState = 0x300086;
const LONG kInvisible = 0x8000;

// A bar titled "Standard" with three buttons: "&Open" (shortcut Ctrl+O), "Save" (selected) and
// "E&xit".
struct ComApartment
{
    ComApartment()
    {
        ::CoInitialize(nullptr);
    }
    ~ComApartment()
    {
        ::CoUninitialize();
    }
};

// Member order matters: the apartment is built before the host and destroyed after it, so COM is
// initialised for the whole life of the bar.
struct AccessibleBar
{
    // Clients of other processes call the bar in this thread's apartment while it pumps.
    ComApartment apartment;
    CommandBarHost host;
    // Borrowed: MFC's GetInterface adds no reference, so this is not released and is good only
    // while the host's bar lives.
    IAccessible* face = nullptr;

    AccessibleBar()
    {
        host.bar->SetTitle(L"Standard");
        host.Add(wvpControlButton, kOpenId, L"&Open")->SetShortcutText(L"Ctrl+O");
        host.Add(wvpControlButton, kSaveId, L"Save");
        host.Add(wvpControlButton, kExitId, L"E&xit");
        host.Layout();
        // Control indexes start at 0 and child ids at 1, so index 1 is "Save", which clients see
        // as child 2.
        host.bar->SetSelected(1);
        face = static_cast<IAccessible*>(host.bar->GetInterface(&IID_IAccessible));
    }
    CRect WindowRect() const
    {
        CRect rc;
        ::GetWindowRect(host.bar->GetSafeHwnd(), &rc);
        return rc;
    }
    // Gives the name as UTF-8 and, if asked, the call's result. The string belongs to the caller
    // and is freed here; a name left null is harmless to SysFreeString.
    std::string Name(LONG child, HRESULT* hr = nullptr)
    {
        BSTR name = nullptr;
        const HRESULT result = face->get_accName(rwtest::AccessibleChild(child), &name);
        if (hr)
            *hr = result;
        std::string text = rwtest::Utf8(name);
        ::SysFreeString(name);
        return text;
    }
    // A failed call or a value that is not VT_I4 gives -1, which equals none of the expected
    // states.
    LONG State(LONG child)
    {
        VARIANT v;
        ::VariantInit(&v);
        return SUCCEEDED(face->get_accState(rwtest::AccessibleChild(child), &v)) && V_VT(&v) == VT_I4 ? V_I4(&v) : -1;
    }
};

// Runs the client on the bar and gives its lines.
std::vector<std::string> RunClient(HWND bar, int commandId, DWORD* exitCode)
{
    return rwtest::RunAccessibleClient(bar, commandId, exitCode);
}

// Must match the client's output character for character, width and height included rather than
// right and bottom. Child 1 in the plain state starts "child 1 role 12 state 3145728 loc", since
// 0x300000 prints in decimal.
std::string Line(const char* head, LONG child, LONG role, LONG state, const CRect& rc, const std::string& name)
{
    std::ostringstream out;
    out << head << " " << child << " role " << role << " state " << state << " loc " << rc.left << " " << rc.top << " "
        << rc.Width() << " " << rc.Height() << " name " << name;
    return out.str();
}
} // namespace

// The expected lines are worked out in this process from the bar's own geometry and compared as a
// whole list, so a missing, extra or reordered line fails too.
TEST(CommandBarAccessibleTest, AClientInAnotherProcessReadsTheBarsControls)
{
    AccessibleBar f;
    DWORD exitCode = 0;
    const std::vector<std::string> lines = RunClient(f.host.bar->GetSafeHwnd(), kExitId, &exitCode);
    ASSERT_EQ(0u, exitCode);

    const CRect window = f.WindowRect();
    // Moves a control's rectangle to screen coordinates, which the client reports. Adding the
    // window's corner is right only while the client area starts at that corner.
    auto controlRect = [&](int index) {
        CRect rc = f.host.bar->GetControl(index)->GetRect();
        rc.OffsetRect(window.TopLeft());
        return rc;
    };
    // What a hit test at the centre of a rectangle finds: the control there, or the bar.
    auto hitAt = [&](const CRect& rc) {
        // Halves width and height as integers just as the client does, so both test the same
        // pixel.
        CPoint pt(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2);
        ::ScreenToClient(f.host.bar->GetSafeHwnd(), &pt);
        CWVPControl* control = f.host.bar->GetControls()->HitTest(pt);
        if (!control)
            return std::string("self");
        BSTR name = nullptr;
        control->GetAccessibleName(rwtest::AccessibleChild(0), &name);
        std::string text = rwtest::Utf8(name);
        ::SysFreeString(name);
        // The client writes a tab as a backslash and "t", so a name with a shortcut needs the same
        // treatment before comparing.
        std::string escaped;
        for (char c : text)
            escaped += c == '\t' ? std::string("\\t") : std::string(1, c);
        return "control " + escaped;
    };
    // Ten lines: the count, a child and a hit line for each id from 0 to 3, then the object by
    // command id. Names lose their "&", and the shortcut follows a tab.
    const std::vector<std::string> expected = {
        "count 3",
        Line("child", 0, kRoleToolBar, 0, window, "Standard"),
        "hit 0 " + hitAt(window),
        Line("child", 1, kRoleMenuItem, kChildState, controlRect(0), "Open\\tCtrl+O"),
        "hit 1 control Open\\tCtrl+O",
        Line("child", 2, kRoleMenuItem, kSelectedState, controlRect(1), "Save"),
        "hit 2 control Save",
        Line("child", 3, kRoleMenuItem, kChildState, controlRect(2), "Exit"),
        "hit 3 control Exit",
        "byid role " + std::to_string(kRolePushButton) + " name Exit",
    };
    EXPECT_EQ(expected, lines);
}

TEST(CommandBarAccessibleTest, GetObjectAnswersTheBarOrAControlByObjectId)
{
    AccessibleBar f;
    IUnknown* control = f.host.bar->GetControls()->FindControlById(kSaveId)->GetInterface(&IID_IAccessible);
    // In a 64-bit build OBJID_CLIENT arrives either as 0x00000000FFFFFFFC or as
    // 0xFFFFFFFFFFFFFFFC, and both forms must reach the bar.
    struct Case
    {
        const char* what;
        LPARAM lParam;
        IUnknown* expected; // null: default processing, no object
    } cases[] = {
        {"client id as a 32-bit value", LPARAM(DWORD(OBJID_CLIENT)), f.face},
        {"client id sign-extended", LPARAM(LONG(OBJID_CLIENT)), f.face},
        {"menu id", LPARAM(DWORD(OBJID_MENU)), f.face},
        {"a control's command id", LPARAM(kSaveId), control},
        {"an id no control has", LPARAM(4321), nullptr},
        {"the window id", LPARAM(DWORD(OBJID_WINDOW)), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const LRESULT result = ::SendMessageW(f.host.bar->GetSafeHwnd(), WM_GETOBJECT, 0, c.lParam);
        if (!c.expected)
        {
            EXPECT_EQ(0, result);
            continue;
        }
        ASSERT_GT(result, 0);
        IAccessible* object = nullptr;
        // Turns the message result into an interface pointer with a reference of its own, hence
        // the Release below. Within one process it is the original pointer, so it can be compared
        // directly.
        ASSERT_EQ(S_OK, ::ObjectFromLresult(result, IID_IAccessible, 0, (void**)&object));
        EXPECT_EQ(static_cast<IUnknown*>(object), c.expected);
        object->Release();
    }
}

TEST(CommandBarAccessibleTest, ChildIdsOutOfRangeAndAHiddenBar)
{
    AccessibleBar f;
    // For names, 0 and -1 both mean the bar, 1 to 3 are the controls, and the ids just past each
    // end are refused.
    struct NameCase
    {
        LONG child;
        HRESULT hr;
        const char* name;
    } names[] = {{0, S_OK, "Standard"}, {-1, S_OK, "Standard"}, {1, S_OK, "Open\tCtrl+O"},
                 {3, S_OK, "Exit"},     {4, E_INVALIDARG, ""},  {-2, E_INVALIDARG, ""}};
    for (const NameCase& c : names)
    {
        HRESULT hr = S_OK;
        EXPECT_EQ(c.name, f.Name(c.child, &hr)) << c.child;
        EXPECT_EQ(c.hr, hr) << c.child;
    }
    VARIANT role;
    ::VariantInit(&role);
    // Unlike the name, the role is refused for -1.
    EXPECT_EQ(E_INVALIDARG, f.face->get_accRole(rwtest::AccessibleChild(-1), &role));
    EXPECT_EQ(E_INVALIDARG, f.face->get_accRole(rwtest::AccessibleChild(4), &role));
    // Starts as a non-null dummy so that the null check proves the call wrote the pointer. An id
    // out of range succeeds with no object.
    IDispatch* child = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(S_OK, f.face->get_accChild(rwtest::AccessibleChild(4), &child));
    EXPECT_EQ(nullptr, child);
    ASSERT_EQ(S_OK, f.face->get_accChild(rwtest::AccessibleChild(2), &child));
    EXPECT_EQ(f.host.bar->GetControl(1)->GetIDispatch(FALSE), child);
    // get_accChild hands out a reference, while GetIDispatch(FALSE) adds none, so one Release
    // balances the pair.
    child->Release();

    // An out-of-range child is located as the bar; a point outside the bar finds nothing.
    LONG x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(S_OK, f.face->accLocation(&x, &y, &w, &h, rwtest::AccessibleChild(9)));
    const CRect window = f.WindowRect();
    EXPECT_EQ(CRect(x, y, x + w, y + h), window);
    // Left uninitialised on purpose of the check below: the call itself must set it to VT_EMPTY on
    // a miss.
    VARIANT hit;
    EXPECT_EQ(S_FALSE, f.face->accHitTest(window.right + 5, window.top, &hit));
    EXPECT_EQ(VT_EMPTY, V_VT(&hit));

    // Indexed by child id: the bar first, then the three controls with "Save" selected at 2.
    // Showing the bar again must bring back exactly these values.
    const LONG visible[] = {0, kChildState, kSelectedState, kChildState};
    ::ShowWindow(f.host.bar->GetSafeHwnd(), SW_HIDE);
    for (LONG i = 0; i < 4; ++i)
        EXPECT_EQ(visible[i] | kInvisible, f.State(i)) << i;
    ::ShowWindow(f.host.bar->GetSafeHwnd(), SW_SHOW);
    for (LONG i = 0; i < 4; ++i)
        EXPECT_EQ(visible[i], f.State(i)) << i;
}

TEST(CommandBarAccessibleTest, APopupBarsParentIsItsControl)
{
    AccessibleBar f;
    CWVPControlPopup* file = static_cast<CWVPControlPopup*>(f.host.Add(wvpControlPopup, 0, L"&File"));
    CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(f.host.manager);
    IAccessible* popupFace = static_cast<IAccessible*>(popup->GetInterface(&IID_IAccessible));
    IDispatch* parent = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(E_FAIL, popupFace->get_accParent(&parent)) << "no control opens it yet";
    EXPECT_EQ(nullptr, parent);
    // This link gives the popup its parent; before it, get_accParent fails and clears the pointer.
    file->SetCommandBar(popup);
    ASSERT_EQ(S_OK, popupFace->get_accParent(&parent));
    EXPECT_EQ(file->GetIDispatch(FALSE), parent);
    parent->Release();
    VARIANT role;
    ASSERT_EQ(S_OK, popupFace->get_accRole(rwtest::AccessibleChild(0), &role));
    EXPECT_EQ(LONG(ROLE_SYSTEM_MENUPOPUP), V_I4(&role));
    // Ends the test's hold on the popup, so popupFace must not be used after this.
    popup->InternalRelease();

    // A docked bar's parent is the system's standard object of the bar's window.
    ASSERT_EQ(S_OK, f.face->get_accParent(&parent));
    // Asking the parent for its window shows which window the system's object stands for.
    IOleWindow* window = nullptr;
    ASSERT_EQ(S_OK, parent->QueryInterface(IID_IOleWindow, (void**)&window));
    HWND hwnd = nullptr;
    EXPECT_EQ(S_OK, window->GetWindow(&hwnd));
    EXPECT_EQ(f.host.bar->GetSafeHwnd(), hwnd);
    window->Release();
    parent->Release();
}

TEST(CommandBarAccessibleTest, SelectingAControlMakesTheBarTrackWithIt)
{
    AccessibleBar f;
    // Undoes the fixture's selection, so that the selection seen later can only come from
    // accSelect.
    f.host.bar->SetSelected(-1);
    IAccessible* exit = static_cast<IAccessible*>(f.host.bar->GetControl(2)->GetInterface(&IID_IAccessible));
    // A control has no children, so only child 0 is accepted, and a refused call must not start
    // tracking.
    EXPECT_EQ(E_INVALIDARG, exit->accSelect(SELFLAG_TAKEFOCUS, rwtest::AccessibleChild(1)));
    EXPECT_EQ(0, f.host.bar->GetTrackingMode());
    ASSERT_EQ(S_OK, exit->accSelect(SELFLAG_TAKEFOCUS, rwtest::AccessibleChild(0)));
    EXPECT_NE(0, f.host.bar->GetTrackingMode());
    EXPECT_EQ(2, f.host.bar->GetSelected());
    EXPECT_EQ(kSelectedState, f.State(3)) << "the bar reports the control selected";
    // Ends tracking before the fixture destroys the bar.
    f.host.bar->SetTrackingMode(0);
    EXPECT_EQ(0, f.host.bar->GetTrackingMode());
}
