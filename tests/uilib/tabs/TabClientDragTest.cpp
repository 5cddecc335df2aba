// The MDI tab workspace driven with the real pointer (SendInput in a Wine virtual desktop of the
// test's own, tools/wineprefix.sh): a tab dragged near a group's right edge splits off a group of
// its own and dragged back onto the first group's strip joins it; the drag ends cleanly when
// WM_QUIT arrives or the frame is destroyed while it runs.
#include "RwTest.h"
#include "PointerScript.h"
#include "SkinMdiFrame.h"
#include "TabStrip.h"
#include "uilib/tabs/TabClientWnd.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using Workspace = CWVPTabClientWnd::CWorkspace;
using pointerscript::Move;
using pointerscript::Press;
using pointerscript::Wait;

// Groups that count themselves and notice being deleted while a group's drag still runs (the drag
// would go on with freed groups).
int g_aliveGroups = 0;
// Above zero from the moment a group's TrackReorder is entered until it returns, so a destructor
// that runs in between can tell that a drag is still on the stack.
int g_draggingGroups = 0;
int g_deletedDuringDrag = 0;

class WatchedWorkspace : public Workspace
{
  public:
    WatchedWorkspace()
    {
        ++g_aliveGroups;
    }
    ~WatchedWorkspace() override
    {
        --g_aliveGroups;
        if (g_draggingGroups > 0)
            ++g_deletedDuringDrag;
    }
    // The count brackets the base call because the whole drag runs inside it: messages handled
    // meanwhile can delete groups, and the destructor must see the raised count. The deletion of
    // any group counts, not just of the one being dragged.
    void TrackReorder(HWND hwnd, CPoint point, CWVPTabManagerItem* item) override
    {
        ++g_draggingGroups;
        Workspace::TrackReorder(hwnd, point, item);
        --g_draggingGroups;
    }
};

class WatchedTabClient : public CWVPTabClientWnd
{
  public:
    // Replaces the factory so that groups the client makes for itself, such as the one a split
    // adds, are watched too.
    CWorkspace* CreateWorkspace(int index) override
    {
        return InsertWorkspace(new WatchedWorkspace(), index);
    }
};

class TabClientDrag : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        frame.reset(new rwtest::SkinMdiFrame);
        ASSERT_NE(nullptr, frame->client());
        for (int i = 0; i < 3; ++i)
            docs.push_back(frame->AddChild(rwtest::DocTitle(i + 1), 0, 0, 200, 150));
        // Only this counter is reset. g_aliveGroups has to come back to zero by itself, which
        // TearDown checks, so a group leaked by one test also upsets the next.
        g_deletedDuringDrag = 0;
        client.reset(new WatchedTabClient());
        CWVPTabPaintManager* paint = new CWVPTabPaintManager();
        paint->SetAppearanceSet(new tabtest::FaceSet());
        client->SetPaintManager(paint);
        // The three children exist before this call, so attaching is what turns them into tabs.
        ASSERT_TRUE(client->AttachToClient(frame->hwnd(), frame->client(), TRUE));
        ::SetForegroundWindow(frame->hwnd());
        // Parks the pointer off the tabs, so that the script's first move really enters one. The
        // wait that follows matters because real input goes to whatever window is in front, not to
        // a window the test names.
        rwtest::SendMouse(0, Away());
        ASSERT_TRUE(rwtest::SkinGallery::PumpUntil([this] { return ::GetForegroundWindow() == frame->hwnd(); }));
    }
    void TearDown() override
    {
        EXPECT_EQ(0, g_deletedDuringDrag) << "a group was deleted while a drag of a group ran";
        client.reset();
        // The client goes before the frame whose MDI client window it is attached to; the groups
        // are counted only after both are gone.
        frame.reset();
        EXPECT_EQ(0, g_aliveGroups);
    }
    // Group and tab rectangles are in the MDI client's coordinates while the pointer script works
    // in screen coordinates. The point is a copy, converted in place.
    POINT Screen(CPoint point) const
    {
        ::MapWindowPoints(frame->client(), nullptr, &point, 1);
        return point;
    }
    // The child must have a tab: the result of the lookup is used unchecked, whereas GroupOf
    // answers null for a child without one.
    POINT TabOf(HWND child) const
    {
        return Screen(client->FindItemByWindow(child)->GetRect().CenterPoint());
    }
    Workspace* GroupOf(HWND child) const
    {
        CWVPTabManagerItem* item = client->FindItemByWindow(child);
        return item ? static_cast<Workspace*>(item->GetTabManager()) : nullptr;
    }
    // A point in the middle of the first group's page.
    POINT Page() const
    {
        return Screen(client->GetWorkspace(0)->m_rcClient.CenterPoint());
    }
    static POINT Away()
    {
        return POINT{rwtest::SkinMdiFrame::kWidth + 200, rwtest::SkinMdiFrame::kHeight + 100};
    }

    // Declared before client, so that even without TearDown the members would be destroyed in the
    // right order, client first.
    std::unique_ptr<rwtest::SkinMdiFrame> frame;
    std::unique_ptr<CWVPTabClientWnd> client;
    std::vector<HWND> docs;
};

TEST_F(TabClientDrag, DraggingATabToTheRightEdgeSplitsAndBackOntoTheStripJoins)
{
    // A copy, since the split shrinks the group; the end of the test compares the rejoined group
    // with it.
    const CRect whole = client->GetWorkspace(0)->m_rcControl;
    const POINT from = TabOf(docs[0]);
    // 29 pixels from the right edge lies in the zone, 30 does not.
    const POINT outside = Screen(CPoint(whole.right - 30, whole.CenterPoint().y));
    // With a right edge at 800, for example, this is x = 771 and the point above is x = 770. The
    // step to 770 also checks the cursor because the drop kind can already be wvpTabDropClient
    // over the page, before the pointer has arrived.
    const POINT inside = Screen(CPoint(whole.right - 29, whole.CenterPoint().y));
    ASSERT_TRUE(pointerscript::Run(
        {
            Move("over Doc 1", [=] { return from; }),
            Press("press Doc 1", [=] { return from; }),
            Move(
                "out of the strip", [&] { return Page(); }, [&] { return client->IsDragFeedbackRunning(); }),
            Move(
                "30 from the edge", [=] { return outside; },
                [&] { return client->GetDropKind() == wvpTabDropClient && pointerscript::CursorAt(outside); }),
            Move(
                "29 from the edge", [=] { return inside; }, [&] { return client->GetDropKind() == wvpTabDropRight; }),
            Press(
                "drop", [=] { return inside; }, MOUSEEVENTF_LEFTUP),
            Wait("split", [&] { return client->GetWorkspaceCount() == 2 && ::GetCapture() == nullptr; }),
        },
        Away()));
    Workspace* left = client->GetWorkspace(0);
    Workspace* right = client->GetWorkspace(1);
    EXPECT_EQ(right, GroupOf(docs[0]));
    EXPECT_EQ(1, right->GetItemCount());
    EXPECT_EQ(2, left->GetItemCount());
    EXPECT_FALSE(client->IsHorizontalSplit());
    EXPECT_EQ(whole.left, left->m_rcControl.left);
    // The splitter fills the gap exactly: a left group ending at 398 with a splitter of 4 puts the
    // right group at 402.
    EXPECT_EQ(left->m_rcControl.right + client->GetSplitterSize(), right->m_rcControl.left);
    EXPECT_EQ(whole.right, right->m_rcControl.right);
    EXPECT_EQ(docs[0], client->GetActiveMDIChild());
    EXPECT_EQ(right, client->GetActiveWorkspace());
    EXPECT_FALSE(client->IsDragFeedbackRunning());

    // Back onto the first group's strip, right of its tabs.
    const POINT back = TabOf(docs[0]);
    // The drop kind alone would not tell this strip from the dragged tab's own, so the step that
    // moves here also waits for the target to be the left group.
    const POINT strip = Screen(CPoint(left->m_rcHeaderRect.right - 10, left->m_rcHeaderRect.CenterPoint().y));
    ASSERT_TRUE(pointerscript::Run(
        {
            Move("over the single tab", [=] { return back; }),
            Press("press it", [=] { return back; }),
            Move(
                "out of its strip", [=] { return Screen(right->m_rcClient.CenterPoint()); },
                [&] { return client->IsDragFeedbackRunning(); }),
            Move(
                "onto the first strip", [=] { return strip; },
                [&] { return client->GetDropKind() == wvpTabDropHeader && client->GetDropTarget() == left; }),
            Press(
                "drop", [=] { return strip; }, MOUSEEVENTF_LEFTUP),
            Wait("joined", [&] { return client->GetWorkspaceCount() == 1 && ::GetCapture() == nullptr; }),
        },
        Away()));
    // The group is fetched afresh because the right one was deleted when its only tab left; its
    // old pointer must not be used from here on.
    EXPECT_EQ(client->GetWorkspace(0), GroupOf(docs[0]));
    EXPECT_EQ(3, client->GetWorkspace(0)->GetItemCount());
    EXPECT_EQ(1, g_aliveGroups);
    EXPECT_EQ(whole, client->GetWorkspace(0)->m_rcControl);
    EXPECT_EQ(docs[0], client->GetWorkspace(0)->GetSelectedItem()->GetHandle());
}

TEST_F(TabClientDrag, WMQuitDuringTheDragEndsItAndReachesTheThreadsLoop)
{
    const POINT from = TabOf(docs[1]);
    // Starts at a value the script never posts, so 7 can only come from the WM_QUIT. The drag's
    // own loop takes that message first and has to pass it on for the code to arrive here.
    int quitCode = -1;
    ASSERT_TRUE(pointerscript::Run(
        {
            Move("over Doc 2", [=] { return from; }),
            Press("press Doc 2", [=] { return from; }),
            Move(
                "out of the strip", [&] { return Page(); }, [&] { return client->IsDragFeedbackRunning(); }),
            {"quit", nullptr, [] { ::PostQuitMessage(7); }},
            // The button is still held: only the quit can have ended the drag.
            Wait("drag ended", [&] { return !client->IsDragFeedbackRunning() && ::GetCapture() == nullptr; }),
            Press(
                "release", [&] { return Page(); }, MOUSEEVENTF_LEFTUP),
        },
        Away(), &quitCode));
    EXPECT_EQ(7, quitCode);
    // A drag ended by the quit drops nothing: the tabs stay in their one group.
    EXPECT_EQ(1, client->GetWorkspaceCount());
    EXPECT_EQ(3, client->GetWorkspace(0)->GetItemCount());
}

TEST_F(TabClientDrag, DestroyingTheFrameDuringTheDragEndsItAndLeavesNoGroup)
{
    // Fixed before the drag and used again for the release, when no group is left from which
    // Page() could work out a point.
    const POINT from = TabOf(docs[2]);
    HWND frameWindow = frame->hwnd();
    ASSERT_TRUE(pointerscript::Run(
        {
            Move("over Doc 3", [=] { return from; }),
            Press("press Doc 3", [=] { return from; }),
            Move(
                "to the right edge",
                [&] { return Screen(CPoint(client->GetWorkspace(0)->m_rcControl.right - 10, 200)); },
                [&] { return client->GetDropKind() == wvpTabDropRight; }),
            {"destroy the frame", nullptr, [=] { ::DestroyWindow(frameWindow); }},
            Wait("drag ended", [&] { return !client->IsDragFeedbackRunning() && ::GetCapture() == nullptr; }),
            Press(
                "release", [=] { return from; }, MOUSEEVENTF_LEFTUP),
        },
        Away()));
    EXPECT_FALSE(::IsWindow(frameWindow));
    EXPECT_EQ(nullptr, client->m_hWnd);
    // The drag was over the right-edge zone when the frame went, so ending it as a drop would have
    // tried to split a group.
    EXPECT_EQ(0, client->GetWorkspaceCount());
    EXPECT_EQ(0, g_aliveGroups) << "the groups are deleted once the drag has returned";
    EXPECT_EQ(nullptr, client->FindItemByWindow(docs[2]));
    // The desktop is no longer locked: another window may lock it.
    HWND other =
        ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Only one window can be locked at a time, so this call fails if the drag kept its lock.
    EXPECT_TRUE(::LockWindowUpdate(other));
    ::LockWindowUpdate(nullptr);
    ::DestroyWindow(other);
}
} // namespace
