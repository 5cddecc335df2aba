// The customize picture of the command bars' screenshot program: the command-bar scene in customize
// mode, a control of the standard bar selected and another bar's control dragged over the standard
// bar, whose drop mark shows where it would land.
#include "CommandBarFieldShots.h"
#include "CommandBarScene.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ToolBar.h"

#include <stdio.h>

#include <string>

int ShootCustomizeFrame(const std::string& folder)
{
    HWND desktop = CreateShotDesktop();
    int failures = 0;
    {
        rwtest::CommandBarScene scene(CWVPPaintManager::CreateTheme(CWVPPaintManager::GetInstance()->m_nThemeNumber));
        scene.manager->SetCustomizeMode(TRUE);
        CWVPToolBar* bar = scene.standard;
        CWVPControl* dragged = scene.format->GetControl(0);
        if (bar->GetControlCount() >= 3 && dragged)
        {
            scene.manager->SetDragControl(bar->GetControl(0));
            // Over the right half of the standard bar's third control.
            const CRect rc = bar->GetControl(2)->GetRect();
            bar->OnCustomizeDragEnter(dragged, CPoint(rc.right - 2, rc.CenterPoint().y));
        }
        scene.Redraw();
        const std::string path = folder + "/commandbar-customize.png";
        const bool ok = !bar->GetDropMark().IsRectEmpty() && scene.WriteShot(path);
        printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
        failures += ok ? 0 : 1;
        bar->OnCustomizeDragLeave();
        scene.manager->SetDragControl(nullptr);
        scene.manager->SetCustomizeMode(FALSE);
    }
    ::DestroyWindow(desktop);
    return failures;
}
