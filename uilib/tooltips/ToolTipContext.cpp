/*
 * Turns an owner's mouse and key messages into commands for one tooltip window. Mouse messages
 * pass through FilterToolTipMessage to FilterMouseMessage, which makes sure the window exists,
 * hit-tests the pointer and compares the tool found with m_lastInfo, the one last handed over. A
 * different tool is added with its title and image before the message is relayed, and the former
 * tool is removed afterwards. Button presses and keys deactivate the window. Settings are stored
 * and sent by EnsureToolTipWindow when it makes a window; a changed style destroys the old window,
 * so the next mouse message builds a fitting one.
 */
#include "uilib/tooltips/ToolTipContext.h"

#include <cstdlib>
#include <new>

#include "uilib/tooltips/HTMLToolTip.h"
#include "uilib/tooltips/LunaToolTip.h"
#include "uilib/tooltips/MarkupToolTip.h"
#include "uilib/tooltips/RichEditToolTip.h"
#include "uilib/tooltips/TipText.h"
#include "uilib/tooltips/ToolTipContextToolTip.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ModuleHandle.h"
#include "uilib/foundation/ScriptTip.h"

namespace
{

// The last common-controls version without balloon tips and tooltip titles.
const DWORD kComCtl579 = MAKELONG(79, 5);
// The default text colour of the Office 2007 look.
const COLORREF kOffice2007TipText = RGB(76, 76, 76);
const int kNormalWeight = FW_NORMAL;
// How long a window of this process may take to say whether it is transparent for tooltips.
const UINT kTransparencyTimeout = 200;
// Key messages that hide the tip: WM_KEYDOWN to WM_SYSDEADCHAR and the one after it.
const UINT kLastKeyMessage = 0x108;

// Null text gives an allocated empty string, so a null result means that the allocation failed.
// The buffer comes from calloc because records are released with free(), and the zero fill
// supplies the terminator that the copy leaves out.
LPWSTR DuplicateText(LPCWSTR text)
{
    int length = text ? ::lstrlenW(text) : 0;
    LPWSTR copy = static_cast<LPWSTR>(std::calloc(length + 1, sizeof(WCHAR)));
    if (copy && length)
        ::CopyMemory(copy, text, length * sizeof(WCHAR));
    return copy;
}

// A text the record owns: neither the callback mark nor a resource id.
bool IsOwnedText(const TOOLINFOW& info)
{
    // The callback mark is the pointer value -1 and a resource id is a small number in pointer
    // form, so measuring or freeing either one as a string would touch memory that holds no
    // string.
    return info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(info.lpszText) && !info.hinst;
}

// Takes the pointer by reference and clears it, so a second call on the same field does nothing.
void FreeText(LPWSTR& text)
{
    std::free(text);
    text = nullptr;
}

// Cuts an owned text to what a tip shows before any tip window (the common control's among them)
// measures it.
void CutTipTextInPlace(LPWSTR& text)
{
    if (!text || ::lstrlenW(text) <= kWVPMaxTipTextLength)
        return;
    // With no surrogate pair at the cut, 2001 characters become 1999 and the ellipsis, 2000 in
    // all; a text of 2000 stays as it is. The temporary CString lives until the end of this
    // statement, long enough for the copy. If the copy cannot be allocated, the field ends up
    // null.
    LPWSTR cut = DuplicateText(WVPCutTipText(text));
    FreeText(text);
    text = cut;
}

// The parent of a child window of this process that answers 1 to WM_WVP_TOOLTIPTRANSPARENT; the
// window itself otherwise. Windows of other processes give the private message no meaning.
HWND SkipTransparentChild(HWND hwnd)
{
    if (!hwnd || !(::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
        return hwnd;
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    if (process != ::GetCurrentProcessId())
        return hwnd;
    DWORD_PTR answer = 0;
    // A window that does not answer in time counts as not transparent and is returned itself.
    // Mouse handling waits on this call, so the timeout has to stay short.
    if (::SendMessageTimeoutW(hwnd, WM_WVP_TOOLTIPTRANSPARENT, 0, 0, SMTO_ABORTIFHUNG, kTransparencyTimeout, &answer) &&
        answer == 1)
    {
        // One step only: the parent is not asked in its turn whether it is transparent.
        HWND parent = ::GetParent(hwnd);
        if (parent)
            return parent;
    }
    return hwnd;
}

// Whether a mouse button is held while the message is handled. The button a release message lets go
// of counts as up whatever the thread's key state still says of it.
bool IsMouseButtonDown(UINT message)
{
    return (message != WM_LBUTTONUP && ::GetKeyState(VK_LBUTTON) < 0) ||
           (message != WM_RBUTTONUP && ::GetKeyState(VK_RBUTTON) < 0) ||
           (message != WM_MBUTTONUP && ::GetKeyState(VK_MBUTTON) < 0);
}

// Both tip fonts take the status bar font's face and size and differ in weight alone.
void CreateStatusFont(CFont& font, const LOGFONTW& base, int weight)
{
    LOGFONTW logFont = base;
    logFont.lfWeight = weight;
    font.CreateFontIndirect(&logFont);
}

} // namespace

// The base class answers first, and a transparent child in its answer is then replaced by the
// parent. RelayToToolTip addresses the relayed message to this answer, so a tool of the parent is
// found although a child lies over it.
LRESULT CWVPToolTipContext::CStandardToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CToolTipCtrl::WindowProc(message, wParam, lParam);
    if (message == TTM_WINDOWFROMPOINT)
        result = reinterpret_cast<LRESULT>(SkipTransparentChild(reinterpret_cast<HWND>(result)));
    return result;
}

// A delay of -1 and a colour of CLR_NONE mean "not set": the window then keeps its own delay, and
// the colour comes from the look or the system. No tooltip window is made here.
CWVPToolTipContext::CWVPToolTipContext()
    : m_bShowTitleAndDescription(FALSE), m_bShowImage(FALSE), m_nImageWidth(1), m_nImageBase(0), m_nStyle(0),
      m_dwComCtlVersion(WVPGetComCtlVersion()), m_nTitleIcon(1), m_nMaxTipWidth(::GetSystemMetrics(SM_CXSCREEN) / 2),
      m_dwStyleFlags(TTS_NOPREFIX), m_rcMargin(), m_nInitialDelay(-1), m_nReshowDelay(-1), m_nAutoPopDelay(-1),
      m_pToolTip(nullptr), m_lastInfo(), m_clrTipBack(CLR_NONE), m_clrTipText(CLR_NONE)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    // Without system metrics the stock GUI font fills the one member that is read below.
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(metrics.lfStatusFont), &metrics.lfStatusFont);
    CreateStatusFont(m_fntNormal, metrics.lfStatusFont, kNormalWeight);
    CreateStatusFont(m_fntBold, metrics.lfStatusFont, FW_BOLD);
}

CWVPToolTipContext::~CWVPToolTipContext()
{
    DestroyToolTip();
}

BOOL CWVPToolTipContext::SetStyle(int style)
{
    if (style == m_nStyle)
        return FALSE;
    // The major version is in the high word: 5.79 is 0x0005004F and 6.0 is 0x00060000, so a plain
    // comparison orders versions correctly.
    if (style == StyleBalloon && m_dwComCtlVersion <= kComCtl579)
        return FALSE;
    m_nStyle = style;
    // Needed besides the calls in SetStyleFlags: going from the standard style to rich text
    // changes no flag, and the old kind of window would otherwise stay in use.
    DestroyToolTip();
    SetStyleFlags(WVP_TTS_RAISEDBORDER | WVP_TTS_NOSHADOW,
                  style == StyleOwnRaised ? WVP_TTS_RAISEDBORDER | WVP_TTS_NOSHADOW : 0);
    SetStyleFlags(WVP_TTS_OFFICE2007, style == StyleOffice2007 ? WVP_TTS_OFFICE2007 : 0);
    return TRUE;
}

// Replaces the bits under the mask and keeps the others: flags 0x3002 with mask 0x3000 and value 0
// become 0x0002. The window takes its style bits at creation, so a real change destroys it, while
// an unchanged value leaves a showing tip alone.
void CWVPToolTipContext::SetStyleFlags(DWORD mask, DWORD value)
{
    DWORD flags = value | (m_dwStyleFlags & ~mask);
    if (flags == m_dwStyleFlags)
        return;
    m_dwStyleFlags = flags;
    DestroyToolTip();
}

COLORREF CWVPToolTipContext::GetTipBkColor() const
{
    return m_clrTipBack == CLR_NONE ? WVPColorManager()->GetColor(COLOR_INFOBK) : m_clrTipBack;
}

COLORREF CWVPToolTipContext::GetTipTextColor() const
{
    // A colour given to SetTipColors wins over the Office 2007 look, which wins over the system
    // colour.
    if (m_clrTipText != CLR_NONE)
        return m_clrTipText;
    if (m_dwStyleFlags & WVP_TTS_OFFICE2007)
        return kOffice2007TipText;
    return WVPColorManager()->GetColor(COLOR_INFOTEXT);
}

void CWVPToolTipContext::RelayToolTipMessage(CWnd* owner, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!owner || !owner->GetSafeHwnd())
        return;
    MSG msg = {};
    msg.hwnd = owner->GetSafeHwnd();
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = ::GetMessageTime();
    ::GetCursorPos(&msg.pt);
    FilterToolTipMessage(owner, &msg);
}

void CWVPToolTipContext::FilterToolTipMessage(CWnd* owner, MSG* msg)
{
    if (!owner || !owner->GetSafeHwnd() || !msg)
        return;
    switch (msg->message)
    {
    case WM_NCMOUSEMOVE:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSELEAVE:
        // A move with a button held belongs to a drag or a press: no tip shows or follows it.
        if (!IsMouseButtonDown(msg->message))
            FilterMouseMessage(owner, msg);
        break;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        CancelToolTips();
        break;
    default:
        if (msg->message >= WM_KEYDOWN && msg->message <= kLastKeyMessage)
            CancelToolTips();
        break;
    }
}

void CWVPToolTipContext::FilterMouseMessage(CWnd* owner, MSG* msg)
{
    HWND ownerWnd = owner->GetSafeHwnd();
    HWND tipWnd = m_pToolTip ? m_pToolTip->GetSafeHwnd() : nullptr;
    // A tip still on screen after its top-level window lost activation is taken down, and the hit
    // test is skipped for this message.
    if (tipWnd && ::IsWindowVisible(tipWnd) && !CWVPDrawHelpers::IsTopParentActive(ownerWnd))
    {
        m_pToolTip->SendMessage(TTM_ACTIVATE, FALSE);
        return;
    }

    // One tooltip window per top-level owner: it moves with the owner by being made again.
    CWnd* parentOwner = owner->GetParentOwner();
    // Only the window goes here. The object stays, and EnsureToolTipWindow gives it a new window
    // and clears m_lastInfo.
    if (tipWnd && ::GetWindow(tipWnd, GW_OWNER) != parentOwner->GetSafeHwnd())
        m_pToolTip->DestroyWindow();
    if (!EnsureToolTipWindow(parentOwner))
        return;

    POINT point = msg->pt;
    ::ScreenToClient(ownerWnd, &point);
    BOOL extended = m_bShowTitleAndDescription || m_bShowImage;
    WVP_TOOLTIP_EXTRA extra = {};
    TOOLINFOW info = {};
    // The record size tells the hit test whether it may fill the extra part: InitToolInfoEx writes
    // there for the extended size alone. The texts are later freed through the local extra,
    // whatever lParam holds by then.
    info.cbSize = extended ? WVP_TOOLINFO_EX_SIZE : WVP_TOOLINFO_SIZE;
    info.lParam = reinterpret_cast<LPARAM>(&extra);
    INT_PTR id = OnToolHitTest(owner, point, &info);

    if (IsOwnedText(info))
        CutTipTextInPlace(info.lpszText);
    CutTipTextInPlace(extra.pszDescription);
    CutTipTextInPlace(extra.pszTitle);
    // A description equal to the title would show the same words twice. Without it
    // SetTitleAndImage clears the title and leaves the tool's own text.
    if (m_bShowTitleAndDescription && extra.pszDescription && extra.pszTitle &&
        ::lstrcmpW(extra.pszDescription, extra.pszTitle) == 0)
        FreeText(extra.pszDescription);
    // The window is created with TTS_NOPREFIX whatever the flags say, so the marks have to be
    // removed here when the context's own flags lack that bit.
    if (!(m_dwStyleFlags & TTS_NOPREFIX))
    {
        if (IsOwnedText(info))
            CWVPDrawHelpers::RemoveMnemonicMarks(info.lpszText);
        CWVPDrawHelpers::RemoveMnemonicMarks(extra.pszTitle);
    }

    bool sameTool = info.hwnd == m_lastInfo.hwnd && info.uId == m_lastInfo.uId;
    // With the same window, id and rectangle the tooltip already has this tool and needs just the
    // message. A changed text therefore reaches it only together with a change in one of these.
    if (sameTool && ::EqualRect(&info.rect, &m_lastInfo.rect))
    {
        if (id != -1)
            RelayToToolTip(msg);
    }
    else
    {
        // TTM_DELTOOL names a tool by window and id, which old and new share here, so the old one
        // has to go before the new one is added.
        if (sameTool)
            RemoveLastTool();
        if (id == -1)
            m_pToolTip->SendMessage(TTM_ACTIVATE, FALSE);
        else
        {
            // The private flags come off a copy, because info's own flags are read again below for
            // WVP_TTF_FORCEACTIVATE.
            TOOLINFOW add = info;
            add.uFlags &= ~WVP_TTF_PRIVATE;
            m_pToolTip->SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&add));
            SetTitleAndImage(add, extra, id);
            if ((info.uFlags & WVP_TTF_FORCEACTIVATE) || CWVPDrawHelpers::IsTopParentActive(ownerWnd))
            {
                m_pToolTip->SendMessage(TTM_ACTIVATE, TRUE);
                ::SetWindowPos(m_pToolTip->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0,
                               SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
            }
        }
        RelayToToolTip(msg);
        // m_lastInfo still names the previous tool here, so the removal has to come before the
        // record is overwritten.
        if (!sameTool)
            RemoveLastTool();
        // The texts are freed below; the record is kept only to name the tool to the window.
        m_lastInfo = info;
        m_lastInfo.lpszText = nullptr;
        // It pointed to the extra on this call's stack.
        m_lastInfo.lParam = 0;
    }

    if (IsOwnedText(info))
        FreeText(info.lpszText);
    FreeText(extra.pszDescription);
    FreeText(extra.pszTitle);
}

// Object and window have separate lives: when the window is gone, the same object gets a new one.
// On FALSE the current mouse message is dropped, and the next one tries again.
BOOL CWVPToolTipContext::EnsureToolTipWindow(CWnd* parentOwner)
{
    if (!m_pToolTip)
        m_pToolTip = CreateToolTip(parentOwner);
    if (!m_pToolTip)
        return FALSE;
    if (m_pToolTip->GetSafeHwnd())
        return TRUE;

    // The window is made for the owner's top-level window: the library's own or a common-control one.
    DWORD style = m_dwStyleFlags | TTS_ALWAYSTIP | TTS_NOPREFIX;
    if (CWVPToolTipContextToolTip* own = dynamic_cast<CWVPToolTipContextToolTip*>(m_pToolTip))
    {
        if (!own->Create(parentOwner, style))
            return FALSE;
    }
    else
    {
        CToolTipCtrl* control = dynamic_cast<CToolTipCtrl*>(m_pToolTip);
        if (!control)
            return FALSE;
        if (m_nStyle == StyleBalloon)
            style |= TTS_BALLOON;
        if (!control->Create(parentOwner, style))
            return FALSE;
        // Texts in any script, drawn and measured by runs (a balloon keeps the control's drawing).
        CWVPScriptTip::Attach(control->m_hWnd);
    }

    // A new window knows no tool yet: the next hit test adds its tool whatever came before.
    ::ZeroMemory(&m_lastInfo, sizeof(m_lastInfo));
    // Setters such as SetMargin only store their values, so the common control gets them here,
    // once for each new window; a later change reaches it when the window is next made.
    // CWVPToolTipContextToolTip instead reads font, margin, width and colours from the context
    // while it measures and paints.
    m_pToolTip->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_fntNormal)), TRUE);
    m_pToolTip->SendMessage(TTM_SETMAXTIPWIDTH, 0, m_nMaxTipWidth);
    m_pToolTip->SendMessage(TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&m_rcMargin));
    if (m_clrTipBack != CLR_NONE)
        m_pToolTip->SendMessage(TTM_SETTIPBKCOLOR, m_clrTipBack);
    if (m_clrTipText != CLR_NONE)
        m_pToolTip->SendMessage(TTM_SETTIPTEXTCOLOR, m_clrTipText);
    const struct
    {
        WPARAM which;
        int delay;
    } delays[] = {{TTDT_RESHOW, m_nReshowDelay}, {TTDT_INITIAL, m_nInitialDelay}, {TTDT_AUTOPOP, m_nAutoPopDelay}};
    // A delay of -1 leaves the window's own. The others have to fit in 16 bits: 70000 would arrive
    // as 4464.
    for (const auto& delay : delays)
        if (delay.delay != -1)
            m_pToolTip->SendMessage(TTM_SETDELAYTIME, delay.which, LOWORD(delay.delay));
    // The window starts inactive; FilterMouseMessage activates it once a tool has been added.
    m_pToolTip->SendMessage(TTM_ACTIVATE, FALSE);
    return TRUE;
}

void CWVPToolTipContext::SetTitleAndImage(const TOOLINFOW& info, const WVP_TOOLTIP_EXTRA& extra, INT_PTR id)
{
    // The rich-text, HTML and markup windows draw the tool's text as it is; the oldest common
    // controls know no titles.
    bool titles = m_nStyle != StyleRichEdit && m_nStyle != StyleHTML && m_nStyle != StyleMarkup &&
                  !(m_nStyle == StyleStandard && m_dwComCtlVersion <= kComCtl579);
    if (titles)
    {
        // Title and description are shown together or not at all. The description replaces the
        // tool's text through a copy of the record; in the other case the title is cleared, so
        // that the previous tool's title does not stay.
        if (m_bShowTitleAndDescription && extra.pszDescription && extra.pszTitle)
        {
            m_pToolTip->SendMessage(TTM_SETTITLEW, m_nTitleIcon, reinterpret_cast<LPARAM>(extra.pszTitle));
            TOOLINFOW update = info;
            update.lpszText = extra.pszDescription;
            m_pToolTip->SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&update));
        }
        else
            m_pToolTip->SendMessage(TTM_SETTITLEW, 0, 0);
    }
    if (m_bShowImage)
    {
        // Images are counted from the base: with base 100, tool id 3 asks for image 103. A null
        // image is sent as well, so that it replaces the previous tool's.
        CWVPImageManagerIcon* image =
            extra.pImageManager ? extra.pImageManager->GetImage(UINT(m_nImageBase + id), m_nImageWidth) : nullptr;
        m_pToolTip->SendMessage(WM_WVP_TOOLTIPIMAGE, 0, reinterpret_cast<LPARAM>(image));
    }
}

// Addresses the message to the window that the tooltip takes to be under the pointer, which may
// differ from the one that received it, and converts client mouse coordinates to that window.
// Non-client messages keep their lParam, which is in screen coordinates.
void CWVPToolTipContext::RelayToToolTip(const MSG* msg)
{
    MSG relay = *msg;
    POINT point = msg->pt;
    HWND under =
        reinterpret_cast<HWND>(m_pToolTip->SendMessage(TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&point)));
    if (under)
        relay.hwnd = under;
    if (relay.message >= WM_MOUSEFIRST && relay.message <= WM_MOUSEWHEEL)
    {
        ::ScreenToClient(relay.hwnd, &point);
        relay.lParam = MAKELPARAM(point.x, point.y);
    }
    m_pToolTip->SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
}

void CWVPToolTipContext::RemoveLastTool()
{
    // A record zeroed for a new window has a cbSize of 0 and names no tool, so nothing is sent for
    // it.
    if (m_lastInfo.cbSize >= WVP_TOOLINFO_SIZE && m_pToolTip && m_pToolTip->GetSafeHwnd())
        m_pToolTip->SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&m_lastInfo));
}

// m_lastInfo is kept, so further moves inside the same tool go to an inactive window and show
// nothing. A different tool or rectangle from the hit test brings activation back.
void CWVPToolTipContext::CancelToolTips()
{
    if (m_pToolTip && m_pToolTip->GetSafeHwnd())
        m_pToolTip->SendMessage(TTM_ACTIVATE, FALSE);
}

// Flags and hinst are left to the caller. Null text is stored as an allocated empty string. A text
// already in the record is overwritten without being freed, so pass a record that owns none.
void CWVPToolTipContext::InitToolInfo(TOOLINFOW* info, HWND hwnd, int left, int top, int right, int bottom, INT_PTR id,
                                      LPCWSTR text)
{
    if (!info || info->cbSize < WVP_TOOLINFO_SIZE)
        return;
    ::SetRect(&info->rect, left, top, right, bottom);
    info->hwnd = hwnd;
    info->uId = static_cast<UINT_PTR>(id);
    info->lpszText = DuplicateText(text);
}

void CWVPToolTipContext::InitToolInfoEx(TOOLINFOW* info, HWND hwnd, const RECT& rect, INT_PTR id, LPCWSTR text,
                                        LPCWSTR title, LPCWSTR description, CWVPImageManager* imageManager)
{
    InitToolInfo(info, hwnd, rect, id, text);
    if (!info || info->cbSize != WVP_TOOLINFO_EX_SIZE || !info->lParam)
        return;
    WVP_TOOLTIP_EXTRA* extra = reinterpret_cast<WVP_TOOLTIP_EXTRA*>(info->lParam);
    // Both or neither, to match the test in SetTitleAndImage. The image source is stored either
    // way.
    if (title && *title && description && *description)
    {
        extra->pszDescription = DuplicateText(description);
        extra->pszTitle = DuplicateText(title);
    }
    extra->pImageManager = imageManager;
}

HWND CWVPToolTipContext::WindowFromPoint(POINT point)
{
    return SkipTransparentChild(::WindowFromPoint(point));
}

CWnd* CWVPToolTipContext::CreateToolTip(CWnd*)
{
    // The window object only: the context makes its window when it is first needed.
    switch (m_nStyle)
    {
    case StyleOwnRaised:
    case StyleOffice2007:
        return new (std::nothrow) CWVPToolTipContextToolTip(this);
    case StyleRichEdit:
        return new (std::nothrow) CRichEditToolTip(this);
    case StyleLuna:
        return new (std::nothrow) CLunaToolTip(this);
    case StyleHTML:
        return new (std::nothrow) CHTMLToolTip(this);
    case StyleMarkup:
        return new (std::nothrow) CMarkupToolTip(this);
    default:
        // The balloon look comes from the window style that the context adds when it creates it.
        return new (std::nothrow) CStandardToolTip;
    }
}

// A result of -1 means that no tool lies under the point.
INT_PTR CWVPToolTipContext::OnToolHitTest(CWnd* owner, CPoint point, TOOLINFOW* info)
{
    return owner ? owner->OnToolHitTest(point, info) : -1;
}

// The window is destroyed while its object is still whole, so its last messages reach the derived
// class; by the time a base destructor ran, they no longer would. m_lastInfo is left alone here
// and cleared when the next window is made.
void CWVPToolTipContext::DestroyToolTip()
{
    if (m_pToolTip && m_pToolTip->GetSafeHwnd())
        m_pToolTip->DestroyWindow();
    delete m_pToolTip;
    m_pToolTip = nullptr;
}
