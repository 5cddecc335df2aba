// The HTML tooltip: its width search over a page (through a stand-in page), its bounded wait for the
// browser, and what it shows where no browser engine is installed (nothing, without hanging).
#include "RwTest.h"
#include "uilib/tooltips/HTMLToolTip.h"
#include "uilib/tooltips/ToolTipContext.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

typedef CWVPToolTipContext::CHTMLToolTip HtmlTip;

// A page of words of equal width that wrap into lines; one word may be wider than any window.
class WordPage : public HtmlTip::CPageMeasure
{
  public:
    WordPage(int words, int wordWidth, int lineHeight) : m_words(words), m_wordWidth(wordWidth), m_line(lineHeight)
    {
    }
    BOOL Resize(int width, int height) override
    {
        m_width = width;
        sizes.push_back(width);
        (void)height;
        return TRUE;
    }
    BOOL GetScrollSize(LONG* width, LONG* height) override
    {
        const int perLine = (std::max)(1, m_width / m_wordWidth);
        const int lines = (m_words + perLine - 1) / perLine;
        *width = (std::max)(m_width, (std::min)(m_words, perLine) * m_wordWidth);
        *height = lines * m_line;
        return TRUE;
    }
    LONG HeightAt(int width)
    {
        Resize(width, 0);
        LONG w, h;
        GetScrollSize(&w, &h);
        return h;
    }
    std::vector<int> sizes;

  private:
    int m_words, m_wordWidth, m_line;
    int m_width = 0;
};

// The search finds the narrowest width that keeps the height the page has at 650 pixels; content
// that does not wrap gets its own width, even beyond the maximum.
TEST(HTMLToolTipWidth, NarrowestWidthWithTheReferenceHeight)
{
    struct Case
    {
        const char* name;
        int words, wordWidth, lineHeight, maxWidth;
        int expected;
    } cases[] = {
        {"one line of twelve words", 12, 50, 20, 400, 600},
        {"three lines at 650", 30, 50, 20, 400, 500},
        {"one wide word", 1, 900, 20, 300, 900},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WordPage page(c.words, c.wordWidth, c.lineHeight);
        const LONG reference = page.HeightAt(650);
        EXPECT_EQ(c.expected, HtmlTip::SearchTipWidth(page, c.maxWidth, reference));
        if (c.expected <= 2 * c.maxWidth)
            EXPECT_GT(page.HeightAt(c.expected - 1), reference) << "one pixel narrower adds a line";
    }
}

class FailingPage : public HtmlTip::CPageMeasure
{
  public:
    BOOL Resize(int, int) override
    {
        return TRUE;
    }
    BOOL GetScrollSize(LONG*, LONG*) override
    {
        return FALSE;
    }
};

TEST(HTMLToolTipWidth, AnUnreadablePageGivesNoWidth)
{
    FailingPage page;
    EXPECT_EQ(-1, HtmlTip::SearchTipWidth(page, 300, 20));
}

BOOL NeverReady(void*)
{
    return FALSE;
}

int* g_handled = nullptr;

LRESULT CALLBACK CountNullMessages(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && reinterpret_cast<const MSG*>(lParam)->message == WM_NULL && g_handled)
        ++*g_handled;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CountedReady(void* data)
{
    return *static_cast<int*>(data) >= 3;
}

// The wait for the page handles the thread's messages, gives up at its limit, and hands a WM_QUIT
// it takes back to the thread's own loop.
TEST(HTMLToolTipWait, GivesUpAndKeepsTheQuitMessage)
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
    EXPECT_FALSE(HtmlTip::PumpUntil(&NeverReady, nullptr, 300)) << "the limit ends the wait";

    ::PostQuitMessage(17);
    EXPECT_FALSE(HtmlTip::PumpUntil(&NeverReady, nullptr, 60000)) << "WM_QUIT ends the wait at once";
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "WM_QUIT is posted again";
    EXPECT_EQ(17u, msg.wParam);

    // Messages are handled while waiting: the third one handled makes the page ready.
    int handled = 0;
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    for (int i = 0; i < 3; ++i)
        ::PostMessageW(window.GetSafeHwnd(), WM_NULL, 0, 0);
    g_handled = &handled;
    HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, &CountNullMessages, nullptr, ::GetCurrentThreadId());
    EXPECT_TRUE(HtmlTip::PumpUntil(&CountedReady, &handled, 60000));
    ::UnhookWindowsHookEx(hook);
    window.DestroyWindow();
}

// Without a browser engine the tip measures nothing and returns after its time limit.
TEST(HTMLToolTip, ShowsNothingWithoutABrowserEngine)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    CWVPToolTipContext context;
    std::unique_ptr<HtmlTip> tip(new HtmlTip(&context));
    ASSERT_TRUE(tip->Create(&owner, TTS_ALWAYSTIP | TTS_NOPREFIX));
    CWVPToolTipContextToolTip::TOOLITEM tool;
    tool.hwnd = owner.GetSafeHwnd();
    tool.uId = 1;
    tool.strText = L"<b>Bold</b> words";
    EXPECT_EQ(CSize(0, 0), tip->CalcTipSize(tool));
    EXPECT_EQ(CSize(0, 0), tip->CalcTipSize(tool)) << "and again, at once";
    tip->DestroyWindow();
    owner.DestroyWindow();
}

} // namespace
