// The ribbon's caption band under the real pointer, in a virtual desktop of its own: a click on a
// caption button reaches the frame as its system command, and the band's top edge shows the
// frame's sizing cursor.
#include "RwTest.h"

#include "CommandBarHost.h"
#include "RealInput.h"
#include "RibbonCaptionFrame.h"

namespace
{
using ribbontest::CaptionFrame;

// The ribbon's client point on the screen.
POINT OnScreen(CWVPRibbonBar* ribbon, CPoint pt)
{
    ribbon->ClientToScreen(&pt);
    return POINT{pt.x, pt.y};
}

void Foreground(CaptionFrame& f)
{
    ::SetForegroundWindow(f.Hwnd());
    ASSERT_TRUE(rwtest::PumpUntil([&] { return ::GetForegroundWindow() == f.Hwnd(); }));
}
} // namespace

TEST(RibbonCaptionInput, ClickOnACaptionButtonSendsItsCommand)
{
    CaptionFrame f;
    Foreground(f);
    for (int id : {SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
    {
        SCOPED_TRACE(id);
        CWVPControl* button = f.Button(id);
        ASSERT_TRUE(button);
        const POINT over = OnScreen(f.Ribbon(), button->GetRect().CenterPoint());
        f.commands.clear();
        rwtest::SendMouse(0, over);
        rwtest::SendMouse(MOUSEEVENTF_LEFTDOWN, over);
        rwtest::SendMouse(MOUSEEVENTF_LEFTUP, over);
        ASSERT_TRUE(rwtest::PumpUntil([&] { return !f.commands.empty(); }));
        EXPECT_EQ(1u, f.commands.size());
        EXPECT_EQ(WPARAM(id), f.commands[0]);
        EXPECT_TRUE(rwtest::PumpUntil([&] { return button->GetPressed() == 0; }));
    }
}

// The band's top row sizes the frame: the ribbon hands the cursor to the frame, which shows its
// vertical sizing cursor; lower in the band the ribbon keeps its own.
TEST(RibbonCaptionInput, TopEdgeShowsTheFramesSizingCursor)
{
    CaptionFrame f;
    Foreground(f);
    const HCURSOR sizing = ::LoadCursorW(nullptr, IDC_SIZENS);
    const CRect text = f.Ribbon()->GetCaptionTextRect();
    ASSERT_TRUE(rwtest::MoveUntil(OnScreen(f.Ribbon(), CPoint(text.CenterPoint().x, 0)),
                                  [&] { return ::GetCursor() == sizing; }));
    ASSERT_FALSE(f.cursorHits.empty());
    EXPECT_EQ(UINT(HTTOP), f.cursorHits.back());

    EXPECT_TRUE(rwtest::MoveUntil(OnScreen(f.Ribbon(), CPoint(text.CenterPoint().x, text.bottom - 3)),
                                  [&] { return ::GetCursor() != sizing; }));
}
