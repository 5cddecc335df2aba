// A common-control tip attached to CWVPScriptTip: a failure's reason naming a Hebrew folder and a
// Chinese file shows every letter (no boxes), keeps its last letter (the tip is measured by the
// runs it is drawn in), and its Latin part has the same pixels as the Latin text alone. The tips
// are shown by tracking, painted into memory canvases and read back.
#include "DibCanvas.h"
#include "LetterInk.h"
#include "RwTest.h"
#include "uilib/foundation/ScriptTip.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
const UINT_PTR kToolId = 1;

class ScriptTipTest : public ::testing::Test
{
  protected:
    HWND m_host = nullptr;
    HWND m_tip = nullptr;
    HFONT m_font = nullptr;

    void SetUp() override
    {
        m_host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 50, 50, 200, 50, nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(nullptr, m_host);
        m_tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0,
                                  0, 0, 0, m_host, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_tip);
        ASSERT_TRUE(CWVPScriptTip::Attach(m_tip));
        // The window font of the program's panels, whose face lacks Hebrew and CJK letters.
        LOGFONTW logical = {};
        logical.lfHeight = -11;
        logical.lfWeight = FW_NORMAL;
        ::lstrcpyW(logical.lfFaceName, L"Tahoma");
        m_font = ::CreateFontIndirectW(&logical);
        ::SendMessageW(m_tip, WM_SETFONT, WPARAM(m_font), FALSE);
        ::SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, 600);
        TOOLINFOW tool = {};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool.hwnd = m_host;
        tool.uId = kToolId;
        tool.lpszText = const_cast<LPWSTR>(L"");
        ASSERT_TRUE(::SendMessageW(m_tip, TTM_ADDTOOLW, 0, LPARAM(&tool)));
    }
    void TearDown() override
    {
        if (m_tip)
            ::DestroyWindow(m_tip);
        if (m_host)
            ::DestroyWindow(m_host);
        if (m_font)
            ::DeleteObject(m_font);
    }
    // The tip showing the text, as it paints itself.
    std::unique_ptr<DibCanvas> Shown(const std::u16string& text)
    {
        TOOLINFOW tool = {};
        tool.cbSize = sizeof tool;
        tool.hwnd = m_host;
        tool.uId = kToolId;
        tool.lpszText = const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(text.c_str()));
        ::SendMessageW(m_tip, TTM_UPDATETIPTEXTW, 0, LPARAM(&tool));
        ::SendMessageW(m_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(100, 100));
        ::SendMessageW(m_tip, TTM_TRACKACTIVATE, TRUE, LPARAM(&tool));
        RECT client = {};
        ::GetClientRect(m_tip, &client);
        auto canvas = std::make_unique<DibCanvas>(std::max(1, int(client.right)), std::max(1, int(client.bottom)));
        ::SendMessageW(m_tip, WM_PRINTCLIENT, WPARAM(canvas->dc()), PRF_CLIENT | PRF_ERASEBKGND);
        ::SendMessageW(m_tip, TTM_TRACKACTIVATE, FALSE, LPARAM(&tool));
        return canvas;
    }
};

TEST_F(ScriptTipTest, AReasonNamingHebrewAndChineseShowsEveryLetterWhole)
{
    const std::u16string latin = u"No such file or directory";
    const std::u16string folder = u": Z:\\\u05E1\u05E8\u05D8\\\u624B\u673A.mp4";
    const auto alone = Shown(latin);
    const auto mixed = Shown(latin + folder);
    // The Latin part: the same pixels as the Latin text alone, on a line that may stand lower to
    // make room for the taller faces.
    ASSERT_GT(mixed->width(), alone->width());
    // As far as the Latin text's ink reaches, alone (the letter after it follows a pixel later).
    int inkRight = 0;
    for (int y = 0; y < alone->height(); ++y)
        for (int x = 0; x < alone->width(); ++x)
            if (alone->Rgb(x, y) != alone->Rgb(0, 0))
                inkRight = std::max(inkRight, x + 1);
    const RECT latinPart = {0, 0, inkRight, alone->height()};
    const int top = rwtest::InkTop(*alone, latinPart);
    ASSERT_GE(top, 0);
    const int shift = rwtest::InkTop(*mixed, latinPart) - top;
    EXPECT_LE(std::abs(shift), 2);
    EXPECT_EQ(0, rwtest::DifferingPixels(*alone, *mixed, latinPart, shift));
    // The Hebrew and the Chinese letters are drawn, not as one box each.
    const RECT rest = {latinPart.right + 2, 0, mixed->width(), mixed->height()};
    for (const rwtest::LetterRange& range : {rwtest::kHebrewLetters, rwtest::kCjkLetters})
    {
        SCOPED_TRACE(range.script);
        const auto alike = Shown(rwtest::WithLettersAlike(latin + folder, range));
        EXPECT_GT(rwtest::DifferingPixels(*mixed, *alike, rest), 10);
    }
}

TEST_F(ScriptTipTest, TheLastLetterAfterAHebrewFolderIsShown)
{
    // The tip was measured otherwise than drawn and read "No such file or director".
    const std::u16string text = u"Z:\\\u05E1\u05E8\u05D8: No such file or director";
    const auto withY = Shown(text + u"y");
    const auto withX = Shown(text + u"x");
    const RECT all = {0, 0, withY->width(), withY->height()};
    EXPECT_GT(rwtest::DifferingPixels(*withY, *withX, all), 3);
    // The text's ink ends inside the tip, clear of its right edge.
    int rightmost = -1;
    for (int y = 0; y < withY->height(); ++y)
        for (int x = 0; x < withY->width(); ++x)
        {
            const COLORREF pixel = withY->At(x, y);
            if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 128)
                rightmost = std::max(rightmost, x);
        }
    EXPECT_GT(rightmost, 0);
    EXPECT_LT(rightmost, withY->width() - 1);
}
} // namespace
