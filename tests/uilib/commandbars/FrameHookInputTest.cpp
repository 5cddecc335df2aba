// Caption buttons of a themed frame clicked with the real mouse (in a virtual desktop): a click
// on a button shows it hot, then pressed, and sends the frame its system command; a press
// dragged off the button lets it go and sends nothing.
#include "RwTest.h"

#include "RealInput.h"
#include "ThemedFrame.h"
#include "uilib/commandbars/Control.h"

using rwtest::ThemedFrame;

namespace
{
// While the hook holds a pressed button in its own loop, a thread timer sees the pressed state and
// releases the mouse button (after moving off the button when asked).
struct PressScript
{
    CWVPControl* button = nullptr;
    POINT release = {};
    bool sawPressed = false;
    bool released = false;
};
PressScript g_script;

void CALLBACK ReleaseWhenPressed(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_script.released || !g_script.button->GetPressed())
        return;
    g_script.sawPressed = true;
    g_script.released = true;
    ::KillTimer(nullptr, id);
    rwtest::SendMouse(0, g_script.release);
    rwtest::SendMouse(MOUSEEVENTF_LEFTUP, g_script.release);
}

// Presses the button at the point, releases it at the release point; true when the press loop ran.
bool Click(ThemedFrame& frame, CWVPControl* button, POINT at, POINT release)
{
    rwtest::SendMouse(0, at);
    EXPECT_TRUE(rwtest::PumpUntil([&] { return button->GetSelected() == 1; })) << "hot";
    g_script = PressScript();
    g_script.button = button;
    g_script.release = release;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReleaseWhenPressed);
    rwtest::SendMouse(MOUSEEVENTF_LEFTDOWN, at);
    const bool ended = rwtest::PumpUntil([&] { return g_script.released && ::GetCapture() == nullptr; });
    if (!g_script.released)
    {
        ::KillTimer(nullptr, timer);
        rwtest::SendMouse(MOUSEEVENTF_LEFTUP, release);
    }
    // A command posted by the press comes before this marker.
    const int marks = frame.marks;
    ::PostMessageW(frame.hwnd, ThemedFrame::kMarker, 0, 0);
    EXPECT_TRUE(rwtest::PumpUntil([&] { return frame.marks > marks; }));
    return ended && g_script.sawPressed;
}
} // namespace

TEST(FrameHookInput, CaptionButtonsSendSystemCommands)
{
    CWVPOffice2007Theme theme;
    ThemedFrame frame(&theme);
    ::SetForegroundWindow(frame.hwnd);
    ASSERT_TRUE(rwtest::PumpUntil([&] { return ::GetForegroundWindow() == frame.hwnd; }));

    for (int id : {SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
    {
        SCOPED_TRACE(id);
        CWVPControl* button = frame.Button(id);
        ASSERT_TRUE(button);
        POINT over = frame.ToScreen(button->GetRect().CenterPoint());
        frame.commands.clear();
        EXPECT_TRUE(Click(frame, button, over, over));
        ASSERT_EQ(1u, frame.commands.size());
        EXPECT_EQ(WPARAM(id), frame.commands[0]);
        EXPECT_EQ(0, button->GetPressed());
    }

    // Pressed, dragged off to the caption and released there: no command, the button let go.
    CWVPControl* close = frame.Button(SC_CLOSE);
    POINT over = frame.ToScreen(close->GetRect().CenterPoint());
    POINT away = frame.ToScreen(CPoint(frame.Size().cx / 3, close->GetRect().CenterPoint().y));
    frame.commands.clear();
    EXPECT_TRUE(Click(frame, close, over, away));
    EXPECT_TRUE(frame.commands.empty());
    EXPECT_EQ(0, close->GetPressed());
    EXPECT_EQ(0, close->GetSelected());
}
