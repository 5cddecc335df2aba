// The themed frame on a frame that the skin framework skins too, in either order: the hook's
// region, caption buttons and hit testing stay the frame's, and taking either of the two off
// leaves the other working and the window's procedure chain whole.
#include "RwTest.h"

#include "SkinGallery.h"
#include "ThemedFrame.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinObject.h"

using rwtest::HasRegion;
using rwtest::RegionHolds;
using rwtest::ThemedFrame;

namespace
{
// The hook's frame, read back from the window: the cut corners of its region, the caption buttons
// in their places and the hit codes of the buttons, the caption and the client area.
void ExpectHookedFrame(ThemedFrame& frame)
{
    const CSize sz = frame.Size();
    ASSERT_TRUE(HasRegion(frame.hwnd));
    const int cut[] = {4, 2, 1, 1, 0};
    for (int row = 0; row < 5; ++row)
    {
        if (cut[row] > 0)
        {
            EXPECT_FALSE(RegionHolds(frame.hwnd, cut[row] - 1, row)) << row;
            EXPECT_FALSE(RegionHolds(frame.hwnd, sz.cx - cut[row], row)) << row;
        }
        EXPECT_TRUE(RegionHolds(frame.hwnd, cut[row], row)) << row;
        EXPECT_TRUE(RegionHolds(frame.hwnd, sz.cx - 1 - cut[row], row)) << row;
    }

    // The loaded skin gives the system its own frame metrics, which the hook's border follows.
    const int border = frame.hook.GetFrameBorder();
    ASSERT_GT(border, 0);
    const int caption = frame.hook.GetCaptionHeight();
    CRect client;
    ::GetClientRect(frame.hwnd, &client);
    EXPECT_EQ(CSize(sz.cx - 2 * border, sz.cy - caption - border), client.Size());

    rwtest::ExpectCaptionButtonsInPlace(frame);
    EXPECT_EQ(HTCAPTION, frame.HitTest(CPoint(sz.cx / 3, caption / 2)));
    EXPECT_EQ(HTCLIENT, frame.HitTest(CPoint(sz.cx / 2, sz.cy / 2)));
}

// The window's own procedure gets a message once, through whatever chain is on the window.
void ExpectChainWhole(ThemedFrame& frame)
{
    const int before = frame.marks;
    ::SendMessageW(frame.hwnd, ThemedFrame::kMarker, 0, 0);
    EXPECT_EQ(before + 1, frame.marks);
}

class FrameHookSkin : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        manager.GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
        ASSERT_TRUE(manager.LoadSkin(nullptr, L"NORMALBLUE_INI"));
    }
    // Skins the frame with the skin's frame object; the hook is installed before or after it.
    CWVPSkinObject* Skin(ThemedFrame& frame, bool hookFirst)
    {
        if (!hookFirst)
            frame.hook.Uninstall();
        CWVPSkinObject* object = manager.SetHook(frame.hwnd, L"RwThemedFrame", nullptr, FALSE);
        if (!hookFirst)
            frame.hook.Install(frame.hwnd, nullptr);
        return object;
    }

    CWVPOffice2007Theme theme;
    CWVPSkinManager manager;
};

const struct Order
{
    const char* name;
    bool hookFirst;
} kOrders[] = {{"hook, then skin", true}, {"skin, then hook", false}};
} // namespace

// Both on the frame: the hook's frame holds, before and after the frame is resized and restyled.
TEST_F(FrameHookSkin, TheHookKeepsTheFrameUnderTheSkin)
{
    for (const Order& order : kOrders)
    {
        SCOPED_TRACE(order.name);
        ThemedFrame frame(&theme);
        CWVPSkinObject* object = Skin(frame, order.hookFirst);
        ASSERT_NE(nullptr, object);
        ASSERT_EQ(object, manager.Lookup(frame.hwnd));
        rwtest::SkinGallery::Pump();
        ExpectHookedFrame(frame);
        ExpectChainWhole(frame);

        ::SetWindowPos(frame.hwnd, nullptr, 0, 0, 380, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        rwtest::SkinGallery::Pump();
        EXPECT_EQ(CSize(380, 300), frame.Size());
        ExpectHookedFrame(frame);

        ::SetWindowLongW(frame.hwnd, GWL_STYLE,
                         ::GetWindowLongW(frame.hwnd, GWL_STYLE) & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
        ::SetWindowPos(frame.hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        rwtest::SkinGallery::Pump();
        EXPECT_EQ(1, frame.hook.GetCaptionButtons()->GetCount());
        ASSERT_NE(nullptr, frame.Button(SC_CLOSE));
        EXPECT_EQ(frame.Size().cx - frame.hook.GetFrameBorder(), frame.Button(SC_CLOSE)->GetRect().right);
        EXPECT_EQ(HTCLOSE, frame.HitTest(frame.Button(SC_CLOSE)->GetRect().CenterPoint()));
        EXPECT_FALSE(RegionHolds(frame.hwnd, 3, 0));
        EXPECT_TRUE(RegionHolds(frame.hwnd, 4, 0));

        // Destroyed with both on: each lets the window go.
        const HWND hwnd = frame.hwnd;
        EXPECT_TRUE(::DestroyWindow(hwnd));
        EXPECT_FALSE(::IsWindow(hwnd));
        EXPECT_EQ(nullptr, WVPHookManager()->Lookup(hwnd));
        EXPECT_EQ(nullptr, manager.Lookup(hwnd));
    }
}

// Taking the skin off leaves the hook's frame; taking the hook off leaves the skin's object serving
// the frame; either way the window's own procedure is reached once and destroying it is sound.
TEST_F(FrameHookSkin, EitherComesOffAndLeavesTheOther)
{
    for (const Order& order : kOrders)
    {
        SCOPED_TRACE(order.name);
        {
            SCOPED_TRACE("skin off");
            ThemedFrame frame(&theme);
            ASSERT_NE(nullptr, Skin(frame, order.hookFirst));
            manager.Remove(frame.hwnd);
            EXPECT_EQ(nullptr, manager.Lookup(frame.hwnd));
            ::SetWindowPos(frame.hwnd, nullptr, 0, 0, 360, 280, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            rwtest::SkinGallery::Pump();
            ExpectHookedFrame(frame);
            ExpectChainWhole(frame);
        }
        {
            SCOPED_TRACE("hook off");
            ThemedFrame frame(&theme);
            CWVPSkinObject* object = Skin(frame, order.hookFirst);
            ASSERT_NE(nullptr, object);
            frame.hook.Uninstall();
            EXPECT_EQ(nullptr, WVPHookManager()->Lookup(frame.hwnd));
            EXPECT_EQ(object, manager.Lookup(frame.hwnd));
            EXPECT_TRUE(object->IsSkinEnabled());
            ::SetWindowPos(frame.hwnd, nullptr, 0, 0, 360, 280, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            rwtest::SkinGallery::Pump();
            EXPECT_EQ(CSize(360, 280), frame.Size());
            // The skin's caption answers again: the client area and the caption are its.
            const CSize sz = frame.Size();
            EXPECT_EQ(HTCLIENT, frame.HitTest(CPoint(sz.cx / 2, sz.cy / 2)));
            EXPECT_EQ(HTCAPTION, frame.HitTest(CPoint(sz.cx / 3, ::GetSystemMetrics(SM_CYFRAME) + 4)));
            ExpectChainWhole(frame);
        }
    }
}
