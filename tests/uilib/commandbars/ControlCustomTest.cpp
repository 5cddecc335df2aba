// Custom controls: a window of the program hosted on a tool bar, placed inside the control's
// borders, shown, hidden and enabled with the control, following vertical docking, passing its
// mouse moves to the bar, and forgotten when the program destroys it. The suite moves the real
// pointer: it runs alone, in a virtual desktop of its own (tools/wineprefix.sh).
#include "ArchiveBytes.h"
#include "CommandBarHost.h"
#include "ManagedFrame.h"
#include "RealInput.h"
#include "RwTest.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlCustom.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/PropExchangeArchive.h"

namespace
{
const UINT kHostedId = 4711;

using rwtest::PumpUntil;

// A frame with a manager, one docked tool bar holding a button and a custom control, and the
// window the control hosts (made as a pop-up of the frame, as a program's dialog control may be).
struct HostedWindow : rwtest::ManagedFrame
{
    HostedWindow() : ManagedFrame(CRect(40, 40, 600, 400))
    {
        bar = manager.AddToolBar(L"Hosting", 0);
        bar->GetControls()->AddByType(wvpControlButton, 100);
        custom = new CWVPControlCustom();
        bar->GetControls()->Add(custom);
        child = ::CreateWindowExW(0, L"EDIT", L"hosted", WS_POPUP | WS_BORDER, 0, 0, 80, 20, frame->GetSafeHwnd(),
                                  nullptr, nullptr, nullptr);
        ::SetWindowLongPtrW(child, GWLP_ID, kHostedId);
        custom->SetBorders(CRect(2, 3, 4, 5));
        custom->SetSize(CSize(100, 20));
        custom->SetControl(child);
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        Layout();
    }
    void Layout()
    {
        frame->RecalcLayout();
        bar->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW);
    }
    // The hosted window's rectangle in the bar's client coordinates.
    CRect ChildInBar() const
    {
        CRect rc;
        ::GetWindowRect(child, &rc);
        ::MapWindowPoints(nullptr, bar->GetSafeHwnd(), reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    BOOL ChildShown() const
    {
        return ::IsWindowVisible(child);
    }
    CWVPToolBar* bar;
    CWVPControlCustom* custom;
    HWND child;
};
} // namespace

TEST(ControlCustomTest, WindowSitsInsideTheBordersAndFollowsTheBar)
{
    HostedWindow host;
    // The control is the window's size plus the borders; the window becomes the bar's child.
    const CRect rc = host.custom->GetRect();
    EXPECT_EQ(CSize(106, 28), rc.Size());
    EXPECT_EQ(host.bar->GetSafeHwnd(), ::GetParent(host.child));
    const LONG style = ::GetWindowLongW(host.child, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_POPUP);
    EXPECT_EQ(CRect(rc.left + 2, rc.top + 3, rc.right - 4, rc.bottom - 5), host.ChildInBar());
    EXPECT_TRUE(host.ChildShown());

    // Moved with the bar: docking it at the bottom moves the window with it, in the same place
    // of the control.
    CRect before;
    ::GetWindowRect(host.child, &before);
    ASSERT_TRUE(host.manager.DockCommandBarAt(host.bar, wvpBarBottom));
    host.Layout();
    CRect after;
    ::GetWindowRect(host.child, &after);
    EXPECT_GT(after.top, before.top + 100);
    const CRect moved = host.custom->GetRect();
    EXPECT_EQ(CRect(moved.left + 2, moved.top + 3, moved.right - 4, moved.bottom - 5), host.ChildInBar());

    // Hidden with the bar, the control, and the control's removal.
    host.bar->SetVisible(FALSE);
    EXPECT_FALSE(host.ChildShown());
    host.bar->SetVisible(TRUE);
    host.Layout();
    EXPECT_TRUE(host.ChildShown());
    host.custom->SetHideFlags(WVP_HIDE_HIDDEN);
    EXPECT_FALSE(host.ChildShown());
    host.custom->SetHideFlags(0);
    EXPECT_TRUE(host.ChildShown());

    // Enabled with the control.
    host.custom->SetEnabled(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(host.child));
    host.custom->SetEnabled(TRUE);
    EXPECT_TRUE(::IsWindowEnabled(host.child));

    // The control cannot be dragged about in customise mode.
    EXPECT_FALSE(host.custom->IsCustomizeMovable());
}

TEST(ControlCustomTest, VerticalDockingFollowsTheOption)
{
    const struct
    {
        int option;
        BOOL controlShown, windowShown;
    } cases[] = {
        {wvpVerticalHide, FALSE, FALSE},
        {wvpVerticalShow, TRUE, TRUE},
        {wvpVerticalButtonOnly, TRUE, FALSE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.option);
        HostedWindow host;
        host.custom->SetVerticalPositionOption(c.option);
        ASSERT_TRUE(host.manager.DockCommandBarAt(host.bar, wvpBarLeft));
        host.Layout();
        EXPECT_EQ(c.controlShown, host.custom->IsVisible());
        EXPECT_EQ(c.windowShown, host.ChildShown());
        if (c.option == wvpVerticalButtonOnly)
        {
            // The button face stands in for the window: it measures as a button.
            EXPECT_LT(host.custom->GetRect().Width(), 106);
        }
        // Back at the top, everything shows again.
        ASSERT_TRUE(host.manager.DockCommandBarAt(host.bar, wvpBarTop));
        host.Layout();
        EXPECT_TRUE(host.custom->IsVisible());
        EXPECT_TRUE(host.ChildShown());
        EXPECT_EQ(CSize(106, 28), host.custom->GetRect().Size());
    }
}

TEST(ControlCustomTest, MouseMovesOverTheWindowReachTheBar)
{
    HostedWindow host;
    // Bars hot-track only in the foreground frame (the suite runs in a virtual desktop of its own).
    host.frame->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(host.frame->GetSafeHwnd());
    host.bar->SetSelected(-1);
    // The real pointer over the hosted window: the bar hot-tracks the control under it, as a move
    // over the bar itself would.
    CRect rc;
    ::GetWindowRect(host.child, &rc);
    rwtest::SendMouse(0, CPoint(rc.left + 5, rc.top + 5));
    const int index = host.custom->GetIndex();
    EXPECT_TRUE(PumpUntil([&] { return host.bar->GetSelected() == index; }));
    // Once more from no selection, at another point of the window.
    host.bar->SetSelected(-1);
    ASSERT_EQ(-1, host.bar->GetSelected());
    rwtest::SendMouse(0, CPoint(rc.left + 6, rc.top + 6));
    EXPECT_TRUE(PumpUntil([&] { return host.bar->GetSelected() == index; }));
}

TEST(ControlCustomTest, DestroyedWindowIsForgottenHiddenAndNotSaved)
{
    HostedWindow host;
    ASSERT_TRUE(host.custom->IsVisible());
    ::DestroyWindow(host.child);
    host.Layout();
    // The control lets the handle go and takes no room on the bar.
    EXPECT_EQ(nullptr, host.custom->GetControl());
    EXPECT_FALSE(host.custom->IsVisible());
    // A copy made now holds no handle either.
    CWVPControlCustom* clone = static_cast<CWVPControlCustom*>(host.custom->Clone());
    EXPECT_EQ(nullptr, clone->GetControl());
    EXPECT_FALSE(clone->IsVisible());
    clone->InternalRelease();

    // Saved and loaded again: the window's id is kept, no window is attached, and a window with
    // that id made later is found by the next load.
    const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        host.custom->DoPropExchange(&px);
    });
    const struct
    {
        BOOL remake;
    } cases[] = {{FALSE}, {TRUE}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.remake);
        HWND remade = nullptr;
        if (c.remake)
            remade = ::CreateWindowExW(0, L"EDIT", L"again", WS_CHILD, 0, 0, 50, 20, host.frame->GetSafeHwnd(),
                                       HMENU(UINT_PTR(kHostedId)), nullptr, nullptr);
        CWVPControlCustom* loaded = new CWVPControlCustom();
        host.bar->GetControls()->Add(loaded);
        EXPECT_EQ(-1, LoadArchiveBytes(bytes, [&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            loaded->DoPropExchange(&px);
        }));
        EXPECT_EQ(int(kHostedId), loaded->GetControlId());
        EXPECT_EQ(CRect(2, 3, 4, 5), loaded->GetBorders());
        EXPECT_EQ(CSize(100, 20), loaded->GetControlSize());
        EXPECT_EQ(remade, loaded->GetControl());
        host.Layout();
        if (c.remake)
        {
            EXPECT_EQ(host.bar->GetSafeHwnd(), ::GetParent(remade));
            EXPECT_EQ(CSize(106, 28), loaded->GetRect().Size());
        }
        host.bar->GetControls()->Remove(loaded);
    }
}

TEST(ControlCustomTest, StreamsNameTheClass)
{
    CRuntimeClass* runtimeClass = CRuntimeClass::FromName("CWVPControlCustom");
    ASSERT_NE(nullptr, runtimeClass);
    CObject* made = runtimeClass->CreateObject();
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWVPControlCustom)));
    EXPECT_EQ(WVP_CONTROLFLAG_NOMOVABLE, static_cast<CWVPControl*>(made)->GetFlags());
    static_cast<CWVPControl*>(made)->InternalRelease();
}
