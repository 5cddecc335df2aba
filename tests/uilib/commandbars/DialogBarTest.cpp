// Dialog bars: the size and caption strip for the client size, the hosted window fitted inside the
// borders, the caption's hit test, the resize edges of each dock position, and resize steps that
// keep the docked and floating sizes apart and never go below the 50 x 50 minimum.
#include "RwTest.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/DialogBar.h"
#include "uilib/commandbars/PaintManager.h"

#include <memory>

namespace
{
// A frame with a manager and one dialog bar hosting an edit field.
struct DialogHost
{
    explicit DialogHost(int position = wvpBarTop)
    {
        frame = new CFrameWnd();
        frame->Create(nullptr, L"frame", WS_OVERLAPPEDWINDOW, CRect(40, 40, 840, 640));
        pane.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST);
        EXPECT_TRUE(manager.Create(frame));
        bar = static_cast<CWVPDialogBar*>(RUNTIME_CLASS(CWVPDialogBar)->CreateObject());
        bar->SetTitle(L"Properties");
        manager.AddCommandBar(bar);
        bar->SetVisible(TRUE);
        Place(position);
        child.CreateEx(0, L"EDIT", L"hosted", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 10, 10), bar, 0);
        bar->SetChild(&child);
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        Layout();
    }
    ~DialogHost()
    {
        manager.SetSite(nullptr);
        frame->DestroyWindow();
    }
    void Place(int position)
    {
        if (position == wvpBarFloating)
        {
            EXPECT_TRUE(manager.FloatCommandBar(bar));
            const CSize size = bar->CalcDynamicLayout(0, LM_HORZ | LM_COMMIT);
            bar->MoveWindow(CRect(CPoint(300, 200), size));
        }
        else
            EXPECT_TRUE(manager.DockCommandBarAt(bar, position));
        Layout();
    }
    void Layout()
    {
        frame->RecalcLayout();
    }
    CRect Window() const
    {
        CRect rc;
        bar->GetWindowRect(&rc);
        return rc;
    }
    CRect ChildInBar() const
    {
        CRect rc;
        child.GetWindowRect(&rc);
        bar->ScreenToClient(&rc);
        return rc;
    }
    LRESULT NcHit(CPoint pt) const
    {
        return ::SendMessageW(bar->GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    }
    CFrameWnd* frame;
    CWnd pane;
    CWVPCommandBarManager manager;
    CWVPDialogBar* bar;
    CWnd child;
};

int GripperHeight(CWVPDialogBar* bar)
{
    CClientDC dc(bar);
    return bar->GetPaintManager()->DrawDialogBarGripper(&dc, bar, FALSE).cy;
}
} // namespace

TEST(DialogBarTest, CaptionStripAndHostedWindowFollowTheClientSize)
{
    DialogHost host;
    CWVPDialogBar* bar = host.bar;
    EXPECT_TRUE(bar->IsDialogBar());
    EXPECT_FALSE(bar->IsCustomizable());
    const int gripper = GripperHeight(bar);
    ASSERT_GT(gripper, 16);
    // The default client is 200 x 200 inside borders of 3; the caption strip adds the gripper.
    EXPECT_EQ(CSize(206, 206 + gripper), host.Window().Size());
    EXPECT_EQ(3 + gripper, bar->GetCaptionHeight());
    EXPECT_EQ(CRect(3, 3 + gripper, 3, 3), bar->GetClientBorders());
    EXPECT_EQ(CRect(3, 3 + gripper, 203, 203 + gripper), host.ChildInBar());

    // The strip from the right: the hide button, then the caption control up to the gripper.
    const int y = 3 + gripper / 2 - 8;
    CWVPDialogBar::CControlButtonHide* hide = bar->GetCaptionHideButton();
    CWVPDialogBar::CControlCaptionPopup* caption = bar->GetCaptionControl();
    ASSERT_NE(nullptr, hide);
    ASSERT_NE(nullptr, caption);
    EXPECT_EQ(CRect(187, y, 203, y + 16), hide->GetRect());
    EXPECT_EQ(CRect(3 + 6, y, 187, y + 16), caption->GetRect());
    EXPECT_TRUE(hide->IsTemporary());
    EXPECT_TRUE(caption->IsTemporary());
    EXPECT_EQ(int(WVP_ID_DIALOGBAR_CAPTION), caption->GetID());
    // An empty caption text shows the title; an empty popup bar gives no triangle.
    EXPECT_EQ(CString(L"Properties"), caption->GetCaption());
    EXPECT_FALSE(caption->HasPopup());
    EXPECT_TRUE(caption->OnSetPopup(TRUE));
    bar->SetCaption(L"Layer options");
    bar->GetCaptionPopupBar()->GetControls()->AddByType(wvpControlButton, 501);
    bar->CalcDockingLayout(32000, LM_HORZ | LM_HORZDOCK);
    EXPECT_EQ(CString(L"Layer options"), caption->GetCaption());
    EXPECT_TRUE(caption->HasPopup());

    // A bar that cannot be closed keeps its hide button, hidden.
    bar->SetCloseable(FALSE);
    bar->CalcDockingLayout(32000, LM_HORZ | LM_HORZDOCK);
    EXPECT_EQ(hide, bar->GetCaptionHideButton());
    EXPECT_FALSE(hide->IsVisible());

    // The hit test reports the caption strip only.
    const CRect rc = host.Window();
    EXPECT_EQ(1, bar->HitTestBar(CPoint(rc.left + 20, rc.top + 5)));
    EXPECT_EQ(-2, bar->HitTestBar(CPoint(rc.left + 20, rc.top + bar->GetCaptionHeight() + 5)));

    // Without a caption: no strip, no caption height, nothing of the strip laid out or hit.
    bar->ShowCaption(FALSE);
    host.Layout();
    EXPECT_EQ(0, bar->GetCaptionHeight());
    EXPECT_EQ(CSize(206, 206), host.Window().Size());
    EXPECT_FALSE(caption->IsVisible());
    EXPECT_EQ(CRect(3, 3, 203, 203), host.ChildInBar());
    const CRect flat = host.Window();
    for (int dy = 0; dy < flat.Height(); dy += 7)
        EXPECT_NE(1, bar->HitTestBar(CPoint(flat.left + 20, flat.top + dy))) << dy;
}

TEST(DialogBarTest, ResizeEdgesOfEachPlace)
{
    enum Spot
    {
        TopLeft,
        Top,
        TopRight,
        Left,
        Middle,
        Right,
        BottomLeft,
        Bottom,
        BottomRight
    };
    const struct
    {
        int position;
        BOOL stretched, resizable;
        Spot spot;
        LRESULT hit;
    } cases[] = {
        {wvpBarFloating, FALSE, TRUE, TopLeft, HTTOPLEFT},
        {wvpBarFloating, FALSE, TRUE, TopRight, HTTOPRIGHT},
        {wvpBarFloating, FALSE, TRUE, BottomLeft, HTBOTTOMLEFT},
        {wvpBarFloating, FALSE, TRUE, BottomRight, HTBOTTOMRIGHT},
        {wvpBarFloating, FALSE, TRUE, Top, HTTOP},
        {wvpBarFloating, FALSE, TRUE, Bottom, HTBOTTOM},
        {wvpBarFloating, FALSE, TRUE, Left, HTLEFT},
        {wvpBarFloating, FALSE, TRUE, Right, HTRIGHT},
        {wvpBarFloating, FALSE, TRUE, Middle, HTCLIENT},
        {wvpBarBottom, FALSE, TRUE, Top, HTTOP},
        {wvpBarBottom, FALSE, TRUE, Right, HTRIGHT},
        {wvpBarBottom, FALSE, TRUE, Bottom, HTCLIENT},
        {wvpBarTop, FALSE, TRUE, Bottom, HTBOTTOM},
        {wvpBarTop, FALSE, TRUE, Right, HTRIGHT},
        {wvpBarTop, FALSE, TRUE, Top, HTCLIENT},
        {wvpBarTop, TRUE, TRUE, Right, HTCLIENT},
        {wvpBarLeft, FALSE, TRUE, Bottom, HTBOTTOM},
        {wvpBarLeft, TRUE, TRUE, Bottom, HTCLIENT},
        {wvpBarLeft, FALSE, TRUE, Right, HTRIGHT},
        {wvpBarRight, FALSE, TRUE, Left, HTLEFT},
        {wvpBarRight, FALSE, TRUE, Right, HTCLIENT},
        {wvpBarTop, FALSE, FALSE, Bottom, HTCLIENT},
        {wvpBarTop, FALSE, FALSE, Right, HTCLIENT},
    };
    // One frame per place, its flags set for each case.
    std::unique_ptr<DialogHost> hosts[wvpBarFloating + 1];
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " stretched " << c.stretched << " resizable "
                                        << c.resizable << " spot " << int(c.spot));
        if (!hosts[c.position])
            hosts[c.position].reset(new DialogHost(c.position));
        DialogHost& host = *hosts[c.position];
        const DWORD flags = host.bar->GetFlags() & ~WVP_BARFLAG_STRETCHED;
        host.bar->SetFlags(c.stretched ? flags | WVP_BARFLAG_STRETCHED : flags);
        host.bar->SetResizable(c.resizable);
        const CRect rc = host.Window();
        const int xs[] = {rc.left + 1, rc.CenterPoint().x, rc.right - 2};
        const int ys[] = {rc.top + 1, rc.top + 60, rc.bottom - 2};
        const CPoint pt(xs[c.spot % 3], ys[c.spot / 3]);
        EXPECT_EQ(c.hit, host.NcHit(pt));
    }
}

TEST(DialogBarTest, ResizeStepsKeepTheMinimumAndTheirOwnState)
{
    // Floating: the floating client size follows, the window takes the rectangle; a step below
    // 50 x 50 changes nothing.
    {
        DialogHost host(wvpBarFloating);
        CWVPDialogBar* bar = host.bar;
        const CRect start = host.Window();
        const int captionHeight = bar->GetCaptionHeight();
        const CRect bigger(start.left, start.top, start.left + 300, start.top + 260);
        bar->OnResize(bigger, HTBOTTOMRIGHT);
        EXPECT_EQ(bigger, host.Window());
        EXPECT_EQ(CSize(294, 260 - captionHeight - 3), bar->GetFloatingSize());
        EXPECT_EQ(CSize(200, 200), bar->GetDockedSize());
        EXPECT_EQ(CRect(3, captionHeight, 297, 257), host.ChildInBar());
        const struct
        {
            int width, height;
        } tooSmall[] = {{49, 200}, {200, 49}, {10, 10}};
        for (const auto& s : tooSmall)
        {
            bar->OnResize(CRect(bigger.TopLeft(), CSize(s.width, s.height)), HTBOTTOMRIGHT);
            EXPECT_EQ(bigger, host.Window()) << s.width << "x" << s.height;
            EXPECT_EQ(CSize(294, 260 - captionHeight - 3), bar->GetFloatingSize());
        }
        // Exactly the minimum is taken.
        bar->OnResize(CRect(bigger.TopLeft(), CSize(50, 50)), HTBOTTOMRIGHT);
        EXPECT_EQ(CSize(50, 50), host.Window().Size());
    }
    // Docked: a side edge sets only the docked width, another edge only the docked height; the
    // floating size stays.
    {
        DialogHost host(wvpBarTop);
        CWVPDialogBar* bar = host.bar;
        const CRect start = host.Window();
        bar->OnResize(CRect(start.left, start.top, start.left + 320, start.bottom + 80), HTRIGHT);
        host.Layout();
        EXPECT_EQ(CSize(314, 200), bar->GetDockedSize());
        EXPECT_EQ(CSize(320, start.Height()), host.Window().Size());
        bar->OnResize(CRect(start.left, start.top, start.left + 100, start.bottom + 80), HTBOTTOM);
        host.Layout();
        EXPECT_EQ(CSize(314, 280), bar->GetDockedSize());
        EXPECT_EQ(CSize(320, start.Height() + 80), host.Window().Size());
        EXPECT_EQ(CSize(200, 200), bar->GetFloatingSize());
        bar->OnResize(CRect(start.left, start.top, start.left + 40, start.bottom), HTRIGHT);
        EXPECT_EQ(CSize(314, 280), bar->GetDockedSize());
    }
}

TEST(DialogBarTest, StreamsNameTheClass)
{
    CRuntimeClass* runtimeClass = CRuntimeClass::FromName("CWVPDialogBar");
    ASSERT_NE(nullptr, runtimeClass);
    CObject* made = runtimeClass->CreateObject();
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWVPDialogBar)));
    CWVPDialogBar* bar = static_cast<CWVPDialogBar*>(made);
    EXPECT_EQ(CSize(50, 50), bar->GetMinimumSize());
    bar->InternalRelease();
}
