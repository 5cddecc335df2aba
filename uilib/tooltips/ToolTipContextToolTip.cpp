/*
 * A popup window that answers the common-control tooltip messages itself, so the context can drive
 * it like the system's control. TTM_RELAYEVENT leads to RelayEvent, which looks up the tool under
 * the pointer and either starts the pending timer or goes straight to ShowTip; OnTimer checks the
 * pointer again before it shows the waiting tool. ShowTip does both showing and hiding: it
 * measures, places and reveals the window, and OnPaint then draws from m_shownTool, a copy of the
 * registered tool. While a tip shows, a mouse hook and a watch timer notice that the pointer or
 * the tool's window has gone.
 */
#include "uilib/tooltips/ToolTipContextToolTip.h"

#include <algorithm>

#include "uilib/tooltips/TipText.h"
#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/foundation/MonitorHelper.h"
#include "uilib/foundation/OSVersionInfo.h"
#include "uilib/foundation/TipPlacement.h"
#include "uilib/foundation/ResourceManager.h"
#include "uilib/themes/CutCornerRegion.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"

namespace
{

const UINT_PTR kPendingTimer = 1;
// While a tip shows, this timer checks that the tool's window still exists.
const UINT_PTR kWatchTimer = 2;
const UINT kWatchPeriod = 100;
// These two delays, in milliseconds, hold until TTM_SETDELAYTIME sets others.
const int kDefaultInitialDelay = 500;
const int kDefaultReshow = 200;
// The height of a cursor whose bitmaps cannot be read.
const int kFallbackCursorHeight = 21;
// The frame and inner border around the content, on each side.
const int kBorder = 3;
const int kBorders = 2 * kBorder;
// An image up to this height stands in the first line, before the title or the text; a taller one
// stands beside the text, below any title.
const int kSmallImageHeight = 16;
// Height added for a title besides its own: drawing starts the text 12 below the title's height,
// which leaves 8 under the text.
const int kTitleSpace = 20;
// Width that the text gives up under a title: 10 on its leading side and 15 on the other, as
// DrawPlainTipContent applies them.
const int kTitleIndent = 25;
const UINT kMeasureTextFormat = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
const UINT kMeasureTitleFormat = DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX;
// Neither hiding nor showing activates the window, so the keyboard focus stays where the user has
// it.
const DWORD kHideFlags = SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER;
const DWORD kTipShowFlags =
    SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER;
// Mouse messages relayed: the client ones and the non-client ones.
const UINT kFirstNcMouse = WM_NCMOUSEMOVE;
const UINT kLastNcMouse = WM_NCMBUTTONDBLCLK;
const UINT kFirstMouse = WM_MOUSEFIRST;
const UINT kLastMouse = WM_MOUSEWHEEL;

// Office 2007 look: image set section, entries and frame part, with the colours used when the set has
// none; the frame's sizing margins and its transparent colour.
const wchar_t kOfficeSection[] = L"Window";
const wchar_t kOfficeLightEntry[] = L"TooltipLight";
const wchar_t kOfficeDarkEntry[] = L"TooltipDark";
const wchar_t kOfficeBorderEntry[] = L"TooltipBorder";
const wchar_t kOfficeFramePart[] = L"TOOLTIPFRAME";
const CRect kOfficeFrameMargins(3, 3, 3, 3);
const COLORREF kOfficeFrameKey = RGB(255, 0, 255);
const COLORREF kOfficeLight = RGB(255, 255, 255);
const COLORREF kOfficeDark = RGB(201, 217, 239);
const COLORREF kOfficeBorder = RGB(118, 118, 118);

// The thread mouse hook, held by one tooltip window of the process at a time.
HHOOK g_mouseHook = nullptr;
// Set and cleared together with g_mouseHook, so a hook always has a window to report to.
CWVPToolTipContextToolTip* g_hookWindow = nullptr;

// GetIconInfo hands over bitmaps that the caller has to delete; the destructor does so on every
// way out of GetCursorHeight.
struct IconInfoOwner
{
    ICONINFO info = {};
    ~IconInfoOwner()
    {
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
    }
};

// WM_MOUSELEAVE lies outside both ranges, so RelayEvent ignores it.
bool IsRelayedMouse(UINT message)
{
    return (message >= kFirstMouse && message <= kLastMouse) || (message >= kFirstNcMouse && message <= kLastNcMouse);
}

TOOLINFOW* ToolInfo(LPARAM lParam)
{
    return reinterpret_cast<TOOLINFOW*>(lParam);
}

} // namespace

CWVPToolTipContextToolTip::CWVPToolTipContextToolTip(CWVPToolTipContext* context)
    : m_bActive(FALSE), m_pContext(context), m_nTimer(0), m_dwLastChange(0), m_nInitialDelay(kDefaultInitialDelay),
      m_nReshow(kDefaultReshow), m_pImage(nullptr)
{
}

// The hook procedure reaches this object through a global pointer, which must not outlive it.
CWVPToolTipContextToolTip::~CWVPToolTipContextToolTip()
{
    RemoveHook();
    m_tools.clear();
}

BOOL CWVPToolTipContextToolTip::Create(CWnd* owner, DWORD style)
{
    UINT classStyle = CS_SAVEBITS | CS_OWNDC;
    // The shadow belongs to the window class, not the window, so it has to be settled before
    // creation.
    if (!(style & WVP_TTS_NOSHADOW) && WVPOSVersionInfo().IsWinXPOrGreater())
        classStyle |= CS_DROPSHADOW;
    LPCWSTR className = AfxRegisterWndClass(classStyle, ::LoadCursorW(nullptr, IDC_ARROW));
    // The tooltip flags travel in the low word of the window style. ShowTip, GetToolText and the
    // drawing code read them back with GWL_STYLE, so no separate copy is kept.
    if (!CreateEx(WS_EX_TOOLWINDOW, className, L"", WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, owner->GetSafeHwnd(), nullptr))
        return FALSE;
    m_hWndOwner = owner->GetSafeHwnd();
    return TRUE;
}

// Activating shows nothing by itself; it lets RelayEvent act on the next mouse message.
// Deactivating drops the waiting tool and hides the tip but keeps the registered tools.
void CWVPToolTipContextToolTip::Activate(BOOL active)
{
    m_bActive = active;
    if (active)
        return;
    KillPendingTimer();
    ShowTip(nullptr);
}

// Timer and waiting tool are dropped together, so m_nTimer is 0 when nothing waits. Whoever still
// needs m_pendingTool has to copy it first, as DelTool does.
void CWVPToolTipContextToolTip::KillPendingTimer()
{
    if (m_nTimer && m_hWnd)
        ::KillTimer(m_hWnd, m_nTimer);
    m_nTimer = 0;
    m_pendingTool.Clear();
}

// Copies what it needs, so the caller may free its text as soon as the message returns. Duplicates
// are not looked for: FindTool gives the oldest match, which is why the context removes a tool
// before adding it again with another rectangle.
BOOL CWVPToolTipContextToolTip::AddTool(const TOOLINFOW* info)
{
    if (!info)
        return FALSE;
    std::unique_ptr<TOOLITEM> tool(new TOOLITEM);
    tool->uFlags = info->uFlags;
    tool->rect = info->rect;
    tool->hInstance = info->hinst;
    tool->hwnd = info->hwnd;
    tool->uId = info->uId;
    // A callback text is fetched when the tip is about to show, a resource id is loaded now, and a
    // plain string is copied.
    if (info->lpszText == LPSTR_TEXTCALLBACKW)
        tool->bCallback = TRUE;
    else if (info->lpszText && IS_INTRESOURCE(info->lpszText))
        CWVPResourceManager::LoadStringFromTable(info->hinst, UINT(UINT_PTR(info->lpszText)), tool->strText);
    else if (info->lpszText)
        tool->strText = info->lpszText;
    // lParam points to the extra part just for the extended record size. That part lives on the
    // context's stack, so the anchor is copied out.
    if (info->cbSize == WVP_TOOLINFO_EX_SIZE && info->lParam)
        tool->rcAnchor = reinterpret_cast<const WVP_TOOLTIP_EXTRA*>(info->lParam)->rcAnchor;
    m_tools.push_back(std::move(tool));
    return TRUE;
}

// The list holds pointers to the items, so a returned item stays in place while others are added;
// deleting that tool ends its life.
CWVPToolTipContextToolTip::TOOLITEM* CWVPToolTipContextToolTip::FindTool(HWND hwnd, UINT_PTR id, size_t* index)
{
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i]->hwnd == hwnd && m_tools[i]->uId == id)
        {
            if (index)
                *index = i;
            return m_tools[i].get();
        }
    return nullptr;
}

// The shown, pressed and waiting tools are copies, so each one that matches has to be dropped here
// too, or a tip could outlast its tool.
void CWVPToolTipContextToolTip::DelTool(const TOOLINFOW* info)
{
    size_t index = 0;
    TOOLITEM* tool = info ? FindTool(info->hwnd, info->uId, &index) : nullptr;
    if (!tool)
        return;
    if (!m_shownTool.IsNull() && m_shownTool.IsSame(*tool))
    {
        // Hiding forgets the waiting tool; a tool waiting under the pointer (the context adds the
        // new tool before it removes the shown one) keeps waiting.
        TOOLITEM waiting = m_pendingTool;
        // ShowTip(nullptr) clears m_pendingTool through KillPendingTimer, hence the copy taken
        // above.
        ShowTip(nullptr);
        if (!waiting.IsNull() && !waiting.IsSame(*tool) && m_bActive)
        {
            // The wait starts afresh with the full initial delay. A mouse move over the tool
            // within the reshow time shows it sooner, because hiding the old tip has just set
            // m_dwLastChange.
            m_pendingTool = waiting;
            m_nTimer = ::SetTimer(m_hWnd, kPendingTimer, m_nInitialDelay, nullptr);
        }
    }
    if (!m_pressedTool.IsNull() && m_pressedTool.IsSame(*tool))
        m_pressedTool.Clear();
    if (!m_pendingTool.IsNull() && m_pendingTool.IsSame(*tool))
        KillPendingTimer();
    // Erased last, because tool points to the item that this destroys.
    m_tools.erase(m_tools.begin() + index);
}

// Changes the registered tool alone. A tip already on screen paints from its own copy and keeps
// its text until it is shown again.
void CWVPToolTipContextToolTip::UpdateToolText(const TOOLINFOW* info)
{
    TOOLITEM* tool = info ? FindTool(info->hwnd, info->uId) : nullptr;
    if (!tool)
        return;
    tool->bCallback = info->lpszText == LPSTR_TEXTCALLBACKW;
    tool->strText = tool->bCallback || !info->lpszText ? L"" : info->lpszText;
}

// Fills in flags, window, id, rectangle and instance; the record's text and lParam stay as the
// caller had them. FALSE past the last index ends an enumeration.
BOOL CWVPToolTipContextToolTip::EnumTool(UINT index, TOOLINFOW* info) const
{
    if (!info || index >= m_tools.size())
        return FALSE;
    const TOOLITEM& tool = *m_tools[index];
    info->uFlags = tool.uFlags;
    info->hwnd = tool.hwnd;
    info->uId = tool.uId;
    info->rect = tool.rect;
    info->hinst = tool.hInstance;
    return TRUE;
}

// Goes by the pointer's place now, not by the one in a message, so the hook and the timer can use
// it as well. While a button is held there is no tool.
CWVPToolTipContextToolTip::TOOLITEM* CWVPToolTipContextToolTip::ToolFromPoint()
{
    if (::GetKeyState(VK_LBUTTON) < 0 || ::GetKeyState(VK_RBUTTON) < 0 || ::GetKeyState(VK_MBUTTON) < 0)
        return nullptr;
    POINT point;
    ::GetCursorPos(&point);
    // The newest tool first: the context adds the tool under the pointer before it removes the
    // one it had, which may cover it (a parent element's tool around a child's).
    for (auto it = m_tools.rbegin(); it != m_tools.rend(); ++it)
    {
        const std::unique_ptr<TOOLITEM>& tool = *it;
        if (!::IsWindow(tool->hwnd))
            continue;
        RECT area;
        if (tool->uFlags & TTF_IDISHWND)
            ::GetWindowRect(tool->hwnd, &area);
        else
        {
            // Tool rectangles are in client coordinates. Mapping both corners in one call keeps
            // left and right in order for a mirrored window.
            area = tool->rect;
            ::MapWindowPoints(tool->hwnd, nullptr, reinterpret_cast<POINT*>(&area), 2);
        }
        if (!::PtInRect(&area, point))
            continue;
        // The pointer may be inside the rectangle while another window covers it there. The window
        // under the pointer has to be the tool's own, or a transparent child of it.
        if (!(tool->uFlags & TTF_IDISHWND) && CWVPToolTipContext::WindowFromPoint(point) != tool->hwnd)
            continue;
        return tool.get();
    }
    return nullptr;
}

// Decides between waiting, showing at once and hiding. The message serves as a trigger: its kind
// is read, but the tool comes from the pointer's current place.
void CWVPToolTipContextToolTip::RelayEvent(const MSG* msg)
{
    if (!m_bActive || !msg || !IsRelayedMouse(msg->message))
        return;
    TOOLITEM* tool = ToolFromPoint();
    if (msg->message == WM_LBUTTONDOWN)
    {
        if (tool)
            m_pressedTool = *tool;
        tool = nullptr;
    }
    else if (tool && !m_pressedTool.IsNull() && m_pressedTool.IsSame(*tool))
        tool = nullptr;

    // A wait for another tool ends as soon as the pointer is elsewhere. A wait for this same tool
    // goes on.
    if (m_nTimer && !(tool && m_pendingTool.IsSame(*tool)))
        KillPendingTimer();

    if (tool)
    {
        if (!m_shownTool.IsNull() && m_shownTool.IsSame(*tool))
            return;
        // Soon after a tip was shown or hidden the next one comes without delay. With the
        // defaults, reaching a tool 120 ms after the last change shows its tip at once; after 250
        // ms the tool first waits 500 ms. The unsigned difference stays right when the tick count
        // wraps around.
        if (::GetTickCount() - m_dwLastChange >= DWORD(m_nReshow))
        {
            // Moves inside the waiting tool do not restart the timer, so the delay counts from the
            // first move over the tool.
            if (m_pendingTool.IsNull() || !m_pendingTool.IsSame(*tool))
            {
                m_pendingTool = *tool;
                m_nTimer = ::SetTimer(m_hWnd, kPendingTimer, m_nInitialDelay, nullptr);
            }
            return;
        }
    }
    // Reached with a null tool to hide the tip, or with a tool inside the reshow time to show it
    // at once.
    ShowTip(tool);
}

void CWVPToolTipContextToolTip::OnTimer(UINT_PTR id)
{
    if (id == kWatchTimer)
    {
        // A tool whose window went away takes its tip with it; nothing is sent to the dead window.
        if (!m_shownTool.IsNull() && !::IsWindow(m_shownTool.hwnd))
            ShowTip(nullptr);
        return;
    }
    // A timer message may still be queued after its timer was killed; m_nTimer is then 0 and the
    // message is ignored.
    if (id != m_nTimer)
        return;
    if (!m_pendingTool.IsNull())
    {
        // The pointer may have left the tool since the last relayed message, so it is looked up
        // again.
        TOOLITEM* tool = ToolFromPoint();
        if (tool && tool->IsSame(m_pendingTool))
        {
            // A window timer repeats until it is killed, so it is stopped before the tip shows.
            // The tool comes from the registered list and survives the clearing of m_pendingTool.
            KillPendingTimer();
            ShowTip(tool);
            return;
        }
    }
    KillPendingTimer();
}

// The one place where the tip appears or goes. A null request hides it, and a request for the tool
// already shown, or for hiding when none is shown, returns at once. An old tip is hidden before
// the new one is placed, so it is not seen moving or changing size.
void CWVPToolTipContextToolTip::ShowTip(const TOOLITEM* request)
{
    if (request ? (!m_shownTool.IsNull() && m_shownTool.IsSame(*request)) : m_shownTool.IsNull())
        return;
    if (!m_hWnd)
        return;
    TOOLITEM tool;
    CSize size(0, 0);
    if (request)
    {
        // Measuring may ask the tool's window for its text: the text stays with the registered tool.
        TOOLITEM* registered = FindTool(request->hwnd, request->uId);
        if (!registered)
        {
            tool = *request;
            registered = &tool;
        }
        size = CalcTipSize(*registered);
        // Copied after measuring, so that a text fetched by callback is in the copy that OnPaint
        // draws.
        tool = *registered;
        // A size of zero means there is nothing to show, for instance an empty text. The call then
        // goes on as a request to hide.
        if (size.cx == 0 && size.cy == 0)
            request = nullptr;
    }
    // The old shape goes too: a region cut for the former size would clip a tip of another size.
    if (::IsWindowVisible(m_hWnd))
    {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kHideFlags);
        ::SetWindowRgn(m_hWnd, nullptr, FALSE);
    }
    if (request)
    {
        POINT cursor;
        ::GetCursorPos(&cursor);
        CRect rect;
        if (::IsRectEmpty(&tool.rcAnchor))
        {
            // The tip starts just under the visible part of the cursor. For a right-to-left window
            // it then extends to the left: with the pointer at x 800 and a width of 200 it spans
            // 600 to 800.
            rect = CRect(CPoint(cursor.x, cursor.y + GetCursorHeight(::GetCursor())), size);
            if (::GetWindowLongW(tool.hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)
                rect.OffsetRect(-size.cx, 0);
        }
        else
        {
            // An anchored tip lines up with the tool's left edge and starts at the anchor's
            // bottom, both in client coordinates of the tool's window.
            POINT origin = {tool.rect.left, tool.rcAnchor.bottom};
            ::ClientToScreen(tool.hwnd, &origin);
            rect = CRect(origin, size);
        }
        // Whole where it fits (below, above, else beside the pointer); cut only to the work area.
        rect = CWVPTipPlacement::Place(rect, cursor, WVPMonitorHelper().GetWorkAreaAtPoint(cursor));
        ::SetWindowPos(m_hWnd, HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_NOOWNERZORDER | SWP_NOACTIVATE);
        // The window's text is the tip's text, for accessibility and for anyone who reads it back.
        ::SetWindowTextW(m_hWnd, tool.strText);

        // Sent when the tip has its place and text but is not visible yet. The call that shows it
        // changes neither position nor size, so a handler's own placement holds.
        NMHDR notify = {m_hWnd, tool.uId, UINT(TTN_SHOW)};
        if (::IsWindow(tool.hwnd))
            ::SendMessageW(tool.hwnd, WM_NOTIFY, tool.uId, reinterpret_cast<LPARAM>(&notify));
        // The handler may have destroyed the tip window.
        if (!m_hWnd)
            return;
        if (::GetWindowLongW(m_hWnd, GWL_STYLE) & WVP_TTS_OFFICE2007)
            WVPSetCutCornerRegion(m_hWnd);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kTipShowFlags);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        InstallHook();
        ::SetTimer(m_hWnd, kWatchTimer, kWatchPeriod, nullptr);
        m_pressedTool.Clear();
        // OnPaint reads m_shownTool. Invalidating has only marked the window for painting, so the
        // assignment still comes before the paint.
        m_shownTool = tool;
    }
    else
    {
        RemoveHook();
        ::KillTimer(m_hWnd, kWatchTimer);
        KillPendingTimer();
        m_shownTool.Clear();
    }
    // Showing and hiding both set the time that RelayEvent compares with the reshow delay.
    m_dwLastChange = ::GetTickCount();
    OnTipVisibleChanged(request != nullptr);
}

// Gives the distance from the hot spot to just below the lowest visible row, since the bitmap
// usually has empty rows at the bottom. With the hot spot in row 8 and the last visible row 20 the
// result is 20 + 1 - 8 = 13.
int CWVPToolTipContextToolTip::GetCursorHeight(HCURSOR cursor)
{
    IconInfoOwner icon;
    BITMAP mask = {};
    if (!cursor || !::GetIconInfo(cursor, &icon.info) || !icon.info.hbmMask ||
        !::GetObjectW(icon.info.hbmMask, sizeof mask, &mask) || mask.bmWidth <= 0 || mask.bmHeight <= 0)
        return kFallbackCursorHeight;
    // A monochrome cursor's mask holds the AND rows and then the XOR rows; a colour cursor's only
    // the AND rows. A row shows when an AND bit is clear or (monochrome) an XOR bit is set.
    const bool monochrome = icon.info.hbmColor == nullptr;
    // A monochrome mask 64 rows high describes a cursor of 32 rows; the XOR bits of row 5 are in
    // row 37.
    const int rows = monochrome ? mask.bmHeight / 2 : mask.bmHeight;
    const int stride = mask.bmWidthBytes;
    std::vector<BYTE> bits(size_t(stride) * mask.bmHeight, 0xFF);
    if (::GetBitmapBits(icon.info.hbmMask, LONG(bits.size()), bits.data()) <= 0)
        return kFallbackCursorHeight;
    // The leftmost pixel is in the highest bit of a byte: x 10 is bit 5 of byte 1.
    auto bit = [&](int row, int x) { return (bits[size_t(row) * stride + x / 8] >> (7 - x % 8)) & 1; };
    // Searched from the bottom up, so the first row with a visible pixel is the lowest one. A mask
    // without any gives the fallback height.
    for (int row = rows - 1; row >= 0; --row)
        for (int x = 0; x < mask.bmWidth; ++x)
            if (!bit(row, x) || (monochrome && bit(rows + row, x)))
                return row + 1 - int(icon.info.yHotspot);
    return kFallbackCursorHeight;
}

// While the tip shows, the hook sees mouse messages for all windows of this thread, including
// those that relay nothing to the context. If another tip holds the hook, this one does without.
void CWVPToolTipContextToolTip::InstallHook()
{
    if (g_mouseHook || g_hookWindow)
        return;
    g_mouseHook = ::SetWindowsHookExW(WH_MOUSE, &MouseHookProc, nullptr, ::GetCurrentThreadId());
    if (g_mouseHook)
        g_hookWindow = this;
}

void CWVPToolTipContextToolTip::RemoveHook()
{
    // Only the holder may let go, or one tip's hiding would take the hook from another.
    if (g_hookWindow != this)
        return;
    if (g_mouseHook)
        ::UnhookWindowsHookEx(g_mouseHook);
    g_mouseHook = nullptr;
    g_hookWindow = nullptr;
}

LRESULT CALLBACK CWVPToolTipContextToolTip::MouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Read first, because RelayEvent can hide the tip and so clear both globals before the call at
    // the end.
    HHOOK hook = g_mouseHook;
    CWVPToolTipContextToolTip* window = g_hookWindow;
    if (code == HC_ACTION && window && !window->m_shownTool.IsNull())
    {
        // The system calls this procedure, and a C++ exception must not pass through its frames.
        try
        {
            const MOUSEHOOKSTRUCT* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
            // Inside the tool's own window the owner relays the moves itself. Over any other
            // window a made-up move lets RelayEvent look at the pointer again and drop the tip.
            if (CWVPToolTipContext::WindowFromPoint(mouse->pt) != window->m_shownTool.hwnd)
            {
                MSG msg = {};
                msg.message = WM_MOUSEMOVE;
                msg.pt = mouse->pt;
                window->RelayEvent(&msg);
            }
        }
        catch (...)
        {
        }
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}

// Asks the tool's window once and keeps the answer: clearing bCallback makes later calls return
// the stored text until UpdateToolText sets the mark again. ShowTip therefore passes the
// registered tool and not a copy.
CString CWVPToolTipContextToolTip::GetToolText(TOOLITEM& tool)
{
    if (tool.bCallback && ::IsWindow(tool.hwnd))
    {
        NMTTDISPINFOW info = {};
        info.hdr.hwndFrom = m_hWnd;
        info.hdr.idFrom = tool.uId;
        info.hdr.code = TTN_GETDISPINFOW;
        info.lpszText = info.szText;
        info.uFlags = tool.uFlags;
        ::SendMessageW(tool.hwnd, WM_NOTIFY, tool.uId, reinterpret_cast<LPARAM>(&info));
        // The handler can answer in three ways: a string pointer, which is szText itself if left
        // alone, a string resource id with its instance, or a null pointer with the text in
        // szText.
        if (!IS_INTRESOURCE(info.lpszText))
            tool.strText = info.lpszText;
        else if (info.lpszText)
            CWVPResourceManager::LoadStringFromTable(info.hinst, UINT(UINT_PTR(info.lpszText)), tool.strText);
        else
            tool.strText = info.szText;
        if (m_hWnd && !(::GetWindowLongW(m_hWnd, GWL_STYLE) & TTS_NOPREFIX))
            CWVPDrawHelpers::RemoveMnemonicMarksString(tool.strText);
    }
    tool.bCallback = FALSE;
    return tool.strText;
}

// A width of -1, or no context, stands for the full screen width.
int CWVPToolTipContextToolTip::GetMaxTipWidth() const
{
    int width = m_pContext ? m_pContext->GetMaxTipWidth() : -1;
    return width == -1 ? ::GetSystemMetrics(SM_CXSCREEN) : width;
}

// The widest line that still leaves room for margins and frame: a tip of 800 with margins of 2 on
// both sides has 800 - (2 + 2 + 6) = 790 for its content.
int CWVPToolTipContextToolTip::GetMaxContentWidth() const
{
    RECT margin = m_pContext ? m_pContext->GetMargin() : RECT();
    return GetMaxTipWidth() - (margin.left + margin.right + kBorders);
}

// Undoes what GetTipSizeForContent adds, so content that was not cut to the work area gets exactly
// its measured size back.
CRect CWVPToolTipContextToolTip::GetContentRect(CRect rect) const
{
    RECT margin = m_pContext ? m_pContext->GetMargin() : RECT();
    rect.DeflateRect(margin.left + kBorder, margin.top + kBorder, margin.right + kBorder, margin.bottom + kBorder);
    return rect;
}

CSize CWVPToolTipContextToolTip::GetTipSizeForContent(CSize content) const
{
    RECT margin = m_pContext ? m_pContext->GetMargin() : RECT();
    // Wide arithmetic keeps sums with very large margins or content from overflowing before they
    // are limited.
    const long long frameX = (long long)margin.left + margin.right + kBorders;
    const long long frameY = (long long)margin.top + margin.bottom + kBorders;
    // No tip is larger than the work area of the monitor it shows on (the one under the pointer),
    // whatever its content asked for: the content is held to it before the frame is added.
    POINT cursor = {0, 0};
    ::GetCursorPos(&cursor);
    const CRect work = WVPMonitorHelper().GetWorkAreaAtPoint(cursor);
    // On a work area 1920 wide with a frame of 6, content of 300 gives 306 and content of 2500 is
    // held to 1914, giving 1920. If the frame alone exceeds the room, no content is left and the
    // frame's size is returned.
    auto fit = [](long long wanted, long long room, long long frame) {
        const long long most = std::max(0LL, room - frame);
        return int(std::max(0LL, std::min(wanted, most)) + frame);
    };
    return CSize(fit(content.cx, work.Width(), frameX), fit(content.cy, work.Height(), frameY));
}

CSize CWVPToolTipContextToolTip::CalcTipSize(TOOLITEM& tool)
{
    return CalcPlainTipSize(tool);
}

// Has to reserve the same space that DrawPlainTipContent uses; a change to a distance in one needs
// the same change in the other.
CSize CWVPToolTipContextToolTip::CalcPlainTipSize(TOOLITEM& tool)
{
    const CString text = WVPCutTipText(GetToolText(tool));
    // ShowTip takes a size of zero as a request to hide.
    if (text.IsEmpty() || !m_pContext)
        return CSize(0, 0);
    CClientDC dc(this);
    CWVPFontDC font(&dc, m_pContext->GetFont());
    const int available = GetMaxContentWidth();
    // With DT_CALCRECT the text is wrapped at this width, and the rectangle comes back with the
    // size it needs.
    CRect measured(0, 0, available, 0);
    m_scriptText.Draw(dc.m_hDC, HFONT(m_pContext->GetFont()->m_hObject), text, text.GetLength(), &measured,
                      kMeasureTextFormat);
    int w = measured.Width(), h = measured.Height();
    // A 32 x 32 image beside a text of 100 x 15 gives 137 x 32. A small image under a title adds
    // no width here, because it stands in the title line and is counted there.
    if (m_pImage)
    {
        const int iw = m_pImage->GetWidth(), ih = m_pImage->GetHeight();
        if (ih > kSmallImageHeight)
            w += iw + 5;
        else if (m_strTitle.IsEmpty())
            w += iw + 3;
        h = std::max(h, ih);
    }
    if (!m_strTitle.IsEmpty())
    {
        CWVPFontDC bold(&dc, m_pContext->GetBoldFont());
        CRect title(0, 0, available - kTitleIndent, 0);
        m_scriptText.Draw(dc.m_hDC, HFONT(m_pContext->GetBoldFont()->m_hObject), m_strTitle, m_strTitle.GetLength(),
                          &title, kMeasureTitleFormat);
        // A text of 100 x 15 under a title of 150 x 16 without an image becomes 15 + 16 + 20 = 51
        // high. The width is the larger of 100 + 25 and 150 + 4, so 154.
        h += title.Height() + kTitleSpace;
        int t = std::min(available, title.Width() + 4);
        // The small image shares the line with the title.
        if (m_pImage && m_pImage->GetHeight() <= kSmallImageHeight)
            t += m_pImage->GetWidth() + 1;
        w += kTitleIndent;
        w = std::max(w, t);
    }
    return GetTipSizeForContent(CSize(w, h));
}

void CWVPToolTipContextToolTip::DrawTipContent(CDC* dc, TOOLITEM& tool, CRect rect)
{
    DrawPlainTipContent(dc, tool, rect);
}

// Works from the top down and shrinks the text rectangle as it goes: small image, title, tall
// image, and the text in what is left. In a right-to-left window images stand on the right and the
// indents swap sides.
void CWVPToolTipContextToolTip::DrawPlainTipContent(CDC* dc, TOOLITEM& tool, CRect rect)
{
    CRect text = GetContentRect(rect);
    const bool rtl = (::GetWindowLongW(tool.hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    UINT format = rtl ? DT_RTLREADING | DT_RIGHT | DT_NOPREFIX | DT_EXPANDTABS : DT_NOPREFIX | DT_EXPANDTABS;
    CRect title(text.left + 2, text.top + 2, text.right - 2, text.bottom);
    if (m_pImage && m_pImage->GetHeight() <= kSmallImageHeight)
    {
        const int iw = m_pImage->GetWidth();
        m_pImage->Draw(dc->GetSafeHdc(), CPoint(rtl ? text.right - iw : text.left, text.top));
        // The small image pushes aside whatever shares its line: the title if there is one,
        // otherwise the text.
        CRect& moved = m_strTitle.IsEmpty() ? text : title;
        const int indent = m_strTitle.IsEmpty() ? iw + 3 : iw + 1;
        (rtl ? moved.right : moved.left) += rtl ? -indent : indent;
    }
    if (!m_strTitle.IsEmpty())
    {
        CWVPFontDC bold(dc, m_pContext->GetBoldFont());
        m_scriptText.Draw(dc->GetSafeHdc(), HFONT(m_pContext->GetBoldFont()->m_hObject), m_strTitle,
                          m_strTitle.GetLength(), &title, format | DT_SINGLELINE);
        // Measured again in this DC, because the height of the title sets where the text starts.
        const SIZE extent = m_scriptText.Measure(dc->GetSafeHdc(), HFONT(m_pContext->GetBoldFont()->m_hObject),
                                                 m_strTitle, m_strTitle.GetLength());
        text.top += extent.cy + 12;
        text.left += rtl ? 15 : 10;
        text.right -= rtl ? 10 : 15;
    }
    if (m_pImage && m_pImage->GetHeight() > kSmallImageHeight)
    {
        const int iw = m_pImage->GetWidth();
        m_pImage->Draw(dc->GetSafeHdc(), CPoint(rtl ? text.right - iw : text.left, text.top));
        (rtl ? text.right : text.left) += rtl ? -(iw + 5) : iw + 5;
    }
    // The tool keeps its full text, so the cut made for measuring is repeated here; without it
    // more would be drawn than the tip has room for.
    const CString shown = WVPCutTipText(tool.strText);
    m_scriptText.Draw(dc->GetSafeHdc(), m_pContext ? HFONT(m_pContext->GetFont()->m_hObject) : nullptr, shown,
                      shown.GetLength(), &text, format | DT_WORDBREAK);
}

void CWVPToolTipContextToolTip::DrawTipBackground(CDC* dc, TOOLITEM&, CRect rect)
{
    const DWORD style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    if (style & WVP_TTS_OFFICE2007)
    {
        DrawOffice2007Background(dc, rect);
        return;
    }
    dc->FillSolidRect(rect, m_pContext ? m_pContext->GetTipBkColor() : ::GetSysColor(COLOR_INFOBK));
    const COLORREF black = RGB(0, 0, 0);
    // The raised look has button-coloured top and left edges with black ones opposite; otherwise
    // the frame is black all round.
    dc->Draw3dRect(rect, (style & WVP_TTS_RAISEDBORDER) ? ::GetSysColor(COLOR_BTNFACE) : black, black);
}

void CWVPToolTipContextToolTip::DrawOffice2007Background(CDC* dc, CRect rect)
{
    // The image set's colours and frame; a set without them gets the look's own colours.
    CWVPOffice2007Images* images = CWVPOffice2007Images::Instance();
    // The image set answers -1 for a colour it does not have.
    auto colour = [images](LPCWSTR key, COLORREF fallback) {
        COLORREF value = images->GetImageColor(kOfficeSection, key);
        return value == COLORREF(-1) ? fallback : value;
    };
    WVPDrawHelpers()->FillGradient(dc, rect, colour(kOfficeLightEntry, kOfficeLight),
                                   colour(kOfficeDarkEntry, kOfficeDark), FALSE);
    CWVPOffice2007Image* frame = images->LoadFile(kOfficeFramePart);
    // The frame picture is used when it loads and has an area. Without one a plain line in the
    // border colour takes its place.
    if (frame && !frame->GetSource().IsRectEmpty())
    {
        frame->DrawImageTransparent(dc, rect, frame->GetSource(0, 1), kOfficeFrameMargins, kOfficeFrameKey);
        return;
    }
    const COLORREF border = colour(kOfficeBorderEntry, kOfficeBorder);
    dc->Draw3dRect(rect, border, border);
}

// Does nothing here. ShowTip calls it last, when m_shownTool and the time of the change are
// already set.
void CWVPToolTipContextToolTip::OnTipVisibleChanged(BOOL)
{
}

// Draws the whole client area, background first, because WM_ERASEBKGND is answered without
// erasing.
void CWVPToolTipContextToolTip::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    DrawTipBackground(&dc, m_shownTool, client);
    // Without a context there is no font, so the background and frame are all that is drawn.
    if (!m_pContext)
        return;
    CWVPFontDC font(&dc, m_pContext->GetFont(), m_pContext->GetTipTextColor());
    // Transparent text lets the gradient of the Office 2007 look show between the letters.
    const int mode = dc.SetBkMode(TRANSPARENT);
    DrawTipContent(&dc, m_shownTool, client);
    dc.SetBkMode(mode);
}

// Empties the object so that it can be given a new window later; the delays stay.
void CWVPToolTipContextToolTip::OnDestroy()
{
    KillPendingTimer();
    // Cleared before Activate(FALSE), so that ShowTip finds nothing shown and does no hiding work
    // on a window that is going away.
    m_shownTool.Clear();
    m_pressedTool.Clear();
    m_tools.clear();
    m_strTitle.Empty();
    m_pImage = nullptr;
    Activate(FALSE);
    // ShowTip returned early above and so did not release the hook.
    RemoveHook();
}

LRESULT CWVPToolTipContextToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case TTM_ACTIVATE:
        Activate(BOOL(wParam));
        return 0;
    // Other delay kinds, TTDT_AUTOPOP among them, are accepted without effect, so no timer here
    // takes a tip down for having shown too long.
    case TTM_SETDELAYTIME:
        if (wParam == TTDT_RESHOW)
            m_nReshow = LOWORD(lParam);
        else if (wParam == TTDT_INITIAL)
            m_nInitialDelay = LOWORD(lParam);
        return 0;
    case TTM_GETDELAYTIME:
        return wParam == TTDT_RESHOW ? m_nReshow : wParam == TTDT_INITIAL ? m_nInitialDelay : 0;
    case TTM_RELAYEVENT:
        RelayEvent(reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_WINDOWFROMPOINT:
        return lParam ? reinterpret_cast<LRESULT>(
                            CWVPToolTipContext::WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)))
                      : 0;
    case TTM_SETTITLEW:
        // The icon in wParam is not used. A null title becomes an empty string, which the
        // measuring and drawing code treats as no title.
        m_strTitle = WVPCutTipText(reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    case TTM_ADDTOOLW:
        return AddTool(ToolInfo(lParam));
    case TTM_DELTOOLW:
        DelTool(ToolInfo(lParam));
        return 0;
    case TTM_UPDATETIPTEXTW:
        UpdateToolText(ToolInfo(lParam));
        return 0;
    case TTM_GETTOOLCOUNT:
        return LRESULT(m_tools.size());
    case TTM_ENUMTOOLSW:
        return EnumTool(UINT(wParam), ToolInfo(lParam));
    case WM_WVP_TOOLTIPIMAGE:
        // The pointer is kept as it is, not copied, so the image has to stay alive until another
        // one or null is sent or the window is destroyed.
        m_pImage = reinterpret_cast<CWVPImageManagerIcon*>(lParam);
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_NCHITTEST:
        // The hit test passes the mouse on to windows of the same thread underneath, so the tip
        // does not get in the way of the tool it covers.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        // A move that reaches the tip itself takes it down.
        ShowTip(nullptr);
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    default:
        break;
    }
    // WM_SETFONT and the messages for width, margin and colours end here too; this window takes
    // those values from the context when it needs them.
    return CWnd::WindowProc(message, wParam, lParam);
}
