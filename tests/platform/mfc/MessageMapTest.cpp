// Message maps: every kind of entry reaches its handler with its parameters unpacked, ranges and
// registered messages included; notifications are reflected to the controls that sent them;
// a handler that throws is contained and the window keeps working.
#include "RwTest.h"

#include <set>
#include <stdexcept>

#include "MfcTestApp.h"
#include "platform/mfc/ThreadState.h"

namespace
{
const UINT kPrivateMessage = WM_APP + 7;
// The value is handed out by the system at run time, so it cannot be a compile-time constant like
// its neighbours. That is why the map lists it with ON_REGISTERED_MESSAGE and not ON_MESSAGE.
const UINT kRegisteredMessage = ::RegisterWindowMessageW(L"RwMessageMapTest");
const UINT kThrowingMessage = WM_APP + 9;
const UINT kFrameworkThrowMessage = WM_APP + 10;

const UINT ID_COMMAND = 100;
// Both ends belong to the range: 200 and 210 reach OnRange, while 211 finds no entry.
const UINT ID_RANGE_FIRST = 200;
const UINT ID_RANGE_LAST = 210;
// This id has two entries in the map of CProbe, a declining one followed by a plain one.
const UINT ID_DECLINED = 300;
const UINT ID_BUTTON = 400;
const UINT ID_EDIT = 401;
const UINT ID_REFLECTING_BUTTON = 402;
const UINT ID_NOTIFIER = 403;
const UINT ID_STATIC = 404;
const UINT ID_OWNERDRAW = 405;

// Shared by the handlers of every class here and by the tests. Expectations compare the whole
// text, so a line left behind by one step would spoil the next comparison.
CString g_log;

// Takes a printf-style format and appends one line. The separator goes in only when something is
// already there, so two calls give "size 0 120 80|base size 0 120 80" and a single call gives no
// bar at all.
void Log(LPCWSTR format, ...)
{
    CString line;
    va_list args;
    va_start(args, format);
    line.FormatV(format, args);
    va_end(args);
    if (!g_log.IsEmpty())
        g_log += L"|";
    g_log += line;
}

// Reading also empties the log, so each check sees what happened since the previous one. Narrow
// works through a buffer of 512 bytes, so a log between two calls has to stay shorter than that.
std::string TakeLog()
{
    std::string text = Narrow(g_log);
    g_log.Empty();
    return text;
}

// A button that takes its own clicks and an owner-draw request back from its parent.
class CReflectingButton : public CButton
{
  public:
    afx_msg void OnReflectedClick()
    {
        Log(L"reflected click");
    }
    // The returned brush travels back through the parent as the result of its WM_CTLCOLOR message.
    // A stock brush needs no owner and no deletion, so it can be handed out on every call.
    afx_msg HBRUSH CtlColor(CDC*, UINT type)
    {
        Log(L"reflected ctlcolor %u", type);
        return (HBRUSH)::GetStockObject(WHITE_BRUSH);
    }
    // This is a virtual function and has no map entry. It is reached when the parent receives
    // WM_DRAWITEM and passes the request back to the control.
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        Log(L"drawitem %u", item->CtlID);
    }
    DECLARE_MESSAGE_MAP()
};

// The plain reflecting form has a void handler that cannot decline, so a click taken here does not
// go on to the parent.
BEGIN_MESSAGE_MAP(CReflectingButton, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

// A child that answers its parent's WM_NOTIFY itself (code 1 taken, code 2 declined).
class CNotifier : public CWnd
{
  public:
    // The value written to result becomes the return value of the WM_NOTIFY message, which lets a
    // test see that the child's answer got back to the sender.
    afx_msg void OnReflectedNotify(NMHDR* header, LRESULT* result)
    {
        Log(L"reflected notify %d", (int)header->code);
        *result = 77;
    }
    // Returning FALSE declines the notification, and the parent's own map is then searched for it.
    afx_msg BOOL OnReflectedNotifyEx(NMHDR* header, LRESULT*)
    {
        Log(L"reflected notify ex %d declined", (int)header->code);
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

// The codes 1 and 2 are positive while the NM_ codes of the common controls are negative, so these
// entries answer just the notifications the tests make up.
BEGIN_MESSAGE_MAP(CNotifier, CWnd)
ON_NOTIFY_REFLECT(1, OnReflectedNotify)
ON_NOTIFY_REFLECT_EX(2, OnReflectedNotifyEx)
END_MESSAGE_MAP()

// A grandchild that wants to hear of colour changes.
class CColourChild : public CWnd
{
  public:
    afx_msg void OnSysColorChange()
    {
        Log(L"child syscolorchange");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourChild, CWnd)
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

class CProbeBase : public CWnd
{
  public:
    // CProbe has its own WM_SIZE entry, which is found first, so for a probe this runs through the
    // explicit call in CProbe::OnSize.
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        Log(L"base size %u %d %d", type, cx, cy);
    }
    afx_msg void OnBaseOnly()
    {
        Log(L"base command");
    }
    DECLARE_MESSAGE_MAP()
};

// Command 101 has no entry in the derived map. Sending it to a CProbe therefore shows that the
// search goes on along the chain to the base map.
BEGIN_MESSAGE_MAP(CProbeBase, CWnd)
ON_WM_SIZE()
ON_COMMAND(ID_COMMAND + 1, OnBaseOnly)
END_MESSAGE_MAP()

class CProbe : public CProbeBase
{
  public:
    CButton m_button;
    CEdit m_edit;
    CReflectingButton m_reflecting;
    CNotifier m_notifier;
    CStatic m_static;
    CReflectingButton m_ownerDraw;

    // Runs inside CreateEx of the probe, so the children exist by the time creation returns to the
    // test. Returning 0 lets creation go on; -1 would make it fail.
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        // Logged before any child is made, so this text is at the very start of the log whatever
        // the rest of the creation adds behind it.
        Log(L"create %s", cs->lpszName);
        // The children all share this box and lie on top of each other. That does not matter for
        // messages sent straight to a handle, but a test that goes by position has to move its
        // control away first.
        CRect box(0, 0, 50, 20);
        // WS_CHILD is missing from these styles because Create adds it.
        m_button.Create(L"b", BS_PUSHBUTTON | WS_VISIBLE, box, this, ID_BUTTON);
        m_edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, box, this, ID_EDIT);
        m_reflecting.Create(L"r", BS_PUSHBUTTON | WS_VISIBLE, box, this, ID_REFLECTING_BUTTON);
        m_notifier.Create(nullptr, L"n", WS_VISIBLE, box, this, ID_NOTIFIER);
        m_static.Create(L"s", WS_VISIBLE, box, this, ID_STATIC);
        m_ownerDraw.Create(L"o", BS_OWNERDRAW | WS_VISIBLE, box, this, ID_OWNERDRAW);
        return 0;
    }
    // The base handler is called by hand, since a message stops at the first matching entry. The
    // derived line is logged before the base line, and the expected text relies on that order.
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        Log(L"size %u %d %d", type, cx, cy);
        CProbeBase::OnSize(type, cx, cy);
    }
    afx_msg void OnLButtonDown(UINT flags, CPoint p)
    {
        Log(L"lbuttondown %u %d %d", flags, p.x, p.y);
    }
    // The TRUE returned here comes back as the result of the message. The delta is signed: -120 is
    // one notch towards the user.
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint p)
    {
        Log(L"wheel %u %d %d %d", flags, delta, p.x, p.y);
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags)
    {
        Log(L"keydown %u %u %u", key, repeat, flags);
    }
    afx_msg void OnTimer(UINT_PTR id)
    {
        Log(L"timer %u", (UINT)id);
    }
    afx_msg void OnSysColorChange()
    {
        Log(L"syscolorchange");
    }
    // The return values 11 here and 22 in OnRegistered differ so that a test can tell from the
    // result alone which handler answered.
    afx_msg LRESULT OnPrivate(WPARAM w, LPARAM l)
    {
        Log(L"private %d %d", (int)w, (int)l);
        return 11;
    }
    afx_msg LRESULT OnRegistered(WPARAM w, LPARAM)
    {
        Log(L"registered %d", (int)w);
        return 22;
    }
    // Throws a standard exception by value, in contrast to OnFrameworkThrow, which throws a
    // framework exception as a pointer. Containment has to cope with both kinds.
    afx_msg LRESULT OnThrow(WPARAM, LPARAM)
    {
        throw std::runtime_error("handler failure");
    }
    // No return statement is needed because the call throws and does not come back.
    afx_msg LRESULT OnFrameworkThrow(WPARAM, LPARAM)
    {
        AfxThrowNotSupportedException();
    }
    afx_msg void OnCommand100()
    {
        Log(L"command");
    }
    afx_msg void OnRange(UINT id)
    {
        Log(L"range %u", id);
    }
    // FALSE means "not handled", so the search continues with the next entry for the same id,
    // which is OnDeclinedFallback.
    afx_msg BOOL OnDeclined(UINT id)
    {
        Log(L"declined %u", id);
        return FALSE;
    }
    afx_msg void OnDeclinedFallback()
    {
        Log(L"fallback");
    }
    afx_msg void OnUpdateCommand(CCmdUI* ui)
    {
        Log(L"update %u", ui->m_nID);
    }
    afx_msg void OnButtonClicked()
    {
        Log(L"button clicked");
    }
    afx_msg void OnEditChange()
    {
        Log(L"edit change");
    }
    // The code is unsigned in the header but logged as a signed number, so NM_CLICK reads as -2.
    afx_msg void OnNotifyCode(NMHDR* header, LRESULT* result)
    {
        Log(L"notify %d from %u", (int)header->code, (UINT)header->idFrom);
        *result = 5;
    }
    afx_msg void OnNotifyRange(UINT id, NMHDR*, LRESULT*)
    {
        Log(L"notify range %u", id);
    }
    afx_msg BOOL OnNotifyEx(UINT id, NMHDR* header, LRESULT*)
    {
        Log(L"notify ex %u %d", id, (int)header->code);
        return TRUE;
    }
    // Runs for code 2 of the notifier after CNotifier::OnReflectedNotifyEx has declined it. Code 1
    // has no entry in this map.
    afx_msg void OnReflectDeclinedParent(NMHDR*, LRESULT*)
    {
        Log(L"parent got declined notify");
    }

    DECLARE_MESSAGE_MAP()
};

// The order of entries counts where an id appears twice: ON_COMMAND_EX for ID_DECLINED must stand
// before ON_COMMAND, because the plain entry would end the search and the declining handler would
// not be asked.
BEGIN_MESSAGE_MAP(CProbe, CProbeBase)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_TIMER()
ON_WM_SYSCOLORCHANGE()
ON_MESSAGE(kPrivateMessage, OnPrivate)
ON_REGISTERED_MESSAGE(kRegisteredMessage, OnRegistered)
ON_MESSAGE(kThrowingMessage, OnThrow)
ON_MESSAGE(kFrameworkThrowMessage, OnFrameworkThrow)
ON_COMMAND(ID_COMMAND, OnCommand100)
ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
ON_COMMAND_EX(ID_DECLINED, OnDeclined)
ON_COMMAND(ID_DECLINED, OnDeclinedFallback)
ON_UPDATE_COMMAND_UI(ID_COMMAND, OnUpdateCommand)
ON_BN_CLICKED(ID_BUTTON, OnButtonClicked)
ON_EN_CHANGE(ID_EDIT, OnEditChange)
ON_NOTIFY(NM_CLICK, ID_STATIC, OnNotifyCode)
ON_NOTIFY_RANGE(NM_DBLCLK, ID_RANGE_FIRST, ID_RANGE_LAST, OnNotifyRange)
ON_NOTIFY_EX(NM_RCLICK, ID_STATIC, OnNotifyEx)
ON_NOTIFY(2, ID_NOTIFIER, OnReflectDeclinedParent)
END_MESSAGE_MAP()

// Entries of the less common messages, each logging its unpacked parameters.
class CMoreEntries : public CWnd
{
  public:
    // ON_MESSAGE_VOID drops both parameters and the sender gets 0, even though the test sends 1
    // and 2.
    afx_msg void OnVoid()
    {
        Log(L"void");
    }
    afx_msg void OnNcRButtonDblClk(UINT hit, CPoint p)
    {
        Log(L"nc r dbl %u %d %d", hit, p.x, p.y);
    }
    afx_msg void OnNcMButtonDown(UINT hit, CPoint p)
    {
        Log(L"nc m down %u %d %d", hit, p.x, p.y);
    }
    afx_msg void OnNcMButtonUp(UINT hit, CPoint p)
    {
        Log(L"nc m up %u %d %d", hit, p.x, p.y);
    }
    afx_msg void OnNcMButtonDblClk(UINT hit, CPoint p)
    {
        Log(L"nc m dbl %u %d %d", hit, p.x, p.y);
    }
    // The handle is a made-up number that serves as a recognisable result. It must not be used for
    // drawing.
    afx_msg HCURSOR OnQueryDragIcon()
    {
        Log(L"drag icon");
        return (HCURSOR)0x1234;
    }
    // Logs comparisons instead of pointers, so the expected text does not depend on the addresses
    // of the objects.
    afx_msg void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated)
    {
        Log(L"mdi %d %d %d", activate, activated == this, deactivated == this);
    }
    // Both values come from wParam, the action in its low word and the flags in its high word.
    afx_msg void OnUpdateUIState(UINT action, UINT flags)
    {
        Log(L"uistate %u %u", action, flags);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMoreEntries, CWnd)
ON_MESSAGE_VOID(kPrivateMessage, OnVoid)
ON_WM_NCRBUTTONDBLCLK()
ON_WM_NCMBUTTONDOWN()
ON_WM_NCMBUTTONUP()
ON_WM_NCMBUTTONDBLCLK()
ON_WM_QUERYDRAGICON()
ON_WM_MDIACTIVATE()
ON_WM_UPDATEUISTATE()
END_MESSAGE_MAP()

// A control that keeps its own state when its parent updates the dialog controls.
class CSelfUpdating : public CButton
{
  public:
    // Enable acts on the control that the CCmdUI stands for, which here is this button itself.
    afx_msg void OnUpdateSelf(CCmdUI* ui)
    {
        Log(L"self update %u", ui->m_nID);
        ui->Enable(FALSE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfUpdating, CButton)
ON_UPDATE_COMMAND_UI_REFLECT(OnUpdateSelf)
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test
{
  protected:
    CProbe* m_probe = nullptr;

    // TestApp has to come first, because it binds the application object to the process before any
    // window is made. The log is emptied at the end so that the tests don't see the lines of the
    // creation.
    void SetUp() override
    {
        TestApp();
        m_probe = new CProbe;
        ASSERT_TRUE(m_probe->CreateEx(0, AfxRegisterWndClass(0), L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                      nullptr));
        TakeLog();
    }
    // The window is destroyed while its object is still whole. The probe does not delete itself
    // when its window goes, so the delete here is the single one.
    void TearDown() override
    {
        m_probe->DestroyWindow();
        delete m_probe;
    }

    // SendMessage returns after the handler has finished, so the result and the log can be checked
    // at once without running a message loop.
    LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0)
    {
        return ::SendMessageW(m_probe->m_hWnd, message, w, l);
    }
    // The header can live on the stack because the message is sent and not posted. The id goes
    // into both wParam and the header, as a real control would send it.
    LRESULT Notify(HWND from, UINT id, int code)
    {
        NMHDR header = {from, id, (UINT)code};
        return Send(WM_NOTIFY, id, (LPARAM)&header);
    }
};

TEST_F(MessageMapTest, CreationMessagesReachTheObjectThroughTheHook)
{
    // A second probe, made here because SetUp has already thrown away the log of the first.
    CProbe probe;
    ASSERT_TRUE(
        probe.CreateEx(0, AfxRegisterWndClass(0), L"second", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    // Just the first 13 characters are compared, the length of "create second", since later
    // messages of the creation, such as the first WM_SIZE, may log behind them.
    EXPECT_EQ("create second", TakeLog().substr(0, 13));
    EXPECT_EQ(&probe, CWnd::FromHandlePermanent(probe.m_hWnd));
    probe.DestroyWindow();
    // Destroying the window also detaches the object from it, so the handle in the object is null
    // again.
    EXPECT_EQ(nullptr, probe.m_hWnd);
}

TEST_F(MessageMapTest, WindowMessagesAreUnpackedForTheirHandlers)
{
    struct Case
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // Compared with a std::string, so the check is on the characters and not on the pointer.
        const char* log;
        LRESULT result;
    };
    // The negative coordinates and the wheel delta show that 16-bit halves keep their sign: -5
    // must not become 65531. In the key case the low word 3 is the repeat count and the high word
    // 0x3C gives the flags, 60; VK_F2 is 113.
    const Case cases[] = {
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), "size 0 120 80|base size 0 120 80", 0},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 7), "lbuttondown 1 -5 7", 0},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, (WORD)-120), MAKELPARAM(10, 20), "wheel 4 -120 10 20", TRUE},
        {WM_KEYDOWN, VK_F2, MAKELPARAM(3, 0x3C), "keydown 113 3 60", 0},
        {WM_TIMER, 42, 0, "timer 42", 0},
        {kPrivateMessage, 3, -4, "private 3 -4", 11},
        {kRegisteredMessage, 9, 0, "registered 9", 22},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.result, Send(c.message, c.wParam, c.lParam)) << c.log;
        EXPECT_EQ(c.log, TakeLog());
    }
}

TEST_F(MessageMapTest, LessCommonEntriesUnpackTheirParameters)
{
    CMoreEntries wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"more", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    // A second window with a permanent object, needed so that the MDI cases have another window to
    // name.
    HWND other = m_probe->m_hWnd;
    struct Case
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* log;
        LRESULT result;
    };
    // The hit codes show up as numbers: HTCAPTION 2, HTLEFT 10, HTRIGHT 11, HTTOP 12. For
    // WM_MDIACTIVATE, wParam names the window losing activation and lParam the one gaining it, so
    // the first case makes wnd the activated one and logs "mdi 1 1 0", and the second swaps them.
    const Case cases[] = {
        {kPrivateMessage, 1, 2, "void", 0},
        {WM_NCRBUTTONDBLCLK, HTCAPTION, MAKELPARAM(3, -4), "nc r dbl 2 3 -4", 0},
        {WM_NCMBUTTONDOWN, HTLEFT, MAKELPARAM(5, 6), "nc m down 10 5 6", 0},
        {WM_NCMBUTTONUP, HTRIGHT, MAKELPARAM(-7, 8), "nc m up 11 -7 8", 0},
        {WM_NCMBUTTONDBLCLK, HTTOP, MAKELPARAM(9, 10), "nc m dbl 12 9 10", 0},
        {WM_QUERYDRAGICON, 0, 0, "drag icon", 0x1234},
        {WM_MDIACTIVATE, (WPARAM)other, (LPARAM)wnd.m_hWnd, "mdi 1 1 0", 0},
        {WM_MDIACTIVATE, (WPARAM)wnd.m_hWnd, (LPARAM)other, "mdi 0 0 1", 0},
        {WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0, "uistate 2 1", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.result, wnd.SendMessage(c.message, c.wParam, c.lParam)) << c.log;
        EXPECT_EQ(c.log, TakeLog());
    }
    // The object is local, so its window is taken down before it goes out of scope.
    wnd.DestroyWindow();
}

TEST_F(MessageMapTest, AControlWithAReflectedUpdateHandlerUpdatesItself)
{
    CSelfUpdating self;
    // The button deliberately gets the id 100, for which the probe has an update handler too. If
    // the request reached the parent, "update 100" would turn up in the log.
    ASSERT_TRUE(self.Create(L"self", BS_PUSHBUTTON | WS_VISIBLE, CRect(0, 0, 10, 10), m_probe, ID_COMMAND));
    // TRUE also asks for controls without a command handler to be disabled.
    m_probe->UpdateDialogControls(m_probe, TRUE);
    // The control answered for itself: the parent's update handler for the same id was not asked.
    EXPECT_EQ("self update 100", TakeLog());
    // The probe does have a command entry for 100, so the missing-handler rule would leave this
    // button enabled. It is the button's own Enable(FALSE) that turned it off.
    EXPECT_FALSE(self.IsWindowEnabled());
    self.DestroyWindow();
}

TEST_F(MessageMapTest, CommandsFindTheirEntriesIncludingRangesAndDecliningHandlers)
{
    struct Case
    {
        UINT id;
        const char* log;
    };
    // Covers both ends of the range and the id just past it, 211, where an empty log is expected.
    // For 300 the declining handler logs first and the plain entry after it.
    const Case cases[] = {
        {ID_COMMAND, "update 100|command"}, // a menu command asks its update handler first
        {ID_COMMAND + 1, "base command"},       {ID_RANGE_FIRST, "range 200"},
        {ID_RANGE_LAST, "range 210"},           {ID_RANGE_LAST + 1, ""},
        {ID_DECLINED, "declined 300|fallback"},
    };
    for (const Case& c : cases)
    {
        // A zero lParam and a zero high word mark the command as coming from a menu and not from a
        // control.
        Send(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(c.log, TakeLog()) << c.id;
    }

    // Update requests reach only update handlers; a handler's existence can be asked without a call.
    CCmdUI ui;
    ui.m_nID = ID_COMMAND;
    // The same id has a command entry and an update entry; the code passed in decides between
    // them, and the CCmdUI goes along as the extra argument.
    EXPECT_TRUE(m_probe->OnCmdMsg(ID_COMMAND, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_EQ("update 100", TakeLog());
    AFX_CMDHANDLERINFO info = {};
    // With an info structure supplied, the call fills in who would handle the command and does not
    // run the handler. 203 lies inside the range, so the probe is named as the target.
    EXPECT_TRUE(m_probe->OnCmdMsg(ID_RANGE_FIRST + 3, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(m_probe, info.pTarget);
    EXPECT_FALSE(m_probe->OnCmdMsg(ID_RANGE_LAST + 1, CN_COMMAND, nullptr, &info));
    // An empty log proves that neither of the two queries ran a handler.
    EXPECT_EQ("", TakeLog());
}

TEST_F(MessageMapTest, ControlNotificationsReachTheParentAndReflectedOnesTheControl)
{
    // BM_CLICK makes the button go through a real click, so the BN_CLICKED notification comes from
    // the control itself and not from the test.
    m_probe->m_button.SendMessage(BM_CLICK);
    EXPECT_EQ("button clicked", TakeLog());

    // A single-line edit control tells its parent of a change of text made by program as well as
    // one made by typing.
    m_probe->m_edit.SetWindowText(L"typed");
    EXPECT_EQ("edit change", TakeLog());

    // The reflecting button takes its own click; the parent never sees it.
    m_probe->m_reflecting.SendMessage(BM_CLICK);
    EXPECT_EQ("reflected click", TakeLog());

    EXPECT_EQ(5, Notify(m_probe->m_static.m_hWnd, ID_STATIC, NM_CLICK));
    EXPECT_EQ("notify -2 from 404", TakeLog());
    // The static control's own id is 404, yet the range entry for 202 is expected to answer: the
    // id carried by the message chooses the entry, not the one of the sending window.
    Notify(m_probe->m_static.m_hWnd, ID_RANGE_FIRST + 2, NM_DBLCLK);
    EXPECT_EQ("notify range 202", TakeLog());
    Notify(m_probe->m_static.m_hWnd, ID_STATIC, NM_RCLICK);
    EXPECT_EQ("notify ex 404 -5", TakeLog());

    // A reflected notification handled by the child gives its result; a declined one goes on to the parent.
    EXPECT_EQ(77, Notify(m_probe->m_notifier.m_hWnd, ID_NOTIFIER, 1));
    EXPECT_EQ("reflected notify 1", TakeLog());
    // The log must show both steps in order, the child's refusal and then the parent's handler.
    Notify(m_probe->m_notifier.m_hWnd, ID_NOTIFIER, 2);
    EXPECT_EQ("reflected notify ex 2 declined|parent got declined notify", TakeLog());
}

TEST_F(MessageMapTest, ColourAndOwnerDrawMessagesAreReflectedToTheControl)
{
    HDC dc = ::GetDC(m_probe->m_hWnd);
    // wParam carries the device context and lParam the control that is asked. The handler logs 3,
    // the value of CTLCOLOR_BTN, although the message sent was WM_CTLCOLORBTN.
    LRESULT brush = Send(WM_CTLCOLORBTN, (WPARAM)dc, (LPARAM)m_probe->m_reflecting.m_hWnd);
    EXPECT_EQ((LRESULT)::GetStockObject(WHITE_BRUSH), brush);
    EXPECT_EQ("reflected ctlcolor 3", TakeLog());

    // Filled in by hand in place of the system's own request. Fields that are not set stay zero.
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = ID_OWNERDRAW;
    item.hwndItem = m_probe->m_ownerDraw.m_hWnd;
    item.hDC = dc;
    EXPECT_EQ(TRUE, Send(WM_DRAWITEM, ID_OWNERDRAW, (LPARAM)&item));
    EXPECT_EQ("drawitem 405", TakeLog());
    ::ReleaseDC(m_probe->m_hWnd, dc);
}

// Kept apart from g_log because the plain window procedure counts its messages and does not log
// them.
int g_plainColourChanges = 0;
LRESULT CALLBACK PlainChildProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOLORCHANGE)
        ++g_plainColourChanges;
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

TEST_F(MessageMapTest, SystemColourChangesReachChildWindows)
{
    CColourChild child;
    // The child sits inside the reflecting button, which makes it a grandchild of the probe.
    // Reaching it takes more than a pass over the direct children.
    ASSERT_TRUE(child.Create(nullptr, L"c", WS_VISIBLE, CRect(0, 0, 10, 10), &m_probe->m_reflecting, 999));
    // A child without a framework object (a common control, say) hears of it too.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PlainChildProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RwPlainColourChild";
    ::RegisterClassW(&wc);
    // Placed one level deeper still, under the colour child, and without a framework object, so a
    // walk that stopped at windows with objects would miss it.
    HWND plain =
        ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD, 0, 0, 5, 5, child.m_hWnd, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, plain);
    g_plainColourChanges = 0;
    Send(WM_SYSCOLORCHANGE);
    // Descendants hear of the change before the probe's own handler runs. That handler just logs
    // and does not call its base, so passing the message down does not depend on it.
    EXPECT_EQ("child syscolorchange|syscolorchange", TakeLog());
    // Exactly one: the window lies below both the probe and the colour child but must not be told
    // twice.
    EXPECT_EQ(1, g_plainColourChanges);
    ::DestroyWindow(plain);
}

TEST_F(MessageMapTest, GrayControlColoursSetTheBackgroundOnlyWhereAControlTakesIt)
{
    // A memory context is enough, since the test reads back its colours and draws nothing.
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The background colour is expected to be taken from this brush, hence a solid one with a
    // colour found nowhere else in the test.
    HBRUSH gray = ::CreateSolidBrush(RGB(1, 2, 3));
    // The two differ in style alone: the list of a drop-down with an edit field takes the colours,
    // the list of a pure drop-down list does not.
    CComboBox dropDown, dropList;
    ASSERT_TRUE(dropDown.Create(CBS_DROPDOWN | WS_VISIBLE, CRect(0, 0, 50, 80), m_probe, 901));
    ASSERT_TRUE(dropList.Create(CBS_DROPDOWNLIST | WS_VISIBLE, CRect(0, 0, 50, 80), m_probe, 902));
    struct Case
    {
        HWND control;
        UINT type;
        HBRUSH brush;
        bool taken;
    };
    const Case cases[] = {
        {m_probe->m_static.m_hWnd, CTLCOLOR_STATIC, gray, true},
        {m_probe->m_button.m_hWnd, CTLCOLOR_BTN, gray, true},
        {m_probe->m_edit.m_hWnd, CTLCOLOR_EDIT, gray, false},
        {nullptr, CTLCOLOR_MSGBOX, gray, false},
        {dropDown.m_hWnd, CTLCOLOR_LISTBOX, gray, true},
        {dropList.m_hWnd, CTLCOLOR_LISTBOX, gray, false},
        {m_probe->m_static.m_hWnd, CTLCOLOR_STATIC, nullptr, false},
    };
    // Both colours are reset in each round, so values left by a case that was taken cannot pass
    // for the result of the next one. For a refused case the reset values must still be there.
    for (const Case& c : cases)
    {
        ::SetBkColor(dc, RGB(9, 9, 9));
        ::SetTextColor(dc, RGB(8, 8, 8));
        EXPECT_EQ(c.taken, CWnd::GrayCtlColor(dc, c.control, c.type, c.brush, RGB(4, 5, 6)) != FALSE) << c.type;
        EXPECT_EQ(c.taken ? RGB(1, 2, 3) : RGB(9, 9, 9), ::GetBkColor(dc)) << c.type;
        EXPECT_EQ(c.taken ? RGB(4, 5, 6) : RGB(8, 8, 8), ::GetTextColor(dc)) << c.type;
    }
    // Without a text colour the window text colour is used.
    EXPECT_TRUE(CWnd::GrayCtlColor(dc, nullptr, CTLCOLOR_DLG, gray, (COLORREF)-1));
    // A colour of -1 stands for "none given".
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), ::GetTextColor(dc));
    // Without a device context there is nothing to set, and the call reports FALSE.
    EXPECT_FALSE(CWnd::GrayCtlColor(nullptr, nullptr, CTLCOLOR_DLG, gray, (COLORREF)-1));
    dropDown.DestroyWindow();
    dropList.DestroyWindow();
    ::DeleteObject(gray);
    ::DeleteDC(dc);
}

TEST_F(MessageMapTest, ToolTipsFollowTheControlUnderTheMouse)
{
    m_probe->EnableToolTips(TRUE);
    // The tip control is kept in the thread's state and not in the window, so it has to be fetched
    // from there.
    CToolTipCtrl* tip = AfxGetThreadState()->m_pToolTip;
    ASSERT_NE(nullptr, tip);

    // Hands a made-up mouse move straight to PreTranslateMessage, which is where tool tips watch
    // the mouse. The position is given in screen coordinates, so the real cursor is not moved.
    auto moveTo = [&](CWnd* over) {
        MSG msg = {};
        msg.hwnd = m_probe->m_hWnd;
        msg.message = WM_MOUSEMOVE;
        CRect r(0, 0, 0, 0);
        if (over)
            over->GetWindowRect(&r);
        else
        {
            m_probe->GetClientRect(&r);
            m_probe->ClientToScreen(&r);
            // Leaves a square of 2 by 2 pixels whose centre is the last pixel inside the client
            // area: with a right edge of 280 the left becomes 278 and the centre 279.
            r.left = r.right - 2; // a corner no control covers
            r.top = r.bottom - 2;
        }
        msg.pt = r.CenterPoint();
        m_probe->PreTranslateMessage(&msg);
    };
    // The new place is 10..50 by 10..30 with its centre at (30, 20). The other children end at y =
    // 20, which no longer belongs to them, so this button alone lies under the point.
    m_probe->m_button.MoveWindow(10, 10, 40, 20);
    moveTo(&m_probe->m_button);
    EXPECT_EQ(1, tip->GetToolCount());
    EXPECT_EQ((INT_PTR)ID_BUTTON, AfxGetThreadState()->m_nLastHit);
    moveTo(nullptr);
    // Leaving the control removes its tool again and sets the last hit back to -1.
    EXPECT_EQ(0, tip->GetToolCount());
    EXPECT_EQ(-1, AfxGetThreadState()->m_nLastHit);
    // Switched off again because the tip state belongs to the thread and would outlast this
    // window.
    m_probe->EnableToolTips(FALSE);
}

TEST_F(MessageMapTest, AThrowingHandlerIsContainedAndTheWindowKeepsWorking)
{
    // A contained failure gives the sender 0. No exception may come out of Send, or the test would
    // end here.
    EXPECT_EQ(0, Send(kThrowingMessage));
    EXPECT_EQ(0, Send(kFrameworkThrowMessage));
    EXPECT_EQ(11, Send(kPrivateMessage, 1, 2));
    EXPECT_EQ("private 1 2", TakeLog());
    // The record of the message being handled was restored after the failure.
    EXPECT_NE(kThrowingMessage, CWnd::GetCurrentMessage()->message);
}
} // namespace

namespace
{
const UINT kVisitMessage = WM_APP + 40;
// Filled by both kinds of window, so one string shows the order across them.
CString g_visits;

// A window's name and a space, as the visits list it.
CString Listed(HWND window)
{
    // Holds 15 characters and the terminator; a longer window name would be cut.
    WCHAR name[16] = {};
    ::GetWindowTextW(window, name, 16);
    // The space closes the name, so a search for "a1 " cannot match the beginning of a longer
    // name.
    return CString(name) + L" ";
}

void Visit(HWND window)
{
    g_visits += Listed(window);
}

// The procedure of windows without a framework object. It answers the visit itself and leaves
// everything else to the system.
LRESULT CALLBACK VisitedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kVisitMessage)
    {
        Visit(window);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A window with a framework object of its own.
class CVisited : public CWnd
{
  protected:
    // Catches the visit before the message map is searched. It must return without calling the
    // base: the subclassed window's former procedure is VisitedProc, which would record the same
    // visit again.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kVisitMessage)
        {
            Visit(m_hWnd);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The names in the order of a walk down the tree, sibling by sibling, each window before its children.
void Walk(HWND parent, const std::set<HWND>* only, CString& names)
{
    // Follows the Z order as it stands, so the expectation does not assume that siblings lie in
    // the order they were made.
    for (HWND child = ::GetTopWindow(parent); child; child = ::GetNextWindow(child, GW_HWNDNEXT))
    {
        if (!only || only->count(child))
            names += Listed(child);
        // Goes down even when the window itself was filtered out. The plain window a is left out
        // of the permanent list, but a1 below it must still be found.
        Walk(child, only, names);
    }
}
} // namespace

TEST_F(MessageMapTest, MessagesToDescendantsReachEveryLevelInTreeOrder)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = VisitedProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RwVisitedWindow";
    ::RegisterClassW(&wc);
    // Without a parent the window becomes a popup, otherwise a child. None is visible, which does
    // not matter for sent messages.
    auto make = [&](const WCHAR* name, HWND parent) {
        return ::CreateWindowExW(0, wc.lpszClassName, name, parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10, parent, nullptr,
                                 wc.hInstance, nullptr);
    };
    // root: a (plain) holding a1 (object) and a2 (plain), b (object) holding b1 (plain) and b2 (object)
    HWND root = make(L"root", nullptr), a = make(L"a", root), b = make(L"b", root);
    HWND a1 = make(L"a1", a), a2 = make(L"a2", a), b1 = make(L"b1", b), b2 = make(L"b2", b);
    ASSERT_TRUE(root && a && b && a1 && a2 && b1 && b2);
    CVisited objects[3];
    // Attaches objects to windows that already exist, which makes them permanent in the
    // framework's handle map.
    ASSERT_TRUE(objects[0].SubclassWindow(a1) && objects[1].SubclassWindow(b) && objects[2].SubclassWindow(b2));
    // The root has no object of its own, so this gives a temporary one, enough to start from.
    CWnd* top = CWnd::FromHandle(root);

    const std::set<HWND> permanent = {a1, b, b2};
    struct Case
    {
        // The four pairs cover each combination. Depth limited to direct children with permanent
        // objects leaves "b " alone; full depth with permanent objects gives a1, b and b2.
        BOOL deep, onlyPermanent;
    } cases[] = {{TRUE, FALSE}, {TRUE, TRUE}, {FALSE, FALSE}, {FALSE, TRUE}};
    for (const Case& c : cases)
    {
        CString expected;
        if (c.deep)
            Walk(root, c.onlyPermanent ? &permanent : nullptr, expected);
        else
            for (HWND child = ::GetTopWindow(root); child; child = ::GetNextWindow(child, GW_HWNDNEXT))
                if (!c.onlyPermanent || permanent.count(child))
                    expected += Listed(child);
        g_visits.Empty();
        top->SendMessageToDescendants(kVisitMessage, 0, 0, c.deep, c.onlyPermanent);
        EXPECT_EQ(Narrow(expected), Narrow(g_visits)) << "deep " << c.deep << ", only permanent " << c.onlyPermanent;
        // An object under a window without one is reached too.
        EXPECT_EQ(c.deep != FALSE, g_visits.Find(L"a1 ") >= 0);
    }
    for (CVisited& object : objects)
        object.UnsubclassWindow();
    ::DestroyWindow(root);
}
