// The markup tooltip: markup is parsed, measured and rendered; text that does not parse is measured
// and drawn as the plain tip would.
#include "DibCanvas.h"
#include "RwTest.h"
#include "WideText.h"
#include "uilib/foundation/MonitorHelper.h"
#include "uilib/tooltips/MarkupToolTip.h"
#include "uilib/tooltips/ToolTipContext.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{

// Exposes the plain-text measuring the markup tip falls back to.
class PlainTip : public CWVPToolTipContextToolTip
{
  public:
    using CWVPToolTipContextToolTip::CalcPlainTipSize;
    using CWVPToolTipContextToolTip::CWVPToolTipContextToolTip;
};

// Counts the pixels in the top left w by h area that differ from the background; each comparison
// adds 0 or 1.
int PaintedPixels(const DibCanvas& canvas, int w, int h, COLORREF background)
{
    int painted = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            painted += canvas.At(x, y) != background;
    return painted;
}

// One markup tip measures the cases in turn, so a text that does not parse must also clear what an
// earlier one left: the syntax error comes right after markup that parsed.
TEST(MarkupToolTip, RendersMarkupAndFallsBackToPlainText)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    // Declared before the tips, which are given its address, so it is destroyed after them.
    CWVPToolTipContext context;
    context.SetTipColors(RGB(255, 255, 255), RGB(0, 0, 0));
    std::unique_ptr<CWVPToolTipContext::CMarkupToolTip> tip(new CWVPToolTipContext::CMarkupToolTip(&context));
    ASSERT_TRUE(tip->Create(&owner, TTS_ALWAYSTIP | TTS_NOPREFIX));
    // Shares the context with the markup tip, so both measure under the same settings and their
    // sizes can be compared.
    std::unique_ptr<PlainTip> plain(new PlainTip(&context));
    ASSERT_TRUE(plain->Create(&owner, TTS_ALWAYSTIP | TTS_NOPREFIX));

    // Real markup of 1 MB: shown as plain text, like any tip text that long.
    const std::u16string huge = u"<TextBlock>" + rwtest::Repeat(u"w<LineBreak/>", 80000) + u"</TextBlock>";
    struct Case
    {
        const char* name;
        // A bare pointer: the string behind it has to live until the loop ends.
        const wchar_t* text;
        // Whether the tip holds an element once it has measured the text.
        bool parses;
    } cases[] = {
        {"1 MB of markup", rwtest::W(huge), false},
        {"markup", L"<TextBlock>Save <Bold>all</Bold> files</TextBlock>", true},
        {"wrapping markup", L"<TextBlock TextWrapping='Wrap'>A longer text block that the tip may wrap</TextBlock>",
         true},
        {"syntax error", L"<TextBlock>Unclosed <Bold>bold</TextBlock>", false},
        {"plain text", L"Just words", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWVPToolTipContextToolTip::TOOLITEM tool;
        tool.hwnd = owner.GetSafeHwnd();
        tool.uId = 1;
        tool.strText = c.text;
        // Measuring comes first: it brings the element up to date for the check below, and its
        // result sizes the canvas.
        const CSize size = tip->CalcTipSize(tool);
        EXPECT_EQ(c.parses, tip->GetElement() != nullptr);
        // Fatal checks, because a canvas of this size is created further down.
        ASSERT_GT(size.cx, 6);
        ASSERT_GT(size.cy, 6);
        if (!c.parses)
            EXPECT_EQ(plain->CalcPlainTipSize(tool), size) << "measured as the plain tip";
        EXPECT_LE(size.cx, context.GetMaxTipWidth());

        // White like the tip's background colour, so a pixel of another colour was painted as
        // content.
        DibCanvas canvas(size.cx, size.cy, RGB(255, 255, 255));
        // The context's font is selected only for the drawing; the previous object goes back
        // before the canvas is destroyed.
        HGDIOBJ old = ::SelectObject(canvas.dc(), static_cast<HFONT>(*context.GetFont()));
        ::SetBkMode(canvas.dc(), TRANSPARENT);
        tip->DrawTipContent(CDC::FromHandle(canvas.dc()), tool, CRect(0, 0, size.cx, size.cy));
        ::SelectObject(canvas.dc(), old);
        EXPECT_GT(PaintedPixels(canvas, size.cx, size.cy, RGB(255, 255, 255)), 20) << "the text is drawn";
        // The canvas is exactly as large as the tip, so row 0 is the tip's top edge.
        for (int x = 0; x < size.cx; ++x)
            EXPECT_EQ(RGB(255, 255, 255), canvas.At(x, 0)) << "nothing over the frame row, x " << x;
    }
    EXPECT_EQ(CSize(0, 0), [&] {
        CWVPToolTipContextToolTip::TOOLITEM empty;
        return tip->CalcTipSize(empty);
    }()) << "an empty text shows nothing";
    tip->DestroyWindow();
    plain->DestroyWindow();
    owner.DestroyWindow();
}

// Tips of every kind are held to the work area of the monitor under the pointer, however large their
// content asks to be: a canvas takes all the height it is offered, elements can be huge, texts long.
TEST(MarkupToolTip, TipsStayWithinTheWorkArea)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    CWVPToolTipContext context;
    std::unique_ptr<CWVPToolTipContext::CMarkupToolTip> tip(new CWVPToolTipContext::CMarkupToolTip(&context));
    ASSERT_TRUE(tip->Create(&owner, TTS_ALWAYSTIP | TTS_NOPREFIX));
    std::unique_ptr<PlainTip> plain(new PlainTip(&context));
    ASSERT_TRUE(plain->Create(&owner, TTS_ALWAYSTIP | TTS_NOPREFIX));
    // Stays at the origin if the pointer's position cannot be read.
    POINT cursor = {0, 0};
    ::GetCursorPos(&cursor);
    // Read once for all cases, so the pointer has to stay on the same monitor while the test runs.
    const CRect work = WVPMonitorHelper().GetWorkAreaAtPoint(cursor);

    // 3000 times five characters, 15000 in all, used both inside a wrapping text block and bare.
    std::u16string words;
    for (int i = 0; i < 3000; ++i)
        words += u"word ";
    const std::u16string cases[] = {
        u"<Canvas/>",
        u"<Border Width='100000' Height='100000' Background='Red'/>",
        u"<Border Width='-100' Height='-100'/>",
        u"<TextBlock TextWrapping='Wrap'>" + words + u"</TextBlock>",
        words,
    };
    for (const std::u16string& text : cases)
    {
        // The trace shows at most the first 60 characters, as two of the texts run to 15000 and
        // more.
        SCOPED_TRACE(rwtest::Utf8(reinterpret_cast<LPCWSTR>(text.c_str()), int(std::min<size_t>(text.size(), 60))));
        CWVPToolTipContextToolTip::TOOLITEM tool;
        tool.hwnd = owner.GetSafeHwnd();
        tool.uId = 1;
        tool.strText = reinterpret_cast<LPCWSTR>(text.c_str());
        // The casts give both pointers the common base type that the braced list needs. The plain
        // tip gets the markup cases too, as ordinary text.
        for (CWVPToolTipContextToolTip* kind :
             {static_cast<CWVPToolTipContextToolTip*>(tip.get()), static_cast<CWVPToolTipContextToolTip*>(plain.get())})
        {
            const CSize size = kind->CalcTipSize(tool);
            // Here 6 itself passes, unlike in the test above, which leaves room for content that
            // adds nothing, such as the border with negative sizes.
            EXPECT_GE(size.cx, 6);
            EXPECT_GE(size.cy, 6);
            EXPECT_LE(size.cx, work.Width());
            EXPECT_LE(size.cy, work.Height());
        }
    }
    tip->DestroyWindow();
    plain->DestroyWindow();
    owner.DestroyWindow();
}

} // namespace
