// The frame pictures of the command bars' screenshot program: the command-bar scene with the
// chevron popup of its cut-off bar open, with its long menu open and scrolling, in a right-to-left
// frame with a menu and its submenu open, and with two more bars floated where the manager puts them.
#include "CommandBarFieldShots.h"
#include "CommandBarScene.h"
#include "ScreenShot.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ToolBar.h"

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

// The scene in a right-to-left frame, its file menu open with the submenu of its second item: the
// bars stand from the right, their captions read as written and the menus align their right edges
// with the items that opened them.
int ShootRightToLeftFrame(const std::string& folder)
{
    rwtest::CommandBarScene scene(nullptr, {20, 20}, TRUE, WS_EX_LAYOUTRTL);
    CWVPCommandBar* menu = scene.OpenMenu(0);
    if (!menu)
    {
        printf("FAILED to open the right-to-left frame's menu\n");
        return 1;
    }
    for (int i = 0; i < menu->GetControlCount(); ++i)
        if (menu->GetControl(i)->GetCommandBar() && menu->GetControl(i)->IsVisible())
        {
            menu->SetPopuped(i, FALSE);
            break;
        }
    scene.Redraw();
    return ShootScene(scene, folder, "commandbar-frame-rtl.png");
}

// The scene with its standard and fields bars floated by the manager: each floated bar stands clear
// of the others and is wide enough for its caption and its controls.
int ShootFloatedBars(const std::string& folder)
{
    rwtest::CommandBarScene scene(nullptr);
    int failures = 0;
    CRect all = scene.ShotRect();
    for (CWVPToolBar* bar : {scene.standard, scene.fields})
    {
        if (!scene.manager->FloatCommandBar(bar))
        {
            printf("FAILED to float %s\n", CStringA(bar->GetTitle()).GetString());
            ++failures;
            continue;
        }
        CRect rc;
        bar->GetWindowRect(&rc);
        all.UnionRect(all, rc);
    }
    scene.Redraw();
    all.InflateRect(8, 8);
    return failures + (rwtest::ShootScreenRect(all, folder + "/commandbar-floated.png") ? 0 : 1);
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
    {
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
    }
    failures += ShootRightToLeftFrame(folder);
    failures += ShootFloatedBars(folder);
    ::DestroyWindow(desktop);
    return failures;
}
