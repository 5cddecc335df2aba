// Short menus and popup animations: a popup hides its manager's rarely used items behind an expand
// button (never all of them), every trigger expands it, used commands are kept with the options,
// and the options' animation kinds play through the paint manager when a popup opens or expands.
#include "ArchiveBytes.h"
#include "DibCanvas.h"
#include "RwTest.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/PropExchangeArchive.h"
#include "uilib/themes/DefaultTheme.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
// The short menu: "Import", "Export" and "Properties" are rarely used.
const int kOpen = 1001, kImport = 1002, kExport = 1003, kClose = 1004, kProperties = 1005;
const UINT kRarelyUsed[] = {kImport, kExport, kProperties};
const int kItems[] = {kOpen, kImport, kExport, kClose, kProperties};
const WCHAR* const kCaptions[] = {L"&Open", L"&Import", L"&Export", L"&Close", L"&Properties"};

// A grid of points across the rectangle.
std::vector<CPoint> Samples(const CRect& rc)
{
    std::vector<CPoint> points;
    for (int y = rc.top + 1; y < rc.bottom; y += 3)
        for (int x = rc.left + 1; x < rc.right; x += 5)
            points.push_back(CPoint(x, y));
    return points;
}

// The picture of a device context over the rectangle, sampled on its grid; `origin` is where the
// rectangle's top left lies in the context.
std::vector<COLORREF> SamplesFrom(HDC dc, const CRect& rc, CPoint origin)
{
    DibCanvas canvas(rc.Width(), rc.Height());
    ::BitBlt(canvas.dc(), 0, 0, rc.Width(), rc.Height(), dc, origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    std::vector<COLORREF> colours;
    for (CPoint pt : Samples(rc))
        colours.push_back(canvas.At(pt.x - rc.left, pt.y - rc.top));
    return colours;
}

std::vector<COLORREF> ScreenSamplesOf(const CRect& rc)
{
    HDC screen = ::GetDC(nullptr);
    std::vector<COLORREF> colours = SamplesFrom(screen, rc, rc.TopLeft());
    ::ReleaseDC(nullptr, screen);
    return colours;
}

// The window's own picture on the grid of its rectangle: CLR_INVALID where a window above its
// top-level window lies over it.
std::vector<COLORREF> WindowSamples(HWND hwnd, const CRect& rc)
{
    HDC dc = ::GetWindowDC(hwnd);
    std::vector<COLORREF> colours = SamplesFrom(dc, rc, CPoint(0, 0));
    ::ReleaseDC(hwnd, dc);
    HRGN shown = ::CreateRectRgnIndirect(&rc);
    for (HWND above = ::GetWindow(::GetAncestor(hwnd, GA_ROOT), GW_HWNDPREV); above;
         above = ::GetWindow(above, GW_HWNDPREV))
    {
        CRect cover;
        if (!::IsWindowVisible(above) || !::GetWindowRect(above, &cover))
            continue;
        HRGN part = ::CreateRectRgnIndirect(&cover);
        ::CombineRgn(shown, shown, part, RGN_DIFF);
        ::DeleteObject(part);
    }
    const std::vector<CPoint> points = Samples(rc);
    for (size_t i = 0; i < points.size(); ++i)
        if (!::PtInRegion(shown, points[i].x, points[i].y))
            colours[i] = CLR_INVALID;
    ::DeleteObject(shown);
    return colours;
}

// How long a window's picture may take to reach the screen on a loaded machine.
const DWORD kScreenLimitMs = 10000;
// No message has this number: a look for it finds none.
const UINT kNoMessage = 0x7FFF;

// The screen's pixels on a grid across the window once what the window holds has reached the
// screen. The thread's window pictures go to the display when it looks for a message and finds
// none; the screen is read again until it shows the window's own picture wherever the window
// shows, or the limit passes.
std::vector<COLORREF> ScreenSamples(HWND hwnd)
{
    CRect rc;
    ::GetWindowRect(hwnd, &rc);
    const std::vector<COLORREF> own = WindowSamples(hwnd, rc);
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, kNoMessage, kNoMessage, PM_NOREMOVE);
        std::vector<COLORREF> screen = ScreenSamplesOf(rc);
        bool landed = true;
        for (size_t i = 0; i < own.size() && landed; ++i)
            landed = own[i] == CLR_INVALID || own[i] == screen[i];
        if (landed)
            return screen;
        if (::GetTickCount() - start >= kScreenLimitMs)
        {
            ADD_FAILURE() << "the picture of window " << hwnd << " did not reach the screen";
            return screen;
        }
        ::Sleep(10);
    }
}

// The default look, recording the animations it plays. The picture of an opening animation is
// kept to compare with what the popup paints afterwards.
class RecordingTheme : public CWVPDefaultTheme
{
  public:
    std::vector<int> opened;
    std::vector<BOOL> expanded;
    std::vector<COLORREF> picture;
    CRect pictureRect;
    // What the screen showed over the popup's window when an animation began.
    std::vector<COLORREF> screenAtOpen, screenAtExpand;
    // Windows away from the popup, and what the screen showed over them when an opening animation
    // began.
    std::vector<HWND> watched;
    std::vector<std::vector<COLORREF>> watchedAtOpen;
    // Whether an opening animation reads the screen (which looks for messages).
    bool readScreen = true;

    void Animate(CDC* pDestDC, CDC* pSrcDC, CRect rc, int kind) override
    {
        watchedAtOpen.clear();
        if (readScreen)
        {
            screenAtOpen = ScreenSamples(::WindowFromDC(pDestDC->GetSafeHdc()));
            for (HWND hwnd : watched)
                watchedAtOpen.push_back(ScreenSamples(hwnd));
        }
        opened.push_back(kind);
        pictureRect = rc;
        picture.clear();
        for (CPoint pt : Samples(rc))
            picture.push_back(pSrcDC->GetPixel(pt));
        CWVPDefaultTheme::Animate(pDestDC, pSrcDC, rc, kind);
    }
    int AnimateExpanding(CWVPCommandBar* pPopup, CDC* pDestDC, CDC* pSrcDC, BOOL topDown) override
    {
        screenAtExpand = ScreenSamples(pPopup->GetSafeHwnd());
        expanded.push_back(topDown);
        return CWVPDefaultTheme::AnimateExpanding(pPopup, pDestDC, pSrcDC, topDown);
    }
};

// A message the site gets from another thread, as a deactivation: it closes the tracked bars while
// a popup is set here, and counts itself.
const UINT kCloseMenus = WM_APP + 1;
CWVPPopupBar* g_closedByMessage = nullptr;
int g_closeMessages = 0;

LRESULT CALLBACK SiteProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCloseMenus)
    {
        ++g_closeMessages;
        if (g_closedByMessage)
            WVPMouseManager()->CloseTrackedBars();
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// A site window with a manager whose menus are short, a paint manager that records its
// animations (with no time spent on them), and a root popup whose "&File" item opens the short
// menu.
class ShortMenuTest : public ::testing::Test
{
  public:
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = SiteProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RwShortMenuSite";
        ::RegisterClassW(&wc);
        m_site = ::CreateWindowExW(0, wc.lpszClassName, L"site", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_site);
        m_theme = new RecordingTheme;
        CWVPPaintManager::SetCustomTheme(m_theme);
        m_theme->m_nAnimationSteps = 3;
        m_theme->m_nAnimationTime = 0;
        m_manager.SetSite(m_site);
        m_manager.SetRarelyUsedCommands(kRarelyUsed, int(std::size(kRarelyUsed)));
        Options()->bAlwaysShowFullMenus = FALSE;
        Options()->animationType = wvpAnimateNone;
        // The site handles no command: its items stay enabled all the same.
        Options()->bDisableCommandIfNoHandler = FALSE;

        m_root = CWVPPopupBar::CreatePopupBar(&m_manager);
        m_root->GetControls()->AddByType(wvpControlPopup, 900, L"")->SetCaption(L"&File");
        m_root->GetControls()->AddByType(wvpControlButton, 901, L"")->SetCaption(L"&Help");
        m_menu = static_cast<CWVPPopupBar*>(m_root->GetControls()->GetAt(0)->GetCommandBar());
        ASSERT_NE(nullptr, m_menu);
        for (size_t i = 0; i < std::size(kItems); ++i)
            m_menu->GetControls()->AddByType(wvpControlButton, kItems[i], L"")->SetCaption(kCaptions[i]);
    }
    void TearDown() override
    {
        CWVPPopupBar::s_beforeScreenCopy = nullptr;
        if (m_root)
        {
            m_root->SetTrackingMode(0);
            m_root->InternalRelease();
        }
        CWVPPaintManager::ReleaseInstance();
        ::DestroyWindow(m_site);
    }
    CWVPCommandBarManagerOptions* Options()
    {
        return m_manager.GetCommandBarsOptions();
    }
    // Opens the root at the top left of the screen and the short menu from its first item.
    void OpenMenu()
    {
        m_root->SetPopupPoint(CPoint(40, 30));
        ASSERT_TRUE(m_root->Popup(nullptr, FALSE));
        ASSERT_TRUE(m_root->SetPopuped(0));
        ASSERT_TRUE(::IsWindowVisible(m_menu->GetSafeHwnd()));
    }
    CRect MenuRect() const
    {
        CRect rc;
        ::GetWindowRect(m_menu->GetSafeHwnd(), &rc);
        return rc;
    }
    std::set<int> HiddenItems() const
    {
        std::set<int> ids;
        for (int i = 0; i < m_menu->GetControlCount(); ++i)
            if (m_menu->GetControl(i)->GetHideFlags() & WVP_HIDE_EXPAND)
                ids.insert(m_menu->GetControl(i)->GetID());
        return ids;
    }
    int IndexOf(int id) const
    {
        CWVPControl* pControl = m_menu->GetControls()->FindControlById(id);
        return pControl ? pControl->GetIndex() : -1;
    }

    HWND m_site = nullptr;
    RecordingTheme* m_theme = nullptr;
    CWVPCommandBarManager m_manager;
    CWVPPopupBar* m_root = nullptr;
    CWVPPopupBar* m_menu = nullptr;
};

// Screen point of a control's centre.
CPoint ScreenCentre(CWVPControl* pControl)
{
    CPoint pt = pControl->GetRect().CenterPoint();
    ::ClientToScreen(pControl->GetParent()->GetSafeHwnd(), &pt);
    return pt;
}

void SendAt(CWVPCommandBar* pBar, UINT message, WPARAM wParam, CPoint client)
{
    ::SendMessageW(pBar->GetSafeHwnd(), message, wParam, MAKELPARAM(client.x, client.y));
}

// Puts the pointer on a screen point. The desktop can still hand on the motion of an earlier
// pointer place afterwards: the pointer is put there again until it stays (a few reads in a row).
void PutPointer(CPoint pt)
{
    int steady = 0;
    for (int tries = 0; tries < 250 && steady < 5; ++tries)
    {
        POINT now = {};
        ::GetCursorPos(&now);
        if (now.x == pt.x && now.y == pt.y)
            ++steady;
        else
        {
            steady = 0;
            ::SetCursorPos(pt.x, pt.y);
        }
        ::Sleep(20);
    }
}

// The bar's delayed-expansion timer fires with the pointer on one of its items.
void FireDelayedExpansion(CWVPCommandBar* pBar, int pointerOn)
{
    const CPoint pt = ScreenCentre(pBar->GetControl(pointerOn));
    PutPointer(pt);
    POINT now = {};
    ::GetCursorPos(&now);
    ASSERT_EQ(pt, CPoint(now)) << "the pointer did not stay";
    ::SendMessageW(pBar->GetSafeHwnd(), WM_TIMER, WVP_TIMER_EXPANDPOPUP, 0);
}

// Down with the Ctrl key held as the thread's keyboard state says.
void PressCtrlDown(CWVPPopupBar* pPopup)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    const BYTE ctrl = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    pPopup->OnHookKeyDown(VK_DOWN, 0);
    keys[VK_CONTROL] = ctrl;
    ::SetKeyboardState(keys);
}
} // namespace

// The layout hides the rarely used commands the user has not run yet behind the expand button at
// the bottom; a menu with nothing else to show, or with full menus on, hides nothing.
TEST_F(ShortMenuTest, RarelyUsedItemsHideBehindTheExpandButton)
{
    const struct
    {
        const char* name;
        std::vector<UINT> rarelyUsed;
        std::vector<int> used;
        BOOL fullMenus;
        std::vector<int> hiddenAnyway;
        std::set<int> hidden;
    } cases[] = {
        {"short menu", {kImport, kExport, kProperties}, {}, FALSE, {}, {kImport, kExport, kProperties}},
        {"a used command shows", {kImport, kExport, kProperties}, {kExport, kOpen}, FALSE, {}, {kImport, kProperties}},
        {"full menus", {kImport, kExport, kProperties}, {}, TRUE, {}, {}},
        {"every item rarely used", {kOpen, kImport, kExport, kClose, kProperties}, {}, FALSE, {}, {}},
        {"the common items hidden anyway", {kImport, kExport, kProperties}, {}, FALSE, {kOpen, kClose}, {}},
    };
    int fullHeight = 0, shortHeight = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWVPCommandBarManager manager;
        manager.SetRarelyUsedCommands(c.rarelyUsed.data(), int(c.rarelyUsed.size()));
        manager.GetCommandBarsOptions()->bAlwaysShowFullMenus = c.fullMenus;
        for (int id : c.used)
            manager.SetCommandUsed(id);
        CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(&manager);
        for (size_t i = 0; i < std::size(kItems); ++i)
        {
            CWVPControl* pControl = popup->GetControls()->AddByType(wvpControlButton, kItems[i], L"");
            pControl->SetCaption(kCaptions[i]);
            for (int id : c.hiddenAnyway)
                if (id == kItems[i])
                    pControl->SetHideFlags(WVP_HIDE_HIDDEN);
        }
        const CSize size = popup->CalcDynamicLayout(0, 0);
        std::set<int> hidden;
        int lastBottom = 0;
        for (int i = 0; i < popup->GetControlCount(); ++i)
        {
            CWVPControl* pControl = popup->GetControl(i);
            if (pControl->GetHideFlags() & WVP_HIDE_EXPAND)
                hidden.insert(pControl->GetID());
            if (pControl->IsVisible(0) && pControl->GetID() != WVP_ID_POPUP_EXPAND)
                lastBottom = std::max(lastBottom, int(pControl->GetRect().bottom));
        }
        EXPECT_EQ(c.hidden, hidden);
        EXPECT_EQ(!c.hidden.empty(), popup->HasHiddenItems());
        CWVPControl* button = popup->GetExpandButton();
        EXPECT_EQ(!c.hidden.empty(), button && button->IsVisible(0)) << "the expand button shows";
        if (!c.hidden.empty() && button)
        {
            // A strip of its own under the items, inside the popup, skipped by the keyboard.
            EXPECT_EQ(lastBottom, button->GetRect().top);
            EXPECT_EQ(12, button->GetRect().Height());
            EXPECT_LE(button->GetRect().bottom, size.cy);
            EXPECT_TRUE(button->IsTemporary());
            EXPECT_NE(0u, button->GetFlags() & WVP_CONTROLFLAG_SKIPFOCUS);
            // The rarely used items are marked for the rarely used look once they show.
            EXPECT_TRUE(popup->GetControls()->FindControlById(kImport)->GetExpandReveal());
            shortHeight = size.cy;
        }
        if (c.fullMenus)
            fullHeight = size.cy;
        popup->InternalRelease();
    }
    EXPECT_LT(shortHeight, fullHeight);
}

// Every way of expanding an open short menu: all its items show, the window grows, the expand button
// goes, and a menu opened again during the same tracking opens expanded. Down on another item, and
// the delayed expansion with the pointer elsewhere, expand nothing.
TEST_F(ShortMenuTest, EveryTriggerExpandsTheOpenMenu)
{
    const struct
    {
        const char* name;
        std::function<void(ShortMenuTest&)> trigger;
        BOOL expands;
    } cases[] = {
        {"expand button clicked",
         [](ShortMenuTest& t) {
             CWVPControl* button = t.m_menu->GetExpandButton();
             ASSERT_NE(nullptr, button);
             const CPoint pt = button->GetRect().CenterPoint();
             SendAt(t.m_menu, WM_MOUSEMOVE, 0, pt);
             SendAt(t.m_menu, WM_LBUTTONDOWN, MK_LBUTTON, pt);
             SendAt(t.m_menu, WM_LBUTTONUP, 0, pt);
         },
         TRUE},
        {"Ctrl+Down", [](ShortMenuTest& t) { PressCtrlDown(t.m_menu); }, TRUE},
        {"Down on the last item",
         [](ShortMenuTest& t) {
             t.m_menu->SetSelected(t.IndexOf(kClose), TRUE);
             t.m_menu->OnHookKeyDown(VK_DOWN, 0);
         },
         TRUE},
        {"Down on another item",
         [](ShortMenuTest& t) {
             t.m_menu->SetSelected(t.IndexOf(kOpen), TRUE);
             t.m_menu->OnHookKeyDown(VK_DOWN, 0);
             EXPECT_EQ(t.IndexOf(kClose), t.m_menu->GetSelected()) << "Down moves past the hidden items";
         },
         FALSE},
        {"the pointer rests on the expand button",
         [](ShortMenuTest& t) {
             CWVPControl* button = t.m_menu->GetExpandButton();
             ASSERT_NE(nullptr, button);
             t.m_menu->SetSelected(button->GetIndex(), FALSE);
             EXPECT_TRUE(::KillTimer(t.m_menu->GetSafeHwnd(), WVP_TIMER_EXPANDBUTTON)) << "no 900 ms timer";
             ::SendMessageW(t.m_menu->GetSafeHwnd(), WM_TIMER, WVP_TIMER_EXPANDBUTTON, 0);
         },
         TRUE},
        {"delayed expansion over the parent item", [](ShortMenuTest& t) { FireDelayedExpansion(t.m_root, 0); }, TRUE},
        {"delayed expansion with the pointer elsewhere", [](ShortMenuTest& t) { FireDelayedExpansion(t.m_root, 1); },
         FALSE},
        {"parent item double-clicked",
         [](ShortMenuTest& t) {
             SendAt(t.m_root, WM_LBUTTONDBLCLK, MK_LBUTTON, t.m_root->GetControl(0)->GetRect().CenterPoint());
         },
         TRUE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OpenMenu();
        // Opening the menu started the root's delayed expansion (5 s): the cases fire it themselves.
        EXPECT_TRUE(::KillTimer(m_root->GetSafeHwnd(), WVP_TIMER_EXPANDPOPUP));
        ASSERT_TRUE(m_menu->HasHiddenItems());
        const CRect before = MenuRect();
        c.trigger(*this);
        if (!c.expands)
        {
            EXPECT_FALSE(m_menu->IsExpanded());
            EXPECT_EQ((std::set<int>{kImport, kExport, kProperties}), HiddenItems());
            EXPECT_EQ(before, MenuRect());
        }
        else
        {
            EXPECT_TRUE(m_menu->IsExpanded());
            EXPECT_TRUE(HiddenItems().empty());
            for (int id : kItems)
                EXPECT_TRUE(m_menu->GetControls()->FindControlById(id)->IsVisible(0)) << id;
            EXPECT_FALSE(m_menu->GetExpandButton() && m_menu->GetExpandButton()->IsVisible(0));
            EXPECT_EQ(before.top, MenuRect().top);
            EXPECT_GT(MenuRect().Height(), before.Height());
            // Closed and opened again in the same tracking: expanded at once.
            m_root->SetPopuped(-1);
            ASSERT_TRUE(m_root->SetPopuped(0));
            EXPECT_TRUE(m_menu->IsExpanded());
            EXPECT_FALSE(m_menu->HasHiddenItems());
        }
        m_root->SetTrackingMode(0);
        EXPECT_EQ(nullptr, m_menu->GetSafeHwnd());
    }
    // A new tracking starts with short menus again.
    OpenMenu();
    EXPECT_TRUE(m_menu->HasHiddenItems());
    EXPECT_FALSE(m_menu->IsExpanded());
}

// Running a command records it only when its use is tracked (a rarely used command); the used
// commands and the menu options go through the options' exchange, and a damaged stream changes
// nothing.
TEST(ShortMenuOptionsTest, UsedCommandsAreKeptWithTheOptions)
{
    CWVPCommandBarManager manager;
    manager.SetRarelyUsedCommands(kRarelyUsed, int(std::size(kRarelyUsed)));
    CWVPCommandBarManagerOptions* options = manager.GetCommandBarsOptions();
    manager.SetCommandUsed(kOpen);
    EXPECT_FALSE(manager.IsCommandUsed(kOpen)) << "an untracked command was recorded";
    EXPECT_FALSE(options->bLayoutChanged);
    manager.SetCommandUsed(kExport);
    EXPECT_TRUE(manager.IsCommandUsed(kExport));
    EXPECT_TRUE(options->bLayoutChanged);
    options->bAlwaysShowFullMenus = FALSE;
    options->bShowFullAfterDelay = FALSE;
    options->animationType = wvpAnimateFade;

    const ArchiveBytes saved = StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        EXPECT_TRUE(options->DoPropExchange(&px));
    });
    CWVPCommandBarManagerOptions loaded;
    EXPECT_EQ(-1, LoadArchiveBytes(saved, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        EXPECT_TRUE(loaded.DoPropExchange(&px));
    }));
    EXPECT_FALSE(loaded.bAlwaysShowFullMenus);
    EXPECT_FALSE(loaded.bShowFullAfterDelay);
    EXPECT_EQ(int(wvpAnimateFade), loaded.animationType);
    BOOL used = FALSE;
    EXPECT_TRUE(loaded.usedCommands.Lookup(kExport, used) && used);
    EXPECT_EQ(1, int(loaded.usedCommands.GetCount()));

    // Streams with an impossible count or animation type, and a cut one.
    const auto write = [](long count, long animation) {
        return StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            BOOL flag = FALSE;
            WVPExchangeBool(&px, L"AlwaysShowFullMenus", flag, TRUE);
            WVPExchangeBool(&px, L"ShowFullAfterDelay", flag, TRUE);
            WVPExchangeLong(&px, L"AnimationType", animation, 0);
            WVPExchangeLong(&px, L"UsedCommandCount", count, 0);
        });
    };
    const struct
    {
        const char* name;
        ArchiveBytes bytes;
    } damaged[] = {
        {"negative count", write(-1, 0)},
        {"count beyond any program", write(0x7FFFFFFF, 0)},
        {"unknown animation", write(0, 9)},
        {"cut after the count", write(3, 0)},
        {"cut in the middle", ArchiveBytes(saved.begin(), saved.begin() + saved.size() / 2)},
    };
    for (const auto& d : damaged)
    {
        SCOPED_TRACE(d.name);
        CWVPCommandBarManagerOptions target;
        target.usedCommands.SetAt(77, TRUE);
        LoadArchiveBytes(d.bytes, [&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            EXPECT_FALSE(target.DoPropExchange(&px));
        });
        EXPECT_TRUE(target.bAlwaysShowFullMenus);
        EXPECT_TRUE(target.bShowFullAfterDelay);
        EXPECT_EQ(int(wvpAnimateSystem), target.animationType);
        EXPECT_EQ(1, int(target.usedCommands.GetCount()));
    }
}

// The animation kind of each type: the system's choice follows its menu settings, a random type
// picks among unfold, slide and fade, and anything else is no animation.
TEST(PopupAnimationKindTest, TypesGiveTheirKinds)
{
    const struct
    {
        int type;
        BOOL menuAnimation, menuFade;
        int random;
        int kind;
    } cases[] = {
        {wvpAnimateSystem, FALSE, TRUE, 0, wvpAnimateNone},
        {wvpAnimateSystem, TRUE, FALSE, 0, wvpAnimateSlide},
        {wvpAnimateSystem, TRUE, TRUE, 0, wvpAnimateFade},
        {wvpAnimateRandom, FALSE, FALSE, 0, wvpAnimateUnfold},
        {wvpAnimateRandom, FALSE, FALSE, 4, wvpAnimateSlide},
        {wvpAnimateRandom, FALSE, FALSE, 8, wvpAnimateFade},
        {wvpAnimateUnfold, FALSE, FALSE, 0, wvpAnimateUnfold},
        {wvpAnimateSlide, TRUE, TRUE, 0, wvpAnimateSlide},
        {wvpAnimateFade, FALSE, FALSE, 0, wvpAnimateFade},
        {wvpAnimateNone, TRUE, TRUE, 0, wvpAnimateNone},
        {17, TRUE, TRUE, 0, wvpAnimateNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kind, CWVPPopupBar::ResolveAnimationKind(c.type, c.menuAnimation, c.menuFade, c.random))
            << c.type << " " << c.random;
}

// A popup opened after the mouse started the tracking plays the options' animation once, from a
// picture of itself; the next popup of the same tracking, a popup in customize mode and a popup with
// the animation off only take their shape. Expanding plays the expanding animation downward.
TEST_F(ShortMenuTest, PopupsPlayTheOptionsAnimations)
{
    for (int kind : {wvpAnimateUnfold, wvpAnimateSlide, wvpAnimateFade, wvpAnimateNone})
    {
        SCOPED_TRACE(kind);
        Options()->animationType = kind;
        m_theme->opened.clear();
        m_theme->picture.clear();
        m_root->SetPopupPoint(CPoint(40, 30));
        ASSERT_TRUE(m_root->Popup(nullptr, FALSE));
        if (kind == wvpAnimateNone)
        {
            EXPECT_TRUE(m_theme->opened.empty());
            m_root->SetTrackingMode(0);
            continue;
        }
        ASSERT_EQ(std::vector<int>{kind}, m_theme->opened) << "a popup without a parent bar animates";
        // The animation's picture is what the popup then paints.
        ::UpdateWindow(m_root->GetSafeHwnd());
        CClientDC dc(m_root);
        const std::vector<CPoint> points = Samples(m_theme->pictureRect);
        ASSERT_EQ(points.size(), m_theme->picture.size());
        std::set<COLORREF> colours;
        int differ = 0;
        for (size_t i = 0; i < points.size(); ++i)
        {
            colours.insert(m_theme->picture[i]);
            differ += dc.GetPixel(points[i]) != m_theme->picture[i];
        }
        EXPECT_GT(colours.size(), 2u) << "the picture is blank";
        EXPECT_EQ(0, differ) << "of " << points.size() << " points differ from the popup";

        // The submenu of a tracking the mouse did not start does not animate; with the mouse it
        // does, once.
        m_root->m_bMouseStartedTracking = FALSE;
        ASSERT_TRUE(m_root->SetPopuped(0));
        EXPECT_EQ(1u, m_theme->opened.size());
        m_root->SetPopuped(-1);
        m_root->m_bMouseStartedTracking = TRUE;
        ASSERT_TRUE(m_root->SetPopuped(0));
        EXPECT_EQ(2u, m_theme->opened.size());
        EXPECT_FALSE(m_root->m_bMouseStartedTracking);

        // Expanding grows the menu downward with the expanding animation.
        m_theme->expanded.clear();
        ASSERT_TRUE(m_menu->ExpandBar());
        EXPECT_EQ(std::vector<BOOL>{TRUE}, m_theme->expanded);
        m_root->SetTrackingMode(0);
    }

    // Customize mode shows popups at once.
    Options()->animationType = wvpAnimateSlide;
    m_theme->opened.clear();
    m_manager.SetCustomizeMode(TRUE);
    m_root->SetPopupPoint(CPoint(40, 30));
    ASSERT_TRUE(m_root->Popup(nullptr, FALSE));
    EXPECT_TRUE(m_theme->opened.empty());
    m_root->SetTrackingMode(0);
    m_manager.SetCustomizeMode(FALSE);
}

namespace
{
const COLORREF kBackdrop = RGB(0, 128, 128);

// A window of one colour over the whole screen, under the menus.
HWND CreateBackdrop()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = SiteProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RwPopupBackdrop";
    wc.hbrBackground = ::CreateSolidBrush(kBackdrop);
    ::RegisterClassW(&wc);
    HWND hwnd =
        ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                          ::GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, wc.hInstance, nullptr);
    ::UpdateWindow(hwnd);
    // On the screen before any menu opens over it, as a window is by the time a person opens one.
    HDC screen = ::GetDC(nullptr);
    for (int wait = 0; wait < 100 && ::GetPixel(screen, 5, 5) != kBackdrop; ++wait)
    {
        ::Sleep(20);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }
    ::ReleaseDC(nullptr, screen);
    return hwnd;
}

BOOL CALLBACK LandWindowProc(HWND hwnd, LPARAM)
{
    if (::IsWindowVisible(hwnd))
        ScreenSamples(hwnd);
    return TRUE;
}

// The thread handles its messages (the paints among them), and what its windows then hold
// reaches the screen.
void SettleScreen()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
    ::EnumThreadWindows(::GetCurrentThreadId(), LandWindowProc, 0);
}

// The share of the colours that are the backdrop's.
double BackdropShare(const std::vector<COLORREF>& colours)
{
    return colours.empty() ? 0.0
                           : double(std::count(colours.begin(), colours.end(), kBackdrop)) / double(colours.size());
}
} // namespace

// An animation builds the menu over what lay under it: when the animation begins the screen over
// the popup shows the backdrop, for opening (every kind, the fade included) and for expanding,
// never the popup's own unpainted window.
TEST_F(ShortMenuTest, AnimationsStartFromWhatLayUnderTheMenu)
{
    ::SetWindowPos(m_site, nullptr, 0, 0, 60, 40, SWP_NOZORDER | SWP_NOACTIVATE);
    HWND backdrop = CreateBackdrop();
    ::SetWindowPos(m_site, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SettleScreen();
    for (int kind : {wvpAnimateUnfold, wvpAnimateSlide, wvpAnimateFade})
    {
        SCOPED_TRACE(kind);
        Options()->animationType = kind;
        m_theme->screenAtOpen.clear();
        m_theme->screenAtExpand.clear();
        m_root->SetPopupPoint(CPoint(300, 200));
        ASSERT_TRUE(m_root->Popup(nullptr, FALSE));
        EXPECT_GT(BackdropShare(m_theme->screenAtOpen), 0.95) << "opening";
        m_root->m_bMouseStartedTracking = TRUE;
        ASSERT_TRUE(m_root->SetPopuped(0));
        ASSERT_FALSE(HiddenItems().empty());
        // The expanded menu covers the short one and more of the backdrop: the part below the short
        // menu shows the backdrop, the rest the short menu as it was painted, nothing black.
        ::UpdateWindow(m_menu->GetSafeHwnd());
        const CRect shortRect = MenuRect();
        ASSERT_TRUE(m_menu->ExpandBar());
        const CRect expandedRect = MenuRect();
        ASSERT_GT(expandedRect.bottom, shortRect.bottom);
        const std::vector<CPoint> points = Samples(expandedRect);
        ASSERT_EQ(points.size(), m_theme->screenAtExpand.size());
        std::vector<COLORREF> below;
        int black = 0;
        for (size_t i = 0; i < points.size(); ++i)
        {
            if (points[i].y >= shortRect.bottom + 1)
                below.push_back(m_theme->screenAtExpand[i]);
            black += m_theme->screenAtExpand[i] == RGB(0, 0, 0);
        }
        EXPECT_GT(BackdropShare(below), 0.95) << "expanding";
        EXPECT_LT(black, int(points.size()) / 20) << "expanding";
        m_root->SetTrackingMode(0);
    }
    ::DestroyWindow(backdrop);
}

namespace
{
// The backdrop and the colour it is painted in just before a popup copies the screen: straight
// into its window, which brings nothing onto the screen by itself.
HWND g_repaintedBackdrop = nullptr;
COLORREF g_freshColour = 0;

void AFX_CDECL PaintBackdropAfresh()
{
    HDC dc = ::GetDC(g_repaintedBackdrop);
    HBRUSH brush = ::CreateSolidBrush(g_freshColour);
    RECT rc;
    ::GetClientRect(g_repaintedBackdrop, &rc);
    ::FillRect(dc, &rc, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(g_repaintedBackdrop, dc);
}

double ColourShare(const std::vector<COLORREF>& colours, COLORREF colour)
{
    return colours.empty() ? 0.0 : double(std::count(colours.begin(), colours.end(), colour)) / double(colours.size());
}
} // namespace

// What the windows under a menu painted last, right before the menu copies the screen, is what
// the copy shows: the backdrop painted in a new colour then shows in that colour when the opening
// animation begins, and below the short menu when the expanding one begins; never its colour of
// before, which the screen still showed.
TEST_F(ShortMenuTest, TheScreenCopyShowsWhatWasPaintedLast)
{
    ::SetWindowPos(m_site, nullptr, 0, 0, 60, 40, SWP_NOZORDER | SWP_NOACTIVATE);
    g_repaintedBackdrop = CreateBackdrop();
    ::SetWindowPos(m_site, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SettleScreen();
    CWVPPopupBar::s_beforeScreenCopy = PaintBackdropAfresh;
    const COLORREF colours[] = {RGB(200, 120, 0), RGB(90, 0, 160), RGB(0, 90, 200), RGB(150, 150, 30)};
    int next = 0;
    for (int kind : {wvpAnimateUnfold, wvpAnimateSlide, wvpAnimateFade})
    {
        SCOPED_TRACE(kind);
        Options()->animationType = kind;
        m_theme->screenAtOpen.clear();
        m_theme->screenAtExpand.clear();
        g_freshColour = colours[next++ % 4];
        m_root->SetPopupPoint(CPoint(300, 200));
        ASSERT_TRUE(m_root->Popup(nullptr, FALSE));
        EXPECT_GT(ColourShare(m_theme->screenAtOpen, g_freshColour), 0.95) << "opening";
        m_root->m_bMouseStartedTracking = TRUE;
        ASSERT_TRUE(m_root->SetPopuped(0));
        ASSERT_FALSE(HiddenItems().empty());
        SettleScreen();
        const CRect shortRect = MenuRect();
        g_freshColour = colours[next++ % 4];
        ASSERT_TRUE(m_menu->ExpandBar());
        const std::vector<CPoint> points = Samples(MenuRect());
        ASSERT_EQ(points.size(), m_theme->screenAtExpand.size());
        std::vector<COLORREF> below;
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].y >= shortRect.bottom + 1)
                below.push_back(m_theme->screenAtExpand[i]);
        EXPECT_GT(ColourShare(below, g_freshColour), 0.95) << "expanding";
        m_root->SetTrackingMode(0);
        SettleScreen();
    }
    CWVPPopupBar::s_beforeScreenCopy = nullptr;
    ::DestroyWindow(g_repaintedBackdrop);
    g_repaintedBackdrop = nullptr;
}

namespace
{
// The shadows a manager keeps for the owner.
int ShadowCount(CWVPShadowManager* manager, CWnd* owner)
{
    int count = 0;
    for (POSITION pos = manager->GetShadows().GetHeadPosition(); pos;)
        count += manager->GetShadows().GetNext(pos)->GetShadowOwner() == owner;
    return count;
}

// The window's region as a box, or the whole window when it has none.
CRect WindowShape(HWND hwnd)
{
    CRect rc;
    ::GetWindowRect(hwnd, &rc);
    rc.OffsetRect(-rc.TopLeft());
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetWindowRgn(hwnd, region) != ERROR)
        ::GetRgnBox(region, &rc);
    ::DeleteObject(region);
    return rc;
}
} // namespace

// A new look while a menu is open: the menu expanded afterwards is shaped whole (not cut to its
// short size by the old look's region), and the old look's shadows go with the popup's next
// shadows, not left where the short menu was.
TEST_F(ShortMenuTest, ALookChangedUnderAnOpenMenuLeavesNothingOfTheOldOne)
{
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    CWVPPaintManager* ribbon = CWVPPaintManager::GetInstance();
    ribbon->InternalAddRef();
    OpenMenu();
    ASSERT_FALSE(HiddenItems().empty());
    const CRect shortShape = WindowShape(m_menu->GetSafeHwnd());
    ASSERT_EQ(MenuRect().Height(), shortShape.Height()) << "the ribbon look cuts only the corners";
    ASSERT_GT(ShadowCount(ribbon->m_pShadowManager, m_menu), 0) << "the ribbon look's shadows";

    CWVPPaintManager::SetTheme(wvpThemeDefault);
    ASSERT_TRUE(m_menu->ExpandBar());
    const CRect expanded = MenuRect();
    ASSERT_GT(expanded.Height(), shortShape.Height());
    const CRect shape = WindowShape(m_menu->GetSafeHwnd());
    EXPECT_EQ(expanded.Height(), shape.Height()) << "the menu is cut to its short size";
    EXPECT_EQ(expanded.Width(), shape.Width());
    EXPECT_EQ(0, ShadowCount(ribbon->m_pShadowManager, m_menu)) << "the old look's shadows stay";
    m_root->SetTrackingMode(0);
    ribbon->InternalRelease();
}

namespace
{
const COLORREF kChildColour = RGB(30, 160, 60);

LRESULT CALLBACK ChildPaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

// While a menu slides or unfolds, the windows beside it stay as they were: a child window of the
// backdrop and a frame's tool bar show on the screen what they showed before the menu opened.
TEST_F(ShortMenuTest, AnimationsLeaveTheWindowsAroundTheMenuAsTheyWere)
{
    ::SetWindowPos(m_site, nullptr, 0, 0, 60, 40, SWP_NOZORDER | SWP_NOACTIVATE);
    HWND backdrop = CreateBackdrop();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ChildPaneProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RwAnimationChildPane";
    wc.hbrBackground = ::CreateSolidBrush(kChildColour);
    ::RegisterClassW(&wc);
    // The frame reaches under the menu (at 300, 200); its tool bar and its child pane lie beside it.
    auto* frame = new CFrameWnd();
    frame->Create(nullptr, L"frame", WS_POPUP | WS_BORDER, CRect(120, 120, 520, 420));
    HWND child = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 10, 150, 150, 120, frame->m_hWnd,
                                   nullptr, wc.hInstance, nullptr);
    CWVPCommandBarManager frameBars;
    ASSERT_TRUE(frameBars.Create(frame));
    CWVPToolBar* bar = frameBars.AddToolBar(L"Tools", 700);
    ASSERT_NE(nullptr, bar);
    const UINT buttons[] = {101, 0, 102};
    bar->SetButtons(buttons, 3);
    bar->GetControl(0)->SetCaption(L"Run");
    bar->GetControl(1)->SetCaption(L"Stop");
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    frame->RecalcLayout();
    ::SetWindowPos(m_site, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::UpdateWindow(frame->m_hWnd);
    SettleScreen();

    m_theme->watched = {child, bar->GetSafeHwnd()};
    const std::vector<COLORREF> childBefore = ScreenSamples(child);
    const std::vector<COLORREF> barBefore = ScreenSamples(bar->GetSafeHwnd());
    ASSERT_EQ(std::vector<COLORREF>(childBefore.size(), kChildColour), childBefore);
    for (int kind : {wvpAnimateUnfold, wvpAnimateSlide})
    {
        SCOPED_TRACE(kind);
        Options()->animationType = kind;
        m_root->SetPopupPoint(CPoint(300, 200));
        ASSERT_TRUE(m_root->Popup(nullptr, FALSE));
        ASSERT_EQ(2u, m_theme->watchedAtOpen.size());
        EXPECT_EQ(childBefore, m_theme->watchedAtOpen[0]) << "the child window was blanked";
        EXPECT_EQ(barBefore, m_theme->watchedAtOpen[1]) << "the tool bar was blanked";
        m_root->SetTrackingMode(0);
        SettleScreen();
    }
    m_theme->watched.clear();
    frameBars.SetSite(nullptr);
    frame->DestroyWindow();
    ::DestroyWindow(backdrop);
}

namespace
{
DWORD WINAPI SendCloseMenus(LPVOID site)
{
    ::SendMessageW(static_cast<HWND>(site), kCloseMenus, 0, 0);
    return 0;
}
} // namespace

// A message another thread sends while a menu opens with an animation is handled once the menu is
// open, not in the middle of the opening while it copies the screen; the menus it closes then
// include the new one.
TEST_F(ShortMenuTest, AMessageSentWhileAMenuOpensComesOnceItIsOpen)
{
    Options()->animationType = wvpAnimateFade;
    m_theme->readScreen = false;
    m_root->SetPopupPoint(CPoint(40, 30));
    ASSERT_TRUE(m_root->Popup(nullptr, FALSE));
    g_closedByMessage = m_root;
    g_closeMessages = 0;
    HANDLE sender = ::CreateThread(nullptr, 0, SendCloseMenus, m_site, 0, nullptr);
    ASSERT_NE(nullptr, sender);
    const DWORD start = ::GetTickCount();
    while (!(HIWORD(::GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && ::GetTickCount() - start < kScreenLimitMs)
        ::Sleep(1);
    EXPECT_TRUE(HIWORD(::GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) << "the message never waited";
    m_theme->opened.clear();
    m_root->m_bMouseStartedTracking = TRUE;
    m_root->SetPopuped(0);
    EXPECT_EQ(std::vector<int>{wvpAnimateFade}, m_theme->opened) << "the menu opened with its animation";
    EXPECT_EQ(0, g_closeMessages) << "handled while the menu opened";
    // The message is handled when the thread looks for one; the sender then ends.
    const DWORD handling = ::GetTickCount();
    do
    {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, kNoMessage, kNoMessage, PM_NOREMOVE);
    } while (::WaitForSingleObject(sender, 10) == WAIT_TIMEOUT && ::GetTickCount() - handling < kScreenLimitMs);
    ::CloseHandle(sender);
    g_closedByMessage = nullptr;
    EXPECT_EQ(1, g_closeMessages);
    EXPECT_FALSE(::IsWindowVisible(m_menu->GetSafeHwnd())) << "the menu stayed open after its parent closed";
}
