// The library's own tooltip window without the pointer: its tools, sizes, looks and the cursor
// height it places tips with. Pixels are painted into memory canvases and read back.
#include "DibCanvas.h"
#include "RwTest.h"
#include "uilib/tooltips/LunaToolTip.h"
#include "uilib/tooltips/MarkupToolTip.h"
#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/tooltips/ToolTipContextToolTip.h"
#include "tools/o7gen/Office2007Parts.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/themes/Office2007Images.h"
#include "uilib/foundation/MonitorHelper.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

const int kToolId = 7;

// Exposes the plain-text measuring that the formatted tips fall back to.
class TestTip : public CWVPToolTipContextToolTip
{
  public:
    using CWVPToolTipContextToolTip::CalcPlainTipSize;
    using CWVPToolTipContextToolTip::CWVPToolTipContextToolTip;
};

class Owner : public CWnd
{
  public:
    int textRequests = 0;
    const wchar_t* answer = L"&Asked text";

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (message == WM_NOTIFY && header->code == TTN_GETDISPINFOW)
        {
            ++textRequests;
            reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = const_cast<LPWSTR>(answer);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ToolTipWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override
    {
        if (tip && tip->GetSafeHwnd())
            tip->DestroyWindow();
        tip.reset();
        owner.DestroyWindow();
    }
    template <typename T = TestTip> T* Make(DWORD style = TTS_ALWAYSTIP | TTS_NOPREFIX)
    {
        T* window = new T(&context);
        tip.reset(window);
        EXPECT_TRUE(window->Create(&owner, style));
        return window;
    }
    void AddTool(const wchar_t* text, INT_PTR id = kToolId, HWND hwnd = nullptr)
    {
        TOOLINFOW info = {};
        info.cbSize = WVP_TOOLINFO_SIZE;
        info.hwnd = hwnd ? hwnd : owner.GetSafeHwnd();
        info.uId = UINT_PTR(id);
        info.lpszText = const_cast<LPWSTR>(text);
        ::SetRect(&info.rect, 0, 0, 50, 20);
        EXPECT_TRUE(::SendMessageW(tip->GetSafeHwnd(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
    }
    CWVPToolTipContextToolTip::TOOLITEM Tool(INT_PTR id = kToolId)
    {
        CWVPToolTipContextToolTip::TOOLITEM tool;
        tool.hwnd = owner.GetSafeHwnd();
        tool.uId = UINT_PTR(id);
        return tool;
    }

    CWVPToolTipContext context;
    Owner owner;
    std::unique_ptr<CWVPToolTipContextToolTip> tip;
};

// The window answers the tool messages of the common-control tooltip: tools are added, listed,
// updated and removed by window and id; a callback tool asks its window once.
TEST_F(ToolTipWindowTest, ToolsAreKeptByWindowAndId)
{
    Make();
    EXPECT_FALSE(::SendMessageW(tip->GetSafeHwnd(), TTM_ADDTOOLW, 0, 0)) << "a null record";
    AddTool(L"First", 1);
    AddTool(LPSTR_TEXTCALLBACKW, 2);
    EXPECT_EQ(2, ::SendMessageW(tip->GetSafeHwnd(), TTM_GETTOOLCOUNT, 0, 0));
    TOOLINFOW listed = {};
    listed.cbSize = WVP_TOOLINFO_SIZE;
    ASSERT_TRUE(::SendMessageW(tip->GetSafeHwnd(), TTM_ENUMTOOLSW, 1, reinterpret_cast<LPARAM>(&listed)));
    EXPECT_EQ(UINT_PTR(2), listed.uId);
    EXPECT_EQ(owner.GetSafeHwnd(), listed.hwnd);

    // The callback tool asks once; mnemonic marks go unless the window keeps prefixes.
    auto tool = Tool(2);
    tool.bCallback = TRUE;
    EXPECT_EQ(CString(L"&Asked text"), tip->GetToolText(tool)) << "TTS_NOPREFIX keeps the marks";
    EXPECT_EQ(CString(L"&Asked text"), tip->GetToolText(tool));
    EXPECT_EQ(1, owner.textRequests);

    TOOLINFOW update = {};
    update.cbSize = WVP_TOOLINFO_SIZE;
    update.hwnd = owner.GetSafeHwnd();
    update.uId = 1;
    update.lpszText = const_cast<LPWSTR>(L"Changed");
    ::SendMessageW(tip->GetSafeHwnd(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&update));
    ::SendMessageW(tip->GetSafeHwnd(), TTM_UPDATETIPTEXTW, 0, 0);
    ::SendMessageW(tip->GetSafeHwnd(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&update));
    ::SendMessageW(tip->GetSafeHwnd(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&update)); // gone already
    EXPECT_EQ(1, ::SendMessageW(tip->GetSafeHwnd(), TTM_GETTOOLCOUNT, 0, 0));
}

// Prefix marks are removed from a text asked of the tool's window unless the window keeps them.
TEST_F(ToolTipWindowTest, AskedTextLosesItsMnemonicMarksWithoutNoPrefix)
{
    Make(TTS_ALWAYSTIP);
    auto tool = Tool();
    tool.bCallback = TRUE;
    EXPECT_EQ(CString(L"Asked text"), tip->GetToolText(tool));
}

// The plain tip is its text's word-wrapped size plus margins and a three-pixel border; very long
// text wraps at the maximum tip width; an empty text shows nothing.
TEST_F(ToolTipWindowTest, PlainSizeWrapsAtTheMaximumWidth)
{
    TestTip* window = Make();
    RECT margin = {2, 3, 4, 5};
    context.SetMargin(margin);
    context.SetMaxTipWidth(200);

    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, static_cast<HFONT>(*context.GetFont()));
    SIZE one = {};
    ::GetTextExtentPoint32W(screen, L"Short", 5, &one);
    // The text is as wide as it is drawn: the window font draws from bitmaps of its own, whose
    // advances the glyphs' bitmap metrics give (GDI's extents are wider).
    one.cx = 0;
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (WCHAR letter : {L'S', L'h', L'o', L'r', L't'})
    {
        GLYPHMETRICS metrics = {};
        ::GetGlyphOutlineW(screen, letter, GGO_BITMAP, &metrics, 0, nullptr, &identity);
        one.cx += metrics.gmCellIncX;
    }
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);

    auto tool = Tool();
    tool.strText = L"Short";
    CSize size = window->CalcPlainTipSize(tool);
    EXPECT_EQ(one.cx + 2 + 4 + 6, size.cx);
    EXPECT_EQ(one.cy + 3 + 5 + 6, size.cy);

    CString words;
    for (int i = 0; i < 200; ++i)
        words += L"wrapping ";
    tool.strText = words;
    size = window->CalcPlainTipSize(tool);
    EXPECT_LE(size.cx, 200) << "no wider than the maximum";
    EXPECT_GT(size.cy, 10 * one.cy) << "many lines";

    context.SetMaxTipWidth(-1);
    size = window->CalcPlainTipSize(tool);
    EXPECT_GT(size.cx, 200) << "-1: the screen's width";
    EXPECT_LE(size.cx, ::GetSystemMetrics(SM_CXSCREEN));

    tool.strText = L"";
    EXPECT_EQ(CSize(0, 0), window->CalcPlainTipSize(tool));
}

// A megabyte of text shows as its first two thousand characters or so, ended by an ellipsis, in
// every look that lays text out itself (plain, Office 2007, Luna, and markup that falls back to
// plain text): the tip measures as that text does, not as tall as the screen. An empty canvas in
// a markup tip makes a small tip.
TEST_F(ToolTipWindowTest, LongTextsAreCutToWhatATipShows)
{
    context.SetMaxTipWidth(-1);
    CString words;
    for (int i = 0; i < 200000; ++i)
        words += L"word ";
    const CString shown = words.Left(1999) + L"\x2026";
    POINT cursor = {0, 0};
    ::GetCursorPos(&cursor);
    const CRect work = WVPMonitorHelper().GetWorkAreaAtPoint(cursor);
    struct Look
    {
        const char* name;
        std::function<CWVPToolTipContextToolTip*()> make;
    } looks[] = {
        {"plain", [&] { return Make(); }},
        {"Office 2007", [&] { return Make(TTS_ALWAYSTIP | TTS_NOPREFIX | WVP_TTS_OFFICE2007); }},
        {"Luna", [&] { return Make<CWVPToolTipContext::CLunaToolTip>(); }},
        {"markup falling back", [&] { return Make<CWVPToolTipContext::CMarkupToolTip>(); }},
    };
    for (const Look& look : looks)
    {
        SCOPED_TRACE(look.name);
        CWVPToolTipContextToolTip* window = look.make();
        auto tool = Tool();
        tool.strText = shown;
        const CSize expected = window->CalcTipSize(tool);
        tool.strText = words;
        const CSize size = window->CalcTipSize(tool);
        EXPECT_EQ(expected, size);
        EXPECT_LT(size.cy, work.Height());
        DibCanvas canvas(size.cx, size.cy, RGB(1, 2, 3));
        window->DrawTipContent(CDC::FromHandle(canvas.dc()), tool, CRect(0, 0, size.cx, size.cy));
        EXPECT_GT(canvas.Painted(), 0);
    }
    auto* markup = Make<CWVPToolTipContext::CMarkupToolTip>();
    auto tool = Tool();
    tool.strText = L"<Canvas/>";
    const CSize canvasTip = markup->CalcTipSize(tool);
    EXPECT_LT(canvasTip.cx, 20);
    EXPECT_LT(canvasTip.cy, 20);
}

// A title adds a bold line and indents the text; the tip is at least as wide as the title.
TEST_F(ToolTipWindowTest, ATitleAddsALineAbove)
{
    TestTip* window = Make();
    auto tool = Tool();
    tool.strText = L"Body";
    CSize plain = window->CalcPlainTipSize(tool);
    ::SendMessageW(window->GetSafeHwnd(), TTM_SETTITLEW, 1, reinterpret_cast<LPARAM>(L"A rather long title here"));
    CSize titled = window->CalcPlainTipSize(tool);
    EXPECT_GT(titled.cy, plain.cy + 20);
    EXPECT_GT(titled.cx, plain.cx + 25);
    ::SendMessageW(window->GetSafeHwnd(), TTM_SETTITLEW, 0, 0);
    EXPECT_EQ(plain, window->CalcPlainTipSize(tool)) << "a null title removes it";
}

// Each look's background: fill and frame colours read back from a painted canvas.
TEST_F(ToolTipWindowTest, EachLookPaintsItsBackgroundAndFrame)
{
    const COLORREF info = context.GetTipBkColor();
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    struct Case
    {
        const char* name;
        bool luna;
        DWORD style;
        COLORREF topLeft, bottomRight, top, bottom;
    } cases[] = {
        {"plain", false, 0, black, black, info, info},
        {"raised", false, WVP_TTS_RAISEDBORDER | WVP_TTS_NOSHADOW, face, black, info, info},
        {"office 2007", false, WVP_TTS_OFFICE2007, RGB(118, 118, 118), RGB(118, 118, 118), RGB(255, 255, 255),
         RGB(201, 217, 239)},
    };
    const int w = 60, h = 40;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(TTS_ALWAYSTIP | TTS_NOPREFIX | c.style);
        DibCanvas canvas(w, h, RGB(1, 2, 3));
        CDC* dc = CDC::FromHandle(canvas.dc());
        auto tool = Tool();
        tip->DrawTipBackground(dc, tool, CRect(0, 0, w, h));
        EXPECT_EQ(c.topLeft, canvas.At(0, 10));
        EXPECT_EQ(c.topLeft, canvas.At(10, 0));
        EXPECT_EQ(c.bottomRight, canvas.At(w - 1, 10));
        EXPECT_EQ(c.bottomRight, canvas.At(10, h - 1));
        // The fill just inside the frame, at the top and the bottom (a gradient runs between them).
        EXPECT_NEAR(GetBValue(c.top), GetBValue(canvas.At(w / 2, 1)), 8);
        EXPECT_NEAR(GetRValue(c.top), GetRValue(canvas.At(w / 2, 1)), 8);
        EXPECT_NEAR(GetRValue(c.bottom), GetRValue(canvas.At(w / 2, h - 2)), 8);
        EXPECT_NEAR(GetGValue(c.bottom), GetGValue(canvas.At(w / 2, h - 2)), 8);
        EXPECT_EQ(canvas.At(3, h / 2), canvas.At(w - 4, h / 2)) << "the fill is even across";
    }
}

// The Office 2007 look draws from the image set: the gradient of its "Window" colours under its
// TOOLTIPFRAME part (sizing margins of 3, magenta transparent), or a frame in its border colour
// where the set has no such part. The probe set's flat cells show which part of the picture lands
// where: its margin colour along the edges, its centre colour inside.
TEST_F(ToolTipWindowTest, TheOffice2007LookDrawsFromTheImageSet)
{
    Make(TTS_ALWAYSTIP | TTS_NOPREFIX | WVP_TTS_OFFICE2007);
    CWVPOffice2007Images* images = CWVPOffice2007Images::Instance();
    HMODULE self = ::GetModuleHandleW(nullptr);
    const int w = 50, h = 30;
    auto paint = [&](DibCanvas& canvas) {
        auto tool = Tool();
        tip->DrawTipBackground(CDC::FromHandle(canvas.dc()), tool, CRect(0, 0, w, h));
    };

    ASSERT_TRUE(images->SetHandle(self, L"OFFICE2007PROBE_INI"));
    {
        const unsigned part = o7parts::ProbeRed(o7parts::PartIndex("TOOLTIPFRAME")) << 16 | o7parts::ProbeGreen(0) << 8;
        DibCanvas canvas(w, h, RGB(1, 2, 3));
        paint(canvas);
        for (POINT edge : {POINT{0, h / 2}, POINT{w / 2, 0}, POINT{w - 1, h / 2}, POINT{w / 2, h - 1}, POINT{2, 2}})
            EXPECT_EQ(part | o7parts::kProbeMarginBlue, canvas.Rgb(edge.x, edge.y)) << edge.x << "," << edge.y;
        for (POINT inside : {POINT{3, 3}, POINT{w / 2, h / 2}, POINT{w - 4, h - 4}})
            EXPECT_EQ(part | o7parts::kProbeCentreBlue, canvas.Rgb(inside.x, inside.y)) << inside.x << "," << inside.y;
    }

    // The shipped set: its border on the straight edges, its gradient inside, no frame over it.
    ASSERT_TRUE(images->SetHandle(self, nullptr));
    const COLORREF light = images->GetImageColor(L"Window", L"TooltipLight");
    const COLORREF dark = images->GetImageColor(L"Window", L"TooltipDark");
    const COLORREF border = images->GetImageColor(L"Window", L"TooltipBorder");
    ASSERT_NE(COLORREF(-1), light);
    {
        DibCanvas canvas(w, h, RGB(1, 2, 3));
        paint(canvas);
        EXPECT_EQ(border, canvas.At(0, h / 2));
        EXPECT_EQ(border, canvas.At(w / 2, h - 1));
        EXPECT_NEAR(GetBValue(light), GetBValue(canvas.At(w / 2, 1)), 4) << "near the gradient's top";
        EXPECT_NEAR(GetRValue(light), GetRValue(canvas.At(w / 2, 1)), 4);
        EXPECT_NEAR(GetBValue(dark), GetBValue(canvas.At(w / 2, h - 2)), 8);
        EXPECT_NEAR(GetRValue(dark), GetRValue(canvas.At(w / 2, h - 2)), 8);
    }

    // A set without that text: the look's own colours and a one-pixel frame.
    images->SetHandle(self, L"NO_SUCH_INI");
    {
        DibCanvas canvas(w, h, RGB(1, 2, 3));
        paint(canvas);
        EXPECT_EQ(RGB(118, 118, 118), canvas.At(0, 0));
        EXPECT_EQ(RGB(118, 118, 118), canvas.At(w - 1, h - 1));
        EXPECT_NEAR(255, GetRValue(canvas.At(w / 2, 1)), 4);
        EXPECT_NEAR(201, GetRValue(canvas.At(w / 2, h - 2)), 8);
    }
    images->SetHandle(self, nullptr);
}

// The Luna look: an orange gradient framed in the scheme's colour, or the tip colour to white.
TEST_F(ToolTipWindowTest, TheLunaLookFollowsTheColourScheme)
{
    CWVPColorManager* colours = WVPColorManager();
    const int scheme = colours->GetEffectiveColorScheme();
    Make<CWVPToolTipContext::CLunaToolTip>();
    const int w = 40, h = 40;
    DibCanvas canvas(w, h, RGB(1, 2, 3));
    auto tool = Tool();
    tip->DrawTipBackground(CDC::FromHandle(canvas.dc()), tool, CRect(0, 0, w, h));
    const bool luna = scheme >= wvpSystemColorBlue && scheme <= wvpSystemColorAero;
    const COLORREF frame = !luna                            ? RGB(0, 0, 0)
                           : scheme == wvpSystemColorOlive  ? RGB(63, 93, 56)
                           : scheme == wvpSystemColorSilver ? RGB(75, 75, 111)
                                                            : RGB(0, 0, 128);
    EXPECT_EQ(frame, canvas.At(0, 5));
    EXPECT_EQ(frame, canvas.At(w - 1, h - 5));
    const COLORREF top = luna ? RGB(255, 212, 151) : context.GetTipBkColor();
    const COLORREF bottom = luna ? RGB(255, 242, 200) : RGB(255, 255, 255);
    EXPECT_NEAR(GetGValue(top), GetGValue(canvas.At(w / 2, 1)), 8);
    EXPECT_NEAR(GetBValue(top), GetBValue(canvas.At(w / 2, 1)), 8);
    EXPECT_NEAR(GetGValue(bottom), GetGValue(canvas.At(w / 2, h - 2)), 8);
    EXPECT_NEAR(GetBValue(bottom), GetBValue(canvas.At(w / 2, h - 2)), 8);
}

// The text is drawn inside margins and border in the tip's text colour; the frame stays clear.
TEST_F(ToolTipWindowTest, TheTextIsDrawnInsideTheBorder)
{
    Make();
    context.SetTipColors(RGB(255, 255, 255), RGB(200, 0, 0));
    auto tool = Tool();
    tool.strText = L"Text";
    const int w = 80, h = 30;
    DibCanvas canvas(w, h, RGB(255, 255, 255));
    CDC* dc = CDC::FromHandle(canvas.dc());
    HGDIOBJ old = ::SelectObject(canvas.dc(), static_cast<HFONT>(*context.GetFont()));
    ::SetTextColor(canvas.dc(), context.GetTipTextColor());
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    tip->DrawTipContent(dc, tool, CRect(0, 0, w, h));
    ::SelectObject(canvas.dc(), old);
    int inside = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (canvas.At(x, y) != RGB(255, 255, 255))
                (x >= 3 && y >= 3 ? inside : outside) += 1;
    EXPECT_GT(inside, 10);
    EXPECT_EQ(0, outside);
}

// The cursor's height below its hot spot: the lowest row with a visible pixel, from the AND half of
// a monochrome cursor's mask (the XOR half below it does not count) or a colour cursor's mask.
TEST(ToolTipCursorHeight, LowestVisibleRowBelowTheHotSpot)
{
    const int size = 32;
    struct Case
    {
        const char* name;
        bool colour;
        int lastRow; // the lowest visible row
        int hotY;
    } cases[] = {
        {"monochrome", false, 9, 2},
        {"monochrome to the last row", false, 31, 0},
        {"colour", true, 19, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int stride = size / 8;
        // AND rows: clear (visible) down to the last visible row, set (transparent) below it.
        std::vector<BYTE> andBits(stride * size, 0xFF), xorBits(stride * size, 0x00);
        for (int row = 0; row <= c.lastRow; ++row)
            andBits[row * stride] = 0x7F;
        HCURSOR cursor = nullptr;
        if (!c.colour)
            cursor = ::CreateCursor(::GetModuleHandleW(nullptr), 0, c.hotY, size, size, andBits.data(), xorBits.data());
        else
        {
            ICONINFO info = {};
            info.fIcon = FALSE;
            info.yHotspot = c.hotY;
            info.hbmMask = ::CreateBitmap(size, size, 1, 1, andBits.data());
            HDC screen = ::GetDC(nullptr);
            info.hbmColor = ::CreateCompatibleBitmap(screen, size, size);
            ::ReleaseDC(nullptr, screen);
            cursor = ::CreateIconIndirect(&info);
            ::DeleteObject(info.hbmMask);
            ::DeleteObject(info.hbmColor);
        }
        ASSERT_NE(nullptr, cursor);
        EXPECT_EQ(c.lastRow + 1 - c.hotY, CWVPToolTipContextToolTip::GetCursorHeight(cursor));
        ::DestroyCursor(cursor);
    }
    EXPECT_EQ(21, CWVPToolTipContextToolTip::GetCursorHeight(nullptr)) << "unreadable: 21";
    const int arrow = CWVPToolTipContextToolTip::GetCursorHeight(::LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_GT(arrow, 8);
    EXPECT_LE(arrow, 32);
}

} // namespace
