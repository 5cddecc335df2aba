/*
 * Checks the skin object of an MDI client: its links to the frame's object, the place of a
 * maximised child's borders, and vertical tiling. Each test loads the skin first and makes the
 * frame afterwards, so the windows are created with the skin already in force. Layout is compared
 * in screen coordinates once the frame's messages have been pumped.
 */
#include "RwTest.h"
#include "WideText.h"
#include "SkinMdiFrame.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerSchema.h"
#include "uilib/skin/SkinObjectMDIClient.h"

#include <memory>

namespace
{

class SkinObjectMDIClientTest : public ::testing::TestWithParam<rwtest::WideParam>
{
  protected:
    void SetUp() override
    {
        // The module has to be set before LoadSkin, which is given only the name of the skin and
        // no file.
        manager.GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
        ASSERT_TRUE(manager.LoadSkin(nullptr, GetParam()));
        frame.reset(new rwtest::SkinMdiFrame);
        ASSERT_NE(nullptr, frame->hwnd());
        ASSERT_NE(nullptr, frame->client());
    }
    void TearDown() override
    {
        // The windows are destroyed here, while the manager that holds their skin objects is still
        // alive.
        frame.reset();
    }
    static RECT ScreenClient(HWND hwnd)
    {
        // Both corners are mapped in one call, hence the count of 2, which turns the client
        // rectangle into screen coordinates.
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        ::MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    // The maximised child's client area covers the MDI client's exactly; its skinned frame lies
    // outside, as wide as the skin's borders.
    void ExpectFrameOutside(HWND child)
    {
        RECT inside = ScreenClient(frame->client()), childClient = ScreenClient(child);
        EXPECT_EQ(inside.left, childClient.left);
        EXPECT_EQ(inside.top, childClient.top);
        EXPECT_EQ(inside.right, childClient.right);
        EXPECT_EQ(inside.bottom, childClient.bottom);
        RECT borders = manager.GetSchema()->CalcFrameBorders(child);
        EXPECT_GT(borders.top, borders.left);
        RECT window;
        ::GetWindowRect(child, &window);
        // With a client starting at (100, 100) and borders of 4 at the left and 30 at the top, the
        // child's window has to start at (96, 70).
        EXPECT_EQ(inside.left - borders.left, window.left);
        EXPECT_EQ(inside.top - borders.top, window.top);
    }

    CWVPSkinManager manager;
    std::unique_ptr<rwtest::SkinMdiFrame> frame;
};

TEST_P(SkinObjectMDIClientTest, ClientJoinsTheFramesObject)
{
    auto* client = dynamic_cast<CWVPSkinObjectMDIClient*>(manager.Lookup(frame->client()));
    ASSERT_NE(nullptr, client);
    auto* parent = dynamic_cast<CWVPSkinObjectFrame*>(manager.Lookup(frame->hwnd()));
    ASSERT_NE(nullptr, parent);
    EXPECT_EQ(parent, client->GetParentFrame());
    EXPECT_EQ(client, parent->GetMDIClient());
    // The frame forgets its client when the client goes.
    ::DestroyWindow(frame->client());
    // Only the client window was destroyed, so the frame's object can still be asked.
    EXPECT_EQ(nullptr, parent->GetMDIClient());
}

TEST_P(SkinObjectMDIClientTest, MaximisedChildKeepsItsFrameOutsideTheClient)
{
    HWND child = frame->AddChild(L"Child", 10, 10, 200, 150);
    ASSERT_NE(nullptr, child);
    ::SendMessageW(frame->client(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
    rwtest::SkinMdiFrame::Pump();
    ASSERT_TRUE(::IsZoomed(child));
    // The frame first grows by 40 by 20 and then shrinks by 80 by 40, ending 40 by 20 smaller than
    // it began, so the child has to follow in both directions.
    for (int grow : {40, -80})
    {
        RECT rc;
        ::GetWindowRect(frame->hwnd(), &rc);
        ::SetWindowPos(frame->hwnd(), nullptr, 0, 0, rc.right - rc.left + grow, rc.bottom - rc.top + grow / 2,
                       SWP_NOMOVE | SWP_NOZORDER);
        rwtest::SkinMdiFrame::Pump();
        ExpectFrameOutside(child);
    }
}

// Tiling goes through the system's arrangement; every child stays inside the client, side by side.
TEST_P(SkinObjectMDIClientTest, TileArrangesTheChildren)
{
    HWND first = frame->AddChild(L"First", 0, 0, 150, 120);
    HWND second = frame->AddChild(L"Second", 30, 30, 150, 120);
    ASSERT_TRUE(first && second);
    ::SendMessageW(frame->client(), WM_MDITILE, MDITILE_VERTICAL, 0);
    rwtest::SkinMdiFrame::Pump();
    RECT inside = ScreenClient(frame->client()), a, b, overlap;
    ::GetWindowRect(first, &a);
    ::GetWindowRect(second, &b);
    // Right and bottom edges are exclusive, so children that merely touch do not count as
    // overlapping.
    EXPECT_FALSE(::IntersectRect(&overlap, &a, &b));
    for (const RECT& rc : {a, b})
    {
        EXPECT_GE(rc.left, inside.left);
        EXPECT_LE(rc.right, inside.right);
        // Both children start at the client's top edge, which rules out an arrangement one above
        // the other.
        EXPECT_EQ(inside.top, rc.top);
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinObjectMDIClientTest, ::testing::Values(L"NORMALBLUE_INI", L"NORMALAQUA_INI"));

} // namespace
