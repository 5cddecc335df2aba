// The restored-layout picture of the command bars' screenshot program: a frame whose bars take the
// places of a layout saved before its third bar existed; that bar stays in view beside the others.
#include "ArchiveBytes.h"
#include "CommandBarFieldShots.h"
#include "SkinGallery.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/PropExchangeArchive.h"

#include <stdio.h>

#include <string>

namespace
{
// The scene's tool bar resources (CommandBarScene.rc).
const UINT kLayoutShotStandard = 5101;
const UINT kLayoutShotFormat = 5102;
const UINT kLayoutShotTools = 5103;

// A frame with a manager and the named tool bars, each docked in a row of its own at the top.
struct LayoutShotFrame
{
    LayoutShotFrame(std::initializer_list<std::pair<LPCWSTR, UINT>> bars)
    {
        frame = new CFrameWnd();
        frame->Create(nullptr, L"Restored layout", WS_OVERLAPPEDWINDOW, CRect(20, 20, 620, 260));
        pane.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_WHITERECT, CRect(0, 0, 10, 10), frame,
                    AFX_IDW_PANE_FIRST);
        manager.Create(frame);
        for (const auto& [title, id] : bars)
            if (CWVPToolBar* bar = manager.AddToolBar(title, id))
                bar->LoadToolBar(id);
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->RecalcLayout();
    }
    ~LayoutShotFrame()
    {
        manager.SetSite(nullptr);
        frame->DestroyWindow();
    }
    CFrameWnd* frame;
    CWnd pane;
    CWVPCommandBarManager manager;
};
} // namespace

int ShootRestoredLayout(const std::string& folder)
{
    ArchiveBytes bytes;
    {
        LayoutShotFrame older({{L"Alpha", kLayoutShotStandard}, {L"Beta", kLayoutShotFormat}});
        bytes = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            older.manager.SaveBarState(&px);
        });
    }
    LayoutShotFrame frame(
        {{L"Alpha", kLayoutShotStandard}, {L"Beta", kLayoutShotFormat}, {L"Gamma", kLayoutShotTools}});
    BOOL loaded = FALSE;
    LoadArchiveBytes(bytes, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        loaded = frame.manager.LoadBarState(&px);
    });
    frame.frame->RecalcLayout();
    ::RedrawWindow(frame.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    rwtest::SkinGallery::Pump();
    if (!loaded)
    {
        printf("FAILED to load the saved layout\n");
        return 1;
    }
    return ShootScreen(frame.frame->m_hWnd, folder, "commandbar-restored-layout.png");
}
