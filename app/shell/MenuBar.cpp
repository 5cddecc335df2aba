/*
 * Turns a toolbar into a menu bar: top-level menu texts become buttons, and a button opens its
 * submenu as a popup. Input arrives by three routes: the bar's own mouse handlers,
 * TranslateFrameMessage for messages passed to it, and a message-filter hook while a popup runs.
 * They share a tracking state of none, button (an item is hot, nothing open) or popup. To switch
 * menus, the hook notes the next button and ends the open popup, and the loop in TrackPopup then
 * opens the next. The derived bar at the end adds a border and paints in the skin's face colour.
 */
#include "app/shell/MenuBar.h"

#include "app/shell/ModuleVersion.h"
#include "app/shell/SkinStyle.h"
#include "uilib/foundation/BufferDC.h"

namespace
{
const int kMenuBarTextCapacity = 64; // 63 characters and the terminator
// The test is "less than or equal": 470 still warns, 471 does not.
const int kLowestVersion = 470;
const DWORD kMenuBarFlatStyles = TBSTYLE_FLAT | TBSTYLE_TRANSPARENT;
const UINT kFrameChangedOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED; // 0x37
const int kMinInsetX = 2;
const int kMinInsetY = 1;
// Button IDs are menu positions, so the update handler covers positions 0 to 256.
const UINT kLastButtonUpdate = 256;

// The bar whose popup is open, and its message-filter hook; null while no popup is open.
CMenuBar* g_trackingBar = nullptr;
// A hook procedure receives no object pointer, so the bar it serves has to be global.
HHOOK g_menuFilterHook = nullptr;

// Virtual-key codes of letters and digits equal their upper-case character codes, so plain
// character ranges do.
bool IsAccessKey(UINT key)
{
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}
} // namespace

// The menu's owner hears of each selection change, which decides who handles the arrow keys. Right
// moves to the next top-level menu unless the selected item opens a submenu. Left moves to the
// previous one only while the selection is in the first-level popup; deeper down, the menu itself
// needs Left to close the submenu.
LRESULT CMenuBarFrameHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MENUSELECT && m_pMenuBar && m_pMenuBar->GetTrackingState() > CMenuBar::kStateNone)
    {
        const UINT flags = HIWORD(wParam);
        m_pMenuBar->m_bProcessRightArrow = !(flags & MF_POPUP);
        m_pMenuBar->m_bProcessLeftArrow = HMENU(lParam) == m_pMenuBar->m_hMenuTracking;
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CMenuBar, CFlatToolBar)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_SIZE()
ON_UPDATE_COMMAND_UI_RANGE(0, kLastButtonUpdate, OnUpdateMenuButton)
ON_MESSAGE(WM_RW_MENUBAR_SETMENU, OnSetMenu)
END_MESSAGE_MAP()

CMenuBar::CMenuBar()
    : m_frameHook(this), m_hmenu(nullptr), m_bAutoRemoveFrameMenu(true), m_iPopupTracking(-1), m_iNewPopup(-1),
      m_bProcessRightArrow(false), m_bProcessLeftArrow(false), m_bEscapeWasPressed(false), m_ptMouse(0, 0),
      m_hMenuTracking(nullptr), m_iTrackingState(kStateNone), m_iHotButton(-1)
{
    m_bKeepWrappedDropDownWidth = true;
    if (ComCtlVersion() <= kLowestVersion)
        AfxMessageBox(L"Warning: This program requires comctl32.dll version 4.71 or greater.", MB_OK);
}

CMenuBar::~CMenuBar()
{
    // The hook procedure tests this pointer before using it, so it must not outlive the bar.
    if (g_trackingBar == this)
        g_trackingBar = nullptr;
}

CWnd* CMenuBar::OwnerWindow() const
{
    CWnd* owner = GetOwner();
    return owner ? owner : GetParent();
}

int CMenuBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CFlatToolBar::OnCreate(cs) == -1)
        return -1;
    ModifyStyle(0, TBSTYLE_FLAT);
    // Popups are opened with this same owner window, so their WM_MENUSELECT goes there and not to
    // the bar.
    if (CWnd* owner = OwnerWindow())
        m_frameHook.HookWindow(owner->m_hWnd);
    return 0;
}

// Rebuilds the buttons from a menu and returns the previous menu; neither is destroyed here. The
// new menu must stay valid while the bar uses it, because TrackPopup takes the submenus from it.
// Null leaves the bar empty.
HMENU CMenuBar::LoadMenu(HMENU menu)
{
    CFrameWnd* frame = GetParentFrame();
    if (m_bAutoRemoveFrameMenu && frame && ::GetMenu(frame->m_hWnd))
        PostMessage(WM_RW_MENUBAR_SETMENU, WPARAM(frame->m_hWnd), 0);
    HMENU previous = m_hmenu;
    m_hmenu = menu;

    // Deleting button 0 moves the rest down, so this repeats until the control reports that none
    // is left.
    while (SendMessage(TB_DELETEBUTTON, 0, 0))
        ;
    SendMessage(TB_SETIMAGELIST, 0, 0);
    const DWORD style = GetStyle();
    // Either style bit is enough to strip both. The complete old style returns after the loop, so
    // no path may leave the function in between.
    const bool strip = (style & kMenuBarFlatStyles) != 0;
    if (strip)
        ::SetWindowLongW(m_hWnd, GWL_STYLE, LONG(style & ~kMenuBarFlatStyles));
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    for (int pos = 0; pos < count; pos++)
    {
        // The extra element holds the second terminator: a text of 63 characters ends at index 63,
        // and the list's end goes to index 64.
        WCHAR text[kMenuBarTextCapacity + 1] = {};
        if (::GetMenuStringW(menu, UINT(pos), text, kMenuBarTextCapacity, MF_BYPOSITION) <= 0)
            continue;
        // m_arStrings mirrors the control's string pool entry by entry, so a position in it serves
        // as iString. Texts from earlier menus are reused; adding to one without the other would
        // give buttons the wrong text.
        INT_PTR index = -1;
        for (INT_PTR i = 0; i < m_arStrings.GetSize() && index < 0; i++)
            if (m_arStrings[i] == text)
                index = i;
        if (index < 0)
        {
            // The pool takes a list ended by an empty text.
            text[lstrlenW(text) + 1] = 0;
            SendMessage(TB_ADDSTRINGW, 0, LPARAM(text));
            index = m_arStrings.Add(text);
        }
        TBBUTTON button = {};
        button.iBitmap = I_IMAGENONE;
        button.idCommand = pos;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = BTNS_AUTOSIZE;
        button.iString = index;
        SendMessage(TB_ADDBUTTONSW, 1, LPARAM(&button));
    }
    if (strip)
        ::SetWindowLongW(m_hWnd, GWL_STYLE, LONG(style));
    // New buttons change the space the bar needs, so the owner lays itself out again, and so does
    // the parent frame when it is a different window.
    if (menu)
    {
        SendMessage(TB_AUTOSIZE, 0, 0);
        CWnd* owner = OwnerWindow();
        if (owner && owner->IsFrameWnd())
            static_cast<CFrameWnd*>(owner)->RecalcLayout();
        if (frame && frame != owner)
            frame->RecalcLayout();
    }
    return previous;
}

// Wraps at both ends: with five buttons, forward from 4 gives 0 and backwards from 0 gives 4. A
// single button is its own neighbour; an empty bar gives -1.
int CMenuBar::GetNextButton(int index, bool backwards) const
{
    const int count = int(::SendMessageW(m_hWnd, TB_BUTTONCOUNT, 0, 0));
    if (count <= 0)
        return -1;
    index += backwards ? -1 : 1;
    if (index < 0)
        index = count - 1;
    if (index >= count)
        index = 0;
    return index;
}

int CMenuBar::HitTestButton(CPoint client) const
{
    POINT point = client;
    const int index = int(::SendMessageW(m_hWnd, TB_HITTEST, 0, LPARAM(&point)));
    RECT inside = {};
    ::GetClientRect(m_hWnd, &inside);
    // The control can report a button for a point beyond the visible client area, which must not
    // count as a hit.
    if (index < 0 || !::PtInRect(&inside, client))
        return -1;
    return index;
}

int CMenuBar::GetHotButton() const
{
    // Kept by the bar itself: the control forgets its hot item while it is hidden.
    return m_iHotButton;
}

// Only the button and none states touch the hot item; TrackPopup sets up the popup state itself.
void CMenuBar::SetTrackingState(int state, int button)
{
    if (state == kStateButton)
    {
        m_iPopupTracking = button;
        m_iHotButton = button;
        SendMessage(TB_SETHOTITEM, WPARAM(button), 0);
    }
    else if (state == kStateNone)
    {
        m_iPopupTracking = -1;
        m_iHotButton = -1;
        SendMessage(TB_SETHOTITEM, WPARAM(-1), 0);
    }
    m_iTrackingState = state;
}

void CMenuBar::ToggleTrackButtonMode()
{
    if (m_iTrackingState == kStateNone)
        SetTrackingState(kStateButton, 0);
    else if (m_iTrackingState == kStateButton)
        SetTrackingState(kStateNone);
}

// Pass -1 to close the popup without opening another. The index must be stored before the menu
// ends, since TrackPopup reads it as soon as the menu call returns.
void CMenuBar::CancelMenuAndTrackNewOne(int button)
{
    m_iNewPopup = button;
    // Ends the open popup; TrackPopup then opens the next one.
    ::EndMenu();
}

void CMenuBar::DropBelowWhatStandsInPlace(const CRect& item, CPoint* at, RECT* exclude) const
{
    // A hidden bar's popups (opened by their keys) hang from the window that stands where the bar
    // would, not over it: from the bottom of the visible sibling under the item.
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return;
    // Probes one pixel inside the item's lower left corner, converted to the parent's coordinates.
    POINT inside = {item.left + 1, item.bottom - 1};
    ::ScreenToClient(parent, &inside);
    HWND standing = ::ChildWindowFromPointEx(parent, inside, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    RECT place = {};
    // Getting the parent itself back means no visible, enabled child is there; the caller's
    // default position then stays.
    if (!standing || standing == parent || !::GetWindowRect(standing, &place))
        return;
    at->y = place.bottom;
    exclude->top = item.top;
    exclude->bottom = place.bottom;
}

// Each round shows one popup and blocks until it closes. m_iNewPopup, set meanwhile by the hook,
// names the next button; -1 ends the loop.
void CMenuBar::TrackPopup(int button)
{
    while (button >= 0 && m_hmenu)
    {
        m_iNewPopup = -1;
        SendMessage(TB_PRESSBUTTON, WPARAM(button), TRUE);
        UpdateWindow();
        SendMessage(TB_SETHOTITEM, WPARAM(button), 0);
        m_iHotButton = button;
        m_bEscapeWasPressed = false;
        // Nothing is selected in a fresh popup, so both arrows may change menus until the first
        // WM_MENUSELECT says otherwise.
        m_bProcessRightArrow = m_bProcessLeftArrow = true;
        m_iPopupTracking = button;
        m_iTrackingState = kStatePopup;

        g_trackingBar = this;
        // An open menu runs its own message loop, so its input is seen through this hook, limited
        // to the current thread.
        g_menuFilterHook = ::SetWindowsHookExW(WH_MSGFILTER, MenuInputFilter, nullptr, ::GetCurrentThreadId());

        RECT item = {};
        SendMessage(TB_GETITEMRECT, WPARAM(button), LPARAM(&item));
        CRect rect(item);
        ClientToScreen(&rect);
        TPMPARAMS params = {sizeof params};
        ::GetWindowRect(::GetDesktopWindow(), &params.rcExclude);
        CPoint at(rect.left, rect.bottom);
        // The popup opens away from the docked edge, and the excluded area keeps it off the bar.
        // On a 1920 by 1080 screen, a left-docked button spanning x 0 to 20 excludes (0, 0) to
        // (20, 1080) and the popup starts at x 20.
        const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
        if (align & CBRS_ALIGN_LEFT)
            at = CPoint(rect.right, rect.top), params.rcExclude.right = rect.right;
        else if (align & CBRS_ALIGN_RIGHT)
            at = CPoint(rect.left, rect.top), params.rcExclude.left = rect.left;
        else if (align & CBRS_ALIGN_BOTTOM)
            at = CPoint(rect.left, rect.top), params.rcExclude.top = rect.top;
        else if (!IsWindowVisible())
            DropBelowWhatStandsInPlace(rect, &at, &params.rcExclude);
        m_hMenuTracking = ::GetSubMenu(m_hmenu, button);
        CWnd* owner = OwnerWindow();
        // Returns only after the menu closes; a chosen command reaches the owner as WM_COMMAND. An
        // item without a submenu shows nothing and goes straight to the cleanup.
        if (m_hMenuTracking)
            ::TrackPopupMenuEx(m_hMenuTracking, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_VERTICAL, at.x, at.y,
                               owner ? owner->m_hWnd : m_hWnd, &params);

        if (g_menuFilterHook)
            ::UnhookWindowsHookEx(g_menuFilterHook);
        g_menuFilterHook = nullptr;
        g_trackingBar = nullptr;
        // The window may be destroyed while the menu's loop runs, so the hook is removed before
        // this test.
        if (!::IsWindow(m_hWnd))
            return;
        SendMessage(TB_PRESSBUTTON, WPARAM(button), FALSE);
        UpdateWindow();
        // After Escape the same button stays hot and the arrows keep working; otherwise menu mode
        // ends.
        const int state = m_bEscapeWasPressed ? kStateButton : kStateNone;
        if (state != m_iTrackingState)
            SetTrackingState(state, button);
        button = m_iNewPopup;
    }
}

LRESULT CALLBACK CMenuBar::MenuInputFilter(int code, WPARAM wParam, LPARAM lParam)
{
    // No exception may escape into the system code that calls the hook. After one, the message
    // passes on as if unhandled.
    try
    {
        if (code == MSGF_MENU && g_trackingBar && lParam && g_trackingBar->OnMenuInput(*reinterpret_cast<MSG*>(lParam)))
            return TRUE;
    }
    catch (...)
    {
    }
    return ::CallNextHookEx(g_menuFilterHook, code, wParam, lParam);
}

// TRUE swallows the message; FALSE leaves it to the menu.
BOOL CMenuBar::OnMenuInput(MSG& msg)
{
    switch (msg.message)
    {
    case WM_KEYDOWN: {
        const UINT key = UINT(msg.wParam);
        if ((key == VK_LEFT && m_bProcessLeftArrow) || (key == VK_RIGHT && m_bProcessRightArrow))
        {
            const int next = GetNextButton(m_iPopupTracking, key == VK_LEFT);
            // With a single button the next is the current one: the key is swallowed and the popup
            // stays open.
            if (next != m_iPopupTracking)
                CancelMenuAndTrackNewOne(next);
            return TRUE;
        }
        // Only noted here; the menu closes itself, and TrackPopup reads the flag afterwards.
        if (key == VK_ESCAPE)
            m_bEscapeWasPressed = true;
        return FALSE;
    }
    case WM_MOUSEMOVE: {
        CPoint point(msg.pt);
        ScreenToClient(&point);
        // Mouse messages also come without movement. Without this test, a pointer resting on one
        // button would undo a switch made with the arrow keys.
        if (point != m_ptMouse)
        {
            const int hit = HitTestButton(point);
            if (hit >= 0 && hit != m_iPopupTracking)
                CancelMenuAndTrackNewOne(hit);
            m_ptMouse = point;
        }
        return FALSE;
    }
    case WM_LBUTTONDOWN: {
        CPoint point(msg.pt);
        ScreenToClient(&point);
        // A second click on the open button closes its popup. The click is swallowed so that it
        // does not open the menu again.
        if (HitTestButton(point) == m_iPopupTracking && m_iPopupTracking >= 0)
        {
            CancelMenuAndTrackNewOne(-1);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Expects messages before they are dispatched; TRUE means the message is used up and must go no
// further.
BOOL CMenuBar::TranslateFrameMessage(MSG* msg)
{
    const UINT message = msg->message;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP)
    {
        const UINT key = UINT(msg->wParam);
        // Bit 29 of a key message's lParam is set while Alt is held down.
        const bool alt = (msg->lParam & (1 << 29)) != 0;
        // The mode toggles on release; the press is only used up.
        if (key == VK_MENU)
        {
            if (message == WM_SYSKEYUP)
                ToggleTrackButtonMode();
            return TRUE;
        }
        const bool shift = ::GetKeyState(VK_SHIFT) < 0, control = ::GetKeyState(VK_CONTROL) < 0;
        // F10 arrives as a system key even without Alt. Shift+F10 is left alone, as it
        // conventionally opens a context menu.
        if (key == VK_F10 && !shift && !control && !alt)
        {
            if (message == WM_SYSKEYUP)
                ToggleTrackButtonMode();
            return TRUE;
        }
        // From here on only key presses count.
        if (message == WM_SYSKEYUP)
            return FALSE;
        if (m_iTrackingState == kStateButton)
        {
            switch (key)
            {
            case VK_ESCAPE:
                SetTrackingState(kStateNone);
                return TRUE;
            case VK_SPACE:
            case VK_UP:
            case VK_DOWN:
                TrackPopup(GetHotButton());
                return TRUE;
            case VK_LEFT:
            case VK_RIGHT:
                SetTrackingState(kStateButton, GetNextButton(GetHotButton(), key == VK_LEFT));
                return TRUE;
            default:
                break;
            }
        }
        // Alt with a letter or digit works in any state; the bare key works only while a button is
        // hot.
        if ((alt || m_iTrackingState == kStateButton) && IsAccessKey(key))
        {
            UINT id = 0;
            if (SendMessage(TB_MAPACCELERATORW, WPARAM(key), LPARAM(&id)))
            {
                // The control answers with a command ID, but TrackPopup needs a button index.
                TrackPopup(int(SendMessage(TB_COMMANDTOINDEX, WPARAM(id), 0)));
                return TRUE;
            }
            // In button mode an unmatched bare key beeps and goes no further. With Alt it ends the
            // mode below and passes on.
            if (m_iTrackingState == kStateButton && !alt)
            {
                ::MessageBeep(0);
                return TRUE;
            }
        }
        if (m_iTrackingState > kStateNone)
            SetTrackingState(kStateNone);
        return FALSE;
    }
    if (message >= WM_LBUTTONDOWN && message <= 0x20E && msg->hwnd != m_hWnd && m_iTrackingState > kStateNone)
        SetTrackingState(kStateNone);
    return FALSE;
}

// Opens on the press, not the release. The control sees only presses that miss the buttons.
void CMenuBar::OnLButtonDown(UINT, CPoint point)
{
    const int hit = HitTestButton(point);
    if (hit >= 0)
        TrackPopup(hit);
    else
        Default();
}

void CMenuBar::OnMouseMove(UINT, CPoint point)
{
    // While a button is hot, the highlight follows the pointer, but only on real movement, so a
    // resting pointer does not override the arrow keys.
    if (m_iTrackingState == kStateButton && point != m_ptMouse)
    {
        const int hit = HitTestButton(point);
        if (hit >= 0 && hit != GetHotButton())
            SetTrackingState(kStateButton, hit);
    }
    m_ptMouse = point;
    Default();
}

// Moves and resizes nothing; it makes Windows send WM_NCCALCSIZE again so that the border is
// recalculated.
void CMenuBar::RecomputeFrame()
{
    SetWindowPos(nullptr, 0, 0, 0, 0, kFrameChangedOnly);
}

void CMenuBar::OnSize(UINT, int, int)
{
    Default();
    RecomputeFrame();
}

void CMenuBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle)
{
    CFlatToolBar::OnBarStyleChange(oldStyle, newStyle);
    RecomputeFrame();
}

// MFC disables buttons whose command has no handler. These IDs are mere menu positions, so they
// are enabled here whenever the button exists.
void CMenuBar::OnUpdateMenuButton(CCmdUI* state)
{
    state->Enable(SendMessage(TB_COMMANDTOINDEX, WPARAM(state->m_nID), 0) >= 0);
}

LRESULT CMenuBar::OnSetMenu(WPARAM wParam, LPARAM)
{
    // Detaches the frame's menu without destroying it. LoadMenu posts this request, so it runs
    // after LoadMenu's caller gets back to the message loop.
    if (wParam)
        ::SetMenu(HWND(wParam), nullptr);
    return 0;
}

COLORREF MenuBarFaceColor()
{
    return CSkinStyle::SysColor(COLOR_BTNFACE);
}

BEGIN_MESSAGE_MAP(CustomMenuBar, CMenuBar)
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_PAINT()
END_MESSAGE_MAP()

CustomMenuBar::CustomMenuBar() : m_insets(0, 0, 0, 0)
{
}

void CustomMenuBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params)
{
    CRect inside(0, 0, 0, 0);
    // Starting from an empty rectangle, the result is the border widths, with right and bottom
    // negative. A left of 6 and a right of -6 both give insets of 5; a left of 1 gives 0, raised
    // to the minimum of 2.
    CalcInsideRect(inside, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    m_insets.left = std::max<LONG>(inside.left - 1, kMinInsetX);
    m_insets.top = std::max<LONG>(inside.top - 1, kMinInsetY);
    m_insets.right = std::max<LONG>(-inside.right - 1, kMinInsetX);
    m_insets.bottom = std::max<LONG>(-inside.bottom - 1, kMinInsetY);
    // The first rectangle is valid for both forms of the message: the proposed window on entry,
    // the client area on return.
    RECT& client = params->rgrc[0];
    client.left += m_insets.left;
    client.top += m_insets.top;
    client.right -= m_insets.right;
    client.bottom -= m_insets.bottom;
}

void CustomMenuBar::OnNcPaint()
{
    HDC dc = ::GetWindowDC(m_hWnd);
    if (!dc)
        return;
    RECT window = {};
    ::GetWindowRect(m_hWnd, &window);
    const int w = window.right - window.left, h = window.bottom - window.top;
    HBRUSH face = ::CreateSolidBrush(MenuBarFaceColor());
    // Uses the insets from OnNcCalcSize, so the strips cover just what was taken from the client
    // area; their overlap at the corners does not matter.
    const RECT strips[4] = {{0, 0, w, m_insets.top},
                            {0, h - m_insets.bottom, w, h},
                            {0, 0, m_insets.left, h},
                            {w - m_insets.right, 0, w, h}};
    for (const RECT& strip : strips)
        ::FillRect(dc, &strip, face);
    ::DeleteObject(face);
    ::ReleaseDC(m_hWnd, dc);
}

void CustomMenuBar::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CWVPBufferDC buffer(paint);
    buffer.FillSolidRect(&client, MenuBarFaceColor());
    // The toolbar control draws into a DC passed in wParam, so its buttons land on the background
    // just filled.
    DefWindowProc(WM_PAINT, WPARAM(buffer.m_hDC), 0);
}
