// The frame pictures of the command bars' screenshot program: the command-bar scene with the
// chevron popup of its cut-off bar open, and with its long menu open and scrolling.
#include "CommandBarFieldShots.h"
#include "CommandBarScene.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"

#include <stdio.h>

#include <string>

namespace
{
// Photographs the scene's rectangle of the screen; 1 when the picture could not be written.
int ShootScene(const rwtest::CommandBarScene& scene, const std::string& folder, const char* name)
{
    const std::string path = folder + "/" + name;
    const bool ok = scene.WriteShot(path);
    printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok ? 0 : 1;
}
} // namespace

HWND CreateShotDesktop()
{
    const CRect screen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    return ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | SS_GRAYRECT, screen.left, screen.top,
                             screen.Width(), screen.Height(), nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

int ShootFrame(const std::string& folder)
{
    HWND desktop = CreateShotDesktop();
    int failures = 0;
    rwtest::CommandBarScene scene(CWVPPaintManager::CreateTheme(CWVPPaintManager::GetInstance()->m_nThemeNumber));
    if (scene.OpenChevron())
        failures += ShootScene(scene, folder, "commandbar-frame.png");
    else
    {
        printf("FAILED to open the chevron popup\n");
        ++failures;
    }
    scene.ClosePopups();
    CWVPCommandBar* menu = scene.OpenLongMenu();
    CWVPPopupBar* popup = DYNAMIC_DOWNCAST(CWVPPopupBar, menu);
    if (popup && popup->IsScrolling())
    {
        // The keyboard brings an item far down into view: both scroll areas show.
        popup->SetSelected(50, TRUE);
        scene.Redraw();
        failures += ShootScene(scene, folder, "commandbar-frame-longmenu.png");
    }
    else
    {
        printf("FAILED to open the long menu as a scrolling popup\n");
        ++failures;
    }
    scene.ClosePopups();
    ::DestroyWindow(desktop);
    return failures;
}
