// A frame as a program builds it for its command bars: the frame window, a pane filling its client
// area and a command-bar manager on it. The frame is destroyed with the object, the manager's site
// taken away first.
#pragma once

#include "RwTest.h"
#include "uilib/commandbars/CommandBarManager.h"

namespace rwtest
{
struct ManagedFrame
{
    explicit ManagedFrame(const CRect& place, DWORD style = WS_OVERLAPPEDWINDOW)
    {
        frame = new CFrameWnd();
        EXPECT_TRUE(frame->Create(nullptr, L"frame", style, place));
        pane.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST);
        EXPECT_TRUE(manager.Create(frame));
    }
    ~ManagedFrame()
    {
        manager.SetSite(nullptr);
        frame->DestroyWindow();
    }
    ManagedFrame(const ManagedFrame&) = delete;
    ManagedFrame& operator=(const ManagedFrame&) = delete;

    CFrameWnd* frame = nullptr;
    CWnd pane;
    CWVPCommandBarManager manager;
};
} // namespace rwtest
