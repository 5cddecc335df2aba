// The command bar as a window without real input: what it paints for hot and pressed controls,
// selection rules, the tracking loop's end on a quit request or a vanished owner, and the keyboard
// tips it derives (clashes resolved with caption letters, then digits); and bars and their menus in
// right-to-left windows.
#include "CommandBarHost.h"
#include "DibCanvas.h"
#include "InkColumns.h"
#include "ProbeProcess.h"
#include "RwTest.h"
#include "WideText.h"
#include "uilib/commandbars/CommandBarKeyboardTip.h"
#include "uilib/commandbars/CommandBarManagerOptions.h"
#include "uilib/commandbars/KeyboardManager.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ToolBar.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using rwtest::CommandBarHost;
using rwtest::HostLog;

namespace
{
// The bar's client area as WM_PRINTCLIENT draws it.
void PrintBar(CWVPCommandBar* bar, DibCanvas& canvas)
{
    ::SendMessageW(bar->GetSafeHwnd(), WM_PRINTCLIENT, WPARAM(canvas.dc()), PRF_CLIENT);
}

int CountDifferent(const DibCanvas& a, const DibCanvas& b, const CRect& rc)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

BOOL KeyboardHooked()
{
    CWVPKeyboardManager* keyboard = WVPKeyboardManagerNA();
    return keyboard && keyboard->IsHooked();
}

// Ends a tracking loop that should have ended on its own, so that a fault fails the test instead
// of hanging it.
CWVPCommandBar* g_failsafeBar = nullptr;
bool g_failsafeFired = false;
void CALLBACK FailsafeTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    g_failsafeFired = true;
    if (g_failsafeBar)
        WVPMouseManager()->CloseTrackedBars();
}

HWND g_doomed = nullptr;
void CALLBACK DestroyTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    ::DestroyWindow(g_doomed);
}

void RunTrackingLoop(CWVPCommandBar* bar)
{
    g_failsafeBar = bar;
    g_failsafeFired = false;
    const UINT_PTR failsafe = ::SetTimer(nullptr, 0, 10000, FailsafeTimer);
    bar->PumpTrackingMessages();
    ::KillTimer(nullptr, failsafe);
    g_failsafeBar = nullptr;
}
} // namespace

TEST(CommandBarWindowTest, PaintsHotAndPressedControlsOnly)
{
    CommandBarHost host;
    host.Add(wvpControlButton, 11, L"One");
    host.Add(wvpControlButton, 12, L"Two");
    host.Add(wvpControlButton, 13, L"Three");
    host.Layout();
    CRect client;
    ::GetClientRect(host.bar->GetSafeHwnd(), &client);
    DibCanvas normal(client.Width(), client.Height()), hot(client.Width(), client.Height()),
        pressed(client.Width(), client.Height());
    PrintBar(host.bar, normal);

    EXPECT_TRUE(host.bar->SetSelected(1, FALSE));
    EXPECT_FALSE(host.bar->SetSelected(1, FALSE)) << "selecting the selected control again changes nothing";
    EXPECT_EQ(1, host.bar->GetControl(1)->GetSelected());
    PrintBar(host.bar, hot);
    host.bar->GetControl(1)->SetPressed(1);
    PrintBar(host.bar, pressed);

    const CRect two = host.bar->GetControl(1)->GetRect();
    EXPECT_GT(CountDifferent(normal, hot, two), 10) << "the hot control is drawn differently";
    EXPECT_GT(CountDifferent(hot, pressed, two), 10) << "the pressed control is drawn differently";
    for (int other : {0, 2})
    {
        const CRect rc = host.bar->GetControl(other)->GetRect();
        EXPECT_EQ(0, CountDifferent(normal, hot, rc)) << other;
        EXPECT_EQ(0, CountDifferent(normal, pressed, rc)) << other;
    }
    // The bar's own WM_PAINT shows the same picture as WM_PRINTCLIENT.
    ::RedrawWindow(host.bar->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    DibCanvas screen(client.Width(), client.Height());
    HDC dc = ::GetDC(host.bar->GetSafeHwnd());
    ::BitBlt(screen.dc(), 0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
    ::ReleaseDC(host.bar->GetSafeHwnd(), dc);
    EXPECT_EQ(0, CountDifferent(pressed, screen, client));

    host.bar->GetControl(1)->SetPressed(0);
    EXPECT_TRUE(host.bar->SetSelected(-1, FALSE));
    EXPECT_EQ(0, host.bar->GetControl(1)->GetSelected());
    EXPECT_FALSE(host.bar->SetSelected(7, FALSE)) << "an index outside the bar selects nothing";
}

TEST(CommandBarWindowTest, DisabledControlCannotOpen)
{
    CommandBarHost host;
    host.Add(wvpControlPopup, 0, L"&Menu")->SetEnabled(0);
    host.Layout();
    EXPECT_FALSE(host.bar->SetPopuped(0, FALSE));
    EXPECT_EQ(-1, host.bar->GetPopuped());
}

TEST(CommandBarWindowTest, QuitRequestEndsTrackingAndIsPostedAgain)
{
    CommandBarHost host;
    host.Add(wvpControlButton, 11, L"&One");
    host.Layout();
    ASSERT_TRUE(host.bar->SetTrackingMode(1, TRUE, TRUE));
    EXPECT_EQ(0, host.bar->GetSelected());
    EXPECT_TRUE(KeyboardHooked());
    ::PostQuitMessage(7);
    RunTrackingLoop(host.bar);
    EXPECT_FALSE(g_failsafeFired) << "the loop did not end on WM_QUIT";
    EXPECT_EQ(0, host.bar->GetTrackingMode());
    EXPECT_EQ(0, WVPMouseManager()->GetTrackedCount());
    EXPECT_FALSE(KeyboardHooked());
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit request was swallowed";
    EXPECT_EQ(7u, msg.wParam);
}

TEST(CommandBarWindowTest, OwnerDestroyedWhileTrackingEndsCleanly)
{
    // The bar works for a separate owner window, which a timer destroys while the loop runs.
    CommandBarHost host;
    host.Add(wvpControlButton, 11, L"&One");
    host.Add(wvpControlButton, 12, L"&Two");
    host.Layout();
    HWND owner = ::CreateWindowExW(0, L"RwCommandBarHost", L"Owner", WS_POPUP | WS_VISIBLE, 600, 100, 100, 100, nullptr,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
    host.bar->SetOwnerSite(owner);
    CWVPCommandBar* second = static_cast<CWVPCommandBar*>(CWVPCommandBar::CreateObject());
    second->CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, 0, 40, 100, 24, host.host, nullptr);
    ASSERT_TRUE(second->SetTrackingMode(1, FALSE, TRUE));
    ASSERT_TRUE(host.bar->SetTrackingMode(1, TRUE, TRUE));
    EXPECT_EQ(2, WVPMouseManager()->GetTrackedCount());
    g_doomed = owner;
    ::SetTimer(nullptr, 0, 30, DestroyTimer);
    RunTrackingLoop(host.bar);
    EXPECT_FALSE(g_failsafeFired) << "tracking outlived its owner";
    EXPECT_FALSE(::IsWindow(owner));
    EXPECT_EQ(0, host.bar->GetTrackingMode());
    EXPECT_EQ(0, second->GetTrackingMode()) << "every tracked bar is released";
    EXPECT_EQ(0, WVPMouseManager()->GetTrackedCount());
    EXPECT_EQ(-1, host.bar->GetSelected());
    EXPECT_FALSE(KeyboardHooked()) << "no keyboard hook is left";
    second->InternalRelease();
}

struct TipCase
{
    std::vector<LPCWSTR> captions;
    std::vector<LPCWSTR> tips;
};

TEST(CommandBarWindowTest, KeyboardTipsResolveClashes)
{
    const TipCase cases[] = {
        {{L"&File", L"&Edit", L"&View"}, {L"F", L"E", L"V"}},
        {{L"Save", L"Save As", L"Settings", L"&Open"}, {L"SA", L"SV", L"SE", L"O"}},
        {{L"Fish && Chips", L"&&Gone", L"Ex&it"}, {L"F", L"&", L"I"}},
        {{L"S", L"S", L"S"}, {L"S1", L"S2", L"S3"}},
        {{L"New &Tab", L"&Tools"}, {L"TN", L"TO"}},
    };
    for (const TipCase& c : cases)
    {
        CommandBarHost host;
        for (LPCWSTR caption : c.captions)
            host.Add(wvpControlButton, 20, caption);
        host.Layout();
        ASSERT_TRUE(host.bar->SetTrackingMode(1, TRUE, TRUE));
        host.manager->ShowKeyboardTips(host.bar, 1);
        EXPECT_EQ(1, host.bar->GetKeyboardTipsState());
        auto& tips = host.manager->GetKeyboardTips();
        ASSERT_EQ(INT_PTR(c.tips.size()), tips.GetSize()) << rwtest::Utf8(c.captions[0]);
        for (size_t i = 0; i < c.tips.size(); ++i)
        {
            const CString text = tips[INT_PTR(i)]->GetTipText();
            EXPECT_EQ(rwtest::Utf8(c.tips[i]), rwtest::Utf8(text)) << rwtest::Utf8(c.captions[0]) << " tip " << i;
            // Each tip window shows near its control's bottom-left corner.
            const HWND tip = tips[INT_PTR(i)]->GetSafeHwnd();
            ASSERT_TRUE(::IsWindowVisible(tip));
            RECT rc;
            ::GetWindowRect(tip, &rc);
            POINT anchor = {host.bar->GetControl(int(i))->GetRect().left + 12,
                            host.bar->GetControl(int(i))->GetRect().bottom - 11};
            ::ClientToScreen(host.bar->GetSafeHwnd(), &anchor);
            EXPECT_EQ(anchor.x, rc.left);
            EXPECT_EQ(anchor.y, rc.top);
            EXPECT_GE(rc.right - rc.left, 16);
            EXPECT_GE(rc.bottom - rc.top, 15);
        }
        host.bar->SetTrackingMode(0, TRUE, FALSE);
        EXPECT_EQ(0, host.manager->GetKeyboardTips().GetSize()) << "tips go when tracking ends";
    }
}

// A popup laid out again while its tips show takes the tips down and puts them back at the
// controls' new places, the new control's tip among them.
TEST(CommandBarWindowTest, KeyboardTipsComeBackWhenAPopupGrows)
{
    CommandBarHost host;
    CWVPPopupBar* menu = CWVPPopupBar::CreatePopupBar(host.manager);
    // The popup stops tracking however the test ends.
    struct Closer
    {
        CWVPPopupBar* menu;
        ~Closer()
        {
            menu->SetTrackingMode(0, TRUE, FALSE);
            menu->InternalRelease();
        }
    } closer{menu};
    menu->GetControls()->AddByType(wvpControlButton, 31)->SetCaption(L"&Open");
    menu->GetControls()->AddByType(wvpControlButton, 32)->SetCaption(L"&Close");
    menu->SetSite(host.host);
    menu->SetPopupPoint(CPoint(150, 150));
    ASSERT_TRUE(menu->Popup(nullptr, TRUE));
    host.manager->ShowKeyboardTips(menu, 1);
    ASSERT_EQ(2, host.manager->GetKeyboardTips().GetSize());
    CRect before;
    ::GetWindowRect(menu->GetSafeHwnd(), &before);

    menu->GetControls()->AddByType(wvpControlButton, 33)->SetCaption(L"&Print");
    menu->OnControlsChanged();
    CRect after;
    ::GetWindowRect(menu->GetSafeHwnd(), &after);
    ASSERT_GT(after.Height(), before.Height());
    auto& tips = host.manager->GetKeyboardTips();
    ASSERT_TRUE(rwtest::PumpUntil([&] { return tips.GetSize() == 3; })) << tips.GetSize();
    EXPECT_EQ(1, menu->GetKeyboardTipsState());
    for (int i = 0; i < 3; ++i)
    {
        CRect tip, control = menu->GetControl(i)->GetRect();
        ::GetWindowRect(tips[i]->GetSafeHwnd(), &tip);
        ::MapWindowPoints(menu->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&control), 2);
        EXPECT_TRUE(::IsWindowVisible(tips[i]->GetSafeHwnd())) << i;
        EXPECT_TRUE(CRect().IntersectRect(tip, control)) << i << ": the tip lies on its control";
    }
}

// A whole process whose bars still track on two threads when the exit sequence runs: the thread
// managers and their hooks go in the sequence and the exit code survives (the probe answers 90
// and up when a check fails).
TEST(CommandBarExitTest, TrackingHooksEndInTheExitSequence)
{
    const std::string probe = std::string(RW_BINARY_DIR) + "/tests/rwbarexitprobe.exe.so";
    for (DWORD code : {37u, 0u})
        EXPECT_EQ(code, rwtest::RunProbe(probe, std::to_string(code)));
}

TEST(CommandBarWindowTest, FrameAcceleratorStartsTrackingAndRunsTheControl)
{
    CommandBarHost host;
    host.Add(wvpControlButton, 31, L"&New");
    host.Add(wvpControlButton, 32, L"&Open");
    host.Layout();
    host.manager->AddBar(host.bar);
    EXPECT_FALSE(host.manager->OnFrameAccel('O')) << "without a menu bar only option bit 0 picks a bar";
    host.manager->m_nKeyboardOptions = 1;
    EXPECT_FALSE(host.manager->OnFrameAccel('Z'));
    EXPECT_TRUE(HostLog().commands.empty());
    EXPECT_TRUE(host.manager->OnFrameAccel('O'));
    EXPECT_EQ(std::vector<int>{32}, HostLog().commands);
    EXPECT_EQ(1, host.bar->GetTrackingMode());
    EXPECT_EQ(1, host.bar->GetSelected());
    host.manager->m_nKeyboardOptions = 2;
    EXPECT_FALSE(host.manager->OnFrameAccel('N')) << "option value 2 turns frame accelerators off";
    host.bar->SetTrackingMode(0, TRUE, FALSE);
}

TEST(CommandBarWindowTest, HelpHitTestNamesTheControlUnderThePoint)
{
    CommandBarHost host;
    host.Add(wvpControlButton, 41, L"Plain");
    host.Add(wvpControlButton, 42, L"Helped");
    host.Layout();
    CWVPControl* helped = host.bar->GetControl(1);
    const int kHelpId = 77;
    helped->SetHelpId(kHelpId);
    auto helpAt = [&](CPoint pt) {
        return ::SendMessageW(host.bar->GetSafeHwnd(), WM_HELPHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    };
    EXPECT_EQ(0x10000 + 41, helpAt(host.bar->GetControl(0)->GetRect().CenterPoint()));
    EXPECT_EQ(0x10000 + kHelpId, helpAt(helped->GetRect().CenterPoint()));
    CRect client;
    ::GetClientRect(host.bar->GetSafeHwnd(), &client);
    EXPECT_EQ(0, helpAt(CPoint(client.right - 1, client.bottom - 1))) << "no control and no bar id";
}

namespace
{
// The captions of the reading tests: none of them reads the same mirrored; and the same with
// access keys, whose underlines belong under their letters.
const LPCWSTR kReadCaptions[] = {L"Run", L"Stop", L"Gamma"};
const LPCWSTR kAccessCaptions[] = {L"&Run", L"St&op", L"Gam&ma"};

// Where a control of the bar stands in the bar's window as the screen shows it: a right-to-left
// window shows its client area mirrored.
CRect ShownRect(CWVPCommandBar* bar, const CRect& rc)
{
    if (!(::GetWindowLongW(bar->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL))
        return rc;
    CRect client;
    ::GetClientRect(bar->GetSafeHwnd(), &client);
    return CRect(client.right - rc.right, rc.top, client.right - rc.left, rc.bottom);
}

// The print of each caption of a bar of caption buttons in a host of the extended style, drawn
// directly or through the bar's kept picture (as with animation on), read from the screen; with
// access keys the keyboard cues show.
std::vector<std::vector<int>> CaptionPrints(DWORD exStyle, BOOL animated, BOOL accessKeys)
{
    CWVPPaintManager::GetInstance()->m_bEnableAnimation = animated;
    CWVPPaintManager::GetInstance()->m_nKeyboardCues = accessKeys ? 1 : -1;
    CommandBarHost host({100, 100}, TRUE, exStyle);
    for (size_t i = 0; i < std::size(kReadCaptions); ++i)
        host.Add(wvpControlButton, 11 + int(i), (accessKeys ? kAccessCaptions : kReadCaptions)[i]);
    host.Layout();
    ::RedrawWindow(host.host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    rwtest::PumpUntil([] { return false; }, 100);
    CRect window;
    host.bar->GetWindowRect(&window);
    DibCanvas shot(window.Width(), window.Height());
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(shot.dc(), 0, 0, window.Width(), window.Height(), screen, window.left, window.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    std::vector<std::vector<int>> prints;
    for (int i = 0; i < host.bar->GetControlCount(); ++i)
    {
        CRect box = ShownRect(host.bar, host.bar->GetControl(i)->GetRect());
        box.DeflateRect(0, 2);
        prints.push_back(rwtest::InkColumns(shot, box));
    }
    CWVPPaintManager::GetInstance()->m_bEnableAnimation = FALSE;
    CWVPPaintManager::GetInstance()->m_nKeyboardCues = -1;
    return prints;
}
} // namespace

// A bar in a right-to-left window lays its controls out from the right, and its captions read as
// they do left to right, whether the bar paints directly or through its kept picture; the
// underlines of access keys stay under their letters (a print with the underline elsewhere in the
// word differs).
TEST(CommandBarWindowTest, RightToLeftBarsDrawTheirCaptionsUnmirrored)
{
    for (BOOL accessKeys : {FALSE, TRUE})
        for (BOOL animated : {FALSE, TRUE})
        {
            SCOPED_TRACE(animated ? "through the kept picture" : "painted directly");
            SCOPED_TRACE(accessKeys ? "with access keys" : "without access keys");
            const std::vector<std::vector<int>> read = CaptionPrints(0, animated, accessKeys);
            const std::vector<std::vector<int>> mirrored = CaptionPrints(WS_EX_LAYOUTRTL, animated, accessKeys);
            ASSERT_EQ(std::size(kReadCaptions), read.size());
            ASSERT_EQ(read.size(), mirrored.size());
            for (size_t i = 0; i < read.size(); ++i)
            {
                SCOPED_TRACE(CStringA(kReadCaptions[i]).GetString());
                ASSERT_GT(read[i].size(), 4u) << "no caption on the screen";
                EXPECT_EQ(read[i], mirrored[i]);
            }
        }
}

namespace
{
// The dark pixels in each control's box of a bar of caption buttons docked at the left side of a
// frame of the extended style, under the theme, as the screen shows them.
std::vector<int> SideBarInk(DWORD exStyle, int theme)
{
    CWVPPaintManager::SetTheme(theme);
    CFrameWnd* frame = new CFrameWnd();
    frame->Create(nullptr, L"Side bar", WS_OVERLAPPEDWINDOW, CRect(100, 100, 500, 400), nullptr, nullptr, exStyle);
    CWnd pane;
    pane.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST);
    std::vector<int> ink;
    {
        CWVPCommandBarManager manager;
        EXPECT_TRUE(manager.Create(frame));
        CWVPToolBar* bar = manager.AddToolBar(L"Side", 100);
        for (size_t i = 0; i < std::size(kReadCaptions); ++i)
        {
            CWVPControl* control = bar->GetControls()->AddByType(wvpControlButton, 11 + int(i));
            control->SetCaption(kReadCaptions[i]);
            control->SetStyle(1); // caption only
        }
        EXPECT_TRUE(bar->SetPosition(wvpBarLeft));
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        rwtest::PumpUntil([] { return false; }, 100);
        CRect window;
        bar->GetWindowRect(&window);
        EXPECT_GT(window.Height(), window.Width()) << "the bar stands upright";
        DibCanvas shot(window.Width(), window.Height());
        HDC screen = ::GetDC(nullptr);
        ::BitBlt(shot.dc(), 0, 0, window.Width(), window.Height(), screen, window.left, window.top, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
        for (int i = 0; i < bar->GetControlCount(); ++i)
        {
            if (bar->GetControl(i)->IsTemporary()) // the bar's own expand button
                continue;
            const std::vector<int> columns = rwtest::InkColumns(shot, ShownRect(bar, bar->GetControl(i)->GetRect()));
            int sum = 0;
            for (int column : columns)
                sum += column;
            ink.push_back(sum);
        }
        manager.SetSite(nullptr);
    }
    frame->DestroyWindow();
    CWVPPaintManager::SetTheme(wvpThemeDefault);
    return ink;
}
} // namespace

// A bar docked at the side of a right-to-left frame shows its buttons as the same bar does left to
// right (it showed none: an empty outline, or only its gripper), under either theme.
TEST(CommandBarWindowTest, ABarDockedAtTheSideOfARightToLeftFrameShowsItsButtons)
{
    for (int theme : {wvpThemeDefault, wvpThemeOffice})
    {
        SCOPED_TRACE(theme);
        const std::vector<int> read = SideBarInk(0, theme), mirrored = SideBarInk(WS_EX_LAYOUTRTL, theme);
        ASSERT_EQ(std::size(kReadCaptions), read.size());
        ASSERT_EQ(read.size(), mirrored.size());
        for (size_t i = 0; i < read.size(); ++i)
        {
            SCOPED_TRACE(CStringA(kReadCaptions[i]).GetString());
            ASSERT_GT(read[i], 10) << "no caption left to right";
            // Text turned in a mirrored DC may lose a pixel to rounding.
            EXPECT_NEAR(read[i], mirrored[i], read[i] / 10);
        }
    }
}

// A menu opened from a bar reads as the bar's window does: from a right-to-left window it is laid
// out right to left and stands with its right edge at the right edge of the control that opened it;
// its submenu is right to left too and opens toward the left.
TEST(CommandBarWindowTest, MenusOfRightToLeftWindowsAlignTheirRightEdges)
{
    struct Case
    {
        const char* name;
        DWORD exStyle;
    };
    for (const Case& c : {Case{"left to right", 0}, Case{"right to left", WS_EX_LAYOUTRTL}})
    {
        SCOPED_TRACE(c.name);
        CommandBarHost host({100, 100}, TRUE, c.exStyle);
        host.manager->GetCommandBarsOptions()->animationType = wvpAnimateNone;
        host.manager->GetCommandBarsOptions()->bDisableCommandIfNoHandler = FALSE;
        host.Add(wvpControlButton, 11, L"Run");
        CWVPControl* file = host.Add(wvpControlPopup, 12, L"Gamma");
        CWVPCommandBar* menu = file->GetCommandBar();
        ASSERT_NE(nullptr, menu);
        menu->GetControls()->AddByType(wvpControlButton, 21)->SetCaption(L"Brighter");
        CWVPControl* more = menu->GetControls()->AddByType(wvpControlPopup, 22);
        more->SetCaption(L"More");
        CWVPCommandBar* submenu = more->GetCommandBar();
        ASSERT_NE(nullptr, submenu);
        submenu->GetControls()->AddByType(wvpControlButton, 31)->SetCaption(L"Curves");
        host.Layout();

        host.bar->SetTrackingMode(TRUE, FALSE, TRUE);
        ASSERT_TRUE(host.bar->SetPopuped(1, TRUE));
        ASSERT_TRUE(::IsWindowVisible(menu->GetSafeHwnd()));
        const BOOL rtl = c.exStyle != 0;
        EXPECT_EQ(rtl, (::GetWindowLongW(menu->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0);
        // The menu leaves out the control as the look widens it.
        CRect exclude = file->GetRect();
        host.bar->GetPaintManager()->AdjustExcludeRect(exclude, file, FALSE);
        CRect barWindow, shown = ShownRect(host.bar, exclude), menuWindow;
        host.bar->GetWindowRect(&barWindow);
        shown.OffsetRect(barWindow.TopLeft());
        menu->GetWindowRect(&menuWindow);
        if (rtl)
            EXPECT_EQ(shown.right, menuWindow.right);
        else
            EXPECT_EQ(shown.left, menuWindow.left);
        EXPECT_EQ(shown.bottom, menuWindow.top);

        EXPECT_TRUE(menu->SetPopuped(1, TRUE));
        EXPECT_TRUE(::IsWindowVisible(submenu->GetSafeHwnd()));
        EXPECT_EQ(rtl, (::GetWindowLongW(submenu->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0);
        CRect submenuWindow;
        submenu->GetWindowRect(&submenuWindow);
        if (rtl)
            EXPECT_LE(submenuWindow.right, menuWindow.left + 4) << "opens toward the left";
        else
            EXPECT_GE(submenuWindow.left, menuWindow.right - 4) << "opens toward the right";
        host.bar->SetTrackingMode(FALSE);
        WVPMouseManager()->CloseTrackedBars();
    }
}

namespace
{
// A control that counts the hovers the bar's hover timer gives it.
class HoverCountingControl : public CWVPControl
{
  public:
    int hovers = 0;
    void OnMouseHover() override
    {
        ++hovers;
    }
};

// Takes the bar's next WM_TIMER of the id off the queue once the timer posts it; false when none
// came within the limit.
bool TakeTimerTick(HWND hwnd, UINT_PTR id, MSG* tick)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 10000)
    {
        if (::PeekMessageW(tick, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE))
        {
            if (tick->wParam == id)
                return true;
            ::DispatchMessageW(tick);
            continue;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_TIMER);
    }
    return false;
}
} // namespace

// The hover timer: a control selected with the pointer starts it, one selected with the keyboard
// does not, and taking the selection away stops it. Its tick hovers the selected control once and
// stops it; while the bar is locked (a menu tracked inside it) a tick hovers nothing and the timer
// keeps running for after the lock.
TEST(CommandBarWindowTest, TheHoverTimerHoversOnceAndWaitsOutALock)
{
    CommandBarHost host;
    auto* probe = new HoverCountingControl;
    host.bar->GetControls()->Add(probe);
    host.Add(wvpControlButton, 12, L"&Two");
    host.Layout();
    host.bar->m_bHover = TRUE;
    const HWND hwnd = host.bar->GetSafeHwnd();

    ASSERT_TRUE(host.bar->SetSelected(0, TRUE));
    EXPECT_FALSE(::KillTimer(hwnd, WVP_TIMER_HOVER)) << "a keyboard selection started the timer";
    ASSERT_TRUE(host.bar->SetSelected(-1, FALSE));
    ASSERT_TRUE(host.bar->SetSelected(0, FALSE));
    ASSERT_TRUE(host.bar->SetSelected(-1, FALSE));
    EXPECT_FALSE(::KillTimer(hwnd, WVP_TIMER_HOVER)) << "the timer outlived the selection";

    ASSERT_TRUE(host.bar->SetSelected(0, FALSE));
    MSG tick;
    ASSERT_TRUE(TakeTimerTick(hwnd, WVP_TIMER_HOVER, &tick)) << "no hover timer";
    host.bar->m_nLockCount = 1;
    ::DispatchMessageW(&tick);
    host.bar->m_nLockCount = 0;
    EXPECT_EQ(0, probe->hovers) << "a locked bar hovered";
    ASSERT_TRUE(TakeTimerTick(hwnd, WVP_TIMER_HOVER, &tick)) << "the lock stopped the timer";
    ::DispatchMessageW(&tick);
    EXPECT_EQ(1, probe->hovers);
    EXPECT_FALSE(::KillTimer(hwnd, WVP_TIMER_HOVER)) << "the timer ran on after the hover";
}

namespace
{
CWVPCommandBar* g_lockedBar = nullptr;
int g_lockSeen = -1;
bool g_endWithQuit = false;
CWVPPopupBar* g_innerMenu = nullptr;

// Inside the inner menu's tracking: notes the outer bar's lock, then ends the inner tracking.
void CALLBACK InnerTrackingTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    g_lockSeen = g_lockedBar->GetLockCount();
    if (g_endWithQuit)
        ::PostQuitMessage(3);
    else
        g_innerMenu->SetTrackingMode(0);
}
} // namespace

// A menu tracked inside a tracking locks the bars tracked around it while it runs, and its end
// gives them back exactly the lock they had, however the inner tracking ended: closed alone, or
// with every tracked bar by a quit request.
TEST(CommandBarWindowTest, AMenuTrackedInsideUnlocksTheBarsItLocked)
{
    for (bool quit : {false, true})
    {
        SCOPED_TRACE(quit ? "a quit request" : "the menu closed");
        CommandBarHost host;
        host.Add(wvpControlButton, 11, L"&One");
        host.Layout();
        ASSERT_TRUE(host.bar->SetTrackingMode(1, TRUE, TRUE));
        CWVPPopupBar* menu = CWVPPopupBar::CreatePopupBar(host.manager);
        menu->GetControls()->AddByType(wvpControlButton, 21, L"")->SetCaption(L"&Inner");
        g_lockedBar = host.bar;
        g_lockSeen = -1;
        g_endWithQuit = quit;
        g_innerMenu = menu;
        ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, InnerTrackingTimer);
        const UINT_PTR failsafe = ::SetTimer(nullptr, 0, 10000, FailsafeTimer);
        g_failsafeBar = host.bar;
        g_failsafeFired = false;
        CWVPPopupBar::TrackPopupBar(menu, WVP_TRACK_RECURSE, 200, 200, host.host, nullptr, nullptr);
        ::KillTimer(nullptr, failsafe);
        g_failsafeBar = nullptr;
        EXPECT_FALSE(g_failsafeFired);
        EXPECT_EQ(1, g_lockSeen) << "the outer bar was not locked while the inner menu ran";
        EXPECT_EQ(0, host.bar->GetLockCount()) << "the lock outlived the inner menu";
        MSG msg;
        EXPECT_EQ(quit, bool(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)));
        host.bar->SetTrackingMode(0);
        menu->InternalRelease();
    }
}
