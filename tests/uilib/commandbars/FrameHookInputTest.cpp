// A themed frame on the screen of a virtual desktop, drawn from the probe image set: its caption
// shows the set's parts and its cut corners show the desktop; its caption buttons, clicked with
// the real mouse, show hot, then pressed, and send the frame its system command, while a press
// dragged off a button lets it go and sends nothing.
#include "RwTest.h"

#include "Office2007Probe.h"
#include "RealInput.h"
#include "ThemedFrame.h"
#include "uilib/commandbars/Control.h"

#include <string>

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

// The screen's pixel at the point in the frame's window coordinates.
COLORREF ScreenPixel(const ThemedFrame& frame, int x, int y)
{
    POINT pt = frame.ToScreen(CPoint(x, y));
    HDC screen = ::GetDC(nullptr);
    COLORREF colour = ::GetPixel(screen, pt.x, pt.y);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

// Presses the button at the point, releases it at the release point; true when the press loop ran.
bool Click(ThemedFrame& frame, CWVPControl* button, POINT at, POINT release)
{
    EXPECT_TRUE(rwtest::MoveUntil(at, [&] { return button->GetSelected() == 1; })) << "hot";
    // The hot glyph, in the size class of the button's height, on the screen.
    const CRect rc = button->GetRect();
    const CString name = CWVPOffice2007Theme::GetCaptionGlyphName(button->GetID(), rc.Height());
    std::string glyph;
    for (int k = 0; k < name.GetLength(); ++k)
        glyph += char(name[k]);
    EXPECT_EQ(rwtest::Probe(glyph.c_str(), 1), ScreenPixel(frame, rc.CenterPoint().x, rc.CenterPoint().y));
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
    rwtest::ProbeSet probe;
    CWVPOffice2007Theme theme;
    ThemedFrame frame(&theme);
    ::SetForegroundWindow(frame.hwnd);
    ASSERT_TRUE(rwtest::PumpUntil([&] { return ::GetForegroundWindow() == frame.hwnd; }));
    ::RedrawWindow(frame.hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);

    // The caption on the screen: the set's centre and corner parts in their active state, and the
    // desktop where the region cuts the corners.
    const int w = frame.Size().cx, caption = frame.hook.GetCaptionHeight();
    EXPECT_TRUE(rwtest::PumpUntil(
        [&] { return ScreenPixel(frame, w / 2 + 30, caption / 2) == rwtest::Probe("FRAMETOPCENTER", 0); }));
    EXPECT_EQ(rwtest::Probe("FRAMETOPLEFT", 0, true), ScreenPixel(frame, 4, 0));
    EXPECT_EQ(rwtest::Probe("FRAMETOPRIGHT", 0, true), ScreenPixel(frame, w - 5, 0));
    EXPECT_NE(rwtest::Probe("FRAMETOPLEFT", 0, true), ScreenPixel(frame, 0, 0));
    EXPECT_NE(rwtest::Probe("FRAMETOPRIGHT", 0, true), ScreenPixel(frame, w - 1, 0));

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
    // The hot state follows the pointer's moves, which a busy machine may deliver after the release;
    // the X server may even report a stale position over the button after the capture ends, so the
    // pointer moves once more where it already is, as a hand on the mouse would.
    EXPECT_TRUE(rwtest::MoveUntil(away, [&] { return close->GetSelected() == 0; })) << "still hot off the button";
}
