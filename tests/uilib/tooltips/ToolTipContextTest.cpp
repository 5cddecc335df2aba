// The tooltip context driving the common-control tooltip for a window's tools. The pointer is the
// real one (SendInput inside a Wine virtual desktop of the test's own, tools/wineprefix.sh): the
// tooltip window reads the cursor itself before it shows a tip.
#include "DibCanvas.h"
#include "PngWriter.h"
#include "RwTest.h"
#include "TestPaths.h"
#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/tooltips/ToolTipContextToolTip.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ModuleHandle.h"

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

// A step that waits longer than this fails the test instead of hanging the suite.
const DWORD kWaitLimit = 15000;
// Delays given to the tooltip window: short to show, long before it hides on its own.
const int kInitialDelay = 50;
const int kAutoPopDelay = 30000;
const int kToolIdAlpha = 1;
// Tools of a markup context are named by their element: a pointer-sized id.
const char kBetaElement = 0;
const INT_PTR kToolIdBeta = reinterpret_cast<INT_PTR>(&kBetaElement);
const int kToolIdGamma = 3;
const int kHostWidth = 420;
const int kHostHeight = 200;
const int kAwayX = 900;
const int kAwayY = 700;

struct Tool
{
    RECT rect;
    INT_PTR id;
    const wchar_t* text;
    const wchar_t* title;
    const wchar_t* description;
    RECT anchor = {}; // below which the library's own tip shows; empty: below the pointer
};

std::string Narrow(const wchar_t* text)
{
    char buffer[512] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

bool IsRelayed(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           message == WM_MOUSELEAVE;
}

// A window whose tools are rectangles of its client area; it relays its mouse and key messages to
// the context, as the command bars do.
class ToolHost : public CWnd
{
  public:
    CWVPToolTipContext* context = nullptr;
    std::vector<Tool> tools;
    CWVPImageManager* images = nullptr; // where the tools' images come from
    POINT lastMove = {-1, -1};          // screen point of the last WM_MOUSEMOVE handled
    DWORD arrived = 0;                  // when the pointer's move onto the tool under lastMove was handled
    std::vector<HWND> shownBy;          // the tooltip windows whose TTN_SHOW came in

    // The id of the tool at a client point, -1 outside every tool.
    INT_PTR ToolIdAt(POINT point) const
    {
        for (const Tool& tool : tools)
            if (::PtInRect(&tool.rect, point))
                return tool.id;
        return -1;
    }

    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override
    {
        for (const Tool& tool : tools)
            if (::PtInRect(&tool.rect, point))
            {
                CWVPToolTipContext::InitToolInfoEx(info, m_hWnd, tool.rect, tool.id, tool.text, tool.title,
                                                   tool.description, images);
                if (info->cbSize == WVP_TOOLINFO_EX_SIZE && info->lParam)
                    reinterpret_cast<WVP_TOOLTIP_EXTRA*>(info->lParam)->rcAnchor = tool.anchor;
                return tool.id;
            }
        return -1;
    }

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MOUSEMOVE)
        {
            // A move within the tool (one sent again, one pixel off and back) is no new arrival:
            // the tip's delay runs from the first move onto the tool.
            POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
            POINT before = lastMove;
            ::ScreenToClient(m_hWnd, &before);
            if (lastMove.x < 0 || ToolIdAt(point) != ToolIdAt(before))
                arrived = ::GetTickCount();
            ::ClientToScreen(m_hWnd, &point);
            lastMove = point;
        }
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == UINT(TTN_SHOW))
            shownBy.push_back(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom);
        if (context && IsRelayed(message))
            context->RelayToolTipMessage(this, message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A child over the host that hands its mouse messages to the host's context, and answers
// `transparent` when asked whether tooltips look through it.
class OverlayChild : public CWnd
{
  public:
    ToolHost* host = nullptr;
    LRESULT transparent = 1;

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_WVP_TOOLTIPTRANSPARENT)
            return transparent;
        if (message == WM_MOUSEMOVE)
        {
            POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
            ::ClientToScreen(m_hWnd, &point);
            host->lastMove = point;
        }
        if (host && host->context && IsRelayed(message))
            host->context->RelayToolTipMessage(host, message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// What the thread sent to the tooltip window: the tool messages in order, and the titles set.
std::vector<UINT> g_sent;
std::vector<std::string> g_titles;
std::vector<LPARAM> g_images;
HWND g_watched = nullptr;

LRESULT CALLBACK CallWndHook(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->hwnd == g_watched &&
        (call->message == TTM_ADDTOOLW || call->message == TTM_DELTOOLW || call->message == TTM_RELAYEVENT))
        g_sent.push_back(call->message);
    if (code == HC_ACTION && call->message == WM_WVP_TOOLTIPIMAGE)
        g_images.push_back(call->lParam);
    if (code == HC_ACTION && call->message == TTM_SETTITLEW)
        g_titles.push_back(call->lParam ? Narrow(reinterpret_cast<LPCWSTR>(call->lParam)) : "");
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Runs the thread's windows until the condition holds; false after the limit.
bool PumpUntil(const std::function<bool()>& condition, DWORD limit = kWaitLimit)
{
    DWORD start = ::GetTickCount();
    for (;;)
    {
        Pump();
        if (condition())
            return true;
        if (::GetTickCount() - start >= limit)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

void SendMouse(DWORD flags, POINT at)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // Wine maps x to (dx * width) >> 16: the smallest dx that lands exactly on the pixel.
    int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    input.mi.dx = (at.x * 65536 + width - 1) / width;
    input.mi.dy = (at.y * 65536 + height - 1) / height;
    ::SendInput(1, &input, sizeof input);
}

void SendKey(WORD key)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof input[0]);
}

// Lets the desktop's thread hand on every pointer motion it still holds.
void SyncDesktop()
{
    DWORD_PTR ignored;
    ::SendMessageTimeoutW(::GetDesktopWindow(), WM_NULL, 0, 0, SMTO_NORMAL, kWaitLimit, &ignored);
}

bool CursorAt(POINT at)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    return cursor.x == at.x && cursor.y == at.y;
}

// The library's own tooltip window, noting each show and hide: when, and in which of its messages.
struct TipChange
{
    BOOL shown;
    DWORD tick;
    UINT during; // the message the window was handling
};

class RecordingTip : public CWVPToolTipContextToolTip
{
  public:
    using CWVPToolTipContextToolTip::CWVPToolTipContextToolTip;
    std::vector<TipChange> changes;

    void OnTipVisibleChanged(BOOL shown) override
    {
        changes.push_back({shown, ::GetTickCount(), m_handling.empty() ? 0 : m_handling.back()});
    }

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_handling.push_back(message);
        LRESULT result = CWVPToolTipContextToolTip::WindowProc(message, wParam, lParam);
        m_handling.pop_back();
        return result;
    }

  private:
    std::vector<UINT> m_handling;
};

// Makes the recording window for the raised style, the usual windows for the others.
class RecordingContext : public CWVPToolTipContext
{
  public:
    RecordingTip* Recorder() const
    {
        return dynamic_cast<RecordingTip*>(GetToolTip());
    }

  protected:
    CWnd* CreateToolTip(CWnd* owner) override
    {
        if (GetStyle() == StyleOwnRaised)
            return new RecordingTip(this);
        return CWVPToolTipContext::CreateToolTip(owner);
    }
};

// The desktop's work area.
RECT WorkArea()
{
    RECT area;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

class ToolTipContextTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        context.SetDelayTime(kInitialDelay, kInitialDelay, kAutoPopDelay);
        host.context = &context;
        host.tools = {{{20, 20, 120, 60}, kToolIdAlpha, L"Alpha tool", nullptr, nullptr},
                      {{200, 20, 300, 60}, kToolIdBeta, L"Beta tool", nullptr, nullptr}};
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), L"Tools",
                                  WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100, 100, kHostWidth, kHostHeight, nullptr,
                                  nullptr));
        ::SetForegroundWindow(host.GetSafeHwnd());
        ASSERT_TRUE(PumpUntil([this] { return ::GetForegroundWindow() == host.GetSafeHwnd(); }));
        // The pointer starts away from the window, so that only the test's own moves reach it.
        POINT away = {kAwayX, kAwayY};
        SendMouse(0, away);
        SyncDesktop();
        ASSERT_TRUE(PumpUntil([away] { return CursorAt(away); }));
    }
    void TearDown() override
    {
        if (::GetAsyncKeyState(VK_LBUTTON) < 0)
            SendMouse(MOUSEEVENTF_LEFTUP, Screen(POINT{kHostWidth - 40, kHostHeight - 60}));
        if (hook)
            ::UnhookWindowsHookEx(hook);
        if (child.GetSafeHwnd())
            child.DestroyWindow();
        if (other.GetSafeHwnd())
            other.DestroyWindow();
        host.DestroyWindow();
        Pump();
    }

    POINT Screen(POINT client) const
    {
        ::ClientToScreen(host.GetSafeHwnd(), &client);
        return client;
    }
    // The centre of a tool, in screen coordinates, moved by (dx, dy).
    POINT ToolPoint(size_t index, int dx = 0, int dy = 0) const
    {
        const RECT& rc = host.tools[index].rect;
        return Screen(POINT{(rc.left + rc.right) / 2 + dx, (rc.top + rc.bottom) / 2 + dy});
    }
    POINT Outside() const
    {
        return Screen(POINT{kHostWidth - 40, kHostHeight - 60});
    }

    // Moves the real pointer there and waits until the window has handled the move. Wine moves the
    // X pointer too, and the desktop may still hand on a motion of an earlier move: the move is
    // sent again until the last move handled and the cursor agree.
    bool MoveTo(POINT at, DWORD extraFlags = 0)
    {
        DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < kWaitLimit)
        {
            SendMouse(extraFlags, at);
            extraFlags = 0;
            SyncDesktop();
            if (PumpUntil([&] { return CursorAt(at) && host.lastMove.x == at.x && host.lastMove.y == at.y; }, 2000))
                return true;
            // A move to where the pointer is already makes no message: step off and come back.
            if (CursorAt(at))
                SendMouse(0, POINT{at.x + 1, at.y});
        }
        return false;
    }

    HWND Tip() const
    {
        return context.GetToolTip() ? context.GetToolTip()->GetSafeHwnd() : nullptr;
    }
    std::string TipText() const
    {
        WCHAR text[256] = {};
        if (Tip())
            ::SendMessageW(Tip(), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
        return Narrow(text);
    }
    int TipHeight() const
    {
        RECT rc = {};
        ::GetWindowRect(Tip(), &rc);
        return rc.bottom - rc.top;
    }
    bool TipShows(const std::string& text) const
    {
        return Tip() && ::IsWindowVisible(Tip()) && TipText() == text;
    }
    bool WaitTip(const std::string& text)
    {
        return PumpUntil([&] { return TipShows(text); });
    }
    // Rests the pointer there until the tip shows the text: a late motion that took the pointer
    // elsewhere is undone by moving back.
    bool Hover(POINT at, const std::string& text)
    {
        return HoverUntil(at, [&] { return TipShows(text); });
    }
    // The same, until the tip shows as the condition asks.
    bool HoverUntil(POINT at, const std::function<bool()>& shows)
    {
        DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < kWaitLimit)
        {
            if (!(CursorAt(at) && host.lastMove.x == at.x && host.lastMove.y == at.y) && !MoveTo(at))
                return false;
            if (PumpUntil([&] { return shows() || !CursorAt(at); }, 2000) && shows() && CursorAt(at))
                return true;
        }
        return false;
    }
    bool WaitNoTip()
    {
        return PumpUntil([&] { return !Tip() || !::IsWindowVisible(Tip()); });
    }
    // The tools the tooltip window knows, by id.
    std::vector<UINT_PTR> RegisteredTools(std::vector<RECT>* rects = nullptr) const
    {
        std::vector<UINT_PTR> ids;
        int count = Tip() ? (int)::SendMessageW(Tip(), TTM_GETTOOLCOUNT, 0, 0) : 0;
        for (int i = 0; i < count; ++i)
        {
            TOOLINFOW info = {};
            info.cbSize = WVP_TOOLINFO_SIZE;
            if (::SendMessageW(Tip(), TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&info)))
            {
                ids.push_back(info.uId);
                if (rects)
                    rects->push_back(info.rect);
            }
        }
        return ids;
    }
    // Hands the context a mouse move at a client point of the host, as if the host received it.
    void Filter(UINT message, POINT client)
    {
        MSG msg = {host.GetSafeHwnd(), message, 0, MAKELPARAM(client.x, client.y)};
        msg.pt = client;
        ::ClientToScreen(host.GetSafeHwnd(), &msg.pt);
        context.FilterToolTipMessage(&host, &msg);
    }
    void WatchToolMessages()
    {
        g_sent.clear();
        g_titles.clear();
        g_images.clear();
        g_watched = Tip();
        hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &CallWndHook, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(nullptr, hook);
    }

    RecordingContext context;
    ToolHost host;
    OverlayChild child;
    CWnd other;
    HHOOK hook = nullptr;
};

TEST_F(ToolTipContextTest, TheTipShowsTheToolsTextBelowThePointerAndFollowsTheTool)
{
    ASSERT_TRUE(MoveTo(Outside()));
    POINT overAlpha = ToolPoint(0);
    ASSERT_TRUE(Hover(overAlpha, "Alpha tool")) << "shown: '" << TipText() << "'";

    HWND tip = Tip();
    EXPECT_EQ(host.GetSafeHwnd(), ::GetWindow(tip, GW_OWNER)) << "the tip belongs to the host's top-level window";
    DWORD style = ::GetWindowLongW(tip, GWL_STYLE);
    EXPECT_EQ(DWORD(TTS_ALWAYSTIP | TTS_NOPREFIX), style & (TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON));
    LOGFONTW ours = {}, tips = {};
    ::GetObjectW(static_cast<HFONT>(*context.GetFont()), sizeof ours, &ours);
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(tip, WM_GETFONT, 0, 0)), sizeof tips, &tips);
    EXPECT_EQ(ours.lfHeight, tips.lfHeight) << "the tip takes the context's font";
    EXPECT_EQ(ours.lfWeight, tips.lfWeight);
    EXPECT_EQ(0, ::lstrcmpW(ours.lfFaceName, tips.lfFaceName));
    RECT rc;
    ::GetWindowRect(tip, &rc);
    EXPECT_NEAR(overAlpha.x, rc.left, 2) << "the tip starts at the pointer";
    EXPECT_GT(rc.top, overAlpha.y) << "below it";
    EXPECT_LT(rc.top, overAlpha.y + 48);
    EXPECT_GT(rc.right - rc.left, 20);
    EXPECT_EQ(std::vector<UINT_PTR>{UINT_PTR(kToolIdAlpha)}, RegisteredTools());

    // Another tool replaces the first: the window knows one tool at a time, by its full id.
    ASSERT_TRUE(Hover(ToolPoint(1), "Beta tool")) << "shown: '" << TipText() << "'";
    EXPECT_EQ(std::vector<UINT_PTR>{UINT_PTR(kToolIdBeta)}, RegisteredTools());

    ASSERT_TRUE(MoveTo(Outside()));
    EXPECT_TRUE(WaitNoTip()) << "away from every tool the tip goes";
}

// A move with a button held never shows or moves a tip; the release counts again.
TEST_F(ToolTipContextTest, MovesWithAButtonHeldShowNothing)
{
    ASSERT_TRUE(MoveTo(Outside()));
    ASSERT_TRUE(Hover(ToolPoint(0), "Alpha tool"));
    SendMouse(MOUSEEVENTF_LEFTDOWN, ToolPoint(0));
    ASSERT_TRUE(WaitNoTip()) << "the press hides the tip";

    ASSERT_TRUE(MoveTo(ToolPoint(1)));
    ASSERT_LT(::GetKeyState(VK_LBUTTON), 0);
    EXPECT_EQ(std::vector<UINT_PTR>{UINT_PTR(kToolIdAlpha)}, RegisteredTools()) << "the held move added no tool";
    EXPECT_FALSE(::IsWindowVisible(Tip()));

    // The release registers the tool under the pointer; the next move shows it. The thread's key
    // state can say the button is up before the release message has reached the window.
    SendMouse(MOUSEEVENTF_LEFTUP, ToolPoint(1));
    const std::vector<UINT_PTR> beta{UINT_PTR(kToolIdBeta)};
    EXPECT_TRUE(PumpUntil([&] { return ::GetKeyState(VK_LBUTTON) >= 0 && RegisteredTools() == beta; }))
        << "registered: " << ::testing::PrintToString(RegisteredTools());
    EXPECT_TRUE(Hover(ToolPoint(1, 4, 2), "Beta tool")) << "shown: '" << TipText() << "'";

    // A release counts even while the thread's key state still has its button held.
    SendMouse(MOUSEEVENTF_LEFTDOWN, ToolPoint(1));
    ASSERT_TRUE(WaitNoTip());
    ASSERT_TRUE(MoveTo(ToolPoint(0)));
    ASSERT_LT(::GetKeyState(VK_LBUTTON), 0);
    const RECT& alpha = host.tools[0].rect;
    Filter(WM_LBUTTONUP, POINT{(alpha.left + alpha.right) / 2, (alpha.top + alpha.bottom) / 2});
    EXPECT_EQ(std::vector<UINT_PTR>{UINT_PTR(kToolIdAlpha)}, RegisteredTools());
}

// Pressing a key or a mouse button hides the tip and keeps it hidden over the same tool.
TEST_F(ToolTipContextTest, AKeyOrButtonPressHidesTheTip)
{
    struct Press
    {
        const char* name;
        std::function<void(POINT)> send;
    } presses[] = {
        {"key", [](POINT) { SendKey(VK_SHIFT); }},
        {"left button",
         [](POINT at) {
             SendMouse(MOUSEEVENTF_LEFTDOWN, at);
             SendMouse(MOUSEEVENTF_LEFTUP, at);
         }},
        {"right button",
         [](POINT at) {
             SendMouse(MOUSEEVENTF_RIGHTDOWN, at);
             SendMouse(MOUSEEVENTF_RIGHTUP, at);
         }},
    };
    ASSERT_TRUE(MoveTo(Outside()));
    size_t tool = 0;
    for (const Press& press : presses)
    {
        SCOPED_TRACE(press.name);
        std::string text = Narrow(host.tools[tool].text);
        ASSERT_TRUE(Hover(ToolPoint(tool), text));
        press.send(ToolPoint(tool));
        EXPECT_TRUE(WaitNoTip());
        // Moving on within the same tool does not bring it back.
        ASSERT_TRUE(MoveTo(ToolPoint(tool, 5, 3)));
        EXPECT_FALSE(::IsWindowVisible(Tip()));
        tool = 1 - tool;
    }
}

// Within one tool the context only relays; a tool whose rectangle changed is added again.
TEST_F(ToolTipContextTest, TheSameToolIsRelayedAndAChangedRectangleReAddsIt)
{
    Filter(WM_MOUSEMOVE, POINT{30, 30});
    ASSERT_NE(nullptr, Tip());
    WatchToolMessages();
    Filter(WM_MOUSEMOVE, POINT{40, 35});
    Filter(WM_MOUSEMOVE, POINT{50, 40});
    EXPECT_EQ((std::vector<UINT>{TTM_RELAYEVENT, TTM_RELAYEVENT}), g_sent);

    g_sent.clear();
    host.tools[0].rect = RECT{10, 10, 150, 70};
    Filter(WM_MOUSEMOVE, POINT{55, 40});
    EXPECT_EQ((std::vector<UINT>{TTM_DELTOOLW, TTM_ADDTOOLW, TTM_RELAYEVENT}), g_sent);
    std::vector<RECT> rects;
    EXPECT_EQ(std::vector<UINT_PTR>{UINT_PTR(kToolIdAlpha)}, RegisteredTools(&rects));
    ASSERT_EQ(1u, rects.size());
    EXPECT_TRUE(::EqualRect(&host.tools[0].rect, &rects[0]));

    // Away from every tool the last one goes too; further moves there send nothing.
    g_sent.clear();
    Filter(WM_MOUSEMOVE, POINT{kHostWidth - 40, 120});
    Filter(WM_MOUSEMOVE, POINT{kHostWidth - 45, 120});
    EXPECT_EQ((std::vector<UINT>{TTM_RELAYEVENT, TTM_DELTOOLW}), g_sent);
    EXPECT_TRUE(RegisteredTools().empty());
}

// Tools with a title and a description show both; a title that only repeats the description is
// left out and the tool's own text shows.
TEST_F(ToolTipContextTest, TitlesShowUnlessTheyRepeatTheDescription)
{
    context.ShowTitleAndDescription(TRUE);
    host.tools = {{{20, 20, 120, 60}, kToolIdAlpha, L"Open", L"Open", L"Opens a media file"},
                  {{200, 20, 300, 60}, kToolIdBeta, L"Save file", L"Save", L"Save"},
                  {{20, 80, 120, 120}, kToolIdGamma, L"&Close", nullptr, nullptr}};
    struct
    {
        size_t tool;
        const char* text;
        const char* title;
    } cases[] = {
        {0, "Opens a media file", "Open"}, {1, "Save file", ""}, {2, "&Close", ""}, {0, "Opens a media file", "Open"}};
    // A tip of one line is less than two lines of its font high; a title adds a line.
    CClientDC dc(&host);
    CFont* old = dc.SelectObject(context.GetFont());
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc.m_hDC, &metrics);
    dc.SelectObject(old);
    ASSERT_GT(metrics.tmHeight, 0);

    ASSERT_TRUE(MoveTo(Outside()));
    WatchToolMessages();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        g_titles.clear();
        EXPECT_TRUE(Hover(ToolPoint(c.tool), c.text)) << "shown: '" << TipText() << "'";
        ASSERT_FALSE(g_titles.empty());
        EXPECT_EQ(c.title, g_titles.back());
        if (*c.title)
            EXPECT_GE(TipHeight(), 2 * metrics.tmHeight);
        else
            EXPECT_LT(TipHeight(), 2 * metrics.tmHeight);
    }
}

// With images on, the tooltip window is told the image of each new tool: the one its image manager
// holds under the image base plus the tool id, or none.
TEST_F(ToolTipContextTest, EachNewToolHandsItsImageToTheTooltipWindow)
{
    const int imageBase = 100, width = 16;
    CWVPImageManager images;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, width);
    ::ReleaseDC(nullptr, screen);
    UINT id = imageBase + kToolIdAlpha;
    ASSERT_TRUE(images.SetIconsFromBitmap(bitmap, &id, 1, width, width, 0, FALSE));
    ::DeleteObject(bitmap);
    CWVPImageManagerIcon* alpha = images.GetImage(id, width);
    ASSERT_NE(nullptr, alpha);

    host.images = &images;
    context.ShowImage(TRUE, imageBase, width);
    Filter(WM_MOUSEMOVE, POINT{30, 30});
    ASSERT_NE(nullptr, Tip());
    WatchToolMessages();
    Filter(WM_MOUSEMOVE, POINT{210, 30}); // the beta tool: no image under its id
    Filter(WM_MOUSEMOVE, POINT{40, 30});
    Filter(WM_MOUSEMOVE, POINT{45, 30}); // the same tool again: nothing new
    host.images = nullptr;
    Filter(WM_MOUSEMOVE, POINT{220, 30});
    EXPECT_EQ((std::vector<LPARAM>{0, reinterpret_cast<LPARAM>(alpha), 0}), g_images);
}

// Without the no-prefix flag, mnemonic marks leave the text.
TEST_F(ToolTipContextTest, MnemonicMarksGoWithoutTheNoPrefixFlag)
{
    host.tools = {{{20, 20, 120, 60}, kToolIdAlpha, L"&Close && exit", nullptr, nullptr}};
    context.SetStyleFlags(TTS_NOPREFIX, 0);
    ASSERT_TRUE(MoveTo(Outside()));
    EXPECT_TRUE(Hover(ToolPoint(0), "Close & exit")) << "shown: '" << TipText() << "'";
    EXPECT_EQ(DWORD(TTS_ALWAYSTIP | TTS_NOPREFIX), ::GetWindowLongW(Tip(), GWL_STYLE) & 3)
        << "the window itself always takes the text as it is";
}

// A new tooltip window (after a style change) learns the tool under the pointer at the next move,
// even when it is the tool the old window had.
TEST_F(ToolTipContextTest, ANewTooltipWindowGetsTheToolUnderThePointer)
{
    ASSERT_TRUE(MoveTo(Outside()));
    ASSERT_TRUE(Hover(ToolPoint(0), "Alpha tool"));
    HWND first = Tip();
    ASSERT_TRUE(context.SetStyle(CWVPToolTipContext::StyleOffice2007));
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_TRUE(Hover(ToolPoint(0, 4, 2), "Alpha tool")) << "shown: '" << TipText() << "'";
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(COMPLEXREGION, ::GetWindowRgn(Tip(), region)) << "the Office 2007 tip has its corners cut";
    EXPECT_FALSE(::PtInRegion(region, 0, 0));
    ::DeleteObject(region);
    EXPECT_EQ(std::vector<UINT_PTR>{UINT_PTR(kToolIdAlpha)}, RegisteredTools());
}

// A child that says it is transparent for tooltips lets the tool of the window below show.
TEST_F(ToolTipContextTest, AChildTransparentForTooltipsPassesTheToolTestToItsParent)
{
    child.host = &host;
    const RECT& alpha = host.tools[0].rect;
    ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), L"", WS_CHILD | WS_VISIBLE,
                               alpha.left, alpha.top, alpha.right - alpha.left, alpha.bottom - alpha.top,
                               host.GetSafeHwnd(), nullptr));
    POINT over = ToolPoint(0);
    for (LRESULT answer : {0, 1})
    {
        child.transparent = answer;
        EXPECT_EQ(answer ? host.GetSafeHwnd() : child.GetSafeHwnd(), CWVPToolTipContext::WindowFromPoint(over))
            << answer;
    }
    ASSERT_TRUE(MoveTo(Outside()));
    EXPECT_TRUE(Hover(over, "Alpha tool")) << "shown: '" << TipText() << "'";
    EXPECT_EQ(host.GetSafeHwnd(),
              reinterpret_cast<HWND>(::SendMessageW(Tip(), TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&over))));
}

// One context serving two top-level windows makes its tooltip window again for each.
TEST_F(ToolTipContextTest, TheTooltipWindowFollowsTheOwnersTopLevelWindow)
{
    Filter(WM_MOUSEMOVE, POINT{30, 30});
    ASSERT_NE(nullptr, Tip());
    EXPECT_EQ(host.GetSafeHwnd(), ::GetWindow(Tip(), GW_OWNER));
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"Other", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100, 400,
                               200, 100, nullptr, nullptr));
    ::SetForegroundWindow(other.GetSafeHwnd());
    ASSERT_TRUE(PumpUntil([this] { return ::GetForegroundWindow() == other.GetSafeHwnd(); }));
    MSG msg = {other.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), 0, {110, 430}};
    CWnd* tipObject = context.GetToolTip();
    context.FilterToolTipMessage(&other, &msg);
    EXPECT_EQ(tipObject, context.GetToolTip()) << "the object stays";
    ASSERT_NE(nullptr, Tip());
    EXPECT_EQ(other.GetSafeHwnd(), ::GetWindow(Tip(), GW_OWNER));
}

// Styles: what each asks of the window and of the colours, and which requests are refused.
TEST_F(ToolTipContextTest, StylesSetTheirFlagsAndDefaultColours)
{
    CWVPColorManager* colours = WVPColorManager();
    EXPECT_EQ(colours->GetColor(COLOR_INFOTEXT), context.GetTipTextColor());
    EXPECT_EQ(colours->GetColor(COLOR_INFOBK), context.GetTipBkColor());
    EXPECT_FALSE(context.SetStyle(CWVPToolTipContext::StyleStandard)) << "the style it has already";

    struct
    {
        int style;
        DWORD flags;
        COLORREF text;
    } cases[] = {
        {CWVPToolTipContext::StyleOffice2007, TTS_NOPREFIX | WVP_TTS_OFFICE2007, RGB(76, 76, 76)},
        {CWVPToolTipContext::StyleOwnRaised, TTS_NOPREFIX | WVP_TTS_RAISEDBORDER | WVP_TTS_NOSHADOW,
         colours->GetColor(COLOR_INFOTEXT)},
        {CWVPToolTipContext::StyleMarkup, TTS_NOPREFIX, colours->GetColor(COLOR_INFOTEXT)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        EXPECT_TRUE(context.SetStyle(c.style));
        EXPECT_EQ(c.style, context.GetStyle());
        EXPECT_EQ(c.flags, context.GetStyleFlags());
        EXPECT_EQ(c.text, context.GetTipTextColor());
        Filter(WM_MOUSEMOVE, POINT{30, 30});
        ASSERT_NE(nullptr, Tip());
        EXPECT_EQ(c.flags | TTS_ALWAYSTIP, ::GetWindowLongW(Tip(), GWL_STYLE) & 0xFFFF);
    }
    context.SetTipColors(RGB(1, 2, 3), RGB(4, 5, 6));
    EXPECT_EQ(RGB(4, 5, 6), context.GetTipTextColor()) << "a colour of the owner's wins";
    EXPECT_EQ(RGB(1, 2, 3), context.GetTipBkColor());

    // Balloons need common controls above 5.79.
    DWORD version = WVPGetComCtlVersion();
    EXPECT_EQ(version > MAKELONG(79, 5), !!context.SetStyle(CWVPToolTipContext::StyleBalloon));
    if (version > MAKELONG(79, 5))
    {
        Filter(WM_MOUSEMOVE, POINT{30, 30});
        ASSERT_NE(nullptr, Tip());
        EXPECT_TRUE(::GetWindowLongW(Tip(), GWL_STYLE) & TTS_BALLOON);
    }
}

// Changed style flags make the window again; the same flags keep it.
TEST_F(ToolTipContextTest, ChangedStyleFlagsMakeTheWindowAgain)
{
    Filter(WM_MOUSEMOVE, POINT{30, 30});
    HWND first = Tip();
    ASSERT_NE(nullptr, first);
    context.SetStyleFlags(TTS_NOPREFIX, TTS_NOPREFIX);
    EXPECT_EQ(first, Tip());
    context.SetStyleFlags(WVP_TTS_NOSHADOW, WVP_TTS_NOSHADOW);
    EXPECT_EQ(nullptr, context.GetToolTip());
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_EQ(DWORD(TTS_NOPREFIX | WVP_TTS_NOSHADOW), context.GetStyleFlags());
}

// The library's own window: a tip waits for the initial delay (500 ms unless told otherwise) and
// shows from its timer; moving to another tool within the reshow time shows that one at once, in
// the move itself; after a longer pause the next tip waits again. The reshow time is a minute while
// the move must count as at once, however slow the machine, and short for the pause.
TEST_F(ToolTipContextTest, TheOwnWindowWaitsThenReshowsAtOnce)
{
    const int reshow = 60000, shortReshow = 300;
    const DWORD initial = 500, timerSlack = 20;
    context.SetDelayTime(-1, reshow, -1);
    ASSERT_TRUE(context.SetStyle(CWVPToolTipContext::StyleOwnRaised));
    ASSERT_TRUE(MoveTo(Outside()));
    Filter(WM_MOUSEMOVE, POINT{kHostWidth - 40, kHostHeight - 60});
    ASSERT_NE(nullptr, context.Recorder());
    EXPECT_EQ(LRESULT(initial), ::SendMessageW(Tip(), TTM_GETDELAYTIME, TTDT_INITIAL, 0)) << "the default delay";
    EXPECT_EQ(LRESULT(reshow), ::SendMessageW(Tip(), TTM_GETDELAYTIME, TTDT_RESHOW, 0));

    std::vector<TipChange>& changes = context.Recorder()->changes;
    ASSERT_TRUE(Hover(ToolPoint(0), "Alpha tool"));
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back().shown);
    EXPECT_EQ(UINT(WM_TIMER), changes.back().during) << "shown by the delay's timer";
    EXPECT_GE(changes.back().tick - host.arrived, initial - timerSlack) << "not before the delay";

    changes.clear();
    ASSERT_TRUE(Hover(ToolPoint(1), "Beta tool"));
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(UINT(TTM_RELAYEVENT), changes.back().during) << "shown at once, within the reshow time";

    ::SendMessageW(Tip(), TTM_SETDELAYTIME, TTDT_RESHOW, shortReshow);
    ASSERT_TRUE(MoveTo(Outside()));
    ASSERT_TRUE(WaitNoTip());
    const DWORD hidden = changes.back().tick;
    ASSERT_TRUE(PumpUntil([&] { return ::GetTickCount() - hidden > DWORD(shortReshow) + 100; }));
    changes.clear();
    ASSERT_TRUE(Hover(ToolPoint(0), "Alpha tool"));
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(UINT(WM_TIMER), changes.back().during) << "after the pause the tip waits again";
    EXPECT_GE(changes.back().tick - host.arrived, initial - timerSlack);
}

// A press on a tool hides its tip, which stays away while the pointer stays on that tool.
TEST_F(ToolTipContextTest, APressKeepsTheOwnTipAwayUntilAnotherTool)
{
    ASSERT_TRUE(context.SetStyle(CWVPToolTipContext::StyleOwnRaised));
    ASSERT_TRUE(MoveTo(Outside()));
    ASSERT_TRUE(Hover(ToolPoint(0), "Alpha tool"));
    SendMouse(MOUSEEVENTF_LEFTDOWN, ToolPoint(0));
    SendMouse(MOUSEEVENTF_LEFTUP, ToolPoint(0));
    ASSERT_TRUE(WaitNoTip());
    std::vector<TipChange>& changes = context.Recorder()->changes;
    changes.clear();
    ASSERT_TRUE(MoveTo(ToolPoint(0, 5, 3)));
    ASSERT_TRUE(MoveTo(ToolPoint(0, -5, 2)));
    // Ten times the initial delay on the tool: no tip comes.
    PumpUntil([&] { return !changes.empty(); }, 10 * kInitialDelay);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(::IsWindowVisible(Tip()));
    EXPECT_TRUE(Hover(ToolPoint(1), "Beta tool"));
}

// The tip's place: below the pointer by the cursor's height, below the anchor at the tool's left,
// above the pointer where the work area ends, and no larger than the work area.
TEST_F(ToolTipContextTest, TheOwnTipIsPlacedBelowThePointerOrTheAnchor)
{
    ASSERT_TRUE(context.SetStyle(CWVPToolTipContext::StyleOwnRaised));
    context.ShowImage(TRUE); // tools carry the extended record, with its anchor
    host.tools[1].anchor = RECT{200, 10, 300, 70};
    ASSERT_TRUE(MoveTo(Outside()));

    POINT at = ToolPoint(0);
    ASSERT_TRUE(Hover(at, "Alpha tool"));
    ASSERT_FALSE(host.shownBy.empty()) << "the tool's window hears that its tip shows";
    EXPECT_EQ(Tip(), host.shownBy.back());
    RECT rc;
    ::GetWindowRect(Tip(), &rc);
    EXPECT_EQ(at.x, rc.left);
    EXPECT_EQ(at.y + CWVPToolTipContextToolTip::GetCursorHeight(::GetCursor()), rc.top);

    ASSERT_TRUE(Hover(ToolPoint(1), "Beta tool"));
    ::GetWindowRect(Tip(), &rc);
    POINT anchor = Screen(POINT{host.tools[1].rect.left, host.tools[1].anchor.bottom});
    EXPECT_EQ(anchor.x, rc.left);
    EXPECT_EQ(anchor.y, rc.top);

    // At the bottom of the screen the tip goes above the pointer; a text taller than the screen is
    // wrapped at the maximum width and cut to the work area.
    CString tall;
    for (int i = 0; i < 400; ++i)
        tall += L"many words wrapping ";
    host.tools[1].anchor = RECT{};
    host.tools[1].text = tall;
    ASSERT_TRUE(MoveTo(Outside()));
    ASSERT_TRUE(WaitNoTip());
    const RECT work = WorkArea();
    // The host moves down until its first tool's middle is just above the work area's bottom.
    RECT hostRect;
    ::GetWindowRect(host.GetSafeHwnd(), &hostRect);
    const int toolOffset = ToolPoint(0).y - hostRect.top;
    ::SetWindowPos(host.GetSafeHwnd(), nullptr, 100, work.bottom - 12 - toolOffset, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    POINT low = ToolPoint(0);
    ASSERT_TRUE(Hover(low, "Alpha tool"));
    ::GetWindowRect(Tip(), &rc);
    EXPECT_EQ(low.y - 3, rc.bottom) << "above the pointer, 3 pixels from it";

    POINT right = ToolPoint(1);
    ASSERT_TRUE(MoveTo(right));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(Tip()) && TipText().size() > 200; }));
    ::GetWindowRect(Tip(), &rc);
    EXPECT_LE(rc.right - rc.left, context.GetMaxTipWidth());
    EXPECT_GE(rc.top, work.top);
    EXPECT_LE(rc.bottom, work.bottom);
    EXPECT_LE(rc.right, work.right);
}

// The library's window and the common-control tooltip agree on the same tools: the same texts at
// the same places, the same tools registered, and no tip away from them.
TEST_F(ToolTipContextTest, TheOwnWindowAgreesWithTheCommonControl)
{
    struct Seen
    {
        std::string alpha, beta;
        RECT alphaRect, betaRect;
        std::vector<UINT_PTR> tools;
        bool hiddenAway;
    };
    std::vector<Seen> seen;
    for (int style : {int(CWVPToolTipContext::StyleStandard), int(CWVPToolTipContext::StyleOwnRaised)})
    {
        SCOPED_TRACE(style);
        context.SetStyle(style);
        Seen s = {};
        ASSERT_TRUE(MoveTo(Outside()));
        EXPECT_TRUE(Hover(ToolPoint(0), "Alpha tool"));
        s.alpha = TipText();
        ::GetWindowRect(Tip(), &s.alphaRect);
        EXPECT_TRUE(Hover(ToolPoint(1), "Beta tool"));
        s.beta = TipText();
        ::GetWindowRect(Tip(), &s.betaRect);
        s.tools = RegisteredTools();
        ASSERT_TRUE(MoveTo(Outside()));
        s.hiddenAway = WaitNoTip();
        seen.push_back(s);
    }
    ASSERT_EQ(2u, seen.size());
    const Seen &common = seen[0], &own = seen[1];
    EXPECT_EQ(common.alpha, own.alpha);
    EXPECT_EQ(common.beta, own.beta);
    EXPECT_EQ(common.tools, own.tools);
    EXPECT_TRUE(common.hiddenAway);
    EXPECT_TRUE(own.hiddenAway);
    std::printf("common control tip %ld,%ld %ldx%ld; own %ld,%ld %ldx%ld\n", common.alphaRect.left,
                common.alphaRect.top, common.alphaRect.right - common.alphaRect.left,
                common.alphaRect.bottom - common.alphaRect.top, own.alphaRect.left, own.alphaRect.top,
                own.alphaRect.right - own.alphaRect.left, own.alphaRect.bottom - own.alphaRect.top);
    for (const auto& pair :
         {std::make_pair(common.alphaRect, own.alphaRect), std::make_pair(common.betaRect, own.betaRect)})
    {
        EXPECT_NEAR(pair.first.left, pair.second.left, 2);
        EXPECT_NEAR(pair.first.top, pair.second.top, 6);
        EXPECT_NEAR(pair.first.right - pair.first.left, pair.second.right - pair.second.left, 12);
        EXPECT_NEAR(pair.first.bottom - pair.first.top, pair.second.bottom - pair.second.top, 8);
    }
}

// The thread's mouse hook hides the tip when the pointer leaves for another window, which the
// tool's window hears nothing of.
TEST_F(ToolTipContextTest, TheOwnTipHidesWhenThePointerLeavesForAnotherWindow)
{
    ASSERT_TRUE(context.SetStyle(CWVPToolTipContext::StyleOwnRaised));
    RECT hostRect;
    ::GetWindowRect(host.GetSafeHwnd(), &hostRect);
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), L"Other",
                               WS_POPUP | WS_VISIBLE, hostRect.right + 20, hostRect.top, 200, 150, host.GetSafeHwnd(),
                               nullptr));
    ASSERT_TRUE(MoveTo(Outside()));
    ASSERT_TRUE(Hover(ToolPoint(0), "Alpha tool"));
    const int movesBefore = int(host.shownBy.size());
    POINT away = {hostRect.right + 100, hostRect.top + 70};
    SendMouse(0, away);
    SyncDesktop();
    EXPECT_TRUE(PumpUntil([&] { return CursorAt(away) && !::IsWindowVisible(Tip()); })) << "the tip hides";
    EXPECT_EQ(movesBefore, int(host.shownBy.size()));
}

// A tool window destroyed while its tip shows takes the tip with it.
TEST_F(ToolTipContextTest, TheOwnTipGoesWithItsToolsWindow)
{
    ASSERT_TRUE(context.SetStyle(CWVPToolTipContext::StyleOwnRaised));
    ToolHost inner;
    inner.context = &context;
    inner.tools = {{{0, 0, 100, 40}, kToolIdGamma, L"Inner tool", nullptr, nullptr}};
    ASSERT_TRUE(inner.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), L"", WS_CHILD | WS_VISIBLE,
                               20, 90, 100, 40, host.GetSafeHwnd(), nullptr));
    ASSERT_TRUE(MoveTo(Outside()));
    POINT over = {70, 110};
    ::ClientToScreen(host.GetSafeHwnd(), &over);
    // The inner window notes the moves it handles; the host's record is the one the fixture reads.
    DWORD start = ::GetTickCount();
    bool shown = false;
    while (!shown && ::GetTickCount() - start < kWaitLimit)
    {
        SendMouse(0, over);
        SyncDesktop();
        shown = PumpUntil([&] { return TipShows("Inner tool"); }, 2000);
    }
    ASSERT_TRUE(shown);
    HWND tip = Tip();
    inner.DestroyWindow();
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(tip); })) << "the tip hides";
}

TEST(ToolTipContextRecords, InitToolInfoFillsOnlyRecordsLargeEnough)
{
    RECT rect = {1, 2, 3, 4};
    HWND window = reinterpret_cast<HWND>(0x1234);
    const INT_PTR id = kToolIdBeta;

    // The 32-bit sizes are too small on this platform: such records stay as they are.
    for (UINT size : {0u, 40u, 44u, WVP_TOOLINFO_SIZE - 1})
    {
        TOOLINFOW info = {};
        info.cbSize = size;
        CWVPToolTipContext::InitToolInfo(&info, window, rect, id, L"text");
        EXPECT_EQ(nullptr, info.hwnd) << size;
        EXPECT_EQ(nullptr, info.lpszText) << size;
    }
    CWVPToolTipContext::InitToolInfo(nullptr, window, rect, id, L"text");

    TOOLINFOW info = {};
    info.cbSize = WVP_TOOLINFO_SIZE;
    CWVPToolTipContext::InitToolInfo(&info, window, rect, id, L"Alpha");
    EXPECT_EQ(window, info.hwnd);
    EXPECT_EQ(UINT_PTR(id), info.uId) << "the full pointer-sized id";
    EXPECT_TRUE(::EqualRect(&rect, &info.rect));
    ASSERT_NE(nullptr, info.lpszText);
    EXPECT_EQ("Alpha", Narrow(info.lpszText));
    free(info.lpszText);

    // The extended part: title and description only when both are given; the image manager always.
    CWVPImageManager* images = reinterpret_cast<CWVPImageManager*>(0x5678);
    struct
    {
        UINT size;
        const wchar_t* title;
        const wchar_t* description;
        bool copied;
        bool extended;
    } cases[] = {
        {WVP_TOOLINFO_EX_SIZE, L"Title", L"Description", true, true},
        {WVP_TOOLINFO_EX_SIZE, L"Title", L"", false, true},
        {WVP_TOOLINFO_EX_SIZE, nullptr, L"Description", false, true},
        {WVP_TOOLINFO_SIZE, L"Title", L"Description", false, false},
        {sizeof(TOOLINFOW), L"Title", L"Description", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        WVP_TOOLTIP_EXTRA extra = {};
        TOOLINFOW record = {};
        record.cbSize = c.size;
        record.lParam = reinterpret_cast<LPARAM>(&extra);
        CWVPToolTipContext::InitToolInfoEx(&record, window, rect, id, L"Text", c.title, c.description, images);
        ASSERT_NE(nullptr, record.lpszText);
        EXPECT_EQ("Text", Narrow(record.lpszText));
        EXPECT_EQ(c.copied, extra.pszTitle != nullptr);
        EXPECT_EQ(c.copied, extra.pszDescription != nullptr);
        if (c.copied)
        {
            EXPECT_EQ("Title", Narrow(extra.pszTitle));
            EXPECT_EQ("Description", Narrow(extra.pszDescription));
            EXPECT_NE(c.title, extra.pszTitle) << "a copy";
        }
        EXPECT_EQ(c.extended ? images : nullptr, extra.pImageManager);
        free(record.lpszText);
        free(extra.pszTitle);
        free(extra.pszDescription);
    }
}

// The fonts come from the status font of the system's metrics, in normal and bold weight.
TEST(ToolTipContextFonts, NormalAndBoldStatusFonts)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    CWVPToolTipContext context;
    LOGFONTW normal = {}, bold = {};
    ASSERT_TRUE(::GetObjectW(static_cast<HFONT>(*context.GetFont()), sizeof normal, &normal));
    ASSERT_TRUE(::GetObjectW(static_cast<HFONT>(*context.GetBoldFont()), sizeof bold, &bold));
    EXPECT_EQ(FW_NORMAL, normal.lfWeight);
    EXPECT_EQ(FW_BOLD, bold.lfWeight);
    for (const LOGFONTW* font : {&normal, &bold})
    {
        EXPECT_EQ(metrics.lfStatusFont.lfHeight, font->lfHeight);
        EXPECT_EQ(0, ::lstrcmpW(metrics.lfStatusFont.lfFaceName, font->lfFaceName));
    }
    EXPECT_EQ(::GetSystemMetrics(SM_CXSCREEN) / 2, context.GetMaxTipWidth());
}

} // namespace

// A tip taller than the room below the pointer goes where it shows whole: above the pointer when
// it fits there, else beside the pointer and moved up as far as it must (a tip 760 px tall ran off
// a 1,024 px screen, one 877 px tall was moved above the pointer and cut to the 297 px there).
// Only a tip taller than the work area is cut, to the work area. The same for the common control's
// tip (plain, balloon, and lines of emoji) and the library's own windows (rich text and markup of CJK
// text among them); the screen as it shows each is kept in the scratch folder.
TEST_F(ToolTipContextTest, ATallTipShowsWholeWhereItFitsAndIsCutOnlyToTheWorkArea)
{
    const RECT work = WorkArea();
    RECT hostRect;
    ::GetWindowRect(host.GetSafeHwnd(), &hostRect);
    const int toolOffset = ToolPoint(1).y - hostRect.top;
    // Puts the second tool's middle at the height and waits for its tip, whose text holds the key:
    // the tip's rectangle (empty when it did not show).
    CString shown;
    auto tipAt = [&](int y, const CString& text, const std::string& key) {
        RECT rc = {};
        shown = text;
        host.tools[1].text = shown;
        if (!MoveTo(Outside()) || !WaitNoTip())
            return rc;
        ::SetWindowPos(host.GetSafeHwnd(), nullptr, 100, y - toolOffset, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Pump();
        const POINT at = ToolPoint(1);
        if (!HoverUntil(at,
                        [&] { return Tip() && ::IsWindowVisible(Tip()) && TipText().find(key) != std::string::npos; }))
            return rc;
        ::GetWindowRect(Tip(), &rc);
        return rc;
    };
    // The rows: a look and a text of so many lines, starting with the key that tells it shown.
    using Lines = std::function<CString(int count, const wchar_t* key)>;
    // Lines of a format given each line's number.
    const auto numbered = [](const wchar_t* format) {
        return Lines([format](int count, const wchar_t* key) {
            CString text = key;
            for (int i = 0; i < count; ++i)
            {
                CString line;
                line.Format(format, i);
                text += line;
            }
            return text;
        });
    };
    const Lines plain = numbered(L" \x6F22\x5B57 line %d\r\n");
    // Markup of CJK text, lines of three characters broken after, short enough that a tip taller than
    // the work area stays under the 2,000 characters a tip shows (2,000 characters of CJK markup
    // ran 760 px tall).
    const Lines markupCjk = [](int count, const wchar_t* key) {
        CString text = CString(L"<TextBlock TextWrapping='Wrap'>") + key + L"<LineBreak/>";
        for (int i = 0; i < count; ++i)
        {
            for (int c = 0; c < 3; ++c)
                text += wchar_t(0x6F22 + (i * 3 + c) % 64);
            text += L"<LineBreak/>";
        }
        return text + L"</TextBlock>";
    };
    // Lines of emoji beside Latin letters (an 877 px tip of them was cut to the 297 px above the pointer).
    const Lines emoji = numbered(L" \xD83D\xDE00\xD83C\xDF89 line %d\r\n");
    const struct
    {
        const char* name;
        int style;
        const Lines& lines;
    } rows[] = {
        {"standard", CWVPToolTipContext::StyleStandard, plain},
        {"raised", CWVPToolTipContext::StyleOwnRaised, plain},
        {"rich text", CWVPToolTipContext::StyleRichEdit, plain},
        {"luna", CWVPToolTipContext::StyleLuna, plain},
        {"office 2007", CWVPToolTipContext::StyleOffice2007, plain},
        {"markup cjk", CWVPToolTipContext::StyleMarkup, markupCjk},
        {"emoji", CWVPToolTipContext::StyleStandard, emoji},
        {"balloon", CWVPToolTipContext::StyleBalloon, plain},
    };
    const std::string shots = rwtest::ScratchDir("ToolTipContextTest");
    const int high = work.top + 60, middle = work.top + 300;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        context.SetStyle(row.style);
        // The height of a line, from a tip of ten lines shown where it fits below the pointer.
        const RECT ten = tipAt(high, row.lines(10, L"ten"), "ten");
        ASSERT_GT(ten.bottom - ten.top, 40) << "no tip of ten lines: '" << TipText() << "'";
        const int lineHeight = std::max(1, int(ten.bottom - ten.top - 8) / 10);
        // A tip of some 85 % of the work area's height: too tall for the room below the pointer and
        // for the room above it.
        const int count = (work.bottom - work.top) * 85 / 100 / lineHeight;
        const CString tall = row.lines(count, L"tall");
        const RECT whole = tipAt(high, tall, "tall");
        const int height = whole.bottom - whole.top;
        ASSERT_GT(height, work.bottom - middle) << "the tip fits below the pointer after all";
        ASSERT_LT(height, work.bottom - work.top - 8) << "the tip does not fit the work area";
        const RECT placed = tipAt(middle, tall, "tall");
        const POINT at = ToolPoint(1);
        // The screen as it shows the tip, for a person to look at.
        {
            DibCanvas shot(work.right - work.left, work.bottom - work.top);
            HDC screen = ::GetDC(nullptr);
            ::BitBlt(shot.dc(), 0, 0, shot.width(), shot.height(), screen, work.left, work.top, SRCCOPY);
            ::ReleaseDC(nullptr, screen);
            ::GdiFlush();
            std::string file = row.name;
            std::replace(file.begin(), file.end(), ' ', '-');
            rwtest::WritePng(shots + "/tall-" + file + ".png", shot, CRect(0, 0, shot.width(), shot.height()));
        }
        EXPECT_EQ(height, placed.bottom - placed.top) << "the tip is cut";
        EXPECT_GE(placed.top, work.top);
        EXPECT_LE(placed.bottom, work.bottom);
        EXPECT_GE(placed.left, work.left);
        EXPECT_LE(placed.right, work.right);
        EXPECT_FALSE(::PtInRect(&placed, at)) << "the tip covers the pointer";
        // More lines than the work area holds: cut to it, wrapped at the tip's width.
        const RECT cut = tipAt(middle, row.lines(count * 2, L"huge"), "huge");
        EXPECT_GT(cut.bottom - cut.top, height) << "no tip";
        EXPECT_GE(cut.top, work.top);
        EXPECT_LE(cut.bottom, work.bottom);
        EXPECT_LE(cut.right - cut.left, context.GetMaxTipWidth() + 16);
    }
}
