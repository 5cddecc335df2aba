// CWnd: the framework's window object. It binds one window handle through the thread's handle
// map, receives every message through AfxWndProc and its message map, routes commands and
// notifications, reflects notifications back to the controls that sent them, and wraps the
// window operations the rest of the program uses.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/Rect.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/Menu.h"

// Pointers to these types are all this header needs, so forward declarations keep their headers
// out of every file that includes it.
class CFrameWnd;
class CFile;
class COleControlSite;

// The system headers make GetNextWindow a macro, which would rename CWnd's member: a function
// takes its place.
#ifdef GetNextWindow
#undef GetNextWindow
// Inline, so that several source files can include the header without duplicate definitions. It
// makes the same call the macro expanded to, so calls with two arguments keep their meaning.
inline HWND GetNextWindow(HWND hWnd, UINT cmd)
{
    return ::GetWindow(hWnd, cmd);
}
#endif
class CScrollBar;
class CDataExchange;
struct CCreateContext;

// Private messages of the window layer.
const UINT WM_QUERYAFXWNDPROC = 0x0360;  // answered 1 by every window of the framework
const UINT WM_SIZEPARENT = 0x0361;       // frame layout: lParam is an AFX_SIZEPARENTPARAMS
const UINT WM_SETMESSAGESTRING = 0x0362; // status line: wParam a string id or lParam a text
const UINT WM_IDLEUPDATECMDUI = 0x0363;  // idle update: wParam TRUE to disable items without handler
const UINT WM_INITIALUPDATE = 0x0364;
const UINT WM_COMMANDHELP = 0x0365;
const UINT WM_HELPHITTEST = 0x0366;
const UINT WM_EXITHELPMODE = 0x0367;
const UINT WM_RECALCPARENT = 0x0368;
const UINT WM_SIZECHILD = 0x0369;
const UINT WM_KICKIDLE = 0x036A; // sent to a modal dialog's owner to run its idle work
const UINT WM_QUERYCENTERWND = 0x036B;
const UINT WM_DISABLEMODAL = 0x036C;
const UINT WM_FLOATSTATUS = 0x036D; // wParam FS_* flags
const UINT WM_ACTIVATETOPLEVEL = 0x036E;
const UINT WM_POPMESSAGESTRING = 0x0375; // status line: restore the previous text

// WM_FLOATSTATUS flags.
const UINT FS_SHOW = 0x01;
// The FS_* values are single bits and can be combined: FS_SHOW | FS_ACTIVATE is 0x05.
const UINT FS_HIDE = 0x02;
const UINT FS_ACTIVATE = 0x04;
const UINT FS_DEACTIVATE = 0x08;
const UINT FS_ENABLE = 0x10;
const UINT FS_DISABLE = 0x20;
const UINT FS_SYNCACTIVE = 0x40;

// The record of WM_SIZEPARENT: the space left for the client and the deferred positions.
struct AFX_SIZEPARENTPARAMS
{
    // DeferWindowPos may return a different handle than it was given, so code that defers a move
    // through this record must store the result back here before the next one uses it.
    HDWP hDWP;
    RECT rect;      // space that is still free (parent client coordinates)
    SIZE sizeTotal; // total width and height of the bars laid out so far
    BOOL bStretch;
};

// Window procedure of every framework window, and its address for comparisons.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
WNDPROC AFXAPI AfxGetAfxWndProc();
LRESULT AFXAPI AfxCallWndProc(CWnd* wnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the next window created on this thread belong to the object.
void AFXAPI AfxHookWindowCreate(CWnd* wnd);
// Counterpart of AfxHookWindowCreate. The hook waits for the next window of the thread, so it must
// be ended after the creation call even when that call failed; otherwise a later, unrelated window
// would be bound to the object.
BOOL AFXAPI AfxUnhookWindowCreate();
// Registers (once) a window class for the given styles, cursor, background and icon and answers its name.
LPCWSTR AFXAPI AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                   HICON icon = nullptr);
BOOL AFXAPI AfxRegisterClass(WNDCLASSW* wndClass);
// Takes, pre-translates and dispatches one message; false on WM_QUIT.
BOOL AFXAPI AfxPumpMessage();
// The window class of plain framework windows.
extern const wchar_t AFX_WND_CLASS[];

// Ids of the standard repositioning of RepositionBars.
const UINT AFX_IDW_PANE_FIRST = 0xE900;
// Both id ranges are inclusive, hold 256 ids and adjoin each other: AFX_IDW_CONTROLBAR_LAST is
// 0xE8FF and the next id, 0xE900, is AFX_IDW_PANE_FIRST. An id therefore belongs to one range at
// most.
const UINT AFX_IDW_PANE_LAST = 0xE9FF;
const UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
const UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;

// The inline members hand m_hWnd to the Win32 function of the same purpose, and handles that come
// back as windows go through FromHandle. Such a pointer may be a temporary object that
// DeleteTempMap removes later, so code that has to remember a window should keep its HWND and not
// the CWnd pointer.
class CWnd : public CCmdTarget
{
    // Creation by runtime class needs a constructor without arguments, which is why the default
    // constructor must stay.
    DECLARE_DYNCREATE(CWnd)
  public:
    CWnd();
    // Explicit, so a bare HWND does not silently become a second CWnd for the same window.
    // Comparing an object with a handle still works, because the object converts to HWND instead.
    explicit CWnd(HWND hWnd);
    virtual ~CWnd();

    // Null while no window is bound. The wrappers pass it on untested, so the window must exist
    // before they are called: Win32 gives a null handle its own meaning in some calls, for example
    // GetDC answers the screen's context and InvalidateRect repaints every window.
    HWND m_hWnd;
    // Kept as a handle and not as a CWnd pointer, so it does not depend on the lifetime of a
    // temporary object from FromHandle.
    HWND m_hWndOwner;   // owner of a child window (SetOwner)
    // Default handling has to end in this procedure for a subclassed control, since the control's
    // own drawing and input live there. Without it an edit or a button would behave like an empty
    // window.
    WNDPROC m_pfnSuper; // the window's previous procedure
    UINT m_nFlags;      // WF_* flags below
    int m_nModalResult;
    COleControlSite* m_pCtrlSite; // the ActiveX control this window hosts (CreateControl)

    // Each value is one bit of m_nFlags, so set and clear them singly with | and & ~ and leave the
    // others alone. With tool tips on and a modal loop running, the field holds 0x0009.
    enum
    {
        WF_TOOLTIPS = 0x0001, // EnableToolTips is on
        WF_TEMPHIDE = 0x0002,
        WF_STAYDISABLED = 0x0004,
        WF_MODALLOOP = 0x0008, // RunModalLoop is running
        WF_CONTINUEMODAL = 0x0010,
        WF_STAYACTIVE = 0x0020, // a frame keeps its active caption (its floating window is active)
        WF_OLECTLCONTAINER = 0x0100,
        WF_TRACKINGTOOLTIPS = 0x0400,
        WF_NOPOPMSG = 0x4000,
    };

    // These four are insertion places for SetWindowPos, whose first parameter is an object and not
    // a handle. They stand for special handle values and not for real windows, so the other window
    // operations make no sense on them.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // The implicit conversion lets a CWnd object be passed directly where Win32 expects a HWND. A
    // CWnd pointer does not convert; use GetSafeHwnd there.
    operator HWND() const noexcept
    {
        return this ? m_hWnd : nullptr;
    }
    HWND GetSafeHwnd() const noexcept
    {
        return this ? m_hWnd : nullptr;
    }
    // Compares the bound handles and not the object addresses: a temporary and a permanent object
    // for one window are equal, and so are two objects that both have no window.
    BOOL operator==(const CWnd& other) const
    {
        return other.m_hWnd == m_hWnd;
    }
    BOOL operator!=(const CWnd& other) const
    {
        return other.m_hWnd != m_hWnd;
    }

    // Handle maps
    static CWnd* PASCAL FromHandle(HWND hWnd);
    // Finds only objects that were bound by Attach, creation or subclassing, and answers null
    // otherwise, where FromHandle would make a temporary object. Use it to tell whether a window
    // has a real framework object behind it.
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    // Pointers to temporary objects that FromHandle returned earlier are invalid after this call.
    static void PASCAL DeleteTempMap();
    BOOL Attach(HWND hWnd);
    // Breaks the link but leaves the window alive, so the caller becomes responsible for the
    // returned handle.
    HWND Detach();
    // Unlike Attach, this also replaces the window procedure, so the object's message map begins
    // to see the window's messages. The old procedure is kept for the default handling.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Puts the previous procedure back and releases the handle. The window goes on living without
    // the object.
    HWND UnsubclassWindow();

    // Creation and destruction
    virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        CCreateContext* context = nullptr);
    // The idOrMenu argument follows CreateWindowEx: for a child window it carries the child id
    // cast to HMENU, for other windows a menu handle.
    virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx,
                          int cy, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    // Takes corners where the other overload takes a size: the rectangle {10, 20, 110, 70}
    // corresponds to x 10, y 20, cx 100, cy 50. A class that overrides just one of the overloads
    // hides the other for calls on that class.
    virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, LPVOID param = nullptr);
    // Hosts an ActiveX control (by class id) in a new child window that it fills; FALSE, with no
    // window left, where the control is not installed or cannot be activated.
    virtual BOOL CreateControl(REFCLSID clsid, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                               CFile* persist = nullptr, BOOL storage = FALSE, BSTR licenseKey = nullptr);
    LPUNKNOWN GetControlUnknown();
    virtual BOOL DestroyWindow();
    // Called before the window exists, so m_hWnd is not usable yet. Changes to cs take effect in
    // the creation call, and FALSE cancels the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
    virtual void PreSubclassWindow();
    // The last call for a window, made when the handle is already gone. A heap object that lives
    // as long as its window can delete itself here, and must then touch no member afterwards.
    virtual void PostNcDestroy();
    virtual void CalcWindowRect(LPRECT clientRect, UINT adjustType = 0);

    // Message handling
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Answers whether a handler took the message and gives the message's result through pResult.
    // The two are separate because 0 is a valid result of a handled message. When it answers
    // FALSE, WindowProc goes on to DefWindowProc.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Answers the address of the stored procedure and not the procedure itself, so a derived class
    // can supply a slot shared by all its windows.
    virtual WNDPROC* GetSuperWndProcAddr();
    // Repeats the current message with the parameters it arrived with. Values a handler has
    // changed do not reach the default handling; to pass other values, call DefWindowProc
    // directly. That is why the base handlers below leave their parameters unnamed.
    LRESULT Default();
    static const MSG* PASCAL GetCurrentMessage();
    // The low word of wParam is the command id, the high word the notification code. lParam is the
    // control's handle, or 0 for a menu item or an accelerator.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // lParam points to an NMHDR whose hwndFrom names the sender. The return value says whether it
    // was handled; the answer for the control goes into pResult.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Runs on the control itself, with a message that was sent to its parent. TRUE ends the
    // handling, so the parent's own handler is then not asked.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = nullptr);
    // TRUE means the message is dealt with and must not be translated or dispatched any more.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Offers a message to every window from its target up to hWndStop; true when one took it.
    static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    virtual BOOL ContinueModal();
    // The result given here is what RunModalLoop returns. The loop runs its own message pump until
    // then, so the call comes from a handler inside that loop.
    virtual void EndModalLoop(int result);
    int RunModalLoop(DWORD flags = 0);
    // Bit flags for RunModalLoop's argument; they can be combined, and 0 selects none of them.
    enum
    {
        MLF_NOIDLEMSG = 0x0001,
        MLF_NOKICKIDLE = 0x0002,
        MLF_SHOWONIDLE = 0x0004,
    };

    // Family
    virtual BOOL IsFrameWnd() const
    {
        return FALSE;
    }
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetTopLevelOwner() const;
    CWnd* GetParentOwner() const;
    CWnd* GetOwner() const;
    // Changes this field alone. The window's parent and its owner as Windows knows them stay as
    // they are, so GetParent still gives its old answer.
    void SetOwner(CWnd* owner)
    {
        m_hWndOwner = owner->GetSafeHwnd();
    }
    // For a popup window Win32 answers the owner here and not a parent, so the result is not proof
    // that this window is a child.
    CWnd* GetParent() const
    {
        return FromHandle(::GetParent(m_hWnd));
    }
    // Answers the previous parent. Win32 does not adjust WS_CHILD and WS_POPUP, so a window that
    // changes between child and top level needs ModifyStyle as well.
    CWnd* SetParent(CWnd* parent)
    {
        return FromHandle(::SetParent(m_hWnd, parent->GetSafeHwnd()));
    }
    static CWnd* PASCAL GetSafeOwner(CWnd* parent = nullptr, HWND* topLevel = nullptr);
    // Searches children of children too, where GetDlgItem looks at direct children alone.
    CWnd* GetDescendantWindow(int id, BOOL onlyPermanent = FALSE) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE,
                                  BOOL onlyPermanent = FALSE);
    void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    // Offers the client area to the children with ids from idFirst to idLast through
    // WM_SIZEPARENT. Each takes its share out of the record's rectangle, and the child idLeftOver
    // gets what remains.
    void RepositionBars(UINT idFirst, UINT idLast, UINT idLeftOver, UINT flags = 0, LPRECT paramRect = nullptr,
                        LPCRECT clientRect = nullptr, BOOL stretch = TRUE);
    // The values 0 to 2 are alternatives, not bits to be combined. The high bit reposNoPosLeftOver
    // is added to one of them, so mask it off before comparing the mode.
    enum
    {
        reposDefault = 0,
        reposQuery = 1,
        reposExtra = 2,
        reposNoPosLeftOver = 0x8000,
    };
    CWnd* GetWindow(UINT cmd) const
    {
        return FromHandle(::GetWindow(m_hWnd, cmd));
    }
    CWnd* GetNextWindow(UINT flag = GW_HWNDNEXT) const
    {
        return FromHandle(::GetWindow(m_hWnd, flag));
    }
    CWnd* GetTopWindow() const
    {
        return FromHandle(::GetTopWindow(m_hWnd));
    }
    // Answers this window itself when it owns no popup or was the last one active.
    CWnd* GetLastActivePopup() const
    {
        return FromHandle(::GetLastActivePopup(m_hWnd));
    }
    // True for descendants at any depth, and false when the window is compared with itself.
    BOOL IsChild(const CWnd* wnd) const
    {
        return ::IsChild(m_hWnd, wnd->GetSafeHwnd());
    }
    // The point is in client coordinates and only direct children are examined. A point in the
    // client area outside the children answers this window itself.
    CWnd* ChildWindowFromPoint(POINT p) const
    {
        return FromHandle(::ChildWindowFromPoint(m_hWnd, p));
    }
    CWnd* ChildWindowFromPoint(POINT p, UINT flags) const
    {
        return FromHandle(::ChildWindowFromPointEx(m_hWnd, p, flags));
    }
    // The point is in screen coordinates. Win32 passes over hidden and disabled windows here, so
    // the result can be the window behind a disabled one.
    static CWnd* PASCAL WindowFromPoint(POINT p)
    {
        return FromHandle(::WindowFromPoint(p));
    }
    static CWnd* PASCAL GetDesktopWindow()
    {
        return FromHandle(::GetDesktopWindow());
    }
    static CWnd* PASCAL FindWindow(LPCWSTR className, LPCWSTR windowName)
    {
        return FromHandle(::FindWindowW(className, windowName));
    }
    static CWnd* PASCAL FindWindowEx(HWND parent, HWND after, LPCWSTR className, LPCWSTR windowName)
    {
        return FromHandle(::FindWindowExW(parent, after, className, windowName));
    }

    // Dialog items
    CWnd* GetDlgItem(int id) const
    {
        return FromHandle(::GetDlgItem(m_hWnd, id));
    }
    // Gives the plain handle without going through the handle map, which suits code that keeps the
    // value beyond the current message.
    void GetDlgItem(int id, HWND* hWnd) const
    {
        *hWnd = ::GetDlgItem(m_hWnd, id);
    }
    int GetDlgCtrlID() const
    {
        return ::GetDlgCtrlID(m_hWnd);
    }
    int SetDlgCtrlID(int id)
    {
        return (int)::SetWindowLongPtrW(m_hWnd, GWLP_ID, id);
    }
    // A result of 0 can mean the number 0 or text that is not a number; the translated flag is the
    // way to tell them apart.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
    }
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE)
    {
        ::SetDlgItemInt(m_hWnd, id, value, isSigned);
    }
    // The size max counts the terminator: with max 4 the text "Hello" is cut to "Hel" and the
    // result is 3.
    int GetDlgItemText(int id, LPWSTR text, int max) const
    {
        return ::GetDlgItemTextW(m_hWnd, id, text, max);
    }
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemText(int id, LPCWSTR text)
    {
        ::SetDlgItemTextW(m_hWnd, id, text);
    }
    void CheckDlgButton(int id, UINT check)
    {
        ::CheckDlgButton(m_hWnd, id, check);
    }
    // A three-state button can answer BST_INDETERMINATE, which is 2, so compare with BST_CHECKED
    // instead of testing for nonzero.
    UINT IsDlgButtonChecked(int id) const
    {
        return ::IsDlgButtonChecked(m_hWnd, id);
    }
    // Clears every button with an id from first to last and then checks one, so the group needs
    // consecutive ids with no foreign control between them.
    void CheckRadioButton(int first, int last, int check)
    {
        ::CheckRadioButton(m_hWnd, first, last, check);
    }
    int GetCheckedRadioButton(int first, int last) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendDlgItemMessageW(m_hWnd, id, message, wParam, lParam);
    }
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const
    {
        return FromHandle(::GetNextDlgTabItem(m_hWnd, control->GetSafeHwnd(), previous));
    }
    CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const
    {
        return FromHandle(::GetNextDlgGroupItem(m_hWnd, control->GetSafeHwnd(), previous));
    }
    // When this answers TRUE the message has already been processed and must not be dispatched
    // again.
    BOOL IsDialogMessage(LPMSG msg)
    {
        return ::IsDialogMessageW(m_hWnd, msg);
    }

    // Data exchange of dialogs and panels
    virtual void DoDataExchange(CDataExchange* dx);
    // TRUE moves data from the controls to the members, FALSE the other way, both through
    // DoDataExchange. It answers FALSE when a value fails validation, and the caller should then
    // not go on with the data.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Geometry
    void GetWindowRect(LPRECT rect) const
    {
        ::GetWindowRect(m_hWnd, rect);
    }
    // The result is in client coordinates, so left and top are 0 and right and bottom are the
    // width and height.
    void GetClientRect(LPRECT rect) const
    {
        ::GetClientRect(m_hWnd, rect);
    }
    void ClientToScreen(LPPOINT p) const
    {
        ::ClientToScreen(m_hWnd, p);
    }
    void ClientToScreen(LPRECT r) const;
    void ScreenToClient(LPPOINT p) const
    {
        ::ScreenToClient(m_hWnd, p);
    }
    void ScreenToClient(LPRECT r) const;
    void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const
    {
        ::MapWindowPoints(m_hWnd, to->GetSafeHwnd(), points, count);
    }
    // A RECT has the layout of two POINTs, left/top and right/bottom, hence the cast and the count
    // of 2.
    void MapWindowPoints(CWnd* to, LPRECT rect) const
    {
        ::MapWindowPoints(m_hWnd, to->GetSafeHwnd(), (LPPOINT)rect, 2);
    }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    // Win32 wants a size, so the corners are subtracted: {5, 5, 105, 45} moves the window to 5, 5
    // with width 100 and height 40. For a child window the corners are in the parent's client
    // coordinates.
    void MoveWindow(LPCRECT r, BOOL repaint = TRUE)
    {
        ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
    }
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags)
    {
        return ::SetWindowPos(m_hWnd, after->GetSafeHwnd(), x, y, cx, cy, flags);
    }
    // Win32 requires the length to be filled in before the call, so it is set here and the caller
    // need not do it.
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const
    {
        placement->length = sizeof(WINDOWPLACEMENT);
        return ::GetWindowPlacement(m_hWnd, placement);
    }
    // The length is not set here. A structure that was filled by GetWindowPlacement already has
    // it; one built by hand must set it first.
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement)
    {
        return ::SetWindowPlacement(m_hWnd, placement);
    }
    BOOL IsIconic() const
    {
        return ::IsIconic(m_hWnd);
    }
    BOOL IsZoomed() const
    {
        return ::IsZoomed(m_hWnd);
    }
    void BringWindowToTop()
    {
        ::BringWindowToTop(m_hWnd);
    }
    // After success the system owns the region: the caller must not use or delete the handle any
    // more.
    int SetWindowRgn(HRGN region, BOOL redraw)
    {
        return ::SetWindowRgn(m_hWnd, region, redraw);
    }
    int GetWindowRgn(HRGN region) const
    {
        return ::GetWindowRgn(m_hWnd, region);
    }

    // State
    BOOL IsWindowVisible() const
    {
        return ::IsWindowVisible(m_hWnd);
    }
    BOOL IsWindowEnabled() const
    {
        return ::IsWindowEnabled(m_hWnd);
    }
    // Answers nonzero when the window was disabled before the call, not whether the call
    // succeeded. A caller can use that to restore the earlier state.
    BOOL EnableWindow(BOOL enable = TRUE)
    {
        return ::EnableWindow(m_hWnd, enable);
    }
    // Answers whether the window was visible before, not success.
    BOOL ShowWindow(int show)
    {
        return ::ShowWindow(m_hWnd, show);
    }
    CWnd* SetFocus()
    {
        return FromHandle(::SetFocus(m_hWnd));
    }
    static CWnd* PASCAL GetFocus()
    {
        return FromHandle(::GetFocus());
    }
    CWnd* SetActiveWindow()
    {
        return FromHandle(::SetActiveWindow(m_hWnd));
    }
    // Sees only the calling thread's windows, where GetForegroundWindow can answer a window of
    // another program.
    static CWnd* PASCAL GetActiveWindow()
    {
        return FromHandle(::GetActiveWindow());
    }
    BOOL SetForegroundWindow()
    {
        return ::SetForegroundWindow(m_hWnd);
    }
    static CWnd* PASCAL GetForegroundWindow()
    {
        return FromHandle(::GetForegroundWindow());
    }
    CWnd* SetCapture()
    {
        return FromHandle(::SetCapture(m_hWnd));
    }
    static CWnd* PASCAL GetCapture()
    {
        return FromHandle(::GetCapture());
    }
    BOOL FlashWindow(BOOL invert)
    {
        return ::FlashWindow(m_hWnd, invert);
    }
    void DragAcceptFiles(BOOL accept = TRUE);

    // Style
    DWORD GetStyle() const
    {
        return (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    }
    DWORD GetExStyle() const
    {
        return (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0)
    {
        return ModifyStyle(m_hWnd, remove, add, flags);
    }
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0)
    {
        return ModifyStyleEx(m_hWnd, remove, add, flags);
    }
    // Removes bits before it adds, so a bit named in both ends up set. Nonzero flags also cause a
    // SetWindowPos call with them; pass SWP_FRAMECHANGED when the change affects the border or
    // caption, since Windows caches the frame.
    static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD remove, DWORD add, UINT flags);
    static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD remove, DWORD add, UINT flags);

    // Text and font
    void SetWindowText(LPCWSTR text);
    int GetWindowText(LPWSTR text, int max) const
    {
        return ::GetWindowTextW(m_hWnd, text, max);
    }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const
    {
        return ::GetWindowTextLengthW(m_hWnd);
    }
    // WM_SETFONT hands over the handle without a copy, so the font must live as long as the window
    // uses it.
    void SetFont(CFont* font, BOOL redraw = TRUE)
    {
        ::SendMessageW(m_hWnd, WM_SETFONT, (WPARAM)font->GetSafeHandle(), redraw);
    }
    CFont* GetFont() const
    {
        return CFont::FromHandle((HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    }
    // The BOOL matches ICON_BIG (1) and ICON_SMALL (0). The result is the previous icon; the
    // window does not destroy either of them, so that stays with their owner.
    HICON SetIcon(HICON icon, BOOL big)
    {
        return (HICON)::SendMessageW(m_hWnd, WM_SETICON, big, (LPARAM)icon);
    }
    HICON GetIcon(BOOL big) const
    {
        return (HICON)::SendMessageW(m_hWnd, WM_GETICON, big, 0);
    }

    // Messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    // Returns before the message is handled, so wParam and lParam must not point to locals of the
    // caller.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendNotifyMessageW(m_hWnd, message, wParam, lParam);
    }
    int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);

    // Painting
    CDC* GetDC()
    {
        return CDC::FromHandle(::GetDC(m_hWnd));
    }
    CDC* GetWindowDC()
    {
        return CDC::FromHandle(::GetWindowDC(m_hWnd));
    }
    CDC* GetDCEx(CRgn* clip, DWORD flags)
    {
        return CDC::FromHandle(::GetDCEx(m_hWnd, (HRGN)clip->GetSafeHandle(), flags));
    }
    // Every context from GetDC, GetWindowDC or GetDCEx needs this call. One from BeginPaint is
    // given back by EndPaint instead.
    int ReleaseDC(CDC* dc)
    {
        return ::ReleaseDC(m_hWnd, dc->GetSafeHdc());
    }
    // For use while handling WM_PAINT, paired with EndPaint on the same structure. It validates
    // the update region, so GetUpdateRect and GetUpdateRgn must be asked before it.
    CDC* BeginPaint(LPPAINTSTRUCT paint)
    {
        return CDC::FromHandle(::BeginPaint(m_hWnd, paint));
    }
    void EndPaint(LPPAINTSTRUCT paint)
    {
        ::EndPaint(m_hWnd, paint);
    }
    void Invalidate(BOOL erase = TRUE)
    {
        ::InvalidateRect(m_hWnd, nullptr, erase);
    }
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE)
    {
        ::InvalidateRect(m_hWnd, rect, erase);
    }
    void InvalidateRgn(CRgn* region, BOOL erase = TRUE)
    {
        ::InvalidateRgn(m_hWnd, (HRGN)region->GetSafeHandle(), erase);
    }
    void ValidateRect(LPCRECT rect)
    {
        ::ValidateRect(m_hWnd, rect);
    }
    void ValidateRgn(CRgn* region)
    {
        ::ValidateRgn(m_hWnd, (HRGN)region->GetSafeHandle());
    }
    void UpdateWindow()
    {
        ::UpdateWindow(m_hWnd);
    }
    BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, rect, (HRGN)region->GetSafeHandle(), flags);
    }
    BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE)
    {
        return ::GetUpdateRect(m_hWnd, rect, erase);
    }
    int GetUpdateRgn(CRgn* region, BOOL erase = FALSE)
    {
        return ::GetUpdateRgn(m_hWnd, (HRGN)region->GetSafeHandle(), erase);
    }
    BOOL LockWindowUpdate()
    {
        return ::LockWindowUpdate(m_hWnd);
    }
    // Only one window can be locked at a time, and a null handle releases that lock, whichever
    // window holds it.
    void UnlockWindowUpdate()
    {
        ::LockWindowUpdate(nullptr);
    }
    // Turning redraw on again does not repaint what changed meanwhile; follow it with Invalidate
    // or RedrawWindow.
    void SetRedraw(BOOL redraw = TRUE)
    {
        ::SendMessageW(m_hWnd, WM_SETREDRAW, redraw, 0);
    }
    void ScrollWindow(int dx, int dy, LPCRECT rect = nullptr, LPCRECT clip = nullptr)
    {
        ::ScrollWindow(m_hWnd, dx, dy, rect, clip);
    }
    int ScrollWindowEx(int dx, int dy, LPCRECT scroll, LPCRECT clip, CRgn* update, LPRECT updateRect, UINT flags)
    {
        return ::ScrollWindowEx(m_hWnd, dx, dy, scroll, clip, (HRGN)update->GetSafeHandle(), updateRect, flags);
    }
    void Print(CDC* dc, DWORD flags) const
    {
        ::SendMessageW(m_hWnd, WM_PRINT, (WPARAM)dc->GetSafeHdc(), flags);
    }
    void PrintClient(CDC* dc, DWORD flags) const
    {
        ::SendMessageW(m_hWnd, WM_PRINTCLIENT, (WPARAM)dc->GetSafeHdc(), flags);
    }

    // Scrolling
    int GetScrollPos(int bar) const
    {
        return ::GetScrollPos(m_hWnd, bar);
    }
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE)
    {
        return ::SetScrollPos(m_hWnd, bar, pos, redraw);
    }
    void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const
    {
        ::GetScrollRange(m_hWnd, bar, minPos, maxPos);
    }
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
    }
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    // The largest position the thumb can reach, which lies below the range's maximum once a page
    // size is set: range 0 to 99 with page 10 ends at 90.
    int GetScrollLimit(int bar);
    void ShowScrollBar(UINT bar, BOOL show = TRUE)
    {
        ::ShowScrollBar(m_hWnd, bar, show);
    }
    BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH)
    {
        return ::EnableScrollBar(m_hWnd, bar, arrows);
    }
    virtual CScrollBar* GetScrollBarCtrl(int bar) const;

    // Timers
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr)
    {
        // Without a callback the timer arrives as WM_TIMER and so at OnTimer. Using an id that
        // already runs on this window replaces that timer.
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT_PTR id)
    {
        return ::KillTimer(m_hWnd, id);
    }

    // Menus
    CMenu* GetMenu() const
    {
        return CMenu::FromHandle(::GetMenu(m_hWnd));
    }
    // Windows does not destroy the menu that was replaced; the caller has to. The menu in use when
    // the window is destroyed goes with it.
    BOOL SetMenu(CMenu* menu)
    {
        return ::SetMenu(m_hWnd, menu->GetSafeHmenu());
    }
    // With revert TRUE the window's changed copy is discarded and the standard menu restored;
    // Win32 then returns a null handle.
    CMenu* GetSystemMenu(BOOL revert) const
    {
        return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
    }
    void DrawMenuBar()
    {
        ::DrawMenuBar(m_hWnd);
    }

    // Caret
    void CreateSolidCaret(int width, int height)
    {
        ::CreateCaret(m_hWnd, nullptr, width, height);
    }
    void ShowCaret()
    {
        ::ShowCaret(m_hWnd);
    }
    // Hiding is cumulative: after two calls ShowCaret must be called twice before the caret
    // appears.
    void HideCaret()
    {
        ::HideCaret(m_hWnd);
    }
    static void PASCAL SetCaretPos(POINT p)
    {
        ::SetCaretPos(p.x, p.y);
    }

    // Colours a gray dialog background for a control-colour message: sets the device context's
    // background (from the brush) and text colour (-1: the window text colour); false where a
    // control keeps its own colours (edits, message boxes, list boxes other than a drop-down combo's).
    static BOOL PASCAL GrayCtlColor(HDC hDC, HWND hWnd, UINT ctlColor, HBRUSH gray, COLORREF text);

    // Tool tips
    BOOL EnableToolTips(BOOL enable = TRUE);
    BOOL EnableTrackingToolTips(BOOL enable = TRUE);
    // Answers -1 when no tool lies under the point. Otherwise the result identifies the tool, and
    // info, where given, is filled in.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const;
    static void PASCAL CancelToolTips(BOOL keys = FALSE);
    void FilterToolTipMessage(MSG* msg);

    // Handlers with the default behaviour; derived classes call them as the base handling.
    afx_msg int OnCreate(LPCREATESTRUCT)
    {
        // Returning -1 makes the creation fail and destroys the window. An override calls this
        // first and passes a -1 on.
        return (int)Default();
    }
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT)
    {
        return (BOOL)Default();
    }
    afx_msg void OnDestroy()
    {
        Default();
    }
    afx_msg void OnNcDestroy();
    afx_msg void OnClose()
    {
        // The default of WM_CLOSE destroys the window, so an override that wants to keep it open
        // must not call this.
        Default();
    }
    afx_msg void OnSize(UINT, int, int)
    {
        Default();
    }
    afx_msg void OnSizing(UINT, LPRECT)
    {
        Default();
    }
    afx_msg void OnMove(int, int)
    {
        Default();
    }
    afx_msg void OnMoving(UINT, LPRECT)
    {
        Default();
    }
    afx_msg void OnEnterSizeMove()
    {
        Default();
    }
    afx_msg void OnExitSizeMove()
    {
        Default();
    }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO*)
    {
        Default();
    }
    afx_msg void OnWindowPosChanging(WINDOWPOS*)
    {
        Default();
    }
    afx_msg void OnWindowPosChanged(WINDOWPOS*)
    {
        // The default of this message is what sends WM_SIZE and WM_MOVE. An override that leaves
        // it out no longer gets OnSize and OnMove.
        Default();
    }
    afx_msg void OnShowWindow(BOOL, UINT)
    {
        Default();
    }
    afx_msg void OnStyleChanging(int, LPSTYLESTRUCT)
    {
        Default();
    }
    afx_msg void OnStyleChanged(int, LPSTYLESTRUCT)
    {
        Default();
    }
    afx_msg void OnPaint()
    {
        // The default does its own BeginPaint and EndPaint. An override that paints by itself must
        // not call this afterwards, as the update region is already empty then.
        Default();
    }
    afx_msg void OnNcPaint()
    {
        Default();
    }
    afx_msg BOOL OnEraseBkgnd(CDC*)
    {
        // Nonzero tells Windows that the background has been erased; an override that paints
        // everything itself can return TRUE without this call.
        return (BOOL)Default();
    }
    afx_msg void OnSetFocus(CWnd*)
    {
        Default();
    }
    afx_msg void OnKillFocus(CWnd*)
    {
        Default();
    }
    afx_msg void OnEnable(BOOL)
    {
        Default();
    }
    afx_msg void OnCancelMode()
    {
        Default();
    }
    afx_msg UINT OnGetDlgCode()
    {
        return (UINT)Default();
    }
    afx_msg void OnCaptureChanged(CWnd*)
    {
        Default();
    }
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT, LPCWSTR);
    afx_msg void OnWinIniChange(LPCWSTR)
    {
        Default();
    }
    afx_msg void OnFontChange()
    {
        Default();
    }
    afx_msg void OnTimeChange()
    {
        Default();
    }
    afx_msg void OnTimer(UINT_PTR)
    {
        Default();
    }
    afx_msg void OnActivate(UINT, CWnd*, BOOL)
    {
        Default();
    }
    afx_msg void OnActivateApp(BOOL, DWORD)
    {
        Default();
    }
    afx_msg BOOL OnNcActivate(BOOL)
    {
        return (BOOL)Default();
    }
    afx_msg int OnMouseActivate(CWnd*, UINT, UINT)
    {
        return (int)Default();
    }
    afx_msg void OnChildActivate()
    {
        Default();
    }
    afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT)
    {
        // The default offers the message to the parent first. An override that sets a cursor
        // returns TRUE, otherwise the cursor is set over again.
        return (BOOL)Default();
    }
    afx_msg void OnMouseMove(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnLButtonDown(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnLButtonUp(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnLButtonDblClk(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnRButtonDown(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnRButtonUp(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnRButtonDblClk(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnMButtonDown(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnMButtonUp(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnMButtonDblClk(UINT, CPoint)
    {
        Default();
    }
    afx_msg BOOL OnMouseWheel(UINT, short, CPoint)
    {
        // The default passes the wheel on to the parent, so calling this lets an outer window
        // scroll when this one does not.
        return (BOOL)Default();
    }
    afx_msg void OnMouseHWheel(UINT, short, CPoint)
    {
        Default();
    }
    afx_msg void OnMouseLeave()
    {
        Default();
    }
    afx_msg void OnMouseHover(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnNcMouseLeave()
    {
        Default();
    }
    afx_msg void OnKeyDown(UINT, UINT, UINT)
    {
        Default();
    }
    afx_msg void OnKeyUp(UINT, UINT, UINT)
    {
        Default();
    }
    afx_msg void OnChar(UINT, UINT, UINT)
    {
        Default();
    }
    afx_msg void OnSysKeyDown(UINT, UINT, UINT)
    {
        Default();
    }
    afx_msg void OnSysKeyUp(UINT, UINT, UINT)
    {
        Default();
    }
    afx_msg void OnSysChar(UINT, UINT, UINT)
    {
        Default();
    }
    afx_msg void OnSysCommand(UINT, LPARAM)
    {
        // Windows uses the low four bits of the command itself, so mask the id before comparing:
        // 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
        Default();
    }
    afx_msg LRESULT OnNcHitTest(CPoint)
    {
        // The point is in screen coordinates, so convert it before comparing it with client
        // positions.
        return Default();
    }
    afx_msg void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*)
    {
        Default();
    }
    afx_msg void OnNcMouseMove(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnNcLButtonDown(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnNcLButtonUp(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnNcLButtonDblClk(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnNcRButtonDown(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnNcRButtonUp(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnNcRButtonDblClk(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnNcMButtonDown(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnNcMButtonUp(UINT, CPoint)
    {
        Default();
    }
    afx_msg void OnNcMButtonDblClk(UINT, CPoint)
    {
        Default();
    }
    afx_msg HCURSOR OnQueryDragIcon()
    {
        return (HCURSOR)Default();
    }
    afx_msg void OnMDIActivate(BOOL, CWnd*, CWnd*)
    {
        Default();
    }
    afx_msg void OnUpdateUIState(UINT, UINT)
    {
        Default();
    }
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlType);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    afx_msg int OnCompareItem(int id, LPCOMPAREITEMSTRUCT item);
    afx_msg void OnDeleteItem(int id, LPDELETEITEMSTRUCT item);
    // The bar is null for the window's own scroll bar. The position comes from a 16-bit field of
    // the message, so for longer ranges read the track position with GetScrollInfo.
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnContextMenu(CWnd*, CPoint)
    {
        // The default passes the message to the parent. When the menu was asked for by keyboard
        // the point is (-1, -1), and an override has to choose a place itself.
        Default();
    }
    afx_msg void OnDropFiles(HDROP)
    {
        Default();
    }
    afx_msg void OnPaletteChanged(CWnd*)
    {
        Default();
    }
    afx_msg void OnPaletteIsChanging(CWnd*)
    {
        Default();
    }
    afx_msg BOOL OnQueryNewPalette()
    {
        return (BOOL)Default();
    }
    afx_msg void OnInitMenu(CMenu*)
    {
        Default();
    }
    afx_msg void OnInitMenuPopup(CMenu*, UINT, BOOL)
    {
        Default();
    }
    afx_msg void OnMenuSelect(UINT, UINT, HMENU)
    {
        Default();
    }
    afx_msg LRESULT OnMenuChar(UINT, UINT, CMenu*)
    {
        return Default();
    }
    afx_msg void OnEnterMenuLoop(BOOL)
    {
        Default();
    }
    afx_msg void OnExitMenuLoop(BOOL)
    {
        Default();
    }
    afx_msg void OnEnterIdle(UINT, CWnd*)
    {
        Default();
    }
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg BOOL OnHelpInfo(HELPINFO*)
    {
        return (BOOL)Default();
    }
    afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT*)
    {
        return (BOOL)Default();
    }
    afx_msg BOOL OnQueryEndSession()
    {
        return (BOOL)Default();
    }
    afx_msg void OnEndSession(BOOL)
    {
        Default();
    }
    afx_msg LRESULT OnDisplayChange(WPARAM, LPARAM);
    afx_msg LRESULT OnThemeChanged()
    {
        return Default();
    }
    afx_msg LRESULT OnPrintClient(WPARAM, LPARAM)
    {
        return Default();
    }
    afx_msg LRESULT OnSetText(WPARAM, LPARAM)
    {
        return Default();
    }
    afx_msg void OnSetFont(CFont*, BOOL)
    {
        Default();
    }
    afx_msg HFONT OnGetFont()
    {
        return (HFONT)Default();
    }
    afx_msg UINT OnNotifyFormat(CWnd*, UINT)
    {
        return (UINT)Default();
    }

  protected:
    // Needs the matching message map definition in a source file. A derived class with handlers of
    // its own declares its own map, which chains to this one.
    DECLARE_MESSAGE_MAP()

    // Handles the messages whose default needs the framework: idle update, help, tool tips.
    afx_msg LRESULT OnQueryAfxWndProc(WPARAM, LPARAM)
    {
        // A window outside the framework leaves this private message to its default procedure,
        // which answers 0. The 1 is therefore enough to tell them apart.
        return 1;
    }

    friend LRESULT AFXAPI AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
    friend class CWinThread;

  private:
    // Not copyable: two objects would hold the same handle while the handle map can bind it to
    // one.
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
};

// The owner of a modal window: disabled while the window runs, enabled and activated again after.
class CModalOwner
{
  public:
    explicit CModalOwner(CWnd* parent);
    // Covers early exits from the modal code. After an explicit Release it runs a second time,
    // with no modal window, so Release must stay harmless when repeated. The explicit call belongs
    // before the modal window is destroyed: while the owner is still disabled it cannot take the
    // activation, and Windows would pick another window.
    ~CModalOwner()
    {
        Release(nullptr);
    }
    // A copy would enable the owner when it is destroyed, while the modal window is still running.
    CModalOwner(const CModalOwner&) = delete;
    CModalOwner& operator=(const CModalOwner&) = delete;

    HWND m_hWnd;
    CWnd* GetOwner() const
    {
        return CWnd::FromHandle(m_hWnd);
    }
    // Enables the owner again and gives it the activation the modal window had.
    void Release(HWND modal);

  private:
    BOOL m_bReenable;
};

// Window classes used by the framework's own windows.
const UINT AFX_WNDCOMMCTLS_REG = 0x3FC000;
// The argument is a mask, so one call can ask for several classes. AFX_WNDCOMMCTLS_REG covers
// eight adjacent bits, 14 to 21; compare the masked value with the whole constant to know that
// each bit is present.
BOOL AFXAPI AfxDeferRegisterClass(LONG toRegister);

// The wParam of WM_IDLEUPDATECMDUI and the frames' idle flags.
