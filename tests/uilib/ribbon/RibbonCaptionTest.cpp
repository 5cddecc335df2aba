// The ribbon drawing its frame's caption: handing the frame hook over and back (read back from
// the frame's client area and the hook), the caption buttons for each kind of frame, clicks on
// them (the system command read at the frame), the composition branches through the composition
// seam, the title's place beside the context headers, hit testing, title changes and the pixels
// of the band.
#include "RwTest.h"

#include "DibCanvas.h"
#include "RibbonCaptionFrame.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/WinThemeWrapper.h"
#include "uilib/themes/RibbonTheme.h"

#include <algorithm>
#include <vector>

namespace
{
using ribbontest::CaptionFrame;

int BorderOf(DWORD style)
{
    CRect rc(0, 0, 0, 0);
    ::AdjustWindowRectEx(&rc, style, FALSE, 0);
    return -rc.left;
}

int RibbonCaptionHeight()
{
    return (std::max)(::GetSystemMetrics(SM_CYCAPTION) + 1, 18);
}

// Turns composition on through the seam, with the system's hit test answering `answer`.
LRESULT g_dwmAnswer = HTCLOSE;
HRESULT WINAPI CompositionOn(BOOL* enabled)
{
    *enabled = TRUE;
    return S_OK;
}
HRESULT WINAPI ExtendNothing(HWND, const MARGINS*)
{
    return S_OK;
}
HRESULT WINAPI DwmHitTest(HWND, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    if (message != WM_NCHITTEST)
        return S_FALSE;
    *result = g_dwmAnswer;
    return S_OK;
}
struct CompositionSeam
{
    CompositionSeam()
    {
        CWVPWinThemeWrapper::ResetSharedTables();
        CWVPWinThemeWrapper::OverrideRunsOnWine(0);
        CWVPWinThemeWrapper::OverrideCompositionModule(nullptr);
        CWVPWinThemeWrapper::OverrideCompositionEntryPoint("DwmIsCompositionEnabled", (FARPROC)&CompositionOn);
        CWVPWinThemeWrapper::OverrideCompositionEntryPoint("DwmExtendFrameIntoClientArea", (FARPROC)&ExtendNothing);
        CWVPWinThemeWrapper::OverrideCompositionEntryPoint("DwmDefWindowProc", (FARPROC)&DwmHitTest);
    }
    ~CompositionSeam()
    {
        CWVPWinThemeWrapper::OverrideRunsOnWine(-1);
        CWVPWinThemeWrapper::ResetSharedTables();
    }
};
} // namespace

// Handing the hook over moves the caption into the ribbon: the frame keeps its top border only,
// builds no buttons of its own, and the ribbon's band reaches under the borders; giving it back
// restores the frame's caption.
TEST(RibbonCaption, HandOverMovesTheCaptionIntoTheRibbon)
{
    CaptionFrame f;
    CWVPRibbonBar* ribbon = f.Ribbon();
    const int border = BorderOf(WS_OVERLAPPEDWINDOW);
    ASSERT_EQ(f.hook, ribbon->GetFrameHook());
    EXPECT_EQ(ribbon, f.hook->GetRibbonBar());
    EXPECT_TRUE(ribbon->IsFrameThemed());
    EXPECT_FALSE(f.hook->IsCaptionVisible());
    EXPECT_EQ(0, f.hook->GetCaptionButtons()->GetCount());
    EXPECT_EQ(border, f.hook->GetFrameBorder());
    EXPECT_EQ(border, f.ClientInWindow().top);
    // The quick access row in the band may make it taller than the frame's caption, never lower.
    EXPECT_GE(ribbon->GetCaptionHeight(), RibbonCaptionHeight());
    EXPECT_EQ(ribbon->GetCaptionHeight() + border, f.hook->GetCaptionHeight());

    CRect rcRibbon;
    ::GetWindowRect(ribbon->m_hWnd, &rcRibbon);
    f.frame->frame->ScreenToClient(&rcRibbon);
    EXPECT_EQ(0, rcRibbon.top);
    const int width = rcRibbon.Width();
    const int caption = ribbon->GetCaptionHeight();
    EXPECT_EQ(CRect(-border, -border, width + border, caption), ribbon->GetCaptionRect());
    EXPECT_EQ(caption, ribbon->GetTabControlRect().top);

    // Close, maximise and minimise: squares of the free height from the right edge leftwards.
    const int size = caption - 3;
    int right = width;
    for (int id : {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE})
    {
        SCOPED_TRACE(id);
        CWVPControl* button = f.Button(id);
        ASSERT_TRUE(button);
        EXPECT_EQ(CRect(right - size, 0, right, size), button->GetRect());
        EXPECT_TRUE(button->GetEnabled());
        EXPECT_TRUE(button->IsVisible());
        EXPECT_TRUE(button->IsTemporary());
        EXPECT_TRUE(button->GetCaption().IsEmpty());
        EXPECT_LT(button->GetTooltip().Find(L'\t'), 0);
        right -= size;
    }
    EXPECT_FALSE(f.Button(SC_RESTORE));
    EXPECT_EQ(right, ribbon->GetCaptionFreeRect().right);
    // The close button's tip is the system menu's entry without its shortcut.
    WCHAR entry[128] = {};
    ::GetMenuStringW(::GetSystemMenu(f.Hwnd(), FALSE), SC_CLOSE, entry, 128, MF_BYCOMMAND);
    CString expected(entry);
    if (expected.Find(L'\t') > 0)
        expected = expected.Left(expected.Find(L'\t'));
    EXPECT_FALSE(expected.IsEmpty());
    EXPECT_EQ(expected, f.Button(SC_CLOSE)->GetTooltip());
    EXPECT_EQ(CString(L"Ribbon"), ribbon->GetCaptionText());

    // A frame too low for the ribbon hides it: the frame draws its caption until the ribbon returns.
    CRect adjust(0, 0, 0, 0);
    ::AdjustWindowRectEx(&adjust, WS_OVERLAPPEDWINDOW, FALSE, 0);
    f.frame->Place(800, 240);
    EXPECT_FALSE(ribbon->IsRibbonVisible());
    EXPECT_TRUE(f.hook->IsCaptionVisible());
    EXPECT_EQ(-adjust.top, f.ClientInWindow().top);
    f.frame->Place(800, 420);
    EXPECT_TRUE(ribbon->IsRibbonVisible());
    EXPECT_FALSE(f.hook->IsCaptionVisible());
    EXPECT_EQ(border, f.ClientInWindow().top);

    // Given back: the frame draws its caption again and the ribbon has no caption buttons.
    ribbon->SetFrameHook(nullptr);
    f.frame->Relayout();
    EXPECT_FALSE(ribbon->IsFrameThemed());
    EXPECT_EQ(0, f.ButtonCount());
    EXPECT_EQ(-adjust.top, f.ClientInWindow().top);
    EXPECT_EQ(0, ribbon->GetCaptionRect().left);
}

// The buttons follow the frame's style and its system menu.
TEST(RibbonCaption, ButtonsFollowTheFrame)
{
    struct Case
    {
        const char* name;
        DWORD removeStyle;
        DWORD addExStyle;
        bool maximise;
        bool closeGrayed;
        std::vector<int> shown; // from the right
        std::vector<int> disabled;
    } cases[] = {
        {"plain", 0, 0, false, false, {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE}, {}},
        {"maximised", 0, 0, true, false, {SC_CLOSE, SC_RESTORE, SC_MINIMIZE}, {}},
        {"tool window", 0, WS_EX_TOOLWINDOW, false, false, {SC_CLOSE}, {}},
        {"no system menu", WS_SYSMENU, 0, false, false, {}, {}},
        {"no minimise box", WS_MINIMIZEBOX, 0, false, false, {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE}, {SC_MINIMIZE}},
        {"close grayed", 0, 0, false, true, {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE}, {SC_CLOSE}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CaptionFrame f;
        const HWND hwnd = f.Hwnd();
        if (c.removeStyle)
            ::SetWindowLongW(hwnd, GWL_STYLE, ::GetWindowLongW(hwnd, GWL_STYLE) & ~LONG(c.removeStyle));
        if (c.addExStyle)
            ::SetWindowLongW(hwnd, GWL_EXSTYLE, ::GetWindowLongW(hwnd, GWL_EXSTYLE) | LONG(c.addExStyle));
        if (c.closeGrayed)
            ::EnableMenuItem(::GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        if (c.maximise)
            ::ShowWindow(hwnd, SW_MAXIMIZE);
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        f.frame->Relayout();

        EXPECT_EQ(int(c.shown.size()), f.ButtonCount());
        int right = f.Ribbon()->GetCaptionRect().right - f.hook->GetFrameBorder();
        for (int id : c.shown)
        {
            SCOPED_TRACE(id);
            CWVPControl* button = f.Button(id);
            ASSERT_TRUE(button);
            EXPECT_EQ(right, button->GetRect().right);
            right = button->GetRect().left;
            const bool disabled = std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end();
            EXPECT_EQ(!disabled, button->GetEnabled() != 0);
        }
        if (c.closeGrayed)
            ::GetSystemMenu(hwnd, TRUE);
    }
}

// A click on a caption button reaches the frame as its system command.
TEST(RibbonCaption, ClickSendsTheSystemCommand)
{
    for (int id : {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE})
    {
        SCOPED_TRACE(id);
        CaptionFrame f;
        CWVPControl* button = f.Button(id);
        ASSERT_TRUE(button);
        const CPoint pt = button->GetRect().CenterPoint();
        ::PostMessageW(f.Ribbon()->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ::PostMessageW(f.Ribbon()->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        ASSERT_TRUE(f.WaitForCommand());
        ASSERT_EQ(1u, f.commands.size());
        EXPECT_EQ(WPARAM(id), f.commands[0]);
        EXPECT_TRUE(::IsWindow(f.Hwnd()));
    }
}

// With composition the system keeps its buttons: the ribbon shows none of its own, leaves 100
// pixels for them, moves the band down by the border and lets the frame answer over them.
TEST(RibbonCaption, CompositionLeavesRoomForTheSystemButtons)
{
    CompositionSeam seam;
    CaptionFrame f;
    CWVPRibbonBar* ribbon = f.Ribbon();
    ASSERT_TRUE(f.hook->IsComposition());
    ASSERT_TRUE(ribbon->IsDwmEnabled());
    const int border = f.hook->GetFrameBorder();
    EXPECT_EQ(4, border);
    EXPECT_EQ(border, ribbon->GetCaptionOffset());
    EXPECT_EQ(0, f.ButtonCount());
    CRect client;
    ribbon->GetClientRect(&client);
    EXPECT_EQ(client.Width() - 100, ribbon->GetCaptionFreeRect().right);
    EXPECT_EQ(CRect(-border, 0, client.Width() + border, border + ribbon->GetCaptionHeight()),
              ribbon->GetCaptionRect());
    EXPECT_EQ(border + ribbon->GetCaptionHeight(), ribbon->GetTabControlRect().top);
    EXPECT_TRUE(CWVPRibbonBar::IsRectInDwmCaption(ribbon, CRect(10, 5, 20, 10)));
    EXPECT_FALSE(CWVPRibbonBar::IsRectInDwmCaption(ribbon, ribbon->GetGroupsRect()));

    // The system's caption buttons answer through the ribbon; anything else is the ribbon's.
    CPoint pt(client.right - 20, 8);
    ribbon->ClientToScreen(&pt);
    struct Answer
    {
        LRESULT system;
        LRESULT ribbon;
    } answers[] = {{HTCLOSE, HTTRANSPARENT}, {HTMAXBUTTON, HTTRANSPARENT}, {HTMINBUTTON, HTTRANSPARENT},
                   {HTHELP, HTTRANSPARENT},  {HTCAPTION, HTCLIENT},        {HTNOWHERE, HTCLIENT}};
    for (const Answer& a : answers)
    {
        SCOPED_TRACE(a.system);
        g_dwmAnswer = a.system;
        EXPECT_EQ(a.ribbon, ::SendMessageW(ribbon->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)));
    }
    g_dwmAnswer = HTCLOSE;

    // The band is the glass: black where nothing is drawn on it.
    DibCanvas canvas(client.Width(), client.Height(), RGB(1, 2, 3));
    f.Print(canvas);
    const CRect text = ribbon->GetCaptionTextRect();
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(text.left - 5, 2 + border));
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(client.right - 50, 2 + border));

    // A maximised frame's title is white on the glass.
    ::ShowWindow(f.Hwnd(), SW_MAXIMIZE);
    f.frame->Relayout();
    ribbon->GetClientRect(&client);
    DibCanvas maximised(client.Width(), client.Height(), RGB(1, 2, 3));
    f.Print(maximised);
    const CRect title = ribbon->GetCaptionTextRect();
    int white = 0;
    for (int y = title.top; y < title.bottom; ++y)
        for (int x = title.left; x < title.right; ++x)
            white += maximised.At(x, y) == RGB(255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 10);
}

// The title is centred in the band; context headers that meet it push it beside them, to their
// right when they lie left of its centre, else to their left.
TEST(RibbonCaption, TitleMovesBesideTheContextHeaders)
{
    // A title wider than the band: it takes all the room it has.
    const CString longTitle(L"A document title far longer than the caption band of this frame can show, so that it "
                            L"meets the context headers wherever they are - Ribbon");
    struct Case
    {
        const char* name;
        std::vector<LPCWSTR> plainFirst; // plain tabs before the two context tabs
        bool textRight;
    } cases[] = {
        {"headers on the left", {}, true},
        {"headers on the right", {L"Plain tab number one", L"Plain tab number two", L"Plain tab number three"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CaptionFrame f(800, longTitle);
        CWVPRibbonBar* ribbon = f.Ribbon();
        ribbon->RemoveAllTabs();
        for (LPCWSTR caption : c.plainFirst)
            ribbon->AddTab(caption);
        for (LPCWSTR caption : {L"Design", L"Layout"})
        {
            CWVPRibbonTab* tab = ribbon->AddTab(caption);
            tab->SetContextColor(wvpRibbonTabContextColorBlue);
            tab->SetContextCaption(L"Table Tools");
        }
        ribbon->AddTab(L"View");
        f.frame->Relayout();

        ASSERT_EQ(1, ribbon->GetContextHeaders()->GetCount());
        const CRect header = ribbon->GetContextHeaders()->GetAt(0)->m_rcRect;
        const CRect text = ribbon->GetCaptionTextRect();
        const CRect freeRect = ribbon->GetCaptionFreeRect();
        // The title as it stands without headers: centred, text width + 20 wide.
        CClientDC dc(ribbon);
        CWVPFontDC font(&dc, &CWVPRibbonTheme::FromPaintManager(ribbon->GetPaintManager())->m_fontFrameCaption);
        const int width = int(dc.GetTextExtent(longTitle).cx) + 20;
        if (c.textRight)
        {
            EXPECT_EQ(header.right, text.left);
            EXPECT_EQ((std::min)(int(freeRect.right), int(header.right) + width), text.right);
        }
        else
        {
            EXPECT_EQ(header.left, text.right);
            EXPECT_EQ((std::max)(int(freeRect.left), int(header.left) - width), text.left);
        }
    }
}

// Hit testing of the band: the top edge sizes a sizable frame that is not maximised, the rest
// moves it; buttons, headers and rows below the band are the ribbon's own.
TEST(RibbonCaption, HitTestOfTheBand)
{
    CaptionFrame f;
    CWVPRibbonBar* ribbon = f.Ribbon();
    CWVPRibbonTab* tab = ribbon->AddTab(L"Design");
    tab->SetContextColor(wvpRibbonTabContextColorGreen);
    tab->SetContextCaption(L"Picture");
    f.frame->Relayout();
    ASSERT_EQ(1, ribbon->GetContextHeaders()->GetCount());
    const CRect band = ribbon->GetCaptionRect();
    const CPoint header = ribbon->GetContextHeaders()->GetAt(0)->m_rcRect.CenterPoint();
    const CPoint close = f.Button(SC_CLOSE)->GetRect().CenterPoint();
    const CPoint middle(ribbon->GetCaptionTextRect().CenterPoint().x, band.bottom - 4);
    const CPoint topEdge(middle.x, 0);
    struct Point
    {
        const char* name;
        CPoint pt;
        int restored;
        int maximised;
    } points[] = {
        {"middle", middle, HTCAPTION, HTCAPTION},
        {"top edge", topEdge, HTTOP, HTCAPTION},
        {"close button", close, 0, 0},
        {"context header", header, 0, 0},
        {"tab row", CPoint(middle.x, ribbon->GetTabControlRect().CenterPoint().y), 0, 0},
    };
    for (const Point& p : points)
    {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.restored, ribbon->HitTestCaption(p.pt));
    }
    ::ShowWindow(f.Hwnd(), SW_MAXIMIZE);
    f.frame->Relayout();
    for (const Point& p : points)
    {
        SCOPED_TRACE(p.name);
        if (p.pt == close || p.pt == header)
            continue; // they moved with the wider frame
        EXPECT_EQ(p.maximised, ribbon->HitTestCaption(p.pt));
    }
}

// A new frame title reaches the band with the next committed layout after the menu bar's refresh,
// and at once when it is set through the frame.
TEST(RibbonCaption, TitleChangeRelayoutsTheBand)
{
    CaptionFrame f;
    CWVPRibbonBar* ribbon = f.Ribbon();
    const CRect before = ribbon->GetCaptionTextRect();
    // Set under the frame's procedures, as a title that changes behind the frame's back.
    ::DefWindowProcW(f.Hwnd(), WM_SETTEXT, 0, LPARAM(L"A much longer title than before"));
    ribbon->RefreshMDIButtons();
    EXPECT_TRUE(ribbon->GetLayoutFlags() & 1);
    f.frame->Relayout();
    EXPECT_FALSE(ribbon->GetLayoutFlags() & 1);
    EXPECT_EQ(CString(L"A much longer title than before"), ribbon->GetCaptionText());
    const int longWidth = ribbon->GetCaptionTextRect().Width();
    EXPECT_GT(longWidth, before.Width());
    // The same title again asks for nothing.
    ribbon->RefreshMDIButtons();
    EXPECT_FALSE(ribbon->GetLayoutFlags() & 1);

    // A frame that is not an MDI frame refreshes no MDI buttons: setting its title is enough.
    f.frame->frame->SetWindowText(L"Short");
    ribbontest::PumpMessages();
    EXPECT_EQ(CString(L"Short"), ribbon->GetCaptionText());
    EXPECT_LT(ribbon->GetCaptionTextRect().Width(), longWidth);
    EXPECT_FALSE(ribbon->GetLayoutFlags() & 1);
}

// The band's pixels: the title is drawn in its rectangle, the caption buttons show their glyphs,
// and an inactive frame draws the band in other colours.
TEST(RibbonCaption, DrawsTitleButtonsAndActiveState)
{
    CaptionFrame f;
    CWVPRibbonBar* ribbon = f.Ribbon();
    CRect client;
    ribbon->GetClientRect(&client);
    ::SendMessageW(f.Hwnd(), WM_NCACTIVATE, TRUE, 0);
    ASSERT_TRUE(f.hook->IsActive());
    DibCanvas active(client.Width(), client.Height());
    f.Print(active);

    // The title's pixels differ from the band's colour next to them.
    const CRect text = ribbon->GetCaptionTextRect();
    const COLORREF band = active.At(text.left + 2, text.top + 1);
    int inked = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x)
            inked += active.At(x, y) != band && active.At(x, y) != active.At(x, text.top + 1) ? 1 : 0;
    EXPECT_GT(inked, 20);
    // Each button shows a glyph: pixels unlike its corner.
    for (int id : {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE})
    {
        SCOPED_TRACE(id);
        const CRect rc = f.Button(id)->GetRect();
        int glyph = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                glyph += active.At(x, y) != active.At(rc.left + 1, rc.top + 1) ? 1 : 0;
        EXPECT_GT(glyph, 8);
    }

    ::SendMessageW(f.Hwnd(), WM_NCACTIVATE, FALSE, 0);
    ASSERT_FALSE(f.hook->IsActive());
    DibCanvas inactive(client.Width(), client.Height());
    f.Print(inactive);
    // Between the title and the buttons the band changes its colours.
    int changed = 0;
    for (int y = 0; y < ribbon->GetCaptionRect().bottom; ++y)
        for (int x = text.right; x < f.Button(SC_MINIMIZE)->GetRect().left; ++x)
            changed += active.At(x, y) != inactive.At(x, y) ? 1 : 0;
    EXPECT_GT(changed, (f.Button(SC_MINIMIZE)->GetRect().left - text.right) * ribbon->GetCaptionRect().bottom / 2);
}
