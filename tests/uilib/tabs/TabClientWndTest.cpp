// The MDI tab workspace on a real MDI frame, with and without a skin on the frame: children as
// tabs that fill their group's page, activation and closing, children destroyed by any route,
// the workspace commands, the drop zones of a dragged tab, and groups that go with their last tab.
#include "RwTest.h"
#include "WideText.h"
#include "SkinMdiFrame.h"
#include "TabStrip.h"
#include "ImportSlot.h"
#include "platform/mfc/MDIChildWnd.h"
#include "platform/mfc/MDIFrameWnd.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlWorkspaceActions.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/tabs/TabClientWnd.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinObjectMDIClient.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Workspace = CWVPTabClientWnd::CWorkspace;

std::string Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return std::string(CStringA(text).GetString());
}

CRect PlaceInClient(HWND child, HWND client)
{
    CRect rc;
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The frame, with a skin loaded before it is made (a skin name) or none (an empty name).
class TabClientWndTest : public ::testing::TestWithParam<rwtest::WideParam>
{
  protected:
    void SetUp() override
    {
        if (*GetParam())
        {
            skin.reset(new CWVPSkinManager());
            skin->GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
            ASSERT_TRUE(skin->LoadSkin(nullptr, GetParam()));
        }
        frame.reset(new rwtest::SkinMdiFrame);
        ASSERT_NE(nullptr, frame->client());
    }
    void TearDown() override
    {
        client.reset();
        frame.reset();
        skin.reset();
    }
    // Children "Doc 1" .. "Doc n", then the workspace on the client, grouping on.
    void Attach(int children)
    {
        for (int i = 0; i < children; ++i)
            docs.push_back(frame->AddChild(rwtest::DocTitle(i + 1), 10 * i, 10 * i, 200, 150));
        client.reset(new CWVPTabClientWnd());
        CWVPTabPaintManager* paint = new CWVPTabPaintManager();
        paint->SetAppearanceSet(new tabtest::FaceSet());
        client->SetPaintManager(paint);
        ASSERT_TRUE(client->AttachToClient(frame->hwnd(), frame->client(), TRUE));
        rwtest::SkinMdiFrame::Pump();
        // The skin keeps its own hold on the client under the workspace.
        if (skin)
            ASSERT_NE(nullptr, dynamic_cast<CWVPSkinObjectMDIClient*>(skin->Lookup(frame->client())));
    }
    Workspace* GroupOf(HWND child) const
    {
        CWVPTabManagerItem* item = client->FindItemByWindow(child);
        return item ? static_cast<Workspace*>(item->GetTabManager()) : nullptr;
    }
    void Activate(HWND child)
    {
        ::SendMessageW(frame->client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        rwtest::SkinMdiFrame::Pump();
    }
    // The child each group shows (its selected one, on top of the others) stands on the group's
    // page, and no other sticks out of it: each lies wholly under the shown one or is shrunk to
    // nothing until it comes up.
    void ExpectChildrenOnTheirPages() const
    {
        for (int g = 0; g < client->GetWorkspaceCount(); ++g)
        {
            Workspace* workspace = client->GetWorkspace(g);
            CWVPTabManagerItem* selected = workspace->GetSelectedItem();
            if (workspace->GetItemCount() > 0)
                ASSERT_NE(nullptr, selected) << "group " << g;
            for (HWND above = ::GetWindow(frame->client(), GW_CHILD); selected && above != selected->GetHandle();
                 above = ::GetWindow(above, GW_HWNDNEXT))
                ASSERT_NE(workspace, GroupOf(above)) << "group " << g << ": a child above the selected one";
            for (int i = 0; i < workspace->GetItemCount(); ++i)
            {
                HWND child = workspace->GetItem(i)->GetHandle();
                const CRect place = PlaceInClient(child, frame->client());
                if (workspace->GetItem(i) == selected)
                    EXPECT_EQ(workspace->m_rcClient, place) << "group " << g << " item " << i << " (shown)";
                CRect under;
                under.IntersectRect(place, workspace->m_rcClient);
                EXPECT_TRUE(place.IsRectEmpty() || under == place)
                    << "group " << g << " item " << i << " sticks out of the page at " << place.left << "," << place.top
                    << " " << place.Width() << "x" << place.Height();
            }
        }
    }
    // The body of CascadedChildrenCostWhatTheShownChildrenCost in the frame made last.
    void ExpectShownChildrenCost();
    COLORREF PixelAt(CPoint point) const
    {
        ::UpdateWindow(frame->client());
        HDC dc = ::GetDC(frame->client());
        const COLORREF color = ::GetPixel(dc, point.x, point.y);
        ::ReleaseDC(frame->client(), dc);
        return color;
    }

    std::unique_ptr<CWVPSkinManager> skin;
    std::unique_ptr<rwtest::SkinMdiFrame> frame;
    std::unique_ptr<CWVPTabClientWnd> client;
    std::vector<HWND> docs;
};

TEST_P(TabClientWndTest, ChildrenBecomeTabsOnOnePageAndGetTheirFramesBack)
{
    Attach(3);
    ASSERT_EQ(1, client->GetWorkspaceCount());
    Workspace* group = client->GetWorkspace(0);
    ASSERT_EQ(3, group->GetItemCount());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(docs[i], group->GetItem(i)->GetHandle());
        EXPECT_EQ(CString(rwtest::DocTitle(i + 1)), group->GetItem(i)->GetCaption());
    }
    // The child the page shows has given up its caption; the others give it up as they come up.
    EXPECT_EQ(0, ::GetWindowLongPtrW(group->GetSelectedItem()->GetHandle(), GWL_STYLE) & WS_CAPTION);
    CRect area;
    ::GetClientRect(frame->client(), &area);
    EXPECT_EQ(area, group->m_rcControl);
    EXPECT_FALSE(group->m_rcHeaderRect.IsRectEmpty());
    EXPECT_LE(group->m_rcHeaderRect.bottom, group->m_rcClient.top);
    ExpectChildrenOnTheirPages();
    // A new child joins the group; its caption follows its window text.
    HWND fourth = frame->AddChild(L"Doc 4", 0, 0, 100, 100);
    ASSERT_EQ(4, group->GetItemCount());
    ::SetWindowTextW(fourth, L"Renamed");
    EXPECT_EQ(CString(L"Renamed"), client->FindItemByWindow(fourth)->GetCaption());
    ExpectChildrenOnTheirPages();
    // The strip is painted over the client's background.
    const CRect tab = group->GetItem(0)->GetRect();
    EXPECT_NE(::GetSysColor(COLOR_APPWORKSPACE), PixelAt(tab.CenterPoint()));
    client->DetachFromClient();
    EXPECT_EQ(0, client->GetWorkspaceCount());
    for (HWND doc : docs)
        EXPECT_EQ(WS_CAPTION, ::GetWindowLongPtrW(doc, GWL_STYLE) & WS_CAPTION);
}

TEST_P(TabClientWndTest, ActivatingAChildSelectsItsTabAndClickingATabActivatesItsChild)
{
    Attach(3);
    Workspace* group = client->GetWorkspace(0);
    for (int i : {0, 2, 1})
    {
        Activate(docs[i]);
        EXPECT_EQ(docs[i], group->GetSelectedItem()->GetHandle());
    }
    // A click (press and release) on the first tab.
    const CPoint at = group->GetItem(0)->GetRect().CenterPoint();
    ::PostMessageW(frame->client(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageW(frame->client(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    ASSERT_TRUE(rwtest::SkinGallery::PumpUntil([&] { return client->GetActiveMDIChild() == docs[0]; }));
    EXPECT_EQ(docs[0], group->GetSelectedItem()->GetHandle());
    EXPECT_EQ(client->GetWorkspace(0), client->GetActiveWorkspace());
}

TEST_P(TabClientWndTest, AChildClosedOrDestroyedAnyWayLosesItsTabAtOnce)
{
    struct Route
    {
        const char* name;
        std::function<void(CWVPTabClientWnd*, HWND, HWND)> close;
    };
    const Route routes[] = {
        {"close button of its tab",
         [](CWVPTabClientWnd* tabs, HWND child, HWND) {
             CWVPTabManagerItem* item = tabs->FindItemByWindow(child);
             Workspace* group = static_cast<Workspace*>(item->GetTabManager());
             group->SetSelectedItem(item);
             group->OnNavigateButtonClick(group->GetNavigateButton(WVP_TAB_NAVIGATE_CLOSE));
         }},
        {"WM_CLOSE", [](CWVPTabClientWnd*, HWND child, HWND) { ::SendMessageW(child, WM_CLOSE, 0, 0); }},
        {"WM_MDIDESTROY", [](CWVPTabClientWnd*, HWND child,
                             HWND mdi) { ::SendMessageW(mdi, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0); }},
        {"DestroyWindow", [](CWVPTabClientWnd*, HWND child, HWND) { ::DestroyWindow(child); }},
    };
    Attach(5);
    Workspace* group = client->GetWorkspace(0);
    int left = 5;
    for (const Route& route : routes)
    {
        SCOPED_TRACE(route.name);
        HWND victim = docs[5 - left];
        const CRect place = client->FindItemByWindow(victim)->GetRect();
        route.close(client.get(), victim, frame->client());
        // At once: no message pumped yet.
        EXPECT_FALSE(::IsWindow(victim));
        EXPECT_EQ(nullptr, client->FindItemByWindow(victim));
        --left;
        ASSERT_EQ(left, group->GetItemCount());
        // A later paint and click find only living children.
        ::InvalidateRect(frame->client(), nullptr, FALSE);
        ::UpdateWindow(frame->client());
        ::PostMessageW(frame->client(), WM_LBUTTONDOWN, MK_LBUTTON,
                       MAKELPARAM(place.CenterPoint().x, place.CenterPoint().y));
        ::PostMessageW(frame->client(), WM_LBUTTONUP, 0, MAKELPARAM(place.CenterPoint().x, place.CenterPoint().y));
        rwtest::SkinGallery::PumpUntil([&] { return ::GetCapture() == nullptr; });
        rwtest::SkinGallery::Pump();
        for (int i = 0; i < group->GetItemCount(); ++i)
            EXPECT_TRUE(::IsWindow(group->GetItem(i)->GetHandle()));
        ASSERT_NE(nullptr, group->GetSelectedItem());
        EXPECT_TRUE(::IsWindow(group->GetSelectedItem()->GetHandle()));
    }
}

TEST_P(TabClientWndTest, WorkspaceCommandsActOnTheActiveChildsGroup)
{
    Attach(3);
    struct Case
    {
        int command;
        int activeDoc;      // the child made active first
        bool enabledBefore; // the command's state before it runs
        int groups;         // groups afterwards
        int groupOfActive;  // index of the active child's group afterwards
        BOOL stacked;       // the groups' direction afterwards
    };
    const Case cases[] = {
        // One group of three: no previous or next group; a new group to the right.
        {WVP_ID_WORKSPACE_MOVEPREVIOUS, 2, false, 1, 0, FALSE},
        {WVP_ID_WORKSPACE_MOVENEXT, 2, false, 1, 0, FALSE},
        {WVP_ID_WORKSPACE_NEWVERTICAL, 2, true, 2, 1, FALSE},
        // Side by side: no group below; the second group's only tab cannot split it.
        {WVP_ID_WORKSPACE_NEWHORIZONTAL, 0, false, 2, 0, FALSE},
        {WVP_ID_WORKSPACE_NEWVERTICAL, 2, false, 2, 1, FALSE},
        // Doc 1 moves to the next group, Doc 3 back to the first, which empties the second.
        {WVP_ID_WORKSPACE_MOVENEXT, 0, true, 2, 1, FALSE},
        {WVP_ID_WORKSPACE_MOVEPREVIOUS, 2, true, 2, 0, FALSE},
        {WVP_ID_WORKSPACE_MOVEPREVIOUS, 0, true, 1, 0, FALSE},
        // A new group below.
        {WVP_ID_WORKSPACE_NEWHORIZONTAL, 1, true, 2, 1, TRUE},
    };
    for (const Case& c : cases)
    {
        const std::string text = Text(c.command);
        ASSERT_FALSE(text.empty());
        SCOPED_TRACE(text + " with Doc " + std::to_string(c.activeDoc + 1) + " active");
        Activate(docs[c.activeDoc]);
        EXPECT_EQ(c.enabledBefore, bool(client->IsWorkspaceCommandEnabled(c.command, nullptr)));
        ::SendMessageW(frame->client(), WM_COMMAND, c.command, 0);
        rwtest::SkinGallery::Pump();
        ASSERT_EQ(c.groups, client->GetWorkspaceCount());
        EXPECT_EQ(c.groupOfActive, client->FindWorkspaceIndex(GroupOf(docs[c.activeDoc])));
        EXPECT_EQ(GroupOf(docs[c.activeDoc]), client->GetActiveWorkspace());
        EXPECT_EQ(docs[c.activeDoc], GroupOf(docs[c.activeDoc])->GetSelectedItem()->GetHandle());
        EXPECT_EQ(c.stacked, client->IsHorizontalSplit());
        ExpectChildrenOnTheirPages();
        // The groups tile the client with one splitter between two.
        CRect area;
        ::GetClientRect(frame->client(), &area);
        for (int g = 0; g + 1 < client->GetWorkspaceCount(); ++g)
        {
            const CRect a = client->GetWorkspace(g)->m_rcControl, b = client->GetWorkspace(g + 1)->m_rcControl;
            const CRect splitter = client->GetSplitterRect(g);
            if (c.stacked)
                EXPECT_TRUE(a.bottom == splitter.top && splitter.bottom == b.top && b.bottom == area.bottom);
            else
                EXPECT_TRUE(a.right == splitter.left && splitter.right == b.left && b.right == area.right);
            EXPECT_EQ(client->GetSplitterSize(), c.stacked ? splitter.Height() : splitter.Width());
        }
    }
    EXPECT_FALSE(Text(WVP_ID_WORKSPACE_CANCEL).empty());
}

TEST_P(TabClientWndTest, DropZonesLieWithin29PixelsOfAGroupsBottomOrRightEdge)
{
    Attach(3);
    Workspace* first = client->GetWorkspace(0);
    CWVPTabManagerItem* dragged = first->GetItem(0);
    struct Zone
    {
        const char* name;
        std::function<CPoint(const CRect&)> at;
        int kind;
    };
    auto check = [&](const Zone& zone, Workspace* group, CWVPTabManagerItem* item) {
        SCOPED_TRACE(zone.name);
        const CPoint point = zone.at(group->m_rcControl);
        client->UpdateDropTarget(point.x, point.y, item);
        EXPECT_EQ(zone.kind, client->GetDropKind());
        CRect expected(0, 0, 0, 0);
        const CRect rc = group->m_rcControl;
        if (zone.kind == wvpTabDropBelow)
            expected = CRect(rc.left, (rc.top + rc.bottom) / 2, rc.right, rc.bottom);
        else if (zone.kind == wvpTabDropRight)
            expected = CRect((rc.left + rc.right) / 2, rc.top, rc.right, rc.bottom);
        else if (zone.kind == wvpTabDropHeader)
            expected = group->m_rcClient;
        EXPECT_EQ(expected, client->GetFeedbackRect());
        EXPECT_EQ(zone.kind >= wvpTabDropHeader ? group : nullptr, client->GetDropTarget());
    };
    // One group of three tabs.
    const Zone one[] = {
        {"29 above the bottom", [](const CRect& rc) { return CPoint(rc.CenterPoint().x, rc.bottom - 29); },
         wvpTabDropBelow},
        {"30 above the bottom", [](const CRect& rc) { return CPoint(rc.CenterPoint().x, rc.bottom - 30); },
         wvpTabDropClient},
        {"1 above the bottom", [](const CRect& rc) { return CPoint(rc.CenterPoint().x, rc.bottom - 1); },
         wvpTabDropBelow},
        {"29 left of the right", [](const CRect& rc) { return CPoint(rc.right - 29, rc.CenterPoint().y); },
         wvpTabDropRight},
        {"30 left of the right", [](const CRect& rc) { return CPoint(rc.right - 30, rc.CenterPoint().y); },
         wvpTabDropClient},
        {"on the strip", [&](const CRect&) { return first->m_rcHeaderRect.CenterPoint(); }, wvpTabDropHeader},
        {"outside the client", [](const CRect& rc) { return CPoint(rc.right + 5, rc.CenterPoint().y); },
         wvpTabDropNone},
    };
    for (const Zone& zone : one)
        check(zone, first, dragged);

    // Side by side: the single tab of the right group cannot split it, and no group offers a zone
    // below; the right group's strip still takes a tab.
    Activate(docs[2]);
    ASSERT_TRUE(client->ExecuteWorkspaceCommand(WVP_ID_WORKSPACE_NEWVERTICAL));
    Workspace* second = client->GetWorkspace(1);
    CWVPTabManagerItem* single = second->GetItem(0);
    const Zone sideBySide[] = {
        {"right edge of its own group", [](const CRect& rc) { return CPoint(rc.right - 10, rc.CenterPoint().y); },
         wvpTabDropClient},
        {"bottom of its own group", [](const CRect& rc) { return CPoint(rc.left + 5, rc.bottom - 10); },
         wvpTabDropClient},
    };
    for (const Zone& zone : sideBySide)
        check(zone, second, single);
    const Zone intoFirst[] = {
        {"bottom of the other group", [](const CRect& rc) { return CPoint(rc.left + 5, rc.bottom - 10); },
         wvpTabDropClient},
        {"right edge of the other group", [](const CRect& rc) { return CPoint(rc.right - 10, rc.CenterPoint().y); },
         wvpTabDropRight},
        {"strip of the other group", [&](const CRect&) { return first->m_rcHeaderRect.CenterPoint(); },
         wvpTabDropHeader},
    };
    for (const Zone& zone : intoFirst)
        check(zone, first, single);
}

TEST_P(TabClientWndTest, LastTabOfAGroupTakesTheGroupAlongAndNoTabLeavesAnEmptyClient)
{
    Attach(3);
    Workspace* first = client->GetWorkspace(0);
    CWVPTabManagerItem* moved = client->FindItemByWindow(docs[2]);
    const COLORREF color = moved->GetRawColor();
    client->MoveItemToWorkspace(moved, first, wvpTabDropRight);
    ASSERT_EQ(2, client->GetWorkspaceCount());
    EXPECT_EQ(color, moved->GetRawColor()) << "a moved tab keeps its colour";
    const CRect splitter = client->GetSplitterRect(0);
    ASSERT_FALSE(splitter.IsRectEmpty());
    EXPECT_EQ(::GetSysColor(COLOR_3DFACE), PixelAt(splitter.CenterPoint()));
    ::SendMessageW(docs[2], WM_CLOSE, 0, 0);
    ASSERT_EQ(1, client->GetWorkspaceCount());
    EXPECT_TRUE(client->GetSplitterRect(0).IsRectEmpty());
    CRect area;
    ::GetClientRect(frame->client(), &area);
    EXPECT_EQ(area, client->GetWorkspace(0)->m_rcControl);
    ExpectChildrenOnTheirPages();
    for (HWND doc : {docs[0], docs[1]})
        ::SendMessageW(doc, WM_CLOSE, 0, 0);
    ASSERT_EQ(1, client->GetWorkspaceCount());
    EXPECT_EQ(0, client->GetWorkspace(0)->GetItemCount());
    EXPECT_EQ(nullptr, ::GetWindow(frame->client(), GW_CHILD));
    EXPECT_EQ(::GetSysColor(COLOR_APPWORKSPACE), PixelAt(area.CenterPoint()));
    EXPECT_EQ(::GetSysColor(COLOR_APPWORKSPACE), PixelAt(CPoint(area.left + 20, area.top + 5)));
    // A click on the empty client finds nothing.
    ::SendMessageW(frame->client(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    EXPECT_EQ(nullptr, ::GetCapture());
}

// A workspace that counts the layouts of its groups.
class CountingClient : public CWVPTabClientWnd
{
  public:
    void Reposition() override
    {
        if (!IsLocked() && GetSafeHwnd())
            ++layouts;
        CWVPTabClientWnd::Reposition();
    }
    int layouts = 0;
};

// The workspace attached to a client that has many children already lays the groups out once, not
// once per child (which made attaching take time growing with their square); every child gets its
// tab in z-order, oldest first, stands on the page, and is found by its window.
TEST_P(TabClientWndTest, ChildrenFoundAtAttachAreLaidOutOnce)
{
    const int count = 150;
    for (int i = 0; i < count; ++i)
        docs.push_back(frame->AddChild(rwtest::DocTitle(i + 1), 0, 0, 200, 150));
    CountingClient* counting = new CountingClient();
    client.reset(counting);
    CWVPTabPaintManager* paint = new CWVPTabPaintManager();
    paint->SetAppearanceSet(new tabtest::FaceSet());
    counting->SetPaintManager(paint);
    const int before = counting->layouts;
    ASSERT_TRUE(counting->AttachToClient(frame->hwnd(), frame->client(), TRUE));
    EXPECT_LE(counting->layouts - before, 2) << "layouts while attaching";
    rwtest::SkinMdiFrame::Pump();
    ASSERT_EQ(1, client->GetWorkspaceCount());
    Workspace* group = client->GetWorkspace(0);
    ASSERT_EQ(count, group->GetItemCount());
    // The shown child's frame is recalculated without the caption it gave up; the others give
    // theirs up as they come up.
    EXPECT_EQ(0, ::GetWindowLongPtrW(group->GetSelectedItem()->GetHandle(), GWL_STYLE) & WS_CAPTION);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(docs[i], group->GetItem(i)->GetHandle()) << "tab " << i;
        EXPECT_EQ(group->GetItem(i), client->FindItemByWindow(docs[i])) << "tab " << i;
        EXPECT_EQ(group->GetItem(i), group->FindItemByWindow(docs[i])) << "tab " << i;
    }
    ExpectChildrenOnTheirPages();
    // A child that comes up fills the page with its client area (its frame was recalculated).
    for (HWND raised : {docs[0], docs[count / 3]})
    {
        Activate(raised);
        CRect inside;
        ::GetClientRect(raised, &inside);
        EXPECT_EQ(group->m_rcClient.Size(), inside.Size());
        ExpectChildrenOnTheirPages();
    }
    // A child destroyed is found no more; its window is no tab's.
    HWND gone = docs[count / 2];
    ::DestroyWindow(gone);
    EXPECT_EQ(nullptr, client->FindItemByWindow(gone));
    EXPECT_EQ(count - 1, group->GetItemCount());
    EXPECT_EQ(nullptr, client->FindItemByWindow(frame->client()));
    client->DetachFromClient();
    EXPECT_EQ(nullptr, client->FindItemByWindow(docs[0]));
}

// The paints each child received.
std::map<HWND, int>& Paints()
{
    static std::map<HWND, int> paints;
    return paints;
}

LRESULT CALLBACK CountPaints(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_PAINT)
        ++Paints()[hwnd];
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// The captions that were drawn inactive while the client showed.
int& DeactivatedWhileShown()
{
    static int count = 0;
    return count;
}

LRESULT CALLBACK CountDeactivations(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_NCACTIVATE && !wParam && ::IsWindowVisible(::GetParent(hwnd)))
        ++DeactivatedWhileShown();
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// Children created one after another without a turn of the message loop lay the groups out once,
// at the next one, not once each (which made creating many take time growing with their square),
// and beyond the first few they are created with the client's drawing off, each child before
// them deactivated unseen (with a skin, 2,000 of them took 15 s to create and 14 s more for their
// frame to show); then every child stands on its group's page, the newest is the selected tab and
// the client shows again, painted with the child on top.
TEST_P(TabClientWndTest, ChildrenCreatedTogetherAreLaidOutOnce)
{
    Attach(1);
    CountingClient* counting = new CountingClient();
    client->DetachFromClient();
    client.reset(counting);
    CWVPTabPaintManager* paint = new CWVPTabPaintManager();
    paint->SetAppearanceSet(new tabtest::FaceSet());
    counting->SetPaintManager(paint);
    ASSERT_TRUE(counting->AttachToClient(frame->hwnd(), frame->client(), TRUE));
    rwtest::SkinMdiFrame::Pump();
    const int count = 200;
    const int before = counting->layouts;
    HWND last = nullptr;
    std::vector<HWND> created;
    DeactivatedWhileShown() = 0;
    for (int i = 0; i < count; ++i)
    {
        MDICREATESTRUCTW create = {};
        create.szClass = L"RwSkinMdiChild";
        create.szTitle = L"Doc";
        create.hOwner = ::GetModuleHandleW(nullptr);
        create.cx = 200;
        create.cy = 150;
        create.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        last =
            reinterpret_cast<HWND>(::SendMessageW(frame->client(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
        ASSERT_NE(nullptr, last);
        ::SetWindowSubclass(last, &CountDeactivations, 3, 0);
        ::SetWindowSubclass(last, &CountPaints, 4, 0);
        created.push_back(last);
    }
    EXPECT_LE(counting->layouts - before, 2) << "layouts while creating";
    EXPECT_LE(DeactivatedWhileShown(), 5) << "children deactivated with the client shown";
    Paints().clear();
    rwtest::SkinMdiFrame::Pump();
    EXPECT_LE(counting->layouts - before, 4) << "layouts once the loop has turned";
    EXPECT_TRUE(::IsWindowVisible(frame->client()));
    EXPECT_GE(Paints()[last], 1) << "the child on top painted";
    for (HWND child : created)
    {
        ::RemoveWindowSubclass(child, &CountDeactivations, 3);
        ::RemoveWindowSubclass(child, &CountPaints, 4);
    }
    Workspace* group = GroupOf(last);
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(count + 1, group->GetItemCount());
    EXPECT_EQ(client->FindItemByWindow(last), group->GetSelectedItem());
    ExpectChildrenOnTheirPages();
    client->DetachFromClient();
}

// Attaching to many children paints only the child the group's page shows: the ones beneath it are
// moved without repainting (the window system repainted every one for each move, which held the
// thread for seconds with a thousand children); one that comes up later paints then.
TEST_P(TabClientWndTest, AttachingPaintsOnlyTheChildThePageShows)
{
    const int count = 40;
    for (int i = 0; i < count; ++i)
    {
        docs.push_back(frame->AddChild(rwtest::DocTitle(i + 1), 10 * (i % 8), 10 * (i % 8), 200, 150));
        ::SetWindowSubclass(docs.back(), &CountPaints, 1, 0);
    }
    rwtest::SkinMdiFrame::Pump();
    Paints().clear();
    client.reset(new CWVPTabClientWnd());
    CWVPTabPaintManager* paint = new CWVPTabPaintManager();
    paint->SetAppearanceSet(new tabtest::FaceSet());
    client->SetPaintManager(paint);
    ASSERT_TRUE(client->AttachToClient(frame->hwnd(), frame->client(), TRUE));
    rwtest::SkinMdiFrame::Pump();
    ExpectChildrenOnTheirPages();
    ASSERT_EQ(1, client->GetWorkspaceCount());
    HWND shown = client->GetWorkspace(0)->GetSelectedItem()->GetHandle();
    EXPECT_EQ(shown, ::GetWindow(frame->client(), GW_CHILD)) << "the selected child is on top";
    EXPECT_GE(Paints()[shown], 1) << "the child the page shows painted";
    // A skinned child's frame repaints what shows of it when its caption goes, before the layout.
    if (!skin)
    {
        int beneath = 0;
        for (HWND doc : docs)
            if (doc != shown)
                beneath += Paints()[doc];
        EXPECT_EQ(0, beneath) << "paints of the children beneath it";
    }

    HWND raised = docs[count / 2] != shown ? docs[count / 2] : docs[0];
    Activate(raised);
    EXPECT_GE(Paints()[raised], 1) << "a child that comes up paints";
    for (HWND doc : docs)
        ::RemoveWindowSubclass(doc, &CountPaints, 1);
    client->DetachFromClient();
}

// What reached the children while the client was shown: sizes and style changes, and every size.
struct ChildChanges
{
    int sizedWhileShown = 0;
    int restyledWhileShown = 0;
    int sized = 0;
};

ChildChanges& Changes()
{
    static ChildChanges changes;
    return changes;
}

LRESULT CALLBACK CountChanges(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    const BOOL shown = ::IsWindowVisible(::GetParent(hwnd));
    if (message == WM_WINDOWPOSCHANGED && !(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOSIZE))
    {
        ++Changes().sized;
        Changes().sizedWhileShown += shown;
    }
    if (message == WM_STYLECHANGED)
        Changes().restyledWhileShown += shown;
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// Attaching to many children and resizing the frame then moves and restyles them with the client's
// drawing off: the window system counts them hidden and works out no uncovered parts among the
// siblings for each (with a skin's reshaped frames, attaching to 2,000 children took 27 s and
// each resize 4 s). A resize moves only the child the page shows. Afterwards the client shows
// again, every child shown stands on its page and is painted, and one that comes up later too.
TEST_P(TabClientWndTest, ManyChildrenMoveAndChangeWithTheClientsDrawingOff)
{
    const int count = 40;
    for (int i = 0; i < count; ++i)
    {
        docs.push_back(frame->AddChild(rwtest::DocTitle(i + 1), 10 * (i % 8), 10 * (i % 8), 200, 150));
        ::SetWindowSubclass(docs.back(), &CountChanges, 1, 0);
        ::SetWindowSubclass(docs.back(), &CountPaints, 2, 0);
    }
    rwtest::SkinMdiFrame::Pump();
    Changes() = ChildChanges();
    client.reset(new CWVPTabClientWnd());
    CWVPTabPaintManager* paint = new CWVPTabPaintManager();
    paint->SetAppearanceSet(new tabtest::FaceSet());
    client->SetPaintManager(paint);
    ASSERT_TRUE(client->AttachToClient(frame->hwnd(), frame->client(), TRUE));
    rwtest::SkinMdiFrame::Pump();
    EXPECT_GE(Changes().sized, 1) << "children sized while attaching";
    EXPECT_EQ(0, Changes().sizedWhileShown) << "children sized with the client shown";
    EXPECT_EQ(0, Changes().restyledWhileShown) << "children restyled with the client shown";
    EXPECT_TRUE(::IsWindowVisible(frame->client()));
    ExpectChildrenOnTheirPages();

    for (const SIZE& size : {SIZE{rwtest::SkinMdiFrame::kWidth + 120, rwtest::SkinMdiFrame::kHeight + 80},
                             SIZE{rwtest::SkinMdiFrame::kWidth - 60, rwtest::SkinMdiFrame::kHeight - 40}})
    {
        Changes() = ChildChanges();
        Paints().clear();
        ::SetWindowPos(frame->hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        rwtest::SkinMdiFrame::Pump();
        // Only the child the page shows moves with the frame (each move costs time growing with
        // the siblings, and moving them all made a resize take seconds).
        EXPECT_EQ(1, Changes().sized) << "children sized with the frame";
        EXPECT_TRUE(::IsWindowVisible(frame->client()));
        ExpectChildrenOnTheirPages();
        HWND shown = client->GetWorkspace(0)->GetSelectedItem()->GetHandle();
        EXPECT_GE(Paints()[shown], 1) << "the child the page shows painted";
    }
    // A child that comes up after the resizes, by its tab, by the MDI client or by the keyboard's
    // next-window command, stands on its page as it shows.
    Workspace* group = client->GetWorkspace(0);
    const struct
    {
        const char* route;
        std::function<void()> raise;
    } routes[] = {
        {"its tab activated", [&] { group->ActivateItem(client->FindItemByWindow(docs[count / 2])); }},
        {"activated by the client", [&] { Activate(docs[3]); }},
        {"the next window", [&] { ::SendMessageW(frame->client(), WM_MDINEXT, 0, 0); }},
        {"the previous window", [&] { ::SendMessageW(frame->client(), WM_MDINEXT, 0, 1); }},
    };
    for (const auto& route : routes)
    {
        SCOPED_TRACE(route.route);
        HWND before = ::GetWindow(frame->client(), GW_CHILD);
        route.raise();
        rwtest::SkinMdiFrame::Pump();
        HWND top = ::GetWindow(frame->client(), GW_CHILD);
        EXPECT_NE(before, top) << "another child came up";
        EXPECT_EQ(group->m_rcClient, PlaceInClient(top, frame->client()));
        ExpectChildrenOnTheirPages();
    }
    // Given back, every child has a place of its own again, and gets it with the client's drawing
    // off (moved one by one with their repaints, 2,000 children took 13 s to be given back).
    Changes() = ChildChanges();
    Paints().clear();
    HWND top = ::GetWindow(frame->client(), GW_CHILD);
    client->DetachFromClient();
    EXPECT_GE(Changes().sized, 1) << "children given their places back";
    EXPECT_EQ(0, Changes().sizedWhileShown) << "children given their places with the client shown";
    EXPECT_TRUE(::IsWindowVisible(frame->client()));
    rwtest::SkinMdiFrame::Pump();
    EXPECT_GE(Paints()[top], 1) << "the child on top painted";
    for (HWND doc : docs)
        EXPECT_FALSE(PlaceInClient(doc, frame->client()).IsRectEmpty());
    for (HWND doc : docs)
    {
        ::RemoveWindowSubclass(doc, &CountChanges, 1);
        ::RemoveWindowSubclass(doc, &CountPaints, 2);
    }
}

// The window-system work each child received: style changes, moves or sizes (a frame
// recalculation counts as a move), and paints of its frame or its inside.
struct ChildWork
{
    std::map<HWND, int> restyled;
    std::map<HWND, int> moved;
    std::map<HWND, int> painted;
    int Restyled() const
    {
        return int(restyled.size());
    }
    int Moved() const
    {
        return int(moved.size());
    }
    int PaintedBeside(HWND shown) const
    {
        return int(painted.size()) - int(painted.count(shown));
    }
};

ChildWork& Work()
{
    static ChildWork work;
    return work;
}

LRESULT CALLBACK CountWork(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_STYLECHANGED && wParam == WPARAM(GWL_STYLE))
        ++Work().restyled[hwnd];
    if (message == WM_PAINT || message == WM_NCPAINT)
        ++Work().painted[hwnd];
    if (message == WM_WINDOWPOSCHANGED)
    {
        const UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
        if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) || (flags & SWP_FRAMECHANGED))
            ++Work().moved[hwnd];
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// Cascaded children are attached, resized and closed at the cost of the children shown, left to
// right and right to left: only the child the page shows gives up its caption and stands on the
// page, a child beneath it is moved at most once (shrunk to nothing where it sticks out of the
// page), a resize moves and paints the shown child, a close the one that comes up. Every child gave
// up its caption and was moved at attaching, and with a skin each reshaped and repainted its frame:
// 5,000 children took 5 s to attach, 3 s to resize. In a right-to-left frame, whose client and
// children a change of its width moves, every child beneath the shown one was repainted by each
// resize (6 s for four resizes with 1,000 under a skin); so was it in a frame built as a program
// builds it, whose class redraws it whole on a resize and whose tool bars wrap, moving the client
// (2 s for one resize with 1,000). A child that comes up later gives up its caption then, and every
// one gets it back when the workspace leaves.
TEST_P(TabClientWndTest, CascadedChildrenCostWhatTheShownChildrenCost)
{
    const struct
    {
        const char* frame;
        DWORD layout;
        bool bars;
    } frames[] = {
        {"left to right", 0, false},
        {"right to left", WS_EX_LAYOUTRTL, false},
        {"with bars, redrawn whole", 0, true},
    };
    for (const auto& variant : frames)
    {
        SCOPED_TRACE(variant.frame);
        client.reset();
        docs.clear();
        frame.reset();
        frame.reset(new rwtest::SkinMdiFrame(variant.layout, variant.bars));
        ExpectShownChildrenCost();
        if (HasFatalFailure())
            return;
    }
}

void TabClientWndTest::ExpectShownChildrenCost()
{
    const int count = 48;
    for (int i = 0; i < count; ++i)
    {
        docs.push_back(frame->AddChild(rwtest::DocTitle(i + 1), 22 * (i % 16), 22 * (i % 16), 200, 150));
        ::SetWindowSubclass(docs.back(), &CountWork, 3, 0);
    }
    rwtest::SkinMdiFrame::Pump();
    Work() = ChildWork();
    client.reset(new CWVPTabClientWnd());
    CWVPTabPaintManager* paint = new CWVPTabPaintManager();
    paint->SetAppearanceSet(new tabtest::FaceSet());
    client->SetPaintManager(paint);
    ASSERT_TRUE(client->AttachToClient(frame->hwnd(), frame->client(), TRUE));
    rwtest::SkinMdiFrame::Pump();
    ExpectChildrenOnTheirPages();
    Workspace* group = client->GetWorkspace(0);
    HWND shown = group->GetSelectedItem()->GetHandle();
    EXPECT_EQ(1, Work().Restyled()) << "children restyled while attaching";
    EXPECT_EQ(1, Work().restyled[shown]) << "the shown child restyled";
    EXPECT_FALSE(::GetWindowLongPtrW(shown, GWL_STYLE) & WS_CAPTION) << "the shown child's caption";
    // (The shown one's skinned frame is reshaped for its page, a move of its own.)
    for (const auto& entry : Work().moved)
        if (entry.first != shown)
            EXPECT_EQ(1, entry.second) << "moves of one child beneath while attaching";
    // A whole repaint of the frame and all its children, as a program may ask for after a resize,
    // paints the shown child and none beneath it: the window system invalidates children that their
    // siblings hide, and each child left with a place under the page was painted with its frame (the
    // first resize of a frame with 5,000 documents took seconds).
    const auto repaintWhole = [&]() {
        Work() = ChildWork();
        ::RedrawWindow(frame->hwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_EQ(0, Work().PaintedBeside(shown)) << "children beneath the shown one painted by a whole repaint";
        EXPECT_GE(Work().painted[shown], 1) << "the shown child painted by a whole repaint";
    };
    repaintWhole();

    // The frame grown, then shrunk.
    for (const SIZE& size : {SIZE{rwtest::SkinMdiFrame::kWidth + 160, rwtest::SkinMdiFrame::kHeight + 120},
                             SIZE{rwtest::SkinMdiFrame::kWidth, rwtest::SkinMdiFrame::kHeight}})
    {
        Work() = ChildWork();
        ::SetWindowPos(frame->hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        rwtest::SkinMdiFrame::Pump();
        ExpectChildrenOnTheirPages();
        EXPECT_EQ(0, Work().Restyled()) << "children restyled by a resize";
        EXPECT_EQ(1, Work().Moved()) << "children moved by a resize";
        EXPECT_GE(Work().moved[shown], 1) << "the shown child moved";
        EXPECT_EQ(0, Work().PaintedBeside(shown)) << "children beneath the shown one painted by a resize";
        EXPECT_GE(Work().painted[shown], 1) << "the shown child painted";
        repaintWhole();
    }

    // The shown child closed, again and again: the one that comes up gives up its caption and
    // stands on the page; no other is restyled or moved.
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        Work() = ChildWork();
        HWND closed = group->GetSelectedItem()->GetHandle();
        ::SendMessageW(frame->client(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(closed), 0);
        rwtest::SkinMdiFrame::Pump();
        Work().restyled.erase(closed);
        Work().moved.erase(closed);
        docs.erase(std::find(docs.begin(), docs.end(), closed));
        ASSERT_NE(nullptr, group->GetSelectedItem());
        HWND next = group->GetSelectedItem()->GetHandle();
        ExpectChildrenOnTheirPages();
        EXPECT_EQ(group->m_rcClient, PlaceInClient(next, frame->client()));
        EXPECT_FALSE(::GetWindowLongPtrW(next, GWL_STYLE) & WS_CAPTION) << "the caption of the child that came up";
        EXPECT_LE(Work().Restyled(), 1) << "children restyled by a close";
        EXPECT_LE(Work().Moved(), 1) << "children moved by a close";
        EXPECT_GE(Work().moved[next], 1) << "the child that came up moved";
    }

    // One beneath comes up by its tab, its caption gone, on the page.
    HWND raised = docs[docs.size() / 2];
    Work() = ChildWork();
    group->ActivateItem(client->FindItemByWindow(raised));
    rwtest::SkinMdiFrame::Pump();
    EXPECT_EQ(raised, ::GetWindow(frame->client(), GW_CHILD));
    EXPECT_EQ(group->m_rcClient, PlaceInClient(raised, frame->client()));
    EXPECT_FALSE(::GetWindowLongPtrW(raised, GWL_STYLE) & WS_CAPTION);
    EXPECT_LE(Work().Restyled(), 1);
    ExpectChildrenOnTheirPages();

    // Given back, every child has its caption and a place of its own again.
    client->DetachFromClient();
    for (HWND doc : docs)
    {
        EXPECT_TRUE((::GetWindowLongPtrW(doc, GWL_STYLE) & WS_CAPTION) == WS_CAPTION);
        EXPECT_FALSE(PlaceInClient(doc, frame->client()).IsRectEmpty());
        ::RemoveWindowSubclass(doc, &CountWork, 3);
    }
}

// The window properties read while the test ran: every GetPropW of the program's own code and of the
// common controls (whose window subclassing keeps its chain in a property).
int g_propertyReads = 0;
FARPROC g_realGetProp = nullptr;

HANDLE WINAPI CountingGetProp(HWND hwnd, LPCWSTR name)
{
    ++g_propertyReads;
    return reinterpret_cast<HANDLE(WINAPI*)(HWND, LPCWSTR)>(g_realGetProp)(hwnd, name);
}

// The workspace's procedures over a child cost no window property read per message: each read is a
// round trip to the server on Wine, and the common controls' subclassing reads its chain at every
// message and again as it passes it on (a third of a skinned child's requests, 75 against 51). The
// children are created in the workspace, activated, renamed and resized with the frame; the reads
// left are the skin's, at most a few a child.
TEST_P(TabClientWndTest, ChildrenCostTheWorkspaceNoWindowPropertyReads)
{
    Attach(1);
    g_realGetProp = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetPropW");
    ASSERT_NE(nullptr, g_realGetProp);
    g_propertyReads = 0;
    const int count = 60;
    {
        const FARPROC counting = reinterpret_cast<FARPROC>(&CountingGetProp);
        rwtest::ImportReplaced own(::GetModuleHandleW(nullptr), "user32.dll", g_realGetProp, counting);
        rwtest::ImportReplaced common(::GetModuleHandleW(L"comctl32.dll"), "user32.dll", g_realGetProp, counting);
        ASSERT_TRUE(own.replaced());
        ASSERT_TRUE(common.replaced());
        for (int i = 0; i < count; ++i)
            docs.push_back(frame->CreateChild(rwtest::DocTitle(i + 2), 10 * (i % 8), 10 * (i % 8), 200, 150));
        rwtest::SkinMdiFrame::Pump();
        for (int i = 0; i < count; i += 6)
            Activate(docs[i]);
        for (HWND doc : docs)
            ::SetWindowTextW(doc, L"Renamed");
        ::SetWindowPos(frame->hwnd(), nullptr, 0, 0, rwtest::SkinMdiFrame::kWidth + 80,
                       rwtest::SkinMdiFrame::kHeight + 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        rwtest::SkinMdiFrame::Pump();
    }
    ASSERT_EQ(count + 1, client->GetWorkspace(0)->GetItemCount());
    EXPECT_LE(g_propertyReads, 2 * count) << "window properties read for " << count << " children";
    client->DetachFromClient();
}

INSTANTIATE_TEST_SUITE_P(Skins, TabClientWndTest, ::testing::Values(L"", L"NORMALBLUE_INI"));

// A failing test names the skin it ran with as its parameter holds it, and nothing past its end.
TEST(TabClientWndParamTest, AFailingTestPrintsTheSkinNameItRanWith)
{
    EXPECT_EQ("L\"NORMALBLUE_INI\"", ::testing::PrintToString(TabClientWndTest::ParamType(L"NORMALBLUE_INI")));
    EXPECT_EQ("L\"\"", ::testing::PrintToString(TabClientWndTest::ParamType(L"")));
}

// A Window menu's workspace actions on a framework MDI frame: an item for each command the active
// child's tab allows, captioned from the program's strings.
TEST(TabClientWndActionsTest, TheMenusWorkspaceActionsFollowTheActiveTab)
{
    static CWinApp* app = nullptr;
    if (!app)
    {
        app = new CWinApp(L"RwTabClientActions");
        AfxWinInit(::GetModuleHandleW(nullptr), nullptr, ::GetCommandLineW(), SW_SHOW);
    }
    CMDIFrameWnd* frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, L"mdi", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 500, 400)));
    std::vector<CMDIChildWnd*> children;
    for (LPCWSTR title : {L"Clip 1", L"Clip 2", L"Clip 3"})
    {
        CMDIChildWnd* child = new CMDIChildWnd;
        ASSERT_TRUE(
            child->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), frame));
        children.push_back(child);
    }
    CWVPTabClientWnd tabs;
    CWVPTabPaintManager* paint = new CWVPTabPaintManager();
    paint->SetAppearanceSet(new tabtest::FaceSet());
    tabs.SetPaintManager(paint);
    ASSERT_TRUE(tabs.AttachToClient(frame, TRUE));
    ASSERT_EQ(3, tabs.GetWorkspace(0)->GetItemCount());

    CWVPCommandBarManager* manager = new CWVPCommandBarManager;
    manager->SetSite(frame->GetSafeHwnd());
    CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(manager);
    popup->GetControls()->AddControl(new CWVPControlWorkspaceActions(), WVP_ID_WORKSPACEACTIONS);
    auto shown = [popup] {
        popup->CalcPopupLayout(0);
        std::vector<std::string> captions;
        CWVPControls* controls = popup->GetControls();
        for (int i = 0; i < controls->GetCount(); ++i)
            if (controls->GetAt(i)->IsVisible())
                captions.push_back(std::string(CStringA(controls->GetAt(i)->GetCaption()).GetString()));
        return captions;
    };
    struct Case
    {
        const char* state;
        std::function<void()> setUp;
        std::vector<UINT> actions;
    };
    const Case cases[] = {
        {"one group of three", [] {}, {WVP_ID_WORKSPACE_NEWHORIZONTAL, WVP_ID_WORKSPACE_NEWVERTICAL}},
        {"the active tab alone in a second group to the right",
         [&] { tabs.ExecuteWorkspaceCommand(WVP_ID_WORKSPACE_NEWVERTICAL); },
         {WVP_ID_WORKSPACE_MOVEPREVIOUS}},
        {"a tab of the first group of two active",
         [&] { frame->MDIActivate(CWnd::FromHandle(tabs.GetWorkspace(0)->GetItem(0)->GetHandle())); },
         {WVP_ID_WORKSPACE_MOVENEXT, WVP_ID_WORKSPACE_NEWVERTICAL}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        c.setUp();
        std::vector<std::string> expected;
        for (UINT id : c.actions)
            expected.push_back(Text(id));
        EXPECT_EQ(expected, shown());
    }
    // Given back, the client offers no actions.
    tabs.DetachFromClient();
    EXPECT_EQ(std::vector<std::string>(), shown());
    popup->InternalRelease();
    manager->InternalRelease();
    frame->DestroyWindow();
}
} // namespace
