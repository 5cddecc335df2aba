// Photographs the command-bar scene (a frame with its menu bar, docked tool bars, the fields bar, a
// floating bar and an open menu) in every command-bar theme and in the three colour sets of the
// gradient office theme, one PNG file each, for a person to compare the looks (tools/screenshots.sh
// runs it; it is not a test). Run where a visual style is active, it photographs only the native
// theme, which then draws through the style.
// Usage: ThemeGalleryShots OUTPUT-FOLDER
#include <windows.h>

#include "CommandBarScene.h"
#include "platform/mfc/ExitSequence.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/WinThemeWrapper.h"
#include "uilib/themes/ThemeFactory.h"

#include <stdio.h>

#include <string>

namespace
{
// The View menu of the scene's menu bar: two checked items, short enough to leave most of the docked
// bars in sight.
const int kOpenMenuIndex = 2;
// The item of the open menu shown hot.
const int kHotItem = 1;

struct Look
{
    const char* name;
    int theme;
    int scheme;
    // Photographed in the run with a visual style (otherwise in the classic run).
    bool styled;
};
const Look kLooks[] = {
    {"classic", wvpThemeDefault, wvpSystemColorDefault, false},
    {"office", wvpThemeOffice, wvpSystemColorDefault, false},
    {"office2003", wvpThemeOffice2003, wvpSystemColorDefault, false},
    {"office2003-blue", wvpThemeOffice2003, wvpSystemColorBlue, false},
    {"office2003-olive", wvpThemeOffice2003, wvpSystemColorOlive, false},
    {"office2003-silver", wvpThemeOffice2003, wvpSystemColorSilver, false},
    // Without a visual style the native theme falls back to the classic faces.
    {"nativexp-classic", wvpThemeNativeXP, wvpSystemColorDefault, false},
    {"nativexp", wvpThemeNativeXP, wvpSystemColorDefault, true},
    {"whidbey", wvpThemeWhidbey, wvpSystemColorDefault, false},
    {"vs2008", wvpThemeVisualStudio2008, wvpSystemColorDefault, false},
};

bool VisualStyleActive()
{
    CWVPWinThemeWrapper theme(TRUE);
    const bool active = theme.OpenThemeData(nullptr, L"TOOLBAR") != nullptr && theme.IsThemeUsable();
    theme.CloseThemeData();
    return active;
}

// Builds the scene in the look, opens its menu and photographs the screen under it; 1 on failure.
int ShootLook(const Look& look, const std::string& folder)
{
    CWVPPaintManager* theme = WVPCreateThemePaintManager(look.theme);
    theme->m_nThemeNumber = look.theme;
    theme->m_nColorScheme = look.scheme;
    rwtest::CommandBarScene scene(theme);
    // The native theme opens its style classes for the application's main window.
    AfxGetApp()->m_pMainWnd = scene.frame;
    CWVPPaintManager::GetInstance()->RefreshMetrics();
    scene.frame->RecalcLayout();
    int failures = 0;
    CWVPCommandBar* menu = scene.OpenMenu(kOpenMenuIndex);
    if (menu)
    {
        menu->SetSelected(kHotItem, FALSE);
        scene.Redraw();
        const std::string path = folder + "/theme-" + look.name + ".png";
        const bool ok = scene.WriteShot(path);
        printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
        failures += !ok;
    }
    else
    {
        printf("FAILED to open the menu in the %s look\n", look.name);
        ++failures;
    }
    scene.ClosePopups();
    AfxGetApp()->m_pMainWnd = nullptr;
    return failures;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    // Lives to the end of the process: the frames of the scenes are its main window in turn.
    new CWinApp(L"RwThemeGalleryShots");
    AfxWinInit(::GetModuleHandleW(nullptr), nullptr, ::GetCommandLineW(), SW_SHOW);
    const bool styled = VisualStyleActive();
    // A desktop behind the scene, for the parts of the pictures outside the frame.
    HWND desktop =
        ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | SS_GRAYRECT, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                          ::GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    int failures = 0;
    for (const Look& look : kLooks)
        if (look.styled == styled)
            failures += ShootLook(look, folder);
    ::DestroyWindow(desktop);
    CWVPPaintManager::ReleaseInstance();
    AfxRunExitHandlers();
    return failures ? 1 : 0;
}
