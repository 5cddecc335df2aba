// The MDI picture of the command bars' screenshot program: an MDI frame whose menu bar shows the
// maximised child's system menu and its minimise, restore and close buttons.
#include "DibCanvas.h"
#include "PngWriter.h"
#include "SkinGallery.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MenuBar.h"

#include <stdio.h>

#include <string>

namespace
{
// Builds a live MDI frame with a docked menu bar, maximises one child in it and saves the frame's
// screen image as a PNG. The bar is loaded and docked before the child exists, and messages are
// pumped until the child's close button appears on the bar. The result is the number of failed
// steps, so zero means success.
const UINT kSceneMenu = 5100;
const int kWidth = 520;
const int kHeight = 260;
} // namespace

int ShootMdiFrame(const std::string& folder)
{
    // There is no delete for the frame or the child: MFC frame windows delete themselves when
    // their window is destroyed.
    CMDIFrameWnd* frame = new CMDIFrameWnd;
    if (!frame->Create(nullptr, L"Reelwright", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                       CRect(0, 0, kWidth, kHeight), nullptr, MAKEINTRESOURCEW(kSceneMenu)))
    {
        printf("FAILED to create the MDI frame\n");
        return 1;
    }
    CWVPCommandBarManager* manager = new CWVPCommandBarManager;
    manager->Create(frame);
    manager->SetCustomizeAllowed(FALSE);
    CWVPMenuBar* menuBar = static_cast<CWVPMenuBar*>(RUNTIME_CLASS(CWVPMenuBar)->CreateObject());
    menuBar->SetTitle(L"Menu Bar");
    // Or-ing keeps the flags that the bar already has.
    menuBar->SetFlags(menuBar->GetFlags() | WVP_MENUBAR_SYSMENU);
    manager->AddCommandBar(menuBar);
    menuBar->LoadMenuBar(kSceneMenu);
    menuBar->SetVisible(TRUE);
    manager->DockCommandBarAt(menuBar, wvpBarTop);

    CMDIChildWnd* child = new CMDIChildWnd;
    child->Create(nullptr, L"clip.mp4", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(10, 10, 300, 200), frame);
    ::SendMessageW(child->m_hWnd, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(::LoadIconW(nullptr, MAKEINTRESOURCEW(32516)))); // IDI_INFORMATION
    child->MDIActivate();
    child->MDIMaximize();
    frame->RecalcLayout();
    // The wait's result is dropped here because the lookup below decides whether the buttons came.
    rwtest::SkinGallery::PumpUntil(
        [&] { return menuBar->GetControls()->FindControlById(WVP_ID_MDI_CLOSE) != nullptr; });
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    rwtest::SkinGallery::Pump();

    int failures = 0;
    // A missing button is counted but does not stop the capture, so the picture still shows the
    // state reached.
    if (!menuBar->GetControls()->FindControlById(WVP_ID_MDI_CLOSE))
    {
        printf("FAILED to show the maximised child's buttons\n");
        ++failures;
    }
    CRect rc;
    ::GetWindowRect(frame->m_hWnd, &rc);
    DibCanvas canvas(rc.Width(), rc.Height());
    rwtest::CaptureScreen(frame->m_hWnd, canvas);
    RECT all = {0, 0, rc.Width(), rc.Height()};
    const std::string path = folder + "/commandbar-mdi.png";
    const bool ok = rwtest::WritePng(path, canvas, all);
    printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    // A failed write adds one: with the buttons missing too, the function returns 2.
    failures += !ok;
    // The manager is released while the frame it was created on still has its window.
    manager->InternalRelease();
    frame->DestroyWindow();
    return failures;
}
