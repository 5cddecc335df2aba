#include "DialogTemplate.h"
#include "DibCanvas.h"
#include "RwTest.h"
#include "SkinGallery.h"
#include "WideText.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerMetrics.h"
#include "uilib/skin/SkinManagerSchema.h"
#include "uilib/skin/SkinObjectFrame.h"

#include <commctrl.h>
#include <memory>
#include <set>
#include <string>
#include <prsht.h>

namespace
{

const wchar_t kFrameClass[] = L"RwSkinFrameTestWindow";
int g_closeCommands = 0;

// A document window of an MDI client; and the name the test gives an MDI client with one.
const wchar_t kDocumentClass[] = L"RwSkinFrameTestDocument";
const wchar_t kDocumentClient[] = L"MDICLIENT with a document past its edges";

LRESULT CALLBACK DocumentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefMDIChildProcW(hWnd, message, wParam, lParam);
}

std::string Sides(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + " - " + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

LRESULT CALLBACK FrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
    {
        ++g_closeCommands;
        return 0;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

class SkinObjectFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &FrameProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kFrameClass;
        RegisterClassW(&wc);
        wc.lpfnWndProc = &DocumentProc;
        wc.lpszClassName = kDocumentClass;
        RegisterClassW(&wc);
        manager.GetResourceFile()->m_hCallerModule = GetModuleHandleW(nullptr);
        ASSERT_TRUE(manager.LoadSkin(nullptr, L"NORMALBLUE_INI"));
        window = CreateWindowExW(0, kFrameClass, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, window);
        frame = static_cast<CWVPSkinObjectFrame*>(manager.Lookup(window));
        ASSERT_NE(nullptr, frame);
        ASSERT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CWVPSkinObjectFrame)));
    }
    void TearDown() override
    {
        DestroyWindow(window);
        manager.LoadSkin(nullptr, nullptr);
    }
    CWVPSkinManager manager;
    HWND window = nullptr;
    CWVPSkinObjectFrame* frame = nullptr;
};

TEST_F(SkinObjectFrameTest, TheClientAreaLiesInsideTheSkinBorders)
{
    RECT borders = manager.GetSchema()->CalcFrameBorders(window);
    EXPECT_EQ(manager.GetMetrics()->m_cyCaption, borders.top - borders.bottom);
    RECT windowRect, client;
    GetWindowRect(window, &windowRect);
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(borders.left, origin.x - windowRect.left);
    EXPECT_EQ(borders.top, origin.y - windowRect.top);
    EXPECT_EQ(windowRect.right - windowRect.left - borders.left - borders.right, client.right);
    EXPECT_EQ(windowRect.bottom - windowRect.top - borders.top - borders.bottom, client.bottom);
}

TEST_F(SkinObjectFrameTest, TheCaptionAndBordersArePaintedFromTheSkin)
{
    RECT windowRect;
    GetWindowRect(window, &windowRect);
    int width = windowRect.right - windowRect.left, height = windowRect.bottom - windowRect.top;
    DibCanvas printed(width, height, RGB(1, 2, 3));
    EXPECT_EQ(1, SendMessageW(window, WM_PRINT, WPARAM(printed.dc()), PRF_NONCLIENT));

    // The same parts drawn on their own.
    RECT borders = frame->GetBorders();
    CWVPSkinManagerClass* windowClass = manager.GetSkinClass(L"WINDOW");
    DibCanvas caption(width, borders.top, RGB(1, 2, 3));
    RECT captionRect = {0, 0, width, borders.top};
    ASSERT_TRUE(windowClass->DrawThemeBackground(caption.dc(), 1, frame->IsActive() ? 1 : 2, &captionRect));
    EXPECT_EQ(caption.At(width / 2, 1), printed.At(width / 2, 1));
    EXPECT_NE(RGB(1, 2, 3), printed.At(width / 2, 1));
    DibCanvas left(borders.left, height, RGB(1, 2, 3));
    RECT leftRect = {0, borders.top, borders.left, height - borders.bottom};
    ASSERT_TRUE(windowClass->DrawThemeBackground(left.dc(), 7, frame->IsActive() ? 1 : 2, &leftRect));
    EXPECT_EQ(left.At(0, height / 2), printed.At(0, height / 2));

    // Close, maximize and minimize buttons, right to left.
    auto& buttons = frame->GetCaptionButtons();
    ASSERT_EQ(3u, buttons.size());
    EXPECT_EQ(UINT(SC_CLOSE), buttons[0]->m_nCommand);
    EXPECT_EQ(UINT(SC_MAXIMIZE), buttons[1]->m_nCommand);
    EXPECT_EQ(UINT(SC_MINIMIZE), buttons[2]->m_nCommand);
    EXPECT_LT(buttons[1]->m_rcButton.right, buttons[0]->m_rcButton.left);
    EXPECT_GT(buttons[0]->m_rcButton.right, width / 2);
}

// A title is drawn in its own letters in every script. The letters a face lacks are all drawn as
// the same box, so a title of different letters and one of a single letter repeated, as long, look
// alike while the caption's face lacks them: Wine drew right-to-left titles (Hebrew, Arabic) so.
TEST_F(SkinObjectFrameTest, ATitleInAnyScriptIsDrawnInItsOwnLetters)
{
    const struct
    {
        const char* script;
        const wchar_t* letters;
        const wchar_t* repeated;
    } titles[] = {
        {"Hebrew", L"\u05E1\u05E8\u05D8\u05D5\u05DF", L"\u05E1\u05E1\u05E1\u05E1\u05E1"},
        {"Arabic", L"\u0641\u064A\u062F\u064A\u0648", L"\u0648\u0648\u0648\u0648\u0648"},
        {"Chinese", L"\u4E2D\u6587\u89C6\u9891", L"\u4E2D\u4E2D\u4E2D\u4E2D"},
        {"Greek", L"\u0392\u03AF\u03BD\u03C4\u03B5", L"\u0392\u0392\u0392\u0392\u0392"},
    };
    RECT windowRect;
    GetWindowRect(window, &windowRect);
    const int width = windowRect.right - windowRect.left;
    const int height = frame->GetBorders().top;
    auto caption = [&](const wchar_t* title) {
        SetWindowTextW(window, title);
        auto canvas = std::make_unique<DibCanvas>(width, height, RGB(1, 2, 3));
        SendMessageW(window, WM_PRINT, WPARAM(canvas->dc()), PRF_NONCLIENT);
        return canvas;
    };
    for (const auto& t : titles)
    {
        SCOPED_TRACE(t.script);
        auto letters = caption(t.letters);
        auto repeated = caption(t.repeated);
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x)
                differing += letters->At(x, y) != repeated->At(x, y);
        EXPECT_GT(differing, 20) << "the letters were drawn as boxes";
    }
}

TEST_F(SkinObjectFrameTest, TheSkinCloseButtonHitsAndSendsItsCommand)
{
    SendMessageW(window, WM_NCPAINT, 1, 0);
    auto& buttons = frame->GetCaptionButtons();
    ASSERT_FALSE(buttons.empty());
    RECT windowRect;
    GetWindowRect(window, &windowRect);
    RECT close = buttons[0]->m_rcButton;
    POINT centre = {windowRect.left + (close.left + close.right) / 2, windowRect.top + (close.top + close.bottom) / 2};
    EXPECT_EQ(HTCLOSE, SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)));
    // Where the system would put its close button but the skin draws none, the caption answers.
    POINT caption = {windowRect.left + (windowRect.right - windowRect.left) / 2, windowRect.top + close.top + 2};
    EXPECT_EQ(HTCAPTION, SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)));

    g_closeCommands = 0;
    PostMessageW(window, WM_LBUTTONUP, 0, 0);
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(centre.x, centre.y));
    EXPECT_EQ(1, g_closeCommands);
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(SkinObjectFrameTest, AClassBackgroundOfASystemColourErasesWithTheSkinColour)
{
    DibCanvas erased(50, 50, RGB(1, 2, 3));
    SendMessageW(window, WM_ERASEBKGND, WPARAM(erased.dc()), 0);
    EXPECT_EQ(manager.GetMetrics()->GetColor(COLOR_BTNFACE), erased.At(10, 10));
    EXPECT_EQ(COLOR_BTNFACE + 1, GetClassLongPtrW(window, GCLP_HBRBACKGROUND));
}

TEST_F(SkinObjectFrameTest, TheCaptionsRoundCornersAreCutFromTheWindowRegion)
{
    RECT windowRect;
    GetWindowRect(window, &windowRect);
    int width = windowRect.right - windowRect.left, height = windowRect.bottom - windowRect.top;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(window, region));
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_FALSE(PtInRegion(region, width - 1, 0));
    EXPECT_TRUE(PtInRegion(region, width / 2, 1));
    EXPECT_TRUE(PtInRegion(region, 0, height - 1));
    EXPECT_TRUE(PtInRegion(region, width / 2, height / 2));

    // A new size gets a region of its own; detaching gives the window its plain shape back.
    SetWindowPos(window, nullptr, 0, 0, width + 40, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_NE(ERROR, GetWindowRgn(window, region));
    EXPECT_FALSE(PtInRegion(region, width + 39, 0));
    EXPECT_TRUE(PtInRegion(region, width + 20, 1));
    manager.Remove(window);
    EXPECT_EQ(ERROR, GetWindowRgn(window, region));
    DeleteObject(region);
}

TEST_F(SkinObjectFrameTest, AWindowsOwnScrollBarIsDrawnByTheSkin)
{
    HWND scrolled = CreateWindowExW(0, kFrameClass, L"", WS_POPUP | WS_BORDER | WS_VSCROLL | WS_VISIBLE, 0, 0, 120, 150,
                                    nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, scrolled);
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    SetScrollInfo(scrolled, SB_VERT, &si, TRUE);
    RECT windowRect, client;
    GetWindowRect(scrolled, &windowRect);
    GetClientRect(scrolled, &client);
    int width = windowRect.right - windowRect.left, height = windowRect.bottom - windowRect.top;
    const int border = 1; // WS_BORDER
    EXPECT_EQ(width - 2 * border - manager.GetMetrics()->m_cxVScroll, client.right);
    EXPECT_EQ(HTVSCROLL, SendMessageW(scrolled, WM_NCHITTEST, 0,
                                      MAKELPARAM(windowRect.right - border - 3, windowRect.top + height / 2)));

    DibCanvas printed(width, height, RGB(1, 2, 3));
    SendMessageW(scrolled, WM_PRINT, WPARAM(printed.dc()), PRF_NONCLIENT);
    int barLeft = width - border - manager.GetMetrics()->m_cxVScroll;
    RECT up = {barLeft, border, width - border, border + manager.GetMetrics()->m_cyVScroll};
    DibCanvas expected(width, height, RGB(1, 2, 3));
    ASSERT_TRUE(manager.GetSkinClass(L"SCROLLBAR")->DrawThemeBackground(expected.dc(), 1, 1, &up));
    EXPECT_EQ(expected.At(barLeft + 8, border + 8), printed.At(barLeft + 8, border + 8));
    EXPECT_EQ(expected.At(barLeft + 2, border + 2), printed.At(barLeft + 2, border + 2));
    DestroyWindow(scrolled);
}

// The vertical scroll bar of a right-to-left window stands at its left edge on the screen and shows
// the left-to-right window's bar mirrored (its strip stayed black: the bar was drawn beyond the
// window's edge), and it is hit there.
TEST_F(SkinObjectFrameTest, ARightToLeftWindowsScrollBarIsTheMirrorOfALeftToRightOnes)
{
    const int width = 120, height = 150, border = 1; // WS_BORDER
    const int bar = manager.GetMetrics()->m_cxVScroll;
    // The window of the extended style as it stands on the screen once painted, read from its own
    // DC: on the shared display another suite's window may cover it on the screen. The skin has
    // painted when RedrawWindow returns, and no message runs between that and the read, so no
    // pointer move makes a part of the bar hot.
    auto shown = [&](DWORD exStyle, int x) {
        HWND scrolled = CreateWindowExW(exStyle, kFrameClass, L"", WS_POPUP | WS_BORDER | WS_VSCROLL | WS_VISIBLE, x,
                                        300, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(nullptr, scrolled);
        auto* object = static_cast<CWVPSkinObjectFrame*>(manager.Lookup(scrolled));
        EXPECT_NE(nullptr, object);
        SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 30, 0};
        SetScrollInfo(scrolled, SB_VERT, &si, TRUE);
        RedrawWindow(scrolled, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        std::unique_ptr<DibCanvas> shot(new DibCanvas(width, height, RGB(1, 2, 3)));
        rwtest::CaptureOwnPixels(scrolled, *shot);
        if (object)
            EXPECT_EQ(0, object->GetScrollBarPosInfo(1)->ht) << "a part of the bar was drawn hot";
        const UINT hit = UINT(SendMessageW(
            scrolled, WM_NCHITTEST, 0,
            MAKELPARAM((exStyle & WS_EX_LAYOUTRTL) ? x + border + bar / 2 : x + width - border - bar / 2, 300 + 60)));
        EXPECT_EQ(UINT(HTVSCROLL), hit) << ((exStyle & WS_EX_LAYOUTRTL) ? "right to left" : "left to right");
        DestroyWindow(scrolled);
        return shot;
    };
    const std::unique_ptr<DibCanvas> ltr = shown(0, 100), rtl = shown(WS_EX_LAYOUTRTL, 300);
    int same = 0, total = 0;
    std::set<COLORREF> colours;
    for (int y = border; y < height - border; ++y)
        for (int x = border; x < border + bar; ++x, ++total)
        {
            colours.insert(ltr->At(width - 1 - x, y));
            same += rtl->At(x, y) == ltr->At(width - 1 - x, y);
        }
    ASSERT_GT(colours.size(), 3u) << "the left-to-right bar shows arrows and a thumb";
    // Pictures stretched in a mirrored DC may land a pixel apart.
    EXPECT_GE(same, total * 9 / 10) << same << " of " << total << " pixels of the bar mirrored";
}

// A child window with both scroll bars inside a right-to-left frame (a plain child, and an MDI
// client as a frame holds one) is right to left too. Its bars and their corner stand where the
// system puts them when no skin is loaded, the vertical bar at the left on the screen: the
// skinned child is the mirror of the same child in a left-to-right frame, whose horizontal bar
// shows arrows and a thumb and whose corner has the skin's colour.
TEST_F(SkinObjectFrameTest, ARightToLeftChildsScrollBarsAndCornerAreTheMirrorOfALeftToRightOnes)
{
    const int width = 160, height = 130;
    struct Shown
    {
        std::unique_ptr<DibCanvas> pixels;
        RECT client; // the client area on the screen, from the window's top-left corner
    };
    // The child in a frame of the style, painted, as its own DC holds it.
    auto shown = [&](LPCWSTR childClass, DWORD frameStyle, DWORD frameExStyle, int x) {
        Shown result;
        HWND parent = CreateWindowExW(frameExStyle, kFrameClass, L"", frameStyle | WS_CLIPCHILDREN | WS_VISIBLE, x, 300,
                                      width + 80, height + 80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(nullptr, parent);
        // An MDI client shows its bars itself once a document lies past its edges.
        const bool document = childClass == kDocumentClient;
        CLIENTCREATESTRUCT mdi = {};
        HWND child = CreateWindowExW(0, document ? L"MDICLIENT" : childClass, L"",
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 10, 10, parent, nullptr,
                                     GetModuleHandleW(nullptr), &mdi);
        EXPECT_NE(nullptr, child);
        // Laid out after it was made, as a frame places its pane.
        SetWindowPos(child, nullptr, 20, 20, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ((frameExStyle & WS_EX_LAYOUTRTL) != 0, (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0);
        if (document)
        {
            MDICREATESTRUCTW create = {kDocumentClass,
                                       L"Document",
                                       GetModuleHandleW(nullptr),
                                       width - 50,
                                       height - 40,
                                       120,
                                       100,
                                       WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                       0};
            EXPECT_NE(0, SendMessageW(child, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
            const DWORD both = WS_HSCROLL | WS_VSCROLL;
            EXPECT_TRUE(rwtest::SkinGallery::PumpUntil(
                [&] { return (DWORD(GetWindowLongW(child, GWL_STYLE)) & both) == both; }, 10000));
        }
        for (int bar : {SB_HORZ, SB_VERT})
        {
            SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 30, 0};
            if (!document)
                SetScrollInfo(child, bar, &si, TRUE);
        }
        RedrawWindow(parent, nullptr, nullptr,
                     RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        result.pixels.reset(new DibCanvas(width, height, RGB(1, 2, 3)));
        rwtest::CaptureOwnPixels(child, *result.pixels);
        RECT window, client;
        GetWindowRect(child, &window);
        GetClientRect(child, &client);
        MapWindowPoints(child, nullptr, reinterpret_cast<POINT*>(&client), 2);
        result.client = RECT{std::min(client.left, client.right) - window.left, client.top - window.top,
                             std::max(client.left, client.right) - window.left, client.bottom - window.top};
        DestroyWindow(parent);
        return result;
    };
    const CWVPSkinManagerMetrics* metrics = manager.GetMetrics();
    const int bar = metrics->m_cxVScroll, barHeight = metrics->m_cyHScroll;
    const COLORREF corner = manager.GetSchema()->GetScrollBarSizeBoxColor();
    // A bare frame, a captioned one and one with a scroll bar of its own, as an MDI frame may have.
    for (DWORD frameStyle : {DWORD(WS_POPUP), DWORD(WS_OVERLAPPEDWINDOW), DWORD(WS_OVERLAPPEDWINDOW | WS_VSCROLL)})
        for (LPCWSTR childClass : {kFrameClass, L"MDICLIENT", kDocumentClient})
        {
            SCOPED_TRACE(rwtest::Utf8(childClass) + " in a frame of style " + std::to_string(frameStyle));
            const Shown ltr = shown(childClass, frameStyle, 0, 100),
                        rtl = shown(childClass, frameStyle, WS_EX_LAYOUTRTL, 400);
            EXPECT_EQ(Sides(RECT{0, 0, width - bar, height - barHeight}), Sides(ltr.client));
            EXPECT_EQ(Sides(RECT{bar, 0, width, height - barHeight}), Sides(rtl.client))
                << "the vertical bar stands at the left";
            std::set<COLORREF> horizontal;
            for (int y = height - barHeight; y < height; ++y)
                for (int x = 0; x < width - bar; ++x)
                    horizontal.insert(ltr.pixels->At(x, y));
            ASSERT_GT(horizontal.size(), 3u) << "the left-to-right horizontal bar shows arrows and a thumb";
            EXPECT_EQ(corner, ltr.pixels->At(width - bar / 2, height - barHeight / 2));
            EXPECT_EQ(corner, rtl.pixels->At(bar / 2, height - barHeight / 2)) << "the corner, at the bottom left";
            // The bars and their corner (a document's title reads as written, unmirrored); pictures
            // stretched in a mirrored DC may land a pixel apart.
            int same = 0, total = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const POINT at = {x, y};
                    if (PtInRect(&rtl.client, at))
                        continue;
                    ++total;
                    same += rtl.pixels->At(x, y) == ltr.pixels->At(width - 1 - x, y);
                }
            EXPECT_GE(same, total * 9 / 10) << same << " of " << total << " pixels of the bars mirrored";
            int barSame = 0;
            for (int y = height - barHeight; y < height; ++y)
                for (int x = bar; x < width; ++x)
                    barSame += rtl.pixels->At(x, y) == ltr.pixels->At(width - 1 - x, y);
            EXPECT_GE(barSame, (width - bar) * barHeight * 9 / 10) << "of the horizontal bar";
        }
    // Without a skin the system puts them so.
    manager.LoadSkin(nullptr, nullptr);
    for (LPCWSTR childClass : {kFrameClass, L"MDICLIENT"})
    {
        const Shown plain = shown(childClass, WS_OVERLAPPEDWINDOW | WS_VSCROLL, WS_EX_LAYOUTRTL, 400);
        const int systemBar = GetSystemMetrics(SM_CXVSCROLL), systemBarHeight = GetSystemMetrics(SM_CYHSCROLL);
        EXPECT_EQ(Sides(RECT{systemBar, 0, width, height - systemBarHeight}), Sides(plain.client))
            << rwtest::Utf8(childClass);
    }
}

TEST_F(SkinObjectFrameTest, TheSmallestTrackingSizeKeepsTheCaptionButtonsAndBorders)
{
    MINMAXINFO info = {};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    RECT borders = frame->GetBorders();
    LONG buttons = LONG(frame->GetCaptionButtons().size());
    ASSERT_EQ(3, buttons);
    EXPECT_EQ(buttons * borders.top + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CYSIZE),
              info.ptMinTrackSize.x);
    EXPECT_EQ(borders.top + borders.bottom, info.ptMinTrackSize.y);
}

TEST_F(SkinObjectFrameTest, TheCornerBetweenTwoScrollBarsOfASizableWindowIsASizeGrip)
{
    HWND scrolled = CreateWindowExW(0, kFrameClass, L"", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0,
                                    0, 200, 160, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, scrolled);
    auto* object = static_cast<CWVPSkinObjectFrame*>(manager.Lookup(scrolled));
    ASSERT_NE(nullptr, object);
    EXPECT_TRUE(object->HasSizeGrip());
    RECT windowRect, client;
    GetWindowRect(scrolled, &windowRect);
    GetClientRect(scrolled, &client);
    POINT origin = {0, 0};
    ClientToScreen(scrolled, &origin);
    const CWVPSkinManagerMetrics* metrics = manager.GetMetrics();
    int width = windowRect.right - windowRect.left, height = windowRect.bottom - windowRect.top;
    DibCanvas printed(width, height, RGB(1, 2, 3));
    SendMessageW(scrolled, WM_PRINT, WPARAM(printed.dc()), PRF_NONCLIENT);
    RECT grip = {origin.x - windowRect.left + client.right, origin.y - windowRect.top + client.bottom, 0, 0};
    grip.right = grip.left + metrics->m_cxVScroll;
    grip.bottom = grip.top + metrics->m_cyHScroll;
    CWVPSkinManagerClass* scrollBar = manager.GetSkinClass(L"SCROLLBAR");
    auto sizeBox = [&](HDC dc) { scrollBar->DrawThemeBackground(dc, 10, 1, &grip); };
    DibCanvas alone(width, height, RGB(1, 2, 3));
    sizeBox(alone.dc());
    ASSERT_GT(alone.Painted(), 0) << "the skin has a size-box picture";
    EXPECT_TRUE(printed.Shows(sizeBox));
    POINT corner = {origin.x + client.right + metrics->m_cxVScroll / 2,
                    origin.y + client.bottom + metrics->m_cyHScroll / 2};
    EXPECT_EQ(HTBOTTOMRIGHT, SendMessageW(scrolled, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)));

    // A child that does not reach its sizable parent's corner has no grip.
    HWND child = CreateWindowExW(0, kFrameClass, L"", WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, 0, 60, 60,
                                 scrolled, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, child);
    EXPECT_FALSE(static_cast<CWVPSkinObjectFrame*>(manager.Lookup(child))->HasSizeGrip());
    DestroyWindow(scrolled);
}

TEST_F(SkinObjectFrameTest, HoveringAScrollBarArrowMakesItHot)
{
    HWND scrolled = CreateWindowExW(0, kFrameClass, L"", WS_POPUP | WS_VSCROLL | WS_VISIBLE, 0, 0, 120, 150, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, scrolled);
    auto* object = static_cast<CWVPSkinObjectFrame*>(manager.Lookup(scrolled));
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    SetScrollInfo(scrolled, SB_VERT, &si, TRUE);
    SendMessageW(scrolled, WM_NCPAINT, 1, 0);
    const CWVPSkinObjectFrame::SCROLLBARPOSINFO* bar = object->GetScrollBarPosInfo(1);
    RECT windowRect;
    GetWindowRect(scrolled, &windowRect);
    POINT arrow = {windowRect.left + (bar->rc.left + bar->rc.right) / 2, windowRect.top + bar->rc.top + 3};
    EXPECT_EQ(0, SendMessageW(scrolled, WM_NCMOUSEMOVE, HTVSCROLL, MAKELPARAM(arrow.x, arrow.y)));
    EXPECT_EQ(CWVPSkinObjectFrame::kScrollFirstArrow, bar->ht);
    SendMessageW(scrolled, WM_NCMOUSELEAVE, 0, 0);
    EXPECT_EQ(CWVPSkinObjectFrame::kScrollNone, bar->ht);
    DestroyWindow(scrolled);
}

const wchar_t kMdiFrameClass[] = L"RwSkinMdiFrame";
const wchar_t kMdiChildClass[] = L"RwSkinMdiChild";
HWND g_mdiClient = nullptr;

LRESULT CALLBACK MdiFrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefFrameProcW(hWnd, g_mdiClient, message, wParam, lParam);
}

LRESULT CALLBACK MdiChildProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefMDIChildProcW(hWnd, message, wParam, lParam);
}

// A shown MDI frame of 500 x 400 and its client (g_mdiClient), the child class registered; null
// when either could not be made.
HWND MakeMdiFrame()
{
    WNDCLASSW wc = {};
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpfnWndProc = &MdiFrameProc;
    wc.lpszClassName = kMdiFrameClass;
    RegisterClassW(&wc);
    wc.lpfnWndProc = &MdiChildProc;
    wc.lpszClassName = kMdiChildClass;
    RegisterClassW(&wc);
    g_mdiClient = nullptr;
    HWND mdiFrame = CreateWindowExW(0, kMdiFrameClass, L"MDI", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                                    nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!mdiFrame)
        return nullptr;
    CLIENTCREATESTRUCT ccs = {};
    g_mdiClient = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 400, 300,
                                  mdiFrame, nullptr, GetModuleHandleW(nullptr), &ccs);
    return mdiFrame;
}

// An MDI frame with its client and one child of 200 x 150; the frame is destroyed with the holder.
struct MdiWindows
{
    MdiWindows()
    {
        frame = MakeMdiFrame();
        MDICREATESTRUCTW mcs = {
            kMdiChildClass, L"Child", GetModuleHandleW(nullptr), 10, 10, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0};
        child = g_mdiClient
                    ? reinterpret_cast<HWND>(SendMessageW(g_mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)))
                    : nullptr;
    }
    ~MdiWindows()
    {
        if (frame)
            DestroyWindow(frame);
        g_mdiClient = nullptr;
    }
    HWND frame = nullptr;
    HWND child = nullptr;
};

// The window's region leaves out the caption's two upper corners and keeps the rest.
void ExpectRoundedCaptionRegion(HWND hWnd)
{
    RECT windowRect;
    GetWindowRect(hWnd, &windowRect);
    int width = windowRect.right - windowRect.left, height = windowRect.bottom - windowRect.top;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(ERROR, GetWindowRgn(hWnd, region)) << "the window has the skin's shape";
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_FALSE(PtInRegion(region, width - 1, 0));
    EXPECT_TRUE(PtInRegion(region, width / 2, 1));
    EXPECT_TRUE(PtInRegion(region, width / 2, height / 2));
    DeleteObject(region);
}

// A captioned child window (an MDI child) gets the skin's rounded corners as a top-level frame
// does, without the top-level frame's change of height.
TEST_F(SkinObjectFrameTest, AnMdiChildGetsTheRoundedCorners)
{
    MdiWindows mdi;
    ASSERT_NE(nullptr, mdi.child);
    ASSERT_NE(nullptr, manager.Lookup(mdi.child));
    ExpectRoundedCaptionRegion(mdi.child);
    RECT rc;
    GetWindowRect(mdi.child, &rc);
    EXPECT_EQ(150, rc.bottom - rc.top);
}

const wchar_t kOwnCreateClass[] = L"RwSkinOwnCreateWindow";

LRESULT CALLBACK OwnCreateProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        return 0; // the default procedure never sees the creation
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

// A frame whose own procedure answers WM_CREATE gets the skin's corners and caption height when
// it is first shown: the same shape and size as a frame created through the default procedure.
TEST_F(SkinObjectFrameTest, AFrameThatTakesItsOwnCreationGetsItsShapeWhenShown)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &OwnCreateProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kOwnCreateClass;
    RegisterClassW(&wc);
    HWND own = CreateWindowExW(0, kOwnCreateClass, L"Own", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, own);
    ShowWindow(own, SW_SHOWNOACTIVATE);
    ExpectRoundedCaptionRegion(own);
    RECT ownRect, plainRect;
    GetWindowRect(own, &ownRect);
    GetWindowRect(window, &plainRect);
    EXPECT_EQ(plainRect.bottom - plainRect.top, ownRect.bottom - ownRect.top);
    DestroyWindow(own);
}

TEST_F(SkinObjectFrameTest, AMaximizedMdiChildHidesTheSkinBordersBeyondTheClient)
{
    const HWND mdiFrame = MakeMdiFrame();
    ASSERT_TRUE(mdiFrame && g_mdiClient);
    MDICREATESTRUCTW mcs = {
        kMdiChildClass, L"Child", GetModuleHandleW(nullptr), 10, 10, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0};
    HWND child = reinterpret_cast<HWND>(SendMessageW(g_mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_NE(nullptr, child);
    auto* object = static_cast<CWVPSkinObjectFrame*>(manager.Lookup(child));
    ASSERT_NE(nullptr, object);

    SendMessageW(child, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(child));
    RECT client, placed;
    GetClientRect(g_mdiClient, &client);
    GetWindowRect(child, &placed);
    MapWindowPoints(nullptr, g_mdiClient, reinterpret_cast<POINT*>(&placed), 2);
    RECT borders = manager.GetSchema()->CalcFrameBorders(child);
    EXPECT_EQ(-borders.left, placed.left);
    EXPECT_EQ(-borders.top, placed.top);
    EXPECT_EQ(client.right + borders.right, placed.right);
    EXPECT_EQ(client.bottom + borders.bottom, placed.bottom);
    DestroyWindow(mdiFrame);
    g_mdiClient = nullptr;
}

// Children created while the MDI client's drawing is off (as the tab workspace creates many) are
// not drawn as each is activated, yet each keeps its state: the newest frame is drawn active, the
// one it took over from inactive, once they are drawn.
TEST_F(SkinObjectFrameTest, MdiChildrenActivatedUnseenKeepTheirCaptionState)
{
    const HWND mdiFrame = MakeMdiFrame();
    ASSERT_TRUE(mdiFrame && g_mdiClient);
    SendMessageW(g_mdiClient, WM_SETREDRAW, FALSE, 0);
    HWND children[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        MDICREATESTRUCTW mcs = {kMdiChildClass,
                                L"Child",
                                GetModuleHandleW(nullptr),
                                10 + 20 * i,
                                10 + 20 * i,
                                200,
                                150,
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                0};
        children[i] = reinterpret_cast<HWND>(SendMessageW(g_mdiClient, WM_MDICREATE, 0, LPARAM(&mcs)));
        ASSERT_NE(nullptr, children[i]);
        EXPECT_FALSE(IsWindowVisible(children[i]));
    }
    SendMessageW(g_mdiClient, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(g_mdiClient, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    auto* previous = static_cast<CWVPSkinObjectFrame*>(manager.Lookup(children[0]));
    auto* newest = static_cast<CWVPSkinObjectFrame*>(manager.Lookup(children[1]));
    ASSERT_NE(nullptr, previous);
    ASSERT_NE(nullptr, newest);
    EXPECT_FALSE(previous->IsActive());
    EXPECT_TRUE(newest->IsActive());
    auto captionPixel = [](HWND child) {
        DibCanvas printed(200, 150, RGB(1, 2, 3));
        SendMessageW(child, WM_PRINT, WPARAM(printed.dc()), PRF_NONCLIENT);
        return printed.At(100, 1);
    };
    EXPECT_NE(captionPixel(children[0]), captionPixel(children[1]));
    DestroyWindow(mdiFrame);
    g_mdiClient = nullptr;
}

int g_dialogActivations = 0;

INT_PTR CALLBACK CountingDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    if (message == WM_NCACTIVATE)
        ++g_dialogActivations;
    return message == WM_INITDIALOG;
}

TEST_F(SkinObjectFrameTest, ADialogsOwnProcedureSeesTheActivationTheSkinPaints)
{
    std::vector<WORD> dialog = rwtest::DialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    HWND top = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<DLGTEMPLATE*>(dialog.data()),
                                          nullptr, &CountingDialogProc, 0);
    ASSERT_NE(nullptr, top);
    auto* object = static_cast<CWVPSkinObjectFrame*>(manager.Lookup(top));
    ASSERT_NE(nullptr, object);
    ASSERT_EQ(CWVPSkinObjectFrame::kWindowDialog, object->GetWindowKind());
    g_dialogActivations = 0;
    EXPECT_EQ(TRUE, SendMessageW(top, WM_NCACTIVATE, FALSE, 0));
    EXPECT_EQ(1, g_dialogActivations);
    EXPECT_FALSE(object->IsActive());
    EXPECT_EQ(TRUE, SendMessageW(top, WM_NCACTIVATE, TRUE, 0));
    EXPECT_EQ(2, g_dialogActivations);
    EXPECT_TRUE(object->IsActive());

    // A top-level dialog's controls get the skin's button face.
    HWND label =
        CreateWindowExW(0, L"STATIC", L"x", WS_CHILD | WS_VISIBLE, 0, 0, 20, 10, top, nullptr, nullptr, nullptr);
    DibCanvas canvas(4, 4);
    EXPECT_EQ(reinterpret_cast<LRESULT>(manager.GetMetrics()->GetBrush(COLOR_BTNFACE)),
              SendMessageW(top, WM_CTLCOLORSTATIC, WPARAM(canvas.dc()), LPARAM(label)));
    DestroyWindow(top);
}

HWND g_pageLabel = nullptr;
HWND g_pageCheck = nullptr;
HWND g_pageRadio = nullptr;

INT_PTR CALLBACK LabelPageProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
    {
        g_pageLabel = CreateWindowExW(0, L"STATIC", L"Label", WS_CHILD | WS_VISIBLE, 10, 20, 60, 12, hWnd, nullptr,
                                      nullptr, nullptr);
        // Low on the page, where the body's gradient differs from its top rows.
        g_pageCheck = CreateWindowExW(0, L"BUTTON", L"Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 50, 140, 16,
                                      hWnd, nullptr, nullptr, nullptr);
        g_pageRadio = CreateWindowExW(0, L"BUTTON", L"Radio", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 75, 140,
                                      16, hWnd, nullptr, nullptr, nullptr);
        return TRUE;
    }
    return FALSE;
}

TEST_F(SkinObjectFrameTest, APropertyPagePaintsTheSkinsTabBody)
{
    InitCommonControls();
    std::vector<WORD> page = rwtest::DialogTemplate(WS_CHILD | DS_CONTROL, 160, 120);
    g_pageLabel = nullptr;
    HWND sheet = rwtest::CreateOnePageSheet(page, &LabelPageProc);
    ASSERT_NE(nullptr, sheet);
    HWND pageWindow = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(nullptr, pageWindow);
    ASSERT_NE(nullptr, g_pageLabel);
    auto* object = static_cast<CWVPSkinObjectFrame*>(manager.Lookup(pageWindow));
    ASSERT_NE(nullptr, object);
    ASSERT_EQ(CWVPSkinObjectFrame::kWindowPropertyPage, object->GetWindowKind());

    // The body is the skin's tab-body picture as the skin sizes it over the whole page: one
    // gradient from top to bottom, not bands.
    RECT client;
    GetClientRect(pageWindow, &client);
    ASSERT_GT(client.bottom, 64);
    DibCanvas erased(client.right, client.bottom, RGB(1, 2, 3));
    EXPECT_EQ(1, SendMessageW(pageWindow, WM_ERASEBKGND, WPARAM(erased.dc()), 0));
    DibCanvas tiled(client.right, client.bottom, RGB(1, 2, 3));
    ASSERT_TRUE(manager.GetSkinClass(L"TAB")->DrawThemeBackground(tiled.dc(), 10, 1, &client));
    EXPECT_NE(tiled.At(2, 2), tiled.At(2, 50)) << "the body picture is a gradient";
    // It runs once from the page's top to its bottom: it never starts again lower down.
    auto brightness = [&](int y) {
        const COLORREF c = tiled.At(2, y);
        return GetRValue(c) + GetGValue(c) + GetBValue(c);
    };
    for (int y = 1; y < client.bottom; ++y)
        ASSERT_LE(brightness(y), brightness(y - 1)) << "the gradient starts again at row " << y;
    EXPECT_EQ(0, erased.Differences([&](int x, int y) {
        COLORREF c = tiled.At(x, y);
        return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
    }));

    // Its controls draw transparently over the same picture, continued under them.
    DibCanvas label(60, 12, RGB(1, 2, 3));
    HBRUSH brush =
        reinterpret_cast<HBRUSH>(SendMessageW(pageWindow, WM_CTLCOLORSTATIC, WPARAM(label.dc()), LPARAM(g_pageLabel)));
    ASSERT_NE(nullptr, brush);
    EXPECT_NE(manager.GetMetrics()->GetBrush(COLOR_BTNFACE), brush);
    EXPECT_EQ(TRANSPARENT, GetBkMode(label.dc()));
    RECT labelRect = {0, 0, 60, 12};
    FillRect(label.dc(), &labelRect, brush);
    POINT at = {0, 0};
    MapWindowPoints(g_pageLabel, pageWindow, &at, 1);
    EXPECT_EQ(tiled.At(at.x + 5, at.y + 5), label.At(5, 5));
    EXPECT_EQ(tiled.At(at.x + 30, at.y + 11), label.At(30, 11));

    // Check boxes and radio buttons paint the same picture around their glyph and text, as it
    // continues under them: no band of the picture's top rows.
    for (HWND button : {g_pageCheck, g_pageRadio})
    {
        ASSERT_NE(nullptr, button);
        RECT area;
        GetClientRect(button, &area);
        DibCanvas painted(area.right, area.bottom, RGB(1, 2, 3));
        SendMessageW(button, WM_PRINTCLIENT, WPARAM(painted.dc()), PRF_CLIENT);
        POINT corner = {0, 0};
        MapWindowPoints(button, pageWindow, &corner, 1);
        int differences = 0;
        // The column right of the text holds nothing but background.
        for (int y = 0; y < area.bottom; ++y)
            differences += painted.At(area.right - 2, y) != tiled.At(corner.x + area.right - 2, corner.y + y);
        EXPECT_EQ(0, differences) << "button at " << corner.y;
    }
    DestroyWindow(sheet);
}

} // namespace

TEST_F(SkinObjectFrameTest, FlatScrollBarsLeaveTheFrameToTheSystemFromTheFrameChangeOnUntilTheyGo)
{
    // Flat scroll bars show on a window with a scroll bar.
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | WS_VSCROLL);
    RECT windowRect;
    GetWindowRect(window, &windowRect);
    const int width = windowRect.right - windowRect.left, height = windowRect.bottom - windowRect.top;
    auto captionPixel = [&]() {
        DibCanvas printed(width, height, RGB(1, 2, 3));
        SendMessageW(window, WM_PRINT, WPARAM(printed.dc()), PRF_NONCLIENT);
        return printed.At(width / 2, 1);
    };
    const COLORREF skinned = captionPixel();
    const UINT frameChanged = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

    SetPropW(window, L"flatsb_info", HANDLE(1));
    SetWindowPos(window, nullptr, 0, 0, 0, 0, frameChanged);
    EXPECT_NE(skinned, captionPixel());

    RemovePropW(window, L"flatsb_info");
    SetWindowPos(window, nullptr, 0, 0, 0, 0, frameChanged);
    EXPECT_EQ(skinned, captionPixel());
}
